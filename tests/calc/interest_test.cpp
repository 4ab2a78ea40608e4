// Interest, discounting and trust fees.
//
// Discounting is checked against every cell of the published Table B (term
// certain remainder and annuity factors).
#include "calc/interest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "config/config.h"
#include "csv_oracle.h"
#include "engine_inputs.h"

namespace {

class Interest : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_inputs(); }
};

// Reg. 20.2031-7(d)(6), Table B: remainder 1 / (1 + i)^n (6 decimals) and
// annuity sum of v^t for t = 1 to n (4 decimals), every rate and term.
TEST_F(Interest, DiscountingReproducesTableB) {
  auto rows = read_reference_table("table_b.csv");
  // Guards against a missing or cut-off table, with which the loop would pass having compared
  // little or nothing.
  ASSERT_GT(rows.size(), 5000u);
  // Counts cells that differ and limits the output to 20 failures; one is enough to fail the test.
  int reported = 0;
  for (const auto& row : rows) {
    // The columns are rate in percent, years, annuity and remainder. For 5% and 20 years the
    // remainder is 1 / 1.05^20 = .376889.
    const double rate = row[0] / 100.0;
    const auto years = static_cast<std::int16_t>(row[1]);
    const double remainder = discount_value(1.0, rate, years);
    // The series runs from index 0 to index years inclusive, so it needs years + 1 elements. Index
    // 0 is not discounted and would add a full 1 to the annuity if it were left in.
    std::vector<double> payments(years + 1, 1.0);
    payments[0] = 0;  // paid at the end of each year
    const double annuity = present_value_series(payments.data(), years, rate);
    // The table is rounded, so a computed value may differ by half a unit of the last printed
    // decimal; the extra 1e-12 absorbs binary rounding at exactly that limit.
    if ((std::fabs(remainder - row[3]) > 0.5e-6 + 1e-12 || std::fabs(annuity - row[2]) > 0.5e-4 + 1e-12) &&
        reported++ < 20)
      ADD_FAILURE() << "Table B: rate " << row[0] << "%, " << years << " years\n"
                    << "  remainder expected " << row[3] << ", computed " << remainder << " (tolerance 0.5e-6)\n"
                    << "  annuity expected " << row[2] << ", computed " << annuity << " (tolerance 0.5e-4)";
  }
}

TEST_F(Interest, CompoundingAndDiscountingByYears) {
  // clang-format off
  struct Row {
    double amount, rate;
    std::int16_t years;
    double compounded, discounted_value;
  } rows[] = {
      {1000, 0.05, 10, 1628.894626777442, 613.9132535407591},
      {1000, 0.0, 10, 1000, 1000},      // a rate of 0: unchanged
      {1000, 0.05, 0, 1000, 1000},      // no years: unchanged
      {-250, 0.10, 2, -302.5, -206.61157024793388},
      {1000, -0.02, 3, 941.192, 1062.4824690392609},
  };
  // clang-format on
  for (const auto& row : rows) {
    // For 1,000 at -2% for 3 years, compounding gives 1,000 x .98^3 = 941.192 and discounting
    // gives 1,000 / .98^3 = 1,062.48.
    EXPECT_NEAR(compound_value(row.amount, row.rate, row.years), row.compounded, 1e-9)
        << row.amount << " at " << row.rate << " for " << row.years;
    EXPECT_NEAR(discount_value(row.amount, row.rate, row.years), row.discounted_value, 1e-9)
        << row.amount << " at " << row.rate << " for " << row.years;
    // Discounting and then compounding at the same rate and term must give the amount back, also
    // for a negative amount, a rate of 0 and no years.
    EXPECT_NEAR(compound_value(discount_by_rate(row.amount, row.rate, row.years), row.rate, row.years), row.amount,
                1e-9);
  }
}

TEST_F(Interest, SeriesIncludeTheLastIndex) {
  const double a[] = {100, 100, 100, 100};
  double b[4] = {};
  // The third argument is the last index, not a count: 3 handles indexes 0 to 3 and returns 4, so
  // both arrays need 4 elements.
  EXPECT_EQ(discount_series(a, b, 3, 0.10), 4);
  const double expected[] = {100, 90.909090909090907, 82.644628099173545, 75.131480090157751};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], expected[i], 1e-9) << "year " << i;
  EXPECT_NEAR(present_value_series(a, 3, 0.10), 348.68519909842325, 1e-9);
  // A last index of 0 still takes one element, undiscounted.
  EXPECT_NEAR(present_value_series(a, 0, 0.10), 100, 1e-12);
  // A rate of 0 copies the series.
  EXPECT_EQ(discount_series(a, b, 3, 0.0), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i], a[i]);
}

