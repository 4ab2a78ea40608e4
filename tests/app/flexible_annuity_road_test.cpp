// The flexible gift annuity and the build-up's deferred annuity on the real
// Qt backend, typed as a person would, then computed; and the checks a
// calculation runs first, refusing bad combinations with their messages.
#include <QTest>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/gar_table.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "program_windows.h"
#include "screens/follow_up.h"
#include "screens/gift_options.h"
#include "screens/input_reset.h"
#include "screens/option_defaults.h"

namespace {

class FlexibleRoad : public ScreenWindowTest {
 protected:
  void SetUp() override {
    ScreenWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(read_gar_file(VLM_INSTALLED_DATA_DIR, "acga2024.gar"), 1);
  }
  void TearDown() override {
    ScreenWindowTest::TearDown();
    free_gar_table();
  }
};

// The text of the current row of the list with the given help id on the
// window on top.
std::string list_row(std::int16_t help) {
  window_record* w = window_at(current_form);
  for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p)
    if (field_at(current_form, w->order[p])->help_id == help) return get_list_selection_text(current_form, w->order[p]);
  return "";
}

// Page one: a first year before the gift is refused and replaced by the
// first allowed one; "10" as the last year is a range of ten years. Page
// two: the second start year's rate typed in dollars, and optimising
// brings the deduction year preset to the elected year. The case computes.
TEST_F(FlexibleRoad, RangeAndRatesEnteredThenComputed) {
  one_option_case('f', 65);
  ASSERT_EQ(optlist->optchar[0], 'f');
  auto& ui = program_backend();
  ui.scripted = true;
  std::string refusal, page_two, row, rate_window, optimized;
  std::vector<std::int16_t> focus_trace;  // after the rate window
  ui.press(Qt::Key_Tab);                  // to the elected date
  clear_entry(ui);
  ui.type("6/30/2030");
  ui.press(Qt::Key_Tab);  // to the age there
  ui.press(Qt::Key_Tab);  // to the first year
  clear_entry(ui);
  ui.type("2020");
  ui.press(Qt::Key_Tab);
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Tab);  // the first year as mended, to the last
  clear_entry(ui);
  ui.type("10");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("flexible_annuity_range.png"); });
  ui.press(Qt::Key_Return);  // "&More"
  ui.then([&] { page_two = texts_of_current_form(); });
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // the second start year's rate
  ui.then([&] {
    rate_window = texts_of_current_form();
    save_screen("flexible_annuity_rate.png");
  });
  ui.type("7000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // "&Done"
  ui.then([&] { row = list_row(289); });
  ui.then([&] { focus_trace.push_back(focused_help()); });
  ui.press(Qt::Key_Tab);  // from recalculation to optimising
  ui.then([&] { focus_trace.push_back(focused_help()); });
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);  // "Yes"
  ui.then([&] {
    optimized = texts_of_current_form();
    save_screen("flexible_annuity_rates.png");
    // START DATE, DEF. AGE and RATE over the date, the age and the rate.
    expect_heads_over_columns(columns_of_list(289, 2), {{0, 0, 'l'}, {2, 1, 'l'}, {4, 2, 'r'}}, 5);
  });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(focus_trace, (std::vector<std::int16_t>{409, 48})) << ::testing::PrintToString(focus_trace);
  EXPECT_EQ(refusal, "Error: first year cannot be less than 2025.");
  EXPECT_EQ(flexlist->first_start[0], 2025);
  EXPECT_EQ(flexlist->last_start[0], 2034);
  EXPECT_EQ(flexlist->age_base[0], 2030);
  EXPECT_EQ(flex_year_offset(0), 5);
  EXPECT_NE(page_two.find("START DATE"), std::string::npos) << page_two;
  EXPECT_NE(rate_window.find("Rate for 6/30/2026 Starting Date"), std::string::npos) << rate_window;
  // The elected start of 6/30/2030, paid quarterly, has its annuity
  // starting date on 4/1/2030, six years and seven weeks after the gift:
  // the age there is 71, so 67 in 2026.
  EXPECT_EQ(optlist->ages_deferred[0][0], 71);
  EXPECT_NE(rate_window.find("Deferred Age 67"), std::string::npos) << rate_window;
  EXPECT_EQ(row.substr(0, 24), "6/30/2026     67        ") << row;
  EXPECT_NE(row.find("7.0"), std::string::npos) << row;
  EXPECT_NEAR(flexlist->start_rate[0][1], 7, 1e-9);
  EXPECT_EQ(flexlist->start_flag[0][1], 1);
  EXPECT_EQ(flexlist->use_target[0], 1);
  EXPECT_EQ(flexlist->target_start[0], 2030);
  EXPECT_NE(optimized.find("Start year on which to base deductions:"), std::string::npos) << optimized;
  // The elected year's rate is the table's at its rate age, grown over its
  // deferral.
  EXPECT_NEAR(flexlist->start_rate[0][5], gar_rate_for_ages(1, optlist->ages_cga[0]), 1e-12);
  EXPECT_NEAR(optlist->orig_interest[0], flexlist->start_rate[0][5], 1e-12);
  EXPECT_EQ(optlist->recalc[0], 1);
  EXPECT_NEAR(flexlist->grown_rate[0][5],
              gar_deferral_factor(1, flexlist->start_rate[0][5], option_work->deferral_years[0], 1), 1e-12);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
  EXPECT_GT(optlist->charity_frac[0], 0.1);
}

