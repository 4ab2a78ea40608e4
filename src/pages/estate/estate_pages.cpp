#include "pages/estate/estate_pages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/interest.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/common/assumption_lines.h"
#include "pages/common/chart_notes.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_counts.h"
#include "pages/common/projection_rows.h"
#include "pages/common/projection_tables.h"
#include "pages/estate/estate_diagram_pages.h"
#include "shell/numbers.h"

namespace {
using page_helpers::projection::option_count;
bool testamentary_plan() {
  return bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD;
}
bool lives_shown() { return agelist->num_lives > 0; }

using page_helpers::bold;

std::string relative(const char* name, std::size_t size) { return std::string(name, strnlen(name, size)); }
std::string first_relative() { return relative(bldlist->first_relative, sizeof bldlist->first_relative); }
std::string second_relative() { return relative(bldlist->second_relative, sizeof bldlist->second_relative); }
// A single person's estate and trust pass at the relative's death to the
// relative's own heirs: the totals are theirs.
std::string ultimate_heirs() {
  const std::string heirs = second_relative();
  return heirs.empty() ? "Heirs" : heirs;
}

std::string with_text(const char* pattern, const std::string& text) {
  char buffer[240];
  std::snprintf(buffer, sizeof buffer, pattern, text.c_str());
  return buffer;
}

// The simple will beside the trust plan set in the 12 points' line (a
// turned page in the largest fonts) takes its page breaks itself before
// each row and title, and sets its heads on the new page
// (`ws_heads_again`): their blank line gives way on a page too short for it
// (turned_year_table::turn_page).
turned_year_table* ws_table = nullptr;
std::function<void()> ws_heads_again;

void ws_turn() {
  if (ws_table != nullptr && ws_heads_again) ws_table->turn_page(ws_heads_again);
}

// A block's title ("At death of ...:") and the block's first rows stand on
// one page: a title never ends a page.
void block_title(const std::string& title, int m) {
  check_lines_fit(3);
  ws_turn();
  print_text_line(title.c_str(), m, 1);
}

// "At first death in 2045:" with calendar years, else "At first death in 20
// years:"; `who` fills a "%s" before the year when the pattern has one.
std::string death_title(const char* calendar, const char* numbered, int years, const std::string& who = "") {
  char buffer[240];
  if (config_header->calendar_years) {
    const int year = bldlist->yr + years;
    if (who.empty())
      std::snprintf(buffer, sizeof buffer, calendar, year);
    else
      std::snprintf(buffer, sizeof buffer, calendar, who.c_str(), year);
  } else {
    const char* s = years == 1 ? "" : "s";
    if (who.empty())
      std::snprintf(buffer, sizeof buffer, numbered, years, s);
    else
      std::snprintf(buffer, sizeof buffer, numbered, who.c_str(), years, s);
  }
  return buffer;
}

int first_years() { return bldlist->first_years; }
int both_years() { return bldlist->first_years + bldlist->second_years; }

// The exclusions the engine used without a plan at the first and the
// second death. At the second death the trust plan's survivor inherits only
// what the first spouse's credit shelter trust left unused, so a married
// couple's trust column has its own amount there.
double exclusion_without_plan(int death) { return option_work->death_exclusions[0][death]; }
double second_trust_exclusion() {
  const bldlist_record& b = *bldlist;
  if (b.estate_type != ESTATE_MARRIED_COUPLE) return exclusion_without_plan(1);
  const auto y1 = static_cast<std::int16_t>(b.yr + b.first_years);
  const auto y2 = static_cast<std::int16_t>(y1 + b.second_years);
  return estate_applicable_exclusion(portable_exclusion(b.first_priors + b.estate_figures[16], y1), y2);
}

// The largest presentation font (tenths of a point) in which a turned page
// holds several of the chart's rows under its heads in its own line.
constexpr double largest_chart_size = 160;

// The chart's column heads and rows on a turned page in a presentation font
// larger than that (the font window's 20 points) are set in the font and
// line of 12 points, since such a page held the heads over one row: they
// are a turned year table that sets its own font (`chart_font`). The
// heading, "Page n", the assumptions, the notes and the footer keep the
// page's font and line. Anywhere else it changes nothing.
constexpr bool chart_font = true;

// ---- the simple will beside the trust plan

constexpr int ws_label = 43, ws_column = 17, ws_amount = 12, ws_head_left = 41;

// A row of the comparison: the label, then each column's amount (nothing
// for an empty one).
void ws_row(int m, int columns, const char* label, std::optional<double> will, std::optional<double> trust = {}) {
  ws_turn();
  begin_table_row(columns + 1, m + ws_label, ws_column);
  move_to_column(m);
  // In a large font a long label steps down until a blank parts it from
  // the row's first figure, as the other tables' labels do.
  const auto dollars = [](double x) {
    char text[64];
    format_number(x, text, 0, 0, 1);
    return std::string(text);
  };
  if (will)
    write_row_label_cell(label, ws_label, dollars(*will), ws_amount);
  else if (trust && columns > 1)
    write_row_label_cell(label, ws_label, dollars(*trust), ws_column + ws_amount);
  else
    write_left_cell(label, ws_label);
  // Figures wider than their columns in a large font step down until each
  // fits its column.
  std::vector<std::string> figures;
  if (will) figures.push_back(dollars(*will));
  if (trust && columns > 1) figures.push_back(dollars(*trust));
  const row_figures_font figures_font(figures, ws_column);
  if (columns == 1) {
    if (will) print_number(*will, ws_amount, 0, 1);
  } else {
    if (will) {
      print_number_cell(*will, ws_amount, 0, 1);
      skip_word_cell(ws_column - ws_amount);
    } else {
      skip_cell_end_column(ws_column);
    }
    if (trust)
      print_number(*trust, ws_amount, 0, 1);
    else
      skip_cell(ws_column);
  }
  end_columns_advance_lines(1);
}

void ws_heads(int m, const std::vector<std::vector<const char*>>& lines) {
  // In a large presentation font a head wider than its column ran past the
  // page's right margin: the heads step down until each fits its column.
  std::vector<std::string> texts;
  for (const auto& line : lines) texts.insert(texts.end(), line.begin(), line.end());
  const double page = get_font_scale();
  set_font_bold(year_table_font_scale({}, texts, ws_column));
  for (const auto& line : lines) {
    begin_table_row(static_cast<int>(line.size()) + 1, m + ws_head_left, ws_column);
    move_to_column_end_cell(m + ws_head_left);
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i + 1 < line.size())
        write_centered_cell(line[i], ws_column);
      else
        write_centered(line[i], ws_column);
    }
    end_columns_advance_lines(1);
  }
  set_font_plain(page);
  heads_blank_lines(1);
}

