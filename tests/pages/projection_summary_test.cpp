// The Summary of Benefits page of the life income projection program,
// written by the pages probe to a plain-text chart file as Save Chart File
// writes it, against golden texts. Each case is built here as the probe's
// assignments, its arithmetic in the comment above it; every figure on the
// page is then read off the page and compared with what the engine left in
// its yearly arrays and totals (printed by the probe), summed or discounted
// here, to the dollar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pages/page_test_support.h"
#include "support/golden.h"

namespace {
// ---- building a case

struct option_input {
  char letter;
  double rate;           // payout in percent
  double yield = 0.04;   // every year
  double growth = 0.03;  // every year
  int unit_type = 0;
};

struct case_input {
  int years = 10;
  double principal = 100000;
  double basis = 1;  // cost basis as a fraction of the value
  double pv_rate = 0;
  int lives = 1;
  std::vector<option_input> options;
  std::string extra;  // further assignments
};

std::string case_text(const case_input& c) {
  std::ostringstream s;
  s << "totlist.prog_num=2\ntotlist.principal=" << c.principal
    << "\ntotlist.irs_rate=0.05\ntotlist.ask_mort_table=4\ntotlist.life_dorate=3\n"
       "totlist.giftyear=2024\ntotlist.giftmonth=2\ntotlist.giftday=14\nagelist.gift_date=2/14/2024\n";
  s << "agelist.num_lives=" << c.lives << "\n";
  for (int l = 0; l < c.lives; ++l) s << "agelist.ages[" << l << "]=" << 70 - 3 * l << "\n";
  s << "optlist.num_options=" << c.options.size() << "\n";
  s << "bldlist.yr=2024\nbldlist.endyr=" << 2024 + c.years << "\nbldlist.count=1\nbldlist.pv_rate=" << c.pv_rate
    << "\n";
  for (std::size_t i = 0; i < c.options.size(); ++i) {
    const option_input& o = c.options[i];
    s << "optlist.optchar[" << i << "]=" << o.letter << "\noptlist.interest[" << i << "]=" << o.rate
      << "\noptlist.isend[" << i << "]=1\noptlist.payments[" << i << "]=1\noptlist.num_months[" << i
      << "]=12\noptlist.unit_type[" << i << "]=" << o.unit_type << "\nnew60list.principal[" << i << "]=" << c.principal
      << "\nnew60list.basis_ratio[" << i << "]=" << c.basis << "\nnew60list.cost_basis[" << i
      << "]=" << c.principal * c.basis << "\nnew62list.property_type[" << i << "]=" << (c.basis < 1 ? 1 : 0) << "\n";
    for (int k = 0; k <= c.years; ++k)
      s << "bldlist.yield[" << i * 76 + k << "]=" << o.yield << "\nbldlist.appreciation[" << i * 76 + k
        << "]=" << o.growth << "\n";
  }
  s << c.extra;
  return s.str();
}

// ---- what the probe printed: option k's values by name

struct option_results {
  char letter = 0;
  std::map<std::string, double> values;
  double at(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? 0 : it->second;
  }
};

std::vector<option_results> parse_probe(const std::string& text) {
  std::vector<option_results> options;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == "option") {
      options.emplace_back();
      continue;
    }
    if (options.empty()) continue;
    if (name == "letter")
      options.back().letter = value.empty() ? 0 : value[0];
    else
      options.back().values[name] = std::atof(value.c_str());
  }
  return options;
}

// ---- the figures of a row of the page

// The numbers after the label on the first line that starts with it.
std::vector<double> row_numbers(const std::string& page, const std::string& label) {
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || line.compare(first, label.size(), label) != 0) continue;
    std::vector<double> numbers;
    std::istringstream words(line.substr(first + label.size()));
    for (std::string w; words >> w;) {
      std::string digits;
      bool minus = false;
      for (char ch : w) {
        if (ch == '-') minus = true;
        if ((ch >= '0' && ch <= '9') || ch == '.') digits += ch;
      }
      if (!digits.empty()) numbers.push_back((minus ? -1 : 1) * std::atof(digits.c_str()));
    }
    return numbers;
  }
  return {};
}

