#include "output/page_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "config/gift_date.h"
#include "export/export_calls.h"
#include "export/file_format.h"
#include "export/rtf.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_hooks.h"
#include "output/text_format.h"
#include "platform/bmp.h"
#include "platform/system.h"
#include "platform/wmf.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/texts.h"

std::int16_t diagram_drawing = 0;
std::int16_t footer_writing = 0;

namespace {
constexpr double title_scale = 1.455;
constexpr double footer_scale = 0.818;
// Colour index of the page rules.
constexpr std::int16_t rule_colour = 39;
// The heading and footer of a page on paper or screen: from the margin of
// the widest pages' bodies to their right edge (the estate and summary
// tables run from column 2 to 79), turned across the long side in landscape.
constexpr int frame_margin = 2;
constexpr int frame_width = 77;
// Excel puts a line with an empty left text in a wider first cell.
constexpr int excel_extra = 10;

struct remembered_heading {
  int organisation = 0;
  int program = 0;
  std::string title;
  int top_lines = 0;
  int left = 10;
  int width = 65;
  // Where the heading is drawn (`page_frame_columns`).
  int frame_left = 10;
  int frame_width = 65;
  // The font and line the heading was drawn in: its lines (the additional
  // top margin among them) are counted in them on every page of the chart.
  double font_scale = 1;
  std::int16_t font_style = 0;
  double line = 0;
} heading;

struct remembered_footer {
  const totlist_record* the_case = nullptr;
  int rate_flag = 0;
  int mortality_flag = 0;
  int left = 10;
  int width = 65;
  double value = 0;
  bool remembered = false;
} footer;

int budget_page = 0;

bool on_surface();
double page_footer_lift(double line);
double usual_footer_top(double line);

// The page's own columns while its heading or footer is drawn: a diagram
// narrows its columns for its drawing, and the frame keeps its place.
struct frame_columns_scope {
  double kept = char_width;
  frame_columns_scope() {
    if (on_surface() && windows_config->column_width > 0)
      char_width = measure_logpixels_x() * windows_config->column_width * zoom;
  }
  ~frame_columns_scope() { char_width = kept; }
  frame_columns_scope(const frame_columns_scope&) = delete;
  frame_columns_scope& operator=(const frame_columns_scope&) = delete;
};

bool on_export() { return output_device >= OUTPUT_WORD && output_device <= OUTPUT_EXCEL; }
bool on_excel() { return output_device == OUTPUT_EXCEL; }
bool on_surface() { return output_device == OUTPUT_SCREEN || output_device == OUTPUT_CHART_PRINT; }
// The pen moves as a line advance moves it: while pages are run, or output is written.
bool pen_moves() { return auto_page_breaks || !output_suppressed; }

int excel_wider(int width, const char* left_text) {
  return on_excel() && is_all_white(left_text) ? width + excel_extra : width;
}

int case_organisation() { return totlist != nullptr ? totlist->head_save : 0; }

template <class Records>
const typename Records::value_type* organisation_record(Records& records) {
  const int org = case_organisation();
  return org >= 0 && static_cast<std::size_t>(org) < records.size() ? &records[static_cast<std::size_t>(org)] : nullptr;
}

const std::vector<std::string>& organisation_lines() {
  static const std::vector<std::string> none;
  const charity_rec_t* charity = organisation_record(charity_rec);
  return charity != nullptr ? given_heading(*charity) : none;
}

bool show_heading_lines_flag() {
  const org_info_60_t* info = organisation_record(org_info_60);
  return info != nullptr && info->show_headings != 0;
}

std::string logo_file() {
  const org_info_70_t* info = organisation_record(org_info_70);
  if (info == nullptr) return {};
  return std::string(info->image_file, strnlen(info->image_file, sizeof info->image_file));
}

const char* personalization_text() {
  auto& hook = output_hooks().personalization_date;
  const char* text = hook ? hook() : nullptr;
  return text != nullptr ? text : "";
}

const char* program_text(int program) {
  auto& hook = output_hooks().program_name;
  const char* text = hook ? hook(program) : nullptr;
  return text != nullptr ? text : "";
}

const char* donor_name() { return totlist != nullptr ? totlist->name : ""; }
const char* optional_heading() { return vlm42_icons->optional_header; }

// The right-hand texts of a heading written beside the organisation's lines:
// "Prepared for:" with the name and the date, the date first without a name.
struct right_texts {
  const char* lines[3];
};
right_texts heading_right_texts() {
  const char* date = personalization_text();
  if (!is_all_white(donor_name())) return {{"Prepared for:", donor_name(), date}};
  return {{date, donor_name(), ""}};
}

// The right-hand lines that follow the logo on a document: "Prepared for:"
// with a name, the name when a date or an optional text follows, the date
// when both do (the title line carries the last one).
std::vector<const char*> document_right_lines() {
  const bool dated = !is_all_white(personalization_text());
  const bool optional = !is_all_white(optional_heading());
  std::vector<const char*> lines;
  if (!is_all_white(donor_name())) lines.push_back("Prepared for:");
  if (dated || optional) lines.push_back(donor_name());
  if (dated && optional) lines.push_back(personalization_text());
  return lines;
}

void right_line(const char* text, double scale) {
  two_part_line("", scale, 0, text, scale, 0, heading.frame_left, heading.frame_width);
}

// The heading's organisation lines under a logo.
void organisation_lines_under_logo(double scale) {
  const std::vector<std::string>& lines = organisation_lines();
  const int L = heading.frame_left, W = heading.frame_width;
  if (show_heading_lines_flag()) {
    if (!logo_on_document()) {
      for (const std::string& line : lines) two_part_line(line.c_str(), scale, FONT_BOLD, "", scale, 0, L, W);
      return;
    }
    const std::vector<const char*> rights = document_right_lines();
    const std::size_t alone = lines.size() > rights.size() ? lines.size() - rights.size() : 0;
    std::size_t r = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const char* right = i >= alone && r < rights.size() ? rights[r++] : "";
      two_part_line(lines[i].c_str(), scale, FONT_BOLD, right, scale, 0, L, W);
    }
    for (; r < rights.size(); ++r) right_line(rights[r], scale);
  } else if (logo_on_document()) {
    for (const char* right : document_right_lines()) right_line(right, scale);
  }
}

// The heading's text lines: three of the organisation's heading lines
// beside the right-hand texts, then any further heading lines.
void heading_text_lines(double scale, std::int16_t left_style) {
  const right_texts rights = heading_right_texts();
  const bool shown = heading_lines_shown();
  const std::vector<std::string>& lines = organisation_lines();
  for (std::size_t i = 0; i < 3; ++i) {
    const char* left = shown && i < lines.size() ? lines[i].c_str() : "";
    two_part_line(left, scale, left_style, rights.lines[i], scale, 0, heading.frame_left,
                  excel_wider(heading.frame_width, left));
  }
  if (shown)
    for (std::size_t i = 3; i < lines.size(); ++i)
      two_part_line(lines[i].c_str(), scale, left_style, "", scale, 0, heading.frame_left, heading.frame_width);
}

