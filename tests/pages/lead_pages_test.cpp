// The table pages of the lead trust program (Benefits and Tax Consequences,
// Summary of Benefits, Cash Flow Comparison, Detailed Cash Flow Analysis),
// written by the lead probe to a plain-text chart file as Save Chart File
// writes it, against golden texts. Then read back: each plan's deduction on
// the pages is the engine's, the family benefit is worked again from the
// engine's figures, every year row of the tables is the engine's yearly
// arrays, and each row's page count is the pages its producer drew. Saved
// as RTF and as a workbook, the pages read by unrtf and xlrd carry the same
// amounts and percentages.
//
// The family benefit of the first case worked by hand (non-grantor, 5%
// lead annuity trust of $250,000 for 20 years, transfer tax paid from other
// funds, present values at 5%):
//   1. ending principal - estate tax added by the gift = P, discounted:
//      P / 1.05^20 (no gains tax subtracted: the option is clear);
//   2. no generation skipping tax (not asked for);
//   3. not a grantor trust: no tax savings, no income tax paid by the donor;
//   4. transfer tax from other funds: less the gift tax and the capital gains
//      tax on it, in the gift year, not discounted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "pages/lead_case.h"
#include "pages/workbook_columns.h"
#include "support/golden.h"

namespace {
double pv(double x, double rate, int years) { return x / std::pow(1 + rate, years); }

class LeadPages : public ::testing::TestWithParam<lead_case> {};

TEST_P(LeadPages, PagesAgreeWithTheEngine) {
  const lead_case& c = GetParam();
  const std::string chart = test_scratch(std::string("lead_") + c.name + ".txt");
  const probe_output p = run_probe(c, chart);
  const std::string text = read_text(chart);
  expect_golden(std::string("lead_") + c.name + ".txt", text);
  ASSERT_EQ(p.plans.size(), c.plans.size());
  const int plans = static_cast<int>(c.plans.size());
  const int n = c.years;
  const double r = c.pv_rate;

  // Counts and drawn pages agree.
  const char* titles[6] = {"Benefits and Tax Consequences", "Summary of Benefits",      "Cash Flow Comparison",
                           "Detailed Cash Flow Analysis",   "Payout Comparison Survey", "Taxation Schedule"};
  ASSERT_EQ(p.page_counts.size(), 6u);
  for (int j = 0; j < 6; ++j)
    EXPECT_EQ(p.page_counts[static_cast<std::size_t>(j)], pages_titled(text, titles[j])) << titles[j];

  // A plan's caption on the survey ("No Trust", "...Lead Annuity Trust")
  // never ends a page: its first row follows on the same page. On the
  // 20-year survey its row once fell on the next page, the caption left alone.
  // Every payout row stands in the same columns, the first row of a further
  // page too (whose leading blanks were once counted again from the pen's
  // place in the proportional font, one too many).
  std::set<std::size_t> payout_columns;
  std::istringstream sheets(text);
  for (std::string page; std::getline(sheets, page, '\f');) {
    if (page.find(titles[4]) == std::string::npos) continue;
    std::vector<std::string> lines;
    std::istringstream in(page);
    static const std::regex payout_row(R"(^ +[0-9]+(\.[0-9]+)?%  )");
    for (std::string l; std::getline(in, l);) {
      if (l.find_first_not_of(' ') == std::string::npos) continue;
      if (std::regex_search(l, payout_row)) payout_columns.insert(l.find('%'));
      lines.push_back(l.substr(l.find_first_not_of(' ')));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      const bool caption = l.size() >= 5 && l.compare(l.find_last_not_of(' ') - 4, 5, "Trust") == 0 &&
                           l.find_first_of("0123456789$") == std::string::npos;
      if (!caption) continue;
      EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1].find('$') != std::string::npos)
          << "\"" << l << "\" ends its page:\n"
          << page;
    }
  }
  EXPECT_LE(payout_columns.size(), 1u) << "payout rows stand in different columns";

  // The deduction of each plan.
  const auto bt = lines_under(text, titles[0]);
  const char* deduction_label = c.type == 0   ? "Gift Tax Deduction"
                                : c.type == 1 ? "Estate Tax Deduction"
                                : c.type == 2 ? "Income Tax Deduction"
                                              : "Gift Tax and Income Tax Deduction";
  const auto deductions = row(bt, deduction_label);
  ASSERT_EQ(deductions.size(), c.plans.size());
  for (int i = 0; i < plans; ++i) EXPECT_NEAR(deductions[static_cast<std::size_t>(i)], p.at(i, "deduction"), 0.5);
  // The taxable gift foots with the rows above it as printed: principal less
  // deduction (super grantor case: $250,000 - $184,870 = $65,130, not the
  // unrounded difference's $65,131).
  if (c.type == 0 || c.type == 3) {
    const auto principal = row(bt, "Principal Placed in Plan"), taxable = row(bt, "Taxable Gift");
    ASSERT_EQ(taxable.size(), c.plans.size());
    for (std::size_t i = 0; i < c.plans.size(); ++i)
      if (c.plans[i].letter != 'n') EXPECT_DOUBLE_EQ(taxable[i], principal[i] - deductions[i]) << "plan " << i + 1;
  }

  // The family benefit, the benefit to the organization and the total, on
  // both summary pages.
  const auto s = lines_under(text, titles[1]);
  const auto family = row(s, c.type == 2 ? "Benefit to Donor" : "Benefit to Family");
  const auto organization = row(s, "Benefit to Charity");
  const auto total = row(s, "Total Benefit");
  ASSERT_EQ(family.size(), c.plans.size());
  for (int i = 0; i < plans; ++i) {
    double payments = 0, income_tax = 0;
    for (int k = 0; k <= n; ++k) {
      payments += pv(p.at(i, "yr_payout[" + std::to_string(k) + "]"), r, k);
      income_tax += pv(p.at(i, "yr_tax[" + std::to_string(k) + "]"), r, k);
    }
    const bool estate_kind = c.type == 0 || c.type == 3;
    double benefit = pv(p.at(i, "final_value") - (estate_kind ? p.at(i, "estate_tax_added") : 0), r, n);
    const bool gst = c.extra.find("pay_gst=1") != std::string::npos;
    if (gst && (estate_kind || (c.type == 1 && c.plans[static_cast<std::size_t>(i)].letter != 'n')))
      benefit -= pv(p.at(i, "gst_tax"), r, n);
    if ((c.type == 2 || c.type == 3) && c.plans[static_cast<std::size_t>(i)].letter != 'n')
      benefit += p.at(i, "income_tax_saving") - income_tax;
    if (c.type == 0 || c.type == 3) benefit -= p.at(i, "gift_tax") + p.at(i, "gift_tax_gain_tax");
    const std::size_t k = static_cast<std::size_t>(i);
    EXPECT_NEAR(family[k], benefit, 1.0) << "plan " << i + 1;
    EXPECT_NEAR(organization[k], payments, 1.0) << "plan " << i + 1;
    EXPECT_NEAR(total[k], family[k] + organization[k], 1.0) << "plan " << i + 1;
  }
  EXPECT_EQ(row(bt, "Total Benefit"), total);

  // The Cash Flow Comparison: each year row is the discounted year-end
  // principal and payment of every plan.
  const auto cf = lines_under(text, titles[2]);
  for (int k = 0; k <= n; ++k) {
    const auto values = row(cf, std::to_string(2024 + k));
    ASSERT_EQ(values.size(), 2u * c.plans.size()) << 2024 + k;
    for (int i = 0; i < plans; ++i) {
      EXPECT_NEAR(values[2 * i], pv(p.at(i, "yr_value[" + std::to_string(k) + "]"), r, k), 1.0);
      EXPECT_NEAR(values[2 * i + 1], pv(p.at(i, "yr_payout[" + std::to_string(k) + "]"), r, k), 1.0);
    }
  }

  // The Detailed Cash Flow Analysis: each plan's total row ends in its
  // ending principal (or its income tax, principal first for a grantor
  // trust's charitable plan).
  const auto dcf = lines_under(text, titles[3]);
  int plan = 0;
  for (const std::string& line : dcf) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || line.compare(first, 3, "TOT") != 0) continue;
    ASSERT_LT(plan, plans);
    const auto values = numbers_of(line.substr(first + 3));
    ASSERT_EQ(values.size(), 6u);
    const char l = c.plans[static_cast<std::size_t>(plan)].letter;
    const bool swap = (c.type == 2 || c.type == 3) && (l == 'a' || l == 'u');
    EXPECT_NEAR(values[swap ? 4 : 5], p.at(plan, "final_value"), 1.0);
    EXPECT_NEAR(values[2], p.at(plan, "payments"), 1.0);
    ++plan;
  }
  EXPECT_EQ(plan, plans);

  // The Taxation Schedule: each plan's total row is the sums of its yearly
  // ordinary income, qualified dividends, gains, tax-free part and tax.
  const auto ts = lines_under(text, titles[5]);
  plan = 0;
  for (const std::string& line : ts) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || line.compare(first, 3, "TOT") != 0) continue;
    ASSERT_LT(plan, plans);
    const auto values = numbers_of(line.substr(first + 3));
    ASSERT_EQ(values.size(), 5u);
    const char* slots[5] = {"yr_ordinary", "yr_qualified", "yr_gain", "yr_tax_free", "yr_tax"};
    for (int k = 0; k < 5; ++k) {
      double sum = 0;
      for (int y = 1; y <= n; ++y) sum += p.at(plan, std::string(slots[k]) + "[" + std::to_string(y) + "]");
      EXPECT_NEAR(values[static_cast<std::size_t>(k)], sum, 1.0) << slots[k] << " plan " << plan + 1;
    }
    ++plan;
  }
  EXPECT_EQ(plan, plans);

  // The payout survey leaves the case as it was: saved before and after the
  // presentation, the case files are the same bytes.
  const std::string base = test_scratch(std::string("lead_") + c.name);
  const std::string before = read_text(base + "_before.inp"), after = read_text(base + "_after.inp");
  EXPECT_FALSE(before.empty());
  EXPECT_TRUE(before == after) << "the case changed while its pages were written";

  // The survey's row at a plan's own level payout is the plan's own figures:
  // its deduction as a share of the principal, the money committed, the
  // total distributed and the net benefit. Rows run 4% to 6% in steps of
  // 2% / steps; other plans have one row each. A case with a step or
  // balloon schedule has no survey (its count says so).
  if (pages_titled(text, titles[4]) == 0) return;
  const auto survey = lines_under(text, titles[4]);
  int charitable = 0;
  for (const plan_input& in : c.plans) charitable += in.letter == 'a' || in.letter == 'u' ? 1 : 0;
  const int steps = charitable == 1 ? 20 : charitable == 2 ? 10 : 5;
  std::size_t at = 0;
  for (int i = 0; i < plans; ++i) {
    const plan_input& in = c.plans[static_cast<std::size_t>(i)];
    // The plan's rows follow the heads' last line (with "Deduction"), or the
    // plan before's rows: a rule and the plan's name line between, or the
    // name line alone at the top of a page.
    if (i == 0) {
      while (at < survey.size() && survey[at].find("Deduction") == std::string::npos) ++at;
      ++at;
    }
    const bool level = (in.letter == 'a' || in.letter == 'u') && in.schedule == 0;
    const int rows = level ? steps + 1 : 1;
    std::vector<std::string> plan_rows;
    for (; at < survey.size() && static_cast<int>(plan_rows.size()) < rows; ++at)
      if (numbers_of(survey[at]).size() >= 3) plan_rows.push_back(survey[at]);
    ASSERT_EQ(static_cast<int>(plan_rows.size()), rows) << "plan " << i + 1;
    int own = 0;
    if (level) {
      own = -1;
      for (int j = 0; j <= steps; ++j)
        if (std::fabs(0.04 + j * 0.02 / steps - in.rate) < 1e-9) own = j;
      if (own < 0) continue;
      char rate[32];
      std::snprintf(rate, sizeof rate, "%.1f%%", in.rate * 100);
      EXPECT_NE(plan_rows[static_cast<std::size_t>(own)].find(rate), std::string::npos)
          << plan_rows[static_cast<std::size_t>(own)];
    }
    const auto values = numbers_of(plan_rows[static_cast<std::size_t>(own)]);
    ASSERT_GE(values.size(), 3u);
    const std::size_t k = static_cast<std::size_t>(i);
    EXPECT_NEAR(values[values.size() - 2], organization[k], 1.0) << "plan " << i + 1;
    EXPECT_NEAR(values[values.size() - 1], family[k], 1.0) << "plan " << i + 1;
  }
}

