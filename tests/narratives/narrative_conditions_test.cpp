// Condition words over small fixture cases, the shared tests behind them and
// the messages of malformed comparisons.
#include "narratives/narrative_conditions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "narratives/narrative_predicates.h"
#include "narratives/narrative_support.h"
#include "narratives/state_table.h"
#include "output/output_hooks.h"

namespace {

// The line texts are writable arrays rather than literals because the case's text lists hold plain
// char pointers.
char block_line_a[] = "first line";
char block_line_b[] = "second line";
// The null entry ends the list, so its length is 2: "length block4 > 1" holds, while ">= 2", taken
// as '>', asks 2 > 2 and fails. The list has static storage, so a row only lends it to text_add
// and nothing may free it.
char* two_lines[] = {block_line_a, block_line_b, nullptr};

// Cuts text that is too long and always ends it with a null, so a fixture value can't run past its
// record field.
void set_text(char* field, std::size_t size, const char* text) { std::snprintf(field, size, "%s", text); }
// Takes the size from the field itself, so the field must be a real char array. With a pointer,
// sizeof would give the pointer's size and the text would be cut short.
#define SET(field, text) set_text(field, sizeof field, text)

// Writes all four fields on every call, so leaving out the term arguments resets them to 0. In the
// table, lives(3, 3, 20, 1) gives one non-term life, which leaves more than one term life, while a
// fixed_term of 0 means no term even when a length of 20 is given.
void lives(int count, int fixed_term, double term = 0, int term_life = 0) {
  agelist->num_lives = static_cast<std::int16_t>(count);
  agelist->fixed_term = static_cast<std::int16_t>(fixed_term);
  agelist->term_length = term;
  agelist->term_life = static_cast<std::int16_t>(term_life);
}
// Puts one letter in each option slot, so "ua" makes two options with 'u' in slot 0 and 'a' in
// slot 1. Only the letters and the count change: other per-option fields keep their values, and no
// terminator is written. The string must fit in optchar.
void options(const char* letters) {
  optlist->num_options = static_cast<std::int16_t>(std::strlen(letters));
  for (int i = 0; letters[i] != '\0'; ++i) optlist->optchar[i] = letters[i];
}

// One table line: a condition, the case it is asked about and the answer expected.
struct Row {
  const char* condition;  // the text after ".IF " as prepared
  // Runs on a freshly cleared case, so it sets only the fields its row depends on; an empty body
  // asks about the blank case.
  std::function<void()> setup;
  // Zero-based option the condition is asked for. With "uau", "first gift u" is true at 0 and
  // false at 2, and "last gift u" is true at 2.
  int slot;
  bool expected;
};

// The case records, hooks and counting state are globals shared by the whole test program, so this
// fixture clears the case before each test and puts the other state back afterwards.
class Conditions : public ::testing::Test {
 protected:
  void SetUp() override { clear_narrative_case(); }
  void TearDown() override {
    // Left at 1, this would make conditions in later tests report messages.
    counting_pass = 0;
    output_hooks() = OutputHooks{};
    narrative = narrative_state{};
  }
  // Collects the windows that messages open. The tests read them through shown_messages, or check
  // that there are none.
  FakeBackend fake;
};

// Each row stands alone, so rows can be added or moved freely. Some answers need working out:
// "list2 1 3" is true for a stored answer of 2 because stored choices count from 0 and the text
// from 1. "giftdate = 3-15-24" matches 3/15/1924 because the two-digit year is read as 1924, and
// dashes work like slashes.
TEST_F(Conditions, WordsOverFixtureCases) {
  // clang-format off
  const Row rows[] = {
      // Answers and blocks.
      {"string3 ", [] { SET(narrlist->text_string[3], "  Yes "); }, 0, true},
      {"STRING3 yes ", [] { SET(narrlist->text_string[3], "  Yes "); }, 0, true},
      {"string3 no ", [] { SET(narrlist->text_string[3], "Yes"); }, 0, false},
      {"string3 ", [] { SET(narrlist->text_string[3], "   "); }, 0, false},
      {"string12 Ann Smith  ", [] { SET(narrlist->text_string[12], "ann smith"); }, 0, true},
      {"yesno5 ", [] { new45list->answers[5] = 1; }, 0, true},
      {"yesno5 ", [] {}, 0, false},
      {"state1 NY NJ CT ", [] { SET(narrlist->text_state[1], "nj"); }, 0, true},
      {"state1 NY NJ CT ", [] { SET(narrlist->text_state[1], "PA"); }, 0, false},
      {"state1 NY NJ CT ", [] {}, 0, false},  // an empty answer is in no list
      {"state1 ", [] { SET(narrlist->text_state[1], "NY"); }, 0, false},
      {"list2 1 3 ", [] { new45list->answers[102] = 2; }, 0, true},
      {"list2 1 3 ", [] { new45list->answers[102] = 1; }, 0, false},
      {"list2 1 ", [] {}, 0, true},
      {"block4 ", [] { narrlist->text_add[4] = two_lines; }, 0, true},
      {"block4 ", [] {}, 0, false},
      {"length block4 > 1 ", [] { narrlist->text_add[4] = two_lines; }, 0, true},
      {"length block4 >= 2 ", [] { narrlist->text_add[4] = two_lines; }, 0, false},  // read as '>'
      {"length block4 < 5 ", [] {}, 0, false},  // no line list at all
      {"length string3 = 3 ", [] { SET(narrlist->text_string[3], "abc"); }, 0, true},
      {"length charhead > 1 ", [] { charity_rec[0].heading = {"Line 1", "Line 2"}; }, 0, true},
      // Organization texts and settings.
      {"orglegalname Good Works ", [] { SET(org_info[0].legal_name, "Good Works"); }, 0, true},
      {"orglegalnamecontinued ", [] { SET(org_info_61[0].legal_name_2, "Foundation"); }, 0, true},
      {"orgstate ny nj ", [] { SET(org_info[0].state, "NJ"); }, 0, true},
      {"orgtype 2 ", [] { org_info[0].pa_institution_type = 1; }, 0, true},
      {"MinimumGiftAdditionGA < MinimumGiftGA ",
       [] {
         // Both sides of the comparison are setting names, so it is the stored amounts that are
         // compared: 5000 < 10000.
         org_info_72[0].min_annuity = 10000;
         org_info_72[0].min_annuity_addition = 5000;
       },
       0, true},
      {"disclaimer ", [] { configuration.config_header.num_disclaimers = 1; }, 0, true},
      {"disclaimer ", [] { totlist->num_disc = 1; configuration.config_header.num_disclaimers = 1; }, 0, false},
      {"name ", [] { SET(totlist->name, "Ann Smith"); }, 0, true},
      {"by ", [] {}, 0, false},
      {"date ", [] { output_hooks().personalization_date = [] { return "May 1, 2026"; }; }, 0, true},
      // Option letters, kinds and frequencies.
      {"gift a ", [] { options("ua"); }, 1, true},
      {"gift a ", [] { options("ua"); }, 0, false},
      {"gifta ", [] { options("a"); }, 0, true},  // further letters join the letter list
      {"any gift u ", [] { options("au"); }, 0, true},
      {"first gift u ", [] { options("uau"); }, 0, true},
      {"first gift u ", [] { options("uau"); }, 2, false},
      {"last gift u ", [] { options("uau"); }, 2, true},
      {"giftx B ", [] { options("p"); optlist->anschar[0] = 'B'; }, 0, true},
      {"giftx b ", [] { options("p"); optlist->anschar[0] = 'B'; }, 0, false},  // exact case
      {"giftu fg ", [] { options("u"); optlist->unit_type[0] = 3; }, 0, true},
      {"giftu r ", [] { options("u"); optlist->unit_type[0] = 3; }, 0, false},
      {"first giftu r ", [] { options("a"); }, 0, false},  // no unitrust at all
      {"any giftu r ", [] { options("ua"); }, 0, true},
      {"freq q m ", [] { options("u"); optlist->freq_name[0] = "quarterly"; }, 0, true},
      {"freq a ", [] { options("u"); optlist->freq_name[0] = ""; }, 0, false},
      {"first option ", [] { options("aa"); }, 0, true},
      {"last option ", [] { options("aa"); }, 1, true},
      {"last option ", [] { options("aa"); }, 0, false},
      {"installments ", [] { options("b"); new70list->num_installments[0] = 3; }, 0, true},
      {"debt ", [] { options("b"); optlist->mort_debt[0] = 100; }, 0, true},
      {"part gift ", [] { options("o"); optlist->part_gift[0] = 0.5; }, 0, true},
      {"retained life estate for farm ", [] { options("r"); }, 0, true},
      {"grantor ", [] { options("l"); optlist->grantor_flag[0] = 1; }, 0, true},
      {"any non-grantor ", [] { options("al"); }, 1, true},
      // Property and gain.
      {"property type long term + cash ",
       [] {
         // Type 5 is a mixture described by its amounts: long-term gain property of 100 with cash
         // of 50 answers to "long term + cash". The next row shows that type 5 without amounts is
         // not plain "long term", which type 1 is.
         options("a");
         new62list->property_type[0] = 5;
         new63list->ltg_value = 100;
         new63list->cash_amount = 50;
       },
       0, true},
      {"property type long term ", [] { options("a"); new62list->property_type[0] = 5; }, 0, false},
      {"property type long term ", [] { options("a"); new62list->property_type[0] = 1; }, 0, true},
      {"any property type loss ", [] { options("aa"); new62list->property_type[1] = 4; }, 0, true},
      {"gain long term ", [] { options("a"); new62list->property_type[0] = 1; new60list->amount_word[0] = 1; }, 0, true},
      {"any cash ", [] { options("aa"); new62list->property_type[0] = new62list->property_type[1] = 1; }, 0, false},
      {"any cash ", [] { options("aa"); new62list->property_type[0] = 1; }, 0, true},
      {"capgainexclusion = 250,000 ", [] { options("e"); new70list->exclusion_code[0] = 1; }, 0, true},
      {"capgainexclusion = 0 ", [] { options("e"); new70list->exclusion_code[0] = 1; }, 0, false},
      {"capgainexclusion = 0 ", [] { options("a"); new70list->exclusion_code[0] = 1; }, 0, true},
      // Dates and lives.
      {"giftdate >= 1/1/2020 ", [] { SET(agelist->gift_date, "3/15/2024"); }, 0, true},
      {"giftdate < 1/1/2020 ", [] { SET(agelist->gift_date, "3/15/2024"); }, 0, false},
      {"giftdate = 3-15-24 ", [] { SET(agelist->gift_date, "3/15/1924"); }, 0, true},
      {"lives ", [] { lives(2, 0); }, 0, true},
      {"lives ", [] { lives(2, 2, 20); }, 0, false},
      {"lives >= 2 ", [] { lives(3, 0); }, 0, true},
      {"lives = 10 ", [] { lives(1, 0); }, 0, true},  // one digit: 1
      {"lives < 2 ", [] { lives(2, 0); }, 0, false},
      {"term ", [] { lives(0, 1, 20); }, 0, true},
      {"term = 20 ", [] { lives(0, 1, 20); }, 0, true},
      {"term = 20 ", [] { lives(0, 1, 20.0002); }, 0, false},
      {"term > 10 ", [] { lives(1, 0, 20); }, 0, false},  // no term at all
      {"term lives > 1 ", [] { lives(3, 3, 20, 1); }, 0, true},
      {"non-term lives = 1 ", [] { lives(3, 3, 20, 1); }, 0, true},
      {"term lives > 0 ", [] { lives(3, 1, 20, 1); }, 0, false},
      {"shorter lives/term ", [] { lives(2, 2, 20); }, 0, true},
      {"lives & shorter lives/term ", [] { lives(3, 3, 20, 1); }, 0, true},
      {"gender1 f ", [] { lives(2, 0); new53list->gender[0] = 2; }, 0, true},
      {"gender2 m ", [] { lives(2, 0); new53list->gender[1] = 2; }, 0, false},
      {"gender3 f ", [] { lives(2, 0); new53list->gender[2] = 2; }, 0, false},  // not a life of the case
      {"gender3 x ", [] { lives(2, 0); }, 0, true},
      {"any gender blank ", [] { lives(2, 0); new53list->gender[0] = 1; }, 0, true},
      // Editions and constants.
      {"windows ", [] {}, 0, true},
      {"mac ", [] {}, 0, false},
      {"dos ", [] {}, 0, false},
      {"webapp ", [] {}, 0, false},
      {"formrevisedor ", [] {}, 0, false},
      {"includecadisclosure ", [] {}, 0, false},
      {"pause ", [] {}, 0, true},
      {"discrateother ", [] { totlist->life_dorate = 3; }, 0, true},
      {"any narrative PL GAA ",
       [] {
         // The case uses one narrative, chosen by number from the three built-in entries. The
         // condition lists several names, and matching one of them is enough.
         narr_entry = {builtin_narrative(0), builtin_narrative(1), builtin_narrative(2)};
         totlist->num_text = 1;
         totlist->text_format[0] = 2;
       },
       0, true},
      {"any narrative GA ",
       [] {
         // Same setup as the row before; only the names in the condition differ, so the false
         // answer comes from the name comparison.
         narr_entry = {builtin_narrative(0), builtin_narrative(1), builtin_narrative(2)};
         totlist->num_text = 1;
         totlist->text_format[0] = 2;
       },
       0, false},
  };
  // clang-format on
  for (const Row& row : rows) {
    // Clearing has to come before setup, or it would wipe what the row has just set. Without it,
    // options or dates from an earlier row could decide this one.
    clear_narrative_case();
    row.setup();
    narrative_args args;
    args.slot = static_cast<std::int16_t>(row.slot);
    bool recognised = false;
    EXPECT_EQ(evaluate_narrative_condition(row.condition, args, &recognised), row.expected)
        << row.condition << " slot " << row.slot;
    // An unknown condition also returns false, so without this check a misspelt word would pass
    // every row that expects false.
    EXPECT_TRUE(recognised) << row.condition;
    // The "date" row installs a hook, which must not answer for the rows after it.
    output_hooks() = OutputHooks{};
  }
  // Checked once after the whole table: no row, whether true or false, may put up a message.
  EXPECT_TRUE(fake.windows.empty());
}

// One officer is enough with an attest, which is available outside New York or when the New York
// attest line is set. Otherwise a single officer in New York counts as needing two: the first case
// has one officer, yet "two signing officers" is true. With no officers, only "with or without
// attest" holds.
TEST_F(Conditions, SigningOfficersFollowTheNewYorkRule) {
  struct Case {
    int officers;
    const char* donor_state;
    int ny_attest;
    bool one_with_attest, two_officers, has_attest, with_or_without;
  } cases[] = {
      {1, "NY", 0, false, true, false, false},
      {1, "ny", 1, true, false, true, true},
      {1, "CT", 0, true, false, true, true},
      // An empty donor state is not New York.
      {1, "", 0, true, false, true, true},
      {0, "NY", 0, false, false, false, true},
      {2, "", 0, false, true, false, false},
  };
  for (const Case& c : cases) {
    clear_narrative_case();
    org_info[0].signing_officers = static_cast<std::int16_t>(c.officers);
    org_info_60[0].ny_attest_line = static_cast<std::int16_t>(c.ny_attest);
    // The donor's state is read from the same answer that the "state1" condition tests.
    SET(narrlist->text_state[1], c.donor_state);
    const narrative_args args;
    // Names the case in a failure, since the same four conditions are asked for each one.
    const std::string label = std::to_string(c.officers) + " " + c.donor_state + " " + std::to_string(c.ny_attest);
    // The recognised flag is optional; null is passed where only the answer matters.
    EXPECT_EQ(evaluate_narrative_condition("one signing officer with attest ", args, nullptr), c.one_with_attest)
        << label;
    EXPECT_EQ(evaluate_narrative_condition("two signing officers ", args, nullptr), c.two_officers) << label;
    EXPECT_EQ(evaluate_narrative_condition("hasattest ", args, nullptr), c.has_attest) << label;
    EXPECT_EQ(evaluate_narrative_condition("one signing officer with or without attest ", args, nullptr),
              c.with_or_without)
        << label;
  }
}

// Each case is evaluated twice, first while counting, when exactly one message is expected, and
// then with counting off, when none is. The answer is false in the counting pass, and the word
// still counts as recognised because only its comparison is malformed.
TEST_F(Conditions, MalformedComparisonsAreFalseAndReportedWhileCounting) {
  struct Case {
    const char* condition;
    const char* gift_date;
    const char* message;
  } cases[] = {
      {"lives ~ 2 ", "1/1/2024", "syntax error at line 7, expecting < > <= >= or = sign."},
      {"term ! 2 ", "1/1/2024", "syntax error at line 7, expecting < > <= >= or = sign."},
      {"giftdate ", "1/1/2024", "syntax error at line 7, expecting < > <= >= or = sign."},
      {"giftdate > ", "1/1/2024", "syntax error at line 7, missing date to compare to gift date."},
      {"giftdate > 2/30/2020 ", "1/1/2024", "syntax error at line 7, invalid date to compare to gift date."},
      {"giftdate > 1/1/2020 ", "13/45/2020", "syntax error at line 7, invalid gift date 13/45/2020."},
  };
  for (const Case& c : cases) {
    clear_narrative_case();
    // Gives the case a fixed term. Without one, a "term" comparison is false anyway, and the
    // malformed sign might never be looked at.
    lives(1, 1, 10);
    SET(agelist->gift_date, c.gift_date);
    narrative.narrative_line_number = 7;
    fake.windows.clear();
    counting_pass = 1;
    bool recognised = false;
    EXPECT_FALSE(evaluate_narrative_condition(c.condition, narrative_args{}, &recognised)) << c.condition;
    EXPECT_TRUE(recognised);
    const std::vector<std::string> shown = shown_messages(fake);
    // Stops the test here when the count is wrong, because the next line reads shown[0].
    ASSERT_EQ(shown.size(), 1u) << c.condition;
    EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
    counting_pass = 0;
    // Drops the message from the counting pass, so a window found below can only come from the
    // second evaluation.
    fake.windows.clear();
    evaluate_narrative_condition(c.condition, narrative_args{}, nullptr);
    EXPECT_TRUE(fake.windows.empty()) << c.condition;
  }
  // Starts as true so that the check proves the call itself writes false for an unknown word,
  // rather than leaving the flag alone.
  bool recognised = true;
  EXPECT_FALSE(evaluate_narrative_condition("nothing like it ", narrative_args{}, &recognised));
  EXPECT_FALSE(recognised);
}

// The warning goes with a condition that is true, so the answer stays true whether or not a
// message appears.
TEST_F(Conditions, TheOldAgreementWarningComesOncePerCount) {
  org_info_53[0].wi_disclosure = 1;
  counting_pass = 1;
  // Lets the warning be given. Three evaluations follow but only one message is expected, so the
  // first must use the flag up.
  narrative.disclosure_warning = 1;
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(evaluate_narrative_condition("includewidisclosure ", narrative_args{}, nullptr));
  const std::vector<std::string> shown = shown_messages(fake);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("You appear to be using an obsolete gift annuity agreement"), std::string::npos);
  // Inside a branch being skipped it says nothing.
  narrative.disclosure_warning = 1;
  // The flag was set again just above, so the silence is due to skipping and not to a warning
  // already given. The windows aren't cleared in between, so a total still at 1 means nothing was
  // added.
  narrative.skip_output = 1;
  EXPECT_TRUE(evaluate_narrative_condition("includewidisclosure ", narrative_args{}, nullptr));
  EXPECT_EQ(shown_messages(fake).size(), 1u);
}

