#include "draw/diagram/grid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "draw/color_schemes.h"
#include "draw/diagram/elements.h"
#include "draw/drawing.h"
#include "output/fonts.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_metrics.h"

namespace {

constexpr std::int16_t thin_arrow_colour = 37;
constexpr int dotted_style = 4;

bool present(const char* text) { return text != nullptr && *text != '\0'; }

int device_x(int x) { return static_cast<int>(x * diagram.x_scale + drawing.origin_x); }
int device_y(int y) { return static_cast<int>(y * diagram.y_scale + drawing.origin_y); }

// The shaft from (x1, y1) to (x2, y2) in device units, B wide.
void shaft_line(int x1, int y1, int x2, int y2, int width) {
  const std::int16_t before = drawing.line_width;
  drawing.line_width = static_cast<std::int16_t>(width);
  draw_wide_line(x1, y1, x2, y2, thin_arrow_colour);
  drawing.line_width = before;
}

void head(const platform::Point (&points)[3]) {
  platform::Surface* s = drawing.draw;
  if (s == nullptr) return;
  const platform::Colour colour = color_to_rgb(thin_arrow_colour);
  const platform::PenSpec pen_before = s->select_pen({platform::PS_NULL, 0, colour});
  const platform::BrushSpec brush_before = s->select_brush({platform::BS_SOLID, colour});
  s->polygon(points);
  s->select_brush(brush_before);
  s->select_pen(pen_before);
}

void arrow(int x1, int y1, int x2, int y2, bool with_head) {
  const bool vertical = x1 == x2;
  if (!vertical && y1 != y2) return;
  const int b = with_head ? arrow_shaft_width() : std::max(1, arrow_shaft_width());
  int a1 = vertical ? device_y(y1) : device_x(x1);
  const int a2 = vertical ? device_y(y2) : device_x(x2);
  const int across = vertical ? device_x(x1) : device_y(y1);
  // +1 towards increasing coordinates; a zero-length arrow points back.
  const int sign = a2 > a1 ? 1 : -1;
  auto point = [&](int along, int side) {
    return vertical ? platform::Point{across + side, along} : platform::Point{along, across + side};
  };
  a1 -= sign * (b / 2);
  if (!with_head) {
    const platform::Point from = point(a1, 0), to = point(a2 + sign * (b / 2), 0);
    shaft_line(from.x, from.y, to.x, to.y, b);
    return;
  }
  const int base = a2 - sign * 2 * b, tip = a2 + sign * 2 * b;
  const platform::Point from = point(a1, 0), to = point(base, 0);
  shaft_line(from.x, from.y, to.x, to.y, b);
  const std::int16_t style = drawing.line_style;
  head({point(base, -3 * b), point(base, 3 * b), point(tip, 0)});
  drawing.line_style = style;
}

}  // namespace

int diagram_grid(int rows, int columns, int row_gutters, int column_gutters, diagram_grid_t& grid) {
  const bool portrait = is_portrait() != 0;
  grid.gutter_x = inches_to_diagram_x(0.125);
  grid.gutter_y = inches_to_diagram_y(0.125);
  if (portrait) {
    grid.drawing_width = graph_area_width;
    // Short enough that the panel's texts under it end above the footer:
    // where the page's font is large (its footer standing higher), shorter
    // still, to leave the panel its room, down to four inches (the caption
    // over the gift arrow keeps its room above the arrow).
    const int gap = inches_to_diagram_y(0.25);
    grid.drawing_height = inches_to_diagram_y(4.75);
    if (diagram.drawing_bottom_limit > 0)
      grid.drawing_height =
          std::clamp(diagram.drawing_bottom_limit - gap, inches_to_diagram_y(4.0), grid.drawing_height);
    grid.band_top = gap + grid.drawing_height;
    grid.band_left = 0;
  } else {
    // A gutter under the drawing's top, as at its sides.
    grid.band_top = grid.gutter_y;
    grid.band_left = graph_area_width - columns_to_diagram_x(24);
    grid.drawing_width = grid.band_left - columns_to_diagram_x(4);
    grid.drawing_height = graph_area_height;
  }
  grid.cell_width = columns > 0 ? (grid.drawing_width - column_gutters * grid.gutter_x) / columns : 0;
  grid.cell_height = rows > 0 ? (grid.drawing_height - row_gutters * grid.gutter_y) / rows : 0;
  return grid.cell_height;
}

