// The picture-style diagram engine on the fixed-metric fake: fonts, the
// diagram scale, word wrap and text blocks, elements and their text-box
// fall-back, the grid, panels and arrows at 96 and 300 dots an inch; and a
// sample page on an image (build/screens/diagram_base.png).
#include <gtest/gtest.h>

#include <random>

#include <QDir>
#include <QGuiApplication>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "case/case_records.h"
#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/elements.h"
#include "draw/diagram/grid.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "output/fonts.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_metrics.h"
#include "output/test_producer.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "support/gui_application.h"

namespace {

using namespace platform;
using Calls = std::vector<std::string>;

// Sets up a diagram page on the surface at its resolution: the fixed diagram
// page, the graph origin at the page's top-left, the scale for 68 columns.
void begin_diagram(Surface& surface, bool portrait) {
  static FakeSurface unused;
  begin_test_output(OUTPUT_SCREEN, nullptr, unused);
  draw_dc = measure_dc = &surface;
  set_portrait(portrait ? 1 : 0);
  full_page_diagram = 1;
  select_base_font();
  compute_page_metrics();
  attach_drawing_to_output();
  set_diagram_scale(portrait ? 68 : 75);
  diag_plain_font();
}

void end_diagram() {
  keep_line_height(0);
  reset_font_state();
  full_page_diagram = 0;
  diagram_drawing = 0;
  diagram = diagram_state_t{};
  drawing = drawing_state_t{};
  draw_dc = measure_dc = nullptr;
  set_portrait(1);
  picture_folder.clear();
}

class Diagram : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    set_builtin_tables(configuration);
    reset_color_schemes();
    draw_hooks() = {};
    output_hooks() = OutputHooks{};
    picture_folder = VLM_SOURCE_DATA_DIR;
    fake.logpixels_x = fake.logpixels_y = dpi();
    begin_diagram(fake, true);
    std::strcpy(vlm42_icons->donor_file, "Man.wmf");
  }
  void TearDown() override {
    end_diagram();
    std::memset(vlm42_icons->donor_file, 0, sizeof vlm42_icons->donor_file);
  }
  int dpi() const { return GetParam(); }
  // The device position of a diagram length along y or x (from the origin).
  double device_y(int length) const { return length * diagram.y_scale; }
  double device_x(int length) const { return length * diagram.x_scale; }
  Calls texts() const { return fake.calls_starting("text "); }
  FakeSurface fake;
};

INSTANTIATE_TEST_SUITE_P(ScreenAndPrinter, Diagram, ::testing::Values(96, 300));

TEST_P(Diagram, GridCellsBandAndGutters) {
  diagram_grid_t grid;
  const int cell_height = diagram_grid(3, 6, 0, 0, grid);
  EXPECT_EQ(cell_height, grid.cell_height);
  EXPECT_EQ(grid.drawing_width, graph_area_width);
  EXPECT_EQ(grid.cell_width, graph_area_width / 6);
  EXPECT_EQ(grid.cell_height, grid.drawing_height / 3);
  // A drawing of 4.75 inches, which leaves the band under it room above the
  // footer; the band a quarter inch below the drawing.
  EXPECT_NEAR(device_y(grid.drawing_height), 4.75 * dpi(), 1.0);
  EXPECT_NEAR(device_y(grid.band_top), 5.0 * dpi(), 1.0);
  EXPECT_EQ(grid.band_left, 0);
  diagram_grid(3, 6, 2, 5, grid);
  EXPECT_NEAR(device_x(grid.gutter_x), dpi() / 8.0, 1.0);
  EXPECT_NEAR(device_y(grid.gutter_y), dpi() / 8.0, 1.0);
  EXPECT_EQ(grid.cell_width, (grid.drawing_width - 5 * grid.gutter_x) / 6);
  EXPECT_EQ(grid.cell_height, (grid.drawing_height - 2 * grid.gutter_y) / 3);
  // Landscape: the band is the last 24 columns, 4 columns after the drawing.
  end_diagram();
  picture_folder = VLM_SOURCE_DATA_DIR;
  begin_diagram(fake, false);
  diagram_grid(3, 6, 0, 0, grid);
  EXPECT_NEAR(device_y(grid.band_top), dpi() / 8.0, 1.0) << "a gutter under the top";
  EXPECT_EQ(grid.drawing_height, graph_area_height);
  EXPECT_NEAR(device_x(graph_area_width - grid.band_left), columns_to_units(24, 0), 1.0);
  EXPECT_NEAR(device_x(grid.band_left - grid.drawing_width), columns_to_units(4, 0), 1.0);
}

