#include "calc/input_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "case/case_hooks.h"
#include "engine_inputs.h"
#include "shell/messages.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

class InputChecks : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    reset_engine_inputs();
    clear_option_inputs();
    totlist->prog_num = 2;
    totlist->giftyear = 2024;
    totlist->giftmonth = 2;
    totlist->giftday = 14;
    totlist->principal = 100000.0;
    bldlist->yr = 2024;
    bldlist->endyr = 2044;
  }
  std::string message() const { return last_shown_message(fake); }
};

TEST_F(InputChecks, TermEndDate) {
  agelist->fixed_term = 1;
  agelist->fixdate = 1;
  case_hooks().fixed_term_years = [] { return 10.5; };
  struct Case {
    int year, month, day, result;
  };
  // The same day passes; a day or a year earlier fails.
  const Case cases[] = {{2024, 2, 14, 0}, {2034, 8, 14, 0}, {2024, 2, 13, 1}, {2023, 12, 31, 1}};
  for (const Case& c : cases) {
    agelist->term_length = 0;
    totlist->termyear = static_cast<std::int16_t>(c.year);
    totlist->termmonth = static_cast<std::int16_t>(c.month);
    totlist->termday = static_cast<std::int16_t>(c.day);
    EXPECT_EQ(check_term_end_date(MSG_ERROR), c.result) << c.year << "/" << c.month << "/" << c.day;
    EXPECT_EQ(agelist->term_length, c.result ? 0.0 : 10.5);
  }
  EXPECT_EQ(message(), "Error: Date of gift of 2/14/2024 must come before fixed term end date of 12/31/2023.");
  case_hooks().fixed_term_years = nullptr;
}

TEST_F(InputChecks, BuildUpAdditionsAndCostOfGift) {
  struct Case {
    int plan, additions, used_as, estate;
    const char* text;  // null: passes
  };
  const Case cases[] = {
      {0, 1, 1, 0, nullptr},
      {1, 1, 0, 0, "build-up not allowed with gift tax on life income plan."},
      {1, 0, 1, 0, "cost of gift not allowed with gift tax on life income plan."},
      {2, 1, 1, 0, "build-up and cost of gift not allowed with testamentary life income plan."},
      {4, 0, 1, 0, "cost of gift not allowed with testamentary life income plan."},
      {0, 1, 0, 1, "build-up additions must stop before first estate in 2034."},
  };
  for (const Case& c : cases) {
    fake.windows.clear();
    bldlist->plan_type = static_cast<std::int16_t>(c.plan);
    bldlist->complex_bldup = static_cast<std::int16_t>(c.additions);
    bldlist->used_as = static_cast<std::int16_t>(c.used_as);
    totlist->estate_flag = static_cast<std::int16_t>(c.estate);
    bldlist->first_years = 10;
    bldlist->principal[0] = 100000.0;
    bldlist->principal[11] = 5000.0;  // an addition in 2035, after the first death
    EXPECT_EQ(check_buildup_additions(MSG_ERROR), c.text ? 1 : 0) << c.plan;
    EXPECT_EQ(message(), c.text ? std::string("Error: ") + c.text : "");
    if (c.text && !c.estate) {
      EXPECT_EQ(bldlist->used_as, 0);
    }
  }
  // An addition up to the first death's year passes.
  bldlist->principal[11] = 0.0;
  bldlist->principal[10] = 5000.0;
  EXPECT_EQ(check_buildup_additions(MSG_ERROR), 0);
}

TEST_F(InputChecks, PrincipalToSell) {
  bldlist->plan_type = 3;
  optlist->num_options = 1;
  optlist->optchar[0] = 's';
  new60list->basis_ratio[0] = 0.5;
  struct Case {
    double sale;
    int optimize;
    char first;
    double basis_ratio;
    const char* text;
  };
  const Case cases[] = {
      {0.25, 0, 's', 0.5, nullptr},
      {99999.0, 0, 's', 0.5, nullptr},
      {100000.0, 0, 's', 0.5, "$100,000 principal to sell must be less than $100,000."},
      {0.25, 1, 'k', 0.5, nullptr},
      {0.25, 1, 'a', 0.5, "Must choose charitable gift as first option to optimize portion to sell."},
      {0.25, 1, 's', 1.0, "Must enter appreciated property to optimize portion to sell."},
  };
  for (const Case& c : cases) {
    fake.windows.clear();
    bldlist->sale_amt = c.sale;
    new60list->optimize_sale = static_cast<std::int16_t>(c.optimize);
    optlist->optchar[0] = c.first;
    new60list->basis_ratio[0] = c.basis_ratio;
    EXPECT_EQ(check_principal_to_sell(MSG_ERROR), c.text ? 1 : 0) << c.sale;
    EXPECT_EQ(message(), c.text ? std::string("Error: ") + c.text : "");
  }
}

