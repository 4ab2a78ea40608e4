/*
 * Turns the date of an annuity's first payment into its starting date, the date at which rate ages
 * are taken, the years of deferral and the ages of the lives at these dates. annuity_start_dates
 * does the date arithmetic; check_annuity_start applies it to a typed date and reset_annuity_start
 * to a default one, and both then test the result. The functions for a whole option repeat this
 * for the principal additions where the case has a detailed buildup, and derive the deferred rate
 * from the outcome. The gift date in totlist must be set beforehand, and totlist->hold_ydelay
 * carries the oldest life's age at first payment from one call to the next.
 */
#include "screens/annuity_start.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "config/gar_table.h"
#include "forms/entry_fields.h"
#include "screens/annuity_payment_dates.h"
#include "screens/flexible_annuity.h"
#include "screens/option_defaults.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

constexpr std::int16_t age_limit = IRS_TABLE_LAST_AGE;  // an age must stay below it
// The message flags of a birth date that cannot be read: the program ends.
constexpr unsigned unreadable_birth_flags = 0x128;
constexpr std::size_t date_text_size = 12;

std::string text_of(const char* field) { return std::string(field, strnlen(field, date_text_size)); }

// Texts of the case hold two-digit years of the 1900s.
bool read_date(const char* text, calendar_date& d) { return read_date_text(text, d, 1900); }
void put_date_text(char* text, calendar_date d) { write_date_text(text, d); }

// Keeps a period length between 1 and 12 months, so the divisions by it in
// default_first_payment_date cannot meet a zero.
std::int16_t clamp_months(std::int16_t m) { return static_cast<std::int16_t>(std::clamp<int>(m, 1, 12)); }

// The oldest life (the first of equal ages).
int oldest_life(const agelist_record* lives) {
  int oldest = 0;
  for (int k = 1; k < annuitant_lives(lives); ++k)
    if (lives->ages[k] > lives->ages[oldest]) oldest = k;
  return oldest;
}

bool projection() { return totlist->prog_num == PROGRAM_LIFE_INCOME; }
// The buildup tables are used for the first MAX_PLANS options; a later option is handled without
// additions even when the case has them.
bool buildup(int i) { return bldlist->complex_bldup && i < MAX_PLANS; }

const char* start_word() { return config_43->deferred_end_of_period ? "annuity starting date" : "first payment"; }

void report(const char* text) { report_message(text, MSG_ERROR); }

void report_too_old(std::int16_t age) {
  char text[160];
  std::snprintf(text, sizeof text, "age at %s %d too old!  Must be less than %d.", start_word(), age, age_limit);
  report(text);
}

void report_lives_differ() {
  char text[200];
  std::snprintf(text, sizeof text,
                "The difference from the age at date of gift to age at %s for each annuitant must be the same "
                "number of years, plus or minus 1 year.",
                start_word());
  report(text);
}

// The date the annuity begins, as typed; false after telling the user it
// cannot be read.
bool read_start_date(const char* date_text, calendar_date& first) {
  if (read_date(date_text, first)) return true;
  char text[120];
  std::snprintf(text, sizeof text, "improper format for date annuity begins: %s", text_of(date_text).c_str());
  report(text);
  return false;
}

// A first payment must come a year after the gift (moved n years).
bool year_after_gift(calendar_date first, int n) {
  // n shifts the gift for a principal addition. The anniversary itself is enough: with a gift on
  // June 15, 2024, a payment on June 14, 2025 is too soon and one on June 15 passes.
  const int t = first.year - totlist->giftyear - n;
  return !(t < 1 || (t == 1 && (first.month < totlist->giftmonth ||
                                (first.month == totlist->giftmonth && first.day < totlist->giftday))));
}

void report_first_payment_too_soon(int n, bool addition_wording, int copy_through_year) {
  char text[400];
  const int year = totlist->giftyear + n;
  if (addition_wording)
    std::snprintf(text, sizeof text,
                  "Date of first payment for principal addition in %d must be delayed for at least a year from "
                  "%d/%d/%d.",
                  year, totlist->giftmonth, totlist->giftday, year);
  else
    std::snprintf(text, sizeof text, "Date of first payment must be delayed for at least a year from %d/%d/%d.",
                  totlist->giftmonth, totlist->giftday, year);
  std::string message = text;
  if (copy_through_year != 0) {
    const int addition_year = bldlist->yr + n;
    message += "  Deferred annuity payout information ";
    char part[120];
    if (addition_year == copy_through_year)
      std::snprintf(part, sizeof part, "for principal addition in %d ", addition_year);
    else
      std::snprintf(part, sizeof part, "for principal additions from %d to %d ", addition_year, copy_through_year);
    message += part;
    message += "will not be changed.";
  }
  report(message.c_str());
}

