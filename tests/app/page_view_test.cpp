// The page view, printing to PDF, the clipboard copy and chart files on the
// real Qt backend, with test producers: two portrait text pages, one more
// portrait page, and two landscape graph pages that draw a picture; and a
// saved case's own deduction pages, viewed and printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/main_list.h"
#include "app/page_view.h"
#include "app/frame_services.h"
#include "app/program_windows.h"
#include "app/save_prompts.h"
#include "app/startup.h"
#include "calc/compute.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "case/case_hooks.h"
#include "screens/annuity_start.h"
#include "case/case_file.h"
#include "case/case_snapshot.h"
#include "case/changed_options.h"
#include "config/config.h"
#include "config/gift_date.h"
#include "forms/buttons.h"
#include "forms/fields.h"
#include "export/export_calls.h"
#include "export/file_format.h"
#include "export/spreadsheet.h"
#include "export/word.h"
#include "export/wordperfect.h"
#include "forms/status.h"
#include "draw/color_schemes.h"
#include "draw/drawing.h"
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
#include "support/run_command.h"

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
    // A graph's own texts: its title and an axis label.
    recorder.text_out(20, 5, "Graph Title " + std::string(letter_of(id)));
    recorder.text_out(20, 80, "Axis Label");
    output_hooks().write_chart_picture(recorder.finish({0, 0, 200, 100}, 96));
  } else {
    draw_dc->rectangle({x, y, x + 200, y + 100});
  }
  return 0;
}
std::int16_t two_pages(std::int16_t) { return 2; }
std::int16_t one_page(std::int16_t) { return 1; }

using test_support::run;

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

// A graph page drawn through the drawing layer: a bar of the first stack's
// fill and a line of the first line graph's colour, in the output's scheme.
std::int16_t coloured_graph(std::int16_t, std::int16_t index) {
  output_suppressed = 0;
  print_text_line(("Heading G" + std::to_string(index + 1)).c_str(), 5, 2);
  if (draw_dc == nullptr || measure_dc == nullptr) return 0;
  set_graph_origin(-1);
  draw_rectangle(0, 0, 300, 200, 5, 1, 1);
  draw_wide_line(static_cast<int>(drawing.origin_x), static_cast<int>(drawing.origin_y) + 250,
                 static_cast<int>(drawing.origin_x) + 300, static_cast<int>(drawing.origin_y) + 250, 10);
  return 0;
}

// The pixels of a PDF's page that are not grey (red, green and blue apart).
int coloured_pixels(const std::string& pdf, int page) {
  run("pdftoppm -f " + std::to_string(page) + " -l " + std::to_string(page) + " -r 30 -singlefile '" + pdf + "' '" +
      pdf + "'");
  std::ifstream in(pdf + ".ppm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  if (magic != "P6" || w <= 0 || h <= 0) return -1;
  int coloured = 0;
  for (int i = 0; i < w * h; ++i) {
    const int r = in.get(), g = in.get(), b = in.get();
    if (std::abs(r - g) > 24 || std::abs(g - b) > 24 || std::abs(r - b) > 24) ++coloured;
  }
  return coloured;
}

const std::vector<std::string> expected_order = {"Heading A1", "Heading A2", "Heading C1", "Heading B1", "Heading B2"};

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
  // The page cases' `name`.txt saved by the probe, then opened with the
  // program's own pages as start-up opens a case named on the command line,
  // in Deductions and Benefits. Returns the probe's log.
  std::string open_saved_page_case(const std::string& name) {
    clear_page_producers();
    install_output_hooks();
    install_page_table_hooks();
    register_gift_pages();
    const std::string inp = path((name + ".inp").c_str());
    const std::string log = run("VLMLIB= '" + std::string(VLM_PROBE_EXE) + "' --save '" + inp + "' '" + VLM_PAGE_CASES +
                                "/" + name + ".txt' 2>&1");
    EXPECT_TRUE(fs::exists(inp)) << log;
    read_command_argument(inp);
    EXPECT_TRUE(startup().names_case_file);
    load_case();
    EXPECT_EQ(startup().program_argument, 0);
    select_program(0);
    totlist->prog_num = 0;
    apply_page_selection();
    return log;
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
    menu_command(CMD_NEXT_PAGE);  // View > Next Page: the fourth page, the first landscape one
    menu_command(CMD_NEXT_PAGE);
    preview_go_to_page(window_at(current_form)->hwnd, 3);
    EXPECT_EQ(view_page, 3);
    QApplication::processEvents();
    save_screen("view_landscape_page.png");
    menu_command(CMD_PREVIOUS_PAGE);
    EXPECT_EQ(view_page, 2);
  });
  ui.then([&] {
    menu_command(CMD_COPY);  // Edit > Copy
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
    EXPECT_TRUE(platform::read_placeable(
        {reinterpret_cast<const std::uint8_t*>(wmf.data()), static_cast<std::size_t>(wmf.size())}, copied, error))
        << error;
    EXPECT_EQ(copied.box.width(), 816);
  });
  ui.then([&] { menu_command(CMD_PRINT); });  // File > Print, from the view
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

// "Page Width" fits the job's widest page in the view: a job with landscape
// pages (as the PowerPoint preview's slides are) is not cut off at the right,
// and a job of portrait pages needs no sideways scrolling. Both fill the
// view's width but for a small gap.
TEST_F(PageView, PageWidthFitsTheWidestPageInTheView) {
  auto& ui = program_backend();
  config_51->view_zoom = 6;
  struct fit {
    std::int16_t graphs_portrait;
    bool landscape;
    double page_width = 0;
    int client_width = 0, low = 0, high = 0;
  };
  fit fits[] = {{0, true}, {1, false}};
  for (fit& f : fits) {
    config_42->graphs_portrait = f.graphs_portrait;
    ui.scripted = true;
    ui.then([&] {
      window_record* w = window_at(current_form);
      ASSERT_NE(w, nullptr);
      f.client_width = ui.client_rect(w->hwnd).width();
      f.page_width = paper_pixels(96, 96, f.landscape).width * zoom;
      ui.scroll_range(w->hwnd, platform::SB_HORZ, f.low, f.high);
      save_screen(f.landscape ? "view_page_width_landscape.png" : "view_page_width_portrait.png");
    });
    ui.press(Qt::Key_Escape);
    print_preview(0);
    EXPECT_TRUE(ui.script.empty());
    SCOPED_TRACE(f.landscape ? "landscape pages" : "portrait pages");
    EXPECT_LE(f.page_width, f.client_width);
    EXPECT_GE(f.page_width, f.client_width - 30);
    EXPECT_EQ(f.low, f.high);  // nothing to scroll sideways
  }
}

