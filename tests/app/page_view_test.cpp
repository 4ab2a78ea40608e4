// The page view, printing to PDF, the clipboard copy and chart files on the
// real Qt backend, with test producers: two portrait text pages, one more
// portrait page, and two landscape graph pages that draw a picture; and a
// saved case's own deduction pages, viewed and printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/commands.h"
#include "app/main_list.h"
#include "app/page_view.h"
#include "app/pending_services.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "calc/compute.h"
#include "calc/result_records.h"
#include "config/config.h"
#include "export/export_calls.h"
#include "export/file_format.h"
#include "export/spreadsheet.h"
#include "forms/status.h"
#include "output/line_writer.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_pictures.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "pages/gift_pages.h"
#include "screens/presentation_selection.h"
#include "platform/wmf.h"
#include "shell/output_device.h"

namespace fs = std::filesystem;

namespace {
// Page ids of the page table used: 1 and 3 text pages, 8 a graph page.
constexpr std::int16_t text_a = 1, text_c = 3, graph_b = 8;

const char* letter_of(std::int16_t id) { return id == text_a ? "A" : id == graph_b ? "B" : "C"; }

// One page a call: its heading and some rows; a graph page draws a box, as
// a picture in a plain-text chart file.
std::int16_t test_page(std::int16_t id, std::int16_t index) {
  output_suppressed = 0;
  const std::string heading = std::string("Heading ") + letter_of(id) + std::to_string(index + 1);
  print_text_line(heading.c_str(), 5, 2);
  for (int row = 1; row <= 20; ++row) print_text_line(("Row " + std::to_string(row)).c_str(), 5, 1);
  if (id != graph_b || draw_dc == nullptr || measure_dc == nullptr) return 0;
  const int x = static_cast<int>(pos_x) + 60, y = static_cast<int>(pos_y);
  if (output_device == OUTPUT_TEXT) {
    platform::WmfRecorder recorder(*measure_dc);
    recorder.rectangle({0, 0, 200, 100});
    output_hooks().write_chart_picture(recorder.finish({0, 0, 200, 100}, 96));
  } else {
    draw_dc->rectangle({x, y, x + 200, y + 100});
  }
  return 0;
}
std::int16_t two_pages(std::int16_t) { return 2; }
std::int16_t one_page(std::int16_t) { return 1; }

std::string run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  return out;
}

// The headings in the order the text holds them.
std::vector<std::string> headings_in(const std::string& text) {
  std::vector<std::string> found;
  for (std::size_t at = text.find("Heading "); at != std::string::npos; at = text.find("Heading ", at + 1))
    found.push_back(text.substr(at, 10));
  return found;
}

// Page sizes in points from pdfinfo, "w x h" each.
std::vector<std::string> pdf_page_sizes(const std::string& pdf, int pages) {
  std::istringstream info(run("pdfinfo -f 1 -l " + std::to_string(pages) + " '" + pdf + "'"));
  std::vector<std::string> sizes;
  for (std::string line; std::getline(info, line);) {
    const std::size_t at = line.find("size:");
    if (line.rfind("Page", 0) != 0 || at == std::string::npos) continue;
    double w = 0, h = 0;
    std::sscanf(line.c_str() + at + 5, " %lf x %lf", &w, &h);
    sizes.push_back(std::to_string(static_cast<int>(w + 0.5)) + "x" + std::to_string(static_cast<int>(h + 0.5)));
  }
  return sizes;
}

const std::vector<std::string> expected_order = {"Heading A1", "Heading A2", "Heading C1", "Heading B1",
                                                 "Heading B2"};

