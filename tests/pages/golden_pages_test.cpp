// The deduction pages and the Comparison of Benefits of small cases, written
// by the pages probe to a plain-text chart file as Save Chart File writes
// it, against their golden texts. Each case's figures are worked out in its
// header; every deduction the engine computed must stand on the pages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pages/workbook_columns.h"
#include "support/drawn_text.h"
#include "support/golden.h"

namespace {
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct PageCase {
  const char* name;
};

class GoldenPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(GoldenPages, MatchGoldenAndShowTheEnginesDeductions) {
  const std::string name = GetParam().name;
  const std::string chart = ::testing::TempDir() + "pages_" + name + ".txt";
  const std::string log = ::testing::TempDir() + "pages_" + name + ".log";
  std::remove(chart.c_str());
  const std::string command = std::string(VLM_PAGES_PROBE) + " --chart " + chart + " " + VLM_PAGE_CASES + "/" + name +
                              ".txt > " + log + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(log);
  const std::string probe = read_text(log);
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  const std::string pages = read_text(chart);
  expect_golden(name + ".txt", pages);

  // Each option's deduction of the engine, in whole dollars, is on the
  // pages: the factor's share of the principal (one minus it for a lead trust).
  std::istringstream lines(probe);
  std::string line;
  int seen = 0;
  char letter = 0;
  double principal = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("letter=", 0) == 0) letter = line[7];
    if (line.rfind("principal=", 0) == 0) principal = std::stod(line.substr(10));
    if (line.rfind("charity_frac=", 0) != 0) continue;
    ++seen;
    const double factor = std::stod(line.substr(13));
    const double share = letter == 'l' || letter == 't' ? 1 - factor : factor;
    const std::string dollars = whole_dollars(share * principal);
    EXPECT_NE(pages.find(dollars), std::string::npos) << name << ": " << dollars << " not on the pages";
  }
  EXPECT_GT(seen, 0);

  // A Comparison of Benefits page prints the tax-free and ordinary income
  // rows, and the note on them, only when a gift annuity stands on it.
  std::istringstream sheets(pages);
  for (std::string page; std::getline(sheets, page, '\f');) {
    if (page.find("Comparison of Benefits") == std::string::npos) continue;
    const bool annuity = page.find("Gift Annuity") != std::string::npos;
    for (const char* row : {"Tax-free Portion", "Ordinary Income", "Once all tax-free portions"})
      EXPECT_EQ(page.find(row) != std::string::npos, annuity) << name << ": \"" << row << "\" on\n" << page;
  }
}

