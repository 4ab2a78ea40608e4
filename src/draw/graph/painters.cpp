#include "draw/graph/painters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/page_setup.h"
#include "draw/drawing.h"
#include "draw/graph/legend.h"
#include "draw/graph/scaling.h"
#include "export/export_calls.h"
#include "output/document_events.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_picture.h"
#include "shell/numbers.h"

chart_records_t last_chart_records;

namespace {
// Kept without their texts, which live only for the painter's call.
void keep_records(const chart_records_t& r) {
  last_chart_records = r;
  last_chart_records.graph.title_text = nullptr;
  last_chart_records.graph.layer_fill_styles = nullptr;
  for (axis_params* a : {&last_chart_records.category, &last_chart_records.value}) {
    a->axis_title = nullptr;
    a->label_texts = nullptr;
  }
}
}  // namespace

namespace {

// Fixed layout of a graph page, in 640 by 480 parts of the page.
constexpr int list_left = 95, legend_left = 440, lists_top = 50;
constexpr int total_label_raise = 6;
constexpr std::int8_t layer_fills[3] = {1, 2, 3};
// The least size a chart's words step down to, in points.
constexpr double least_chart_points = 12;

std::int16_t word(int n) { return current_style().word[n]; }
std::int16_t to16(long v) { return static_cast<std::int16_t>(v); }
// The fill under a legend or a list of bar names, so that the grid lines
// behind it do not cross its words: the scheme's background, or the paper's
// white where it paints none.
std::int16_t list_fill() { return word(STYLE_BACKGROUND) == -1 ? 58 : word(STYLE_BACKGROUND); }

// Where the lists drawn over the plot begin: at their fixed place, or under
// the plot's top edge where a large font's caption pushes the plot lower
// (the frame's top rule once ran through the first bar name). Lists
// `height` tall that would then reach the category labels under a short
// plot (an upright graph cut down to its least height over its notes in a
// large font) begin higher, as far as the title's line lets them.
int lists_y(int H, const chart_records_t& r, int height) {
  const plot_layout_t p = plan_plot_layout(r.graph, r.category, r.value);
  const int top = std::max(lists_top * H / 480, p.top + 3);
  const int labels_top = p.bottom + r.category.tick_length + r.category.label_gap;
  if (top + height <= labels_top) return top;
  std::int16_t fixed = 0, space = 0, overhang = 0, leading = 0, title_height = 0, widest = 0, ascent = 0;
  get_font_metrics(r.graph.title_font, fixed, space, overhang, leading, title_height, widest, ascent);
  return std::max(labels_top - height, std::min(top, p.chart_top + title_height + 2));
}

// The height of a list's (or, with `symbols`, a legend's) column.
int column_height(std::int16_t count, const char* const* texts, std::int16_t spacing, bool symbols) {
  const list_box b = column_extent(1, count, texts, spacing, symbols, 0, 0);
  return b.bottom - b.top;
}

// Keeps the grid lines clear of a list the chart draws over its plot from
// `x` across and `top` down (a page W by H), when the list fits the page
// and so will be drawn.
void keep_grid_clear_of(int W, int H, int x, int top, std::int16_t count, const char* const* texts,
                        std::int16_t spacing, bool symbols) {
  const list_box b = column_extent(1, count, texts, spacing, symbols, x, top);
  if (b.right <= W - 2 && b.bottom <= H) grid_clear_boxes.push_back(b);
}

int axis_label_height();

// The width of a chart's title in the font in force (0 for none).
int title_width(const graph_params& g) {
  return g.title_text != nullptr ? text_width(1, g.title_text, 0, to16(std::strlen(g.title_text))) : 0;
}

bool on_picture_output() { return !output_suppressed && output_to_file() && !figures_in_cells(); }

// What a painter changes on the surface and in the drawing state for the
// length of its chart.
struct chart_page {
  platform::Surface* surface = nullptr;
  platform::Colour background = 0;
  platform::BackgroundMode mode = platform::OPAQUE;
  std::int16_t text_background = 0;
  bool picture = false;
  double kept_y = 0;
  std::string title;
  int W = 0, H = 0;
  bool landscape = false;
  bool stepped_font = false;
  platform::FontSpec kept_font;

  // Steps before the records are filled: the surface's background, the
  // graph page, the page picture or the spreadsheet's table (`send_data`).
  template <class SendData>
  void begin(const char* caller_title, const std::string& caption, std::int16_t page_code, SendData&& send_data) {
    surface = output_suppressed ? nullptr : draw_dc;
    if (surface != nullptr) {
      background = surface->set_background_colour(color_to_rgb(13));
      mode = surface->set_background_mode(platform::OPAQUE);
    }
    text_background = drawing.text_background;
    drawing.text_background = 1;
    page_break_pending = 0;
    title = std::string(caller_title != nullptr ? caller_title : "") + " (" + caption + ")";
    begin_graph_page(0, page_code);
    W = graph_area_width;
    H = graph_area_height;
    landscape = graph_landscape() != 0;
    if (on_picture_output()) {
      picture = true;
      kept_y = pos_y;
      begin_page_picture();
      attach_drawing_to_output();
      const int quarter = static_cast<int>(measure_logpixels_y() * 0.25 + 0.5);
      const int height = landscape ? H + quarter : H;
      if (drawing.draw != nullptr) {
        drawing.draw->set_window_ext(W, height);
        const std::int16_t fill = word(STYLE_BACKGROUND) == -1 ? 58 : word(STYLE_BACKGROUND);
        auto pen = drawing.draw->select_pen({platform::PS_NULL, 0, 0});
        drawing.draw->fill_rect({0, 0, W, height}, color_to_rgb(fill));
        drawing.draw->select_pen(pen);
        if (landscape) drawing.draw->offset_window_org(0, -quarter);
      }
    } else if (figures_in_cells()) {
      send_data();
    }
  }

