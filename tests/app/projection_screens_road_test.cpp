// The line screens of the two projections on the real Qt backend, driven
// with key events: a lead trust case and a life income projection entered
// line by line, with their investment assumptions edited in runs of years,
// saved, read back equal and computed; and a walk over every main-list line
// of every program that finds a real screen behind each.
#include <cctype>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/main_list.h"
#include "app/frame_services.h"
#include "output/page_table.h"
#include "pages/gift_pages.h"
#include "calc/compute.h"
#include "calc/option_setup.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/settings_files.h"
#include "config/tax_settings.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/windows.h"
#include "program_windows.h"
#include "shipped_tax_settings.h"
#include "screens/gift_options.h"
#include "screens/investment.h"
#include "screens/projection_lines.h"
#include "screens/screen_hooks.h"
#include "screens/status_texts.h"
#include "screens/wealth_replacement.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const void* focused_bound() {
  window_record* w = window_at(current_form);
  if (w == nullptr) return nullptr;
  field_record* f = field_at_position(current_form, w->current);
  if (f == nullptr) return nullptr;
  if (f->kind == FIELD_REAL) return f->part.real.bound;
  if (f->kind == FIELD_INTEGER) return f->part.integer.bound;
  return nullptr;
}

void retype(ProgramBackend& ui, const std::string& text) {
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_End, Qt::ShiftModifier);
  ui.type(text);
}

// The rows of the first list field of the window on top whose help is `help`.
std::vector<std::string> list_rows_with_help(std::int16_t help) {
  std::vector<std::string> rows;
  window_record* w = window_at(current_form);
  for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
    field_record* f = field_at_position(current_form, p);
    if (f == nullptr || f->kind != FIELD_LIST || f->help_id != help) continue;
    auto& ui = program_backend();
    for (int i = 0; i < ui.list_count(f->control); ++i) rows.push_back(ui.list_text(f->control, i));
    break;
  }
  return rows;
}

std::string title_of_current_form() {
  window_record* w = window_at(current_form);
  return w == nullptr ? "" : program_backend().window_text(w->hwnd);
}

class ProjectionScreensRoad : public ScreenWindowTest {
 protected:
  void SetUp() override {
    ScreenWindowTest::SetUp();
    if (HasFatalFailure()) return;
    screen_hooks().refresh_line_status = refresh_line_status;
  }
  void show_program(std::int16_t program) {
    totlist->prog_num = program;
    presentation_menu(program, 1);
    build_main_list(main_window, 0);
    current_form = main_window;
  }
  // Saved, the records cleared by reading a new case, read back: the same
  // bytes when saved again.
  void save_and_read_back(const char* name) {
    // Reading sets the options up and rebuilds the gift options line's
    // summary; a case saved from the program has them so.
    normalize_gift_options(0, 1, 0);
    build_options_status(0);
    std::snprintf(vlm42_icons->case_path, sizeof vlm42_icons->case_path, "%s", path(name).c_str());
    ASSERT_EQ(save_input_file(dir.string(), name, 1), 1);
    const auto saved = read_bytes(path(name));
    const std::int16_t program = totlist->prog_num;
    set_case_defaults(0);
    ASSERT_EQ(read_input_file("", path(name), 0, 0), program);  // the program stored
    ASSERT_EQ(save_input_file(dir.string(), "again.inp", 1), 1);
    const auto again = read_bytes(path("again.inp"));
    const auto differs = std::mismatch(saved.begin(), saved.end(), again.begin(), again.end());
    EXPECT_TRUE(again == saved) << "first difference at byte " << (differs.first - saved.begin());
  }
};

