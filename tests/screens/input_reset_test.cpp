// The reset of inputs that follow other inputs (which lines the note lists
// for each kind of change), the check of saved gift annuity rates, the
// consistency checks run before a calculation, and the range of start years
// of a flexible gift annuity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "config/gar_table.h"
#include "narratives/narrative_queries.h"
#include "screens/annuity_start.h"
#include "screens/bargain_sale.h"
#include "screens/flexible_annuity.h"
#include "screens/input_reset.h"
#include "screens/option_defaults.h"
#include "screens/screen_hooks.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "support/fake_backend.h"

namespace {

void set_text(char (&field)[12], const char* text) { std::snprintf(field, sizeof field, "%s", text); }

class InputReset : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    set_configuration(builtin_configuration());
    case_hooks() = CaseHooks{};
    if (!case_lists_exist()) alloc_case_lists();
    alloc_result_records();
    set_case_defaults(0);
    load_table();
    totlist->prog_num = 0;  // the deductions program unless a test says otherwise
    totlist->giftyear = 2024;
    totlist->giftmonth = 2;
    totlist->giftday = 14;
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2024");
    totlist->principal = 100000;
    agelist->num_lives = 1;
    agelist->isbirth = 0;
    agelist->ages[0] = 70;
    optlist->num_options = 0;
    totlist->pay_flag = 0;  // no detailed payment schedule page: its note line stays out
    bldlist->yr = 2024;
    bldlist->endyr = 2044;
    clear_flags();
  }
  void TearDown() override {
    current_gar = gar_table{};
    clear_flags();
  }
  static void clear_flags() {
    agelist->new_ages = totlist->new_year = totlist->new_credit = 0;
    forget_marked_changes();
    mark_principal_changed(0, 1);
  }
  // A one-life table whose rate grows by 0.1% a year of age: 4.0% at 60,
  // 7.0% at 90; deferral at 5% a year.
  static void load_table() {
    current_gar = gar_table{};
    current_gar.loaded = true;
    cgahead& h = current_gar.header;
    h.youngest = 60;
    h.oldest = 90;
    h.bands = 1;
    h.decimals = 1;
    h.divisor = 100;
    h.at_start_date = 1;
    h.method = 2;
    std::snprintf(h.title, sizeof h.title, "%-40s%s", "Test rates", "TEST");
    current_gar.band_years = {20};
    current_gar.band_rates = {0.05};
    for (int age = 60; age <= 90; ++age) {
      current_gar.steps_per_age.push_back(1);
      current_gar.rows.push_back({{110, static_cast<std::int16_t>(400 + (age - 60) * 10)}});
    }
  }
  static void add_option(char letter) {
    const int i = optlist->num_options++;
    new60list->principal[i] = new60list->cost_basis[i] = 100000;
    init_gift_option(i, letter);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& w : fake.windows) {
      std::string text;
      for (const auto& line : w.lines) {
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        text += (text.empty() ? "" : " ") + line.substr(first, line.find_last_not_of(' ') - first + 1);
      }
      texts.push_back(text);
    }
    return texts;
  }
  std::string message() const { return fake.windows.empty() ? std::string() : messages().back(); }
};

