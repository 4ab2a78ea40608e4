#pragma once
// The three graphs of the life income projection program: the Income
// Projection and Principal Projection line graphs and the Summary of
// Benefits bar graph. In portrait the assumptions block stands above the
// graph; in landscape the graph fills its own page, after an assumptions
// page when the setup prints them.
#include <cstdint>
#include <functional>

std::int16_t income_projection_graph(std::int16_t page_id, std::int16_t page);
std::int16_t principal_projection_graph(std::int16_t page_id, std::int16_t page);
std::int16_t summary_bar_graph(std::int16_t page_id, std::int16_t page);

// What a graph page of either projection program hands the shared frame: the
// footer's term and lives flags, the width the footer parameters keep (the
// footer itself spans the row's width), the blank lines between the
// assumptions and a portrait graph, and the parts it draws.
struct graph_page_parts {
  std::int16_t term_flag = 0;
  bool lives = false;
  int footer_width = 0;
  int blank_lines = 1;
  std::function<void()> assumptions, graph, notes;
  // The heading with the title alone, so many columns wide (landscape graph
  // pages).
  std::function<void(int)> heading;
};
// The frame every graph page shares. In portrait, or on the even page of a
// landscape row that prints assumptions pages: the assumptions, in portrait
// the graph under them, the notes and the footer. Otherwise the landscape
// graph page: the heading, the graph in the page's width down to the
// footer, and the footer.
std::int16_t draw_graph_page(std::int16_t page_id, std::int16_t page, const graph_page_parts& parts);
// The pages a graph page drawn by draw_graph_page takes, `pages` as its
// row's own check counts them: an upright graph that its assumptions leave
// too little room goes on to a second page, which the count finds by
// running the page.
std::int16_t graph_pages(std::int16_t page_id, std::int16_t pages);

// Registers the producers of the life income year tables and graphs.
void register_projection_pages();
