#pragma once
// The three graphs of the life income projection program: the Income
// Projection and Principal Projection line graphs and the Summary of
// Benefits bar graph. In portrait the assumptions block stands above the
// graph; in landscape the graph fills its own page, after an assumptions
// page when the setup prints them.
#include <cstdint>

std::int16_t income_projection_graph(std::int16_t page_id, std::int16_t page);
std::int16_t principal_projection_graph(std::int16_t page_id, std::int16_t page);
std::int16_t summary_bar_graph(std::int16_t page_id, std::int16_t page);

// Registers the producers of the life income year tables and graphs.
void register_projection_pages();
