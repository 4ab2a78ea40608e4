// The questions before a case or the settings are discarded, and Save
// Configuration, answered through scripted question windows.
#include <algorithm>

#include "case/case_services.h"
#include "app/save_prompts.h"
#include "config/discount_rates.h"
#include "case/case_file_fixture.h"

namespace case_file_test {
namespace {

// Each test starts with the snapshot equal to the live case, no option flagged and the save prompt
// on, so a question can come only from what the test itself changes.
class SavePrompts : public CaseFileTest {
 protected:
  void SetUp() override {
    CaseFileTest::SetUp();
    // The settings are written to this folder, which is where config_file() looks for them.
    fake.env["VLMLIB"] = dir.string();
    std::fill(std::begin(changed_options), std::end(changed_options), std::int16_t{0});
    config_42->prompt_save_inputs = 1;
    // An old date, so that a write, which stamps the pinned today, can be told from no write at
    // all.
    std::strcpy(config_42->last_modified, "1/2/2020");
    // The baseline for "changed": adding 1 to the principal after this makes the case differ from
    // it.
    snapshot_case_inputs();
  }
  void TearDown() override {
    // The fault outlasts the call that sets it, so it is withdrawn here; otherwise the 10-byte
    // limit of one test would reach the next.
    set_config_write_fault(-1);
    free_case_snapshot();
    CaseFileTest::TearDown();
  }
  fs::path config_file() const { return dir / "vlmw32.dat"; }
  // The first line of each question asked, and its buttons.
  std::vector<std::string> questions() const {
    std::vector<std::string> out;
    for (const auto& w : fake.windows) {
      std::string buttons;
      for (const auto& b : w.buttons) buttons += "|" + b;
      // A window without lines gives its buttons alone, since lines[0] of an empty vector may not
      // be read.
      out.push_back(w.lines.empty() ? buttons : w.lines[0] + buttons);
    }
    return out;
  }
};

// The button order gives the scripted answers their meaning: 0 saves, 1 discards, 2 cancels, and
// -1 stands for a closed window.
constexpr const char* inputs_q = "Save your current inputs before exit?|&Save|&Don't Save|Ca&ncel";
constexpr const char* options_q = "You have changed the following options:|&Save|&Don't Save|Ca&ncel";
constexpr const char* quit_q = "Quit VLM?|&Quit|Do&n't Quit";

// The case is asked about first, then the options. The quit question comes only with the ask flag
// and when no options question was put: "options: don't save" has ask 1 yet never shows quit_q.
TEST_F(SavePrompts, ExitAsksInTurnAndEndsOnlyWhenNothingIsLost) {
  const struct {
    const char* what;
    int prompt_setting;
    bool case_changed;
    bool options_changed;
    int ask;
    // One answer for each question, in the order asked. File dialogs take theirs from
    // file_answers, which stays empty here, so choosing Save for the case ends in a cancelled
    // dialog.
    std::vector<int> answers;
    int result;
    std::vector<std::string> asked;
    bool config_written;
  } cases[] = {
      {"nothing to save, no ask", 0, false, false, 0, {}, 1, {}, false},
      {"nothing to save, ask: quit", 0, false, false, 1, {0}, 1, {quit_q}, false},
      {"nothing to save, ask: don't quit", 0, false, false, 1, {1}, 0, {quit_q}, false},
      {"changed case but prompt setting off", 0, true, false, 0, {}, 1, {}, false},
      {"unchanged case asks nothing", 1, false, false, 0, {}, 1, {}, false},
      {"changed case: don't save", 1, true, false, 0, {1}, 1, {inputs_q}, false},
      {"changed case: don't save, then the quit question", 1, true, false, 1, {1, 0}, 1, {inputs_q, quit_q}, false},
      {"changed case: cancel asks no more", 1, true, true, 0, {2}, 0, {inputs_q}, false},
      {"changed case: closed window stays", 1, true, false, 0, {-1}, 0, {inputs_q}, false},
      // The save dialog cancelled keeps the program running.
      {"changed case: save cancelled", 1, true, true, 0, {0}, 0, {inputs_q}, false},
      {"options: save writes the settings", 1, false, true, 1, {0}, 1, {options_q}, true},
      {"options: don't save", 1, false, true, 1, {1}, 1, {options_q}, false},
      {"options: cancel", 1, false, true, 0, {2}, 0, {options_q}, false},
      {"case then options", 1, true, true, 0, {1, 0}, 1, {inputs_q, options_q}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier row may have written the file, which would make the existence check below pass or
    // fail wrongly.
    fs::remove(config_file());
    fake.windows.clear();
    fake.window_answers.assign(c.answers.begin(), c.answers.end());
    config_42->prompt_save_inputs = static_cast<std::int16_t>(c.prompt_setting);
    // The principal keeps the 1 added by earlier rows, so the baseline is taken anew; otherwise an
    // "unchanged case" row would count as changed.
    snapshot_case_inputs();
    if (c.case_changed) totlist->principal += 1;
    if (c.options_changed) {
      // Two flagged groups still make a single options question.
      changed_options[CHANGED_SETUP] = 1;
      changed_options[CHANGED_FONTS] = 1;
    }
    EXPECT_EQ(confirm_exit(c.ask), c.result);
    EXPECT_EQ(questions(), c.asked);
    EXPECT_EQ(fs::exists(config_file()), c.config_written);
    // Only a write clears the flag. After "options: don't save" the exit goes on, yet the flag is
    // still 1.
    EXPECT_EQ(changed_options[CHANGED_SETUP], (c.options_changed && !c.config_written) ? 1 : 0);
    // Flags left by a row that wrote nothing would bring the options question into the next row.
    std::fill(std::begin(changed_options), std::end(changed_options), std::int16_t{0});
  }
}

TEST_F(SavePrompts, ChangedGroupsAreListedInTableOrder) {
  // Flagged in the opposite order to the one expected in the window, so the list can't simply
  // follow the order of the changes.
  changed_options[CHANGED_SAVE_CHART_FILE] = 1;
  changed_options[CHANGED_ORGANIZATION] = 1;
  fake.window_answers = {1};
  EXPECT_EQ(confirm_exit(0), 1);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines,
            (std::vector<std::string>{"You have changed the following options:", "  Organization Information",
                                      "  Save Chart File", "", "Save these changes while quitting?"}));
  EXPECT_EQ(fake.windows[0].icon, 3);
  EXPECT_EQ(fake.beeps, 0);
}

// A stored rate that the rate file corrects changes the configuration: the
// exit lists the rate table until the configuration is written.
TEST_F(SavePrompts, ACorrectedDiscountRateIsOfferedForSavingAtExit) {
  install_case_config_hooks();
  append_irs_rate(0.05);
  fake.window_answers = {1};  // "&Don't Save"
  EXPECT_EQ(confirm_exit(0), 1);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines.at(1), "  IRS Discount Rate Table");
  fake.windows.clear();
  // With ask 0 this writes without a question, which settles the corrected rate as well as the
  // flags.
  EXPECT_EQ(save_configuration_prompt(0), 1);
  EXPECT_FALSE(irs_rate_table_changed());
  EXPECT_EQ(changed_option_lines(), std::vector<std::string>{});
}

TEST_F(SavePrompts, SaveConfigurationWritesTodayAndClearsTheFlags) {
  // Nothing changed still offers Save; Cancel writes nothing.
  fake.window_answers = {1};
  // This window has two buttons, so 1 is Cancel here, not "Don't Save" as at exit.
  EXPECT_EQ(save_configuration_prompt(1), 0);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines,
            (std::vector<std::string>{"You have changed the following options:", "No changes since last save."}));
  EXPECT_EQ(fake.windows[0].buttons, (std::vector<std::string>{"&Save", "Ca&ncel"}));
  EXPECT_FALSE(fs::exists(config_file()));
  EXPECT_STREQ(config_42->last_modified, "1/2/2020");

