#pragma once
// The Investment Assumptions page of the two projection programs: for each
// option (and the reinvestment plan of the wealth replacement) or each lead
// trust plan, the year-by-year rates entered on the investment screens.
#include <cstdint>

// Producer of the page's rows of the page table; returns 0.
std::int16_t investment_assumptions_page(std::int16_t page_id, std::int16_t page_index);
// Registers the page with its page count.
void register_investment_pages();