// With a base of 0 the fee is the larger of the flat fee and the two rate fees together; with 1 it
// is their sum. Either way it is capped at principal plus income, where a negative income counts
// as 0: 1,000 and -400 give a cap of 1,000, not 600.
TEST_F(Interest, TrustFees) {
  struct Row {
    std::int16_t flat_base;
    double principal_rate, income_rate, flat, principal, income;
    double total;
    const char* why;
  } rows[] = {
      // principal fee 300, income fee 100
      {0, 0.003, 0.01, 250, 100000, 10000, 400, "flat fee as a minimum, below the others"},
      {0, 0.003, 0.01, 600, 100000, 10000, 600, "flat fee as a minimum, above the others"},
      {1, 0.003, 0.01, 250, 100000, 10000, 650, "flat fee as a base"},
      {1, 0.003, 0.01, 600, 100000, 10000, 1000, "flat fee as a base"},
      {1, 0.0, 0.0, 5000, 1000, 500, 1500, "flat fee cut to principal plus income"},
      {1, 0.0, 0.01, 5000, 1000, -400, 1000, "negative income: no income fee, cap by principal"},
      {0, 0.01, 0.0, 0, -1000, 0, 0, "negative principal: no principal fee"},
  };
  for (const auto& row : rows) {
    config_header->flat_fee_base = row.flat_base;
    // No row expects -1, so an output the function failed to write would show up.
    double total = -1, to_income = -1;
    trust_fees(&total, &to_income, row.principal_rate, row.income_rate, row.flat, row.principal, row.income);
    EXPECT_NEAR(total, row.total, 1e-9) << row.why;
    // The charge shares are left as the reset made them, under which the whole fee falls on
    // income.
    EXPECT_NEAR(to_income, row.total, 1e-9) << row.why << " (all charged to income)";
  }
}

TEST_F(Interest, TrustFeeSharesChargedToIncome) {
  config_header->flat_fee_base = 1;
  new_header->principal_fee_to_income = 0.5;
  new_header->income_fee_to_income = 1.0;
  new_header->flat_fee_to_income = 0.0;
  double total = 0, to_income = 0;
  trust_fees(&total, &to_income, 0.003, 0.01, 250, 100000, 10000);
  // The shares divide the fee without changing it: 300 on principal + 100 on income + 250 flat =
  // 650.
  EXPECT_NEAR(total, 650, 1e-9);
  // Half of the principal fee and all of the income fee make 250; the flat fee has a share of 0
  // and adds nothing.
  EXPECT_NEAR(to_income, 300 * 0.5 + 100, 1e-9);
}

// Each part is its fraction of income less fee, and the rest is what remains: 900 gives 180, 270
// and 450. A negative fraction counts as 0, but a negative net income is still divided: 100 - 300
// = -200 gives -100 to each half.
TEST_F(Interest, SplitNetIncome) {
  // clang-format off
  struct Row {
    double income, fee, fa, fb;
    double a, b, rest;
  } rows[] = {
      {1000, 100, 0.2, 0.3, 180, 270, 450},
      {1000, 100, -0.2, 0.3, 0, 270, 630},   // a negative fraction gives no part
      {1000, 100, 0.0, -1.0, 0, 0, 900},     // the rest holds all the net income
      {100, 300, 0.5, 0.5, -100, -100, 0},
  };
  // clang-format on
  for (const auto& row : rows) {
    double a = 0, b = 0, rest = 0;
    split_net_income(row.income, row.fee, row.fa, row.fb, &a, &b, &rest);
    EXPECT_NEAR(a, row.a, 1e-9) << row.income << " " << row.fee << " " << row.fa << " " << row.fb;
    EXPECT_NEAR(b, row.b, 1e-9) << row.income << " " << row.fee << " " << row.fa << " " << row.fb;
    EXPECT_NEAR(rest, row.rest, 1e-9) << row.income << " " << row.fee << " " << row.fa << " " << row.fb;
  }
}

}  // namespace
