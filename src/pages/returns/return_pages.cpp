#include "pages/returns/return_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "calc/annuity_tax.h"
#include "calc/option_setup.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "export/export_calls.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "output/text_format.h"
#include "draw/drawing.h"
#include "draw/graph/painters.h"
#include "narratives/narrative_predicates.h"
#include "pages/common/assumption_lines.h"
#include "pages/common/chart_notes.h"
#include "pages/common/lives_texts.h"
#include "pages/common/option_headings.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_tables.h"
#include "shell/numbers.h"
#include "shell/output_device.h"

namespace {
constexpr int label_columns = 22;
constexpr int tag_columns = 4;

using page_helpers::option_count;

int return_kind_of(std::int16_t page_id) { return (page_id - PAGE_ID_RETURN_ON_COST) % 3; }

using page_helpers::dollars;

// A rate given as a fraction, in percent with at most three decimals.
std::string percent3(double fraction) {
  char text[64];
  format_percent(text, fraction * 100, 3);
  return text;
}

using page_helpers::bold;

// A caption written on a line of its own under a row; on RTF behind a tab,
// so that it stands under the row's caption.
void caption_line(const std::string& text, int column, int lines) {
  const std::string line = row_texts_join_by_tabs() ? "\t" + text : text;
  print_text_line(line.c_str(), column, lines);
}

// The capital gain of a gift annuity's first-year payments that earns the
// beneficiary the lower gains rate.
bool annuity_gain_counts(int i) {
  return !totlist->maxflag && new60list->amount_word[i] && optlist->gain_per_year[i] > 0 && long_term_gain_share(i) > 0;
}

struct page_layout {
  int first = 0, last = -1, left = 0, width = 0, kind = 0;
  // The blank lines before the equivalent rows and the closing rule left
  // out, so that the table's last rows and its notes stay on its page.
  bool close = false;
  // Closer yet: those over the cost of the plan and over the rule of the
  // rate of return left out too, where no other spacing gives each page
  // the table goes on to enough rows to read.
  bool tight = false;
  // The blank half lines before the notes under the closing rule left out
  // too, where only that keeps them whole under the last rows of a page
  // with enough rows to read.
  bool close_notes = false;
  // The parts of the table (see table_parts) before which it goes on to
  // the next page.
  std::string breaks;
};

// The parts of a table, in order: 'a' the rows of a sale, 'b' the principal
// rows, 'p' the payment rows, 'c' the deduction, 'd' the income tax savings, 'l' and 's' the long and
// short term capital gains tax savings, 'e' the cost of the plan (or the
// income from the savings), 'f' the rule over the rate of return (or the
// total payments) and its rows, 'q' the equivalent rows, 'z' the closing
// rule.
constexpr const char table_parts[] = "abpcdlsefqz";

// The rows of figures laid out so far: how many rows a part of a table
// holds, measured.
int figure_rows_laid = 0;

// A turned table whose page font leaves no plan that keeps every rule (a
// page of a row or two, the equivalent rate apart from the rate, notes
// alone) is set a step smaller, as a year table too wide for its columns
// is: its heads and rows at `table_share` of the page's font and line
// pitch. Its notes keep the sizes they have under any table. Set in the 12
// points' line (`rules_in_table_line`), its rules stand in that line too.
double table_share = 1, page_scale = 1, page_pitch = 0, page_text_height = 0;
bool rules_in_table_line = false;

void table_font() {
  set_font_plain(page_scale * table_share);
  line_height = page_pitch * table_share;
  text_height = page_text_height * (rules_in_table_line ? table_share : 1);
}

void page_font() {
  set_font_plain(page_scale);
  line_height = page_pitch;
  text_height = page_text_height;
}

// The page's font and pitch in its scope (for the notes, a page break),
// the table's again after it.
struct in_page_font {
  in_page_font() {
    if (table_share < 1) page_font();
  }
  ~in_page_font() {
    if (table_share < 1) table_font();
  }
  in_page_font(const in_page_font&) = delete;
  in_page_font& operator=(const in_page_font&) = delete;
};

// A break due is taken here: the page left gets its footer, and the next
// its heading and "Page n", in the page's font as on every other page.
void take_table_break() {
  if (!page_break_pending) {
    take_page_break();
    return;
  }
  const in_page_font page;
  take_page_break();
}

// ---- rows of the table

// A row of one figure per option of the page: a 4-column tag and an
// 18-column caption (or the caption indented 4). Options without a rate of
// return show "n/a" in rows of rates.
void figure_row(const page_layout& p, const char* tag, const char* caption, const double* values,
                const std::int16_t* marks, char kind, char mark, int counting,
                const std::int16_t* not_available = nullptr) {
  ++figure_rows_laid;
  const int total = p.width - label_columns;
  bool any_missing = false;
  for (int i = p.first; i <= p.last && not_available != nullptr; ++i) any_missing = any_missing || not_available[i];
  if (!any_missing) {
    print_value_row_labels(tag, caption, values, marks, p.first, p.last, p.left, tag_columns, label_columns, total,
                           kind, mark, counting);
    return;
  }
  // The same layout as the numeric row, with a text in place of the figure.
  const int count = p.last - p.first + 1;
  const int column = total / count;
  const int field = column / 2 + 4;
  const auto cell_text = [&](int i) {
    if (not_available[i]) return std::string("n/a");
    if (value_left_blank(kind, values[i])) return std::string();
    char buffer[64];
    format_percent(buffer, values[i], 1);
    return std::string(buffer);
  };
  begin_table_row(count + 1, p.left + label_columns, column);
  if (table_rows_start_sections()) {
    write_left((std::string(tag) + "\t" + caption).c_str(), label_columns);
  } else {
    write_step_reference(tag, p.left, tag_columns);
    const std::string first = cell_text(p.first);
    write_row_label(caption, label_columns - tag_columns, first,
                    first.empty() ? 0 : std::max(field, static_cast<int>(first.size())));
  }
  int marked = 0;
  for (int i = p.first; i <= p.last; ++i) {
    next_table_column();
    const std::string text = cell_text(i);
    if (text.empty()) {
      skip_cell(column);
      continue;
    }
    write_right(text.c_str(), std::max(field, static_cast<int>(text.size())));
    const int rest = column - std::max(field, static_cast<int>(text.size()));
    if (marks != nullptr && marks[i] && !not_available[i]) {
      ++marked;
      write_left((" " + std::string(static_cast<std::size_t>(counting ? marked : 1), mark)).c_str(), rest);
    } else {
      skip_cell(rest);
    }
  }
  end_columns_advance_lines(1);
}

// ---- footnotes

void begin_note(const page_layout& p, int number, char tag, bool half_line_before) {
  if (half_line_before) newline_half();
  begin_text_block(0, p.left + 4, p.width - 4, 0, 0);
  format_text_line(".FONTSIZE %88");
  char line[40];
  std::snprintf(line, sizeof line, ".T %d %d %c", number, 4, tag);
  format_text_line(line);
}

void end_note() {
  format_text_line(".FONTSIZE +0");
  end_text_block();
  // The font change wrote the last line without ending it.
  advance_lines(1);
}

void restore_export_margins(const page_layout& p) {
  if (!document_states_layout()) return;
  set_export_left_margin(p.left);
  SetPageIndent2(0);
  SetPageSpan(static_cast<std::int16_t>(p.width));
}

// The page row (d) was last drawn on (counted as the pages of the run).
int savings_row_page = 0;

// One piece of a text block (the formatter joins the pieces).
void put(const std::string& piece) { format_text_line(piece.c_str()); }

// Where the "#" notes of row (d) stand: under the row's page, on the page
// after it, or further on, where "the page before" would send the reader to
// the wrong page.
enum class savings_place { with_row, page_after, further };

// The "#" notes of row (d); away from the row's page the mark alone would
// not say which row it explains.
void write_savings_notes(const page_layout& p, const return_figures& f, savings_place place) {
  const in_page_font notes_font;
  const double r_d = donor_deduction_tax_rate(), r_g = donor_gain_tax_rate(), r_i = donor_income_tax_rate();
  int n = 0;
  for (int i = p.first; i <= p.last; ++i) {
    if (!f.reduced_savings[i]) continue;
    ++n;
    begin_note(p, n, '#', n > 1);
    const double gain = optlist->gain_total[i];
    put(place == savings_place::with_row     ? "Equals tax savings of "
        : place == savings_place::page_after ? "Row (d) on the page before equals tax savings of "
                                             : "Row (d) equals tax savings of ");
    put(dollars(r_d * f.deduction[i]));
    put(" from charitable deduction less ");
    if (short_term_gain_share(i) > 0) {
      put(new62list->property_type[i] == 3 ? "ordinary gains tax of " : "short term capital gains tax of ");
      if (long_term_gain_share(i) > 0) {
        put(dollars(short_term_gain_part(gain, i) * r_i));
        put(" and long term capital gains tax of ");
        put(dollars(long_term_gain_part(gain, i) * r_g));
      } else {
        put(dollars(gain * r_i));
      }
    } else {
      put("capital gains tax of ");
      put(dollars(gain * r_g));
    }
    put(" payable in first year.");
    end_note();
  }
}

// How many notes write_result_notes writes.
std::size_t result_note_count(const page_layout& p, const return_figures& f) {
  std::size_t count = 0;
  bool missing = false;
  for (int i = p.first; i <= p.last; ++i) {
    count += f.equivalent[i] ? 1 : 0;
    missing = missing || f.no_cost[i];
  }
  return count + (missing ? 1 : 0);
}

// The notes of the results: the "*" notes of the equivalent rows and the
// "n/a" of a cost of $0; those from `from` to before `to` (a table whose
// notes go on to a further page writes them in two parts).
void write_result_notes(const page_layout& p, const return_figures& f, std::size_t from = 0,
                        std::size_t to = static_cast<std::size_t>(-1)) {
  const in_page_font notes_font;
  const double b_i = ben_income_tax_rate(), b_g = ben_gain_tax_rate();
  int n = 0;
  for (int i = p.first; i <= p.last; ++i) {
    if (!f.equivalent[i]) continue;
    ++n;
    if (static_cast<std::size_t>(n) <= from || static_cast<std::size_t>(n) > to) continue;
    begin_note(p, n, '*', !p.close_notes);
    const bool annuity = option_is_gift_annuity(i) != 0;
    const double F = f.tax_free[i];
    // The payments alone, without the income from the tax savings.
    double E = F / (1 - b_i) + (f.payments[i] - F);
    put("Adjusted upward because ");
    const bool tax_free_written = F >= 0.5;
    if (tax_free_written) {
      put("tax-free portion of ");
      put(dollars(F));
    }
    bool gain_used = false;
    if (annuity) {
      if (annuity_gain_counts(i)) {
        gain_used = true;
        const double lt = long_term_gain_part(optlist->gain_per_year[i], i);
        E += ((1 - b_g) / (1 - b_i) - 1) * lt;
        if (tax_free_written) put(" and ");
        put(short_term_gain_share(i) > 0 ? "long term capital gain portion of " : "capital gain portion of ");
        put(dollars(lt));
        switch (optlist->prop_type[i]) {
          case 2: put(" (reportable over first beneficiary's lifetime)"); break;
          case 3: put(" (reportable over second beneficiary's lifetime)"); break;
          case 4: put(" (reportable over joint life expectancy)"); break;
          default: break;
        }
      }
      put(" makes the ");
      put(dollars(f.payments[i]));
      put(" annuity");
    } else {
      put(" is");
    }
    put(" equivalent to ");
    put(dollars(E));
    put(" of taxable income for a beneficiary in the ");
    put(percent3(b_i));
    put(" income tax bracket");
    if (gain_used) {
      put(" and the ");
      put(percent3(b_g));
      put(" capital gains bracket");
    }
    put(".  ");
    end_note();
    restore_export_margins(p);
  }
  // A cost of plan of $0 leaves nothing to divide the payments by.
  bool missing = false;
  for (int i = p.first; i <= p.last; ++i) missing = missing || f.no_cost[i];
  if (missing && static_cast<std::size_t>(n) >= from && static_cast<std::size_t>(n) < to) {
    if (!p.close_notes) newline_half();
    begin_text_block(0, p.left + 4, p.width - 4, 0, 0);
    format_text_line(".FONTSIZE %88");
    put("n/a: the tax savings equal the whole principal, so the cost of the plan is $0 ");
    put("and no rate of return can be computed.");
    end_note();
    restore_export_margins(p);
  }
}

// ---- the assumption block

// A line of the assumptions: in a large font a long one goes on in a
// further line rather than run past the right margin.
void assumption_line(const std::string& text, int left) { print_note(text, left, 0); }

void property_line(int left, int width) {
  const double principal = new60list->principal[0], basis = new60list->cost_basis[0];
  const int kind = new62list->property_type[0];
  if (kind == 5) {
    begin_text_block(0, left, width, 0, 0);
    put("Total principal of ");
    put(dollars(principal));
    put(": ");
    write_property_mix_text(1);
    end_text_block();
    page_layout margins;
    margins.left = left;
    margins.width = width;
    restore_export_margins(margins);
    return;
  }
  std::string text = kind == 0   ? "Cash gift of "
                     : kind == 2 ? "Short term gain property valued at "
                     : kind == 3 ? "Ordinary income property valued at "
                                 : "Property valued at ";
  text += dollars(principal);
  if (kind >= 1 && kind <= 3) text += " with a cost basis of " + dollars(basis);
  text += ".";
  assumption_line(text, left);
}

void gain_tax_lines(const page_layout& p, bool any_cost_of_sale) {
  const double r_g = donor_gain_tax_rate(), r_i = donor_income_tax_rate();
  const auto taxes = [&](int i, double& lt, double& st) {
    const double gain = new60list->principal[i] - new60list->cost_basis[i];
    lt = long_term_gain_part(gain, i) * r_g;
    st = short_term_gain_part(gain, i) * r_i;
  };
  bool bracket_line = false;
  double lt = 0, st = 0;
  if (new60list->compare_amounts) {
    for (int i = 0; i < option_count(); ++i) {
      taxes(i, lt, st);
      if (lt + st > 0) bracket_line = true;
    }
  } else if (option_count() > 0) {
    taxes(0, lt, st);
    if (lt + st > 0 && any_cost_of_sale) {
      bracket_line = true;
    } else if (lt > 0 && st > 0) {
      begin_text_block(0, p.left, p.width, 0, 0);
      for (const std::string& piece : {"Long term gain tax of " + dollars(lt), " (" + percent3(r_g) + " bracket)",
                                       " and short term gain tax of " + dollars(st), " (" + percent3(r_i) + " bracket)",
                                       std::string(" if sold by donor.")})
        put(piece);
      end_text_block();
      restore_export_margins(p);
    } else if (st > 0) {
      const std::string text =
          std::string(is_ordinary_income_property() ? "Ordinary gains tax of " : "Short term capital gains tax of ") +
          dollars(st) + " (" + percent3(r_i) + " bracket)" + " if sold by donor.";
      assumption_line(text, p.left);
    } else if (lt > 0) {
      const std::string text =
          "Long term capital gains tax of " + dollars(lt) + " (" + percent3(r_g) + " bracket)" + " if sold by donor.";
      assumption_line(text, p.left);
    }
  }
  if (bracket_line) assumption_line("Donor's capital gains tax bracket is " + percent3(r_g) + ".", p.left);
}

// A table's option heads under their double rule; a page the table runs
// onto repeats them at its top.
void print_return_heads(const page_layout& p) {
  print_option_headings_payout(optlist, 0, 1, p.first, p.last, p.left, label_columns, p.width - label_columns);
  draw_rule('=', p.left, p.width, 1);
}

// `assumptions`, when given, gets the height of what stands between the
// heading and the table's heads: a page the table goes on to has that much
// more room for it, less its "Page n" line. Without `heads` the pen stops
// where the heads go.
void print_return_assumptions(const page_layout& p, std::int16_t page_id, bool any_cost_of_sale, bool table,
                              double* assumptions = nullptr, bool heads = true) {
  draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, return_page_title(p.kind), 0, 0,
                    top_lines_with_offset(0), p.left, p.width, 0);
  const double below_heading = pos_y;
  advance_lines(1);
  set_font_italic(get_font_scale());
  print_text_line("ASSUMPTIONS:", p.left, 1);
  bold(false);
  advance_lines(1);
  if (!new60list->compare_amounts) property_line(p.left, p.width);
  print_term_assumption(agelist, p.left, 0);
  const double r_i = donor_income_tax_rate(), r_d = donor_deduction_tax_rate();
  std::string line = "Donor's marginal income tax bracket is " + percent3(r_i);
  line += r_i == r_d ? "." : ", " + percent3(r_d) + " for tax savings.";
  assumption_line(line, p.left);
  gain_tax_lines(p, any_cost_of_sale);
  (void)page_id;
  if (!table) return;
  advance_lines(1);
  if (assumptions != nullptr) *assumptions = pos_y - below_heading;
  if (heads) print_return_heads(p);
}