// The organisation's lines and the right-hand texts beside them, their first
// line no higher than a quarter inch under the page's top, where every
// page's first line stands; what follows keeps its place.
void heading_text_lines_inside_margin(double scale, std::int16_t left_style) {
  const double drop = pen_moves() ? std::max(0.0, page_top + measure_logpixels_y() * zoom / 4 - pos_y) : 0;
  pos_y += drop;
  heading_text_lines(scale, left_style);
  pos_y -= drop;
}

// Turned graph and diagram pages set their own texts larger than the chart
// pages; the letterhead keeps the turned chart pages' size on every turned
// page, so that it reads and stands alike from page to page.
double letterhead_scale() {
  if (is_portrait()) return 1;
  const int page = get_base_font_size();
  const double chart = static_cast<int>(windows_config->base_font_size * config_42->charts_landscape_scale);
  // Half a tenth over, so that the page's size times the scale truncates to the chart's.
  return page > 0 && chart > 0 ? (chart + 0.5) / page : 1;
}

// The letterhead's top: the thick rule, the logo and the organization's lines
// beside it; a page's heading and a diagram's go on from here.
void draw_letterhead_top(int L, int W) {
  {
    // The additional top margin in the orientation's one line, not the
    // page's own (a turned graph's larger, a closely spaced chart's
    // smaller): every letterhead of an orientation stands as low.
    const double line = line_height;
    line_height = letterhead_line();
    advance_lines(top_lines_with_offset(0));
    line_height = line;
  }
  // The rule starts at its column wherever the pen was left on the line.
  if (pen_moves()) pos_x = left_origin;
  draw_thick_rule(6, L, W);
  newline_half();
  if (logo_present()) draw_org_logo(L);
  if (!logo_on_document()) heading_text_lines_inside_margin(letterhead_scale(), FONT_BOLD);
}

// On a page, a title too long for its line beside the right-hand text steps
// down in size until it fits (no smaller than the heading's other lines).
double fitted_title_scale(const char* text, double scale, const char* right, double right_scale, int W) {
  if (!on_surface() || char_width <= 0 || is_all_white(text)) return scale;
  const double floor = scale / title_scale;
  const double kept_scale = get_font_scale();
  const std::int16_t kept_style = get_font_style();
  int room = columns_to_units(W, 0);
  // Measured first in the font the pen holds, scaled and widened for bold:
  // a title that fits by far selects no other font.
  if (kept_scale > 0) {
    const double roughly = 1.25 / kept_scale;
    const double right_width = is_all_white(right) ? 0 : measured_width(right) * right_scale * roughly;
    if (measured_width(text) * scale * roughly + right_width + columns_to_units(1, 0) <= room) return scale;
  }
  if (!is_all_white(right)) {
    set_presentation_font(right_scale, 0);
    room -= measured_width(right) + columns_to_units(1, 0);
  }
  double fitted = scale;
  for (;;) {
    set_presentation_font(fitted, FONT_BOLD);
    if (measured_width(text) <= room || fitted * 0.95 < floor) break;
    fitted *= 0.95;
  }
  set_presentation_font(kept_scale, kept_style);
  return fitted;
}

void draw_heading_block() {
  const int L = heading.frame_left, W = heading.frame_width;
  draw_letterhead_top(L, W);
  advance_lines(logo_on_document() ? 1 : 2);
  const double scale = letterhead_scale();
  if (logo_present()) organisation_lines_under_logo(scale);

  // The title line.
  const char* right = "";
  double right_scale = scale;
  const double title = title_scale * scale;
  if (!is_all_white(optional_heading())) {
    right = optional_heading();
    right_scale = title;
  } else if (logo_on_document()) {
    right = !is_all_white(personalization_text()) ? personalization_text() : donor_name();
  }
  const char* text = heading.title.c_str();
  if (config_header->print_chart_title && (!is_all_white(text) || !is_all_white(right))) {
    const double fitted = fitted_title_scale(text, title, right, right_scale, W);
    two_part_line(text, fitted, FONT_BOLD, right, right_scale, 0, L, W);
    // The line keeps the full-size title's height, so that the body starts
    // where it does on the chart's other pages.
    if (pen_moves()) pos_y += line_height * (std::max(title, right_scale) - std::max(fitted, right_scale));
  } else if (!config_header->print_chart_title && !is_all_white(right))
    two_part_line("", title, 0, right, right_scale, 0, L, excel_wider(W, ""));
  newline_half();
  draw_thick_rule(1.5, L, W);
  advance_lines(1);
}

const char* mortality_caption(int table, bool in_rate_line) {
  static const char* const captions[] = {"IRS Table LN", "IRS Table 80CNSMT", "IRS Table 90CM", "IRS Table 2000CM",
                                         "IRS Table 2010CM"};
  if (in_rate_line) return captions[std::clamp(table, 0, 4)] + 4;  // "Table ..."
  return table >= 0 && table <= 4 ? captions[table] : "";
}

// Pictures on the devices that take them as documents' pictures: the picture
// is recorded as a metafile of its own box.
platform::Metafile record_picture(const platform::Metafile& source, int width, int height) {
  platform::WmfRecorder recorder(*measure_dc);
  const platform::Rect box{0, 0, width, height};
  platform::play_metafile_in_box(recorder, source, box);
  return recorder.finish(box, measure_logpixels_x());
}
}  // namespace

// ---- margins and offsets

int left_margin_with_offset(int margin) {
  const int m = std::max(0, diagram_drawing ? margin : margin + config_header->left_margin_offset);
  set_export_left_margin(m);
  return m;
}

int file_left_margin(int margin) {
  return std::max(0, file_output ? margin + config_header->left_margin_offset : margin);
}

namespace {
// The most of the heading offset the pages drawn take (top_margin_kept).
int top_margin_most = std::numeric_limits<int>::max();
}  // namespace

// The additional top margin takes at most a third of the page's lines: a
// larger one (up to 100 lines may be set) pushed the heading past the page's
// foot, leaving no room for what the page is for.
int top_lines_with_offset(int n) {
  const int offset = std::min<int>(config_header->top_margin_offset, top_margin_most);
  return std::clamp(n + offset, 0, std::max(n, lines_per_page / 3));
}

top_margin_kept::top_margin_kept(int lines) : kept_(top_margin_most) {
  top_margin_most = std::min(top_margin_most, lines);
}
top_margin_kept::~top_margin_kept() { top_margin_most = kept_; }

double letterhead_line() {
  // Spaced as the page metrics space the lines: by the size of the
  // orientation's charts (a turned page's letterhead is set in it), or by
  // the spacing set by hand, or the chart file's.
  if (!windows_config->auto_text_spacing || output_device == OUTPUT_CHART_PRINT)
    return spaced_line_height(windows_config->line_spacing);
  const int size = is_portrait() ? windows_config->base_font_size
                                 : static_cast<int>(windows_config->base_font_size * config_42->charts_landscape_scale);
  return spaced_line_height(size / 10.0);
}

void page_frame_columns(int& left, int& width) {
  if (!on_surface() || char_width <= 0) return;
  left = std::max(0, frame_margin + config_header->left_margin_offset);
  width = is_portrait() ? frame_width : turned_page_columns(frame_margin, frame_width);
}

double page_frame_right() {
  if (!on_surface() || char_width <= 0) return 0;
  const frame_columns_scope columns;
  return columns_to_units(heading.frame_left + heading.frame_width, 0);
}

