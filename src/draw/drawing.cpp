#include "draw/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "draw/color_schemes.h"
#include "platform/platform.h"

using platform::Colour;
using platform::Point;
using platform::Rect;

drawing_state_t drawing;

namespace {

// 16 bits as the page layouts keep them; doubles out of any range are cut first.
std::int16_t to16(double v) {
  return static_cast<std::int16_t>(static_cast<long long>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)));
}
std::int16_t rounded(double v) { return to16(v + 0.5); }

// The fixed colours, indices 43 to 70.
// clang-format off
constexpr Colour fixed_colors[28] = {
    platform::rgb(0, 0, 0),       platform::rgb(0, 0, 128),     platform::rgb(0, 128, 0),
    platform::rgb(0, 128, 128),   platform::rgb(128, 0, 0),     platform::rgb(128, 0, 128),
    platform::rgb(128, 128, 0),   platform::rgb(192, 192, 192), platform::rgb(128, 128, 128),
    platform::rgb(0, 0, 255),     platform::rgb(0, 255, 0),     platform::rgb(0, 255, 255),
    platform::rgb(255, 0, 0),     platform::rgb(255, 0, 255),   platform::rgb(255, 255, 0),
    platform::rgb(255, 255, 255), platform::rgb(153, 153, 153), platform::rgb(255, 255, 255),
    platform::rgb(255, 255, 255), platform::rgb(255, 255, 255), 0, 0, 0, 0, 0, 0, 0, 0};
// clang-format on

// Palette slot 13 is the background of graphs and diagrams.
constexpr std::int16_t background_slot = 13;

bool separate_measure() { return drawing.measure != nullptr && drawing.measure != drawing.draw; }

// Runs `step` with font code 6's font selected in both surfaces, then
// selects the measure surface's previous font in both.
template <class Step>
auto with_font_code(std::int16_t font_code, Step&& step) {
  if (font_code != 6) return step();
  platform::FontSpec before = drawing.measure->select_font(drawing.large_screen_font);
  if (separate_measure()) drawing.draw->select_font(drawing.large_screen_font);
  auto result = step();
  drawing.measure->select_font(before);
  if (separate_measure()) drawing.draw->select_font(before);
  return result;
}

int logpixels_y() { return drawing.measure ? drawing.measure->device_caps(platform::LOGPIXELSY) : 96; }

// The two hatch spacings, each computed in one step and truncated once; 0 is taken as 1.
int horizontal_spacing() { return std::max(1, static_cast<int>(logpixels_y() * 7.0 / 144.0 * drawing.view_zoom)); }
int diagonal_spacing() {
  return std::max(1, static_cast<int>(logpixels_y() * 7.0 / 144.0 * drawing.view_zoom * 1.414));
}

}  // namespace

// ---------------------------------------------------------------------------
// Colours and pens.

Colour color_to_rgb(std::int16_t index) {
  if (index >= 0 && index <= 42) {
    const std::uint8_t* c = palette_color(index);
    return platform::rgb(c[0], c[1], c[2]);
  }
  if (index >= 43 && index <= 70) return fixed_colors[index - 43];
  if (index < -1) return platform::current().system_colour(-index - 1);
  return 0;
}

Colour fixed_color_rgb(std::int16_t n) { return n >= 0 && n < 28 ? fixed_colors[n] : 0; }

std::int16_t init_line_width() {
  drawing.line_width = static_cast<std::int16_t>(std::max(1, logpixels_y() / 144));
  return drawing.line_width;
}

std::int16_t set_line_style(std::int16_t code) { return drawing.line_style = code; }

platform::PenStyle line_pen_style(std::int16_t code) {
  return code == 2 || code == 4 || code == 5 || code == 6 ? platform::PS_DOT : platform::PS_SOLID;
}

// ---------------------------------------------------------------------------
// Coordinates.

Point map_point(std::int16_t x, std::int16_t y) {
  if (drawing.raw_coordinates) return {x, y};
  if (drawing.world_coordinates) {
    Point w = world_to_device(x, y);
    x = static_cast<std::int16_t>(w.x);
    y = static_cast<std::int16_t>(w.y);
  }
  if (drawing.graph_zoom_x == 1.0 && drawing.graph_zoom_y == 1.0)
    return {to16(x + static_cast<double>(to16(drawing.origin_x))),
            to16(y + static_cast<double>(to16(drawing.origin_y)))};
  return {to16(x * drawing.graph_zoom_x + 0.5 + drawing.origin_x),
          to16(y * drawing.graph_zoom_y + 0.5 + drawing.origin_y)};
}

