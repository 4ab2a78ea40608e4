// The configuration reports written through the print jobs to chart files
// and RTF, and their page layouts at a given page length.
#include "setup/configuration_reports.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "config/gar_table.h"
#include "config/settings_files.h"
#include "output/output_state.h"
#include "output/pagination.h"
#include "output/output_fixture.h"
#include "support/golden.h"
#include "support/run_command.h"

namespace {

class ConfigurationReports : public OutputFixture {
 protected:
  std::filesystem::path folder;
  void SetUp() override {
    OutputFixture::SetUp();
    folder = std::filesystem::temp_directory_path() / ("vlm-reports-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::unsetenv("VLMLIB");
    set_configuration(builtin_configuration());
    config_path = folder.string() + "/";
    reset_settings_defaults();
    irs_rate_count() = 0;
    install_builtin_irs_rates();
    ASSERT_EQ(read_gar_file(VLM_DATA_DIR, "acga2024.gar"), 1);
    output_hooks().output_surface = [this] { return &surface; };
    compute_ok = 1;
    register_configuration_reports();
  }
  void TearDown() override {
    register_job_pages(2, nullptr, nullptr);
    register_job_pages(3, nullptr, nullptr);
    register_job_pages(5, nullptr, nullptr);
    free_gar_table();
    compute_ok = 0;
    std::filesystem::remove_all(folder);
    OutputFixture::TearDown();
  }
  // The job written as a plain-text chart file; the date printed is masked.
  std::string save(std::int16_t job) {
    const std::string path = (folder / "report.txt").string();
    EXPECT_TRUE(open_chart_file(path));
    output_device = OUTPUT_TEXT;
    EXPECT_EQ(write_presentation_file(job), 1);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return std::regex_replace(text.str(), std::regex("Printed: [0-9/]+"), "Printed: (today)");
  }
  // Three organizations, many pooled funds, two disclaimers, a long narrative
  // file name and a disabled narrative.
  static void large_configuration() {
    charity_rec.resize(3, charity_rec[0]);
    org_info.resize(3, org_info[0]);
    org_info_53.resize(3, org_info_53[0]);
    org_info_60.resize(3, org_info_60[0]);
    org_info_61.resize(3, org_info_61[0]);
    org_info_62.resize(3, org_info_62[0]);
    org_info_66.resize(3, org_info_66[0]);
    org_info_70.resize(3, org_info_70[0]);
    org_info_72.resize(3, org_info_72[0]);
    config_header->num_orgs = 3;
    std::strcpy(charity_rec[1].narrative_name, "Second Charity");
    charity_rec[1].heading.clear();
    org_info[1].signing_officers = 2;
    std::strcpy(org_info[1].officer_name, "Ann Smith");
    std::strcpy(org_info_61[1].officer2_name, "Bo Jones");
    std::strcpy(org_info_61[1].officer2_title, "Treasurer");
    org_info_72[1].minimums_in_narratives = 1;
    org_info_72[1].min_annuity = 10000;
    std::strcpy(charity_rec[2].narrative_name, "Third Charity");
    org_info[2].signing_officers = 1;
    org_info_60[2].ny_attest_line = 0;
    std::strcpy(org_info_66[2].bequest_residuary,
                "I give the rest, residue and remainder of my estate to the charity named above, to be used for "
                "its general purposes as its governing board shall decide.");
    pifentry.clear();
    for (int k = 0; k < 12; ++k) {
      pifentry_t fund{};
      fund.letter = static_cast<char>('A' + k);
      std::snprintf(fund.fund_key, sizeof fund.fund_key, "PIF%d", k + 1);
      std::snprintf(fund.name_1, sizeof fund.name_1, "Pooled Fund");
      std::snprintf(fund.name_2, sizeof fund.name_2, "Number %d", k + 1);
      fund.highest_return = 0.05 + 0.00125 * k;
      fund.quote_rate = 0.04;
      pifentry.push_back(fund);
    }
    config_header->num_pooled_funds = 12;
    disclaimers = {{"These figures are illustrations only and are not legal or tax advice."},
                   {"Consult your own advisors before", "making a gift."}};
    config_header->num_disclaimers = 2;
    if (narr_entry.size() > 1) {
      std::strcpy(narr_entry[0].file_name, "a-very-long-narrative-file-name.nar");
      narr_entry[1].enabled = 0;
    }
  }
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
// The page (0-based) that holds the line beginning with `text`; -1 none.
int page_of(const std::vector<report_page>& pages, const std::string& text) {
  for (std::size_t p = 0; p < pages.size(); ++p)
    for (const report_line& line : pages[p])
      for (const report_cell& cell : line.cells)
        if (cell.text.rfind(text, 0) == 0) return static_cast<int>(p);
  return -1;
}
int lines_on(const report_page& page) {
  int n = 0;
  for (const report_line& line : page) n += line.advance;
  return n;
}

TEST_F(ConfigurationReports, ShippedAndLargeConfigurationsAsChartFiles) {
  expect_golden("configuration_shipped.txt", save(3));
  large_configuration();
  const std::string text = save(3);
  expect_golden("configuration_large.txt", text);
  // One page per organization after the narratives.
  EXPECT_NE(text.find("[3]  Third Charity"), std::string::npos);
  EXPECT_NE(text.find("Signing officer #2 for NY: "), std::string::npos);
  EXPECT_NE(text.find("(Blank charity heading)"), std::string::npos);
}

TEST_F(ConfigurationReports, SectionsArePlacedByTheirEstimates) {
  lines_per_page = 59;
  std::vector<report_page> pages = configuration_report_layout();
  EXPECT_EQ(page_of(pages, "Setup:"), 0);
  EXPECT_EQ(page_of(pages, "Calculation Options:"), 1);
  // A long downloader argument adds two lines to the Setup estimate: with the
  // file locations words it no longer fits page 0.
  std::strcpy(config_66->download_args, "--timeout=30");
  std::strcpy(config_header->output_device_2, "LPT1");
  config_header->output_option_3 = 1;
  new_header->output_words[0] = 0;
  ::setenv("VLMLIB", folder.c_str(), 1);
  pages = configuration_report_layout();
  ::unsetenv("VLMLIB");
  EXPECT_EQ(page_of(pages, "Setup:"), 1);
  // No disclaimers: no section; each organization: one page after the rest.
  disclaimers.clear();
  EXPECT_EQ(page_of(configuration_report_layout(), "Disclaimers:"), -1);
  const std::size_t with = configuration_report_layout().size();
  const int orgs = config_header->num_orgs;
  ASSERT_GE(orgs, 1);
  config_header->num_orgs = 0;
  EXPECT_EQ(configuration_report_layout().size() + static_cast<std::size_t>(orgs), with);
}

TEST_F(ConfigurationReports, ASectionLongerThanAPageContinuesOnTheNext) {
  lines_per_page = 30;
  pifentry.assign(70, pifentry_t{});
  for (std::size_t k = 0; k < pifentry.size(); ++k) {
    std::snprintf(pifentry[k].name_1, sizeof pifentry[k].name_1, "Fund");
    std::snprintf(pifentry[k].name_2, sizeof pifentry[k].name_2, "F%zu", k + 1);
  }
  const std::vector<report_page> pages = configuration_report_layout();
  for (const report_page& page : pages) EXPECT_LE(lines_on(page), lines_per_page - 1);
  EXPECT_GE(page_of(pages, "[70]"), page_of(pages, "[1]") + 2);
  // Written whole, the last fund among them.
  const std::string text = save(3);
  EXPECT_NE(text.find("Fund F70"), std::string::npos);
  EXPECT_NE(text.find("Printed: (today)"), std::string::npos);
}

TEST_F(ConfigurationReports, IrsReportHoldsEveryMonthWithItsRate) {
  lines_per_page = 59;
  const int count = irs_rate_count();
  ASSERT_GT(count, 1);
  const std::vector<report_page> pages = irs_rates_report_layout();
  EXPECT_EQ(static_cast<int>(pages.size()), (count - 1 + 152) / 153);
  EXPECT_EQ(page_of(pages, "3/1989"), 0);
  // Every entry from March 1989 on, read back from the chart file.
  std::map<std::string, std::string> shown;
  const std::regex pair("([0-9]{1,2}/[0-9]{4}) +([0-9]+\\.[0-9])");
  const std::string text = save(2);
  for (std::sregex_iterator it(text.begin(), text.end(), pair), end; it != end; ++it) shown[(*it)[1]] = (*it)[2];
  EXPECT_EQ(static_cast<int>(shown.size()), count - 1);
  for (int e = 1; e < count; ++e) {
    const int month = e + 109;
    const std::string key = std::to_string(month % 12 + 1) + "/" + std::to_string(month / 12 + 1980);
    char rate[16];
    std::snprintf(rate, sizeof rate, "%.1f", irs_rate_table[e] * 100);
    EXPECT_EQ(shown[key], rate) << key;
  }
}

// The shipped table read straight from its bytes (the layout of the .gar file).
struct raw_gar {
  int youngest = 0, oldest = 0, decimals = 0, divisor = 1;
  std::vector<std::vector<std::pair<int, int>>> rows;
};
raw_gar read_raw_gar(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto i16 = [&](std::size_t at) {
    return static_cast<int>(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                      (static_cast<unsigned char>(bytes[at + 1]) << 8)));
  };
  raw_gar g;
  g.youngest = i16(10);
  g.oldest = i16(12);
  const int bands = i16(14);
  g.decimals = i16(16);
  g.divisor = i16(18);
  std::size_t at = 94 + static_cast<std::size_t>(bands) * 10;
  std::vector<int> steps;
  for (int a = g.youngest; a <= g.oldest; ++a, at += 2) steps.push_back(i16(at));
  for (int n : steps) {
    std::vector<std::pair<int, int>> row;
    for (int k = 0; k < n; ++k, at += 4) row.emplace_back(i16(at), i16(at + 2));
    g.rows.push_back(row);
  }
  return g;
}

// A table with two-life bands of varied lengths, in whole years.
std::string two_life_table() {
  cgahead h{};
  h.youngest = 50;
  h.oldest = 100;
  h.bands = 2;
  h.decimals = 1;
  h.divisor = 10;
  std::strcpy(h.title, "Two-life test rates");
  std::vector<std::vector<gar_step>> rows;
  for (int y = 50; y <= 100; ++y) {
    std::vector<gar_step> row{{110, static_cast<std::int16_t>(y)}};
    for (int u = 95 - (y % 4); u > y && row.size() < static_cast<std::size_t>(2 + y % 5); u -= 3)
      row.push_back({static_cast<std::int16_t>(u), static_cast<std::int16_t>(y - static_cast<int>(row.size()))});
    rows.push_back(row);
  }
  return build_gar_image("5.0GD", h, {5, 10}, {0.05, 0.04}, rows);
}

class RateTableReport : public ConfigurationReports, public ::testing::WithParamInterface<const char*> {};

TEST_P(RateTableReport, MatchesTheTableFile) {
  std::string path = std::string(VLM_DATA_DIR) + GetParam();
  if (std::string(GetParam()) == "two-life.gar") {
    path = (folder / "two-life.gar").string();
    std::ofstream(path, std::ios::binary) << two_life_table();
    ASSERT_EQ(read_gar_file(config_path, "two-life.gar"), 1);
  }
  const raw_gar g = read_raw_gar(path);
  auto rate = [&](int stored) {
    char text[16];
    std::snprintf(text, sizeof text, "%.*f", g.decimals, static_cast<double>(stored) / g.divisor);
    return std::string(text);
  };
  const std::string text = save(5);
  const std::vector<std::string> lines = lines_of(text);
  // One life: "age rate" pairs before the two-life part.
  std::size_t two_life = text.find("Two Life");
  if (two_life == std::string::npos) two_life = text.find("Deferral Factors");
  ASSERT_NE(two_life, std::string::npos);
  const std::string one_life = text.substr(0, two_life);
  std::map<std::string, std::string> single;
  const std::regex age_rate("(^|   )([0-9]+[-+]?) +([0-9]+\\.[0-9]+)");
  for (const std::string& line : lines_of(one_life))
    for (std::sregex_iterator it(line.begin(), line.end(), age_rate), end; it != end; ++it) single[(*it)[2]] = (*it)[3];
  EXPECT_EQ(static_cast<int>(single.size()), g.oldest - g.youngest + 1);
  EXPECT_EQ(single.count(std::to_string(g.youngest) + "-"), 1u);
  EXPECT_EQ(single.count(std::to_string(g.oldest) + "+"), 1u);
  for (int a = g.youngest; a <= g.oldest; ++a) {
    const auto& row = g.rows[static_cast<std::size_t>(a - g.youngest)];
    const std::string key = std::to_string(a) + (a == g.youngest ? "-" : a == g.oldest ? "+" : "");
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(single[key], rate(row.front().second)) << key;
  }
  // Two lives: every band of every younger age, in order, across the columns.
  std::vector<std::string> expected, shown;
  for (int y = g.youngest; y <= g.oldest; ++y) {
    const auto& u = g.rows[static_cast<std::size_t>(y - g.youngest)];
    const int n = static_cast<int>(u.size());
    for (int s = 0; s <= n - 2; ++s) {
      const int lower = s == 0 ? y : u[static_cast<std::size_t>(n - s)].first + 1;
      const int upper = u[static_cast<std::size_t>(n - 1 - s)].first;
      const std::string range = s == n - 2       ? std::to_string(lower) + "+"
                                : lower == upper ? std::to_string(lower)
                                                 : std::to_string(lower) + "-" + std::to_string(upper);
      expected.push_back(std::to_string(y) + " " + range + " " + rate(u[static_cast<std::size_t>(n - 1 - s)].second));
    }
  }
  // Read the two-life pages column by column: each column is 20 characters
  // after a gap of 6, from the first heading's column.
  std::size_t p = two_life;
  int two_life_pages = 0;
  while ((p = text.find("Two Life", p)) != std::string::npos) {
    ++two_life_pages;
    const std::size_t end = text.find("Two Life", p + 1) != std::string::npos ? text.find("Two Life", p + 1)
                                                                              : text.find("Deferral Factors");
    std::string page_text = text.substr(p, end - p);
    page_text = page_text.substr(0, page_text.find('\f'));
    const std::vector<std::string> page = lines_of(page_text);
    std::size_t heading = 0;
    while (heading < page.size() && page[heading].find("Yngr") == std::string::npos) ++heading;
    ASSERT_LT(heading, page.size());
    const std::size_t first = page[heading].find("Yngr");
    for (int c = 0; c < 3; ++c) {
      std::string age;
      for (std::size_t r = heading + 1; r < page.size(); ++r) {
        const std::size_t at = first + static_cast<std::size_t>(c) * 26;
        if (page[r].size() <= at) continue;
        std::istringstream cells(page[r].substr(at, 20));
        std::string a, range, value;
        if (page[r].substr(at, 6).find_first_not_of(' ') != std::string::npos) cells >> a;
        cells >> range >> value;
        if (range.empty()) continue;
        if (!a.empty()) age = a;
        std::string bare = age;
        if (!bare.empty() && (bare.back() == '-' || bare.back() == '+')) bare.pop_back();
        shown.push_back(bare + " " + range + " " + value);
      }
    }
    p = end;
  }
  EXPECT_EQ(shown.size(), expected.size());
  for (std::size_t k = 0; k < shown.size() && k < expected.size(); ++k)
    if (shown[k] != expected[k]) {
      ADD_FAILURE() << "band " << k << ": shown " << shown[k] << ", in the table " << expected[k];
      break;
    }
  EXPECT_EQ(two_life_pages == 0, expected.empty());
  EXPECT_NE(text.find("Deferral Factors"), std::string::npos);
}
INSTANTIATE_TEST_SUITE_P(Tables, RateTableReport, ::testing::Values("acga2024.gar", "two-life.gar"));

TEST_F(ConfigurationReports, RateTableEdgeCases) {
  // One deferral band of whole years, and no table at all.
  cgahead h{};
  h.youngest = 0;
  h.oldest = 100;
  h.bands = 1;
  h.decimals = 1;
  h.divisor = 10;
  h.method = 0;
  std::strcpy(h.title, "Test rates");
  std::vector<std::vector<gar_step>> rows(101);
  for (auto& row : rows) row = {{110, 50}, {95, 48}, {90, 46}, {85, 44}};
  std::ofstream(folder / "t.gar", std::ios::binary) << build_gar_image("5.0GD", h, {10}, {0.05}, rows);
  ASSERT_EQ(read_gar_file(config_path, "t.gar"), 1);
  const std::string text = save(5);
  EXPECT_NE(text.find("0-"), std::string::npos);
  EXPECT_NE(text.find("100+"), std::string::npos);
  EXPECT_NE(text.find("1+ "), std::string::npos);
  EXPECT_NE(text.find("Recalculation factors compounded at interest rate shown above"), std::string::npos);
  free_gar_table();
  const std::string none = save(5);
  EXPECT_NE(none.find("No gift annuity rate table selected."), std::string::npos);
  EXPECT_EQ(rate_tables_report_pages(), 1);
}

TEST_F(ConfigurationReports, RtfReadByUnrtf) {
  const std::string path = (folder / "report.rtf").string();
  ASSERT_TRUE(open_chart_file(path));
  output_device = OUTPUT_RTF;
  ASSERT_EQ(write_presentation_file(3), 1);
  const std::string text = test_support::run("unrtf --text '" + path + "' 2>/dev/null");
  EXPECT_NE(text.find("Calculation Options:"), std::string::npos);
  EXPECT_NE(text.find("Organization Information:"), std::string::npos);
}

}  // namespace
