#pragma once
// The Summary of Benefits page of the life income projection program: the
// projected gift options side by side, what the donor gives and saves, the
// rates assumed and the benefits over the whole projection, summed or
// discounted to the gift year.
#include <cstdint>

// Producer of the page's row of the page table; returns 0 or the value of a
// page-part hook that stopped it.
std::int16_t projection_summary_page(std::int16_t page_id, std::int16_t page_index);
