/*
 * Draws one chart into the current viewport and can also report where its parts would fall without
 * drawing. plot_graph first has lay_out_plot fill in the records' defaults and shrink the chart
 * window to a data window, then draws the frame and labels, and last sets a world window over the
 * data window for the series. The shared plot_layout carries the resulting windows between these
 * steps and stays in place for plot_point_to_device, so a plot has to come before that call. The
 * planning functions run the same layout through with_plot_planned and put plot_layout and the
 * windows back. Room reserved in layout_graph and offsets used in draw_graph_labels are computed
 * separately and must be changed together.
 */
#include "draw/graph/plot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "draw/drawing.h"
#include "draw/graph/legend.h"

// Holds the last plot's result, not just scratch data: plot_graph leaves it set on return, while
// the planning functions restore the earlier value.
plot_layout_t plot_layout;

namespace {

// The narrowing is unchecked, so coordinates have to stay within -32768 to 32767 to survive it.
std::int16_t to16(long v) { return static_cast<std::int16_t>(v); }

// Position k of a world range w1..w2 spread over v1..v2, as world_to_device
// maps it (single-precision scale, rounded by adding 0.5 and truncating).
std::int16_t spread(int v1, int v2, int w1, int w2, int k) {
  // An empty world range gives scale 0, so every k lands on v1 instead of dividing by zero. With
  // 0..100 over 0..3, k = 2 gives 66.67 + 0.5, cut to 67. On a descending range the 0.5 still
  // counts upwards: 100..0 over 0..4 puts k = 1 at 100 + trunc(-24.5) = 76, not 75.
  const float scale = w2 == w1 ? 0.0f : static_cast<float>(v2 - v1) / static_cast<float>(w2 - w1);
  return to16(v1 + static_cast<long>(std::trunc((k - w1) * static_cast<double>(scale) + 0.5)));
}

struct font_facts {
  std::int16_t height = 0, max_char_width = 0, ascent = 0;
};
font_facts facts_of(std::int16_t font_code) {
  std::int16_t fixed = 0, space = 0, overhang = 0, leading = 0;
  font_facts f;
  get_font_metrics(font_code, fixed, space, overhang, leading, f.height, f.max_char_width, f.ascent);
  return f;
}
// A null text measures 0, so callers can pass optional texts without a test of their own.
std::int16_t width_of(std::int16_t font_code, const char* text) {
  return text == nullptr ? 0 : text_width(font_code, text, 0, static_cast<std::int16_t>(std::strlen(text)));
}
// A missing table or a null entry becomes an empty text, so a label can be left blank while its
// position and its place in the count are kept.
const char* label_of(const axis_params& axis, int k) {
  return axis.label_texts != nullptr && axis.label_texts[k] != nullptr ? axis.label_texts[k] : "";
}

// Replaces only members equal to -1; a 0 is kept as a real value. The order matters: frame, grid
// and count defaults must be settled first because the tick and label colours are derived from
// them, and the category label colour copies the finished tick colour.
void apply_defaults(graph_params& g, axis_params& c, axis_params& v) {
  auto fallback = [](std::int16_t& member, std::int16_t value) {
    if (member == -1) member = value;
  };
  fallback(g.series_mode, 0);
  fallback(g.line_width, 1);
  fallback(g.frame_kind, 1);
  fallback(g.line_color, 1);
  fallback(g.marker_color, 1);
  fallback(g.marker_fill, 1);
  fallback(g.frame_color, 1);
  fallback(g.title_gap, 10);
  for (axis_params* a : {&c, &v}) {
    fallback(a->grid_color, 1);
    fallback(a->grid_count, 0);
    fallback(a->tick_count, 0);
    fallback(a->tick_length, 4);
    fallback(a->label_gap, 4);
    fallback(a->axis_title_gap, 10);
  }
  const bool no_grid = c.grid_count == 0 && v.grid_count == 0;
  // A frame colour other than 0 wins. With frame colour 0 the category ticks take the grid colour,
  // or 1 when neither axis has a grid; a grid on the value axis alone is enough to select the
  // category grid colour here.
  if (c.tick_color == -1) c.tick_color = g.frame_color != 0 ? g.frame_color : no_grid ? 1 : c.grid_color;
  if (c.label_color == -1) c.label_color = c.tick_color;
  if (v.tick_color == -1) v.tick_color = g.frame_color != 0 ? g.frame_color : v.grid_count == 0 ? 1 : v.grid_color;
  if (v.label_color == -1) v.label_color = g.frame_color != 0 ? g.frame_color : no_grid ? 1 : v.grid_color;
}

// The device x of category label k and its world position (whose parity
// picks the row of staggered labels).
struct label_place {
  std::int16_t x = 0;
  int world = 0;
};
// World position of category label (and grid line) k on a stepped axis.
int stepped_world(const axis_params& c, int k, int n) {
  // The last position is pinned to axis_max, so the final interval may be shorter than the others.
  // With axis 0..23, step 5 and n = 6 the positions are 0, 5, 10, 15, 20 and 23.
  return k >= n - 1 ? c.axis_max : c.axis_min + k * c.label_step;
}

// Used for the collision test, the drawing and the planned spans, so all three agree on where a
// label is centred. Without a margin, `world` is the label index even on a stepped axis;
// neighbours therefore alternate rows whatever the step is.
label_place category_label_place(const graph_params& g, const axis_params& c, int k, int left, int right) {
  const int n = c.label_count;
  if (!g.category_margin && c.label_step > 0 && n > 1)
    return {spread(left, right, c.axis_min, c.axis_max, stepped_world(c, k, n)), k};
  if (!g.category_margin) return {n > 1 ? spread(left, right, 0, n - 1, k) : to16(left), k};
  // Fewer labels than slots: the labels are spread between the first and last slot. With a window
  // of 0..100, axis_max 9 and 3 labels, the ends are 10 and 90 and the labels stand at 10, 50 and
  // 90.
  if (c.axis_max > n) {
    const int from = spread(left, right, 0, c.axis_max + 1, 1), to = spread(left, right, 0, c.axis_max + 1, c.axis_max);
    return {n > 1 ? spread(from, to, 0, n - 1, k) : to16(from), k};
  }
  // One empty slot is left at each end, so 3 labels in 0..100 stand at 25, 50 and 75.
  return {spread(left, right, 0, n + 1, k + 1), k + 1};
}

// Tells whether the labels fit in one row. Each must start more than 5 pixels after the end of the
// one before: if a label ends at 40, the next may start at 46 but not at 45.
bool labels_collide(const graph_params& g, const axis_params& c, int left, int right) {
  int previous_right = 0;
  for (int k = 0; k < c.label_count; ++k) {
    const std::int16_t w = width_of(c.label_font, label_of(c, k));
    const int x = category_label_place(g, c, k, left, right).x - w / 2;
    if (k > 0 && x <= previous_right + 5) return true;
    previous_right = x + w;
  }
  return false;
}

// Works inwards from the chart window, taking off room for each part that is present. The value
// labels come first because their width moves `left`, which the collision test for the category
// labels depends on. It ends by making the data window the viewport, so callers must have saved
// the old one.
void layout_graph(const graph_params& g, const axis_params& c, const axis_params& v) {
  plot_layout_t& p = plot_layout;
  int left = p.chart_left, top = p.chart_top, right = p.chart_right, bottom = p.chart_bottom;
  if (v.label_count > 0) {
    int widest = 0;
    for (int k = 0; k < v.label_count; ++k) widest = std::max<int>(widest, width_of(v.label_font, label_of(v, k)));
    left += widest + v.tick_length + v.label_gap;
    // The top value label is centred on the upper edge of the data window, so half its height
    // needs room above.
    top += facts_of(v.label_font).height / 2;
  }
  if (v.axis_title != nullptr) left += facts_of(v.axis_title_font).max_char_width + v.axis_title_gap;
  p.staggered = false;
  if (c.label_count > 0) {
    // Without a margin the last category label is centred on the right edge, so half its width
    // would otherwise pass the chart window.
    right -= width_of(c.label_font, label_of(c, c.label_count - 1)) / 2;
    p.staggered = labels_collide(g, c, left, right);
    const int h = facts_of(c.label_font).height;
    // These sums must equal one_row and two_rows in draw_graph_labels. With tick length 4, gap 4
    // and height 12 they are 20 for one row and 36 for two.
    bottom -= p.staggered ? 2 * c.tick_length + c.label_gap + 2 * h : c.tick_length + c.label_gap + h;
  }
  if (c.axis_title != nullptr) {
    const font_facts f = facts_of(c.axis_title_font);
    // The title is placed one height plus the gap below the labels; the further height - ascent
    // reserves room beneath that position.
    bottom -= 2 * f.height - f.ascent + c.axis_title_gap;
  }
  if (g.title_text != nullptr) {
    const font_facts f = facts_of(g.title_font);
    switch (g.title_position) {
      case 0: top += f.height + g.title_gap; break;
      case 1: bottom -= f.height + g.title_gap; break;
      case 2: left += f.max_char_width + g.title_gap; break;
      case 3: right -= f.max_char_width + g.title_gap; break;
      default: break;
    }
  }
  p.left = to16(left);
  p.top = to16(top);
  p.right = to16(right);
  p.bottom = to16(bottom);
  // Provisional corner: draw_graph_labels moves it outwards past the labels and axis titles, while
  // a layout that is only planned keeps it at the data window's corner.
  p.corner_x = p.left;
  p.corner_y = p.bottom;
  set_graph_window(p.left, p.top, p.right, p.bottom);
}

// cx and cy start at the data window's lower left corner and step outwards past each part drawn,
// by the same amounts layout_graph reserved. Their final values become the axis corner in
// plot_layout.
void draw_graph_labels(const graph_params& g, const axis_params& c, const axis_params& v) {
  plot_layout_t& p = plot_layout;
  int cx = p.left, cy = p.bottom;
  if (v.label_count > 0) {
    const int height = facts_of(v.label_font).height, half_height = height / 2;
    const auto label_y = [&](int k) {
      return v.label_count > 1 ? spread(p.bottom, p.top, 0, v.label_count - 1, k) : p.bottom;
    };
    // On a plot too short for its labels to stand apart (a large font on a
    // graph the page left little room) a label within its height of the
    // one above it is left out, from the top down: the top one tells the
    // scale.
    std::vector<bool> shown(static_cast<std::size_t>(v.label_count), true);
    // Runs upwards in k from the axis end, comparing with the last label kept, not merely the
    // neighbour. With height 10 and labels at y 82, 88, 94 and 100 from the top, 82 stays, 88
    // goes, 94 stays (12 below 82) and 100 goes.
    for (int k = v.label_count - 2, above = label_y(v.label_count - 1); k >= 0; --k) {
      shown[static_cast<std::size_t>(k)] = label_y(k) - above >= height;
      if (shown[static_cast<std::size_t>(k)]) above = label_y(k);
    }
    int widest = 0;
    for (int k = 0; k < v.label_count; ++k) {
      const char* text = label_of(v, k);
      const int e = width_of(v.label_font, text) + v.tick_length + v.label_gap;
      if (shown[static_cast<std::size_t>(k)])
        draw_graph_text(v.label_font, text, v.label_color, to16(p.left - e), to16(label_y(k) + half_height));
      // Hidden labels still count towards the width, since layout_graph measured them too;
      // skipping them would shift the axis title away from its reserved room.
      widest = std::max(widest, e);
    }
    cx -= widest;
  }
  if (c.label_count > 0) {
    const int h = facts_of(c.label_font).height;
    const int one_row = c.tick_length + c.label_gap + h;
    const int two_rows = 2 * (c.tick_length + h) + c.label_gap;
    for (int k = 0; k < c.label_count; ++k) {
      const char* text = label_of(c, k);
      const label_place at = category_label_place(g, c, k, p.left, p.right);
      const int x = at.x - width_of(c.label_font, text) / 2;
      if (!p.staggered) {
        draw_graph_text(c.label_font, text, c.label_color, to16(x), to16(p.bottom + one_row));
      } else if (at.world % 2 != 0) {
        draw_graph_text(c.label_font, text, c.label_color, to16(x), to16(p.bottom + two_rows));
        draw_line(at.x, p.bottom, at.x, to16(p.bottom + 2 * c.tick_length + h), c.tick_color);
      } else {
        draw_graph_text(c.label_font, text, c.label_color, to16(x), to16(p.bottom + one_row));
        draw_line(at.x, p.bottom, at.x, to16(p.bottom + c.tick_length), c.tick_color);
      }
    }
    cy += p.staggered ? two_rows : one_row;
  }
  const int data_width = p.right - p.left + 1, data_height = p.bottom - p.top + 1;
  // An empty title keeps its room but draws nothing.
  if (v.axis_title != nullptr) {
    // The room taken across the page is one character's width, while the text's length is compared
    // with the data height: the title runs along the axis. A title longer than the axis starts at
    // its top instead of being centred.
    cx -= facts_of(v.axis_title_font).max_char_width + v.axis_title_gap;
    const int w = width_of(v.axis_title_font, v.axis_title);
    if (v.axis_title[0] != '\0')
      draw_graph_text(v.axis_title_font, v.axis_title, v.axis_title_color, to16(cx),
                      to16(w > data_height ? p.top : p.top + (data_height - w) / 2));
  }
  if (c.axis_title != nullptr) {
    cy += facts_of(c.axis_title_font).height + c.axis_title_gap;
    const int w = width_of(c.axis_title_font, c.axis_title);
    if (c.axis_title[0] != '\0')
      draw_graph_text(c.axis_title_font, c.axis_title, c.axis_title_color,
                      to16(w > data_width ? p.left : p.left + (data_width - w) / 2), to16(cy));
  }
  if (g.title_text != nullptr && g.title_text[0] != '\0') {
    const font_facts f = facts_of(g.title_font);
    const int w = width_of(g.title_font, g.title_text);
    // The chart title is centred on the whole chart window, not on the data window, so wide value
    // labels do not push it sideways.
    const int chart_width = p.chart_right - p.chart_left + 1, chart_height = p.chart_bottom - p.chart_top + 1;
    const int centred = p.chart_left + (chart_width - w) / 2;
    const int side_y = p.chart_top + (chart_height - w) / 2;
    int x = centred, y = p.chart_top + f.height;
    if (g.title_position == 1) {
      y = p.chart_bottom - 2;
    } else if (g.title_position == 2) {
      x = p.chart_left + 2;
      y = side_y;
    } else if (g.title_position == 3) {
      x = p.chart_right - f.max_char_width - 2;
      y = side_y;
    }
    draw_graph_text(g.title_font, g.title_text, g.title_color, to16(x), to16(y));
  }
  p.corner_x = to16(cx);
  p.corner_y = to16(cy);
}

namespace {
// A grid line at `at` (a y when `across`, else an x) from `from` to `to`,
// stopped short of the boxes kept clear, `clear` pixels off each of their
// sides: drawn in the pieces between them. (A line stopped at a box's edge
// ends a few pixels from its words and still reads as a rule through them.)
void grid_line(int at, int from, int to, bool across, std::int16_t colour, int clear) {
  std::vector<std::pair<int, int>> gaps;
  for (const list_box& b : grid_clear_boxes) {
    const int lo = (across ? b.top : b.left) - clear, hi = (across ? b.bottom : b.right) + clear;
    if (at >= lo && at <= hi)
      gaps.emplace_back((across ? b.left : b.top) - clear, (across ? b.right : b.bottom) + clear);
  }
  std::sort(gaps.begin(), gaps.end());
  int start = from;
  const auto piece = [&](int end) {
    if (end <= start) return;
    if (across)
      draw_line(to16(start), to16(at), to16(end), to16(at), colour);
    else
      draw_line(to16(at), to16(start), to16(at), to16(end), colour);
  };
  for (const auto& [lo, hi] : gaps) {
    piece(std::min(lo, to));
    start = std::max(start, hi);
  }
  piece(to);
}
}  // namespace

// Expects the layout to be done already. The background is drawn first so that the lines and
// labels lie over it, and the axis lines follow the frame so that they take its left and bottom
// sides. Line width and style are put back at the end.
void draw_graph_frame(const graph_params& g, const axis_params& c, const axis_params& v) {
  const plot_layout_t& p = plot_layout;
  const std::int16_t width = drawing.line_width, style = drawing.line_style;
  set_world_coordinates(0);
  if (g.plot_background != -1) draw_rectangle(p.left, p.top, p.right, p.bottom, g.plot_background, 1, -1);
  init_line_width();
  set_line_style(g.frame_line_style);
  if (g.frame_kind == 2) {
    draw_rectangle(p.left, p.top, p.right, p.bottom, g.frame_color, 0, 0);
  } else if (g.frame_kind == 1) {
    draw_line(p.left, p.top, p.left, p.bottom, g.frame_color);
    draw_line(p.left, p.bottom, p.right, p.bottom, g.frame_color);
  }
  set_line_style(c.axis_line_style);
  draw_line(p.left, p.bottom, p.right, p.bottom, c.axis_line_color);
  set_line_style(v.axis_line_style);
  draw_line(p.left, p.bottom, p.left, p.top, v.axis_line_color);
  // The lists over the plot are set in the labels' font: the grid keeps
  // half a line of it from their boxes.
  const int clear = facts_of(v.label_font).height / 2;
  set_line_style(c.grid_line_style);
  for (int k = 1; k < c.grid_count; ++k) {
    const std::int16_t x = c.label_step > 0 && !g.category_margin
                               ? spread(p.left, p.right, c.axis_min, c.axis_max, stepped_world(c, k, c.grid_count + 1))
                               : spread(p.left, p.right, 0, c.grid_count, k);
    grid_line(x, p.top, p.bottom, false, c.grid_color, clear);
  }
  set_line_style(v.grid_line_style);
  for (int k = 1; k < v.grid_count; ++k) {
    const std::int16_t y = spread(p.bottom, p.top, 0, v.grid_count, k);
    grid_line(y, p.left, p.right, true, v.grid_color, clear);
  }
  // The ticks, and the longer ticks draw_graph_labels adds for staggered labels, use this style
  // instead of the last grid style.
  set_line_style(1);
  if (c.tick_count > 1)
    for (int k = 0; k < c.tick_count; ++k) {
      // On a stepped axis each tick stands under its label.
      const std::int16_t x = c.label_step > 0 && !g.category_margin
                                 ? spread(p.left, p.right, c.axis_min, c.axis_max, stepped_world(c, k, c.tick_count))
                                 : spread(p.left, p.right, 0, c.tick_count - 1, k);
      draw_line(x, p.bottom, x, to16(p.bottom + c.tick_length), c.tick_color);
    }
  if (v.tick_count > 1)
    for (int k = 0; k < v.tick_count; ++k) {
      const std::int16_t y = spread(p.bottom, p.top, 0, v.tick_count - 1, k);
      draw_line(p.left, y, to16(p.left - v.tick_length), y, v.tick_color);
    }
  draw_graph_labels(g, c, v);
  drawing.line_width = width;
  drawing.line_style = style;
}

void draw_line_series(std::int16_t n, const std::int16_t* data, const graph_params& g, const axis_params& c,
                      const axis_params& v) {
  const plot_layout_t& p = plot_layout;
  std::int16_t size = g.marker_size;
  // The automatic size divides the shorter side by the number of positions plus 5, then halves it.
  // A window 400 wide and 300 high with 10 points and 6 value labels gives 300 / 15 / 2 = 10. The
  // result is at least 1, so crowded charts keep visible markers.
  if (size == -1) {
    const int w = p.right - p.left, h = p.bottom - p.top;
    if (h > w && w != 0) {
      const int k = std::max({static_cast<int>(n), static_cast<int>(c.label_count), c.axis_max - c.axis_min});
      size = to16(w / (k + 5) / 2);
    } else {
      const int k = std::max<int>(n, v.label_count);
      size = to16(h / (k + 5) / 2);
    }
    size = std::max<std::int16_t>(size, 1);
  }
  // With a category margin, position 0 is the empty slot, so the first point stands at 1, under
  // its label.
  const int shift = g.category_margin ? 1 : 0;
  const std::int16_t width = drawing.line_width, style = drawing.line_style;
  if (g.series_mode != 1 && n > 0) {
    init_line_width();
    set_line_style(g.line_style);
    move_to(to16(shift), data[0]);
    for (int j = 1; j < n; ++j) line_to(to16(j + shift), data[j], g.line_color);
  }
  // Put back before the markers, so that they are drawn with the caller's line width and style,
  // not the series' own.
  drawing.line_width = width;
  drawing.line_style = style;
  if (g.series_mode != 0 && marker_shape() != nullptr)
    for (int j = 0; j < n; ++j) marker_shape()(to16(j + shift), data[j], size, g.marker_color, g.marker_fill);
}

// Draws each bar as rectangles stacked from the axis upwards. Corners are computed in device
// pixels, so world coordinates are switched off while drawing, though world_to_device still relies
// on the world window plot_graph has set.
void draw_bar_series(std::int16_t n, const std::int16_t* data, const graph_params& g, const axis_params& c) {
  const plot_layout_t& p = plot_layout;
  const int range = c.axis_max - c.axis_min + 1;
  int k = std::max<int>(range, n);
  if (c.label_count > n && c.label_count > range) k = c.label_count;
  ++k;
  // Allows for k bar widths and about half as many gaps. With 3 bars on axis 0..2, k becomes 4,
  // and a window 300 wide gives 300 / (4 + 2) = 50. A given marker_size replaces this width.
  const int w = g.marker_size != -1 ? g.marker_size : (p.right - p.left) / (k + (k + 1) / 2);
  const int per_slot = std::max<int>(1, g.bars_per_category);
  const int s = w / per_slot;
  const int layers = std::max<int>(0, g.layers_per_bar);
  set_world_coordinates(0);
  for (int i = 0; i < n; ++i) {
    const platform::Point at = world_to_device(to16(c.axis_min + i + (g.category_margin ? 1 : 0)), 0);
    // The bars of a slot are centred as a group on its position. With two bars of width 25, series
    // 0 covers x - 25 to x - 1 and series 1 covers x to x + 24.
    const std::int16_t left = to16(at.x + g.bar_series_index * s - per_slot * s / 2);
    const std::int16_t right = to16(left + s - 1);
    // Starts one pixel above the data window's bottom, which leaves the axis line uncovered.
    std::int16_t bottom = to16(p.bottom - 1);
    int reached = 0;
    for (int layer = 0; layer < layers; ++layer) {
      // Data are grouped by bar, then layer, and hold each layer's own height. Layers of 10, 5 and
      // 20 have their tops at 10, 15 and 35, and each rectangle starts where the one below ended.
      reached += data[i * layers + layer];
      const std::int16_t top = to16(world_to_device(0, to16(reached)).y);
      const std::int16_t fill_style = g.layer_fill_styles != nullptr ? g.layer_fill_styles[layer] : -1;
      draw_rectangle(left, top, right, bottom, g.bar_border_color, 1, fill_style);
      bottom = top;
    }
  }
  set_world_coordinates(1);
}

// The chart window from the viewport in force, the records' defaults filled
// in, and the data window laid out in it.
void lay_out_plot(graph_params& graph, axis_params& category, axis_params& value) {
  plot_layout_t& p = plot_layout;
  p.chart_left = drawing.vx1;
  p.chart_top = drawing.vy1;
  p.chart_right = drawing.vx2;
  p.chart_bottom = drawing.vy2;
  if (graph.chart_type == 3 || graph.chart_type == 4)
    graph.category_margin = 1;
  else
    graph.bar_orientation = 0;
  apply_defaults(graph, category, value);
  set_world_coordinates(0);
  layout_graph(graph, category, value);
}
}  // namespace

