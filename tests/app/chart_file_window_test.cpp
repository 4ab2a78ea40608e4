// The View/Print Chart File window and its File List on the real Qt backend,
// driven with key events: a scratch folder of chart files listed, filtered
// by a changed pattern, one picked and read, and the names the window
// refuses.
#include "app/chart_file_window.h"

#include <QApplication>
#include <QDir>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "calc/calc_hooks.h"
#include "case/case_defaults.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/case_services.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "config/discount_rates.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/message_form.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "program_windows.h"
#include "app/case_commands.h"
#include "app/commands.h"
#include "app/frame.h"
#include "app/menus.h"
#include "app/frame_services.h"
#include "app/startup.h"
#include "shell/hooks.h"
#include "shell/memory.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string form_title() {
  window_record* w = window_at(current_form);
  return w == nullptr ? std::string() : program_backend().window_text(w->hwnd);
}

// The fields of the window on top of one kind, in form order: button
// captions, text-field texts, list items or message lines.
std::vector<std::string> form_texts(std::int16_t kind) {
  std::vector<std::string> out;
  window_record* w = window_at(current_form);
  if (w == nullptr) return out;
  for (std::int16_t p = 0; p < w->field_count; ++p) {
    field_record* f = field_at_position(current_form, p);
    if (f == nullptr || f->kind != kind) continue;
    if (kind == FIELD_BUTTON) out.emplace_back(f->caption);
    if (kind == FIELD_TEXT) out.emplace_back(program_backend().window_text(f->control));
    if (kind == FIELD_LIST)
      for (int i = 0; i < f->part.list.item_count; ++i) out.emplace_back(f->part.list.items[i]);
  }
  return out;
}
using texts = std::vector<std::string>;

// A scratch folder of chart files, with a folder and other kinds of file
// that are never listed, offered as the folder of case files.
class ChartFileWindow : public ProgramWindowTest {
 protected:
  std::string charts;  // the scratch folder of chart files, with its '/'
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(dir / "charts" / "older.vlm");  // a folder, never listed
    for (const char* name : {"b.vlm", "A.VLM", "c.Vlm", "notes.txt", "charts.vlm.bak"})
      std::ofstream(dir / "charts" / name) << "\nchart\n\n\f\n";
    charts = (dir / "charts").string() + "/";
    case_file_folder = charts;
    chart_file_spec[0] = '\0';
    file_list_filtering = 1;
    close_chart_file();
  }
  void TearDown() override {
    ProgramWindowTest::TearDown();
    case_file_folder.clear();
    chart_file_spec[0] = '\0';
    close_chart_file();
  }
};

TEST_F(ChartFileWindow, TheCommandListsFiltersPicksAndReadsAChartFileThenViewsIt) {
  auto& ui = program_backend();
  ui.scripted = true;
  ui.then([&] {
    EXPECT_EQ(form_title(), "View/Print Chart File");
    EXPECT_EQ(form_texts(FIELD_BUTTON), (texts{"&Retrieve", "&List Files", "Ca&ncel"}));
    EXPECT_EQ(form_texts(FIELD_TEXT), (texts{charts + "*.vlm"}));
    save_screen("chart_file_window.png");
  });
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // "&List Files"
  ui.then([&] {
    EXPECT_EQ(form_title(), "File List");
    // Matched ignoring case, sorted ignoring case; no folders, no other kinds.
    EXPECT_EQ(form_texts(FIELD_LIST), (texts{"A.VLM", "b.vlm", "c.Vlm"}));
    save_screen("file_list_window.png");
  });
  // A changed pattern (typed with backslashes) lists its own files,
  // and the focus stays in the field to look at them.
  std::string typed = charts + "N*.TXT";
  std::replace(typed.begin(), typed.end(), '/', '\\');
  ui.type(typed);
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    EXPECT_EQ(form_texts(FIELD_LIST), (texts{"notes.txt"}));
    EXPECT_EQ(form_texts(FIELD_BUTTON), (texts{"&Done"}));
  });
  ui.type(charts + "*.vlm*");
  ui.press(Qt::Key_Tab);
  ui.then([&] { EXPECT_EQ(form_texts(FIELD_LIST), (texts{"A.VLM", "b.vlm", "c.Vlm", "charts.vlm.bak"})); });
  ui.press(Qt::Key_Tab);  // unchanged now: on to the list
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // picks "b.vlm"; the focus goes on to "&Done"
  ui.then([&] {
    EXPECT_EQ(form_texts(FIELD_TEXT), (texts{charts + "b.vlm"}));
    // A picked name does not list again until the field is changed by hand.
    EXPECT_EQ(form_texts(FIELD_LIST).size(), 4u);
  });
  ui.press(Qt::Key_Return);  // "&Done"
  ui.then([&] {
    EXPECT_EQ(form_title(), "View/Print Chart File");
    EXPECT_EQ(form_texts(FIELD_TEXT), (texts{charts + "b.vlm"}));
    EXPECT_EQ(form_texts(FIELD_BUTTON), (texts{"&Retrieve", "&List Files", "Ca&ncel"}));
  });
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // "&Retrieve"
  ui.then([&] {
    EXPECT_EQ(chart_file_loaded, 1);
    EXPECT_EQ(form_texts(FIELD_BUTTON), (texts{"P&rint", "V&iew", "Done"}));
    save_screen("chart_file_window_loaded.png");
  });
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // "V&iew"
  ui.then([&] {
    // The chart file's one page in the view.
    window_record* w = window_at(current_form);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->vscroll_view);
    EXPECT_EQ(view_page_count, 1);
  });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_PRINT_CHART_FILE);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(chart_file_action, CHART_FILE_VIEW);
  EXPECT_EQ(chart_file_loaded, 0);  // forgotten when the command ends
  EXPECT_EQ(current_form, main_window);
  // The name read stays offered the next time.
  EXPECT_EQ(std::string(chart_file_spec), charts + "b.vlm");
}

