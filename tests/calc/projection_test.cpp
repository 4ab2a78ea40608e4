// The life income projection of the projection program, its payout and tier
// taxation, the values of each gift, and the estates at the deaths. Cases
// run through compute_case as "View" would; expected values are computed by
// hand beside each test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "calc/estate_projection.h"
#include "calc/life_projection.h"
#include "calc/projection_payout.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "engine_inputs.h"
#include "shell/messages.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

// A one-life case of the projection program: $100,000 in one option over
// ten years (2024 to 2034), no fees, no taxes unless a test sets them.
class Projection : public ::testing::Test {
 protected:
  FakeBackend fake;

  void SetUp() override {
    reset_engine_inputs();
    clear_option_inputs();
    std::memset(estate_plan_results, 0, sizeof estate_plan_results);
    set_one_life_case(100000.0, MAX_PLANS);
    totlist->prog_num = 2;
    totlist->num_charts[2] = 1;
    bldlist->insure_type[0] = bldlist->insure_type[1] = bldlist->insure_type[2] = 0;
    for (int i = 0; i < MAX_PLANS; ++i) {
      optlist->optchar[i] = 'u';
      new60list->basis_ratio[i] = 1.0;
    }
  }
  void TearDown() override {
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
    while (result_stack_depth() > 0) pop_result_arrays();
  }
  // The same rates of income and appreciation in every year.
  static void invest(int plan, double yield, double appreciation) {
    for (int k = 0; k < MAX_YEARS; ++k) {
      bldlist->yield[plan][k] = yield;
      bldlist->appreciation[plan][k] = appreciation;
    }
  }
  static void ben_rates(double income, double gain) {
    totlist->ben_bracket = income;
    for (int k = 0; k < MAX_YEARS; ++k) new53list->year_gain_bracket[k] = gain;
  }
  static double at(int slot, int k, int plan = 0) { return yearly_doubles(yearly_results, plan, slot)[k]; }
};

// Standard unitrust of $100,000 paying 5%, income 3% and growth 4%, no
// fees, a cost basis of half the value; beneficiary rates 35% and 15%.
// Hand-computed:
//   year 1: income 3,000, appreciation 4,000, value 104,000; unitrust
//     amount 5% x 100,000 = 5,000 = payout; change 3,000 - 5,000 = -2,000,
//     value 102,000. Tiers: ordinary 3,000 (all the year's income); the
//     principal invaded (2,000) realizes (1 - 0.5 / 1.04) x 2,000 =
//     1,038.46 of gain, the rest 961.54 is tax-free;
//     tax 3,000 x 0.35 + 1,038.46 x 0.15 = 1,205.77.
//   year 2: income 3% x 102,000 = 3,060, value 106,080, payout 5,100,
//     value 106,080 - 2,040 = 104,040.
TEST_F(Projection, StandardUnitrustByHand) {
  invest(0, 0.03, 0.04);
  new60list->basis_ratio[0] = 0.5;
  ben_rates(0.35, 0.15);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_DOUBLE_EQ(at(yr_value, 0), 100000.0);  // year 0 holds the start
  EXPECT_EQ(at(yr_payout, 0), 0.0);
  EXPECT_EQ(at(yr_income, 0), 0.0);
  EXPECT_NEAR(at(yr_income, 1), 3000.0, 1e-9);
  EXPECT_NEAR(at(yr_appreciation, 1), 4000.0, 1e-9);
  EXPECT_NEAR(at(yr_unitrust_amount, 1), 5000.0, 1e-9);
  EXPECT_NEAR(at(yr_payout, 1), 5000.0, 1e-9);
  EXPECT_NEAR(at(yr_value, 1), 102000.0, 1e-9);
  EXPECT_NEAR(at(yr_ordinary, 1), 3000.0, 1e-9);
  EXPECT_NEAR(at(yr_gain, 1), 2000.0 * (1 - 0.5 / 1.04), 1e-9);
  EXPECT_NEAR(at(yr_tax_free, 1), 2000.0 * 0.5 / 1.04, 1e-9);
  EXPECT_NEAR(at(yr_tax, 1), 1205.77, 0.005);
  EXPECT_NEAR(at(yr_after_tax, 1), 5000.0 - at(yr_tax, 1), 1e-9);
  EXPECT_NEAR(at(yr_income, 2), 3060.0, 1e-9);
  EXPECT_NEAR(at(yr_payout, 2), 5100.0, 1e-9);
  EXPECT_NEAR(at(yr_value, 2), 104040.0, 1e-9);
  EXPECT_EQ(yearly_words(yearly_results, 0, yr_year)[0], 2024);
  EXPECT_EQ(yearly_words(yearly_results, 0, yr_year)[10], 2034);
  // Without reinvestment the after-tax payout is spent.
  EXPECT_NEAR(at(yr_spent, 1), at(yr_after_tax, 1), 1e-9);
  EXPECT_DOUBLE_EQ(bldlist->totals[1][0], 100000.0);
}

TEST_F(Projection, PrincipalOfZeroPlacesNothing) {
  invest(0, 0.03, 0.04);
  new60list->principal[0] = 0;
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  for (int k = 0; k <= 10; ++k) {
    EXPECT_EQ(at(yr_value, k), 0.0) << k;
    EXPECT_EQ(at(yr_payout, k), 0.0) << k;
    EXPECT_EQ(at(yr_tax, k), 0.0) << k;
  }
  EXPECT_EQ(yearly_words(yearly_results, 0, yr_year)[10], 2034);
}

// A last projection year before the first (a damaged case file) projects
// no years: the gift year's element still holds the amount placed.
TEST_F(Projection, LastYearBeforeTheFirstProjectsOnlyTheGiftYear) {
  bldlist->endyr = 2023;
  invest(0, 0.03, 0.04);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_DOUBLE_EQ(at(yr_value, 0), 100000.0);
  EXPECT_EQ(yearly_words(yearly_results, 0, yr_year)[0], 2024);
}

