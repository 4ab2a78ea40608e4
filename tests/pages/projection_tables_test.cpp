// The year tables and graphs of the life income projection program (Cash
// Flow Comparison, Detailed Cash Flow Analysis, Taxation Schedule, Unitrust
// Makeup Analysis, Build-Up Principal Additions, the three graphs), written
// by the projection probe to a plain-text chart file as Save Chart File
// writes it, against golden texts. Each case's arithmetic is in the comment
// above it. Every year row is then read off the pages and compared with the
// engine's yearly arrays (printed by the probe), each total with the sum of
// its column, each present value with the discounted sum, and the page
// count of every row with the pages its producer drew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pages/page_test_support.h"
#include "pages/workbook_columns.h"
#include "support/golden.h"
#include "support/libreoffice.h"

namespace {
struct option_input {
  char letter;
  double rate;
  int unit_type = 0;
  double yield = 0.04;
  double growth = 0.03;
};

struct case_input {
  int years = 5;
  double principal = 100000;
  double basis = 1;
  double pv_rate = 0;
  std::vector<option_input> options;
  std::vector<int> pages;
  std::string extra;
  int additions = 0;  // the gift and its additions of a build-up
};

std::string case_text(const case_input& c) {
  std::ostringstream s;
  s << "totlist.prog_num=2\ntotlist.principal=" << c.principal
    << "\ntotlist.irs_rate=0.05\ntotlist.ask_mort_table=4\ntotlist.life_dorate=3\n"
       "totlist.giftyear=2024\ntotlist.giftmonth=2\ntotlist.giftday=14\nagelist.gift_date=2/14/2024\n"
       "agelist.num_lives=1\nagelist.ages[0]=65\n";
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
  if (c.additions > 0) {
    s << "bldlist.complex_bldup=1\nbldlist.count=" << c.additions << "\n";
    for (int k = 0; k < c.additions; ++k) {
      s << "bldlist.principal[" << k << "]=" << (k == 0 ? c.principal : 5000) << "\nbldlist.princ_pos[" << k
        << "]=" << k << "\n";
      // Gift annuity rates of 5.5% for the first 20 gifts, 6.25% after.
      for (std::size_t i = 0; i < c.options.size(); ++i)
        s << "bldlist.annuity[" << i * 76 + k << "]=" << (k < 20 ? 5.5 : 6.25) << "\nbldlist.orig_annuity["
          << i * 76 + k << "]=" << (k < 20 ? 5.5 : 6.25) << "\n";
    }
  }
  s << c.extra;
  s << "totlist.num_charts[2]=" << c.pages.size() << "\n";
  for (std::size_t j = 0; j < c.pages.size(); ++j) s << "totlist.chart_format[" << 40 + j << "]=" << c.pages[j] << "\n";
  return s.str();
}

// ---- what the probe printed

struct probe_output {
  std::vector<std::map<std::string, double>> options;
  std::vector<char> letters;
  std::vector<int> page_counts;
  std::vector<std::string> messages;
  double at(int option, const std::string& name) const {
    auto it = options[static_cast<std::size_t>(option)].find(name);
    return it == options[static_cast<std::size_t>(option)].end() ? 0 : it->second;
  }
  double at(int option, const std::string& slot, int k) const {
    return at(option, slot + "[" + std::to_string(k) + "]");
  }
};

probe_output parse_probe(const std::string& text) {
  probe_output p;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == "option") {
      p.options.emplace_back();
      p.letters.push_back(0);
    } else if (name == "message") {
      p.messages.push_back(value);
    } else if (name.rfind("pages[", 0) == 0) {
      p.page_counts.push_back(std::atoi(value.c_str()));
    } else if (!p.options.empty()) {
      if (name == "letter")
        p.letters.back() = value.empty() ? 0 : value[0];
      else
        p.options.back()[name] = std::atof(value.c_str());
    }
  }
  return p;
}

// ---- the pages

// The amounts of a line, with their commas and dollar signs. An amount wider
// than its column on the plain-text device touches the next one, so the
// comma groups say where one ends.
std::vector<double> numbers_of(const std::string& line) {
  std::vector<double> out;
  static const std::regex amount(R"((\$?)(-?)([0-9]{1,3}(?:,[0-9]{3})*)(?![0-9%]))");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), amount); it != std::sregex_iterator(); ++it) {
    std::string digits;
    for (char ch : (*it)[3].str())
      if (ch != ',') digits += ch;
    out.push_back(((*it)[2].length() > 0 ? -1 : 1) * std::atof(digits.c_str()));
  }
  return out;
}

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::string part;
  for (char ch : text) {
    if (ch == at) {
      parts.push_back(part);
      part.clear();
    } else {
      part += ch;
    }
  }
  parts.push_back(part);
  return parts;
}

std::string trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// One option's table of a row: its year rows (year label -> numbers), the
// TOT and PV rows.
struct table {
  std::map<int, std::vector<double>> years;
  std::vector<double> tot, pv;
  int heads = 0;                        // head blocks written ("YR" lines)
  bool fees = false, tax_free = false;  // the optional columns of the heads
  int pages = 0;
};