// ---- the table page

// The parts of the table: its rows from the principal to the tax savings,
// and the results under them (the cost, the rates and the closing rule).
enum class table_part { rows, results };

// What the options of a page call for in its table.
struct table_rows_needed {
  bool sale_tax_lt = false, sale_tax_st = false, sale_tax = false;
  bool cost_flag = false, tax_free = false, equivalent_rows = false;
  // A gift annuity of the page whose payments are partly capital gain: the
  // options of other pages leave this one without such a row.
  bool gain_portion = false;
  // The capital gains tax the gift avoids, when some option of the page avoids any.
  bool gains_lt = false, gains_st = false, gains_rows = false;
};

table_rows_needed rows_needed(const page_layout& p, const return_figures& f) {
  table_rows_needed n;
  for (int i = p.first; i <= p.last; ++i) {
    n.sale_tax_lt = n.sale_tax_lt || f.sale_tax_lt[i] >= 0.5;
    n.sale_tax_st = n.sale_tax_st || f.sale_tax_st[i] >= 0.5;
    n.cost_flag = n.cost_flag || optlist->cost_flag[i];
    n.tax_free = n.tax_free || f.tax_free[i] >= 0.5;
    n.gain_portion = n.gain_portion || f.gain_portion[i] > 0;
  }
  n.sale_tax = n.sale_tax_lt || n.sale_tax_st;
  n.equivalent_rows = n.tax_free || n.gain_portion;
  for (int i = p.first; i <= p.last && p.kind == 1; ++i) {
    n.gains_lt = n.gains_lt || f.cg_savings_lt[i] >= 0.5;
    n.gains_st = n.gains_st || f.cg_savings_st[i] >= 0.5;
  }
  n.gains_rows = n.gains_lt || n.gains_st;
  return n;
}

// A row of figures without marks.
void plain_row(const page_layout& p, const char* tag, const char* caption, const double* values, char kind_letter) {
  figure_row(p, tag, caption, values, nullptr, kind_letter, ' ', 0);
}

