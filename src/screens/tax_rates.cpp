/*
 * Lets the user edit the donor's and the beneficiary's income and capital gain tax rates, federal
 * and state. Beneficiary rates are held twice, as single figures and as arrays with one entry per
 * projection year: spreading copies the single figures into the years, and summarizing takes year
 * 0 back out and notes whether the years differ. tax_rates_screen opens the window, derives the
 * same/different/vary choice and puts up its list; tax_rates_window lays out the fields below it
 * and runs again whenever the choice changes. The handlers share the state in ts, and the nested
 * form for a run of years edits copies in run. Closing the screen compares the rates and redraws
 * the status line.
 */
#include "screens/tax_rates.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/tax.h"
#include "case/case_records.h"
#include "config/tax_settings.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/input.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/status_texts.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t first_column = 400;
constexpr std::int16_t second_column = 500;
constexpr std::int16_t column_width = 90;
// The Yes/No answers stand in a column of their own, a step right of the
// rate boxes: a question too long for the layout's column (the
// beneficiary's state deductibility, at the larger screens) moves its
// answers right, not the income boxes, which would narrow under their
// heading beside the capital gain boxes that stay.
constexpr std::int16_t yes_no_left = first_column + 1;

enum rate_choice : std::int16_t { RATES_SAME = 0, RATES_DIFFERENT = 1, RATES_VARY = 2 };

// The open screen's state; `choice` is derived again at every opening.
struct tax_screen_state {
  // Stays -1 while no screen is up, which refresh_year_rows tests before it touches the list.
  std::int16_t window = -1;
  // The choice the fields are laid out for. choice_changed compares the picked item with it, so it
  // must not share storage with the list's selection below.
  std::int16_t choice = RATES_SAME;
  std::int16_t choice_row = RATES_SAME;  // the list's own selection
  // Tells check_capital_gains_rates whether `choice` is current; with no screen open it derives
  // the choice from the rates instead.
  bool open = false;
  // Filled by mark_form_fields once the choice list stands, and handed back to it at each rebuild
  // before the fields below that list are added anew.
  std::int16_t mark_count = 0, mark_cursor = 0;
  // Owns the characters that year_items points at, so a change to these strings calls for setting
  // the pointers again.
  std::vector<std::string> year_texts;
  std::vector<char*> year_items;
  std::int16_t year_selection = 0;
  // The year list's slot in the window, or -1 when the present layout has no such list.
  std::int16_t year_list_slot = -1;
  std::vector<char*> choice_items;
};
tax_screen_state ts;

// The working copies of a run of years being edited.
struct run_state {
  // An index counted from the projection's first year, while last_year is a calendar year as the
  // user types it. With a start in 2025, index 3 goes with 2028.
  std::int16_t first = 0;
  std::int16_t last_year = 0;
  double income = 0, gain = 0, state_income = 0, state_gain = 0;
  std::int16_t niit = 0, deductible = 0;
};
// Shared by edit_beneficiary_rate_run, which fills it, and run_finished, which takes no arguments
// and so reads its input here.
run_state run;

bool lead_grantor() { return leadin->lead_type == 2 || leadin->lead_type == 3; }
// The second label set: a grantor trust's donor during the term.
bool grantor_labels() { return totlist->prog_num == PROGRAM_LEAD_TRUST && ts.choice != RATES_SAME && lead_grantor(); }
// The index of the last projection year: 2025 to 2044 gives 19. The clamp keeps it inside the
// yearly arrays and yields 0 when the end lies before the start, so the year list has at least one
// row.
int last_year_index() { return std::clamp(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1); }

// Reads the choice out of the rates, as it is not stored itself. Varying rates count for Life
// Income only; the other programs go straight to the comparison. Exact comparison of the doubles
// works because beneficiary_takes_donor assigns the very same values.
std::int16_t derive_choice() {
  if (totlist->prog_num == PROGRAM_LIFE_INCOME && bldlist->complex_ben_tb) return RATES_VARY;
  bool differ = totlist->ben_bracket != totlist->donor_bracket || totlist->bcap_bracket != totlist->dcap_bracket ||
                new67list->ben_state_rate != new67list->donor_state_rate ||
                new67list->ben_state_gain_rate != new67list->donor_state_gain_rate ||
                new67list->ben_niit != new67list->donor_niit ||
                new75list->ben_state_deductible != new75list->donor_state_deductible;
  return differ ? RATES_DIFFERENT : RATES_SAME;
}

