// Choosing the diagram pictures with real keys: the Personalization screen's
// "Change Icons" button opens the Change Diagram Icons window, the donor's
// list of pictures takes "Woman.wmf", and the case saved and read back holds
// it and draws it for the donor. A picture folder with a damaged file, a
// FIFO and a 200-character name lists the rest and says what it left out.
// Screenshots: build/screens/change_icons.png, change_icons_skipped.png.
#include <QTest>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/diagram/elements.h"
#include "draw/diagram/icons.h"
#include "draw/diagram/pictures.h"
#include "program_windows.h"
#include "screens/icon_picker.h"
#include "screens/personalization.h"

namespace {
namespace fs = std::filesystem;

class IconPickerRoad : public ScreenWindowTest {
 protected:
  void SetUp() override {
    ScreenWindowTest::SetUp();
    if (HasFatalFailure()) return;
    picture_folder = VLM_INSTALLED_DATA_DIR;
    user_icon_folder_override = (dir / "Icons").string();
    fs::create_directories(dir / "Icons");
    config_42->diagram_style = 1;
    one_option_case('u', 70);
  }
  void TearDown() override {
    picture_folder.clear();
    user_icon_folder_override.clear();
    ScreenWindowTest::TearDown();
  }
};

TEST_F(IconPickerRoad, DonorTakesWomanThroughChangeIcons) {
  auto& ui = program_backend();
  ui.scripted = true;
  std::string title;
  std::int16_t help_at_list = -1;
  for (int k = 0; k < 4; ++k) ui.press(Qt::Key_Tab);  // past the four texts
  if (!disclaimers.empty()) ui.press(Qt::Key_Tab);     // and the disclaimer list
  ui.press(Qt::Key_Return);                            // "Change Icons"
  ui.press(Qt::Key_Tab);                               // past "Donor icon:"'s label
  ui.then([&] {
    window_record* w = window_at(current_form);
    title = w != nullptr ? program_backend().window_text(w->hwnd) : "";
    help_at_list = focused_help();
  });
  ui.press(Qt::Key_End);  // the last picture, "Woman.wmf"
  ui.press(Qt::Key_Return);
  ui.then([] { save_screen("change_icons.png"); });
  ui.press(Qt::Key_Escape);
  ui.press(Qt::Key_Escape);
  personalization_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(title, "Change Diagram Icons");
  EXPECT_EQ(help_at_list, 861);
  EXPECT_STREQ(vlm42_icons->donor_file, "Woman.wmf");
  EXPECT_STREQ(vlm42_icons->beneficiary_file, "Woman.wmf");

  // Saved, a new case, read back: the case holds it.
  ASSERT_EQ(save_input_file(dir.string() + "/", "icons.inp", 0), 1);
  set_case_defaults(0);
  EXPECT_STREQ(vlm42_icons->donor_file, "Man.wmf");
  ASSERT_GE(read_input_file(dir.string() + "/", "icons.inp", 1, 0), 0);
  EXPECT_STREQ(vlm42_icons->donor_file, "Woman.wmf");
  // The diagrams draw the donor with it.
  const std::string donor = element_picture_path(ELEMENT_DONOR);
  EXPECT_EQ(fs::path(donor).filename(), "Woman.wmf") << donor;
  diagram_picture picture;
  EXPECT_TRUE(load_picture_file(donor, picture));
}

TEST_F(IconPickerRoad, PicturesThatCannotBeShownAreLeftOutAndNamed) {
  std::ofstream(dir / "Icons" / "Broken.wmf") << "no metafile";
  ASSERT_EQ(::mkfifo((dir / "Icons" / "Pipe.wmf").c_str(), 0600), 0);
  const std::string long_name = std::string(196, 'n') + ".wmf";
  fs::copy_file(fs::path(VLM_INSTALLED_DATA_DIR) / "Icons/Mono/Charity.wmf", dir / "Icons" / long_name);
  fs::copy_file(fs::path(VLM_INSTALLED_DATA_DIR) / "Icons/Mono/Charity.wmf", dir / "Icons" / "Seal.wmf");
  auto& ui = program_backend();
  ui.scripted = true;
  std::string warning;
  std::vector<std::string> rows;
  ui.then([&] { warning = texts_of_current_form(); });
  ui.press(Qt::Key_Return);  // the warning read
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    window_record* w = window_at(current_form);
    field_record* f = w != nullptr ? field_at(current_form, w->order[w->current]) : nullptr;
    if (f != nullptr && f->kind == FIELD_LIST)
      for (int i = 0; i < program_backend().list_count(f->control); ++i)
        rows.push_back(program_backend().list_text(f->control, i));
    save_screen("change_icons_skipped.png");
  });
  ui.press(Qt::Key_Escape);
  change_icons_dialog();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(warning.find("Broken.wmf (not a picture that can be read)"), std::string::npos) << warning;
  EXPECT_NE(warning.find("Pipe.wmf (not a file)"), std::string::npos) << warning;
  EXPECT_NE(warning.find("(name longer than 79 characters)"), std::string::npos) << warning;
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Seal.wmf"), rows.end());
  EXPECT_EQ(std::find(rows.begin(), rows.end(), "Broken.wmf"), rows.end());
  EXPECT_EQ(rows.front(), "(no picture)");
  EXPECT_STREQ(vlm42_icons->donor_file, "Man.wmf");
}

}  // namespace