// 1. The sale of a comparison that sells first.
void sale_rows(const page_layout& p, const return_figures& f, const table_rows_needed& n) {
  if (!n.sale_tax) return;
  plain_row(p, "", "Gross Principal", f.gross, 'd');
  if (new60list->compare_amounts != 0) plain_row(p, "", "Cost Basis", f.basis, 'd');
  // Each tax a sale of the page pays has its row, or (a) would not foot.
  const bool lt_row = long_term_gain_share(0) > 0 || n.sale_tax_lt,
             st_row = short_term_gain_share(0) > 0 || n.sale_tax_st;
  if (lt_row) plain_row(p, "", st_row ? "Long Term Gains Tax" : "Capital Gains Tax", f.sale_tax_lt, 'D');
  if (st_row)
    plain_row(p, "", is_ordinary_income_property() ? "Ordinary Gains Tax" : "Short Term Gains Tax", f.sale_tax_st, 'D');
  advance_lines(1);
}

// 2 to 6: the principal, then the payments (payment_rows).
void principal_rows(const page_layout& p, const return_figures& f, const table_rows_needed& n) {
  char caption[40];
  std::snprintf(caption, sizeof caption, "%sPrincipal", n.sale_tax ? "Net " : "");
  plain_row(p, "(a)", caption, f.net_principal, 'd');
  if (!n.sale_tax && new60list->compare_amounts != 0) plain_row(p, "", "Cost Basis", f.basis, 'd');
  if (n.cost_flag) {
    plain_row(p, "", "Cost of Sale", f.sale_cost, 'D');
    plain_row(p, "", "Reinvested Prin.", f.reinvested, 'D');
  }
  advance_lines(1);
}

void payment_rows(const page_layout& p, const return_figures& f, const table_rows_needed& n) {
  plain_row(p, "(b)", "Payments", f.payments, 'd');
  const char* rate_kinds[9];
  for (int i = p.first; i <= p.last; ++i) rate_kinds[i] = optlist->rate_kind[i] ? optlist->rate_kind[i].address : "";
  print_value_headings(rate_kinds, p.first, p.last, p.left + label_columns, p.width - label_columns, 1);
  if (n.tax_free) plain_row(p, "", "Tax-free Portion", f.tax_free, 'D');
  if (n.gain_portion) plain_row(p, "", "Capital Gain", f.gain_portion, 'D');
  advance_lines(1);
}

// 7 and 8: the deduction and the tax it and the gift save. A row stands
// on one page with the caption lines under it.
void deduction_rows(const page_layout& p, const return_figures& f) {
  check_lines_fit(2);
  plain_row(p, "(c)", "Charitable", f.deduction, 'D');
  plain_row(p, "", "Deduction", f.deduction_percent, 'P');
  advance_lines(1);
}

// The blank lines under row (d) and under the gains tax savings rows (see
// trailing_blank_lines): none over the cost of the plan in a tight table.
int savings_blank_lines(const page_layout& p, const table_rows_needed& n, char part) {
  switch (part) {
    case 'd': return (p.kind == 2 && totlist->hold_investment <= 0) || (p.tight && !n.gains_rows) ? 0 : 1;
    case 'l': return n.gains_lt && !(p.tight && !n.gains_st) ? 1 : 0;
    default: return n.gains_st && !p.tight ? 1 : 0;
  }
}

void savings_rows(const page_layout& p, const return_figures& f, const table_rows_needed& n) {
  char text[64];
  check_lines_fit(2);
  figure_row(p, "(d)", "Income Tax Savings", f.tax_savings, f.reduced_savings, 'D', '#', 1);
  std::snprintf(text, sizeof text, "%s x (c)", percent3(donor_deduction_tax_rate()).c_str());
  caption_line(text, p.left + tag_columns, 1 + savings_blank_lines(p, n, 'd'));
}

void gain_savings_rows(const page_layout& p, const return_figures& f, const table_rows_needed& n, bool long_term) {
  char text[64];
  if (long_term && n.gains_lt) {
    check_lines_fit(3);
    plain_row(p, "", n.gains_st ? "Long Term Capital Gains" : "Capital Gains", f.cg_savings_lt, 'D');
    caption_line("Tax Savings", p.left + tag_columns, 1);
    std::snprintf(text, sizeof text, "(%s bracket)", percent3(donor_gain_tax_rate()).c_str());
    caption_line(text, p.left + tag_columns, 1 + savings_blank_lines(p, n, 'l'));
  }
  if (!long_term && n.gains_st) {
    check_lines_fit(3);
    plain_row(p, "", is_ordinary_income_property() ? "Ordinary Gains" : "Short Term Capital Gains", f.cg_savings_st,
              'D');
    caption_line("Tax Savings", p.left + tag_columns, 1);
    std::snprintf(text, sizeof text, "(%s bracket)", percent3(donor_deduction_tax_rate()).c_str());
    caption_line(text, p.left + tag_columns, 1 + savings_blank_lines(p, n, 's'));
  }
}

// 9. The cost's formula names every row it takes off the principal: with
// the capital gains tax savings above it, (a) less (d) alone would not
// foot.
void cost_rows(const page_layout& p, const return_figures& f, const table_rows_needed& n) {
  const double hold = totlist->hold_investment;
  if (p.kind != 2) {
    check_lines_fit(3);
    plain_row(p, "(e)", "Out-of-pocket", f.cost, 'D');
    caption_line("Cost of Plan", p.left + tag_columns, 1);
    // Over a sale's column the principal less (d) is the gross one: the
    // sale's cost on this kind keeps the gains tax it pays, which (a) has
    // taken off (every other column's (a) is its gross principal).
    const char* formula = n.gains_rows                ? "(a)-(d)-Cap. Gains"
                          : p.kind == 0 && n.sale_tax ? "Gross Prin.-(d)"
                                                      : "(a)-(d)";
    caption_line(formula, p.left + tag_columns, 1);
  } else if (hold > 0) {
    char text[64];
    check_lines_fit(3);
    plain_row(p, "(e)", "Income from", f.income_from_savings, 'D');
    caption_line("Tax Savings", p.left + tag_columns, 1);
    std::snprintf(text, sizeof text, "%s x (d)", percent3(hold).c_str());
    caption_line(text, p.left + tag_columns, 1);
  }
}

// 11: the rate of return, or the payments with the income from the
// savings.
void return_rows(const page_layout& p, const return_figures& f) {
  if (p.kind != 2) {
    check_lines_fit(2);
    bold(true);
    figure_row(p, "(f)", "Rate of Return", f.rate, nullptr, 'z', ' ', 0, f.no_cost);
    bold(false);
    caption_line("(b)/(e)", p.left + tag_columns, 1);
  } else if (totlist->hold_investment > 0) {
    check_lines_fit(2);
    bold(true);
    plain_row(p, "(f)", "Total Payments", f.total_payments, 'd');
    bold(false);
    figure_row(p, "", "(b)+(e)", f.rate, nullptr, 'p', ' ', 0, f.no_cost);
  }
}

// 12: their equivalents.
void equivalent_rows(const page_layout& p, const return_figures& f, const table_rows_needed& n) {
  const double hold = totlist->hold_investment;
  // A break due before the rows (a table set smaller) is taken under the
  // blank line, in the page's font.
  const auto break_due = [] {
    if (table_share < 1 && page_break_pending) take_table_break();
  };
  if (p.kind != 2) {
    if (n.equivalent_rows) {
      if (!p.close) advance_lines(1);
      break_due();
      // The row and its caption line stand on one page.
      check_lines_fit(2);
      bold(true);
      figure_row(p, "", "Equivalent", f.equivalent_return, f.equivalent, 'Z', '*', 1, f.no_cost);
      caption_line("Rate of Return", p.left + tag_columns, 1);
      bold(false);
    }
    return;
  }
  if (n.equivalent_rows) {
    if (hold > 0 && !p.close) advance_lines(1);
    break_due();
    check_lines_fit(2);
    bold(true);
    // Marked as the note of its option is, as the row under it.
    figure_row(p, "", "Equivalent", f.equivalent_payments, f.equivalent, 'D', '*', 1);
    bold(false);
    figure_row(p, "", "Payments", f.equivalent_return, f.equivalent, 'P', '*', 1, f.no_cost);
  }
}

// The room the rule over the rate of return asks for under the pen: the
// blank line over it (none when tight), the rule and the two lines of the
// row under it; or two lines, for the rule alone.
double rule_room_asked(const page_layout& p, const table_rows_needed& n) {
  const bool row_under = p.kind != 2 || totlist->hold_investment > 0 || n.equivalent_rows;
  if (!row_under) return 2 * line_height;
  const double rule = pen_travel([&] { draw_rule('_', p.left, p.width, 1); });
  return (p.tight ? 0 : line_height) + rule + 2 * line_height;
}

// How far under y the page's lines may reach: lines_fit tells it in whole
// lines, and the last part of a line to a hair.
double room_below(double y) {
  const int whole = lines_free_below(y);
  if (whole == 0) return 0;
  double fits = y + (whole - 1) * line_height, full = y + whole * line_height;
  for (int step = 0; step < 30; ++step) {
    const double middle = (fits + full) / 2;
    (lines_free_below(middle) >= 1 ? fits : full) = middle;
  }
  return fits + line_height - y;
}

