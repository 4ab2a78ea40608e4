#include "calc/compute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc/deduction.h"
#include "calc/mortality.h"
#include "calc/option_setup.h"
#include "calc/disc_rate.h"
#include "calc/first_year.h"
#include "calc/lead_trust.h"
#include "calc/result_records.h"
#include "case/case_hooks.h"
#include "case/case_services.h"
#include "config/config.h"
#include "config/gift_date.h"
#include "engine_inputs.h"
#include "shell/messages.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

// The input screens' check in the driver's hook: it reports the text with
// the flag the driver gives and finds a problem.
void fake_check(std::function<std::int16_t(unsigned)>& slot, const char* text) {
  slot = [text](unsigned flags) -> std::int16_t {
    report_message(text, flags);
    return 1;
  };
}

class Compute : public ::testing::Test {
 protected:
  FakeBackend fake;
  std::vector<std::string> calls;

  void SetUp() override {
    reset_engine_inputs();
    clear_option_inputs();
    std::memset(leadin, 0, sizeof *leadin);
    // One life of 65 at a 5% IRS rate: an annuity trust paying 5% at the
    // end of each year, and a unitrust at the same payout.
    set_one_life_case(100000.0, 2);
    totlist->lead_dorate = 3;
    totlist->num_charts[0] = totlist->num_charts[1] = totlist->num_charts[2] = totlist->num_charts[3] = 1;
    optlist->optchar[0] = 'a';
    ComputeHooks& hooks = compute_hooks();
    hooks = {};
    hooks.open_calculating_window = [this] { calls.push_back("open"); };
    hooks.close_calculating_window = [this] { calls.push_back("close"); };
  }
  void TearDown() override {
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
    while (result_stack_depth() > 0) pop_result_arrays();
    compute_hooks() = {};
    case_hooks().recompute_life_ages = nullptr;
  }
  std::vector<std::string> messages() const { return shown_messages(fake); }
};