// Sets the single figures only. Callers follow it with spread_beneficiary_rates, without which the
// yearly arrays would keep the former rates.
void beneficiary_takes_donor() {
  totlist->ben_bracket = totlist->donor_bracket;
  totlist->bcap_bracket = totlist->dcap_bracket;
  new67list->ben_niit = new67list->donor_niit;
  new67list->ben_state_rate = new67list->donor_state_rate;
  new67list->ben_state_gain_rate = new67list->donor_state_gain_rate;
  new75list->ben_state_deductible = new75list->donor_state_deductible;
}

// Turns a fraction into a percentage at least seven characters wide with one decimal or more, so
// that the list's columns line up: 0.37 with one decimal becomes "   37.0".
std::string rate_column(double fraction) {
  double x = fraction * 100;
  int decimals = std::max<int>(1, decimals_needed(x, 3));
  char text[32];
  std::snprintf(text, sizeof text, "%7.*f", decimals, x);
  return text;
}

// Builds one row of the year list: the year padded to six characters, then two rate columns of
// seven. The rates come from the per-year calculation functions, not straight from the arrays, so
// a row has to be rebuilt after an edit.
std::string year_item(int k) {
  char year[16];
  std::snprintf(year, sizeof year, "%d", bldlist->yr + k);
  char text[64];
  std::snprintf(text, sizeof text, "%-6s%s%s", year, rate_column(ben_income_tax_rate_of_year(k)).c_str(),
                rate_column(ben_gain_tax_rate_of_year(k)).c_str());
  return text;
}

}  // namespace

// Two-line column headings over the two rate columns.
void add_column_headings(std::int16_t window, const char* first_top, const char* first_bottom, const char* second_top,
                         const char* second_bottom) {
  // Both headings start from this row; without the reset in the loop the second would land below
  // the first.
  std::int16_t top = layout_cursor;
  const char* left[] = {first_top, first_bottom, nullptr};
  const char* right[] = {second_top, second_bottom, nullptr};
  for (auto [lines, column] : {std::pair{left, first_column}, {right, second_column}}) {
    layout_cursor_set(top);
    std::int16_t position = add_text_lines(window, lines, 0, 0, column);
    // Gives the heading a right edge of 490 or 590, the same edges add_rate_pair sets for the
    // boxes beneath. Both the current and the saved edge are set so that they agree.
    if (field_record* f = field_at_position(window, position)) f->right = f->saved_right = column + column_width;
  }
}

// A federal or state pair: two percent fields on one row.
void add_rate_pair(std::int16_t window, const char* prompt, double* income, double* gain, bool gain_takes_100,
                   field_handler income_left, field_handler gain_left, std::int16_t income_help,
                   std::int16_t gain_help) {
  // The row both boxes share. The prompt belongs to the income box; the gain box gets an empty
  // one.
  std::int16_t top = layout_cursor;
  // Each rate in a box as wide as its column heading's room, apart from the other.
  edit_width_override = static_cast<std::int16_t>(second_column - 10);
  add_real_field(window, income, prompt, 0, 100, REAL_PERCENT_FRACTION | REAL_NO_MAXIMUM, -1, nullptr, income_left,
                 income_help, prompt_left, first_column);
  // Remembers where the first field ended before going back up for the second.
  std::int16_t below = layout_cursor;
  layout_cursor_set(top);
  // Comes to 2 * 500 - 400 - 10 = 590, which makes the gain box 90 wide from column 500, like the
  // income box from 400 to 490.
  edit_width_override = static_cast<std::int16_t>(2 * second_column - first_column - 10);
  add_real_field(window, gain, "", 0, 100,
                 static_cast<std::int16_t>(REAL_PERCENT_FRACTION | (gain_takes_100 ? 0 : REAL_NO_MAXIMUM)), -1, nullptr,
                 gain_left, gain_help, prompt_left, second_column);
  // Goes on below the taller of the two fields, so that a prompt running over several lines is not
  // overwritten by the next row.
  layout_cursor_set(std::max(below, layout_cursor));
}

