#include "pages/life_income/projection_graphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calc/interest.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/drawing.h"
#include "draw/graph/painters.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/life_income/cash_flow_pages.h"
#include "pages/common/chart_notes.h"
#include "pages/life_income/detailed_cash_flow.h"
#include "pages/life_income/makeup_analysis.h"
#include "pages/common/option_headings.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_rows.h"
#include "pages/common/projection_tables.h"
#include "pages/life_income/taxation_schedule.h"
#include "shell/numbers.h"

namespace {
using page_helpers::projection::option_count;

// A series discounted year by year at the case's rate (an outright gift's
// principal is not discounted when `outright_kept`).
std::vector<double> discounted(int slot, int yearly_slot, int n, bool outright_kept) {
  std::vector<double> out(static_cast<std::size_t>(n) + 1, 0);
  const double* values = option_series(slot, yearly_slot);
  const double rate = outright_kept && optlist->optchar[slot] == 'o' ? 0 : bldlist->pv_rate;
  if (values != nullptr) discount_series(values, out.data(), static_cast<std::int16_t>(n), rate);
  return out;
}

// A line's caption: the option's title, with its principal and basis when
// different principal amounts are compared.
std::string line_caption(int slot) {
  const bool compared = new60list->compare_amounts != 0;
  std::string text = build_option_title(optlist, slot, 0, 1, compared ? 1 : 0);
  if (compared && new60list->basis_ratio[slot] < 1) {
    char basis[48];
    format_percent(basis, new60list->basis_ratio[slot] * 100, 2);
    text += std::string(" with ") + basis + " Basis";
  }
  return text;
}

std::string organization_name() {
  const int k = totlist->head_save;
  if (k < 0 || static_cast<std::size_t>(k) >= charity_rec.size()) return "";
  const charity_rec_t& r = charity_rec[static_cast<std::size_t>(k)];
  return std::string(r.short_name, strnlen(r.short_name, sizeof r.short_name));
}

// The life income graphs' frame: every option's term flag, the lives flag,
// the case's assumptions block under the graph's title.
std::int16_t graph_frame(std::int16_t id, std::int16_t page, const char* title, bool term_flags, int blank_lines,
                         const std::function<void()>& graph, const std::function<void()>& notes) {
  graph_page_parts parts;
  if (term_flags)
    for (int i = 0; i < option_count(); ++i) mark_term_option(&parts.term_flag, optlist, i);
  parts.lives = agelist->num_lives > 0;
  parts.footer_width = page_table[id].width;
  parts.blank_lines = blank_lines;
  parts.assumptions = [&] { print_life_income_assumptions(0, 0, id, title, 0); };
  parts.heading = [&](int width) { life_income_page_heading(id, title, width); };
  parts.graph = graph;
  parts.notes = notes;
  return draw_graph_page(id, page, parts);
}
}  // namespace

