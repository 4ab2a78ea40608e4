// Set-up of the gift options: refusals and their messages, the option
// limits, payout corrections and the payment-frequency table.
#include "calc/option_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc/deduction.h"
#include "calc/disc_rate.h"
#include "calc/gift_options.h"
#include "calc/mortality.h"
#include "calc/tax_tables.h"
#include "calc/result_records.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "config/config.h"
#include "csv_oracle.h"
#include "shell/messages.h"
#include "engine_inputs.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

class OptionSetup : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    reset_tax_tables();
    reset_engine_inputs();
    clear_option_inputs();
    select_irs_mortality_table_for(4);
    totlist->irs_rate = 0.05;
    totlist->hold_timing = 4;
    totlist->hold_rat1 = 5;
    totlist->hold_rat2 = 4;
    agelist->num_lives = 1;
    agelist->ages[0] = 70;
    option_setup_hooks() = OptionSetupHooks{};
  }
  void TearDown() override { option_setup_hooks() = OptionSetupHooks{}; }
  void options(const char* letters, double rate = 6) {
    optlist->num_options = static_cast<std::int16_t>(std::strlen(letters));
    for (int k = 0; letters[k] && k < MAX_OPTIONS; ++k) {  // a tenth is only counted
      optlist->optchar[k] = letters[k];
      optlist->interest[k] = optlist->orig_interest[k] = rate;
      optlist->payments[k] = 4;
      new60list->principal[k] = 100000;
    }
  }
  std::string message() const { return last_shown_message(fake); }
};

}  // namespace

TEST_F(OptionSetup, RefusalsGiveTheirMessages) {
  // clang-format off
  struct Row {
    const char* what;
    std::int16_t program;
    char letter;
    std::int16_t lives, fixed_term;
    double term;
    const char* message;  // empty: accepted
  } rows[] = {
      {"CRAT for 20 years", 0, 'a', 0, 1, 20, ""},
      {"CRAT for 20.5 years", 0, 'a', 0, 1, 20.5,
       "Warning: Option number 1, Charitable Remainder Annuity Trust not allowed for 20.5 year "
       "fixed term."},
      {"CRUT for 20.25 years", 0, 'u', 0, 1, 20.25,
       "Warning: Option number 1, Charitable Remainder Unitrust not allowed for 20.25 year "
       "fixed term."},
      {"deferred gift annuity for three lives", 0, 'd', 3, 0, 0,
       "Warning: Option number 1, Deferred Gift Annuity, more than 2 lives not allowed."},
      {"gift annuity with a term", 0, 'g', 1, 1, 10,
       "Warning: Option number 1, fixed term Charitable Gift Annuity not allowed."},
      {"commuted annuity outside the first program", 1, 'c', 1, 0, 0,
       "Warning: Option number 1, Commuted Payment Gift Annuity not allowed."},
      {"bargain sale when comparing costs", 1, 'b', 1, 0, 0,
       "Warning: Option number 1, Bargain Sale not allowed."},
      {"kept intact in the first program", 0, 'k', 1, 0, 0,
       "Warning: Option number 1, Kept Intact not allowed."},
      {"pooled fund with a term", 0, 'p', 1, 1, 5,
       "Warning: Option number 1, fixed term Pooled Income Fund not allowed."},
      {"retained life estate, lives then the shorter", 0, 'r', 2, 3, 5,
       "Warning: Option number 1, Retained Life Estate for lives then shorter of lives and fixed "
       "term not allowed."},
      {"unknown pooled fund letter", 0, 'z', 1, 0, 0, "Warning: Option number 1 not allowed."},
      {"outright gift", 0, 'o', 1, 0, 0, ""},
      {"gift annuity", 0, 'g', 2, 0, 0, ""},
  };
  // clang-format on
  for (const auto& row : rows) {
    fake.windows.clear();
    totlist->prog_num = row.program;
    agelist->num_lives = row.lives;
    for (int k = 0; k < row.lives; ++k) agelist->ages[k] = static_cast<std::int16_t>(60 + k);
    agelist->fixed_term = row.fixed_term;
    agelist->term_length = row.term;
    options(std::string(1, row.letter).c_str());
    std::int16_t accepted = set_up_gift_option(0, 0, 1, 0);
    EXPECT_EQ(accepted, row.message[0] ? 0 : 1) << row.what;
    EXPECT_EQ(message(), row.message) << row.what;
  }
  // Quiet: an unknown letter goes without a message.
  fake.windows.clear();
  options("z");
  EXPECT_EQ(set_up_gift_option(0, 0, 0, 1), 0);
  EXPECT_TRUE(fake.windows.empty());
}

