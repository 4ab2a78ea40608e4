// Actuarial factors.
//
// Checked against the published IRS tables at every printed cell: Table S
// (2010CM and 90CM) through the life factor and the deferred remainder with
// the adjusted rate equal to the IRS rate, Table U(1) with v = 1 - p, Tables
// B and D through the term factors, Table K through frequency_adjustment at
// the end of periods and Table F through deferral_adjustment. A publication
// may differ from the exact formula by one unit of its last decimal (its own
// rounding): such rows are counted and shown, anything more fails.
#include "calc/factors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "calc/gift_options.h"
#include "calc/mortality.h"
#include "calc/tax_tables.h"
#include "config/config.h"
#include "csv_oracle.h"
#include "shell/numbers.h"
#include "engine_inputs.h"
#include "support/fake_backend.h"

namespace {

class Factors : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    reset_tax_tables();
    reset_engine_inputs();
    clear_option_inputs();
    config_header->payment_rounding = 0;
    configuration.config_43.deferred_end_of_period = 0;
    select_irs_mortality_table_for(4);
  }
  void TearDown() override { select_irs_mortality_table_for(4); }
};

// Compares a whole published table with a computed column. `digits` is the
// printed precision; `columns` names the inputs for the failure report.
struct GridResult {
  int rows = 0, off_by_one = 0, failures = 0;
};

// A printed cell known to carry more than the usual rounding, with the
// reason; it may be off by two units.
struct KnownCell {
  double first, second;
};

GridResult check_grid(const char* source, const std::vector<std::vector<double>>& table, int expected_column,
                      int digits, const char* columns, const std::function<double(const std::vector<double>&)>& compute,
                      const std::vector<KnownCell>& known = {}) {
  GridResult result;
  const double unit = std::pow(10.0, -digits);
  for (const auto& row : table) {
    double expected = row[expected_column];
    double computed = compute(row);
    double error = std::fabs(computed - expected);
    ++result.rows;
    double allowed = 1.0001 * unit;
    for (const auto& cell : known)
      if (std::fabs(row[0] - cell.first) < 1e-9 && std::fabs(row[1] - cell.second) < 1e-9) allowed = 2.0001 * unit;
    if (error > allowed) {
      if (++result.failures <= 20) {
        std::string inputs;
        for (int k = 0; k < expected_column; ++k) inputs += " " + std::to_string(row[k]);
        ADD_FAILURE() << source << " (" << columns << ":" << inputs << "): expected " << expected << ", computed "
                      << computed << ", error " << error << ", tolerance " << unit;
      }
    } else if (error > 0.01 * unit) {
      ++result.off_by_one;
    }
  }
  EXPECT_GT(result.rows, 0) << source << " read no rows";
  std::printf("%s: %d rows, %d off in the last decimal (one unit, two for the known cells)\n", source, result.rows,
              result.off_by_one);
  return result;
}

double table_s_remainder(double rate_pct, std::int16_t age) {
  double i = rate_pct / 100;
  std::int16_t ages[1] = {age};
  return life_term_factor_rounded(ages, 1, 1 / (1 + i), i, i, 0, 0, i, 0, 0, 0);
}

}  // namespace

// Twelve cells of Table S (2010CM) at age 108 print a remainder of 1 - i x
// the annuity factor already rounded to 4 decimals (13.0%: annuity .8703,
// life estate .11314, remainder .88686, where the exact remainder is
// .886845); they are two units off the exact value.
// clang-format off
const std::vector<KnownCell> table_s_2010cm_age_108 = {
    {13.0, 108}, {13.2, 108}, {14.0, 108}, {15.2, 108}, {15.4, 108}, {16.0, 108},
    {16.4, 108}, {17.0, 108}, {17.4, 108}, {18.8, 108}, {19.2, 108}, {19.6, 108}};
// clang-format on

TEST_F(Factors, LifeFactorFollowsTableSAtEveryRateAndAge) {
  agelist->num_lives = 1;
  struct Source {
    const char* name;
    const char* file;
    std::int16_t table;
  } sources[] = {
      // IRS Publication 1457 (2023), Table S based on 2010CM
      {"Table S (2010CM)", "table_s_2010cm_remainder.csv", 4},
      // Reg. 20.2031-7A(e)(4), Table S based on 90CM
      {"Table S (90CM)", "table_s_90cm_remainder.csv", 2},
  };
  for (const auto& source : sources) {
    select_irs_mortality_table_for(source.table);
    auto result = check_grid(
        source.name, read_reference_table(source.file), 2, 5, "rate %, age",
        [](const std::vector<double>& row) { return table_s_remainder(row[0], static_cast<std::int16_t>(row[1])); },
        source.table == 4 ? table_s_2010cm_age_108 : std::vector<KnownCell>{});
    EXPECT_EQ(result.failures, 0);
  }
}