  changed_options[CHANGED_IRS_RATES] = 1;
  fake.window_answers = {0};
  EXPECT_EQ(save_configuration_prompt(1), 1);
  // The cancelled call's window is still recorded at index 0, so this one is at 1.
  EXPECT_EQ(fake.windows[1].lines[1], "  IRS Discount Rate Table");
  EXPECT_STREQ(config_42->last_modified, "12/14/2026");  // the pinned today
  EXPECT_EQ(changed_option_lines(), std::vector<std::string>{});
  // The file holds the new date.
  configuration_t back;
  config_read_notes notes;
  std::string error;
  auto bytes = read_bytes(config_file());
  // Parsed into a separate record, so the date checked next comes from the file's bytes and not
  // from the live settings.
  ASSERT_TRUE(parse_configuration(bytes, config_source::vlmw32, config_file().string(), back, notes, error)) << error;
  EXPECT_STREQ(back.config_42.last_modified, "12/14/2026");

  // Without the ask flag it writes at once.
  fake.windows.clear();
  // Removed so that the file found below can only come from the second write.
  fs::remove(config_file());
  EXPECT_EQ(save_configuration_prompt(0), 1);
  EXPECT_TRUE(fake.windows.empty());
  EXPECT_TRUE(fs::exists(config_file()));
}

TEST_F(SavePrompts, FailedWriteKeepsTheFlagsAndTheProgramRunning) {
  changed_options[CHANGED_CALC_OPTIONS] = 1;
  set_config_write_fault(10);  // the disk fills after 10 bytes
  fake.window_answers = {0};   // Save, then the failure's Continue
  EXPECT_EQ(confirm_exit(0), 0);
  // The options question and at least one window about the failure.
  EXPECT_GE(fake.windows.size(), 2u);
  // No partly written file is left under the settings' name.
  EXPECT_FALSE(fs::exists(config_file()));
  // The group stays flagged, so the change can still be offered for saving.
  EXPECT_EQ(changed_option_lines(), std::vector<std::string>{"  Calculation Options"});
}

TEST_F(SavePrompts, OpeningAsksOnlyForAChangedCase) {
  EXPECT_EQ(confirm_save_before_open(), 1);
  EXPECT_TRUE(fake.windows.empty());
  // One change serves all the rows below, because none of their answers gets the case written.
  totlist->principal += 1;
  // clang-format off
  const struct {
    // Save gives 0 because its file dialog has no scripted name and is cancelled; only "Don't
    // Save" lets the opening go on.
    int answer, result;
  } cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}};
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    fake.windows.clear();
    fake.window_answers = {c.answer};
    EXPECT_EQ(confirm_save_before_open(), c.result);
    EXPECT_EQ(fake.windows.at(0).lines.at(0), "Save your current inputs before opening new file?");
  }
}

}  // namespace
}  // namespace case_file_test
