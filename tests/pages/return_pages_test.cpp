// The rate-of-return pages of the Costs and Returns program.
//
// Golden pages: each case of tests/pages/cases/returns_*.txt is computed and
// written to a plain-text chart file by the pages probe; its header works
// the figures by hand (tax savings = deduction x the donor's rate for tax
// savings, cost = principal - savings on RC, return = payments / cost),
// and the figures are read back off the page here. The deduction on the RC
// page is the one the Deductions and Benefits program computes for the same
// case.
//
// In-process: viewing and counting leave the case unchanged (saved before
// and after, byte for byte), groups of three options, the graph pages in
// landscape with assumption pages, the figures of a trust that fails its
// qualification tests, and the pages drawn on images for a person to look
// at (build/screens/returns_*.png).
//
// A trust failing its tests is no charitable remainder trust: no deduction
// is allowed for an annuity trust with more than a 5% chance of exhausting
// its corpus (Rev. Rul. 77-374, unless it carries the qualified contingency
// of Rev. Proc. 2016-42), nor for an annuity trust or unitrust whose
// remainder is worth less than 10% of the principal or whose payout is
// below 5% or above 50% (IRC 664(d)(1) and (2)); without a deduction there
// is no charitable remainder trust (Treas. Reg. 1.664-1(a)(1)(iii)(a)), so
// the trust is taxed on its gains and the gift avoids no gains tax.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "calc/compute.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "config/config.h"
#include "output/fonts.h"
#include "output/orientation.h"
#include "output/output_fixture.h"
#include "output/page_metrics.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "pages/gift_pages.h"
#include "pages/returns/return_pages.h"
#include "platform/qt/qt_surface.h"
#include "pages/page_test_support.h"
#include "support/golden.h"
#include "support/gui_application.h"
#include "support/sanitizer_build.h"

namespace {
// The figures on the first line that starts with the label (after blanks),
// from `from` on: dollars, percentages and "n/a" (as NaN).
std::vector<double> row_figures(const std::string& page, const std::string& label, std::size_t from = 0) {
  std::istringstream in(page.substr(from));
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || line.compare(first, label.size(), label) != 0) continue;
    std::vector<double> numbers;
    std::istringstream words(line.substr(first + label.size()));
    for (std::string w; words >> w;) {
      if (w == "n/a") {
        numbers.push_back(NAN);
        continue;
      }
      std::string digits;
      for (char ch : w)
        if ((ch >= '0' && ch <= '9') || ch == '.' || ch == '-') digits += ch;
      if (!digits.empty() && digits != "-" && digits != ".") numbers.push_back(std::atof(digits.c_str()));
    }
    return numbers;
  }
  return {};
}

// Runs the probe on the case (with extra assignments); its output.
std::string run_probe(const std::string& name, const std::string& extra, const std::string& chart) {
  // Each test its own files: tests of one case run side by side.
  const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
  std::string tag;
  for (char ch : suite) tag += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  const std::string base = ::testing::TempDir() + "returns_" + tag + "_" + name;
  const std::string case_path = base + ".case", log = base + ".log";
  std::ofstream(case_path) << read_text(std::string(VLM_PAGE_CASES) + "/returns_" + name + ".txt") << extra;
  return run_probe_on(VLM_PAGES_PROBE, case_path, chart, log);
}

// The engine's deduction of each option, in whole dollars.
std::vector<double> deductions(const std::string& probe) {
  std::vector<double> out;
  std::istringstream in(probe);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("deduction=", 0) == 0) out.push_back(std::round(std::atof(line.c_str() + 10)));
  return out;
}

// A page of the chart file: from its title to the next title.
std::size_t page_start(const std::string& chart, const std::string& title, int nth = 0) {
  std::size_t at = chart.find(title);
  while (nth-- > 0 && at != std::string::npos) at = chart.find(title, at + 1);
  return at;
}