TEST_F(Compute, ComputesEveryOptionOfTheCurrentProgram) {
  optlist->num_options = 2;
  optlist->optchar[1] = 'u';
  EXPECT_EQ(compute_case(), 1);
  EXPECT_EQ(compute_ok, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"}));
  EXPECT_TRUE(messages().empty());
  // A payout equal to the IRS rate, paid at the end of the year, leaves the
  // Table S (2010CM) remainder at 5.0%, age 65: .43244. The unitrust pays on
  // the valuation date (Table F, 0 months: 1.000000), so its adjusted payout
  // is 5.0%: Table U(1) (2010CM), age 65: .41634.
  EXPECT_NEAR(optlist->charity_frac[0], 0.43244, 5e-6);
  EXPECT_NEAR(optlist->charity_frac[1], 0.41634, 5e-6);
}

// A refused option is removed before anything is computed: the option
// after it moves down and is computed in its place.
TEST_F(Compute, ARefusedOptionIsRemovedAndTheOthersComputed) {
  optlist->num_options = 3;
  optlist->optchar[1] = 'z';  // a pooled fund letter the organization lacks
  optlist->optchar[2] = 'u';
  optlist->interest[2] = optlist->orig_interest[2] = 5.0;
  optlist->payments[2] = 1;
  optlist->isend[2] = 1;
  new60list->principal[2] = 100000.0;
  new62list->property_type[2] = 1;
  EXPECT_EQ(compute_case(), 1);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Warning: Option number 2 not allowed."}));
  EXPECT_EQ(optlist->num_options, 2);
  EXPECT_EQ(optlist->optchar[1], 'u');
  // Table S and Table U(1) (2010CM), 5.0%, age 65, as above.
  EXPECT_NEAR(optlist->charity_frac[0], 0.43244, 5e-6);
  EXPECT_NEAR(optlist->charity_frac[1], 0.41634, 5e-6);
}

// Each input check stops the calculation with its own message, in the
// driver's order: a case made to fail two checks shows only the first.
TEST_F(Compute, InputChecksStopWithTheirMessage) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* message;
  };
  // In the driver's order; a row that could fail a later check too shows
  // that the earlier one speaks alone.
  const Case cases[] = {
      {"no page selected, no options either",
       [] {
         totlist->num_charts[0] = 0;
         optlist->num_options = 0;
       },
       "Error: You must select at least one chart."},
      {"term ends before the gift",
       [] {
         agelist->fixed_term = agelist->fixdate = 1;
         totlist->termyear = 2023;
         totlist->termmonth = 1;
         totlist->termday = 1;
         optlist->num_options = 0;
         fake_check(compute_hooks().check_term_end_date,
                    "Date of gift of 2/14/2024 must come before fixed term end date of 1/1/2023.");
       },
       "Error: Date of gift of 2/14/2024 must come before fixed term end date of 1/1/2023."},
      {"birth date that does not parse",
       [] {
         agelist->isbirth = 1;
         optlist->num_options = 0;
         // The lives screen's own check; it reports as it is built to.
         case_hooks().recompute_life_ages = [](unsigned flags) {
           report_message("improper format for birthday of life 1: 13/45/1960.", flags);
           return 1;
         };
       },
       "Error: improper format for birthday of life 1: 13/45/1960."},
      {"no option", [] { optlist->num_options = 0; }, "Error: You must select at least one gift option."},
      {"cost of reinvestment above the principal",
       [] {
         totlist->prog_num = 1;
         optlist->num_options = 2;
         optlist->optchar[1] = 'u';
         new60list->principal[1] = 100000.0;
         optlist->cost_flag[1] = 1;
         optlist->cost_sale[1] = 100000.01;
       },
       "Error: cost of reinvestment for gift option 2 must be less than principal value."},
      {"testamentary estate below the principal, tax savings reinvested too",
       [] {
         totlist->prog_num = 2;
         bldlist->plan_type = 2;
         bldlist->first_estate = 50000.0;
         bldlist->reinvest_flag = 3;
         fake_check(compute_hooks().check_estate_assets,
                    "value of estate of $50,000 is less than principal of $100,000.");
       },
       "Error: value of estate of $50,000 is less than principal of $100,000."},
      {"build-up with gift tax plan",
       [] {
         totlist->prog_num = 2;
         bldlist->plan_type = 1;
         bldlist->complex_bldup = 1;
         optlist->optchar[0] = 'u';  // an annuity trust takes no build-up
         fake_check(compute_hooks().check_buildup_additions, "build-up not allowed with gift tax on life income plan.");
       },
       "Error: build-up not allowed with gift tax on life income plan."},
      {"selling all of the principal",
       [] {
         totlist->prog_num = 2;
         bldlist->plan_type = 3;
         bldlist->sale_amt = 100000.0;
         fake_check(compute_hooks().check_principal_to_sell, "$100,000 principal to sell must be less than $100,000.");
       },
       "Error: $100,000 principal to sell must be less than $100,000."},
      {"testamentary plan reinvests tax savings, premiums from tax savings too",
       [] {
         totlist->prog_num = 2;
         bldlist->plan_type = 2;
         bldlist->first_estate = 1e6;
         bldlist->reinvest_flag = 3;
         bldlist->insure_type[0] = 1;
       },
       "Error: selection to reinvest tax savings not permitted with testamentary plan type (you may reinvest income "
       "only)."},
      {"testamentary plan pays premiums from tax savings",
       [] {
         totlist->prog_num = 2;
         bldlist->plan_type = 4;
         bldlist->first_estate = 1e6;
         bldlist->reinvest_flag = 1;
         bldlist->insure_type[0] = 2;
       },
       "Error: selection to pay life insurance premiums from tax savings not permitted with testamentary plan type "
       "(premiums may be paid from income only)."},
      {"lead trust program without plans", [] { totlist->prog_num = 3; },
       "Error: You must select at least one gift option."},
  };
  for (const Case& c : cases) {
    SetUp();
    fake.windows.clear();
    calls.clear();
    c.make();
    EXPECT_EQ(compute_case(), 0) << c.what;
    EXPECT_EQ(compute_ok, 0) << c.what;
    EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(calls.empty()) << c.what;  // nothing computed
    TearDown();
  }
}

