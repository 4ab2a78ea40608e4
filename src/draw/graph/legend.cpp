/*
 * Measures and draws one-column lists in the viewport, and draws the symbols that legends and line
 * series use. column_extent does the measuring: draw_column_box checks its result against the
 * viewport and paints the background, and only then are the rows written, at the same pitch. The
 * three markers go through draw_marker, which shares marker_thinning with the painters: each
 * marker call advances the counter, so the counter has to be reset before each series. Rows and
 * symbols are placed in device pixels, so the painters switch world coordinates off before they
 * draw a list.
 */
#include "draw/graph/legend.h"

#include <algorithm>
#include <cstring>

#include "draw/color_schemes.h"
#include "draw/drawing.h"

marker_thinning_t marker_thinning;

namespace {
// Circles are in force until set_marker_shape is called. The choice then lasts beyond the chart,
// so plot_line_chart sets it again for each series.
symbol_callback marker_in_force = circle_marker;

std::int16_t to16(int v) { return static_cast<std::int16_t>(v); }

std::int16_t font_height(std::int16_t font) {
  std::int16_t fixed = 0, space = 0, overhang = 0, leading = 0, height = 0, max_width = 0, ascent = 0;
  get_font_metrics(font, fixed, space, overhang, leading, height, max_width, ascent);
  return height;
}

// Thinning: false for a point that gets no marker (it is counted all the same).
bool marker_wanted() {
  // With interval 5 and last_count 12, points 0, 5, 10 and 11 get markers: the last point shows
  // even when it is off the step. An interval of 0 or less turns thinning off, which also keeps
  // the modulo from dividing by zero.
  const marker_thinning_t& t = marker_thinning;
  if (!t.on || t.interval <= 0) return true;
  return t.counter % t.interval == 0 || t.counter + 1 == t.last_count;
}

// The marker drawn in device pixels around the mapped point; the world and
// raw-coordinate flags are put back afterwards.
template <class Draw>
void draw_marker(std::int16_t x, std::int16_t y, std::int16_t size, Draw&& draw) {
  // A ninth of an inch is 8 points. At 96 dots per inch and view zoom 1 this gives 10 pixels, so a
  // requested size of 4 becomes 10 and the shape gets a half size of 5.
  const int least = static_cast<int>(
      (drawing.measure != nullptr ? drawing.measure->device_caps(platform::LOGPIXELSY) : 96) / 9.0 * drawing.view_zoom);
  size = to16(std::max<int>(size, least));
  if (marker_wanted()) {
    // The point must be mapped while the caller's world flag still holds. After that the raw flag
    // lets the shape's pixel offsets through map_point unscaled.
    const platform::Point at = map_point(x, y);
    const std::int16_t world = drawing.world_coordinates;
    set_world_coordinates(0);
    drawing.raw_coordinates = 1;
    draw(to16(at.x), to16(at.y), half_size(size));
    drawing.world_coordinates = world;
    drawing.raw_coordinates = 0;
  }
  // Counts skipped points too, since marker_wanted reads the counter as the point's index in the
  // series.
  ++marker_thinning.counter;
}

int width_of(std::int16_t font, const char* text) {
  if (text == nullptr) text = "";
  return text_width(font, text, 0, static_cast<std::int16_t>(std::strlen(text)));
}

int widest_figure(std::int16_t font, std::int16_t count, const char* const* figures) {
  int widest = 0;
  for (int i = 0; i < count; ++i) widest = std::max(widest, width_of(font, figures[i]));
  return widest;
}

// Draws a list's background box at the viewport's top left when `count`
// rows and the widest entry fit the viewport; 0, or -1 / -2 when they don't.
int draw_column_box(std::int16_t font, std::int16_t count, const char* const* texts, std::int16_t spacing, bool symbols,
                    std::int16_t background, const char* const* figures = nullptr) {
  // Height is tested before width, so a column that fails both answers -1. A box ending exactly on
  // the viewport's edge still fits.
  const list_box extent = column_extent(font, count, texts, spacing, symbols, drawing.vx1, drawing.vy1, figures);
  if (extent.bottom > drawing.vy2) return -1;
  const int box = extent.right - extent.left;
  // The box must end inside the viewport, not merely be narrower than its
  // right edge's coordinate: a long name would run off the page.
  if (drawing.vx1 + box > drawing.vx2) return -2;
  draw_rectangle(drawing.vx1, drawing.vy1, to16(drawing.vx1 + box), to16(extent.bottom), background, 1, -1);
  return 0;
}
}  // namespace

std::vector<list_box> grid_clear_boxes;

list_box column_extent(std::int16_t font, std::int16_t count, const char* const* texts, std::int16_t spacing,
                       bool symbols, int left, int top, const char* const* figures) {
  const int h = font_height(font);
  // A symbol takes a square of the font's height plus one spacing. With height 16, spacing 3 and a
  // widest text of 100, a legend is 19 + 6 + 100 = 125 wide, and two rows make it 3 + 2 * 19 = 41
  // high.
  const int symbol_width = symbols ? h + spacing : 0;
  int box = 0;
  for (int i = 0; i < count; ++i) box = std::max(box, symbol_width + 2 * spacing + width_of(font, texts[i]));
  if (figures != nullptr) box += h + widest_figure(font, count, figures);
  return {left, top, left + box, top + spacing + count * (spacing + h)};
}

