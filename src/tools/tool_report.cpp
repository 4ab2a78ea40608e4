/*
 * Lays out the report of whichever calculator calculator_state.current_tool names, and registers
 * it as a print job. The job first runs the report with output suppressed to count its pages, then
 * runs it again for a requested page; both go through tool_results_report, which draws the
 * heading, the assumptions, the results and the footer. Figures come mostly from the calculators'
 * stored records, though the loan schedule is worked out here. Assumption routines leave row
 * numbers in file-level variables that the result routines cite, so they must run first in the
 * same pass.
 */
#include "tools/tool_report.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/calculator_state.h"
#include "calc/mortality.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "config/tax_settings.h"
#include "export/export_calls.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/pagination.h"
#include "output/text_format.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "tools/calculators.h"
#include "tools/lives_tool.h"
#include "tools/stock_tool.h"
#include "tools/termination_tool.h"

namespace {
constexpr int W = 70;
// Left column of the report area. tool_results_report sets it again on each run, so the value here
// is only a start.
int L = 5;
auto& in = tool_inputs;

void bold() { set_font_bold(1); }
void plain() { set_font_plain(1); }

// Amounts with dollar sign and cents; rates held as fractions as percentages
// with the fewest decimals up to four.
void money_row(const char* label, double x, int lines = 2) { print_number_row(label, x, -2, 1, L, W, lines); }
// Takes a rate already in percent; callers holding a fraction multiply by 100 first. A negative
// column stands for the current L.
void percent_row(const char* label, double percent, int lines = 2, int column = -1, int width = W) {
  print_percent_row(label, percent, -4, column < 0 ? L : column, width, lines);
}
// The plain number with the fewest decimals (up to six).
void plain_number_row(const char* label, double x, int lines = 2) {
  // The formatting calls take a count of decimals as a negative number, hence the minus sign.
  print_number_row(label, x, -decimal_places(x, 0), 0, L, W, lines);
}

// Numbered rows: "[n]" at L, the label five columns further.
int next_ref = 0;
// The counter is raised before printing, so the first row is [1], and the number is returned for
// later formulas to cite. The width shrinks by the five columns the number takes, which keeps the
// amounts aligned at the right edge.
int numbered_money(const char* label, double x) {
  print_numbered_number_row(++next_ref, label, x, -2, 1, 0, L, 5, W - 5, 1);
  return next_ref;
}
// Unlike percent_row this takes a fraction: 0.24 prints as 24%.
int numbered_percent(const char* label, double fraction) {
  print_numbered_percent_row(++next_ref, label, fraction * 100, -4, L, 5, W - 5, 1);
  return next_ref;
}
int numbered_integer(const char* label, int value) {
  print_numbered_integer_row(++next_ref, label, value, L, 5, W - 5, 1);
  return next_ref;
}
std::string ref(int k) { return "[" + std::to_string(k) + "]"; }

// --- Present and future value ---
void time_value_rows(bool present) {
  const time_value_inputs& v = present ? in.present : in.future;
  money_row(present ? "Amount To Be Received in Future" : "Amount To Be Invested", v.amount);
  plain_number_row(present ? "Years Until Amount Will Be Received" : "Years Amount Will Be Invested", v.years);
  percent_row("Annual Interest Rate", v.rate);
  // The frequency indexes the name table directly, so it must be one of the table's codes.
  print_label_value_row("Compounding Frequency", payment_frequency_names[v.frequency], L, W, 2);
}

// --- Loan amortization ---
void amortization_heading() {
  bold();
  // The widths add up to 70, the report width, and must match the cells written by
  // amortization_row.
  const int widths[] = {6, 16, 16, 16, 16};
  const char* first[] = {"Payment", "Payment", "Interest", "Principal", "Remaining"};
  const char* second[] = {"Number", "Amount", "Portion", "Portion", "Principal"};
  for (const char* const* line : {first, second}) {
    move_to_column(L);
    write_left_cell(line[0], widths[0]);
    for (int k = 1; k < 5; ++k) write_right_cell(line[k], widths[k]);
    end_columns_advance_lines(1);
  }
  plain();
  advance_lines(1);
}
void amortization_row(const char* number, const double* values, bool with_amounts) {
  move_to_column(L);
  write_left_cell(number, 6);
  for (int k = 0; k < 4; ++k) {
    // Skipped cells still take their 16 columns, so on the opening row the balance lands under its
    // heading.
    if (!with_amounts && k < 3) {
      skip_cell(16);
      continue;
    }
    print_number_cell(values[k], 16, -2, 1);
  }
  end_columns_advance_lines(1);
}
void loan_rows() {
  const loan_inputs& l = in.loan;
  money_row("Principal Amount of Loan", l.principal);
  print_label_value_row("Payment Frequency", payment_frequency_names[l.frequency], L, W, 2);
  print_integer_row("Number of Payments", l.payments, L, W, 2);
  percent_row("Annual Interest Rate", l.rate);
}
// Builds the schedule row by row from the stored payment. For 1,000 at 12% in 3 monthly payments
// of 340.02, the first row has interest 10.00 and principal 330.02 and leaves 669.98; the second
// leaves 336.66; the last pays 336.66 plus 3.37, or 340.03.
void loan_results() {
  const loan_inputs& l = in.loan;
  amortization_heading();
  double remaining = l.principal;
  const double start[4] = {0, 0, 0, remaining};
  // Opening row: no payment number and only the starting balance.
  amortization_row("", start, false);
  const double periods = periods_per_year(l.frequency);
  const auto to_cents = [](double x) { return round_decimal(x, -2, 1); };
  double paid = 0, interest_sum = 0, principal_sum = 0;
  // Every figure in cents, as a lender keeps the account, so that each row
  // foots (payment = interest + principal, the balance drops by the
  // principal) and the totals foot with the rows. The last payment is the
  // balance with the interest due on it, which the rounding of the payment
  // to cents makes a little more or less than the others.
  for (int n = 1; n <= l.payments; ++n) {
    const double interest = to_cents(remaining * l.rate / 100 / periods);
    double payment = l.payment;
    double part = to_cents(payment - interest);
    // Besides the last row, this catches a payment that would repay more than is owed. The balance
    // then reaches zero early, and any rows left show zero amounts instead of a negative balance.
    if (n == l.payments || part > remaining) {
      part = remaining;
      payment = to_cents(part + interest);
    }
    remaining = to_cents(remaining - part);
    paid += payment;
    interest_sum += interest;
    principal_sum += part;
    // Checked just before the row is written, so a row that opens a new page gets the column
    // headings above it.
    if (page_break_pending) amortization_heading();
    const double row[4] = {payment, interest, part, remaining};
    amortization_row(std::to_string(n).c_str(), row, true);
  }
  advance_lines(1);
  bold();
  move_to_column(L);
  write_left_cell("Total", 6);
  // In the spreadsheet the three totals are sums over the payment rows: the
  // last stands two rows above the total row, the first payments + 1. The
  // remaining principal is the final balance, not a sum of balances.
  const double totals[4] = {paid, interest_sum, principal_sum, remaining};
  for (int k = 0; k < 4; ++k) {
    // With 12 payments the call gets 13 and 2: the blank line above separates the last payment
    // from the total, and eleven more payment rows lie before it.
    if (output_device == OUTPUT_EXCEL && l.payments > 0 && k < 3) SendSum(static_cast<std::int16_t>(l.payments + 1), 2);
    print_number_cell(totals[k], 16, -2, 1);
  }
  end_columns_advance_lines(2);
  plain();
}

// --- Life expectancy and future bequest ---
void lives_rows(bool bequest) {
  // Both calculators keep the same kind of record, so the flag picks the record and adds the two
  // rows that only a bequest has.
  const lives_tool_record& r = bequest ? bequest_lives : life_expectancy_lives;
  const char* table = mortality_table_label(r.table);
  print_label_value_row("Mortality Table", table, L, W, 2);
  if (bequest) {
    money_row("Bequest Amount Anticipated", r.amount);
    percent_row("Annual Interest Rate for Discounting Bequest", r.rate);
  }
  print_label_value_row(bequest ? "Bequest Valuation Date" : "Life Expectancy Determination Date", r.date, L, W, 2);
  const std::string name = table;
  // Whether a life's sex is printed depends on the text of the table label. A change to the
  // wording of those labels would drop the sex from the report.
  const bool sexes = name.find("2012 IAR") != std::string::npos || name.find("Annuity 2000") != std::string::npos;
  for (int i = 0; i < r.count && i < max_tool_lives; ++i) {
    std::string label = "Life " + std::to_string(i + 1);
    // A nonzero birth value means the life was entered by date of birth; otherwise the age is
    // shown.
    std::string value = r.birth[i] != 0 ? std::string("Born ") + r.birth_dates[i] : "Age " + std::to_string(r.ages[i]);
    if (sexes) value += r.sex[i] != 0 ? ", Male" : ", Female";
    // Lives are listed on consecutive lines, with a blank line only after the last.
    print_label_value_row(label.c_str(), value.c_str(), L, W, i + 1 == r.count ? 2 : 1);
  }
}
void lives_results(bool bequest) {
  const lives_tool_record& r = bequest ? bequest_lives : life_expectancy_lives;
  if (bequest)
    money_row("Present Value of Bequest", r.result);
  else
    print_number_row("Life Expectancy", r.result, -1, 0, L, W, 2);
}

// --- Income and capital gains tax ---
int flat_income = 0, flat_state = 0, flat_federal = 0, flat_surtax = 0;
// Prints the inputs and keeps their row numbers; a zero number means that the rate was zero and
// has no row. With all rates present the amount is [1], state [2], federal [3] and surtax [4].
void flat_tax_rows(bool gains) {
  const flat_tax_inputs& t = gains ? in.gain_tax : in.income_tax;
  flat_income = numbered_money(gains ? "Taxable Capital Gain" : "Taxable Income", t.amount);
  flat_state = flat_federal = flat_surtax = 0;
  if (t.state != 0) {
    const char* label =
        gains ? (t.deductible ? "State Capital Gains Tax Rate (deductible)"
                              : "State Capital Gains Tax Rate (not deductible)")
              : (t.deductible ? "State Income Tax Rate (deductible)" : "State Income Tax Rate (not deductible)");
    flat_state = numbered_percent(label, t.state);
  }
  if (t.federal != 0)
    flat_federal = numbered_percent(gains ? "Federal Capital Gains Tax Rate" : "Federal Income Tax Rate", t.federal);
  // The stored surtax field only says whether the tax applies; the rate printed comes from the tax
  // settings.
  if (t.surtax != 0) flat_surtax = numbered_percent("Net Investment Income Tax Rate", tax_params.niit_rate);
}
void flat_tax_results(bool gains) {
  const flat_tax_inputs& t = gains ? in.gain_tax : in.income_tax;
  // Numbers of the tax rows printed, collected for the formula of the total.
  std::vector<int> printed;
  int state_row = 0;
  if (t.state_part != 0) {
    const std::string label = std::string(gains ? "State Capital Gains Tax " : "State Income Tax ") + "(" +
                              ref(flat_income) + " x " + ref(flat_state) + ")";
    state_row = numbered_money(label.c_str(), t.state_part);
    printed.push_back(state_row);
  }
  // Shows the base that flat_tax used. With state tax in row [5] and deductible, the federal
  // formula reads (([1] - [5]) x [3]); otherwise it is ([1] x [3]).
  auto formula = [&](int rate) {
    if (state_row != 0 && t.deductible != 0)
      return "((" + ref(flat_income) + " - " + ref(state_row) + ") x " + ref(rate) + ")";
    return "(" + ref(flat_income) + " x " + ref(rate) + ")";
  };
  if (t.federal_part != 0) {
    const std::string label =
        std::string(gains ? "Federal Capital Gains Tax " : "Federal Income Tax ") + formula(flat_federal);
    printed.push_back(numbered_money(label.c_str(), t.federal_part));
  }
  if (t.surtax_part != 0) {
    const std::string label = "Net Investment Income Tax " + formula(flat_surtax);
    printed.push_back(numbered_money(label.c_str(), t.surtax_part));
  }
  // A single tax needs no total, since the total would only repeat it. A zero result still prints
  // its total row, so the section is not left empty when no tax was due.
  if (printed.size() < 2 && t.result != 0) return;
  std::string label = gains ? "Total Capital Gains Tax" : "Total Income Tax";
  if (!printed.empty()) {
    label += " (";
    for (std::size_t k = 0; k < printed.size(); ++k) label += (k == 0 ? "" : " + ") + ref(printed[k]);
    label += ")";
  }
  numbered_money(label.c_str(), t.result);
}

// --- Estate and gift tax ---
int tt_amount = 0, tt_charitable = 0, tt_third = 0, tt_prior = 0, tt_exclusion = 0, tt_spousal = 0, tt_year = 0;
// Prints the inputs of either tax and keeps their row numbers for transfer_tax_results. The third
// amount means marital and other deductions for an estate, but the annual exclusion for a gift.
void transfer_tax_rows(bool estate) {
  const transfer_tax_inputs& t = estate ? in.estate : in.gift;
  tt_amount = numbered_money(estate ? "Value of Estate" : "Gift Amount", t.amount);
  tt_charitable =
      numbered_money(estate ? "Estate Tax Charitable Deduction" : "Gift Tax Charitable Deduction", t.charitable);
  tt_third = numbered_money(estate ? "Marital and Other Estate Tax Deductions" : "Annual Exclusion Available to Gift",
                            t.third);
  tt_prior = numbered_money("Prior Taxable Gifts", t.prior);
  // The spousal row needs both a positive amount and the tax module's agreement for that year.
  const bool spousal = t.spousal > 0 && (estate ? estate_has_spousal_exclusion(t.spousal, t.year) != 0
                                                : gift_has_spousal_exclusion(t.spousal, t.year) != 0);
  // The exclusion label cites the year row before it is printed, so its number is worked out
  // ahead. After four rows the exclusion is [5], and the year is [6], or [7] when the spousal row
  // comes between. Adding a row here means changing this sum.
  const int year_ref = next_ref + 1 + (spousal ? 2 : 1);
  const std::string label = exclusion_name(t.year, true) + " (for year on " + ref(year_ref) + ")";
  tt_exclusion = numbered_money(label.c_str(), t.exclusion);
  tt_spousal = spousal ? numbered_money("Deceased Spousal Unused Exclusion", t.spousal) : 0;
  tt_year = numbered_integer(estate ? "Year of Death" : "Year of Gift", t.year);
}
void transfer_tax_results(bool estate) {
  const transfer_tax_inputs& t = estate ? in.estate : in.gift;
  const std::string kind = estate ? "Estate" : "Gift";
  // Each row is printed before the label that cites it is built. Without a spousal row the
  // assumptions end at [6], so the taxable amount is [7], tentative tax [8], credit [9], prior tax
  // [10], and the final tax reads [8] - [9] - [10].
  const int taxable = numbered_money((std::string(estate ? "Taxable Estate (" : "Taxable Gift (") + ref(tt_amount) +
                                      " - " + ref(tt_charitable) + " - " + ref(tt_third) + ")")
                                         .c_str(),
                                     t.taxable);
  const int tentative = numbered_money(("Tentative " + kind + " Tax (tax on (" + ref(taxable) + " + " + ref(tt_prior) +
                                        ") for year in " + ref(tt_year) + ")")
                                           .c_str(),
                                       t.tentative);
  // tt_spousal is zero when that row was left out, so the label never cites a row that is not
  // there.
  const std::string credit_label =
      tt_spousal != 0 ? kind + " Tax Credit (for exclusions on " + ref(tt_exclusion) + " + " + ref(tt_spousal) + ")"
                      : kind + " Tax Credit (for exclusion on " + ref(tt_exclusion) + ")";
  const int credit = numbered_money(credit_label.c_str(), t.credit);
  const int prior_tax = numbered_money(("Gift Tax Payable on Prior Taxable Gifts (tax on " + ref(tt_prior) +
                                        " for year in " + ref(tt_year) + ")")
                                           .c_str(),
                                       t.prior_tax);
  numbered_money(
      ("Federal " + kind + " Tax (" + ref(tentative) + " - " + ref(credit) + " - " + ref(prior_tax) + ")").c_str(),
      t.result);
}

// --- Blended tax rates ---
int bt_state = 0, bt_federal = 0, bt_surtax = 0;
void blended_tax_rows() {
  const blended_tax_inputs& b = in.blended_tax;
  // Cleared on each run so that a rate now zero does not keep the row number of an earlier report.
  bt_state = bt_federal = bt_surtax = 0;
  if (b.state != 0)
    bt_state =
        numbered_percent(b.deductible ? "State Income Tax Rate (deductible)" : "State Income Tax Rate (not deductible)",
                         b.state);
  if (b.federal != 0) bt_federal = numbered_percent("Federal Income Tax Rate", b.federal);
  if (b.surtax != 0) bt_surtax = numbered_percent("Net Investment Income Tax Rate", tax_params.niit_rate);
}
void blended_tax_results() {
  const blended_tax_inputs& b = in.blended_tax;
  // Only the stored result is printed; the line beneath it explains the result in terms of the
  // numbered rows.
  print_percent_row("Blended Income Tax Rate", b.result * 100, -4, L, W, 1);
  const int s = bt_state, f = bt_federal, n = bt_surtax;
  const bool d = b.deductible != 0;
  std::string line;
  // The wording follows blended_tax_rate. With state [1], federal [2] and surtax [3], a deductible
  // state tax gives (((1.0 - [1]) x ([2] + [3])) + [1]). Without a state rate there is nothing to
  // deduct, so federal and surtax simply add.
  if (s && f && n)
    line = d ? "(((1.0 - " + ref(s) + ") x (" + ref(f) + " + " + ref(n) + ")) + " + ref(s) + ")"
             : "(" + ref(s) + " + " + ref(f) + " + " + ref(n) + ")";
  else if (s && f)
    line = d ? "(((1.0 - " + ref(s) + ") x " + ref(f) + ") + " + ref(s) + ")" : "(" + ref(s) + " + " + ref(f) + ")";
  else if (f && n)
    line = "(" + ref(f) + " + " + ref(n) + ")";
  else if (s && n)
    line = d ? "(((1.0 - " + ref(s) + ") x " + ref(n) + ") + " + ref(s) + ")" : "(" + ref(s) + " + " + ref(n) + ")";
  else
    line = "([1])";
  print_text_line(line.c_str(), L + 5, 2);
}

// --- Blended investments ---
void blend_percent(const char* label, double fraction, bool indented, int lines = 1) {
  // Narrower in the spreadsheet, where the indent takes a cell of its own.
  const int width = output_device == OUTPUT_EXCEL ? excel_width_if(W - 8, 1) : W;
  // The start moves right by two and the width shrinks by two, so indented and plain percentages
  // end in the same column.
  if (indented)
    print_percent_row(label, fraction * 100, -4, L + 2, width - 2, lines);
  else
    print_percent_row(label, fraction * 100, -4, L, width, lines);
}
void blend_rows() {
  const blended_investment_inputs& b = in.blend;
  blend_percent("% Allocated to Stocks", b.stocks, false);
  // A class with no share shows only its allocation, since its rates have no effect on the blend.
  if (b.stocks != 0) {
    blend_percent("Rate of Dividend Income", b.dividend, true);
    blend_percent("% Taxed as Qualified Dividends", b.qualified, true);
    blend_percent("Rate of Capital Appreciation", b.stock_growth, true);
  }
  advance_lines(1);
  blend_percent("% Allocated to Bonds", b.bonds, false);
  if (b.bonds != 0) {
    blend_percent("Rate of Interest Income", b.interest, true);
    blend_percent("% Exempt from Tax", b.exempt, true);
    blend_percent("Rate of Capital Appreciation", b.bond_growth, true);
  }
  advance_lines(1);
  blend_percent("% Allocated to Cash", b.cash, false);
  if (b.cash != 0) blend_percent("Rate of Interest Income", b.cash_interest, true);
  advance_lines(1);
}
void blend_results() {
  const blended_investment_inputs& b = in.blend;
  blend_percent("Blended Rate of Income", b.income, false);
  // The two income shares are printed only for classes held; for the others they are zero by
  // definition.
  if (b.bonds != 0) blend_percent("Blended % of Income Exempt from Tax", b.exempt_share, true);
  if (b.stocks != 0) blend_percent("Blended % of Income Taxed as Qualified Dividends", b.qualified_share, true);
  advance_lines(1);
  blend_percent("Blended Rate of Capital Appreciation", b.growth, false, 2);
}

// --- Gift annuity termination ---
bool any_gain() {
  // Decides whether the schedule gets a capital gain column, and the final-year list a gain row.
  // Amounts below 0.0001 count as none, the same threshold the deduction uses.
  const termination_inputs& t = termination_tool.in;
  for (int k = 0; k < t.rows; ++k)
    if (t.row[k].gain >= 0.0001) return true;
  return false;
}
// Returns the first nonzero answer of the text formatter, which makes tool_results_report skip the
// results section.
int termination_rows() {
  const termination_inputs& t = termination_tool.in;
  print_label_value_row("Reason for Computing Deduction",
                        t.reason != 0 ? "Annuitant(s) reassigned payments to charity" : "Death of last annuitant", L, W,
                        2);
  money_row("Total Amount Payable in First Partial Year", t.first_payment, 1);
  money_row("Total Amount Payable in Each Full Year", t.full_payment, 1);
  money_row("Total Amount Paid in Final Year", t.final_payment, 1);
  print_integer_row("Year of Final Payment", t.final_year, L, W, 1);
  advance_lines(1);
  print_text_line("Breakdown of Annuity before Termination:", L, 1);
  // The schedule as a column block at the right end of the area.
  const bool gain = any_gain();
  const int k = gain ? 2 : 1;
  // The block ends at the right edge of the report area: with a gain column it is 40 wide and
  // starts 30 columns in, without one it is 25 wide and starts 45 in. The widths in the .STARTCOL
  // line add up to the same figures.
  begin_text_block(0, L + W - 10 - 15 * k, 10 + 15 * k, 0, 0);
  int stop = 0;
  // Once the formatter has answered nonzero, later lines are not sent and that answer is kept for
  // the caller.
  auto line = [&](const std::string& text) { stop = stop != 0 ? stop : format_text_line(text.c_str()); };
  line(gain ? ".STARTCOL 10 15 15" : ".STARTCOL 10 15");
  line(".LCOL");
  // The headings are stacked over two lines, Capital over Gain and Tax-free over Portion. Each
  // heading or data line must fill the same number of cells as .STARTCOL declares.
  if (gain) line("Capital"), line(".RCOL");
  line("Tax-free"), line(".RCOL"), line(".br");
  line(".LCOL");
  if (gain) line("Gain"), line(".RCOL");
  line("Portion"), line(".RCOL"), line(".br"), line(".br");
  for (int r = 0; r < t.rows; ++r) {
    const termination_row& row = t.row[r];
    line(row.end == termination_onward ? std::to_string(row.start) + " onward"
                                       : std::to_string(row.start) + " to " + std::to_string(row.end));
    line(".LCOL");
    if (gain) line(dollars_and_cents_text(row.gain)), line(".RCOL");
    line(dollars_and_cents_text(row.tax_free)), line(".RCOL"), line(".br");
  }
  line(".ENDCOL");
  // Called even after a stop, so that a block once begun is closed.
  end_text_block();
  return stop;
}
void termination_results() {
  const termination_inputs& t = termination_tool.in;
  const termination_result& r = termination_tool.result;
  const bool gain = any_gain();
  // The amount is rounded to cents, so anything real is at least 0.01 and the threshold only
  // filters out zero.
  const bool undistributed_gain = std::fabs(r.undistributed_gain) > 0.001;
  if (t.reason != 0) {
    // With gain in the deduction its two parts are listed below it; otherwise the tax-free part is
    // the whole deduction and one row says so.
    if (undistributed_gain) {
      money_row("Charitable Deduction for Gift of Life Interest (Undistributed TF + CG)", r.deduction, 1);
      print_number_row("Undistributed Tax-free Portion (TF)", r.undistributed_tax_free, -2, 1, L + 3, W - 3, 1);
      print_number_row("Undistributed Capital Gain Portion (CG)", r.undistributed_gain, -2, 1, L + 3, W - 3, 1);
      advance_lines(1);
    } else {
      money_row("Charitable Deduction for Gift of Life Interest (Undistributed Tax-free Portion)", r.deduction);
    }
  } else {
    money_row("Deduction for Unrecovered Investment in Contract", r.deduction);
  }
  // Without a payment in the final year there is nothing to tax, and the breakdown is left out.
  if (t.final_payment > 0) {
    char label[80];
    std::snprintf(label, sizeof label, "Taxation of Annuity in Final Year (%d)", t.final_year);
    print_text_line(label, L, 1);
    // Ordinary income is what remains of the final payment: 400 paid with 40 tax-free and no gain
    // leaves 360.
    print_number_row("Ordinary Income", t.final_payment - r.reported_gain - r.reported_tax_free, -2, 1, L + 3, W - 3,
                     1);
    if (gain) print_number_row("Capital Gain", r.reported_gain, -2, 1, L + 3, W - 3, 1);
    print_number_row("Tax-free Portion", r.reported_tax_free, -2, 1, L + 3, W - 3, 1);
    advance_lines(1);
  }
  // The note is assembled in pieces because the mention of the capital gain portion is included
  // only when such a gain remains.
  std::vector<std::string> note;
  if (t.reason != 0) {
    note = {"Note:  The deduction amount shown above was calculated by applying ",
            "the reduction for ordinary income property under section 170(e)(1)(A) of the Internal Revenue Code ",
            "to any amount in excess of the undistributed tax-free portion "};
    if (undistributed_gain) note.emplace_back("and capital gain portion ");
    note.insert(note.end(), {"as of the date of termination.  ",
                             "In the unusual case where the present value of the donor's annuity interest is less "
                             "than ",
                             "the deduction shown above, the deduction will be limited to this present value "
                             "amount."});
  } else {
    note = {"Note:  The deduction may be taken as a miscellaneous deduction ",
            "on the deceased annuitant's final income tax return."};
  }
  begin_text_block(0, L, W, 0, 0);
  for (const auto& text : note)
    if (format_text_line(text.c_str()) != 0) break;
  // These closing lines are sent even if the loop stopped early, so the block is ended in either
  // case.
  format_text_line(".br");
  format_text_line(".ENDCOL");
  end_text_block();
}

// --- Stock valuation ---
struct stock_columns {
  // The offset of the first cell from the table's left edge, then the width of each cell.
  int start, date, high, low, price, shares, value, basis;
};
stock_columns columns_of(bool any_mean) {
  // Both layouts fill 70 columns. The closing-price layout drops the high and low cells, widens
  // most of the others and starts 14 columns in: 14 + 10 + 12 + 10 + 12 + 12.
  if (any_mean) return {0, 10, 9, 9, 10, 10, 11, 11};
  return {14, 10, 0, 0, 12, 10, 12, 12};
}
// Settings of the last heading printed, kept so that heading_if_new_page can repeat it on a later
// page. The heading must therefore be printed once before any part of the table.
bool stock_heading_mean = false, stock_heading_closing = false;
int stock_heading_column = 0;
void heading_if_new_page() {
  if (page_break_pending) stock_table_heading(stock_heading_mean, stock_heading_closing, stock_heading_column);
}
std::string price_text(double x) {
  char buffer[64];
  // The number of decimals follows the price itself instead of being fixed at cents.
  format_number(x, buffer, 0, static_cast<std::int16_t>(-decimal_places(x, 2)), 1);
  return buffer;
}
std::string shares_text(double x) {
  char buffer[64];
  format_number(x, buffer, 0, static_cast<std::int16_t>(-decimal_places(x, 0)), 0);
  return buffer;
}
void stock_rows() {
  std::string date = std::string("Date of Gift:  ") + stock_tool.gift_date;
  print_text_line(date.c_str(), L, 3);
  int long_count = 0, short_count = 0;
  bool any_mean = false, any_closing = false;
  // The valuation is refreshed before classification and before the stored totals are read below.
  // The classification then decides the table layout, so it must come before the heading.
  compute_stock_valuation();
  classify_stocks(&long_count, &short_count, &any_mean, &any_closing);
  stock_table_heading(any_mean, any_closing, L);
  stock_table_part(true, any_mean, any_closing, L, W);
  stock_table_part(false, any_mean, any_closing, L, W);
  stock_cash_and_total_rows(long_count, short_count, any_mean, any_closing, L, W);
}

// --- The page frame ---
const char* report_title(int tool) {
  switch (tool) {
    case CMD_PRESENT_VALUE: return "Present Value";
    case CMD_FUTURE_VALUE: return "Future Value";
    case CMD_LOAN_AMORTIZATION: return "Loan Amortization";
    case CMD_LIFE_EXPECTANCY: return "Life Expectancy";
    case CMD_FUTURE_BEQUEST: return "Present Value of Future Bequest";
    case CMD_INCOME_TAX: return "Income Tax";
    case CMD_CAPITAL_GAINS_TAX: return "Capital Gains Tax";
    case TOOL_ESTATE_TAX: return "Estate Tax";
    case TOOL_GIFT_TAX: return "Gift Tax";
    case TOOL_ANNUITY_TERMINATION: return "Deduction for Gift Annuity Termination";
    case CMD_BLENDED_TAX_RATES: return "Blended Federal and State Tax Rates";
    case CMD_BLENDED_INVESTMENTS: return "Blended Investment Assumptions";
    case TOOL_STOCK_VALUATION: return "Stock Valuation";
    default: return "";
  }
}

// Only the termination schedule can report a stop; the other tools return 0 and go on to their
// results.
int assumption_rows(int tool) {
  switch (tool) {
    case CMD_PRESENT_VALUE:
    case CMD_FUTURE_VALUE: time_value_rows(tool == CMD_PRESENT_VALUE); break;
    case CMD_LOAN_AMORTIZATION: loan_rows(); break;
    case CMD_LIFE_EXPECTANCY:
    case CMD_FUTURE_BEQUEST: lives_rows(tool == CMD_FUTURE_BEQUEST); break;
    case CMD_INCOME_TAX:
    case CMD_CAPITAL_GAINS_TAX: flat_tax_rows(tool == CMD_CAPITAL_GAINS_TAX); break;
    case TOOL_ESTATE_TAX:
    case TOOL_GIFT_TAX: transfer_tax_rows(tool == TOOL_ESTATE_TAX); break;
    case TOOL_ANNUITY_TERMINATION: return termination_rows();
    case CMD_BLENDED_TAX_RATES: blended_tax_rows(); break;
    case CMD_BLENDED_INVESTMENTS: blend_rows(); break;
    // The whole stock table, totals included, is printed at this step, so result_rows has no case
    // for this tool.
    case TOOL_STOCK_VALUATION: stock_rows(); break;
    default: break;
  }
  return 0;
}
void result_rows(int tool) {
  switch (tool) {
    case CMD_PRESENT_VALUE: money_row("Present Value", in.present.result); break;
    case CMD_FUTURE_VALUE: money_row("Future Value", in.future.result); break;
    case CMD_LOAN_AMORTIZATION: loan_results(); break;
    case CMD_LIFE_EXPECTANCY:
    case CMD_FUTURE_BEQUEST: lives_results(tool == CMD_FUTURE_BEQUEST); break;
    case CMD_INCOME_TAX:
    case CMD_CAPITAL_GAINS_TAX: flat_tax_results(tool == CMD_CAPITAL_GAINS_TAX); break;
    case TOOL_ESTATE_TAX:
    case TOOL_GIFT_TAX: transfer_tax_results(tool == TOOL_ESTATE_TAX); break;
    case TOOL_ANNUITY_TERMINATION: termination_results(); break;
    case CMD_BLENDED_TAX_RATES: blended_tax_results(); break;
    case CMD_BLENDED_INVESTMENTS: blend_results(); break;
    default: break;
  }
}

// Said while the pages are counted, so once per View or Print; before the
// run, whose output (and so its messages) is suppressed.
void check_final_year_income() {
  if (calculator_state.current_tool != TOOL_ANNUITY_TERMINATION) return;
  const termination_inputs& t = termination_tool.in;
  const termination_result& r = termination_tool.result;
  // Looks at the stored result, which must already match the inputs. A final payment of 100 with
  // 120 reported as gain and tax-free would leave ordinary income of -20.
  if (t.final_payment > 0 && r.reported_gain + r.reported_tax_free > t.final_payment)
    report_message(
        "Based on your inputs, ordinary income for the final year is negative, which should not be possible in an "
        "actual case. Please check your inputs for accuracy and consistency.",
        MSG_ERROR);
}

// A full dry run of the report: positions and page counter start afresh, nothing is output, and
// the counter at the end is the number of pages.
std::int16_t count_tool_pages() {
  check_final_year_income();
  // Saved because the caller may already have output suppressed; the old value is put back after
  // the run.
  const std::int16_t suppressed = output_suppressed;
  auto_page_breaks = 1;
  output_suppressed = 1;
  // Pages are numbered from 1, so -1 matches none of them while counting.
  wanted_page = -1;
  page_counter = 1;
  pos_x = pos_y = page_top = 0;
  clear_page_break_flags();
  tool_results_report(0);
  const std::int16_t pages = page_counter;
  output_suppressed = suppressed;
  auto_page_breaks = 0;
  return pages;
}
// The job numbers pages from 0 while the counter starts at 1, hence the added one. The report is
// run from its beginning for any page, so for a page other than the first it starts suppressed,
// because the opening rows belong to page one.
std::int16_t render_tool_page(std::int16_t page) {
  auto_page_breaks = 1;
  page_counter = 1;
  wanted_page = static_cast<std::int16_t>(page + 1);
  output_suppressed = page != 0;
  const std::int16_t answer = tool_results_report(page);
  auto_page_breaks = 0;
  return answer;
}
}  // namespace

