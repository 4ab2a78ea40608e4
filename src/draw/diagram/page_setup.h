#pragma once
// The bracket around every graph page: the graph placed on the page, the
// output's colour scheme, the page-sized window, and at the end the pen below
// the graph with the page picture closed and inserted on the document and
// chart-file outputs. Also the empty hooks that mark drawing steps and the
// line-style shorthands.
#include <cstdint>

// Presentation font codes the drawings write in (select_page_font): the
// first for titles, the others for texts.
extern std::int16_t diagram_font_codes[4];

// Places the graph on the page (page code: the page table's id), selects the
// output's colour scheme, makes the page (graph_area_width by
// graph_area_height pixels) the viewport with world coordinates off, and
// unless `keep_fonts` is set sets the font codes 2, 4, 4, 4.
void begin_graph_page(std::int16_t keep_fonts, std::int16_t page_code);
// The whole page the viewport again, world coordinates off, and the graph
// ended (end_graph). The flag is not read.
void end_graph_page(std::int16_t flag);

void set_solid_line();
void set_dashed_line();
void set_connector_line();
void set_dotted_line();

// Marks the start of drawing and text output; does nothing.
void begin_drawing_hook();
// Marks the end of a screen window's repaint; does nothing.
void end_repaint_hook();
