// The narrative list: its menu order kept through adding, enabling,
// disabling, repositioning and removing, the repair of a broken order, and
// the window driven with keys.
#include <string>
#include <vector>

#include "setup/narrative_list.h"
#include "setup_fixture.h"

namespace {

// Builds narrative tables with known menu positions, changes them, and compares the positions
// listed by entry index. The first two tests call the ordering functions directly, and the removal
// test also sets up a case that prints the narrative. In the window tests, clicks, keys and then()
// steps are queued first and run only once narratives_screen() is called, so checks inside then()
// see the open window and those after the call see the result. The entry table and the counts in
// the configuration header are shared state, which set_entries() refills together.
class NarrativeList : public SetupWindowTest {
 protected:
  // Entries at positions 1..n in index order, enabled as given.
  static void set_entries(const std::vector<bool>& enabled, int defaults = 0) {
    narr_entry.clear();
    for (std::size_t i = 0; i < enabled.size(); ++i) {
      narr_entry_t e{};
      std::snprintf(e.name, sizeof e.name, "N%d", static_cast<int>(i + 1));
      std::snprintf(e.abbreviation, sizeof e.abbreviation, "A%d", static_cast<int>(i + 1));
      std::snprintf(e.file_name, sizeof e.file_name, "n%d.nar", static_cast<int>(i + 1));
      // A recognisable layout value, so a test can tell that an appended narrative took over an
      // existing layout instead of starting at zero.
      e.layout[0] = 7;
      e.menu_position = static_cast<std::int16_t>(i + 1);
      e.enabled = enabled[i] ? 1 : 0;
      narr_entry.push_back(e);
    }
    config_header->num_narratives = static_cast<std::int16_t>(narr_entry.size());
    config_header->num_builtin_narratives = static_cast<std::int16_t>(defaults);
  }
  // The result is by entry index, not by menu order: {1, 5, 2, 3, 4} means that the second entry
  // stands last in the menu.
  static std::vector<int> positions() {
    std::vector<int> p;
    for (const auto& e : narr_entry) p.push_back(e.menu_position);
    return p;
  }
};

TEST_F(NarrativeList, TheMenuOrderHoldsThroughAddingEnablingAndDisabling) {
  struct Case {
    const char* what;
    std::vector<bool> enabled;
    // -1: append a narrative; else the entry whose enabled flag flips
    int index;
    std::vector<int> expected;  // positions by index afterwards
  };
  const std::vector<bool> ten(10, true);
  std::vector<bool> eight_two(10, true);
  eight_two[8] = eight_two[9] = false;
  std::vector<bool> six_four(10, true);
  for (int i = 6; i < 10; ++i) six_four[static_cast<std::size_t>(i)] = false;
  // Enabled narratives come before disabled ones. An added one goes after the last enabled: with
  // eight enabled it takes 9, and 9 and 10 become 10 and 11. A disabled one goes to the end: 2
  // becomes 5, and 3 to 5 move up. An enabled one takes the first disabled place: 9 becomes 7, 7
  // and 8 move down, and 10 stays.
  const Case cases[] = {
      {"added after ten enabled", ten, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"added before two disabled", eight_two, -1, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9}},
      {"position 2 of five disabled", {true, true, true, true, true}, 1, {1, 5, 2, 3, 4}},
      {"position 9 enabled, disabled from 7", six_four, 8, {1, 2, 3, 4, 5, 6, 8, 9, 7, 10}},
  };
  for (const Case& k : cases) {
    set_entries(k.enabled);
    if (k.index < 0) {
      int added = append_narrative();
      EXPECT_EQ(added, static_cast<int>(k.enabled.size())) << k.what;
      EXPECT_EQ(narr_entry.back().layout[0], 7) << k.what;
    } else {
      auto& e = narr_entry[static_cast<std::size_t>(k.index)];
      // The old position and the flipped flag are both settled before the reordering, which is
      // told the new state and where the entry stood.
      const int old = e.menu_position;
      e.enabled = e.enabled != 0 ? 0 : 1;
      reorder_after_edit(k.index, e.enabled == 0, old);
    }
    EXPECT_EQ(positions(), k.expected) << k.what;
  }
}

