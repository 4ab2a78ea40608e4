// The gift annuity pages of small cases (an immediate quarterly annuity with
// a prorated first quarter, a deferred one, a two-life one, a flexible one,
// a California reserve case and one shown under the three IRS discount
// rates that may be elected), written by the annuity probe to a
// plain-text chart file as Save Chart File writes it, against their golden
// texts; and the tax tier file of the quarterly case. Each case's figures
// are in its header; the engine's deduction must stand on the pages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/golden.h"

namespace {
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "$31,891.50" for 31891.5.
std::string dollars_and_cents(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", std::fabs(x));
  const std::string digits = text;
  const std::size_t point = digits.find('.');
  std::string grouped;
  for (std::size_t k = 0; k < point; ++k) {
    if (k > 0 && (point - k) % 3 == 0) grouped += ',';
    grouped += digits[k];
  }
  return (x < 0 ? "-$" : "$") + grouped + digits.substr(point);
}

// Runs the probe; the probe's output.
std::string run_probe(const std::string& name, const std::string& out, const std::string& options) {
  // Named after the output: tests that run the same case at once keep apart.
  const std::string log = out + ".log";
  std::remove(out.c_str());
  const std::string command = std::string(VLM_ANNUITY_PROBE) + " " + options + " --chart " + out + " " +
                              VLM_PAGE_CASES + "/" + name + ".txt > " + log + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_text(log);
  return read_text(log);
}

struct AnnuityCase {
  const char* name;
  const char* options;
};

class AnnuityPages : public ::testing::TestWithParam<AnnuityCase> {};

TEST_P(AnnuityPages, MatchGoldenAndShowTheEnginesDeduction) {
  const std::string name = GetParam().name;
  const std::string chart = ::testing::TempDir() + "annuity_" + name + ".txt";
  const std::string probe = run_probe(name, chart, GetParam().options);
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  const std::string pages = read_text(chart);
  expect_golden(name + ".txt", pages);

  // The deduction the engine computed (last), to the cent, on the pages.
  const auto at = probe.rfind("\ndeduction=");
  ASSERT_NE(at, std::string::npos) << probe;
  const double deduction = std::stod(probe.substr(at + 11));
  // The choice among the three rates shows whole dollars.
  std::string shown = dollars_and_cents(deduction);
  if (name == "annuity_rates_compared") {
    const std::string whole = dollars_and_cents(std::round(deduction));
    shown = whole.substr(0, whole.size() - 3);
  }
  EXPECT_NE(pages.find(shown), std::string::npos) << name << ": " << shown << " not on the pages";
  if (name == "annuity_two_lives") {
    // Reg. 1.72-9 Table VI (78, 75) 15.4, less .2 for semiannual payments
    // at the end (Reg. 1.72-5(a)(2)): expected return 2,950 x 15.2 =
    // 44,840; exclusion ratio 29,654 / 44,840 = .661: 1,949.95 of each
    // year's 2,950.00, of which 60% (30,000 of gain in 50,000) is gain,
    // 1,169.97, and 779.98 tax-free. Two lives used to get no multiple.
    EXPECT_EQ(probe.find("message="), std::string::npos) << probe;
    EXPECT_NE(pages.find("(Table VI in Reg. 1.72-9)"), std::string::npos);
    EXPECT_NE(pages.find("Exclusion Ratio ([9] / [12])                                0.661"), std::string::npos);
    EXPECT_NE(pages.find("Tax-free Portion                                            $779.98"), std::string::npos);
    EXPECT_NE(pages.find("Capital Gain Income                                       $1,169.97"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnnuityPages,
                         ::testing::Values(AnnuityCase{"annuity_quarterly", ""}, AnnuityCase{"annuity_deferred", ""},
                                           AnnuityCase{"annuity_two_lives", ""}, AnnuityCase{"annuity_flexible", ""},
                                           AnnuityCase{"annuity_california", "--rcv"},
                                           AnnuityCase{"annuity_rates_compared", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnnuityTaxTierFile, QuarterlyCaseLines) {
  const std::string file = ::testing::TempDir() + "annuity_quarterly.tax";
  const std::string probe = run_probe("annuity_quarterly", file, "");
  ASSERT_NE(probe.find("tax_written=1"), std::string::npos) << probe;
  const std::string lines = read_text(file);
  expect_golden("annuity_quarterly.tax", lines);
  // Every line: years, then capital gain, tax-free and ordinary income;
  // the last is the open-ended one, all ordinary income.
  std::istringstream in(lines);
  std::string line, last;
  int count = 0;
  while (std::getline(in, line)) {
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    last = line;
    ++count;
  }
  EXPECT_GE(count, 2);
  EXPECT_NE(last.find(",9999,0.00,0.00,"), std::string::npos) << last;
}
}  // namespace

namespace {
// The same pages written as RTF and read back by an independent reader:
// each tier of the breakdown is its years and then its four amounts.
TEST(AnnuityRtf, TheBreakdownReadsBackTierByTier) {
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is not installed";
  const std::string rtf = ::testing::TempDir() + "annuity_quarterly.rtf";
  const std::string probe = run_probe("annuity_quarterly", rtf, "");
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  const std::string text_path = rtf + ".txt";
  ASSERT_EQ(std::system(("unrtf --text '" + rtf + "' > '" + text_path + "' 2>/dev/null").c_str()), 0);
  std::string words;
  std::istringstream lines(read_text(text_path));
  for (std::string line; std::getline(lines, line);) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    words += line.substr(first, line.find_last_not_of(" \t") - first + 1) + "|";
  }
  for (const char* tier :
       {"2024 to 2024|$1,591.20|$1,060.80|$1,348.00|$4,000.00|",
        "2025 to 2035|$2,585.70|$1,723.80|$2,190.50|$6,500.00|",
        "2036 to 2036|$2,550.30|$1,700.20|$2,249.50|$6,500.00|", "2037 onward|$0.00|$0.00|$6,500.00|$6,500.00|"})
    EXPECT_NE(words.find(tier), std::string::npos) << tier << "\n" << words;
}
}  // namespace
