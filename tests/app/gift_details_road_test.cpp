// The bargain sale and property questions of gift options on the real Qt
// backend, driven with key events: a plain bargain sale whose price and debt
// above the property's value are refused, an installment sale built from its
// count with a run of payments edited, its first date refused and its
// month-end dates, a retained life estate's buildings and salvage, and a lead
// trust switched between grantor and non-grantor. The sales are computed,
// and computed again from a new case given the same stored answers.
#include <QTest>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "program_windows.h"
#include "screens/bargain_sale.h"
#include "screens/follow_up.h"
#include "screens/gift_options.h"
#include "screens/option_defaults.h"
#include "calc/option_setup.h"
#include "shell/memory.h"

namespace {

void retype(ProgramBackend& ui, const std::string& text) {
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_End, Qt::ShiftModifier);
  ui.type(text);
}

// The value of the integer field with the help id on the window on top.
std::int16_t integer_field_value(std::int16_t help) {
  window_record* w = window_at(current_form);
  for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
    field_record* f = field_at(current_form, w->order[p]);
    if (f != nullptr && f->kind == FIELD_INTEGER && f->help_id == help) return *f->part.integer.bound;
  }
  return -1;
}

std::vector<double> payments_of(int slot) {
  std::vector<double> out;
  const double* p = ibs70list->installment_payments[slot];
  for (int k = 0; p != nullptr && k < new70list->num_installments[slot]; ++k) out.push_back(p[k]);
  return out;
}

std::vector<std::string> dates_of(int slot) {
  std::vector<std::string> out;
  char* const* d = ibs70list->installment_dates[slot];
  for (int k = 0; d != nullptr && d[k] != nullptr; ++k) out.emplace_back(d[k], strnlen(d[k], 12));
  return out;
}

// One option of the letter on appreciated property (cash is no property for
// a sale or a retained life estate): value and cost basis given.
void property_case(char letter, double value, double basis) {
  one_option_case(letter, 65);
  totlist->principal = new60list->principal[0] = value;
  totlist->cost_basis = new60list->cost_basis[0] = basis;
  new62list->property_type[0] = 1;
  init_gift_option(0, letter);
}

class GiftDetailsRoad : public ScreenWindowTest {
 protected:
  void TearDown() override {
    for (int i = 0; i < MAX_OPTIONS; ++i) free_installment_lists(i);
    ScreenWindowTest::TearDown();
  }
  // The deduction of option 0 as computed, then of a new case given only the
  // case inputs and the answers stored by the screen.
  static double expect_same_deduction_from_a_new_case(const std::function<void()>& answers) {
    auto& ui = program_backend();
    EXPECT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
    const double screen = optlist->charity_frac[0];
    set_case_defaults(0);
    property_case('b', 100000, 40000);
    answers();
    EXPECT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
    EXPECT_DOUBLE_EQ(optlist->charity_frac[0], screen);
    return screen;
  }
};

