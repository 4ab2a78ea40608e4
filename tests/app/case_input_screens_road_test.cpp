// The lives and term, principal and basis, plan type and personalization
// screens on the real Qt backend, driven with key events: entries typed,
// refused ones reported with the focus kept, cross-field effects, and the
// case computed: a new case given the same inputs directly computes the same.
#include <QTest>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "forms/forms.h"
#include "narratives/narrative_queries.h"
#include "program_windows.h"
#include "screens/lives_term.h"
#include "screens/personalization.h"
#include "screens/plan_type.h"
#include "screens/principal_basis.h"
#include "screens/status_texts.h"

namespace {

class CaseInputRoad : public ScreenWindowTest {
 protected:
  // Option 0's charitable and deductible fractions and gift annuity gain as
  // computed now, then for a new case given the same inputs directly.
  // Computes the case; a message the calculation shows is noted and answered.
  static std::string compute_noting_message() {
    auto& ui = program_backend();
    std::string note;
    ui.scripted = true;
    ui.then([&] { note = texts_of_current_form(); });
    ui.press(Qt::Key_Return);
    EXPECT_EQ(compute_case(), 1) << note;
    free_projection_arrays(yearly_results);  // a projection's yearly arrays are the caller's to let go
    ui.script.clear();
    ui.scripted = false;
    return note;
  }
  static void expect_same_figures_from_a_new_case(char letter, const std::function<void()>& inputs) {
    const std::string note = compute_noting_message();
    const double charity = optlist->charity_frac[0], gain = optlist->gain_total[0];
    const double tax_free = optlist->tax_free_per_year[0];
    const double deductible = optlist->deduct_frac[0];
    set_case_defaults(0);
    one_option_case(letter, 65);
    inputs();
    EXPECT_EQ(compute_noting_message(), note);
    EXPECT_DOUBLE_EQ(optlist->charity_frac[0], charity);
    EXPECT_DOUBLE_EQ(optlist->gain_total[0], gain);
    EXPECT_DOUBLE_EQ(optlist->tax_free_per_year[0], tax_free);
    EXPECT_DOUBLE_EQ(optlist->deduct_frac[0], deductible);
    EXPECT_GT(charity, 0.05);
  }
};

// "Lives and fixed term of years": a term of 0 is refused and keeps the
// focus; 15 years, a birth date and an age are typed; the case computes as
// a new case with the same lives and term does.
TEST_F(CaseInputRoad, LivesAndTermTypedThenComputed) {
  one_option_case('u', 65);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string refusal, warning;
  std::int16_t refused_focus = -1;
  ui.press(Qt::Key_End);
  ui.press(Qt::Key_Return);  // "Lives and fixed term of years", on to the term
  ui.type("0");
  ui.press(Qt::Key_Tab);
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.then([&] { refused_focus = focused_help(); });
  clear_entry(ui);
  ui.type("15");
  ui.press(Qt::Key_Tab);  // to the term type list
  ui.press(Qt::Key_Tab);  // life 1
  clear_entry(ui);
  ui.type("2/18/1950");
  ui.press(Qt::Key_Tab);
  ui.type("70");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("lives_and_term.png"); });
  ui.press(Qt::Key_Escape);
  ui.then([&] { warning = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  gift_term_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(refusal, "Error: term must be greater than zero.");
  EXPECT_EQ(refused_focus, 35);
  EXPECT_EQ(warning,
            "Warning: Not all beneficiaries were entered with birth dates; only ages will be used on output charts.");
  EXPECT_EQ(agelist->fixed_term, 1);
  EXPECT_DOUBLE_EQ(agelist->term_length, 15);
  ASSERT_EQ(agelist->num_lives, 2);
  EXPECT_EQ(agelist->ages[0], 74);  // the nearest birthday to 2/14/2024
  EXPECT_EQ(agelist->ages[1], 70);
  EXPECT_EQ(agelist->birth_flag[0], 1);
  EXPECT_STREQ(agelist->bdays[0], "2/18/1950");
  EXPECT_EQ(agelist->isbirth, 0);
  EXPECT_STREQ(totlist->str_lives, "Longer of 15 yrs or 74 70 ");
  expect_same_figures_from_a_new_case('u', [] {
    agelist->num_lives = 2;
    agelist->ages[0] = 74;
    agelist->ages[1] = 70;
    agelist->fixed_term = 1;
    agelist->term_length = 15;
  });
}

// In each program of life-income gifts: a life, a term of years and a
// long-term gain property with its basis typed into their screens; the
// unitrust computes as a new case given the same inputs directly.
TEST_F(CaseInputRoad, LivesTermPrincipalAndBasisTypedInEachProgram) {
  auto& ui = program_backend();
  for (std::int16_t program : {0, 1, 2}) {
    SCOPED_TRACE(program);
    set_case_defaults(0);
    one_option_case('u', 65);
    totlist->prog_num = program;
    ui.scripted = true;
    type_ten_years_and_a_life_of_70(ui);
    std::string reset_note;
    if (program == 2) {  // the projection's end follows the new lives and term
      ui.then([&] { reset_note = texts_of_current_form(); });
      ui.press(Qt::Key_Return);
    }
    gift_term_screen();
    EXPECT_TRUE(ui.script.empty());
    if (program == 2) {
      EXPECT_NE(reset_note.find("Year Projection Ends"), std::string::npos) << reset_note;
    }
    ui.scripted = true;
    ui.press(Qt::Key_Tab);
    if (program == 2) ui.press(Qt::Key_Tab);  // past the build-up question
    ui.press(Qt::Key_Down);
    ui.press(Qt::Key_Return);  // "Long term gain property", on to its value
    ui.type("80000");
    ui.press(Qt::Key_Tab);
    ui.type("50%");
    ui.press(Qt::Key_Tab);
    ui.then([program] {
      if (program == 2) save_screen("principal_basis_projection.png");
    });
    ui.press(Qt::Key_Escape);
    // The new principal of a unitrust resets nothing: no note, and the
    // projection's end, which followed the lives, stays where it is.
    const std::int16_t end = bldlist->endyr;
    principal_screen();
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(bldlist->endyr, end);
    EXPECT_EQ(agelist->fixed_term, 1);
    EXPECT_DOUBLE_EQ(agelist->term_length, 10);
    EXPECT_EQ(agelist->ages[0], 70);
    EXPECT_DOUBLE_EQ(new60list->principal[0], 80000);
    EXPECT_DOUBLE_EQ(new60list->cost_basis[0], 40000);
    totlist->prog_num = program;
    expect_same_figures_from_a_new_case('u', [program] {
      totlist->prog_num = program;
      agelist->ages[0] = 70;
      agelist->fixed_term = 1;
      agelist->term_length = 10;
      totlist->principal = 80000;
      totlist->cost_basis = 40000;
      totlist->cost_perc = 0.5;
      totlist->cgflag = 1;
      new60list->principal[0] = 80000;
      new60list->cost_basis[0] = 40000;
      new60list->basis_ratio[0] = 0.5;
      new60list->amount_word[0] = 1;
      new62list->property_type[0] = 1;
    });
  }
}

// The term field of a term without lives, by program: what it stores or
// the message that refuses it.
TEST_F(CaseInputRoad, TermEntriesByProgram) {
  struct term_case {
    std::int16_t program;
    const char* typed;
    const char* refusal;  // null: accepted
    std::int16_t fixdate;
    double years;
  };
  const term_case cases[] = {
      {0, "1/1/2040", nullptr, 1, 0},
      {2, "1/1/2040", nullptr, 1, 0},
      {2, "1/1/2050", "Error: term must be between 1 & 20 years.", 0, 20},
      {1, "21", "Error: term must be between 1 & 20 years.", 0, 20},
      {0, "111", "Error: term must not be more than 110.", 0, 20},
      {0, "1/1/2020", "Error: term end date of 1/1/2020 must be after gift date of 2/14/2024.", 0, 20},
      {0, "12.5", nullptr, 0, 12.5},
  };
  auto& ui = program_backend();
  for (const term_case& c : cases) {
    SCOPED_TRACE(c.typed);
    set_case_defaults(0);
    one_option_case('u', 65);
    totlist->prog_num = c.program;
    agelist->num_lives = 0;
    agelist->fixed_term = 1;
    agelist->term_length = agelist->hold_length = 20;
    bldlist->yr = 2024;
    bldlist->endyr = 2044;
    ui.scripted = true;
    std::string seen;
    ui.press(Qt::Key_Tab);
    ui.type(c.typed);
    ui.press(Qt::Key_Tab);
    ui.then([&] { seen = texts_of_current_form(); });
    if (c.refusal != nullptr) ui.press(Qt::Key_Return);
    ui.press(Qt::Key_Escape);
    if (c.program == 2 && c.refusal == nullptr) ui.press(Qt::Key_Return);  // the note of the reset projection end
    gift_term_screen();
    EXPECT_TRUE(ui.script.empty());
    if (c.refusal != nullptr) {
      EXPECT_EQ(seen, c.refusal);
    }
    EXPECT_EQ(agelist->fixdate, c.fixdate);
    if (c.fixdate) {
      EXPECT_STREQ(agelist->end_date, "1/1/2040");
      EXPECT_NEAR(agelist->term_length, fixed_term_years(), 1e-12);
      EXPECT_NEAR(agelist->term_length, 15.88, 0.01);
    } else {
      EXPECT_DOUBLE_EQ(agelist->term_length, c.years);
    }
  }
}

// Switching to "Fixed term of years" keeps the lives aside and switching
// back restores them; emptying life 1 of two moves life 2 up with its birth
// date and gender.
TEST_F(CaseInputRoad, LivesRestoredAndEmptiedLifeMovesUp) {
  one_option_case('u', 65);
  agelist->num_lives = agelist->old_lives = 2;
  agelist->ages[0] = 80;
  agelist->ages[1] = 74;
  agelist->birth_flag[1] = 1;
  std::snprintf(agelist->bdays[1], sizeof agelist->bdays[1], "2/18/1950");
  new53list->gender[0] = 1;
  new53list->gender[1] = 2;
  auto& ui = program_backend();
  ui.scripted = true;
  std::int16_t lives_while_term = -1;
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Fixed term of years", on to the term
  ui.then([&] { lives_while_term = agelist->num_lives; });
  ui.press(Qt::Key_Backtab);
  ui.press(Qt::Key_Up);
  ui.press(Qt::Key_Return);  // "Lives" again, on to life 1
  clear_entry(ui);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  gift_term_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(lives_while_term, 0);
  EXPECT_EQ(agelist->fixed_term, 0);
  ASSERT_EQ(agelist->num_lives, 1);
  EXPECT_EQ(agelist->ages[0], 74);
  EXPECT_EQ(agelist->birth_flag[0], 1);
  EXPECT_STREQ(agelist->bdays[0], "2/18/1950");
  EXPECT_EQ(new53list->gender[0], 2);
  EXPECT_EQ(agelist->isbirth, 1);
}

// "Lives, then shorter of fixed term or lives" with one life: closing is
// refused until a second life is entered; with exactly two the term applies
// from the second life on.
TEST_F(CaseInputRoad, LivesThenShorterTermNeedsTwoLives) {
  one_option_case('u', 65);
  agelist->fixed_term = 1;
  agelist->term_length = agelist->hold_length = 20;
  auto& ui = program_backend();
  ui.scripted = true;
  std::string refusal;
  std::int16_t refused_focus = -1;
  ui.press(Qt::Key_Tab);  // the term
  ui.press(Qt::Key_Tab);  // the term type
  ui.press(Qt::Key_End);
  ui.press(Qt::Key_Return);  // "Lives, then shorter of fixed term or lives", on to life 1
  ui.press(Qt::Key_Escape);
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.then([&] { refused_focus = focused_help(); });
  ui.press(Qt::Key_Tab);
  ui.type("60");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("lives_then_shorter_term.png"); });
  ui.press(Qt::Key_Escape);
  gift_term_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(refusal, "Error: Must enter at least two ages");
  EXPECT_EQ(refused_focus, 206);
  EXPECT_EQ(agelist->fixed_term, 3);
  ASSERT_EQ(agelist->num_lives, 2);
  EXPECT_EQ(agelist->ages[1], 60);
  EXPECT_EQ(agelist->term_life, 1);
  EXPECT_STREQ(totlist->str_lives, "65 then shorter of 20 yrs or 60 ");
}

