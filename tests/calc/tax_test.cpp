// Tax computation on the built-in tables.
//
// Schedules are checked at points and between them against the rate
// schedules of IRC section 2001(c) as enacted for each year; transfer taxes
// against hand computations from the statute (taxable amount above the
// exclusion at the marginal rate); blended rates against the formula
// s + (1 - s)(f + a) worked by hand.
#include "calc/tax.h"

#include <gtest/gtest.h>

#include "calc/calculator_state.h"
#include "calc/mortality_data.h"
#include "engine_inputs.h"
#include "support/fake_backend.h"

namespace {

class Tax : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    reset_tax_tables();
    reset_engine_inputs();
    calculator_state = calculator_state_record{};
  }
};

TEST_F(Tax, ScheduleTaxInterpolatesTheYearsRow) {
  struct Row {
    const tax_schedule_row* table;
    std::int16_t year;
    double amount, expected;
    const char* why;
  } rows[] = {
      {gift_tax_schedule, 2013, 0, 0, "nothing taxable"},
      {gift_tax_schedule, 2013, -5000, 0, "negative amount"},
      {gift_tax_schedule, 2013, 10000, 1800, "on a point"},
      {gift_tax_schedule, 2013, 15000, 2800, "20% bracket"},
      {gift_tax_schedule, 2013, 1000000, 345800, "on a point"},
      {gift_tax_schedule, 2013, 3000000, 1145800, "above the top point at 40%"},
      {gift_tax_schedule, 2030, 1000000, 345800, "after the last row"},
      {gift_tax_schedule, 1987, 2000000, 780800, "before the first row: the 1988 row"},
      {gift_tax_schedule, 1990, 15000000, 8140800, "5% surtax band at 60%"},
      {gift_tax_schedule, 1990, 25000000, 13942800, "55% after the surtax band"},
      {gift_tax_schedule, 1990, 40000000, 22192800, "above the top point"},
      {gift_tax_schedule, 1999, 20000000, 11000000, "flat 55% once the surtax ends"},
      {gift_tax_schedule, 2002, 4000000, 1775800, "50% top rate"},
      {gift_tax_schedule, 2005, 4000000, 1720800, "47% top rate"},
      {gift_tax_schedule, 2008, 3000000, 1230800, "2007 row, 45%"},
      {gift_tax_schedule, 2012, 2000000, 680800, "2010 gift row, 35%"},
      {estate_tax_schedule, 2010, 5000000, 0, "no estate tax in 2010"},
      {estate_tax_schedule, 2011, 2000000, 680800, "2011 estate row, 35%"},
      {estate_tax_schedule, 2012, 2000000, 680800, "2011 estate row, 35%"},
  };
  for (const auto& row : rows)
    EXPECT_NEAR(schedule_tax(row.amount, row.table, row.year), row.expected, 1e-6)
        << row.why << ": amount " << row.amount << ", year " << row.year;
}

// IRC section 2011(b): the credit for state death taxes, 75%, 50% and 25% of
// it in 2002 to 2004, none from 2005.
TEST_F(Tax, StateDeathTaxCredit) {
  // clang-format off
  struct Row {
    std::int16_t year;
    double estate, credit;
  } rows[] = {
      {1999, 1000000, 33200},  {1998, 1000000, 33200},   {2001, 10000000, 1067600},
      {2001, 25000000, 3466800}, {2001, 150000, 400},    {2002, 1000000, 24900},
      {2003, 1000000, 16600},  {2004, 1000000, 8300},    {2005, 1000000, 0},
      {2020, 5000000, 0},
  };
  // clang-format on
  for (const auto& row : rows)
    EXPECT_NEAR(schedule_tax(row.estate, state_death_credit_schedule, row.year), row.credit, 1e-6)
        << "estate " << row.estate << ", year " << row.year;
}