std::int16_t set_world_coordinates(std::int16_t on) {
  drawing.world_coordinates = on ? 1 : 0;
  return on ? 1 : -1;
}

// An empty world window (no width or no height) gives a scale of 0, not a
// division by zero.
void set_world_window(std::int16_t wx1, std::int16_t wy1, std::int16_t wx2, std::int16_t wy2) {
  drawing.wx1 = wx1;
  drawing.wy1 = wy1;
  drawing.wx2 = wx2;
  drawing.wy2 = wy2;
  drawing.x_scale = wx2 == wx1 ? 0.0f : static_cast<float>(drawing.vx2 - drawing.vx1) / static_cast<float>(wx2 - wx1);
  drawing.y_scale = wy2 == wy1 ? 0.0f : static_cast<float>(drawing.vy2 - drawing.vy1) / static_cast<float>(wy2 - wy1);
}

void set_graph_window(std::int16_t vx1, std::int16_t vy1, std::int16_t vx2, std::int16_t vy2) {
  bool was_on = drawing.world_coordinates != 0;
  if (was_on) set_world_coordinates(0);
  drawing.vx1 = vx1;
  drawing.vy1 = vy1;
  drawing.vx2 = vx2;
  drawing.vy2 = vy2;
  if (was_on) set_world_coordinates(1);
}

Point world_to_device(std::int16_t wx, std::int16_t wy) {
  return {to16(drawing.vx1 + rounded((wx - drawing.wx1) * static_cast<double>(drawing.x_scale))),
          to16(drawing.vy1 + rounded((wy - drawing.wy1) * static_cast<double>(drawing.y_scale)))};
}

std::int16_t get_graphics_state(graphics_state_t& s) {
  s = {drawing.world_coordinates,
       drawing.wx1,
       drawing.wy1,
       drawing.wx2,
       drawing.wy2,
       drawing.vx1,
       drawing.vy1,
       drawing.vx2,
       drawing.vy2,
       drawing.line_width,
       drawing.line_style};
  return 0;
}

// ---------------------------------------------------------------------------
// Lines.

void draw_wide_line(int x1, int y1, int x2, int y2, std::int16_t colour) {
  if ((x1 == x2 && y1 == y2) || colour == -1 || drawing.draw == nullptr) return;
  platform::Surface& s = *drawing.draw;
  Colour c = color_to_rgb(colour);
  double dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
  double nx = -dy / length, ny = dx / length;
  int width = std::max<int>(1, drawing.line_width);
  platform::PenSpec before = s.select_pen({line_pen_style(drawing.line_style), 1, c});
  for (int i = 0, k = -(width / 2); i < width; ++i, ++k) {
    int ax = static_cast<int>(x1 + k * nx), ay = static_cast<int>(y1 + k * ny);
    int bx = static_cast<int>(x2 + k * nx), by = static_cast<int>(y2 + k * ny);
    s.move_to(ax, ay);
    s.line_to(bx, by);
    s.set_pixel(bx, by, c);
  }
  s.select_pen(before);
  if (separate_measure()) drawing.measure->move_to(x2, y2);
}

void move_to(std::int16_t x, std::int16_t y) {
  Point p = map_point(x, y);
  if (drawing.draw) drawing.draw->move_to(p.x, p.y);
  if (separate_measure()) drawing.measure->move_to(p.x, p.y);
}

void line_to(std::int16_t x, std::int16_t y, std::int16_t colour) {
  Point to = map_point(x, y);
  if (colour == -1 || drawing.measure == nullptr) {
    if (drawing.draw) drawing.draw->move_to(to.x, to.y);
    if (separate_measure()) drawing.measure->move_to(to.x, to.y);
    return;
  }
  Point from = drawing.measure->state().position;
  draw_wide_line(from.x, from.y, to.x, to.y, colour);
}

void draw_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour) {
  if (colour == -1) {
    line_to(x2, y2, -1);
    return;
  }
  Point a = map_point(x1, y1), b = map_point(x2, y2);
  draw_wide_line(a.x, a.y, b.x, b.y, colour);
}

// ---------------------------------------------------------------------------
// Areas.

void hatch_horizontal(const Rect& box, std::int16_t colour) {
  int h = horizontal_spacing();
  if (box.bottom - box.top < h) return;
  for (int y = box.top + h; y < box.bottom; y += h) draw_wide_line(box.left, y, box.right - 1, y, colour);
}