TEST_P(Diagram, ArrowsShaftHeadAndDirection) {
  const int b = arrow_shaft_width();
  EXPECT_EQ(b, dpi() == 96 ? 2 : 8);  // 1/40 inch
  diagram.x_scale = diagram.y_scale = 1;
  drawing.origin_x = drawing.origin_y = 0;
  struct row {
    int x1, y1, x2, y2;
    Point shaft_from, shaft_to;
    std::vector<Point> head;
  };
  // clang-format off
  const row rows[] = {
      // Down: starts B/2 above the start, the tip 2B below the end.
      {100, 100, 100, 300, {100, 100 - b / 2}, {100, 300 - 2 * b},
       {{100 - 3 * b, 300 - 2 * b}, {100 + 3 * b, 300 - 2 * b}, {100, 300 + 2 * b}}},
      {100, 300, 100, 100, {100, 300 + b / 2}, {100, 100 + 2 * b},
       {{100 - 3 * b, 100 + 2 * b}, {100 + 3 * b, 100 + 2 * b}, {100, 100 - 2 * b}}},
      {50, 80, 250, 80, {50 - b / 2, 80}, {250 - 2 * b, 80},
       {{250 - 2 * b, 80 - 3 * b}, {250 - 2 * b, 80 + 3 * b}, {250 + 2 * b, 80}}},
  };
  // clang-format on
  for (const auto& r : rows) {
    fake.calls.clear();
    draw_arrow(r.x1, r.y1, r.x2, r.y2);
    const auto polygons = fake.calls_starting("polygon");
    ASSERT_EQ(polygons.size(), 1u);
    std::string head = "polygon";
    for (const Point& p : r.head) head += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    EXPECT_EQ(polygons[0], head);
    // The shaft: B parallel lines along it, from its start to the head's base.
    const auto lines = fake.calls_starting("line_to");
    EXPECT_EQ(static_cast<int>(lines.size()), b);
    const auto moves = fake.calls_starting("move_to");
    ASSERT_FALSE(moves.empty());
    const bool vertical = r.x1 == r.x2;
    const std::string from = vertical ? "," + std::to_string(r.shaft_from.y) : std::to_string(r.shaft_from.x) + ",";
    const std::string to = vertical ? "," + std::to_string(r.shaft_to.y) : std::to_string(r.shaft_to.x) + ",";
    EXPECT_NE(moves[0].find(from), std::string::npos) << moves[0];
    EXPECT_NE(lines[0].find(to), std::string::npos) << lines[0];
  }
  fake.calls.clear();
  draw_arrow(10, 10, 20, 30);  // neither across nor up and down: nothing
  draw_arrow_shaft(10, 10, 20, 30);
  EXPECT_TRUE(fake.calls.empty());
  // Dotted: a dotted shaft, a solid head, the line style as it was.
  set_line_style(1);
  draw_dotted_arrow(100, 100, 100, 300);
  EXPECT_EQ(drawing.line_style, 1);
  EXPECT_FALSE(fake.calls_starting("pen dot").empty());
  EXPECT_FALSE(fake.calls_starting("brush solid").empty());
  // A shaft alone: both ends out by B/2, no head.
  fake.calls.clear();
  draw_arrow_shaft(50, 80, 250, 80);
  EXPECT_TRUE(fake.calls_starting("polygon").empty());
  EXPECT_NE(fake.calls_starting("line_to")[0].find(std::to_string(250 + b / 2) + ","), std::string::npos);
}

