#pragma once
// The real Qt backend (offscreen) with the program's frame, for tests that
// drive the program's own windows with key events: a scripted person (each
// step runs when the form loop waits for input), file dialogs answered from a
// list, a program folder of the test's choosing, and an exit that throws.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "support/qt_test_backend.h"

class ProgramBackend : public QtTestBackend {
 public:
  using QtTestBackend::QtTestBackend;
  std::string exe_path;  // empty: the real one
  std::vector<std::string> boxes;
  std::vector<platform::FileDialogRequest> file_dialogs;
  std::deque<std::optional<std::string>> file_answers;  // empty: cancelled
  std::vector<std::string> help_pages;                  // pages the help window was asked for

  std::string program_path() override { return exe_path.empty() ? QtBackend::program_path() : exe_path; }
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
};

inline ProgramBackend& program_backend() { return process_backend<ProgramBackend>("shell_window_tests"); }