// With the California RCV calculation and a discount-rate month up to
// December 2005 the lives window ends with "&More"; the gender window then
// takes "f" as "F" and refuses "x". The projection program never asks.
TEST_F(CaseInputRoad, GenderWindowUnderItsCondition) {
  one_option_case('g', 70);
  configuration.config_51.calc_rcv = 1;
  totlist->life_off = 150;
  auto& ui = program_backend();
  ui.scripted = true;
  std::string refusal;
  ui.then([] { save_screen("lives_and_term_more.png"); });
  ui.press(Qt::Key_Escape);
  ui.type("x");
  ui.press(Qt::Key_Tab);
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.type("f");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("gender_window.png"); });
  ui.press(Qt::Key_Escape);
  gift_term_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(refusal, "Error: Enter 'M' for male, 'F' for female, or leave blank.");
  EXPECT_EQ(new53list->gender[0], 2);

  totlist->prog_num = 2;
  new53list->gender[0] = 0;
  ui.scripted = true;
  ui.press(Qt::Key_Escape);
  gift_term_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(new53list->gender[0], 0);
  configuration.config_51.calc_rcv = 0;
}

// Long-term gain property of $50,000 with a basis of "60%": $30,000 on every
// option; the gift annuity's gain computes as a new case given the same
// amounts. Switching to cash then asks no basis: it equals the principal.
TEST_F(CaseInputRoad, PrincipalAndPercentBasisThenCash) {
  one_option_case('g', 65);
  optlist->interest[0] = 5.4;
  new62list->property_type[0] = 1;
  totlist->cost_basis = 100000;
  auto& ui = program_backend();
  ui.scripted = true;
  std::string refusal;
  ui.press(Qt::Key_Tab);  // past the comparison question to the property type
  ui.press(Qt::Key_Tab);
  ui.type("50000");
  ui.press(Qt::Key_Tab);
  ui.type("101%");
  ui.press(Qt::Key_Tab);
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  clear_entry(ui);
  ui.type("60%");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("principal_basis.png"); });
  ui.press(Qt::Key_Escape);
  principal_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(refusal, "Error: input cannot not exceed 100%.");
  EXPECT_DOUBLE_EQ(totlist->principal, 50000);
  EXPECT_DOUBLE_EQ(totlist->cost_basis, 30000);
  EXPECT_DOUBLE_EQ(totlist->cost_perc, 0.6);
  EXPECT_EQ(totlist->cgflag, 1);
  for (int k = 0; k < MAX_OPTIONS; ++k) {
    EXPECT_DOUBLE_EQ(new60list->principal[k], 50000);
    EXPECT_DOUBLE_EQ(new60list->cost_basis[k], 30000);
    EXPECT_EQ(new60list->amount_word[k], 1);
    EXPECT_EQ(new62list->property_type[k], 1);
  }
  expect_same_figures_from_a_new_case('g', [] {
    optlist->interest[0] = 5.4;
    totlist->principal = 50000;
    totlist->cost_basis = 30000;
    totlist->cost_perc = 0.6;
    totlist->cgflag = 1;
    new60list->principal[0] = 50000;
    new60list->cost_basis[0] = 30000;
    new60list->basis_ratio[0] = 0.6;
    new60list->amount_word[0] = 1;
    new62list->property_type[0] = 1;
  });

  ui.scripted = true;
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Up);
  ui.press(Qt::Key_Return);  // "Cash", on to its amount
  ui.then([] { save_screen("principal_cash.png"); });
  ui.press(Qt::Key_Escape);
  principal_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(new62list->property_type[4], 0);
  EXPECT_DOUBLE_EQ(totlist->cost_basis, totlist->principal);
  EXPECT_DOUBLE_EQ(new60list->basis_ratio[8], 1);
  EXPECT_EQ(totlist->cgflag, 0);
}

