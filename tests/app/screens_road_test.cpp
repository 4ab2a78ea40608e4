// The input screens of the main list on the real Qt backend, driven with key
// events: gift options added, one deleted, a tax rate changed, the case saved
// and read back with its summaries; and a look at the lead options window and
// the yearly beneficiary rates.
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "calc/option_setup.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "case/case_snapshot.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "program_windows.h"
#include "app/main_list.h"
#include "config/config.h"
#include "screens/gift_options.h"
#include "screens/lives_term.h"
#include "screens/principal_basis.h"
#include "screens/screen_hooks.h"
#include "screens/status_texts.h"
#include "screens/tax_rates.h"
#include "shell/metrics.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The rows of the list field at a form position of the window on top.
std::vector<std::string> list_rows_of(std::int16_t position) {
  std::vector<std::string> rows;
  field_record* f = field_at_position(current_form, position);
  if (f == nullptr || f->kind != FIELD_LIST) return rows;
  auto& ui = program_backend();
  for (int i = 0; i < ui.list_count(f->control); ++i) rows.push_back(ui.list_text(f->control, i));
  return rows;
}
// The form positions of the window's list fields, in form order.
std::vector<std::int16_t> list_positions() {
  std::vector<std::int16_t> found;
  window_record* w = window_at(current_form);
  for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p)
    if (field_record* f = field_at_position(current_form, p); f != nullptr && f->kind == FIELD_LIST) found.push_back(p);
  return found;
}

// A screen's size.
struct screen {
  int width, height;
};

class ScreensRoad : public ScreenWindowTest {
 protected:
  void SetUp() override {
    ScreenWindowTest::SetUp();
    if (HasFatalFailure()) return;
    screen_hooks().refresh_line_status = refresh_line_status;
  }
  // The frame at a screen's size, with that screen's metrics and font, and
  // Deductions and Benefits on it.
  void show_at_screen_size(ProgramBackend& ui, int width, int height) {
    ui.move_window(ui.frame_window(), 0, 0, width, height, true);
    QApplication::processEvents();
    select_screen_metrics(width, height);
    const screen_metrics_set& set = current_screen_metrics();
    ui.set_screen_font(1, platform::FontSpec{"Arial", set.font_height, set.font_weight});
    show_program(0);
  }
  // The program's lines on the main list.
  void show_program(std::int16_t program) {
    totlist->prog_num = program;
    presentation_menu(program, 1);
    build_main_list(main_window, 0);
    current_form = main_window;
  }
  static std::string main_row_of(const char* status) {
    for (int i = 0; i < get_main_line_count(); ++i)
      if (main_line(i).status == status) {
        field_record* f = field_at(main_window_id(), main_list_field_slot());
        return f != nullptr ? program_backend().list_text(f->control, i) : "";
      }
    return "";
  }
  static std::int16_t main_window_id() { return main_list_window; }
};

