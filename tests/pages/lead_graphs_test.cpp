// The three graphs of the lead trust program (Summary of Benefits bar graph,
// Principal Projection and Charitable Payout Projection line graphs), drawn
// by the lead probe: the call records of the fixed-metric surface against
// golden texts; which page of each orientation carries the assumptions and
// which the graph; no payout graph without a charitable plan or with a
// one-year term; and, saved as a workbook and read back by xlrd, the plotted
// values are the engine's yearly figures discounted year by year and the
// bars are the Summary of Benefits page's own figures. The pages are also
// drawn on Qt images for a person to look at (build/screens/lead_graphs/).
#include <gtest/gtest.h>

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
#include "pages/lead_case.h"
#include "support/golden.h"

namespace {
constexpr int SG = 39, PG = 40, CPG = 41;

// A non-grantor annuity trust, unitrust and no trust over 25 years at a 5%
// present-value rate; a grantor unitrust and annuity trust of one year
// without present values; a grantor case without a charitable plan.
const lead_case non_grantor{"graphs_non_grantor", 0, 25, 0.05, {{'a', 0.06}, {'u', 0.055}, {'n'}}, ""};
const lead_case grantor_one_year{"graphs_grantor_one_year", 2, 1, 0, {{'u', 0.06}, {'a', 0.05}}, ""};
const lead_case no_charitable{"graphs_no_charitable", 2, 25, 0, {{'r'}, {'n'}}, ""};

struct drawn {
  int pages = -1;        // the row's page count
  std::string calls;     // the call record (empty for an image)
  probe_output figures;  // the engine's figures of the case
};

// Page `page` of graph row `row` in orientation p, l or L, drawn to `file`
// (.txt: the call record; .png: an image).
// With `config` the probe reads its configuration from that folder.
drawn draw(const lead_case& c, int row, int page, char orientation, const std::string& file,
           const std::string& config = "") {
  const std::string base = test_scratch(std::string("lead_") + c.name);
  std::ofstream(base + ".case") << case_text(c, {row});
  std::remove(file.c_str());
  const std::string log = base + "_graph.log";
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen ") + VLM_LEAD_PROBE +
                              (config.empty() ? "" : " --config " + config) + " --graph " + std::to_string(row) + ":" +
                              std::to_string(page) + ":" + orientation + ":" + file + " " + base + ".case > " + log +
                              " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_text(log);
  drawn d;
  const std::string out = read_text(log);
  const auto at = out.find("graph_pages=");
  if (at != std::string::npos) d.pages = std::atoi(out.c_str() + at + 12);
  d.figures = parse_probe_log(out);
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".txt") == 0) d.calls = read_text(file);
  return d;
}

bool has_text(const std::string& calls, const std::string& text) { return calls.find(" " + text) != std::string::npos; }

struct golden_graph {
  const lead_case* c;
  int row;
  char orientation;
  const char* golden;
};

TEST(LeadGraphs, CallRecordsMatchTheirGoldens) {
  const golden_graph graphs[] = {
      {&non_grantor, SG, 'l', "lead_graph_summary_non_grantor.txt"},
      {&non_grantor, PG, 'l', "lead_graph_principal_non_grantor.txt"},
      {&non_grantor, CPG, 'l', "lead_graph_payout_non_grantor.txt"},
      {&non_grantor, PG, 'p', "lead_graph_principal_non_grantor_portrait.txt"},
      {&grantor_one_year, SG, 'p', "lead_graph_summary_grantor_one_year_portrait.txt"},
      {&grantor_one_year, PG, 'l', "lead_graph_principal_grantor_one_year.txt"},
  };
  for (const golden_graph& g : graphs) {
    SCOPED_TRACE(g.golden);
    const drawn d = draw(*g.c, g.row, 0, g.orientation, ::testing::TempDir() + g.golden);
    EXPECT_EQ(d.pages, 1);
    expect_golden(g.golden, d.calls);
  }
}

