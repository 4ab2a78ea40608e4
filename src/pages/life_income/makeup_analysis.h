#pragma once
// The Unitrust Makeup Analysis of the life income projection program: for
// each net income unitrust with makeup, year by year, what it pays, the
// unitrust amount it owes, the net income it earns, the shortfall that goes
// into the makeup account, what later excess income makes up and the
// account's balance.
#include <cstdint>

// Producer of the row for page `page` of all its pages; returns 0.
std::int16_t makeup_analysis_page(std::int16_t page_id, std::int16_t page);