// A projection of 100 years from a case file: the yearly tables hold 75
// years after the gift year, so it is refused with a message instead of
// leaving years 76 to 100 at 0.
TEST_F(Projection, MoreYearsThanTheTablesHoldAreRefused) {
  invest(0, 0.03, 0.04);
  bldlist->endyr = static_cast<std::int16_t>(bldlist->yr + 100);
  EXPECT_EQ(compute_case(), 0);
  EXPECT_EQ(last_shown_message(fake), "Error: year projection ends must be no later than " +
                                          std::to_string(bldlist->yr + 75) + " (75 years after the gift).");
  bldlist->endyr = static_cast<std::int16_t>(bldlist->yr + 75);
  fake.windows.clear();
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_GT(at(yr_value, 75), 0.0);
}

// Net income unitrust with makeup, 5% of $100,000, no growth.
// Hand-computed:
//   years 1, 2: income 2.3456% = 2,345.60 pays all of it; the shortfall
//     5,000 - 2,345.60 = 2,654.40 adds 2,654 (whole dollars): balance 2,654,
//     then 5,308. The value stays 100,000 (income - payout = 0).
//   year 3: income 9.12345% = 9,123.45; the unitrust amount 5,000 and of
//     the balance what the net income allows, 4,123.45 cut to 4,123:
//     payout 9,123, balance 1,185; the value grows by 0.45.
//   year 4: income 9% of 100,000.45 = 9,000.04; 5,000.02 + 1,185 fits:
//     payout 6,185.02, balance 0.
TEST_F(Projection, NetIncomeUnitrustBuildsAndRepaysItsMakeupInWholeDollars) {
  optlist->unit_type[0] = 2;
  invest(0, 0.023456, 0.0);
  bldlist->yield[0][3] = 0.0912345;
  bldlist->yield[0][4] = 0.09;
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_NEAR(at(yr_payout, 1), 2345.60, 1e-9);
  EXPECT_EQ(at(yr_makeup_added, 1), 2654.0);
  EXPECT_EQ(at(yr_makeup_balance, 1), 2654.0);
  EXPECT_EQ(at(yr_makeup_balance, 2), 5308.0);
  EXPECT_NEAR(at(yr_value, 2), 100000.0, 1e-9);
  EXPECT_EQ(at(yr_makeup_paid, 3), 4123.0);
  EXPECT_NEAR(at(yr_payout, 3), 9123.0, 1e-9);
  EXPECT_LE(at(yr_payout, 3), at(yr_income, 3));
  EXPECT_EQ(at(yr_makeup_balance, 3), 1185.0);
  EXPECT_EQ(at(yr_makeup_paid, 4), 1185.0);
  EXPECT_EQ(at(yr_makeup_balance, 4), 0.0);
  EXPECT_NEAR(at(yr_payout, 4), 0.05 * at(yr_value, 3) + 1185.0, 1e-9);
}

// A net income unitrust (no makeup) never pays more than its net income;
// realized gains count as income only when the trust says so. Income 2%,
// growth 10%, half the gain realized each year. Hand-computed: year 1 has
// no gain yet: payout 2,000 (of a unitrust amount of 5,000). Year 2: the
// trust's gain since the gift, 110,000 - 100,000, is half realized: 5,000;
// income 2,200. Without gains: payout 2,200; with them the net income
// 7,200 exceeds the unitrust amount 5,500, which is paid.
TEST_F(Projection, NetIncomeUnitrustWithAndWithoutRealizedGains) {
  for (std::int16_t gains : {0, 1}) {
    SetUp();
    optlist->unit_type[0] = 1;
    newlist->gains_as_income[0] = gains;
    new60list->basis_ratio[0] = 0.5;
    invest(0, 0.02, 0.10);
    for (int k = 0; k < MAX_YEARS; ++k) new53list->bld_turnover[0][k] = 0.5;
    ASSERT_EQ(compute_case(), 1) << gains << ::testing::PrintToString(shown_messages(fake));
    EXPECT_NEAR(at(yr_payout, 1), 2000.0, 1e-9) << gains;
    EXPECT_NEAR(at(yr_unitrust_amount, 2), 5500.0, 1e-9) << gains;
    EXPECT_NEAR(at(yr_payout, 2), gains ? 5500.0 : 2200.0, 1e-9) << gains;
    EXPECT_EQ(at(yr_makeup_balance, 2), 0.0) << gains;
    TearDown();
  }
}

// Flip unitrusts (net income before the trigger) whose trigger is year 2:
// net income 2,000 in years 1 and 2, the unitrust amount 5,000 from year 3,
// and a makeup balance (kind 4) of 6,000 that is dropped at the flip.
TEST_F(Projection, FlipUnitrustSwitchesTheYearAfterItsTrigger) {
  for (std::int16_t kind : {3, 4}) {
    SetUp();
    optlist->unit_type[0] = kind;
    new44list->flip_year[0] = 2;
    invest(0, 0.02, 0.0);
    ASSERT_EQ(compute_case(), 1) << kind << ::testing::PrintToString(shown_messages(fake));
    EXPECT_NEAR(at(yr_payout, 1), 2000.0, 1e-9) << kind;
    EXPECT_NEAR(at(yr_payout, 2), 2000.0, 1e-9) << kind;
    EXPECT_EQ(at(yr_makeup_balance, 2), kind == 4 ? 6000.0 : 0.0) << kind;
    EXPECT_NEAR(at(yr_payout, 3), 5000.0, 1e-9) << kind;
    EXPECT_NEAR(at(yr_value, 3), 97000.0, 1e-9) << kind;
    EXPECT_EQ(at(yr_makeup_balance, 3), 0.0) << kind;
    EXPECT_EQ(at(yr_makeup_paid, 3), 0.0) << kind;
    TearDown();
  }
}