TEST_F(ScreensRoad, ThreeOptionsAddedTheMiddleOneDeletedARateChangedSavedAndReadBack) {
  auto& ui = program_backend();
  show_program(1);
  ASSERT_EQ(optlist->num_options, 1);
  ASSERT_EQ(optlist->optchar[0], 'g');
  ui.scripted = true;
  std::vector<std::string> rows_seen;
  std::string follow_up_text;
  // Row 2 is "[Add Option]": Enter goes to the type list, whose first type
  // (a unitrust) Enter chooses; its follow-up questions follow.
  ui.then([&] {
    auto lists = list_positions();
    ASSERT_EQ(lists.size(), 2u);
    rows_seen = list_rows_of(lists[0]);
    save_screen("gift_options_page.png");
  });
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);
  ui.then([] { save_screen("gift_options_type_mode.png"); });
  ui.press(Qt::Key_Return);
  ui.then([&] {
    follow_up_text = texts_of_current_form();
    save_screen("gift_options_follow_up.png");
  });
  ui.press(Qt::Key_D, Qt::AltModifier);  // "&Done" closes the follow-up questions
  // Row 3: an annuity trust, the second type.
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_D, Qt::AltModifier);
  // Row 4: a pooled income fund, the third type.
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_D, Qt::AltModifier);
  ui.then([&] { EXPECT_EQ(optlist->num_options, 4); });
  // Up twice to the annuity trust, and Delete.
  ui.press(Qt::Key_Up);
  ui.press(Qt::Key_Up);
  ui.press(Qt::Key_Delete);
  ui.then([&] {
    rows_seen = list_rows_of(list_positions()[0]);
    save_screen("gift_options_after_delete.png");
  });
  ui.press(Qt::Key_Escape);
  gift_options_page();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(follow_up_text.rfind("Use maximum payout rate that passes 10% minimum remainder test?", 0), 0u)
      << follow_up_text;
  ASSERT_EQ(optlist->num_options, 3);
  EXPECT_EQ(std::string(optlist->optchar, 3), "gup");
  ASSERT_GE(rows_seen.size(), 5u);
  EXPECT_EQ(rows_seen[1].rfind("2) ", 0), 0u);
  EXPECT_NE(rows_seen[1].find("CRU"), std::string::npos) << rows_seen[1];
  EXPECT_NE(rows_seen[2].find("PIF"), std::string::npos) << rows_seen[2];
  EXPECT_EQ(rows_seen[3], "4) [Add Option]");
  EXPECT_EQ(rows_seen[4], "5)");

  // The donor's federal income tax rate: 35%.
  ui.press(Qt::Key_Tab);
  ui.type("35");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    EXPECT_DOUBLE_EQ(totlist->donor_bracket, 0.35);
    save_screen("tax_rates_window.png");
  });
  ui.press(Qt::Key_Escape);
  tax_rates_screen();
  EXPECT_TRUE(ui.script.empty());
  // The same rates for the beneficiary follow the donor's.
  EXPECT_DOUBLE_EQ(totlist->ben_bracket, 0.35);
  EXPECT_DOUBLE_EQ(bldlist->ben_bracket[40], 0.35);
  EXPECT_EQ(std::string(totlist->ben_str).rfind("Donor: ", 0), 0u) << totlist->ben_str;
  const std::string options_summary = totlist->opt_string, rates_summary = totlist->ben_str;
  EXPECT_NE(main_row_of(totlist->opt_string).find(options_summary), std::string::npos);
  EXPECT_NE(main_row_of(totlist->ben_str).find(rates_summary), std::string::npos);

  // Saved, read back and saved again: the same bytes, the same summaries.
  normalize_gift_options(0, 1, 0);
  // As the Save command does, the case holds the path it is saved to.
  std::snprintf(vlm42_icons->case_path, sizeof vlm42_icons->case_path, "%s", path("road.inp").c_str());
  ASSERT_EQ(save_input_file(dir.string(), "road.inp", 1), 1);
  auto saved = read_bytes(path("road.inp"));
  std::memset(totlist->opt_string, 0, sizeof totlist->opt_string);
  optlist->num_options = 0;
  ASSERT_EQ(read_input_file("", path("road.inp"), 0, 0), 1);  // the program stored
  EXPECT_EQ(optlist->num_options, 3);
  EXPECT_EQ(std::string(optlist->optchar, 3), "gup");
  EXPECT_DOUBLE_EQ(totlist->donor_bracket, 0.35);
  EXPECT_EQ(options_summary, totlist->opt_string);
  EXPECT_EQ(rates_summary, totlist->ben_str);
  ASSERT_EQ(save_input_file(dir.string(), "again.inp", 1), 1);
  auto again = read_bytes(path("again.inp"));
  auto differs = std::mismatch(saved.begin(), saved.end(), again.begin(), again.end());
  EXPECT_TRUE(again == saved) << "first difference at byte " << (differs.first - saved.begin());
  show_program(1);
  EXPECT_NE(main_row_of(totlist->opt_string).find(options_summary), std::string::npos);
  back_to_main_list();
  save_screen("main_list_after_screens.png");
}

