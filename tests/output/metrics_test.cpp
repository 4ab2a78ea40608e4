// Page metrics, presentation fonts, orientation and paper, and the output
// state stack, on the fixed-metric surface.
#include <cmath>
#include <limits>
#include <string>

#include "config/config.h"
#include "output/fonts.h"
#include "output/orientation.h"
#include "output/output_fixture.h"
#include "shell/messages.h"

namespace {

struct FontCase {
  int dpi;
  int base_size;  // tenths of a point
  double zoom;
  int height;  // Windows' font height
  double line_height;
};

TEST_F(OutputFixture, FontHeightAndLineHeightFollowResolutionSizeAndZoom) {
  const FontCase cases[] = {
      {96, 100, 1.0, -13, 15.6},  // 96 x 10 x 1.17 / 72
      {96, 100, 0.55, -7, 8.58},
      {96, 110, 1.0, -14, 17.16},
      {600, 110, 1.0, -91, 107.25},
  };
  for (const FontCase& c : cases) {
    surface.logpixels_x = surface.logpixels_y = c.dpi;
    windows_config->base_font_size = static_cast<std::int16_t>(c.base_size);
    zoom = c.zoom;
    select_base_font();
    compute_page_metrics();
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, size " + std::to_string(c.base_size) + ", zoom " +
                 std::to_string(c.zoom));
    EXPECT_EQ(presentation_font_height(c.base_size), c.height);
    ASSERT_TRUE(presentation_font);
    EXPECT_EQ(presentation_font->height, -c.height);
    EXPECT_EQ(surface.state().font, *presentation_font);
    EXPECT_NEAR(line_height, c.line_height, 1e-9);
  }
}

TEST_F(OutputFixture, CharacterColumnIsAnEightyFifthOfThePagesWidthAsItStands) {
  compute_page_metrics();
  EXPECT_DOUBLE_EQ(windows_config->column_width, 0.1);  // 8.5 in / 85
  EXPECT_DOUBLE_EQ(char_width, 9.6);
  set_portrait(0);  // a landscape page with the paper not exchanged
  compute_page_metrics();
  EXPECT_DOUBLE_EQ(windows_config->column_width, 11.0 / 85);
  // Exchanged, as pages are laid out: the turned page keeps its own width,
  // 85 columns over the paper's long side.
  paper_width = 15840;
  paper_length = 12240;
  compute_page_metrics();
  EXPECT_DOUBLE_EQ(windows_config->column_width, 11.0 / 85);
}

TEST_F(OutputFixture, ChartFileReadBackIsTwelvePointCourierWhateverTheSettings) {
  output_device = OUTPUT_CHART_PRINT;
  windows_config->base_font_size = 200;
  make_presentation_font(1.5, 700, 1, 1);
  ASSERT_TRUE(presentation_font);
  EXPECT_EQ(presentation_font->face, "Courier New");
  EXPECT_EQ(presentation_font->height, 16);  // 96 x 120 / 720
  EXPECT_EQ(presentation_font->weight, 400);
  EXPECT_FALSE(presentation_font->italic || presentation_font->underline);
}

TEST_F(OutputFixture, GraphFontsScaleTheTextFontWithoutUnderline) {
  make_presentation_font(1.0, 0, 0, 1);
  ASSERT_TRUE(graph_font_0 && graph_font_2);
  EXPECT_EQ(presentation_font->height, 14);
  EXPECT_EQ(graph_font_0->height, 12);  // 0.9 of -14, cut toward zero
  EXPECT_EQ(graph_font_2->height, 28);
  EXPECT_TRUE(presentation_font->underline);
  EXPECT_FALSE(graph_font_0->underline || graph_font_2->underline);
}

TEST_F(OutputFixture, LinesPerPageLeaveAnInchOfThePaper) {
  struct Case {
    std::int16_t device;
    double line_height, zoom;
    int lines;
  } cases[] = {
      {OUTPUT_SCREEN, 15.6, 1.0, 60},  // 960 / 15.6 = 61.5
      {OUTPUT_TEXT, 17.16, 1.0, 54},
      {OUTPUT_SCREEN, 15.6, 0.5, 29},
      {OUTPUT_EXCEL, 15.6, 1.0, 32000},
      // A line of no height, as a damaged font size or spacing gives, is a
      // line of the default 11-point font (17.16); a sliver of a line fills
      // the most lines a page is given.
      {OUTPUT_SCREEN, 0.0, 1.0, 54},
      {OUTPUT_SCREEN, -15.6, 1.0, 54},
      {OUTPUT_SCREEN, std::numeric_limits<double>::quiet_NaN(), 1.0, 54},
      {OUTPUT_SCREEN, std::numeric_limits<double>::infinity(), 1.0, 54},
      {OUTPUT_SCREEN, 1e-300, 1.0, 31999},
  };
  for (const Case& c : cases) {
    output_device = c.device;
    line_height = c.line_height;
    zoom = c.zoom;
    compute_lines_per_page();
    EXPECT_EQ(lines_per_page, c.lines) << "device " << c.device << ", line height " << c.line_height;
  }
}

TEST_F(OutputFixture, ExportFontSizeIsRoundedToWholePoints) {
  const struct {
    double scale;
    int base, points;
  } cases[] = {{1.5, 110, 17}, {1.0, 110, 11}, {1.0, 105, 11}, {1.2727, 140, 18}, {0.8, 110, 9}};
  for (const auto& c : cases) {
    windows_config->base_font_size = static_cast<std::int16_t>(c.base);
    EXPECT_EQ(export_font_points(c.scale), c.points) << c.scale << " x " << c.base;
  }
}

