#include "pages/life_income/makeup_analysis.h"

#include <algorithm>
#include <cmath>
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

struct um_layout {
  int left = 0, column = 0, extra = 0;
};

// A head row: year text, payments, [starting unrealized appreciation,] the
// unitrust amount, net income, shortfall, made up, then the balance in the
// column less the heads' shift.
void head_row(const char* first, const char* const* texts, const um_layout& t, bool appreciation) {
  const int s = std::max(2, (t.column - 6) / 2);
  begin_table_row(appreciation ? 8 : 7, t.extra + t.left + 4, t.column);
  move_to_column(t.left);
  write_left(first, 4);
  // Sent to the documents as blanks too: a workbook puts each figure under
  // the head it stands under on the page.
  skip_cell(t.extra + s);
  next_table_column();
  for (int k = 0; k < 6; ++k) {
    if (k == 1 && !appreciation) continue;
    write_centered_cell(texts[k], t.column);
  }
  write_centered(texts[6], t.column - s);
  end_columns_advance_lines(1);
}

void heads(const um_layout& t, bool appreciation) {
  static const char* const rows[4][7] = {
      {" ", " ", " ", " ", " ", " ", "Year-End"},
      {"Before-Tax", "Starting", "Unitrust", "Net", " Shortfall", "Amount", "Makeup"},
      {"Payments", "Unreal.", "% Amount", "Income", " ", "Madeup", "Balance"},
      {" ", "Apprec.", " ", " ", " ", " ", " "},
  };
  heads_blank_lines(2);
  for (int r = 0; r < 4; ++r) head_row(r == 3 ? "YR" : " ", rows[r], t, appreciation);
  heads_blank_lines(1);
}
}  // namespace