std::int16_t draw_graph_page(std::int16_t id, std::int16_t page, const graph_page_parts& parts) {
  auto_page_breaks = 1;
  const bool portrait = is_portrait() != 0;
  // An upright graph may go on to a second page (below); a turned page is
  // one page of its own.
  if (portrait)
    begin_page_run(page);
  else if (!counting_pass)
    page_counter = wanted_page = 1;
  const int m = page_left_margin(id);
  const int w = page_table[id].width;
  set_footer_params(totlist, parts.term_flag, parts.lives, m, parts.footer_width, 2);
  const bool assumption_pages = !portrait && config_header->print_assumption_pages;
  std::int16_t answer = 0;
  if (portrait || (assumption_pages && page % 2 == 0)) {
    if (parts.assumptions) parts.assumptions();
    if (portrait) {
      if ((answer = static_cast<std::int16_t>(after_page_part_hook())) != 0) return answer;
    }
    advance_lines(parts.blank_lines);
    if (portrait && parts.graph) {
      // A graph that long assumptions in a large font leave too little room
      // goes on to the next page, under its title, as a turned graph does
      // after its page of assumptions; notes that leave it too little room
      // go on to the page after the graph's.
      const bool notes_after = upright_graph_to_readable_page(parts.notes);
      // The count needs only the pages: the graph never turns one.
      if (!counting_pass) {
        const std::function<void()> under = notes_after ? std::function<void()>() : parts.notes;
        const upright_graph_fit fit(upright_graph_bottom(under), m, under);
        parts.graph();
        if ((answer = static_cast<std::int16_t>(after_graph_hook())) != 0) return answer;
      }
      if (notes_after && parts.notes) {
        break_before_next_text();
        take_page_break();
      }
    }
    if (parts.notes) parts.notes();
    draw_page_footer(totlist, parts.term_flag, parts.lives, m, w, 2);
    answer = static_cast<std::int16_t>(page_select_counter());
    auto_page_breaks = 0;
    return answer;
  }
  // The landscape graph page: the heading, the graph down to the footer and
  // the footer, the page's width wide.
  const int wide = turned_page_columns(m, w);
  // A heading ending in a line of its own left open ("(Present Value)")
  // leaves the pen after it: the graph starts on the next line at the margin.
  const auto heading = [&] {
    if (parts.heading) parts.heading(wide);
    if (pos_x != left_origin) advance_lines(1);
  };
  {
    const top_margin_kept top(turned_graph_top_lines(heading));
    heading();
  }
  set_footer_params(totlist, parts.term_flag, parts.lives, m, wide, 2);
  if (parts.graph) {
    const graph_room room(page_footer_top() - line_height, wide);
    parts.graph();
  }
  if ((answer = static_cast<std::int16_t>(after_graph_hook())) != 0) return answer;
  draw_page_footer(totlist, parts.term_flag, parts.lives, m, wide, 2);
  answer = static_cast<std::int16_t>(page_select_counter());
  auto_page_breaks = 0;
  return answer;
}

std::int16_t graph_pages(std::int16_t id, std::int16_t pages) {
  if (pages != 1 || !is_portrait()) return pages;
  const std::int16_t counting = counting_pass;
  counting_pass = 1;
  const std::int16_t counted = count_pages_by_producer(id, 0);
  counting_pass = counting;
  return std::max(pages, counted);
}

std::int16_t income_projection_graph(std::int16_t id, std::int16_t page) {
  const int n = projection_years();
  const int count = option_count();
  const bool before = shows_before_tax_income() != 0;
  return graph_frame(
      id, page, "Income Projection", true, 1,
      [&] {
        if (n < 2 || count == 0) return;
        std::vector<double> series[MAX_PLANS];
        std::string captions[MAX_PLANS];
        const char* names[MAX_PLANS] = {};
        for (int i = 0; i < count; ++i) {
          series[i] = discounted(i, before ? yr_payout : yr_after_tax, n, false);
          captions[i] = line_caption(i);
          names[i] = captions[i].c_str();
        }
        const auto from_year_1 = [&](int i) { return i < count ? series[i].data() + 1 : nullptr; };
        plot_line_chart(nullptr, "Year", names, before ? "Before-Tax Income" : "After-Tax Income", from_year_1(0),
                        from_year_1(1), from_year_1(2), count, n, bldlist->yr, 1, id);
      },
      nullptr);
}

std::int16_t principal_projection_graph(std::int16_t id, std::int16_t page) {
  const int n = projection_years();
  const int count = option_count();
  return graph_frame(
      id, page, "Principal Projection", true, 1,
      [&] {
        if (count == 0) return;
        std::vector<double> series[MAX_PLANS];
        std::string captions[MAX_PLANS];
        const char* names[MAX_PLANS] = {};
        for (int i = 0; i < count; ++i) {
          series[i] = discounted(i, yr_value, n, true);
          captions[i] = line_caption(i);
          names[i] = captions[i].c_str();
        }
        const auto of = [&](int i) { return i < count ? series[i].data() : nullptr; };
        plot_line_chart(nullptr, "Year", names, "Principal", of(0), of(1), of(2), count, n + 1, bldlist->yr, 0, id);
      },
      nullptr);
}