// Checks of other parts report their own texts; the driver stops on them.
TEST_F(Compute, ChecksOfTheOptionSetUpAndTheLeadEngineStopTheCalculation) {
  optlist->num_options = 2;
  optlist->optchar[1] = 'g';
  optlist->interest[1] = 0.0;
  EXPECT_EQ(compute_case(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Error: zero annuity rate for gift option 2 not allowed."});
  EXPECT_TRUE(calls.empty());
  totlist->prog_num = 3;
  leadin->num_options = 1;
  leadin->char_opt[0] = 'r';
  leadin->principal = 600000.0;
  leadin->donor_estate = 500000.0;
  fake.windows.clear();
  EXPECT_EQ(compute_case(), 0);
  EXPECT_EQ(messages(),
            std::vector<std::string>{"Error: donor's estate of $500,000 is less than principal of $600,000."});
  EXPECT_TRUE(calls.empty());  // the lead engine did not run
  leadin->donor_estate = 600000.0;
  EXPECT_EQ(compute_case(), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"}));
  free_projection_arrays(yearly_results);
}

TEST_F(Compute, PropertyWarningsGoOnComputing) {
  struct Case {
    std::vector<char> letters;
    std::int16_t kind;
    double cash;
    std::vector<std::string> expected;
  };
  const std::string both =
      "Warning: Cash is not an appropriate property type for a Retained Life Estate or Bargain Sale.  Change your "
      "selections under Gift Options or property type under Principal Value - Cost Basis.";
  const std::string bargain =
      "Warning: Cash is not an appropriate property type for a Bargain Sale.  Change your selection under Gift "
      "Options or property type under Principal Value - Cost Basis.";
  const std::string estate =
      "Warning: Cash is not an appropriate property type for a Retained Life Estate.  Change your selection under "
      "Gift Options or property type under Principal Value - Cost Basis.";
  // clang-format off
  const Case cases[] = {
      {{'b', 'r'}, 0, 0.0, {both}},
      {{'b', 'a'}, 0, 0.0, {bargain}},
      {{'h'}, 5, 10.0, {estate}},
      {{'e', 'b'}, 5, 0.0, {}},  // several kinds without cash
      {{'b', 'r'}, 1, 0.0, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    fake.windows.clear();
    optlist->num_options = static_cast<std::int16_t>(c.letters.size());
    for (std::size_t i = 0; i < c.letters.size(); ++i) {
      optlist->optchar[i] = c.letters[i];
      new62list->property_type[i] = c.kind;
    }
    new63list->cash_amount = c.cash;
    EXPECT_EQ(compute_case(), 1);
    // A line may break at the two blanks after a full stop.
    auto single_blanks = [](std::vector<std::string> texts) {
      for (auto& text : texts)
        for (std::size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
      return texts;
    };
    // The gift annuities bring their own taxation messages.
    std::vector<std::string> cash;
    for (const std::string& text : messages())
      if (text.find("Cash is not") != std::string::npos) cash.push_back(text);
    EXPECT_EQ(single_blanks(cash), single_blanks(c.expected)) << c.letters[0] << c.kind;
  }
}

// The warnings before the option pass, in the driver's order; none stops it.
TEST_F(Compute, WarningsComeInTheirOrderAndTheCalculationGoesOn) {
  new62list->any_noncharitable_chart = 1;
  optlist->num_options = 2;
  optlist->optchar[0] = 'r';  // a split interest: the appraisal note
  new62list->property_type[0] = 0;
  optlist->optchar[1] = 'a';
  new60list->compare_amounts = 1;
  new60list->num_amounts = 1;
  new62list->comparison_flag = 0;
  std::vector<std::string> expected = {
      "Warning: A qualified appraisal may be required if a deduction for a gift of a beneficiary's non-charitable "
      "interest is sought.",
      "Warning: Cash is not an appropriate property type for a Retained Life Estate. Change your selection under "
      "Gift Options or property type under Principal Value - Cost Basis.",
      "Warning: You have entered more gift options than principal amounts to compare. The last principal amount "
      "option will be used for the extra gift options.",
      "Warning: To best compare different gift amounts side-by-side, select the Comparison of Benefits chart."};
  EXPECT_EQ(compute_case(), 1);
  auto single_blanks = [](std::vector<std::string> texts) {
    for (auto& text : texts)
      for (std::size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
    return texts;
  };
  EXPECT_EQ(single_blanks(messages()), expected);
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"}));

  // A lead annuity trust on lives aiming at a full deduction: its warning
  // follows the cash warning.
  fake.windows.clear();
  new62list->any_noncharitable_chart = 0;
  new60list->compare_amounts = 0;
  optlist->optchar[1] = 'l';
  bool warned_before_pass = false;
  std::vector<std::string> before;
  compute_hooks().open_calculating_window = [&] {
    before = messages();
    warned_before_pass = true;
  };
  new60list->target_solve[1] = 1;
  new62list->target_lead[1] = 1.0;
  compute_case();
  ASSERT_TRUE(warned_before_pass);
  EXPECT_EQ(single_blanks(before),
            (std::vector<std::string>{
                expected[1],
                "Warning: It is not possible to achieve a 100% deduction when a Charitable Lead Annuity Trust term "
                "is based on measuring lives. Consider changing to a fixed term of years or changing the target "
                "deduction percentage."}));
}

// An estate projection whose premiums outlast the insured's death only
// warns; the projection runs.
TEST_F(Compute, PremiumsAfterTheDeathBenefitOnlyWarn) {
  totlist->prog_num = 2;
  totlist->estate_flag = 1;
  optlist->optchar[0] = 'u';
  bldlist->first_estate = 1e6;
  bldlist->first_years = 5;
  bldlist->insure_flag[0] = 1;
  bldlist->insure[0][7] = 1000.0;
  fake_check(compute_hooks().check_insurance_premium_years,
             "insurance premiums continue after death benefit paid at first estate in 2029.");
  EXPECT_EQ(compute_case(), 1);
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Warning: insurance premiums continue after death benefit paid at first estate in 2029.",
                            "The projection runs to 2034, while the estate plan assumes the death in 2029: the "
                            "payments, the projection pages and the Summary of Benefits run to 2034; the estate pages "
                            "end at the death."}));
  // The projection and the estate settlement ran.
  EXPECT_NE(yearly_results[0][yr_value], nullptr);
  EXPECT_NE(yearly_results[0][yr_estate_value], nullptr);
}

TEST_F(Compute, PrincipalAmountsComparedAreCutToThePlansOfAProjection) {
  totlist->prog_num = 2;
  new60list->compare_amounts = 1;
  new60list->num_amounts = 5;
  for (int i = 0; i < 5; ++i) new60list->principal[i] = 1000.0 * (i + 1);
  optlist->num_options = 2;
  optlist->optchar[1] = 'u';
  EXPECT_EQ(compute_case(), 1);
  EXPECT_EQ(new60list->num_amounts, 3);
  EXPECT_EQ(new60list->principal[3], 3000.0);
  EXPECT_EQ(new60list->principal[8], 3000.0);
  EXPECT_EQ(messages(),
            std::vector<std::string>{
                "Warning: You have entered more principal amounts than gift options, so the extra principal amounts "
                "will be ignored.  To compare all of your principal amounts, open Gift Options and select a gift "
                "option for each amount."});
}

TEST_F(Compute, CostOfReinvestmentEqualToThePrincipalPasses) {
  totlist->prog_num = 1;
  optlist->cost_flag[0] = 1;
  optlist->cost_sale[0] = 100000.0;
  EXPECT_EQ(compute_case(), 1);
}

TEST_F(Compute, ProjectionAllocatesItsArraysAndALateFlipOnlyWarns) {
  totlist->prog_num = 2;
  optlist->optchar[0] = 'u';
  optlist->unit_type[0] = 3;
  new44list->flip_year[0] = 11;
  bldlist->reinvest_flag = 1;
  bldlist->count = 2;
  bldlist->any_spend = 1;
  EXPECT_EQ(compute_case(), 1);
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: flip trust triggering event occurs after the end of the "
                                                 "projection for gift option 1."});
  // The option was projected: its start and last year are written.
  EXPECT_EQ(yearly_doubles(yearly_results, 0, yr_value)[0], 100000.0);
  EXPECT_EQ(yearly_words(yearly_results, 0, yr_year)[10], 2034);
  EXPECT_NE(yearly_results[0][yr_inc_acct_income], nullptr);
  EXPECT_EQ(yearly_results[0][yr_tax_acct_income], nullptr);
  EXPECT_EQ(yearly_results[1][yr_value], nullptr);
  EXPECT_NE(option_year_arrays[0][oy_gift_tax], nullptr);
  EXPECT_EQ(bldlist->any_spend, 0);
}

// Life Income Projections projects at most three options; the others are
// cut with a warning before anything is allocated or computed.
TEST_F(Compute, AProjectionTakesThreeOptions) {
  totlist->prog_num = 2;
  optlist->num_options = 5;
  for (int i = 0; i < 5; ++i) {
    optlist->optchar[i] = 'u';
    optlist->interest[i] = 5.0;
    new60list->principal[i] = 100000.0;
  }
  EXPECT_EQ(compute_case(), 1);
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: 3 options allowed, extra options will be ignored!"});
  EXPECT_EQ(optlist->num_options, 3);
  for (int slot = 0; slot < 3; ++slot) EXPECT_NE(yearly_results[slot][yr_value], nullptr) << slot;
}

TEST_F(Compute, FailuresOfTheOptionPass) {
  // The factor pass reports installments worth more than the property and
  // clears options_ok; the driver fails without a second message. The pass
  // computes each option twice with all its lives (and once per life with
  // two lives): each option's error shows once.
  totlist->prog_num = 0;
  optlist->optchar[0] = optlist->optchar[1] = 'b';
  double payments[3] = {30000.0, 30000.0, 30000.0};
  char date[12] = "2/14/2024";  // paid on the day of the gift: worth their face
  char* dates[3] = {date, date, date};
  for (int i = 0; i < 2; ++i) {
    ibs70list->installment_payments[i] = payments;
    ibs70list->installment_dates[i] = dates;
    new70list->num_installments[i] = 3;
    optlist->initial_principal[i] = 100000.0;
  }
  optlist->mort_debt[0] = 10000.01;
  optlist->mort_debt[1] = 0.0;
  const std::string over =
      "present value of bargain sale installment payments plus $10,000.01 debt/mortgage exceeds $100,000.00 "
      "initial principal value for option ";
  struct Case {
    std::int16_t options, lives;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1, 1, {"Error: $90,000.00 " + over + "1. To recalculate, edit gift option and lower the installment payments."}},
      {1, 2, {"Error: $90,000.00 " + over + "1. To recalculate, edit gift option and lower the installment payments."}},
      // The second option is worth less than its property: no message.
      {2, 1, {"Error: $90,000.00 " + over + "1. To recalculate, edit gift option and lower the installment payments."}},
  };
  for (const Case& c : cases) {
    fake.windows.clear();
    optlist->num_options = c.options;
    agelist->num_lives = c.lives;
    agelist->ages[1] = 62;
    EXPECT_EQ(compute_case(), 0) << c.options << c.lives;
    EXPECT_EQ(messages(), c.expected) << c.options << c.lives;
    EXPECT_NEAR(new70list->installment_pv[0], 90000.0, 1e-9);
  }
  // Both options over their property: each says so once.
  fake.windows.clear();
  optlist->num_options = 2;
  agelist->num_lives = 1;
  optlist->mort_debt[1] = 10000.01;
  EXPECT_EQ(compute_case(), 0);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_NE(messages()[1].find("initial principal value for option 2."), std::string::npos);
  for (int i = 0; i < 2; ++i) {
    ibs70list->installment_payments[i] = nullptr;
    ibs70list->installment_dates[i] = nullptr;
    new70list->num_installments[i] = 0;
  }
}

