#include "pages/life_income/cash_flow_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/interest.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/common/assumption_lines.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_rows.h"
#include "pages/common/projection_services.h"
#include "pages/common/projection_tables.h"
#include "shell/numbers.h"

namespace {
using page_helpers::projection::option_count;

// ---- Cash Flow Comparison

void cash_flow_heads(int count, int m, bool before_tax, bool build_up, double pv) {
  const TableHeads heads;
  heads_blank_lines(pv != 0 ? 1 : 2);
  print_option_column_heads(m + 5, 23 * count, build_up ? 1 : 0);
  const char* line1[2] = {build_up ? "Principal" : "Year-End ", before_tax ? "Before-Tax" : "After-Tax"};
  const char* line2[2] = {build_up ? "(BUILDUP)" : "Principal", "Payments"};
  for (const char* const* line : {line1, line2}) {
    begin_table_row(2 * count + 1, m + 4, 13);
    move_to_column(m);
    write_left_cell(line == line1 ? "" : "YR", 3);
    for (int i = 0; i < count; ++i) {
      write_right_cell(line[0], 13);
      if (i + 1 < count)
        write_right_cell(line[1], 10);
      else
        write_right(line[1], 10);
    }
    end_columns_advance_lines(line == line1 ? 1 : 1 + heads_blanks(1));
  }
}
}  // namespace

std::int16_t cash_flow_comparison_page(std::int16_t id, std::int16_t page_index) {
  auto_page_breaks = 1;
  begin_page_run(page_index);
  const int count = option_count();
  const int n = projection_years();
  const double pv = bldlist->pv_rate;
  const bool before_tax = shows_before_tax_income() != 0;
  const bool build_up = bldlist->complex_bldup != 0;
  const bool lives = agelist->num_lives > 0;
  std::int16_t term_flag = 0;
  for (int i = 0; i < count; ++i) mark_term_option(&term_flag, optlist, i);

  // The discounted series: an outright gift's principal is its own value.
  std::vector<double> principal[MAX_PLANS], payments[MAX_PLANS];
  for (int i = 0; i < count; ++i) {
    principal[i].assign(static_cast<std::size_t>(n) + 1, 0);
    payments[i].assign(static_cast<std::size_t>(n) + 1, 0);
    if (const double* v = option_series(i, yr_value))
      discount_series(v, principal[i].data(), static_cast<std::int16_t>(n), optlist->optchar[i] == 'o' ? 0 : pv);
    if (const double* p = option_series(i, before_tax ? yr_payout : yr_after_tax))
      discount_series(p, payments[i].data(), static_cast<std::int16_t>(n), pv);
  }

  // The present-value line heads the table: where the table starts on the
  // next page, the line goes on with it.
  const bool pv_heads_table = pv != 0 && count > 0;
  const int m = page_left_margin(id);
  const int w = page_table[id].width;
  // Assumptions that run onto a further page leave theirs with its footer.
  set_footer_params(totlist, term_flag, lives, m, w, 2);
  print_life_income_assumptions(0, 0, id, page_table[id].title, 0, !pv_heads_table);
  const double page_scale = get_font_scale();
  // The rows keep the page's line in the smaller font.
  const KeptLinePitch pitch(page_scale);
  if (count > 0) {
    // The table's font steps down where a larger presentation font would
    // run the totals (in bold) or the heads into the neighbouring column's.
    std::vector<std::string> principal_figures, payment_figures;
    for (int i = 0; i < count; ++i) {
      char figure[64];
      format_number(principal[i][static_cast<std::size_t>(n)], figure, 0, 0, 1);
      principal_figures.emplace_back(figure);
      double sum = 0;
      for (double x : payments[i]) sum += x;
      format_number(sum, figure, 0, 0, 1);
      payment_figures.emplace_back(figure);
    }
    const double scale =
        std::min(year_table_font_scale({build_up ? "Principal" : "Year-End", build_up ? "(BUILDUP)" : "Principal"},
                                       principal_figures, 12),
                 year_table_font_scale({before_tax ? "Before-Tax" : "After-Tax", "Payments"}, payment_figures, 10));
    turned_year_table turned(scale);
    set_font_plain(turned.font());
    page_helpers::start_year_table((pv_heads_table ? 2 + 1 : 2) + 3 + 1 + 2, n + 1);
    turned.turn_page();
    if (pv_heads_table) {
      advance_lines(1);
      print_present_value_at_line(m, pv, 1);
    }
    // The payment columns, so that their rows add up to the total row.
    page_helpers::footing_column footed[MAX_PLANS];
    for (int i = 0; i < count; ++i) footed[i].next(payments[i][0]);
    for (int k = 0; k <= n; ++k) {
      if (past_wanted_page()) break;
      turned.keep_last_years_with_total(k, n);
      const auto heads = [&] { cash_flow_heads(count, m, before_tax, build_up, pv); };
      if (!turned.turn_page(heads) && k == 0) heads();
      begin_table_row(2 * count + 1, m + 4, 13);
      move_to_column(m);
      write_left_cell(format_year_label(bldlist->yr + k, k).c_str(), 4);
      for (int i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        amount_cell(principal[i][k], i == 0 ? 12 : 13, k == 0, false);
        if (k == 0) {
          if (last)
            advance_columns(10);
          else
            skip_cell_end_column(10);
        } else {
          amount_cell(footed[i].next(payments[i][k]), 10, k == 1, last);
        }
      }
      end_columns_advance_lines(1);
    }
    // The total row never stands on a page without the heads.
    const bool blank = turned.blank_over_total();
    turned.turn_page([&] { cash_flow_heads(count, m, before_tax, build_up, pv); });
    // The total row: the last year row stands two rows above it (one
    // without the blank), year 0 n + 2 rows above (n + 1).
    if (blank) advance_lines(1);
    table_bold(true);
    begin_table_row(2 * count + 1, m + 4, 13);
    move_to_column(m);
    write_left_cell(pv != 0 ? "PV" : "TOT", 4);
    for (int i = 0; i < count; ++i) {
      double sum = 0;
      for (double x : payments[i]) sum += x;
      const int gap = blank ? 1 : 0;
      sum_rows_above(1 + gap, 1 + gap);
      amount_cell(principal[i][static_cast<std::size_t>(n)], i == 0 ? 12 : 13, true, false);
      sum_rows_above(n + 1 + gap, 1 + gap);
      amount_cell(sum, 10, true, i + 1 == count);
    }
    end_columns_advance_lines(1);
    table_bold(false);
    turned.end();
  }
  set_font_plain(page_scale);
  draw_page_footer(totlist, term_flag, lives, m, w, 2);
  page_select_counter();
  auto_page_breaks = 0;
  return 0;
}

