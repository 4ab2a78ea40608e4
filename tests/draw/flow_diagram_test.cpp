// The box-and-arrow engine on the fixed-metric fake, in a world of 640 by 480
// units laid one to one over the device: box outlines and their text areas,
// connecting arrows and their heads, value and block arrows, labels between
// boxes, arrow columns, the legend, two-column lines and the diagram page's
// set-up (large-amount flag, landscape origin, page picture).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/elements.h"
#include "draw/diagram/flow_boxes.h"
#include "draw/diagram/flow_page.h"
#include "draw/diagram/page_setup.h"
#include "draw/diagram/text_box.h"
#include "draw/drawing.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_picture.h"
#include "output/test_producer.h"
#include "platform/fake_surface.h"

namespace {

using namespace platform;
using Calls = std::vector<std::string>;

// The boxes of the Comparison page's first column.
constexpr diagram_box asset{15, 90, 15, 30, 130, 65, 15, 15, 8, 0, 0};
constexpr diagram_box principal{15, 90, 15, 30, 220, 60, 15, 15, 8, 1, 0};

struct point {
  int x, y;
};
std::vector<point> points_of(const std::string& call) {
  std::vector<point> out;
  const char* p = std::strchr(call.c_str(), ' ');
  int x = 0, y = 0, n = 0;
  while (p != nullptr && std::sscanf(p, " %d,%d%n", &x, &y, &n) == 2) {
    out.push_back({x, y});
    p += n;
  }
  return out;
}
point line_end(const Calls& calls, int k) {
  int x = 0, y = 0;
  std::sscanf(calls[static_cast<std::size_t>(k)].c_str(), "%*s %d,%d", &x, &y);
  return {x, y};
}

class FlowDiagram : public ::testing::Test {
 protected:
  void SetUp() override {
    set_builtin_tables(configuration);
    reset_color_schemes();
    draw_hooks() = {};
    output_hooks() = OutputHooks{};
    drawing = drawing_state_t{};
    begin_test_output(OUTPUT_SCREEN, nullptr, fake);
    attach_drawing_to_output();
    identity_world();
    fake.calls.clear();
  }
  void TearDown() override {
    while (end_page_picture()) {
    }
    draw_dc = measure_dc = nullptr;
    set_portrait(1);
    drawing = drawing_state_t{};
    diagram = diagram_state_t{};
  }
  // World units are device pixels from the page's corner.
  void identity_world() {
    drawing.origin_x = drawing.origin_y = 0;
    set_world_coordinates(0);
    set_graph_window(0, 0, 639, 479);
    set_world_window(0, 0, 639, 479);
    set_world_coordinates(1);
    set_solid_line();
  }
  FakeSurface fake;
};

TEST_F(FlowDiagram, BoxOutlinesByShapeAndTheirTextAreas) {
  // clang-format off
  struct shape_case {
    std::int16_t flags;
    std::size_t points;
    int text_left, text_width;
  } cases[] = {
      {0, 10, 15 + 8 + 15, 180 - 16 - 30},            // double-stepped
      {BOX_LEFT_STEPPED, 7, 15 + 8 + 15, 180 - 16 - 15},
      {BOX_RIGHT_STEPPED, 7, 15 + 8, 180 - 16 - 15},
      {BOX_RECTANGLE, 4, 15 + 8, 180 - 16},
  };
  // clang-format on
  for (const shape_case& c : cases) {
    fake.calls.clear();
    diagram_box box = asset;
    box.shape_flags = c.flags;
    draw_diagram_box(box, 4, 15, 5);
    const Calls polygons = fake.calls_starting("polygon");
    ASSERT_EQ(polygons.size(), 2u) << c.flags;  // filled, then outlined
    const std::vector<point> p = points_of(polygons[1]);
    EXPECT_EQ(p.size(), c.points) << c.flags;
    EXPECT_EQ(text_box.left, c.text_left) << c.flags;
    EXPECT_EQ(text_box.width, c.text_width) << c.flags;
    EXPECT_EQ(text_box.y, 130 + 5);
    EXPECT_EQ(text_box.line_height, 15);  // kept, not the font's
  }
  // The double-stepped outline: the top band 180 wide, the lower body 30 narrower.
  fake.calls.clear();
  draw_diagram_box(asset, 4, 15, 5);
  const std::vector<point> p = points_of(fake.calls_starting("polygon")[1]);
  EXPECT_EQ(p[0].x, 45);
  EXPECT_EQ(p[1].x, 165);
  EXPECT_EQ(p[3].x - p[8].x, 180);       // shoulder to shoulder
  EXPECT_EQ(p[5].x - p[6].x, 180 - 30);  // the lower body
  EXPECT_EQ(p[6].y, 130 + 65);
  // A divider runs down the middle.
  fake.calls.clear();
  diagram_box divided = asset;
  divided.shape_flags = BOX_DIVIDER | BOX_RECTANGLE;
  draw_diagram_box(divided, 4, 15, 5);
  EXPECT_EQ(fake.calls_starting("move_to 105,130").size(), 1u);
}

TEST_F(FlowDiagram, ConnectingArrowsMeetTheirBoxes) {
  // Quarter of the start box to the centre of the end box: a slanted arrow.
  connect_boxes(asset, ATTACH_QUARTER, principal, 0, 2);
  Calls lines = fake.calls_starting("move_to");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "move_to 60,200");
  EXPECT_EQ(fake.calls_starting("line_to")[0], "line_to 105,215");
  EXPECT_EQ(drawing.line_style, 1);
  ASSERT_EQ(fake.calls_starting("polygon").size(), 2u);
  // Alignment on the start: vertical at the end box's attach point.
  fake.calls.clear();
  connect_boxes(asset, ATTACH_ALIGN, principal, ATTACH_THREE_QUARTERS, 2);
  EXPECT_EQ(fake.calls_starting("move_to")[0], "move_to 150,200");
  EXPECT_EQ(fake.calls_starting("line_to")[0], "line_to 150,215");
  // A lead-in of half the gap first, and none when the boxes overlap.
  fake.calls.clear();
  connect_boxes(asset, ATTACH_LEAD_IN, principal, 0, 2);
  lines = fake.calls_starting("move_to");
  EXPECT_EQ(lines[0], "move_to 60,200");
  EXPECT_EQ(fake.calls_starting("line_to")[0], "line_to 60,207");
  EXPECT_EQ(lines[1], "move_to 60,207");
  fake.calls.clear();
  diagram_box close = principal;
  close.top = 200;
  connect_boxes(asset, ATTACH_LEAD_IN, close, 0, 2);
  EXPECT_EQ(fake.calls_starting("move_to")[0], "move_to 60,200");
  EXPECT_EQ(fake.calls_starting("line_to")[0], "line_to 105,195");
  // The attach points of every code.
  const std::int16_t codes[] = {0, 1, 2, 8, 0x10, 0x20, 0x40, 0x80};
  const int xs[] = {105, 60, 150, 60, 75, 135, 45, 165};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(box_attach_x(asset, codes[k]), xs[k]) << codes[k];
}

