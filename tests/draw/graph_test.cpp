// Graphs: axis scaling, the plotting engine, legends and markers, text boxes,
// and the bar and line painters on every kind of output (the fixed-metric
// fake with golden call records, PNGs under build/screens/, RTF read by
// unrtf, a chart-file picture read back and replayed, the spreadsheet).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QDir>
#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/page_setup.h"
#include "draw/diagram/text_box.h"
#include "draw/drawing.h"
#include "draw/graph/legend.h"
#include "draw/graph/painters.h"
#include "draw/graph/plot.h"
#include "draw/graph/scaling.h"
#include "export/rtf.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_picture.h"
#include "output/test_producer.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "platform/wmf.h"
#include "support/golden.h"
#include "support/gui_application.h"

namespace {

using namespace platform;
using Calls = std::vector<std::string>;

// Three options' stacked benefits and a 40-year projection of three series.
const double income[3] = {180000, 120000, 95000};
const double deduction[3] = {70000, 90000, 60000};
const double savings[3] = {25000, 30000, 20000};
const char* const bar_names[3] = {"(1) 5% Unitrust", "(2) 6% Annuity Trust", "(3) Gift Annuity"};
const char* const layer_names[3] = {"Income", "Deduction", "Tax savings"};
const char* const series_names[3] = {"Unitrust", "Annuity trust", "Outright gift"};

struct projection {
  double s[3][41];
  projection() {
    for (int j = 0; j <= 40; ++j) {
      s[0][j] = 1000000 * (1 + 0.035 * j);
      s[1][j] = 1000000 * (1 + 0.05 * j - 0.0009 * j * j);
      s[2][j] = 800000 + 6000.0 * j;
    }
  }
};

class Graphs : public ::testing::Test {
 protected:
  void SetUp() override {
    set_builtin_tables(configuration);
    reset_color_schemes();
    draw_hooks() = {};
    output_hooks() = OutputHooks{};
    drawing = drawing_state_t{};
    marker_thinning = {};
    begin_test_output(OUTPUT_SCREEN, nullptr, fake);
    attach_drawing_to_output();
  }
  void TearDown() override {
    while (end_page_picture()) {
    }
    while (pop_output_state()) {
    }
    draw_dc = measure_dc = nullptr;
    output_device = OUTPUT_SCREEN;
    output_file = nullptr;
    set_portrait(1);
    drawing = drawing_state_t{};
    output_hooks() = OutputHooks{};
  }
  void bar_graph() {
    plot_bar_chart(nullptr, bar_names, layer_names, "Summary of Benefits", income, deduction, savings, 3, 0, 3, 3, 0,
                   20);
  }
  void line_graph(int points = 41) {
    plot_line_chart(nullptr, "Year", series_names, "Principal Projection", p.s[0], p.s[1], p.s[2], 3, points, 2024, 1,
                    21);
  }
  FakeSurface fake;
  projection p;
};

// ---- scaling

TEST_F(Graphs, AxisChoices) {
  struct row {
    double raw, scaled;
    std::int16_t type, long_captions, portrait;
    double axis_max, step;
    std::int16_t intervals, decimals;
    const char* caption;
  };
  const row rows[] = {
      {500, 731.25, AXIS_MONEY, 0, 1, 800, 200, 4, 0, "$"},
      {2400000, 2608695.6, AXIS_MONEY, 1, 1, 3000000, 0.5, 6, 1, "$ in millions"},
      {2400000, 3480000, AXIS_MONEY, 1, 1, 4000000, 1, 4, 0, "$ in millions"},
      {2400000, 3480000, AXIS_MONEY, 1, 0, 4000000, 1, 4, 0, "$ mil."},
      {250000, 365625, AXIS_MONEY, 1, 0, 400000, 100, 4, 0, "$1,000"},
      {0, 0, AXIS_MONEY, 0, 1, 1.25, 0.25, 5, 2, "$"},
      {110, 110, AXIS_PERCENT, 0, 1, 125, 25, 5, 0, "%"},
      {100, 146.25, AXIS_PERCENT, 0, 1, 150, 25, 6, 0, "%"},
  };
  for (const row& r : rows) {
    set_portrait(r.portrait);
    const axis_scale_t a = axis_scale(r.raw, r.scaled, r.type, r.long_captions);
    EXPECT_DOUBLE_EQ(a.axis_max, r.axis_max) << r.raw << " scaled " << r.scaled;
    EXPECT_DOUBLE_EQ(a.tick_step, r.step) << r.raw;
    EXPECT_EQ(a.intervals, r.intervals) << r.raw;
    EXPECT_EQ(a.decimals, r.decimals) << r.raw;
    EXPECT_EQ(a.caption, r.caption) << r.raw;
  }
}

// A value axis too short for its labels halves its intervals, each of twice
// the step, and still reaches the data: five of 25% become three of 50% (to
// 150%), five of $0.25 three of $0.5 with one decimal, one interval stays.
TEST_F(Graphs, CoarserAxisHalvesTheIntervalsAndStillReachesTheData) {
  struct row {
    axis_scale_t from;
    double axis_max, step;
    std::int16_t intervals, decimals;
  };
  const row rows[] = {
      {{125, 25, 5, 0, "%"}, 150, 50, 3, 0},     {{150, 25, 6, 0, "%"}, 150, 50, 3, 0},
      {{1.25, 0.25, 5, 2, "$"}, 1.5, 0.5, 3, 1}, {{3000000, 0.5, 6, 1, "$ in millions"}, 3000000, 1, 3, 0},
      {{800, 200, 4, 0, "$"}, 800, 400, 2, 0},   {{800, 800, 1, 0, "$"}, 800, 800, 1, 0},
  };
  for (const row& r : rows) {
    const axis_scale_t a = coarser_axis(r.from);
    EXPECT_DOUBLE_EQ(a.axis_max, r.axis_max) << r.from.axis_max << " in " << r.from.intervals;
    EXPECT_DOUBLE_EQ(a.tick_step, r.step) << r.from.axis_max;
    EXPECT_EQ(a.intervals, r.intervals) << r.from.axis_max;
    EXPECT_EQ(a.decimals, r.decimals) << r.from.axis_max;
    EXPECT_EQ(a.caption, r.from.caption);
  }
}

TEST_F(Graphs, BarStacksShareOneScaleAndNameTheirUnit) {
  // Stacks of at most 250,000 give a 400,000 axis labelled in hundreds of
  // thousands, and the title says so (not a bare "$").
  const double a[3] = {100000, 250000, 50000}, b[3] = {100, 0, -40};
  std::int16_t heights[9], totals[3];
  char labels[3][bar_label_size];
  axis_scale_t s = scale_bar_stacks(a, nullptr, nullptr, heights, labels, totals, 1, 0, 3, 3, 0);
  EXPECT_DOUBLE_EQ(s.axis_max, 400000);
  EXPECT_DOUBLE_EQ(s.tick_step, 100);
  EXPECT_EQ(s.caption, "$ in thousands");
  EXPECT_EQ(totals[1], 625);
  EXPECT_STREQ(labels[1], "$250,000");
  // The third bar alone on a later page keeps the scale of all three.
  s = scale_bar_stacks(a, nullptr, nullptr, heights, labels, totals, 1, 2, 3, 3, 0);
  EXPECT_EQ(totals[0], 125);
  // A negative layer has no height but counts in the label.
  const double c[1] = {100};
  const double d[1] = {-40};
  s = scale_bar_stacks(c, d, nullptr, heights, labels, totals, 2, 0, 1, 1, 0);
  EXPECT_EQ(heights[1], 0);
  EXPECT_EQ(totals[0], heights[0]);
  EXPECT_STREQ(labels[0], "$60");
  (void)b;
}

TEST_F(Graphs, PercentBarsKeepTheFixedAxisUnlessTheyAreSmall) {
  std::int16_t heights[9], totals[3];
  char labels[3][bar_label_size];
  // Deductions of 31.9% to 100% stand on the fixed axis: 146.25 scaled, 150.
  const double deductions[3] = {31.9, 56.8, 100};
  axis_scale_t s = scale_bar_stacks(deductions, nullptr, nullptr, heights, labels, totals, 1, 0, 3, 3, 1);
  EXPECT_DOUBLE_EQ(s.axis_max, 150);
  EXPECT_EQ(s.caption, "%");
  // Returns of 6.1% to 10.4% would be slivers under 100: 10.4 x 1.4625 =
  // 15.21, leading digits 1.521, step 0.5 and 4 intervals, times 10: an axis
  // of 20 in steps of 5, the tallest bar 520 of 1000 high.
  const double returns[3] = {6.1, 7.4, 10.4};
  s = scale_bar_stacks(returns, nullptr, nullptr, heights, labels, totals, 1, 0, 3, 3, 1);
  EXPECT_DOUBLE_EQ(s.axis_max, 20);
  EXPECT_DOUBLE_EQ(s.tick_step, 5);
  EXPECT_EQ(s.caption, "%");
  EXPECT_EQ(totals[2], 520);
  EXPECT_STREQ(labels[2], "10.4%");
}

TEST_F(Graphs, LineSeriesGetHeadroomOverTheirEarlyPoints) {
  double rising[10], flat[10];
  for (int j = 0; j < 10; ++j) {
    rising[j] = j < 6 ? 900000 : 2400000;
    flat[j] = 2400000;
  }
  std::int16_t heights[3 * max_line_points];
  axis_scale_t a = scale_line_series(rising, nullptr, nullptr, heights, 1, 10, AXIS_MONEY);
  EXPECT_DOUBLE_EQ(a.axis_max, 3000000);
  EXPECT_EQ(a.caption, "$ in millions");
  EXPECT_EQ(heights[9], 800);
  a = scale_line_series(flat, nullptr, nullptr, heights, 1, 10, AXIS_MONEY);
  EXPECT_DOUBLE_EQ(a.axis_max, 4000000);
}

// Values that are no number, or too large for any axis (a tax bracket of
// nan or 1e308 in a damaged case), draw no bar and stretch no axis: the
// other values keep their heights, and the scale ends.
TEST_F(Graphs, NoNumberAndHugeValuesDrawNothing) {
  EXPECT_EQ(value_height(std::nan(""), 1000), 0);
  EXPECT_EQ(value_height(1e308, 1000), 32767);
  EXPECT_EQ(value_height(500, std::nan("")), 0);
  double series[10];
  for (int j = 0; j < 10; ++j) series[j] = 2400000;
  series[3] = std::nan("");
  series[4] = std::numeric_limits<double>::infinity();
  std::int16_t heights[3 * max_line_points];
  axis_scale_t a = scale_line_series(series, nullptr, nullptr, heights, 1, 10, AXIS_MONEY);
  EXPECT_DOUBLE_EQ(a.axis_max, 4000000);
  EXPECT_EQ(heights[3], 0);
  EXPECT_EQ(heights[9], 600);
  const double huge[3] = {1e308, 1e308, 1};
  std::int16_t bars[9], totals[3];
  char labels[3][bar_label_size];
  scale_bar_stacks(huge, nullptr, nullptr, bars, labels, totals, 1, 0, 3, 3, 0);
  EXPECT_GE(bars[0], 0);
}

// ---- the engine

std::string record_of(const FakeSurface& f) {
  std::string out;
  for (const auto& c : f.calls) out += c + "\n";
  return out;
}

struct engine_case {
  graph_params g;
  axis_params c, v;
};
engine_case bar_records() {
  engine_case e;
  e.g.chart_type = 4;
  e.g.layers_per_bar = 1;
  static const std::int8_t fills[1] = {-1};
  e.g.layer_fill_styles = fills;
  e.g.bar_orientation = 1;
  e.g.bar_border_color = 43;
  e.g.bars_per_category = 1;
  e.g.marker_size = -1;
  e.g.frame_kind = 2;
  e.g.plot_background = -1;
  e.c.axis_max = 2;
  e.v.axis_max = 1000;
  return e;
}

TEST_F(Graphs, BarsAreASixthOfTheDataWindowAndCentredOnTheirSlots) {
  engine_case e = bar_records();
  set_graph_window(0, 0, 600, 400);
  const std::int16_t data[3] = {1000, 500, 250};
  fake.calls.clear();
  ASSERT_EQ(plot_graph(3, data, 0, e.g, e.c, e.v), 0);
  const plot_layout_t& l = plot_layout;
  EXPECT_EQ(l.right - l.left, 600);
  // Solid layers without borders: each bar 100 wide centred on 150, 300, 450;
  // the bar of height 1000 reaches the data window's top.
  EXPECT_EQ(fake.calls_starting("fill "),
            (Calls{"fill 100,0 200,400 #000000", "fill 250,200 350,400 #000000", "fill 400,300 500,400 #000000"}));
  EXPECT_EQ(drawing.vx2, 600);  // the viewport is put back
  EXPECT_EQ(drawing.world_coordinates, 0);
}

TEST_F(Graphs, CloseCategoryLabelsAreStaggeredInTwoRows) {
  engine_case e = bar_records();
  e.g.chart_type = 0;
  e.c.axis_max = 10;
  e.c.tick_length = e.c.label_gap = 9;
  const char* wide[11] = {"2024", "2025", "2026", "2027", "2028", "2029", "2030", "2031", "2032", "2033", "2034"};
  e.c.label_count = 11;
  e.c.label_texts = wide;
  const std::int16_t data[11] = {};
  set_graph_window(0, 0, 600, 400);
  plot_graph(11, data, 0, e.g, e.c, e.v);
  const int roomy_bottom = plot_layout.bottom;
  EXPECT_FALSE(plot_layout.staggered);  // 60 pixels apart, 28 wide
  set_graph_window(0, 0, 300, 400);     // 30 apart: within 5 pixels
  plot_graph(11, data, 0, e.g, e.c, e.v);
  EXPECT_TRUE(plot_layout.staggered);
  EXPECT_EQ(roomy_bottom - plot_layout.bottom, 9 + 14);  // another tick length and label height
}

std::vector<std::int16_t> marker_sizes;
void size_recorder(std::int16_t, std::int16_t, std::int16_t size, std::int16_t, std::int16_t) {
  marker_sizes.push_back(size);
}

TEST_F(Graphs, AutomaticMarkersFitTheDataWindow) {
  engine_case e = bar_records();
  e.g.chart_type = 0;
  e.g.series_mode = 2;
  e.c.axis_max = 20;
  const char* blanks[11] = {"", "", "", "", "", "", "", "", "", "", ""};
  e.c.label_count = 11;
  e.c.label_texts = blanks;
  const std::int16_t data[21] = {};
  set_graph_window(0, 0, 600, 1000);
  set_marker_shape(size_recorder);
  marker_sizes.clear();
  plot_graph(21, data, 0, e.g, e.c, e.v);
  ASSERT_EQ(marker_sizes.size(), 21u);
  EXPECT_EQ(marker_sizes[0], 600 / 26 / 2);
  // Chart type 7 draws the frame, axes and labels, and no series.
  marker_sizes.clear();
  fake.calls.clear();
  e.g.chart_type = 7;
  EXPECT_EQ(plot_graph(21, data, 0, e.g, e.c, e.v), -1);
  EXPECT_TRUE(marker_sizes.empty());
  EXPECT_FALSE(fake.calls_starting("line_to").empty());
  set_marker_shape(circle_marker);
}

// ---- legends and markers

TEST_F(Graphs, LegendColumnAndItsLimits) {
  fake.select_font({"Arial", 16});
  set_graph_window(100, 50, 400, 300);
  const symbol_callback symbols[3] = {circle_marker, diamond_marker, star_marker};
  const std::int16_t colours[3] = {10, 11, 12};
  fake.calls.clear();
  ASSERT_EQ(draw_legend(1, 3, series_names, 43, colours, symbols, 1, 3, 58), 0);
  // The box reaches 3 + 3 x 19 = 60 pixels down; texts start 22 right.
  const Calls fills = fake.calls_starting("fill ");
  ASSERT_FALSE(fills.empty());
  EXPECT_NE(fills[0].find(" 100,50 "), std::string::npos) << fills[0];
  EXPECT_NE(fills[0].find(",111 #"), std::string::npos) << fills[0];  // bottom 110, exclusive 111
  const Calls texts = fake.calls_starting("text ");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "text 122,53 Unitrust");
  // Too high, or an entry running past the right edge: nothing at all.
  fake.calls.clear();
  set_graph_window(100, 50, 400, 100);
  EXPECT_EQ(draw_legend(1, 3, series_names, 43, colours, symbols, 1, 3, 58), -1);
  set_graph_window(300, 50, 400, 300);
  EXPECT_EQ(draw_label_list(1, 3, bar_names, 43, 1, 3, 58), -2);
  EXPECT_TRUE(fake.calls.empty());
}

