// The case input file: round trips, files of every older version with their
// upgrades, damaged and foreign files, failed saves, and the steps after a
// read. "Today" is pinned to 14 December 2026 by the fake backend.
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <set>

#include "case/case_ranges.h"
#include "case_file_fixture.h"

// The input screens' plan kinds, as far as these tests need them.
struct lead_plan_descriptor {
  char letter;
};

namespace case_file_test {
namespace {

TEST_F(CaseFileTest, SavedCaseReadsBackByteIdenticalAndMatchesItsSnapshot) {
  auto first = saved_image("case.inp");
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(first.data())), "7.5D");
  auto before = case_state();

  // Read into a different case: every block must come from the file.
  set_case_defaults(1);
  ASSERT_EQ(read_input_file(dir.string(), "case.inp", 0, 0), 0) << ::testing::PrintToString(window_texts());
  EXPECT_EQ(window_texts(), std::vector<std::string>{});
  EXPECT_EQ(inputs_match_snapshot(), 1) << last_snapshot_difference();
  auto again = saved_image("again.inp");
  auto differs = std::mismatch(first.begin(), first.end(), again.begin(), again.end());
  EXPECT_TRUE(again == first) << "first difference at byte " << (differs.first - first.begin());
  EXPECT_TRUE(case_state() == before);
  EXPECT_EQ(list_of(narrlist->text_add[0]),
            (std::vector<std::string>{"first added line", "+ second, with a plus", ""}));
  EXPECT_STREQ(narrlist->text_string[2], std::string(79, 'x').c_str());
  EXPECT_DOUBLE_EQ(ibs70list->installment_payments[2][1], 20000.5);
  EXPECT_STREQ(ibs70list->installment_dates[2][2], "1/3/2029");
  EXPECT_EQ(ibs70list->installment_payments[3].address, nullptr);
  EXPECT_EQ(totlist->bypass[70], 'z');
  EXPECT_EQ(calls.back(), "caption");
}

TEST_F(CaseFileTest, AbsentConditionalBlocksKeepTheRecordsInMemory) {
  // No flexible option and the lead trust not in use: neither block is written.
  optlist->optchar[1] = optlist->anschar[1] = 'g';
  totlist->lead_first = 1;
  auto without = saved_image();
  optlist->optchar[1] = 'f';
  totlist->lead_first = 0;
  auto with = saved_image();
  EXPECT_EQ(with.size() - without.size(), 12438u + 6664u);

  flexlist->start_rate[1][5] = 0.5;
  leadin->principal = 777;
  ASSERT_EQ(read_image(without), 0);
  EXPECT_DOUBLE_EQ(flexlist->start_rate[1][5], 0.5);
  EXPECT_DOUBLE_EQ(leadin->principal, 777);
}

// A text field written without its terminating zero (a hostile or damaged
// file) once ran into the next field: a donor's name became a heading line
// of 234 characters. Texts stop at their field's end; letters stay letters.
TEST_F(CaseFileTest, TextFieldsStopAtTheirFieldsLength) {
  std::memset(totlist->name, 'N', sizeof totlist->name);
  std::strcpy(totlist->initials, "AB");
  std::memset(optlist->name_buf[0], 'O', sizeof optlist->name_buf[0]);
  std::strcpy(optlist->name_buf[1], "second");
  std::memcpy(optlist->optchar, "gacduwxyz", 9);
  const auto image = saved_image();
  ASSERT_EQ(read_image(image), 0);
  EXPECT_EQ(std::strlen(totlist->name), sizeof totlist->name - 1);
  EXPECT_STREQ(totlist->initials, "AB");
  EXPECT_EQ(std::strlen(optlist->name_buf[0]), sizeof optlist->name_buf[0] - 1);
  EXPECT_STREQ(optlist->name_buf[1], "second");
  EXPECT_EQ(std::string(optlist->optchar, 9), "gacduwxyz");
}

TEST_F(CaseFileTest, FileIsScrambledExceptItsTag) {
  auto image = saved_image();
  std::string bytes(image.begin(), image.end());
  EXPECT_EQ(bytes.find("Mr. & Mrs. Donor"), std::string::npos);
  EXPECT_EQ(bytes.find("first added line"), std::string::npos);
  // Line structure survives the scrambler: 200 text lines and 100 lists.
  EXPECT_GE(std::count(bytes.begin(), bytes.end(), '\n'), 300 + 3 + 48);
}

// ---- older versions ----