TEST_F(FlowDiagram, ArrowHeadsFollowTheDirection) {
  // Corners relative to the tip (u = 1) for arrows ending at (100, 100).
  // clang-format off
  struct head_case {
    int x1, y1;
    int c[4];
  } cases[] = {
      {100, 50, {-2, -5, 2, -5}},   // straight down
      {100, 150, {-2, 5, 2, 5}},    // straight up
      {50, 100, {-5, -2, -5, 2}},   // to the right
      {150, 100, {5, -2, 5, 2}},    // to the left
      {0, 80, {-6, 1, -5, -3}},     // d = 0.2
      {0, 0, {-5, -2, -2, -5}},     // d = 1
      {80, 0, {-3, -5, 1, -6}},     // d = 5
      {200, 0, {2, -5, 5, -2}},     // d = -1
      {200, 80, {5, -3, 6, 1}},     // d = -0.2
      {120, 0, {-1, -6, 3, -5}},    // d = -5
  };
  // clang-format on
  for (const head_case& h : cases) {
    int c[4];
    box_arrow_head(h.x1, h.y1, 100, 100, 1, c);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c[k] - 100, h.c[k]) << h.x1 << "," << h.y1 << " corner " << k;
  }
  // The unit is a point of the device: 3 pixels at 216 an inch.
  fake.logpixels_x = 216;
  EXPECT_EQ(arrow_head_unit(), 3);
}

