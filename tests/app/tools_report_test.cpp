// The calculators' results report (the calculator job): written to plain
// text, RTF and a spreadsheet, viewed and printed to PDF from the calculator
// windows' "V&iew" and "P&rint", each file read back by an outside reader.
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/page_view.h"
#include "app/frame_services.h"
#include "calc/calculator_state.h"
#include "config/config.h"
#include "config/settings_files.h"
#include "config/tax_settings.h"
#include "export/export_calls.h"
#include "export/spreadsheet.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_hooks.h"
#include "output/pagination.h"
#include "program_windows.h"
#include "shipped_tax_settings.h"
#include "shell/numbers.h"
#include "support/libreoffice.h"
#include "support/run_command.h"
#include "tools/calculators.h"
#include "tools/lives_tool.h"
#include "tools/stock_tool.h"
#include "tools/termination_tool.h"
#include "tools/tool_math.h"
#include "tools/tool_report.h"

namespace fs = std::filesystem;

namespace {
using test_support::run;

std::string read_text(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string money(double x) {
  char buffer[64];
  format_number(x, buffer, 0, -2, 1);
  return buffer;
}

platform::Handle button_control(const char* caption) {
  window_record* w = window_at(current_form);
  for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
    field_record* f = field_at_position(current_form, p);
    if (f != nullptr && f->kind == FIELD_BUTTON && f->caption != nullptr && std::strcmp(f->caption, caption) == 0)
      return f->control;
  }
  return 0;
}

// The loan of the worked example: 1,000 in 2 annual payments at 10%.
void small_loan() {
  tool_inputs.loan = {};
  tool_inputs.loan.principal = 1000;
  tool_inputs.loan.payments = 2;
  tool_inputs.loan.rate = 10;
}

// A termination schedule of three rows, payments given to the charity.
void termination_case(bool with_gain) {
  termination_tool = termination_tool_record{};
  termination_tool.first_use = false;
  auto& t = termination_tool.in;
  t.reason = 1;
  t.first_payment = 1500;
  t.full_payment = 6000;
  t.final_payment = 3000;
  t.final_year = 2026;
  t.rows = 3;
  t.row[0] = {2020, 2020, with_gain ? 300.0 : 0.0, 700};
  t.row[1] = {2021, 2030, with_gain ? 1200.0 : 0.0, 2800};
  t.row[2] = {2031, termination_onward, 0, 0};
}

// Two long-term mean-price stocks and no cash: the gift of the worked example.
void long_term_stocks() {
  stock_tool = stock_valuation_record{};
  stock_tool.first_use = false;
  std::strcpy(stock_tool.gift_date, "6/3/2024");
  std::strcpy(stock_tool.saved_gift_date, "6/3/2024");
  stock_tool.count = 2;
  stock_entry& a = stock_tool.stock[0];
  std::strcpy(a.name, "Acme Widgets");
  std::strcpy(a.acquired, "3/15/2010");
  a.shares = 100;
  a.high = 51;
  a.low = 49;
  a.basis = 1200;
  stock_entry& b = stock_tool.stock[1];
  std::strcpy(b.name, "Bolt Fund");
  b.method = STOCK_CLOSING_PRICE;
  b.shares = 200;
  b.closing = 25.5;
  b.basis = 2000.25;
}

class ToolsReport : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    install_page_view_hooks();
    install_output_hooks();
    install_tool_report();
    tool_report_hooks() = {print_preview, print_presentation};
    config_51->view_zoom = 2;  // 100%
    tool_inputs = calculator_inputs_record{};
    tax_params.ordinary_income_rate = 0.37;
    tax_params.capital_gain_rate = 0.20;
    tax_params.niit_rate = 0.038;
    program_backend().print_answer.reset();
    program_backend().print_requests.clear();
  }
  void TearDown() override {
    calculator_state = calculator_state_record{};
    tool_report_hooks() = {};
    register_job_pages(6, nullptr, nullptr);
    ProgramWindowTest::TearDown();
  }
  // The report of a calculator as the plain-text chart file holds it.
  std::string report_text(int tool) {
    calculator_state.current_tool = static_cast<std::int16_t>(tool);
    compute_tool_result();
    const std::string file = path("report.txt");
    output_device = OUTPUT_TEXT;
    EXPECT_TRUE(prepare_output(6));
    EXPECT_TRUE(open_chart_file(file));
    EXPECT_EQ(write_presentation_file(6), 1);
    finish_output(0);
    return read_text(file);
  }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The numbered rows count only the rows printed, and every formula refers