// A view opened for PowerPoint is titled so; the next view, from the main
// list or from elsewhere (a calculator), is a plain "View" again.
TEST_F(PageView, OnlyThePowerPointPreviewIsTitledSo) {
  auto& ui = program_backend();
  config_50->ppt_info_window = 0;
  std::vector<std::string> titles;
  auto title = [&] {
    window_record* w = window_at(current_form);
    titles.push_back(w != nullptr ? ui.window_text(w->hwnd) : "");
  };
  ui.scripted = true;
  powerpoint_preview = 1;
  ui.then(title);
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  ui.then(title);
  ui.press(Qt::Key_Escape);
  print_preview(0);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(titles, (std::vector<std::string>{"PowerPoint Preview", "View"}));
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

  // What a closing dialog, a focus change or a menu leaves in the queue is
  // no Cancel: the printout runs to its end and starts nothing after it. (On
  // a desktop the list the focus comes back to after the print dialog says
  // so with a command; the offscreen platform gives no focus back.)
  auto& ui = program_backend();
  const std::string finished = path("finished.pdf");
  print_to(finished);
  ui.post_message(ui.frame_window(), platform::WM_COMMAND, CMD_PRINT, 0);                    // File > Print
  ui.post_message(ui.frame_window(), platform::WM_COMMAND, platform::make_wparam(7, 4), 0);  // a list's focus
  ui.scripted = true;  // no message window is expected: one would fail the test
  EXPECT_EQ(print_presentation(0), 5);
  ui.scripted = false;
  EXPECT_TRUE(fs::exists(finished));
  for (platform::Message left; ui.peek_message(left, true);)
    EXPECT_FALSE(left.message == platform::WM_COMMAND && platform::low_word(left.wparam) == CMD_PRINT) << "Print again";
  EXPECT_EQ(ui.print_requests.size(), 2u);

  // The progress window's own Cancel, clicked or its Escape, drops the job,
  // leaves no file and says so.
  const struct {
    const char* how;
    bool click;
  } cancels[] = {{"click", true}, {"Escape", false}};
  for (const auto& c : cancels) {
    SCOPED_TRACE(c.how);
    const std::string cancelled = path("cancelled.pdf");
    print_to(cancelled);
    const std::int16_t portrait_before = portrait_pages;
    ui.scripted = true;
    ui.then([] { EXPECT_EQ(texts_of_current_form(), "Printing was cancelled: nothing was printed."); });
    ui.press(Qt::Key_Return);
    QTimer press;
    press.setInterval(1);
    QObject::connect(&press, &QTimer::timeout, [&] {
      std::int16_t progress = -1;
      for (std::int16_t i = 0; i < window_table_size; ++i)
        if (window_record* w = window_at(i); w != nullptr && w->hwnd != 0 && ui.window_text(w->hwnd) == "Printing...")
          progress = i;
      if (progress < 0) return;
      press.stop();
      field_record* f = field_at_position(progress, find_button_captioned(progress, "Ca&ncel"));
      ASSERT_NE(f, nullptr);
      auto* button = static_cast<QWidget*>(ui.widget_of(f->control));
      if (c.click)
        QTest::mouseClick(button, Qt::LeftButton);
      else
        QTest::keyClick(button, Qt::Key_Escape);
    });
    press.start();
    EXPECT_EQ(print_presentation(0), 0);
    EXPECT_FALSE(press.isActive()) << "the progress window never showed";
    EXPECT_FALSE(fs::exists(cancelled));
    EXPECT_FALSE(fs::exists(cancelled + ".part"));
    EXPECT_EQ(portrait_pages, portrait_before);
    EXPECT_EQ(is_portrait(), 1);
    ui.scripted = false;
    EXPECT_TRUE(ui.script.empty()) << "the cancel was not said";
  }
}

// Print counts the pages again on the printer's page once it is chosen and
// prints that count's pages: text measured in the printer's fonts may take
// a page more or less than on the screen (a paragraph wrapped by the
// screen's rounded character widths once took a line more than printed, and
// a counted page came out blank). The dialog offers the screen's pages; all
// pages are the printer's, and a range is held to them.
std::int16_t more_on_paper(std::int16_t) { return measure_logpixels_x() > 96 ? 3 : 2; }
std::int16_t fewer_on_paper(std::int16_t) { return measure_logpixels_x() > 96 ? 2 : 3; }

TEST_F(PageView, PrintsThePagesCountedOnThePrinter) {
  // clang-format off
  const struct {
    const char* what;
    page_check_routine pages;
    int first, last;  // 0: all pages
    std::vector<std::string> printed;
  } cases[] = {
      {"a page more on paper", more_on_paper, 0, 0,
       {"Heading A1", "Heading A2", "Heading A3", "Heading C1", "Heading B1", "Heading B2"}},
      {"a page fewer on paper", fewer_on_paper, 0, 0,
       {"Heading A1", "Heading A2", "Heading C1", "Heading B1", "Heading B2"}},
      {"a range of the printed pages", more_on_paper, 3, 4, {"Heading A3", "Heading C1"}},
      {"a range past the printed pages", fewer_on_paper, 5, 6, {"Heading B2"}},
  };
  // clang-format on
  auto& ui = program_backend();
  for (const auto& c : cases) {
    register_page_producer(text_a, test_page, c.pages);
    const std::string pdf = path("counted_on_paper.pdf");
    platform::PrintAnswer answer;
    answer.printer.pdf_path = pdf;
    answer.page_range = c.first > 0;
    answer.first_page = c.first;
    answer.last_page = c.last;
    ui.print_answer = answer;
    ui.print_requests.clear();
    EXPECT_EQ(print_presentation(0), static_cast<int>(c.printed.size())) << c.what;
    ASSERT_EQ(ui.print_requests.size(), 1u) << c.what;
    EXPECT_EQ(ui.print_requests[0].max_page, c.pages == more_on_paper ? 5 : 6) << c.what << ": the screen's pages";
    EXPECT_EQ(headings_in(run("pdftotext '" + pdf + "' -")), c.printed) << c.what;
  }
}

