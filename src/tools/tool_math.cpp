/*
 * Calculators pass numbers or a record in and get back a result, or find their record adjusted in
 * place; nothing is remembered between calls. Rounding is left to the end of a calculation, so
 * intermediate factors keep their full precision. The termination functions work on one schedule
 * record: the setup, mending and resizing routines keep its years contiguous, and
 * termination_deduction relies on that to meet the final year in a single row. That function also
 * writes to its input when it refuses amounts.
 */
#include "tools/tool_math.h"

#include <algorithm>
#include <cmath>

#include "calc/tax.h"
#include "shell/numbers.h"

namespace {
double to_six(double x) { return round_decimal(x, -6, 1); }
}  // namespace

int periods_per_year(int frequency) {
  // Indexed by the frequency code, so code 3 gives 12 periods. The range test keeps other codes
  // from reading outside the table, and the 1 they get keeps later divisions by this count valid.
  static const int periods[] = {1, 2, 4, 12, 24, 26, 52, 365};
  return frequency >= 0 && frequency < 8 ? periods[frequency] : 1;
}

double present_value(double amount, double years, double rate_percent, int frequency) {
  const double n = periods_per_year(frequency);
  // Discounts over n * years periods at the rate per period: 1,100 due in one year at 10%
  // compounded annually is 1,100 / 1.10 = 1,000.00.
  return to_cents(amount / std::pow(1 + rate_percent / 100 / n, n * years));
}

double future_value(double amount, double years, double rate_percent, int frequency) {
  const double n = periods_per_year(frequency);
  return to_cents(amount * std::pow(1 + rate_percent / 100 / n, n * years));
}

double loan_payment(double principal, int payments, double rate_percent, int frequency) {
  if (payments <= 0) return 0;
  // At a zero rate growth would be 1 and the formula below would divide zero by zero, so the
  // principal is split evenly.
  if (rate_percent == 0) return to_cents(principal / payments);
  const double i = rate_percent / 100 / periods_per_year(frequency);
  // The factor by which a debt grows until the last payment. For 1,000 in 3 monthly payments at
  // 12%, i is 0.01 and growth 1.030301, giving a payment of 340.02.
  const double growth = std::pow(1 + i, payments);
  return to_cents(growth * i * principal / (growth - 1));
}

int rescale_payments(int payments, double old_periods, double new_periods, int limit) {
  if (old_periods <= 0) old_periods = 1;
  // 360 monthly payments changed to quarterly give 360 * 4 / 12 = 120. The clamp is done on the
  // double, before the cast, so a huge product cannot overflow the int.
  const double scaled = std::trunc(payments * new_periods / old_periods);
  return static_cast<int>(std::clamp(scaled, 0.0, static_cast<double>(limit)));
}

double blended_tax_rate(double federal, bool surtax_applies, double surtax_rate, double state, bool deductible) {
  const double s = surtax_applies ? surtax_rate : 0;
  // With federal 24%, surtax 3.8% and state 5%, the deductible case is 0.278 * 0.95 + 0.05 =
  // 0.3141; otherwise the rates simply add to 0.328.
  return deductible ? (federal + s) * (1 - state) + state : federal + s + state;
}