TEST_F(CaseFileTest, Version30GetsNarrativesFromTotlistAndEveryLaterRecordAtItsDefaults) {
  optlist->num_options = 2;
  put_text(totlist->old_text_string[0], "Old narrative text");
  totlist->old_text_flag[0] = 1;
  totlist->old_text_flag[1] = 0;
  totlist->old_text_flag[43] = 1;
  totlist->num_text = 3;
  totlist->text_format[0] = 1;
  totlist->text_format[1] = 3;
  totlist->text_format[2] = 0;
  totlist->payout_pool = 9;
  newlist->spare_age = 5;
  auto file = old_case_file("3.0D", 300, {{"old added line"}});
  put_text(vlm42_icons->donor_file, "Changed.wmf");
  new45list->answers[130] = 7;

  ASSERT_EQ(read_image(file), 0);
  EXPECT_STREQ(narrlist->text_string[0], "Old narrative text");
  EXPECT_EQ(list_of(narrlist->text_add[0]), std::vector<std::string>{"old added line"});
  EXPECT_EQ(list_of(narrlist->text_add[70]), std::vector<std::string>{});
  EXPECT_STREQ(narrlist->text_state[0], "PA");
  const auto* answers = new45list->answers;
  EXPECT_EQ(answers[0], 1);
  EXPECT_EQ(answers[1], 0);
  EXPECT_EQ(answers[60], 1);  // slots 25 to 74 of old files answer yes
  EXPECT_EQ(answers[80], 0);
  EXPECT_EQ(answers[130], 0);
  // Indices raised twice (1 -> 3, 3 -> 5), then narrative 3 with answer 43
  // gets narrative 4 after it and later ones move up one.
  EXPECT_EQ(totlist->num_text, 4);
  EXPECT_EQ(std::vector<int>(totlist->text_format, totlist->text_format + 4), (std::vector<int>{3, 4, 6, 0}));
  EXPECT_EQ(answers[43], 1);
  EXPECT_EQ(newlist->spare_age, 72);
  EXPECT_DOUBLE_EQ(totlist->payout_pool, 3);
  EXPECT_STREQ(vlm42_icons->donor_file, "Man.wmf");
  EXPECT_EQ(new75list->sunset[0], 1);
  EXPECT_EQ(inputs_match_snapshot(), 1) << last_snapshot_difference();
}

TEST_F(CaseFileTest, Version43ReadsTheFlexibleAnnuityBlockOnlyWithAFlexibleOption) {
  flexlist->start_rate[1][3] = 0.08;
  bldlist->flags[0][5].word |= SALE_OLD_EXEMPT;
  new44list->new_flip_year = 9;
  auto flexible = old_case_file("4.3D", 430);
  flexlist->start_rate[1][3] = 0;
  ASSERT_EQ(read_image(flexible), 0);
  EXPECT_DOUBLE_EQ(flexlist->start_rate[1][3], 0.08);
  EXPECT_EQ(new44list->new_flip_year, 0);
  // The exempt bit of the sale flags becomes an exempt share of 1.
  EXPECT_DOUBLE_EQ(new53list->bld_exempt_share[0][5], 1);
  EXPECT_EQ(bldlist->flags[0][5].word & SALE_OLD_EXEMPT, 0);

  optlist->optchar[1] = 'g';
  auto fixed = old_case_file("4.3D", 430);
  flexlist->start_rate[1][3] = 0.5;
  ASSERT_EQ(read_image(fixed), 0);
  EXPECT_DOUBLE_EQ(flexlist->start_rate[1][3], 0.5);
}

TEST_F(CaseFileTest, ReductionRulesOfFilesBefore62BecomePropertyTypes) {
  const struct {
    const char* what;
    std::vector<int> reduction;  // per option in use
    int compare_amounts, bldup, defaults;
    int expected_type;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"some options", {1, 0, 0}, 0, 0, 0, 2, "at least one but not all"},
      {"every option", {1, 1, 1}, 0, 0, 0, 2, nullptr},
      {"none, with gain", {0, 0, 0}, 0, 0, 0, 1, nullptr},
      {"startup defaults", {1, 0, 0}, 0, 0, 1, 2, nullptr},
      {"build-up", {1, 0, 0}, 0, 1, 0, 1, "buildup gift"},
      {"compared amounts", {1, 0, 0}, 1, 0, 0, 1, "comparison of different principal amounts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    full_case();
    fake.windows.clear();
    optlist->num_options = static_cast<std::int16_t>(c.reduction.size());
    for (std::size_t i = 0; i < c.reduction.size(); ++i)
      optlist->old_reduction[i] = static_cast<std::int16_t>(c.reduction[i]);
    bldlist->complex_bldup = static_cast<std::int16_t>(c.bldup);
    new60list->compare_amounts = static_cast<std::int16_t>(c.compare_amounts);
    new60list->num_amounts = 2;
    for (auto& word : new60list->amount_word) word = 1;
    leadin->cost_basis = 50000;
    leadin->principal = 250000;
    auto file = old_case_file("6.0D", 600);
    ASSERT_GE(read_image(file, c.defaults), 0);
    for (int i = 0; i < MAX_OPTIONS; ++i) EXPECT_EQ(new62list->property_type[i], c.expected_type) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(optlist->old_reduction[i], 0);
    EXPECT_DOUBLE_EQ(leadin->cost_basis, 0.2);
    EXPECT_EQ(c.warning ? shown(c.warning) : fake.windows.empty(), true) << ::testing::PrintToString(window_texts());
  }
}

