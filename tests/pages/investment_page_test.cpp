// The Investment Assumptions page of the two projection programs, written
// whole to a plain-text chart file through the page table as Save Chart File
// writes it. Every rate on the page is the value entered for the year: the
// rows are read back and compared with the case, beside the golden texts.
#include <cstdio>
#include <filesystem>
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
#include "pages/gift_pages.h"
#include "pages/investment_page.h"
#include "support/golden.h"

namespace {
std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

class InvestmentPage : public OutputFixture {
 protected:
  std::string folder;
  void SetUp() override {
    OutputFixture::SetUp();
    alloc_case_lists();
    clear_page_producers();
    install_page_table_hooks();
    register_gift_pages();
    output_hooks().output_surface = [this] { return &surface; };
    compute_ok = 1;
    config_42->charts_portrait = config_42->graphs_portrait = 1;
    config_42->diagrams_portrait = config_42->narratives_portrait = 1;
    config_header->calendar_years = 1;
    folder = ::testing::TempDir() + "investment_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    clear_page_producers();
    compute_ok = 0;
    OutputFixture::TearDown();
  }

  // A life income projection from 2025 to 2030 with flat beneficiary rates
  // of 32% on income and 15% on gains in every year.
  void life_income_case() {
    set_case_defaults(2);
    totlist->prog_num = 2;
    bldlist->yr = 2025;
    bldlist->endyr = 2030;
    bldlist->reinvest_flag = 0;
    for (int y = 0; y < MAX_YEARS; ++y) {
      bldlist->ben_bracket[y] = 0.32;
      new53list->year_gain_bracket[y] = 0.15;
      new67list->year_niit[y] = 0;
      new67list->year_state_rate[y] = new67list->year_state_gain_rate[y] = 0;
    }
  }
  void option(int slot, char letter, double rate, const char* name1, const char* name2) {
    optlist->optchar[slot] = letter;
    optlist->interest[slot] = rate;
    optlist->short_name1[slot] = name1;
    optlist->short_name2[slot] = name2;
    optlist->unit_type[slot] = 0;
  }
  // Rates of a part by year: income, qualified, exempt, appreciation, turnover.
  static void rates(double* yield, double* qualified, double* exempt, double* appreciation, double* turnover,
                    double base) {
    for (int y = 0; y < MAX_YEARS; ++y) {
      yield[y] = base + 0.001 * y;
      qualified[y] = 0.25;
      exempt[y] = 0.125;
      appreciation[y] = 0.03 + 0.0025 * y;
      turnover[y] = 0.2;
    }
  }
  void select(int program, std::int16_t id) {
    totlist->num_charts[program] = 1;
    totlist->chart_format[program][0] = id;
  }
  std::string save() {
    const std::string path = folder + "chart.txt";
    EXPECT_TRUE(open_chart_file(path));
    output_device = OUTPUT_TEXT;
    EXPECT_EQ(write_presentation_file(0), 1);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The words of the rows whose first word is the year label.
  static std::vector<std::vector<std::string>> rows_of(const std::string& text, const std::string& label) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      auto words = words_of(line);
      if (!words.empty() && words[0] == label) rows.push_back(words);
    }
    return rows;
  }
};

// Two options and the reinvestment plan: three parts, the third captioned
// "Wealth Replacement" with the reinvestment rates. The annuity trust shows
// every column; the gift annuity has no qualified-dividend or tax-exempt
// column. A year of sale shows a turnover of 100% whatever was entered.
TEST_F(InvestmentPage, LifeIncomeOptionsAndReinvestmentMakeThreeParts) {
  life_income_case();
  optlist->num_options = 2;
  option(0, 'a', 5, "Annuity", "Trust");
  option(1, 'g', 6.1, "Gift", "Annuity");
  bldlist->reinvest_flag = 1;
  rates(bldlist->yield[0], new53list->bld_gain_share[0], new53list->bld_exempt_share[0], bldlist->appreciation[0],
        new53list->bld_turnover[0], 0.04);
  rates(bldlist->yield[1], new53list->bld_gain_share[1], new53list->bld_exempt_share[1], bldlist->appreciation[1],
        new53list->bld_turnover[1], 0.05);
  rates(bldlist->s_yield, new53list->s_gain_share, new53list->s_exempt_share, bldlist->s_appreciation,
        new53list->s_turnover, 0.02);
  bldlist->flags[0][3].word = SALE_SELL;
  bldlist->flags[0][3].cost = 0.015;
  bldlist->flags[0][4].cost = 2500;
  select(2, 54);
  const std::string text = save();
  expect_golden("investment_life_income.txt", text);

  EXPECT_NE(text.find("5% Annuity Trust"), std::string::npos);
  EXPECT_NE(text.find("6.1% Gift Annuity"), std::string::npos);
  EXPECT_NE(text.find("Wealth Replacement"), std::string::npos);
  // Year 2028 of each part: the option's own entered rates.
  const auto rows = rows_of(text, "2028");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"2028", "32%", "15%", "4.3%", "25%", "12.5%", "3.75%", "100%",
                                               "1.5%"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"2028", "32%", "15%", "5.3%", "3.75%", "20%", "-"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2028", "32%", "15%", "2.3%", "25%", "12.5%", "3.75%", "20%", "-"}));
  EXPECT_EQ(rows_of(text, "2029")[0].back(), "$2,500");
  // The gift year has no row; the last projection year has.
  EXPECT_TRUE(rows_of(text, "2025").empty());
  EXPECT_EQ(rows_of(text, "2030").size(), 3u);
}