namespace {

// Help ids by label set: Costs and Returns and Life Income Projections,
// Lead Trust Projections, the grantor set.
std::int16_t help_of(std::int16_t a, std::int16_t b, std::int16_t c) {
  // Has to come before the program test: the grantor labels occur only in lead trusts, so asking
  // for the program first would always give b and never c.
  if (grantor_labels()) return c;
  return totlist->prog_num == PROGRAM_LEAD_TRUST ? b : a;
}

// A donor field: while the rates are the same, the beneficiary follows.
std::int16_t donor_changed(std::int16_t window, std::int16_t slot, input_event*) {
  // The field's value serves as a changed flag. At zero nothing was edited and the rates are left
  // alone; after an edit it is cleared below, so that leaving the field again does not repeat the
  // work.
  if (get_field_value(window, slot) == 0) return 1;
  if (ts.choice == RATES_SAME) {
    beneficiary_takes_donor();
    spread_beneficiary_rates();
  }
  set_field_value(window, slot, 0);
  return 1;
}
std::int16_t donor_clicked(std::int16_t window, std::int16_t slot, input_event* event) {
  // A Yes/No click raises the changed flag itself, otherwise donor_changed would return at its
  // first test.
  set_field_value(window, slot, 1);
  return donor_changed(window, slot, event);
}

// Copies the single beneficiary figures over every year, so it suits only the fields of the
// "different" layout, where one set of rates holds throughout.
std::int16_t beneficiary_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (get_field_value(window, slot) == 0) return 1;
  spread_beneficiary_rates();
  set_field_value(window, slot, 0);
  return 1;
}
std::int16_t beneficiary_clicked(std::int16_t window, std::int16_t slot, input_event* event) {
  set_field_value(window, slot, 1);
  return beneficiary_changed(window, slot, event);
}

std::int16_t choice_changed(std::int16_t window, std::int16_t, std::int16_t item) {
  // Picking the current item again must do nothing, since going on would replace the beneficiary's
  // rates with the donor's.
  if (item < RATES_SAME || item > RATES_VARY || item == ts.choice) return 1;
  // Set before the rebuild because tax_rates_window and grantor_labels read it to pick fields and
  // wording. Each new choice starts the beneficiary from the donor's rates, in the single figures
  // and in all years.
  ts.choice = item;
  beneficiary_takes_donor();
  spread_beneficiary_rates();
  tax_rates_window(window, 1);
  return 1;
}

// Writes the edited copies back to the years of the run. With a start in 2025, first = 3 and a
// last year of 2030, indexes 3 to 5 are written. The clamp's lower bound means that at least the
// first year is written.
std::int16_t run_finished() {
  const int first = run.first;
  const int last = std::clamp(run.last_year - bldlist->yr, first, MAX_YEARS - 1);
  // A run that reaches the projection's end is carried on to the end of the arrays. Otherwise the
  // years beyond would keep older rates, and summarize_beneficiary_years, which compares all
  // MAX_YEARS entries, would report variation that the projection does not show.
  const int end = run.last_year >= bldlist->endyr ? MAX_YEARS - 1 : last;
  for (int k = first; k <= end; ++k) {
    bldlist->ben_bracket[k] = run.income;
    new53list->year_gain_bracket[k] = run.gain;
    new67list->year_niit[k] = run.niit;
    new67list->year_state_rate[k] = run.state_income;
    new67list->year_state_gain_rate[k] = run.state_gain;
    new75list->year_state_deductible[k] = run.deductible;
  }
  summarize_beneficiary_years();
  return 1;
}