TEST_F(CaseFileTest, PooledFundPayoutOfNineBecomesThreeBefore64) {
  const struct {
    const char* tag;
    int v;
    double saved, expected;
  } cases[] = {{"6.0D", 600, 9, 3}, {"5.3D", 530, 9.5, 9.5}, {"6.3D", 630, 9, 3}, {"6.4D", 640, 9, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    full_case();
    totlist->payout_pool = c.saved;
    ASSERT_EQ(read_image(old_case_file(c.tag, c.v)), 0);
    EXPECT_DOUBLE_EQ(totlist->payout_pool, c.expected);
  }
}

TEST_F(CaseFileTest, Version66IsScrambledAnd64IsNot) {
  auto plain = old_case_file("6.4D", 640);
  auto scrambled = old_case_file("6.6D", 660);
  auto contains = [](const std::vector<std::uint8_t>& file, const std::string& text) {
    return std::string(file.begin(), file.end()).find(text) != std::string::npos;
  };
  EXPECT_TRUE(contains(plain, "Mr. & Mrs. Donor"));
  EXPECT_FALSE(contains(scrambled, "Mr. & Mrs. Donor"));
  for (const auto& file : {plain, scrambled}) {
    put_text(totlist->name, "someone else");
    ASSERT_EQ(read_image(file), 0);
    EXPECT_STREQ(totlist->name, "Mr. & Mrs. Donor");
    EXPECT_STREQ(narrlist->text_string[0], "In memory of her mother \x96 a gift");
  }
}

TEST_F(CaseFileTest, NarrativeAnswersOfTwoLifeCasesAreFixedUpTo66) {
  narr_entry.at(4).abbreviation[0] = 'A';
  narr_entry.at(4).abbreviation[1] = 'L';
  narr_entry.at(4).abbreviation[2] = '\0';
  totlist->num_text = 1;
  totlist->text_format[0] = 4;
  agelist->num_lives = 2;
  auto* answers = new45list->answers;
  answers[30] = 1;
  answers[101] = 1;
  answers[33] = 0;
  answers[36] = 1;
  answers[49] = 1;
  auto at66 = old_case_file("6.6D", 660);
  auto at67 = old_case_file("6.7D", 670);
  ASSERT_EQ(read_image(at67), 0);
  EXPECT_EQ(new45list->answers[49], 1);
  ASSERT_EQ(read_image(at66), 0);
  EXPECT_EQ(new45list->answers[49], 0);
}

TEST_F(CaseFileTest, Version70ReadsInstallmentsAndSetsWhatLaterVersionsAdded) {
  set_installments(5, {111});  // one installment: no blocks
  optlist->optchar[5] = 'b';
  new75list->sunset[1] = 0;
  new67list->donor_niit = 1;
  auto file = old_case_file("7.0D", 700);
  for (int i = 0; i < MAX_OPTIONS; ++i) new70list->num_installments[i] = 1;
  ASSERT_EQ(read_image(file), 0);
  EXPECT_EQ(new70list->num_installments[2], 3);
  ASSERT_NE(ibs70list->installment_payments[2].address, nullptr);
  EXPECT_DOUBLE_EQ(ibs70list->installment_payments[2][2], 30000.25);
  EXPECT_STREQ(ibs70list->installment_dates[2][0], "1/1/2027");
  EXPECT_EQ(ibs70list->installment_dates[2][3], nullptr);
  EXPECT_EQ(ibs70list->installment_payments[5].address, nullptr);
  EXPECT_EQ(new75list->sunset[1], 1);
  EXPECT_EQ(new67list->donor_niit, 1);

  // Before 7.0D a commuted annuity's term is limited by the life.
  auto before = old_case_file("6.7D", 670);
  ASSERT_EQ(read_image(before), 0);
  EXPECT_EQ(new67list->donor_niit, 1);
  for (int i = 0; i < MAX_OPTIONS; ++i) EXPECT_EQ(new62list->commuted_term_type[i], i == 3 ? 1 : 0) << i;
  EXPECT_EQ(ibs70list->installment_payments[2].address, nullptr);
}

TEST_F(CaseFileTest, OlderFilesBefore67DropTheNetInvestmentIncomeTax) {
  new67list->donor_niit = 1;
  new67list->ben_niit = 1;
  new67list->year_niit[3] = 1;
  ASSERT_EQ(read_image(old_case_file("6.6D", 660)), 0);
  EXPECT_EQ(new67list->donor_niit, 0);
  EXPECT_EQ(new67list->ben_niit, 0);
  EXPECT_EQ(new67list->year_niit[3], 0);
}

TEST_F(CaseFileTest, SecondHalfOfANarrativeIsNotInsertedIntoAFullList) {
  totlist->num_text = 20;
  for (int i = 0; i < 20; ++i) totlist->text_format[i] = static_cast<std::int16_t>(i == 0 ? 3 : 10 + i);
  new45list->answers[43] = 1;
  ASSERT_EQ(read_image(old_case_file("6.2D", 620)), 0);
  EXPECT_EQ(totlist->num_text, 20);
  EXPECT_EQ(totlist->text_format[0], 3);
  EXPECT_EQ(totlist->text_format[1], 12);
  EXPECT_EQ(totlist->text_format[19], 30);
  EXPECT_TRUE(shown("20 narratives"));
}

// ---- damaged and foreign files ----

// Positions where a block or a text line ends, the last one excluded.
std::vector<std::size_t> block_boundaries(const std::vector<std::uint8_t>& file) {
  std::vector<std::size_t> at{0, 10};
  const std::size_t blocks[] = {7088,  414, 222, 4072, 6664, 23610, 44,   12438, 22,
                                13396, 308, 388, 40,   104,  1926,  1408, 544};
  for (std::size_t size : blocks) at.push_back(at.back() + size);
  at.push_back(at.back() + 3 * 8);
  for (int k = 0; k < 3; ++k) at.push_back(at.back() + 12);
  for (std::size_t size : {162, 816, 400}) at.push_back(at.back() + size);
  for (std::size_t i = at.back(); i + 1 < file.size(); ++i)
    if (file[i] == '\n') at.push_back(i + 1);
  return at;
}

TEST_F(CaseFileTest, FileCutAtAnyBlockBoundaryChangesNothing) {
  auto file = saved_image();
  auto boundaries = block_boundaries(file);
  ASSERT_EQ(boundaries[22] + 162 + 816 + 400, boundaries[25]);
  ASSERT_EQ(boundaries.size(), 26u + 200 + 100 + 3 + 48 - 1);
  set_case_defaults(2);
  free_case_snapshot();
  snapshot_case_inputs();
  auto before = case_state();
  for (std::size_t cut : boundaries) {
    fake.windows.clear();
    std::vector<std::uint8_t> part(file.begin(), file.begin() + static_cast<long>(cut));
    ASSERT_EQ(read_image(part, 0, 1), -1) << cut;
    ASSERT_TRUE(case_state() == before) << cut;
    if (cut >= 10) {
      ASSERT_EQ(fake.windows.size(), 1u) << cut;
      EXPECT_NE(window_texts()[0].find("cannot read"), std::string::npos) << window_texts()[0];
    }
  }
  EXPECT_EQ(inputs_match_snapshot(), 1);
}

TEST_F(CaseFileTest, ForeignOrShortTagsAreRefused) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {
      {{'7', '.', '5', 0, 0, 0, 0, 0, 0, 0}, "incompatible .inp version: 7.5."},
      {{'7', '.', '5', 'D', ' ', 0, 0, 0, 0, 0}, "incompatible .inp version: 7.5D ."},
      {{'7', '.', '6', 'D', 0, 0, 0, 0, 0, 0}, "incompatible .inp version: 7.6D."},
      {{'7', '.', '2', 'I', 0, 0, 0, 0, 0, 0}, "incompatible"},
      {{'7', '.', '5', 'D', '7', '.', '5', 'D', '7', '.'}, "incompatible"},
      // A foreign file's bytes are quoted as printable text only.
      {{'7', '.', 0xC3, 0xA9, 0x01, 'P', 'K', 0x7F, 0x80, 0}, "incompatible .inp version: 7.PK. You may"},
      {{'7', '.', '5', 'D', 0}, "does not contain valid .inp version information"},
      {{}, "does not contain valid .inp version information"},
  };
  set_case_defaults(3);
  auto before = case_state();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    fake.windows.clear();
    EXPECT_EQ(read_image(c.bytes), -1);
    ASSERT_EQ(window_texts().size(), 1u);
    EXPECT_TRUE(shown(c.message)) << ::testing::PrintToString(window_texts());
    // The program goes on with the case it had: an error, not a fatal one.
    EXPECT_EQ(window_texts()[0].rfind("Error: ", 0), 0u) << window_texts()[0];
    EXPECT_TRUE(case_state() == before);
    fake.windows.clear();
    EXPECT_EQ(read_image(c.bytes, 1, 1), -1);
    EXPECT_TRUE(fake.windows.empty());
  }
  EXPECT_EQ(case_version_number("5.2D\0\0\0\0\0", 10), 520);
  fake.windows.clear();
  EXPECT_EQ(read_input_file(dir.string(), "missing.inp", 0, 0), -1);
  EXPECT_TRUE(shown("can't open " + path("missing.inp") + " to retrieve input file!"));
  // A name with accents, in the file system's UTF-8, is named in the
  // program's own text, as the screen shows it.
  fake.windows.clear();
  EXPECT_EQ(read_input_file(dir.string(), "Jos\u00E9.inp", 0, 0), -1);
  EXPECT_TRUE(shown("can't open " + dir.string() + "/Jos\xE9.inp to retrieve input file!"))
      << ::testing::PrintToString(window_texts());
  std::ofstream(path("Ren\u00E9e \u0141\u00F3d\u017A.inp")) << "not a case";
  fake.windows.clear();
  EXPECT_EQ(read_input_file(dir.string(), "Ren\u00E9e \u0141\u00F3d\u017A.inp", 0, 0), -1);
  EXPECT_TRUE(shown(dir.string() + "/Ren\xE9"
                                   "e \x81\u0141\xF3"
                                   "d\x81\u017A.inp file contains incompatible .inp version: not a case."))
      << ::testing::PrintToString(window_texts());
}

