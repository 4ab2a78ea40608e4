// The calculators' arithmetic: each worked example is also computed here by
// the textbook formula; the lives against the 2010CM l(x) column; the tax
// calculators by hand and on the shipped "tax.ini".
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calculator_state.h"
#include "calc/mortality.h"
#include "calc/tax_tables.h"
#include "config/config_fixture.h"
#include "config/tax_settings.h"
#include "tools/tool_math.h"

namespace {

double cents(double x) { return std::round(x * 100) / 100; }

// Annuity-immediate: a payment R for N periods at i has present value
// R (1 - (1 + i)^-N) / i, so the loan's payment is P i / (1 - (1 + i)^-N).
double textbook_payment(double principal, int payments, double i) {
  return i == 0 ? principal / payments : principal * i / (1 - std::pow(1 + i, -payments));
}

TEST(TimeValue, WorkedExamplesAgreeWithTheTextbookFormulas) {
  struct Case {
    double amount, years, rate;
    int frequency;
  } cases[] = {{10000, 10, 5, 0}, {10000, 10, 5, 3}, {2500, 7.5, 6.25, 2}, {1000, 0, 8, 0}, {1000, 30, 0, 7}};
  for (const auto& c : cases) {
    const double n = periods_per_year(c.frequency);
    const double growth = std::pow(1 + c.rate / 100 / n, n * c.years);
    EXPECT_DOUBLE_EQ(present_value(c.amount, c.years, c.rate, c.frequency), cents(c.amount / growth)) << c.amount;
    EXPECT_DOUBLE_EQ(future_value(c.amount, c.years, c.rate, c.frequency), cents(c.amount * growth)) << c.amount;
  }
  // No time or no interest: the amount itself.
  EXPECT_DOUBLE_EQ(present_value(1234.567, 0, 9, 3), 1234.57);
  EXPECT_DOUBLE_EQ(present_value(1234.567, 12, 0, 3), 1234.57);
  EXPECT_DOUBLE_EQ(present_value(10000, 10, 5, 0), 6139.13);
}

TEST(TimeValue, PeriodsOfTheFrequencies) {
  const int expected[] = {1, 2, 4, 12, 24, 26, 52, 365};
  for (int f = 0; f < 8; ++f) EXPECT_EQ(periods_per_year(f), expected[f]);
  EXPECT_EQ(periods_per_year(8), 1);
  EXPECT_EQ(periods_per_year(-1), 1);
}

TEST(Loan, PaymentsAgreeWithTheAnnuityImmediate) {
  // clang-format off
  struct Case {
    double principal;
    int payments;
    double rate;
    int frequency;
    double expected;  // 0: only the textbook check
  } cases[] = {{100000, 360, 6, 3, 599.55}, {100000, 12, 0, 0, 8333.33}, {50000, 60, 4.5, 3, 0},
               {250000, 30, 7, 0, 0},       {1000, 0, 5, 3, 0}};
  // clang-format on
  for (const auto& c : cases) {
    const double payment = loan_payment(c.principal, c.payments, c.rate, c.frequency);
    if (c.payments == 0) {
      EXPECT_EQ(payment, 0);
      continue;
    }
    const double i = c.rate / 100 / periods_per_year(c.frequency);
    EXPECT_DOUBLE_EQ(payment, cents(textbook_payment(c.principal, c.payments, i))) << c.principal;
    if (c.expected != 0) {
      EXPECT_DOUBLE_EQ(payment, c.expected);
    }
    // Amortized at that payment the balance ends within a cent a payment of 0.
    double balance = c.principal;
    for (int k = 0; k < c.payments; ++k) balance = balance * (1 + i) - payment;
    EXPECT_LT(std::fabs(balance), 0.01 * c.payments + 0.01) << c.principal;
  }
}

TEST(Loan, FrequencyChangeKeepsTheLengthInYears) {
  EXPECT_EQ(rescale_payments(12, 1, 12, 30000), 144);
  EXPECT_EQ(rescale_payments(144, 12, 1, 30000), 12);
  EXPECT_EQ(rescale_payments(13, 12, 1, 30000), 1);  // truncated toward zero
  // A long loan switched to daily payments stays within the field's range.
  EXPECT_EQ(rescale_payments(360, 4, 365, 30000), 30000);
}

TEST(BlendedTax, WorkedExample) {
  // 37% federal, 3.8% surtax, 5% state.
  EXPECT_NEAR(blended_tax_rate(0.37, true, 0.038, 0.05, false), 0.458, 1e-12);
  EXPECT_NEAR(blended_tax_rate(0.37, true, 0.038, 0.05, true), (0.37 + 0.038) * 0.95 + 0.05, 1e-12);
  EXPECT_NEAR(blended_tax_rate(0.37, true, 0.038, 0.05, true), 0.4376, 1e-12);
  EXPECT_NEAR(blended_tax_rate(0.37, false, 0.038, 0.05, false), 0.42, 1e-12);
}

TEST(BlendedInvestments, RebalancingKeepsTheEditedShare) {
  // clang-format off
  struct Case {
    allocation before;
    int changed;
    allocation after;
  } cases[] = {
      {{0.6, 0.5, 0.3}, ALLOC_STOCKS, {0.6, 0.4, 0}},   // stocks raised to 60%
      {{0.3, 0.9, 0.2}, ALLOC_BONDS, {0.1, 0.9, 0}},
      {{0.5, 0.3, 0.7}, ALLOC_CASH, {0.3, 0, 0.7}},
      {{0.2, 0.3, 1}, ALLOC_STOCKS, {0.2, 0.3, 0.5}},
  };
  // clang-format on
  for (auto c : cases) {
    rebalance_allocation(c.before, c.changed);
    EXPECT_NEAR(c.before.stocks, c.after.stocks, 1e-12);
    EXPECT_NEAR(c.before.bonds, c.after.bonds, 1e-12);
    EXPECT_NEAR(c.before.cash, c.after.cash, 1e-12);
    EXPECT_NEAR(c.before.stocks + c.before.bonds + c.before.cash, 1, 1e-12);
  }
}

TEST(BlendedInvestments, WeightedRatesAndShares) {
  blend_inputs in;
  in.shares = {0.6, 0.4, 0};
  in.dividend_rate = 0.02;
  in.qualified_share = 0.9;
  in.stock_appreciation = 0.07;
  in.bond_interest = 0.045;
  in.exempt_share = 0.5;
  in.bond_appreciation = 0.01;
  blend_results r = blend_investments(in);
  const double income = 0.6 * 0.02 + 0.4 * 0.045;  // 3.0%
  EXPECT_NEAR(r.income_rate, income, 1e-12);
  EXPECT_NEAR(r.appreciation_rate, 0.6 * 0.07 + 0.4 * 0.01, 1e-12);
  EXPECT_NEAR(r.qualified_share, 0.36, 1e-12);  // 0.9 x 1.2% / 3%
  EXPECT_NEAR(r.exempt_share, 0.3, 1e-12);      // 0.5 x 1.8% / 3%

  blend_inputs cash;
  cash.cash_interest = 0.02;
  r = blend_investments(cash);
  EXPECT_NEAR(r.income_rate, 0.02, 1e-12);
  EXPECT_EQ(r.appreciation_rate, 0);

  // No income at all: the shares of it are 0, not a division by 0.
  in.dividend_rate = in.bond_interest = 0;
  r = blend_investments(in);
  EXPECT_EQ(r.income_rate, 0);
  EXPECT_EQ(r.qualified_share, 0);
  EXPECT_EQ(r.exempt_share, 0);
  EXPECT_TRUE(std::isfinite(r.qualified_share) && std::isfinite(r.exempt_share));
}

// Flat federal and state rates, worked by hand:
//   100,000 at 37%, 5% state, surtax 3.8%, not deductible: 37,000 + 5,000 + 3,800 = 45,800.00
//   the same deductible: state 5,000; base 95,000; federal 35,150; surtax 3,610: 43,760.00
//   250,000 of gain at 20%, 9.3% state, no surtax, deductible: 23,250 + 45,350 = 68,600.00
//   a state rate of 100% with deductibility leaves only the state tax: 10,000.00
//   33,333.33 at 24%, no state, no surtax: 7,999.9992 -> 8,000.00
TEST(FlatTax, IncomeAndCapitalGainsByHand) {
  struct Case {
    double amount, federal, state;
    bool surtax, deductible;
    double state_part, federal_part, surtax_part, total;
  } cases[] = {
      {100000, 0.37, 0.05, true, false, 5000, 37000, 3800, 45800},
      {100000, 0.37, 0.05, true, true, 5000, 35150, 3610, 43760},
      {250000, 0.20, 0.093, false, true, 23250, 45350, 0, 68600},
      {10000, 0.37, 1.0, true, true, 10000, 0, 0, 10000},
      {33333.33, 0.24, 0, false, false, 0, 7999.9992, 0, 8000},
  };
  for (const auto& c : cases) {
    flat_tax_result r = flat_tax(c.amount, c.federal, c.state, c.surtax, 0.038, c.deductible);
    EXPECT_NEAR(r.state, c.state_part, 1e-6) << c.amount;
    EXPECT_NEAR(r.federal, c.federal_part, 1e-6) << c.amount;
    EXPECT_NEAR(r.surtax, c.surtax_part, 1e-6) << c.amount;
    EXPECT_DOUBLE_EQ(r.total, c.total) << c.amount;
  }
}

// Estate and gift tax on the shipped "tax.ini": a basic exclusion of
// $15,000,000 in 2026 (credit 5,945,800, the tentative tax on it) and no
// sunset before 2030. Above $1,000,000 the 2001(c) schedule is 345,800 plus
// 40% of the excess, so the tax on a taxable amount T past the exclusion is
// 40% of (T - 15,000,000).
class TransferTax : public ConfigFolder {
 protected:
  void SetUp() override {
    ConfigFolder::SetUp();
    reset_tax_tables();
    calculator_state = calculator_state_record{};
    std::ifstream in(std::string(VLM_SOURCE_DIR) + "/data/tax.ini", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    write("tax.ini", text.str());
    read_tax_ini();
  }
  void TearDown() override {
    calculator_state = calculator_state_record{};
    ConfigFolder::TearDown();
  }
  // The tax is computed while its calculator is open, which picks the tables.
  static void open_as(std::int16_t tool) {
    calculator_state.tool_open = 1;
    calculator_state.current_tool = tool;
  }
};

TEST_F(TransferTax, EstateAndGiftWithTheShippedExclusion) {
  EXPECT_EQ(tax_params.sunset_year, 2030);
  EXPECT_EQ(tax_params.annual_gift_exclusion, 19000);
  struct Case {
    double amount, charitable, third, prior;
    double taxable, tentative, tax;
  } estates[] = {
      {20000000, 0, 0, 0, 20000000, 7945800, 2000000},
      {30000000, 2000000, 3000000, 0, 25000000, 9945800, 4000000},
      {14000000, 0, 0, 0, 14000000, 5545800, 0},
  };
  open_as(TOOL_ESTATE_TAX);
  for (const auto& c : estates) {
    transfer_tax_result r = estate_tax(c.amount, c.charitable, c.third, c.prior, 0, 2026);
    EXPECT_DOUBLE_EQ(r.taxable, c.taxable);
    EXPECT_DOUBLE_EQ(r.tentative, c.tentative);
    EXPECT_DOUBLE_EQ(r.exclusion, 15000000);
    EXPECT_DOUBLE_EQ(r.credit, 5945800);
    EXPECT_DOUBLE_EQ(r.tax, c.tax);
  }
  // A gift past the annual exclusion of 19,000.
  open_as(TOOL_GIFT_TAX);
  transfer_tax_result g = gift_tax(16019000, 0, 19000, 0, 0, 2026);
  EXPECT_DOUBLE_EQ(g.taxable, 16000000);
  EXPECT_DOUBLE_EQ(g.tax, 400000);
  // A deceased spouse's unused exclusion of 1,000,000 takes 400,000 off.
  g = gift_tax(16019000, 0, 19000, 0, 1000000, 2026);
  EXPECT_DOUBLE_EQ(g.tax, 0);
}

TEST_F(TransferTax, NothingTaxableShowsZerosNotTheLastDetail) {
  open_as(TOOL_GIFT_TAX);
  transfer_tax_result r = estate_tax(20000000, 0, 0, 0, 0, 2026);
  ASSERT_GT(r.tentative, 0);
  // Covered by the charitable deduction and the annual exclusion.
  r = gift_tax(50000, 31000, 19000, 0, 0, 2026);
  EXPECT_EQ(r.taxable, 0);
  EXPECT_EQ(r.tentative, 0);
  EXPECT_EQ(r.prior_tax, 0);
  EXPECT_EQ(r.credit, 0);
  EXPECT_EQ(r.exclusion, 0);
  EXPECT_EQ(r.tax, 0);
  EXPECT_EQ(estate_tax(1000, 500, 500, 0, 0, 2026).tentative, 0);
}

// 2010CM l(x), ages 0 to 110, from the published table.
std::vector<double> table_2010cm() {
  std::ifstream in(std::string(VLM_TEST_DATA_DIR) + "/irs_2010cm_lx.csv");
  std::vector<double> l;
  std::string line;
  std::getline(in, line);  // heading
  while (std::getline(in, line)) l.push_back(std::stod(line.substr(line.find(',') + 1)));
  return l;
}

// Complete expectancy until the last death: the sum over years s >= 1 of
// the chance that some life is still alive, plus a half year, in tenths
// (raised to the next tenth only past 0.917 of it).
double expectancy_from_lx(const std::vector<double>& l, const std::vector<int>& ages) {
  double e = 0.5;
  for (int s = 1; s < 120; ++s) {
    double all_dead = 1;
    for (int x : ages) all_dead *= 1 - (x + s < static_cast<int>(l.size()) ? l[x + s] / l[x] : 0);
    e += 1 - all_dead;
  }
  double tenths = 10 * e;
  return (tenths - std::floor(tenths) > 0.917 ? std::floor(tenths) + 1 : std::floor(tenths)) / 10;
}

TEST(LivesTools, LifeExpectancyUnder2010CMFromTheLxColumn) {
  const std::vector<double> l = table_2010cm();
  ASSERT_EQ(l.size(), 111u);
  const std::int16_t kind_2010cm = 3;
  ASSERT_STREQ(mortality_table_label(kind_2010cm), "2010CM");
  struct Case {
    std::vector<std::int16_t> ages;
    std::vector<std::int16_t> male;
  } cases[] = {{{70}, {1}}, {{75, 72}, {1, 0}}, {{45}, {0}}};
  for (const auto& c : cases) {
    const double e = life_expectancy(static_cast<std::int16_t>(c.ages.size()), c.ages.data(), c.male.data(),
                                     "12/14/2026", 1, 1, kind_2010cm);
    EXPECT_DOUBLE_EQ(e, expectancy_from_lx(l, std::vector<int>(c.ages.begin(), c.ages.end()))) << c.ages[0];
  }
}

}  // namespace
