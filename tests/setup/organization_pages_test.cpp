// The organization list and its thirteen pages on the real Qt backend, driven
// with keys and clicks: the block editor's rules, the checks of the names,
// the rebuilt tails, the change flag, the list's Add and Remove.
#include <cstdio>
#include <filesystem>
#include <string>

#include "draw/diagram/icons.h"
#include "screens/icon_picker.h"
#include "setup/gift_minimums.h"
#include "setup/organization_records.h"
#include "setup/organizations.h"
#include "setup_fixture.h"

namespace {

// Scripts the organization pages and the organization list, then checks the configuration records,
// the prompts shown and the change flag. Each test queues its clicks, keys and then() steps, sets
// current_organization where it opens the pages directly, and calls the screen function, which
// runs the queue. Checks inside then() therefore see the page as it stands at that point, and
// checks after the call see what was kept. Entry numbers count from 0 on the page being shown, so
// they are only meaningful after the clicks that lead to that page.
class OrganizationPages : public SetupWindowTest {
 protected:
  // From page 0 on to page `page` by its Next buttons.
  static void go_to_page(int page) {
    // The clicks count from whatever page is showing, so a call made on page 4 with 7 ends on page
    // 11.
    for (int i = 0; i < page; ++i) click("&Next");
  }
  // The control is looked up when the click is carried out, because the page does not exist yet
  // when the script is queued. The position is captured by value since the parameter is gone by
  // then.
  static void click_no(std::int16_t position) {
    ui().click([position] { return at(entry(position))->part.choice.no_control; });
  }
  // The Yes button is the field's own control; the No button is kept beside it in the choice part.
  static void click_yes(std::int16_t position) {
    ui().click([position] { return at(entry(position))->control; });
  }
};

TEST_F(OrganizationPages, EachPageInTurnWithItsTitleAndButtons) {
  std::vector<std::string> titles;
  for (int page = 0; page < organization_page_count; ++page) {
    // The page number is copied because the loop has moved on when the step runs; the title list
    // outlives the call and can be captured by reference.
    then([&titles, page] {
      titles.push_back(title());
      shot("organization_page_" + std::to_string(page) + ".png");
      // Page 0 has no Back; the last page ends with Done.
      EXPECT_EQ(button("&Back") >= 0, page > 0) << page;
      EXPECT_EQ(button("&Done") >= 0, page == organization_page_count - 1) << page;
    });
    // Done on the last page closes the window and lets organization_pages() return.
    click(page == organization_page_count - 1 ? "&Done" : "&Next");
  }
  current_organization = 0;
  organization_pages("Edit Organization Information");
  ASSERT_EQ(titles.size(), static_cast<std::size_t>(organization_page_count));
  for (const auto& t : titles) EXPECT_EQ(t, "Edit Organization Information");
  // Paging through without an edit must not mark the organizations as changed.
  EXPECT_EQ(changed_options[CHANGED_ORGANIZATION], 0);
}

TEST_F(OrganizationPages, HeadingLinesFillInOrderAndABlankLineMovesTheRestUp) {
  charity_rec[0].heading = {"First", "Second", "Third"};
  press(Qt::Key_Tab);  // to line 2
  then([] { EXPECT_EQ(focus_entry(), 1); });
  retype("");
  press(Qt::Key_Tab);
  then([] {
    EXPECT_EQ(charity_rec[0].heading, (text_list{"First", "Third"}));
    // The focus stays on line 2, which shows the line that moved up.
    EXPECT_EQ(focus_entry(), 1);
    EXPECT_EQ(entry_text(1), "Third");
    EXPECT_EQ(entry_text(2), "");
  });
  press(Qt::Key_Tab);  // line 3, blank: the line after the last
  then([] { EXPECT_EQ(focus_entry(), 2); });
  press(Qt::Key_Tab);  // lines 4 and 5 cannot be entered
  then([] { EXPECT_EQ(focus_entry(), 5); });
  press(Qt::Key_Tab, Qt::ShiftModifier);  // back past the lines that cannot be entered
  then([] { EXPECT_EQ(focus_entry(), 2); });
  type("Fourth");
  press(Qt::Key_Tab);
  then([] {
    EXPECT_EQ(charity_rec[0].heading, (text_list{"First", "Third", "Fourth"}));
    EXPECT_EQ(focus_entry(), 3);
  });
  click("C&lose");
  current_organization = 0;
  organization_pages("Edit Organization Information");
  EXPECT_EQ(changed_options[CHANGED_ORGANIZATION], 1);
}

TEST_F(OrganizationPages, ABlankNameIsRefusedAndLongNamesWarn) {
  go_to_page(1);
  then([] { EXPECT_EQ(focus_entry(), 0); });
  retype("");
  press(Qt::Key_Tab);
  then([] {
    EXPECT_TRUE(said("please fill in with name (e.g. Charity)."));
    EXPECT_EQ(focus_entry(), 0);
    // Cleared so that the next step sees only messages raised by the 20-character name.
    ui().messages.clear();
  });
  retype("12345678901234567890");  // 20 characters: no warning
  press(Qt::Key_Tab);
  then([] {
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(focus_entry(), 1);
  });
  // The accepted name let the focus move to entry 1, so Shift+Tab is needed to get back to the
  // name.
  press(Qt::Key_Tab, Qt::ShiftModifier);
  retype("123456789012345678901");
  press(Qt::Key_Tab);
  then([] {
    // One character over the limit gives exactly one message. It is a warning and not a refusal:
    // the whole 21-character name is stored.
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_NE(ui().messages[0].find("You have entered over 20 characters."), std::string::npos);
    EXPECT_STREQ(charity_rec[0].short_name, "123456789012345678901");
  });
  click("C&lose");
  current_organization = 0;
  organization_pages("Edit Organization Information");
}

TEST_F(OrganizationPages, BequestLanguageEditsRaiseTheChangedFlag) {
  go_to_page(2);
  retype("Heritage Society");
  press(Qt::Key_Tab);
  // The flag is checked while the page is still open: leaving the field is enough to raise it,
  // without closing the window.
  then([] { EXPECT_EQ(changed_options[CHANGED_ORGANIZATION], 1); });
  click("C&lose");
  current_organization = 0;
  organization_pages("Edit Organization Information");
  EXPECT_STREQ(org_info_66[0].legacy_society, "Heritage Society");
}

TEST_F(OrganizationPages, AnAttestLineAnswerDecidesTheOfficersOfPageSix) {
  // Both answers start at 0, so the New York question is hidden until the officers list is moved
  // to its second choice.
  org_info[0].signing_officers = 0;
  org_info_60[0].ny_attest_line = 0;
  go_to_page(5);
  then([] {
    EXPECT_EQ(prompts().find("New York: Do your agreement forms"), std::string::npos);
    focus(5);  // the officers list
  });
  // Down moves the list from choice 0 to 1, and Tab stores it. The page then shows the New York
  // question, which depends on that choice.
  press(Qt::Key_Down);
  press(Qt::Key_Tab);
  then([] {
    EXPECT_EQ(org_info[0].signing_officers, 1);
    EXPECT_NE(prompts().find("New York: Do your agreement forms"), std::string::npos);
  });
  click("&Next");
  then([] {
    // The answer "No": two officers, the second asked for New York.
    EXPECT_NE(prompts().find("New York: Name of 2nd signing officer for annuity agreements:"), std::string::npos);
    EXPECT_NE(prompts().find("Name of 1st signing officer"), std::string::npos);
  });
  // Back on the page with the question, its field is entry 6, just after the officers list.
  // Answering Yes changes the prompts of the following page from two officers to one.
  click("&Back");
  click_yes(6);
  click("&Next");
  then([] {
    EXPECT_EQ(org_info_60[0].ny_attest_line, 1);
    EXPECT_NE(prompts().find("Name of signing officer for annuity agreements:"), std::string::npos);
    EXPECT_EQ(prompts().find("2nd signing officer"), std::string::npos);
  });
  click("C&lose");
  current_organization = 0;
  organization_pages("Edit Organization Information");
}

TEST_F(OrganizationPages, DependentAnswersHideTheirFieldsAndKeepTheValues) {
  // Recognisable amounts are stored under both answers, so the end of the test can tell a hidden
  // field from a cleared one.
  org_info_72[0].minimums_in_narratives = 1;
  org_info_72[0].min_crt = 123456;
  org_info_53[0].has_reserve_fund = 1;
  org_info_53[0].reserve_fund_amount = 5e6;
  go_to_page(4);
  then([] { EXPECT_EQ(count_kind(FIELD_REAL), 6); });
  // No at entry 1 removes all six amount fields from the page, and Yes brings the six back.
  click_no(1);
  then([] {
    EXPECT_EQ(org_info_72[0].minimums_in_narratives, 0);
    EXPECT_EQ(count_kind(FIELD_REAL), 0);
  });
  click_yes(1);
  then([] { EXPECT_EQ(count_kind(FIELD_REAL), 6); });
  go_to_page(7);  // page 11
  then([] { EXPECT_NE(prompts().find("Total amount invested in gift annuity reserve fund:"), std::string::npos); });
  // Entry 3 is the reserve fund answer. No takes away the prompt for the invested total and leaves
  // one amount field on the page.
  click_no(3);
  then([] {
    EXPECT_EQ(prompts().find("Total amount invested in gift annuity reserve fund:"), std::string::npos);
    EXPECT_EQ(count_kind(FIELD_REAL), 1);
  });
  click("C&lose");
  current_organization = 0;
  organization_pages("Edit Organization Information");
  // The amounts must outlast the hiding, or a user who answers No and then Yes would have to type
  // them again. The reserve amount is kept even though its answer stays No.
  EXPECT_EQ(org_info_72[0].min_crt, 123456);
  EXPECT_EQ(org_info_53[0].reserve_fund_amount, 5e6);
  EXPECT_EQ(changed_options[CHANGED_ORGANIZATION], 1);
}

TEST_F(OrganizationPages, ANewlyChosenMetafileLogoGetsItsNoteOnce) {
  // The user's picture folder holds one metafile; the heading image's strip
  // shows it after the empty choice and the installed "Charity.wmf", in its
  // third thumbnail. The program registers the strip's class with its frame.
  platform::WindowClass strip;
  strip.name = icon_strip_class();
  strip.procedure = icon_strip_proc;
  ui().register_class(strip);
  // The override is a global setting, so the test clears it again after the window has closed.
  user_icon_folder_override = (dir / "Icons").string();
  std::filesystem::create_directories(dir / "Icons");
  std::filesystem::copy_file(std::filesystem::path(VLM_DATA_DIR) / "Icons/Mono/Charity.wmf",
                             dir / "Icons" / "LOGO.WMF");
  // The image starts out empty, which makes the metafile picked below a new choice.
  std::snprintf(org_info_70[0].image_file, sizeof org_info_70[0].image_file, "%s", "");
  then([] {
    focus(6);
    shot("organization_page_pictures.png");
  });
  then([] {
    window_record* w = window_at(current_form);
    ASSERT_NE(w, nullptr);
    platform::Handle first_strip = 0;
    // Slots are searched in order for the first picture field in use. Its strip is the child
    // window whose id is the slot number plus 1000.
    for (std::int16_t slot = 0; slot < w->capacity && first_strip == 0; ++slot) {
      field_record* f = field_at(current_form, slot);
      if (f != nullptr && f->slot_state == 0 && f->kind == FIELD_PICTURE)
        first_strip = ui().child_with_id(w->hwnd, slot + 1000);
    }
    auto* canvas = static_cast<QWidget*>(ui().widget_of(first_strip));
    ASSERT_NE(canvas, nullptr);
    // The strip is divided into five cells, and the click goes to the middle of the third. In a
    // strip 500 pixels wide a cell is 100, so the click lands at x = 250.
    const int cell = canvas->width() / 5;
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(2 * cell + cell / 2, canvas->height() / 2));
  });
  then([] {
    // Chosen for the organization being edited, at once.
    EXPECT_STREQ(org_info_70[0].image_file, "LOGO.WMF");
  });
  // The note about the metafile comes on leaving the page, not when the thumbnail is clicked.
  click("&Next");
  then([] {
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_NE(ui().messages[0].find("You have selected a WMF file"), std::string::npos);
  });
  // Leaving the page a second time with the same logo must not repeat the note, so the count stays
  // at one.
  click("&Back");
  click("&Next");
  then([] { EXPECT_EQ(ui().messages.size(), 1u); });
  click("C&lose");
  current_organization = 0;
  organization_pages("Edit Organization Information");
  user_icon_folder_override.clear();
  EXPECT_STREQ(org_info_70[0].image_file, "LOGO.WMF");
  EXPECT_EQ(changed_options[CHANGED_ORGANIZATION], 1);
}

