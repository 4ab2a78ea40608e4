// The Setup window's groups, the one-time start-up prompts and the
// orientation and preview options on the real Qt backend, driven with keys.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "setup/orientation_options.h"
#include "setup/setup_window.h"
#include "setup/startup_prompts.h"
#include "setup_fixture.h"

namespace {

// Each test queues its keys, clicks and then() steps first and calls the window function last.
// That function's form loop plays the queue, so checks on the open window sit inside then(). The
// queue ends with Done, which closes the window and lets the call return.
class SetupWindows : public SetupWindowTest {
 protected:
  // Binary mode keeps the \r\n pairs that the tests compare. A file that does not exist reads as
  // an empty string.
  std::string display_ini() const {
    std::ifstream in(dir / "display.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before a window can read it.
  void write_display_ini_text(const std::string& text) const {
    std::ofstream(dir / "display.ini", std::ios::binary) << text;
  }
  // The control is looked up when the click is played, since the window has no handles yet while
  // the test is queueing.
  static void click_no(std::int16_t position) {
    ui().click([position] { return at(entry(position))->part.choice.no_control; });
  }
};

TEST_F(SetupWindows, ChangingTheDownloadDelayKeepsTheChosenResolution) {
  write_display_ini_text("Resolution=1024x768\r\nAFRDownloadWaitTicks=500\r\n[ENDFILE]\r\n");
  // The variable starts equal to the file, and each typed value differs from the one before it
  // (500, then 0, then 2000), so both rounds are real changes.
  afr_download_wait = 500;
  struct Case {
    const char* typed;
    std::int16_t stored;
    const char* note;
  };
  const Case cases[] = {{"0", 0, "You have turned off the automatic IRS discount rate download."},
                        {"2000", 2000,
                         "Your new setting has been saved and will take effect the next time you start VLM."}};
  for (const auto& k : cases) {
    ui().messages.clear();
    then([] {
      EXPECT_EQ(title(), "General Setup");
      shot("setup_general.png");
      focus(4);
    });
    retype(k.typed);
    press(Qt::Key_Tab);
    // Queued before Done, this step runs with the window still open. It shows that leaving the
    // field with Tab is enough to store the delay, rewrite display.ini and show the message.
    then([k, this] {
      EXPECT_EQ(afr_download_wait, k.stored);
      ASSERT_EQ(ui().messages.size(), 1u);
      EXPECT_NE(ui().messages[0].find(k.note), std::string::npos) << ui().messages[0];
      std::string file = display_ini();
      EXPECT_NE(file.find("Resolution=1024x768\r\n"), std::string::npos) << file;
      EXPECT_NE(file.find("AFRDownloadWaitTicks=" + std::to_string(k.stored) + "\r\n"), std::string::npos) << file;
    });
    click("&Done");
    general_setup_window();
  }
  // The delay lives in display.ini, not in the configuration.
  EXPECT_EQ(changed_options[CHANGED_SETUP], 0);
}

TEST_F(SetupWindows, DownloaderArgumentsAreKeptAsTypedAndRaiseSetup) {
  then([] { focus(5); });
  retype("--timeout=5 ; rm -rf x");
  press(Qt::Key_Tab);
  click("&Done");
  general_setup_window();
  EXPECT_STREQ(config_66->download_args, "--timeout=5 ; rm -rf x");
  EXPECT_EQ(changed_options[CHANGED_SETUP], 1);
  // Each word is one argument of the downloader; nothing reads them as a command.
  EXPECT_EQ(downloader_options(), "--timeout=5 ; rm -rf x");
}

TEST_F(SetupWindows, TheDisplayResolutionIsWrittenWithTheDelay) {
  // This test writes no display.ini of its own, so the 750 expected in the file comes from this
  // variable: the display window writes the delay along with the resolution.
  afr_download_wait = 750;
  then([] {
    EXPECT_EQ(title(), "Display Type and Colors Setup");
    shot("setup_display.png");
    EXPECT_EQ(focus_entry(), 0);
  });
  // From item 0 (1366) two steps down reach item 2 (800), the numbering that resolution_item() is
  // checked for at the end.
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Tab);
  then([this] {
    EXPECT_EQ(display_ini(), "Resolution=800x600\r\nAFRDownloadWaitTicks=750\r\nMaximized=1\r\n[ENDFILE]\r\n");
    ASSERT_EQ(ui().messages.size(), 1u) << ui().messages[0] << "|" << ui().messages[1];
    EXPECT_NE(ui().messages[0].find("does not change your desktop's display settings"), std::string::npos);
  });
  click("&Done");
  display_setup_window();
  EXPECT_EQ(resolution_item(800), 2);
  EXPECT_EQ(resolution_item(1366), 0);
}

TEST_F(SetupWindows, TheSetupListOpensEachGroupAndStays) {
  std::vector<std::string> seen;
  // Home makes the row count from the top wherever the selection was left. Return opens the
  // group's own window, so the title step and the Done that follow act on that window, not on the
  // list.
  auto open = [&seen](int row) {
    press(Qt::Key_Home);
    for (int i = 0; i < row; ++i) press(Qt::Key_Down);
    press(Qt::Key_Return);
    then([&seen] { seen.push_back(title()); });
    click("&Done");
  };
  then([] {
    EXPECT_EQ(title(), "Setup");
    shot("setup_list.png");
    focus(0);
  });
  open(5);
  open(4);
  open(2);
  then([] { EXPECT_EQ(title(), "Setup"); });
  click("&Done");
  setup_window();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"Graphics Printer Setup", "Printer Setup", "Gift Information File Options"}));
}