// The records are copies, so defaults filled in here do not reach the caller. Layout also runs for
// an overlay, which lines up with the earlier plot only if the viewport and the members that
// affect layout are the same.
std::int16_t plot_graph(std::int16_t point_count, const std::int16_t* data, std::int16_t overlay, graph_params graph,
                        axis_params category, axis_params value) {
  graphics_state_t kept;
  get_graphics_state(kept);
  plot_layout_t& p = plot_layout;
  lay_out_plot(graph, category, value);
  if (!overlay) draw_graph_frame(graph, category, value);
  set_graph_window(p.left, p.top, p.right, p.bottom);
  // The margin adds two units: for three bars on axis 0..2 the window runs from 0 to 4 and the
  // bars stand at 1, 2 and 3, matching category_label_place.
  const std::int16_t x_end = to16(graph.category_margin ? category.axis_max + 2 : category.axis_max);
  // The value maximum is given as the top edge and the minimum as the bottom, so larger values
  // stand higher.
  set_world_window(category.axis_min, value.axis_max, x_end, value.axis_min);
  set_world_coordinates(1);
  std::int16_t result = 0;
  if (graph.chart_type == 0)
    draw_line_series(point_count, data, graph, category, value);
  else if (graph.chart_type == 4 && graph.bar_orientation == 1)
    draw_bar_series(point_count, data, graph, category);
  else if (graph.chart_type >= 6)
    result = -1;
  drawing.world_coordinates = kept.world_coordinates;
  set_graph_window(kept.vx1, kept.vy1, kept.vx2, kept.vy2);
  set_world_window(kept.wx1, kept.wy1, kept.wx2, kept.wy2);
  // Assigned after the window calls so that the flag ends at its kept value whatever they do to
  // it.
  drawing.world_coordinates = kept.world_coordinates;
  drawing.line_width = kept.line_width;
  drawing.line_style = kept.line_style;
  return result;
}

