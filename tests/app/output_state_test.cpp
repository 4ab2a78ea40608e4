// The output state stack that messages and commands borrow.
#include "app/output_state.h"

#include <gtest/gtest.h>

#include "forms/paint.h"
#include "shell/hooks.h"
#include "shell/messages.h"
#include "support/fake_backend.h"

namespace {

class FontCountingBackend : public FakeBackend {
 public:
  // Handles in the order they were deleted, so a test can check both which fonts went and that no
  // others did.
  std::vector<platform::FontHandle> deleted;
  void delete_font(platform::FontHandle font) override { deleted.push_back(font); }
};

TEST(OutputState, APopGivesBackWhatThePushKeptAndDeletesTheFontsMadeBetween) {
  FontCountingBackend fake;
  EXPECT_EQ(pop_output_state(), 0);  // nothing pushed: nothing changes
  current_draw_dc = 11;
  current_measure_dc = 12;
  output_pos_x = 1.5;
  output_pos_y = 2.5;
  output_page_top = 3;
  presentation_font = 21;
  graph_font_0 = 22;
  graph_font_2 = 23;
  push_output_state();
  // The push also clears the live values, so the borrower starts from position 0 with no font of
  // the outer state.
  EXPECT_EQ(output_pos_x, 0);
  EXPECT_EQ(output_page_top, 0);
  EXPECT_EQ(presentation_font, 0u);
  // An inner state, with a font of its own.
  current_draw_dc = 31;
  output_pos_y = 40;
  presentation_font = 41;
  push_output_state();
  EXPECT_EQ(output_state_depth(), 2);
  EXPECT_EQ(pop_output_state(), 1);
  // No font was made after the second push, so this pop deletes nothing; 41 belongs to the state
  // it brings back.
  EXPECT_TRUE(fake.deleted.empty());
  EXPECT_EQ(presentation_font, 41u);
  EXPECT_EQ(pop_output_state(), 1);
  // Font 41 was made after the first push, so the outer pop deletes it; 21, 22 and 23 are in use
  // again and must not be listed.
  EXPECT_EQ(fake.deleted, std::vector<platform::FontHandle>{41});
  EXPECT_EQ(current_draw_dc, 11u);
  EXPECT_EQ(current_measure_dc, 12u);
  EXPECT_EQ(output_pos_x, 1.5);
  EXPECT_EQ(output_pos_y, 2.5);
  EXPECT_EQ(output_page_top, 3);
  EXPECT_EQ(presentation_font, 21u);
  EXPECT_EQ(graph_font_0, 22u);
  EXPECT_EQ(graph_font_2, 23u);
  EXPECT_EQ(output_state_depth(), 0);
  // These are globals that outlast the test, so the made-up handles are cleared for whichever test
  // runs next.
  presentation_font = graph_font_0 = graph_font_2 = 0;
  current_draw_dc = current_measure_dc = 0;
}

TEST(OutputState, AMessageWindowPushesAndPopsThroughTheShellsHooks) {
  FakeBackend fake;
  shell_hooks() = ShellHooks{};
  install_output_state_hooks();
  int depth_seen = -1;
  // The depth is read while the window is up, since the pop has already happened once
  // report_message returns.
  fake.on_window = [&](const platform::MessageWindow&) { depth_seen = output_state_depth(); };
  report_message("the table you have chosen should not be used.", MSG_WARNING);
  EXPECT_EQ(depth_seen, 1);
  EXPECT_EQ(output_state_depth(), 0);
  shell_hooks() = ShellHooks{};
}

}  // namespace