TEST_F(FlowDiagram, ValueAndBlockArrows) {
  draw_value_arrow(0, 3, 80, 100, 300);
  draw_value_arrow(-0.5, 3, 80, 100, 300);
  EXPECT_TRUE(fake.calls.empty());
  draw_value_arrow(0.5, 3, 80, 100, 300);
  EXPECT_EQ(fake.calls_starting("line_to")[0], "line_to 140,300");
  EXPECT_TRUE(fake.calls_starting("pen dot").empty());
  // Dotted on a monochrome output.
  select_color_scheme(SCHEME_MONO);
  fake.calls.clear();
  draw_value_arrow(0.5, 3, 80, 100, 300);
  EXPECT_FALSE(fake.calls_starting("pen dot").empty());
  EXPECT_EQ(drawing.line_style, 1);
  // A block arrow shorter than six head units keeps a full head and a shaft
  // reaching the point: 2 hundredths of an inch at 96 an inch is 1 pixel.
  fake.calls.clear();
  draw_block_arrow(200, 100, 2, 3);
  const Calls polygons = fake.calls_starting("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  const std::vector<point> p = points_of(polygons[0]);
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[0].x, 199);  // the tip
  EXPECT_GE(p[3].x, 200);  // the shaft's end
  EXPECT_EQ(p[1].y, 100 - 3);
}

TEST_F(FlowDiagram, LabelsBetweenBoxes) {
  const char* const lines[] = {"Transfer", "to Trust", nullptr};
  // Equal centres: over the left half of the upper box, beside the arrow.
  EXPECT_EQ(draw_label_between_boxes(lines, asset, principal, 0, 2, 44), 2);
  EXPECT_EQ(text_box.left, 15);
  EXPECT_EQ(text_box.width, 90);
  // Beside: the left half of the lower box.
  diagram_box lower = principal;
  lower.left = 200;
  lower.half_width = 80;
  draw_label_between_boxes(lines, asset, lower, 1, 2, 44);
  EXPECT_EQ(text_box.left, 200);
  EXPECT_EQ(text_box.width, 80);
  // The lower box to the right: the strip starts midway between the centres.
  draw_label_between_boxes(lines, asset, lower, 0, 2, 44);
  EXPECT_EQ(text_box.left, (105 + 280) / 2);
  EXPECT_EQ(text_box.width, 160);
  // Centred vertically in the gap, two lines written.
  EXPECT_EQ(fake.calls_starting("text ").size(), 6u);
}

TEST_F(FlowDiagram, ArrowColumnRowsTakeSpreadValues) {
  const double values[5] = {10, 20, 30, 40, 50};
  diagram_box lower = principal;
  // One row between the boxes: the first value.
  lower.top = static_cast<std::int16_t>(principal.top + principal.height + 25);
  draw_flow_arrow_column(nullptr, values, 50, 5, principal, lower, 3, 0, 0, 10, 0, 44);
  Calls shafts = fake.calls_starting("line_to");
  ASSERT_EQ(shafts.size(), 1u);
  EXPECT_EQ(line_end(shafts, 0).x, 15 + 90 + 5 + 80 * 10 / 50);
  // Five rows over five values: each its own, ending at the longest.
  fake.calls.clear();
  lower.top = static_cast<std::int16_t>(principal.top + principal.height + 60);
  draw_flow_arrow_column(nullptr, values, 50, 5, principal, lower, 3, 0, 0, 10, 0, 44);
  shafts = fake.calls_starting("line_to");
  ASSERT_EQ(shafts.size(), 5u);
  EXPECT_EQ(line_end(shafts, 4).x, 110 + 80);
  EXPECT_EQ(line_end(shafts, 4).y, 280 + 50);
  // Captions and the amount over the left half of the box.
  fake.calls.clear();
  const char* const caption[] = {"Total", "Income", nullptr};
  draw_flow_arrow_column(caption, values, 0, 5, principal, lower, 3, 1, 123456, 10, 0, 44);
  const Calls texts = fake.calls_starting("text ");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[2].find("$123,456"), std::string::npos);
  EXPECT_TRUE(fake.calls_starting("line_to").empty());  // no maximum, no arrows
  // Block arrows leave out the row near the skipped y.
  fake.calls.clear();
  draw_flow_block_arrows(values, 50, 5, principal, lower, 3, 10, 300);
  EXPECT_EQ(fake.calls_starting("polygon").size(), 4u);
}

TEST_F(FlowDiagram, LegendWordsByIncomeAndReinvestment) {
  struct legend_case {
    int income, reinvested;
    const char* words;
    std::size_t polygons;  // arrow heads and block arrows
  } cases[] = {
      {1, 0, "Principal|Income|", 4},
      {0, 1, "Principal|Reinvested Income|", 3},
      {1, 1, "Principal|Income:  Reinvested|Spent|", 5},
      {0, 0, "Principal|", 2},
  };
  for (const legend_case& c : cases) {
    fake.calls.clear();
    draw_flow_legend(100, c.income, c.reinvested);
    std::string words;
    for (const std::string& t : fake.calls_starting("text ")) words += t.substr(t.find(' ', 5) + 1) + "|";
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(fake.calls_starting("polygon").size(), c.polygons) << c.words;
  }
}