// ---- Build-Up Principal Additions

namespace {
struct addition_columns {
  bool annuity = false, ages = false, net = false, deduction = false, gains = false;
  int value_width = 13;
};

addition_columns columns_of(int slot, int width) {
  addition_columns c;
  const char letter = optlist->optchar[slot];
  const double gain_total = bldlist->totals[8][slot];
  c.annuity = letter == 'd' || letter == 'g';
  c.ages = letter == 'd';
  c.net = letter == 's' && gain_total != 0;
  c.deduction = letter != 'k' && letter != 's';
  c.gains = gain_total != 0;
  const int fixed = 4 + (c.annuity ? 18 : 0) + (c.ages ? 9 : 0);
  const int values = 2 + (c.net ? 1 : 0) + (c.deduction ? 2 : 0) + (c.gains ? 1 : 0);
  c.value_width = std::min(13, std::max(1, (width - fixed) / values));
  return c;
}

void addition_heads(int slot, const addition_columns& c, int m) {
  const int d = c.value_width;
  const int skip = std::max(0, (d - 6) / 2);
  const bool estate = bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD;
  advance_lines(2);
  print_option_caption(slot, m, 1);
  advance_lines(1);
  for (int line = 0; line < 2; ++line) {
    move_to_column(m);
    write_left_cell(line == 0 ? "" : "YR", 4);
    if (c.annuity) {
      write_centered_cell(line == 0 ? "Annuity" : "%", 7);
      write_centered_cell(line == 0 ? "Excl." : "Ratio", 7);
    }
    if (c.ages) write_centered_cell(line == 0 ? " Deferred" : (agelist->num_lives == 1 ? "Age" : "Ages"), 9);
    advance_columns(skip);
    write_centered_cell(line == 0 ? "Gross" : "Principal", d);
    if (c.net) write_centered_cell(line == 0 ? "Net" : "Principal", d);
    if (c.deduction) {
      write_centered_cell(line == 0 ? "Charitable" : " Deduction ", d);
      write_centered_cell(line == 0 ? (estate ? "Estate Tax" : "Tax") : "Savings", d);
    }
    if (c.gains) write_centered_cell(line == 0 ? "Capital" : "Gains Tax", d);
    write_centered(line == 0 ? "Cost " : "of Gift", d);
    end_columns_advance_lines(line == 0 ? 1 : 2);
  }
}

const double* per_addition(int slot, int array) { return option_year_arrays[slot][array]; }
double addition_value(int slot, int array, int position) {
  const double* values = per_addition(slot, array);
  return values != nullptr && position >= 0 ? values[position] : 0;
}

// The per-addition amounts of a row (or of the total and present-value
// rows), in the order of the columns.
void addition_amounts(const addition_columns& c, const double* gross, const double* net, const double* deduction,
                      const double* savings, const double* gains, const double* cost, bool dollar) {
  const int d = c.value_width;
  amount_cell(*gross, d, dollar, false);
  const auto after_gap = [&](double x) {
    if (dollar) {
      advance_columns(1);
      amount_cell(x, d - 1, true, false);
    } else {
      print_amount_cell_after_gap(x, d);
    }
  };
  if (c.net) after_gap(*net);
  if (c.deduction) {
    after_gap(*deduction);
    after_gap(*savings);
  }
  if (c.gains) after_gap(*gains);
  if (dollar) {
    advance_columns(1);
    amount_cell(*cost, d - 1, true, true);
  } else {
    print_last_amount_cell(*cost, d);
  }
}
}  // namespace

