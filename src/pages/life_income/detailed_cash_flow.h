#pragma once
// The Detailed Cash Flow Analysis of the life income projection program: for
// one projected option per run of pages, the year-by-year flow of the trust
// or fund (principal, appreciation, income, fees, payments before tax, their
// tax-free part, payments after tax) with totals and present values, and the
// lines between years where rates change, an asset is sold, a flip unitrust
// flips, a sales cost is taken or an amount leaves principal at a death.
#include <cstdint>

// Producer of the row for page `page` of all its pages; returns the
// output-suppression state it found (and restores it).
std::int16_t detailed_cash_flow_page(std::int16_t page_id, std::int16_t page);