const char* const row_titles[] = {"Cash Flow Comparison",
                                  "Detailed Cash Flow Analysis",
                                  "Taxation Schedule",
                                  "Unitrust Makeup Analysis",
                                  "",
                                  "Build-Up Principal Additions",
                                  "Summary of Benefits",
                                  "Principal Projection",
                                  "Income Projection"};
std::string title_of(int row) { return row_titles[row - 21]; }

// The pages of a chart file, each with the row whose title its heading holds.
struct page_text {
  int row = 0;
  std::string text;
};

std::vector<page_text> pages_of(const std::string& chart, const std::vector<int>& rows) {
  std::vector<page_text> pages;
  for (const std::string& text : split(chart, '\f')) {
    if (trimmed(text).empty()) continue;
    page_text p;
    p.text = text;
    // The title is the first line after the heading that names a row.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line) && p.row == 0;)
      for (int row : rows)
        if (trimmed(line) == title_of(row)) p.row = row;
    pages.push_back(p);
  }
  return pages;
}

// The sections of a row: a new one begins on each page with "ASSUMPTIONS:".
std::vector<table> tables_of(const std::vector<page_text>& pages, int row) {
  std::vector<table> tables;
  for (const page_text& page : pages) {
    if (page.row != row) continue;
    if (page.text.find("ASSUMPTIONS:") != std::string::npos || tables.empty()) tables.emplace_back();
    table& t = tables.back();
    ++t.pages;
    if (page.text.find("Management") != std::string::npos || page.text.find("Mgmt") != std::string::npos) t.fees = true;
    if (page.text.find("Tax-Free") != std::string::npos) t.tax_free = true;
    std::istringstream in(page.text);
    for (std::string line; std::getline(in, line);) {
      const std::string s = trimmed(line);
      if (s.rfind("YR", 0) == 0) ++t.heads;
      if (s.rfind("TOT ", 0) == 0) t.tot = numbers_of(s.substr(3));
      if (s.rfind("PV ", 0) == 0) t.pv = numbers_of(s.substr(2));
      if (s.size() > 5 && std::isdigit(static_cast<unsigned char>(s[0])) && s.find_first_not_of("0123456789") == 4 &&
          s[4] == ' ') {
        const auto values = numbers_of(s.substr(4));
        if (!values.empty()) t.years[std::atoi(s.c_str())] = values;
      }
    }
  }
  return tables;
}

struct TableCase {
  const char* name;
  case_input input;
};
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class ProjectionTables : public ::testing::TestWithParam<TableCase> {};

std::string run_probe(const std::string& name, const case_input& input, const std::string& chart) {
  const std::string base = ::testing::TempDir() + "tables_" + name;
  {
    std::ofstream out(base + ".case");
    out << case_text(input);
  }
  return run_probe_on(VLM_PROJECTION_PROBE, base + ".case", chart, base + ".log");
}

double discounted_sum(const probe_output& p, int option, const std::string& slot, int first, int n, double r) {
  double sum = 0;
  for (int k = first; k <= n; ++k) sum += p.at(option, slot, k) / std::pow(1 + r, k);
  return sum;
}

// The options that have a section of a row, in order.
std::vector<int> sections(const probe_output& p, int row, const case_input& c) {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(c.options.size()); ++i) {
    const char l = p.letters[static_cast<std::size_t>(i)];
    const int kind = c.options[static_cast<std::size_t>(i)].unit_type;
    if ((row == 22 || row == 23) && std::string("obrq").find(l) != std::string::npos) continue;
    if (row == 24 && !(l == 'u' && (kind == 2 || kind == 4))) continue;
    out.push_back(i);
  }
  return out;
}

