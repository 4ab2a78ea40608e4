/*
 * Runs the financial calculators, one at a time, in input windows whose fields are bound by
 * pointer to records that outlive the window. open_tool sets the current tool and calls a screen
 * function, which adds the fields, notes their positions and stays in the form until it ends. A
 * changed entry goes through a callback to compute_tool_result, which picks the formula by the
 * current tool, stores the outcome beside the inputs and shows it. The callbacks and buttons find
 * their fields through shared positions, so these must be renewed whenever a window is built or
 * rebuilt.
 */
#include "tools/calculators.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/calculator_state.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/tax_settings.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "output/pagination.h"
#include "platform/platform.h"
#include "screens/gift_details.h"
#include "screens/tax_rates.h"
#include "shell/dates.h"
#include "shell/hooks.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "tools/stock_tool.h"
#include "tools/termination_tool.h"
#include "tools/tool_math.h"
#include "tools/tool_report.h"

// The window, result field and result slot of the calculator in progress. open_tool resets it
// before and after a screen runs, so nothing from one window is carried into the next.
tool_frame_record tool_frame;
// open_tool leaves this record alone, so a calculator opened again starts from the entries made
// before. The first_use flags in its parts keep the default rates from being loaded over them.
calculator_inputs_record tool_inputs;

namespace {
// Writable arrays, because the list of names below holds pointers to plain char, which string
// literals do not convert to.
char annual[] = "Annual", semiannual[] = "Semiannual", quarterly[] = "Quarterly", monthly[] = "Monthly",
     semimonthly[] = "Semimonthly", biweekly[] = "Biweekly", weekly[] = "Weekly", daily[] = "Daily";
}  // namespace
// The row number is what gets stored as the frequency and handed to periods_per_year and the
// formulas, so the order here must match theirs. add_frequency passes the count of 8 separately
// from the closing null.
char* payment_frequency_names[9] = {annual,   semiannual, quarterly, monthly, semimonthly,
                                    biweekly, weekly,     daily,     nullptr};

