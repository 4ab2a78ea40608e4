// The California reserve of gift annuities. Expected values are an
// independent computation (Python, from the 1983 Table a and the Annuity
// 2000 Mortality Table q(x) as the Society of Actuaries publishes them, ages
// 5 to 115, with l(5) = 100000, at 6% and 4.5%, margin 1.15); the formulas
// are the reserve rules of each period.
#include "calc/reserve_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/deduction.h"
#include "calc/factors.h"
#include "calc/mortality.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "config/config.h"
#include "engine_inputs.h"
#include "shell/numbers.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

// Month indexes (April 1989 = 0).
constexpr std::int16_t DECEMBER_1991 = 32, JANUARY_1992 = 33, JUNE_1997 = 98, DECEMBER_2004 = 188, JANUARY_2005 = 189,
                       JANUARY_2006 = 201;

class Reserve : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    reset_tax_tables();
    select_irs_mortality_table_for(4);
    reset_engine_inputs();
    clear_option_inputs();
    reserve_hooks() = ReserveHooks{};
    configuration.config_51.calc_rcv = 1;
    config_header->payment_rounding = 0;
    totlist->irs_rate = 0.05;
    totlist->prog_num = 0;
    totlist->num_charts[0] = 1;
    totlist->chart_format[0][0] = 3;  // "Actuarial Calculations"
  }
  void TearDown() override {
    configuration.config_51.calc_rcv = 0;
    reserve_hooks() = ReserveHooks{};
    select_reserve_basis_for_month(0);
  }
  // A gift annuity of $100,000 at 6% for one male life of 65.
  static void annuity(char letter, std::int16_t month_index) {
    totlist->life_off = month_index;
    totlist->giftyear = 2000;
    totlist->giftmonth = 1;
    totlist->giftday = 1;
    agelist->num_lives = 1;
    agelist->ages[0] = 65;
    new53list->gender[0] = 1;
    optlist->optchar[0] = letter;
    optlist->interest[0] = optlist->eff_rate[0] = 6;
    optlist->payments[0] = 12;
    new60list->principal[0] = 100000;
    std::snprintf(optlist->defer_date[0], 12, "1/1/2005");
    set_annuity_payment_factors(optlist, letter != 'g' && letter != 'h', 0);
  }
};

}  // namespace

TEST_F(Reserve, FiguresOfEachBasis) {
  const double v5 = std::pow(1.06, -5);
  // clang-format off
  struct Row {
    const char* what;
    std::int16_t month, lives, ages[3], genders[3], m, b;
    double annuity, adjust, alive, discount, factor;
  } rows[] = {
      // 1983 Table a at 6%: S = 10.03415850 for a male of 65.
      {"immediate, monthly", JUNE_1997, 1, {65}, {1}, 12, 0, 12.06637, 0, 1, 1, 12.06637},
      {"immediate, quarterly", DECEMBER_2004, 1, {65}, {1}, 4, 0, 12.06637, 0.09583, 1, 1, 11.97054},
      {"deferred five years, quarterly", JANUARY_1992, 1, {60}, {2}, 4, 5, 8.12736031, 0.375,
       0.97288645, v5, 9.65998},
      // Annuity 2000 at 4.5%.
      {"one life, monthly", JANUARY_2005, 1, {70}, {1}, 12, 0, 10.94991318, 0, 0, 0, 12.592},
      {"two lives, monthly", JANUARY_2005, 2, {70, 68}, {1, 2}, 12, 0, 14.26828726, 0, 0, 0, 16.409},
      {"one life deferred five years, annual", JANUARY_2005, 1, {60}, {2}, 1, 5, 10.39307240, 0, 0, 0,
       11.952},
      {"three lives", JANUARY_2005, 3, {70, 68, 66}, {1, 2, 1}, 12, 0, 0, 0, 0, 0, 0},
      {"before 1992", DECEMBER_1991, 1, {65}, {1}, 12, 0, 0, 0, 0, 0, 0},
      {"a sex not given", JUNE_1997, 2, {65, 60}, {1, 0}, 12, 0, 0, 0, 0, 0, 0},
  };
  // clang-format on
  for (const auto& row : rows) {
    totlist->life_off = row.month;
    reserve_figures out;
    california_reserve(row.ages, row.genders, row.lives, row.m, row.b, &out);
    EXPECT_NEAR(out.annuity, row.annuity, 0.5e-8) << row.what;
    EXPECT_NEAR(out.adjust, row.adjust, 0.5e-8) << row.what;
    EXPECT_NEAR(out.alive, row.alive, 0.5e-8) << row.what;
    EXPECT_NEAR(out.discount, row.discount, 0.5e-12) << row.what;
    EXPECT_NEAR(out.factor, row.factor, 1e-9) << row.what;
  }
  // The joint annuity is what the last survivor value leaves of the two.
  totlist->life_off = JANUARY_2005;
  select_reserve_basis();
  const std::int16_t ages[2] = {70, 68}, genders[2] = {1, 2};
  EXPECT_NEAR(reserve_annuity_joint(ages, genders, 2, 0, 12, 0.045), 9.42482188, 0.5e-8);
  EXPECT_LT(reserve_annuity_joint(ages, genders, 2, 0, 12, 0.045), reserve_annuity_one_life(68, 2, 0, 12, 0.045));
}