TEST_F(FlowDiagram, TwoColumnLines) {
  set_text_box(4, 0, 0, 100, 0, 240, 15, 1);
  box_two_amounts_line(1000, 2500, principal);
  const Calls texts = fake.calls_starting("text ");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("$1,000"), std::string::npos);
  EXPECT_NE(texts[1].find("$2,500"), std::string::npos);
  EXPECT_EQ(text_box.left, 105);  // the right half stays
  EXPECT_EQ(text_box.width, 90 - 15);
  EXPECT_EQ(text_box.y, 255);
}

TEST_F(FlowDiagram, LargeAmountFlagByPage) {
  alloc_case_lists();
  totlist->estate_flag = 1;
  bldlist->estate_type = 0;
  bldlist->first_estate = 1200000;
  bldlist->second_estate = 0;
  EXPECT_EQ(large_amount_flag(48), 1);
  bldlist->estate_type = 1;
  EXPECT_EQ(large_amount_flag(50), 0);
  bldlist->second_estate = 10000000;
  EXPECT_EQ(large_amount_flag(50), 1);
  for (std::int16_t id : {30, 31, 42, 44, 46}) EXPECT_EQ(large_amount_flag(id), 0) << id;
  leadin->lead_type = 1;
  leadin->principal = 10000000;
  EXPECT_EQ(large_amount_flag(43), 1);
  leadin->lead_type = 0;
  EXPECT_EQ(large_amount_flag(43), 0);
  totlist->estate_flag = 0;
  bldlist->plan_type = 3;
  EXPECT_EQ(large_amount_flag(45), 1);
}

TEST_F(FlowDiagram, DiagramPageSetUp) {
  alloc_case_lists();
  // Landscape: half an inch above where the graph page put the origin, but
  // not above the top margin (a third of an inch below the page's top).
  set_portrait(0);
  compute_page_metrics();
  pos_x = pos_y = 0;
  page_top = 0;
  begin_graph_page(1, 31);
  const double graph_y = drawing.origin_y;
  begin_diagram_page(31);
  EXPECT_EQ(drawing.origin_y, std::max(graph_y - 48, 32.0));
  EXPECT_EQ(drawing.world_coordinates, 1);
  EXPECT_EQ(drawing.wx2, 639);
  EXPECT_EQ(drawing.wy2, 479);
  EXPECT_EQ(diagram_font_codes[0], 2);
  EXPECT_EQ(picture_depth, 0);  // the screen draws directly
  end_graph_page(0);
  end_diagram_drawing();
  EXPECT_EQ(drawing.world_coordinates, 0);
  // On RTF the drawing is a page picture with a white background.
  set_portrait(1);
  compute_page_metrics();
  output_device = OUTPUT_RTF;
  fake.calls.clear();
  begin_graph_page(1, 31);
  begin_diagram_page(31);
  EXPECT_EQ(picture_depth, 1);
  EXPECT_NE(draw_dc, &fake);
  EXPECT_TRUE(end_page_picture().has_value());
  output_device = OUTPUT_SCREEN;
}

// On the screen the dark scheme paints its background under the diagram (its
// texts are light); the light scheme leaves the white page. After the page
// the light scheme is in force again, for the page text that follows.
TEST_F(FlowDiagram, DarkSchemeBackgroundOnTheScreen) {
  alloc_case_lists();
  compute_page_metrics();
  std::string fill;
  const auto fills = [&] {
    int n = 0;
    for (const auto& call : fake.calls)
      if (call.rfind("fill ", 0) == 0) ++n, fill = call;
    return n;
  };
  for (const std::int16_t scheme : {SCHEME_LIGHT, SCHEME_DARK}) {
    SCOPED_TRACE(scheme);
    windows_config->screen_colors = scheme;
    pos_x = pos_y = 0;
    fake.calls.clear();
    begin_graph_page(1, 45);
    begin_diagram_page(45);
    const platform::Colour background = color_to_rgb(13);
    fill_diagram_background();
    if (scheme == SCHEME_DARK) {
      ASSERT_EQ(fills(), 1);
      EXPECT_NE(fill.find(platform::colour_text(background)), std::string::npos) << fill;
      EXPECT_NE(background, platform::rgb(255, 255, 255));
    } else {
      EXPECT_EQ(fills(), 0);
    }
    end_graph_page(0);
    end_diagram_drawing();
    EXPECT_EQ(current_color_scheme(), SCHEME_LIGHT);
  }
}

