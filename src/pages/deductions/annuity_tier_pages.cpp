#include "pages/deductions/annuity_tier_pages.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "calc/annuity_tax.h"
#include "calc/annuity_tiers.h"
#include "calc/payout_solver.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "output/text_format.h"
#include "pages/common/projection_tables.h"
#include "shell/numbers.h"

namespace {
constexpr int cell = 12;

std::string years_text(const tax_tier& t) {
  char text[40];
  if (t.finish_year == TIER_ONWARD)
    std::snprintf(text, sizeof text, "%4d onward", t.start_year);
  else
    std::snprintf(text, sizeof text, "%4d to %4d", t.start_year, t.finish_year);
  return text;
}

std::string cents_text(double x) { return decimal_text(x, 2); }

// Every row of the table has five columns: the years and the four amounts.
void begin_tier_row(int year_width) { begin_table_row(5, year_width, cell); }

// The table's title: a flexible annuity's names the start date.
void write_page_title(int i, int first_year, int column, int width) {
  std::string title = "BREAKDOWN OF ANNUITY:";
  if (optlist->optchar[i] == 'f')
    title = std::string("BREAKDOWN OF ANNUITY IF PAYMENTS START ") + flex_start_date_text(i, first_year) + ":";
  // A flexible annuity's long title steps down in a large font rather than
  // run past the margin.
  const double page = get_font_scale();
  set_font_bold(year_table_font_scale({}, {title}, width + 1));
  print_text_line(title.c_str(), column, 1);
  set_font_plain(page);
}

// The two lines of column heads and the blank under them.
void write_page_heads(bool gain, int column, int width) {
  const int year_width = width - 4 * cell;
  const char* first[] = {gain ? "Capital" : "", "Tax-free", "Ordinary", "Total"};
  const char* second[] = {gain ? "Gain" : "", "Portion", "Income", "Annuity"};
  for (int row = 0; row < 2; ++row) {
    begin_tier_row(column + width - 45);
    move_to_column(column);
    skip_cell_end_column(year_width);
    for (const char* text : row == 0 ? first : second) write_centered_cell(text, cell);
    end_columns_advance_lines(row == 0 ? 1 : 2);
  }
}

void write_page_tier(const tax_tier& t, bool gain, int column, int width) {
  const std::string years = years_text(t);
  begin_tier_row(column + width - 45);
  move_to_column(column);
  write_left_cell(years.c_str(), width - 4 * cell);
  if (gain)
    print_number_cell(t.capital_gain, cell, -2, 1);
  else
    skip_cell_end_column(cell);
  print_number_cell(t.tax_free, cell, -2, 1);
  print_number_cell(t.ordinary, cell, -2, 1);
  print_number_cell(t.total, cell, -2, 1);
  end_columns_advance_lines(1);
}

void write_text_tier(const tax_tier& t, bool gain) {
  format_text_line(years_text(t).c_str());
  format_text_line(".LCOL");
  const auto amount = [](double x) {
    format_text_line(cents_text(x).c_str());
    format_text_line(".RCOL");
  };
  if (gain) amount(t.capital_gain);
  amount(t.tax_free);
  amount(t.ordinary);
  amount(t.total);
  format_text_line(".br");
}

// Where the table of tiers (`rows` under its title and heads, four lines,
// each row a line) starts and breaks: the row that starts the next page (0
// where none does). A table `placed` stays here whole where it fits, with
// the notes under it (`notes` down) or without them (the notes go on); one
// this page does not hold parts its rows where each page keeps two or more
// under its heads, the heads `repeated`; one that parts nowhere so starts the
// next page. Else the table and its notes start a page with room for them
// all.
std::size_t place_page_table(int rows, double notes, bool placed, bool repeated) {
  const auto lines = [](int n) { return (n + 4) * line_height; };
  if (!placed || !auto_page_breaks || rows == 0) {
    check_height_fits(lines(rows) + notes);
    return 0;
  }
  if (height_fits_below(pos_y, lines(rows))) return 0;
  int most = 0;
  while (most < rows && height_fits_below(pos_y, lines(most + 1))) ++most;
  const int parted = repeated && rows >= 4 ? std::min(most, rows - 2) : 0;
  if (parted >= 2) return static_cast<std::size_t>(parted);
  check_height_fits(lines(rows) + notes);
  return 0;
}
}  // namespace

