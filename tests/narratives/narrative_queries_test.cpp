// The follow-up question reader over small templates, with a recorder in
// place of the window, and the editing of answer blocks.
#include "narratives/narrative_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config.h"
#include "narratives/narrative_support.h"
#include "shell/dates.h"
#include "shell/memory.h"

namespace {

using Lines = std::vector<std::string>;

// Records each question as "KIND n|prompt|help|rows"; pages as "--".
class recorder final : public followup_questions {
 public:
  Lines seen;
  int questions_on_page = 0;
  int stop_at_page_end = -1;  // the page end (counted from 0) at which the user closes
  int page_ends = 0;
  int margins(narr_entry_t&) override { return add("MARGIN"); }
  int integer(std::int16_t*, const std::string& prompt, int minimum, int maximum, int help) override {
    return add("INTEGER|" + prompt + "|" + std::to_string(help) + "|" + std::to_string(minimum) + "-" +
               std::to_string(maximum));
  }
  int text(char* answer, const std::string& prompt, int size, int help) override {
    const long n = (answer - narrlist->text_string[0]) / 80;
    return add("STRING " + std::to_string(n) + "|" + prompt + "|" + std::to_string(help) + "|" + std::to_string(size));
  }
  int yes_no(std::int16_t* answer, const std::string& prompt, int help) override {
    return add("YESNO " + std::to_string(answer - new45list->answers) + "|" + prompt + "|" + std::to_string(help));
  }
  int state(int n, const std::string& prompt, bool possessions, bool provinces, int rows, int help) override {
    return add("STATE " + std::to_string(n) + "|" + prompt + "|" + std::to_string(help) + "|" + std::to_string(rows) +
               (possessions ? "|poss" : "") + (provinces ? "|prov" : ""));
  }
  int list(std::int16_t* answer, const std::string& prompt, const std::vector<std::string>& items, int rows,
           int help) override {
    std::string all;
    for (const std::string& item : items) all += "/" + item;
    return add("LIST " + std::to_string(answer - new45list->answers) + "|" + prompt + "|" + std::to_string(help) + "|" +
               std::to_string(rows) + "|" + all);
  }
  int block(int n, const std::string& prompt, int rows, bool asset, int help) override {
    return add(std::string(asset ? "ASSET " : "BLOCK ") + std::to_string(n) + "|" + prompt + "|" +
               std::to_string(help) + "|" + std::to_string(rows));
  }
  int end_page() override {
    if (questions_on_page == 0) return 0;
    seen.push_back("--");
    questions_on_page = 0;
    return page_ends++ == stop_at_page_end ? 1 : 0;
  }
  void warn(const std::string& text) override { seen.push_back("WARN|" + text); }

 private:
  int add(const std::string& text) {
    seen.push_back(text);
    ++questions_on_page;
    return 0;
  }
};

class FollowupReading : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_narrative_case();
    entry.layout[2] = 60;
  }
  void TearDown() override {
    for (auto& slot : narrlist->text_add) {
      char** list = slot;
      free_string_list(&list);
      slot = nullptr;
    }
    narrative = narrative_state{};
  }
  Lines read(const std::string& text, recorder& r) {
    template_text file;
    file.bytes.assign(text.begin(), text.end());
    FakeBackend fake;
    read_narrative_followups(file, entry, r);
    messages = shown_messages(fake);
    return r.seen;
  }
  Lines read(const std::string& text) {
    recorder r;
    return read(text, r);
  }
  narr_entry_t entry;
  std::vector<std::string> messages;
};