// to the numbers printed.
TEST_F(ToolsReport, NumberedRowsFollowTheRowsPrinted) {
  auto& t = tool_inputs.income_tax;
  t.amount = 100000;
  t.federal = 0.37;
  t.surtax = 0;
  std::string text = report_text(153);
  EXPECT_TRUE(has(text, "[1]  Taxable Income")) << text;
  EXPECT_TRUE(has(text, "[2]  Federal Income Tax Rate"));
  EXPECT_TRUE(has(text, "[3]  Federal Income Tax ([1] x [2])"));
  EXPECT_TRUE(has(text, "$37,000.00"));
  EXPECT_FALSE(has(text, "Total Income Tax"));

  t.state = 0.05;
  t.deductible = 0;
  text = report_text(153);
  for (const char* row : {"[2]  State Income Tax Rate (not deductible)", "[3]  Federal Income Tax Rate",
                          "[4]  State Income Tax ([1] x [2])", "[5]  Federal Income Tax ([1] x [3])",
                          "[6]  Total Income Tax ([4] + [5])", "$5,000.00", "$42,000.00"})
    EXPECT_TRUE(has(text, row)) << row << "\n" << text;

  // Deductible state tax: the federal tax is on the income less that tax.
  t.deductible = 1;
  text = report_text(153);
  EXPECT_TRUE(has(text, "[5]  Federal Income Tax (([1] - [4]) x [3])")) << text;
  EXPECT_TRUE(has(text, money(tool_inputs.income_tax.result)));

  // A gift after 2010: the exclusion names the year row, which moves down
  // when the spousal exclusion is printed.
  auto& g = tool_inputs.gift;
  g.amount = 20000000;
  g.third = 19000;
  g.year = 2024;
  text = report_text(TOOL_GIFT_TAX);
  EXPECT_TRUE(has(text, "[5]  Basic Exclusion (for year on [6])")) << text;
  EXPECT_TRUE(has(text, "[6]  Year of Gift"));
  EXPECT_TRUE(has(text, "Gift Tax Credit (for exclusion on [5])"));
  EXPECT_TRUE(has(text, money(g.result)));
  g.spousal = 1000000;
  text = report_text(TOOL_GIFT_TAX);
  EXPECT_TRUE(has(text, "[5]  Basic Exclusion (for year on [7])")) << text;
  EXPECT_TRUE(has(text, "[6]  Deceased Spousal Unused Exclusion"));
  EXPECT_TRUE(has(text, "[7]  Year of Gift"));
  EXPECT_TRUE(has(text, "Gift Tax Credit (for exclusions on [5] + [6])"));

  // The bequest: its lives as the calculator holds them, then the result.
  bequest_lives.first_use = false;
  select_lives_tool(true);
  reset_lives_tool(true);
  bequest_lives.amount = 500000;
  bequest_lives.rate = 5;
  text = report_text(152);
  for (const std::string& part :
       {std::string("Bequest Amount Anticipated"), std::string("$500,000.00"),
        std::string("Annual Interest Rate for Discounting Bequest"), std::string("Bequest Valuation Date"),
        std::string(bequest_lives.date), std::string("Life 1"), std::string("Age 72, Female"),
        std::string("Present Value of Bequest"), money(bequest_lives.result)})
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;

  // Blended rates: state, federal and surtax, deductible.
  auto& b = tool_inputs.blended_tax;
  b.federal = 0.37;
  b.state = 0.05;
  b.surtax = 1;
  b.deductible = 1;
  text = report_text(158);
  EXPECT_TRUE(has(text, "(((1.0 - [1]) x ([2] + [3])) + [1])")) << text;
}

