#include "draw/diagram/elements.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "case/case_records.h"
#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/flow_page.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "output/fonts.h"
#include "output/orientation.h"
#include "output/page_frame.h"
#include "output/output_state.h"
#include "output/page_metrics.h"

diagram_state_t diagram;

namespace {

constexpr std::int16_t diagram_text_colour = 40;
constexpr std::int16_t frame_colour = 38;
constexpr std::int16_t gift_box_number_colour = 41;
constexpr std::int16_t gift_box_text_colour = 42;
constexpr std::int16_t white = 58, black = 43, plain_fill = 59;

int rounded(double v) { return static_cast<int>(v + 0.5); }

// One diagram font: size and line factors for portrait and landscape;
// `scale` the drawing's own words' (drawing_words_scale) or 1.
void diag_font(double size_portrait, double size_landscape, double line_portrait, double line_landscape,
               std::int16_t style, double scale = 1.0) {
  keep_line_height(0);
  keep_line_height(1);
  const double base = get_line_height();
  const bool portrait = is_portrait() != 0;
  set_presentation_font((portrait ? size_portrait : size_landscape) * diagram.font_factor * scale, style);
  set_line_height(base * (portrait ? line_portrait : line_landscape) * 0.85 * diagram.font_factor * scale);
  set_diag_text_color();
}

// The largest presentation font whose size the drawing's own words (its
// labels, captions and band headings) follow: the font window's 14 points.
// The drawing keeps the paper's width whatever the font, so that past it
// they outgrew their cells and stood on the arrows and boxes beside them;
// they keep the 14-point size there, while the panels' paragraphs under
// the drawing keep growing with the font.
constexpr int largest_drawing_words_size = 143;  // tenths of a point

double drawing_words_scale() {
  // The presentation font as chosen, whichever the orientation: a turned
  // page's own font is that size scaled for the turned paper.
  const int size = windows_config->base_font_size;
  return size > largest_drawing_words_size ? static_cast<double>(largest_drawing_words_size) / size : 1.0;
}

int count_lines(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
bool empty_text(const char* text) { return text == nullptr || *text == '\0'; }

// Sets the text colour (a colour index) for a while; the destructor puts the
// one before back.
class text_colour_scope {
 public:
  explicit text_colour_scope(std::int16_t index) {
    if (drawing.draw != nullptr) {
      before_ = drawing.draw->set_text_colour(color_to_rgb(index));
      mode_ = drawing.draw->set_background_mode(platform::TRANSPARENT);
    }
  }
  ~text_colour_scope() {
    if (drawing.draw != nullptr) {
      drawing.draw->set_text_colour(before_);
      drawing.draw->set_background_mode(mode_);
    }
  }
  text_colour_scope(const text_colour_scope&) = delete;
  text_colour_scope& operator=(const text_colour_scope&) = delete;

 private:
  platform::Colour before_ = 0;
  platform::BackgroundMode mode_ = platform::OPAQUE;
};

double device_to_diagram_x(double x) { return (x - drawing.origin_x) / diagram.x_scale; }
double device_to_diagram_y(double y) { return (y - drawing.origin_y) / diagram.y_scale; }

// The part files of kinds 8 to 38.
constexpr const char* part_names[] = {"ArwTLR.wmf",   "ArwTLR2.wmf", "ArwBRL.wmf",   "ArwBRL2.wmf",  "ArwBRL3.wmf",
                                      "ArwLR.wmf",    "ArwRL.wmf",   "One.wmf",      "Two.wmf",      "Three.wmf",
                                      "ArwLB.wmf",    "ArwLRD.wmf",  "ArwRB.wmf",    "ArwRTB.wmf",   "ArwTCRBL.wmf",
                                      "ArwTL.wmf",    "ArwTR.wmf",   "Bullet.wmf",   "ArwTBR.wmf",   "ArwTBL.wmf",
                                      "ArwTB.wmf",    "ArwTB2.wmf",  "ArwLTB.wmf",   "ArwRTB2.wmf",  "ArwTLRH.wmf",
                                      "ArwTLRH2.wmf", "ArwBRLH.wmf", "ArwBRLH2.wmf", "ArwBRLH3.wmf", "ArwLRH.wmf",
                                      "ArwLTBR.wmf"};
static_assert(std::size(part_names) == ELEMENT_LAST - ELEMENT_FIRST_PART + 1);

std::string field(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

// ---- fonts

void diag_bold_font() { diag_font(1.0, 0.929, 1.182, 1.143, FONT_BOLD, drawing_words_scale()); }
void diag_bold_italic_font() { diag_font(1.0, 0.786, 1.182, 1.0, FONT_BOLD | FONT_ITALIC, drawing_words_scale()); }
void diag_label_font() {
  if (diagram.large_amounts)
    diag_font(0.727, 0.643, 1.0, 0.857, FONT_BOLD, drawing_words_scale());
  else
    diag_font(1.0, 0.786, 1.091, 0.929, FONT_BOLD, drawing_words_scale());
}
void diag_panel_title_font() { diag_font(1.636, 1.285, 1.636, 1.285, FONT_BOLD); }
void diag_panel_heading_font() { diag_font(1.0, 0.857, 1.273, 1.143, FONT_BOLD); }
void diag_panel_text_font() { diag_font(1.0, 0.857, 1.273, 1.143, 0); }
namespace {
// The diagram fonts step down this much at a time, this many times at most.
constexpr double font_step = 0.95;
constexpr int font_steps = 8;
}  // namespace

void draw_diagram_texts_fitting(const std::function<bool()>& crowded, const std::function<void()>& draw) {
  draw_diagram_texts_fitting(crowded, draw, font_steps);
}

void draw_diagram_texts_fitting(const std::function<bool()>& crowded, const std::function<void()>& draw,
                                int most_steps) {
  const double kept = diagram.font_factor;
  for (int step = 0; step < most_steps && crowded(); ++step) diagram.font_factor *= font_step;
  draw();
  diagram.font_factor = kept;
}

double smallest_diagram_font_scale() {
  return (is_portrait() != 0 ? 1.0 : 0.857) * std::pow(font_step, panel_font_steps);
}

bool diagram_texts_fit_when_smallest(const std::function<bool()>& crowded) {
  const double kept = diagram.font_factor;
  diagram.font_factor = kept * std::pow(font_step, font_steps);
  const bool fit = !crowded();
  diagram.font_factor = kept;
  return fit;
}
void diag_plain_font() {
  set_presentation_font(1.0, 0);
  keep_line_height(0);
  set_diag_text_color();
}

void set_diag_line_spacing(double factor) {
  keep_line_height(0);
  keep_line_height(1);
  set_line_height(get_line_height() * factor * 0.85);
}

void set_diag_text_color() {
  if (drawing.draw != nullptr) drawing.draw->set_text_colour(color_to_rgb(diagram_text_colour));
}

// ---- scale and units

std::int16_t set_diagram_scale(int text_columns) {
  full_page_diagram = 1;
  diagram_drawing = 1;
  const double width = graph_area_width > 0 ? graph_area_width : 1;
  const double height = graph_area_height > 0 ? graph_area_height : 1;
  diagram.x_scale = columns_to_units(text_columns, 0) / width;
  const int usable = rounded(measure_logpixels_y() * (static_cast<double>(paper_length) - 1000) / 1440);
  diagram.y_scale = (usable * zoom - drawing.origin_y) / height;
  if (diagram.x_scale <= 0) diagram.x_scale = 1;
  if (diagram.y_scale <= 0) diagram.y_scale = 1;
  drawing.graph_zoom_x = diagram.x_scale;
  drawing.graph_zoom_y = diagram.y_scale;
  diagram.x_offset = diagram.y_offset = 0;
  diagram.drawing_bottom_limit = 0;
  drawing.origin_x = 0;
  return 1;
}

void set_diagram_offset(std::int16_t x, std::int16_t y) {
  diagram.x_offset = x;
  diagram.y_offset = y;
}

int columns_to_diagram_x(int columns) { return rounded(columns_to_units(columns, 0) / diagram.x_scale); }
int lines_to_diagram_y(double lines) { return rounded(lines * get_line_height() / diagram.y_scale); }
int inches_to_diagram_x(double inches) { return rounded(measure_logpixels_x() * inches / diagram.x_scale * zoom); }
int inches_to_diagram_y(double inches) { return rounded(measure_logpixels_y() * inches / diagram.y_scale * zoom); }
int diagram_y_to_x(int length) { return rounded(length * diagram.y_scale / diagram.x_scale); }

int diagram_to_device_x(double x, bool round) {
  const double v = (x + diagram.x_offset) * diagram.x_scale + drawing.origin_x;
  return round ? rounded(v) : static_cast<int>(v);
}
int device_to_diagram_point_x(double x) { return static_cast<int>(device_to_diagram_x(x)) - diagram.x_offset; }
int diagram_to_device_y(double y, bool round) {
  const double v = (y + diagram.y_offset) * diagram.y_scale + drawing.origin_y;
  return round ? rounded(v) : static_cast<int>(v);
}

// ---- text

std::string word_wrap_text(int width, const std::string& text, int flags) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t line_start = 0;
  // A line breaks after the first character that takes it past the width.
  // A text is never narrower than its start, so a line that fits with the
  // rest of its word fits at each character of that word: the line is
  // measured once a word, and character by character only in the word that
  // does not fit. `fits` is the length of the line known to fit.
  std::size_t fits = 0;
  std::size_t too_wide_word_end = std::string::npos;  // the word whose end this line cannot take
  std::string ahead;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      if (flags & TEXT_JOIN) continue;
      out += c;
      line_start = out.size();
      fits = 0;
      too_wide_word_end = std::string::npos;
      continue;
    }
    out += c;
    if (!(flags & TEXT_WRAP) || out.size() - line_start < 2) continue;
    const std::size_t length = out.size() - line_start;
    if (length <= fits) continue;
    std::size_t word_end = i + 1;
    while (word_end < text.size() && text[word_end] != ' ' && text[word_end] != '\n') ++word_end;
    if (word_end > i + 1 && word_end != too_wide_word_end) {
      ahead.assign(out, line_start, std::string::npos);
      ahead.append(text, i + 1, word_end - (i + 1));
      if (measured_width(ahead) <= width) {
        fits = ahead.size();
        continue;
      }
      too_wide_word_end = word_end;
    }
    if (measured_width(std::string_view(out).substr(line_start)) <= width) {
      fits = length;
      continue;
    }
    fits = 0;
    too_wide_word_end = std::string::npos;
    std::size_t blank = std::string::npos;
    for (std::size_t k = out.size(); k-- > line_start;)
      if (out[k] == ' ') {
        blank = k;
        break;
      }
    if (blank != std::string::npos) {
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
}

std::string wrap_at_blanks(int width, const std::string& text) {
  std::string out, line;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    line.clear();
    std::size_t k = start;
    while (k < end) {
      while (k < end && text[k] == ' ') ++k;
      if (k >= end) break;
      std::size_t word_end = k;
      while (word_end < end && text[word_end] != ' ') ++word_end;
      const std::string word = text.substr(k, word_end - k);
      if (!line.empty() && measured_width(line + ' ' + word) > width) {
        out += line + '\n';
        line = word;
      } else {
        line += (line.empty() ? "" : " ") + word;
      }
      k = word_end;
    }
    out += line;
    if (end >= text.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

int widest_line(const std::string& lines) {
  int widest = 0;
  std::size_t start = 0;
  while (start <= lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    widest = std::max(widest, measured_width(std::string_view(lines).substr(start, end - start)));
    start = end + 1;
  }
  return widest;
}

void draw_text_lines(int line_count, const std::string& text, int flags, int left, int right, double& y) {
  const double height = get_line_height();
  std::size_t start = 0;
  for (int line = 0; line < line_count; ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view piece =
        std::string_view(text).substr(std::min(start, text.size()), end - std::min(start, text.size()));
    int x = left;
    if ((flags & 7) == TEXT_CENTRE || (flags & 7) == TEXT_RIGHT) {
      const int width = measured_width(piece);
      x = (flags & 7) == TEXT_RIGHT ? right - width : (left + right - width) / 2;
    }
    if (drawing.draw != nullptr && !piece.empty()) drawing.draw->text_out(x, static_cast<int>(y), piece);
    y += height;
    start = end + 1;
  }
}

namespace {
// Places a text block as draw_diagram_text does, drawing it only when `draw`.
void place_diagram_text(bool draw, const char* text, int left, int top, int right, int bottom, int flags, int& out_left,
                        int& out_top, int& out_right, int& out_bottom) {
  out_left = left;
  out_right = right;
  out_top = top;
  out_bottom = bottom;
  if (text == nullptr) return;
  const int device_left = diagram_to_device_x(left, true), device_right = diagram_to_device_x(right, true);
  int device_top = diagram_to_device_y(top, true);
  const int device_bottom = diagram_to_device_y(bottom, true);
  if ((flags & TEXT_RAISED) && measure_dc != nullptr) device_top -= measure_dc->text_metrics().internal_leading;
  const std::string lines_text =
      (flags & (TEXT_WRAP | TEXT_JOIN)) ? word_wrap_text(device_right - device_left, text, flags) : std::string(text);
  const int lines = count_lines(lines_text);
  const double height = get_line_height();
  double y = device_top;
  if ((flags & 0x38) == TEXT_MIDDLE)
    y = (device_top + device_bottom) / 2 - lines * height / 2;
  else if ((flags & 0x38) == TEXT_BOTTOM)
    y = device_bottom - lines * height;
  out_top = rounded(device_to_diagram_y(y)) - diagram.y_offset;
  const bool centred = (flags & 7) == TEXT_CENTRE;
  int widest = 0;
  if (centred || (flags & 7) == TEXT_RIGHT) {
    std::size_t start = 0;
    for (int line = 0; line < lines; ++line) {
      std::size_t end = lines_text.find('\n', start);
      if (end == std::string::npos) end = lines_text.size();
      const std::size_t from = std::min(start, lines_text.size());
      widest = std::max(widest, measured_width(std::string_view(lines_text).substr(from, end - from)));
      start = end + 1;
    }
  }
  // On a coloured background, whose right edge the reader sees, centred
  // words wider than their room at that edge move left to end a gutter
  // inside it, as the text under a picture does (a turned estate drawing's
  // last column in a large font once ran them off it, light on the paper).
  int shift = 0;
  if (centred && on_coloured_background()) {
    const int edge = static_cast<int>(diagram_background_right() - measure_logpixels_x() / 16.0);
    shift = std::max(0, (device_left + device_right + widest) / 2 - std::max(edge, device_right));
  }
  if (draw) {
    text_colour_scope colour(diagram_text_colour);
    draw_text_lines(lines, lines_text, flags, device_left - shift, device_right - shift, y);
  } else {
    y += lines * height;
  }
  out_bottom = rounded(device_to_diagram_y(y)) - diagram.y_offset;
  // A line wider than its room (a large presentation font) reaches past the
  // block's sides: what is drawn beside it keeps clear of the words.
  const int room = device_right - device_left;
  if (widest > room) {
    const int drawn_left =
        (flags & 7) == TEXT_RIGHT ? device_right - widest : (device_left + device_right - widest) / 2 - shift;
    out_left = std::min(out_left, static_cast<int>(device_to_diagram_x(drawn_left)) - diagram.x_offset);
    out_right = std::max(out_right, static_cast<int>(device_to_diagram_x(drawn_left + widest)) - diagram.x_offset);
  }
}
}  // namespace

void draw_diagram_text(const char* text, int left, int top, int right, int bottom, int flags, int& out_left,
                       int& out_top, int& out_right, int& out_bottom) {
  place_diagram_text(true, text, left, top, right, bottom, flags, out_left, out_top, out_right, out_bottom);
}

int diagram_text_bottom(const char* text, int left, int top, int right, int bottom, int flags) {
  int l, t, r, b;
  place_diagram_text(false, text, left, top, right, bottom, flags, l, t, r, b);
  return b;
}

bool diagram_label_too_tall(const char* text, int left, int top, int right, int bottom, int flags) {
  if (text == nullptr) return false;
  const int height = diagram_text_bottom(text, left, top, right, bottom, flags & ~(TEXT_MIDDLE | TEXT_BOTTOM)) - top;
  return height - height / (3 * count_lines(text)) > bottom - top;
}

void draw_diagram_label_fitting(const char* text, int left, int top, int right, int bottom, int flags, int& out_left,
                                int& out_top, int& out_right, int& out_bottom) {
  const auto too_tall = [&] { return diagram_label_too_tall(text, left, top, right, bottom, flags); };
  const auto draw = [&] {
    draw_diagram_text(text, left, top, right, bottom, flags, out_left, out_top, out_right, out_bottom);
  };
  if (!too_tall()) {
    draw();
    return;
  }
  draw_diagram_texts_fitting(
      [&] {
        diag_label_font();
        return too_tall();
      },
      [&] {
        diag_label_font();
        draw();
      });
  diag_label_font();
}

bool diagram_text_fits(const char* text, int left, int top, int right, int bottom, int flags) {
  int l, t, r, b;
  place_diagram_text(false, text, left, top, right, bottom, flags, l, t, r, b);
  return l >= left && r <= right;
}

// ---- elements

const char* element_part_name(int kind) {
  return kind >= ELEMENT_FIRST_PART && kind <= ELEMENT_LAST ? part_names[kind - ELEMENT_FIRST_PART] : nullptr;
}

std::string element_picture_path(int kind) {
  if (const char* part = element_part_name(kind)) return part_file_path(part);
  const vlm42_icons_record& icons = *vlm42_icons;
  switch (kind) {
    case 2: return icon_file_path(field(icons.donor_file, sizeof icons.donor_file).c_str());
    case 3: return icon_file_path(field(icons.beneficiary_file, sizeof icons.beneficiary_file).c_str());
    case 4: return icon_file_path(field(icons.family_file, sizeof icons.family_file).c_str());
    case 6: return icon_file_path(field(icons.spousea_file, sizeof icons.spousea_file).c_str());
    case 7: return icon_file_path(field(icons.spouseb_file, sizeof icons.spouseb_file).c_str());
    case ELEMENT_ORGANIZATION: {
      const int org = totlist != nullptr ? totlist->head_save : -1;
      if (org < 0 || static_cast<std::size_t>(org) >= org_info_70.size()) return {};
      const org_info_70_t& info = org_info_70[static_cast<std::size_t>(org)];
      return icon_file_path(field(info.icon_file, sizeof info.icon_file).c_str());
    }
    default: return {};
  }
}

std::int16_t text_box_fill(int style, bool& framed) {
  framed = false;
  const std::int16_t* switches = current_fill_switches();
  auto switched_on = [&](int slot) { return switches != nullptr && switches[slot] != 0; };
  switch (style) {
    case 1: return white;
    case 2: return black;
    case 3: framed = true; return white;
    case 4: return switched_on(13) ? 13 : white;
    default: break;
  }
  if (style >= 5 && style <= 21) {
    if (switched_on(style + 15)) return static_cast<std::int16_t>(style + 15);
    framed = true;
    return switched_on(13) ? 13 : white;
  }
  return plain_fill;
}

namespace {
// Whether a text box's words, set `shrink` times the font's `scale`, are as
// small as they are made to fit: to half their size at the least, and on
// as far as a panel's words step down.
bool smallest_text_box_size(double scale, double shrink) {
  return shrink < 0.55 && scale * (shrink - 0.05) < smallest_diagram_font_scale();
}
}  // namespace

void draw_text_box(int left, int top, int right, int bottom, const char* label, const char* caption, int style,
                   bool fit_lines) {
  bool framed = false;
  const std::int16_t fill = text_box_fill(style, framed);
  platform::Surface* s = drawing.draw;
  if (s != nullptr) {
    s->fill_rect({left, top, right, bottom}, color_to_rgb(fill));
    if (framed) {
      const platform::PenSpec pen_before = s->select_pen({platform::PS_SOLID, 1, color_to_rgb(frame_colour)});
      const platform::BrushSpec brush_before = s->select_brush({platform::BS_NULL});
      for (int k = 1; k <= measure_logpixels_y() / 36; ++k) s->rectangle({left + k, top + k, right - k, bottom - k});
      s->select_brush(brush_before);
      s->select_pen(pen_before);
    }
  }
  // Labels break between words only and keep a blank's width from the box's
  // sides (a word set edge to edge reads as part of the border); where a word
  // is wider than that room (or, fitting lines, the lines taller than the
  // box), the font is made smaller until it fits: to half its size at the
  // least, and on as far as a panel's words step down (a long word in a
  // small box in the largest presentation fonts).
  const double scale = get_font_scale(), line_height = get_line_height();
  const std::int16_t font_style = get_font_style();
  std::string label_lines, caption_lines;
  int label_count = 0, caption_count = 0;
  for (double shrink = 1.0;; shrink -= 0.05) {
    if (shrink < 1.0) {
      set_presentation_font(scale * shrink, font_style);
      set_line_height(line_height * shrink);
    }
    const int width = right - left - 2 * measured_width(" ");
    label_lines = empty_text(label) ? std::string() : wrap_at_blanks(width, label);
    caption_lines = empty_text(caption) ? std::string() : wrap_at_blanks(width, caption);
    label_count = label_lines.empty() ? 0 : count_lines(label_lines);
    caption_count = caption_lines.empty() ? 0 : count_lines(caption_lines);
    const bool fits = widest_line(label_lines) <= width && widest_line(caption_lines) <= width &&
                      (!fit_lines || get_line_height() * (label_count + caption_count) <= bottom - top);
    if (fits || smallest_text_box_size(scale, shrink)) break;
  }
  const double height = get_line_height();
  double y = height / 16 + (top + bottom) / 2 - height * (label_count + caption_count) / 2;
  {
    text_colour_scope colour(framed ? diagram_text_colour : gift_box_text_colour);
    draw_text_lines(label_count, label_lines, TEXT_CENTRE, left, right, y);
  }
  {
    text_colour_scope colour(framed ? diagram_text_colour : gift_box_number_colour);
    draw_text_lines(caption_count, caption_lines, TEXT_CENTRE, left, right, y);
  }
  if (get_font_scale() != scale) {
    set_presentation_font(scale, font_style);
    set_line_height(line_height);
  }
}

namespace {
// A square text box (a missing picture's, or a box drawn square) whose
// widest word is wider than its room even at the smallest size its words
// are set in widens to that word and a blank's width each side, within the
// room it was given, keeping the side the square was fitted to: in a large
// font the word otherwise ran past its sides ("Insurance" in a policy's
// box).
void widen_to_words(int flags, const char* label, const char* caption, int given_left, int given_right, int& left,
                    int& right) {
  int code = flags & 0x0F;
  if (code == 7) code = 6;
  if (code != 2 && code != 3 && code != 6) return;
  int widest = 0;
  for (const char* words : {label, caption})
    if (!empty_text(words)) widest = std::max(widest, widest_line(wrap_at_blanks(1, words)));
  const int blank = measured_width(" ");
  if (widest + 2 * blank <= right - left) return;
  // The words at the smallest size draw_text_box sets them in, measured in
  // proportion (the font is left as it is): a pixel over for rounding.
  const double scale = get_font_scale();
  double shrink = 1.0;
  while (!smallest_text_box_size(scale, shrink)) shrink -= 0.05;
  const int wanted = std::min(static_cast<int>(std::ceil((widest + 2 * blank) * shrink)) + 2, given_right - given_left);
  if (wanted <= right - left) return;
  if (code == 2) {
    right = left + wanted;
  } else if (code == 3) {
    left = right - wanted;
  } else {
    left = std::max(given_left, (left + right) / 2 - wanted / 2);
    right = left + wanted;
  }
}
}  // namespace

diagram_rect diagram_element_box(int kind, int left, int top, int right, int bottom, const char* label,
                                 const char* caption, int style, int flags) {
  platform::Surface* const surface = drawing.draw;
  const std::int16_t as_text_box = diagram.drawn_as_text_box;
  drawing.draw = nullptr;
  diagram_rect out;
  draw_diagram_element(kind, left, top, right, bottom, label, caption, style, flags, out.left, out.top, out.right,
                       out.bottom);
  drawing.draw = surface;
  diagram.drawn_as_text_box = as_text_box;
  return out;
}

void draw_diagram_element(int kind, int left, int top, int right, int bottom, const char* label, const char* caption,
                          int style, int flags, int& out_left, int& out_top, int& out_right, int& out_bottom) {
  diagram.drawn_as_text_box = 0;
  int L = diagram_to_device_x(left, false), T = diagram_to_device_y(top, false);
  int R = static_cast<int>(L + (right - left) * diagram.x_scale);
  int B = static_cast<int>(T + (bottom - top) * diagram.y_scale);
  platform::Surface* s = drawing.draw;
  const bool clip = (flags & ELEMENT_CLIP) && s != nullptr;
  if (clip) {
    s->save();
    s->intersect_clip_rect({L, T, R, B});
  }
  diagram_picture picture;
  const std::string path = kind >= 2 && kind <= ELEMENT_LAST ? element_picture_path(kind) : std::string();
  const bool loaded = !path.empty() && load_picture_file(path, picture) && picture.width() > 0 && picture.height() > 0;
  int caption_lines = 0;
  double caption_above = 0, caption_below = 0;
  if (!loaded) {
    const int given_left = L, given_right = R;
    fit_aspect_in_box(flags, 10, 10, L, T, R, B);
    widen_to_words(flags, label, caption, given_left, given_right, L, R);
    // A missing picture shows its caption as the first text.
    const bool picture_kind = kind >= 2 && kind <= ELEMENT_LAST;
    const bool caption_first = picture_kind && empty_text(label);
    draw_text_box(L, T, R, B, caption_first ? caption : label, caption_first ? nullptr : caption, style,
                  (flags & ELEMENT_FIT_LINES) != 0);
    diagram.drawn_as_text_box = 1;
    flags &= ~(ELEMENT_CAPTION_ABOVE | ELEMENT_CAPTION_BELOW);
  } else {
    const double height = get_line_height();
    const int sixteenth = measure_logpixels_y() / 16;
    double caption_y = 0;
    const bool has_caption = !empty_text(caption);
    if (has_caption) caption_lines = count_lines(caption);
    if ((flags & ELEMENT_CAPTION_ABOVE) && has_caption) {
      caption_y = T;
      T += static_cast<int>(caption_lines * height + sixteenth);
      caption_above = caption_lines * height + sixteenth;
      flags &= ~ELEMENT_CAPTION_BELOW;
    } else if ((flags & ELEMENT_CAPTION_BELOW) && has_caption) {
      caption_y = B - caption_lines * height - height / 4;
      B = static_cast<int>(B - caption_lines * height - sixteenth);
      caption_below = caption_lines * height + sixteenth - height / 4;
    } else {
      flags &= ~(ELEMENT_CAPTION_ABOVE | ELEMENT_CAPTION_BELOW);
    }
    fit_aspect_in_box(flags, picture.width(), picture.height(), L, T, R, B);
    if (flags & (ELEMENT_CAPTION_ABOVE | ELEMENT_CAPTION_BELOW)) {
      text_colour_scope colour(diagram_text_colour);
      draw_text_lines(caption_lines, caption, TEXT_CENTRE, L, R, caption_y);
    }
    if (s != nullptr) draw_picture_in_box(*s, picture, {L, T, R, B});
  }
  out_left = static_cast<int>(device_to_diagram_x(L)) - diagram.x_offset;
  out_right = static_cast<int>(device_to_diagram_x(R)) - diagram.x_offset;
  out_top = static_cast<int>(device_to_diagram_y(T - caption_above)) - diagram.y_offset;
  out_bottom = static_cast<int>(device_to_diagram_y(B + caption_below)) - diagram.y_offset;
  if (clip) s->restore();
}

namespace {
// The frame of a cell, in the frame colour, 1/144 inch wide, not filled.
void draw_cell_frame(int left, int top, int right, int bottom) {
  if (platform::Surface* s = drawing.draw) {
    const platform::Rect cell{diagram_to_device_x(left, false), diagram_to_device_y(top, false),
                              diagram_to_device_x(right, false), diagram_to_device_y(bottom, false)};
    const platform::PenSpec pen_before =
        s->select_pen({platform::PS_SOLID, measure_logpixels_y() / 144, color_to_rgb(frame_colour)});
    const platform::BrushSpec brush_before = s->select_brush({platform::BS_NULL});
    s->rectangle(cell);
    s->select_brush(brush_before);
    s->select_pen(pen_before);
  }
}
}  // namespace

void draw_framed_icon_cell(int left, int top, int right, int bottom, int dx, int dy, int kind) {
  draw_cell_frame(left, top, right, bottom);
  const int w = inches_to_diagram_x(is_portrait() ? 0.25 : 0.2);
  int l, t, r, b;
  draw_diagram_element(kind, left + dx, top + dy, left + dx + w, top + w, "", "", 0, 4, l, t, r, b);
}

void draw_framed_text_cell(int left, int top, int right, int bottom, int dx, int dy, const char* heading) {
  draw_cell_frame(left, top, right, bottom);
  diag_bold_italic_font();
  int l, t, r, b;
  draw_diagram_text(heading, left + dx, top + dy, right, bottom, TEXT_TOP | 1, l, t, r, b);
  diag_label_font();
}

bool framed_heading_reaches(int left, int top, int dx, int dy, const char* heading,
                            const std::vector<diagram_rect>& clear_of) {
  if (heading == nullptr) return false;
  // Measured only: the page sees no font chosen.
  platform::Surface* const surface = drawing.draw;
  drawing.draw = nullptr;
  diag_bold_italic_font();
  const int x = left + dx, y = top + dy;
  const int foot = diagram_text_bottom(heading, x, y, x, y, TEXT_TOP | 1);
  const int end = diagram_to_device_x(x, true) + widest_line(heading);
  const bool reaches = std::any_of(clear_of.begin(), clear_of.end(), [&](const diagram_rect& r) {
    return foot > r.top && y < r.bottom && end > diagram_to_device_x(r.left, true);
  });
  diag_label_font();
  drawing.draw = surface;
  return reaches;
}

void draw_picture_with_caption(int kind, int left, int top, int right, int bottom, const char* label,
                               const char* caption, int style, int flags, int& out_left, int& out_top, int& out_right,
                               int& out_bottom, const char* text_below) {
  draw_diagram_element(kind, left, top, right, bottom, label, caption, style, flags, out_left, out_top, out_right,
                       out_bottom);
  int y = out_bottom;
  if (diagram.drawn_as_text_box || !(flags & ELEMENT_CAPTION_BELOW) || empty_text(caption))
    y += measure_logpixels_y() / 16;
  int from = out_left, to = out_right;
  // On a coloured background, whose right edge the reader sees, the text
  // centred under a picture at that edge moves left to stay on it (a total
  // under the organization once ran off it, white on the white paper).
  if (on_coloured_background() && text_below != nullptr && !empty_text(text_below)) {
    const double edge = drawing.origin_x + drawing.vx2 * drawing.graph_zoom_x - measure_logpixels_x() / 16.0;
    const double half = widest_line(text_below) / 2.0, middle = diagram_to_device_x((from + to) / 2.0, true);
    if (middle + half > edge) {
      const int shift = static_cast<int>(std::ceil((middle + half - edge) / diagram.x_scale));
      from -= shift;
      to -= shift;
    }
  }
  int l, t, r;
  draw_diagram_text(text_below, from, y, to, y + 20, TEXT_TOP | TEXT_CENTRE, l, t, r, out_bottom);
}

namespace {
// The left and right (device units) of what an element draws in the current
// font: its picture, the caption centred on it and the text under it; with
// `texts_only`, the texts alone (a picture's box holds room round the
// figure, which may reach beside it).
void element_texts_span(const element_place& e, double& left, double& right, bool texts_only = false) {
  platform::Surface* const surface = drawing.draw;
  drawing.draw = nullptr;
  int l = 0, t = 0, r = 0, b = 0;
  draw_diagram_element(e.kind, e.left, e.top, e.right, e.bottom, "", e.caption, e.style, e.flags, l, t, r, b);
  drawing.draw = surface;
  left = diagram_to_device_x(l, true);
  right = diagram_to_device_x(r, true);
  // A missing picture's text box holds its caption.
  if (diagram.drawn_as_text_box) return;
  int width = empty_text(e.caption) ? 0 : widest_line(e.caption);
  if (!empty_text(e.below)) width = std::max(width, widest_line(e.below));
  const double middle = (left + right) / 2;
  left = texts_only ? middle - width / 2.0 : std::min(left, middle - width / 2.0);
  right = texts_only ? middle + width / 2.0 : std::max(right, middle + width / 2.0);
}
}  // namespace

bool element_texts_crowded(const element_place& left, const element_place& right) {
  double l1 = 0, r1 = 0, l2 = 0, r2 = 0;
  element_texts_span(left, l1, r1);
  element_texts_span(right, l2, r2);
  return l2 - r1 < measure_logpixels_x() / 16.0;
}

bool element_texts_outside(const element_place& e, int room_left, int room_right) {
  double left = 0, right = 0;
  element_texts_span(e, left, right, true);
  // A side at the end of the range is no side.
  const bool open_left = room_left == std::numeric_limits<int>::min();
  const bool open_right = room_right == std::numeric_limits<int>::max();
  const double clear = measure_logpixels_x() / 16.0;
  return (!open_left && left < diagram_to_device_x(room_left, true) + clear) ||
         (!open_right && right > diagram_to_device_x(room_right, true) - clear);
}

namespace {
// The text broken at its blank nearest its middle: a name on two lines
// (unchanged without a blank).
std::string in_two_lines(const char* text) {
  std::string out = text != nullptr ? text : "";
  std::size_t best = std::string::npos;
  for (std::size_t at = out.find(' '); at != std::string::npos; at = out.find(' ', at + 1))
    if (best == std::string::npos || std::abs(2.0 * at - out.size()) < std::abs(2.0 * best - out.size())) best = at;
  if (best != std::string::npos && out.find('\n') == std::string::npos) out[best] = '\n';
  return out;
}
}  // namespace

void draw_side_by_side(const element_place& left, const element_place& right,
                       const std::function<void(const element_place&, bool left)>& draw) {
  draw_side_by_side(left, right, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), draw);
}

void draw_side_by_side(const element_place& left, const element_place& right, int room_left, int room_right,
                       const std::function<void(const element_place&, bool left)>& draw) {
  const auto crowded = [&](const element_place& a, const element_place& b) {
    return element_texts_crowded(a, b) || element_texts_outside(a, room_left, room_right) ||
           element_texts_outside(b, room_left, room_right);
  };
  if (!crowded(left, right)) {
    draw(left, true);
    draw(right, false);
    return;
  }
  // Names that would still run into each other in the smallest size go on
  // two lines each.
  const double kept = diagram.font_factor;
  diagram.font_factor = kept * std::pow(font_step, font_steps);
  diag_label_font();
  const bool too_long = crowded(left, right);
  diagram.font_factor = kept;
  element_place a = left, b = right;
  const std::string a_caption = in_two_lines(left.caption), b_caption = in_two_lines(right.caption);
  if (too_long) {
    a.caption = a_caption.c_str();
    b.caption = b_caption.c_str();
  }
  draw_diagram_texts_fitting(
      [&] {
        diag_label_font();
        return crowded(a, b);
      },
      [&] {
        diag_label_font();
        draw(a, true);
        draw(b, false);
      });
  diag_label_font();
}
