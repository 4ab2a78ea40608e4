// Annuity taxation.
//
// The survivorship column behind the unisex annuity tables is not carried:
// one-life multiples come from the published Reg. 1.72-9 Table V (ages 50
// to 95), checked at every printed age, and through the option set-up
// against the example of Reg. 1.72-5 and a hand computation of a whole gift
// annuity. Multiples the table does not give are named in a notice once per
// computation. The summation and rounding rules of the full column are
// checked by hand on a table where every life reaches 115.
#include "calc/annuity_tax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "calc/deduction.h"
#include "calc/disc_rate.h"
#include "calc/factors.h"
#include "calc/mortality.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "config/config.h"
#include "csv_oracle.h"
#include "engine_inputs.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

class AnnuityTax : public ::testing::Test {
 protected:
  FakeBackend fake;
  double everyone_to_115[117];
  void SetUp() override {
    reset_tax_tables();
    reset_engine_inputs();
    clear_option_inputs();
    *paylist = paylist_record{};
    config_header->payment_rounding = 0;
    configuration.config_51.partial_payment_basis = 0;
    configuration.config_43.deferred_end_of_period = 0;
    option_setup_hooks() = OptionSetupHooks{};
    for (int age = 0; age < 117; ++age) everyone_to_115[age] = age < 116 ? 1000000 : 0;
    annuity_lx = nullptr;
    begin_annuity_taxation();
  }
  void TearDown() override { annuity_lx = nullptr; }
  // Every message shown containing `part` (a message ends in a space, so
  // that "aged 3 " finds a last word too).
  int shown_with(const std::string& part) const {
    int count = 0;
    for (const auto& text : shown_messages(fake))
      if ((text + " ").find(part) != std::string::npos) ++count;
    return count;
  }
  // A gift annuity of $100,000 in slot 0, `rate` percent paid `payments`
  // times a year, first paid `months` after the annuity starting date, set up
  // at an IRS rate of 5.0% with Table 2010CM.
  void annuity(double rate, std::int16_t payments, std::int16_t months, double cost_basis) {
    select_irs_mortality_table_for(4);
    totlist->irs_rate = 0.05;
    totlist->hold_rat1 = 5;  // the single annuitant is the donor
    optlist->num_options = 1;
    optlist->optchar[0] = 'g';
    optlist->interest[0] = optlist->orig_interest[0] = rate;
    optlist->payments[0] = payments;
    optlist->exp_index[0] = months;
    optlist->isend[0] = months > 0 ? 1 : 0;
    optlist->prop_type[0] = 5;
    new60list->principal[0] = 100000;
    new60list->cost_basis[0] = cost_basis;
    ASSERT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
  }
};

}  // namespace

