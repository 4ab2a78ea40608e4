// The File menu's interchange commands on the real program windows: the
// save dialog (answered from a list), the donor database window driven by
// keys, the files written and the outcome message shown; and the conversion
// of a case folder, whose summary closes and leaves the program running.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/commands.h"
#include "app/interchange_commands.h"
#include "calc/annuity_tiers.h"
#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_file.h"
#include "case/case_snapshot.h"
#include "case/changed_options.h"
#include "config/config.h"
#include "interchange/folder_conversion.h"
#include "interchange/gift_files.h"
#include "interchange/web_case_xml.h"
#include "program_windows.h"
#include "shell/messages.h"
#include "shell/output_device.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {
class InterchangeCommands : public ScreenWindowTest {
 protected:
  void SetUp() override {
    ScreenWindowTest::SetUp();
    if (HasFatalFailure()) return;
    alloc_result_records();
    connect_tax_tier_xml();
    install_conversion_hooks();
    config_66->old_gift_files = 0;
    std::memset(data_folder->folder, 0, sizeof data_folder->folder);
    for (auto& flag : changed_options) flag = 0;
  }
  void TearDown() override {
    conversion_folder.clear();
    for (auto& flag : changed_options) flag = 0;
    config_66->old_gift_files = 0;
    std::memset(data_folder->folder, 0, sizeof data_folder->folder);
    tier_xml_hooks = tier_xml_writer{};
    compute_hooks().batch_converting = nullptr;
    ScreenWindowTest::TearDown();
  }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string xmllint(const std::string& file) {
    return test_support::run("xmllint --noout '" + file + "' 2>&1; echo \"status $?\"");
  }
};

