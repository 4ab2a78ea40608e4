// A life income projection through the real program on the Qt backend: its
// end year and present-value rate entered with keys on their lines, the
// Summary of Benefits and the Investment Assumptions page viewed, and the
// presentation printed to PDF, whose text must hold the figures the engine
// computed for the Summary.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/main_list.h"
#include "app/page_view.h"
#include "app/frame_services.h"
#include "app/startup.h"
#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/gift_date.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_table.h"
#include "pages/gift_pages.h"
#include "program_windows.h"
#include "screens/gift_options.h"
#include "screens/presentation_selection.h"
#include "screens/projection_lines.h"
#include "shell/numbers.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {
using test_support::run;

void retype(ProgramBackend& ui, const std::string& text) {
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_End, Qt::ShiftModifier);
  ui.type(text);
}

std::string money(double x) {
  char buffer[64];
  format_number(x, buffer, 0, 0, 1);
  return buffer;
}

class ProjectionView : public ScreenWindowTest {
 protected:
  void SetUp() override {
    ScreenWindowTest::SetUp();
    if (HasFatalFailure()) return;
    install_page_view_hooks();
    alloc_result_records();
    // The yearly tables an earlier test left are let go before this case's.
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
    clear_page_producers();
    install_output_hooks();
    install_page_table_hooks();
    register_gift_pages();
    config_51->view_zoom = 2;  // 100%
    program_backend().print_answer.reset();
    program_backend().print_requests.clear();
  }
  void TearDown() override {
    clear_page_producers();
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
    ScreenWindowTest::TearDown();
  }
};

TEST_F(ProjectionView, SummaryAndInvestmentAssumptionsViewedAndPrinted) {
  auto& ui = program_backend();
  one_option_case('u', 65);
  select_program(2);
  totlist->prog_num = 2;
  bldlist->yr = 2024;
  bldlist->endyr = 2050;
  optlist->num_options = 2;
  new60list->principal[1] = new60list->cost_basis[1] = 100000;
  init_gift_option(1, 'a');
  ui.boxes.clear();
  ui.scripted = true;

  // The end year 2040 and present values at 4%, on their lines.
  retype(ui, "2040");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  projection_end_screen();
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);
  retype(ui, "4");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  projection_pv_screen();
  ASSERT_TRUE(ui.script.empty());
  ASSERT_EQ(bldlist->endyr, 2040);
  ASSERT_DOUBLE_EQ(bldlist->pv_rate, 0.04);

  // The Summary of Benefits, then the Investment Assumptions page.
  totlist->num_charts[2] = 2;
  totlist->chart_format[2][0] = 18;
  totlist->chart_format[2][1] = 54;
  apply_page_selection();

  const std::string pdf = path("projection.pdf");
  platform::PrintAnswer answer;
  answer.printer.pdf_path = pdf;
  ui.print_answer = answer;
  int pages = 0;
  ui.then([&] {
    pages = view_page_count;
    QApplication::processEvents();
    save_screen("view_projection_summary.png");
    preview_go_to_page(window_at(current_form)->hwnd, 1);
    QApplication::processEvents();
    save_screen("view_projection_investment.png");
  });
  ui.then([&] { menu_command(CMD_PRINT); });  // File > Print
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  EXPECT_TRUE(ui.script.empty());
  // One Summary page and one Investment Assumptions page per option.
  EXPECT_EQ(pages, 3) << ::testing::PrintToString(ui.boxes);
  ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(ui.boxes);
  if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
  run("pdftoppm -f 1 -l 1 -r 60 -png -singlefile '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) +
      "/printed_projection_summary'");
  const std::string text = run("pdftotext -layout '" + pdf + "' -");

  // The engine's figures of both options, as the Summary shows them.
  ASSERT_EQ(compute_case(), 1);
  std::vector<std::string> expected = {"Summary of Benefits",  "Investment Assumptions",
                                       "ASSUMPTIONS:",         "Projection begins in 2024 and runs through 2040.",
                                       "PRESENT VALUE AT 4%:", "5% Charitable Unitrust"};
  const int n = bldlist->endyr - bldlist->yr;
  for (int i = 0; i < 2; ++i) {
    for (int k : {1, 2, 3, 7}) expected.push_back(money(bldlist->totals[k][i]));
    const double* value = yearly_doubles(yearly_results, i, yr_value);
    const double* after = yearly_doubles(yearly_results, i, yr_after_tax);
    double pv = 0;
    for (int k = 0; k <= n; ++k) pv += after[k] / std::pow(1.04, k);
    expected.push_back(money(value[n] / std::pow(1.04, n)));
    expected.push_back(money(pv));
  }
  for (const auto& figure : expected) EXPECT_NE(text.find(figure), std::string::npos) << figure << " not printed";
}

