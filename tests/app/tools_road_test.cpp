// The Tools menu's calculators on the real Qt backend, driven with key
// events: each opened through the command dispatcher, a value typed, its
// result field updated; the blended investment rates applied to the case,
// saved and read back.
#include <QTest>
#include <cmath>
#include <cstring>
#include <string>

#include "app/commands.h"
#include "calc/calculator_state.h"
#include "calc/mortality.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "config/tax_settings.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "program_windows.h"
#include "shell/dates.h"
#include "tools/calculators.h"
#include "calc/annuity_tiers.h"
#include "tools/lives_tool.h"
#include "tools/stock_tool.h"
#include "tools/termination_tool.h"
#include "tools/tool_math.h"

namespace {

std::string title_of_current_form() {
  window_record* w = window_at(current_form);
  return w == nullptr ? "" : program_backend().window_text(w->hwnd);
}

// What the open calculator's result field shows.
std::string result_text() {
  field_record* f = field_at_position(current_form, tool_frame.result_field);
  return f == nullptr ? "" : program_backend().window_text(f->control);
}

platform::Handle button_control(const char* caption) {
  window_record* w = window_at(current_form);
  for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
    field_record* f = field_at_position(current_form, p);
    if (f != nullptr && f->kind == FIELD_BUTTON && f->caption != nullptr && std::strcmp(f->caption, caption) == 0)
      return f->control;
  }
  return 0;
}

// Puts the focus on the field of the window on top whose help is `help`
// (the nth of them).
void focus_help(std::int16_t help, int nth = 0) {
  window_record* w = window_at(current_form);
  for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
    field_record* f = field_at_position(current_form, p);
    if (f != nullptr && f->help_id == help && nth-- == 0) {
      focus_field(current_form, p, nullptr);
      return;
    }
  }
  ADD_FAILURE() << "no field of help " << help;
}

void retype(ProgramBackend& ui, const std::string& text) {
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_End, Qt::ShiftModifier);
  ui.type(text);
}

class ToolsRoad : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    tool_inputs = calculator_inputs_record{};
    life_expectancy_lives = lives_tool_record{10};
    bequest_lives = lives_tool_record{2};
    program_backend().scripted = true;
  }
  void TearDown() override {
    calculator_state = calculator_state_record{};
    ProgramWindowTest::TearDown();
  }
};