void rebalance_allocation(allocation& a, int changed) {
  switch (changed) {
    case ALLOC_STOCKS:
      // Bonds give way first and cash takes up what is left: stocks raised to 0.7 beside bonds of
      // 0.4 leave bonds 0.3 and cash 0.
      if (a.stocks + a.bonds > 1) a.bonds = 1 - a.stocks;
      if (1 - a.stocks - a.bonds != a.cash) a.cash = 1 - a.stocks - a.bonds;
      break;
    case ALLOC_BONDS:
      if (a.stocks + a.bonds > 1) a.stocks = 1 - a.bonds;
      if (1 - a.stocks - a.bonds != a.cash) a.cash = 1 - a.stocks - a.bonds;
      break;
    default:
      // After a cash edit stocks shrink only if stocks and cash exceed the whole, and bonds take
      // the remainder. Stocks 0.6 and bonds 0.4 with cash set to 0.5 become 0.5 and 0.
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
  // The shares are weighted by income, not by holdings. Half in stocks paying 2% and half in bonds
  // paying 4% yield 3%; if all dividends are qualified, their share is 0.01 / 0.03 = 0.333333.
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
  // The surtax uses the same reduced base as the federal tax. On 100,000 with 5% deductible state,
  // 24% federal and 3.8% surtax, the base is 95,000 and the total 5,000 + 22,800 + 3,610 = 31,410.
  const double base = deductible ? std::max(0.0, amount - r.state) : amount;
  r.federal = base * federal;
  r.surtax = surtax_applies ? base * surtax_rate : 0;
  r.total = to_cents(r.federal + r.state + r.surtax);
  return r;
}

namespace {
using detail_routine = double (*)(double, double, double, std::int16_t, double*, double*, double*, double*, double*);
// Shared by both taxes, which differ only in the detail routine and in what they subtract first.
// The routine fills the detail through the pointers and returns the tax, which alone is rounded
// here.
transfer_tax_result transfer_tax(detail_routine routine, double taxable, double prior_gifts, double spousal,
                                 std::int16_t year) {
  transfer_tax_result r;
  // The engine leaves its detail untouched when nothing is taxable: start
  // from zeros so no earlier figures pass for these.
  if (taxable <= 0) return r;
  r.tax = to_cents(
      routine(taxable, prior_gifts, spousal, year, &r.taxable, &r.tentative, &r.prior_tax, &r.credit, &r.exclusion));
  return r;
}
}  // namespace

transfer_tax_result estate_tax(double estate, double charitable, double marital, double prior_gifts, double spousal,
                               std::int16_t year) {
  // Deductions larger than the estate are floored at zero, which makes transfer_tax return its
  // all-zero record.
  return transfer_tax(estate_tax_detail, std::max(0.0, estate - charitable - marital), prior_gifts, spousal, year);
}

transfer_tax_result gift_tax(double gift, double charitable, double annual_exclusion, double prior_gifts,
                             double spousal, std::int16_t year) {
  return transfer_tax(gift_tax_detail, std::max(0.0, gift - charitable - annual_exclusion), prior_gifts, spousal, year);
}

double stock_holding_value(int method, double shares, double high, double low, double closing) {
  // Any method other than the closing price uses the mean. The mean itself is not rounded, only
  // its product with the shares.
  return to_cents(method == STOCK_CLOSING_PRICE ? closing * shares : (high + low) / 2 * shares);
}

bool held_long_term(int gift_year, int gift_month, int gift_day, int bought_year, int bought_month, int bought_day) {
  if (gift_year >= bought_year + 2) return true;
  if (gift_year != bought_year + 1) return false;
  // Reached only when the years differ by exactly one. Bought on March 15, a gift on March 15 of
  // the next year is short-term and one on March 16 is long-term.
  return bought_month < gift_month || (bought_month == gift_month && bought_day < gift_day);
}

void net_stock_losses(stock_split& s, double total_value, double total_basis) {
  s.short_loss_netted = s.long_loss_netted = false;
  // With an overall loss both parts keep their own basis and both flags stay false.
  if (total_basis > total_value) return;
  if (s.long_basis <= s.long_value) {
    if (s.short_value < s.short_basis) {
      if (s.long_value > s.long_basis) s.short_loss_netted = true;
      // Long-term value 1,000 with basis 600 and short-term value 300 with basis 400: the loss of
      // 100 lifts the long-term basis to 700 and the short-term basis drops to 300. The total
      // basis stays 1,000.
      s.long_basis = std::min(s.long_basis + (s.short_basis - s.short_value), s.long_value);
      s.short_basis = s.short_value;
    }
  } else {
    if (s.short_value > s.short_basis) s.long_loss_netted = true;
    s.short_basis = std::min(s.short_basis + (s.long_basis - s.long_value), s.short_value);
    s.long_basis = s.long_value;
  }
}

int stock_gift_property_kind(double cash, const stock_split& s, double total_value, double total_basis) {
  const bool has_cash = cash > 0, has_long = s.long_value > 0, has_short = s.short_value > 0;
  // An overall loss is tested first, so it decides the kind even when the gift is a mixture or
  // includes cash.
  if (total_basis > total_value) return 4;
  if (has_cash && !has_long && !has_short) return 0;
  if (has_long && !has_short && !has_cash) return 1;
  if (has_short && !has_long && !has_cash) return 2;
  return 5;
}

termination_result termination_deduction(termination_inputs& in) {
  termination_result r;
  const int y = in.final_year;
  const double p1 = in.first_payment, pf = in.full_payment, pl = in.final_payment;
  const double cg1 = in.row[0].gain, tf1 = in.row[0].tax_free;
  double u_tf = 0, u_cg = 0, r_tf = 0, r_cg = 0;
  const int rows = std::clamp<int>(in.rows, 0, 6);
  for (int i = 0; i < rows; ++i) {
    termination_row& row = in.row[i];
    const int s = row.start, e = row.end;
    // Rows starting after the final year were never reached, so all their years count as
    // undistributed, both end years included.
    if (s > y) {
      if (e == termination_onward) {
        if (row.gain > 0.0001) {
          row.gain = 0;
          r.cleared_onward_gain = true;
        }
        if (row.tax_free > 0.0001) {
          row.tax_free = 0;
          r.cleared_onward_tax_free = true;
        }
      } else {
        u_tf += (e - s + 1) * row.tax_free;
        u_cg += (e - s + 1) * row.gain;
      }
      continue;
    }
    if (e < y) continue;
    if (y < e) {
      // Only the years after the final one are added here; the final year itself is split below
      // between what was paid and what was not.
      u_tf += (e - y) * row.tax_free;
      u_cg += (e - y) * row.gain;
    }
    if (s < e) {
      // The unpaid fraction of the final year stays undistributed. With 100 tax-free a year
      // through 2030, a final year of 2025 and 400 paid of 1,000, five later years give 500 and
      // the final year 60, together 560. A zero full payment counts the whole year as unpaid.
      const double q = pf == 0 ? 0 : pl / pf;
      r_tf = (1 - q) * row.tax_free;
      r_cg = (1 - q) * row.gain;
    } else if (i == 0) {
      const double q = p1 == 0 ? 0 : pl / p1;
      r_tf = (1 - q) * tf1;
      r_cg = (1 - q) * cg1;
    } else {
      // A later single-year row has no full payment to compare with, so the first year's
      // proportions are applied to the final payment. Gain is used up first, and what exceeds the
      // row's gain moves to the tax-free part. With first payment 1,000 (gain 200, tax-free 300),
      // final payment 500 and a row of gain 50 and tax-free 400, the shares are 100 and 250 in
      // all: gain 50 is reported, and tax-free 200.
      r_cg = std::max(0.0, row.gain - (p1 == 0 ? 0 : pl * cg1 / p1));
      r_tf = std::max(0.0, row.tax_free - ((p1 == 0 ? 0 : pl * (tf1 + cg1) / p1) - (row.gain - r_cg)));
    }
    r.reported_tax_free = to_cents(row.tax_free - r_tf);
    r.reported_gain = to_cents(row.gain - r_cg);
  }
  double d = 0;
  if (in.reason == 1) {
    r.undistributed_tax_free = to_cents(u_tf + r_tf);
    r.undistributed_gain = to_cents(u_cg + r_cg);
    // Rounded from the full sum, so it can differ by a cent from the two rounded parts.
    d = to_cents(u_tf + r_tf + u_cg + r_cg);
  } else {
    d = to_cents(u_tf + r_tf);
  }
  r.deduction = std::fabs(d) < 0.0001 ? 0 : d;
  return r;
}

void default_termination_rows(termination_inputs& in, std::int16_t this_year) {
  // Year offsets of the six rows. From 2024 they are 2024, 2025 to 2035, 2036, 2037 to 2042, 2043
  // and 2044; the last row in use is then opened to onward.
  static const std::int16_t starts[6] = {0, 1, 12, 13, 19, 20}, ends[6] = {0, 11, 12, 18, 19, 20};
  const int rows = std::clamp<int>(in.rows, 1, 6);
  for (int i = 0; i < 6; ++i) {
    in.row[i].start = static_cast<std::int16_t>(this_year + starts[i]);
    in.row[i].end = static_cast<std::int16_t>(this_year + ends[i]);
    in.row[i].gain = in.row[i].tax_free = 0;
  }
  in.row[rows - 1].end = termination_onward;
}

void mend_termination_years(termination_inputs& in) {
  const int rows = std::clamp<int>(in.rows, 1, 6);
  // Runs from the top so that one edit carries down through all later rows. If a row now ends in
  // 2030, a following row of 2029 to 2029 becomes 2031 to 2031.
  for (int i = 0; i < rows; ++i) {
    if (i > 0 && in.row[i].start != in.row[i - 1].end + 1)
      in.row[i].start = static_cast<std::int16_t>(in.row[i - 1].end + 1);
    if (in.row[i].end < in.row[i].start) in.row[i].end = in.row[i].start;
  }
}

void resize_termination_rows(termination_inputs& in, std::int16_t rows) {
  rows = std::clamp<std::int16_t>(rows, 1, 6);
  in.rows = rows;
  for (int i = 0; i < rows; ++i) {
    if (i > 0 && in.row[i].start != in.row[i - 1].end + 1)
      in.row[i].start = static_cast<std::int16_t>(in.row[i - 1].end + 1);
    // With six rows the fourth gets a span of six years, as in the default schedule. Elsewhere a
    // row that used to be the onward one is closed to a single year, so that the next can start
    // after it: going from two rows to three, 2025 onward becomes 2025 to 2025 and the third
    // starts in 2026.
    if (rows == 6 && i == 3)
      in.row[i].end = static_cast<std::int16_t>(in.row[i].start + 5);
    else if (in.row[i].end == termination_onward || in.row[i].end < in.row[i].start)
      in.row[i].end = in.row[i].start;
  }
  termination_row& last = in.row[rows - 1];
  last.end = termination_onward;
  last.gain = last.tax_free = 0;
}