// A two-life gift annuity of $100,000 cash, whose follow-up answers describe
// that cash, is changed to long-term stock worth $250,000 with a basis of
// $50,000: on closing the window the answers that described the cash are
// emptied (to be answered again) and the note says so; the donors' address
// stays. Opened and closed again without a change, the window empties
// nothing more.
TEST_F(CaseInputRoad, AChangedPropertyEmptiesTheAnswersThatDescribedTheOldOne) {
  one_option_case('g', 70);
  agelist->num_lives = 2;
  agelist->ages[1] = 67;
  optlist->interest[0] = 5.4;
  store_block_row(1, 0, "Cash of $100,000");
  for (int n : {13, 20, 5}) store_block_row(n, 0, n == 5 ? "12 Elm Street" : "Cash in the amount of $100,000");
  auto& ui = program_backend();
  ui.scripted = true;
  std::string note;
  ui.press(Qt::Key_Tab);  // past the comparison question to the property type
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Long term gain property", on to its amount
  ui.type("250000");
  ui.press(Qt::Key_Tab);
  ui.type("50000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  ui.then([&] { note = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  principal_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_DOUBLE_EQ(totlist->principal, 250000);
  EXPECT_DOUBLE_EQ(totlist->cost_basis, 50000);
  EXPECT_EQ(new62list->property_type[0], 1);
  EXPECT_NE(note.find("Narrative Answers Describing the Property (asked again)"), std::string::npos) << note;
  for (int n : {1, 13, 20}) EXPECT_EQ(answer_block_lines(n), 0) << "block " << n;
  EXPECT_EQ(answer_block_lines(5), 1);

  store_block_row(20, 0, "Stock worth $250,000");
  ui.scripted = true;
  ui.press(Qt::Key_Escape);
  principal_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(answer_block_lines(20), 1);
}

// A principal typed below the basis lowers the basis to it: no gain is left.
TEST_F(CaseInputRoad, PrincipalBelowBasisLowersTheBasis) {
  one_option_case('u', 65);
  new62list->property_type[0] = 1;
  totlist->cost_basis = 80000;
  totlist->cost_perc = 0.8;
  auto& ui = program_backend();
  ui.scripted = true;
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.type("60000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  principal_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_DOUBLE_EQ(totlist->principal, 60000);
  EXPECT_DOUBLE_EQ(totlist->cost_basis, 60000);
  EXPECT_DOUBLE_EQ(new60list->basis_ratio[3], 1);
  EXPECT_EQ(totlist->cgflag, 0);
}

// "Multiple property types": with nothing entered the window refuses to
// close; with only cash it switches to "Cash" with a warning.
TEST_F(CaseInputRoad, SeveralPropertyTypesOnlyCash) {
  one_option_case('g', 65);
  new62list->property_type[0] = 5;
  *new63list = new63list_record{};
  auto& ui = program_backend();
  ui.scripted = true;
  std::string refusal, warning;
  ui.then([] { save_screen("principal_several_types.png"); });
  ui.press(Qt::Key_Escape);
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.then([] {
    window_record* w = window_at(current_form);
    ASSERT_NE(w, nullptr);
    // Focus to the cash amount, the last field before the bar.
    for (std::int16_t p = w->field_count - 1; p >= 0; --p)
      if (field_record* f = field_at_position(current_form, p); f != nullptr && f->help_id == 776) {
        input_event none;
        focus_field(current_form, p, &none);
        break;
      }
  });
  ui.type("25000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  ui.then([&] { warning = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  principal_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(refusal,
            "Error: You must enter a nonzero amount transferred for long term gain property, short term gain property, "
            "and/or cash.");
  EXPECT_EQ(warning,
            "Warning: Switching from \"Multiple property types\" to \"Cash\" because you only entered a cash amount.");
  EXPECT_EQ(new62list->property_type[0], 0);
  EXPECT_DOUBLE_EQ(totlist->principal, 25000);
  EXPECT_DOUBLE_EQ(new60list->principal[8], 25000);
}

// Comparing principals: option 2 at $80,000 with a 50% basis; options 3 to
// 9 take option 2's amounts. "&Remove Option" with two turns comparing off.
// The projection program cuts a comparison of five to three.
TEST_F(CaseInputRoad, ComparedPrincipals) {
  one_option_case('g', 65);
  optlist->num_options = 3;
  auto& ui = program_backend();
  ui.scripted = true;
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);  // "Compare different principal amounts?" Yes, on to option 1's principal
  ui.press(Qt::Key_Tab);     // its basis
  ui.press(Qt::Key_Tab);     // option 2's principal
  ui.type("80000");
  ui.press(Qt::Key_Tab);
  ui.type("50%");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("principal_compared.png"); });
  ui.press(Qt::Key_Escape);
  principal_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(new60list->compare_amounts, 1);
  EXPECT_EQ(new60list->num_amounts, 2);
  EXPECT_DOUBLE_EQ(new60list->principal[0], 100000);
  EXPECT_EQ(new62list->property_type[0], 0);
  for (int k = 1; k < MAX_OPTIONS; ++k) {
    EXPECT_DOUBLE_EQ(new60list->principal[k], 80000);
    EXPECT_DOUBLE_EQ(new60list->cost_basis[k], 40000);
    EXPECT_EQ(new60list->amount_word[k], 1);
    EXPECT_EQ(new62list->property_type[k], 1);
  }
  EXPECT_EQ(totlist->cgflag, 1);
  EXPECT_EQ(std::string(totlist->str_principal).rfind("Compare Principals:", 0), 0u) << totlist->str_principal;

  ui.scripted = true;
  ui.then([] {
    window_record* w = window_at(current_form);
    ASSERT_NE(w, nullptr);
    for (std::int16_t p = 0; p < w->field_count; ++p)
      if (field_record* f = field_at_position(current_form, p);
          f != nullptr && f->caption != nullptr && std::string(f->caption) == "&Remove Option")
        QTest::mouseClick(static_cast<QWidget*>(program_backend().widget_of(f->control)), Qt::LeftButton);
  });
  ui.press(Qt::Key_Escape);
  principal_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(new60list->compare_amounts, 0);
  EXPECT_DOUBLE_EQ(new60list->principal[8], 100000);

  new60list->compare_amounts = 1;
  new60list->num_amounts = 5;
  for (int k = 0; k < 5; ++k) new60list->principal[k] = new60list->cost_basis[k] = 10000.0 * (k + 1);
  totlist->prog_num = 2;
  ui.scripted = true;
  ui.press(Qt::Key_Escape);
  principal_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(new60list->num_amounts, 3);
  EXPECT_DOUBLE_EQ(new60list->principal[8], 30000);
}

