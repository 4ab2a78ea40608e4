/*
 * Builds the follow-up screens for charitable lead trusts: one for the plans of the lead
 * projection, one for the 'l' and 't' gift options. Each screen asks whether to solve for a target
 * deduction, and that answer, like the payment pattern, decides which fields come after it; when
 * one changes, the fields after the saved mark are rebuilt in place. Field handlers receive little
 * more than a window and a slot, so the working state sits in file-level structures that must be
 * filled before the fields are built. The plain functions at the end translate between the yearly
 * step table and a run of repeating increases.
 */
#include "screens/lead_follow_up.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/follow_up.h"
#include "screens/gift_details.h"
#include "screens/gift_options.h"
#include "screens/payment_fields.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 330;
constexpr std::int16_t yes_no_left = 330;
constexpr int step_count = MAX_YEARS;

// --- step runs ---

int clamp_index(int k) { return std::clamp(k, 0, step_count - 1); }

// --- the lead-trust plan screen ---

struct plan_screen_state {
  std::int16_t window = -1;
  int plan = 0;
  // Taken with a final argument of 0 once the fields above are in place, and handed back with 1
  // before the fields below are rebuilt. The pattern mark comes before the optimise mark, so a new
  // pattern replaces the optimise question as well.
  std::int16_t pattern_count = 0, pattern_cursor = 0;    // after the pattern list
  std::int16_t optimise_count = 0, optimise_cursor = 0;  // after the optimise question
  // What the window currently displays. Handlers compare against these, so a notification without
  // a real change does not rebuild the form.
  std::int16_t shown_pattern = 0, shown_optimise = 0;
  // Slot of the step list, or -1 while there is none; format_step_row refreshes a row on screen
  // only when this is set.
  std::int16_t step_slot = -1;
  std::int16_t step_selection = 0;
  // The list field is given pointers into these strings, so the vector must keep its size while
  // the list is on screen. The item array has one extra null entry as its end.
  std::vector<std::string> step_texts;
  std::vector<char*> step_items;
  char* pattern_items[4] = {};
};
plan_screen_state ls;

// The step editor's working values.
struct step_editor_state {
  // Row the run starts at; apply_annuity_step gets no arguments and reads it from here.
  int row = 0;
  annuity_step_run run;
};
step_editor_state se;

bool annuity_plan() { return leadin->char_opt[ls.plan] == 'a'; }

// The target is stored as a fraction, so 0.9 stands for 90%. An annuity plan is held to 100%,
// while a unitrust plan is passed REAL_NO_MAXIMUM.
void add_target_field(std::int16_t window) {
  const std::int16_t flags = static_cast<std::int16_t>(REAL_PERCENT_FRACTION | (annuity_plan() ? 0 : REAL_NO_MAXIMUM));
  add_real_field(window, &new60list->target_deduction[ls.plan], "Target deduction percentage (%):", 0, 100, flags, -1,
                 nullptr, nullptr, 623, prompt_left, field_left);
}

// Row y stands for year yr + y + 2, because the first payment year, yr + 1, has no step. With yr
// 2024, row 0 is 2026. The item pointer is taken again after each assignment, since a longer text
// may move the string's buffer.
void format_step_row(int y, bool redraw) {
  if (y < 0 || y >= static_cast<int>(ls.step_texts.size())) return;
  char text[40];
  format_step_text(text, sizeof text, leadin->yr + y + 2, new66list->step[ls.plan][y]);
  ls.step_texts[static_cast<std::size_t>(y)] = text;
  ls.step_items[static_cast<std::size_t>(y)] = ls.step_texts[static_cast<std::size_t>(y)].data();
  if (redraw && ls.step_slot >= 0) refresh_list_item(ls.window, ls.step_slot, static_cast<std::int16_t>(y));
}

// Writes the edited run into the plan's steps when the editor completes; the callback redraws each
// listed row whose value changed.
std::int16_t apply_annuity_step() {
  apply_step_run(new66list->step[ls.plan], se.row, leadin->years, leadin->yr, se.run,
                 [](int row) { format_step_row(row, true); });
  return 1;
}

