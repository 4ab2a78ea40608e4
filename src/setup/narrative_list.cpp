/*
 * Runs the narratives list window and the edit window behind it, and keeps the menu order of
 * narr_entry intact through every change. Two numberings meet here: a list row is a 0-based menu
 * position, while the case's selection and ns.current hold indices into narr_entry, and
 * find_narrative_by_position turns the first into the second. The edit window writes straight into
 * the record; reorder_after_edit then settles the positions, or the edit is undone. The state in
 * ns is shared by the window's handlers and is reset when the screen opens.
 */
#include "setup/narrative_list.h"

#include <algorithm>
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
#include "forms/prompts.h"
#include "forms/windows.h"
#include "output/page_table.h"
#include "screens/presentation_selection.h"
#include "setup/list_editor.h"
#include "setup/setup_text.h"
#include "shell/messages.h"
#include "shell/texts.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 330;

// Carries what the field handlers need between calls, since they are given only a window, a slot
// and an event. `current` is an index into narr_entry, not a list row.
struct narrative_state {
  int current = 0;
  // Set by remove_narrative when the case loses a narrative, and read once the list window has
  // closed.
  bool selection_changed = false;
  // The form's mark just before the position field; a rebuild cuts the form back to it.
  std::int16_t tail_count = 0, tail_cursor = 0;
  std::int16_t largest_enabled = 1;
};
narrative_state ns;

int count() { return static_cast<int>(narr_entry.size()); }
// The header keeps its own count of the entries, so this has to follow each push_back or erase on
// narr_entry.
void sync_count() { config_header->num_narratives = static_cast<std::int16_t>(narr_entry.size()); }
// The reference points into the vector: appending or erasing an entry invalidates it, so it is
// fetched anew at each use.
narr_entry_t& entry() { return narr_entry[static_cast<std::size_t>(ns.current)]; }
// The built-in narratives hold the lowest indices: with 3 of them, 0 to 2 are built in and 3 is
// the first that can be removed.
bool is_default(int index) { return index < config_header->num_builtin_narratives; }

// Gives 0 when no entry is enabled, which is why menu_tail puts a floor of 1 under it.
int largest_enabled_position() {
  int largest = 0;
  for (const auto& e : narr_entry)
    if (e.enabled != 0) largest = std::max<int>(largest, e.menu_position);
  return largest;
}

std::int16_t mark_narrative(std::int16_t window, std::int16_t slot, input_event*) {
  return raise_if_changed(window, slot, CHANGED_NARRATIVES);
}

// Builds the part of the form that depends on the Enable answer: the position field, for an
// enabled entry only, and the Done bar below it. With `rebuild` set it first cuts the form back to
// the mark and lays the window out again; on the first build the caller does the layout.
void menu_tail(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &ns.tail_count, &ns.tail_cursor, 1);
  if (entry().enabled != 0) {
    // An entry just switched on still has its place among the disabled ones. With positions 1 to 3
    // enabled and this entry at 5, the limit is 5, so its present value stays valid;
    // reorder_after_edit later brings a 5 down to 4.
    const auto top =
        static_cast<std::int16_t>(std::max({1, largest_enabled_position(), static_cast<int>(entry().menu_position)}));
    add_integer_field(window, &entry().menu_position, "Position in Presentation Selection menu:", 1, top, nullptr,
                      mark_narrative, 829, prompt_left, field_left);
  }
  add_done_bar(window);
  if (rebuild) finish_window_layout(window);
}
// The position field comes or goes with this answer, so the tail is built again. The changed flag
// is raised here directly because this handler stands in for mark_narrative.
std::int16_t enabled_changed(std::int16_t window, std::int16_t, input_event*) {
  changed_options[CHANGED_NARRATIVES] = 1;
  menu_tail(window, 1);
  return 1;
}