// Each name is typed over the offered one and Retrieve pressed; a refused
// or unreadable name leaves the window choosing, and Escape ends it with no
// action.
TEST_F(ChartFileWindow, RefusedAndUnreadableNamesAreReportedAndNothingIsRead) {
  struct row {
    std::string name;
    std::string message;
  };
  const row rows[] = {
      {charts + "x.inp.txt", "Error: .inp extension reserved for VLM input files."},
      {charts + "NOTES.INP", "Error: .inp extension reserved for VLM input files."},
      {"C:\\vlm\\VLMW32.DAT", "Error: can't overwrite VLM's own files."},
      {charts + "missing.inpx", "Error: Can't open chart file: " + charts + "missing.inpx!"},
      {charts, "Error: Can't open chart file: " + charts + "!"},
      {"   ", "Error: file name is blank."},
  };
  auto& ui = program_backend();
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ui.scripted = true;
    ui.type(r.name);
    ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Return);  // "&Retrieve"
    ui.then([&] { EXPECT_EQ(texts_of_current_form(), r.message); });
    ui.press(Qt::Key_Return);
    ui.then([&] {
      EXPECT_EQ(form_title(), "View/Print Chart File");
      EXPECT_EQ(form_texts(FIELD_BUTTON), (texts{"&Retrieve", "&List Files", "Ca&ncel"}));
    });
    ui.press(Qt::Key_Escape);
    EXPECT_EQ(print_chart_file_window("View/Print Chart File"), CHART_FILE_NONE);
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(chart_file_loaded, 0);
  }
}

// A readable chart file with the .inpx extension is read; Print is the action.
TEST_F(ChartFileWindow, PrintReturnsItsActionForAFileRead) {
  std::ofstream(dir / "charts" / "case.inpx") << "\nchart\n\n\f\n";
  auto& ui = program_backend();
  ui.scripted = true;
  ui.type(charts + "case.inpx");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // "&Retrieve"
  ui.press(Qt::Key_Return);  // "P&rint", which now has the focus
  EXPECT_EQ(print_chart_file_window("View/Print Chart File"), CHART_FILE_PRINT);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(chart_file_loaded, 1);
}

TEST(FileListMatching, WildcardsMatchIgnoringCase) {
  fs::path folder = fs::temp_directory_path() / ("vlm-match-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const char* name : {"a.vlm", "ab.VLM", "abc.txt", "b"}) std::ofstream(folder / name) << "x";
  std::string where = folder.string() + "/";
  // clang-format off
  struct row {
    const char* pattern;
    texts names;
  } rows[] = {
      {"*.vlm", {"a.vlm", "ab.VLM"}}, {"?.VLM", {"a.vlm"}}, {"a*", {"a.vlm", "ab.VLM", "abc.txt"}},
      {"", {"a.vlm", "ab.VLM", "abc.txt", "b"}}, {"*b*.*", {"ab.VLM", "abc.txt"}}, {"x*", {}},
  };
  // clang-format on
  for (const row& r : rows) EXPECT_EQ(list_matching_files(where, r.pattern), r.names) << r.pattern;
  file_list_filtering = 0;
  EXPECT_EQ(list_matching_files(where, "x*").size(), 4u);
  file_list_filtering = 1;
  EXPECT_TRUE(list_matching_files(where + "none/", "*").empty());
  fs::remove_all(folder);
}

}  // namespace
