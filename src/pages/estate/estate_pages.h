#pragma once
// The estate pages of the life income projection program: the Estate
// without Charitable Plan (a simple will beside a trust plan, or the
// testamentary bequest's taxes) and the Estate with Charitable Plan (the
// estate with each projected option, or the testamentary plan's taxes).
// Both lay out what the engine's estate projection and testamentary
// comparison left in the case records; they compute no tax themselves.
#include <cstdint>

// Producers of the two page rows.
std::int16_t estate_without_plan_page(std::int16_t page_id, std::int16_t mode);
std::int16_t estate_with_plan_page(std::int16_t page_id, std::int16_t page);

// The estate-with-plan page breaks its pages itself, in blocks of lines: adds
// n lines to page *page_index (whose line count is *lines). 0 when they fit
// (the page-part hook's answer on the wanted page). When they begin a new
// page: on the wanted page, 1 when its end stops the output; the page index
// grows, and when the new page is the wanted one its numbered heading and,
// unless `no_heads`, the option column heads are drawn.
int ls_add_block(int n, int* lines, int* page_index, int wanted, int no_heads, std::int16_t page_id, int m, int w,
                 int first_room);
// The lines the chart's first page holds below its assumptions and column heads.
int ls_first_page_room(std::int16_t page_id);
// Pages of the estate-with-plan row (0 when it cannot be produced), from the
// same block sizes the producer adds.
std::int16_t ls_page_count(std::int16_t page_id);

// Registers both rows with the page table.
void register_estate_pages();
