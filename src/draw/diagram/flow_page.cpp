#include "draw/diagram/flow_page.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/elements.h"
#include "draw/diagram/page_setup.h"
#include "draw/diagram/text_box.h"
#include "draw/drawing.h"
#include "output/document_events.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_metrics.h"
#include "output/page_table.h"
#include "output/page_picture.h"
#include "shell/numbers.h"
#include "shell/output_device.h"

namespace {
constexpr int principal_word = 2;  // principal down lines
constexpr int income_word = 3;     // income across lines
constexpr std::int16_t white = 58;
// Line height asked for by the callers' spacing index; on a diagram page the
// label font's own height in world units replaces it.
constexpr std::int16_t label_line_height = 15;

std::int16_t to16(int v) { return static_cast<std::int16_t>(v); }
std::int16_t style_word(int n) { return current_style().word[n]; }

int list_length(const char* const* lines) {
  int n = 0;
  while (lines != nullptr && lines[n] != nullptr) ++n;
  return n;
}

const char* name_part(const case_pointer<const char>& p) { return p ? p.address : ""; }

// A percentage for drawing only: on the spreadsheet it arms no number cell.
void drawn_percent(double percent, char* buffer, std::int16_t decimals) {
  const std::int16_t device = output_device;
  output_device = OUTPUT_SCREEN;
  format_percent(buffer, percent, decimals);
  output_device = device;
}

bool on_picture_output() { return !output_suppressed && output_to_file(); }

// The room a label keeps over and under its lines between two boxes: a
// quarter of its line (the world's units stand for fewer pixels upright
// than turned), 3 units at least.
int label_margin(std::int16_t height) { return std::max(3, height / 4); }

// The scale of the label font that sets n lines of the font's own height
// in the room between two boxes with the margin over and under them: 1
// where they fit, less where a large font's lines would fill the room and
// their letters touch the boxes' outlines.
double label_scale(int n, std::int16_t height, int room) {
  const int free = room - 2 * label_margin(height);
  if (n <= 0 || height <= 0 || n * height <= free || free <= 0) return 1.0;
  return static_cast<double>(free) / (n * height);
}
std::int16_t scaled_line(std::int16_t height, double scale) { return to16(static_cast<int>(height * scale)); }

// The current text box's lines set in the label font at that scale, that
// far apart (set_text_box takes the font's own height).
void scale_label_lines(double scale, std::int16_t height) {
  text_box.font_scale = scale;
  text_box.line_height = height;
}

// The room a label keeps from the principal's arrow beside it: the heads
// of the short value arrows at the shaft reach back over it.
constexpr int shaft_clearance = 5;

// The room a label keeps from the shaft: the clearance, or more in a
// drawing fitted small, where the head at the shaft's foot (of a size fixed
// on the paper) stands wider than that and once met the label's last line.
int shaft_room() {
  const double unit = drawing.x_scale * drawing.graph_zoom_x;  // output units a world unit
  const int head = unit > 0 ? static_cast<int>(std::ceil(2 * arrow_head_unit() / unit)) + 1 : 0;
  return std::max(shaft_clearance, head);
}

int label_left_limit = std::numeric_limits<int>::min();

// A label line in the room left of a shaft: centred where it stands clear
// of the shaft, else ending the clearance short of it (a long name or a
// large font).
void line_left_of_shaft(const char* line) {
  const double w = flow_label_width(text_box.font_code, line) * text_box.font_scale;
  const std::int16_t left = text_box.left, width = text_box.width;
  const int room = shaft_room();
  if (w > width - 2 * room) {
    text_box.width = static_cast<std::int16_t>(std::ceil(w));
    text_box.left = static_cast<std::int16_t>(left + width - room - text_box.width);
    // Past the limit the line is set smaller in the room up to it.
    if (text_box.left < label_left_limit && left + width - room > label_left_limit) {
      text_box.left = static_cast<std::int16_t>(label_left_limit);
      text_box.width = static_cast<std::int16_t>(left + width - room - label_left_limit);
    }
  }
  box_text_line(line);
  text_box.left = left;
  text_box.width = width;
}

// The text box of a label between boxes; returns the line height. Its room
// ends at the shaft where the label stands beside the lower box, or over
// the left half of an upper box whose centre the lower box's shares (the
// arrow runs down from there): `by_shaft` tells.
std::int16_t label_box(int n, const diagram_box& upper, const diagram_box& lower, int beside, std::int16_t colour,
                       bool* by_shaft = nullptr) {
  const std::int16_t own = set_box_font(flow_label_font, label_line_height, 0);
  const int room = lower.top - upper.top - upper.height;
  const double scale = label_scale(n, own, room);
  const std::int16_t height = scaled_line(own, scale);
  const int gap = room - n * height;
  const int top = upper.top + upper.height + (gap > 0 ? gap / 2 : 0) - 2;
  int left, width;
  if (beside) {
    left = lower.left;
    width = lower.half_width;
  } else {
    const int c1 = upper.left + upper.half_width, c2 = lower.left + lower.half_width;
    const int m = (c1 + c2) / 2;
    width = 2 * lower.half_width;
    if (c2 < c1) {
      left = m - width;
    } else if (c1 < c2) {
      left = m;
    } else {
      left = upper.left;
      width = upper.half_width;
    }
  }
  if (by_shaft != nullptr) *by_shaft = beside || upper.left + upper.half_width == lower.left + lower.half_width;
  set_text_box(flow_label_font, colour, colour, to16(width), to16(left), to16(top), height, 1);
  scale_label_lines(scale, height);
  return height;
}

}  // namespace

