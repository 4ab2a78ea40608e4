// Questions about the gift options, by type letter, over every letter of the
// option type table, an organization fund letter and an empty slot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"

namespace {

// SetUp clears only the option letters and the count. Tests that use other fields set them first,
// and some put them back to 0 at the end.
class Predicates : public ::testing::Test {
 protected:
  void SetUp() override {
    alloc_case_lists();
    std::memset(optlist->optchar, 0, sizeof optlist->optchar);
    optlist->num_options = 0;
  }
  // Copies the letters without their terminator and leaves later slots alone, relying on SetUp for
  // zeros there. The text must not be longer than the letter array.
  static void set_options(const char* letters) {
    optlist->num_options = static_cast<std::int16_t>(std::strlen(letters));
    std::memcpy(optlist->optchar, letters, std::strlen(letters));
  }
};

TEST_F(Predicates, SlotAndLetterArrayPredicatesOverEveryLetter) {
  using slot_predicate = std::int16_t (*)(int);
  // The order here fixes the first eleven columns of the table below, so adding or moving a
  // predicate means changing every row.
  const slot_predicate slot_predicates[] = {
      option_is_charitable,       option_pays_fixed_annuity,   option_is_gift_annuity, option_is_ga_without_rle,
      option_is_deferred_annuity, option_is_immediate_annuity, option_is_dga,          option_is_rle_annuity,
      option_is_remainder_trust,  option_is_dga_or_ga,         option_is_dga_only,
  };
  // Columns: the eleven slot predicates above in order, then
  // option_excludes_gift_annuity and option_excludes_annuity_or_pif.
  // clang-format off
  const struct {
    char letter;
    // The two literals join into 13 digits. For 'a' the ones stand at positions 0, 1 and 8, so it
    // is charitable, pays a fixed annuity and is a remainder trust, and both exclusions hold.
    const char* expected;
  } rows[] = {
      {'a', "11000000100" "11"}, {'u', "10000000100" "11"}, {'c', "11111000000" "11"},
      {'d', "11111010011" "00"}, {'e', "11101011000" "00"}, {'f', "11111000000" "00"},
      {'g', "11110100010" "00"}, {'h', "11100101000" "00"}, {'l', "11000000000" "11"},
      {'t', "10000000000" "11"}, {'p', "10000000000" "10"}, {'b', "10000000000" "11"},
      {'r', "10000000000" "11"}, {'o', "10000000000" "11"}, {'q', "10000000000" "11"},
      {'k', "00000000000" "11"}, {'s', "00000000000" "11"}, {'x', "10000000000" "10"},
      {'B', "10000000000" "11"},  // a fund of the organization other than p and x
  };
  // clang-format on
  for (const auto& row : rows) {
    // The first and the last valid slot; -1 and 9, just outside them, are tried after the table.
    // The option count stays 0 throughout, so these predicates answer by letter whether or not the
    // slot is in use.
    for (int slot : {0, 8}) {
      optlist->optchar[slot] = row.letter;
      std::string got;
      for (auto predicate : slot_predicates) got += predicate(slot) ? '1' : '0';
      // The 1 passed below picks the second letter of this text. With 'k' in front in every row, a
      // function that looked at the first letter would give the same answer for each row.
      const char letters[] = {'k', row.letter, '\0'};
      got += option_excludes_gift_annuity(letters, 1) ? '1' : '0';
      got += option_excludes_annuity_or_pif(letters, 1) ? '1' : '0';
      EXPECT_EQ(got, row.expected) << "letter " << row.letter << " slot " << slot;
    }
  }
  for (auto predicate : slot_predicates) {
    EXPECT_EQ(predicate(-1), 0);
    EXPECT_EQ(predicate(9), 0);
  }
}

// An empty letter ('\0', as an unused slot holds) is in no set, not even
// in one written as a C string, whose terminator strchr would have found.
static_assert(!letter_in('\0', "au"));
// The explicit length 3 makes the zero character a real member of the set, and it must still not
// be found.
static_assert(!letter_in('\0', std::string_view("a\0u", 3)));
static_assert(!letter_in('a', ""));
static_assert(letter_in('u', "au") && !letter_in('U', "au"));

// Each named set against the kinds of the type table.
TEST(LetterSets, EachSetHoldsTheKindsItNames) {
  // The order gives the columns below. For 'r' the ones at positions 5, 10, 11 and 12 mean
  // retained life estate, no payout, lives or term, and built in.
  const std::string_view sets[] = {
      remainder_trust_letters,
      gift_annuity_letters,
      gift_annuity_without_rle_letters,
      fixed_start_annuity_letters,
      rle_annuity_letters,
      retained_life_estate_letters,
      pooled_fund_letters,
      comparison_letters,
      outright_or_bequest_letters,
      no_lives_letters,
      no_payout_letters,
      lives_or_term_letters,
      built_in_option_letters,
  };
  // Columns: the sets above in order.
  const struct {
    char letter;
    const char* expected;
  } rows[] = {
      {'a', "1000000000011"},  // annuity trust
      {'u', "1000000000011"},  // unitrust
      {'c', "0111000000011"},  // commuted gift annuity
      {'d', "0111000000011"},  // deferred
      {'e', "0101110000011"},  // retained life estate + deferred
      {'f', "0110000000011"},  // flexible
      {'g', "0111000000011"},  // immediate
      {'h', "0101110000011"},  // retained life estate + immediate
      {'l', "0000000000011"},  // lead annuity trust
      {'t', "0000000000011"},  // lead unitrust
      {'p', "0000001000001"},  // pooled income fund
      {'x', "0000001000000"},  // an organization's pooled fund
      {'b', "0000000001101"},  // bargain sale
      {'r', "0000010000111"},  // retained life estate
      {'o', "0000000011101"},  // outright gift
      {'q', "0000000011101"},  // bequest
      {'k', "0000000100001"},  // kept intact
      {'s', "0000000100001"},  // sold and reinvested
      {'\0', "0000000000000"},
  };
  for (const auto& row : rows) {
    std::string got;
    // A letter may be in several sets or, like the empty one, in none, so every set is asked and
    // the complete row is compared.
    for (std::string_view set : sets) got += letter_in(row.letter, set) ? '1' : '0';
    EXPECT_EQ(got, row.expected) << "letter '" << row.letter << "'";
  }
}

TEST_F(Predicates, CaseWidePredicatesLookOnlyAtSlotsInUse) {
  // clang-format off
  const struct {
    const char* in_use;
    // These letters would change the answers if they were read: "ks" followed by "gf" must still
    // report no charitable, flexible or fixed start option.
    const char* left_over;  // letters of slots beyond num_options
    int split, no_charitable, flexible, fixed_start;
  } rows[] = {
      {"", "gfa", 0, 1, 0, 0},     {"ks", "gf", 0, 1, 0, 0},   {"kg", "", 1, 0, 0, 1},
      {"f", "g", 1, 0, 1, 0},      {"sf", "", 1, 0, 1, 0},      {"bo", "d", 0, 0, 0, 0},
      {"q", "", 0, 0, 0, 0},       {"B", "", 0, 0, 0, 0},       {"x", "", 1, 0, 0, 0},
      {"p", "", 1, 0, 0, 0},       {"r", "", 1, 0, 0, 0},       {"t", "", 1, 0, 0, 0},
      {"l", "", 1, 0, 0, 0},       {"u", "", 1, 0, 0, 0},       {"kskskskse", "", 1, 0, 0, 1},
      {"c", "", 1, 0, 0, 1},       {"h", "", 1, 0, 0, 1},
  };
  // clang-format on
  for (const auto& row : rows) {
    std::memset(optlist->optchar, 0, sizeof optlist->optchar);
    std::string all = std::string(row.in_use) + row.left_over;
    std::memcpy(optlist->optchar, all.data(), all.size());
    // The count covers only the first part of the text just copied. The row of nine letters fills
    // every slot and has its only annuity in the last, so a scan that stops early fails.
    optlist->num_options = static_cast<std::int16_t>(std::strlen(row.in_use));
    EXPECT_EQ(case_has_split_interest_option(), row.split) << row.in_use;
    EXPECT_EQ(case_has_no_charitable_option(), row.no_charitable) << row.in_use;
    EXPECT_EQ(case_has_flexible_annuity(), row.flexible) << row.in_use;
    EXPECT_EQ(case_has_fixed_start_annuity(), row.fixed_start) << row.in_use;
  }
}

TEST_F(Predicates, ADamagedOptionCountNeverReadsPastTheSlots) {
  set_options("kkkkkkkkk");
  // Far more than the nine slots. All nine hold 'k', so the answer stays 1 as long as the scan
  // ends with them; the negative count below must act like an empty case.
  optlist->num_options = 200;
  EXPECT_EQ(case_has_no_charitable_option(), 1);
  optlist->num_options = -3;
  EXPECT_EQ(case_has_no_charitable_option(), 1);
}

TEST_F(Predicates, SummaryOfBenefitsIsRowZeroOfTheCurrentProgram) {
  totlist->prog_num = 0;
  totlist->num_charts[0] = 3;
  // The 0 is the third entry, so it counts as selected with three charts and not with two,
  // although the stored rows are the same.
  const std::int16_t rows[] = {2, 3, 0};
  std::memcpy(totlist->chart_format[0], rows, sizeof rows);
  EXPECT_EQ(summary_of_benefits_selected(), 1);
  totlist->num_charts[0] = 2;  // row 0 lies beyond the selected pages
  EXPECT_EQ(summary_of_benefits_selected(), 0);
  // Program 1 has its own count and rows; its single entry is 12 at first, so the 0 still stored
  // for program 0 must not be found.
  totlist->prog_num = 1;
  totlist->num_charts[1] = 1;
  totlist->chart_format[1][0] = 12;
  EXPECT_EQ(summary_of_benefits_selected(), 0);
  totlist->chart_format[1][0] = 0;
  EXPECT_EQ(summary_of_benefits_selected(), 1);
  // SetUp does not reset these fields, so the test puts the program and its chart count back
  // itself.
  totlist->prog_num = 0;
  totlist->num_charts[0] = 0;
}

TEST_F(Predicates, FlexibleStartDateCutsTheDayToTheMonth) {
  // clang-format off
  const struct {
    // The day may not exist in the month. February follows the full leap year rule: 2000 has a
    // 29th, while 2100, divisible by 100 but not by 400, is cut to the 28th.
    int month, day, year;
    const char* expected;
  } rows[] = {
      {4, 31, 2030, "4/30/2030"}, {2, 29, 2031, "2/28/2031"}, {2, 29, 2032, "2/29/2032"},
      {2, 30, 2000, "2/29/2000"}, {2, 29, 2100, "2/28/2100"}, {12, 31, 2040, "12/31/2040"},
      {1, 5, 2029, "1/5/2029"},
  };
  // clang-format on
  for (const auto& row : rows) {
    flexlist->start_month[3] = static_cast<std::int16_t>(row.month);
    flexlist->start_day[3] = static_cast<std::int16_t>(row.day);
    EXPECT_STREQ(flex_start_date_text(3, row.year), row.expected);
  }
  flexlist->age_base[2] = 2031;
  flexlist->first_start[2] = 2027;
  // The offset is the base year less the first start year: 2031 - 2027 = 4.
  EXPECT_EQ(flex_year_offset(2), 4);
}

TEST_F(Predicates, CostBasisCaptionByPropertyKind) {
  const char* expected[] = {"Cost Basis of Property",
                            "Cost Basis of Property",
                            "Cost Basis of Short Term Gain Property",
                            "Cost Basis of Ordinary Income Property",
                            "Cost Basis of Property",
                            "Cost Basis of Property"};
  for (int kind = 0; kind <= 5; ++kind) {
    // The kind is the index into the expected texts; only kinds 2 and 3 have a caption of their
    // own, and the rest share the general one.
    new62list->property_type[7] = static_cast<std::int16_t>(kind);
    EXPECT_STREQ(cost_basis_caption(7), expected[kind]) << kind;
  }
  new62list->property_type[7] = 0;
}

TEST(PooledFundNames, DisplayAndShortName) {
  // clang-format off
  const struct {
    char letter;
    const char* first;
    const char* second;
    const char* display;
    const char* short_name;
  } rows[] = {
      {'B', "Balanced", "Income Fund", "Balanced Income Fund", "B PIF"},
      {'G', "Growth", "", "Growth", "G PIF"},  // no trailing blank
      {'x', "", "Fund", "Fund", "x PIF"},
      {'p', "", "", "", "p PIF"},
      {'Z', "ABCDEFGHIJKLMNOPQRSTUVWX", "abcdefghijklmnopqrstuvwx",
       "ABCDEFGHIJKLMNOPQRSTUVWX abcdefghijklmnopqrstuvwx", "Z PIF"},
  };
  // clang-format on
  const std::vector<pifentry_t> saved = pifentry;
  for (const auto& row : rows) {
    // Two blank funds, with only the second filled in, so that the first can show whether a
    // neighbour was touched. The real table was saved above and is put back at the end.
    pifentry.assign(2, pifentry_t{});
    pifentry_t& fund = pifentry[1];
    fund.letter = row.letter;
    std::strcpy(fund.name_1, row.first);
    std::strcpy(fund.name_2, row.second);
    // Filling the field with 'z' means the function has to write its own terminator; otherwise
    // leftover letters would follow the name. The longest row needs 24 + 1 + 24 = 49 characters
    // plus that terminator.
    std::memset(fund.display_name, 'z', sizeof fund.display_name);
    build_pooled_fund_names(1);
    EXPECT_STREQ(fund.display_name, row.display);
    EXPECT_STREQ(fund.short_name, row.short_name);
    EXPECT_STREQ(pifentry[0].short_name, "");  // only the fund named
  }
  // The table has two entries, so 2 is the first index past its end.
  build_pooled_fund_names(2);  // no such fund: nothing happens
  pifentry = saved;
}

}  // namespace
