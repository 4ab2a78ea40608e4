#include "pages/deductions/calculation_sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/deduction.h"
#include "calc/factors.h"
#include "calc/option_setup.h"
#include "calc/payment_dates.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/gift_date.h"
#include "export/face_widths.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "output/text_format.h"
#include "pages/common/chart_notes.h"
#include "pages/deductions/deduction_pages.h"
#include "pages/common/lives_texts.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_tables.h"
#include "pages/deductions/property_gift_steps.h"
#include "pages/deductions/summary_sheet.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/output_device.h"

std::int16_t calc_step = 0;
std::int16_t principal_step = 0, basis_step = 0, lt_value_step = 0, st_value_step = 0, cash_step = 0, lt_basis_step = 0,
             st_basis_step = 0, installment_rate_step = 0;
sheet_step_numbers sheet_steps{};
gift_annuity_sheet_entries gift_annuity_sheets;

void reset_sheet_steps() {
  calc_step = principal_step = basis_step = lt_value_step = st_value_step = cash_step = lt_basis_step = st_basis_step =
      installment_rate_step = 0;
  sheet_steps = sheet_step_numbers{};
}

namespace {
const char* text_of(const case_pointer<const char>& p) { return p ? p.address : ""; }

std::string format(const char* pattern, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0) {
  char text[300];
  std::snprintf(text, sizeof text, pattern, a, b, c, d, e);
  return text;
}

std::string percent_up_to(double points, int m) {
  char text[40];
  format_percent(text, points, static_cast<std::int16_t>(m));
  return text;
}

double principal_of(int i) { return new60list->principal[i]; }

using page_helpers::bold;

// The parts of a gift of several property types.
bool ltg_present() { return new63list->ltg_value > 0; }
bool stg_present() { return new63list->stg_value > 0; }
bool cash_present() { return new63list->cash_amount > 0; }

std::string joined(std::initializer_list<std::int16_t> steps) {
  std::string text;
  for (std::int16_t k : steps)
    if (k > 0) text += (text.empty() ? "" : " + ") + step_ref(k);
  return text;
}

bool gift_tax_block(int slot) {
  const char c = optlist->optchar[slot];
  return (c == 'l' || c == 't') && !optlist->grantor_flag[slot];
}
}  // namespace

// ---- row writers

std::string step_ref(int k) { return "[" + std::to_string(k) + "]"; }

void sheet_money_row(int k, const std::string& label, double x, int bold_row, int left, int width, int lines) {
  print_numbered_number_row(k, label.c_str(), x, -2, 1, bold_row, left, 5, width - 5, lines);
}

void sheet_factor_row(int k, const std::string& label, double x, int decimals, int left, int width, int lines) {
  print_numbered_number_row(k, label.c_str(), x, static_cast<std::int16_t>(-decimals), 0, 0, left, 5, width - 5, lines);
}

void sheet_text_row(int k, const std::string& label, const std::string& value, int left, int width, int lines) {
  print_numbered_text_row(k, label.c_str(), value.c_str(), left, 5, width - 5, lines);
}

namespace {
// The lines of the warning under the sheet's last step and of the notes
// over it (0 without either), and the lines a further page of the sheet
// holds.
int warning_lines = 0;
int further_page_lines = 0;

// The lines of the deduction, the sheet's result, with its formula, and of
// the warning that ends the sheet under it where a page holds both (a
// warning alone opens no page).
int result_lines() {
  const int with_warning = 2 + 2 + warning_lines;
  return warning_lines > 0 && with_warning <= further_page_lines ? with_warning : 2;
}

// The lines of the two steps before a sheet's deduction (`steps`, the blank
// lines under them included) and of the deduction: asked for before the
// first of the two steps, so that a page break leaves the result with the
// rows it comes of. Where a further page does not hold them all (a large
// font's turned page, or the warning), asking for them would only end a page
// that holds the first step: the steps stay where they fit, and the last
// goes on with the result (result_with_last_step_lines), which keeps its
// warning (result_lines).
int result_with_two_steps_lines(int steps) {
  const int lines = steps + result_lines();
  return lines > further_page_lines ? 0 : lines;
}

// The lines of the step before the deduction (`step`) and of the deduction,
// asked for before that step where the two steps before the deduction were
// too many to ask for together (`steps`, as result_with_two_steps_lines). A
// deduction with a warning under it asks for its warning instead.
int result_with_last_step_lines(int steps, int step) {
  return warning_lines == 0 && result_with_two_steps_lines(steps) == 0 ? step + result_lines() : 0;
}

}  // namespace

int sheet_further_page_lines() { return further_page_lines; }

namespace {
// The lines of a remainder unitrust's or pooled fund's non-charitable
// interests from their remainder factor on, which go on together: the
// factor's label and figure, the blank line, the remainder and the life
// interest.
constexpr int interest_values_lines = 4 + 3;
}  // namespace

SummaryFurtherPageLines::SummaryFurtherPageLines(double first_body_top) {
  further_page_lines = lines_free_below(continued_body_top(first_body_top));
}

SummaryFurtherPageLines::~SummaryFurtherPageLines() { further_page_lines = 0; }

namespace {
// A step whose figure stands on the line under its label (a table's
// citation and its factor): the label goes to the next page with the figure
// rather than end a page without it.
void sheet_label_row(int k, const std::string& label, int left, int width) {
  check_lines_fit(2);
  sheet_text_row(k, label, "", left, width, 1);
}
}  // namespace