TEST_P(Diagram, MissingPictureBecomesASquareTextBox) {
  // Kind 1 is always a text box: square, centred up and down, three centred lines.
  int l, t, r, b;
  draw_diagram_element(1, 100, 100, 200, 400, "Cash\nfrom\nSale", "", 11, 5, l, t, r, b);
  EXPECT_EQ(diagram.drawn_as_text_box, 1);
  const auto fills = fake.calls_starting("fill");
  ASSERT_EQ(fills.size(), 1u);
  bool framed = true;
  EXPECT_NE(fills[0].find(colour_text(color_to_rgb(text_box_fill(11, framed)))), std::string::npos);
  EXPECT_NEAR(r - l, 100, 1) << "full width (truncated each way)";
  EXPECT_NEAR(r - l, diagram_y_to_x(b - t), 1) << "square on paper";
  EXPECT_NEAR(t + b, 500, 3) << "centred up and down";
  const Calls lines = texts();
  ASSERT_EQ(lines.size(), 3u);
  for (const char* word : {"Cash", "from", "Sale"})
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& c) { return c.ends_with(word); }));
  // Centred: each line's left edge is half its leftover width in, a blank's
  // width at least from the box's side (in the font made smaller where the
  // longest word and two blanks are wider than the box).
  const int left = diagram_to_device_x(l, false), right = static_cast<int>(left + (r - l) * diagram.x_scale);
  const int x = std::stoi(lines[1].substr(5));
  const int blank = measured_width(" ");
  if (measured_width("Cash") + 2 * blank <= right - left)
    EXPECT_NEAR(x, (left + right - measured_width("from")) / 2, 1);
  else
    EXPECT_GT(x, (left + right - measured_width("from")) / 2) << "a smaller font";
  EXPECT_GE(x - left, blank / 2);
  // A part missing on a monochrome page: the plain fill, no texts.
  fake.calls.clear();
  windows_config->screen_colors = SCHEME_MONO;
  select_output_color_scheme();
  picture_folder = "/nonexistent/";
  draw_diagram_element(25, 100, 100, 200, 200, "", "", 25, 5, l, t, r, b);
  EXPECT_EQ(fake.calls_starting("fill"), Calls{"fill " + fake.calls_starting("fill")[0].substr(5)});
  EXPECT_NE(fake.calls_starting("fill")[0].find(colour_text(color_to_rgb(59))), std::string::npos);
  EXPECT_TRUE(texts().empty());
}

// A gift box's label breaks between words only; a word wider than the box,
// or more lines than it holds, makes the font smaller, so that every line
// stands inside the box: no "Charitabl" / "e", no rate above the box. A
// box fitting its lines (a labelled box in a large font) sets lines taller
// together than the box smaller too.
TEST_P(Diagram, TextBoxLabelsBreakBetweenWordsAndStayInside) {
  struct Row {
    const char* label;
    const char* caption;
    double width;  // the box's width in widths of the label's longest word
    int flags;
  } rows[] = {
      {"Charitable Gift Annuity", "6%", 0.8, 5},
      {"Riverside Community", "", 0.85, 5},
      {"Charitable Remainder Annuity Trust", "5%", 1.2, 5},
      {"Cash\nfrom\nSale", "$9,000", 1.5, 5 | ELEMENT_FIT_LINES},
  };
  for (const Row& row : rows) {
    fake.calls.clear();
    std::string longest;
    std::istringstream words(row.label);
    std::vector<std::string> all;
    for (std::string word; words >> word;) {
      all.push_back(word);
      if (measured_width(word) > measured_width(longest)) longest = word;
    }
    all.push_back(row.caption);
    const double scale = get_font_scale();
    const int width = static_cast<int>(measured_width(longest) * row.width / diagram.x_scale);
    int l, t, r, b;
    draw_diagram_element(1, 100, 100, 100 + width, 100 + width, row.label, row.caption, 11, row.flags, l, t, r, b);
    const int left = diagram_to_device_x(l, false), right = static_cast<int>(left + (r - l) * diagram.x_scale);
    const int top = diagram_to_device_y(t, false), bottom = static_cast<int>(top + (b - t) * diagram.y_scale);
    const Calls lines = texts();
    ASSERT_FALSE(lines.empty()) << row.label;
    std::string joined;
    for (const std::string& call : lines) {
      const std::size_t comma = call.find(','), blank = call.find(' ', 5);
      const int x = std::stoi(call.substr(5)), y = std::stoi(call.substr(comma + 1));
      const std::string text = call.substr(blank + 1);
      EXPECT_GE(x, left) << row.label << ": \"" << text << "\" starts left of the box";
      EXPECT_LE(x, right) << row.label;
      EXPECT_GE(y, top - 1) << row.label << ": \"" << text << "\" above the box";
      EXPECT_LE(y, bottom) << row.label << ": \"" << text << "\" below the box";
      std::istringstream in(text);
      for (std::string word; in >> word;)
        EXPECT_NE(std::find(all.begin(), all.end(), word), all.end()) << row.label << ": \"" << word << "\"";
    }
    EXPECT_DOUBLE_EQ(get_font_scale(), scale) << "the font is put back";
  }
}

