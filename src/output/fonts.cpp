/*
 * Holds the current font scale and style and spreads each change to the devices. The plain, bold
 * and italic setters go through set_presentation_font, which stores the pair, tells the document
 * writer that applies and then makes the surface font. There are two independent saves of one slot
 * each: one for the whole font state, one for the line height alone.
 */
#include "output/fonts.h"

#include "config/config.h"
#include "export/export_calls.h"
#include "export/file_format.h"
#include "output/document_events.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_metrics.h"

namespace {
double font_scale = 1.0;
std::int16_t font_style = 0;
// What keep_font_state(1) saved for a page break.
double kept_scale = 1.0;
std::int16_t kept_style = 0;
double kept_font_line_height = 12.0;
// What keep_line_height(1) saved.
double kept_line_height = 0;
bool line_height_kept = false;

bool is_export_device() { return output_device >= OUTPUT_WORD && output_device <= OUTPUT_EXCEL; }
}  // namespace

std::int16_t export_font_points(double scale) {
  // The base size counts tenths of a point and the 5 rounds to the nearest: base 110 at scale 0.95
  // gives 104, then 109 / 10 = 10 points.
  return static_cast<std::int16_t>((static_cast<int>(scale * get_base_font_size()) + 5) / 10);
}

void set_presentation_font(double scale, std::int16_t style) {
  font_scale = scale;
  font_style = style;
  const bool bold = style & FONT_BOLD, italic = style & FONT_ITALIC, underline = style & FONT_UNDERLINE;
  const std::int16_t weight = bold ? std::int16_t{700} : windows_config->font_weight;
  if (is_export_device()) {
    const std::int16_t points = export_font_points(scale);
    SetStyle(points, bold, italic, underline);
    SetFont(points, windows_config->font_face, weight, 1, 0);
  }
  FileFormat* document = texts_flow_in_paragraphs() ? document_writer() : nullptr;
  if (document != nullptr) document->SetStyle(export_font_points(scale), bold, italic, underline);
  make_presentation_font(scale, weight, italic, underline);
}

void set_font_plain(double scale) { set_presentation_font(scale, 0); }
void set_font_bold(double scale) { set_presentation_font(scale, FONT_BOLD); }
void set_font_italic(double scale) { set_presentation_font(scale, FONT_ITALIC); }
void set_font_bold_italic(double scale) { set_presentation_font(scale, FONT_BOLD | FONT_ITALIC); }
double get_font_scale() { return font_scale; }
std::int16_t get_font_style() { return font_style; }

void keep_font_state(std::int16_t flag) {
  if (flag) {
    kept_scale = font_scale;
    kept_style = font_style;
    kept_font_line_height = line_height;
  } else {
    set_presentation_font(kept_scale, kept_style);
    // Comes after the font is set, so that the saved height outlasts any change that making the
    // font brings.
    line_height = kept_font_line_height;
  }
}

double get_line_height() { return line_height; }
void set_line_height(double h) { line_height = h; }

std::int16_t keep_line_height(std::int16_t flag) {
  if (flag) {
    // Only the first save counts: after saving 12, setting 10 and saving again, a restore still
    // gives 12.
    if (!line_height_kept) kept_line_height = line_height;
    line_height_kept = true;
    return 1;
  }
  if (line_height_kept) line_height = kept_line_height;
  line_height_kept = false;
  return 0;
}

// Changes stored values only: no writer is told and no font is made until the next
// set_presentation_font, and line_height stays as it is.
void reset_font_state() {
  font_scale = kept_scale = 1.0;
  font_style = kept_style = 0;
  line_height_kept = false;
}