void sheet_formula(const std::string& text, int left, int lines) {
  print_text_line(rtf_tab_prefix(text, 1).c_str(), left + 5, lines);
}

// ---- shared rows

int basis_limits_deduction(int slot) {
  const int kind = new62list->property_type[slot];
  if (kind == 5) return new63list->stg_value - new63list->stg_basis > 0 ? 1 : 0;
  if (kind == 2 || kind == 3) return new60list->cost_basis[slot] < new60list->principal[slot] ? 1 : 0;
  return 0;
}

std::string deductible_value_reference(int slot, int parenthesised) {
  if (new62list->property_type[slot] != 5) return step_ref(basis_step);
  const std::string refs = joined({lt_value_step, st_basis_step, cash_step});
  return parenthesised ? "(" + refs + ")" : refs;
}

namespace {
// The property rows with or without references; `numbered` records the steps.
void property_rows(const char* label, double principal, double basis, int slot, std::int16_t page_id, int left,
                   int width, bool numbered) {
  const int kind = new62list->property_type[slot];
  const bool non_bequest = page_has_non_bequest_option(page_id, slot) != 0;
  const auto row = [&](std::int16_t* step, const std::string& text, double x, int lines) {
    if (numbered) {
      *step = ++calc_step;
      sheet_money_row(*step, text, x, 0, left, width, lines);
    } else {
      print_number_row(text.c_str(), x, -2, 1, left, width, lines);
    }
  };
  std::int16_t unused = 0;
  std::int16_t& p_step = numbered ? principal_step : unused;
  std::int16_t& b_step = numbered ? basis_step : unused;
  // A value and its cost basis under it stand on one page.
  const auto pair = [&] {
    if (non_bequest) check_lines_fit(2);
  };
  if (kind != 5) {
    if (kind != 0 && kind != 4) pair();
    row(&p_step, label, principal, 1);
    if (non_bequest && kind != 0 && kind != 4)
      row(&b_step, cost_basis_caption(slot), basis, 1);
    else if (numbered)
      basis_step = principal_step;
    advance_lines(1);
    return;
  }
  std::int16_t lt = -1, lb = -1, st = -1, sb = -1, ca = -1;
  std::string values, bases;
  const auto part = [&](std::string& list, const char* name) {
    list += (list.empty() ? "" : " + ") + std::string(name);
  };
  if (ltg_present()) {
    pair();
    row(&lt, "Value of Long Term Gain Property", new63list->ltg_value, non_bequest ? 1 : 2);
    if (non_bequest) row(&lb, "Cost Basis of Long Term Gain Property", new63list->ltg_basis, 2);
    part(values, "LTG");
    part(bases, "LTG");
  }
  if (stg_present()) {
    pair();
    row(&st, "Value of Short Term Gain Property", new63list->stg_value, non_bequest ? 1 : 2);
    if (non_bequest) row(&sb, "Cost Basis of Short Term Gain Property", new63list->stg_basis, 2);
    part(values, "STG");
    part(bases, "STG");
  }
  if (cash_present()) {
    row(&ca, "Cash", new63list->cash_amount, 2);
    part(values, "Cash");
    part(bases, "Cash");
  }
  if (numbered) {
    lt_value_step = lt;
    lt_basis_step = lb;
    st_value_step = st;
    st_basis_step = sb;
    cash_step = ca;
    const std::string value_refs = joined({lt, st, ca});
    const std::string basis_refs = joined({lb, sb, ca});
    pair();
    row(&principal_step, std::string("Total ") + label + " (" + value_refs + ")", principal, non_bequest ? 1 : 2);
    if (non_bequest)
      row(&basis_step, "Total Cost Basis (" + basis_refs + ")", basis, 2);
    else
      basis_step = principal_step;
  } else {
    pair();
    row(&unused, std::string("Total ") + label + " (Value of " + values + ")", principal, non_bequest ? 1 : 2);
    if (non_bequest) row(&unused, "Total Cost Basis (Basis of " + bases + ")", basis, 2);
  }
}
}  // namespace

void print_numbered_property_rows(const char* label, double principal, double basis, int slot, std::int16_t page_id,
                                  int left, int width) {
  property_rows(label, principal, basis, slot, page_id, left, width, true);
}

void print_property_rows(const char* label, double principal, double basis, int slot, std::int16_t page_id, int left,
                         int width) {
  property_rows(label, principal, basis, slot, page_id, left, width, false);
}

void print_sheet_title(int slot, int left) {
  const char c = optlist->optchar[slot];
  std::string title;
  if (letter_in(c, "pxrbqo"))
    title = std::string(text_of(optlist->short_name1[slot])) + " " + text_of(optlist->short_name2[slot]);
  else
    title = percent_up_to(optlist->interest[slot], 4) + " " + text_of(optlist->short_name1[slot]) + " " +
            text_of(optlist->short_name2[slot]);
  set_font_bold_italic(get_font_scale());
  print_text_line(title.c_str(), left, 3);
  set_font_plain(get_font_scale());
}

std::string payment_timing_text(int slot) {
  const char c = optlist->optchar[slot];
  const int delay = optlist->delay[slot], other = optlist->other_delay[slot];
  if (c == 'u' || c == 't') return format("%d month", delay) + (delay == 1 ? "" : "s") + " to 1st payment";
  if (c == 'a' || c == 'l' || other < 1) return optlist->isend[slot] ? "at end" : "at beginning";
  if (other == 1) return "0 to 1 month to 1st payment";
  return format("%d months to 1st payment", other);
}