void set_marker_shape(symbol_callback callback) { marker_in_force = callback; }
symbol_callback marker_shape() { return marker_in_force; }

std::int16_t half_size(std::int16_t n) { return static_cast<std::int16_t>(n / 2); }

void circle_marker(std::int16_t x, std::int16_t y, std::int16_t size, std::int16_t colour, std::int16_t fill) {
  draw_marker(x, y, size,
              [&](std::int16_t px, std::int16_t py, std::int16_t r) { draw_circle(px, py, r, colour, fill); });
}

void diamond_marker(std::int16_t x, std::int16_t y, std::int16_t size, std::int16_t colour, std::int16_t fill) {
  draw_marker(x, y, size, [&](std::int16_t px, std::int16_t py, std::int16_t r) {
    // The corners run top, left, bottom, right, so the outline never crosses itself.
    const std::int16_t xs[4] = {px, to16(px - r), px, to16(px + r)};
    const std::int16_t ys[4] = {to16(py - r), py, to16(py + r), py};
    draw_polygon(xs, ys, 4, colour, fill, colour, 0);
  });
}

void star_marker(std::int16_t x, std::int16_t y, std::int16_t size, std::int16_t colour, std::int16_t) {
  draw_marker(x, y, size, [&](std::int16_t px, std::int16_t py, std::int16_t r) {
    draw_line(to16(px - r), py, to16(px + r), py, colour);
    draw_line(px, to16(py + r), px, to16(py - r), colour);
    draw_line(to16(px - r), to16(py - r), to16(px + r), to16(py + r), colour);
    draw_line(to16(px - r), to16(py + r), to16(px + r), to16(py - r), colour);
  });
}

// Unlike the markers, a swatch has no least size and leaves the thinning counter alone. Its fourth
// argument is a fill style, and the border takes the scheme's axes colour.
void bar_swatch(std::int16_t x, std::int16_t y, std::int16_t size, std::int16_t fill_style, std::int16_t fill) {
  const std::int16_t world = drawing.world_coordinates;
  if (world) {
    const platform::Point at = world_to_device(x, y);
    x = to16(at.x);
    y = to16(at.y);
  }
  set_world_coordinates(0);
  const std::int16_t s = to16(size / 2);
  draw_rectangle(to16(x - s), to16(y - s), to16(x + s), to16(y + s), current_style().word[STYLE_AXES], fill,
                 fill_style);
  drawing.world_coordinates = world;
}

std::int16_t draw_legend(std::int16_t font, std::int16_t count, const char* const* texts, std::int16_t text_color,
                         const std::int16_t* symbol_args, const symbol_callback* symbols, std::int16_t,
                         std::int16_t spacing, std::int16_t background) {
  const int h = font_height(font);
  if (const int failed = draw_column_box(font, count, texts, spacing, true, background)) return to16(failed);
  const int left = drawing.vx1, top = drawing.vy1;
  const int x0 = left + spacing;
  for (int i = 0; i < count; ++i) {
    const int y = top + spacing + i * (spacing + h);
    // An entry without a symbol keeps the symbol's room empty, so the texts stay aligned. Markers
    // drawn here are thinned like any others, which is why plot_line_chart turns thinning off
    // first.
    if (symbols != nullptr && symbols[i] != nullptr)
      symbols[i](to16(x0 + h / 2), to16(y + h / 2), to16(h), symbol_args != nullptr ? symbol_args[i] : 0, 1);
    draw_graph_text(font, texts[i] != nullptr ? texts[i] : "", text_color, to16(x0 + spacing + h), to16(y + h));
  }
  return 0;
}

std::int16_t draw_label_list(std::int16_t font, std::int16_t count, const char* const* texts, std::int16_t text_color,
                             std::int16_t, std::int16_t spacing, std::int16_t background, const char* const* figures) {
  const int h = font_height(font);
  if (const int failed = draw_column_box(font, count, texts, spacing, false, background, figures)) return to16(failed);
  const int left = drawing.vx1, top = drawing.vy1;
  // Measured with the same arguments as the box, so the figures end one spacing inside it. With
  // height 16, spacing 3, names up to 100 and figures up to 30 wide, the box is 152 wide: names
  // end by 103, and the widest figure runs from 119 to 149.
  const int right = column_extent(font, count, texts, spacing, false, left, top, figures).right - spacing;
  for (int i = 0; i < count; ++i) {
    const int y = top + spacing + i * (spacing + h);
    draw_graph_text(font, texts[i] != nullptr ? texts[i] : "", text_color, to16(left + spacing), to16(y + h));
    if (figures != nullptr && figures[i] != nullptr)
      draw_graph_text(font, figures[i], text_color, to16(right - width_of(font, figures[i])), to16(y + h));
  }
  return 0;
}