// Each kind of change lists exactly the groups of values it re-derived, in
// the note's order; the silent pass shows nothing and both clear the flags.
TEST_F(InputReset, NoteListsTheLinesWhoseValuesChanged) {
  struct Row {
    const char* change;
    std::function<void()> make;
    std::vector<std::string> lines;
  };
  const std::string heading = "Values Reset to Reflect Input Changes:";
  // clang-format off
  const Row rows[] = {
      {"lives", [] { agelist->new_ages = 1; },
       {heading, "  Gift Annuity Payout Rate Information", "  Deferred Gift Annuity Payout Rate and Start Information",
        "  Flexible Gift Annuity Payout Rate, Start, and Range Information"}},
      {"gift date", [] { totlist->new_year = 1; },
       {heading, "  Deferred Gift Annuity Payout Rate and Start Information",
        "  Flexible Gift Annuity Payout Rate, Start, and Range Information"}},
      {"gift date with birth dates",
       [] {
         totlist->new_year = 1;
         agelist->isbirth = 1;
         set_text(agelist->bdays[0], "1/1/1954");
       },
       {heading, "  Gift Annuity Payout Rate Information", "  Deferred Gift Annuity Payout Rate and Start Information",
        "  Flexible Gift Annuity Payout Rate, Start, and Range Information"}},
      {"principal", [] { mark_principal_changed(1, 1); },
       {heading, "  RLE Values for Building(s)", "  Remainder Trust Annuity Payout"}},
      {"nothing", [] {}, {heading}},
  };
  // clang-format on
  for (int show = 0; show <= 1; ++show) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.change) + (show ? ", shown" : ", silent"));
      set_case_defaults(0);
      SetUp();
      for (char letter : {'g', 'd', 'f', 'r', 'a'}) add_option(letter);
      optlist->dollar_flag[4] = 1;  // the annuity trust's payout in dollars
      clear_flags();
      fake.windows.clear();
      row.make();
      reset_changed_values(show);
      EXPECT_EQ(last_reset_note(), row.lines);
      if (show && row.lines.size() > 1) {
        ASSERT_EQ(fake.windows.size(), 1u) << ::testing::PrintToString(messages());
        std::string joined;
        for (const auto& line : row.lines)
          joined += (joined.empty() ? "" : " ") + line.substr(line.find_first_not_of(' '));
        EXPECT_EQ(messages()[0], joined);
      } else {
        EXPECT_TRUE(fake.windows.empty()) << ::testing::PrintToString(messages());
      }
      EXPECT_EQ(agelist->new_ages, 0);
      EXPECT_EQ(totlist->new_year, 0);
      EXPECT_EQ(totlist->new_principal, 0);
      EXPECT_EQ(principal_changed[3], 0);
    }
  }
}

// The values behind the lines: new ages give the table's rates at the new
// ages; a new principal gives the building two thirds of it and a quarter
// of that as salvage, and a bargain sale half of it to the cent.
TEST_F(InputReset, ChangedInputsGiveTheirDerivedValues) {
  add_option('g');
  add_option('r');
  add_option('b');
  clear_flags();
  agelist->ages[0] = 75;
  agelist->new_ages = 1;
  new60list->principal[1] = 150000;
  new60list->principal[2] = 100000.02;
  optlist->mort_debt[2] = 5000;
  mark_principal_changed(1, 1);
  reset_changed_values(0);
  EXPECT_NEAR(optlist->sales_price[2], 50000.01, 1e-9);
  EXPECT_EQ(optlist->mort_debt[2], 0);
  EXPECT_EQ(last_reset_note(),
            (std::vector<std::string>{"Values Reset to Reflect Input Changes:", "  RLE Values for Building(s)",
                                      "  Bargain Sale Price Information", "  Gift Annuity Payout Rate Information"}));
  EXPECT_NEAR(optlist->interest[0], 5.5, 1e-9);
  EXPECT_EQ(new70list->rate_reduced[0], 1);
  EXPECT_EQ(optlist->depreciable_value[1], 100000);
  EXPECT_EQ(optlist->salvage_value[1], 25000);
}

// An installment sale's payments are spread again to the cent when the
// principal changes, and a new gift date moves its first installment date.
TEST_F(InputReset, InstallmentSaleFollowsPrincipalAndGiftDate) {
  install_bargain_sale_hooks();
  add_option('b');
  new70list->num_installments[0] = 3;
  optlist->num_months[0] = 12;
  double payments[3] = {};
  ibs70list->installment_payments[0] = payments;
  clear_flags();
  new60list->principal[0] = 200000;
  mark_principal_changed(1, 1);
  reset_changed_values(0);
  EXPECT_NEAR(payments[0], 33333.33, 1e-9);
  EXPECT_NEAR(payments[1], 33333.33, 1e-9);
  EXPECT_NEAR(payments[2], 33333.34, 1e-9);
  totlist->giftyear = 2025;
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2025");
  totlist->new_year = 1;
  reset_changed_values(0);
  EXPECT_STREQ(new70list->first_installment_date[0], "12/31/2025");
  ibs70list->installment_payments[0] = nullptr;
  free_installment_lists(0);
  screen_hooks().rederive_installment_dates = nullptr;
}