namespace {
// What `read` finds in the plot laid out in the viewport in force (given
// the layout and the records as laying out completed them), with nothing
// drawn and the drawing state and the last plot's windows put back.
template <class Read>
auto with_plot_planned(graph_params graph, axis_params category, axis_params value, Read read) {
  graphics_state_t kept;
  get_graphics_state(kept);
  const plot_layout_t last = plot_layout;
  lay_out_plot(graph, category, value);
  // The result must own its data: plot_layout is overwritten on the next line, so a reader
  // returning a pointer into it would see the earlier plot's values.
  auto found = read(plot_layout, graph, category);
  plot_layout = last;
  set_graph_window(kept.vx1, kept.vy1, kept.vx2, kept.vy2);
  set_world_window(kept.wx1, kept.wy1, kept.wx2, kept.wy2);
  drawing.world_coordinates = kept.world_coordinates;
  return found;
}
}  // namespace

plot_layout_t plan_plot_layout(graph_params graph, axis_params category, axis_params value) {
  return with_plot_planned(graph, category, value,
                           [](const plot_layout_t& p, const graph_params&, const axis_params&) { return p; });
}

std::vector<category_label_span> plan_category_labels(graph_params graph, axis_params category, axis_params value) {
  return with_plot_planned(graph, category, value,
                           [](const plot_layout_t& p, const graph_params& g, const axis_params& c) {
                             std::vector<category_label_span> spans;
                             for (int k = 0; k < c.label_count; ++k) {
                               // Uses the same centre, width and parity test as draw_graph_labels;
                               // a change to label placement there has to be repeated here or the
                               // planned spans will no longer match the drawing.
                               const label_place at = category_label_place(g, c, k, p.left, p.right);
                               const int w = width_of(c.label_font, label_of(c, k));
                               const int left = at.x - w / 2;
                               spans.push_back({left, left + w, p.staggered && at.world % 2 != 0 ? 1 : 0});
                             }
                             return spans;
                           });
}

// The vertical bounds come bottom first here, unlike in set_world_window. To hit a plotted point,
// pass the world window plot_graph used, including the two extra units on the right when there is
// a category margin. The viewport and world window set here are not put back, so a caller that
// needs the old ones must save them.
plot_point plot_point_to_device(std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t top,
                                std::int16_t wx, std::int16_t wy) {
  const plot_layout_t& p = plot_layout;
  set_world_coordinates(0);
  set_graph_window(p.left, p.top, p.right, p.bottom);
  set_world_window(left, top, right, bottom);
  const platform::Point at = world_to_device(wx, wy);
  set_world_coordinates(0);
  return {to16(at.x), to16(at.y)};
}