TEST_F(SetupWindows, TheFolderBrowserRaisesSetupOnlyForAnotherFolder) {
  std::snprintf(data_folder->folder, sizeof data_folder->folder, "%s", "/home/officer/cases");
  std::string offered;
  std::optional<std::string> answer = "/home/officer/cases";
  // The hook refers to locals of this test, so it has to be reset below before they go out of
  // scope. It is called ahead of the queued steps: in the second run the first step already finds
  // the new folder in the entry.
  setup_hooks().choose_folder = [&](const std::string& title, const std::string& start) {
    EXPECT_EQ(title, "Select the folder where you want to save files created in VLM");
    offered = start;
    return answer;
  };
  click("&Done");
  file_location_setup_window();
  EXPECT_EQ(offered, "/home/officer/cases");
  EXPECT_EQ(changed_options[CHANGED_SETUP], 0);

  answer = "/home/officer/gifts";
  then([] {
    EXPECT_EQ(title(), "File Open/Save Location Setup");
    EXPECT_EQ(entry_text(0), "/home/officer/gifts");
  });
  press(Qt::Key_End);
  type("  ");  // trailing blanks are taken off when the field is left
  press(Qt::Key_Tab);
  click("&Done");
  file_location_setup_window();
  setup_hooks() = setup_hooks_table{};
  EXPECT_STREQ(data_folder->folder, "/home/officer/gifts");
  EXPECT_EQ(changed_options[CHANGED_SETUP], 1);
}

TEST_F(SetupWindows, AutomaticGraphicSizesFollowThePaper) {
  // The arguments are in 1440ths of an inch: 12240 / 1440 = 8.5. In landscape the margins are
  // equal on opposite sides: 11 - 2 x 0.5 = 10 wide and 8.5 - 2 x 0.75 = 7 high.
  compute_graphic_sizes(12240, 15840);  // 8.5 x 11 inches
  EXPECT_DOUBLE_EQ(windows_config->portrait_width, 7.0);
  EXPECT_DOUBLE_EQ(windows_config->portrait_height, 5.0);
  EXPECT_DOUBLE_EQ(windows_config->landscape_width, 10.0);
  EXPECT_DOUBLE_EQ(windows_config->landscape_height, 7.0);
  EXPECT_DOUBLE_EQ(windows_config->landscape_left, 0.5);
  EXPECT_DOUBLE_EQ(windows_config->landscape_top, 0.75);
  compute_graphic_sizes(15840, 12240);  // the same paper in landscape
  EXPECT_DOUBLE_EQ(windows_config->portrait_width, 7.0);
  EXPECT_DOUBLE_EQ(windows_config->landscape_left, 0.5);
}