// Runs the edit window until the three names are filled in; false when
// cancelled. A cancelled new narrative is dropped; a cancelled edit of an
// existing one puts back what it held.
bool edit_narrative(const char* title, bool adding, int selected_position) {
  if (ns.current < 0 || ns.current >= count()) return false;
  // The fields write directly into the record, so a cancel needs this copy. It is taken outside
  // the loop: after several retries it still holds what the record was before the first window.
  const narr_entry_t before = entry();
  // Read before the window can change the flag; reorder_after_edit compares it with the final one.
  const bool was_enabled = entry().enabled != 0;
  for (;;) {
    std::int16_t window = open_input_window(title, 2, 2);
    if (window < 0) return false;
    const bool fixed = is_default(ns.current);
    std::int16_t name = add_text_field(window, entry().name, "Narrative name:", 50, nullptr, mark_narrative, 302,
                                       prompt_left, field_left);
    std::int16_t abbreviation = add_text_field(window, entry().abbreviation, "Abbreviation:", 10, nullptr,
                                               mark_narrative, 303, prompt_left, field_left);
    std::int16_t file = add_file_name_field(window, entry().file_name, "Name of source file:", 34, nullptr,
                                            mark_narrative, 304, prompt_left, field_left);
    // A built-in narrative keeps its name, abbreviation and file; its margins, its menu entry and
    // its position stay open to change.
    if (fixed)
      for (std::int16_t position : {name, abbreviation, file}) {
        field_record* f = field_at_position(window, position);
        if (f != nullptr) f->disabled = 1;
      }
    // The prompts, the help numbers and entry().layout are matched by index, so a change of order
    // has to be made in all three.
    static const char* const layout_prompts[] = {"Top margin:", "Left margin:", "Chart width:", "Tab setting:",
                                                 "Page length:"};
    static const std::int16_t layout_help[] = {305, 306, 307, 308, 310};
    for (int k = 0; k < 5; ++k)
      add_integer_field(window, &entry().layout[k], layout_prompts[k], 0, 1000, nullptr, mark_narrative, layout_help[k],
                        prompt_left, field_left);
    static const char* const enable_disable[] = {"Enable", "Disable"};
    add_yes_no_field(window, &entry().enabled, "Include in Presentation Selection menu:", enable_disable, nullptr,
                     nullptr, enabled_changed, 830, prompt_left, field_left);
    // The mark comes after the Enable question, so a rebuild of the tail leaves that question in
    // place.
    mark_form_fields(window, &ns.tail_count, &ns.tail_cursor, 0);
    menu_tail(window, 0);
    finish_window_layout(window);
    run_form(window, nullptr, 0, 1, 1);
    // All three names are checked before asking, so that one window lists everything that is
    // missing.
    std::vector<std::string> missing;
    if (is_all_white(entry().name)) missing.emplace_back("Narrative must have title.");
    if (is_all_white(entry().abbreviation)) missing.emplace_back("Narrative must have abbreviation.");
    if (is_all_white(entry().file_name)) missing.emplace_back("Narrative must have file name.");
    if (missing.empty()) {
      // The list row counts from 0 and menu positions from 1: row 2 is handed on as old position
      // 3.
      reorder_after_edit(ns.current, was_enabled, selected_position + 1);
      return true;
    }
    missing.emplace_back("You may retry or cancel this narrative.");
    if (ask_retry(missing)) continue;
    // No reordering has run yet at this point. A new entry has already pushed the disabled ones
    // down, so remove_narrative is needed to close that gap; for an existing entry, putting back
    // the copy is enough.
    if (adding)
      remove_narrative(ns.current);
    else
      entry() = before;
    return false;
  }
}

// An empty list returns early, because the lookup would report a broken order there. The question
// shows the row number the user sees, while the removal takes the index.
void confirm_remove_narrative(int position) {
  if (count() == 0) return;
  const int index = find_narrative_by_position(position);
  if (is_default(index)) {
    report_message("cannot remove default narratives installed by VLM.", MSG_ERROR);
    return;
  }
  char question[120];
  std::snprintf(question, sizeof question, "Remove narrative %d (%s)?", position + 1,
                narr_entry[static_cast<std::size_t>(index)].name);
  if (!ask_two_buttons(question, "Re&move", "Ca&ncel")) return;
  remove_narrative(index);
}
}  // namespace

