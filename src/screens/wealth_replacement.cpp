/*
 * Lets the user set life insurance, reinvestment, income to spend and the funding asset's current
 * return, starting from a topic list that opens a window for each. Most fields edit the bldlist
 * records in place, one set per gift option, while the callbacks find their context in file-level
 * state that is filled before each form runs. With fewer than two options, or when the same
 * assumptions are wanted for all, option 0 is edited, copied over the others, and the summary
 * flags are recomputed, in that order. Values that vary by year go through a shared list whose
 * rows open an editor for a run of years.
 */
#include "screens/wealth_replacement.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/option_setup.h"
#include "case/case_records.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/input_reset.h"
#include "screens/investment.h"
#include "screens/screen_hooks.h"
#include "screens/status_texts.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 380;
constexpr double most_dollars = 1000000000;
// A row uses 20 characters, 6 for the year and 14 for the amount, so there is room to spare for
// the terminator.
constexpr int row_size = 64;

const button_record done_bar[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
void add_done(std::int16_t window) { add_button_bar(window, nullptr, nullptr, done_bar, 1, 0); }

// Clamped to the size of the per-option arrays, since the result is used as a loop bound over
// them.
int option_count() { return std::clamp<int>(optlist->num_options, 0, MAX_PLANS); }
// Index of the last projection year counted from bldlist->yr: 2026 through 2035 gives 9. The clamp
// keeps it inside the year arrays, and gives 0 if the end year lies before the first.
int last_index() { return std::clamp(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1); }

std::string description_of(int k) { return option_short_text(nullptr, k, bldlist->complex_bldup ? 1 : 0); }

// --- year lists and their runs ---

// A list of the projection years with one value each, edited in runs.
struct year_list {
  char rows[MAX_YEARS][row_size] = {};
  // Points into rows of the same object, with one extra entry for the closing null when all
  // MAX_YEARS rows are in use.
  char* items[MAX_YEARS + 1] = {};
  std::int16_t selection = 0;
  // Stays -1 while no list is on a window; run_finished then changes the values but redraws
  // nothing.
  std::int16_t slot = -1;
  std::int16_t window = -1;
};

void premium_row(char* row, int y, double value) {
  char year[16];
  std::snprintf(year, sizeof year, "%d", bldlist->yr + y);
  std::snprintf(row, row_size, "%-6s%14s", year, amount_with_any_cents_text(value).c_str());
}

// Formats one year's portion, which is stored either as a fraction or as a dollar amount in the
// same double.
void spend_row(char* row, int y, double value) {
  char year[16];
  std::snprintf(year, sizeof year, "%d", bldlist->yr + y);
  // Values up to 1 are read as fractions: 0.25 is shown as 25 percent and 1 as 100 percent, while
  // 1.5 is shown as an amount.
  const std::string amount = value <= 1 ? percent_text(value * 100, 4) : amount_with_any_cents_text(value);
  std::snprintf(row, row_size, "%-6s%*s", year, 14, amount.c_str());
}

// The run being edited: its values, its option and its kind.
struct run_state {
  double* values = nullptr;
  int option = 0;
  // A year index, unlike last_year, which is a calendar year because the user types it.
  int start = 0;
  std::int16_t last_year = 0;
  // The edited copy; it reaches the values array only when run_finished spreads it over the run.
  double value = 0;
  bool premiums = true;
  year_list* list = nullptr;
  std::int16_t level = 2;
};
// There is one run state for premiums and portions alike, so it serves the list added last.
// add_run_list must set it before edit_run can work.
run_state run;

// Formats a row for each projection year and ends the pointer list with null, which is how the
// list's length is known to its users.
void fill_list(year_list& l, const double* values, bool premiums) {
  for (int y = 0; y <= last_index(); ++y) {
    if (premiums)
      premium_row(l.rows[y], y, values[y]);
    else
      spend_row(l.rows[y], y, values[y]);
    l.items[y] = l.rows[y];
  }
  l.items[last_index() + 1] = nullptr;
}

// Year 0 is left out on purpose: a premium paid in the first year alone does not count as a later
// one. The scan covers the whole array, not just the projection years.
bool later_premium(int k) {
  for (int y = 1; y < MAX_YEARS; ++y)
    if (bldlist->insure[k][y] != 0) return true;
  return false;
}
// Compares every later year with year 0, up to the end of the array, so values past the
// projection's end count too. This is why run_finished fills those years as well.
bool portions_differ(int k) {
  for (int y = 1; y < MAX_YEARS; ++y)
    if (bldlist->spend[k][y] != bldlist->spend[k][0]) return true;
  return false;
}

// Closing routine of the run editor: writes the value over the run, redraws the rows it changed
// and brings the matching "varies" flag up to date.
std::int16_t run_finished() {
  const int first = run.start;
  // Turns the calendar year back into an index, no earlier than the run's start and no later than
  // the array's end.
  const int last = std::clamp(run.last_year - bldlist->yr, first, MAX_YEARS - 1);
  // A run that reaches the projection's end is carried to the end of the array. With 2026 through
  // 2035, a run from 2030 through 2032 fills indexes 4 to 6, but one through 2035 fills 4 to
  // MAX_YEARS - 1.
  const int end = run.last_year >= bldlist->endyr ? MAX_YEARS - 1 : last;
  for (int y = first; y <= end; ++y) run.values[y] = run.value;
  if (run.list != nullptr && run.list->window >= 0 && run.list->slot >= 0) {
    // Rows exist only for the projection years, so the redraw stops at last_index() even when the
    // fill went further.
    for (int y = first; y <= std::min(end, last_index()); ++y) {
      if (run.premiums)
        premium_row(run.list->rows[y], y, run.values[y]);
      else
        spend_row(run.list->rows[y], y, run.values[y]);
      refresh_list_item(run.list->window, run.list->slot, static_cast<std::int16_t>(y));
    }
  }
  if (run.premiums) {
    // Reflects just the option being edited; summarize_insurance later sets the flag again from
    // all options in use.
    bldlist->insure_choice = later_premium(run.option) ? 1 : 0;  // the "premiums vary" flag
    // Checks the years of the run within the array and stops at the first one that
    // check_premium_year reports, so one edit does not bring a string of warnings.
    if (totlist->prog_num == PROGRAM_LIFE_INCOME && totlist->estate_flag)
      for (int y = first; y <= last; ++y)
        if (check_premium_year(MSG_WARNING, y, run.option)) break;
  } else {
    bldlist->complex_spend = portions_differ(run.option) ? 1 : 0;
  }
  return 1;
}

// Opens the editor for the run that starts at the picked row. The null check on run.values covers
// a call before add_run_list has set up the run.
std::int16_t edit_run(std::int16_t window, std::int16_t slot, std::int16_t s) {
  if (s < 0 || s > last_index() || run.values == nullptr) return 0;
  // Finds the first later year with a different value, to offer the end of the equal stretch as
  // the default. If 2026 to 2029 hold 5000 and 2030 holds 0, picking 2027 (s = 1) stops at t = 4
  // and proposes 2029. Years before the picked row are not part of the run.
  int t = s + 1;
  while (t <= last_index() && run.values[t] == run.values[s]) ++t;
  run.start = s;
  run.last_year = static_cast<std::int16_t>(t + bldlist->yr - 1);
  run.value = run.values[s];
  std::int16_t nested = open_input_window(run.premiums ? "Insurance Premiums" : "Portion of Income to Spend", 0x60,
                                          static_cast<std::int16_t>(run.level + 1));
  if (nested < 0) return 0;
  char ends[40];
  std::snprintf(ends, sizeof ends, "Projection Ends %d", bldlist->endyr);
  const char* ends_lines[] = {ends, nullptr};
  add_text_lines(nested, ends_lines, 0, 0, prompt_left);
  char from[80];
  std::snprintf(from, sizeof from,
                run.premiums ? "Life insurance premium valid from %d through:"
                             : "Portion of income to spend valid from %d through:",
                bldlist->yr + s);
  // The run cannot end before the picked year or after the projection, which keeps run_finished's
  // index range in order.
  add_integer_field(nested, &run.last_year, from, static_cast<std::int16_t>(bldlist->yr + s), bldlist->endyr, nullptr,
                    nullptr, run.premiums ? 249 : 251, prompt_left, field_left);
  if (run.premiums)
    add_real_field(nested, &run.value, "Amount of annual premium:", 0, most_dollars, 0, 0, nullptr, nullptr, 250,
                   prompt_left, field_left);
  else
    add_real_field(nested, &run.value, "Portion of income to spend (% or $):", 0, most_dollars, REAL_PERCENT_OR_AMOUNT,
                   0, nullptr, nullptr, 183, prompt_left, field_left);
  add_done(nested);
  finish_window_layout(nested);
  run_form(nested, run_finished, 0, 1, 1);
  // Moves the list's selection to the last year of the run just edited, so the next run is one row
  // further down.
  const std::int16_t chosen = static_cast<std::int16_t>(std::clamp(run.last_year - bldlist->yr, 0, last_index()));
  // The parent window is looked up again after the nested form has run, before its list is
  // touched.
  if (window_at(window) != nullptr) {
    store_list_selection(window, slot, chosen);
    select_list_item(window, slot, chosen);
  }
  return 0;
}

// The list of a value by year (premiums or portions to spend), each row
// opening the run editor for the years from it on.
void add_run_list(std::int16_t window, year_list& list, double* values, int option, bool premiums, std::int16_t level,
                  const char* prompt, std::int16_t help_id) {
  fill_list(list, values, premiums);
  list.selection = 0;
  list.window = window;
  // As wide as a row of the largest amount the run editor takes, so an
  // amount entered later is not cut at the list's edge.
  char widest[row_size];
  std::snprintf(widest, sizeof widest, "%-6s%14s", "2026", "1,000,000,000");
  char* sample[] = {widest, nullptr};
  const std::int16_t wide =
      static_cast<std::int16_t>(std::max(measure_list_items(window, sample, 5, 0, 0, nullptr, nullptr),
                                         measure_list_items(window, list.items, 5, 0, 0, nullptr, nullptr)));
  // Zeroed, with one entry more than there are rows. A projection of a single year still gets two
  // entries, so the write to marks[1] stays in bounds.
  auto* marks =
      static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(last_index()) + 2, sizeof(std::int16_t)));
  if (marks != nullptr) marks[1] = 1;
  // The LIST_OWNS_MARKS flag is passed only if the allocation succeeded; nothing here frees the
  // array afterwards.
  const std::int16_t position = create_list_field(window, &list.selection, marks, prompt, list.items, 0, 5,
                                                  marks != nullptr ? LIST_OWNS_MARKS : 0, nullptr, nullptr, edit_run,
                                                  help_id, prompt_left, field_left, wide, 0);
  // The slot is known only once the field exists, and run_finished needs it to redraw rows.
  list.slot = slot_at(window, position);
  // Starts from a blank state so that no start, year or value from an earlier list is left over.
  run = run_state{};
  run.values = values;
  run.option = option;
  run.premiums = premiums;
  run.list = &list;
  run.level = level;
}

