#pragma once
// The real Qt backend (offscreen) with the program's frame, for tests that
// drive the program's own windows with key events: a scripted person (each
// step runs when the form loop waits for input), file dialogs answered from a
// list, a program folder of the test's choosing, and an exit that throws;
// and the program as it stands after start-up, with its main list on top.
#include <unistd.h>

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "calc/calc_hooks.h"
#include "calc/result_records.h"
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
#include "app/case_commands.h"
#include "app/frame.h"
#include "app/menus.h"
#include "app/startup.h"
#include "screens/gift_options.h"
#include "screens/option_defaults.h"
#include "screens/payment_fields.h"
#include "screens/screen_hooks.h"
#include "shell/hooks.h"
#include "shell/memory.h"
#include "support/qt_test_backend.h"

class ProgramBackend : public QtTestBackend, public FileDialogAnswers {
 public:
  using QtTestBackend::QtTestBackend;
  std::string exe_path;  // empty: the real one
  std::vector<std::string> boxes;

  std::string program_path() override { return exe_path.empty() ? QtBackend::program_path() : exe_path; }
  int system_message_box(const std::string& caption, const std::string& text, platform::BoxIcon, platform::BoxButtons,
                         int default_result) override {
    boxes.push_back(caption + ": " + text);
    return default_result;
  }
  std::optional<std::string> open_file_dialog(const platform::FileDialogRequest& r) override {
    return answer_file_dialog(r);
  }
  // With `real_file_dialog` the toolkit's own save dialog runs, for a person's keys.
  bool real_file_dialog = false;
  std::optional<std::string> save_file_dialog(const platform::FileDialogRequest& r) override {
    if (!real_file_dialog) return answer_file_dialog(r);
    file_dialogs.push_back(r);
    return QtBackend::save_file_dialog(r);
  }
  // With `real_folder_dialog` the toolkit's own folder browser runs.
  bool real_folder_dialog = false;
  std::optional<std::string> choose_folder_dialog(const platform::FileDialogRequest& r) override {
    if (real_folder_dialog) return QtBackend::choose_folder_dialog(r);
    return answer_file_dialog(r);
  }
  // The print dialog's answer (none: cancelled), and the requests it got.
  std::optional<platform::PrintAnswer> print_answer;
  std::vector<platform::PrintRequest> print_requests;
  // With `real_print_dialog` the toolkit's own dialog runs, for a person's keys.
  bool real_print_dialog = false;
  std::optional<platform::PrintAnswer> print_dialog(const platform::PrintRequest& request) override {
    print_requests.push_back(request);
    if (real_print_dialog) return QtBackend::print_dialog(request);
    return print_answer;
  }
};

inline ProgramBackend& program_backend() { return process_backend<ProgramBackend>("shell_window_tests"); }

// The texts of the window on top (its text-lines fields, a message's lines),
// one string: wrapped lines joined again, blanks collapsed.
inline std::string texts_of_current_form() {
  std::string all;
  window_record* w = window_at(current_form);
  if (w == nullptr) return all;
  for (std::int16_t p = 0; p < w->capacity; ++p) {
    field_record* f = field_at(current_form, p);
    if (f == nullptr || f->slot_state != 0 || f->kind != FIELD_TEXT_LINES) continue;
    for (int i = 0; i < f->part.lines.line_count; ++i) all += std::string(" ") + f->part.lines.lines[i];
  }
  std::string out;
  for (char c : all)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The help id of the field holding the focus on the window on top.
inline std::int16_t focused_help() {
  window_record* w = window_at(current_form);
  if (w == nullptr || w->current < 0) return -1;
  field_record* f = field_at(current_form, w->order[w->current]);
  return f != nullptr ? f->help_id : -1;
}

// Empties the entry field holding the focus (up to 14 characters).
inline void clear_entry(ProgramBackend& ui) {
  ui.press(Qt::Key_End);
  for (int k = 0; k < 14; ++k) ui.press(Qt::Key_Backspace);
}

// On the lives screen: a term of 10 years and a first life of 70 typed
// by keys, then Escape to leave it (its notes are left to the caller).
inline void type_ten_years_and_a_life_of_70(ProgramBackend& ui) {
  ui.press(Qt::Key_End);
  ui.press(Qt::Key_Return);  // "Lives and fixed term of years", on to the term
  clear_entry(ui);
  ui.type("10");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);  // life 1
  clear_entry(ui);
  ui.type("70");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
}