// Property kept intact, value 100,000, basis 20,000, income 1%, half the
// unrealized gain realized each year; rates 35% and 15%. Hand-computed for
// year 1: realized (100,000 - 20,000) x 0.5 = 40,000, basis 60,000; tax
// 40,000 x 0.15 + 1,000 x 0.35 = 6,350 exceeds the income of 1,000, so
// principal is sold: c = 5,350 / (1 - 0.15 x 0.4) = 5,691.49, whose gain
// 0.4 c = 2,276.60 adds 341.49 of tax: tax 6,691.49, payout 1,000 + c =
// 6,691.49, value 94,308.51, nothing left after tax.
TEST_F(Projection, KeptPropertySellsPrincipalToPayItsTax) {
  optlist->optchar[0] = 'k';
  new60list->basis_ratio[0] = 0.2;
  invest(0, 0.01, 0.0);
  for (int k = 0; k < MAX_YEARS; ++k) new53list->bld_turnover[0][k] = 0.5;
  ben_rates(0.35, 0.15);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  const double sold = 5350.0 / 0.94;
  EXPECT_NEAR(at(yr_tax, 1), 6350.0 + 0.4 * sold * 0.15, 1e-6);
  EXPECT_NEAR(at(yr_payout, 1), 1000.0 + sold, 1e-6);
  EXPECT_NEAR(at(yr_value, 1), 100000.0 - sold, 1e-6);
  EXPECT_NEAR(at(yr_gain, 1), 40000.0 + 0.4 * sold, 1e-6);
  EXPECT_EQ(at(yr_after_tax, 1), 0.0);
}

// Reinvestment: with choice 3 the gift's tax savings and the after-tax
// payouts go into one account; with choice 4 into two. Accounts earn
// nothing here, so each is the sum of what went in.
TEST_F(Projection, ReinvestChoicesThreeAndFour) {
  invest(0, 0.05, 0.0);
  totlist->donor_bracket = 0.4;
  ben_rates(0.3, 0.15);
  for (std::int16_t choice : {3, 4}) {
    SetUp();
    invest(0, 0.05, 0.0);
    totlist->donor_bracket = 0.4;
    ben_rates(0.3, 0.15);
    bldlist->reinvest_flag = choice;
    ASSERT_EQ(compute_case(), 1) << choice << ::testing::PrintToString(shown_messages(fake));
    const double savings = option_year_arrays[0][oy_tax_savings][0];
    EXPECT_NEAR(savings, 100000.0 * optlist->deduct_frac[0] * 0.4, 1e-6) << choice;
    EXPECT_GT(savings, 0.0);
    const double after_tax = at(yr_after_tax, 1);
    EXPECT_NEAR(after_tax, 5000.0 * 0.7, 1e-6) << choice;  // all ordinary income
    if (choice == 3) {
      EXPECT_NEAR(at(yr_inc_acct_value, 0), savings, 1e-9);
      EXPECT_NEAR(at(yr_inc_acct_value, 2), savings + 2 * after_tax, 1e-6);
      EXPECT_EQ(yearly_results[0][yr_tax_acct_income], nullptr);
    } else {
      EXPECT_EQ(at(yr_inc_acct_value, 0), 0.0);
      EXPECT_NEAR(at(yr_tax_acct_value, 0), savings, 1e-9);
      EXPECT_NEAR(at(yr_inc_acct_value, 2), 2 * after_tax, 1e-6);
      EXPECT_NEAR(at(yr_tax_acct_value, 2), savings, 1e-6);
    }
    TearDown();
  }
}

// Entering the cost of the gift: an outright gift (all deductible) with
// the donor's rate of 40% places 60,000 / (1 - 0.4) = 100,000.
TEST_F(Projection, CostOfTheGiftIsGrossedUpByTheTaxSavings) {
  optlist->optchar[0] = 'o';
  totlist->donor_bracket = 0.4;
  bldlist->used_as = 1;
  new60list->principal[0] = 60000.0;
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_NEAR(option_year_arrays[0][oy_net][0], 100000.0, 1e-6);
  EXPECT_NEAR(option_year_arrays[0][oy_tax_savings][0], 40000.0, 1e-6);
  EXPECT_NEAR(option_year_arrays[0][oy_cost][0], 60000.0, 1e-9);
  EXPECT_NEAR(bldlist->totals[1][0], 100000.0, 1e-6);
}

// A remainder trust that fails its tests has no deduction, so it saves no
// income tax: an annuity trust with more than a 5% chance of exhausting its
// corpus (Rev. Rul. 77-374), a trust paying less than 5% (IRC 664(d)(1)(A)
// and (2)(A)). Its remainder's value still stands on the deduction row,
// noted as no deduction. By hand, $100,000, 40% for tax savings: the cost
// is the whole $100,000, and an entered cost of $60,000 is not grossed up;
// the 5% annuity trust beside them (payout at the IRS rate, no chance of
// exhaustion) saves 40% of its deduction.
TEST_F(Projection, TrustFailingItsTestsSavesNoTax) {
  struct Trust {
    char letter;
    double payout;
    bool fails;
  };
  for (const Trust& t : {Trust{'a', 7, true}, Trust{'u', 4, true}, Trust{'a', 5, false}}) {
    for (std::int16_t cost_entered : {0, 1}) {
      SCOPED_TRACE(std::string(1, t.letter) + " " + std::to_string(t.payout) + (cost_entered ? " cost" : ""));
      SetUp();
      totlist->donor_bracket = 0.4;
      optlist->optchar[0] = t.letter;
      optlist->interest[0] = optlist->orig_interest[0] = t.payout;
      bldlist->used_as = cost_entered;
      if (cost_entered) new60list->principal[0] = 60000.0;
      ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
      if (t.letter == 'a') EXPECT_EQ(optlist->aux_factor[0] > 0.05, t.fails);
      const double deduct = optlist->deduct_frac[0], net = option_year_arrays[0][oy_net][0];
      ASSERT_GT(deduct, 0.1);
      const double placed = !cost_entered ? 100000.0 : t.fails ? 60000.0 : 60000.0 / (1 - 0.4 * deduct);
      EXPECT_NEAR(net, placed, 1e-6);
      EXPECT_NEAR(option_year_arrays[0][oy_tax_savings][0], t.fails ? 0.0 : 0.4 * deduct * placed, 1e-6);
      EXPECT_NEAR(option_year_arrays[0][oy_deduction][0], deduct * placed, 1e-6);
      EXPECT_NEAR(option_year_arrays[0][oy_cost][0], t.fails ? placed : placed * (1 - 0.4 * deduct), 1e-6);
      TearDown();
    }
  }
}

