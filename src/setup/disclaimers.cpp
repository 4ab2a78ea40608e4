/*
 * Lets the user add, edit and remove disclaimers, kept as lists of text lines. disclaimers_screen
 * hands its callbacks to the shared list editor, and adding or editing opens a ten-field form on
 * the entry that ds.current selects. The field handlers write straight into that entry, so the
 * form has no commit step of its own and a cancelled edit needs a saved copy. Removing an entry
 * also adjusts the disclaimer number held by the case, and the status update this calls for waits
 * until the list is closed.
 */
#include "setup/disclaimers.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "case/changed_options.h"
#include "config/config.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "screens/status_texts.h"
#include "setup/list_editor.h"
#include "setup/setup_text.h"
#include "shell/messages.h"
#include "shell/texts.h"

namespace {
constexpr std::size_t line_fields = 10;
constexpr std::int16_t line_size = 80;  // 79 characters
constexpr std::int16_t prompt_left = 10;

struct disclaimer_state {
  int current = 0;
  bool case_changed = false;
  std::int16_t slots[line_fields] = {};
  char buffers[line_fields][line_size] = {};
};
disclaimer_state ds;

// The header count mirrors the size of the list, so this follows each push or erase of an entry.
void sync_count() { config_header->num_disclaimers = static_cast<std::int16_t>(disclaimers.size()); }
text_list& lines() { return disclaimers[static_cast<std::size_t>(ds.current)]; }

int line_index(std::int16_t slot) {
  for (std::size_t k = 0; k < line_fields; ++k)
    if (ds.slots[k] == slot) return static_cast<int>(k);
  return -1;
}

// A field past the last stored line gets empty text, which clears what is left over after a line
// is deleted.
void show_line(std::int16_t window, std::size_t k) {
  const text_list& list = lines();
  std::snprintf(ds.buffers[k], line_size, "%s", k < list.size() ? list[k].c_str() : "");
  set_field_text(window, ds.slots[k], ds.buffers[k]);
}

// Lines fill in order: a field below the line after the last is skipped.
std::int16_t enter_disclaimer_line(std::int16_t, std::int16_t slot, input_event*) {
  int k = line_index(slot);
  if (k < 0) return 0;
  // k may equal the number of lines, because that field appends the next one: with three lines the
  // fourth field can be entered and the fifth is skipped.
  return static_cast<std::size_t>(k) > lines().size() ? 1 : 0;
}

std::int16_t store_disclaimer_line(std::int16_t window, std::int16_t slot, input_event*) {
  int k = line_index(slot);
  if (k < 0) return 1;
  raise_if_changed(window, slot, CHANGED_DISCLAIMERS);
  text_list& list = lines();
  const std::size_t n = list.size();
  const auto at = static_cast<std::size_t>(k);
  // Blanking a stored line deletes it. With lines A, B and C, blanking B leaves A and C, so the
  // fields from B down are redrawn and the third becomes empty.
  if (is_all_white(ds.buffers[k])) {
    if (at >= n) {
      show_line(window, at);
      return 1;
    }
    list.erase(list.begin() + k);
    changed_options[CHANGED_DISCLAIMERS] = 1;
    for (std::size_t i = at; i < line_fields; ++i) show_line(window, i);
    // Moving on from a line that another moved up into: stay on it.
    window_record* w = window_at(window);
    const bool forward = w != nullptr && w->target > w->current;
    // n is still the count before the erase, so at + 1 < n means that a later line has moved up
    // into this field.
    return forward && at + 1 < n ? 0 : 1;
  }
  // The comparison and the list both use the form with trailing blanks, so retyping a line without
  // them does not count as a change here.
  const std::string stored = line_with_trailing_blank(ds.buffers[k], line_size - 1);
  if (at < n) {
    if (list[at] != stored) changed_options[CHANGED_DISCLAIMERS] = 1;
    list[at] = stored;
  } else {
    // Appending suits the field because enter_disclaimer_line lets the user no further than the
    // first free one, where `at` equals n.
    list.push_back(stored);
    changed_options[CHANGED_DISCLAIMERS] = 1;
  }
  if (stored != ds.buffers[k]) show_line(window, at);
  return 1;
}

void remove_disclaimer(int index) {
  disclaimers.erase(disclaimers.begin() + index);
  sync_count();
  changed_options[CHANGED_DISCLAIMERS] = 1;
  if (!case_lists_exist()) return;
  const int count = static_cast<int>(disclaimers.size());
  // A number equal to the count stands for no disclaimer. With five entries and none chosen the
  // case holds 5; removing one makes that 4, again the count, so the decrement below serves this
  // case too.
  std::int16_t& chosen = totlist->num_disc;
  if (chosen == index) {
    // The case's own disclaimer is gone: the case is left with none rather
    // than with the one that moved into its place.
    report_message("The input case's disclaimer has been removed; the case now has none.", MSG_NOTE);
    chosen = static_cast<std::int16_t>(count);
    ds.case_changed = true;
  } else if (chosen > index) {
    // Later disclaimers moved down one place; "no disclaimer" stays so.
    --chosen;
    ds.case_changed = true;
  }
}

// Runs the edit window until the disclaimer has a line; false when
// cancelled. A cancelled new disclaimer is dropped; a cancelled edit of an
// existing one puts back its lines.
bool edit_disclaimer(const char* title, bool adding) {
  if (ds.current < 0 || ds.current >= static_cast<int>(disclaimers.size())) return false;
  // The handlers change the entry in place, so this copy is what a cancelled edit is restored
  // from.
  const text_list before = lines();
  for (;;) {
    std::int16_t window = open_input_window(title, 2, 2);
    if (window < 0) return false;
    for (std::size_t k = 0; k < line_fields; ++k) {
      char prompt[16];
      std::snprintf(prompt, sizeof prompt, "Line %d:", static_cast<int>(k + 1));
      // A retry comes here with an empty entry, so the fields start blank again.
      std::snprintf(ds.buffers[k], line_size, "%s", k < lines().size() ? lines()[k].c_str() : "");
      std::int16_t number = add_text_field(window, ds.buffers[k], prompt, line_size, enter_disclaimer_line,
                                           store_disclaimer_line, 145, prompt_left, 90);
      ds.slots[k] = slot_at(window, number);
      if (k + 1 < line_fields) layout_cursor_add(-6);
    }
    layout_cursor_add(6);
    add_done_bar(window);
    finish_window_layout(window);
    run_form(window, nullptr, 0, 1, 1);
    if (!lines().empty()) return true;
    if (ask_retry({"Blank disclaimers are not allowed.", "You may retry or cancel this disclaimer."})) continue;
    // Dropping a new entry through remove_disclaimer keeps the header count in step with the list.
    if (adding)
      remove_disclaimer(ds.current);
    else
      lines() = before;
    return false;
  }
}

void confirm_remove_disclaimer(int index) {
  if (disclaimers.empty() || index < 0 || index >= static_cast<int>(disclaimers.size())) return;
  const text_list& list = disclaimers[static_cast<std::size_t>(index)];
  // Stored lines can end in blanks; they are stripped so that the dots or the bracket follow the
  // text directly.
  std::string first = list.empty() ? std::string() : list.front();
  while (!first.empty() && std::isspace(static_cast<unsigned char>(first.back()))) first.pop_back();
  char question[200];
  std::snprintf(question, sizeof question, "Remove disclaimer %d (%s%s)?", index + 1, first.c_str(),
                list.size() >= 2 ? "..." : "");
  if (!ask_two_buttons(question, "Re&move", "Ca&ncel")) return;
  remove_disclaimer(index);
}

int add_disclaimer() {
  // The empty entry must exist before the form opens, since lines() reaches it through ds.current.
  disclaimers.push_back(text_list{});
  sync_count();
  ds.current = static_cast<int>(disclaimers.size()) - 1;
  changed_options[CHANGED_DISCLAIMERS] = 1;
  edit_disclaimer("Add Disclaimer", true);
  // After a cancelled add ds.current equals the size of the list, and -1 tells the list editor to
  // keep its selection.
  return ds.current < static_cast<int>(disclaimers.size()) ? ds.current : -1;
}
}  // namespace

