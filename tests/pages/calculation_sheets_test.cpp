// The Summary of Benefits, Actuarial Calculations and Non-Charitable
// Interest Actuarials sheets of one case of each gift option kind, written by
// the pages probe to a plain-text chart file, against their golden texts.
// Each case's arithmetic is worked out in its header. Beyond the golden
// text, every sheet is read back as a tax adviser would check it by hand:
// every cited step exists on the sheet, every formula made only of step
// references and numbers gives the figure on its row, and the engine's value
// of the non-charitable interest stands on the sheet to the cent.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "support/golden.h"
#include "support/libreoffice.h"

namespace {
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string money(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", std::fabs(x));
  std::string digits = text;
  const std::size_t point = digits.find('.');
  for (int at = static_cast<int>(point) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return std::string(x < 0 ? "-" : "") + "$" + digits;
}

// The number at the end of a line: "$1,234.56" as 1234.56, "6%" as 0.06,
// "0.26840" as itself; NaN when the line does not end in one.
double trailing_value(const std::string& line) {
  static const std::regex number(R"((-?\$?-?[0-9][0-9,]*(\.[0-9]+)?%?)\s*$)");
  std::smatch m;
  if (!std::regex_search(line, m, number)) return NAN;
  std::string text = m[1];
  const bool percent = text.back() == '%';
  std::string digits;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-') digits += c;
  const double x = std::strtod(digits.c_str(), nullptr);
  return percent ? x / 100 : x;
}

// Evaluates an expression of step references ("[6]", "[6c]"), numbers,
// "100%", + - x / and parentheses; false when the text holds anything else.
class Formula {
 public:
  Formula(const std::string& text, const std::map<std::string, double>& steps) : s_(text), steps_(steps) {}
  bool evaluate(double& out) {
    ok_ = true;
    pos_ = 0;
    out = sum();
    skip();
    return ok_ && pos_ == s_.size();
  }

 private:
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  double sum() {
    double x = product();
    for (;;) {
      skip();
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) {
        const char op = s_[pos_++];
        const double y = product();
        x = op == '+' ? x + y : x - y;
      } else {
        return x;
      }
    }
  }
  double product() {
    double x = term();
    for (;;) {
      skip();
      if (pos_ < s_.size() && (s_[pos_] == 'x' || s_[pos_] == '/')) {
        const char op = s_[pos_++];
        const double y = term();
        x = op == 'x' ? x * y : x / y;
      } else {
        return x;
      }
    }
  }
  double term() {
    skip();
    if (pos_ >= s_.size()) return fail();
    if (s_[pos_] == '(') {
      ++pos_;
      const double x = sum();
      skip();
      if (pos_ >= s_.size() || s_[pos_] != ')') return fail();
      ++pos_;
      return x;
    }
    if (s_[pos_] == '[') {
      const std::size_t end = s_.find(']', pos_);
      if (end == std::string::npos) return fail();
      const std::string key = s_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      auto it = steps_.find(key);
      if (it == steps_.end() || std::isnan(it->second)) return fail();
      return it->second;
    }
    std::size_t used = 0;
    double x = 0;
    try {
      x = std::stod(s_.substr(pos_), &used);
    } catch (...) {
      return fail();
    }
    pos_ += used;
    if (pos_ < s_.size() && s_[pos_] == '%') {
      ++pos_;
      x /= 100;
    }
    return x;
  }
  double fail() {
    ok_ = false;
    pos_ = s_.size();
    return 0;
  }
  std::string s_;
  const std::map<std::string, double>& steps_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

struct SheetLine {
  std::string step;     // "6", "6a" or empty
  std::string text;     // the label or formula
  double value = NAN;   // the figure of the row
  std::string formula;  // the expression in the label or on the line below
};

// One sheet: from "ASSUMPTIONS:" to the next, across its pages.
std::vector<std::vector<std::string>> sheets_of(const std::string& chart) {
  std::vector<std::vector<std::string>> sheets;
  std::istringstream in(chart);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("ASSUMPTIONS:") != std::string::npos) sheets.emplace_back();
    if (!sheets.empty()) sheets.back().push_back(line);
  }
  return sheets;
}

