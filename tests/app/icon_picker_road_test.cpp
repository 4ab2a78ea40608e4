// Choosing the diagram pictures as a person does: the Personalization
// screen's "Change Icons" button (keys) opens the Change Diagram Icons
// window, the donor's strip of thumbnails is scrolled by its arrows and a
// click on a thumbnail chooses it; the case saved and read back holds it and
// draws it for the donor. A picture folder with a damaged file, a FIFO and a
// 200-character name shows the damaged one as an empty square that can be
// chosen, and says what it left out. Screenshots: build/screens/
// change_icons.png, change_icons_empty_square.png.
#include <QAbstractSlider>
#include <QScrollBar>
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
#include "forms/input.h"
#include "program_windows.h"
#include "screens/icon_picker.h"
#include "screens/personalization.h"
#include "setup/organizations.h"

namespace {
namespace fs = std::filesystem;

// The strips of the window on top, in the order of their fields.
std::vector<platform::Handle> strips_of_current_form() {
  std::vector<platform::Handle> out;
  window_record* w = window_at(current_form);
  if (w == nullptr) return out;
  for (std::int16_t s = 0; s < w->capacity; ++s) {
    field_record* f = field_at(current_form, s);
    if (f == nullptr || f->slot_state != 0 || f->kind != FIELD_PICTURE) continue;
    out.push_back(program_backend().child_with_id(w->hwnd, s + 1000));
  }
  return out;
}

QWidget* strip_widget(platform::Handle strip) { return static_cast<QWidget*>(program_backend().widget_of(strip)); }

// A press on the strip's scroll bar, as its arrows and trough give it.
void scroll_strip(platform::Handle strip, QAbstractSlider::SliderAction action) {
  QWidget* canvas = strip_widget(strip);
  ASSERT_NE(canvas, nullptr);
  auto* bar = canvas->parentWidget()->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  bar->triggerAction(action);
}

// A click in the middle of thumbnail `cell` (0 to 4) of the strip.
void click_cell(platform::Handle strip, int cell) {
  QWidget* canvas = strip_widget(strip);
  ASSERT_NE(canvas, nullptr);
  const int width = canvas->width() / 5;
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(cell * width + width / 2, canvas->height() / 2));
}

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

TEST_F(IconPickerRoad, DonorTakesAPictureThroughChangeIcons) {
  auto& ui = program_backend();
  ui.scripted = true;
  // The donor's choices: the empty one, then the installed set by name.
  const std::vector<icon_entry> entries = list_icon_files(ICON_DONOR).entries;
  ASSERT_EQ(entries.size(), 8u);
  std::string title;
  std::vector<platform::Handle> strips;
  int opened_at = -1, after_page_left = -1, after_line_right = -1;
  for (int k = 0; k < 4; ++k) ui.press(Qt::Key_Tab);  // past the four texts
  if (!disclaimers.empty()) ui.press(Qt::Key_Tab);    // and the disclaimer list
  ui.press(Qt::Key_Return);                           // "Change Icons"
  ui.then([&] {
    window_record* w = window_at(current_form);
    title = w != nullptr ? program_backend().window_text(w->hwnd) : "";
    strips = strips_of_current_form();
    ASSERT_GE(strips.size(), 2u);
    // "Man.wmf" is chosen: the strip opens at it, as far as the range goes.
    opened_at = program_backend().scroll_pos(strips[0], platform::SB_HORZ);
    scroll_strip(strips[0], QAbstractSlider::SliderPageStepSub);
  });
  ui.then([&] {
    after_page_left = program_backend().scroll_pos(strips[0], platform::SB_HORZ);
    scroll_strip(strips[0], QAbstractSlider::SliderSingleStepAdd);
  });
  ui.then([&] {
    after_line_right = program_backend().scroll_pos(strips[0], platform::SB_HORZ);
    click_cell(strips[0], 4);  // entry 1 + 4 = 5
  });
  std::int16_t help_after_click = -1;
  ui.then([&] {
    // F1 now opens the donor picker's topic (the strip never takes the focus).
    if (help_override >= 0 && help_override < icon_help_count) help_after_click = icon_help_ids[help_override];
    save_screen("change_icons.png");
  });
  ui.press(Qt::Key_Escape);
  ui.press(Qt::Key_Escape);
  personalization_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(title, "Change Diagram Icons");
  EXPECT_EQ(opened_at, 3);  // Man.wmf is entry 3; the range ends at 8 - 5
  EXPECT_EQ(after_page_left, 0);
  EXPECT_EQ(after_line_right, 1);
  EXPECT_EQ(vlm42_icons->donor_file, entries[5].name);
  EXPECT_EQ(last_icon_picker_role(), ICON_DONOR);
  EXPECT_EQ(help_after_click, 861);
  EXPECT_STREQ(vlm42_icons->beneficiary_file, "Woman.wmf");

  // Saved, a new case, read back: the case holds it.
  ASSERT_EQ(save_input_file(dir.string() + "/", "icons.inp", 0), 1);
  set_case_defaults(0);
  EXPECT_STREQ(vlm42_icons->donor_file, "Man.wmf");
  ASSERT_GE(read_input_file(dir.string() + "/", "icons.inp", 1, 0), 0);
  EXPECT_EQ(vlm42_icons->donor_file, entries[5].name);
  // The diagrams draw the donor with it.
  const std::string donor = element_picture_path(ELEMENT_DONOR);
  EXPECT_EQ(fs::path(donor).filename(), entries[5].name) << donor;
  diagram_picture picture;
  EXPECT_TRUE(load_picture_file(donor, picture));
}