TEST_P(ProjectionTables, RowsTotalsAndCountsAgreeWithTheEngine) {
  const TableCase& param = GetParam();
  const case_input& c = param.input;
  const std::string chart = ::testing::TempDir() + "tables_" + std::string(param.name) + ".txt";
  const probe_output p = parse_probe(run_probe(param.name, c, chart));
  const std::string text = read_text(chart);
  expect_golden(std::string("tables_") + param.name + ".txt", text);
  const int n = c.years;
  const double r = c.pv_rate;
  const auto pages = pages_of(text, c.pages);

  // Each row's count is the number of pages drawn under its title.
  ASSERT_EQ(p.page_counts.size(), c.pages.size());
  for (std::size_t j = 0; j < c.pages.size(); ++j) {
    int drawn = 0;
    for (const auto& page : pages) drawn += page.row == c.pages[j] ? 1 : 0;
    EXPECT_EQ(p.page_counts[j], drawn) << title_of(c.pages[j]);
  }

  // The Build-Up page: one total row per option, the engine's totals over
  // the gift and its additions; every addition year has its row.
  if (std::find(c.pages.begin(), c.pages.end(), 26) != c.pages.end()) {
    std::vector<std::vector<double>> totals;
    int year_rows = 0;
    for (const auto& page : pages) {
      if (page.row != 26) continue;
      std::istringstream in(page.text);
      for (std::string line; std::getline(in, line);) {
        const std::string s = trimmed(line);
        if (s.rfind("TOT ", 0) == 0) totals.push_back(numbers_of(s.substr(3)));
        if (s.size() > 5 && s.find_first_not_of("0123456789") == 4 && s[4] == ' ') ++year_rows;
      }
    }
    ASSERT_EQ(totals.size(), c.options.size());
    for (std::size_t o = 0; o < totals.size(); ++o) {
      const char l = p.letters[o];
      std::vector<int> slots = {0};
      if (l != 'k' && l != 's') slots.insert(slots.end(), {7, 3});
      if (p.at(static_cast<int>(o), "totals[8]") != 0) slots.push_back(8);
      slots.push_back(2);
      ASSERT_EQ(totals[o].size(), slots.size()) << "option " << o + 1;
      for (std::size_t k = 0; k < slots.size(); ++k)
        EXPECT_NEAR(totals[o][k], p.at(static_cast<int>(o), "totals[" + std::to_string(slots[k]) + "]"), 1.0)
            << "Build-Up total " << slots[k] << ", option " << o + 1;
    }
    EXPECT_EQ(year_rows, static_cast<int>(c.options.size()) * c.additions);
  }
  if (std::find(c.pages.begin(), c.pages.end(), 24) != c.pages.end() && sections(p, 24, c).empty()) {
    bool warned = false;
    for (const auto& m : p.messages)
      warned = warned || m.find("cannot produce Unitrust Makeup Analysis chart unless net income unitrust with "
                                "makeup option is chosen.") != std::string::npos;
    EXPECT_TRUE(warned);
  }

  for (int row : c.pages) {
    if (row > 24) continue;
    const auto tables = tables_of(pages, row);
    const auto options = sections(p, row, c);
    if (row == 21) {
      ASSERT_EQ(tables.size(), 1u);
      const table& t = tables[0];
      ASSERT_EQ(t.years.size(), static_cast<std::size_t>(n + 1)) << "every year has its row";
      EXPECT_EQ(t.heads, t.pages) << "every page opens with the column heads";
      const bool after = text.find("After-Tax") != std::string::npos;
      for (std::size_t i = 0; i < options.size(); ++i) {
        const int o = options[i];
        const double rate = p.letters[static_cast<std::size_t>(o)] == 'o' ? 0 : r;
        double payments = 0;
        for (int k = 0; k <= n; ++k) {
          const auto& v = t.years.at(2024 + k);
          const std::size_t at = k == 0 ? i : 2 * i;
          EXPECT_NEAR(v[at], p.at(o, "yr_value", k) / std::pow(1 + rate, k), 1.0) << "principal " << k;
          if (k > 0) {
            const double pay = p.at(o, after ? "yr_after_tax" : "yr_payout", k) / std::pow(1 + r, k);
            EXPECT_NEAR(v[at + 1], pay, 1.0) << "payment " << k;
            payments += v[at + 1];
          }
        }
        const auto& total = r != 0 ? t.pv : t.tot;
        ASSERT_EQ(total.size(), 2 * options.size());
        EXPECT_NEAR(total[2 * i], t.years.at(2024 + n)[2 * i], 0.5);
        EXPECT_NEAR(total[2 * i + 1], payments, n / 2.0 + 1);
        EXPECT_NEAR(total[2 * i + 1], discounted_sum(p, o, after ? "yr_after_tax" : "yr_payout", 0, n, r), 1.0);
      }
      continue;
    }
    ASSERT_EQ(tables.size(), options.size()) << title_of(row);
    for (std::size_t s = 0; s < options.size(); ++s) {
      const int o = options[s];
      const table& t = tables[s];
      EXPECT_EQ(t.heads, t.pages) << title_of(row) << ": every page opens with the column heads";
      // The slots behind the columns whose totals are sums of the rows, and
      // those (principal, tiers, balance) whose total is the last year's.
      std::vector<std::string> columns;
      if (row == 22) {
        columns = {"principal", "yr_appreciation", "yr_income"};
        if (t.fees) columns.push_back("yr_fees");
        columns.push_back("yr_payout");
        if (t.tax_free) columns.push_back("yr_tax_free");
        columns.push_back("yr_after_tax");
      } else if (row == 23) {
        const char l = p.letters[static_cast<std::size_t>(o)];
        const bool trust = l == 'a' || l == 'u', annuity = l >= 'c' && l <= 'h';
        columns = {"yr_payout", "yr_ordinary"};
        if (trust) columns.push_back("tier:yr_undist_ordinary");
        if (!annuity) columns.push_back("yr_qualified");
        if (!annuity && trust) columns.push_back("tier:yr_undist_qualified");
        columns.push_back("yr_gain");
        if (trust) columns.push_back("tier:yr_undist_gain");
        columns.push_back("yr_tax_free");
        columns.push_back("yr_after_tax");
      } else {
        columns = {"yr_payout",       "yr_unitrust_amount", "net_income",
                   "yr_makeup_added", "yr_makeup_paid",     "tier:yr_makeup_balance"};
      }
      const auto value_of = [&](const std::string& column, int k) {
        if (column == "principal") return p.at(o, "yr_value", k) + p.at(o, "yr_estate_value", k);
        if (column == "net_income") return p.at(o, "yr_income", k) - p.at(o, "yr_income_fees", k);
        const std::string slot = column.rfind("tier:", 0) == 0 ? column.substr(5) : column;
        return p.at(o, slot, k);
      };
      for (int k = 1; k <= n; ++k) {
        const auto found = t.years.find(2024 + k);
        ASSERT_NE(found, t.years.end()) << title_of(row) << " year " << 2024 + k;
        ASSERT_EQ(found->second.size(), columns.size()) << title_of(row) << " year " << 2024 + k;
        for (std::size_t col = 0; col < columns.size(); ++col)
          EXPECT_NEAR(found->second[col], value_of(columns[col], k), 1.0)
              << title_of(row) << ", option " << o + 1 << ", " << columns[col] << ", year " << k;
      }
      ASSERT_EQ(t.tot.size(), columns.size()) << title_of(row);
      for (std::size_t col = 0; col < columns.size(); ++col) {
        const bool last = columns[col] == "principal" || columns[col].rfind("tier:", 0) == 0;
        double rows = 0, engine = 0;
        for (int k = 1; k <= n; ++k) {
          rows += t.years.at(2024 + k)[col];
          engine += value_of(columns[col], k);
        }
        if (last) {
          EXPECT_NEAR(t.tot[col], p.at(o, columns[col] == "principal" ? "yr_value" : columns[col].substr(5), n), 1.0)
              << title_of(row) << " TOT " << columns[col];
        } else {
          EXPECT_NEAR(t.tot[col], engine, 1.0) << title_of(row) << " TOT " << columns[col];
          EXPECT_NEAR(t.tot[col], rows, n / 2.0 + 1) << title_of(row) << " TOT of the rows " << columns[col];
        }
      }
      if (r != 0) {
        ASSERT_FALSE(t.pv.empty()) << title_of(row);
        // The first column's present value: payments (Taxation Schedule,
        // makeup) or the discounted last principal (Detailed Cash Flow).
        if (row == 22)
          EXPECT_NEAR(t.pv[0], p.at(o, "yr_value", n) / std::pow(1 + r, n), 1.0);
        else
          EXPECT_NEAR(t.pv[0], discounted_sum(p, o, "yr_payout", 0, n, r), 1.0) << title_of(row) << " PV";
        EXPECT_NEAR(t.pv.back(),
                    row == 24 ? p.at(o, "yr_makeup_balance", n) / std::pow(1 + r, n)
                              : discounted_sum(p, o, "yr_after_tax", 0, n, r),
                    1.0)
            << title_of(row) << " PV";
      } else {
        EXPECT_TRUE(t.pv.empty()) << title_of(row);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectionTables,
    ::testing::Values(
        // A makeup unitrust, an annuity trust and a gift annuity of $100,000
        // each over 5 years at a 5% present-value rate: income 4% a year,
        // growth 3%. The cash flows are discounted (the unitrust's year-1
        // payment of $4,000 after tax by 1.05), every page fits one page.
        // A gift of $100,000 and 40 yearly additions of $5,000 to a gift
        // annuity (rates 5.5% for the first 20 gifts, 6.25% after: every
        // rate with 2 decimals) and a unitrust, projected 45 years: the
        // additions run over several pages; the totals are the engine's.
        TableCase{"buildup_forty", {45, 100000, 1, 0.04, {{'g', 6.1}, {'u', 5}}, {21, 26}, "", 41}},
        // One standard unitrust: the makeup page has no pages and says why.
        TableCase{"standard_unitrust", {5, 100000, 1, 0, {{'u', 5}}, {21, 24}, ""}},
        TableCase{"five_years",
                  {5, 100000, 1, 0.05, {{'u', 5, 2}, {'a', 5}, {'g', 6.1}}, {21, 22, 23, 24, 27, 28, 29}, ""}},
        // A standard unitrust and an annuity trust over 60 years without a
        // present-value rate: the year tables run over two pages or more,
        // each continuation page opening with the caption and the heads.
        TableCase{"sixty_years", {60, 250000, 1, 0, {{'u', 5}, {'a', 6}}, {21, 22, 23}, ""}},
        // Makeup unitrusts of kinds 2 and 4 (the flip unitrust flips after 5
        // years) beside a standard one, 10 years: two makeup sections, the
        // standard unitrust has none; the flip year gets its "Flip" line.
        TableCase{"makeup_kinds",
                  {10,
                   100000,
                   1,
                   0.04,
                   {{'u', 6, 2, 0.03}, {'u', 6, 4, 0.03}, {'u', 6}},
                   {22, 24},
                   "new44list.flip_year[1]=5\n"}},
        // A gift annuity of appreciated property ($40,000 basis of
        // $100,000) to a donor of 65: each payment splits into ordinary
        // income, capital gain and a tax-free part.
        TableCase{"annuity_tiers", {12, 100000, 0.4, 0.05, {{'g', 5.4}}, {22, 23}, ""}},
        // The beneficiary's bracket changes from 24% to 32% in year 5 and
        // the income rate from 4% to 5% in year 7: a rate-change row before
        // year 5 of the Taxation Schedule, a rate-change line before year 7
        // of the Detailed Cash Flow; totals still sum every year row.
        TableCase{"rates_change",
                  {10,
                   100000,
                   1,
                   0,
                   {{'a', 5}},
                   {22, 23},
                   "bldlist.complex_ben_tb=1\nbldlist.ben_bracket[0]=0.24\nbldlist.ben_bracket[1]=0.24\n"
                   "bldlist.ben_bracket[2]=0.24\nbldlist.ben_bracket[3]=0.24\nbldlist.ben_bracket[4]=0.24\n"
                   "bldlist.ben_bracket[5]=0.32\nbldlist.ben_bracket[6]=0.32\nbldlist.ben_bracket[7]=0.32\n"
                   "bldlist.ben_bracket[8]=0.32\nbldlist.ben_bracket[9]=0.32\nbldlist.ben_bracket[10]=0.32\n"
                   "bldlist.yield[7]=0.05\nbldlist.yield[8]=0.05\nbldlist.yield[9]=0.05\nbldlist.yield[10]=0.05\n"}}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

namespace {
// Saved as a workbook and read back by xlrd, every total of the year tables
// is a sum formula over the whole column of year rows (rate-change rows
// between them or not) or, for a principal, tier or balance, the last year
// row; evaluated over the workbook's cells it gives the chart's total.
TEST(ProjectionTablesWorkbook, TotalsAreSumsOverEveryYearRow) {
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0) GTEST_SKIP() << "xlrd is missing";
  // The bracket changes in year 3 and the income rate in year 4: rate-change
  // rows stand inside both tables.
  case_input input{8, 100000, 1, 0, {{'a', 5}, {'u', 6, 2}}, {22, 23, 24}, ""};
  input.extra = "bldlist.complex_ben_tb=1\n";
  for (int k = 0; k <= 8; ++k)
    input.extra += "bldlist.ben_bracket[" + std::to_string(k) + "]=" + (k < 3 ? "0.24\n" : "0.32\n");
  for (int k = 4; k <= 8; ++k) input.extra += "bldlist.yield[" + std::to_string(k) + "]=0.05\n";
  const std::string base = ::testing::TempDir() + "tables_workbook";
  ASSERT_NE(run_probe("workbook_text", input, base + ".txt").find("chart_written=1"), std::string::npos);
  ASSERT_NE(run_probe("workbook", input, base + ".xls").find("chart_written=1"), std::string::npos);
  ASSERT_EQ(std::system(
                (std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " ") + base + ".xls > " + base + ".dump 2>&1").c_str()),
            0);

  // The chart's TOT rows in order.
  std::vector<std::vector<double>> chart_totals;
  {
    std::istringstream in(read_text(base + ".txt"));
    for (std::string line; std::getline(in, line);)
      if (trimmed(line).rfind("TOT ", 0) == 0) chart_totals.push_back(numbers_of(trimmed(line).substr(3)));
  }
  // The workbook, sheet by sheet: numbers by row and column, the rows a year
  // names, and the total rows' formulas.
  struct sheet {
    std::map<std::pair<int, int>, double> numbers;
    std::vector<int> year_rows;
    std::vector<std::pair<int, std::string>> total_formulas;  // column, formula
  };
  std::vector<sheet> sheets;
  std::istringstream dump(read_text(base + ".dump"));
  static const std::regex cell(R"((\d+) (\d+) (label|number|formula) (.*?) \| (.*))");
  int tot_row = -1;
  for (std::string line; std::getline(dump, line);) {
    if (line.rfind("sheet ", 0) == 0) {
      sheets.emplace_back();
      tot_row = -1;
      continue;
    }
    std::smatch m;
    if (sheets.empty() || !std::regex_match(line, m, cell)) continue;
    const int r = std::stoi(m[1]), col = std::stoi(m[2]);
    const std::string kind = m[3], value = m[4];
    if (kind == "number") sheets.back().numbers[{r, col}] = std::atof(value.c_str());
    if (kind == "number" && col == 0 && m[5] == "0" && std::regex_match(value, std::regex(R"(20\d\d\.0)")))
      sheets.back().year_rows.push_back(r);
    if (kind == "label" && col == 0 && value == "TOT") tot_row = r;
    if (kind == "formula" && r == tot_row) sheets.back().total_formulas.push_back({col, value});
  }
  std::size_t next_total = 0;
  int tables = 0;
  for (const sheet& s : sheets) {
    if (s.total_formulas.empty()) continue;
    ASSERT_LT(next_total, chart_totals.size());
    const std::vector<double>& expected = chart_totals[next_total++];
    ASSERT_EQ(s.total_formulas.size(), expected.size());
    ++tables;
    ASSERT_FALSE(s.year_rows.empty());
    // Rows counted from 1 in formulas: the year rows of the table.
    const int first = s.year_rows.front() + 1, last = s.year_rows.back() + 1;
    for (std::size_t k = 0; k < s.total_formulas.size(); ++k) {
      std::smatch m;
      const std::string& f = s.total_formulas[k].second;
      ASSERT_TRUE(std::regex_match(f, m, std::regex(R"(SUM\(([A-Z]+)(\d+):([A-Z]+)(\d+)\))"))) << f;
      const int from = std::stoi(m[2]), to = std::stoi(m[4]);
      if (from == to) {
        EXPECT_EQ(from, last) << f;
      } else {
        EXPECT_LE(from, first) << f << ": the first year row is left out";
        EXPECT_GE(to, last) << f;
      }
      double sum = 0;
      for (int r = from; r <= to; ++r) {
        auto it = s.numbers.find({r - 1, s.total_formulas[k].first});
        if (it != s.numbers.end()) sum += it->second;
      }
      EXPECT_NEAR(sum, expected[k], 1.0) << f;
    }
  }
  EXPECT_GE(tables, 3);
}
}  // namespace

namespace {
// Saved as a workbook, each figure of the Cash Flow Comparisons and the
// Taxation Schedules of a trust and a gift annuity stands in its heading's
// column, the rate-change rows between the years and the total row included.
// The gift annuity's five columns leave two odd characters beside the year,
// which the heads once left out: each of its figures stood one column right
// of its heading.
TEST(ProjectionTablesWorkbook, EachFigureStandsUnderItsHeading) {
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0) GTEST_SKIP() << "xlrd is missing";
  case_input input{10, 1000000, 1, 0, {{'a', 5}, {'g', 6}}, {21, 23}, "bldlist.complex_ben_tb=1\n"};
  for (int k = 0; k <= 10; ++k)
    input.extra += "bldlist.ben_bracket[" + std::to_string(k) + "]=" + (k < 7 ? "0.24\n" : "0.32\n");
  const std::string base = ::testing::TempDir() + "tables_heads_workbook";
  ASSERT_NE(run_probe("heads_workbook", input, base + ".xls").find("chart_written=1"), std::string::npos);
  ASSERT_EQ(std::system(
                (std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " ") + base + ".xls > " + base + ".dump 2>&1").c_str()),
            0);
  const std::vector<workbook_columns::sheet> sheets = workbook_columns::read_dump(read_text(base + ".dump"));
  ASSERT_EQ(sheets.size(), 3u);
  int checked = 0;
  const std::vector<std::string> wrong = workbook_columns::misplaced(sheets, checked);
  EXPECT_GT(checked, 100);
  for (std::size_t k = 0; k < wrong.size() && k < 10; ++k) ADD_FAILURE() << wrong[k];
}
}  // namespace

namespace {
// Every sheet of the workbook `file` in `dir` to a CSV file of its own
// there ("tables.xls" to "tables-<sheet name>.csv"), the cells as
// LibreOffice shows them.
void sheets_to_csv(const std::string& dir, const std::string& file) {
  const std::string command = "cd '" + dir + "' && " + test_support::soffice() +
                              " --headless --convert-to"
                              " 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1' '" +
                              file + "' > soffice.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(dir + "soffice.log");
}

// The figures of a text ("$1,234", "5.5%", "-$12"), as written.
std::vector<std::string> figure_texts(const std::string& line) {
  static const std::regex figure(R"(-?\$?-?\d[\d,]*(\.\d+)?%?)");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), figure); it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  return out;
}