// In the projection program a change of lives moves the year the projection
// ends, and a build-up whose additions all fall after the new end keeps one.
TEST_F(InputReset, ProjectionEndFollowsTheLives) {
  totlist->prog_num = 2;
  agelist->life_exp = 90;  // beyond the 75 years a projection can run
  bldlist->complex_bldup = 1;
  bldlist->count = 2;
  bldlist->principal[0] = 100000;
  bldlist->princ_pos[0] = 0;
  bldlist->principal[1] = 50000;
  bldlist->princ_pos[1] = 1;
  agelist->new_ages = 1;
  reset_changed_values(0);
  EXPECT_EQ(bldlist->endyr, 2024 + 75);
  EXPECT_EQ(last_reset_note(),
            (std::vector<std::string>{"Values Reset to Reflect Input Changes:", "  Year Projection Ends"}));
  agelist->life_exp = 1;
  agelist->new_ages = 1;
  reset_changed_values(0);
  EXPECT_EQ(bldlist->endyr, 2025);
  EXPECT_EQ(bldlist->count, 1);
  EXPECT_EQ(bldlist->complex_bldup, 0);
  EXPECT_EQ(totlist->principal, 100000);
  EXPECT_EQ(bldlist->principal[1], 0);
}

// Answers that describe the property given (the gift's description, its
// asset rows, the property an agreement lists) are emptied when the kind,
// amount or basis of the property changes, so that no letter or agreement
// describes the old one; the donor's address and a change of anything else
// leave them, and a case read afterwards forgets a change marked before it.
TEST_F(InputReset, AChangedPropertyEmptiesTheAnswersThatDescribedIt) {
  const std::string line = "  Narrative Answers Describing the Property (asked again)";
  struct Row {
    const char* change;
    std::function<void()> make;
    bool emptied;
  };
  // clang-format off
  const Row rows[] = {
      {"amount", [] { mark_principal_changed(1, 1); }, true},
      {"one compared amount", [] { mark_principal_changed(1, 0, 2); }, true},
      {"kind or basis", [] { mark_property_changed(); }, true},
      {"lives", [] { agelist->new_ages = 1; }, false},
      {"gift date", [] { totlist->new_year = 1; }, false},
      {"a case read after the change", [] {
         mark_principal_changed(1, 1);
         forget_marked_changes();
         mark_principal_changed(0, 1);
       },
       false},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    set_case_defaults(0);
    SetUp();
    store_block_row(1, 0, "Cash of $100,000");
    for (int n : {13, 20, 5}) {
      store_block_row(n, 0, "Cash");
      store_block_row(n, 1, "$100,000.00");
    }
    row.make();
    reset_changed_values(0);
    for (int n : {1, 13, 20}) EXPECT_EQ(answer_block_lines(n), row.emptied ? 0 : (n == 1 ? 1 : 2)) << "block " << n;
    EXPECT_EQ(answer_block_lines(5), 2);
    const auto& note = last_reset_note();
    EXPECT_EQ(std::count(note.begin(), note.end(), line), row.emptied ? 1 : 0) << ::testing::PrintToString(note);
    // Emptied once, the answers are not listed again by the next change.
    mark_principal_changed(1, 1);
    reset_changed_values(0);
    EXPECT_EQ(std::count(last_reset_note().begin(), last_reset_note().end(), line), row.emptied ? 0 : 1);
    EXPECT_FALSE(property_changed);
  }
}

// A pass consumes the new gift year it followed: a later pass for another
// change leaves the projection's end where the user put it.
TEST_F(InputReset, APassConsumesTheGiftYearChange) {
  totlist->prog_num = 2;
  agelist->life_exp = 20;
  gift_year_changed = true;
  reset_changed_values(0);
  EXPECT_EQ(bldlist->endyr, 2044);
  EXPECT_FALSE(gift_year_changed);
  bldlist->endyr = 2030;  // the user's own end
  mark_principal_changed(1, 1);
  reset_changed_values(0);
  EXPECT_EQ(bldlist->endyr, 2030);
}

