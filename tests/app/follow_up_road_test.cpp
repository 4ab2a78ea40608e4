// The follow-up questions of gift options on the real Qt backend, one
// scripted session per kind of option: entries typed, refused ones mended
// in place, the screen closed and the case computed; the same inputs given
// to a new case compute the same deduction.
#include <QTest>
#include <cstring>
#include <functional>
#include <string>

#include "calc/compute.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "forms/forms.h"
#include "program_windows.h"
#include "screens/follow_up.h"
#include "screens/gift_options.h"
#include "screens/option_defaults.h"
#include "screens/payment_fields.h"
#include "screens/screen_hooks.h"

namespace {

class FollowUpRoad : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    install_screen_hooks();
  }
  void TearDown() override {
    ProgramWindowTest::TearDown();
    screen_hooks() = ScreenHooks{};
    payment_field_hooks() = PaymentFieldHooks{};
  }
  // The deduction of option 0 as computed, then of a new case given only
  // the same case inputs and the option's stored follow-up answers.
  static void expect_same_deduction_from_a_new_case(char letter, int age,
                                                    const std::function<void()>& answers, int notes = 0) {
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
  expect_same_deduction_from_a_new_case('a', 65, [] {
    optlist->interest[0] = 7;
    optlist->dollar_flag[0] = 1;
  }, 1);  // the warning of the 5% probability test
}
}  // namespace