TEST_F(SetupWindows, TheProrateAnswerRemovesTheCombineQuestionAndSaves) {
  config_51->prorate_first_payment = 1;
  config_51->ask_combine_partial = 1;
  then([] {
    EXPECT_NE(title().find("Initial Configuration"), std::string::npos);
    EXPECT_NE(prompts().find("Do you sometimes combine the partial payment"), std::string::npos);
  });
  click_no(0);
  then([] { EXPECT_EQ(prompts().find("Do you sometimes combine the partial payment"), std::string::npos); });
  click("&Done");
  partial_payment_policy_prompt();
  EXPECT_EQ(config_51->prorate_first_payment, 0);
  // The question that was taken off the window keeps its stored answer.
  EXPECT_EQ(config_51->ask_combine_partial, 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "vlmw32.dat"));
}

TEST_F(SetupWindows, WithTheDateOfGiftTableTheNewTableIsOnlyANote) {
  std::snprintf(configured_gar_name(), configured_gar_name_size, "%s", "ACGAcurrent.gar");
  // No keys are queued: with this table in use the prompt shows a message and opens no form that
  // would wait for input.
  new_rate_table_prompt();
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_NE(ui().messages[0].find("Attention: You are set to use the current ACGA gift annuity rate table"),
            std::string::npos);
  EXPECT_NE(ui().messages[0].find(
                ". To select a different table, go to Gift Annuity Rate Tables under the Customize menu."),
            std::string::npos);
  // The comparison is case-sensitive, so the name also keeps the capitals it was set with.
  EXPECT_STREQ(configured_gar_name(), "ACGAcurrent.gar");
}

TEST_F(SetupWindows, ANewTablePromptPreselectsTheDateOfGiftTable) {
  // The installed list names one table, which is the one in use.
  std::filesystem::copy_file(std::string(VLM_DATA_DIR) + "acga2024.gar", dir / "acga2024.gar");
  std::filesystem::copy_file(std::string(VLM_DATA_DIR) + "vlm.ini", dir / "vlm.ini");
  std::snprintf(configured_gar_name(), configured_gar_name_size, "%s", "acga2024.gar");
  then([] {
    EXPECT_NE(title().find(" Configuration"), std::string::npos);
    EXPECT_NE(prompts().find("You have been using the following table: "), std::string::npos);
    shot("new_rate_table.png");
    field_record* list = at(entry(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, FIELD_LIST);
    // Item 0 is the date of gift table, so pressing Done without touching the list moves the
    // configuration from acga2024.gar to acgacurrent.gar.
    EXPECT_EQ(*list->part.list.selection, 0);
  });
  click("&Done");
  new_rate_table_prompt();
  EXPECT_STREQ(configured_gar_name(), "acgacurrent.gar");
  EXPECT_TRUE(std::filesystem::exists(dir / "vlmw32.dat"));
}

TEST_F(SetupWindows, OptionsWindowsRaiseTheirFlagsOnlyOnAChange) {
  click("&Done");
  orientation_options_screen();
  click("&Done");
  powerpoint_preview_options_screen();
  EXPECT_EQ(changed_options[CHANGED_ORIENTATION], 0);
  EXPECT_EQ(changed_options[CHANGED_POWERPOINT], 0);

  config_42->charts_landscape_scale = 1.0;
  then([] {
    shot("orientation_options.png");
    focus(6);  // the charts' scaling factor
  });
  retype("6");
  press(Qt::Key_Tab);
  then([] {
    EXPECT_EQ(focus_entry(), 6);
    EXPECT_EQ(config_42->charts_landscape_scale, 1.0);
  });
  // The refused 6 kept the focus on entry 6, so the next text can be typed without focusing the
  // field again.
  retype("1.5");
  press(Qt::Key_Tab);
  click("&Done");
  orientation_options_screen();
  EXPECT_EQ(config_42->charts_landscape_scale, 1.5);
  // Written when the window closed, as the organization is: no question is
  // left for the end of the session.
  EXPECT_EQ(changed_options[CHANGED_ORIENTATION], 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "vlmw32.dat"));

  // Changed and set back before the window closes: nothing to write or ask.
  std::filesystem::remove(dir / "vlmw32.dat");
  then([] { focus(6); });
  retype("2");
  press(Qt::Key_Tab);
  // The 2 is accepted and Tab moves on, so the field has to be focused again before 1.5, the value
  // saved by the run above, is put back.
  then([] { focus(6); });
  retype("1.5");
  press(Qt::Key_Tab);
  click("&Done");
  orientation_options_screen();
  EXPECT_EQ(changed_options[CHANGED_ORIENTATION], 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "vlmw32.dat"));
}

}  // namespace