const lead_case lead_cases[] = {
    {"non_grantor_clat_nt", 0, 20, 0.05, {{'a'}, {'n'}}, ""},
    {"grantor_clut_one_year", 2, 1, 0, {{'u', 0.06}}, ""},
    {"super_grantor_three", 3, 25, 0.04, {{'a', 0.06}, {'u', 0.055}, {'r'}}, ""},
    {"testamentary_step_gst", 1, 15, 0.05, {{'a', 0.05, 1}, {'n'}}, "leadin.pay_gst=1\nleadin.gst_exmax[0]=100000\n"},
    {"non_grantor_balloon", 0, 10, 0, {{'a', 0.05, 2}, {'u', 0.05}}, ""},
};

// A survey range of one rate (its first and last payout the same) shows
// each surveyed plan once, at that rate, not the same row over and over;
// plans that are not surveyed keep their one row.
TEST(LeadSurvey, ARangeOfOneRateHasOneRowAPlan) {
  const lead_case c{
      "survey_one_rate", 0, 10, 0.05, {{'a', 0.05}, {'u', 0.05}, {'n'}}, "leadin.askfirst=0.05\nleadin.asklast=0.05\n"};
  const std::string chart = test_scratch("lead_survey_one_rate.txt");
  run_probe(c, chart, {38});
  std::vector<std::string> rows;
  for (const std::string& line : lines_under(read_text(chart), "Payout Comparison Survey"))
    if (numbers_of(line).size() >= 3) rows.push_back(line);
  ASSERT_EQ(rows.size(), 3u) << read_text(chart);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NE(rows[i].find("5%"), std::string::npos) << rows[i];
}