// Estates without a plan. Hand-computed: single donor with $1,000,000 and
// no growth, death in 5 years (2029), costs 2.5%: taxable 975,000, under
// the exclusion, no tax: net 975,000 plus the other side's 500,000. The
// unitrust pays the donor and then a beneficiary of 60.
TEST_F(Projection, SingleDonorEstateHasNoSecondSettlement) {
  agelist->num_lives = 2;
  agelist->ages[1] = 60;
  totlist->estate_flag = 1;
  bldlist->estate_type = 1;
  bldlist->first_estate = 1e6;
  bldlist->second_estate = 500000.0;
  bldlist->probate_cost = 0.025;
  bldlist->first_years = 5;
  bldlist->second_years = 3;
  invest(0, 0.05, 0.0);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_NEAR(bldlist->estate_figures[0], 1e6, 1e-9);
  EXPECT_NEAR(bldlist->estate_figures[2], 25000.0, 1e-9);
  EXPECT_EQ(bldlist->estate_figures[3], 0.0);
  EXPECT_NEAR(bldlist->estate_figures[4], 1475000.0, 1e-9);
  auto field = [](int n) { return bldlist->plan_estate_figures[n - 1][0]; };
  // With the plan: the gift's cost leaves 900,000 outside; the unitrust's
  // value counts in the estate less its charitable part.
  EXPECT_NEAR(field(7), 1e6 - bldlist->totals[2][0], 1e-6);
  EXPECT_NEAR(field(26), at(yr_value, 5), 1e-6);
  EXPECT_GT(field(28), 0.0);
  EXPECT_LT(field(28), field(26));
  EXPECT_NEAR(field(8), 500000.0, 1e-9);  // grown unchanged
  EXPECT_NEAR(field(23), field(11) + field(8), 1e-6);
  EXPECT_EQ(field(22), 0.0);  // no second estate
  EXPECT_EQ(field(13), 0.0);
  // A plan on the donor's life alone ends at the death: all charitable.
  TearDown();
  SetUp();
  totlist->estate_flag = 1;
  bldlist->estate_type = 1;
  bldlist->first_estate = 1e6;
  bldlist->first_years = 5;
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_GT(field(26), 0.0);
  EXPECT_EQ(field(28), field(26));
}

// A married couple giving joint property: each spouse's outside assets
// carry half of the gift's cost and the first estate half of the plan.
TEST_F(Projection, MarriedCoupleWithJointProperty) {
  totlist->estate_flag = 1;
  bldlist->estate_type = 0;
  bldlist->source_type = 0;
  bldlist->first_estate = bldlist->second_estate = 2e6;
  bldlist->probate_cost = 0.02;
  bldlist->first_years = 4;
  bldlist->second_years = 3;
  bldlist->reinvest_flag = 1;
  invest(0, 0.05, 0.0);
  for (int k = 0; k < MAX_YEARS; ++k) bldlist->s_yield[k] = 0;
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  auto field = [](int n) { return bldlist->plan_estate_figures[n - 1][0]; };
  const double cost = bldlist->totals[2][0];
  EXPECT_NEAR(field(1), 2e6 - cost / 2, 1e-6);
  EXPECT_NEAR(field(2), 2e6 - cost / 2, 1e-6);
  // The plan's value at the first death is halved.
  EXPECT_NEAR(field(26), at(yr_value, 4) / 2, 1e-6);
  // Half of the income account is the decedent's, half the survivor's.
  EXPECT_NEAR(field(34), field(35), 1e-6);
  EXPECT_GT(field(34), 0.0);
  // The decedent's half bears its costs: 2% of its value.
  EXPECT_NEAR(field(47), field(35) * 0.02, 1e-6);
  EXPECT_NEAR(at(yr_inc_acct_estate, 4), field(47), 1e-6);
  // The second death (year 7) settles the survivor's estate.
  EXPECT_GT(field(23), 0.0);
  EXPECT_NEAR(field(21), field(13) * 0.02, 1e-6);
}

// An annuity trust of a married couple (72 and 70) of joint property, 5%
// of $100,000 paid quarterly at the end, IRS rate 5.2%, the first death in
// 5 years. The survivor (75) keeps the annuity fixed at the gift, $5,000 a
// year, half of it from the decedent's half of the trust, whatever the trust
// is worth then. Reg. 20.2031-7(d)(6) Table S (2010CM), 5.2%, age 75: annuity
// factor 8.1967; Reg. 20.2031-7(d)(6) Table K, 5.2%, quarterly: 1.0193;
// so the survivor's interest in the half is 2,500 x 8.1967 x 1.0193 =
// 20,887.3 and the charitable part of the half V/2 - 20,887.3 (V the trust
// at the death). Valuing the annuity as 5% of V instead gave V/2 x (1 -
// 0.05 x 8.3549) whenever V differs from the gift.
TEST_F(Projection, AnnuityTrustAtTheFirstDeathKeepsItsFixedAnnuity) {
  {
    optlist->optchar[0] = 'a';
    agelist->num_lives = 2;
    agelist->ages[0] = 72;
    agelist->ages[1] = 70;
    optlist->payments[0] = 4;
    totlist->irs_rate = 0.052;
    totlist->estate_flag = 1;
    bldlist->estate_type = 0;
    bldlist->source_type = 0;
    bldlist->first_estate = bldlist->second_estate = 2e6;
    bldlist->first_years = 5;
    bldlist->second_years = 3;
    invest(0, 0.08, 0.04);  // the trust grows well beyond the gift
    ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
    auto field = [](int n) { return bldlist->plan_estate_figures[n - 1][0]; };
    const double half = at(yr_value, 5) / 2;
    ASSERT_GT(half, 60000.0);
    EXPECT_NEAR(field(26), half, 1e-6);
    EXPECT_NEAR(field(28), half - 2500 * 8.1967 * 1.0193, 1.0);
  }
}

