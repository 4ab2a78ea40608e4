#pragma once
// The real Qt backend (offscreen) that the shell's window tests share: one
// QApplication per process. Boxes, message windows and the bell are
// recorded; the process exit throws. A scripted person may feed the form
// loops: each step runs only when the messages of the steps before it have
// been taken from the queue.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qt/qt_backend.h"
#include "support/fake_backend.h"

namespace shell_test {
using namespace platform;

class FrameBackend : public QtBackend {
 public:
  using QtBackend::QtBackend;
  bool have_area = true;
  Rect area{0, 0, 1024, 740};
  int menu_height = 20;
  int shell_result = -1;  // -1: the platform's own answer
  std::vector<std::string> boxes;
  std::vector<std::string> notes;  // first line of each message window
  int beeps = 0;
  bool work_area(Rect& out) override {
    out = area;
    return have_area;
  }
  int menu_bar_height() override { return menu_height; }
  int shell_open(const std::string& path) override {
    return shell_result >= 0 ? shell_result : QtBackend::shell_open(path);
  }
  int system_message_box(const std::string& caption, const std::string& text, BoxIcon, BoxButtons,
                         int default_result) override {
    boxes.push_back(caption + ": " + text);
    return default_result;
  }
  int run_message_window(const MessageWindow& window) override {
    std::string all;
    for (const auto& line : window.lines) all += (all.empty() ? "" : " ") + line;
    notes.push_back(all);
    if (window_answers.empty()) return 0;
    int answer = window_answers.front();
    window_answers.pop_front();
    return answer;
  }
  [[noreturn]] void exit_process(int code) override { throw ProcessExit{code}; }
  void beep() override { ++beeps; }
  // Today, when a test pins it (a whole start-up asks for the rate of a
  // month its discount-rate table lacks).
  std::optional<Date> pinned_today;
  Date today() override { return pinned_today ? *pinned_today : QtBackend::today(); }
  // File dialogs are counted and cancelled.
  int file_dialogs = 0;
  std::optional<std::string> save_file_dialog(const FileDialogRequest&) override { return ++file_dialogs, std::nullopt; }
  std::optional<std::string> open_file_dialog(const FileDialogRequest&) override { return ++file_dialogs, std::nullopt; }

  // Answers of message windows by button index; empty: the first button.
  std::deque<int> window_answers;
  bool scripted = false;
  std::deque<std::function<void()>> script;
  int idle_ends = 0;
  bool get_message(Message& message) override {
    if (scripted) {
      for (;;) {
        Message waiting;
        if (peek_message(waiting, false)) break;
        if (script.empty()) {
          if (++idle_ends > 3) throw std::runtime_error("the form loop waits for input the script does not give");
          ADD_FAILURE() << "the form loop waits for input after the script ended";
          message = Message{};
          message.message = WM_QUIT;
          return false;
        }
        auto step = std::move(script.front());
        script.pop_front();
        step();
      }
    }
    return QtBackend::get_message(message);
  }
};

inline FrameBackend& backend() {
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  static auto* qt = new FrameBackend(argc, argv);
  return *qt;
}
}  // namespace shell_test
