#pragma once
// The real Qt backend on the offscreen platform for the forms tests, with the
// process exit and the fatal system box caught, and a frame whose client is
// the size the window table is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/windows.h"
#include "shell/metrics.h"
#include "support/qt_test_backend.h"

class ScreenBackend : public QtTestBackend {
 public:
  using QtTestBackend::QtTestBackend;
  struct Box {
    std::string caption, text;
  };
  std::vector<Box> boxes;
  int system_message_box(const std::string& caption, const std::string& text, platform::BoxIcon, platform::BoxButtons,
                         int default_result) override {
    boxes.push_back({caption, text});
    return default_result;
  }
  // Message windows of the reporter, recorded and answered with the first button.
  std::vector<platform::MessageWindow> messages;
  int run_message_window(const platform::MessageWindow& window) override {
    messages.push_back(window);
    return 0;
  }
};

inline ScreenBackend& screen_backend() { return process_backend<ScreenBackend>("forms_tests"); }

// The procedure the screen classes get in these tests: commands of controls
// go on to the frame, as the screens' own procedure does; the rest is the
// platform's default handling.
std::intptr_t test_child_proc(platform::Handle window, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam);

// Resolution classes by a screen size that selects each.
struct resolution {
  int width, height;
};
inline constexpr resolution resolution_classes[4] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& qt = screen_backend();
    platform::install(&qt);
    if (qt.frame_window() == 0) qt.create_frame("VLM", 1300, 1100);
    static bool registered = false;
    if (!registered) register_screen_window_classes(test_child_proc);
    registered = true;
    caption_height = static_cast<std::int16_t>(qt.caption_height());
    use_class(3);
    forms_hooks() = forms_hooks_table{};
    main_list_window = -1;
    qt.boxes.clear();
  }
  void TearDown() override {
    for (std::int16_t i = 0; i < window_table_size; ++i) close_window(i);
    platform::install(nullptr);
  }
  // Makes a resolution class current, with a client area 8 pixels narrower
  // than its frame.
  static void use_class(int cls) {
    const auto& r = resolution_classes[cls - 1];
    select_screen_metrics(r.width, r.height);
    frame_client_width = static_cast<std::int16_t>(r.width - 8);
    frame_client_height = static_cast<std::int16_t>(r.height - 100);
  }
};
