#pragma once
// Page-frame services that pagination calls, standing in until the page
// frame provides them.
#include <cstdint>

// The page's left margin in character columns: the row's margin (diagram rows
// fitted to the orientation first) plus the configured offset, at least 0.
std::int16_t page_left_margin(std::int16_t page_id);
// A page begun by a graph or diagram: one more page counted.
std::int16_t count_page();