struct CheckedSheet {
  int references = 0;  // references checked
  int formulas = 0;    // formulas evaluated
};

// Checks the references and the formulas of one numbered sheet.
CheckedSheet check_sheet(const std::vector<std::string>& lines, const std::string& where) {
  static const std::regex numbered(R"(^\s*\[(\d+)\]\s+(.*)$)");
  static const std::regex sub_step(R"(^\s*\[([a-c])\]\s+(.*)$)");
  static const std::regex reference(R"(\[(\d+[a-c]?)\])");
  static const std::regex column_refs(R"(^(\s*\[\d+\])+\s*$)");
  std::map<std::string, double> steps;
  std::vector<SheetLine> rows;
  std::string last_step;
  const auto value_of = [](const std::string& text) {
    // The value stands right-aligned after at least two blanks.
    const std::size_t gap = text.rfind("  ");
    return gap == std::string::npos ? NAN : trailing_value(text.substr(gap));
  };
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    std::smatch m;
    if (std::regex_match(line, column_refs)) {
      for (std::sregex_iterator it(line.begin(), line.end(), reference), end; it != end; ++it) steps[(*it)[1]] = NAN;
      continue;
    }
    SheetLine row;
    if (std::regex_match(line, m, numbered)) {
      row.step = m[1];
      last_step = row.step;
    } else if (std::regex_match(line, m, sub_step) && !last_step.empty()) {
      row.step = last_step + std::string(m[1]);
    } else {
      continue;
    }
    row.text = m[2];
    row.value = value_of(row.text);
    // A row without a figure carries it on the citation line below.
    if (std::isnan(row.value) && k + 1 < lines.size()) row.value = value_of(lines[k + 1]);
    // A formula: the label's last parenthesised group, or the line below.
    const std::size_t open = row.text.find(" (");
    if (open != std::string::npos) {
      std::string tail = row.text.substr(open + 1);
      tail = tail.substr(0, tail.find("  "));
      row.formula = tail;
    }
    if (k + 1 < lines.size()) {
      std::string below = lines[k + 1];
      below.erase(0, below.find_first_not_of(' '));
      if (!below.empty() && below[0] == '(' && below.find('[') != std::string::npos) row.formula = below;
    }
    steps[row.step] = row.value;
    rows.push_back(row);
  }
  CheckedSheet checked;
  // Every reference anywhere on the sheet names a step of the sheet.
  for (const std::string& line : lines)
    for (std::sregex_iterator it(line.begin(), line.end(), reference), end; it != end; ++it) {
      ++checked.references;
      EXPECT_TRUE(steps.count((*it)[1])) << where << ": [" << (*it)[1] << "] cited in \"" << line
                                         << "\" is no step of the sheet";
    }
  for (const SheetLine& row : rows) {
    double x = 0;
    if (row.formula.empty() || std::isnan(row.value)) continue;
    if (!Formula(row.formula, steps).evaluate(x)) continue;
    ++checked.formulas;
    const double tolerance = std::max(0.011, std::fabs(row.value) * 1e-4);
    EXPECT_NEAR(x, row.value, tolerance) << where << ": step [" << row.step << "] " << row.text << " with formula "
                                         << row.formula;
  }
  return checked;
}

struct SheetCase {
  const char* name;
  int sheets;  // S, AC and NIA of each option
};

