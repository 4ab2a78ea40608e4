#include "pages/lead_trust/lead_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/lead_trust.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "config/config.h"
#include "export/export_calls.h"
#include "draw/diagram/wording.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/common/assumption_lines.h"
#include "pages/common/chart_notes.h"
#include "pages/lead_trust/lead_graphs.h"
#include "pages/common/page_helpers.h"
#include "shell/numbers.h"
#include "pages/common/picture_diagram_page.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_counts.h"
#include "pages/common/projection_services.h"
#include "pages/common/projection_tables.h"
#include "screens/gift_options.h"
#include "screens/investment.h"

namespace {
// A column head broken between words into lines of at most `columns`
// characters, so that a long organization name stays over its column; a
// word longer than that has a line alone.
std::vector<std::string> head_lines(const std::string& text, int columns) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t k = 0;
  while (k < text.size()) {
    while (k < text.size() && text[k] == ' ') ++k;
    if (k >= text.size()) break;
    std::size_t end = text.find(' ', k);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(k, end - k);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > columns) {
      lines.push_back(line);
      line = word;
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
    k = end;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}
}  // namespace

namespace {
enum lead_kind : int { NON_GRANTOR = 0, TESTAMENTARY = 1, GRANTOR = 2, SUPER_GRANTOR = 3 };

// Result group k of plan i, as the engine lays the records out.
double result(int k, int i) { return reinterpret_cast<const double*>(&lead_results)[3 * k + i]; }
double total(int k, int i) { return reinterpret_cast<const double*>(&lead_totals)[3 * k + i]; }

int plan_count() { return std::clamp<int>(leadin->num_options, 0, MAX_PLANS); }
int term() { return std::clamp<int>(leadin->years, 0, MAX_YEARS - 1); }
int kind() { return leadin->lead_type; }
char letter(int i) { return static_cast<char>(leadin->char_opt[i]); }
bool charitable(int i) { return letter(i) == 'a' || letter(i) == 'u'; }
int schedule(int i) { return new66list != nullptr ? new66list->schedule_type[i] : 0; }
bool calendar() { return config_header->calendar_years != 0; }
bool less_gain_tax() { return config_header->subtract_gain_tax != 0; }

const lead_plan_descriptor* descriptor(int i) {
  if (i < 0 || i >= MAX_PLANS) return nullptr;
  const lead_plan_descriptor* d = leadin->plan_desc[i];
  return d != nullptr ? d : lead_plan_descriptor_of(letter(i));
}

using page_helpers::dollars;

std::string percent(double fraction) {
  char text[40];
  format_percent(text, fraction * 100, 3);
  return text;
}

void line(const std::string& text, int left) { print_text_line(text.c_str(), left, 1); }
// A line of the assumptions: in a large font a long one goes on in a further
// line rather than run past the right margin.
void assumption_line(const std::string& text, int left) { print_note(text, left, 0); }

// On the spreadsheet the percentage written next becomes a number cell with
// a percent format: the formatter arms the cell that the text then fills.
// The text itself is the same on every device.
void arm_percent(double percent_value, int most_decimals) {
  if (!figures_in_cells()) return;
  char scratch[64];
  format_percent(scratch, percent_value, static_cast<std::int16_t>(most_decimals));
}

// A level plan's payout rate arms its cell; "Step", "Balloon" and the plans
// without a rate stay texts.
void arm_payout_rate(int plan) {
  if (plan >= 0 && plan < MAX_PLANS && schedule(plan) == 0 && result(4, plan) != 0)
    arm_percent(result(4, plan) * 100, 4);
}

int cell_width(int plans) { return 42 / std::max(plans, 2); }

// The label, and how far it runs past its field: on a device without
// columns the first cell gives up as much room, so that the amounts still
// end at their columns.
int row_label(const char* label, int plans, int left) {
  begin_table_row(plans + 1, left + 30, cell_width(plans));
  move_to_column(left);
  write_left_cell(label, 30);
  const int overflow = static_cast<int>(std::strlen(label)) - 30;
  return labels_overflow_fields() && overflow > 0 ? overflow : 0;
}

// One blank column, then the cell right-aligned in the rest.
void blank_cell(int w, bool last, bool wide_excel) {
  skip_excel_cell(wide_excel ? 10 : 20);
  if (last)
    advance_columns(w);
  else
    skip_cell_end_column(w);
}
}  // namespace

std::string lead_payout_text(int plan, int decimals, bool with_name) {
  std::string text;
  if (plan < 0 || plan >= MAX_PLANS) return text;
  switch (schedule(plan)) {
    case 0: {
      const double rate = result(4, plan) * 100;
      if (rate != 0) {
        text = decimal_text(rate, decimals_needed(rate, static_cast<std::int16_t>(decimals))) + "%";
      }
      break;
    }
    case 1: text = "Step"; break;
    case 2: text = "Balloon"; break;
    default: break;
  }
  if (with_name) {
    if (!text.empty()) text += " ";
    text += lead_plan_full_name(plan);
  }
  return text;
}

double lead_pv(double x) {
  const double r = leadin->pv_rate;
  return r == 0 || term() == 0 ? x : x / std::pow(1 + r, term());
}

namespace {
double pvs_of(yearly_table& yearly, int plan, int slot) {
  const double* a = yearly_doubles(yearly, plan, slot);
  if (a == nullptr) return 0;
  double sum = 0;
  for (int y = 0; y <= term(); ++y) sum += leadin->pv_rate == 0 ? a[y] : a[y] / std::pow(1 + leadin->pv_rate, y);
  return sum;
}

// The family benefit of a plan from a set of records: the case's, or the
// payout survey's own.
double family_benefit_of(const lead_results_record& results, const lead_totals_record& totals, yearly_table& yearly,
                         int i, bool less_gain) {
  const auto group = [&](int k) { return reinterpret_cast<const double*>(&results)[3 * k + i]; };
  const int t = kind();
  const bool estate_kind = t == NON_GRANTOR || t == SUPER_GRANTOR;
  // 1. The ending principal less the taxes it still owes at the end of the term.
  double x = totals.final_value[i];
  if (less_gain) x -= group(11);
  if (estate_kind) x -= group(10);
  double benefit = lead_pv(x);
  // 2. The generation skipping tax.
  if ((estate_kind || (t == TESTAMENTARY && letter(i) != 'n')) && leadin->pay_gst) benefit -= lead_pv(group(16));
  // 3. A grantor donor keeps the tax savings and pays the trust's income tax.
  if ((t == GRANTOR || t == SUPER_GRANTOR) && letter(i) != 'n') benefit += group(17) - pvs_of(yearly, i, yr_tax);
  // 4. Gift tax paid from other funds in the gift year.
  if ((t == NON_GRANTOR && leadin->principal_method == 1) || t == SUPER_GRANTOR) benefit -= group(2) + group(12);
  return benefit;
}
}  // namespace

double lead_pvs(int plan, int slot) { return pvs_of(yearly_results, plan, slot); }

double lead_family_benefit(int i, bool less_gain) {
  return family_benefit_of(lead_results, lead_totals, yearly_results, i, less_gain);
}

double lead_organization_benefit(int i) { return lead_pvs(i, yr_payout); }

// ---- row writers

namespace {
// How a row's figures are written.
struct row_figures {
  const double* values;
  const bool* show = nullptr;
  bool blank_zero = false;
  int precision = 0;
  bool dollar = true;
};

bool shown(const row_figures& f, int i) {
  return (f.show == nullptr || f.show[i]) && !(f.blank_zero && std::fabs(f.values[i]) < 0.00001);
}

// The texts of the figures a row shows.
std::vector<std::string> figure_texts(const row_figures& f, int plans) {
  std::vector<std::string> texts;
  for (int i = 0; i < plans; ++i) {
    if (!shown(f, i)) continue;
    char text[64];
    format_number(f.values[i], text, 0, static_cast<std::int16_t>(f.precision), f.dollar ? 1 : 0);
    texts.emplace_back(text);
  }
  return texts;
}

void value_cells(const row_figures& f, int plans, int overflow) {
  // In a large font figures wider than their cells ran into each other
  // ("$3,437,319$2,292,912"): they step down until each fits its cell.
  const row_figures_font figures(figure_texts(f, plans), cell_width(plans));
  bool previous_blank = false;
  for (int i = 0; i < plans; ++i) {
    const int w = cell_width(plans) - (i == 0 ? std::min(overflow, cell_width(plans) - 2) : 0);
    const bool last = i + 1 == plans;
    // The blank before the figure goes to the documents too, so that each
    // figure stands under its plan's heading there as on the page.
    skip_cell(1);
    const bool blank = !shown(f, i);
    if (blank) {
      blank_cell(w - 1, last, i == 1 && previous_blank);
    } else if (last) {
      print_number(f.values[i], static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(f.precision),
                   f.dollar ? 1 : 0);
    } else {
      print_number_cell(f.values[i], w - 1, f.precision, f.dollar ? 1 : 0);
    }
    previous_blank = blank;
  }
  end_columns_advance_lines(1);
}

// A label that would run into the row's nearest figure (a large font, a
// long label) ends before it, at a word, and goes on on the line under it;
// the figures stay on the first line. Documents break it where the printed
// page does, so that their pages break where the printer's do. Returns
// where the first line ends (the label's length when it fits).
std::size_t label_break(const std::string& label, const row_figures& f, int plans, int left) {
  const int start = columns_to_units(left, 0);
  int limit = -1;
  {
    // Measured as the cells set them (smaller where they step down).
    const std::vector<std::string> texts = figure_texts(f, plans);
    const row_figures_font figures(texts, cell_width(plans));
    for (int i = 0, k = 0; i < plans; ++i) {
      if (!shown(f, i)) continue;
      const int figure = columns_to_units(left + 30 + (i + 1) * cell_width(plans), 0) -
                         measured_width(texts[static_cast<std::size_t>(k++)]);
      limit = limit < 0 ? figure : std::min(limit, figure);
    }
  }
  if (limit < 0) return label.size();
  limit -= measured_width(" ");
  if (start + measured_width(label) <= limit) return label.size();
  for (std::size_t at = label.rfind(' '); at != std::string::npos && at > 0; at = label.rfind(' ', at - 1))
    if (start + measured_width(label.substr(0, at)) <= limit) return at;
  return label.size();
}

void print_row(const char* label, const row_figures& f, int plans, int left) {
  const std::string text = label;
  const std::size_t end = label_break(text, f, plans, left);
  // The label's second line stays with its row.
  if (end < text.size()) check_lines_fit(2);
  const int overflow = row_label(text.substr(0, end).c_str(), plans, left);
  value_cells(f, plans, overflow);
  if (end < text.size()) print_text_line(text.substr(end + 1).c_str(), left + 2, 1);
}
}  // namespace

void print_lead_amount_row(const char* label, const double* values, int plans, int left, bool dollar) {
  print_row(label, {.values = values, .dollar = dollar}, plans, left);
}

void print_lead_flagged_amount_row(const char* label, const double* values, const bool* show, int plans, int left) {
  print_row(label, {.values = values, .show = show}, plans, left);
}

