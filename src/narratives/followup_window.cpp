/*
 * Asks the follow-up questions of a narrative in one window, page by page, and writes the answers
 * into the case. Reading the template drives it: read_narrative_followups calls the question
 * builders, which add fields to the page held in fp, and a builder that finds the page full runs
 * the form before adding its own fields. A nonzero result from a builder asks the reading to stop.
 * finish_followup_pages then shows the last page or cleans up, and while fp.back is set
 * open_narrative_queries reads the template again and passes over the pages before the target.
 */
#include "narratives/followup_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "config/config.h"
#include "config/settings_files.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "narratives/narrative_interpreter.h"
#include "narratives/narrative_queries.h"
#include "narratives/state_table.h"
#include "platform/platform.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t control_left = 200;
// A page holds fewer than this many fields; a question takes 2, the margins
// 6 and a block 21.
constexpr int page_fields = 58;
// One byte more than a block line may hold, for the terminating zero; copies into a row stop at
// row_size - 1 and leave that byte alone.
constexpr int row_size = block_text_limit + 1;

// The one follow-up window and its pages.
struct followup_page {
  std::int16_t window = -1;
  int page = 0;
  bool shown_before = false;
  bool block_on_page = false;
  std::int16_t layout_cursor = 0;
  // Set by "&Back" and kept through the next reading. Back on page 3 gives target 2: pages 0 and 1
  // are closed unseen, page 2 is shown and the flag is cleared.
  bool back = false;
  int back_target = 0;
  // A warning given during the reading stands in for the closing note that there are no questions.
  bool warn = false;
  // 1 for a single narrative, 2 when the pick list window lies beneath.
  std::int16_t level = 1;
  narr_entry_t* narrative = nullptr;
  // State choice fields of the page: the answer each selection word edits.
  std::int16_t state_selection[100] = {};
  // The state questions of the page, with the position first shown.
  struct state_question {
    // Indexes both state_selection and narrlist->text_state, so it must stay below 100. The two
    // flags are kept to rebuild the same list that the position counts in.
    int n;
    bool possessions, provinces;
    std::int16_t shown;
  };
  std::vector<state_question> states;
};
followup_page fp;

// The block question of the current page.
struct block_editor {
  int n = 0;
  bool asset = false;
  int rows = 0;
  char buffers[block_line_limit][row_size] = {};
  std::int16_t slots[block_line_limit] = {};
};
// The fields of a block point into these buffers and block() overwrites them, so a page can carry
// one block; a second one starts a new page.
block_editor be;

std::string title() {
  return fp.narrative != nullptr ? std::string(fp.narrative->name, strnlen(fp.narrative->name, 50)) : "";
}

// A window that has gone counts as zero fields, which makes page_has_questions false and keeps the
// later steps from running a form in it.
int field_count() {
  window_record* w = window_at(fp.window);
  return w != nullptr ? w->field_count : 0;
}
bool page_has_questions() { return field_count() > 0; }

void open_followup_page(bool reset) {
  const std::string name = title();
  fp.window = open_input_window(name.c_str(), 4, fp.level);
  // Noted before a field is added, because end_of_page_fields trims back to this point for the
  // next page.
  fp.layout_cursor = layout_cursor;
  fp.shown_before = false;
  fp.block_on_page = false;
  if (reset) fp.page = 0;
}

// A state moved to in the list is the answer, also when the page was left
// without picking it; an answer never moved to stays as it was.
void store_state_answers() {
  for (const auto& q : fp.states) {
    const std::int16_t at = fp.state_selection[q.n];
    if (at == q.shown) continue;
    const std::vector<std::string> items = state_choice_items(q.possessions, q.provinces);
    if (at < 0 || at >= static_cast<int>(items.size())) continue;
    // "NY - New York" gives "NY"; an item without the hyphen is taken whole and cut to three
    // characters. The answer is cleared first so that nothing of a longer one remains behind it.
    const std::string abbreviation =
        items[static_cast<std::size_t>(at)].substr(0, items[static_cast<std::size_t>(at)].find(" - "));
    std::memset(narrlist->text_state[q.n], 0, sizeof narrlist->text_state[q.n]);
    std::memcpy(narrlist->text_state[q.n], abbreviation.c_str(), std::min<std::size_t>(abbreviation.size(), 3));
  }
  fp.states.clear();
}

