// The main list's summaries built from the case records, against the texts
// the screens are to show; and the defaults a new option gets.
#include "screens/status_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "config/config.h"
#include "screens/option_defaults.h"
#include "screens/screen_hooks.h"
#include "screens/tax_rates.h"
#include "config/tax_settings.h"

namespace {

// Sets fields of the shared case records, calls the refresh function for one line of the main
// list, and compares the text it stores back in the records. The texts have fixed sizes, so
// several tests overfill them to check where they are cut. Other tests go through
// init_gift_option, which gives an option slot its defaults for a plan letter. SetUp also hooks
// the redraw call, so that the lives test can check that the text passed on for display is the one
// stored.
class StatusTexts : public ::testing::Test {
 protected:
  std::vector<std::string> redrawn;
  void SetUp() override {
    set_configuration(builtin_configuration());
    case_hooks() = CaseHooks{};
    install_screen_hooks();
    if (!case_lists_exist()) alloc_case_lists();
    set_case_defaults(0);
    totlist->prog_num = 0;  // the deductions program: nine compared amounts
    // Set after install_screen_hooks, so that nothing installed there can replace it. It captures
    // this fixture, so TearDown must reset the hooks before the object is gone.
    screen_hooks().refresh_line_status = [this](const char* text) { redrawn.emplace_back(text); };
  }
  void TearDown() override {
    screen_hooks() = ScreenHooks{};
    case_hooks() = CaseHooks{};
  }
};

TEST_F(StatusTexts, LivesAndTerm) {
  struct Row {
    const char* what;
    // fixed_term picks the wording: 1 is "Longer of", 2 "Shorter of", and 3 with term_life 1 puts
    // the first life before "then shorter of". With no lives, the term stands alone.
    std::int16_t lives, fixed_term, isbirth, term_life;
    double term;
    // With fixdate 1 the end date from termyear, termmonth and termday follows the term, giving
    // "15 yrs  [1/1/2040]"; with 0 the same date is set but not shown.
    std::int16_t fixdate;
    const char* expected;
  } rows[] = {
      {"one life with a birth date", 1, 0, 1, 0, 0, 0, "72 [3/4/1953]  "},
      {"two lives with birth dates", 2, 0, 1, 0, 0, 0, "72 [3/4/1953]  70 [5/6/1955]  "},
      {"three lives with birth dates: ages only", 3, 0, 1, 0, 0, 0, "72 70 65 "},
      {"longer of a 20-year term", 2, 1, 0, 0, 20, 0, "Longer of 20 yrs or 72 70 "},
      {"shorter of a 1-year term", 1, 2, 0, 0, 1, 0, "Shorter of 1 yr or 72 "},
      {"a term of 1.5 years", 1, 1, 0, 0, 1.5, 0, "Longer of 1.5 yrs or 72 "},
      {"first life, then the shorter", 3, 3, 0, 1, 10, 0, "72 then shorter of 10 yrs or 70 65 "},
      {"a term alone by its end date", 0, 1, 0, 0, 15, 1, "15 yrs  [1/1/2040]"},
      {"a term alone", 0, 1, 0, 0, 15, 0, "15 yrs "},
      {"neither lives nor term", 0, 0, 0, 0, 0, 0, ""},
  };
  const std::int16_t ages[] = {72, 70, 65};
  const char* births[] = {"3/4/1953", "5/6/1955", "1/2/1960"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    agelist->num_lives = row.lives;
    agelist->fixed_term = row.fixed_term;
    agelist->isbirth = row.isbirth;
    agelist->term_life = row.term_life;
    agelist->term_length = row.term;
    agelist->fixdate = row.fixdate;
    totlist->termyear = 2040;
    totlist->termmonth = totlist->termday = 1;
    // All three lives are filled in for every row, so num_lives alone must decide how many appear.
    for (int i = 0; i < 3; ++i) {
      agelist->ages[i] = ages[i];
      std::strcpy(agelist->bdays[i], births[i]);
    }
    refresh_lives_status();
    EXPECT_STREQ(totlist->str_lives, row.expected);
    // The list of redrawn texts is not cleared between rows; its last entry belongs to the call
    // just made.
    EXPECT_EQ(redrawn.back(), row.expected);
  }
}

TEST_F(StatusTexts, PrincipalAndTheCutOfManyComparedAmounts) {
  new60list->compare_amounts = 0;
  new60list->principal[0] = 250000;
  // The half dollar makes the basis print with two decimals, while the whole principal beside it
  // prints with none.
  new60list->cost_basis[0] = 100000.5;
  new62list->property_type[0] = 1;
  refresh_principal_status();
  EXPECT_STREQ(totlist->str_principal, "Principal: 250,000  Basis: 100,000.50  LTG");
  new62list->property_type[0] = 5;
  // For property type 5 the parts that are not zero are named and joined: long-term gain and cash
  // here, with the zero short-term part left out.
  new63list->ltg_value = 1;
  new63list->stg_value = 0;
  new63list->cash_amount = 2;
  refresh_principal_status();
  EXPECT_STREQ(totlist->str_principal, "Principal: 250,000  Basis: 100,000.50  LTG + Cash");
  // Cash shows no basis, although cost_basis still holds 100,000.50 from above.
  new62list->property_type[0] = 0;
  refresh_principal_status();
  EXPECT_STREQ(totlist->str_principal, "Principal: 250,000  Cash");

  // Nine long amounts: as many as fit, then " ...", never past 131 characters.
  new60list->compare_amounts = 1;
  new60list->num_amounts = 9;
  // Each amount prints as 18 characters. Nine of them with blanks between, after the 20 characters
  // of the heading, would need 190, well past the 131 allowed.
  for (double& amount : new60list->principal) amount = 123456789012.25;
  refresh_principal_status();
  const std::string text = totlist->str_principal;
  EXPECT_LE(text.size(), 131u);
  EXPECT_EQ(text.rfind("Compare Principals: 123,456,789,012.25 123,456,789,012.25", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 4), " ...") << text;
}

TEST_F(StatusTexts, OptionsEachWithItsPayoutAndCodeAndCutToTheField) {
  totlist->prog_num = 0;
  optlist->num_options = 3;
  init_gift_option(0, 'a');
  init_gift_option(1, 'u');
  init_gift_option(2, 'o');
  optlist->interest[0] = 5;
  optlist->interest[1] = 6.5;
  refresh_options_status();
  EXPECT_STREQ(totlist->opt_string, "5% CRAT  6.5% CRUT  OUTR  ");
  // A payout solved for is not shown.
  new60list->target_solve[0] = 1;
  refresh_options_status();
  EXPECT_STREQ(totlist->opt_string, "CRAT  6.5% CRUT  OUTR  ");
  // Nine flip makeup unitrusts need 117 characters: whole ones and "...".
  optlist->num_options = 9;
  totlist->unit_type = 4;
  for (int i = 0; i < 9; ++i) {
    // Slot 0 was marked as solved for above, yet the text must open with its 5.25%, so the mark
    // may not outlast setting up the option anew.
    init_gift_option(i, 'u');
    optlist->interest[i] = 5.25;
  }
  refresh_options_status();
  const std::string text = totlist->opt_string;
  EXPECT_LE(text.size(), 79u);
  EXPECT_EQ(text.rfind("5.25% FMCRUT  5.25% FMCRUT  ", 0), 0u) << text;
  // The two blanks that end an option come right before the dots, which shows that the cut falls
  // between options and not inside one.
  EXPECT_EQ(text.substr(text.size() - 5), "  ...") << text;
}

TEST_F(StatusTexts, TaxRatesShowTheBeneficiaryOnlyWhenTheyDiffer) {
  tax_params.niit_rate = 0.038;
  totlist->donor_bracket = 0.35;
  totlist->dcap_bracket = 0.15;
  new67list->donor_niit = 0;
  new67list->donor_state_rate = new67list->donor_state_gain_rate = 0;
  new75list->donor_state_deductible = 0;
  totlist->ben_bracket = 0.35;
  totlist->bcap_bracket = 0.15;
  new67list->ben_niit = 0;
  new67list->ben_state_rate = new67list->ben_state_gain_rate = 0;
  new75list->ben_state_deductible = 0;
  // Copies the single beneficiary rates to the yearly ones in bldlist. It has to be called after
  // each change to the single rates, or the years keep the old values.
  spread_beneficiary_rates();
  bldlist->yr = 2025;
  bldlist->endyr = 2045;
  for (int program : {1, 2}) {
    totlist->prog_num = static_cast<std::int16_t>(program);
    refresh_tax_rates_status(program);
    EXPECT_STREQ(totlist->ben_str, "Donor: 35% / 15%") << program;
  }
  // Program 2: the rates of 2030 on differ, so they vary by year.
  for (int k = 5; k < MAX_YEARS; ++k) bldlist->ben_bracket[k] = 0.24;
  refresh_tax_rates_status(2);
  EXPECT_EQ(bldlist->complex_ben_tb, 1);
  EXPECT_STREQ(totlist->ben_str, "Donor: 35% / 15% ... ");
  totlist->ben_bracket = 0.24;
  // Now every year has 24% again, so the rates no longer vary and the beneficiary's can be shown
  // as one pair.
  spread_beneficiary_rates();
  refresh_tax_rates_status(2);
  EXPECT_STREQ(totlist->ben_str, "Donor: 35% / 15%  Ben.: 24% / 15%");
  EXPECT_EQ(totlist->maxflag, 0);
  refresh_tax_rates_status(1);
  EXPECT_STREQ(totlist->ben_str, "Donor: 35% / 15%  Ben.: 24% / 15%");
  // A grantor lead trust: the gift year and the term; a state rate of a
  // non-grantor trust.
  leadin->lead_type = 2;
  refresh_tax_rates_status(3);
  EXPECT_STREQ(totlist->ben_str, "Gift Year: 35% / 15%  During Term: 24% / 15%");
  leadin->lead_type = 0;
  leadin->state = 0.05;
  refresh_tax_rates_status(3);
  EXPECT_STREQ(totlist->ben_str, "Donor: 35% / 15%  Ben.: 24% / 15%  State: 5%");
  // The 3.8% comes from niit_rate, set to 0.038 at the start of this test, and the argument is
  // placed just before the question mark.
  EXPECT_STREQ(net_investment_tax_prompt("to donor"),
               "Does 3.8% net investment income tax (Medicare surtax) apply to donor?");
}

TEST_F(StatusTexts, OtherLines) {
  leadin->years = 1;
  refresh_trust_term_status();
  EXPECT_STREQ(leadin->str_lead_term, "1 year");
  leadin->years = 20;
  refresh_trust_term_status();
  EXPECT_STREQ(leadin->str_lead_term, "20 years");
  totlist->pv_flag = 1;
  bldlist->pv_rate = 0.055;
  refresh_projection_pv_status();
  EXPECT_STREQ(totlist->str_cash_pv, "Yes, PV rate 5.5%");
  totlist->surv_flag = 0;
  refresh_payout_survey_status();
  EXPECT_STREQ(totlist->str_range, "No payout survey chart selected.");
  bldlist->reinvest_flag = 3;
  optlist->num_options = 1;
  // One option without insurance gives the plain reinvestment text; setting its flag below changes
  // the wording with reinvest_flag still at 3.
  bldlist->insure_flag[0] = 0;
  refresh_wealth_status();
  EXPECT_STREQ(totlist->str_wealth, "Reinvest income & tax savings");
  bldlist->insure_flag[0] = 1;
  refresh_wealth_status();
  EXPECT_STREQ(totlist->str_wealth, "Reinvestment and life insurance");
  // Room for 131 characters and the final zero. After "ab", only 129 of the 140 letters fit, and
  // the rest must be dropped.
  char text[132] = {};
  std::string long_piece(140, 'x');
  append_status_text(text, "ab");
  append_status_text(text, long_piece.c_str());
  EXPECT_EQ(std::strlen(text), 131u);
}

TEST_F(StatusTexts, ANewRetainedLifeEstateAndAGiftAnnuityInSlotZero) {
  // The principal has to be there before the option is set up, since its values are worked out
  // from it: 300,000 gives a depreciable value of 200,000 and a salvage value of 50,000.
  new60list->principal[0] = 300000;
  init_gift_option(0, 'r');
  EXPECT_EQ(optlist->initial_principal[0], 300000);
  EXPECT_EQ(optlist->depreciable_value[0], 200000);
  EXPECT_EQ(optlist->salvage_value[0], 50000);
  EXPECT_EQ(new66list->rle_kind[0], 1);
  // The same slot is set up again under another letter, so the gift annuity's defaults must take
  // hold over those of the retained life estate.
  init_gift_option(0, 'g');
  EXPECT_EQ(optlist->optchar[0], 'g');
  EXPECT_EQ(optlist->notes[0], 1);
  EXPECT_EQ(new70list->rate_reduced[0], 1);
}

}  // namespace