// Each calculator: its window title, the keys typed from its first field,
// and what its result field shows after the last Tab.
TEST_F(ToolsRoad, EachCalculatorRecomputesAsAValueIsTyped) {
  auto& ui = program_backend();
  tax_params.ordinary_income_rate = 0.37;
  tax_params.capital_gain_rate = 0.20;
  tax_params.niit_rate = 0.038;
  struct Step {
    const char* text;  // typed over the field's text; null: a key
    Qt::Key key;
  };
  struct Case {
    int command;
    const char* title;
    std::vector<Step> steps;
    std::string shown;
    const char* screen;
  };
  const std::string le70 = [] {
    const std::int16_t ages[] = {70}, male[] = {1};
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", life_expectancy(1, ages, male, "12/14/2026", 1, 1, 3));
    return std::string(text);
  }();
  // clang-format off
  const Case cases[] = {
      {CMD_PRESENT_VALUE, "Present Value", {{"10000", Qt::Key_Tab}, {"10", Qt::Key_Tab}, {"5", Qt::Key_Tab}},
       "6,139.13", "tool_present_value.png"},
      {CMD_FUTURE_VALUE, "Future Value", {{"10000", Qt::Key_Tab}, {"10", Qt::Key_Tab}, {"5", Qt::Key_Tab}},
       "16,288.95", nullptr},
      // Monthly payments: the list's fourth row.
      {CMD_LOAN_AMORTIZATION, "Loan Amortization",
       {{"100000", Qt::Key_Tab}, {nullptr, Qt::Key_Down}, {nullptr, Qt::Key_Down}, {nullptr, Qt::Key_Down},
        {nullptr, Qt::Key_Tab}, {"360", Qt::Key_Tab}, {"6", Qt::Key_Tab}},
       "599.55", "tool_loan.png"},
      // Money shows its cents: 665.50, never 665.5.
      {CMD_LOAN_AMORTIZATION, "Loan Amortization",
       {{"111000", Qt::Key_Tab}, {nullptr, Qt::Key_Tab}, {nullptr, Qt::Key_Tab}, {nullptr, Qt::Key_Tab}}, "665.50",
       nullptr},
      // 2010CM is the table list's fourth row; life 1 typed as 70.
      {CMD_LIFE_EXPECTANCY, "Life Expectancy",
       {{nullptr, Qt::Key_Down}, {nullptr, Qt::Key_Down}, {nullptr, Qt::Key_Down}, {nullptr, Qt::Key_Tab},
        {"12/14/2026", Qt::Key_Tab}, {"70", Qt::Key_Tab}},
       le70, "tool_life_expectancy.png"},
      {CMD_INCOME_TAX, "Income Tax", {{"100000", Qt::Key_Tab}}, "40,800", "tool_income_tax.png"},
      {CMD_CAPITAL_GAINS_TAX, "Capital Gains Tax", {{"100000", Qt::Key_Tab}}, "23,800", nullptr},
      // 37% federal and 3.8% surtax already there; 5% state, not deductible.
      {CMD_BLENDED_TAX_RATES, "Blended Federal and State Tax Rates",
       {{nullptr, Qt::Key_Tab}, {nullptr, Qt::Key_Tab}, {"5", Qt::Key_Tab}}, "45.8", "tool_blended_tax.png"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ui.then([&] { EXPECT_EQ(title_of_current_form(), c.title); });
    for (const auto& step : c.steps) {
      if (step.text != nullptr) retype(ui, step.text);
      ui.press(step.key);
    }
    ui.then([&] {
      EXPECT_NE(result_text().find(c.shown), std::string::npos) << result_text();
      if (c.screen != nullptr) save_screen(c.screen);
    });
    ui.press(Qt::Key_Escape);
    menu_command(c.command);
    EXPECT_EQ(calculator_state.tool_open, 0);
    EXPECT_EQ(calculator_state.current_tool, -1);
  }
  // Opened again, a calculator shows what was left in it.
  ui.then([] { EXPECT_NE(result_text().find("665.50"), std::string::npos); });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_LOAN_AMORTIZATION);
}

TEST_F(ToolsRoad, EstateTaxAndTheSunsetQuestionFollowTheYear) {
  auto& ui = program_backend();
  std::int16_t year = 0, month = 0, day = 0;
  get_today(&year, &month, &day);
  const std::int16_t sunset_year = tax_params.sunset_year;
  tax_params.sunset_year = static_cast<std::int16_t>(year + 4);
  // The question is asked only where the tax table's sunset rows differ
  // from its standard ones: here a halved exclusion from the sunset year.
  std::vector<exclusion_row> saved_sunset(estate_exclusions_sunset, estate_exclusions_sunset + exclusion_table_size);
  int end = 0;
  while (estate_exclusions_sunset[end].year != -1) ++end;
  ASSERT_LT(end + 1, exclusion_table_size);
  estate_exclusions_sunset[end] = {tax_params.sunset_year, estate_exclusions_sunset[end - 1].exclusion / 2, 0};
  estate_exclusions_sunset[end + 1] = {-1, 0, 0};
  const double expected = estate_tax(20000000, 0, 0, 0, 0, year).tax;
  auto question_shown = [] { return texts_of_current_form().find("expires as scheduled") != std::string::npos; };
  retype(ui, "20000000");
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    EXPECT_EQ(calculator_state.current_tool, TOOL_ESTATE_TAX);
    EXPECT_DOUBLE_EQ(tool_inputs.estate.result, expected);
    EXPECT_FALSE(question_shown());
  });
  for (int k = 0; k < 4; ++k) ui.press(Qt::Key_Tab);  // to the year
  retype(ui, std::to_string(tax_params.sunset_year));
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    EXPECT_TRUE(question_shown());
    save_screen("tool_estate_tax.png");
  });
  // Back before the sunset year the question goes; the answer stays.
  ui.then([] { focus_help(1556); });
  retype(ui, std::to_string(year));
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    EXPECT_FALSE(question_shown());
    EXPECT_DOUBLE_EQ(tool_inputs.estate.result, expected);
    EXPECT_EQ(calculator_state.estate_sunset, 1);  // answered yes from the start, and kept
  });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_ESTATE_TAX);
  tax_params.sunset_year = sunset_year;
  std::copy(saved_sunset.begin(), saved_sunset.end(), estate_exclusions_sunset);
}

