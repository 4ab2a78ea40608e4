// The drawing layer and colour schemes on the fixed-metric fake surface, and
// a page of every primitive on an image (build/screens/draw_primitives.png).
#include "draw/drawing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>

#include "config/config.h"
#include "draw/color_schemes.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "shell/output_device.h"
#include "platform/fake_surface.h"
#include "platform/platform.h"
#include "platform/qt/qt_surface.h"
#include "support/gui_application.h"

namespace {

using namespace platform;
using Calls = std::vector<std::string>;

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    set_builtin_tables(configuration);
    reset_color_schemes();
    draw_hooks() = {};
    drawing = drawing_state_t{};
    drawing.draw = drawing.measure = &fake;
  }
  void TearDown() override { drawing = drawing_state_t{}; }
  // The drawing calls (lines, pixels, fills, shapes, text), without pens.
  Calls drawn() const {
    Calls out;
    for (const auto& c : fake.calls)
      if (c.rfind("pen", 0) != 0 && c.rfind("brush", 0) != 0 && c.rfind("text_colour", 0) != 0 &&
          c.rfind("background_mode", 0) != 0)
        out.push_back(c);
    return out;
  }
  FakeSurface fake;
};

TEST_F(Drawing, WideLinesAreParallelOnePixelLinesWithTheirEndPixel) {
  drawing.line_width = 3;
  draw_wide_line(10, 10, 20, 10, 43);
  EXPECT_EQ(drawn(), (Calls{"move_to 10,9", "line_to 20,9", "pixel 20,9 #000000", "move_to 10,10", "line_to 20,10",
                            "pixel 20,10 #000000", "move_to 10,11", "line_to 20,11", "pixel 20,11 #000000"}));
  fake.calls.clear();
  drawing.line_width = 2;
  set_line_style(4);
  draw_wide_line(10, 10, 20, 10, 55);
  EXPECT_EQ(fake.calls_starting("line_to"), (Calls{"line_to 20,9", "line_to 20,10"}));
  EXPECT_EQ(fake.calls_starting("pen dot 1 #FF0000").size(), 1u);
  // The pen in force before is put back.
  EXPECT_EQ(fake.state().pen, PenSpec{});
  // A zero-length line draws nothing and leaves the position.
  fake.calls.clear();
  draw_wide_line(5, 5, 5, 5, 43);
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(Drawing, LineToStartsAtTheMeasureSurfacesPosition) {
  FakeSurface measure;
  drawing.measure = &measure;
  move_to(3, 4);
  line_to(30, 4, 43);
  EXPECT_EQ(measure.state().position, (Point{30, 4}));
  EXPECT_EQ(fake.calls_starting("line_to"), Calls{"line_to 30,4"});
  line_to(60, 4, -1);  // colour -1 only moves
  EXPECT_EQ(fake.calls_starting("line_to").size(), 1u);
  EXPECT_EQ(measure.state().position, (Point{60, 4}));
  EXPECT_EQ(fake.state().position, (Point{60, 4}));
}

TEST_F(Drawing, MapPointTruncatesAndRoundsAsTheLayoutsExpect) {
  drawing.origin_x = 10.7;
  drawing.origin_y = 20.2;
  EXPECT_EQ(map_point(5, 5), (Point{15, 25}));  // zoom 1: the truncated origin
  drawing.origin_x = drawing.origin_y = 0;
  drawing.graph_zoom_x = drawing.graph_zoom_y = 0.5;
  EXPECT_EQ(map_point(-3, 0).x, -1);  // -1.5 + 0.5 truncated
  EXPECT_EQ(map_point(3, 0).x, 2);
  drawing.raw_coordinates = 1;
  EXPECT_EQ(map_point(-3, 7), (Point{-3, 7}));
}

TEST_F(Drawing, WorldWindowOverViewport) {
  set_graph_window(100, 50, 500, 450);
  set_world_window(0, 1000, 4, 0);  // y upward
  EXPECT_EQ(world_to_device(2, 500), (Point{300, 250}));
  EXPECT_EQ(set_world_coordinates(1), 1);
  EXPECT_EQ(map_point(4, 0), (Point{500, 450}));
  // Changing the viewport later keeps the scales; world stays on.
  set_graph_window(0, 0, 10, 10);
  EXPECT_EQ(drawing.world_coordinates, 1);
  EXPECT_FLOAT_EQ(drawing.x_scale, 100.0f);
  graphics_state_t state;
  EXPECT_EQ(get_graphics_state(state), 0);
  EXPECT_EQ(state.wy1, 1000);
  EXPECT_EQ(state.vx2, 10);
  EXPECT_EQ(set_world_coordinates(0), -1);
  // An empty world window scales by 0 rather than dividing by it.
  set_world_window(5, 5, 5, 5);
  EXPECT_EQ(drawing.x_scale, 0.0f);
}

TEST_F(Drawing, ColourIndices) {
  // clang-format off
  struct {
    std::int16_t index;
    Colour expected;
  } rows[] = {{-1, 0}, {0, rgb(0, 0, 0)}, {1, rgb(128, 0, 193)}, {13, rgb(255, 255, 255)}, {43, 0},
              {44, rgb(0, 0, 128)}, {58, rgb(255, 255, 255)}, {59, rgb(153, 153, 153)}, {62, rgb(255, 255, 255)},
              {63, 0}, {70, 0}, {71, 0}, {32767, 0}};
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(color_to_rgb(r.index), r.expected) << r.index;
  EXPECT_EQ(color_to_rgb(-16), current().system_colour(15));
  EXPECT_EQ(fixed_color_rgb(15), rgb(255, 255, 255));
  EXPECT_EQ(fixed_color_rgb(28), 0u);
  EXPECT_EQ(fixed_color_rgb(-1), 0u);
  EXPECT_EQ(line_pen_style(5), PS_DOT);
  EXPECT_EQ(line_pen_style(3), PS_SOLID);
  fake.logpixels_y = 600;
  EXPECT_EQ(init_line_width(), 4);
  fake.logpixels_y = 96;
  EXPECT_EQ(init_line_width(), 1);
}

// At 96 pixels per inch the spacings are 4 (horizontal) and 6 (diagonal).
TEST_F(Drawing, HatchSpacings) {
  hatch_horizontal({0, 0, 20, 13}, 43);
  EXPECT_EQ(fake.calls_starting("line_to"), (Calls{"line_to 19,4", "line_to 19,8", "line_to 19,12"}));
  fake.calls.clear();
  hatch_horizontal({0, 0, 20, 3}, 43);
  EXPECT_TRUE(fake.calls.empty());
  hatch_falling({0, 0, 20, 10}, 43);
  Calls falling = fake.calls_starting("move_to");
  ASSERT_FALSE(falling.empty());
  EXPECT_EQ(falling[0], "move_to 13,0");
  EXPECT_EQ(fake.calls_starting("line_to")[0], "line_to 19,6");
  fake.calls.clear();
  hatch_rising({0, 0, 20, 10}, 43);
  EXPECT_EQ(fake.calls_starting("move_to")[0], "move_to 0,6");
  EXPECT_EQ(fake.calls_starting("line_to")[0], "line_to 6,0");
  // The view zoom scales them.
  fake.calls.clear();
  drawing.view_zoom = 2.0;
  hatch_horizontal({0, 0, 20, 13}, 43);
  EXPECT_EQ(fake.calls_starting("line_to"), Calls{"line_to 19,9"});
}

TEST_F(Drawing, RectangleFillsByScheme) {
  // Monochrome: background white, then both diagonals in black.
  select_color_scheme(SCHEME_MONO);
  draw_rectangle(0, 0, 19, 9, 43, 1, 2);
  Calls calls = drawn();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], "fill 0,0 20,10 #FFFFFF");
  EXPECT_GT(fake.calls_starting("line_to").size(), 4u);
  EXPECT_EQ(calls.back(), "pixel 0,0 #000000");  // the border ends at the top-left
  // Light: background, then solid in the second bar-stack colour.
  fake.calls.clear();
  select_color_scheme(SCHEME_LIGHT);
  draw_rectangle(0, 0, 19, 9, -1, 1, 2);
  EXPECT_EQ(drawn(), (Calls{"fill 0,0 20,10 #FFFFFF", "fill 0,0 20,10 #FFFF00"}));
  // A solid fill with fill style -1 has no border; colour -1 draws nothing.
  fake.calls.clear();
  draw_rectangle(19, 9, 0, 0, 55, 1, -1);
  EXPECT_EQ(drawn(), Calls{"fill 0,0 20,10 #FF0000"});
  fake.calls.clear();
  draw_rectangle(0, 0, 19, 9, -1, 1, -1);
  EXPECT_TRUE(drawn().empty());
  // No fill: the border alone, on the inner edge.
  draw_rectangle(0, 0, 19, 9, 43, 0, 0);
  EXPECT_EQ(fake.calls_starting("line_to"), (Calls{"line_to 19,0", "line_to 19,9", "line_to 0,9", "line_to 0,0"}));
}