// The records as they are, to be put back after a test spoils a record that
// the defaults do not set again.
struct kept_records {
  std::vector<std::vector<std::uint8_t>> images;
  kept_records() {
    for (const case_record_entry& entry : case_record_entries())
      images.push_back(record_to_image(*entry.layout, entry.record));
  }
  void put_back() const {
    std::size_t r = 0;
    for (const case_record_entry& entry : case_record_entries())
      record_from_image(*entry.layout, entry.record, images[r++]);
  }
};

TEST_F(CaseFileTest, CountsOutOfRangeChangeNothing) {
  const struct {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"optlist->num_options", [] { optlist->num_options = 10; }},
      {"optlist->num_options", [] { optlist->num_options = -1; }},
      {"agelist->num_lives", [] { agelist->num_lives = 11; }},
      {"totlist->num_text", [] { totlist->num_text = 21; }},
      {"totlist->head_save", [] { totlist->head_save = -2; }},
      {"totlist->num_charts", [] { totlist->num_charts[3] = 200; }},
      {"leadin->num_options", [] { leadin->num_options = 4; }},
      {"new60list->num_amounts", [] { new60list->num_amounts = 10; }},
      {"new70list->num_installments", [] { set_installments(2, std::vector<double>(5000, 1.0)); }},
      {"totlist->prog_num", [] { totlist->prog_num = 4; }},
      {"totlist->prog_num", [] { totlist->prog_num = -1; }},
      // An outright gift of more than the whole property (2147483648 made a
      // $100,000 gift's deduction $214,748,364,800,000), or of no number.
      {"optlist->part_gift", [] { optlist->part_gift[8] = 2147483648.0; }},
      {"optlist->part_gift", [] { optlist->part_gift[8] = 1.0000001; }},
      {"optlist->part_gift", [] { optlist->part_gift[8] = 1e308; }},
      {"optlist->part_gift", [] { optlist->part_gift[8] = std::numeric_limits<double>::infinity(); }},
      {"optlist->part_gift", [] { optlist->part_gift[8] = std::numeric_limits<double>::quiet_NaN(); }},
      {"optlist->part_gift", [] { optlist->part_gift[8] = -0.5; }},
      // A gift year of 0, 1, -1, -32768 or 32767, month 13 or day 0 (each
      // read as an ordinary case before, printing dates such as 13/15/2020),
      // a day its month lacks, and date texts that are no dates.
      {"totlist->giftyear", [] { totlist->giftyear = 0; }},
      {"totlist->giftyear", [] { totlist->giftyear = 1; }},
      {"totlist->giftyear", [] { totlist->giftyear = -1; }},
      {"totlist->giftyear", [] { totlist->giftyear = -32768; }},
      {"totlist->giftyear", [] { totlist->giftyear = 32767; }},
      {"totlist->giftmonth", [] { totlist->giftmonth = 13; }},
      {"totlist->giftday", [] { totlist->giftday = 0; }},
      {"totlist->giftday", [] { totlist->giftmonth = 2, totlist->giftday = 30; }},
      {"totlist->termday", [] { totlist->termyear = 2031, totlist->termmonth = 2, totlist->termday = 29; }},
      {"totlist->leadmonth", [] { totlist->leadmonth = 0; }},
      {"agelist->gift_date", [] { put_text(agelist->gift_date, "nan"); }},
      {"agelist->gift_date", [] { put_text(agelist->gift_date, "13/15/2020"); }},
      {"agelist->gift_date", [] { put_text(agelist->gift_date, "1/15/-32768"); }},
      {"agelist->gift_date", [] { put_text(agelist->gift_date, ""); }},
      {"optlist->defer_date", [] { put_text(optlist->defer_date[3], "nan"); }},
      {"paylist->pay_begin", [] { put_text(paylist->pay_begin[0], "2/30/2026"); }},
      {"new70list->first_installment_date", [] { put_text(new70list->first_installment_date[2], "0/0/0"); }},
      // A lead annuity trust paying more than its principal a year (a payout
      // of $1,000,000,000 printed "###" for its payments), a lead unitrust
      // more than all of it.
      {"leadin->annuity", [] { leadin->char_opt[1] = 'a', leadin->principal = 1e6, leadin->annuity[1] = 1000000.01; }},
      {"leadin->annuity", [] { leadin->char_opt[1] = 'u', leadin->annuity[1] = 1.01; }},
      // A sale flags word with bits no sale choice has.
      {"leadin->flags", [] { leadin->flags[1][3].word = 8; }},
      {"bldlist->s_flags", [] { bldlist->s_flags[75].word = -1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    full_case();
    const kept_records kept;
    c.spoil();
    auto file = old_case_file("7.5D", 750);
    kept.put_back();
    full_case();
    snapshot_case_inputs();
    auto before = case_state();
    fake.windows.clear();
    EXPECT_EQ(read_image(file), -1);
    EXPECT_TRUE(case_state() == before);
    EXPECT_TRUE(shown(std::string("cannot read ") + c.name)) << ::testing::PrintToString(window_texts());
  }
}

// Where a field of a record lives in memory, element by element.
std::uint8_t* element_at(int r, const field_layout& field, std::uint32_t e) {
  auto* base =
      static_cast<std::uint8_t*>(case_record_entries()[static_cast<std::size_t>(r)].record) + field.memory_offset;
  switch (field.kind) {
    case field_kind::f64: return base + 8 * e;
    case field_kind::sale_flags: return base + sizeof(sale_flags) * e + offsetof(sale_flags, cost);
    case field_kind::i16: return base + 2 * e;
    default: return nullptr;
  }
}
void set_element(int r, const field_layout& field, std::uint32_t e, double value) {
  std::uint8_t* at = element_at(r, field, e);
  if (field.kind == field_kind::i16) {
    const auto word = static_cast<std::int16_t>(value);
    std::memcpy(at, &word, sizeof word);
  } else {
    std::memcpy(at, &value, sizeof value);
  }
}
double element(int r, const field_layout& field, std::uint32_t e) {
  const std::uint8_t* at = element_at(r, field, e);
  if (field.kind == field_kind::i16) {
    std::int16_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
  double value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}
const field_layout* layout_field(int r, const char* name) {
  const record_layout& layout = *case_record_layouts[r];
  for (std::size_t i = 0; i < layout.field_count; ++i)
    if (std::strcmp(layout.fields[i].name, name) == 0) return &layout.fields[i];
  return nullptr;
}

// Every double and every 16-bit word of the case file (counts, dates, flags
// and choices) has its range, and every range names a field that is there.
TEST(CaseRanges, EveryNumberOfTheFileHasARange) {
  std::set<std::pair<int, std::string>> ranged;
  for (const case_field_range& range : case_field_ranges()) {
    EXPECT_NE(layout_field(range.record, range.field), nullptr) << range.field;
    EXPECT_TRUE(ranged.emplace(range.record, range.field).second) << "twice: " << range.field;
    EXPECT_LE(range.low, range.high) << range.field;
  }
  for (int r = 0; r < case_record_count; ++r) {
    const record_layout& layout = *case_record_layouts[r];
    for (std::size_t i = 0; i < layout.field_count; ++i) {
      const field_layout& field = layout.fields[i];
      if (field.kind != field_kind::f64 && field.kind != field_kind::sale_flags && field.kind != field_kind::i16)
        continue;
      EXPECT_TRUE(ranged.count({r, field.name})) << layout.name << "->" << field.name << " has no range";
    }
  }
  for (const case_date_text& date : case_date_texts()) {
    const field_layout* field = layout_field(date.record, date.field);
    ASSERT_NE(field, nullptr) << date.field;
    EXPECT_EQ(field->count % date.size, 0u) << date.field;
  }
}

// Each field with a range, in turn: a value outside it refuses the file,
// naming the field, and the case stays as it was (or, for a value the
// program derives, the file reads with the value reset); its two bounds read.
TEST_F(CaseFileTest, EveryFieldOutsideItsRangeIsRefusedOrReset) {
  for (const case_field_range& range : case_field_ranges()) {
    const std::string name = std::string(case_record_layouts[range.record]->name) + "->" + range.field;
    SCOPED_TRACE(name);
    const field_layout& field = *layout_field(range.record, range.field);
    const double outside = field.kind == field_kind::i16 ? (range.high < 32767 ? range.high + 1 : range.low - 1)
                                                         : std::numeric_limits<double>::quiet_NaN();
    for (double bad : {outside, field.kind == field_kind::i16 ? range.low - 1 : 1e308}) {
      if (field.kind == field_kind::i16 && (bad < -32768 || bad > 32767)) continue;
      if (bad >= range.low && bad <= range.high) continue;
      full_case();
      const kept_records kept;
      set_element(range.record, field, 0, bad);
      auto file = old_case_file("7.5D", 750);
      kept.put_back();
      full_case();
      snapshot_case_inputs();
      auto before = case_state();
      fake.windows.clear();
      if (range.missing_allowed && std::isnan(bad)) {
        // A rate nobody gave is saved as missing and reads as missing.
        EXPECT_GE(read_image(file), 0) << ::testing::PrintToString(window_texts());
        EXPECT_TRUE(std::isnan(element(range.record, field, 0)));
      } else if (range.action == range_action::refuse) {
        EXPECT_EQ(read_image(file), -1) << bad;
        EXPECT_TRUE(case_state() == before);
        EXPECT_TRUE(shown("cannot read " + name + " from ")) << ::testing::PrintToString(window_texts());
      } else {
        EXPECT_EQ(read_image(file), 0) << bad;
        const double read = element(range.record, field, 0);
        EXPECT_TRUE(read >= range.low && read <= range.high) << bad << " read as " << read;
      }
    }
    if (range.action != range_action::refuse) continue;
    for (double bound : {range.low, range.high}) {
      full_case();
      const kept_records kept;
      // A day that its month has is a bound of its own.
      if (std::string(range.field).ends_with("day")) bound = std::min(bound, 28.0);
      // A lead trust pays at most its principal a year: the principal is
      // then the largest too.
      if (name == "leadin->annuity") leadin->principal = bound;
      set_element(range.record, field, 0, bound);
      auto file = old_case_file("7.5D", 750);
      kept.put_back();
      fake.windows.clear();
      EXPECT_GE(read_image(file), 0) << bound << " " << ::testing::PrintToString(window_texts());
      // The organization and disclaimer are held to those installed, and a
      // mortality table the gift date no longer allows gives way to 2010CM.
      const double read = element(range.record, field, 0);
      if (name == "totlist->head_save" || name == "totlist->num_disc" || name == "totlist->ask_mort_table")
        EXPECT_TRUE(read >= range.low && read <= range.high) << read;
      else
        EXPECT_EQ(read, bound);
    }
  }
}

// A slot not in use may hold anything in its numbers, which are reset, and
// a date text left empty is no date to check.
TEST_F(CaseFileTest, NumbersOfSlotsNotInUseAreResetAndEmptyDatesRead) {
  full_case();
  const kept_records kept;
  optlist->num_options = 2;
  optlist->interest[8] = std::numeric_limits<double>::quiet_NaN();
  put_text(optlist->defer_date[8], "nan");
  put_text(optlist->defer_date[0], "");
  new64list->option_dsue[5] = 1e308;
  auto file = old_case_file("7.5D", 750);
  fake.windows.clear();
  EXPECT_EQ(read_image(file), 0) << ::testing::PrintToString(window_texts());
  EXPECT_EQ(optlist->interest[8], 0);
  EXPECT_EQ(new64list->option_dsue[5], 0);
  EXPECT_STREQ(optlist->defer_date[8], "nan");
  kept.put_back();
}

// An installment of no number or beyond any payment the field takes.
TEST_F(CaseFileTest, InstallmentPaymentsOutsideTheirRangeAreRefused) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1e308, -1.0}) {
    SCOPED_TRACE(bad);
    full_case();
    set_installments(2, {10000, bad, 30000});
    auto file = old_case_file("7.5D", 750);
    set_installments(2, {10000, 20000.5, 30000.25});
    full_case();
    fake.windows.clear();
    EXPECT_EQ(read_image(file), -1);
    EXPECT_TRUE(shown("cannot read ibs70list installment payments")) << ::testing::PrintToString(window_texts());
    EXPECT_TRUE(shown("Installment 2 of gift option 3")) << ::testing::PrintToString(window_texts());
  }
}

