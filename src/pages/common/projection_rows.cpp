/*
 * Prints the labelled rows and column heads of the life income tables and computes the present
 * values shown in them. A row writer first formats all its values to text, then writes the label,
 * which is fitted against the first text, and then one cell per value. row_label returns how far
 * the label overran its field, and that amount has to be handed on to the first cell. The value
 * functions read yearly series indexed from year 0, the gift year, and mostly treat a missing
 * series as 0.
 */
#include "pages/common/projection_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calc/interest.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_tables.h"
#include "shell/numbers.h"

namespace {
using page_helpers::option_count;

// An option without a short name yields an empty text, since a std::string must not be built from
// a null pointer.
const char* text_of(const case_pointer<const char>& p) { return p ? p.address : ""; }

// The label field of a row, on RTF the first column of a section of
// count + 1 columns; returns the label's overrun of the plain-text line. In
// a large font a long label steps down until a blank parts it from the
// row's first figure (`first`, right in its column's value field).
int row_label(const char* label, int count, int left, int label_width, int column, const std::string& first) {
  begin_table_row(count + 1, left + label_width, column);
  move_to_column(left);
  // Measured before the label is written, because the first figure's room depends on it.
  const int overrun = text_label_overflow(label, label_width);
  write_row_label_cell(label, label_width, first, std::max(1, row_value_width(column) - overrun));
  return overrun;
}

// A value text right-aligned in its column (narrowed by `overrun`), a column
// break after all but the last.
void value_cell(const char* text, int column, bool last, int overrun = 0) {
  // The overrun is taken from the value's width so that its right edge stays in line: a column of
  // 20 has 14 for the value, and a label 3 characters too long leaves 11. The floor of 1 keeps the
  // width positive under a very long label.
  const int value = std::max(1, row_value_width(column) - overrun);
  if (last)
    write_right(text, value);
  else
    write_right_cell(text, value);
  // Moves over what is left of the column after the value field, 6 of 20, so the next cell starts
  // at its own column.
  advance_columns(column - row_value_width(column));
}

// A row's value texts, one a column, and the row's end. In a large font
// figures wider than their columns ran into each other
// ("$27,138,461$27,092,152"): they step down until each fits its column.
void value_cells(const std::vector<std::string>& texts, int column, int overrun) {
  const row_figures_font figures(texts, column);
  // Only the first figure stands next to the label, so only it gives up width.
  for (std::size_t i = 0; i < texts.size(); ++i)
    value_cell(texts[i].c_str(), column, i + 1 == texts.size(), i == 0 ? overrun : 0);
  end_columns_advance_lines(1);
}
}  // namespace

// A label of 33 characters in a field of 30 returns 3; one that fits, or a null label, returns 0.
int text_label_overflow(const char* label, int width) {
  if (!labels_overflow_fields() || label == nullptr) return 0;
  return std::max(0, static_cast<int>(std::strlen(label)) - width);
}

// All texts are gathered before anything is printed, because one font size has to suit all three
// lines.
void print_option_column_heads(int left, int total_width, int annuity_blank) {
  const int count = option_count();
  if (count == 0) return;
  const int column = row_column_width(total_width, count);
  std::vector<std::string> texts[3];
  for (int i = 0; i < count; ++i) {
    const char letter = optlist->optchar[i];
    texts[0].emplace_back(text_of(optlist->short_name1[i]));
    texts[1].emplace_back(text_of(optlist->short_name2[i]));
    // The flag matters only for 'c', 'd', 'f' and 'g': 'e' and 'h' are in the list and stay blank
    // either way. A blank text is still stored, so that each line keeps one entry per option.
    if (letter_in(letter, "skpxhebrqo") || (annuity_blank && letter >= 'c' && letter <= 'h')) {
      texts[2].emplace_back(" ");
    } else {
      char rate[48];
      format_payout_rate(rate, optlist->interest[i]);
      texts[2].emplace_back(rate);
    }
  }
  // In a large font a name wider than its column ran into the next one's,
  // the last past the right margin: the heads step down as the year
  // tables' figures do.
  const double page = get_font_scale();
  // Names and rates go into a single list, so the widest of them sets the size for the whole
  // heading.
  std::vector<std::string> all;
  for (const auto& line : texts) all.insert(all.end(), line.begin(), line.end());
  set_font_bold(year_table_font_scale({}, all, column));
  for (int line = 0; line < 3; ++line) {
    begin_table_row(count + 1, left, column);
    move_to_column_end_cell(left);
    for (int i = 0; i < count; ++i) {
      const std::string& text = texts[line][static_cast<std::size_t>(i)];
      if (i + 1 < count)
        write_centered_cell(text.c_str(), column);
      else
        write_centered(text.c_str(), column);
    }
    // (The blank under the captions gives way with the heads' others on a
    // continued page too short for them.)
    end_columns_advance_lines(line == 2 ? 1 + heads_blanks(1) : 1);
  }
  // Puts back the size read before the heads, so the rows below are not printed in the reduced
  // one.
  set_font_plain(page);
}