// A bargain sale has no investments: its part prints nothing and its page
// stays empty. Numbered years label the rows 1 to 5.
TEST_F(InvestmentPage, BargainSaleOptionPrintsNoPart) {
  life_income_case();
  config_header->calendar_years = 0;
  optlist->num_options = 2;
  option(0, 'u', 5, "Standard", "Unitrust");
  option(1, 'b', 0, "Bargain", "Sale");
  rates(bldlist->yield[0], new53list->bld_gain_share[0], new53list->bld_exempt_share[0], bldlist->appreciation[0],
        new53list->bld_turnover[0], 0.04);
  rates(bldlist->yield[1], new53list->bld_gain_share[1], new53list->bld_exempt_share[1], bldlist->appreciation[1],
        new53list->bld_turnover[1], 0.07);
  select(2, 54);
  const std::string text = save();
  expect_golden("investment_bargain_sale.txt", text);
  EXPECT_EQ(text.find("Bargain Sale"), std::string::npos);
  EXPECT_EQ(text.find("7.1%"), std::string::npos);
  EXPECT_EQ(rows_of(text, "1").size(), 1u);
  EXPECT_EQ(rows_of(text, "5").size(), 1u);
}

// Lead trust plans have no tax rate columns: year, income, qualified
// dividends, tax-exempt, appreciation, turnover and cost of sale.
TEST_F(InvestmentPage, LeadTrustPlansHaveNoTaxRateColumns) {
  set_case_defaults(3);
  totlist->prog_num = 3;
  leadin->yr = 2026;
  leadin->years = 4;
  leadin->num_options = 2;
  leadin->char_opt[0] = 'a';
  leadin->char_opt[1] = 'u';
  leadin->annuity[0] = 0.06;
  leadin->annuity[1] = 0.055;
  new66list->schedule_type[0] = new66list->schedule_type[1] = 0;
  for (int s = 0; s < 2; ++s)
    rates(leadin->yield[s], new53list->gain_share[s], new53list->exempt_share[s], leadin->appreciation[s],
          new53list->turnover[s], 0.03 + 0.01 * s);
  leadin->flags[1][2].cost = 0.02;
  select(3, 56);
  const std::string text = save();
  expect_golden("investment_lead_trust.txt", text);
  EXPECT_EQ(text.find("Tax Rate"), std::string::npos);
  const auto rows = rows_of(text, "2028");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"2028", "3.2%", "25%", "12.5%", "3.5%", "20%", "-"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"2028", "4.2%", "25%", "12.5%", "3.5%", "20%", "2%"}));
  EXPECT_TRUE(rows_of(text, "2031").empty());
  EXPECT_EQ(rows_of(text, "2030").size(), 2u);
}

// A 75-year projection runs each option over two pages: the second page
// starts with the option's caption and headings again, and every year is
// written once, in order, within its own option's pages.
TEST_F(InvestmentPage, LongProjectionRepeatsCaptionAndHeadingsOnEachPage) {
  life_income_case();
  bldlist->endyr = 2100;
  optlist->num_options = 2;
  option(0, 'a', 5, "Annuity", "Trust");
  option(1, 'u', 7, "Standard", "Unitrust");
  for (int s = 0; s < 2; ++s)
    rates(bldlist->yield[s], new53list->bld_gain_share[s], new53list->bld_exempt_share[s],
          bldlist->appreciation[s], new53list->bld_turnover[s], 0.01 * (s + 1));
  select(2, 54);
  const std::string text = save();
  std::vector<std::string> pages;
  for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
    next = text.find('\f', at);
    if (next == std::string::npos) next = text.size();
    pages.push_back(text.substr(at, next - at));
  }
  if (!pages.empty() && words_of(pages.back()).empty()) pages.pop_back();
  ASSERT_EQ(pages.size(), 4u);
  const char* captions[] = {"5% Annuity Trust", "5% Annuity Trust", "7% Standard Unitrust", "7% Standard Unitrust"};
  int year = 2026;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_NE(pages[p].find(captions[p]), std::string::npos) << "page " << p + 1;
    EXPECT_NE(pages[p].find("Turnover"), std::string::npos) << "page " << p + 1;
    if (p == 2) year = 2026;
    std::istringstream in(pages[p]);
    for (std::string line; std::getline(in, line);) {
      const auto words = words_of(line);
      if (words.empty() || words[0].size() != 4 || words[0][0] != '2') continue;
      ASSERT_EQ(words[0], std::to_string(year)) << "page " << p + 1;
      char income[16];
      std::snprintf(income, sizeof income, "%g%%", (0.01 * (p / 2 + 1) + 0.001 * (year - 2025)) * 100);
      EXPECT_EQ(words[3], income) << year;
      ++year;
    }
    if (p == 1 || p == 3) {
      EXPECT_EQ(year, 2101);
    }
  }
}

// Outside the two projection programs the page reports that it cannot be made.
TEST_F(InvestmentPage, OtherProgramReportsTheChartCannotBeProduced) {
  set_case_defaults(0);
  totlist->prog_num = 1;
  const std::size_t before = fake.windows.size() + fake.boxes.size();
  EXPECT_EQ(investment_assumptions_page(54, 0), 0);
  std::string shown;
  for (const auto& window : fake.windows)
    for (const auto& line : window.lines) shown += line + " ";
  for (const auto& box : fake.boxes) shown += box.text + " ";
  EXPECT_GT(fake.windows.size() + fake.boxes.size(), before);
  // The message window wraps the text, so compare it word by word.
  std::istringstream words(shown);
  std::string word, joined;
  while (words >> word) joined += (joined.empty() ? "" : " ") + word;
  EXPECT_NE(joined.find("Unable to produce Investment Assumptions chart. This is a fault of the program; please "
                        "report it with the case file."),
            std::string::npos)
      << shown;
}
}  // namespace