// At the frame sizes of 1366x768 and 1280x1024 screens, with their fonts, the
// Gift Options window stays inside the client area and its button column
// clear of both lists; every control shows whole inside the window.
TEST_F(ScreensRoad, TheGiftOptionsWindowFitsTheClientAndItsButtonsClearTheLists) {
  auto& ui = program_backend();
  for (const screen& size : {screen{1024, 768}, screen{1280, 1024}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    show_at_screen_size(ui, size.width, size.height);
    ui.scripted = true;
    ui.then([&] {
      window_record* w = window_at(current_form);
      ASSERT_NE(w, nullptr);
      const platform::Rect client = ui.client_rect(ui.client_window());
      const platform::Rect outer = ui.window_rect(w->hwnd);
      const platform::Rect inner = ui.client_rect(w->hwnd);
      EXPECT_GE(outer.top, 0);
      EXPECT_LE(outer.bottom, client.height());
      int buttons_left = inner.width(), lists_right = 0;
      for (std::int16_t p = 0; p < w->field_count; ++p) {
        field_record* f = field_at_position(current_form, p);
        if (f == nullptr || f->control == 0) continue;
        const platform::Rect r = ui.window_rect(f->control);
        EXPECT_LE(r.bottom, inner.height()) << "field " << p;
        EXPECT_LE(r.right, inner.width()) << "field " << p;
        if (f->kind == FIELD_BUTTON) buttons_left = std::min(buttons_left, r.left);
        if (f->kind == FIELD_LIST) lists_right = std::max(lists_right, r.right);
      }
      EXPECT_LT(lists_right, buttons_left);
      save_screen(("gift_options_at_" + std::to_string(size.width) + ".png").c_str());
    });
    ui.press(Qt::Key_Escape);
    gift_options_page();
    EXPECT_TRUE(ui.script.empty());
    back_to_main_list();
  }
}

// Presentation Selection of Deductions and Benefits, opened from the main list
// at the 1366x768 and 1280x1024 frame sizes with their fonts: the column of its
// six buttons, whose "Confir&mation" and "Deselect &All" are the widest, stands
// clear of the three lists.
TEST_F(ScreensRoad, PresentationSelectionButtonsClearItsLists) {
  auto& ui = program_backend();
  for (const screen& size : {screen{1366, 768}, screen{1280, 1024}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    show_at_screen_size(ui, size.width, size.height);
    int line = -1;
    for (int i = 0; i < get_main_line_count(); ++i)
      if (std::string(main_line(i).text) == "Presentation Selection") line = i;
    ASSERT_GE(line, 0);
    ui.scripted = true;
    int buttons = 0, lists = 0, buttons_left = 0, lists_right = 0;
    ui.then([&] {
      window_record* w = window_at(current_form);
      ASSERT_NE(w, nullptr);
      const platform::Rect inner = ui.client_rect(w->hwnd);
      buttons_left = inner.width();
      for (std::int16_t p = 0; p < w->field_count; ++p) {
        field_record* f = field_at_position(current_form, p);
        if (f == nullptr || f->control == 0) continue;
        const platform::Rect r = ui.window_rect(f->control);
        EXPECT_LE(r.right, inner.width()) << "field " << p;
        if (f->kind == FIELD_BUTTON) buttons_left = std::min(buttons_left, r.left), ++buttons;
        if (f->kind == FIELD_LIST) lists_right = std::max(lists_right, r.right), ++lists;
      }
      save_screen(("presentation_selection_at_" + std::to_string(size.width) + ".png").c_str());
    });
    ui.press(Qt::Key_Escape);
    main_line(line).handler();
    EXPECT_TRUE(ui.script.empty());
    ui.scripted = false;
    EXPECT_EQ(buttons, 6);
    EXPECT_EQ(lists, 3);
    EXPECT_LT(lists_right, buttons_left);
  }
}

// Escape on the questions of an option just added turns the option down: it
// is not added. The questions' window is titled by the kind chosen in it (a
// unitrust made a flip unitrust is no makeup unitrust any more).
TEST_F(ScreensRoad, EscapeOnANewOptionsQuestionsLeavesItOutAndTheTitleFollowsTheKind) {
  auto& ui = program_backend();
  show_program(1);
  ASSERT_EQ(optlist->num_options, 1);
  std::string title_before, title_after;
  std::int16_t help_at_list = -1;
  auto title = [] {
    window_record* w = window_at(current_form);
    return w != nullptr ? program_backend().window_text(w->hwnd) : std::string();
  };
  ui.scripted = true;
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "[Add Option]": the type list
  ui.press(Qt::Key_Return);  // a unitrust: its questions
  ui.press(Qt::Key_Escape);
  ui.then([&] { EXPECT_EQ(optlist->num_options, 1); });
  // Added again from the same row, and its kind made a flip unitrust.
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Return);
  ui.then([&] { title_before = title(); });
  // Tab on to the unitrust type list, however many questions come first.
  std::function<void()> tab_to_type_list = [&] {
    help_at_list = focused_help();
    if (help_at_list == 209 || ui.script.size() > 200) return;
    ui.script.push_front(tab_to_type_list);
    ui.script.push_front([&ui] { QTest::keyClick(ui.focused_widget(), Qt::Key_Tab); });
  };
  ui.then(tab_to_type_list);
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);  // "Flip"
  ui.press(Qt::Key_Return);
  ui.then([&] { title_after = title(); });
  ui.press(Qt::Key_D, Qt::AltModifier);
  ui.press(Qt::Key_Escape);
  gift_options_page();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(help_at_list, 209);
  ASSERT_EQ(optlist->num_options, 2);
  EXPECT_EQ(optlist->unit_type[1], 3);
  EXPECT_NE(title_before.find("Unitrust"), std::string::npos) << title_before;
  EXPECT_NE(title_after.find("Charitable Flip Unitrust"), std::string::npos) << title_after;
}