// The text of a chart from its title on, over the pages it runs onto (each
// headed by its title and "Page n"); empty when the chart is not printed.
std::string chart_pages(const std::string& chart, const std::string& title) {
  const std::size_t at = page_start(chart, title);
  if (at == std::string::npos) return {};
  std::size_t end = chart.find('\f', at);
  while (end != std::string::npos) {
    const std::size_t next_end = chart.find('\f', end + 1);
    const std::string next = chart.substr(end, next_end == std::string::npos ? std::string::npos : next_end - end);
    const std::size_t named = next.find(title);
    if (named == std::string::npos || next.find("Page ", named) == std::string::npos) break;
    end = next_end;
  }
  return chart.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

struct HandRow {
  const char* title;  // the page
  const char* label;  // the row
  std::vector<double> figures;
};

struct ReturnCase {
  const char* name;
  std::vector<HandRow> rows;  // worked out in the case's header
};
void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class ReturnGolden : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnGolden, MatchesGoldenTheHandFiguresAndTheFirstProgramsDeduction) {
  const ReturnCase& c = GetParam();
  const std::string chart = ::testing::TempDir() + "returns_" + c.name + ".txt";
  const std::string probe = run_probe(c.name, "", chart);
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  const std::string pages = read_text(chart);
  expect_golden(std::string("returns_") + c.name + ".txt", pages);

  for (const HandRow& row : c.rows) {
    const std::size_t at = page_start(pages, row.title);
    ASSERT_NE(at, std::string::npos) << row.title;
    const std::vector<double> shown = row_figures(pages, row.label, at);
    ASSERT_EQ(shown.size(), row.figures.size()) << row.title << " / " << row.label;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (std::isnan(row.figures[i])) {
        EXPECT_TRUE(std::isnan(shown[i])) << row.title << " / " << row.label << " " << i;
        continue;
      }
      EXPECT_DOUBLE_EQ(shown[i], row.figures[i]) << row.title << " / " << row.label << " " << i;
    }
  }

  // The out-of-pocket cost foots with the figures printed above it: (a) less
  // (d) less the capital gains tax savings rows, in whole dollars as shown
  // (an annuity of $100,000 with savings of $13,879.40 and $7,142.40 costs
  // 100,000 - 13,879 - 7,142 = $78,979, not the $78,978 of the unrounded
  // difference). A sale's cost follows its own formula line (see
  // ReturnRowLabels); a cost of savings that take the whole principal stays $0 (n/a).
  if (std::string(c.name) != "sale" && std::string(c.name) != "no_cost") {
    for (const char* title : {"Return Based on Cost of Plan", "Cost Reduced by Capital Gains Tax Savings"}) {
      const std::string page = chart_pages(pages, title);
      if (page.empty()) continue;
      const std::vector<double> principal = row_figures(page, "(a) Principal");
      const std::vector<double> cost = row_figures(page, "(e) Out-of-pocket");
      std::vector<double> expected = principal;
      for (const char* label : {"(d) Income Tax Savings", "Long Term Capital Gains", "Capital Gains",
                                "Short Term Capital Gains", "Ordinary Gains"}) {
        const std::vector<double> savings = row_figures(page, label);
        if (savings.empty() ||
            (std::string(label) == "Capital Gains" && page.find("Long Term Capital Gains") != std::string::npos))
          continue;
        ASSERT_EQ(savings.size(), expected.size()) << title << " / " << label;
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] -= savings[i];
      }
      EXPECT_EQ(cost, expected) << title << "\n" << page;
    }
  }

  // The cost's formula line names what it takes off: "(a)-(d)" alone where
  // no capital gains tax savings stand above it, else the savings too (the
  // trusts' $67,578 is 100,000 - 18,142 - 14,280, not (a) - (d) = $81,858).
  for (const char* title : {"Return Based on Cost of Plan", "Cost Reduced by Capital Gains Tax Savings"}) {
    const std::string page = chart_pages(pages, title);
    if (page.empty()) continue;
    const bool gains =
        page.find("Tax Savings\n") != std::string::npos &&
        (page.find(" Capital Gains ") != std::string::npos || page.find("Ordinary Gains") != std::string::npos);
    const bool names_gains = page.find("(a)-(d)-Cap. Gains") != std::string::npos;
    EXPECT_EQ(names_gains, gains && std::string(title) != "Return Based on Cost of Plan") << title << "\n" << page;
  }

  // Return Based on Total Payments: each "Equivalent" payment is the note's
  // equivalent of the payments plus row (e) as printed, and carries its
  // note's mark (the second gift annuity: 7,715 + 1,054 = $8,769 "**"; the
  // first: 8,638 + 461 = $9,099, where the unrounded sum printed $9,100).
  if (const std::size_t tp = page_start(pages, "Return Based on Total Payments from Plan"); tp != std::string::npos) {
    // The page and the pages it continues on (their notes).
    const std::string title = "Return Based on Total Payments from Plan";
    std::size_t end = pages.find('\f', tp);
    while (end != std::string::npos) {
      const std::size_t next = pages.find_first_not_of(" \n", end + 1);
      if (next == std::string::npos || pages.compare(next, title.size(), title) != 0 ||
          pages.find_first_not_of(" \n", next + title.size()) != pages.find("Page ", next + title.size()))
        break;
      end = pages.find('\f', next);
    }
    const std::string page = pages.substr(tp, end == std::string::npos ? std::string::npos : end - tp);
    const std::vector<double> equivalent = row_figures(page, "Equivalent");
    if (!equivalent.empty()) {
      std::vector<double> notes;
      for (std::size_t at = page.find("equivalent to"); at != std::string::npos;
           at = page.find("equivalent to", at + 1)) {
        std::size_t k = page.find_first_not_of(" \n", at + 13);
        if (k == std::string::npos || page[k] != '$') continue;
        std::string digits;
        for (++k; k < page.size() && (std::isdigit(static_cast<unsigned char>(page[k])) || page[k] == ','); ++k)
          if (page[k] != ',') digits += page[k];
        notes.push_back(std::atof(digits.c_str()));
      }
      const std::vector<double> income = row_figures(page, "(e) Income from");
      const std::vector<double> payments = row_figures(page, "(b) Payments");
      // The flagged options are the last ones here (every case's flagged
      // options stand after its unflagged ones).
      ASSERT_EQ(notes.size(), equivalent.size()) << page;
      for (std::size_t k = 0; k < notes.size(); ++k) {
        const std::size_t option = payments.size() - notes.size() + k;
        const double from_savings = income.empty() ? 0 : income[option];
        EXPECT_EQ(equivalent[k], notes[k] + from_savings) << "option " << option + 1 << "\n" << page;
      }
      std::istringstream lines(page);
      std::string eq_line, pay_line;
      for (std::string line; std::getline(lines, line);) {
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        if (line.compare(first, 10, "Equivalent") == 0)
          eq_line = line;
        else if (line.compare(first, 8, "Payments") == 0 && line.find('%') != std::string::npos)
          pay_line = line;
      }
      const auto stars = [](const std::string& line) {
        std::vector<int> runs;
        for (std::size_t k = 0; k < line.size(); ++k)
          if (line[k] == '*' && (k == 0 || line[k - 1] != '*')) {
            int n = 0;
            while (k + n < line.size() && line[k + n] == '*') ++n;
            runs.push_back(n);
          }
        return runs;
      };
      EXPECT_EQ(stars(eq_line), stars(pay_line)) << eq_line << "\n" << pay_line;
    }
  }

  // The deductions of the Deductions and Benefits program for the same case
  // stand in the RC page's "(c) Charitable" row (a sale has none).
  const std::size_t rc = page_start(pages, "Return Based on Cost of Plan");
  if (rc == std::string::npos) return;
  const std::vector<double> first_program = deductions(run_probe(std::string(c.name), "totlist.prog_num=0\n", ""));
  std::vector<double> expected;
  for (double d : first_program)
    if (d != 0) expected.push_back(d);
  EXPECT_EQ(row_figures(pages, "(c) Charitable", rc), expected);
}