// Gifts valued before May 1989 use Table LN at the 10% rate of the time:
// every age of Table A (Reg. 20.2031-7A(d)(6)), the remainder to 5 decimals
// and the annuity to 4.
TEST_F(Factors, LifeFactorOnTableLnFollowsTableA) {
  select_irs_mortality_table_for(0);
  const auto table = read_reference_table("table_a_10pct.csv");
  auto remainders = check_grid("Table A (LN, 10%)", table, 3, 5, "age", [](const std::vector<double>& row) {
    return table_s_remainder(10.0, static_cast<std::int16_t>(row[0]));
  });
  EXPECT_EQ(remainders.failures, 0);
  EXPECT_EQ(remainders.off_by_one, 0);
  auto annuities = check_grid("Table A (LN, 10%) annuity", table, 1, 4, "age", [](const std::vector<double>& row) {
    std::int16_t ages[1] = {static_cast<std::int16_t>(row[0])};
    double annuity = 0;
    remainder_factor_lives(ages, ages, 1, 1 / 1.1, 0.1, 0.1, 0, &annuity);
    return round_decimal(annuity, -4, 1);
  });
  EXPECT_EQ(annuities.failures, 0);
  EXPECT_EQ(annuities.rows, 110);
}

// Without a deferral the remainder of the deferred annuity is the life
// remainder of Table S.
TEST_F(Factors, DeferredRemainderWithoutDeferralFollowsTableS) {
  auto result = check_grid(
      "Table S (2010CM), deferred form", read_reference_table("table_s_2010cm_remainder.csv"), 2, 5, "rate %, age",
      [](const std::vector<double>& row) {
        double i = row[0] / 100;
        std::int16_t ages[1] = {static_cast<std::int16_t>(row[1])};
        double annuity = 0;
        double r = remainder_factor_lives(ages, ages, 1, 1 / (1 + i), i, i, 0, &annuity);
        return round_decimal(r, -5, 1);
      },
      table_s_2010cm_age_108);
  EXPECT_EQ(result.failures, 0);
}

// Eighteen cells of Table U(1) at age 108 are two units above the exact
// value, the same pattern as Table S at that age (an intermediate factor
// rounded before the remainder was taken).
// clang-format off
const std::vector<KnownCell> table_u1_age_108 = {
    {12.6, 108}, {13.0, 108}, {13.6, 108}, {14.2, 108}, {14.4, 108}, {14.8, 108},
    {15.6, 108}, {16.0, 108}, {16.2, 108}, {16.4, 108}, {16.8, 108}, {17.4, 108},
    {17.6, 108}, {18.6, 108}, {19.0, 108}, {19.2, 108}, {19.6, 108}, {20.0, 108}};
// clang-format on

TEST_F(Factors, UnitrustFactorFollowsTableU1) {
  agelist->num_lives = 1;
  // IRS Publication 1458 (2023), Table U(1) based on 2010CM
  auto result = check_grid(
      "Table U(1) (2010CM)", read_reference_table("table_u1_2010cm.csv"), 2, 5, "adjusted payout %, age",
      [](const std::vector<double>& row) {
        double p = row[0] / 100;
        double a = p / (1 - p);
        std::int16_t ages[1] = {static_cast<std::int16_t>(row[1])};
        return life_term_factor_rounded(ages, 1, 1 - p, a, a, 0, 0, p, 0, 0, 0);
      },
      table_u1_age_108);
  EXPECT_EQ(result.failures, 0);
}