TEST_F(Drawing, PolygonsAndCircles) {
  std::int16_t xs[] = {10, 5, 0}, ys[] = {10, 0, 5};
  EXPECT_EQ(draw_polygon(xs, ys, 3, 43, 1, 55, 1), 0);
  EXPECT_EQ(fake.calls_starting("polygon"), (Calls{"polygon 10,10 15,10 15,15", "polygon 10,10 15,10 15,15"}));
  EXPECT_EQ(fake.calls_starting("pen null").size(), 1u);
  EXPECT_EQ(fake.calls_starting("brush null").size(), 1u);
  EXPECT_EQ(draw_polygon(xs, ys, 3, 43, 2, 55, 0), -1);
  fake.calls.clear();
  draw_circle(50, 50, 10, 55, 1);
  draw_circle(50, 50, 10, -1, 0);
  EXPECT_EQ(fake.calls_starting("ellipse"), Calls{"ellipse 40,40 61,61"});
  EXPECT_EQ(fake.state().pen, PenSpec{});
}

TEST_F(Drawing, TextMeasuredOnTheMeasureSurface) {
  fake.select_font({"Arial", 10});  // characters 5 wide, 10 high, ascent 8
  EXPECT_EQ(text_width(0, "abcdef", 0, 4), 20);
  EXPECT_EQ(text_width(0, "ab", 0, 40), 10);
  drawing.large_screen_font = {"Arial", 20};
  EXPECT_EQ(text_width(6, "ab", 0, 2), 20);
  EXPECT_EQ(fake.state().font.height, 10);  // put back
  std::int16_t fixed, space, overhang, leading, height, widest, ascent;
  EXPECT_EQ(get_font_metrics(0, fixed, space, overhang, leading, height, widest, ascent), 1);
  EXPECT_EQ(height, 10);
  EXPECT_EQ(space, 5);
  EXPECT_EQ(ascent, 8);
  // Graph text stands on the mapped point, over the background when asked.
  fake.calls.clear();
  drawing.text_background = 1;
  draw_graph_text(0, "Hi", 55, 20, 40);
  EXPECT_EQ(drawn(), (Calls{"fill 20,30 30,40 #FFFFFF", "text 20,30 Hi"}));
  EXPECT_EQ(fake.state().text_colour, 0u);
  EXPECT_EQ(draw_text_at(0, "At", 55, 3, 4), 0u);
  EXPECT_EQ(fake.calls.back(), "text_colour #000000");
  drawing.page_fonts[2] = {"Arial", 30};
  EXPECT_EQ(select_page_font(2), 30);
}

