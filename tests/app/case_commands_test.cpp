// Open, Templates, New and Startup Defaults on the headless backend, with
// scripted questions and file dialogs.
#include "app/case_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "case/case_services.h"
#include "case/case_snapshot.h"
#include "app/save_case.h"
#include "app/save_prompts.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "config/discount_rates.h"
#include "config/gar_table.h"
#include "app/startup.h"
#include "shell/hooks.h"
#include "shell/memory.h"
#include "support/fake_backend.h"

namespace {
namespace fs = std::filesystem;

class CaseCommands : public ::testing::Test {
 protected:
  FakeBackend fake;
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vlm-case-commands-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fake.env["VLMLIB"] = dir.string();
    shell_hooks() = ShellHooks{};
    config_hooks() = ConfigHooks{};
    set_configuration(builtin_configuration());
    install_case_config_hooks();
    std::strcpy(configured_gar_name(), "fixed.gar");
    while (irs_rate_count() < irs_months_needed(2026, 12)) append_irs_rate(0.05);
    config_42->prompt_save_inputs = 1;
    case_file_folder.clear();
    if (!case_lists_exist()) alloc_case_lists();
    set_case_page_table();
    set_case_defaults(0);
    select_program(0);
    totlist->prog_num = 0;
    snapshot_case_inputs();
  }
  void TearDown() override {
    free_case_snapshot();
    config_hooks() = ConfigHooks{};
    fs::remove_all(dir);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  // A case of the given program saved under the name.
  void write_case(const char* name, std::int16_t program, double principal) {
    std::int16_t kept_program = totlist->prog_num;
    double kept_principal = totlist->principal;
    totlist->prog_num = program;
    totlist->principal = principal;
    ASSERT_EQ(save_input_file(dir.string(), name, 1), 1);
    totlist->prog_num = kept_program;
    totlist->principal = kept_principal;
    snapshot_case_inputs();
  }
  std::vector<std::string> first_lines() const {
    std::vector<std::string> out;
    for (const auto& w : fake.windows) out.push_back(w.lines.empty() ? "" : w.lines[0]);
    return out;
  }
};

TEST_F(CaseCommands, OpenKeepsAskingUntilACaseIsReadAndSelectsItsProgram) {
  write_case("smith.inp", 2, 777000);
  fake.file_answers = {path("missing.inp"), path("smith.inp")};
  EXPECT_EQ(open_case_file(0), 2);
  EXPECT_EQ(totlist->prog_num, 2);
  EXPECT_EQ(totlist->principal, 777000);
  ASSERT_EQ(fake.file_dialogs.size(), 2u);
  EXPECT_EQ(fake.file_dialogs[0].title, "Open");
  // No data folder configured: the folder of the case path (a new case:
  // charts.inp in the user's folder, VLMLIB here), never the program's.
  EXPECT_EQ(fake.file_dialogs[0].folder, dir.string() + "/");
  EXPECT_EQ(first_lines().size(), 1u);  // the failed read's message
  EXPECT_EQ(inputs_match_snapshot(), 1);
}

// Accented names go from the dialogs to the file system in its own bytes
// (UTF-8): Save writes the name the Open dialog then lists, and Open reads it.
TEST_F(CaseCommands, AccentedNamesGoThroughSaveAndOpen) {
  const std::string renee = path("Ren\u00E9e \u0141\u00F3d\u017A.inp");
  totlist->prog_num = 1;
  totlist->principal = 321000;
  fake.file_answers = {renee};
  EXPECT_EQ(save_case_file(0), 1);
  EXPECT_TRUE(fs::is_regular_file(renee));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".inp") {
      ++files;
      EXPECT_EQ(entry.path().string(), renee);  // no file under the Windows-1252 bytes
    }
  EXPECT_EQ(files, 1);
  totlist->principal = 5;
  snapshot_case_inputs();
  fake.file_answers = {renee};
  EXPECT_EQ(open_case_file(0), 1);
  EXPECT_EQ(totlist->principal, 321000);
  EXPECT_TRUE(first_lines().empty()) << first_lines().front();
}

