/*
 * Works out the first payment period of an annuity option: the credit date, the begin and end of
 * the period, then the year of the first payment and the number of payments in it. The results are
 * kept in paylist, while the parsed dates pass between the functions in the shared state ps. A
 * full derivation runs credit, latest allowed begin, begin, end, check and timing in that order,
 * since a step reads from ps what earlier steps left there. On the schedule page the callbacks of
 * the date fields enter the same chain at the edited date and redisplay what follows from it.
 * partial_payment_page runs the follow-up page first and builds the schedule page when its custom
 * button was pressed.
 */
#include "screens/annuity_payment_dates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/option_setup.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/annuity_start.h"
#include "screens/gift_options.h"
#include "screens/payment_fields.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "shell/metrics.h"

namespace {

constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 400;
constexpr std::size_t date_size = 12;

enum schedule_button { BUTTON_DONE, BUTTON_CUSTOM };

// The page of the option being edited: its working dates, the positions of
// the fields that are redisplayed, and the mark of the schedule part.
struct schedule_state {
  // latest is the credit date plus one payment period, and a begin date after it is refused. It
  // has to be set again when credit changes, before derive_begin runs.
  calendar_date credit, begin, end, latest;
  // A position of -1 means that the field is not on the page as now built; redisplay and
  // limit_year_field skip it.
  std::int16_t year_position = -1, count_position = -1, begin_position = -1, end_position = -1;
  // The count as shown on a prorated page, which includes the partial payment: full_pay 2 appears
  // as 3. on_count_left takes the one off again.
  std::int16_t working_count = 0;
  std::int16_t mark_count = 0, mark_cursor = 0;
  std::int16_t pressed[2] = {};
  char begin_prompt[48] = {}, end_prompt[48] = {};
};
// One state serves whichever option was handled last. check_annuity_dates can fill it for an
// option other than the current one, so the callbacks read the dates they need back from paylist.
schedule_state ps;

std::string text_of(const char* field) { return std::string(field, strnlen(field, date_size)); }

void report_text(const char* format, const std::string& value) {
  char text[200];
  std::snprintf(text, sizeof text, format, value.c_str());
  report_message(text, MSG_ERROR);
}
void report_date_format(const char* format, int i, const char* field) {
  char text[200];
  std::snprintf(text, sizeof text, format, frequency_word(i), text_of(field).c_str());
  report_message(text, MSG_ERROR);
}

// Months in a payment period. Weekly payments have no whole months of their
// own: their first period is taken as a month, so no step divides by zero.
int period_months(int i) {
  const int n = optlist->payments[i];
  // Gives 12, 6, 3 and 1 months for 1, 2, 4 and 12 payments. With 0 or 52 payments the result is
  // 1.
  return n >= 1 && n <= 12 ? 12 / n : 1;
}
int payments_of(int i) { return std::max<int>(optlist->payments[i], 1); }

bool credited_on_first_payment(int i) { return option_is_deferred_annuity(i) != 0; }
bool credit_day_after(int i) { return config_header->credit_day_after_gift == 1 && option_is_immediate_annuity(i); }

calendar_date next_day(calendar_date d) {
  step_day(d.year, d.month, d.day);
  return d;
}

// Only the year and month move; the day stays even where the month is shorter. January 31 plus one
// month is held as February 31, which date_before still places after the last day of February and
// before March 1. derive_end therefore passes day 1 and sets the day itself.
calendar_date months_later(calendar_date d, int months) {
  add_months(d.year, d.month, months);
  return d;
}

// The credit date from the option's start, one day on where the
// setting credits immediate annuities the day after the gift.
bool derive_credit(int i) {
  const char* source = credited_on_first_payment(i) ? optlist->defer_date[i] : agelist->gift_date;
  std::memcpy(paylist->pay_credit[i], source, date_size);
  if (!read_date_text(paylist->pay_credit[i], ps.credit, 1900)) {
    report_text("Date annuity begins is improperly formatted: %s", text_of(paylist->pay_credit[i]));
    return false;
  }
  if (credit_day_after(i)) ps.credit = next_day(ps.credit);
  write_date_text(paylist->pay_credit[i], ps.credit);
  paylist->pay_year[i] = ps.credit.year;
  // A new credit date withdraws the combine answer, so a full derivation ends with the partial
  // payment uncombined. The year set above is provisional and stays only when a later check stops
  // the derivation.
  new62list->combine_partial[i] = 0;
  return true;
}

// Reads a date field of the page: blank and unreadable texts are reported.
bool read_page_date(const char* text, calendar_date& d, std::int16_t base) {
  if (strnlen(text, date_size) == 0 || text_of(text).find_first_not_of(' ') == std::string::npos) {
    report_message("Date cannot be left blank.", MSG_ERROR);
    return false;
  }
  if (!read_date_text(text, d, base)) {
    report_text("Date is improperly formatted: %s", text_of(text));
    return false;
  }
  return true;
}

// The begin date: the first day of the period that holds the credit date,
// read back from its text; 0 when it is unreadable or after the latest
// allowed begin.
bool derive_begin(int i, std::int16_t base) {
  // Reads ps.credit and ps.latest, so both must be current. With a payment_period_start of 1 the
  // period simply begins on the credit date.
  const int p = period_months(i);
  const calendar_date c = ps.credit;
  calendar_date b = c;
  switch (config_header->payment_period_start) {
    case 1: break;
    case 3: {
      std::int16_t mf = 1, df = 1;
      if (!parse_month_day(&mf, &df, config_66->fiscal_year_start, 0)) {
        report_text("improper format for fiscal fiscal payment year start: %s", text_of(config_66->fiscal_year_start));
        mf = df = 1;
      }
      if (optlist->payments[i] == 12) {
        // Monthly periods begin on the fiscal day. A credit day before it belongs to the period
        // begun the month before: with fiscal day 15, a credit on January 10 gives December 15 of
        // the previous year.
        b.month = static_cast<std::int16_t>(c.month - (c.day < df ? 1 : 0));
        if (b.month <= 0) {
          b.month = 12;
          --b.year;
        }
      } else {
        // k counts the whole months from the fiscal start to the credit date, wrapped into 0 to
        // 11, and is then rounded down to a multiple of the period. With a fiscal start of July 1,
        // quarterly payments and a credit on February 10, k is 2 - 7 + 12 = 7, rounded to 6, and
        // month 13 becomes January.
        int k = c.month - mf - (c.day < df ? 1 : 0);
        if (k < 0) k += 12;
        int month = mf + (k / p) * p;
        if (month > 12) month -= 12;
        b.month = static_cast<std::int16_t>(month);
        if (b.month > c.month) --b.year;
      }
      b.day = std::min<std::int16_t>(df, days_in_month(c.year, b.month));
      break;
    }
    default:  // calendar periods, starting on their first or second day
      // Finds the first month of the calendar period by integer division. Quarterly in May gives 3
      // + 1 = 4, April. A month that ends its period would land one period too late, so p is taken
      // off: June gives 6 + 1 - 3 = 4 as well. Monthly periods stay in the credit month.
      if (optlist->payments[i] != 12)
        b.month = static_cast<std::int16_t>((c.month / p) * p + 1 - (c.month % p == 0 ? p : 0));
      b.day = config_header->payment_period_start == 2 ? 2 : 1;
      break;
  }
  write_date_text(paylist->pay_begin[i], b);
  if (!read_page_date(paylist->pay_begin[i], ps.begin, base)) return false;
  if (date_before(ps.latest, ps.begin)) {
    report_message("Begin date is out of range.", MSG_ERROR);
    return false;
  }
  return true;
}

// The end date: the period's last day.
void derive_end(int i) {
  const calendar_date b = ps.begin;
  // A period begun on the 1st ends in its own last month, otherwise one month further on.
  // Quarterly from April 1 gives June 30; monthly from March 15 gives April 14, and from January
  // 31 the last day of February.
  calendar_date e = months_later({.year = b.year, .month = b.month, .day = 1}, period_months(i) - (b.day == 1 ? 1 : 0));
  const std::int16_t length = days_in_month(e.year, e.month);
  e.day = b.day == 1 ? length : std::min<std::int16_t>(static_cast<std::int16_t>(b.day - 1), length);
  write_date_text(paylist->pay_end[i], e);
  ps.end = e;
}

// The end date checked against the begin and credit dates.
bool check_end(const char* text, std::int16_t base) {
  // Relies on ps.begin and ps.credit being current. An end on the very day of the begin or the
  // credit passes.
  if (!read_page_date(text, ps.end, base)) return false;
  if (date_before(ps.end, ps.begin)) {
    report_message("End date must be after begin date.", MSG_ERROR);
    return false;
  }
  if (date_before(ps.end, ps.credit)) {
    report_message("End date must be after credit date.", MSG_ERROR);
    return false;
  }
  return true;
}

// Silent on failure. Reading stops at the first unreadable text, so the dates after it in ps keep
// their earlier values.
bool read_stored_dates(int i) {
  return read_date_text(paylist->pay_credit[i], ps.credit, 1900) &&
         read_date_text(paylist->pay_begin[i], ps.begin, 1900) && read_date_text(paylist->pay_end[i], ps.end, 1900);
}

std::int16_t slot_of(std::int16_t window, std::int16_t position) {
  window_record* w = window_at(window);
  return w != nullptr && position >= 0 && position < w->field_count ? w->order[position] : -1;
}

void limit_year_field(std::int16_t window) {
  if (ps.year_position < 0) return;
  const int low = std::min(ps.credit.year, ps.begin.year);
  // The extra year leaves room for set_first_payment_timing, which can move the first payment one
  // year past the credit or end year. Credit, begin and end in 2024 allow 2024 and 2025.
  const int high = std::max(ps.credit.year, ps.end.year) + 1;
  set_integer_field_range(window, slot_of(window, ps.year_position), static_cast<std::int16_t>(low),
                          static_cast<std::int16_t>(high));
}

void redisplay(std::int16_t window, std::initializer_list<std::int16_t> positions) {
  for (std::int16_t position : positions)
    if (position >= 0) refresh_field_display(window, position);
}

void redisplay_timing(std::int16_t window) {
  ps.working_count = static_cast<std::int16_t>(paylist->full_pay[current_option] + 1);
  limit_year_field(window);
  redisplay(window, {ps.year_position, ps.count_position});
}

void add_schedule_fields(std::int16_t window);

// The schedule part again, from the mark after the prorating question.
void rebuild_schedule(std::int16_t window) {
  // Returns the form to the mark set by build_schedule_page, which must have run before.
  mark_form_fields(window, &ps.mark_count, &ps.mark_cursor, 1);
  add_schedule_fields(window);
}

// --- callbacks of the schedule part ---

std::int16_t on_prorate_clicked(std::int16_t window, std::int16_t slot, input_event*) {
  if (get_field_value(window, slot) == 0) return 1;
  set_field_value(window, slot, 0);
  const int i = current_option;
  if (paylist->part_flag[i]) {
    if (optlist->other_delay[i] > 0)
      report_message(
          "selection of partial payments is generally inconsistent with the non-prorata other payment timing you "
          "specifed in the previous window.",
          MSG_WARNING);
    // With prorating just switched on, the combine answer starts from no and the period is derived
    // again from the stored credit date, replacing the earlier begin and end.
    new62list->combine_partial[i] = 0;
    if (read_date_text(paylist->pay_credit[i], ps.credit, 1900)) {
      ps.latest = months_later(ps.credit, period_months(i));
      if (derive_begin(i, 1900)) derive_end(i);
    }
  } else if (!read_date_text(paylist->pay_end[i], ps.end, 1900)) {
    report_date_format("Date first %s period ends is improperly formatted: %s", i, paylist->pay_end[i]);
  }
  set_first_payment_timing(i);
  rebuild_schedule(window);
  return 1;
}

std::int16_t on_combine_clicked(std::int16_t window, std::int16_t slot, input_event*) {
  if (get_field_value(window, slot) == 0) return 1;
  set_field_value(window, slot, 0);
  set_first_payment_timing(current_option);
  read_stored_dates(current_option);
  redisplay_timing(window);
  return 1;
}

// The date fields hold four-digit years once normalised; a changed entry is
// read with two-digit years of the 2000s as typed.
bool date_entry_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  // Normalising comes first, also for an entry that was not changed. The cleared value keeps a
  // second visit without typing from counting as a change.
  normalize_date_field(window, slot, event);
  if (get_field_value(window, slot) == 0) return false;
  set_field_value(window, slot, 0);
  return true;
}