TEST_F(IconPickerRoad, AnUnreadablePictureIsAnEmptySquareThatCanBeChosen) {
  std::ofstream(dir / "Icons" / "Broken.wmf") << "no metafile";
  ASSERT_EQ(::mkfifo((dir / "Icons" / "Pipe.wmf").c_str(), 0600), 0);
  const std::string long_name = std::string(196, 'n') + ".wmf";
  fs::copy_file(fs::path(VLM_INSTALLED_DATA_DIR) / "Icons/Mono/Charity.wmf", dir / "Icons" / long_name);
  // Broken.wmf sorts first: entry 1, the second thumbnail at the start.
  auto& ui = program_backend();
  ui.scripted = true;
  std::string warning;
  QImage shown;
  ui.then([&] { warning = texts_of_current_form(); });
  ui.press(Qt::Key_Return);  // the warning read
  ui.then([&] {
    std::vector<platform::Handle> strips = strips_of_current_form();
    ASSERT_FALSE(strips.empty());
    scroll_strip(strips[0], QAbstractSlider::SliderToMinimum);
  });
  ui.then([&] { click_cell(strips_of_current_form()[0], 1); });
  ui.then([&] {
    shown = strip_widget(strips_of_current_form()[0])->grab().toImage();
    save_screen("change_icons_empty_square.png");
  });
  ui.press(Qt::Key_Escape);
  change_icons_dialog();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(warning.find("Pipe.wmf (not a file)"), std::string::npos) << warning;
  EXPECT_NE(warning.find("(name longer than 79 characters)"), std::string::npos) << warning;
  EXPECT_EQ(warning.find("Broken.wmf"), std::string::npos) << warning;
  EXPECT_STREQ(vlm42_icons->donor_file, "Broken.wmf");
  // The second thumbnail holds a square of one colour about its middle (the
  // role's box colour), not white.
  ASSERT_FALSE(shown.isNull());
  const int cell = shown.width() / 5;
  const QColor middle = shown.pixelColor(cell + cell / 2, shown.height() / 2 - 8);
  EXPECT_NE(middle, QColor(Qt::white));
  EXPECT_EQ(shown.pixelColor(cell + cell / 2 - 4, shown.height() / 2 - 12), middle);
}