// Checks 7 and 8 of a start: too old, not older than at the gift, and two
// lives whose deferrals differ by more than a year.
bool ages_pass(const agelist_record* lives, const std::int16_t* deferred, const std::int16_t* payment,
               bool addition_wording, int n) {
  const int count = annuitant_lives(lives);
  for (int k = 0; k < count; ++k) {
    if (deferred[k] > age_limit - 1) {
      report_too_old(deferred[k]);
      return false;
    }
    if (payment[k] <= lives->ages[k]) {
      char text[200];
      if (addition_wording)
        std::snprintf(text, sizeof text, "age at %s %d for principal addition in %d must be older than %d!",
                      "first payment", payment[k], bldlist->yr + n, lives->ages[k]);
      else
        std::snprintf(text, sizeof text, "age at %s %d must be older than %d!", "first payment", payment[k],
                      lives->ages[k]);
      report(text);
      return false;
    }
  }
  // Compares the years the two lives wait. Ages 70 and 68 becoming 75 and 74 wait 5 and 6 years
  // and pass; 75 and 75 wait 5 and 7 and are refused.
  if (count == 2 && std::abs((deferred[0] - lives->ages[0]) - (deferred[1] - lives->ages[1])) > 1) {
    report_lives_differ();
    return false;
  }
  return true;
}

void report_unreadable_birthday(const char* format, const char* birth) {
  char text[120];
  std::snprintf(text, sizeof text, format, birth);
  report_message(text, unreadable_birth_flags);
}

// The age of life k of `lives` on a date: with birth dates the age at the
// nearest birthday; otherwise the age at the gift (moved n years for an
// addition) moved forward by the whole years from the gift to the date,
// counted to the nearest year as an age at the nearest birthday is. 0 after
// a message.
bool age_on_date(const agelist_record* lives, int k, calendar_date d, int n, std::int16_t* age,
                 const char* unreadable) {
  if (lives->isbirth) {
    calendar_date birth;
    if (!read_date(lives->bdays[k], birth)) {
      report_unreadable_birthday(unreadable, text_of(lives->bdays[k]).c_str());
      return false;
    }
    return age_at_date(age, birth.year, birth.month, birth.day, d.year, d.month, d.day) != 0;
  }
  std::int16_t years = 0;
  // The moved gift date stands in for a birthday. A life aged 70 at a gift on June 15, 2024 is
  // counted 6 years older on February 1, 2030, as the sixth anniversary is nearer than the fifth,
  // which gives 76.
  if (!age_at_date(&years, static_cast<std::int16_t>(totlist->giftyear + n), totlist->giftmonth, totlist->giftday,
                   d.year, d.month, d.day))
    return false;
  *age = static_cast<std::int16_t>(lives->ages[k] + years);
  return true;
}

// The ages of a start: at the age date (kept as given unless `derive`), at
// the first payment and at the rate-age date. An age entered a year off the
// dates' own keeps that year at the other two dates. 0 after a message.
bool ages_of_start(const agelist_record* lives, int i, const annuity_start_info& dates, calendar_date first, int n,
                   bool derive, std::int16_t* deferred_ages, std::int16_t* payment_ages, const char* unreadable) {
  for (int k = 0; k < annuitant_lives(lives); ++k) {
    std::int16_t at_age_date = 0, at_payment = 0, at_rate_date = 0;
    // The three ages of a life are found before one of them is stored, so a failure leaves that
    // life's ages as they were. Those of an earlier life may already be new.
    if (!age_on_date(lives, k, dates.age_date, n, &at_age_date, unreadable) ||
        !age_on_date(lives, k, first, n, &at_payment, unreadable) ||
        !age_on_date(lives, k, dates.rate_age_date, n, &at_rate_date, unreadable))
      return false;
    if (derive || lives->isbirth) deferred_ages[k] = at_age_date;
    // Zero unless an entered age was kept. If the dates give 75 at the age date and 76 at the
    // payment, an entered 76 shifts by 1 and the payment age becomes 77.
    const int shift = deferred_ages[k] - at_age_date;
    payment_ages[k] = static_cast<std::int16_t>(at_payment + shift);
    // Written for option i directly and not through a parameter, so with several additions the
    // last one handled leaves its ages here.
    optlist->ages_cga[i][k] = static_cast<std::int16_t>(at_rate_date + shift);
  }
  return true;
}