// With the sunset rows the same as the standard ones (the installed table)
// the answer changes no figure: the question is never asked.
TEST_F(ToolsRoad, TheSunsetQuestionIsNotAskedWhenItChangesNothing) {
  auto& ui = program_backend();
  ASSERT_FALSE(exclusion_sunset_differs());
  const std::int16_t sunset_year = tax_params.sunset_year;
  auto question_shown = [] { return texts_of_current_form().find("expires as scheduled") != std::string::npos; };
  retype(ui, "20000000");
  for (int k = 0; k < 5; ++k) ui.press(Qt::Key_Tab);  // to the year
  retype(ui, std::to_string(sunset_year + 1));
  ui.press(Qt::Key_Tab);
  ui.then([&] { EXPECT_FALSE(question_shown()); });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_ESTATE_TAX);
}

// The gift tax of a gift past the annual exclusion, with the year's tables.
TEST_F(ToolsRoad, GiftTaxOfATypedGift) {
  auto& ui = program_backend();
  ui.then([] {
    EXPECT_EQ(title_of_current_form(), "Gift Tax");
    EXPECT_EQ(tool_inputs.gift.third, tax_params.annual_gift_exclusion);
  });
  retype(ui, "30000000");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    const auto& g = tool_inputs.gift;
    const transfer_tax_result expected = gift_tax(30000000, 0, g.third, 0, 0, g.year);
    EXPECT_GT(expected.tax, 0);
    EXPECT_DOUBLE_EQ(g.result, expected.tax);
    EXPECT_DOUBLE_EQ(g.taxable, 30000000 - g.third);
    EXPECT_DOUBLE_EQ(g.credit, expected.credit);
    EXPECT_FALSE(result_text().empty());
    EXPECT_NE(result_text(), "0");
  });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_GIFT_TAX);
}

// A second calculator asked for while one is open only beeps.
TEST_F(ToolsRoad, CalculatorsNeverNest) {
  auto& ui = program_backend();
  int beeps = 0;
  ui.then([&] {
    beeps = ui.beeps;
    open_tool(CMD_FUTURE_VALUE);
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(calculator_state.current_tool, 148);
    EXPECT_EQ(title_of_current_form(), "Present Value");
  });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_PRESENT_VALUE);
}

