// Lead-trust principal, payout, deduction and transfer taxes.
//
// The annuity factor of a lead annuity trust is checked against every cell of
// IRS Table B (term certain); the principal searches, the testamentary
// iterations and the GST are checked against hand computations. Most cases
// put the donor's prior taxable gifts at $10,000,000, above the exclusion, so
// that every further gift or estate dollar is taxed at the flat 40% of the
// 2013 schedule: tax(x) = 0.4 x (the credit on the prior gifts and the credit
// of the year are both the tax on the $5,000,000 exclusion).
#include "calc/lead_trust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "calc/compute.h"
#include "calc/lead_projection.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "config/config.h"
#include "csv_oracle.h"
#include "lead_case.h"
#include "shell/messages.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

// Table B, 20 years at 5.0%: annuity 12.4622 (4 decimals); exact
// (1 - 1.05^-20) / .05 = 12.46221034.
constexpr double TABLE_B_20_AT_5 = 12.46221034;

// An annuity trust paying 6% for 20 years of property at its cost, the
// donor's prior taxable gifts at $10,000,000.
class LeadTrust : public LeadCase {
 protected:
  std::vector<std::string> calls;

  void SetUp() override {
    LeadCase::SetUp();
    leadin->years = 20;
    leadin->cost_basis = 1.0;
    leadin->prior_gifts = 10000000;
    leadin->char_opt[0] = 'a';
    leadin->annuity[0] = 0.06;
    compute_hooks().open_calculating_window = [this] { calls.push_back("open"); };
    compute_hooks().close_calculating_window = [this] { calls.push_back("close"); };
  }
};

TEST_F(LeadTrust, AnnuityFactorFollowsTableB) {
  auto table = read_reference_table("table_b.csv");
  ASSERT_GT(table.size(), 5000u);
  int reported = 0;
  for (const auto& row : table) {
    const double rate = row[0] / 100;
    const auto years = static_cast<std::int16_t>(row[1]);
    const double annuity = annuity_certain_factor(1.0, years, rate);
    if (std::fabs(annuity - row[2]) > 0.5e-4 + 1e-12 && reported++ < 20)
      ADD_FAILURE() << "Table B: rate " << row[0] << "%, " << years << " years: expected " << row[2] << ", computed "
                    << annuity << " (tolerance 0.5e-4)";
  }
  // $60,000 a year at the end of each year for 20 years at 5.0%: Table B
  // 12.4622 x 60,000 = 747,732 (the table's 4 decimals allow 60,000 x
  // 0.00005 = 3 dollars).
  double factor = -1, deduction = -1;
  lead_payout_factor('a', 60000, 20, 0.05, &factor, &deduction);
  EXPECT_EQ(factor, 0.0);
  EXPECT_NEAR(deduction, 747732, 3);
  // A rate: .06 x 12.4622103 = .74773262, rounded to 6 places.
  lead_payout_factor('a', 0.06, 20, 0.05, &factor, &deduction);
  EXPECT_DOUBLE_EQ(factor, 0.747733);
  EXPECT_EQ(deduction, 0.0);
  // A unitrust paying the IRS rate: 1 - (1 - .05/1.05)^20 = 1 - 1.05^-20,
  // one less Table B's remainder .376889.
  lead_payout_factor('u', 0.05, 20, 0.05, &factor, &deduction);
  EXPECT_DOUBLE_EQ(factor, 0.623111);
  // A rate of 0: p x n.
  EXPECT_DOUBLE_EQ(annuity_certain_factor(0.05, 20, 0.0), 1.0);
  lead_payout_factor('r', 0.05, 20, 0.05, &factor, &deduction);
  EXPECT_EQ(factor + deduction, 0.0);
}

// A level annuity input up to 1 is a rate of the principal, a larger one
// dollars a year (grantor trust: no gift tax, principal = amount).
TEST_F(LeadTrust, LevelAnnuityRateOrDollars) {
  leadin->lead_type = 2;
  struct Row {
    double input, rate, payment, factor, deduction;
  } table[] = {
      // .06 x 1,000,000; factor .747733 (Table B) x 1,000,000.
      {0.06, 0.06, 60000, 0.747733, 747733},
      // 60,000 / 1,000,000; the dollar deduction 60,000 x 12.4622103.
      {60000, 0.06, 60000, 0, 60000 * TABLE_B_20_AT_5},
  };
  for (const Row& row : table) {
    leadin->annuity[0] = row.input;
    compute();
    SCOPED_TRACE(row.input);
    EXPECT_DOUBLE_EQ(results.payout_rate[0], row.rate);
    EXPECT_DOUBLE_EQ(results.payment[0], row.payment);
    EXPECT_DOUBLE_EQ(results.factor[0], row.factor);
    EXPECT_NEAR(results.deduction[0], row.deduction, 0.005);
  }
}