// A first year after the elected one, and a last year past the range the
// oldest annuitant allows, are refused and replaced by their bounds.
TEST_F(FlexibleRoad, LastYearBoundsAndOrder) {
  one_option_case('f', 95);
  auto& ui = program_backend();
  ui.scripted = true;
  std::vector<std::string> said;
  const int elected = flexlist->age_base[0];
  ASSERT_EQ(flexlist->first_start[0], 2025);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);  // to the first year
  clear_entry(ui);
  ui.type(std::to_string(elected + 1));
  ui.press(Qt::Key_Tab);
  ui.then([&] { said.push_back(texts_of_current_form()); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Tab);  // the first year as mended, to the last year
  clear_entry(ui);
  ui.type("2050");
  ui.press(Qt::Key_Tab);
  ui.then([&] { said.push_back(texts_of_current_form()); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  // The range can begin no later than the elected year; 95 at the gift in
  // 2024, the oldest stays below 110 through 2038.
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "Error: first year cannot be more than " + std::to_string(elected) + ".");
  EXPECT_EQ(said[1], "Error: last year cannot be more than 2038.");
  EXPECT_EQ(flexlist->first_start[0], elected);
  EXPECT_EQ(flexlist->last_start[0], 2038);
}

// Alt+D ends the first step as it ends every question window: no rates'
// page follows (a form left waiting fails the script), and the range typed
// is kept.
TEST_F(FlexibleRoad, AltDEndsTheFirstStep) {
  one_option_case('f', 65);
  auto& ui = program_backend();
  ui.scripted = true;
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);  // to the last year
  clear_entry(ui);
  ui.type("5");
  ui.press(Qt::Key_D, Qt::AltModifier);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(flexlist->last_start[0], flexlist->first_start[0] + 4);
}