// What an accepted start leaves in the case: the projection's year of the
// first payment of the row, and the two lives' gap of deferred ages.
void store_start(const agelist_record* lives, int i, int n, calendar_date first, const std::int16_t* deferred_ages,
                 int store) {
  if (projection() && i < MAX_PLANS && n >= 0 && n < MAX_YEARS) {
    const int r = bldlist->princ_pos[n];
    if (r >= 0 && r < MAX_YEARS) bldlist->defyr[i][r] = first.year;
  }
  if (!lives->isbirth && annuitant_lives(lives) == 2 && store)
    totlist->gap_defer = static_cast<std::int16_t>(deferred_ages[0] - deferred_ages[1]);
}

// The case's lives moved forward j years (birth dates as they are).
double whole_years(double years) { return std::floor(years); }

// The projection's two start gaps of the first life (no birth dates).
void set_start_gaps(int i) {
  if (agelist->isbirth || i >= MAX_PLANS) return;
  // The part of the age gain that the whole deferral years do not explain. From 70 to 76 with 5.4
  // deferral years the gap is 76 - 70 - 5 = 1.
  if (optlist->recalc[i])
    totlist->gap_delay = static_cast<std::int16_t>(optlist->ages_deferred[i][0] - agelist->ages[0] -
                                                   whole_years(option_work->deferral_years[i]));
  // Needs the first row of defyr, which store_start fills once a start is accepted. With yr 2024,
  // an age gain of 6 and a first payment in 2029 the gap is 2024 + 6 - 2029 = 1.
  totlist->gap_year =
      static_cast<std::int16_t>(bldlist->yr + optlist->ages_deferred[i][0] - agelist->ages[0] - bldlist->defyr[i][0]);
}

}  // namespace

bool read_date_text(const char* text, calendar_date& d, std::int16_t base) {
  // Works on a terminated copy, since the field may fill its whole width and normalising rewrites
  // the text it is given. The caller's text stays as it was.
  char copy[date_text_size + 1] = {};
  std::memcpy(copy, text, strnlen(text, date_text_size));
  normalize_date_text(copy, base);
  return parse_date(&d.year, &d.month, &d.day, copy, 0, 0, base) != 0;
}

void write_date_text(char* text, calendar_date d) {
  // Additions have no text for the age date or the deferral end and pass null for them.
  if (text == nullptr) return;
  // A date of the accepted years fits the field.
  char buffer[40];
  int length = std::snprintf(buffer, sizeof buffer, "%d/%d/%d", d.month, d.day, d.year);
  std::memcpy(text, buffer, std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), date_text_size - 1));
  text[std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), date_text_size - 1)] = '\0';
}

bool date_before(calendar_date a, calendar_date b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}

annuity_start_rules current_annuity_start_rules() {
  // Used while no rate table is loaded: ages at the starting date, six months for both month
  // counts and a mode that keeps fractions of a deferral year.
  if (!current_gar.loaded) return {1, 6, 6, 2};
  const cgahead& h = current_gar.header;
  // The table's one month count serves both as the distance of the rate ages
  // before the first payment and as the rounding of whole deferral years.
  return {h.at_start_date, h.months_before, h.months_before, h.method};
}

