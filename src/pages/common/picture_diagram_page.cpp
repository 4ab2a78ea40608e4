#include "pages/common/picture_diagram_page.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "case/case_records.h"
#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/elements.h"
#include "draw/diagram/flow_page.h"
#include "draw/diagram/page_setup.h"
#include "draw/diagram/text_box.h"
#include "draw/diagram/wording.h"
#include "draw/drawing.h"
#include "narratives/narrative_predicates.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_metrics.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "screens/gift_options.h"
#include "shell/numbers.h"

std::string diagram_organization_name() {
  const int k = totlist->head_save;
  if (k < 0 || static_cast<std::size_t>(k) >= charity_rec.size()) return "";
  const charity_rec_t& r = charity_rec[static_cast<std::size_t>(k)];
  return std::string(r.short_name, strnlen(r.short_name, sizeof r.short_name));
}

std::string diagram_money(double amount) {
  char text[48];
  format_drawn_amount(amount, text, 1);
  return text;
}

// A diagram shows a rate as the screen formats it, whatever device is drawing.
template <typename Format>
std::string as_screen_shows(Format format) {
  char text[48];
  const std::int16_t device = output_device;
  output_device = OUTPUT_SCREEN;
  format(text);
  output_device = device;
  return text;
}

std::string diagram_percent(double percent) {
  return as_screen_shows([&](char* text) { format_percent(text, percent, 2); });
}

double diagram_deduction(int option, double amount) { return option_loses_deduction(option) ? 0.0 : amount; }

std::string diagram_payout_rate(double percent) {
  return as_screen_shows([&](char* text) { format_payout_rate(text, percent); });
}

std::string lead_plan_full_name(int plan) {
  if (plan < 0 || plan >= 3) return "";
  const auto* kind = static_cast<const lead_plan_descriptor*>(leadin->plan_desc[plan]);
  if (kind == nullptr) kind = lead_plan_descriptor_of(static_cast<char>(leadin->char_opt[plan]));
  return kind != nullptr && kind->full_name != nullptr ? kind->full_name : "";
}

double diagram_column_width(landscape_column rule) {
  if (is_portrait()) return char_width;
  const bool automatic = windows_config->auto_text_spacing != 0;
  if (rule == landscape_column::upright_when_automatic && automatic)
    return measure_logpixels_x() * (std::min(paper_width, paper_length) / 1440.0 / 85.0) * zoom;
  // On a landscape page the paper's width holds the long side.
  if (rule == landscape_column::page_when_manual && !automatic)
    return measure_logpixels_x() * (paper_width / 1440.0 / 85.0) * zoom;
  return char_width;
}

diagram_columns::diagram_columns(landscape_column rule) : kept_(char_width) { char_width = diagram_column_width(rule); }

diagram_columns::~diagram_columns() { char_width = kept_; }

void begin_picture_diagram_page(std::int16_t row, int option) {
  std::string title;
  plan_rate_title(row, option, title);
  begin_picture_diagram_page(row, title);
}

namespace {
std::int16_t picture_row = 0;
int picture_width = 0;
double picture_top = 0;  // the pen under the heading, in device units
// Where the panels end: half a line of the page's font above its footer, as
// the footer will be drawn in that font (the diagram's own fonts, in force
// while the panels are laid out, have other line heights).
double picture_panel_end = 0;
// Where the footer of the page begun last will stand (device units).
double picture_footer_top = 0;

// Where the dark ground starts: a gutter (an eighth of an inch) over the
// drawing and the pen under the heading, still well under the heading's
// rule: in a large font the caption over the gift's arrow at the drawing's
// top stands a little over both.
double ground_gutter() { return std::trunc(measure_logpixels_y() * 0.125 * zoom); }
double picture_ground_top() { return std::min(drawing.origin_y, picture_top) - ground_gutter(); }
// Where the dark ground of the page begun last starts, and how high it may
// go: half a line under the heading's rule, which stands two lines over
// the pen under the heading.
double ground_top = 0, ground_ceiling = 0;

void fill_picture_ground() {
  ground_top = picture_ground_top();
  ground_ceiling = picture_top - 1.5 * line_height;
  fill_diagram_background_down_to(picture_footer_top, ground_top);
}
}  // namespace