TEST_F(Drawing, ColourSchemes) {
  EXPECT_EQ(select_color_scheme(SCHEME_LIGHT), SCHEME_LIGHT);
  EXPECT_EQ(current_style().word[STYLE_BACKGROUND], -1);
  EXPECT_EQ(current_style().word[STYLE_FILL_1], 14);
  EXPECT_EQ(current_style().word[16], 52);
  select_color_scheme(SCHEME_DARK);
  EXPECT_EQ(current_style().word[STYLE_BACKGROUND], 13);
  EXPECT_EQ(color_to_rgb(0), rgb(255, 255, 255));
  select_color_scheme(SCHEME_MONO);
  EXPECT_EQ(current_style().word[STYLE_HATCH], 1);
  EXPECT_EQ(current_style().word[STYLE_FILL_1], 43);
  EXPECT_EQ(current_fill_switches()[36], -1);
  EXPECT_EQ(color_to_rgb(20), rgb(153, 153, 153));
  // Scheme 3 is no scheme: nothing changes.
  EXPECT_EQ(select_color_scheme(3), 3);
  EXPECT_EQ(current_color_scheme(), SCHEME_MONO);
  // The output decides: printer, then PowerPoint preview, then screen.
  windows_config->screen_colors = 2;
  windows_config->printer_colors = 0;
  config_50->ppt_palette = 1;
  EXPECT_EQ(select_output_color_scheme(), SCHEME_DARK);
  draw_hooks().powerpoint_preview = [] { return true; };
  EXPECT_EQ(select_output_color_scheme(), SCHEME_LIGHT);
  draw_hooks().printing = [] { return true; };
  EXPECT_EQ(select_output_color_scheme(), SCHEME_MONO);
}