// The projection's own horizon (2024 to 2034 here) and the estate plan's
// deaths are two horizons: when they differ, the user is told which figures
// use which; when the last death is the projection's last year, nothing.
TEST_F(Projection, TwoHorizonsAreSaidWhenTheyDiffer) {
  struct Row {
    int type, first, second;
    const char* note;
  } rows[] = {
      {0, 5, 3, "The projection runs to 2034, while the estate plan assumes the deaths in 2029 and 2032"},
      {0, 6, 4, nullptr},
      {1, 7, 0, "The projection runs to 2034, while the estate plan assumes the death in 2031"},
  };
  for (const auto& row : rows) {
    TearDown();
    SetUp();
    fake.windows.clear();
    agelist->num_lives = 2;
    agelist->ages[1] = 60;
    totlist->estate_flag = 1;
    bldlist->estate_type = static_cast<std::int16_t>(row.type);
    bldlist->first_estate = bldlist->second_estate = 1e6;
    bldlist->first_years = static_cast<std::int16_t>(row.first);
    bldlist->second_years = static_cast<std::int16_t>(row.second);
    ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
    const std::string shown = ::testing::PrintToString(shown_messages(fake));
    if (row.note)
      EXPECT_NE(shown.find(row.note), std::string::npos) << shown;
    else
      EXPECT_EQ(shown.find("The projection runs to"), std::string::npos) << shown;
  }
}

// A married couple whose first spouse gives $100,000 of own property (no
// income tax, so the gift costs 100,000), estates of $10,000,000 and
// $4,000,000, no growth or costs, first death in 5 years (2029), the second
// 3 years later (2032), inside the ten-year projection. Built-in exclusion
// of both years X = 5,000,000; every taxable dollar above 1,000,000 pays 40%.
// Without a plan: the credit shelter trust takes X = 5,000,000 and uses the
// whole exclusion, the marital trust 5,000,000; the survivor leaves 4,000,000
// + 5,000,000 = 9,000,000 with no unused exclusion of the first spouse:
// tax 0.4 x (9,000,000 - 5,000,000) = 1,600,000.
// With the plan, V the plan's value at the first death and C its charitable
// part. Two lives, the spouses, in a unitrust, annuity trust or gift
// annuity: the survivor's interest V - C qualifies for the marital
// deduction, so nothing of the plan is taxed; the trust takes 5,000,000 (the
// taxable estate), the marital trust 9,900,000 - 5,000,000 = 4,900,000, and
// the survivor, with 5,000,000 of exclusion, pays 0.4 x (4,000,000 +
// 4,900,000 - 5,000,000) = 1,560,000. With a third life the interest V - C
// is taxed at the first death: the trust gets 5,000,000 - (V - C), the
// taxable estate is still 5,000,000, and the survivor's marital trust and tax
// grow by V - C and 0.4 x (V - C).
TEST_F(Projection, MarriedCoupleCreditShelterUsesTheFirstExclusion) {
  struct Row {
    char letter;
    int lives;
    bool marital;
  } rows[] = {{'u', 2, true}, {'a', 2, true}, {'g', 2, true}, {'u', 3, false}};
  for (const Row& r : rows) {
    SetUp();
    reset_tax_tables();
    ASSERT_EQ(estate_exclusion_amount(2029), 5e6);
    ASSERT_EQ(estate_exclusion_amount(2032), 5e6);
    optlist->optchar[0] = r.letter;
    agelist->num_lives = static_cast<std::int16_t>(r.lives);
    agelist->ages[0] = 70;
    agelist->ages[1] = 67;
    agelist->ages[2] = 40;
    totlist->estate_flag = 1;
    bldlist->estate_type = 0;
    bldlist->source_type = 1;
    bldlist->first_estate = 10e6;
    bldlist->second_estate = 4e6;
    bldlist->first_years = 5;
    bldlist->second_years = 3;
    invest(0, 0.03, 0.04);
    ASSERT_EQ(compute_case(), 1) << r.letter << ::testing::PrintToString(shown_messages(fake));
    EXPECT_NEAR(bldlist->estate_figures[8], 5e6, 1e-6);
    EXPECT_NEAR(bldlist->estate_figures[13], 1.6e6, 1e-6);
    auto field = [](int n) { return bldlist->plan_estate_figures[n - 1][0]; };
    ASSERT_NEAR(bldlist->totals[2][0], 100000.0, 1e-6);
    EXPECT_NEAR(field(7), 9.9e6, 1e-6);
    const double interest = field(26) - field(28);
    ASSERT_GT(interest, 1000.0) << r.letter;
    const double taxed = r.marital ? 0.0 : interest;
    EXPECT_EQ(field(10), 0.0) << r.letter;
    EXPECT_NEAR(field(19), 5e6 - taxed, 1e-6) << r.letter;
    EXPECT_NEAR(field(20), 4.9e6 + taxed, 1e-6) << r.letter;
    EXPECT_NEAR(field(24), 5e6, 1e-6) << r.letter;
    EXPECT_NEAR(option_work->death_exclusions[1][1], 5e6, 1e-6) << r.letter;
    EXPECT_NEAR(field(25), 8.9e6 + taxed, 1e-6) << r.letter;
    EXPECT_NEAR(field(22), 1.56e6 + 0.4 * taxed, 1e-6) << r.letter;
    TearDown();
  }
}

// A first death after the last projection year is settled on the final
// values grown to the death: kept property of a single donor, death in
// year 15 of a 10-year projection, estate growth 3%.
TEST_F(Projection, FirstDeathAfterTheLastProjectionYear) {
  totlist->estate_flag = 1;
  bldlist->estate_type = 1;
  bldlist->first_estate = 1e6;
  bldlist->estate_growth = 0.03;
  bldlist->first_years = 15;
  bldlist->second_years = 1;
  optlist->optchar[0] = 'k';
  invest(0, 0.02, 0.04);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  auto field = [](int n) { return bldlist->plan_estate_figures[n - 1][0]; };
  const double grown = at(yr_value, 10) * std::pow(1.03, 5);
  EXPECT_NEAR(field(42), grown, 1e-6);
  EXPECT_NEAR(field(5), field(7) + grown, 1e-6);
  EXPECT_GT(field(23), 0.0);
}

