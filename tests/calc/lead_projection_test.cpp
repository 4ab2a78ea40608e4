// The yearly projection of lead-trust plans and the trust's income tax.
//
// Checked against hand computations on the built-in trust brackets (the 2004
// row: 15% to 1,950, 25% to 4,600, 28% to 7,000, 33% to 9,550, 35% above;
// gain at 15% from the first point) and the 3.8% net investment income tax
// above 9,550.
#include "calc/lead_projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calc/compute.h"
#include "calc/lead_trust.h"
#include "calc/result_records.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "lead_case.h"
#include "support/fake_backend.h"

namespace {

// Property at twice its cost basis.
class LeadProjection : public LeadCase {
 protected:
  void SetUp() override {
    LeadCase::SetUp();
    leadin->cost_basis = 0.5;
  }
  double at(int plan, int slot, int y) { return yearly_doubles(rows, plan, slot)[y]; }
  void yields(int plan, double yield, double appreciation) {
    for (int y = 1; y < MAX_YEARS; ++y) {
      leadin->yield[plan][y] = yield;
      leadin->appreciation[plan][y] = appreciation;
    }
  }
};

// One year of a non-grantor trust's tax. The charity's payment is deducted
// from ordinary income first, then gain-rate income, then capital gain.
TEST_F(LeadProjection, TrustIncomeTaxFixedPoint) {
  struct Row {
    const char* what;
    lead_year_income in;
    double federal, state;
    int passes;
  } table[] = {
      // Ordinary 50,000 - 30,000 = 20,000 taxable: 2,468.50 + .35 x 10,450 =
      // 6,126.00, plus .038 x (20,000 - 9,550) = 397.10: 6,523.10. The tax
      // changes by less than a dollar on the second pass.
      {"ordinary income after the payment", {50000, 0, 0, 0, 30000, 0, 1, 0, 0, 2024}, 6523.10, 0, 2},
      // State 5% of (50,000 - 30,000) = 1,000 is deducted: W = 19,000, tax
      // 2,468.50 + .35 x 9,450 = 5,776.00, surtax .038 x (19,000 + 1,000 -
      // 9,550) = 397.10.
      {"state tax", {50000, 0, 0, 0, 30000, 0, 1, 0, 0.05, 2024}, 6173.10, 1000, 2},
      // A payment above the income uses principal; its gain share .5 x 10,000
      // = 5,000 is less than the payment left over: no tax.
      {"payment above income", {50000, 0, 0, 0, 60000, 0, 0.5, 0, 0, 2024}, 0, 0, 2},
      // The old tax-exempt bit: ordinary income is not taxed.
      {"exempt income", {50000, 0, 0, 0, 30000, 0, 1, 1, 0, 2024}, 0, 0, 2},
      // Realized gain 250,000, basis share .75: the taxes paid from principal
      // add .25 of themselves to the gain. C = 242,500 + .25 T and T = .15 C
      // + .038 (C - 9,550), so T = 45,227.10 / .953 = 47,457.61. Passes:
      // 45,227.10, 47,352.77, 47,452.68, 47,457.38, 47,457.60.
      {"gain of principal used for the tax", {50000, 0, 0, 0, 60000, 250000, 0.75, 0, 0, 2024}, 47457.60, 0, 5},
  };
  for (const Row& row : table) {
    const lead_year_tax tax = trust_income_tax_fixed_point(row.in);
    EXPECT_NEAR(tax.federal, row.federal, 0.01) << row.what;
    EXPECT_NEAR(tax.state, row.state, 0.005) << row.what;
    EXPECT_EQ(tax.passes, row.passes) << row.what;
    EXPECT_NEAR(tax.balance, tax.ordinary_taxable - tax.federal - tax.state, 1e-9) << row.what;
    EXPECT_EQ(tax.negative, 0) << row.what;
  }
  // A basis share no projection makes (the growth index turned negative by
  // an appreciation below -100%) makes each pass add more than the last
  // one's tax: the passes stop at their cap.
  const lead_year_tax tax = trust_income_tax_fixed_point({50000, 0, 0, 0, 60000, 250000, -20, 0, 0, 2024});
  EXPECT_EQ(tax.passes, TRUST_TAX_MAX_PASSES);
}

// The donor's tax on a grantor trust's income, at .37 ordinary and .20 gain.
TEST_F(LeadProjection, GrantorIncomeTax) {
  struct Row {
    const char* what;
    lead_year_income in;
    double tax;
    std::int16_t negative;
  } table[] = {
      // Principal used 60,000 - 50,000 at gain share .5: .37 x 50,000 + .20 x
      // 5,000 = 19,500 (the payment is not deducted).
      {"principal used", {50000, 0, 0, 0, 60000, 0, 0.5, 0, 0, 2024}, 19500, 0},
      {"exempt income", {50000, 0, 0, 0, 60000, 0, 0.5, 1, 0, 2024}, 1000, 0},
      // Gain-rate income 10,000 and realized gain 20,000 at .20: 6,000 more.
      {"gain-rate income", {40000, 10000, 0, 0, 0, 20000, 0.5, 0, 0, 2024}, 14800 + 6000, 0},
      // A loss of 100,000: 18,500 - .20 x 95,000 is below 0, stored as 0.
      {"loss", {50000, 0, 0, 0, 60000, -100000, 0.5, 0, 0, 2024}, 0, 1},
  };
  for (const Row& row : table) {
    const lead_year_tax tax = grantor_income_tax(row.in);
    EXPECT_NEAR(tax.federal, row.tax, 1e-6) << row.what;
    EXPECT_EQ(tax.state, 0.0) << row.what;
    EXPECT_EQ(tax.negative, row.negative) << row.what;
  }
}

// A non-grantor lead annuity trust of 1,000,000 (basis 500,000) paying 3%
// for 2 years; income 5%, appreciation 2%, a principal fee of .5%.
// Year 1: income 50,000, value 1,020,000, fee 5,100, ordinary 44,900; after
// the payment of 30,000, 14,900 is taxed: 2,468.50 + .35 x 5,350 = 4,341.00
// plus .038 x (14,900 + 5,100 - 9,550) = 397.10, tax 4,738.10. Net 50,000 -
// 5,100 - 30,000 - 4,738.10 = 10,161.90: value 1,030,161.90, basis
// 510,161.90.
// Year 2: income 51,508.10, value 1,050,765.14, fee 5,253.83, taxable
// 16,254.27: 2,468.50 + .35 x 6,704.27 + .038 x 11,958.10 = 5,269.40. Net
// 10,984.87: value 1,061,750.01, basis 521,146.77.
TEST_F(LeadProjection, SimplePlanByHand) {
  leadin->years = 2;
  leadin->char_opt[0] = 'a';
  leadin->annuity[0] = 0.03;
  leadin->princ_fees[0] = 0.005;
  yields(0, 0.05, 0.02);
  compute();
  EXPECT_EQ(results.gift_tax[0], 0.0);  // within the exclusion
  EXPECT_EQ(results.payment[0], 30000.0);
  // clang-format off
  struct Row {
    int slot;
    double y0, y1, y2;
  } table[] = {
      {yr_value, 1000000, 1030161.90, 1061750.01}, {yr_income, 0, 50000, 51508.10},
      {yr_appreciation, 0, 20000, 20603.24},       {yr_fees, 0, 5100, 5253.83},
      {yr_payout, 0, 30000, 30000},                {yr_tax, 0, 4738.10, 5269.40},
      {yr_ordinary, 0, 14900, 16254.27},           {yr_gain, 0, 0, 0},
  };
  // clang-format on
  for (const Row& row : table) {
    EXPECT_EQ(at(0, row.slot, 0), row.y0) << row.slot;
    // Cents as shown beside the test, each within half a cent.
    EXPECT_NEAR(at(0, row.slot, 1), row.y1, 0.0051) << row.slot;
    EXPECT_NEAR(at(0, row.slot, 2), row.y2, 0.0051) << row.slot;
  }
  EXPECT_EQ(yearly_words(rows, 0, yr_year)[0], 2024);
  EXPECT_EQ(yearly_words(rows, 0, yr_year)[2], 2026);
  EXPECT_NEAR(totals.final_value[0], 1061750.01, 0.005);
  EXPECT_NEAR(totals.cost_basis[0], 521146.77, 0.005);
  EXPECT_NEAR(totals.payments[0], 60000, 1e-9);
  EXPECT_NEAR(totals.taxes[0], 10007.50, 0.005);
  EXPECT_NEAR(totals.federal_tax[0], 10007.50, 0.005);
  EXPECT_NEAR(totals.fees[0], 10353.83, 0.005);
  // Gain tax on the remainder: .20 x (1,061,750.01 - 521,146.77).
  EXPECT_NEAR(results.remainder_gain_tax[0], 108120.65, 0.005);
}

// A payment above income plus value is cut so that the value reaches 0;
// the value never goes below 0. A grantor trust's value is not reduced by
// the donor's tax.
TEST_F(LeadProjection, PaymentCutToTheTrustsValue) {
  leadin->lead_type = 2;
  leadin->years = 2;
  leadin->char_opt[0] = 'a';
  leadin->annuity[0] = 2000000;  // dollars
  yields(0, 0.05, 0);
  compute();
  EXPECT_EQ(at(0, yr_payout, 1), 1050000.0);
  EXPECT_EQ(at(0, yr_value, 1), 0.0);
  EXPECT_GT(at(0, yr_tax, 1), 0.0);  // paid by the donor
  EXPECT_EQ(at(0, yr_payout, 2), 0.0);
  EXPECT_EQ(at(0, yr_value, 2), 0.0);
  // A level 6%: income 50,000 less the 60,000 payment; the donor's tax of
  // .37 x 50,000 + .20 x .5 x 10,000 = 19,500 leaves the value alone.
  leadin->annuity[0] = 0.06;
  compute();
  EXPECT_EQ(at(0, yr_value, 1), 990000.0);
  EXPECT_NEAR(at(0, yr_tax, 1), 19500, 1e-9);
}

// The sell bit realizes the whole unrealized gain and resets the basis; a
// unitrust pays its rate of the value at the start of the year.
TEST_F(LeadProjection, SellBitAndUnitrust) {
  leadin->lead_type = 2;
  leadin->years = 2;
  leadin->char_opt[0] = 'r';
  yields(0, 0.05, 0);
  leadin->flags[0][2].word = SALE_SELL;
  compute();
  // Year 1: value 1,050,000 and basis 550,000 (income kept); year 2 sells:
  // gain 500,000, taxed .37 x 52,500 + .20 x 500,000 = 119,425.
  EXPECT_EQ(at(0, yr_gain, 1), 0.0);
  EXPECT_EQ(at(0, yr_gain, 2), 500000.0);
  EXPECT_NEAR(at(0, yr_tax, 2), 119425, 1e-9);
  EXPECT_EQ(totals.cost_basis[0], totals.final_value[0]);
  EXPECT_EQ(results.remainder_gain_tax[0], 0.0);

  leadin->flags[0][2].word = 0;
  leadin->char_opt[0] = 'u';
  leadin->annuity[0] = 0.04;
  leadin->flags[0][1].cost = 10000;  // a sale cost taken first, in dollars
  compute();
  EXPECT_EQ(at(0, yr_withdrawn, 1), 10000.0);
  EXPECT_NEAR(at(0, yr_payout, 1), 0.04 * 990000, 1e-9);
  EXPECT_NEAR(at(0, yr_payout, 2), 0.04 * at(0, yr_value, 1), 1e-9);
  EXPECT_NEAR(totals.payments[0], at(0, yr_payout, 1) + at(0, yr_payout, 2), 1e-9);
}

// The sale cost comes out of the value and takes the basis in proportion
// (1,000,000, basis 500,000, no income or growth); a dollar cost above the
// value takes only the value.
TEST_F(LeadProjection, SaleCostTakesValueAndBasis) {
  leadin->lead_type = 2;
  leadin->years = 1;
  leadin->char_opt[0] = 'r';
  struct Row {
    double cost, withdrawn, value, basis;
  } table[] = {
      // A quarter: 250,000 out, basis .75 x 500,000.
      {0.25, 250000, 750000, 375000},
      {10000, 10000, 990000, 495000},
      {2000000, 1000000, 0, 0},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.cost);
    leadin->flags[0][1].cost = row.cost;
    compute();
    EXPECT_NEAR(at(0, yr_withdrawn, 1), row.withdrawn, 1e-9);
    EXPECT_NEAR(totals.final_value[0], row.value, 1e-9);
    EXPECT_NEAR(totals.cost_basis[0], row.basis, 1e-9);
  }
}