// Calls the shared tests directly. Choices are stored from 0 and written from 1, so choice 1 is
// found as the 2 in " 2, 5 ", while choice 4 would need a 5 and isn't in "1 2 3". A blank state
// matches no list.
TEST(NarrativePredicates, ChoicesStatesAndGenders) {
  EXPECT_EQ(choice_in_text(1, " 2, 5 "), 1);
  EXPECT_EQ(choice_in_text(0, "1"), 1);
  EXPECT_EQ(choice_in_text(4, "1 2 3"), 0);
  EXPECT_EQ(choice_in_text(0, ""), 0);
  EXPECT_EQ(state_in_text("nj", " NY NJ CT "), 1);
  EXPECT_EQ(state_in_text("  ", " NY NJ CT "), 0);
  // This test doesn't use the fixture, so it has to clear the case itself.
  clear_narrative_case();
  lives(2, 0);
  // Lives are numbered from 1 in the calls but stored from 0, so this makes life 1 male. Life 2
  // stays blank and matches '?'. Life 3 is beyond the two lives of the case, so it matches 'x' and
  // not 'f'.
  new53list->gender[0] = 1;
  EXPECT_EQ(life_gender_is('M', 1), 1);
  EXPECT_EQ(life_gender_is('f', 1), 0);
  EXPECT_EQ(life_gender_is('?', 2), 1);
  EXPECT_EQ(life_gender_is('f', 3), 0);
  EXPECT_EQ(life_gender_is('x', 3), 1);
  // A combined first payment is always a partial one.
  options("g");
  // The pay and combine flags alone are not enough: the first check expects 0, and the option
  // counts as combined only once part_flag is set as well.
  totlist->pay_flag = 1;
  new62list->combine_partial[0] = 1;
  EXPECT_EQ(option_has_combined_payment(0), 0);
  paylist->part_flag[0] = 1;
  EXPECT_EQ(option_has_partial_payment(0), 1);
  EXPECT_EQ(option_has_combined_payment(0), 1);
  // Only the letter changes and part_flag[0] is still 1, so the 0 below comes from the kind of
  // option.
  options("a");
  EXPECT_EQ(option_has_partial_payment(0), 0);
}

}  // namespace