// An organization's name longer than its column ("Riverside Community", 19
// letters, under "Payout to" in columns of 10 and 12) is broken between its
// words, each line within the column: it once ran over the Income column.
// So it is under the payout survey's "Payout to", where it once pushed the
// heads beside it into one run-on line.
TEST(LeadPageHeads, ALongOrganizationNameStaysOverItsColumn) {
  const std::string folder = long_name_configuration("lead_heads_config", VLM_DATA_DIR);

  const lead_case& c = lead_cases[0];
  const std::string base = test_scratch("lead_heads"), chart = base + ".txt";
  std::ofstream(base + ".case") << case_text(c, {36, 37, 38});
  std::remove(chart.c_str());
  const std::string command = std::string(VLM_LEAD_PROBE) + " --config " + folder + " --chart " + chart + " " + base +
                              ".case > " + base + ".log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(base + ".log");
  const std::string text = read_text(chart);
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  int heads = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    for (std::size_t at = lines[k].find("Payout to"); at != std::string::npos;
         at = lines[k].find("Payout to", at + 1)) {
      if (lines[k].compare(at, 17, "Payout to Charity") == 0) continue;  // a graph title, not a head
      ++heads;
      const std::size_t end = at + 9;  // the column ends here (right-aligned) or one after (centred)
      bool riverside = false, community = false;
      for (std::size_t j = k + 1; j < std::min(lines.size(), k + 4); ++j)
        for (const char* word : {"Riverside", "Community"}) {
          const std::size_t w = lines[j].find(word, end >= 13 ? end - 13 : 0);
          if (w == std::string::npos || w > end + 1) continue;
          (word[0] == 'R' ? riverside : community) = true;
          EXPECT_GE(w + 12, end) << "\"" << word << "\" starts left of its column:\n" << lines[k] << "\n" << lines[j];
          EXPECT_LE(w + std::strlen(word), end + 1) << "\"" << word << "\" ends right of its column:\n"
                                                    << lines[k] << "\n"
                                                    << lines[j];
        }
      EXPECT_TRUE(riverside && community) << lines[k];
    }
  }
  EXPECT_GT(heads, 1) << text;
  // The survey's heads run from "Payout" to the first plan's rule; the
  // whole name stands only in "to Riverside Community" over its column.
  const auto survey = lines_under(text, "Payout Comparison Survey");
  const auto first = std::find_if(survey.begin(), survey.end(), [](const std::string& l) {
    return l.find("Payout") != std::string::npos && l.find("Survey") == std::string::npos;
  });
  ASSERT_NE(first, survey.end()) << text;
  for (auto l = first; l != survey.end() && l->find("-----") == std::string::npos; ++l)
    for (std::size_t at = l->find("Riverside Community"); at != std::string::npos;
         at = l->find("Riverside Community", at + 1))
      EXPECT_TRUE(at >= 3 && l->compare(at - 3, 3, "to ") == 0) << "the name runs on in the survey's heads:\n" << *l;
  set_configuration(builtin_configuration());
}