annuity_start_info annuity_start_dates(int i, calendar_date first, int n) {
  const annuity_start_rules rules = current_annuity_start_rules();
  annuity_start_info out;
  // One payment period before the first payment, plus one day.
  const std::int16_t months = clamp_months(optlist->num_months[i]);
  calendar_date& s = out.start;
  s.year = first.year;
  s.month = first.month;
  // A payment on the last day of a month closes a period of whole months, so the start is the 1st:
  // quarterly with June 30 gives April 1. Otherwise the start is the day after, one period back:
  // June 15 gives March 16.
  if (first.day == days_in_month(first.year, first.month)) {
    s.day = 1;
    add_months(s.year, s.month, 1 - months);
  } else {
    s.day = static_cast<std::int16_t>(first.day + 1);
    add_months(s.year, s.month, -months);
  }
  // Adding a day can step out of the month moved to: a monthly payment on May 30 makes April 31,
  // which is carried to May 1.
  carry_past_month_end(s.year, s.month, s.day);
  out.age_date = config_43->deferred_end_of_period ? s : first;
  if (rules.ages_at_start) {
    out.rate_age_date = s;
  } else {
    // Counted back from the payment instead of the start, with the day cut to the length of the
    // month: August 31 less six months gives the last day of February.
    calendar_date r = first;
    add_months(r.year, r.month, -rules.months_before_payment);
    r.day = std::min(r.day, days_in_month(r.year, r.month));
    out.rate_age_date = r;
  }
  out.deferral_end = out.rate_age_date;
  // Only the value 1 ends the deferral on the day before the start; other nonzero values end it on
  // the start itself. A start on January 1 goes back to December 31 of the year before.
  if (rules.ages_at_start == 1) {
    calendar_date& e = out.deferral_end;
    if (--e.day < 1) {
      if (--e.month < 1) {
        e.month = 12;
        --e.year;
      }
      e.day = days_in_month(e.year, e.month);
    }
  }
  const double years = years_between_dates(totlist->giftyear, totlist->giftmonth, totlist->giftday,
                                           out.deferral_end.year, out.deferral_end.month, out.deferral_end.day);
  // Taking n off counts an addition's deferral from its own year. This branch keeps a fraction of
  // a year, while the other two give whole years.
  if (rules.deferral_mode != 0 && rules.deferral_mode != 1) {
    out.deferral_years = round_decimal(years - n, -4, 1);
  } else if (rules.ages_at_start) {
    out.deferral_years = std::floor(years - n);
  } else {
    // Counts whole years up to r months before the payment by comparing months and days. With a
    // gift on September 15, 2024, a payment on January 1, 2030 and r 6, k starts at 6 and dm is
    // -8; both tests take one off and leave 4, the whole years up to July 1, 2029.
    int k = first.year - totlist->giftyear - n;
    const int dm = first.month - totlist->giftmonth, r = rules.rounding_months;
    if (dm < r || (dm == r && first.day < totlist->giftday)) --k;
    if (dm < -r || (dm == -r && first.day < totlist->giftday)) --k;
    out.deferral_years = k;
  }
  return out;
}

std::int16_t check_annuity_start(const agelist_record* lives, int i, double* deferral_years, const char* date_text,
                                 char* age_date_text, char* deferral_end_text, std::int16_t* payment_ages,
                                 std::int16_t* deferred_ages, int n, int store, int derive, int copy_through_year) {
  const int count = annuitant_lives(lives);
  const int oldest = oldest_life(lives);
  const bool additions = projection() && bldlist->complex_bldup;
  const int oldest_age = lives->ages[oldest] + (additions ? last_addition_index(bldlist) : 0);
  // This floor is applied before the date is read, so it remains even when the start is refused
  // below.
  if (count > 0) totlist->hold_ydelay = static_cast<std::int16_t>(std::max<int>(totlist->hold_ydelay, oldest_age + 1));

  calendar_date first;
  if (!read_start_date(date_text, first)) return 0;
  const annuity_start_info dates = annuity_start_dates(i, first, n);
  *deferral_years = dates.deferral_years;
  // The derived dates and deferral years are written before the tests, so once the date can be
  // read they belong to it even when 0 is returned.
  put_date_text(age_date_text, dates.age_date);
  put_date_text(deferral_end_text, dates.deferral_end);

  if (!year_after_gift(first, n)) {
    report_first_payment_too_soon(n, additions, copy_through_year);
    return 0;
  }
  if (!ages_of_start(lives, i, dates, first, n, derive != 0, deferred_ages, payment_ages, "can't read birthdays: %s"))
    return 0;
  if (!ages_pass(lives, deferred_ages, payment_ages, additions, n)) return 0;
  store_start(lives, i, n, first, deferred_ages, store);
  // Keeps the accepted payment age for the next default date. Of the additions only the first
  // passes store, so the later ones do not replace it.
  if (store && count > 0) totlist->hold_ydelay = payment_ages[oldest];
  return 1;
}

std::int16_t dated_start_age(const agelist_record* lives, int life, int i, const char* date_text, int n) {
  calendar_date first;
  // These tests are silent and give -1, a value that makes check_entered_start_age skip its
  // comparison with the dates. An unreadable birth date is still reported.
  if (life < 0 || life >= annuitant_lives(lives) || !read_date(date_text, first) || !year_after_gift(first, n))
    return -1;
  std::int16_t age = 0;
  return age_on_date(lives, life, annuity_start_dates(i, first, n).age_date, n, &age, "can't read birthdays: %s") ? age
                                                                                                                  : -1;
}

void follow_kept_start_ages(const agelist_record* lives, int i, const char* date_text, int n,
                            std::int16_t* payment_ages, std::int16_t* deferred_ages) {
  calendar_date first;
  if (read_date(date_text, first) && year_after_gift(first, n) &&
      ages_of_start(lives, i, annuity_start_dates(i, first, n), first, n, false, deferred_ages, payment_ages,
                    "can't read birthdays: %s"))
    return;
  for (int k = 0; k < annuitant_lives(lives); ++k) optlist->ages_cga[i][k] = payment_ages[k] = deferred_ages[k];
}

