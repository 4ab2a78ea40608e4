#include "tools/tool_math.h"

#include <algorithm>
#include <cmath>

#include "calc/tax.h"
#include "shell/numbers.h"

namespace {
double to_cents(double x) { return round_decimal(x, -2, 1); }
double to_six(double x) { return round_decimal(x, -6, 1); }
}  // namespace

int periods_per_year(int frequency) {
  static const int periods[] = {1, 2, 4, 12, 24, 26, 52, 365};
  return frequency >= 0 && frequency < 8 ? periods[frequency] : 1;
}

double present_value(double amount, double years, double rate_percent, int frequency) {
  const double n = periods_per_year(frequency);
  return to_cents(amount / std::pow(1 + rate_percent / 100 / n, n * years));
}

double future_value(double amount, double years, double rate_percent, int frequency) {
  const double n = periods_per_year(frequency);
  return to_cents(amount * std::pow(1 + rate_percent / 100 / n, n * years));
}

double loan_payment(double principal, int payments, double rate_percent, int frequency) {
  if (payments <= 0) return 0;
  if (rate_percent == 0) return to_cents(principal / payments);
  const double i = rate_percent / 100 / periods_per_year(frequency);
  const double growth = std::pow(1 + i, payments);
  return to_cents(growth * i * principal / (growth - 1));
}

int rescale_payments(int payments, double old_periods, double new_periods, int limit) {
  if (old_periods <= 0) old_periods = 1;
  const double scaled = std::trunc(payments * new_periods / old_periods);
  return static_cast<int>(std::clamp(scaled, 0.0, static_cast<double>(limit)));
}

double blended_tax_rate(double federal, bool surtax_applies, double surtax_rate, double state, bool deductible) {
  const double s = surtax_applies ? surtax_rate : 0;
  return deductible ? (federal + s) * (1 - state) + state : federal + s + state;
}

void rebalance_allocation(allocation& a, int changed) {
  switch (changed) {
    case ALLOC_STOCKS:
      if (a.stocks + a.bonds > 1) a.bonds = 1 - a.stocks;
      if (1 - a.stocks - a.bonds != a.cash) a.cash = 1 - a.stocks - a.bonds;
      break;
    case ALLOC_BONDS:
      if (a.stocks + a.bonds > 1) a.stocks = 1 - a.bonds;
      if (1 - a.stocks - a.bonds != a.cash) a.cash = 1 - a.stocks - a.bonds;
      break;
    default:
      if (a.stocks + a.cash > 1) a.stocks = 1 - a.cash;
      if (1 - a.stocks - a.bonds != a.cash) a.bonds = 1 - a.stocks - a.cash;
      break;
  }
  // Differences of fractions leave crumbs like 1e-17 that would show a class
  // as held; round the shares to ten decimals.
  for (double* share : {&a.stocks, &a.bonds, &a.cash}) *share = std::max(0.0, round_decimal(*share, -10, 1));
}

blend_results blend_investments(const blend_inputs& in) {
  const allocation& a = in.shares;
  blend_results r;
  r.income_rate = to_six(a.cash * in.cash_interest + a.bonds * in.bond_interest + a.stocks * in.dividend_rate);
  r.appreciation_rate = to_six(a.bonds * in.bond_appreciation + a.stocks * in.stock_appreciation);
  if (r.income_rate != 0) {
    if (a.stocks > 0) r.qualified_share = to_six(in.qualified_share * a.stocks * in.dividend_rate / r.income_rate);
    if (a.bonds > 0) r.exempt_share = to_six(in.exempt_share * a.bonds * in.bond_interest / r.income_rate);
  }
  return r;
}

flat_tax_result flat_tax(double amount, double federal, double state, bool surtax_applies, double surtax_rate,
                         bool deductible) {
  flat_tax_result r;
  r.state = amount * state;
  const double base = deductible ? std::max(0.0, amount - r.state) : amount;
  r.federal = base * federal;
  r.surtax = surtax_applies ? base * surtax_rate : 0;
  r.total = to_cents(r.federal + r.state + r.surtax);
  return r;
}

namespace {
using detail_routine = double (*)(double, double, double, std::int16_t, double*, double*, double*, double*, double*);
transfer_tax_result transfer_tax(detail_routine routine, double taxable, double prior_gifts, double spousal,
                                 std::int16_t year) {
  transfer_tax_result r;
  // The engine leaves its detail untouched when nothing is taxable: start
  // from zeros so no earlier figures pass for these.
  if (taxable <= 0) return r;
  r.tax = to_cents(routine(taxable, prior_gifts, spousal, year, &r.taxable, &r.tentative, &r.prior_tax, &r.credit,
                           &r.exclusion));
  return r;
}
}  // namespace

transfer_tax_result estate_tax(double estate, double charitable, double marital, double prior_gifts, double spousal,
                               std::int16_t year) {
  return transfer_tax(estate_tax_detail, std::max(0.0, estate - charitable - marital), prior_gifts, spousal, year);
}

transfer_tax_result gift_tax(double gift, double charitable, double annual_exclusion, double prior_gifts,
                             double spousal, std::int16_t year) {
  return transfer_tax(gift_tax_detail, std::max(0.0, gift - charitable - annual_exclusion), prior_gifts, spousal,
                      year);
}