// A saved rate that differs from the table is kept: an immediate annuity's
// as it is, a deferred one's with recalculation turned off so it is not
// grown twice.
TEST_F(InputReset, SavedRatesThatDifferArePreserved) {
  struct Row {
    char letter;
    const char* note;
  } rows[] = {
      {'g', "(Saved rate has been preserved.)"},
      {'d', "(Saved rate has been preserved with recalculation set to No to avoid double recalculation.)"},
      {'f', "(Saved rate has been preserved with recalculation set to No to avoid double recalculation.)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.letter);
    set_case_defaults(0);
    SetUp();
    add_option(row.letter);
    fake.windows.clear();
    check_saved_annuity_rates(0, 1);
    EXPECT_TRUE(fake.windows.empty()) << message();
    EXPECT_EQ(new70list->rate_reduced[0], 1);
    // A flexible annuity's saved rates are its start years' rates.
    double& rate = row.letter == 'f' ? flexlist->start_rate[0][2] : optlist->interest[0];
    rate += 0.5;
    const double saved = rate;
    check_saved_annuity_rates(0, 1);
    EXPECT_EQ(message(), std::string("Note: Saved gift annuity rate for 2/14/2024 gift differs from rate recommended "
                                     "by TEST, your current rate table setting. ") +
                             row.note);
    EXPECT_EQ(new70list->rate_reduced[0], 0);
    EXPECT_NEAR(rate, saved, 1e-9);
    if (row.letter != 'g') {
      EXPECT_EQ(optlist->recalc[0], 0);
    }
    if (row.letter == 'd') {
      EXPECT_NEAR(optlist->orig_interest[0], saved, 1e-9);
    }
  }
}

TEST_F(InputReset, LifeAgesFromBirthDates) {
  agelist->isbirth = 1;
  struct Row {
    const char* birth;
    std::int16_t age, result;
    const char* message;  // empty: none
  } rows[] = {
      {"2/15/1954", 70, 0, ""},
      {"2/14/54", 70, 0, ""},
      {"1/1/1912", 109, 1, "Error: age must be less than 110."},
      {"13/45/1960", 70, 1, "Error: improper format for birthday of life 1: 13/45/1960."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.birth);
    fake.windows.clear();
    agelist->ages[0] = 70;
    agelist->new_ages = 0;
    set_text(agelist->bdays[0], row.birth);
    EXPECT_EQ(recompute_life_ages(MSG_WARNING), row.result);
    EXPECT_EQ(agelist->ages[0], row.age);
    EXPECT_EQ(message(), row.message);
    EXPECT_EQ(agelist->new_ages, row.result);
  }
}

class InputChecks : public InputReset {
 protected:
  void SetUp() override {
    InputReset::SetUp();
    totlist->prog_num = 2;
  }
};

TEST_F(InputChecks, TermEndDate) {
  agelist->fixed_term = 1;
  agelist->fixdate = 1;
  struct Case {
    int year, month, day, result;
  };
  // The same day passes; a day or a year earlier fails.
  const Case cases[] = {{2024, 2, 14, 0}, {2034, 8, 14, 0}, {2024, 2, 13, 1}, {2023, 12, 31, 1}};
  for (const Case& c : cases) {
    agelist->term_length = 0;
    totlist->termyear = static_cast<std::int16_t>(c.year);
    totlist->termmonth = static_cast<std::int16_t>(c.month);
    totlist->termday = static_cast<std::int16_t>(c.day);
    EXPECT_EQ(check_term_end_date(MSG_ERROR), c.result) << c.year << "/" << c.month << "/" << c.day;
    EXPECT_EQ(agelist->term_length, c.result ? 0.0 : years_between_dates(2024, 2, 14, c.year, c.month, c.day));
  }
  EXPECT_EQ(message(), "Error: Date of gift of 2/14/2024 must come before fixed term end date of 12/31/2023.");
}

TEST_F(InputChecks, BuildUpAdditionsAndCostOfGift) {
  struct Case {
    int plan, additions, used_as, estate;
    const char* text;  // null: passes
  };
  const Case cases[] = {
      {0, 1, 1, 0, nullptr},
      {1, 1, 0, 0, "build-up not allowed with gift tax on life income plan."},
      {1, 0, 1, 0, "cost of gift not allowed with gift tax on life income plan."},
      {2, 1, 1, 0, "build-up and cost of gift not allowed with testamentary life income plan."},
      {4, 0, 1, 0, "cost of gift not allowed with testamentary life income plan."},
      {0, 1, 0, 1, "build-up additions must stop before first estate in 2034."},
  };
  for (const Case& c : cases) {
    fake.windows.clear();
    bldlist->plan_type = static_cast<std::int16_t>(c.plan);
    bldlist->complex_bldup = static_cast<std::int16_t>(c.additions);
    bldlist->used_as = static_cast<std::int16_t>(c.used_as);
    totlist->estate_flag = static_cast<std::int16_t>(c.estate);
    bldlist->first_years = 10;
    bldlist->principal[0] = 100000.0;
    bldlist->principal[11] = 5000.0;  // an addition in 2035, after the first death
    EXPECT_EQ(check_buildup_additions(MSG_ERROR), c.text ? 1 : 0) << c.plan;
    EXPECT_EQ(message(), c.text ? std::string("Error: ") + c.text : "");
    if (c.text && !c.estate) {
      EXPECT_EQ(bldlist->used_as, 0);
    }
  }
  // An addition up to the first death's year passes.
  bldlist->principal[11] = 0.0;
  bldlist->principal[10] = 5000.0;
  EXPECT_EQ(check_buildup_additions(MSG_ERROR), 0);
}

// A dollar amount to sell must stay below the principal (a fraction is never
// compared); optimising the portion needs a charitable first option and
// appreciated property.
TEST_F(InputChecks, PrincipalToSell) {
  bldlist->plan_type = 3;
  optlist->num_options = 1;
  struct Case {
    double sale;
    int optimize;
    char first;
    double cost_perc;
    const char* text;
  };
  const Case cases[] = {
      {0.25, 0, 'u', 0.5, nullptr},
      {0.999, 0, 'u', 0.5, nullptr},
      {99999.0, 0, 'u', 0.5, nullptr},
      {100000.0, 0, 'u', 0.5, "$100,000 principal to sell must be less than $100,000."},
      {0.25, 1, 'u', 0.5, nullptr},
      {0.25, 1, 's', 0.5, "Must choose charitable gift as first option to optimize portion to sell."},
      {0.25, 1, 'k', 0.5, "Must choose charitable gift as first option to optimize portion to sell."},
      {0.25, 1, 'u', 1.0, "Must enter appreciated property to optimize portion to sell."},
  };
  for (const Case& c : cases) {
    fake.windows.clear();
    bldlist->sale_amt = c.sale;
    new60list->optimize_sale = static_cast<std::int16_t>(c.optimize);
    optlist->optchar[0] = c.first;
    totlist->cost_perc = c.cost_perc;
    EXPECT_EQ(check_principal_to_sell(MSG_ERROR), c.text ? 1 : 0) << c.sale << c.first;
    EXPECT_EQ(message(), c.text ? std::string("Error: ") + c.text : "") << c.sale << c.first;
  }
}

TEST_F(InputChecks, EstateAssets) {
  bldlist->first_estate = 60000.0;
  bldlist->second_estate = 40000.0;
  struct Case {
    int estate, plan, estate_type, source;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, 0, nullptr},
      {0, 2, 0, 0, "value of estate of $60,000 is less than principal of $100,000."},
      {1, 0, 1, 0, "value of donor's assets of $60,000 is less than principal of $100,000."},
      {1, 0, 2, 2, "value of donor's assets of $60,000 is less than principal of $100,000."},
      {1, 0, 0, 0, "value of second spouse's assets of $40,000 is less than principal share of $50,000."},  // half each
      {1, 0, 0, 1, "value of first spouse's assets of $60,000 is less than principal share of $100,000."},
      {1, 0, 0, 2, "value of second spouse's assets of $40,000 is less than principal share of $100,000."},
  };
  for (const Case& c : cases) {
    fake.windows.clear();
    totlist->estate_flag = static_cast<std::int16_t>(c.estate);
    bldlist->plan_type = static_cast<std::int16_t>(c.plan);
    bldlist->estate_type = static_cast<std::int16_t>(c.estate_type);
    bldlist->source_type = static_cast<std::int16_t>(c.source);
    EXPECT_EQ(check_estate_assets(MSG_ERROR), c.text ? 1 : 0) << c.plan << c.estate_type << c.source;
    EXPECT_EQ(message(), c.text ? std::string("Error: ") + c.text : "");
  }
  totlist->principal = 200000.0;
  bldlist->source_type = 0;
  EXPECT_EQ(check_estate_assets(MSG_ERROR), 1);
  EXPECT_EQ(message(),
            "Error: value of spouses' assets ($60,000, $40,000) is less than principal share ($100,000, $100,000).");
  // Compared amounts are charged at the largest.
  new60list->compare_amounts = 1;
  new60list->num_amounts = 2;
  new60list->principal[0] = 50000;
  new60list->principal[1] = 110000;
  bldlist->estate_type = 1;
  EXPECT_EQ(check_estate_assets(MSG_ERROR), 1);
  EXPECT_EQ(message(), "Error: value of donor's assets of $60,000 is less than principal of $110,000.");
  new60list->compare_amounts = 0;
  // The state death tax credit is gone after 2012; it alone is no problem.
  totlist->estate_flag = 0;
  totlist->principal = 1000.0;
  bldlist->plan_type = 4;
  new44list->state_death_credit = 1;
  EXPECT_EQ(check_estate_assets(MSG_ERROR), 0);
  EXPECT_EQ(new44list->state_death_credit, 0);
  EXPECT_EQ(message(), "Warning: state death tax (sponge tax) credit does not apply for years after 2012.");
}