// A plain bargain sale: $70,000 and then $40,000 of debt is refused when
// leaving for "&Done", with the property's value in the message, but not
// while moving from the price to the debt; $20,000 passes and the sale
// computes.
TEST_F(GiftDetailsRoad, PlainBargainSalePriceAndDebtRefusedAboveTheValue) {
  property_case('b', 100000, 40000);
  ASSERT_EQ(new70list->num_installments[0], 1);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string refusal, screen;
  std::int16_t refused_focus = -1;
  ui.press(Qt::Key_Tab);  // past the count
  ui.press(Qt::Key_Tab);  // past the optimisation question
  retype(ui, "70000");
  ui.press(Qt::Key_Tab);
  retype(ui, "40000");
  ui.press(Qt::Key_Tab);
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.then([&] { refused_focus = focused_help(); });
  retype(ui, "20000");
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    screen = texts_of_current_form();
    save_screen("bargain_sale.png");
  });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(refusal,
            "Error: Total of bargain sale price plus debt/mortgage must not be more than the principal value of the "
            "property, $100,000.00.");
  EXPECT_EQ(refused_focus, 89);
  EXPECT_NE(screen.find("Number of payments to donor:"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Installment payments:"), std::string::npos) << screen;
  EXPECT_NEAR(optlist->sales_price[0], 70000, 1e-9);
  EXPECT_NEAR(optlist->mort_debt[0], 20000, 1e-9);
  EXPECT_STREQ(optlist->code[0], "BSALE");
  const double deduction = expect_same_deduction_from_a_new_case([] {
    optlist->sales_price[0] = 70000;
    optlist->mort_debt[0] = 20000;
  });
  EXPECT_GT(deduction, 0);
}

// From one payment to four: the interest-rate note once, the rate from the
// IRS discount rate, the first date on December 31 of the gift year and
// four equal payments; to six: no note, the payments spread again with the
// cents from the end. Installment 3's run reaches payment 4 (the first
// that differs is 5); $9,000 for 3 through 5 makes the total their sum.
// A new total of $60,001 is spread again, the cents from the end; the
// installments' present value at the loan's rate is below their sum.
TEST_F(GiftDetailsRoad, InstallmentSaleFromItsCountWithARunEdited) {
  property_case('b', 100000, 40000);
  totlist->irs_rate = 0.052;
  auto& ui = program_backend();
  ui.scripted = true;
  std::vector<std::string> notes;
  std::vector<double> four, after_run;
  double total_after_run = 0;
  std::string after_six, screen;
  std::int16_t proposed_last = -1;
  retype(ui, "4");
  ui.press(Qt::Key_Tab);
  ui.then([&] { notes.push_back(texts_of_current_form()); });
  ui.press(Qt::Key_Return);
  ui.then([&] {
    four = payments_of(0);
    EXPECT_EQ(focused_help(), 874);
  });
  ui.press(Qt::Key_Backtab);
  retype(ui, "6");
  ui.press(Qt::Key_Tab);
  ui.then([&] { after_six = texts_of_current_form(); });
  for (int k = 0; k < 4; ++k) ui.press(Qt::Key_Tab);  // rate, frequency, date, optimise: to the list
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // installment 3
  ui.then([&] { proposed_last = integer_field_value(878); });
  retype(ui, "9000");
  ui.press(Qt::Key_Tab);
  retype(ui, "5");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("installment_run.png"); });
  ui.press(Qt::Key_Return);  // "&Done"
  ui.then([&] {
    screen = texts_of_current_form();
    after_run = payments_of(0);
    total_after_run = optlist->sales_price[0];
    save_screen("installment_sale.png");
    // #, Payment Date and Payment Amount over the number, the date and the amount.
    expect_heads_over_columns(columns_of_list(875, 3), {{0, 0, 'l'}, {2, 1, 'r'}, {4, 2, 'r'}}, 5);
  });
  ui.then([] { EXPECT_EQ(focused_help(), 876) << "the total follows the list"; });
  retype(ui, "60001");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Set \"Interest rate for installment loan payments\" to a market interest rate"),
            std::string::npos)
      << notes[0];
  EXPECT_EQ(four, (std::vector<double>{12500, 12500, 12500, 12500}));
  EXPECT_EQ(after_six.find("Set \"Interest rate"), std::string::npos) << after_six;
  EXPECT_EQ(proposed_last, 4);
  EXPECT_NE(screen.find("Payment Date"), std::string::npos) << screen;
  EXPECT_EQ(new70list->num_installments[0], 6);
  EXPECT_NEAR(new70list->installment_factor[0], 0.052, 1e-12);
  EXPECT_STREQ(new70list->first_installment_date[0], "12/31/2024");
  EXPECT_EQ(dates_of(0), (std::vector<std::string>{"12/31/2024", "12/31/2025", "12/31/2026", "12/31/2027", "12/31/2028",
                                                   "12/31/2029"}));
  const std::vector<double> run_expected{8333.33, 8333.33, 9000, 9000, 9000, 8333.34};
  ASSERT_EQ(after_run.size(), run_expected.size());
  for (std::size_t k = 0; k < after_run.size(); ++k)
    EXPECT_NEAR(after_run[k], run_expected[k], 1e-9) << "installment " << k + 1;
  EXPECT_NEAR(total_after_run, 52000, 1e-6);
  const std::vector<double> respread{10000.17, 10000.17, 10000.17, 10000.17, 10000.16, 10000.16};
  const std::vector<double> paid = payments_of(0);
  ASSERT_EQ(paid.size(), respread.size());
  for (std::size_t k = 0; k < paid.size(); ++k) EXPECT_NEAR(paid[k], respread[k], 1e-9) << "installment " << k + 1;
  EXPECT_NEAR(optlist->sales_price[0], 60001, 1e-9);
  EXPECT_EQ(optlist->num_months[0], 12);
  EXPECT_EQ(optlist->isend[0], 1);
  EXPECT_STREQ(optlist->code[0], "IBSALE");
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
  EXPECT_GT(new70list->installment_pv[0], 0);
  EXPECT_LT(new70list->installment_pv[0], 60001);
}