void end_of_page_fields() {
  trim_form_fields(fp.window, 0, fp.layout_cursor, 0);
  fp.shown_before = true;
  fp.block_on_page = false;
}

// Ends the current page: 1 when the user pressed "&Back" or "C&lose".
int next_followup_page() {
  if (!page_has_questions()) return 0;
  if (fp.back && fp.page < fp.back_target) {
    // A page before the one the user went back to is passed over unseen.
    close_form(fp.window);
    fp.states.clear();
    // The page count is kept and raised by hand, as after a shown page; without that it would
    // never reach back_target.
    open_followup_page(false);
    ++fp.page;
    return 0;
  }
  fp.back = false;
  // The second number is page + 2 because the reading goes on after this page;
  // finish_followup_pages passes page + 1. On page 0 that is 2 here and 1 there.
  add_page_buttons(fp.window, static_cast<std::int16_t>(fp.page), static_cast<std::int16_t>(fp.page + 2));
  finish_window_layout(fp.window);
  run_form(fp.window, nullptr, 0, 0, 1);
  // The selections live in fp and outlast the window, so they are stored before the window is
  // checked, and on "&Back" and "C&lose" as well as on "&Next".
  store_state_answers();
  if (window_at(fp.window) == nullptr) {
    // The window went away under the form: the questions end.
    fp.window = -1;
    return 1;
  }
  end_of_page_fields();
  if (nav_result == NAV_BACK) {
    // The page is not advanced here: finish_followup_pages compares the target with it, and page -
    // 1 < page keeps the request alive.
    fp.back_target = fp.page - 1;
    fp.back = true;
    return 1;
  }
  ++fp.page;
  return nav_result == NAV_CLOSE ? 1 : 0;
}

void finish_followup_pages() {
  const bool questions = page_has_questions();
  if (questions) {
    add_page_buttons(fp.window, static_cast<std::int16_t>(fp.page), static_cast<std::int16_t>(fp.page + 1));
    finish_window_layout(fp.window);
    run_form(fp.window, nullptr, 0, 1, 1);
    store_state_answers();
    fp.back = nav_result == NAV_BACK;
    if (fp.back) fp.back_target = fp.page - 1;
  } else {
    // A page left by "&Back" ended the reading with its fields taken away:
    // the window goes, and the page before it is shown next.
    close_form(fp.window);
    fp.states.clear();
    // New answers can leave fewer pages than before. With target 2 and a reading that ends without
    // fields on page 1, 2 < 1 fails and the loop in open_narrative_queries ends instead of
    // repeating.
    fp.back = fp.back && fp.back_target < fp.page;
  }
  fp.window = -1;
  if (!questions && !fp.shown_before && !fp.warn)
    report_message("No follow-up questions for selected narrative.", MSG_NOTE);
}

// Returns 0 when the caller may add its fields and nonzero when the reading must stop. A question
// of 2 fits while the count is below 56: at 55 it is added, at 56 the page is run first. force
// ends a page that has questions however much room is left, but an empty page stays open.
int reserve_followup_rows(bool force, int slots) {
  if ((!force || !page_has_questions()) && field_count() < page_fields - slots) return 0;
  return next_followup_page();
}

// ---- block rows
int row_of(std::int16_t window, std::int16_t slot) {
  // Rows are told apart by the address of their text, not its content, so two equal lines are no
  // problem; -1 means the field is no row of this block.
  const char* text = field_text(window, slot);
  for (int r = 0; r < be.rows; ++r)
    if (text == be.buffers[r]) return r;
  return -1;
}

// Has to run after store_block_row, since a deletion moves the lines below it up and the buffers
// would still show the old order. Rows past the stored count are blanked.
void show_block_rows(std::int16_t window) {
  char** lines = narrlist->text_add[be.n];
  const int count = answer_block_lines(be.n);
  for (int r = 0; r < be.rows; ++r) {
    std::memset(be.buffers[r], 0, row_size);
    if (r < count) std::strncpy(be.buffers[r], lines[r], row_size - 1);
    set_field_text(window, be.slots[r], nullptr);
  }
}

