// Published worked examples computed through the calculation sheets: each
// case is written as the probe reads it, its Actuarial Calculations sheet is
// written to a plain-text chart file, and the figures on the sheet's rows are
// compared with the publication's, to the precision it prints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The figure at the end of the first line holding `label` (or, for a row
// without one, of the line below it): "$1,234.56" 1234.56, "7.5570%" 7.557.
double figure_of(const std::string& sheet, const std::string& label) {
  std::istringstream in(sheet);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(label) == std::string::npos) continue;
    for (int tries = 0; tries < 2; ++tries) {
      const std::size_t end = line.find_last_not_of(" %");
      const std::size_t start = line.find_last_of(' ', end);
      if (end != std::string::npos && start != std::string::npos && start < end) {
        std::string digits;
        for (char c : line.substr(start + 1, end - start))
          if (c != '$' && c != ',') digits += c;
        char* stop = nullptr;
        const double x = std::strtod(digits.c_str(), &stop);
        if (stop != digits.c_str() && *stop == '\0') return x;
      }
      if (!std::getline(in, line)) break;
    }
    return NAN;
  }
  return NAN;
}

// The sheets of a one-option case given as probe assignments: by default
// the AC and NIA sheets.
std::string sheets_of(const std::string& name, const std::string& assignments,
                      std::initializer_list<int> charts = {3, 6}) {
  const std::string input = ::testing::TempDir() + "example_" + name + ".txt";
  const std::string chart = ::testing::TempDir() + "example_" + name + "_chart.txt";
  std::ofstream file(input);
  file << assignments << "optlist.num_options=1\ntotlist.prog_num=0\ntotlist.ask_mort_table=4\n"
       << "totlist.num_charts[0]=" << charts.size() << "\n";
  int k = 0;
  for (int format : charts) file << "totlist.chart_format[" << k++ << "]=" << format << "\n";
  file.close();
  std::remove(chart.c_str());
  const std::string command =
      std::string(VLM_PAGES_PROBE) + " --chart " + chart + " " + input + " > " + chart + ".log 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_text(chart + ".log");
  return read_text(chart);
}

struct Expected {
  const char* label;
  double value, tolerance;
};

void expect_figures(const std::string& sheets, const char* source, std::initializer_list<Expected> rows) {
  for (const Expected& row : rows) {
    const double x = figure_of(sheets, row.label);
    EXPECT_NEAR(x, row.value, row.tolerance)
        << source << ": \"" << row.label << "\" shows " << x << ", published " << row.value << "\n"
        << sheets;
  }
}

// Reg. 1.1011-2(c), Example (1): stock worth $10,000 with an adjusted basis
// of $4,000 sold to a church for $4,000. The basis allocated to the sale is
// $1,600 ($4,000 x $4,000 / $10,000), so the long-term capital gain is
// $2,400 ($4,000 x a gain ratio of .6); the contribution is $6,000.
TEST(PublishedExamples, BargainSaleOfStockAllocatesBasisByTheAmountRealized) {
  const std::string sheets =
      sheets_of("reg_1011_2_example_1", "totlist.giftyear=2024\ntotlist.giftmonth=2\ntotlist.giftday=14\n"
                                        "agelist.gift_date=2/14/2024\ntotlist.irs_rate=0.05\nagelist.num_lives=0\n"
                                        "optlist.optchar[0]=b\noptlist.sales_price[0]=4000\n"
                                        "new60list.principal[0]=10000\nnew60list.cost_basis[0]=4000\n"
                                        "new62list.property_type[0]=1\n");
  expect_figures(sheets, "Reg. 1.1011-2(c) Example (1)",
                 {{"Capital Gain Ratio", 0.6, 0.5e-6},
                  {"Reportable Capital Gain", 2400.00, 0.005},
                  {"CHARITABLE DEDUCTION", 6000.00, 0.005},
                  {"Value of Non-Charitable Interest", 4000.00, 0.005}});
}

