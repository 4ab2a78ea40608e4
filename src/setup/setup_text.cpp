/*
 * Shared helpers for the setup windows: wrapped text, the Done bar, and the tracking of changes at
 * two levels. At field level, remember_choice and field_changed let raise_if_changed set a flag
 * while the window is open. At window level, settings_written_on_close compares whole records
 * after the form has run, corrects the flag and saves the configuration.
 */
#include "setup/setup_text.h"

#include <string>
#include <vector>

#include "case/changed_options.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "platform/platform.h"
#include "shell/messages.h"
#include "shell/text_wrap.h"

namespace {
constexpr int margin = 10;
}

void add_attention_text(std::int16_t window, const char* text) {
  window_record* w = window_at(window);
  if (w == nullptr) return;
  // Leaves the margin free on both sides: a window 500 wide gives lines of 480.
  int width = w->saved_right - w->saved_left - 2 * margin;
  std::vector<std::string> lines = wrap_text_lines(text, width, 1, platform::current().widest_char_width(1), false);
  lines.emplace_back("");
  lines.emplace_back("");
  std::vector<const char*> block;
  // The pointers refer to the strings in lines, so they are taken only after the last line has
  // been added.
  for (const auto& line : lines) block.push_back(line.c_str());
  block.push_back(nullptr);
  add_text_lines(window, block.data(), 0, 0, margin);
}

void add_done_bar(std::int16_t window) {
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
}

namespace {
// One value serves all lists, so it is right only for the list entered last and only if
// remember_choice is its entry handler.
std::int16_t choice_on_entry = -1;
}

std::int16_t remember_choice(std::int16_t window, std::int16_t slot, input_event*) {
  choice_on_entry = get_list_selection(window, slot);
  return 0;
}

bool field_changed(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  // A list is compared with its selection on entry; for other fields a value other than 0 means
  // edited.
  if (f != nullptr && f->kind == FIELD_LIST) return get_list_selection(window, slot) != choice_on_entry;
  return get_field_value(window, slot) != 0;
}

std::int16_t add_choice_list(std::int16_t window, std::int16_t* bound, const char* prompt, char** items,
                             std::int16_t rows, field_handler after_leave, std::int16_t help_id,
                             std::int16_t prompt_left, std::int16_t control_left) {
  return add_list_field_custom(window, bound, nullptr, prompt, items, 0, rows, LIST_KEEP_HIGHLIGHT, remember_choice,
                               after_leave, nullptr, help_id, prompt_left, control_left);
}

std::int16_t raise_if_changed(std::int16_t window, std::int16_t slot, int option) {
  // Only ever sets the flag, and ignores an option number outside the table.
  if (field_changed(window, slot) && option >= 0 && option < changed_option_count) changed_options[option] = 1;
  return 1;
}

settings_written_on_close::settings_written_on_close(int option,
                                                     std::vector<std::pair<const void*, std::size_t>> records)
    : option_(option), raised_before_(changed_options[option] != 0), records_(std::move(records)) {
  // Copies the bytes with their size, so zero bytes inside a record are kept. Only the addresses
  // of the records are stored, so they must stay in place until close().
  for (const auto& [data, size] : records_) copies_.emplace_back(static_cast<const char*>(data), size);
}

void settings_written_on_close::close() {
  bool differs = false;
  for (std::size_t k = 0; k < records_.size(); ++k)
    differs = differs || copies_[k].compare(0, std::string::npos, static_cast<const char*>(records_[k].first),
                                            records_[k].second) != 0;
  if (!differs) {
    // A value changed and then changed back has raised the flag through its field handler. It is
    // lowered again here, unless it was already up before the window opened.
    if (!raised_before_) changed_options[option_] = 0;
    return;
  }
  changed_options[option_] = 1;
  if (!save_configuration())
    report_message("The changed options are kept for this session but could not be saved.", MSG_WARNING);
}