// A build-up's deferred annuity: the first addition's start copied through
// the last year reaches the 2027 addition, and stops at the 2030 one, whose
// first payment would come before that addition was made.
TEST_F(FlexibleRoad, BuildUpAdditionStartCopiedUntilOneFails) {
  const auto build_up_case = [] {
    one_option_case('d', 65);
    totlist->prog_num = 2;
    bldlist->complex_bldup = 1;
    bldlist->yr = 2024;
    bldlist->endyr = 2034;
    bldlist->principal[0] = 100000;
    bldlist->principal[3] = 50000;
    bldlist->principal[6] = 50000;
    bldlist->princ_pos[0] = 0;
    bldlist->princ_pos[3] = 1;
    bldlist->princ_pos[6] = 2;
    bldlist->count = 3;
    init_gift_option(0, 'd');
  };
  build_up_case();
  char kept[13] = {};
  std::memcpy(kept, bldlist->defer_date[0][2], 12);
  auto& ui = program_backend();
  ui.scripted = true;
  std::string window_text, refusal, rows;
  ui.press(Qt::Key_Tab);  // to the list of additions
  ui.press(Qt::Key_Return);
  ui.then([&] {
    window_text = texts_of_current_form();
    save_screen("buildup_deferred_addition.png");
  });
  clear_entry(ui);
  ui.type("2034");  // through the last year
  ui.press(Qt::Key_Tab);
  clear_entry(ui);
  ui.type("2/28/2029");
  ui.press(Qt::Key_Tab);  // the age at that date follows
  ui.press(Qt::Key_Tab);  // the rate as the table gives it
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // "&Done": the copy
  ui.then([&] { refusal = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.then([&] {
    rows = list_row(221);
    save_screen("buildup_deferred_additions.png");
    // YEAR, 1ST PAYMENT, DEF. AGE and RATE over their columns.
    expect_heads_over_columns(columns_of_list(221, 1), {{0, 0, 'l'}, {1, 1, 'l'}, {3, 2, 'l'}, {5, 3, 'r'}}, 6);
  });
  ui.press(Qt::Key_Escape);
  ask_follow_up_questions(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(window_text.find("Last Addition Made in 2030"), std::string::npos) << window_text;
  EXPECT_NE(window_text.find("from 2024 through:"), std::string::npos) << window_text;
  EXPECT_NE(refusal.find("Error:"), std::string::npos) << refusal;
  EXPECT_STREQ(bldlist->defer_date[0][0], "2/28/2029");
  EXPECT_STREQ(bldlist->defer_date[0][1], "2/28/2029");
  EXPECT_STREQ(bldlist->defer_date[0][2], kept);
  EXPECT_EQ(rows.rfind("2027  2/28/2029", 0), 0u) << rows;
  EXPECT_STREQ(optlist->defer_date[0], "2/28/2029");
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
  free_projection_arrays(yearly_results);
}

// Bad combinations stop the calculation with the check's message.
TEST_F(FlexibleRoad, ChecksRefuseBadCombinationsBeforeComputing) {
  struct Row {
    const char* what;
    std::function<void()> make;
    const char* message;
  };
  const Row rows[] = {
      {"a term that ends before the gift",
       [] {
         agelist->fixed_term = agelist->fixdate = 1;
         totlist->termyear = 2023;
         totlist->termmonth = 6;
         totlist->termday = 30;
       },
       "Date of gift of 2/14/2024 must come before fixed term end date of 6/30/2023."},
      {"a birth date after the gift",
       [] {
         agelist->isbirth = 1;
         std::snprintf(agelist->bdays[0], sizeof agelist->bdays[0], "1/1/1900");
       },
       "age must be less than 110."},
      {"selling the whole principal",
       [] {
         totlist->prog_num = 2;
         bldlist->plan_type = 3;
         bldlist->sale_amt = 100000;
       },
       "$100,000 principal to sell must be less than $100,000."},
      {"a testamentary plan larger than the estate",
       [] {
         totlist->prog_num = 2;
         bldlist->plan_type = 2;
         bldlist->first_estate = 50000;
       },
       "value of estate of $50,000 is less than principal of $100,000."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    set_case_defaults(0);
    one_option_case('u', 65);
    optlist->interest[0] = 6;
    row.make();
    auto& ui = program_backend();
    ui.boxes.clear();
    ui.scripted = true;
    std::string shown;
    ui.then([&] { shown = texts_of_current_form(); });
    ui.press(Qt::Key_Return);
    EXPECT_EQ(compute_case(), 0);
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(shown, std::string("Error: ") + row.message);
    ui.scripted = false;
  }
}

}  // namespace
