#include "pages/deductions/summary_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/option_setup.h"
#include "calc/payment_dates.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "narratives/narrative_predicates.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/deductions/calculation_sheets.h"
#include "pages/common/chart_notes.h"
#include "pages/deductions/installment_schedule.h"
#include "pages/common/lives_texts.h"
#include "pages/common/page_helpers.h"
#include "pages/deductions/property_gift_steps.h"
#include "shell/messages.h"
#include "shell/output_device.h"

const char* remainder_trust_deduction_label(int slot, bool capitals) {
  if (!option_loses_deduction(slot)) return capitals ? "CHARITABLE DEDUCTION" : "Charitable Deduction";
  return capitals ? "REMAINDER VALUE (NO DEDUCTION ALLOWED)" : "Remainder Value (no deduction allowed)";
}

namespace {
const char* text_of(const case_pointer<const char>& p) { return p ? p.address : ""; }

using page_helpers::bold;

// The short name of the organization chosen for the case.
std::string organization_name() {
  const int k = totlist->head_save;
  if (k < 0 || static_cast<std::size_t>(k) >= charity_rec.size()) return "";
  return std::string(charity_rec[static_cast<std::size_t>(k)].short_name,
                     strnlen(charity_rec[static_cast<std::size_t>(k)].short_name,
                             sizeof charity_rec[static_cast<std::size_t>(k)].short_name));
}

std::string with_name(const char* pattern, const std::string& name) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, name.c_str());
  return text;
}

// The page-part hook's answer when it stopped the rows.
int assumption_rows(int i, std::int16_t page_id, int L, int W) {
  const char c = optlist->optchar[i];
  const int lives = agelist->num_lives;
  const bool fixed = agelist->fixed_term != TERM_NONE;
  const int kind = new62list->property_type[i];
  const auto money = [&](const char* label, double x, int lines) { print_number_row(label, x, -2, 1, L, W, lines); };
  const auto percent = [&](const char* label, double points, int decimals, int lines) {
    print_percent_row(label, points, -decimals, L, W, lines);
  };
  switch (c) {
    case 'o':
    case 'q': {
      const std::string label =
          std::string(kind == 0 ? "Cash" : "Principal") + (optlist->part_gift[i] >= 1 ? " Donated" : "");
      print_property_rows(label.c_str(), new60list->principal[i], new60list->cost_basis[i], i, page_id, L, W);
      if (c == 'o' && optlist->part_gift[i] < 1)
        percent("Portion of Principal Donated", optlist->part_gift[i] * 100, 2, 2);
      break;
    }
    case 'b': {
      const int K = new70list->num_installments[i];
      if (K > 1) print_label_value_row("Date of Gift", agelist->gift_date, L, W, 2);
      print_property_rows("Value of Property", optlist->initial_principal[i], optlist->cost_basis[i], i, page_id, L, W);
      if (K <= 1) money("Bargain Sale Price of Property", optlist->sales_price[i], 1);
      if (optlist->mort_debt[i] != 0) money("Debt/Mortgage in Property", optlist->mort_debt[i], 1);
      if (new60list->target_solve[i]) {
        const double income = donor_income_tax_rate(), savings = donor_deduction_tax_rate();
        percent("Donor's Marginal Income Tax Rate", income * 100, 2, 1);
        if (savings != income) percent("Donor's Income Tax Rate for Tax Savings", savings * 100, 2, 1);
        if (kind != 2 && kind != 3) percent("Donor's Capital Gains Tax Rate", donor_gain_tax_rate() * 100, 2, 1);
      }
      if (K > 1) {
        percent("Interest Rate for Installment Loan", new70list->installment_factor[i] * 100, 2, 1);
        const char* frequency = text_of(optlist->freq_name[i]);
        if (*frequency != '\0') print_label_value_row("Payment Schedule", frequency, L, W, 1);
      }
      advance_lines(1);
      break;
    }
    case 'r':
      print_property_rows("Value of Property", optlist->initial_principal[i], new60list->cost_basis[i], i, page_id, L,
                          W);
      if (lives >= (fixed ? 2 : 4))
        if (const int stop = after_page_part_hook()) return stop;
      if (optlist->depreciable_value[i] > 0) {
        // The building's value, useful life and salvage value stand on one
        // page.
        check_lines_fit(3);
        money("Value of Building(s)", optlist->depreciable_value[i], 1);
        const int years = optlist->useful_life[i];
        print_label_value_row("Estimated Useful Life of Building(s)",
                              (std::to_string(years) + (years == 1 ? " year" : " years")).c_str(), L, W, 1);
        money("Salvage Value of Building(s)", optlist->salvage_value[i], 2);
      }
      break;
    default:
      print_property_rows(trust_principal_label(i, page_id), new60list->principal[i], new60list->cost_basis[i], i,
                          page_id, L, W);
      if (lives >= (fixed ? 4 : 6))
        if (const int stop = after_page_part_hook()) return stop;
      if (c == 'p' || c == 'x') {
        percent("Current Estimated Income Rate", optlist->interest[i], 4, 2);
        if (c == 'p' && std::fabs(optlist->interest[i] - optlist->adj_rate[i] * 100) > 0.00001)
          percent("Rate of Return Used for IRS Valuation", optlist->adj_rate[i] * 100, 4, 2);
      } else {
        // The rate, the schedule and its timing under it stand on one page:
        // a schedule alone opens no page.
        check_lines_fit(2 + 2);
        percent("Payout Rate", optlist->interest[i], 4, 2);
        check_lines_fit(2);
        print_label_value_row("Payment Schedule", text_of(optlist->freq_name[i]), L, W, 1);
        print_label_value_row("", payment_timing_text(i).c_str(), L, W, 2);
      }
      break;
  }
  return 0;
}