TEST_F(ToolsRoad, BlendedInvestmentsAppliedToTheCaseSavedAndReadBack) {
  auto& ui = program_backend();
  // 60% stocks: their rate fields appear and the focus goes to the first.
  retype(ui, "60");
  ui.press(Qt::Key_Tab);
  ui.then([] { EXPECT_EQ(focused_help(), 1592); });
  for (const char* value : {"2", "90", "7"}) {
    retype(ui, value);
    ui.press(Qt::Key_Tab);
  }
  // 40% bonds: cash falls to 0 and its rate field goes.
  retype(ui, "40");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    EXPECT_EQ(focused_help(), 1596);
    EXPECT_NEAR(tool_inputs.blend.cash, 0, 1e-12);
  });
  for (const char* value : {"4.5", "50", "1"}) {
    retype(ui, value);
    ui.press(Qt::Key_Tab);
  }
  ui.then([] {
    EXPECT_NE(result_text().find("3"), std::string::npos);
    EXPECT_NEAR(tool_inputs.blend.income, 0.03, 1e-12);
    EXPECT_NEAR(tool_inputs.blend.growth, 0.046, 1e-12);
    EXPECT_NEAR(tool_inputs.blend.qualified_share, 0.36, 1e-12);
    EXPECT_NEAR(tool_inputs.blend.exempt_share, 0.3, 1e-12);
    save_screen("tool_blended_investments.png");
  });
  // Apply, then Cancel: nothing changes; Apply, then Apply: the defaults and the case.
  ui.click([] { return button_control("App&ly"); });
  ui.then([] { save_screen("tool_apply_question.png"); });
  ui.click([] { return button_control("Ca&ncel"); });
  ui.then([] { EXPECT_DOUBLE_EQ(bldlist->yield[0][0], 0.03); });
  ui.click([] { return button_control("App&ly"); });
  ui.click([] { return button_control("App&ly"); });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_BLENDED_INVESTMENTS);
  EXPECT_NEAR(default_investment_rates[0], 0.03, 1e-12);
  EXPECT_NEAR(bldlist->appreciation[0][5], 0.046, 1e-12);
  EXPECT_NEAR(new53list->gain_share[0][0], 0.36, 1e-12);
  EXPECT_NEAR(new53list->exempt_share[1][3], 0.3, 1e-12);

  ASSERT_EQ(save_input_file(dir.string(), "applied.inp", 1), 1);
  default_investment_rates = {0.03, 0.05, 0, 0, 0};
  set_case_defaults(0);
  ASSERT_NE(bldlist->appreciation[0][5], 0.046);
  read_input_file("", path("applied.inp"), 0, 0);
  EXPECT_NEAR(bldlist->appreciation[0][5], 0.046, 1e-12);
  EXPECT_NEAR(new53list->gain_share[0][0], 0.36, 1e-12);
  EXPECT_NEAR(new53list->exempt_share[1][3], 0.3, 1e-12);
}

// The lives from the case with Reload: a male first life and a female second.
TEST_F(ToolsRoad, LifeExpectancyReloadTakesTheCaseLives) {
  auto& ui = program_backend();
  agelist->num_lives = 2;
  agelist->ages[0] = 75;
  agelist->ages[1] = 72;
  agelist->birth_flag[0] = agelist->birth_flag[1] = 0;
  new53list->gender[0] = 1;
  new53list->gender[1] = 2;
  totlist->giftyear = 2026;
  totlist->giftmonth = 12;
  totlist->giftday = 14;
  ui.click([] { return button_control("&Reload"); });
  ui.then([] {
    EXPECT_EQ(life_expectancy_lives.count, 2);
    EXPECT_EQ(life_expectancy_lives.sex[0], 1);
    EXPECT_EQ(life_expectancy_lives.sex[1], 0);
    const std::int16_t ages[] = {75, 72}, male[] = {1, 0};
    EXPECT_DOUBLE_EQ(life_expectancy_lives.result, life_expectancy(2, ages, male, "12/14/2026", 1, 1, 0));
    save_screen("tool_life_expectancy_reloaded.png");
  });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_LIFE_EXPECTANCY);
}