// A lead trust case of two plans entered through its lines: type, principal
// and basis (a percentage of the principal, then the principal lowered below
// the basis), term, estate with GST, the same investment assumptions for
// both plans with a run of years, the survey range and present values.
TEST_F(ProjectionScreensRoad, LeadTrustCaseEnteredLineByLineSavedReadBackAndComputed) {
  auto& ui = program_backend();
  totlist->prog_num = 3;
  set_lead_trust_defaults();
  totlist->irs_rate = 0.05;
  totlist->lead_irs_rate = 0.05;
  leadin->yr = 2024;
  totlist->surv_flag = 1;
  ASSERT_EQ(leadin->num_options, 2);
  ui.boxes.clear();
  ui.scripted = true;

  // Trust type: super grantor trust, the fourth.
  for (int i = 0; i < 3; ++i) ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);
  ui.then([] { save_screen("lead_trust_type.png"); });
  ui.press(Qt::Key_Escape);
  lead_trust_type_screen();
  EXPECT_EQ(leadin->lead_type, 3);
  EXPECT_STREQ(leadin->str_lead_type, "Super grantor trust");

  // Principal 250,000 with a basis of "40%"; then a principal of 80,000
  // lowers the basis to it; 250,000 again keeps the 80,000 basis.
  const void* basis_focus = nullptr;
  retype(ui, "250000");
  ui.press(Qt::Key_Tab);
  retype(ui, "40%");
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    EXPECT_DOUBLE_EQ(leadin->cost_basis, 0.4);
    save_screen("lead_principal.png");
  });
  ui.press(Qt::Key_Tab);  // past the done bar to the principal
  ui.then([&] { basis_focus = focused_bound(); });
  retype(ui, "80000");
  ui.press(Qt::Key_Tab);
  ui.then([&] { EXPECT_DOUBLE_EQ(leadin->cost_basis, 1.0); });
  ui.press(Qt::Key_Tab, Qt::ShiftModifier);
  ui.press(Qt::Key_Escape);
  lead_principal_screen();
  EXPECT_EQ(basis_focus, &leadin->principal);
  EXPECT_DOUBLE_EQ(leadin->principal, 80000);
  EXPECT_DOUBLE_EQ(leadin->cost_basis, 1.0);
  retype(ui, "250000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  lead_principal_screen();
  EXPECT_DOUBLE_EQ(leadin->principal, 250000);
  EXPECT_DOUBLE_EQ(leadin->cost_basis * leadin->principal, 80000);
  EXPECT_STREQ(leadin->str_principal, "Principal: 250,000  Basis: 80,000");

  // Term: 0 is refused, 12 taken.
  std::string term_message;
  retype(ui, "0");
  ui.press(Qt::Key_Tab);
  ui.then([&] { term_message = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  retype(ui, "12");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  trust_term_screen();
  EXPECT_EQ(term_message, "Error: input cannot be less than 1.");
  EXPECT_EQ(leadin->years, 12);
  EXPECT_STREQ(leadin->str_lead_term, "12 years");

  // Estate: 3,000,000, GST applies with 1,000,000 for the first plan.
  std::string estate_prompts;
  leadin->pay_gst = 0;
  retype(ui, "3000000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);   // prior gifts
  ui.press(Qt::Key_Tab);   // DSUE
  ui.press(Qt::Key_Tab);   // pay gift tax with
  ui.press(Qt::Key_Left);  // "Yes"
  ui.press(Qt::Key_Return);
  ui.then([&] { estate_prompts = texts_of_current_form(); });
  ui.then([] { save_screen("lead_estate.png"); });
  retype(ui, "1000000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  lead_estate_screen();
  EXPECT_DOUBLE_EQ(leadin->donor_estate, 3000000);
  EXPECT_EQ(leadin->pay_gst, 1);
  EXPECT_DOUBLE_EQ(leadin->gst_exmax[0], 1000000);
  EXPECT_DOUBLE_EQ(leadin->askgst, 1000000);
  const std::string sunset = "Assume 2017 Act's doubling of transfer tax exemption expires as scheduled after " +
                             std::to_string(tax_params.sunset_year - 1) + "?";
  // The tax table's sunset rows are its standard ones: the answer would
  // change nothing, so the question is not asked.
  EXPECT_EQ(estate_prompts.find(sunset), std::string::npos) << estate_prompts;
  EXPECT_NE(estate_prompts.find("GST exemption for 5% CLAT (option 1):"), std::string::npos) << estate_prompts;
  EXPECT_EQ(estate_prompts.find("Handling of transfer tax"), std::string::npos) << estate_prompts;

  // Investment assumptions: the same for both plans; varying, with 2030
  // through 2032 at 6% income.
  std::vector<std::string> chooser_rows, year_rows;
  std::string all_title, year_window_text;
  ui.press(Qt::Key_Return);  // "Same Investment Assumptions for all Gift Options"
  ui.then([&] { all_title = title_of_current_form(); });
  ui.press(Qt::Key_End);
  ui.press(Qt::Key_Return);  // "Vary assumptions or sell in any year", on to the year list
  for (int i = 0; i < 6; ++i) ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // 2030
  ui.then([&] {
    year_window_text = texts_of_current_form();
    save_screen("investment_year_window.png");
  });
  retype(ui, "2032");
  ui.press(Qt::Key_Tab);
  retype(ui, "6");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  ui.then([&] {
    year_rows = list_rows_with_help(241);
    save_screen("investment_vary.png");
  });
  ui.press(Qt::Key_Escape);
  lead_investment_screen();
  EXPECT_EQ(all_title, "All Options");
  EXPECT_NE(year_window_text.find("Projection Ends 2036"), std::string::npos) << year_window_text;
  for (int p = 0; p < 2; ++p) {
    EXPECT_DOUBLE_EQ(leadin->yield[p][5], leadin->yield[p][0]) << p;
    for (int y = 6; y <= 8; ++y) EXPECT_DOUBLE_EQ(leadin->yield[p][y], 0.06) << p << " " << y;
    EXPECT_DOUBLE_EQ(leadin->yield[p][9], leadin->yield[p][0]) << p;
    EXPECT_TRUE(leadin->flags[p][9].word & SALE_SELL) << p;
    EXPECT_EQ(leadin->complex_inv_opt[p], 1) << p;
  }
  EXPECT_EQ(leadin->complex_invest, 1);
  ASSERT_EQ(year_rows.size(), 13u);
  EXPECT_NE(year_rows[9].find(" Sale"), std::string::npos) << year_rows[9];
  // A new run recognizes the gain unless told otherwise.
  EXPECT_NE(year_rows[6].find(" Sale"), std::string::npos) << year_rows[6];
  EXPECT_EQ(year_rows[7].find(" Sale"), std::string::npos) << year_rows[7];
  EXPECT_STREQ(totlist->lead_invest, "Vary assumptions or sell in any year");

  // Survey range: 5% to 5% is refused and the focus stays on the last.
  std::string survey_message;
  const void* survey_focus = nullptr;
  retype(ui, "5");
  ui.press(Qt::Key_Tab);
  retype(ui, "5");
  ui.press(Qt::Key_Tab);
  ui.then([&] { survey_message = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.then([&] { survey_focus = focused_bound(); });
  retype(ui, "9");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  payout_survey_screen();
  EXPECT_EQ(survey_message, "Error: last payout must be greater than first payout.");
  EXPECT_EQ(survey_focus, &leadin->asklast);
  EXPECT_DOUBLE_EQ(leadin->askfirst, 0.05);
  EXPECT_DOUBLE_EQ(leadin->asklast, 0.09);

  // Present values: turned on, the rate starts at the IRS rate.
  leadin->pv_flag = 0;
  leadin->pv_rate = 0;
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);
  ui.then([] { save_screen("lead_present_values.png"); });
  ui.press(Qt::Key_Escape);
  lead_pv_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(leadin->pv_flag, 1);
  EXPECT_DOUBLE_EQ(leadin->pv_rate, 0.05);
  EXPECT_STREQ(leadin->str_lead_pv, "Yes, PV rate 5%");

  save_and_read_back("lead.inp");
  EXPECT_EQ(leadin->lead_type, 3);
  EXPECT_EQ(leadin->years, 12);
  EXPECT_DOUBLE_EQ(leadin->yield[1][7], 0.06);
  EXPECT_STREQ(totlist->lead_invest, "Vary assumptions or sell in any year");
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
}

// A life income projection of two options entered through its lines: the
// end year, its own investment assumptions for each option (the first sold
// in the first year at a 2.5% cost), wealth replacement with insurance
// premiums in a run and reinvestment, present values; saved, read back,
// computed.
TEST_F(ProjectionScreensRoad, LifeIncomeProjectionEnteredLineByLineSavedReadBackAndComputed) {
  auto& ui = program_backend();
  one_option_case('u', 65);
  totlist->prog_num = 2;
  bldlist->yr = 2024;
  bldlist->endyr = 2050;
  optlist->num_options = 2;
  new60list->principal[1] = new60list->cost_basis[1] = 100000;
  init_gift_option(1, 'a');
  ui.boxes.clear();
  ui.scripted = true;

  // End year: 2040.
  std::string end_prompts;
  ui.then([&] { end_prompts = texts_of_current_form(); });
  retype(ui, "2040");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  projection_end_screen();
  EXPECT_EQ(bldlist->endyr, 2040);
  EXPECT_EQ(end_prompts.rfind("Year projection ends [life exp. = ", 0), 0u) << end_prompts;
  EXPECT_STREQ(totlist->str_cash_term_ends, "2040");

  // Investment: option 1 sells in its first year at 2.5%, income 4%,
  // exempt 60% and qualified 50% refused on leaving the qualified field.
  std::vector<std::string> chooser_rows;
  std::string sum_message, option_title;
  ui.then([&] { chooser_rows = list_rows_with_help(248); });
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // option 1
  ui.then([&] { option_title = title_of_current_form(); });
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Sell in 1st year only", on to the income
  retype(ui, "4");
  ui.press(Qt::Key_Tab);
  retype(ui, "60");
  ui.press(Qt::Key_Tab);
  retype(ui, "50");
  ui.press(Qt::Key_Tab);  // on to the appreciation: refused
  ui.then([&] { sum_message = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  retype(ui, "20");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);  // appreciation
  ui.press(Qt::Key_Tab);  // turnover
  retype(ui, "2.5");      // cost of sale
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("investment_window.png"); });
  ui.press(Qt::Key_Escape);
  ui.then([] { save_screen("investment_chooser.png"); });
  ui.press(Qt::Key_Escape);
  projection_investment_screen();
  ASSERT_EQ(chooser_rows.size(), 3u);
  EXPECT_EQ(chooser_rows[0], "Same Investment Assumptions for all Gift Options");
  EXPECT_EQ(chooser_rows[1].rfind("Modify Investment Assumptions for ", 0), 0u) << chooser_rows[1];
  EXPECT_EQ(chooser_rows[1].substr(chooser_rows[1].size() - 10), "(Option 1)");
  EXPECT_EQ(option_title.rfind("(1) ", 0), 0u) << option_title;
  EXPECT_EQ(sum_message,
            "Error: income exempt from tax plus income taxed as qualified dividends must not exceed 100%.");
  EXPECT_DOUBLE_EQ(bldlist->yield[0][30], 0.04);
  EXPECT_DOUBLE_EQ(new53list->bld_exempt_share[0][10], 0.6);
  EXPECT_DOUBLE_EQ(new53list->bld_gain_share[0][10], 0.2);
  EXPECT_NEAR(bldlist->flags[0][1].cost, 0.025, 1e-15);
  EXPECT_TRUE(bldlist->flags[0][1].word & SALE_SELL);
  EXPECT_EQ(totlist->cash_each, 1);
  EXPECT_STREQ(totlist->cash_invest, "Different for each gift option ...");

  // Wealth replacement: a policy for all options with a 5,000 premium from
  // 2025 through the end, entered once; reinvest income.
  std::vector<std::string> premium_rows;
  ui.press(Qt::Key_Return);  // "Life Insurance"
  ui.press(Qt::Key_Return);  // "Same Life Insurance Assumptions for all Gift Options"
  ui.press(Qt::Key_Left);    // "Yes"
  ui.press(Qt::Key_Return);
  retype(ui, "250000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // 2025
  retype(ui, "2040");
  ui.press(Qt::Key_Tab);
  retype(ui, "5000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  ui.then([&] {
    premium_rows = list_rows_with_help(255);
    save_screen("wealth_insurance.png");
  });
  ui.press(Qt::Key_Escape);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // reinvestment
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Reinvest income but not tax savings"
  ui.then([] { save_screen("wealth_reinvestment.png"); });
  ui.press(Qt::Key_Escape);
  ui.then([] { save_screen("wealth_replacement.png"); });
  ui.press(Qt::Key_Escape);
  wealth_replacement_screen();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(bldlist->insure_flag[k], 1) << k;
    EXPECT_DOUBLE_EQ(bldlist->death_benefit[k], 250000) << k;
    EXPECT_DOUBLE_EQ(bldlist->insure[k][0], 0) << k;
    EXPECT_DOUBLE_EQ(bldlist->insure[k][1], 5000) << k;
    EXPECT_DOUBLE_EQ(bldlist->insure[k][75], 5000) << k;
  }
  ASSERT_EQ(premium_rows.size(), 17u);
  EXPECT_EQ(premium_rows[1], "2025           5,000");
  EXPECT_EQ(bldlist->reinvest_flag, 1);
  EXPECT_STREQ(totlist->str_wealth, "Reinvestment and life insurance");

  // Present values: on at 4%.
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);
  retype(ui, "4");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  projection_pv_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(totlist->pv_flag, 1);
  EXPECT_DOUBLE_EQ(bldlist->pv_rate, 0.04);

  save_and_read_back("projection.inp");
  EXPECT_EQ(bldlist->endyr, 2040);
  EXPECT_DOUBLE_EQ(bldlist->insure[1][10], 5000);
  EXPECT_STREQ(totlist->cash_invest, "Different for each gift option ...");
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
}

// One gift annuity option: its window opens without the chooser, has no
// exempt, qualified or turnover field, and its shares stay 0.
TEST_F(ProjectionScreensRoad, OneGiftAnnuityOptionOpensItsWindowDirectlyWithoutShares) {
  auto& ui = program_backend();
  one_option_case('g', 65);
  totlist->prog_num = 2;
  bldlist->yr = 2024;
  bldlist->endyr = 2040;
  new53list->bld_exempt_share[0][0] = 0.5;
  std::string texts;
  ui.scripted = true;
  ui.then([&] { texts = texts_of_current_form(); });
  ui.press(Qt::Key_Escape);
  projection_investment_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(texts.rfind("Investment plan for funding assets: Rate of income (%):", 0), 0u) << texts;
  EXPECT_EQ(texts.find("exempt"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("qualified"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("turnover"), std::string::npos) << texts;
  for (int y : {0, 1, 75}) {
    EXPECT_EQ(new53list->bld_exempt_share[0][y], 0) << y;
    EXPECT_EQ(new53list->bld_gain_share[0][y], 0) << y;
    EXPECT_EQ(new53list->bld_turnover[0][y], 0) << y;
  }
}

// The year list of "Vary assumptions or sell in any year": its heads stand
// over their columns and the list is wide enough for every head (the
// blank-padded heads and rows were drawn in the proportional font: the
// figures stood under no head and COST beside the list).
TEST_F(ProjectionScreensRoad, TheYearListsHeadsStandOverTheirColumns) {
  auto& ui = program_backend();
  one_option_case('u', 65);
  totlist->prog_num = 2;
  bldlist->yr = 2027;
  bldlist->endyr = 2040;
  drawn_columns drawn;
  ui.scripted = true;
  ui.press(Qt::Key_End);
  ui.press(Qt::Key_Return);  // "Vary assumptions or sell in any year"
  ui.then([&] {
    save_screen("investment_year_list.png");
    drawn = columns_of_list(241, 1);
  });
  ui.press(Qt::Key_Escape);
  projection_investment_screen();
  EXPECT_TRUE(ui.script.empty());
  // YR, INCOME, APPREC., COST over the year, its two rates (and a sale).
  expect_heads_over_columns(drawn, {{0, 0, 'l'}, {1, 1, 'r'}, {2, 2, 'r'}}, 4);
}

// The spending portions: 40 is a percentage, 40,000 money; equal portions
// of "Vary income to spend over time" become the same portion each year,
// and with income not reinvested the topic only says so.
TEST_F(ProjectionScreensRoad, IncomeToSpendPortionsAndTheirKinds) {
  auto& ui = program_backend();
  one_option_case('u', 65);
  totlist->prog_num = 2;
  bldlist->yr = 2024;
  bldlist->endyr = 2034;
  bldlist->reinvest_flag = 1;
  bldlist->spend_type[0] = 3;
  std::fill(bldlist->spend[0], bldlist->spend[0] + MAX_YEARS, 0.0);
  ui.boxes.clear();
  ui.scripted = true;
  std::vector<std::string> rows;
  // "Portion of Income to Spend" is the third topic.
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_End);
  ui.press(Qt::Key_Return);  // "Vary income to spend over time", on to the year list
  ui.press(Qt::Key_Return);  // 2024
  retype(ui, "2028");
  ui.press(Qt::Key_Tab);
  retype(ui, "40");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);  // the list stands on 2028, the run's last year
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // 2029 on
  ui.press(Qt::Key_Tab);
  retype(ui, "40000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  ui.then([&] {
    rows = list_rows_with_help(258);
    save_screen("income_to_spend.png");
  });
  ui.press(Qt::Key_Escape);
  ui.press(Qt::Key_Escape);
  wealth_replacement_screen();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[4], "2028             40%");
  EXPECT_EQ(rows[5], "2029          40,000");
  EXPECT_DOUBLE_EQ(bldlist->spend[0][4], 0.4);
  EXPECT_DOUBLE_EQ(bldlist->spend[0][75], 40000);
  EXPECT_EQ(bldlist->spend_type[0], 3);
  EXPECT_EQ(bldlist->complex_spend, 1);

  // Equal portions: the same each year; a zero portion: spend none.
  for (auto [portion, type] : {std::pair{0.3, 1}, std::pair{0.0, 0}}) {
    std::fill(bldlist->spend[0], bldlist->spend[0] + MAX_YEARS, portion);
    bldlist->spend_type[0] = 3;
    ui.press(Qt::Key_Down);
    ui.press(Qt::Key_Down);
    ui.press(Qt::Key_Return);
    ui.press(Qt::Key_Escape);
    ui.press(Qt::Key_Escape);
    wealth_replacement_screen();
    EXPECT_EQ(bldlist->spend_type[0], type) << portion;
  }

  bldlist->reinvest_flag = 2;
  std::string note;
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);
  ui.then([&] { note = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Escape);
  wealth_replacement_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(note, "Portion of Income to Spend option is available only when you reinvest beneficiary income.");
}