bool probability_row_shown(int i) { return optlist->optchar[i] == 'a' && optlist->aux_factor[i] > 0.05; }

// The reportable gains of a bargain sale.
void bargain_sale_gains(int i, int L, int W) {
  const double V = optlist->initial_principal[i], B = optlist->cost_basis[i], S = optlist->sales_price[i];
  const double M = optlist->mort_debt[i];
  const int K = new70list->num_installments[i];
  const int kind = new62list->property_type[i];
  if (V == B || !(K < 2 || M != 0)) return;
  const double R = (K < 2 || M == 0) ? M + S : M;
  const double ratio = bargain_sale_gain_ratio(i);
  const std::string suffix = K > 1 ? " Attributable to Debt/Mortgage" : "";
  const auto row = [&](const char* label, double share) {
    print_number_row((label + suffix).c_str(), R * ratio * share, -2, 1, L, W, 2);
  };
  if (kind == 5) {
    const double GL = new63list->ltg_value - new63list->ltg_basis, GS = new63list->stg_value - new63list->stg_basis;
    if (GL >= 0.005) row("Reportable Long Term Gain", GL / (GL + GS));
    if (GS >= 0.005) row("Reportable Short Term Gain", GS / (GS + GL));
    return;
  }
  row(kind == 2 ? "Reportable Short Term Gain" : kind == 3 ? "Reportable Ordinary Gain" : "Reportable Capital Gain", 1);
}