TEST_F(Tax, TopMarginalRateByYear) {
  // clang-format off
  struct Row {
    std::int16_t year;
    double rate;
  } rows[] = {
      {1990, 0.55}, {1998, 0.55}, {2001, 0.55}, {2002, 0.50}, {2003, 0.49}, {2004, 0.48},
      {2005, 0.47}, {2006, 0.46}, {2007, 0.45}, {2009, 0.45}, {2010, 0.0},  {2011, 0.35},
      {2012, 0.35}, {2013, 0.40}, {2025, 0.40},
  };
  // clang-format on
  for (const auto& row : rows) EXPECT_NEAR(top_marginal_rate(row.year), row.rate, 1e-12) << row.year;
}

// Each stored unified credit is the tentative tax on that year's exclusion
// (IRC section 2010), so the credit rows and the schedules must agree.
TEST_F(Tax, StoredCreditsAreTheTaxOnTheExclusion) {
  for (const auto* table : {gift_exclusions, estate_exclusions, gift_exclusions_sunset, estate_exclusions_sunset}) {
    const tax_schedule_row* schedule =
        table == gift_exclusions || table == gift_exclusions_sunset ? gift_tax_schedule : estate_tax_schedule;
    for (const exclusion_row* r = table; r->year != -1; ++r)
      EXPECT_NEAR(schedule_tax(r->exclusion, schedule, r->year), r->credit, 1e-6)
          << "year " << r->year << ", exclusion " << r->exclusion;
  }
}

TEST_F(Tax, TransferTaxWithPriorGiftsAndSpousalExclusion) {
  // clang-format off
  struct Row {
    bool estate;
    double amount, prior, spousal;
    std::int16_t year;
    double tax, tentative, prior_tax, credit, exclusion;
    const char* why;
  } rows[] = {
      {true, 5000000, 0, 0, 2009, 675000, 2130800, 0, 1455800, 3500000,
       "1,500,000 above the exclusion at 45%"},
      {true, 3000000, 2000000, 0, 2009, 240000, 2130800, 435000, 1455800, 3500000,
       "prior gifts paid 435,000 of the 675,000"},
      {true, 2000000, 1000000, 0, 2009, 0, 1230800, 0, 1455800, 3500000,
       "prior gifts under the gift credit pay nothing"},
      {true, 10000000, 0, 0, 2010, 0, 0, 0, 0, 0, "no estate tax in 2010"},
      {true, 5000000, 0, 1000000, 2009, 675000, 2130800, 0, 1455800, 3500000,
       "no spousal exclusion before 2011"},
      {true, 12000000, 0, 5000000, 2012, 700000, 4180800, 0, 3480800, 5000000,
       "credit on exclusion plus spousal exclusion"},
      {false, 1000000, 500000, 0, 2005, 210000, 555800, 0, 345800, 1000000,
       "gift above the 1,000,000 exclusion at 41%"},
      {false, 1500000, 0, 2000000, 2010, 175000, 505800, 0, 330800, 1000000,
       "2010 gift at 35%, spousal exclusion ignored"},
      {false, 6000000, 0, 0, 2012, 350000, 2080800, 0, 1730800, 5000000,
       "2012 gift on the 2010 gift row"},
      {false, 1000000, 5000000, 0, 2013, 400000, 2345800, 0, 1945800, 5000000,
       "prior gifts used the exclusion; 40% on the rest"},
  };
  // clang-format on
  for (const auto& row : rows) {
    double out[5] = {-7, -7, -7, -7, -7};
    double tax = row.estate ? estate_tax_detail(row.amount, row.prior, row.spousal, row.year, &out[0], &out[1], &out[2],
                                                &out[3], &out[4])
                            : gift_tax_detail(row.amount, row.prior, row.spousal, row.year, &out[0], &out[1], &out[2],
                                              &out[3], &out[4]);
    const double expected[5] = {row.amount, row.tentative, row.prior_tax, row.credit, row.exclusion};
    EXPECT_NEAR(tax, row.tax, 1e-6) << row.why;
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6) << row.why << ", output " << i;
    EXPECT_NEAR(row.estate ? estate_tax(row.amount, row.prior, row.spousal, row.year)
                           : gift_tax(row.amount, row.prior, row.spousal, row.year),
                row.tax, 1e-6)
        << row.why;
  }
  // Nothing taxable: no tax and the outputs are left alone.
  double out[5] = {-7, -7, -7, -7, -7};
  EXPECT_EQ(gift_tax_detail(0, 100000, 0, 2013, &out[0], &out[1], &out[2], &out[3], &out[4]), 0);
  for (double v : out) EXPECT_EQ(v, -7);
}

