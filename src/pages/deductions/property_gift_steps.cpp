#include "pages/deductions/property_gift_steps.h"

#include <cstdio>
#include <string>

#include "calc/factors.h"
#include "case/case_records.h"
#include "output/line_writer.h"
#include "output/page_table.h"
#include "pages/deductions/calculation_sheets.h"
#include "pages/deductions/installment_schedule.h"
#include "pages/common/lives_texts.h"

namespace {
std::string refs(const char* pattern, int a, int b = 0, int c = 0, int d = 0, int e = 0) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, a, b, c, d, e);
  return text;
}

double long_term_gain() { return new63list->ltg_value - new63list->ltg_basis; }
double short_term_gain() { return new63list->stg_value - new63list->stg_basis; }

// A step stands on one page with the formula or citation under it: each
// such step asks for room for both first.

// Bargain sale ('b').
void bargain_sale_steps(int i, bool nia, int L, int W) {
  const double V = optlist->initial_principal[i], B = optlist->cost_basis[i], S = optlist->sales_price[i];
  const double M = optlist->mort_debt[i], N = new70list->installment_pv[i];
  const int K = new70list->num_installments[i];
  const int kind = new62list->property_type[i];
  sheet_step_numbers& st = sheet_steps;
  if (K > 1) {
    st.price = ++calc_step;
    check_lines_fit(2);
    sheet_money_row(st.price, "Net Present Value of Payments", N, 0, L, W, 1);
    sheet_formula(refs("(for payment schedule below and rate on [%d])", installment_rate_step), L, 2);
  }
  const bool gains = V != B || V < N + M;
  if (gains) {
    const std::string label = std::string(bargain_sale_gain_word(i)) + " Gain Ratio";
    std::string formula;
    if (N + M > V)
      formula = M > 0 ? refs("(([%d] + [%d] - [%d]) / ([%d] + [%d]))", st.price, st.debt, basis_step, st.debt, st.price)
                      : refs("(([%d] - [%d]) / [%d])", st.price, basis_step, st.price);
    else
      formula = refs("(([%d] - [%d]) / [%d])", principal_step, basis_step, principal_step);
    st.gain_ratio = ++calc_step;
    check_lines_fit(2);
    sheet_factor_row(st.gain_ratio, label, bargain_sale_gain_ratio(i), 6, L, W, 1);
    sheet_formula(formula, L, 2);

    const double ratio = bargain_sale_gain_ratio(i);
    const double R = (K < 2 || M == 0) ? M + S : M;
    const std::string suffix = K > 1 ? " Attributable to Debt/Mortgage" : "";
    const std::string start = K < 2 && M != 0 ? refs("(([%d] + [%d])", st.price, st.debt)
                              : K < 2         ? refs("([%d]", st.price)
                                              : refs("([%d]", st.debt);
    const auto amount = [&](double share) { return V == 0 ? 0.0 : R * ratio * share; };
    if (K < 2 || M != 0) {
      if (kind == 5) {
        const double GL = long_term_gain(), GS = short_term_gain();
        const bool both = GL >= 0.005 && GS >= 0.005;
        // The long and the short term parts, each with its ratio of the
        // gain when the property has both.
        const auto term_gain = [&](const char* term, double G, double other, std::int16_t& ratio_step, int value_at,
                                   int basis_at) {
          if (G < 0.005) return;
          if (both) {
            ratio_step = ++calc_step;
            check_lines_fit(2);
            sheet_factor_row(ratio_step, std::string(term) + " Term Gain Ratio", G / (G + other), 6, L, W, 1);
            sheet_formula(refs("(([%d] - [%d]) / ([%d] - [%d]))", value_at, basis_at, principal_step, basis_step), L,
                          2);
          }
          check_lines_fit(2);
          sheet_money_row(++calc_step, "Reportable " + std::string(term) + " Term Gain" + suffix,
                          amount(G / (G + other)), 0, L, W, 1);
          sheet_formula(start + (both ? refs(" x [%d] x [%d])", st.gain_ratio, ratio_step)
                                      : refs(" x [%d])", st.gain_ratio)),
                        L, 2);
        };
        term_gain("Long", GL, GS, st.lt_gain_ratio, lt_value_step, lt_basis_step);
        term_gain("Short", GS, GL, st.st_gain_ratio, st_value_step, st_basis_step);
      } else {
        const char* name = kind == 2   ? "Reportable Short Term Gain"
                           : kind == 3 ? "Reportable Ordinary Gain"
                                       : "Reportable Capital Gain";
        check_lines_fit(2);
        sheet_money_row(++calc_step, name + suffix, amount(1), 0, L, W, 1);
        sheet_formula(K < 2 && M > 0 ? refs("(([%d] + [%d]) x [%d])", st.price, st.debt, st.gain_ratio)
                                     : refs("([%d] x [%d])", K < 2 ? st.price : st.debt, st.gain_ratio),
                      L, 2);
      }
    }
  }
  if (nia) {
    // What the donor receives back is no life interest.
    check_lines_fit(2);
    sheet_money_row(++calc_step, "Value of Non-Charitable Interest", N + M, K > 1, L, W, 1);
    sheet_formula(M == 0 ? refs("([%d])", st.price) : refs("([%d] + [%d])", st.price, st.debt), L, 2);
  } else {
    check_lines_fit(2);
    sheet_money_row(++calc_step, "CHARITABLE DEDUCTION", V * optlist->deduct_frac[i], 1, L, W, 1);
    const bool plain = V == B || (kind == 5 && short_term_gain() <= 0) || kind == 0 || kind == 1 || kind == 4;
    std::string formula;
    if (plain)
      formula = M == 0 ? refs("([%d] - [%d])", principal_step, st.price)
                       : refs("([%d] - [%d] - [%d])", principal_step, st.price, st.debt);
    else
      formula = "(" + deductible_value_reference(i, 1) +
                (M == 0 ? refs(" x (([%d] - [%d]) / [%d]))", principal_step, st.price, principal_step)
                        : refs(" x (([%d] - [%d] - [%d]) / [%d]))", principal_step, st.price, st.debt, principal_step));
    sheet_formula(formula, L, 2);
  }
  if (K >= 2) format_installment_schedule(i, 1, 1, 0, 1, calc_step, L, W);
}