// The sunset question names the year before the sunset year of the shipped
// tax settings.
TEST_F(ProjectionScreensRoad, SunsetQuestionFollowsTheShippedTaxSettings) {
  read_shipped_tax_settings(dir);
  EXPECT_EQ(tax_params.sunset_year, 2030);
  auto& ui = program_backend();
  totlist->prog_num = 3;
  set_lead_trust_defaults();
  leadin->lead_type = 0;
  std::string texts;
  ui.scripted = true;
  ui.then([&] { texts = texts_of_current_form(); });
  ui.press(Qt::Key_Escape);
  lead_estate_screen();
  reset_tax_settings();
  EXPECT_TRUE(ui.script.empty());
  // The installed table ends with its 2026 row in both the standard and the
  // sunset form: the question would change no figure and is not asked.
  EXPECT_EQ(texts.find("Assume 2017 Act's doubling of transfer tax exemption expires"), std::string::npos) << texts;
}

TEST_F(ProjectionScreensRoad, EveryMainListLineOfEveryProgramOpensARealScreen) {
  auto& ui = program_backend();
  // The pages as the program registers them at start-up, whatever an
  // earlier test left.
  clear_page_producers();
  register_gift_pages();
  for (std::int16_t program = 0; program < 4; ++program) {
    if (program == 3) set_lead_trust_defaults();
    show_program(program);
    totlist->return_method = 1;
    totlist->surv_flag = 1;
    leadin->lead_type = 0;
    // A case that computes: the first option pays 5%, so View reaches the pages.
    optlist->interest[0] = optlist->orig_interest[0] = 5;
    for (int i = 0; i < get_main_line_count(); ++i) {
      const main_list_line line = main_line(i);
      if (line.handler == nullptr) continue;
      const std::string text = line.text;
      ui.boxes.clear();
      ui.scripted = true;
      std::string shown;
      std::int16_t top = -1;
      int pages = 0;
      const std::size_t prints = ui.print_requests.size();
      ui.then([&] {
        shown = texts_of_current_form();
        top = current_form;
        pages = view_page_count;
      });
      // Closing may bring a warning on the case's inputs: enough Escapes for
      // it; the ones left are dropped.
      for (int k = 0; k < 4; ++k) ui.press(Qt::Key_Escape);
      line.handler();
      ui.script.clear();
      ui.scripted = false;
      if (text == "V&iew") {
        EXPECT_GT(pages, 0) << program << " " << shown << ::testing::PrintToString(ui.boxes);
      } else if (text == "P&rint") {
        // The print dialog is answered with Cancel.
        EXPECT_EQ(ui.print_requests.size(), prints + 1) << program << " " << shown;
      } else {
        EXPECT_NE(top, main_window) << program << " " << text << ::testing::PrintToString(ui.boxes);
      }
      // Any window or box saying that something is not available, whatever
      // its words, is a line that does nothing.
      std::string said = shown;
      for (const std::string& box : ui.boxes) said += "\n" + box;
      std::transform(said.begin(), said.end(), said.begin(), [](unsigned char c) { return std::tolower(c); });
      EXPECT_EQ(said.find("not available"), std::string::npos) << program << " " << text << ": " << said;
      back_to_main_list();
    }
  }
}

}  // namespace
