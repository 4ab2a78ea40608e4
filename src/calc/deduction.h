#pragma once
// Qualification figures of the charitable deduction.
#include <cstdint>

struct agelist_record;
struct optlist_record;

// The 5% probability test of an annuity trust (Rev. Rul. 77-374): the years
// until the trust is exhausted when it earns the IRS rate i and pays the
// adjusted payout q (b paid at the start), and the probability that a
// measuring life is still alive then. Both are 0 when q does not exceed i.
// The term and its type shape the probability: the shorter of lives and a
// term ending first gives 0, the longer of them gives 1.
void probability_of_exhaustion(double* probability, double* years, const std::int16_t* ages, std::int16_t lives,
                               std::int16_t first_group, double q, double i, double term, std::int16_t term_type,
                               double b);

// The factor of an annuity trust (a, l), rounded to factor_precision. For
// gifts after 13 December 1995 (or without a readable gift date) a payout
// above the IRS rate that would exhaust the trust while a life may still be
// alive ends the payments at exhaustion: *exhaust_limited is then 1 and
// optlist->exhaust_years holds the years.
double annuity_trust_factor(const agelist_record* ages, optlist_record* options, int slot,
                            std::int16_t* exhaust_limited);

// 1 when the case's gift date (totlist giftyear, giftmonth, giftday) is after
// 28 July 1997.
std::int16_t gift_after_july_1997();
// 1 when a remainder trust fails a test that denies it any deduction: an
// annuity trust with more than a 5% chance of exhausting its corpus, or an
// annuity trust or unitrust whose remainder is worth less than 10% (gifts
// after 28 July 1997) or whose payout is below 5% or above 50% (the latter
// for gifts after 28 July 1997). Its remainder's value then saves no tax.
std::int16_t trust_fails_qualification(const optlist_record* options, int slot);
// Which of those tests it fails, as bits (0: it passes them all).
enum trust_test_failure : int {
  TRUST_FAILS_REMAINDER = 1,
  TRUST_FAILS_PROBABILITY = 2,
  TRUST_FAILS_PAYOUT_LOW = 4,
  TRUST_FAILS_PAYOUT_HIGH = 8,
};
int trust_test_failures(const optlist_record* options, int slot);
// 1 when the option's property holds short-term or ordinary income
// appreciation (its basis below its value).
std::int16_t has_short_term_appreciation(int slot);
// Years from the gift date to installment k's payment date; 0 after
// reporting an invalid date.
double installment_years(int slot, int k);
// The share of the option's gift that its kind of property lets count:
// short-term and ordinary-income property count at basis; a gift of several
// kinds counts long-term property at value, short-term property at basis and
// cash in full; other property counts whole (1).
double deductible_property_share(int slot);
// Present value of a bargain sale's installments at a yearly rate.
double installments_present_value(int slot, double rate);
// The charitable fraction that pages and narratives show (mode 5: the
// donor's share of a bargain sale and of a split gift).
double deduction_fraction(double factor, const optlist_record* options, int slot, std::int16_t mode);

// Cleared when an option's factor cannot be computed; the compute driver
// sets it before the option pass and fails when it is 0 after it.
extern std::int16_t options_ok;

// The charitable factor of an option by its letter, rounded as each kind
// is; `number` is shown in messages, `quiet` keeps them back. A flexible
// gift annuity's factor comes from its start-year rates (payout solver),
// whose 10% question is asked only while *message_flag is 0 (never without
// a flag).
double option_factor(const agelist_record* ages, optlist_record* options, int slot, int number, std::int16_t quiet,
                     std::int16_t* message_flag = nullptr);

// The option's factor and its qualification tests, each reported as a
// warning only while *message_flag is 0 (it is then set), so one pass shows
// at most one. With `solve` set an option marked for a target has its payout
// solved, and a gift annuity failing the 10% test asks whether its rate may
// be lowered until it passes. An installment bargain sale worth more than
// the property is an error that clears options_ok.
double compute_option_deduction(const agelist_record* ages, optlist_record* options, int slot,
                                std::int16_t* message_flag, std::int16_t solve);

// The answer last given to the gift annuity's 10% question; it stands,
// without asking again, whenever the test fails after a message was shown.
extern std::int16_t reduce_rate_answer;

// Whole years from the gift date to a deferred annuity's start date (century
// base 1900); 0 for a date that does not read.
std::int16_t years_to_deferral_date(const char* date);

// The per-option pass: the factor with all lives (its messages shown when
// `solve` is set), with each life alone and for the fixed term alone into
// deduct_rows, charity_frac and deduct_frac, and a gift annuity's taxation.
void compute_life_factors(const agelist_record* ages, optlist_record* options, int slot, std::int16_t solve);