// Reg. 1.72-9, Table V (ordinary life annuities, one life, unisex), ages 5
// to 115 as transcribed (age 66 = 19.2 is confirmed by the example of
// Reg. 1.72-5(a)(1)).
TEST_F(AnnuityTax, OneLifeMultiplesFollowTableV) {
  int rows = 0;
  for (const auto& row : read_reference_table("table_v.csv")) {
    std::int16_t age[1] = {static_cast<std::int16_t>(row[0])};
    EXPECT_NEAR(expected_return_multiple(1, age, 0, 0), row[1], 1e-9) << "age " << age[0];
    EXPECT_NEAR(joint_life_return_multiple(1, age, 0), row[1], 1e-9) << "age " << age[0];
    ++rows;
  }
  EXPECT_EQ(rows, 111);
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(AnnuityTax, MultiplesTheTableDoesNotGiveAreNamedOncePerComputation) {
  std::int16_t two[2] = {70, 65}, young[1] = {4}, old[1] = {116}, seventy[1] = {70};
  const std::string two_lives =
      "Warning: Expected return multiples for two annuitants are not available in this version "
      "(the two-life table of Reg. 1.72-9 is not carried), so the tax-free, capital gain and "
      "ordinary income parts of two-life gift annuity payments are not computed.";
  EXPECT_EQ(expected_return_multiple(2, two, 0.5, 1), 0);
  EXPECT_EQ(last_shown_message(fake), two_lives);
  EXPECT_EQ(expected_return_multiple(2, two, 0.5, 1), 0);
  EXPECT_EQ(joint_life_return_multiple(2, two, 0), 0);
  EXPECT_EQ(fake.windows.size(), 1u);

  EXPECT_EQ(expected_return_multiple(1, young, 0, 1), 0);
  EXPECT_EQ(last_shown_message(fake),
            "Warning: The expected return multiple for an annuitant aged 4 is not available in "
            "this version (Reg. 1.72-9, Table V is carried for ages 5 to 115 only), so the "
            "tax-free, capital gain and ordinary income parts of the gift annuity payments are "
            "not computed.");
  EXPECT_EQ(expected_return_multiple(1, young, 0, 1), 0);
  EXPECT_EQ(expected_return_multiple(1, old, 0, 1), 0);
  EXPECT_EQ(shown_with("aged 4 "), 1);
  // A projection with yearly additions asks at a new age every year (and a
  // flexible annuity at every start year): still one notice, naming the
  // first. It used to show one window per age.
  for (std::int16_t age = 0; age < 5; ++age) {
    std::int16_t year_age[1] = {age};
    EXPECT_EQ(expected_return_multiple(1, year_age, 0, 1), 0) << age;
  }
  EXPECT_EQ(shown_with("is not available in this version (Reg. 1.72-9, Table V"), 1);
  // An annuitant aged 3 is not extrapolated here: only the missing multiple
  // is named.
  begin_annuity_taxation();
  std::int16_t three[1] = {3};
  expected_return_multiple(1, three, 0, 1);
  EXPECT_EQ(shown_with("extrapolated"), 0);
  EXPECT_EQ(shown_with("aged 3 "), 1);
  expected_return_multiple(1, old, 0, 1);
  EXPECT_EQ(shown_with("aged 116"), 0);

  // A life annuity limited to a term of years has a table of its own.
  EXPECT_EQ(temporary_return_multiple(1, seventy, 10), 0);
  EXPECT_EQ(temporary_return_multiple(1, seventy, 12), 0);
  EXPECT_EQ(shown_with("for a term of years limited by the annuitant's life"), 1);

  // The next computation names them again, once.
  begin_annuity_taxation();
  expected_return_multiple(2, two, 0.5, 1);
  expected_return_multiple(2, two, 0.5, 1);
  EXPECT_EQ(shown_with("two annuitants"), 2);
  // The same case computed again while held (another zoom of its pages)
  // does not say it a third time; released, a computation says it again.
  hold_annuity_taxation_notices(true);
  begin_annuity_taxation();
  expected_return_multiple(2, two, 0.5, 1);
  EXPECT_EQ(shown_with("two annuitants"), 2);
  hold_annuity_taxation_notices(false);
  begin_annuity_taxation();
  expected_return_multiple(2, two, 0.5, 1);
  EXPECT_EQ(shown_with("two annuitants"), 3);
}

// Reg. 1.72-5(a)(1): an annuity payable monthly to an annuitant aged 66 has
// the Table V multiple 19.2. Payments other than monthly take the
// adjustment of Reg. 1.72-5(a)(2) by whole months from the annuity starting
// date to the first payment: annual at 12 months -.5, annual at once +.5,
// quarterly at 3 months -.1, semiannual at 1 month +.2.
TEST_F(AnnuityTax, RegulationExampleAndFrequencyAdjustments) {
  agelist->num_lives = 1;
  agelist->ages[0] = 66;
  struct Row {
    std::int16_t payments, months;
    double multiple;
  } rows[] = {{12, 1, 19.2}, {1, 12, 18.7}, {1, 0, 19.7}, {4, 3, 19.1}, {2, 1, 19.4}};
  for (const auto& row : rows) {
    annuity(6, row.payments, row.months, 100000);
    option_return_multiple(agelist, optlist, 0);
    EXPECT_NEAR(optlist->exp_return[0], row.multiple, 1e-9)
        << row.payments << " payments a year, first after " << row.months << " months";
  }
  // Deferred from 60 to 66, paid monthly: the age when payments start.
  agelist->ages[0] = 60;
  annuity(6, 12, 0, 100000);
  optlist->optchar[0] = 'd';
  optlist->ages_deferred[0][0] = 66;
  ASSERT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
  option_return_multiple(agelist, optlist, 0);
  EXPECT_NEAR(optlist->exp_return[0], 19.2, 1e-9);
  // Under the end-of-period method the annuity starts one period before the
  // first payment, so the set-up counts a whole period to it: quarterly 3
  // months, -.1; annual 12 months, -.5; monthly 1 month, none.
  configuration.config_43.deferred_end_of_period = 1;
  struct Deferred {
    std::int16_t payments;
    double multiple;
  } deferred[] = {{4, 19.1}, {1, 18.7}, {12, 19.2}, {2, 19.0}};
  for (const auto& row : deferred) {
    optlist->payments[0] = row.payments;
    optlist->exp_index[0] = 0;
    ASSERT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
    option_return_multiple(agelist, optlist, 0);
    EXPECT_NEAR(optlist->exp_return[0], row.multiple, 1e-9) << row.payments << " payments a year";
  }
  EXPECT_TRUE(fake.windows.empty());
}

// Hand-computed: a $100,000 gift annuity paying 6% once a year at the end of
// the year to one life of 70, IRS rate 5.0%, Table 2010CM.
// - Deduction: Table S (2010CM) at 5.0%, age 70, remainder .50586 (IRS
//   Publication 1457 (2023)); annuity (1 - .50586) / .05 = 9.8828;
//   charitable fraction 1 - .06 x 9.8828 = .40703.
// - Investment in the contract 100,000 x (1 - .40703) = 59,297.
// - Expected return multiple: Table V, age 70, 16.0, less .5 for an annual
//   payment 12 months after the annuity starting date = 15.5; expected
//   return 6,000 x 15.5 = 93,000.
// - Exclusion ratio 59,297 / 93,000 = .637602 -> .638: of each 6,000.00,
//   3,828.00 is tax-free and 2,172.00 ordinary income.
// - Given in appreciated property with a basis of 40,000: the gain is
//   60,000 x (1 - .40703) = 35,578.20, and 60,000 / 100,000 = 60% of the
//   tax-free part is gain: 3,828.00 x .6 = 2,296.80 a year for 15.5 years,
//   leaving 1,531.20 tax-free.
TEST_F(AnnuityTax, HandComputedAnnuityForALifeOfSeventy) {
  agelist->num_lives = 1;
  agelist->ages[0] = 70;
  struct Row {
    const char* what;
    double basis, gain_total, gain_per_year, gain_years, tax_free, gain;
  } rows[] = {
      {"cash", 100000, 0, 0, 0, 3828.00, 0},
      {"appreciated property", 40000, 35578.20, 2296.80, 15.5, 1531.20, 2296.80},
  };
  for (const auto& row : rows) {
    annuity(6, 1, 12, row.basis);
    compute_life_factors(agelist, optlist, 0, 0);
    EXPECT_NEAR(optlist->charity_frac[0], 0.40703, 1e-12) << row.what;
    EXPECT_DOUBLE_EQ(optlist->exp_return[0], 15.5) << row.what;
    EXPECT_DOUBLE_EQ(exclusion_ratio(optlist, 0), 0.638) << row.what;
    EXPECT_NEAR(optlist->gain_total[0], row.gain_total, 1e-9) << row.what;
    EXPECT_NEAR(optlist->gain_per_year[0], row.gain_per_year, 1e-9) << row.what;
    EXPECT_NEAR(optlist->gain_years[0], row.gain_years, 1e-9) << row.what;
    EXPECT_EQ(optlist->cap_flag[0], 0) << row.what;

    payment_breakdown out{};
    char tax_free_text[40], gain_text[40], spread[40];
    char* texts[3] = {tax_free_text, gain_text, spread};
    std::int16_t presence[DISC_RATE_PRESENCE] = {};
    option_payment_breakdown(optlist, 0, 0, &out, texts, presence);
    EXPECT_NEAR(out.payment, 6000.00, 1e-9) << row.what;
    EXPECT_NEAR(out.tax_free, row.tax_free, 1e-9) << row.what;
    EXPECT_NEAR(out.gain, row.gain, 1e-9) << row.what;
    EXPECT_NEAR(out.ordinary, 2172.00, 1e-9) << row.what;
    EXPECT_STREQ(tax_free_text, "(for 15.5 yrs)") << row.what;
  }
  EXPECT_TRUE(fake.windows.empty());
}

// Without a multiple (two lives) nothing is excluded from the payments and no
// gain is spread over them. The gain itself does not depend on the
// multiple. It used to take the whole payment as tax-free and, with no cost
// basis, report all of it as gain for 10 years.
TEST_F(AnnuityTax, NoMultipleMeansNoTaxFreePartAndNoGainPerYear) {
  agelist->num_lives = 2;
  agelist->ages[0] = 70;
  agelist->ages[1] = 68;
  totlist->hold_rat2 = 4;  // joint annuitants donating joint property
  annuity(6, 1, 12, 0);
  optlist->charity_frac[0] = 0.40;
  option_return_multiple(agelist, optlist, 0);
  EXPECT_EQ(optlist->exp_return[0], 0);
  EXPECT_EQ(exclusion_ratio(optlist, 0), 0);
  annuity_tax_parts(agelist, optlist, 0, 100000, 0);
  EXPECT_DOUBLE_EQ(optlist->gain_total[0], 60000);  // 100,000 x (1 - .40)
  EXPECT_EQ(optlist->gain_per_year[0], 0);
  EXPECT_EQ(optlist->gain_years[0], 0);
  EXPECT_EQ(optlist->cap_flag[0], 0);
  EXPECT_EQ(shown_with("two annuitants"), 1);
  // The first year's breakdown shows the payment as ordinary income, with no
  // tax-free period, and the reportable gain.
  payment_breakdown out{};
  char tax_free_text[40], gain_text[40], spread[40];
  char* texts[3] = {tax_free_text, gain_text, spread};
  std::int16_t presence[DISC_RATE_PRESENCE] = {};
  option_payment_breakdown(optlist, 0, 0, &out, texts, presence);
  EXPECT_EQ(out.tax_free, 0);
  EXPECT_EQ(out.gain, 0);
  EXPECT_DOUBLE_EQ(out.ordinary, 6000);
  EXPECT_DOUBLE_EQ(out.reportable_gain, 60000);
  EXPECT_STREQ(tax_free_text, "");
  EXPECT_STREQ(gain_text, "");
  EXPECT_EQ(presence[dp_tax_free], 0);
  EXPECT_EQ(presence[dp_tax_free_note], 0);
}

// The option pass and the discount-rate comparison come back to a missing
// multiple four times; the notice is shown once per computation.
TEST_F(AnnuityTax, MissingMultipleIsNamedOnceByTheComputation) {
  double rates[3] = {0.05, 0.052, 0.054};
  double* saved_table = irs_rate_table;
  const std::int16_t saved_count = irs_rate_count();
  irs_rate_table = rates;
  irs_rate_count() = 3;
  compute_hooks() = ComputeHooks{};
  totlist->ask_mort_table = 4;
  totlist->life_off = 0;
  totlist->life_dorate = 0;
  totlist->num_charts[0] = 1;  // the Summary of Benefits (chart format 0)
  totlist->giftyear = 2024;
  totlist->giftmonth = 2;
  totlist->giftday = 14;
  totlist->principal = 100000;
  new67list->compare_rates = 1;
  agelist->num_lives = 2;
  agelist->ages[0] = 70;
  agelist->ages[1] = 68;
  totlist->hold_rat2 = 4;
  annuity(6, 1, 12, 100000);
  totlist->irs_rate = 0.054;
  for (int run = 1; run <= 2; ++run) {
    EXPECT_EQ(compute_case(), 1) << run;
    EXPECT_EQ(shown_with("two annuitants"), run) << run;
  }
  EXPECT_STREQ(disc_rate_compare->rate_text[0][2], "5.4%");  // the comparison ran
  irs_rate_table = saved_table;
  irs_rate_count() = saved_count;
}

TEST_F(AnnuityTax, MultiplesRoundDownUnlessWithinAHundredthOfTheNextTenth) {
  struct Row {
    double unrounded, expected;
  } rows[] = {{14.39, 14.3}, {14.392, 14.4}, {14.3, 14.3}, {19.2, 19.2}, {0.5, 0.5}};
  for (const auto& row : rows)
    EXPECT_DOUBLE_EQ(round_return_multiple(row.unrounded), row.expected) << row.unrounded;
}

TEST_F(AnnuityTax, MultiplesOnATableWhereEveryoneReaches115) {
  annuity_lx = everyone_to_115;
  // Hand count: a life of 60 is alive in years 1 to 55, plus a half year.
  std::int16_t sixty[1] = {60};
  EXPECT_DOUBLE_EQ(expected_return_multiple(1, sixty, 0, 1), 55.5);
  EXPECT_DOUBLE_EQ(expected_return_multiple(1, sixty, -0.1, 1), 55.4);
  // The last of 60 and 70 lives as long as the younger.
  std::int16_t two[2] = {70, 60};
  EXPECT_DOUBLE_EQ(expected_return_multiple(2, two, 0, 1), 55.5);
  EXPECT_DOUBLE_EQ(joint_life_return_multiple(2, two, 0), 45.5);
  // Term-limited: ten years surely alive are ten payments; 0 years is 0.5.
  EXPECT_DOUBLE_EQ(temporary_return_multiple(1, sixty, 10), 10.0);
  EXPECT_DOUBLE_EQ(temporary_return_multiple(1, sixty, 0), 0.5);
  EXPECT_TRUE(fake.windows.empty());
  // An annuitant aged 3 is warned about, once per multiple.
  std::int16_t three[1] = {3};
  expected_return_multiple(1, three, 0, 1);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(last_shown_message(fake),
            "Warning: For annuitant ages less than 5, annuity expected return multiples (which affect "
            "reporting of capital gain and tax-free income) are extrapolated.");
  expected_return_multiple(1, three, 0, 0);
  EXPECT_EQ(fake.windows.size(), 1u);
}

TEST_F(AnnuityTax, ExclusionRatio) {
  struct Row {
    char letter;
    double rate, multiple, charity, rle_factor, aux, expected;
  } rows[] = {
      // (1 - .40) / (15.0 x .06) = .6667 -> .667
      {'g', 6, 15.0, 0.40, 0, 0, 0.667},
      // above 1: 1
      {'g', 6, 5.0, 0.10, 0, 0, 1.0},
      // a retained life estate with an annuity takes its own charitable factor
      {'h', 6, 15.0, 0.90, 0.40, 0, 0.667},
      // commuted: not rounded, divided by the commutation factor
      {'c', 6, 15.0, 0.40, 0, 2.0, 0.6 / (15.0 * 0.06 * 2.0)},
  };
  for (const auto& row : rows) {
    optlist->optchar[0] = row.letter;
    optlist->eff_rate[0] = row.rate;
    optlist->exp_return[0] = row.multiple;
    optlist->charity_frac[0] = row.charity;
    optlist->aux_factor[0] = row.aux;
    new70list->rle_ga_factor[0] = row.rle_factor;
    EXPECT_DOUBLE_EQ(exclusion_ratio(optlist, 0), row.expected) << row.letter;
  }
}

TEST_F(AnnuityTax, GainToReport) {
  optlist->optchar[0] = 'g';
  optlist->eff_rate[0] = 6;
  optlist->exp_return[0] = 15.0;
  optlist->charity_frac[0] = 0.40;
  optlist->prop_type[0] = 5;
  // Not above the basis: no gain.
  annuity_tax_parts(agelist, optlist, 0, 100000, 100000);
  EXPECT_EQ(optlist->gain_total[0], 0);
  EXPECT_EQ(optlist->gain_years[0], 0);
  // 100,000 with a basis of 40,000: gain 60,000 x .6 = 36,000 over 15 years;
  // payment 6,000, ordinary .333 x 6,000 = 1,998.00, tax-free 4,002.00, of
  // which 60% is gain: 2,401.20 a year.
  annuity_tax_parts(agelist, optlist, 0, 100000, 40000);
  EXPECT_DOUBLE_EQ(optlist->gain_total[0], 36000);
  EXPECT_DOUBLE_EQ(optlist->gain_per_year[0], 2401.20);
  EXPECT_DOUBLE_EQ(optlist->gain_years[0], 15.0);
  EXPECT_EQ(optlist->cap_flag[0], 0);
  // A zero basis: the whole tax-free part is gain, reported until the gain
  // is used up.
  annuity_tax_parts(agelist, optlist, 0, 100000, 0);
  EXPECT_DOUBLE_EQ(optlist->gain_total[0], 60000);
  EXPECT_DOUBLE_EQ(optlist->gain_per_year[0], 4002.00);
  EXPECT_DOUBLE_EQ(optlist->gain_years[0], 60000 / 4002.00);
  EXPECT_EQ(optlist->cap_flag[0], 1);
  // A residence whose gain lies within the 250,000 exclusion.
  optlist->optchar[0] = 'h';
  new70list->rle_ga_base[0] = 1;
  new70list->rle_ga_factor[0] = 0.5;
  new70list->exclusion_code[0] = 1;
  new60list->principal[0] = 500000;
  new60list->cost_basis[0] = 100000;
  annuity_tax_parts(agelist, optlist, 0, 500000, 100000);  // gain 200,000
  EXPECT_EQ(optlist->gain_total[0], 0);
  EXPECT_EQ(optlist->gain_years[0], 0);
}

// A commuted annuity paid over a fixed number of years takes that number as
// its multiple, with no frequency adjustment. Hand-computed: $100,000 with a
// basis of 40,000, 6% commuted by 1.5 to 9% (9,000.00 a year) for 10 years,
// charitable fraction .30: exclusion .70 / (10 x .06 x 1.5) = .7777...
// (not rounded), ordinary 2,000.00, tax-free 7,000.00, of which 60% is
// gain: 4,200.00 a year for 10 years, the whole gain of 60,000 x .70 =
// 42,000.00. A term limited by the annuitant's life needs Table VIII,
// which is not carried: no tax-free part and no gain spread.
TEST_F(AnnuityTax, CommutedAnnuity) {
  agelist->num_lives = 1;
  agelist->ages[0] = 60;
  optlist->optchar[0] = 'c';
  optlist->ages_deferred[0][0] = 70;
  optlist->eff_rate[0] = 6;
  optlist->aux_factor[0] = 1.5;
  optlist->commute_amt[0] = 0.09;
  optlist->term_pay[0] = 10;
  optlist->ret_adjust[0] = -0.5;
  optlist->charity_frac[0] = 0.30;
  optlist->prop_type[0] = 5;
  optlist->payments[0] = 1;
  option_return_multiple(agelist, optlist, 0);
  EXPECT_EQ(optlist->exp_return[0], 10);
  EXPECT_DOUBLE_EQ(exclusion_ratio(optlist, 0), 0.7 / 0.9);
  annuity_tax_parts(agelist, optlist, 0, 100000, 40000);
  EXPECT_NEAR(optlist->gain_total[0], 42000, 1e-9);
  EXPECT_NEAR(optlist->gain_per_year[0], 4200, 1e-9);
  EXPECT_EQ(optlist->gain_years[0], 10);
  EXPECT_EQ(optlist->cap_flag[0], 0);
  const char* label = nullptr;
  double annual = 0, per_period = 0, first = 0;
  calc_annuity_payments(optlist, 0, 100000, 0, &label, &annual, &per_period, &first);
  EXPECT_STREQ(label, "Commuted Annual Payment");
  EXPECT_NEAR(annual, 9000, 1e-9);
  EXPECT_TRUE(fake.windows.empty());

  new62list->commuted_term_type[0] = 1;
  option_return_multiple(agelist, optlist, 0);
  EXPECT_EQ(optlist->exp_return[0], 0);
  EXPECT_EQ(exclusion_ratio(optlist, 0), 0);
  annuity_tax_parts(agelist, optlist, 0, 100000, 40000);
  EXPECT_NEAR(optlist->gain_total[0], 42000, 1e-9);
  EXPECT_EQ(optlist->gain_per_year[0], 0);
  EXPECT_EQ(optlist->gain_years[0], 0);
  EXPECT_EQ(shown_with("for a term of years limited by the annuitant's life"), 1);
}

TEST_F(AnnuityTax, PaymentsAndFirstPayment) {
  const char* label = nullptr;
  double annual = 0, per_period = 0, first = 0;
  // A commuted annuity paid quarterly under rounding mode 2.
  config_header->payment_rounding = 2;
  optlist->optchar[0] = 'c';
  optlist->payments[0] = 4;
  struct Row {
    double commuted, per_period, annual;
  } rows[] = {{10000.00, 2500.00, 10000.00}, {10000.10, 2500.03, 10000.12}};
  for (const auto& row : rows) {
    optlist->commute_amt[0] = row.commuted / 100000;
    calc_annuity_payments(optlist, 0, 100000, 1, &label, &annual, &per_period, &first);
    EXPECT_STREQ(label, "Commuted Annual Payment");
    EXPECT_DOUBLE_EQ(per_period, row.per_period) << row.commuted;
    EXPECT_DOUBLE_EQ(annual, row.annual) << row.commuted;
  }
  // 45 of 91 days of a quarter at 1,000 a quarter, by days in the period.
  config_header->payment_rounding = 0;
  optlist->optchar[1] = 'g';
  optlist->payments[1] = 4;
  optlist->eff_rate[1] = 4;
  paylist->days_credited[1] = 45;
  paylist->period_days[1] = 91;
  double fraction = first_payment_fraction(optlist, paylist, 1);
  calc_annuity_payments(optlist, 1, 100000, fraction, &label, &annual, &per_period, &first);
  EXPECT_STREQ(label, "Annuity");
  EXPECT_DOUBLE_EQ(per_period, 1000);
  EXPECT_DOUBLE_EQ(first, 494.51);
  // Paid with the first full payment.
  paylist->part_flag[1] = 1;
  new62list->combine_partial[1] = 1;
  calc_annuity_payments(optlist, 1, 100000, fraction, &label, &annual, &per_period, &first);
  EXPECT_DOUBLE_EQ(first, 1494.51);
  // By 365.25 days a year.
  configuration.config_51.partial_payment_basis = 1;
  EXPECT_DOUBLE_EQ(first_payment_fraction(optlist, paylist, 1), 45 / 365.25 * 4);
  // A first period without days pays nothing rather than dividing by zero.
  configuration.config_51.partial_payment_basis = 0;
  paylist->period_days[1] = 0;
  EXPECT_EQ(first_payment_fraction(optlist, paylist, 1), 0);
}

TEST_F(AnnuityTax, GainSharesByPropertyKind) {
  new63list->ltg_value = 300;
  new63list->ltg_basis = 100;  // long-term gain 200
  new63list->stg_value = 150;
  new63list->stg_basis = 50;  // short-term gain 100
  struct Row {
    std::int16_t kind;
    double long_share;
  } rows[] = {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 2.0 / 3}};
  for (const auto& row : rows) {
    new62list->property_type[0] = row.kind;
    EXPECT_DOUBLE_EQ(long_term_gain_share(0), row.long_share) << row.kind;
    EXPECT_DOUBLE_EQ(long_term_gain_part(100, 0) + short_term_gain_part(100, 0), 100);
  }
  new62list->property_type[0] = 5;
  EXPECT_DOUBLE_EQ(long_term_gain_part(100, 0), 66.67);
  EXPECT_DOUBLE_EQ(short_term_gain_part(100, 0), 33.33);
  // No gain in the mix counts as all long-term.
  new63list->ltg_value = 100;
  new63list->stg_value = 50;
  EXPECT_EQ(long_term_gain_share(0), 1);
  // The pair of share helpers splits an amount to the cent.
  EXPECT_DOUBLE_EQ(share_in_cents(100, 1.0 / 3) + share_in_cents_by_rest(100, 2.0 / 3), 100);
}