namespace {
constexpr double most_amount = 1e9;
// Kept below 32767 because the number of payments is a 16-bit field.
constexpr std::int16_t most_payments = 30000;
constexpr std::int16_t rate_flags = REAL_PERCENT_FRACTION;
auto& in = tool_inputs;

// Help ids of the calculators' fields: the command times ten plus the field's place.
std::int16_t help_of(int tool, int place) { return static_cast<std::int16_t>(tool * 10 + place); }

// The tax engine, below the forms layer, names the transfer tax calculators itself.
static_assert(TOOL_ESTATE_TAX == CMD_ESTATE_TAX && TOOL_GIFT_TAX == CMD_GIFT_TAX);

std::int16_t add_money(std::int16_t window, double* value, const char* prompt, double most, std::int16_t help,
                       field_handler changed = tool_field_changed) {
  return add_real_field(window, value, prompt, 0, most, 0, 2, nullptr, changed, help, tool_prompt_left,
                        tool_field_left);
}
// The changed handler can be replaced: the three allocation fields of the blended investments pass
// their own, since an edit there has to rebalance the others before anything is computed.
std::int16_t add_percent(std::int16_t window, double* value, const char* prompt, std::int16_t help,
                         field_handler changed = tool_field_changed) {
  return add_real_field(window, value, prompt, 0, 100, rate_flags, -1, nullptr, changed, help, tool_prompt_left,
                        tool_field_left);
}
std::int16_t add_number(std::int16_t window, double* value, const char* prompt, double most, std::int16_t help) {
  return add_real_field(window, value, prompt, 0, most, 0, -1, nullptr, tool_field_changed, help, tool_prompt_left,
                        tool_field_left);
}
// An answer is recomputed at once, without the take_change test that the number and list callbacks
// make first.
std::int16_t add_yes_no(std::int16_t window, std::int16_t* value, const char* prompt, std::int16_t help) {
  return add_yes_no_field(
      window, value, prompt, nullptr, nullptr, nullptr,
      [](std::int16_t, std::int16_t, input_event*) { return compute_tool_result(); }, help, tool_prompt_left,
      tool_field_left);
}
// The row of the list entered last, to tell whether leaving it changed it.
std::int16_t list_value_on_entry = -1;
// Gives -1 for a slot that is not a list or has no selection to read, so the comparison in
// tool_list_left works without checks of its own.
std::int16_t list_selection(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  return f != nullptr && f->kind == FIELD_LIST && f->part.list.selection != nullptr ? *f->part.list.selection : -1;
}
// The two handlers are parameters for the sake of the loan calculator, which must rescale its
// number of payments before the result is computed.
std::int16_t add_frequency(std::int16_t window, std::int16_t* value, const char* prompt, std::int16_t help,
                           item_routine changed = tool_list_changed, field_handler left = tool_list_left) {
  return add_list_field_custom(window, value, nullptr, prompt, payment_frequency_names, 0, 8, LIST_KEEP_HIGHLIGHT,
                               tool_list_entered, left, changed, help, tool_prompt_left, tool_field_left);
}
// The result field: its position is where "C&alculate" puts the focus.
std::int16_t add_result(std::int16_t window, double* value, const char* prompt, std::int16_t flags, double least,
                        double most, std::int16_t help, bool common_step = true) {
  std::int16_t position =
      // Money results show cents ("1,199.10", never "1,199.1"); a negative
      // count is the fewest decimals a field shows.
      add_real_field(
          window, value, prompt, least, most, flags, flags == 0 ? -2 : -1, nullptr,
          [](std::int16_t, std::int16_t, input_event*) -> std::int16_t { return 1; }, help, tool_prompt_left,
          tool_field_left);
  tool_frame.result_field = position;
  // A slot of -1 tells compute_tool_result that there is no single field for it to write. The
  // blended investments ask for this, because compute_blend fills several result fields itself;
  // the position above is still kept, so Calculate can move the focus there.
  tool_frame.result_slot = common_step ? slot_at(window, position) : -1;
  return position;
}
// Callers keep positions, while the setter wants a slot. The lookup is made at each call because a
// rebuilt window may have its fields in other slots, and a position without a slot is passed over.
void show_real(std::int16_t window, std::int16_t position, double value) {
  std::int16_t slot = slot_at(window, position);
  if (slot >= 0) set_real_field(window, slot, value);
}

// --- Buttons ---

std::int16_t calculate_button(std::int16_t window, std::int16_t, input_event* event) {
  compute_tool_result();
  if (calculator_state.current_tool == TOOL_STOCK_VALUATION && stock_tool.count < 2) check_stock_entry();
  // The focus moves after the computation, so the user arrives at a result that is already up to
  // date.
  if (tool_frame.result_field >= 0) focus_field(window, tool_frame.result_field, event);
  return 1;
}
// The results report (job 6) through the view and the printer of the
// application; the termination calculator gives its appraisal warning first.
void before_tool_report() {
  // The report is to show what is on the entry fields now, so the result is computed again before
  // the view or the printer is called.
  compute_tool_result();
  if (calculator_state.current_tool == TOOL_ANNUITY_TERMINATION) appraisal_note();
}
// The report is computed (and its note said) as the program does; the view
// and the printer are there once the program has connected them.
std::int16_t view_button(std::int16_t, std::int16_t, input_event*) {
  before_tool_report();
  if (tool_report_hooks().view) tool_report_hooks().view(JOB_CALCULATORS);
  return 1;
}
std::int16_t print_button(std::int16_t, std::int16_t, input_event*) {
  before_tool_report();
  if (tool_report_hooks().print) tool_report_hooks().print(JOB_CALCULATORS);
  return 1;
}
std::int16_t clear_tool_inputs(std::int16_t window, std::int16_t slot, input_event* event);

void add_bar(std::int16_t window, const button_record* bar, std::int16_t count) {
  layout_cursor_add(8);
  add_button_bar(window, nullptr, nullptr, bar, count, 0);
}

// --- The calculators: positions of the fields that Clear and the callbacks set ---

struct field_positions {
  // What first, second and so on stand for differs by calculator: the screen function assigns them
  // and the matching case of clear_tool_inputs reads them. Reordering the fields of a screen means
  // changing that case with it. A field that was not added stays at -1.
  std::int16_t first = -1, second = -1, third = -1, fourth = -1, fifth = -1, sixth = -1, seventh = -1;
};
field_positions at;

// Serves both present and future value, which differ in their texts and in the record passed. That
// record must be the one in tool_inputs, since the computation and Clear look it up there by the
// current tool and not through this reference.
void time_value_screen(time_value_inputs& v, int tool, const char* title, const char* amount, const char* years,
                       const char* result) {
  std::int16_t window = open_input_window(title, 4, 1);
  // A plain return is enough when no window could be opened: open_tool resets the shared state
  // after the screen function whatever happened in it.
  if (window < 0) return;
  tool_frame.window = window;
  at = {};
  at.first = add_money(window, &v.amount, amount, most_amount, help_of(tool, 1));
  at.second = add_number(window, &v.years, years, most_amount, help_of(tool, 2));
  // Flags of 0 and not rate_flags, so this is not interchangeable with add_percent: the formulas
  // receive the rate in the form in which this field stores it.
  at.third = add_real_field(window, &v.rate, "Annual interest rate:", 0, 100, 0, -1, nullptr, tool_field_changed,
                            help_of(tool, 3), tool_prompt_left, tool_field_left);
  at.fourth = add_frequency(window, &v.frequency, "Compounding frequency:", help_of(tool, 4));
  add_result_heading(window);
  at.fifth = add_result(window, &v.result, result, 0, 0, tool_result_limit, help_of(tool, 5));
  add_tool_button_bar(window);
  run_tool_form(window);
}

// Reached both when another row is picked and when the list is left. The number of payments
// follows the frequency: a loan of 30 annual payments becomes one of 360 monthly payments, and
// most_payments is passed along as the upper limit.
std::int16_t loan_frequency_changed(std::int16_t window, std::int16_t, std::int16_t item) {
  loan_inputs& l = in.loan;
  const double periods = periods_per_year(item);
  // Equal periods mean that this row has been dealt with already, so leaving the list after a pick
  // does not rescale or compute again.
  if (periods == l.periods) return 1;
  // Keep the loan's length in years.
  l.payments = static_cast<std::int16_t>(rescale_payments(l.payments, l.periods, periods, most_payments));
  // Replaced after the rescaling, which needs the old periods as well as the new ones.
  l.periods = periods;
  std::int16_t slot = slot_at(window, at.third);
  if (slot >= 0) set_integer_field(window, slot, l.payments);
  return compute_tool_result();
}

void loan_screen() {
  loan_inputs& l = in.loan;
  std::int16_t window = open_input_window("Loan Amortization", 4, 1);
  if (window < 0) return;
  tool_frame.window = window;
  at = {};
  const auto help = [](int place) { return help_of(CMD_LOAN_AMORTIZATION, place); };
  at.first = add_money(window, &l.principal, "Principal amount of loan:", most_amount, help(1));
  at.second = add_frequency(window, &l.frequency, "Payment frequency:", help(2), loan_frequency_changed,
                            [](std::int16_t w, std::int16_t s, input_event*) {
                              // The marks are brought in line with the selection first; the stored
                              // frequency is then passed on, as this handler, unlike the one
                              // before it, is not given the row.
                              sync_list_choice(w, s);
                              return loan_frequency_changed(w, s, in.loan.frequency);
                            });
  at.third = add_integer_field(window, &l.payments, "Number of payments:", 0, most_payments, nullptr,
                               tool_field_changed, help(3), tool_prompt_left, tool_field_left);
  at.fourth = add_real_field(window, &l.rate, "Annual interest rate:", 0, 100, 0, -1, nullptr, tool_field_changed,
                             help(4), tool_prompt_left, tool_field_left);
  add_result_heading(window);
  at.fifth = add_result(window, &l.payment, "Payment amount:", 0, 0, tool_result_limit, help(5));
  add_tool_button_bar(window);
  run_tool_form(window);
}

void flat_tax_screen(flat_tax_inputs& t, int tool, bool gains) {
  // The rate from the tax settings is loaded once. After that the field keeps what the user
  // entered, until Clear loads the rate again.
  if (t.first_use) {
    t.federal = gains ? tax_params.capital_gain_rate : tax_params.ordinary_income_rate;
    t.first_use = false;
  }
  std::int16_t window = open_input_window(gains ? "Capital Gains Tax" : "Income Tax", 4, 1);
  if (window < 0) return;
  tool_frame.window = window;
  at = {};
  at.first =
      add_money(window, &t.amount, gains ? "Taxable capital gain:" : "Taxable income:", most_amount, help_of(tool, 1));
  at.second =
      add_percent(window, &t.federal,
                  gains ? "Federal capital gains tax rate (%):" : "Federal income tax rate (%):", help_of(tool, 2));
  at.third = add_yes_no(window, &t.surtax, net_investment_tax_prompt(nullptr), help_of(tool, 3));
  at.fourth = add_percent(window, &t.state,
                          gains ? "State capital gains tax rate (%):" : "State income tax rate (%):", help_of(tool, 4));
  // No position is kept for this field because nothing else sets it: Clear leaves the answer as it
  // stands.
  add_yes_no(window, &t.deductible, "Assume state tax deductibility in computing federal tax?", help_of(tool, 5));
  add_result_heading(window);
  // The position is found later through tool_frame.result_field, which add_result sets, so it
  // needs no place in the positions above.
  add_result(window, &t.result, gains ? "Capital gains tax:" : "Income tax:", 0, 0, tool_result_limit,
             help_of(tool, 6));
  add_tool_button_bar(window);
  run_tool_form(window);
}

// --- Estate and gift tax: the sunset question comes and goes with the year ---

struct tail_mark {
  // Where the replaceable end of a window begins: the number of fields and the layout cursor at
  // that point. mark_form_fields gets both by pointer, so the record has to last from the first
  // build to the rebuilds.
  std::int16_t count = 0, cursor = 0;
};
tail_mark transfer_tail;

bool is_estate() { return calculator_state.current_tool == TOOL_ESTATE_TAX; }
// Estate and gift tax share their screen, callbacks and computation. This choice by the current
// tool keeps their entries apart, so it is meaningful only while one of the two is open.
transfer_tax_inputs& transfer() { return is_estate() ? in.estate : in.gift; }
// Returned by reference because the yes/no field edits the answer in place. Estate and gift tax
// each have their own.
std::int16_t& sunset_answer() { return is_estate() ? calculator_state.estate_sunset : calculator_state.gift_sunset; }

// Adds everything below the year field. The result and the buttons stand under the question, so
// they are added anew when it appears or goes, and add_result then points tool_frame at the new
// result field.
void transfer_tail_fields(std::int16_t window, std::int16_t rebuild) {
  transfer_tax_inputs& t = transfer();
  mark_form_fields(window, &transfer_tail.count, &transfer_tail.cursor, rebuild);
  // Remembered so that tax_year_changed can tell whether the window still fits the year. With a
  // sunset year of 2030 and exclusions that differ, 2029 hides the question and 2030 shows it.
  t.question_shown = t.year >= tax_params.sunset_year && exclusion_sunset_differs();
  if (t.question_shown)
    add_exemption_sunset_field(window, &sunset_answer(), is_estate() ? "estate tax" : "gift tax",
                               [](std::int16_t, std::int16_t, input_event*) { return compute_tool_result(); });
  add_result_heading(window);
  add_result(window, &t.result, is_estate() ? "Federal estate tax:" : "Federal gift tax:", 0, 0, tool_result_limit,
             help_of(calculator_state.current_tool, 8));
  add_tool_button_bar(window);
  // On the first build run_tool_form finishes the layout. A rebuild happens while the form is
  // already running, so it has to do that here.
  if (rebuild != 0) finish_window_layout(window);
}

std::int16_t tax_year_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  transfer_tax_inputs& t = transfer();
  // The window is rebuilt only when the question has to appear or go. Moving from one year to
  // another on the same side of the sunset just computes the tax again.
  if ((t.year >= tax_params.sunset_year && exclusion_sunset_differs()) != t.question_shown)
    transfer_tail_fields(window, 1);
  // Computed after a possible rebuild, so the tax is written to the result field that is now in
  // the window.
  return compute_tool_result();
}