std::int16_t makeup_analysis_page(std::int16_t id, std::int16_t page) {
  auto_page_breaks = 1;
  const int count = std::clamp<int>(optlist->num_options, 0, MAX_PLANS);
  const int n = projection_years();
  std::int16_t within = 0;
  const int slot = um_page_option(page, &within);
  begin_page_run(within);
  if (slot < 0 || slot >= count || optlist->optchar[slot] != 'u' ||
      (optlist->unit_type[slot] != 2 && optlist->unit_type[slot] != 4)) {
    auto_page_breaks = 0;
    return 0;
  }
  um_layout t;
  t.left = page_left_margin(id);
  const int w = page_table[id].width;
  t.column = (w - 4) / 6;
  t.extra = (w - 4) % 6;
  std::int16_t term_flag = 0;
  mark_term_option(&term_flag, optlist, slot);
  const bool lives = agelist->num_lives > 0;
  set_footer_params(totlist, term_flag, lives, t.left, w, 2);

  const double* payout = option_series(slot, yr_payout);
  const double* unitrust = option_series(slot, yr_unitrust_amount);
  const double* income = option_series(slot, yr_income);
  const double* income_fees = option_series(slot, yr_income_fees);
  const double* shortfall = option_series(slot, yr_makeup_added);
  const double* made_up = option_series(slot, yr_makeup_paid);
  const double* balance = option_series(slot, yr_makeup_balance);
  const std::int16_t* calendar = yearly_words(yearly_results, slot, yr_year);
  const auto values_of = [&](int j, double* v) {
    v[0] = series_at(payout, j);
    v[1] = series_at(unitrust, j);
    v[2] = series_at(income, j) - series_at(income_fees, j);
    v[3] = series_at(shortfall, j);
    v[4] = series_at(made_up, j);
    v[5] = series_at(balance, j);
  };

  // The caption and the heads go on with the table's first years where a
  // large font leaves them room for none at the page's foot.
  const int head_lines = 2 + 4 + 1;
  const int room = print_life_income_assumptions(slot, 1, id, page_table[id].title, 0, true,
                                                 page_helpers::year_table_start_lines(head_lines, n));
  const double page_scale = get_font_scale();
  // The table's font steps down where a larger presentation font would run
  // a head or a total (in bold, with "$") into the next column, or the
  // balance's heads, in their column less the heads' shift, past the right
  // margin; the rows keep the page's line.
  std::vector<std::string> figures;
  for (int k = 0; k < 6; ++k) {
    double largest = 0, total = 0;
    for (int j = 1; j <= n; ++j) {
      double v[6];
      values_of(j, v);
      largest = std::max(largest, std::abs(v[k]));
      total += v[k];
    }
    char figure[64];
    format_number(std::max(largest, std::abs(total)), figure, 0, 0, 1);
    figures.emplace_back(figure);
  }
  const int shift = std::max(2, (t.column - 6) / 2);
  const KeptLinePitch pitch(page_scale);
  turned_year_table turned(std::min(year_table_font_scale({"Before-Tax", "Payments", "Unitrust", "% Amount", "Net",
                                                           "Income", " Shortfall", "Amount", "Madeup"},
                                                          figures, t.column),
                                    year_table_font_scale({"Year-End", "Makeup", "Balance"}, {}, t.column - shift)));
  if (turned.font() != page_scale) set_font_plain(turned.font());
  page_helpers::start_year_table(head_lines, n, room);
  turned.start([&] { heads(t, false); },
               [&] {
                 print_option_caption(slot, t.left, 0);
                 heads(t, false);
               });
  double totals[6] = {};
  // The summed columns, so that their rows add up to the total row.
  page_helpers::footing_column footed[5];
  for (int j = 1; j <= n; ++j) {
    turned.keep_last_years_with_total(j, n);
    turned.turn_page([&] {
      print_option_caption(slot, t.left, 0);
      heads(t, false);
    });
    double v[6];
    values_of(j, v);
    begin_table_row(7, t.left + t.extra + 4, t.column);
    move_to_column(t.left);
    write_left_cell(format_year_label(calendar != nullptr ? calendar[j] : bldlist->yr + j, j).c_str(), t.extra + 4);
    for (int k = 0; k < 6; ++k) {
      amount_cell(k < 5 ? footed[k].next(v[k]) : v[k], t.column, j == 1, k == 5);
      totals[k] += v[k];
    }
    end_columns_advance_lines(1);
  }
  // The total row never stands on a page without the heads.
  const bool blank = turned.blank_over_total();
  turned.turn_page([&] {
    print_option_caption(slot, t.left, 0);
    heads(t, false);
  });
  // The total row: sums of the n year rows (the last two rows above it,
  // the last one without the blank); the balance is the last year's.
  if (blank) advance_lines(1);
  const int gap = blank ? 1 : 0;
  table_bold(true);
  begin_table_row(7, t.left + t.extra + 4, t.column);
  move_to_column(t.left);
  write_left_cell("TOT", t.extra + 4);
  for (int k = 0; k < 5; ++k) {
    sum_rows_above(n + gap, 1 + gap);
    amount_cell(totals[k], t.column, true, false);
  }
  sum_rows_above(1 + gap, 1 + gap);
  amount_cell(series_at(balance, n), t.column, true, true);
  end_columns_advance_lines(0);
  table_bold(false);
  const double pv = bldlist->pv_rate;
  if (pv != 0) {
    advance_lines(table_rows_start_sections() ? 1 : 2);
    turned.turn_page();
    begin_table_row(7, t.left + t.extra + 4, t.column);
    move_to_column(t.left);
    write_left_cell("PV", t.extra + 4);
    const double present[6] = {
        series_present_value(payout, n, pv),
        series_present_value(unitrust, n, pv),
        series_present_value(income, n, pv) - series_present_value(income_fees, n, pv),
        series_present_value(shortfall, n, pv),
        series_present_value(made_up, n, pv),
        discount_value(series_at(balance, n), pv, static_cast<std::int16_t>(n)),
    };
    for (int k = 0; k < 6; ++k) amount_cell(present[k], t.column, true, k == 5);
    end_columns_advance_lines(1);
    print_rate_in_parentheses(t.left, pv, 1);
  }
  advance_lines(1);
  if (turned.font() != page_scale) set_font_plain(page_scale);
  turned.end();
  draw_page_footer(totlist, term_flag, lives, t.left, w, 2);
  auto_page_breaks = 0;
  return 0;
}
