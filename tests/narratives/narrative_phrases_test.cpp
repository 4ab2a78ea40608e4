// The phrase builders: numbers and dates in words, durations by the kind of
// term, gender words, answer blocks and payment timing, and the state table.
#include "narratives/narrative_phrases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/result_records.h"
#include "narratives/narrative_support.h"
#include "narratives/state_table.h"

namespace {

using Lines = std::vector<std::string>;

class Phrases : public ::testing::Test {
 protected:
  void SetUp() override { clear_narrative_case(); }
  void TearDown() override { narrative = narrative_state{}; }
  // What a builder wrote, its pieces joined.
  template <class Write>
  std::string written(Write write) {
    recorded_lines().clear();
    write();
    std::string text;
    for (const std::string& piece : recorded_lines()) text += piece;
    return text;
  }
  FakeBackend fake;
};

TEST(PhraseWords, AmountsInWords) {
  struct Row {
    int number;
    const char* words;
  } rows[] = {
      {1999, "Nineteen Hundred Ninety-Nine"},
      {2000, "Two Thousand"},
      {2005, "Two Thousand Five"},
      {2023, "Two Thousand Twenty-Three"},
      {2150, "Twenty-One Hundred Fifty"},
      {1100, "Eleven Hundred"},
      {1050, "One Thousand Fifty"},
      {12345, "Twelve Thousand Three Hundred Forty-Five"},
      {10000, "Ten Thousand"},
      {50, "Fifty"},
      {45, "Forty-Five"},
      {7, "Seven"},
      {0, "Zero"},
      {-3, ""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(amount_in_words(static_cast<std::int16_t>(row.number)), row.words) << row.number;
  const int days[] = {1, 2, 3, 4, 11, 12, 13, 21, 22, 23, 30, 31};
  const char* const ordinals[] = {"1st",  "2nd",  "3rd",  "4th",  "11th", "12th",
                                  "13th", "21st", "22nd", "23rd", "30th", "31st"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(day_ordinal(days[i]), ordinals[i]);
  const std::int16_t ages[] = {60, 62, 65};
  EXPECT_EQ(format_number_list(ages, 0, 3), "60, 62 and 65");
  EXPECT_EQ(format_number_list(ages, 0, 2), "60 and 62");
  EXPECT_EQ(format_number_list(ages, 2, 1), "65");
  EXPECT_EQ(format_number_list(ages, 0, 0), "");
}

TEST_F(Phrases, DatesByTheirPartSelector) {
  // clang-format off
  struct Row {
    const char* date;  // null: no date
    const char* suffix;
    bool words;
    const char* text;
  } rows[] = {
      {"3/5/2024", ".", false, "3/5/2024."},
      {"3/5/2024", ".", true, "March 5, 2024."},
      {"3/5/2024", "_DAY,", false, "5,"},
      {"3/5/2024", "_day of", true, "5th of"},
      {"3/21/2024", "_DAY", true, "21st"},
      {"3/5/2024", "_MONTH", false, "3"},
      {"3/5/2024", "_Month.", true, "March."},
      {"3/5/2024", "_YEAR.", true, "Two Thousand Twenty-Four."},
      {"1/5/45", "_YEAR", false, "1945"},
      {"1/5/45", "", true, "January 5, 1945"},
      {"not a date", "_YEAR,", true, ","},
      {"not a date", ",", true, "not a date,"},
      {nullptr, "_YEAR,", true, "_YEAR,"},
  };
  // clang-format on
  for (const Row& row : rows)
    EXPECT_EQ(written([&] { date_in_words(row.suffix, row.date, row.words); }), row.text)
        << (row.date ? row.date : "none") << row.suffix;

  // clang-format off
  struct MonthRow {
    const char* text;
    const char* suffix;
    bool words;
    const char* out;
  } months[] = {
      // A month and its year are written as one name, without a comma.
      {"5/1998", ".", true, "May 1998."},
      {"5/98", "_YEAR", true, "Nineteen Hundred Ninety-Eight"},
      {"5/1998", "_MONTH", false, "5"},
      {"13/1998", ".", true, "13/1998."},
      {"5/1998x", "_MONTH,", true, ","},
      {"", "_YEAR.", true, "_YEAR."},
  };
  // clang-format on
  for (const MonthRow& row : months)
    EXPECT_EQ(written([&] { write_month_year(row.suffix, row.text, row.words); }), row.out) << row.text;

  agelist->num_lives = 2;
  agelist->isbirth = 1;
  std::snprintf(agelist->bdays[0], 12, "%s", "7/4/1950");
  std::snprintf(agelist->bdays[1], 12, "%s", "12/25/1952");
  EXPECT_EQ(written([] { write_birthday_of_life("_MONTH,", 2, true); }), "December,");
  EXPECT_EQ(written([] { write_birthday_of_life("_MONTH,", 3, true); }), "n/a,");
  EXPECT_EQ(written([] { write_birthday_of_life(".", 11, true); }), ".");
  EXPECT_EQ(written([] { write_birthday_list(".", true); }), "July 4, 1950 and December 25, 1952.");
}

// A gift annuity is paid for life over one or two lives (section
// 514(c)(5)(B)): its duration says so, and a deferred annuity's says the
// ages at the first payment, from the case (a case read from a file has not
// passed the annuity start screen). Two ages are "ages".
TEST_F(Phrases, DurationByTheKindOfTerm) {
  // clang-format off
  struct Row {
    const char* letters;
    int lives, kind, term_life;
    double term;
    bool generic;
    const char* text;
  } rows[] = {
      {"a", 2, 0, 0, 0, false, "for the lives of individuals, ages 70 and 72."},
      {"a", 1, 0, 0, 0, false, "for the life of an individual, age 70."},
      {"a", 0, 1, 0, 20, false, "to an individual for a fixed term of 20 years."},
      {"r", 0, 1, 0, 1, false, "by an individual for a fixed term of 1 year."},
      {"r", 1, 0, 0, 0, false, "for the life of an individual, age 70."},
      {"r", 0, 1, 0, 12.5, true, "to an individual for a fixed term of 12.5 years."},
      {"a", 2, 2, 0, 20, false,
       "to individuals, ages 70 and 72, for the shorter of their lifetimes or 20 years."},
      {"u", 1, 1, 0, 15, false, "to an individual, age 70, for the longer of the individual's lifetime or 15 years."},
      {"a", 3, 3, 1, 10, false,
       "to an individual, age 70, for the individual's lifetime, then to individuals, ages 72 and 75, for the shorter "
       "of their lifetimes or 10 years."},
      {"g", 2, 0, 0, 0, false, "for the lives of two annuitants, ages 70 and 72."},
      {"g", 1, 0, 0, 0, false, "for the life of an annuitant, age 70."},
      {"d", 1, 0, 0, 0, false, "for the life of an annuitant, age 70, with payments starting at age 80."},
      {"d", 2, 0, 0, 0, false,
       "for the lives of two annuitants, ages 70 and 72, with payments starting at ages 80 and 82."},
      {"g", 1, 0, 0, 0, true, "for the life of an individual, age 70."},
      {"a", 2, 7, 0, 0, false, ""},
      // A lead trust pays the organization for a term the lives measure.
      {"l", 1, 0, 0, 0, true, "for the lifetime of an individual, age 70."},
      {"t", 2, 0, 0, 0, true, "for the lifetimes of individuals, ages 70 and 72."},
      {"l", 0, 1, 0, 20, true, "for a fixed term of 20 years."},
      {"t", 1, 2, 0, 15, true, "for the shorter of the lifetime of an individual, age 70, or 15 years."},
  };
  // clang-format on
  for (const Row& row : rows) {
    clear_narrative_case();
    optlist->num_options = 1;
    optlist->optchar[0] = row.letters[0];
    agelist->num_lives = static_cast<std::int16_t>(row.lives);
    agelist->ages[0] = 70;
    agelist->ages[1] = 72;
    agelist->ages[2] = 75;
    agelist->fixed_term = static_cast<std::int16_t>(row.kind);
    agelist->term_life = static_cast<std::int16_t>(row.term_life);
    agelist->term_length = row.term;
    optlist->ages_deferred[0][0] = 80;
    optlist->ages_deferred[0][1] = 82;
    // As a case read from a file: no ages worked out by the start screen.
    if (option_work != nullptr) option_work->first_payment_ages[0][0] = option_work->first_payment_ages[0][1] = 0;
    EXPECT_EQ(written([&] { write_duration(0, ".", row.generic); }), row.text) << row.letters << " kind " << row.kind;
  }
}

TEST_F(Phrases, GenderWords) {
  agelist->num_lives = 2;
  new53list->gender[0] = 1;
  new53list->gender[1] = 2;
  // clang-format off
  struct Row {
    int life, kind;
    bool capital;
    const char* word;
  } rows[] = {
      {1, 1, false, "he"},     {2, 1, true, "She"},       {1, 2, false, "his"},      {2, 2, false, "her"},
      {1, 3, true, "Him"},     {2, 3, false, "her"},      {1, 4, false, "his"},      {2, 4, true, "Hers"},
      {1, 0, false, "male"},   {2, 9, true, "Female"},    {0, 1, false, "he/she"},   {11, 2, true, "His/her"},
      {3, 3, false, "him/her"}, {3, 4, true, "His/hers"}, {3, 0, false, "n/a"},      {3, 0, true, "N/A"},
  };
  // clang-format on
  for (const Row& row : rows)
    EXPECT_EQ(gender_word(row.life, row.kind, row.capital), row.word) << row.life << " " << row.kind;
  EXPECT_EQ(written([] { write_gender_word("'s", 2, 2, false); }), "her's");
}

TEST_F(Phrases, PiecesSuffixesAndSkipping) {
  EXPECT_EQ(written([] { narrative_append("$1,000", ","); }), "$1,000,");
  EXPECT_EQ(recorded_lines().size(), 1u);
  const std::string long_text(250, 'x');
  written([&] { narrative_append(long_text, "123456"); });
  EXPECT_EQ(recorded_lines(), (Lines{long_text, "123456"}));

  EXPECT_EQ(written([] { write_amount(",", 1234.5, 0, false, true); }), "$1,235,");
  EXPECT_EQ(written([] { write_amount(".", 1234.5, 0, true, true); }), "$1,234.50.");
  EXPECT_EQ(written([] { write_decimal("%", 7.25, 4, false); }), "7.25%");
  EXPECT_EQ(written([] { write_decimal(".", 1, 2, true); }), "1 year.");

  narrative.skip_output = 1;
  EXPECT_EQ(written([] {
              narrative_append("text", ",");
              write_amount(",", 5, 0, false, true);
              date_in_words(",", "1/1/2020", true);
              write_gender_word(",", 1, 1, false);
              write_duration(0, ",", false);
              state_name("NY", ",", false);
            }),
            "");
}

TEST_F(Phrases, AnswerBlocks) {
  char a[] = "First line", b[] = "Second line", c[] = "Third line";
  char* lines[] = {a, b, c, nullptr};
  char* none[] = {nullptr};
  narrlist->text_add[2] = lines;
  narrlist->text_add[3] = none;
  EXPECT_EQ(written([] { write_text_block("2.", true); }), "First line, Second line, Third line.");
  written([] { write_text_block("2.", false); });
  EXPECT_EQ(recorded_lines(), (Lines{"First line ", "Second line ", "Third line."}));
  EXPECT_EQ(written([] { write_part_text_block("2,2.", false); }), "Second line Third line.");
  EXPECT_EQ(written([] { write_text_block("3.", false); }), "");  // not even the suffix
  written([] { write_form_block("2 .LCOL .RCOL"); });
  EXPECT_EQ(recorded_lines(), (Lines{"First line", ".LCOL", "Second line", ".RCOL", "Third line", ".RCOL"}));
  written([&] { write_line_list(lines, ",", false, true); });
  EXPECT_EQ(recorded_lines(), (Lines{"First line", ".br", "Second line", ".br", "Third line", ".br"}));
  std::snprintf(narrlist->text_string[4], 80, "%s", "\\027E");
  EXPECT_EQ(written([] { write_escaped_answer("4 ignored"); }), ".ESCAPE \\027E");

  configuration.org_info_66[0] = org_info_66_t{};
  std::snprintf(configuration.org_info_66[0].bequest_name, 256, "%s", "Good Works");
  written([] { write_bequest_text("I give to <BEQUESTORGNAME>, of Ohio", ".", true); });
  EXPECT_EQ(recorded_lines(), (Lines{"I ", "give ", "to ", "Good ", "Works, ", "of ", "Ohio."}));
}

TEST_F(Phrases, PaymentTiming) {
  optlist->num_options = 1;
  // clang-format off
  struct Row {
    char letter;
    int delay, other_delay, isend;
    const char* text;
  } rows[] = {
      {'u', 1, 0, 0, "1 month to 1st payment."},  {'t', 0, 0, 0, "0 months to 1st payment."},
      {'a', 0, 0, 0, "at beginning."},            {'l', 0, 0, 1, "at end."},
      {'g', 0, -1, 0, "at end."},                 {'g', 0, 0, 0, "at beginning."},
      {'h', 0, 1, 0, "0 to 1 month to 1st payment."}, {'g', 0, 3, 0, "3 months to 1st payment."},
      {'p', 0, 0, 0, "."},
  };
  // clang-format on
  for (const Row& row : rows) {
    optlist->optchar[0] = row.letter;
    optlist->delay[0] = static_cast<std::int16_t>(row.delay);
    optlist->other_delay[0] = static_cast<std::int16_t>(row.other_delay);
    optlist->isend[0] = static_cast<std::int16_t>(row.isend);
    EXPECT_EQ(written([] { write_payment_timing(0, "."); }), row.text) << row.letter;
  }
  optlist->optchar[0] = 'a';
  EXPECT_EQ(written([] { write_gift_type_name(",", 0, false); }), "Charitable Annuity Trust,");
  EXPECT_EQ(written([] { write_gift_type_name(",", 0, true); }), "CHARITABLE ANNUITY TRUST,");
}

TEST_F(Phrases, PaymentAmounts) {
  optlist->num_options = 2;
  optlist->optchar[0] = 'g';
  optlist->eff_rate[0] = 5.5;
  optlist->payments[0] = 4;
  optlist->optchar[1] = 'u';
  optlist->interest[1] = 5;
  agelist->num_lives = 2;
  EXPECT_EQ(written([] { write_annual_income(".", false, 0, 100000.0); }), "$5,500.");
  EXPECT_EQ(written([] { write_annual_income(".", true, 1, 100000.0); }), "$5,000.00.");
  EXPECT_EQ(written([] { write_income_per_person(".", false, 0, 100000.0, false); }), "$2,750.");
  new45list->answers[101] = 3;
  EXPECT_EQ(written([] { write_income_per_person(".", false, 1, 100000.0, true); }), "$1,250.");
  EXPECT_EQ(written([] { write_regular_payment(".", 0, 100000.0, false); }), "$1,375.00.");
  EXPECT_EQ(written([] { write_regular_payment(".", 1, 100000.0, false); }), ".");
  // Without an expected return multiple nothing of the payment is tax-free.
  EXPECT_EQ(written([] { write_annuity_ordinary_income(".", 0, 100000.0, true); }), "$5,500.");
  EXPECT_EQ(written([] { write_annuity_tax_free(".", 0, 100000.0, false); }), "$0.00.");
  EXPECT_EQ(written([] { write_partial_payment(".", 0, 100000.0, false); }), ".");
}

// At the first rate (the rate the calculations use, here 5.3% where 5% was
// entered): 12,347 x 5.3% = 654.391, to the cent 654.39; a quarter of it
// 163.5975, to the cent 163.60. Another option's income at its own rate,
// not taken to the cent first: 12,347 x 5% = 617.35; it has no payment.
TEST_F(Phrases, FirstRateIncomeAndPayment) {
  optlist->num_options = 2;
  optlist->optchar[0] = 'g';
  optlist->interest[0] = 5;
  optlist->eff_rate[0] = 5.3;
  optlist->payments[0] = 4;
  optlist->optchar[1] = 'u';
  optlist->interest[1] = 5;
  optlist->eff_rate[1] = 6;
  EXPECT_EQ(written([] { write_first_rate_income(".", true, 0, 12347.0); }), "$654.39.");
  EXPECT_EQ(written([] { write_first_rate_income(".", false, 0, 12347.0); }), "$654.");
  EXPECT_EQ(written([] { write_first_rate_payment(".", 0, 12347.0, false); }), "$163.60.");
  EXPECT_EQ(written([] { write_first_rate_payment(".", 0, 12347.0, true); }), "$164.");
  EXPECT_EQ(written([] { write_first_rate_income(".", true, 1, 12347.0); }), "$617.35.");
  EXPECT_EQ(written([] { write_first_rate_payment(".", 1, 12347.0, false); }), ".");
}

TEST_F(Phrases, StateTable) {
  EXPECT_EQ(state_table().size(), 72u);
  EXPECT_EQ(state_choice_items(false, false).size(), 51u);
  EXPECT_EQ(state_choice_items(true, false).size(), 59u);
  EXPECT_EQ(state_choice_items(false, true).size(), 64u);
  const std::vector<std::string> all = state_choice_items(true, true);
  ASSERT_EQ(all.size(), 72u);
  EXPECT_EQ(all[7], "DC - District of Columbia");
  EXPECT_EQ(all[34], "NY - New York");
  EXPECT_EQ(all[51], "AB - Alberta");
  EXPECT_EQ(all[64], "AS - American Somoa");
  EXPECT_EQ(all[69], "PW - Palua");
  EXPECT_EQ(all[70], "PR - Puerto Rico");
  EXPECT_EQ(written([] { state_name("NY", ",", false); }), "New York,");
  EXPECT_EQ(written([] { state_name("NY", ".", true); }), "NY.");
  EXPECT_EQ(written([] { state_name("ny", ".", false); }), "");  // exact match only, the suffix lost too
}

}  // namespace