// A name that is no case file: too large, a folder or a FIFO (which blocked
// the reader). It is said what it is, also when read quietly, and the case
// stays as it was.
TEST_F(CaseFileTest, FilesThatAreNoCaseFileAreSaidSo) {
  full_case();
  snapshot_case_inputs();
  auto before = case_state();
  {
    std::ofstream big(dir / "big.inp", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(case_file_size_limit));
    big.put('x');
  }
  fs::create_directory(dir / "folder.inp");
  ASSERT_EQ(::mkfifo((dir / "fifo.inp").c_str(), 0600), 0);
  fs::create_symlink("loop-b.inp", dir / "loop-a.inp");
  fs::create_symlink("loop-a.inp", dir / "loop-b.inp");
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"big.inp", path("big.inp") + " is too large to be read."},
      {"folder.inp", path("folder.inp") + " is not a file and was not read."},
      {"fifo.inp", path("fifo.inp") + " is not a file and was not read."},
      {"loop-a.inp", path("loop-a.inp") + " was not read: its symbolic links lead round in a loop."},
  };
  for (const auto& c : cases) {
    for (int quiet : {0, 1}) {
      fake.windows.clear();
      EXPECT_EQ(read_input_file(dir.string(), c.name, quiet, 0), -1);
      EXPECT_EQ(window_texts().size(), 1u);
      EXPECT_TRUE(shown(c.message)) << ::testing::PrintToString(window_texts());
      EXPECT_TRUE(case_state() == before);
    }
  }
}