// --- life insurance ---

struct insurance_state {
  int option = 0;
  // The gift option's letter; 's' and 'k' leave out the choice of where the premiums are paid
  // from.
  char letter = 'c';
  std::int16_t level = 2;
  std::int16_t mark_count = 0, mark_cursor = 0;
  year_list premiums;
  char source_items[3][32] = {"Beneficiary payments", "Donor tax savings", "Tax savings, then payments"};
  char* source_list[4] = {};
};
insurance_state is;

// Adds the fields that depend on the yes/no answer. On a rebuild it first deals with the fields
// added after the mark, and lays the window out itself; on the first build the caller does the
// layout.
void build_insurance_block(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &is.mark_count, &is.mark_cursor, 1);
  const int k = is.option;
  // Forgets the previous list before deciding whether a new one is added, so a "no" answer leaves
  // no stale slot behind.
  is.premiums.slot = -1;
  if (bldlist->insure_flag[k]) {
    add_real_field(window, &bldlist->death_benefit[k], "Death benefit of insurance policy:", 0, most_dollars, 0, 0,
                   nullptr, nullptr, 95, prompt_left, field_left);
    add_run_list(window, is.premiums, bldlist->insure[k], k, true, is.level, "Life insurance policy premiums:", 255);
    if (bldlist->reinvest_flag != REINVEST_BOTH && is.letter != 's' && is.letter != 'k') {
      // Type 3 stands for no insurance and has no line in the three-item list (0 to 2), so it is
      // moved to the first line before the field is bound to it.
      if (bldlist->insure_type[k] == 3) bldlist->insure_type[k] = 0;
      for (int i = 0; i < 3; ++i) is.source_list[i] = is.source_items[i];
      is.source_list[3] = nullptr;
      add_list_field_custom(window, &bldlist->insure_type[k], nullptr, "Pay insurance premiums from:", is.source_list,
                            0, 3, 0, nullptr, nullptr, nullptr, 103, prompt_left, field_left);
    }
  } else {
    bldlist->death_benefit[k] = 0;
    bldlist->insure_type[k] = 3;
  }
  add_done(window);
  if (rebuild) finish_window_layout(window);
}

