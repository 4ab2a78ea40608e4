#include "draw/graph/scaling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>

#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/page_setup.h"
#include "draw/diagram/text_box.h"
#include "draw/drawing.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/orientation.h"
#include "shell/numbers.h"

namespace {
// The line spacing in pixels of a graph title written as a text line.
constexpr std::int16_t title_line_spacing = 21;

const double* series_of(int s, const double* s1, const double* s2, const double* s3) {
  return s == 0 ? s1 : s == 1 ? s2 : s3;
}
}  // namespace

// Values that are no number or infinite (a damaged case's) scale nothing.
double array_max(const double* values, int n) {
  double m = 0;
  for (int i = 0; i < n; ++i)
    if (std::isfinite(values[i])) m = std::max(m, values[i]);
  return m;
}

double series_max(const double* series1, const double* series2, const double* series3, int series_count, int n) {
  double m = 0;
  for (int s = 0; s < std::clamp(series_count, 0, 3); ++s) {
    const double* v = series_of(s, series1, series2, series3);
    if (v != nullptr) m = std::max(m, array_max(v, n));
  }
  return m;
}

axis_scale_t axis_scale(double raw_max, double scaled_max, std::int16_t type, std::int16_t long_captions) {
  axis_scale_t a;
  if (type == AXIS_PERCENT) {
    a.caption = "%";
    a.decimals = 0;
    a.tick_step = 25;
    a.axis_max = scaled_max <= 100 ? 100 : scaled_max <= 125 ? 125 : 150;
    a.intervals = static_cast<std::int16_t>(a.axis_max / 25);
    return a;
  }
  // The leading digits x of scaled_max, in (1, 10], and its power n.
  int n = 0;
  double x = std::min(scaled_max, std::numeric_limits<double>::max());  // an infinite one never divides down
  while (x > 1) {
    x /= 10;
    ++n;
  }
  x *= 10;
  if (x <= 1.5) {
    a.tick_step = 0.25;
    a.decimals = 2;
    a.intervals = x <= 1.25 ? 5 : 6;
  } else if (x <= 3) {
    a.tick_step = 0.5;
    a.decimals = 1;
    a.intervals = x <= 2 ? 4 : x <= 2.5 ? 5 : 6;
  } else if (x <= 6) {
    a.tick_step = 1;
    a.decimals = 0;
    a.intervals = x <= 4 ? 4 : x <= 5 ? 5 : 6;
  } else {
    a.tick_step = 2;
    a.decimals = 0;
    a.intervals = x <= 8 ? 4 : 5;
  }
  const bool landscape = graph_landscape() != 0;
  double unit = 1;
  a.caption = "$";
  if (raw_max > 1000000) {
    n -= 6;
    unit = 1000000;
    if (long_captions) a.caption = landscape ? "$ mil." : "$ in millions";
  } else if (raw_max > 1000) {
    n -= 3;
    unit = 1000;
    if (long_captions) a.caption = landscape ? "$1,000" : "$ in thousands";
  }
  a.axis_max = a.intervals * unit * a.tick_step;
  for (; n > 1; --n) {
    a.tick_step *= 10;
    a.axis_max *= 10;
    --a.decimals;
  }
  a.decimals = std::max<std::int16_t>(a.decimals, 0);
  return a;
}

std::int16_t value_height(double value, double axis_max) {
  // No number (std::max and std::clamp let it through) draws no bar.
  if (!(axis_max > 0) || !(value > 0)) return 0;
  return static_cast<std::int16_t>(std::min(value / axis_max * 1000, 32767.0));
}

void line_heights(const double* series1, const double* series2, const double* series3, std::int16_t* heights,
                  int series_count, int n, double axis_max) {
  n = std::clamp(n, 0, max_line_points);
  for (int s = 0; s < std::clamp(series_count, 0, 3); ++s) {
    const double* v = series_of(s, series1, series2, series3);
    for (int j = 0; j < n; ++j) heights[max_line_points * s + j] = v != nullptr ? value_height(v[j], axis_max) : 0;
  }
}

