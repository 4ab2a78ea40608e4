#include "pages/life_income/taxation_schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/interest.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "output/document_events.h"
#include "output/fonts.h"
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

// The value columns in the order of the table.
enum ts_column {
  PAYMENTS,
  ORDINARY,
  ORDINARY_TIER,
  QUALIFIED,
  QUALIFIED_TIER,
  CAPITAL,
  CAPITAL_TIER,
  TAX_FREE,
  GST,
  AFTER_TAX,
  TS_COLUMNS
};
constexpr int column_slot[TS_COLUMNS] = {yr_payout,           yr_ordinary, yr_undist_ordinary, yr_qualified,
                                         yr_undist_qualified, yr_gain,     yr_undist_gain,     yr_tax_free,
                                         yr_gst_taxable,      yr_after_tax};
bool is_tier(int k) { return k == ORDINARY_TIER || k == QUALIFIED_TIER || k == CAPITAL_TIER; }

struct ts_layout {
  bool shown[TS_COLUMNS] = {};
  int values = 0, column = 0, extra = 0, left = 0;
  int last_shown = 0;
};

std::string rate_text(double fraction) { return format_rate_text(fraction * 100, 3, 0, 1, 0); }

// A head-style row: the year-column text, then the texts of the shown
// columns centred in their columns, s columns to the right of the values.
void head_row(const std::string& first, const std::string* texts, const ts_layout& t) {
  begin_table_row(t.values + 1, t.left + 4, t.column);
  move_to_column(t.left);
  // The year column is as wide as the year rows' (the odd columns left by
  // the division included), so that a document's heads stand in the
  // columns of the figures under them.
  write_left(first.c_str(), t.extra + 4);
  const int shift = std::max(2, (t.column - 6) / 2);
  advance_columns(shift);
  next_table_column();
  for (int k = 0; k < TS_COLUMNS; ++k)
    if (t.shown[k]) value_column_head(texts[k].c_str(), t.column, shift, k == t.last_shown);
  end_columns_advance_lines(1);
}

const char* const line1[TS_COLUMNS] = {"Before-Tax", "Ordinary", "Ordinary", "Qualified", "Qualified",
                                       "Capital",    "Capital",  "Tax-Free", "GST",       "After-Tax"};
const char* const line2[TS_COLUMNS] = {"Payments", "Income", "Tier",    "Dividends", "Tier",
                                       "Gain",     "Tier",   "Portion", "Taxable",   "Payments"};

void heads(int y, const ts_layout& t) {
  std::string texts[TS_COLUMNS];
  heads_blank_lines(2);
  for (int k = 0; k < TS_COLUMNS; ++k) texts[k] = line1[k];
  head_row(" ", texts, t);
  for (int k = 0; k < TS_COLUMNS; ++k) texts[k] = line2[k];
  head_row(" ", texts, t);
  for (auto& text : texts) text = " ";
  texts[ORDINARY] = rate_text(ben_income_tax_rate_of_year(y));
  texts[QUALIFIED] = texts[CAPITAL] = rate_text(ben_gain_tax_rate_of_year(y));
  texts[GST] = rate_text(top_marginal_rate(bldlist->yr));
  head_row("YR", texts, t);
  heads_blank_lines(1);
}
}  // namespace