std::int16_t ws_comparison(std::int16_t id, int m, turned_year_table& table) {
  const bldlist_record& b = *bldlist;
  const double* e = b.estate_figures;
  const double pv = b.pv_rate;
  const auto first = [&](double v) { return discount_value(v, pv, static_cast<std::int16_t>(first_years())); };
  const auto second = [&](double v) { return discount_value(v, pv, static_cast<std::int16_t>(both_years())); };
  const auto stop = [] { return static_cast<std::int16_t>(after_page_part_hook()); };
  // Lines read together start the next page rather than part: a death's
  // title with its first three rows, the rows of a pair, and a block's last
  // two rows with the blank line and the totals under them (which would
  // otherwise stand alone on a page).
  const auto keep = [](int lines) { check_lines_fit(lines); };
  const double net_first = e[0] - e[2] - e[3];
  const double shelter_later = e[8] * std::pow(1 + b.estate_growth, std::max<int>(b.second_years, 0));
  const std::optional<double> none;
  // The heads come again at the top of a page the chart runs onto. They
  // start a page with the first two rows under them (and the present-value
  // line over them, which would otherwise end the page before alone) where
  // this page has no room for those rows.
  std::optional<ContinuedHeads> continued;
  const auto heads = [&](const std::vector<std::vector<const char*>>& lines) {
    const int start = static_cast<int>(lines.size()) + 1 + 2;
    keep(pv != 0 ? 2 + start : start);
    // On a page of its own they open it as a continued page does.
    const auto first = [&] {
      if (pv != 0) {
        heads_blank_lines(1);
        print_present_value_at_line(m, pv, 1);
      }
      ws_heads(m, lines);
    };
    if (!table.turn_page(first)) first();
    if (table.in_smaller_line()) {
      ws_table = &table;
      ws_heads_again = [m, lines] { ws_heads(m, lines); };
    } else {
      continued.emplace([m, lines] { ws_heads(m, lines); }, true);
    }
  };
  // Set back whatever way the comparison ends.
  struct forget_table {
    ~forget_table() {
      ws_table = nullptr;
      ws_heads_again = nullptr;
    }
  } forget;
  if (b.estate_type == ESTATE_MARRIED_COUPLE) {
    heads({{"", "Credit Shelter &"}, {"Simple Will", "Marital Trust"}, {"Estate Plan", "Estate Plan"}});
    ws_row(m, 2, "Total Assets", b.first_estate + b.second_estate, b.first_estate + b.second_estate);
    ws_row(m, 2, "  First Spouse", b.first_estate, b.first_estate);
    ws_row(m, 2, "  Second Spouse", b.second_estate, b.second_estate);
    advance_lines(1);
    if (const auto s = stop()) return s;
    keep(4);
    block_title(death_title("At first death in %d:", "At first death in %d year%s:", first_years()), m);
    ws_row(m, 2, "  Deceased Spouse's Estate", first(e[0]), first(e[0]));
    ws_row(m, 2, "  Estate Settlement Costs", first(e[2]), first(e[2]));
    ws_row(m, 2, "  Net Estate to Survivor", first(net_first), none);
    ws_row(m, 2, "  Credit Shelter Trust", none, first(e[8]));
    ws_row(m, 2, "  Marital Trust (QTIP)", none, first(e[9]));
    ws_row(m, 2, "  Taxable Estate", first(e[15]), first(e[16]));
    ws_row(m, 2, "  Applicable Exclusion", first(exclusion_without_plan(0)), first(exclusion_without_plan(0)));
    ws_row(m, 2, "  Federal Estate Tax", first(e[3]), first(e[3]));
    advance_lines(1);
    keep(2);
    ws_row(m, 2, "  Surviving Spouse's Assets", first(e[1]), first(e[1]));
    ws_row(m, 2, "  Surviving Spouse's Total Assets", first(e[1] + net_first), first(e[1]));
    advance_lines(1);
    if (const auto s = stop()) return s;
    keep(4);
    block_title(death_title("At death of survivor in %d:", "At death of survivor in %d year%s:", both_years()), m);
    ws_row(m, 2, "  Marital Trust (QTIP)", none, second(e[11]));
    ws_row(m, 2, "  Surviving Spouse's Estate", second(e[5]), second(e[10]));
    ws_row(m, 2, "  Estate Settlement Costs", second(e[6]), second(e[12]));
    ws_row(m, 2, "  Taxable Estate", second(e[17]), second(e[18]));
    // The survivor adds the first spouse's unused exclusion: the executor
    // must have made the portability election.
    ws_row(m, 2, "  Exclusion with Portability Election", second(exclusion_without_plan(1)),
           second(second_trust_exclusion()));
    keep(5);
    ws_row(m, 2, "  Federal Estate Tax", second(e[7]), second(e[13]));
    ws_row(m, 2, "  Credit Shelter Trust", none, second(shelter_later));
    advance_lines(1);
    if (const auto s = stop()) return s;
    bold(true);
    ws_row(m, 2, "  Total to Family", second(e[4]), second(e[14]));
    ws_row(m, 2, "  Increased Benefit vs. Simple Will", none, second(e[14]) - second(e[4]));
    bold(false);
  } else if (b.estate_type == ESTATE_SINGLE_PERSON) {
    const std::string r = first_relative();
    heads({{"Simple Will", "Trust"}, {"Estate Plan", "Estate Plan"}});
    ws_row(m, 2, "Donor's Assets", b.first_estate, b.first_estate);
    ws_row(m, 2, with_text("%s's Assets", r).c_str(), b.second_estate, b.second_estate);
    advance_lines(1);
    if (const auto s = stop()) return s;
    keep(4);
    block_title(death_title("At death of donor in %d:", "At death of donor in %d year%s:", first_years()), m);
    ws_row(m, 2, "  Donor's Estate", first(e[0]), first(e[0]));
    ws_row(m, 2, "  Estate Settlement Costs", first(e[2]), first(e[2]));
    ws_row(m, 2, "  Taxable Estate", first(e[15]), first(e[16]));
    ws_row(m, 2, "  Applicable Exclusion", first(exclusion_without_plan(0)), first(exclusion_without_plan(0)));
    ws_row(m, 2, "  Federal Estate Tax", first(e[3]), first(e[3]));
    ws_row(m, 2, with_text("  Net Estate to %s", r).c_str(), first(net_first), none);
    ws_row(m, 2, "  Net Estate to Trust", none, first(e[8]));
    advance_lines(1);
    keep(2);
    ws_row(m, 2, with_text("  %s's Assets", r).c_str(), first(e[1]), first(e[1]));
    ws_row(m, 2, with_text("  %s's Total Assets", r).c_str(), first(e[1] + net_first), first(e[1]));
    advance_lines(1);
    if (const auto s = stop()) return s;
    keep(4);
    block_title(death_title("At death of %s in %d:", "At death of %s in %d year%s:", both_years(), r), m);
    ws_row(m, 2, with_text("  %s's Estate", r).c_str(), second(e[5]), second(e[10]));
    ws_row(m, 2, "  Estate Settlement Costs", second(e[6]), second(e[12]));
    ws_row(m, 2, "  Taxable Estate", second(e[17]), second(e[18]));
    ws_row(m, 2, "  Applicable Exclusion", second(exclusion_without_plan(1)), second(second_trust_exclusion()));
    ws_row(m, 2, "  Federal Estate Tax", second(e[7]), second(e[13]));
    keep(5);
    ws_row(m, 2, "  Net Estate", second(e[5] - e[6] - e[7]), second(e[10] - e[12] - e[13]));
    ws_row(m, 2, "  Trust Assets", none, second(shelter_later));
    advance_lines(1);
    if (const auto s = stop()) return s;
    bold(true);
    ws_row(m, 2, with_text("  Total to %s", ultimate_heirs()).c_str(), second(e[4]), second(e[14]));
    ws_row(m, 2, "  Increased Benefit vs. Simple Will", none, second(e[14]) - second(e[4]));
    bold(false);
  } else {
    heads({{"Simple Will"}, {"Estate Plan"}});
    ws_row(m, 1, "Donor's Assets", b.first_estate);
    ws_row(m, 1, "Deceased's Family Trust", b.second_estate);
    advance_lines(1);
    if (const auto s = stop()) return s;
    keep(4);
    block_title(death_title("At death of donor in %d:", "At death of donor in %d year%s:", first_years()), m);
    ws_row(m, 1, "  Donor's Estate", first(e[0]));
    ws_row(m, 1, "  Estate Settlement Costs", first(e[2]));
    ws_row(m, 1, "  Taxable Estate", first(e[15]));
    ws_row(m, 1, "  Applicable Exclusion", first(exclusion_without_plan(0)));
    ws_row(m, 1, "  Federal Estate Tax", first(e[3]));
    keep(5);
    ws_row(m, 1, "  Net Estate", first(net_first));
    advance_lines(1);
    ws_row(m, 1, "  Deceased's Family Trust", first(e[1]));
    advance_lines(1);
    if (const auto s = stop()) return s;
    bold(true);
    ws_row(m, 1, "  Total to Family", first(e[1] + net_first));
    bold(false);
  }
  (void)id;
  return 0;
}

// ---- rows of one or more amounts after a 26-column label

constexpr int t_label = 26, t_values = 51;

std::string gst_tax_label() {
  char rate[48];
  format_percent(rate, top_marginal_rate(bldlist->yr) * 100, 3);
  return with_text("  GST Tax (@%s x IR)", rate);
}