void stock_table_heading(bool any_mean, bool any_closing, int column) {
  // Remembered first, so that a page break later in the table repeats this same heading.
  stock_heading_mean = any_mean;
  stock_heading_closing = any_closing;
  stock_heading_column = column;
  const stock_columns c = columns_of(any_mean);
  const int x = column + c.start;
  bold();
  auto line = [&](const char* date, const char* high, const char* low, const char* price, const char* shares,
                  const char* value, const char* basis) {
    move_to_column(x);
    write_left_cell(date, c.date);
    // High and low cells exist only in the mean layout; their widths are zero in the other.
    if (any_mean) {
      write_right_cell(high, c.high);
      write_right_cell(low, c.low);
    }
    write_right_cell(price, c.price);
    write_right_cell(shares, c.shares);
    write_right_cell(value, c.value);
    write_right_cell(basis, c.basis);
    end_columns_advance_lines(1);
  };
  // When both methods occur, one price column serves both, and this extra line makes its heading
  // read Closing or Mean Price.
  if (any_mean && any_closing) line("", "", "", "Closing or", "", "", "");
  line("Acquisition", "High Price", "Low Price", any_mean ? "Mean Price" : "Closing Price", "Number of", "Market",
       "Cost");
  line("Date", "Per Share", "Per Share", "Per Share", "Shares", "Value", "Basis");
  if (any_mean)
    line("", "(H)", "(L)", "(M=(H+L)/2)", "(S)", "(MxS)", "");
  else
    line("", "", "", "(C)", "(S)", "(CxS)", "");
  plain();
  advance_lines(1);
}