// A row below the first empty one cannot be entered.
std::int16_t enter_block_row(std::int16_t window, std::int16_t slot, input_event*) {
  // With two stored lines, rows 0, 1 and 2 give 0 and can be entered, while row 3 gives 1 and is
  // refused, so a block grows without gaps.
  const int row = row_of(window, slot);
  return row < 0 || row > answer_block_lines(be.n) ? 1 : 0;
}

std::int16_t leave_block_row(std::int16_t window, std::int16_t slot, input_event*) {
  const int row = row_of(window, slot);
  if (row < 0) return 1;
  char* buffer = be.buffers[row];
  // The row numbers follow asset_prompts in block(): 1 is the date, 2 and 3 are the amounts. The
  // converted text goes back into the buffer before the row is stored; after an invalid date, what
  // asset_date_text returned is stored too.
  if (be.asset && row == 1) {
    bool invalid = false;
    const std::string typed = buffer;
    const std::string date = asset_date_text(buffer, &invalid);
    if (invalid) report_message(typed + " is not a valid date.", MSG_NOTE);
    std::strncpy(buffer, date.c_str(), row_size - 1);
  } else if (be.asset && (row == 2 || row == 3)) {
    std::strncpy(buffer, asset_amount_text(buffer).c_str(), row_size - 1);
  }
  // Comparing the counts reveals a deletion. Deleting row 1 of three lines gives 3 and 2, and 1 <
  // 2 returns 0; deleting row 2, the last, returns 1, as no line moved up into it.
  const int before = answer_block_lines(be.n);
  const int after = store_block_row(be.n, row, buffer);
  show_block_rows(window);
  // A deleted row takes the line that moved up; the cursor stays on it.
  return after < before && row < after ? 0 : 1;
}