ShaftLabelLeftLimit::ShaftLabelLeftLimit(int left) : kept_(label_left_limit) { label_left_limit = left; }
ShaftLabelLeftLimit::~ShaftLabelLeftLimit() { label_left_limit = kept_; }

void fit_box_lines_above(int n, int bottom) {
  const std::int16_t own = box_font_own_line_height();
  const double scale = label_scale(n, own, bottom - text_box.y + label_margin(own));
  if (scale < 1) scale_label_lines(scale, std::min(text_box.line_height, scaled_line(own, scale)));
}

namespace {
int rows_between(const diagram_box& box, const diagram_box& lower, int row_spacing) {
  if (row_spacing <= 0) return 0;
  return (lower.top - box.top - box.height - row_spacing) / row_spacing;
}

int value_index(int i, int rows, int count) { return rows > 1 ? i * (count - 1) / (rows - 1) : 0; }
}  // namespace

std::int16_t large_amount_flag(std::int16_t page_id) {
  switch (page_id) {
    case PAGE_ID_LEAD_NUMBERS_DIAGRAM: return leadin->lead_type == 1 && leadin->principal >= 10000000 ? 1 : 0;
    case PAGE_ID_SUMMARY_NUMBERS_DIAGRAM: {
      if (totlist->estate_flag == 0 && bldlist->plan_type == PLAN_SELL_AND_GIVE) return 1;
      const int n = std::clamp<int>(optlist->num_options, 0, MAX_OPTIONS);
      for (int i = 0; i < n; ++i)
        if (new60list->principal[i] >= 10000000) return 1;
      return 0;
    }
    case PAGE_ID_ESTATE_WITHOUT_PLAN_NUMBERS:
    case PAGE_ID_ESTATE_WITH_PLAN_NUMBERS:
      if (totlist->estate_flag) {
        if (bldlist->estate_type == ESTATE_MARRIED_COUPLE || bldlist->estate_type == ESTATE_SINGLE_PERSON)
          return bldlist->first_estate >= 1000000 || bldlist->second_estate >= 1000000 ? 1 : 0;
        return bldlist->second_estate >= 10000000 ? 1 : 0;
      }
      if (bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD)
        return bldlist->first_estate >= 10000000 ? 1 : 0;
      return 0;
    default: return 0;
  }
}