double page_frame_left() {
  if (!on_surface() || char_width <= 0) return 0;
  const frame_columns_scope columns;
  return columns_to_units(heading.frame_left, 0);
}

double printed_frame_right() {
  if (on_surface()) return page_frame_right();
  if (char_width <= 0 || windows_config->column_width <= 0) return 0;
  // The frame's columns as the printed page has them, in this device's units.
  const double column = measure_logpixels_x() * windows_config->column_width * zoom;
  const int left = std::max(0, frame_margin + config_header->left_margin_offset);
  const int width = is_portrait() ? frame_width : turned_page_columns(frame_margin, frame_width);
  return (left + width) * column;
}

// ---- headings

void draw_page_heading(int organisation, int program, const char*, const char* title, int, int, int top_lines, int left,
                       int width, int) {
  heading.organisation = organisation;
  heading.program = program;
  heading.title.assign(title != nullptr ? title : "", 0, 103);
  heading.top_lines = top_lines;
  heading.left = left;
  heading.width = width;
  heading.frame_left = left;
  heading.frame_width = width;
  heading.font_scale = get_font_scale();
  heading.font_style = get_font_style();
  heading.line = line_height;
  {
    const frame_columns_scope columns;
    page_frame_columns(heading.frame_left, heading.frame_width);
    draw_heading_block();
  }
  count_page();
}

void draw_numbered_page_heading(int page_flags, int program, int organisation, const char* title, double present_value,
                                int left, int width) {
  draw_page_heading(organisation, program, "", title, 0, 0, top_lines_with_offset(0), left, width, 1);
  if (present_value != 0) print_centered_line("(Present Value)", left, width, 1);
  advance_lines(1);
  if (!(page_flags & 0x8000)) {
    set_font_italic(1);
    print_text_line(("Page " + std::to_string(page_flags + 1)).c_str(), left, 3);
    set_font_plain(1);
  }
}

void redraw_page_heading() {
  // A page break may come in a note's smaller lines or a bold row: the
  // heading stands where the first page's does, and the page goes on in
  // the font and line it broke in.
  const double scale = get_font_scale(), line = line_height;
  const std::int16_t style = get_font_style();
  const bool refont = heading.line > 0 && (scale != heading.font_scale || style != heading.font_style);
  if (refont) set_presentation_font(heading.font_scale, heading.font_style);
  if (heading.line > 0) line_height = heading.line;
  draw_page_heading(heading.organisation, heading.program, "", heading.title.c_str(), 0, 0, heading.top_lines,
                    heading.left, heading.width, 1);
  if (refont) set_presentation_font(scale, style);
  line_height = line;
}

void draw_diagram_letterhead(int left, int width) {
  heading.left = heading.frame_left = left;
  heading.width = heading.frame_width = width;
  const frame_columns_scope columns;
  page_frame_columns(heading.frame_left, heading.frame_width);
  const int L = heading.frame_left, W = heading.frame_width;
  draw_letterhead_top(L, W);
  if (logo_present()) organisation_lines_under_logo(letterhead_scale());
  newline_half();
  draw_thick_rule(1.5, L, W);
  newline_half();
}

int heading_left() { return heading.left; }
int heading_width() { return heading.width; }

void draw_diagram_heading(const char* title, int left, int width) {
  const bool upright = is_portrait();
  // Turned, the letterhead's lines are set in the turned chart pages' size,
  // as every turned letterhead is: a fixed fraction of the diagram pages'
  // larger font fell a tenth of a point short of it, and the date started
  // 3 px right of the other pages' date.
  const double text_scale = upright ? 1.0 : letterhead_scale();
  const double big_scale = upright ? 1.65 : 1.75;
  heading.left = left;
  heading.width = width;
  const frame_columns_scope columns;
  page_frame_columns(left, width);
  heading.frame_left = left;
  heading.frame_width = width;
  const double start = pos_y;
  draw_thick_rule(6, left, width);
  if (logo_on_document())
    advance_lines(1);
  else
    newline_half();
  if (logo_present()) draw_org_logo(left);
  if (!logo_on_document()) heading_text_lines_inside_margin(text_scale, 0);
  const double target = start + measure_logpixels_y() * zoom * 1.5 - line_height * (text_scale / 2 + big_scale);
  if (pen_moves()) {
    const double moved = target - pos_y;
    pos_x = left_origin;
    // Under the organization's last heading line where its lines run lower
    // (five of them), not over it.
    pos_y = std::max(target, pos_y);
    if ((output_device == OUTPUT_WORD || output_device == OUTPUT_WORDPERFECT) && !logo_on_document() && moved > 0) {
      const int points = std::max(1, static_cast<int>(moved * 72 / measure_logpixels_y()));
      SetStyle(static_cast<std::int16_t>(points), 0, 0, 0);
      NextLine(1);
      set_font_plain(1);
    } else if (texts_flow_in_paragraphs() && !logo_on_document() && moved > 0 && line_height > 0) {
      // An RTF document's lines are all the page's line: the room in whole
      // lines, to the nearest, or the title and the picture under it stood
      // two lines higher than a page of text's title, and the footer a line
      // higher than a page of text's.
      if (FileFormat* document = document_writer())
        for (long n = std::lround(moved / line_height); n > 0; --n) document->NextLine();
    }
  }
  if (logo_on_document())
    for (const char* right : document_right_lines()) right_line(right, text_scale);
  const char* right = "";
  double right_scale = big_scale;
  if (!is_all_white(optional_heading())) {
    right = optional_heading();
  } else if (logo_on_document()) {
    right = !is_all_white(personalization_text()) ? personalization_text() : donor_name();
    right_scale = text_scale;
  }
  // A title too long for its line steps down as a chart's does; its line
  // keeps the full-size title's height, so the drawing stands as it does
  // under a short one.
  const double fitted = fitted_title_scale(title, big_scale, right, right_scale, width);
  two_part_line(title, fitted, FONT_BOLD, right, right_scale, 0, left, width);
  if (pen_moves()) pos_y += line_height * (std::max(big_scale, right_scale) - std::max(fitted, right_scale));
  newline_half();
  draw_thick_rule(0.5, left, width);
  advance_lines(2);
}

// ---- footer

void set_footer_params(const totlist_record* the_case, int rate_flag, int mortality_flag, int left, int width,
                       double value) {
  footer = {the_case, rate_flag, mortality_flag, left, width, value, true};
}

bool page_footer_remembered() { return footer.remembered; }
void forget_page_footer() { footer.remembered = false; }

void draw_remembered_footer() {
  if (!footer.remembered) return;
  const remembered_footer kept = footer;
  draw_page_footer(kept.the_case, kept.rate_flag, kept.mortality_flag, kept.left, kept.width, kept.value);
}