std::int16_t check_entered_start_age(const agelist_record* lives, int life, const std::int16_t* ages,
                                     std::int16_t dated_age, bool focus_to_age_field, std::int16_t* error) {
  // The error mark is set to 1 here but not cleared, so the caller has to clear it before the
  // call.
  const int v = ages[life], g = lives->ages[life];
  char text[240];
  if (v >= age_limit) {
    report_too_old(static_cast<std::int16_t>(v));
    *error = 1;
    return 0;
  }
  if (v <= g) {
    std::snprintf(text, sizeof text, "age at %s %d must be older than %d!", start_word(), v, g);
    report(text);
    *error = 1;
    return 0;
  }
  // The dates give an age at the nearest birthday from the age at the gift;
  // the true birthday may put it a year either side.
  if (dated_age >= 0 && std::abs(v - dated_age) >= 2) {
    std::snprintf(text, sizeof text,
                  "Age at %s is inconsistent with date of first payment!  Age at %s must be between %d and %d.",
                  start_word(), start_word(), std::max(g + 1, dated_age - 1), dated_age + 1);
    report(text);
    *error = 1;
    return 0;
  }
  if (annuitant_lives(lives) == 2 && std::abs((ages[0] - lives->ages[0]) - (ages[1] - lives->ages[1])) >= 2) {
    // Refuses without a message or an error mark, so the caller can tell this case from a reported
    // error.
    if (focus_to_age_field) return 0;
    report_lives_differ();
    *error = 1;
    return 0;
  }
  return 1;
}

std::int16_t rate_ages_from_birth_dates(const char* date_text, int i) {
  calendar_date first;
  if (!read_start_date(date_text, first)) return 0;
  // Stores only the rate ages of option i, with the gift unmoved. Birth dates must be present, as
  // isbirth is not looked at. When the second life fails, the first life's new age stays.
  const annuity_start_info dates = annuity_start_dates(i, first, 0);
  const bool at_start = current_annuity_start_rules().ages_at_start != 0;
  for (int k = 0; k < annuitant_lives(agelist); ++k) {
    calendar_date birth;
    if (!read_date(agelist->bdays[k], birth)) {
      report_unreadable_birthday("can't read birthdays: %s", text_of(agelist->bdays[k]).c_str());
      return 0;
    }
    std::int16_t age = 0;
    const calendar_date& d = dates.rate_age_date;
    if (age_at_date(&age, birth.year, birth.month, birth.day, d.year, d.month, d.day) == 0) {
      char text[160];
      std::snprintf(text, sizeof text,
                    at_start ? "can't calculate age from %s birthday to annuity starting date: %s"
                             : "can't calculate age from %s birthday to six months before first payment: %s",
                    text_of(agelist->bdays[k]).c_str(), text_of(date_text).c_str());
      report_message(text, unreadable_birth_flags);
      return 0;
    }
    optlist->ages_cga[i][k] = age;
  }
  return 1;
}

std::int16_t default_deferral_years(const std::int16_t* payment_ages, int i, int use_stored) {
  const int oldest = oldest_life(agelist);
  int age = agelist->ages[oldest];
  if (buildup(i)) age += last_addition_index(bldlist);
  ++age;
  // Without use_stored the value left by an earlier call serves. Either is then raised to at least
  // one year past the oldest life's age at the last addition and cut to just below the age limit.
  // An oldest age of 70 and a stored 75 give 5 years.
  if (use_stored) totlist->hold_ydelay = payment_ages[oldest];
  totlist->hold_ydelay = static_cast<std::int16_t>(std::max<int>(totlist->hold_ydelay, age));
  if (totlist->hold_ydelay >= age_limit) totlist->hold_ydelay = age_limit - 1;
  return static_cast<std::int16_t>(totlist->hold_ydelay - agelist->ages[oldest]);
}

