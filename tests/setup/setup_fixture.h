#pragma once
// The setup windows on the real Qt backend (offscreen) at 1366x768, run by
// their own form loops with a scripted person at the keyboard. Message
// windows are recorded and answered from a list (the first button when it is
// empty). The configuration is the built-in one in a scratch folder of its
// own, and a case exists.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "case/changed_options.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "config/settings_files.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/paint.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "shell/hooks.h"
#include "shell/metrics.h"
#include "support/qt_test_backend.h"

class SetupBackend : public QtTestBackend {
 public:
  using QtTestBackend::QtTestBackend;
  std::vector<std::string> messages;  // every message window, its lines joined
  std::deque<int> answers;
  int run_message_window(const platform::MessageWindow& window) override {
    std::string all;
    for (const auto& line : window.lines) all += (all.empty() ? "" : " ") + line;
    std::string collapsed;
    for (char c : all)
      if (c != ' ' || (!collapsed.empty() && collapsed.back() != ' ')) collapsed += c;
    messages.push_back(collapsed);
    if (answers.empty()) return 0;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // The colour dialog's answers in turn (none: cancelled).
  std::deque<std::optional<platform::Colour>> colours;
  std::optional<platform::Colour> choose_colour(platform::Colour, std::vector<platform::Colour>&) override {
    if (colours.empty()) return std::nullopt;
    auto answer = colours.front();
    colours.pop_front();
    return answer;
  }
  std::string program_path() override { return exe_path.empty() ? QtBackend::program_path() : exe_path; }
  std::string exe_path;
};

inline SetupBackend& setup_backend() { return process_backend<SetupBackend>("setup_tests"); }

class SetupWindowTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    namespace fs = std::filesystem;
    auto& ui = setup_backend();
    platform::install(&ui);
    if (ui.frame_window() == 0) ui.create_frame("VLM", 1366, 768);
    dir = fs::temp_directory_path() / ("vlm-setup-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    ui.exe_path = (dir / "bin" / "vlm").string();
    ::setenv("VLMLIB", dir.c_str(), 1);
    shell_hooks() = ShellHooks{};
    config_hooks() = ConfigHooks{};
    forms_hooks() = forms_hooks_table{};
    select_screen_metrics(1366, 768);
    frame_client_width = 1358;
    frame_client_height = 668;
    unregister_screen_window_classes();
    install_screen_windows();
    set_configuration(builtin_configuration());
    config_path = dir.string() + "/";
    std::fill(std::begin(changed_options), std::end(changed_options), 0);
    if (!case_lists_exist()) alloc_case_lists();
    totlist->head_save = 0;
    main_list_window = -1;
    ASSERT_EQ(open_first_screen(), 0);
    QApplication::processEvents();
    ui.messages.clear();
    ui.answers.clear();
    ui.beeps = 0;
    ui.idle_ends = 0;
    ui.script.clear();
    ui.scripted = true;
    current_form = -1;
    status_mode = 4;
  }
  void TearDown() override {
    auto& ui = setup_backend();
    ui.scripted = false;
    ui.script.clear();
    for (std::int16_t i = 0; i < window_table_size; ++i)
      if (window_at(i) != nullptr) destroy_form(i, 1);
    platform::Message drop;
    while (ui.peek_message(drop, true)) {
    }
    current_form = -1;
    ::unsetenv("VLMLIB");
    ui.exe_path.clear();
    platform::install(nullptr);
    std::filesystem::remove_all(dir);
  }

  static SetupBackend& ui() { return setup_backend(); }
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { ui().press(key, modifiers); }
  static void type(const std::string& text) { ui().type(text); }
  static void then(std::function<void()> step) { ui().then(std::move(step)); }
  // Replaces the text of the entry field in focus.
  static void retype(const std::string& text) {
    press(Qt::Key_Home);
    press(Qt::Key_End, Qt::ShiftModifier);
    if (text.empty())
      press(Qt::Key_Delete);
    else
      type(text);
  }

  // The window on top and its fields in form order.
  static window_record* top() { return window_at(current_form); }
  static std::string title() {
    window_record* w = top();
    return w == nullptr ? "" : ui().window_text(w->hwnd);
  }
  static field_record* at(std::int16_t position) { return field_at_position(current_form, position); }
  static std::string text_at(std::int16_t position) {
    field_record* f = at(position);
    return f == nullptr || f->control == 0 ? "" : ui().window_text(f->control);
  }
  // Fields are counted without the prompts and texts: entry n is the nth
  // field a person can use (buttons included), in form order.
  static std::int16_t entry(int n) {
    window_record* w = top();
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
      field_record* f = at(p);
      if (f != nullptr && f->kind != FIELD_TEXT_LINES && n-- == 0) return p;
    }
    return -1;
  }
  // The entry number of the field in focus, -1 none.
  static int focus_entry() {
    window_record* w = top();
    if (w == nullptr || w->current < 0) return -1;
    int n = 0;
    for (std::int16_t p = 0; p < w->current; ++p)
      if (at(p) != nullptr && at(p)->kind != FIELD_TEXT_LINES) ++n;
    return n;
  }
  static std::string entry_text(int n) { return text_at(entry(n)); }
  // The position of the button of that caption, -1 none.
  static std::int16_t button(const char* caption) {
    window_record* w = top();
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
      field_record* f = at(p);
      if (f != nullptr && f->kind == FIELD_BUTTON && f->caption != nullptr && std::strcmp(f->caption, caption) == 0)
        return p;
    }
    return -1;
  }
  // Every prompt text shown on the window on top, joined.
  static std::string prompts() {
    std::string all;
    window_record* w = top();
    if (w == nullptr) return all;
    for (std::int16_t s = 0; s < w->capacity; ++s) {
      field_record* f = field_at(current_form, s);
      if (f == nullptr || f->slot_state != 0 || f->kind != FIELD_TEXT_LINES) continue;
      for (int i = 0; i < f->part.lines.line_count; ++i) all += std::string(" ") + f->part.lines.lines[i];
    }
    std::string out;
    for (char c : all)
      if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    return out;
  }
  // Counts the fields of a kind on the window on top.
  static int count_kind(std::int16_t kind) {
    int n = 0;
    window_record* w = top();
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p)
      if (at(p) != nullptr && at(p)->kind == kind) ++n;
    return n;
  }
  static void focus(int n) { focus_field(current_form, entry(n), nullptr); }
  // Presses a button of the window on top by its caption.
  static void click(const char* caption) {
    ui().click([caption] {
      std::int16_t p = button(caption);
      return p < 0 ? platform::Handle{0} : at(p)->control;
    });
  }
  // Whether a message shown contains the text.
  static bool said(const std::string& text) {
    for (const auto& m : ui().messages)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  static void shot(const std::string& name) {
    QDir().mkpath(VLM_SCREENS_DIR);
    window_record* w = top();
    ASSERT_NE(w, nullptr);
    auto* outer = static_cast<QWidget*>(ui().child_frame_widget(w->hwnd));
    ASSERT_TRUE(outer->grab().save(QString::fromStdString(std::string(VLM_SCREENS_DIR) + "/" + name)));
  }
};
