// The follow-up questions of gift options on the real Qt backend, one
// scripted session per kind of option: entries typed, refused ones mended
// in place, the screen closed and the case computed; the same inputs given
// to a new case compute the same deduction.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/gar_table.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "program_windows.h"
#include "screens/follow_up.h"
#include "screens/gift_options.h"
#include "screens/option_defaults.h"
#include "screens/payment_fields.h"
#include "screens/screen_hooks.h"
#include "shell/metrics.h"

namespace {

class FollowUpRoad : public ScreenWindowTest {
 protected:
  void TearDown() override {
    ScreenWindowTest::TearDown();
    free_gar_table();
  }
  // The deduction of option 0 as computed, then of a new case given only
  // the same case inputs and the option's stored follow-up answers.
  static void expect_same_deduction_from_a_new_case(char letter, int age, const std::function<void()>& answers,
                                                    int notes = 0) {
    auto& ui = program_backend();
    for (int k = 0; k < notes; ++k) ui.press(Qt::Key_Return);
    ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
    const double screen = optlist->charity_frac[0];
    set_case_defaults(0);
    one_option_case(letter, age);
    answers();
    for (int k = 0; k < notes; ++k) ui.press(Qt::Key_Return);
    ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
    EXPECT_DOUBLE_EQ(optlist->charity_frac[0], screen);
    EXPECT_GT(screen, 0.1);
  }
};

// An annuity trust outside the first program: $4,999.99 on $100,000 is
// refused with the 5% message and the focus stays; $7,000 is 7% in dollars.
TEST_F(FollowUpRoad, AnnuityTrustDollarPayoutRefusedBelowFivePercent) {
  one_option_case('a', 65);
  totlist->prog_num = 2;
  auto& ui = program_backend();
  ui.scripted = true;
  std::string refusal;
  ui.then([] { save_screen("follow_up_annuity_trust.png"); });
  ui.press(Qt::Key_Tab);  // past the optimisation question
  ui.type("4999.99");
  ui.press(Qt::Key_Tab);
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_End);
  for (int k = 0; k < 10; ++k) ui.press(Qt::Key_Backspace);
  ui.type("7000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(refusal.find("annuity must be at least $5,000.00 (5%) for inital gift."), std::string::npos) << refusal;
  EXPECT_EQ(optlist->dollar_flag[0], 1);
  EXPECT_NEAR(optlist->interest[0], 7, 1e-9);
  EXPECT_NEAR(totlist->payout_ann, 7, 1e-9);
  EXPECT_EQ(totlist->dollar_ann, 1);
  totlist->prog_num = 0;
  expect_same_deduction_from_a_new_case(
      'a', 65,
      [] {
        optlist->interest[0] = 7;
        optlist->dollar_flag[0] = 1;
      },
      1);  // the warning of the 5% probability test
}

// Keys typed with the key that closes a message reach the field the message
// gives the keyboard back to, at once or after a pause: an error that keeps
// the focus in the refused field (its entry back and selected, so what is
// typed replaces it), a warning that lets it go on to the next. The closing
// message takes none of them, and no message comes back.
TEST_F(FollowUpRoad, KeysTypedAfterAMessageReachTheFieldItReturnsTo) {
  struct Case {
    const char* name;
    char letter;
    const char* refused;  // typed, then Tab brings the message
    const char* message;
    bool at_once;       // typed with the Return that closes the message
    const char* typed;  // then Tab
    double interest;
  };
  // clang-format off
  const Case cases[] = {
      {"an error, typed at once",       'g', "0",   "Error: input must be greater than 0.0.",                        true,  "5.5", 5.5},
      {"an error, typed after a pause", 'g', "0",   "Error: input must be greater than 0.0.",                        false, "5.5", 5.5},
      {"a warning, typed at once",      'p', "0.5", "Warning: You have entered a Pooled Fund Rate of less than 1%.", true,  "1",   1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    one_option_case(c.letter, 65);
    auto& ui = program_backend();
    ui.scripted = true;
    std::string message, after;
    ui.type(c.refused);
    ui.press(Qt::Key_Tab);
    ui.then([&] { message = texts_of_current_form(); });
    if (c.at_once) {
      ui.then([&] {
        QWidget* at = ui.focused_widget();
        QTest::keyClick(at, Qt::Key_Return);
        QTest::keyClicks(at, QString::fromLatin1(c.typed));
        QTest::keyClick(at, Qt::Key_Tab);
      });
    } else {
      ui.press(Qt::Key_Return);
      ui.type(c.typed);
      ui.press(Qt::Key_Tab);
    }
    ui.then([&] { after = texts_of_current_form(); });
    ui.press(Qt::Key_Escape);
    ask_follow_up_questions(1);
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(after.find("input"), std::string::npos) << after;
    EXPECT_NEAR(optlist->interest[0], c.interest, 1e-9);
    ui.scripted = false;
    ui.idle_ends = 0;
  }
}

// A unitrust rate below 5% is refused and keeps the focus; "Flip" brings the
// flip year (and the PLR question) in place, stored as years from the first.
TEST_F(FollowUpRoad, UnitrustRefusedRateThenFlipKind) {
  one_option_case('u', 65);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string refusal, tail;
  std::int16_t refused_focus = -1, flip_focus = -1;
  ui.press(Qt::Key_Tab);
  ui.type("4");
  ui.press(Qt::Key_Tab);
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.then([&] { refused_focus = focused_help(); });
  clear_entry(ui);
  ui.type("6");
  ui.press(Qt::Key_Tab);
  for (int k = 0; k < 3; ++k) ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Flip"
  ui.then([&] {
    tail = texts_of_current_form();
    flip_focus = focused_help();
  });
  ui.type(std::to_string(bldlist->yr + 4));
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("follow_up_unitrust.png"); });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(refusal, "Error: input cannot be less than 5.");
  EXPECT_EQ(refused_focus, 57);
  EXPECT_EQ(flip_focus, 412);
  EXPECT_NE(tail.find("Year of flip triggering event:"), std::string::npos) << tail;
  EXPECT_NE(tail.find("PLR 200725044"), std::string::npos) << tail;
  EXPECT_NEAR(optlist->interest[0], 6, 1e-9);
  EXPECT_NEAR(totlist->payout_unit, 6, 1e-9);
  EXPECT_EQ(optlist->unit_type[0], 3);
  EXPECT_EQ(totlist->unit_type, 3);
  EXPECT_EQ(new44list->flip_year[0], 4);
  EXPECT_EQ(new44list->new_flip_year, 4);
  expect_same_deduction_from_a_new_case('u', 65, [] {
    optlist->interest[0] = 6;
    optlist->unit_type[0] = 3;
    new44list->flip_year[0] = 4;
  });
}