// Premiums may run to the year the death benefit is paid: the first estate
// with one estate, the second with a couple's.
TEST_F(InputChecks, InsurancePremiumYears) {
  totlist->estate_flag = 1;
  optlist->num_options = 2;
  bldlist->first_years = 5;
  bldlist->second_years = 3;
  bldlist->insure_flag[1] = 1;
  struct Case {
    int estate_type, year;
    const char* text;
  } cases[] = {
      {1, 5, nullptr},
      {1, 6, "insurance premiums continue after death benefit paid at first estate in 2029."},
      {0, 8, nullptr},
      {0, 9, "insurance premiums continue after death benefit paid at second estate in 2032."},
  };
  for (const Case& c : cases) {
    fake.windows.clear();
    std::fill(std::begin(bldlist->insure[1]), std::end(bldlist->insure[1]), 0.0);
    bldlist->insure[1][c.year] = 1000;
    bldlist->estate_type = static_cast<std::int16_t>(c.estate_type);
    EXPECT_EQ(check_insurance_premium_years(MSG_WARNING), c.text ? 1 : 0) << c.year;
    EXPECT_EQ(check_option_premium_years(MSG_WARNING, 1), c.text ? 1 : 0) << c.year;
    EXPECT_EQ(check_option_premium_years(MSG_WARNING, 0), 0);
    EXPECT_EQ(message(), c.text ? std::string("Warning: ") + c.text : "");
  }
}

