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

// --- Stock valuation ---

// Valuation methods of a stock: the mean of the day's high and low price, or
// a mutual fund's closing price.
enum stock_method : std::int16_t { STOCK_MEAN_PRICE = 0, STOCK_CLOSING_PRICE = 1 };
// The value of a holding on the date of gift, to cents.
double stock_holding_value(int method, double shares, double high, double low, double closing);
// Held more than one year: a gift on the first anniversary of the purchase
// is still short-term. Dates are year, month, day.
bool held_long_term(int gift_year, int gift_month, int gift_day, int bought_year, int bought_month, int bought_day);

// The long-term and short-term parts of a gift of stock, and the netting of
// a loss of one part against the gain of the other: only when the whole gift
// has no loss, the part with the loss keeps its value as basis and the other
// part's basis grows by that loss, up to its own value.
struct stock_split {
  double long_value = 0, long_basis = 0, short_value = 0, short_basis = 0;
  bool short_loss_netted = false, long_loss_netted = false;
};
void net_stock_losses(stock_split& s, double total_value, double total_basis);

// The property kind of a gift valued by the stock tool (the case's kinds: 0
// cash, 1 long-term, 2 short-term, 4 capital loss, 5 several types).
int stock_gift_property_kind(double cash, const stock_split& s, double total_value, double total_basis);

// --- Deduction for a gift annuity termination ---

// One row of the annuity's taxation schedule: the years it runs (an end year
// of 9999 means onward) and the capital gain and tax-free parts of a year.
struct termination_row {
  std::int16_t start = 0, end = 0;
  double gain = 0, tax_free = 0;
};
inline constexpr std::int16_t termination_onward = 9999;
struct termination_inputs {
  std::int16_t reason = 0;  // 0 death of the last annuitant, 1 payments given to the charity
  double first_payment = 0, full_payment = 0, final_payment = 0;
  std::int16_t final_year = 0;
  std::int16_t rows = 0;
  termination_row row[6];
};
struct termination_result {
  double deduction = 0;
  double reported_tax_free = 0, reported_gain = 0;                    // of the final year's payment
  double undistributed_tax_free = 0, undistributed_gain = 0;          // reason 1
  bool cleared_onward_gain = false, cleared_onward_tax_free = false;  // amounts refused in the onward row
};
// The deduction: at death the tax-free part not yet received, when the
// payments are given away that and the capital gain not yet reported. An
// onward row after the final year must hold no amounts: they are zeroed in
// `in` and flagged.
termination_result termination_deduction(termination_inputs& in);
// The schedule used without a case annuity: years from `this_year` for the
// rows in use, amounts 0, the last row onward.
void default_termination_rows(termination_inputs& in, std::int16_t this_year);
// After a row's year was edited: rows made contiguous, no row ending before
// it starts.
void mend_termination_years(termination_inputs& in);
// After the number of rows changed.
void resize_termination_rows(termination_inputs& in, std::int16_t rows);