TEST_P(Diagram, CaptionBelowLiftsThePictureAndEndsTheBox) {
  const double line = get_line_height();
  int l, t, r, b;
  draw_diagram_element(ELEMENT_DONOR, 100, 100, 300, 400, "", "Donor", 0, ELEMENT_CAPTION_BELOW | 6, l, t, r, b);
  ASSERT_EQ(diagram.drawn_as_text_box, 0);
  const int bottom = static_cast<int>(diagram_to_device_y(100, false) + 300 * diagram.y_scale);
  // The picture ends above the caption and a sixteenth of an inch.
  int lowest = 0;
  for (const auto& c : fake.calls_starting("polygon")) {
    std::size_t at = 0;
    while ((at = c.find(',', at)) != std::string::npos) lowest = std::max(lowest, std::atoi(c.c_str() + ++at));
  }
  EXPECT_LE(lowest, bottom - line - dpi() / 16 + 1);
  const Calls caption = texts();
  ASSERT_EQ(caption.size(), 1u);
  EXPECT_TRUE(caption[0].ends_with("Donor"));
  EXPECT_NEAR(std::stoi(caption[0].substr(caption[0].find(',') + 1)), bottom - line - line / 4, 1);
  // The returned bottom is the caption's end.
  EXPECT_NEAR(device_y(b) + drawing.origin_y, bottom - line / 4, diagram.y_scale + 1);
  // The text under a picture with a caption follows it.
  fake.calls.clear();
  int below = 0;
  draw_picture_with_caption(ELEMENT_DONOR, 100, 100, 300, 400, "", "Donor", 0, ELEMENT_CAPTION_BELOW | 6, l, t, r,
                            below, "$100,000");
  EXPECT_EQ(texts().size(), 2u);
  EXPECT_NEAR(below - b, lines_to_diagram_y(1), 1);
}