void print_discount_rate_row(int k, int left, int width) {
  const std::string label = discount_rate_label();
  if (k > 0)
    print_numbered_percent_row(k, label.c_str(), totlist->irs_rate * 100, -4, left, 5, width - 5, 2);
  else
    print_percent_row(label.c_str(), totlist->irs_rate * 100, -4, left, width, 2);
}

const char* trust_principal_label(int slot, std::int16_t page_id) {
  const char c = optlist->optchar[slot];
  if (c == 't' || c == 'l') return "Trust Principal";
  if (page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS) return "Principal Value";
  return new62list->property_type[slot] == 0 ? "Cash Donated" : "Principal Donated";
}

void print_lead_gift_tax(int slot, std::int16_t page_id, int numbered, int left, int width) {
  const double P = principal_of(slot), F = optlist->charity_frac[slot];
  const std::int16_t year = totlist->giftyear;
  const double priors = optlist->priors[slot], dsue = new64list->option_dsue[slot];
  // A summary's gift tax rows stand a line apart when that keeps them on the
  // page of the benefits above (a turned page is short of room), instead of
  // going to a page of their own.
  // Where they fit neither way, they go on to the next page together rather
  // than leave the last row or two alone there.
  int spacing = 2;
  if (!numbered && page_id != PAGE_ID_NONCHARITABLE_ACTUARIALS) {
    const int rows = gift_has_spousal_exclusion(dsue, year) ? 5 : 4;
    if (!lines_fit(2 + 2 * (rows - 1)) && lines_fit(2 + (rows - 1))) {
      spacing = 1;
    } else if (!lines_fit(2 + 2 * (rows - 1))) {
      check_lines_fit(2 + 2 * (rows - 1));
      take_page_break();
    }
  }
  const auto row = [&](const std::string& label, double x, int lines) {
    if (numbered)
      sheet_money_row(++calc_step, label, x, 0, left, width, lines);
    else
      print_number_row(label.c_str(), x, -2, 1, left, width, std::min(lines, spacing));
  };
  if (numbered) {
    advance_lines(1);
    draw_rule('_', left, width, 1);
    advance_lines(1);
  } else {
    draw_rule('_', left, width, 2);
  }
  const std::string refs = numbered ? format(" ([%d] - [%d])", principal_step, sheet_steps.interest) : "";
  if (page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS) {
    row("Value of Remainder Interest" + refs, P * F, 2);
    return;
  }
  row("Taxable Portion of Principal" + refs, P * F, 2);
  row("Donor Prior Taxable Gifts", priors, 2);
  row(exclusion_name(year, true), gift_exclusion_amount(year), 2);
  if (gift_has_spousal_exclusion(dsue, year)) row("Deceased Spousal Unused Exclusion", dsue, 2);
  row(format("Gift Tax Due in %d", year), gift_tax(P - std::min(P, (1 - F) * P), priors, dsue, year), 1);
}

void write_option_crt_warning(int slot, int left, int width) {
  const char c = optlist->optchar[slot];
  const double rate = optlist->interest[slot], probability = optlist->aux_factor[slot];
  const int probability_fails = c == 'a' && probability > 0.05;
  const int remainder_fails = gift_after_july_1997() && (c == 'a' || c == 'u') && optlist->charity_frac[slot] < 0.1;
  write_crt_qualification_warning(left, width, probability_fails, remainder_fails, c == 'a' && rate < 5,
                                  c == 'a' && rate > 50, probability);
}

// ---- the calculation sheet