// At the frame sizes and fonts of 1366x768 and 1280x1024 screens the question
// of the months to the first payment stands clear of the frequency list
// beside it, however wide the list's rows measure.
TEST_F(FollowUpRoad, TheMonthsQuestionStandsClearOfTheFrequencyList) {
  auto& ui = program_backend();
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1280, 1024}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ui.move_window(ui.frame_window(), 0, 0, width, height, true);
    QApplication::processEvents();
    select_screen_metrics(width, height);
    const screen_metrics_set& set = current_screen_metrics();
    ui.set_screen_font(1, platform::FontSpec{"Arial", set.font_height, set.font_weight});
    one_option_case('u', 65);
    ui.scripted = true;
    int list_right = -1, prompt_left = -1;
    ui.then([&] {
      window_record* w = window_at(current_form);
      ASSERT_NE(w, nullptr);
      for (std::int16_t slot = 0; slot < w->capacity; ++slot) {
        field_record* f = field_at(current_form, slot);
        if (f == nullptr || f->slot_state != 0) continue;
        if (f->kind == FIELD_LIST && f->help_id == 20) list_right = ui.window_rect(f->control).right;
        if (f->kind == FIELD_TEXT_LINES && f->part.lines.line_count > 0 &&
            std::strncmp(f->part.lines.lines[0], "Whole months", 12) == 0)
          prompt_left = f->left;
      }
    });
    ui.press(Qt::Key_Escape);
    ask_follow_up_questions(1);
    EXPECT_TRUE(ui.script.empty());
    ASSERT_GT(list_right, 0);
    EXPECT_GT(prompt_left, list_right);
  }
}