// ---- the question builders
class followup_window_questions final : public followup_questions {
 public:
  int margins(narr_entry_t& entry) override {
    // Room for the three fields is asked for at once, so that they stay on one page.
    if (reserve_followup_rows(false, 6) != 0) return 1;
    add_integer_field(fp.window, &entry.layout[0], "Top margin:", 0, 100, nullptr, nullptr, 187, prompt_left,
                      control_left);
    add_integer_field(fp.window, &entry.layout[1], "Left margin:", 0, 100, nullptr, nullptr, 188, prompt_left,
                      control_left);
    add_integer_field(fp.window, &entry.layout[2], "Chart width:", 1, 200, nullptr, nullptr, 189, prompt_left,
                      control_left);
    return 0;
  }
  // The field edits *value when the page is run, after this method has returned, so the storage
  // must outlive the page. The same holds for the answers of text(), yes_no() and list().
  int integer(std::int16_t* value, const std::string& prompt, int minimum, int maximum, int help) override {
    if (reserve_followup_rows(false, 2) != 0) return 1;
    add_integer_field(fp.window, value, prompt.c_str(), static_cast<std::int16_t>(minimum),
                      static_cast<std::int16_t>(maximum), nullptr, nullptr, static_cast<std::int16_t>(help),
                      prompt_left, control_left);
    return 0;
  }
  int text(char* answer, const std::string& prompt, int size, int help) override {
    if (reserve_followup_rows(false, 2) != 0) return 1;
    add_text_field(fp.window, answer, prompt.c_str(), static_cast<std::int16_t>(size), nullptr, nullptr,
                   static_cast<std::int16_t>(help), prompt_left, control_left);
    return 0;
  }
  int yes_no(std::int16_t* answer, const std::string& prompt, int help) override {
    if (reserve_followup_rows(false, 2) != 0) return 1;
    add_yes_no_field(fp.window, answer, prompt.c_str(), nullptr, nullptr, nullptr, nullptr,
                     static_cast<std::int16_t>(help), prompt_left, control_left);
    return 0;
  }
  int state(int n, const std::string& prompt, bool possessions, bool provinces, int rows, int help) override {
    if (reserve_followup_rows(false, 2) != 0) return 1;
    const std::vector<std::string> items = state_choice_items(possessions, provinces);
    const std::string stored(narrlist->text_state[n], strnlen(narrlist->text_state[n], 4));
    // Without a stored match the list starts at item 0, and store_state_answers, finding the
    // position unchanged, stores nothing. Picking item 0 itself still counts, because
    // store_state_choice does not look for a change.
    fp.state_selection[n] = 0;
    for (std::size_t k = 0; k < items.size(); ++k)
      if (items[k].compare(0, items[k].find(' '), stored) == 0 && !stored.empty())
        fp.state_selection[n] = static_cast<std::int16_t>(k);
    fp.states.push_back({n, possessions, provinces, fp.state_selection[n]});
    // The list is given copies, since items is destroyed on return while the form runs later.
    add_list_field_custom(fp.window, &fp.state_selection[n], nullptr, prompt.c_str(), copy_lines(items), 0,
                          visible_rows(rows), LIST_OWNS_ITEMS | 1, nullptr, nullptr, store_state_choice,
                          static_cast<std::int16_t>(help), prompt_left, control_left);
    return 0;
  }
  int list(std::int16_t* answer, const std::string& prompt, const std::vector<std::string>& items, int rows,
           int help) override {
    if (reserve_followup_rows(false, 2) != 0) return 1;
    add_list_field_custom(fp.window, answer, nullptr, prompt.c_str(), copy_lines(items), 0, visible_rows(rows),
                          LIST_OWNS_ITEMS | 1, nullptr, nullptr, nullptr, static_cast<std::int16_t>(help), prompt_left,
                          control_left);
    return 0;
  }
  int block(int n, const std::string& prompt, int rows, bool asset, int help) override {
    if (reserve_followup_rows(fp.block_on_page, 21) != 0) return 1;
    fp.block_on_page = true;
    be = block_editor{};
    be.n = n;
    be.asset = asset;
    const char* const prompt_lines[] = {prompt.c_str(), nullptr};
    add_text_lines(fp.window, prompt_lines, 0, 0, prompt_left);
    const int count = answer_block_lines(n);
    be.rows = rows < 1 ? 5 : rows;
    // There are at least as many rows as stored lines: rows 0 becomes 5, and with 7 lines it
    // becomes 7. The result can reach block_line_limit, so line_prompts needs an entry for each
    // row up to it.
    be.rows = std::clamp(std::max(be.rows, count), 1, block_line_limit);
    static const char* const line_prompts[] = {"Line 1:", "Line 2:", "Line 3:", "Line 4:", "Line 5:",
                                               "Line 6:", "Line 7:", "Line 8:", "Line 9:", "Line 10:"};
    static const char* const asset_prompts[] = {"Asset description:", "Acquisition date (enter \"-\" if not known):",
                                                "Cost basis ($):", "Mean fair market value ($):"};
    std::vector<const char*> prompts;
    for (int r = 0; r < be.rows; ++r)
      prompts.push_back(asset ? (r < 4 ? asset_prompts[r] : line_prompts[r - 4]) : line_prompts[r]);
    const auto left = static_cast<std::int16_t>(
        prompt_left + text_width_of_items(prompts.data(), static_cast<std::int16_t>(prompts.size())));
    char** lines = narrlist->text_add[n];
    for (int r = 0; r < be.rows; ++r) {
      if (r < count) std::strncpy(be.buffers[r], lines[r], row_size - 1);
      const std::int16_t position =
          add_text_field(fp.window, be.buffers[r], prompts[static_cast<std::size_t>(r)], row_size, enter_block_row,
                         leave_block_row, static_cast<std::int16_t>(help), prompt_left, left);
      // show_block_rows addresses a field by its slot, while add_text_field returns a position.
      be.slots[r] = slot_at(fp.window, position);
    }
    return 0;
  }
  int end_page() override { return reserve_followup_rows(true, 0); }
  void warn(const std::string& text) override {
    fp.warn = true;
    report_message(text, MSG_NOTE);
  }

