#pragma once
// Actuarial factors of the charitable deduction: the present value of what
// the charity receives when the payments end, for lives, a fixed term, both,
// or payments that start after a deferral. Every walk over the IRS table of
// the case (current_irs_table) is bounded by engine_params.mortality_ages.
//
// Rates are fractions, factors fractions of the amount given, ages whole.
// Checked against the published IRS tables: Table S (2010CM, 90CM) and U(1)
// at every rate and age, Tables B and D at every rate and term, Table K and
// Table F at every rate, frequency and month.
#include <cstdint>

struct agelist_record;
struct optlist_record;

// Sum over k < n of (1/n)(1 + i)^((k + s)/n), s = 0 at the end of periods,
// else 1; 4 decimals. At the end of periods this is the Table K adjustment.
double frequency_adjustment(std::int16_t n, std::int16_t end_of_period, double i);
// Sum over k < n of (1/n) / (1 + i)^(m/12 + k/n); 6 decimals (Table F).
double deferral_adjustment(std::int16_t n, std::int16_t months, double i);

// Factor inputs of an option slot from its letter's kind, the case's IRS rate
// and the configuration.
void set_annuity_trust_factors(int slot);                                                    // a, l
void set_unitrust_factors(int slot);                                                         // u, t
void set_annuity_payment_factors(optlist_record* options, std::int16_t deferred, int slot);  // c to h

// The annual payment of a payout under the configured rounding mode: 0 the
// annual payment in cents, 1 each payment to the nearest cent, 2 each payment
// up to the next cent (n payments a year). `dollar` rounds the annual
// payment to cents first whatever the mode.
double rounded_annual_payment(double annual, std::int16_t n, std::int16_t mode, bool dollar, double* per_payment);
// The payment per period under the mode's rule: up to the next cent under
// mode 2, else to the nearest cent.
double payment_per_period(double annual, std::int16_t n, std::int16_t mode);
// eff_rate from the rounded payment on principal P.
void round_annuity_payment(optlist_record* options, int slot, double principal);
// The same on the option's own base (a gift annuity with a retained life
// estate pays on its share); also sets adj_rate and orig_adj_rate.
void round_option_annuity_payment(optlist_record* options, int slot);

// Remainder factor of lives whose payments start at ages_start (1 or 2
// lives), valued at ages_gift; v the discount factor, c the adjusted rate, d
// the payout, e added for payments at the start of a period. The annuity
// value goes to *annuity_value. Not clamped: it may be negative.
double remainder_factor_lives(const std::int16_t* ages_gift, const std::int16_t* ages_start, std::int16_t lives,
                              double v, double c, double d, double e, double* annuity_value);

// Value of $1 a year paid at the end of each year for as long as one of the
// lives lives, v the discount factor: (1 - R) / i from the remainder factor
// R = 1 - i x L as the IRS tables print it (rounded to factor_precision).
double life_annuity_factor(const std::int16_t* ages, std::int16_t lives, double v);

// Life or term factor for a whole term and term type 0 to 2 (agelist's
// fixed_term); a = adj_rate, c = orig_adj_rate, e = period_add, f =
// first_period, p the payout. With clamp a negative factor becomes 0.
double life_term_factor(const std::int16_t* ages, std::int16_t lives, double v, double a, double c, double e, double f,
                        double p, std::int16_t term, std::int16_t term_type, bool clamp);
// Any term (fractional terms interpolated between whole years) and type 3,
// where the first `first_group` lives are paid for life and the others for
// the shorter of their lives and the term.
double life_term_factor_at(const std::int16_t* ages, std::int16_t lives, double v, double a, double c, double e,
                           double f, double p, double term, std::int16_t first_group, std::int16_t term_type,
                           bool clamp);
// Type 3 when an annuity trust's exhaustion after `exhaustion_years` limits
// the payments (the type-2 factors for those years stand for the lives).
double life_term_factor_exhausted(const std::int16_t* ages, std::int16_t lives, double v, double a, double c, double e,
                                  double f, double p, double term, std::int16_t first_group, double exhaustion_years,
                                  bool clamp);
// The clamped factor rounded to factor_precision.
double life_term_factor_rounded(const std::int16_t* ages, std::int16_t lives, double v, double a, double c, double e,
                                double f, double p, double term, std::int16_t first_group, std::int16_t term_type);

// Term certain: 1 - a x (annuity certain of n years).
double term_annuity_factor(double a, double v, std::int16_t years);
// Interpolated between whole years and rounded to factor_precision; the
// first never below 0, the second as computed.
double term_annuity_factor_rounded(double a, double v, double years);
double term_factor_interpolated(double a, double v, double years);
// v^years, interpolated and rounded the same way (unitrust for a term).
double term_unitrust_factor(double v, double years);

// Present value at rate i of 1 received when the lives (or the term) end (A),
// and of the depreciable part with useful life n years (B).
void remainder_value_sums(const std::int16_t* ages, std::int16_t lives, std::int16_t term, std::int16_t term_type,
                          double* a, double* b, double i, std::int16_t useful_life);
// Stores rle_factor and rle_depreciable_factor of a retained life estate slot.
void rle_remainder_factors(const agelist_record* ages, optlist_record* options, double rate, int slot);

// Rounding power of factors: -6 in the lead trust program or for a term
// without lives, else -5.
std::int16_t factor_precision();