TEST_F(LeadTrust, GrantorTrustUnderMethodOnePaysNoGiftTax) {
  leadin->lead_type = 2;
  compute();
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"}));
  EXPECT_EQ(results.gift_tax[0], 0.0);
  EXPECT_EQ(results.principal[0], 1000000.0);
  EXPECT_EQ(results.total_cost[0], 1000000.0);
  EXPECT_EQ(results.taxable_gift[0], 0.0);
  // The deduction saves income tax: .37 x 747,733 = 276,661.21.
  EXPECT_NEAR(results.income_tax_saving[0], 276661.21, 0.005);
  EXPECT_NEAR(results.net_cost[0], 1000000 - 276661.21, 0.005);
  // A grantor trust has no estate figures.
  EXPECT_EQ(results.estate_after_gift[0] + results.estate_tax[0] + results.adjusted_taxable_gifts[0], 0.0);
  EXPECT_NE(rows[0][yr_value], nullptr);
  EXPECT_EQ(rows[1][yr_value], nullptr);  // one plan, one row
}

// Method 0: the gift tax comes out of the amount. With D = .747733 S the gift
// tax is .4 x .252267 S = .1009068 S, so S = 1,000,000 / 1.1009068 =
// 908,342.10; when the property is sold to pay the tax the gain tax adds
// (1 - .5 basis) x .20 = .1 of it: S = 1,000,000 / 1.11099748 = 900,092.05.
TEST_F(LeadTrust, MethodZeroSolvesPrincipalPlusTaxesToTheAmount) {
  leadin->principal_method = 0;
  leadin->cost_basis = 0.5;
  struct Row {
    std::int16_t pay_cg;
    double principal;
  } table[] = {{0, 908342.10}, {1, 900092.05}};
  for (const Row& row : table) {
    leadin->pay_cg = row.pay_cg;
    compute();
    SCOPED_TRACE(row.pay_cg);
    const double sum = results.principal[0] + results.gift_tax[0] + results.gift_tax_gain_tax[0];
    EXPECT_NEAR(sum, 1000000, 0.001);
    EXPECT_NEAR(results.principal[0], row.principal, 0.01);
    EXPECT_EQ(results.total_cost[0], 1000000.0);
    EXPECT_NEAR(results.gift_tax[0], 0.4 * (results.principal[0] - results.deduction[0]), 0.001);
    EXPECT_EQ(results.gift_tax_gain_tax[0] > 0, row.pay_cg == 1);
  }
  // Without prior gifts the taxable gift (about 230,000) is within the
  // exclusion: no tax and the principal is the amount.
  leadin->prior_gifts = 0;
  compute();
  EXPECT_EQ(results.gift_tax[0], 0.0);
  EXPECT_EQ(results.gift_tax_gain_tax[0], 0.0);
  EXPECT_EQ(results.principal[0], 1000000.0);
}

// Method 2: the first plan as method 1, every later plan funded with the
// first plan's total (principal plus gift tax), and the method put back.
TEST_F(LeadTrust, MethodTwoGivesEveryPlanTheFirstPlansTotalCost) {
  leadin->principal_method = 2;
  leadin->num_options = 3;
  leadin->char_opt[1] = 'u';
  leadin->annuity[1] = 0.05;
  leadin->char_opt[2] = 'n';
  compute();
  // Plan 1: 1,000,000 + .4 x 252,267 = 1,100,906.80.
  EXPECT_EQ(results.principal[0], 1000000.0);
  EXPECT_NEAR(results.total_cost[0], 1100906.80, 0.005);
  for (int plan = 1; plan < 3; ++plan) {
    SCOPED_TRACE(plan);
    EXPECT_DOUBLE_EQ(results.total_cost[plan], results.total_cost[0]);
    EXPECT_NEAR(results.principal[plan] + results.gift_tax[plan], results.total_cost[0], 0.001);
  }
  EXPECT_GT(results.gift_tax[1], 0.0);
  EXPECT_DOUBLE_EQ(results.principal[2], results.total_cost[0]);  // no trust keeps all of it
  EXPECT_EQ(leadin->principal_method, 2);
}