// A makeup unitrust whose year tables carry rate-change lines (a new income
// yield from 2029, a new bracket from 2034), saved as a workbook: every
// year row of every year-table sheet puts each figure in the column of its
// heading, the rows before and after a rate-change line alike, and each
// total, as LibreOffice recomputes it, shows what the page prints (the
// Detailed Cash Flow Analysis' appreciation once stood a column right
// after the first rate-change line, and its total summed only part of it:
// $130,570 on the page).
TEST(ProjectionTablesWorkbook, RateChangeLinesKeepEachFigureUnderItsHeadingAndEachTotal) {
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0) GTEST_SKIP() << "xlrd is missing";
  const std::string dir = ::testing::TempDir() + "rate_change_workbook/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string cases = std::string(VLM_PAGE_CASES) + "/makeup_rate_changes.txt";
  for (const char* kind : {"txt", "xls"}) {
    const std::string chart = dir + "tables." + kind;
    ASSERT_NE(run_probe_on(VLM_PROJECTION_PROBE, cases, chart, dir + kind + ".log").find("chart_written=1"),
              std::string::npos);
  }
  const std::string chart = read_text(dir + "tables.txt");
  // The hand figures of the case's comment, on the page.
  EXPECT_NE(chart.find("  2026       206,000        $6,000        $8,000"), std::string::npos) << chart;
  EXPECT_NE(chart.find("  2029       225,102         6,557        12,020"), std::string::npos) << chart;
  ASSERT_EQ(std::system(
                (std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " ") + dir + "tables.xls > " + dir + "tables.dump 2>&1")
                    .c_str()),
            0);
  const std::vector<workbook_columns::sheet> sheets = workbook_columns::read_dump(read_text(dir + "tables.dump"));
  const std::vector<std::string> tables = {"Cash Flow Comparison", "Detailed Cash Flow Analysis", "Taxation Schedule",
                                           "Unitrust Makeup Analysis"};
  int year_rows = 0;
  for (const workbook_columns::sheet& s : sheets) {
    if (std::find(tables.begin(), tables.end(), s.name) == tables.end()) continue;
    SCOPED_TRACE(s.name);
    // A full year row's figures stand in the columns of every other full
    // year row: the heads' columns.
    std::vector<std::pair<std::string, std::vector<int>>> rows;  // year, columns of its figures
    std::size_t widest = 0;
    for (const auto& [r, cells] : s.rows) {
      const auto year = cells.find(0);
      if (year == cells.end() || !year->second.year()) continue;
      rows.push_back({year->second.value, {}});
      for (const auto& [c, x] : cells)
        if (x.figure()) rows.back().second.push_back(c);
      widest = std::max(widest, rows.back().second.size());
    }
    const std::vector<int>* full = nullptr;
    for (const auto& [year, columns] : rows) {
      if (columns.size() != widest) continue;
      if (full == nullptr) full = &columns;
      ++year_rows;
      EXPECT_EQ(columns, *full) << "year " << year;
    }
  }
  EXPECT_GE(year_rows, 4 * 17 - 1);
  int checked = 0;
  const std::vector<std::string> wrong = workbook_columns::misplaced(sheets, checked);
  EXPECT_GT(checked, 200);
  for (std::size_t k = 0; k < wrong.size() && k < 10; ++k) ADD_FAILURE() << wrong[k];
  const std::vector<std::string> off = workbook_columns::rows_off_the_chart(sheets, chart, checked);
  for (std::size_t k = 0; k < off.size() && k < 10; ++k) ADD_FAILURE() << off[k];

  // LibreOffice recomputes the sums; each sheet's total row, as it shows
  // it, is the page's.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_NO_FATAL_FAILURE(sheets_to_csv(dir, "tables.xls"));
  std::vector<std::string> pages;
  {
    std::istringstream in(chart);
    for (std::string page; std::getline(in, page, '\f');) pages.push_back(page);
  }
  for (const std::string& title : tables) {
    SCOPED_TRACE(title);
    std::string page_total;
    for (const std::string& page : pages) {
      if (page.find("  " + title) == std::string::npos) continue;
      std::istringstream in(page);
      for (std::string line; std::getline(in, line);)
        if (trimmed(line).rfind("TOT ", 0) == 0) page_total = trimmed(line);
      break;
    }
    ASSERT_FALSE(page_total.empty());
    const std::string csv = read_text(dir + "tables-" + title + ".csv");
    std::string sheet_total;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("TOT,", 0) == 0) sheet_total = line;
    ASSERT_FALSE(sheet_total.empty()) << csv;
    // The CSV quotes the fields that hold commas.
    std::vector<std::string> shown;
    bool quoted = false;
    std::string field;
    for (char c : sheet_total + ",") {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        if (!field.empty() && field != "TOT") shown.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    EXPECT_EQ(shown, figure_texts(page_total.substr(3))) << page_total << "\n" << sheet_total;
  }
}
}  // namespace