// A stop asked for after the assumptions ends the page there: the stop's
// answer comes back and no results are written.
// IRC 2010(c)(3) (as amended in 2025): $15,000,000 for 2026, indexed for
// inflation after 2026. The shipped table ends with its 2026 row, so a death
// in 2035 takes the 2026 amount unindexed, and the report's exclusion row
// says so in the pages' wording rather than naming it the 2035 basic
// exclusion; a death within the table keeps the plain name.
TEST_F(ToolsReport, EstateTaxPastTheTablesLastRowNamesTheUnindexedAmount) {
  read_shipped_tax_settings(dir);
  auto& e = tool_inputs.estate;
  e.amount = 20000000;
  e.year = 2035;
  std::string text = report_text(TOOL_ESTATE_TAX);
  reset_tax_settings();
  EXPECT_TRUE(has(text, "[5]  Unindexed 2026 Exclusion (for year on [6])")) << text;
  EXPECT_TRUE(has(text, "$15,000,000.00")) << text;
  EXPECT_FALSE(has(text, "Basic Exclusion")) << text;
  // 40% of the 5,000,000 above the exclusion.
  EXPECT_TRUE(has(text, "$2,000,000.00")) << text;
}

TEST_F(ToolsReport, AStopAfterTheAssumptionsEndsThePage) {
  small_loan();
  calculator_state.current_tool = 150;
  compute_tool_result();
  page_part_hook_answer = [] { return 7; };
  EXPECT_EQ(tool_results_report(0), 7);
  const std::string text = report_text(150);
  page_part_hook_answer = nullptr;
  EXPECT_TRUE(has(text, "Principal Amount of Loan")) << text;
  EXPECT_FALSE(has(text, "RESULTS:")) << text;
  EXPECT_FALSE(has(text, "$576.19"));
}

// The loan's amortization table, the stock tables and the termination
// block as the worked examples give them.
TEST_F(ToolsReport, TablesOfTheLoanTheStocksAndTheTermination) {
  small_loan();
  std::string text = report_text(150);
  EXPECT_TRUE(has(text, "ASSUMPTIONS:")) << text;
  EXPECT_TRUE(has(text, "RESULTS:"));
  for (const char* figure :
       {"$576.19", "$100.00", "$52.38", "$476.19", "$523.81", "$1,152.38", "$152.38", "$1,000.00", "$0.00"})
    EXPECT_TRUE(has(text, figure)) << figure << "\n" << text;
  EXPECT_TRUE(has(text, "Total"));
  // A long table goes on over pages, each with its column heading.
  tool_inputs.loan.payments = 120;
  text = report_text(150);
  int pages = 0, headings = 0;
  for (auto k = text.find('\f'); k != std::string::npos; k = text.find('\f', k + 1)) ++pages;
  for (auto k = text.find("Remaining"); k != std::string::npos; k = text.find("Remaining", k + 1)) ++headings;
  EXPECT_GE(pages, 2) << text;
  EXPECT_EQ(headings, pages) << text;
  EXPECT_TRUE(has(text, "Page 2"));
  EXPECT_TRUE(has(text, "\n     120 "));

  long_term_stocks();
  text = report_text(TOOL_STOCK_VALUATION);
  EXPECT_FALSE(has(text, "ASSUMPTIONS:"));
  for (const char* part :
       {"Date of Gift:  6/3/2024", "Acme Widgets", "Bolt Fund", "Long Term", "3/15/2010", "$51.00", "$49.00", "$50.00",
        "$25.50", "$5,000.00", "$5,100.00", "$10,100.00", "$3,200.25", "Total Long Term Gain Property", "Closing or"})
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;
  EXPECT_FALSE(has(text, "Total Transferred"));
  EXPECT_FALSE(has(text, "Short Term"));
  // The long-term part closes with a double rule, the only part there is.
  const auto total = text.find("Total Long Term Gain Property");
  EXPECT_NE(text.rfind("=====", total), std::string::npos);
  // With cash the totals of the whole gift follow.
  stock_tool.cash = 500;
  text = report_text(TOOL_STOCK_VALUATION);
  EXPECT_TRUE(has(text, "Total Transferred")) << text;
  EXPECT_TRUE(has(text, "$10,600.00"));

  termination_case(false);
  text = report_text(TOOL_ANNUITY_TERMINATION);
  EXPECT_TRUE(has(text, "Breakdown of Annuity before Termination:")) << text;
  EXPECT_TRUE(has(text, "2021 to 2030"));
  EXPECT_TRUE(has(text, "2031 onward"));
  EXPECT_FALSE(has(text, "Capital Gain")) << text;
  EXPECT_TRUE(has(text, money(termination_tool.result.deduction)));
  EXPECT_TRUE(has(text, "Taxation of Annuity in Final Year (2026)"));
  termination_case(true);
  text = report_text(TOOL_ANNUITY_TERMINATION);
  EXPECT_TRUE(has(text, "Charitable Deduction for Gift of Life Interest (Undistributed TF + CG)")) << text;
  EXPECT_TRUE(has(text, money(termination_tool.result.undistributed_gain)));
  EXPECT_TRUE(has(text, "Capital"));
}