// The testamentary bequest's taxes without a plan.
std::int16_t ws_testamentary(int m) {
  const double* d = estate_plan_results;
  const bool credit = new44list->state_death_credit != 0;
  const bool gst = newlist->gst_flag != 0;
  const auto row = [&](const char* label, double value) {
    print_amount_row(label, &value, 1, m, t_label, t_values, 1);
  };
  advance_lines(1);
  begin_table_row(2, m + ws_head_left, ws_column);
  move_to_column_end_cell(m + ws_head_left);
  write_centered("Bequest to", ws_column);
  end_columns_advance_lines(1);
  begin_table_row(2, m + ws_head_left, ws_column);
  move_to_column_end_cell(m + ws_head_left);
  write_centered(gst ? "Grandchildren" : "Family", ws_column);
  end_columns_advance_lines(1);
  advance_lines(1);
  row("Gross Principal", totlist->principal);
  advance_lines(1);
  block_title("Tax Consequences to Estate:", m);
  row("  Total Estate", d[78]);
  row("  Taxable Estate", d[80]);
  row("  Applicable Exclusion", option_work->estate_exclusion[0]);
  if (credit) {
    row("  Total Federal Estate Tax", d[85]);
    row("  Total State Death Tax", d[86]);
  } else {
    row("  Total Federal Estate Tax", d[81]);
  }
  row("  Taxable Estate w/o Prin.", d[79]);
  if (credit) {
    row("  Federal Estate Tax w/o Prin.", d[87]);
    row("  State Death Tax w/o Prin.", d[88]);
    row("  Fed. Estate Tax on Principal", d[90]);
    row("  State Death Tax on Principal", d[89]);
  } else {
    row("  Tax on Estate w/o Prin.", d[82]);
    row("  Estate Tax on Principal", d[65]);
  }
  advance_lines(1);
  if (bldlist->plan_type == PLAN_TESTAMENTARY_IRD) {
    row("  Income Taxable Amount", d[83]);
    row("  Income Tax", d[67]);
    advance_lines(1);
  }
  if (gst) {
    row("  GST Exemption Used", d[71]);
    print_rate_or_amount_row("  GST Inclusion Ratio", &d[72], 1, m, t_label, t_values, 0, 5);
    row(gst_tax_label().c_str(), d[66]);
    advance_lines(1);
    if (const auto s = static_cast<std::int16_t>(after_page_part_hook())) return s;
  }
  const char* effect = "Effect on Principal:";
  if (bldlist->plan_type == PLAN_TESTAMENTARY_IRD)
    effect = newlist->retirement_plan ? "Effect on Retirement Plan:" : "Effect on IRD Property:";
  // Each effect's title and rows stand on one page: a row or two of them
  // going on to a page alone reads as a scrap of the table.
  check_lines_fit(4);
  block_title(effect, m);
  row("  Total Taxes on Principal", d[68]);
  print_rate_or_amount_row("  Effective Tax Rate", &d[69], 1, m, t_label, t_values, 1, 2);
  row("  Net Bequest to Family", d[74]);
  advance_lines(1);
  check_lines_fit(5);
  block_title("Effect on Estate:", m);
  row("  Total Taxes on Estate", d[84]);
  row("  Net Estate", d[73]);
  row("    Net Bequest to Family", d[74]);
  row("    Net Remaining Estate", d[70]);
  return 0;
}
}  // namespace

std::int16_t estate_without_plan_page(std::int16_t id, std::int16_t mode) {
  auto_page_breaks = 1;
  begin_page_run(mode);
  const bool estate = totlist->estate_flag != 0;
  if (!estate && !testamentary_plan()) {
    auto_page_breaks = 0;
    return 0;
  }
  const int m = page_left_margin(id);
  const int w = page_table[id].width;
  // Assumptions that run onto a further page leave theirs with its footer.
  set_footer_params(totlist, 0, lives_shown(), m, w, 2);
  // The comparison prints its present-value line with its heads.
  print_life_income_assumptions(0, 0, id, page_table[id].title, 0, !estate);
  std::int16_t stop = 0;
  if (estate) {
    // Its heads and rows are set as the estate chart's are: a turned page in
    // the largest font under a lowered top held the heads over a row or a
    // death's title.
    turned_year_table table(get_font_scale(), largest_chart_size, chart_font);
    stop = ws_comparison(id, m, table);
  } else {
    stop = static_cast<std::int16_t>(after_page_part_hook());
    if (stop == 0) stop = ws_testamentary(m);
  }
  if (stop == 0) stop = static_cast<std::int16_t>(after_page_part_hook());
  if (stop != 0) {
    auto_page_breaks = 0;
    return stop;
  }
  draw_page_footer(totlist, 0, lives_shown(), m, w, 2);
  page_select_counter();
  auto_page_breaks = 0;
  return 0;
}

// ---- the estate with each projected option

namespace {
constexpr int ls_label = 28, ls_values = 48;

struct ls_flags {
  bool non_charitable = false, savings = false, tax_savings = false, sale_form = false, any_gain = false;
  // Some option's donors spend payments, which the totals to the family
  // leave out: a row under the total says how much.
  bool spent = false;
  bool either() const { return savings || non_charitable; }
};

ls_flags page_flags() {
  ls_flags f;
  const bldlist_record& b = *bldlist;
  for (int i = 0; i < option_count(); ++i) {
    const char letter = optlist->optchar[i];
    if (letter == 's' || letter == 'k') f.non_charitable = true;
    if (letter == 's' && b.totals[8][i] != 0) f.sale_form = true;
    if (b.totals[8][i] != 0) f.any_gain = true;
  }
  for (int i = 0; i < option_count(); ++i)
    if (estate_values::payments_spent(i) >= 0.5) f.spent = true;
  f.savings = b.reinvest_flag != REINVEST_NONE;
  f.tax_savings = b.reinvest_flag >= REINVEST_TAX_SAVINGS && b.reinvest_flag <= REINVEST_SEPARATELY;
  return f;
}

bool has_charitable_option() {
  for (int i = 0; i < option_count(); ++i)
    if (option_is_charitable(i)) return true;
  return false;
}

const char* ls_title(std::int16_t id) {
  return has_charitable_option() ? page_table[id].title : "Estate with Non-Charitable Plan";
}

bool pv_heading() { return bldlist->pv_rate != 0 && bldlist->complex_bldup != 0; }

namespace {
// A line of the chart's rows.
double chart_line_height() { return line_height * turned_table_share(largest_chart_size); }

// The pen's travel down the page while `lay_out` writes with output
// suppressed, everything it touches put back: how a block whose lines grow
// with the case is measured before it is drawn.
double measured_travel(const std::function<void()>& lay_out) {
  double travel = 0;
  lay_out_unwritten([&] {
    pos_x = left_origin;
    pos_y = page_top;
    lay_out();
    travel = pos_y - page_top;
  });
  return travel;
}

// The footer the chart's pages draw, remembered before their rooms are
// measured: the rooms are those above it where it stands higher than
// usual (a preparer's name with the program's at 20 points).
void remember_ls_footer(std::int16_t id) {
  std::int16_t term_flag = 0;
  for (int i = 0; i < option_count(); ++i) mark_term_option(&term_flag, optlist, i);
  set_footer_params(totlist, term_flag, lives_shown(), page_left_margin(id), page_table[id].width, 2);
}

// The whole lines left above the footer under what `heading` lays out from
// the page's top.
int room_under(const std::function<void()>& heading) {
  if (line_height <= 0) return 0;
  const double line = chart_line_height();
  return static_cast<int>(std::floor((page_footer_top() - page_top - measured_travel(heading)) / line));
}

// The lines of the chart's notes, measured: one per option's payment
// schedule and more as the options call for.
int notes_lines() {
  if (line_height <= 0) return 4;
  const double used = measured_travel([] {
    write_deduction_notes(optlist, 0, option_count() - 1, 0, deduction_note_flags{},
                          page_left_margin(PAGE_ID_ESTATE_WITH_PLAN), page_table[PAGE_ID_ESTATE_WITH_PLAN].width);
  });
  return static_cast<int>(std::ceil(used / chart_line_height() - 0.01));
}

// The notes close the page of the last rows, never a page of their own:
// their lines count with the last rows' block, and the notes block itself
// takes no more room.
std::vector<int> with_notes(std::vector<int> sizes) {
  sizes.back() += notes_lines();
  sizes.push_back(0);
  return sizes;
}
}  // namespace

// The block sizes of the page in the order they are added: the first
// block's (which sets the first page's line count), then every later one,
// the notes block last.
std::vector<int> ls_block_sizes() {
  const bldlist_record& b = *bldlist;
  const ls_flags f = page_flags();
  const int nc = f.non_charitable ? 1 : 0, sv = f.savings ? 1 : 0, ei = f.either() ? 1 : 0;
  const int g1 = b.tl_gp_flag1 ? 2 : 0, g2 = b.tl_gp_flag2 ? 2 : 0, ins = b.any_insure ? 1 : 0;
  const int pvh = pv_heading() ? 2 : 0, sp = f.spent ? 1 : 0;
  std::vector<int> sizes;
  if (!totlist->estate_flag) {
    const double* d = estate_plan_results;
    bool gst_tax = false;
    for (int i = 0; i < option_count(); ++i) gst_tax = gst_tax || d[9 + i] != 0;
    sizes.push_back(12 + (new44list->state_death_credit ? 3 : 0) + (f.sale_form ? 1 : 0) +
                    (b.plan_type == PLAN_TESTAMENTARY_IRD ? 3 : 0) + (newlist->gst_flag ? 3 + (gst_tax ? 1 : 0) : 0));
    sizes.push_back(10);
    return with_notes(sizes);
  }
  int first = 8 + (f.sale_form ? 1 : 0) + (f.any_gain ? 1 : 0);
  if (b.estate_type == ESTATE_MARRIED_COUPLE) {
    if (f.tax_savings && b.source_type != 2) first += 2;
    if (f.tax_savings && b.source_type != 1) first += 2;
  } else if (f.tax_savings) {
    first += 2;
  }
  if (b.estate_type != ESTATE_MARRIED_COUPLE) first -= 2;
  sizes.push_back(first);
  if (b.estate_type != ESTATE_MARRIED_COUPLE) sizes.push_back(2);
  if (b.estate_type == ESTATE_SINGLE_PERSON) {
    sizes.push_back(7 + pvh + nc + sv + ei + g1);
    sizes.push_back(3 + nc + sv + ((f.either() || b.any_insure) ? 1 : 0) + ins);
    sizes.push_back(10 + 2 * nc + 2 * sv + 2 * ei + g2 + sp);
  } else if (b.estate_type == ESTATE_SURVIVOR) {
    sizes.push_back(11 + pvh + nc + sv + ei + g1 + ins + sp);
  } else {
    sizes.push_back(9 + pvh + 2 * nc + 2 * sv + 2 * ei + g1);
    sizes.push_back(2 + nc + sv + ei);
    sizes.push_back(10 + 2 * nc + 2 * sv + 2 * ei + g2 + ins + sp);
  }
  return with_notes(sizes);
}

double field(int n, int i) { return bldlist->plan_estate_figures[n - 1][i]; }
}  // namespace