// Solving the payout for a target deduction: the smallest payout (to 6
// places) whose factor reaches the target; it becomes the case's input.
TEST_F(LeadTrust, PayoutSolvedForTheTargetDeduction) {
  new60list->optimize_lead[0] = 1;
  struct Row {
    char letter;
    double target;
  } table[] = {{'a', 1.0}, {'a', 0.5}, {'u', 0.6}};
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(1, row.letter) + " " + std::to_string(row.target));
    leadin->char_opt[0] = row.letter;
    leadin->annuity[0] = 0.06;
    new60list->target_deduction[0] = row.target;
    compute();
    const double payout = leadin->annuity[0];
    EXPECT_EQ(results.payout_rate[0], payout);
    EXPECT_GE(results.factor[0], row.target);
    double below = 0, unused = 0;
    lead_payout_factor(row.letter, payout - 0.000001, 20, 0.05, &below, &unused);
    EXPECT_LT(below, row.target);
  }
  // 100% takes a factor of exactly 1: a payout of at least .05 / (1 -
  // 1.05^-20) = .080243 (less one unit in the sixth place of the factor).
  leadin->char_opt[0] = 'a';
  new60list->target_deduction[0] = 1.0;
  compute();
  EXPECT_EQ(results.factor[0], 1.0);
  EXPECT_NEAR(leadin->annuity[0], 0.080243, 0.000001);
  EXPECT_TRUE(below_target_deduction(0.9999999, 0));
  EXPECT_FALSE(below_target_deduction(1.0, 0));
  // A solve flag of 0 uses the payout input and stores nothing.
  leadin->annuity[0] = 0.06;
  results.payment[0] = 0.06;
  free_projection_arrays(rows);
  alloc_projection_arrays(rows, 1, 20, 0, 0, 0);
  project_lead_trust(leadin, rows[0], &totals, &results, 0, 0.05, 0);
  EXPECT_EQ(leadin->annuity[0], 0.06);
  EXPECT_DOUBLE_EQ(results.factor[0], 0.747733);
}

// The searches count their bounds in whole units of the last decimal: a
// midpoint such as .008346, held in binary a hair below, once cut to
// .008345 and the search ended a unit short of the target.
TEST_F(LeadTrust, TargetSearchesReachTheTarget) {
  new60list->optimize_lead[0] = 1;
  // Level annuity, 20 years at 5%, target 10.4%: .008345 x 12.46221034 =
  // .103997 is short, .008346 gives .104010 (Table B annuity, hand-computed).
  new60list->target_deduction[0] = 0.104;
  compute();
  EXPECT_NEAR(leadin->annuity[0], 0.008346, 1e-12);
  EXPECT_DOUBLE_EQ(results.factor[0], 0.10401);

  // Schedules on 1,000,000 for 10 years at 5%.
  leadin->years = 10;
  for (int k = 0; k < 9; ++k) new66list->step[0][k] = 0.05;  // years 2 to 10
  new66list->regular_payment[0] = 0.01;
  new66list->balloon_years[0] = 2;
  struct Row {
    std::int16_t type;
    double target, value;
  } table[] = {
      // Stepped 5% a year at a 5% rate: each year is worth f / 1.05, so the
      // share is 10 f / 1.05 and a target of .115 takes f = .012075.
      {1, 0.115, 0.012075},
      // Balloon: .01 for 8 years (annuity 6.46321276) and B in years 9 and 10
      // (1.05^-9 + 1.05^-10 = 1.25852217): B = (.394 - .0646321276) /
      // 1.25852217 x 1,000,000 = 261,710.03.
      {2, 0.394, 261710.03},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.type);
    new66list->schedule_type[0] = row.type;
    new60list->target_deduction[0] = row.target;
    solve_schedule_for_target(0, 1000000, 10, 0.05);
    double& solved = row.type == 1 ? new66list->first_payment[0] : new66list->balloon_payment[0];
    const double unit = row.type == 1 ? 1e-9 : 1000000 * 1e-9;
    EXPECT_NEAR(solved, row.value, row.type == 1 ? 1.5e-9 : 0.005);
    EXPECT_GE(schedule_present_value(0, 1000000, 10, 0.05) / 1000000, row.target);
    solved -= unit;  // one unit less falls short
    EXPECT_LT(schedule_present_value(0, 1000000, 10, 0.05) / 1000000, row.target);
  }
}