// The three graphs of a 60-year projection of a unitrust and an annuity
// trust, viewed and printed in portrait (the assumptions above each graph)
// and in landscape with assumptions pages (each graph after its own
// assumptions page): the titles, the graph titles and the legend read back
// from the PDF.
TEST_F(ProjectionView, GraphsViewedAndPrinted) {
  auto& ui = program_backend();
  one_option_case('u', 65);
  select_program(2);
  totlist->prog_num = 2;
  bldlist->yr = 2024;
  bldlist->endyr = 2084;
  bldlist->pv_rate = 0;
  optlist->num_options = 2;
  new60list->principal[1] = new60list->cost_basis[1] = 100000;
  init_gift_option(1, 'a');
  totlist->num_charts[2] = 3;
  totlist->chart_format[2][0] = 27;
  totlist->chart_format[2][1] = 28;
  totlist->chart_format[2][2] = 29;
  apply_page_selection();
  ui.scripted = true;
  for (int landscape = 0; landscape < 2; ++landscape) {
    config_42->graphs_portrait = landscape ? 0 : 1;
    config_header->print_assumption_pages = static_cast<std::int16_t>(landscape);
    const std::string pdf = path(landscape ? "graphs_landscape.pdf" : "graphs.pdf");
    platform::PrintAnswer answer;
    answer.printer.pdf_path = pdf;
    ui.print_answer = answer;
    ui.boxes.clear();
    int pages = 0;
    ui.then([&] {
      pages = view_page_count;
      for (int page = 0; page < pages; ++page) {
        preview_go_to_page(window_at(current_form)->hwnd, static_cast<std::int16_t>(page));
        QApplication::processEvents();
        const std::string name =
            std::string("view_projection_graph_") + (landscape ? "landscape_" : "") + std::to_string(page + 1) + ".png";
        save_screen(name.c_str());
      }
    });
    ui.then([&] { menu_command(CMD_PRINT); });  // File > Print
    ui.press(Qt::Key_Escape);
    view_from_main_list();
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(pages, landscape ? 6 : 3) << ::testing::PrintToString(ui.boxes);
    ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(ui.boxes);
    if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
    run("pdftoppm -r 50 -png '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) + "/printed_projection_graph" +
        (landscape ? "_landscape" : "") + "'");
    const std::string text = run("pdftotext -layout '" + pdf + "' -");
    for (const char* expected :
         {"Summary of Benefits", "Principal Projection", "Income Projection", "Total Benefit", "Principal", "Income (",
          "Year", "5% Charitable Unitrust", "5% Charitable Annuity Trust", "-Tax Income", "ASSUMPTIONS:"})
      EXPECT_NE(text.find(expected), std::string::npos) << expected << " not printed";
  }
  config_42->graphs_portrait = 1;
  config_header->print_assumption_pages = 0;
}

// A 12-year projection from 2024 of a unitrust for a life of 65 (makeup kind
// `unit_type`) beside a $100,000 annuity trust.
void unitrust_beside_annuity_trust(std::int16_t unit_type) {
  one_option_case('u', 65);
  select_program(2);
  totlist->prog_num = 2;
  bldlist->yr = 2024;
  bldlist->endyr = 2036;
  optlist->unit_type[0] = unit_type;
  optlist->num_options = 2;
  new60list->principal[1] = new60list->cost_basis[1] = 100000;
  init_gift_option(1, 'a');
}

