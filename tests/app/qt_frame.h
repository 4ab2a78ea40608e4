#pragma once
// The real Qt backend (offscreen) that the shell's window tests share: one
// QApplication per process. Boxes and message windows are recorded; the work
// area, the menu bar's height and today are the test's to set. The bell, the
// exit and the scripted person are QtTestBackend's.
#include <functional>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "support/qt_test_backend.h"

namespace shell_test {
using namespace platform;

class FrameBackend : public QtTestBackend {
 public:
  using QtTestBackend::QtTestBackend;
  bool have_area = true;
  Rect area{0, 0, 1024, 740};
  int menu_height = 20;
  int shell_result = -1;  // -1: the platform's own answer
  std::vector<std::string> boxes;
  std::vector<std::string> notes;  // first line of each message window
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
  // Today, when a test pins it (a whole start-up asks for the rate of a
  // month its discount-rate table lacks).
  std::optional<Date> pinned_today;
  Date today() override { return pinned_today ? *pinned_today : QtBackend::today(); }
  // File dialogs are counted and cancelled.
  int file_dialogs = 0;
  std::function<void()> during_file_dialog;  // runs while the dialog would be open
  std::optional<std::string> save_file_dialog(const FileDialogRequest&) override {
    if (during_file_dialog) during_file_dialog();
    return ++file_dialogs, std::nullopt;
  }
  std::optional<std::string> open_file_dialog(const FileDialogRequest&) override {
    return ++file_dialogs, std::nullopt;
  }

  // Answers of message windows by button index; empty: the first button.
  std::deque<int> window_answers;
};

inline FrameBackend& backend() { return process_backend<FrameBackend>("shell_tests"); }
}  // namespace shell_test