void stock_total_row(const char* label, double value, double basis, bool any_mean, bool, int column) {
  heading_if_new_page();
  bold();
  move_to_column(column);
  // The label spans all cells before the value: 10 + 9 + 9 + 10 + 10 = 48 in the mean layout, and
  // 14 + 10 + 12 + 10 = 46 in the other. A change to the widths in columns_of must be carried over
  // here.
  write_left_cell(label, any_mean ? 48 : 46);
  print_number_cell(value, any_mean ? 11 : 12, -2, 1);
  print_number_cell(basis, any_mean ? 11 : 12, -2, 1);
  end_columns_advance_lines(1);
  plain();
}

void stock_table_part(bool long_term, bool any_mean, bool any_closing, int column, int width) {
  const stock_columns c = columns_of(any_mean);
  std::vector<int> part;
  // Holdings are picked by term first, so an empty part prints neither rows nor a total.
  for (int k = 0; k < stock_tool.count && k < max_stocks; ++k)
    if (is_long_term_holding(k) == long_term) part.push_back(k);
  if (part.empty()) return;
  double value = 0, basis = 0;
  for (int k : part) {
    const stock_entry& s = stock_tool.stock[k];
    heading_if_new_page();
    draw_rule('-', column, width, 1);
    print_text_line(s.name, column, 1);
    // Tested a second time because the rule and the name just printed may themselves have reached
    // the end of the page.
    heading_if_new_page();
    move_to_column(column + c.start);
    // A holding without an acquisition date shows the words Long Term in the date column.
    write_left_cell(s.acquired[0] != '\0' ? s.acquired : "Long Term", c.date);
    if (s.method != STOCK_MEAN_PRICE) {
      // In a mixed table a closing-price holding leaves the high and low cells blank. One width is
      // enough for both, as the two cells are equally wide.
      if (any_mean) skip_cells(c.high, 2);
      write_right_cell(price_text(s.closing).c_str(), c.price);
    } else {
      write_right_cell(price_text(s.high).c_str(), c.high);
      write_right_cell(price_text(s.low).c_str(), c.low);
      // The same mean that stock_holding_value multiplies by the shares, shown so that the reader
      // can check the market value.
      write_right_cell(price_text((s.high + s.low) / 2).c_str(), c.price);
    }
    write_right_cell(shares_text(s.shares).c_str(), c.shares);
    print_number_cell(stock_value(k), c.value, -2, 1);
    print_number_cell(s.basis, c.basis, -2, 1);
    end_columns_advance_lines(2);
    // Sums the same figures as printed, so the total agrees with the rows above it.
    value += stock_value(k);
    basis += s.basis;
  }
  int long_count = 0, short_count = 0;
  bool m = false, cl = false;
  // Only the two counts are needed here; the method flags are local and dropped, since the layout
  // was fixed by the caller.
  classify_stocks(&long_count, &short_count, &m, &cl);
  const bool other_empty = long_term ? short_count == 0 : long_count == 0;
  // The double rule marks a final total. It is used when the other part is empty and there is no
  // cash, because no Total Transferred row will follow.
  draw_rule(other_empty && stock_tool.cash == 0 ? '=' : '-', column, width, 1);
  stock_total_row(long_term ? "Total Long Term Gain Property" : "Total Short Term Gain Property", value, basis,
                  any_mean, any_closing, column);
  advance_lines(1);
}

