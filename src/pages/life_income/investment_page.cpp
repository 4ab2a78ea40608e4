#include "pages/life_income/investment_page.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calc/tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_table.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_tables.h"
#include "pages/common/projection_counts.h"
#include "pages/common/projection_services.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {
constexpr std::int16_t life_income_page = PAGE_ID_INVESTMENT_ASSUMPTIONS;
constexpr std::int16_t lead_trust_page = PAGE_ID_LEAD_INVESTMENT_ASSUMPTIONS;

// The rates of one part: an option, the reinvestment plan or a lead plan.
struct part_data {
  const double* yield = nullptr;
  const double* appreciation = nullptr;
  const sale_flags* flags = nullptr;
  const double* qualified = nullptr;
  const double* exempt = nullptr;
  const double* turnover = nullptr;
  bool tax_columns = false;
  bool annuity_layout = false;
  int first_year = 0;
};

// Layout of the table: margin, column width and the year column's extra width.
struct layout {
  int left = 0, width = 0, column = 0, extra = 0;
};

enum part_kind { LIFE_OPTION, REINVESTMENT, LEAD_PLAN };

void print_caption(part_kind kind, int part, int left) {
  if (kind == LIFE_OPTION) {
    print_option_caption(part, left, 0);
  } else if (kind == LEAD_PLAN) {
    print_lead_option_caption(part, left);
  } else {
    set_font_bold_italic(get_font_scale());
    print_text_line("Wealth Replacement", left, 1);
    set_font_plain(get_font_scale());
  }
}

// Year, income tax, gains tax, income, qualified dividends, tax-exempt,
// appreciation, turnover, cost of sale.
const char* const heading_rows[2][9] = {
    {"", "Income", "Cap. Gains", "Income", "% Income", "% Income", "Capital", "Asset", "Cost of"},
    {"YR", "Tax Rate", "Tax Rate", "", "Qual. Div.", "Tax-Exempt", "Apprec.", "Turnover", "Sale"}};

bool shown_column(const part_data& d, int k) {
  return (d.tax_columns || (k != 1 && k != 2)) && (!d.annuity_layout || (k != 4 && k != 5));
}

void print_headings(const part_data& d, const layout& t) {
  advance_lines(2);
  for (const auto& row : heading_rows) {
    begin_table_row(9, t.left + 4, t.column);
    move_to_column(t.left);
    write_left_cell(row[0], 4);
    const int offset = std::max(2, t.extra + (t.column - 6) / 2);
    advance_columns(offset);
    for (int k = 1; k < 9; ++k) {
      if (!shown_column(d, k)) continue;
      // The heads stand `offset - extra` columns right of their figures.
      value_column_head(row[k], t.column, offset - t.extra, k == 8);
    }
    end_columns_advance_lines(1);
  }
  advance_lines(1);
}

std::string percent_text(double percent) {
  char text[48];
  format_percent(text, percent, 3);
  return text;
}

void write_percent_cell(double percent, int width) { write_right_cell(percent_text(percent).c_str(), width); }

std::string cost_text(double cost) {
  if (cost == 0) return "-";
  if (cost <= 1) return percent_text(cost * 100);
  char text[48];
  format_number(cost, text, 0, 0, 1);
  return text;
}

void print_year_row(const part_data& d, const layout& t, int columns, int y) {
  begin_table_row(columns + 1, t.left + t.extra + 4, t.column);
  move_to_column(t.left);
  write_left_cell(format_year_label(d.first_year + y, y).c_str(), t.extra + 4);
  if (d.tax_columns) {
    write_percent_cell(ben_income_tax_rate_of_year(y) * 100, t.column);
    write_percent_cell(ben_gain_tax_rate_of_year(y) * 100, t.column);
  }
  write_percent_cell(d.yield[y] * 100, t.column);
  if (!d.annuity_layout) {
    write_percent_cell(d.qualified[y] * 100, t.column);
    write_percent_cell(d.exempt[y] * 100, t.column);
  }
  write_percent_cell(d.appreciation[y] * 100, t.column);
  // A year of sale turns the whole portfolio over, whatever was entered.
  write_percent_cell((d.flags[y].word & SALE_SELL) ? 100 : d.turnover[y] * 100, t.column);
  write_right(cost_text(d.flags[y].cost).c_str(), t.column);
  end_columns_advance_lines(1);
}