namespace {
// The lines a continued page holds between its heading and column heads and
// its footer, measured as the page draws them: the letterhead with the
// charts' extra top margin, the title, "(Present Value)", the page number
// and the column heads.
int continued_page_room(std::int16_t id) {
  return room_under([id] {
    draw_numbered_page_heading(1, 2, totlist->head_save, ls_title(id), bldlist->pv_rate, page_left_margin(id),
                               page_table[id].width);
    advance_lines(1);
    const turned_year_table chart(get_font_scale(), largest_chart_size, chart_font);
    print_option_column_heads(page_left_margin(id) + ls_label, ls_values, 0);
  });
}

// The page-break rule of the chart's blocks, with each page's real room: a
// page holds no more than fits above its footer (`first_room`: the first
// page's room, below its assumptions and column heads).
int add_block_lines(int page, int* lines, int n, int first_room, int continued_room) {
  if (*lines + n > (page != 0 ? continued_room : first_room) && *lines > 0) {
    *lines = n;
    return 1;
  }
  return add_lines_to_page(page, lines, n);
}
}  // namespace

// The assumptions grow with the case (an estate block, a line per option's
// income and growth): in a large font under a lowered top they may run past
// the first page's footer. Then the first page holds the estate's
// assumptions and the plan's groups of lines that fit under them, and each
// next page, under its numbered heading, the groups that fit there, until
// the last holds the rest (three lines at least, never a line or two
// alone): the items (the plan's sentences) each page of them ends with
// (all of them on the last), or none where the first page holds them all.
namespace {
std::vector<int> ls_assumption_pages(std::int16_t id) {
  if (line_height <= 0) return {};
  if (room_under([id] { print_life_income_assumptions(0, 0, id, ls_title(id), 0, false); }) >= 0) return {};
  std::vector<int> group_ends;
  lay_out_unwritten([&] { group_ends = estate_assumption_group_ends(id); });
  const int all = group_ends.back();
  const auto fits = [id](int items) {
    return room_under([id, items] { print_estate_assumptions_first_part(id, ls_title(id), items); }) >= 0;
  };
  const auto continued_fits = [id](int after, int last) {
    return room_under([id, after, last] {
             draw_numbered_page_heading(1, 2, totlist->head_save, ls_title(id), bldlist->pv_rate, page_left_margin(id),
                                        page_table[id].width);
             print_estate_assumptions_rest(id, after, true, last);
           }) >= 0;
  };
  const auto rest_lines = [id](int items) {
    const double travel = measured_travel([id, items] { print_estate_assumptions_rest(id, items, false); });
    return static_cast<int>(std::lround(travel / line_height)) - 1;
  };
  // The items after `last` would make a page of a line or two.
  const auto leaves_scraps = [&](int last) {
    const int left = last < all ? rest_lines(last) : 0;
    return left > 0 && left < 3;
  };
  // A page never ends with the plan's heading (or the assumptions' title)
  // alone: the item after it goes with it, where a page holds the two.
  int heading_end = totlist->estate_flag ? group_ends[0] + 1 : 1;
  if (!continued_fits(heading_end - 1, heading_end + 1)) heading_end = -1;
  // The last of the items from `after` up to `end` that fit where `fit`
  // tells, one at least (two after a heading), leaving the next page more
  // than a line or two where it can: a group longer than a page's room
  // goes on by its sentences.
  const auto by_items = [&](int after, int end, const std::function<bool(int)>& fit) {
    int fitting = std::min(end, after + 1 == heading_end ? after + 2 : after + 1);
    for (int e = end - 1; e > fitting; --e)
      if (e != heading_end && fit(e)) {
        fitting = e;
        break;
      }
    int kept = fitting;
    for (int e = fitting; e > after + 1 && leaves_scraps(kept); --e)
      if (e != heading_end && !leaves_scraps(e)) kept = e;
    return kept;
  };
  int groups = 3;
  while (groups > 0 && (!fits(group_ends[groups]) || rest_lines(group_ends[groups]) < 3)) --groups;
  std::vector<int> ends{group_ends[groups]};
  // The estate's own lines run past the footer.
  if (!fits(ends[0])) ends[0] = by_items(0, ends[0], fits);
  while (ends.back() < all) {
    const int after = ends.back();
    // Whole groups where a page holds one at least (the end of the group
    // the page starts in, if it starts inside one).
    std::size_t group = 0;
    while (group + 1 < group_ends.size() && group_ends[group] <= after) ++group;
    std::size_t last = group_ends.size() - 1;
    while (last > group && (!continued_fits(after, group_ends[last]) || leaves_scraps(group_ends[last]))) --last;
    int end = group_ends[last];
    const auto fits_here = [&](int e) { return continued_fits(after, e); };
    if (!continued_fits(after, end)) {
      end = by_items(after, end, fits_here);
    } else if (last + 1 < group_ends.size() && !continued_fits(end, group_ends[last + 1])) {
      // The group after is longer than a page's room, parted anyway: it
      // starts in the room this page leaves.
      if (const int more = by_items(end, group_ends[last + 1], fits_here); fits_here(more)) end = more;
    }
    // Items that write nothing go with the page before.
    if (rest_lines(end) <= 0) end = all;
    ends.push_back(end);
  }
  return ends;
}
}  // namespace

// The first block's page's room is measured under what stands above it (the
// assumptions, or the rest of them), as a continued page's is.
namespace {
int first_page_room(std::int16_t id, const std::vector<int>& groups) {
  if (groups.size() > 1)
    return room_under([id, after = groups[groups.size() - 2]] {
      draw_numbered_page_heading(1, 2, totlist->head_save, ls_title(id), bldlist->pv_rate, page_left_margin(id),
                                 page_table[id].width);
      print_estate_assumptions_rest(id, after);
      advance_lines(1);
      const turned_year_table chart(get_font_scale(), largest_chart_size, chart_font);
      print_option_column_heads(page_left_margin(id) + ls_label, ls_values, 0);
    });
  return room_under([id] {
    print_life_income_assumptions(0, 0, id, ls_title(id), 0);
    advance_lines(1);
    const turned_year_table chart(get_font_scale(), largest_chart_size, chart_font);
    print_option_column_heads(page_left_margin(id) + ls_label, ls_values, 0);
  });
}

// The chart's pages: the assumptions' groups each page of them ends with
// (none: the first page holds them all), and where each page's lines begin.
struct ls_plan {
  std::vector<int> groups;
  std::vector<ls_page_start> starts{{0, 0}};
};

// What each line of each block is (estate_page notes them), the notes
// block last and empty.
std::vector<std::string> ls_block_kinds(std::int16_t id);

// The chart's lines one after another, the notes left out, with what each
// is and the rooms of the pages: what a page holds and whether it reads.
struct ls_lines {
  std::string kinds;
  std::vector<int> offsets;  // where each block's lines begin
  int notes = 0, first_room = 0, continued_room = 0, opening = 0;

  int size() const { return static_cast<int>(kinds.size()); }
  int position(ls_page_start s) const { return offsets[static_cast<std::size_t>(s.block)] + s.line; }
  ls_page_start start_at(int at) const {
    int block = 0;
    for (int k = 0; k < static_cast<int>(offsets.size()); ++k)
      if (offsets[static_cast<std::size_t>(k)] <= at &&
          (k + 1 == static_cast<int>(offsets.size()) || offsets[static_cast<std::size_t>(k) + 1] > at))
        block = k;
    return {block, at - offsets[static_cast<std::size_t>(block)]};
  }
  int count(int from, int to, const char* of) const {
    int n = 0;
    for (int i = from; i < to; ++i) n += std::strchr(of, kinds[static_cast<std::size_t>(i)]) != nullptr ? 1 : 0;
    return n;
  }
  char kind(int at) const { return kinds[static_cast<std::size_t>(at)]; }

