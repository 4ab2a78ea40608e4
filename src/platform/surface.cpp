/*
 * Holds the drawing state that backends share and turns logical coordinates into device units. The
 * setters swap a member of state_ and hand back the old value, so a caller can put it back later.
 * save() and restore() copy the whole state to and from a stack, clip rectangle included.
 * to_device() uses the mapping in force when it is called, so the mapping has to be set before a
 * point is converted.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {
// Coordinates from a picture are untrusted: sums and scaled values stop at the
// ends of int instead of wrapping.
int saturate(double v) {
  // std::clamp hands a NaN back unchanged, and casting that to int is undefined.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}
}  // namespace

Surface::~Surface() = default;

PenSpec Surface::select_pen(const PenSpec& pen) { return std::exchange(state_.pen, pen); }
BrushSpec Surface::select_brush(const BrushSpec& brush) { return std::exchange(state_.brush, brush); }
FontSpec Surface::select_font(const FontSpec& font) { return std::exchange(state_.font, font); }
Colour Surface::set_text_colour(Colour colour) { return std::exchange(state_.text_colour, colour); }
Colour Surface::set_background_colour(Colour colour) { return std::exchange(state_.background_colour, colour); }
BackgroundMode Surface::set_background_mode(BackgroundMode mode) { return std::exchange(state_.background_mode, mode); }

int Surface::set_map_mode(int mode) {
  int before = state_.map_mode;
  if (mode != MM_TEXT && mode != MM_ANISOTROPIC) return before;
  state_.map_mode = mode;
  // Back to unscaled extents, so a later switch to MM_ANISOTROPIC starts at scale 1 until new
  // extents are set.
  if (mode == MM_TEXT) state_.window_ext = state_.viewport_ext = {1, 1};
  return before;
}
Point Surface::set_window_org(int x, int y) { return std::exchange(state_.window_org, {x, y}); }
Point Surface::set_viewport_org(int x, int y) { return std::exchange(state_.viewport_org, {x, y}); }
Size Surface::set_window_ext(int cx, int cy) {
  if (cx == 0 || cy == 0) return state_.window_ext;
  return std::exchange(state_.window_ext, {cx, cy});
}
Size Surface::set_viewport_ext(int cx, int cy) {
  if (cx == 0 || cy == 0) return state_.viewport_ext;
  return std::exchange(state_.viewport_ext, {cx, cy});
}
Point Surface::offset_window_org(int dx, int dy) {
  Point before = state_.window_org;
  state_.window_org = {saturate(static_cast<double>(before.x) + dx), saturate(static_cast<double>(before.y) + dy)};
  return before;
}
Size Surface::scale_viewport_ext(int x_num, int x_den, int y_num, int y_den) {
  Size before = state_.viewport_ext;
  if (x_den == 0 || y_den == 0) return before;
  // The division drops the fraction: 101 * 1 / 2 gives 50. If either result is 0, as with 1 * 1 /
  // 2, both extents stay as they were.
  int cx = saturate(static_cast<double>(static_cast<long long>(before.cx) * x_num / x_den));
  int cy = saturate(static_cast<double>(static_cast<long long>(before.cy) * y_num / y_den));
  if (cx != 0 && cy != 0) state_.viewport_ext = {cx, cy};
  return before;
}

void Surface::save() { saved_.push_back(state_); }
void Surface::restore() {
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
}

// The clip is kept in device units, so later mapping changes do not move it. Negative extents can
// mirror the corners, hence the swaps.
void Surface::intersect_clip_rect(const Rect& rect) {
  Rect r = to_device(rect);
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (state_.clipped) {
    r.left = std::max(r.left, state_.clip.left);
    r.top = std::max(r.top, state_.clip.top);
    // Rectangles that do not meet leave an empty clip, not an inverted one: old 0 to 10 with new
    // 20 to 30 gives left 20 and right max(20, 10) = 20.
    r.right = std::max(r.left, std::min(r.right, state_.clip.right));
    r.bottom = std::max(r.top, std::min(r.bottom, state_.clip.bottom));
  }
  state_.clip = r;
  state_.clipped = true;
}

void Surface::move_to(int x, int y) { state_.position = {x, y}; }

double Surface::x_scale() const {
  if (state_.map_mode != MM_ANISOTROPIC) return 1.0;
  // The setters refuse an extent of 0, which keeps this division defined.
  return static_cast<double>(state_.viewport_ext.cx) / state_.window_ext.cx;
}
double Surface::y_scale() const {
  if (state_.map_mode != MM_ANISOTROPIC) return 1.0;
  return static_cast<double>(state_.viewport_ext.cy) / state_.window_ext.cy;
}

Point Surface::to_device(Point p) const {
  const auto& s = state_;
  const double dx = static_cast<double>(p.x) - s.window_org.x, dy = static_cast<double>(p.y) - s.window_org.y;
  if (s.map_mode != MM_ANISOTROPIC) return {saturate(dx + s.viewport_org.x), saturate(dy + s.viewport_org.y)};
  // Rounded before the viewport origin is added: x 105 with window origin 100, scale 0.5 and
  // viewport origin 10 gives round(2.5) + 10 = 13.
  return {saturate(std::round(dx * x_scale()) + s.viewport_org.x),
          saturate(std::round(dy * y_scale()) + s.viewport_org.y)};
}

Rect Surface::to_device(const Rect& r) const {
  Point a = to_device(Point{r.left, r.top});
  Point b = to_device(Point{r.right, r.bottom});
  return {a.x, a.y, b.x, b.y};
}

}  // namespace platform