TEST(InterchangeNames, StripExtensionLooksAtTheFileNameOnly) {
  // clang-format off
  const struct {
    const char* name;
    const char* stripped;
  } cases[] = {
      {"/srv/gifts.txt", "/srv/gifts"},         {"/srv/gifts", "/srv/gifts"},
      {"/srv/cases.v2/gifts", "/srv/cases.v2/gifts"}, {"/srv/a.b.gftx", "/srv/a.b"},
      {"gifts.", "gifts"},                      {"C:\\cases.v2\\gifts", "C:\\cases.v2\\gifts"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(strip_extension(c.name), c.stripped) << c.name;
}

// A remainder annuity trust without persons: a refused name asks again, the
// typed extension gives way to the files' own, the older version's ".gft"
// is written beside the ".gftx" (no ".tax" without a gift annuity), and
// the outcome is one line.
TEST_F(InterchangeCommands, GiftAdministrationFilesThroughTheSaveDialog) {
  one_option_case('a', 70);
  optlist->interest[0] = optlist->orig_interest[0] = 5;
  totlist->pay_flag = 1;
  config_66->old_gift_files = 1;
  std::snprintf(data_folder->folder, sizeof data_folder->folder, "%s", dir.c_str());
  auto& ui = program_backend();
  ui.file_answers = {path("vlmw32.dat"), path("gifts.txt")};
  ui.scripted = true;
  ui.then([&] { EXPECT_EQ(texts_of_current_form(), "Error: can't overwrite VLM's own files."); });
  ui.press(Qt::Key_Return);
  ui.then([&] {
    EXPECT_EQ(texts_of_current_form(),
              ".GFTX file created. To import Gift information in gift administration, open Person to associate with "
              "Gift, choose Add Gift, then select " +
                  path("gifts.gftx") + ".");
    save_screen("gift_administration_outcome.png");
  });
  ui.press(Qt::Key_Return);
  menu_command(CMD_SAVE_GIFT_ADMINISTRATION_FILE);
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(ui.file_dialogs.size(), 2u);
  EXPECT_EQ(ui.file_dialogs[0].title, "Save Gift Administration Gift Information File");
  EXPECT_EQ(ui.file_dialogs[0].filters, (std::vector<std::pair<std::string, std::string>>{
                                            {"Gift Administration Gift Information (*.gftx)", "*.gftx"}}));
  EXPECT_EQ(ui.file_dialogs[0].file_name, "");
  // The case's folder, which is the data folder here (named with or without its last slash).
  EXPECT_EQ(fs::path(ui.file_dialogs[0].folder + "/").lexically_normal(),
            fs::path(dir.string() + "/").lexically_normal());
  EXPECT_EQ(xmllint(path("gifts.gftx")), "status 0\n");
  EXPECT_TRUE(fs::exists(path("gifts.gft")));
  for (const char* absent : {"gifts.tax", "gifts.biox", "gifts.txt"}) EXPECT_FALSE(fs::exists(path(absent))) << absent;
  EXPECT_EQ(output_device, 0);
}

// A gift annuity whose acknowledgment names every person completely: the
// person and gift file too, and the four-part outcome.
TEST_F(InterchangeCommands, PersonAndGiftFileWhenEveryNameIsComplete) {
  one_option_case('g', 70);
  optlist->interest[0] = optlist->orig_interest[0] = 5.4;
  totlist->pay_flag = 1;
  new45list->answers[29] = 1;
  new45list->answers[30] = 1;
  std::snprintf(narrlist->text_string[3], 80, "%s", "Tom O'Neil");
  std::snprintf(narrlist->text_string[10], 80, "%s", "Mary Jones");
  totlist->num_text = 0;
  totlist->text_format[totlist->num_text++] = 3;
  auto& ui = program_backend();
  ui.file_answers = {path("annuity")};
  std::string outcome;
  ui.scripted = true;
  ui.then([&] { outcome = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  menu_command(CMD_SAVE_GIFT_ADMINISTRATION_FILE);
  EXPECT_TRUE(ui.script.empty());
  ASSERT_TRUE(fs::exists(path("annuity.gftx"))) << outcome;
  if (fs::exists(path("annuity.biox"))) {
    EXPECT_EQ(xmllint(path("annuity.biox")), "status 0\n");
    EXPECT_EQ(outcome.rfind(".BIOX and .GFTX files created. .BIOX file: To import both Person and Gift information in "
                            "gift administration, choose Actions - Add Gift/Person from File, then select " +
                                path("annuity.biox") + ".",
                            0),
              0u)
        << outcome;
    EXPECT_NE(outcome.find("Note: After importing to gift administration, delete the .BIOX file"), std::string::npos);
  } else {
    ADD_FAILURE() << "no person and gift file: " << outcome;
  }
}

// The donor database window driven by keys: the identifier typed, its type
// chosen, the Fund ID typed (no "re.csv"), then the file saved as ".csv".
TEST_F(InterchangeCommands, DonorDatabaseFileFromItsWindow) {
  one_option_case('u', 70);
  optlist->interest[0] = optlist->orig_interest[0] = 5;
  totlist->pay_flag = 1;
  auto& ui = program_backend();
  ui.file_answers = {path("donor.txt")};
  ui.scripted = true;
  ui.type("C-1001");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Down);  // "Constituent ID"
  ui.press(Qt::Key_Tab);
  ui.type("ENDOW");
  ui.then([&] { save_screen("donor_database_window.png"); });
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // "&Save"
  std::string finished;
  ui.then([&] { finished = texts_of_current_form(); });
  ui.press(Qt::Key_Return);  // the note that the file is saved
  menu_command(CMD_SAVE_GIFT_INFORMATION_FILE);
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(ui.file_dialogs.size(), 1u);
  EXPECT_EQ(ui.file_dialogs[0].title, "Save The Raiser's Edge Gift Information File");
  const std::string csv = read(path("donor.csv"));
  EXPECT_NE(csv.find("C-1001"), std::string::npos) << csv;
  EXPECT_NE(csv.find("ENDOW"), std::string::npos) << csv;
  EXPECT_NE(csv.find("ConsID"), std::string::npos) << csv;
  EXPECT_FALSE(fs::exists(path("donor.txt")));
  EXPECT_NE(finished.find("Gift information file " + path("donor.csv") + " saved."), std::string::npos) << finished;
}

// An identifier typed with letters the code page lacks reaches the file as
// the field shows it, with the nearest letters.
TEST_F(InterchangeCommands, DonorDatabaseFileKeepsTheNearestLettersTyped) {
  one_option_case('u', 70);
  optlist->interest[0] = optlist->orig_interest[0] = 5;
  totlist->pay_flag = 1;
  auto& ui = program_backend();
  ui.file_answers = {path("donor.csv")};
  ui.scripted = true;
  ui.type_text(QString::fromUtf8("Wa\u0142\u0119sa-\u0141"));
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Down);  // "Constituent ID"
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // "&Save"
  ui.press(Qt::Key_Return);  // the note that the file is saved
  menu_command(CMD_SAVE_GIFT_INFORMATION_FILE);
  EXPECT_TRUE(ui.script.empty());
  const std::string csv = read(path("donor.csv"));
  EXPECT_NE(csv.find(",Walesa-L,"), std::string::npos) << csv;
}

// The conversion from the File menu: the folder browser, the save dialog,
// the summary, whose OK closes it and leaves the program running with a new
// case (nothing asked about the changed options, which stay to be saved).
TEST_F(InterchangeCommands, ConversionEndsWithASummaryAndTheProgramGoesOn) {
  fs::create_directories(dir / "cases/sub");
  one_option_case('u', 70);
  ASSERT_EQ(save_input_file("", path("cases/a.inp"), 1), 1);
  ASSERT_EQ(save_input_file("", path("cases/sub/b.inp"), 1), 1);
  snapshot_case_inputs();
  changed_options[CHANGED_SETUP] = 1;
  auto& ui = program_backend();
  ui.file_answers = {path("cases"), path("web")};
  std::string summary;
  ui.scripted = true;
  ui.then([&] {
    summary = texts_of_current_form();
    save_screen("conversion_summary.png");
  });
  ui.press(Qt::Key_Return);  // "&OK"
  menu_command(CMD_CONVERT_FOR_WEB);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(summary.rfind("Converted 2 VLM desktop input files for import to the web edition.", 0), 0u) << summary;
  ASSERT_EQ(ui.file_dialogs.size(), 2u);
  EXPECT_EQ(ui.file_dialogs[0].title, "Select the folder you want to convert to the web edition");
  EXPECT_EQ(ui.file_dialogs[1].title, "Save Web Edition Input File");
  EXPECT_EQ(conversion_folder, path("cases"));
  EXPECT_EQ(xmllint(path("web.inpx")), "status 0\n");
  EXPECT_NE(read(path("web.log")).find("File to convert:\tsub/b.inp\n"), std::string::npos);
  EXPECT_EQ(conversion_batch_mode, 0);
  EXPECT_EQ(changed_options[CHANGED_SETUP], 1);
}

// The folder browser gives the folder in the file system's bytes. Cancel ends
// the command; a folder whose name has letters outside the program's text is
// said and nothing is converted (not the folder chosen before); an accented
// folder the program's text can hold is converted.
TEST_F(InterchangeCommands, ConversionFolderCancelledOrUnnameableConvertsNothing) {
  fs::create_directories(dir / "before");
  fs::create_directories(dir / "\u0141\u00F3d\u017A");
  fs::create_directories(dir / "Caf\u00E9");
  one_option_case('u', 70);
  for (const char* folder : {"before", "\u0141\u00F3d\u017A", "Caf\u00E9"})
    ASSERT_EQ(save_input_file("", (dir / folder / "a.inp").string(), 1), 1);
  snapshot_case_inputs();
  auto& ui = program_backend();
  conversion_folder = path("before");

  ui.file_answers = {std::nullopt, path("web")};
  menu_command(CMD_CONVERT_FOR_WEB);
  EXPECT_EQ(ui.file_dialogs.size(), 1u);
  EXPECT_FALSE(fs::exists(path("web.inpx")));

  ui.file_dialogs.clear();
  ui.file_answers = {path("\u0141\u00F3d\u017A"), path("web")};
  std::string said;
  ui.scripted = true;
  ui.then([&] { said = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  menu_command(CMD_CONVERT_FOR_WEB);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(said, "Error: The folder " + dir.string() +
                      "/\x81\u0141\xF3"
                      "d\x81\u017A cannot be converted: its name has letters outside the "
                      "character set VLM keeps case names in. Rename it, or choose another folder.");
  EXPECT_EQ(ui.file_dialogs.size(), 1u);
  EXPECT_FALSE(fs::exists(path("web.inpx")));
  EXPECT_EQ(conversion_folder, path("before"));

  ui.file_dialogs.clear();
  ui.file_answers = {path("Caf\u00E9"), path("web")};
  ui.then([] {});
  ui.press(Qt::Key_Return);  // the summary's "&OK"
  menu_command(CMD_CONVERT_FOR_WEB);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(conversion_folder, dir.string() + "/Caf\xE9");
  EXPECT_NE(read(path("web.log")).find("File to convert:\ta.inp\n"), std::string::npos) << read(path("web.log"));
}
}  // namespace
