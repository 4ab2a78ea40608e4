#pragma once
// The arithmetic of the Tools menu calculators, apart from their windows:
// time value of money, loan payments, blended tax rates and investment
// assumptions, and the flat and transfer tax calculators.
#include <cstdint>

// Periods a year of the payment and compounding frequencies (Annual ..
// Daily, indices 0 to 7); any other index gives 1.
int periods_per_year(int frequency);

// Present and future value of an amount at a yearly rate in percent (7.5
// means 7.5%) compounded `frequency` times a year, to cents.
double present_value(double amount, double years, double rate_percent, int frequency);
double future_value(double amount, double years, double rate_percent, int frequency);

// Level payment that repays `principal` in `payments` payments at a yearly
// rate in percent paid `frequency` times a year, to cents; 0 without payments.
double loan_payment(double principal, int payments, double rate_percent, int frequency);
// The number of payments after a frequency change keeping the loan's length
// in years, truncated toward zero and held within 0 .. `limit`.
int rescale_payments(int payments, double old_periods, double new_periods, int limit);

// Federal plus state income tax rate (fractions), with the surtax when it
// applies; with deductibility the state tax lowers the federal base.
double blended_tax_rate(double federal, bool surtax_applies, double surtax_rate, double state, bool deductible);

// The three shares of one portfolio (fractions).
struct allocation {
  double stocks = 0, bonds = 0, cash = 1;
};
enum allocation_class : int { ALLOC_STOCKS = 0, ALLOC_BONDS = 1, ALLOC_CASH = 2 };
// Brings the shares back to a whole after `changed` was edited: the edited
// class keeps its share and the others give way.
void rebalance_allocation(allocation& a, int changed);

struct blend_inputs {
  allocation shares;
  double dividend_rate = 0, qualified_share = 0, stock_appreciation = 0;
  double bond_interest = 0, exempt_share = 0, bond_appreciation = 0;
  double cash_interest = 0;
};
struct blend_results {
  double income_rate = 0, exempt_share = 0, qualified_share = 0, appreciation_rate = 0;
};
// The blended rates, to six decimals. A share of income is 0 while its class
// holds nothing, and also when the blended income rate is 0 (no income to
// share out).
blend_results blend_investments(const blend_inputs& in);

// Income or capital gains tax at flat rates: the unrounded parts and the
// total to cents.
struct flat_tax_result {
  double state = 0, federal = 0, surtax = 0, total = 0;
};
flat_tax_result flat_tax(double amount, double federal, double state, bool surtax_applies, double surtax_rate,
                         bool deductible);

// The federal estate or gift tax with its detail. A taxable amount of 0 has
// no tax and every part of the detail 0.
struct transfer_tax_result {
  double taxable = 0, tentative = 0, prior_tax = 0, credit = 0, exclusion = 0, tax = 0;
};
transfer_tax_result estate_tax(double estate, double charitable, double marital, double prior_gifts, double spousal,
                               std::int16_t year);
transfer_tax_result gift_tax(double gift, double charitable, double annual_exclusion, double prior_gifts,
                             double spousal, std::int16_t year);

// The largest result a calculator shows; at or above it the result is refused.
inline constexpr double tool_result_limit = 1e12;