TEST_F(Compute, TestamentaryPlanWhoseTaxesExceedTheEstate) {
  totlist->prog_num = 2;
  bldlist->plan_type = 2;
  bldlist->first_estate = 1e6;
  // The whole estate is the principal and prior gifts have used the
  // exclusion: the estate tax on the principal's non-charitable part
  // leaves less than the principal for the rest of the estate.
  bldlist->first_estate = 100000.0;
  bldlist->first_priors = 20e6;
  EXPECT_EQ(compute_case(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Error: taxes on principal exceed remaining estate for option 1."});
  EXPECT_LT(estate_plan_results[21], 0.0);
  EXPECT_GT(estate_plan_results[60], 0.0);
}

TEST_F(Compute, LeadTrustPrincipalAboveTheDonorsEstate) {
  totlist->prog_num = 3;
  // Principal method 2 funds the second plan (no trust) with the first
  // plan's principal and gift tax, which together exceed the estate.
  leadin->num_options = 2;
  leadin->char_opt[0] = 'a';
  leadin->char_opt[1] = 'n';
  leadin->annuity[0] = 0.05;
  leadin->years = 20;
  leadin->yr = 2024;
  leadin->principal = 500000.0;
  leadin->donor_estate = 500000.0;
  leadin->prior_gifts = 20000000.0;
  leadin->principal_method = 2;
  EXPECT_EQ(compute_case(), 0);
  EXPECT_EQ(messages(),
            std::vector<std::string>{"Error: donor's estate is less than principal calculated for option 2."});
  EXPECT_GT(lead_results.principal[1], 500000.0);
  EXPECT_EQ(leadin->principal_method, 2);
  free_projection_arrays(yearly_results);
  leadin->lead_type = 2;  // a grantor trust may exceed it
  EXPECT_EQ(compute_case(), 1);
  free_projection_arrays(yearly_results);
}

TEST_F(Compute, PrepareOutputByKindAndNestedOutputs) {
  EXPECT_EQ(prepare_output(2), 1);
  EXPECT_EQ(output_kind, 2);
  EXPECT_TRUE(calls.empty());  // reports compute nothing
  EXPECT_EQ(result_stack_depth(), 1);
  EXPECT_EQ(prepare_output(7), 0);
  EXPECT_EQ(result_stack_depth(), 2);
  pop_result_arrays();
  pop_result_arrays();

  // A presentation computes; a second output while it is shown keeps its
  // arrays.
  totlist->prog_num = 2;
  ASSERT_EQ(prepare_output(0), 1);
  void* outer = yearly_results[0][yr_value];
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(prepare_output(1), 1);
  EXPECT_NE(yearly_results[0][yr_value], outer);
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  pop_result_arrays();
  EXPECT_EQ(yearly_results[0][yr_value], outer);

  // A saved chart file being printed touches neither the stack nor the case.
  compute_hooks().output_device = [] { return 3; };
  calls.clear();
  EXPECT_EQ(prepare_output(0), 1);
  EXPECT_EQ(result_stack_depth(), 1);
  EXPECT_TRUE(calls.empty());
}

// Three months of rates; the selected one (life_dorate 0: the latest) and
// the deduction each rate gives through the factor pass.
class DiscountRates : public Compute {
 protected:
  double rates[5] = {0.05, 0.052, 0.054, 0.056, 0.058};
  double saved_count = 0;
  double* saved_table = nullptr;
  void SetUp() override {
    Compute::SetUp();
    saved_table = irs_rate_table;
    saved_count = irs_rate_count();
    irs_rate_table = rates;
    irs_rate_count() = 5;
    totlist->life_off = 2;  // the earliest of the three available months
    totlist->life_dorate = 0;
    totlist->irs_rate = 0.058;
    optlist->optchar[0] = 'g';
    optlist->eff_rate[0] = 6.0;
  }
  void TearDown() override {
    irs_rate_table = saved_table;
    irs_rate_count() = static_cast<std::int16_t>(saved_count);
    Compute::TearDown();
  }
  // A gift annuity of `payout` (a fraction) paid at the end of each year to
  // the life of 65, set up and computed at the selected rate as the driver
  // does.
  void annuity_paying(double payout) {
    select_irs_mortality_table();
    optlist->interest[0] = payout * 100.0;
    normalize_gift_options(0, 1, 0);
    compute_life_factors(agelist, optlist, 0, 0);
  }
  std::vector<std::string> warnings() const {
    std::vector<std::string> found;
    for (const std::string& text : messages())
      if (text.rfind("Warning:", 0) == 0) found.push_back(text);
    return found;
  }
};

TEST_F(DiscountRates, WarnsWhenOnlyTheSelectedRateQualifies) {
  const std::string head = "Warning: Charitable Gift Annuity (option 1) qualifies using the selected IRS discount "
                           "rate, but does not qualify using ";
  const std::string tail =
      "the other two available IRS discount rates because the charitable portion of the gift is 10% or less of the "
      "principal donated.";
  // Factors 1 - payout x (1 - remainder) / rate from Table S (2010CM), age
  // 65: remainders .40830 at 5.4%, .39694 at 5.6%, .38602 at 5.8%.
  struct Case {
    double payout;
    double f054, f056, f058;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0.084, 0.07958, 0.09541, 0.11079, {head + tail}},
      {0.083, 0.09054, 0.10618, 0.12137, {head + "one of " + tail}},
      {0.086, 0.05766, 0.07387, 0.08962, {}},  // fails under the selected rate too
      {0.060, 0.34256, 0.35386, 0.36485, {}},
  };
  for (const Case& c : cases) {
    annuity_paying(c.payout);
    fake.windows.clear();
    const optlist_record before = *optlist;
    disc_rate_note(0);
    EXPECT_EQ(warnings(), c.expected) << c.payout;
    // The table's remainders are rounded: payout / rate x .000005 leaves a
    // unit in the fifth place.
    EXPECT_NEAR(disc_rate_compare->deduction[0][0], c.f054 * 100000.0, 1.0) << c.payout;
    EXPECT_NEAR(disc_rate_compare->deduction[0][1], c.f056 * 100000.0, 1.0) << c.payout;
    EXPECT_NEAR(disc_rate_compare->deduction[0][2], c.f058 * 100000.0, 1.0) << c.payout;
    EXPECT_EQ(totlist->irs_rate, 0.058);
    EXPECT_EQ(std::memcmp(&before, optlist, sizeof before), 0);
  }
  EXPECT_STREQ(disc_rate_compare->label[0][0], "April 1989");  // entry 0 is February 1989
  EXPECT_STREQ(disc_rate_compare->rate_text[0][2], "5.8%");
  EXPECT_NEAR(disc_rate_compare->payment[0][1], 6000.0, 1e-9);
}

// IRC 7520(a): only the gift month and the two months before it. A gift
// month beyond the table is not compared at all, rather than on the
// table's last three months, which the donor could not elect.
TEST_F(DiscountRates, AGiftMonthBeyondTheTableIsNotCompared) {
  totlist->life_off = 4;
  annuity_paying(0.06);
  for (auto& flags : disc_rate_compare->presence) flags[0] = 1;
  disc_rate_note(0);
  for (const auto& flags : disc_rate_compare->presence) EXPECT_EQ(flags[0], 0);
}

TEST(FirstYear, FractionsAndAnnuityAmounts) {
  FakeBackend fake;
  reset_engine_inputs();
  clear_option_inputs();
  totlist->prog_num = 1;
  totlist->ask_mort_table = 4;  // 2010CM
  totlist->irs_rate = 0.05;
  totlist->giftyear = 2024;
  totlist->giftmonth = 2;
  totlist->giftday = 14;
  select_irs_mortality_table();
  agelist->num_lives = 1;
  agelist->ages[0] = 65;
  new60list->principal[0] = 100000.0;
  new60list->basis_ratio[0] = 0.4;
  // A cash gift annuity paying 6% at the end of each year to a life of 65
  // at 5%: Table S (2010CM) remainder .43244, annuity (1 - .43244) / .05 =
  // 11.3512; 1 - .06 x 11.3512 = .31893.
  optlist->num_options = 1;
  optlist->optchar[0] = 'g';
  optlist->interest[0] = 6.0;
  optlist->payments[0] = 1;
  optlist->isend[0] = 1;
  optlist->exp_index[0] = 12;  // first paid 12 months after the gift, as the timing screen sets it
  new62list->property_type[0] = 0;
  new60list->cost_basis[0] = 0.0;
  normalize_gift_options(0, 1, 0);
  ASSERT_EQ(optlist->num_options, 1);
  compute_first_year_option(0);
  // The table's rounded remainder allows .06 / .05 x .000005 either way.
  EXPECT_NEAR(optlist->charity_frac[0], 0.31893, 1e-5 + 1e-12);
  EXPECT_EQ(optlist->deduct_frac[0], optlist->charity_frac[0]);
  // Reg. 1.72-9, Table V: age 65 = 20.0, less .5 for an annual payment
  // first paid 12 months after the annuity starting date (Reg. 1.72-5(a)(2)).
  EXPECT_DOUBLE_EQ(optlist->exp_return[0], 19.5);
  const double f = optlist->charity_frac[0];
  // Short-term property with a basis of 40%.
  new62list->property_type[0] = 2;
  new60list->cost_basis[0] = 40000.0;
  compute_first_year_option(0);
  EXPECT_NEAR(optlist->deduct_frac[0], 0.4 * f, 1e-12);
  // Several kinds, no short-term property.
  new62list->property_type[0] = 5;
  *new63list = {30000.0, 70000.0, 20000.0, 0.0, 0.0};
  compute_first_year_option(0);
  EXPECT_EQ(optlist->deduct_frac[0], f);
  // A bargain sale at basis has no gain; below basis it has.
  optlist->optchar[0] = 'b';
  optlist->sales_price[0] = 60000.0;
  optlist->mort_debt[0] = 0.0;
  optlist->initial_principal[0] = 100000.0;
  optlist->cost_basis[0] = 100000.0;
  compute_first_year_option(0);
  EXPECT_EQ(optlist->gain_total[0], 0.0);
  optlist->cost_basis[0] = 25000.0;
  compute_first_year_option(0);
  EXPECT_NEAR(optlist->gain_total[0], 45000.0, 1e-9);  // 60,000 x (1 - 0.25)
}

}  // namespace