// IRC 2010(c)(3) (as amended in 2025): $15,000,000 for 2026, indexed for
// inflation after 2026; the shipped table ends with its 2026 row. A gift in
// 2026 whose trust ends in 2046 with estate tax added at the term's end
// (the assets kept without a trust, $30,000,000 of estate) uses the 2026
// amount twice, the second time unindexed: the assumptions name each year's
// amount as the estate pages do, never the 2026 amount as a later year's law.
// With no estate tax added only the gift year's exclusion is stated.
TEST(LeadExclusion, AYearPastTheTableIsNamedUnindexed) {
  const lead_case kept{
      "exclusion_kept", 0, 20, 0.05, {{'n'}, {'a', 0.05}}, "leadin.yr=2026\nleadin.donor_estate=30000000\n"};
  const std::string chart = test_scratch("lead_exclusion_kept.txt");
  const probe_output p = run_probe(kept, chart, {34});
  ASSERT_EQ(p.plans.size(), 2u);
  ASSERT_NE(p.at(0, "estate_tax_added"), 0) << "the kept assets add estate tax at the term's end";
  const std::string text = read_text(chart);
  EXPECT_NE(text.find("Basic exclusion in 2026 is $15,000,000."), std::string::npos) << text;
  EXPECT_NE(text.find("Unindexed 2026 exclusion in 2046 is $15,000,000."), std::string::npos) << text;
  EXPECT_EQ(text.find("Basic exclusion is $15,000,000."), std::string::npos) << text;

  const lead_case trust_only{"exclusion_trust", 0, 20, 0.05, {{'a', 0.05}}, "leadin.yr=2026\n"};
  const std::string chart2 = test_scratch("lead_exclusion_trust.txt");
  run_probe(trust_only, chart2, {34});
  const std::string text2 = read_text(chart2);
  EXPECT_NE(text2.find("Basic exclusion is $15,000,000."), std::string::npos) << text2;
  EXPECT_EQ(text2.find("Unindexed"), std::string::npos) << text2;
}