// Opens the editor for a run of steps starting at the chosen row. A term of n years has rows 0 to
// n - 2, so other rows are ignored. The fields work on a copy in se.run, recognized from the
// table, and the plan's steps change when apply_annuity_step runs.
std::int16_t edit_annuity_steps(std::int16_t window, std::int16_t slot, std::int16_t row) {
  const int n = leadin->years;
  if (row < 0 || row > n - 2) return 1;
  se.row = row;
  se.run = recognize_step_run(new66list->step[ls.plan], row, n, leadin->yr);
  const std::int16_t editor = open_input_window("Annuity Rate Steps", 96, 2);
  if (editor < 0) return 1;
  char ends[40];
  std::snprintf(ends, sizeof ends, "Projection Ends %d", leadin->yr + n);
  const char* ends_lines[] = {ends, nullptr};
  add_text_lines(editor, ends_lines, 0, 0, prompt_left);
  add_real_field(editor, &se.run.increase, "Increase in annuity (% or $):", 0, 1000000000, REAL_PERCENT_OR_AMOUNT, -1,
                 nullptr, nullptr, 788, prompt_left, field_left);
  // The earliest end year is the row's own year, which makes a run of a single row; the latest is
  // the final year of the term.
  const int start = row + 2 + leadin->yr;
  char from[64];
  std::snprintf(from, sizeof from, "Increase applies from %d through:", start);
  add_integer_field(editor, &se.run.end_year, from, static_cast<std::int16_t>(start),
                    static_cast<std::int16_t>(leadin->yr + n), nullptr, nullptr, 789, prompt_left, field_left);
  add_integer_field(editor, &se.run.interval,
                    "Increase applies at what interval (enter 1 to increase every year, 2 to increase every other "
                    "year, etc.):",
                    1, 76, nullptr, nullptr, 794, prompt_left, field_left);
  add_follow_up_buttons(editor);
  finish_window_layout(editor);
  run_form(editor, apply_annuity_step, 0, 1, 1);
  // Turns the end year back into a row: with yr 2024 and an end year of 2029 the selection lands
  // on row 3. The clamp keeps it within the listed rows.
  const std::int16_t chosen = static_cast<std::int16_t>(std::clamp(se.run.end_year - leadin->yr - 2, 0, n - 2));
  store_list_selection(window, slot, chosen);
  select_list_item(window, slot, chosen);
  return 1;
}

void build_after_optimise(std::int16_t window);

// Rebuilds the fields below the question when its answer really changes. Turning it on overwrites
// any earlier target with 100% for an annuity plan or 90% for a unitrust plan.
std::int16_t on_optimise_changed(std::int16_t window, std::int16_t, input_event*) {
  const std::int16_t now = new60list->optimize_lead[ls.plan] ? 1 : 0;
  if (now == ls.shown_optimise) return 1;
  ls.shown_optimise = now;
  if (now) new60list->target_deduction[ls.plan] = annuity_plan() ? 1.0 : 0.9;
  mark_form_fields(window, &ls.optimise_count, &ls.optimise_cursor, 1);
  build_after_optimise(window);
  finish_window_layout(window);
  return 1;
}

// Reduces the stored answer to 0 or 1 and remembers it as shown before the field exists, so the
// handler's comparison starts out equal. The mark is taken after the field, which leaves the
// question standing when its tail is rebuilt.
void add_optimise_question(std::int16_t window, const char* prompt, std::int16_t help) {
  ls.shown_optimise = new60list->optimize_lead[ls.plan] = new60list->optimize_lead[ls.plan] ? 1 : 0;
  add_yes_no_field(window, &new60list->optimize_lead[ls.plan], prompt, nullptr, nullptr, nullptr, on_optimise_changed,
                   help, prompt_left, yes_no_left);
  mark_form_fields(window, &ls.optimise_count, &ls.optimise_cursor, 0);
}