std::int16_t summary_bar_graph(std::int16_t id, std::int16_t page) {
  const int n = projection_years();
  const int count = option_count();
  const double pv = bldlist->pv_rate;
  const int reinvest = bldlist->reinvest_flag;
  const bool before = shows_before_tax_income() != 0;
  double income[MAX_PLANS] = {}, organization[MAX_PLANS] = {}, donor[MAX_PLANS] = {};
  bool kept = false;
  for (int i = 0; i < count; ++i) {
    double remainder = 0, fees = 0, payments = 0, after_tax = 0;
    option_values want;
    want.remainder = &remainder;
    want.fees = &fees;
    want.payments = &payments;
    want.after_tax = &after_tax;
    option_present_values(yearly_results[i], i, n, pv, want);
    const auto at_end = [&](int yearly_slot) {
      return discount_value(series_at(option_series(i, yearly_slot), n), pv, static_cast<std::int16_t>(n));
    };
    // Each part in whole dollars, as the Summary of Benefits prints it, so
    // that a bar's total is the Total Benefit printed there.
    using page_helpers::whole_dollars;
    if (reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY)
      income[i] = whole_dollars(at_end(yr_inc_acct_value));
    else if (bldlist->spend_flag[i])
      income[i] = 0;
    else
      income[i] = whole_dollars(before ? payments : after_tax);
    // Only an insured option has a death benefit to count.
    if (bldlist->any_insure && bldlist->insure_flag[i])
      income[i] += whole_dollars(discount_value(bldlist->death_benefit[i], pv, static_cast<std::int16_t>(n)));
    if (bldlist->spend_flag[i]) income[i] += whole_dollars(spent_income_value(i, n, pv));
    if (reinvest == REINVEST_TAX_SAVINGS || reinvest == REINVEST_SEPARATELY)
      income[i] += whole_dollars(at_end(yr_tax_acct_value));
    const char letter = optlist->optchar[i];
    if (letter == 's' || letter == 'k') {
      donor[i] = whole_dollars(remainder);
      kept = true;
    } else {
      organization[i] = whole_dollars(remainder);
    }
  }
  std::string income_caption;
  if (reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH)
    income_caption = "Beneficiaries";
  else if (reinvest == REINVEST_TAX_SAVINGS || reinvest == REINVEST_SEPARATELY)
    income_caption = "Donor & Beneficiaries";
  else if (bldlist->any_spend)
    income_caption = "Income & Life Ins.";
  else
    income_caption = std::string(before ? "Before" : "After") + "-Tax Income";
  const std::string organization_caption = organization_name();
  const char* layers[3] = {income_caption.c_str(), organization_caption.c_str(), "Donor Principal"};
  std::string captions[MAX_PLANS];
  const char* bars[MAX_PLANS] = {};
  for (int i = 0; i < count; ++i) {
    captions[i] = build_option_title(optlist, i, i + 1, 1, new60list->compare_amounts ? 1 : 0);
    bars[i] = captions[i].c_str();
  }
  const int m = page_left_margin(id);
  const int w = page_table[id].width;
  return graph_frame(
      id, page, "Summary of Benefits", false, 2,
      [&] {
        if (count == 0) return;
        plot_bar_chart(nullptr, bars, layers, "Total Benefit", income, organization, donor, kept ? 3 : 2, 0, count,
                       count, 0, id);
      },
      [&] {
        deduction_note_flags flags;
        flags.bar_words = 1;
        const auto write = [&] { write_deduction_notes(optlist, 0, count - 1, 0, flags, m, w); };
        // No note, no blank over it: a graph kept on its page down to the
        // footer would leave it to a page of its own.
        if (pen_travel(write) <= 0) return;
        if (!(heading_line_count() >= 2 && logo_present() && heading_lines_shown())) advance_lines(1);
        write();
      });
}

void register_projection_pages() {
  register_page_producer(PAGE_ID_CASH_FLOW_COMPARISON, cash_flow_comparison_page);
  register_page_producer(PAGE_ID_DETAILED_CASH_FLOW, detailed_cash_flow_page);
  register_page_producer(PAGE_ID_TAXATION_SCHEDULE, taxation_schedule_page);
  register_page_producer(PAGE_ID_MAKEUP_ANALYSIS, makeup_analysis_page);
  register_page_producer(PAGE_ID_BUILDUP_ADDITIONS, buildup_additions_page);
  const page_check_routine projection_graph_pages = [](std::int16_t id) {
    return graph_pages(id, count_projection_pages(id));
  };
  register_page_producer(PAGE_ID_SUMMARY_BAR_GRAPH, summary_bar_graph, projection_graph_pages);
  register_page_producer(PAGE_ID_PRINCIPAL_GRAPH, principal_projection_graph, projection_graph_pages);
  register_page_producer(PAGE_ID_INCOME_GRAPH, income_projection_graph,
                         [](std::int16_t id) { return graph_pages(id, count_income_graph_pages(id)); });
}