namespace {
struct sheet_context {
  int slot;
  std::int16_t page_id;
  int L, W;
  bool nia;
  char c;
};

// Assumption rows of the option kind; the page-part hook's answer when it
// stopped them.
int assumption_rows(const sheet_context& s) {
  const int i = s.slot;
  const char c = s.c;
  const int L = s.L, W = s.W;
  const int lives = agelist->num_lives;
  const bool fixed = agelist->fixed_term != TERM_NONE;
  const auto money = [&](std::int16_t& step, const char* label, double x) {
    step = ++calc_step;
    sheet_money_row(step, label, x, 0, L, W, 1);
  };
  const auto percent = [&](std::int16_t& step, const char* label, double points, int decimals, int lines) {
    step = ++calc_step;
    print_numbered_percent_row(step, label, points, -decimals, L, 5, W - 5, lines);
  };
  std::int16_t unused = 0;
  switch (c) {
    case 'o':
    case 'q': {
      const std::string label = std::string("Principal") + (optlist->part_gift[i] >= 1 ? " Donated" : "");
      print_numbered_property_rows(label.c_str(), principal_of(i), new60list->cost_basis[i], i, s.page_id, L, W);
      if (c == 'o' && optlist->part_gift[i] < 1)
        percent(sheet_steps.portion, "Portion of Principal Donated", optlist->part_gift[i] * 100, 2, 2);
      break;
    }
    case 'b': {
      const int K = new70list->num_installments[i];
      if (K > 1) {
        const std::int16_t k = ++calc_step;
        sheet_text_row(k, "Date of Gift", agelist->gift_date, L, W, 2);
      }
      print_numbered_property_rows("Value of Property", optlist->initial_principal[i], optlist->cost_basis[i], i,
                                   s.page_id, L, W);
      if (K <= 1) money(sheet_steps.price, "Bargain Sale Price of Property", optlist->sales_price[i]);
      if (optlist->mort_debt[i] != 0) money(sheet_steps.debt, "Debt/Mortgage in Property", optlist->mort_debt[i]);
      if (new60list->target_solve[i]) {
        const double income = donor_income_tax_rate(), savings = donor_deduction_tax_rate();
        percent(unused, "Donor's Marginal Income Tax Rate", income * 100, 2, 1);
        if (savings != income) percent(unused, "Donor's Income Tax Rate for Tax Savings", savings * 100, 2, 1);
        const int kind = new62list->property_type[i];
        if (kind != 2 && kind != 3)
          percent(unused, "Donor's Capital Gains Tax Rate", donor_gain_tax_rate() * 100, 2, 1);
      }
      if (K > 1) {
        percent(installment_rate_step, "Interest Rate for Installment Loan", new70list->installment_factor[i] * 100, 2,
                1);
        const char* frequency = text_of(optlist->freq_name[i]);
        if (*frequency != '\0') {
          sheet_steps.schedule = ++calc_step;
          sheet_text_row(sheet_steps.schedule, "Payment Schedule", frequency, L, W, 1);
        }
      }
      advance_lines(1);
      break;
    }
    case 'r': {
      print_numbered_property_rows("Value of Property", optlist->initial_principal[i], new60list->cost_basis[i], i,
                                   s.page_id, L, W);
      if (lives >= (fixed ? 2 : 4))
        if (const int stop = after_page_part_hook()) return stop;
      if (optlist->depreciable_value[i] > 0) {
        // The building's value, useful life and salvage value stand on one
        // page.
        check_lines_fit(3);
        money(sheet_steps.building, "Value of Building(s)", optlist->depreciable_value[i]);
        sheet_steps.useful_life = ++calc_step;
        const int years = optlist->useful_life[i];
        sheet_text_row(sheet_steps.useful_life, "Estimated Useful Life of Building(s)",
                       format("%d year", years) + (years == 1 ? "" : "s"), L, W, 1);
        money(sheet_steps.salvage, "Salvage Value of Building(s)", optlist->salvage_value[i]);
        advance_lines(1);
      }
      sheet_steps.rate = ++calc_step;
      print_discount_rate_row(sheet_steps.rate, L, W);
      break;
    }
    case 'p':
    case 'x':
      print_numbered_property_rows(trust_principal_label(i, s.page_id), principal_of(i), new60list->cost_basis[i], i,
                                   s.page_id, L, W);
      if (lives >= (fixed ? 4 : 6))
        if (const int stop = after_page_part_hook()) return stop;
      sheet_steps.payout = ++calc_step;
      print_numbered_percent_row_fixed(sheet_steps.payout, "Rate of Return Used for IRS Valuation",
                                       optlist->adj_rate[i] * 100, -4, L, 5, W - 5, 1);
      print_text_line(pooled_fund_rate_citation().c_str(), L + 5, 2);
      break;
    default:
      print_numbered_property_rows(trust_principal_label(i, s.page_id), principal_of(i), new60list->cost_basis[i], i,
                                   s.page_id, L, W);
      if (lives >= (fixed ? 4 : 6))
        if (const int stop = after_page_part_hook()) return stop;
      percent(sheet_steps.payout, "Payout Rate", optlist->interest[i], 4, 1);
      sheet_steps.schedule = ++calc_step;
      // The schedule and its timing under it stand on one page.
      check_lines_fit(2);
      sheet_text_row(sheet_steps.schedule, "Payment Schedule", text_of(optlist->freq_name[i]), L, W, 1);
      print_label_value_row("", payment_timing_text(i).c_str(), L + 5, W - 5, 2);
      sheet_steps.rate = ++calc_step;
      print_discount_rate_row(sheet_steps.rate, L, W);
      break;
  }
  return 0;
}

// Annuity trust ('a') and lead annuity trust ('l'); the page-part hook's
// answer when it stopped them.
int annuity_trust_steps(const sheet_context& s) {
  const int i = s.slot, L = s.L, W = s.W;
  const char c = s.c;
  const double P = principal_of(i), F = optlist->charity_frac[i], rate = optlist->interest[i];
  const double adjust = optlist->freq_adjust[i], beginning = optlist->period_add[i];
  const bool limited = option_work->exhaust_limited[i] != 0;
  const bool skip_beginning = optlist->isend[i] || beginning == 0;
  const char* S = skip_beginning ? "b" : "c";
  const bool has_lives = agelist->num_lives > 0;
  const int decimals = -factor_precision();
  // For lives alone the engine valued the payments with the tabled value of
  // $1; print that one rather than one worked back from the rounded factor,
  // so that every page shows the same figure. Terms and exhaustion limits are
  // worked back as before.
  const std::int16_t lives = static_cast<std::int16_t>(std::clamp<int>(agelist->num_lives, 0, MAX_LIVES));
  const bool tabled = has_lives && !limited && agelist->fixed_term == TERM_NONE && adjust != 0;
  const double unit_value = tabled ? life_annuity_factor(agelist->ages, lives, optlist->disc_factor[i])
                                   : (adjust != 0 && rate != 0 ? ((1 - F) / (rate / 100) - beginning) / adjust : 0);
  // The adjusted value is the one the remainder factor below was made with.
  const double annuity_value = rate != 0 ? (1 - F) / (rate / 100) : 0;

  // 1. the value of $1
  std::string label;
  if (limited)
    label = format("Value of $1 for meas. lives/term on [1], years on [%d]", calc_step + (s.nia || c == 'l' ? 4 : 6));
  else
    label = format("Value of $1 for measuring lives/term on [%d], rate on [%d]", sheet_steps.lives, sheet_steps.rate);
  const std::int16_t V1 = sheet_steps.value_of_1 = ++calc_step;
  // Each step's label and the figure on the line under it stand on one page
  // (the blank line under them needs no room).
  check_lines_fit(2);
  sheet_text_row(V1, label, "", L, W, 1);
  print_number_row(rtf_tab_prefix(factor_table_citation(agelist, 'a', limited), 1).c_str(), unit_value, -4, 0, L + 5,
                   W - 5, 2);
  // 2.-4. the sub-steps in a second reference column
  const auto sub_step = [&](const char* letter, const std::string& text) {
    check_lines_fit(2);
    print_subref_text_row("", (std::string("[") + letter + "]").c_str(), text.c_str(), L, 1);
  };
  sub_step("a", format("Adjustment factor for schedule on [%d], rate on [%d]", sheet_steps.schedule, sheet_steps.rate));
  print_number_row(rtf_tab_prefix(schedule_adjustment_citation(i), 1).c_str(), adjust, -4, 0, L + 5, W - 5, 2);
  // The non-charitable interests' last three steps go on to a further page
  // together rather than leave one or two alone there: from the payment on
  // where the interest, the years to exhaustion or the remainder under the
  // rule make two more, else from the adjusted value.
  const bool exhaustion = limited && optlist->exhaust_years[i] > 0;
  const bool from_payment = 2 + (exhaustion ? 1 : 0) + (gift_tax_block(i) ? 1 : 0) >= 3;
  const int tail_lines = 1 + (limited ? 1 : 0) + (exhaustion ? 1 : 0) + (gift_tax_block(i) ? 3 : 0);
  const auto keep_last_steps = [&](bool payment) {
    if (s.nia && payment == from_payment) check_lines_fit((payment ? 0 : 3) + 2 + tail_lines);
  };
  if (!skip_beginning) {
    sub_step("b", "Adjustment for payment at beginning of period");
    print_number_row(rtf_tab_prefix(beginning_payment_citation(), 1).c_str(), beginning, -4, 0, L + 5, W - 5, 2);
    keep_last_steps(false);
    sub_step("c", format("Adjusted value of $1 (([%d] x [%da]) + [%db])", V1, V1, V1));
  } else {
    keep_last_steps(false);
    sub_step("b", format("Adjusted value of $1 ([%d] x [%da])", V1, V1));
  }
  print_number_row(adjusted_value_citation().c_str(), annuity_value, -4, 0, L + 10, W - 10, 2);
  // 5. the remainder factor of a remainder trust
  if (!s.nia && c == 'a') {
    sheet_steps.remainder_factor = ++calc_step;
    sheet_factor_row(sheet_steps.remainder_factor,
                     format("Remainder factor (1.0 - ([%d", V1) + S + format("] x [%d]))", sheet_steps.payout), F,
                     decimals, L, W, 2);
  }
  // 6. the annual payment; a remainder trust's deduction goes on to a
  // further page with it and the interest step, never alone (nor with the
  // interest alone over the corpus exhaustion steps). Where a further page
  // holds the deduction with both corpus exhaustion steps and the warning
  // under them, it may head them there: three rows of the sheet, and the
  // payment and the interest stay together on the page before.
  const bool deduction_heads_exhaustion = !s.nia && c == 'a' && has_lives && optlist->exhaust_years[i] > 0 &&
                                          2 + 1 + 1 + (warning_lines > 0 ? 4 + warning_lines : 2) <= further_page_lines;
  if (!s.nia && c == 'a' && !has_lives && !limited) check_lines_fit(result_with_two_steps_lines(2 + 1 + 1));
  // Where a further page holds these three steps but not the corpus
  // exhaustion steps under them too (a large font's turned page), the
  // payment stays with the steps above it and the interest takes the
  // deduction and those steps along, rather than leave the probability alone
  // on the sheet's last page.
  const int exhaustion_lines = 1 + (optlist->exhaust_years[i] > 0 ? 1 : 0) + 2;
  const bool interest_leads = !s.nia && c == 'a' && has_lives &&
                              2 + 1 + 1 + 2 + exhaustion_lines > further_page_lines &&
                              1 + 1 + 2 + exhaustion_lines <= further_page_lines;
  if (!s.nia && c == 'a' && (has_lives || limited) && !interest_leads)
    check_lines_fit(deduction_heads_exhaustion ? 2 + 1 : 2 + 1 + 1 + 2);
  keep_last_steps(true);
  sheet_steps.annual_payment = ++calc_step;
  sheet_money_row(sheet_steps.annual_payment,
                  std::string("Annual Payment ") + (c == 'l' ? "to Charity " : "") +
                      format("([%d] x [%d])", principal_step, sheet_steps.payout),
                  rate / 100 * P, 0, L, W, 2);
  // 7. the interest kept or given
  const std::string vs = format("[%d", V1) + S + "]";
  if (c == 'l' && optlist->grantor_flag[i] && s.nia) {
    sheet_steps.remainder = ++calc_step;
    sheet_money_row(sheet_steps.remainder,
                    format("Value of Remainder Interest ([%d] - (", principal_step) + vs +
                        format(" x [%d]))", sheet_steps.annual_payment),
                    P * F, 0, L, W, 1);
  } else {
    const char* name = c == 'a'                   ? "Value of Life Interest"
                       : s.nia                    ? "Value of Charitable Interest"
                       : optlist->grantor_flag[i] ? "Income Tax Deduction"
                                                  : "Gift Tax Deduction";
    std::string text = std::string(name) + " (" + vs + format(" x [%d]", sheet_steps.annual_payment);
    if (use_adjusted_gift_value(i, s.nia ? 1 : 0))
      text += " x (" + deductible_value_reference(i, 1) + format(" / [%d]))", principal_step);
    else
      text += ")";
    if (!s.nia && c == 'a' && !has_lives && !limited) check_lines_fit(result_with_last_step_lines(2 + 1 + 1, 1 + 1));
    if (interest_leads) check_lines_fit(1 + 1 + 2 + exhaustion_lines);
    sheet_steps.interest = ++calc_step;
    sheet_money_row(sheet_steps.interest, text, option_gift_value(i, s.nia ? 1 : 0), 0, L, W, 1);
  }
  // 8. the deduction of a remainder trust
  if (!s.nia && c == 'a') {
    advance_lines(1);
    const std::int16_t k = ++calc_step;
    // The deduction and the formula under it stand on one page, with the
    // warning under them where no further step comes between.
    check_lines_fit(has_lives || limited ? 2 : result_lines());
    sheet_money_row(k, remainder_trust_deduction_label(i, true), P * optlist->deduct_frac[i], 1, L, W, 1);
    std::string f = format("([%d] - [%d])", principal_step, sheet_steps.interest);
    if (basis_limits_deduction(i)) f += " x (" + deductible_value_reference(i, 1) + format(" / [%d])", principal_step);
    sheet_formula(f, L, 1);
  }
  if (const int stop = after_page_part_hook()) return stop;
  // 10.-11. corpus exhaustion
  if ((c == 'a' && has_lives && !s.nia) || limited) {
    advance_lines(1);
    if (optlist->exhaust_years[i] > 0)
      sheet_factor_row(++calc_step, "Number of Years to Corpus Exhaustion", optlist->exhaust_years[i], 5, L, W, 1);
  }
  if (c == 'a' && has_lives && !s.nia) {
    const double probability = optlist->aux_factor[i];
    // The last step, the test's line under it, two lines and the warning.
    if (warning_lines > 0 && 4 + warning_lines <= further_page_lines) check_lines_fit(4 + warning_lines);
    sheet_label_row(++calc_step, "Probability of Corpus Exhaustion", L, W);
    const std::string test =
        std::string("(") + (probability > 0.05 ? "FAILS" : "Passes") + " 5% Probability Test of Rev. Rul. 77-374)";
    print_percent_row_fixed(rtf_tab_prefix(test, 1).c_str(), probability * 100, -2, L + 5, W - 5, 1);
  }
  return 0;
}

// Pooled income funds ('p', 'x'), lead unitrust ('t'), remainder unitrust
// ('u'); the page-part hook's answer when it stopped them.
int unitrust_steps(const sheet_context& s) {
  const int i = s.slot, L = s.L, W = s.W;
  const char c = s.c;
  const double P = principal_of(i), F = optlist->charity_frac[i], rate = optlist->interest[i];
  const double adjust = optlist->freq_adjust[i];
  const int decimals = -factor_precision();
  if (c == 't' || c == 'u') {
    const std::int16_t adjustment = ++calc_step;
    sheet_label_row(
        adjustment,
        format("Adjustment factor for schedule on [%d], rate on [%d]", sheet_steps.schedule, sheet_steps.rate), L, W);
    print_number_row(table_f_citation().c_str(), adjust, -6, 0, L + 5, W - 5, 2);
    const bool net_income = c == 'u' && new62list->compute_netincome[i] && optlist->unit_type[i] >= 1 &&
                            optlist->unit_type[i] <= 4 && rate / 100 > totlist->irs_rate;
    const std::int16_t adjusted = ++calc_step;
    // A remainder unitrust's deduction goes on to a further page with this
    // step and the remainder factor, never alone.
    if (c == 'u' && !s.nia) check_lines_fit(result_with_two_steps_lines(3 + 4));
    sheet_label_row(adjusted,
                    format("Adjusted unitrust payout rate ([%d] x [%d])",
                           net_income ? sheet_steps.rate : sheet_steps.payout, adjustment),
                    L, W);
    if (net_income)
      print_percent_row_fixed(rtf_tab_prefix(std::string("(PLR 200725044)"), 1).c_str(),
                              totlist->irs_rate * 100 * adjust, -4, L + 5, W - 5, 2);
    else
      print_percent_row_fixed(adjusted_unitrust_rate_citation().c_str(), rate * adjust, -4, L + 5, W - 5, 2);
    sheet_steps.payout = adjusted;
  }
  const bool grantor = optlist->grantor_flag[i] != 0;
  // The non-charitable interests' remainder factor and the values under it
  // go on to a further page together: one or two of them alone there read
  // as parted from the steps they come of.
  // (A pooled fund's block title stands right above them: where no further
  // page holds it with them all, they go on from under it as pages allow,
  // so that the title never ends a page alone.)
  const bool values_from_title = (c == 'p' || c == 'x') && 2 + interest_values_lines > further_page_lines;
  if (s.nia && !values_from_title)
    check_lines_fit(c == 't' ? 4 + (grantor ? 1 : 1 + (gift_tax_block(i) ? 3 : 0)) : interest_values_lines);
  if (c == 'u' && !s.nia) check_lines_fit(result_with_last_step_lines(3 + 4, 4));
  sheet_steps.remainder_factor = ++calc_step;
  sheet_label_row(sheet_steps.remainder_factor,
                  format("Remainder factor for values on [%d] and [%d]", sheet_steps.lives, sheet_steps.payout), L, W);
  print_number_row(rtf_tab_prefix(factor_table_citation(agelist, c == 't' || c == 'u' ? 'u' : 'p', 0), 1).c_str(), F,
                   -decimals, 0, L + 5, W - 5, 3);
  if (c == 't' && !(grantor && s.nia)) {
    const char* name = s.nia ? "Value of Charitable Interest" : grantor ? "Income Tax Deduction" : "Gift Tax Deduction";
    const std::string base =
        use_adjusted_gift_value(i, s.nia ? 1 : 0) ? deductible_value_reference(i, 1) : step_ref(principal_step);
    sheet_steps.interest = ++calc_step;
    sheet_money_row(sheet_steps.interest,
                    std::string(name) + " (" + base + format(" x (1.0 - [%d]))", sheet_steps.remainder_factor),
                    option_gift_value(i, s.nia ? 1 : 0), 0, L, W, 1);
    return after_page_part_hook();
  }
  if (s.nia) {
    // There the remainder and the life interest, which add up to the gift,
    // stand on one page.
    if (values_from_title) check_lines_fit(3);
    sheet_steps.remainder = ++calc_step;
    sheet_money_row(sheet_steps.remainder,
                    format("Value of Remainder Interest ([%d] x [%d])", principal_step, sheet_steps.remainder_factor),
                    P * F, 0, L, W, 2);
  } else {
    sheet_steps.interest = ++calc_step;
    check_lines_fit(result_lines());
    sheet_money_row(sheet_steps.interest, remainder_trust_deduction_label(i, true), P * optlist->deduct_frac[i], 1, L,
                    W, 1);
    sheet_formula(basis_limits_deduction(i)
                      ? "(" + deductible_value_reference(i, 1) + format(" x [%d])", sheet_steps.remainder_factor)
                      : format("([%d] x [%d])", principal_step, sheet_steps.remainder_factor),
                  L, 2);
  }
  if (s.nia && c != 't')
    sheet_money_row(++calc_step, format("Value of Life Interest ([%d] - [%d])", principal_step, sheet_steps.remainder),
                    (1 - F) * P, 0, L, W, 1);
  return after_page_part_hook();
}
}  // namespace