// Runs when the yes/no field is left, and rebuilds the part below it to match the new answer.
std::int16_t combine_changed(std::int16_t window, std::int16_t slot, input_event*) {
  // Without this check, merely passing through a field already set to yes would reset the benefit
  // and wipe the premiums.
  if (!take_change(window, slot)) return 1;
  const int k = is.option;
  // Switching to yes starts from the defaults held in totlist with no premiums in any year;
  // earlier premiums are not brought back.
  if (bldlist->insure_flag[k]) {
    bldlist->death_benefit[k] = totlist->death_benefit;
    bldlist->insure_type[k] = totlist->hold_itype;
    std::fill(bldlist->insure[k], bldlist->insure[k] + MAX_YEARS, 0.0);
  }
  build_insurance_block(window, 1);
  return 1;
}

// Turns the insurance off again if yes was answered but neither a death benefit nor a premium in
// any year was entered. Otherwise, in a life income projection with the estate flag set, the
// option's premium years are checked.
std::int16_t insurance_closing() {
  const int k = is.option;
  if (bldlist->insure_flag[k]) {
    bool any = bldlist->death_benefit[k] != 0;
    for (int y = 0; y < MAX_YEARS && !any; ++y) any = bldlist->insure[k][y] != 0;
    if (!any) {
      bldlist->insure_flag[k] = 0;
      bldlist->insure_type[k] = 3;
    } else if (totlist->prog_num == PROGRAM_LIFE_INCOME && totlist->estate_flag) {
      check_option_premium_years(MSG_WARNING, k);
    }
  }
  return 1;
}

