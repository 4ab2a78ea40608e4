#include "app/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "case/case_file.h"
#include "case/case_records.h"
#include "case/case_snapshot.h"
#include "config/config.h"
#include "config/settings_files.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "platform/platform.h"
#include "shell/hooks.h"
#include "shell/memory.h"
#include "support/fake_backend.h"

namespace {

// The fake backend with child windows: start-up opens the first screen, which
// is fatal when the platform cannot make a window.
class WindowingBackend : public FakeBackend {
 public:
  platform::Handle next = 100;
  bool display = true;
  // As on a real desktop: no child window before the frame is made.
  bool children_need_frame = false;
  int windows_before_frame = 0;  // message windows asked for before the frame
  bool display_found() override { return display; }
  platform::Handle create_child_window(const std::string&, const std::string&, std::uint32_t, int, int, int, int,
                                       int) override {
    if (children_need_frame && frames_created == 0) return 0;
    return ++next;
  }
  int run_message_window(const platform::MessageWindow& window) override {
    if (children_need_frame && frames_created == 0) {
      ++windows_before_frame;
      return -1;
    }
    return FakeBackend::run_message_window(window);
  }
  bool work_area(platform::Rect& area) override {
    area = {0, 0, 1366, 768};
    return true;
  }
};

class Startup : public ::testing::Test {
 protected:
  WindowingBackend fake;
  std::filesystem::path runtime;
  void SetUp() override {
    shell_hooks() = ShellHooks{};
    startup() = startup_state{};
    runtime =
        std::filesystem::temp_directory_path() / ("vlm-startup-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(runtime);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // Start-up needs a configuration: a fresh installation's, in VLMLIB.
    set_configuration(builtin_configuration());
    ASSERT_EQ(write_configuration_file(runtime.string()), 1);
    fake.env["VLMLIB"] = runtime.string();
  }
  void TearDown() override {
    release_instance_mark();
    std::filesystem::remove_all(runtime);
  }
  // Runs the whole start-up; the headless main loop asks to exit at once.
  int start(const std::string& command_line) {
    int code = -1;
    try {
      win_main(command_line);
    } catch (const ProcessExit& e) {
      code = e.code;
    }
    // The process would end here: its screens go with it.
    for (std::int16_t i = 0; i < window_table_size; ++i)
      if (window_at(i) != nullptr) destroy_form(i, 1);
    main_list_window = -1;
    current_form = -1;
    return code;
  }
};

TEST(CommandLine, SplitsAtBlanks) {
  EXPECT_EQ(split_command_line("a  b c"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(split_command_line("").empty());
}

TEST_F(Startup, ProgramNumberOrCaseFile) {
  // clang-format off
  struct Row {
    const char* line;
    const char* named;
    bool case_file;
    int program;
  } rows[] = {
      {"3", "3", false, 2},       {"4", "4", false, 3},    {"1", "1", false, 0},
      {"7", "7", false, 0},       {"abc", "", false, 0},   {"", "", false, 0},
      {"  2", "2", false, 1},     {"Smith.INP", "Smith.INP", true, 0},
      // Only a whole integer names a program; one beyond 16 bits is no number.
      {"2x", "", false, 0},       {"1,000", "1,000", false, 0}, {"-1", "-1", false, 0},
      {"40000", "", false, 0},
      {"C:\\Cases\\Smith.INP", "C:\\Cases\\Smith.INP", true, 0},
  };
  // clang-format on
  for (const auto& r : rows) {
    startup() = startup_state{};
    EXPECT_EQ(start(r.line), 0) << r.line;
    EXPECT_EQ(startup().named_argument, r.named) << r.line;
    EXPECT_EQ(startup().names_case_file, r.case_file) << r.line;
    EXPECT_EQ(current_program(), r.program) << r.line;
    EXPECT_FALSE(startup().starting_up);
  }
}

TEST_F(Startup, ConfigurationFolderFromVlmlibElseProgramFolder) {
  fake.env.erase("VLMLIB");
  start("");
  EXPECT_EQ(startup().configuration_folder, "/opt/vlm/bin/");
  fake.env["VLMLIB"] = "/srv/vlm\\config";
  start("");
  EXPECT_EQ(startup().configuration_folder, "/srv/vlm/config/");
}

// The display settings written in the configuration folder are the ones the
// frame is made with at the next start (they were looked for in the folder the
// program was started from).
TEST_F(Startup, TheFrameTakesTheDisplaySettingsOfTheConfigurationFolder) {
  std::ofstream(runtime / "display.ini") << "Resolution=800x600\r\nMaximized=0\r\n[ENDFILE]\r\n";
  frame_maximized = 1;
  start("");
  EXPECT_EQ(frame_maximized, 0);
  EXPECT_EQ(screen_resolution_text, "800x600");
  reset_settings_defaults();
}

// A note about the display settings is said while the frame is being made,
// before any window can open (a child window needs the frame): it waits for
// the frame, and the start goes on.
TEST_F(Startup, ANoteOfTheDisplaySettingsWaitsForTheFrame) {
  std::ofstream(runtime / "display.ini") << "Maximized=1" << std::string(150, ' ') << "\r\n"
                                         << std::string(200, 'x') << "\r\n[ENDFILE]\r\n";
  fake.children_need_frame = true;
  EXPECT_EQ(start(""), 0);
  EXPECT_EQ(fake.windows_before_frame, 0);
  ASSERT_FALSE(fake.windows.empty());
  std::string first;
  for (const auto& line : fake.windows.front().lines) first += line + " ";
  EXPECT_NE(first.find("characters was left out."), std::string::npos) << first;
  reset_settings_defaults();
}

TEST_F(Startup, SecondInstanceWarnsAndCancelEndsWithoutAFrame) {
  platform::InstanceMark first(instance_atom_name);
  ASSERT_TRUE(first.acquire());
  fake.box_answers = {platform::BOX_CANCEL};
  EXPECT_EQ(start("3"), 0);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].caption, "VLM");
  EXPECT_EQ(fake.boxes[0].text,
            "Warning: VLM is already running. Select OK only if you want to start another VLM session.");
  EXPECT_EQ(fake.boxes[0].default_result, platform::BOX_CANCEL);
  EXPECT_EQ(fake.frames_created, 0);

  // OK starts a second session that does not take over the mark.
  fake.box_answers = {platform::BOX_OK};
  EXPECT_EQ(start("3"), 0);
  EXPECT_EQ(fake.frames_created, 1);
  EXPECT_FALSE(instance_mark_added());
  EXPECT_TRUE(first.held());
  platform::InstanceMark third(instance_atom_name);
  EXPECT_FALSE(third.acquire());
}

TEST_F(Startup, NoDisplayEndsTheStartWithAFatalBox) {
  fake.display = false;
  EXPECT_EQ(start("1"), 1);
  ASSERT_FALSE(fake.boxes.empty());
  EXPECT_NE(fake.boxes.back().text.find("Automatic device selection failed."), std::string::npos);
}

TEST_F(Startup, FirstInstanceHoldsTheMarkUntilItExits) {
  fake.on_window = nullptr;
  EXPECT_EQ(start(""), 0);
  // exit_program released it: a new start may take it.
  platform::InstanceMark next(instance_atom_name);
  EXPECT_TRUE(next.acquire());
}

TEST_F(Startup, ProgramFourPutsTheLeadTrustInputsInUse) {
  start("1");
  ASSERT_TRUE(case_lists_exist());
  EXPECT_EQ(totlist->prog_num, 0);
  EXPECT_EQ(optlist->optchar[0], 'g');
  totlist->lead_first = 1;  // as a new case leaves it
  leadin->principal = 0;
  start("4");
  EXPECT_EQ(totlist->prog_num, 3);
  EXPECT_EQ(totlist->lead_first, 0);
  EXPECT_EQ(leadin->principal, 250000);
  leadin->principal = 1;
  start("4");  // inputs already in use keep their values
  EXPECT_EQ(leadin->principal, 1);
}

TEST_F(Startup, CaseFileOfTheCommandLineIsReadAndTheShellCanRescueIt) {
  std::snprintf(data_folder->folder, sizeof data_folder->folder, "%s/", runtime.c_str());
  ASSERT_EQ(write_configuration_file(runtime.string()), 1);
  start("1");
  totlist->prog_num = 2;
  totlist->principal = 4321;
  ASSERT_EQ(save_input_file(runtime.string(), "smith.inp", 0), 1);
  totlist->principal = 1;
  start("smith.inp");
  EXPECT_EQ(totlist->prog_num, 2);
  EXPECT_EQ(totlist->principal, 4321);

  // The hooks the out-of-memory rescue and the exit use.
  ASSERT_TRUE(shell_hooks().case_exists && shell_hooks().case_exists());
  totlist->principal = 99;
  ASSERT_TRUE(shell_hooks().save_rescue_case((runtime / "vlmsave.inp").string()));
  totlist->principal = 1;
  start("vlmsave.inp");
  EXPECT_EQ(totlist->principal, 99);
  snapshot_case_inputs();
  shell_hooks().free_case_snapshot();
  EXPECT_EQ(case_snapshot_exists(), 0);
}

// A case named on the command line that cannot be read is reported with the
// reader's own message; the default case follows. A name relative to the
// current folder is found there.
TEST_F(Startup, UnreadableCaseOfTheCommandLineSaysWhyAndOpensTheDefaultCase) {
  std::ofstream(runtime / "letter.inp") << "Dear friend, this is not a case.";
  std::filesystem::create_directories(runtime / "folder.inp");
  struct Row {
    std::string argument, message;
  } rows[] = {
      {(runtime / "missing.inp").string(), "can't open " + (runtime / "missing.inp").string()},
      {(runtime / "letter.inp").string(), (runtime / "letter.inp").string()},
      {(runtime / "folder.inp").string(), (runtime / "folder.inp").string()},
  };
  for (const auto& row : rows) {
    fake.windows.clear();
    start(row.argument);
    // Long paths wrap anywhere: compared without blanks.
    auto squeeze = [](std::string text) {
      std::erase(text, ' ');
      return text;
    };
    std::string shown;
    for (const auto& w : fake.windows)
      for (const auto& line : w.lines) shown += squeeze(line);
    EXPECT_NE(shown.find(squeeze(row.message)), std::string::npos) << row.argument << "\nshown: " << shown;
    ASSERT_TRUE(case_lists_exist());
    EXPECT_EQ(totlist->prog_num, 0) << row.argument;
    EXPECT_EQ(optlist->optchar[0], 'g') << row.argument;
  }
  start("1");
  totlist->prog_num = 2;
  std::filesystem::create_directories(runtime / "elsewhere");
  ASSERT_EQ(save_input_file((runtime / "elsewhere").string(), "here.inp", 0), 1);
  const auto kept = std::filesystem::current_path();
  std::filesystem::current_path(runtime / "elsewhere");
  totlist->prog_num = 0;
  start("here.inp");
  std::filesystem::current_path(kept);
  EXPECT_EQ(totlist->prog_num, 2);
}

TEST(ProgramNames, ByNumber) {
  EXPECT_STREQ(program_name(0), "Deductions and Benefits");
  EXPECT_STREQ(program_name(3), "Lead Trust Projections");
}

}  // namespace