// Bar totals shown in the list of bar names stand in one column, flush
// right in the box, a font's height clear of the longest name.
TEST_F(Graphs, LabelListSetsItsFiguresFlushRight) {
  fake.select_font({"Arial", 16});
  set_graph_window(100, 50, 600, 300);
  const char* const figures[3] = {"$1", "$22,000,000", "$333"};
  const auto width = [](const char* t) { return static_cast<int>(text_width(1, t, 0, std::strlen(t))); };
  const list_box box = column_extent(1, 3, bar_names, 3, false, 100, 50, figures);
  const list_box names = column_extent(1, 3, bar_names, 3, false, 100, 50);
  fake.calls.clear();
  ASSERT_EQ(draw_label_list(1, 3, bar_names, 43, 1, 3, 58, figures), 0);
  const Calls texts = fake.calls_starting("text ");
  ASSERT_EQ(texts.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    const std::string& figure = texts[2 * i + 1];
    const int x = std::stoi(figure.substr(5));
    EXPECT_EQ(figure.substr(figure.find(' ', 5) + 1), figures[i]);
    EXPECT_EQ(x + width(figures[i]), box.right - 3) << figure;
    EXPECT_GE(x, names.right - 3 + 16) << figure;
  }
  EXPECT_NE(fake.calls_starting("fill ")[0].find(" " + std::to_string(box.right + 1) + ","), std::string::npos)
      << fake.calls_starting("fill ")[0];
  // Too wide with its figures for a box the names alone would fit.
  fake.calls.clear();
  set_graph_window(100, 50, static_cast<std::int16_t>(names.right + 20), 300);
  EXPECT_EQ(draw_label_list(1, 3, bar_names, 43, 1, 3, 58, figures), -2);
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(Graphs, ThinnedMarkersKeepEveryThirdAndTheLast) {
  marker_thinning = {1, 3, 0, 41};
  fake.calls.clear();
  for (std::int16_t j = 0; j <= 40; ++j) circle_marker(static_cast<std::int16_t>(10 * j), 100, 5, 43, 1);
  Calls drawn;
  for (const auto& c : fake.calls_starting("ellipse")) drawn.push_back(c.substr(8, c.find(',') - 8));
  Calls want;
  for (int j = 0; j <= 39; j += 3) want.push_back(std::to_string(10 * j - 5));
  want.push_back("395");
  EXPECT_EQ(drawn, want);
  // A marker of 5 pixels grows to a ninth of an inch: 10, radius 5.
  EXPECT_EQ(fake.calls_starting("ellipse")[0], "ellipse -5,95 6,106");
}

// ---- text boxes

TEST_F(Graphs, SignedAmounts) {
  struct row {
    double amount;
    std::int16_t addition;
    const char* text;
  };
  const row rows[] = {{1250.4, 0, "-1,250"}, {-1250.6, 0, "+1,251"}, {300, 1, "+300"},
                      {-300, 1, "-300"},     {0, 0, "-0"},           {0, 1, "+0"}};
  for (const row& r : rows) {
    char text[48];
    format_signed_amount(r.amount, text, r.addition);
    EXPECT_STREQ(text, r.text) << r.amount;
  }
}

TEST_F(Graphs, TextBoxWriters) {
  // The page's base font: 14 pixels high, 7 wide a character.
  set_text_box(1, 43, 44, 200, 10, 0, 20, 1);
  fake.calls.clear();
  box_label_value_row("Income", "", 0);
  box_added_amount_line("Gift", 300);
  EXPECT_EQ(fake.calls_starting("text "), (Calls{"text 10,6 Income", "text 10,26 Gift", "text 182,26 +300"}));
  // The value is underlined from its start to the right edge.
  EXPECT_EQ(fake.calls_starting("line_to"), Calls{"line_to 210,40"});
  fake.calls.clear();
  box_rule_line();
  box_rule_line();
  EXPECT_EQ(fake.calls_starting("line_to"), (Calls{"line_to 210,45", "line_to 210,50"}));
  fake.calls.clear();
  start_box_list(12);
  box_list_number();
  box_text_line("First item");
  EXPECT_EQ(fake.calls_starting("text "), (Calls{"text 12,64 1.", "text 75,64 First item"}));
  EXPECT_EQ(set_box_font(1, 33, 0), 33);  // world coordinates off: kept
  // A centred text wider than the box (a long organization name in a large
  // font) is set smaller to stand within it (it once ran past both edges);
  // one that fits keeps the box's font.
  set_text_box(1, 43, 44, 200, 10, 0, 20, 1);
  const struct {
    const char* text;
    bool smaller;
  } lines[] = {{"Riverside Community Foundation of the Valley", true}, {"$12,345,678,901", false}};
  for (const auto& l : lines) {
    fake.calls.clear();
    box_text_line(l.text);
    const Calls fonts = fake.calls_starting("font ");
    EXPECT_EQ(!fonts.empty() && fonts.front() != "font Arial 14 400", l.smaller) << l.text;
  }
}

// ---- the painters on the fake, on images, RTF, chart files, spreadsheet

TEST_F(Graphs, BarGraphGolden) {
  fake.calls.clear();
  bar_graph();
  expect_golden("bar_graph.txt", record_of(fake));
  EXPECT_EQ(fake.calls_starting("text ").size(), 6 + 3 + 1 + 3 + 3 + 3u);
}

// Bar names long enough to reach the legend at its place (a large font
// does that to a lead trust's) leave it room: it moves right, or where the
// page has no room there, under them. No legend entry meets a name's row.
TEST_F(Graphs, LongBarNamesKeepClearOfTheLegend) {
  const char* const longer[3] = {"(1)  5% Non-Grantor Lead Annuity Trust of Forty Years", "(2)  Kept", "(3)  Sold"};
  const char* const longest[3] = {"(1)  5% Non-Grantor Lead Annuity Trust of Forty Years, Paid Quarterly", "(2)  Kept",
                                  "(3)  Sold"};
  for (const char* const* names : {longer, longest}) {
    fake.calls.clear();
    plot_bar_chart(nullptr, names, layer_names, "Summary of Benefits", income, deduction, savings, 3, 0, 3, 3, 0, 20);
    struct row {
      int left, top, right;
    };
    std::vector<row> name_rows, legend_rows;
    for (const std::string& call : fake.calls_starting("text ")) {
      const std::size_t comma = call.find(','), space = call.find(' ', comma);
      const std::string text = call.substr(space + 1);
      const int x = std::stoi(call.substr(5)), y = std::stoi(call.substr(comma + 1));
      const row r{x, y, x + static_cast<int>(text_width(1, text.c_str(), 0, text.size()))};
      if (text.rfind("(", 0) == 0 && text.size() > 4) name_rows.push_back(r);
      for (int layer = 0; layer < 3; ++layer)
        if (text == layer_names[layer]) legend_rows.push_back(r);
    }
    ASSERT_EQ(name_rows.size(), 3u);
    ASSERT_EQ(legend_rows.size(), 3u);
    // A legend entry starts with its swatch, a row's height wide.
    const int row_height = name_rows[1].top - name_rows[0].top;
    for (const row& n : name_rows)
      for (const row& l : legend_rows)
        EXPECT_FALSE(l.left - row_height < n.right && n.left < l.right && std::abs(l.top - n.top) < row_height)
            << names[0] << ": a legend entry at " << l.left << "," << l.top << " meets the name at " << n.left << ","
            << n.top;
  }
}

// A bar's total stands clear of the grid lines: no horizontal grid line
// runs through its text or within two pixels of it. Totals chosen to fall
// just under a grid line of their scale: the deduction bars of the nine
// option case ($43,244 under the 50 line of a 0-150 axis) and stacks just
// under the 100, 200 and 300 lines.
TEST_F(Graphs, BarTotalsStandClearOfTheGridLines) {
  struct bars_case {
    double values[3];
    int bars_for_max;
  };
  const double nine[9] = {43244, 41634, 35654, 22368, 140000, 30000, 20000, 10000, 5000};
  const bars_case cases[] = {
      {{nine[0], nine[1], nine[2]}, 9},
      {{97000, 195000, 290000}, 3},
      {{48000, 98000, 148000}, 3},
  };
  const std::int16_t kept_grid = graphics_config->grid_lines;
  graphics_config->grid_lines = 1;
  for (const bars_case& c : cases) {
    fake.calls.clear();
    const double* values = c.bars_for_max == 9 ? nine : c.values;
    plot_bar_chart(nullptr, bar_names, layer_names, "Deductions", values, nullptr, nullptr, 1, 0, 3, c.bars_for_max, 0,
                   20);
    // Long horizontal lines: the frame's top and bottom and the grid between.
    std::vector<int> lines;
    struct label {
      int top, bottom;
      std::string text;
    };
    std::vector<label> totals;
    int fill_top = 0, fill_bottom = 0, move_x = 0, move_y = 0;
    for (const std::string& call : fake.calls) {
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (std::sscanf(call.c_str(), "move_to %d,%d", &x1, &y1) == 2) {
        move_x = x1;
        move_y = y1;
      } else if (std::sscanf(call.c_str(), "line_to %d,%d", &x2, &y2) == 2) {
        if (y2 == move_y && std::abs(x2 - move_x) > 300) lines.push_back(y2);
      } else if (std::sscanf(call.c_str(), "fill %d,%d %d,%d", &x1, &y1, &x2, &y2) == 4) {
        fill_top = y1;
        fill_bottom = y2;
      } else if (call.rfind("text ", 0) == 0 && call.find(" $", 5) == call.find(' ', 5)) {
        totals.push_back({fill_top, fill_bottom, call});
      }
    }
    ASSERT_EQ(totals.size(), 3u);
    ASSERT_GE(lines.size(), 3u);
    const auto [lowest, highest] = std::minmax_element(lines.begin(), lines.end());
    const int frame_top = *lowest, frame_bottom = *highest;
    for (const label& t : totals)
      for (const int y : lines)
        if (y != frame_top && y != frame_bottom)
          EXPECT_FALSE(y >= t.top - 2 && y <= t.bottom + 2)
              << t.text << " (" << t.top << " to " << t.bottom << ") lies on the grid line at " << y;
  }
  graphics_config->grid_lines = kept_grid;
}

TEST_F(Graphs, LineGraphGolden) {
  fake.calls.clear();
  line_graph();
  expect_golden("line_graph.txt", record_of(fake));
  EXPECT_EQ(marker_thinning.on, 0);
  // 41 points: a label every third year to 36 and one at the last year, 40
  // (39 gives way, a year before it); markers on 0, 3, ..., 39, 40.
  EXPECT_EQ(last_chart_records.category.label_count, 14);
  EXPECT_EQ(last_chart_records.category.axis_max, 40);
  EXPECT_EQ(fake.calls_starting("ellipse").size(), 15u + 1u);  // and the legend's circle
  fake.calls.clear();
  config_header->calendar_years = 1;
  line_graph(21);
  EXPECT_EQ(last_chart_records.category.label_count, 11);
  Calls year;
  for (const auto& c : fake.calls_starting("text "))
    if (c.size() > 2 && c.substr(c.size() - 3) == " 25") year.push_back(c);
  EXPECT_EQ(year.size(), 1u);  // 2024 + 1 as "25"
  config_header->calendar_years = 0;
  fake.calls.clear();
  line_graph(1);
  EXPECT_TRUE(fake.calls.empty());
}

// The dark scheme draws its frame, grid and words in light colours: on a
// page that no picture filled (print, the screen), the graph's area is
// first filled with the scheme's background, and every line and word of
// both painters lies on that fill (they once stood on white paper, the
// lines all but gone and each word on a dark box of its own).
TEST_F(Graphs, DarkSchemeGraphsStandOnTheirBackground) {
  const std::int16_t kept = windows_config->screen_colors;
  windows_config->screen_colors = SCHEME_DARK;
  for (const bool bars : {true, false}) {
    fake.calls.clear();
    if (bars)
      bar_graph();
    else
      line_graph();
    const std::string dark = " #04109F";
    int left = 0, top = 0, right = 0, bottom = 0;
    bool filled = false;
    int checked = 0;
    for (const std::string& call : fake.calls) {
      int x = 0, y = 0;
      if (!filled) {
        if (std::sscanf(call.c_str(), "fill %d,%d %d,%d", &left, &top, &right, &bottom) == 4 && call.ends_with(dark) &&
            right - left > 300 && bottom - top > 200)
          filled = true;
        else
          EXPECT_TRUE(call.rfind("text ", 0) != 0 && call.rfind("line_to", 0) != 0)
              << (bars ? "bar" : "line") << " graph draws " << call << " before its background";
        continue;
      }
      if (std::sscanf(call.c_str(), "text %d,%d", &x, &y) == 2 ||
          std::sscanf(call.c_str(), "line_to %d,%d", &x, &y) == 2) {
        ++checked;
        EXPECT_TRUE(x >= left && x <= right && y >= top && y <= bottom)
            << (bars ? "bar" : "line") << " graph: " << call << " outside its background " << left << "," << top << " "
            << right << "," << bottom;
      }
    }
    EXPECT_TRUE(filled) << (bars ? "bar" : "line") << " graph has no background";
    EXPECT_GT(checked, 20);
  }
  windows_config->screen_colors = kept;
}

// A projection from 2025 through 2099 (75 years, a label every 4 years):
// the axis ends at its last year, "99", two years after "97" and so half a
// step from it, where rounding up to whole steps printed "01".
TEST_F(Graphs, YearAxisEndsAtTheLastYear) {
  std::vector<double> series(75);
  for (std::size_t j = 0; j < series.size(); ++j) series[j] = 1000000 + 20000.0 * static_cast<double>(j);
  config_header->calendar_years = 1;
  fake.calls.clear();
  plot_line_chart(nullptr, "Year", series_names, "Principal Projection", series.data(), nullptr, nullptr, 1, 75, 2024,
                  1, 21);
  config_header->calendar_years = 0;
  std::vector<std::string> expected;
  for (int year = 2025; year <= 2097; year += 4) expected.push_back(std::to_string(year % 100));
  expected.push_back("99");
  std::vector<std::string> labels;
  std::vector<int> x;
  for (const auto& call : fake.calls_starting("text ")) {
    int left = 0, top = 0;
    const std::string text = call.substr(call.find(' ', 5) + 1);
    if (text.size() == 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
        std::sscanf(call.c_str(), "text %d,%d", &left, &top) == 2) {
      labels.push_back(text);
      x.push_back(left);
    }
  }
  ASSERT_EQ(labels, expected);
  EXPECT_EQ(last_chart_records.category.axis_max, 74);
  // Same-width labels: the steps between their left ends are the steps between
  // the years, 4 years each and the last 2.
  const int regular = x[1] - x[0];
  for (std::size_t k = 2; k + 1 < x.size(); ++k) EXPECT_NEAR(x[k] - x[k - 1], regular, 1) << labels[k];
  EXPECT_NEAR(x.back() - x[x.size() - 2], regular / 2.0, 1);
}

// Year labels stand at least a blank apart in their row: labels that fit
// (in one row, or staggered in two) are all kept; where they crowd even in
// two rows, the axis labels every 2nd, 5th... year.
TEST_F(Graphs, YearLabelsStandABlankApart) {
  struct row {
    int points, first_year;
    const char* labels;  // the texts under the axis, in their order
  };
  const row rows[] = {
      // Every year where they fit.
      {20, 1, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"},
      // Every 2nd year in two rows, the last year's in the first.
      {40, 1, "1 3 5 7 9 11 13 15 17 19 21 23 25 27 29 31 33 35 37 39 40"},
      // Labels too wide for every 4th year even in two rows: every 5th.
      {77, 100000000,
       "100000000 100000005 100000010 100000015 100000020 100000025 100000030 100000035 100000040 100000045 "
       "100000050 100000055 100000060 100000065 100000070 100000076"},
  };
  std::vector<double> series(77);
  for (std::size_t j = 0; j < series.size(); ++j) series[j] = 1000000 + 20000.0 * static_cast<double>(j);
  for (const row& r : rows) {
    fake.calls.clear();
    plot_line_chart(nullptr, "Year", series_names, "Principal Projection", series.data(), nullptr, nullptr, 1, r.points,
                    2024, r.first_year, 21);
    std::string labels;
    for (const auto& call : fake.calls_starting("text ")) {
      const std::string text = call.substr(call.find(' ', 5) + 1);
      if (text.find_first_not_of("0123456789") == std::string::npos) labels += (labels.empty() ? "" : " ") + text;
    }
    EXPECT_EQ(labels, r.labels) << r.points << " points from year " << r.first_year;
  }
}

TEST_F(Graphs, LandscapeTitleIsALineAcrossThePageTop) {
  set_portrait(0);
  compute_page_metrics();
  fake.calls.clear();
  line_graph();
  const Calls texts = fake.calls_starting("text ");
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.back().find("Principal Projection ($ mil.)"), std::string::npos) << texts.back();
}

TEST_F(Graphs, PagesOnImages) {
  ensure_gui_application();
  QDir().mkpath(VLM_SCREENS_DIR);
  for (int kind = 0; kind < 2; ++kind) {
    auto page = make_image_surface(816, 1056);
    draw_dc = measure_dc = page.get();
    select_base_font();
    compute_page_metrics();
    pos_x = pos_y = 0;
    if (kind == 0) {
      bar_graph();
      EXPECT_TRUE(save_image_png(*page, VLM_SCREENS_DIR "/bar_graph.png"));
    } else {
      line_graph();
      EXPECT_TRUE(save_image_png(*page, VLM_SCREENS_DIR "/line_graph.png"));
    }
    // Something other than white was drawn, and the pen moved below the graph.
    const Pixmap pixels = image_pixels(*page);
    int inked = 0;
    for (Colour c : pixels.pixels) inked += c != rgb(255, 255, 255);
    EXPECT_GT(inked, 5000);
    EXPECT_GT(pos_y, graph_area_height);
    draw_dc = measure_dc = &fake;
  }
}

TEST_F(Graphs, BarGraphInRtfHasItsPicture) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vlm_graph_rtf";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "bar.rtf").string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("{\\rtf1\\ansi ", file);
  output_device = OUTPUT_RTF;
  output_file = file;
  bar_graph();
  EXPECT_EQ(picture_depth, 0);
  EXPECT_EQ(draw_dc, &fake);  // the picture's output state is popped
  std::fputs("}", file);
  std::fclose(file);
  output_file = nullptr;
  std::ifstream in(path);
  const std::string rtf((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(rtf.find("{\\pict\\wmetafile8\\picw"), std::string::npos);
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is not installed";
  const std::string command = "cd '" + dir.string() + "' && unrtf --html bar.rtf >bar.html 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  bool picture = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".wmf" && entry.file_size() > 1000) picture = true;
  std::ifstream html(dir / "bar.html");
  const std::string text((std::istreambuf_iterator<char>(html)), {});
  EXPECT_TRUE(picture || text.find(".wmf") != std::string::npos) << text.substr(0, 400);
  std::filesystem::remove_all(dir);
}

TEST_F(Graphs, ChartFilePictureReadsBackAndReplays) {
  ensure_gui_application();
  std::vector<std::uint8_t> placeable;
  output_hooks().write_chart_picture = [&](const Metafile& m) { placeable = write_placeable(m); };
  std::FILE* file = std::tmpfile();
  output_device = OUTPUT_TEXT;
  output_file = file;
  line_graph();
  output_file = nullptr;
  std::rewind(file);
  char line[80] = {};
  std::string text;
  while (std::fgets(line, sizeof line, file)) text += line;
  std::fclose(file);
  EXPECT_NE(text.find("X_OFFSET"), std::string::npos);
  ASSERT_FALSE(placeable.empty());
  Metafile back;
  std::string error;
  ASSERT_TRUE(read_placeable(placeable, back, error)) << error;
  EXPECT_EQ(back.box.right, graph_area_width);
  FakeSurface replay;
  play_metafile(replay, back);
  bool title = false;
  for (const auto& c : replay.calls_starting("text ")) title |= c.find("Principal Projection") != std::string::npos;
  EXPECT_TRUE(title);
  auto page = make_image_surface(graph_area_width, graph_area_height);
  play_metafile(*page, back);
  EXPECT_TRUE(save_image_png(*page, VLM_SCREENS_DIR "/line_graph_replayed.png"));
}

TEST_F(Graphs, SpreadsheetGetsDataNotDrawing) {
  output_device = OUTPUT_EXCEL;
  fake.calls.clear();
  bar_graph();
  EXPECT_TRUE(fake.calls_starting("text ").empty());
  EXPECT_TRUE(fake.calls_starting("line_to").empty());
}

}  // namespace