void transfer_tax_screen() {
  const bool estate = is_estate();
  const int tool = calculator_state.current_tool;
  transfer_tax_inputs& t = transfer();
  if (t.first_use) {
    t.first_use = false;
    sunset_answer() = 1;  // the question starts answered yes
  }
  // this_year is shared by estate and gift tax, while the year of the event is kept for each.
  // Opening the second of them therefore finds this_year set but its own year still 0, and needs
  // this step too.
  if (in.this_year == 0 || t.year == 0) {
    std::int16_t month = 0, day = 0;
    get_today(&in.this_year, &month, &day);
    t.year = in.this_year;
    // The third amount has two meanings: deductions for an estate, the annual exclusion for a
    // gift. Only the gift has a starting value to load.
    if (!estate) t.third = tax_params.annual_gift_exclusion;
  }
  // With no result slot compute_tool_result stores the tax in the record and stops there, without
  // touching a window or reporting a result that is too large. The fields added below then start
  // with a current result.
  tool_frame.result_slot = -1;
  compute_tool_result();
  std::int16_t window = open_input_window(estate ? "Estate Tax" : "Gift Tax", 4, 1);
  if (window < 0) return;
  tool_frame.window = window;
  at = {};
  at.first = add_money(window, &t.amount, estate ? "Value of estate:" : "Gift amount:", most_amount, help_of(tool, 1));
  at.second = add_money(window, &t.charitable,
                        estate ? "Estate tax charitable deduction:" : "Gift tax charitable deduction:", most_amount,
                        help_of(tool, 2));
  at.third = add_money(window, &t.third,
                       estate ? "Marital and other estate tax deductions:" : "Annual exclusion available to gift:",
                       most_amount, help_of(tool, 3));
  at.fourth = add_money(window, &t.prior, "Prior taxable gifts:", most_amount, help_of(tool, 4));
  // The limit here is the largest basic exclusion and not the general limit for amounts.
  at.fifth =
      add_money(window, &t.spousal, "Deceased spousal unused exclusion:", largest_basic_exclusion(), help_of(tool, 5));
  at.sixth = add_integer_field(window, &t.year, estate ? "Year of death:" : "Year of gift:", 2000, 2100, nullptr,
                               tax_year_changed, help_of(tool, 6), tool_prompt_left, tool_field_left);
  // Must come last, after the year field: the mark taken inside it separates the fields that stay
  // from those that are replaced.
  transfer_tail_fields(window, 0);
  run_tool_form(window);
}