namespace {

// Breakdown of a first year's payment: $100,000 at 6% paid once a year,
// charitable fraction 0.3, gain $500 a year over 12.5 years. Exclusion
// ratio (1 - .3) / (multiple x .06): 12.5 years give .933 (rounded to three
// places); the commuted annuity's is not rounded and has its commutation
// factor (1 here) in the divisor: .7 / .72003 = .972182 over 12.0005 years.
TEST(PaymentBreakdown, PartsTextsAndNotes) {
  FakeBackend fake;
  reset_engine_inputs();
  clear_option_inputs();
  new62list->property_type[0] = 1;  // long-term gain
  totlist->giftyear = 2024;
  new60list->principal[0] = 100000.0;
  new60list->cost_basis[0] = 20000.0;
  struct Case {
    const char* what;
    char letter;
    std::int16_t prop_type, term_pay;
    double commute_amt, gain;
    const char* tax_free_text;
    const char* spread;
    std::int16_t note, tax_free_note;
    double tax_free, ordinary, payment;
    double gain_years = 12.5;
  };
  // clang-format off
  const Case cases[] = {
      {"immediate annuity with gain", 'g', 2, 0, 0.0, 500.0, "(for 12.5 yrs)", "(over 12.5 yrs)", 1, 1, 5098.0,
       402.0, 6000.0},
      {"annuitant not the donor", 'g', 1, 0, 0.0, 500.0, "(for 12.5 yrs)", "(in 2024)", 1, 1, 5098.0, 402.0,
       6000.0},
      {"commuted, term equal to the multiple", 'c', 2, 12, 0.06, 0.0, "(for 12.0 yrs)", "", 0, 0, 5833.09, 166.91,
       6000.0},
      {"commuted, longer term", 'c', 2, 15, 0.06, 0.0, "(for 12.5 yrs)", "", 1, 1, 5600.0, 400.0, 6000.0},
      {"annuity trust: payment only", 'a', 2, 0, 0.0, 500.0, "", "", 0, 0, 0.0, 0.0, 6000.0},
      // Two lives, the gain reported over the donor's own 10.5 years (Reg.
      // 1.1011-2(a)(4)(ii)): $5,098 is tax-free for those years only.
      {"gain over the donor's shorter life", 'g', 2, 0, 0.0, 500.0, "(for 10.5 yrs)", "(over 10.5 yrs)", 1, 1,
       5098.0, 402.0, 6000.0, 10.5},
  };
  // clang-format on
  for (const Case& c : cases) {
    optlist->optchar[0] = c.letter;
    optlist->eff_rate[0] = 6.0;
    optlist->payments[0] = 1;
    optlist->aux_factor[0] = 1.0;
    optlist->charity_frac[0] = 0.3;
    optlist->prop_type[0] = c.prop_type;
    optlist->term_pay[0] = c.term_pay;
    optlist->exp_return[0] = c.term_pay == 12 ? 12.0005 : 12.5;
    optlist->commute_amt[0] = c.commute_amt;
    optlist->gain_per_year[0] = c.gain;
    optlist->gain_years[0] = c.gain_years;
    payment_breakdown out{};
    char a[40], b[40], s[40];
    char* texts[3] = {a, b, s};
    std::int16_t presence[DISC_RATE_PRESENCE] = {};
    option_payment_breakdown(optlist, 0, 0, &out, texts, presence);
    EXPECT_STREQ(a, c.tax_free_text) << c.what;  // the expected return multiple
    EXPECT_STREQ(s, c.spread) << c.what;
    EXPECT_EQ(out.note_flag, c.note) << c.what;
    EXPECT_EQ(presence[dp_tax_free_note], c.tax_free_note) << c.what;
    EXPECT_NEAR(out.tax_free, c.tax_free, 1e-9) << c.what;
    EXPECT_NEAR(out.ordinary, c.ordinary, 1e-9) << c.what;
    EXPECT_NEAR(out.payment, c.payment, 1e-9) << c.what;
    EXPECT_NEAR(out.deduction, 30000.0, 1e-9) << c.what;
    EXPECT_EQ(presence[dp_basis], c.letter == 'a' ? 0 : 1) << c.what;
  }
}

}  // namespace

