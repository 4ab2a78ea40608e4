#include "pages/lead_trust/lead_graphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/graph/painters.h"
#include "output/page_table.h"
#include "pages/lead_trust/lead_pages.h"
#include "shell/numbers.h"
#include "pages/common/page_helpers.h"
#include "pages/common/picture_diagram_page.h"
#include "pages/common/projection_assumptions.h"
#include "pages/life_income/projection_graphs.h"

namespace {
int plan_count() { return std::clamp<int>(leadin->num_options, 0, MAX_PLANS); }
int term() { return std::clamp<int>(leadin->years, 0, MAX_YEARS - 1); }
bool charitable(int plan) { return leadin->char_opt[plan] == 'a' || leadin->char_opt[plan] == 'u'; }

// The frame of the three pages: footer parameters 1, 0 (the bar graph keeps
// a width 3 columns narrower), the lead assumptions block of the whole case.
std::int16_t lead_graph_frame(std::int16_t id, std::int16_t page, int footer_narrower, int blank_lines,
                              const std::function<void()>& graph) {
  graph_page_parts parts;
  parts.term_flag = 1;
  parts.lives = false;
  parts.footer_width = page_table[id].width - footer_narrower;
  parts.blank_lines = blank_lines;
  parts.assumptions = [id] { projection_assumptions_block(0, 0, id); };
  parts.heading = [id](int width) { lead_page_heading(id, width); };
  parts.graph = graph;
  return draw_graph_page(id, page, parts);
}

// One line per plan, named by its payout and long name.
struct plan_lines {
  std::vector<double> series[MAX_PLANS];
  std::string names[MAX_PLANS];
  const char* name_texts[MAX_PLANS] = {};
  const double* at(int plan, int first) const { return plan < plan_count() ? series[plan].data() + first : nullptr; }
};

void name_lines(plan_lines& lines) {
  for (int i = 0; i < plan_count(); ++i) {
    lines.names[i] = lead_payout_text(i, payout_rate_decimals, true);
    lines.name_texts[i] = lines.names[i].c_str();
  }
}
}  // namespace

std::vector<double> lead_discounted_series(int plan, int slot) {
  const int n = term();
  std::vector<double> out(static_cast<std::size_t>(n) + 1, 0);
  const double* values = plan >= 0 && plan < MAX_PLANS ? yearly_doubles(yearly_results, plan, slot) : nullptr;
  const double r = leadin->pv_rate;
  for (int y = 0; values != nullptr && y <= n; ++y)
    out[static_cast<std::size_t>(y)] = r == 0 ? values[y] : values[y] / std::pow(1 + r, y);
  return out;
}

std::int16_t lead_principal_graph_page(std::int16_t id, std::int16_t page) {
  return lead_graph_frame(id, page, 0, 1, [id] {
    const int plans = plan_count();
    if (plans == 0) return;
    plan_lines lines;
    for (int i = 0; i < plans; ++i) lines.series[i] = lead_discounted_series(i, yr_value);
    name_lines(lines);
    plot_line_chart("Principal Projection", "Year", lines.name_texts, "Principal", lines.at(0, 0), lines.at(1, 0),
                    lines.at(2, 0), plans, term() + 1, leadin->yr, 0, id);
  });
}

std::int16_t lead_payout_graph_page(std::int16_t id, std::int16_t page) {
  if (count_charitable_lead_options() == 0 || term() < 2) return 0;
  return lead_graph_frame(id, page, 0, 1, [id] {
    const int plans = plan_count();
    plan_lines lines;
    // A trust that pays nothing to the organization draws a line at zero.
    for (int i = 0; i < plans; ++i)
      lines.series[i] = charitable(i) ? lead_discounted_series(i, yr_payout)
                                      : std::vector<double>(static_cast<std::size_t>(term()) + 1, 0);
    name_lines(lines);
    const std::string caption = "Payout to " + diagram_organization_name();
    plot_line_chart("Charitable Payout Projection", "Year", lines.name_texts, caption.c_str(), lines.at(0, 1),
                    lines.at(1, 1), lines.at(2, 1), plans, term(), leadin->yr, 1, id);
  });
}

std::int16_t lead_summary_bar_graph_page(std::int16_t id, std::int16_t page) {
  return lead_graph_frame(id, page, 3, 2, [id] {
    const int plans = plan_count();
    if (plans == 0) return;
    const bool less_gain_tax = config_header->subtract_gain_tax != 0;
    double family[MAX_PLANS] = {}, organization[MAX_PLANS] = {};
    std::string bars[MAX_PLANS];
    const char* bar_texts[MAX_PLANS] = {};
    for (int i = 0; i < plans; ++i) {
      // Whole dollars, as the tables print them, so that the bar's total is
      // the Total Benefit the tables print.
      family[i] = page_helpers::whole_dollars(lead_family_benefit(i, less_gain_tax));
      organization[i] = page_helpers::whole_dollars(lead_organization_benefit(i));
      char number[16];
      std::snprintf(number, sizeof number, "(%d)  ", i + 1);
      bars[i] = number + lead_payout_text(i, payout_rate_decimals, true);
      bar_texts[i] = bars[i].c_str();
    }
    const std::string to_organization = "Benefit to " + diagram_organization_name();
    const char* layers[2] = {leadin->lead_type == 2 ? "Benefit to Donor" : "Benefit to Family",
                             to_organization.c_str()};
    plot_bar_chart("Summary of Benefits", bar_texts, layers, "Total Benefit", family, organization, nullptr, 2, 0,
                   plans, plans, 0, id);
  });
}

void register_lead_graph_pages() {
  const page_check_routine projection_graph_pages = [](std::int16_t id) {
    return graph_pages(id, count_projection_pages(id));
  };
  register_page_producer(PAGE_ID_LEAD_SUMMARY_BAR_GRAPH, lead_summary_bar_graph_page, projection_graph_pages);
  register_page_producer(PAGE_ID_LEAD_PRINCIPAL_GRAPH, lead_principal_graph_page, projection_graph_pages);
  register_page_producer(PAGE_ID_LEAD_PAYOUT_GRAPH, lead_payout_graph_page,
                         [](std::int16_t id) { return graph_pages(id, count_payout_graph_pages(id)); });
}
