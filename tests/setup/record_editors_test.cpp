// The list editors of Customize on the real Qt backend, driven with keys:
// pooled funds and disclaimers, their checks, Cancel that drops only a
// record being added, and the case that used a removed record.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "case/option_predicates.h"
#include "setup/disclaimers.h"
#include "setup/pooled_funds.h"
#include "setup_fixture.h"

namespace {

// Edits pooled funds and disclaimers through their list windows and checks the records, their
// counts in the configuration header and the case that refers to them. Clicks, keys and then()
// steps are queued first and run while pooled_funds_screen() or disclaimers_screen() is open. The
// case names a fund by its letter but a disclaimer by its index, so removals affect the two
// differently. The Cancel tests compare the whole saved configuration before and after, which also
// catches changes outside the edited record.
class RecordEditors : public SetupWindowTest {
 protected:
  // The configuration file as Save Configuration would write it now.
  std::string saved_configuration() {
    // A result of 0 means that writing failed. The file is read back as raw bytes so that two
    // calls can be compared exactly.
    EXPECT_NE(write_configuration_file(dir.string() + "/"), 0);
    std::ifstream in(dir / "vlmw32.dat", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static pifentry_t fund(char letter, const char* name) {
    pifentry_t f{};
    f.letter = letter;
    std::snprintf(f.name_1, sizeof f.name_1, "%s", name);
    // Both rates differ from the 3 percent given to an added fund, so a test can tell the two
    // apart.
    f.quote_rate = 4.0;
    f.highest_return = 0.05;
    return f;
  }
  static void set_funds(std::vector<pifentry_t> funds) {
    pifentry = std::move(funds);
    // The header's count is kept equal to the number of records, and every change of the vector
    // here must set it too.
    config_header->num_pooled_funds = static_cast<std::int16_t>(pifentry.size());
  }
};

TEST_F(RecordEditors, TheNextFundLetterCountsLowerCaseAsUpper) {
  struct Case {
    std::vector<char> used;
    char next;
  };
  // Letters are given out from Z downwards. With Z and Y used the next is X, and a lower case 'z'
  // blocks Z just the same. When all 26 are taken, the result is '9'.
  const Case cases[] = {{{}, 'Z'}, {{'Z', 'Y'}, 'X'}, {{'z', 'Y'}, 'X'}};
  for (const Case& k : cases) {
    std::vector<pifentry_t> funds;
    for (char c : k.used) funds.push_back(fund(c, "F"));
    set_funds(funds);
    EXPECT_EQ(next_free_pif_letter(), k.next);
  }
  std::vector<pifentry_t> all;
  for (char c = 'A'; c <= 'Z'; ++c) all.push_back(fund(c, "F"));
  set_funds(all);
  EXPECT_EQ(next_free_pif_letter(), '9');
}

TEST_F(RecordEditors, AnAddedFundStartsOnTheNextLetterWithThreePercent) {
  set_funds({});
  then([] {
    EXPECT_EQ(title(), "Pooled Funds");
    shot("pooled_funds_empty.png");
  });
  click("&Add");
  then([] {
    EXPECT_EQ(title(), "Add Pooled Fund");
    EXPECT_EQ(entry_text(2), "Z");
    shot("pooled_fund_edit.png");
    focus(0);
  });
  type("Growth");
  press(Qt::Key_Tab);
  type("Fund");
  press(Qt::Key_Tab);
  click("&Done");
  then([] { shot("pooled_funds.png"); });
  click("&Done");
  pooled_funds_screen();
  ASSERT_EQ(pifentry.size(), 1u);
  EXPECT_EQ(config_header->num_pooled_funds, 1);
  EXPECT_EQ(pifentry[0].letter, 'Z');
  // The same 3 percent is held in two units: quote_rate as a percentage, highest_return as a
  // fraction.
  EXPECT_DOUBLE_EQ(pifentry[0].quote_rate, 3.0);
  EXPECT_DOUBLE_EQ(pifentry[0].highest_return, 0.03);
  // The display name joins the two typed name lines with a blank, and the short name is built from
  // the fund's letter.
  EXPECT_STREQ(pifentry[0].display_name, "Growth Fund");
  EXPECT_STREQ(pifentry[0].short_name, "Z PIF");
  EXPECT_EQ(changed_options[CHANGED_POOLED_FUNDS], 1);
}

TEST_F(RecordEditors, TheFundLetterRefusesLowerCaseAndAnotherFundsLetter) {
  set_funds({fund('Z', "First"), fund('Y', "Second")});
  struct Case {
    const char* typed;
    const char* message;
    char stored;  // 0: refused, the letter stays 'Y'
  };
  const Case cases[] = {{"a", "lower case letters are not allowed!", 0},
                        {"Z", "Z is already used by Pooled Fund 1.", 0},
                        {"#", "characters other than upper case letters are permitted, but not recommended.", '#'}};
  for (const Case& k : cases) {
    // The '#' case really changes the letter, so each round starts again from 'Y' and an empty
    // message list.
    pifentry[1].letter = 'Y';
    ui().messages.clear();
    then([] { focus(0); });
    press(Qt::Key_Down);
    click("Edi&t");
    then([] { focus(2); });
    retype(k.typed);
    press(Qt::Key_Tab);
    then([k] {
      EXPECT_TRUE(said(k.message)) << k.typed;
      // A refused letter keeps the focus.
      EXPECT_EQ(focus_entry(), k.stored == 0 ? 2 : 3) << k.typed;
    });
    // A refused letter must be replaced before the editor can be finished. 'Y' is the fund's own
    // letter, so it does not count as used by another fund.
    if (k.stored == 0) {
      retype("Y");
      press(Qt::Key_Tab);
    }
    click("&Done");
    click("&Done");
    pooled_funds_screen();
    EXPECT_EQ(pifentry[1].letter, k.stored == 0 ? 'Y' : k.stored) << k.typed;
  }
}

TEST_F(RecordEditors, CancelDropsANewFundAndKeepsAnExistingOneAsItWas) {
  set_funds({fund('Z', "Kept")});
  const std::string before = saved_configuration();
  // An existing fund blanked and cancelled: it stays, as it was.
  then([] { focus(0); });
  click("Edi&t");
  then([] { focus(0); });
  retype("");
  press(Qt::Key_Tab);
  // This answer serves the first question, from the blanked fund. The second is set inside a
  // then() step, because assigning it here as well would overwrite the first before the script had
  // started.
  ui().answers = {1};  // Cancel
  click("&Done");
  // A new fund left without a name and cancelled: it goes.
  then([] { ui().answers = {1}; });
  click("&Add");
  click("&Done");
  click("&Done");
  pooled_funds_screen();
  EXPECT_TRUE(said("You must label your pooled fund. You may retry or cancel this fund."));
  ASSERT_EQ(pifentry.size(), 1u);
  EXPECT_STREQ(pifentry[0].name_1, "Kept");
  // Equal bytes show that neither the cancelled edit nor the dropped fund left a trace in what
  // would be saved.
  EXPECT_EQ(saved_configuration(), before);
}

TEST_F(RecordEditors, RemovingAFundTheCaseUsesSaysSo) {
  set_funds({fund('Z', "First"), fund('Y', "Second")});
  // fund() fills in only name_1, so the names derived from it are built here before the fund is
  // shown and removed.
  build_pooled_fund_names(pifentry[0]);
  // The case refers to the fund through its letter 'Z' in the answer that goes with option 'x';
  // this is what brings up the second message.
  optlist->optchar[0] = 'x';
  optlist->anschar[0] = 'Z';
  then([] { focus(0); });
  click("Re&move");
  click("&Done");
  pooled_funds_screen();
  EXPECT_TRUE(said("Remove pooled fund 1 (First)?"));
  EXPECT_TRUE(said("The input case uses the removed pooled fund First"));
  ASSERT_EQ(pifentry.size(), 1u);
  EXPECT_EQ(config_header->num_pooled_funds, 1);
  // Reset by hand so that the option does not stay behind in the shared option list.
  optlist->optchar[0] = 0;
}

TEST_F(RecordEditors, DisclaimerLinesEndWithTheBlanksThatJoinThem) {
  struct Case {
    std::string text, stored;
  };
  const std::string s77(76, 'a'), s78(77, 'a'), s79(79, 'a');
  // A stored line has at most 79 characters. A sentence end gets two blanks where they fit: 77 + 2
  // = 79, but 78 leaves room for one. A plain word gets one blank, and a full line, a line already
  // ending in a blank and an empty line stay as they are.
  const Case cases[] = {{s77 + ".", s77 + ".  "},  // 77 characters ending a sentence: two blanks
                        {s78 + ".", s78 + ". "},   // 78: room for one
                        {"word", "word "},        {s79, s79}, {"ends ", "ends "}, {"", ""}};
  for (const Case& k : cases) EXPECT_EQ(line_with_trailing_blank(k.text), k.stored) << k.text;
}

TEST_F(RecordEditors, DisclaimerLinesFillInOrderAndABlankLineMovesTheRestUp) {
  disclaimers = {{"First. ", "Second ", "Third "}};
  config_header->num_disclaimers = 1;
  totlist->num_disc = 0;
  click("Edi&t");
  then([] {
    EXPECT_EQ(title(), "Edit Disclaimer");
    shot("disclaimer_edit.png");
    focus(0);
  });
  // The blank first line is dropped and the others move up. The focus stays on entry 0, which now
  // shows "Second ", so the user can go on from the same place.
  retype("");
  press(Qt::Key_Tab);
  then([] {
    EXPECT_EQ(disclaimers[0], (text_list{"Second ", "Third "}));
    EXPECT_EQ(focus_entry(), 0);
    EXPECT_EQ(entry_text(0), "Second ");
    focus(2);  // the line after the last
  });
  // With two lines left, entry 2 is the next free one. The typed sentence is stored with two
  // blanks after it, and entry 3 becomes the new free line.
  type("New end.");
  press(Qt::Key_Tab);
  then([] {
    EXPECT_EQ(focus_entry(), 3);
    EXPECT_EQ(disclaimers[0], (text_list{"Second ", "Third ", "New end.  "}));
  });
  press(Qt::Key_Tab);
  // Line 5 cannot be entered while there are three lines: the focus skips on.
  then([] { EXPECT_EQ(focus_entry(), 10); });
  click("&Done");
  click("&Done");
  disclaimers_screen();
  EXPECT_EQ(changed_options[CHANGED_DISCLAIMERS], 1);
}

TEST_F(RecordEditors, ABlankDisclaimerIsRefusedAndCancelDropsOnlyANewOne) {
  disclaimers = {{"Kept "}};
  config_header->num_disclaimers = 1;
  // An index equal to the number of disclaimers stands for none, so with one disclaimer that is 1.
  totlist->num_disc = 1;  // none
  const std::string before = saved_configuration();
  click("Edi&t");
  then([] { focus(0); });
  retype("");
  press(Qt::Key_Tab);
  then([] { ui().answers = {1}; });
  click("&Done");
  then([] { ui().answers = {1}; });
  // The new disclaimer is left blank and cancelled, which must bring the count back to one;
  // otherwise the case's 1 would name a real disclaimer instead of none.
  click("&Add");
  click("&Done");
  then([] { shot("disclaimers.png"); });
  click("&Done");
  disclaimers_screen();
  EXPECT_TRUE(said("Blank disclaimers are not allowed. You may retry or cancel this disclaimer."));
  EXPECT_EQ(disclaimers, (std::vector<text_list>{{"Kept "}}));
  EXPECT_EQ(totlist->num_disc, 1);
  EXPECT_EQ(saved_configuration(), before);
}

TEST_F(RecordEditors, RemovingTheCasesDisclaimerLeavesItWithNoneAndAnEarlierOneKeepsItsChoice) {
  struct Case {
    int removed;
    std::int16_t chosen, after;
    bool note;
  };
  // Three disclaimers; 3 is "none".
  const Case cases[] = {{0, 0, 2, true}, {0, 1, 0, false}, {2, 1, 1, false}, {0, 3, 2, false}};
  for (const Case& k : cases) {
    disclaimers = {{"One "}, {"Two "}, {"Three "}};
    config_header->num_disclaimers = 3;
    totlist->num_disc = k.chosen;
    ui().messages.clear();
    // The list starts on the case's disclaimer.
    then([] { focus(0); });
    // Home makes the Down keys count from the first disclaimer, whatever row the list opened on.
    press(Qt::Key_Home);
    for (int i = 0; i < k.removed; ++i) press(Qt::Key_Down);
    click("Re&move");
    click("&Done");
    disclaimers_screen();
    EXPECT_EQ(disclaimers.size(), 2u);
    EXPECT_EQ(totlist->num_disc, k.after) << k.removed << " " << k.chosen;
    EXPECT_EQ(said("the case now has none"), k.note) << k.removed << " " << k.chosen;
  }
}

}  // namespace
