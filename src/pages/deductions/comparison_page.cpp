#include "pages/deductions/comparison_page.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "calc/disc_rate.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "output/text_format.h"
#include "pages/common/chart_notes.h"
#include "pages/deductions/deduction_pages.h"
#include "pages/common/lives_texts.h"
#include "pages/common/option_headings.h"
#include "pages/common/page_helpers.h"
#include "shell/output_device.h"

namespace {
constexpr int label_columns = 24;
constexpr int value_columns = 51;

// A row of texts under the option columns.
void print_column_texts(const char* const* texts, int first, int last, int left) {
  print_value_headings(texts, first, last, left + label_columns, value_columns, 1);
}

using page_helpers::bold;

// The row breaks each table got when its pages were counted, by page row,
// first option, orientation, the lines its first page ends early and where
// its heading and its table start. A note measured unwritten may take a
// line less or more than it wraps to when drawn: the drawing breaks the rows
// where the count did, or its pages part from those counted. A count that
// met the table elsewhere on its page planned other breaks: the drawing
// takes only a plan made where it stands.
struct counted_plan {
  std::size_t rows = 0;
  table_breaks breaks;
  // No share of the rows was found here: the table starts the next page.
  bool next_page = false;
  // The notes from this one on stand on a page of their own after the last
  // rows (the count of notes: they stand whole under them).
  std::size_t notes_from = 0;
  // The first-year row that opens the last page of rows, measured without
  // the blank line over it, which falls away at a page's top (none: past
  // the last row).
  std::size_t opening_row = SIZE_MAX;
};
std::map<std::tuple<std::int16_t, int, bool, double, double, double>, counted_plan> counted_plans;
}  // namespace

void write_ordinary_income_footnote(int basis_seen, int tax_free_ends_early, int gain_ends_early, int left, int width) {
  if (!tax_free_ends_early && !gain_ends_early) return;
  begin_text_block(0, left + 3, width - 3, 0, 0);
  for (const char* line : {".FONTSIZE %91", ".br", ".T 1 3 *", "Once "}) format_text_line(line);
  if (tax_free_ends_early || basis_seen) {
    format_text_line("all tax-free portions have been ");
    format_text_line(gain_ends_early ? "distributed and all capital gain reported, " : "distributed, ");
  } else {
    format_text_line("all capital gain has been reported, ");
  }
  format_text_line("the entire annuity will become ordinary income.");
  format_text_line(".FONTSIZE +0");
  end_text_block();
}

void print_cb_property_rows(std::int16_t page_id, int left, int width) {
  const int kind = new62list->property_type[0];
  const std::string L = kind == 0 ? "Cash Donated" : "Principal Donated";
  const bool non_bequest = page_has_non_bequest_option(page_id, 0) != 0;
  if (kind != 5) {
    print_number_row(L.c_str(), new60list->principal[0], -2, 1, left, width, 2);
    if (non_bequest && kind != 0 && kind != 4)
      print_number_row(cost_basis_caption(0), new60list->cost_basis[0], -2, 1, left, width, 2);
    return;
  }
  std::string parts;
  const auto part = [&](const char* name) { parts += (parts.empty() ? "" : " + ") + std::string(name); };
  if (new63list->ltg_value > 0) {
    print_number_row("Value of Long Term Gain Property", new63list->ltg_value, -2, 1, left, width, 1);
    if (non_bequest)
      print_number_row("Cost Basis of Long Term Gain Property", new63list->ltg_basis, -2, 1, left, width, 2);
    part("LTG");
  }
  if (new63list->stg_value > 0) {
    print_number_row("Value of Short Term Gain Property", new63list->stg_value, -2, 1, left, width, 1);
    if (non_bequest)
      print_number_row("Cost Basis of Short Term Gain Property", new63list->stg_basis, -2, 1, left, width, 2);
    part("STG");
  }
  if (new63list->cash_amount > 0) {
    print_number_row("Cash", new63list->cash_amount, -2, 1, left, width, 2);
    part("Cash");
  }
  print_number_row(("Total " + L + " (Value of " + parts + ")").c_str(), new60list->principal[0], -2, 1, left, width,
                   1);
  if (non_bequest)
    print_number_row(("Total Cost Basis (Basis of " + parts + ")").c_str(), new60list->cost_basis[0], -2, 1, left,
                     width, 2);
}