std::int16_t actuarial_calculation_sheet(int slot, std::int16_t page_id) {
  reset_sheet_steps();
  sheet_context s{slot,
                  page_id,
                  page_left_margin(page_id),
                  page_table[page_id].width,
                  page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS,
                  optlist->optchar[slot]};
  const int L = s.L, W = s.W;
  const char c = s.c;
  const bool no_lives = letter_in(c, no_lives_letters);
  set_footer_params(totlist, 0, !no_lives, L, W, 0);
  draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, page_table[page_id].title, 0, 0,
                    top_lines_with_offset(0), L, W, 2);
  const double body_top = pos_y;
  print_sheet_title(slot, L);
  bold(true);
  print_text_line("ASSUMPTIONS:", L, 2);
  bold(false);
  if (!no_lives) {
    describe_lives_term(agelist, nullptr, c, 1, page_id, L, W);
    calc_step = 1;
    sheet_steps.lives = 1;
  }
  if (const int stop = assumption_rows(s)) return static_cast<std::int16_t>(stop);
  // The block's title stands on the page of its first step: the title and
  // the blank line under it, then the step's label and the figure or
  // formula under it, as the step itself asks (the blank line under them
  // needs no room). A pooled fund's non-charitable interests start with
  // their remainder factor, which goes on with the values under it where a
  // further page holds the title with them all; else (a large font, turned)
  // the title keeps the factor and the values go on as pages allow.
  const bool values_whole =
      s.nia && (c == 'p' || c == 'x') && 2 + interest_values_lines <= lines_free_below(continued_body_top(body_top));
  const int block_lines = 2 + (values_whole ? interest_values_lines : 2);
  // The rule stands over the block on its page: where the block goes on,
  // the rule would end the page alone, and the next page's heading sets the
  // block apart.
  if (lines_fit(2 + block_lines))
    draw_rule('=', L, W, 2);
  else
    advance_lines(2);
  if (std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;
  check_lines_fit(block_lines);
  bold(true);
  print_text_line("CALCULATIONS:", L, 2);
  bold(false);
  const auto notes = [&] {
    std::int16_t marked = 0;
    mark_term_option(&marked, optlist, slot);
    if (marked) write_irs_rate_election_note(L, W);
    write_option_crt_warning(slot, L, W);
  };
  // The rate election note alone, without a warning, ends the sheet too:
  // it goes on with the last step as a warning does.
  further_page_lines = lines_free_below(continued_body_top(body_top));
  warning_lines = s.nia ? 0 : lines_travelled(notes);
  int stop = 0;
  switch (c) {
    case 'a':
    case 'l': stop = annuity_trust_steps(s); break;
    case 'p':
    case 't':
    case 'u':
    case 'x': stop = unitrust_steps(s); break;
    case 'b':
    case 'o':
    case 'q':
    case 'r': write_property_gift_steps(slot, page_id, L, W); break;
    default: {
      char text[40];
      std::snprintf(text, sizeof text, "Unknown Option %c", c);
      report_message(text, MSG_FATAL_PROGRAM | MSG_LONGJMP);
      return 0;
    }
  }
  warning_lines = 0;
  further_page_lines = 0;
  if (stop) return static_cast<std::int16_t>(stop);
  if (gift_tax_block(slot))
    print_lead_gift_tax(slot, page_id, 1, L, W);
  else
    advance_lines(2);
  if (!s.nia) notes();
  draw_page_footer(totlist, 0, !no_lives && agelist->num_lives > 0, L, W, 2);
  return static_cast<std::int16_t>(page_select_counter());
}