namespace {
// The year tables of the two projection programs saved as a workbook: every
// year that names a row of a table on the page ("2026") is a number cell in
// the row's first column holding the year, in the format "0", and
// LibreOffice shows it as the page prints it, never "2,026"; no year is left
// a text (which a spreadsheet flags as a number stored as text). Texts that
// hold a year among words stay texts.
struct year_table_case {
  const char* name;
  const char* probe;
  const char* file;  // in the page cases folder
  int program;
  std::vector<int> rows;  // the selected page rows
};
std::ostream& operator<<(std::ostream& out, const year_table_case& c) { return out << c.name; }

const year_table_case year_table_cases[] = {
    // A married couple's estates beside a 40-year projection of three
    // plans: the summary, both estates and every year table.
    {"EstateOverFortyYears", VLM_PROJECTION_PROBE, "every_page_estate_couple", 2, {18, 19, 20, 21, 22, 23, 54}},
    // Rate-change lines between the years, and the makeup analysis.
    {"MakeupRateChanges", VLM_PROJECTION_PROBE, "makeup_rate_changes", 2, {21, 22, 23, 24, 54}},
    {"WealthReplacement", VLM_PROJECTION_PROBE, "every_page_wealth_replacement", 2, {21, 25}},
    // A lead annuity trust and a lead unitrust: every table of the program.
    {"LeadTrusts", VLM_LEAD_PROBE, "diagram_lead_0", 3, {34, 35, 36, 37, 38, 55, 56}},
};

class WorkbookYears : public ::testing::TestWithParam<year_table_case> {};

TEST_P(WorkbookYears, AreNumbersShownAsThePagePrintsThem) {
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0) GTEST_SKIP() << "xlrd is missing";
  const year_table_case& c = GetParam();
  // Named by the process too: runs of the suite at once share the temporary folder.
  const std::string dir = ::testing::TempDir() + "workbook_years_" + c.name + "_" + std::to_string(::getpid()) + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The case with the selection of the test instead of its own.
  std::string input = read_text(std::string(VLM_PAGE_CASES) + "/" + c.file + ".txt");
  input =
      std::regex_replace(input, std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"),
                         "");
  for (std::size_t i = 0; i < c.rows.size(); ++i)
    input += "totlist.chart_format[" + std::to_string(c.program * 20 + static_cast<int>(i)) +
             "]=" + std::to_string(c.rows[i]) + "\n";
  input += "totlist.num_charts[" + std::to_string(c.program) + "]=" + std::to_string(c.rows.size()) + "\n";
  std::ofstream(dir + "case.txt") << input;
  for (const char* kind : {"txt", "xls"})
    ASSERT_NE(
        run_probe_on(c.probe, dir + "case.txt", dir + "years." + kind, dir + kind + ".log").find("chart_written=1"),
        std::string::npos);

