#pragma once
// Graph scaling: the bar and line charts draw their values on a value axis of
// 0 to 1000 graph units. This finds the round axis maximum, tick step, tick
// intervals, label decimals and unit caption for the data, and turns each
// value into a height of 0 to 1000.
#include <cstdint>
#include <string>

struct axis_scale_t {
  double axis_max = 0;         // data value at height 1000
  double tick_step = 0;        // between two labels, in the caption's units
  std::int16_t intervals = 0;  // 4 to 6; the axis has intervals + 1 labels
  std::int16_t decimals = 0;   // of the labels, 0 to 2
  std::string caption;         // "$", "%", "$ in thousands", "$1,000", "$ in millions" or "$ mil."
};

enum axis_type : std::int16_t { AXIS_MONEY = 0, AXIS_PERCENT = 1 };
// Headroom over the largest value, so that labels and legends have room.
inline constexpr double bar_headroom = 1.4625;
inline constexpr double line_headroom = 1.0869565;
inline constexpr double line_early_headroom = 1.45;
// Texts of a bar's total label.
inline constexpr int bar_label_size = 40;

// The largest of n values, or 0 when none is larger.
double array_max(const double* values, int n);
// The largest of the first n values of the first `series_count` series.
double series_max(const double* series1, const double* series2, const double* series3, int series_count, int n);
// raw_max decides the unit (dollars, thousands, millions), scaled_max (with
// headroom) the round numbers; long captions name the unit.
axis_scale_t axis_scale(double raw_max, double scaled_max, std::int16_t type, std::int16_t long_captions);
// Stacked bars first to last - 1 (one per option) of up to three layers:
// heights[3i + L], totals[i] (the stack's height) and labels[i] (the sum of
// the layers' values as text) for output bar i = b - first. The scale comes
// from the first bars_for_max bars, so pages of one chart share it.
axis_scale_t scale_bar_stacks(const double* series1, const double* series2, const double* series3,
                              std::int16_t* heights, char (*labels)[bar_label_size], std::int16_t* totals, int layers,
                              int first, int last, int bars_for_max, std::int16_t percent);
// Up to three series of n points (at most 77): heights[77 s + j].
inline constexpr int max_line_points = 77;
axis_scale_t scale_line_series(const double* series1, const double* series2, const double* series3,
                               std::int16_t* heights, int series_count, int n, std::int16_t type);
// A value's height on the axis: 0 to 1000, negative values at 0.
std::int16_t value_height(double value, double axis_max);
// The heights of the first n points (at most 77) of each series on an axis
// of axis_max: heights[77 s + j].
void line_heights(const double* series1, const double* series2, const double* series3, std::int16_t* heights,
                  int series_count, int n, double axis_max);
// The axis with half as many intervals (rounded up, so that it still
// reaches the data), each of twice the step: for a value axis too short for
// its labels to stand apart. An axis of one interval stays as it is.
axis_scale_t coarser_axis(const axis_scale_t& a);

// The options the painters consult.
std::int16_t graph_grid_lines_on();
std::int16_t graph_landscape();
// The title as one centred line across the page top (landscape graphs).
void draw_title_line(const char* title);
std::int16_t graph_label_offset();