void hatch_falling(const Rect& box, std::int16_t colour) {
  int d = diagonal_spacing();
  if (box.right - box.left < d || box.bottom - box.top < d) return;
  Point s{box.right - d - 1, box.top}, e{box.right - 1, box.top + d};
  bool s_down = false, e_left = false;
  while (e.x > box.left) {
    draw_wide_line(s.x, s.y, e.x, e.y, colour);
    if (s_down) {
      s.y += d;
    } else if (s.x - d < box.left) {
      s.x = box.left;
      s_down = true;
    } else {
      s.x -= d;
    }
    if (e_left) {
      e.x -= d;
    } else if (e.y + d > box.bottom - 1) {
      e.x -= e.y + d - (box.bottom - 1);
      e.y = box.bottom - 1;
      e_left = true;
    } else {
      e.y += d;
    }
  }
}

void hatch_rising(const Rect& box, std::int16_t colour) {
  int d = diagonal_spacing();
  if (box.right - box.left < d || box.bottom - box.top < d) return;
  Point s{box.left, box.top + d}, e{box.left + d, box.top};
  bool s_right = false, e_down = false;
  while (e.y < box.bottom) {
    draw_wide_line(s.x, s.y, e.x, e.y, colour);
    if (s_right) {
      s.x += d;
    } else if (s.y + d > box.bottom - 1) {
      s.x += s.y + d - (box.bottom - 1);
      s.y = box.bottom - 1;
      s_right = true;
    } else {
      s.y += d;
    }
    if (e_down) {
      e.y += d;
    } else if (e.x + d > box.right - 1) {
      e.y += e.x + d - (box.right - 1);
      e.x = box.right - 1;
      e_down = true;
    } else {
      e.x += d;
    }
  }
}

void draw_rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour,
                    std::int16_t fill, std::int16_t fill_style) {
  if (drawing.draw == nullptr) return;
  Point a = x1 < x2 ? map_point(x1, y1) : map_point(x2, y2);
  Point b = x1 < x2 ? map_point(static_cast<std::int16_t>(x2 + 1), static_cast<std::int16_t>(y2 + 1))
                    : map_point(static_cast<std::int16_t>(x1 + 1), static_cast<std::int16_t>(y1 + 1));
  Rect box{a.x, a.y, b.x, b.y};
  if (fill != 0 && fill_style == -1) {
    if (colour != -1) drawing.draw->fill_rect(box, color_to_rgb(colour));
  } else if (fill != 0 && fill_style >= 1 && fill_style <= 3) {
    const diagram_style_t& style = current_style();
    std::int16_t fill_colour = style.word[STYLE_FILL_1 + 2 * (fill_style - 1)];
    if (fill_colour != -1) {
      drawing.draw->fill_rect(box, color_to_rgb(background_slot));
      if (style.word[STYLE_HATCH] == 0) {
        drawing.draw->fill_rect(box, color_to_rgb(fill_colour));
      } else if (fill_style == 1) {
        hatch_horizontal(box, fill_colour);
      } else {
        if (fill_style == 2) hatch_falling(box, fill_colour);
        hatch_rising(box, fill_colour);
      }
    }
  }
  if (colour == -1 || (fill != 0 && fill_style < 0)) return;
  int r = box.right - 1, btm = box.bottom - 1;
  draw_wide_line(box.left, box.top, r, box.top, colour);
  draw_wide_line(r, box.top, r, btm, colour);
  draw_wide_line(r, btm, box.left, btm, colour);
  draw_wide_line(box.left, btm, box.left, box.top, colour);
}

std::int16_t draw_polygon(const std::int16_t* xs, const std::int16_t* ys, std::int16_t count,
                          std::int16_t border_colour, std::int16_t kind, std::int16_t fill_colour,
                          std::int16_t relative) {
  if (kind == 2) return -1;
  if (drawing.draw == nullptr || count <= 0) return 0;
  std::vector<Point> points;
  std::int16_t x = 0, y = 0;
  for (int i = 0; i < count; ++i) {
    x = relative && i > 0 ? static_cast<std::int16_t>(x + xs[i]) : xs[i];
    y = relative && i > 0 ? static_cast<std::int16_t>(y + ys[i]) : ys[i];
    points.push_back(map_point(x, y));
  }
  platform::Surface& s = *drawing.draw;
  if (kind == 1 && fill_colour != -1) {
    auto pen = s.select_pen({platform::PS_NULL, 0, 0});
    auto brush = s.select_brush({platform::BS_SOLID, color_to_rgb(fill_colour)});
    s.polygon(points);
    s.select_brush(brush);
    s.select_pen(pen);
  }
  if (border_colour != -1) {
    auto pen = s.select_pen({platform::PS_SOLID, drawing.line_width, color_to_rgb(border_colour)});
    auto brush = s.select_brush({platform::BS_NULL});
    s.polygon(points);
    s.select_brush(brush);
    s.select_pen(pen);
  }
  return 0;
}