// Replace, by the button's key after the highlight moved up the list, makes
// the highlighted option over in its place; Escape on the questions of the
// replacing kind, or on the type list, leaves every option as it was.
TEST_F(ScreensRoad, ReplaceReplacesTheHighlightedOptionAndEscapeLeavesTheOptionsAsTheyWere) {
  auto& ui = program_backend();
  show_program(1);
  ASSERT_EQ(optlist->num_options, 1);
  ASSERT_EQ(optlist->optchar[0], 'g');
  ui.scripted = true;
  // A unitrust added as option 2: the highlight then rests on "[Add Option]".
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_D, Qt::AltModifier);
  ui.then([] { snapshot_case_inputs(); });
  std::string after_escape, after_back;
  // Up to option 1, Replace by its key, the first type (a unitrust), and
  // Escape on the unitrust's questions: the annuity is still there, whole.
  ui.press(Qt::Key_Up);
  ui.press(Qt::Key_Up);
  ui.press(Qt::Key_R, Qt::AltModifier);
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Escape);
  ui.then([&] {
    after_escape = std::string(optlist->optchar, static_cast<std::size_t>(optlist->num_options));
    EXPECT_EQ(inputs_match_snapshot(), 1) << last_snapshot_difference();
    EXPECT_EQ(current_option, 0);
  });
  // Replace again, and this time the unitrust's questions are done.
  ui.press(Qt::Key_R, Qt::AltModifier);
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_D, Qt::AltModifier);
  ui.then([&] { after_back = std::string(optlist->optchar, static_cast<std::size_t>(optlist->num_options)); });
  // Replace on option 2, and Escape on the type list closes the page as it is.
  ui.press(Qt::Key_R, Qt::AltModifier);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Escape);
  gift_options_page();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(after_escape, "gu");
  EXPECT_EQ(after_back, "uu");
  EXPECT_EQ(std::string(optlist->optchar, static_cast<std::size_t>(optlist->num_options)), "uu");
}