// A build-up gift: $10,000 added in each of the third to fifth projection
// years makes the principal the sum of the additions.
TEST_F(CaseInputRoad, BuildUpAdditionsRun) {
  one_option_case('u', 65);
  totlist->prog_num = 2;
  bldlist->yr = 2024;
  bldlist->endyr = 2044;
  bldlist->complex_bldup = 0;
  bldlist->principal[0] = totlist->principal;  // the gift is the first year's addition
  for (int k = 1; k < MAX_YEARS; ++k) bldlist->principal[k] = 0;
  auto& ui = program_backend();
  ui.scripted = true;
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);  // "Is this a build-up gift?" Yes, on to the additions list
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // 2026
  ui.type("2028");
  ui.press(Qt::Key_Tab);
  ui.type("10000");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("principal_additions.png"); });
  ui.press(Qt::Key_Escape);
  ui.then([] { save_screen("principal_buildup.png"); });
  ui.press(Qt::Key_Escape);
  principal_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(bldlist->complex_bldup, 1);
  EXPECT_EQ(bldlist->count, 4);
  EXPECT_DOUBLE_EQ(bldlist->principal[2], 10000);
  EXPECT_DOUBLE_EQ(bldlist->principal[4], 10000);
  EXPECT_DOUBLE_EQ(bldlist->principal[5], 0);
  EXPECT_DOUBLE_EQ(totlist->principal, 130000);
  EXPECT_EQ(bldlist->princ_pos[4], 3);
}