  // How the page holding lines `from` to `to` (the first page of the
  // chart's rows when `first`) reads: its grade, -1 where it does not fit
  // or cannot stand (a title or the present value line ending it, a title
  // without two rows under it, notes without a row); else 0, or
  // `loose_totals` where its totals stand under fewer than three of their
  // block's rows (and the block has more), or `few_rows` where it holds a
  // row or two: a page that reads only after one of three rows at most,
  // not as the last rows of a table that filled the page before; or
  // `scraps` where it holds a line or two, which no page reads as. The
  // first page holds three rows, or none of them.
  // With the lines it takes of its room and the lines from its first text
  // to its last.
  static constexpr int loose_totals = 1, few_rows = 2, scraps = 3;
  struct page_fit {
    int grade = -1, used = 0, span = 0;
    // It ends with the first of a group's rows or opens with the last (as
    // the income taxable amount without its tax).
    bool parted = false;
    // It ends with the total, the payments it leaves out opening the next.
    bool total_parted = false;
  };
  page_fit page(int from, int to, bool first) const {
    const int n = size();
    page_fit fit;
    if (to == from) {
      if (first && from == 0 && to < n) fit.grade = 0;
      return fit;
    }
    if (to < from) return fit;
    if (to < n && (kind(to - 1) == 'h' || kind(to - 1) == 'p' || (to - 2 >= from && kind(to - 2) == 'h'))) return fit;
    int lines = to - from;
    if (!first && kind(from) == 'b') --lines;
    if (!first && from == 0) lines += opening;
    const int shown =
        to - from - count(from, to, "b") + (to == n ? notes : 0) + (!first && from == 0 && opening > 0 ? 1 : 0);
    fit.used = lines + (to == n ? notes : 0);
    if (to == n)
      lines += notes;
    else if (kind(to - 1) == 'b')
      --lines;
    fit.span = lines;
    const int rows = count(from, to, "rt");
    if (lines > (first ? first_room : continued_room) || rows == 0 || (first && rows < 3)) return fit;
    fit.grade = shown < 3 ? scraps : rows < 3 ? few_rows : 0;
    fit.total_parted = to < n && kind(to - 1) == 't' && kind(to) == 't';
    const auto group_edge = [&](int at) { return at < 0 || at >= n || kind(at) == 'b' || kind(at) == 'h'; };
    fit.parted = (to < n && kind(to - 1) == 'r' && group_edge(to - 2) && !group_edge(to)) ||
                 (from > 0 && kind(from) != 'b' && !group_edge(from - 1) && group_edge(from + 1));
    if (fit.grade != 0) return fit;
    for (int t = from; t < to; ++t) {
      if (kind(t) != 't' || (t > from && kind(t - 1) == 't')) continue;
      const int block_start = offsets[static_cast<std::size_t>(start_at(t).block)];
      if (count(std::max(from, block_start), t, "r") < std::min(3, count(block_start, t, "r")))
        fit.grade = loose_totals;
    }
    return fit;
  }
  bool three_rows_at_most(int from, int to) const { return count(from, to, "rt") <= 3; }

  // What a page costs: a page's worth, and what it costs the reader. A row
  // or two after a fuller page, or lines that the room the page before
  // left would have held, cost more than a further page.
  static constexpr int page_cost = 64, none = 1 << 24;
  struct after_page {
    bool few = true;  // three rows at most
    int free = 0;     // the lines its room has left
  };
  // Worst of all, a row or two after a page of more rows reads as a
  // table's tail cut off: where continued pages hold a few lines each, a
  // line or two after a page of three rows at most, even a page more,
  // reads better. A total parted from the payments it leaves out reads as
  // badly as a line or two alone.
  int cost_of(const page_fit& fit, after_page before, bool pairs = true) const {
    if (fit.grade < 0) return none;
    const bool cut_off = (fit.grade == scraps || fit.grade == few_rows) && !before.few;
    const bool stranded = fit.grade == scraps || fit.span <= before.free || fit.total_parted;
    return page_cost + (cut_off ? 4 * page_cost : stranded ? 2 * page_cost : fit.grade) + (pairs && fit.parted ? 1 : 0);
  }
  after_page after(int from, int to, bool first) const {
    const int room = first ? first_room : continued_room;
    return {three_rows_at_most(from, to), std::clamp(room - page(from, to, first).used, 0, most_free())};
  }
  int most_free() const { return std::max({first_room, continued_room, 0}); }
  // What a plan's pages cost, a group's rows parted left out: a plan stands
  // unless a page of it reads badly.
  int cost(const std::vector<ls_page_start>& starts) const {
    int total = 0;
    after_page before;
    for (std::size_t p = 0; p < starts.size(); ++p) {
      const int from = position(starts[p]), to = p + 1 < starts.size() ? position(starts[p + 1]) : size();
      const page_fit fit = page(from, to, p == 0);
      total = std::min(none, total + (p == 0 && fit.grade >= 0 ? page_cost + fit.grade : cost_of(fit, before, false)));
      before = after(from, to, p == 0);
    }
    return total;
  }
  // The pages of least cost, every page as full as that lets it be; empty
  // where no pages fit.
  std::vector<ls_page_start> cheapest_pages() const {
    const int n = size(), frees = most_free() + 1;
    // rest[i][s][f]: the cost of the pages from one beginning at line i,
    // after a page of three rows at most when s, leaving f lines free.
    std::vector<int> rest(static_cast<std::size_t>((n + 1) * 2 * frees), none);
    const auto at_rest = [&](int at, after_page b) -> int& {
      return rest[static_cast<std::size_t>((at * 2 + (b.few ? 1 : 0)) * frees + b.free)];
    };
    std::vector<std::vector<page_fit>> fits(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) fits[static_cast<std::size_t>(i)].push_back(page(i, j, false));
    const auto fit_of = [&](int i, int j) { return fits[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; };
    const auto through = [&](int from, int to, after_page before) {
      const int page_here = cost_of(fit_of(from, to), before);
      if (page_here >= none) return none;
      const int next = to == n ? 0 : at_rest(to, after(from, to, false));
      return next >= none ? none : page_here + next;
    };
    for (int i = n - 1; i >= 0; --i)
      for (int s = 0; s < 2; ++s)
        for (int f = 0; f < frees; ++f)
          for (int j = i + 1; j <= n; ++j) {
            int& best = at_rest(i, {s != 0, f});
            best = std::min(best, through(i, j, {s != 0, f}));
          }
    // The first page, or the first page left without rows (the next then
    // follows the assumptions and what room the first page left).
    const auto first_through = [&](int to) {
      const page_fit fit = page(0, to, true);
      if (fit.grade < 0) return none;
      const int next = to == n ? 0 : at_rest(to, after(0, to, true));
      return next >= none ? none : page_cost + fit.grade + (fit.parted ? 1 : 0) + next;
    };
    int least = none, at = -1;
    for (int j = 0; j <= n; ++j)
      if (const int c = first_through(j); c <= least) {
        least = c;
        at = j;
      }
    if (least >= none) return {};
    std::vector<ls_page_start> starts{{0, 0}};
    after_page before = after(0, at, true);
    while (at < n) {
      starts.push_back(start_at(at));
      int next = -1;
      for (int j = n; j > at && next < 0; --j)
        if (through(at, j, before) == at_rest(at, before)) next = j;
      if (next < 0) return {};
      before = after(at, next, false);
      at = next;
    }
    return starts;
  }
  // Where no continued page has room for three rows under its heads (the
  // largest font under a lowered top), no plan reads well: each page then
  // holds what its room allows, but a row at least, and never ends with a
  // block's title or the present-value line, so that no page holds the
  // heads alone and the chart takes a page a row at most.
  std::vector<ls_page_start> pages_of_a_row_at_least() const {
    const int n = size();
    int at = 0;
    for (int to = 1; to <= n; ++to)
      if (page(0, to, true).grade >= 0) at = to;
    std::vector<ls_page_start> starts{{0, 0}};
    while (at < n) {
      starts.push_back(start_at(at));
      // (A page the first block goes on to carries the present value line.)
      int to = std::min(n, at + std::max(1, continued_room - (at == 0 ? opening : 0)));
      while (to < n && (count(at, to, "rt") == 0 || kind(to - 1) == 'h' || kind(to - 1) == 'p')) ++to;
      // The notes go on to a page of their own rather than over the footer.
      if (to == n && notes > 0 && page(at, n, false).used > std::max(1, continued_room)) starts.push_back(start_at(n));
      at = to;
    }
    return starts;
  }
};

// The chart's lines as the page plan counts them, or none where what the
// page notes differs from the block sizes.
std::optional<ls_lines> chart_lines(std::int16_t id, const std::vector<int>& sizes, int first_room, int continued_room,
                                    int opening) {
  const std::vector<std::string> kinds = ls_block_kinds(id);
  if (kinds.size() != sizes.size()) return std::nullopt;
  ls_lines lines;
  lines.notes = sizes[sizes.size() - 2] - static_cast<int>(kinds[kinds.size() - 2].size());
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const int extra = k + 2 == kinds.size() ? lines.notes : 0;
    if (static_cast<int>(kinds[k].size()) + extra != sizes[k]) return std::nullopt;
    lines.offsets.push_back(lines.size());
    lines.kinds += kinds[k];
  }
  lines.first_room = first_room;
  lines.continued_room = continued_room;
  lines.opening = opening;
  return lines;
}

ls_plan ls_page_plan(std::int16_t id) {
  ls_plan plan;
  if (!totlist->estate_flag && !testamentary_plan()) return plan;
  remember_ls_footer(id);
  plan.groups = ls_assumption_pages(id);
  std::vector<ls_page_start>& starts = plan.starts;
  const std::vector<int> sizes = ls_block_sizes();
  const int first_room = first_page_room(id, plan.groups);
  const int continued_room = continued_page_room(id);
  // A continued page that opens with the first block carries the present
  // value line the first page left to it.
  const int opening_lines = bldlist->pv_rate != 0 ? 2 : 0;
  const auto room = [&] { return starts.size() > 1 ? continued_room : first_room; };
  const int last = static_cast<int>(sizes.size()) - 2;
  int lines = sizes[0];
  for (int k = 0; k < static_cast<int>(sizes.size()); ++k) {
    const int closing_blank = k < last ? 1 : 0;
    // A block no page holds whole, or one that would leave the continued
    // page before it holding a row or two, begins on that page where its
    // title (with the present value line) and two rows fit.
    const bool sparse = starts.size() > 1 && lines < 3;
    if (k > 0 && (sizes[k] - closing_blank > continued_room || sparse) && room() - lines >= 5)
      lines += sizes[k];
    else if (k > 0 &&
             add_block_lines(static_cast<int>(starts.size()) - 1, &lines, sizes[k], first_room, continued_room))
      starts.push_back({k, 0});
    // A block taller than its page's room: the page takes what fits, its
    // title with two rows at least, and the rest goes on under the next
    // page's heads, enough of it to read (three rows; the last block's
    // total and its last caption with the rows between and the notes). A
    // block that fits on a page of its own goes there whole. The blank line
    // that closes a block may fall below the room.
    // The last block's closing lines go on together, and a continued page
    // holds them all: where they are more than its room, the pages before
    // take the rows it has no room for, never a page of a row or two.
    const int rows =
        k == last ? std::max(sizes[k] - notes_lines() - 5, sizes[k] - continued_room) : sizes[k] - closing_blank - 3;
    int before = lines - sizes[k], done = 0;
    while (before + sizes[k] - done - closing_blank > room()) {
      const bool alone = starts.size() > 1 && starts.back().block == k;
      const int opening = k == 0 && done == 0 ? opening_lines : 0;
      int take = room() - before;
      if (!alone && !sparse && opening + sizes[k] - done - closing_blank <= continued_room) take = 0;
      take = std::min(take, rows - done);
      if (take < 5) take = alone ? std::max(take, 1) : 0;
      // The next page would go on with a row or two before the block's
      // closing lines: this page leaves it three where it keeps three rows
      // itself (under the block's title on the block's first page).
      if (const int left = rows - done - take;
          take > 0 && left > 0 && left < 3 && take - (3 - left) >= (done == 0 ? 4 : 3))
        take -= 3 - left;
      before = take == 0 ? opening : 0;
      done += take;
      starts.push_back({k, done});
    }
    lines = before + sizes[k] - done;
  }
  // Where a page of these would read badly (a row or two going on alone,
  // the totals under a row or two, the notes alone) in a large font under
  // a lowered top, the fewest pages that read well, one more at times.
  if (const auto chart = chart_lines(id, sizes, first_room, continued_room, opening_lines);
      chart && chart->cost(starts) != ls_lines::page_cost * static_cast<int>(starts.size())) {
    if (std::vector<ls_page_start> better = chart->cheapest_pages(); !better.empty())
      starts = std::move(better);
    else if (continued_room < 3)
      starts = chart->pages_of_a_row_at_least();
  }
  // The pages of assumptions before the one the rows may start on hold none.
  if (plan.groups.size() > 1) starts.insert(starts.begin(), plan.groups.size() - 1, {0, 0});
  return plan;
}
}  // namespace

