#pragma once
// The two chart painters behind every graph page: stacked bars (one bar per
// gift option, up to three layers) and lines (up to three series over the
// projection years). Each lays a full page of the current output: scaled
// data, the plotting engine's frame, labels and series, the bar totals, the
// list of bar names or the legend. On the RTF, chart-file, Word and
// WordPerfect outputs the page is recorded as a page picture and inserted;
// on the spreadsheet the chart's data go out as a table instead.
#include <cstdint>

#include "draw/graph/plot.h"

// Bars first to last - 1 of the layer arrays (last - first is 1 to 3);
// bar_labels[i] names bar first + i and starts with its four-character
// number ("(1) "); layer_names[L] names layer L in the legend. The first
// bars_for_max bars decide the scale. The first argument is not read.
void plot_bar_chart(const char* reserved, const char* const* bar_labels, const char* const* layer_names,
                    const char* title, const double* layer1, const double* layer2, const double* layer3, int layers,
                    int first, int last, int bars_for_max, std::int16_t percent, std::int16_t page_code);
// Up to three series of `points` values (at most 77); point 0 is calendar
// year base_year + first_year (year number first_year). A chart of one point
// draws nothing. The first argument is not read.
void plot_line_chart(const char* reserved, const char* x_title, const char* const* series_names, const char* title,
                     const double* series1, const double* series2, const double* series3, int series_count, int points,
                     int base_year, int first_year, std::int16_t page_code);

// The numbers of the parameter records the last painter handed the engine
// (its texts and fill styles are not kept).
struct chart_records_t {
  graph_params graph;
  axis_params category;
  axis_params value;
};
extern chart_records_t last_chart_records;
