#pragma once
// The values that drawing is made of (colours, points, rectangles, fonts and
// their metrics, pen styles, background modes), shared by the window layer
// (platform/platform.h) and the drawing surface (platform/surface.h). No
// windows here: the page writers and exports may include it.
#include <cstdint>
#include <string>

namespace platform {

using Colour = std::uint32_t;  // 0x00BBGGRR, as Windows holds RGB values

constexpr Colour rgb(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int red_of(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int green_of(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue_of(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// A font by face and character height in pixels, as the program names them;
// the faces map to installed metric-compatible fonts (see the backend).
struct FontSpec {
  std::string face = "Arial";
  int height = 16;   // character height, pixels
  int weight = 400;  // 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  bool fixed_pitch = false;  // fall back to a fixed-pitch face
  bool operator==(const FontSpec&) const = default;
};

struct TextMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int average_char_width = 0;
  int max_char_width = 0;
  int overhang = 0;
  bool fixed_pitch = false;
};

enum BackgroundMode { TRANSPARENT = 1, OPAQUE = 2 };

enum PenStyle { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_NULL = 5 };

}  // namespace platform