int ls_first_page_room(std::int16_t id) {
  remember_ls_footer(id);
  return first_page_room(id, ls_assumption_pages(id));
}

std::vector<ls_page_start> ls_page_starts(std::int16_t id) { return ls_page_plan(id).starts; }

std::int16_t ls_page_count(std::int16_t id) {
  if (!totlist->estate_flag && !testamentary_plan()) return 0;
  return static_cast<std::int16_t>(ls_page_plan(id).starts.size());
}

namespace {
// The page of estates with the plan: its settings, where the chart's blocks
// fall, the row helpers, and each block's rows.
struct estate_page {
  estate_page(std::int16_t page_id, std::int16_t wanted_page, const ls_plan& plan)
      : id(page_id), wanted(wanted_page), starts(plan.starts), groups(plan.groups) {
    for (int i = 0; i < count; ++i) mark_term_option(&term_flag, optlist, i);
  }

  const std::int16_t id;
  const std::int16_t wanted;
  const bldlist_record& b = *bldlist;
  const int count = option_count();
  const int m = page_left_margin(id);
  const int w = page_table[id].width;
  const bool lives = lives_shown();
  const ls_flags f = page_flags();
  const bool build_up = b.complex_bldup != 0;
  const double pv = b.pv_rate;
  const std::vector<ls_page_start> starts;
  // The first page holds the assumptions that fit on it (up to the item
  // `groups[0]`); the next pages, up to the `lead`th, go on with the rest
  // of them up to their own end in `groups`.
  const std::vector<int> groups;
  const int lead = groups.size() > 1 ? static_cast<int>(groups.size()) - 1 : 0;
  std::int16_t term_flag = 0;
  int y1 = 0, y2 = 0;

  // Where the pen stands in the chart: the page, the block and the lines of
  // the block laid out so far; `stop` once the wanted page's end stopped.
  int page = 0, block = 0, line = 0;
  std::int16_t stop = 0;
  // Set, the page draws nothing and notes what each line of each block is
  // instead: a row ('r'), a total ('t'), a block's title ('h'), a blank
  // ('b') or the present-value line ('p').
  std::vector<std::string>* kinds = nullptr;
  bool noted(char kind) {
    if (kinds == nullptr) return false;
    kinds->back() += kind;
    ++line;
    return true;
  }
  bool total = false;
  // Set while the chart's rows are drawn: their font and line.
  std::optional<turned_year_table> chart;
  void in_page_line(const std::function<void()>& lay_out) {
    if (chart)
      chart->in_page_line(lay_out);
    else
      lay_out();
  }
  // The last page of the assumptions (or of their rest) holds them only:
  // its room ends above the chart's first rows.
  bool first_block_goes_on() const {
    const auto next = static_cast<std::size_t>(1 + lead);
    return starts.size() > next && starts[next].block == 0 && starts[next].line == 0;
  }
  bool starts_page(int p) const { return p > 0 && starts[p].block == block && starts[p].line == line; }
  int page_of_line() const {
    int p = static_cast<int>(starts.size()) - 1;
    while (p > 0 && (starts[p].block > block || (starts[p].block == block && starts[p].line > line))) --p;
    return p;
  }
  // Goes on to the page of the next line: the wanted page gets its footer
  // when the line lies past it, its numbered heading (and, unless
  // `no_heads`, the column heads) when it begins with the line. Whether the
  // line is drawn.
  bool reach(bool no_heads = false) {
    if (stop != 0) return false;
    for (const int on = page_of_line(); page < on;) {
      if (page == wanted) {
        // A page the chart continues from has its footer as the last page has.
        bool ended = false;
        in_page_line([&] {
          draw_page_footer(totlist, term_flag, lives, m, w, 2);
          ended = page_end_stop(page, 1) != 0;
        });
        if (ended) {
          stop = 1;
          return false;
        }
      }
      ++page;
      if (page == wanted) {
        const bool rest_only = lead != 0 && (page < lead || (page == lead && first_block_goes_on()));
        in_page_line([&] {
          draw_numbered_page_heading(page, 2, totlist->head_save, ls_title(id), bldlist->pv_rate, m, w);
          if (page <= lead)
            print_estate_assumptions_rest(id, groups[static_cast<std::size_t>(page) - 1], !rest_only,
                                          groups[static_cast<std::size_t>(page)]);
        });
        if (first_block_goes_on() && page == 1 + lead && pv != 0) {
          advance_lines(1);
          print_present_value_at_line(m, pv, 1);
        }
        if (!no_heads && !rest_only) {
          in_page_line([] { advance_lines(1); });
          print_option_column_heads(m + ls_label, ls_values, 0);
        }
      }
    }
    return page == wanted;
  }
  // The next block: 0 to go on, else the value that ends the page.
  std::int16_t add_block(int no_heads) {
    ++block;
    line = 0;
    if (kinds != nullptr) {
      kinds->emplace_back();
      return 0;
    }
    const int was = page;
    if (!reach(no_heads != 0)) return stop;
    return page == was ? static_cast<std::int16_t>(after_page_part_hook()) : 0;
  }
  bool here() { return reach(); }
  // A blank line, left out where it would open a continued page.
  void blank() {
    if (noted('b')) return;
    if (reach() && !starts_page(page)) advance_lines(1);
    ++line;
  }
  void title(const std::string& text) {
    if (noted('h')) return;
    if (reach()) block_title(text, m);
    ++line;
  }
  // The first page's column heads over the first block (a continued page
  // has its own).
  void first_heads() {
    if (kinds == nullptr && reach() && page == 0) {
      in_page_line([] { advance_lines(1); });
      print_option_column_heads(m + ls_label, ls_values, 0);
    }
  }