void write_tax_tiers(int i, int first_year, bool gain_column, int kind, int column, int width, double room_after,
                     double next_body_top) {
  switch (kind) {
    case TIERS_PAGE: {
      // In a large font the amounts would run into each other: the rows
      // step their font down as the year tables do.
      std::vector<std::string> figures;
      for (int k = 0; k < tax_tier_count; ++k)
        for (double x : {tax_tiers[k].capital_gain, tax_tiers[k].tax_free, tax_tiers[k].ordinary, tax_tiers[k].total})
          figures.push_back(dollars_and_cents_text(x));
      const double page = get_font_scale();
      const double figures_scale = year_table_font_scale({}, figures, cell);
      const auto heads = [&] { write_page_heads(gain_column, column, width); };
      const auto row = [&](int k) { write_page_tier(tax_tiers[k], gain_column, column, width); };
      // The heads go on over the rows a further page holds where it holds
      // them and two rows (or the last); on a shorter page the rows go on
      // alone rather than one a page.
      const bool placed = next_body_top >= 0;
      // (The last row's pen stands inside the page, as the page-full test
      // of each line asks.)
      const double heads_and_two = (3 + std::min<int>(2, tax_tier_count)) * line_height;
      const bool repeated = placed && lines_free_below(next_body_top + heads_and_two - 1.9 * line_height) >= 1;
      const std::size_t first_row_on_next_page = place_page_table(tax_tier_count, room_after, placed, repeated);
      write_page_title(i, first_year, column, width);
      heads();
      set_font_plain(figures_scale);
      {
        const ContinuedHeads continued(repeated ? std::function<void()>(heads) : std::function<void()>());
        for (int k = 0; k < tax_tier_count; ++k) {
          if (k > 0 && static_cast<std::size_t>(k) == first_row_on_next_page) break_before_next_text();
          row(k);
        }
      }
      set_font_plain(page);
      break;
    }
    case TIERS_FILE:
      for (int k = 0; k < tax_tier_count; ++k) {
        plain_text_line(tax_tier_file_line(tax_tiers[k], gain_column).c_str());
        advance_lines(1);
      }
      break;
    case TIERS_XML:
    case TIERS_XML_FLEX: write_tax_tiers_xml(tier_xml_hooks, gain_column, kind == TIERS_XML_FLEX); break;
    case TIERS_TEXT_HEADED:
    case TIERS_TEXT:
      if (kind == TIERS_TEXT_HEADED) {
        const auto heading = [&](const char* gain, const char* a, const char* b, const char* c) {
          format_text_line(".LCOL");
          for (const char* text : {gain, a, b, c}) {
            if (text == gain && !gain_column) continue;
            format_text_line(text);
            format_text_line(".RCOL");
          }
          format_text_line(".br");
        };
        heading("Capital", "Tax-free", "Ordinary", "Total");
        heading("Gain", "Portion", "Income", "Annuity");
        format_text_line(".br");
      }
      for (int k = 0; k < tax_tier_count; ++k) write_text_tier(tax_tiers[k], gain_column);
      break;
    default: break;
  }
}

void print_annuity_tiers(int i, int first_year, int first_year_payments, double fraction, double annual,
                         double per_payment, double first_payment, double yearly_gain, double total_gain,
                         double charitable_factor, double exclusion, int all_gain, int kind, int column, int width,
                         double room_after, double next_body_top) {
  tax_tier_inputs in = common_tier_inputs(i);
  in.first_year = static_cast<std::int16_t>(first_year);
  in.first_year_payments = static_cast<std::int16_t>(first_year_payments);
  in.first_fraction = fraction;
  in.annual = annual;
  in.per_payment = per_payment;
  in.first_payment = first_payment;
  in.yearly_gain = yearly_gain;
  in.total_gain = total_gain;
  in.charitable_factor = charitable_factor;
  in.exclusion_ratio = exclusion;
  in.all_gain = static_cast<std::int16_t>(all_gain);
  compute_tax_tiers(in);
  write_tax_tiers(i, first_year, tier_gain_column(i, yearly_gain), kind, column, width, room_after, next_body_top);
}

std::int16_t write_tax_tier_info(int i, std::int16_t page_id, int kind) {
  const int column = page_left_margin(page_id);
  const int width = page_table[page_id].width;
  new_page_hook();
  if (!output_to_file() && kind != TIERS_TEXT_HEADED && kind != TIERS_TEXT) {
    // Two lines down and at the page's margin, as a narrative page starts:
    // not on the edge of what the printer prints.
    advance_lines(2);
    print_text_line("*** WARNING ***", column, 1);
    print_text_line("This Gift Annuity Tax Tier Information is formatted to be", column, 1);
    print_text_line("read into gift administration software.", column, 2);
  }
  if (i >= 0 && i < MAX_OPTIONS && option_is_gift_annuity(i)) {
    if (optlist->optchar[i] == 'f') {
      const int first = flexlist->first_start[i];
      write_tax_tiers(i, first, compute_flex_start_tax_tiers(i, 0), kind, column, width);
      if (kind == TIERS_XML && tier_xml_hooks.open_element && tier_xml_hooks.write_element &&
          tier_xml_hooks.write_rate) {
        tier_xml_hooks.open_element("FGA");
        const int last = std::min(flexlist->last_start[i] - first, FLEX_START_YEARS - 1);
        for (int k = 0; k <= last; ++k) {
          tier_xml_hooks.open_element("FGAStartDate");
          tier_xml_hooks.write_element("PaymentStartDate", flex_start_date_text(i, first + k));
          tier_xml_hooks.write_rate("FGAPayoutPercent", flex_start_rate(i, k));
          write_tax_tiers(i, first + k, compute_flex_start_tax_tiers(i, k), TIERS_XML_FLEX, column, width);
          tier_xml_hooks.close_element("FGAStartDate");
        }
        tier_xml_hooks.close_element("FGA");
      }
    } else {
      const bool gain = compute_option_tax_tiers(i);
      write_tax_tiers(i, paylist->pay_year[i], gain, kind, column, width);
    }
  }
  const std::int16_t counted = kind == TIERS_PAGE ? static_cast<std::int16_t>(page_select_counter()) : 0;
  if (output_to_file()) return 1;
  if (kind == TIERS_TEXT_HEADED || kind == TIERS_TEXT) return static_cast<std::int16_t>(kind);
  return counted;
}