// Rebuilds all rows after an edit. Assigning a string may move its characters, so each pointer is
// renewed before its row is redrawn. The vectors keep their size, because the list was given the
// address of year_items' storage.
void refresh_year_rows() {
  if (ts.window < 0 || ts.year_list_slot < 0) return;
  for (int k = 0; k < static_cast<int>(ts.year_texts.size()); ++k) {
    ts.year_texts[static_cast<std::size_t>(k)] = year_item(k);
    ts.year_items[static_cast<std::size_t>(k)] = ts.year_texts[static_cast<std::size_t>(k)].data();
    refresh_list_item(ts.window, ts.year_list_slot, static_cast<std::int16_t>(k));
  }
}

// Opens the nested form for the years from row s onward. Earlier years are left out even if their
// rates are equal, so picking a row in the middle of a run splits it there.
std::int16_t edit_beneficiary_rate_run(std::int16_t window, std::int16_t slot, std::int16_t s) {
  const int end = last_year_index();
  if (s < 0 || s > end) return 1;
  // Becomes the first index past the run. With a start in 2025, equal rates through 2029 and
  // another rate from 2030, picking 2027 (s = 2) stops at t = 5, and the proposed last year is 5 +
  // 2025 - 1 = 2029.
  int t = s + 1;
  auto same = [&](int k) {
    return bldlist->ben_bracket[k] == bldlist->ben_bracket[s] &&
           new53list->year_gain_bracket[k] == new53list->year_gain_bracket[s] &&
           new67list->year_niit[k] == new67list->year_niit[s] &&
           new67list->year_state_rate[k] == new67list->year_state_rate[s] &&
           new67list->year_state_gain_rate[k] == new67list->year_state_gain_rate[s];
  };
  while (t <= end && same(t)) ++t;
  // The form works on these copies; the yearly arrays change only when run_finished stores them.
  run.first = s;
  run.last_year = static_cast<std::int16_t>(t + bldlist->yr - 1);
  run.income = bldlist->ben_bracket[s];
  run.gain = new53list->year_gain_bracket[s];
  run.niit = new67list->year_niit[s];
  run.state_income = new67list->year_state_rate[s];
  run.state_gain = new67list->year_state_gain_rate[s];
  run.deductible = new75list->year_state_deductible[s];

  std::int16_t nested = open_input_window("Beneficiary Tax Rates", 0x60, 2);
  if (nested < 0) return 1;
  char ends[40];
  std::snprintf(ends, sizeof ends, "Projection Ends %d", bldlist->endyr);
  const char* ends_lines[] = {ends, nullptr};
  add_text_lines(nested, ends_lines, 0, 0, prompt_left);
  char from[80];
  std::snprintf(from, sizeof from, "Beneficiary tax rates valid from %d through:", bldlist->yr + s);
  // The limits run from the picked year to the projection's end, so a run can be shortened or
  // lengthened but not end before it begins.
  add_integer_field(nested, &run.last_year, from, static_cast<std::int16_t>(bldlist->yr + s), bldlist->endyr, nullptr,
                    nullptr, 231, prompt_left, first_column);
  add_column_headings(nested, "Ordinary", "Income", "Capital", "Gain");
  // These fields need no change handlers, as run_finished applies the whole set at once.
  add_rate_pair(nested, "Beneficiary federal tax rates:", &run.income, &run.gain, true, nullptr, nullptr, 232, 671);
  add_yes_no_field(nested, &run.niit, net_investment_tax_prompt("to beneficiary in these years"), nullptr, nullptr,
                   nullptr, nullptr, 855, prompt_left, yes_no_left);
  add_rate_pair(nested, "Beneficiary state tax rates:", &run.state_income, &run.state_gain, false, nullptr, nullptr,
                856, 857);
  add_yes_no_field(nested, &run.deductible,
                   "Assume state tax deductibility in computing blended tax rates for these years?", nullptr, nullptr,
                   nullptr, nullptr, 900, prompt_left, yes_no_left);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(nested, nullptr, nullptr, done, 1, 0);
  finish_window_layout(nested);
  run_form(nested, run_finished, 0, 1, 1);
  refresh_year_rows();
  // Moves the selection to the last year of the run just edited, so the next run is one row
  // further down. The clamp keeps it on an existing row.
  std::int16_t chosen = static_cast<std::int16_t>(std::clamp(run.last_year - bldlist->yr, 0, end));
  store_list_selection(window, slot, chosen);
  select_list_item(window, slot, chosen);
  return 1;
}

