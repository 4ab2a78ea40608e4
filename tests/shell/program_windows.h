#pragma once
// The real Qt backend (offscreen) with the program's frame, for tests that
// drive the program's own windows with key events: a scripted person (each
// step runs when the form loop waits for input), file dialogs answered from a
// list, a program folder of the test's choosing, and an exit that throws.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qt/qt_backend.h"
#include "support/fake_backend.h"

class ProgramBackend : public platform::QtBackend {
 public:
  using QtBackend::QtBackend;
  std::string exe_path;  // empty: the real one
  int beeps = 0;
  std::vector<std::string> boxes;
  std::vector<platform::FileDialogRequest> file_dialogs;
  std::deque<std::optional<std::string>> file_answers;  // empty: cancelled
  std::vector<std::string> help_pages;                  // pages the help window was asked for

  std::string program_path() override { return exe_path.empty() ? QtBackend::program_path() : exe_path; }
  [[noreturn]] void exit_process(int code) override { throw ProcessExit{code}; }
  void beep() override { ++beeps; }
  int system_message_box(const std::string& caption, const std::string& text, platform::BoxIcon,
                         platform::BoxButtons, int default_result) override {
    boxes.push_back(caption + ": " + text);
    return default_result;
  }
  std::optional<std::string> answer(const platform::FileDialogRequest& request) {
    file_dialogs.push_back(request);
    if (file_answers.empty()) return std::nullopt;
    auto a = file_answers.front();
    file_answers.pop_front();
    return a;
  }
  std::optional<std::string> open_file_dialog(const platform::FileDialogRequest& r) override { return answer(r); }
  std::optional<std::string> save_file_dialog(const platform::FileDialogRequest& r) override { return answer(r); }

  bool scripted = false;
  std::deque<std::function<void()>> script;
  int idle_ends = 0;
  bool get_message(platform::Message& message) override {
    if (scripted) {
      for (;;) {
        platform::Message waiting;
        if (peek_message(waiting, false)) break;
        if (script.empty()) {
          if (++idle_ends > 3) throw std::runtime_error("a form waits for input the script does not give");
          ADD_FAILURE() << "a form waits for input after the script ended";
          message = platform::Message{};
          message.message = platform::WM_QUIT;
          return false;
        }
        auto step = std::move(script.front());
        script.pop_front();
        step();
      }
    }
    return QtBackend::get_message(message);
  }

  // The widget that has the keyboard: the control in focus, else the window on top.
  QWidget* focused_widget() {
    if (platform::Handle h = focus(); h != 0)
      if (auto* w = static_cast<QWidget*>(widget_of(h))) return w;
    return static_cast<QWidget*>(widget_of(active_child()));
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    script.push_back([this, key, modifiers] { QTest::keyClick(focused_widget(), key, modifiers); });
  }
  void type(const std::string& text) {
    for (char c : text) script.push_back([this, c] { QTest::keyClick(focused_widget(), c); });
  }
  void then(std::function<void()> step) { script.push_back(std::move(step)); }
};

// Kept to the end of the process: Qt must not be torn down among the statics.
inline ProgramBackend& program_backend() {
  static int argc = 1;
  static char name[] = "shell_window_tests";
  static char* argv[] = {name, nullptr};
  static auto* qt = new ProgramBackend(argc, argv);
  return *qt;
}