std::int16_t buildup_additions_page(std::int16_t id, std::int16_t page_index) {
  if (!bldlist->complex_bldup) return 0;
  auto_page_breaks = 1;
  begin_page_run(page_index);
  const int count = option_count();
  const int n = projection_years();
  const double pv = bldlist->pv_rate;
  const bool lives = agelist->num_lives > 0;
  const int m = page_left_margin(id);
  const int w = page_table[id].width;
  const int budget = lines_per_page < 17 ? 10 : lines_per_page - 6;
  const int heading = heading_line_count();
  int used = heading + 14;
  std::int16_t page_seen = page_counter;
  // A page the line writer began by itself starts the budget again.
  const auto follow_writer = [&] {
    if (page_counter != page_seen) {
      page_seen = page_counter;
      used = heading + 6;
    }
  };
  // The budget's page end: the next text begins the new page, its heading
  // and page number drawn by the line writer.
  const auto end_page = [&](int restart) {
    page_break_pending = 1;
    used = restart;
    page_seen = static_cast<std::int16_t>(page_counter + 1);
  };

  print_life_income_assumptions(0, 0, id, page_table[id].title, 0);
  set_footer_params(totlist, 0, lives, m, w, 3);
  bool first_on_page = true;
  for (int i = 0; i < count; ++i) {
    follow_writer();
    used += pv != 0 ? 11 : 8;
    int rows = 0;
    for (int k = 0; k <= n; ++k)
      if (bldlist->principal[k] != 0) ++rows;
    if (!first_on_page && budget < used + rows) end_page(heading + 6 + (pv != 0 ? 11 : 8));
    first_on_page = false;
    const addition_columns c = columns_of(i, w);
    addition_heads(i, c, m);
    // The annuity rates with the decimals the longest of them needs.
    int decimals = 0;
    for (int k = 0; k <= n && c.annuity; ++k)
      if (bldlist->principal[k] != 0)
        decimals =
            std::max<int>(decimals,
                          decimals_needed(bldlist->annuity[i][std::clamp<int>(bldlist->princ_pos[k], 0, MAX_YEARS - 1)],
                                          4));
    int row_count = 0;
    for (int k = 0; k <= n; ++k) {
      if (bldlist->principal[k] == 0) continue;
      follow_writer();
      used += 1;
      if (used > budget) end_page(heading + 7);
      const int p = std::clamp<int>(bldlist->princ_pos[k], 0, MAX_YEARS - 1);
      move_to_column(m);
      write_left_cell(format_year_label(bldlist->yr + k, k).c_str(), 4);
      char text[48];
      if (c.annuity) {
        std::snprintf(text, sizeof text, " %5s ", decimal_text(bldlist->annuity[i][p], decimals).c_str());
        write_centered_cell(text, 7);
        advance_columns(1);
        std::snprintf(text, sizeof text, "%s ", decimal_text(addition_value(i, oy_exclusion_ratio, p), 3).c_str());
        write_right_cell(text, 6);
      }
      if (c.ages) {
        if (agelist->num_lives == 1)
          std::snprintf(text, sizeof text, " %d ", bldlist->ages_deferred[i][p][0]);
        else
          std::snprintf(text, sizeof text, " %d %d ", bldlist->ages_deferred[i][p][0], bldlist->ages_deferred[i][p][1]);
        write_centered_cell(text, 9);
      }
      const double gross = addition_value(i, oy_amount, p), net = addition_value(i, oy_net, p);
      const double deduction = addition_value(i, oy_deduction, p), savings = addition_value(i, oy_tax_savings, p);
      const double gains = addition_value(i, oy_gain_tax, p), cost = addition_value(i, oy_cost, p);
      addition_amounts(c, &gross, &net, &deduction, &savings, &gains, &cost, false);
      end_columns_advance_lines(1);
      ++row_count;
    }
    // Totals: sums over the addition rows, the last of which stands two
    // rows above.
    advance_lines(1);
    table_bold(true);
    move_to_column(m);
    write_left_cell("TOT", 4);
    advance_columns((c.annuity ? 14 : 0) + (c.ages ? 9 : 0));
    double totals[6] = {bldlist->totals[0][i], bldlist->totals[1][i], bldlist->totals[7][i],
                        bldlist->totals[3][i], bldlist->totals[8][i], bldlist->totals[2][i]};
    // Every amount of the row is a sum over the addition rows.
    const int first = row_count + 1;
    struct summed_cell {
      double value;
      bool shown;
    };
    const summed_cell cells[6] = {{totals[0], true},        {totals[1], c.net},   {totals[2], c.deduction},
                                  {totals[3], c.deduction}, {totals[4], c.gains}, {totals[5], true}};
    const int d = c.value_width;
    bool first_cell = true;
    for (int k = 0; k < 6; ++k) {
      if (!cells[k].shown) continue;
      if (!first_cell) advance_columns(1);
      sum_rows_above(first, 2);
      amount_cell(cells[k].value, first_cell ? d : d - 1, true, k == 5);
      first_cell = false;
    }
    end_columns_advance_lines(1);
    table_bold(false);
    if (pv != 0) {
      const auto pv_of = [&](int array) {
        const double* values = per_addition(i, array);
        return values != nullptr ? indexed_present_value(bldlist->principal, bldlist->princ_pos, values, n, pv) : 0.0;
      };
      const double g = pv_of(oy_amount), ne = pv_of(oy_net), de = pv_of(oy_deduction), sa = pv_of(oy_tax_savings),
                   ga = pv_of(oy_gain_tax), co = pv_of(oy_cost);
      advance_lines(1);
      move_to_column(m);
      write_left_cell("PV", 4);
      advance_columns((c.annuity ? 14 : 0) + (c.ages ? 9 : 0));
      addition_amounts(c, &g, &ne, &de, &sa, &ga, &co, true);
      end_columns_advance_lines(1);
      print_rate_in_parentheses(m, pv, 1);
    }
  }
  draw_page_footer(totlist, 0, lives, m, w, 3);
  page_select_counter();
  auto_page_breaks = 0;
  return page_counter;
}