TEST_F(Factors, TermFactorsFollowTablesBAndD) {
  agelist->num_lives = 0;
  agelist->fixed_term = 1;  // a term without lives: six decimals
  // Reg. 20.2031-7(d)(6), Table B: remainder after a term certain
  auto b = check_grid("Table B", read_reference_table("table_b.csv"), 3, 6, "rate %, years",
                      [](const std::vector<double>& row) {
                        double i = row[0] / 100;
                        return term_annuity_factor_rounded(i, 1 / (1 + i), row[1]);
                      });
  EXPECT_EQ(b.failures, 0);
  // The same through the life or term factor with no lives.
  auto b_life = check_grid("Table B, life or term factor", read_reference_table("table_b.csv"), 3, 6, "rate %, years",
                           [](const std::vector<double>& row) {
                             double i = row[0] / 100;
                             return life_term_factor_rounded(nullptr, 0, 1 / (1 + i), i, i, 0, 0, i, row[1], 0, 1);
                           });
  EXPECT_EQ(b_life.failures, 0);
  // Reg. 1.664-4(e)(7), Table D: unitrust remainder after a term, (1 - p)^n
  auto d = check_grid("Table D", read_reference_table("table_d.csv"), 2, 6, "adjusted payout %, years",
                      [](const std::vector<double>& row) { return term_unitrust_factor(1 - row[0] / 100, row[1]); });
  EXPECT_EQ(d.failures, 0);
}

TEST_F(Factors, AdjustmentSumsFollowTablesKAndF) {
  // Reg. 20.2031-7(d)(6), Table K: adjustment of annuities paid at the end
  // of periods
  auto k = check_grid("Table K", read_reference_table("table_k.csv"), 2, 4, "rate %, payments a year",
                      [](const std::vector<double>& row) {
                        return frequency_adjustment(static_cast<std::int16_t>(row[1]), 1, row[0] / 100);
                      });
  EXPECT_EQ(k.failures, 0);
  // Reg. 1.664-4(e)(6), Table F: unitrust payout adjustment by frequency and
  // months from the valuation date to the first payment
  auto f = check_grid("Table F", read_reference_table("table_f.csv"), 3, 6, "rate %, payments a year, months",
                      [](const std::vector<double>& row) {
                        return deferral_adjustment(static_cast<std::int16_t>(row[1]), static_cast<std::int16_t>(row[2]),
                                                   row[0] / 100);
                      });
  EXPECT_EQ(f.failures, 0);
  // One payment a year: 1 at the end of the year, 1 + i at its start.
  EXPECT_EQ(frequency_adjustment(1, 1, 0.052), 1.0);
  EXPECT_DOUBLE_EQ(frequency_adjustment(1, 0, 0.052), 1.052);
  double quarterly = deferral_adjustment(4, 0, 0.06);
  EXPECT_LT(quarterly, 1.0);
  EXPECT_DOUBLE_EQ(quarterly, round_decimal(quarterly, -6, 1));
}

// Reg. 1.664-4(e)(5)(i): a $100,000 unitrust paying 8% quarterly at the end
// of each quarter for 12 years, section 7520 rate 9.6%. The regulation takes
// Table F (.944628), the adjusted payout 7.557% and interpolates Table D
// between 7.4% (.397495) and 7.6% (.387314): .389503, remainder $38,950.30.
TEST_F(Factors, RegulationUnitrustExampleToTheCent) {
  agelist->num_lives = 0;
  agelist->fixed_term = 1;
  double table_f = deferral_adjustment(4, 3, 0.096);
  EXPECT_DOUBLE_EQ(table_f, 0.944628);
  double payout = round_decimal(8.0 * table_f, -3, 1);
  EXPECT_DOUBLE_EQ(payout, 7.557);
  double at_74 = term_unitrust_factor(1 - 0.074, 12);
  double at_76 = term_unitrust_factor(1 - 0.076, 12);
  EXPECT_DOUBLE_EQ(at_74, 0.397495);
  EXPECT_DOUBLE_EQ(at_76, 0.387314);
  double factor = round_decimal(at_74 - (payout - 7.4) / 0.2 * (at_74 - at_76), -6, 1);
  EXPECT_DOUBLE_EQ(factor, 0.389503);
  EXPECT_DOUBLE_EQ(round_decimal(100000 * factor, -2, 1), 38950.30);

  // The option set-up reaches the same inputs: Table F at the option's delay.
  totlist->irs_rate = 0.096;
  optlist->optchar[0] = 'u';
  optlist->interest[0] = 8;
  optlist->payments[0] = 4;
  optlist->delay[0] = 3;
  set_unitrust_factors(0);
  EXPECT_DOUBLE_EQ(optlist->freq_adjust[0], 0.944628);
  EXPECT_NEAR(optlist->disc_factor[0], 1 - 0.08 * 0.944628, 1e-12);
  EXPECT_EQ(optlist->period_add[0], 0);
}

