// The payout-rate solver and the flexible gift annuity's start-year rates.
// Factors come from the engine's own factor routines (checked against the
// IRS tables in factors_test.cpp); what is checked here is where the
// searches stop, which questions they ask and what they leave in the option.
#include "calc/payout_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "calc/deduction.h"
#include "calc/factors.h"
#include "calc/mortality.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "config/config.h"
#include "engine_inputs.h"
#include "shell/numbers.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

class PayoutSolver : public ::testing::Test {
 protected:
  FakeBackend fake;
  int refreshes = 0;
  void SetUp() override {
    reset_tax_tables();
    select_irs_mortality_table_for(4);  // 2010CM
    reset_engine_inputs();
    clear_option_inputs();
    std::memset(static_cast<void*>(flexlist), 0, sizeof *flexlist);
    config_header->payment_rounding = 0;
    configuration.config_43.deferred_end_of_period = 1;
    totlist->irs_rate = 0.05;
    option_setup_hooks().refresh_options_status = [this] { ++refreshes; };
  }
  void TearDown() override { option_setup_hooks() = OptionSetupHooks{}; }

  static void one_life(std::int16_t age) {
    agelist->num_lives = 1;
    agelist->ages[0] = age;
  }
  // A slot paying `rate` percent once a year at the end of the year.
  static void option(int slot, char letter, double rate) {
    optlist->optchar[slot] = letter;
    optlist->long_name[slot] = "Charitable Gift Annuity";
    optlist->interest[slot] = optlist->eff_rate[slot] = optlist->orig_interest[slot] = rate;
    optlist->payments[slot] = 1;
    optlist->isend[slot] = 1;
    new60list->principal[slot] = 100000;
    optlist->initial_principal[slot] = 100000;
    switch (letter) {
      case 'a':
      case 'l': set_annuity_trust_factors(slot); break;
      case 'u':
      case 't': set_unitrust_factors(slot); break;
      case 'g': set_annuity_payment_factors(optlist, 0, slot); break;
      default: break;
    }
  }
};

}  // namespace