const double na = NAN;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnGolden,
    ::testing::Values(ReturnCase{"trusts",
                                 {{"Return Based on Cost of Plan", "(d) Income Tax Savings", {18142, 18717}},
                                  {"Return Based on Cost of Plan", "(e) Out-of-pocket", {81858, 81283}},
                                  {"Return Based on Cost of Plan", "(f) Rate of Return", {6.1, 6.2}},
                                  {"Return Based on Cost of Plan", "Equivalent", {10.4}},
                                  {"Cost Reduced by Capital Gains Tax Savings", "(e) Out-of-pocket", {67578, 67003}},
                                  {"Cost Reduced by Capital Gains Tax Savings", "(f) Rate of Return", {7.4, 7.5}},
                                  {"Return Based on Total Payments from Plan", "(e) Income from", {1270, 1310}},
                                  {"Return Based on Total Payments from Plan", "(f) Total Payments", {6270, 6310}},
                                  {"Return Based on Total Payments from Plan", "(b)+(e)", {6.3, 6.3}},
                                  {"Return Based on Total Payments from Plan", "Equivalent", {9756}},
                                  {"Return Based on Total Payments from Plan", "Payments", {9.8}}}},
                      ReturnCase{"gift_annuities",
                                 {{"Return Based on Cost of Plan", "(d) Income Tax Savings", {6592, 15060}},
                                  {"Return Based on Cost of Plan", "Tax-free Portion", {3828, 1531}},
                                  {"Return Based on Cost of Plan", "Equivalent", {9.2, 9.1}}}},
                      ReturnCase{"sale",
                                 {{"Return Based on Cost of Plan", "(d) Income Tax Savings", {31929}},
                                  {"Return Based on Cost of Plan", "(e) Out-of-pocket", {200000, 168071}},
                                  {"Return Based on Cost of Plan", "(f) Rate of Return", {4.9, 7.1}},
                                  {"Cost Reduced by Capital Gains Tax Savings", "(e) Out-of-pocket", {164300, 132371}},
                                  {"Cost Reduced by Capital Gains Tax Savings", "(f) Rate of Return", {6, 9.1}}}},
                      ReturnCase{"cash", {{"Return Based on Cost of Plan", "(a) Principal", {50000, 50000}}}},
                      ReturnCase{"no_cost",
                                 {{"Cost Reduced by Capital Gains Tax Savings", "(f) Rate of Return", {na}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- every row against its label

// A table page of RC or RG as rows of figures by option column: the label
// (tag and caption) and, per column, the figure or nothing (blank), with
// the marks behind it; the caption lines of the cost row.
struct LabelledTable {
  int columns = 0;
  std::map<std::string, std::vector<std::optional<double>>> rows;
  std::map<std::string, std::vector<std::string>> marks;
  std::string cost_formula;  // the line under "Cost of Plan"
};

// The page's value columns start after the 22-column labels at the 3-column
// margin and share the 52 columns left of the 74.
LabelledTable read_table(const std::string& page) {
  LabelledTable t;
  std::vector<std::string> lines;
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const std::string& line : lines)
    if (line.rfind("   (a) ", 0) == 0) t.columns = static_cast<int>(row_figures(line, "(a)").size());
  if (t.columns == 0) return t;
  const int first = 3 + 22, width = 52 / t.columns;
  static const std::regex figure(R"((-?\$?-?[\d,]+(\.\d+)?%?)( [#*]+)?)");
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.find_first_not_of(' ') != std::string::npos &&
        line.substr(line.find_first_not_of(' ')) == "Cost of Plan" && k + 1 < lines.size()) {
      t.cost_formula = lines[k + 1].substr(lines[k + 1].find_first_not_of(' '));
      continue;
    }
    if (line.size() <= static_cast<std::size_t>(first) || line.find("===") != std::string::npos) continue;
    std::string label = line.substr(0, first);
    label.erase(0, label.find_first_not_of(' '));
    label.erase(label.find_last_not_of(' ') + 1);
    if (label.empty()) continue;
    std::vector<std::optional<double>> values(static_cast<std::size_t>(t.columns));
    std::vector<std::string> marks(static_cast<std::size_t>(t.columns));
    const std::string rest = line.substr(first);
    bool any = false;
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), figure); it != std::sregex_iterator(); ++it) {
      const std::string text = (*it)[1].str();
      const int middle = static_cast<int>(it->position(1)) + static_cast<int>(text.size()) / 2;
      const int column = std::clamp(middle / width, 0, t.columns - 1);
      std::string digits;
      for (char ch : text)
        if ((ch >= '0' && ch <= '9') || ch == '.') digits += ch;
      values[static_cast<std::size_t>(column)] =
          (text.find('-') != std::string::npos ? -1 : 1) * std::atof(digits.c_str());
      marks[static_cast<std::size_t>(column)] = (*it)[3].matched ? (*it)[3].str().substr(1) : "";
      any = true;
    }
    if (!any || t.rows.count(label) != 0) continue;
    t.rows[label] = values;
    t.marks[label] = marks;
  }
  return t;
}