// Edits option k's insurance directly in bldlist. The level is kept because the run editor opens
// one level above this window.
void insurance_window(const char* title, std::int16_t level, int k, char letter) {
  std::int16_t window = open_input_window(title, 2, level);
  if (window < 0) return;
  // The copy is put back once the form has run. The list pointers in it refer to the global's own
  // rows, not to the copy's, so they still fit after the assignment.
  const insurance_state saved = is;
  is.option = k;
  is.letter = letter;
  is.level = level;
  add_yes_no_field(window, &bldlist->insure_flag[k], "Combine with life insurance policy?", nullptr, nullptr, nullptr,
                   combine_changed, 254, prompt_left, field_left);
  // The mark must come after the yes/no field and before the block, since it tells a rebuild which
  // fields belong to the changing part.
  mark_form_fields(window, &is.mark_count, &is.mark_cursor, 0);
  build_insurance_block(window, 0);
  finish_window_layout(window);
  run_form(window, insurance_closing, 0, 1, 1);
  is = saved;
}

// Fills all MAX_PLANS records, not just the options in use, so unused ones hold the same
// assumptions too.
void copy_first_insurance() {
  for (int k = 1; k < MAX_PLANS; ++k) {
    bldlist->insure_flag[k] = bldlist->insure_flag[0];
    bldlist->insure_type[k] = bldlist->insure_type[0];
    bldlist->death_benefit[k] = bldlist->death_benefit[0];
    std::copy(bldlist->insure[0], bldlist->insure[0] + MAX_YEARS, bldlist->insure[k]);
  }
}