class PageView : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    install_page_view_hooks();
    alloc_result_records();
    optlist->num_options = 1;
    optlist->optchar[0] = 'o';
    new60list->principal[0] = 100000.0;
    clear_page_producers();
    register_page_producer(text_a, test_page, two_pages);
    register_page_producer(graph_b, test_page, two_pages);
    register_page_producer(text_c, test_page, one_page);
    config_42->charts_portrait = 1;
    config_42->graphs_portrait = 0;  // graphs are landscape pages
    totlist->num_charts[0] = 0;
    for (std::int16_t id : {text_a, graph_b, text_c}) totlist->chart_format[0][totlist->num_charts[0]++] = id;
    config_51->view_zoom = 2;  // 100%
    program_backend().print_answer.reset();
    program_backend().print_requests.clear();
  }
  void TearDown() override {
    clear_page_producers();
    close_chart_file();
    ProgramWindowTest::TearDown();
  }
  void print_to(const std::string& pdf) {
    platform::PrintAnswer answer;
    answer.printer.pdf_path = pdf;
    program_backend().print_answer = answer;
  }
};

TEST_F(PageView, ViewsPagesByZoomPagesWithKeysCopiesAndPrintsToPdf) {
  auto& ui = program_backend();
  const std::string pdf = path("view.pdf");
  print_to(pdf);
  ui.scripted = true;
  ui.then([&] {
    window_record* w = window_at(current_form);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->vscroll_view);
    EXPECT_EQ(view_page_count, 5);
    EXPECT_EQ(portrait_pages, 3);
    EXPECT_EQ(view_page, 0);
    for (auto [factor, name] : {std::pair{1.0, "view_zoom_100.png"}, std::pair{0.5, "view_zoom_50.png"},
                                std::pair{0.25, "view_zoom_25.png"}}) {
      preview_set_zoom(factor);
      QApplication::processEvents();
      save_screen(name);
    }
    EXPECT_EQ(view_page_count, 5);
  });
  // At 25% several pages are in sight; back to 100% to page one at a time.
  ui.then([&] { preview_set_zoom(1.0); });
  ui.press(Qt::Key_PageDown);
  for (int i = 0; i < 40; ++i) ui.press(Qt::Key_Down);
  ui.then([&] { EXPECT_GE(view_page, 1); });
  ui.then([&] {
    menu_command(130);  // View > Next Page: the fourth page, the first landscape one
    menu_command(130);
    preview_go_to_page(window_at(current_form)->hwnd, 3);
    EXPECT_EQ(view_page, 3);
    QApplication::processEvents();
    save_screen("view_landscape_page.png");
    menu_command(129);
    EXPECT_EQ(view_page, 2);
  });
  ui.then([&] {
    menu_command(122);  // Edit > Copy
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("image/x-wmf"));
    ASSERT_TRUE(data->hasFormat("image/png"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(data->data("image/png"), "PNG"));
    EXPECT_EQ(image.width(), 816);  // letter at 96 pixels an inch, portrait
    EXPECT_EQ(image.height(), 1056);
    QByteArray wmf = data->data("image/x-wmf");
    platform::Metafile copied;
    std::string error;
    EXPECT_TRUE(platform::read_placeable({reinterpret_cast<const std::uint8_t*>(wmf.data()),
                                          static_cast<std::size_t>(wmf.size())},
                                         copied, error))
        << error;
    EXPECT_EQ(copied.box.width(), 816);
  });
  ui.then([&] { menu_command(133); });  // File > Print, from the view
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(ui.print_requests.size(), 1u);
  EXPECT_EQ(ui.print_requests[0].max_page, 5);

  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_FALSE(fs::exists(pdf + ".part"));
  EXPECT_EQ(headings_in(run("pdftotext -layout '" + pdf + "' -")), expected_order);
  EXPECT_EQ(pdf_page_sizes(pdf, 5), (std::vector<std::string>{"612x792", "612x792", "612x792", "792x612", "792x612"}));
  fs::create_directories(VLM_SCREENS_DIR);
  run("pdftoppm -f 4 -l 4 -r 60 -png -singlefile '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) +
      "/printed_landscape_page'");
  EXPECT_TRUE(fs::exists(std::string(VLM_SCREENS_DIR) + "/printed_landscape_page.png"));
}