// Present values of the schedules, 3 years at 5%, principal 100,000.
// Stepped: 5% of principal, then 1,000 dollars more a year: 5,000/1.05 +
// 6,000/1.05^2 + 7,000/1.05^3 = 16,250.94. Balloon: 1,000 dollars a year and
// 50% of principal in the last year: 952.38 + 907.03 + 43,191.88 = 45,051.29.
TEST_F(LeadTrust, SchedulesAndTheirTargetSolvers) {
  leadin->years = 3;
  new66list->schedule_type[0] = 1;
  new66list->first_payment[0] = 0.05;
  new66list->step[0][0] = new66list->step[0][1] = 1000;  // years 2 and 3
  EXPECT_NEAR(schedule_present_value(0, 100000, 3, 0.05), 16250.94, 0.005);
  new66list->schedule_type[0] = 2;
  new66list->regular_payment[0] = 1000;
  new66list->balloon_payment[0] = 0.5;
  new66list->balloon_years[0] = 1;
  EXPECT_NEAR(schedule_present_value(0, 100000, 3, 0.05), 45051.29, 0.005);

  // Through the plan: a schedule's deduction is its present value, its
  // factor the share of the principal, its rate and level payment 0.
  leadin->lead_type = 2;
  leadin->principal = 100000;
  compute();
  EXPECT_NEAR(results.deduction[0], 45051.29, 0.005);
  EXPECT_NEAR(results.factor[0], 0.4505129, 1e-7);
  EXPECT_EQ(results.payout_rate[0] + results.payment[0], 0.0);
  EXPECT_NEAR(totals.payments[0], 52000, 1e-9);

  // Target 60%: the balloon payment, then the stepped first payment.
  new60list->optimize_lead[0] = 1;
  new60list->target_deduction[0] = 0.6;
  compute();
  EXPECT_GE(results.factor[0], 0.6);
  EXPECT_LT(results.factor[0], 0.6 + 1e-6);
  EXPECT_GT(new66list->balloon_payment[0], 1.0);  // dollars now
  new66list->schedule_type[0] = 1;
  new66list->step[0][0] = new66list->step[0][1] = 0.1;  // 10% more a year
  compute();
  EXPECT_GE(results.factor[0], 0.6);
  EXPECT_LT(results.factor[0], 0.6 + 1e-6);
  // 60,000 = f x 100,000 x (1/1.05 + 1.1/1.05^2 + 1.21/1.05^3) = f x 100,000
  // x 2.995354, so f = .2003102.
  EXPECT_NEAR(new66list->first_payment[0], 0.6 / (1 / 1.05 + 1.1 / 1.1025 + 1.21 / 1.157625), 1e-8);
}

TEST_F(LeadTrust, GenerationSkippingTax) {
  // Annuity trust: the exemption 1,000,000 grows to 1.05^20 x 1,000,000 =
  // 2,653,297.71; against a remainder of 4,000,000 the ratio is 1 -
  // 2,653,297.71 / 4,000,000 = .3366756 and the tax 4,000,000 x .40 x
  // .3366756 = 538,680.92 (top rate of 2044: the 2013 schedule's 40%).
  lead_gst g = gst_on_annuity_trust(4000000, 1000000, 0.05, 20, 2044);
  EXPECT_NEAR(g.exemption, 2653297.71, 0.005);
  EXPECT_NEAR(g.ratio, 0.3366756, 1e-7);
  EXPECT_NEAR(g.tax, 538680.92, 0.005);
  // An amount paying its own tax: base 1,000,000 + 2,000,000 / 1.4 =
  // 2,428,571.43, ratio 1 - 1/2.4285714 = .5882353, tax .4 x base x ratio =
  // 571,428.57 (and the amount less the tax is the base).
  g = gst_on_amount(3000000, 1000000, 2044);
  EXPECT_NEAR(g.ratio, 0.5882353, 1e-7);
  EXPECT_NEAR(g.tax, 571428.57, 0.005);
  // Remainder of a unitrust: ratio 1 - 1,000,000 / 2,000,000 on the base.
  g = gst_on_remainder(2000000, 3000000, 1000000, 2044);
  EXPECT_DOUBLE_EQ(g.ratio, 0.5);
  EXPECT_DOUBLE_EQ(g.tax, 0.4 * 3000000 * 0.5);

  // An exemption covering the base gives ratio 0 and no tax, for each plan.
  leadin->pay_gst = 1;
  leadin->num_options = 3;
  leadin->char_opt[1] = 'u';
  leadin->annuity[1] = 0.05;
  leadin->char_opt[2] = 'n';
  for (double& x : leadin->gst_exmax) x = 5000000;
  for (int plan = 0; plan < 3; ++plan)
    for (int y = 1; y <= 20; ++y) leadin->yield[plan][y] = 0.05;
  compute();
  for (int plan = 0; plan < 3; ++plan) {
    SCOPED_TRACE(plan);
    EXPECT_EQ(results.gst_ratio[plan], 0.0);
    EXPECT_EQ(results.gst_tax[plan], 0.0);
  }
  EXPECT_NEAR(results.gst_exemption[0], 5000000 * std::pow(1.05, 20), 0.01);  // grown
  EXPECT_EQ(results.gst_exemption[1], 5000000.0);
  // A small exemption: tax, and the trust's basis rises by its gain share.
  for (double& x : leadin->gst_exmax) x = 100000;
  leadin->cost_basis = 0.5;
  compute();
  for (int plan = 0; plan < 3; ++plan) EXPECT_GT(results.gst_tax[plan], 0.0) << plan;
  const double v = totals.final_value[1];
  EXPECT_NEAR(results.gst_tax[1], 0.4 * v * (1 - 100000 / (results.principal[1] - results.deduction[1])), 0.01);
}

