#include "pages/life_income/detailed_cash_flow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calc/interest.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "output/document_events.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_table.h"
#include "pages/common/assumption_lines.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_counts.h"
#include "pages/common/projection_rows.h"
#include "pages/common/projection_services.h"
#include "pages/common/projection_tables.h"
#include "shell/numbers.h"

namespace {

struct dcf_layout {
  int slot = 0, left = 0, column = 0, extra = 0, columns = 5;
  bool fees = false, tax_free = false;
};

std::string rate_in_parentheses(double fraction) { return format_rate_text(fraction * 100, 3, 0, 1, 0); }

// One head line: the first text in 4 columns, then the captions centred in
// the value columns (fees and tax-free only when shown).
void dcf_head_line(const char* first, const char* const* captions, const dcf_layout& t) {
  begin_table_row(t.columns + 1, t.left + t.extra + 4, t.column);
  move_to_column(t.left);
  write_left(first, 4);
  // Sent to the documents as blanks too: each caption stands over its
  // figures there as on the page.
  skip_cell(t.extra + std::max(0, (t.column - 6) / 2));
  next_table_column();
  const int last = 6;
  for (int k = 0; k <= last; ++k) {
    if (k == 3 && !t.fees) continue;
    if (k == 5 && !t.tax_free) continue;
    if (k == last)
      write_centered(captions[k], t.column);
    else
      write_centered_cell(captions[k], t.column);
  }
  end_columns_advance_lines(1);
}

void dcf_column_heads(const dcf_layout& t, int rate_year) {
  const double* appreciation = bldlist->appreciation[t.slot];
  const double* yield = bldlist->yield[t.slot];
  const std::string a = rate_in_parentheses(appreciation[rate_year]), y = rate_in_parentheses(yield[rate_year]);
  const char* line1[7] = {"Year-End",   "Capital",  "Income",   t.tax_free ? "Mgmt" : "Management",
                          "Before-Tax", "Tax-Free", "After-Tax"};
  const char* line2[7] = {"Principal", "Apprec.", "", "Fees", "Payments", "Portion", "Payments"};
  const char* line3[7] = {bldlist->complex_bldup ? "(BUILDUP) " : " ", a.c_str(), y.c_str(), " ", " ", "", ""};
  heads_blank_lines(2);
  dcf_head_line(" ", line1, t);
  dcf_head_line(" ", line2, t);
  dcf_head_line("YR", line3, t);
  heads_blank_lines(1);
}

// The year column, then the principal column's amount (or nothing).
void year_and_principal(const dcf_layout& t, const char* label, const double* principal, bool dollar) {
  begin_table_row(t.columns + 1, t.left + t.extra + 4, t.column);
  move_to_column(t.left);
  write_left_cell(label, t.extra + 4);
  if (principal != nullptr) amount_cell(*principal, t.column, dollar, true);
}
// The option's yearly series the table reads.
struct dcf_series {
  const double* income;
  const double* principal;
  const double* fees;
  const double* payout;
  const double* tax_free;
  const double* after_tax;
  const double* appreciation;
  const double* sales_cost;
  const double* estate;
  const std::int16_t* calendar;

  explicit dcf_series(int slot)
      : income(option_series(slot, yr_income)),
        principal(option_series(slot, yr_value)),
        fees(option_series(slot, yr_fees)),
        payout(option_series(slot, yr_payout)),
        tax_free(option_series(slot, yr_tax_free)),
        after_tax(option_series(slot, yr_after_tax)),
        appreciation(option_series(slot, yr_appreciation)),
        sales_cost(option_series(slot, yr_withdrawn)),
        estate(option_series(slot, yr_estate_value)),
        calendar(yearly_words(yearly_results, slot, yr_year)) {}