namespace {

// Places a text block, drawn only when `draw`; returns its bottom.
int panel_text(bool draw, const char* text, int left, int top, int right, int bottom, int flags) {
  if (!draw) return diagram_text_bottom(text, left, top, right, bottom, flags);
  int l, t, r, b;
  draw_diagram_text(text, left, top, right, bottom, flags, l, t, r, b);
  return b;
}

// The how-it-works panel, drawn only when `draw`: where its last paragraph
// ends (diagram units).
int how_it_works(bool draw, const char* heading, const char* const* texts, int count, int left, int top, int right,
                 int bottom) {
  const int n = inches_to_diagram_x(0.25), g = inches_to_diagram_x(0.125);
  // The texts stand a gutter inside the band, clear of the edges of a
  // coloured background.
  left += g;
  right -= g;
  int l, t, r, b;
  diag_panel_title_font();
  int end = panel_text(draw, heading, left, top, right, bottom, TEXT_RAISED | TEXT_TOP | 1);
  int y = top + lines_to_diagram_y(2);
  diag_panel_heading_font();
  for (int i = 0; i < 3 && i < count && present(texts[i]); ++i) {
    const int line = lines_to_diagram_y(1);
    if (draw) draw_diagram_element(15 + i, left, y, left + n, y + line, "", "", 25, 5, l, t, r, b);
    end = panel_text(draw, texts[i], left + n + g, y, right, bottom, TEXT_WRAP | TEXT_TOP | 1);
    y = end + line;
  }
  diag_label_font();
  return end;
}

// The results panel, drawn only when `draw`: where its last paragraph ends
// (diagram units).
int results_panel(bool draw, const char* heading, const char* const* pairs, int count, int left, int top, int right,
                  int bottom) {
  const bool portrait = is_portrait() != 0;
  const int n = inches_to_diagram_x(0.05), g = inches_to_diagram_x(0.125);
  left += g;  // as in the how-it-works panel
  right -= g;
  int l, t, r, b;
  diag_panel_title_font();
  int end = panel_text(draw, heading, left, top, right, bottom, TEXT_RAISED | TEXT_TOP | 1);
  int y = top + lines_to_diagram_y(portrait ? 1 : 2);
  diag_panel_heading_font();
  if (portrait) y += lines_to_diagram_y(1);
  for (int i = 0; i < 3 && 2 * i < count && present(pairs[2 * i]); ++i) {
    if (i > 0) diag_panel_heading_font();
    panel_text(draw, pairs[2 * i], left, y, right, bottom, TEXT_TOP | 1);
    y += lines_to_diagram_y(1);
    diag_panel_text_font();
    const char* text = 2 * i + 1 < count && pairs[2 * i + 1] != nullptr ? pairs[2 * i + 1] : "";
    int last = y;
    if (portrait) {
      last = panel_text(draw, text, left, y, right, bottom, TEXT_JOIN | TEXT_WRAP | TEXT_TOP | 1);
    } else {
      const std::string all = text;
      std::size_t start = 0;
      do {
        std::size_t stop = all.find('\n', start);
        if (stop == std::string::npos) stop = all.size();
        const std::string piece = all.substr(start, stop - start);
        const int bullet_height = static_cast<int>(0.8 * lines_to_diagram_y(1));
        if (draw) draw_diagram_element(25, left, y, left + n, y + bullet_height, "", "", 25, 5, l, t, r, b);
        last = panel_text(draw, piece.c_str(), left + n + g, y, right, bottom, TEXT_WRAP | TEXT_TOP | 1);
        y = last;
        start = stop + 1;
      } while (start <= all.size());
    }
    end = last;
    y = last + lines_to_diagram_y(1);
  }
  diag_label_font();
  return end;
}

// Draws a panel laid out by `panel` (drawing when given true, returning where
// it ends), its fonts a step smaller at a time while it would end below
// `bottom`; the font size is put back after. At the font window's largest
// sizes the drawing's own eight steps left the paragraphs running into the
// footer: a panel steps on, to under half its size (about 9 points from
// 20), before it gives up (panel_font_steps).
template <class Panel>
void draw_panel_above(int bottom, const Panel& panel) {
  draw_diagram_texts_fitting([&] { return panel(false) > bottom; }, [&] { panel(true); }, panel_font_steps);
}

// Where a panel ending at `bottom` lets its texts end: on a scheme's own
// background, whose edge the reader sees, a gutter over its foot as at its
// sides (the last paragraph once stood on the edge); on white, where the
// panel shows no edge, at its foot.
int panel_texts_bottom(int bottom) { return on_coloured_background() ? bottom - inches_to_diagram_y(0.125) : bottom; }

}  // namespace

void draw_how_it_works_above(const char* heading, const char* const* texts, int count, int left, int top, int right,
                             int bottom) {
  bottom = panel_texts_bottom(bottom);
  draw_panel_above(bottom,
                   [&](bool draw) { return how_it_works(draw, heading, texts, count, left, top, right, bottom); });
}

void draw_how_it_works(const char* heading, const char* const* texts, int count, int left, int top, int right,
                       int bottom) {
  how_it_works(true, heading, texts, count, left, top, right, bottom);
}

void draw_results_panel(const char* heading, const char* const* pairs, int count, int left, int top, int right,
                        int bottom) {
  results_panel(true, heading, pairs, count, left, top, right, bottom);
}

void draw_results_panel_above(const char* heading, const char* const* pairs, int count, int left, int top, int right,
                              int bottom) {
  bottom = panel_texts_bottom(bottom);
  draw_panel_above(bottom,
                   [&](bool draw) { return results_panel(draw, heading, pairs, count, left, top, right, bottom); });
}

int arrow_shaft_width() { return static_cast<int>(measure_logpixels_x() * 0.025 * zoom + 0.5); }

void draw_arrow(int x1, int y1, int x2, int y2) { arrow(x1, y1, x2, y2, true); }

void draw_arrow_shaft(int x1, int y1, int x2, int y2) { arrow(x1, y1, x2, y2, false); }

void draw_dotted_arrow(int x1, int y1, int x2, int y2) {
  const std::int16_t before = drawing.line_style;
  set_line_style(dotted_style);
  draw_arrow(x1, y1, x2, y2);
  set_line_style(before);
}

void draw_dotted_arrow_shaft(int x1, int y1, int x2, int y2) {
  const std::int16_t before = drawing.line_style;
  set_line_style(dotted_style);
  draw_arrow_shaft(x1, y1, x2, y2);
  set_line_style(before);
}

void draw_centered_element(int kind, int centre_x, int centre_y, int half_width, int half_height, int& out_left,
                           int& out_right, int& out_top, int& out_bottom) {
  draw_diagram_element(kind, centre_x - half_width, centre_y - half_height, centre_x + half_width,
                       centre_y + half_height, "", "", 25, 5, out_left, out_top, out_right, out_bottom);
}