int append_narrative() {
  narr_entry_t added{};
  if (!narr_entry.empty())
    std::copy(std::begin(narr_entry[0].layout), std::end(narr_entry[0].layout), std::begin(added.layout));
  // The new entry belongs behind the enabled ones and in front of the disabled ones. It starts at
  // the end and takes the lowest disabled position it meets. With 1 and 2 enabled and 3 and 4
  // disabled, it gets 3 and the others become 4 and 5.
  added.enabled = 1;
  added.menu_position = static_cast<std::int16_t>(count() + 1);
  for (auto& e : narr_entry) {
    if (e.enabled != 0) continue;
    // Compared before the increment: the new entry wants the place the disabled one is leaving.
    if (e.menu_position < added.menu_position) added.menu_position = e.menu_position;
    ++e.menu_position;
  }
  narr_entry.push_back(added);
  sync_count();
  changed_options[CHANGED_NARRATIVES] = 1;
  // This is the index of the last element, which can differ from the new entry's menu position.
  return count() - 1;
}

// Works in two steps: a change of the enabled flag first corrects the entry's own position so that
// it lands in the right block, then the entries between the old and the new position move over by
// one.
void reorder_after_edit(int index, bool was_enabled, int old_position) {
  narr_entry_t& e = narr_entry[static_cast<std::size_t>(index)];
  const bool enabled = e.enabled != 0;
  if (enabled != was_enabled) {
    // Measured without the entry itself, which has just moved between the blocks.
    int largest = 0, smallest = 0;
    for (int i = 0; i < count(); ++i) {
      if (i == index) continue;
      const auto& other = narr_entry[static_cast<std::size_t>(i)];
      if (other.enabled != 0)
        largest = std::max<int>(largest, other.menu_position);
      else if (smallest == 0 || other.menu_position < smallest)
        smallest = other.menu_position;
    }
    // With 1 to 4 enabled and the entry at 2 switched off, the largest of the others is 4, so it
    // goes to 4 and the loop below turns 3 and 4 into 2 and 3.
    if (!enabled && largest > e.menu_position) e.menu_position = static_cast<std::int16_t>(largest);
    // Zero means there is no other disabled entry, so any position the user chose can stand.
    // Otherwise the entry may go no further than the first disabled place.
    if (enabled && smallest != 0 && smallest < e.menu_position) e.menu_position = static_cast<std::int16_t>(smallest);
  }
  const int now = e.menu_position;
  if (now == old_position) return;
  // Only positions between the old and the new one shift, each by one towards the place left free.
  // Moving from 4 to 2 turns 2 and 3 into 3 and 4, so each number stays used once.
  for (int i = 0; i < count(); ++i) {
    if (i == index) continue;
    auto& other = narr_entry[static_cast<std::size_t>(i)];
    if (now > old_position && other.menu_position >= old_position && other.menu_position <= now)
      --other.menu_position;
    else if (now < old_position && other.menu_position >= now && other.menu_position < old_position)
      ++other.menu_position;
  }
  changed_options[CHANGED_NARRATIVES] = 1;
}

void remove_narrative(int index) {
  if (index < 0 || index >= count()) return;
  // Position and name are copied first, since the record is gone after the erase and both are
  // still needed.
  const int position = narr_entry[static_cast<std::size_t>(index)].menu_position;
  const std::string name = narr_entry[static_cast<std::size_t>(index)].name;
  narr_entry.erase(narr_entry.begin() + index);
  for (auto& e : narr_entry)
    if (e.menu_position > position) --e.menu_position;
  sync_count();
  changed_options[CHANGED_NARRATIVES] = 1;
  if (!case_lists_exist() || totlist->num_text <= 0) return;
  int kept = 0;
  const int n = std::min<int>(totlist->num_text, 20);
  // The selection holds indices into narr_entry, so it is compacted in place and the higher
  // indices drop by one. With {0, 2, 3} selected and index 2 removed, {0, 2} remains. `kept` never
  // passes `k`, so no unread element is overwritten.
  for (int k = 0; k < n; ++k) {
    std::int16_t selected = totlist->text_format[k];
    if (selected == index) {
      report_message("Deleted " + name + " narrative has been removed from input case.", MSG_NOTE);
      ns.selection_changed = true;
      continue;
    }
    if (selected > index) --selected;
    totlist->text_format[kept++] = selected;
  }
  totlist->num_text = static_cast<std::int16_t>(kept);
  if (kept == 0) {
    // No narrative is left: the narratives page goes from the first
    // program's pages with its count.
    ns.selection_changed = true;
    std::int16_t* pages = totlist->chart_format[0];
    int pages_kept = 0;
    for (int i = 0; i < std::min<int>(totlist->num_charts[0], 20); ++i)
      if (pages[i] != PAGE_ID_NARRATIVES) pages[pages_kept++] = pages[i];
    totlist->num_charts[0] = static_cast<std::int16_t>(pages_kept);
  }
  refresh_page_selections(1);
}