std::int16_t form_closing() { return check_capital_gains_rates(); }

}  // namespace

const char* net_investment_tax_prompt(const char* subject) {
  static char text[160];
  double rate = tax_params.niit_rate * 100;
  int decimals = decimal_places(rate, 0);
  std::snprintf(text, sizeof text, "Does %.*f%% net investment income tax (Medicare surtax) apply%s%s?", decimals, rate,
                subject != nullptr && subject[0] != '\0' ? " " : "", subject != nullptr ? subject : "");
  return text;
}

// Overwrites any rates set for single years. It fills all MAX_YEARS entries, not just those up to
// the end year, so a projection extended later finds rates there too.
void spread_beneficiary_rates() {
  for (int k = 0; k < MAX_YEARS; ++k) {
    bldlist->ben_bracket[k] = totlist->ben_bracket;
    new53list->year_gain_bracket[k] = totlist->bcap_bracket;
    new67list->year_niit[k] = new67list->ben_niit;
    new67list->year_state_rate[k] = new67list->ben_state_rate;
    new67list->year_state_gain_rate[k] = new67list->ben_state_gain_rate;
    new75list->year_state_deductible[k] = new75list->ben_state_deductible;
  }
}

// The way back from the yearly arrays to the single figures. Comparing each year with year 0 is
// enough to find any variation, and the loop stops at the first difference.
void summarize_beneficiary_years() {
  std::int16_t vary = 0;
  for (int k = 1; k < MAX_YEARS && !vary; ++k)
    vary = bldlist->ben_bracket[k] != bldlist->ben_bracket[0] ||
           new53list->year_gain_bracket[k] != new53list->year_gain_bracket[0] ||
           new67list->year_niit[k] != new67list->year_niit[0] ||
           new67list->year_state_rate[k] != new67list->year_state_rate[0] ||
           new67list->year_state_gain_rate[k] != new67list->year_state_gain_rate[0];
  bldlist->complex_ben_tb = vary;
  // Year 0 stands for the whole: with 24% in the first years and 22% later, the single figure is
  // 24% and complex_ben_tb, set above, records that it does not hold throughout.
  totlist->ben_bracket = bldlist->ben_bracket[0];
  totlist->bcap_bracket = new53list->year_gain_bracket[0];
  new67list->ben_niit = new67list->year_niit[0];
  new67list->ben_state_rate = new67list->year_state_rate[0];
  new67list->ben_state_gain_rate = new67list->year_state_gain_rate[0];
}