// --- Blended rates ---

void blended_tax_screen() {
  blended_tax_inputs& b = in.blended_tax;
  if (b.first_use) {
    b.federal = tax_params.ordinary_income_rate;
    // The opening result is set directly, since this screen does not compute before the form runs.
    // It stands for the surtax applied and no state tax: 37% and 3.8% show as 40.8%. Clear puts
    // back the same sum.
    b.result = tax_params.ordinary_income_rate + tax_params.niit_rate;
    b.first_use = false;
  }
  std::int16_t window = open_input_window("Blended Federal and State Tax Rates", 4, 1);
  if (window < 0) return;
  tool_frame.window = window;
  at = {};
  at.first = add_percent(window, &b.federal, "Federal income tax rate:", help_of(CMD_BLENDED_TAX_RATES, 1));
  at.second = add_yes_no(window, &b.surtax, net_investment_tax_prompt(nullptr), help_of(CMD_BLENDED_TAX_RATES, 2));
  at.third = add_percent(window, &b.state, "State income tax rate:", help_of(CMD_BLENDED_TAX_RATES, 3));
  add_yes_no(window, &b.deductible, "Assume state tax deductibility in computing blended tax rates?",
             help_of(CMD_BLENDED_TAX_RATES, 4));
  add_result_heading(window);
  add_result(window, &b.result, "Blended income tax rate:", rate_flags, 0, 100, help_of(CMD_BLENDED_TAX_RATES, 5));
  add_tool_button_bar(window);
  run_tool_form(window);
}

tail_mark blend_tail;
// Positions in the blended investments window, where the rows depend on the classes held. A row
// that is not shown has -1, and set_if_shown then leaves it alone.
struct blend_positions {
  std::int16_t stocks = -1, dividend = -1, bonds = -1, interest = -1, cash = -1, cash_interest = -1;
  std::int16_t income = -1, exempt = -1, qualified = -1, growth = -1;
};
blend_positions bp;

void set_if_shown(std::int16_t position, double value) {
  if (position >= 0) show_real(tool_frame.window, position, value);
}

// The last argument names the class that was edited: 0 for stocks, 1 for bonds, 2 for cash. The
// same numbers choose the focus in rebuild_blend_if_needed.
std::int16_t allocation_changed(std::int16_t window, std::int16_t slot, int changed);
std::int16_t stocks_changed(std::int16_t w, std::int16_t s, input_event*) { return allocation_changed(w, s, 0); }
std::int16_t bonds_changed(std::int16_t w, std::int16_t s, input_event*) { return allocation_changed(w, s, 1); }
std::int16_t cash_changed(std::int16_t w, std::int16_t s, input_event*) { return allocation_changed(w, s, 2); }

void blend_fields(std::int16_t window, std::int16_t rebuild);
std::int16_t apply_blend(std::int16_t, std::int16_t, input_event*);
constexpr double most_rate = 1e9;

// Unlike add_percent, this accepts negative rates, as a class may lose value, and rates above
// 100%.
std::int16_t add_rate(std::int16_t window, double* value, const char* prompt, std::int16_t help) {
  return add_real_field(window, value, prompt, -most_rate, most_rate, rate_flags, -1, nullptr, tool_field_changed, help,
                        tool_prompt_left, tool_field_left);
}