std::int16_t taxation_schedule_page(std::int16_t id, std::int16_t page) {
  auto_page_breaks = 1;
  const int count = std::clamp<int>(optlist->num_options, 0, MAX_PLANS);
  const int n = projection_years();
  std::int16_t within = 0;
  const int slot = ts_page_option(page, &within);
  begin_page_run(within);
  if (slot < 0 || slot >= count || letter_in(optlist->optchar[slot], no_payout_letters)) {
    auto_page_breaks = 0;
    return 0;
  }
  const char letter = optlist->optchar[slot];
  const bool trust = letter == 'a' || letter == 'u';
  const bool gst = !totlist->estate_flag &&
                   (bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD) &&
                   newlist->gst_flag;
  const bool annuity = letter >= 'c' && letter <= 'h';
  ts_layout t;
  t.left = page_left_margin(id);
  const int w = page_table[id].width;
  for (int k : {PAYMENTS, ORDINARY, CAPITAL, TAX_FREE}) t.shown[k] = true;
  t.shown[ORDINARY_TIER] = t.shown[CAPITAL_TIER] = trust;
  t.shown[QUALIFIED] = !annuity;
  t.shown[QUALIFIED_TIER] = !annuity && trust;
  t.shown[GST] = gst;
  // With both, the generation-skipping column takes the after-tax column's place.
  t.shown[AFTER_TAX] = !(trust && gst);
  for (int k = 0; k < TS_COLUMNS; ++k)
    if (t.shown[k]) {
      ++t.values;
      t.last_shown = k;
    }
  t.column = (w - 4) / t.values;
  t.extra = (w - 4) % t.values;
  if (table_cells_keep_margins()) t.extra -= 2;
  std::int16_t term_flag = 0;
  mark_term_option(&term_flag, optlist, slot);
  const bool lives = agelist->num_lives > 0;
  set_footer_params(totlist, term_flag, lives, t.left, w, 2);

  const double* series[TS_COLUMNS];
  for (int k = 0; k < TS_COLUMNS; ++k) series[k] = option_series(slot, column_slot[k]);
  const std::int16_t* calendar = yearly_words(yearly_results, slot, yr_year);

  const int room = print_life_income_assumptions(slot, 1, id, page_table[id].title, 0, true,
                                                 page_helpers::year_table_start_lines(2 + 3 + 1, n));
  // The table's font steps down where a larger presentation font would run
  // its heads or its widest figures (the totals, in bold) into the
  // neighbouring column's.
  std::vector<std::string> head_texts, widest;
  for (int k = 0; k < TS_COLUMNS; ++k) {
    if (!t.shown[k]) continue;
    head_texts.insert(head_texts.end(), {line1[k], line2[k]});
    double largest = 0, total = 0;
    for (int j = 1; j <= n; ++j) {
      largest = std::max(largest, std::abs(series_at(series[k], j)));
      total += series_at(series[k], j);
    }
    char figure[64];
    format_number(is_tier(k) ? largest : std::max(largest, std::abs(total)), figure, 0, 0, 1);
    widest.emplace_back(figure);
  }
  const double page_scale = get_font_scale();
  // The rows keep the page's line in the smaller font.
  const KeptLinePitch pitch(page_scale);
  turned_year_table turned(year_table_font_scale(head_texts, widest, t.column, true));
  set_font_plain(turned.font());
  page_helpers::start_year_table(2 + 3 + 1, n, room);
  turned.start([&] { heads(0, t); },
               [&] {
                 print_option_caption(slot, t.left, 0);
                 heads(0, t);
               });
  // Lines of the table from the first year row (line 0), so that each sum
  // of the total row covers every year row, rate-change rows or not.
  int line = 0;
  // The summed columns, so that their rows add up to the total row.
  page_helpers::footing_column footed[TS_COLUMNS];
  const double pv = bldlist->pv_rate;
  // The year rows on this page, and the most a page of the table has held.
  int rows_here = 0, most_rows = 0;
  for (int j = 1; j <= n; ++j) {
    if (past_wanted_page()) break;
    // With it the total's present values and their rate (two lines): a
    // result never goes on alone, nor its rate without it. Two years go
    // with them only where a page of the table holds them all.
    const int last_lines = pv != 0 ? 5 : 3;
    turned.keep_last_years_with_total(j, n, last_lines,
                                      pv == 0 || most_rows == 0 || most_rows > turned.lines_asked(last_lines));
    if (turned.turn_page([&] {
          print_option_caption(slot, t.left, 0);
          heads(j - 1, t);
        })) {
      most_rows = std::max(most_rows, rows_here);
      rows_here = 0;
    }
    ++rows_here;
    const double ordinary = ben_income_tax_rate_of_year(j), gain = ben_gain_tax_rate_of_year(j);
    if (ordinary != ben_income_tax_rate_of_year(j - 1) || gain != ben_gain_tax_rate_of_year(j - 1)) {
      std::string texts[TS_COLUMNS];
      texts[ORDINARY] = rate_text(ordinary);
      texts[QUALIFIED] = texts[CAPITAL] = rate_text(std::min(ordinary, gain));
      advance_lines(1);
      head_row("", texts, t);
      if (j > 1) line += 2;
    }
    begin_table_row(t.values + 1, t.left + 4, t.column);
    move_to_column(t.left);
    write_left_cell(format_year_label(calendar != nullptr ? calendar[j] : bldlist->yr + j, j).c_str(), t.extra + 4);
    for (int k = 0; k < TS_COLUMNS; ++k)
      if (t.shown[k])
        amount_cell(is_tier(k) ? series_at(series[k], j) : footed[k].next(series_at(series[k], j)), t.column, j == 1,
                    k == t.last_shown);
    end_columns_advance_lines(1);
    ++line;
  }
  // The total row never stands on a page without the heads, nor without
  // the present values under it.
  const bool blank = turned.blank_over_total(pv != 0 ? 4 : 2);
  turned.turn_page([&] {
    print_option_caption(slot, t.left, 0);
    heads(n, t);
  });
  const int gap = blank ? 1 : 0;
  if (blank) advance_lines(1);
  line += gap;
  table_bold(true);
  begin_table_row(t.values + 1, t.left + 4, t.column);
  move_to_column(t.left);
  write_left_cell("TOT", t.extra + 4);
  for (int k = 0; k < TS_COLUMNS; ++k) {
    if (!t.shown[k]) continue;
    // A tier's total is its balance at the end; the others sum the year rows.
    if (is_tier(k)) {
      sum_rows_above(1 + gap, 1 + gap);
      amount_cell(series_at(series[k], n), t.column, true, k == t.last_shown);
    } else {
      double sum = 0;
      for (int j = 1; j <= n; ++j) sum += series_at(series[k], j);
      sum_rows_above(line, 1 + gap);
      amount_cell(sum, t.column, true, k == t.last_shown);
    }
  }
  end_columns_advance_lines(1);
  table_bold(false);
  if (pv != 0) {
    // The blank lines over them give way where the page holds only their two.
    end_columns_advance_lines(lines_fit(turned.lines_asked(4)) ? 2 : lines_fit(turned.lines_asked(3)) ? 1 : 0);
    turned.carry_heads([&] {
      print_option_caption(slot, t.left, 0);
      heads(n, t);
    });
    begin_table_row(t.values + 1, t.left + 4, t.column);
    move_to_column(t.left);
    write_left_cell("PV", t.extra + 4);
    for (int k = 0; k < TS_COLUMNS; ++k) {
      if (!t.shown[k]) continue;
      if (is_tier(k)) {
        if (k == t.last_shown)
          advance_columns(t.column);
        else
          skip_cell_end_column(t.column);
        continue;
      }
      amount_cell(series_present_value(series[k], n, pv), t.column, true, k == t.last_shown);
    }
    end_columns_advance_lines(1);
    print_rate_in_parentheses(t.left, pv, 1);
  }
  end_columns_advance_lines(1);
  turned.end();
  set_font_plain(page_scale);
  draw_page_footer(totlist, term_flag, lives, t.left, w, 2);
  auto_page_breaks = 0;
  return 0;
}