// What follows the optimise question of the pattern.
void build_after_optimise(std::int16_t window) {
  const int p = ls.plan;
  const int n = leadin->years;
  const bool optimised = new60list->optimize_lead[p] != 0;
  // The former list goes with the replaced fields, so its slot must not be used again; case 1 sets
  // a new one if it adds a list.
  ls.step_slot = -1;
  switch (ls.shown_pattern) {
    case 1: {
      if (optimised)
        add_target_field(window);
      else
        add_real_field(window, &new66list->first_payment[p], "Annuity amount in first year (% or $):", 0,
                       leadin->principal, REAL_PERCENT_OR_AMOUNT, -1, nullptr, nullptr, 786, prompt_left, field_left);
      // A one-year term has no second year to step up to, hence no list.
      if (n > 1) {
        // The heads in the rows' own column widths (see format_step_text).
        char head[32];
        std::snprintf(head, sizeof head, "%-6s%10s", "Year", "Increase");
        const char* heading[] = {head, nullptr};
        const std::int16_t heading_position = add_text_lines(window, heading, 0, 0, field_left);
        ls.step_selection = 0;
        const std::int16_t position =
            add_list_field_custom(window, &ls.step_selection, nullptr, "Annuity rate steps:", ls.step_items.data(), 0,
                                  5, LIST_FIXED_PITCH, nullptr, nullptr, edit_annuity_steps, 787, prompt_left,
                                  field_left);
        align_list_heading(window, heading_position, position);
        // Kept so that the step editor can redraw single rows through format_step_row.
        ls.step_slot = slot_at(window, position);
      }
      break;
    }
    case 2:
      if (optimised) add_target_field(window);
      // The term may have been shortened since the value was entered, so it is cut to the present
      // number of years before the field shows it.
      new66list->balloon_years[p] = std::min<std::int16_t>(new66list->balloon_years[p], leadin->years);
      if (n > 1)
        add_integer_field(window, &new66list->balloon_years[p], "Number of years to make balloon payment(s):", 0,
                          leadin->years, nullptr, nullptr, 793, prompt_left, field_left);
      if (!optimised)
        add_real_field(window, &new66list->balloon_payment[p],
                       "Balloon payment amount in final year(s) of trust term (% or $):", 0, 1000000000,
                       REAL_PERCENT_OR_AMOUNT, -1, nullptr, nullptr, 792, prompt_left, field_left);
      // Asked even when optimising, since the solved amount is the balloon and not the payments
      // before it. In a one-year term there are no earlier years to pay in.
      if (n > 1)
        add_real_field(window, &new66list->regular_payment[p],
                       "Charitable annuity in years before balloon payment(s) (% or $):", 0, leadin->principal,
                       REAL_PERCENT_OR_AMOUNT, -1, nullptr, nullptr, 791, prompt_left, field_left);
      break;
    default:
      if (optimised) {
        add_target_field(window);
      } else if (annuity_plan()) {
        // A one-year trust may pay out the principal grown by a year.
        const double most = n == 1 ? std::round(leadin->principal * (1 + totlist->lead_irs_rate)) : leadin->principal;
        add_real_field(window, &leadin->annuity[p], "Charitable annuity (% or $):", 0, most, REAL_PERCENT_OR_AMOUNT, -1,
                       nullptr, nullptr, 164, prompt_left, field_left);
      } else {
        add_real_field(window, &leadin->annuity[p], "Annual unitrust contribution (%):", 0, 100,
                       REAL_PERCENT_FRACTION | REAL_NO_MAXIMUM, -1, nullptr, nullptr, 199, prompt_left, field_left);
      }
      break;
  }
  add_follow_up_buttons(window);
}

// Everything after the pattern list.
void build_pattern_tail(std::int16_t window) {
  const int n = leadin->years;
  switch (ls.shown_pattern) {
    case 1:
      ls.step_texts.assign(static_cast<std::size_t>(std::max(n - 1, 0)), std::string());
      // The additional null entry ends the list and also gives data() an element to point at when
      // there are no rows.
      ls.step_items.assign(ls.step_texts.size() + 1, nullptr);
      for (int y = 0; y <= n - 2; ++y) format_step_row(y, false);
      add_optimise_question(window, "Optimize payout amount in initial year to achieve target deduction:", 785);
      break;
    case 2:
      add_optimise_question(window,
                            "Optimize balloon payment amount in final year(s) to achieve target deduction:", 790);
      break;
    default:
      add_optimise_question(window,
                            annuity_plan() ? "Optimize payment amount to achieve target deduction:"
                                           : "Optimize payout rate to achieve target deduction:",
                            622);
      break;
  }
  build_after_optimise(window);
}

