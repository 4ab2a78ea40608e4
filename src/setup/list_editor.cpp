/*
 * Runs a window with a list and a row of buttons for whatever records the caller's list_editor
 * describes. The buttons and a pick in the list call the caller's callbacks, then build lays the
 * list out again from fresh texts and the focus is placed. The handlers share the state in es,
 * which run_list_editor sets up for the window and puts back afterwards. The last selection is
 * returned through the caller's list_editor.
 */
#include "setup/list_editor.h"

#include <algorithm>

#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/windows.h"
#include "forms/status.h"
#include "platform/platform.h"
#include "shell/hooks.h"
#include "shell/memory.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t list_left = 10;

struct editor_state {
  list_editor* editor = nullptr;
  std::int16_t window = -1;
  std::int16_t selection = 0;
  std::int16_t count = 0, cursor = 0;
  // These own the characters that `items` points to, so a change to the texts must be followed by
  // refilling `items`, as build does.
  std::vector<std::string> texts;
  std::vector<char*> items;
  std::vector<std::int16_t> marks;
  std::int16_t list_position = -1, done_position = -1, edit_position = -1;
};
// Editors do not nest; an edit window opened from one is a plain form.
editor_state es;

void build(std::int16_t window, bool rebuild);

// Asks the caller rather than counting the texts, because an empty list still shows one
// placeholder text.
int record_count() { return es.editor->count ? es.editor->count() : 0; }

void focus_list_or_done(std::int16_t window, bool done) {
  std::int16_t position = done ? es.done_position : es.list_position;
  if (position >= 0) focus_field(window, position, nullptr);
}

std::int16_t press_edit(std::int16_t window, std::int16_t, input_event*) {
  const int n = record_count();
  if ((n == 0 && !es.editor->always_edit) || !es.editor->edit) return 1;
  bool edited = es.editor->edit(es.selection);
  // Worked out after the edit but before the selection moves. With three records, editing the
  // second selects the third and stays in the list; editing the third keeps it selected and goes
  // to Done. Repeated edits thus walk through the list.
  const bool last = es.selection >= record_count() - 1;
  if (edited && !last) ++es.selection;
  build(window, true);
  focus_list_or_done(window, last);
  return 1;
}
std::int16_t pick(std::int16_t window, std::int16_t, std::int16_t item) {
  if (item < 0 || item >= record_count() || !es.editor->edit) return 1;
  // Unlike the Edit button, a pick leaves the selection on the record just edited.
  es.selection = item;
  es.editor->edit(item);
  build(window, true);
  focus_list_or_done(window, false);
  return 0;
}
std::int16_t press_add(std::int16_t window, std::int16_t, input_event*) {
  if (!es.editor->add) return 1;
  int added = es.editor->add();
  // An index outside the list, such as -1 for a cancelled addition, leaves the selection where it
  // was.
  if (added >= 0 && added < record_count()) es.selection = static_cast<std::int16_t>(added);
  es.selection =
      static_cast<std::int16_t>(std::clamp(static_cast<int>(es.selection), 0, std::max(0, record_count() - 1)));
  build(window, true);
  focus_list_or_done(window, false);
  return 1;
}
std::int16_t press_remove(std::int16_t window, std::int16_t, input_event*) {
  if ((record_count() > 0 || es.editor->always_edit) && es.editor->remove) es.editor->remove(es.selection);
  // Removing the last of five records leaves position 4 in a list of four, so the selection steps
  // back to 3. A declined removal changes nothing here.
  if (es.selection >= record_count() && es.selection != 0) --es.selection;
  build(window, true);
  focus_list_or_done(window, false);
  return 1;
}
// A button handler is not told which extra button was pressed, so the number is fixed at compile
// time, one instance per button.
template <int K>
std::int16_t press_extra(std::int16_t window, std::int16_t, input_event*) {
  if (K < static_cast<int>(es.editor->extra.size())) es.editor->extra[K].second(es.selection);
  build(window, true);
  focus_list_or_done(window, true);
  return 1;
}
std::int16_t list_entered(std::int16_t window, std::int16_t, input_event*) {
  // Edit is the default button while the focus is in the list; list_left_handler takes that away
  // again.
  set_default_button(window, es.edit_position);
  return 0;
}
std::int16_t list_left_handler(std::int16_t window, std::int16_t, input_event*) {
  set_default_button(window, -1);
  return 1;
}

