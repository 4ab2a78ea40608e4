// What the life income projection pages share: the assumptions block
// of the estate pages and of a build-up, the assumption sentences and rate
// texts, the row layout, and the counts and lookups of the pages with one
// section per option. Pages are written whole to a plain-text chart file
// through the page table, as Save Chart File writes them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "output/line_writer.h"
#include "output/output_fixture.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "output/page_frame.h"
#include "output/text_format.h"
#include "pages/common/assumption_lines.h"
#include "pages/life_income/cash_flow_pages.h"
#include "pages/common/projection_assumptions.h"
#include "pages/lead_trust/lead_pages.h"
#include "pages/common/projection_counts.h"
#include "pages/common/projection_rows.h"
#include "pages/page_test_support.h"
#include "support/golden.h"

namespace {
class ProjectionPages : public PageFixture {
 protected:
  void SetUp() override {
    set_up_pages("projection_");
    config_42->charts_portrait = config_42->graphs_portrait = 1;
    config_42->diagrams_portrait = config_42->narratives_portrait = 1;
    set_case_defaults(2);
    totlist->prog_num = 2;
    config_header->calendar_years = 1;
    bldlist->yr = 2025;
    bldlist->endyr = 2035;
    bldlist->pv_rate = 0;
    optlist->num_options = 1;
    optlist->optchar[0] = 'u';
    optlist->interest[0] = 5;
    optlist->short_name1[0] = "Charitable";
    optlist->short_name2[0] = "Unitrust";
  }
  void select(std::int16_t id) {
    totlist->num_charts[2] = 1;
    totlist->chart_format[2][0] = id;
  }
  std::string save() { return write_chart_file(); }
};

// The block alone as the page of row `id`: heading, estate block, sentences.
std::int16_t block_page(std::int16_t id, std::int16_t) {
  print_life_income_assumptions(0, 0, id, page_table[id].title, 0);
  return 0;
}
std::int16_t one_page(std::int16_t) { return 1; }

// The text with every run of blanks and line ends made one blank.
std::string flowing(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const bool blank = ch == ' ' || ch == '\n' || ch == '\f';
    if (blank && !out.empty() && out.back() == ' ') continue;
    out += blank ? ' ' : ch;
  }
  return out;
}

struct EstateCase {
  const char* name;
  int estate_type;
  double donor_dsue;
  double second_dsue;
};

class EstateBlock : public ProjectionPages, public ::testing::WithParamInterface<EstateCase> {};