TEST_F(Factors, PaymentRoundingModes) {
  // 1000.00 a year in 12 payments.
  struct Row {
    std::int16_t mode;
    double per_payment, annual;
  } rows[] = {{0, 83.33, 1000.00}, {1, 83.33, 999.96}, {2, 83.34, 1000.08}};
  for (const auto& row : rows) {
    double q = 0;
    double annual = rounded_annual_payment(1000.00, 12, row.mode, false, &q);
    EXPECT_DOUBLE_EQ(q, row.per_payment) << "mode " << row.mode;
    EXPECT_DOUBLE_EQ(annual, row.annual) << "mode " << row.mode;
    // The same through an option: 10% of 10,000 paid monthly.
    config_header->payment_rounding = row.mode;
    optlist->interest[0] = 10;
    optlist->payments[0] = 12;
    new60list->principal[0] = 10000;
    round_annuity_payment(optlist, 0, 10000);
    EXPECT_NEAR(optlist->eff_rate[0], row.annual / 100, 1e-12) << "mode " << row.mode;
  }
  // Mode 2 leaves a payment within a hundredth of a cent of a whole cent.
  EXPECT_DOUBLE_EQ(payment_per_period(10000.00, 4, 2), 2500.00);
  EXPECT_DOUBLE_EQ(payment_per_period(10000.10, 4, 2), 2500.03);
}

TEST_F(Factors, TwoLivesInEitherOrderGiveTheSameFactor) {
  const double i = 0.05, v = 1 / (1 + i), payout = 0.06, c = payout * 1.0186;
  std::int16_t gift[2] = {62, 70}, start[2] = {67, 75};
  std::int16_t gift_swapped[2] = {70, 62}, start_swapped[2] = {75, 67};
  double annuity = 0, annuity_swapped = 0;
  double r = remainder_factor_lives(gift, start, 2, v, c, payout, 0, &annuity);
  double r_swapped = remainder_factor_lives(gift_swapped, start_swapped, 2, v, c, payout, 0, &annuity_swapped);
  EXPECT_DOUBLE_EQ(r, r_swapped);
  EXPECT_DOUBLE_EQ(annuity, annuity_swapped);
  // Two lives leave less to the charity than either alone.
  double one = remainder_factor_lives(gift, start, 1, v, c, payout, 0, nullptr);
  EXPECT_LT(r, one);

  std::int16_t ages[2] = {80, 55}, ages_swapped[2] = {55, 80};
  agelist->num_lives = 2;
  EXPECT_DOUBLE_EQ(life_term_factor_rounded(ages, 2, v, i, i, 0, 0, i, 0, 0, 0),
                   life_term_factor_rounded(ages_swapped, 2, v, i, i, 0, 0, i, 0, 0, 0));
}

TEST_F(Factors, NegativeRemainderIsClampedOnlyWhereAsked) {
  const double i = 0.02, v = 1 / (1 + i), payout = 0.20;
  std::int16_t ages[1] = {30};
  double r = remainder_factor_lives(ages, ages, 1, v, payout, payout, 0, nullptr);
  EXPECT_LT(r, 0);
  EXPECT_LT(life_term_factor(ages, 1, v, payout, payout, 0, 0, payout, 0, 0, false), 0);
  EXPECT_EQ(life_term_factor(ages, 1, v, payout, payout, 0, 0, payout, 0, 0, true), 0);
  EXPECT_EQ(term_annuity_factor_rounded(payout, v, 30), 0);
  EXPECT_LT(term_factor_interpolated(payout, v, 30), 0);
}

// A term longer than any 16-bit count of years (a commuted annuity of 32,767
// payments a year apart, or a gift year of -32768) is valued as the years it
// holds, not as a count wrapped to a negative one.
TEST_F(Factors, TermsPastSixteenBitsOfYears) {
  const double i = 0.05, v = 1 / (1 + i), a = 0.06;
  const double far = term_factor_interpolated(a, v, 65535.5);
  EXPECT_DOUBLE_EQ(far, round_decimal(1 - v * a / (1 - v), -6, 1));
  EXPECT_DOUBLE_EQ(term_factor_interpolated(a, v, 40000), far);
}