// Escape on the property page of a retained life estate with a gift annuity
// being replaced in: the page closes and the options are as they were, with
// no annuity page to Escape from for an option that is not kept.
TEST_F(ScreensRoad, EscapeOnTheRetainedLifeEstatePageOfAReplacementLeavesTheOptions) {
  auto& ui = program_backend();
  show_program(0);
  ASSERT_EQ(optlist->num_options, 1);
  ASSERT_EQ(optlist->optchar[0], 'g');
  ui.scripted = true;
  std::string property, after_escape;
  ui.press(Qt::Key_R, Qt::AltModifier);
  ui.press(Qt::Key_Home);
  for (int k = 0; k < 8; ++k) ui.press(Qt::Key_Down);  // "RLE + Gift Annuity"
  ui.press(Qt::Key_Return);
  ui.then([&] { property = texts_of_current_form(); });
  ui.press(Qt::Key_Escape);
  ui.then([&] { after_escape = texts_of_current_form(); });
  ui.press(Qt::Key_Escape);
  gift_options_page();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(property.find("Retained Life Estate:"), std::string::npos) << property;
  EXPECT_NE(after_escape.find("Your selections:"), std::string::npos) << after_escape;
  ASSERT_EQ(optlist->num_options, 1);
  EXPECT_EQ(optlist->optchar[0], 'g');
}

// Without a rate table a new gift annuity's rate is 0%, which its questions
// refuse to be left with; Escape still leaves them, and the annuity is not
// added.
TEST_F(ScreensRoad, EscapeLeavesTheQuestionsOfANewAnnuityWithoutARate) {
  auto& ui = program_backend();
  show_program(1);
  ASSERT_EQ(optlist->num_options, 1);
  ui.scripted = true;
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "[Add Option]": the type list
  ui.then([&] {
    auto lists = list_positions();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(list_rows_of(lists[1]).at(3), "Charitable Gift Annuity");
  });
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);
  ui.then([] {
    EXPECT_EQ(optlist->optchar[1], 'g');
    EXPECT_EQ(optlist->interest[1], 0);
  });
  ui.press(Qt::Key_Escape);
  ui.press(Qt::Key_Escape);
  gift_options_page();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(optlist->num_options, 1);
}

TEST_F(ScreensRoad, ALeadUnitrustInsertedBeforeTheAnnuityTrust) {
  auto& ui = program_backend();
  totlist->prog_num = 3;
  set_lead_trust_defaults();
  ASSERT_EQ(leadin->num_options, 2);
  ui.scripted = true;
  ui.press(Qt::Key_Insert);
  ui.press(Qt::Key_Down);
  ui.then([] { save_screen("lead_options_window.png"); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_D, Qt::AltModifier);  // the unitrust's follow-up screen, done
  ui.press(Qt::Key_Escape);
  lead_options_screen();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(leadin->num_options, 3);
  EXPECT_EQ(leadin->char_opt[0], 'u');
  EXPECT_EQ(leadin->char_opt[1], 'a');
  EXPECT_EQ(leadin->char_opt[2], 'n');
  EXPECT_STREQ(leadin->str_plans, "5% CLUT  5% CLAT  NT");
  EXPECT_EQ(leadin->num_survey, 2);
}

// Edit boxes that share a row stand apart, so that two fields never read as
// one box: the rate pairs of the tax rates screen (donor and beneficiary),
// the compared principal and basis, the lives in two columns.
TEST_F(ScreensRoad, EditBoxesOfOneRowStandApart) {
  struct Screen {
    const char* name;
    std::function<void()> prepare, open;
    int pairs;  // rows holding two boxes, at least
  };
  const Screen screens[] = {
      {"tax_rates",
       [] {
         totlist->prog_num = 1;
         totlist->ben_bracket = totlist->donor_bracket + 0.01;  // different rates: the beneficiary's rows show
       },
       tax_rates_screen, 4},
      {"principal_and_basis",
       [] {
         totlist->prog_num = 1;
         new60list->num_amounts = 3;
         new60list->compare_amounts = 1;
       },
       principal_screen, 3},
      {"lives", [] { totlist->prog_num = 0; }, gift_term_screen, 5},
  };
  auto& ui = program_backend();
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    screen.prepare();
    int pairs = 0;
    std::vector<std::string> touching;
    ui.scripted = true;
    ui.then([&] {
      window_record* w = window_at(current_form);
      ASSERT_NE(w, nullptr);
      std::vector<platform::Rect> boxes;
      for (std::int16_t s = 0; s < w->capacity; ++s) {
        field_record* f = field_at(current_form, s);
        if (f != nullptr && f->slot_state == 0 && f->control != 0 &&
            (f->kind == FIELD_TEXT || f->kind == FIELD_INTEGER || f->kind == FIELD_REAL))
          boxes.push_back(ui.window_rect(f->control));
      }
      for (const auto& a : boxes)
        for (const auto& b : boxes) {
          if (a.left >= b.left || a.top >= b.bottom || b.top >= a.bottom) continue;  // a left of b on its row
          ++pairs;
          if (a.right + 4 > b.left)
            touching.push_back(std::to_string(a.left) + ".." + std::to_string(a.right) + " and " +
                               std::to_string(b.left) + ".." + std::to_string(b.right));
        }
      save_screen((std::string("apart_") + screen.name + ".png").c_str());
    });
    ui.press(Qt::Key_Escape);
    screen.open();
    EXPECT_TRUE(ui.script.empty());
    ui.scripted = false;
    EXPECT_GE(pairs, screen.pairs);
    EXPECT_TRUE(touching.empty()) << ::testing::PrintToString(touching);
  }
}

