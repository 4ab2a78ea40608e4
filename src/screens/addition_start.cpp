#include "screens/addition_start.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/gar_table.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "screens/annuity_follow_up.h"
#include "screens/annuity_payment_dates.h"
#include "screens/annuity_start.h"
#include "screens/follow_up.h"
#include "screens/gift_options.h"
#include "screens/option_defaults.h"
#include "screens/payment_fields.h"
#include "shell/numbers.h"

namespace {

constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 400;
constexpr int rate_width = 6;

// The list of additions with its rows (row r is the addition made in year
// yr + row_year[r]) and the addition window open over it.
struct addition_start_state {
  std::int16_t window = -1, list_slot = -1, recalc_position = -1;
  std::int16_t row = 0;
  std::vector<std::string> texts;
  std::vector<char*> items;
  std::vector<std::int16_t> marks;
  std::vector<int> row_year;
  std::int16_t through_year = 0;
  std::int16_t last_kept = 0;
  bool pending = false, age_pending = false;
  std::int16_t nested = -1, date_position = -1, rate_position = -1;
  std::int16_t age_positions[2] = {-1, -1};
  std::int16_t life = 0;
  double rate = 0;
  char heading[80] = {};
  char last_line[48] = {};
  char through_prompt[120] = {};
  char age_prompts[2][64] = {};
  char rate_prompt[96] = {};
  char recalc_prompt[128] = {};
};
addition_start_state ads;

int row_count() { return static_cast<int>(ads.row_year.size()); }
int year_of(int r) { return ads.row_year[static_cast<std::size_t>(r)]; }

std::string addition_start_row(int r) {
  const int i = current_option;
  char date[13] = {};
  std::memcpy(date, bldlist->defer_date[i][r], 12);
  char start[40];
  if (annuitant_lives(agelist) == 2)
    std::snprintf(start, sizeof start, "%-*s  %d %d", 11, date, bldlist->ages_deferred[i][r][0],
                  bldlist->ages_deferred[i][r][1]);
  else
    std::snprintf(start, sizeof start, "%-*s  %d", 11, date, bldlist->ages_deferred[i][r][0]);
  const double rate = bldlist->orig_annuity[i][r];
  char text[96];
  std::snprintf(text, sizeof text, "%-6d%-21s%*.*f", bldlist->yr + year_of(r), start, rate_width,
                decimal_places(rate, 1), rate);
  return std::string(text).substr(0, 50);
}

void rewrite_row(int r) {
  const std::size_t k = static_cast<std::size_t>(r);
  if (k >= ads.texts.size()) return;
  ads.texts[k] = addition_start_row(r);
  ads.items[k] = ads.texts[k].data();
  ads.marks[k] = 0;
  refresh_list_item(ads.window, ads.list_slot, static_cast<std::int16_t>(r));
}

bool same_start(int p, int r) {
  const int i = current_option;
  if (bldlist->orig_annuity[i][p] != bldlist->orig_annuity[i][r]) return false;
  for (int k = 0; k < std::max(annuitant_lives(agelist), 1); ++k)
    if (bldlist->ages_deferred[i][p][k] != bldlist->ages_deferred[i][r][k]) return false;
  return true;
}

// The open addition's rate field from the table's rate at the new rate ages,
// marked for recalculation.
void refresh_addition_rate_field() {
  const int i = current_option, r = ads.row, j = year_of(r);
  const bool switched = optlist->recalc[i] == 0;
  optlist->recalc[i] = 1;
  bldlist->orig_annuity[i][r] = gar_rate_for_ages(agelist->num_lives, optlist->ages_cga[i]);
  const std::int16_t slot = slot_at(ads.nested, ads.rate_position);
  if (slot >= 0) {
    annuity_rate_prompt(ads.rate_prompt, sizeof ads.rate_prompt);
    field_record* prompt = field_at(ads.nested, static_cast<std::int16_t>(slot - 1));
    if (prompt != nullptr && prompt->kind == FIELD_TEXT_LINES)
      set_wrapped_text(ads.nested, static_cast<std::int16_t>(slot - 1), ads.rate_prompt);
    set_real_field(ads.nested, slot,
                   annuity_rate_field_value(bldlist->orig_annuity[i][r], bldlist->dollar_flag[i][r],
                                            bldlist->principal[j]));
  }
  if (switched && ads.recalc_position >= 0) set_yes_no_value(ads.window, ads.recalc_position, &optlist->recalc[i]);
}

std::int16_t on_addition_payment_date_left(std::int16_t window, std::int16_t slot, input_event* event) {
  normalize_date_field(window, slot, event);
  return apply_addition_payment_date(window, take_change(window, slot) ? 1 : 0);
}

std::int16_t on_first_age_entered(std::int16_t, std::int16_t, input_event*) {
  ads.life = 0;
  return 0;
}
std::int16_t on_second_age_entered(std::int16_t, std::int16_t, input_event*) {
  ads.life = 1;
  return 0;
}

std::int16_t on_addition_start_age_left(std::int16_t window, std::int16_t slot, input_event*) {
  const bool changed = take_change(window, slot);
  if (!changed && !ads.age_pending) return 1;
  ads.age_pending = false;
  const int i = current_option, r = ads.row, j = year_of(r);
  const agelist_record lives = addition_lives(j);
  std::int16_t error = 0;
  const bool to_age_field = agelist->num_lives == 2 && ads.life == 0;
  if (check_entered_start_age(&lives, ads.life, bldlist->ages_deferred[i][r],
                              dated_start_age(&lives, ads.life, i, bldlist->defer_date[i][r], j), to_age_field,
                              &error)) {
    if (!check_annuity_start(&lives, i, &option_work->addition_deferral_years[i][r], bldlist->defer_date[i][r], nullptr,
                             nullptr, option_work->addition_payment_ages[i][r], bldlist->ages_deferred[i][r], j, j == 0,
                             0, 0)) {
      ads.age_pending = true;
      return 0;
    }
    refresh_addition_rate_field();
  }
  if (error) {
    ads.age_pending = true;
    return 0;
  }
  return 1;
}

std::int16_t on_addition_deferred_rate_left(std::int16_t, std::int16_t, input_event*) {
  const int i = current_option, r = ads.row, j = year_of(r);
  if (!take_annuity_rate_entry(ads.rate, &bldlist->orig_annuity[i][r], &bldlist->dollar_flag[i][r],
                               bldlist->principal[j], optlist->ages_cga[i]))
    new70list->rate_reduced[i] = 0;
  return 1;
}

// Closing an addition's window copies its start and rate to the following
// additions through the chosen year, until one of them fails its check.
std::int16_t on_addition_start_window_closed() {
  const int i = current_option, r = ads.row;
  rewrite_row(r);
  ads.last_kept = static_cast<std::int16_t>(r);
  if (bldlist->yr + year_of(r) >= ads.through_year) return 1;
  for (int p = r + 1; p < row_count() && bldlist->yr + year_of(p) <= ads.through_year; ++p) {
    char date[12];
    std::int16_t ages[2];
    std::memcpy(date, bldlist->defer_date[i][p], sizeof date);
    std::memcpy(ages, bldlist->ages_deferred[i][p], sizeof ages);
    const double rate = bldlist->orig_annuity[i][p];
    std::memcpy(bldlist->defer_date[i][p], bldlist->defer_date[i][r], sizeof date);
    std::memcpy(bldlist->ages_deferred[i][p], bldlist->ages_deferred[i][r], sizeof ages);
    bldlist->orig_annuity[i][p] = bldlist->orig_annuity[i][r];
    if (!check_addition_start(i, year_of(p), ads.through_year)) {
      std::memcpy(bldlist->defer_date[i][p], date, sizeof date);
      std::memcpy(bldlist->ages_deferred[i][p], ages, sizeof ages);
      bldlist->orig_annuity[i][p] = rate;
      rewrite_row(p);
      break;
    }
    rewrite_row(p);
    ads.last_kept = static_cast<std::int16_t>(p);
  }
  return 1;
}

std::int16_t addition_start_window(std::int16_t window, std::int16_t slot, std::int16_t row) {
  const int i = current_option;
  if (row < 0 || row >= row_count()) return 1;
  ads.row = row;
  ads.pending = ads.age_pending = false;
  const int r = row, j = year_of(r);
  const std::int16_t nested = open_input_window("Gift Annuity Rates", 2, 3);
  if (nested < 0) return 1;
  ads.nested = nested;
  std::snprintf(ads.last_line, sizeof ads.last_line, "Last Addition Made in %d",
                bldlist->yr + year_of(row_count() - 1));
  const char* lines[] = {ads.last_line, nullptr};
  add_text_lines(nested, lines, 0, 0, prompt_left);
  layout_cursor_add(8);
  int last = r;
  while (last + 1 < row_count() && same_start(last + 1, r)) ++last;
  ads.through_year = static_cast<std::int16_t>(bldlist->yr + year_of(last));
  std::snprintf(ads.through_prompt, sizeof ads.through_prompt,
                "Deferral period and annuity rate valid for principal additions from %d through:", bldlist->yr + j);
  add_integer_field(nested, &ads.through_year, ads.through_prompt, static_cast<std::int16_t>(bldlist->yr + j),
                    bldlist->endyr, nullptr, nullptr, 222, prompt_left, field_left);
  ads.date_position = add_date_field(nested, bldlist->defer_date[i][r], "Date of first payment:", 12, 2000, nullptr,
                                     on_addition_payment_date_left, 223, prompt_left, field_left);
  ads.age_positions[0] = ads.age_positions[1] = -1;
  if (agelist->isbirth) {
    rate_ages_from_birth_dates(bldlist->defer_date[i][r], i);
  } else {
    const bool end_method = config_43->deferred_end_of_period != 0;
    const agelist_record lives = addition_lives(j);
    follow_kept_start_ages(&lives, i, bldlist->defer_date[i][r], j, option_work->addition_payment_ages[i][r],
                           bldlist->ages_deferred[i][r]);
    for (int k = 0; k < annuitant_lives(agelist); ++k) {
      std::snprintf(ads.age_prompts[k], sizeof ads.age_prompts[k],
                    "Age at %s for age %d:", end_method ? "annuity starting date" : "first payment", agelist->ages[k]);
      ads.age_positions[k] = add_integer_field(nested, &bldlist->ages_deferred[i][r][k], ads.age_prompts[k],
                                               static_cast<std::int16_t>(agelist->ages[k] + j + 1), 110,
                                               k == 0 ? on_first_age_entered : on_second_age_entered,
                                               on_addition_start_age_left, 224, prompt_left, field_left);
    }
  }
  annuity_rate_prompt(ads.rate_prompt, sizeof ads.rate_prompt);
  ads.rate = annuity_rate_field_value(bldlist->orig_annuity[i][r], bldlist->dollar_flag[i][r], bldlist->principal[j]);
  ads.rate_position = add_real_field(nested, &ads.rate, ads.rate_prompt, 0, 1e9,
                                     REAL_NO_MINIMUM | REAL_NO_MAXIMUM | REAL_PERCENT_OR_AMOUNT, -1, nullptr,
                                     on_addition_deferred_rate_left, 225, prompt_left, field_left);
  add_follow_up_buttons(nested);
  finish_window_layout(nested);
  run_form(nested, on_addition_start_window_closed, 0, 1, 1);
  ads.nested = -1;
  store_list_selection(window, slot, ads.last_kept);
  select_list_item(window, slot, ads.last_kept);
  return 1;
}

std::int16_t on_recalc_clicked(std::int16_t window, std::int16_t slot, input_event*) {
  take_change(window, slot);
  return 1;
}

}  // namespace