// Recomputes the two flags from the records. Comparing each option with option 0 is enough: if all
// match it, they match one another. With no options, option 0's record is still looked at.
void summarize_insurance() {
  const int n = std::max(option_count(), 1);
  bool later = false, differ = false;
  for (int k = 0; k < n; ++k) later = later || later_premium(k);
  for (int k = 1; k < n && !differ; ++k) {
    differ = bldlist->death_benefit[k] != bldlist->death_benefit[0] ||
             bldlist->insure_type[k] != bldlist->insure_type[0] || bldlist->insure_flag[k] != bldlist->insure_flag[0];
    for (int y = 0; y < MAX_YEARS && !differ; ++y) differ = bldlist->insure[k][y] != bldlist->insure[0][y];
  }
  bldlist->insure_choice = later ? 1 : 0;
  totlist->insure_each = differ ? 1 : 0;
}

// A chooser of "the same for all options" or one option.
struct chooser_state {
  // One line for "the same for all" plus one per option; the pointer list needs a further entry
  // for its closing null.
  char items[MAX_PLANS + 1][140] = {};
  char* list[MAX_PLANS + 2] = {};
  std::int16_t selection = 0;
  bool all_chosen = false;
  bool insurance = true;
};
chooser_state cs;

void spending_window(const char* title, std::int16_t level, int k);

std::int16_t chooser_pick(std::int16_t window, std::int16_t, std::int16_t item) {
  if (item == 0) {
    cs.all_chosen = true;
    if (window_record* w = window_at(window)) w->done = 1;
    return 0;
  }
  const int k = item - 1;
  if (k < 0 || k >= option_count()) return 0;
  char title[160];
  std::snprintf(title, sizeof title, "(%d) %s", k + 1, description_of(k).c_str());
  if (cs.insurance) {
    totlist->insure_each = 1;
    insurance_window(title, 3, k, optlist->optchar[k]);
  } else {
    totlist->spend_each = 1;
    spending_window(title, 3, k);
  }
  return 0;
}

// Shows the chooser and returns 1 if the common line was picked, else 0. The modify text is a
// format that must take the description first and the option number second.
std::int16_t run_chooser(const char* title, const char* same, const char* modify, std::int16_t help, std::int16_t start,
                         bool insurance, completion_routine closing) {
  // Also clears all_chosen, which would otherwise carry over from the previous chooser.
  cs = chooser_state{};
  cs.insurance = insurance;
  const int n = option_count();
  std::snprintf(cs.items[0], sizeof cs.items[0], "%s", same);
  for (int k = 0; k < n; ++k)
    std::snprintf(cs.items[k + 1], sizeof cs.items[k + 1], modify, description_of(k).c_str(), k + 1);
  for (int i = 0; i <= n; ++i) cs.list[i] = cs.items[i];
  cs.list[n + 1] = nullptr;
  cs.selection = start;
  std::int16_t window = open_input_window(title, 2, 2);
  if (window < 0) return 0;
  std::int16_t position = add_list_field_custom(window, &cs.selection, nullptr, "", cs.list, 0, 6, 0, nullptr, nullptr,
                                                chooser_pick, help, prompt_left, prompt_left);
  set_list_hotkey(window, position, 0, 0);
  // Puts the hot key on the character before the closing bracket: in a line ending "(Option 3)"
  // the position strlen - 2 is the 3. A modify text with another ending would need another offset.
  for (int k = 0; k < n; ++k)
    set_list_hotkey(window, position, static_cast<std::int16_t>(k + 1),
                    static_cast<std::int16_t>(std::strlen(cs.items[k + 1]) - 2));
  add_done(window);
  finish_window_layout(window);
  run_form(window, closing, 0, 1, 1);
  return cs.all_chosen ? 1 : 0;
}

// Counts the options only after normalize_gift_options has run. With fewer than two there is
// nothing to choose between, so option 0's window opens at once.
void life_insurance_options() {
  normalize_gift_options(1, 0, 0);
  const int n = option_count();
  if (n < 2) {
    totlist->insure_each = 0;
    insurance_window("Life Insurance Assumptions", 2, 0, n > 0 ? optlist->optchar[0] : 'c');
    copy_first_insurance();
    summarize_insurance();
    return;
  }
  const bool all =
      run_chooser("Life Insurance", "Same Life Insurance Assumptions for all Gift Options",
                  "Modify Life Insurance Assumptions for %s (Option %d)", 252, totlist->insure_each ? 1 : 0, true, [] {
                    summarize_insurance();
                    return static_cast<std::int16_t>(1);
                  });
  if (all) {
    // Looks for an option whose letter is neither 's' nor 'k', so the premium source is offered if
    // at least one option can use it. Letters s, c, k give 'c'; s and k alone leave 's', which
    // hides the list.
    totlist->insure_each = 0;
    char letter = 's';
    for (int k = 0; k < n; ++k)
      if (optlist->optchar[k] != 's' && optlist->optchar[k] != 'k') letter = optlist->optchar[k];
    insurance_window("All Options", 2, 0, letter);
    // Runs even if nothing was changed in the window: picking the common line makes all options
    // equal to the first.
    copy_first_insurance();
    summarize_insurance();
  }
}

