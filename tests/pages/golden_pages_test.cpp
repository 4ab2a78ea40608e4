// The deduction pages and the Comparison of Benefits of small cases, written
// by the pages probe to a plain-text chart file as Save Chart File writes
// it, against their golden texts. Each case's figures are worked out in its
// header; every deduction the engine computed must stand on the pages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/golden.h"

namespace {
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "$123,457" for 123456.78.
std::string whole_dollars(double x) {
  long long n = std::llround(x);
  std::string digits = std::to_string(n < 0 ? -n : n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return std::string(n < 0 ? "-" : "") + "$" + digits;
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
  const std::string command = std::string(VLM_PAGES_PROBE) + " --chart " + chart + " " + VLM_PAGE_CASES + "/" +
                              name + ".txt > " + log + " 2>&1";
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
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenPages,
                         ::testing::Values(PageCase{"crat_2020"}, PageCase{"crat_july_2016"},
                                           PageCase{"eight_options"}, PageCase{"cru_two_lives"},
                                           PageCase{"gift_annuity"}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