namespace {
struct balance_state {
  std::map<std::pair<std::int16_t, int>, double> early;  // (row, page) -> lines
  std::int16_t row = -1;
  int counting_first = -1, drawn_index = -1;
  double last_line = 0, last_row_line = 0;
  int body_lines = 0, row_lines = 0;
  // What the line being written holds so far, for the rows of figures.
  int line_texts = 0, figure_rows = 0;
  bool line_figure = false, line_counted = false;
  bool continued = false;
  // The page being written opens with a block's title, so far; its last
  // line is a block's title.
  bool titled = false, last_titled = false;
  // The page being written opens with the parts of a row on the page before.
  bool parted = false;
  // While a row with its parts is written: the page it started on and the
  // rows of that page before it (-1 when none is written).
  int parts_page = -1, parts_rows = 0;
  // A row with parts begun: the page its first text lands on holds it.
  bool parts_begun = false;
  // The pages of the part counted before the one being written.
  std::vector<counted_page> ended;
  bool paragraph = false;      // the formatter is laying out a line of a paragraph
  bool heads = false;          // a table's column heads are written
  bool year_row = false;       // the next text written is a year row's year
  std::vector<int> year_rows;  // of each page counted, from the part's first
  std::set<int> consulted;     // pages whose early break the count looked up
};
balance_state balance;

// The scale whose line the lines written keep; 0 when they follow the font.
double pitch_scale = 0;

// The place in its row of the page being written, -1 when unknown.
int balanced_page_now() {
  if (balance.row < 0) return -1;
  if (balance.counting_first >= 0) return balance.counting_first + page_counter - 1;
  if (balance.drawn_index >= 0 && wanted_page >= 1) return balance.drawn_index - wanted_page + page_counter;
  return -1;
}
}  // namespace

KeptLinePitch::KeptLinePitch(double scale) : kept_(pitch_scale) { pitch_scale = scale; }
KeptLinePitch::~KeptLinePitch() { pitch_scale = kept_; }

namespace {
// The page's line, the scale whose pitch it keeps and its text height, for
// the page breaks (PageLineAtBreaks); 0 where breaks keep the line they
// come in.
double break_line = 0, break_pitch = 0, break_text = 0;
}  // namespace

PageLineAtBreaks::PageLineAtBreaks(double line, double scale)
    : line_(break_line), scale_(break_pitch), text_(break_text) {
  break_line = line;
  break_pitch = scale;
  break_text = text_height;
}
PageLineAtBreaks::~PageLineAtBreaks() {
  break_line = line_;
  break_pitch = scale_;
  break_text = text_;
}

BreakInPageLine::BreakInPageLine() : line_(line_height), pitch_(pitch_scale), text_(text_height) {
  if (break_line <= 0) return;
  line_height = break_line;
  pitch_scale = break_pitch;
  text_height = break_text;
}
BreakInPageLine::~BreakInPageLine() {
  line_height = line_;
  pitch_scale = pitch_;
  text_height = text_;
}

double unscaled_line() {
  const double scale = pitch_scale > 0 ? pitch_scale : get_font_scale() > 0 ? get_font_scale() : 1;
  return line_height / scale;
}

void forget_balanced_breaks(std::int16_t row) {
  for (auto it = balance.early.begin(); it != balance.early.end();)
    it = row < 0 || it->first.first == row ? balance.early.erase(it) : std::next(it);
}

void count_balanced_from(std::int16_t row, int first) {
  balance.row = first >= 0 ? row : -1;
  balance.counting_first = first;
  balance.drawn_index = -1;
  balance.year_row = false;
  balance.year_rows.clear();
  balance.consulted.clear();
  if (first < 0) return;
  // A new count of the part forgets what an earlier one found from here on.
  for (auto it = balance.early.begin(); it != balance.early.end();)
    it = it->first.first == row && it->first.second >= first ? balance.early.erase(it) : std::next(it);
  balance.continued = false;
  balance.ended.clear();
  balance.body_lines = balance.row_lines = balance.figure_rows = balance.line_texts = 0;
  balance.line_figure = balance.line_counted = balance.titled = balance.parted = balance.last_titled = false;
  balance.parts_page = -1;
  balance.parts_begun = false;
}

void draw_balanced_page(std::int16_t row, int index) {
  balance.row = index >= 0 ? row : -1;
  balance.drawn_index = index;
  balance.counting_first = -1;
}

void set_balanced_break(std::int16_t row, int index, double lines) {
  if (lines > 0)
    balance.early[{row, index}] = lines;
  else
    balance.early.erase({row, index});
}

double balanced_break(std::int16_t row, int index) {
  const auto found = balance.early.find({row, index});
  return found != balance.early.end() ? found->second : 0;
}

void note_year_row() { balance.year_row = true; }

const std::vector<int>& counted_year_rows() { return balance.year_rows; }

const std::set<int>& consulted_balanced_breaks() { return balance.consulted; }

void note_body_text(const char* text) {
  if (footer_writing || starting_page || balance.heads) return;
  if (balance.parts_begun) {
    balance.parts_begun = false;
    balance.parts_page = page_counter;
    balance.parts_rows = balance.row_lines;
  }
  if (balance.year_row && balance.counting_first >= 0 && page_counter >= 1) {
    const auto page = static_cast<std::size_t>(page_counter - 1);
    if (balance.year_rows.size() <= page) balance.year_rows.resize(page + 1, 0);
    ++balance.year_rows[page];
  }
  balance.year_row = false;
  // (The part's first page is counted too, for what the balancing may take
  // from it.)
  if (!balance.continued && balance.counting_first < 0) return;
  if (balance.body_lines == 0 || pos_y != balance.last_line) {
    ++balance.body_lines;
    // A block's title stands alone on its line, outside a paragraph.
    std::string_view words(text);
    while (!words.empty() && words.back() == ' ') words.remove_suffix(1);
    balance.last_titled = !balance.paragraph && !words.empty() && words.back() == ':';
    if (balance.body_lines == 1) balance.titled = balance.last_titled;
  } else {
    if (balance.body_lines == 1) balance.titled = false;
    balance.last_titled = false;
  }
  balance.last_line = pos_y;
  if (balance.paragraph) return;
  if (balance.row_lines == 0 || pos_y != balance.last_row_line) {
    ++balance.row_lines;
    balance.line_texts = 0;
    balance.line_figure = balance.line_counted = false;
  }
  balance.last_row_line = pos_y;
  ++balance.line_texts;
  // A figure starts with its digits, after a sign, a "$" or a "(" (a step
  // number "[12]" is none).
  const char* figure = text + std::strspn(text, " $-(");
  balance.line_figure = balance.line_figure || (*figure >= '0' && *figure <= '9');
  if (!balance.line_counted && balance.line_texts >= 2 && balance.line_figure) {
    ++balance.figure_rows;
    balance.line_counted = true;
  }
}

namespace {
counted_page page_being_written() {
  return {balanced_page_now(), balance.continued, balance.body_lines, balance.row_lines,
          balance.figure_rows, balance.titled,    balance.parted,     balance.last_titled};
}
}  // namespace

std::vector<counted_page> counted_pages() {
  std::vector<counted_page> pages = balance.ended;
  if (balance.counting_first >= 0) pages.push_back(page_being_written());
  return pages;
}

ParagraphLine::ParagraphLine() : kept_(balance.paragraph) { balance.paragraph = true; }
ParagraphLine::~ParagraphLine() { balance.paragraph = kept_; }

TableHeads::TableHeads() : kept_(balance.heads) { balance.heads = true; }
TableHeads::~TableHeads() { balance.heads = kept_; }

