/*
 * Gives the dates of an option's first two payments as text, the annuity starting date, and the
 * principal net of the charitable share. get_option_payment_dates chooses a rule by the option's
 * letter: some letters go to option_payment_date_texts, which counts calendar periods from the
 * gift date held as numbers in totlist. The rest settle one date text first and derive the next
 * payment from it. The functions read the shared case records and write only into the caller's
 * buffers, so they can be called in any order once the case is filled.
 */
#include "calc/payment_dates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "case/case_records.h"
#include "case/option_predicates.h"
#include "shell/dates.h"
#include "shell/texts.h"

namespace {

// Size of a caller's text buffer, terminator included; put_date and put_text rely on it and cannot
// check it.
constexpr int DATE_TEXT = 16;

void put_date(char* text, int month, int day, int year) {
  if (text == nullptr) return;
  char date[40];
  std::snprintf(date, sizeof date, "%d/%d/%d", month, day, year);
  std::snprintf(text, DATE_TEXT, "%.15s", date);
}

void put_text(char* text, const char* value) {
  if (text == nullptr) return;
  // strncpy adds no terminator when the value has 15 characters or more, so the last byte is set
  // by hand.
  std::strncpy(text, value, DATE_TEXT - 1);
  text[DATE_TEXT - 1] = '\0';
}

// A printed page never shows a stand-in: where no date can be given the
// reader gets a line to write it on.
const char* placeholder_text(std::int16_t placeholder) { return placeholder ? "______________" : ""; }

void put_last_day(char* text, int year, int month) {
  put_date(text, month, days_in_month(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month)), year);
}

// One period of k payments a year after the date: a month-end stays a
// month-end, any other day is cut to the new month's length.
void one_period_later(int* year, int* month, int* day, int k) {
  // Must be taken before the month moves: April 30 paid quarterly becomes July 31, while April 29
  // becomes July 29.
  const bool month_end = *day == days_in_month(static_cast<std::int16_t>(*year), static_cast<std::int16_t>(*month));
  add_months(*year, *month, 12 / k);
  const int length = days_in_month(static_cast<std::int16_t>(*year), static_cast<std::int16_t>(*month));
  if (month_end || *day > length) *day = length;
}

// Dates in option texts: two-digit years are years of the 1900s.
bool read_date(const char* text, int* year, int* month, int* day) {
  std::int16_t y = 0, m = 0, d = 0;
  // On failure the caller's year, month and day stay as they were.
  if (!parse_date(&y, &m, &d, text, 0, 0, 1900)) return false;
  *year = y;
  *month = m;
  *day = d;
  return true;
}

std::int16_t payments_a_year(int i) {
  // A count that is not a supported frequency, such as 0 or 3, is taken as quarterly, which also
  // keeps 12 / k from dividing by zero.
  const std::int16_t k = optlist->payments[i];
  return k == 1 || k == 2 || k == 4 || k == 12 || k == 52 ? k : 4;
}

bool immediate_annuity(int i) {
  // The range test comes first because callers pass i on unchecked; it guards the array reads that
  // follow here and in them.
  return i >= 0 && i < MAX_OPTIONS && (optlist->optchar[i] == 'g' || optlist->optchar[i] == 'h');
}

// A field can use all 12 bytes without a terminator, so its length is bounded. The view points
// into the record; callers copy it to a string before parsing.
std::string_view date_field(const char (&field)[12]) { return {field, strnlen(field, sizeof field)}; }

}  // namespace

bool partial_payment_starts_annuity(int i) {
  return immediate_annuity(i) && paylist->part_flag[i] && !new62list->combine_partial[i] && optlist->isend[i] &&
         optlist->other_delay[i] <= 0;
}

int months_from_partial_start(int i) {
  if (!partial_payment_starts_annuity(i)) return -1;
  const std::string credit(date_field(paylist->pay_credit[i])), paid(date_field(paylist->pay_end[i]));
  int y0 = 0, m0 = 0, d0 = 0, y1 = 0, m1 = 0, d1 = 0;
  if (!read_date(credit.c_str(), &y0, &m0, &d0) || !read_date(paid.c_str(), &y1, &m1, &d1)) return -1;
  // The day after the payment, so that a payment on a month's last day
  // completes that month.
  step_day(y1, m1, d1);
  // Credit 1/1 and payment 3/31 step to 4/1 and give 3 months. Credit 1/15 with the same payment
  // gives 2, because day 1 is before day 15 and the last month is not complete.
  int months = (y1 - y0) * 12 + (m1 - m0);
  if (d1 < d0) --months;
  // A payment dated before the credit date counts as 0, which keeps -1 free to mean that no count
  // applies.
  return std::max(months, 0);
}