// Lays out everything below the choice list, according to ts.choice. With rebuild 0 the caller has
// just taken the mark and finishes the layout itself; with rebuild 1 both the return to the mark
// and the finishing happen here.
void tax_rates_window(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &ts.mark_count, &ts.mark_cursor, 1);
  // A slot from the former layout must not be refreshed; only the varying layout below sets it
  // again.
  ts.year_list_slot = -1;
  const bool g = grantor_labels();
  add_column_headings(window, "Ordinary", "Income", "Capital", "Gain");
  add_rate_pair(window,
                g ? "Donor's federal tax rates in gift year:" : "Donor's federal tax rates:", &totlist->donor_bracket,
                &totlist->dcap_bracket, false, donor_changed, donor_changed, help_of(32, 576, 847),
                help_of(71, 578, 848));
  add_yes_no_field(window, &new67list->donor_niit, net_investment_tax_prompt(g ? "to donor in gift year" : "to donor"),
                   nullptr, nullptr, nullptr, donor_clicked, help_of(838, 838, 840), prompt_left, yes_no_left);
  add_rate_pair(window,
                g ? "Donor's state tax rates in gift year:" : "Donor's state tax rates:", &new67list->donor_state_rate,
                &new67list->donor_state_gain_rate, false, donor_changed, donor_changed, help_of(842, 842, 849),
                help_of(843, 843, 850));
  // Has no handler because this answer has no beneficiary counterpart to keep in step.
  add_yes_no_field(window, &new67list->state_deduction, "State allows charitable deduction?", nullptr, nullptr, nullptr,
                   nullptr, 844, prompt_left, yes_no_left);
  add_yes_no_field(window, &new75list->donor_state_deductible,
                   g ? "Assume state tax deductibility in computing blended tax rates for year of gift?"
                     : "Assume state tax deductibility in computing donor's blended tax rates?",
                   nullptr, nullptr, nullptr, donor_clicked, 900, prompt_left, yes_no_left);

  if (ts.choice == RATES_VARY) {
    // All texts are built before any pointer is taken, since a growing vector may move its strings
    // and leave earlier pointers dangling. The pointer list ends with a null.
    ts.year_texts.clear();
    for (int k = 0; k <= last_year_index(); ++k) ts.year_texts.push_back(year_item(k));
    ts.year_items.clear();
    for (auto& text : ts.year_texts) ts.year_items.push_back(text.data());
    ts.year_items.push_back(nullptr);
    ts.year_selection = 0;
    std::int16_t position =
        add_list_field_custom(window, &ts.year_selection, nullptr,
                              "Beneficiary income tax rates:", ts.year_items.data(), 0, 5, 0, nullptr, nullptr,
                              edit_beneficiary_rate_run, 234, prompt_left, first_column);
    // Translates the field's position into its slot, which refresh_list_item needs. If the list
    // could not be added the slot stays -1 and refresh_year_rows does nothing.
    if (window_record* w = window_at(window); w != nullptr && position >= 0) ts.year_list_slot = w->order[position];
  } else if (ts.choice == RATES_DIFFERENT) {
    layout_cursor_add(static_cast<std::int16_t>(2 * 8));
    add_rate_pair(window, g ? "Donor's federal tax rates during term of trust:" : "Beneficiary's federal tax rates:",
                  &totlist->ben_bracket, &totlist->bcap_bracket, true, beneficiary_changed, beneficiary_changed,
                  help_of(88, 577, 851), help_of(33, 579, 852));
    add_yes_no_field(window, &new67list->ben_niit,
                     net_investment_tax_prompt(g ? "to donor during term" : "to beneficiary"), nullptr, nullptr,
                     nullptr, beneficiary_clicked, help_of(839, 839, 841), prompt_left, yes_no_left);
    add_rate_pair(window, g ? "Donor's state tax rates during term of trust:" : "Beneficiary's state tax rates:",
                  &new67list->ben_state_rate, &new67list->ben_state_gain_rate, false, beneficiary_changed,
                  beneficiary_changed, help_of(861, 861, 853), help_of(846, 846, 854));
    add_yes_no_field(window, &new75list->ben_state_deductible,
                     g ? "Assume state tax deductibility in computing blended tax rates during term of trust?"
                       : "Assume state tax deductibility in computing beneficiary's blended tax rates?",
                     nullptr, nullptr, nullptr, beneficiary_clicked, 900, prompt_left, yes_no_left);
  }
  // Lead types 2 and 3 get no trust rate; for them the "different" layout words its second set of
  // rates as the donor's during the term.
  if (totlist->prog_num == PROGRAM_LEAD_TRUST && !lead_grantor())
    add_real_field(window, &leadin->state, "State income tax rate for trusts:", 0, 100,
                   REAL_PERCENT_FRACTION | REAL_NO_MAXIMUM, -1, nullptr, nullptr, 86, prompt_left, first_column);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  // At the first build tax_rates_screen does this after the fields are in, so doing it here as
  // well would finish the layout twice.
  if (rebuild) finish_window_layout(window);
}