  int year_of(int k) const { return calendar != nullptr ? calendar[k] : bldlist->yr + k; }
};

// Fees and tax-free columns stand in every option's table when any option
// has them.
void find_shown_columns(dcf_layout& t, int count, int n) {
  for (int i = 0; i < count; ++i) {
    if (bldlist->princ_fees[i] != 0 || bldlist->inc_fees[i] != 0 || bldlist->flat_fees[i] != 0) t.fees = true;
    const double* free = option_series(i, yr_tax_free);
    for (int k = 1; k <= n && free != nullptr; ++k)
      if (free[k] != 0) t.tax_free = true;
  }
}

// The texts the table's columns must hold, for its font: the heads shown
// and, in bold with "$", each column's total and the largest principal.
void dcf_widest_texts(const dcf_layout& t, const dcf_series& s, int n, std::vector<std::string>& heads,
                      std::vector<std::string>& figures) {
  heads = {"Year-End", "Principal", "Capital", "Apprec.", "Income", "Before-Tax", "Payments", "After-Tax"};
  if (t.fees) heads.insert(heads.end(), {t.tax_free ? "Mgmt" : "Management", "Fees"});
  if (t.tax_free) heads.insert(heads.end(), {"Tax-Free", "Portion"});
  if (bldlist->complex_bldup) heads.emplace_back("(BUILDUP)");
  for (int k = 0; k <= n; ++k) {
    heads.push_back(rate_in_parentheses(bldlist->appreciation[t.slot][k]));
    heads.push_back(rate_in_parentheses(bldlist->yield[t.slot][k]));
  }
  const auto add = [&figures](double x) {
    char text[64];
    format_number(x, text, 0, 0, 1);
    figures.emplace_back(text);
  };
  double principal = 0;
  for (int k = 0; k <= n; ++k)
    principal = std::max(principal, std::fabs(series_at(s.principal, k) + series_at(s.estate, k)));
  add(principal);
  for (const double* column : {s.appreciation, s.income, s.payout, s.after_tax}) add(series_sum(column, n));
  if (t.fees) add(series_sum(s.fees, n));
  if (t.tax_free) add(series_sum(s.tax_free, n));
}

// A new page opens with the option's caption and the heads.
std::function<void()> continued_heads(const dcf_layout& t, int rate_year) {
  return [&t, rate_year] {
    print_option_caption(t.slot, t.left, 0);
    dcf_column_heads(t, rate_year);
  };
}

void heads_on_new_page(const dcf_layout& t, int rate_year, turned_year_table& turned) {
  turned.turn_page(continued_heads(t, rate_year));
}

// The rate-change lines before year i's row; returns the table lines
// written.
int write_rate_change_lines(const dcf_layout& t, const dcf_series& s, int i, turned_year_table& turned) {
  const int slot = t.slot;
  int lines = 0, cost_shown = 0, estate_shown = 0, flip = 0;
  rate_change_texts texts;
  const double cost = series_at(s.sales_cost, i), previous_estate = series_at(s.estate, i - 1);
  if (!add_rate_change_lines(slot, i, cost, previous_estate, &lines, &cost_shown, &estate_shown, &flip, &texts))
    return 0;
  // The rate-change lines stand with their year row, under the heads of
  // the page they are written on (an estate amount alone is one line). A
  // blank line over them gives way on a page of a table in the 12 points'
  // line too short for it.
  const bool blank = !(cost_shown || flip) && !estate_shown;
  const int lines_with_row = cost_shown || flip || !estate_shown ? 3 : 2;
  if (!turned.under_continued_heads())
    check_lines_fit(turned.lines_asked(blank && turned.in_smaller_line() ? 2 : lines_with_row));
  heads_on_new_page(t, i - 1, turned);
  if (cost_shown || flip) {
    const double negated = -cost;
    year_and_principal(t, flip ? "Flip" : "", cost_shown ? &negated : nullptr, false);
    end_columns_advance_lines(1);
  } else if (blank && turned.blank_fits(true, 2)) {
    advance_lines(1);
  }
  begin_table_row(t.columns + 1, t.left + t.extra + 4, t.column);
  move_to_column(t.left);
  write_left_cell(texts.sale.c_str(), t.extra + 4);
  const double before = series_at(s.principal, i - 1) - (cost_shown ? cost : 0);
  if (cost_shown || estate_shown)
    amount_cell(before, t.column, false, false);
  else
    skip_cell_end_column(t.column);
  // Moved as the heads are, and told to the documents as they are: a
  // workbook places the rates by where they stand, and the figures
  // under them by the heads they stand under.
  skip_cell(std::max(0, (t.column - 6) / 2));
  write_centered_cell(texts.appreciation.c_str(), t.column);
  write_centered(texts.yield.c_str(), t.column);
  end_columns_advance_lines(1);
  // The lines actually written: an estate amount alone has no line
  // before the rate line.
  return cost_shown || flip || !estate_shown ? 2 : 1;
}

// The year row: principal before an estate settlement at the year's end.
void write_year_row(const dcf_layout& t, const dcf_series& s, int i, page_helpers::footing_column* footed) {
  begin_table_row(t.columns + 1, t.left + t.extra + 4, t.column);
  move_to_column(t.left);
  write_left_cell(format_year_label(s.year_of(i), i).c_str(), t.extra + 4);
  const bool dollar = i == 1;
  amount_cell(series_at(s.principal, i) + series_at(s.estate, i), t.column, false, false);
  amount_cell(footed[0].next(series_at(s.appreciation, i)), t.column, dollar, false);
  amount_cell(footed[1].next(series_at(s.income, i)), t.column, dollar, false);
  if (t.fees) amount_cell(footed[2].next(series_at(s.fees, i)), t.column, dollar, false);
  amount_cell(footed[3].next(series_at(s.payout, i)), t.column, dollar, false);
  if (t.tax_free) amount_cell(footed[4].next(series_at(s.tax_free, i)), t.column, dollar, false);
  amount_cell(footed[5].next(series_at(s.after_tax, i)), t.column, dollar, true);
  end_columns_advance_lines(1);
}

// Totals: the principal of the last year, the other columns summed over
// every line of the table (year 0 included).
// The total row, under a blank line where `blank`.
void write_total_row(const dcf_layout& t, const dcf_series& s, int n, int line, int last_year_line, double income_sum,
                     double appreciation_sum, bool blank) {
  const int slot = t.slot;
  double fee_total = 0, payment_total = 0, free_total = 0, after_total = 0;
  option_values sums;
  sums.fees = &fee_total;
  sums.payments = &payment_total;
  sums.tax_free = &free_total;
  sums.after_tax = &after_total;
  option_present_values(yearly_results[slot], slot, n, 0, sums);
  if (blank) {
    advance_lines(1);
    ++line;
  }
  table_bold(true);
  begin_table_row(t.columns + 1, t.left + t.extra + 4, t.column);
  move_to_column(t.left);
  write_left_cell("TOT", t.extra + 4);
  const int top = line;
  sum_rows_above(line - last_year_line, line - last_year_line);
  amount_cell(series_at(s.principal, n), t.column, true, false);
  const auto total_cell = [&](double x, bool last) {
    sum_rows_above(top, blank ? 2 : 1);
    amount_cell(x, t.column, true, last);
  };
  total_cell(appreciation_sum, false);
  total_cell(income_sum, false);
  if (t.fees) total_cell(fee_total, false);
  total_cell(payment_total, false);
  if (t.tax_free) total_cell(free_total, false);
  total_cell(after_total, true);
  end_columns_advance_lines(1);
  table_bold(false);
}

// The present values at the case's rate, under the totals.
void write_present_value_row(const dcf_layout& t, const dcf_series& s, int n, double pv) {
  const int slot = t.slot;
  double fee_total = 0, payment_total = 0, free_total = 0, after_total = 0;
  option_values at_rate;
  at_rate.fees = &fee_total;
  at_rate.payments = &payment_total;
  at_rate.tax_free = &free_total;
  at_rate.after_tax = &after_total;
  option_present_values(yearly_results[slot], slot, n, pv, at_rate);
  // The blank line over them gives way where the page holds only their two.
  if (lines_fit(3)) advance_lines(1);
  begin_table_row(t.columns + 1, t.left + t.extra + 4, t.column);
  move_to_column(t.left);
  write_left_cell("PV", t.extra + 4);
  amount_cell(discount_value(series_at(s.principal, n), pv, static_cast<std::int16_t>(n)), t.column, true, false);
  skip_cell_end_column(t.column);
  skip_cell_end_column(t.column);
  if (t.fees) amount_cell(fee_total, t.column, true, false);
  amount_cell(payment_total, t.column, true, false);
  if (t.tax_free) amount_cell(free_total, t.column, true, false);
  amount_cell(after_total, t.column, true, true);
  end_columns_advance_lines(1);
  print_rate_in_parentheses(t.left, pv, 1);
}
}  // namespace