// The series and bars are named by the plans' payouts and long names, the
// layers by whom they benefit; the line graphs run over the years of the term.
TEST(LeadGraphs, NamesAndCaptions) {
  const drawn bars = draw(non_grantor, SG, 0, 'l', ::testing::TempDir() + "lead_names_sg.txt");
  for (const char* text : {"(1)  6% Non-Grantor Lead Annuity Trust", "(2)  5.5% Non-Grantor Lead Unitrust",
                           "(3)  No Trust", "Benefit to Family", "Benefit to Charity", "Total Benefit ("})
    EXPECT_TRUE(has_text(bars.calls, text)) << text;
  const drawn donor = draw(grantor_one_year, SG, 0, 'l', ::testing::TempDir() + "lead_names_sg_grantor.txt");
  EXPECT_TRUE(has_text(donor.calls, "Benefit to Donor"));
  EXPECT_FALSE(has_text(donor.calls, "Benefit to Family"));
  const drawn payout = draw(non_grantor, CPG, 0, 'l', ::testing::TempDir() + "lead_names_cpg.txt");
  for (const char* text : {"6% Non-Grantor Lead Annuity Trust", "No Trust", "Payout to Charity (", "Year"})
    EXPECT_TRUE(has_text(payout.calls, text)) << text;
}

// An organization called by a long name in the largest presentation font:
// the bar graph's key, whose entry "Benefit to" the name is wider than the
// room right of its place, still says which part of a bar is whose, upright
// and turned (it was left out).
TEST(LeadGraphs, BarGraphKeepsItsKeyForALongNameInALargeFont) {
  const std::string folder = long_name_configuration("lead_graphs_long_name_config", VLM_DATA_DIR, 140);
  for (const char orientation : {'p', 'l'}) {
    const drawn bars = draw(non_grantor, SG, 0, orientation,
                            ::testing::TempDir() + "lead_long_name_sg_" + orientation + ".txt", folder);
    for (const char* text : {"Benefit to Riverside Community", "Benefit to Family"})
      EXPECT_TRUE(has_text(bars.calls, text)) << orientation << ": " << text;
  }
  set_configuration(builtin_configuration());
}

// Portrait: one page, the assumptions with the graph under them and the
// footer. Landscape: the graph under the page's heading, with the footer;
// with assumptions pages, an assumptions page with its footer first, then
// the graph page.
TEST(LeadGraphs, EachOrientationPlacesAssumptionsAndGraph) {
  for (int row : {SG, PG, CPG}) {
    SCOPED_TRACE(row);
    const std::string title = row == SG ? "Total Benefit (" : row == PG ? "Principal (" : "Payout to Charity (";
    const std::string heading = row == SG   ? "Summary of Benefits"
                                : row == PG ? "Principal Projection"
                                            : "Charitable Payout Projection";
    const std::string file = ::testing::TempDir() + "lead_orientation.txt";
    const drawn portrait = draw(non_grantor, row, 0, 'p', file);
    EXPECT_EQ(portrait.pages, 1);
    EXPECT_TRUE(has_text(portrait.calls, "ASSUMPTIONS:"));
    EXPECT_TRUE(has_text(portrait.calls, "IRS Discount Rate is 5%"));
    EXPECT_TRUE(has_text(portrait.calls, title));
    const drawn alone = draw(non_grantor, row, 0, 'l', file);
    EXPECT_EQ(alone.pages, 1);
    EXPECT_FALSE(has_text(alone.calls, "ASSUMPTIONS:"));
    EXPECT_TRUE(has_text(alone.calls, heading));
    EXPECT_TRUE(has_text(alone.calls, "IRS Discount Rate is 5%"));
    EXPECT_TRUE(has_text(alone.calls, title));
    const drawn assumptions = draw(non_grantor, row, 0, 'L', file);
    EXPECT_EQ(assumptions.pages, 2);
    EXPECT_TRUE(has_text(assumptions.calls, "ASSUMPTIONS:"));
    EXPECT_TRUE(has_text(assumptions.calls, "PRESENT VALUE AT 5%:"));
    EXPECT_TRUE(has_text(assumptions.calls, "IRS Discount Rate is 5%"));
    EXPECT_FALSE(has_text(assumptions.calls, title));
    const drawn graph = draw(non_grantor, row, 1, 'L', file);
    EXPECT_FALSE(has_text(graph.calls, "ASSUMPTIONS:"));
    EXPECT_TRUE(has_text(graph.calls, "IRS Discount Rate is 5%"));
    EXPECT_TRUE(has_text(graph.calls, title));
  }
}

