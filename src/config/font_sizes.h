#pragma once

#include "config/config.h"

// The font window's sizes (points) and the presentation font's size it
// stores, in tenths of a point: the size picked is kept as whole pixels of
// the 96-dpi screen, so 1 point (1 pixel) is stored as 8, 14 points (19
// pixels) as 143 and 20 points (27 pixels) as 203.
inline constexpr int least_font_points = 1, most_font_points = 20;
constexpr int font_window_tenths(int points) {
  const int pixels = (8 * points + 3) / 6;  // points * 96 / 72, rounded
  return (15 * pixels + 1) / 2;             // pixels * 720 / 96, rounded
}
inline constexpr int least_base_font_size = font_window_tenths(least_font_points);
inline constexpr int most_base_font_size = font_window_tenths(most_font_points);
// A turned page's size (the base size times its landscape factor) fits its
// 16-bit field.
static_assert(most_base_font_size * most_landscape_scale <= 32767);