void begin_diagram_page(std::int16_t page_id, bool under_letterhead) {
  clear_page_break_flags();
  // In portrait the assumptions were written since begin_graph_page placed
  // the graph, so the origin is placed again below them; in landscape
  // nothing was, and placing it twice would move it twice.
  if (is_portrait()) {
    set_graph_origin(page_id);
  } else {
    // Up half an inch, where the turned page has no heading, but never
    // above the page's top margin (a third of an inch into the printable part).
    const double inch = measure_logpixels_y() * zoom;
    if (!under_letterhead) pos_y = std::max(pos_y - std::trunc(inch * 0.5), page_top + std::trunc(inch / 3));
    attach_drawing_to_output();
    select_output_color_scheme();
  }
  if (on_picture_output()) {
    const int y = static_cast<int>(pos_y);
    // A document's diagram is drawn where the page has it, below the
    // heading; the picture is cut to the drawing when it ends (end_graph).
    // A chart file's picture keeps its own place (its offsets line).
    begin_page_picture(pictures_stand_in_text());
    if (page_picture_in_place()) {
      attach_drawing_to_output();
      if (drawing.draw != nullptr) {
        const std::int16_t word = style_word(STYLE_BACKGROUND);
        const int right = static_cast<int>(measure_logpixels_x() * std::max(paper_width, paper_length) / 1440.0 * zoom);
        const int bottom = static_cast<int>(page_footer_top());
        auto pen = drawing.draw->select_pen({platform::PS_NULL, 0, 0});
        drawing.draw->fill_rect({0, y, right, std::max(bottom, y + 1)}, color_to_rgb(word < 0 ? white : word));
        drawing.draw->select_pen(pen);
      }
    }
    attach_drawing_to_output();
    if (drawing.draw != nullptr && !page_picture_in_place()) {
      const int W = graph_area_width, H = graph_area_height;
      drawing.draw->set_window_ext(W, H);
      drawing.draw->set_window_org(static_cast<int>(drawing.origin_x), 0);
      const std::int16_t word = style_word(STYLE_BACKGROUND);
      auto pen = drawing.draw->select_pen({platform::PS_NULL, 0, 0});
      drawing.draw->fill_rect({0, 0, W, H}, color_to_rgb(word < 0 ? white : word));
      drawing.draw->select_pen(pen);
    }
  }
  set_world_window(0, 0, flow_world_width - 1, flow_world_height - 1);
  set_world_coordinates(1);
  graphics_flush_hook(style_word(STYLE_BACKGROUND));
  diagram_font_codes[0] = 2;
  diagram_font_codes[1] = diagram_font_codes[2] = diagram_font_codes[3] = 4;
  diagram.large_amounts = large_amount_flag(page_id);
}

void fill_diagram_background(double above) {
  // The graph window (the graph area, or less where the diagram was fitted
  // above the footer) from the origin.
  const int top = static_cast<int>(drawing.origin_y);
  int bottom = top + static_cast<int>(drawing.vy2 * drawing.graph_zoom_y);
  if (above >= 0) bottom = std::min(bottom, static_cast<int>(above));
  fill_diagram_background_down_to(bottom);
}

double diagram_background_right() {
  const int right = static_cast<int>(drawing.origin_x) + static_cast<int>(drawing.vx2 * drawing.graph_zoom_x);
  const double margin = page_frame_right();
  return margin > 0 ? std::max(right, static_cast<int>(left_origin + margin)) : right;
}

void fill_diagram_background_down_to(double bottom, double top_given) {
  const std::int16_t word = style_word(STYLE_BACKGROUND);
  if (word < 0 || drawing.draw == nullptr || on_picture_output()) return;
  int left = static_cast<int>(drawing.origin_x);
  const int right = static_cast<int>(diagram_background_right());
  const int top = static_cast<int>(top_given >= 0 ? top_given : drawing.origin_y);
  // Across the page's columns, where its heading's and footer's rules run:
  // a diagram's texts may reach past its drawing's sides (a long name in a
  // list of benefits, a label centred on the first or last column), and its
  // light words must not run off the background onto the white paper.
  if (page_frame_right() > 0) left = std::min(left, static_cast<int>(left_origin + page_frame_left()));
  // No lower than the page's usable bottom (the paper less its margins), where
  // the footer is written.
  const int usable = static_cast<int>(measure_logpixels_y() * (static_cast<double>(paper_length) - 1000) / 1440 * zoom);
  auto pen = drawing.draw->select_pen({platform::PS_NULL, 0, 0});
  drawing.draw->fill_rect({left, top, right, std::min(static_cast<int>(bottom), usable)}, color_to_rgb(word));
  drawing.draw->select_pen(pen);
}