// On a 1366x768 screen the PLR question that "Flip" brings is wider than the
// column of the unitrust's fields: the column moves right, and every edit box
// ends at the window's margin. Back on "Regular" the question goes, and the
// window and its column go back to where they stood before it came.
TEST_F(FollowUpRoad, AUnitrustsColumnGoesBackWhenTheLongPromptGoes) {
  auto& ui = program_backend();
  ui.move_window(ui.frame_window(), 0, 0, 1366, 768, true);
  QApplication::processEvents();
  select_screen_metrics(1366, 768);
  const screen_metrics_set& set = current_screen_metrics();
  ui.set_screen_font(1, platform::FontSpec{"Arial", set.font_height, set.font_weight});
  one_option_case('u', 65);
  new60list->target_solve[0] = 0;
  optlist->unit_type[0] = 0;
  struct layout {
    int width = -1, payout_left = -1, plr = 0;
    std::vector<std::pair<std::int16_t, platform::Rect>> boxes;  // help id, edit box
  };
  auto take = [&](layout& l) {
    window_record* w = window_at(current_form);
    ASSERT_NE(w, nullptr);
    l.width = w->right - w->left;
    for (std::int16_t p = 0; p < w->field_count; ++p) {
      field_record* f = field_at_position(current_form, p);
      if (f == nullptr) continue;
      if (f->help_id == 743) ++l.plr;
      if (f->kind != FIELD_REAL && f->kind != FIELD_INTEGER) continue;
      l.boxes.emplace_back(f->help_id, ui.window_rect(f->control));
      if (f->help_id == 57) l.payout_left = f->left;
    }
  };
  layout opened, flip, regular;
  ui.scripted = true;
  ui.then([&] { take(opened); });
  ui.press(Qt::Key_Tab);  // the payout rate
  ui.press(Qt::Key_Tab);  // the unitrust type
  for (int k = 0; k < 3; ++k) ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Flip": the flip year, then the PLR question
  ui.then([&] {
    take(flip);
    save_screen("follow_up_unitrust_flip_1366.png");
  });
  ui.press(Qt::Key_Tab, Qt::ShiftModifier);  // back to the type list
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_Return);  // "Regular"
  ui.then([&] {
    take(regular);
    save_screen("follow_up_unitrust_regular_1366.png");
  });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(optlist->unit_type[0], 0);
  ASSERT_EQ(flip.plr, 1);
  EXPECT_EQ(regular.plr, 0);
  // The question did move the column here (the window's widening with it is
  // the layout test's).
  ASSERT_GT(flip.payout_left, opened.payout_left);
  EXPECT_GE(flip.width, opened.width);
  EXPECT_EQ(regular.width, opened.width);
  EXPECT_EQ(regular.payout_left, opened.payout_left);
  ASSERT_EQ(regular.boxes.size(), opened.boxes.size());
  for (std::size_t k = 0; k < opened.boxes.size(); ++k) {
    EXPECT_EQ(regular.boxes[k].first, opened.boxes[k].first);
    EXPECT_EQ(regular.boxes[k].second, opened.boxes[k].second) << opened.boxes[k].first;
  }
  // The payout rate, the flip year and the months each end at the margin.
  for (const layout* l : {&opened, &flip, &regular}) {
    ASSERT_GE(l->boxes.size(), 2u);
    for (const auto& [help, box] : l->boxes) {
      EXPECT_EQ(box.right, l->boxes.front().second.right) << help;
      EXPECT_LT(box.right, l->width) << help;
    }
  }
}