// A testamentary trust, the tax at 40% of the taxable estate, estate E =
// 20,000,000, amount A = 1,000,000, deduction D = .623111 A (5% for 20 years).
// Tax from other funds: T = .4(E - D) - B, B = .4(E - A - T) give T = .4(A -
// D) / .6 = 251,259.33; saved .4 E - B - T = .4 D = 249,244.40. Tax from the
// principal: S = A - .4(A - .623111 S), S = .6 A / (1 - .2492444) =
// 799,194.84.
TEST_F(LeadTrust, TestamentaryTrustIteratesTheEstateTax) {
  leadin->lead_type = 1;
  leadin->annuity[0] = 0.05;
  compute();
  EXPECT_EQ(results.principal[0], 1000000.0);
  EXPECT_NEAR(results.estate_tax_added[0], 251259.33, 0.01);
  EXPECT_NEAR(results.total_cost[0], 1251259.33, 0.01);
  EXPECT_NEAR(results.estate_tax_saved[0], 249244.40, 0.01);
  EXPECT_EQ(results.gift_tax[0] + results.taxable_gift[0] + results.net_cost[0], 0.0);
  // The basis steps up to the value at death and follows it (no gains).
  EXPECT_DOUBLE_EQ(totals.cost_basis[0], totals.final_value[0]);
  leadin->principal_method = 0;
  compute();
  EXPECT_NEAR(results.principal[0], 799194.84, 0.01);
  EXPECT_EQ(results.total_cost[0], 1000000.0);
  EXPECT_NEAR(results.deduction[0], 0.623111 * results.principal[0], 0.005);
}

// A principal the bisection cannot bracket ends the computation with the
// fatal message; the window closes and principal method 2 is put back.
TEST_F(LeadTrust, PrincipalNotFoundIsFatalAndUnwinds) {
  leadin->principal = -1000;
  leadin->principal_method = 2;
  leadin->num_options = 2;
  leadin->char_opt[1] = 'a';
  leadin->annuity[1] = 0.05;
  const int exit = run_long_operation([&] { compute(); });
  EXPECT_EQ(exit, 1);
  EXPECT_EQ(last_shown_message(fake), "Fatal Error (VLM): Can't find principal by binary search.");
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"}));
  EXPECT_EQ(leadin->principal_method, 2);
}

TEST_F(LeadTrust, DonorsEstateBelowThePrincipal) {
  leadin->donor_estate = 999999.4;
  EXPECT_EQ(check_donor_estate(MSG_WARNING), 1);
  EXPECT_EQ(last_shown_message(fake), "Warning: donor's estate of $999,999 is less than principal of $1,000,000.");
  leadin->lead_type = 2;
  EXPECT_EQ(check_donor_estate(MSG_WARNING), 0);
  leadin->lead_type = 0;
  leadin->donor_estate = 1000000;
  EXPECT_EQ(check_donor_estate(MSG_WARNING), 0);
}