// The allocations head the window; the rate fields of the classes held and
// the results below them are rebuilt when the classes held change.
void blend_fields(std::int16_t window, std::int16_t rebuild) {
  blended_investment_inputs& b = in.blend;
  // The mark is taken before the first allocation field, so a rebuild adds the allocations again
  // along with the rates and results.
  mark_form_fields(window, &blend_tail.count, &blend_tail.cursor, rebuild);
  // Cleared before the rows are added: a class no longer held must end up with -1, or a later
  // update would write to whatever field has taken the old position.
  bp = {};
  // The three flags record which rows this layout has. They are compared with the allocations to
  // decide on a rebuild, and compute_blend uses them to zero a share that has no field.
  b.had_stocks = b.stocks > 0;
  b.had_bonds = b.bonds > 0;
  b.had_cash = b.cash > 0;
  const auto help = [](int place) { return help_of(CMD_BLENDED_INVESTMENTS, place); };
  bp.stocks = add_percent(window, &b.stocks, "% allocated to stocks:", help(1), stocks_changed);
  if (b.had_stocks) {
    bp.dividend = add_rate(window, &b.dividend, "  Rate of dividend income (%):", help(2));
    add_percent(window, &b.qualified, "  % taxed as qualified dividends:", help(3));
    add_rate(window, &b.stock_growth, "  Rate of capital appreciation (%):", help(4));
  }
  bp.bonds = add_percent(window, &b.bonds, "% allocated to bonds:", help(5), bonds_changed);
  if (b.had_bonds) {
    bp.interest = add_rate(window, &b.interest, "  Rate of interest income (%):", help(6));
    add_percent(window, &b.exempt, "  % exempt from tax:", help(7));
    add_rate(window, &b.bond_growth, "  Rate of capital appreciation (%):", help(8));
  }
  bp.cash = add_percent(window, &b.cash, "% allocated to cash:", help(9), cash_changed);
  if (b.had_cash) bp.cash_interest = add_rate(window, &b.cash_interest, "  Rate of interest income (%):", help(10));
  add_result_heading(window, "Results:");
  bp.income =
      add_result(window, &b.income, "Blended rate of income (%):", rate_flags, -most_rate, most_rate, help(11), false);
  // The results after the first have no changed handler, and their positions go into bp because
  // compute_blend writes them one by one.
  if (b.had_bonds)
    bp.exempt = add_real_field(window, &b.exempt_share, "  Blended % of income exempt from tax:", 0, 100, rate_flags,
                               -1, nullptr, nullptr, help(12), tool_prompt_left, tool_field_left);
  if (b.had_stocks)
    bp.qualified = add_real_field(window, &b.qualified_share, "  Blended % of income taxed as qualified dividends:", 0,
                                  100, rate_flags, -1, nullptr, nullptr, help(13), tool_prompt_left, tool_field_left);
  bp.growth = add_real_field(window, &b.growth, "Blended rate of capital appreciation (%):", -most_rate, most_rate,
                             rate_flags, -1, nullptr, nullptr, help(14), tool_prompt_left, tool_field_left);
  add_tool_apply_bar(window, apply_blend);
  if (rebuild != 0) finish_window_layout(window);
}

// All three are written, since rebalancing after an edit to one class can alter the other two.
void show_allocations() {
  set_if_shown(bp.stocks, in.blend.stocks);
  set_if_shown(bp.bonds, in.blend.bonds);
  set_if_shown(bp.cash, in.blend.cash);
}

// Rebuilds the window when the classes held changed; the focus goes to the
// first rate of the class edited (when it is held).
void rebuild_blend_if_needed(std::int16_t window, int edited) {
  const blended_investment_inputs& b = in.blend;
  // What matters is whether a share is above zero, not its size. Stocks going from 60 to 50 keep
  // the layout; bonds going from 0 to 10 need their rate rows, and going back to 0 removes them.
  if ((b.stocks > 0) == b.had_stocks && (b.bonds > 0) == b.had_bonds && (b.cash > 0) == b.had_cash) return;
  blend_fields(window, 1);
  // The new result fields have new positions, so the results are computed and written once more.
  compute_tool_result();
  // After stocks are raised from 0 the focus goes to the dividend rate. When they are set to 0
  // that row is gone, its position is -1, and the focus stays with the stocks allocation.
  std::int16_t target = edited == 0 ? bp.dividend : edited == 1 ? bp.interest : bp.cash_interest;
  if (target < 0) target = edited == 0 ? bp.stocks : edited == 1 ? bp.bonds : bp.cash;
  focus_field(window, target, nullptr);
}

std::int16_t allocation_changed(std::int16_t window, std::int16_t slot, int changed) {
  if (!take_change(window, slot)) return 1;
  // The rebalancing works on a copy, which is then stored in full before anything is shown or
  // computed.
  allocation a{in.blend.stocks, in.blend.bonds, in.blend.cash};
  rebalance_allocation(a, changed);
  in.blend.stocks = a.stocks;
  in.blend.bonds = a.bonds;
  in.blend.cash = a.cash;
  show_allocations();
  compute_tool_result();
  // Last, because it may replace the fields; the slot passed in must not be relied on afterwards.
  rebuild_blend_if_needed(window, changed);
  return 1;
}

void blended_investments_screen() {
  std::int16_t window = open_input_window("Blended Investment Assumptions", 4, 1);
  if (window < 0) return;
  tool_frame.window = window;
  blend_fields(window, 0);
  // The computation has to follow blend_fields, which sets both the positions it writes to and the
  // flags for the classes held.
  compute_tool_result();
  run_tool_form(window);
}

void compute_blend() {
  blended_investment_inputs& b = in.blend;
  blend_inputs x;
  x.shares = {b.stocks, b.bonds, b.cash};
  x.dividend_rate = b.dividend;
  x.qualified_share = b.qualified;
  x.stock_appreciation = b.stock_growth;
  x.bond_interest = b.interest;
  x.exempt_share = b.exempt;
  x.bond_appreciation = b.bond_growth;
  x.cash_interest = b.cash_interest;
  // The shares and rates are passed for all three classes, whether or not their rows are shown.
  blend_results r = blend_investments(x);
  // A share whose field is not shown is 0.
  if (!b.had_stocks) r.qualified_share = 0;
  if (!b.had_bonds) r.exempt_share = 0;
  b.income = r.income_rate;
  b.growth = r.appreciation_rate;
  b.qualified_share = r.qualified_share;
  b.exempt_share = r.exempt_share;
  set_if_shown(bp.income, b.income);
  set_if_shown(bp.growth, b.growth);
  set_if_shown(bp.qualified, b.qualified_share);
  set_if_shown(bp.exempt, b.exempt_share);
}