// No charitable plan, or a term of one year: no Charitable Payout Projection
// page is counted and its producer draws nothing.
TEST(LeadGraphs, NoPayoutGraphWithoutCharitablePlanOrWithOneYear) {
  for (const lead_case* c : {&no_charitable, &grantor_one_year}) {
    SCOPED_TRACE(c->name);
    const drawn d = draw(*c, CPG, 0, 'p', ::testing::TempDir() + "lead_no_payout.txt");
    EXPECT_EQ(d.pages, 0);
    EXPECT_FALSE(has_text(d.calls, "ASSUMPTIONS:"));
    EXPECT_EQ(d.calls.find("line_to"), std::string::npos);
  }
  // The other two graphs are there for either case.
  EXPECT_EQ(draw(no_charitable, PG, 0, 'p', ::testing::TempDir() + "lead_no_payout.txt").pages, 1);
  EXPECT_EQ(draw(grantor_one_year, SG, 0, 'p', ::testing::TempDir() + "lead_no_payout.txt").pages, 1);
}

// ---- the plotted values, read back from a workbook

struct sheet {
  std::string name;
  std::map<int, std::map<int, std::string>> labels;
  std::map<int, std::map<int, double>> numbers;
  std::map<int, int> years;  // the rows a year names (a number cell in the format "0" first)
  // The numbers of the first row whose first cell is `label`.
  std::vector<double> row_numbers(const std::string& label) const {
    for (const auto& [r, cells] : labels) {
      auto first = cells.find(0);
      if (first == cells.end() || first->second != label) continue;
      std::vector<double> out;
      auto it = numbers.find(r);
      if (it != numbers.end())
        for (const auto& [col, v] : it->second) out.push_back(v);
      return out;
    }
    return {};
  }
  // The numbers of the row that `year` names, after the year.
  std::vector<double> year_numbers(int year) const {
    for (const auto& [r, y] : years) {
      if (y != year) continue;
      std::vector<double> out;
      for (const auto& [col, v] : numbers.at(r))
        if (col > 0) out.push_back(v);
      return out;
    }
    return {};
  }
  std::vector<std::string> row_labels(const std::string& first_label) const {
    for (const auto& [r, cells] : labels) {
      auto first = cells.find(0);
      if (first == cells.end() || first->second != first_label) continue;
      std::vector<std::string> out;
      for (const auto& [col, text] : cells)
        if (col > 0) out.push_back(text);
      return out;
    }
    return {};
  }
};

std::vector<sheet> read_workbook(const std::string& xls) {
  const std::string dump = xls + ".dump";
  EXPECT_EQ(std::system((std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " ") + xls + " > " + dump + " 2>&1").c_str()), 0);
  std::vector<sheet> sheets;
  std::istringstream in(read_text(dump));
  static const std::regex cell(R"((\d+) (\d+) (label|number|formula) (.*?) \| (.*))");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("sheet ", 0) == 0) {
      sheets.emplace_back();
      sheets.back().name = line.substr(6);
      continue;
    }
    std::smatch m;
    if (sheets.empty() || !std::regex_match(line, m, cell)) continue;
    const int r = std::stoi(m[1]), col = std::stoi(m[2]);
    if (m[3] == "label") sheets.back().labels[r][col] = m[4];
    if (m[3] == "number") sheets.back().numbers[r][col] = std::atof(m[4].str().c_str());
    if (m[3] == "number" && col == 0 && m[5] == "0") sheets.back().years[r] = std::stoi(m[4]);
  }
  return sheets;
}

const sheet* sheet_named(const std::vector<sheet>& sheets, const std::string& prefix) {
  for (const sheet& s : sheets)
    if (s.name.rfind(prefix, 0) == 0) return &s;
  return nullptr;
}

class LeadGraphValues : public ::testing::TestWithParam<lead_case> {};