// A column list's heads and one of its rows as drawn on the window on top:
// the [left, right] pixels of each word (ink whose gaps are narrower than
// three quarters of a fixed-pitch blank), and where the rows' room ends.
struct drawn_columns {
  std::vector<std::pair<int, int>> heads, row;
  int list_right = 0;
};

// The list with the help id and the fixed-pitch heading added before it;
// `row` is a row that is not highlighted.
inline drawn_columns columns_of_list(std::int16_t help, int row) {
  drawn_columns drawn;
  auto& ui = program_backend();
  window_record* w = window_at(current_form);
  if (w == nullptr) return drawn;
  field_record *head = nullptr, *list = nullptr;
  for (std::int16_t p = 0; p < w->field_count && list == nullptr; ++p) {
    field_record* f = field_at_position(current_form, p);
    if (f != nullptr && f->kind == FIELD_TEXT_LINES && f->font == 2) head = f;
    if (f != nullptr && f->kind == FIELD_LIST && f->help_id == help) list = f;
  }
  if (head == nullptr || list == nullptr) return drawn;
  auto* client = static_cast<QWidget*>(ui.widget_of(w->hwnd));
  auto* view = static_cast<QListWidget*>(ui.widget_of(list->control));
  if (view == nullptr || view->item(row) == nullptr) return drawn;
  const QImage image = client->grab().toImage();
  const int gap = ui.text_width(2, " ") * 3 / 4;
  auto words = [&](int top, int bottom, int left, int right) {
    std::vector<std::pair<int, int>> found;
    int last_ink = -1000;
    for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
      bool ink = false;
      for (int y = std::max(top, 0); y < std::min(bottom, image.height()) && !ink; ++y)
        ink = qGray(image.pixel(x, y)) < 110;
      if (!ink) continue;
      if (x - last_ink > gap)
        found.emplace_back(x, x);
      else
        found.back().second = x;
      last_ink = x;
    }
    return found;
  };
  drawn.heads = words(head->top, head->top + head->char_height, 0, image.width());
  const QRect rect = view->visualItemRect(view->item(row));
  const QPoint at = view->viewport()->mapTo(client, rect.topLeft());
  drawn.list_right = view->viewport()->mapTo(client, QPoint(view->viewport()->width(), 0)).x();
  drawn.row = words(at.y(), at.y() + rect.height(), at.x() + 12, drawn.list_right);  // past a check mark
  return drawn;
}

// Each head stands over its column: for {head, row word, 'l' or 'r'} the two
// words start (or end) within a few pixels; and the last head is over the list.
inline void expect_heads_over_columns(const drawn_columns& drawn, std::vector<std::tuple<int, int, char>> pairs,
                                      std::size_t heads) {
  ASSERT_EQ(drawn.heads.size(), heads);
  for (auto [h, r, edge] : pairs) {
    ASSERT_LT(static_cast<std::size_t>(r), drawn.row.size());
    if (edge == 'l')
      EXPECT_NEAR(drawn.heads[h].first, drawn.row[r].first, 3) << "head " << h << ", column " << r;
    else
      EXPECT_NEAR(drawn.heads[h].second, drawn.row[r].second, 3) << "head " << h << ", column " << r;
  }
  EXPECT_LT(drawn.heads.back().second, drawn.list_right);
}

// A picture of the window on top, to build/screens/.
inline void save_screen(const char* name) {
  QDir().mkpath(VLM_SCREENS_DIR);
  window_record* w = window_at(current_form);
  ASSERT_NE(w, nullptr);
  auto* outer = static_cast<QWidget*>(program_backend().child_frame_widget(w->hwnd));
  ASSERT_TRUE(outer->grab().save(QString(VLM_SCREENS_DIR) + "/" + name));
}