// A highest return of 0.5% is stored with the "less than 1%" warning; a
// payout rate of 1% is not warned about.
TEST_F(FollowUpRoad, PooledFundWarnsBelowOnePercent) {
  one_option_case('p', 65);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string warning, after_one;
  ui.type("0.5");
  ui.press(Qt::Key_Tab);
  ui.then([&] { warning = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.type("1");
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    after_one = texts_of_current_form();
    save_screen("follow_up_pooled_fund.png");
  });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(warning, "Warning: You have entered a Pooled Fund Rate of less than 1%.");
  EXPECT_EQ(after_one.find("Warning"), std::string::npos) << after_one;
  EXPECT_NEAR(optlist->adj_rate[0], 0.005, 1e-12);
  EXPECT_NEAR(totlist->payout_pool, 0.5, 1e-9);
  EXPECT_NEAR(optlist->interest[0], 1, 1e-9);
  expect_same_deduction_from_a_new_case('p', 65, [] {
    optlist->adj_rate[0] = 0.005;
    optlist->interest[0] = 1;
  });
}

// $5,400 in the "% or $" field is 5.4% in dollars; annual payments with
// "Other timing": 0 months turns into the beginning of the period with its
// warning, 4 months is a first payment 4 months after the gift.
TEST_F(FollowUpRoad, ImmediateAnnuityDollarRateAndOtherTiming) {
  one_option_case('g', 65);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string review, zero;
  std::int16_t months_focus = -1;
  ui.type("5400");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Up);
  ui.press(Qt::Key_Up);
  ui.press(Qt::Key_Return);  // "Annual"
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Other timing"
  ui.then([&] { review = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.then([&] { months_focus = focused_help(); });
  ui.type("0");
  ui.press(Qt::Key_Tab);
  ui.then([&] { zero = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.then([] {
    EXPECT_EQ(optlist->other_delay[0], 0);
    EXPECT_EQ(optlist->isend[0], 0);
  });
  ui.press(Qt::Key_Backtab);
  clear_entry(ui);
  ui.type("4");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("follow_up_immediate_annuity.png"); });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(review.rfind("Warning: Review follow-up questions carefully", 0), 0u) << review;
  EXPECT_EQ(months_focus, 22);
  EXPECT_EQ(zero, "Warning: 0 will be used for beginning payments. Use 1 for 0 to 1 month delay.");
  EXPECT_NEAR(optlist->interest[0], 5.4, 1e-9);
  EXPECT_EQ(optlist->dollar_flag[0], 1);
  EXPECT_EQ(optlist->payments[0], 1);
  EXPECT_EQ(optlist->exp_index[0], 4);
  EXPECT_EQ(optlist->other_delay[0], 4);
  EXPECT_EQ(optlist->isend[0], 0);
  EXPECT_NEAR(optlist->first_period[0], 1 - 4.0 / 12, 1e-12);
  expect_same_deduction_from_a_new_case('g', 65, [] {
    optlist->interest[0] = 5.4;
    optlist->dollar_flag[0] = 1;
    optlist->payments[0] = 1;
    optlist->num_months[0] = 12;
    optlist->exp_index[0] = 4;
    optlist->other_delay[0] = 4;
    optlist->isend[0] = 0;
    optlist->first_period[0] = optlist->period_add[0] = 1 - 4.0 / 12;
  });
}

// The shipped table has one-life rates only. A couple of 68 and 68 is not
// offered the one-life rate of 68 (6.1%): the rate starts empty, the prompt
// says the table has no two-life rate, and the rate typed is the user's own,
// not marked as the table's.
TEST_F(FollowUpRoad, TwoLivesWithoutATwoLifeRateAreAskedForTheRate) {
  ASSERT_EQ(read_gar_file(VLM_INSTALLED_DATA_DIR, "acga2024.gar"), 1);
  one_option_case('g', 68);
  agelist->num_lives = 2;
  agelist->ages[1] = 68;
  init_gift_option(0, 'g');
  EXPECT_EQ(optlist->interest[0], 0.0);
  EXPECT_EQ(new70list->rate_reduced[0], 0);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string screen;
  ui.then([&] { screen = texts_of_current_form(); });
  ui.type("5.6");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("follow_up_two_lives_no_table_rate.png"); });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(screen.find("Annuity rate (% or $) [ACGA 2024 has no two-life rate]:"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("6.1"), std::string::npos) << screen;
  EXPECT_NEAR(optlist->interest[0], 5.6, 1e-9);
  EXPECT_EQ(new70list->rate_reduced[0], 0);
}