// The row's page is the page its first text lands on: a break asked for
// before it (room for the row and its parts) is taken by that text.
RowWithParts::RowWithParts() : kept_(balance.parts_page) {
  balance.parts_page = -1;
  balance.parts_begun = true;
}
RowWithParts::~RowWithParts() {
  balance.parts_page = kept_;
  balance.parts_begun = false;
}

void begin_continued_body() {
  if (balance.counting_first >= 0) {
    // The page counter has already moved on to the new page.
    balance.ended.push_back(page_being_written());
    --balance.ended.back().page;
  }
  // The row stood on the page left, its parts go on.
  balance.parted = balance.parts_page == page_counter - 1 && balance.row_lines > balance.parts_rows;
  balance.parts_page = -1;
  balance.continued = true;
  balance.titled = balance.last_titled = false;
  balance.body_lines = 0;
  balance.row_lines = 0;
  balance.figure_rows = 0;
  balance.line_texts = 0;
  balance.line_figure = balance.line_counted = false;
}

namespace {
// Where the footer block ends: 7/8 inch above the paper's foot, rounded in
// the count's pixels.
double footer_bottom_units() {
  return count_pixels_to_device(
      std::floor((static_cast<double>(paper_length) - 1260) * count_resolution / 1440.0 + 0.5));
}

// Whether the remembered footer's first line stays empty: the conditions
// under which draw_page_footer writes no text over its rule.
bool footer_first_line_blank() {
  if (footer.rate_flag && config_header->irs_rate_line != 2) return false;
  if (footer.mortality_flag && show_mortality_table_in_footer()) return false;
  if (config_header->print_program_name && *program_text(heading.program) != 0) return false;
  const char* initials = footer.the_case != nullptr ? footer.the_case->initials : "";
  return is_all_white(initials);
}
}  // namespace

double balanced_early_lines() {
  const int now = balanced_page_now();
  if (now < 0) return 0;
  if (balance.counting_first >= 0) balance.consulted.insert(now);
  const auto found = balance.early.find({balance.row, now});
  return found != balance.early.end() ? found->second : 0;
}

double page_text_bottom() {
  const double paper = std::floor(static_cast<double>(paper_length) * measure_logpixels_y() / 1440.0 + 0.5) * zoom;
  if (!footer.remembered) return paper + page_top;
  // A line of the unscaled font must end a quarter line above the footer's
  // first line: a line ending on it reads as one of the footer's.
  const double unscaled = unscaled_line();
  const double bottom = footer_bottom_units();
  // A footer that writes nothing over its rule (no rate, table, initials or
  // program line) leaves its first line to the page.
  const double blank = footer_first_line_blank() ? footer_scale : 0;
  return bottom * zoom - (5.25 - blank + balanced_early_lines()) * unscaled + page_top - page_footer_lift(unscaled);
}

double page_footer_top() { return usual_footer_top(line_height) - page_footer_lift(line_height); }

double page_footer_top_for(const totlist_record* the_case, int rate_flag, int mortality_flag, int left, int width) {
  const remembered_footer kept = footer;
  footer = {the_case, rate_flag, mortality_flag, left, width, 0, true};
  const double top = page_footer_top();
  footer = kept;
  return top;
}

double document_footer_top() {
  // The blank lines over a page of text's footer end at the footer's top in
  // RTF, whose document sets every line as the program counts it, and one
  // of the footer's smaller lines above it in Word and WordPerfect. A
  // picture that ends the page ends where its footer then stands as a page
  // of text's does, as LibreOffice shows the documents: at the top in RTF,
  // one and a half of the footer's lines above it in Word and WordPerfect.
  return page_footer_top() - (texts_flow_in_paragraphs() ? 0 : 1.5 * line_height * footer_scale);
}

int turned_page_columns(int margin, int width) {
  if (char_width <= 0) return width;
  // The page stands a quarter inch in from the paper's edges; the long side
  // is the turned page's width whichever way the paper was handed over.
  const double paper = std::max(paper_width, paper_length) / 1440.0 * measure_logpixels_x() * zoom;
  const double edge = 0.25 * measure_logpixels_x() * zoom;
  const int columns = static_cast<int>((paper - 2 * edge) / char_width) - 2 * margin;
  return std::max(width, columns);
}

namespace {
// The disclaimer a case's footer ends with: none where its number names
// no disclaimer the configuration holds.
const std::vector<std::string>* footer_disclaimer(const totlist_record* the_case) {
  const int disclaimer = the_case != nullptr ? the_case->num_disc : 0;
  if (disclaimer < 0 || disclaimer >= config_header->num_disclaimers ||
      static_cast<std::size_t>(disclaimer) >= disclaimers.size())
    return nullptr;
  return &disclaimers[static_cast<std::size_t>(disclaimer)];
}

// The footer's lines, in its font and line: the program's name on a line of
// its own where a preparer's name takes the rate line's left, the rate
// line, the rule and the disclaimer.
void write_footer_lines(const totlist_record* the_case, int rate_flag, int mortality_flag, int left, int width) {
  const char* initials = the_case != nullptr ? the_case->initials : "";
  std::string label = is_all_white(initials) ? "" : std::string("Prepared by: ") + initials;
  std::string program = config_header->print_program_name ? program_text(heading.program) : "";
  if (label.empty()) label.swap(program);
  const int rate_mode = config_header->irs_rate_line;
  const bool show_table = mortality_flag && show_mortality_table_in_footer();
  const int table = the_case != nullptr ? the_case->ask_mort_table : 0;
  bool written = false;
  const auto program_line_alone = [&] {
    if (!program.empty()) print_label_value_row(program.c_str(), "", left, excel_wider(width, ""), 1);
  };
  if (show_table && (!rate_flag || rate_mode == 2)) {
    program_line_alone();
    print_label_value_row(label.c_str(), mortality_caption(table, false), left, width, 1);
    written = true;
  }
  if (rate_flag && rate_mode != 2) {
    program_line_alone();
    std::string text = "IRS Discount Rate";
    if (rate_mode == 1 && the_case != nullptr && !is_all_white(the_case->monthdate))
      text += std::string(" for ") + the_case->monthdate;
    char percent[40];
    format_percent(percent, (the_case != nullptr ? the_case->irs_rate : 0) * 100, 4);
    text += std::string(" is ") + percent;
    if (show_table) text += std::string(", ") + mortality_caption(table, true);
    print_label_value_row(label.c_str(), text.c_str(), left, excel_wider(width, label.c_str()), 1);
    written = true;
  }
  if (!written) {
    if (!program.empty())
      print_label_value_row(label.c_str(), program.c_str(), left, excel_wider(width, label.c_str()), 1);
    else
      print_text_line(label.c_str(), left, 1);
  }
  newline_half();
  draw_thick_rule(1.5, left, width);
  newline_half();

  if (const std::vector<std::string>* disclaimer = footer_disclaimer(the_case))
    format_text_lines(*disclaimer, left, width);
}

// The paper's length and the printable part's lowest line on it (a quarter
// inch in from the paper's foot), in output units.
double paper_pixels_long() {
  return std::floor(static_cast<double>(paper_length) * measure_logpixels_y() / 1440.0 + 0.5) * zoom;
}
double printable_foot() { return paper_pixels_long() - 2 * 0.25 * measure_logpixels_y() * zoom + page_top; }

// Whether the remembered footer's lines may take more than `room` under a
// page of the line `line`, told from the texts' widths in the page's font
// without setting the footer's: its lines of text (the program's name on a
// line of its own where a preparer's name takes the rate line's left) and
// the disclaimer's lines at the most they wrap into, its words a tenth
// wider than the footer's smaller font sets them. Only a footer that may
// not fit is measured in its own font: a usual footer leaves the page as
// it was.
bool footer_may_outgrow_measured(double line, double room, int width) {
  const double f = line * footer_scale;
  const totlist_record* the_case = footer.the_case;
  const bool named = the_case != nullptr && !is_all_white(the_case->initials);
  const bool program = config_header->print_program_name && *program_text(heading.program) != 0;
  const int rate_mode = config_header->irs_rate_line;
  const bool show_table = footer.mortality_flag && show_mortality_table_in_footer();
  const bool rate_line = (show_table && (!footer.rate_flag || rate_mode == 2)) || (footer.rate_flag && rate_mode != 2);
  double travel = (named && program && rate_line ? 2 : 1) * f + f + 1.5 * measure_logpixels_y() * 1.5 / 72 * zoom;
  if (const std::vector<std::string>* disclaimer = footer_disclaimer(the_case)) {
    const double scale = get_font_scale() > 0 ? get_font_scale() : 1;
    const auto wide = [&](std::string_view text) {
      return measured_width(text) * footer_scale / scale * 1.1 + static_cast<double>(text.size());
    };
    const double usable = columns_to_units(width, 0);
    // The disclaimer's lines run on into paragraphs, an empty one between.
    std::vector<std::string> paragraphs(1);
    for (const std::string& text : *disclaimer) {
      if (is_all_white(text.c_str())) {
        travel += f;
        paragraphs.emplace_back();
      } else {
        paragraphs.back() += text + " ";
      }
    }
    for (const std::string& text : paragraphs) {
      if (text.empty()) continue;
      double longest = 0;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        longest = std::max(longest, wide(std::string_view(text).substr(at, end - at)));
        at = end + 1;
      }
      const double lines = usable > longest ? std::ceil(wide(text) / (usable - longest)) : 1.0 + text.size();
      travel += std::max(1.0, lines) * f;
    }
  }
  // (A line to spare for the block's own line heights.)
  return travel + f > room;
}