TEST_F(Tax, ExclusionsOfTheYear) {
  EXPECT_EQ(gift_exclusion_amount(2009), 1000000);
  EXPECT_EQ(estate_exclusion_amount(2009), 3500000);
  EXPECT_EQ(estate_exclusion_amount(2010), 0);
  EXPECT_EQ(estate_exclusion_amount(1980), 600000);
  EXPECT_EQ(gift_applicable_exclusion(2000000, 2012), 7000000);
  EXPECT_EQ(gift_applicable_exclusion(2000000, 2010), 1000000);
  EXPECT_EQ(estate_applicable_exclusion(2000000, 2011), 7000000);
  EXPECT_EQ(estate_has_spousal_exclusion(1, 2011), 1);
  EXPECT_EQ(estate_has_spousal_exclusion(0, 2011), 0);
  EXPECT_EQ(gift_has_spousal_exclusion(1, 2010), 0);
  EXPECT_EQ(portable_exclusion(2000000, 2010), 0);
  EXPECT_EQ(portable_exclusion(2000000, 2011), 3000000);
  EXPECT_EQ(portable_exclusion(6000000, 2011), 0);
  EXPECT_EQ(remaining_estate_exclusion(1000000, 2009), 2500000);
  const exclusion_row odd[] = {{2000, -5, 0}, {2005, 10, 0}, {-1, 0, 0}};
  EXPECT_EQ(lookup_year_table(odd, 2001), 0);  // a negative exclusion reads as 0
  EXPECT_EQ(lookup_year_table(odd, 2006), 10);
  EXPECT_EQ(project_rate_to_year(2020, 2030, 0.37), 0.37);
}

TEST_F(Tax, BlendedRates) {
  tax_params.niit_rate = 0.038;
  // clang-format off
  struct Row {
    double federal, state;
    std::int16_t niit, deductible;
    double expected;
  } rows[] = {
      {0.35, 0.05, 0, 1, 0.3825}, {0.35, 0.05, 0, 0, 0.40},   {0.37, 0.05, 1, 1, 0.4376},
      {0.37, 0.05, 1, 0, 0.458},  {0.20, 0.0, 1, 1, 0.238},   {0.0, 0.0, 0, 0, 0.0},
  };
  // clang-format on
  for (const auto& row : rows) {
    totlist->donor_bracket = totlist->dcap_bracket = row.federal;
    totlist->ben_bracket = totlist->bcap_bracket = row.federal;
    new67list->donor_niit = new67list->ben_niit = row.niit;
    new67list->donor_state_rate = new67list->donor_state_gain_rate = row.state;
    new67list->ben_state_rate = new67list->ben_state_gain_rate = row.state;
    new75list->donor_state_deductible = new75list->ben_state_deductible = row.deductible;
    bldlist->ben_bracket[5] = new53list->year_gain_bracket[5] = row.federal;
    new67list->year_niit[5] = row.niit;
    new67list->year_state_rate[5] = new67list->year_state_gain_rate[5] = row.state;
    new75list->year_state_deductible[5] = row.deductible;
    for (double rate : {donor_income_tax_rate(), donor_gain_tax_rate(), ben_income_tax_rate(), ben_gain_tax_rate(),
                        ben_income_tax_rate_of_year(5), ben_gain_tax_rate_of_year(5)})
      EXPECT_NEAR(rate, row.expected, 1e-12) << "federal " << row.federal << ", state " << row.state << ", surtax "
                                             << row.niit << ", deductible " << row.deductible;
  }
}