// The first installment date: an unreadable date and one before the gift
// are refused, each putting the default date back; monthly payments from a
// first date of 1/31/2025 keep to month ends.
TEST_F(GiftDetailsRoad, FirstInstallmentDateRefusalsAndMonthEnds) {
  property_case('b', 100000, 40000);
  auto& ui = program_backend();
  ui.scripted = true;
  std::vector<std::string> refusals;
  std::vector<std::string> reset_to;
  retype(ui, "4");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // the interest-rate note
  ui.press(Qt::Key_Tab);     // to the frequency
  for (int k = 0; k < 3; ++k) ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Monthly"
  ui.then([&] { EXPECT_EQ(focused_help(), 872) << "the date follows the frequency"; });
  for (const char* bad : {"13/45/2024", "1/31/2024"}) {
    retype(ui, bad);
    ui.press(Qt::Key_Tab);
    ui.then([&] { refusals.push_back(texts_of_current_form()); });
    ui.press(Qt::Key_Return);
    ui.then([&] {
      reset_to.emplace_back(new70list->first_installment_date[0]);
      EXPECT_EQ(focused_help(), 872);
    });
  }
  retype(ui, "1/31/25");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("installment_month_ends.png"); });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0], "Error: improper format for date: 13/45/2024");
  EXPECT_EQ(refusals[1], "Error: 1/31/2024 date of first installment must be on or after 2/14/2024 gift date");
  EXPECT_EQ(reset_to, (std::vector<std::string>{"2/29/2024", "2/29/2024"}));
  EXPECT_EQ(optlist->num_months[0], 1);
  EXPECT_EQ(new70list->inst_period, 1);
  EXPECT_STREQ(new70list->first_installment_date[0], "1/31/2025");
  EXPECT_EQ(dates_of(0), (std::vector<std::string>{"1/31/2025", "2/28/2025", "3/31/2025", "4/30/2025"}));
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
}

// Optimising the price takes the price field away and asks the donor's tax
// rates; turning it off again rounds the price the solver left to cents.
TEST_F(GiftDetailsRoad, OptimisedPriceAsksTheDonorsTaxRates) {
  property_case('b', 100000, 40000);
  optlist->sales_price[0] = 12345.678;
  auto& ui = program_backend();
  ui.scripted = true;
  std::string optimised, plain;
  ui.press(Qt::Key_Tab);  // past the count
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);  // "Yes"
  ui.then([&] {
    optimised = texts_of_current_form();
    save_screen("bargain_sale_optimised.png");
  });
  ui.press(Qt::Key_Backtab);
  ui.press(Qt::Key_Right);
  ui.press(Qt::Key_Return);  // "No"
  ui.then([&] { plain = texts_of_current_form(); });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  for (const char* asked : {"Donor's federal tax rates:", "Donor's state tax rates:", "apply to donor?",
                            "State allows charitable deduction?",
                            "Assume state tax deductibility in computing donor's blended tax rates?"}) {
    EXPECT_NE(optimised.find(asked), std::string::npos) << asked << " in: " << optimised;
    EXPECT_EQ(plain.find(asked), std::string::npos) << asked << " in: " << plain;
  }
  EXPECT_EQ(optimised.find("Bargain sale price of property"), std::string::npos) << optimised;
  EXPECT_NE(plain.find("Bargain sale price of property (if any):"), std::string::npos) << plain;
  EXPECT_EQ(new60list->target_solve[0], 0);
  EXPECT_DOUBLE_EQ(optlist->sales_price[0], 12345.68);
}