TEST_P(Diagram, WordWrapAndTextBlocks) {
  const int w = measured_width("M");
  struct row {
    int width;
    const char* text;
    int flags;
    const char* wrapped;
  };
  // clang-format off
  const row rows[] = {
      {1, "abc", TEXT_WRAP, "a\nb\nc"},  // narrower than any character: one a line
      {100 * w, "  \nSavings account passes to family.", 0xC9, "  Savings account passes to family."},
      {100 * w, "one\ntwo", TEXT_WRAP, "one\ntwo"},
      {measured_width("pass to"), "pass to family", TEXT_WRAP, "pass to\nfamily"},
      {measured_width("pass to"), "pass to    family", TEXT_WRAP, "pass to\nfamily"},  // blanks after a break go
      {measured_width("pass to "), "pass to  family", TEXT_WRAP, "pass to \nfamily"},   // one before it stays
      {measured_width("abcd"), "abcdefgh", TEXT_WRAP, "abcd\nefgh"},  // a long word breaks between letters
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(word_wrap_text(r.width, r.text, r.flags), r.wrapped) << r.text;
  // The breaks are those of measuring the line after every character.
  auto wrapped_char_by_char = [](int width, const std::string& text, int flags) {
    std::string out;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\n') {
        if (flags & TEXT_JOIN) continue;
        out += c;
        line_start = out.size();
        continue;
      }
      out += c;
      if (!(flags & TEXT_WRAP) || out.size() - line_start < 2) continue;
      if (measured_width(std::string_view(out).substr(line_start)) <= width) continue;
      const std::size_t blank = out.find_last_of(' ');
      if (blank != std::string::npos && blank >= line_start) {
        out[blank] = '\n';
        line_start = blank + 1;
        if (blank == out.size() - 1)
          while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      } else {
        out.insert(out.size() - 1, 1, '\n');
        line_start = out.size() - 1;
      }
    }
    return out;
  };
  std::mt19937 random(76);
  const char letters[] = "ab  cdefg\nhijk";
  for (int k = 0; k < 3000; ++k) {
    std::string text(random() % 60, ' ');
    for (char& c : text) c = letters[random() % (sizeof letters - 1)];
    const int width = static_cast<int>(random() % 30) * w;
    const int flags = k % 3 == 0 ? TEXT_WRAP | TEXT_JOIN : TEXT_WRAP;
    ASSERT_EQ(word_wrap_text(width, text, flags), wrapped_char_by_char(width, text, flags)) << text << " " << width;
  }
  // The same with the widths of the real fonts (kerning, ligatures).
  {
    ensure_gui_application();
    auto qt = make_image_surface(10, 10, rgb(255, 255, 255));
    platform::Surface* const kept = measure_dc;
    measure_dc = qt.get();
    const char* const words[] = {"AVAWAY", "To.", "office", "Trust", "fifty", "W.", "Yy", "  ", "$1,234,567", "\n"};
    for (int k = 0; k < 2000; ++k) {
      FontSpec font;
      font.face = k % 2 ? "Times New Roman" : "Arial";
      font.height = 10 + static_cast<int>(random() % 30);
      font.italic = k % 3 == 0;
      qt->select_font(font);
      std::string text;
      for (int n = static_cast<int>(random() % 12); n > 0; --n)
        text += std::string(words[random() % std::size(words)]) + " ";
      const int width = static_cast<int>(random() % 400);
      const int flags = k % 3 == 0 ? TEXT_WRAP | TEXT_JOIN : TEXT_WRAP;
      ASSERT_EQ(word_wrap_text(width, text, flags), wrapped_char_by_char(width, text, flags)) << text << " " << width;
    }
    measure_dc = kept;
  }
  // An empty block still counts one line: centred, it starts half a line up.
  int l, t, r, b;
  draw_diagram_text("", 0, 100, 500, 300, TEXT_MIDDLE, l, t, r, b);
  EXPECT_NEAR(b - t, lines_to_diagram_y(1), 1);
  EXPECT_NEAR(t + b, 400, 2);
  draw_diagram_text(nullptr, 0, 100, 500, 300, TEXT_MIDDLE, l, t, r, b);
  EXPECT_EQ(t, 100);
  EXPECT_EQ(b, 300);
  // Right-aligned lines end at the right edge.
  fake.calls.clear();
  draw_diagram_text("Gift", 0, 0, 400, 100, TEXT_TOP | TEXT_RIGHT, l, t, r, b);
  EXPECT_EQ(std::stoi(texts()[0].substr(5)), diagram_to_device_x(400, true) - measured_width("Gift"));
}

TEST_P(Diagram, FontsTakeTheirFactorsOfTheBase) {
  const double base = get_line_height();
  struct row {
    void (*select)();
    bool portrait, large;
    double size, line;
    int style;
  };
  const row rows[] = {
      {diag_bold_font, true, false, 1.0, 1.182, FONT_BOLD},
      {diag_bold_italic_font, false, false, 0.786, 1.0, FONT_BOLD | FONT_ITALIC},
      {diag_label_font, false, true, 0.643, 0.857, FONT_BOLD},
      {diag_label_font, true, false, 1.0, 1.091, FONT_BOLD},
      {diag_panel_title_font, true, false, 1.636, 1.636, FONT_BOLD},
      {diag_panel_text_font, false, false, 0.857, 1.143, 0},
  };
  for (const auto& r : rows) {
    set_portrait(r.portrait ? 1 : 0);
    diagram.large_amounts = r.large ? 1 : 0;
    r.select();
    EXPECT_DOUBLE_EQ(get_font_scale(), r.size);
    EXPECT_EQ(get_font_style(), r.style);
    EXPECT_NEAR(get_line_height(), base * r.line * 0.85, 1e-9);
  }
  diag_plain_font();
  EXPECT_DOUBLE_EQ(get_font_scale(), 1.0);
  EXPECT_DOUBLE_EQ(get_line_height(), base);
  set_portrait(1);
}

