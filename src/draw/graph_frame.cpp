// The graph frame on an output page: where page composition's pen and
// surfaces meet the drawing state.
#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/drawing.h"
#include "export/export_calls.h"
#include "output/document_events.h"
#include "output/line_writer.h"
#include "output/output_hooks.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_metrics.h"
#include "output/page_picture.h"
#include "output/page_table.h"

void attach_drawing_to_output() {
  drawing.measure = measure_dc;
  drawing.draw = output_suppressed || figures_in_cells() ? nullptr : draw_dc;
  drawing.origin_x = pos_x;
  drawing.origin_y = pos_y;
  drawing.view_zoom = zoom;
  if (graph_font_0) drawing.page_fonts[0] = *graph_font_0;
  if (presentation_font) drawing.page_fonts[1] = *presentation_font;
  if (graph_font_2) drawing.page_fonts[2] = *graph_font_2;
}

graph_room::graph_room(double bottom, int width) {
  const double per_inch_y = measure_logpixels_y() * zoom;
  const double height = per_inch_y > 0 ? (bottom - pos_y) / per_inch_y : 0;
  graph_room_width_twips = static_cast<std::int32_t>(std::lround(width * windows_config->column_width * 1440));
  graph_room_height_twips = static_cast<std::int32_t>(std::lround(std::max(height, 1.0) * 1440));
  compute_graph_area();
}

graph_room::~graph_room() {
  graph_room_width_twips = graph_room_height_twips = 0;
  compute_graph_area();
}

bool in_graph_room() { return graph_room_width_twips > 0; }

int turned_graph_top_lines(const std::function<void()>& heading) {
  const int lines = top_lines_with_offset(0);
  const double per_inch_y = measure_logpixels_y() * zoom;
  if (is_portrait() || lines <= 0 || per_inch_y <= 0) return lines;
  // The upright page's font: a turned graph's own is larger by the turned
  // pages' scale, which its letterhead does not take.
  const double readable =
      std::min(page_height_twips() / 1440.0, 1.5 * std::max(1.0, windows_config->base_font_size / 120.0));
  for (int kept = lines; kept > 0; --kept) {
    const top_margin_kept top(kept);
    if ((page_footer_top() - line_height - pos_y - pen_travel(heading)) / per_inch_y >= readable) return kept;
  }
  return 0;
}

upright_graph_fit::upright_graph_fit(double bottom, int margin, const std::function<void()>& below) {
  if (!is_portrait() || in_graph_room() || full_page_diagram) return;
  const double per_inch_x = measure_logpixels_x() * zoom, per_inch_y = measure_logpixels_y() * zoom;
  if (per_inch_x <= 0 || per_inch_y <= 0) return;
  // The pen goes a line down after the graph, then the notes follow.
  const double notes = (below ? pen_travel(below) : 0) + line_height;
  // Never below an inch and a half high, unless that would run the notes
  // into the footer (long assumptions over it in a large font): then as high
  // as ends above the footer, an inch at the least.
  const double above_footer = (page_footer_top() - pos_y - notes) / per_inch_y;
  const double least = std::clamp(above_footer, 1.0, 1.5);
  const double room_high = std::max((bottom - pos_y - notes) / per_inch_y, least);
  // The paper's sides: a quarter inch in from each edge, the graph starting
  // at the page's left margin and ending as far from the right.
  const double room_wide = std::max(paper_width / 1440.0 - 0.5 - 2.0 * margin * windows_config->column_width, 1.5);
  const double high = page_height_twips() / 1440.0, wide = page_width_twips() / 1440.0;
  if (high <= room_high && wide <= room_wide) return;
  graph_room_width_twips = static_cast<std::int32_t>(std::lround(std::min(wide, room_wide) * 1440));
  graph_room_height_twips = static_cast<std::int32_t>(std::lround(std::min(high, room_high) * 1440));
  compute_graph_area();
  fitted_ = true;
}

bool upright_graph_room_readable(double bottom, const std::function<void()>& below) {
  if (!is_portrait() || in_graph_room() || full_page_diagram) return true;
  const double per_inch_y = measure_logpixels_y() * zoom;
  if (per_inch_y <= 0) return true;
  const double notes = (below ? pen_travel(below) : 0) + line_height;
  const double room = (bottom - pos_y - notes) / per_inch_y;
  const double readable = std::min(page_height_twips() / 1440.0, 1.5 * std::max(1.0, get_base_font_size() / 120.0));
  return room >= readable;
}

bool upright_graph_to_readable_page(const std::function<void()>& notes) {
  if (upright_graph_room_readable(upright_graph_bottom(notes), notes)) return false;
  // Where only its notes leave it too little room, the graph stays under
  // the lives or assumptions it goes with, down to the footer, and the notes
  // go on to the next page: a page of those alone before the graph's own
  // read as a page lost.
  if (notes && upright_graph_room_readable(upright_graph_bottom(nullptr), nullptr)) return true;
  break_before_next_text();
  take_page_break();
  return !upright_graph_room_readable(upright_graph_bottom(notes), notes);
}

double upright_graph_bottom(const std::function<void()>& notes) {
  return notes && pen_travel(notes) > 0 ? page_text_bottom() : page_footer_top();
}

upright_graph_fit::~upright_graph_fit() {
  if (!fitted_) return;
  graph_room_width_twips = graph_room_height_twips = 0;
  compute_graph_area();
}