// The table's font: the page's, or smaller where a larger presentation font
// would run a head or a figure into the neighbouring column's.
double table_font_scale(const part_data& d, const layout& t, int years) {
  std::vector<std::string> heads;
  for (const auto& row : heading_rows)
    for (int k = 1; k < 9; ++k)
      if (shown_column(d, k)) heads.emplace_back(row[k]);
  std::set<std::string> figures;
  for (int y = 1; y <= years; ++y) {
    if (d.tax_columns) {
      figures.insert(percent_text(ben_income_tax_rate_of_year(y) * 100));
      figures.insert(percent_text(ben_gain_tax_rate_of_year(y) * 100));
    }
    figures.insert(percent_text(d.yield[y] * 100));
    if (!d.annuity_layout) {
      figures.insert(percent_text(d.qualified[y] * 100));
      figures.insert(percent_text(d.exempt[y] * 100));
    }
    figures.insert(percent_text(d.appreciation[y] * 100));
    figures.insert(percent_text((d.flags[y].word & SALE_SELL) ? 100 : d.turnover[y] * 100));
    figures.insert(cost_text(d.flags[y].cost));
  }
  return year_table_font_scale(heads, {figures.begin(), figures.end()}, t.column);
}

std::int16_t finish() {
  auto_page_breaks = 0;
  return 0;
}
}  // namespace

std::int16_t investment_assumptions_page(std::int16_t page_id, std::int16_t page_index) {
  auto_page_breaks = 1;
  const int program = totlist->prog_num & 3;
  if (program != PROGRAM_LIFE_INCOME && program != PROGRAM_LEAD_TRUST) {
    report_message("Unable to produce Investment Assumptions chart. This is a fault of the program; please report it "
                   "with the case file.",
                   MSG_ERROR);
    return finish();
  }
  const bool life = program == PROGRAM_LIFE_INCOME;
  const int years = std::clamp<int>(life ? bldlist->endyr - bldlist->yr : leadin->years, 0, MAX_YEARS - 1);
  const int parts = investment_sections();
  std::int16_t within = 0;
  const int s = map_investment_page(page_index, &within);
  begin_page_run(within);
  if (s < 0 || s >= parts) return finish();
  const int options = life ? optlist->num_options : 0;
  // The projections hold three plans; outright gifts, bequests, life estates
  // and bargain sales have no investments of their own.
  if (life && s < options && (s >= MAX_PLANS || letter_in(optlist->optchar[s], no_payout_letters))) return finish();
  if (!life && s >= MAX_PLANS) return finish();

  layout t;
  t.left = page_left_margin(page_id);
  t.width = page_table[page_id].width;
  set_footer_params(totlist, 0, 0, t.left, t.width, 2);

  part_kind kind;
  part_data d;
  if (life && s < options) {
    kind = LIFE_OPTION;
    d = {bldlist->yield[s],
         bldlist->appreciation[s],
         bldlist->flags[s],
         new53list->bld_gain_share[s],
         new53list->bld_exempt_share[s],
         new53list->bld_turnover[s],
         true,
         option_is_gift_annuity(s) != 0,
         bldlist->yr};
  } else if (life) {
    kind = REINVESTMENT;
    d = {bldlist->s_yield,
         bldlist->s_appreciation,
         bldlist->s_flags,
         new53list->s_gain_share,
         new53list->s_exempt_share,
         new53list->s_turnover,
         true,
         false,
         bldlist->yr};
  } else {
    kind = LEAD_PLAN;
    d = {leadin->yield[s],
         leadin->appreciation[s],
         leadin->flags[s],
         new53list->gain_share[s],
         new53list->exempt_share[s],
         new53list->turnover[s],
         false,
         false,
         leadin->yr};
  }
  const int columns = (d.tax_columns ? 6 : 4) + (d.annuity_layout ? 0 : 2);
  t.column = (t.width - 4) / columns;
  t.extra = (t.width - 4) % columns;
  if (table_cells_keep_margins()) t.extra -= 2;

  if (kind == LEAD_PLAN)
    projection_assumptions_block(s, 1, page_id);
  else
    print_life_income_assumptions(kind == LIFE_OPTION ? s : 0, 1, page_id, page_table[page_id].title, 0);
  // The caption and heads never end a page: under a long block of
  // assumptions they go over with the table's first years.
  page_helpers::start_year_table(2 + 1 + 2 + 2 + 1, years);
  advance_lines(2);
  const double page_scale = get_font_scale();
  // The rows keep the page's line in a smaller font, and the caption the
  // page's font.
  const KeptLinePitch pitch(page_scale);
  const double table_scale = table_font_scale(d, t, years);
  const auto caption_and_headings = [&] {
    set_font_plain(page_scale);
    print_caption(kind, s, t.left);
    set_font_plain(table_scale);
    print_headings(d, t);
  };
  caption_and_headings();

  for (int y = 1; y <= years; ++y) {
    if (past_wanted_page()) break;
    if (page_full) caption_and_headings();
    print_year_row(d, t, columns, y);
  }
  if (page_full) caption_and_headings();
  advance_lines(1);
  set_font_plain(page_scale);
  draw_page_footer(totlist, 0, 0, t.left, t.width, 2);
  return finish();
}

void register_investment_pages() {
  for (std::int16_t id : {life_income_page, lead_trust_page})
    register_page_producer(id, investment_assumptions_page, investment_page_count);
}