TEST_P(Diagram, PanelsStopAtTheFirstEmptyText) {
  const char* steps[] = {"You give the property to the trust.", "", "The trust pays you for life."};
  draw_how_it_works("How it works", steps, 3, 0, 600, 600, 900);
  const Calls lines = texts();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with("How it works"));
  for (const auto& c : lines) EXPECT_EQ(c.find("pays you"), std::string::npos);
  EXPECT_FALSE(fake.calls_starting("polygon").empty()) << "the step number is drawn";
  // Landscape results: a bullet before each line of an item.
  end_diagram();
  picture_folder = VLM_SOURCE_DATA_DIR;
  begin_diagram(fake, false);
  fake.calls.clear();
  const char* pairs[] = {"Income", "Payments for life\nA deduction now", "", "never shown"};
  draw_results_panel("Benefits", pairs, 4, 0, 0, 300, 600);
  const Calls results = texts();
  EXPECT_TRUE(results[0].ends_with("Benefits"));
  for (const auto& c : results) EXPECT_EQ(c.find("never"), std::string::npos);
  EXPECT_EQ(get_font_scale(), 0.786) << "ends with the label font";
}

// Each text of either panel, upright and turned, stands at least a gutter
// (1/8 inch) inside the band's left and right edges: on a coloured background
// no word touches the colour's edge. The fake surface's letters are half the
// font's height wide.
TEST_P(Diagram, PanelTextsStandAGutterInsideTheBand) {
  const char* steps[] = {"You transfer cash, securities, or other property to a charitable trust today.",
                         "You receive an income tax deduction and pay no capital gains tax on the transfer.",
                         "When the trust ends, its remaining principal passes to the charity you name."};
  const char* pairs[] = {"Immediate", "Income tax deduction of $43,244 and no capital gains tax on the transfer.",
                         "Annual",    "Annual payments of $5,000 for the life of the beneficiary, age 65.",
                         "Future",    "The charity receives the remaining principal when the trust ends."};
  for (const bool portrait : {true, false})
    for (const bool results : {false, true}) {
      end_diagram();
      picture_folder = VLM_SOURCE_DATA_DIR;
      begin_diagram(fake, portrait);
      fake.calls.clear();
      const int left = graph_area_width / 3, right = graph_area_width - graph_area_width / 10;
      if (results)
        draw_results_panel("Benefits", pairs, 6, left, 0, right, graph_area_height);
      else
        draw_how_it_works("How it works", steps, 3, left, 0, right, graph_area_height);
      const double inner_left = drawing.origin_x + device_x(left) + dpi() / 8.0 - 1;
      const double inner_right = drawing.origin_x + device_x(right) - dpi() / 8.0 + 1;
      int letter = 0, lines = 0;
      for (const std::string& call : fake.calls) {
        if (call.starts_with("font ")) letter = (std::stoi(call.substr(call.find(' ', 5) + 1)) + 1) / 2;
        if (!call.starts_with("text ")) continue;
        const std::size_t comma = call.find(','), space = call.find(' ', comma);
        const int x = std::stoi(call.substr(5, comma - 5));
        const std::string words = call.substr(space + 1);
        if (words.empty()) continue;
        ++lines;
        const std::string which = std::string(portrait ? "upright " : "turned ") + (results ? "results" : "steps");
        EXPECT_GE(x, inner_left) << which << ": '" << words << "'";
        EXPECT_LE(x + static_cast<double>(words.size()) * letter, inner_right) << which << ": '" << words << "'";
      }
      EXPECT_GT(lines, 6) << "the texts wrap";
    }
}