void set_graph_origin(std::int16_t page_code) {
  drawing.raw_coordinates = 0;
  if (is_portrait() || in_graph_room()) {
    if (page_code >= 0 && !diagram_drawing) pos_x += std::trunc(page_left_margin(page_code) * char_width);
  } else {
    if (!diagram_drawing) pos_x += std::trunc(measure_logpixels_x() * (windows_config->landscape_left - 0.25) * zoom);
    pos_y += std::trunc(measure_logpixels_y() * (windows_config->landscape_top - 0.5) * zoom) + line_height;
  }
  attach_drawing_to_output();
  select_output_color_scheme();
}

void end_graph(std::int16_t) {
  // A diagram drawn in the page's place is cut to its area, is as large as
  // drawn, and the page goes on below it. Its texts may run on below the
  // area (a panel's last lines) down to the footer, which follows. Its line
  // comes after the picture (in RTF that ends the picture's paragraph, else
  // the footer's columns would take the picture in).
  const bool in_place = page_picture_in_place();
  const bool line_after = pictures_end_with_line();
  pos_y += std::trunc(graph_area_height * drawing.graph_zoom_y);
  if (line_after && !in_place) advance_lines(1);
  const int w = static_cast<int>(graph_area_width * drawing.graph_zoom_x);
  const int h = static_cast<int>(graph_area_height * drawing.graph_zoom_y);
  if (output_to_file()) {
    const int left = static_cast<int>(drawing.origin_x), top = static_cast<int>(drawing.origin_y);
    int bottom = std::max(top + h, static_cast<int>(page_footer_top() - 2 * line_height));
    // The picture holds everything drawn in it: a frame's right border on
    // the area's edge, a panel's last line below it. It grows by little,
    // so that a stray drawing cannot move the page's layout.
    int right = left + w;
    if (in_place) {
      const platform::Rect drawn = page_picture_drawn_box();
      if (drawn.right > right) right = std::min(drawn.right, right + w / 8);
      if (drawn.bottom > bottom) bottom = std::min(drawn.bottom, bottom + static_cast<int>(2 * line_height));
      // An area that runs on past the footer's top (a diagram under many
      // lines of assumptions in a large font) is empty there, as the printed
      // page is: the picture ends where the footer begins, which would
      // otherwise follow it on the next page.
      bottom = std::min(bottom, std::max(static_cast<int>(page_footer_top()), top + 1));
    }
    // In a document the footer follows the picture (the line that ends the
    // picture's paragraph takes no room there): a picture that reaches past
    // where a page of text's footer stands is set smaller, at its own
    // proportions, to end there, so that its footer stands alike and
    // nothing drawn is cut (it ran to the footer's top, the footer up to
    // two of its lines lower than a page of text's).
    double shrink = 1;
    if (in_place && footer_follows_counted_lines()) {
      const int lowest = static_cast<int>(document_footer_top());
      if (bottom > lowest && lowest > top) shrink = static_cast<double>(lowest - top) / (bottom - top);
    }
    const platform::Rect frame{left, top, right, bottom};
    std::optional<platform::Metafile> picture = end_page_picture(in_place ? &frame : nullptr);
    if (in_place) pos_y = top + std::floor((bottom - top) * shrink);
    attach_drawing_to_output();
    const auto twips = [](int pixels, int per_inch) {
      return static_cast<int>(std::lround(pixels * 1440.0 / (per_inch > 0 ? per_inch : 96)));
    };
    const int wide = in_place ? frame.width() : w;
    const int goal_w = in_place ? static_cast<int>(twips(wide, measure_logpixels_x()) * shrink) : page_width_twips();
    const int high = in_place ? frame.height() : h;
    const int goal_h = in_place ? static_cast<int>(twips(high, measure_logpixels_y()) * shrink) : page_height_twips();
    if (picture) place_recorded_picture(picture->bits, wide, high, goal_w, goal_h);
    if (in_place && line_after) advance_lines(1);
  }
  drawing.graph_zoom_x = drawing.graph_zoom_y = 1.0;
  drawing.raw_coordinates = 0;
  select_page_font(4);
}

void install_drawing_hooks() {
  // The printer's scheme while output is headed for paper or a file (set
  // when the printer set-up is applied or a chart file opened; cleared while
  // the view paints), else the PowerPoint preview's palette in that preview.
  draw_hooks().printing = [] { return file_output != 0; };
  draw_hooks().powerpoint_preview = [] { return powerpoint_preview != 0; };
  auto& hooks = output_hooks();
  hooks.color_to_rgb = [](std::int16_t index) { return color_to_rgb(index); };
  hooks.init_line_width = [] {
    // The output's own surface, or none outside a job: the drawing state may
    // still point at the surface of a job that has ended.
    platform::Surface* kept = drawing.measure;
    drawing.measure = measure_dc;
    init_line_width();
    drawing.measure = kept;
  };
  // The line writer's rules: solid lines of the graphics' width on the page
  // being drawn, whatever a graph left selected.
  hooks.draw_wide_line = [](int x1, int y1, int x2, int y2, std::int16_t colour) {
    if (draw_dc == nullptr) return;
    const drawing_state_t kept = drawing;
    drawing.draw = draw_dc;
    drawing.measure = measure_dc != nullptr ? measure_dc : draw_dc;
    drawing.line_style = 0;
    draw_wide_line(x1, y1, x2, y2, colour);
    drawing = kept;
  };
}
