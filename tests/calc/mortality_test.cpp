// Mortality tables and life expectancy.
//
// The built-in IRS tables are verified against every published Table S
// remainder factor of 2010CM and 90CM: the mid-year bequest factor of one life
// is the Table S remainder factor (1 + i/2) x sum v^(t+1) d(x+t) / l(x).
#include "calc/mortality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "calc/calc_hooks.h"
#include "calc/mortality_data.h"
#include "calc/tax.h"
#include "calc/tax_tables.h"
#include "case/case_hooks.h"
#include "config/config_hooks.h"
#include "csv_oracle.h"
#include "engine_inputs.h"
#include "shown_message.h"
#include "support/fake_backend.h"

namespace {

class Mortality : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    reset_tax_tables();
    reset_engine_inputs();
  }
  std::string last_message() const { return last_shown_message(fake); }
};

// Check values printed beside each table (l(1) of the IRS tables; IRS
// Publications 1457/1458 and Reg. 20.2031-7, -7A) and the SOA 2012 IAR and
// Projection Scale G2 tables.
TEST_F(Mortality, BuiltInTablesHoldThePublishedCheckValues) {
  struct Row {
    const char* what;
    const double* table;
    int age;
    double expected;
  } rows[] = {
      {"LN l(1)", table_ln_lx, 1, 97998},
      {"LN l(110)", table_ln_lx, 110, 0},
      {"80CNSMT l(1)", table_80cnsmt_lx, 1, 98740},
      {"90CM l(1)", table_90cm_lx, 1, 99064},
      {"2000CM l(1)", table_2000cm_lx, 1, 99305},
      {"2010CM l(1)", table_2010cm_lx, 1, 99382.28},
      {"80CNSMT l(0)", table_80cnsmt_lx, 0, 100000},
      {"2010CM l(110)", table_2010cm_lx, 110, 0},
      {"90CM l(110)", table_90cm_lx, 110, 0},
      {"2012 IAR male q(0)", iar2012_male_qx, 0, 1.605},
      {"2012 IAR female q(0)", iar2012_female_qx, 0, 1.621},
      {"2012 IAR male q(60)", iar2012_male_qx, 60, 5.096},
      {"2012 IAR female q(60)", iar2012_female_qx, 60, 3.46},
      {"2012 IAR male q(106)", iar2012_male_qx, 106, 400},
      {"2012 IAR female q(108)", iar2012_female_qx, 108, 400},
      {"2012 IAR female q(119)", iar2012_female_qx, 119, 400},
      {"2012 IAR q(120)", iar2012_male_qx, 120, 1000},
      {"G2 male at 0", scale_g2_male, 0, 0.01},
      {"G2 female at 0", scale_g2_female, 0, 0.01},
      {"G2 male at 60", scale_g2_male, 60, 0.015},
      {"G2 female at 60", scale_g2_female, 60, 0.013},
      {"G2 male at 104", scale_g2_male, 104, 0},
      {"G2 female at 120", scale_g2_female, 120, 0},
      {"Annuity 2000 male l(116)", annuity2000_male_lx, 116, 0},
      {"Annuity 2000 female l(4): not published", annuity2000_female_lx, 4, MORTALITY_NO_VALUE},
      // Reg. 1.72-7(c)(1): l(5) = 1,000,000, l(115) = .11146; the same below
      // 5, 0 at 116. l(60) is the check value of the 1983 Basic table.
      {"1983 Basic l(0)", annuity_unisex_lx, 0, 1000000},
      {"1983 Basic l(5)", annuity_unisex_lx, 5, 1000000},
      {"1983 Basic l(60)", annuity_unisex_lx, 60, 931903},
      {"1983 Basic l(115)", annuity_unisex_lx, 115, 0.11146},
      {"1983 Basic l(116)", annuity_unisex_lx, 116, 0},
  };
  for (const auto& row : rows) EXPECT_EQ(row.table[row.age], row.expected) << row.what;
  // The male 2012 IAR rate reaches 400 at 106 and not before.
  EXPECT_LT(iar2012_male_qx[105], 400);
  EXPECT_LT(iar2012_female_qx[107], 400);
}