// A 30-year loan of $100,000 at 6% paid monthly: the payment is $599.55
// (100,000 x .005 x 1.005^360 / (1.005^360 - 1) = 599.5505). Kept in cents,
// every row foots (payment = interest + principal, and the balance drops by
// the principal), and the last row pays the last balance of $597.01 with the
// interest due on it, 597.01 x .005 = $2.99, so $600.00. The totals foot
// with the rows: interest 115,838.45 + principal 100,000.00 = 215,838.45
// paid (359 x 599.55 + 600.00).
TEST_F(ToolsReport, AmortizationRowsAndTotalsFootInCents) {
  tool_inputs.loan = {};
  tool_inputs.loan.principal = 100000;
  tool_inputs.loan.payments = 360;
  tool_inputs.loan.rate = 6;
  tool_inputs.loan.frequency = 3;  // monthly
  const std::string text = report_text(150);
  ASSERT_NEAR(tool_inputs.loan.payment, 599.55, 1e-9);
  const auto cents_of = [](const std::string& word) {
    std::string digits;
    for (char c : word)
      if (c >= '0' && c <= '9') digits += c;
    return std::stoll(digits);
  };
  std::istringstream lines(text);
  long long balance = 10000000, paid = 0, interest = 0, principal = 0;
  std::vector<long long> last, totals;
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    std::vector<long long> figures;
    for (std::string word; words >> word;)
      if (word[0] == '$') figures.push_back(cents_of(word));
    if (first == "Total") totals = figures;
    if (figures.size() != 4 || first.find_first_not_of("0123456789") != std::string::npos) continue;
    ++rows;
    SCOPED_TRACE(line);
    EXPECT_EQ(figures[0], figures[1] + figures[2]);
    EXPECT_EQ(balance - figures[2], figures[3]);
    balance = figures[3];
    paid += figures[0], interest += figures[1], principal += figures[2];
    last = figures;
  }
  ASSERT_EQ(rows, 360) << text;
  EXPECT_EQ(last, (std::vector<long long>{60000, 299, 59701, 0}));
  EXPECT_EQ(totals, (std::vector<long long>{paid, interest, principal, 0}));
  EXPECT_EQ(paid, 359LL * 59955 + 60000);
  EXPECT_EQ(principal, 10000000);
}