// --- The common result step ---

double compute_single_result() {
  // Each result is stored in the calculator's own record as well as returned, so it is there for
  // the report and when the window is opened again. The return value is what compute_tool_result
  // checks and shows.
  switch (calculator_state.current_tool) {
    case CMD_PRESENT_VALUE: {
      auto& v = in.present;
      return v.result = present_value(v.amount, v.years, v.rate, v.frequency);
    }
    case CMD_FUTURE_VALUE: {
      auto& v = in.future;
      return v.result = future_value(v.amount, v.years, v.rate, v.frequency);
    }
    case CMD_LOAN_AMORTIZATION: {
      auto& l = in.loan;
      return l.payment = loan_payment(l.principal, l.payments, l.rate, l.frequency);
    }
    case CMD_INCOME_TAX:
    case CMD_CAPITAL_GAINS_TAX: {
      auto& t = calculator_state.current_tool == CMD_INCOME_TAX ? in.income_tax : in.gain_tax;
      flat_tax_result r =
          flat_tax(t.amount, t.federal, t.state, t.surtax != 0, tax_params.niit_rate, t.deductible != 0);
      // The parts are stored along with the total, although the window has a field for the total
      // alone.
      t.state_part = r.state;
      t.federal_part = r.federal;
      t.surtax_part = r.surtax;
      return t.result = r.total;
    }
    case TOOL_ESTATE_TAX:
    case TOOL_GIFT_TAX: {
      auto& t = transfer();
      transfer_tax_result r = is_estate() ? estate_tax(t.amount, t.charitable, t.third, t.prior, t.spousal, t.year)
                                          : gift_tax(t.amount, t.charitable, t.third, t.prior, t.spousal, t.year);
      t.taxable = r.taxable;
      t.tentative = r.tentative;
      t.prior_tax = r.prior_tax;
      t.credit = r.credit;
      t.exclusion = r.exclusion;
      return t.result = r.tax;
    }
    case TOOL_ANNUITY_TERMINATION: return compute_termination();
    case CMD_BLENDED_TAX_RATES: {
      auto& b = in.blended_tax;
      return b.result = blended_tax_rate(b.federal, b.surtax != 0, tax_params.niit_rate, b.state, b.deductible != 0);
    }
    // The caller handles the calculators with several results before it gets here, and a current
    // tool of -1 also ends up at this 0.
    default: return 0;
  }
}

// --- Clear ---

void set_integer_at(std::int16_t window, std::int16_t position, std::int16_t value) {
  std::int16_t slot = slot_at(window, position);
  if (slot >= 0) set_integer_field(window, slot, value);
}
// Setting the selection does not settle the marks on the rows, so the two are brought together
// here.
void set_list_at(std::int16_t window, std::int16_t position, std::int16_t item) {
  std::int16_t slot = slot_at(window, position);
  if (slot < 0) return;
  set_list_selection(window, slot, item);
  sync_list_choice(window, slot);
}

// Resets both the record and the fields on the window, so a new input has to be added in both
// places. Except for the blended investments, the cases write a known result and do not compute
// one. Calculators kept elsewhere return through their own clear function and skip the focus step
// at the end.
std::int16_t clear_tool_inputs(std::int16_t window, std::int16_t, input_event* event) {
  const int tool = calculator_state.current_tool;
  std::int16_t focus = at.first;
  switch (tool) {
    case CMD_PRESENT_VALUE:
    case CMD_FUTURE_VALUE: {
      auto& v = tool == CMD_PRESENT_VALUE ? in.present : in.future;
      v.frequency = 0;
      // Pairs a position with the address of its value, so one pass clears the record and the
      // field together. The frequency, at.fourth, is a list and is handled apart.
      for (auto [position, value] :
           {std::pair{at.first, &v.amount}, {at.second, &v.years}, {at.third, &v.rate}, {at.fifth, &v.result}}) {
        *value = 0;
        show_real(window, position, 0);
      }
      set_list_at(window, at.fourth, 0);
      break;
    }
    case CMD_LOAN_AMORTIZATION: {
      auto& l = in.loan;
      l.principal = l.rate = l.payment = 0;
      l.payments = l.frequency = 0;
      l.periods = 1;  // the list shows "Annual" again, so rescale from it
      show_real(window, at.first, 0);
      set_list_at(window, at.second, 0);
      set_integer_at(window, at.third, 0);
      show_real(window, at.fourth, 0);
      show_real(window, at.fifth, 0);
      break;
    }
    case CMD_LIFE_EXPECTANCY:
    case CMD_FUTURE_BEQUEST: return clear_lives_tool(window);
    case TOOL_ANNUITY_TERMINATION: return clear_termination_tool(window);
    case TOOL_STOCK_VALUATION: return clear_stock_valuation(window);
    case CMD_INCOME_TAX:
    case CMD_CAPITAL_GAINS_TAX: {
      auto& t = tool == CMD_INCOME_TAX ? in.income_tax : in.gain_tax;
      t.amount = t.state = t.result = 0;
      // Clear goes back to the rate from the tax settings and not to 0, as on the first opening,
      // and the surtax question returns to yes.
      t.federal = tool == CMD_INCOME_TAX ? tax_params.ordinary_income_rate : tax_params.capital_gain_rate;
      t.surtax = 1;
      show_real(window, at.first, 0);
      show_real(window, at.second, t.federal);
      set_yes_no_value(window, at.third, &t.surtax);
      show_real(window, at.fourth, 0);
      show_real(window, tool_frame.result_field, 0);
      break;
    }
    case TOOL_ESTATE_TAX:
    case TOOL_GIFT_TAX: {
      auto& t = transfer();
      t.amount = t.charitable = t.prior = t.spousal = t.result = 0;
      // For a gift the annual exclusion comes back, the same starting value that
      // transfer_tax_screen loads.
      t.third = is_estate() ? 0 : tax_params.annual_gift_exclusion;
      for (auto [position, value] : {std::pair{at.first, t.amount},
                                     {at.second, t.charitable},
                                     {at.third, t.third},
                                     {at.fourth, t.prior},
                                     {at.fifth, t.spousal}})
        show_real(window, position, value);
      const bool shown = t.question_shown;
      t.year = in.this_year;
      set_integer_at(window, at.sixth, t.year);
      if ((t.year >= tax_params.sunset_year) != shown) transfer_tail_fields(window, 1);
      show_real(window, tool_frame.result_field, 0);
      break;
    }
    case CMD_BLENDED_TAX_RATES: {
      auto& b = in.blended_tax;
      b.federal = tax_params.ordinary_income_rate;
      b.surtax = 1;
      b.state = 0;
      b.result = tax_params.ordinary_income_rate + tax_params.niit_rate;
      show_real(window, at.first, b.federal);
      set_yes_no_value(window, at.second, &b.surtax);
      show_real(window, at.third, 0);
      show_real(window, tool_frame.result_field, b.result);
      break;
    }
    case CMD_BLENDED_INVESTMENTS: {
      auto& b = in.blend;
      // Replaces the whole record, the flags for the rows shown included, so the window must be
      // rebuilt before the results are computed.
      b = blended_investment_inputs{};
      blend_fields(window, 1);
      compute_blend();
      // This calculator keeps its positions in bp; at is not filled here, so the focus set above
      // would lead nowhere.
      focus = bp.stocks;
      break;
    }
    default: break;
  }
  if (focus >= 0) focus_field(window, focus, event);
  return 1;
}