std::int16_t on_credit_left(std::int16_t window, std::int16_t slot, input_event* event) {
  if (!date_entry_changed(window, slot, event)) return 1;
  const int i = current_option;
  if (!read_page_date(paylist->pay_credit[i], ps.credit, 2000)) return 0;
  // This is only a warning: the typed credit date stays and the period is derived from it.
  if (credit_date_differs(i)) {
    const bool day_after = credit_day_after(i);
    const bool immediate = option_is_immediate_annuity(i) != 0;
    show_message_window({day_after ? "Warning:  Doesn't match your calculation option setting this to "
                                   : "Warning:  The date that the annuity is credited is usually",
                         day_after   ? "the day after the date of gift.  Please pay careful attention to"
                         : immediate ? "the date of gift.  Please pay careful attention to"
                                     : "the date of first payment.  Please pay careful attention to",
                         "your response to each question about partial payments so",
                         "that they accurately reflect your organization's partial",
                         "payment policy.  If you are unsure about how to answer",
                         "these questions in order to model your organization's",
                         "partial payment method, press F1 for this window's help."},
                        0);
  }
  ps.latest = months_later(ps.credit, period_months(i));
  if (derive_begin(i, 2000)) derive_end(i);
  set_first_payment_timing(i);
  redisplay(window, {ps.begin_position, ps.end_position});
  redisplay_timing(window);
  return 1;
}