// The page-full test for `height` under the pen, to the part of a line.
void check_room_fits(double height) {
  const int whole = static_cast<int>(std::floor(height / line_height + 0.001));
  const double part = std::max(0.0, height - whole * line_height);
  pos_y += part;
  check_lines_fit(whole);
  pos_y -= part;
}

// One part of the table (see table_parts), on the next page when the
// layout breaks before it.
void write_part(const page_layout& p, const return_figures& f, const table_rows_needed& n, char part) {
  const bool breaks = p.breaks.find(part) != std::string::npos;
  if (breaks) {
    break_before_next_text();
    // (A table set smaller takes it at once; a blank line opening the
    // equivalent rows stays on the page left, as at the page's font.)
    if (table_share < 1 && part != 'q') take_table_break();
  }
  switch (part) {
    case 'a': sale_rows(p, f, n); return;
    case 'b': principal_rows(p, f, n); return;
    case 'p': payment_rows(p, f, n); return;
    case 'c': deduction_rows(p, f); return;
    case 'd':
      savings_rows(p, f, n);
      savings_row_page = page_counter;
      return;
    case 'l':
    case 's': gain_savings_rows(p, f, n, part == 'l'); return;
    case 'e': cost_rows(p, f, n); return;
    case 'f': {
      // 10. The rule stands over the row under it: they go on to the next
      // page together.
      const int page_before = page_counter;
      if (breaks) take_table_break();
      const double asked = rule_room_asked(p, n);
      check_room_fits(asked);
      // A break left pending (by the rows above, or the test just made) is
      // taken before the rule, which no text follows on this page.
      take_table_break();
      // (Where the page the table went on to is too short under its heads
      // for the blank line too, the rule follows the heads: the blank would
      // send the rows on again and leave this page the heads and the rule
      // alone.)
      const bool short_page = page_counter != page_before && room_below(pos_y) + 0.001 * line_height < asked;
      if (!p.tight && !short_page) advance_lines(1);
      draw_rule('_', p.left, p.width, 1);
      return_rows(p, f);
      return;
    }
    case 'q': equivalent_rows(p, f, n); return;
    default:
      // 13.
      if (!p.close) advance_lines(1);
      if (!(p.kind == 2 && totlist->hold_investment <= 0 && !n.gain_portion)) draw_rule('_', p.left, p.width, 1);
      return;
  }
}

void write_table(const page_layout& p, const return_figures& f, table_part part) {
  const table_rows_needed n = rows_needed(p, f);
  for (const char* at = part == table_part::rows ? "abpcdls" : "efqz"; *at != 0; ++at) write_part(p, f, n, *at);
}

// A part of a table (see table_parts), measured: how far down it moves the
// pen and how many rows of figures it holds.
struct table_part_size {
  char part;
  double height;
  double blank;  // of the height, the blank lines under the part's last line
  int rows;
  // The room the part asks for under the pen before it sets anything down
  // (the rule over the rate of return asks for the rows under it too).
  double asks = 0;
};

// The blank lines a part of the table (see write_part) ends with, which a
// page that ends with it needs no room for.
int trailing_blank_lines(const page_layout& p, const table_rows_needed& n, char part) {
  switch (part) {
    case 'a': return n.sale_tax ? 1 : 0;
    case 'b':
    case 'p':
    case 'c': return 1;
    case 'd':
    case 'l':
    case 's': return savings_blank_lines(p, n, part);
    default: return 0;
  }
}

// Where a table longer than its page goes on to further pages.
struct table_plan {
  int pages = 0;  // 0: no plan, the page breaks where it is full
  std::string breaks;
  // The part after which the "#" notes of row (d) stand, under the rows of
  // its page, when the results go on to a further page; 0 for with the
  // other notes (`savings_away` when not on row (d)'s page).
  char savings_after = 0;
  bool savings_away = false;
  // The notes from this one on stand on a page of their own after the last
  // rows (0: the notes stand whole under them).
  std::size_t notes_from = 0;
  // Each page the table goes on to holds three rows or more, and the
  // equivalent rate stands under the rate it adjusts (or goes on with every
  // note under it, after a page that ends with that rate).
  bool settled = false;
  // The first page holds the table's first row alone where the next fits.
  bool lone_first = false;
};

// The notes under the closing rule measured for parting them: `here[k]`
// how far the first k take the pen under the rows, `next[k]` how far the
// others take it on a further page, `lines_after[k]` how many lines they
// are and `own[k]` how far note k alone takes it, without the space over it.
struct notes_parting {
  std::vector<double> here, next, own;
  std::vector<int> lines_after;
};