// Ignores items outside 0 to 2 and the pattern already shown. Otherwise it stores the choice, goes
// back to the mark after the pattern list and builds that pattern's questions.
std::int16_t on_pattern_chosen(std::int16_t window, std::int16_t, std::int16_t item) {
  if (item < 0 || item > 2 || item == ls.shown_pattern) return 1;
  ls.shown_pattern = item;
  new66list->schedule_type[ls.plan] = item;
  mark_form_fields(window, &ls.pattern_count, &ls.pattern_cursor, 1);
  build_pattern_tail(window);
  finish_window_layout(window);
  return 1;
}

// Fills the shared state first, because the field builders read the plan and pattern from it. A
// stored pattern outside 0 to 2 is pulled into range and written back. The pattern list appears
// for annuity plans, and the mark is taken whether or not it was added.
void build_lead_follow_up_screen(std::int16_t window) {
  ls.window = window;
  ls.plan = current_lead_option;
  ls.shown_pattern = std::clamp<std::int16_t>(new66list->schedule_type[ls.plan], 0, 2);
  new66list->schedule_type[ls.plan] = ls.shown_pattern;
  if (annuity_plan()) {
    // Static because the list keeps using these pointers after this function has returned.
    static char same[] = "Same each year (standard)";
    static char step[] = "Increase over trust term (step)";
    static char balloon[] = "Balloon in final year(s) (shark fin)";
    ls.pattern_items[0] = same;
    ls.pattern_items[1] = step;
    ls.pattern_items[2] = balloon;
    ls.pattern_items[3] = nullptr;
    add_list_field_custom(window, &new66list->schedule_type[ls.plan], nullptr,
                          "Payment amounts to charity:", ls.pattern_items, 0, 3, 0, nullptr, nullptr, on_pattern_chosen,
                          784, prompt_left, field_left);
  }
  mark_form_fields(window, &ls.pattern_count, &ls.pattern_cursor, 0);
  build_pattern_tail(window);
}

// Completion of the plan screen. Dropping the rows and setting the slot and window to -1 keeps
// format_step_row from touching a closed window; the options summary is then redrawn.
std::int16_t refresh_lead_option_row() {
  ls.step_texts.clear();
  ls.step_items.clear();
  ls.step_slot = -1;
  ls.window = -1;
  refresh_lead_options_status();
  return 1;
}

// --- the 'l' and 't' options ---

struct option_screen_state {
  // The answer the fields below were built for, compared in on_option_optimise_changed to skip
  // needless rebuilds.
  std::int16_t shown_optimise = 0;
  std::int16_t count = 0, cursor = 0;
  double payout = 0;  // what the annuity trust's payout field shows and takes
};
option_screen_state os;

bool case_has_lives() { return agelist->num_lives > 0; }

// Splits the single payout entry into a percentage and a dollar flag. A non-zero slot value marks
// an entry to process and is cleared so it is handled once. Entries above 1 are dollars: 50,000 on
// a principal of 1,000,000 becomes 5 with the flag set. Entries up to 1 are fractions: 0.05 also
// becomes 5, with the flag clear. A zero principal gives 0 rather than a division by zero.
std::int16_t on_lead_annuity_payout(std::int16_t window, std::int16_t slot, input_event*) {
  if (get_field_value(window, slot) == 0) return 1;
  set_field_value(window, slot, 0);
  const int i = current_option;
  const double v = os.payout;
  if (v > 1) {
    const double principal = new60list->principal[i];
    optlist->dollar_flag[i] = 1;
    optlist->interest[i] = principal != 0 ? v / principal * 100 : 0;
    optlist->orig_interest[i] = totlist->payout_lann = optlist->interest[i];
    totlist->dollar_lann = 1;
  } else {
    optlist->dollar_flag[i] = 0;
    totlist->payout_lann = v * 100;
    optlist->interest[i] = optlist->orig_interest[i] = totlist->payout_lann;
    totlist->dollar_lann = 0;
  }
  return 1;
}

// The field edits the percentage itself, so no conversion is needed; the new rate is copied to the
// original rate and the shared unitrust rate to keep the three equal.
std::int16_t on_unitrust_payout(std::int16_t window, std::int16_t slot, input_event*) {
  if (get_field_value(window, slot) == 0) return 1;
  set_field_value(window, slot, 0);
  totlist->payout_lunit = optlist->orig_interest[current_option] = optlist->interest[current_option];
  return 1;
}