// The IRS tables end at 110: in a projection with principal additions the
// youngest life at the last addition, and the oldest at the start of a
// deferred annuity, must stay below it.
TEST_F(OptionSetup, AgeLimitsOfTheIrsTables) {
  totlist->prog_num = 2;
  bldlist->complex_bldup = 1;
  bldlist->yr = 2026;
  bldlist->endyr = 2046;
  bldlist->principal[0] = 100000;
  bldlist->principal[15] = 50000;  // the last addition, 15 years on
  struct Row {
    char letter;
    std::int16_t lives, youngest, oldest;
    const char* message;  // empty: accepted
  } rows[] = {
      {'g', 1, 94, 94, ""},
      {'g', 1, 95, 95,
       "Warning: Option number 1, Charitable Gift Annuity, age for last principal addition would "
       "not be less than maximum age of 110 under the IRS tables."},
      {'p', 2, 95, 97,
       "Warning: Option number 1, Pooled Income Fund, ages for last principal addition would not "
       "be less than maximum age of 110 under the IRS tables."},
      {'d', 1, 93, 93, ""},
      {'d', 2, 80, 94,
       "Warning: Option number 1, Deferred Gift Annuity, deferred age would not be less than "
       "maximum age of 110 under the IRS tables."},
  };
  for (const auto& row : rows) {
    fake.windows.clear();
    agelist->num_lives = row.lives;
    agelist->ages[0] = row.oldest;
    agelist->ages[1] = row.youngest;
    agelist->ages[row.lives - 1] = row.youngest;
    options(std::string(1, row.letter).c_str());
    optlist->ages_deferred[0][0] = optlist->ages_deferred[0][1] = 100;
    EXPECT_EQ(set_up_gift_option(0, 0, 1, 0), row.message[0] ? 0 : 1) << row.letter << row.youngest;
    EXPECT_EQ(message(), row.message) << row.letter << row.youngest;
  }
  fake.windows.clear();
  agelist->ages[0] = 97;
  agelist->ages[1] = 95;
  warn_options_unavailable_by_age(MSG_ERROR);
  EXPECT_EQ(message(), "Error: No charitable gift options will be available because ages for last principal "
                       "addition will not be less than maximum age of 110 under the IRS tables.");
  // Not enforcing: the limits are left to the calculation.
  agelist->num_lives = 1;
  options("g");
  EXPECT_EQ(set_up_gift_option(0, 0, 0, 1), 1);
}