TEST_F(Mortality, IrsTableChoiceFallsBackTo2010CM) {
  // clang-format off
  struct Row {
    std::int16_t choice;
    const double* table;
    const char* name;
  } rows[] = {
      {0, table_ln_lx, "LN"},
      {1, table_80cnsmt_lx, "80CNSMT"}, {2, table_90cm_lx, "90CM"},   {3, table_2000cm_lx, "2000CM"},
      {4, table_2010cm_lx, "2010CM"},   {5, table_2010cm_lx, "2010CM"}, {-1, table_2010cm_lx, "2010CM"},
  };
  // clang-format on
  for (const auto& row : rows) {
    totlist->ask_mort_table = row.choice;
    engine_params.mortality_ages = 0;
    EXPECT_EQ(select_irs_mortality_table(), 111) << "choice " << row.choice;
    EXPECT_EQ(current_irs_table, row.table) << "choice " << row.choice;
    EXPECT_EQ(engine_params.mortality_ages, 111) << "choice " << row.choice;
    EXPECT_STREQ(irs_table_name(row.choice), row.name);
  }
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(Mortality, LifeTableKindsSelectTheirTables) {
  struct Row {
    std::int16_t kind;
    std::int16_t ages;
    const double* male;
    const double* female;
    const char* label;
  } rows[] = {
      {0, 122, iar2012_male_qx, iar2012_female_qx, "2012 IAR"},
      {1, 117, annuity2000_male_lx, annuity2000_female_lx, "Annuity 2000"},
      {2, 117, annuity_unisex_lx, annuity_unisex_lx, "1983 Basic"},
      {8, 117, annuity_unisex_lx, annuity_unisex_lx, "1983 Basic"},
      {-1, 117, annuity_unisex_lx, annuity_unisex_lx, "1983 Basic"},
      {3, 111, table_2010cm_lx, table_2010cm_lx, "2010CM"},
      {4, 111, table_2000cm_lx, table_2000cm_lx, "2000CM"},
      {5, 111, table_90cm_lx, table_90cm_lx, "90CM"},
      {6, 111, table_80cnsmt_lx, table_80cnsmt_lx, "80CNSMT"},
      {7, 111, table_ln_lx, table_ln_lx, "LN"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(select_mortality_table(row.kind), row.ages) << "kind " << row.kind;
    EXPECT_EQ(life_table.male, row.male) << "kind " << row.kind;
    EXPECT_EQ(life_table.female, row.female) << "kind " << row.kind;
    EXPECT_EQ(life_table.male_improvement, row.kind == 0 ? scale_g2_male : nullptr);
    EXPECT_STREQ(mortality_table_label(row.kind), row.label);
  }
}

// Every kind the calculator lists gives a number; only an age below the
// first one a published table has is refused.
TEST_F(Mortality, EveryKindGivesANumberAndAgesBelowATableAreRefused) {
  const std::int16_t sixty[] = {60};
  const std::int16_t male[] = {1};
  for (std::int16_t kind = 0; kind <= 7; ++kind) {
    EXPECT_GT(life_expectancy(1, sixty, male, "1/1/2025", 1, 1, kind), 10) << "kind " << kind;
    EXPECT_GT(future_bequest_factor(1, sixty, male, 0.05, "", 0, 0, kind), 0) << "kind " << kind;
  }
  EXPECT_TRUE(fake.windows.empty());
  const std::int16_t four[] = {4};
  const char* message = "Error: The Annuity 2000 mortality table has no values below age 5.";
  EXPECT_EQ(life_expectancy(1, four, male, "1/1/2025", 1, 1, 1), 0);
  EXPECT_EQ(last_message(), message);
  fake.windows.clear();
  EXPECT_EQ(future_bequest_factor(1, four, male, 0.05, "", 0, 0, 1), 0);
  EXPECT_EQ(last_message(), message);
}

// The 1983 Basic expectancy walks the column behind Reg. 1.72-9 Table V: its
// curtate expectancy plus 11/24 of a year is the Table V multiple at every
// age, to the table's rounding.
TEST_F(Mortality, BasicExpectancyIsTheColumnOfTableV) {
  const std::int16_t male[] = {0};
  int rows = 0;
  for (const auto& row : read_reference_table("table_v.csv")) {
    const std::int16_t age[] = {static_cast<std::int16_t>(row[0])};
    const double curtate = life_expectancy(1, age, male, "", 0, 0, 2);
    EXPECT_NEAR(curtate + 11.0 / 24, row[1], 0.05 + 1e-9) << "age " << age[0];
    ++rows;
  }
  EXPECT_EQ(rows, 111);
  // Age 60: curtate 23.72, complete 24.22 cut to 24.2.
  const std::int16_t sixty[] = {60};
  EXPECT_DOUBLE_EQ(life_expectancy(1, sixty, male, "", 0, 1, 2), 24.2);
}

// Every remainder factor of the published Table S: the mid-year bequest
// factor of one life on the same table, at the same rate.
void check_table_s(const char* file, std::int16_t kind, const char* table, double exact_share) {
  auto rows = read_reference_table(file);
  ASSERT_GT(rows.size(), 10000u) << file;
  const std::int16_t male[] = {1};
  std::size_t exact = 0;
  int reported = 0;
  double worst = 0;
  for (const auto& row : rows) {
    const double rate = row[0] / 100.0;
    const std::int16_t age[] = {static_cast<std::int16_t>(row[1])};
    const double expected = row[2];
    const double computed = future_bequest_factor(1, age, male, rate, "", 0, 1, kind);
    const double error = std::fabs(computed - expected);
    const double tolerance = 2.0e-5 + 1e-9;  // printed rounding: up to two units of the last decimal
    if (error < 0.5e-5) ++exact;
    worst = std::max(worst, error);
    if (error > tolerance && reported++ < 20)
      ADD_FAILURE() << "Table S (" << table << "): rate " << row[0] << "%, age " << age[0]
                    << "\n  expected:  " << expected << "\n  computed:  " << computed << "\n  error:     " << error
                    << "\n  tolerance: " << tolerance;
  }
  EXPECT_GE(static_cast<double>(exact) / rows.size(), exact_share)
      << table << ": " << exact << " of " << rows.size() << " cells exact, worst error " << worst;
}

TEST_F(Mortality, BequestFactorReproducesTableS2010CM) {
  // 10,830 of the 11,000 printed cells are exact; the others carry the
  // publication's rounding of one or two units.
  check_table_s("table_s_2010cm_remainder.csv", 3, "2010CM", 0.984);
}

TEST_F(Mortality, BequestFactorReproducesTableS90CM) { check_table_s("table_s_90cm_remainder.csv", 5, "90CM", 1.0); }

// Reg. 20.2031-7A(d)(6), Table A (single life, 10%, printed beside Table
// LN): the mid-year bequest factor of one life on LN is its remainder at
// every age.
TEST_F(Mortality, BequestFactorOnTableLnReproducesTableA) {
  const std::int16_t male[] = {1};
  int rows = 0;
  for (const auto& row : read_reference_table("table_a_10pct.csv")) {
    const std::int16_t age[] = {static_cast<std::int16_t>(row[0])};
    EXPECT_NEAR(future_bequest_factor(1, age, male, 0.10, "", 0, 1, 7), row[3], 1e-9) << "age " << age[0];
    ++rows;
  }
  EXPECT_EQ(rows, 110);
}

TEST_F(Mortality, BequestFactorEdges) {
  const std::int16_t ages[] = {60, 65};
  const std::int16_t male[] = {1, 0};
  // A rate of 0: nothing is discounted.
  EXPECT_EQ(future_bequest_factor(2, ages, male, 0.0, "1/1/2025", 1, 0, 0), 1.0);
  EXPECT_EQ(future_bequest_factor(1, ages, male, 0.0, "", 0, 0, 3), 1.0);
  // A rate so high that 1 - rate x A would go below 0 gives 0.
  EXPECT_EQ(future_bequest_factor(1, ages, male, 5.0, "", 0, 0, 3), 0.0);
  // Two lives pay later than either alone.
  double first = future_bequest_factor(1, &ages[0], &male[0], 0.05, "", 0, 0, 3);
  double both = future_bequest_factor(2, ages, male, 0.05, "", 0, 0, 3);
  EXPECT_LT(both, first);
}

TEST_F(Mortality, CompleteExpectancyIsCutToOneDecimal) {
  struct Row {
    double e;
    double expected;
  } rows[] = {
      {12.3916, 12.3}, {12.3918, 12.4}, {12.35, 12.3}, {0.5, 0.5}, {79.999, 80.0},
  };
  for (const auto& row : rows) EXPECT_DOUBLE_EQ(cut_life_expectancy(row.e), row.expected) << row.e;
}

// Curtate expectancy on an IRS table: the sum over s of the chance that some
// life is still alive, l(x + s) / l(x) for one life.
double curtate_on_table(const double* lx, std::initializer_list<int> ages) {
  double e = 0;
  for (int s = 1; s <= 109; ++s) {
    double all_dead = 1;
    for (int a : ages)
      if (a + s < 111) all_dead *= 1 - lx[a + s] / lx[a];
    e += 1 - all_dead;
  }
  return e;
}

TEST_F(Mortality, LifeExpectancyOnIrsTables) {
  // clang-format off
  struct Row {
    std::int16_t kind;
    const double* table;
    std::int16_t ages[2];
    std::int16_t count;
  } rows[] = {
      {3, table_2010cm_lx, {0, 0}, 1},   {3, table_2010cm_lx, {65, 0}, 1},
      {4, table_2000cm_lx, {80, 0}, 1},  {5, table_90cm_lx, {70, 72}, 2},
      {6, table_80cnsmt_lx, {45, 50}, 2}, {3, table_2010cm_lx, {109, 0}, 1},
  };
  // clang-format on
  const std::int16_t male[] = {1, 0};
  for (const auto& row : rows) {
    double expected = row.count == 1 ? curtate_on_table(row.table, {row.ages[0]})
                                     : curtate_on_table(row.table, {row.ages[0], row.ages[1]});
    double curtate = life_expectancy(row.count, row.ages, male, "", 0, 0, row.kind);
    EXPECT_NEAR(curtate, expected, 1e-9) << "kind " << row.kind << " age " << row.ages[0];
    double complete = life_expectancy(row.count, row.ages, male, "", 0, 1, row.kind);
    EXPECT_DOUBLE_EQ(complete, cut_life_expectancy(expected + 0.5)) << "kind " << row.kind;
  }
  // Ten lives, the most a case holds.
  const std::int16_t ten[] = {40, 45, 50, 55, 60, 65, 70, 75, 80, 85};
  const std::int16_t sexes[] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
  EXPECT_NEAR(life_expectancy(10, ten, sexes, "", 0, 0, 4),
              curtate_on_table(table_2000cm_lx, {40, 45, 50, 55, 60, 65, 70, 75, 80, 85}), 1e-9);
  // A life at the end of the table adds nothing; alone it leaves half a year.
  const std::int16_t last[] = {110, 60};
  EXPECT_EQ(life_expectancy(1, last, male, "", 0, 1, 3), 0.5);
  EXPECT_NEAR(life_expectancy(2, last, male, "", 0, 0, 3), curtate_on_table(table_2010cm_lx, {60}), 1e-9);
}

// 2012 IAR without improvement in 2012: the plain product of the published
// yearly survival rates.
TEST_F(Mortality, Iar2012WithoutImprovementIsThePublishedRates) {
  for (std::int16_t age : {0, 45, 70, 100, 119}) {
    for (int sex = 0; sex <= 1; ++sex) {
      const double* q = sex ? iar2012_male_qx : iar2012_female_qx;
      double alive = 1, expected = 0;
      for (int s = 1; age + s < 122; ++s) {
        alive *= 1 - q[age + s - 1] / 1000.0;
        expected += alive;
      }
      const std::int16_t ages[] = {age};
      const std::int16_t male[] = {static_cast<std::int16_t>(sex)};
      EXPECT_NEAR(life_expectancy(1, ages, male, "6/30/2012", 0, 0, 0), expected, 1e-9)
          << "age " << age << " male " << sex;
    }
  }
}

TEST_F(Mortality, Iar2012BaseYearAndImprovement) {
  const std::int16_t ages[] = {70};
  const std::int16_t male[] = {1};
  const double base = life_expectancy(1, ages, male, "1/1/2012", 1, 0, 0);
  // Dates before 2012, empty or unreadable dates use 2012.
  for (const char* date : {"3/15/2009", "", "not a date", "13/1/2020", "1/1/12"})
    EXPECT_DOUBLE_EQ(life_expectancy(1, ages, male, date, 1, 0, 0), base) << date;
  // Improvement lengthens lives: generationally, and more in later years.
  const double flat_2025 = life_expectancy(1, ages, male, "1/1/2025", 0, 0, 0);
  const double generational_2025 = life_expectancy(1, ages, male, "1/1/2025", 1, 0, 0);
  EXPECT_GT(flat_2025, life_expectancy(1, ages, male, "1/1/2012", 0, 0, 0));
  EXPECT_GT(generational_2025, flat_2025);
  EXPECT_GT(generational_2025, base);
  // Women outlive men on the 2012 IAR; the last of two outlives either.
  const std::int16_t female[] = {0};
  EXPECT_GT(life_expectancy(1, ages, female, "1/1/2025", 1, 0, 0), generational_2025);
  const std::int16_t couple[] = {70, 70};
  const std::int16_t sexes[] = {1, 0};
  EXPECT_GT(life_expectancy(2, couple, sexes, "1/1/2025", 1, 0, 0),
            life_expectancy(1, ages, female, "1/1/2025", 1, 0, 0));
}

TEST_F(Mortality, AveragedExpectancyIsTheMeanOfRoundedMaleAndFemale) {
  const std::int16_t ages[] = {70};
  const std::int16_t male[] = {1};
  const std::int16_t female[] = {0};
  double as_man = life_expectancy(1, ages, male, "1/1/2025", 1, 1, 0);
  double as_woman = life_expectancy(1, ages, female, "1/1/2025", 1, 1, 0);
  EXPECT_DOUBLE_EQ(life_expectancy_averaged(1, ages, 2025), (as_man + as_woman) / 2);
  EXPECT_DOUBLE_EQ(as_man * 10, std::round(as_man * 10));
  const std::int16_t couple[] = {75, 72};
  const std::int16_t men[] = {1, 1};
  const std::int16_t women[] = {0, 0};
  EXPECT_DOUBLE_EQ(life_expectancy_averaged(2, couple, 2030), (life_expectancy(2, couple, men, "1/1/2030", 1, 1, 0) +
                                                               life_expectancy(2, couple, women, "1/1/2030", 1, 1, 0)) /
                                                                  2);
}

TEST_F(Mortality, HooksReachTheEngine) {
  install_calc_hooks();
  const std::int16_t ages[] = {70, 68};
  ASSERT_TRUE(case_hooks().life_expectancy_averaged);
  EXPECT_DOUBLE_EQ(case_hooks().life_expectancy_averaged(2, ages, 2025), life_expectancy_averaged(2, ages, 2025));
  ASSERT_TRUE(case_hooks().default_gst_exemption);
  EXPECT_EQ(case_hooks().default_gst_exemption(), default_gst_exemption());
  ASSERT_TRUE(config_hooks().select_irs_mortality_table);
  totlist->ask_mort_table = 2;
  config_hooks().select_irs_mortality_table();
  EXPECT_EQ(current_irs_table, table_90cm_lx);
  case_hooks() = CaseHooks{};
  config_hooks() = ConfigHooks{};
}

}  // namespace
