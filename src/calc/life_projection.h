#pragma once
// The year-by-year projection of a life income option of the projection
// program: income, appreciation, turnover, fees, payout by type, the
// beneficiary's tax by tiers, the income and tax-savings reinvestment
// accounts, life insurance premiums and spending, principal additions, and
// the estates settled at the deaths. The figures go into the option's row of
// yearly_results.
#include <cstdint>

#include "case/case_records.h"

struct totlist_record;
struct agelist_record;
struct optlist_record;
struct bldlist_record;

// The state of one option's projection.
struct projection_state {
  double value = 0;                    // V, the plan's assets
  double unit = 1;                     // U, grows with appreciation, shrinks with withdrawals
  double basis_index = 1;              // B1, income-tax basis per unit
  double tier_index = 1;               // B2, tier basis per unit
  double basis = 0;                    // BA, income-tax basis
  double tier_basis = 0;               // BB, amounts placed and retained
  double tier_ordinary = 0;            // T1, undistributed ordinary income
  double tier_qualified = 0;           // T2, undistributed qualified dividends
  double tier_gain = 0;                // T3, undistributed realized gains
  double makeup = 0;                   // M, makeup account of a net income unitrust
  double inc_acct = 0, inc_basis = 0;  // income account and its basis
  double tax_acct = 0, tax_basis = 0;  // tax-savings account and its basis
  double spend_base = 0;
  std::int16_t flip = 0;  // 0 not yet, 1 flips this year, 2 flipped
  double annuity_by_year[MAX_YEARS] = {};
};

void project_life_income_option(totlist_record* totals, agelist_record* ages, optlist_record* options,
                                bldlist_record* build, void** row, int slot);

// Takes a (dollars above 1, a fraction of balance + extra base at most 1,
// nothing at 0) from the balance, or the amount already in *out when
// `given` is set, and shrinks the unit index (when there is one) in
// proportion.
void withdraw_from_principal(double* out, double* balance, double* unit, double a, double extra_base,
                             std::int16_t given);

// 1 when selling the fraction e of principal P costs less gain tax than the
// gift of the rest saves in income tax.
std::int16_t sale_tax_below_savings(double principal, double e, int slot);

// The largest fraction of principal to sell whose gain tax the deduction
// covers, by bisection to 1e-8.
double optimal_sale_fraction(double principal, int slot);