  double values[MAX_PLANS] = {};
  void row(const std::string& label, const std::function<double(int)>& value, int years) {
    if (noted(total ? 't' : 'r')) return;
    if (reach()) {
      for (int i = 0; i < count; ++i) values[i] = value(i);
      print_discounted_amount_row(label.c_str(), values, count, pv, years, m, ls_label, ls_values, 1);
    }
    ++line;
  }
  std::string total_of(const char* label) const { return build_up ? with_text("Total %s", label) : std::string(label); }
  std::function<double(int)> totals(int k) const {
    return [k, this](int i) { return b.totals[k][i]; };
  }
  static std::function<double(int)> fd(int n) {
    return [n](int i) { return field(n, i); };
  }
  const std::string gross = build_up ? "Gross Principal (Buildup)" : "Gross Principal";
  const char* savings_caption = b.reinvest_flag == REINVEST_SEPARATELY ? "    Savings Accounts" : "    Savings Account";
  void basis_row() {
    if (!new60list->compare_amounts) return;
    row(
        "Cost Basis", [](int i) { return new60list->cost_basis[i]; }, 0);
  }
  // The parts of an estate or trust the rows around them name: the
  // non-charitable plan, the reinvestment accounts and the other assets.
  void parts(int plan_field, int account_field, int other_field, int years) {
    if (f.non_charitable) row("    Non-Charitable Plan", fd(plan_field), years);
    if (f.savings) row(savings_caption, fd(account_field), years);
    if (f.either()) row("    Other Assets", fd(other_field), years);
  }
  void charitable_rows(bool flag, int value_field, int charity_field, int years) {
    if (!flag) return;
    row("  Charitable Plan", fd(value_field), years);
    row("  Charitable Deduction", fd(charity_field), years);
  }
  void exclusion_row(int death, int years) {
    row(
        "  Applicable Exclusion", [death](int i) { return option_work->death_exclusions[1 + i][death]; }, years);
  }
  void pv_line() {
    if (!pv_heading()) return;
    if (kinds != nullptr) {
      noted('p');
      noted('p');
      return;
    }
    if (reach()) print_present_value_at_line(m, pv, 2);
    line += 2;
  }
  const std::function<double(int)> insurance = [&b = b](int i) { return b.insure_flag[i] ? b.death_benefit[i] : 0.0; };
  // The total to the family, then what it leaves out: the payments spent
  // (already in present value).
  void family_total(const std::string& label, int years) {
    total = true;
    if (kinds == nullptr) bold(true);
    row(label, fd(23), years);
    if (kinds == nullptr) bold(false);
    if (f.spent) row("  Payments Not in Total", estate_values::payments_spent, 0);
    total = false;
  }

  // The testamentary plan's taxes, every option in its column.
  const double* d = estate_plan_results;
  std::function<double(int)> result(int base) const {
    return [d = d, base](int i) { return d[base + i]; };
  }
  void trow(const std::string& label, const std::function<double(int)>& value) {
    if (noted('r')) return;
    if (reach()) {
      for (int i = 0; i < count; ++i) values[i] = value(i);
      print_amount_row(label.c_str(), values, count, m, t_label, t_values, 1);
    }
    ++line;
  }
  void rate_row(const char* label, const double* rates, int percent, int decimals) {
    if (noted('r')) return;
    if (reach()) print_rate_or_amount_row(label, rates, count, m, t_label, t_values, percent, decimals);
    ++line;
  }
  void text(const char* words) {
    if (noted('h')) return;
    if (reach()) block_title(words, m);
    ++line;
  }

  void testamentary_tax_rows() {
    const bool credit = new44list->state_death_credit != 0;
    const bool gst = newlist->gst_flag != 0;
    first_heads();
    if (f.sale_form) {
      trow(gross, totals(0));
      trow(total_of("Net Principal"), totals(1));
    } else {
      trow(gross, totals(1));
    }
    blank();
    text("Tax Consequences to Estate:");
    trow("  Total Estate", result(39));
    trow(build_up ? "  Total Charitable Deduction" : "  Charitable Deduction", totals(7));
    trow("  Taxable Estate", result(45));
    trow("  Applicable Exclusion", [](int i) { return option_work->estate_exclusion[i]; });
    if (credit) {
      trow("  Total Federal Estate Tax", result(91));
      trow("  Total State Death Estate Tax", result(94));
    } else {
      trow("  Total Federal Estate Tax", result(48));
    }
    trow("  Taxable Estate w/o Prin.", result(42));
    if (credit) {
      trow("  Federal Estate Tax w/o Prin.", result(97));
      trow("  State Death Tax w/o Prin.", result(100));
      trow("  Fed. Estate Tax on Principal", result(106));
      trow("  State Death Tax on Principal", result(103));
    } else {
      trow("  Tax on Estate w/o Prin.", result(51));
      trow("  Estate Tax on Principal", result(6));
    }
    blank();
    if (b.plan_type == PLAN_TESTAMENTARY_IRD) {
      trow("  Income Taxable Amount", result(54));
      trow("  Income Tax", result(12));
      blank();
    }
    if (gst) {
      trow("  GST Exemption Used", result(24));
      rate_row("  GST Inclusion Ratio", &d[27], 0, 5);
      bool any_tax = false;
      for (int i = 0; i < count; ++i) any_tax = any_tax || d[9 + i] != 0;
      if (any_tax) trow(gst_tax_label(), result(9));
      blank();
    }
  }

  void testamentary_effect_rows() {
    const char* effect = "Effect on Principal:";
    if (b.plan_type == PLAN_TESTAMENTARY_IRD)
      effect = newlist->retirement_plan ? "Effect on Retirement Plan:" : "Effect on IRD Property:";
    text(effect);
    trow("  Total Taxes on Principal", result(15));
    rate_row("  Effective Tax Rate", &d[18], 1, 2);
    trow("  Tax Savings v. Bequest to Family", totals(3));
    blank();
    text("Effect on Estate:");
    trow("  Total Taxes on Estate", result(57));
    trow("  Net Estate", result(60));
    trow("    Charitable Plan", totals(1));
    trow("    Net Remaining Estate", result(21));
  }

  // The first block: the gift and the estate's assets after it.
  void gift_block() {
    first_heads();
    if (b.estate_type == ESTATE_MARRIED_COUPLE)
      row(
          "Total Assets", [this](int) { return b.first_estate + b.second_estate; }, 0);
    else
      row(
          "Donor's Total Assets", [this](int) { return b.first_estate; }, 0);
    if (f.sale_form) {
      row(gross, totals(0), 0);
      basis_row();
      row(total_of("Net Principal"), totals(1), 0);
    } else {
      row(gross, totals(1), 0);
      basis_row();
    }
    row(total_of("Charitable Deduction"), totals(7), 0);
    row(total_of("Income Tax Savings"), totals(3), 0);
    if (f.any_gain) row("Capital Gains Tax", totals(8), 0);
    if (b.estate_type == ESTATE_MARRIED_COUPLE) {
      const char* first_share = b.source_type == 0 ? " (50%)" : b.source_type == 1 ? " (100%)" : "";
      const char* second_share = b.source_type == 0 ? " (50%)" : b.source_type == 2 ? " (100%)" : "";
      row(
          "Net Assets", [this](int i) { return b.first_estate + b.second_estate - b.totals[2][i]; }, 0);
      row(
          std::string("  First Spouse") + first_share, [](int i) { return field(1, i) + field(30, i); }, 0);
      if (f.tax_savings && b.source_type != 2) {
        row(savings_caption, fd(30), 0);
        row("    Other Assets", fd(1), 0);
      }
      row(
          std::string("  Second Spouse") + second_share, [](int i) { return field(2, i) + field(31, i); }, 0);
      if (f.tax_savings && b.source_type != 1) {
        row(savings_caption, fd(31), 0);
        row("    Other Assets", fd(2), 0);
      }
      blank();
    } else {
      row(
          "Donor's Net Assets", [](int i) { return field(1, i) + field(30, i); }, 0);
      if (f.tax_savings) {
        row(savings_caption, fd(30), 0);
        row("    Other Assets", fd(1), 0);
      }
      blank();
    }
  }