void stock_cash_and_total_rows(int long_count, int short_count, bool any_mean, bool any_closing, int column,
                               int width) {
  if (stock_tool.cash != 0) {
    draw_rule('-', column, width, 1);
    // Cash has no gain or loss, so the same amount stands as value and as basis.
    stock_total_row("Cash", stock_tool.cash, stock_tool.cash, any_mean, any_closing, column);
    advance_lines(1);
  }
  // A grand total appears only when there are both kinds of stock or some cash; with one kind
  // alone its own total already says it.
  if ((long_count > 0 && short_count > 0) || stock_tool.cash != 0) {
    draw_rule('=', column, width, 1);
    stock_total_row("Total Transferred", stock_tool.total_value, stock_tool.total_basis, any_mean, any_closing, column);
  }
}

// The page argument is not read: the page to show is chosen beforehand through wanted_page by
// render_tool_page.
std::int16_t tool_results_report(std::int16_t) {
  const int tool = calculator_state.current_tool;
  // Numbering starts over on each run; otherwise the rendering pass would continue from the
  // counting pass and the first row would not be [1].
  next_ref = 0;
  new_page_hook();
  count_page();
  page_top_hook();
  // The report's letterhead stands where every other page has it.
  L = left_margin_with_offset(5);
  // A tool's report belongs to no program: its footer names none.
  draw_page_heading(totlist != nullptr ? totlist->head_save : 0, -1, "Tools", report_title(tool), 0, 0,
                    top_lines_with_offset(0), L, W, 0);
  // Each page a long report (a loan's schedule) runs onto gets the footer,
  // and its rows end above it.
  set_footer_params(nullptr, 0, 0, L, W, 0);
  // The stock report has its own table and totals, so it goes without the two section titles and
  // the rule between them.
  const bool framed = tool != TOOL_STOCK_VALUATION;
  if (framed) {
    bold();
    print_text_line("ASSUMPTIONS:", L, 2);
    plain();
  }
  int stop = assumption_rows(tool);
  // A stop during the assumptions skips the results, but the footer below is still drawn.
  if (framed && stop == 0) {
    advance_lines(1);
    draw_rule('=', L, W, 2);
    stop = after_page_part_hook();
    // A stop between the two sections leaves at once, without the results or the closing footer.
    if (stop != 0) return static_cast<std::int16_t>(stop);
    bold();
    print_text_line("RESULTS:", L, 2);
    plain();
    result_rows(tool);
  }
  draw_page_footer(nullptr, 0, 0, L, W, 0);
  page_select_counter();
  return static_cast<std::int16_t>(stop);
}

// Ties the page count and the page rendering to the calculators' job; until this has run, that job
// does not have these two routines.
void install_tool_report() { register_job_pages(JOB_CALCULATORS, count_tool_pages, render_tool_page); }

tool_report_hooks_record& tool_report_hooks() {
  // Created on the first call and shared from then on. The reference lets callers change the one
  // record that exists.
  static tool_report_hooks_record hooks;
  return hooks;
}