// The plan of fewest pages that keeps the table readable on each: a page
// the table goes on to holds three lines and three rows of it, or more than
// a page before of fewer than four does; the cost of the plan and the rate of return (the
// results) stand on one page, the rule over the rate with it, and the
// closing rule and the notes (`tail`) under the last rows. Of plans of as
// many pages, one that keeps the results under the rows they come of, then
// the one that fills the first pages most. Without `rows_to_read`, a page
// may go on with fewer rows (a table whose notes leave no other plan).
// `savings_notes`: how many "#" notes there are. `savings` and `savings_away`:
// the "#" notes of row (d), under the rows of its page or with the other
// notes. Rooms: how far down the first page's and a further page's lines
// may reach, as the count measures them; a further page that ends with
// notes keeps a line of it to spare, where the printer may wrap their words
// onto one more line, and a page that ends with rows fills its room
// (`first_further`: the first page is a further page, the table starting
// on the next one). `notes`:
// the notes under the closing rule; with `part_notes`, only plans that part
// them between two of them: as many as fit under the last rows, the rest
// (three lines or more) on a page of their own after them. With
// `whole_notes_spare`, whole notes may take the line a further page keeps to
// spare, as parted notes do. With `payments_apart` (a first page that a
// lowered top or a large font leaves too short for the principal's and the
// payments' rows), the table may go on between them. With `settled_only`,
// only settled plans (see table_plan); with `payments_may_part`, the table
// may go on between the principal's rows and the payments' wherever the
// first page stands. With `part_short`, the notes may part after a page
// with room for the first note going on but for the space over it.
table_plan plan_table_pages(const std::vector<table_part_size>& parts, double tail, double savings, double savings_away,
                            int savings_notes, double first_reach, double next_reach, bool first_further,
                            bool rows_to_read, const notes_parting& notes, bool part_notes, bool whole_notes_spare,
                            bool payments_apart, bool settled_only, bool payments_may_part, bool part_short) {
  table_plan best;
  std::vector<std::size_t> best_counts;
  bool best_with = false, best_together = false;
  // (Less a hair, so that the count and the printer, whose line heights
  // differ, round alike.)
  const auto lines = [](double height) { return static_cast<int>(std::ceil(height / line_height - 0.001)); };
  const int first_room = static_cast<int>(std::floor(first_reach / line_height + 0.001)),
            next_room = static_cast<int>(std::floor(next_reach / line_height + 0.001));
  const std::size_t n = parts.size();
  const auto height_of = [&](char part) {
    for (const table_part_size& size : parts)
      if (size.part == part) return size.height;
    return 0.0;
  };
  const auto may_break_before = [&](std::size_t k) {
    const char part = parts[k].part;
    // A rule with no row under it would end its page.
    if (part == 'f') return height_of('e') <= 0;
    if (part == 'q' && parts[k - 1].rows == 0) return false;
    if (part == 'p' && !payments_apart && !payments_may_part) return false;
    return parts[k].rows > 0;
  };
  for (unsigned mask = 0; mask < (1u << (n - 1)); ++mask) {
    bool allowed = true;
    for (std::size_t k = 1; k < n && allowed; ++k)
      if ((mask >> (k - 1)) & 1u) allowed = may_break_before(k);
    if (!allowed) continue;
    struct page_share {
      double height = 0;
      int rows = 0, labelled = 0;
      std::size_t count = 0;
      std::size_t from = 0;  // the first of its parts
      char last = 0;
      double blank = 0;
      double reach = 0;  // how far down the page its parts reach or ask for room
      bool savings_row = false;
      bool notes = false;  // the page ends with notes
    };
    std::vector<page_share> pages(1);
    for (std::size_t k = 0; k < n; ++k) {
      if (k > 0 && ((mask >> (k - 1)) & 1u)) {
        pages.emplace_back();
        pages.back().from = k;
      }
      page_share& page = pages.back();
      if (parts[k].height > 0) page.reach = std::max(page.reach, page.height + parts[k].asks);
      page.height += parts[k].height;
      page.rows += parts[k].rows;
      // A sale's rows are labelled each; another part is one labelled row
      // whatever lines of figures it takes.
      if (parts[k].rows > 0) page.labelled += parts[k].part == 'a' ? parts[k].rows : 1;
      // (The payments' rows count as one part with the principal's, as they
      // were one before they could part.)
      if (parts[k].part != 'p') ++page.count;
      if (parts[k].height > 0) {
        page.last = parts[k].part;
        page.blank = parts[k].blank;
      }
      page.savings_row = page.savings_row || parts[k].part == 'd';
    }
    const auto spare = [&](std::size_t at) { return (at > 0 || first_further) && pages[at].notes ? 1 : 0; };
    // A further page holds its lines down to the last part of a line, as
    // the printer measures it; the first page whole lines, where a
    // document's first page holds no more. What a page had no room for is
    // measured to a hair.
    const auto room = [&](std::size_t at) { return (at == 0 ? first_room : next_room) - spare(at); };
    const auto reach = [&](std::size_t at) { return (at == 0 ? first_reach : next_reach) - spare(at) * line_height; };
    const auto holds = [&](std::size_t at, double height) {
      return at > 0 ? height <= reach(at) + 0.001 * line_height : lines(height) <= room(at);
    };
    table_plan plan;
    plan.pages = static_cast<int>(pages.size());
    pages.back().height += tail;
    pages.back().blank = 0;
    pages.back().notes = notes.here.back() > 0;
    if (savings > 0) {
      std::size_t at = 0;
      while (!pages[at].savings_row) ++at;
      pages[at].notes = true;
      if (at + 1 == pages.size()) {
        pages.back().height += savings;
      } else if (holds(at, pages[at].height + savings)) {
        // Each note's figures read as a row of the page, except on pages so
        // short that the principal parts from the payments: there the note
        // is words under three rows, after which the results may go on.
        pages[at].height += savings;
        if (!payments_apart) pages[at].rows += savings_notes;
        pages[at].blank = 0;
        plan.savings_after = pages[at].last;
      } else {
        pages[at].notes = false;
        pages.back().height += savings_away;
        pages.back().notes = true;
        plan.savings_away = true;
      }
    }
    // The cost opens a page only where nothing else serves.
    bool results_with_savings = true;
    for (std::size_t k = 1; k < n; ++k)
      if (((mask >> (k - 1)) & 1u) && parts[k].part == 'e') results_with_savings = false;
    // Rather the equivalent rate under the rate it adjusts than on a page
    // of its own with the notes.
    bool results_together = true;
    for (std::size_t k = 1; k < n; ++k)
      if (((mask >> (k - 1)) & 1u) && parts[k].part == 'q') results_together = false;
    const std::size_t note_count = notes.here.size() - 1;
    const double whole_notes = notes.here.back();
    const std::vector<page_share> unparted = pages;
    // k: the notes from k on go on to a page of their own; `note_count`
    // leaves them whole.
    for (std::size_t k = part_notes ? 1 : note_count; k <= note_count; ++k) {
      if (part_notes && k == note_count) break;
      pages = unparted;
      // Notes parted under the last rows of a further page (or whole ones,
      // where the caller lets them) may take the line its room keeps to
      // spare: the page is drawn full, the rows clear of that line.
      const int notes_spare = (k < note_count || whole_notes_spare) && pages.size() > 1 && pages.back().notes &&
                                      holds(pages.size() - 1, pages.back().height - whole_notes)
                                  ? 1
                                  : 0;
      if (k < note_count) {
        pages.back().height += notes.here[k] - whole_notes;
        // The notes going on take three lines or more (on a page that keeps
        // a line to spare).
        if (notes.lines_after[k] < 3 || notes.next[k] > next_reach - line_height + 0.001 * line_height) continue;
        // Nor where the page they leave has room for the first of them (its
        // last line's leading aside) but for the space over it: it would
        // read as left short.
        if (!part_short &&
            pages.back().height + notes.own[k] - line_height / 4 <= reach(pages.size() - 1) + notes_spare * line_height)
          continue;
      }
      // The equivalent rows going on alone under the heads, after a page
      // that ends with the rate they adjust and has no room for them (even
      // in the line it keeps to spare), with every note under them, read
      // whole: the notes explain them, and the results stay with the rows
      // they come of.
      const auto equivalent_block = [&](std::size_t at) {
        // (The rows: the equivalent's line and the line under it.)
        return at + 1 == pages.size() && k == note_count && parts[pages[at].from].part == 'q' &&
               pages[at - 1].last == 'f' &&
               pages[at - 1].height + 2 * line_height > (at == 1 ? first_reach : next_reach) + 0.001 * line_height;
      };
      bool fits = true, settled = true;
      std::vector<std::size_t> counts;
      for (std::size_t at = 0; at < pages.size() && fits; ++at) {
        const int used = lines(std::max(pages[at].height - pages[at].blank, pages[at].reach));
        const int spare_taken = at + 1 == pages.size() ? notes_spare : 0;
        fits = (at > 0 ? std::max(pages[at].height - pages[at].blank, pages[at].reach) <=
                             reach(at) + (spare_taken + 0.001) * line_height
                       : used <= room(at) + spare_taken) &&
               pages[at].rows >= 1;
        // A page the table goes on to holds what the page before had no room
        // for.
        if (at > 0)
          fits = fits && used >= 3 &&
                 pages[at].height - pages[at].blank > reach(at - 1) - pages[at - 1].height + 0.001 * line_height;
        const bool whole_block = at > 0 && equivalent_block(at);
        if (at > 0 && rows_to_read) fits = fits && (pages[at].rows >= 3 || pages[at - 1].rows < 4 || whole_block);
        if (at > 0 && (pages[at].labelled < 3 || parts[pages[at].from].part == 'q') && !whole_block) settled = false;
        counts.push_back(pages[at].count);
      }
      // The first page holds its first row alone though it has room for the
      // next (the parts down to it, its lines of figures).
      bool lone_first = false;
      if (fits && pages.size() > 1 && pages[0].labelled == 1) {
        double height = pages[0].height;
        for (std::size_t k = pages[1].from; k < n; ++k) {
          height += parts[k].height;
          if (parts[k].rows > 0) {
            height -= parts[k].blank;
            break;
          }
        }
        lone_first = lines(height) <= room(0);
      }
      if (!fits || (settled_only && !settled)) continue;
      table_plan parted = plan;
      parted.settled = settled;
      parted.lone_first = lone_first;
      parted.pages += k < note_count ? 1 : 0;
      parted.notes_from = k < note_count ? k : 0;
      const auto rank = [](const table_plan& q, bool together, bool with, const std::vector<std::size_t>& c) {
        return std::make_tuple(-q.pages, together, with, c, q.notes_from);
      };
      if (best.pages == 0 || rank(parted, results_together, results_with_savings, counts) >
                                 rank(best, best_together, best_with, best_counts)) {
        for (std::size_t b = 1; b < n; ++b)
          if ((mask >> (b - 1)) & 1u) parted.breaks += parts[b].part;
        best = parted;
        best_counts = counts;
        best_with = results_with_savings;
        best_together = results_together;
      }
    }
  }
  return best;
}

std::int16_t stop_page() {
  if (table_share < 1) {
    page_font();
    table_share = 1;
  }
  auto_page_breaks = 0;
  return 0;
}