// The last answer of footer_may_outgrow_measured and what it was told
// from: a page asks at every line it lays out, and measuring the
// disclaimer's words each time slowed laying out pages twofold.
struct outgrow_question {
  const totlist_record* the_case = nullptr;
  std::string initials;
  int disclaimer = 0, rate_flag = 0, mortality_flag = 0, program = 0, rate_mode = 0, width = 0;
  bool program_line = false, table_line = false;
  std::int16_t style = 0;
  double line = 0, room = 0, scale = 0, zoom = 0, columns = 0;
  int pixels = 0;
  bool operator==(const outgrow_question&) const = default;
};
struct outgrow_answer {
  outgrow_question question;
  std::vector<std::string> disclaimer;
  bool outgrows = false;
};
std::optional<outgrow_answer> last_outgrow;

bool footer_may_outgrow(double line, double room, int width) {
  const totlist_record* the_case = footer.the_case;
  const int disclaimer = the_case != nullptr ? the_case->num_disc : 0;
  const outgrow_question question{the_case,
                                  the_case != nullptr ? the_case->initials : "",
                                  disclaimer,
                                  footer.rate_flag,
                                  footer.mortality_flag,
                                  heading.program,
                                  config_header->irs_rate_line,
                                  width,
                                  config_header->print_program_name != 0,
                                  show_mortality_table_in_footer() != 0,
                                  get_font_style(),
                                  line,
                                  room,
                                  get_font_scale(),
                                  zoom,
                                  char_width,
                                  measure_logpixels_y()};
  static const std::vector<std::string> none;
  const std::vector<std::string>* disclaimer_lines = footer_disclaimer(the_case);
  const std::vector<std::string>& lines = disclaimer_lines != nullptr ? *disclaimer_lines : none;
  if (last_outgrow && last_outgrow->question == question && last_outgrow->disclaimer == lines)
    return last_outgrow->outgrows;
  last_outgrow = outgrow_answer{question, lines, footer_may_outgrow_measured(line, room, width)};
  return last_outgrow->outgrows;
}

// What the remembered footer's lines take on paper under a page of the
// line `line`, measured once for each page: the page must know the
// footer's top before its last lines are laid out, and the footer stands
// where they were told it would, whichever page was drawn before.
struct footer_measure {
  const totlist_record* the_case = nullptr;
  int rate_flag = 0, mortality_flag = 0;
  std::string initials;
  int disclaimer = 0, program = 0, rate_mode = 0, page = 0;
  bool program_line = false, portrait = false;
  double line = 0, zoom = 0, columns = 0, paper = 0;
  bool operator==(const footer_measure&) const = default;
};
// (A page's line and a smaller table's each keep theirs.)
std::vector<std::pair<footer_measure, double>> footer_measured;
bool footer_measuring = false;

double footer_travel(double line, int left, int width) {
  const footer_measure now{footer.the_case,
                           footer.rate_flag,
                           footer.mortality_flag,
                           footer.the_case != nullptr ? footer.the_case->initials : "",
                           footer.the_case != nullptr ? footer.the_case->num_disc : 0,
                           heading.program,
                           config_header->irs_rate_line,
                           page_counter,
                           config_header->print_program_name != 0,
                           is_portrait() != 0,
                           line,
                           zoom,
                           char_width,
                           paper_pixels_long()};
  for (const auto& [measure, travel] : footer_measured)
    if (measure == now) return travel;
  footer_measuring = true;
  const double scale = get_font_scale(), kept_line = line_height;
  const std::int16_t style = get_font_style(), writing = footer_writing;
  footer_writing = 1;
  set_font_plain(footer_scale);
  line_height = line * footer_scale;
  const double travel =
      pen_travel([&] { write_footer_lines(footer.the_case, footer.rate_flag, footer.mortality_flag, left, width); });
  set_presentation_font(scale, style);
  line_height = kept_line;
  footer_writing = writing;
  footer_measuring = false;
  if (footer_measured.size() >= 8 || (!footer_measured.empty() && footer_measured.front().first.page != page_counter))
    footer_measured.clear();
  footer_measured.emplace_back(now, travel);
  return travel;
}

// The footer block's top under a page of the line `line`: its usual
// place, or higher on paper where its lines, taking `travel`, would end
// past the printable part (a disclaimer wrapped into more lines in a large
// font, a preparer's name with the program's on a line of its own).
double usual_footer_top(double line) { return footer_bottom_units() * zoom - 4 * line + page_top; }
double footer_block_top(double line, double travel) {
  return std::min(usual_footer_top(line), printable_foot() - travel);
}