// Starts from the fixture's one organization and appends two, so the case's head_save of 2 names
// "Org 3". Adding makes a fourth record at the end; removing index 1 then moves "Org 3" to index
// 1, and head_save has to follow it from 2 to 1.
TEST_F(OrganizationPages, TheListAddsACopyAndRemovesWithoutMovingTheCase) {
  append_organization(configuration);
  append_organization(configuration);
  charity_rec[0].heading = {"Org 1"};
  charity_rec[1].heading = {"Org 2"};
  charity_rec[2].heading = {"Org 3", "more"};
  totlist->head_save = 2;
  then([] {
    EXPECT_EQ(title(), "Organization Information");
    shot("organization_list.png");
    focus(0);
  });
  click("&Add");
  then([] { EXPECT_EQ(title(), "Add Organization Information"); });
  retype("Org 4");
  // Closing the pages early keeps the added organization with the heading typed so far.
  click("C&lose");
  then([] {
    EXPECT_EQ(charity_rec.size(), 4u);
    EXPECT_EQ(charity_rec[3].heading, text_list{"Org 4"});
    focus(0);
  });
  // Home first, so that Down reaches organization 2 wherever the list stood after the adding.
  press(Qt::Key_Home);
  press(Qt::Key_Down);  // organization 2
  click("Re&move");
  then([] {
    ASSERT_FALSE(ui().messages.empty());
    // The question numbers organizations from 1, so index 1 is shown as 2, followed by its first
    // heading line.
    EXPECT_EQ(ui().messages.back(), "Remove organization information 2 (Org 2)?");
  });
  click("&Done");
  // Reply 0 accepts the removal. It can be set before the window opens because no earlier step in
  // this script asks a question.
  ui().answers = {0};
  organization_info_screen();
  ASSERT_EQ(charity_rec.size(), 3u);
  EXPECT_EQ(charity_rec[1].heading[0], "Org 3");
  // The case still names the organization it had chosen.
  EXPECT_EQ(totlist->head_save, 1);
  // Written when the window closed: nothing is left to ask about at exit.
  EXPECT_EQ(changed_options[CHANGED_ORGANIZATION], 0);
  EXPECT_TRUE(std::filesystem::exists(config_folder() + "vlmw32.dat"));
}