// Apply of the blended investments: the blended rates become the investment
// defaults, and the open case's yearly inputs take them.
std::int16_t apply_blend(std::int16_t, std::int16_t, input_event*) {
  if (!confirm_apply("Apply these new investment assumptions? Cancel to preserve your existing investment "
                     "assumptions."))
    return 1;
  const auto& b = in.blend;
  // The order of these four is fixed: income, growth, qualified share, exempt share. It has to
  // agree with the code that reads the defaults.
  default_investment_rates[0] = b.income;
  default_investment_rates[1] = b.growth;
  default_investment_rates[2] = b.qualified_share;
  default_investment_rates[3] = b.exempt_share;
  // The defaults are changed in either case; the yearly inputs are reset only if there are case
  // lists to hold them.
  if (case_lists_exist()) reset_yearly_investment_inputs();
  return 1;
}

}  // namespace

// Half of a pair with tool_list_left: the row noted here is what leaving the list is compared
// with, so both handlers must be given to the same field.
std::int16_t tool_list_entered(std::int16_t window, std::int16_t slot, input_event*) {
  list_value_on_entry = list_selection(window, slot);
  return 0;
}

// Computes only if the row differs from the one on entry, so passing through a list without a
// choice costs nothing.
std::int16_t tool_list_left(std::int16_t window, std::int16_t slot, input_event*) {
  sync_list_choice(window, slot);
  if (list_selection(window, slot) != list_value_on_entry) compute_tool_result();
  return 1;
}

// The stored selection decides, and the marks are made to follow it. Fields that are not lists, or
// have no selection, are left untouched.
void sync_list_choice(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_LIST || f->part.list.selection == nullptr) return;
  const std::int16_t chosen = *f->part.list.selection;
  // The mark of row i is at index i + 1: with row 3 chosen, marks[4] should be set and the others
  // clear. Rows that already agree are skipped, so set_list_item_mark is called just for those
  // that differ.
  if (f->part.list.marks != nullptr)
    for (std::int16_t i = 0; i < f->part.list.item_count; ++i)
      if ((f->part.list.marks[i + 1] != 0) != (i == chosen))
        set_list_item_mark(window, slot, i, static_cast<std::int16_t>(i == chosen ? 1 : 0));
}

// take_change says whether the entry really brought a new value; without one the result is left as
// it is. The return value is 1 in both cases.
std::int16_t tool_field_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) compute_tool_result();
  return 1;
}

std::int16_t tool_list_changed(std::int16_t window, std::int16_t slot, std::int16_t) {
  if (take_change(window, slot)) compute_tool_result();
  return 1;
}

// The single way from a change to a result. Calculators with several results write their own
// fields and return early; the others give one number, which is shown in the slot that add_result
// noted.
std::int16_t compute_tool_result() {
  const int tool = calculator_state.current_tool;
  if (tool == CMD_LIFE_EXPECTANCY || tool == CMD_FUTURE_BEQUEST) {
    compute_lives_tool();
    return 1;
  }
  if (tool == CMD_BLENDED_INVESTMENTS) {
    compute_blend();
    return 1;
  }
  if (tool == TOOL_STOCK_VALUATION) {
    compute_stock_valuation();
    show_stock_totals();
    return 1;
  }
  double result = compute_single_result();
  // The result is already stored in its record by now. Without a window or a result slot there is
  // nothing more to do, which lets transfer_tax_screen call this before its window is open.
  if (tool_frame.result_slot < 0 || tool_frame.window < 0) return 1;
  // The limit itself is refused too. After the message the field is given 0, a value within its
  // range.
  if (result >= tool_result_limit) {
    report_message("Result exceeds 1,000,000,000,000.00 and is too large to display.", MSG_ERROR);
    result = 0;
  }
  set_real_field(tool_frame.window, tool_frame.result_slot, result);
  return 1;
}