// The year tables of a 12-year projection of a makeup unitrust and an
// annuity trust at a 4% present-value rate, viewed and printed: each page's
// title, heads, totals and present values read back from the PDF.
TEST_F(ProjectionView, YearTablesViewedAndPrinted) {
  auto& ui = program_backend();
  unitrust_beside_annuity_trust(2);
  bldlist->pv_rate = 0.04;
  const std::int16_t rows[] = {21, 22, 23, 24};
  totlist->num_charts[2] = 4;
  for (int j = 0; j < 4; ++j) totlist->chart_format[2][j] = rows[j];
  apply_page_selection();
  ui.scripted = true;
  const std::string pdf = path("tables.pdf");
  platform::PrintAnswer answer;
  answer.printer.pdf_path = pdf;
  ui.print_answer = answer;
  int pages = 0;
  ui.then([&] {
    pages = view_page_count;
    for (int page = 0; page < pages; ++page) {
      preview_go_to_page(window_at(current_form)->hwnd, static_cast<std::int16_t>(page));
      QApplication::processEvents();
      save_screen(("view_projection_table_" + std::to_string(page + 1) + ".png").c_str());
    }
  });
  ui.then([&] { menu_command(CMD_PRINT); });  // File > Print
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  EXPECT_TRUE(ui.script.empty());
  // One Cash Flow page, a Detailed Cash Flow and a Taxation Schedule page
  // per option, a makeup page for the unitrust.
  EXPECT_EQ(pages, 6) << ::testing::PrintToString(ui.boxes);
  ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(ui.boxes);
  if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
  run("pdftoppm -r 50 -png '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) + "/printed_projection_table'");
  const std::string text = run("pdftotext -layout '" + pdf + "' -");
  ASSERT_EQ(compute_case(), 1);
  const int n = bldlist->endyr - bldlist->yr;
  std::vector<std::string> expected = {"Cash Flow Comparison",
                                       "Detailed Cash Flow Analysis",
                                       "Taxation Schedule",
                                       "Unitrust Makeup Analysis",
                                       "Year-End",
                                       "Makeup",
                                       "TOT",
                                       "(4%)"};
  for (int i = 0; i < 2; ++i) {
    const double* payout = yearly_doubles(yearly_results, i, yr_payout);
    double sum = 0, pv = 0;
    for (int k = 0; k <= n; ++k) {
      sum += payout[k];
      pv += payout[k] / std::pow(1.04, k);
    }
    expected.push_back(money(sum));
    expected.push_back(money(pv));
  }
  for (const auto& figure : expected) EXPECT_NE(text.find(figure), std::string::npos) << figure << " not printed";
}

// A unitrust without makeup with the Unitrust Makeup Analysis selected, and a
// annuity trust at a month's rate below the highest of the three: viewing says
// the page cannot be made and asks about the rate (answered no). Printing
// from the view and viewing again, nothing changed, say neither again, and
// the answer stands; a changed principal has both said again.
TEST_F(ProjectionView, WarningsAndQuestionsAreSaidOnceForTheSameInputs) {
  auto& ui = program_backend();
  unitrust_beside_annuity_trust(0);
  // A month of rising published rates: 2.4%, 3.0%, 3.6%.
  totlist->giftyear = 2022;
  totlist->giftmonth = 6;
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "6/14/2022");
  reset_discount_rate_month(2);
  const int d = rate_entry_position(totlist->life_off);
  const double rates[] = {rate_months_back(d, 0), rate_months_back(d, 1), rate_months_back(d, 2)};
  const int low = static_cast<int>(std::min_element(rates, rates + 3) - rates);
  ASSERT_LT(rates[low], *std::max_element(rates, rates + 3));
  totlist->life_dorate = static_cast<std::int16_t>(low);
  totlist->num_charts[2] = 2;
  totlist->chart_format[2][0] = 18;  // Summary of Benefits
  totlist->chart_format[2][1] = 24;  // Unitrust Makeup Analysis
  apply_page_selection();

  std::vector<std::string> said;
  auto kept_hook = shell_hooks().run_message_window;
  shell_hooks().run_message_window = [&](const platform::MessageWindow& window) {
    std::string text;
    for (const auto& line : window.lines) text += line + " ";
    said.push_back(text);
    return window.buttons.size() > 1 ? 1 : 0;  // No to a question, Continue to a message
  };
  const std::string pdf = path("said_once.pdf");
  platform::PrintAnswer answer;
  answer.printer.pdf_path = pdf;
  ui.print_answer = answer;
  ui.scripted = true;
  auto count = [&](const char* part) {
    return std::count_if(said.begin(), said.end(), [&](const std::string& s) { return s.find(part) != s.npos; });
  };
  constexpr const char* makeup = "cannot produce Unitrust Makeup Analysis chart";
  constexpr const char* question = "Change IRS discount rate to highest available?";

  std::vector<std::string> before_print;
  ui.then([&] {
    before_print = said;
    menu_command(CMD_PRINT);  // File > Print, from the view
  });
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(count(makeup), 1) << ::testing::PrintToString(said);
  EXPECT_EQ(count(question), 1) << ::testing::PrintToString(said);
  EXPECT_EQ(said, before_print) << "printing said again what the view said";
  EXPECT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(said);
  EXPECT_EQ(totlist->life_dorate, low);

  // Viewed again, nothing changed: nothing said.
  said.clear();
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);

  // Printed from the main list, nothing changed: nothing said either.
  fs::remove(pdf);
  print_presentation(0);
  EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);

  // A changed input: both said again.
  new60list->principal[0] = new60list->cost_basis[0] = 120000;
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  EXPECT_EQ(count(makeup), 1) << ::testing::PrintToString(said);
  EXPECT_EQ(count(question), 1) << ::testing::PrintToString(said);
  EXPECT_TRUE(ui.script.empty());
  shell_hooks().run_message_window = kept_hook;
}
}  // namespace