// Opens the screen, runs it until it is closed and then clears its state. If no window can be
// opened it returns before changing anything.
void tax_rates_screen() {
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  ts.window = window;
  ts.open = true;
  totlist->bracket_flag = totlist->prog_num == PROGRAM_COSTS ? 1 : 0;
  ts.choice = ts.choice_row = derive_choice();
  // Static because ts.choice_items keeps pointers into it, and writable because the list takes
  // char* items. The longest text has 49 characters and fits the 52 with its terminator.
  static char choices[3][52] = {"Use same tax rates for donor and beneficiary",
                                "Use different tax rates for donor and beneficiary",
                                "Vary beneficiary tax rates over time"};
  // Offers the third choice to Life Income only, in step with derive_choice, which returns
  // RATES_VARY for no other program.
  const int count = totlist->prog_num == PROGRAM_LIFE_INCOME ? 3 : 2;
  ts.choice_items.clear();
  for (int i = 0; i < count; ++i) ts.choice_items.push_back(choices[i]);
  ts.choice_items.push_back(nullptr);
  const std::int16_t help = totlist->prog_num == PROGRAM_COSTS         ? 858
                            : totlist->prog_num == PROGRAM_LIFE_INCOME ? 859
                                                                       : 860;
  add_list_field_custom(window, &ts.choice_row, nullptr, "Tax rates:", ts.choice_items.data(), 0,
                        static_cast<std::int16_t>(count), 0, nullptr, nullptr, choice_changed, help, prompt_left,
                        prompt_left + 80);
  // Taken after the choice list and before the rate fields, so that a rebuild replaces the fields
  // and leaves the list the user is working in.
  mark_form_fields(window, &ts.mark_count, &ts.mark_cursor, 0);
  tax_rates_window(window, 0);
  finish_window_layout(window);
  run_form(window, form_closing, 0, 1, 1);
  // Comes after run_form because form_closing still needs ts.choice. The reset puts the window
  // back to -1 and `open` to false, so later calls do not rely on a closed screen.
  ts = tax_screen_state{};
}

// Warns when a capital gain rate is above the ordinary income rate; equal rates pass. It gives at
// most one message, returns 1 whatever it finds and changes no rates. It also works with the
// screen closed.
std::int16_t check_capital_gains_rates() {
  const std::int16_t choice = ts.open ? ts.choice : derive_choice();
  bool year_exceeds = false;
  // Only Life Income has each projection year compared, so one bad year is enough for the warning
  // even when the single figures are in order.
  if (totlist->prog_num == PROGRAM_LIFE_INCOME)
    for (int k = 0; k <= last_year_index(); ++k)
      if (ben_gain_tax_rate_of_year(k) > ben_income_tax_rate_of_year(k)) year_exceeds = true;
  const bool donor_ok = donor_gain_tax_rate() <= donor_income_tax_rate();
  const bool ben_ok = !year_exceeds && ben_gain_tax_rate() <= ben_income_tax_rate();
  // When both sides fail, one message without a name covers them; the later branches can then name
  // the single side at fault.
  if (!donor_ok && !ben_ok) {
    report_message("capital gains tax rate exceeds ordinary income tax rate.", MSG_WARNING);
  } else if (totlist->prog_num == PROGRAM_LEAD_TRUST && choice != RATES_SAME && lead_grantor()) {
    // With different rates in a grantor lead trust both sets are the donor's, so the messages tell
    // them apart by gift year and term of trust.
    if (!donor_ok)
      report_message("donor's capital gains tax rate exceeds ordinary income tax rate in gift year.", MSG_WARNING);
    else if (!ben_ok)
      report_message("donor's capital gains tax rate exceeds ordinary income tax rate during term of trust.",
                     MSG_WARNING);
  } else if (!donor_ok) {
    report_message("donor's capital gains tax rate exceeds ordinary income tax rate.", MSG_WARNING);
  } else if (!ben_ok) {
    report_message(choice == RATES_VARY
                       ? "beneficiary's capital gains tax rate exceeds ordinary income tax rate in one or more years."
                       : "beneficiary's capital gains tax rate exceeds ordinary income tax rate.",
                   MSG_WARNING);
  }
  // Runs whether or not a warning was given, so the main list's line shows the rates as they now
  // stand.
  refresh_tax_rates_status(totlist->prog_num);
  return 1;
}