void add_result_heading(std::int16_t window, const char* text) {
  layout_cursor_add(static_cast<std::int16_t>(2 * 16));
  const char* lines[] = {text, nullptr};
  add_text_lines(window, lines, 0, 0, tool_prompt_left);
}

void add_tool_button_bar(std::int16_t window) {
  static const button_record bar[] = {{nullptr, nullptr, calculate_button, 1, 1, -1, 1, "C&alculate"},
                                      {nullptr, nullptr, clear_tool_inputs, 1, 2, -1, 1, "C&lear"},
                                      {nullptr, nullptr, view_button, 1, 3, -1, 1, "V&iew"},
                                      {nullptr, nullptr, print_button, 1, 4, -1, 1, "P&rint"},
                                      {nullptr, nullptr, nullptr, 1, 5, -1, 1, "&Done"}};
  // The count must match the rows of the array above.
  add_bar(window, bar, 5);
}

namespace {
// The tool button bar with one button of the tool's own after Calculate.
void add_tool_bar_with(std::int16_t window, const button_record& own) {
  // Repeats the buttons of the common bar around the tool's own, so a change to a common button
  // has to be made in both arrays.
  button_record bar[] = {{nullptr, nullptr, calculate_button, 1, 1, -1, 1, "C&alculate"},
                         own,
                         {nullptr, nullptr, clear_tool_inputs, 1, 2, -1, 1, "C&lear"},
                         {nullptr, nullptr, view_button, 1, 3, -1, 1, "V&iew"},
                         {nullptr, nullptr, print_button, 1, 4, -1, 1, "P&rint"},
                         {nullptr, nullptr, nullptr, 1, 5, -1, 1, "&Done"}};
  add_bar(window, bar, 6);
}
}  // namespace

void add_tool_reload_bar(std::int16_t window, field_handler reload) {
  add_tool_bar_with(window, {nullptr, nullptr, reload, 1, 6, -1, 1, "&Reload"});
}

void add_tool_apply_bar(std::int16_t window, field_handler apply_handler) {
  add_tool_bar_with(window, {nullptr, nullptr, apply_handler, 1, 7, -1, 3, "App&ly"});
}

bool confirm_apply(const char* text) {
  platform::MessageWindow question;
  question.title = product_name;
  question.icon = 3;  // the look of a warning, without the bell
  question.lines = format_message_lines(text, 0, false);
  question.buttons = {"App&ly", "Ca&ncel"};
  // Measured from the formatted lines, so it has to come after they are set.
  question.width = message_window_width(question.lines);
  int pressed = run_message_window(question);
  // Buttons are numbered from 0 in the order given above, so Apply is 0; Cancel and any other
  // value count as no.
  return pressed == 0;
}

// The last step of a screen, after all its fields are added. It comes back when the form has
// ended, and open_tool relies on that to reset the shared state.
void run_tool_form(std::int16_t window) {
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
}

void open_tool(int command) {
  // The frame, the field positions and the current tool exist once, so a second calculator would
  // take them away from the first. It is refused with a beep.
  if (calculator_state.tool_open != 0) {
    error_beep();
    return;
  }
  // The demonstration command lies inside the range of the calculators but is not one, so it is
  // excluded by name. Refused commands return before any state is changed.
  if (command < CMD_PRESENT_VALUE || command > CMD_STOCK_VALUATION || command == CMD_DEMONSTRATION) return;
  calculator_state.tool_open = 1;
  // Set before the screen runs, because the helpers used while building it, is_estate among them,
  // already ask which tool is current.
  calculator_state.current_tool = static_cast<std::int16_t>(command);
  tool_frame = tool_frame_record{};
  switch (command) {
    case CMD_PRESENT_VALUE:
      time_value_screen(in.present, CMD_PRESENT_VALUE, "Present Value",
                        "Amount to be received in future:", "Years until amount will be received:", "Present value:");
      break;
    case CMD_FUTURE_VALUE:
      time_value_screen(in.future, CMD_FUTURE_VALUE, "Future Value",
                        "Amount to be invested:", "Years amount will be invested:", "Future value:");
      break;
    case CMD_LOAN_AMORTIZATION: loan_screen(); break;
    case CMD_LIFE_EXPECTANCY: life_expectancy_screen(); break;
    case CMD_FUTURE_BEQUEST: future_bequest_screen(); break;
    case CMD_INCOME_TAX: flat_tax_screen(in.income_tax, CMD_INCOME_TAX, false); break;
    case CMD_CAPITAL_GAINS_TAX: flat_tax_screen(in.gain_tax, CMD_CAPITAL_GAINS_TAX, true); break;
    case TOOL_ESTATE_TAX:
    case TOOL_GIFT_TAX: transfer_tax_screen(); break;
    case CMD_BLENDED_TAX_RATES: blended_tax_screen(); break;
    case CMD_BLENDED_INVESTMENTS: blended_investments_screen(); break;
    case TOOL_ANNUITY_TERMINATION: termination_screen(); break;
    case TOOL_STOCK_VALUATION: stock_valuation_screen(); break;
    default: break;
  }
  // Undone in one place for all screens, including those that returned because no window could be
  // opened. If tool_open stayed set, no calculator could be opened again.
  tool_frame = tool_frame_record{};
  calculator_state.tool_open = 0;
  calculator_state.current_tool = -1;
}