// The toolkit's own print dialog, answered with a person's keys and a click:
// "Print to File (PDF)" confirmed from the main list's P&rint and from the
// view's File > Print (Ctrl+P) writes the PDF every time.
TEST_F(PageView, APrintConfirmedInTheRealDialogAlwaysFinishes) {
  auto& ui = program_backend();
  ui.real_print_dialog = true;
  open_main_list();
  ASSERT_GE(main_list_window, 0);
  enum confirm { enter, alt_p, click };
  // Answers the dialog when it is up: the PDF's name typed over, then
  // confirmed. A dialog that stays up is a failure, and is closed.
  auto answer_dialog = [&](QTimer& timer, const std::string& pdf, confirm how) {
    auto ticks_after = std::make_shared<int>(-1);
    QObject::connect(&timer, &QTimer::timeout, [&timer, pdf, how, ticks_after] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (*ticks_after >= 0) {
        if (dialog == nullptr || !dialog->isVisible()) {
          timer.stop();
        } else if (++*ticks_after > 400) {
          ADD_FAILURE() << "the print dialog stays up";
          dialog->reject();
          timer.stop();
        }
        return;
      }
      if (dialog == nullptr || !dialog->isVisible()) return;
      *ticks_after = 0;
      QApplication::setActiveWindow(dialog);
      for (auto* edit : dialog->findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->text().endsWith(".pdf")) edit->setText(QString::fromStdString(pdf));
      QPushButton* print = nullptr;
      for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->text().remove('&') == "Print") print = b;
      ASSERT_NE(print, nullptr);
      QWidget* keys = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
      if (how == enter) QTest::keyClick(keys, Qt::Key_Return);
      if (how == alt_p) QTest::keyClick(keys, Qt::Key_P, Qt::AltModifier);
      if (how == click) QTest::mouseClick(print, Qt::LeftButton);
    });
    timer.start(5);
  };
  enum start { print_button, ctrl_p, view };
  const struct {
    const char* how;
    confirm key;
    start from;
  } tries[] = {{"Ctrl+P on the main list's lines, Enter", enter, ctrl_p},
               {"P&rint, Enter", enter, print_button},
               {"P&rint, Alt+P", alt_p, print_button},
               {"P&rint, a click", click, print_button},
               {"Ctrl+P in the view, Enter", enter, view}};
  int n = 0;
  for (const auto& t : tries) {
    SCOPED_TRACE(t.how);
    const std::string pdf = path(("try" + std::to_string(++n) + ".pdf").c_str());
    chosen_printer = platform::PrinterChoice{};
    chosen_printer.pdf_path = path("first.pdf");
    QTimer timer;
    answer_dialog(timer, pdf, t.key);
    ui.scripted = true;
    if (t.from == view) {
      ui.press(Qt::Key_I, Qt::AltModifier);  // V&iew
      ui.press(Qt::Key_P, Qt::ControlModifier);
      ui.then([&] { EXPECT_TRUE(fs::exists(pdf)); });
      ui.press(Qt::Key_Escape);
    } else if (t.from == ctrl_p) {
      ui.then(
          [] { EXPECT_EQ(platform::current().focus(), field_at(main_list_window, main_list_field_slot())->control); });
      ui.press(Qt::Key_P, Qt::ControlModifier);  // File > Print
    } else {
      ui.press(Qt::Key_R, Qt::AltModifier);  // P&rint
    }
    ui.then([&] {
      EXPECT_TRUE(fs::exists(pdf));
      EXPECT_FALSE(timer.isActive()) << "no print dialog came, or it stayed";
    });
    ui.press(Qt::Key_Escape);
    const std::size_t asked = ui.print_requests.size();
    // (A message window would take the script's keys and leave the loop waiting.)
    run_form(main_list_window, nullptr, 1, 0, 1);
    ui.scripted = false;
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(ui.print_requests.size(), asked + 1) << "no dialog, or a second one";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(headings_in(run("pdftotext '" + pdf + "' -")), expected_order);
  }
  ui.real_print_dialog = false;
}

// While one of the toolkit's dialogs is up (the presentation font, print
// set-up, print, the chart file's name) the status line says what it is for,
// where the main list's keys stood before; they come back when it closes.
TEST_F(PageView, TheStatusLineSaysWhatADialogIsForWhileItIsUp) {
  auto& ui = program_backend();
  ui.real_print_dialog = true;
  ui.real_file_dialog = true;
  open_main_list();
  ASSERT_GE(main_list_window, 0);
  set_status_mode(0);
  struct Case {
    const char* name;
    std::function<void()> open;
    std::int16_t mode;
  };
  const Case cases[] = {
      {"font", [] { choose_presentation_font(); }, 9},
      {"print set-up", [] { printer_setup_dialog(); }, 17},
      {"print", [] { print_presentation(0); }, 16},
      {"chart file",
       [] {
         std::int16_t last = 0;
         save_chart_file_dialog(last);
       },
       12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::int16_t seen = -1;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&seen] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      seen = get_status_mode();
      dialog->reject();
    });
    timer.start(20);
    c.open();
    timer.stop();
    EXPECT_EQ(seen, c.mode);
    EXPECT_EQ(get_status_mode(), 0);
  }
  ui.real_print_dialog = false;
  ui.real_file_dialog = false;
}