namespace {
// The diagram fonts as they were before a fit shrank them; put back when the
// diagram ends.
bool fonts_shrunk = false;
platform::FontSpec unshrunk_fonts[3];
}  // namespace

void fit_diagram_above(double bottom) {
  if ((on_picture_output() && !page_picture_in_place()) || graph_area_width <= 0 || graph_area_height <= 0) return;
  // What is drawn ends with the legend's line, a little above the area's foot.
  // Its words keep the quarter line over `bottom` that the page's body keeps
  // over the footer: a diagram drawn much smaller (a large font under a
  // lowered top) once ended them 3 px over it.
  const double unit = graph_area_height * drawing.graph_zoom_y / flow_world_height;
  const double room = bottom - drawing.origin_y;
  if (room <= 0) return;
  double k = room / (unit * flow_drawing_bottom);
  // On a coloured background, which ends at `bottom`, they keep the gutter
  // its panels keep over its edge (the legend once stood on it).
  const double margin = on_coloured_background()
                            ? std::max(std::trunc(line_height / 4), measure_logpixels_y() * 0.125 * zoom)
                            : std::trunc(line_height / 4);
  const double words = (room - margin) / (unit * flow_legend_words_bottom);
  if (words > 0) k = std::min(k, words);
  if (k >= 1) return;
  set_graph_window(0, 0, static_cast<std::int16_t>(graph_area_width * k),
                   static_cast<std::int16_t>(graph_area_height * k));
  set_world_window(0, 0, flow_world_width - 1, flow_world_height - 1);
  // The texts shrink with the boxes they stand in.
  if (!fonts_shrunk) std::copy(std::begin(drawing.page_fonts), std::end(drawing.page_fonts), unshrunk_fonts);
  fonts_shrunk = true;
  scale_diagram_fonts(unshrunk_fonts, k);
}

double diagram_texts_bottom(double bottom) {
  if (on_picture_output() && !page_picture_in_place()) return 1e9;
  return world_y_of_device(bottom);
}

std::int16_t end_diagram_drawing() {
  if (fonts_shrunk) std::copy(std::begin(unshrunk_fonts), std::end(unshrunk_fonts), drawing.page_fonts);
  fonts_shrunk = false;
  set_world_coordinates(0);
  diagram_drawing = 0;
  // The fixed diagram page size ends with the diagram: a graph drawn after
  // it takes its own graph area again.
  full_page_diagram = 0;
  return 0;
}

int draw_label_between_boxes(const char* const* lines, const diagram_box& upper, const diagram_box& lower, int beside,
                             std::int16_t colour, int) {
  const int n = list_length(lines);
  // Lines that end at the shaft keep clear of it and of its head: centred
  // in a large font, a line as wide as its room once reached across both.
  bool by_shaft = false;
  label_box(n, upper, lower, beside, colour, &by_shaft);
  for (int i = 0; i < n; ++i) by_shaft ? line_left_of_shaft(lines[i]) : box_text_line(lines[i]);
  return n;
}

int draw_option_label_between_boxes(const char* const* lines, int slot, const diagram_box& upper,
                                    const diagram_box& lower, int beside, std::int16_t colour, int) {
  const int n = list_length(lines);
  label_box(n + 2, upper, lower, beside, colour);
  for (int i = 0; i < n; ++i) box_text_line(lines[i]);
  option_box_caption(slot);
  return n;
}

void option_box_caption(int slot) {
  if (slot < 0 || slot >= MAX_OPTIONS) return;
  const char letter = static_cast<char>(optlist->optchar[slot]);
  std::string first;
  const bool rated = letter_in(letter, "adfgu");
  if (rated && !(bldlist->complex_bldup && option_is_gift_annuity(slot))) {
    char rate[48];
    drawn_percent(optlist->interest[slot], rate, payout_rate_decimals);
    first = std::string(rate) + " ";
  }
  first += name_part(optlist->short_name1[slot]);
  box_text_line(first.c_str());
  box_text_line(name_part(optlist->short_name2[slot]));
}

