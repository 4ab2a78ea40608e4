#include "output/page_metrics.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "config/config.h"
#include "output/fonts.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"

std::int16_t graph_area_width = 0, graph_area_height = 0;
std::optional<platform::FontSpec> presentation_font, graph_font_0, graph_font_2;
std::int16_t full_page_diagram = 0;
std::int32_t graph_room_width_twips = 0, graph_room_height_twips = 0;

namespace {
// While a chart file is read back its text is always 12-point Courier New.
constexpr int chart_file_font_size = 120;

// One saved output state, newest first.
struct output_state_record {
  platform::Surface* draw_dc;
  platform::Surface* measure_dc;
  double pos_x, pos_y, page_top;
  std::optional<platform::FontSpec> graph_font_0, presentation_font, graph_font_2;
  std::unique_ptr<output_state_record> next;
};
std::unique_ptr<output_state_record> output_state_stack;
int stack_depth = 0;

std::int32_t inches_to_twips(double inches) { return static_cast<std::int32_t>(std::lround(1440.0 * inches)); }

void select_on_surfaces(const platform::FontSpec& font) {
  if (measure_dc != nullptr) measure_dc->select_font(font);
  if (draw_dc != nullptr && draw_dc != measure_dc) draw_dc->select_font(font);
}
}  // namespace

std::int32_t page_width_twips() {
  if (full_page_diagram) return 9792;
  if (graph_room_width_twips > 0) return graph_room_width_twips;
  return inches_to_twips(is_portrait() ? windows_config->portrait_width : windows_config->landscape_width);
}

std::int32_t page_height_twips() {
  if (full_page_diagram) return 12240;
  if (graph_room_height_twips > 0) return graph_room_height_twips;
  return inches_to_twips(is_portrait() ? windows_config->portrait_height : windows_config->landscape_height);
}

void compute_graph_area() {
  graph_area_width = static_cast<std::int16_t>(std::lround(page_width_twips() / 1440.0 * measure_logpixels_x()));
  graph_area_height = static_cast<std::int16_t>(std::lround(page_height_twips() / 1440.0 * measure_logpixels_y()));
  if (output_device != OUTPUT_RTF && output_device != OUTPUT_TEXT) {
    graph_area_width = static_cast<std::int16_t>(graph_area_width * zoom);
    graph_area_height = static_cast<std::int16_t>(graph_area_height * zoom);
  }
}

void compute_page_metrics() {
  compute_graph_area();
  if (measure_dc != nullptr) text_height = measure_dc->text_metrics().ascent;
  if (windows_config->auto_text_spacing) {
    const int size = output_device == OUTPUT_CHART_PRINT ? chart_file_font_size : get_base_font_size();
    windows_config->line_spacing = size / 10.0;
    // The text width of a page is 85 columns of the paper's width as the
    // page stands: a turned page is as wide as the paper is long, so its
    // tables, headings and footer spread over the turned page as an upright
    // page's do over the upright one.
    windows_config->column_width = (is_portrait() ? paper_width : std::max(paper_width, paper_length)) / 1440.0 / 85.0;
  }
  line_height = spaced_line_height(windows_config->line_spacing);
  char_width = measure_logpixels_x() * windows_config->column_width * zoom;
  if (output_hooks().init_line_width) output_hooks().init_line_width();
  compute_lines_per_page();
}

int presentation_font_height(int size) {
  const int h = -(measure_logpixels_y() * size / 720);
  return static_cast<int>(h * zoom);
}

platform::FontSpec make_presentation_font(double scale, std::int16_t weight, std::int16_t italic,
                                          std::int16_t underline) {
  platform::FontSpec font;
  double font0_scale = 0, font2_scale = 0;
  if (is_portrait()) {
    font0_scale = windows_config->portrait_small_scale;
    font2_scale = windows_config->portrait_large_scale;
  } else {
    font0_scale = windows_config->landscape_small_scale;
    font2_scale = windows_config->landscape_large_scale;
  }
  int size = 0;
  if (output_device == OUTPUT_CHART_PRINT) {
    font.face = "Courier New";
    size = chart_file_font_size;
    font.weight = 400;
  } else {
    font.face = windows_config->font_face;
    size = static_cast<int>(get_base_font_size() * scale);
    font.weight = weight != 0 ? weight : windows_config->font_weight;
    font.italic = (italic != 0 ? italic : windows_config->font_italic) != 0;
    font.underline = underline != 0;
  }
  const int h = presentation_font_height(size);
  // The surfaces take a character height (Windows' negative font height).
  font.height = -h;
  platform::FontSpec graph_font = font;
  graph_font.underline = false;
  graph_font.height = -static_cast<int>(h * font0_scale);
  graph_font_0 = graph_font;
  graph_font.height = -static_cast<int>(h * font2_scale);
  graph_font_2 = graph_font;
  presentation_font = font;
  platform::FontSpec replaced = measure_dc != nullptr ? measure_dc->state().font : platform::FontSpec{};
  select_on_surfaces(font);
  return replaced;
}

platform::FontSpec select_base_font() { return make_presentation_font(1.0, 0, 0, 0); }

void push_output_state() {
  auto record = std::make_unique<output_state_record>(output_state_record{
      draw_dc, measure_dc, pos_x, pos_y, page_top, graph_font_0, presentation_font, graph_font_2, nullptr});
  record->next = std::move(output_state_stack);
  output_state_stack = std::move(record);
  ++stack_depth;
  pos_x = pos_y = page_top = 0;
  graph_font_0.reset();
  presentation_font.reset();
  graph_font_2.reset();
}

int pop_output_state() {
  if (!output_state_stack) return 0;
  std::unique_ptr<output_state_record> head = std::move(output_state_stack);
  output_state_stack = std::move(head->next);
  --stack_depth;
  draw_dc = head->draw_dc;
  measure_dc = head->measure_dc;
  pos_x = head->pos_x;
  pos_y = head->pos_y;
  page_top = head->page_top;
  // The fonts made while the state was pushed go with it.
  graph_font_0 = head->graph_font_0;
  presentation_font = head->presentation_font;
  graph_font_2 = head->graph_font_2;
  // Inner output may have selected its fonts on these same surfaces; text
  // after the pop is drawn and measured in the restored font again.
  if (presentation_font) select_on_surfaces(*presentation_font);
  return 1;
}

int output_state_depth() { return stack_depth; }
