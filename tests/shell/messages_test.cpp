#include "shell/messages.h"
#include "shell/metrics.h"

#include <gtest/gtest.h>

#include "shell/hooks.h"
#include "shell/memory.h"
#include "support/fake_backend.h"

namespace {

class Reporter : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    message_counting = false;
    output_suppressed = false;
    set_message_count(0);
    error_bell_setting = 1;
    shell_hooks() = ShellHooks{};
    select_screen_metrics(1024, 768);  // messages wrap at this class's width
  }
  void TearDown() override { shell_hooks() = ShellHooks{}; }
  std::string shown_text(std::size_t i = 0) const {
    std::string all;
    for (const auto& line : fake.windows.at(i).lines) all += line + "\n";
    return all;
  }
};

TEST_F(Reporter, PrefixIconAndButtonFollowTheFirstKindBit) {
  struct Row {
    unsigned flags;
    const char* prefix;
    int icon;
  } rows[] = {
      {MSG_NOTE, "", 2},
      {MSG_WARNING, "Warning: ", 3},
      {MSG_ERROR, "Error: ", 3},
      {MSG_WARNING | MSG_ERROR, "Warning: ", 3},
      {MSG_FATAL, "Fatal Error: ", 4},
      {MSG_FATAL_PROGRAM, "Fatal Error (VLM): ", 4},
      {MSG_FATAL_MODULE, "Fatal Error (VLM): ", 4},
      {0x20, "", 2},
      {0x22, "Error: ", 3},
  };
  for (const auto& row : rows) {
    fake.windows.clear();
    report_message("file name is blank.", row.flags);
    ASSERT_EQ(fake.windows.size(), 1u) << "flags " << row.flags;
    const auto& w = fake.windows[0];
    EXPECT_EQ(w.lines.at(0), std::string(row.prefix) + "file name is blank.") << "flags " << row.flags;
    EXPECT_EQ(w.icon, row.icon) << "flags " << row.flags;
    EXPECT_EQ(w.title, "VLM");
    EXPECT_EQ(w.buttons, std::vector<std::string>{"C&ontinue"});
  }
}

TEST_F(Reporter, BellRingsUnlessNoBellOrSettingOff) {
  report_message("x.", MSG_ERROR);
  EXPECT_EQ(fake.beeps, 1);
  report_message("x.", MSG_ERROR | MSG_NO_BELL);
  EXPECT_EQ(fake.beeps, 1);
  error_bell_setting = 0;
  report_message("x.", MSG_ERROR);
  EXPECT_EQ(fake.beeps, 1);
}

TEST_F(Reporter, LongTextWrapsAndIndentsUnlessANoteHasAColon) {
  // 7 pixels a character headless; the 1024 class wraps messages at 560 pixels.
  std::string text = "Note: the deduction of this gift could not be computed because the term of years entered is "
                     "longer than the life expectancy of the youngest beneficiary of the trust.";
  report_message(text, MSG_NOTE);
  auto note = fake.windows.at(0).lines;
  ASSERT_GT(note.size(), 1u);
  for (std::size_t i = 1; i < note.size(); ++i) EXPECT_NE(note[i][0], ' ') << note[i];

  report_message(text, MSG_WARNING);
  auto warning = fake.windows.at(1).lines;
  ASSERT_GT(warning.size(), 1u);
  for (std::size_t i = 1; i < warning.size(); ++i) EXPECT_EQ(warning[i].substr(0, 2), "  ") << warning[i];
  for (const auto& line : warning) EXPECT_LE(line.size() * 7, 560u) << line;
}

TEST_F(Reporter, LimitsTextAndLineCounts) {
  std::string huge(2000, 'a');
  for (std::size_t i = 10; i < huge.size(); i += 11) huge[i] = ' ';
  auto lines = format_message_lines(huge, MSG_ERROR, true);
  EXPECT_LE(lines.size(), message_line_limit);
  std::size_t chars = 0;
  for (const auto& l : lines) chars += l.size();
  EXPECT_LE(chars, message_text_limit + message_line_limit * 2);
}

TEST_F(Reporter, NestedMessagesAndQuestionsAreDropped) {
  int inner_answer = -1;
  fake.on_window = [&](const platform::MessageWindow&) {
    if (fake.windows.size() == 1) {
      report_message("inner.", MSG_ERROR);
      inner_answer = ask_yes_no({"Continue?"});
    }
  };
  message_counting = true;
  report_message("outer.", MSG_ERROR);
  EXPECT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(inner_answer, 0);
  EXPECT_EQ(get_message_count(), 3);  // dropped ones are counted too
  EXPECT_EQ(message_nesting(), 0);
}