// The Estate with Charitable Plan page of an estate comparison: the estate
// block of the family's kind, then "ASSUMPTIONS FOR CHARITABLE PLAN:" and the
// plan's sentences. Estates of $1,200,000 and $800,000 growing 3% a year with
// 2.5% settlement costs; the deaths in 20 and 5 more years fall in 2045 and
// 2050, years of one basic exclusion, so the second amount is not repeated.
TEST_P(EstateBlock, EstatePageOpensWithTheFamilysEstateFacts) {
  const EstateCase& c = GetParam();
  totlist->estate_flag = 1;
  bldlist->estate_type = static_cast<std::int16_t>(c.estate_type);
  bldlist->first_estate = 1200000;
  bldlist->second_estate = 800000;
  bldlist->first_priors = 50000;
  bldlist->second_priors = 0;
  bldlist->first_years = 20;
  bldlist->second_years = 5;
  bldlist->estate_growth = 0.03;
  bldlist->probate_cost = 0.025;
  std::snprintf(bldlist->first_relative, sizeof bldlist->first_relative, "Sister");
  new64list->dsue = c.donor_dsue;
  new64list->dsue_second = c.second_dsue;
  register_page_producer(PAGE_ID_ESTATE_WITH_PLAN, block_page, one_page);
  select(PAGE_ID_ESTATE_WITH_PLAN);
  const std::string text = save();
  expect_golden(std::string("assumptions_") + c.name + ".txt", text);
  EXPECT_NE(text.find("Growth rate of estate is 3%.  Estate settlement costs are 2.5%."), std::string::npos);
  EXPECT_NE(text.find("ASSUMPTIONS FOR CHARITABLE PLAN:"), std::string::npos);
  // The projection ends before the deaths: its line says the estate's
  // figures are at them.
  EXPECT_NE(text.find("Projection begins in 2025 and runs through 2035; estate figures are at the death"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Families, EstateBlock,
                         ::testing::Values(EstateCase{"married", 0, 0, 0}, EstateCase{"single", 2, 0, 2000000},
                                           EstateCase{"survivor", 1, 3000000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the Estate without Charitable Plan page of an estate comparison only
// the heading and the estate block stand: no plan sentence.
TEST_F(ProjectionPages, EstateWithoutPlanPageHoldsOnlyTheEstateBlock) {
  totlist->estate_flag = 1;
  bldlist->estate_type = 0;
  register_page_producer(PAGE_ID_ESTATE_WITHOUT_PLAN, block_page, one_page);
  select(PAGE_ID_ESTATE_WITHOUT_PLAN);
  const std::string text = save();
  EXPECT_NE(text.find("ASSUMPTIONS FOR MARRIED COUPLE ESTATE PLAN:"), std::string::npos);
  EXPECT_EQ(text.find("Projection"), text.find("Projection of first death"));
  EXPECT_EQ(text.find("Original principal"), std::string::npos);
  EXPECT_EQ(text.find("Donor income tax bracket"), std::string::npos);
}

// A build-up: the additions in runs of one amount over consecutive years,
// the last after "and "; a single year has no range. Also the words of a
// one-year projection, in calendar and in numbered years.
TEST_F(ProjectionPages, BuildUpAdditionsAreWrittenInRuns) {
  totlist->principal = 100000;
  bldlist->complex_bldup = 1;
  bldlist->principal[0] = 100000;
  for (int k : {1, 2, 3}) bldlist->principal[k] = 10000;
  bldlist->principal[5] = 5000;
  agelist->fixed_term = 0;
  register_page_producer(PAGE_ID_PROJECTION_SUMMARY, block_page, one_page);
  select(PAGE_ID_PROJECTION_SUMMARY);
  std::string text = save();
  EXPECT_NE(text.find("Build-up Projection begins in 2025 and runs through 2035."), std::string::npos) << text;
  EXPECT_NE(text.find("Original principal is $100,000: $10,000 in 2026-2028, and $5,000 in 2030."), std::string::npos)
      << text;
  EXPECT_NE(text.find("For principal additions, deductions are based on age at time of addition."), std::string::npos);

  bldlist->complex_bldup = 0;
  bldlist->endyr = 2026;
  text = save();
  // The tables have a row for the gift's year and one for each year after
  // it, premiums paid in each: the sentence names the first and the last.
  EXPECT_NE(text.find("Projection begins in 2025 and runs through 2026."), std::string::npos) << text;
  const std::int16_t calendar = config_header->calendar_years;
  config_header->calendar_years = 0;
  text = save();
  config_header->calendar_years = calendar;
  EXPECT_NE(text.find("Projection runs from year 0 through year 1."), std::string::npos) << text;
}

// ---- sentences and texts

TEST_F(ProjectionPages, RateTextsUseTheFewestDecimalsNeeded) {
  EXPECT_EQ(format_rate_text(5, 3, 0, 1, 0), "(5%)");
  EXPECT_EQ(format_rate_text(5.25, 3, 0, 0, 0), "5.25%");
  EXPECT_EQ(format_rate_text(4, 2, 0, 0, 1), "4.00%");
  EXPECT_EQ(format_rate_text(1.5, 3, 1, 0, 0), "1.5x%");
}

// The fee sentence by the three charging shares: uniform shares of 1 add no
// note, others give each fee its own; a single cost of sale has no "and".
TEST_F(ProjectionPages, FeeAndCostOfSaleSentences) {
  struct row {
    double p, i, f;
    const char* expected;
  };
  const row rows[] = {
      {1, 1, 1, "Management fees: 1% of principal, 0.5% of income and $250.00 minimum."},
      {0, 0, 0, "Management fees (charged to principal): 1% of principal, 0.5% of income and $250.00 minimum."},
      {0, 1, 0.5,
       "Management fees: 1% of principal (charged to principal), 0.5% of income (charged to income) and $250.00 "
       "minimum (charged 50% to principal, 50% to income)."},
  };
  for (const row& r : rows) {
    new_header->principal_fee_to_income = r.p;
    new_header->income_fee_to_income = r.i;
    new_header->flat_fee_to_income = r.f;
    config_header->flat_fee_base = 0;
    static std::string expected;
    expected = r.expected;
    register_page_producer(
        PAGE_ID_PROJECTION_SUMMARY,
        [](std::int16_t, std::int16_t) -> std::int16_t {
          management_fee_note(0.01, 0.005, 250, 2, 74);
          sale_flags records[MAX_YEARS] = {};
          records[3].cost = 0.02;
          cost_of_sale_note(2025, 10, records, 2, 74);
          return 0;
        },
        one_page);
    select(PAGE_ID_PROJECTION_SUMMARY);
    const std::string text = flowing(save());
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_NE(text.find("Cost of sale is 2% on 1/1/2028."), std::string::npos) << text;
  }
}

// A gift of short-term property and cash: the short-term part, " and ", the
// cash, a full stop.
TEST_F(ProjectionPages, PropertyMixOfShortTermPropertyAndCash) {
  new63list->cash_amount = 20000;
  new63list->ltg_value = 0;
  new63list->stg_value = 30000;
  new63list->stg_basis = 12000;
  register_page_producer(
      PAGE_ID_PROJECTION_SUMMARY,
      [](std::int16_t, std::int16_t) -> std::int16_t {
        begin_text_block(0, 2, 74, 0, 0);
        write_property_mix_text(1);
        end_text_block();
        return 0;
      },
      one_page);
  select(PAGE_ID_PROJECTION_SUMMARY);
  const std::string text = flowing(save());
  EXPECT_NE(text.find("short term gain property valued at $30,000 with a cost basis of $12,000 and $20,000 cash."),
            std::string::npos)
      << text;
}

// Three options over 69 columns: columns of 23 with values in their first
// 15; a percentage below 0.0001 keeps up to 4 decimals.
TEST_F(ProjectionPages, RowColumnsAndPercentCells) {
  EXPECT_EQ(row_column_width(69, 3), 23);
  EXPECT_EQ(row_value_width(23), 15);
  EXPECT_EQ(row_value_width(row_column_width(51, 1)), 29);
  EXPECT_EQ(row_value_width(row_column_width(51, 3)), 12);
  register_page_producer(
      PAGE_ID_PROJECTION_SUMMARY,
      [](std::int16_t, std::int16_t) -> std::int16_t {
        const double fractions[] = {0.00005, 0.05, 0.123456};
        print_percent_cells_row("Rates", fractions, 3, 2, 26, 69);
        return 0;
      },
      one_page);
  select(PAGE_ID_PROJECTION_SUMMARY);
  const std::string text = save();
  const auto at = text.find("  Rates ");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string line = text.substr(at, text.find('\n', at) - at);
  // Each value ends where the first 15 columns of its column end.
  for (const auto& [value, end] : {std::pair<const char*, std::size_t>{"0.005%", 43}, {"5%", 66}, {"12.35%", 89}}) {
    const auto where = line.find(std::string(" ") + value);
    ASSERT_NE(where, std::string::npos) << line;
    EXPECT_EQ(where + 1 + std::strlen(value), end) << value;
  }
}

// ---- counts and lookups

// A Taxation Schedule stand-in whose option k takes pages[k] pages: it asks
// the lookup which option it is producing.
int section_pages[3] = {};
int sections_seen[3] = {};
std::int16_t sections_page(std::int16_t, std::int16_t page) {
  std::int16_t within = 0;
  const int option = ts_page_option(page, &within);
  sections_seen[option] += 1;
  page_counter = static_cast<std::int16_t>(section_pages[option]);
  return 0;
}

// Each section is counted under its own option, whatever the table held
// from the count before (here a count of sections of 1, 1 and 3 pages,
// then one of 3, 1 and 2): the first pages are 0, 3 and 4, and every page
// maps back to its option.
TEST_F(ProjectionPages, EachSectionIsCountedUnderItsOwnOption) {
  optlist->num_options = 3;
  optlist->optchar[0] = 'a';
  optlist->optchar[1] = 'u';
  optlist->optchar[2] = 'g';
  register_page_producer(PAGE_ID_TAXATION_SCHEDULE, sections_page);
  for (const auto& lengths : {std::vector<int>{1, 1, 3}, std::vector<int>{3, 1, 2}}) {
    for (int k = 0; k < 3; ++k) {
      section_pages[k] = lengths[k];
      sections_seen[k] = 0;
    }
    EXPECT_EQ(ts_page_count(PAGE_ID_TAXATION_SCHEDULE), lengths[0] + lengths[1] + lengths[2]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(sections_seen[k], 1) << "option " << k + 1;
  }
  EXPECT_EQ(page_start_table[SECTIONS_TS][0], 0);
  EXPECT_EQ(page_start_table[SECTIONS_TS][1], 3);
  EXPECT_EQ(page_start_table[SECTIONS_TS][2], 4);
  const int expected[] = {0, 0, 0, 1, 2, 2};
  for (std::int16_t p = 0; p < 6; ++p) {
    std::int16_t within = -1;
    EXPECT_EQ(ts_page_option(p, &within), expected[p]) << "page " << p;
    EXPECT_EQ(within, p - page_start_table[SECTIONS_TS][expected[p]]);
  }
}

// Options a, o, u: the outright gift takes no pages and shares the
// unitrust's first page; last, its entry lies 1000 pages beyond the end.
// A lookup of page 0 when the first option has none yields the next.
TEST_F(ProjectionPages, OptionsWithoutPagesArePassedOver) {
  register_page_producer(PAGE_ID_TAXATION_SCHEDULE, sections_page);
  section_pages[0] = section_pages[1] = section_pages[2] = 2;
  optlist->num_options = 3;
  optlist->optchar[0] = 'a';
  optlist->optchar[1] = 'o';
  optlist->optchar[2] = 'u';
  EXPECT_EQ(ts_page_count(PAGE_ID_TAXATION_SCHEDULE), 4);
  EXPECT_EQ(page_start_table[SECTIONS_TS][1], page_start_table[SECTIONS_TS][2]);
  EXPECT_EQ(ts_page_option(2, nullptr), 2);

  optlist->optchar[1] = 'u';
  optlist->optchar[2] = 'o';
  EXPECT_EQ(ts_page_count(PAGE_ID_TAXATION_SCHEDULE), 4);
  EXPECT_EQ(page_start_table[SECTIONS_TS][2], 1004);
  EXPECT_EQ(ts_page_option(3, nullptr), 1);

  optlist->optchar[0] = 'b';
  optlist->optchar[1] = 'u';
  optlist->optchar[2] = 'a';
  EXPECT_EQ(ts_page_count(PAGE_ID_TAXATION_SCHEDULE), 4);
  EXPECT_EQ(ts_page_option(0, nullptr), 1);
}

// The page-break rule: a negative top margin counts as 0; on the first page
// of a married couple's estate comparison no spousal-exclusion line is
// counted.
TEST_F(ProjectionPages, LinesToPageRule) {
  lines_per_page = 60;
  config_header->top_margin_offset = -5;
  totlist->estate_flag = 1;
  bldlist->estate_type = 0;
  new64list->dsue = 5000000;
  agelist->num_lives = 1;
  agelist->fixed_term = 0;
  bldlist->complex_bldup = 0;
  bldlist->complex_ben_tb = 0;
  const int h = heading_line_count() - 1;
  int lines = 0;
  // First page: 26 + n + lines must stay below 60.
  EXPECT_EQ(add_lines_to_page(0, &lines, 33 - h), 0);
  EXPECT_EQ(lines, 33 - h);
  EXPECT_EQ(add_lines_to_page(0, &lines, 1), 1);
  EXPECT_EQ(lines, 1);
  // Later pages: 15 + n + lines.
  lines = 0;
  EXPECT_EQ(add_lines_to_page(1, &lines, 44 - h), 0);
  EXPECT_EQ(add_lines_to_page(1, &lines, 1), 1);
}
}  // namespace

namespace {
// The Build-Up count is the producer's own run: on pages of 40 lines (34
// usable) the heading and the option's heads take 14 + 8 lines, so 40
// additions break across pages. Without a build-up the row has no pages.
TEST_F(ProjectionPages, BuildUpCountBreaksTheAdditionsAcrossPages) {
  register_page_producer(PAGE_ID_BUILDUP_ADDITIONS, buildup_additions_page);
  lines_per_page = 40;
  bldlist->yr = 2025;
  bldlist->endyr = 2100;
  bldlist->pv_rate = 0;
  bldlist->complex_bldup = 1;
  optlist->num_options = 1;
  for (int k = 0; k < MAX_YEARS; ++k) bldlist->principal[k] = k <= 40 && k > 0 ? 1000 : 0;
  EXPECT_GE(ba_page_count(PAGE_ID_BUILDUP_ADDITIONS), 2);
  bldlist->complex_bldup = 0;
  EXPECT_EQ(ba_page_count(PAGE_ID_BUILDUP_ADDITIONS), 0);
}

// The pages counted for the Build-Up page are the pages drawn, for an
// organisation heading of one and of three lines, with and without a
// present-value rate: every page holds addition rows, each of the 40
// additions of both options stands once, and each option's total once.
TEST_F(ProjectionPages, BuildUpPagesCountedAreThePagesDrawn) {
  register_page_producer(PAGE_ID_BUILDUP_ADDITIONS, buildup_additions_page, ba_page_count);
  select(PAGE_ID_BUILDUP_ADDITIONS);
  bldlist->yr = 2025;
  bldlist->endyr = 2100;
  bldlist->complex_bldup = 1;
  optlist->num_options = 2;
  optlist->optchar[1] = 'a';
  optlist->short_name1[1] = "Charitable";
  optlist->short_name2[1] = "Annuity Trust";
  for (int k = 0; k < MAX_YEARS; ++k) {
    bldlist->principal[k] = k <= 40 ? 1000 : 0;
    bldlist->princ_pos[k] = static_cast<std::int16_t>(std::min(k, 40));
  }
  const std::size_t org = static_cast<std::size_t>(std::max<int>(totlist->head_save, 0));
  if (charity_rec.size() <= org) charity_rec.resize(org + 1);
  if (org_info_60.size() <= org) org_info_60.resize(org + 1);
  totlist->head_save = static_cast<std::int16_t>(org);
  // The organisation is the configuration's: given back as it was.
  const std::vector<std::string> kept_heading = charity_rec[org].heading;
  const auto kept_show = org_info_60[org].show_headings;
  struct give_back {
    std::function<void()> f;
    ~give_back() { f(); }
  } restore{[&] {
    charity_rec[org].heading = kept_heading;
    org_info_60[org].show_headings = kept_show;
  }};
  org_info_60[org].show_headings = 1;
  for (const auto& heading : {std::vector<std::string>{"Community Foundation"},
                              std::vector<std::string>{"Community Foundation", "12 Main Street", "Springfield"}}) {
    charity_rec[org].heading = heading;
    for (double pv : {0.0, 0.05}) {
      bldlist->pv_rate = pv;
      const std::string text = save();
      std::vector<std::string> pages;
      std::string page;
      for (char ch : text) {
        if (ch == '\f') {
          pages.push_back(page);
          page.clear();
        } else {
          page += ch;
        }
      }
      ASSERT_GE(pages.size(), 2u) << heading.size() << " heading lines, pv " << pv;
      EXPECT_EQ(ba_page_count(PAGE_ID_BUILDUP_ADDITIONS), static_cast<std::int16_t>(pages.size()));
      int totals = 0;
      for (const std::string& p : pages) {
        EXPECT_NE(p.find("\n    20"), std::string::npos) << "a page without additions:\n" << p;
        for (auto at = p.find("TOT"); at != std::string::npos; at = p.find("TOT", at + 1)) ++totals;
      }
      EXPECT_EQ(totals, 2);
      for (int year = 2025; year <= 2065; ++year) {
        int found = 0;
        for (const std::string& p : pages)
          for (auto at = p.find("\n    " + std::to_string(year) + " "); at != std::string::npos;
               at = p.find("\n    " + std::to_string(year) + " ", at + 1))
            ++found;
        EXPECT_EQ(found, 2) << year;
      }
    }
  }
}

// The lead trust Detailed Cash Flow count (its producer's own page breaks):
// a 20-year plan without any rate change fits one page; a sale or a new rate
// adds a row of two lines, and a 75-year plan runs over more pages.
TEST_F(ProjectionPages, LeadTrustEstimateCountsYearLinesAndRateChanges) {
  register_lead_pages();
  set_case_defaults(3);
  totlist->prog_num = 3;
  lines_per_page = 59;
  leadin->num_options = 1;
  leadin->pv_rate = 0;
  for (int k = 0; k < MAX_YEARS; ++k) {
    leadin->yield[0][k] = 0.04;
    leadin->appreciation[0][k] = 0.03;
    leadin->flags[0][k] = {};
  }
  leadin->years = 20;
  EXPECT_EQ(lead_dcf_page_count(PAGE_ID_LEAD_DETAILED_CASH_FLOW), 1);
  EXPECT_EQ(lead_rate_change_lines(0, 5), 0);
  leadin->yield[0][5] = 0.05;
  EXPECT_EQ(lead_rate_change_lines(0, 5), 2);
  leadin->years = 75;
  EXPECT_GT(lead_dcf_page_count(PAGE_ID_LEAD_DETAILED_CASH_FLOW), 1);
  EXPECT_EQ(page_start_table[SECTIONS_LEAD_DCF][0], 0);
}
}  // namespace