TEST_F(OrganizationPages, TheLastOrganizationCannotBeRemoved) {
  // Enter on the list edits the organization chosen, and the list comes back.
  press(Qt::Key_Return);
  then([] { EXPECT_EQ(title(), "Edit Organization Information"); });
  click("C&lose");
  then([] {
    EXPECT_EQ(title(), "Organization Information");
    EXPECT_EQ(focus_entry(), 0);
  });
  // The refusal comes as a message and the list stays open for Done; the single record is
  // untouched.
  click("Re&move");
  click("&Done");
  organization_info_screen();
  EXPECT_TRUE(said("cannot remove the last organization; use edit to modify."));
  EXPECT_EQ(charity_rec.size(), 1u);
}

TEST_F(OrganizationPages, TheInitialConfigurationGivesEveryOrganizationTheAnswers) {
  append_organization(configuration);
  append_organization(configuration);
  // Organization 3 is made to differ from organization 1, which shows below that its own answers
  // are overwritten and not merely filled in where blank.
  org_info_72[0].minimums_in_narratives = 1;
  org_info_72[2].accepts_real_estate = 1;
  org_info_72[2].min_clt = 1;
  then([] {
    EXPECT_NE(title().find("Initial Configuration"), std::string::npos);
    EXPECT_NE(prompts().find("Attention: The following new settings will be applied to all organizations"),
              std::string::npos);
    EXPECT_NE(prompts().find("Gift Annuity Agreement:"), std::string::npos);
    shot("initial_configuration.png");
    focus(2);  // the first amount
  });
  retype("25000");
  press(Qt::Key_Tab);
  click("&Done");
  initial_configuration_screen();
  // All three records must carry the typed 25000, and the real estate answer set only for
  // organization 3 must be back at 0.
  for (std::size_t i = 0; i < org_info_72.size(); ++i) {
    EXPECT_EQ(org_info_72[i].min_annuity, 25000) << i;
    EXPECT_EQ(org_info_72[i].accepts_real_estate, 0) << i;
    // Compared with organization 1 instead of a fixed amount, since min_clt was not edited in the
    // window.
    EXPECT_EQ(org_info_72[i].min_clt, org_info_72[0].min_clt) << i;
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "vlmw32.dat"));
  EXPECT_EQ(changed_options[CHANGED_ORGANIZATION], 0);  // saved, so nothing is left to save
}

}  // namespace