void print_discounted_amount_row(const char* label, const double* amounts, int count, double rate, int years, int left,
                                 int label_width, int total_width, int dollar) {
  // Leaves before texts[0] is used below, which needs at least one value.
  if (count <= 0) return;
  const int column = row_column_width(total_width, count);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    char text[64];
    format_number(discount_value(amounts[i], rate, static_cast<std::int16_t>(years)), text, 0, 0,
                  static_cast<std::int16_t>(dollar));
    texts.emplace_back(text);
  }
  // The label comes after the formatting, as a large font fits it against the first figure's
  // finished text.
  const int overrun = row_label(label, count, left, label_width, column, texts[0]);
  value_cells(texts, column, overrun);
}

void print_amount_row(const char* label, const double* amounts, int count, int left, int label_width, int total_width,
                      int dollar) {
  // Rate 0 over 0 years means no discounting, so plain and discounted rows share one layout.
  print_discounted_amount_row(label, amounts, count, 0, 0, left, label_width, total_width, dollar);
}

void print_percent_cells_row(const char* label, const double* fractions, int count, int left, int label_width,
                             int total_width) {
  if (count <= 0) return;
  const int column = row_column_width(total_width, count);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    char number[48], text[64];
    // Below 0.0001, that is 0.01 percent, two decimals would lose the figure: 0.00004 is 0.004
    // percent and would round to 0.00.
    format_percent(number, fractions[i] * 100, std::fabs(fractions[i]) < 0.0001 ? 4 : 2);
    std::snprintf(text, sizeof text, "%7s", number);
    texts.emplace_back(text);
  }
  const int overrun = row_label(label, count, left, label_width, column, texts[0]);
  value_cells(texts, column, overrun);
}

// Each flagged year i takes its value from position index[i] but is discounted by i years: 1,000
// at 5% in year 2 adds 1,000 / 1.1025, about 907.03. `flags` needs n + 1 entries, as year n is
// included; `index` is read for flagged years only.
double indexed_present_value(const double* flags, const std::int16_t* index, const double* values, int n, double rate) {
  double sum = 0;
  for (int i = 0; i <= n; ++i)
    if (flags[i] != 0) sum += values[index[i]] / std::pow(1 + rate, i);
  return sum;
}

// The skipped column is part of `width`: a width of 12 is one blank and 11 for the number, so the
// columns stay aligned.
void print_amount_cell_after_gap(double amount, int width) {
  advance_columns(1);
  print_number_cell(amount, width - 1, 0, 0);
}

void print_last_amount_cell(double amount, int width) {
  advance_columns(1);
  print_number(amount, static_cast<std::int16_t>(width - 1), 0, 0);
}

// any_insure is one setting for the whole case, so a single such flag turns the before-tax display
// off for all options. Otherwise display settings 0 and 2 both show it.
int shows_before_tax_income() {
  const int reinvest = bldlist->reinvest_flag;
  if (reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY ||
      bldlist->any_insure)
    return 0;
  const int display = config_header->ben_income_display;
  return display == 0 || display == 2 ? 1 : 0;
}

int has_spent_income(void** row, int, int years) {
  if (!bldlist->any_spend || row == nullptr) return 0;
  const double* spent = static_cast<const double*>(row[yr_spent]);
  if (spent == nullptr) return 0;
  double sum = 0;
  // Starts at year 1: an amount in year 0 alone does not count as spending here, though
  // spent_income_value includes that year.
  for (int k = 1; k <= years; ++k) sum += spent[k];
  return sum != 0 ? 1 : 0;
}