TEST_F(Factors, FractionalTermIsTheMeanOfTheWholeYears) {
  const double i = 0.05, v = 1 / (1 + i), a = 0.06;
  agelist->num_lives = 0;
  agelist->fixed_term = 1;
  double ten = term_annuity_factor(a, v, 10), eleven = term_annuity_factor(a, v, 11);
  EXPECT_DOUBLE_EQ(term_annuity_factor_rounded(a, v, 10.5), round_decimal((ten + eleven) / 2, -6, 1));
  EXPECT_DOUBLE_EQ(term_unitrust_factor(0.94, 10.5),
                   round_decimal((std::pow(0.94, 10) + std::pow(0.94, 11)) / 2, -6, 1));
  // Lives and a term: the shorter of a life of 70 and 10.5 years.
  std::int16_t ages[1] = {70};
  agelist->num_lives = 1;
  double low = life_term_factor(ages, 1, v, a, a, 0, 0, a, 10, 2, true);
  double high = life_term_factor(ages, 1, v, a, a, 0, 0, a, 11, 2, true);
  EXPECT_DOUBLE_EQ(life_term_factor_at(ages, 1, v, a, a, 0, 0, a, 10.5, 0, 2, true), low + 0.5 * (high - low));
  // Type 0 ignores the term.
  EXPECT_DOUBLE_EQ(life_term_factor_at(ages, 1, v, a, a, 0, 0, a, 10.5, 0, 0, true),
                   life_term_factor(ages, 1, v, a, a, 0, 0, a, 0, 0, true));
}

TEST_F(Factors, TermTypesOrderTheirFactors) {
  // The remainder after the longer of a life and a term is below both the
  // life factor and the term factor; after the shorter it is above both.
  const double i = 0.05, v = 1 / (1 + i), a = 0.05;
  std::int16_t ages[1] = {75};
  double life = life_term_factor(ages, 1, v, a, a, 0, 0, a, 0, 0, true);
  double term = term_annuity_factor(a, v, 12);
  double longer = life_term_factor(ages, 1, v, a, a, 0, 0, a, 12, 1, true);
  double shorter = life_term_factor(ages, 1, v, a, a, 0, 0, a, 12, 2, true);
  EXPECT_LT(longer, std::min(life, term));
  EXPECT_GT(shorter, std::max(life, term) - 1e-12);
  // Type 3 with one life for life and a second for the shorter of life and
  // term lies between paying the first alone and both for life.
  std::int16_t two[2] = {75, 60};
  double first_alone = life_term_factor(ages, 1, v, a, a, 0, 0, a, 0, 0, true);
  double both = life_term_factor(two, 2, v, a, a, 0, 0, a, 0, 0, true);
  double type3 = life_term_factor_at(two, 2, v, a, a, 0, 0, a, 12, 1, 3, true);
  EXPECT_GT(type3, both);
  EXPECT_LT(type3, first_alone);
}

TEST_F(Factors, RetainedLifeEstateRemainderIsTableS) {
  // Without a depreciable part the remainder of a retained life estate is
  // the Table S remainder (IRS Publication 1457 (2023), Table S, 2010CM).
  struct Row {
    double rate_pct;
    std::int16_t age;
    double expected;
  } rows[] = {{5.0, 65, 0.43244}, {5.0, 80, 0.66580}, {2.0, 50, 0.55165}, {8.0, 70, 0.36342}};
  agelist->num_lives = 1;
  agelist->fixed_term = 0;
  for (const auto& row : rows) {
    agelist->ages[0] = row.age;
    optlist->useful_life[0] = 0;
    rle_remainder_factors(agelist, optlist, row.rate_pct / 100, 0);
    EXPECT_NEAR(optlist->rle_factor[0], row.expected, 1.0001e-5) << "rate " << row.rate_pct << "% age " << row.age;
    EXPECT_EQ(optlist->rle_depreciable_factor[0], 0);
    // A building that wears out leaves less of its value to the charity.
    optlist->useful_life[0] = 30;
    rle_remainder_factors(agelist, optlist, row.rate_pct / 100, 0);
    EXPECT_GT(optlist->rle_depreciable_factor[0], 0);
    EXPECT_LT(optlist->rle_depreciable_factor[0], optlist->rle_factor[0]);
  }
  // A term alone: 1 / (1 + i)^T and, with a useful life beyond it, the share
  // of the building left at the end.
  agelist->num_lives = 0;
  agelist->fixed_term = 1;
  agelist->term_length = 10;
  optlist->useful_life[0] = 40;
  rle_remainder_factors(agelist, optlist, 0.05, 0);
  EXPECT_DOUBLE_EQ(optlist->rle_factor[0], round_decimal(std::pow(1.05, -10), -6, 1));
  EXPECT_DOUBLE_EQ(optlist->rle_depreciable_factor[0], round_decimal(0.75 * std::pow(1.05, -10), -6, 1));
}