// The beneficiary's rows add a longer question than the donor's, which at
// 1024 and 1366 pixels wide moves its Yes/No answers right; the rate boxes
// stay as wide as each other, the income box under its heading.
TEST_F(ScreensRoad, TheRateBoxesStayWholeUnderTheirHeadingsWhenALongQuestionMovesItsAnswers) {
  auto& ui = program_backend();
  for (const screen& size : {screen{800, 600}, screen{1024, 768}, screen{1366, 768}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    show_at_screen_size(ui, size.width, size.height);
    totlist->prog_num = 1;
    totlist->ben_bracket = totlist->donor_bracket + 0.01;  // different rates: the beneficiary's rows show
    std::vector<platform::Rect> boxes;
    int heading_left = -1;
    ui.scripted = true;
    ui.then([&] {
      window_record* w = window_at(current_form);
      ASSERT_NE(w, nullptr);
      for (std::int16_t p = 0; p < w->field_count; ++p) {
        field_record* f = field_at_position(current_form, p);
        if (f == nullptr) continue;
        if (f->kind == FIELD_REAL && f->control != 0) boxes.push_back(ui.window_rect(f->control));
        if (f->kind == FIELD_TEXT_LINES && heading_left < 0 && f->part.lines.line_count > 0 &&
            std::strcmp(f->part.lines.lines[0], "Ordinary") == 0)
          heading_left = f->left;
      }
      save_screen(("tax_rates_" + std::to_string(size.width) + ".png").c_str());
    });
    ui.press(Qt::Key_Escape);
    tax_rates_screen();
    EXPECT_TRUE(ui.script.empty());
    ui.scripted = false;
    ASSERT_EQ(boxes.size(), 8u);  // federal and state, donor and beneficiary
    for (std::size_t k = 0; k < boxes.size(); k += 2) {
      EXPECT_NEAR(boxes[k].width(), boxes[k + 1].width(), 2) << "row " << k / 2;
      EXPECT_NEAR(boxes[k].left, heading_left, 8) << "row " << k / 2;
    }
    back_to_main_list();
  }
}

TEST_F(ScreensRoad, BeneficiaryRatesVaryFromAYearOn) {
  auto& ui = program_backend();
  totlist->prog_num = 2;
  bldlist->complex_ben_tb = 0;
  bldlist->yr = 2025;
  bldlist->endyr = 2040;
  ui.scripted = true;
  ui.press(Qt::Key_End);
  ui.press(Qt::Key_Return);  // "Vary beneficiary tax rates over time"
  for (int i = 0; i < 7; ++i) ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("tax_rates_vary.png"); });
  for (int i = 0; i < 5; ++i) ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // 2030
  ui.press(Qt::Key_Tab);
  ui.type("24");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("beneficiary_rates_run.png"); });
  ui.press(Qt::Key_Escape);
  ui.press(Qt::Key_Escape);
  tax_rates_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(bldlist->complex_ben_tb, 1);
  EXPECT_DOUBLE_EQ(bldlist->ben_bracket[4], totlist->donor_bracket);
  EXPECT_DOUBLE_EQ(bldlist->ben_bracket[5], 0.24);
  EXPECT_DOUBLE_EQ(bldlist->ben_bracket[75], 0.24);
  EXPECT_EQ(std::string(totlist->ben_str).substr(std::strlen(totlist->ben_str) - 5), " ... ") << totlist->ben_str;
}

}  // namespace

