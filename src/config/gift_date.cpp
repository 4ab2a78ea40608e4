#include "config/gift_date.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "config/discount_rates.h"
#include "config/programs.h"
#include "config/settings_files.h"
#include "config/rate_text.h"
#include "shell/dates.h"
#include "shell/numbers.h"
#include "platform/system.h"
#include "shell/messages.h"

bool mortality_note_armed = false;

namespace {

case_rate_fields* current_case() {
  auto& hooks = config_hooks();
  return hooks.case_fields ? hooks.case_fields() : nullptr;
}

bool case_has_lives() {
  auto& hooks = config_hooks();
  return hooks.case_has_lives ? hooks.case_has_lives() : true;
}

double entry_rate(int entry) {
  int count = irs_rate_count();
  if (irs_rate_table == nullptr || count <= 0) return 0;
  return irs_rate_table[std::clamp(entry, 0, count - 1)];
}

void set_text(char* field, std::size_t size, const std::string& text) {
  if (!field || size == 0) return;
  std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

// 2010CM is required from the required month on, and within that month
// from the required day.
bool required_2010cm_on(int c, int year, int month, int day) {
  if (c <= table_2010cm_required_month) return false;
  const calendar_date& r = table_2010cm_required_date;
  if (r.day != 1 && year == r.year && month == r.month && day < r.day) return false;
  return true;
}

// Whether the rate month in use was elected by the user (life group, lead
// group): the advice before computing never asks to change an election.
bool rate_elected[2] = {false, false};

// The rate the user typed for a month the table lacks, by program group
// (life, lead): the table entry the month would have, and the rate.
struct typed_rate {
  int entry = -1;
  double rate = 0;
};
typed_rate typed_rates[2];

// The month text ("%d/%d", month/year) of table entry `entry`.
std::string entry_month_text(int entry) {
  const int m = entry + irs_first_entry_month;
  return std::to_string(m % 12 + 1) + "/" + std::to_string(m / 12 + 1980);
}

// The rate the other program group holds for a month the table lacks, as
// month k back from entry position d: a month's rate is the same in every
// program, so a rate typed in one is found in the others. None when the
// other group's month is in the table or is not among this gift's three.
kept_rate_month other_group_month(const case_rate_fields& f, bool lead, int d) {
  const int choice = lead ? *f.life_dorate : *f.lead_dorate;
  const int c = lead ? *f.life_off : *f.lead_off;
  const double rate = lead ? *f.life_irs_rate : *f.lead_irs_rate;
  if (choice < 0 || choice > 2 || c <= 0 || std::isnan(rate)) return {};
  const int other_d = rate_entry_position(c);
  if (rate_month_in_table(other_d, choice)) return {};
  const int k = d - (other_d - choice + 2) + 2;
  if (k < 0 || k > 2) return {};
  return {k, rate};
}

// Sets one program group's rate month from a date: the lead group (program
// 3) or the life group (programs 0 to 2). `always` re-chooses the month even
// when the index is unchanged; `current` also sets the case's rate in use and
// its month text.
void apply_rate_month(case_rate_fields& f, bool lead, int year, int month, int day, bool always, bool current) {
  int c = gift_month_index(year, month);
  int d = rate_entry_position(c);
  std::int16_t& stored = lead ? *f.lead_off : *f.life_off;
  std::int16_t& choice = lead ? *f.lead_dorate : *f.life_dorate;
  double& group_rate = lead ? *f.lead_irs_rate : *f.life_irs_rate;
  // A month the table lacks keeps the rate the user typed for it into the
  // case: the case's own month of the same gift month, named by its text
  // (which only the current group holds) or typed for this group in this
  // session (so a switch of programs, which renames the month text, keeps it).
  kept_rate_month kept;
  if (stored == c && choice >= 0 && choice <= 2 && c > 0 && !rate_month_in_table(d, choice)) {
    const int entry = d - choice + 2;
    const typed_rate& typed = typed_rates[lead ? 1 : 0];
    const bool named = current && f.monthdate && entry_month_text(entry) == f.monthdate;
    if (named || (typed.entry == entry && typed.rate == group_rate)) kept = {choice, group_rate};
  }
  // A group with no rate at all takes a month the other group has a rate for.
  bool found_elsewhere = false;
  if (kept.k < 0 && c > 0) {
    kept = other_group_month(f, lead, d);
    found_elsewhere = kept.k >= 0 && choice == RATE_OTHER && std::isnan(group_rate);
  }
  if (always || c != stored || found_elsewhere ||
      (choice >= 0 && choice <= 2 && !rate_month_in_table(d, choice) && kept.k != choice)) {
    const bool own_rate = choice == RATE_OTHER;
    choice = static_cast<std::int16_t>(lead ? lowest_rate_choice(c, d, kept) : default_rate_choice(c, d, kept));
    // None of the three months has a rate: unless the case's rate is the
    // user's own, the case has none (a new case's rate is a placeholder).
    if (choice == RATE_OTHER && !own_rate) group_rate = missing_discount_rate();
    rate_elected[lead ? 1 : 0] = false;
    if (!lead) {
      std::int16_t table = TABLE_LN;
      if (required_2010cm_on(c, year, month, day))
        table = TABLE_2010CM;
      else if (c >= first_month_2000cm_required)
        table = TABLE_2000CM;
      else if (c >= first_month_90cm_required)
        table = TABLE_90CM;
      else if (c >= 1)
        table = TABLE_80CNSMT;
      else if (!case_has_lives())
        mortality_note_armed = true;
      *f.ask_mort_table = table;
    }
  }
  stored = static_cast<std::int16_t>(c);
  if (lead && f.lead_year) *f.lead_year = static_cast<std::int16_t>(year);
  if (choice == RATE_OTHER) {
    if (current) {
      set_text(f.monthdate, f.monthdate_size, "");
      *f.irs_rate = group_rate;
    }
    return;
  }
  if (rate_month_in_table(d, choice))
    group_rate = rate_months_back(d, choice);
  else if (choice == kept.k)
    group_rate = kept.rate;
  if (!current) return;
  *f.irs_rate = group_rate;
  set_text(f.monthdate, f.monthdate_size, c > 0 ? entry_month_text(d - choice + 2) : std::string());
}

void program_date(const case_rate_fields& f, bool lead, int& year, int& month, int& day) {
  year = lead ? *f.leadyear : *f.giftyear;
  month = lead ? *f.leadmonth : *f.giftmonth;
  day = lead ? *f.leadday : *f.giftday;
}

void select_mortality_table() {
  if (config_hooks().select_irs_mortality_table) config_hooks().select_irs_mortality_table();
}

}  // namespace

int rate_entry_position(int c) { return std::max(0, c); }

double rate_months_back(int d, int k) { return entry_rate(d - k + 2); }

bool rate_month_in_table(int d, int k) {
  const int entry = d - k + 2;
  return irs_rate_table != nullptr && entry >= 0 && entry < irs_rate_count();
}

namespace {

// The month of the three with the highest (or lowest) rate among those the
// table or the case has; later months win ties. RATE_OTHER when none has one.
int best_known_month(int d, kept_rate_month kept, bool highest) {
  int best = RATE_OTHER;
  double best_rate = 0;
  for (int k = 0; k < 3; ++k) {
    double rate;
    if (rate_month_in_table(d, k))
      rate = rate_months_back(d, k);
    else if (kept.k == k)
      rate = kept.rate;
    else
      continue;
    if (best == RATE_OTHER || (highest ? rate > best_rate : rate < best_rate)) {
      best = k;
      best_rate = rate;
    }
  }
  return best;
}

}  // namespace

// Before May 1989 no month could be elected: the prescribed rate of the
// table's first entry is the only one.
int highest_rate_choice(int c, int d, kept_rate_month kept) {
  if (c <= 0) return 2;
  if (!rate_month_in_table(d, 0)) return best_known_month(d, kept, true);
  double e0 = rate_months_back(d, 2), e1 = rate_months_back(d, 1), e2 = rate_months_back(d, 0);
  if (c < 2 || e0 > e2 || e1 > e2) return (c < 1 || e0 > e1) ? 2 : 1;
  return 0;
}

int lowest_rate_choice(int c, int d, kept_rate_month kept) {
  if (c <= 0) return 2;
  if (!rate_month_in_table(d, 0)) return best_known_month(d, kept, false);
  double e0 = rate_months_back(d, 2), e1 = rate_months_back(d, 1), e2 = rate_months_back(d, 0);
  if (e0 < e2 || e1 < e2) return e0 < e1 ? 2 : 1;
  return 0;
}

rate_favour classify_options_for_rate() {
  rate_favour favour{};
  auto& hooks = config_hooks();
  case_rate_fields* f = current_case();
  if (f && f->prog_num && *f->prog_num == PROGRAM_LEAD_TRUST) {
    for (char letter : hooks.lead_plan_letters ? hooks.lead_plan_letters() : std::string())
      if (letter == 'a' || letter == 'u') favour.lowest = favour.lead_trust = true;
    return favour;
  }
  for (char letter : hooks.option_letters ? hooks.option_letters() : std::string()) {
    if (letter == 'a' || letter == 'u') favour.highest = favour.remainder_trust = true;
    if (letter >= 'c' && letter <= 'h') favour.highest = favour.gift_annuity = true;
    if (letter == 'l' || letter == 't') favour.lowest = favour.lead_trust = true;
    if (letter == 'r') favour.lowest = favour.retained_life_estate = true;
  }
  return favour;
}

int default_rate_choice(int c, int d, kept_rate_month kept) {
  rate_favour favour = classify_options_for_rate();
  return (!favour.highest && favour.lowest) ? lowest_rate_choice(c, d, kept) : highest_rate_choice(c, d, kept);
}

int table_2010cm_required(int c) {
  case_rate_fields* f = current_case();
  if (!f) return c > table_2010cm_required_month ? 1 : 0;
  int year, month, day;
  program_date(*f, f->prog_num && *f->prog_num == PROGRAM_LEAD_TRUST, year, month, day);
  return required_2010cm_on(c, year, month, day) ? 1 : 0;
}

int gift_month_has_irs_rate() {
  case_rate_fields* f = current_case();
  if (!f) return 0;
  return (*f->prog_num == PROGRAM_LEAD_TRUST ? *f->lead_off : *f->life_off) > 0 ? 1 : 0;
}

double missing_discount_rate() { return std::nan(""); }

int case_discount_rate_missing() {
  case_rate_fields* f = current_case();
  return f && f->irs_rate && std::isnan(*f->irs_rate) ? 1 : 0;
}

int show_mortality_table_in_footer() {
  case_rate_fields* f = current_case();
  if (!f) return 0;
  if (*f->ask_mort_table < TABLE_2010CM) return 1;
  return (*f->ask_mort_table == TABLE_2010CM && !table_2010cm_required(*f->life_off)) ? 1 : 0;
}

void update_discount_rate_month(int program) {
  case_rate_fields* f = current_case();
  if (!f) return;
  int year, month, day;
  program_date(*f, program == PROGRAM_LEAD_TRUST, year, month, day);
  apply_rate_month(*f, program == PROGRAM_LEAD_TRUST, year, month, day, false, true);
}

void reset_discount_rate_month(int program) {
  case_rate_fields* f = current_case();
  if (!f) return;
  int year, month, day;
  program_date(*f, program == PROGRAM_LEAD_TRUST, year, month, day);
  apply_rate_month(*f, program == PROGRAM_LEAD_TRUST, year, month, day, true, true);
}

void set_rate_month_from_today(case_rate_fields* f, int flag) {
  if (!f) return;
  auto today = platform::services().today();
  bool lead_current = *f->prog_num == PROGRAM_LEAD_TRUST;
  apply_rate_month(*f, !lead_current, today.year, today.month, today.day, flag != 0, false);
  apply_rate_month(*f, lead_current, today.year, today.month, today.day, flag != 0, true);
  select_mortality_table();
}

void refresh_rate_months_from_case(case_rate_fields* f) {
  if (!f) return;
  bool lead_current = *f->prog_num == PROGRAM_LEAD_TRUST;
  int year, month, day;
  program_date(*f, !lead_current, year, month, day);
  apply_rate_month(*f, !lead_current, year, month, day, true, false);
  program_date(*f, lead_current, year, month, day);
  apply_rate_month(*f, lead_current, year, month, day, true, true);
  select_mortality_table();
}

void set_rate_choice(int choice) {
  case_rate_fields* f = current_case();
  if (!f) return;
  bool lead = *f->prog_num == PROGRAM_LEAD_TRUST;
  (lead ? *f->lead_dorate : *f->life_dorate) = static_cast<std::int16_t>(choice);
  int year, month, day;
  program_date(*f, lead, year, month, day);
  apply_rate_month(*f, lead, year, month, day, false, true);
  update_gift_date_line();
}

void elect_rate_choice(int choice) {
  set_rate_choice(choice);
  if (case_rate_fields* f = current_case())
    rate_elected[*f->prog_num == PROGRAM_LEAD_TRUST ? 1 : 0] = choice >= 0 && choice <= 2;
}

void note_saved_rate_choices(int defaults) {
  rate_elected[0] = rate_elected[1] = false;
  typed_rates[0] = typed_rates[1] = typed_rate{};
  case_rate_fields* f = current_case();
  if (!f || defaults) return;
  // A saved month other than the one the date would choose was elected.
  for (int group = 0; group < 2; ++group) {
    const int choice = group ? *f->lead_dorate : *f->life_dorate;
    const int c = group ? *f->lead_off : *f->life_off;
    const int d = rate_entry_position(c);
    const int automatic = group ? lowest_rate_choice(c, d) : default_rate_choice(c, d);
    rate_elected[group] = choice >= 0 && choice <= 2 && choice != automatic;
  }
}

int rate_choice_elected() {
  case_rate_fields* f = current_case();
  return f && rate_elected[*f->prog_num == PROGRAM_LEAD_TRUST ? 1 : 0] ? 1 : 0;
}

int check_table_for_date(int table, int c, int k) {
  int first = -1;  // month index of the table's first optional month
  switch (table) {
    case TABLE_80CNSMT: first = 1; break;
    case TABLE_90CM: first = 121; break;
    case TABLE_2000CM: first = 241; break;
    case TABLE_2010CM: first = table_2010cm_optional_month + 1; break;
    default: break;
  }
  if (first >= 0 && ((c == first && (k == 1 || k == 2)) || (c == first + 1 && k == 2))) {
    report_message(
        "the table and IRS discount rate you have chosen should not be used to compute the charitable deduction "
        "for the date of gift you have chosen.",
        MSG_WARNING);
    return 1;
  }
  bool unfit = (table == TABLE_LN && c > 2) || (table == TABLE_80CNSMT && (c < 1 || c > 122)) ||
               (table == TABLE_90CM && c < 121) || (table == TABLE_2000CM && c < 241) ||
               (table == TABLE_2010CM && c <= table_2010cm_optional_month);
  if (!unfit) return 0;
  report_message(
      "the table you have chosen should not be used to compute the charitable deduction for the date of gift you "
      "have chosen.",
      MSG_WARNING);
  return 1;
}

const char* mortality_table_short_name(int table) {
  static const char* const names[] = {"LN", "80CNSMT", "90CM", "2000CM", "2010CM"};
  return table >= 0 && table <= 4 ? names[table] : "IRS";
}

std::string update_gift_date_line() {
  case_rate_fields* f = current_case();
  if (!f) return {};
  int program = *f->prog_num;
  bool lead = program == PROGRAM_LEAD_TRUST;
  std::string line = lead ? f->lead_date : f->gift_date;
  line += "  " + (std::isnan(*f->irs_rate) ? std::string("IRS discount rate missing") : percent_min1(*f->irs_rate));
  std::string month_text = f->monthdate ? f->monthdate : "";
  if (month_text.find_first_not_of(' ') != std::string::npos) line += " for " + month_text;
  int choice = lead ? *f->lead_dorate : *f->life_dorate;
  if (program == PROGRAM_DEDUCTIONS && choice != RATE_OTHER && f->compare_rates && *f->compare_rates)
    line += "  Compare GAs";
  if (!lead && case_has_lives() && !table_2010cm_required(*f->life_off))
    line += std::string("  ") + mortality_table_short_name(*f->ask_mort_table);
  if (mortality_note_armed) {
    mortality_note_armed = false;
    report_message("Calculations will use " + std::string(mortality_table_short_name(*f->ask_mort_table)) +
                       "; you may change tables in 'Gift Date - IRS Discount Rate' window.",
                   MSG_NOTE);
  }
  if (config_hooks().show_gift_date_line) config_hooks().show_gift_date_line(line);
  return line;
}

void advise_discount_rate_choice() {
  case_rate_fields* f = current_case();
  if (!f) return;
  bool lead = *f->prog_num == PROGRAM_LEAD_TRUST;
  int choice = lead ? *f->lead_dorate : *f->life_dorate;
  if (choice < 0 || choice > 2) return;
  int c = lead ? *f->lead_off : *f->life_off;
  int d = rate_entry_position(c);
  // Only the months with a rate (in the table, or the case's own) count.
  const kept_rate_month kept{choice, lead ? *f->lead_irs_rate : *f->life_irs_rate};
  double rates[3] = {};
  double highest = 0, lowest = 0;
  bool any = false;
  for (int k = 0; k < 3; ++k) {
    if (!rate_month_in_table(d, k) && k != choice) continue;
    rates[k] = rate_month_in_table(d, k) ? rate_months_back(d, k) : kept.rate;
    highest = any ? std::max(highest, rates[k]) : rates[k];
    lowest = any ? std::min(lowest, rates[k]) : rates[k];
    any = true;
  }
  if (highest == lowest) return;
  rate_favour favour = classify_options_for_rate();
  std::string low_kinds = favour.lead_trust && favour.retained_life_estate ? "Lead Trust or Retained Life Estate"
                          : favour.lead_trust                              ? "Lead Trust"
                                                                           : "Retained Life Estate";
  std::string high_kinds = favour.gift_annuity && favour.remainder_trust ? "Gift Annuity or Remainder Trust"
                           : favour.gift_annuity                         ? "Gift Annuity"
                                                                         : "Charitable Remainder Trust";
  const bool elected = rate_elected[lead ? 1 : 0];
  if (favour.highest && favour.lowest) {
    report_message("Consider running separate calculations: In order to maximize the deduction for funding a " +
                       low_kinds +
                       ", you must select the lowest available IRS discount rate. However, to maximize the "
                       "deduction for a " +
                       high_kinds + ", you must select the highest.",
                   MSG_NOTE);
  } else if (elected) {
    return;
  } else if (favour.highest && rates[choice] != highest) {
    if (ask_yes_no({"Using the highest available IRS discount rate", "will maximize the charitable deduction for",
                    "funding a " + high_kinds + ".", "", "Change IRS discount rate to highest available?"}))
      set_rate_choice(highest_rate_choice(c, d, kept));
  } else if (favour.lowest && rates[choice] != lowest) {
    if (ask_yes_no({"Using the lowest available IRS discount rate", "will maximize the charitable deduction for",
                    "funding a " + low_kinds + ".", "", "Change IRS discount rate to lowest available?"}))
      set_rate_choice(lowest_rate_choice(c, d, kept));
  }
}

std::string rate_month_name(int d, int k) {
  const int m = d - k + 2 + irs_first_entry_month;
  return std::string(month_name(m % 12 + 1)) + " " + std::to_string(m / 12 + 1980);
}

std::string discount_rate_item_text(int d, int k, const double* kept_rate) {
  char text[80];
  if (d - k + 2 == 0)
    std::snprintf(text, sizeof text, "%.1f prescribed for Pre-May 1989", rate_months_back(d, k) * 100);
  else if (rate_month_in_table(d, k))
    std::snprintf(text, sizeof text, "%.1f for %s", rate_months_back(d, k) * 100, rate_month_name(d, k).c_str());
  else if (kept_rate)
    std::snprintf(text, sizeof text, "%.1f for %s", *kept_rate * 100, rate_month_name(d, k).c_str());
  else
    std::snprintf(text, sizeof text, "Rate needed for %s", rate_month_name(d, k).c_str());
  return text;
}

void keep_typed_rate_month(int k, double rate) {
  case_rate_fields* f = current_case();
  if (!f || k < 0 || k > 2) return;
  const bool lead = *f->prog_num == PROGRAM_LEAD_TRUST;
  const int c = lead ? *f->lead_off : *f->life_off;
  (lead ? *f->lead_dorate : *f->life_dorate) = static_cast<std::int16_t>(k);
  (lead ? *f->lead_irs_rate : *f->life_irs_rate) = rate;
  *f->irs_rate = rate;
  if (c > 0) typed_rates[lead ? 1 : 0] = {rate_entry_position(c) - k + 2, rate};
  set_text(f->monthdate, f->monthdate_size, c > 0 ? entry_month_text(rate_entry_position(c) - k + 2) : "");
  rate_elected[lead ? 1 : 0] = true;
  update_gift_date_line();
}

int check_saved_rate_month() {
  case_rate_fields* f = current_case();
  if (!f || !f->monthdate) return 0;
  const bool lead = *f->prog_num == PROGRAM_LEAD_TRUST;
  const int choice = lead ? *f->lead_dorate : *f->life_dorate;
  int year, month, day;
  program_date(*f, lead, year, month, day);
  const int c = gift_month_index(year, month);
  if (choice < 0 || choice > 2) return 0;
  const std::string saved = f->monthdate;
  const bool blank = saved.find_first_not_of(' ') == std::string::npos;
  // Before May 1989 no month is elected; the prescribed rate stands. A case
  // saved without a month text is given one by the date as before.
  if (blank || (c > 0 && saved == entry_month_text(rate_entry_position(c) - choice + 2))) return 0;
  char text[400];
  std::snprintf(text, sizeof text,
                "The case's IRS discount rate month (%s) is not the month of the %d/%d/%d gift nor one of the two "
                "months before it, so no election can be made for it. The rate month has been chosen again from "
                "the months allowed; check it in the 'Gift Date - IRS Discount Rate' window.",
                saved.c_str(), month, day, year);
  report_message(text, MSG_WARNING);
  if (lead)
    *f->lead_off = static_cast<std::int16_t>(c);
  else
    *f->life_off = static_cast<std::int16_t>(c);
  set_text(f->monthdate, f->monthdate_size, "");
  apply_rate_month(*f, lead, year, month, day, true, true);
  update_gift_date_line();
  return 1;
}