calendar_date default_first_payment_date(char* text, int i, int years) {
  const std::int16_t months = clamp_months(optlist->num_months[i]);
  const int gm = totlist->giftmonth, gd = totlist->giftday;
  calendar_date d;
  d.year = static_cast<std::int16_t>(totlist->giftyear + years);
  switch (config_header->payment_period_start) {
    case 1:  // with the gift date; a February 29 without its day goes to March 1
      d.month = static_cast<std::int16_t>(gm);
      d.day = static_cast<std::int16_t>(gd);
      carry_past_month_end(d.year, d.month, d.day);
      break;
    case 2:  // the day after the end of the calendar period that holds the gift
      // Rounds up to the period's end and goes one month on. Quarterly in May gives (4 / 3 + 1) *
      // 3 + 1 = 7, July 1; November gives 13, which becomes January 1 of the next year.
      d.month = static_cast<std::int16_t>(((gm - 1) / months + 1) * months + 1);
      d.day = 1;
      if (d.month > 12) {
        d.month = 1;
        ++d.year;
      }
      break;
    case 3: {  // the end of the fiscal period that holds the gift
      std::int16_t fm = 1, fd = 1;
      if (!parse_month_day(&fm, &fd, config_66->fiscal_year_start, 0)) {
        char message[120];
        std::snprintf(message, sizeof message, "improper format for fiscal payment year start: %s",
                      text_of(config_66->fiscal_year_start).c_str());
        report(message);
        fm = fd = 1;
      }
      // Whole months since the fiscal start, wrapped into 0 to 11. With a fiscal start of July 1,
      // quarterly payments and a gift on May 10, e is 10, the month becomes 7 + 12 - 1 = 18 and
      // then 6, so the payment falls on June 30.
      int e = gm - fm - (fd > gd ? 1 : 0);
      if (e < 0) e += 12;
      int month = fm + (e / months + 1) * months - (fd == 1 ? 1 : 0);
      if (month > 12) month -= 12;
      if (month <= 0) month += 12;
      d.month = static_cast<std::int16_t>(month);
      if (month < gm) ++d.year;
      const int length = days_in_month(d.year, d.month);
      // The period ends the day before the fiscal day. A fiscal start on the 1st means the month's
      // last day, as does a day for which the month is too short.
      d.day = static_cast<std::int16_t>(fd == 1 || fd - 1 >= length ? length : fd - 1);
      break;
    }
    default:  // the end of the calendar period that holds the gift
      // Quarterly in May gives (4 / 3 + 1) * 3 = 6, so June 30.
      d.month = static_cast<std::int16_t>(((gm - 1) / months + 1) * months);
      d.day = days_in_month(d.year, d.month);
      break;
  }
  put_date_text(text, d);
  return d;
}

namespace {

// The years to a reset's first payment. A stored age at the first payment
// is kept there: a default date late in its year would make the oldest
// annuitant a year older at it, and every further reset a year later.
std::int16_t reset_deferral_years(const std::int16_t* payment_ages, int i, int use_stored) {
  std::int16_t years = default_deferral_years(payment_ages, i, use_stored);
  if (!use_stored || years <= 1 || annuitant_lives(agelist) == 0) return years;
  char scratch[date_text_size] = {};
  std::int16_t age = 0;
  // The trial date goes to a scratch text. With a gift on June 15, 2024, an oldest life of 70, a
  // stored age of 75 and annual calendar periods, five years lead to December 31, 2029, where the
  // age is 76. One year less gives December 31, 2028 and 75.
  if (age_on_date(agelist, oldest_life(agelist), default_first_payment_date(scratch, i, years), 0, &age,
                  "can't read birthdays: %s") &&
      age > totlist->hold_ydelay)
    --years;
  return years;
}

}  // namespace

void default_first_payment_text(char* text, const std::int16_t* payment_ages, int i) {
  // Besides writing the text this updates totlist->hold_ydelay, through default_deferral_years.
  default_first_payment_date(text, i, reset_deferral_years(payment_ages, i, 1));
}

std::int16_t reset_annuity_start(const agelist_record* lives, int i, double* rate, double* deferral_years,
                                 char* date_text, char* age_date_text, char* deferral_end_text,
                                 std::int16_t* payment_ages, std::int16_t* deferred_ages, int n, int store,
                                 int use_stored) {
  const calendar_date first =
      default_first_payment_date(date_text, i, reset_deferral_years(payment_ages, i, use_stored));
  const annuity_start_info dates = annuity_start_dates(i, first, n);
  *deferral_years = dates.deferral_years;
  put_date_text(age_date_text, dates.age_date);
  put_date_text(deferral_end_text, dates.deferral_end);
  if (!year_after_gift(first, n)) {
    report_first_payment_too_soon(n, false, 0);
    return 0;
  }
  const int count = annuitant_lives(lives);
  // Must come before the rate lookup below, which reads the ages_cga that this call fills.
  if (!ages_of_start(lives, i, dates, first, n, true, deferred_ages, payment_ages, "improper format for birthdays: %s"))
    return 0;
  if (!ages_pass(lives, deferred_ages, payment_ages, false, n)) return 0;
  store_start(lives, i, n, first, deferred_ages, store);
  // Only an accepted start gets this far, so a refused one keeps its former term, rate and commute
  // flag.
  optlist->term_pay[i] = optlist->optchar[i] == 'c' ? totlist->hold_term_pay : 0;
  optlist->commute_flag[i] = 0;
  *rate = gar_rate_for_ages(count, optlist->ages_cga[i]);
  std::snprintf(new70list->rate_text[i], sizeof new70list->rate_text[i], "%s", rate_table_label().c_str());
  new70list->rate_reduced[i] = rate_table_offers(count) ? 1 : 0;
  return 1;
}