std::int16_t table_page(std::int16_t page_id, std::int16_t page_index) {
  const int kind = return_kind_of(page_id);
  return_figures f;
  compute_return_figures(kind, 0, f);
  page_layout p;
  p.kind = kind;
  p.first = 3 * select_page_option(page_id, page_index);
  p.last = std::min(p.first + 3, option_count()) - 1;
  if (p.last < p.first) return stop_page();
  p.left = page_left_margin(page_id);
  p.width = page_table[page_id].width;
  std::int16_t term_flag = 0;
  for (int i = p.first; i <= p.last; ++i) mark_term_option(&term_flag, optlist, i);
  const int lives = agelist->num_lives > 0;
  set_footer_params(totlist, term_flag, lives, p.left, p.width, 0);

  double assumptions = 0;
  print_return_assumptions(p, page_id, f.any_cost_of_sale, true, &assumptions, false);
  table_share = 1;
  page_scale = get_font_scale();
  page_pitch = line_height;
  page_text_height = text_height;
  // (A further page sets its "Page n" in the page's font.)
  const auto heads = [&p] {
    if (table_share < 1) table_font();
    print_return_heads(p);
  };
  // The table is planned from under its heads, which stand here, or at the
  // next page's top where this page holds no share of the table.
  const double heads_top = pos_y;
  bool table_on_next_page = false;
  // The table and its notes closer together when at their spacing only the
  // last rows and the notes would go on to a page of their own, and closer
  // they all stand on this one.
  // The "#" notes stand under the rows when the results go on to the next
  // page: they explain row (d), which stays on this one.
  bool savings_noted = false, results_parted = false;
  // Away from row (d), the notes say where it stands as the pages fell.
  const auto savings_at = [&] {
    if (!results_parted) return savings_place::with_row;
    // (A page too full for the note's first line sends it to the next one.)
    const int page = page_counter + (auto_page_breaks && !lines_fit(2) ? 1 : 0);
    return page > savings_row_page + 1 ? savings_place::further : savings_place::page_after;
  };
  // The notes under the closing rule, the results' and then the columns',
  // from `from` to before `to`.
  const std::vector<std::string> column_notes = deduction_notes(optlist, p.first, p.last, p.first, {});
  const std::size_t result_notes = result_note_count(p, f), note_count = result_notes + column_notes.size();
  const auto tail_notes = [&](const page_layout& layout, std::size_t from, std::size_t to) {
    write_result_notes(layout, f, from, to);
    if (to > result_notes) {
      const in_page_font notes_font;
      write_note_lines(column_notes, from > result_notes ? from - result_notes : 0, to - result_notes, p.left,
                       !layout.close_notes);
    }
  };
  const auto notes = [&](const page_layout& layout) {
    if (!savings_noted) write_savings_notes(layout, f, savings_at());
    tail_notes(layout, 0, note_count);
  };
  // The lines `write` takes from here, at the table's spacing or closer.
  const auto travel_of = [&](bool close, bool rows) {
    page_layout trial = p;
    trial.close = close;
    double height = 0;
    lay_out_unwritten([&] {
      const double top = pos_y;
      if (rows) write_table(trial, f, table_part::rows);
      write_table(trial, f, table_part::results);
      notes(trial);
      height = pos_y - top;
    });
    return line_height > 0 ? static_cast<int>(std::ceil(height / line_height)) : 0;
  };
  // (Measured under the heads, once for each font and spacing.)
  std::map<std::pair<double, bool>, int> travels;
  const auto travel = [&](bool close) {
    const auto [at, fresh] = travels.try_emplace({table_share, close}, 0);
    if (fresh) at->second = travel_of(close, true);
    return at->second;
  };
  table_plan plan;
  const page_layout page_as_given = p;
  bool plan_reads = false;  // the plan keeps enough rows to read on each page
  // The parts of the table, the closing rule with the notes, and the notes
  // parted, measured once for each font (the table's share of the page's)
  // and spacing that changes them: the spacings and pages a plan tries only
  // read them.
  struct table_measures {
    std::map<std::tuple<double, bool, bool>, std::vector<table_part_size>> parts;
    std::map<std::tuple<double, bool, bool>, double> tail;
    std::map<std::tuple<double, bool>, notes_parting> parting;
  } measured;
  // Lays the table out in the font set, and says whether it keeps every
  // rule: whole under the assumptions, or going on with enough rows to read
  // on each page, the equivalent rate under the rate, the notes whole
  // under the last rows, and no first page holding the principal alone
  // where the next row has room (a smaller table keeps them together).
  const auto plan_in_font = [&] {
    p = page_as_given;
    plan = {};
    plan_reads = false;
    table_on_next_page = false;
    pos_y = heads_top + pen_travel(heads);
    if (auto_page_breaks && !lines_fit(travel(false)) && lines_fit(travel(true))) p.close = true;
    // A table that does not fit with its notes even closer goes on to
    // further pages where plan_table_pages says: the cost and the rate of
    // return stand with rows they come of, not alone with the notes under
    // the repeated heads, nor a row alone.
    if (!auto_page_breaks || lines_fit(travel(p.close)) || line_height <= 0) return true;
    int room = 0;
    while (room < 400 && lines_fit(room + 1)) ++room;
    const double heads_height = pen_travel(heads);
    // The next page's room under the heads it repeats.
    // (Its "Page n" in the page's font.)
    const double next_top = [&] {
      const in_page_font page;
      return continued_body_top(pos_y - heads_height - assumptions);
    }() + heads_height;
    const int next_room = lines_free_below(next_top);
    const double first_reach = room > 0 ? room_below(pos_y) : 0, next_reach = room_below(next_top);
    const table_rows_needed n = rows_needed(p, f);
    const double savings = pen_travel([&] { write_savings_notes(p, f, savings_place::with_row); });
    // (Measured with the longest words: further on they take no more.)
    const double savings_away = pen_travel([&] { write_savings_notes(p, f, savings_place::page_after); });
    const int savings_notes =
        static_cast<int>(std::count_if(f.reduced_savings + p.first, f.reduced_savings + p.last + 1,
                                       [](std::int16_t reduced) { return reduced != 0; }));
    // With enough rows to read on each page where the table allows, at the
    // table's spacing, else closer, else with fewer blank lines between its
    // rows; where no plan does so with the notes whole, the notes part
    // (their last ones on a page of their own rather than a page going on
    // with a row or two of the table). At the fewest blank lines the whole
    // notes under the last rows may take a further page's spare line: they
    // are the last the page draws, and the rows stand clear of it. Last,
    // before a plan going on with a row or two: the notes whole without the
    // half lines before them. Then, with the notes whole, the principal's
    // rows parted from the payments', where the first page is too short (a
    // lowered top, a large font) for both. Then the notes parted after a
    // page that looks left short, with room for the first note going on but
    // for the space over it.
    struct spacing {
      bool close, tight, close_notes, part_notes, rows_to_read;
      bool only_if_none;  // tried only where the spacings before found no plan
      bool payments_apart = false;
      bool part_short = false;
    };
    // clang-format off
    const spacing tiers[] = {
        {false, false, false, false, true, true}, {true, false, false, false, true, false},  // the notes whole
        {true, true, false, false, true, true},
        {false, false, false, true, true, true}, {true, false, false, true, true, false},    // the notes parted
        {true, true, false, true, true, true},
        {true, true, true, false, true, true},                                              // the notes closed up
        {false, false, false, false, true, true, true}, {true, false, false, false, true, false, true},  // payments apart
        {true, true, false, false, true, true, true},
        {true, true, true, false, true, true, true},
        {false, false, false, true, true, true, false, true}, {true, false, false, true, true, false, false, true},
        {true, true, false, true, true, true, false, true},                                  // the notes parted after room
        {false, false, false, false, false, true}, {true, false, false, false, false, false}  // no other plan
    };
    // clang-format on
    // The plan whose first page has `first_room` lines (its last reaching
    // `first_reach` down); `reads`: found with
    // enough rows to read on each page.
    const page_layout unplanned = p;
    bool reads = false;
    // The plan keeps the first page from holding its first row alone, which
    // a plan of three rows on each further page would not.
    bool first_row_kept = false;
    // The plan a spacing gives (none: `pages` 0); see plan_table_pages for
    // `settled_only` and `payments_may_part`.
    const auto plan_at = [&](const spacing& tier, int first_room, double first_reach, bool first_further,
                             bool settled_only, bool payments_may_part) {
      const auto [close, tight, close_notes, part_notes, rows_to_read, only_if_none, payments_apart, part_short] = tier;
      page_layout trial = p;
      trial.close = close;
      trial.tight = tight;
      trial.close_notes = close_notes;
      const auto [parts_at, parts_fresh] = measured.parts.try_emplace({table_share, close, tight});
      std::vector<table_part_size>& parts = parts_at->second;
      if (parts_fresh) {
        for (const char* at = table_parts; *at != 'z'; ++at) {
          const int rows_before = figure_rows_laid;
          const double height = pen_travel([&] { write_part(trial, f, n, *at); });
          parts.push_back(
              {*at, height, trailing_blank_lines(trial, n, *at) * line_height, figure_rows_laid - rows_before});
          if (*at == 'f') parts.back().asks = rule_room_asked(trial, n);
        }
      }
      if (payments_apart) {
        // Only where the first page is too short for the rows down to the
        // payments' (with a sale's over them).
        double head_rows = 0;
        for (const table_part_size& size : parts)
          if (size.part == 'a' || size.part == 'b' || size.part == 'p')
            head_rows += size.height - (size.part == 'p' ? size.blank : 0);
        if (std::ceil(head_rows / line_height - 0.001) <= first_room) return table_plan{};
      }
      const auto [tail_at, tail_fresh] = measured.tail.try_emplace({table_share, close, close_notes}, 0.0);
      double& tail = tail_at->second;
      if (tail_fresh) {
        tail = pen_travel([&] {
          write_part(trial, f, n, 'z');
          tail_notes(trial, 0, note_count);
        });
      }
      const auto [parting_at, parting_fresh] = measured.parting.try_emplace({table_share, close_notes});
      notes_parting& parting = parting_at->second;
      if (parting_fresh) {
        parting.lines_after.assign(note_count + 1, 0);
        for (std::size_t k = 0; k <= note_count; ++k) {
          parting.here.push_back(pen_travel([&] { tail_notes(trial, 0, k); }));
          parting.next.push_back(pen_travel([&] { tail_notes(trial, k, note_count); }));
          page_layout closed = trial;
          closed.close_notes = true;
          parting.own.push_back(pen_travel([&] { tail_notes(closed, k, k + 1); }));
        }
        // A result note's lines, in its smaller font, under half a line (of
        // the page's pitch, which the notes keep).
        const double pitch = line_height / table_share;
        for (std::size_t k = note_count; k-- > 0;) {
          int lines = 0;
          if (k < result_notes)
            lines = static_cast<int>(std::lround(
                (pen_travel([&] { write_result_notes(trial, f, k, k + 1); }) - pitch / 2) / (0.88 * pitch)));
          else
            pen_travel([&] { lines = write_note_lines(column_notes, k - result_notes, k - result_notes + 1, p.left); });
          parting.lines_after[k] = parting.lines_after[k + 1] + lines;
        }
      }
      return plan_table_pages(parts, tail, savings, savings_away, savings_notes, first_reach, next_reach, first_further,
                              rows_to_read, parting, part_notes, tight && rows_to_read, payments_apart, settled_only,
                              payments_may_part, part_short);
    };
    const auto take = [&](const table_plan& found, const spacing& tier, bool rows_to_read) {
      plan = found;
      reads = rows_to_read;
      p.close = tier.close;
      p.tight = tier.tight;
      p.close_notes = tier.close_notes;
    };
    const auto plan_from = [&](int first_room, double first_reach, bool first_further) {
      for (const spacing& tier : tiers) {
        if (plan.pages > 0 && tier.only_if_none) break;
        const table_plan found = plan_at(tier, first_room, first_reach, first_further, false, false);
        if (found.pages > 0 && (plan.pages == 0 || found.pages < plan.pages)) take(found, tier, tier.rows_to_read);
      }
      // A page more keeps three rows or more on each page the table goes on
      // to, and the equivalent rate under the rate: rather that than a page
      // of a row or two.
      if (plan.pages == 0 || plan.settled) return;
      const int most = plan.pages + 1;
      bool better = false;
      first_row_kept = false;
      // The payments' rows part from the principal's only where no other
      // plan does so.
      for (const bool payments_part : {false, true})
        for (const spacing& tier : tiers) {
          // The notes stay whole under the last rows.
          if (tier.part_notes || (payments_part && better)) continue;
          const table_plan found = plan_at(tier, first_room, first_reach, first_further, true, payments_part);
          // Nor a first page with its first row alone, the next going on,
          // where a plan of no fewer pages fills it and keeps the rest.
          if (found.pages > 0 && found.lone_first && !better && !plan.lone_first && reads && plan.notes_from == 0 &&
              found.pages >= plan.pages) {
            first_row_kept = true;
            continue;
          }
          if (found.pages > 0 && found.pages <= most && (!better || found.pages < plan.pages)) {
            take(found, tier, true);
            better = true;
          }
        }
    };
    plan_from(room, first_reach, false);
    // A first page too short for any share of the table (a lowered top, a
    // large font): the table starts the next page, under its heads there,
    // where it goes on with enough rows to read on each page, its notes
    // whole under its last rows or parted between notes of a line each (a
    // result's note of several lines would leave the page short of full
    // before the rest). Else the table breaks where its page is full.
    if (plan.pages == 0 && next_room - 1 > room) {
      plan_from(next_room, next_reach, true);
      table_on_next_page = reads && (plan.notes_from == 0 || plan.notes_from >= result_notes);
      if (!table_on_next_page) {
        plan = {};
        p = unplanned;
      }
    }
    p.breaks = plan.breaks;
    plan_reads = reads;
    return plan.pages > 0 && reads && (plan.settled || first_row_kept) && plan.notes_from == 0 && !plan.lone_first;
  };
  // Turned, on paper or the screen, a step smaller at a time (a twentieth,
  // as far as three) where the page's font keeps no plan of every rule: the
  // first share that keeps one; else, where the page's font finds no plan
  // and the table would break where full, the first share that plans its
  // pages with enough rows to read and the notes whole; else the page's.
  // A page of a few lines (a 14-point font under a lowered top) where none
  // of those plans at all steps on, as far as six: breaking where full would
  // part the results from the rows they come of. (Not above 14.3 points:
  // there a table so small may still leave its heads alone at the foot of
  // its first page.)
  // Turned in a font larger than 14.3 points the table is set in the 12
  // points' font and line, as a turned year table is: in the page's own a
  // page held a row or two, at 20 points most pages one.
  const double twelve_points = turned_table_share();
  rules_in_table_line = twelve_points < 1;
  if (twelve_points < 1) {
    table_share = twelve_points;
    table_font();
    plan_in_font();
  } else if (!plan_in_font() && !is_portrait() && !output_to_file()) {
    const bool planned = plan.pages > 0;
    const bool further_steps = page_scale * get_base_font_size() <= 143 + 0.5;
    double fallback = 1;
    bool kept = false;
    for (const double share : {0.95, 0.9, 0.85, 0.8, 0.75, 0.7}) {
      if (share < 0.82 && (planned || fallback < 1 || !further_steps)) break;
      table_share = share;
      table_font();
      if ((kept = plan_in_font())) break;
      if (!planned && fallback == 1 && plan.pages > 0 && plan_reads && plan.notes_from == 0) fallback = share;
    }
    if (!kept) {
      table_share = fallback;
      if (fallback < 1)
        table_font();
      else
        page_font();
      plan_in_font();
    }
  }
  // The heads are one block with the table's first rows (a sale's, else the
  // principal's): where this page has no room for them all, the table
  // starts the next page rather than leave the heads, or part of them, at
  // this one's foot.
  if (plan.pages == 0 && !table_on_next_page && auto_page_breaks && line_height > 0) {
    const table_rows_needed n = rows_needed(p, f);
    const char first_part = n.sale_tax ? 'a' : 'b';
    const double opening = pen_travel([&] {
                             heads();
                             write_part(p, f, n, first_part);
                           }) -
                           trailing_blank_lines(p, n, first_part) * line_height;
    pos_y = heads_top;
    const double next_top = [&] {
      const in_page_font page;
      return continued_body_top(heads_top - assumptions);
    }();
    const auto holds = [&](double top) { return room_below(top) + 0.001 * line_height >= opening; };
    table_on_next_page = !holds(heads_top) && holds(next_top);
  }
  pos_y = heads_top;
  // A table set smaller has its breaks drawn in the page's line, whatever
  // text takes them: else a footer so drawn had its lines run together.
  std::optional<PageLineAtBreaks> page_breaks;
  if (table_share < 1) {
    const in_page_font page;
    page_breaks.emplace(page_pitch, page_scale);
  }
  if (table_on_next_page) {
    if (after_page_part_hook()) return stop_page();
    break_before_next_text();
    take_table_break();
  }
  heads();
  if (!table_on_next_page && after_page_part_hook()) return stop_page();
  {
    // The documents break where the print does: their further pages need
    // the heads as much.
    const ContinuedHeads continued(heads, true);
    if (plan.pages > 0) {
      const table_rows_needed n = rows_needed(p, f);
      for (const char* at = table_parts; *at != 0; ++at) {
        write_part(p, f, n, *at);
        if (*at == plan.savings_after) {
          write_savings_notes(p, f, savings_place::with_row);
          savings_noted = true;
        }
      }
      results_parted = plan.savings_away;
    } else {
      write_table(p, f, table_part::rows);
      // The results and the notes that explain them start the next page
      // when they do not fit under the rows: else their last lines and the
      // notes would go on to a page of their own, parted from the rows they
      // explain.
      if (auto_page_breaks && !lines_fit(travel_of(p.close, false))) {
        const double height = pen_travel([&] { write_savings_notes(p, f, savings_place::with_row); });
        if (height > 0 && lines_fit(static_cast<int>(std::ceil(height / line_height)))) {
          write_savings_notes(p, f, savings_place::with_row);
          savings_noted = true;
        }
        results_parted = true;
        check_lines_fit(travel_of(p.close, false));
      }
      write_table(p, f, table_part::results);
    }
  }
  if (plan.notes_from > 0) {
    // The notes going on start a page without the table's heads.
    if (!savings_noted) write_savings_notes(p, f, savings_at());
    tail_notes(p, 0, plan.notes_from);
    // Taken here, the break draws the next page's heading in the page's
    // font, not the notes' smaller one.
    break_before_next_text();
    take_page_break();
    tail_notes(p, plan.notes_from, note_count);
  } else {
    notes(p);
  }
  // The footer in the page's font.
  if (table_share < 1) {
    page_font();
    table_share = 1;
  }
  if (after_page_part_hook()) return stop_page();
  finish_option_chart(term_flag, lives, p.left, p.width);
  return stop_page();
}

