#pragma once
// The three graphs of the lead trust program: the Principal Projection and
// Charitable Payout Projection line graphs and the Summary of Benefits bar
// graph. They share the graph pages' frame of the life income program: the
// assumptions block above a portrait graph, a landscape graph on its own
// page (after an assumptions page when the setup prints them).
#include <cstdint>
#include <vector>

// Plan `plan`'s yearly slot `slot` over years 0 to the term, year y divided
// by (1 + the present-value rate)^y; zeros where the plan has no arrays.
std::vector<double> lead_discounted_series(int plan, int slot);

std::int16_t lead_principal_graph_page(std::int16_t page_id, std::int16_t page);
// Nothing without a charitable lead plan or with a term under 2 years.
std::int16_t lead_payout_graph_page(std::int16_t page_id, std::int16_t page);
std::int16_t lead_summary_bar_graph_page(std::int16_t page_id, std::int16_t page);

void register_lead_graph_pages();