// The same pages written as an Excel workbook, read back by xlrd: one
// worksheet a page, and every dollar amount and percentage of the chart file
// is a number cell (none a text) holding the engine's figure, with a money
// or percent format.
TEST(WorkbookPages, EveryFigureIsANumberCellWithThePagesFormat) {
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-xlrd is not installed";
  const std::string base = ::testing::TempDir() + "pages_workbook";
  // The eight-option case with its deduction pages and their bar graphs.
  const std::string cases = base + "_case.txt";
  std::ofstream(cases) << read_text(std::string(VLM_PAGE_CASES) + "/eight_options.txt")
                       << "totlist.num_charts[0]=6\ntotlist.chart_format[4]=8\ntotlist.chart_format[5]=9\n";
  for (const char* ending : {".txt", ".xls"}) {
    const std::string command =
        std::string(VLM_PAGES_PROBE) + " --chart " + base + ending + " " + cases + " > " + base + ".log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(base + ".log");
    ASSERT_NE(read_text(base + ".log").find("chart_written=1"), std::string::npos) << ending;
  }
  const std::string chart = read_text(base + ".txt");
  const std::string dump_command =
      std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " ") + base + ".xls > " + base + ".dump 2>&1";
  ASSERT_EQ(std::system(dump_command.c_str()), 0) << read_text(base + ".dump");
  const std::string dump = read_text(base + ".dump");

  std::vector<std::string> sheets;
  struct number_cell {
    double value;
    std::string format;
  };
  std::vector<number_cell> numbers;
  const std::regex figure(R"(-?\$[0-9][0-9,]*(\.[0-9]+)?|-?[0-9]+(\.[0-9]+)?%)");
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("sheet ", 0) == 0) sheets.push_back(line.substr(6));
    std::smatch m;
    static const std::regex number_line(R"(^\d+ \d+ (number|formula) (\S+) \| (.*)$)");
    static const std::regex label_line(R"(^\d+ \d+ label (.*) \| \S+( \S+)* \| \S+$)");
    if (std::regex_match(line, m, number_line)) {
      numbers.push_back({m[1] == "number" ? std::stod(m[2]) : 0.0, m[3]});
    } else if (std::regex_match(line, m, label_line)) {
      std::string text = m[1];
      text.erase(0, text.find_first_not_of(' '));
      EXPECT_FALSE(std::regex_match(text, figure)) << "a figure written as a text: " << line;
    }
  }
  EXPECT_EQ(sheets, (std::vector<std::string>{"Dollar Deductions", "Percentage Deductions",
                                              "Non-Charitable Interest Dollars", "AMT Preference Dollars",
                                              "Dollar Deductions Bar Graph", "Dollar Deductions Bar Graph 2",
                                              "Dollar Deductions Bar Graph 3", "Percentage Deductions Bar Graph",
                                              "Percentage Deductions Bar 2", "Percentage Deductions Bar 3"}))
      << dump;

  int checked = 0;
  for (auto it = std::sregex_iterator(chart.begin(), chart.end(), figure); it != std::sregex_iterator(); ++it) {
    std::string shown = it->str();
    const bool percent = shown.back() == '%';
    std::string digits;
    for (char c : shown)
      if (c != '$' && c != ',' && c != '%') digits += c;
    const std::size_t point = digits.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
    // The cell holds the figure unrounded: it shows as the page does.
    const double value = std::stod(digits) / (percent ? 100 : 1);
    const double tolerance = 0.5 * std::pow(10.0, -decimals) / (percent ? 100 : 1) + 1e-9;
    bool found = false;
    for (const auto& n : numbers)
      found =
          found || (std::fabs(n.value - value) <= tolerance && n.format.find(percent ? '%' : '$') != std::string::npos);
    EXPECT_TRUE(found) << shown << " is no number cell of the workbook";
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

// Each row of a workbook shows the figures of its line of the plain-text
// chart, in the same order: a row whose cells the page formats before it
// sends them (the flexible annuity's schedule of start dates) once had its
// first amount replaced by the row's last.
TEST(WorkbookPages, EachRowHoldsTheFiguresOfItsChartLine) {
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-xlrd is not installed";
  for (const char* name : {"annuity_flexible", "annuity_two_lives", "annuity_deferred", "gift_annuity", "eight_options",
                           "crat_2020", "cru_two_lives"}) {
    SCOPED_TRACE(name);
    const std::string base = ::testing::TempDir() + "rows_" + name;
    const std::string cases = std::string(VLM_PAGE_CASES) + "/" + name + ".txt";
    for (const char* ending : {".txt", ".xls"}) {
      const std::string command =
          std::string(VLM_PAGES_PROBE) + " --chart " + base + ending + " " + cases + " > " + base + ".log 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0) << read_text(base + ".log");
      ASSERT_NE(read_text(base + ".log").find("chart_written=1"), std::string::npos) << ending;
    }
    const std::string dump_command =
        std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " ") + base + ".xls > " + base + ".dump 2>&1";
    ASSERT_EQ(std::system(dump_command.c_str()), 0) << read_text(base + ".dump");
    int checked = 0;
    const std::vector<std::string> wrong =
        workbook_columns::rows_off_the_chart(workbook_columns::read_dump(read_text(base + ".dump")),
                                             read_text(base + ".txt"), checked);
    EXPECT_GT(checked, 3);
    for (std::size_t k = 0; k < wrong.size() && k < 10; ++k) ADD_FAILURE() << wrong[k];
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenPages,
                         ::testing::Values(PageCase{"crat_2020"}, PageCase{"crat_july_2016"}, PageCase{"eight_options"},
                                           PageCase{"cru_two_lives"}, PageCase{"gift_annuity"}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