// The range of start years around the elected date: it begins the year
// after the gift (at most 75 years before the elected year), holds the
// elected year, and keeps the oldest annuitant below 110.
TEST_F(InputReset, FlexibleRangeAroundTheElectedYear) {
  add_option('f');
  // clang-format off
  struct Row {
    const char* elected;
    std::int16_t age;
    int keep_length, length;
    std::int16_t first, last;
  } rows[] = {
      {"6/30/2034", 70, 0, 0, 2025, 2034},
      {"6/30/2030", 70, 0, 0, 2025, 2034},
      {"6/30/2030", 70, 1, 20, 2025, 2044},
      {"6/30/2030", 100, 0, 0, 2025, 2033},
      {"6/30/2110", 30, 0, 0, 2035, 2110},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.elected);
    agelist->ages[0] = optlist->ages_cga[0][0] = row.age;
    set_text(optlist->defer_date[0], row.elected);
    flexlist->first_start[0] = 2025;
    flexlist->last_start[0] = static_cast<std::int16_t>(2025 + row.length - 1);
    flexlist->use_target[0] = 1;
    reset_flex_range(0, row.keep_length);
    EXPECT_EQ(flexlist->first_start[0], row.first);
    EXPECT_EQ(flexlist->last_start[0], row.last);
    EXPECT_EQ(flexlist->target_start[0], flexlist->age_base[0]);
    EXPECT_EQ(flexlist->use_target[0], 0);
  }
  // Each start year's rate is the table's at that year's age.
  set_text(optlist->defer_date[0], "6/30/2030");
  agelist->ages[0] = 70;
  optlist->ages_cga[0][0] = 76;  // at the elected start
  reset_flex_range(0, 0);
  ASSERT_EQ(flex_year_offset(0), 5);
  EXPECT_NEAR(flexlist->start_rate[0][0], 5.1, 1e-9);  // 2025, age 71
  EXPECT_NEAR(flexlist->start_rate[0][5], 5.6, 1e-9);
  EXPECT_NEAR(flexlist->start_rate[0][9], 6.0, 1e-9);
}

}  // namespace

namespace {
// A gift annuity is paid over one or two lives (section 514(c)(5)(B)): a
// new commuted payment gift annuity pays for its term or until death, if
// sooner, rather than for a fixed term of years; other new options keep no
// commuted term.
TEST_F(InputReset, ANewCommutedAnnuityIsPaidOverTheLives) {
  add_option('c');
  add_option('g');
  EXPECT_EQ(new62list->commuted_term_type[0], 1);
  EXPECT_EQ(new62list->commuted_term_type[1], 0);
}
}  // namespace