// A retained life estate: clearing the buildings removes the salvage and
// life fields and zeroes them; $200,000 of buildings brings them back with
// 25% salvage in whole dollars and the case's default life; 10% salvage
// follows the buildings from $200,000 to $300,000; a salvage value above
// the buildings is refused.
TEST_F(GiftDetailsRoad, RetainedLifeEstateBuildingsAndSalvage) {
  totlist->useful_life = 40;
  property_case('r', 1000000, 400000);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string cleared, shown, refusal;
  double zeroed_salvage = -1, quarter = -1, tenth = -1;
  std::int16_t zeroed_life = -1, default_life = -1;
  ui.press(Qt::Key_Tab);  // past "Home"/"Farm"
  retype(ui, "0");
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    cleared = texts_of_current_form();
    zeroed_salvage = optlist->salvage_value[0];
    zeroed_life = optlist->useful_life[0];
  });
  ui.press(Qt::Key_Backtab);
  retype(ui, "200001");
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    shown = texts_of_current_form();
    quarter = optlist->salvage_value[0];
    default_life = optlist->useful_life[0];
    EXPECT_EQ(focused_help(), 62);
  });
  retype(ui, "10");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Backtab);
  ui.press(Qt::Key_Backtab);
  retype(ui, "300000");
  ui.press(Qt::Key_Tab);
  ui.then([&] { tenth = optlist->salvage_value[0]; });
  retype(ui, "350000");
  ui.press(Qt::Key_Tab);  // to the life field: refused
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  retype(ui, "50000");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("retained_life_estate.png"); });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(cleared.find("Salvage value"), std::string::npos) << cleared;
  EXPECT_EQ(zeroed_salvage, 0);
  EXPECT_EQ(zeroed_life, 0);
  EXPECT_NE(shown.find("Salvage value of building(s):"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Estimated useful life of building(s):"), std::string::npos) << shown;
  EXPECT_EQ(quarter, 50000);  // 25% of $200,001 in whole dollars
  EXPECT_EQ(default_life, 40);
  EXPECT_NEAR(tenth, 30000, 1e-9);
  EXPECT_EQ(refusal, "Error: salvage value must not be more than building value.");
  EXPECT_NEAR(optlist->depreciable_value[0], 300000, 1e-9);
  EXPECT_NEAR(optlist->salvage_value[0], 50000, 1e-9);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
  EXPECT_GT(optlist->charity_frac[0], 0);
}

// The projection's sold-and-reinvested comparison: "Tax-Free" sets the
// option and the case's default for the next one; reflecting a cost of sale
// fills in the cost last entered, 0 is refused and 3 is 3%.
TEST_F(GiftDetailsRoad, SoldAndReinvestedTaxFreeWithCostOfSale) {
  one_option_case('s', 65);
  totlist->prog_num = 1;
  init_gift_option(0, 's');
  totlist->hold_cost = 0.045;
  auto& ui = program_backend();
  ui.scripted = true;
  std::string refusal;
  double filled_in = -1;
  ui.press(Qt::Key_Tab);  // past the rate
  ui.press(Qt::Key_Right);
  ui.press(Qt::Key_Return);  // "Tax-Free"
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);  // cost of sale: "Yes"
  ui.then([&] {
    filled_in = optlist->cost_sale[0];
    EXPECT_EQ(focused_help(), 109);
  });
  retype(ui, "0");
  ui.press(Qt::Key_Tab);
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  retype(ui, "3");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("sold_and_reinvested.png"); });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(filled_in, 0.045);
  EXPECT_EQ(refusal, "Error: input must be greater than 0.0.");
  EXPECT_EQ(optlist->notes[0], 1);
  EXPECT_EQ(totlist->exempt_sold, 1);
  EXPECT_EQ(optlist->cost_flag[0], 1);
  EXPECT_NEAR(optlist->cost_sale[0], 0.03, 1e-12);
  EXPECT_NEAR(totlist->hold_cost, 0.03, 1e-12);
}