INSTANTIATE_TEST_SUITE_P(Cases, LeadPages, ::testing::ValuesIn(lead_cases),
                         [](const ::testing::TestParamInfo<lead_case>& info) { return std::string(info.param.name); });
}  // namespace

namespace {
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Runs of blanks and line ends as one blank.
std::string collapsed(const std::string& s) {
  std::string out;
  for (char ch : s) {
    const bool blank = ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : ch;
  }
  return out;
}

// The percentages of a line, and the decimals each is written with.
std::vector<std::pair<double, int>> percents_of(const std::string& line) {
  std::vector<std::pair<double, int>> out;
  static const std::regex percent(R"((-?[0-9]+)(?:\.([0-9]+))?%)");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), percent); it != std::sregex_iterator(); ++it)
    out.emplace_back(std::atof((*it)[0].str().c_str()), static_cast<int>((*it)[2].length()));
  return out;
}

const char* const page_titles[6] = {"Benefits and Tax Consequences", "Summary of Benefits",      "Cash Flow Comparison",
                                    "Detailed Cash Flow Analysis",   "Payout Comparison Survey", "Taxation Schedule"};

// The figures of a table row: amounts and factors (not percentages), each
// with the decimals it is written with.
std::vector<std::pair<double, int>> figures_of(const std::string& line) {
  std::vector<std::pair<double, int>> out;
  static const std::regex figure(R"((-?)\$?([0-9][0-9,]*)(?:\.([0-9]+))?(?![0-9%.,]))");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), figure); it != std::sregex_iterator(); ++it) {
    std::string digits;
    for (char ch : (*it)[2].str())
      if (ch != ',') digits += ch;
    if ((*it)[3].length() > 0) digits += "." + (*it)[3].str();
    out.emplace_back(((*it)[1].length() > 0 ? -1 : 1) * std::atof(digits.c_str()), static_cast<int>((*it)[3].length()));
  }
  return out;
}

