// The wording of the diagrams: captions and titles by page and plan,
// the nouns and phrases by letter, the unitrust sentences and the wealth
// replacement wording by funding.
#include "draw/diagram/wording.h"

#include <gtest/gtest.h>

#include <cstring>

#include "case/case_records.h"
#include "config/config.h"

namespace {

// Writes the shared case records by hand, one table row at a time, calls the wording functions for
// plan 0 and compares their strings with the row's exact text. The functions get little more than
// a plan number and an output string, so the wording is decided by state: the letter, kind and
// rate in optlist, the flags in the other records, the charity's name and the hooks. option() sets
// the optlist part, and a test must write the other fields it needs before the call. The fixture
// copies the records before a test and puts them back after it.
class Wording : public ::testing::Test {
 protected:
  void SetUp() override {
    set_builtin_tables(configuration);
    alloc_case_lists();
    // The copies are taken after the two setup calls above, so TearDown returns to the state those
    // calls left, not to the state before them.
    saved_tot = *totlist;
    saved_opt = *optlist;
    saved_bld = *bldlist;
    saved_lead = *leadin;
    saved_66 = *new66list;
    saved_icons = *vlm42_icons;
    // Copied before the list may grow below, so the restore also drops an entry added for the
    // test.
    saved_charities = charity_rec;
    totlist->head_save = 0;
    if (charity_rec.empty()) charity_rec.resize(1);
    std::strcpy(charity_rec[0].short_name, "Hope Foundation");
    bldlist->complex_bldup = 0;
    // Cleared here and again in TearDown, because the hooks are shared: a text function set by one
    // test would otherwise still answer in the next.
    wording_hooks() = {};
  }
  void TearDown() override {
    *totlist = saved_tot;
    *optlist = saved_opt;
    *bldlist = saved_bld;
    *leadin = saved_lead;
    *new66list = saved_66;
    *vlm42_icons = saved_icons;
    charity_rec = saved_charities;
    wording_hooks() = {};
  }
  // Option 0 of the letter, unitrust kind and payout rate.
  static void option(char letter, int kind = 0, double rate = 5.5) {
    optlist->optchar[0] = letter;
    optlist->unit_type[0] = static_cast<std::int16_t>(kind);
    optlist->interest[0] = rate;
    // Letters other than 'a' get "Gift Annuity", even a unitrust. A row that expects this title
    // therefore shows the long name being used, while "5.5% Net Income Unitrust" shows a name made
    // from the kind.
    optlist->long_name[0] = letter == 'a' ? "Charitable Remainder Annuity Trust" : "Gift Annuity";
  }
  totlist_record saved_tot;
  optlist_record saved_opt;
  bldlist_record saved_bld;
  leadin_record saved_lead;
  new66list_record saved_66;
  vlm42_icons_record saved_icons;
  std::vector<charity_rec_t> saved_charities;
};

// The same plan reads differently by page: unitrust kind 1 in build-up gives "Build-up", "5.5%"
// and "NI Unitrust" on page 45, but "Net Income Unitrust" without rate or build-up line on page
// 46.
TEST_F(Wording, CaptionsAndTitlesByPageAndPlan) {
  struct row {
    char letter;
    int kind;
    bool build_up;
    int page;
    const char* caption;
    const char* title;
  };
  // clang-format off
  const row rows[] = {
      {'u', 1, true, 45, "Build-up\n5.5%\nNI Unitrust", "5.5% Net Income Unitrust"},
      {'u', 1, true, 46, "Net\nIncome\nUnitrust", "Net Income Unitrust"},
      {'u', 4, false, 48, "5.5%\nFlip Makeup\nUnitrust", "5.5% Flip Makeup Unitrust"},
      {'u', 0, false, 57, "5.5%\nUnitrust", "Gift Annuity"},  // page 57 titles carry no rate
      {'d', 0, true, 45, "Build-up\nDeferred\nGift\nAnnuity", "Gift Annuity"},  // no rate in build-up
      {'d', 0, false, 45, "5.5%\nDeferred\nGift\nAnnuity", "5.5% Gift Annuity"},
      {'a', 0, true, 50, "Build-up\n5.5%\nAnnuity\nTrust", "5.5% Charitable Remainder Annuity Trust"},
      {'c', 0, false, 45, "5.5%\nCommuted\nGift\nAnnuity", "Gift Annuity"},  // a rate line, never in the title
      {'o', 0, false, 49, "Hope Foundation", "Gift Annuity"},
      {'g', 0, false, 52, "", "Gift Annuity"},  // other pages: no caption
      {'s', 0, false, 46, "Sold and\nReinvested", "Gift Annuity"},
      {'t', 0, false, 46, "", "Gift Annuity"},
  };
  // clang-format on
  for (const auto& r : rows) {
    option(r.letter, r.kind);
    bldlist->complex_bldup = r.build_up ? 1 : 0;
    // Both strings start with old text, so a row that expects an empty caption, such as 'g' on
    // page 52, passes only if the function clears what was there.
    std::string caption = "old", title = "old";
    plan_type_caption(r.page, 0, caption);
    plan_rate_title(r.page, 0, title);
    EXPECT_EQ(caption, r.caption) << r.letter << r.kind << " page " << r.page;
    EXPECT_EQ(title, r.title) << r.letter << r.kind << " page " << r.page;
  }
}

TEST_F(Wording, LeadTrustCaptionsAndTitles) {
  wording_hooks().lead_payout_text = [](int plan, int decimals) {
    return "$" + std::to_string(50000 + plan) + "/" + std::to_string(decimals);
  };
  // Reads the letter at the time of the call, so the name follows the row being tested.
  wording_hooks().lead_plan_name = [](int plan) {
    return std::string(leadin->char_opt[plan] == 'a' ? "Charitable Lead Annuity Trust" : "Charitable Lead Unitrust");
  };
  struct row {
    char letter;
    int schedule, page;
    bool header;
    const char* caption;
    const char* title;
  };
  // The payout asked for with the payout-rate decimals every page uses (4).
  const row rows[] = {
      {'u', 0, 43, false, "$50000/4\nLead\nUnitrust", "$50000/4 Charitable Lead Unitrust"},
      {'u', 0, 44, false, "Lead\nUnitrust", "Charitable Lead Unitrust"},
      {'a', 0, 44, false, "Lead Annuity\nTrust", "Charitable Lead Annuity Trust"},  // level: no payout
      {'a', 1, 44, false, "$50000/4\nLead Annuity\nTrust", "$50000/4 Charitable Lead Annuity Trust"},
      {'a', 2, 43, true, "$50000/4\nLead Annuity\nTrust", "$50000/4 Charitable Lead Trust"},  // optional header
  };
  for (const auto& r : rows) {
    // Lead plans keep their letter in leadin, so this test sets it there and doesn't use option().
    leadin->char_opt[0] = r.letter;
    new66list->schedule_type[0] = static_cast<std::int16_t>(r.schedule);
    // Two blanks, not an empty string, stand for no header: those rows must still take their title
    // from lead_plan_name. With real header text the title becomes "Charitable Lead Trust"
    // whatever the letter.
    std::strcpy(vlm42_icons->optional_header, r.header ? "Gift planning for you" : "  ");
    std::string caption, title;
    plan_type_caption(r.page, 0, caption);
    plan_rate_title(r.page, 0, title);
    EXPECT_EQ(caption, r.caption) << r.letter << r.schedule << " page " << r.page;
    EXPECT_EQ(title, r.title) << r.letter << r.schedule << " page " << r.page;
  }
  // Without the lead payout text there is no payout line at all.
  wording_hooks().lead_payout_text = {};
  // Relies on the last row's state, letter 'a' with schedule 2 on page 43, which gave "$50000/4"
  // as first line a moment ago. Only the hook has changed, so the missing line is due to it.
  std::string caption;
  plan_type_caption(43, 0, caption);
  EXPECT_EQ(caption, "Lead Annuity\nTrust");
}

// The rows also fix the fallbacks: unitrust kind 9 has no payout phrase but keeps its other
// wording, 'q' has no noun yet names the charity as vehicle, and 'k' leaves the vehicle empty.
TEST_F(Wording, NounsAndPhrasesByLetter) {
  struct row {
    char letter;
    int kind, home;
    const char *noun, *term, *vehicle, *payout, *remainder, *opening;
  };
  // clang-format off
  const row rows[] = {
      {'a', 0, 0, "trust", "charitable trust", "a charitable trust", "a fixed amount", "its remaining principal",
       "During its term, "},
      {'u', 0, 0, "trust", "charitable trust", "a charitable trust", "a percentage of its value",
       "its remaining principal", "During its term, "},
      {'u', 3, 0, "trust", "charitable trust", "a charitable trust",
       "the lesser of its net income and a percentage of its value", "its remaining principal",
       "For the first part of its term, "},
      {'u', 9, 0, "trust", "charitable trust", "a charitable trust", "", "its remaining principal", "During its term, "},
      {'c', 0, 0, "commuted payment gift annuity", "commuted payment gift annuity", "Hope Foundation", "a fixed amount",
       "its remaining principal", "During its term, "},
      {'h', 0, 1, "gift annuity", "gift annuity", "Hope Foundation", "a fixed amount", "your home", "During its term, "},
      {'e', 0, 0, "deferred annuity", "deferred annuity", "Hope Foundation", "a fixed amount", "your farm",
       "During its term, "},
      {'p', 0, 0, "fund", "gift term", "the pooled income fund", "your share of the fund's income",
       "your share of the fund's principal", "During its term, "},
      {'r', 0, 0, "", "life estate", "a retained life estate", "", "your farm", "During its term, "},
      {'q', 0, 0, "", "", "Hope Foundation", "", "its remaining principal", "During its term, "},
      {'k', 0, 0, "", "", "", "", "its remaining principal", "During its term, "},
  };
  // clang-format on
  for (const auto& r : rows) {
    option(r.letter, r.kind);
    // Picks the property named in the remainder phrase: 1 gives "your home" for 'h', 0 gives "your
    // farm" for 'e' and 'r'. Trust rows ignore it and speak of remaining principal.
    new66list->rle_kind[0] = static_cast<std::int16_t>(r.home);
    std::string noun, term, vehicle, payout, remainder, opening;
    plan_kind_noun(noun, 0);
    plan_term_noun(term, 0, true);
    plan_vehicle_name(vehicle, 0, 46, true);
    plan_payout_phrase(payout, 0);
    plan_remainder_phrase(remainder, 0);
    term_opening_phrase(opening, 0);
    EXPECT_EQ(noun, r.noun) << r.letter << r.kind;
    EXPECT_EQ(term, r.term) << r.letter << r.kind;
    EXPECT_EQ(vehicle, r.vehicle) << r.letter << r.kind;
    EXPECT_EQ(payout, r.payout) << r.letter << r.kind;
    EXPECT_EQ(remainder, r.remainder) << r.letter << r.kind;
    EXPECT_EQ(opening, r.opening) << r.letter << r.kind;
  }
  option('a');
  std::string term, vehicle;
  // The last argument decides whether "charitable" is said: the same letter 'a' gave "charitable
  // trust" and "a charitable trust" in the table.
  plan_term_noun(term, 0, false);
  plan_vehicle_name(vehicle, 0, 46, false);
  EXPECT_EQ(term + "|" + vehicle, "trust|a trust");
  // A fund named by its title takes the page's title.
  option('x');
  // Must follow option(), which would overwrite the name with "Gift Annuity".
  optlist->long_name[0] = "Growth Pooled Income Fund";
  // Still holds "a trust" from the call above.
  vehicle.clear();
  plan_vehicle_name(vehicle, 0, 46, true);
  EXPECT_EQ(vehicle, "the Growth Pooled Income Fund");
}

// Each sentence begins with two blanks, as it is made to follow another one. Kind 4 has both
// parts: a makeup sentence limited to "this period", then the same flip sentence as kind 3.
TEST_F(Wording, UnitrustSentences) {
  // clang-format off
  const std::pair<int, const char*> rows[] = {
      {2, "  The trust may make up payout shortfalls in later years."},
      {3, "  Once the trust \"flips\" for a reason you designate, it simply pays a percentage of its value each year for "
          "the remainder of its term."},
      {4, "  The trust may make up payment shortfalls in later years during this period.  Once the trust \"flips\" for "
          "a reason you designate, it simply pays a percentage of its value each year for the remainder of its term."},
      {1, ""},
  };
  // clang-format on
  for (const auto& [kind, sentence] : rows) {
    option('u', kind);
    std::string out;
    // The result tells whether there is a sentence, so an empty expected text stands for 0 and any
    // other for 1.
    EXPECT_EQ(makeup_flip_sentence(out, 0), *sentence ? 1 : 0) << kind;
    EXPECT_EQ(out, sentence) << kind;
  }
  // Kind 2 gave a sentence for letter 'u'; with 'a' the same kind must give none, so the kind
  // counts only together with the letter.
  option('a', 2);
  std::string out;
  EXPECT_EQ(makeup_flip_sentence(out, 0), 0);
}

// Insurance and savings are what replaces the gift, payments and tax savings are what pays for it.
// Insured with reinvest 0 names payments alone, not insured with reinvest 2 names tax savings
// alone, and insured with reinvest 3 names both. For 's' with reinvest 2 only income is named,
// though savings still pass to the family.
TEST_F(Wording, WealthReplacementByFunding) {
  struct row {
    char letter;
    int insured, insure_type, reinvest, program;
    const char *family, *sentence, *phrase, *caption_two, *caption_one;
  };
  const row rows[] = {
      {'u', 1, 2, 3, 2, "  \nInsurance proceeds and savings account pass to family.",
       "  To replace the gift property for your family, you use some or all of your payments and tax savings to buy "
       "life insurance and accumulate savings.",
       "income and tax savings ", "Funded from payments\nand tax savings", "Funded from payments and tax savings"},
      {'u', 0, 0, 2, 2, "  \nSavings account passes to family.",
       "  To replace the gift property for your family, you use some or all of your tax savings to accumulate savings.",
       "tax savings ", "Funded from tax savings", "Funded from tax savings"},
      {'a', 1, 0, 0, 2, "  \nInsurance proceeds pass to family.",
       "  To replace the gift property for your family, you use some or all of your payments to buy life insurance.",
       "income ", "Funded from payments", "Funded from payments"},
      {'s', 1, 1, 2, 2, "  \nInsurance proceeds and savings account pass to family.",
       "  To replace the gift property for your family, you use some or all of your payments to buy life insurance "
       "and accumulate savings.",
       "income ", "Funded from income", "Funded from income"},
      {'u', 1, 1, 1, 0, "  \nInsurance proceeds and savings account pass to family.", "",  // first program: no sentence
       "income and tax savings ", "Funded from payments\nand tax savings", "Funded from payments and tax savings"},
      {'u', 0, 0, 0, 2, "  \nReduced estate taxes and costs.", "", "", "", ""},
  };
  for (const auto& r : rows) {
    option(r.letter);
    bldlist->insure_flag[0] = static_cast<std::int16_t>(r.insured);
    bldlist->insure_type[0] = static_cast<std::int16_t>(r.insure_type);
    bldlist->reinvest_flag = static_cast<std::int16_t>(r.reinvest);
    bldlist->plan_type = 0;
    // Program 0 drops the sentence but not the family line, phrase or captions.
    totlist->prog_num = static_cast<std::int16_t>(r.program);
    totlist->estate_flag = 0;
    std::string family, sentence, phrase, two = "old", one = "old";
    family_benefit_line(family, 0);
    wealth_replacement_sentence(sentence, 0);
    funding_sources_phrase(phrase, 0);
    // The flag allows a line break before "and tax savings"; with a single source both forms are
    // the same.
    funding_caption(two, 0, true);
    funding_caption(one, 0, false);
    // Letter, insured and reinvest together differ in every row, so they are enough to find the
    // one that failed.
    const std::string where =
        std::string(1, r.letter) + " insured " + std::to_string(r.insured) + " reinvest " + std::to_string(r.reinvest);
    EXPECT_EQ(family, r.family) << where;
    EXPECT_EQ(sentence, r.sentence) << where;
    EXPECT_EQ(phrase, r.phrase) << where;
    EXPECT_EQ(two, r.caption_two) << where;
    EXPECT_EQ(one, r.caption_one) << where;
  }
  // A testamentary plan without an estate comparison: "the" payments, and no
  // estate line when nothing replaces the gift.
  option('u');
  // The sentence also needs prog_num 2 and estate_flag 0, which are left from the loop's last row.
  // Putting a program 0 row last would empty it and fail the check below.
  bldlist->plan_type = 4;
  bldlist->insure_flag[0] = 1;
  bldlist->insure_type[0] = 0;
  bldlist->reinvest_flag = 0;
  std::string sentence, family;
  wealth_replacement_sentence(sentence, 0);
  EXPECT_NE(sentence.find("some or all of the payments"), std::string::npos);
  // With reinvest_flag already 0 nothing replaces the gift now. The same flags under plan_type 0
  // gave "Reduced estate taxes and costs." in the table.
  bldlist->insure_flag[0] = 0;
  family_benefit_line(family, 0);
  EXPECT_EQ(family, "");
}

}  // namespace
