#pragma once
// The Taxation Schedule of the life income projection program: for one
// projected option per run of pages, how each year's payments are taxed
// (ordinary income, qualified dividends, capital gain, tax-free part), the
// balances left in a remainder trust's income tiers, the part taxed as a
// generation-skipping transfer and the payments after tax, with totals and
// present values.
#include <cstdint>

// Producer of the row for page `page` of all its pages; returns 0.
std::int16_t taxation_schedule_page(std::int16_t page_id, std::int16_t page);