void build(std::int16_t window, bool rebuild) {
  // A rebuild refers back to the mark that run_list_editor set before the first build, so the list
  // and buttons are laid out anew from there.
  if (rebuild) mark_form_fields(window, &es.count, &es.cursor, 1);
  es.texts = es.editor->items ? es.editor->items() : std::vector<std::string>{};
  const bool none = es.texts.empty();
  // The placeholder also ensures one text at least, so the upper bound of the clamp below cannot
  // fall under 0.
  if (none) es.texts.emplace_back(es.editor->empty_item);
  es.selection =
      static_cast<std::int16_t>(std::clamp(static_cast<int>(es.selection), 0, static_cast<int>(es.texts.size()) - 1));
  es.items.clear();
  // The pointers are taken after the last text is added, since growing the vector could move the
  // strings. A null pointer closes the array.
  for (auto& text : es.texts) es.items.push_back(text.data());
  es.items.push_back(nullptr);
  // Word 0 counts the marked items; item i's mark is word i + 1.
  es.marks.assign(es.texts.size() + 1, 0);
  const int marked = es.editor->marked ? es.editor->marked() : -1;
  if (!none && marked >= 0 && marked < static_cast<int>(es.texts.size())) {
    es.marks[static_cast<std::size_t>(marked) + 1] = 1;
    es.marks[0] = 1;
  }
  es.list_position = add_list_field_custom(window, &es.selection, es.editor->marked ? es.marks.data() : nullptr, "",
                                           es.items.data(), 0, 12, LIST_KEEP_HIGHLIGHT, list_entered, list_left_handler,
                                           pick, es.editor->help_id, list_left, list_left);
  if (none) {
    // The placeholder stands for no record, so it gets no hotkey.
    set_list_hotkey(window, es.list_position, 0, 0);
  } else if (es.editor->hotkeys) {
    std::string keys = es.editor->hotkeys();
    assign_list_hotkeys(window, es.list_position, keys.c_str());
  }
  std::vector<button_record> bar = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"},
                                    {nullptr, nullptr, press_edit, 0, 0, -1, 4, "Edi&t"},
                                    {nullptr, nullptr, press_add, 0, 0, -1, 1, "&Add"},
                                    {nullptr, nullptr, press_remove, 0, 0, -1, 3, "Re&move"}};
  static const field_handler extras[] = {press_extra<0>, press_extra<1>};
  // Two is the number of press_extra instances; a third extra button would need another one.
  for (std::size_t k = 0; k < es.editor->extra.size() && k < 2; ++k)
    bar.push_back({nullptr, nullptr, extras[k], 0, 0, -1, 1, es.editor->extra[k].first});
  std::int16_t numbers[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  add_button_bar(window, nullptr, numbers, bar.data(), static_cast<std::int16_t>(bar.size()), 4);
  // Indexes 0 and 1 follow the order of `bar`, so moving Done or Edit there must be matched here.
  es.done_position = numbers[0];
  es.edit_position = numbers[1];
  if (rebuild) finish_window_layout(window);
}

int run_buttons(const std::vector<std::string>& lines, std::vector<std::string> buttons, int icon) {
  platform::MessageWindow box;
  box.title = product_name;
  box.lines = lines;
  box.buttons = std::move(buttons);
  box.icon = icon;
  box.width = message_window_width(box.lines);
  return run_message_window(box);
}
}  // namespace

bool ask_two_buttons(const std::string& text, const char* first, const char* second) {
  // Button 0 is the first one, so another result counts as a refusal.
  return run_buttons({text}, {first, second}, 3) == 0;
}

bool ask_retry(const std::vector<std::string>& lines) {
  error_beep();
  return run_buttons(lines, {"&Retry", "Ca&ncel"}, 3) == 0;
}

void run_list_editor(list_editor& editor) {
  editor_state saved = es;
  es = editor_state{};
  es.editor = &editor;
  es.selection = static_cast<std::int16_t>(editor.selection);
  set_status_mode(1);
  std::int16_t window = open_input_window(editor.title, 3, 1);
  if (window >= 0) {
    es.window = window;
    mark_form_fields(window, &es.count, &es.cursor, 0);
    build(window, false);
    finish_window_layout(window);
    run_form(window, nullptr, 0, 1, 1);
  }
  // Done even when the window could not be opened, in which case the caller gets its own selection
  // back.
  editor.selection = es.selection;
  es = saved;
}
