// The payment frequency and timing fields and the partial-payment pages of
// a gift annuity on the real Qt backend, driven with key events as the
// follow-up screens use them.
#include <QTest>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "case/case_records.h"
#include "config/config.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "program_windows.h"
#include "screens/annuity_follow_up.h"
#include "screens/annuity_payment_dates.h"
#include "screens/gift_options.h"
#include "screens/option_defaults.h"
#include "screens/payment_fields.h"
#include "screens/screen_hooks.h"

namespace {

class AnnuityFieldsRoad : public ScreenWindowTest {
 protected:
  // One life of 65, a gift of $100,000 cash on 5/20/2024 at a 5.0% IRS rate
  // (Table 2010CM), and a gift annuity of 6% paid once a year at the end.
  static void one_annuity_case() {
    totlist->prog_num = 0;
    totlist->ask_mort_table = 4;
    totlist->life_dorate = 3;
    totlist->irs_rate = 0.05;
    totlist->giftyear = 2024;
    totlist->giftmonth = 5;
    totlist->giftday = 20;
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "5/20/2024");
    agelist->num_lives = 1;
    agelist->isbirth = 0;
    agelist->fixed_term = 0;
    agelist->ages[0] = 65;
    totlist->principal = 100000;
    totlist->hold_timing = 1;
    std::snprintf(totlist->str_timing, sizeof totlist->str_timing, "e");
    optlist->num_options = 1;
    new60list->principal[0] = new60list->cost_basis[0] = 100000;
    new62list->property_type[0] = 0;
    current_option = 0;
    init_gift_option(0, 'g');
    optlist->interest[0] = optlist->eff_rate[0] = 6;
  }
};

// Quarterly payments at the start of each quarter, chosen in the two lists,
// value the annuity as its first payment plus an annuity paid at the end of
// each quarter (Reg. 20.2031-7(d)(2)(iv)).
TEST_F(AnnuityFieldsRoad, QuarterlyAtTheStartValuesTheFirstPaymentPlusTheRest) {
  one_annuity_case();
  paylist->part_flag[0] = 0;
  ASSERT_EQ(optlist->payments[0], 1);
  ASSERT_EQ(optlist->isend[0], 1);
  auto& ui = program_backend();
  ui.scripted = true;
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Quarterly"
  ui.press(Qt::Key_Up);
  ui.press(Qt::Key_Return);  // "Beginning of period"
  ui.then([] { save_screen("payment_timing_fields.png"); });
  ui.press(Qt::Key_Escape);
  std::int16_t window = open_input_window("Payment", 2, 1);
  ASSERT_GE(window, 0);
  add_payment_timing_fields(window);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  finish_window_layout(window);
  run_form(window, refresh_option_row, 0, 1, 1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(optlist->payments[0], 4);
  EXPECT_EQ(optlist->num_months[0], 3);
  EXPECT_EQ(optlist->isend[0], 0);
  EXPECT_EQ(totlist->hold_timing, 4);
  EXPECT_EQ(totlist->hold_isend, 0);
  EXPECT_EQ(totlist->str_timing[0], 'b');

  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
  // By hand: Table S (2010CM, 5.0%, age 65) remainder .43244, so the annuity
  // factor is (1 - .43244) / .05 = 11.3512; Table K (5.0%, quarterly)
  // 1.0186. $1 a year: .06 x 11.3512 x 1.0186 + .06 / 4 = .70874, leaving
  // .29126. The engine sums Table 2010CM unrounded: a unit in the fifth place.
  EXPECT_NEAR(optlist->charity_frac[0], 0.29126, 0.000015);
}

// The partial-payment part of a prorated quarterly annuity: "&Custom
// Schedule" opens the schedule, where a credit date other than the gift's
// is noticed and moves the first period with it.
TEST_F(AnnuityFieldsRoad, CustomScheduleOfAProratedAnnuity) {
  one_annuity_case();
  totlist->pay_flag = 1;
  config_51->ask_combine_partial = 1;
  optlist->payments[0] = 4;
  optlist->num_months[0] = 3;
  paylist->part_flag[0] = 1;
  check_annuity_dates(0);
  ASSERT_STREQ(paylist->pay_begin[0], "4/1/2024");
  auto& ui = program_backend();
  ui.scripted = true;
  std::string schedule_text;
  ui.then([] { save_screen("partial_payment_page.png"); });
  // From the frequency list past the combine question and "&Done".
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // "&Custom Schedule"
  ui.then([&] {
    schedule_text = texts_of_current_form();
    save_screen("custom_schedule_page.png");
  });
  // From the prorating question past the combine question to the credit date.
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.type("6/15/24");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("credit_date_notice.png"); });
  ui.press(Qt::Key_Return);  // the notice's "C&ontinue"
  ui.then([] { save_screen("custom_schedule_moved.png"); });
  ui.press(Qt::Key_Escape);
  std::int16_t window = open_input_window("Gift Annuity", 2, 1);
  ASSERT_GE(window, 0);
  add_payment_frequency_field(window, false);
  partial_payment_page(window, 0);
  run_form(window, refresh_option_row, 0, 1, 0);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(schedule_text.find("Date first quarterly period begins:"), std::string::npos) << schedule_text;
  EXPECT_STREQ(paylist->pay_credit[0], "6/15/2024");
  EXPECT_STREQ(paylist->pay_begin[0], "4/1/2024");
  EXPECT_STREQ(paylist->pay_end[0], "6/30/2024");
  EXPECT_EQ(paylist->pay_year[0], 2024);
  EXPECT_EQ(paylist->full_pay[0], 2);
}

// A gift annuity of two lives funded with appreciated property asks how to
// report the gain; every choice shows whole in its list.
TEST_F(AnnuityFieldsRoad, TheGainReportingChoicesShowWhole) {
  one_annuity_case();
  agelist->num_lives = 2;
  agelist->ages[1] = 68;
  new60list->cost_basis[0] = 20000;
  new60list->amount_word[0] = 1;
  optlist->prop_type[0] = 4;
  auto& ui = program_backend();
  ui.scripted = true;
  std::vector<std::string> rows;
  ui.then([&] {
    window_record* w = window_at(current_form);
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
      field_record* f = field_at_position(current_form, p);
      if (f == nullptr || f->kind != FIELD_LIST) continue;
      for (int r = 0; r < ui.list_count(f->control); ++r) rows.push_back(ui.list_text(f->control, r));
    }
    save_screen("gain_reporting_list.png");
  });
  ui.press(Qt::Key_Escape);
  std::int16_t window = open_input_window("Gift Annuity", 2, 1);
  ASSERT_GE(window, 0);
  add_payment_frequency_field(window, false);
  add_annuitant_donor_question(window);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  finish_window_layout(window);
  run_form(window, refresh_option_row, 0, 1, 1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Joint & survivor annuitants donating joint property"), rows.end());
  for (const std::string& row : rows) EXPECT_EQ(row.find("..."), std::string::npos) << row;
}

}  // namespace