std::int16_t graph_page(std::int16_t page_id, std::int16_t page_index) {
  const int kind = return_kind_of(page_id);
  const int options = option_count();
  if (options == 0) return 0;
  return_figures f;
  compute_return_figures(kind, 1, f);

  // The page index picks the group: upright, from the pages each group was
  // counted (its graph may go on to a second page, below); turned, each
  // graph page is produced on its own.
  auto_page_breaks = 1;
  const bool portrait = is_portrait() != 0;
  const bool assumption_pages = !portrait && config_header->print_assumption_pages;
  if (!portrait && !counting_pass) page_counter = wanted_page = 1;
  const int group = portrait ? select_page_option(page_id, page_index) : assumption_pages ? page_index / 2 : page_index;
  page_layout p;
  p.kind = kind;
  p.first = 3 * group;
  p.last = std::min(p.first + 3, options) - 1;
  if (p.last < p.first) return stop_page();
  p.left = page_left_margin(page_id);
  p.width = page_table[page_id].width;

  const char* layers[2] = {"Rate of Return", "Equivalent Return"};
  const char* title = "Rate of Return";
  if (kind == 2) {
    layers[0] = "Total Payments";
    layers[1] = "Equivalent Payments";
    title = "Total Payments";
  }
  std::string captions[3];
  const char* labels[3];
  bool two_layers = f.any_gain_portion;
  for (int i = p.first; i <= p.last; ++i) {
    captions[i - p.first] = build_option_title(optlist, i, i - p.first + 1, 1, new60list->compare_amounts);
    if (f.no_cost[i]) captions[i - p.first] += " (n/a)";
    labels[i - p.first] = captions[i - p.first].c_str();
    two_layers = two_layers || f.equivalent_return[i] > 0.0001;
  }
  std::int16_t term_flag = 0;
  for (int i = p.first; i <= p.last; ++i) mark_term_option(&term_flag, optlist, i);
  const int lives = agelist->num_lives > 0;
  const auto plot = [&] {
    plot_bar_chart(nullptr, labels, layers, title, f.rate, two_layers ? f.equivalent_return : nullptr, nullptr,
                   two_layers ? 2 : 1, p.first, p.last + 1, options, 1, page_id);
  };
  const auto notes = [&] {
    write_deduction_notes(optlist, p.first, p.last, p.first, deduction_note_flags{0, 1, 0, 0, 0}, p.left, p.width - 4);
  };
  std::int16_t answer = 0;
  if (portrait || (assumption_pages && page_index % 2 == 0)) {
    set_footer_params(totlist, term_flag, lives, p.left, p.width, 0);
    print_return_assumptions(p, page_id, f.any_cost_of_sale, false);
    if (portrait) {
      advance_lines(2);
      if ((answer = static_cast<std::int16_t>(after_page_part_hook())) != 0) return stop_page();
      // A graph that long assumptions in a large font leave too little room
      // goes on to the next page, under its title; notes that leave it too
      // little room there too go on to the page after it.
      const bool notes_after = upright_graph_to_readable_page(notes);
      // The count needs only the pages: the graph never turns one.
      if (!counting_pass) {
        const std::function<void()> under = notes_after ? std::function<void()>() : notes;
        const upright_graph_fit fit(upright_graph_bottom(under), p.left, under);
        plot();
        if ((answer = static_cast<std::int16_t>(after_graph_hook())) != 0) return stop_page();
      }
      if (notes_after) {
        break_before_next_text();
        take_page_break();
      }
    }
    notes();
    draw_page_footer(totlist, term_flag, lives, p.left, p.width, 0);
    answer = static_cast<std::int16_t>(page_select_counter());
    auto_page_breaks = 0;
    return answer;
  }
  // The landscape graph page: the heading, the chart down to the footer and
  // the footer, the page's width wide.
  const int wide = turned_page_columns(p.left, p.width);
  const auto heading = [&] {
    draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, return_page_title(p.kind), 0, 0,
                      top_lines_with_offset(0), p.left, wide, 0);
  };
  {
    const top_margin_kept top(turned_graph_top_lines(heading));
    heading();
  }
  set_footer_params(totlist, term_flag, lives, p.left, wide, 0);
  {
    const graph_room room(page_footer_top() - line_height, wide);
    plot();
  }
  if ((answer = static_cast<std::int16_t>(after_graph_hook())) != 0) return stop_page();
  draw_page_footer(totlist, term_flag, lives, p.left, wide, 0);
  answer = static_cast<std::int16_t>(page_select_counter());
  auto_page_breaks = 0;
  return answer;
}
}  // namespace