// ---- saving ----

TEST_F(CaseFileTest, FailedSaveKeepsTheOldFileAndTheCaseCountsAsChanged) {
  ASSERT_EQ(save_input_file(dir.string(), "keep.inp", 0), 1);
  auto old = read_bytes(dir / "keep.inp");
  EXPECT_STREQ(vlm42_icons->case_path, path("keep.inp").c_str());
  totlist->principal += 1;
  for (long long fault : {0LL, 10LL, 5000LL, 70000LL}) {
    SCOPED_TRACE(fault);
    fake.windows.clear();
    set_case_write_fault(fault);
    EXPECT_EQ(save_input_file(dir.string(), "keep.inp", 0), 0);
    EXPECT_EQ(read_bytes(dir / "keep.inp"), old);
    EXPECT_EQ(fake.windows.size(), 1u);
    EXPECT_TRUE(shown("Cannot save input file data to file."));
    EXPECT_EQ(inputs_match_snapshot(), 0);
  }
  set_case_write_fault(-1);
  // Under a file size limit (ulimit -f) the save fails as on a full disk; the
  // system does not end the program.
  fake.windows.clear();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const int limited = save_input_file(dir.string(), "keep.inp", 0);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(limited, 0);
  EXPECT_EQ(read_bytes(dir / "keep.inp"), old);
  EXPECT_TRUE(shown("The file would pass the largest file size allowed.")) << ::testing::PrintToString(window_texts());
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.insert(entry.path().filename().string());
  EXPECT_EQ(files, std::set<std::string>{"keep.inp"});

  fake.windows.clear();
  EXPECT_EQ(save_input_file((dir / "no such folder").string(), "x.inp", 0), 0);
  EXPECT_TRUE(shown("Can't open " + (dir / "no such folder" / "x.inp").string() + " to save input file!"));
  EXPECT_TRUE(shown(std::string(std::strerror(ENOENT)) + "."));  // and why
}