// Printing to a PDF that is there already asks once whether to replace it,
// by keys: Print (Enter) in the toolkit's dialog, then Escape (no) brings the
// dialog back and a cancel leaves the old file as it was; Enter and "y" print
// over it with no second question.
TEST_F(PageView, PrintingOverAnExistingPdfAsksOnce) {
  auto& ui = program_backend();
  ui.real_print_dialog = true;
  open_main_list();
  ASSERT_GE(main_list_window, 0);
  const std::string pdf = path("there.pdf");
  {
    std::ofstream old(pdf, std::ios::binary);
    old << "the old file";
  }
  const struct {
    const char* how;
    std::vector<int> keys;  // to the dialog, the question, the dialog...
    bool printed;
  } tries[] = {{"Enter, Escape, Escape", {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Escape}, false},
               {"Enter, y", {Qt::Key_Return, Qt::Key_Y}, true}};
  for (const auto& t : tries) {
    SCOPED_TRACE(t.how);
    chosen_printer = platform::PrinterChoice{};
    chosen_printer.pdf_path = pdf;
    // Each window that comes up takes the next key; every question is counted.
    int questions = 0;
    std::size_t next = 0;
    QPointer<QWidget> last;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible() || modal == last) return;
      last = modal;
      const bool question = qobject_cast<QMessageBox*>(modal) != nullptr;
      if (question) ++questions;
      // A key past the planned ones answers yes or closes, so that the test ends.
      const int key = next < t.keys.size() ? t.keys[next++] : (question ? Qt::Key_Y : Qt::Key_Escape);
      // Sent from outside this tick: a window the key opens runs its own
      // loop, in which this timer does not tick again.
      QTimer::singleShot(0, modal, [modal, key] {
        QApplication::setActiveWindow(modal);
        QWidget* keys = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
        QTest::keyClick(keys, static_cast<Qt::Key>(key));
      });
    });
    timer.start(5);
    ui.scripted = true;
    ui.press(Qt::Key_R, Qt::AltModifier);  // P&rint
    ui.press(Qt::Key_Escape);
    run_form(main_list_window, nullptr, 1, 0, 1);
    ui.scripted = false;
    timer.stop();
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(next, t.keys.size()) << "a window the keys were meant for never came";
    if (t.printed)
      EXPECT_EQ(headings_in(run("pdftotext '" + pdf + "' -")), expected_order);
    else
      EXPECT_EQ(test_support::read_text(pdf), "the old file");
  }
  ui.real_print_dialog = false;
}