TEST_F(Tax, DonorRateExceptions) {
  totlist->donor_bracket = 0.37;
  new67list->donor_niit = 1;
  new67list->donor_state_rate = 0.05;
  // An estate plan funded with a retirement plan leaves the surtax out.
  totlist->prog_num = 2;
  bldlist->plan_type = 4;
  newlist->retirement_plan = 1;
  EXPECT_NEAR(donor_income_tax_rate(), 0.42, 1e-12);
  newlist->retirement_plan = 0;
  EXPECT_NEAR(donor_income_tax_rate(), 0.458, 1e-12);
  totlist->prog_num = 0;
  newlist->retirement_plan = 1;
  EXPECT_NEAR(donor_income_tax_rate(), 0.458, 1e-12);
  // The deduction saves state tax only where the state allows a deduction,
  // and never the surtax.
  EXPECT_NEAR(donor_deduction_tax_rate(), 0.37, 1e-12);
  new67list->state_deduction = 1;
  EXPECT_NEAR(donor_deduction_tax_rate(), 0.42, 1e-12);
  new75list->donor_state_deductible = 1;
  EXPECT_NEAR(donor_deduction_tax_rate(), 0.05 + 0.95 * 0.37, 1e-12);
}

// Trust brackets of 2004 (IRC section 1(e), Rev. Proc. 2003-85): 15% to
// 1,950, 25% to 4,600, 28% to 7,000, 33% to 9,550, then 35%.
TEST_F(Tax, TrustIncomeTax) {
  tax_params.capital_gain_rate = 0.15;
  struct Row {
    double income, gain;
    std::int16_t year;
    double expected;
    const char* why;
  } rows[] = {
      {10000, 0, 2005, 2626, "all on the brackets"},
      {200000, 0, 2005, 69126, "above the appended point"},
      {10000, 3000, 2005, 2077, "gain above 7,000 at 15%"},
      {5000, 8000, 2005, 750, "gain larger than income: all at 15%"},
      {10000, 3000, 1990, 2626, "before 1991 gain is ordinary income"},
      {0, 0, 2005, 0, "no income"},
      {-500, 100, 2005, 0, "a loss"},
  };
  for (const auto& row : rows)
    EXPECT_NEAR(trust_income_tax(row.income, row.gain, trust_tax_brackets, row.year), row.expected, 1e-6)
        << row.why << ": income " << row.income << ", gain " << row.gain << ", year " << row.year;
  EXPECT_EQ(top_bracket_start(trust_tax_brackets, 2020), 9550);
}

TEST_F(Tax, DefaultGstExemptionByTodaysYear) {
  // clang-format off
  struct Row {
    platform::Date today;
    double expected;
  } rows[] = {
      {{2003, 12, 31}, 1120000}, {{2004, 1, 1}, 1500000}, {{2005, 6, 1}, 1500000},
      {{2006, 1, 1}, 2000000},   {{2008, 12, 31}, 2000000}, {{2009, 7, 1}, 3500000},
      {{2010, 1, 1}, 5000000},   {{2026, 12, 14}, 5000000},
  };
  // clang-format on
  for (const auto& row : rows) {
    fake.pinned_today = row.today;
    EXPECT_EQ(default_gst_exemption(), row.expected) << row.today.year << "-" << row.today.month;
  }
  tax_params.gst_exemption_from_2010 = 13990000;
  EXPECT_EQ(default_gst_exemption(), 13990000);
}

TEST_F(Tax, ReserveBasisByDiscountRateMonth) {
  // clang-format off
  struct Row {
    std::int16_t month;
    const double* male;
    const double* female;
    double rate;
  } rows[] = {
      {1, table_1983a_male_qx, table_1983a_female_qx, 0.06},
      {188, table_1983a_male_qx, table_1983a_female_qx, 0.06},  // December 2004
      {189, annuity2000_male_qx, annuity2000_female_qx, 0.045},  // January 2005
      {450, annuity2000_male_qx, annuity2000_female_qx, 0.045},
  };
  // clang-format on
  for (const auto& row : rows) {
    totlist->life_off = row.month;
    select_reserve_basis();
    EXPECT_EQ(engine_params.reserve_male_qx, row.male) << "month " << row.month;
    EXPECT_EQ(engine_params.reserve_female_qx, row.female) << "month " << row.month;
    EXPECT_EQ(tax_params.reserve_interest_rate, row.rate) << "month " << row.month;
    EXPECT_EQ(tax_params.reserve_margin, 1.15);
    EXPECT_EQ(engine_params.reserve_ages, 117);
  }
}

}  // namespace