// Rev. Rul. 81-163 (1981-1 C.B. 433): land worth 25x with a basis of 15x,
// given subject to a mortgage of 10x. The debt is the amount realized: the
// contribution is 15x, the basis allocated to the sale 6x (15x x 10x / 25x)
// and the gain 4x. With x = $1,000.
TEST(PublishedExamples, GiftSubjectToAMortgageRealizesTheDebt) {
  const std::string sheets =
      sheets_of("rev_rul_81_163", "totlist.giftyear=2024\ntotlist.giftmonth=2\ntotlist.giftday=14\n"
                                  "agelist.gift_date=2/14/2024\ntotlist.irs_rate=0.05\nagelist.num_lives=0\n"
                                  "optlist.optchar[0]=b\noptlist.mort_debt[0]=10000\n"
                                  "new60list.principal[0]=25000\nnew60list.cost_basis[0]=15000\n"
                                  "new62list.property_type[0]=1\n");
  expect_figures(sheets, "Rev. Rul. 81-163",
                 {{"Capital Gain Ratio", 0.4, 0.5e-6},
                  {"Reportable Capital Gain", 4000.00, 0.005},
                  {"CHARITABLE DEDUCTION", 15000.00, 0.005}});
}

// Reg. 1.664-4(e)(5)(i), Example: $100,000 to a unitrust paying 8% for 12
// years in quarterly payments at the end of each quarter, section 7520 rate
// 9.6%. Table F(9.6) gives .944628, the adjusted payout rate is 7.557%, the
// Table D factor interpolated between 7.4% and 7.6% is .389503 and the
// remainder $38,950.30. The engine does not interpolate: it computes the
// factor at the adjusted rate itself, (1 - .08 x .944628)^12 = .389482
// (the formula of Figure 1 to the same paragraph, hand-computed), which lies
// 2.1e-5 below the interpolated value; the remainder is $2.13 lower.
TEST(PublishedExamples, TermUnitrustFollowsTheRegulationsExample) {
  const std::string sheets =
      sheets_of("reg_1_664_4_e_5_i", "totlist.giftyear=2024\ntotlist.giftmonth=1\ntotlist.giftday=1\n"
                                     "agelist.gift_date=1/1/2024\ntotlist.irs_rate=0.096\nagelist.num_lives=0\n"
                                     "agelist.fixed_term=1\nagelist.term_length=12\n"
                                     "optlist.optchar[0]=u\noptlist.interest[0]=8\noptlist.delay[0]=3\n"
                                     "optlist.payments[0]=4\noptlist.num_months[0]=3\n"
                                     "new60list.principal[0]=100000\nnew60list.cost_basis[0]=100000\n");
  expect_figures(sheets, "Reg. 1.664-4(e)(5)(i)",
                 {{"(Table F", 0.944628, 0.5e-6},
                  {"(Reg. 1.664-4(e)(3))", 7.557, 0.5e-3},
                  {"(Table D", 0.389482, 0.5e-6},
                  {"(Table D", 0.389503, 2.5e-5},
                  {"Value of Remainder Interest", 38948.20, 0.005},
                  {"Value of Remainder Interest", 38950.30, 2.5}});
}

// IRS Publication 1457 (2023), Table S (2010CM) at 5.0%: the annuity factor
// of a life of 65 is 11.3513 and its remainder .43244. An annuity trust of
// $100,000 paying 5% at the end of each year for that life is valued with
// the annuity factor (Table K, annual: 1.0000); the sheet derives the value
// of $1 back from the engine's five-place remainder factor, within a unit of
// the table's fourth decimal.
TEST(PublishedExamples, AnnuityTrustValueOfOneDollarIsTheTableSFactor) {
  const std::string sheets =
      sheets_of("pub_1457_table_s", "totlist.giftyear=2024\ntotlist.giftmonth=2\ntotlist.giftday=14\n"
                                    "agelist.gift_date=2/14/2024\ntotlist.irs_rate=0.05\nagelist.num_lives=1\n"
                                    "agelist.ages[0]=65\noptlist.optchar[0]=a\noptlist.interest[0]=5\n"
                                    "optlist.isend[0]=1\noptlist.payments[0]=1\noptlist.num_months[0]=12\n"
                                    "new60list.principal[0]=100000\nnew60list.cost_basis[0]=100000\n");
  expect_figures(sheets, "IRS Publication 1457, Table S (2010CM)",
                 {{"(Table S", 11.3513, 1.5e-4},
                  {"(Table K", 1.0, 0.5e-4},
                  {"Remainder factor", 0.43244, 0.5e-5},
                  {"CHARITABLE DEDUCTION", 43243.50, 1.0}});
}