// ---- the dispatchers

namespace {
bool slot_in_use(int slot) { return slot >= 0 && slot < std::min<int>(optlist->num_options, MAX_OPTIONS); }
}  // namespace

std::int16_t actuarial_page_dispatch(std::int16_t page_id, std::int16_t page_index) {
  auto_page_breaks = 1;
  const int slot = select_page_option(page_id, page_index);
  std::int16_t result = 0;
  if (slot_in_use(slot)) {
    if (option_is_gift_annuity(slot)) {
      auto entry = page_id == PAGE_ID_BENEFITS_SUMMARY ? gift_annuity_sheets.choice_of_benefits
                                                       : gift_annuity_sheets.annuity_calculations;
      if (entry != nullptr)
        result = entry(slot, page_id);
      else
        page_counter = 0;
    } else if (page_id == PAGE_ID_BENEFITS_SUMMARY) {
      result = format_calc_sheet(slot, page_id);
    } else {
      result = actuarial_calculation_sheet(slot, page_id);
    }
  }
  auto_page_breaks = 0;
  return result;
}

std::int16_t taxation_page_dispatch(std::int16_t page_id, std::int16_t page_index) {
  auto_page_breaks = 1;
  // The tier information is one page for the case, not counted option by
  // option: it shows the first gift annuity.
  int slot = -1;
  if (page_id == PAGE_ID_GIFT_ADMINISTRATION) {
    for (int j = 0; j < std::clamp<int>(optlist->num_options, 0, MAX_OPTIONS) && slot < 0; ++j)
      if (option_is_gift_annuity(j)) slot = j;
  } else {
    slot = select_page_option(page_id, page_index);
  }
  std::int16_t result = 0;
  if (slot_in_use(slot) && option_is_gift_annuity(slot) &&
      (page_id == PAGE_ID_ANNUITY_TAXATION ? gift_annuity_sheets.annuity_taxation != nullptr
                                           : gift_annuity_sheets.tax_tier_info != nullptr))
    result = page_id == PAGE_ID_ANNUITY_TAXATION ? gift_annuity_sheets.annuity_taxation(slot, page_id)
                                                 : gift_annuity_sheets.tax_tier_info(slot, 0);
  else
    page_counter = 0;
  auto_page_breaks = 0;
  return result;
}