TEST_F(Reporter, RememberedNotesWarningsAndAnswersAreNotSaidAgain) {
  forget_messages();
  remember_messages(true);
  report_message("makeup.", MSG_WARNING);
  report_message("makeup.", MSG_WARNING);
  report_message("zero rate.", MSG_ERROR);
  report_message("zero rate.", MSG_ERROR);  // an error is said each time
  fake.window_answers = {1, 0};
  EXPECT_EQ(ask_yes_no({"Change the rate?"}), 0);
  EXPECT_EQ(ask_yes_no({"Change the rate?"}), 0);  // the answer given stands
  EXPECT_EQ(fake.windows.size(), 4u);
  // Off, nothing is recalled; forgotten, all is said again.
  remember_messages(false);
  report_message("makeup.", MSG_WARNING);
  EXPECT_EQ(fake.windows.size(), 5u);
  remember_messages(true);
  report_message("makeup.", MSG_WARNING);
  EXPECT_EQ(fake.windows.size(), 5u);
  forget_messages();
  fake.window_answers = {0};
  EXPECT_EQ(ask_yes_no({"Change the rate?"}), 1);
  EXPECT_EQ(fake.windows.size(), 6u);
  remember_messages(false);
  forget_messages();
}

TEST_F(Reporter, SuppressedOutputShowsOnlyFatalAndAsksNothing) {
  output_suppressed = true;
  message_counting = true;
  report_message("dropped.", MSG_WARNING);
  EXPECT_TRUE(fake.windows.empty());
  EXPECT_EQ(ask_yes_no({"Reduce the rate?"}), 0);
  report_message("shown.", MSG_FATAL);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines[0], "Fatal Error: shown.");
  EXPECT_EQ(get_message_count(), 3);
}

TEST_F(Reporter, LongJumpUnwindsToTheLongOperationAfterTheWindow) {
  bool cleaned_up = false;
  bool ran_on = false;
  int result = run_long_operation([&] {
    struct Cleanup {
      bool& flag;
      ~Cleanup() { flag = true; }
    } cleanup{cleaned_up};
    report_message("payout rate cannot be solved.", MSG_FATAL_PROGRAM | MSG_LONGJMP);
    ran_on = true;
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(cleaned_up);
  EXPECT_FALSE(ran_on);
  EXPECT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(message_nesting(), 0);
}

TEST_F(Reporter, DroppedLongJumpStillUnwinds) {
  output_suppressed = true;
  bool ran_on = false;
  EXPECT_EQ(run_long_operation([&] {
              report_message("counting failed.", MSG_ERROR | MSG_LONGJMP);
              ran_on = true;
            }),
            1);
  EXPECT_FALSE(ran_on);
  EXPECT_TRUE(fake.windows.empty());
}

// A long operation saying the same error for every date of a schedule (a
// gift year of 0 gave 23,235 windows, one per key press) says it once; a
// different message between ends the run, and so does the operation. Out of
// any long operation each message is said.
TEST_F(Reporter, ARunOfTheSameMessageInALongOperationIsSaidOnce) {
  const char* const span = "1/15/0 to 10/15/2025 is more than 32767 days.";
  run_long_operation([&] {
    for (int k = 0; k < 5; ++k) report_message(span, MSG_ERROR);
  });
  EXPECT_EQ(fake.windows.size(), 1u);
  run_long_operation([&] {
    report_message(span, MSG_ERROR);
    report_message(span, MSG_WARNING);  // another kind is another message
    report_message("Interest period date 1/15/0 is not a valid date.", MSG_ERROR);
    report_message(span, MSG_ERROR);
  });
  EXPECT_EQ(fake.windows.size(), 5u);
  report_message(span, MSG_ERROR);
  report_message(span, MSG_ERROR);
  EXPECT_EQ(fake.windows.size(), 7u);
  // A repeat not shown still ends the operation it is said in.
  int ended = 0;
  run_long_operation([&] {
    for (int k = 0; k < 3; ++k)
      ended += run_long_operation([&] { report_message("counting failed.", MSG_ERROR | MSG_LONGJMP); });
  });
  EXPECT_EQ(ended, 3);
  EXPECT_EQ(fake.windows.size(), 8u);
}

TEST_F(Reporter, OutputStateIsPushedAndPoppedAroundTheWindow) {
  std::vector<std::string> calls;
  shell_hooks().push_output_state = [&] { calls.push_back("push"); };
  shell_hooks().pop_output_state = [&] { calls.push_back("pop"); };
  fake.on_window = [&](const platform::MessageWindow&) { calls.push_back("window"); };
  EXPECT_EQ(run_long_operation([] { report_message("x.", MSG_ERROR | MSG_LONGJMP); }), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"push", "window", "pop"}));
}