// A gift annuity of $10,000 for an annuitant of 97 paying 10.1% at the end
// of each quarter, the first payment two months after the gift (cash, IRS
// rate 5.2%). Reg. 1.72-9 Table V gives 3.2 at 97 and Reg. 1.72-5(a)(2)(i)
// adds nothing for a quarterly payment two months out: the expected return
// is $1,010 x 3.2 = $3,232, and the tax-free part of each year's payments
// until the investment is recovered is $1,010 x (investment / $3,232).
TEST(PublishedExamples, GiftAnnuityAt97HasItsMultipleAndTaxFreePart) {
  const std::string sheets = sheets_of("gift_annuity_97",
                                       "totlist.giftyear=2024\ntotlist.giftmonth=5\ntotlist.giftday=1\n"
                                       "agelist.gift_date=5/1/2024\ntotlist.irs_rate=0.052\nagelist.num_lives=1\n"
                                       "agelist.ages[0]=97\noptlist.optchar[0]=g\noptlist.interest[0]=10.1\n"
                                       "optlist.payments[0]=4\noptlist.num_months[0]=3\noptlist.isend[0]=1\n"
                                       "optlist.exp_index[0]=2\noptlist.prop_type[0]=5\n"
                                       "new60list.principal[0]=10000\nnew60list.cost_basis[0]=10000\n",
                                       {3, 4});
  const double investment = figure_of(sheets, "Investment in Contract");
  expect_figures(sheets, "Reg. 1.72-9 Table V, age 97",
                 {{"Expected Return for age", 3.2, 1e-9},
                  {"Adjustment for payment schedule", 0.0, 1e-9},
                  {"Expected Return per $1", 3.2, 1e-9},
                  {"Expected Return ([", 3232.00, 0.005},
                  {"Exclusion Ratio", investment / 3232, 0.0005},
                  {"1 to    3", 1010.00, 0.005}});
  // The row of the first three years: tax-free part, ordinary income, total.
  std::istringstream rows(sheets);
  std::string row;
  while (std::getline(rows, row) && row.find("1 to    3") == std::string::npos) {
  }
  double tax_free = 0, ordinary = 0;
  ASSERT_EQ(std::sscanf(row.c_str(), " 1 to 3 $%lf $%lf", &tax_free, &ordinary), 2) << row;
  EXPECT_NEAR(tax_free, 1010 * investment / 3232, 1.0) << sheets;
  EXPECT_GT(tax_free, 0);
}

// Not a publication but an amount no one gives: a gift annuity of three cents
// pays nothing, and its sheets print no "nan" or "inf" (a zero rate was
// divided by).
TEST(ImpossibleAmounts, GiftAnnuityOfAFewCentsPrintsOnlyNumbers) {
  const std::string sheets = sheets_of("gift_annuity_cents",
                                       "totlist.giftyear=2024\ntotlist.giftmonth=5\ntotlist.giftday=1\n"
                                       "agelist.gift_date=5/1/2024\ntotlist.irs_rate=0.052\nagelist.num_lives=1\n"
                                       "agelist.ages[0]=97\noptlist.optchar[0]=g\noptlist.interest[0]=10.1\n"
                                       "optlist.payments[0]=4\noptlist.num_months[0]=3\noptlist.isend[0]=1\n"
                                       "optlist.prop_type[0]=5\nnew60list.principal[0]=0.03\n"
                                       "new60list.cost_basis[0]=0.03\n",
                                       {3, 4});
  ASSERT_NE(sheets.find("Value of $1"), std::string::npos) << sheets;
  EXPECT_EQ(sheets.find("nan"), std::string::npos) << sheets;
  EXPECT_EQ(sheets.find("inf"), std::string::npos) << sheets;
  EXPECT_LE(figure_of(sheets, "CHARITABLE DEDUCTION"), 0.03);
}
}  // namespace