const char* return_page_title(int return_kind) {
  switch (return_kind) {
    case 0: return "Return Based on Cost of Plan";
    case 1: return "Cost Reduced by Capital Gains Tax Savings";
    case 2: return "Return Based on Total Payments from Plan";
    default: return "";
  }
}

void compute_return_figures(int return_kind, int graph, return_figures& f) {
  f = return_figures{};
  const int n = option_count();
  const double r_d = donor_deduction_tax_rate(), r_g = donor_gain_tax_rate(), r_i = donor_income_tax_rate();
  const double b_i = ben_income_tax_rate(), b_g = ben_gain_tax_rate();
  const double hold = totlist->hold_investment;

  // 1. What each option starts from, and the sale cost the sale and unitrust
  // options share (0 unless they all have the same one).
  double common = 0;
  bool common_seen = false, common_differs = false;
  for (int i = 0; i < n; ++i) {
    const double principal = new60list->principal[i];
    f.gross[i] = principal;
    f.basis[i] = new60list->cost_basis[i];
    f.deduction[i] = deduction_in_dollars(i);
    f.deduction_percent[i] = optlist->deduct_frac[i] * 100;
    if (optlist->cost_flag[i]) {
      const double c = optlist->cost_sale[i];
      f.sale_cost[i] = c <= 1 ? c * principal : c;
      f.any_cost_of_sale = true;
    }
    const char letter = optlist->optchar[i];
    if (letter == 's' || letter == 'u') {
      if (!common_seen) {
        common = f.sale_cost[i];
        common_seen = true;
      } else if (f.sale_cost[i] != common) {
        common_differs = true;
      }
    }
  }
  if (common_differs) common = 0;

  for (int i = 0; i < n; ++i) {
    const char letter = optlist->optchar[i];
    const double principal = f.gross[i], basis = f.basis[i];
    // A figure made of others is made of them as they are printed (whole
    // dollars), so that it foots with the rows above it.
    // Savings that take the whole principal leave no cost, whatever the
    // rounding of the rows.
    const auto shown = [](double x) { return round_decimal(x, 0, 1); };
    const auto footed = [](double exact, double of_rows) { return std::fabs(exact) < 0.5 ? exact : of_rows; };
    const bool gain_flag = new60list->amount_word[i] != 0;
    const bool annuity = option_is_gift_annuity(i) != 0;
    if (letter != 's') {
      // 2. A gift, or the property kept intact.
      f.net_principal[i] = principal;
      const double reportable = optlist->gain_total[i];
      // A trust that fails its qualification tests is no charitable
      // remainder trust: row (c) holds its remainder's value, which its note
      // says is no deduction, so it saves no income tax; and the trust pays
      // the tax on its gains itself, so the gift avoids no gains tax either.
      const bool qualifies = !option_loses_deduction(i);
      if (!qualifies) {
        f.tax_savings[i] = 0;
      } else if (gain_flag && annuity && optlist->prop_type[i] == 1) {
        f.reduced_savings[i] = 1;
        f.tax_savings[i] =
            r_d * f.deduction[i] - long_term_gain_part(reportable, i) * r_g - short_term_gain_part(reportable, i) * r_i;
      } else {
        f.tax_savings[i] = r_d * f.deduction[i];
      }
      if (return_kind == 0) {
        f.cost[i] = footed(principal - f.tax_savings[i], shown(principal) - shown(f.tax_savings[i]));
      } else if (return_kind == 1) {
        if (gain_flag && qualifies) {
          const double own_sale = letter == 'u' ? f.sale_cost[i] : common;
          const double gain = annuity ? principal - basis - reportable : std::max(0.0, principal - basis - own_sale);
          f.cg_savings_lt[i] = long_term_gain_part(gain, i) * r_g;
          f.cg_savings_st[i] = short_term_gain_part(gain, i) * r_i;
        }
        f.cost[i] =
            footed(principal - f.tax_savings[i] - f.cg_savings_lt[i] - f.cg_savings_st[i],
                   shown(principal) - shown(f.tax_savings[i]) - shown(f.cg_savings_lt[i]) - shown(f.cg_savings_st[i]));
      } else {
        f.cost[i] = principal;
      }
    } else {
      // 3. The property sold and reinvested: no gift, the sale taxes paid.
      const double gain = std::max(0.0, principal - basis - f.sale_cost[i]);
      f.sale_tax_lt[i] = long_term_gain_part(gain, i) * r_g;
      f.sale_tax_st[i] = short_term_gain_part(gain, i) * r_i;
      f.net_principal[i] = principal - f.sale_tax_lt[i] - f.sale_tax_st[i];
      // The sale saves no income tax: the taxes it pays stand on rows of
      // their own, between the gross and the net principal. Its cost is the
      // whole property, the taxes in it, except where the cost is reduced by
      // the gains tax: there it is what the sale leaves to invest.
      f.cost[i] = return_kind == 1 ? f.net_principal[i] : principal;
    }
    // 4.
    f.income_from_savings[i] = return_kind == 2 ? f.tax_savings[i] * hold : 0;
    if (optlist->cost_flag[i]) f.reinvested[i] = f.net_principal[i] - f.sale_cost[i];
    f.payments[i] = optlist->interest[i] / 100 * (optlist->cost_flag[i] ? f.reinvested[i] : f.net_principal[i]);
    // (f) is (b) + (e) as they are printed.
    f.total_payments[i] = f.income_from_savings[i] + f.payments[i];
    if (return_kind == 2)
      f.total_payments[i] = footed(f.total_payments[i], shown(f.income_from_savings[i]) + shown(f.payments[i]));
    // A cost that shows as $0 has no rate of return.
    f.no_cost[i] = std::fabs(f.cost[i]) < 0.5 ? 1 : 0;
    f.rate[i] = f.no_cost[i] ? 0 : f.total_payments[i] / f.cost[i] * 100;

    // 5. The tax-free and capital gain parts of the payments. The case's flag
    // also holds the user's answer, so it is only read here.
    f.equivalent[i] = optlist->notes[i] ? 1 : 0;
    if (f.equivalent[i]) {
      if (annuity) {
        f.tax_free[i] = optlist->tax_free_per_year[i];
        if (annuity_gain_counts(i)) {
          f.gain_portion[i] = long_term_gain_part(optlist->gain_per_year[i], i);
          f.any_gain_portion = true;
        }
      } else {
        f.tax_free[i] = f.payments[i];
      }
      if (f.tax_free[i] < 0.5 && f.gain_portion[i] < 0.5) {
        f.equivalent[i] = 0;
        f.tax_free[i] = f.gain_portion[i] = 0;
      }
    }
    // 6. The payments fully taxed as ordinary income that leave the
    // beneficiary as much after tax.
    if (f.equivalent[i]) {
      const double F = f.tax_free[i];
      // The payments' equivalent, which the note prints, and then the
      // income from the savings as row (e) prints it: the row foots with
      // the two.
      double E = F / (1 - b_i) + (f.payments[i] - F);
      if (annuity && annuity_gain_counts(i))
        E += ((1 - b_g) / (1 - b_i) - 1) * long_term_gain_part(optlist->gain_per_year[i], i);
      if (return_kind == 2) E = footed(E + f.income_from_savings[i], shown(E) + shown(f.income_from_savings[i]));
      f.equivalent_payments[i] = E;
      if (!f.no_cost[i]) {
        f.equivalent_return[i] = E / f.cost[i] * 100;
        if (graph) f.equivalent_return[i] -= f.rate[i];
      }
    }
  }
}

std::int16_t rate_of_return_page(std::int16_t page_id, std::int16_t page_index) {
  if (page_id < PAGE_ID_RETURN_ON_COST || page_id > PAGE_ID_RETURN_ON_PAYMENTS_GRAPH) return 0;
  // Without a gain there is no capital gains tax to save.
  if ((page_id == PAGE_ID_RETURN_ON_NET_COST || page_id == PAGE_ID_RETURN_ON_NET_COST_GRAPH) && !totlist->cgflag)
    return 0;
  if (page_id <= PAGE_ID_RETURN_ON_PAYMENTS) {
    auto_page_breaks = 1;
    return table_page(page_id, page_index);
  }
  return graph_page(page_id, page_index);
}