// How far above its usual place the remembered footer starts under a page
// of the line `line`, as its drawing will place it. Documents lay out
// their own footers.
double page_footer_lift(double line) {
  if (!on_surface() || !footer.remembered || footer_measuring || footer_writing || measure_dc == nullptr) return 0;
  const double usual = usual_footer_top(line);
  const frame_columns_scope columns;
  int left = footer.left, width = footer.width;
  page_frame_columns(left, width);
  if (!footer_may_outgrow(line, printable_foot() - usual, width)) return 0;
  return usual - footer_block_top(line, footer_travel(line, left, width));
}
}  // namespace

void draw_page_footer(const totlist_record* the_case, int rate_flag, int mortality_flag, int left, int width,
                      double value) {
  set_footer_params(the_case, rate_flag, mortality_flag, left, width, value);
  const frame_columns_scope columns;
  page_frame_columns(left, width);
  struct Writing {
    Writing() { footer_writing = 1; }
    ~Writing() { footer_writing = 0; }
  } writing;
  const std::int16_t was_starting = starting_page;
  starting_page = 1;
  const double unscaled = line_height;
  const double top = usual_footer_top(unscaled);
  set_font_plain(footer_scale);
  line_height = unscaled * footer_scale;
  if (texts_flow_in_paragraphs() || on_export()) {
    FileFormat* const document = output_suppressed || on_excel() ? nullptr : document_writer();
    // (A row whose first text turned the page has begun its columns.)
    if (document != nullptr) document->FooterFollows();
    const double room = (top - pos_y) / (texts_flow_in_paragraphs() ? unscaled : line_height);
    // An RTF document's footer stands at its top, where the printed page has
    // it (a line above it, a full page's last line ran into its room, and
    // its footer stood lower than the others). Word and WordPerfect keep a
    // line to spare, as a workbook does a row: their pages of a smaller
    // table's lines run lower than counted.
    int lines = texts_flow_in_paragraphs() ? static_cast<int>(std::floor(room)) : static_cast<int>(room) - 1;
    if (logo_on_document()) lines = lines - 2 == 0 ? lines - 1 : lines - 2;
    if (lines > 0) advance_lines(lines);
    // What is left of a line goes on as a shorter one, so that the footer
    // stands where it is told on every page that has room for it, not up to
    // a line higher as the whole lines fall (a page's footer stood up to a
    // line higher than the next page's). A workbook's rows have no height to
    // share.
    const double part = room - std::floor(room);
    if (lines >= 0 && document != nullptr && part > 0.05) {
      document->ShortBlankLine(part);
      advance_lines(1);
    }
  }
  if (pen_moves()) {
    pos_x = left_origin;
    pos_y = top;
    // On paper where the page was told it would stand (page_footer_top).
    if (on_surface())
      pos_y =
          footer_block_top(unscaled,
                           pen_travel([&] { write_footer_lines(the_case, rate_flag, mortality_flag, left, width); }));
  }
  write_footer_lines(the_case, rate_flag, mortality_flag, left, width);

  set_font_plain(1);
  line_height = unscaled;
  starting_page = was_starting;
}

// ---- lines and rules

void newline_half() {
  if (!pen_moves()) return;
  pos_x = left_origin;
  pos_y += line_height / 2;
}

void draw_thick_rule(double points, int left, int width) {
  const double t = measure_logpixels_y() * points / 72 * zoom;
  if (on_export()) {
    SetIndents(left, 0, 0);
    if (points <= 1.5)
      export_rule_line('-', static_cast<std::int16_t>(width), 6, 6);
    else
      export_rule_line('*', static_cast<std::int16_t>(width), 0, 6);
  }
  if (!output_suppressed) {
    if (FileFormat* document = document_writer()) document->TopBorder(1);
    if (on_surface() && draw_dc != nullptr) {
      auto& colour = output_hooks().color_to_rgb;
      const platform::PenSpec pen{platform::PS_SOLID, std::max(1, static_cast<int>(std::lround(t))),
                                  colour ? colour(rule_colour) : platform::Colour{0}};
      const platform::PenSpec old = draw_dc->select_pen(pen);
      const int x = static_cast<int>(pos_x) + columns_to_units(left, 0);
      const int y = static_cast<int>(pos_y + t / 2);
      draw_dc->move_to(x, y);
      draw_dc->line_to(x + columns_to_units(width, 0), y);
      draw_dc->select_pen(old);
    }
  }
  if (pen_moves()) {
    pos_x = left_origin;
    pos_y += 1.5 * t;
  }
}

void two_part_line(const char* left_text, double left_scale, std::int16_t left_style, const char* right_text,
                   double right_scale, std::int16_t right_style, int column, int width) {
  const double unscaled = line_height;
  left_text = left_text != nullptr ? left_text : "";
  right_text = right_text != nullptr ? right_text : "";
  // The left text's move to its column gives a document its indent; a
  // second one would count twice where indents add up (WordPerfect).
  if (on_export() && output_device != OUTPUT_WORDPERFECT) SetIndents(column, 0, 0);
  set_presentation_font(left_scale, left_style);
  if (texts_flow_in_paragraphs()) {
    // The right-hand text ends at the right edge, as on the printed page: a
    // right tab at the right margin, where the footer's rows end whatever
    // the page's columns, which a text longer than 22 columns grows left from
    // instead of wrapping.
    if (FileFormat* document = document_writer()) document->AddTabStop(2, rtf_text_area_width() - 22 * 140, 22);
    emit_text((std::string(left_text) + "\t" + right_text).c_str());
  } else {
    move_to_column(column);
    write_left(left_text, width - 22);
    set_presentation_font(right_scale, right_style);
    // On a page the right-hand text ends at the right margin, where the
    // heading's rules end (measured fonts leave a left-aligned one short of it);
    // a Word or WordPerfect document's at its page's right edge, where the
    // footer's texts end, as in the RTF file.
    if (on_surface() || output_device == OUTPUT_WORD || output_device == OUTPUT_WORDPERFECT)
      write_right(right_text, 22);
    else
      write_left(right_text, 22);
  }
  line_height = unscaled * std::max(left_scale, right_scale);
  advance_lines(1);
  set_font_plain(1);
  line_height = unscaled;
}

// ---- logo and heading lines

bool logo_present() { return !is_all_white(logo_file().c_str()) && !on_excel(); }

bool logo_on_document() {
  return logo_present() &&
         (texts_flow_in_paragraphs() || output_device == OUTPUT_WORD || output_device == OUTPUT_WORDPERFECT);
}

bool heading_lines_shown() { return !logo_present() && show_heading_lines_flag(); }

int heading_line_count() {
  const int n = static_cast<int>(organisation_lines().size());
  const int m = std::max(n, 1);
  if (!logo_present()) return heading_lines_shown() ? m - 1 : 0;
  if (!show_heading_lines_flag()) return m - 1;
  return n <= 1 ? 1 : n == 2 ? 3 : n + 2;
}

namespace {
// A logo recorded as a metafile of w x h pixels goes to an RTF file, a
// document or a chart file as a picture.
void write_logo_picture(const platform::Metafile& recorded, int w, int h, int alignment) {
  const int twips_w = static_cast<int>(w * 1440LL / std::max(1, measure_logpixels_x()));
  const int twips_h = static_cast<int>(h * 1440LL / std::max(1, measure_logpixels_y()));
  if (texts_flow_in_paragraphs()) {
    if (FileFormat* document = document_writer())
      document->InsertWMF(recorded.bits, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h),
                          static_cast<std::int16_t>(twips_w), static_cast<std::int16_t>(twips_h), 0, 0);
  } else if (on_export()) {
    InsertWMF(recorded.bits, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h),
              static_cast<std::int16_t>(twips_w), static_cast<std::int16_t>(twips_h),
              static_cast<float>(pos_y / measure_logpixels_y()), static_cast<std::int16_t>(alignment));
  } else if (auto& write = output_hooks().write_chart_picture) {
    write(recorded);
  }
}