// Page composition gets its colours, line width and wide lines from the
// drawing layer, and the output in hand picks the scheme: the printer's
// while output goes to paper or a file, the PowerPoint preview's in that
// preview, else the screen's.
TEST_F(Drawing, PageCompositionDrawsThroughTheDrawingLayer) {
  install_drawing_hooks();
  windows_config->screen_colors = 2;
  windows_config->printer_colors = 0;
  config_50->ppt_palette = 1;
  const struct {
    std::int16_t file_output, powerpoint_preview, scheme;
  } cases[] = {{0, 0, SCHEME_DARK}, {0, 1, SCHEME_LIGHT}, {1, 1, SCHEME_MONO}, {1, 0, SCHEME_MONO}};
  for (const auto& c : cases) {
    file_output = c.file_output;
    powerpoint_preview = c.powerpoint_preview;
    EXPECT_EQ(select_output_color_scheme(), c.scheme) << c.file_output << c.powerpoint_preview;
  }
  file_output = powerpoint_preview = 0;
  select_output_color_scheme();  // the dark scheme: its header line colour is grey

  // A printer's page: the thick rule in slot 39's colour, rules two pixels wide.
  FakeSurface page;
  page.logpixels_x = page.logpixels_y = 300;
  const std::int16_t kept_device = output_device;
  output_device = OUTPUT_SCREEN;
  draw_dc = measure_dc = &page;
  output_suppressed = 0;
  draw_thick_rule(6, 0, 10);
  const Calls pens = page.calls_starting("pen solid");
  ASSERT_FALSE(pens.empty());
  EXPECT_NE(pens.front().find("#808080"), std::string::npos) << pens.front();
  output_hooks().init_line_width();
  EXPECT_EQ(drawing.line_width, 2);
  page.calls.clear();
  set_line_style(4);  // a dotted graph line left selected does not reach the rules
  output_hooks().draw_wide_line(0, 50, 100, 50, 0);
  EXPECT_EQ(page.calls_starting("line_to"), (Calls{"line_to 100,49", "line_to 100,50"}));
  EXPECT_EQ(page.calls_starting("pen dot").size(), 0u);
  EXPECT_EQ(output_hooks().color_to_rgb(39), rgb(128, 128, 128));
  output_device = kept_device;
  draw_dc = measure_dc = nullptr;
  output_hooks() = OutputHooks{};
  draw_hooks() = {};
}

TEST(DrawingOnImage, PageOfEveryPrimitive) {
  ensure_gui_application();
  set_builtin_tables(configuration);
  reset_color_schemes();
  auto page = make_image_surface(480, 260);
  drawing = drawing_state_t{};
  drawing.draw = drawing.measure = page.get();
  for (std::int16_t scheme : {SCHEME_MONO, SCHEME_LIGHT}) {
    select_color_scheme(scheme);
    std::int16_t left = scheme == SCHEME_MONO ? 10 : 250;
    for (std::int16_t style = 1; style <= 3; ++style)
      draw_rectangle(static_cast<std::int16_t>(left + 70 * (style - 1)), 10,
                     static_cast<std::int16_t>(left + 70 * (style - 1) + 60), 100, 43, 1, style);
  }
  drawing.line_width = 3;
  draw_line(10, 120, 200, 160, 3);
  set_line_style(2);
  drawing.line_width = 1;
  draw_line(10, 170, 200, 130, 43);
  set_line_style(-1);
  std::int16_t xs[] = {250, 300, 330, 260}, ys[] = {120, 115, 170, 160};
  draw_polygon(xs, ys, 4, 43, 1, 11, 0);
  draw_circle(400, 140, 25, 12, 1);
  draw_circle(400, 140, 30, 43, 0);
  page->select_font({"Arial", 16});
  drawing.text_background = 1;
  draw_graph_text(0, "Graph text", 4, 10, 220);
  draw_text_at(0, "Text at 250,200", 1, 250, 200);
  QDir().mkpath(VLM_SCREENS_DIR);
  EXPECT_TRUE(save_image_png(*page, VLM_SCREENS_DIR "/draw_primitives.png"));
  Pixmap p = image_pixels(*page);
  EXPECT_EQ(p.at(250 + 70 + 30, 50), rgb(255, 255, 0));  // light second stack: solid yellow
  drawing = drawing_state_t{};
}

}  // namespace