// The payout of year 1 and year 2 by type letter, $100,000 with income 3%
// and growth 4%, no fees. Hand-computed: an annuity trust pays 5% of the
// amount placed every year (5,000; value 102,000 then 104,140); a gift
// annuity its 5% payment; a pooled fund its income (3,000, then 3% of
// 104,000 = 3,120); an outright gift has no plan assets: the amount placed
// stays as it was, earning and paying nothing.
TEST_F(Projection, PayoutByLetter) {
  struct Row {
    char letter;
    double payout1, value1, payout2, value2;
  } rows[] = {
      {'a', 5000.0, 102000.0, 5000.0, 104140.0},
      {'g', 5000.0, 102000.0, 5000.0, 104140.0},
      {'p', 3000.0, 104000.0, 3120.0, 108160.0},
      {'o', 0.0, 100000.0, 0.0, 100000.0},
  };
  for (const Row& r : rows) {
    SetUp();
    optlist->optchar[0] = r.letter;
    invest(0, 0.03, 0.04);
    ASSERT_EQ(compute_case(), 1) << r.letter;
    EXPECT_NEAR(at(yr_payout, 1), r.payout1, 1e-9) << r.letter;
    EXPECT_NEAR(at(yr_value, 1), r.value1, 1e-9) << r.letter;
    EXPECT_NEAR(at(yr_payout, 2), r.payout2, 1e-9) << r.letter;
    EXPECT_NEAR(at(yr_value, 2), r.value2, 1e-9) << r.letter;
    TearDown();
  }
}

// Sell part and give part, the kept part sold and reinvested: 25% of
// $100,000 is kept; 10% of the rest is sold in year 1, which lifts the
// basis ratio from 0.3 to (0.3 x 75,000 + 7,500) / 75,000 = 0.4. The gain
// tax on 75,000 at 20% is 0.6 x 75,000 x 0.2 = 9,000, so 66,000 is placed.
// Year 1 withdraws its 10% like any year, of the value then held:
// 0.1 x 66,000 = 6,600, leaving 59,400 (no income or growth).
TEST_F(Projection, SalePlanSoldAndReinvested) {
  // A quarter sold at the gift, a sale cost taken in year 1.
  auto sale_plan = [](double year_1_cost) {
    optlist->optchar[0] = 's';
    new60list->basis_ratio[0] = 0.3;
    bldlist->plan_type = 3;
    bldlist->sale_amt = 0.25;
    bldlist->flags[0][1].cost = year_1_cost;
    totlist->dcap_bracket = 0.2;
  };
  sale_plan(0.1);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_NEAR(option_year_arrays[0][oy_amount][0], 75000.0, 1e-9);
  EXPECT_NEAR(option_year_arrays[0][oy_gain_tax][0], 9000.0, 1e-9);
  EXPECT_NEAR(at(yr_value, 0), 66000.0, 1e-9);
  EXPECT_NEAR(at(yr_withdrawn, 1), 6600.0, 1e-9);
  EXPECT_NEAR(at(yr_value, 1), 59400.0, 1e-9);
  // A dollar sale is the same at the gift and in year 1: 10,000 scaled by
  // the unsold share 0.75 = 7,500; the basis ratio becomes (0.3 x 75,000 +
  // 7,500) / 75,000 = 0.4 as above, and 66,000 - 7,500 = 58,500 remains.
  TearDown();
  SetUp();
  sale_plan(10000.0);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_NEAR(option_year_arrays[0][oy_gain_tax][0], 9000.0, 1e-9);
  EXPECT_NEAR(at(yr_withdrawn, 1), 7500.0, 1e-9);
  EXPECT_NEAR(at(yr_value, 1), 58500.0, 1e-9);
}

// Testamentary plans of $100,000 from an estate of $20,000,000 (2024):
// every amount involved is taxed at the top rate of 40%. Hand-computed with
// c the charitable factor: the tax on the principal with the plan is
// 0.4 x 100,000 x (1 - c) (d6 = d15), without it 40,000; the savings are
// 40,000 - 0.4 x 100,000 x (1 - c) = 40,000 c. A retirement plan (type 4)
// also saves the income tax on the principal without the plan: 37% of
// (100,000 - 40,000) = 22,200, and starts the plan's undistributed
// ordinary income at 100,000 less its estate tax.
TEST_F(Projection, TestamentaryPlansCompareTheEstate) {
  for (std::int16_t type : {2, 4}) {
    SetUp();
    bldlist->plan_type = type;
    bldlist->first_estate = 20e6;
    totlist->donor_bracket = 0.37;
    ASSERT_EQ(compute_case(), 1) << type << ::testing::PrintToString(shown_messages(fake));
    const double c = optlist->charity_frac[0];
    const double income_tax = type == 4 ? 22200.0 : 0.0;
    EXPECT_NEAR(estate_plan_results[6], 40000.0 * (1 - c), 1e-6) << type;
    EXPECT_NEAR(estate_plan_results[15], 40000.0 * (1 - c), 1e-6) << type;
    EXPECT_NEAR(estate_plan_results[65], 40000.0, 1e-6) << type;
    EXPECT_NEAR(estate_plan_results[67], income_tax, 1e-6) << type;
    EXPECT_NEAR(option_year_arrays[0][oy_tax_savings][0], 40000.0 * c + income_tax, 1e-6) << type;
    EXPECT_NEAR(option_year_arrays[0][oy_deduction][0], 100000.0 * c, 1e-6) << type;
    // Income in respect of a decedent waits in the first tier: year 1 pays
    // 5,000 of it as ordinary income.
    if (type == 4)
      EXPECT_NEAR(at(yr_undist_ordinary, 1), 100000.0 - 40000.0 * (1 - c) - 5000.0, 1e-6);
    else
      EXPECT_EQ(at(yr_undist_ordinary, 1), 0.0);
    TearDown();
  }
}