  // The years that name the rows of the page's tables, in order.
  std::vector<std::string> printed;
  {
    std::istringstream in(read_text(dir + "years.txt"));
    static const std::regex year_row(R"( *(\d{4}) +[-$(\d].*)");
    std::smatch m;
    for (std::string line; std::getline(in, line);)
      if (std::regex_match(line, m, year_row)) printed.push_back(m[1]);
  }
  ASSERT_GE(printed.size(), 20u);

  // Read by xlrd: the cells shown as years, sheet by sheet.
  ASSERT_EQ(
      std::system(
          (std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " ") + dir + "years.xls > " + dir + "years.dump 2>&1").c_str()),
      0);
  const std::vector<workbook_columns::sheet> sheets = workbook_columns::read_dump(read_text(dir + "years.dump"));
  std::vector<std::string> numbers;
  static const std::regex whole_year(R"((\d{4})\.0)"), year_text(R"( *\d{4} *)");
  for (const workbook_columns::sheet& s : sheets)
    for (const auto& [r, cells] : s.rows)
      for (const auto& [col, x] : cells) {
        const std::string where = s.name + " row " + std::to_string(r) + " column " + std::to_string(col);
        EXPECT_FALSE(x.kind == "label" && std::regex_match(x.value, year_text)) << where << ": a year left a text";
        if (!x.year()) continue;
        std::smatch m;
        EXPECT_EQ(col, 0) << where;
        ASSERT_TRUE(std::regex_match(x.value, m, whole_year)) << where << ": " << x.value;
        numbers.push_back(m[1]);
      }
  EXPECT_EQ(numbers, printed);

  // LibreOffice shows each year as printed: the first field of a line that
  // is a year, with a separator or without, sheet by sheet.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_NO_FATAL_FAILURE(sheets_to_csv(dir, "years.xls"));
  std::vector<std::string> shown;
  static const std::regex shown_year(R"(^(\d{4}|"\d,\d{3}"),)");
  for (const workbook_columns::sheet& s : sheets) {
    const std::string csv = dir + "years-" + s.name + ".csv";
    ASSERT_TRUE(std::filesystem::exists(csv)) << read_text(dir + "soffice.log");
    std::istringstream in(read_text(csv));
    std::smatch m;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, m, shown_year)) shown.push_back(m[1]);
  }
  EXPECT_EQ(shown, printed);
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(ProjectionPrograms, WorkbookYears, ::testing::ValuesIn(year_table_cases),
                         [](const ::testing::TestParamInfo<year_table_case>& info) { return info.param.name; });
}  // namespace