// The amortization table as a workbook: LibreOffice Calc recomputes the
// total row's sums, which equal the table's totals.
TEST_F(ToolsReport, SpreadsheetTotalsAreSumsOfThePaymentRows) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  register_spreadsheet_writer();
  install_export_shell_hooks();
  tool_inputs.loan = {};
  tool_inputs.loan.principal = 25000;
  tool_inputs.loan.payments = 12;
  tool_inputs.loan.rate = 7.5;
  tool_inputs.loan.frequency = 3;  // monthly
  calculator_state.current_tool = 150;
  compute_tool_result();
  const std::string file = path("loan.xls");
  output_device = OUTPUT_EXCEL;
  ASSERT_TRUE(prepare_output(6));
  ASSERT_TRUE(open_export_document(file.c_str(), OUTPUT_EXCEL));
  ASSERT_EQ(write_presentation_file(6), 1);
  ASSERT_TRUE(close_export_document());
  finish_output(0);
  register_output_writer(OUTPUT_EXCEL, nullptr);

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  const std::string command = "cd '" + dir.string() + "' && " + test_support::soffice() +
                              " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' loan.xls"
                              " >soffice.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(path("soffice.log"));
  const std::string csv = read_text(path("loan.csv"));
  // The payment rows, and the total row as Calc computed it.
  std::vector<std::vector<double>> rows;
  std::vector<double> totals;
  std::istringstream lines(csv);
  auto numbers_of = [](const std::string& line) {
    std::vector<double> values;
    std::string field;
    bool quoted = false;
    for (char ch : line + ",") {
      if (ch == '"') {
        quoted = !quoted;
      } else if (ch == ',' && !quoted) {
        std::string digits;
        for (char d : field)
          if ((d >= '0' && d <= '9') || d == '.' || d == '-') digits += d;
        if (!digits.empty() && digits != "-" && field.find('/') == std::string::npos)
          values.push_back(std::stod(digits));
        field.clear();
      } else {
        field += ch;
      }
    }
    return values;
  };
  for (std::string line; std::getline(lines, line);) {
    const std::string first = line.substr(0, line.find(','));
    if (first == "Total")
      totals = numbers_of(line.substr(line.find(',')));
    else if (!first.empty() && first.find_first_not_of("0123456789") == std::string::npos) {
      auto values = numbers_of(line.substr(line.find(',')));
      if (values.size() == 4) rows.push_back(values);
    }
  }
  ASSERT_EQ(rows.size(), 12u) << csv;
  ASSERT_EQ(totals.size(), 4u) << csv;
  double sums[4] = {};
  for (const auto& r : rows)
    for (int k = 0; k < 4; ++k) sums[k] += r[k];
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(totals[k], sums[k], 0.005) << k << "\n" << csv;
  EXPECT_NEAR(totals[0], totals[1] + totals[2], 0.005);  // payments = interest + principal
  EXPECT_NEAR(totals[2], 25000, 0.01);                   // the principal portions repay the loan
  EXPECT_NEAR(totals[3], 0, 0.001);                      // the final balance, not a sum of balances

  // The three totals are formulas over the payment rows, not figures.
  const std::string formulas = "cd '" + dir.string() + "' && " + test_support::soffice() +
                               " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,"
                               "false,true' --outdir formulas loan.xls >soffice.log 2>&1";
  ASSERT_EQ(std::system(formulas.c_str()), 0) << read_text(path("soffice.log"));
  const std::string sheet = read_text(path("formulas/loan.csv"));
  const auto at = sheet.find("\nTotal,");
  ASSERT_NE(at, std::string::npos) << sheet;
  const std::string total_row = sheet.substr(at + 1, sheet.find('\n', at + 1) - at - 1);
  int sum_cells = 0;
  for (auto k = total_row.find("=SUM("); k != std::string::npos; k = total_row.find("=SUM(", k + 1)) ++sum_cells;
  EXPECT_EQ(sum_cells, 3) << total_row;
}

// RTF: unrtf reads the termination report's figures and its note.
TEST_F(ToolsReport, RtfReportReadsBack) {
  if (run("command -v unrtf").empty()) GTEST_SKIP() << "unrtf is not installed";
  termination_case(true);
  calculator_state.current_tool = TOOL_ANNUITY_TERMINATION;
  compute_tool_result();
  const std::string file = path("termination.rtf");
  output_device = OUTPUT_RTF;
  ASSERT_TRUE(prepare_output(6));
  ASSERT_TRUE(open_chart_file(file));
  ASSERT_EQ(write_presentation_file(6), 1);
  finish_output(0);
  const std::string text = run("unrtf --text '" + file + "' 2>/dev/null");
  for (const std::string& part :
       {std::string("Deduction for Gift Annuity Termination"), std::string("Breakdown of Annuity before Termination"),
        money(termination_tool.result.deduction), money(termination_tool.result.undistributed_tax_free),
        std::string("2031 onward"), std::string("section 170(e)(1)(A)")})
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;
}

