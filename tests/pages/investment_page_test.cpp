// The Investment Assumptions page of the two projection programs, written
// whole to a plain-text chart file through the page table as Save Chart File
// writes it. Every rate on the page is the value entered for the year: the
// rows are read back and compared with the case, beside the golden texts.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "export/export_calls.h"
#include "export/spreadsheet.h"
#include "output/line_writer.h"
#include "output/output_fixture.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "pages/gift_pages.h"
#include "pages/life_income/investment_page.h"
#include "pages/page_test_support.h"
#include "support/golden.h"

namespace {
std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

class InvestmentPage : public PageFixture {
 protected:
  void SetUp() override {
    set_up_pages("investment_");
    register_gift_pages();
    config_42->charts_portrait = config_42->graphs_portrait = 1;
    config_42->diagrams_portrait = config_42->narratives_portrait = 1;
    config_header->calendar_years = 1;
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
  std::string save() { return write_chart_file(); }
  // The page written as an Excel workbook, as xlrd reads it back (see
  // tests/export/xls_dump.py); empty when xlrd is missing.
  std::string save_workbook() {
    if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0) return "";
    const std::string path = folder + "chart.xls";
    register_spreadsheet_writer();
    install_export_shell_hooks();
    output_device = OUTPUT_EXCEL;
    EXPECT_EQ(open_export_document(path.c_str(), OUTPUT_EXCEL), 1);
    EXPECT_EQ(write_presentation_file(0), 1);
    EXPECT_EQ(close_export_document(), 1);
    register_output_writer(OUTPUT_EXCEL, nullptr);
    const std::string dump = folder + "chart.dump";
    EXPECT_EQ(std::system((std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " ") + path + " > " + dump + " 2>&1").c_str()),
              0);
    return read_text(dump);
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
  EXPECT_EQ(rows[0], (std::vector<std::string>{"2028", "32%", "15%", "4.3%", "25%", "12.5%", "3.75%", "100%", "1.5%"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"2028", "32%", "15%", "5.3%", "3.75%", "20%", "-"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2028", "32%", "15%", "2.3%", "25%", "12.5%", "3.75%", "20%", "-"}));
  EXPECT_EQ(rows_of(text, "2029")[0].back(), "$2,500");
  // The gift year has no row; the last projection year has.
  EXPECT_TRUE(rows_of(text, "2025").empty());
  EXPECT_EQ(rows_of(text, "2030").size(), 3u);
}

// The same page as a workbook: each rate of a year is a number cell holding
// the entered rate as a fraction, shown with a percent format; the cost of
// sale is money; the year is a number shown as a year. No rate or year is
// left a text.
TEST_F(InvestmentPage, WorkbookHoldsTheRatesAsPercentNumbers) {
  life_income_case();
  optlist->num_options = 1;
  option(0, 'a', 5, "Annuity", "Trust");
  rates(bldlist->yield[0], new53list->bld_gain_share[0], new53list->bld_exempt_share[0], bldlist->appreciation[0],
        new53list->bld_turnover[0], 0.04);
  bldlist->flags[0][3].word = SALE_SELL;
  bldlist->flags[0][3].cost = 0.015;
  bldlist->flags[0][4].cost = 2500;
  select(2, 54);
  const std::string dump = save_workbook();
  if (dump.empty()) GTEST_SKIP() << "python3-xlrd is not installed";
  // Row by row: the year (a number shown as a year), then its cells.
  std::map<std::string, std::vector<std::string>> years;
  std::map<int, std::string> year_of_row;
  std::istringstream lines(dump);
  const std::regex cell(R"(^(\d+) (\d+) (label|number) (.*)$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m, year;
    if (!std::regex_match(line, m, cell)) continue;
    const int row = std::stoi(m[1]);
    std::string rest = m[4];
    if (m[3] == "label") {
      rest = rest.substr(0, rest.find(" | "));
      const bool figure = (std::regex_match(rest, std::regex(R"( *-?\$?[0-9][0-9,.]*%?)")) &&
                           rest.find_first_of("$%") != std::string::npos) ||
                          std::regex_match(rest, std::regex(" *20[0-9][0-9] *"));
      EXPECT_FALSE(figure) << "a figure written as a text: " << line;
    } else if (m[2] == "0" && std::regex_match(rest, year, std::regex(R"((20[23][0-9])\.0 \| 0)"))) {
      year_of_row[row] = year[1];
      continue;
    }
    if (year_of_row.count(row)) years[year_of_row[row]].push_back(m[3] == "label" ? rest : std::string(m[4]));
  }
  // Income and gains tax rates, income, qualified dividends, tax-exempt,
  // appreciation, turnover (a year of sale), cost of sale.
  // clang-format off
  const struct {
    double value;
    const char* format;
  } expected[] = {{0.32, "0%"},    {0.15, "0%"},     {0.043, "0.0%"}, {0.25, "0%"},
                  {0.125, "0.0%"}, {0.0375, "0.00%"}, {1.0, "0%"},     {0.015, "0.0%"}};
  // clang-format on
  const auto& year = years["2028"];
  ASSERT_EQ(year.size(), std::size(expected)) << dump;
  for (std::size_t i = 0; i < year.size(); ++i) {
    const std::size_t bar = year[i].find(" | ");
    ASSERT_NE(bar, std::string::npos) << year[i];
    EXPECT_NEAR(std::stod(year[i].substr(0, bar)), expected[i].value, 1e-12) << i;
    EXPECT_EQ(year[i].substr(bar + 3), expected[i].format) << i;
  }
  EXPECT_EQ(years["2029"].back(), "2500.0 | \"$\"#,##0;\\-\"$\"#,##0") << dump;
}

// A bargain sale has no investments: its part prints nothing and takes no
// page. Numbered years label the rows 1 to 5.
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

// A 75-year projection runs each option over three pages under the page
// heading: each later page starts with the option's caption and headings again, and every year is
// written once, in order, within its own option's pages.
TEST_F(InvestmentPage, LongProjectionRepeatsCaptionAndHeadingsOnEachPage) {
  life_income_case();
  bldlist->endyr = 2100;
  optlist->num_options = 2;
  option(0, 'a', 5, "Annuity", "Trust");
  option(1, 'u', 7, "Standard", "Unitrust");
  for (int s = 0; s < 2; ++s)
    rates(bldlist->yield[s], new53list->bld_gain_share[s], new53list->bld_exempt_share[s], bldlist->appreciation[s],
          new53list->bld_turnover[s], 0.01 * (s + 1));
  select(2, 54);
  const std::string text = save();
  std::vector<std::string> pages;
  for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
    next = text.find('\f', at);
    if (next == std::string::npos) next = text.size();
    pages.push_back(text.substr(at, next - at));
  }
  if (!pages.empty() && words_of(pages.back()).empty()) pages.pop_back();
  // With the heading and the assumptions block each 75-year part takes three pages.
  ASSERT_EQ(pages.size(), 6u);
  int year = 2026;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::size_t part = p / 3;
    EXPECT_NE(pages[p].find(part == 0 ? "5% Annuity Trust" : "7% Standard Unitrust"), std::string::npos)
        << "page " << p + 1;
    EXPECT_NE(pages[p].find("Turnover"), std::string::npos) << "page " << p + 1;
    if (p == 3) year = 2026;
    std::istringstream in(pages[p]);
    for (std::string line; std::getline(in, line);) {
      const auto words = words_of(line);
      if (words.empty() || words[0].size() != 4 || words[0][0] != '2') continue;
      ASSERT_EQ(words[0], std::to_string(year)) << "page " << p + 1;
      char income[16];
      std::snprintf(income, sizeof income, "%g%%", (0.01 * (part + 1) + 0.001 * (year - 2025)) * 100);
      EXPECT_EQ(words[3], income) << year;
      ++year;
    }
    if (p == 2 || p == 5) {
      EXPECT_EQ(year, 2101);
    }
  }
}

// The heading and footer name the program the page belongs to.
TEST_F(InvestmentPage, HeadingAndFooterNameTheProjectionProgram) {
  config_header->print_program_name = 1;
  output_hooks().program_name = [](int program) -> const char* {
    static const char* const names[] = {"Program One", "Program Two", "Program Three", "Program Four"};
    return program >= 0 && program < 4 ? names[program] : "";
  };
  life_income_case();
  optlist->num_options = 1;
  option(0, 'u', 5, "Unitrust", "");
  select(2, 54);
  const std::string text = save();
  output_hooks().program_name = nullptr;
  EXPECT_EQ(text.find("Program One"), std::string::npos) << text;
  EXPECT_NE(text.find("Program Three"), std::string::npos) << text;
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
