#include "screens/flexible_annuity.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/gar_table.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/annuity_follow_up.h"
#include "screens/annuity_start.h"
#include "screens/follow_up.h"
#include "screens/gift_options.h"
#include "screens/option_defaults.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 400;
constexpr int start_years = 76;
constexpr int rate_width = 6;

// The flexible screens being run: the year fields of the first page, the
// list of start years of the second, and the row open in its rate window.
struct flexible_screen_state {
  std::int16_t first_window = -1;
  std::int16_t first_year_position = -1, last_year_position = -1;
  std::int16_t oldest_age = 0;
  std::int16_t pressed[2] = {};
  std::int16_t list_window = -1, list_slot = -1;
  std::int16_t row = 0;
  std::int16_t tail_count = 0, tail_cursor = 0;
  std::vector<std::string> texts;
  std::vector<char*> items;
  std::vector<std::int16_t> marks;
  char heading[80] = {};
  char rate_lines[2][48] = {};
  char rate_prompt[96] = {};
  char recalc_prompt[128] = {};
  double rate = 0;
};
flexible_screen_state fs;

std::int16_t oldest_age_at_gift() {
  std::int16_t oldest = 0;
  for (int k = 0; k < agelist->num_lives && k < MAX_LIVES; ++k) oldest = std::max(oldest, agelist->ages[k]);
  return oldest;
}

std::string flex_rate_row(int k) {
  const int i = current_option;
  const int shift = k - flex_year_offset(i);
  char ages[24];
  if (annuitant_lives(agelist) == 2)
    std::snprintf(ages, sizeof ages, "%d %d", optlist->ages_deferred[i][0] + shift,
                  optlist->ages_deferred[i][1] + shift);
  else
    std::snprintf(ages, sizeof ages, "%d", optlist->ages_deferred[i][0] + shift);
  const double rate = flexlist->start_rate[i][k];
  char text[96];
  std::snprintf(text, sizeof text, "%-14s%-10s%*.*f", flex_start_date_text(i, flexlist->first_start[i] + k), ages,
                rate_width, decimal_places(rate, 1), rate);
  return std::string(text).substr(0, 50);
}

// --- first page ---

// A year of the range outside lo..hi is refused: the user is told the bound
// it passed, and the field, marked changed, shows that bound instead.
bool year_in_range(std::int16_t window, std::int16_t slot, const char* which, int year, int lo, int hi) {
  if (year >= lo && year <= hi) return true;
  char text[60];
  std::snprintf(text, sizeof text, year < lo ? "%s year cannot be less than %d." : "%s year cannot be more than %d.",
                which, year < lo ? lo : hi);
  report_message(text, MSG_ERROR);
  set_integer_field(window, slot, static_cast<std::int16_t>(year < lo ? lo : hi));
  set_field_value(window, slot, 1);
  return false;
}

std::int16_t on_first_start_year_left(std::int16_t window, std::int16_t slot, input_event* event) {
  const int i = current_option;
  const int first = flexlist->first_start[i], elected = flexlist->age_base[i], gift = totlist->giftyear;
  const int lo = std::max(gift + 1, elected - 75), hi = std::min(elected, gift + 108 - fs.oldest_age);
  if (!year_in_range(window, slot, "first", first, lo, hi)) return 0;
  if (take_change(window, slot)) {
    if (!read_elected_start_date(&fs.oldest_age, i)) return 1;
    flexlist->target_start[i] = static_cast<std::int16_t>(std::max<int>(first, flexlist->target_start[i]));
    if (flexlist->last_start[i] > first + 75) {
      flexlist->last_start[i] = static_cast<std::int16_t>(first + 75);
      const std::int16_t last_slot = slot_at(window, fs.last_year_position);
      if (last_slot >= 0) set_integer_field(window, last_slot, flexlist->last_start[i]);
    }
    flexlist->use_target[i] = 0;
    reset_flex_rates(i);
  }
  if (first >= flexlist->last_start[i]) {
    report_message("last year must come after first year in range.", MSG_ERROR);
    focus_field(window, fs.last_year_position, event);
    return 0;
  }
  return 1;
}