// The entries of the lives: adding, removing, the messages of a refused
// entry, and birth dates with two-digit years.
TEST_F(ToolsRoad, LivesAreAddedRemovedAndCheckedAsTheyAreTyped) {
  auto& ui = program_backend();
  auto entry = [](int i) { return std::string(life_expectancy_lives.entries[i]); };
  auto& lives = life_expectancy_lives;
  // The first opening without a case's lives: one life aged 72 today.
  ui.then([&] {
    EXPECT_EQ(lives.count, 1);
    EXPECT_EQ(entry(0), "72");
    focus_help(1515);  // life 1
  });
  // Emptied, the only life is refused and its entry put back.
  clear_entry(ui);
  ui.press(Qt::Key_Tab);
  ui.then([] { EXPECT_NE(texts_of_current_form().find("Must enter at least one age"), std::string::npos); });
  ui.press(Qt::Key_Return);
  ui.then([&] { EXPECT_EQ(entry(0), "72"); });
  // Not a number, and too old.
  retype(ui, "abc");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    EXPECT_NE(texts_of_current_form().find("improper format: abc. Enter age (e.g. 72) or birth date (e.g. 2/18/1917)"),
              std::string::npos)
        << texts_of_current_form();
  });
  ui.press(Qt::Key_Return);
  retype(ui, "110");
  ui.press(Qt::Key_Tab);
  ui.then([] { EXPECT_NE(texts_of_current_form().find("age must be between 0 & 109."), std::string::npos); });
  ui.press(Qt::Key_Return);
  // Life 1 aged 80; life 2 by a birth date with a two-digit year, which is
  // in the 1900s: never a date in the future.
  retype(ui, "80");
  ui.press(Qt::Key_Tab);
  ui.then([] { focus_help(1515, 1); });
  retype(ui, "2/18/27");
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    EXPECT_EQ(lives.count, 2);
    EXPECT_EQ(entry(1), "2/18/1927");
    EXPECT_EQ(lives.birth[1], 1);
    // The age at the nearest birthday.
    EXPECT_GE(lives.ages[1], lives.year - 1927 - 1);
    EXPECT_LE(lives.ages[1], lives.year - 1927 + 1);
    EXPECT_EQ(lives.all_by_birth, 0);
    const std::int16_t ages[] = {80, lives.ages[1]}, male[] = {0, 0};
    EXPECT_DOUBLE_EQ(lives.result, life_expectancy(2, ages, male, lives.date, 1, 1, 0));
  });
  // Life 1 emptied: life 2 moves up with its birth date.
  ui.then([] { focus_help(1515); });
  clear_entry(ui);
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    EXPECT_EQ(lives.count, 1);
    EXPECT_EQ(entry(0), "2/18/1927");
    EXPECT_EQ(lives.birth[0], 1);
    EXPECT_EQ(lives.all_by_birth, 1);
    EXPECT_EQ(entry(1), "");
  });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_LIFE_EXPECTANCY);
}

// The bequest calculator holds two lives at most, also from a case of three.
TEST_F(ToolsRoad, FutureBequestOfTwoLivesAtMost) {
  auto& ui = program_backend();
  agelist->num_lives = 3;
  for (int i = 0; i < 3; ++i) {
    agelist->ages[i] = static_cast<std::int16_t>(70 + i);
    agelist->birth_flag[i] = 0;
  }
  totlist->giftyear = 2026;
  totlist->giftmonth = 1;
  totlist->giftday = 1;
  ui.then([] {
    EXPECT_EQ(title_of_current_form(), "Present Value of Future Bequest");
    EXPECT_EQ(bequest_lives.count, 2);
    EXPECT_EQ(std::string(bequest_lives.date), "1/1/2026");
    focus_help(1522);  // the amount
  });
  retype(ui, "100000");
  ui.press(Qt::Key_Tab);
  retype(ui, "5");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    const std::int16_t ages[] = {70, 71}, male[] = {0, 0};
    const double expected =
        std::round(100000 * future_bequest_factor(2, ages, male, 0.05, "1/1/2026", 1, 1, 0) * 100) / 100;
    EXPECT_GT(expected, 0);
    EXPECT_DOUBLE_EQ(bequest_lives.result, expected);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.0f", std::floor(expected));
    std::string digits = shown;
    digits.insert(digits.size() - 3, ",");
    EXPECT_EQ(result_text().rfind(digits, 0), 0u) << result_text() << " " << digits;
    save_screen("tool_future_bequest.png");
  });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_FUTURE_BEQUEST);
}