std::int16_t reset_annuity_start_info(int i, int use_stored, int) {
  if (i < 0 || i >= MAX_OPTIONS) return 0;
  // In this projection the option's own start is not derived from the gift; it is copied from the
  // first addition.
  const bool additions_only = projection() && bldlist->complex_bldup;
  if (buildup(i)) {
    bool ok = true;
    for_each_addition([&](int j, int r) {
      agelist_record lives = addition_lives(j);
      // j is the year offset and r the storage row. Only the first addition passes store, so
      // gap_defer comes from it. The result is returned to the walk so that it can end at the
      // first failure.
      ok = reset_annuity_start(&lives, i, &bldlist->orig_annuity[i][r], &option_work->addition_deferral_years[i][r],
                               bldlist->defer_date[i][r], nullptr, nullptr, option_work->addition_payment_ages[i][r],
                               bldlist->ages_deferred[i][r], j, j == 0, use_stored) != 0;
      return ok;
    });
    if (!ok) return 0;
    if (projection()) copy_first_addition_start(i);
  }
  if (!additions_only &&
      !reset_annuity_start(agelist, i, &optlist->orig_interest[i], &option_work->deferral_years[i],
                           optlist->defer_date[i], option_work->age_date_text[i], option_work->deferral_end_text[i],
                           option_work->first_payment_ages[i], optlist->ages_deferred[i], 0, 1, use_stored))
    return 0;
  if (!optlist->commute_flag[i]) {
    optlist->recalc[i] = 1;
    optlist->interest[i] = gar_deferral_factor(1, optlist->orig_interest[i], option_work->deferral_years[i], 1);
  } else {
    optlist->recalc[i] = 0;
  }
  if (projection()) {
    // Comes before the additions, whose deferral years subtract the gap_delay set here.
    set_start_gaps(i);
    if (buildup(i))
      for_each_addition([&](int j, int r) {
        // Gives an addition the option's deferral less the years already gone. With a first life
        // of 70, a start at 76 and a gap of 1, the addition of year 2 gets 76 - 72 - 1 = 3,
        // against 5 for year 0.
        if (optlist->recalc[i] && !agelist->isbirth)
          option_work->addition_deferral_years[i][r] =
              bldlist->ages_deferred[i][r][0] - (agelist->ages[0] + j) - totlist->gap_delay;
        bldlist->annuity[i][r] = gar_deferral_factor(optlist->recalc[i], bldlist->orig_annuity[i][r],
                                                     option_work->addition_deferral_years[i][r], 1);
        bldlist->dollar_flag[i][r] = 0;
        return true;
      });
  }
  // Has to follow the new defer_date, from which the credit date of a deferred annuity is taken.
  check_annuity_dates(i);
  if (optlist->optchar[i] == 'f') reset_flex_range(i, use_stored);
  return 1;
}

int refresh_option_annuity_rate(int i, int rederive) {
  if (i < 0 || i >= MAX_OPTIONS) return 0;
  const bool additions_only = projection() && bldlist->complex_bldup;
  if (buildup(i)) {
    bool ok = true;
    // Checks the stored dates and keeps entered ages, where a reset would replace both.
    for_each_addition([&](int j, int) { return ok = check_addition_start(i, j, 0) != 0; });
    if (!ok) return 0;
    if (projection()) copy_first_addition_start(i);
  }
  if (!additions_only &&
      !check_annuity_start(agelist, i, &option_work->deferral_years[i], optlist->defer_date[i],
                           option_work->age_date_text[i], option_work->deferral_end_text[i],
                           option_work->first_payment_ages[i], optlist->ages_deferred[i], 0, 1, 0, 0))
    return 0;
  if (rederive && optlist->optchar[i] == 'f') refresh_flex_deferred_rates(i);
  // Without rederive the starts are only tested and interest stays as it is; a set commute_flag
  // keeps it as well.
  if (rederive && !optlist->commute_flag[i])
    optlist->interest[i] =
        gar_deferral_factor(optlist->recalc[i], optlist->orig_interest[i], option_work->deferral_years[i], 1);
  if (!projection()) return 1;
  set_start_gaps(i);
  if (buildup(i) && rederive)
    for_each_addition([&](int, int r) {
      bldlist->annuity[i][r] = gar_deferral_factor(optlist->recalc[i], bldlist->orig_annuity[i][r],
                                                   option_work->addition_deferral_years[i][r], 1);
      return true;
    });
  return 1;
}