std::int16_t on_last_start_year_left(std::int16_t window, std::int16_t slot, input_event* event) {
  const int i = current_option;
  const int first = flexlist->first_start[i], elected = flexlist->age_base[i], gift = totlist->giftyear;
  const int lo = std::max(gift + 2, elected), hi = std::min(gift + 109 - fs.oldest_age, first + 75);
  const int entry = flexlist->last_start[i];
  // A small entry is a number of years in the range.
  const int last = entry < start_years ? first + entry - 1 : entry;
  if (!year_in_range(window, slot, "last", last, lo, hi)) return 0;
  if (last != entry) set_integer_field(window, slot, static_cast<std::int16_t>(last));
  if (take_change(window, slot))
    flexlist->target_start[i] = static_cast<std::int16_t>(std::min<int>(last, flexlist->target_start[i]));
  if (first >= last) {
    report_message("first year must come before last year in range.", MSG_ERROR);
    focus_field(window, fs.first_year_position, event);
    return 0;
  }
  return 1;
}

void run_first_page() {
  const int i = current_option;
  const std::int16_t window = open_deferred_start_window();
  if (window < 0) return;
  fs.first_window = window;
  fs.oldest_age = oldest_age_at_gift();
  fs.first_year_position = add_integer_field(window, &flexlist->first_start[i], "First payment start year in range:", 1,
                                             9999, nullptr, on_first_start_year_left, 40, prompt_left, field_left);
  fs.last_year_position = add_integer_field(window, &flexlist->last_start[i],
                                            "Last payment start year in range (or number of years in range):", 1, 9999,
                                            nullptr, on_last_start_year_left, 44, prompt_left, field_left);
  optlist->old_reduction[i] = 0;
  add_annuitant_donor_question(window);
  // "&Done" as on every other question window, so that Alt+D ends this one too.
  static const button_record bar[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&More"},
                                      {nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  fs.pressed[0] = fs.pressed[1] = 0;
  add_button_bar(window, fs.pressed, nullptr, bar, 2, 0);
  finish_window_layout(window);
  run_form(window, refresh_option_row, 0, 1, 1);
  end_deferred_start_window();
  fs.first_window = -1;
}

// --- second page ---

std::int16_t on_flex_rate_left(std::int16_t, std::int16_t, input_event*) {
  const int i = current_option;
  const int k = fs.row;
  double rate = 0;
  std::int16_t dollars = 0;
  if (!take_annuity_rate_entry(fs.rate, &rate, &dollars, new60list->principal[i], optlist->ages_cga[i]))
    new70list->rate_reduced[i] = 0;
  flexlist->start_rate[i][k] = rate;
  flexlist->start_flag[i][k] = dollars;
  return 1;
}

std::int16_t on_flex_rate_window_closed() {
  const std::size_t k = static_cast<std::size_t>(fs.row);
  if (k >= fs.texts.size()) return 1;
  fs.texts[k] = flex_rate_row(fs.row);
  fs.items[k] = fs.texts[k].data();
  fs.marks[k] = 0;
  refresh_list_item(fs.list_window, fs.list_slot, fs.row);
  return 1;
}

std::int16_t flex_rate_window(std::int16_t window, std::int16_t slot, std::int16_t row) {
  const int i = current_option;
  if (row < 0 || static_cast<std::size_t>(row) >= fs.texts.size()) return 1;
  fs.row = row;
  const int shift = row - flex_year_offset(i);
  const std::int16_t nested = open_input_window("Gift Annuity Rates", 2, 3);
  if (nested < 0) return 1;
  std::snprintf(fs.rate_lines[0], sizeof fs.rate_lines[0], "Rate for %s Starting Date",
                flex_start_date_text(i, flexlist->first_start[i] + row));
  if (annuitant_lives(agelist) == 2)
    std::snprintf(fs.rate_lines[1], sizeof fs.rate_lines[1], "Deferred Ages %d %d",
                  optlist->ages_deferred[i][0] + shift, optlist->ages_deferred[i][1] + shift);
  else
    std::snprintf(fs.rate_lines[1], sizeof fs.rate_lines[1], "Deferred Age %d", optlist->ages_deferred[i][0] + shift);
  const char* lines[] = {fs.rate_lines[0], fs.rate_lines[1], nullptr};
  add_text_lines(nested, lines, 0, 0, prompt_left);
  layout_cursor_add(8);
  // The prompt and the check use the ages of that start year.
  for (int k = 0; k < 2; ++k) optlist->ages_cga[i][k] = static_cast<std::int16_t>(optlist->ages_cga[i][k] + shift);
  annuity_rate_prompt(fs.rate_prompt, sizeof fs.rate_prompt);
  fs.rate =
      annuity_rate_field_value(flexlist->start_rate[i][row], flexlist->start_flag[i][row], new60list->principal[i]);
  add_real_field(nested, &fs.rate, fs.rate_prompt, 0, 1e9, REAL_NO_MINIMUM | REAL_NO_MAXIMUM | REAL_PERCENT_OR_AMOUNT,
                 -1, nullptr, on_flex_rate_left, 371, prompt_left, field_left);
  add_follow_up_buttons(nested);
  finish_window_layout(nested);
  run_form(nested, on_flex_rate_window_closed, 0, 1, 1);
  for (int k = 0; k < 2; ++k) optlist->ages_cga[i][k] = static_cast<std::int16_t>(optlist->ages_cga[i][k] - shift);
  store_list_selection(window, slot, row);
  select_list_item(window, slot, row);
  return 1;
}

void add_deduction_year_part(std::int16_t window, std::int16_t rebuild) {
  const int i = current_option;
  mark_form_fields(window, &fs.tail_count, &fs.tail_cursor, rebuild);
  if (flexlist->use_target[i])
    add_integer_field(window, &flexlist->target_start[i],
                      "Start year on which to base deductions:", flexlist->first_start[i], flexlist->last_start[i],
                      nullptr, nullptr, 49, prompt_left, field_left);
  add_follow_up_buttons(window);
  if (rebuild) finish_window_layout(window);
}

std::int16_t on_optimize_rates_clicked(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  const int i = current_option;
  if (flexlist->use_target[i]) flexlist->target_start[i] = flexlist->age_base[i];
  add_deduction_year_part(window, 1);
  return 1;
}

void run_second_page() {
  const int i = current_option;
  const std::int16_t window = open_follow_up_window();
  if (window < 0) return;
  const int n = std::clamp(flexlist->last_start[i] - flexlist->first_start[i] + 1, 0, start_years);
  fs.texts.clear();
  fs.items.clear();
  for (int k = 0; k < n; ++k) fs.texts.push_back(flex_rate_row(k));
  for (auto& text : fs.texts) fs.items.push_back(text.data());
  fs.items.push_back(nullptr);
  fs.marks.assign(static_cast<std::size_t>(n) + 1, 0);
  fs.row = 0;
  fs.list_window = window;
  // The heads in the rows' own column widths (see flex_rate_row).
  std::snprintf(fs.heading, sizeof fs.heading, "%-*s%-*s%*s", 14, "START DATE", 10, "DEF. AGE", rate_width, "RATE");
  const char* heading[] = {fs.heading, nullptr};
  const std::int16_t heading_position = add_text_lines(window, heading, 0, 0, field_left);
  const std::int16_t list =
      add_list_field_custom(window, &fs.row, fs.marks.data(), "Annuity rates:", fs.items.data(), 0, 5, LIST_FIXED_PITCH,
                            nullptr, nullptr, flex_rate_window, 289, prompt_left, field_left);
  align_list_heading(window, heading_position, list);
  fs.list_slot = slot_at(window, list);
  deferral_question_prompt(fs.recalc_prompt, sizeof fs.recalc_prompt, true);
  add_yes_no_field(window, &optlist->recalc[i], fs.recalc_prompt, nullptr, nullptr, nullptr, nullptr, 409, prompt_left,
                   field_left);
  add_yes_no_field(window, &flexlist->use_target[i], "Optimize deduction by lowering annuity rates as needed?", nullptr,
                   nullptr, nullptr, on_optimize_rates_clicked, 48, prompt_left, field_left);
  add_deduction_year_part(window, 0);
  finish_window_layout(window);
  run_form(window, refresh_option_row, 0, 1, 1);
}

}  // namespace

std::int16_t read_elected_start_date(std::int16_t* oldest_age, int i) {
  *oldest_age = oldest_age_at_gift();
  calendar_date d;
  if (!read_date_text(optlist->defer_date[i], d, 1900)) {
    char text[80];
    std::snprintf(text, sizeof text, "improper format for date annuity begins: %.12s", optlist->defer_date[i]);
    report_message(text, MSG_ERROR);
    return 0;
  }
  flexlist->age_base[i] = d.year;
  flexlist->start_month[i] = d.month;
  flexlist->start_day[i] = d.day;
  return 1;
}

void reset_flex_rates(int i) {
  optlist->recalc[i] = 1;
  std::snprintf(new70list->rate_text[i], sizeof new70list->rate_text[i], "%s", rate_table_label().c_str());
  new70list->rate_reduced[i] = 1;
  const int offset = flex_year_offset(i);
  for (int k = 0; k < start_years; ++k) {
    std::int16_t ages[MAX_LIVES] = {};
    for (int j = 0; j < 2; ++j) ages[j] = static_cast<std::int16_t>(optlist->ages_cga[i][j] + k - offset);
    flexlist->start_rate[i][k] = gar_rate_for_ages(agelist->num_lives, ages);
    flexlist->start_flag[i][k] = 0;
  }
}

void reset_flex_range(int i, int keep_length) {
  calendar_date d;
  if (!read_date_text(optlist->defer_date[i], d, 1900)) {
    char text[80];
    std::snprintf(text, sizeof text, "improper format for date annuity begins: %.12s", optlist->defer_date[i]);
    report_message(text, MSG_ERROR);
    return;
  }
  std::int16_t oldest = 0;
  read_elected_start_date(&oldest, i);
  const int n = keep_length ? flexlist->last_start[i] - flexlist->first_start[i] + 1 : 10;
  const int elected = d.year, gift = totlist->giftyear;
  const int earliest = std::max(gift + 1, elected - 75);
  flexlist->first_start[i] = static_cast<std::int16_t>(earliest >= elected ? elected : earliest);
  flexlist->last_start[i] = static_cast<std::int16_t>(
      std::max(std::min(gift + 109 - oldest, flexlist->first_start[i] + n - 1), std::max(gift + 2, elected)));
  flexlist->target_start[i] = static_cast<std::int16_t>(elected);
  flexlist->age_base[i] = d.year;
  flexlist->start_month[i] = d.month;
  flexlist->start_day[i] = d.day;
  flexlist->use_target[i] = 0;
  reset_flex_rates(i);
}

void refresh_flex_deferred_rates(int i) {
  const int offset = flex_year_offset(i);
  const int last = std::min(flexlist->last_start[i] - flexlist->first_start[i], start_years - 1);
  for (int k = 0; k <= last; ++k)
    flexlist->grown_rate[i][k] = gar_deferral_factor(optlist->recalc[i], flexlist->start_rate[i][k],
                                                     option_work->deferral_years[i] + k - offset, 1);
  if (offset >= 0 && offset < start_years) optlist->orig_interest[i] = flexlist->start_rate[i][offset];
}

void refresh_flex_start_fields(std::int16_t window, int i) {
  if (window < 0) return;
  rewrite_deferred_start_fields(window);
  if (window != fs.first_window) return;
  const std::int16_t first = slot_at(window, fs.first_year_position), last = slot_at(window, fs.last_year_position);
  if (first >= 0) set_integer_field(window, first, flexlist->first_start[i]);
  if (last >= 0) set_integer_field(window, last, flexlist->last_start[i]);
}

void fga_start_screen() {
  fs = flexible_screen_state{};
  run_first_page();
  if (fs.pressed[0]) run_second_page();
  fs = flexible_screen_state{};
}