// "Sell part and give part" with a stored portion of 0 shows 25%; the
// married couple's estate plan asks its estate on the more window, whose
// closing reports an estate smaller than the principal and closes anyway.
TEST_F(CaseInputRoad, PlanTypeSaleAndEstatePlan) {
  one_option_case('u', 65);
  totlist->prog_num = 2;
  totlist->estate_flag = 0;
  bldlist->plan_type = 0;
  bldlist->sale_amt = 0;
  auto& ui = program_backend();
  ui.scripted = true;
  std::string sale_screen;
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Sell part and give part"
  ui.then([&] {
    save_screen("plan_type_sale.png");
    window_record* w = window_at(current_form);
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p)
      if (field_record* f = field_at_position(current_form, p); f != nullptr && f->help_id == 144)
        sale_screen = program_backend().window_text(f->control);
  });
  ui.press(Qt::Key_Escape);
  plan_type_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(bldlist->plan_type, 3);
  EXPECT_DOUBLE_EQ(bldlist->sale_amt, 0.25);
  EXPECT_EQ(sale_screen, "25");
  EXPECT_STREQ(totlist->str_cash_type, "Sell part and give part");

  bldlist->first_estate = 40000;  // below half the principal
  std::string estate_note;
  ui.scripted = true;
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Estate plan for married couple"
  ui.press(Qt::Key_Escape);  // on to the more window
  ui.then([] { save_screen("plan_type_estate_more.png"); });
  ui.press(Qt::Key_Escape);
  ui.then([&] { estate_note = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  plan_type_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(totlist->estate_flag, 1);
  EXPECT_EQ(bldlist->estate_type, 0);
  EXPECT_EQ(estate_note, "Warning: value of first spouse's assets of $40,000 is less than principal share of $50,000.");
  EXPECT_STREQ(totlist->str_cash_type, "Estate plan for married couple");
}

// "C&lose" on an estate plan's window runs the checks once and opens no
// more window.
TEST_F(CaseInputRoad, PlanTypeCloseSkipsTheMoreWindow) {
  one_option_case('u', 65);
  totlist->prog_num = 2;
  totlist->estate_flag = 1;
  bldlist->estate_type = 2;
  bldlist->first_estate = 50000;
  auto& ui = program_backend();
  ui.scripted = true;
  std::vector<std::string> notes;
  ui.then([] {
    window_record* w = window_at(current_form);
    ASSERT_NE(w, nullptr);
    for (std::int16_t p = 0; p < w->field_count; ++p)
      if (field_record* f = field_at_position(current_form, p);
          f != nullptr && f->caption != nullptr && std::string(f->caption) == "C&lose")
        QTest::mouseClick(static_cast<QWidget*>(program_backend().widget_of(f->control)), Qt::LeftButton);
  });
  ui.then([&] { notes.push_back(texts_of_current_form()); });
  ui.press(Qt::Key_Return);
  plan_type_screen();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("is less than principal"), std::string::npos) << notes[0];
  EXPECT_STREQ(totlist->str_cash_type, "Estate plan for single person");
}

