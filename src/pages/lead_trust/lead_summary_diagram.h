#pragma once
// The Summary of Benefits of the lead trust program drawn as a box-and-arrow
// diagram: one charitable lead plan per page, its gift or estate, the trust's
// initial principal and the remainder to the family or back to the donor,
// the payments to the organization as a column of arrows, and a numbered
// list of current, annual and future benefits.
#include <cstdint>
#include <string>

std::int16_t lead_summary_diagram_page(std::int16_t page_id, std::int16_t page_index);

// Over the years 2 to the term of a step schedule: `uniform` when every
// increase equals the second year's, `increases` when any is not 0.
void lead_step_schedule_shape(int& uniform, int& increases, int plan);

// The net benefit of a plan to the family (to the donor of a grantor trust),
// discounted to the gift year.
double lead_family_benefit(int plan);

// The plan a lead diagram page shows: plans 'r' and 'n' are not counted; -1
// when the page has none.
int lead_diagram_plan(int page);

void register_lead_summary_diagram();