// A net income unitrust's value of the life interest is computed only in the
// first program: elsewhere it is turned off, with a message when enforcing.
TEST_F(OptionSetup, LifeInterestValueOnlyInTheFirstProgram) {
  totlist->prog_num = 1;
  options("u");
  optlist->unit_type[0] = 1;
  new62list->compute_netincome[0] = 1;
  EXPECT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
  EXPECT_EQ(new62list->compute_netincome[0], 0);
  EXPECT_EQ(message(), "Warning: Option number 1, Charitable Net Income Unitrust: the compute value of life "
                       "interest feature for this option has been turned off because it is supported only in "
                       "Deductions and Benefits.");
  // Quiet (a file being read): turned off without a word; neither: left.
  fake.windows.clear();
  new62list->compute_netincome[0] = 1;
  EXPECT_EQ(set_up_gift_option(0, 0, 0, 1), 1);
  EXPECT_EQ(new62list->compute_netincome[0], 0);
  new62list->compute_netincome[0] = 1;
  EXPECT_EQ(set_up_gift_option(0, 0, 0, 0), 1);
  EXPECT_EQ(new62list->compute_netincome[0], 1);
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(OptionSetup, RemovedOptionsKeepTheirNumbersInMessages) {
  // The second and the fourth of four are refused; the fourth is still
  // reported as number 4 after the second was removed.
  options("gcgc");
  for (int k = 0; k < 4; ++k) new60list->principal[k] = 1000.0 * (k + 1);
  totlist->prog_num = 1;
  normalize_gift_options(1, 0, 1);
  EXPECT_EQ(optlist->num_options, 2);
  EXPECT_EQ(message(), "Warning: Option number 4, Commuted Payment Gift Annuity not allowed.");
  // The first and the third are left, the third moved down with its amount.
  EXPECT_EQ(optlist->optchar[0], 'g');
  EXPECT_EQ(optlist->optchar[1], 'g');
  EXPECT_EQ(new60list->principal[0], 1000.0);
  EXPECT_EQ(new60list->principal[1], 3000.0);
  EXPECT_EQ(optlist->any_annuity, 1);
}

TEST_F(OptionSetup, WorkingValuesMoveWithTheirOption) {
  // The engine's own per-option values follow a removal as the case's do:
  // the deferral the annuity screens set and the option's name.
  case_hooks().move_option_work = [](int to, int from) { move_option_work(to, from); };
  options("gzd");
  option_work->deferral_years[2] = 7.5;
  option_work->first_payment_ages[2][0] = 80;
  normalize_gift_options(0, 1, 0);
  case_hooks().move_option_work = nullptr;
  ASSERT_EQ(optlist->num_options, 2);
  EXPECT_EQ(option_work->deferral_years[1], 7.5);
  EXPECT_EQ(option_work->first_payment_ages[1][0], 80);
  EXPECT_STREQ(option_work->opt_name[1], "DGA");
}

TEST_F(OptionSetup, AcceptedOptionsAreNamedByTheirCode) {
  // clang-format off
  struct Row {
    char letter;
    std::int16_t unit_type, grantor, installments;
    const char* code;
  } rows[] = {
      {'a', 0, 0, 0, "CRAT"}, {'u', 3, 0, 0, "FCRUT"},   {'g', 0, 0, 0, "GA"},
      {'e', 0, 0, 0, "RLE+DGA"}, {'t', 0, 1, 0, "GLUT"}, {'b', 0, 0, 3, "IBSALE"},
  };
  // clang-format on
  for (const Row& row : rows) {
    options(std::string(1, row.letter).c_str());
    optlist->unit_type[0] = row.unit_type;
    optlist->grantor_flag[0] = row.grantor;
    new70list->num_installments[0] = row.installments;
    std::strcpy(option_work->opt_name[0], "stale");
    ASSERT_EQ(set_up_gift_option(0, 0, 0, 1), 1) << row.code;
    EXPECT_STREQ(option_work->opt_name[0], row.code);
  }
}

TEST_F(OptionSetup, OptionLimits) {
  options("oooooooooo");  // ten, as a damaged file may hold
  normalize_gift_options(0, 1, 0);
  EXPECT_EQ(optlist->num_options, 9);
  EXPECT_EQ(message(), "Warning: 9 options allowed, extra options will be ignored!");
  // Life income projections take three; the others are not set up.
  fake.windows.clear();
  options("ooooo");
  totlist->prog_num = 2;
  optlist->short_name1[3] = nullptr;
  normalize_gift_options(1, 0, 0);
  EXPECT_EQ(optlist->num_options, 3);
  EXPECT_EQ(message(), "Warning: 3 options allowed, extra options will be ignored!");
  EXPECT_EQ(optlist->short_name1[3], nullptr);
}

TEST_F(OptionSetup, AnnuityTrustPayoutLimitsOutsideTheFirstProgram) {
  struct Row {
    std::int16_t program;
    double rate, expected;
    const char* message;
  } rows[] = {
      {1, 4.5, 5,
       "Warning: Option number 1, Charitable Remainder Annuity Trust: the annuity has been set "
       "to 5% as the feature to compute less than 5% is supported only in Deductions "
       "and Benefits."},
      {1, 55, 50,
       "Warning: Option number 1, Charitable Remainder Annuity Trust: the annuity has been set "
       "to 50% as the feature to compute greater than 50% is supported only in Deductions "
       "and Benefits."},
      {0, 4.5, 4.5, ""},
      {1, 7, 7, ""},
  };
  for (const auto& row : rows) {
    fake.windows.clear();
    totlist->prog_num = row.program;
    options("a", row.rate);
    optlist->dollar_flag[0] = 1;
    EXPECT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
    EXPECT_EQ(optlist->interest[0], row.expected) << row.rate;
    EXPECT_EQ(message(), row.message) << row.rate;
  }
}

TEST_F(OptionSetup, GiftAnnuityTakesTheRelationOfItsLives) {
  options("g");
  optlist->prop_type[0] = 4;  // left from a two-life case
  EXPECT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
  EXPECT_EQ(optlist->prop_type[0], 5);
  EXPECT_EQ(optlist->notes[0], 1);
  EXPECT_STREQ(optlist->code[0], "GA");
  EXPECT_STREQ(optlist->freq_name[0], "quarterly");
  // A deferred annuity names its start ages.
  agelist->num_lives = 2;
  agelist->ages[1] = 68;
  options("d");
  optlist->ages_deferred[0][0] = 75;
  optlist->ages_deferred[0][1] = 73;
  optlist->prop_type[0] = 5;
  EXPECT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
  EXPECT_STREQ(optlist->short_name2[0], "Deferred to 75 73");
  EXPECT_EQ(optlist->prop_type[0], 4);
}

TEST_F(OptionSetup, OrganizationPooledFundBecomesX) {
  pifentry_t fund{};
  fund.letter = 'm';
  std::strcpy(fund.name_1, "Main");
  std::strcpy(fund.name_2, "Fund");
  std::strcpy(fund.short_name, "m PIF");
  std::strcpy(fund.display_name, "Main Fund");
  std::strcpy(fund.fund_key, "MAIN-01");
  fund.quote_rate = 4.5;
  fund.highest_return = 0.06;
  auto saved = pifentry;
  auto saved_count = config_header->num_pooled_funds;
  pifentry = {fund};
  config_header->num_pooled_funds = 1;
  options("m");
  EXPECT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
  EXPECT_EQ(optlist->optchar[0], 'x');
  EXPECT_EQ(optlist->anschar[0], 'm');
  EXPECT_STREQ(optlist->code[0], "m PIF");
  EXPECT_STREQ(optlist->long_name[0], "Main Fund");
  EXPECT_EQ(optlist->interest[0], 4.5);
  EXPECT_DOUBLE_EQ(optlist->disc_factor[0], 1 / 1.06);
  EXPECT_STREQ(option_work->pif_text[0], "MAIN-01");
  // Set up again as 'x' it stays the same fund.
  EXPECT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
  EXPECT_STREQ(optlist->long_name[0], "Main Fund");
  EXPECT_STREQ(option_work->pif_text[0], "MAIN-01");
  // The key is the option's own copy: editing the funds leaves it whole.
  pifentry.clear();
  EXPECT_STREQ(option_work->pif_text[0], "MAIN-01");
  // Any other option has no pooled fund text.
  pifentry = {fund};
  options("p");
  EXPECT_EQ(set_up_gift_option(0, 0, 1, 0), 1);
  EXPECT_STREQ(option_work->pif_text[0], "");
  pifentry = saved;
  config_header->num_pooled_funds = saved_count;
}

// The payout of a trust is its rate as entered. The factor of payments at
// the start of each period and the first year's payment read it; both took
// it as 0 before the set-up stored it.
TEST_F(OptionSetup, TrustsPayTheirRate) {
  // A CRAT of 5% paid at the start of each year to a life of 65, IRS rate
  // 5.0%: Table S (2010CM) remainder .43244 (IRS Publication 1457 (2023)),
  // annuity (1 - .43244) / .05 = 11.3512 at the end of each year, so
  // 1 - .05 x 11.3512 - .05 (the first payment, made at once) = .38244.
  agelist->ages[0] = 65;
  options("au", 5);
  new60list->cost_basis[0] = new60list->cost_basis[1] = 100000;
  for (int k = 0; k < 2; ++k) optlist->payments[k] = 1;
  optlist->interest[1] = 6;
  normalize_gift_options(1, 0, 1);
  ASSERT_EQ(optlist->num_options, 2);
  EXPECT_EQ(optlist->eff_rate[0], 5);
  EXPECT_EQ(optlist->eff_rate[1], 6);
  compute_life_factors(agelist, optlist, 0, 0);
  EXPECT_NEAR(optlist->charity_frac[0], 0.38244, 1.0001e-5);
  // The first year's payments: 5% and 6% of 100,000.
  const double expected[2] = {5000, 6000};
  for (int k = 0; k < 2; ++k) {
    payment_breakdown out{};
    char a[40], b[40], c[40];
    char* texts[3] = {a, b, c};
    std::int16_t presence[DISC_RATE_PRESENCE] = {};
    option_payment_breakdown(optlist, k, 0, &out, texts, presence);
    EXPECT_DOUBLE_EQ(out.payment, expected[k]) << optlist->optchar[k];
  }
}

TEST_F(OptionSetup, ZeroAnnuityRate) {
  options("gd", 0);
  optlist->orig_interest[1] = 6;
  EXPECT_EQ(check_zero_annuity_rate(0), 1);
  EXPECT_EQ(message(), "Error: zero annuity rate for gift option 1 not allowed.");
  // A deferred annuity is checked on its rate before the deferral.
  EXPECT_EQ(check_zero_annuity_rate(1), 0);
  // Each principal addition of a projection with a zero rate is named.
  fake.windows.clear();
  totlist->prog_num = 2;
  bldlist->complex_bldup = 1;
  bldlist->yr = 2026;
  bldlist->endyr = 2030;
  bldlist->principal[0] = 100000;
  bldlist->principal[2] = 50000;
  // The addition of 2028 is the second gift: its rate sits at position 1.
  bldlist->princ_pos[2] = 1;
  bldlist->annuity[0][0] = 6;
  bldlist->annuity[0][1] = 5;
  bldlist->annuity[0][2] = 0;  // a year's index would read this
  EXPECT_EQ(check_zero_annuity_rate(0), 0);
  EXPECT_TRUE(fake.windows.empty());
  bldlist->annuity[0][1] = 0;
  EXPECT_EQ(check_zero_annuity_rate(0), 1);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(message(), "Error: zero annuity rate for 2028 principal addition to gift option 1 not allowed.");
}

TEST_F(OptionSetup, PaymentFrequencyTable) {
  // clang-format off
  struct Row {
    std::int16_t code, allow_weekly, payments, months;
  } rows[] = {{1, 0, 1, 12},  {2, 0, 2, 6},   {4, 0, 4, 3},  {3, 0, 4, 3},
              {12, 0, 12, 1}, {52, 0, 12, 1}, {52, 1, 52, 1}, {0, 0, 4, 3}};
  // clang-format on
  for (const auto& row : rows) {
    set_payments_from_code(0, row.code, row.allow_weekly);
    EXPECT_EQ(optlist->payments[0], row.payments) << row.code;
    EXPECT_EQ(optlist->num_months[0], row.months) << row.code;
  }
}

// Reg. 1.72-5(a)(2): adjustment to the expected return multiple by whole
// months from the annuity starting date to the first payment. Two quarterly
// cells (2 and 3 months) are inferred in our transcription, which lost them.
TEST_F(OptionSetup, ReturnAdjustmentsFollowTheRegulation) {
  struct Column {
    std::int16_t payments, months_per_period;
    int column;
  } columns[] = {{1, 12, 1}, {2, 6, 2}, {4, 3, 3}};
  int checked = 0;
  for (const auto& row : read_reference_table("reg_1_72_5_adjustment.csv")) {
    for (const auto& column : columns) {
      auto months = static_cast<std::int16_t>(row[0]);
      if (months > column.months_per_period) continue;
      optlist->optchar[0] = 'g';
      optlist->payments[0] = column.payments;
      set_frequency_name(0);
      EXPECT_DOUBLE_EQ(return_adjustment(optlist, 0, months), row[column.column])
          << column.payments << " payments a year, " << months << " months";
      ++checked;
    }
  }
  EXPECT_EQ(checked, 13 + 7 + 4);
  // Monthly payments take no adjustment.
  optlist->payments[0] = 12;
  set_frequency_name(0);
  EXPECT_EQ(return_adjustment(optlist, 0, 1), 0);
}