// Two windows with the same case: a save over a file that another window or
// program saved after this one last read or saved it asks first, and No
// leaves their file as it is. The same file named another way is the same.
TEST_F(CaseFileTest, ASaveOverAFileChangedSinceItWasReadAsksFirst) {
  ASSERT_EQ(save_input_file(dir.string(), "shared.inp", 0), 1);
  ASSERT_GE(read_input_file(dir.string(), "shared.inp", 0, 0), 0);
  fake.windows.clear();
  totlist->principal += 1;
  ASSERT_EQ(save_input_file(dir.string(), "shared.inp", 0), 1);
  EXPECT_TRUE(fake.windows.empty()) << ::testing::PrintToString(window_texts());

  // The other window saves its own inputs.
  auto theirs = read_bytes(dir / "shared.inp");
  theirs.back() ^= 1;
  write_bytes(dir / "shared.inp", theirs);
  fs::last_write_time(dir / "shared.inp", fs::last_write_time(dir / "shared.inp") + std::chrono::seconds(2));
  totlist->principal += 1;
  fake.window_answers = {1};  // No
  EXPECT_EQ(save_input_file((dir / "." / ".." / dir.filename()).string(), "shared.inp", 0), 0);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_TRUE(shown("was changed on disk after this window last read or saved it"))
      << ::testing::PrintToString(window_texts());
  EXPECT_EQ(read_bytes(dir / "shared.inp"), theirs);
  EXPECT_EQ(inputs_match_snapshot(), 0);

  fake.windows.clear();
  fake.window_answers = {0};  // Yes
  EXPECT_EQ(save_input_file(dir.string(), "shared.inp", 0), 1);
  EXPECT_EQ(fake.windows.size(), 1u);
  EXPECT_NE(read_bytes(dir / "shared.inp"), theirs);
  // Saved by this window, the file is its own again.
  fake.windows.clear();
  EXPECT_EQ(save_input_file(dir.string(), "shared.inp", 0), 1);
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(CaseFileTest, RescueSaveWritesTheCaseWithoutTouchingIt) {
  put_text(vlm42_icons->case_path, "/cases/original.inp");
  snapshot_case_inputs();
  totlist->principal = 42;
  ASSERT_EQ(save_rescue_case(path("vlmsave.inp")), 1);
  EXPECT_EQ(inputs_match_snapshot(), 0);
  EXPECT_STREQ(vlm42_icons->case_path, "/cases/original.inp");
  totlist->principal = 1;
  ASSERT_EQ(read_input_file(dir.string(), "vlmsave.inp", 0, 0), 0);
  EXPECT_DOUBLE_EQ(totlist->principal, 42);
}

// ---- after the read ----

TEST_F(CaseFileTest, StartupDefaultsRebaseTheAnnualExclusionAndTopRates) {
  // The exclusion is 19,000 in the pinned tax parameters.
  const struct {
    double saved, expected;
  } exclusions[] = {{15000, 19000}, {30000, 57000}, {0, 0}, {12345, 12345}, {26000, 38000}};
  for (const auto& c : exclusions) {
    SCOPED_TRACE(c.saved);
    full_case();
    bldlist->gift_exclusion = c.saved;
    ASSERT_EQ(read_image(saved_image(), 1), 0);
    EXPECT_DOUBLE_EQ(bldlist->gift_exclusion, c.expected);
  }
  const struct {
    double saved, expected;
  } rates[] = {{0.396, 0.37}, {0.3961, 0.37}, {0.33, 0.32}, {0.28, 0.24}, {0.25, 0.22}, {0.15, 0.12}, {0.35, 0.35}};
  for (const auto& c : rates) {
    SCOPED_TRACE(c.saved);
    full_case();
    totlist->donor_bracket = totlist->ben_bracket = c.saved;
    bldlist->complex_ben_tb = 0;
    auto file = saved_image();
    ASSERT_EQ(read_image(file, 0), 0);
    EXPECT_DOUBLE_EQ(totlist->donor_bracket, c.saved);  // a saved case keeps its rates
    ASSERT_EQ(read_image(file, 1), 0);
    EXPECT_DOUBLE_EQ(totlist->donor_bracket, c.expected);
    EXPECT_DOUBLE_EQ(bldlist->ben_bracket[40], c.expected);
  }
}

TEST_F(CaseFileTest, SavedCaseStepsWarnAndNormalize) {
  optlist->part_gift[8] = 0.4;
  totlist->ask_mort_table = 2;
  agelist->num_lives = 1;
  put_text(agelist->gift_date, "3/1/2031");
  auto file = saved_image();
  ASSERT_EQ(read_image(file), 0);
  EXPECT_DOUBLE_EQ(optlist->part_gift[8], 1);
  EXPECT_TRUE(shown("Outright gift (option 9) saved with 40% portion"));
  EXPECT_TRUE(shown("missing the IRS discount rate"));
  EXPECT_TRUE(
      shown("The 90CM mortality table selected in the case is no longer allowed for the 12/14/2026 gift date."));
  EXPECT_EQ(totlist->ask_mort_table, 4);
  EXPECT_STREQ(vlm42_icons->case_path, path("case.inp").c_str());
  EXPECT_STREQ(optlist->code[0], "");
  EXPECT_EQ(inputs_match_snapshot(), 1);

  // Startup defaults: the date becomes today, no warnings but the note.
  fake.windows.clear();
  ASSERT_EQ(read_image(file, 1), 0);
  EXPECT_EQ(window_texts().size(), 1u);
  EXPECT_STREQ(agelist->gift_date, "12/14/2026");
  for (const auto& state : narrlist->text_state) EXPECT_STREQ(state, "PA");
}

TEST_F(CaseFileTest, OnlyTheDateOfTheCasesProgramAsksForItsMonthsRate) {
  // A gift month in the rate table; a lead date after its last month.
  put_text(agelist->gift_date, "1/15/2025");
  put_text(totlist->lead_date, "3/1/2031");
  for (int program : {0, 3}) {
    SCOPED_TRACE(program);
    totlist->prog_num = static_cast<std::int16_t>(program);
    fake.windows.clear();
    auto file = saved_image();
    ASSERT_EQ(read_image(file), program);
    EXPECT_EQ(shown("missing the IRS discount rate"), program == 3);
  }
}

TEST_F(CaseFileTest, LeadPlansAreRelinkedByTheirLetters) {
  static const lead_plan_descriptor kinds[] = {{'a'}, {'u'}, {'r'}, {'n'}};
  case_hooks().lead_plan_descriptor_of = [](char letter) -> const lead_plan_descriptor* {
    for (const auto& kind : kinds)
      if (kind.letter == letter) return &kind;
    return nullptr;
  };
  leadin->num_options = 3;
  leadin->char_opt[0] = 'n';
  leadin->char_opt[1] = 'q';
  leadin->char_opt[2] = 'a';
  ASSERT_EQ(read_image(saved_image()), 0);
  EXPECT_EQ(leadin->plan_desc[0].address, &kinds[3]);
  EXPECT_EQ(leadin->plan_desc[1].address, nullptr);
  EXPECT_EQ(leadin->plan_desc[2].address, &kinds[0]);
  leadin->num_options = 1;
  relink_lead_plans();
  EXPECT_EQ(leadin->plan_desc[2].address, nullptr);
}

}  // namespace
}  // namespace case_file_test