// The lines of the plain-text pages that carry amounts or percentages (not
// the page numbers of continued pages, which a word processor sets itself).
std::vector<std::string> lines_with_figures(const std::string& text) {
  std::vector<std::string> out;
  for (const char* title : page_titles) {
    // A page a table runs onto starts with its plan and column heads again;
    // the RTF file breaks its pages where the printed page does, not where
    // the chart file does, so the lines between "Page n" and the next year
    // row are not looked for.
    bool continued_heads = false;
    for (const std::string& line : lines_under(text, title)) {
      const std::string t = trimmed(line);
      if (t.rfind("Page ", 0) == 0) {
        continued_heads = true;
        continue;
      }
      if (continued_heads && t.size() >= 4 && std::isdigit(static_cast<unsigned char>(t[0])) != 0 &&
          std::isdigit(static_cast<unsigned char>(t[3])) != 0 && (t.size() == 4 || t[4] == ' '))
        continued_heads = false;
      if (!continued_heads && (!numbers_of(t).empty() || !percents_of(t).empty())) out.push_back(t);
    }
  }
  return out;
}

// A workbook's cells as xlrd reads them.
struct workbook_cell {
  std::string kind, value, format;
};
struct workbook_sheet {
  std::string title;  // the page title: the sheet name without its page number
  std::map<int, std::map<int, workbook_cell>> rows;
};

std::vector<workbook_sheet> read_workbook(const std::string& xls) {
  const std::string dump = xls + ".dump";
  EXPECT_EQ(std::system((std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " ") + xls + " > " + dump + " 2>&1").c_str()), 0);
  std::vector<workbook_sheet> sheets;
  std::istringstream in(read_text(dump));
  static const std::regex cell(R"((\d+) (\d+) (label|number|formula) (.*?) \| (.*))");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("sheet ", 0) == 0) {
      sheets.emplace_back();
      sheets.back().title = std::regex_replace(line.substr(6), std::regex(R"( [0-9]+$)"), "");
      continue;
    }
    std::smatch m;
    if (!sheets.empty() && std::regex_match(line, m, cell))
      sheets.back().rows[std::stoi(m[1])][std::stoi(m[2])] = {m[3], m[4], m[5]};
  }
  return sheets;
}