TEST_F(CaseCommands, OpenOfAChangedCaseAsksFirstAndCancelKeepsTheCase) {
  write_case("smith.inp", 2, 777000);
  totlist->principal = 5;
  const struct {
    const char* what;
    std::vector<int> answers;  // the question, then the save's
    std::vector<std::optional<std::string>> files;
    int result;
    double principal;
  } cases[] = {
      {"cancel", {2}, {}, 0, 5},
      {"save, dialog cancelled: the opening is cancelled too", {0}, {std::nullopt}, 0, 5},
      {"don't save", {1}, {path("smith.inp")}, 2, 777000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.window_answers.assign(c.answers.begin(), c.answers.end());
    fake.file_answers.assign(c.files.begin(), c.files.end());
    EXPECT_EQ(open_case_file(0), c.result);
    EXPECT_EQ(totlist->principal, c.principal);
    EXPECT_EQ(fake.windows.at(0).lines.at(0), "Save your current inputs before opening new file?");
    fake.windows.clear();
  }
}

TEST_F(CaseCommands, TemplatesStartInTheTemplatesFolderAndSayWhatHappened) {
  write_case("tpl.inp", 0, 50000);
  fake.file_answers = {path("tpl.inp")};
  EXPECT_EQ(open_template_file(), 0);
  EXPECT_EQ(fake.file_dialogs.at(0).title, "Templates");
  EXPECT_EQ(fake.file_dialogs.at(0).folder, "/opt/vlm/bin/templates/");
  EXPECT_EQ(first_lines().back(), "Template values loaded. Modify inputs to fit your case.");
}

TEST_F(CaseCommands, NewKeepsTheProgramWithOrWithoutCustomDefaults) {
  totlist->prog_num = 1;
  totlist->principal = 123;
  snapshot_case_inputs();
  new_case();
  EXPECT_EQ(totlist->prog_num, 1);
  EXPECT_EQ(totlist->principal, 10000);  // the built-in case
  EXPECT_EQ(inputs_match_snapshot(), 1);
  // Custom defaults saved in another program still open in the current one.
  write_case("VLM.INP", 2, 444000);
  new_case();
  EXPECT_EQ(totlist->prog_num, 1);
  EXPECT_EQ(totlist->principal, 444000);
  EXPECT_EQ(inputs_match_snapshot(), 1);
}

TEST_F(CaseCommands, StartupDefaultsActions) {
  // Without a custom file, restore and delete only say so.
  EXPECT_EQ(startup_defaults_action(-1, 0, 4), 1);
  EXPECT_EQ(startup_defaults_action(-1, 0, 5), 1);
  EXPECT_EQ(first_lines(),
            (std::vector<std::string>{"Error: You have no custom startup defaults file (vlm.inp) to restore.",
                                      "Error: You have no custom startup defaults file (vlm.inp) to delete."}));
  // Save: asked with "Save" and "Ca&ncel"; Cancel writes nothing.
  fake.windows.clear();
  fake.window_answers = {1};
  startup_defaults_action(-1, 0, 2);
  EXPECT_EQ(fake.windows.at(0).buttons, (std::vector<std::string>{"Save", "Ca&ncel"}));
  EXPECT_FALSE(fs::exists(path("vlm.inp")));
  totlist->principal = 98765;
  fake.window_answers = {0};
  startup_defaults_action(-1, 0, 2);
  ASSERT_TRUE(fs::exists(path("vlm.inp")));
  // Restoring the built-in defaults leaves the case counting as changed:
  // the exit asks to save it.
  fake.windows.clear();
  fake.window_answers = {0};
  startup_defaults_action(-1, 0, 1);
  EXPECT_EQ(totlist->principal, 10000);
  fake.windows.clear();
  fake.window_answers = {2};
  EXPECT_EQ(confirm_exit(0), 0);
  EXPECT_EQ(first_lines(), std::vector<std::string>{"Save your current inputs before exit?"});
  // Delete: the file goes; a second save warns that it overwrites.
  fake.windows.clear();
  fake.window_answers = {0, 0};
  startup_defaults_action(-1, 0, 3);
  EXPECT_EQ(fake.windows.at(0).buttons.at(0), "Delete");
  EXPECT_FALSE(fs::exists(path("vlm.inp")));
}

}  // namespace