struct LabelCase {
  const char* name;
  const char* extra;
  double principal, basis, deduction_rate, gain_rate, sale_cost_fraction;
  std::vector<HandRow> hand;  // worked out in the comments below
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class ReturnRowLabels : public ::testing::TestWithParam<LabelCase> {};

// Every figure of the RC and RG tables stands on the row whose label
// computes it from the column's own figures, for every kind of column:
// a tax a sale pays is a tax (18.8% x the gain: 0.188 x 400,000 = $75,200),
// never a negative income tax saving on the "35% x (c)" row; the cost of
// the plan is what its formula line says; the rate is (b)/(e).
TEST_P(ReturnRowLabels, EachFigureIsWhatItsLabelComputes) {
  const LabelCase& c = GetParam();
  const std::string chart = ::testing::TempDir() + "returns_labels_" + c.name + ".txt";
  const std::string probe = run_probe(c.name, c.extra, chart);
  ASSERT_NE(probe.find("chart_written=1"), std::string::npos) << probe;
  // The gain a gift annuity's donor reports (for the first-year tax of an
  // annuity for another annuitant), option by option.
  std::vector<double> reported;
  {
    std::istringstream in(probe);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("gain_total=", 0) == 0) reported.push_back(std::atof(line.c_str() + 11));
  }
  // The pages one by one, a continued page ("Page 2") joined to its first.
  const std::string text = read_text(chart);
  std::vector<std::string> pages;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\f', at);
    if (end == std::string::npos) end = text.size();
    const std::string page = text.substr(at, end - at);
    if (page.find("\n   Page ") != std::string::npos && !pages.empty())
      pages.back() += page;
    else
      pages.push_back(page);
    at = end + 1;
  }
  const double P = c.principal, gain = c.principal - c.basis - c.sale_cost_fraction * c.principal;
  int option = 0, tables = 0;
  for (const std::string& page : pages) {
    const bool rc = page.find("Return Based on Cost of Plan") != std::string::npos;
    const bool rg = page.find("Cost Reduced by Capital Gains Tax Savings") != std::string::npos;
    if (!rc && !rg) continue;
    const LabelledTable t = read_table(page);
    ASSERT_GT(t.columns, 0) << page;
    ++tables;
    if (rg && page.find("Sold and") != std::string::npos) option = 0;
    const auto row = [&](const std::string& label) {
      auto it = t.rows.find(label);
      return it == t.rows.end() ? std::vector<std::optional<double>>(static_cast<std::size_t>(t.columns)) : it->second;
    };
    const auto at = [](const std::vector<std::optional<double>>& r, int i) {
      return r[static_cast<std::size_t>(i)].value_or(0);
    };
    const auto gross = row("Gross Principal"), tax = row("Capital Gains Tax"), net = row("(a) Net Principal");
    const auto plain = row("(a) Principal"), sale_cost = row("Cost of Sale"), reinvested = row("Reinvested Prin.");
    const auto payments = row("(b) Payments"), deduction = row("(c) Charitable"), percent = row("Deduction");
    const auto savings = row("(d) Income Tax Savings"), gains = row("Capital Gains"), cost = row("(e) Out-of-pocket");
    const auto rate = row("(f) Rate of Return");
    // A row only other pages' options fill stands on none of this page's
    // (every_option's sale, kept and trust columns show no "Capital Gain"
    // of an annuity's payments, nor an equivalent rate).
    {
      std::istringstream in(page);
      for (std::string line; std::getline(in, line);)
        if (line.rfind("       Capital Gain ", 0) == 0 || line.rfind("       Equivalent", 0) == 0)
          EXPECT_NE(line.find_first_of("0123456789"), std::string::npos) << "a row without figures\n" << page;
    }
    const std::vector<std::string> savings_marks =
        t.marks.count("(d) Income Tax Savings") ? t.marks.at("(d) Income Tax Savings") : std::vector<std::string>(9);
    const bool sold_on_page = t.rows.count("Gross Principal") != 0;
    for (int i = 0; i < t.columns; ++i, ++option) {
      SCOPED_TRACE(std::string(rc ? "RC" : "RG") + " option " + std::to_string(option + 1) + "\n" + page);
      const bool sold = at(tax, i) != 0;
      const double a = sold_on_page ? at(net, i) : at(plain, i);
      if (sold_on_page) {
        EXPECT_EQ(at(gross, i), P);
        // A sale's tax is the gains rate on its gain; the gifts pay none.
        if (sold) EXPECT_NEAR(at(tax, i), std::round(c.gain_rate * gain), 0.5);
        EXPECT_EQ(a, at(gross, i) - at(tax, i));
      } else {
        EXPECT_EQ(a, P);
      }
      const double invested = sale_cost[static_cast<std::size_t>(i)] ? at(reinvested, i) : a;
      if (sale_cost[static_cast<std::size_t>(i)]) EXPECT_EQ(at(reinvested, i), a - at(sale_cost, i));
      // Payments are the payout rate on what is invested (the rate read off
      // the payments themselves: 5% or 6% of whole thousands).
      const double payout = std::round(at(payments, i) / invested * 1000) / 10;
      EXPECT_NEAR(at(payments, i), payout / 100 * invested, 0.5);
      // (d) is the rate for tax savings on (c): never negative, nothing
      // without a deduction; marked "#", less the gains tax of the first year.
      if (deduction[static_cast<std::size_t>(i)]) {
        EXPECT_NEAR(at(percent, i), std::round(at(deduction, i) / P * 1000) / 10, 0.051);
        double expected = c.deduction_rate * at(deduction, i);
        if (savings_marks[static_cast<std::size_t>(i)] == "#")
          expected -= c.gain_rate * reported[static_cast<std::size_t>(option)];
        EXPECT_NEAR(at(savings, i), expected, 1.0);
      } else {
        EXPECT_FALSE(savings[static_cast<std::size_t>(i)].has_value()) << "a saving without a deduction";
      }
      EXPECT_GE(at(savings, i), 0);
      // The gains tax a gift avoids: the gains rate on the gain it does not
      // report (none for a sale, which pays it).
      if (rg && !sold && gains[static_cast<std::size_t>(i)])
        EXPECT_NEAR(at(gains, i), c.gain_rate * (gain - reported[static_cast<std::size_t>(option)]), 1.0);
      if (sold) EXPECT_FALSE(gains[static_cast<std::size_t>(i)].has_value());
      // (e) is its formula of the figures printed above it.
      double expected_cost = 0;
      if (t.cost_formula == "(a)-(d)")
        expected_cost = a - at(savings, i);
      else if (t.cost_formula == "Gross Prin.-(d)")
        expected_cost = at(gross, i) - at(savings, i);
      else if (t.cost_formula == "(a)-(d)-Cap. Gains")
        expected_cost = a - at(savings, i) - at(gains, i);
      else
        ADD_FAILURE() << "cost formula " << t.cost_formula;
      EXPECT_EQ(at(cost, i), expected_cost) << t.cost_formula;
      EXPECT_NEAR(at(rate, i), at(payments, i) / at(cost, i) * 100, 0.051);
    }
  }
  EXPECT_GE(tables, 2);

  for (const HandRow& hand : c.hand) {
    const std::size_t at = page_start(text, hand.title);
    ASSERT_NE(at, std::string::npos) << hand.title;
    EXPECT_EQ(row_figures(text, hand.label, at), hand.figures) << hand.title << " / " << hand.label;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnRowLabels,
    ::testing::Values(
        // The sale: 18.8% x 400,000 = $75,200 of gains tax, $424,800 invested
        // at 5% = $21,240, 4.2% of its whole $500,000 on RC, 5% of the
        // $424,800 on RG. Kept intact: $25,000 on $500,000 (5%) and, less
        // the $75,200 it avoids, on $424,800 (5.9%). The annuity trust's
        // savings 35% x 242,150 = $84,753: RC 500,000 - 84,753 = $415,247
        // (6%), RG 415,247 - 75,200 = $340,047 (7.4%).
        LabelCase{"every_option",
                  "",
                  500000,
                  100000,
                  0.35,
                  0.188,
                  0,
                  {{"Return Based on Cost of Plan", "Capital Gains Tax", {75200}},
                   {"Return Based on Cost of Plan", "(a) Net Principal", {424800, 500000, 500000}},
                   {"Return Based on Cost of Plan", "(b) Payments", {21240, 25000, 25000}},
                   {"Return Based on Cost of Plan", "(d) Income Tax Savings", {84753}},
                   {"Return Based on Cost of Plan", "(e) Out-of-pocket", {500000, 500000, 415247}},
                   {"Return Based on Cost of Plan", "(f) Rate of Return", {4.2, 5, 6}},
                   {"Cost Reduced by Capital Gains Tax Savings", "(e) Out-of-pocket", {424800, 424800, 340047}},
                   {"Cost Reduced by Capital Gains Tax Savings", "(f) Rate of Return", {5, 5.9, 7.4}}}},
        // A 2% cost of sale on the sale and the unitrust: the sale's gain
        // is 200,000 - 50,000 - 4,000 = $146,000, its tax 23.8% of it
        // $34,748; it reinvests 200,000 - 34,748 - 4,000 = $161,252 at 6%
        // = $9,675, 4.8% of $200,000 on RC.
        LabelCase{"sale",
                  "optlist.cost_flag[0]=1\noptlist.cost_sale[0]=0.02\n"
                  "optlist.cost_flag[1]=1\noptlist.cost_sale[1]=0.02\n",
                  200000,
                  50000,
                  0.37,
                  0.238,
                  0.02,
                  {{"Return Based on Cost of Plan", "Capital Gains Tax", {34748}},
                   {"Return Based on Cost of Plan", "Reinvested Prin.", {161252, 196000}},
                   {"Return Based on Cost of Plan", "(b) Payments", {9675, 11760}},
                   {"Return Based on Cost of Plan", "(e) Out-of-pocket", {200000, 168071}},
                   {"Return Based on Cost of Plan", "(f) Rate of Return", {4.8, 7}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a gain there is nothing for RG and GRG to show: no page, no line.
TEST(ReturnPagesProbe, CashGiftHasNoCapitalGainsPages) {
  const std::string chart = ::testing::TempDir() + "returns_cash_only.txt";
  const std::string probe = run_probe("cash", "", chart);
  const std::string pages = read_text(chart);
  EXPECT_EQ(pages.find("Cost Reduced by Capital Gains Tax Savings"), std::string::npos);
  EXPECT_NE(pages.find("Return Based on Cost of Plan"), std::string::npos);
  EXPECT_NE(probe.find("can be produced for a gift of appreciated property only"), std::string::npos);
}

// A page of the every-page probe's layout: its orientation, part and title,
// its place in the part, and its texts line by line (by their tops).
struct laid_page {
  std::string head;
  bool portrait = false;
  int index = 0;
  std::map<int, std::vector<std::string>> lines;
  bool holds(const std::string& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
      return std::find(line.second.begin(), line.second.end(), text) != line.second.end();
    });
  }
};

// The case's pages as printed, with the probe's settings. Named by the
// settings and the process: tests laying out the same case run at once.
std::vector<laid_page> lay_out_every_page(const std::string& name, const std::string& settings) {
  const std::string out = ::testing::TempDir() + "returns_every_page_" + name + "_" +
                          std::to_string(std::hash<std::string>{}(settings)) + "_" + std::to_string(::getpid());
  const std::string command = "VLM_PROBE_DIAGRAMS=box VLM_PROBE_SCHEME=Mono " + settings + " " + VLM_EVERY_PAGE_PROBE +
                              " --every-page " + out + " " + VLM_PAGE_CASES + "/returns_" + name + ".txt > " + out +
                              ".log 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_text(out + ".log");
  std::vector<laid_page> pages;
  std::istringstream in(read_text(out + ".txt"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "page") {
      std::string orientation, number, row, drawn, title;
      laid_page p;
      words >> orientation >> number >> row >> p.index >> kind >> drawn;
      std::getline(words, title);
      p.head = orientation + " " + row + title;
      p.portrait = orientation == "p";
      pages.push_back(p);
    } else if (kind == "T" && !pages.empty()) {
      std::string font;
      int left = 0, top = 0, right = 0, bottom = 0;
      words >> font >> left >> top >> right >> bottom;
      std::string text;
      std::getline(words, text);
      text.erase(0, text.find_first_not_of(' '));
      // (The footer's texts are left out.)
      if (font.find('f') == std::string::npos) pages.back().lines[top].push_back(text);
    }
  }
  return pages;
}

// A page a table goes on to, under "Page n".
bool continued_page(const laid_page& p) {
  return std::any_of(p.lines.begin(), p.lines.end(), [](const auto& line) {
    return line.second.size() == 1 && std::regex_match(line.second.front(), std::regex("Page [0-9]+"));
  });
}

// Whether page `at` goes on with the table of the page before.
bool goes_on(const std::vector<laid_page>& pages, std::size_t at) {
  return at > 0 && pages[at - 1].head == pages[at].head && pages[at - 1].index + 1 == pages[at].index;
}

// Every option at 14 points five lines lower (the charts' additional top
// margin; four lines lower the turned table is now set a step smaller and
// its notes stand with row (d)): a table's results and notes go on over two
// pages after row (d), and a "#" note that sends the reader to "the page
// before" finds row (d) there.
TEST(ReturnPagesProbe, SavingsNoteAwayFromRowDNamesNoWrongPage) {
  LEAVE_TO_THE_NORMAL_BUILD(
      "lays out this table's pages (the sanitizer build watches the planner in the every-page cases)");
  const std::vector<laid_page> pages =
      lay_out_every_page("every_option", "VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=5");
  int notes = 0;
  for (std::size_t at = 0; at < pages.size(); ++at) {
    bool note = false, away = false;
    for (const auto& [top, texts] : pages[at].lines)
      for (const std::string& text : texts) {
        note = note || text.rfind("Row (d)", 0) == 0;
        away = away || text.rfind("Row (d) on the page before", 0) == 0;
      }
    notes += note ? 1 : 0;
    if (away)
      EXPECT_TRUE(goes_on(pages, at) && pages[at - 1].holds("(d)"))
          << pages[at].head << " #" << pages[at].index + 1
          << ": a note sends the reader to row (d) on the page before, which does not hold it";
  }
  EXPECT_GT(notes, 0) << "no \"#\" note stands away from row (d) in this case";
}

// Upright tables in large fonts under a lowered top: a page a table goes on
// to holds three of its labelled rows or more ("(c)", "Capital Gains", ...),
// or the results (e) and (f), and the equivalent rate stands under the rate
// or goes on with its notes after a page that ends with the rate (a page
// once went on with (c) and (d) alone, a third of it empty, or with the
// equivalent rate alone and the notes, the page before having room for it).
TEST(ReturnPagesProbe, UprightTablesGoOnWithRowsEnoughToRead) {
  LEAVE_TO_THE_NORMAL_BUILD(
      "lays out these tables' pages (the sanitizer build watches the planner in the every-page cases)");
  for (const char* settings :
       {"VLM_PROBE_FONT_SIZE=140 VLM_PROBE_TOP_MARGIN=4", "VLM_PROBE_FONT_SIZE=143 VLM_PROBE_TOP_MARGIN=3"}) {
    SCOPED_TRACE(settings);
    const std::vector<laid_page> pages = lay_out_every_page("every_option", settings);
    int continued = 0;
    for (std::size_t at = 0; at < pages.size(); ++at) {
      const laid_page& p = pages[at];
      if (!p.portrait || !goes_on(pages, at) || !continued_page(p) ||
          (p.head.find("Return Based on") == std::string::npos && p.head.find("Cost Reduced by") == std::string::npos))
        continue;
      ++continued;

      int labelled = 0;
      for (const auto& [top, texts] : p.lines) {
        const std::string& first = texts.front();
        const bool label = first.size() == 3 && first.front() == '(' && first.back() == ')';
        labelled += label || first == "Capital Gains" || first == "Equivalent" ? 1 : 0;
      }
      const bool results = p.holds("(e)") && p.holds("(f)");
      // The equivalent rows may go on alone with the notes that explain
      // them after a page that ends with the rate they adjust (where that
      // page has no room for them, which the every-page check measures).
      const bool equivalent_alone = p.holds("Equivalent") && !p.holds("(f)");
      bool explained = false;
      for (const auto& [top, texts] : p.lines)
        for (const std::string& text : texts) explained = explained || text.rfind("Adjusted upward", 0) == 0;
      const bool after_the_rate = pages[at - 1].holds("(f)") && explained;
      EXPECT_TRUE(labelled >= 3 || results || (equivalent_alone && after_the_rate))
          << p.head << " #" << p.index + 1 << " goes on with " << labelled << " labelled row(s)";
      EXPECT_FALSE(equivalent_alone && !after_the_rate)
          << p.head << " #" << p.index + 1 << " holds the equivalent rate without the rate";
    }
    EXPECT_GT(continued, 0);
  }
}

// ---- in process, the case's records set directly

class ReturnPages : public PageFixture {
 protected:
  void SetUp() override {
    set_up_pages("returns_");
    register_gift_pages();
    config_42->charts_portrait = config_42->graphs_portrait = 1;
    set_case_defaults(1);
    totlist->prog_num = 1;
    totlist->donor_bracket = 0.37;
    totlist->cgflag = 1;
    agelist->num_lives = 1;
    agelist->ages[0] = 70;
  }
  // Option slot i as the engine leaves it.
  void option(int i, char letter, double rate, double deduct_frac) {
    optlist->num_options = static_cast<std::int16_t>(std::max<int>(optlist->num_options, i + 1));
    optlist->optchar[i] = letter;
    optlist->interest[i] = rate;
    optlist->deduct_frac[i] = optlist->charity_frac[i] = deduct_frac;
    // A trust that passes its tests: the engine's figures are not reset
    // with the case, and a test before may have left a failing one's.
    optlist->aux_factor[i] = 0;
    optlist->short_name1[i] = "Option";
    optlist->short_name2[i] = "Plan";
    new60list->principal[i] = 100000;
    new60list->cost_basis[i] = 40000;
    new60list->amount_word[i] = 1;
    new62list->property_type[i] = 1;
  }
  void select(std::initializer_list<std::int16_t> ids) {
    totlist->num_charts[1] = 0;
    for (std::int16_t id : ids) totlist->chart_format[1][totlist->num_charts[1]++] = id;
  }
  std::string save_chart() {
    const std::string text = write_chart_file();
    output_device = OUTPUT_SCREEN;
    return text;
  }
  std::string save_case(const std::string& name) {
    EXPECT_EQ(save_input_file(folder, name, 0), 1);
    return read_text(folder + name);
  }
};

// The option's "tax-free" flag also holds the user's answer to "Is this
// income taxable or tax-free?": a two-life gift annuity has no tax-free
// part (no expected return multiple), and viewing, counting and printing its
// pages must leave the flag, and the whole case file, as they were.
TEST_F(ReturnPages, ViewingAndCountingLeaveTheCaseUnchanged) {
  option(0, 'g', 6, 0.4);
  optlist->notes[0] = 1;
  optlist->tax_free_per_year[0] = 0;
  option(1, 'u', 5, 0.49);
  optlist->notes[1] = 1;
  optlist->interest[1] = 0;  // no payments: nothing tax-free either
  agelist->num_lives = 2;
  agelist->ages[1] = 68;
  select({12, 13, 14, 15, 16, 17});
  // The case file holds its own name and path, which the first save sets:
  // the file saved a second time is the one to compare.
  save_case("case.inp");
  const std::string before = save_case("case.inp");
  for (std::int16_t id = 12; id <= 17; ++id) EXPECT_EQ(page_check_pages(id), 1) << id;
  const std::string chart = save_chart();
  const std::string after = save_case("case.inp");
  EXPECT_EQ(optlist->notes[0], 1);
  EXPECT_EQ(optlist->notes[1], 1);
  EXPECT_TRUE(before == after) << "the case file changed";
  // Nothing to gross up: no equivalent return.
  EXPECT_EQ(chart.find("Equivalent"), std::string::npos);
}

// Four options: options 1 to 3 on the first page, the fourth alone on the
// next; the graph pages the same, on one scale.
TEST_F(ReturnPages, OptionsInGroupsOfThree) {
  for (int i = 0; i < 4; ++i) option(i, 'u', 5 + i, 0.5 - 0.05 * i);
  select({12, 15});
  EXPECT_EQ(page_check_pages(12), 2);
  EXPECT_EQ(page_check_pages(15), 2);
  const std::string chart = save_chart();
  const std::size_t second = page_start(chart, "ASSUMPTIONS:", 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(row_figures(chart, "(b) Payments").size(), 3u);
  EXPECT_EQ(row_figures(chart, "(b) Payments", second), std::vector<double>{8000});
}

// In landscape with assumption pages each graph takes two pages: the
// assumptions, then the chart alone.
TEST_F(ReturnPages, LandscapeGraphsAlternateAssumptionsAndChart) {
  option(0, 'u', 5, 0.49);
  set_portrait(0);
  compute_page_metrics();
  config_header->print_assumption_pages = 1;
  select({15});
  EXPECT_EQ(page_check_pages(15), 2);
  const auto page_texts = [&](std::int16_t index) {
    surface.calls.clear();
    pos_x = pos_y = 0;
    page_table[15].producer(15, index);
    std::string texts;
    for (const std::string& call : surface.calls_starting("text ")) texts += call + "\n";
    return texts;
  };
  const std::string assumptions = page_texts(0), chart = page_texts(1);
  EXPECT_NE(assumptions.find("ASSUMPTIONS:"), std::string::npos) << assumptions;
  EXPECT_EQ(assumptions.find("Equivalent Return"), std::string::npos) << assumptions;
  EXPECT_EQ(chart.find("ASSUMPTIONS:"), std::string::npos) << chart;
  EXPECT_NE(chart.find("Rate of Return"), std::string::npos) << chart;
  config_header->print_assumption_pages = 0;
  EXPECT_EQ(page_check_pages(15), 1);
  EXPECT_EQ(page_texts(0).find("ASSUMPTIONS:"), std::string::npos);
  set_portrait(1);
  compute_page_metrics();
}

// The figures for one kind: a cost of $0 gives no rate (and no equivalent
// return), never a division by zero; the graph's second layer is the
// equivalent return less the rate.
TEST_F(ReturnPages, FiguresOfTheReturnKinds) {
  option(0, 'a', 5, 0.5);
  optlist->notes[0] = 1;  // tax-free payments
  return_figures f;
  compute_return_figures(0, 0, f);
  EXPECT_NEAR(f.tax_savings[0], 0.37 * 50000, 1e-6);
  EXPECT_NEAR(f.cost[0], 100000 - 18500, 1e-6);
  EXPECT_NEAR(f.rate[0], 5000 / 81500.0 * 100, 1e-9);
  ASSERT_EQ(f.equivalent[0], 1);
  const double equivalent = f.equivalent_return[0];
  compute_return_figures(0, 1, f);
  EXPECT_NEAR(f.equivalent_return[0], equivalent - f.rate[0], 1e-9);
  compute_return_figures(2, 0, f);
  EXPECT_NEAR(f.cost[0], 100000, 1e-9);

  new60list->cost_basis[0] = 0;
  optlist->deduct_frac[0] = 1;
  totlist->donor_bracket = 0.5;
  totlist->dcap_bracket = 0.5 - 0.038;
  new67list->donor_niit = 1;
  compute_return_figures(1, 0, f);
  EXPECT_LT(std::fabs(f.cost[0]), 0.5);
  EXPECT_EQ(f.no_cost[0], 1);
  EXPECT_EQ(f.rate[0], 0);
  EXPECT_EQ(f.equivalent_return[0], 0);
  EXPECT_TRUE(std::isfinite(f.equivalent_payments[0]));
}

// A trust failing its tests saves no tax: its cost is the whole principal
// on every kind of return, and its rate of return is its payout rate. By
// hand, $100,000 with a $40,000 basis, 37% for tax savings: a trust that
// passes saves 37% x (c).
TEST_F(ReturnPages, TrustFailingItsTestsSavesNoTax) {
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2024");
  totlist->giftyear = 2024;
  totlist->giftmonth = 2;
  totlist->giftday = 14;
  struct Failing {
    const char* test;
    char letter;
    double payout, factor, exhaustion;
  };
  const Failing failing[] = {
      {"5% probability", 'a', 7, 0.26670, 0.0612},  // payments $7,000, rate 7%
      {"10% remainder, annuity trust", 'a', 12, 0.08, 0},
      {"10% remainder, unitrust", 'u', 15, 0.09, 0},
      {"payout below 5%", 'a', 4, 0.60, 0},
      {"payout above 50%", 'a', 55, 0.10, 0},
  };
  for (const Failing& c : failing) {
    SCOPED_TRACE(c.test);
    option(0, c.letter, c.payout, c.factor);
    optlist->aux_factor[0] = c.exhaustion;
    // A trust just passing the same tests, beside it.
    option(1, 'a', 7, 0.30);
    optlist->aux_factor[1] = 0.04;
    for (int kind : {0, 1, 2}) {
      SCOPED_TRACE(kind);
      return_figures f;
      compute_return_figures(kind, 0, f);
      EXPECT_NEAR(f.deduction[0], c.factor * 100000, 0.01) << "row (c) still holds the remainder's value";
      EXPECT_EQ(f.tax_savings[0], 0);
      EXPECT_EQ(f.cg_savings_lt[0] + f.cg_savings_st[0], 0);
      EXPECT_EQ(f.income_from_savings[0], 0);
      EXPECT_NEAR(f.cost[0], 100000, 1e-9);
      EXPECT_NEAR(f.rate[0], c.payout, 1e-9);
      EXPECT_NEAR(f.tax_savings[1], 0.37 * 30000, 1e-6);
      if (kind == 0) EXPECT_NEAR(f.cost[1], 100000 - 11100, 1e-6);
      if (kind == 1) EXPECT_GT(f.cg_savings_lt[1], 0);
    }
  }
}

TEST_F(ReturnPages, PagesOnImages) {
  ensure_gui_application();
  QDir().mkpath(VLM_SCREENS_DIR);
  option(0, 'u', 5, 0.49033);
  option(1, 'a', 5, 0.50586);
  optlist->notes[1] = 1;
  option(2, 'g', 6, 0.40703);
  optlist->notes[2] = 1;
  optlist->prop_type[2] = 5;
  optlist->tax_free_per_year[2] = 1531.2;
  optlist->gain_per_year[2] = 2296.8;
  optlist->gain_total[2] = 35578.2;
  select({12, 15});
  for (std::int16_t id : {12, 15}) {
    auto page = platform::make_image_surface(816, 1056);
    draw_dc = measure_dc = page.get();
    reset_font_state();
    select_base_font();
    compute_page_metrics();
    ASSERT_GE(page_check_pages(id), 1);
    pos_x = pos_y = 0;
    // Each row is drawn as the first page of a run of its own, however many
    // pages the row before it took.
    page_counter = wanted_page = 1;
    output_suppressed = 0;
    page_table[id].producer(id, 0);
    const std::string name = std::string(VLM_SCREENS_DIR "/returns_") + page_table[id].abbrev + ".png";
    EXPECT_TRUE(platform::save_image_png(*page, name.c_str()));
    const platform::Pixmap pixels = platform::image_pixels(*page);
    int inked = 0;
    for (platform::Colour c : pixels.pixels) inked += c != platform::rgb(255, 255, 255);
    EXPECT_GT(inked, 1000);
  }
  draw_dc = measure_dc = &surface;
}

}  // namespace