// The program past its start-up in a scratch program folder of its own (its
// bin beside the settings, VLMLIB pointing there): built-in settings, the
// published discount rates then 5% up to the end of next year, program 1's
// case, and the frame with the main list on top.
class ProgramWindowTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  std::int16_t main_window = -1;
  void SetUp() override {
    namespace fs = std::filesystem;
    auto& ui = program_backend();
    platform::install(&ui);
    dir = fs::temp_directory_path() / ("vlm-windows-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    ui.exe_path = (dir / "bin" / "vlm").string();
    ::setenv("VLMLIB", dir.c_str(), 1);
    ui.file_dialogs.clear();
    ui.file_answers.clear();
    forget_file_dialog_folder();
    ui.beeps = 0;
    shell_hooks() = ShellHooks{};
    config_hooks() = ConfigHooks{};
    case_hooks() = CaseHooks{};
    forms_hooks() = forms_hooks_table{};
    set_configuration(builtin_configuration());
    install_case_config_hooks();
    install_calc_hooks();
    install_case_command_hooks();
    std::strcpy(configured_gar_name(), "fixed.gar");
    install_builtin_irs_rates();
    while (irs_rate_count() < irs_months_needed(2027, 12)) append_irs_rate(0.05);
    startup().starting_up = false;
    if (!case_lists_exist()) alloc_case_lists();
    set_case_page_table();
    set_case_defaults(0);
    select_program(0);
    totlist->prog_num = 0;
    create_frame_window();
    build_menu_bar();
    connect_message_windows_to_shell();
    ASSERT_EQ(open_first_screen(), 0);
    main_window = open_window({"Deductions and Benefits (1)", WINDOW_MAIN_LIST, 18, -1});
    ASSERT_GE(main_window, 0);
    main_list_window = main_window;
    ui.bring_to_top(window_at(main_window)->hwnd);
    current_form = main_window;
    set_status_mode(0);
    QApplication::processEvents();
  }
  void TearDown() override {
    auto& ui = program_backend();
    ui.scripted = false;
    ui.script.clear();
    ui.idle_ends = 0;
    for (std::int16_t i = 0; i < window_table_size; ++i)
      if (window_at(i) != nullptr) destroy_form(i, 1);
    platform::Message drop;
    while (ui.peek_message(drop, true)) {
    }
    main_list_window = -1;
    current_form = -1;
    destroy_frame_resources();
    shell_hooks() = ShellHooks{};
    ::unsetenv("VLMLIB");
    ui.exe_path.clear();
    platform::install(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  void back_to_main_list() {
    program_backend().bring_to_top(window_at(main_window)->hwnd);
    current_form = main_window;
    set_status_mode(0);
  }
};

// One life of the given age, $100,000 cash given on 2/14/2024 at a 5.0%
// IRS rate (Table 2010CM), one option of the letter.
inline void one_option_case(char letter, int age) {
  totlist->prog_num = 0;
  totlist->ask_mort_table = 4;
  totlist->life_dorate = 3;
  totlist->irs_rate = 0.05;
  totlist->giftyear = 2024;
  totlist->giftmonth = 2;
  totlist->giftday = 14;
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2024");
  agelist->num_lives = 1;
  agelist->isbirth = 0;
  agelist->fixed_term = 0;
  agelist->ages[0] = static_cast<std::int16_t>(age);
  totlist->principal = 100000;
  totlist->cost_basis = 100000;
  totlist->cost_perc = 1;
  optlist->num_options = 1;
  new60list->principal[0] = new60list->cost_basis[0] = 100000;
  new62list->property_type[0] = 0;
  current_option = 0;
  init_gift_option(0, letter);
}

// The input screens on the program's windows: their hooks in place for each
// test and cleared after it.
class ScreenWindowTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    install_screen_hooks();
  }
  void TearDown() override {
    ProgramWindowTest::TearDown();
    screen_hooks() = ScreenHooks{};
    payment_field_hooks() = PaymentFieldHooks{};
    // The yearly tables of a case a test computed are let go with it.
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
  }
};