// Warns about a target of 100% or more for an 'l' option measured by lives. The entry is left as
// typed.
std::int16_t on_target_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (get_field_value(window, slot) == 0) return 1;
  set_field_value(window, slot, 0);
  if (optlist->optchar[current_option] == 'l' && case_has_lives() && new62list->target_lead[current_option] >= 1)
    report_message(
        "It is not possible to achieve a 100% deduction when a Charitable Lead Annuity Trust term is based on "
        "measuring lives. Consider changing to a fixed term of years or changing the target deduction percentage.",
        MSG_WARNING);
  return 1;
}

void build_option_tail(std::int16_t window);

std::int16_t on_option_optimise_changed(std::int16_t window, std::int16_t, input_event*) {
  const int i = current_option;
  const std::int16_t now = new60list->target_solve[i];
  if (now == os.shown_optimise) return 1;
  os.shown_optimise = now;
  // The starting target is 100% just for an 'l' option without lives; with lives it is 90%, which
  // stays clear of the warning in on_target_left.
  if (now) new62list->target_lead[i] = optlist->optchar[i] == 'l' && !case_has_lives() ? 1.0 : 0.9;
  mark_form_fields(window, &os.count, &os.cursor, 1);
  build_option_tail(window);
  finish_window_layout(window);
  return 1;
}

// Adds the target when optimising, otherwise the payout in the form that suits the option, then
// the timing, gift tax and button parts common to both cases.
void build_option_tail(std::int16_t window) {
  const int i = current_option;
  const bool annuity = optlist->optchar[i] == 'l';
  if (new60list->target_solve[i]) {
    add_real_field(window, &new62list->target_lead[i], "Target deduction percentage (%):", 0, 100,
                   static_cast<std::int16_t>(REAL_PERCENT_FRACTION | REAL_NO_MINIMUM | (annuity ? 0 : REAL_NO_MAXIMUM)),
                   -1, nullptr, on_target_left, 623, prompt_left, field_left);
  } else if (annuity) {
    const double principal = new60list->principal[i];
    // Reverses on_lead_annuity_payout: a stored 5 on a principal of 1,000,000 shows as 50,000 when
    // the dollar flag is set, else as the fraction 0.05. The field points at os.payout, which
    // therefore has to outlive this call.
    os.payout = optlist->dollar_flag[i] ? optlist->interest[i] / 100 * principal : optlist->interest[i] / 100;
    add_real_field(window, &os.payout, "Annuity payout rate (% or $):", 0, principal,
                   REAL_PERCENT_OR_AMOUNT | REAL_NO_MINIMUM | REAL_NO_MAXIMUM, -1, nullptr, on_lead_annuity_payout, 210,
                   prompt_left, field_left);
  } else {
    add_real_field(window, &optlist->interest[i], "Unitrust payout rate (%):", 0, 100,
                   REAL_NO_MINIMUM | REAL_NO_MAXIMUM, -1, nullptr, on_unitrust_payout, 211, prompt_left, field_left);
  }
  if (annuity)
    add_payment_timing_fields(window);
  else
    add_first_payment_months_field(window, field_left);
  grantor_gift_tax_page(window, 0);
  add_follow_up_buttons(window);
}

}  // namespace

// Reads the run that starts at a row. Leading zeros give the interval: none means an increase
// every year, one means every other year. Index k belongs to year first_year + k + 2, and the end
// year is that of the last entry still fitting the pattern.
annuity_step_run recognize_step_run(const double* steps, int row, int years, int first_year) {
  annuity_step_run run;
  const int n = years;
  const int s = clamp_index(row);
  int interval = 1;
  // If every remaining row is zero, the interval reaches the end of the term and the increase is
  // read from the entry just past the last row.
  for (int k = s; k < n - 1 && k < step_count && steps[k] == 0; ++k) ++interval;
  run.interval = static_cast<std::int16_t>(interval);
  if (interval == 1) {
    int v = s;
    while (v < n - 1 && v < step_count && steps[v] == steps[s]) ++v;
    // v is one past the last equal entry, hence + 1 and not + 2. With first year 2024 and 0.03 in
    // entries 0 to 2, v is 3 and the run ends in 2028.
    run.end_year = static_cast<std::int16_t>(first_year + 1 + v);
    run.increase = steps[s];
    return run;
  }
  const double increase = steps[clamp_index(s + interval - 1)];
  // A block is interval - 1 zeros followed by the same increase; one that would cross the end of
  // the table does not count.
  auto block_repeats = [&](int v) {
    for (int k = v; k < v + interval - 1; ++k)
      if (k >= step_count || steps[k] != 0) return false;
    const int last = v + interval - 1;
    return last < step_count && steps[last] == increase;
  };
  int v = s;
  while (v < n - 1 && block_repeats(v)) v += interval;
  // With first year 2024, ten years and entries 0, 0.05, 0, 0.05, 0, 0, the interval is 2, v stops
  // at 4 and the run ends in 2029. The last block may extend beyond the term, so the year is
  // capped at the term's end.
  run.end_year = static_cast<std::int16_t>(std::min(first_year + 1 + v, first_year + n));
  run.increase = increase;
  return run;
}