// A build-up plan adds $50,000 in year 3 (the second gift), valued at the
// life's age of that year and placed after the year's growth; the unitrust
// amount of that year is still 5% of the value before the addition.
TEST_F(Projection, BuildUpAdditionEntersInItsYear) {
  invest(0, 0.03, 0.04);
  bldlist->complex_bldup = 1;
  bldlist->count = 2;
  bldlist->principal[0] = 100000.0;
  bldlist->principal[3] = 50000.0;
  for (int k = 3; k < MAX_YEARS; ++k) bldlist->princ_pos[k] = 1;
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_NEAR(option_year_arrays[0][oy_net][1], 50000.0, 1e-9);
  EXPECT_NEAR(bldlist->totals[1][0], 150000.0, 1e-9);
  // Year 3: 104,040 grows by 3% income and 4% to 108,201.60; the payout
  // 5% of 104,040 = 5,202; the value 104,040 + 3,121.20 + 4,161.60 -
  // 5,202 + 50,000 = 156,120.80.
  EXPECT_NEAR(at(yr_payout, 3), 5202.0, 1e-9);
  EXPECT_NEAR(at(yr_value, 3), 156120.80, 1e-6);
  EXPECT_NEAR(at(yr_payout, 4), 0.05 * 156120.80, 1e-6);
  // The later gift's factor is that of a life of 68: a larger deduction
  // per dollar than the gift's at 65.
  EXPECT_GT(option_year_arrays[0][oy_deduction][1] / 50000.0, option_year_arrays[0][oy_deduction][0] / 100000.0);
}

// A deferred gift annuity of $100,000 at 5% whose first payment falls in
// 2028 (bldlist->defyr holds the calendar year of the first payment):
// hand-computed, nothing is paid in 2025 to 2027 (years 1 to 3); from
// year 4 on the payment is 5% x 100,000 = 5,000 a year.
TEST_F(Projection, DeferredAnnuityPaysFromTheYearOfItsFirstPayment) {
  optlist->optchar[0] = 'd';
  optlist->ages_deferred[0][0] = 69;
  bldlist->defyr[0][0] = 2028;
  invest(0, 0.03, 0.0);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(at(yr_payout, k), 0.0) << k;
  for (int k = 4; k <= 10; ++k) EXPECT_NEAR(at(yr_payout, k), 5000.0, 1e-9) << k;
  // The tax parts follow the payments: nothing before 2028.
  EXPECT_EQ(at(yr_ordinary, 3), 0.0);
  EXPECT_GT(at(yr_ordinary, 4), 0.0);
}

// At a death the payments of a deferred annuity count as running once the
// calendar year of their first payment (defyr) has come. A build-up gift of
// 100,000 paid at 6% (the option's rate is 5%) is valued, with f the
// remaining factor, at (1 - f) / 5% x 6,000 = 1.2 x (1 - f) x 100,000 once
// running, and at (1 - f) x 100,000 while waiting: a death in 2029 (year 5)
// after a first payment in 2026 gives 1.2 times the value of a first
// payment in 2031. The addition of year 3 waits in both cases.
TEST_F(Projection, DeferredAnnuityAtDeathRunsFromItsFirstPaymentYear) {
  optlist->optchar[0] = 'd';
  optlist->ages_deferred[0][0] = 70;
  bldlist->complex_bldup = 1;
  bldlist->count = 2;
  bldlist->principal[0] = 100000.0;
  bldlist->principal[3] = 50000.0;
  for (int k = 3; k < MAX_YEARS; ++k) bldlist->princ_pos[k] = 1;
  bldlist->annuity[0][0] = 6.0;
  bldlist->annuity[0][1] = 5.0;
  bldlist->orig_annuity[0][0] = bldlist->orig_annuity[0][1] = 5.0;
  bldlist->ages_deferred[0][0][0] = bldlist->ages_deferred[0][1][0] = 70;
  bldlist->defyr[0][0] = 2026;
  bldlist->defyr[0][1] = 2035;
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(shown_messages(fake));
  ASSERT_NEAR(option_year_arrays[0][oy_net][0], 100000.0, 1e-9);
  ASSERT_NEAR(option_year_arrays[0][oy_net][1], 50000.0, 1e-9);
  double value[2], charitable;
  int run = 0;
  for (std::int16_t first_payment : {2026, 2031}) {
    bldlist->defyr[0][0] = first_payment;
    plan_value_at_death(agelist, optlist, bldlist, yearly_results[0], 0, &value[run++], &charitable, 5, -1, 0, 0, 0);
    EXPECT_EQ(charitable, 0.0);
  }
  ASSERT_GT(value[1], 0.0);
  // (1.2 + 0.5) / (1 + 0.5): the waiting addition adds (1 - f) x 50,000.
  EXPECT_NEAR(value[0] / value[1], 1.7 / 1.5, 1e-12);
}

// A second output computed while the first is shown works on arrays of its
// own: after it ends, the first output's figures are in place and intact.
// Standard unitrust, income 3%, growth 4%: year 1 ends at 102,000 for
// $100,000 (see above) and at 51,000 for $50,000.
TEST_F(Projection, NestedOutputLeavesTheOuterFiguresIntact) {
  invest(0, 0.03, 0.04);
  ASSERT_EQ(prepare_output(0), 1) << ::testing::PrintToString(shown_messages(fake));
  const double* outer_value = yearly_doubles(yearly_results, 0, yr_value);
  const double* outer_net = option_year_arrays[0][oy_net];
  new60list->principal[0] = 50000.0;
  ASSERT_EQ(prepare_output(0), 1) << ::testing::PrintToString(shown_messages(fake));
  EXPECT_NEAR(at(yr_value, 1), 51000.0, 1e-9);
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  pop_result_arrays();
  ASSERT_EQ(yearly_doubles(yearly_results, 0, yr_value), outer_value);
  ASSERT_EQ(option_year_arrays[0][oy_net], outer_net);
  EXPECT_NEAR(at(yr_value, 1), 102000.0, 1e-9);
  EXPECT_NEAR(option_year_arrays[0][oy_net][0], 100000.0, 1e-9);
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  pop_result_arrays();
  EXPECT_EQ(result_stack_depth(), 0);
}