// With the shipped rate table: a first payment less than a year after the
// gift, and then an age that does not fit the date, are refused, and
// refused again on leaving unchanged, the rate kept; 1/31/2034 is taken with
// the age at that date and the table's rate there, marked for recalculation
// (which the question says the table cannot do).
TEST_F(FollowUpRoad, DeferredAnnuityRefusedDateAndAgeKeepTheFocus) {
  ASSERT_EQ(read_gar_file(VLM_INSTALLED_DATA_DIR, "acga2024.gar"), 1);
  one_option_case('d', 55);
  optlist->orig_interest[0] = 6;
  optlist->recalc[0] = 0;
  const std::int16_t at_65[2] = {65, 0};
  const double table_rate = gar_rate_for_ages(1, at_65);
  ASSERT_GT(table_rate, 0);
  struct refused_entry {
    const char* bad;
    const char* good;
    std::int16_t help;
    const char* message;
    double rate;  // the rate the refusal keeps
  };
  // clang-format off
  const refused_entry entries[] = {
      {"6/30/24", "1/31/34", 12, "Error: Date of first payment must be delayed for at least a year from 2/14/2024.",
       6},
      {"56", "65", 125,
       "Error: Age at annuity starting date is inconsistent with date of first payment! Age at annuity starting date "
       "must be between 64 and 66.",
       table_rate},
  };
  // clang-format on
  auto& ui = program_backend();
  ui.scripted = true;
  std::vector<std::string> refusals;
  std::vector<std::int16_t> focus;
  std::string screen;
  ui.press(Qt::Key_Tab);
  for (const refused_entry& e : entries) {
    ui.type(e.bad);
    for (int k = 0; k < 2; ++k) {  // changed, then left again unchanged
      ui.press(Qt::Key_Tab);
      ui.then([&] { refusals.push_back(texts_of_current_form()); });
      ui.press(Qt::Key_Return);
      ui.then([&] {
        focus.push_back(focused_help());
        EXPECT_NEAR(optlist->orig_interest[0], e.rate, 1e-12);
      });
    }
    ui.type(e.good);
    ui.press(Qt::Key_Tab);
  }
  ui.press(Qt::Key_Tab);  // the rate left as the table gave it
  ui.then([&] {
    screen = texts_of_current_form();
    save_screen("follow_up_deferred_annuity.png");
  });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(refusals.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(refusals[k], entries[k / 2].message);
    EXPECT_EQ(focus[k], entries[k / 2].help);
  }
  char prompt[96];
  EXPECT_EQ(rate_table_label(), "ACGA 2024");  // the installed table's short label
  std::snprintf(prompt, sizeof prompt, "Annuity rate (%% or $) [%s = %.*f]:", rate_table_label().c_str(),
                current_gar.header.decimals, table_rate);
  EXPECT_NE(screen.find(prompt), std::string::npos) << screen;
  // The shipped table has no deferral interest rates: the yes to recalculate
  // changes nothing, and the question says so.
  EXPECT_NE(screen.find("Recalculate this annuity rate to allow for the deferral of payments? [ACGA 2024 has no "
                        "deferral rates]"),
            std::string::npos)
      << screen;
  EXPECT_STREQ(optlist->defer_date[0], "1/31/2034");
  EXPECT_EQ(optlist->ages_deferred[0][0], 65);
  EXPECT_EQ(optlist->ages_cga[0][0], 65);
  EXPECT_NEAR(optlist->orig_interest[0], table_rate, 1e-12);
  EXPECT_EQ(optlist->recalc[0], 1);
  EXPECT_EQ(new70list->rate_reduced[0], 1);
  expect_same_deduction_from_a_new_case('d', 55, [=] {
    std::snprintf(optlist->defer_date[0], sizeof optlist->defer_date[0], "1/31/2034");
    optlist->ages_deferred[0][0] = optlist->ages_cga[0][0] = 65;
    optlist->orig_interest[0] = table_rate;
    optlist->recalc[0] = 1;
  });
}

