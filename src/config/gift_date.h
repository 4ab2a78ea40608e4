#pragma once
// The date of gift and its IRS discount rate month. A case uses the rate of
// its gift month or of one of the two months before it, as elected, or any
// other rate; the rules here choose the default month, set the rate and the
// month text, pick the IRS mortality table that fits the date, warn about a
// table or month that does not fit, and build the main-list summary.
//
// Month index of a date (the case's numbering): 12 x year + month - 23872, so
// April 1989 is 0 and May 1989 is 1. The rate table entry of gift month c is
// c + 2, of one month earlier c + 1, of two months earlier c.
#include <cstdint>
#include <string>

#include "config/config_hooks.h"

// IRS mortality tables of `ask_mort_table`.
enum irs_mortality_table : std::int16_t {
  TABLE_LN = 0,
  TABLE_80CNSMT = 1,
  TABLE_90CM = 2,
  TABLE_2000CM = 3,
  TABLE_2010CM = 4
};
// Rate choices: 0 the gift month, 1 and 2 one or two months back, 3 another rate.
inline constexpr std::int16_t RATE_OTHER = 3;

constexpr int gift_month_index(int year, int month) { return 12 * year + month - 23872; }
// The first gift months in which a newer mortality table is required, its
// months of choice between the old and the new table over.
inline constexpr int first_month_80cnsmt_required = gift_month_index(1989, 7);
inline constexpr int first_month_90cm_required = gift_month_index(1999, 7);
inline constexpr int first_month_2000cm_required = gift_month_index(2009, 7);
// The entry position d of month index c: max(c, 0). Only the gift month and
// the two months before it may be elected (IRC 7520(a)), so the months
// offered never move back to the table's last ones.
int rate_entry_position(int c);
// The rate of the month k months back from entry position d (the table's
// last entry when the table lacks the month: ask rate_month_in_table first).
double rate_months_back(int d, int k);
bool rate_month_in_table(int d, int k);
// "%s %d" (full month name, year) of the month k back from position d.
std::string rate_month_name(int d, int k);

// A month the table lacks whose rate the user typed in for the case.
struct kept_rate_month {
  int k = -1;
  double rate = 0;
};
// The month (0 to 2 back) with the highest or lowest rate, among those the
// table or the case holds; RATE_OTHER when none of the three has a rate.
// Before May 1989 always 2: the prescribed rate.
int highest_rate_choice(int c, int d, kept_rate_month kept = {});
int lowest_rate_choice(int c, int d, kept_rate_month kept = {});
int default_rate_choice(int c, int d, kept_rate_month kept = {});

// Which gift options favour which rate, and the kinds present (for the advice).
struct rate_favour {
  bool highest;
  bool lowest;
  bool gift_annuity;
  bool remainder_trust;
  bool lead_trust;
  bool retained_life_estate;
};
rate_favour classify_options_for_rate();

int table_2010cm_required(int c);
int gift_month_has_irs_rate();
// The rate of a case whose month has no rate in the table and for which no
// rate was given: not a number, so that nothing is computed with it.
double missing_discount_rate();
// 1 when the case's rate in use is missing (the gift month and the two
// before it lack rates, and the user has given none).
int case_discount_rate_missing();
int show_mortality_table_in_footer();

void update_discount_rate_month(int program);
void reset_discount_rate_month(int program);
void set_rate_month_from_today(case_rate_fields* fields, int flag);
// Re-chooses both program groups' rate months from the case's own dates
// (after the rate table grew).
void refresh_rate_months_from_case(case_rate_fields* fields);
void set_rate_choice(int choice);
// The user's own choice of month (0 to 2, or "Other"): the advice before
// computing no longer offers another month until the date changes it.
void elect_rate_choice(int choice);
// After a case is read: a saved month other than the date's automatic one
// counts as elected; startup defaults elect nothing. The rates typed for
// months the table lacks in the case before are forgotten.
void note_saved_rate_choices(int defaults);
int rate_choice_elected();

// Warns when table T does not fit month index c with rate choice k; 1 when warned.
int check_table_for_date(int table, int c, int choice);
// The short names ("LN", "80CNSMT", "90CM", "2000CM", "2010CM").
const char* mortality_table_short_name(int table);
// Rebuilds and shows the main-list summary of the gift date; returns it.
std::string update_gift_date_line();
void advise_discount_rate_choice();
// "%.1f for %s %d" of the month k back from entry position d ("%.1f
// prescribed for Pre-May 1989" for the first entry); for a month the table
// lacks, the case's kept rate or "Rate needed for %s %d".
std::string discount_rate_item_text(int d, int k, const double* kept_rate = nullptr);
// The user typed the rate of month k back, which the table lacks: the case
// uses and keeps it as its elected month.
void keep_typed_rate_month(int k, double rate);
// After a saved case is read: a rate month other than the gift month or the
// two before it is said and chosen again; 1 when it was.
int check_saved_rate_month();

// Set when a gift before May 1989 on a case without lives moved the table to
// LN; the next summary tells the user once.
extern bool mortality_note_armed;