// Printing draws in the printer's colour scheme, the view in the screen's.
TEST_F(PageView, PrintsInThePrintersColourScheme) {
  if (run("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
  install_drawing_hooks();
  register_page_producer(graph_b, coloured_graph, two_pages);
  windows_config->screen_colors = SCHEME_LIGHT;
  const struct {
    std::int16_t printer;
    bool coloured;
  } schemes[] = {{SCHEME_MONO, false}, {SCHEME_LIGHT, true}};
  for (const auto& c : schemes) {
    SCOPED_TRACE(c.printer);
    windows_config->printer_colors = c.printer;
    const std::string pdf = path(("scheme" + std::to_string(c.printer) + ".pdf").c_str());
    print_to(pdf);
    ASSERT_EQ(print_presentation(0), 5);
    const int coloured = coloured_pixels(pdf, 4);  // the first graph page
    if (c.coloured)
      EXPECT_GT(coloured, 100);
    else
      EXPECT_EQ(coloured, 0);
  }
  output_hooks().color_to_rgb = nullptr;
  output_hooks().init_line_width = nullptr;
  output_hooks().draw_wide_line = nullptr;
  draw_hooks() = {};
}

// Save Chart File with the Excel format chosen in its dialog writes the
// presentation as a workbook: one worksheet a page, named by the page, read
// back by xlrd. The name typed without an extension gets the format's, in
// the case the name was typed in.
TEST_F(PageView, SaveChartFileWritesAnExcelWorkbook) {
  register_spreadsheet_writer();
  install_export_shell_hooks();
  auto& ui = program_backend();
  ui.file_answers = {path("Deck")};
  ui.chosen_filters = {2};
  menu_command(CMD_SAVE_CHART_FILE);
  register_output_writer(OUTPUT_EXCEL, nullptr);
  EXPECT_EQ(output_device, OUTPUT_SCREEN);
  const std::string file = path("Deck.xls");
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

// Save Chart File with the Word or the WordPerfect format writes the
// presentation as that document; antiword and wpd2text find its pages'
// headings in order.
void save_chart_file_as(int filter, const std::string& typed, const std::string& file) {
  register_word_writer();
  register_wordperfect_writer();
  install_export_shell_hooks();
  auto& ui = program_backend();
  ui.file_answers = {typed};
  ui.chosen_filters = {filter};
  menu_command(CMD_SAVE_CHART_FILE);
  register_output_writer(OUTPUT_WORD, nullptr);
  register_output_writer(OUTPUT_WORDPERFECT, nullptr);
  EXPECT_EQ(output_device, OUTPUT_SCREEN);
  ASSERT_TRUE(fs::exists(file));
}

TEST_F(PageView, SaveChartFileWritesAWordDocument) {
  save_chart_file_as(0, path("Deck"), path("Deck.doc"));
  EXPECT_EQ(headings_in(run("antiword -w 0 '" + path("Deck.doc") + "' 2>&1")),
            (std::vector<std::string>{"Heading A1", "Heading A2", "Heading B1", "Heading B2", "Heading C1"}));
}

TEST_F(PageView, SaveChartFileWritesAWordPerfectDocument) {
  save_chart_file_as(1, path("Deck"), path("Deck.wpd"));
  EXPECT_EQ(headings_in(run("wpd2text '" + path("Deck.wpd") + "' 2>&1")),
            (std::vector<std::string>{"Heading A1", "Heading A2", "Heading B1", "Heading B2", "Heading C1"}));
}

// The name chosen in Save Chart File's dialog and the filter shown: a
// known extension, in any case, chooses the kind; a name without one gets
// the filter's, in the case of the name; another extension is text with the
// text filter and refused with the others.
TEST(SaveChartFileNames, TheTypedExtensionChoosesTheKind) {
  const struct {
    const char* typed;
    chart_file_kind filter;
    chart_file_kind kind;
    const char* path;
    const char* refusal;
  } cases[] = {
      {"/d/x.rtf", CHART_TEXT, CHART_RTF, "/d/x.rtf", ""},
      {"/d/big.doc", CHART_TEXT, CHART_WORD, "/d/big.doc", ""},
      {"/d/a.XLS", CHART_WORD, CHART_EXCEL, "/d/a.XLS", ""},
      {"/d/a.Wpd", CHART_RTF, CHART_WORDPERFECT, "/d/a.Wpd", ""},
      {"/d/notes.TXT", CHART_WORD, CHART_TEXT, "/d/notes.TXT", ""},
      {"/d/word1", CHART_WORD, CHART_WORD, "/d/word1.doc", ""},
      {"/d/WORD1", CHART_WORD, CHART_WORD, "/d/WORD1.DOC", ""},
      {"/d/Deck", CHART_EXCEL, CHART_EXCEL, "/d/Deck.xls", ""},
      {"/d/v1.2/plan", CHART_RTF, CHART_RTF, "/d/v1.2/plan.rtf", ""},
      {"/D/PLAN", CHART_TEXT, CHART_TEXT, "/D/PLAN.TXT", ""},
      {"/d/plan.v2", CHART_TEXT, CHART_TEXT, "/d/plan.v2", ""},
      {"/d/plan.v2", CHART_WORDPERFECT, CHART_WORDPERFECT, "/d/plan.v2", "File must contain .WPD extension"},
  };
  for (const auto& c : cases) {
    const chart_save_choice choice = choose_chart_file_kind(c.typed, c.filter);
    EXPECT_EQ(choice.kind, c.kind) << c.typed << " " << c.filter;
    EXPECT_EQ(choice.path, c.path) << c.typed << " " << c.filter;
    EXPECT_EQ(choice.refusal, c.refusal) << c.typed << " " << c.filter;
  }
}

// File > Save Chart File in the toolkit's own dialog, the names typed with
// keys: the dialog opens on the kind written last (Word the first time);
// the typed extension of a known kind chooses the kind whichever filter is
// shown; a name without one gets the shown filter's; the names and the
// pictures beside a text chart file keep the case typed.
TEST_F(PageView, SaveChartFileWritesTheKindTheNameAsksForAndOpensOnTheLastKind) {
  register_word_writer();
  register_wordperfect_writer();
  install_export_shell_hooks();
  auto& ui = program_backend();
  ui.real_file_dialog = true;
  case_last_chart_type = CHART_WORD;
  const std::string word_file("\xD0\xCF\x11\xE0", 4);
  const struct {
    const char* typed;
    const char* shown;  // the filter the dialog opens with
    const char* written;
    std::string starts;
  } tries[] = {
      {"x.rtf", "Microsoft Word (*.doc)", "x.rtf", "{\\rtf"},
      {"big.doc", "RTF Files (*.rtf)", "big.doc", word_file},
      {"word1", "Microsoft Word (*.doc)", "word1.doc", word_file},
      {"PLAN.WPD", "Microsoft Word (*.doc)", "PLAN.WPD", "\xFFWPC"},
      {"Notes.txt", "Corel WordPerfect (*.wpd)", "Notes.txt", "\n"},
  };
  int shot = 0;
  for (const auto& t : tries) {
    SCOPED_TRACE(t.typed);
    QString shown;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      timer.stop();
      shown = dialog->selectedNameFilter();
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      QApplication::setActiveWindow(dialog);
      name->setFocus();
      QTest::keyClicks(name, QString::fromStdString(path(t.typed)));
      if (shot++ == 0) dialog->grab().save(QString(VLM_SCREENS_DIR) + "/save_chart_file_dialog.png");
      QTest::keyClick(name, Qt::Key_Return);
    });
    timer.start(5);
    menu_command(CMD_SAVE_CHART_FILE);
    timer.stop();
    EXPECT_EQ(shown.toStdString(), t.shown);
    ASSERT_TRUE(fs::exists(path(t.written)));
    std::ifstream in(path(t.written), std::ios::binary);
    std::string head(t.starts.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, t.starts);
  }
  ui.real_file_dialog = false;
  register_output_writer(OUTPUT_WORD, nullptr);
  register_output_writer(OUTPUT_WORDPERFECT, nullptr);
  // Only the text chart file has pictures beside it, in the case of its name.
  EXPECT_TRUE(fs::exists(path("Notes1.wmf")));
  EXPECT_FALSE(fs::exists(path("x1.WMF")) || fs::exists(path("x1.wmf")));
  EXPECT_FALSE(fs::exists(path("word1.DOC")));
  EXPECT_EQ(case_last_chart_type, CHART_TEXT);
  case_last_chart_type = CHART_WORD;
}

TEST_F(PageView, AChartFileWithTwoPicturesReadsBackAndPrintsTheSamePages) {
  // Saved as Save Chart File saves plain text: every page portrait.
  chart_file_path = path("Presentation.txt");
  output_device = OUTPUT_TEXT;
  ASSERT_TRUE(prepare_output(0));
  ASSERT_TRUE(open_chart_file(chart_file_path));
  ASSERT_EQ(write_presentation_file(0), 1);
  finish_output(0);
  EXPECT_TRUE(fs::exists(path("Presen1.wmf")));
  EXPECT_TRUE(fs::exists(path("Presen2.wmf")));
  std::ifstream in(chart_file_path);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_NE(written.str().find(".WMF  PORT " + path("Presen1.wmf") + "\nX_OFFSET0 Y_OFFSET0\n"), std::string::npos);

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
  const std::string printed = run("pdftotext -layout '" + pdf + "' -");
  EXPECT_EQ(headings_in(printed), file_order);
  EXPECT_EQ(file_order.size(), 5u);
  // The graphs' pictures keep their texts.
  EXPECT_NE(printed.find("Graph Title B"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Axis Label"), std::string::npos);
  run("pdftoppm -f 4 -l 4 -r 60 -png -singlefile '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) +
      "/printed_chart_file_page'");
}
// A saved case named on the command line, opened as start-up opens it, with
// the program's own pages: View shows them and Print writes a PDF holding
// every deduction figure of the golden first page (eight options, 3+3+2).
TEST_F(PageView, ACaseOfTheCommandLineViewsAndPrintsItsDeductions) {
  open_saved_page_case("eight_options");
  ASSERT_FALSE(HasFailure());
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
  // File > Print: computed again for the same inputs, the warning not said again.
  ui.then([&] { menu_command(CMD_PRINT); });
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

// A case the probe saves reads back in the program at the rate its pages
// were computed at: given as another rate (4%). Opened, the program takes
// the rate of the case's rate choice, so the file carries
// the rate and month the probe's pages used, and every deduction is the
// probe's to the cent.
TEST_F(PageView, AProbeCaseReadBackComputesAtTheRateItShows) {
  clear_page_producers();
  install_output_hooks();
  install_page_table_hooks();
  register_gift_pages();
  // The rate given last stands: 4% as another rate.
  const struct {
    const char* name;
    const char* rate;
  } cases[] = {{"diagram_one", "totlist.irs_rate=0.04\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream in(std::string(VLM_PAGE_CASES) + "/" + c.name + ".txt");
    std::stringstream text;
    text << in.rdbuf() << c.rate;
    const std::string typed = path((std::string(c.name) + "_rate.txt").c_str());
    std::ofstream(typed) << text.str();
    const std::string inp = path((std::string(c.name) + "_rate.inp").c_str());
    const std::string log =
        run("VLMLIB= '" + std::string(VLM_PROBE_EXE) + "' --save '" + inp + "' '" + typed + "' 2>&1");
    ASSERT_TRUE(fs::exists(inp)) << log;
    double probe_rate = 0;
    std::vector<double> deductions;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("irs_rate=", 0) == 0) probe_rate = std::atof(line.c_str() + 9) / 100;
      if (line.rfind("deduction=", 0) == 0) deductions.push_back(std::atof(line.c_str() + 10));
    }
    ASSERT_FALSE(deductions.empty()) << log;
    read_command_argument(inp);
    load_case();
    select_program(totlist->prog_num);
    apply_page_selection();
    EXPECT_NEAR(totlist->irs_rate, probe_rate, 1e-9);
    ASSERT_NE(prepare_output(0), 0);
    EXPECT_NEAR(totlist->irs_rate, probe_rate, 1e-9);
    ASSERT_EQ(static_cast<std::size_t>(optlist->num_options), deductions.size());
    for (int i = 0; i < optlist->num_options; ++i)
      EXPECT_NEAR(optlist->charity_frac[i] * new60list->principal[i], deductions[static_cast<std::size_t>(i)], 0.005)
          << "option " << i + 1;
    // The yearly tables are the caller's to let go, as the output does.
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
  }
}

// A case of each program opened, viewed and printed with nothing typed counts
// as unchanged: opening another asks nothing. A change typed after it asks.
TEST_F(PageView, ViewingAndPrintingLeaveACaseUnchanged) {
  clear_page_producers();
  install_output_hooks();
  install_page_table_hooks();
  register_gift_pages();
  auto kept_hook = shell_hooks().run_message_window;
  std::vector<std::string> asked;
  shell_hooks().run_message_window = [&](const platform::MessageWindow& window) {
    asked.push_back(window.lines.empty() ? "" : window.lines[0]);
    return window.buttons.size() > 1 ? 1 : 0;  // No, Don't Save; Continue
  };
  config_42->prompt_save_inputs = 1;
  // As in the program: a deferred annuity read from a file gets the ages its
  // calculation will keep (the calculation's start check is in place).
  case_hooks().mend_saved_start_ages = mend_saved_start_ages;
  option_setup_hooks().refresh_option_annuity_rate = refresh_option_annuity_rate;
  auto& ui = program_backend();
  // Each case's calculation keeps figures beside its inputs (installments'
  // present value, flexible annuity rates, estate and spending flags).
  for (const char* name : {"eight_options", "four_kinds", "annuity_flexible", "returns_trusts",
                           "every_page_estate_couple", "diagram_insured", "diagram_lead_0"}) {
    SCOPED_TRACE(name);
    const std::string inp = path((std::string(name) + ".inp").c_str());
    const std::string pdf = path((std::string(name) + ".pdf").c_str());
    const std::string log = run("VLMLIB= '" + std::string(VLM_PROBE_EXE) + "' --save '" + inp + "' '" + VLM_PAGE_CASES +
                                "/" + name + ".txt' 2>&1");
    ASSERT_TRUE(fs::exists(inp)) << log;
    read_command_argument(inp);
    load_case();
    select_program(totlist->prog_num);
    apply_page_selection();
    snapshot_case_inputs();
    print_to(pdf);
    ui.scripted = true;
    ui.then([&] { menu_command(CMD_PRINT); });  // File > Print, from the view
    ui.press(Qt::Key_Escape);
    view_from_main_list();
    EXPECT_TRUE(ui.script.empty());
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_EQ(inputs_match_snapshot(), 1) << last_snapshot_difference();
    asked.clear();
    EXPECT_EQ(confirm_save_before_open(), 1);
    EXPECT_TRUE(asked.empty()) << ::testing::PrintToString(asked);
    // Something typed is never lost without a question.
    totlist->principal += 1000;
    new60list->principal[0] += 1000;
    EXPECT_EQ(confirm_save_before_open(), 1);  // Don't Save
    EXPECT_EQ(asked, std::vector<std::string>{"Save your current inputs before opening new file?"});
  }
  shell_hooks().run_message_window = kept_hook;
}

// A case typed in and saved, then only viewed, printed and written to a chart
// file, is still the case saved: opening another asks nothing.
TEST_F(PageView, ACaseJustSavedIsUnchangedAfterViewingPrintingAndExporting) {
  clear_page_producers();
  install_output_hooks();
  install_page_table_hooks();
  register_gift_pages();
  std::vector<std::string> asked;
  shell_hooks().run_message_window = [&](const platform::MessageWindow& window) {
    asked.push_back(window.lines.empty() ? "" : window.lines[0]);
    return window.buttons.size() > 1 ? 1 : 0;  // No, Don't Save; Continue
  };
  config_42->prompt_save_inputs = 1;
  register_word_writer();
  install_export_shell_hooks();
  auto& ui = program_backend();
  for (const char letter : {'g', 'u', 'a', 'p', 'r'}) {
    SCOPED_TRACE(letter);
    set_case_defaults(0);
    select_program(0);
    one_option_case(letter, 70);
    if (letter == 'g') optlist->interest[0] = optlist->orig_interest[0] = 6;
    apply_page_selection();
    const std::string name(1, letter);
    ASSERT_EQ(save_input_file("", path((name + ".inp").c_str()), 0), 1);
    print_to(path((name + ".pdf").c_str()));
    ui.scripted = true;
    ui.then([&] { menu_command(CMD_PRINT); });  // File > Print, from the view
    ui.press(Qt::Key_Escape);
    view_from_main_list();
    ui.scripted = false;
    EXPECT_EQ(inputs_match_snapshot(), 1) << last_snapshot_difference();
    ui.file_answers = {path((name + ".doc").c_str())};
    ui.chosen_filters = {0};
    menu_command(CMD_SAVE_CHART_FILE);  // Save Chart File, as a Word document
    EXPECT_TRUE(fs::exists(path((name + ".doc").c_str()))) << ::testing::PrintToString(asked);
    EXPECT_EQ(inputs_match_snapshot(), 1) << last_snapshot_difference();
    asked.clear();
    EXPECT_EQ(confirm_save_before_open(), 1);
    EXPECT_TRUE(std::find(asked.begin(), asked.end(), "Save your current inputs before opening new file?") ==
                asked.end());
  }
  register_output_writer(OUTPUT_WORD, nullptr);
}

// A case saved where it is (Ctrl+S) and printed from the main list's Print,
// with nothing typed between, is still the case saved: quitting asks
// nothing. A deferred annuity's calculation sets its payment timing from the
// configuration, which is no change of the user's. A change typed after it asks.
TEST_F(PageView, ACaseSavedByCtrlSAndPrintedFromTheMainListQuitsWithoutAQuestion) {
  clear_page_producers();
  install_output_hooks();
  install_page_table_hooks();
  register_gift_pages();
  std::vector<std::string> asked;
  shell_hooks().run_message_window = [&](const platform::MessageWindow& window) {
    asked.push_back(window.lines.empty() ? "" : window.lines[0]);
    return window.buttons.size() > 1 ? 1 : 0;  // Don't Save; Continue
  };
  config_42->prompt_save_inputs = 1;
  option_setup_hooks().refresh_option_annuity_rate = refresh_option_annuity_rate;
  const std::string save_inputs = "Save your current inputs before exit?";
  auto& ui = program_backend();
  for (const bool end_of_period : {false, true}) {
    config_43->deferred_end_of_period = end_of_period ? 1 : 0;
    for (const char letter : {'g', 'u', 'd', 'e'}) {
      const std::string name = std::string(1, letter) + (end_of_period ? "_end" : "_begin");
      SCOPED_TRACE(name);
      set_case_defaults(0);
      select_program(0);
      one_option_case(letter, 70);
      if (letter != 'u') optlist->interest[0] = optlist->orig_interest[0] = 6;
      new67list->compare_rates = 1;  // the three months' rates compared too
      apply_page_selection();
      ui.file_answers = {path((name + ".inp").c_str())};
      menu_command(CMD_SAVE);  // a new case: through the dialog
      menu_command(CMD_SAVE);  // Ctrl+S, where it is now
      print_to(path((name + ".pdf").c_str()));
      asked.clear();
      print_from_main_list();
      EXPECT_TRUE(fs::exists(path((name + ".pdf").c_str()))) << ::testing::PrintToString(asked);
      EXPECT_EQ(inputs_match_snapshot(), 1) << last_snapshot_difference();
      // (The options question may come: the case's rate corrects the table's.)
      asked.clear();
      EXPECT_EQ(confirm_exit(0), 1);
      EXPECT_EQ(std::count(asked.begin(), asked.end(), save_inputs), 0) << ::testing::PrintToString(asked);
      totlist->principal += 1000;
      new60list->principal[0] += 1000;
      asked.clear();
      EXPECT_EQ(confirm_exit(0), 1);  // Don't Save
      EXPECT_EQ(std::count(asked.begin(), asked.end(), save_inputs), 1) << ::testing::PrintToString(asked);
      for (auto& flag : changed_options) flag = 0;
    }
  }
}

// A view opened again, after the main list's own line stood between, shows
// its page counter as the first view did.
TEST_F(PageView, AViewOpenedAgainShowsItsPageCounter) {
  auto& ui = program_backend();
  auto status_picture = [] {
    QApplication::processEvents();
    return static_cast<QWidget*>(program_backend().widget_of(status_line_window))->grab().toImage();
  };
  std::vector<QImage> shown;
  for (int round = 0; round < 2; ++round) {
    ui.scripted = true;
    ui.then([&] { shown.push_back(status_picture()); });
    ui.press(Qt::Key_Escape);
    view_from_main_list();
    ui.scripted = false;
    EXPECT_TRUE(ui.script.empty());
    back_to_main_list();
    EXPECT_NE(status_picture(), shown.back());  // the counter went with the view
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], shown[1]);
}

// Each flip paints the view once, and the screen shows what was painted: a
// paint left waiting by the drawing, or the scroll's own image work, would
// send the whole view to the screen twice.
TEST_F(PageView, EachFlipPaintsTheViewOnceAndTheScreenShowsIt) {
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  QWidget* canvas = nullptr;
  auto on_screen = [&] {
    QWidget* top = canvas->window();
    const QPoint at = canvas->mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), canvas->width(), canvas->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  auto& ui = program_backend();
  ui.scripted = true;
  std::pair<int, int> scrolled_to{-1, -1};
  ui.then([&] {
    canvas = static_cast<QWidget*>(ui.widget_of(window_at(current_form)->hwnd));
    ASSERT_NE(canvas, nullptr);
    preview_set_zoom(2.0);  // wider than the view: it scrolls sideways too
    QApplication::processEvents();
    canvas->installEventFilter(&counter);
  });
  // clang-format off
  const std::pair<Qt::Key, const char*> flips[] = {{Qt::Key_PageDown, "PageDown"}, {Qt::Key_PageDown, "PageDown again"},
                                                   {Qt::Key_Down, "Down"},         {Qt::Key_PageUp, "PageUp"},
                                                   {Qt::Key_Up, "Up"},             {Qt::Key_Right, "Right"}};
  // clang-format on
  for (const auto& [key, name] : flips) {
    ui.press(key);
    ui.then([&, name = name] {
      QApplication::processEvents();
      EXPECT_EQ(counter.paints, 1) << name;
      const QImage shown = on_screen();
      canvas->removeEventFilter(&counter);
      EXPECT_EQ(shown, canvas->grab().toImage().convertToFormat(QImage::Format_RGB32)) << name;
      const platform::Handle view = window_at(current_form)->hwnd;
      const std::pair<int, int> at{ui.scroll_pos(view, platform::SB_HORZ), ui.scroll_pos(view, platform::SB_VERT)};
      EXPECT_NE(at, scrolled_to) << name << " did not scroll";
      scrolled_to = at;
      counter.paints = 0;
      canvas->installEventFilter(&counter);
    });
  }
  ui.then([&] { canvas->removeEventFilter(&counter); });
  ui.press(Qt::Key_Escape);
  view_from_main_list();
  EXPECT_TRUE(ui.script.empty());
}

// A lead trust printed on a month that is not the lowest of the three: the
// question whether to take the lowest rate comes with the first Print only;
// printing again on the same rates asks nothing, and rates that changed ask
// again. The harness answers No each time.
TEST_F(PageView, TheLowestRateQuestionIsAskedOncePerRates) {
  clear_page_producers();
  install_output_hooks();
  install_page_table_hooks();
  register_gift_pages();
  const std::string inp = path("lead.inp");
  const std::string log = run("VLMLIB= '" + std::string(VLM_PROBE_EXE) + "' --save '" + inp + "' '" + VLM_PAGE_CASES +
                              "/diagram_lead_0.txt' 2>&1");
  ASSERT_TRUE(fs::exists(inp)) << log;
  auto kept_hook = shell_hooks().run_message_window;
  int asked = 0;
  std::vector<std::string> said;
  shell_hooks().run_message_window = [&](const platform::MessageWindow& window) {
    for (const auto& line : window.lines) {
      said.push_back(line);
      if (line.find("Change IRS discount rate to lowest available?") != std::string::npos) ++asked;
    }
    return window.buttons.size() > 1 ? 1 : 0;  // No; Continue
  };
  read_command_argument(inp);
  load_case();
  select_program(3);
  apply_page_selection();
  // January to April 2024: 5.2%, 4.8%, 5.0%, 5.4%.
  const std::vector<double> kept_rates(irs_rate_table + 419, irs_rate_table + 423);
  irs_rate_table[419] = 0.052;
  irs_rate_table[420] = 0.048;
  irs_rate_table[421] = 0.050;
  irs_rate_table[422] = 0.054;
  totlist->leadyear = 2024;
  totlist->leadmonth = 3;
  totlist->leadday = 10;
  reset_discount_rate_month(3);
  set_rate_choice(0);  // March, 5.0%: not the lowest

  auto& ui = program_backend();
  // clang-format off
  struct Print {
    const char* what;
    std::function<void()> before;
    bool from_view;
    int asked;
  } prints[] = {
      {"first print", [] {}, false, 1},
      {"the same rates again", [] {}, false, 1},
      {"viewed, and printed from the view", [] {}, true, 1},
      {"another month's rate in the table", [] { irs_rate_table[420] = 0.046; }, false, 2},
      {"the changed rates again", [] {}, false, 2},
      {"another gift date", [] {
         totlist->leadmonth = 4;
         reset_discount_rate_month(3);
         set_rate_choice(0);
       }, true, 3},
  };
  // clang-format on
  for (const auto& print : prints) {
    SCOPED_TRACE(print.what);
    print.before();
    print_to(path("lead.pdf"));
    if (print.from_view) {
      ui.scripted = true;
      ui.then([&] { menu_command(CMD_PRINT); });  // File > Print, from the view
      ui.press(Qt::Key_Escape);
      view_from_main_list();
      ui.scripted = false;
      EXPECT_TRUE(ui.script.empty());
    } else {
      print_presentation(0);
    }
    EXPECT_EQ(asked, print.asked) << ::testing::PrintToString(said);
    EXPECT_EQ(totlist->lead_dorate, 0);  // No kept the month
  }
  shell_hooks().run_message_window = kept_hook;
  std::copy(kept_rates.begin(), kept_rates.end(), irs_rate_table + 419);
}

// A case of four kinds of gift (annuity trust, unitrust, outright gift,
// bargain sale) viewed and printed with the Summary of Benefits, Actuarial
// Calculations and Non-Charitable Interest Actuarials: every option has its
// three sheets, and every non-charitable interest the engine computed is
// printed to the cent.
TEST_F(PageView, ACaseOfFourKindsViewsAndPrintsItsCalculationSheets) {
  const std::string log = open_saved_page_case("four_kinds");
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(optlist->num_options, 4);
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
  // File > Print: computed again for the same inputs, the warning not said again.
  ui.then([&] { menu_command(CMD_PRINT); });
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
  const std::string log = run("VLMLIB= '" + std::string(VLM_PROBE_EXE) + "' --save '" + inp + "' '" + VLM_PAGE_CASES +
                              "/sheet_installment_sale.txt' 2>&1");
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