TEST_F(Reporter, ExitFlagsShowOnlyTheSystemBoxAndEndWithCodeOne) {
  for (unsigned flags : {0x904u, 0x908u, unsigned(MSG_ERROR | MSG_EXIT)}) {
    fake.boxes.clear();
    try {
      report_message("Automatic device selection failed.", flags);
      FAIL() << "did not end the program";
    } catch (const ProcessExit& e) {
      EXPECT_EQ(e.code, 1);
    }
    EXPECT_TRUE(fake.windows.empty());
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].caption, "Fatal Error");
    EXPECT_NE(fake.boxes[0].text.find("Automatic device selection failed."), std::string::npos);
  }
  // Even when output is suppressed, an exit message is not dropped.
  output_suppressed = true;
  EXPECT_THROW(report_message("x.", 0x908), ProcessExit);
}

TEST_F(Reporter, MessageListPrefixesOnlyTheFirstText) {
  report_message_list({"options not computed:", "option 2: term too long.", "option 3."}, MSG_WARNING);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines,
            (std::vector<std::string>{"Warning: options not computed:", "option 2: term too long.", "option 3."}));
}

TEST_F(Reporter, AskYesNo) {
  fake.window_answers = {0, 1};
  EXPECT_EQ(ask_yes_no({"Save your current inputs", "before exit?"}), 1);
  EXPECT_EQ(ask_yes_no({"Save?"}), 0);
  EXPECT_EQ(fake.windows[0].buttons, (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_EQ(fake.windows[0].lines, (std::vector<std::string>{"Save your current inputs", "before exit?"}));
  EXPECT_EQ(fake.windows[0].icon, 3);
  EXPECT_EQ(fake.beeps, 2);
}

// While a folder of cases is converted every message and question goes to
// the log hook: no window, no error exit, no end of the program, and every
// question is answered no.
TEST_F(Reporter, BatchModeSendsEverythingToTheLog) {
  std::vector<std::pair<std::string, unsigned>> logged;
  shell_hooks().log_batch_message = [&](std::string_view text, unsigned flags) {
    logged.emplace_back(std::string(text), flags);
  };
  conversion_batch_mode = 1;
  EXPECT_NO_THROW(report_message("jumps", MSG_FATAL | MSG_LONGJMP));
  EXPECT_NO_THROW(report_message("ends", MSG_FATAL_PROGRAM | MSG_EXIT));
  report_message_list({"first", "second"}, MSG_WARNING);
  fake.window_answers = {0};
  EXPECT_EQ(ask_yes_no({"Go on?"}), 0);
  conversion_batch_mode = 0;
  EXPECT_TRUE(fake.windows.empty());
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(logged, (std::vector<std::pair<std::string, unsigned>>{{"jumps", MSG_FATAL | MSG_LONGJMP},
                                                                   {"ends", MSG_FATAL_PROGRAM | MSG_EXIT},
                                                                   {"first", MSG_WARNING},
                                                                   {"second", 0},
                                                                   {"Go on?", MSG_NOTE}}));
  // Out of batch mode the same message jumps again.
  EXPECT_THROW(report_message("jumps", MSG_FATAL | MSG_LONGJMP), ErrorExit);
}

// The summary of a conversion: a message without a kind prefix and with the
// caller's buttons.
TEST_F(Reporter, MessageWithItsOwnButtons) {
  fake.window_answers = {0};
  EXPECT_EQ(show_message_buttons("Converted 2 files.", MSG_WARNING | MSG_NO_BELL, {"E&xit"}), 0);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines, std::vector<std::string>{"Converted 2 files."});
  EXPECT_EQ(fake.windows[0].buttons, std::vector<std::string>{"E&xit"});
  EXPECT_EQ(fake.windows[0].icon, 3);
  EXPECT_EQ(fake.beeps, 0);
}

}  // namespace