TEST_F(OutputFixture, KeptLineHeightIsTheFirstOneAndRestoringWithoutOneChangesNothing) {
  line_height = 12;
  keep_line_height(1);
  line_height = 15;
  keep_line_height(1);
  line_height = 20;
  EXPECT_EQ(keep_line_height(0), 0);
  EXPECT_EQ(line_height, 12);
  line_height = 30;
  keep_line_height(0);
  EXPECT_EQ(line_height, 30);
}

TEST_F(OutputFixture, PaperComesFromItsCodeOrFromTenthsOfAMillimetre) {
  // clang-format off
  const struct {
    printer_mode mode;
    std::uint32_t width, length;
    std::int16_t portrait;
  } cases[] = {
      {{DM_PAPERSIZE, 1, 9}, 11903, 16834, 1},   // A4
      {{DM_PAPERSIZE, 1, 0}, 12240, 15840, 1},   // unknown codes: letter
      {{DM_PAPERSIZE, 1, 42}, 12240, 15840, 1},
      {{DM_PAPERSIZE, 1, 5}, 12240, 20160, 1},   // legal
      {{DM_PAPERLENGTH | DM_PAPERWIDTH, 1, 0, 2970, 2100}, 11903, 16834, 1},
      {{DM_PAPERLENGTH, 1, 0, 2970, 0}, 12240, 16834, 1},
      {{DM_ORIENTATION | DM_PAPERSIZE, 2, 1}, 15840, 12240, 0},  // landscape: exchanged
  };
  // clang-format on
  for (const auto& c : cases) {
    file_output = 0;
    apply_printer_setup(&c.mode, nullptr);
    EXPECT_EQ(paper_width, c.width) << "code " << c.mode.paper_size;
    EXPECT_EQ(paper_length, c.length) << "code " << c.mode.paper_size;
    EXPECT_EQ(is_portrait(), c.portrait);
    EXPECT_EQ(file_output, 1);
  }
  apply_printer_setup(nullptr, nullptr);  // no printer: letter, portrait
  EXPECT_EQ(paper_width, 12240u);
  EXPECT_EQ(paper_length, 15840u);
  EXPECT_EQ(is_portrait(), 1);
}

TEST_F(OutputFixture, LetterPaperGivesTheDerivedGraphAreas) {
  const printer_mode letter{DM_PAPERSIZE, 1, 1};
  apply_printer_setup(&letter, &surface);
  EXPECT_DOUBLE_EQ(windows_config->portrait_width, 7);
  EXPECT_DOUBLE_EQ(windows_config->portrait_height, 5);
  EXPECT_DOUBLE_EQ(windows_config->landscape_width, 10);
  EXPECT_DOUBLE_EQ(windows_config->landscape_height, 7);
  EXPECT_DOUBLE_EQ(windows_config->landscape_left, 0.5);
  EXPECT_DOUBLE_EQ(windows_config->landscape_top, 0.75);
  EXPECT_EQ(graph_area_width, 672);  // 7 in at 96 dpi
  EXPECT_EQ(graph_area_height, 480);
  set_portrait(0);
  compute_page_metrics();
  EXPECT_EQ(graph_area_width, 960);
  EXPECT_EQ(graph_area_height, 672);
  // The metrics were made on the screen's surface; the borrowed state is back.
  EXPECT_EQ(output_state_depth(), 0);
  EXPECT_EQ(draw_dc, &surface);
}

TEST_F(OutputFixture, PushAndPopRestoreSurfacesPenAndFontsAndDropWhatWasMadeBetween) {
  EXPECT_EQ(pop_output_state(), 0);  // nothing pushed: nothing changes
  EXPECT_EQ(draw_dc, &surface);
  pos_x = 11.5;
  pos_y = 22.5;
  page_top = 3;
  const platform::FontSpec outer_font = *presentation_font;
  const platform::FontSpec outer_graph = *graph_font_2;

  platform::FakeSurface inner;
  push_output_state();
  EXPECT_EQ(pos_x, 0);
  EXPECT_EQ(pos_y, 0);
  EXPECT_FALSE(presentation_font || graph_font_0 || graph_font_2);
  draw_dc = measure_dc = &inner;
  make_presentation_font(2.0, 700, 1, 0);
  push_output_state();
  EXPECT_EQ(output_state_depth(), 2);
  EXPECT_EQ(pop_output_state(), 1);
  EXPECT_EQ(presentation_font->weight, 700);
  EXPECT_EQ(draw_dc, &inner);
  // The outer surface had the inner font selected meanwhile.
  surface.select_font(inner.state().font);
  EXPECT_EQ(pop_output_state(), 1);

  EXPECT_EQ(output_state_depth(), 0);
  EXPECT_EQ(draw_dc, &surface);
  EXPECT_EQ(measure_dc, &surface);
  EXPECT_EQ(pos_x, 11.5);
  EXPECT_EQ(pos_y, 22.5);
  EXPECT_EQ(page_top, 3);
  EXPECT_EQ(*presentation_font, outer_font);
  EXPECT_EQ(*graph_font_2, outer_graph);
  EXPECT_EQ(surface.state().font, outer_font);
}

TEST_F(OutputFixture, FatalMessageUnwindsThroughPushedStates) {
  const int result = run_long_operation([] {
    OutputStateScope outer;
    OutputStateScope inner;
    EXPECT_EQ(output_state_depth(), 2);
    report_message("Bad chart type 3 in double_spread.", MSG_FATAL_PROGRAM | MSG_LONGJMP);
    ADD_FAILURE() << "the error exit was not taken";
  });
  EXPECT_NE(result, 0);
  EXPECT_EQ(output_state_depth(), 0);
  EXPECT_EQ(draw_dc, &surface);
}

}  // namespace
