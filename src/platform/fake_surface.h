#pragma once
// A surface with fixed metrics that draws nothing and writes down every call,
// for tests of whatever draws: each character of a font `height` pixels high
// is (height + 1) / 2 wide, the ascent is height - height / 5, and the
// resolution is what the test sets (96 pixels per inch unless told).
#include <string>
#include <vector>

#include "platform/surface.h"

namespace platform {

class FakeSurface : public Surface {
 public:
  int logpixels_x = 96, logpixels_y = 96;
  int width = 816, height = 1056;  // device pixels (a letter page at 96 per inch)
  int offset_x = 0, offset_y = 0;  // printer offsets
  // One line per call, "name arguments" (colours as #RRGGBB).
  std::vector<std::string> calls;
  // The calls whose text starts with `prefix`.
  std::vector<std::string> calls_starting(const std::string& prefix) const;

  int device_caps(int index) override;
  PenSpec select_pen(const PenSpec& pen) override;
  BrushSpec select_brush(const BrushSpec& brush) override;
  FontSpec select_font(const FontSpec& font) override;
  Colour set_text_colour(Colour colour) override;
  Colour set_background_colour(Colour colour) override;
  BackgroundMode set_background_mode(BackgroundMode mode) override;
  int set_map_mode(int mode) override;
  Point set_window_org(int x, int y) override;
  Size set_window_ext(int cx, int cy) override;
  Point set_viewport_org(int x, int y) override;
  Size set_viewport_ext(int cx, int cy) override;
  void save() override;
  void restore() override;
  void intersect_clip_rect(const Rect& rect) override;
  TextMetrics text_metrics() override;
  Size text_extent(std::string_view text) override;
  void move_to(int x, int y) override;
  void line_to(int x, int y) override;
  void polyline(std::span<const Point> points) override;
  void polygon(std::span<const Point> points) override;
  void rectangle(const Rect& rect) override;
  void ellipse(const Rect& rect) override;
  void set_pixel(int x, int y, Colour colour) override;
  void fill_rect(const Rect& rect, Colour colour) override;
  void text_out(int x, int y, std::string_view text) override;
  void stretch_bitmap(const Pixmap& bitmap, const Rect& source, const Rect& dest) override;

 private:
  void note(const std::string& call);
};

// "#RRGGBB".
std::string colour_text(Colour colour);

}  // namespace platform