class LeadPagesRead : public ::testing::TestWithParam<lead_case> {};

// Saved as RTF and read by unrtf, every line of the plain-text pages that
// carries an amount or a percentage is there, in the same order.
TEST_P(LeadPagesRead, RtfHasEveryFigureOfThePages) {
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is not installed";
  const lead_case& c = GetParam();
  const std::string base = test_scratch(std::string("lead_read_") + c.name);
  run_probe(c, base + ".txt");
  run_probe(c, base + ".rtf");
  // A section break ends its paragraph, which unrtf does not show: the
  // pages' rows are sections of columns, so each gets its paragraph end.
  ASSERT_EQ(std::system(("sed 's/\\\\sect\\\\sectd/\\\\par\\\\sect\\\\sectd/g' '" + base + ".rtf' > '" + base +
                         "_read.rtf' && unrtf --text '" + base + "_read.rtf' > '" + base + ".read' 2>/dev/null")
                            .c_str()),
            0);
  const std::string rtf = collapsed(read_text(base + ".read"));
  const std::vector<std::string> lines = lines_with_figures(read_text(base + ".txt"));
  EXPECT_GT(lines.size(), 30u);
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::string wanted = collapsed(line);
    std::size_t found = rtf.find(wanted, at);
    // Not a longer number that starts the same way.
    while (found != std::string::npos && found + wanted.size() < rtf.size() &&
           (std::isdigit(static_cast<unsigned char>(rtf[found + wanted.size()])) != 0 ||
            (rtf[found + wanted.size()] == ',' && found + wanted.size() + 1 < rtf.size() &&
             std::isdigit(static_cast<unsigned char>(rtf[found + wanted.size() + 1])) != 0)))
      found = rtf.find(wanted, found + 1);
    ASSERT_NE(found, std::string::npos) << "not in the RTF after position " << at << ": " << line;
    at = found + wanted.size();
  }
}