std::int16_t annuity_starting_date_text(char* text, int i) {
  put_text(text, "");
  if (!immediate_annuity(i)) return 0;
  const std::string date(date_field(paylist->part_flag[i] ? paylist->pay_credit[i] : agelist->gift_date));
  int year = 0, month = 0, day = 0;
  if (!read_date(date.c_str(), &year, &month, &day)) return 0;
  put_date(text, month, day, year);
  return 1;
}

std::int16_t option_payment_date_texts(char* first, char* next, std::int16_t k, std::int16_t placeholder,
                                       std::int16_t end_of_period) {
  const int year = totlist->giftyear, month = totlist->giftmonth, day = totlist->giftday;
  if (k == 52) {
    if (end_of_period) {
      put_text(first, placeholder_text(placeholder));
      put_text(next, placeholder_text(placeholder));
      return 0;
    }
    put_date(first, month, day, year);
    put_text(next, placeholder_text(placeholder));
    return 1;
  }
  if (k != 1 && k != 2 && k != 4 && k != 12) k = 4;
  const int f = 12 / k;
  if (!end_of_period) {
    put_date(first, month, day, year);
    // The first day of the next calendar period. Quarterly from May: 3 * (4 / 3 + 1) + 1 = 7, so
    // July 1; from November it comes to 13, which wraps to January 1 of the next year.
    int next_month = f * ((month - 1) / f + 1) + 1;
    int next_year = year;
    if (next_month > 12) {
      next_month -= 12;
      ++next_year;
    }
    put_date(next, next_month, 1, next_year);
    return 1;
  }
  // The last month of the calendar period holding the gift: quarterly from May gives 6, so June 30
  // and then September 30. The two limits below matter only if the gift month is not 1 to 12.
  int end_month = f * ((month - 1) / f + 1);
  if (end_month < 1) end_month = 1;
  if (end_month > 12) end_month = 12;
  put_last_day(first, year, end_month);
  int next_month = end_month, next_year = year;
  add_months(next_year, next_month, f);
  put_last_day(next, next_year, next_month);
  return 1;
}