std::int16_t on_end_left(std::int16_t window, std::int16_t slot, input_event* event);

std::int16_t on_begin_left(std::int16_t window, std::int16_t slot, input_event* event) {
  if (!date_entry_changed(window, slot, event)) return 1;
  const int i = current_option;
  if (!read_page_date(paylist->pay_begin[i], ps.begin, 2000)) return 0;
  read_date_text(paylist->pay_credit[i], ps.credit, 1900);
  ps.latest = months_later(ps.credit, period_months(i));
  if (date_before(ps.latest, ps.begin)) {
    report_message("Begin date is out of range.", MSG_ERROR);
    return 0;
  }
  derive_end(i);
  set_first_payment_timing(i);
  redisplay(window, {ps.end_position});
  redisplay_timing(window);
  // The derived end can still fall before the credit date: a credit on May 20 with a monthly begin
  // of April 1 gives April 30. The begin is accepted all the same, and the form's target becomes
  // the end field.
  if (!check_end(paylist->pay_end[i], 2000)) {
    if (window_record* w = window_at(window)) w->target = ps.end_position;
  }
  return 1;
}

std::int16_t on_end_left(std::int16_t window, std::int16_t slot, input_event* event) {
  if (!date_entry_changed(window, slot, event)) return 1;
  const int i = current_option;
  read_date_text(paylist->pay_credit[i], ps.credit, 1900);
  read_date_text(paylist->pay_begin[i], ps.begin, 1900);
  if (!check_end(paylist->pay_end[i], 2000)) return 0;
  set_first_payment_timing(i);
  redisplay_timing(window);
  return 1;
}