std::int16_t comparison_of_benefits_page(std::int16_t page_id, std::int16_t page_index) {
  auto_page_breaks = 1;
  const int options = std::clamp<int>(optlist->num_options, 0, 9);
  const int left = page_left_margin(page_id);
  const int width = page_table[page_id].width;

  payment_breakdown values[9] = {};
  char text_store[9][3][40] = {};
  std::int16_t presence[DISC_RATE_PRESENCE] = {};
  double deduction[9] = {}, payout[9] = {}, tax_free[9] = {}, gain[9] = {}, ordinary[9] = {}, reportable[9] = {};
  std::int16_t marks[9] = {};
  const int first = 3 * select_page_option(page_id, page_index);
  const int last = std::min(first + 3, options) - 1;
  // Rows and notes follow the options on this page only: a gift annuity on
  // another page gives this one no tax-free or ordinary income rows.
  std::int16_t other_pages[DISC_RATE_PRESENCE] = {};
  for (int i = 0; i < options; ++i) {
    char* texts[3] = {text_store[i][0], text_store[i][1], text_store[i][2]};
    option_payment_breakdown(optlist, i, page_id, &values[i], texts, i >= first && i <= last ? presence : other_pages);
    deduction[i] = values[i].deduction;
    payout[i] = values[i].payment;
    tax_free[i] = values[i].tax_free;
    gain[i] = values[i].gain;
    ordinary[i] = values[i].ordinary;
    reportable[i] = values[i].reportable_gain;
    marks[i] = values[i].note_flag;
  }

  if (last < first) {
    auto_page_breaks = 0;
    return 0;
  }
  const bool no_payout = options_all_of(first, last, no_payout_letters);
  const bool no_lives = options_all_of(first, last, no_lives_letters);
  const bool pays = !options_all_of(first, last, no_payout_letters);
  std::int16_t rate_flag = 0;
  for (int i = first; i <= last; ++i) mark_term_option(&rate_flag, optlist, i);
  const int mortality = !no_lives && agelist->num_lives > 0;
  const bool compare = new60list->compare_amounts != 0;

  // The footer is known before the heading is drawn, so that the heading's
  // lines are measured against the page's body, as every count after the
  // first measures them: a page ended early to share the table out would
  // otherwise find the heading past its end in the drawing alone, and the
  // drawing would run a page past the count.
  set_footer_params(totlist, rate_flag, mortality, left, width, 0);
  draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, page_table[page_id].title, 0, 0,
                    top_lines_with_offset(0), left, width, 0);
  const double body_top = pos_y;
  advance_lines(1);
  bold(true);
  print_text_line("ASSUMPTIONS:", left, 0);
  bold(false);
  advance_lines(2);
  if (!no_lives) describe_lives_term(agelist, nullptr, 'u', 0, page_id, left, width);
  if (!compare) print_cb_property_rows(page_id, left, width);

  const auto column_heads = [&] {
    const TableHeads heads;
    print_option_headings_payout(optlist, no_payout, 0, first, last, left, label_columns, value_columns);
  };
  // Rows that run onto a further page stand under the heads again.
  std::optional<ContinuedHeads> continued;
  // The table's top under the rule: its label, its heads and, when the
  // options' principals differ, the rows of what each gives.
  const auto table_top = [&](bool written) {
    if (!compare) {
      bold(true);
      print_text_line("BENEFITS:", left, 0);
      bold(false);
      advance_lines(1);
    }
    column_heads();
    if (written) continued.emplace(column_heads, true);
    if (compare) {
      double_spread("Principal Donated", 1, new60list->principal, first, last, left, label_columns, value_columns, 1,
                    0);
      advance_lines(1);
      if (page_has_non_bequest_option(page_id, first)) {
        double_spread("Cost Basis", 1, new60list->cost_basis, first, last, left, label_columns, value_columns, 1, 0);
        advance_lines(1);
      }
      draw_rule('-', left, width, 1);
      bold(true);
      print_text_line("BENEFITS:", left, 0);
      bold(false);
      advance_lines(2);
    }
  };
  // The rows of benefits, each with the lines that go with it.
  std::vector<std::function<void()>> rows;
  // The first-year row opening the last page of rows, where a plan takes it
  // without the blank line over it (as it is drawn at a page's top).
  std::size_t opening_row = SIZE_MAX;
  rows.emplace_back([&] {
    bold(true);
    double_spread("Charitable Deduction", 1, deduction, first, last, left, label_columns, value_columns, 1, 0);
    bold(false);
    advance_lines(1);
  });
  if (pays) {
    rows.emplace_back([&] {
      // A row and the texts under it stand on one page: the texts' line
      // starts on it, as the table's plan counts a row that fits.
      check_lines_fit(1);
      bold(true);
      print_value_row("Annual Payout", payout, nullptr, first, last, left, label_columns, value_columns, 'D', ' ', 0);
      bold(false);
      const char* kinds[9];
      for (int i = first; i <= last; ++i) kinds[i] = optlist->rate_kind[i] ? optlist->rate_kind[i].address : "";
      print_column_texts(kinds, first, last, left);
    });
  }
  // A first-year row indented 3 columns, with its period texts under it.
  const auto period_row = [&](const char* label, const double* values, int texts) {
    return [&, label, values, texts, at = rows.size()] {
      if (at != opening_row) advance_lines(1);
      check_lines_fit(1);
      print_value_row(label, values, nullptr, first, last, left + 3, label_columns - 3, value_columns, 'D', ' ', 0);
      const char* period[9];
      for (int i = first; i <= last; ++i) period[i] = text_store[i][texts];
      print_column_texts(period, first, last, left);
    };
  };
  if (presence[dp_tax_free]) rows.emplace_back(period_row("Tax-free Portion", tax_free, 0));
  if (presence[dp_gain]) rows.emplace_back(period_row("Capital Gain Income", gain, 1));
  if (presence[dp_ordinary]) {
    rows.emplace_back([&, at = rows.size()] {
      if (at != opening_row) advance_lines(1);
      print_value_row("Ordinary Income", ordinary, marks, first, last, left + 3, label_columns - 3, value_columns, 'D',
                      '*', 0);
    });
  }
  if (presence[dp_reportable_gain]) {
    rows.emplace_back([&, at = rows.size()] {
      if (at != opening_row) advance_lines(1);
      // The rule over the total goes on with it to a further page.
      take_page_break();
      draw_rule('-', left, width, 1);
      print_value_row("Total Reportable Gain", reportable, nullptr, first, last, left, label_columns, value_columns,
                      'D', ' ', 0);
      if (presence[dp_gain_in_gift_year]) {
        const char* spread[9];
        for (int i = first; i <= last; ++i) spread[i] = text_store[i][2];
        print_column_texts(spread, first, last, left);
      }
    });
  }
  deduction_note_flags flags;
  flags.show_flex_year = 1;
  const std::vector<std::string> note_texts = deduction_notes(optlist, first, last, first, flags);
  // The footnote of the ordinary income and the notes before `to`.
  const auto notes = [&](std::size_t to) {
    write_ordinary_income_footnote(presence[dp_basis], presence[dp_tax_free_note], presence[dp_gain_note], left, width);
    write_note_lines(note_texts, 0, to, left);
  };
  int blanks = 7;
  if (presence[dp_reportable_gain])
    blanks = compare || new62list->property_type[0] == 5 ? 2 : 4;
  else if (presence[dp_ordinary])
    blanks = 5;
  // The footnote's block wraps its words only as it writes them: measured
  // unwritten it takes a line less than it may.
  const bool footnote = presence[dp_tax_free_note] || presence[dp_gain_note];
  // A further page is measured against this page's foot: a page ended early
  // to share the table out would give it that much less room, which it does
  // not lack (it ends early only as the page before the last).
  const auto further_top = [&] { return continued_body_top(body_top) - balanced_early_lines() * unscaled_line(); };
  const auto table_top_travel = [&] {
    return pen_travel([&] {
      draw_rule('=', left, width, 1);
      table_top(false);
    });
  };
  // The plan with the notes before `notes_to` under the last rows.
  const auto plan_with = [&](std::size_t notes_to) {
    return plan_table_breaks(blanks, table_top_travel(), pen_travel(column_heads), rows,
                             pen_travel([&] { notes(notes_to); }) + (footnote ? line_height : 0), further_top());
  };
  const auto plan = [&] { return plan_with(note_texts.size()); };
  // Where the table stands whole here, it stands whole on a further page's
  // top too; where it is shared out from there, no share was found here.
  const auto shared_from_further_page = [&] {
    const double pen = pos_y, top = further_top();
    if (top > pen) return false;
    pos_y = top;
    const table_breaks there = plan();
    pos_y = pen;
    return there.rows_parted || there.three_pages;
  };
  // The first row of a plan's last page of rows.
  const auto last_page_from = [](const table_breaks& b) {
    return b.three_pages ? b.first_row_on_third_page : b.rows_parted ? b.first_row_on_next_page : 0;
  };
  // A plan under which the last page of rows holds enough of the table to
  // read (three rows, or after a page of three or fewer), or the table and
  // the notes before `notes_to` stand whole here or on the next page.
  const auto readable = [&](const table_breaks& b, std::size_t notes_to) {
    const std::size_t from = last_page_from(b), before = b.three_pages ? from - b.first_row_on_next_page : from;
    if (b.rows_parted || b.three_pages) return rows.size() - from >= 3 || before <= 3;
    if (b.table_on_next_page) return true;
    double down = table_top_travel() + b.blank_lines * line_height + pen_travel([&] { notes(notes_to); }) +
                  (footnote ? line_height : 0);
    for (const auto& row : rows) down += pen_travel(row);
    return lines_free_below(pos_y + down - 1.9 * line_height) >= 1;
  };
  // Where the last page of rows stands and how far down it would take the
  // pen with the notes before `notes_to` under them (the footnote as
  // measured: this asks whether the page has room left, not whether it
  // overflows).
  const auto last_page_down = [&](const table_breaks& b, std::size_t notes_to) {
    double down = b.blank_lines * line_height + pen_travel([&] { notes(notes_to); });
    for (std::size_t k = last_page_from(b); k < rows.size(); ++k) down += pen_travel(rows[k]);
    if (b.rows_parted || b.three_pages) return std::make_pair(further_top(), down + pen_travel(column_heads));
    return std::make_pair(b.table_on_next_page ? further_top() : pos_y, down + table_top_travel());
  };
  const auto planned_here = [&] {
    const auto key = std::make_tuple(page_id, first, is_portrait() != 0, balanced_early_lines(), body_top, pos_y);
    const auto counted = counted_plans.find(key);
    if (!counting_pass && counted != counted_plans.end() && counted->second.rows == rows.size()) return counted->second;
    opening_row = SIZE_MAX;
    counted_plan planned{rows.size(), plan()};
    planned.notes_from = note_texts.size();
    const table_breaks& b = planned.breaks;
    // No share of the rows was found, and the rule under the assumptions,
    // the table's label, its three lines of heads, a line and its first row
    // do not fit here, or the rows are shared out from a further page's top:
    // the table starts the next page (its rule with it), rather than run on
    // in plain breaks that leave a rule or a note alone at a page's end.
    planned.next_page =
        !b.table_on_next_page && !b.rows_parted && !b.three_pages && (!lines_fit(7) || shared_from_further_page());
    // The plans count the blank line over the row opening the last page of
    // rows, which the page's top takes away: measured without it, the notes
    // may stand whole under a readable share after all, rather than part.
    bool whole = false;
    for (std::size_t from = rows.size();
         !planned.next_page && !readable(b, note_texts.size()) && !whole && from-- > 1;) {
      opening_row = from;
      const table_breaks opened = plan();
      if ((opened.rows_parted || opened.three_pages) && last_page_from(opened) == from &&
          readable(opened, note_texts.size())) {
        planned.breaks = opened;
        planned.opening_row = from;
        whole = true;
      }
      opening_row = SIZE_MAX;
    }
    // Where the notes leave the last page of rows a row or two after a page
    // of four or more, or no share keeps them with rows at all, they part:
    // the last rows stand with as many as keep a readable share, the most
    // rows (up to three) first, then the most notes; the rest (three lines
    // or more) go on to a page of their own, after a page with no room for
    // the first of them.
    if (!planned.next_page && !whole && !readable(b, note_texts.size())) {
      std::size_t most_rows = 0, most_rows_with_room = 0;
      counted_plan with_room = planned;
      for (std::size_t k = note_texts.size(); k-- > 0;) {
        int after = 0;
        pen_travel([&] { after = write_note_lines(note_texts, k, note_texts.size(), left, false); });
        if (after < 3) continue;
        const table_breaks parted = plan_with(k);
        const std::size_t last_rows = std::min<std::size_t>(3, rows.size() - last_page_from(parted));
        if (!readable(parted, k)) continue;
        if (last_rows > most_rows_with_room) {
          most_rows_with_room = last_rows;
          with_room.breaks = parted;
          with_room.notes_from = k;
        }
        const auto [top, down] = last_page_down(parted, k + 1);
        if (last_rows <= most_rows || lines_free_below(top + down - 1.9 * line_height) >= 1) continue;
        most_rows = last_rows;
        planned.breaks = parted;
        planned.notes_from = k;
      }
      // Where no such page is found, the blank lines under the rows give way
      // altogether (the footnote keeps the one over it), if the notes then
      // stand whole under a readable share: planned as one blank line over
      // notes a line shorter.
      if (most_rows == 0 && footnote) {
        const table_breaks tight =
            plan_table_breaks(blanks, table_top_travel(), pen_travel(column_heads), rows,
                              pen_travel([&] { notes(note_texts.size()); }) - line_height, further_top());
        if (tight.blank_lines == 1 && readable(tight, note_texts.size())) {
          planned.breaks = tight;
          planned.breaks.blank_lines = 0;
          most_rows = 1;
        }
      }
      // Else the notes part all the same, under a last page with room left.
      if (most_rows == 0) planned = with_room;
    }
    if (counting_pass) counted_plans[key] = planned;
    return planned;
  };
  counted_plan planned = planned_here();
  if (planned.next_page) {
    break_before_next_text();
    take_page_break();
    planned = planned_here();
  }
  opening_row = planned.opening_row;
  const table_breaks& breaks = planned.breaks;
  if (breaks.table_on_next_page) {
    break_before_next_text();
    take_page_break();
  }
  draw_rule('=', left, width, 1);
  if (after_page_part_hook()) {
    auto_page_breaks = 0;
    return 0;
  }
  table_top(true);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const bool parted = breaks.rows_parted || breaks.three_pages;
    if ((parted && k == breaks.first_row_on_next_page) || (breaks.three_pages && k == breaks.first_row_on_third_page))
      break_before_next_text();
    rows[k]();
  }
  // The notes under the table start a page without its heads.
  continued.reset();
  // Blank lines that only space the page give way to the notes, which
  // stand under the table's last rows, not alone at the top of a page.
  advance_lines(breaks.blank_lines);
  notes(planned.notes_from);
  std::size_t going_on = planned.notes_from;
  if (going_on < note_texts.size()) {
    // The plan keeps a line's room for the footnote's wrapping: a note that
    // stands in the room the page has left stays under the last rows, so
    // that the notes go on only from a full page, three lines or more.
    const double row_line = line_height;
    while (going_on + 1 < note_texts.size()) {
      int after = 0;
      pen_travel([&] { after = write_note_lines(note_texts, going_on + 1, note_texts.size(), left, false); });
      const double down =
          pen_travel([&] { write_note_lines(note_texts, going_on, going_on + 1, left, going_on == 0); });
      if (after < 3 || lines_free_below(pos_y + down - 1.9 * row_line) < 1) break;
      write_note_lines(note_texts, going_on, going_on + 1, left, going_on == 0);
      ++going_on;
    }
  }
  if (going_on < note_texts.size()) {
    // Taken here, the break draws the next page's heading in the page's
    // font, not the notes' smaller one.
    break_before_next_text();
    take_page_break();
    write_note_lines(note_texts, going_on, note_texts.size(), left, false);
  }
  if (!after_page_part_hook()) {
    advance_lines(1);
    finish_option_chart(rate_flag, mortality, left, width);
  }
  auto_page_breaks = 0;
  return 0;
}
