// File > Save: the names it refuses and why, where its dialog starts, and a
// save that fails or is cancelled leaving the case unsaved.
#include "app/save_case.h"
#include "app/save_prompts.h"
#include "case/case_file_fixture.h"

namespace case_file_test {
namespace {

class SaveCommand : public CaseFileTest {
 protected:
  void SetUp() override {
    CaseFileTest::SetUp();
    snapshot_case_inputs();
    std::memset(data_folder->folder, 0, sizeof data_folder->folder);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& w : fake.windows) out.push_back(w.lines.empty() ? "" : w.lines[0]);
    return out;
  }
};

TEST_F(SaveCommand, NamesAreRefusedWhenBlankReservedOrProtected) {
  const struct {
    const char* name;
    int other_kind;
    int refused;
    const char* message;
  } cases[] = {
      {"Case1", 0, 0, ""},  // the missing extension is the save's own check
      {"case.inp.bak", 0, 0, ""},
      {"   \t", 0, 1, "Error: file name is blank."},
      {"", 1, 1, "Error: file name is blank."},
      {"C:\\Cases\\VLM.INP", 0, 1, "Error: can't overwrite VLM's own files."},
      {"/srv/vlm/Vlmw32.dat  ", 0, 1, "Error: can't overwrite VLM's own files."},
      {"giftlet.nar", 1, 1, "Error: can't overwrite VLM's own files."},
      {"vlm.inp.old", 0, 0, ""},
      {"chart.inpx", 1, 0, ""},
      {"x.inp.txt", 1, 1, "Error: .inp extension reserved for VLM input files."},
      {"Smith.INP", 1, 1, "Error: .inp extension reserved for VLM input files."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.windows.clear();
    EXPECT_EQ(check_save_name(c.name, c.other_kind), c.refused);
    EXPECT_EQ(messages(), c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

TEST_F(SaveCommand, RefusedNamesAskAgainAndTheCaseTakesTheNameItWasWrittenTo) {
  totlist->principal = 250000;
  std::string smith = path("Smith.inp");
  fake.file_answers = {path("Case1"), path("VLM.INP"), smith};
  EXPECT_EQ(save_case_file(0), 1);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Error: Input files must contain the .inp extension.",
                                                  "Error: can't overwrite VLM's own files."}));
  ASSERT_EQ(fake.file_dialogs.size(), 3u);
  EXPECT_EQ(fake.file_dialogs[0].title, "Save");
  EXPECT_EQ(fake.file_dialogs[0].file_name, "case.inp");
  EXPECT_EQ(fake.file_dialogs[1].file_name, "");  // the refused extension clears the name
  EXPECT_STREQ(vlm42_icons->case_path, smith.c_str());
  EXPECT_EQ(inputs_match_snapshot(), 1);
  EXPECT_FALSE(fs::exists(path("Case1")));
  // What was written reads back as the same case, and writes the same bytes.
  auto before = case_state();
  auto bytes = read_bytes(smith);
  set_case_defaults(1);
  ASSERT_GE(read_input_file(dir.string(), "Smith.inp", 0, 0), 0);
  EXPECT_EQ(totlist->principal, 250000);
  EXPECT_TRUE(case_state() == before);
  EXPECT_TRUE(saved_image("again.inp") == bytes);
}

TEST_F(SaveCommand, ACancelledOrFailedSaveLeavesTheCaseUnsavedAndTheOldFileWhole) {
  std::string kept = path("kept.inp");
  ASSERT_EQ(save_input_file("", kept, 0), 1);
  auto old_bytes = read_bytes(kept);
  totlist->principal += 1000;
  // Cancelled at once.
  EXPECT_EQ(save_case_file(0), 0);
  EXPECT_EQ(inputs_match_snapshot(), 0);
  // The disk fills: the failure is reported and the dialog comes back; then cancelled.
  set_case_write_fault(100);
  fake.file_answers = {kept};
  EXPECT_EQ(save_case_file(0), 0);
  EXPECT_EQ(fake.file_dialogs.size(), 3u);
  EXPECT_EQ(read_bytes(kept), old_bytes);
  EXPECT_EQ(inputs_match_snapshot(), 0);
  EXPECT_STREQ(vlm42_icons->case_path, kept.c_str());
}

TEST_F(SaveCommand, TheDialogStartsInTheTemplatesOrTheCaseFolder) {
  std::string folder = dir.string() + "/";
  const struct {
    const char* what;
    int template_flag;
    std::string data_folder;
    std::string case_path;
    std::string start;
    std::string offered;
  } cases[] = {
      {"template", 1, folder, path("a.inp"), "/opt/vlm/bin/templates/", "a.inp"},
      // The case's folder, not the folder the program was started from.
      {"no data folder configured", 0, "", path("a.inp"), folder, "a.inp"},
      {"the case's own folder", 0, "/srv/cases/", path("a.inp"), folder, "a.inp"},
      {"a bare case name: the data folder", 0, "/srv/cases/", "b.inp", "/srv/cases/", "b.inp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.file_dialogs.clear();
    put_text(data_folder->folder, c.data_folder);
    put_text(vlm42_icons->case_path, c.case_path);
    EXPECT_EQ(save_case_file(c.template_flag), 0);
    ASSERT_EQ(fake.file_dialogs.size(), 1u);
    EXPECT_EQ(fake.file_dialogs[0].folder, c.start);
    EXPECT_EQ(fake.file_dialogs[0].file_name, c.offered);
  }
  // A case without a path is offered as charts.inp.
  std::memset(vlm42_icons->case_path, 0, sizeof vlm42_icons->case_path);
  fake.file_dialogs.clear();
  save_case_file(0);
  EXPECT_EQ(fake.file_dialogs.at(0).file_name, "charts.inp");
}

}  // namespace
}  // namespace case_file_test

namespace case_file_test {
namespace {
// Exit with a changed case: Save writes it and the exit goes on; a
// cancelled dialog keeps the program running.
TEST_F(SaveCommand, ExitGoesOnOnlyWhenTheCaseWasWritten) {
  config_42->prompt_save_inputs = 1;
  std::fill(std::begin(changed_options), std::end(changed_options), std::int16_t{0});
  totlist->principal += 1;
  fake.window_answers = {0};
  EXPECT_EQ(confirm_exit(0), 0);
  EXPECT_EQ(inputs_match_snapshot(), 0);
  fake.window_answers = {0};
  fake.file_answers = {path("exit.inp")};
  EXPECT_EQ(confirm_exit(0), 1);
  EXPECT_TRUE(fs::exists(path("exit.inp")));
  EXPECT_EQ(inputs_match_snapshot(), 1);
}
}  // namespace
}  // namespace case_file_test