// A new configuration counts the estate tax a lead trust's taxable gift adds
// at death. Without prior gifts the taxable gift of 1,000,000 x .252267 =
// 252,267 is within the exclusion: no gift tax, so the trust costs
// 1,000,000 and leaves 19,000,000 in the estate; at death in 2044 that gift
// joins the adjusted taxable gifts and, the estate being above the
// 5,000,000 exclusion, adds 0.4 x 252,267 = 100,906.80 of estate tax.
TEST_F(LeadTrust, NewConfigurationCountsTheExemptionTheGiftUsed) {
  reset_tax_tables();
  leadin->prior_gifts = 0;
  config_header->show_lead_estate_tax = builtin_configuration().config_header.show_lead_estate_tax;
  compute();
  EXPECT_EQ(results.gift_tax[0], 0.0);
  EXPECT_NEAR(results.principal[0] - results.deduction[0], 252267, 0.5);
  EXPECT_EQ(results.total_cost[0], 1000000.0);
  EXPECT_NEAR(results.estate_tax_added[0], 0.4 * (results.principal[0] - results.deduction[0]), 0.01);
  EXPECT_NEAR(results.estate_tax_added[0], 100906.80, 0.2);
}

// The estate at the end of the term: a non-grantor trust adds its taxable
// gift to the adjusted taxable gifts; the tax that adds is shown only when
// the configuration asks for it. No trust: the property kept is taxed.
TEST_F(LeadTrust, EstateConsequences) {
  leadin->num_options = 2;
  leadin->char_opt[1] = 'n';
  config_header->show_lead_estate_tax = 0;
  compute();
  // Plan 1: total 1,100,906.80 (see method 2), taxable gift 252,267.
  EXPECT_NEAR(results.estate_after_gift[0], 20000000 - 1100906.80, 0.005);
  EXPECT_NEAR(results.adjusted_taxable_gifts[0], 10000000 + 252267, 0.005);
  EXPECT_NEAR(results.estate_tax[0], 0.4 * results.estate_after_gift[0], 0.01);
  EXPECT_EQ(results.estate_tax_added[0], 0.0);
  // No trust: the 1,000,000 kept (no income or growth here) is taxed at 40%.
  EXPECT_DOUBLE_EQ(results.estate_with_remainder[1], 20000000.0);
  EXPECT_NEAR(results.estate_tax_added[1], 400000, 0.01);
  config_header->show_lead_estate_tax = 1;
  compute();
  // The taxable gift as an adjusted taxable gift adds nothing at a flat 40%
  // once the prior gifts passed the exclusion; it adds tax when they did not.
  EXPECT_NEAR(results.estate_tax_added[0], 0, 0.01);
  leadin->prior_gifts = 4900000;
  compute();
  EXPECT_GT(results.estate_tax_added[0], 0.0);
  // Super grantor: the estate keeps the income tax saving and pays the
  // trust's income tax.
  leadin->lead_type = 3;
  for (int y = 1; y <= 20; ++y) leadin->yield[0][y] = 0.05;
  compute();
  EXPECT_NEAR(results.estate_after_gift[0],
              20000000 - results.total_cost[0] + results.income_tax_saving[0] - totals.taxes[0], 0.005);
  EXPECT_GT(totals.taxes[0], 0.0);
}

// An output started while another is open computes into its own arrays; the
// rows it does not use stay empty, so its clean-up leaves the outer output's
// arrays in place.
TEST_F(LeadTrust, NestedOutputKeepsTheOuterPlansArrays) {
  totlist->num_charts[3] = 1;
  totlist->lead_dorate = 3;  // a rate of its own: no advice
  totlist->irs_rate = 0.05;
  leadin->num_options = 3;
  leadin->char_opt[1] = 'u';
  leadin->char_opt[2] = 'n';
  ASSERT_EQ(prepare_output(0), 1);
  const double* outer = yearly_doubles(yearly_results, 2, yr_value);
  ASSERT_NE(outer, nullptr);
  leadin->num_options = 1;
  ASSERT_EQ(prepare_output(0), 1);
  EXPECT_EQ(yearly_results[1][yr_value], nullptr);
  EXPECT_EQ(yearly_results[0][yr_after_tax], nullptr);  // a slot the engine does not fill
  free_projection_arrays(yearly_results);
  pop_result_arrays();
  EXPECT_EQ(yearly_doubles(yearly_results, 2, yr_value), outer);
  EXPECT_EQ(outer[0], 1000000.0);
  free_projection_arrays(yearly_results);
  pop_result_arrays();
}

}  // namespace
