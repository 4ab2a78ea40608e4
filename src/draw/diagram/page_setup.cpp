#include "draw/diagram/page_setup.h"

#include "draw/color_schemes.h"
#include "draw/drawing.h"
#include "output/orientation.h"
#include "output/page_hooks.h"
#include "output/page_metrics.h"

std::int16_t diagram_font_codes[4] = {2, 4, 4, 4};

void begin_graph_page(std::int16_t keep_fonts, std::int16_t page_code) {
  set_graph_origin(page_code);
  select_output_color_scheme();
  set_graph_window(0, 0, graph_area_width, graph_area_height);
  set_world_coordinates(0);
  if (!keep_fonts) {
    diagram_font_codes[0] = 2;
    diagram_font_codes[1] = diagram_font_codes[2] = diagram_font_codes[3] = 4;
  }
  set_line_style(1);
}

void end_graph_page(std::int16_t) {
  set_graph_window(0, 0, graph_area_width, graph_area_height);
  set_world_coordinates(0);
  end_graph(0);
  if (is_portrait())
    after_page_part_hook();
  else
    graph_margin_hook();
  graphics_flush_hook(0);
  // The page's own text is written in the general text colour of the scheme
  // in force: the light scheme's, dark on the white page, as at the start.
  // Left in force, the dark scheme's would write it light on white.
  install_color_scheme(SCHEME_LIGHT);
}

void set_solid_line() { set_line_style(1); }
void set_dashed_line() { set_line_style(2); }
void set_connector_line() { set_line_style(3); }
void set_dotted_line() { set_line_style(4); }

void begin_drawing_hook() {}
void end_repaint_hook() {}