bool has_line(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

struct SummaryCase {
  const char* name;
  case_input input;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class ProjectionSummary : public ::testing::TestWithParam<SummaryCase> {};

// The case's Summary of Benefits written by the probe to `chart` (plain
// text, or RTF by its name); the probe's output.
std::string write_summary(const std::string& name, const case_input& input, const std::string& chart) {
  const std::string base = ::testing::TempDir() + "summary_" + name;
  const std::string case_path = base + ".case", log = base + ".log";
  {
    std::ofstream out(case_path);
    out << case_text(input) << "totlist.num_charts[2]=1\ntotlist.chart_format[2]=18\n";
  }
  return run_probe_on(VLM_PAGES_PROBE, case_path, chart, log);
}

TEST_P(ProjectionSummary, MatchesGoldenAndTheEnginesFigures) {
  const SummaryCase& param = GetParam();
  const std::string name = param.name;
  const std::string chart = ::testing::TempDir() + "summary_" + name + ".txt";
  const std::string probe = write_summary(name, param.input, chart);
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  const std::string page = read_text(chart);
  expect_golden("summary_" + name + ".txt", page);

  const auto options = parse_probe(probe);
  const case_input& c = param.input;
  ASSERT_EQ(options.size(), c.options.size());
  const int n = c.years;
  const double r = c.pv_rate;
  const auto pv = [&](const option_results& o, const std::string& slot) {
    double sum = 0;
    for (int k = 0; k <= n; ++k) sum += o.at(slot + "[" + std::to_string(k) + "]") / std::pow(1 + r, k);
    return sum;
  };
  const auto at_end = [&](const option_results& o, const std::string& slot) {
    return o.at(slot + "[" + std::to_string(n) + "]") / std::pow(1 + r, n);
  };
  // Row label -> the engine's figure of option i.
  std::vector<std::pair<std::string, std::function<double(const option_results&)>>> rows = {
      {"Charitable Deduction", [](const option_results& o) { return o.at("totals[7]"); }},
      {"Income Tax Savings", [](const option_results& o) { return o.at("totals[3]"); }},
      {"Cost of Gift", [](const option_results& o) { return o.at("totals[2]"); }},
  };
  bool sale_form = false;
  for (const auto& o : options) sale_form = sale_form || (o.letter == 's' && o.at("totals[8]") != 0);
  if (sale_form) {
    rows.push_back({"Gross Principal", [](const option_results& o) { return o.at("totals[0]"); }});
    rows.push_back({"Net Principal", [](const option_results& o) { return o.at("totals[1]"); }});
    rows.push_back({"Capital Gains Tax", [](const option_results& o) { return o.at("totals[8]"); }});
  } else {
    rows.push_back({"Gross Principal", [](const option_results& o) { return o.at("totals[1]"); }});
  }
  const bool donor_row = has_line(page, "Donor Principal");
  const auto remainder = [&](const option_results& o) {
    return o.letter == 'o' ? o.at("yr_value[0]") : at_end(o, "yr_value");
  };
  rows.push_back(
      {"Benefit to", [&](const option_results& o) { return o.letter == 's' || o.letter == 'k' ? 0.0 : remainder(o); }});
  if (donor_row)
    rows.push_back({"Donor Principal",
                    [&](const option_results& o) { return o.letter == 's' || o.letter == 'k' ? remainder(o) : 0.0; }});
  const bool before = has_line(page, "Total Before-Tax Benefit");
  const bool after = has_line(page, "Total After-Tax Benefit");
  rows.push_back({"Total Benefit", [&](const option_results& o) {
                    return remainder(o) + (after ? pv(o, "yr_after_tax") : pv(o, "yr_payout"));
                  }});
  for (const auto& [label, figure] : rows) {
    const std::vector<double> shown = row_numbers(page, label);
    if (shown.empty()) continue;
    ASSERT_EQ(shown.size(), options.size()) << label;
    for (std::size_t i = 0; i < options.size(); ++i)
      EXPECT_NEAR(shown[i], figure(options[i]), 1.0) << name << ": " << label << ", option " << i + 1;
  }
  // The payment rows under their headings: before tax, then after tax.
  std::istringstream in(page);
  std::string heading;
  for (std::string line; std::getline(in, line);) {
    if (line.find("Total Before-Tax Benefit") != std::string::npos) heading = "yr_payout";
    if (line.find("Total After-Tax Benefit") != std::string::npos) heading = "yr_after_tax";
    if (heading.empty() || line.find("To Payment Recipient") == std::string::npos) continue;
    const auto shown = row_numbers(line, "To Payment Recipient" + std::string(c.lives == 1 ? "" : "s"));
    ASSERT_EQ(shown.size(), options.size()) << line;
    for (std::size_t i = 0; i < options.size(); ++i)
      EXPECT_NEAR(shown[i], pv(options[i], heading), 1.0) << name << ": " << heading << ", option " << i + 1;
    heading.clear();
  }
  EXPECT_TRUE(before || after || !has_line(page, "Income "));
  // The average payment over the payment years.
  const auto average = row_numbers(page, "Average Annual Payment");
  const auto fixed = row_numbers(page, "Annual Payment");
  const auto& payments = average.empty() ? fixed : average;
  ASSERT_EQ(payments.size(), options.size());
  for (std::size_t i = 0; i < options.size(); ++i) {
    double sum = 0;
    int first = n;
    for (int k = 0; k <= n; ++k) sum += options[i].at("yr_payout[" + std::to_string(k) + "]");
    for (int k = 1; k <= n - 1; ++k)
      if (options[i].at("yr_payout[" + std::to_string(k) + "]") != 0) {
        first = k;
        break;
      }
    const int years = options[i].letter == 'd' || options[i].letter == 'f' ? n - first + 1 : n;
    EXPECT_NEAR(payments[i], sum / years, 1.0) << name << ": average payment, option " << i + 1;
  }
}

// The cost of the gift foots with the rows printed above it. $500,000 given
// by one life of 70 at 5%: the deduction factors are .42610 (unitrust 6.1%),
// .36790 (annuity trust 6.4%) and .36750 (gift annuity 6.4%), saving 37% of
// the deduction: $78,828.50, $68,061.50 and $67,987.50, printed $78,829,
// $68,062 and $67,988 (half a dollar goes up). The costs are 500,000 less
// those: $421,171, $431,938 and $432,012; the unrounded costs (421,171.50 and
// so on) printed a dollar more. A cost typed as the amount ($500,000, the
// principal grossed up from it) stays as it was typed.
TEST(ProjectionSummaryTotals, TheCostOfGiftIsMadeOfTheRowsAsPrinted) {
  struct Row {
    const char* name;
    std::string extra;
    std::vector<double> costs;
  } rows[] = {
      {"costs_footed", "", {421171, 431938, 432012}},
      {"costs_typed", "bldlist.used_as=1\n", {500000, 500000, 500000}},
  };
  for (const Row& row : rows) {
    const case_input input{10, 500000, 1, 0, 1, {{'u', 6.1}, {'a', 6.4}, {'g', 6.4}}, row.extra};
    const std::string chart = ::testing::TempDir() + "summary_" + row.name + ".txt";
    ASSERT_NE(write_summary(row.name, input, chart).find("chart_written=1"), std::string::npos) << row.name;
    const std::string page = read_text(chart);
    EXPECT_EQ(row_numbers(page, "Cost of Gift"), row.costs) << row.name << "\n" << page;
    if (row.extra.empty()) {
      const auto principal = row_numbers(page, "Gross Principal"), savings = row_numbers(page, "Income Tax Savings");
      ASSERT_EQ(principal.size(), 3u);
      ASSERT_EQ(savings.size(), 3u);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(principal[i] - savings[i], row.costs[i]) << "option " << i + 1;
    }
  }
}

// Saved as RTF, the page reads in an independent reader with the same
// figures as the plain-text chart file.
TEST(ProjectionSummaryRtf, ReadsWithTheSameFigures) {
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is not installed";
  const case_input input{20, 250000, 1, 0.05, 2, {{'u', 6}, {'a', 5}, {'g', 6.1}}, ""};
  const std::string text_chart = ::testing::TempDir() + "summary_rtf.txt";
  const std::string rtf_chart = ::testing::TempDir() + "summary_rtf.rtf";
  ASSERT_NE(write_summary("rtf_text", input, text_chart).find("chart_written=1"), std::string::npos);
  ASSERT_NE(write_summary("rtf", input, rtf_chart).find("chart_written=1"), std::string::npos);
  const std::string read_back = ::testing::TempDir() + "summary_rtf.read";
  ASSERT_EQ(std::system(("unrtf --text '" + rtf_chart + "' > '" + read_back + "' 2>/dev/null").c_str()), 0);
  const std::string rtf = read_text(read_back), text = read_text(text_chart);
  int figures = 0;
  for (const char* label : {"Gross Principal", "Charitable Deduction", "Income Tax Savings", "Cost of Gift",
                            "Benefit to", "Total Benefit"}) {
    const auto numbers = row_numbers(text, label);
    ASSERT_EQ(numbers.size(), 3u) << label;
    for (double x : numbers) {
      std::string digits = std::to_string(static_cast<long long>(x));
      for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
      EXPECT_NE(rtf.find("$" + digits), std::string::npos) << label << " $" << digits << " not in the RTF";
      ++figures;
    }
  }
  EXPECT_EQ(figures, 18);
  EXPECT_NE(rtf.find("PRESENT VALUE AT 5%:"), std::string::npos);
}

// Expected figures come from the engine's arrays; the headers say what
// each case shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectionSummary,
    ::testing::Values(
        // One standard unitrust of $100,000 paying 5% over 10 years, income
        // 4% and growth 3%: one column 51 wide, values in its first 29.
        SummaryCase{"one_unitrust", {10, 100000, 1, 0, 1, {{'u', 5}}, ""}},
        // A unitrust and an annuity trust at a 5% present-value rate: the
        // benefit rows discounted, "PRESENT VALUE AT 5%:" over them.
        SummaryCase{"two_options_pv", {20, 250000, 1, 0.05, 2, {{'u', 6}, {'a', 5}}, ""}},
        // Unitrust, annuity trust and gift annuity over 40 years: columns 17
        // wide with values in the first 12; the gift annuity's rate is its own.
        SummaryCase{"three_options_40_years", {40, 500000, 1, 0.04, 1, {{'u', 5}, {'a', 5}, {'g', 6.1}}, ""}},
        // A deferred gift annuity of 7.2% of $100,000 bought in 2024 whose
        // payments begin in 2030, year 6 of 20: 15 payments of $7,200 sum to
        // $108,000, and the "Annual Payment" is $108,000 / 15 = $7,200 (not
        // $108,000 / 20).
        SummaryCase{"deferred_annuity",
                    {20,
                     100000,
                     1,
                     0,
                     1,
                     {{'d', 7.2}},
                     "optlist.orig_interest[0]=7.2\noptlist.prop_type[0]=5\noptlist.defer_date[0]=6/30/2030\n"
                     "optlist.ages_deferred[0]=76\noptlist.ages_cga[0]=76\npaylist.full_pay[0]=3\n"
                     "paylist.pay_year[0]=2030\nbldlist.defyr[0]=2030\n"}},
        // A projection of one year: "runs through 2025.".
        SummaryCase{"one_year", {1, 100000, 1, 0, 1, {{'a', 5}}, ""}},
        // Appreciated property ($40,000 basis of $100,000) sold and reinvested
        // beside a unitrust: the capital gains tax makes "Gross Principal"
        // (before the tax) and "Net Principal" rows; the sale's principal is
        // the donor's.
        SummaryCase{"sale_and_unitrust", {10, 100000, 0.4, 0, 1, {{'s', 0}, {'u', 5}}, ""}},
        // A flip unitrust flipping 5 years after 2024: "Year of Flip
        // Triggering Event" 2029.
        SummaryCase{"flip_unitrust", {15, 300000, 1, 0, 1, {{'u', 5, 0.02, 0.05, 3}}, "new44list.flip_year[0]=5\n"}},
        // Beneficiary brackets that vary by year: the brackets are referred
        // to the Investment Assumptions chart.
        SummaryCase{"brackets_by_year",
                    {10,
                     100000,
                     1,
                     0,
                     1,
                     {{'u', 5}},
                     "bldlist.complex_ben_tb=1\nbldlist.ben_bracket[0]=0.24\nbldlist.ben_bracket[5]=0.32\n"}}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