  // Steps 8 and 9: the chart window, and in landscape the title left to the
  // text line at the end (its room is still kept).
  void open_chart_window(graph_params& g) {
    if (!landscape) graphics_flush_hook(word(STYLE_BACKGROUND));
    set_graph_window(0, 0, to16(W - 2), to16(H));
    fill_printed_background();
    g.title_text = landscape ? "" : title.c_str();
  }

  // A scheme with a background of its own (the dark one) draws its light
  // frame, grid and words on it: on a printed page, where no page picture
  // was filled, the graph's area gets that background, as a diagram's does,
  // so that they show and the words' own boxes are not islands on white.
  void fill_printed_background() {
    const std::int16_t fill = word(STYLE_BACKGROUND);
    if (picture || output_suppressed || fill == -1 || drawing.draw == nullptr || figures_in_cells()) return;
    const int left = static_cast<int>(drawing.origin_x), top = static_cast<int>(drawing.origin_y);
    const int right = left + static_cast<int>(W * drawing.graph_zoom_x + 0.5);
    const int bottom = top + static_cast<int>(H * drawing.graph_zoom_y + 0.5);
    auto pen = drawing.draw->select_pen({platform::PS_NULL, 0, 0});
    drawing.draw->fill_rect({left, top, right, bottom}, color_to_rgb(fill));
    drawing.draw->select_pen(pen);
  }

  // A plot keeps two of its labels' height at the least, and room for its
  // lists over it or beside it (`lists_fit`): in the largest presentation
  // fonts (20 points) on the room a page leaves a graph, the caption and
  // the labels left the bars a sliver under the lists. The chart's words
  // then step down a point at a time, to 12 points at the least, until the
  // plot `plan` lays out (with the labels fitted to the font in force) has
  // that room.
  template <class Plan, class ListsFit>
  void keep_plot_height(Plan&& plan, ListsFit&& lists_fit) {
    if (drawing.measure == nullptr) return;
    const platform::FontSpec base = drawing.measure->state().font;
    const double per_point = measure_logpixels_y() * drawing.view_zoom / 72.0;
    if (per_point <= 0) return;
    double points = std::round(base.height / per_point);
    for (;;) {
      const plot_layout_t p = plan();
      if ((p.bottom - p.top >= 2 * axis_label_height() && lists_fit(p)) || points - 1 < least_chart_points) return;
      --points;
      platform::FontSpec smaller = base;
      smaller.height = static_cast<int>(std::lround(points * per_point));
      select_chart_font(smaller);
      if (!stepped_font) kept_font = base;
      stepped_font = true;
    }
  }

  static void select_chart_font(const platform::FontSpec& font) {
    drawing.measure->select_font(font);
    if (drawing.draw != nullptr && drawing.draw != drawing.measure) drawing.draw->select_font(font);
  }