// View and Print from the windows: the view shows the report (screenshots),
// and the printed PDF holds every result figure.
TEST_F(ToolsReport, ViewAndPrintFromTheCalculatorWindows) {
  if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
  auto& ui = program_backend();
  ui.scripted = true;
  struct Case {
    int command;
    const char* screen;
    std::vector<std::string> (*figures)();
  };
  const Case cases[] = {
      {CMD_PRESENT_VALUE, "tool_report_present_value.png",
       [] {
         return std::vector<std::string>{"Present Value", money(tool_inputs.present.result), "$10,000.00"};
       }},
      {CMD_LOAN_AMORTIZATION, "tool_report_loan.png",
       [] {
         return std::vector<std::string>{"$576.19", "$52.38", "$1,152.38", "Remaining"};
       }},
      {CMD_CAPITAL_GAINS_TAX, nullptr,
       [] {
         return std::vector<std::string>{"Total Capital Gains Tax", money(tool_inputs.gain_tax.result)};
       }},
      {CMD_BLENDED_INVESTMENTS, "tool_report_blend.png",
       [] {
         return std::vector<std::string>{"Blended Rate of Income", "% Allocated to Cash"};
       }},
      {TOOL_STOCK_VALUATION, "tool_report_stocks.png",
       [] {
         return std::vector<std::string>{"$5,000.00", "$5,100.00", "$10,100.00", "Acme Widgets"};
       }},
      {TOOL_ANNUITY_TERMINATION, "tool_report_termination.png",
       [] {
         return std::vector<std::string>{money(termination_tool.result.deduction),
                                         money(termination_tool.result.undistributed_gain), "2021 to 2030"};
       }},
  };
  tool_inputs.present.amount = 10000;
  tool_inputs.present.years = 10;
  tool_inputs.present.rate = 5;
  small_loan();
  tool_inputs.gain_tax.amount = 100000;
  tool_inputs.gain_tax.first_use = false;
  tool_inputs.gain_tax.federal = 0.2;
  tool_inputs.gain_tax.state = 0.05;
  long_term_stocks();
  termination_case(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string pdf = path(("report" + std::to_string(c.command) + ".pdf").c_str());
    platform::PrintAnswer answer;
    answer.printer.pdf_path = pdf;
    ui.print_answer = answer;
    // The termination report brings the appraisal warning first.
    const bool warned = c.command == TOOL_ANNUITY_TERMINATION;
    auto appraisal_warning = [&] {
      if (!warned) return;
      ui.then([] { EXPECT_TRUE(has(texts_of_current_form(), "qualified appraisal")) << texts_of_current_form(); });
      ui.press(Qt::Key_Return);
    };
    ui.click([] { return button_control("V&iew"); });
    appraisal_warning();
    ui.then([&] {
      EXPECT_GE(view_page_count, 1);
      QApplication::processEvents();
      if (c.screen != nullptr) save_screen(c.screen);
    });
    ui.press(Qt::Key_Escape);
    ui.click([] { return button_control("P&rint"); });
    appraisal_warning();
    ui.press(Qt::Key_Escape);
    menu_command(c.command);
    EXPECT_EQ(calculator_state.tool_open, 0);
    ASSERT_TRUE(fs::exists(pdf));
    if (c.screen != nullptr)
      run("pdftoppm -f 1 -l 1 -r 60 -png -singlefile '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) + "/printed_" +
          fs::path(c.screen).stem().string() + "'");
    const std::string text = run("pdftotext -layout '" + pdf + "' -");
    for (const auto& figure : c.figures()) EXPECT_TRUE(has(text, figure)) << figure << "\n" << text;
  }
  EXPECT_TRUE(ui.script.empty());
}
}  // namespace

namespace {
// A final-year payment smaller than the parts reported in it: View says so
// once, before the pages, and the report still comes.
TEST_F(ToolsReport, NegativeOrdinaryIncomeIsReportedOncePerView) {
  auto& ui = program_backend();
  ui.scripted = true;
  // 4,000.00 of gain and tax-free a year in a payment of 3,000.00.
  termination_case(true);
  termination_tool.in.full_payment = 3000;
  ui.click([] { return button_control("V&iew"); });
  ui.then([] { EXPECT_TRUE(has(texts_of_current_form(), "qualified appraisal")) << texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.then([] { EXPECT_TRUE(has(texts_of_current_form(), "ordinary income for the final year is negative")); });
  ui.press(Qt::Key_Return);
  ui.then([] {
    EXPECT_GE(view_page_count, 1);
    EXPECT_FALSE(has(texts_of_current_form(), "ordinary income for the final year is negative"));
  });
  ui.press(Qt::Key_Escape);
  ui.press(Qt::Key_Escape);
  menu_command(TOOL_ANNUITY_TERMINATION);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(calculator_state.tool_open, 0);
}
}  // namespace