TEST_F(PayoutSolver, AnnuityTrustAlreadyFailingAtTheLowerBoundKeepsItsFivePercentFactor) {
  // A life of 30 and an IRS rate of 3%: 5% a year exhausts the trust after
  // 31 years, while the life is very likely alive.
  totlist->irs_rate = 0.03;
  one_life(30);
  option(0, 'a', 8);
  std::int16_t flag = 0;
  const double solved = solve_payout_rate(agelist, optlist, 0, &flag);
  EXPECT_EQ(optlist->interest[0], 5);
  EXPECT_LT(solved, 0.1);
  EXPECT_DOUBLE_EQ(solved, option_factor(agelist, optlist, 0, 1, 1));
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(PayoutSolver, UnitrustPassingAtTheUpperBoundIsReturnedAtFiftyPercent) {
  // A life of 100: even half the trust a year leaves more than 10%.
  one_life(100);
  option(0, 'u', 5);
  std::int16_t flag = 0;
  const double solved = solve_payout_rate(agelist, optlist, 0, &flag);
  EXPECT_EQ(optlist->interest[0], 50);
  EXPECT_GE(solved, 0.1);
}

TEST_F(PayoutSolver, AnnuityTrustSolvesToTheHighestRatePassingBothTests) {
  one_life(70);
  option(0, 'a', 5);
  std::int16_t flag = 0;
  const double solved = solve_payout_rate(agelist, optlist, 0, &flag);
  const double rate = optlist->interest[0];
  EXPECT_TRUE(option_passes_tests(optlist, solved, 0)) << rate;
  // One step of the tolerance up fails one of the tests.
  const double above = try_payout_rate(agelist, optlist, 0, rate + 0.0001);
  EXPECT_FALSE(option_passes_tests(optlist, above, 0)) << rate;
  EXPECT_GT(rate, 5);
  EXPECT_LT(rate, 50);
}

TEST_F(PayoutSolver, AnnuityTrustForATermAloneHasNoExhaustionToFail) {
  // Twenty years at the end of each year at 5%: the annuity certain is
  // (1 - 1.05^-20) / .05 = 12.46221, so the remainder stays at 10% or more
  // up to a payout of .9 / 12.46221 = 7.22185% (hand-computed). Without
  // lives there is no probability of exhaustion: one left over from an
  // earlier calculation with lives must not fail every trial.
  agelist->num_lives = 0;
  agelist->fixed_term = 1;
  agelist->term_length = 20;
  option(0, 'a', 5);
  optlist->aux_factor[0] = 0.3;
  std::int16_t flag = 0;
  const double solved = solve_payout_rate(agelist, optlist, 0, &flag);
  EXPECT_EQ(optlist->interest[0], 7.2218);
  EXPECT_GE(solved, 0.1);
  EXPECT_EQ(optlist->aux_factor[0], 0);
}

TEST_F(PayoutSolver, GiftAnnuitySolvesToTheHighestRateAboveTenPercent) {
  // Each trial of a gift annuity refreshes the options' summary once: the
  // two bounds, the midpoints and the final rate. The bounds .0001 and 100
  // are 999,999 steps of .0001 apart, so 20 halvings bring them to adjacent
  // steps (2^20 > 999,999): at most 2 + 20 + 1 = 23 trials (hand-computed).
  // Compared as binary fractions, adjacent bounds such as 5.1234 and 5.1235
  // can look a hair farther apart than .0001; the search must stop there
  // all the same, not idle on a midpoint equal to its lower bound.
  for (std::int16_t age = 45; age <= 85; age += 5) {
    one_life(age);
    option(0, 'g', 9);
    std::int16_t flag = 0;
    refreshes = 0;
    const double solved = solve_payout_rate(agelist, optlist, 0, &flag);
    const int trials = refreshes;
    const double rate = optlist->interest[0];
    EXPECT_LE(trials, 23) << age;
    EXPECT_GT(solved, 0.1) << age;
    EXPECT_NEAR(optlist->eff_rate[0], rate, 1e-9) << age;
    // A whole number of ten-thousandths, exactly as the decimal reads.
    EXPECT_EQ(rate, std::round(rate * 1e4) / 1e4) << age << " " << rate;
    EXPECT_LE(try_payout_rate(agelist, optlist, 0, rate + 0.0001), 0.1) << age << " " << rate;
  }
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(PayoutSolver, BargainSalePriceWhereTheDeductionPaysTheGainTax) {
  // Long-term property worth 100,000 with a basis of 40,000; gain taxed at
  // 20%, deduction saving 30%. A sale at S leaves a gift of 100,000 - S, and
  // the tax .2 x S x .6 stays below .3 x (100,000 - S) while
  // S < 30,000 / .42 = 71,428.5714 (hand-computed).
  one_life(60);
  optlist->optchar[0] = 'b';
  optlist->initial_principal[0] = 100000;
  optlist->cost_basis[0] = 40000;
  new62list->property_type[0] = 1;
  totlist->donor_bracket = 0.3;
  totlist->dcap_bracket = 0.2;
  std::int16_t flag = 0;
  const double solved = solve_payout_rate(agelist, optlist, 0, &flag);
  EXPECT_NEAR(optlist->sales_price[0], 71428.5714, 0.00015);
  EXPECT_NEAR(solved, 1 - optlist->sales_price[0] / 100000, 1e-12);
  // With debt the price can go no higher than what the debt leaves.
  optlist->mort_debt[0] = 90000;
  solve_payout_rate(agelist, optlist, 0, &flag);
  EXPECT_LE(optlist->sales_price[0], 10000);
}

TEST_F(PayoutSolver, MidpointCapEndsASearchWhoseUpperBoundIsOffTheGrid) {
  // Property with no gain worth 10,000.00005: any price below it passes
  // (no tax, some deduction), the price itself leaves no gift and fails.
  // Once the bounds are 9,999.9999 and 10,000.00005 they are still more
  // than .0001 apart, but their midpoint cut to 4 decimals is the lower
  // bound again: only the cap of 102 midpoints ends the search, at the
  // lower bound (hand-computed).
  optlist->optchar[0] = 'b';
  optlist->initial_principal[0] = 10000.00005;
  optlist->cost_basis[0] = 10000.00005;
  new62list->property_type[0] = 1;
  totlist->donor_bracket = 0.3;
  totlist->dcap_bracket = 0.2;
  std::int16_t flag = 0;
  solve_payout_rate(agelist, optlist, 0, &flag);
  EXPECT_EQ(optlist->sales_price[0], 9999.9999);
}

TEST_F(PayoutSolver, LeadTrustWithATargetOfAllReachesAZeroRemainder) {
  // Ten years, paid at the end of each year, at 5%: the annuity certain is
  // (1 - 1.05^-10) / .05 = 7.72173 (Table B 7.7217), so the remainder
  // reaches 0 at a payout of 1 / 7.72173 = 12.95046%.
  agelist->num_lives = 0;
  agelist->fixed_term = 1;
  agelist->term_length = 10;
  option(0, 'l', 5);
  new62list->target_lead[0] = 1;
  std::int16_t flag = 0;
  const double solved = solve_payout_rate(agelist, optlist, 0, &flag);
  const double rate = optlist->interest[0];
  EXPECT_NEAR(rate, 12.9505, 0.5e-4);
  EXPECT_NEAR(solved, 0, 0.000001);
  EXPECT_GT(try_payout_rate(agelist, optlist, 0, rate - 0.0001), 0.000001);

  // A target of 60%: the lowest rate whose remainder is at most 40%:
  // 1 - 7.72173 x r = .4 at r = 7.77027% (hand-computed).
  new62list->target_lead[0] = 0.6;
  solve_payout_rate(agelist, optlist, 0, &flag);
  EXPECT_NEAR(optlist->interest[0], 7.7703, 0.5e-4);
  EXPECT_LE(option_factor(agelist, optlist, 0, 1, 1), 0.4);
}

namespace {

// A flexible gift annuity for one life of 60 (gift in 2025), paid once a
// year at the end of the year, with five possible start years from 2030,
// when the annuitant is 65; table rates per start year, no growth.
void flexible(const double (&rates)[5], std::int16_t chosen, std::int16_t floor) {
  totlist->giftyear = 2025;
  agelist->num_lives = 1;
  agelist->ages[0] = 60;
  optlist->optchar[0] = 'f';
  optlist->long_name[0] = "Flexible Gift Annuity";
  optlist->payments[0] = 1;
  optlist->recalc[0] = 0;
  new60list->principal[0] = 100000;
  optlist->interest[0] = optlist->orig_interest[0] = rates[0];
  set_annuity_payment_factors(optlist, 1, 0);
  flexlist->first_start[0] = 2030;
  flexlist->last_start[0] = 2034;
  flexlist->target_start[0] = chosen;
  flexlist->age_base[0] = chosen;
  flexlist->use_target[0] = floor;
  optlist->ages_deferred[0][0] = static_cast<std::int16_t>(60 + chosen - 2025);
  option_work->deferral_years[0] = chosen - 2025;
  for (int c = 0; c < 5; ++c) flexlist->start_rate[0][c] = rates[c];
}

double factor_of_year(int c) { return flex_work[FLEX_START_YEARS * 0 + c]; }
double rate_of_year(int c) { return flex_work[FLEX_RATE + c]; }

std::size_t questions(const FakeBackend& fake) {
  std::size_t count = 0;
  for (const auto& window : fake.windows)
    for (const auto& line : window.lines)
      if (line.find("Reduce annuity rate so charitable portion exceeds 10%?") != std::string::npos) ++count;
  return count;
}

}  // namespace

TEST_F(PayoutSolver, FlexibleAnnuityKeepsTheSmallestStartYearFactor) {
  flexible({6.0, 6.0, 6.0, 6.0, 6.0}, 2030, 0);
  std::int16_t flag = 0;
  const double smallest = flex_rates_ten_percent_test(agelist, optlist, 0, 5, &flag);
  EXPECT_EQ(questions(fake), 0u);
  EXPECT_EQ(flag, 0);
  // Later starts are deferred longer and pay to an older annuitant: each
  // leaves the charity more, so the first start year is the smallest.
  for (int c = 1; c < 5; ++c) EXPECT_GT(factor_of_year(c), factor_of_year(c - 1)) << c;
  EXPECT_EQ(smallest, factor_of_year(0));
  EXPECT_EQ(optlist->charity_frac[0], smallest);
  EXPECT_EQ(optlist->aux_factor[0], flex_work[FLEX_ANNUITY]);
  // Each start year is valued at its own age: the year of 2032 is the
  // deferred annuity that starts at 67.
  std::int16_t gift_age[1] = {60}, start_age[1] = {67};
  double annuity = 0;
  const double expected =
      remainder_factor_lives(gift_age, start_age, 1, optlist->disc_factor[0], 0.06 * optlist->freq_adjust[0], 0.06,
                             optlist->period_add[0], &annuity);
  EXPECT_NEAR(factor_of_year(2), round_decimal(expected, -5, 1), 1e-12);
  EXPECT_DOUBLE_EQ(optlist->interest[0], 6.0);
  EXPECT_DOUBLE_EQ(optlist->orig_interest[0], 6.0);
}

TEST_F(PayoutSolver, FlexibleAnnuityAsksOnceAndKeepsTheRatesOnNo) {
  // Start years 2032 and 2033 pay 20%, which leaves nothing to the charity.
  flexible({6.0, 6.0, 20.0, 20.0, 6.0}, 2030, 0);
  fake.window_answers = {1};  // No
  std::int16_t flag = 0;
  const double smallest = flex_rates_ten_percent_test(agelist, optlist, 0, 5, &flag);
  ASSERT_EQ(questions(fake), 1u);
  EXPECT_EQ(fake.windows.back().lines.front().find("Flexible Gift Annuity (Option 1)"), 0u)
      << fake.windows.back().lines.front();
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(rate_of_year(2), 20.0);
  EXPECT_EQ(rate_of_year(3), 20.0);
  EXPECT_LE(smallest, 0.1);
  EXPECT_EQ(new70list->rate_reduced[0], 0);

  // Yes: each failing year's rate comes down until its factor exceeds 10%.
  fake.windows.clear();
  fake.window_answers = {0};
  flag = 0;
  const double reduced = flex_rates_ten_percent_test(agelist, optlist, 0, 5, &flag);
  EXPECT_EQ(questions(fake), 1u);
  EXPECT_EQ(new70list->rate_reduced[0], 2);
  for (int c : {2, 3}) {
    EXPECT_LT(rate_of_year(c), 20.0) << c;
    // Lowered to 10% at once, then a hundredth of a percent at a time.
    EXPECT_GT(factor_of_year(c), 0.1) << c;
    EXPECT_LT(factor_of_year(c), 0.1002) << c;
  }
  EXPECT_EQ(rate_of_year(0), 6.0);
  EXPECT_GT(reduced, 0.1);

  // The answer stands for the option when no question may be asked.
  fake.windows.clear();
  flag = 1;
  flex_rates_ten_percent_test(agelist, optlist, 0, 5, &flag);
  EXPECT_EQ(questions(fake), 0u);
  EXPECT_GT(factor_of_year(2), 0.1);
}

TEST_F(PayoutSolver, FlexibleAnnuityPassThroughTheDeductionAsksOnce) {
  flexible({6.0, 6.0, 20.0, 20.0, 6.0}, 2030, 0);
  fake.window_answers = {1, 1, 1};
  compute_life_factors(agelist, optlist, 0, 1);
  EXPECT_EQ(questions(fake), 1u);
  // The question was the pass's one qualification message.
  for (const auto& window : fake.windows)
    for (const auto& line : window.lines)
      EXPECT_EQ(line.find("does not qualify under IRC Sections 514(c)(5)"), std::string::npos) << line;
  EXPECT_LE(optlist->charity_frac[0], 0.1);
}

TEST_F(PayoutSolver, FlexibleAnnuityWithAFloorRaisesNoYearBelowTheChosenYear) {
  // Start 2032 chosen as the floor: the two earlier years, whose factors
  // would be smaller, pay less instead.
  flexible({6.0, 6.0, 6.0, 6.0, 6.0}, 2032, 1);
  std::int16_t flag = 0;
  const double smallest = flex_rates_ten_percent_test(agelist, optlist, 0, 5, &flag);
  const double floor = factor_of_year(2);
  for (int c = 0; c < 5; ++c) EXPECT_GE(factor_of_year(c), floor - 1e-12) << c;
  EXPECT_LT(rate_of_year(0), 6.0);
  EXPECT_LT(rate_of_year(1), 6.0);
  EXPECT_EQ(rate_of_year(3), 6.0);
  EXPECT_NEAR(smallest, floor, 1e-12);
  EXPECT_EQ(optlist->interest[0], 6.0);  // the chosen year's own rate
  EXPECT_EQ(questions(fake), 0u);
}

TEST_F(PayoutSolver, StartYearTaxationLeavesTheOptionAsItWas) {
  flexible({6.0, 6.0, 7.0, 6.0, 6.0}, 2030, 0);
  new60list->cost_basis[0] = 40000;
  std::int16_t flag = 0;
  flex_rates_ten_percent_test(agelist, optlist, 0, 5, &flag);
  optlist->exp_return[0] = 11.1;
  optlist->gain_years[0] = 3;
  optlist->gain_total[0] = 123;
  optlist->gain_per_year[0] = 41;
  optlist->cap_flag[0] = 1;
  const double rate = optlist->eff_rate[0];
  flex_start_taxation tax;
  annuity_tax_for_start_year(&tax, 0, 2);
  EXPECT_EQ(optlist->ages_deferred[0][0], 65);
  EXPECT_EQ(optlist->exp_return[0], 11.1);
  EXPECT_EQ(optlist->gain_years[0], 3);
  EXPECT_EQ(optlist->gain_total[0], 123);
  EXPECT_EQ(optlist->gain_per_year[0], 41);
  EXPECT_EQ(optlist->cap_flag[0], 1);
  EXPECT_EQ(optlist->eff_rate[0], rate);
  // The payment of the 2032 start at 7% splits into its parts.
  const double payment = 7000;
  EXPECT_NEAR(tax.ordinary, round_decimal((1 - tax.exclusion_ratio) * payment, -2, 1), 1e-9);
  EXPECT_NEAR(tax.tax_free, round_decimal(payment - tax.ordinary - tax.gain_per_year, -2, 1), 1e-9);
  EXPECT_GE(tax.exclusion_ratio, 0);
  EXPECT_LE(tax.exclusion_ratio, 1);
  // Valued at the 2032 start, age 67: Reg. 1.72-9 Table V gives 18.4, less
  // .5 for a yearly payment twelve months after the start (Reg.
  // 1.72-5(a)(2)).
  EXPECT_NEAR(tax.return_multiple, 18.4 - 0.5, 1e-9);
  EXPECT_NEAR(tax.exclusion_ratio, round_decimal((1 - optlist->charity_frac[0]) / (17.9 * 0.07), -3, 1), 1e-12);
}

TEST_F(PayoutSolver, FlexibleStartYearWithoutARateIsRefused) {
  flexible({6.0, 0.0, 6.0, 0.0, 6.0}, 2030, 0);
  optlist->optchar[3] = 'f';
  for (int c = 0; c < 5; ++c) flexlist->start_rate[3][c] = flexlist->start_rate[0][c];
  flexlist->first_start[3] = 2030;
  flexlist->last_start[3] = 2034;
  EXPECT_EQ(check_zero_annuity_rate(3), 1);
  ASSERT_EQ(fake.windows.size(), 2u);
  EXPECT_EQ(last_shown_message(fake),
            "Error: zero flexible annuity rate for 2033 start year for gift option 4 not allowed.");
  fake.windows.clear();
  flexlist->start_rate[3][1] = flexlist->start_rate[3][3] = 5.5;
  EXPECT_EQ(check_zero_annuity_rate(3), 0);
  EXPECT_TRUE(fake.windows.empty());
}