// The retirement plan's sponge tax question is asked for a gift in 2012
// and not for one in 2013, whose answer is cleared.
TEST_F(CaseInputRoad, SpongeTaxQuestionByGiftYear) {
  for (std::int16_t year : {2012, 2013}) {
    SCOPED_TRACE(year);
    one_option_case('u', 65);
    totlist->prog_num = 2;
    totlist->giftyear = year;
    totlist->estate_flag = 0;
    bldlist->plan_type = 4;
    new44list->state_death_credit = 1;
    auto& ui = program_backend();
    ui.scripted = true;
    std::string more;
    ui.press(Qt::Key_Escape);  // "&More" is the default way on
    ui.then([&] { more = texts_of_current_form(); });
    ui.then([] {
      window_record* w = window_at(current_form);
      bool asked = false;
      for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p)
        if (field_record* f = field_at_position(current_form, p); f != nullptr && f->help_id == 416) asked = true;
      EXPECT_EQ(asked, totlist->giftyear == 2012);
    });
    ui.press(Qt::Key_Escape);
    plan_type_screen();
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(new44list->state_death_credit, year == 2012 ? 1 : 0);
  }
}

// Two organizations, one without a heading, and two disclaimers: the lists
// show them numbered; "Print no disclaimer" warns and drops the summary's
// disclaimer part.
TEST_F(CaseInputRoad, PersonalizationLists) {
  one_option_case('g', 65);
  configuration.resize_organizations(2);
  charity_rec[0].heading = {"First Charity", "Anytown"};
  charity_rec[1].heading.clear();
  disclaimers = {{"Consult your advisor."}, {}};
  totlist->head_save = 0;
  totlist->num_disc = 0;
  auto& ui = program_backend();
  ui.scripted = true;
  std::vector<std::string> organizations, disclaimer_rows;
  std::string warning;
  ui.type("Pat Donor");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);  // the organization list
  ui.then([&] {
    window_record* w = window_at(current_form);
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p)
      if (field_record* f = field_at_position(current_form, p); f != nullptr && f->kind == FIELD_LIST) {
        std::vector<std::string> rows;
        for (int i = 0; i < program_backend().list_count(f->control); ++i)
          rows.push_back(program_backend().list_text(f->control, i));
        (organizations.empty() ? organizations : disclaimer_rows) = rows;
      }
    save_screen("personalization.png");
  });
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // on to the disclaimer list
  ui.press(Qt::Key_End);
  ui.press(Qt::Key_Return);
  ui.then([&] { warning = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Escape);
  personalization_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(organizations, (std::vector<std::string>{"1) First Charity", "2) (Blank Charity Heading)"}));
  EXPECT_EQ(disclaimer_rows, (std::vector<std::string>{"1) Consult your advisor.", "2)", "3) Print no disclaimer"}));
  EXPECT_EQ(warning,
            "Warning: printing no disclaimer is recommended only if you are providing a disclaimer with your gift "
            "presentations in a separate document.");
  EXPECT_STREQ(totlist->name, "Pat Donor");
  EXPECT_EQ(totlist->head_save, 1);
  EXPECT_EQ(totlist->num_disc, 2);
  EXPECT_NE(std::string(totlist->str_personal).find("O2"), std::string::npos) << totlist->str_personal;
  EXPECT_EQ(std::string(totlist->str_personal).find("D1"), std::string::npos) << totlist->str_personal;
  EXPECT_EQ(std::string(totlist->str_personal).find("D3"), std::string::npos) << totlist->str_personal;
}

}  // namespace