// --- income to spend ---

struct spending_state {
  int option = 0;
  std::int16_t level = 2;
  // The type the window was last built for, against which a new pick is compared.
  std::int16_t type = 0;
  // A working copy of year 0's portion; portion_left spreads it to all years.
  double portion = 0;
  std::int16_t mark_count = 0, mark_cursor = 0;
  year_list portions;
  char type_items[4][48] = {"Spend none, reinvest all after-tax income", "Spend same portion of income each year",
                            "Spend current rate of income from funding asset", "Vary income to spend over time"};
  char* type_list[5] = {};
};
spending_state sp;

// Makes the type agree with the stored portions. Type 3 with 0.25 in every year becomes 1, type 1
// with differing years becomes 3, and zero throughout becomes 0. Types 0 and 2 are left alone.
void normalize_spend_type(int k) {
  std::int16_t& type = bldlist->spend_type[k];
  if (type == 1 || type == 3) type = portions_differ(k) ? 3 : 1;
  if (type == 1 && bldlist->spend[k][0] == 0) type = 0;
}

// Writes the single portion to every year of the array once the field has really changed, so that
// portions_differ finds them equal.
std::int16_t portion_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot))
    std::fill(bldlist->spend[sp.option], bldlist->spend[sp.option] + MAX_YEARS, sp.portion);
  return 1;
}

// Types 0 and 2 need no further entry and get just the Done button; type 1 adds one amount and
// type 3 the list by year.
void build_spending_block(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &sp.mark_count, &sp.mark_cursor, 1);
  const int k = sp.option;
  sp.portions.slot = -1;
  if (bldlist->spend_type[k] == 1) {
    sp.portion = bldlist->spend[k][0];
    add_real_field(window, &sp.portion, "Portion of income to spend (% or $):", 0, most_dollars, REAL_PERCENT_OR_AMOUNT,
                   0, nullptr, portion_left, 183, prompt_left, field_left);
  } else if (bldlist->spend_type[k] == 3) {
    add_run_list(window, sp.portions, bldlist->spend[k], k, false, sp.level, "Portion of income to spend:", 258);
  }
  add_done(window);
  if (rebuild) finish_window_layout(window);
}

// Fits the stored portions to the new type before the fields are rebuilt from them. Picking the
// current type again changes nothing.
std::int16_t spend_type_picked(std::int16_t window, std::int16_t, std::int16_t item) {
  const int k = sp.option;
  if (item < 0 || item > 3 || item == sp.type) return 1;
  sp.type = item;
  bldlist->spend_type[k] = item;
  if (item == 0) std::fill(bldlist->spend[k], bldlist->spend[k] + MAX_YEARS, 0.0);
  // Year 0's portion becomes that of all years. Picking type 3 keeps what is stored, so the list
  // starts from the earlier values.
  if (item == 1) std::fill(bldlist->spend[k] + 1, bldlist->spend[k] + MAX_YEARS, bldlist->spend[k][0]);
  if (item == 0 || item == 1) bldlist->complex_spend = 0;
  build_spending_block(window, 1);
  return 1;
}