std::int16_t get_option_payment_dates(char* first, char* next, std::int16_t placeholder, int i) {
  const char* p = placeholder_text(placeholder);
  if (i < 0 || i >= MAX_OPTIONS) {
    put_text(first, p);
    put_text(next, p);
    return 1;
  }
  const char letter = optlist->optchar[i];
  const std::int16_t k = payments_a_year(i);
  const bool partial = paylist->part_flag[i] != 0;
  const bool at_end = optlist->isend[i] != 0;
  // Months from the gift to the first payment; the screens store payment at
  // the end of the period as -1, which is no deferral.
  const int delay_months = optlist->other_delay[i];
  const bool deferred = delay_months > 0;
  char date[DATE_TEXT] = "";
  switch (letter) {
    case 'a':
    case 'l': return option_payment_date_texts(first, next, k, placeholder, optlist->isend[i]);
    case 't':
    // These letters take the timing from delay, not from isend as the two above do.
    case 'u': return option_payment_date_texts(first, next, k, placeholder, optlist->delay[i] != 0 ? 1 : 0);
    case 'p':
    case 'x': return option_payment_date_texts(first, next, 4, placeholder, 1);
    case 'b': {
      // A single installment is dated at the gift. The text is passed on unparsed, and no
      // following date is given.
      const char* source =
          new70list->num_installments[i] < 2 ? agelist->gift_date : new70list->first_installment_date[i];
      char copy[13] = {};
      std::memcpy(copy, source, 12);
      put_text(first, copy);
      put_text(next, "");
      return 1;
    }
    case 'c':
    case 'd':
    case 'e': std::memcpy(date, optlist->defer_date[i], 12); break;
    case 'f': put_text(date, flex_start_date_text(i, flexlist->target_start[i])); break;
    case 'g':
    case 'h':
      if (deferred) {
        // Paid that many months after the gift, as the timing screen asks.
        int year = 0, month = 0, day = 0;
        char gift[13] = {};
        std::memcpy(gift, agelist->gift_date, 12);
        if (!read_date(gift, &year, &month, &day)) break;
        // Counting months from zero makes the wrap exact: November 30 plus 3 months is month 14,
        // so February of the next year, with the day cut to that month's length. Unlike
        // one_period_later, June 30 plus 1 month stays July 30.
        month += delay_months;
        year += (month - 1) / 12;
        month = (month - 1) % 12 + 1;
        day = std::min(day, static_cast<int>(
                                days_in_month(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month))));
        put_date(date, month, day, year);
      } else if (at_end) {
        if (partial) {
          std::memcpy(date, paylist->pay_end[i], 12);
        } else if (k != 52) {
          // Paid at the end of each period that starts on the gift date, as
          // the expected return is figured (Reg. 1.72-5(a)(2)): the first
          // payment one period after the gift.
          int year = 0, month = 0, day = 0;
          char gift[13] = {};
          std::memcpy(gift, agelist->gift_date, 12);
          // Leaving the switch here keeps date empty, so the function ends with 0 and no computed
          // date.
          if (!read_date(gift, &year, &month, &day)) break;
          one_period_later(&year, &month, &day, k);
          put_date(date, month, day, year);
        }
      } else if (partial) {
        std::memcpy(date, paylist->pay_credit[i], 12);
      } else {
        std::memcpy(date, agelist->gift_date, 12);
      }
      break;
    default:
      put_text(first, p);
      put_text(next, p);
      return 1;
  }
  date[12] = '\0';
  if (is_all_spaces(date)) {
    put_text(first, p);
    put_text(next, p);
    return 0;
  }
  int year = 0, month = 0, day = 0;
  // Written before the date is parsed, so an unreadable entry still shows as typed beside the
  // error text.
  put_text(first, date);
  // The next payment is normally one period after the first. Only a partial first payment made at
  // the start of its period differs: the next one falls on the day after that period ends, so an
  // end of 3/31 gives 4/1.
  if (deferred || at_end || !partial) {
    if (!read_date(date, &year, &month, &day)) {
      put_text(next, "<DATE ERROR>");
      return 0;
    }
    one_period_later(&year, &month, &day, k);
  } else {
    char end[13] = {};
    std::memcpy(end, paylist->pay_end[i], 12);
    if (!read_date(end, &year, &month, &day)) {
      put_text(next, "<DATE ERROR>");
      return 0;
    }
    step_day(year, month, day);
  }
  put_date(next, month, day, year);
  // A partial payment combined with the next one is not paid alone, so both dates move on one
  // payment. Quarterly with dates 2/10 and 4/1, the texts become 4/1 and 7/1.
  if (partial && new62list->combine_partial[i]) {
    put_date(first, month, day, year);
    one_period_later(&year, &month, &day, k);
    put_date(next, month, day, year);
  }
  return 1;
}

std::int16_t use_adjusted_gift_value(int i, std::int16_t flag) {
  if (flag != 0 || i < 0 || i >= MAX_OPTIONS) return 0;
  const std::int16_t kind = new62list->property_type[i];
  // Kinds 2 and 3 compare this option's own basis and principal; kind 5 looks at the short-term
  // part of the property, which is held once for the case and not per option.
  const bool ordinary_gain = ((kind == 2 || kind == 3) && new60list->cost_basis[i] < new60list->principal[i]) ||
                             (kind == 5 && new63list->stg_value > new63list->stg_basis);
  const char letter = optlist->optchar[i];
  return ordinary_gain && (letter == 'l' || letter == 't') && optlist->grantor_flag[i] ? 1 : 0;
}

double option_gift_value(int i, std::int16_t flag) {
  if (i < 0 || i >= MAX_OPTIONS) return 0.0;
  const double value = (1.0 - optlist->charity_frac[i]) * new60list->principal[i];
  if (!use_adjusted_gift_value(i, flag)) return value;
  if (new62list->property_type[i] == 5) {
    // Only the short-term part drops to its basis. With cash 10, long-term 50 and short-term 40 of
    // basis 20, the value is multiplied by 80 / 100.
    const double whole = new63list->cash_amount + new63list->ltg_value + new63list->stg_value;
    if (whole == 0.0) return value;
    return value * (new63list->ltg_value + new63list->stg_basis + new63list->cash_amount) / whole;
  }
  return value * new60list->basis_ratio[i];
}