std::string line_with_trailing_blank(const std::string& text, std::size_t maximum) {
  // Both tests look at the text as typed.
  std::string line = text;
  // Text that already ends in a blank stays as it is, so storing a line again does not lengthen
  // it.
  if (text.empty() || text.back() == ' ') return line;
  if (text.size() < maximum && text.back() == '.') {
    line += ' ';
    // Accounts for the blank just added, as the next test still measures the original text. A
    // sentence of 78 characters gets one blank and stops at 79; without this it would reach 80.
    --maximum;
  }
  if (text.size() < maximum) line += ' ';
  return line;
}

void disclaimers_screen() {
  ds = disclaimer_state{};
  list_editor editor;
  editor.title = "Disclaimers";
  editor.help_id = 287;
  editor.items = [] {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < disclaimers.size(); ++i) {
      char item[120];
      if (disclaimers[i].empty())
        std::snprintf(item, sizeof item, "%d)", static_cast<int>(i + 1));
      else
        std::snprintf(item, sizeof item, "%d) %s", static_cast<int>(i + 1), disclaimers[i].front().c_str());
      items.emplace_back(item);
    }
    return items;
  };
  editor.hotkeys = [] {
    std::string keys;
    // The first nine entries answer to the digits 1 to 9. Later ones get a nul, which ends the
    // keys when they are read as a C string.
    for (std::size_t i = 0; i < disclaimers.size(); ++i) keys += i < 9 ? static_cast<char>('1' + i) : '\0';
    return keys;
  };
  editor.count = [] { return static_cast<int>(disclaimers.size()); };
  editor.marked = [] { return case_lists_exist() ? static_cast<int>(totlist->num_disc) : -1; };
  editor.edit = [](int index) {
    ds.current = index;
    edit_disclaimer("Edit Disclaimer", false);
    return true;
  };
  editor.add = add_disclaimer;
  editor.remove = confirm_remove_disclaimer;
  const int chosen = case_lists_exist() ? totlist->num_disc : 0;
  // A case without a disclaimer holds a number past the end, so the list then opens on its first
  // entry.
  editor.selection = chosen >= 0 && chosen < static_cast<int>(disclaimers.size()) ? chosen : 0;
  run_list_editor(editor);
  if (ds.case_changed) update_personalization_status();
}