  // The donor's death, for a single donor or a donor with a relative.
  void donor_death_block() {
    pv_line();
    title(death_title("At death of donor in %d:", "At death of donor in %d year%s:", y1));
    row("  Donor's Estate", fd(5), y1);
    parts(42, 35, 7, y1);
    row("  Estate Settlement Costs", fd(9), y1);
    charitable_rows(b.tl_gp_flag1 != 0, 26, 28, y1);
    row("  Taxable Estate", fd(24), y1);
    exclusion_row(0, y1);
    row("  Federal Estate Tax", fd(10), y1);
    if (b.estate_type == ESTATE_SURVIVOR) {
      row("  Net Estate", fd(11), y1);
      blank();
      row("  Deceased's Family Trust", fd(8), y1);
      if (b.any_insure) row("  Life Insurance Benefit", insurance, y1);
      blank();
      family_total("  Total to Family", y1);
    } else {
      blank();
    }
  }

  void relative_trust_block(const std::string& r) {
    // The trust receives the net estate and, with insurance, the death benefit.
    row(
        "  Net Estate to Trust", [&](int i) { return field(11, i) + insurance(i); }, y1);
    if (f.non_charitable) row("    Non-Charitable Plan", fd(46), y1);
    if (f.savings)
      row(
          savings_caption, [](int i) { return field(32, i) + field(33, i); }, y1);
    if (f.either())
      row(
          "    Other Assets", [](int i) { return field(11, i) - field(46, i) - field(32, i) - field(33, i); }, y1);
    else if (b.any_insure)
      row("    Net Estate", fd(11), y1);
    if (b.any_insure) row("    Life Insurance Benefit", insurance, y1);
    row(with_text("  %s's Assets", r), fd(6), y1);
    blank();
  }

  void relative_death_block(const std::string& r) {
    title(death_title("At death of %s in %d:", "At death of %s in %d year%s:", y2, r));
    row(with_text("  %s's Estate", r), fd(13), y2);
    parts(43, 36, 17, y2);
    row("  Estate Settlement Costs", fd(21), y2);
    charitable_rows(b.tl_gp_flag2 != 0, 27, 29, y2);
    row("  Taxable Estate", fd(25), y2);
    exclusion_row(1, y2);
    row("  Federal Estate Tax", fd(22), y2);
    row(
        "  Net Estate", [](int i) { return field(13, i) - field(21, i) - field(22, i); }, y2);
    row("  Trust Assets", fd(15), y2);
    if (f.non_charitable) row("    Non-Charitable Plan", fd(45), y2);
    if (f.savings) row(savings_caption, fd(38), y2);
    if (f.either())
      row(
          "    Other Assets", [](int i) { return field(15, i) - field(38, i) - field(45, i); }, y2);
    blank();
    family_total(with_text("  Total to %s", ultimate_heirs()), y2);
  }

  // A married couple: the first death.
  void first_death_block() {
    pv_line();
    title(death_title("At first death in %d:", "At first death in %d year%s:", y1));
    row("  Deceased Spouse's Estate", fd(5), y1);
    parts(42, 35, 7, y1);
    row("  Estate Settlement Costs", fd(9), y1);
    row("  Credit Shelter Trust", fd(19), y1);
    // The survivor's marital share holds the outside assets left after
    // the credit shelter trust and the decedent's accounts and plan.
    row(
        "  Marital Trust (QTIP)", [](int i) { return field(20, i) + field(32, i) + field(33, i) + field(46, i); }, y1);
    if (f.non_charitable) row("    Non-Charitable Plan", fd(46), y1);
    if (f.savings)
      row(
          savings_caption, [](int i) { return field(32, i) + field(33, i); }, y1);
    if (f.either()) row("    Other Assets", fd(20), y1);
    charitable_rows(b.tl_gp_flag1 != 0, 26, 28, y1);
    row("  Taxable Estate", fd(24), y1);
    exclusion_row(0, y1);
    row("  Federal Estate Tax", fd(10), y1);
    blank();
  }

  // A married couple: the survivor's death.
  void survivor_death_block() {
    title(death_title("At death of survivor in %d:", "At death of survivor in %d year%s:", y2));
    row("  Marital Trust (QTIP)", fd(14), y2);
    parts(45, 38, 18, y2);
    row("  Surviving Spouse's Estate", fd(13), y2);
    parts(43, 36, 17, y2);
    row("  Estate Settlement Costs", fd(21), y2);
    charitable_rows(b.tl_gp_flag2 != 0, 27, 29, y2);
    row("  Taxable Estate", fd(25), y2);
    exclusion_row(1, y2);
    row("  Federal Estate Tax", fd(22), y2);
    row("  Credit Shelter Trust", fd(15), y2);
    if (b.any_insure) row("  Life Insurance Benefit", insurance, y2);
    blank();
    family_total("  Total to Family", y2);
  }

  // The blocks of an estate projection: 0 to go on, else the value that
  // ends the page.
  std::int16_t estate_blocks() {
    if (kinds == nullptr) set_footer_params(totlist, term_flag, lives, m, w - 4, 2);
    y1 = first_years();
    y2 = both_years();
    gift_block();
    // The relative's assets or the family trust are a block of their own:
    // under long assumptions the first page has room for the donor's rows
    // only, and the row would stand over the footer.
    if (b.estate_type != ESTATE_MARRIED_COUPLE) {
      if (const auto s = add_block(0)) return s;
      if (b.estate_type == ESTATE_SINGLE_PERSON)
        row(with_text("%s's Total Assets", first_relative()), fd(2), 0);
      else
        row("Deceased's Family Trust", fd(2), 0);
      blank();
    }
    if (b.estate_type == ESTATE_SURVIVOR || b.estate_type == ESTATE_SINGLE_PERSON) {
      if (const auto s = add_block(0)) return s;
      donor_death_block();
      if (b.estate_type == ESTATE_SINGLE_PERSON) {
        const std::string r = first_relative();
        if (const auto s = add_block(0)) return s;
        relative_trust_block(r);
        if (const auto s = add_block(0)) return s;
        relative_death_block(r);
      }
    } else {
      if (const auto s = add_block(0)) return s;
      first_death_block();
      if (const auto s = add_block(0)) return s;
      row("  Surviving Spouse's Assets", fd(6), y1);
      parts(41, 34, 8, y1);
      blank();
      if (const auto s = add_block(0)) return s;
      survivor_death_block();
    }
    return 0;
  }
};

std::vector<std::string> ls_block_kinds(std::int16_t id) {
  std::vector<std::string> kinds(1);
  estate_page p(id, -1, ls_plan{});
  p.kinds = &kinds;
  if (!totlist->estate_flag) {
    p.testamentary_tax_rows();
    p.add_block(0);
    p.testamentary_effect_rows();
  } else {
    p.estate_blocks();
  }
  p.add_block(1);
  return kinds;
}
}  // namespace

std::int16_t estate_with_plan_page(std::int16_t id, std::int16_t wanted) {
  const bool estate = totlist->estate_flag != 0;
  if (!estate && !testamentary_plan()) return 0;
  estate_page p(id, wanted, ls_page_plan(id));
  if (wanted == 0 && p.lead != 0) {
    print_estate_assumptions_first_part(id, ls_title(id), p.groups.front());
    if (const auto s = static_cast<std::int16_t>(after_page_part_hook())) return s;
  } else if (wanted == 0) {
    print_life_income_assumptions(0, 0, id, ls_title(id), 0, !p.first_block_goes_on());
    if (const auto s = static_cast<std::int16_t>(after_page_part_hook())) return s;
  }
  p.chart.emplace(get_font_scale(), largest_chart_size, chart_font);
  if (!estate) {
    p.testamentary_tax_rows();
    if (const auto s = p.add_block(0)) return s;
    p.testamentary_effect_rows();
  } else if (const auto s = p.estate_blocks()) {
    return s;
  }
  // The notes block.
  if (const auto s = p.add_block(1)) return s;
  if (p.here()) {
    p.chart.reset();
    write_deduction_notes(optlist, 0, p.count - 1, 0, deduction_note_flags{}, p.m, p.w);
    draw_page_footer(totlist, p.term_flag, p.lives, p.m, p.w, 2);
    page_select_counter();
  }
  return 0;
}

void register_estate_pages() {
  register_page_producer(PAGE_ID_ESTATE_WITHOUT_PLAN, estate_without_plan_page);
  register_page_producer(PAGE_ID_ESTATE_WITH_PLAN, estate_with_plan_page, ls_page_count);
}