// A configuration folder holding the installed data and an organization
// pooled fund "A" (quoting 5.5%, highest return of the last three years
// 6.5%), for the cases of letter 'x'.
std::string fund_configuration_folder() {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "sheets_fund_config";
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(VLM_DATA_DIR))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
  configuration_t config = builtin_configuration();
  pifentry_t fund;
  fund.letter = 'A';
  std::snprintf(fund.name_1, sizeof fund.name_1, "%s", "Balanced");
  std::snprintf(fund.name_2, sizeof fund.name_2, "%s", "Pooled Fund");
  std::snprintf(fund.short_name, sizeof fund.short_name, "%s", "BPF");
  std::snprintf(fund.display_name, sizeof fund.display_name, "%s", "Balanced Pooled Fund");
  fund.quote_rate = 5.5;
  fund.highest_return = 0.065;
  config.pifentry.push_back(fund);
  config.config_header.num_pooled_funds = static_cast<std::int16_t>(config.pifentry.size());
  set_configuration(std::move(config));
  EXPECT_NE(write_configuration_file(folder.string()), 0);
  return folder.string();
}

class CalculationSheets : public ::testing::TestWithParam<SheetCase> {};

TEST_P(CalculationSheets, MatchGoldenCiteTheirOwnStepsAndShowTheEnginesFigures) {
  const std::string name = GetParam().name;
  const std::string chart = ::testing::TempDir() + "sheets_" + name + ".txt";
  const std::string log = ::testing::TempDir() + "sheets_" + name + ".log";
  std::remove(chart.c_str());
  const std::string config = name == "sheet_organization_fund" ? " --config " + fund_configuration_folder() : "";
  const std::string command = std::string(VLM_PAGES_PROBE) + config + " --chart " + chart + " " + VLM_PAGE_CASES + "/" +
                              name + ".txt > " + log + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(log);
  const std::string probe = read_text(log);
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  const std::string pages = read_text(chart);
  expect_golden(name + ".txt", pages);

  const auto sheets = sheets_of(pages);
  ASSERT_EQ(static_cast<int>(sheets.size()), GetParam().sheets);
  int formulas = 0;
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    bool numbered = false;
    for (const auto& line : sheets[k]) numbered = numbered || line.find("CALCULATIONS:") != std::string::npos;
    if (!numbered) continue;
    formulas += check_sheet(sheets[k], name + " sheet " + std::to_string(k + 1)).formulas;
  }
  EXPECT_GT(formulas, 0);

  // The engine's value of the interests kept by others, to the cent.
  std::istringstream lines(probe);
  std::string line;
  int seen = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("gift_value=", 0) != 0) continue;
    ++seen;
    const std::string figure = money(std::stod(line.substr(11)));
    EXPECT_NE(pages.find(figure), std::string::npos) << name << ": " << figure << " not on the sheets";
  }
  EXPECT_GT(seen, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CalculationSheets,
                         ::testing::Values(SheetCase{"sheet_trusts", 6}, SheetCase{"sheet_lead_trusts", 6},
                                           SheetCase{"sheet_pooled_fund", 3}, SheetCase{"sheet_organization_fund", 3},
                                           SheetCase{"sheet_sale_gift_bequest", 9},
                                           SheetCase{"sheet_installment_sale", 3}, SheetCase{"sheet_life_estate", 3},
                                           SheetCase{"sheet_several_property_types", 6},
                                           SheetCase{"sheet_net_income_unitrust", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lead trust's gift tax block names the exclusion by the year of the
// gift ("Applicable Exclusion" up to 2010, "Basic Exclusion" after) and
// shows a deceased spouse's unused exclusion only where the year allows one.
// A $1,000,000 non-grantor lead annuity trust paying 6% for 20 years; the
// exclusions are those of the tax tables: $1,000,000 in 2009, $13,610,000
// in 2024.
TEST(LeadTrustGiftTax, ExclusionWordingFollowsTheYearOfTheGift) {
  struct Row {
    int year;
    double dsue;
    const char* exclusion;
    const char* amount;
    bool spousal;
  } rows[] = {{2009, 0, "Applicable Exclusion", "$1,000,000.00", false},
              {2009, 500000, "Applicable Exclusion", "$1,000,000.00", false},
              {2024, 0, "Basic Exclusion", "$13,610,000.00", false},
              {2024, 2000000, "Basic Exclusion", "$13,610,000.00", true}};
  for (const Row& row : rows) {
    const std::string name = "lead_gift_tax_" + std::to_string(row.year) + "_" + std::to_string(row.spousal);
    const std::string input = ::testing::TempDir() + name + ".txt";
    const std::string chart = ::testing::TempDir() + name + "_chart.txt";
    std::ofstream(input) << "totlist.prog_num=0\ntotlist.irs_rate=0.05\ntotlist.giftyear=" << row.year
                         << "\ntotlist.giftmonth=3\ntotlist.giftday=1\nagelist.gift_date=3/1/" << row.year
                         << "\nagelist.num_lives=0\nagelist.fixed_term=1\nagelist.term_length=20\n"
                         << "optlist.num_options=1\noptlist.optchar[0]=l\noptlist.interest[0]=6\n"
                         << "optlist.isend[0]=1\noptlist.payments[0]=1\noptlist.num_months[0]=12\n"
                         << "optlist.priors[0]=250000\nnew64list.option_dsue[0]=" << row.dsue << "\n"
                         << "new60list.principal[0]=1000000\nnew60list.cost_basis[0]=1000000\n"
                         << "totlist.num_charts[0]=1\ntotlist.chart_format[0]=3\n";
    std::remove(chart.c_str());
    const std::string command =
        std::string(VLM_PAGES_PROBE) + " --chart " + chart + " " + input + " > " + chart + ".log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(chart + ".log");
    const std::string sheet = read_text(chart);
    std::istringstream lines(sheet);
    std::string exclusion_line;
    for (std::string line; std::getline(lines, line);)
      if (line.find("Exclusion") != std::string::npos && line.find("Spousal") == std::string::npos)
        exclusion_line = line;
    EXPECT_NE(exclusion_line.find(row.exclusion), std::string::npos) << row.year << "\n" << sheet;
    EXPECT_NE(exclusion_line.find(row.amount), std::string::npos) << row.year << "\n" << sheet;
    EXPECT_EQ(sheet.find("Deceased Spousal Unused Exclusion") != std::string::npos, row.spousal) << row.year;
    EXPECT_NE(sheet.find("Gift Tax Due in " + std::to_string(row.year)), std::string::npos) << sheet;
  }
}

// Each option gets the sheets of its own kind: the gift annuity its own
// summary, calculations and taxation page, the annuity trust beside it the
// trust's; TP, which only gift annuities have, takes one page.
// Before May 1989 the 10% rate was prescribed (Reg. 20.2031-7A(d)) and no
// month could be elected (IRC 7520 applies from May 1989): a gift of
// 6/15/1988 names the prescribed rate and prints no election note, while a
// gift of 3/15/2024 on the rate of January 2024 (two months back) prints
// both the month and the note that it must be elected.
TEST(CalculationSheets, APrescribedRateIsNoElection) {
  // clang-format off
  struct Row {
    const char* name;
    const char* fields;
    const char* label;
    bool note;
  } rows[] = {
      {"pre_1989", "totlist.life_off=-10\ntotlist.giftyear=1988\ntotlist.giftmonth=6\nagelist.gift_date=6/15/1988\n"
                   "totlist.ask_mort_table=0\n",
       "IRS Discount Rate Prescribed before May 1989", false},
      {"elected_2024", "totlist.life_off=419\ntotlist.monthdate=1/2024\ntotlist.giftyear=2024\n"
                       "totlist.giftmonth=3\nagelist.gift_date=3/15/2024\ntotlist.ask_mort_table=4\n",
       "Discount Rate under IRC Section 7520(a) for 1/2024", true},
  };
  // clang-format on
  for (const auto& row : rows) {
    const std::string input = ::testing::TempDir() + std::string(row.name) + "_rate.txt";
    const std::string chart = ::testing::TempDir() + std::string(row.name) + "_rate_chart.txt";
    std::ofstream(input) << "totlist.prog_num=0\ntotlist.irs_rate=0.10\ntotlist.life_dorate=2\ntotlist.giftday=15\n"
                         << row.fields
                         << "agelist.num_lives=1\nagelist.ages[0]=70\noptlist.num_options=1\noptlist.optchar[0]=a\n"
                            "optlist.interest[0]=5\noptlist.isend[0]=1\noptlist.payments[0]=1\n"
                            "optlist.num_months[0]=12\nnew60list.principal[0]=100000\n"
                            "new60list.cost_basis[0]=100000\ntotlist.num_charts[0]=1\ntotlist.chart_format[0]=3\n";
    std::remove(chart.c_str());
    const std::string command =
        std::string(VLM_PAGES_PROBE) + " --chart " + chart + " " + input + " > " + chart + ".log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(chart + ".log");
    const std::string sheet = read_text(chart);
    EXPECT_NE(sheet.find(row.label), std::string::npos) << row.name << "\n" << sheet;
    EXPECT_EQ(sheet.find("election statement") != std::string::npos, row.note) << row.name << "\n" << sheet;
  }
}

// A trust that fails the qualification tests is no charitable remainder
// trust and gives no deduction (section 664(d)(2)(D): a unitrust of 8% for
// lives of 45 and 43 leaves a remainder far under 10% of the gift). Its
// sheets show what the remainder is worth under that name and say that no
// deduction is allowed, under the warning; the passing unitrust of 5% beside
// it keeps its CHARITABLE DEDUCTION line, the same figure as its remainder.
TEST(CalculationSheets, AFailingTrustsLineSaysNoDeductionIsAllowed) {
  const std::string chart = ::testing::TempDir() + "failing_unitrust.txt";
  std::remove(chart.c_str());
  const std::string command = std::string(VLM_PAGES_PROBE) + " --chart " + chart + " " + VLM_PAGE_CASES +
                              "/sheet_failing_unitrust.txt > " + chart + ".log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(chart + ".log");
  const auto sheets = sheets_of(read_text(chart));
  ASSERT_EQ(sheets.size(), 4u);
  std::vector<std::string> failing_sheets, passing_sheets;
  for (const auto& sheet : sheets) {
    std::string text;
    for (const std::string& line : sheet) text += line + "\n";
    (std::regex_search(text, std::regex(R"(Payout Rate\s+8%)")) ? failing_sheets : passing_sheets).push_back(text);
  }
  ASSERT_EQ(failing_sheets.size(), 2u);
  ASSERT_EQ(passing_sheets.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    const std::string &failing = failing_sheets[k], &passing = passing_sheets[k];
    EXPECT_NE(failing.find("does not qualify as a CRT"), std::string::npos) << failing;
    EXPECT_EQ(failing.find("CHARITABLE DEDUCTION"), std::string::npos) << failing;
    EXPECT_EQ(failing.find("Charitable Deduction"), std::string::npos) << failing;
    EXPECT_TRUE(failing.find("REMAINDER VALUE (NO DEDUCTION ALLOWED)") != std::string::npos ||
                failing.find("Remainder Value (no deduction allowed)") != std::string::npos)
        << failing;
    EXPECT_EQ(passing.find("no deduction allowed"), std::string::npos) << passing;
    EXPECT_EQ(passing.find("NO DEDUCTION ALLOWED"), std::string::npos) << passing;
    EXPECT_TRUE(passing.find("CHARITABLE DEDUCTION") != std::string::npos ||
                passing.find("Charitable Deduction") != std::string::npos)
        << passing;
  }
}

TEST(SheetDispatch, EachOptionGetsTheSheetsOfItsKind) {
  const std::string input = ::testing::TempDir() + "dispatch_case.txt";
  const std::string chart = ::testing::TempDir() + "dispatch_chart.txt";
  std::ofstream(input) << "totlist.prog_num=0\ntotlist.irs_rate=0.05\ntotlist.ask_mort_table=4\n"
                       << "totlist.giftyear=2024\ntotlist.giftmonth=2\ntotlist.giftday=14\n"
                       << "agelist.gift_date=2/14/2024\nagelist.num_lives=1\nagelist.ages[0]=70\n"
                       << "optlist.num_options=2\noptlist.optchar[0]=g\noptlist.interest[0]=6\n"
                       << "optlist.isend[0]=1\nnew60list.principal[0]=100000\nnew60list.cost_basis[0]=100000\n"
                       << "optlist.optchar[1]=a\noptlist.interest[1]=5\noptlist.isend[1]=1\n"
                       << "optlist.payments[1]=1\noptlist.num_months[1]=12\n"
                       << "new60list.principal[1]=100000\nnew60list.cost_basis[1]=100000\n"
                       << "totlist.num_charts[0]=3\ntotlist.chart_format[0]=0\ntotlist.chart_format[1]=3\n"
                       << "totlist.chart_format[2]=4\n";
  std::remove(chart.c_str());
  const std::string command =
      std::string(VLM_PAGES_PROBE) + " --chart " + chart + " " + input + " > " + chart + ".log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(chart + ".log");
  const std::string pages = read_text(chart);
  const auto count = [&](const std::string& text) {
    int n = 0;
    for (auto at = pages.find(text); at != std::string::npos; at = pages.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(sheets_of(pages).size(), 5u) << pages;
  EXPECT_EQ(count("Summary of Benefits"), 2) << pages;
  EXPECT_EQ(count("Actuarial Calculations"), 2) << pages;
  EXPECT_EQ(count("Taxation of Gift Annuity Payments"), 1) << pages;
  EXPECT_NE(pages.find("Charitable Gift Annuity"), std::string::npos) << pages;
}

// One life of 70 at an IRS rate of 5.0%, Table 2010CM: the annuity trust's
// and the gift annuity's sheets print the same value of $1, the one the
// regulations derive from Table S: remainder .50586 (IRS Publication 1457
// (2023), Table S, 5.0%, age 70), (1 - .50586) / .05 = 9.8828. Worked back
// from a factor rounded to five decimals it came out 9.8829 for a gift
// annuity of 7% ((1 - .30820) / .07 = 9.88286) and for one of 6% paid
// quarterly ((1 - .39600) / .06 / 1.0186 = 9.88285).
TEST(CalculationSheets, TheTrustAndTheGiftAnnuityPrintTheTabledValueOfADollar) {
  struct Row {
    const char* what;
    const char* annuity;  // the gift annuity's lines of the case
  } rows[] = {
      {"7% once a year", "optlist.interest[1]=7\noptlist.payments[1]=1\noptlist.exp_index[1]=12\n"},
      {"6% quarterly", "optlist.interest[1]=6\noptlist.payments[1]=4\noptlist.exp_index[1]=3\n"},
  };
  for (const Row& row : rows) {
    const std::string base = ::testing::TempDir() + "sheets_value_of_1";
    std::ofstream(base + "_case.txt")
        << "totlist.prog_num=0\ntotlist.principal=100000\ntotlist.irs_rate=0.05\ntotlist.ask_mort_table=4\n"
           "totlist.hold_timing=1\ntotlist.giftyear=2024\ntotlist.giftmonth=2\ntotlist.giftday=14\n"
           "agelist.gift_date=2/14/2024\nagelist.num_lives=1\nagelist.ages[0]=70\noptlist.num_options=2\n"
           "optlist.optchar[0]=a\noptlist.interest[0]=5\noptlist.isend[0]=1\nnew60list.principal[0]=100000\n"
           "new60list.cost_basis[0]=100000\noptlist.optchar[1]=g\noptlist.isend[1]=1\n"
        << row.annuity
        << "new60list.principal[1]=100000\nnew60list.cost_basis[1]=100000\n"
           "totlist.num_charts[0]=1\ntotlist.chart_format[0]=3\n";
    std::remove((base + ".txt").c_str());
    const std::string command =
        std::string(VLM_PAGES_PROBE) + " --chart " + base + ".txt " + base + "_case.txt > " + base + ".log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(base + ".log");
    const std::string pages = read_text(base + ".txt");
    // The trust prints the value on the line under its label, the gift
    // annuity beside its label.
    const std::regex value(
        R"(Value of \$1 for (measuring lives/term|age) on \[\d+\], rate on \[\d+\]\s+(?:\(Table [^\n]*\)\s+)?([0-9.]+))");
    std::vector<std::string> values;
    for (auto it = std::sregex_iterator(pages.begin(), pages.end(), value); it != std::sregex_iterator(); ++it)
      values.push_back((*it)[2].str());
    ASSERT_EQ(values.size(), 2u) << row.what << "\n" << pages;
    EXPECT_EQ(values[0], "9.8828") << row.what;
    EXPECT_EQ(values[1], "9.8828") << row.what;
  }
}

// In RTF the reference, the sub-reference and the label of a row are
// separated by TABs, so that the word processor lines them up.
TEST(CalculationSheetsRtf, ReferencesAndLabelsAreSeparatedByTabs) {
  const std::string chart = ::testing::TempDir() + "sheets_trusts.rtf";
  std::remove(chart.c_str());
  const std::string command = std::string(VLM_PAGES_PROBE) + " --chart " + chart + " " + VLM_PAGE_CASES +
                              "/sheet_trusts.txt > " + chart + ".log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(chart + ".log");
  const std::string rtf = read_text(chart);
  for (const char* part :
       {"[1]\\tab Beneficiary Age", "[6]\\tab Value of $1 for meas. lives/term on [1], years on [11]",
        "\\tab [a]\\tab Adjustment factor for schedule on [4], rate on [5]", "[10]\\tab CHARITABLE DEDUCTION"})
    EXPECT_NE(rtf.find(part), std::string::npos) << part;
}

// Read back by LibreOffice as plain text, every citation of the sheets
// starts after a TAB, so that it stands under its row's label rather than
// at the paragraph's edge. (unrtf writes a TAB as blanks on a line of its
// own, so it cannot tell.)
TEST(CalculationSheetsRtf, CitationsStandUnderTheirLabels) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  const std::string folder = ::testing::TempDir() + "sheets_cited/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::vector<std::string> names = {"sheet_trusts", "sheet_net_income_unitrust", "sheet_life_estate"};
  std::string files;
  for (const std::string& name : names) {
    const std::string chart = folder + name + ".rtf";
    const std::string command = std::string(VLM_PAGES_PROBE) + " --chart " + chart + " " + VLM_PAGE_CASES + "/" + name +
                                ".txt > " + chart + ".log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(chart + ".log");
    files += " " + chart;
  }
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  const std::string convert = test_support::soffice() + " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " +
                              folder + files + " > " + folder + "convert.log 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0) << read_text(folder + "convert.log");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::istringstream lines(read_text(folder + name + ".txt"));
    int citations = 0;
    for (std::string line; std::getline(lines, line);) {
      const bool citation = line.find("(Reg. ") != std::string::npos ||
                            line.find("IRS Publication") != std::string::npos ||
                            line.find("(PLR ") != std::string::npos;
      if (!citation) continue;
      ++citations;
      EXPECT_EQ(line.rfind('\t', 0), 0u) << line;
    }
    EXPECT_GT(citations, 2);
  }
}

// A step reference that points nowhere, or a formula that does not give its
// row's figure, is caught: the checker itself on a hand-made sheet.
TEST(SheetChecker, FindsAWrongFigureAndAStrayReference) {
  const std::vector<std::string> good = {"     [1]  Principal                  $100,000.00",
                                         "     [2]  Payout Rate                         5%",
                                         "     [3]  Annual Payment ([1] x [2])    $5,000.00"};
  EXPECT_EQ(check_sheet(good, "good").formulas, 1);
  std::vector<std::string> bad = good;
  bad[2] = "     [3]  Annual Payment ([1] x [2])    $5,500.00";
  bad.push_back("     the rate is that of [7]");
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    check_sheet(bad, "bad");
  }
  EXPECT_EQ(failures.size(), 2);
}
}  // namespace
