// The sentences of the picture-style benefit diagrams, text only.
//
// The hand-worked case: a life income projection (program 2) from 2026 to
// 2036 (10 years), no present-value discounting, donor bracket 35% with no
// state deduction, organization "Hope Foundation", one beneficiary aged 70.
// Option 0 gives $100,000 (gross principal), deduction $40,000 (saves up to
// $14,000; 20% gain tax), remainder $120,000 at year 10, payments of $5,000 each year from
// year 1 ($50,000 in all), of which $1,200 tax-free.
#include "pages/diagrams/benefit_sentences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/diagram/wording.h"
#include "pages/common/picture_diagram_page.h"

namespace {

// Checks the text of the benefit diagrams against a hand-worked case kept in the program's global
// records. SetUp snapshots those records, writes the case into them and points yearly_results at
// arrays owned by the fixture; TearDown undoes this, so each test starts from the same case. A
// test picks the gift kind for option 0 with option(), changes a few fields, calls a wording
// function and compares strings. Fields changed midway carry over to the later steps of the same
// test.
class BenefitSentences : public ::testing::Test {
 protected:
  void SetUp() override {
    set_builtin_tables(configuration);
    alloc_case_lists();
    // The snapshots come after alloc_case_lists, because they dereference the list pointers, and
    // before the first field is written. Whole records are copied, so a test may change a field of
    // these records without restoring it. A record not copied here, such as ibs70list, must be
    // reset by the test that uses it.
    saved_tot = *totlist, saved_opt = *optlist, saved_bld = *bldlist, saved_60 = *new60list;
    saved_62 = *new62list, saved_66 = *new66list, saved_67 = *new67list, saved_70 = *new70list;
    saved_age = *agelist, saved_new = *newlist, saved_config = *config_header;
    saved_charities = charity_rec;
    wording_hooks() = {};
    totlist->prog_num = 2;
    totlist->estate_flag = 0;
    totlist->head_save = 0;
    totlist->donor_bracket = 0.35;
    new67list->state_deduction = 0;
    totlist->dcap_bracket = 0.2;
    new67list->donor_niit = 0;
    new67list->donor_state_gain_rate = 0;
    // Index 0 must exist before the name is copied into it. TearDown puts the whole vector back,
    // so its old size returns too.
    if (charity_rec.empty()) charity_rec.resize(1);
    std::strcpy(charity_rec[0].short_name, "Hope Foundation");
    // The ten-year span sets the "10 years" of the sentences and must agree with figures.years and
    // the 11 yearly slots, year 0 to year 10.
    bldlist->yr = 2026, bldlist->endyr = 2036, bldlist->pv_rate = 0;
    bldlist->plan_type = 0, bldlist->complex_bldup = 0, bldlist->reinvest_flag = 0;
    bldlist->insure_flag[0] = 0;
    bldlist->totals[0][0] = 100000;
    // The deduction of the case: $40,000 x the donor bracket of .35 gives the $14,000 saving in
    // the expected text.
    bldlist->totals[7][0] = 40000;
    bldlist->probate_cost = 0.025;
    new60list->principal[0] = 100000;
    new60list->amount_word[0] = 0;
    // A basis of 40% leaves a gain of $60,000 on $100,000; at dcap_bracket .2 that is the $12,000
    // of tax in the unitrust panel.
    new60list->basis_ratio[0] = 0.4;
    new62list->property_type[0] = 1;
    new66list->rle_kind[0] = 1;
    new70list->num_installments[0] = 0;
    agelist->num_lives = 1, agelist->ages[0] = 70, agelist->fixed_term = 0;
    config_header->calendar_years = 1;
    config_header->ben_income_display = 0;
    // Year 0 is the gift itself and pays nothing, so ten payments of $5,000 make the $50,000
    // total. Only year 10 holds $120,000; a sentence that read another year would show $100,000.
    for (int y = 0; y <= 10; ++y) {
      value[y] = y == 10 ? 120000 : 100000;
      payout[y] = y == 0 ? 0 : 5000;
      tax_free[y] = y == 0 ? 0 : 1200;
    }
    yearly_results[0][yr_value] = value;
    yearly_results[0][yr_payout] = payout;
    yearly_results[0][yr_tax_free] = tax_free;
    // These figures summarise the payout array and must be kept in step with it: shown points at
    // the same array rather than at a copy.
    figures.first_payment = 5000, figures.first_year = 1, figures.peak_year = 1;
    figures.shown = payout, figures.years = 10;
  }
  void TearDown() override {
    // The three arrays are members of the fixture and die with it, so the global pointers to them
    // must not outlive the test.
    yearly_results[0][yr_value] = yearly_results[0][yr_payout] = yearly_results[0][yr_tax_free] = nullptr;
    *totlist = saved_tot, *optlist = saved_opt, *bldlist = saved_bld, *new60list = saved_60;
    *new62list = saved_62, *new66list = saved_66, *new67list = saved_67, *new70list = saved_70;
    *agelist = saved_age, *newlist = saved_new, *config_header = saved_config;
    charity_rec = saved_charities;
  }
  // Fills slot 0 only. It resets the interest and charity_frac on each call, so a test that needs
  // other values must set them afterwards.
  static void option(char letter, int kind = 0) {
    optlist->optchar[0] = letter;
    optlist->unit_type[0] = static_cast<std::int16_t>(kind);
    optlist->interest[0] = 5;
    // The hand-worked case qualifies: its deduction is 40% of the gift.
    optlist->charity_frac[0] = 0.4;
    optlist->aux_factor[0] = 0;
  }
  double value[11] = {}, payout[11] = {}, tax_free[11] = {};
  benefit_figures figures;
  totlist_record saved_tot;
  optlist_record saved_opt;
  bldlist_record saved_bld;
  new60list_record saved_60;
  new62list_record saved_62;
  new66list_record saved_66;
  new67list_record saved_67;
  new70list_record saved_70;
  agelist_record saved_age;
  newlist_record saved_new;
  config_header_t saved_config;
  std::vector<charity_rec_t> saved_charities;
};

// Each predicate reads only global state, so a row writes all four inputs and then asks all five
// questions. Plan types 2 and 4 count as testamentary, 4 alone as a retirement plan gift, and 1 as
// a gift-tax plan; program 0 or the estate flag turns every answer to 0.
TEST_F(BenefitSentences, PlanPredicatesFollowPlanTypeProgramAndEstateFlag) {
  struct row {
    int program, estate, plan_type, retirement;
    int testamentary, retirement_gift, funding, life_plan, gift_tax;
  };
  const row rows[] = {
      {2, 0, 2, 0, 1, 0, 0, 1, 0}, {2, 0, 4, 1, 1, 1, 1, 0, 0}, {2, 0, 4, 0, 1, 1, 0, 0, 0},
      {2, 0, 1, 0, 0, 0, 0, 0, 1}, {2, 1, 2, 0, 0, 0, 0, 0, 0},  // an estate case: none
      {0, 0, 4, 1, 0, 0, 0, 0, 0}, {2, 0, 3, 0, 0, 0, 0, 0, 0},
  };
  for (const row& r : rows) {
    totlist->prog_num = static_cast<std::int16_t>(r.program);
    totlist->estate_flag = static_cast<std::int16_t>(r.estate);
    bldlist->plan_type = static_cast<std::int16_t>(r.plan_type);
    newlist->retirement_plan = static_cast<std::int16_t>(r.retirement);
    // The four inputs run together in the trace: 2041 is program 2, no estate, plan type 4,
    // retirement plan 1.
    SCOPED_TRACE(testing::Message() << r.program << r.estate << r.plan_type << r.retirement);
    EXPECT_EQ(is_testamentary_plan(), r.testamentary);
    EXPECT_EQ(is_retirement_plan_gift(), r.retirement_gift);
    EXPECT_EQ(is_retirement_plan_funding(), r.funding);
    EXPECT_EQ(is_testamentary_life_income_plan(), r.life_plan);
    EXPECT_EQ(is_gift_tax_plan(), r.gift_tax);
  }
}

TEST_F(BenefitSentences, GainTaxWordingsByPropertyKind) {
  struct row {
    int kind;
    const char *words, *title, *bypass;
  };
  const row rows[] = {
      {0, " capital gains tax", "Capital gains tax", "Bypass capital gains tax"},  // cash
      {1, " capital gains tax", "Capital gains tax", "Bypass capital gains tax"},  // long term
      {2, " short term gains tax", "Short term gains tax", "Bypass short term gains tax"},
      {3, " ordinary gains tax", "Ordinary gains tax", "Bypass ordinary gains tax"},
      {5, " gains tax", "Gains tax", "Bypass gains tax"},
  };
  for (const row& r : rows) {
    new62list->property_type[0] = static_cast<std::int16_t>(r.kind);
    // The string starts empty for each row, so the comparison also proves that the leading blank
    // comes from the function, which lets callers append straight after a word.
    std::string words;
    append_gain_tax_words(words, 0);
    EXPECT_EQ(words, r.words);
    EXPECT_EQ(gain_tax_title(0), r.title);
    EXPECT_EQ(bypass_gain_tax_title(0), r.bypass);
  }
}

TEST_F(BenefitSentences, LivesTermAndStartYearPhrases) {
  option('f');
  struct row {
    int lives, fixed, term_life;
    double term;
    std::vector<int> ages;
    const char* phrase;
  };
  // clang-format off
  const row rows[] = {
      {0, 0, 0, 20, {}, " for 20 years"},
      {0, 0, 0, 12.5, {}, " for 12.5 years"},
      {1, 0, 0, 0, {70}, " for life of annuitant, age 70"},
      {3, 0, 0, 0, {70, 72, 75}, " for lives of annuitants, age 70, 72, and 75"},
      {2, 2, 0, 15, {70, 72}, " for shorter of 15 years or lives of annuitants, ages 70 and 72"},
      {3, 3, 1, 10, {80, 50, 48},
       " for life of beneficiary, age 80, then shorter of 10 years or lives of beneficiaries, ages 50 and 48"},
  };
  // clang-format on
  for (const row& r : rows) {
    agelist->num_lives = static_cast<std::int16_t>(r.lives);
    agelist->fixed_term = static_cast<std::int16_t>(r.fixed);
    agelist->term_life = static_cast<std::int16_t>(r.term_life);
    agelist->term_length = r.term;
    // Only the listed ages are written, so older ones stay behind: the row with lives 70 and 72
    // still has 75 in the third slot. The phrase must stop at num_lives.
    for (std::size_t k = 0; k < r.ages.size(); ++k) agelist->ages[k] = static_cast<std::int16_t>(r.ages[k]);
    std::string text;
    append_lives_term_phrase(text, 0);
    EXPECT_EQ(text, r.phrase);
  }
  // Two lives give the plural "annuitants", and start year 3 counted from bldlist->yr gives 2026 +
  // 3 = 2029.
  agelist->num_lives = 2;
  std::string start;
  append_start_year_phrase(start, 0, 3);
  EXPECT_EQ(start, " if annuitants elect to start payments in 2029");
  option('d');
  // Without calendar years the start is a count of years from the gift, here with the singular "1
  // year". Letter 'd' also drops the words about an election.
  config_header->calendar_years = 0;
  // The function appends, so the earlier phrase has to be cleared first.
  start.clear();
  append_start_year_phrase(start, 0, 1);
  EXPECT_EQ(start, " starting in 1 year");
}

// The three texts are compared whole, including blank lines and trailing blanks. An empty third
// text means that nothing is left to pass on at the end, as with a bequest or an outright gift.
TEST_F(BenefitSentences, HowItWorksParagraphsByPlan) {
  struct row {
    char letter;
    int plan_type;
    const char *first, *second, *third;
  };
  const row rows[] = {
      {'u', 0, "You transfer cash, securities, or other property to a charitable trust.",
       "You receive an income tax deduction and pay no capital gains tax on transfer to trust.\n\nDuring its term, "
       "the trust pays a percentage of its value each year to you or to anyone you name.",
       "When the trust ends, its remaining principal passes to Hope Foundation.  "},
      {'g', 0, "You transfer cash, securities, or other property to Hope Foundation.",
       "You receive an income tax deduction and may save capital gains tax.\n\nHope Foundation pays a fixed amount "
       "each year to you or to anyone you name for life.  Typically, a portion of these payments is tax-free.  ",
       "When the gift annuity ends, its remaining principal passes to Hope Foundation.  "},
      // A gift-tax plan leaves out "to you or ".
      {'a', 1, "You transfer cash, securities, or other property to a charitable trust.",
       "You receive an income tax deduction and pay no capital gains tax on transfer to trust.\n\nDuring its term, "
       "the trust pays a fixed amount each year to anyone you name.",
       "When the trust ends, its remaining principal passes to Hope Foundation.  "},
      // A bequest: two paragraphs, no remainder sentence.
      {'q', 0, "You include a bequest to Hope Foundation in your estate plan.",
       "You retain full access to your bequest assets for the rest of your life.  You may modify the terms of your "
       "bequest at any time, should your wishes change.  Your estate receives an estate tax deduction equal to the "
       "amount of your bequest when your estate is settled.",
       ""},
      {'o', 0, "You make an outright gift to Hope Foundation.",
       "You receive an income tax deduction and pay no capital gains tax.\n\n", ""},
  };
  for (const row& r : rows) {
    option(r.letter);
    bldlist->plan_type = static_cast<std::int16_t>(r.plan_type);
    const how_it_works_texts t = how_it_works_standard(0, 46);
    SCOPED_TRACE(r.letter);
    EXPECT_EQ(t[0], r.first);
    EXPECT_EQ(t[1], r.second);
    EXPECT_EQ(t[2], r.third);
  }
  // A testamentary gift of a retirement plan funding a trust.
  option('u');
  // Plan type 4 with retirement_plan set is the combination for which is_retirement_plan_funding
  // holds. The payments start at the donor's death, so "to you or" is left out here as well.
  bldlist->plan_type = 4;
  newlist->retirement_plan = 1;
  const how_it_works_texts t = how_it_works_testamentary(0, 46);
  EXPECT_EQ(t[0], "At death, your retirement plan funds a charitable trust, saving income taxes and reducing your "
                  "taxable estate.");
  EXPECT_EQ(t[1], "During its term, the trust pays a percentage of its value each year to anyone you name.");
}

// A trust that fails a qualification test gives no deduction (section
// 664(d)(2)(D)); a gift annuity that fails section 514(c)(5)(A) is only no
// qualified gift annuity, and its deduction, the property's value less the
// annuity's (section 170, Reg. 1.1011-2), is shown: $100,000 x .05.
TEST_F(BenefitSentences, OnlyAFailingTrustLosesItsDeduction) {
  totlist->prog_num = 0;
  totlist->giftyear = 2024, totlist->giftmonth = 2, totlist->giftday = 14;
  for (const char letter : {'u', 'g'}) {
    SCOPED_TRACE(letter);
    option(letter);
    // Must follow option(), which sets charity_frac back to .4. A remainder of 5% is below the 10%
    // a charitable remainder trust needs.
    optlist->charity_frac[0] = optlist->deduct_frac[0] = 0.05;
    const std::string immediate = numbers_texts_standard(0, figures)[1];
    // Comparing "found" with "expected" covers both letters in one line: the unitrust must show
    // the words and the annuity must not. The next check is its mirror image. The $40,000 in
    // bldlist->totals is still set, so the $5,000 shows that the fraction is used here.
    EXPECT_EQ(immediate.find(no_deduction_words) != std::string::npos, letter == 'u') << immediate;
    EXPECT_EQ(immediate.find("Income tax deduction of $5,000.") != std::string::npos, letter == 'g') << immediate;
  }
}

TEST_F(BenefitSentences, NumbersPanelsOfTheHandWorkedCase) {
  option('g');
  // The result alternates headings and bodies: 0, 2 and 4 are headings, and 1, 3 and 5 are the
  // texts beneath them.
  benefit_pairs p = numbers_texts_standard(0, figures);
  EXPECT_EQ(p[0], "Immediate");
  EXPECT_EQ(p[1], "Income tax deduction of $40,000.  May save up to $14,000.  ");
  EXPECT_EQ(p[2], "Annual");  // no present-value rate: a plain heading
  EXPECT_EQ(p[3], "Annual payments of $5,000 for life, $1,200 tax-free.  \nProjected total before-tax payments of "
                  "$50,000 over 10 years.");
  EXPECT_EQ(p[4], "Future");
  EXPECT_EQ(p[5], "Hope Foundation projected to have $120,000 in 10 years.  \nMay reduce estate taxes and costs.");

  // In the first program the tax-free part of a gift annuity of cash lasts
  // for the expected return period, 15.9 years, though no gain is spread
  // over any years.
  totlist->prog_num = 0;
  optlist->tax_free_per_year[0] = 3931;
  optlist->exp_return[0] = 15.9;
  // With no gain years the period falls back to exp_return, hence 15.9 years.
  optlist->gain_years[0] = 0;
  optlist->cap_flag[0] = 0;
  p = numbers_texts_standard(0, figures);
  EXPECT_NE(p[3].find(", $3,931 tax-free for the first 15.9 years."), std::string::npos) << p[3];
  // Two lives, the gain reported over the donor's own 10.5 years (Reg.
  // 1.1011-2(a)(4)(ii)): the tax-free amount of those years is said for
  // them, not for the two lives' 14.9 (after them the gain's part is
  // tax-free too).
  optlist->gain_per_year[0] = 3443.18;
  // Gain years that are set take precedence over the expected return of 14.9 years. The amount is
  // tax_free_per_year alone, $600.82 shown as $601, without the gain's $3,443.18.
  optlist->gain_years[0] = 10.5;
  optlist->exp_return[0] = 14.9;
  optlist->tax_free_per_year[0] = 600.82;
  p = numbers_texts_standard(0, figures);
  EXPECT_NE(p[3].find(", $601 tax-free for the first 10.5 years."), std::string::npos) << p[3];
  optlist->gain_per_year[0] = 0;
  totlist->prog_num = 2;

  // A unitrust with appreciated property and a present-value rate.
  option('u');
  new60list->amount_word[0] = 1;
  // A rate other than zero adds "(present value @ 5%)" to the Annual and Future headings. It stays
  // set for the rest of this test.
  bldlist->pv_rate = 0.05;
  p = numbers_texts_wealth_replacement(0, figures);
  EXPECT_EQ(p[1], "Income tax deduction of $40,000.  May save up to $14,000.  \nPay no capital gains tax on transfer "
                  "to trust.  May save up to $12,000.  ");  // 20% of the $60,000 gain
  EXPECT_EQ(p[2], "Annual (present value @ 5%)");
  EXPECT_EQ(p[4], "Future (present value @ 5%)");
  // A unitrust pays a share of a changing value, so only the first year's amount is stated and no
  // level annual payment is promised.
  EXPECT_NE(p[3].find("First year payments of $5,000.  Payments will vary in future.  "), std::string::npos);

  // An outright gift has only the Immediate pair.
  option('o');
  new60list->amount_word[0] = 0;
  p = numbers_texts_standard(0, figures);
  EXPECT_EQ(p[0], "Immediate");
  // An empty heading is how a missing pair shows.
  EXPECT_TRUE(p[2].empty());

  // A bargain sale with 4 equal quarterly installments.
  option('b');
  static double installments[4] = {6000, 6000, 6000, 6000};
  // A count above zero selects the installment sentence; SetUp leaves it at 0. The four payments
  // of $6,000 must add up to the sales price of $24,000.
  new70list->num_installments[0] = 4;
  std::strcpy(new70list->first_installment_date[0], "03/31/2026");
  new70list->installment_pv[0] = 0;
  optlist->sales_price[0] = 24000;
  optlist->freq_name[0] = "quarterly";
  ibs70list->installment_payments[0] = installments;
  p = numbers_texts_standard(0, figures);
  // ibs70list is not among the saved records, so the pointer is cleared by hand, right after the
  // call that needs it.
  ibs70list->installment_payments[0] = nullptr;
  // The heading is plain although pv_rate is still .05 from the unitrust step; installment_pv is 0
  // here.
  EXPECT_EQ(p[2], "Future");
  EXPECT_EQ(p[3], "Receive $24,000 in 4 equal quarterly installments of $6,000 from Hope Foundation starting on "
                  "03/31/2026.");
}

}  // namespace