void begin_picture_diagram_page(std::int16_t row, const std::string& title) {
  const int margin = page_left_margin(row);
  // A turned page is as wide as the paper's long side, as its graphs are:
  // the drawing gets the width, so that its cells keep an upright page's
  // shape and their words room.
  const int width = is_portrait() ? page_table[row].width : turned_page_columns(margin, page_table[row].width);
  picture_row = row;
  picture_width = width;
  // The drawing and its panels end above the footer the page will end
  // with: a preparer's long name in a large font makes it taller.
  picture_footer_top = page_footer_top_for(totlist, 1, agelist->num_lives != 0, margin, width);
  picture_panel_end = picture_footer_top - line_height / 2;
  draw_diagram_heading(title.c_str(), margin, width);
  picture_top = pos_y;
  advance_columns(margin);
  begin_graph_page(1, row);
  begin_diagram_page(row);
  set_world_coordinates(0);
  set_diagram_scale(width);
  drawing.origin_x = left_origin + margin * char_width;
  if (!is_portrait()) {
    // The turned page's drawing and its panel end half a line above the
    // footer: drawn lower, its texts smaller with it, and still across the
    // page's width, so that the panel ends at the page's right edge and the
    // drawing's cells get the room.
    const double bottom = picture_panel_end, height = graph_area_height * diagram.y_scale;
    if (height > 0 && bottom > drawing.origin_y && drawing.origin_y + height > bottom) {
      const double k = (bottom - drawing.origin_y) / height;
      diagram.y_scale = drawing.graph_zoom_y = diagram.y_scale * k;
      diagram.font_factor = k;
    }
    // The dark ground goes on under the panel to the footer, the panel's
    // room, leaving no white strip over the footer.
    fill_picture_ground();
    return;
  }
  // The upright diagram stands in the page's columns under its heading, and
  // ends above the footer: its panels' texts keep their size as the drawing
  // shrinks, so some lines are kept free for them.
  const double bottom = picture_footer_top - 6 * line_height;
  if (graph_area_height > 0 && bottom > drawing.origin_y) {
    const double fitted = (bottom - drawing.origin_y) / graph_area_height;
    if (fitted < diagram.y_scale) diagram.y_scale = drawing.graph_zoom_y = fitted;
  }
  // The panel under the drawing keeps the room of six of the page's lines
  // (its heading and three short paragraphs): in the largest fonts, whose
  // footer stands high, the drawing gives up some height for it.
  diagram.drawing_bottom_limit =
      static_cast<int>((picture_panel_end - 6 * line_height - drawing.origin_y) / diagram.y_scale);
  // The panel under the drawing is written down to the footer: its
  // background goes as far (its texts end half a line over it).
  fill_picture_ground();
}

void take_picture_ground_up_to(int top) {
  const double from = std::max(static_cast<double>(diagram_to_device_y(top, false)) - ground_gutter(), ground_ceiling);
  if (from >= ground_top) return;
  // Laid again whole, in one piece, over the ground nothing stands on yet.
  ground_top = from;
  fill_diagram_background_down_to(picture_footer_top, ground_top);
}

int picture_diagram_top() { return static_cast<int>(std::ceil((picture_top - drawing.origin_y) / diagram.y_scale)); }

int picture_panel_bottom() {
  return static_cast<int>((picture_panel_end - drawing.origin_y) / diagram.y_scale) - diagram.y_offset;
}

std::int16_t end_picture_diagram_page() {
  diagram.font_factor = 1.0;
  draw_page_footer(totlist, 1, agelist->num_lives != 0, page_left_margin(picture_row), picture_width, 2);
  return end_diagram_drawing();
}

namespace {
// Where a box-and-arrow page's texts end, in device units: as for the
// picture panels, half a line of the page's font above the footer.
double box_lines_end = 0;
// The page begun last and what its footer says.
std::int16_t box_frame_row = 0;
box_frame_footer box_footer;

void draw_box_frame_footer() {
  draw_page_footer(totlist, box_footer.rate_flag, box_footer.mortality_flag, page_left_margin(box_frame_row),
                   page_table[box_frame_row].width, 2);
  page_select_counter();
}
}  // namespace

bool begin_box_diagram_frame(std::int16_t page_id, bool assumptions_here, const std::function<void()>& assumptions,
                             const box_frame_footer& footer, std::int16_t& answer) {
  const double top = pos_y;
  box_frame_row = page_id;
  box_footer = footer;
  begin_graph_page(1, page_id);
  // The assumptions are page text on the white page: written in the light
  // scheme's colours (the diagram's own scheme is put in force again when
  // its page is set up).
  install_color_scheme(SCHEME_LIGHT);
  const bool portrait = is_portrait() != 0;
  if (assumptions_here) {
    assumptions();
    if (!portrait) {
      draw_box_frame_footer();
      end_diagram_drawing();
      return false;
    }
  }
  if (portrait) {
    if ((answer = static_cast<std::int16_t>(after_page_part_hook())) != 0) {
      end_diagram_drawing();
      return false;
    }
  } else {
    count_page();
    // The turned diagram under the letterhead every page has; its own
    // title names the plan.
    const double x = pos_x;
    pos_y = top;
    const int margin = page_left_margin(page_id);
    draw_diagram_letterhead(margin, turned_page_columns(margin, page_table[page_id].width));
    pos_x = x;
  }
  // The diagram ends above the footer the page will end with, which the
  // frame asks as a table's rows do: a preparer's long name in a large font
  // puts the program's name on a line of its own and the footer stands
  // higher.
  const double footer_top = page_footer_top_for(totlist, box_footer.rate_flag, box_footer.mortality_flag,
                                                page_left_margin(page_id), page_table[page_id].width);
  box_lines_end = footer_top - line_height / 2;
  begin_diagram_page(page_id, !portrait);
  // Below a long assumptions block, or on a turned page, the diagram is drawn
  // smaller, above the footer. Its background goes on a line under the
  // drawing, no lower than the footer: in a large font the legend and the
  // estate's totals, set in the page's font, reach past the drawing's foot.
  fit_diagram_above(footer_top);
  const double drawn_bottom = drawing.origin_y + drawing.vy2 * drawing.graph_zoom_y;
  fill_diagram_background_down_to(std::min(footer_top, drawn_bottom + line_height));
  return true;
}

double box_diagram_lines_bottom() { return diagram_texts_bottom(box_lines_end); }

std::int16_t end_box_diagram_frame() {
  end_graph_page(0);
  const std::int16_t answer = static_cast<std::int16_t>(after_graph_hook());
  if (answer == 0) {
    new_page_hook();
    draw_box_frame_footer();
  }
  end_diagram_drawing();
  auto_page_breaks = 0;
  return answer;
}