TEST_F(Reserve, GiftAnnuityOfTheCaseByItsDate) {
  struct Row {
    const char* what;
    char letter;
    std::int16_t month;
    const char* note;
    double factor;
  } rows[] = {
      {"December 1991", 'g', DECEMBER_1991,
       "Note: Unable to perform California RCV calculation for gift date before 1/1/1992.", 0},
      {"January 1992", 'g', JANUARY_1992, nullptr, 12.06637},
      {"January 2005", 'g', JANUARY_2005, nullptr, 0},
      {"January 2006", 'g', JANUARY_2006, nullptr, 0},
      {"commuted, never", 'c', JUNE_1997, nullptr, 0},
      {"flexible, never", 'f', JUNE_1997, nullptr, 0},
  };
  for (const auto& row : rows) {
    fake.windows.clear();
    annuity(row.letter, row.month);
    option_work->rcv_factor[0] = -1;
    option_california_reserve(agelist, optlist, 0);
    if (row.note) {
      EXPECT_EQ(last_shown_message(fake), row.note) << row.what;
    } else {
      EXPECT_TRUE(fake.windows.empty()) << row.what << ": " << last_shown_message(fake);
    }
    if (row.month == JANUARY_2005) {
      // On the Annuity 2000 basis: a male of 65 paid monthly.
      EXPECT_GT(option_work->rcv_factor[0], 12) << row.what;
      EXPECT_NEAR(option_work->rcv_factor[0],
                  round_decimal(1.15 * reserve_annuity_one_life(65, 1, 0, 12, 0.045), -3, 1), 1e-12);
    } else {
      EXPECT_NEAR(option_work->rcv_factor[0], row.factor, 1e-9) << row.what;
    }
  }
  // The reserve is the factor times the $6,000 annual payment.
  annuity('g', JANUARY_1992);
  option_california_reserve(agelist, optlist, 0);
  EXPECT_EQ(option_work->rcv_amount[0], round_decimal(12.06637 * 6000, -2, 1));
  EXPECT_EQ(option_work->rcv_years[0], 0);
}

TEST_F(Reserve, DeferredAnnuityAlwaysAndImmediateOnlyWhenWanted) {
  // Narratives only: wanted, but no notes.
  totlist->chart_format[0][0] = 11;
  annuity('g', DECEMBER_1991);
  option_california_reserve(agelist, optlist, 0);
  EXPECT_TRUE(fake.windows.empty());
  // No page asks for it: an immediate annuity is skipped, a deferred one is
  // still valued. Its payments start five years after the gift.
  totlist->chart_format[0][0] = 0;
  annuity('g', JUNE_1997);
  option_california_reserve(agelist, optlist, 0);
  EXPECT_EQ(option_work->rcv_factor[0], 0);
  annuity('d', JUNE_1997);
  agelist->ages[0] = 60;
  option_california_reserve(agelist, optlist, 0);
  EXPECT_EQ(option_work->rcv_years[0], 5);
  EXPECT_GT(option_work->rcv_factor[0], 0);
  // A financial calculator computing the option wants it.
  reserve_hooks().is_output_kind_one = [] { return true; };
  annuity('g', JUNE_1997);
  option_california_reserve(agelist, optlist, 0);
  EXPECT_NEAR(option_work->rcv_factor[0], 12.06637, 1e-9);
  // Switched off in the configuration: nothing.
  configuration.config_51.calc_rcv = 0;
  option_california_reserve(agelist, optlist, 0);
  EXPECT_EQ(option_work->rcv_factor[0], 0);
}

TEST_F(Reserve, MissingSexOrAgeBelowTheTablesIsANote) {
  annuity('g', JUNE_1997);
  new53list->gender[0] = 0;
  option_california_reserve(agelist, optlist, 0);
  EXPECT_EQ(last_shown_message(fake),
            "Note: Enter gender in the Lives and/or Fixed Term window to perform California RCV "
            "calculation.");
  EXPECT_EQ(option_work->rcv_factor[0], 0);
  // The narratives' own view of the lives decides when it is there.
  fake.windows.clear();
  reserve_hooks().any_gender_blank = [] { return false; };
  new53list->gender[0] = 1;
  agelist->ages[0] = 3;
  option_california_reserve(agelist, optlist, 0);
  EXPECT_EQ(last_shown_message(fake),
            "Note: Unable to perform California RCV calculation for an annuitant under age 5: the "
            "reserve mortality tables start at age 5.");
  EXPECT_EQ(option_work->rcv_factor[0], 0);
}

TEST_F(Reserve, YearsToTheDeferralDate) {
  totlist->giftyear = 2024;
  totlist->giftmonth = 1;
  totlist->giftday = 1;
  struct Row {
    const char* date;
    std::int16_t years;
  } rows[] = {
      // 183 of 366 days: half a year, rounded away from zero.
      {"7/1/2024", 1},
      {"6/30/2024", 0},
      // 4 whole years + 366/366 + 1/365.
      {"1/1/2029", 5},
      {"13/1/2029", 0},
      {"", 0},
  };
  for (const auto& row : rows) {
    char date[12] = {};
    std::snprintf(date, sizeof date, "%s", row.date);
    EXPECT_EQ(years_to_deferral_date(date), row.years) << row.date;
  }
}