// A retained life estate followed by a gift annuity asks the property first
// under its heading, with the home-sale exclusion; "C&lose" ends there,
// "&More" goes on to the annuity's questions.
TEST_F(GiftDetailsRoad, RetainedLifeEstateWithAnnuityMoreOrClose) {
  for (const bool more : {false, true}) {
    property_case('h', 1000000, 400000);
    optlist->interest[0] = 5.4;  // no rate table loaded
    auto& ui = program_backend();
    ui.scripted = true;
    std::string property, annuity;
    ui.then([&] {
      property = texts_of_current_form();
      if (more) save_screen("retained_life_estate_annuity.png");
    });
    // Home/farm, exclusion, buildings, salvage, life: to "&More", or on to "C&lose".
    for (int k = 0; k < (more ? 5 : 6); ++k) ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Return);
    if (more) {
      ui.then([&] { annuity = texts_of_current_form(); });
      ui.press(Qt::Key_Escape);
    }
    ask_follow_up_questions(1);
    EXPECT_TRUE(ui.script.empty()) << (more ? "more" : "close");
    EXPECT_NE(property.find("Retained Life Estate:"), std::string::npos) << property;
    EXPECT_NE(property.find("Capital gain exclusion for principal residence:"), std::string::npos) << property;
    if (more) {
      EXPECT_NE(annuity.find("Annuity rate"), std::string::npos) << annuity;
    }
  }
}

// Without a table rate for the lives (two lives, or no table), a new
// retained life estate with a gift annuity has no rate yet: "&More" goes on
// to the annuity's page, which asks it, rather than refusing the zero rate
// on the property page, where it cannot be typed.
TEST_F(GiftDetailsRoad, RetainedLifeEstateWithAnnuityGoesOnToAskTheRate) {
  property_case('h', 1000000, 400000);
  ASSERT_EQ(optlist->interest[0], 0.0);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string annuity;
  for (int k = 0; k < 5; ++k) ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // "&More"
  ui.then([&] { annuity = texts_of_current_form(); });
  ui.type("5.6");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(annuity.find("Annuity rate"), std::string::npos) << annuity;
  EXPECT_NEAR(optlist->interest[0], 5.6, 1e-9);
}

// A lead annuity trust switched to non-grantor brings back the last prior
// gifts and spousal exclusion entered; switched to grantor its prior gifts
// are zeroed and its code becomes GLAT.
TEST_F(GiftDetailsRoad, LeadTrustGrantorSwitch) {
  one_option_case('l', 65);
  optlist->grantor_flag[0] = 1;
  set_option_type_names(0);
  totlist->h_priors = 250000;
  new64list->new_option_dsue = 1000000;
  auto& ui = program_backend();
  ui.scripted = true;
  std::string non_grantor;
  std::string code_then;
  double priors_then = -1, dsue_then = -1;
  ui.press(Qt::Key_Tab);  // past the optimisation question
  ui.press(Qt::Key_Tab);  // past the payout
  ui.press(Qt::Key_Tab);  // frequency
  ui.press(Qt::Key_Tab);  // timing: to the grantor question
  ui.press(Qt::Key_Right);
  ui.press(Qt::Key_Return);  // "No"
  ui.then([&] {
    non_grantor = texts_of_current_form();
    priors_then = optlist->priors[0];
    dsue_then = new64list->option_dsue[0];
    code_then = optlist->code[0].address;
    save_screen("lead_trust_non_grantor.png");
  });
  retype(ui, "300000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Backtab);
  ui.press(Qt::Key_Backtab);
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);  // "Yes"
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(non_grantor.find("Donor's prior taxable gifts:"), std::string::npos) << non_grantor;
  EXPECT_NE(non_grantor.find("Deceased spousal unused exclusion:"), std::string::npos) << non_grantor;
  EXPECT_EQ(priors_then, 250000);
  EXPECT_EQ(dsue_then, 1000000);
  EXPECT_EQ(code_then, "CLAT");
  EXPECT_EQ(totlist->h_priors, 300000);
  EXPECT_EQ(optlist->grantor_flag[0], 1);
  EXPECT_EQ(totlist->hold_grantor, 1);
  EXPECT_EQ(optlist->priors[0], 0);
  EXPECT_STREQ(optlist->code[0], "GLAT");
}

}  // namespace