void print_lead_amount_row_blank_zero(const char* label, const double* values, int plans, int left) {
  print_row(label, {.values = values, .blank_zero = true}, plans, left);
}

void print_lead_factor_row(const char* label, const double* values, int plans, int left) {
  print_row(label, {.values = values, .precision = -5, .dollar = false}, plans, left);
}

void print_lead_plan_heads(int plans, int column, int width) {
  (void)width;
  heads_blank_lines(2);
  table_bold(true);
  const int w = cell_width(plans);
  const auto head_text = [](int row, int i) {
    if (row == 0) return lead_payout_text(i, payout_rate_decimals, false);
    const lead_plan_descriptor* d = descriptor(i);
    return d != nullptr && d->caption[row - 1] != nullptr ? std::string(d->caption[row - 1]) : std::string();
  };
  // A plan's heading lines are centred in one block of at least 8 columns at
  // the cell's right, as wide as its widest line: the rate and the captions
  // share one place, which a workbook makes one column.
  std::vector<int> blocks(static_cast<std::size_t>(std::max(plans, 0)), std::min(w, 8));
  for (int i = 0; i < plans; ++i)
    for (int row = 0; row < 4; ++row)
      blocks[static_cast<std::size_t>(i)] = std::min<int>(w, std::max<int>(blocks[static_cast<std::size_t>(i)],
                                                                           static_cast<int>(head_text(row, i).size())));
  // Counted in letters, a block is narrower than its widest line in a large
  // font: that line ran into the next plan's heads, the last plan's past
  // the right margin. The heads step down until each line fits its block
  // and the column after it: a line wider than its block starts where the
  // block does and ends past it, and up to a column past it (as at 14
  // points) it keeps clear of the next plan's block and of the margin.
  const double page = get_font_scale();
  double scale = page;
  for (int i = 0; i < plans; ++i) {
    std::vector<std::string> lines;
    for (int row = 0; row < 4; ++row) lines.push_back(head_text(row, i));
    scale = std::min(scale, year_table_font_scale({}, lines, blocks[static_cast<std::size_t>(i)] + 2));
  }
  set_font_bold(scale);
  for (int row = 0; row < 4; ++row) {
    begin_table_row(plans + 1, column, w);
    move_to_column_end_cell(column);
    for (int i = 0; i < plans; ++i) {
      const std::string text = head_text(row, i);
      const bool last = i + 1 == plans;
      if (text.empty() || text.find_first_not_of(' ') == std::string::npos) {
        if (last)
          advance_columns(w);
        else
          skip_cell_end_column(w);
        continue;
      }
      const int block = blocks[static_cast<std::size_t>(i)];
      // The documents get the blanks before the block as well: the heading
      // stands over its plan's figures there too.
      skip_cell(w - block);
      if (row == 0) arm_payout_rate(i);
      if (last)
        write_centered(text.c_str(), block);
      else
        write_centered_cell(text.c_str(), block);
    }
    end_columns_advance_lines(1);
  }
  heads_blank_lines(1);
  set_font_plain(page);
}

// ---- the heading and assumptions block

namespace {
// The pages' abbreviations in the page table.
constexpr std::int16_t BT = PAGE_ID_LEAD_BENEFITS_AND_TAX, S = PAGE_ID_LEAD_SUMMARY,
                       CF = PAGE_ID_LEAD_CASH_FLOW_COMPARISON, DCF = PAGE_ID_LEAD_DETAILED_CASH_FLOW,
                       SG = PAGE_ID_LEAD_SUMMARY_BAR_GRAPH, PG = PAGE_ID_LEAD_PRINCIPAL_GRAPH,
                       CPG = PAGE_ID_LEAD_PAYOUT_GRAPH, SBD = PAGE_ID_LEAD_SUMMARY_DIAGRAM,
                       INV = PAGE_ID_LEAD_INVESTMENT_ASSUMPTIONS;

bool any_stepped() {
  for (int i = 0; i < plan_count(); ++i)
    if (schedule(i) == 1 || schedule(i) == 2) return true;
  return false;
}

std::string exclusion_words(int year) { return exclusion_name(static_cast<std::int16_t>(year)) + " is "; }
}  // namespace

void lead_page_heading(std::int16_t page_id, int width) {
  const int left = page_left_margin(page_id);
  if (width <= 0) width = page_table[page_id].width;
  const char* title = page_id == SG    ? "Summary of Benefits"
                      : page_id == PG  ? "Principal Projection"
                      : page_id == CPG ? "Charitable Payout Projection"
                                       : page_table[page_id].title;
  draw_page_heading(totlist->head_save, 3, "", title, 0, 0, top_lines_with_offset(0), left, width, 1);
  if (leadin->pv_rate != 0) print_centered_line("(Present Value)", left, width, 1);
}

void projection_assumptions_block(int plan, int per_plan, std::int16_t page_id) {
  const int left = page_left_margin(page_id);
  const int width = page_table[page_id].width;
  lead_page_heading(page_id);
  advance_lines(1);
  set_font_italic(get_font_scale());
  assumption_line("ASSUMPTIONS:", left);
  set_font_plain(get_font_scale());
  const int t = kind();
  const int n = term();
  char text[240];
  if (calendar())
    std::snprintf(text, sizeof text, "Projection begins in %d and runs for %d year%s.", leadin->yr, n,
                  n == 1 ? "" : "s");
  else
    std::snprintf(text, sizeof text, "Projection runs for %d year%s.", n, n == 1 ? "" : "s");
  assumption_line(text, left);
  const std::string organization = diagram_organization_name();
  const bool single_plan_page = page_id == DCF || page_id == SBD;
  if (single_plan_page ? charitable(plan) : leadin->num_survey > 0)
    assumption_line(std::string(single_plan_page || leadin->num_survey == 1 ? "Lead trust makes "
                                                                            : "Lead trusts make ") +
                        "annual, end of period payments to " + organization + ".",
                    left);
  std::string principal = "Original principal of " + dollars(leadin->principal);
  if (t != TESTAMENTARY) principal += " has a cost basis of " + dollars(leadin->principal * leadin->cost_basis);
  assumption_line(principal + ".", left);
  const bool grantor_kind = t == GRANTOR || t == SUPER_GRANTOR;
  const double di = donor_income_tax_rate(), dd = donor_deduction_tax_rate(), dg = donor_gain_tax_rate();
  const double bi = ben_income_tax_rate(), bg = ben_gain_tax_rate();
  const bool rates_differ = bi != di || bg != dg;
  if (t != TESTAMENTARY) {
    std::string s =
        grantor_kind && rates_differ ? "In gift year, donor income tax bracket is " : "Donor income tax bracket is ";
    s += percent(di);
    bool savings = false;
    if (grantor_kind && dd != di) {
      s += ", " + percent(dd) + " for tax savings";
      savings = true;
    }
    if (grantor_kind && dg != di) s += std::string(", ") + (savings ? "and " : "") + percent(dg) + " for capital gains";
    assumption_line(s + ".", left);
  }
  if (!grantor_kind || rates_differ) {
    std::string s = grantor_kind ? "During term, donor income tax bracket is " : "Beneficiary income tax bracket is ";
    s += percent(bi);
    if (bg != bi) s += ", " + percent(bg) + " for capital gains";
    assumption_line(s + ".", left);
  }
  if (leadin->state != 0) assumption_line("State income tax for trusts is " + percent(leadin->state) + ".", left);
  if (t != GRANTOR) {
    assumption_line("Value of donor's estate is " + dollars(leadin->donor_estate) + ".  Prior taxable gifts are " +
                        dollars(leadin->prior_gifts) + ".",
                    left);
    const double spousal = new64list != nullptr ? new64list->lead_dsue : 0;
    const int y0 = leadin->yr, y1 = leadin->yr + n;
    const bool spousal_line = gift_has_spousal_exclusion(spousal, static_cast<std::int16_t>(y0)) != 0;
    const std::string spousal_text = "Deceased spousal unused exclusion is " + dollars(spousal);
    if (t == TESTAMENTARY) {
      std::string s = exclusion_words(y0) + dollars(estate_exclusion_amount(static_cast<std::int16_t>(y0)));
      if (estate_has_spousal_exclusion(spousal, static_cast<std::int16_t>(y0))) s += ".  " + spousal_text;
      assumption_line(s + ".", left);
    } else {
      bool added = false;
      for (int i = 0; i < plan_count(); ++i) added = added || result(10, i) != 0;
      const double gift_ex = gift_exclusion_amount(static_cast<std::int16_t>(y0));
      const double estate_ex = estate_exclusion_amount(static_cast<std::int16_t>(y1));
      // The estate's exclusion at the term's end is named apart when its
      // amount or its name (a year past the tax table) differs.
      const bool apart = gift_ex != estate_ex ||
                         exclusion_name(static_cast<std::int16_t>(y0)) != exclusion_name(static_cast<std::int16_t>(y1));
      if (added && apart) {
        const auto in_year = [](int year, double amount) {
          return exclusion_name(static_cast<std::int16_t>(year)) + " in " + std::to_string(year) + " is " +
                 dollars(amount) + ".";
        };
        assumption_line(in_year(y0, gift_ex), left);
        assumption_line(in_year(y1, estate_ex), left);
        if (spousal_line) assumption_line(spousal_text + ".", left);
      } else {
        std::string s = exclusion_words(y0) + dollars(gift_ex);
        if (spousal_line) s += ".  " + spousal_text;
        assumption_line(s + ".", left);
      }
    }
  }
  if (page_id != INV && (page_id != DCF || has_investment_details(plan, 0))) {
    const bool varies = per_plan ? leadin->complex_inv_opt[plan] != 0 : leadin->complex_invest != 0;
    if (has_investment_details(plan, 0) || varies) {
      assumption_line("Further information on income and capital appreciation", left);
      assumption_line("assumptions can be found on the Investment Assumptions chart.", left);
    } else {
      income_appreciation_note(leadin->yield, leadin->appreciation, leadin->flags, plan_count(), plan, per_plan, left,
                               page_id);
    }
  }
  if (page_id == SBD && (has_investment_details(plan, 0) || leadin->complex_inv_opt[plan] != 0))
    cost_of_sale_note(leadin->yr, n, leadin->flags[plan], left, width);
  if (page_id == SBD || page_id == INV)
    management_fee_note(leadin->princ_fees[plan], leadin->inc_fees[plan], leadin->flat_fees[plan], left, width);
  if (t != GRANTOR && leadin->pay_gst) assumption_line("Transfers are subject to the generation skipping tax.", left);
  if (page_id == SG && less_gain_tax())
    assumption_line(t == GRANTOR ? "Benefit to donor is shown less potential capital gains tax."
                                 : "Benefit to family is shown less potential capital gains tax.",
                    left);
  const bool summary_row = page_id == BT || page_id == S || page_id == PAGE_ID_LEAD_PAYOUT_SURVEY || page_id == SG ||
                           page_id == PG || page_id == CPG;
  const bool plan_row = page_id == SBD || page_id == PAGE_ID_LEAD_NUMBERS_DIAGRAM ||
                        page_id == PAGE_ID_LEAD_HOW_IT_WORKS_DIAGRAM || page_id == PAGE_ID_LEAD_TAXATION_SCHEDULE;
  if ((summary_row && any_stepped()) || (plan_row && (schedule(plan) == 1 || schedule(plan) == 2)))
    assumption_line("See Detailed Cash Flow Analysis for schedule of lead trust payments to charity.", left);
  if (leadin->pv_rate != 0 && (page_id == CF || page_id == PAGE_ID_LEAD_PAYOUT_SURVEY || page_id == SG ||
                               page_id == PG || page_id == CPG || page_id == SBD)) {
    advance_lines(1);
    print_present_value_at_line(left, leadin->pv_rate, 1);
  }
}