// Works on a copy, so the case's own ages stay. Birth dates are not moved, because age_on_date
// works from them directly.
agelist_record addition_lives(int j) {
  agelist_record lives = *agelist;
  for (auto& age : lives.ages) age = static_cast<std::int16_t>(age + j);
  return lives;
}

std::int16_t check_addition_start(int i, int j, int copy_through_year) {
  if (i < 0 || i >= MAX_PLANS || j < 0 || j >= MAX_YEARS) return 0;
  const int r = bldlist->princ_pos[j];
  if (r < 0 || r >= MAX_YEARS) return 0;
  agelist_record lives = addition_lives(j);
  return check_annuity_start(&lives, i, &option_work->addition_deferral_years[i][r], bldlist->defer_date[i][r], nullptr,
                             nullptr, option_work->addition_payment_ages[i][r], bldlist->ages_deferred[i][r], j, j == 0,
                             0, copy_through_year);
}

// Reads row 0, so the additions must have been reset or checked first, or the option takes over
// outdated values.
void copy_first_addition_start(int i) {
  if (i < 0 || i >= MAX_PLANS) return;
  optlist->orig_interest[i] = bldlist->orig_annuity[i][0];
  option_work->deferral_years[i] = option_work->addition_deferral_years[i][0];
  std::memcpy(optlist->defer_date[i], bldlist->defer_date[i][0], sizeof optlist->defer_date[i]);
  for (int k = 0; k < 2; ++k) {
    optlist->ages_deferred[i][k] = bldlist->ages_deferred[i][0][k];
    option_work->first_payment_ages[i][k] = option_work->addition_payment_ages[i][0][k];
  }
}

void mend_saved_start_ages() {
  if (agelist->isbirth || option_work == nullptr) return;
  for (int i = 0; i < std::min<int>(optlist->num_options, MAX_OPTIONS); ++i) {
    if (!option_is_deferred_annuity(i)) continue;
    // Ages once moved to the start by the whole deferral years plus one
    // were a year too old whenever the start fell less than half a year
    // past an anniversary of the gift; such ages take the dates' own. Ages
    // the user set otherwise stay.
    const auto mend = [i](const agelist_record* lives, const char* date_text, std::int16_t* deferred, int n) {
      calendar_date first;
      if (!read_date(date_text, first) || !year_after_gift(first, n)) return;
      const annuity_start_info dates = annuity_start_dates(i, first, n);
      std::int16_t dated[2] = {};
      const int count = annuitant_lives(lives);
      for (int k = 0; k < count; ++k) {
        const double old_rule = lives->ages[k] + whole_years(dates.deferral_years) + 1;
        if (!age_on_date(lives, k, dates.age_date, n, &dated[k], "can't read birthdays: %s") ||
            deferred[k] != old_rule || deferred[k] == dated[k])
          return;
      }
      std::copy(dated, dated + count, deferred);
    };
    mend(agelist, optlist->defer_date[i], optlist->ages_deferred[i], 0);
    if (buildup(i))
      for_each_addition([&](int j, int r) {
        const agelist_record lives = addition_lives(j);
        mend(&lives, bldlist->defer_date[i][r], bldlist->ages_deferred[i][r], j);
        return true;
      });
    // The ages at the first payment, the rate ages and the kept age of the
    // next reset follow from the deferred ages as a calculation leaves
    // them, so that viewing the case read changes none of its inputs.
    calendar_date first;
    if (annuitant_lives(agelist) == 0 || (projection() && bldlist->complex_bldup) ||
        !read_date(optlist->defer_date[i], first) || !year_after_gift(first, 0))
      continue;
    follow_kept_start_ages(agelist, i, optlist->defer_date[i], 0, option_work->first_payment_ages[i],
                           optlist->ages_deferred[i]);
    // With several deferred annuities the last one handled sets the kept age.
    totlist->hold_ydelay = option_work->first_payment_ages[i][oldest_life(agelist)];
  }
}