std::int16_t on_count_left(std::int16_t, std::int16_t, input_event*) {
  paylist->full_pay[current_option] = static_cast<std::int16_t>(ps.working_count - 1);
  return 1;
}

const button_record done_bar[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
const button_record schedule_bar[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"},
                                      {nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Custom Schedule"}};

void add_schedule_fields(std::int16_t window) {
  const int i = current_option;
  const int n = payments_of(i);
  const bool prorated = paylist->part_flag[i] != 0;
  ps.begin_position = ps.end_position = ps.year_position = ps.count_position = -1;
  read_stored_dates(i);
  if (prorated) {
    add_combine_question(window);
    add_date_field(window, paylist->pay_credit[i], "Date annuity is credited:", 12, 2000, nullptr, on_credit_left, 26,
                   prompt_left, field_left);
    std::snprintf(ps.begin_prompt, sizeof ps.begin_prompt, "Date first %s period begins:", frequency_word(i));
    std::snprintf(ps.end_prompt, sizeof ps.end_prompt, "Date first %s period ends:", frequency_word(i));
    ps.begin_position = add_date_field(window, paylist->pay_begin[i], ps.begin_prompt, 12, 2000, nullptr, on_begin_left,
                                       27, prompt_left, field_left);
    ps.end_position = add_date_field(window, paylist->pay_end[i], ps.end_prompt, 12, 2000, nullptr, on_end_left, 28,
                                     prompt_left, field_left);
  }
  ps.year_position = add_integer_field(window, &paylist->pay_year[i], "Year of first payment:", 1900, 2150, nullptr,
                                       nullptr, 65, prompt_left, field_left);
  limit_year_field(window);
  if (prorated) {
    // The field edits the working copy with the partial payment included, hence a range of 1 to n
    // + 1. Without prorating it edits full_pay itself, from 0 to n.
    ps.working_count = static_cast<std::int16_t>(paylist->full_pay[i] + 1);
    ps.count_position =
        add_integer_field(window, &ps.working_count, "Number of payments in first year:", 1,
                          static_cast<std::int16_t>(n + 1), nullptr, on_count_left, 29, prompt_left, field_left);
  } else if (n != 1) {
    ps.count_position = add_integer_field(window, &paylist->full_pay[i], "Number of payments in first year:", 0,
                                          static_cast<std::int16_t>(n), nullptr, nullptr, 29, prompt_left, field_left);
  } else {
    paylist->full_pay[i] = 1;
  }
  add_button_bar(window, nullptr, nullptr, done_bar, 1, 0);
  finish_window_layout(window);
}

// Adds the heading and the prorating question, marks the form after them
// (the rest follows the answer), then the rest.
void build_schedule_page(std::int16_t window) {
  const int i = current_option;
  const char letter = optlist->optchar[i];
  if (letter == 'h' || letter == 'e') {
    const char* heading[] = {letter == 'h' ? "Gift Annuity:" : "Deferred Gift Annuity:", nullptr};
    add_text_lines(window, heading, 0, 0, prompt_left);
  }
  // With deferred_end_of_period set, a deferred annuity is not offered prorating;
  // set_first_period_days clears the flag in the same case.
  if (!config_43->deferred_end_of_period || option_is_immediate_annuity(i))
    add_yes_no_field(window, &paylist->part_flag[i], "Prorate first payment to reflect partial period?", nullptr,
                     nullptr, nullptr, on_prorate_clicked, 25, prompt_left, field_left);
  mark_form_fields(window, &ps.mark_count, &ps.mark_cursor, 0);
  add_schedule_fields(window);
}

// Before the follow-up page closes: an immediate annuity's other timing is
// derived again, and a zero annuity rate keeps the page open unless Escape
// takes the option back.
std::int16_t first_page_closing() {
  const int i = current_option;
  if (option_is_immediate_annuity(i) && optlist->other_delay[i] > 0) apply_months_to_first_payment(i);
  return !escape_takes_option_back() && check_zero_annuity_rate(i) ? 0 : 1;
}

}  // namespace

void set_first_payment_timing(int i) {
  if (!read_stored_dates(i)) return;
  const int n = payments_of(i), p = period_months(i);
  const bool prorated = paylist->part_flag[i] != 0;
  const bool combined = new62list->combine_partial[i] != 0;
  // Payments at the end of the period are counted from the end date, the others from the begin and
  // credit dates.
  const bool end_paid = option_is_immediate_annuity(i) && optlist->isend[i];
  const bool gift_periods = config_header->payment_period_start == 1;
  const calendar_date c = ps.credit, b = ps.begin, e = ps.end;
  int year;
  // Annual end payments without prorating skip the incomplete first period. A credit on March 10,
  // 2024 in a period ending December 31, 2024 gives 2025.
  if (n == 1 && end_paid && !prorated && !gift_periods)
    year = e.year + 1;
  else if (end_paid)
    year = e.year;
  else
    year = c.year;
  int count;
  // A credit on the 1st makes its month count in full: April 1 with quarterly payments gives (13 -
  // 4) / 3 = 3.
  if (!prorated && end_paid && c.day == 1) {
    count = (13 - c.month) / p;
  } else if (!prorated && end_paid && gift_periods) {
    // Periods run from the credit date here. A quarterly credit on April 15 gives (12 - 4) / 3 =
    // 2. November 15 gives 0, and as its period ends in the next year the count becomes 4 for that
    // year.
    count = (12 - c.month) / p;
    if (count == 0 && c.year < e.year) count = n;
  } else if (!prorated || end_paid || c.year <= b.year) {
    // Whole periods left after month m. Prorated quarterly end payments with a period ending in
    // June give (12 - 6) / 3 = 2 full payments after the partial one. Without prorating the first
    // period's own payment can add one: a deferred option beginning in April gets 2 + 1 = 3.
    const int m = end_paid ? e.month : b.month;
    count = (12 - m) / p + (!prorated && (!end_paid || optlist->other_delay[i] >= 0) ? 1 : 0);
  } else {
    count = n;
  }
  // The partial payment joins the next regular one, which is then no longer counted by itself.
  // With no regular payment left in the year, the joint payment moves on: a quarterly 0 becomes 3
  // in the following year.
  if (prorated && combined) {
    if (count == 0) {
      count = n - 1;
      ++year;
    } else {
      --count;
    }
  }
  if (n == 1 && !prorated) count = 1;
  // Without a payment in the year, the full count of the next one is used. A quarterly end-paid
  // credit on November 1 gives (13 - 11) / 3 = 0, then 4. The year moves only when the end date
  // has not already moved it.
  if (!prorated && count == 0) {
    count = n;
    if (year == c.year) ++year;
  }
  paylist->full_pay[i] = static_cast<std::int16_t>(count);
  paylist->pay_year[i] = static_cast<std::int16_t>(year);
  ps.working_count = static_cast<std::int16_t>(count + 1);
}

void check_annuity_dates(int i) {
  if (i < 0 || i >= MAX_OPTIONS || !option_is_gift_annuity(i)) return;
  if (!derive_credit(i)) return;
  ps.latest = months_later(ps.credit, period_months(i));
  derive_begin(i, 1900);
  derive_end(i);
  // A failed check keeps the previous count, while pay_year stays at the credit year.
  if (!check_end(paylist->pay_end[i], 1900)) return;
  set_first_payment_timing(i);
}

void reset_partial_payment_flag(int i) {
  if (paylist->part_flag[i] != config_51->prorate_first_payment) {
    paylist->part_flag[i] = config_51->prorate_first_payment;
    new62list->combine_partial[i] = 0;
  }
  check_annuity_dates(i);
}

void set_first_period_days(int i) {
  if (config_43->deferred_end_of_period && !option_is_immediate_annuity(i) && paylist->part_flag[i]) {
    paylist->part_flag[i] = 0;
    check_annuity_dates(i);
  }
  if (!totlist->pay_flag || !paylist->part_flag[i]) return;
  calendar_date c, b, e;
  for (char* text : {paylist->pay_credit[i], paylist->pay_begin[i], paylist->pay_end[i]})
    normalize_date_text(text, 1900);
  if (!read_date_text(paylist->pay_credit[i], c, 1900)) {
    report_text("Date annuity begins is improperly formatted: %s", text_of(paylist->pay_credit[i]));
    return;
  }
  if (!read_date_text(paylist->pay_begin[i], b, 1900)) {
    report_date_format("Date first %s period begins is improperly formatted: %s", i, paylist->pay_begin[i]);
    return;
  }
  if (!read_date_text(paylist->pay_end[i], e, 1900)) {
    report_date_format("Date first %s period ends is improperly formatted: %s", i, paylist->pay_end[i]);
    return;
  }
  // Both end days count. A credit on May 20 with a period of April 1 to June 30 gives 41 + 1 = 42
  // days credited and 90 + 1 = 91 days in the period.
  paylist->days_credited[i] =
      static_cast<std::int16_t>(days_between(c.year, c.month, c.day, e.year, e.month, e.day) + 1);
  paylist->period_days[i] = static_cast<std::int16_t>(days_between(b.year, b.month, b.day, e.year, e.month, e.day) + 1);
}

const char* frequency_word(int i) {
  switch (optlist->payments[i]) {
    case 1: return "annual";
    case 2: return "semiannual";
    case 12: return "monthly";
    case 52: return "weekly";
    default: return "quarterly";
  }
}

// Repeats the choice of source and the extra day from derive_credit. The two have to agree, or a
// freshly derived date would count as different.
std::int16_t credit_date_differs(int i) {
  calendar_date credit, expected;
  if (!read_date_text(paylist->pay_credit[i], credit, 1900)) return 1;
  const char* source = credited_on_first_payment(i) ? optlist->defer_date[i] : agelist->gift_date;
  if (!read_date_text(source, expected, 1900)) return 1;
  if (credit_day_after(i)) expected = next_day(expected);
  return credit.year != expected.year || credit.month != expected.month || credit.day != expected.day ? 1 : 0;
}

std::int16_t add_combine_question(std::int16_t window) {
  return add_yes_no_field(window, &new62list->combine_partial[current_option],
                          "Combine first partial payment with first regular payment?", nullptr, nullptr, nullptr,
                          on_combine_clicked, 748, prompt_left, field_left);
}

void add_partial_payment_bar(std::int16_t window) {
  if (totlist->pay_flag)
    add_button_bar(window, ps.pressed, nullptr, schedule_bar, 2, 0);
  else
    add_button_bar(window, nullptr, nullptr, done_bar, 1, 0);
}

void partial_payment_page(std::int16_t window, std::int16_t rebuild) {
  const int i = current_option;
  if (rebuild) {
    rebuild_schedule(window);
    return;
  }
  bool custom = false;
  if (totlist->pay_flag) {
    if (paylist->part_flag[i] && config_51->ask_combine_partial) add_combine_question(window);
    if (has_form_fields(window)) {
      add_button_bar(window, ps.pressed, nullptr, schedule_bar, 2, 0);
      finish_window_layout(window);
      run_form(window, first_page_closing, 0, 0, 1);
      // The press decides between the two endings below. When the page had no fields, no form ran
      // and custom stays false, whatever ps.pressed still holds.
      custom = ps.pressed[BUTTON_CUSTOM] != 0;
      // The schedule fills the window alone.
      trim_form_fields(window, 0, static_cast<std::int16_t>(metrics_word(METRICS_FIRST_CURSOR)), 0);
    }
  }
  if (!read_date_text(paylist->pay_credit[i], ps.credit, 1900))
    report_text("Date annuity begins is improperly formatted: %s", text_of(paylist->pay_credit[i]));
  if (totlist->pay_flag && optlist->payments[i] == 1 && !paylist->part_flag[i]) paylist->full_pay[i] = 1;
  if (!totlist->pay_flag) {
    add_button_bar(window, nullptr, nullptr, done_bar, 1, 0);
    return;
  }
  if (custom)
    build_schedule_page(window);
  else
    refresh_option_row();
}