 private:
  static std::int16_t visible_rows(int rows) { return static_cast<std::int16_t>(rows < 1 ? 5 : rows == 1 ? 2 : rows); }
  // Stores the abbreviation of the chosen item ("NY - New York").
  static std::int16_t store_state_choice(std::int16_t window, std::int16_t slot, std::int16_t item) {
    field_record* f = field_at(window, slot);
    if (f == nullptr || f->kind != FIELD_LIST) return 1;
    const list_part& l = f->part.list;
    if (item < 0 || item >= l.item_count || l.items == nullptr) return 1;
    // The question number is worked out from the place of the selection word: the word at offset 7
    // of fp.state_selection is question 7. The range check keeps a list bound elsewhere from
    // giving an index into text_state.
    const std::int16_t* word = l.selection;
    if (word < fp.state_selection || word >= fp.state_selection + 100) return 1;
    const auto n = static_cast<std::size_t>(word - fp.state_selection);
    const char* chosen = l.items[item];
    // The characters before the blank in front of the first hyphen.
    const char* dash = std::strstr(chosen, " - ");
    const std::size_t length = dash != nullptr ? static_cast<std::size_t>(dash - chosen) : std::strlen(chosen);
    std::memset(narrlist->text_state[n], 0, sizeof narrlist->text_state[n]);
    std::memcpy(narrlist->text_state[n], chosen, std::min<std::size_t>(length, 3));
    return 1;
  }
};

void open_narrative_queries(narr_entry_t& entry) {
  // Set first because open_followup_page takes the window title from it.
  fp.narrative = &entry;
  do {
    fp.warn = false;
    template_text text;
    std::string message;
    if (!read_narrative_template(entry, text, message)) {
      report_message(message, MSG_ERROR);
      return;
    }
    const bool again = fp.back;
    open_followup_page(true);
    fp.back = again;
    followup_window_questions questions;
    read_narrative_followups(text, entry, questions);
    finish_followup_pages();
  } while (fp.back);
}

std::vector<std::string> pick_texts;
std::vector<char*> pick_items;

std::int16_t followup_pick_chosen(std::int16_t, std::int16_t, std::int16_t item) {
  run_narrative_followups(item);
  return 1;
}
}  // namespace

void run_narrative_followups(int position) {
  if (totlist == nullptr || position < 0 || position >= 20) return;
  const int index = totlist->text_format[position];
  if (index < 0 || index >= static_cast<int>(narr_entry.size())) return;
  platform::current().show_wait_cursor(true);
  // A reading that failed after "&Back" leaves the flag set; carried over, it would skip the first
  // pages of this narrative.
  fp.back = false;
  open_narrative_queries(narr_entry[static_cast<std::size_t>(index)]);
  platform::current().show_wait_cursor(false);
}

void narrative_followup_command() {
  if (totlist->text_flag == 0) {
    report_message(
        "Narrative Follow-up Questions are asked only when narratives are selected in the Presentation Selection "
        "window.",
        MSG_NOTE);
    return;
  }
  const int selected = std::clamp<int>(totlist->num_text, 0, 20);
  if (selected < 2) {
    fp.level = 1;
    run_narrative_followups(0);
    return;
  }
  fp.level = 2;
  pick_texts.clear();
  std::string hot_keys;
  for (int i = 0; i < selected; ++i) {
    const int index = totlist->text_format[i];
    const narr_entry_t* e = index >= 0 && index < static_cast<int>(narr_entry.size())
                                ? &narr_entry[static_cast<std::size_t>(index)]
                                : nullptr;
    // A bad index still gets an empty line, so that line i of the list remains selection position
    // i, which followup_pick_chosen passes on.
    pick_texts.emplace_back(e != nullptr ? std::string(e->name, strnlen(e->name, 50)) : "");
    hot_keys += e != nullptr ? e->abbreviation[0] : '\0';
  }
  pick_items.clear();
  // The pointers are taken after the last emplace_back, because a growing vector moves its
  // strings, and short ones hold their characters inside the object.
  for (std::string& t : pick_texts) pick_items.push_back(t.data());
  pick_items.push_back(nullptr);
  const std::int16_t window = open_input_window("Narrative Follow-up Questions", 2, 1);
  if (window < 0) return;
  std::int16_t choice = 0;
  const std::int16_t position =
      add_list_field_custom(window, &choice, nullptr, "", pick_items.data(), 0, 15, selected < 16 ? 272 : 1, nullptr,
                            nullptr, followup_pick_chosen, 337, prompt_left, prompt_left);
  if (position >= 0) assign_list_hotkeys(window, position, hot_keys.c_str());
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
}