// A case whose gift month and the two months before it have no IRS rate
// (the table ends; the user gave none) is never computed with a placeholder:
// the driver asks for the rate, and without one says why and stops; with
// the rate given it computes.
TEST_F(Compute, ACaseWithoutAnIrsRateIsAskedForItOrNotComputed) {
  install_case_config_hooks();
  totlist->prog_num = 0;
  totlist->giftyear = 2026;
  totlist->giftmonth = 12;
  totlist->giftday = 15;
  totlist->life_off = static_cast<std::int16_t>(gift_month_index(2026, 12));
  totlist->life_dorate = RATE_OTHER;
  totlist->irs_rate = totlist->life_irs_rate = missing_discount_rate();
  ASSERT_EQ(case_discount_rate_missing(), 1);
  const int d = rate_entry_position(totlist->life_off);
  ASSERT_FALSE(rate_month_in_table(d, 2)) << "the built-in table must end before October 2026";
  int asked = 0;
  compute_hooks().ask_missing_discount_rate = [&] { ++asked; };
  EXPECT_EQ(compute_case(), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Error: This case has no IRS discount rate: your IRS discount rate table lacks the rates "
                            "of October 2026 through December 2026, the months this gift may use. Enter the rate in "
                            "the 'Gift Date - IRS Discount Rate' window, or add the months under Customize \x96 IRS "
                            "Discount Rate Table."}));
  EXPECT_EQ(calls, std::vector<std::string>{}) << "nothing computed";
  fake.windows.clear();
  compute_hooks().ask_missing_discount_rate = [] { keep_typed_rate_month(0, 0.05); };
  EXPECT_EQ(compute_case(), 1);
  EXPECT_DOUBLE_EQ(totlist->irs_rate, 0.05);
  config_hooks().case_fields = nullptr;
}