// `warning`: the lines of the warning under the rows, which the last row
// keeps on its page (a warning alone opens no page).
void benefit_rows(int i, int L, int W, int warning) {
  const char c = optlist->optchar[i];
  const double P = new60list->principal[i], F = optlist->charity_frac[i], D = optlist->deduct_frac[i];
  const double rate = optlist->interest[i];
  const auto money = [&](const std::string& label, double x, int lines) {
    print_number_row(label.c_str(), x, -2, 1, L, W, lines);
  };
  switch (c) {
    case 'a':
    case 'l':
    case 'p':
    case 't':
    case 'u':
    case 'x': {
      if (c == 't' || c == 'l')
        money(optlist->grantor_flag[i] ? "Income Tax Deduction" : "Gift Tax Deduction", option_gift_value(i, 0), 2);
      else
        money(remainder_trust_deduction_label(i, false), D * P, 2);
      const std::string label = c == 'l' ? with_name("Annual Payment to %s", organization_name())
                                : c == 't'
                                    ? with_name("Estimated Payment to %s in First Full Year", organization_name())
                                : c == 'a' ? "Annual Payments"
                                           : "Estimated Payments in First Full Year";
      // The payments and the words under them stand on one page, with the
      // warning that follows them.
      // (The warning stands 3 lines under an annuity trust's row, 4 under
      // the words under a unitrust's.)
      const bool last = warning > 0 && !probability_row_shown(i);
      check_lines_fit(last ? (c == 'a' ? 3 : 4) + warning : 2);
      money(label, rate / 100 * P, 1);
      if (c == 'a' || c == 'l')
        advance_lines(1);
      else
        print_text_line(c == 't' || c == 'u' ? "(future payments will vary with trust value)"
                                             : "(future payments will vary with fund earnings)",
                        L, 2);
      break;
    }
    case 'b':
      money("Charitable Deduction", optlist->initial_principal[i] * D, 2);
      if (new70list->num_installments[i] <= 1) money("Payment to Donor", optlist->sales_price[i], 2);
      bargain_sale_gains(i, L, W);
      if (new70list->num_installments[i] > 1) format_installment_schedule(i, 1, 1, 0, 0, 0, L, W);
      break;
    case 'o': money("Charitable Deduction", D * P, 2); break;
    case 'q':
      money("Estate Tax Charitable Deduction", P * F, 2);
      // Goes on in a further line where a large font would carry it past
      // the right margin.
      print_note("Retain access to your gift assets during life should your needs or wishes change", L, 0);
      advance_lines(1);
      break;
    case 'r': money("Charitable Deduction", retained_life_estate_deduction(i), 2); break;
    default: {
      char text[40];
      std::snprintf(text, sizeof text, "Unknown Option %c", c);
      report_message(text, MSG_FATAL_PROGRAM | MSG_LONGJMP);
    }
  }
}
}  // namespace

std::int16_t format_calc_sheet(int slot, std::int16_t page_id) {
  const char c = optlist->optchar[slot];
  const int L = page_left_margin(page_id), W = page_table[page_id].width;
  const bool no_lives = letter_in(c, no_lives_letters);
  std::int16_t rate_flag = 0;
  mark_term_option(&rate_flag, optlist, slot);
  set_footer_params(totlist, rate_flag, !no_lives, L, W, 3);
  draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, "Summary of Benefits", 0, 0,
                    top_lines_with_offset(0), L, W, 2);
  const SummaryFurtherPageLines further(pos_y);
  print_sheet_title(slot, L);
  bold(true);
  print_text_line("ASSUMPTIONS:", L, 2);
  bold(false);
  if (!no_lives) describe_lives_term(agelist, nullptr, c, 0, 0, L, W);
  if (const int stop = assumption_rows(slot, page_id, L, W)) return static_cast<std::int16_t>(stop);
  // Assumptions that fill the page end it: the rule would stand on the
  // footer's first line, and the next page's heading sets the block apart.
  if (lines_fit(0))
    draw_rule('=', L, W, 2);
  else
    advance_lines(2);
  if (std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;
  // The block's title stands on the page of its first row and the line
  // under it; a deduction that is the block's only row asks no room for
  // that line, and goes on to a page of its own only where it must.
  check_lines_fit(2 + (letter_in(c, "or") ? 1 : 2));
  bold(true);
  print_text_line("BENEFITS:", L, 2);
  bold(false);
  // The lines of the warning under the rows.
  const int warning = lines_travelled([&] { write_option_crt_warning(slot, L, W); });
  benefit_rows(slot, L, W, warning);
  if ((c == 'l' || c == 't') && !optlist->grantor_flag[slot])
    print_lead_gift_tax(slot, page_id, 0, L, W);
  else
    advance_lines(1);
  if (probability_row_shown(slot)) {
    if (warning > 0) check_lines_fit(2 + warning);
    print_percent_row_fixed("Probability of Corpus Exhaustion", optlist->aux_factor[slot] * 100, -2, L, W, 2);
  }
  if (rate_flag) write_irs_rate_election_note(L, W);
  write_option_crt_warning(slot, L, W);
  draw_page_footer(totlist, rate_flag, !no_lives && agelist->num_lives > 0, L, W, 3);
  return static_cast<std::int16_t>(page_select_counter());
}