// An annuity trust whose income and value cannot cover the fees and the
// annuity pays what remains and never goes below 0.
TEST(ProjectionPayout, AnnuityTrustPaysWhatRemains) {
  optlist_record options{};
  options.optchar[0] = 'a';
  options.interest[0] = 10.0;
  double payout, change, makeup = 0, amount, paid, added;
  option_payout_for_year(&options, 0, &payout, &change, &makeup, &amount, &paid, &added, 3000.0, 200.0, 700.0, 0.0,
                         100000.0, 3000.0, 0.0, 0.0, 0.0, 0);
  EXPECT_DOUBLE_EQ(payout, 2500.0);  // 200 + 3,000 - 700
  EXPECT_DOUBLE_EQ(3000.0 + change, 0.0);
  option_payout_for_year(&options, 0, &payout, &change, &makeup, &amount, &paid, &added, 100.0, 200.0, 700.0, 0.0,
                         100000.0, 100.0, 0.0, 0.0, 0.0, 0);
  EXPECT_DOUBLE_EQ(payout, 0.0);
}

// The tiers are drawn in order; a tax-free rest of half a cent or less is 0.
TEST(ProjectionPayout, TiersInOrderAndTinyTaxFreeRest) {
  optlist_record options{};
  options.optchar[0] = 'u';
  struct Row {
    double payout, t1, t2, t3;
    double ordinary, qualified, gain, tax_free;
  } rows[] = {
      {1000.0, 5000.0, 100.0, 100.0, 1000.0, 0.0, 0.0, 0.0},
      {5150.0, 5000.0, 100.0, 100.0, 5000.0, 100.0, 50.0, 0.0},
      {5200.004, 5000.0, 100.0, 100.0, 5000.0, 100.0, 100.0, 0.0},
      {5300.0, 5000.0, 100.0, 100.0, 5000.0, 100.0, 100.0, 100.0},
  };
  for (const Row& r : rows) {
    double tax, value = 1e5, basis = 1e5, payout = r.payout, realized = 0;
    double t1 = r.t1, t2 = r.t2, t3 = r.t3, ordinary, qualified, gain, tax_free;
    tax_payout_tiers(&options, 0, &tax, &value, &basis, &payout, 0, 0, &realized, &t1, &t2, &t3, 1, 1, &ordinary,
                     &qualified, &gain, &tax_free, 0, 0.3, 0.1, 2025);
    EXPECT_DOUBLE_EQ(ordinary, r.ordinary) << r.payout;
    EXPECT_DOUBLE_EQ(qualified, r.qualified) << r.payout;
    EXPECT_DOUBLE_EQ(gain, r.gain) << r.payout;
    EXPECT_NEAR(tax_free, r.tax_free, 1e-9) << r.payout;
    EXPECT_NEAR(tax, ordinary * 0.3 + (qualified + gain) * 0.1, 1e-9) << r.payout;
    EXPECT_DOUBLE_EQ(t1, r.t1 - ordinary) << r.payout;
  }
  double account = 50, taken;
  take_from_tier(80, &account, &taken);
  EXPECT_EQ(taken, 50);
  EXPECT_EQ(account, 0);
  take_from_tier(-5, &account, &taken);
  EXPECT_EQ(taken, 0);
}

// The portion to sell: the gain tax of selling e of the principal equals
// the savings of giving the rest at e* = dD / (g(1 - h) + dD); with a gain
// rate 20%, basis ratio 0.5, deduction rate 40% and a deductible share 0.3:
// 0.12 / 0.22 = 0.545454...
TEST_F(Projection, OptimalSaleFractionBisectsToTheBreakEven) {
  totlist->dcap_bracket = 0.2;
  totlist->donor_bracket = 0.4;
  new60list->basis_ratio[0] = 0.5;
  optlist->deduct_frac[0] = 0.3;
  const double e = optimal_sale_fraction(100000.0, 0);
  EXPECT_NEAR(e, 0.12 / 0.22, 2e-8);  // the last midpoint, on either side
  EXPECT_EQ(sale_tax_below_savings(100000.0, e - 2e-8, 0), 1);
  EXPECT_EQ(sale_tax_below_savings(100000.0, e + 2e-8, 0), 0);
  optlist->deduct_frac[0] = 0;  // nothing saved: sell nothing
  EXPECT_EQ(optimal_sale_fraction(100000.0, 0), 0.0);
  new60list->basis_ratio[0] = 1.0;  // no gain: sell all but what ties
  optlist->deduct_frac[0] = 0.3;
  EXPECT_NEAR(optimal_sale_fraction(100000.0, 0), 1.0, 2e-8);
  totlist->dcap_bracket = 0;  // no gain tax and nothing saved: the test never holds
  optlist->deduct_frac[0] = 0;
  EXPECT_EQ(optimal_sale_fraction(100000.0, 0), 0.0);
  EXPECT_TRUE(shown_messages(fake).empty());
}

TEST(WithdrawFromPrincipal, DollarsFractionsAndGivenAmounts) {
  double out = 0, balance = 1000, unit = 1;
  withdraw_from_principal(&out, &balance, &unit, 0.1, 0, 0);
  EXPECT_DOUBLE_EQ(out, 100);
  EXPECT_DOUBLE_EQ(balance, 900);
  EXPECT_DOUBLE_EQ(unit, 0.9);
  withdraw_from_principal(&out, &balance, &unit, 450, 0, 0);
  EXPECT_DOUBLE_EQ(out, 450);
  EXPECT_DOUBLE_EQ(unit, 0.45);
  withdraw_from_principal(&out, &balance, nullptr, 0, 0, 0);
  EXPECT_DOUBLE_EQ(out, 0);
  EXPECT_DOUBLE_EQ(balance, 450);
  out = 50;
  withdraw_from_principal(&out, &balance, &unit, 0.9, 50, 1);  // given: the extra base counts
  EXPECT_DOUBLE_EQ(balance, 400);
  EXPECT_DOUBLE_EQ(unit, 0.45 * 0.9);
}

}  // namespace