namespace {
// Saved as RTF, the tables read in an independent reader with every total
// of the plain-text chart file.
TEST(ProjectionTablesRtf, ReadsWithTheSameTotals) {
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is not installed";
  const case_input input{5, 100000, 1, 0.05, {{'u', 5, 2}, {'a', 5}, {'g', 6.1}}, {21, 22, 23, 24}, ""};
  const std::string base = ::testing::TempDir() + "tables_rtf";
  ASSERT_NE(run_probe("rtf_text", input, base + ".txt").find("chart_written=1"), std::string::npos);
  ASSERT_NE(run_probe("rtf", input, base + ".rtf").find("chart_written=1"), std::string::npos);
  ASSERT_EQ(std::system(("unrtf --text '" + base + ".rtf' > '" + base + ".read' 2>/dev/null").c_str()), 0);
  const std::string rtf = read_text(base + ".read");
  int totals = 0;
  std::istringstream in(read_text(base + ".txt"));
  for (std::string line; std::getline(in, line);) {
    const std::string s = trimmed(line);
    if (s.rfind("TOT ", 0) != 0 && s.rfind("PV ", 0) != 0) continue;
    for (double x : numbers_of(s.substr(3))) {
      std::string digits = std::to_string(static_cast<long long>(std::llround(std::fabs(x))));
      for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
      EXPECT_NE(rtf.find("$" + digits), std::string::npos) << s << ": $" << digits << " not in the RTF";
      ++totals;
    }
  }
  EXPECT_GT(totals, 40);
  for (const char* title : {"Cash Flow Comparison", "Detailed Cash Flow Analysis", "Taxation Schedule",
                            "Unitrust Makeup Analysis", "After-Tax", "Madeup"})
    EXPECT_NE(rtf.find(title), std::string::npos) << title;

  // Each row of columns is a section with room for every cell: a column
  // break past the section's last column starts a new page in a word
  // processor (the unitrust's Taxation Schedule heads have nine value columns).
  const std::string raw = read_text(base + ".rtf");
  static const std::regex word(R"(\\([a-z]+)(-?\d+)?)");
  int columns = 1, breaks = 0, sections = 0;
  for (auto it = std::sregex_iterator(raw.begin(), raw.end(), word); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1];
    if (name == "sect") {
      columns = 1;
      breaks = 0;
    } else if (name == "cols" && (*it)[2].matched) {
      columns = std::stoi((*it)[2]);
      ++sections;
    } else if (name == "column") {
      ++breaks;
      EXPECT_LT(breaks, columns) << "a column break past the last of " << columns << " columns at byte "
                                 << it->position();
      if (breaks >= columns) break;
    }
  }
  EXPECT_GT(sections, 20);
}
}  // namespace
