#pragma once
// Two year tables of the life income projection program: the Cash Flow
// Comparison (the options side by side, year-end principal and the
// beneficiary's payments, discounted when a present-value rate is set) and
// the Build-Up Principal Additions page (each addition of a build-up plan
// with its deduction, tax savings and cost).
#include <cstdint>

// Producer of the Cash Flow Comparison row; returns 0.
std::int16_t cash_flow_comparison_page(std::int16_t page_id, std::int16_t page_index);
// Producer of the Build-Up Principal Additions row: breaks its pages by its
// own line budget (the line writer breaks too, should a page fill first);
// returns the number of pages of the run. Without a build-up it writes
// nothing.
std::int16_t buildup_additions_page(std::int16_t page_id, std::int16_t page_index);