// Writes a run back as blocks of interval - 1 zeros and then the increase. Starting at row 0 with
// interval 2, increase 0.05 and last index 3, the entries become 0, 0.05, 0, 0.05.
void apply_step_run(double* steps, int row, int years, int first_year, const annuity_step_run& run,
                    const std::function<void(int row)>& changed) {
  // An interval below 1 would keep the loop from advancing.
  const int interval = std::max<int>(run.interval, 1);
  const int last = run.end_year - first_year - 2;
  // A run lasting to the end of the term is continued through the whole table, so entries beyond
  // the term follow the same pattern instead of keeping old values.
  const int to = run.end_year >= first_year + years ? step_count - 1 : last;
  // Skips indexes outside the table and values already in place. The callback hears of changed
  // entries up to the run's end year, not of the ones filled in beyond it.
  auto put = [&](int k, double value) {
    if (k < 0 || k >= step_count || steps[k] == value) return;
    steps[k] = value;
    if (k <= last && changed) changed(k);
  };
  for (int b = row; b <= to; b += interval) {
    for (int k = b; k < b + interval - 1; ++k) put(k, 0);
    put(b + interval - 1, run.increase);
  }
}

// Steps up to 1 are fractions shown as percentages, so 0.05 reads as 5 percent and 1 as 100;
// larger values are shown as amounts. The widths of 6 and 10 must match the list heading in
// build_after_optimise.
void format_step_text(char* buffer, std::size_t size, int year, double step) {
  char year_text[16], amount[40];
  std::snprintf(year_text, sizeof year_text, "%d", year);
  if (step <= 1)
    format_percent(amount, step * 100, 6);
  else
    format_number(step, amount, 0, static_cast<std::int16_t>(-decimals_needed(step, 2)), 1);
  std::snprintf(buffer, size, "%-6s%*s", year_text, 10, amount);
}

// Opens the screen for the current lead plan. Options past the count are ignored, and letters
// other than 'a' and 'u' have no questions: the summary is refreshed, with a note if messages is
// set.
void lead_plan_follow_up(int messages) {
  const int plan = current_lead_option;
  if (plan >= leadin->num_options) return;
  const char letter = static_cast<char>(leadin->char_opt[plan]);
  if (letter != 'a' && letter != 'u') {
    refresh_lead_options_status();
    if (messages) report_message("No follow-up questions for this gift option.", MSG_NOTE);
    return;
  }
  const lead_plan_descriptor* kind = lead_plan_descriptor_of(letter);
  char title[96];
  std::snprintf(title, sizeof title, "%s (Option %d)", kind != nullptr ? kind->full_name : "", plan + 1);
  const std::int16_t window = open_input_window(title, 2, 2);
  if (window < 0) return;
  build_lead_follow_up_screen(window);
  finish_window_layout(window);
  run_form(window, refresh_lead_option_row, 0, 1, 1);
}

// Opens the screen for the current 'l' or 't' option. The shown answer is set before the question
// is added and the mark taken after it, so later rebuilds replace what lies below the question.
void lead_trust_follow_up() {
  const int i = current_option;
  const std::int16_t window = open_follow_up_window();
  if (window < 0) return;
  os.shown_optimise = new60list->target_solve[i];
  add_yes_no_field(window, &new60list->target_solve[i], "Optimize payout rate to achieve target deduction:", nullptr,
                   nullptr, nullptr, on_option_optimise_changed, 622, prompt_left, yes_no_left);
  mark_form_fields(window, &os.count, &os.cursor, 0);
  build_option_tail(window);
  finish_window_layout(window);
  run_form(window, refresh_option_row, 0, 1, 1);
}