std::int16_t detailed_cash_flow_page(std::int16_t id, std::int16_t page) {
  const std::int16_t suppressed_on_entry = output_suppressed;
  auto_page_breaks = 1;
  const int count = std::clamp<int>(optlist->num_options, 0, MAX_PLANS);
  const int n = projection_years();
  dcf_layout t;
  find_shown_columns(t, count, n);
  std::int16_t within = 0;
  const int slot = dcf_page_option(page, &within);
  begin_page_run(within);
  const auto done = [&] {
    auto_page_breaks = 0;
    output_suppressed = suppressed_on_entry;
    return suppressed_on_entry;
  };
  if (slot < 0 || slot >= count || letter_in(optlist->optchar[slot], no_payout_letters)) return done();

  t.slot = slot;
  t.columns = 5 + (t.fees ? 1 : 0) + (t.tax_free ? 1 : 0);
  t.left = page_left_margin(id);
  const int w = page_table[id].width;
  t.column = (w - 4) / t.columns;
  t.extra = (w - 4) % t.columns;
  if (table_cells_keep_margins()) t.column -= 1;
  std::int16_t term_flag = 0;
  mark_term_option(&term_flag, optlist, slot);
  const bool lives = agelist->num_lives > 0;
  set_footer_params(totlist, term_flag, lives, t.left, w, 2);

  const dcf_series s(slot);

  const int room = print_life_income_assumptions(slot, 0, id, page_table[id].title, 0, true,
                                                 page_helpers::year_table_start_lines(2 + 3 + 1, n + 1));
  const double page_scale = get_font_scale();
  // The table's font steps down where a larger presentation font would run
  // a head or a total past its column, the last one's past the margin; the
  // rows keep the page's line.
  std::vector<std::string> heads, figures;
  dcf_widest_texts(t, s, n, heads, figures);
  const KeptLinePitch pitch(page_scale);
  turned_year_table turned(year_table_font_scale(heads, figures, t.column));
  if (turned.font() != page_scale) set_font_plain(turned.font());
  page_helpers::start_year_table(2 + 3 + 1, n + 1, room);
  turned.start([&] { dcf_column_heads(t, 0); }, continued_heads(t, 0));
  // Lines of the table from the year-0 row (line 0), for the spreadsheet's
  // sums.
  int line = 0, last_year_line = 0;
  const double p0 = series_at(s.principal, 0);
  year_and_principal(t, format_year_label(s.year_of(0), 0).c_str(), &p0, true);
  end_columns_advance_lines(1);
  ++line;

  double income_sum = series_at(s.income, 0), appreciation_sum = series_at(s.appreciation, 0);
  // The summed columns, so that their rows add up to the total row.
  page_helpers::footing_column footed[6];
  footed[0].next(appreciation_sum);
  footed[1].next(income_sum);
  footed[2].next(series_at(s.fees, 0));
  footed[3].next(series_at(s.payout, 0));
  footed[4].next(series_at(s.tax_free, 0));
  footed[5].next(series_at(s.after_tax, 0));
  for (int i = 1; i <= n; ++i) {
    if (past_wanted_page()) break;
    // With it the total's present values (two lines): they never go on alone.
    turned.keep_last_years_with_total(i, n, bldlist->pv_rate != 0 ? 5 : 3, bldlist->pv_rate == 0);
    // The estate taxes of a death in this year stand under its row, on its
    // page: they would otherwise open the next page under no heads.
    if (std::fabs(series_at(s.estate, i)) > 0.001) check_lines_fit(2);
    heads_on_new_page(t, i - 1, turned);
    line += write_rate_change_lines(t, s, i, turned);
    turned.carry_heads(continued_heads(t, i - 1));
    write_year_row(t, s, i, footed);
    last_year_line = line++;
    if (std::fabs(series_at(s.estate, i)) > 0.001) {
      const double negated = -series_at(s.estate, i);
      year_and_principal(t, "", &negated, false);
      end_columns_advance_lines(1);
      ++line;
    }
    income_sum += series_at(s.income, i);
    appreciation_sum += series_at(s.appreciation, i);
  }
  // The total row never stands on a page without the heads. (The present
  // values under it keep the blank over it.)
  bool blank = true;
  if (bldlist->pv_rate != 0)
    check_lines_fit(turned.lines_asked(2));
  else
    blank = turned.blank_over_total();
  heads_on_new_page(t, n, turned);
  blank = turned.blank_fits(blank, 1);
  write_total_row(t, s, n, line, last_year_line, income_sum, appreciation_sum, blank);

  const double pv = bldlist->pv_rate;
  if (pv != 0) {
    turned.carry_heads(continued_heads(t, n));
    write_present_value_row(t, s, n, pv);
  }
  advance_lines(1);
  if (turned.font() != page_scale) set_font_plain(page_scale);
  turned.end();
  draw_page_footer(totlist, term_flag, lives, t.left, w, 2);
  return done();
}