double spent_income_value(int slot, int n, double rate) {
  double value = series_present_value(yearly_doubles(yearly_results, slot, yr_spent), n, rate);
  const int reinvest = bldlist->reinvest_flag;
  const bool income_account =
      reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY;
  // The slot's range is tested before insure_flag is indexed. With reinvested income nothing is
  // deducted.
  if (slot >= 0 && slot < MAX_PLANS && bldlist->insure_flag[slot] && !income_account) {
    const double* paid = yearly_doubles(yearly_results, slot, yr_premiums);
    // The gift-year premium needs no discounting, its factor being 1: a present value of 50,000
    // with 8,000 paid at the gift gives 42,000. Premiums of later years are not taken off.
    if (paid != nullptr) value -= paid[0];
  }
  return value;
}

// The range test on `slot` must stay ahead of the spend_type lookup.
int spends_current_income_rate(int slot) {
  const int reinvest = bldlist->reinvest_flag;
  return (reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY) && slot >= 0 &&
                 slot < MAX_PLANS && bldlist->spend_type[slot] == 2
             ? 1
             : 0;
}

// The series must hold n + 1 values, and year 0 counts in full: 100 now and 105 in year 1 at 5%
// make 200. A null series gives 0, which lets callers pass on missing results without a test.
double series_present_value(const double* series, int n, double rate) {
  if (series == nullptr) return 0;
  double sum = 0;
  for (int i = 0; i <= n; ++i) sum += rate == 0 ? series[i] : series[i] / std::pow(1 + rate, i);
  return sum;
}

void option_present_values(void** row, int slot, int n, double rate, const option_values& out) {
  // A null row turns into null series, so each requested output still gets a value, 0, instead of
  // staying unset.
  const auto slot_of = [&](int k) { return row != nullptr ? static_cast<const double*>(row[k]) : nullptr; };
  if (out.remainder != nullptr) {
    const double* value = slot_of(yr_value);
    // For letter 'o' the year 0 value is taken as it stands; the other kinds take the principal of
    // year n and bring it back n years, so `value` must reach index n.
    if (value == nullptr)
      *out.remainder = 0;
    else if (optlist->optchar[slot] == 'o')
      *out.remainder = value[0];
    else
      *out.remainder = discount_value(value[n], rate, static_cast<std::int16_t>(n));
  }
  if (out.fees != nullptr) *out.fees = series_present_value(slot_of(yr_fees), n, rate);
  if (out.payments != nullptr) *out.payments = series_present_value(slot_of(yr_payout), n, rate);
  if (out.tax_free != nullptr) *out.tax_free = series_present_value(slot_of(yr_tax_free), n, rate);
  if (out.after_tax != nullptr) *out.after_tax = series_present_value(slot_of(yr_after_tax), n, rate);
}

void print_insurance_line(int slot, int c) {
  // The range is checked first because insure_flag is indexed by slot. An uninsured option prints
  // nothing, not even an empty line.
  if (slot < 0 || slot >= MAX_PLANS || !bldlist->insure_flag[slot]) return;
  std::string text = "Life insurance policy with ";
  append_number(text, bldlist->death_benefit[slot], 0, 1);
  text += " death benefit.";
  print_text_line(text.c_str(), c, 1);
}

// Shares the label handling of the other rows but not value_cells, so its figures are not stepped
// down as a group in a large font.
void print_rate_or_amount_row(const char* label, const double* values, int count, int c, int label_width,
                              int table_width, int percent, int decimals) {
  if (count <= 0) return;
  const int column = row_column_width(table_width, count);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    char text[64];
    if (percent)
      format_percent(text, values[i] * 100, static_cast<std::int16_t>(decimals));
    else
      format_number(values[i], text, 0, static_cast<std::int16_t>(-decimals), 0);
    texts.emplace_back(text);
  }
  const int overrun = row_label(label, count, c, label_width, column, texts[0]);
  // Every cell, the last included, ends with a column break here, unlike value_cells, where the
  // last value is written without one.
  for (int i = 0; i < count; ++i)
    value_cell(texts[static_cast<std::size_t>(i)].c_str(), column, false, i == 0 ? overrun : 0);
  end_columns_advance_lines(1);
}