// ---- the table pages

namespace {
void begin_table_page(std::int16_t page_index) {
  auto_page_breaks = 1;
  begin_page_run(page_index);
}

// The plan heads (two blank lines, four lines and one under them) never end
// a page: they go over with the table's first rows.
void keep_heads_with_rows() { check_lines_fit(2 + 4 + 1 + 3); }

void end_table_page(int m, int w, int n) {
  draw_page_footer(totlist, 1, 0, m, w, n);
  page_select_counter();
  auto_page_breaks = 0;
}

std::string formatted(const char* pattern, int value) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}
std::string formatted(const char* pattern, const std::string& value) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, value.c_str());
  return text;
}

// The end-of-term year: "%d" of the calendar year, or "year %d" of the term.
std::string end_year_text(const char* calendar_pattern, const char* year_pattern) {
  return calendar() ? formatted(calendar_pattern, leadin->yr + term()) : formatted(year_pattern, term());
}
}  // namespace

std::int16_t lead_summary_page(std::int16_t id, std::int16_t page_index) {
  begin_table_page(page_index);
  const int plans = plan_count();
  const int t = kind();
  const int m = page_left_margin(id), w = page_table[id].width;
  // Assumptions that run onto a further page leave theirs with its footer.
  set_footer_params(totlist, 1, 0, m, w, 3);
  projection_assumptions_block(0, 0, id);
  double family[MAX_PLANS] = {}, organization[MAX_PLANS] = {}, taxes[MAX_PLANS] = {}, benefit[MAX_PLANS] = {};
  double placed[MAX_PLANS] = {}, established[MAX_PLANS] = {};
  bool fees = false;
  const bool estate_kind = t == NON_GRANTOR || t == SUPER_GRANTOR;
  for (int i = 0; i < plans; ++i) {
    family[i] = lead_family_benefit(i, less_gain_tax());
    organization[i] = lead_organization_benefit(i);
    const double a = estate_kind ? result(10, i) : 0;
    const double b = leadin->pay_gst && (estate_kind || (t == TESTAMENTARY && letter(i) != 'n')) ? result(16, i) : 0;
    const double c = less_gain_tax() ? result(11, i) : 0;
    const double f = config_header->fees_on_detail_only ? 0 : lead_pvs(i, yr_fees);
    const double d = t == TESTAMENTARY && letter(i) == 'n' && leadin->pay_gst ? result(16, i) : 0;
    const double e = t == TESTAMENTARY ? result(10, i) : 0;
    const double g = estate_kind ? result(2, i) + result(12, i) : 0;
    taxes[i] = lead_pv(a + b + c) + lead_pvs(i, yr_tax) + f + d + e + g;
    if ((t == GRANTOR || t == SUPER_GRANTOR) && letter(i) != 'n') taxes[i] -= result(17, i);
    // The total foots with the two rows as printed (whole dollars).
    benefit[i] = page_helpers::whole_dollars(family[i]) + page_helpers::whole_dollars(organization[i]);
    placed[i] = result(1, i);
    established[i] = result(0, i);
    fees = fees || (!config_header->fees_on_detail_only && total(7, i) != 0);
  }
  // On a turned page in a font larger than 14 points the heads and rows are
  // set as a turned year table's are: such a page held the heads over one
  // row, at 20 points a page for each row.
  const double page_scale = get_font_scale();
  turned_year_table turned(page_scale);
  const auto heads = [plans, m] { print_lead_plan_heads(plans, m + 30, 42); };
  if (turned.font() != page_scale) set_font_plain(turned.font());
  // A row carries out the break the rows before made due, with the heads
  // on the new page, where the table is set smaller.
  const auto row = [&](const std::string& label, const double* values) {
    if (turned.in_smaller_line()) turned.turn_page(heads);
    print_lead_amount_row(label.c_str(), values, plans, m);
  };
  keep_heads_with_rows();
  // (Where they go on to the next page, their blank lines give way there as
  // on a continued page.)
  turned.start(heads, heads);
  // Else the line writer sets the heads on each page the rows go on to.
  std::optional<ContinuedHeads> continued;
  if (!turned.in_smaller_line()) continued.emplace(heads, true);
  if (const std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;
  // Set smaller, the blank lines between the rows give way where the page
  // of the heads has no room for the table's rows with them (a large font
  // under a lowered top): else the rows went on a page each, the total
  // alone.
  const int establish =
      t == TESTAMENTARY || (t == NON_GRANTOR && (leadin->principal_method == 0 || leadin->principal_method == 2)) ? 1
                                                                                                                  : 0;
  const int table_lines = 1 + establish + 2 + (leadin->pv_rate != 0 ? 1 : 0) + 1 + (less_gain_tax() ? 1 : 0) + 6;
  const bool close = turned.in_smaller_line() && !lines_fit(table_lines - 1);
  const auto blank = [&](int lines) {
    if (!close) advance_lines(lines);
  };
  row("Principal Placed in Plan", placed);
  if (establish != 0) row("Principal and Tax to Establish Plan", established);
  blank(2);
  if (leadin->pv_rate != 0) {
    if (turned.in_smaller_line()) turned.turn_page(heads);
    print_present_value_at_line(m, leadin->pv_rate, 1);
  }
  row(t == GRANTOR ? "Benefit to Donor" : "Benefit to Family", family);
  if (less_gain_tax()) line("Less Capital Gains Tax", m + 2);
  blank(1);
  // The last three rows (a blank line between) go on to a page together: a
  // break is due where the last of them would fill the page.
  check_lines_fit(close ? 2 : 4);
  row(formatted("Benefit to %s", diagram_organization_name()), organization);
  blank(1);
  const char* tax_label = (t == GRANTOR || t == SUPER_GRANTOR) ? (fees ? "Net Taxes and Fees" : "Net Taxes")
                                                               : (fees ? "Total Taxes and Fees" : "Total Taxes");
  row(tax_label, taxes);
  blank(1);
  row("Total Benefit", benefit);
  // A break the last row made due is taken in the page's line too.
  turned.turn_page();
  if (turned.font() != page_scale) set_font_plain(page_scale);
  turned.end();
  end_table_page(m, w, 3);
  return 0;
}

namespace {

// The benefits and tax page: the figures of each plan, gathered once, and
// the rows printed from them group by group.
struct benefits_and_tax {
  enum {
    AVG,
    BEFORE,
    AFTER,
    UNREAL,
    POTENTIAL,
    ESTATE,
    TAXABLE,
    FED,
    REMAIN,
    NO_TRUST_TAX,
    GIFT_ESTATE_TAX,
    GST,
    GST_NEEDED,
    FEES,
    INCOME_TAX,
    AFTER_TERM,
    DISTRIBUTED,
    TOTAL,
    GROUP0,
    GROUP1,
    GROUP2
  };
  const int plans = plan_count();
  const int t = kind();
  const int n = term();
  const int m;
  const bool estate_kind = t == NON_GRANTOR || t == SUPER_GRANTOR;
  const bool gain = less_gain_tax();
  double v[24][MAX_PLANS] = {};
  bool average = false, unitrust = false, annuity = false, any_n = false, any_not_n = false, no_trust_tax = false,
       gift_tax = false;
  bool by_trust_gst = false, by_no_trust_gst = false, fees = false;
  bool not_n[MAX_PLANS] = {}, is_n[MAX_PLANS] = {};
  double g[MAX_PLANS] = {};
  std::string organization;

  explicit benefits_and_tax(int left) : m(left) {}

  // Set where the rows are set smaller than the page (a turned page in a
  // large font): every row first carries out the break the rows before made
  // due, in the page's line, and sets the column heads on the new page. The
  // row writers below stand in for the file's own with that step first.
  turned_year_table* turned = nullptr;
  void turn() const {
    if (turned != nullptr) turned->turn_page([this] { print_lead_plan_heads(plans, m + 30, 42); });
  }
  void print_lead_amount_row(const char* label, const double* values, int count, int left) const {
    turn();
    ::print_lead_amount_row(label, values, count, left);
  }
  void print_lead_flagged_amount_row(const char* label, const double* values, const bool* show, int count,
                                     int left) const {
    turn();
    ::print_lead_flagged_amount_row(label, values, show, count, left);
  }
  void print_lead_amount_row_blank_zero(const char* label, const double* values, int count, int left) const {
    turn();
    ::print_lead_amount_row_blank_zero(label, values, count, left);
  }
  void print_lead_factor_row(const char* label, const double* values, int count, int left) const {
    turn();
    ::print_lead_factor_row(label, values, count, left);
  }
  void print_present_value_at_line(int left, double rate, int lines) const {
    turn();
    ::print_present_value_at_line(left, rate, lines);
  }
  void line(const std::string& text, int left) const {
    turn();
    ::line(text, left);
  }

  double* group(int k, double* out) const {
    for (int i = 0; i < plans; ++i) out[i] = result(k, i);
    return out;
  }

  // Each plan's figures, and which rows the plans call for.
  void gather() {
    for (int i = 0; i < plans; ++i) {
      const char l = letter(i);
      v[AVG][i] = n > 0 ? total(4, i) / n : 0;
      v[BEFORE][i] = lead_family_benefit(i, false);
      v[AFTER][i] = lead_family_benefit(i, true);
      if (gain) {
        v[UNREAL][i] = lead_pv(total(0, i) - total(1, i));
        v[POTENTIAL][i] = lead_pv(result(11, i));
      }
      v[ESTATE][i] = leadin->donor_estate;
      // Made of the rows as they are printed (whole dollars), so that it foots
      // with the principal and the deduction above it.
      const auto shown = [](double x) { return round_decimal(x, 0, 1); };
      v[TAXABLE][i] = t == TESTAMENTARY ? shown(leadin->donor_estate) - shown(result(5, i))
                                        : (l == 'n' ? 0 : shown(result(1, i)) - shown(result(5, i)));
      v[FED][i] = result(8, i) + result(10, i);
      v[REMAIN][i] =
          leadin->donor_estate - result(8, i) - result(10, i) - result(1, i) - (l == 'n' ? result(16, i) : 0);
      if (estate_kind && l == 'n' && result(10, i) != 0) {
        v[NO_TRUST_TAX][i] = lead_pv(result(10, i));
        no_trust_tax = true;
      }
      if (estate_kind && l != 'n' && result(10, i) != 0 && config_header->show_lead_estate_tax) {
        v[GIFT_ESTATE_TAX][i] = lead_pv(result(10, i));
        gift_tax = true;
      }
      v[GST][i] = t == TESTAMENTARY && l == 'n' ? result(16, i) : lead_pv(result(16, i));
      v[GST_NEEDED][i] =
          leadin->pay_gst && result(14, i) != 0 ? leadin->gst_exmax[i] / result(14, i) * result(13, i) : 0;
      v[FEES][i] = lead_pvs(i, yr_fees);
      v[INCOME_TAX][i] = lead_pvs(i, yr_tax);
      v[AFTER_TERM][i] = lead_pv(total(0, i));
      v[DISTRIBUTED][i] = lead_pvs(i, yr_payout);
      // The total foots with the two rows as printed (whole dollars).
      v[TOTAL][i] = page_helpers::whole_dollars(v[DISTRIBUTED][i]) +
                    page_helpers::whole_dollars(gain ? v[AFTER][i] : v[BEFORE][i]);
      average = average || l == 'u' || (l == 'a' && (schedule(i) == 1 || schedule(i) == 2));
      unitrust = unitrust || l == 'u';
      annuity = annuity || l == 'a';
      is_n[i] = l == 'n';
      not_n[i] = !is_n[i];
      any_n = any_n || is_n[i];
      any_not_n = any_not_n || not_n[i];
      if (estate_kind || (t == TESTAMENTARY && charitable(i)))
        by_trust_gst = true;
      else
        by_no_trust_gst = true;
      fees = fees || (!config_header->fees_on_detail_only && total(7, i) != 0);
    }
  }

  // The gift's rows, counted: the last of them may go over with the term's.
  int gift_rows = 0, keep_from = -1, keep_lines = 0;
  void gift_row(const char* label, const double* values, int count, int left) {
    if (gift_rows++ == keep_from) check_lines_fit(keep_lines);
    print_lead_amount_row(label, values, count, left);
  }

  // The rows of the term (the fees, the income tax, the principal left).
  int term_rows() const {
    return (fees ? 1 : 0) + ((t == NON_GRANTOR || t == TESTAMENTARY) && any_not_n ? 1 : 0) +
           (t == NON_GRANTOR && any_n ? 1 : 0) + (t == TESTAMENTARY && any_n ? 1 : 0) +
           (t == GRANTOR || t == SUPER_GRANTOR ? 1 : 0) + 1;
  }

  // A page going on carries three rows at least: where the term has fewer,
  // the gift's last rows go over with them (the blank line and the present
  // value's line between).
  void keep_gift_rows_with_term() {
    keep_from = -1;
    if (t == TESTAMENTARY || term_rows() >= 3) return;
    gift_rows = 0;
    // Counted, not written: no break is taken.
    turned_year_table* const turning = std::exchange(turned, nullptr);
    lay_out_unwritten([this] { print_gift_rows_counted(); });
    turned = turning;
    const int kept = 3 - term_rows();
    if (gift_rows < kept + 3) return;
    keep_from = gift_rows - kept;
    keep_lines = kept + 1 + (leadin->pv_rate != 0 ? 1 : 0) + term_rows() - 1;
  }

  // The gift: the principal placed, the payment and the taxes of the gift
  // year or the estate.
  void print_gift_rows() {
    keep_gift_rows_with_term();
    gift_rows = 0;
    print_gift_rows_counted();
  }
  void print_gift_rows_counted() {
    gift_row("Principal Placed in Plan", group(1, g), plans, m);
    // A unitrust pays a unitrust amount, not an annuity.
    const char* paid = !average   ? "Annuity to %s"
                       : unitrust ? (annuity ? "Average Payment to %s" : "Average Unitrust Amount to %s")
                                  : "Average Annuity to %s";
    gift_row(formatted(paid, organization).c_str(), v[AVG], plans, m);
    if (estate_kind) {
      gift_row(t == NON_GRANTOR ? "Gift Tax Deduction" : "Gift Tax and Income Tax Deduction", group(5, g), plans, m);
      gift_row("Taxable Gift", v[TAXABLE], plans, m);
      gift_row(calendar() ? formatted("Gift Tax (paid %d by donor)", leadin->yr).c_str()
                          : "Gift Tax (paid in gift year by donor)",
               group(2, g), plans, m);
      if (lead_trust_pay_cg())
        gift_row(calendar() ? formatted("CG Tax on Gift Tax (paid %d by donor)", leadin->yr).c_str()
                            : "CG Tax on Gift Tax (paid in gift year by donor)",
                 group(12, g), plans, m);
      if (t == NON_GRANTOR && (leadin->principal_method == 0 || leadin->principal_method == 2))
        gift_row("Principal and Tax to Establish Plan", group(0, g), plans, m);
    }
    if (t == GRANTOR) gift_row("Income Tax Deduction", group(5, g), plans, m);
    if (t == GRANTOR || t == SUPER_GRANTOR) gift_row("Income Tax Savings", group(17, g), plans, m);
    if (t == TESTAMENTARY) {
      const std::string paid = calendar() ? formatted("Plan (paid %d)", leadin->yr) : "Plan (paid in gift year)";
      advance_lines(1);
      gift_row("Donor's Estate", v[ESTATE], plans, m);
      gift_row("Estate Tax Deduction", group(5, g), plans, m);
      gift_row("Taxable Estate", v[TAXABLE], plans, m);
      gift_row(calendar() ? formatted("Federal Estate Tax (paid %d)", leadin->yr).c_str()
                          : "Federal Estate Tax (paid in gift year)",
               v[FED], plans, m);
      advance_lines(1);
      gift_row("Estate Tax Savings from Plan", group(9, g), plans, m);
      gift_row("Net Estate Tax Attributable to", group(10, g), plans, m);
      line(paid, m + 2);
      gift_row("Principal and Tax to Establish Plan", group(0, g), plans, m);
      advance_lines(1);
      gift_row("Remaining Estate to Family", v[REMAIN], plans, m);
    }
  }

  // Over the term: fees, income tax, the principal left and the estate tax
  // of the gift.
  void print_term_rows() {
    advance_lines(1);
    if (leadin->pv_rate != 0) print_present_value_at_line(m, leadin->pv_rate, 1);
    // The rows of the term go on to a page together, never one or two alone.
    check_lines_fit(term_rows() - 1);
    if (fees) print_lead_amount_row("Total Management Fees", v[FEES], plans, m);
    if ((t == NON_GRANTOR || t == TESTAMENTARY) && any_not_n)
      print_lead_flagged_amount_row("Total Income Tax Paid Over Term by Trust", v[INCOME_TAX], not_n, plans, m);
    if (t == NON_GRANTOR && any_n)
      print_lead_flagged_amount_row("Total Income Tax Paid Over Term by Donor", v[INCOME_TAX], is_n, plans, m);
    if (t == TESTAMENTARY && any_n)
      print_lead_flagged_amount_row("Total Income Tax Paid Over Term by Family", v[INCOME_TAX], is_n, plans, m);
    if (t == GRANTOR || t == SUPER_GRANTOR)
      print_lead_amount_row("Total Income Tax Paid Over Term by Donor", v[INCOME_TAX], plans, m);
    print_lead_amount_row(formatted(n == 1 ? "Principal after %d Year" : "Principal after %d Years", n).c_str(),
                          v[AFTER_TERM], plans, m);
    advance_lines(1);
    if (no_trust_tax)
      print_lead_amount_row_blank_zero(
          end_year_text("Estate Tax on No Trust (paid %d)", "Estate Tax on No Trust (paid year %d)").c_str(),
          v[NO_TRUST_TAX], plans, m);
    if (gift_tax) {
      print_lead_amount_row_blank_zero("Estate Tax Due to Taxable Gift from", v[GIFT_ESTATE_TAX], plans, m);
      line(end_year_text("Establishing Plan (paid %d by estate)", "Establishing Plan (paid year %d by estate)"), m + 2);
    }
    if (no_trust_tax || gift_tax) advance_lines(1);
  }

  void print_gst_and_gain_rows() {
    if (t != GRANTOR && leadin->pay_gst) {
      if (annuity) {
        double allocate[MAX_PLANS] = {};
        for (int i = 0; i < plans; ++i) allocate[i] = leadin->gst_exmax[i];
        print_lead_amount_row("GST Exemption to Allocate", allocate, plans, m);
        print_lead_amount_row("GST Adjusted Exemption", group(14, g), plans, m);
        print_lead_amount_row("GST Exemption Actually Needed", v[GST_NEEDED], plans, m);
      }
      print_lead_amount_row("GST Exemption Used", group(13, g), plans, m);
      print_lead_factor_row("GST Inclusion Ratio", group(15, g), plans, m);
      if (t == TESTAMENTARY) {
        print_lead_amount_row("Generation Skipping Tax", v[GST], plans, m);
        if (by_trust_gst) line(end_year_text("(paid %d by trust)", "(paid year %d by trust)"), m);
        if (by_no_trust_gst)
          line(calendar() ? formatted("(paid %d by No Trust)", leadin->yr) : "(paid in gift year by No Trust)", m);
      } else {
        print_lead_amount_row(
            end_year_text("Generation Skipping Tax (%d)", "Generation Skipping Tax (year %d)").c_str(), v[GST], plans,
            m);
      }
      advance_lines(1);
    }
    if (gain) {
      print_lead_amount_row(end_year_text("Unrealized Capital Gain (%d)", "Unrealized Capital Gain (year %d)").c_str(),
                            v[UNREAL], plans, m);
      print_lead_amount_row(
          end_year_text("Potential Capital Gains Tax (%d)", "Potential Capital Gains Tax (year %d)").c_str(),
          v[POTENTIAL], plans, m);
      advance_lines(1);
    }
  }

  // The benefits, in bold, and what they are made of: they go on to a
  // page together, never the total or two alone.
  void print_benefit_rows() {
    std::string why;
    if (t == NON_GRANTOR)
      why = leadin->principal_method == 1
                ? "(ending principal less taxes)"
                : end_year_text("(ending principal less taxes in %d)", "(ending principal less taxes in year %d)");
    else if (t == GRANTOR || t == SUPER_GRANTOR)
      why = "(ending principal less net taxes)";
    else if (gain && leadin->pay_gst)
      why = end_year_text("(ending principal less taxes in %d)", "(ending principal less taxes in year %d)");
    else if (gain)
      why = end_year_text("(ending principal less CG tax in %d)", "(ending principal less CG tax in year %d)");
    else if (leadin->pay_gst)
      why = end_year_text("(ending principal less GST tax in %d)", "(ending principal less GST tax in year %d)");
    // The three rows (and the line under the first) go on to a page
    // together: a break is due where the last of them would fill the page.
    check_lines_fit(why.empty() ? 2 : 3);
    table_bold(true);
    print_lead_amount_row(t == GRANTOR ? "Benefit to Donor" : "Benefit to Family", gain ? v[AFTER] : v[BEFORE], plans,
                          m);
    table_bold(false);
    if (!why.empty()) line(why, m + 2);
    table_bold(true);
    print_lead_amount_row(formatted("Total Distributed to %s", organization).c_str(), v[DISTRIBUTED], plans, m);
    print_lead_amount_row("Total Benefit", v[TOTAL], plans, m);
    table_bold(false);
  }
};

}  // namespace

std::int16_t benefits_and_tax_page(std::int16_t id, std::int16_t page_index) {
  begin_table_page(page_index);
  const int m = page_left_margin(id), w = page_table[id].width;
  benefits_and_tax page(m);
  // Assumptions that run onto a further page leave theirs with its footer.
  set_footer_params(totlist, 1, 0, m, w, 2);
  projection_assumptions_block(0, 0, id);
  page.gather();
  const int plans = page.plans;
  // On a turned page in a font larger than 16 points the heads and rows are
  // set as a turned year table's are: such a page held the heads over one
  // row.
  const double page_scale = get_font_scale();
  turned_year_table turned(page_scale, 160);
  if (turned.font() != page_scale) {
    set_font_plain(turned.font());
    page.turned = &turned;
  }
  keep_heads_with_rows();
  turned.turn_page();
  print_lead_plan_heads(plans, m + 30, 42);
  // Else the line writer sets the heads on each page the rows go on to.
  std::optional<ContinuedHeads> continued;
  if (page.turned == nullptr) continued.emplace([plans, m] { print_lead_plan_heads(plans, m + 30, 42); }, true);
  if (const std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;
  page.organization = diagram_organization_name();
  page.print_gift_rows();
  page.print_term_rows();
  if (const std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;
  page.print_gst_and_gain_rows();
  page.print_benefit_rows();
  if (const std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;
  // A break the last row made due is taken in the page's line too.
  turned.turn_page();
  if (turned.font() != page_scale) set_font_plain(page_scale);
  turned.end();
  end_table_page(m, w, 2);
  return 0;
}

std::int16_t lead_cash_flow_page(std::int16_t id, std::int16_t page_index) {
  begin_table_page(page_index);
  const int plans = plan_count();
  const int n = term();
  const double pv = leadin->pv_rate;
  const int m = page_left_margin(id), w = page_table[id].width;
  std::vector<double> principal[MAX_PLANS], payments[MAX_PLANS];
  for (int i = 0; i < plans; ++i) {
    principal[i].assign(static_cast<std::size_t>(n) + 1, 0);
    payments[i].assign(static_cast<std::size_t>(n) + 1, 0);
    const double* v = yearly_doubles(yearly_results, i, yr_value);
    const double* p = yearly_doubles(yearly_results, i, yr_payout);
    for (int y = 0; y <= n; ++y) {
      const double d = pv == 0 ? 1 : std::pow(1 + pv, y);
      principal[i][static_cast<std::size_t>(y)] = series_at(v, y) / d;
      payments[i][static_cast<std::size_t>(y)] = series_at(p, y) / d;
    }
  }
  set_footer_params(totlist, 1, 0, m, w, 2);
  projection_assumptions_block(0, 0, id);
  const double page_scale = get_font_scale();
  const std::string organization = diagram_organization_name();
  // "Payout to" and the organization's name, a line a word group that fits
  // the column; the principal's head stands on the last two lines.
  std::vector<std::string> payee = head_lines(organization, 10);
  payee.insert(payee.begin(), "Payout to");
  // The table's font steps down where a larger presentation font would run
  // a head or a figure (the first year's with "$", the totals in bold) into
  // the next column, the last past the right margin; the rows keep the
  // page's line.
  std::vector<std::string> principal_figures, payment_figures, captions;
  for (int i = 0; i < plans; ++i) {
    char figure[64];
    format_number(principal[i][0], figure, 0, 0, 1);
    principal_figures.emplace_back(figure);
    double sum = 0, largest = 0;
    for (double x : principal[i]) largest = std::max(largest, std::fabs(x));
    format_number(largest, figure, 0, 0, 0);
    principal_figures.emplace_back(figure);
    for (double x : payments[i]) sum += x;
    format_number(sum, figure, 0, 0, 0);
    payment_figures.emplace_back(figure);
    captions.push_back(lead_payout_text(i, payout_rate_decimals, false));
    if (const lead_plan_descriptor* d = descriptor(i))
      for (const char* caption : d->caption)
        if (caption != nullptr) captions.emplace_back(caption);
  }
  const KeptLinePitch pitch(page_scale);
  turned_year_table turned(
      std::min({year_table_font_scale({"Year-End", "Principal"}, principal_figures, 12),
                year_table_font_scale(payee, payment_figures, 10), year_table_font_scale({}, captions, 23)}));
  if (turned.font() != page_scale) set_font_plain(turned.font());
  page_helpers::start_year_table((pv != 0 ? 1 : 2) + 4 + 1 + 4 + 1, n + 1);
  turned.turn_page();
  // The plan heads: payout, then the three caption words, centred per plan.
  advance_lines(pv != 0 ? 1 : 2);
  table_bold(true);
  for (int row = 0; row < 4; ++row) {
    begin_table_row(plans + 1, m + 4, 23);
    move_to_column(m + 4);
    for (int i = 0; i < plans; ++i) {
      std::string text;
      if (row == 0)
        text = lead_payout_text(i, payout_rate_decimals, false);
      else if (const lead_plan_descriptor* d = descriptor(i); d != nullptr && d->caption[row - 1] != nullptr)
        text = d->caption[row - 1];
      if (row == 0) arm_payout_rate(i);
      if (i + 1 < plans)
        write_centered_cell(text.c_str(), 23);
      else
        write_centered(text.c_str(), 23);
    }
    end_columns_advance_lines(1);
  }
  advance_lines(1);
  table_bold(false);
  const int head_rows = static_cast<int>(payee.size());
  const auto column_heads = [&] {
    const TableHeads heads;
    for (int row = 0; row < head_rows; ++row) {
      const bool last = row == head_rows - 1;
      const char* principal_head = last ? "Principal" : row == head_rows - 2 ? "Year-End" : "";
      begin_table_row(2 * plans + 1, m + 4, 13);
      move_to_column(m);
      write_left_cell(last ? "YR" : "", 4);
      for (int i = 0; i < plans; ++i) {
        write_centered_cell(principal_head, 13);
        if (i + 1 < plans)
          write_centered_cell(payee[static_cast<std::size_t>(row)].c_str(), 10);
        else
          write_centered(payee[static_cast<std::size_t>(row)].c_str(), 10);
      }
      end_columns_advance_lines(1);
    }
    heads_blank_lines(1);
  };
  const std::int16_t* calendar_years = yearly_words(yearly_results, 0, yr_year);
  // The payout columns, so that their rows add up to the total row.
  page_helpers::footing_column footed[MAX_PLANS];
  for (int y = 0; y <= n; ++y) {
    if (past_wanted_page()) break;
    turned.keep_last_years_with_total(y, n);
    if (!turned.turn_page(column_heads) && y == 0) column_heads();
    begin_table_row(2 * plans + 1, m + 4, 13);
    move_to_column(m);
    write_left_cell(format_year_label(calendar_years != nullptr ? calendar_years[y] : leadin->yr + y, y).c_str(), 4);
    for (int i = 0; i < plans; ++i) {
      amount_cell(principal[i][static_cast<std::size_t>(y)], 12, y == 0, false);
      advance_columns(1);
      amount_cell(footed[i].next(payments[i][static_cast<std::size_t>(y)]), 10, y == 0, i + 1 == plans);
    }
    end_columns_advance_lines(1);
  }
  const bool blank = turned.blank_over_total();
  turned.turn_page(column_heads);
  if (blank) advance_lines(1);
  table_bold(true);
  begin_table_row(2 * plans + 1, m + 4, 13);
  move_to_column(m);
  write_left_cell("TOT", 4);
  const int gap = blank ? 1 : 0;
  for (int i = 0; i < plans; ++i) {
    double sum = 0;
    for (double x : payments[i]) sum += x;
    sum_rows_above(1 + gap, 1 + gap);
    amount_cell(principal[i][static_cast<std::size_t>(n)], 12, false, false);
    advance_columns(1);
    sum_rows_above(n + 1 + gap, 1 + gap);
    amount_cell(sum, 10, false, i + 1 == plans);
  }
  end_columns_advance_lines(1);
  table_bold(false);
  if (turned.font() != page_scale) set_font_plain(page_scale);
  turned.end();
  end_table_page(m, w, 2);
  return 0;
}

// ---- Detailed Cash Flow Analysis

namespace {
constexpr int dcf_column = 12;

// Grantor and super grantor charitable plans show the principal before the
// income tax the donor pays.
bool principal_first(int plan) { return (kind() == GRANTOR || kind() == SUPER_GRANTOR) && charitable(plan); }

void dcf_row_start(int m, const char* label, int columns) {
  begin_table_row(columns, m + 4, dcf_column);
  move_to_column(m);
  write_left_cell(label, 4);
}

void dcf_text_row(int m, const char* first, const char* const* texts, int count) {
  dcf_row_start(m, first, count + 1);
  for (int k = 0; k < count; ++k) {
    if (k + 1 < count)
      write_right_cell(texts[k], dcf_column);
    else
      write_right(texts[k], dcf_column);
  }
  end_columns_advance_lines(1);
}

std::string rate_text(double fraction) { return format_rate_text(fraction * 100, 3, 0, 0, 0); }
}  // namespace

void print_lead_dcf_heads(int plan, int year_index, int m) {
  print_lead_option_caption(plan, m);
  heads_blank_lines(2);
  const std::string organization = diagram_organization_name();
  const char* tax_word = letter(plan) == 'n' ? (kind() == TESTAMENTARY ? "Family" : "Donor") : "Trust";
  const bool swap = principal_first(plan);
  const char* row1[6] = {
      "Capital", "Income", "Payout to", "Mgmt", swap ? "Year-End" : tax_word, swap ? "Donor" : "Year-End"};
  const char* row2[6] = {"Apprec.",
                         "",
                         organization.c_str(),
                         "Fees",
                         swap ? "Principal" : "Income Tax",
                         swap ? "Income Tax" : "Principal"};
  // The organization's name in lines that fit the column, under "Payout
  // to"; the other heads stand on the last two lines.
  std::vector<std::string> payee = head_lines(organization, dcf_column - 1);
  payee.insert(payee.begin(), "Payout to");
  const int rows = static_cast<int>(payee.size());
  for (int row = 0; row < rows; ++row) {
    const bool last = row == rows - 1, before_last = row == rows - 2;
    const char* texts[6];
    for (int k = 0; k < 6; ++k) texts[k] = last ? row2[k] : before_last ? row1[k] : "";
    texts[2] = payee[static_cast<std::size_t>(row)].c_str();
    dcf_text_row(m, last ? "YR" : "", texts, 6);
  }
  const int j = std::clamp(year_index, 0, MAX_YEARS - 1);
  const std::string a = rate_text(leadin->appreciation[plan][j]), y = rate_text(leadin->yield[plan][j]);
  const char* row3[2] = {a.c_str(), y.c_str()};
  dcf_text_row(m, "", row3, 2);
}

namespace {

// The yearly series of a year row.
struct lead_dcf_series {
  const double* income;
  const double* principal;
  const double* tax;
  const double* fees;
  const double* payout;
  const double* appreciation;
};

void write_year_zero_row(int m, const std::string& label, const double* principal, bool swap) {
  dcf_row_start(m, label.c_str(), 7);
  for (int k = 0; k < 4; ++k) skip_cell_end_column(dcf_column);
  if (swap) {
    amount_cell(series_at(principal, 0), dcf_column, true, false);
    advance_columns(dcf_column);
  } else {
    skip_cell_end_column(dcf_column);
    amount_cell(series_at(principal, 0), dcf_column, true, true);
  }
  end_columns_advance_lines(1);
}

// The rate-change rows before a year's row: the cost of a sale and the new
// rates.
void write_rate_change_rows(int plan, int y, int m, const double* principal, const double* cost_of_sale) {
  const sale_flags& f = leadin->flags[plan][y];
  const double cost = series_at(cost_of_sale, y);
  if (cost != 0) {
    begin_table_row(2, m + 64, dcf_column);
    move_to_column(m + 64);
    print_number(-cost, dcf_column, 0, 0);
    end_columns_advance_lines(1);
  } else {
    advance_lines(1);
  }
  const bool changed_a = leadin->appreciation[plan][y] != leadin->appreciation[plan][y - 1];
  const bool changed_y = leadin->yield[plan][y] != leadin->yield[plan][y - 1];
  const std::string a = changed_a ? rate_text(leadin->appreciation[plan][y]) : "";
  const std::string yi = changed_y ? rate_text(leadin->yield[plan][y]) : "";
  const bool sale = (f.word & SALE_CH_SELL) != 0 && (f.word & SALE_SELL) != 0;
  begin_table_row(6, m + 4, dcf_column);
  move_to_column(m);
  write_left_cell(sale ? "Sale" : "", 4);
  if (cost != 0) {
    write_right_cell(a.c_str(), dcf_column);
    write_right_cell(yi.c_str(), dcf_column);
    advance_columns(36);
    print_number(series_at(principal, y - 1) - cost, dcf_column, 0, 0);
  } else {
    write_right_cell(a.c_str(), dcf_column);
    write_right(yi.c_str(), dcf_column);
  }
  end_columns_advance_lines(1);
}

void write_year_row(int m, const std::string& label, int y, bool swap, const lead_dcf_series& s,
                    page_helpers::footing_column* footed) {
  const auto& [income, principal, tax, fees, payout, appreciation] = s;
  const bool dollar = y == 1;
  dcf_row_start(m, label.c_str(), 7);
  amount_cell(footed[0].next(series_at(appreciation, y)), dcf_column, dollar, false);
  amount_cell(footed[1].next(series_at(income, y)), dcf_column, dollar, false);
  amount_cell(footed[2].next(series_at(payout, y)), dcf_column, dollar, false);
  amount_cell(footed[3].next(series_at(fees, y)), dcf_column, dollar, false);
  if (swap) {
    amount_cell(series_at(principal, y), dcf_column, false, false);
    amount_cell(footed[4].next(series_at(tax, y)), dcf_column, dollar, true);
  } else {
    amount_cell(footed[4].next(series_at(tax, y)), dcf_column, dollar, false);
    amount_cell(series_at(principal, y), dcf_column, false, true);
  }
  end_columns_advance_lines(1);
}

// The total row, under a blank line where `blank`.
void write_total_row(int plan, int m, int line, int last_year_line, double appreciation_sum, double income_sum,
                     bool swap, bool blank) {
  if (blank) {
    advance_lines(1);
    ++line;
  }
  table_bold(true);
  dcf_row_start(m, "TOT", 7);
  // Sums over every line of the table; the principal is the last year row's
  // own, whatever change rows stand between it and the total.
  const auto total_cell = [&](double x, bool last) {
    sum_rows_above(line, blank ? 2 : 1);
    amount_cell(x, dcf_column, true, last);
  };
  total_cell(appreciation_sum, false);
  total_cell(income_sum, false);
  total_cell(total(4, plan), false);
  total_cell(total(7, plan), false);
  const auto principal_total = [&](bool last) {
    sum_rows_above(line - last_year_line, line - last_year_line);
    amount_cell(total(0, plan), dcf_column, true, last);
  };
  if (swap) {
    principal_total(false);
    total_cell(total(6, plan), true);
  } else {
    total_cell(total(6, plan), false);
    principal_total(true);
  }
  end_columns_advance_lines(1);
  table_bold(false);
}

// The present values at the case's rate, under the totals.
void write_present_value_row(int plan, int m, double pv, bool swap) {
  advance_lines(2);
  dcf_row_start(m, "PV", 7);
  skip_cell_end_column(dcf_column);
  skip_cell_end_column(dcf_column);
  amount_cell(lead_pvs(plan, yr_payout), dcf_column, true, false);
  amount_cell(lead_pvs(plan, yr_fees), dcf_column, true, false);
  if (swap) {
    amount_cell(lead_pv(total(0, plan)), dcf_column, true, false);
    amount_cell(lead_pvs(plan, yr_tax), dcf_column, true, true);
  } else {
    amount_cell(lead_pvs(plan, yr_tax), dcf_column, true, false);
    amount_cell(lead_pv(total(0, plan)), dcf_column, true, true);
  }
  end_columns_advance_lines(1);
  print_rate_in_parentheses(m, pv, 1);
}

}  // namespace

std::int16_t lead_detailed_cash_flow_page(std::int16_t id, std::int16_t page) {
  const std::int16_t suppressed_on_entry = output_suppressed;
  auto_page_breaks = 1;
  std::int16_t within = 0;
  const int plan = lead_dcf_page_option(page, &within);
  begin_page_run(within);
  const auto done = [&] {
    auto_page_breaks = 0;
    output_suppressed = suppressed_on_entry;
    return suppressed_on_entry;
  };
  if (plan < 0 || plan >= plan_count()) return done();
  const int n = term();
  const double pv = leadin->pv_rate;
  const int m = page_left_margin(id), w = page_table[id].width;
  set_footer_params(totlist, 1, 0, m, w, 2);
  const double* income = yearly_doubles(yearly_results, plan, yr_income);
  const double* principal = yearly_doubles(yearly_results, plan, yr_value);
  const double* tax = yearly_doubles(yearly_results, plan, yr_tax);
  const double* fees = yearly_doubles(yearly_results, plan, yr_fees);
  const double* payout = yearly_doubles(yearly_results, plan, yr_payout);
  const double* appreciation = yearly_doubles(yearly_results, plan, yr_appreciation);
  const double* cost_of_sale = yearly_doubles(yearly_results, plan, yr_withdrawn);
  const std::int16_t* calendar_years = yearly_words(yearly_results, plan, yr_year);
  const auto year_label = [&](int y) {
    return format_year_label(calendar_years != nullptr ? calendar_years[y] : leadin->yr + y, y);
  };
  const bool swap = principal_first(plan);
  const lead_dcf_series s{income, principal, tax, fees, payout, appreciation};

  projection_assumptions_block(plan, 0, id);
  cost_of_sale_note(leadin->yr, n, leadin->flags[plan], m, w);
  management_fee_note(leadin->princ_fees[plan], leadin->inc_fees[plan], leadin->flat_fees[plan], m, w);
  const double page_scale = get_font_scale();
  // The table's font steps down where a larger presentation font would run
  // a head or a total (in bold, with "$") into the next column, the last
  // past the right margin; the rows keep the page's line.
  std::vector<std::string> heads = head_lines(diagram_organization_name(), dcf_column - 1), figures;
  heads.insert(heads.end(), {"Capital", "Apprec.", "Income", "Payout to", "Mgmt", "Fees", "Year-End", "Principal",
                             "Income Tax", "Donor", "Trust", "Family"});
  const auto add_figure = [&figures](double x) {
    char text[64];
    format_number(x, text, 0, 0, 1);
    figures.emplace_back(text);
  };
  double largest = 0;
  for (int y = 0; y <= n; ++y) {
    largest = std::max(largest, std::fabs(series_at(principal, y)));
    heads.push_back(rate_text(leadin->appreciation[plan][y]));
    heads.push_back(rate_text(leadin->yield[plan][y]));
  }
  add_figure(largest);
  for (const double* column : {income, tax, fees, payout, appreciation}) add_figure(series_sum(column, n));
  const KeptLinePitch pitch(page_scale);
  turned_year_table turned(year_table_font_scale(heads, figures, dcf_column));
  if (turned.font() != page_scale) set_font_plain(turned.font());
  page_helpers::start_year_table((pv != 0 ? 1 : 2) + 1 + 2 + 3 + 1, n + 1);
  turned.start(
      [&] {
        advance_lines(pv != 0 ? 1 : 2);
        print_lead_dcf_heads(plan, 0, m);
        advance_lines(1);
      },
      [&] {
        print_lead_dcf_heads(plan, 0, m);
        heads_blank_lines(1);
      });
  // Year 0: the starting principal in its column.
  write_year_zero_row(m, year_label(0), principal, swap);
  // Lines of the table from the year-0 row (line 0), for the spreadsheet's sums.
  int line = 1, last_year_line = 0;
  double appreciation_sum = 0, income_sum = 0;
  // The summed columns, so that their rows add up to the total row.
  page_helpers::footing_column footed[5];
  for (int y = 1; y <= n; ++y) {
    if (past_wanted_page()) break;
    const int extra = lead_rate_change_lines(plan, y);
    // The last year row goes with the total row.
    turned.keep_last_years_with_total(y, n, 3 + extra + (pv != 0 ? 3 : 0), false);
    const auto heads = [&] {
      print_lead_dcf_heads(plan, y - 1, m);
      heads_blank_lines(1);
    };
    if (extra == 0) turned.turn_page(heads);
    if (extra != 0) {
      check_lines_fit(1 + extra);
      turned.turn_page(heads);
      write_rate_change_rows(plan, y, m, principal, cost_of_sale);
      line += 2;
    }
    write_year_row(m, year_label(y), y, swap, s, footed);
    last_year_line = line++;
    appreciation_sum += series_at(appreciation, y);
    income_sum += series_at(income, y);
  }
  // The total and present-value rows never stand on a page without the heads.
  // (The present values under it keep the blank over it.)
  bool blank = true;
  if (pv != 0)
    check_lines_fit(turned.lines_asked(5));
  else
    blank = turned.blank_over_total();
  turned.turn_page([&] {
    print_lead_dcf_heads(plan, n, m);
    heads_blank_lines(1);
  });
  write_total_row(plan, m, line, last_year_line, appreciation_sum, income_sum, swap, blank);
  if (pv != 0) write_present_value_row(plan, m, pv, swap);
  advance_lines(1);
  if (turned.font() != page_scale) set_font_plain(page_scale);
  turned.end();
  draw_page_footer(totlist, 1, 0, m, w, 2);
  return done();
}

// ---- Payout Comparison Survey

namespace {
// Texts centred in blocks at the right of their columns, one row per line.
void print_centered_text_grid(const std::vector<std::vector<std::string>>& grid, const std::vector<int>& widths,
                              int left) {
  // A column's texts share one block, as wide as its longest text: the
  // lines of a head stay centred over each other.
  std::vector<int> blocks;
  for (std::size_t c = 0; c < widths.size(); ++c) {
    std::size_t longest = 0;
    for (const auto& texts : grid)
      if (c < texts.size()) longest = std::max(longest, texts[c].size());
    const int w = widths[c];
    blocks.push_back(w <= 8 ? w : std::min<int>(w, std::max<int>(8, static_cast<int>(longest))));
  }
  for (const auto& texts : grid) {
    std::vector<std::int16_t> columns{static_cast<std::int16_t>(left)};
    for (int w : widths) columns.push_back(static_cast<std::int16_t>(w));
    begin_table_row(columns);
    move_to_column_end_cell(left);
    skip_excel_cell(10);
    // On a drawn page a text wider than its block (a long organization name)
    // pushes only the texts it would run into, never the columns after
    // them: each column starts where its heads on the other lines start.
    const bool drawn = !output_to_file();
    double column_start = pos_x, ink_end = pos_x - 1e9;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const int w = widths[c];
      const std::string& text = c < texts.size() ? texts[c] : std::string();
      const bool last = c + 1 == widths.size();
      if (drawn) pos_x = column_start;
      column_start += columns_to_units(w, 0);
      if (text.empty()) {
        if (last)
          advance_columns(w);
        else
          skip_cell_end_column(w);
        continue;
      }
      const int block = blocks[c];
      skip_cell(w - block);
      if (drawn) {
        const int field = columns_to_units(block, 0), width = measured_width(text);
        const double start = pos_x + (width < field ? (field - width) / 2 : 0);
        const double earliest = ink_end + measured_width(" ");
        if (start < earliest) pos_x += earliest - start;
        ink_end = std::max(start, earliest) + width;
      }
      if (last)
        write_centered(text.c_str(), block);
      else
        write_centered_cell(text.c_str(), block);
    }
    end_columns_advance_lines(1);
  }
}

// The heads' column widths.
constexpr int survey_head_widths[5] = {10, 12, 15, 23, 15};

bool principal_and_tax() {
  return kind() == GRANTOR || kind() == SUPER_GRANTOR || leadin->principal_method == 1 || leadin->principal_method == 2;
}

// The heads' lines, column by column from the left. The organization's
// name is broken between its words to stay within its columns (run on, a
// long name read into the heads beside it), and the heads of every column
// end on one line, over the rows: a name of three lines takes a fourth.
std::vector<std::vector<std::string>> survey_head_grid() {
  const int t = kind();
  const bool flag = principal_and_tax();
  const bool gain = less_gain_tax();
  const std::string organization = diagram_organization_name();
  const char* deduction1 = t == NON_GRANTOR    ? "Gift"
                           : t == TESTAMENTARY ? "Estate"
                           : t == GRANTOR      ? "Income"
                                               : "Gift Tax and";
  const char* deduction2 = t == SUPER_GRANTOR ? "Income Tax" : "Tax";
  const char* money2 = t == GRANTOR ? "Less" : t == SUPER_GRANTOR ? "Plus Gift Tax" : flag ? "and Tax to" : "Placed";
  const char* money3 = t == GRANTOR         ? "Tax Savings"
                       : t == SUPER_GRANTOR ? "Less Tax Savings"
                       : flag               ? "Establish Plan"
                                            : "In Plan";
  const char* net1 = !gain ? "Net" : t == GRANTOR ? "Net to Donor" : "Net to Family";
  const char* net2 = !gain ? "to " : "(Less Capital";
  const char* net3 = gain ? "Gains Tax)" : t == GRANTOR ? "Donor" : "Family";
  // A name of two lines takes the line of the words over it, which share
  // one line: the heads keep their three lines.
  const auto over_name = [](const char* first, const char* second, const std::vector<std::string>& name) {
    std::vector<std::string> lines;
    if (name.size() >= 2)
      lines = {std::string(first) + " " + second};
    else
      lines = {first, second};
    lines.insert(lines.end(), name.begin(), name.end());
    return lines;
  };
  std::vector<std::vector<std::string>> columns = {
      over_name("Payout", "to", head_lines(organization, survey_head_widths[0])),
      {deduction1, deduction2, "Deduction"},
      {"Principal", money2, money3},
      over_name("Total", "Distributed", head_lines("to " + organization, survey_head_widths[3])),
      {net1, net2, net3}};
  std::size_t rows = 0;
  for (const auto& c : columns) rows = std::max(rows, c.size());
  std::vector<std::vector<std::string>> grid(rows, std::vector<std::string>(columns.size()));
  for (std::size_t c = 0; c < columns.size(); ++c)
    for (std::size_t k = 0; k < columns[c].size(); ++k) grid[rows - columns[c].size() + k][c] = columns[c][k];
  return grid;
}

int survey_head_rows() { return static_cast<int>(survey_head_grid().size()); }

// The heads, a blank line over them unless they open a page (under its
// "Page n", which keeps a blank line of its own). They are the table's heads,
// not its body: a page of heads and a plan's name holds no survey.
void print_survey_heads(int m, bool blank_over = true) {
  if (blank_over) advance_lines(1);
  const TableHeads heads;
  print_centered_text_grid(survey_head_grid(),
                           std::vector<int>(std::begin(survey_head_widths), std::end(survey_head_widths)), m);
}

// A survey percentage with `decimals` decimals, right-aligned in `width`
// columns. Formatting it arms the spreadsheet's percent cell, where the text
// goes unpadded: with blanks before it, it would not be taken for a number.
std::string survey_percent(double percent_value, int decimals, std::size_t width) {
  char text[64];
  format_percent_fixed(text, percent_value, static_cast<std::int16_t>(decimals));
  std::string out = text;
  if (!figures_in_cells() && out.size() < width) out.insert(0, width - out.size(), ' ');
  return out;
}

void print_survey_row(const lead_results_record& results, const lead_totals_record& totals, yearly_table& yearly,
                      int plan, int row, int decimals, int m) {
  const auto group = [&](int k) { return reinterpret_cast<const double*>(&results)[3 * k + plan]; };
  const bool dollar = row == 0;
  const std::int16_t columns[7] = {static_cast<std::int16_t>(m), 10, 12, 15, 8, 15, 15};
  begin_table_row(columns);
  move_to_column_end_cell(m);
  if (charitable(plan)) {
    std::string payout;
    if (schedule(plan) == 1) {
      payout = "Step";
    } else if (schedule(plan) == 2) {
      payout = "Balloon";
    } else {
      payout = survey_percent(group(4) * 100, decimals, 5);
    }
    write_centered_cell(payout.c_str(), 10);
    const std::string deduction = survey_percent(group(1) != 0 ? group(5) / group(1) * 100 : 0.0, 1, 5);
    write_centered_cell(deduction.c_str(), 12);
  } else {
    skip_cell_end_column(10);
    skip_cell_end_column(12);
  }
  const double money = kind() == GRANTOR || kind() == SUPER_GRANTOR ? group(19)
                       : principal_and_tax()                        ? group(0)
                                                                    : group(1);
  amount_cell(money, 15, dollar, false);
  skip_cell_end_column(8);
  amount_cell(pvs_of(yearly, plan, yr_payout), 15, dollar, false);
  amount_cell(family_benefit_of(results, totals, yearly, plan, less_gain_tax()), 15, dollar, true);
  end_columns_advance_lines(1);
}
}  // namespace

int survey_steps() { return leadin->num_survey == 1 ? 20 : leadin->num_survey == 2 ? 10 : 5; }

double survey_rate(int j) { return leadin->askfirst + j * (leadin->asklast - leadin->askfirst) / survey_steps(); }

// A step whose rate is the step before's (a range of one rate) would only
// repeat that row.
bool survey_step_repeats(int j) { return j > 0 && survey_rate(j) == survey_rate(j - 1); }

int survey_rows() {
  int rows = 0;
  for (int j = 0; j <= survey_steps(); ++j) rows += survey_step_repeats(j) ? 0 : 1;
  return rows;
}

void run_payout_survey(
    int plan,
    const std::function<void(const lead_results_record&, const lead_totals_record&, yearly_table&, int row)>& row) {
  // The survey works on a copy of the case's inputs and its own records, so
  // nothing it computes reaches the case or its results.
  static leadin_record inputs;
  inputs = *leadin;
  static yearly_table yearly;
  clear_projection_arrays(yearly);
  alloc_projection_arrays(yearly, static_cast<std::int16_t>(plan_count()), static_cast<std::int16_t>(term()), 0, 0, 0);
  lead_results_record results{};
  lead_totals_record totals{};
  const double irs_rate = totlist->irs_rate;
  const auto compute = [&](int j) {
    if (inputs.lead_type == TESTAMENTARY)
      project_testamentary_lead_trust(&inputs, yearly[plan], &totals, &results, plan, irs_rate, 0);
    else
      project_lead_trust(&inputs, yearly[plan], &totals, &results, plan, irs_rate, 0);
    row(results, totals, yearly, j);
  };
  if (letter(plan) == 'r' || letter(plan) == 'n') {
    results.payment[plan] = 0;
    compute(0);
  } else if (schedule(plan) != 0) {
    results.payment[plan] = leadin->annuity[plan];
    compute(0);
  } else {
    for (int j = 0; j <= survey_steps(); ++j) {
      if (survey_step_repeats(j)) continue;
      results.payment[plan] = survey_rate(j);
      compute(j);
    }
  }
  free_projection_arrays(yearly);
}

std::int16_t payout_survey_page(std::int16_t id, std::int16_t page_index) {
  begin_table_page(page_index);
  if (count_charitable_lead_options() == 0) {
    auto_page_breaks = 0;
    return 0;
  }
  const int m = page_left_margin(id), w = page_table[id].width;
  // Assumptions that run onto a further page leave theirs with its footer.
  set_footer_params(totlist, 1, 0, m, w, 2);
  projection_assumptions_block(0, 0, id);
  // Every plan of the survey starts from the principal entered: matching a
  // later plan to the first plan's principal and tax is the case's own
  // calculation, at the case's own payouts.
  if (leadin->principal_method == 2 && plan_count() > 1)
    line("Each plan of the survey starts from the original principal.", m);
  // A plan's rows: one where its payout is not surveyed.
  const auto plan_rows = [](int plan) {
    return letter(plan) == 'r' || letter(plan) == 'n' || schedule(plan) != 0 ? 1 : survey_rows();
  };
  // The heads never end a page: they ask for the first plan's rule, caption
  // and rows too (as the plan asks below), measured where they stand.
  if (plan_count() > 0) check_lines_fit(1 + survey_head_rows() + 2 + (survey_steps() == 20 ? 2 : plan_rows(0) + 1));
  // Heads that open a page have the first caption right under them, as the
  // heads repeated on a page going on do.
  const bool heads_open_page = page_break_pending != 0;
  print_survey_heads(m);
  const auto caption = [m](int plan) {
    set_font_bold_italic(get_font_scale());
    line(lead_plan_full_name(plan), m);
    advance_lines(1);
    set_font_plain(get_font_scale());
  };
  // A plan parted over a page break is named again under the heads.
  int parted = -1;
  // Where a page going on begins, once one has.
  double next_top = -1;
  // The captions and rows under this page's heads, and whether they are
  // heads repeated from the page before.
  int lines_on_page = 0;
  bool heads_repeated = false;
  const ContinuedHeads continued(
      [m, &parted, &caption, &next_top, &lines_on_page, &heads_repeated] {
        next_top = pos_y;
        print_survey_heads(m, false);
        heads_repeated = true;
        lines_on_page = 0;
        if (parted >= 0) {
          caption(parted);
          ++lines_on_page;
        }
      },
      true);
  // A last plan of a row or two never goes on to a page alone. Where the
  // plan before it has too few rows to lend it three (see below), that plan
  // goes over whole with it, its rule left out as at any break, when the
  // two do not fit here, this page keeps rows enough under its heads (three
  // under heads repeated from the page before) and the next page holds the
  // two. Asked on the blank line over the plan's rule.
  const auto goes_over_with_last = [&](int plan, int rows) {
    if (plan + 2 != plan_count() || survey_steps() == 20 || lines_on_page < 2 || (heads_repeated && lines_on_page < 3))
      return false;
    const int next = plan_rows(plan + 1), carried = 3 - next;
    if (next >= 3 || rows - carried >= 3) return false;
    // From the rule: the caption and a blank line, the rows, a blank line,
    // the next rule, caption and blank line, the next plan's rows.
    if (!lines_fit(rows + 2) || lines_fit(rows + 6 + next)) return false;
    const double heads = pen_travel([m] { print_survey_heads(m, false); });
    return next_top < 0 || lines_free_below(next_top + heads) >= rows + 5 + next;
  };
  int decimals = 0;
  for (int j = 0; j <= survey_steps(); ++j)
    decimals = std::max<int>(decimals, decimals_needed(survey_rate(j) * 100, 3));
  for (int plan = 0; plan < plan_count(); ++plan) {
    // The plan's rule and caption never end a page, and a plan's rows stay
    // under them: when they (below a blank line) would not fit, the rule and
    // caption go over with them, so that a page never goes on with rows
    // whose plan is named only on the page before. (A survey of one plan in
    // 21 rows breaks where it must.) The rule draws no text to carry out the
    // break, which would leave it in the footer: the break is taken here, and
    // a page going on opens with the caption under the heads, without it.
    const int rows = plan_rows(plan);
    if (plan > 0 || !heads_open_page) {
      advance_lines(1);
      if (goes_over_with_last(plan, rows))
        break_before_next_text();
      else
        check_lines_fit(1 + (survey_steps() == 20 ? 2 : rows + 1));
      if (page_break_pending)
        take_page_break();
      else
        draw_rule('-', m, w, 1);
    }
    if (after_page_part_hook() != 0) {
      auto_page_breaks = 0;
      return 0;
    }
    // A last plan of a row or two never goes on to a page alone: where it
    // does not fit under this plan, this plan's last rows go over with it
    // (three rows between them), under this plan's caption again, where the
    // next page holds them.
    int part_at = -1;
    if (plan + 2 == plan_count() && survey_steps() != 20) {
      const int next = plan_rows(plan + 1), carried = 3 - next;
      if (next < 3 && rows - carried >= 3 && lines_fit(rows + 1) && !lines_fit(rows + 2 + 4 + next - 1)) {
        const double heads = pen_travel([m] { print_survey_heads(m, false); });
        if (next_top < 0 || lines_free_below(next_top + heads) + 1 >= 2 + carried + 4 + next) part_at = rows - carried;
      }
    }
    caption(plan);
    ++lines_on_page;
    const bool level = charitable(plan) && schedule(plan) == 0;
    bool stopped = false;
    run_payout_survey(plan, [&](const lead_results_record& results, const lead_totals_record& totals,
                                yearly_table& yearly, int j) {
      if (stopped) return;
      if (survey_steps() == 20 && j == 10 && after_page_part_hook() != 0) {
        stopped = true;
        return;
      }
      if (j == part_at) {
        parted = plan;
        break_before_next_text();
      }
      print_survey_row(results, totals, yearly, plan, j, level ? decimals : 0, m);
      ++lines_on_page;
    });
    parted = -1;
    if (stopped) {
      auto_page_breaks = 0;
      return 0;
    }
  }
  end_table_page(m, w, 2);
  return 0;
}

// ---- Taxation Schedule

namespace {
struct tax_layout {
  int left = 0, extra = 0, column = 14;
};

void lead_tax_head_row(const char* const* texts, const tax_layout& t) {
  begin_table_row(6, t.left + 4, t.column);
  move_to_column(t.left);
  write_left(texts[0], 4);
  // Sent to the documents as blanks too: each heading stands over its
  // figures there as on the page.
  const int shift = std::max(2, (t.column - 6) / 2);
  skip_cell(t.extra + shift);
  next_table_column();
  for (int k = 1; k <= 5; ++k) value_column_head(texts[k], t.column, shift, k == 5);
  end_columns_advance_lines(1);
}

void print_lead_tax_heads(int plan, const tax_layout& t) {
  const char l = letter(plan);
  const char* payer = (l == 'n' && kind() == TESTAMENTARY)                         ? "Family"
                      : (l == 'n' || kind() == GRANTOR || kind() == SUPER_GRANTOR) ? "Donor"
                                                                                   : "Trust";
  const char* row1[6] = {"", "Ordinary", "Qualified", "Capital", "Tax-Free", payer};
  const char* row2[6] = {"", "Income", "Dividends", "Gain", "Portion", "Income Tax"};
  const char* row3[6] = {"YR", "", "", "", "", ""};
  heads_blank_lines(2);
  lead_tax_head_row(row1, t);
  lead_tax_head_row(row2, t);
  lead_tax_head_row(row3, t);
  heads_blank_lines(1);
}
}  // namespace

std::int16_t lead_taxation_schedule_page(std::int16_t id, std::int16_t page) {
  const std::int16_t suppressed_on_entry = output_suppressed;
  auto_page_breaks = 1;
  std::int16_t within = 0;
  const int plan = lead_ts_page_option(page, &within);
  begin_page_run(within);
  const auto done = [&] {
    auto_page_breaks = 0;
    output_suppressed = suppressed_on_entry;
    return static_cast<std::int16_t>(0);
  };
  if (plan < 0 || plan >= plan_count()) return done();
  const int n = term();
  const double pv = leadin->pv_rate;
  const int w = page_table[id].width;
  tax_layout t;
  t.left = page_left_margin(id);
  t.column = (w - 4) / 5;
  t.extra = (w - 4) % 5 - (table_cells_keep_margins() ? 2 : 0);
  const bool lives = agelist->num_lives != 0;
  set_footer_params(totlist, 1, lives, t.left, w, 2);
  projection_assumptions_block(plan, 1, id);
  const int slots[5] = {yr_ordinary, yr_qualified, yr_gain, yr_tax_free, yr_tax};
  const double* series[5];
  for (int k = 0; k < 5; ++k) series[k] = yearly_doubles(yearly_results, plan, slots[k]);
  // The table's font steps down where a larger presentation font would run
  // its heads or its widest figures (the totals, in bold) into the
  // neighbouring column's, the last past the right margin; the rows keep
  // the page's line.
  std::vector<std::string> widest;
  for (int k = 0; k < 5; ++k) {
    double largest = 0, total = 0;
    for (int y = 1; y <= n; ++y) {
      largest = std::max(largest, std::abs(series_at(series[k], y)));
      total += series_at(series[k], y);
    }
    char figure[64];
    format_number(std::max(largest, std::abs(total)), figure, 0, 0, 1);
    widest.emplace_back(figure);
  }
  const double page_scale = get_font_scale();
  const KeptLinePitch pitch(page_scale);
  turned_year_table turned(year_table_font_scale({"Ordinary", "Qualified", "Capital", "Tax-Free", "Family", "Donor",
                                                  "Trust", "Income", "Dividends", "Gain", "Portion", "Income Tax"},
                                                 widest, t.column, true));
  if (turned.font() != page_scale) set_font_plain(turned.font());
  page_helpers::start_year_table(2 + 1 + 2 + 3 + 1, n);
  const auto heads = [&] {
    print_lead_option_caption(plan, t.left);
    print_lead_tax_heads(plan, t);
  };
  turned.start(
      [&] {
        advance_lines(2);
        heads();
      },
      heads);
  const std::int16_t* calendar_years = yearly_words(yearly_results, plan, yr_year);
  const auto row_start = [&](const char* label) {
    begin_table_row(6, t.left + 4, t.column);
    move_to_column(t.left);
    write_left_cell(label, t.extra + 4);
  };
  double sums[5] = {}, present[5] = {};
  // The summed columns, so that their rows add up to the total row.
  page_helpers::footing_column footed[5];
  for (int y = 1; y <= n; ++y) {
    if (past_wanted_page()) break;
    // The last year rows go with the total and present-value rows.
    turned.keep_last_years_with_total(y, n, pv != 0 ? 7 : 3, pv == 0);
    turned.turn_page(heads);
    row_start(format_year_label(calendar_years != nullptr ? calendar_years[y] : leadin->yr + y, y).c_str());
    for (int k = 0; k < 5; ++k) {
      const double x = series_at(series[k], y);
      amount_cell(footed[k].next(x), t.column, y == 1, k == 4);
      sums[k] += x;
      present[k] += pv == 0 ? x : x / std::pow(1 + pv, y);
    }
    end_columns_advance_lines(1);
  }
  // (The present-value rows under the total keep the blank over it.)
  const bool blank = pv != 0 || turned.blank_over_total();
  turned.turn_page(heads);
  if (blank) advance_lines(1);
  table_bold(true);
  row_start("TOT");
  for (int k = 0; k < 5; ++k) {
    sum_rows_above(n + (blank ? 0 : -1) + 1, blank ? 2 : 1);
    amount_cell(sums[k], t.column, true, k == 4);
  }
  end_columns_advance_lines(1);
  table_bold(false);
  if (pv != 0) {
    advance_lines(2);
    turned.turn_page();
    row_start("PV");
    for (int k = 0; k < 5; ++k) amount_cell(present[k], t.column, true, k == 4);
    end_columns_advance_lines(1);
    print_rate_in_parentheses(t.left, pv, 1);
  }
  advance_lines(1);
  if (turned.font() != page_scale) set_font_plain(page_scale);
  turned.end();
  draw_page_footer(totlist, 1, lives, t.left, w, 2);
  return done();
}

void register_lead_pages() {
  register_page_producer(PAGE_ID_LEAD_BENEFITS_AND_TAX, benefits_and_tax_page);
  register_page_producer(PAGE_ID_LEAD_SUMMARY, lead_summary_page);
  register_page_producer(PAGE_ID_LEAD_CASH_FLOW_COMPARISON, lead_cash_flow_page);
  register_page_producer(PAGE_ID_LEAD_DETAILED_CASH_FLOW, lead_detailed_cash_flow_page);
  register_page_producer(PAGE_ID_LEAD_PAYOUT_SURVEY, payout_survey_page);
  register_page_producer(PAGE_ID_LEAD_TAXATION_SCHEDULE, lead_taxation_schedule_page);
  register_lead_graph_pages();
  wording_hooks().lead_payout_text = [](int plan, int decimals) { return lead_payout_text(plan, decimals, false); };
}