// A diagram below a long block of text is drawn smaller, keeping its shape,
// so that its lowest line (the legend's) ends where it is told, and the
// legend's words the quarter line over it that the page's body keeps over
// the footer (drawn much smaller, they once ended 3 px over it); its fonts
// shrink with it and come back when the diagram ends. One that has room is
// left as it is. The dark background stops at the limit it is given, the
// words a gutter over its edge.
TEST_F(FlowDiagram, FitAboveAFooterShrinksTheDiagramAndItsFonts) {
  alloc_case_lists();
  compute_page_metrics();
  windows_config->screen_colors = SCHEME_DARK;
  const auto lowest_line = [] { return world_to_device(0, flow_drawing_bottom).y + drawing.origin_y; };
  const auto legend_words_end = [] { return world_to_device(0, flow_legend_words_bottom).y + drawing.origin_y; };
  for (const double room : {0.5, 0.1, 2.0}) {
    SCOPED_TRACE(room);
    pos_x = 0;
    pos_y = 300;
    fake.calls.clear();
    begin_graph_page(1, 42);
    begin_diagram_page(42);
    const int full_width = drawing.vx2, full_height = drawing.vy2, font = drawing.page_fonts[1].height;
    const double natural = lowest_line() - drawing.origin_y;
    const double bottom = drawing.origin_y + natural * room;
    fit_diagram_above(bottom);
    fill_diagram_background(bottom);
    if (room < 1) {
      // Both limits kept, and one of them met: no smaller than it must be.
      // On the dark background the words keep its panels' gutter (an eighth
      // of an inch) where that is more than the quarter line.
      const double words_limit = bottom - std::max(std::trunc(line_height / 4), measure_logpixels_y() * 0.125 * zoom);
      EXPECT_LE(lowest_line(), bottom + 1);
      EXPECT_LE(legend_words_end(), words_limit + 1);
      EXPECT_TRUE(lowest_line() > bottom - 2 || legend_words_end() > words_limit - 2);
      EXPECT_LE(drawing.vx2, full_width * room + 2);
      EXPECT_NEAR(static_cast<double>(drawing.vx2) / full_width, static_cast<double>(drawing.vy2) / full_height,
                  0.01);  // the same shape
      EXPECT_LT(drawing.page_fonts[1].height, font);
    } else {
      EXPECT_EQ(drawing.vx2, full_width);
      EXPECT_EQ(drawing.page_fonts[1].height, font);
    }
    const Calls fills = fake.calls_starting("fill");
    ASSERT_EQ(fills.size(), 1u);
    const std::vector<point> corners = points_of(fills[0]);
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_LE(corners[1].y, static_cast<int>(bottom));
    end_graph_page(0);
    end_diagram_drawing();
    EXPECT_EQ(drawing.page_fonts[1].height, font);
  }
  windows_config->screen_colors = SCHEME_LIGHT;
}

// A diagram's fonts shrink keeping the sign of their heights (a negative
// height asks for a character height; a clamp to one pixel once turned it
// into a font a pixel high) and never vanish.
TEST(DiagramFonts, ScaledHeightsKeepTheirSignAndAPixel) {
  struct row {
    int height;
    double k;
    int scaled;
  };
  // clang-format off
  const row rows[] = {
      { 40, 0.95,  38}, {-40, 0.95, -38},
      { 74, 0.764, 57}, {-74, 0.764, -57},
      {  2, 0.1,    1}, { -2, 0.1,   -1},
      {  0, 0.5,    1},
  };
  // clang-format on
  for (const row& r : rows) EXPECT_EQ(scaled_font_height(r.height, r.k), r.scaled) << r.height << " x " << r.k;
  platform::FontSpec from[3];
  from[0].height = -20;
  from[1].height = 30;
  from[2].height = -1;
  scale_diagram_fonts(from, 0.5);
  EXPECT_EQ(drawing.page_fonts[0].height, -10);
  EXPECT_EQ(drawing.page_fonts[1].height, 15);
  EXPECT_EQ(drawing.page_fonts[2].height, -1);
}

}  // namespace