TEST_F(PageView, PrintsARangeAndCancelLeavesNoPdf) {
  const std::string pdf = path("range.pdf");
  platform::PrintAnswer answer;
  answer.printer.pdf_path = pdf;
  answer.page_range = true;
  answer.first_page = 3;
  answer.last_page = 4;
  program_backend().print_answer = answer;
  EXPECT_EQ(print_presentation(0), 2);
  EXPECT_EQ(headings_in(run("pdftotext '" + pdf + "' -")), (std::vector<std::string>{"Heading C1", "Heading B1"}));
  EXPECT_EQ(pdf_page_sizes(pdf, 2), (std::vector<std::string>{"612x792", "792x612"}));

  // Any command while printing cancels: the job is dropped, no file is left.
  const std::string cancelled = path("cancelled.pdf");
  print_to(cancelled);
  auto& ui = program_backend();
  const std::int16_t portrait_before = portrait_pages;
  ui.post_message(ui.frame_window(), platform::WM_COMMAND, 0, 0);
  EXPECT_EQ(print_presentation(0), 0);
  EXPECT_FALSE(fs::exists(cancelled));
  EXPECT_FALSE(fs::exists(cancelled + ".part"));
  EXPECT_EQ(portrait_pages, portrait_before);
  EXPECT_EQ(is_portrait(), 1);
}

// Save Chart File with the Excel format chosen in its dialog writes the
// presentation as a workbook: one worksheet a page, named by the page, read
// back by xlrd. The name typed without an extension gets the format's.
TEST_F(PageView, SaveChartFileWritesAnExcelWorkbook) {
  register_spreadsheet_writer();
  install_export_shell_hooks();
  auto& ui = program_backend();
  ui.file_answers = {path("Deck")};
  ui.chosen_filters = {2};
  menu_command(103);
  register_output_writer(OUTPUT_EXCEL, nullptr);
  EXPECT_EQ(output_device, OUTPUT_SCREEN);
  const std::string file = path("Deck.XLS");
  ASSERT_TRUE(fs::exists(file));
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-xlrd is not installed";
  const std::string dump = run(std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " '") + file + "' 2>&1");
  std::vector<std::string> sheets;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("sheet ", 0) == 0) sheets.push_back(line.substr(6));
  EXPECT_EQ(sheets, (std::vector<std::string>{"Dollar Deductions", "Dollar Deductions 2", "Dollar Deductions Bar Graph",
                                              "Dollar Deductions Bar Graph 2", "Actuarial Calculations"}))
      << dump;
  EXPECT_EQ(headings_in(dump),
            (std::vector<std::string>{"Heading A1", "Heading A2", "Heading B1", "Heading B2", "Heading C1"}));
}