// A sample page on an image at 96 dots an inch: the grid's cells with
// pictures and parts, arrows between them, and the band's panels.
TEST(DiagramOnImage, SamplePage) {
  ensure_gui_application();
  set_builtin_tables(configuration);
  reset_color_schemes();
  picture_folder = VLM_SOURCE_DATA_DIR;
  std::strcpy(vlm42_icons->donor_file, "Man.wmf");
  std::strcpy(vlm42_icons->family_file, "Family.wmf");
  alloc_case_lists();
  totlist->head_save = 0;
  const auto organizations = org_info_70;
  if (org_info_70.empty()) org_info_70.resize(1);
  std::strcpy(org_info_70[0].icon_file, "Charity.wmf");
  for (int scheme : {SCHEME_LIGHT, SCHEME_DARK}) {
    auto page = make_image_surface(816, 1056, scheme == SCHEME_DARK ? rgb(16, 24, 64) : rgb(255, 255, 255));
    windows_config->screen_colors = static_cast<std::int16_t>(scheme);
    begin_diagram(*page, true);
    picture_folder = VLM_SOURCE_DATA_DIR;
    windows_config->screen_colors = static_cast<std::int16_t>(scheme);
    select_output_color_scheme();
    diag_label_font();
    diagram_grid_t grid;
    diagram_grid(3, 6, 2, 5, grid);
    auto cell_left = [&](int c) { return c * (grid.cell_width + grid.gutter_x); };
    auto cell_top = [&](int r) { return r * (grid.cell_height + grid.gutter_y); };
    int l, t, r, b;
    draw_picture_with_caption(ELEMENT_DONOR, cell_left(0), cell_top(0), cell_left(0) + grid.cell_width,
                              cell_top(0) + grid.cell_height, "", "Donor", 6, ELEMENT_CAPTION_BELOW | 7, l, t, r, b,
                              "$500,000");
    draw_diagram_element(1, cell_left(2), cell_top(0), cell_left(3) + grid.cell_width, cell_top(0) + grid.cell_height,
                         "Charitable\nRemainder\nUnitrust", "5%", 12, 7, l, t, r, b);
    draw_arrow(cell_left(1), cell_top(0) + grid.cell_height / 2, l - 8, cell_top(0) + grid.cell_height / 2);
    draw_diagram_element(ELEMENT_ORGANIZATION, cell_left(4), cell_top(0), cell_left(5) + grid.cell_width,
                         cell_top(0) + grid.cell_height, "", "Charity", 5, ELEMENT_CAPTION_BELOW | 7, l, t, r, b);
    draw_dotted_arrow(cell_left(2) + grid.cell_width, cell_top(0) + grid.cell_height, cell_left(2) + grid.cell_width,
                      cell_top(1) + grid.cell_height / 2);
    int cl, cr, ct, cb;
    draw_centered_element(22, cell_left(2) + grid.cell_width, cell_top(1) + grid.cell_height / 2, grid.cell_width / 2,
                          grid.cell_height / 2, cl, cr, ct, cb);
    draw_picture_with_caption(4, cell_left(0), cell_top(2), cell_left(1) + grid.cell_width,
                              cell_top(2) + grid.cell_height, "", "Family", 10, ELEMENT_CAPTION_BELOW | 7, l, t, r, b,
                              "$250,000");
    draw_framed_icon_cell(cell_left(4), cell_top(2), cell_left(5) + grid.cell_width, cell_top(2) + grid.cell_height, 8,
                          8, 25);
    draw_framed_text_cell(cell_left(4), cell_top(2), cell_left(5) + grid.cell_width, cell_top(2) + grid.cell_height, 40,
                          8, "Life insurance");
    const char* steps[] = {"You transfer property to a charitable remainder unitrust.",
                           "The trust pays you a share of its value each year for life.",
                           "At the end of the term the remaining principal goes to the charity."};
    draw_how_it_works("How it works", steps, 3, 0, grid.band_top, graph_area_width / 2 - 20, graph_area_height);
    const char* pairs[] = {"Income",    "You receive payments for life.",
                           "Deduction", "You take an income tax deduction this year.",
                           "",          ""};
    draw_results_panel("Benefits", pairs, 6, graph_area_width / 2, grid.band_top, graph_area_width, graph_area_height);
    QDir().mkpath(VLM_SCREENS_DIR);
    EXPECT_TRUE(save_image_png(*page, scheme == SCHEME_DARK ? VLM_SCREENS_DIR "/diagram_base_dark.png"
                                                            : VLM_SCREENS_DIR "/diagram_base.png"));
    end_diagram();
  }
  std::memset(vlm42_icons->donor_file, 0, sizeof vlm42_icons->donor_file);
  std::memset(vlm42_icons->family_file, 0, sizeof vlm42_icons->family_file);
  org_info_70 = organizations;
  windows_config->screen_colors = SCHEME_LIGHT;
}

}  // namespace