// Outright gift ('o'): one row after the assumptions.
void outright_gift_steps(int i, bool nia, int L, int W) {
  const double P = new60list->principal[i], part = optlist->part_gift[i];
  const int k = calc_step + 1;
  if (nia) {
    check_lines_fit(2);
    sheet_money_row(k, "Value of Non-Charitable Interest", (1 - part) * P, 0, L, W, 1);
    sheet_formula(part < 1 ? refs("([%d] x (100%% - [%d]))", principal_step, sheet_steps.portion)
                           : refs("([%d] - [%d])", principal_step, principal_step),
                  L, 2);
    return;
  }
  check_lines_fit(2);
  sheet_money_row(k, "CHARITABLE DEDUCTION", P * optlist->deduct_frac[i], 1, L, W, 1);
  if (basis_limits_deduction(i))
    sheet_formula(part < 1 ? "(" + deductible_value_reference(i, 1) + refs(" x [%d])", sheet_steps.portion)
                           : "(" + deductible_value_reference(i, 0) + ")",
                  L, 2);
  else if (part < 1)
    sheet_formula(refs("([%d] x [%d])", principal_step, sheet_steps.portion), L, 2);
  else
    advance_lines(1);
}

// Bequest ('q').
void bequest_steps(int i, bool nia, int L, int W) {
  const int k = calc_step + 1;
  if (nia) {
    sheet_money_row(k, "Value of Non-Charitable Interest", 0, 0, L, W, 2);
    return;
  }
  check_lines_fit(2);
  sheet_money_row(k, "ESTATE TAX CHARITABLE DEDUCTION", new60list->principal[i] * optlist->charity_frac[i], 1, L, W, 1);
  sheet_formula("(Internal Revenue Code section 2055)", L, 2);
}