TEST_F(InputChecks, EstateAssets) {
  bldlist->first_estate = 60000.0;
  bldlist->second_estate = 40000.0;
  struct Case {
    int estate, plan, lives, source;
    const char* text;
  };
  std::snprintf(new62list->label_donor, 40, "Donor");
  const Case cases[] = {
      {0, 0, 1, 0, nullptr},
      {0, 2, 1, 0, "value of estate of $60,000 is less than principal of $100,000."},
      {1, 0, 1, 0, "value of Donor's assets of $60,000 is less than principal of $100,000."},
      {1, 0, 2, 0, "value of second spouse's assets of $40,000 is less than principal share of $50,000."},  // half each
      {1, 0, 2, 1, "value of first spouse's assets of $60,000 is less than principal share of $100,000."},
      {1, 0, 2, 2, "value of second spouse's assets of $40,000 is less than principal share of $100,000."},
  };
  for (const Case& c : cases) {
    fake.windows.clear();
    totlist->estate_flag = static_cast<std::int16_t>(c.estate);
    bldlist->plan_type = static_cast<std::int16_t>(c.plan);
    agelist->num_lives = static_cast<std::int16_t>(c.lives);
    bldlist->source_type = static_cast<std::int16_t>(c.source);
    EXPECT_EQ(check_estate_assets(MSG_ERROR), c.text ? 1 : 0) << c.plan << c.lives << c.source;
    EXPECT_EQ(message(), c.text ? std::string("Error: ") + c.text : "");
  }
  totlist->principal = 200000.0;
  bldlist->source_type = 0;
  EXPECT_EQ(check_estate_assets(MSG_ERROR), 1);
  EXPECT_EQ(message(), "Error: value of spouses' assets ($60,000, $40,000) is less than principal share ($100,000, $100,000).");
  // The state death tax credit is gone after 2012.
  totlist->principal = 1000.0;
  bldlist->plan_type = 4;
  new44list->state_death_credit = 1;
  EXPECT_EQ(check_estate_assets(MSG_ERROR), 0);
  EXPECT_EQ(new44list->state_death_credit, 0);
  EXPECT_EQ(message(), "Warning: state death tax (sponge tax) credit does not apply for years after 2012.");
}

}  // namespace

namespace {

// Numbers a damaged or hostile case file can hold: each is refused with its
// message before anything is computed.
TEST_F(InputChecks, CaseNumbersMustBeFiniteAndInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* text;  // null: passes
  };
  const Case cases[] = {
      {"valid", [] {}, nullptr},
      {"principal NaN", [&] { totlist->principal = nan; },
       "principal value must be a number from $0 to $1,000,000,000,000."},
      {"principal inf", [&] { totlist->principal = inf; }, "principal value must be a number from $0"},
      {"principal negative", [] { totlist->principal = -100000; }, "principal value must be a number from $0"},
      {"principal 1e300", [] { new60list->principal[0] = 1e300; },
       "principal value for gift option 1 must be a number from $0"},
      {"cost basis NaN", [&] { new60list->cost_basis[0] = nan; }, "cost basis for gift option 1 must be"},
      {"payout negative", [] { optlist->interest[0] = -5; },
       "payout rate for gift option 1 must be a number from 0% to 100%."},
      {"IRS rate NaN", [&] { totlist->irs_rate = nan; }, "IRS discount rate must be a number from -50% to 100%."},
      {"IRS rate inf", [&] { totlist->irs_rate = inf; }, "IRS discount rate must be"},
      {"term negative", [] { agelist->fixed_term = 1, agelist->term_length = -3; },
       "term of years must be a number from 0 to 500."},
      {"age", [] { agelist->num_lives = 1, agelist->ages[0] = 5000; }, "age 5000 of life 1 must be from 0 to 120."},
      {"age 110 is a real age", [] { agelist->num_lives = 1, agelist->ages[0] = 110; }, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    fake.windows.clear();
    totlist->prog_num = 0;
    totlist->irs_rate = 0.05;
    optlist->num_options = 1;
    optlist->optchar[0] = 'a';
    optlist->interest[0] = 5;
    new60list->principal[0] = new60list->cost_basis[0] = 100000;
    c.set();
    EXPECT_EQ(check_case_numbers(MSG_ERROR), c.text ? 1 : 0) << c.what;
    if (c.text) EXPECT_NE(message().find(c.text), std::string::npos) << c.what << ": " << message();
  }
}

TEST_F(InputChecks, FirstInvalidInstallmentDateIsNamed) {
  optlist->num_options = 1;
  optlist->optchar[0] = 'b';
  new70list->num_installments[0] = 3;
  char a[12] = "2/13/2025", b[12] = "13/45/2026", c[12] = "2/31/2027";
  char* dates[4] = {a, b, c, nullptr};
  ibs70list->installment_dates[0] = dates;
  EXPECT_EQ(check_installment_dates(MSG_ERROR), 1);
  EXPECT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(message(), "Error: Payment date 13/45/2026 for installment 2 is not a valid date.");
  ibs70list->installment_dates[0] = nullptr;
}

}  // namespace