  void end(graph_params& g) {
    set_graph_window(0, 0, to16(W), to16(H));
    set_graph_window(0, 0, to16(W - 2), to16(H));
    if (landscape) {
      draw_title_line(title.c_str());
      g.title_text = "";
    }
    if (stepped_font && drawing.measure != nullptr) select_chart_font(kept_font);
    const double zoom_y = drawing.graph_zoom_y;
    end_graph_page(landscape ? 1 : 0);
    if (picture) pos_y = kept_y + static_cast<long>(H * zoom_y);
    attach_drawing_to_output();
    if (surface != nullptr && surface == draw_dc) {
      surface->set_background_colour(background);
      surface->set_background_mode(mode);
    }
    drawing.text_background = text_background;
  }
};

// A bar total's label: centred over its bar within the page's width, its
// foot a little above the bar's top. A grid line through the total (or just
// under it) would read as underlining or striking it out: the total then
// stands as far above that line as it would above its bar. `grid_line_y`
// gives the device height of grid line k of `grid` intervals.
list_box place_total_label(int bar_x, int bar_top, int label_width, int label_height, int page_width, int grid,
                           const std::function<int(int)>& grid_line_y) {
  const int x = std::max(0, std::min(page_width - label_width, bar_x + (150 - label_width) / 2 - 75));
  int bottom = bar_top - total_label_raise;
  for (int k = 1; k < grid; ++k) {
    const int line = grid_line_y(k);
    if (line >= bottom - label_height - 2 && line <= bottom + 2) bottom = line - total_label_raise;
  }
  return {x, bottom - label_height, x + label_width, bottom};
}

// The box of a bar's total label over the bar top at world height `height`,
// in the planned data window `p`, of `grid` intervals.
list_box total_label_box(const plot_layout_t& p, int W, int bar, int height, int label_width, int label_height,
                         int grid) {
  const auto y_of = [&](long h) { return static_cast<int>(p.bottom - (p.bottom - p.top) * h / 1000); };
  const int x_centre = p.left + (p.right - p.left) * (bar + 1) / 4;
  return place_total_label(x_centre, y_of(height), label_width, label_height, W, grid,
                           [&](int k) { return y_of(1000L * k / grid); });
}

bool boxes_meet(const list_box& a, const list_box& b) {
  return std::min(a.right, b.right) > std::max(a.left, b.left) && std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

// Whether a bar's total comes within `margin` of a list: one closer than
// a quarter of a line reads as run into the list's name beside it.
bool near_list(const list_box& label, const list_box& list, int margin) {
  return boxes_meet(label, {list.left - margin, list.top - margin, list.right + margin, list.bottom + margin});
}

std::vector<std::string> value_labels(const axis_scale_t& a) {
  std::vector<std::string> labels;
  for (int k = 0; k <= a.intervals; ++k) labels.push_back(decimal_text(k * a.tick_step, a.decimals));
  return labels;
}

std::vector<const char*> pointers(const std::vector<std::string>& texts) {
  std::vector<const char*> out;
  for (const auto& t : texts) out.push_back(t.c_str());
  return out;
}

// The height of the axes' labels and the bars' totals (font code 1).
int axis_label_height() {
  std::int16_t fixed = 0, space = 0, overhang = 0, leading = 0, height = 0, widest = 0, ascent = 0;
  get_font_metrics(1, fixed, space, overhang, leading, height, widest, ascent);
  return height;
}

// The value axis's labels, ticks and grid lines (grid_per_interval lines
// an interval where the grid is on) in the records, for the scale a.
void set_value_axis(const axis_scale_t& a, chart_records_t& r, std::vector<std::string>& values,
                    std::vector<const char*>& value_texts, int grid_per_interval) {
  values = value_labels(a);
  value_texts = pointers(values);
  r.value.tick_count = r.value.label_count = to16(a.intervals + 1);
  r.value.label_texts = value_texts.data();
  if (r.value.grid_count != 0) r.value.grid_count = to16(grid_per_interval * a.intervals);
}

// The layers' and stacks' heights of bars first to first + bars - 1 on the axis.
void bar_heights(const axis_scale_t& a, const std::array<const double*, 3>& layer, int layers, int first, int bars,
                 std::int16_t* heights, std::int16_t* totals) {
  for (int i = 0; i < bars; ++i) {
    totals[i] = 0;
    for (int L = 0; L < 3; ++L) {
      heights[3 * i + L] = value_height(L < layers && layer[L] != nullptr ? layer[L][first + i] : 0.0, a.axis_max);
      totals[i] = to16(totals[i] + heights[3 * i + L]);
    }
  }
}

// Whether value labels `intervals` apart stand clear of each other on the plot.
bool value_labels_fit(const plot_layout_t& p, int intervals, int label_height) {
  return p.bottom - p.top >= intervals * (label_height + 2);
}

// The value labels stand one interval apart: on a plot shorter than their
// height needs (a large presentation font on a graph the charts' top margin
// made short) they would print over each other, so the axis takes fewer,
// wider intervals until they stand apart. Returns whether it changed.
bool widen_crowded_value_axis(axis_scale_t& a, chart_records_t& r, std::vector<std::string>& values,
                              std::vector<const char*>& value_texts, int label_height, int grid_per_interval) {
  bool changed = false;
  for (;;) {
    const plot_layout_t p = plan_plot_layout(r.graph, r.category, r.value);
    if (a.intervals <= 1 || value_labels_fit(p, a.intervals, label_height)) return changed;
    a = coarser_axis(a);
    set_value_axis(a, r, values, value_texts, grid_per_interval);
    changed = true;
  }
}

// The lists drawn over the plot cover what stands under them: on a short
// plot (a large font under the charts' top margin) a bar's top or a line
// ran under the list of bar names or the legend, which hid it. The axis
// rises, one interval at a time or by wider intervals where one more would
// crowd its labels, until `covered` (at the axis in force, in the planned
// plot) no longer holds; `rescale` puts the data on the new axis. Lists
// that leave the plot less than a label's height under them are left as
// they are: no axis would show the data there. Returns whether the lists
// still cover the data.
bool rise_clear_of_lists(axis_scale_t& a, chart_records_t& r, std::vector<std::string>& values,
                         std::vector<const char*>& value_texts, int label_height, int grid_per_interval,
                         const std::function<bool(const plot_layout_t&)>& covered,
                         const std::function<void()>& rescale) {
  if (grid_clear_boxes.empty() || a.intervals <= 0) return false;
  const plot_layout_t p = plan_plot_layout(r.graph, r.category, r.value);
  int lists_bottom = 0;
  for (const list_box& list : grid_clear_boxes) lists_bottom = std::max(lists_bottom, list.bottom);
  if (lists_bottom >= p.bottom - label_height) return covered(p);
  for (int steps = 20; steps > 0 && covered(plan_plot_layout(r.graph, r.category, r.value)); --steps) {
    axis_scale_t b = a;
    b.axis_max = a.axis_max / a.intervals * (a.intervals + 1);
    ++b.intervals;
    a = value_labels_fit(p, b.intervals, label_height) ? b : coarser_axis(b);
    set_value_axis(a, r, values, value_texts, grid_per_interval);
    rescale();
  }
  return covered(plan_plot_layout(r.graph, r.category, r.value));
}

// Whether a box meets one of the lists over the plot.
bool under_a_list(const list_box& b) {
  return std::any_of(grid_clear_boxes.begin(), grid_clear_boxes.end(),
                     [&](const list_box& list) { return boxes_meet(b, list); });
}

// The list of bar names and the legend stand over the top of the plot, and
// in a large presentation font they reach down over the tallest bars: the
// value axis rises a step at a time, the bars shorter under it, until the
// chart's tallest total would stand clear of the lists over every bar of the
// page (so the pages of one chart keep one scale, as far as their lists let).
// Returns whether the lists still cover a bar.
bool raise_axis_over_lists(axis_scale_t& a, chart_records_t& r, std::vector<std::string>& values,
                           std::vector<const char*>& value_texts, std::int16_t* heights, std::int16_t* totals,
                           const char (*totals_text)[bar_label_size], int first, int bars, int bars_for_max,
                           const std::array<const double*, 3>& layer, int layers, int W, int label_height) {
  if (grid_clear_boxes.empty() || a.intervals <= 0) return false;
  const auto layer_value = [&](int b, int L) { return L < layers && layer[L] != nullptr ? layer[L][b] : 0.0; };
  double tallest = 0;
  for (int b = 0; b < std::clamp(bars_for_max, 0, 9); ++b) {
    double stack = 0;
    for (int L = 0; L < 3; ++L) stack += std::max(layer_value(b, L), 0.0);
    tallest = std::max(tallest, stack);
  }
  int label_width = 0;
  for (int i = 0; i < bars; ++i)
    label_width = std::max<int>(label_width, text_width(1, totals_text[i], 0,
                                                        static_cast<std::int16_t>(std::strlen(totals_text[i]))));
  const auto hidden = [&] {
    const plot_layout_t p = plan_plot_layout(r.graph, r.category, r.value);
    const int height = value_height(tallest, a.axis_max);
    for (int i = 0; i < bars; ++i) {
      const list_box label = total_label_box(p, W, i, height, label_width, label_height, r.value.grid_count);
      for (const list_box& list : grid_clear_boxes)
        if (near_list(label, list, label_height / 4)) return true;
    }
    return false;
  };
  // A step leaves each interval of the axis room for its label, and with
  // the grid for a total between two lines: past that the axis labels
  // overprint each other and every total meets a grid line, which is worse
  // than a total under the lists.
  const int room = label_height + (r.value.grid_count != 0 ? total_label_raise + 3 : 2);
  const auto crowded = [&] {
    const plot_layout_t p = plan_plot_layout(r.graph, r.category, r.value);
    return (p.bottom - p.top) < room * (a.intervals + 1);
  };
  // Lists as tall as the plot would leave no room at any scale.
  for (int steps = 3 * a.intervals; steps > 0 && !crowded() && hidden(); --steps) {
    a.axis_max = a.axis_max / a.intervals * (a.intervals + 1);
    ++a.intervals;
    set_value_axis(a, r, values, value_texts, 1);
    bar_heights(a, layer, layers, first, bars, heights, totals);
  }
  if (!hidden()) return false;
  // The totals will stand under the bars' numbers; the bars themselves (the
  // chart's tallest in each bar's place, as above) stand clear of the lists,
  // a quarter of a line under them: a bar's top just under the last name
  // reads as touching it.
  const auto bar_covered = [&](const plot_layout_t& p) {
    const int top =
        static_cast<int>(p.bottom - (p.bottom - p.top) * static_cast<long>(value_height(tallest, a.axis_max)) / 1000);
    const int half_width = (p.right - p.left) / 12;
    for (int i = 0; i < bars; ++i) {
      const int x = p.left + (p.right - p.left) * (i + 1) / 4;
      if (under_a_list({x - half_width, top - label_height / 4, x + half_width, p.bottom})) return true;
    }
    return false;
  };
  return rise_clear_of_lists(a, r, values, value_texts, label_height, 1, bar_covered,
                             [&] { bar_heights(a, layer, layers, first, bars, heights, totals); });
}

// A column of texts drawn with the chart: a list of bar names or a legend.
struct text_column {
  std::int16_t count;
  const char* const* texts;
  std::int16_t spacing;
  bool symbols;
  const char* const* figures = nullptr;  // a list's figures beside its texts
};

// Where lists over a short plot would still hide its data whatever its
// axis (a large font under the charts' top margin leaves a turned graph a
// plot hardly taller than its lists), they stand beside it instead, one
// under the other from its top (or from the title's line, beside the
// title centred over the narrowed chart, where the page is too short for
// them under the plot's top): the chart narrows by their width and `x`
// and `tops` say where each starts. False, changing nothing, where the
// page has no room for them there or the plot would be left narrower than
// `least_width` (or the chart than the page's width over `share`).
bool lists_beside_plot(int W, int H, chart_records_t& r, const std::vector<text_column>& columns, int gap,
                       int least_width, int share, int& x, std::vector<int>& tops) {
  int width = 0, height = 0;
  for (const text_column& c : columns) {
    const list_box b = column_extent(1, c.count, c.texts, c.spacing, c.symbols, 0, 0, c.figures);
    width = std::max(width, b.right - b.left);
    height += b.bottom - b.top + gap / 2;
  }
  const int right = W - 2 - width - gap;
  // The title stands centred over the narrowed chart: one wider than it ran
  // off the page's left edge and into the lists.
  if (right < W / share || title_width(r.graph) > right) return false;
  set_graph_window(0, 0, to16(right), to16(H));
  const plot_layout_t p = plan_plot_layout(r.graph, r.category, r.value);
  int top = p.top + 3 + height <= H ? p.top + 3 : p.chart_top + 3;
  if (top + height > H || p.right - p.left < least_width) {
    set_graph_window(0, 0, to16(W - 2), to16(H));
    return false;
  }
  x = p.right + gap;
  tops.clear();
  grid_clear_boxes.clear();
  for (const text_column& c : columns) {
    tops.push_back(top);
    const list_box b = column_extent(1, c.count, c.texts, c.spacing, c.symbols, x, top, c.figures);
    grid_clear_boxes.push_back(b);
    top = b.bottom + gap / 2;
  }
  return true;
}

// Whether a list's box stands inside the plot's frame, a pixel clear of
// each of its sides: a legend's box across the frame hid the frame's rule
// under its words.
bool inside_frame(const list_box& b, const plot_layout_t& p) {
  return b.left > p.left && b.right < p.right && b.top > p.top && b.bottom < p.bottom;
}

// Clear of the lists beside it a plot's data take the axis `fitted` to the
// plot (before the lists were laid), its labels apart on the narrowed plot
// (a line graph's year labels may take two rows there); `rescale` puts the
// data on it.
void restore_fitted_axis(axis_scale_t& a, const axis_scale_t& fitted, chart_records_t& r,
                         std::vector<std::string>& values, std::vector<const char*>& value_texts, int label_height,
                         int grid_per_interval, const std::function<void()>& rescale) {
  a = fitted;
  set_value_axis(a, r, values, value_texts, grid_per_interval);
  widen_crowded_value_axis(a, r, values, value_texts, label_height, grid_per_interval);
  rescale();
}

// The year axis of a line graph runs from the first year to the last: a
// label every step years and one at the last year, which a label less than
// half a step before it gives way to. (Rounded up to whole steps, a
// projection through 2099 ended its axis at a year it never reaches,
// printed "01".) Where the labels would stand closer than a blank in their
// row, the one before the last gives way to it when it alone is crowded,
// else the axis labels fewer years: every 2nd, 5th, 10th...
struct year_labels {
  int span, base_year, first_year;
  int step;
  std::vector<int> at;  // the labelled years' places, 0 to span
  std::vector<std::string> texts;
  std::vector<const char*> label_texts;

  year_labels(int span_, int base_year_, int first_year_)
      : span(span_), base_year(base_year_), first_year(first_year_), step(span_ / 20 + 1) {
    place(false);
  }

  void place(bool drop_before_last) {
    at.clear();
    for (int k = 0; k < span; k += step) at.push_back(k);
    if (at.size() > 1 && (drop_before_last || span - at.back() < (step + 1) / 2)) at.pop_back();
    at.push_back(span);
    texts.clear();
    for (int k : at) {
      char text[16];
      if (config_header->calendar_years)
        std::snprintf(text, sizeof text, "%02d", (base_year + first_year + k) % 100);
      else
        std::snprintf(text, sizeof text, "%d", first_year + k);
      texts.emplace_back(text);
    }
    label_texts = pointers(texts);
  }

  void set(chart_records_t& r, bool grid) const {
    const int count = static_cast<int>(at.size());
    const bool even = span % step == 0 && count == span / step + 1;
    r.category.label_step = to16(even ? 0 : step);
    r.category.grid_count = to16(grid ? count - 1 : 0);
    r.category.tick_count = to16(count);
    r.category.label_count = to16(count);
    r.category.label_texts = label_texts.data();
  }

  // The first label (from the second) that stands closer than a blank to
  // the one before it in its row, or 0 where none does.
  static std::size_t crowded(const std::vector<category_label_span>& spans, int blank) {
    for (std::size_t k = 1; k < spans.size(); ++k)
      for (std::size_t j = k; j-- > 0;)
        if (spans[j].row == spans[k].row) {
          if (spans[k].left - spans[j].right < blank) return k;
          break;
        }
    return 0;
  }

  static int coarser(int step) {
    for (int s : {2, 5, 10, 20, 25, 50})
      if (s > step) return s;
    return step * 2;
  }

  // The labels for the chart window in force.
  void fit(chart_records_t& r, bool grid) {
    const int blank = text_width(1, " ", 0, 1);
    for (;;) {
      place(false);
      set(r, grid);
      std::size_t k = crowded(plan_category_labels(r.graph, r.category, r.value), blank);
      if (k == 0 || step >= span) return;
      if (k + 1 == at.size() && at.size() > 2) {
        place(true);
        set(r, grid);
        k = crowded(plan_category_labels(r.graph, r.category, r.value), blank);
        if (k == 0) return;
      }
      step = coarser(step);
    }
  }
};

// The members both painters set alike.
void common_records(chart_records_t& r, const axis_scale_t& a, const std::vector<const char*>& value_texts) {
  const std::int16_t axes = word(STYLE_AXES), titles = word(STYLE_TITLES);
  const std::int16_t tick_y = to16(measure_logpixels_y() / 10), tick_x = to16(measure_logpixels_x() / 10);
  graph_params& g = r.graph;
  g.title_font = 4;
  g.title_color = titles;
  g.title_position = 0;
  g.title_gap = -1;
  g.frame_kind = 2;
  g.frame_line_style = 1;
  g.frame_color = axes;
  g.plot_background = -1;
  g.marker_size = -1;
  for (axis_params* axis : {&r.category, &r.value}) {
    axis->axis_line_style = 1;
    axis->axis_line_color = axes;
    axis->grid_color = axes;
    axis->axis_title_font = 4;
    axis->axis_title_color = titles;
    axis->label_font = 1;
    axis->label_kind = 1;
    axis->label_color = axes;
    axis->tick_color = axes;
  }
  r.category.tick_length = r.category.label_gap = tick_y;
  r.value.tick_length = r.value.label_gap = tick_x;
  r.value.axis_title = "";
  r.value.axis_min = 0;
  r.value.axis_max = 1000;
  r.value.tick_count = to16(a.intervals + 1);
  r.value.label_count = to16(a.intervals + 1);
  r.value.label_texts = value_texts.data();
}

}  // namespace

void plot_bar_chart(const char*, const char* const* bar_labels, const char* const* layer_names, const char* title,
                    const double* layer1, const double* layer2, const double* layer3, int layers, int first, int last,
                    int bars_for_max, std::int16_t percent, std::int16_t page_code) {
  last = std::min(last, first + 3);
  const int bars = last - first;
  if (bars < 1) return;
  layers = std::clamp(layers, 1, 3);
  std::int16_t heights[9] = {}, totals[3] = {};
  char totals_text[3][bar_label_size] = {};
  axis_scale_t a = scale_bar_stacks(layer1, layer2, layer3, heights, totals_text, totals, layers, first, last,
                                    bars_for_max, percent);
  std::vector<std::string> values = value_labels(a);
  std::vector<const char*> value_texts = pointers(values);
  const char* categories[3] = {bars >= 1 ? "(1)" : "", bars >= 2 ? "(2)" : "", bars >= 3 ? "(3)" : ""};

  chart_page page;
  page.begin(title, a.caption, page_code, [&] {
    if (percent) mark_next_number_percent(1);
    const double* data[3] = {layer1, layer2, layer3};
    for (auto& d : data)
      if (d != nullptr) d += first;
    export_bar_chart_data(data[0], data[1], data[2], layers, bars, bar_labels, layer_names, percent ? 1 : 0);
  });

  chart_records_t r;
  common_records(r, a, value_texts);
  graph_params& g = r.graph;
  g.chart_type = 4;
  g.layers_per_bar = 3;
  g.layer_fill_styles = layer_fills;
  g.bar_orientation = 1;
  g.bar_border_color = word(STYLE_AXES);
  g.bars_per_category = 1;
  g.bar_series_index = 0;
  const bool grid = graph_grid_lines_on() != 0;
  r.category.axis_min = 0;
  r.category.axis_max = 2;
  r.category.grid_count = 0;
  r.category.grid_line_style = 5;
  r.category.tick_count = 0;
  r.category.axis_title = "";
  r.category.label_count = 3;
  r.category.label_texts = categories;
  r.value.grid_count = to16(grid ? a.intervals : 0);
  r.value.grid_line_style = 5;
  page.open_chart_window(g);
  // A legend has a name for each layer the graph has, and only those exist.
  const bool legend = layers >= 2 && layer_names != nullptr;
  const char* legend_texts[3] = {legend ? layer_names[1] : "", legend ? layer_names[0] : "",
                                 legend && layers >= 3 ? layer_names[2] : ""};
  const std::int16_t legend_spacing = to16(3 * page.H / 480);
  const char* total_texts[3] = {totals_text[0], totals_text[1], totals_text[2]};
  // The lists stand over the plot with a line under them, or beside a
  // plot narrowed to a third of the page, the totals after the names.
  page.keep_plot_height([&] { return plan_plot_layout(r.graph, r.category, r.value); },
                        [&](const plot_layout_t& p) {
                          int high = 0, wide = 0;
                          if (bar_labels != nullptr) {
                            const list_box b = column_extent(1, to16(bars), bar_labels, 3, false, 0, 0, total_texts);
                            high = b.bottom;
                            wide = b.right;
                          }
                          if (legend) {
                            const list_box b = column_extent(1, to16(layers), legend_texts, legend_spacing, true, 0, 0);
                            high = std::max(high, b.bottom);
                            wide = std::max(wide, b.right);
                          }
                          const int line = axis_label_height(), beside = page.W - 2 - wide - line;
                          return high + line <= p.bottom - p.top ||
                                 (beside >= page.W / 3 && title_width(r.graph) <= beside);
                        });
  const int label_height = axis_label_height();
  if (widen_crowded_value_axis(a, r, values, value_texts, label_height, 1))
    bar_heights(a, {layer1, layer2, layer3}, layers, first, bars, heights, totals);
  axis_scale_t fitted = a;

  // A graph left by an error exit must not leave its boxes to the next one.
  grid_clear_boxes.clear();
  int top = lists_y(page.H, r,
                    std::max(bar_labels != nullptr ? column_height(to16(bars), bar_labels, 3, false) : 0,
                             legend ? column_height(to16(layers), legend_texts, legend_spacing, true) : 0));
  int names_x = page.W * list_left / 640, legend_x = page.W * legend_left / 640, names_top = top, legend_top = top;
  // A legend wider than the room right of its place (a long name in a large
  // font) would run over the plot's frame, or off the page and not be drawn
  // at all: it moves left to end a little inside the frame.
  const int key_right = plan_plot_layout(r.graph, r.category, r.value).right - label_height / 4;
  if (legend) {
    const list_box key = column_extent(1, to16(layers), legend_texts, legend_spacing, true, legend_x, top);
    if (key.right > key_right) legend_x = std::max(0, key_right - (key.right - key.left));
  }
  // Bar names long enough to reach the legend at its place (a large font)
  // would run under it: it moves right as far as the frame lets it, or else
  // stands under them.
  if (bar_labels != nullptr && legend) {
    const int gap = label_height / 2;
    const list_box names = column_extent(1, to16(bars), bar_labels, 3, false, names_x, top);
    const list_box key = column_extent(1, to16(layers), legend_texts, legend_spacing, true, legend_x, top);
    if (names.right + gap > key.left) {
      legend_x = std::max(legend_x, std::min(names.right + gap, key_right - (key.right - key.left)));
      if (names.right + gap > legend_x) legend_top = names.bottom + gap;
    }
  }
  // A legend that no place over the plot holds (under the bar names past
  // the plot's foot, or over its top where a short plot raised the lists)
  // stands beside it instead, the plot narrowed by its width, while the bar
  // names keep their place over the plot.
  int widest_total = 0;
  for (int i = 0; i < bars; ++i)
    widest_total = std::max<int>(widest_total, text_width(1, totals_text[i], 0, to16(std::strlen(totals_text[i]))));
  bool legend_beside = false;
  const bool legend_astray =
      legend && !inside_frame(column_extent(1, to16(layers), legend_texts, legend_spacing, true, legend_x, legend_top),
                              plan_plot_layout(r.graph, r.category, r.value));
  if (legend_astray) {
    int x = 0;
    std::vector<int> tops;
    legend_beside = lists_beside_plot(page.W, page.H, r, {{to16(layers), legend_texts, legend_spacing, true}},
                                      label_height, 4 * (widest_total + label_height / 3), 2, x, tops);
    if (legend_beside && bar_labels != nullptr &&
        column_extent(1, to16(bars), bar_labels, 3, false, names_x, top).right >
            plan_plot_layout(r.graph, r.category, r.value).right - label_height / 4) {
      // The bar names would run past the narrowed plot's frame: as it was.
      set_graph_window(0, 0, to16(page.W - 2), to16(page.H));
      grid_clear_boxes.clear();
      legend_beside = false;
    }
    if (legend_beside) {
      legend_x = x;
      legend_top = tops.front();
    }
  }
  // Nor room beside it (the bar names over the plot, or its totals, want
  // its width): the legend takes a row of its own over the plot's frame,
  // under the title, where the plot keeps two labels' height under it.
  bool legend_over = false;
  if (legend_astray && !legend_beside) {
    const list_box key = column_extent(1, to16(layers), legend_texts, legend_spacing, true, 0, 0);
    const std::int16_t gap = g.title_gap;
    g.title_gap = to16((gap < 0 ? 10 : gap) + key.bottom + label_height / 4);
    const plot_layout_t p = plan_plot_layout(r.graph, r.category, r.value);
    const int names_high = bar_labels != nullptr ? column_height(to16(bars), bar_labels, 3, false) : 0;
    if (p.bottom - p.top >= 2 * label_height + names_high) {
      legend_over = true;
      legend_x = std::clamp(legend_x, p.left + label_height / 4, std::max<int>(p.left, key_right - key.right));
      legend_top = p.top - label_height / 4 - key.bottom;
      top = names_top = lists_y(page.H, r, names_high);
      if (widen_crowded_value_axis(a, r, values, value_texts, label_height, 1))
        bar_heights(a, {layer1, layer2, layer3}, layers, first, bars, heights, totals);
      fitted = a;
    } else {
      g.title_gap = gap;
    }
  }
  if (bar_labels != nullptr) keep_grid_clear_of(page.W, page.H, names_x, top, to16(bars), bar_labels, 3, false);
  if (legend && !legend_beside && !legend_over)
    keep_grid_clear_of(page.W, page.H, legend_x, legend_top, to16(layers), legend_texts, legend_spacing, true);
  bool totals_in_list = false;
  // (Where the legend has no room beside the plot under the bar names over
  // it, both lists stand beside it.)
  if (raise_axis_over_lists(a, r, values, value_texts, heights, totals, totals_text, first, bars, bars_for_max,
                            {layer1, layer2, layer3}, layers, page.W, label_height) ||
      (legend_astray && !legend_beside && !legend_over)) {
    std::vector<text_column> columns;
    if (bar_labels != nullptr) columns.push_back({to16(bars), bar_labels, 3, false});
    if (legend) columns.push_back({to16(layers), legend_texts, legend_spacing, true});
    // The bars stand a quarter of the plot apart: their totals, side by
    // side, keep a third of a line between them (a few pixels read as one
    // figure run into the next on a plot narrowed in a large font).
    int x = 0;
    std::vector<int> tops;
    bool beside =
        lists_beside_plot(page.W, page.H, r, columns, label_height, 4 * (widest_total + label_height / 3), 2, x, tops);
    // A plot narrowed too far for its totals to keep apart over the bars
    // shows each total after its bar's name instead, and may narrow to a
    // third of the page: three bars still read apart there.
    if (!beside && bar_labels != nullptr) {
      columns.front().figures = total_texts;
      totals_in_list = beside = lists_beside_plot(page.W, page.H, r, columns, label_height, 0, 3, x, tops);
    }
    if (beside) {
      restore_fitted_axis(a, fitted, r, values, value_texts, label_height, 1, [&] {
        bar_heights(a, {layer1, layer2, layer3}, layers, first, bars, heights, totals);
      });
      names_x = legend_x = x;
      names_top = tops.front();
      legend_top = tops.back();
    }
  }
  keep_records(r);
  plot_graph(to16(bars), heights, 0, g, r.category, r.value);
  const std::vector<list_box> lists = grid_clear_boxes;
  grid_clear_boxes.clear();
  std::vector<list_box> labels;
  bool under_lists = false;
  for (int i = 0; i < bars; ++i) {
    const plot_point at = plot_point_to_device(0, 0, 4, 1000, to16(i + 1), totals[i]);
    const int w = text_width(1, totals_text[i], 0, static_cast<std::int16_t>(std::strlen(totals_text[i])));
    labels.push_back(place_total_label(at.x, at.y, w, label_height, page.W, grid ? a.intervals : 0, [&](int k) {
      return static_cast<int>(plot_point_to_device(0, 0, 4, 1000, 0, to16(1000 * k / a.intervals)).y);
    }));
    for (const list_box& list : lists) under_lists = under_lists || near_list(labels.back(), list, label_height / 4);
  }
  // Where the axis could rise no further and a total would still stand
  // under the lists, every total goes under its bar's number instead.
  const int axis_y = static_cast<int>(plot_point_to_device(0, 0, 4, 1000, 0, 0).y);
  const int below = axis_y + r.category.tick_length + r.category.label_gap + 2 * label_height + 2;
  if (under_lists && below <= page.H)
    for (list_box& label : labels) {
      label.top = below - label_height;
      label.bottom = below;
    }
  for (int i = 0; i < bars && !totals_in_list; ++i)
    draw_graph_text(1, totals_text[i], word(STYLE_AXES), to16(labels[i].left),
                    to16(labels[i].bottom + graph_label_offset()));
  set_graph_window(to16(names_x), to16(names_top), to16(page.W - 2), to16(page.H));
  set_world_coordinates(0);
  if (bar_labels != nullptr)
    draw_label_list(1, to16(bars), bar_labels, g.frame_color, 1, 3, list_fill(),
                    totals_in_list ? total_texts : nullptr);
  if (legend) {
    set_graph_window(to16(legend_x), to16(legend_top), to16(page.W - 2), to16(page.H));
    set_world_coordinates(0);
    const std::int16_t styles[3] = {2, 1, 3};
    const symbol_callback swatches[3] = {bar_swatch, bar_swatch, bar_swatch};
    draw_legend(1, to16(layers), legend_texts, g.frame_color, styles, swatches, 1, legend_spacing, list_fill());
  }
  page.end(g);
}

void plot_line_chart(const char*, const char* x_title, const char* const* series_names, const char* title,
                     const double* series1, const double* series2, const double* series3, int series_count, int points,
                     int base_year, int first_year, std::int16_t page_code) {
  if (points <= 1) return;
  points = std::min(points, max_line_points);
  series_count = std::clamp(series_count, 1, 3);
  std::int16_t heights[3 * max_line_points] = {};
  axis_scale_t a = scale_line_series(series1, series2, series3, heights, series_count, points, AXIS_MONEY);
  std::vector<std::string> values = value_labels(a);
  std::vector<const char*> value_texts = pointers(values);
  const int span = points - 1;
  year_labels years(span, base_year, first_year);
  chart_page page;
  page.begin(title, a.caption, page_code, [&] {
    export_line_chart_data(series1, series2, series3, series_count, points, base_year + first_year, x_title,
                           series_names, 0);
  });

  chart_records_t r;
  common_records(r, a, value_texts);
  graph_params& g = r.graph;
  g.chart_type = 0;
  g.series_mode = 2;
  g.line_style = 1;
  g.marker_fill = 1;
  const bool grid = graph_grid_lines_on() != 0;
  r.category.axis_min = 0;
  r.category.axis_max = to16(span);
  r.category.grid_line_style = 6;
  r.category.axis_title = x_title != nullptr ? x_title : "";
  r.value.grid_count = to16(grid ? 2 * a.intervals : 0);
  r.value.grid_line_style = 6;
  page.open_chart_window(g);
  years.fit(r, grid);
  const std::int16_t legend_spacing = to16(3 * page.H / 480);
  // The legend stands over the plot with a line under it, or beside a plot
  // narrowed to half the page.
  page.keep_plot_height(
      [&] {
        years.step = span / 20 + 1;
        years.fit(r, grid);
        return plan_plot_layout(r.graph, r.category, r.value);
      },
      [&](const plot_layout_t& p) {
        if (series_names == nullptr) return true;
        const list_box b = column_extent(1, to16(series_count), series_names, legend_spacing, true, 0, 0);
        const int line = axis_label_height();
        const int beside = page.W - 2 - b.right - line;
        return b.bottom + line <= p.bottom - p.top || (beside >= page.W / 2 && title_width(r.graph) <= beside);
      });
  const int label_height = axis_label_height();
  if (widen_crowded_value_axis(a, r, values, value_texts, label_height, 2))
    line_heights(series1, series2, series3, heights, series_count, points, a.axis_max);
  const axis_scale_t fitted = a;

  const symbol_callback shapes[3] = {circle_marker, diamond_marker, star_marker};
  marker_thinning = {1, to16(years.step), 0, to16(points)};
  grid_clear_boxes.clear();
  int legend_x = page.W * list_left / 640;
  int top =
      lists_y(page.H, r,
              series_names != nullptr ? column_height(to16(series_count), series_names, legend_spacing, true) : 0);
  // The legend starts clear of the value axis (its labels, wide in a large
  // font, push the frame right of the legend's usual place); one that no
  // place over the plot holds stands beside it, the plot narrowed by its
  // width.
  bool legend_beside = false;
  std::vector<int> tops;
  if (series_names != nullptr) {
    const plot_layout_t p = plan_plot_layout(r.graph, r.category, r.value);
    legend_x = std::max(legend_x, p.left + label_height / 4);
    if (!inside_frame(column_extent(1, to16(series_count), series_names, legend_spacing, true, legend_x, top), p) &&
        lists_beside_plot(page.W, page.H, r, {{to16(series_count), series_names, legend_spacing, true}}, label_height,
                          0, 2, legend_x, tops)) {
      legend_beside = true;
      years.fit(r, grid);
      marker_thinning.interval = to16(years.step);
      top = tops.front();
    } else {
      keep_grid_clear_of(page.W, page.H, legend_x, top, to16(series_count), series_names, legend_spacing, true);
    }
  }
  // The points and their markers stand clear of the legend.
  const auto line_covered = [&](const plot_layout_t& p) {
    const int m = label_height / 2;
    for (int s = 0; s < series_count; ++s)
      for (int j = 0; j < points; ++j) {
        const int x = p.left + (p.right - p.left) * j / span;
        const int y = static_cast<int>(p.bottom -
                                       (p.bottom - p.top) * static_cast<long>(heights[max_line_points * s + j]) / 1000);
        if (under_a_list({x - m, y - m, x + m, y + m})) return true;
      }
    return false;
  };
  const auto rescale = [&] { line_heights(series1, series2, series3, heights, series_count, points, a.axis_max); };
  if (!legend_beside && rise_clear_of_lists(a, r, values, value_texts, label_height, 2, line_covered, rescale) &&
      lists_beside_plot(page.W, page.H, r, {{to16(series_count), series_names, legend_spacing, true}}, label_height, 0,
                        2, legend_x, tops)) {
    years.fit(r, grid);
    marker_thinning.interval = to16(years.step);
    restore_fitted_axis(a, fitted, r, values, value_texts, label_height, 2, rescale);
    top = tops.front();
  }
  for (int s = 0; s < series_count; ++s) {
    set_marker_shape(shapes[s]);
    g.line_color = g.marker_color = word(10 + s);
    marker_thinning.counter = 0;
    if (s == 0) keep_records(r);
    plot_graph(to16(points), heights + max_line_points * s, to16(s > 0 ? 1 : 0), g, r.category, r.value);
  }
  grid_clear_boxes.clear();
  // The legend's own markers are never thinned away.
  marker_thinning = {0, 1, 0, 0};
  set_graph_window(to16(legend_x), to16(top), to16(page.W - 2), to16(page.H));
  set_world_coordinates(0);
  if (series_names != nullptr) {
    const std::int16_t colours[3] = {word(10), word(11), word(12)};
    draw_legend(1, to16(series_count), series_names, g.frame_color, colours, shapes, 1, legend_spacing, list_fill());
  }
  page.end(g);
}