// A result of a million millions or more is refused with a message and shown as 0.
TEST_F(ToolsRoad, ResultLimitAndClear) {
  auto& ui = program_backend();
  // Clear: every input and the result 0, the focus on the first field.
  for (const char* value : {"1000", "2", "3"}) {
    retype(ui, value);
    ui.press(Qt::Key_Tab);
  }
  ui.then([] { EXPECT_GT(tool_inputs.future.result, 1000); });
  ui.press(Qt::Key_L, Qt::AltModifier);
  ui.then([] {
    EXPECT_EQ(tool_inputs.future.amount, 0);
    EXPECT_EQ(tool_inputs.future.years, 0);
    EXPECT_EQ(tool_inputs.future.rate, 0);
    EXPECT_EQ(tool_inputs.future.result, 0);
    EXPECT_EQ(tool_inputs.future.frequency, 0);
    EXPECT_EQ(focused_help(), 1491);
  });
  for (const char* value : {"1000000000", "100", "100"}) {
    retype(ui, value);
    ui.press(Qt::Key_Tab);
  }
  ui.then([] {
    EXPECT_NE(texts_of_current_form().find("Result exceeds 1,000,000,000,000.00 and is too large to display."),
              std::string::npos);
  });
  ui.press(Qt::Key_Return);
  ui.then([] {
    EXPECT_EQ(tool_inputs.future.result, 0);
    EXPECT_EQ(result_text(), "0.00");  // money in cents
  });
  ui.click([] { return button_control("&Done"); });
  menu_command(CMD_FUTURE_VALUE);
}

// Annual to monthly and back keeps the loan's length; Clear starts from Annual.
TEST_F(ToolsRoad, LoanFrequencyChangeKeepsTheYears) {
  auto& ui = program_backend();
  retype(ui, "100000");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  retype(ui, "30");
  ui.press(Qt::Key_Tab);
  ui.then([] { focus_help(1502); });
  for (int k = 0; k < 3; ++k) ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Tab);
  ui.then([] {
    EXPECT_EQ(tool_inputs.loan.frequency, 3);
    EXPECT_EQ(tool_inputs.loan.payments, 360);
    focus_help(1502);
  });
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_Tab);
  ui.then([] { EXPECT_EQ(tool_inputs.loan.payments, 30); });
  ui.press(Qt::Key_Escape);
  menu_command(CMD_LOAN_AMORTIZATION);
}

}  // namespace

namespace {

// One stock typed field by field, valued, applied to the open case; then a
// second stock makes the list, and an earlier date of gift blanks the
// acquisition date that now lies after it.
TEST_F(ToolsRoad, StockValuationTypedAndApplied) {
  auto& ui = program_backend();
  stock_tool = stock_valuation_record{};
  ui.then([] {
    EXPECT_EQ(title_of_current_form(), "Stock Valuation");
    focus_help(1611);
  });
  retype(ui, "6/1/2024");
  ui.press(Qt::Key_Tab);
  ui.then([] { focus_help(1614); });
  // (42.10 + 41.70) / 2 = 41.90 a share x 250 = 10,475.00, held since 5/31/2023.
  for (const char* value : {"Acme Corp.", "250", "5/31/2023", "42.10", "41.70", "6000"}) {
    retype(ui, value);
    ui.press(Qt::Key_Tab);
  }
  ui.then([] {
    EXPECT_DOUBLE_EQ(stock_tool.total_value, 10475.00);
    EXPECT_DOUBLE_EQ(stock_tool.total_basis, 6000.00);
    EXPECT_NE(result_text().find("10,475"), std::string::npos) << result_text();
    save_screen("tool_stock_valuation.png");
  });
  ui.click([] { return button_control("App&ly"); });
  ui.then([] { EXPECT_NE(texts_of_current_form().find("Apply these principal"), std::string::npos); });
  ui.click([] { return button_control("App&ly"); });
  ui.then([] {
    EXPECT_NE(texts_of_current_form().find("long term gain property as all assets entered have been held more than 1 "
                                           "year"),
              std::string::npos)
        << texts_of_current_form();
  });
  ui.press(Qt::Key_Return);
  ui.then([] {
    EXPECT_DOUBLE_EQ(totlist->principal, 10475.00);
    EXPECT_DOUBLE_EQ(totlist->cost_basis, 6000.00);
    EXPECT_EQ(new62list->property_type[0], 1);
    ASSERT_NE(narrlist->text_add[13], nullptr);
    EXPECT_STREQ(narrlist->text_add[13][0], "Acme Corp.");
    EXPECT_STREQ(narrlist->text_add[13][3], "$10,475.00");
    focus_help(1612);
  });
  // Two stocks: the list of rows replaces the stock's fields.
  retype(ui, "2");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    EXPECT_NE(texts_of_current_form().find("Stock Name Shares Value Basis"), std::string::npos)
        << texts_of_current_form();
    save_screen("tool_stock_list.png");
    focus_help(1611);
  });
  retype(ui, "5/1/2023");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    EXPECT_NE(texts_of_current_form().find("acquisition date was after gift date and has been reset to blank (stock "
                                           "1)."),
              std::string::npos)
        << texts_of_current_form();
  });
  ui.press(Qt::Key_Return);
  ui.then([] { EXPECT_STREQ(stock_tool.stock[0].acquired, ""); });
  ui.press(Qt::Key_Escape);
  menu_command(TOOL_STOCK_VALUATION);
  EXPECT_EQ(calculator_state.tool_open, 0);
}