// Retained life estate ('r').
void life_estate_steps(int i, bool nia, int L, int W) {
  const double V = optlist->initial_principal[i], building = optlist->depreciable_value[i];
  const double salvage = optlist->salvage_value[i];
  const double fn = optlist->rle_factor[i], fd = optlist->rle_depreciable_factor[i];
  const bool buildings = building > 0;
  const double Nd = buildings ? building - salvage : 0, Nn = V - Nd;
  const int decimals = -factor_precision();
  sheet_step_numbers& st = sheet_steps;
  st.nondepreciable_factor = ++calc_step;
  check_lines_fit(2);
  sheet_factor_row(st.nondepreciable_factor, refs("Nondepreciable Factor for [1] and [%d]", st.rate), fn, decimals, L,
                   W, 1);
  sheet_formula(nondepreciable_factor_citation(agelist), L, 2);
  if (buildings) {
    st.nondepreciable_value = ++calc_step;
    check_lines_fit(2);
    sheet_money_row(st.nondepreciable_value, "Remainder Value of Net Nondepreciable Portion", fn * Nn, 0, L, W, 1);
    sheet_formula(refs("([%d] x ([%d] - ([%d] - [%d])))", st.nondepreciable_factor, principal_step, st.building,
                       st.salvage),
                  L, 2);
    st.depreciable_factor = ++calc_step;
    check_lines_fit(2);
    sheet_factor_row(st.depreciable_factor,
                     refs("Depreciable Factor for [%d], [%d] & [%d]", st.lives, st.useful_life, st.rate), fd, decimals,
                     L, W, 1);
    sheet_formula(depreciable_factor_citation(agelist), L, 2);
    st.depreciable_value = ++calc_step;
    check_lines_fit(2);
    sheet_money_row(st.depreciable_value, "Remainder Value of Net Depreciable Portion", fd * Nd, 0, L, W, 1);
    sheet_formula(refs("([%d] x ([%d] - [%d]))", st.depreciable_factor, st.building, st.salvage), L, 2);
  }
  if (nia) {
    const double remainder = fd * Nd + fn * Nn;
    st.remainder = ++calc_step;
    sheet_money_row(st.remainder,
                    buildings ? refs("Value of Remainder ([%d] + [%d])", st.nondepreciable_value, st.depreciable_value)
                              : refs("Value of Remainder ([%d] x [%d])", principal_step, st.nondepreciable_factor),
                    remainder, 0, L, W, 2);
    sheet_money_row(++calc_step, refs("Value of Life Estate ([%d] - [%d])", principal_step, st.remainder),
                    V - remainder, 0, L, W, 1);
    return;
  }
  sheet_money_row(++calc_step, "CHARITABLE DEDUCTION ", retained_life_estate_deduction(i), 1, L, W, 1);
  const bool limited = basis_limits_deduction(i) != 0;
  std::string formula;
  if (buildings) {
    formula = refs("([%d] + [%d])", st.nondepreciable_value, st.depreciable_value);
    if (limited) formula += " x (" + deductible_value_reference(i, 1) + refs(" / [%d])", principal_step);
  } else if (new62list->property_type[i] == 5 && short_term_gain() > 0) {
    formula = "(" + deductible_value_reference(i, 1) + refs(" x [%d])", st.nondepreciable_factor);
  } else {
    formula = refs("([%d] x [%d])", limited ? basis_step : principal_step, st.nondepreciable_factor);
  }
  sheet_formula(formula, L, 1);
}
}  // namespace

double retained_life_estate_deduction(int i) {
  const double V = optlist->initial_principal[i], building = optlist->depreciable_value[i];
  const double Nd = building > 0 ? building - optlist->salvage_value[i] : 0;
  double deduction = optlist->rle_factor[i] * (V - Nd) + optlist->rle_depreciable_factor[i] * Nd;
  const int kind = new62list->property_type[i];
  if (kind == 2 || kind == 3) deduction *= new60list->basis_ratio[i];
  if (kind == 5) {
    const double all = new63list->cash_amount + new63list->ltg_value + new63list->stg_value;
    if (all != 0) deduction *= (new63list->cash_amount + new63list->ltg_value + new63list->stg_basis) / all;
  }
  return deduction;
}

double bargain_sale_gain_ratio(int i) {
  const double V = optlist->initial_principal[i], B = optlist->cost_basis[i];
  const double owed = new70list->installment_pv[i] + optlist->mort_debt[i];
  if (owed > V) return (owed - B) / owed;
  return V != 0 ? 1 - B / V : 0;
}

const char* bargain_sale_gain_word(int i) {
  const int kind = new62list->property_type[i];
  if (kind == 2 || (kind == 5 && long_term_gain() <= 0.005)) return "Short Term";
  if (kind == 3) return "Ordinary";
  return "Capital";
}

void write_property_gift_steps(int slot, std::int16_t page_id, int left, int width) {
  const bool nia = page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS;
  switch (optlist->optchar[slot]) {
    case 'b': bargain_sale_steps(slot, nia, left, width); break;
    case 'o': outright_gift_steps(slot, nia, left, width); break;
    case 'q': bequest_steps(slot, nia, left, width); break;
    default: life_estate_steps(slot, nia, left, width); break;
  }
}