// Normalizes the type before the window, so the right line and fields are shown, and again after
// it, because the edits may have made the years equal or different.
void spending_window(const char* title, std::int16_t level, int k) {
  bldlist->complex_spend = portions_differ(k) ? 1 : 0;
  normalize_spend_type(k);
  std::int16_t window = open_input_window(title, 2, level);
  if (window < 0) return;
  sp.option = k;
  sp.level = level;
  sp.type = bldlist->spend_type[k];
  for (int i = 0; i < 4; ++i) sp.type_list[i] = sp.type_items[i];
  sp.type_list[4] = nullptr;
  std::int16_t position =
      add_list_field_custom(window, &bldlist->spend_type[k], nullptr, "Portion of income to spend:", sp.type_list, 0, 4,
                            0, nullptr, nullptr, spend_type_picked, 256, prompt_left, field_left);
  // Hot keys: the letter after "Spend " for the first three, the first
  // letter of the last.
  for (std::int16_t i = 0; i < 3; ++i) set_list_hotkey(window, position, i, 6);
  set_list_hotkey(window, position, 3, 0);
  mark_form_fields(window, &sp.mark_count, &sp.mark_cursor, 0);
  build_spending_block(window, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  normalize_spend_type(k);
}

void copy_first_spending() {
  for (int k = 1; k < MAX_PLANS; ++k) {
    bldlist->spend_type[k] = bldlist->spend_type[0];
    std::copy(bldlist->spend[0], bldlist->spend[0] + MAX_YEARS, bldlist->spend[k]);
  }
}

// Sets the flags for all options after single windows have set complex_spend for one option alone.
// It must follow copy_first_spending when the options are made equal.
void summarize_spending() {
  const int n = std::max(option_count(), 1);
  bool varies = false, differ = false;
  for (int k = 0; k < n; ++k) varies = varies || portions_differ(k);
  for (int k = 1; k < n && !differ; ++k) {
    differ = bldlist->spend_type[k] != bldlist->spend_type[0];
    for (int y = 0; y < MAX_YEARS && !differ; ++y) differ = bldlist->spend[k][y] != bldlist->spend[0][y];
  }
  bldlist->complex_spend = varies ? 1 : 0;
  totlist->spend_each = differ ? 1 : 0;
}

// True for income only, both, and separately; the two excluded choices leave beneficiary income
// out of the reinvestment.
bool income_reinvested() {
  return bldlist->reinvest_flag != REINVEST_NONE && bldlist->reinvest_flag != REINVEST_TAX_SAVINGS;
}

// Follows the same path as life_insurance_options, but first refuses with a note when no income is
// reinvested, as there would be nothing to take a portion of.
void income_to_spend_options() {
  if (!income_reinvested()) {
    report_message("Portion of Income to Spend option is available only when you reinvest beneficiary income.",
                   MSG_NOTE);
    return;
  }
  normalize_gift_options(1, 0, 0);
  const int n = option_count();
  if (n < 2) {
    totlist->spend_each = 0;
    spending_window("Income to Spend Assumptions", 2, 0);
    copy_first_spending();
    summarize_spending();
    return;
  }
  const bool all =
      run_chooser("Income to Spend", "Same Income to Spend Assumptions for all Gift Options",
                  "Modify Income to Spend Assumptions for %s (Option %d)", 253, totlist->spend_each ? 1 : 0, false, [] {
                    summarize_spending();
                    return static_cast<std::int16_t>(1);
                  });
  if (all) {
    totlist->spend_each = 0;
    spending_window("All Options", 2, 0);
    copy_first_spending();
    summarize_spending();
  }
}

// --- reinvestment ---

struct reinvest_state {
  std::int16_t mark_count = 0, mark_cursor = 0;
  std::int16_t shown = 0;  // reinvesting when the part below was built
  char items[5][48] = {"No reinvestment of income or tax savings", "Reinvest income but not tax savings",
                       "Reinvest tax savings but not income", "Reinvest both income and tax savings",
                       "Separately reinvest income and tax savings"};
  char* list[6] = {};
};
reinvest_state rs;

// Swaps the part below the list: the investment fields when something is reinvested, otherwise
// just a Done button. The table is bound before the investment fields are built.
void build_reinvestment_part(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &rs.mark_count, &rs.mark_cursor, 1);
  rs.shown = bldlist->reinvest_flag != REINVEST_NONE ? 1 : 0;
  if (rs.shown) {
    bind_reinvestment_table();
    build_investment_window(window, 0, 3, 1, -1);
  } else {
    add_done(window);
  }
  if (rebuild) finish_window_layout(window);
}

std::int16_t reinvestment_picked(std::int16_t window, std::int16_t, std::int16_t item) {
  if (item < 0 || item > 4) return 1;
  bldlist->reinvest_flag = item;
  // Rebuilds only when the choice crosses between none and some. Going from 1 to 3 keeps the
  // investment fields as they are; going from 0 to 2 builds them.
  if ((item != 0 ? 1 : 0) != rs.shown) build_reinvestment_part(window, 1);
  return 1;
}