// The termination deduction of a typed final year, and six schedule rows.
TEST_F(ToolsRoad, AnnuityTerminationRecomputesAndResizesTheSchedule) {
  auto& ui = program_backend();
  termination_tool = termination_tool_record{};
  termination_tool.first_use = false;
  termination_inputs& in = termination_tool.in;
  in.reason = 1;
  in.first_payment = 1000;
  in.full_payment = 4000;
  in.final_payment = 4000;
  in.final_year = 2030;
  in.rows = 4;
  in.row[0] = {2024, 2024, 100, 200};
  in.row[1] = {2025, 2035, 500, 1000};
  in.row[2] = {2036, 2036, 250, 1000};
  in.row[3] = {2037, termination_onward, 0, 0};
  ui.then([] {
    EXPECT_EQ(title_of_current_form(), "Deduction for Gift Annuity Termination");
    focus_help(1575);
  });
  // Given away after 2026: 9 x (1,000 + 500) + 1,000 + 250 = 14,750.00.
  retype(ui, "2026");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    EXPECT_DOUBLE_EQ(termination_tool.result.deduction, 14750.00);
    EXPECT_NE(result_text().find("14,750"), std::string::npos) << result_text();
    save_screen("tool_annuity_termination.png");
  });
  retype(ui, "6");
  ui.press(Qt::Key_Tab);
  ui.then([&] {
    EXPECT_EQ(in.rows, 6);
    EXPECT_EQ(in.row[3].start, 2037);
    EXPECT_EQ(in.row[3].end, 2042);
    EXPECT_EQ(in.row[5].end, termination_onward);
    save_screen("tool_annuity_termination_six_rows.png");
  });
  ui.press(Qt::Key_Escape);
  menu_command(TOOL_ANNUITY_TERMINATION);
  EXPECT_EQ(calculator_state.tool_open, 0);
}

// The first opening with a gift annuity in the case takes its taxation
// schedule: the rows are the annuity's tiers, the payments those of its
// first and second tiers.
TEST_F(ToolsRoad, AnnuityTerminationTakesTheCaseAnnuity) {
  auto& ui = program_backend();
  termination_tool = termination_tool_record{};
  optlist->num_options = 1;
  optlist->optchar[0] = 'g';
  optlist->interest[0] = optlist->eff_rate[0] = 5;
  paylist->pay_year[0] = 2026;
  ui.then([] {
    const termination_inputs& in = termination_tool.in;
    ASSERT_GE(tax_tier_count, 2) << texts_of_current_form();
    ASSERT_LE(tax_tier_count, 6);
    EXPECT_EQ(in.rows, tax_tier_count);
    for (int i = 0; i < in.rows; ++i) {
      EXPECT_EQ(in.row[i].start, tax_tiers[i].start_year) << i;
      EXPECT_EQ(in.row[i].end, tax_tiers[i].finish_year) << i;
      EXPECT_DOUBLE_EQ(in.row[i].tax_free, tax_tiers[i].tax_free) << i;
    }
    EXPECT_DOUBLE_EQ(in.full_payment, tax_tiers[1].total);
    EXPECT_EQ(in.row[in.rows - 1].end, termination_onward);
    save_screen("tool_annuity_termination_from_case.png");
  });
  ui.press(Qt::Key_Escape);
  menu_command(TOOL_ANNUITY_TERMINATION);
}

}  // namespace