std::int16_t apply_addition_payment_date(std::int16_t window, std::int16_t force) {
  if (!ads.pending && !force) return 1;
  const int i = current_option, r = ads.row;
  if (r < 0 || r >= row_count()) return 1;
  const int j = year_of(r);
  const agelist_record lives = addition_lives(j);
  if (!check_annuity_start(&lives, i, &option_work->addition_deferral_years[i][r], bldlist->defer_date[i][r], nullptr,
                           nullptr, option_work->addition_payment_ages[i][r], bldlist->ages_deferred[i][r], j, j == 0,
                           1, 0)) {
    ads.pending = true;
    return 0;
  }
  refresh_addition_rate_field();
  if (!agelist->isbirth && window == ads.nested)
    for (int k = 0; k < 2; ++k) {
      const std::int16_t slot = slot_at(window, ads.age_positions[k]);
      if (slot >= 0) set_integer_field(window, slot, bldlist->ages_deferred[i][r][k]);
    }
  check_annuity_dates(i);
  ads.pending = false;
  return 1;
}

void refresh_addition_start_rows() {
  for (int r = 0; r < row_count(); ++r) rewrite_row(r);
  if (ads.recalc_position >= 0) set_yes_no_value(ads.window, ads.recalc_position, &optlist->recalc[current_option]);
}