// Saved as a workbook and read by xlrd, every row of numbers is a row of the
// plain-text pages, in the same order: each amount cell holds the amount
// shown (to the dollar), each percent cell the percentage shown, and each
// total's sum formula, worked over the sheet's cells, the total shown.
TEST_P(LeadPagesRead, WorkbookHoldsTheAmountsOfThePages) {
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0) GTEST_SKIP() << "xlrd is missing";
  const lead_case& c = GetParam();
  const std::string base = test_scratch(std::string("lead_read_") + c.name);
  run_probe(c, base + ".txt");
  run_probe(c, base + ".xls");
  const std::string text = read_text(base + ".txt");
  const std::vector<workbook_sheet> sheets = read_workbook(base + ".xls");
  std::map<std::string, std::vector<std::string>> page_lines;
  std::map<std::string, std::size_t> cursor;
  for (const char* title : page_titles) page_lines[title] = lines_under(text, title);
  int rows = 0, percent_cells = 0, formulas = 0;
  for (const workbook_sheet& s : sheets) {
    ASSERT_TRUE(page_lines.count(s.title)) << s.title;
    const std::vector<std::string>& lines = page_lines[s.title];
    for (const auto& [r, cells] : s.rows) {
      // The row's amounts (numbers and sums) and percentages, by column.
      std::vector<double> amounts;
      // A total adds figures stored in cents, the page's total the figures
      // themselves: half a cent a figure apart at most.
      std::vector<double> slack;
      std::vector<double> percents;
      std::string label;
      for (const auto& [col, cell] : cells) {
        if (cell.kind == "label") {
          if (col == 0) label = trimmed(cell.value);
        } else if (cell.kind == "number" && cell.format.find('%') != std::string::npos) {
          percents.push_back(std::atof(cell.value.c_str()) * 100);
        } else if (cell.kind == "number") {
          amounts.push_back(std::atof(cell.value.c_str()));
          slack.push_back(0);
        } else {
          std::smatch m;
          ASSERT_TRUE(std::regex_match(cell.value, m, std::regex(R"(SUM\(([A-Z]+)(\d+):([A-Z]+)(\d+)\))")))
              << cell.value;
          double sum = 0;
          int added = 0;
          for (int k = std::stoi(m[2]); k <= std::stoi(m[4]); ++k) {
            auto row_it = s.rows.find(k - 1);
            if (row_it == s.rows.end()) continue;
            auto it = row_it->second.find(col);
            if (it != row_it->second.end() && it->second.kind == "number") {
              sum += std::atof(it->second.value.c_str());
              ++added;
            }
          }
          amounts.push_back(sum);
          slack.push_back(0.005 * added);
          ++formulas;
        }
      }
      if (amounts.empty() && percents.empty()) continue;
      ++rows;
      percent_cells += static_cast<int>(percents.size());
      // The next line of the page with this label and these figures.
      const auto matches = [&](const std::string& page_line) {
        const std::string t = trimmed(page_line);
        if (!label.empty() && t.rfind(label, 0) != 0) return false;
        const std::string rest = t.substr(label.size());
        const auto shown = figures_of(rest);
        const auto shown_percents = percents_of(rest);
        if (shown.size() != amounts.size() || shown_percents.size() != percents.size()) return false;
        for (std::size_t k = 0; k < shown.size(); ++k)
          if (std::fabs(shown[k].first - amounts[k]) > 0.5 * std::pow(10.0, -shown[k].second) + slack[k] + 1e-9)
            return false;
        for (std::size_t k = 0; k < percents.size(); ++k)
          if (std::fabs(shown_percents[k].first - percents[k]) > 0.5 * std::pow(10.0, -shown_percents[k].second) + 1e-9)
            return false;
        return true;
      };
      std::size_t& at = cursor[s.title];
      std::size_t k = at;
      while (k < lines.size() && !matches(lines[k])) ++k;
      ASSERT_LT(k, lines.size()) << s.title << " row " << r << " (" << label
                                 << "): no such line of the pages after line " << at;
      at = k + 1;
    }
  }
  EXPECT_GT(rows, 20);
  EXPECT_GT(formulas, 0);
  // A level payout rate heads the pages as a percent cell (so do the
  // survey's rates and deductions, and any rate the pages print).
  bool level = false;
  for (const plan_input& in : c.plans) level = level || ((in.letter == 'a' || in.letter == 'u') && in.schedule == 0);
  if (level) EXPECT_GT(percent_cells, 0);
}

// Read by xlrd, each amount and rate of every sheet (Benefits and Tax
// Consequences, Summary of Benefits, the cash flows with their rate-change
// rows, the Payout Comparison Survey and the Taxation Schedule) stands in the
// column of its heading, as it stands under it on the page.
TEST_P(LeadPagesRead, WorkbookFiguresStandUnderTheirHeadings) {
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0) GTEST_SKIP() << "xlrd is missing";
  const lead_case& c = GetParam();
  const std::string xls = test_scratch(std::string("lead_columns_") + c.name + ".xls");
  run_probe(c, xls);
  ASSERT_EQ(std::system((std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " ") + xls + " > " + xls + ".dump 2>&1").c_str()),
            0);
  int checked = 0;
  const std::vector<std::string> wrong =
      workbook_columns::misplaced(workbook_columns::read_dump(read_text(xls + ".dump")), checked);
  EXPECT_GT(checked, 100);
  for (std::size_t k = 0; k < wrong.size() && k < 10; ++k) ADD_FAILURE() << wrong[k];
}

INSTANTIATE_TEST_SUITE_P(Cases, LeadPagesRead, ::testing::Values(lead_cases[0], lead_cases[2], lead_cases[3]),
                         [](const ::testing::TestParamInfo<lead_case>& info) { return std::string(info.param.name); });
}  // namespace
