#pragma once
// The heading and assumptions block of the projection pages: the life income
// program's (option slot, per-option flag, page row, title) and the lead
// trust program's (plan, per-plan flag, page row). The projection pages fill
// in the assumptions; until then only the page heading is written.
#include <cstdint>

void print_life_income_assumptions(int slot, int per_option, std::int16_t page_id, const char* title, int unused);
void projection_assumptions_block(int plan, int per_plan, std::int16_t page_id);