// In the life income projection of a married couple's estate the spouses'
// pickers stand in a column of their own, from the first row.
TEST_F(IconPickerRoad, SpousesHaveAColumnOfTheirOwn) {
  totlist->prog_num = 2;
  totlist->estate_flag = 1;
  bldlist->estate_type = 0;
  auto& ui = program_backend();
  ui.scripted = true;
  struct Place {
    int left, top;
  };
  std::vector<Place> places;
  std::vector<int> label_rights;  // the right edges of the label fields, in window order
  ui.then([&] {
    window_record* w = window_at(current_form);
    ASSERT_NE(w, nullptr);
    for (std::int16_t s = 0; s < w->capacity; ++s) {
      field_record* f = field_at(current_form, s);
      if (f != nullptr && f->slot_state == 0 && f->kind == FIELD_PICTURE) places.push_back({f->left, f->top});
      if (f != nullptr && f->slot_state == 0 && f->kind == FIELD_TEXT && f->control != 0)
        label_rights.push_back(ui.window_rect(f->control).right);
    }
    save_screen("change_icons_spouses.png");
  });
  ui.press(Qt::Key_Escape);
  change_icons_dialog();
  EXPECT_TRUE(ui.script.empty());
  // Donor, family and beneficiary on the left; spouse A and B on the right,
  // spouse A level with the donor.
  ASSERT_EQ(places.size(), 5u);
  EXPECT_EQ(places[1].left, places[0].left);
  EXPECT_EQ(places[2].left, places[0].left);
  EXPECT_GT(places[3].left, places[0].left);
  EXPECT_EQ(places[4].left, places[3].left);
  EXPECT_EQ(places[3].top, places[0].top);
  EXPECT_GT(places[4].top, places[3].top);
  // The left column's label fields end before the spouses' column, so its
  // prompts show.
  ASSERT_EQ(label_rights.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_LT(label_rights[static_cast<std::size_t>(i)], places[3].left) << "label " << i;
}

}  // namespace

// Organization Information, Edit by keys: a single click on a picture of the
// organization's strips chooses it at once and frames its cell in the
// highlight colour, as a list highlights its item; a double click chooses the
// picture it lands on too.
TEST_F(IconPickerRoad, AClickOnAnOrganizationsPictureChoosesAndFramesIt) {
  const std::vector<icon_entry> heading = list_icon_files(ICON_HEADING_IMAGE).entries;
  ASSERT_GE(heading.size(), 2u);  // the empty choice and the installed charity picture
  std::strcpy(org_info_70[0].image_file, "");
  std::strcpy(org_info_70[0].icon_file, "");
  auto& ui = program_backend();
  const platform::Colour highlight = ui.system_colour(platform::COLOR_HIGHLIGHT);
  const QColor framed(platform::red_of(highlight), platform::green_of(highlight), platform::blue_of(highlight));
  // Whether the strip's cell shows the highlight frame at its left edge.
  auto frame_shown = [&](platform::Handle strip, int cell) {
    const QImage shown = strip_widget(strip)->grab().toImage();
    const int width = shown.width() / 5;
    return shown.pixelColor(cell * width + 1, shown.height() / 2) == framed;
  };
  bool first_framed_before = false, second_framed_before = true, first_framed = true, second_framed = false;
  std::string after_click, after_double_click;
  ui.scripted = true;
  ui.press(Qt::Key_Return);  // Edit the first organization: its first page
  ui.then([&] {
    const auto strips = strips_of_current_form();
    ASSERT_EQ(strips.size(), 2u);
    first_framed_before = frame_shown(strips[0], 0);
    second_framed_before = frame_shown(strips[0], 1);
    click_cell(strips[0], 1);
  });
  ui.then([&] {
    const auto strips = strips_of_current_form();
    after_click = org_info_70[0].image_file;
    first_framed = frame_shown(strips[0], 0);
    second_framed = frame_shown(strips[0], 1);
    save_screen("organization_picture_clicked.png");
    QWidget* canvas = strip_widget(strips[1]);
    const int width = canvas->width() / 5;
    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(width + width / 2, canvas->height() / 2));
  });
  ui.then([&] { after_double_click = org_info_70[0].icon_file; });
  ui.press(Qt::Key_Escape);  // the pages
  ui.press(Qt::Key_Return);  // the note on a heading picture of WMF
  ui.press(Qt::Key_Escape);  // the list
  organization_info_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_TRUE(first_framed_before);
  EXPECT_FALSE(second_framed_before);
  EXPECT_EQ(after_click, heading[1].name);
  EXPECT_FALSE(first_framed);
  EXPECT_TRUE(second_framed);
  EXPECT_EQ(after_double_click, list_icon_files(ICON_CHARITY).entries.at(1).name);
}