std::int16_t reinvestment_closing() {
  reset_reinvestment_table();
  return 1;
}

void reinvestment_options() {
  std::int16_t window = open_input_window("Reinvest Income or Tax Savings", 4, 2);
  if (window < 0) return;
  // The reset nulls the pointer list, so it has to come before the loop that fills it.
  rs = reinvest_state{};
  for (int i = 0; i < 5; ++i) rs.list[i] = rs.items[i];
  rs.list[5] = nullptr;
  // A stored value outside the list's lines falls back to no reinvestment before the field is
  // bound to it.
  if (bldlist->reinvest_flag < REINVEST_NONE || bldlist->reinvest_flag > REINVEST_SEPARATELY)
    bldlist->reinvest_flag = REINVEST_NONE;
  std::int16_t position = add_list_field_custom(window, &bldlist->reinvest_flag, nullptr,
                                                "Reinvestment options for income and tax savings:", rs.list, 0, 5, 0,
                                                nullptr, nullptr, reinvestment_picked, 106, prompt_left, field_left);
  set_list_hotkey(window, position, 0, 0);
  // Position 9 is the letter after "Reinvest " (eight letters and a space), giving i, t and b for
  // these three lines.
  for (std::int16_t i = 1; i <= 3; ++i) set_list_hotkey(window, position, i, 9);
  set_list_hotkey(window, position, 4, 0);
  mark_form_fields(window, &rs.mark_count, &rs.mark_cursor, 0);
  build_reinvestment_part(window, 0);
  finish_window_layout(window);
  run_form(window, reinvestment_closing, 0, 1, 1);
}

// --- current return ---

void current_return_window() {
  std::int16_t window = open_input_window("Current Return on Funding Asset", 2, 2);
  if (window < 0) return;
  add_real_field(window, &bldlist->old_income, "Current income from funding asset (%):", 0, 100, REAL_PERCENT_OR_AMOUNT,
                 -1, nullptr, nullptr, 230, prompt_left, field_left);
  add_real_field(window, &bldlist->old_growth, "Current capital appreciation rate of funding asset (%):", 0, 100,
                 REAL_PERCENT_OR_AMOUNT, -1, nullptr, nullptr, 260, prompt_left, field_left);
  add_done(window);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
}

// --- the topic list ---

struct topic_state {
  char items[4][64] = {"Life Insurance", "Reinvestment of Beneficiary Income and/or Tax Savings",
                       "Portion of Income to Spend", "Current Return on Funding Asset"};
  char* list[5] = {};
  std::int16_t selection = 0;
};
topic_state ts;

// Opens the picked topic's window and returns to the list when it is done.
std::int16_t topic_picked(std::int16_t window, std::int16_t slot, std::int16_t item) {
  switch (item) {
    case 0: life_insurance_options(); break;
    case 1:
      reinvestment_options();
      // Without reinvested income the portion-to-spend topic would only show a note, so the
      // selection skips it and goes to the current return line.
      if (!income_reinvested() && window_at(window) != nullptr) {
        store_list_selection(window, slot, 3);
        select_list_item(window, slot, 3);
      }
      break;
    case 2: income_to_spend_options(); break;
    case 3: current_return_window(); break;
    default: break;
  }
  return 0;
}

}  // namespace

// Entry point of the screen. The status is refreshed on closing, when the topic windows have
// already written their values and summary flags.
void wealth_replacement_screen() {
  std::int16_t window = open_input_window("Wealth Replacement Options", 2, 1);
  if (window < 0) return;
  ts = topic_state{};
  for (int i = 0; i < 4; ++i) ts.list[i] = ts.items[i];
  ts.list[4] = nullptr;
  add_list_field_custom(window, &ts.selection, nullptr, "", ts.list, 0, 5, 0, nullptr, nullptr, topic_picked, 257,
                        prompt_left, prompt_left);
  add_done(window);
  finish_window_layout(window);
  run_form(
      window,
      [] {
        refresh_wealth_status();
        return static_cast<std::int16_t>(1);
      },
      0, 1, 1);
}
