#include "pages/deductions/annuity_tier_pages.h"

#include <algorithm>
#include <cstdio>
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

void write_page_heading(int i, int first_year, bool gain, int column, int width, double room_after) {
  // The table is kept on one page with its heading and the notes after it.
  check_height_fits((tax_tier_count + 4) * line_height + room_after);
  std::string title = "BREAKDOWN OF ANNUITY:";
  if (optlist->optchar[i] == 'f')
    title = std::string("BREAKDOWN OF ANNUITY IF PAYMENTS START ") + flex_start_date_text(i, first_year) + ":";
  // A flexible annuity's long title steps down in a large font rather than
  // run past the margin.
  const double page = get_font_scale();
  set_font_bold(year_table_font_scale({}, {title}, width + 1));
  print_text_line(title.c_str(), column, 1);
  set_font_plain(page);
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
}  // namespace

void write_tax_tiers(int i, int first_year, bool gain_column, int kind, int column, int width, double room_after) {
  switch (kind) {
    case TIERS_PAGE: {
      write_page_heading(i, first_year, gain_column, column, width, room_after);
      // In a large font the amounts would run into each other: the rows
      // step their font down as the year tables do.
      std::vector<std::string> figures;
      for (int k = 0; k < tax_tier_count; ++k)
        for (double x : {tax_tiers[k].capital_gain, tax_tiers[k].tax_free, tax_tiers[k].ordinary, tax_tiers[k].total})
          figures.push_back(dollars_and_cents_text(x));
      const double page = get_font_scale();
      set_font_plain(year_table_font_scale({}, figures, cell));
      for (int k = 0; k < tax_tier_count; ++k) write_page_tier(tax_tiers[k], gain_column, column, width);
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
                         double room_after) {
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
  write_tax_tiers(i, first_year, tier_gain_column(i, yearly_gain), kind, column, width, room_after);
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
