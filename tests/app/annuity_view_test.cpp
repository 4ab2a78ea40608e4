// A gift annuity case through the real program on the Qt backend: opened
// from the command line, viewed (Summary of Benefits, Actuarial
// Calculations, Taxation of Gift Annuity Payments, Non-Charitable Interest
// Actuarials and the Gift Administration Information page) and printed to PDF,
// whose text must hold the deduction and every tax tier the program
// computed. The option pages of a gift annuity slot go to the gift annuity
// producers as the program's page dispatch sends them.
#include <gtest/gtest.h>

#include <QApplication>
#include <array>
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
#include "calc/annuity_tiers.h"
#include "calc/result_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_table.h"
#include "pages/deductions/annuity_calculations.h"
#include "pages/deductions/annuity_pages.h"
#include "pages/gift_pages.h"
#include "program_windows.h"
#include "screens/presentation_selection.h"
#include "shell/numbers.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {
using test_support::run;

class AnnuityView : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    install_page_view_hooks();
    alloc_result_records();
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
    ProgramWindowTest::TearDown();
  }
};

TEST_F(AnnuityView, ViewsAndPrintsTheGiftAnnuityPages) {
  const std::string inp = path("annuity_quarterly.inp");
  const std::string log = run("VLMLIB= '" + std::string(VLM_PROBE_EXE) + "' --save '" + inp + "' '" + VLM_PAGE_CASES +
                              "/annuity_quarterly.txt' 2>&1");
  ASSERT_TRUE(fs::exists(inp)) << log;
  read_command_argument(inp);
  ASSERT_TRUE(startup().names_case_file);
  load_case();
  select_program(0);
  totlist->prog_num = 0;
  apply_page_selection();
  ASSERT_EQ(optlist->optchar[0], 'g');

  auto& ui = program_backend();
  const std::string pdf = path("annuity_quarterly.pdf");
  platform::PrintAnswer answer;
  answer.printer.pdf_path = pdf;
  ui.print_answer = answer;
  ui.scripted = true;
  // The non-charitable page brings the appraisal warning first; Enter goes
  // on to the pages.
  ui.then([&] { EXPECT_NE(texts_of_current_form().find("qualified appraisal"), std::string::npos); });
  ui.press(Qt::Key_Return);
  ui.then([&] {
    EXPECT_EQ(view_page, 0);
    EXPECT_EQ(view_page_count, 5) << texts_of_current_form();
    QApplication::processEvents();
    save_screen("view_annuity_summary.png");
    preview_go_to_page(window_at(current_form)->hwnd, 1);
    QApplication::processEvents();
    save_screen("view_annuity_calculations.png");
    preview_go_to_page(window_at(current_form)->hwnd, 2);
    QApplication::processEvents();
    save_screen("view_annuity_taxation.png");
  });
  // File > Print: computed again for the same inputs, the warning not said again.
  ui.then([&] { menu_command(CMD_PRINT); });
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_TRUE(fs::exists(pdf));
  if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
  run("pdftoppm -f 3 -l 3 -r 60 -png -singlefile '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) +
      "/printed_annuity_taxation'");

  // The heads of every page, and the deduction and every tier of the
  // breakdown as the program computed them, are in the printed text.
  const std::string text = run("pdftotext -layout '" + pdf + "' -");
  std::vector<std::string> expected = {"Summary of Benefits", "Actuarial Calculations",
                                       "Taxation of Gift Annuity Payments", "Non-Charitable Interest Actuarials",
                                       "BREAKDOWN OF ANNUITY:", "Exclusion Ratio ([9] / [12])",
                                       // the gift information page, printed with its warning
                                       "*** WARNING ***", "This Gift Annuity Tax Tier Information is formatted to be"};
  const auto money = [](double x) {
    char buffer[64];
    format_number(x, buffer, 0, -2, 1);
    return std::string(buffer);
  };
  expected.push_back(money(new60list->principal[0] * optlist->deduct_frac[0]));
  EXPECT_TRUE(compute_option_tax_tiers(0));
  ASSERT_GE(tax_tier_count, 3);
  for (int k = 0; k < tax_tier_count; ++k)
    for (double amount : {tax_tiers[k].capital_gain, tax_tiers[k].tax_free, tax_tiers[k].ordinary, tax_tiers[k].total})
      expected.push_back(money(amount));
  for (const auto& figure : expected) EXPECT_NE(text.find(figure), std::string::npos) << figure << " not printed";
}
}  // namespace