bool addition_start_screen_open(std::int16_t window) { return window >= 0 && window == ads.window; }

void addition_dga_start_screen() {
  const int i = current_option;
  ads = addition_start_state{};
  const std::int16_t window = open_follow_up_window();
  if (window < 0) return;
  ads.window = window;
  add_payment_frequency_field(window, true);
  layout_cursor_add(8);
  for_each_addition([](int j, int r) {
    if (r >= row_count()) ads.row_year.resize(static_cast<std::size_t>(r) + 1, 0);
    ads.row_year[static_cast<std::size_t>(r)] = j;
    return true;
  });
  for (int r = 0; r < row_count(); ++r) ads.texts.push_back(addition_start_row(r));
  for (auto& text : ads.texts) ads.items.push_back(text.data());
  ads.items.push_back(nullptr);
  ads.marks.assign(ads.texts.size() + 1, 0);
  // The heads in the rows' own column widths (see addition_start_row).
  std::snprintf(ads.heading, sizeof ads.heading, "%-*s%-*s%*s", 6, "YEAR", 21, "1ST PAYMENT  DEF. AGE", rate_width,
                "RATE");
  const char* heading[] = {ads.heading, nullptr};
  const std::int16_t heading_position = add_text_lines(window, heading, 0, 0, field_left);
  const std::int16_t list =
      add_list_field_custom(window, &ads.row, ads.marks.data(), "Annuity rates:", ads.items.data(), 0, 5,
                            LIST_FIXED_PITCH, nullptr, nullptr, addition_start_window, 221, prompt_left, field_left);
  align_list_heading(window, heading_position, list);
  ads.list_slot = slot_at(window, list);
  deferral_question_prompt(ads.recalc_prompt, sizeof ads.recalc_prompt, true);
  ads.recalc_position = add_yes_no_field(window, &optlist->recalc[i], ads.recalc_prompt, nullptr, nullptr, nullptr,
                                         on_recalc_clicked, 51, prompt_left, field_left);
  optlist->old_reduction[i] = 0;
  add_annuitant_donor_question(window);
  partial_payment_page(window, 0);
  if (!totlist->pay_flag) finish_window_layout(window);
  run_form(window, refresh_option_row, 0, 1, totlist->pay_flag ? 0 : 1);
  ads = addition_start_state{};
}