axis_scale_t coarser_axis(const axis_scale_t& a) {
  if (a.intervals <= 1) return a;
  axis_scale_t c = a;
  c.intervals = static_cast<std::int16_t>((a.intervals + 1) / 2);
  c.axis_max = a.axis_max / a.intervals * 2 * c.intervals;
  c.tick_step = 2 * a.tick_step;
  // A step of 0.25 doubled needs one decimal, of 0.5 none.
  const auto whole = [](double x) { return std::abs(x - std::round(x)) < 1e-9; };
  while (c.decimals > 0 && whole(c.tick_step * std::pow(10.0, c.decimals - 1))) --c.decimals;
  return c;
}

namespace {
constexpr double small_percent_max = 25;
}

axis_scale_t scale_bar_stacks(const double* series1, const double* series2, const double* series3,
                              std::int16_t* heights, char (*labels)[bar_label_size], std::int16_t* totals, int layers,
                              int first, int last, int bars_for_max, std::int16_t percent) {
  auto layer_value = [&](int b, int layer) {
    const double* v = layer < layers ? series_of(layer, series1, series2, series3) : nullptr;
    return v != nullptr ? v[b] : 0.0;
  };
  double stack[9] = {};
  const int counted = std::clamp(bars_for_max, 0, 9);
  for (int b = 0; b < counted; ++b)
    for (int layer = 0; layer < 3; ++layer) stack[b] += std::max(layer_value(b, layer), 0.0);
  const double m = array_max(stack, counted);
  // Bar charts name their unit in the title like the line charts: a bare "$"
  // over an axis counted in thousands would read 400 for $400,000.
  // Small percentages (rates of return of a few per cent) on the fixed axis
  // of 100 would stand as slivers: they get an axis scaled to them.
  const bool small_percent = percent && m < small_percent_max;
  axis_scale_t a = axis_scale(m, m * bar_headroom, percent && !small_percent ? AXIS_PERCENT : AXIS_MONEY, 1);
  if (small_percent) a.caption = "%";
  for (int b = first; b < last; ++b) {
    const int i = b - first;
    double sum = 0;
    totals[i] = 0;
    for (int layer = 0; layer < 3; ++layer) {
      const double v = layer_value(b, layer);
      sum += v;
      heights[3 * i + layer] = value_height(v, a.axis_max);
      totals[i] = static_cast<std::int16_t>(totals[i] + heights[3 * i + layer]);
    }
    if (percent) {
      std::snprintf(labels[i], bar_label_size, "%s%%", decimal_text(sum, 1).c_str());
    } else {
      // Only drawn: on the spreadsheet it arms no number cell that the
      // chart's data table would take for its first text.
      format_drawn_amount(sum, labels[i], 1);
    }
  }
  return a;
}

axis_scale_t scale_line_series(const double* series1, const double* series2, const double* series3,
                               std::int16_t* heights, int series_count, int n, std::int16_t type) {
  n = std::clamp(n, 0, max_line_points);
  series_count = std::clamp(series_count, 0, 3);
  const double overall = series_max(series1, series2, series3, series_count, n);
  const int k = std::max(2, static_cast<int>(n * 0.6));
  const double early = series_max(series1, series2, series3, series_count, std::min(k, n));
  const double scaled = std::max(overall * line_headroom, early * line_early_headroom);
  axis_scale_t a = axis_scale(overall, scaled, type, 1);
  line_heights(series1, series2, series3, heights, series_count, n, a.axis_max);
  return a;
}

std::int16_t graph_grid_lines_on() { return graphics_config->device == 7 ? 0 : graphics_config->grid_lines; }

std::int16_t graph_landscape() { return is_portrait() || in_graph_room() ? 0 : 1; }

void draw_title_line(const char* title) {
  set_text_box(diagram_font_codes[0], current_style().word[STYLE_TITLES], current_style().word[STYLE_TITLES],
               graph_area_width, 0, 0, title_line_spacing, 0);
  box_text_line(title);
}

std::int16_t graph_label_offset() { return 0; }