// The bitmap made no larger than width x height: each pixel the average of
// the block of pixels it stands for. A smaller bitmap is kept as it is.
platform::Pixmap printed_size(const platform::Pixmap& bitmap, int width, int height) {
  if (width <= 0 || height <= 0 || (bitmap.width <= width && bitmap.height <= height)) return bitmap;
  width = std::min(width, bitmap.width);
  height = std::min(height, bitmap.height);
  platform::Pixmap out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * bitmap.height / height);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * bitmap.height / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * bitmap.width / width);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * bitmap.width / width));
      unsigned long long sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const platform::Colour c = bitmap.at(sx, sy);
          sum[0] += c & 0xFF;
          sum[1] += (c >> 8) & 0xFF;
          sum[2] += (c >> 16) & 0xFF;
        }
      const unsigned long long n = static_cast<unsigned long long>(y1 - y0) * (x1 - x0);
      out.pixels[static_cast<std::size_t>(y) * width + x] =
          platform::rgb(static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n));
    }
  }
  return out;
}

// A bitmap logo (a name with ".bmp"), placed as a metafile logo is: its
// height given, its width by its shape, at most as wide as landscape paper.
int draw_bitmap_logo(const std::string& path, int x, int y, double height, int alignment) {
  if (find_text(path.c_str(), ".bmp", 1) < 1) return 0;
  platform::Pixmap bitmap;
  std::string error;
  auto& read = output_hooks().read_logo_bitmap;
  if (!(read ? read(path, bitmap) : platform::read_bmp_file(path, bitmap, error)) || bitmap.height <= 0) return 0;
  const int h = static_cast<int>(measure_logpixels_y() * height * zoom);
  const int w = static_cast<int>(
      std::min(static_cast<double>(h) * bitmap.width / bitmap.height, measure_logpixels_x() * 11.0 * zoom));
  if (alignment == 1)
    x -= w;
  else if (alignment == 2)
    x -= w / 2;
  if (output_suppressed || w <= 0) return w;
  if (on_surface()) {
    if (draw_dc != nullptr) draw_dc->stretch_bitmap(bitmap, {0, 0, bitmap.width, bitmap.height}, {x, y, x + w, y + h});
    return w;
  }
  // A document gets the bitmap at the size it prints (300 dots an inch),
  // not as large as the file holds it: every page's heading carries it.
  const double inches_high = height;
  const double inches_wide = inches_high * w / std::max(h, 1);
  bitmap = printed_size(bitmap, static_cast<int>(std::lround(inches_wide * 300)),
                        static_cast<int>(std::lround(inches_high * 300)));
  const platform::Rect source{0, 0, bitmap.width, bitmap.height};
  platform::WmfRecorder recorder(*measure_dc);
  recorder.stretch_bitmap(bitmap, source, {0, 0, w, h});
  const platform::Metafile recorded = recorder.finish({0, 0, w, h}, measure_logpixels_x());
  write_logo_picture(recorded, w, h, alignment);
  return w;
}
}  // namespace

int draw_logo(const char* file, int x, int y, double height, int alignment) {
  if (is_all_white(file) || measure_dc == nullptr) return 0;
  auto& full_path = output_hooks().icon_file_path;
  const std::string path = full_path ? full_path(file) : std::string(file);
  if (find_text(path.c_str(), ".wmf", 1) < 1) return draw_bitmap_logo(path, x, y, height, alignment);
  platform::Metafile picture;
  std::string error;
  if (!platform::read_placeable_file(path, picture, error) || picture.box.height() == 0) return 0;
  // A logo goes into every page heading: one larger than a logo ever is
  // would swell each of them, so it is left out.
  if (picture.bits.size() > largest_logo_bytes) return 0;
  const int h = static_cast<int>(measure_logpixels_y() * height * zoom);
  // However long and thin its box, a logo is at most as wide as landscape paper.
  const double widest = measure_logpixels_x() * 11.0 * zoom;
  const int w = static_cast<int>(
      std::min(static_cast<double>(h) * std::abs(picture.box.width()) / std::abs(picture.box.height()), widest));
  if (alignment == 1)
    x -= w;
  else if (alignment == 2)
    x -= w / 2;
  if (output_suppressed) return w;
  if (on_surface()) {
    if (draw_dc != nullptr) platform::play_metafile_in_box(*draw_dc, picture, {x, y, x + w, y + h});
    return w;
  }
  const platform::Metafile recorded = record_picture(picture, w, h);
  write_logo_picture(recorded, w, h, alignment);
  return w;
}

void draw_org_logo(int column) {
  const std::string file = logo_file();
  const int x = static_cast<int>(pos_x + column * measure_logpixels_x() / 10.0 * zoom);
  // A letterhead picture that cannot be drawn is left off every page, and
  // said once for that file, while the pages are counted (never from the
  // middle of drawing a window).
  static std::string said_for;
  if (draw_logo(file.c_str(), x, static_cast<int>(pos_y), 0.75, 0) == 0 && counting_pass && measure_dc != nullptr &&
      !is_all_white(file.c_str()) && file != said_for) {
    said_for = file;
    report_message("The organization's letterhead picture " + platform::path_text(file) +
                       " cannot be read as a picture (.wmf or .bmp) and is left off the pages.",
                   MSG_WARNING);
  }
}

// ---- line budget

void reset_line_budget() { budget_page = 0; }

int line_budget_exceeded(int rows) {
  if (rows < line_budget(budget_page)) return 0;
  ++budget_page;
  return 1;
}

int line_budget(int k) {
  const int h = heading_line_count();
  const int d = std::max(0, static_cast<int>(config_header->top_margin_offset));
  const int b = lines_per_page - (h - 1);
  int x = 0;
  const int program = totlist != nullptr ? totlist->prog_num : 0;
  if (program == PROGRAM_LIFE_INCOME) {
    if (bldlist->complex_bldup) x += agelist->fixed_term ? 3 : 2;
    if (agelist->num_lives > 0) {
      if (agelist->fixed_term) ++x;
      if (bldlist->complex_ben_tb) ++x;
      if (agelist->fixed_term == TERM_LIVES_THEN_SHORTER) ++x;
      if (agelist->isbirth && agelist->num_lives > 4) ++x;
    } else if (bldlist->complex_ben_tb) {
      ++x;
    }
  } else if (program == PROGRAM_LEAD_TRUST) {
    x = leadin->pv_rate != 0 && leadin->state != 0 && leadin->pay_gst != 0 ? 1 : 0;
  }
  const int first = b - x - d < 30 ? 2 : b - x - d - 27;
  const int further = b - d < 22 ? 2 : b - d - 19;
  return first + further * k;
}

int row_stop_stub_before(int, int) { return 0; }
int row_stop_stub_after(int, int) { return 0; }