TEST_F(FollowupReading, CommandsBuildTheirQuestionsWithOptionsAndDefaults) {
  const char* text = "Dear .NAME,\n"
                     ".QUERY STATE1 Donor's state of residence:\n"
                     "  .query statePOSSprov2 Where is the property?\n"
                     ".QUERY /help350 /len3 STRING4 Donor's spouse:\n"
                     ".QUERY YESNO29 Include the acknowledgment letter?\n"
                     ".QUERY /len8 ADDRESS1 Donor's mailing address:\n"
                     ".QUERY /len7 ASSETBLOCK3 First asset given:\n"
                     ".QUERY TAB\n"
                     ".QUERY AUTOPAGE\n"
                     ".QUERY MARGIN\n"
                     ".QUERY LIST1 Number of donors:\n"
                     ".QUERY ITEM One donor\n"
                     "\n"
                     ".QUERY ITEM Two donors\n"
                     ".QUERY ENDLIST\n"
                     ".QUERY STRING 5 Spaced number\n";
  EXPECT_EQ(read(text),
            (Lines{"STATE 1|Donor's state of residence:|547|-1", "STATE 2|Where is the property?|547|-1|poss|prov",
                   "STRING 4|Donor's spouse:|350|80", "YESNO 29|Include the acknowledgment letter?|193",
                   "BLOCK 1|Donor's mailing address:|191|8", "ASSET 3|First asset given:|191|4",
                   "INTEGER|Tab Setting:|335|0-59", "INTEGER|Automatic Page Length:|336|0-100", "MARGIN",
                   "LIST 101|Number of donors:|548|-1|/One donor/Two donors", "STRING 5|5 Spaced number|192|80"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(FollowupReading, ConditionsSkipBranchesAndAnswerConditionsEndThePage) {
  const char* text = ".QUERY STRING1 Name:\n"
                     ".QUERY IF yesno29\n"
                     ".QUERY STRING2 Yes branch\n"
                     ".QUERY IF windows\n"
                     ".QUERY STRING3 Inner, only when the outer branch is read\n"
                     ".QUERY ENDIF\n"
                     ".QUERY ELSE\n"
                     ".QUERY STRING4 No branch\n"
                     ".QUERY WINDOW\n"
                     ".QUERY ENDIF\n"
                     ".QUERY IF windows\n"
                     ".QUERY STRING5 Platform word\n"
                     ".QUERY ENDIF\n";
  EXPECT_EQ(read(text),
            (Lines{"STRING 1|Name:|192|80", "--", "STRING 4|No branch|192|80", "--", "STRING 5|Platform word|192|80"}));
  new45list->answers[29] = 1;
  EXPECT_EQ(read(text), (Lines{"STRING 1|Name:|192|80", "--", "STRING 2|Yes branch|192|80",
                               "STRING 3|Inner, only when the outer branch is read|192|80",
                               // WINDOW in the skipped branch still ends the page.
                               "--", "STRING 5|Platform word|192|80"}));
  // The user closes on the first page: nothing after it is read.
  recorder r;
  r.stop_at_page_end = 0;
  EXPECT_EQ(read(text, r), (Lines{"STRING 1|Name:|192|80", "--"}));
}

// The length conditions read the words before the rest of the condition;
// in a follow-up they see the whole line too.
TEST_F(FollowupReading, LengthConditionsReadTheirOperator) {
  const char* text = ".QUERY IF length string3 = 3 letters, a rest too long to be kept in place\n"
                     ".QUERY STRING1 Three letters\n"
                     ".QUERY ENDIF\n"
                     ".QUERY IF length string3 > 3 letters, a rest too long to be kept in place\n"
                     ".QUERY STRING2 More\n"
                     ".QUERY ENDIF\n";
  std::strcpy(narrlist->text_string[3], "abc");
  EXPECT_EQ(read(text), (Lines{"STRING 1|Three letters|192|80"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(FollowupReading, FaultyLinesAreReportedAndCostOnlyTheirLine) {
  // clang-format off
  const struct {
    const char* text;
    Lines seen;
    const char* message;
  } rows[] = {
      {".QUERY BOGUS3 What?\n.QUERY STRING1 Next\n", {"STRING 1|Next|192|80"},
       "unrecognized command at line 1: .QUERY BOGUS3 What?"},
      {".QUERY /help 350 STRING1 x\n", {}, "unrecognized command at line 1: .QUERY /help 350 STRING1 x"},
      {".QUERY IF gift a\n.QUERY STRING1 x\n.QUERY ENDIF\n", {}, "unrecognized condition at line 1: .QUERY IF gift a"},
      {".QUERY IF yesno1\n.QUERY STRING1 x\n", {}, "no matching .QUERY ENDIF at line 3 for .QUERY IF yesno1 at line 1."},
      {".QUERY ENDIF\n.QUERY STRING1 never\n", {}, ".QUERY ENDIF at line 1 has no matching .QUERY IF"},
      // A list that runs into the end of the file builds nothing.
      {".QUERY LIST2 Pick\n.QUERY ITEM a\n", {}, nullptr},
      // Its ITEM lines followed by another command: the items stay, that line is lost.
      {".QUERY LIST2 Pick\n.QUERY ITEM a\n.QUERY STRING1 lost\n.QUERY STRING2 kept\n",
       {"LIST 102|Pick|548|-1|/a", "STRING 2|kept|192|80"}, nullptr},
      {".QUERY WARN Answer these after the gift is made.\n", {"WARN|Answer these after the gift is made."}, nullptr},
  };
  // clang-format on
  for (const auto& row : rows) {
    EXPECT_EQ(read(row.text), row.seen) << row.text;
    if (row.message != nullptr)
      EXPECT_EQ(messages, (std::vector<std::string>{std::string("Error: ") + row.message})) << row.text;
    else
      EXPECT_TRUE(messages.empty()) << row.text;
  }
}

TEST_F(FollowupReading, ALevelReadsAtMostFiftyCommandLines) {
  std::string text;
  for (int i = 0; i < 52; ++i) text += ".QUERY STRING" + std::to_string(i % 10) + " Q" + std::to_string(i) + "\n";
  const Lines seen = read(text);
  ASSERT_EQ(seen.size(), 50u);
  EXPECT_EQ(seen.back(), "STRING 9|Q49|192|80");
  // Nested: the inner level stops at 50 and its ENDIF is missed; the outer
  // level reads on (the 51st line is lost) and meets that ENDIF alone.
  EXPECT_EQ(read(".QUERY IF windows\n" + text + ".QUERY ENDIF\n").size(), 51u);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("no matching .QUERY ENDIF"), std::string::npos);
  EXPECT_NE(messages[1].find("has no matching .QUERY IF"), std::string::npos);
}

TEST_F(FollowupReading, BlockRowsAreAddedReplacedAndDeleted) {
  EXPECT_EQ(store_block_row(4, 1, "below the first empty row"), 0);
  EXPECT_EQ(store_block_row(4, 0, "   "), 0);
  EXPECT_EQ(store_block_row(4, 0, "One"), 1);
  EXPECT_EQ(store_block_row(4, 1, "Two"), 2);
  EXPECT_EQ(store_block_row(4, 2, "Three"), 3);
  EXPECT_EQ(store_block_row(4, 3, "Four"), 4);
  EXPECT_EQ(store_block_row(4, 0, "One, changed"), 4);
  // Deleting row 2 moves lines 3 and 4 up.
  EXPECT_EQ(store_block_row(4, 1, ""), 3);
  char** lines = narrlist->text_add[4];
  ASSERT_NE(lines, nullptr);
  EXPECT_STREQ(lines[0], "One, changed");
  EXPECT_STREQ(lines[1], "Three");
  EXPECT_STREQ(lines[2], "Four");
  EXPECT_EQ(lines[3], nullptr);
  // A line is cut at 57 characters; at most 10 lines.
  EXPECT_EQ(store_block_row(4, 3, std::string(70, 'x').c_str()), 4);
  EXPECT_EQ(std::strlen(narrlist->text_add[4][3]), 57u);
  for (int row = 4; row < 12; ++row) store_block_row(4, row, "more");
  EXPECT_EQ(answer_block_lines(4), 10);
  for (int k = 0; k < 10; ++k) store_block_row(4, 0, "");
  EXPECT_EQ(answer_block_lines(4), 0);
  EXPECT_EQ(static_cast<char**>(narrlist->text_add[4]), nullptr);
}

TEST_F(FollowupReading, AssetDatesAndAmountsAreRewritten) {
  std::int16_t y = 0, m = 0, d = 0;
  get_today(&y, &m, &d);
  const std::string next_year_two_digits = std::to_string((y + 1) % 100);
  const struct {
    std::string typed;
    std::string stored;
    bool invalid;
  } dates[] = {
      {"3/15/2021", "3/15/2021", false},
      {"3/15/21", "3/15/2021", false},
      // A two-digit year that would lie in the future is of the last century.
      {"3/15/98", "3/15/1998", false},
      {"1/1/" + next_year_two_digits, "1/1/" + std::to_string(y + 1 - 100), false},
      {"", "-", false},
      {"13/45/2020", "-", true},
      {"unknown", "unknown", false},
      {"-", "-", false},
  };
  for (const auto& row : dates) {
    bool invalid = false;
    EXPECT_EQ(asset_date_text(row.typed.c_str(), &invalid), row.stored) << row.typed;
    EXPECT_EQ(invalid, row.invalid) << row.typed;
  }
  EXPECT_EQ(asset_amount_text("12,500"), "$12,500.00");
  EXPECT_EQ(asset_amount_text("$7"), "$7.00");
  EXPECT_EQ(asset_amount_text("see appraisal"), "see appraisal");
}

}  // namespace

namespace {

// The installed agreement asks for the state whose law governs it only when
// the organization was set up without one (and the donor's state does not
// govern), and asks it last, where a page of questions ends anyway.
TEST_F(FollowupReading, TheAgreementAsksForTheGoverningStateOnlyWhenNoneIsSet) {
  std::ifstream in(VLM_INSTALLED_DATA_DIR "/annagree.nar", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  const auto asks = [](const Lines& seen) {
    for (const std::string& line : seen)
      if (line.rfind("STATE 2|", 0) == 0) return true;
    return false;
  };
  ASSERT_EQ(totlist->head_save, 0);
  org_info[0].state[0] = '\0';
  Lines seen = read(text);
  EXPECT_TRUE(asks(seen));
  EXPECT_EQ(seen.back().rfind("STATE 2|State whose law governs the agreement", 0), 0u) << seen.back();
  // The donor's state of residence stays on the page of the first questions.
  const auto state1 =
      std::find_if(seen.begin(), seen.end(), [](const std::string& line) { return line.rfind("STATE 1|", 0) == 0; });
  ASSERT_NE(state1, seen.end());
  ASSERT_NE(state1 + 1, seen.end());
  EXPECT_EQ(state1[1].rfind("LIST 101|", 0), 0u) << state1[1];
  std::strcpy(org_info[0].state, "IL");
  EXPECT_FALSE(asks(read(text)));
  org_info[0].state[0] = '\0';
  org_info[0].law_of_donor_state = 1;
  EXPECT_FALSE(asks(read(text)));
}

}  // namespace