namespace {
// A column of a document's table, in points (RTF's 140 twips, the least of
// the three documents'), and the least share of its size a table is set in.
constexpr double document_column_points = 7.0;
constexpr double min_document_share = 0.6;
}  // namespace

double formatter_table_font_share(const std::vector<std::vector<std::string>>& rows, const std::vector<int>& widths) {
  const double page = get_font_scale();
  // RTF, Word and WordPerfect set columns by tab stops, which a wide figure
  // runs past as on paper: they take the printed page's smaller font too.
  const bool measured =
      !output_to_file() || texts_flow_in_paragraphs() || (document_states_layout() && !figures_in_cells());
  if (!measured || page <= 0) return 1;
  double scale = page;
  for (std::size_t c = 0; c < widths.size(); ++c) {
    std::vector<std::string> column;
    for (const auto& row : rows)
      if (c < row.size()) column.push_back(row[c]);
    // Heads and figures stand right-aligned side by side: a text a bare
    // blank clear of the one before ("Ratio" and "Exp. Return" in a turned
    // elective schedule at 20 points) read as run into it once printed,
    // where its letters come out a pixel wider than measured.
    scale = std::min(scale, fitted_table_font_scale({}, column, widths[c], true));
  }
  double share = scale / page;
  const double points = text_font_size() / 10.0;
  if (output_to_file() && points > 0) {
    // A document's column is as wide at every size (140 twips at the
    // least, RTF's) and its reader sets the text larger than the page's
    // measure does: each text, in bold, stands within its columns less a
    // blank at the size the document gives it, which its writer rounds to
    // a whole point.
    double most = points * share;
    for (const auto& row : rows)
      for (std::size_t c = 0; c < widths.size() && c < row.size(); ++c) {
        const double ems = static_cast<double>(arial_units(row[c].c_str(), true) + arial_units(" ", false)) / 1000;
        most = std::min(most, widths[c] * document_column_points / ems);
      }
    if (most < points * share) share = std::max(min_document_share, std::floor(most) / points);
  }
  return share;
}

FormatterTableFont::FormatterTableFont(double share) {
  if (share >= 1) return;
  kept_size_ = text_font_size();
  const double pitch = get_line_height();
  kept_pitch_.emplace(get_font_scale());
  char command[48];
  std::snprintf(command, sizeof command, ".FONTSIZE %.1f", kept_size_ * share / 10);
  format_text_line(command);
  pitch_ = pitch;
  set_line_height(pitch_);
}

FormatterTableFont::~FormatterTableFont() {
  if (pitch_ <= 0) return;
  char command[48];
  std::snprintf(command, sizeof command, ".FONTSIZE %.1f", kept_size_ / 10.0);
  format_text_line(command);
  set_line_height(pitch_);
}

void FormatterTableFont::line(const std::string& text) const {
  format_text_line(text.c_str());
  if (pitch_ > 0) set_line_height(pitch_);
}