void draw_flow_arrow_column(const char* const* lines, const double* values, double maximum, int count,
                            const diagram_box& box, const diagram_box& lower, std::int16_t colour, int with_amount,
                            double amount, int row_spacing, int minimum_top, int crossing_y) {
  if (lines != nullptr) {
    const std::int16_t own = set_box_font(flow_label_font, label_line_height, 0);
    const int n = list_length(lines) + (with_amount ? 1 : 0);
    const int room = lower.top - box.top - box.height;
    const double scale = label_scale(n, own, room);
    const std::int16_t height = scaled_line(own, scale);
    const int gap = room - n * height;
    int top = box.top + box.height + (gap > 0 ? gap / 2 : 0) - 2;
    top = std::max(top, minimum_top + 2 * height);
    // Clear of an arrow across the column: the caption ends above it, or
    // starts under it when there is no room above.
    const int bottom = top + n * height + height / 4;
    if (crossing_y > top - 2 && crossing_y < bottom + 2) {
      const int above = crossing_y - 2 - n * height - height / 4;
      top = above >= std::max(box.top + box.height, minimum_top + 2 * height) ? above : crossing_y + 2;
    }
    set_text_box(flow_label_font, colour, colour, box.half_width, box.left, to16(top), height, 1);
    scale_label_lines(scale, height);
    for (const char* const* line = lines; *line != nullptr; ++line) line_left_of_shaft(*line);
    if (with_amount) {
      char text[48];
      format_drawn_amount(amount, text, 1);
      line_left_of_shaft(text);
    }
  }
  if (maximum == 0 || values == nullptr || count <= 0) return;
  const int rows = rows_between(box, lower, row_spacing);
  for (int i = 0; i < rows; ++i) {
    const double fraction = values[value_index(i, rows, count)] / maximum;
    draw_value_arrow(fraction, colour, to16(box.half_width - 10), to16(box.left + box.half_width + 5),
                     to16(box.top + box.height + row_spacing * (i + 1)));
  }
}

void draw_flow_block_arrows(const double* values, double maximum, int count, const diagram_box& box,
                            const diagram_box& lower, std::int16_t colour, int row_spacing, int skipped_y) {
  if (maximum == 0 || values == nullptr || count <= 0) return;
  const int rows = rows_between(box, lower, row_spacing);
  for (int i = 0; i < rows; ++i) {
    const double fraction = values[value_index(i, rows, count)] / maximum;
    const int y = box.top + box.height + row_spacing * (i + 1);
    if (fraction <= 0 || 2 * std::abs(y - skipped_y) <= row_spacing) continue;
    draw_block_arrow(to16(box.left + box.half_width - 5), to16(y),
                     to16(static_cast<int>(fraction * (box.half_width - 10))), colour);
  }
}

std::int16_t draw_flow_label(std::int16_t font_code, const char* text, std::int16_t colour, std::int16_t x,
                             std::int16_t y, std::int16_t width) {
  write_box_text(font_code, text, colour, x, y, width, 0);
  return flow_label_width(font_code, text);
}

void draw_flow_legend(int x, int income, int reinvested) {
  begin_drawing_hook();
  const std::int16_t principal = style_word(principal_word), flow = style_word(income_word);
  select_page_font(flow_label_font);
  const int w = draw_flow_label(flow_label_font, "Principal", principal, to16(x), flow_legend_words_bottom, 0);
  // The arrow's head keeps clear of the word: in a drawing fitted small the
  // head (of a size fixed on the paper) once reached back over its end.
  const int arrow_x = x + w + std::max(10, shaft_room() + 1);
  draw_box_arrow(to16(arrow_x), flow_legend_top, to16(arrow_x), 463, principal);
  x = arrow_x + 20;
  const char* words = income && reinvested ? "Income:  Reinvested"
                      : income             ? "Income"
                      : reinvested         ? "Reinvested Income"
                                           : nullptr;
  if (words != nullptr) x += draw_flow_label(flow_label_font, words, flow, to16(x), flow_legend_words_bottom, 0) + 10;
  if (reinvested) {
    draw_block_arrow(to16(x + 20), 455, 20, flow);
    x += 40;
  }
  if (!income) return;
  if (reinvested) x += draw_flow_label(flow_label_font, "Spent", flow, to16(x), flow_legend_words_bottom, 0) + 10;
  draw_value_arrow(1, flow, 20, to16(x), 455);
}