// Stepped payments in the projection: 5% of the principal, then 1,000 more.
TEST_F(LeadProjection, SteppedSchedule) {
  leadin->lead_type = 2;
  leadin->years = 3;
  leadin->char_opt[0] = 'a';
  new66list->schedule_type[0] = 1;
  new66list->first_payment[0] = 0.05;
  new66list->step[0][0] = new66list->step[0][1] = 1000;  // years 2 and 3
  compute();
  EXPECT_EQ(at(0, yr_payout, 1), 50000.0);
  EXPECT_EQ(at(0, yr_payout, 2), 51000.0);
  EXPECT_EQ(at(0, yr_payout, 3), 52000.0);
}

// No trust: the donor pays tax on the income at fixed rates. Turnover .1 of
// the 500,000 gain realizes 50,000; income 50,000 of which 20% at the gain
// rate: tax .37 x 40,000 + .20 x (10,000 + 50,000) = 26,800.
TEST_F(LeadProjection, NoTrustAtTheDonorsRates) {
  leadin->years = 1;
  leadin->char_opt[0] = 'n';
  yields(0, 0.05, 0);
  new53list->turnover[0][1] = 0.1;
  new53list->gain_share[0][1] = 0.2;
  compute();
  EXPECT_EQ(results.principal[0], 1000000.0);
  EXPECT_EQ(results.total_cost[0], 1000000.0);
  EXPECT_NEAR(at(0, yr_tax, 1), 26800, 1e-9);
  EXPECT_EQ(at(0, yr_gain, 1), 50000.0);
  EXPECT_EQ(at(0, yr_qualified, 1), 10000.0);
  EXPECT_EQ(at(0, yr_ordinary, 1), 40000.0);
  EXPECT_NEAR(totals.final_value[0], 1000000 + 50000 - 26800, 1e-9);
  // Basis 500,000 + the gain realized + the income kept.
  EXPECT_NEAR(totals.cost_basis[0], 550000 + 23200, 1e-9);
  EXPECT_EQ(totals.payments[0], 0.0);
}

}  // namespace
