#pragma once
// A platform backend for tests: pinned clock and environment, recorded
// windows and boxes with scripted answers, and an exit that throws instead of
// ending the test process.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

struct ProcessExit {
  int code;
};

// File dialogs: each request recorded, answered in turn; empty: cancelled.
struct FileDialogAnswers {
  std::vector<platform::FileDialogRequest> file_dialogs;
  std::deque<std::optional<std::string>> file_answers;
  // The filters chosen in the dialogs answered, one for each (none left: the
  // one the dialog opened with).
  std::deque<int> chosen_filters;
  std::optional<std::string> answer_file_dialog(const platform::FileDialogRequest& request) {
    file_dialogs.push_back(request);
    if (request.chosen_filter != nullptr && !chosen_filters.empty()) {
      *request.chosen_filter = chosen_filters.front();
      chosen_filters.pop_front();
    }
    if (file_answers.empty()) return std::nullopt;
    auto answer = file_answers.front();
    file_answers.pop_front();
    return answer;
  }
};

class FakeBackend : public platform::Backend, public FileDialogAnswers {
 public:
  platform::Date pinned_today{2026, 12, 14};
  std::map<std::string, std::string> env;
  std::string exe_path = "/opt/vlm/bin/vlm";
  int beeps = 0;
  int frames_created = 0;
  int close_loops = 0;

  struct Box {
    std::string caption, text;
    platform::BoxButtons buttons;
    int default_result;
  };
  std::vector<Box> boxes;
  std::deque<int> box_answers;  // BoxResult values; empty: the default button

  std::vector<platform::MessageWindow> windows;
  std::deque<int> window_answers;  // button indexes; empty: the first button
  std::function<void(const platform::MessageWindow&)> on_window;

  FakeBackend() { platform::install(this); }
  ~FakeBackend() override { platform::install(nullptr); }

  platform::Date today() override { return pinned_today; }
  std::optional<std::string> environment(const std::string& name) override {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  }
  std::string program_path() override { return exe_path; }
  [[noreturn]] void exit_process(int code) override { throw ProcessExit{code}; }
  void beep() override { ++beeps; }
  int system_message_box(const std::string& caption, const std::string& text, platform::BoxIcon,
                         platform::BoxButtons buttons, int default_result) override {
    boxes.push_back({caption, text, buttons, default_result});
    if (box_answers.empty()) return default_result;
    int answer = box_answers.front();
    box_answers.pop_front();
    return answer;
  }
  int run_message_window(const platform::MessageWindow& window) override {
    windows.push_back(window);
    if (on_window) on_window(window);
    if (window_answers.empty()) return 0;
    int answer = window_answers.front();
    window_answers.pop_front();
    return answer;
  }
  std::optional<std::string> open_file_dialog(const platform::FileDialogRequest& request) override {
    return answer_file_dialog(request);
  }
  std::optional<std::string> save_file_dialog(const platform::FileDialogRequest& request) override {
    return answer_file_dialog(request);
  }
  std::optional<std::string> choose_folder_dialog(const platform::FileDialogRequest& request) override {
    return answer_file_dialog(request);
  }
  bool create_frame(const std::string&, int, int) override {
    ++frames_created;
    return true;
  }
  void run_until_close_requested() override { ++close_loops; }
};