void draw_circle(std::int16_t x, std::int16_t y, std::int16_t radius, std::int16_t colour, std::int16_t fill) {
  if (colour == -1 || drawing.draw == nullptr) return;
  Point a = map_point(static_cast<std::int16_t>(x - radius), static_cast<std::int16_t>(y - radius));
  Point b = map_point(static_cast<std::int16_t>(x + radius + 1), static_cast<std::int16_t>(y + radius + 1));
  platform::Surface& s = *drawing.draw;
  Colour c = color_to_rgb(colour);
  auto pen =
      s.select_pen(fill ? platform::PenSpec{platform::PS_NULL, 0, 0} : platform::PenSpec{platform::PS_SOLID, 1, c});
  auto brush =
      s.select_brush(fill ? platform::BrushSpec{platform::BS_SOLID, c} : platform::BrushSpec{platform::BS_NULL});
  s.ellipse({a.x, a.y, b.x, b.y});
  s.select_brush(brush);
  s.select_pen(pen);
}

// ---------------------------------------------------------------------------
// Text.

std::int16_t text_width(std::int16_t font_code, const char* text, std::int16_t, std::int16_t n) {
  if (drawing.measure == nullptr || text == nullptr) return 0;
  std::size_t count = std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(std::max<int>(0, n)));
  return with_font_code(font_code,
                        [&] { return to16(drawing.measure->text_extent(std::string_view(text, count)).cx); });
}

std::int16_t get_font_metrics(std::int16_t font_code, std::int16_t& fixed, std::int16_t& space_width,
                              std::int16_t& overhang, std::int16_t& external_leading, std::int16_t& height,
                              std::int16_t& max_char_width, std::int16_t& ascent) {
  if (drawing.measure == nullptr) return 0;
  return with_font_code(font_code, [&] {
    platform::TextMetrics m = drawing.measure->text_metrics();
    fixed = m.fixed_pitch ? 1 : 0;
    space_width = to16(drawing.measure->text_extent(" ").cx);
    overhang = to16(m.overhang);
    external_leading = to16(m.external_leading);
    height = to16(m.height);
    max_char_width = to16(m.max_char_width);
    ascent = to16(m.ascent);
    return std::int16_t{1};
  });
}

Colour draw_text_at(std::int16_t font_code, const char* text, std::int16_t colour, int x, int y) {
  if (drawing.draw == nullptr || drawing.measure == nullptr || text == nullptr) return 0;
  return with_font_code(font_code, [&] {
    Colour before = drawing.draw->set_text_colour(color_to_rgb(colour));
    drawing.draw->text_out(x, y, text);
    drawing.draw->set_text_colour(before);
    return before;
  });
}

void draw_graph_text(std::int16_t, const char* text, std::int16_t colour, std::int16_t x, std::int16_t y) {
  if (drawing.draw == nullptr || drawing.measure == nullptr || text == nullptr) return;
  platform::Surface& s = *drawing.draw;
  Point at = map_point(x, y);
  int top = at.y - drawing.measure->text_metrics().height;
  if (drawing.text_background) {
    platform::Size extent = drawing.measure->text_extent(text);
    s.fill_rect({at.x, top, at.x + extent.cx, top + extent.cy}, color_to_rgb(background_slot));
  }
  Colour before = s.set_text_colour(color_to_rgb(colour));
  platform::BackgroundMode mode = s.set_background_mode(platform::TRANSPARENT);
  s.text_out(at.x, top, text);
  s.set_background_mode(mode);
  s.set_text_colour(before);
}

std::int16_t select_page_font(std::int16_t n) {
  if (drawing.measure == nullptr) return 0;
  const platform::FontSpec& font = drawing.page_fonts[n == 0 ? 0 : n == 2 ? 2 : 1];
  drawing.measure->select_font(font);
  if (separate_measure() && drawing.draw) drawing.draw->select_font(font);
  platform::TextMetrics m = drawing.measure->text_metrics();
  return to16(m.height + m.external_leading);
}

void graphics_flush_hook(std::int16_t) {}
std::int16_t graph_no_op() { return 0; }