TEST_F(PageView, AChartFileWithTwoPicturesReadsBackAndPrintsTheSamePages) {
  // Saved as Save Chart File saves plain text: every page portrait.
  chart_file_path = path("Presentation.txt");
  output_device = OUTPUT_TEXT;
  ASSERT_TRUE(prepare_output(0));
  ASSERT_TRUE(open_chart_file(chart_file_path));
  ASSERT_EQ(write_presentation_file(0), 1);
  finish_output(0);
  EXPECT_TRUE(fs::exists(path("Presen1.WMF")));
  EXPECT_TRUE(fs::exists(path("Presen2.WMF")));
  std::ifstream in(chart_file_path);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_NE(written.str().find(".WMF  PORT " + path("Presen1.WMF") + "\nX_OFFSET0 Y_OFFSET0\n"), std::string::npos);

  ASSERT_EQ(read_chart_file(chart_file_path), 1);
  ASSERT_EQ(loaded_chart.pages.size(), 5u);
  int pictures = 0;
  for (const auto& page : loaded_chart.pages)
    for (const auto& line : page) pictures += line.has_picture;
  EXPECT_EQ(pictures, 2);
  // Files are written in page order, graphs in their place among the pages.
  const std::string pdf = path("chart.pdf");
  print_to(pdf);
  EXPECT_EQ(print_chart_file(), 5);
  const std::vector<std::string> file_order = headings_in(written.str());
  EXPECT_EQ(headings_in(run("pdftotext -layout '" + pdf + "' -")), file_order);
  EXPECT_EQ(file_order.size(), 5u);
  run("pdftoppm -f 4 -l 4 -r 60 -png -singlefile '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) +
      "/printed_chart_file_page'");
}
// A saved case named on the command line, opened as start-up opens it, with
// the program's own pages: View shows them and Print writes a PDF holding
// every deduction figure of the golden first page (eight options, 3+3+2).
TEST_F(PageView, ACaseOfTheCommandLineViewsAndPrintsItsDeductions) {
  clear_page_producers();
  install_output_hooks();
  install_page_table_hooks();
  register_gift_pages();
  const std::string inp = path("eight_options.inp");
  const std::string log = run("VLMLIB= '" + std::string(VLM_PROBE_EXE) + "' --save '" + inp + "' '" +
                              VLM_PAGE_CASES + "/eight_options.txt' 2>&1");
  ASSERT_TRUE(fs::exists(inp)) << log;

  read_command_argument(inp);
  ASSERT_TRUE(startup().names_case_file);
  load_case();
  ASSERT_EQ(startup().program_argument, 0);
  select_program(0);
  totlist->prog_num = 0;
  apply_page_selection();
  ASSERT_EQ(optlist->num_options, 8);

  auto& ui = program_backend();
  const std::string pdf = path("eight_options.pdf");
  print_to(pdf);
  ui.scripted = true;
  // The lead trusts' warning comes first; Enter goes on to the pages.
  ui.then([&] { EXPECT_NE(texts_of_current_form().find("qualified appraisal"), std::string::npos); });
  ui.press(Qt::Key_Return);
  ui.then([&] {
    EXPECT_EQ(view_page, 0);
    EXPECT_GT(view_page_count, 7);
    QApplication::processEvents();
    save_screen("view_case_deductions.png");
  });
  ui.then([&] { menu_command(133); });  // File > Print: computed again, warned again
  ui.then([&] { EXPECT_NE(texts_of_current_form().find("qualified appraisal"), std::string::npos); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_TRUE(fs::exists(pdf));
  if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";

  std::ifstream golden(std::string(VLM_PAGE_GOLDEN) + "/eight_options.txt");
  std::string first_page;
  std::getline(golden, first_page, '\f');
  std::vector<std::string> figures;
  for (std::size_t at = first_page.find('$'); at != std::string::npos; at = first_page.find('$', at + 1))
    figures.push_back(first_page.substr(at, first_page.find_first_not_of("$0123456789,", at) - at));
  EXPECT_GE(figures.size(), 9u);  // the title's gift and the eight deductions
  const std::string text = run("pdftotext -layout '" + pdf + "' -");
  for (const auto& figure : figures) EXPECT_NE(text.find(figure), std::string::npos) << figure << " not printed";
}

// A case of four kinds of gift (annuity trust, unitrust, outright gift,
// bargain sale) viewed and printed with the Summary of Benefits, Actuarial
// Calculations and Non-Charitable Interest Actuarials: every option has its
// three sheets, and every non-charitable interest the engine computed is
// printed to the cent.
TEST_F(PageView, ACaseOfFourKindsViewsAndPrintsItsCalculationSheets) {
  clear_page_producers();
  install_output_hooks();
  install_page_table_hooks();
  register_gift_pages();
  const std::string inp = path("four_kinds.inp");
  const std::string log = run("VLMLIB= '" + std::string(VLM_PROBE_EXE) + "' --save '" + inp + "' '" +
                              VLM_PAGE_CASES + "/four_kinds.txt' 2>&1");
  ASSERT_TRUE(fs::exists(inp)) << log;
  std::vector<std::string> interests;
  for (std::size_t at = log.find("gift_value="); at != std::string::npos; at = log.find("gift_value=", at + 1)) {
    const double x = std::stod(log.substr(at + 11));
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", x);
    std::string digits = text;
    for (int k = static_cast<int>(digits.find('.')) - 3; k > 0; k -= 3) digits.insert(static_cast<std::size_t>(k), ",");
    interests.push_back("$" + digits);
  }
  ASSERT_EQ(interests.size(), 4u) << log;

  read_command_argument(inp);
  load_case();
  select_program(0);
  totlist->prog_num = 0;
  apply_page_selection();
  ASSERT_EQ(optlist->num_options, 4);

  auto& ui = program_backend();
  const std::string pdf = path("four_kinds.pdf");
  print_to(pdf);
  ui.scripted = true;
  // The Non-Charitable Interest Actuarials bring the appraisal warning first.
  ui.then([&] { EXPECT_NE(texts_of_current_form().find("qualified appraisal"), std::string::npos); });
  ui.press(Qt::Key_Return);
  ui.then([&] {
    EXPECT_EQ(view_page, 0);
    EXPECT_GE(view_page_count, 12);  // three sheets of each of the four options
    QApplication::processEvents();
    save_screen("view_summary_of_benefits.png");
    preview_go_to_page(window_at(current_form)->hwnd, 4);  // the first Actuarial Calculations
    QApplication::processEvents();
    save_screen("view_actuarial_calculations.png");
  });
  ui.then([&] { menu_command(133); });  // File > Print: computed again, warned again
  ui.then([&] { EXPECT_NE(texts_of_current_form().find("qualified appraisal"), std::string::npos); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_TRUE(fs::exists(pdf));
  if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
  const std::string text = run("pdftotext -layout '" + pdf + "' -");
  for (const char* part : {"Summary of Benefits", "Actuarial Calculations", "Non-Charitable Interest Actuarials",
                           "CHARITABLE DEDUCTION", "Value of $1 for measuring lives/term on [1], rate on [5]",
                           "Adjusted unitrust payout rate", "Capital Gain Ratio"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " not printed";
  for (const auto& figure : interests) EXPECT_NE(text.find(figure), std::string::npos) << figure << " not printed";
  fs::create_directories(VLM_SCREENS_DIR);
  run("pdftoppm -f 5 -l 5 -r 60 -png -singlefile '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) +
      "/printed_actuarial_calculations'");
  EXPECT_TRUE(fs::exists(std::string(VLM_SCREENS_DIR) + "/printed_actuarial_calculations.png"));
}

// The installment bargain sale printed: the payment schedule's columns in
// the printer's fonts, looked at in a picture of its calculation sheet.
TEST_F(PageView, AnInstallmentSalePrintsItsPaymentSchedule) {
  clear_page_producers();
  install_output_hooks();
  install_page_table_hooks();
  register_gift_pages();
  const std::string inp = path("installment_sale.inp");
  const std::string log = run("VLMLIB= '" + std::string(VLM_PROBE_EXE) + "' --save '" + inp + "' '" +
                              VLM_PAGE_CASES + "/sheet_installment_sale.txt' 2>&1");
  ASSERT_TRUE(fs::exists(inp)) << log;
  read_command_argument(inp);
  load_case();
  select_program(0);
  totlist->prog_num = 0;
  apply_page_selection();
  const std::string pdf = path("installment_sale.pdf");
  print_to(pdf);
  EXPECT_GT(print_presentation(0), 2);
  ASSERT_TRUE(fs::exists(pdf));
  if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
  const std::string text = run("pdftotext -layout '" + pdf + "' -");
  for (const char* part : {"PAYMENTS AND TAXATION:", "$109,550.26", "10/15/2027", "Deferred", "$90,449.74"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " not printed";
  fs::create_directories(VLM_SCREENS_DIR);
  run("pdftoppm -f 2 -l 2 -r 80 -png -singlefile '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) +
      "/printed_installment_schedule'");
  EXPECT_TRUE(fs::exists(std::string(VLM_SCREENS_DIR) + "/printed_installment_schedule.png"));
}
}  // namespace