TEST_F(NarrativeList, ARepeatedPositionIsReportedAndRepaired) {
  set_entries({true, true, true});
  narr_entry[2].menu_position = 2;  // 1, 2, 2: position 3 is missing
  // The lookup is also what triggers the repair: after it the last entry holds the missing
  // position 3.
  EXPECT_EQ(find_narrative_by_position(2), 2);
  EXPECT_TRUE(said("Unable to find narrative #3 in order"));
  EXPECT_EQ(positions(), (std::vector<int>{1, 2, 3}));
}

TEST_F(NarrativeList, RemovingTheCasesLastNarrativeDropsItAndTheNarrativesPage) {
  // With one default, index 1 is the first narrative that may be removed.
  set_entries({true, true, true}, 1);
  totlist->prog_num = 0;
  totlist->num_text = 1;
  totlist->text_format[0] = 1;
  totlist->chart_format[0][0] = 0;
  totlist->chart_format[0][1] = 11;
  totlist->num_charts[0] = 2;
  remove_narrative(1);
  EXPECT_TRUE(said("Deleted N2 narrative has been removed from input case."));
  EXPECT_EQ(positions(), (std::vector<int>{1, 2}));
  EXPECT_EQ(totlist->num_text, 0);
  // The narratives page goes with the count: the page that stays is page 0.
  for (int i = 0; i < totlist->num_charts[0]; ++i) EXPECT_NE(totlist->chart_format[0][i], 11);
}

TEST_F(NarrativeList, ADefaultCannotBeRemovedAndANewOneIsAddedThroughItsWindow) {
  set_entries({true, true, false}, 2);
  const auto before = positions();
  then([] {
    EXPECT_EQ(title(), "Narratives");
    shot("narratives.png");
    focus(0);
  });
  click("Re&move");  // position 1, a default
  // The refused removal leaves the list open, so the same script can go on to add a narrative.
  click("&Add");
  then([] {
    EXPECT_EQ(title(), "Add Narrative");
    shot("narrative_edit.png");
    focus(0);
  });
  type("Letter");
  press(Qt::Key_Tab);
  type("L");
  press(Qt::Key_Tab);
  type("letter.nar");
  press(Qt::Key_Tab);
  // The first Done closes the edit window, the second the list.
  click("&Done");
  click("&Done");
  narratives_screen();
  EXPECT_TRUE(said("cannot remove default narratives installed by VLM."));
  ASSERT_EQ(narr_entry.size(), 4u);
  EXPECT_STREQ(narr_entry[3].name, "Letter");
  // After the two enabled ones; the disabled one moved down.
  EXPECT_EQ(positions(), (std::vector<int>{1, 2, 4, 3}));
  EXPECT_EQ(config_header->num_narratives, 4);
  (void)before;
}

TEST_F(NarrativeList, CancelDropsOnlyTheNarrativeBeingAdded) {
  set_entries({true, true}, 1);
  narr_entry_t kept = narr_entry[1];
  then([] { focus(0); });
  press(Qt::Key_Down);
  click("Edi&t");
  then([] { focus(0); });
  retype("");
  press(Qt::Key_Tab);
  // The answer is set by a step just before Done, so that it is there when the message about the
  // missing title asks for one. The added narrative gets its own answer the same way.
  then([] { ui().answers = {1}; });  // Cancel
  click("&Done");
  then([] { ui().answers = {1}; });
  click("&Add");
  click("&Done");
  click("&Done");
  narratives_screen();
  EXPECT_TRUE(said("Narrative must have title."));
  // The blanked narrative is back under its old name, while the untitled new one is gone.
  ASSERT_EQ(narr_entry.size(), 2u);
  EXPECT_STREQ(narr_entry[1].name, kept.name);
  EXPECT_EQ(positions(), (std::vector<int>{1, 2}));
}

}  // namespace
