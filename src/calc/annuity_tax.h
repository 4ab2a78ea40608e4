#pragma once
// Income taxation of gift annuity payments: the expected return multiple of
// the unisex annuity tables of the income tax regulations (one life, last
// survivor, term-limited), the exclusion ratio, the capital gain of an
// annuity funded with appreciated property and the years it is reported
// over, the payments themselves, and the long- and short-term shares of a
// gain by property kind.
#include <cstdint>

struct agelist_record;
struct optlist_record;
struct paylist_record;

// The survivorship column behind the unisex annuity tables (Reg. 1.72-7(c)(1)):
// 117 entries, ages 0 to 116, 1,000,000 through age 5, 0 at 116. The
// built-in column; tests may point it at a table of their own.
extern const double* annuity_lx;

// Starts a computation: the warning about annuitants under 5 may be shown
// again (once), unless the notices are held.
void begin_annuity_taxation();
// While held, a computation of the same case again (the page view counting
// its pages at another zoom) says no notice that was said already.
void hold_annuity_taxation_notices(bool hold);

// Rounded half up to one decimal.
double round_return_multiple(double b);

// The multiple summed from the survivorship column, monthly payments: the
// years some life (or, `joint`, every life) is expected to be alive, plus
// 11/24 of a year for the payments of the year in which the annuity ends.
// It gives Tables V and VIII back at every age and term; Tables VI and VIA
// differ from it in a few cells by a tenth, where the published table holds.
double survivorship_return_multiple(std::int16_t lives, const std::int16_t* ages, bool joint);

// Last-survivor multiple plus the adjustment: two lives aged 5 to 115 read
// the published Table VI, other ages and one life are summed from the
// column. `report` warns about ages below 5, where the table is
// extrapolated.
double expected_return_multiple(std::int16_t lives, const std::int16_t* ages, double adjustment, std::int16_t report);
// Over a term of years ended earlier by the death of the last life (Table
// VIII for one life); no adjustment. A term of no years is 0.
double temporary_return_multiple(std::int16_t lives, const std::int16_t* ages, std::int16_t years);
// While all lives are alive (Table VIA for two lives aged 5 to 115).
double joint_life_return_multiple(std::int16_t lives, const std::int16_t* ages, double adjustment);

// Stores optlist->exp_return of a gift annuity slot by its letter.
void option_return_multiple(const agelist_record* ages, optlist_record* options, int i);
// The share of each payment that is tax-free, at most 1; 0 with a
// multiple of 0.
double exclusion_ratio(const optlist_record* options, int i);
// The gain to report, the gain per year and the years, from the amount
// given and its cost basis.
void annuity_tax_parts(const agelist_record* ages, optlist_record* options, int i, double amount, double cost_basis);
// The tax-free part of a year's payments on `amount`: the excluded share
// of the payment less the gain reported in it. The same in every program.
double annuity_tax_free_per_year(const optlist_record* options, int i, double amount);
// The annual payment, the payment per period and the first payment of
// `amount` with a first-period fraction; *label names the payment.
void calc_annuity_payments(const optlist_record* options, int i, double amount, double first_fraction,
                           const char** label, double* annual, double* per_period, double* first);
// The share of a full payment paid for the first period (0 when the first
// period has no days).
double first_payment_fraction(const optlist_record* options, const paylist_record* pay, int i);

double long_term_gain_share(int i);
double short_term_gain_share(int i);
double long_term_gain_part(double amount, int i);
double short_term_gain_part(double amount, int i);  // amount less the long-term part
double share_in_cents(double amount, double share);
double share_in_cents_by_rest(double amount, double share);
double product_of_rates(double a, double b);
double multiply_amounts(double a, double b);

// The donor's rate on the gain of option 0's property.
double property_gain_tax_rate();
std::int16_t is_ordinary_income_property();

// The home-sale exclusion of a retained life estate with a gift annuity.
double capital_gain_exclusion(int i);
double option_property_value(int i);
double option_cost_basis(int i);