namespace {
TEST_F(ScreensRoad, PresentationSelectionFromTheMainListTakesAPreset) {
  auto& ui = program_backend();
  show_program(2);
  config_42->diagram_style = 1;
  int line = -1;
  for (int i = 0; i < get_main_line_count(); ++i)
    if (std::string(main_line(i).text) == "Presentation Selection") line = i;
  ASSERT_GE(line, 0);
  ui.scripted = true;
  std::vector<std::string> charts;
  ui.then([&] {
    auto lists = list_positions();
    ASSERT_EQ(lists.size(), 3u);  // charts, diagrams, graphs
    charts = list_rows_of(lists[0]);
  });
  // A click on "P&roposal".
  ui.then([&] {
    window_record* w = window_at(current_form);
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p)
      if (field_record* f = field_at_position(current_form, p);
          f != nullptr && f->caption != nullptr && std::string(f->caption) == "P&roposal")
        QTest::mouseClick(static_cast<QWidget*>(ui.widget_of(f->control)), Qt::LeftButton);
  });
  ui.then([] { save_screen("presentation_selection_proposal.png"); });
  ui.press(Qt::Key_Escape);
  main_line(line).handler();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(charts.size(), 10u);
  EXPECT_EQ(charts[0], "Summary of Benefits");
  // Proposal in the maker's diagram style: the summary chart and two diagrams.
  ASSERT_EQ(totlist->num_charts[2], 3);
  EXPECT_EQ(totlist->chart_format[2][0], 18);
  EXPECT_EQ(totlist->chart_format[2][1], 46);
  EXPECT_EQ(totlist->chart_format[2][2], 45);
  EXPECT_STREQ(totlist->str_presentation[2], "S SH SD ");
  EXPECT_EQ(main_row_of(totlist->str_presentation[2]).find("S SH SD") != std::string::npos, true);
}

// One click on a page marks it and a second unmarks it, also on the row that is
// already highlighted; a double click marks once.
TEST_F(ScreensRoad, OneClickMarksAPageInPresentationSelection) {
  auto& ui = program_backend();
  show_program(2);
  int line = -1;
  for (int i = 0; i < get_main_line_count(); ++i)
    if (std::string(main_line(i).text) == "Presentation Selection") line = i;
  ASSERT_GE(line, 0);
  ui.scripted = true;
  std::int16_t charts = -1;
  auto viewport = [&] {
    field_record* f = field_at_position(current_form, charts);
    return static_cast<QListWidget*>(ui.widget_of(f->control))->viewport();
  };
  auto row_centre = [&](int row) {
    field_record* f = field_at_position(current_form, charts);
    auto* view = static_cast<QListWidget*>(ui.widget_of(f->control));
    return view->visualItemRect(view->item(row)).center();
  };
  auto click = [&](int row) {
    ui.then([&, row] { QTest::mouseClick(viewport(), Qt::LeftButton, {}, row_centre(row)); });
  };
  auto marks = [&] {
    std::vector<int> marked;
    field_record* f = field_at_position(current_form, charts);
    for (int i = 0; i < f->part.list.item_count; ++i)
      if (f->part.list.marks[i + 1]) marked.push_back(i);
    return marked;
  };
  ui.then([&] { charts = list_positions().at(0); });
  ui.press(Qt::Key_F2);  // nothing marked; the first row of the charts is highlighted
  click(0);
  click(3);
  click(3);
  // What the toolkit delivers for a double click: press, release, double click,
  // release (the press that made the double click is not given to widgets); the
  // first click is handled before the double click comes.
  click(5);
  ui.then([&] {
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, row_centre(5));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, row_centre(5));
  });
  std::vector<int> marked;
  ui.then([&] {
    marked = marks();
    save_screen("presentation_selection_clicked.png");
  });
  ui.press(Qt::Key_Escape);
  main_line(line).handler();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(marked, (std::vector<int>{0, 5}));
}
}  // namespace
