#pragma once
// The estate pages of the life income projection program: the Estate
// without Charitable Plan (a simple will beside a trust plan, or the
// testamentary bequest's taxes) and the Estate with Charitable Plan (the
// estate with each projected option, or the testamentary plan's taxes).
// Both lay out what the engine's estate projection and testamentary
// comparison left in the case records; they compute no tax themselves.
#include <cstdint>
#include <vector>

// Producers of the two page rows.
std::int16_t estate_without_plan_page(std::int16_t page_id, std::int16_t mode);
std::int16_t estate_with_plan_page(std::int16_t page_id, std::int16_t page);

// The estate-with-plan page breaks its pages itself, in blocks of lines
// (each block's lines counted as its rows are): where a page begins, as the
// block and the lines of it that earlier pages hold.
struct ls_page_start {
  int block, line;
};
// Where each page of the row begins, the first page at {0, 0} (further
// pages at {0, 0} too: the pages before them hold the assumptions only). A
// block goes on to the next page whole where it fits there, else its rows
// are parted under the next page's heads.
std::vector<ls_page_start> ls_page_starts(std::int16_t page_id);
// The lines the chart's first page holds below its assumptions and column heads.
int ls_first_page_room(std::int16_t page_id);
// Pages of the estate-with-plan row (0 when it cannot be produced), from the
// same block sizes the producer adds.
std::int16_t ls_page_count(std::int16_t page_id);

// Registers both rows with the page table.
void register_estate_pages();