// Seven years of commuted payments with their amount asked: the payment
// field comes in place of the rate, filled with principal / years to the cent.
TEST_F(FollowUpRoad, CommutedAnnuityAskedPayment) {
  one_option_case('c', 55);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string shown;
  for (int k = 0; k < 3; ++k) ui.press(Qt::Key_Tab);
  clear_entry(ui);
  ui.type("7");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);  // "Yes"
  std::string payment;
  ui.then([&] {
    shown = texts_of_current_form();
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) payment = edit->text().toStdString();
    save_screen("follow_up_commuted_annuity.png");
  });
  ui.type("12000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(shown.find("Commuted annual payment:"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Annuity rate"), std::string::npos) << shown;
  EXPECT_EQ(payment, "14,285.71");
  EXPECT_EQ(optlist->term_pay[0], 7);
  EXPECT_EQ(optlist->commute_flag[0], 1);
  EXPECT_NEAR(optlist->commute_amt[0], 0.12, 1e-12);
  expect_same_deduction_from_a_new_case('c', 55, [] {
    optlist->term_pay[0] = 7;
    optlist->commute_flag[0] = 1;
    optlist->commute_amt[0] = 0.12;
  });
}
// In the build-up program each principal addition has its own rate: the
// second addition's row opens its rate window, $2,700 on its $50,000 is
// 5.4% in dollars, and the row shows the new rate; the case computes as a
// new one given that rate does.
TEST_F(FollowUpRoad, BuildUpAdditionRateInDollars) {
  ASSERT_EQ(read_gar_file(VLM_INSTALLED_DATA_DIR, "acga2024.gar"), 1);
  const auto build_up_case = [] {
    one_option_case('g', 65);
    totlist->prog_num = 2;
    bldlist->complex_bldup = 1;
    bldlist->yr = 2024;
    bldlist->endyr = 2034;
    bldlist->principal[0] = 100000;
    bldlist->principal[3] = 50000;
    bldlist->princ_pos[0] = 0;
    bldlist->princ_pos[3] = 1;
    bldlist->count = 2;
    init_gift_option(0, 'g');
  };
  build_up_case();
  const std::int16_t at_65[2] = {65, 0}, at_68[2] = {68, 0};
  ASSERT_NEAR(bldlist->annuity[0][0], gar_rate_for_ages(1, at_65), 1e-12);
  ASSERT_NEAR(bldlist->annuity[0][1], gar_rate_for_ages(1, at_68), 1e-12);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string heading, row;
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // the 2027 addition
  ui.then([&] { heading = texts_of_current_form(); });
  ui.type("2700");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("follow_up_addition_rate.png"); });
  ui.press(Qt::Key_Return);  // "&Done"
  ui.then([&] {
    window_record* w = window_at(current_form);
    for (std::int16_t p = 0; p < w->field_count; ++p)
      if (field_at(current_form, w->order[p])->help_id == 216) row = get_list_selection_text(current_form, w->order[p]);
    save_screen("follow_up_addition_rates.png");
  });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(heading.find("Rate for Addition in 2027"), std::string::npos) << heading;
  EXPECT_EQ(row, "2027     5.4");
  EXPECT_NEAR(bldlist->annuity[0][1], 5.4, 1e-9);
  EXPECT_EQ(bldlist->dollar_flag[0][1], 1);
  EXPECT_NEAR(bldlist->annuity[0][0], gar_rate_for_ages(1, at_65), 1e-12);
  EXPECT_EQ(bldlist->dollar_flag[0][0], 0);
  EXPECT_EQ(new70list->rate_reduced[0], 0);
  // A projection's yearly arrays are the caller's to let go.
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
  free_projection_arrays(yearly_results);
  const double screen = optlist->charity_frac[0];
  set_case_defaults(0);
  build_up_case();
  bldlist->annuity[0][1] = 5.4;
  bldlist->dollar_flag[0][1] = 1;
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
  free_projection_arrays(yearly_results);
  EXPECT_DOUBLE_EQ(optlist->charity_frac[0], screen);
}
}  // namespace
