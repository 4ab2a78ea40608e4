#pragma once
// The graph plotting engine: one chart drawn into the viewport in force (the
// chart window). It lays out the data window inside it (room for the title,
// the axis titles and labels), draws the frame, axis lines, grid, ticks,
// labels and titles, and draws the data over a world window on the data
// window: chart type 0 lines with markers, 4 stacked vertical bars.
//
// A record member of -1 asks for its default; members left at 0 are 0.
#include <cstdint>
#include <vector>

struct graph_params {
  std::int16_t chart_type = 0;       // 0 lines and markers, 4 stacked bars; 6 and above draw nothing
  std::int16_t category_margin = 0;  // an empty category slot before the first and after the last
  std::int16_t title_font = 0;
  const char* title_text = nullptr;  // null: no title; empty: its room is kept
  std::int16_t title_color = 0;
  std::int16_t title_position = 0;  // 0 top, 1 bottom, 2 left, 3 right
  std::int16_t title_gap = 0;       // default 10
  std::int16_t series_mode = 0;     // 0 lines only, 1 markers only, other both
  std::int16_t line_color = 0;
  std::int16_t line_width = 0;  // not used: lines have the standard width
  std::int16_t line_style = 0;
  std::int16_t marker_color = 0;
  std::int16_t marker_fill = 0;
  std::int16_t marker_size = 0;  // -1 automatic; for bars their width
  std::int16_t layers_per_bar = 0;
  const std::int8_t* layer_fill_styles = nullptr;  // draw_rectangle fill style per layer
  std::int16_t bar_orientation = 0;                // 1 vertical
  std::int16_t bar_border_color = 0;
  std::int16_t bars_per_category = 0;
  std::int16_t bar_series_index = 0;
  std::int16_t frame_kind = 0;  // 1 left and bottom axis lines, 2 a box
  std::int16_t frame_line_width = 0;
  std::int16_t frame_line_style = 0;
  std::int16_t frame_color = 0;      // also the default of tick and label colours
  std::int16_t plot_background = 0;  // -1 none
};

struct axis_params {
  std::int16_t axis_min = 0;
  std::int16_t axis_max = 0;
  std::int16_t axis_line_width = 0;
  std::int16_t axis_line_style = 0;
  std::int16_t axis_line_color = 0;
  std::int16_t grid_count = 0;  // grid lines at 1 to grid_count - 1
  std::int16_t grid_color = 0;
  std::int16_t grid_line_width = 0;
  std::int16_t grid_line_style = 0;
  std::int16_t tick_count = 0;
  std::int16_t tick_length = 0;  // default 4
  std::int16_t label_gap = 0;    // default 4
  std::int16_t tick_color = 0;
  std::int16_t axis_title_font = 0;
  std::int16_t axis_title_color = 0;
  const char* axis_title = nullptr;  // null: none; empty: its room is kept
  std::int16_t label_font = 0;
  std::int16_t label_kind = 0;  // 1: texts
  std::int16_t label_count = 0;
  std::int16_t label_color = 0;
  const char* const* label_texts = nullptr;
  std::int16_t axis_title_gap = 0;  // default 10
  // A category axis without a margin whose labels (and grid lines) stand
  // every label_step world units from axis_min, the last one at axis_max
  // however far the one before it is; 0: spread evenly over the axis.
  std::int16_t label_step = 0;
};

// The windows of the last plot, in graph coordinates.
struct plot_layout_t {
  std::int16_t chart_left = 0, chart_top = 0, chart_right = 0, chart_bottom = 0;
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;  // the data window
  std::int16_t corner_x = 0, corner_y = 0;                // the axis corner
  bool staggered = false;                                 // category labels in two rows
};
extern plot_layout_t plot_layout;

// point_count values per series (lines) or bars; data are heights in world
// units of the value axis. With overlay set only the series is drawn. 0, or
// -1 for a chart type of 6 or more. The viewport, world window and world flag
// are put back.
std::int16_t plot_graph(std::int16_t point_count, const std::int16_t* data, std::int16_t overlay, graph_params graph,
                        axis_params category, axis_params value);
// The windows plot_graph would lay out in the viewport in force, with nothing
// drawn and the drawing state and the last plot's windows left as they were.
plot_layout_t plan_plot_layout(graph_params graph, axis_params category, axis_params value);
// Where plot_graph would write the category labels in the viewport in force:
// each label's left and right ends and its row (0, or 1 for the second row
// of staggered labels), with nothing drawn and the state left as it was.
struct category_label_span {
  int left = 0, right = 0, row = 0;
};
std::vector<category_label_span> plan_category_labels(graph_params graph, axis_params category, axis_params value);
// The graph point of world point (wx, wy) in the last data window under the
// world window (left, top)-(right, bottom); world coordinates off afterwards.
struct plot_point {
  std::int16_t x = 0, y = 0;
};
plot_point plot_point_to_device(std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t top,
                                std::int16_t wx, std::int16_t wy);
