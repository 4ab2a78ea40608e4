#pragma once
// The financial calculators of the Tools menu: one modal window at a time,
// each recomputing its result whenever an input changes. Their arithmetic is
// tools/tool_math.h; their open/closed state, which the tax engine reads, is
// calc/calculator_state.h.
#include <cstdint>

#include "forms/fields.h"
#include "forms/keys.h"

// The commands of the two calculators that exchange most with the case.
inline constexpr std::int16_t TOOL_ANNUITY_TERMINATION = CMD_ANNUITY_TERMINATION;
inline constexpr std::int16_t TOOL_STOCK_VALUATION = CMD_STOCK_VALUATION;

// Tools menu commands 148 to 161; while a calculator is open only beeps.
void open_tool(int command);
// Computes the open calculator's results and shows them; 1.
std::int16_t compute_tool_result();
// The validate callback of most inputs: recomputes when the value changed.
std::int16_t tool_field_changed(std::int16_t window, std::int16_t slot, input_event* event);
// A list pick that recomputes when the choice changed.
std::int16_t tool_list_changed(std::int16_t window, std::int16_t slot, std::int16_t item);

// A list keeps the row moved to when it is left and recomputes then when
// the row changed (a row picked with Enter or the mouse recomputes at once):
// its entry hook and its leave callback.
std::int16_t tool_list_entered(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t tool_list_left(std::int16_t window, std::int16_t slot, input_event* event);
// Shows the check mark of a list on the row it keeps.
void sync_list_choice(std::int16_t window, std::int16_t slot);

// The window of the open calculator and where its result is shown: the form
// position that takes the focus after "C&alculate", and the slot the common
// result step writes (-1 when the calculator writes its results itself).
struct tool_frame_record {
  std::int16_t window = -1;
  std::int16_t result_field = -1;
  std::int16_t result_slot = -1;
};
extern tool_frame_record tool_frame;

// The compounding and payment frequency names, null-ended.
extern char* payment_frequency_names[9];

// Layout shared by the calculators' windows.
inline constexpr std::int16_t tool_prompt_left = 10;
inline constexpr std::int16_t tool_field_left = 380;

// The three button bars; `reload` is the handler of "&Reload", `apply` of "App&ly".
void add_tool_button_bar(std::int16_t window);
void add_tool_reload_bar(std::int16_t window, field_handler reload);
void add_tool_apply_bar(std::int16_t window, field_handler apply);
// The "Result:" text two lines below the inputs.
void add_result_heading(std::int16_t window, const char* text = "Result:");
// Asks the Apply question; true when "App&ly" was chosen.
bool confirm_apply(const char* text);
// Runs the open calculator's form until it is closed.
void run_tool_form(std::int16_t window);

// The lives calculators (Life Expectancy, Present Value of Future Bequest).
void life_expectancy_screen();
void future_bequest_screen();
void compute_lives_tool();
std::int16_t clear_lives_tool(std::int16_t window);

// Calculator inputs and results kept while the program runs; tests read them.
struct time_value_inputs {
  double amount = 0, years = 0, rate = 0, result = 0;
  std::int16_t frequency = 0;
};
struct loan_inputs {
  double principal = 0, rate = 0, payment = 0;
  std::int16_t payments = 0, frequency = 0;
  double periods = 1;  // periods a year of the frequency used last
};
struct flat_tax_inputs {
  double amount = 0, federal = 0, state = 0, result = 0;
  std::int16_t surtax = 1, deductible = 0;
  bool first_use = true;
  double state_part = 0, federal_part = 0, surtax_part = 0;
};
struct transfer_tax_inputs {
  double amount = 0, charitable = 0, third = 0, prior = 0, spousal = 0, result = 0;
  std::int16_t year = 0;
  bool question_shown = false;
  bool first_use = true;
  double taxable = 0, tentative = 0, prior_tax = 0, credit = 0, exclusion = 0;
};
struct blended_tax_inputs {
  double federal = 0, state = 0, result = 0;
  std::int16_t surtax = 1, deductible = 0;
  bool first_use = true;
};
struct blended_investment_inputs {
  double stocks = 0, dividend = 0, qualified = 0, stock_growth = 0;
  double bonds = 0, interest = 0, exempt = 0, bond_growth = 0;
  double cash = 1, cash_interest = 0;
  double income = 0, exempt_share = 0, qualified_share = 0, growth = 0;
  bool had_stocks = false, had_bonds = false, had_cash = true;
};
struct calculator_inputs_record {
  time_value_inputs present, future;
  loan_inputs loan;
  flat_tax_inputs income_tax, gain_tax;
  transfer_tax_inputs estate, gift;
  blended_tax_inputs blended_tax;
  blended_investment_inputs blend;
  std::int16_t this_year = 0;  // read from the clock at the first transfer tax opening
};
extern calculator_inputs_record tool_inputs;