TEST_P(LeadGraphValues, AreTheEnginesYearlyFigures) {
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0) GTEST_SKIP() << "xlrd is missing";
  const lead_case& c = GetParam();
  const std::string xls = test_scratch(std::string("lead_") + c.name + ".xls");
  const probe_output p = run_probe(c, xls, {35, SG, PG, CPG});
  const std::vector<sheet> sheets = read_workbook(xls);
  const int plans = static_cast<int>(c.plans.size());
  const int n = c.years;
  const auto discounted = [&](int plan, const char* slot, int y) {
    return p.at(plan, std::string(slot) + "[" + std::to_string(y) + "]") / std::pow(1 + c.pv_rate, y);
  };
  const auto charitable = [&](int plan) {
    const char l = c.plans[static_cast<std::size_t>(plan)].letter;
    return l == 'a' || l == 'u';
  };

  // The principal of every plan, years 0 to the term.
  const sheet* principal = sheet_named(sheets, "Principal Projection");
  ASSERT_NE(principal, nullptr);
  EXPECT_EQ(static_cast<int>(principal->row_labels("Year").size()), plans);
  for (int y = 0; y <= n; ++y) {
    const auto values = principal->year_numbers(2024 + y);
    ASSERT_EQ(static_cast<int>(values.size()), plans) << 2024 + y;
    for (int i = 0; i < plans; ++i)
      // Whole dollars, as the page prints them (the discounting here may
      // differ from the page's by a little).
      EXPECT_NEAR(values[static_cast<std::size_t>(i)], discounted(i, "yr_value", y), 0.51) << 2024 + y;
  }
  EXPECT_TRUE(principal->year_numbers(2024 + n + 1).empty());

  // The payments to the organization, years 1 to the term; zero for a plan
  // that pays it nothing.
  const sheet* payout = sheet_named(sheets, "Charitable Payout Projection");
  if (n < 2) {
    EXPECT_EQ(payout, nullptr);
  } else {
    ASSERT_NE(payout, nullptr);
    EXPECT_TRUE(payout->year_numbers(2024).empty());
    for (int y = 1; y <= n; ++y) {
      const auto values = payout->year_numbers(2024 + y);
      ASSERT_EQ(static_cast<int>(values.size()), plans) << 2024 + y;
      for (int i = 0; i < plans; ++i)
        EXPECT_NEAR(values[static_cast<std::size_t>(i)], charitable(i) ? discounted(i, "yr_payout", y) : 0, 0.51);
    }
  }

  // The bars: the family's (or donor's) benefit and the organization's, as
  // the Summary of Benefits page prints them (whole dollars, so that a bar's
  // total is the page's Total Benefit).
  const sheet* bars = sheet_named(sheets, "Summary of Benefits Bar");
  const sheet* summary = nullptr;
  for (const sheet& s : sheets)
    if (s.name == "Summary of Benefits") summary = &s;
  ASSERT_NE(bars, nullptr);
  ASSERT_NE(summary, nullptr);
  const std::string family = c.type == 2 ? "Benefit to Donor" : "Benefit to Family";
  for (const std::string& label : {family, std::string("Benefit to Charity")}) {
    const auto drawn_values = bars->row_numbers(label);
    const auto page_values = summary->row_numbers(label);
    ASSERT_EQ(static_cast<int>(drawn_values.size()), plans) << label;
    ASSERT_EQ(drawn_values.size(), page_values.size()) << label;
    for (int i = 0; i < plans; ++i)
      EXPECT_NEAR(drawn_values[static_cast<std::size_t>(i)], page_values[static_cast<std::size_t>(i)], 0.5) << label;
  }
  // The organization's bar is the present value of its payments.
  const auto to_organization = bars->row_numbers("Benefit to Charity");
  for (int i = 0; i < plans; ++i) {
    double sum = 0;
    for (int y = 0; y <= n; ++y) sum += discounted(i, "yr_payout", y);
    EXPECT_NEAR(to_organization[static_cast<std::size_t>(i)], sum, 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LeadGraphValues,
                         ::testing::Values(non_grantor, grantor_one_year,
                                           lead_case{"graphs_grantor_clat_25", 2, 25, 0, {{'a', 0.05}, {'r'}}, ""},
                                           lead_case{"graphs_non_grantor_clut_1", 0, 1, 0.04, {{'u', 0.07}}, ""}),
                         [](const ::testing::TestParamInfo<lead_case>& info) { return std::string(info.param.name); });

// The pages on Qt images, portrait and landscape, for a person to look at.
TEST(LeadGraphs, DrawOnImages) {
  const std::string folder = std::string(VLM_SCREENS_DIR) + "/lead_graphs/";
  std::filesystem::create_directories(folder);
  const char* names[3] = {"summary", "principal", "payout"};
  for (int row : {SG, PG, CPG})
    for (char orientation : {'p', 'l'}) {
      const std::string png = folder + names[row - SG] + (orientation == 'p' ? "_portrait" : "_landscape") + ".png";
      draw(non_grantor, row, 0, orientation, png);
      EXPECT_GT(std::filesystem::exists(png) ? std::filesystem::file_size(png) : 0, 10000u) << png;
    }
}
}  // namespace