TEST_F(Factors, FactorPrecision) {
  struct Row {
    std::int16_t program, lives, term_type, expected;
  } rows[] = {{3, 1, 0, -6}, {0, 1, 0, -5}, {0, 0, 1, -6}, {0, 0, 2, -5}, {1, 2, 1, -5}};
  for (const auto& row : rows) {
    totlist->prog_num = row.program;
    agelist->num_lives = row.lives;
    agelist->fixed_term = row.term_type;
    EXPECT_EQ(factor_precision(), row.expected)
        << "program " << row.program << " lives " << row.lives << " type " << row.term_type;
  }
}

TEST_F(Factors, AnnuityTrustAndGiftAnnuityInputs) {
  totlist->irs_rate = 0.05;
  // A CRAT of 6% paid quarterly at the end of each quarter: Table K at 5.0%
  // (Reg. 20.2031-7(d)(6)) is 1.0186.
  optlist->optchar[0] = 'a';
  optlist->interest[0] = 6;
  optlist->payments[0] = 4;
  optlist->isend[0] = 1;
  set_annuity_trust_factors(0);
  EXPECT_DOUBLE_EQ(optlist->freq_adjust[0], 1.0186);
  EXPECT_DOUBLE_EQ(optlist->adj_rate[0], 0.06 * 1.0186);
  EXPECT_EQ(optlist->period_add[0], 0);
  EXPECT_EQ(optlist->first_period[0], 0);
  EXPECT_DOUBLE_EQ(optlist->disc_factor[0], 1 / 1.05);
  // Paid at the start of each quarter with lives only: a quarter's payment
  // is added and the end-of-period adjustment applies.
  optlist->isend[0] = 0;
  set_annuity_trust_factors(0);
  EXPECT_DOUBLE_EQ(optlist->period_add[0], 0.25);
  EXPECT_DOUBLE_EQ(optlist->first_period[0], 0.25);
  EXPECT_DOUBLE_EQ(optlist->freq_adjust[0], 1.0186);

  // A deferred gift annuity under the end-of-period method: the return
  // adjustment of quarterly payments at 3 months is -0.1.
  configuration.config_43.deferred_end_of_period = 1;
  optlist->optchar[1] = 'd';
  optlist->interest[1] = 7;
  optlist->payments[1] = 4;
  new60list->principal[1] = 10000;
  set_annuity_payment_factors(optlist, 1, 1);
  EXPECT_EQ(optlist->isend[1], 1);
  EXPECT_EQ(optlist->exp_index[1], 3);
  EXPECT_DOUBLE_EQ(optlist->ret_adjust[1], -0.1);
  EXPECT_DOUBLE_EQ(optlist->eff_rate[1], 7);
  EXPECT_DOUBLE_EQ(optlist->adj_rate[1], 0.07 * frequency_adjustment(4, 1, 0.05));
  // Beginning of period: index 0, +0.1.
  configuration.config_43.deferred_end_of_period = 0;
  set_annuity_payment_factors(optlist, 1, 1);
  EXPECT_EQ(optlist->isend[1], 0);
  EXPECT_DOUBLE_EQ(optlist->ret_adjust[1], 0.1);
  EXPECT_DOUBLE_EQ(optlist->period_add[1], 0.25);
}

// A CRAT of $100,000 paying $5,000 a year at the end of each year for one
// life aged 65, IRS rate 5.0%: the remainder is 100,000 x (1 - .05 x
// 11.3513) = $43,243.50 with the Table S (2010CM) annuity factor of IRS
// Publication 1457 (2023); the engine's factor is rounded to 5 decimals.
TEST_F(Factors, AnnuityTrustRemainderForOneLifeFollowsTableS) {
  totlist->irs_rate = 0.05;
  agelist->num_lives = 1;
  agelist->ages[0] = 65;
  optlist->optchar[0] = 'a';
  optlist->interest[0] = 5;
  optlist->payments[0] = 1;
  optlist->isend[0] = 1;
  set_annuity_trust_factors(0);
  double factor = life_term_factor_rounded(agelist->ages, 1, optlist->disc_factor[0], optlist->adj_rate[0],
                                           optlist->orig_adj_rate[0], optlist->period_add[0], optlist->first_period[0],
                                           optlist->interest[0] / 100, 0, 0, 0);
  EXPECT_DOUBLE_EQ(factor, 0.43244);
  EXPECT_NEAR(100000 * factor, 100000 * (1 - 0.05 * 11.3513), 1.0);
}