int find_narrative_by_position(int n) {
  for (int i = 0; i < count(); ++i)
    if (narr_entry[static_cast<std::size_t>(i)].menu_position == n + 1) return i;
  char text[200];
  std::snprintf(text, sizeof text,
                "Unable to find narrative #%d in order, attempting to recover, please check menu order in Customize - "
                "Narratives.",
                n + 1);
  report_message(text, MSG_FATAL);
  // One element more than there are entries, so that a position from 1 to the count can be used as
  // the index directly.
  std::vector<bool> seen(static_cast<std::size_t>(count()) + 1, false);
  for (int i = 0; i < count(); ++i) {
    auto& e = narr_entry[static_cast<std::size_t>(i)];
    // The range tests come first because they guard the access to `seen`. With positions 1, 3, 3
    // and place 2 wanted, the third entry repeats 3 and is given 2.
    if (e.menu_position < 1 || e.menu_position > count() || seen[static_cast<std::size_t>(e.menu_position)]) {
      e.menu_position = static_cast<std::int16_t>(n + 1);
      return i;
    }
    seen[static_cast<std::size_t>(e.menu_position)] = true;
  }
  // Reached only when n itself lies outside the list: if all positions are in range and different,
  // they cover 1 to the count.
  return 0;
}

void narratives_screen() {
  ns = narrative_state{};
  list_editor editor;
  editor.title = "Narratives";
  editor.help_id = 301;
  // Rows are built by menu position, so row p shows position p + 1 whatever the order of
  // narr_entry. Each item is cut to 99 characters.
  editor.items = [] {
    std::vector<std::string> items;
    for (int p = 0; p < count(); ++p) {
      const auto& e = narr_entry[static_cast<std::size_t>(find_narrative_by_position(p))];
      char item[100];
      if (e.enabled != 0)
        std::snprintf(item, sizeof item, "%d) %s", p + 1, e.name);
      else
        std::snprintf(item, sizeof item, "X) %s (disabled)", e.name);
      items.emplace_back(item);
    }
    return items;
  };
  // One character for each row in the same order as the items; an empty abbreviation contributes
  // its zero byte, which means no hot key.
  editor.hotkeys = [] {
    std::string keys;
    for (int p = 0; p < count(); ++p)
      keys += narr_entry[static_cast<std::size_t>(find_narrative_by_position(p))].abbreviation[0];
    return keys;
  };
  editor.count = count;
  editor.edit = [](int position) {
    ns.current = find_narrative_by_position(position);
    edit_narrative("Edit Narrative", false, position);
    return true;
  };
  // The row is noted before the edit because edit_narrative needs it as the old position. The
  // result reads the position again, since the edit may have moved the entry.
  editor.add = [] {
    ns.current = append_narrative();
    const int position = entry().menu_position - 1;
    if (!edit_narrative("Add Narrative", true, position)) return -1;
    return static_cast<int>(entry().menu_position) - 1;
  };
  editor.remove = confirm_remove_narrative;
  run_list_editor(editor);
  if (case_lists_exist()) {
    refresh_page_selections(1);
    if (ns.selection_changed && totlist->prog_num == PROGRAM_DEDUCTIONS) apply_page_selection();
  }
}
