#pragma once
// The current text box: a strip of the drawing's coordinates (a left edge, a
// width, a running y) with a font and two colours, into which diagrams,
// flow legends and graph titles write line by line. Each writer moves y down
// by the line height (unless it says otherwise) and writes one line with its
// bottom at y.
#include <cstdint>
#include <functional>

#include "platform/graphics.h"

struct text_box_t {
  std::int16_t font_code = 0;
  std::int16_t line_height = 0;
  std::int16_t list_indent = 0;
  std::int16_t list_number = 1;
  std::int16_t text_color = 0;   // labels, centred texts, rules, list numbers
  std::int16_t value_color = 0;  // right-aligned values
  std::int16_t width = 0;
  std::int16_t left = 0;
  std::int16_t y = 0;  // the bottom of the last line written
  // The fonts' scale for the box's texts: below 1 where a box's shape holds
  // lines closer than the font's own (a large presentation font).
  double font_scale = 1.0;
};
extern text_box_t text_box;

// A rule is drawn this far below the last line; a list number moves y this far.
inline constexpr std::int16_t rule_step = 5;
inline constexpr std::int16_t list_number_step = 8;

void set_text_box(std::int16_t font_code, std::int16_t text_color, std::int16_t value_color, std::int16_t width,
                  std::int16_t left, std::int16_t top, std::int16_t line_height, std::int16_t keep);
// Selects the font; with world coordinates on, the line height becomes the
// font's own in world units, or with `keep` set stays as given when that is
// not less. Returns the line height.
std::int16_t set_box_font(std::int16_t font_code, std::int16_t line_height, std::int16_t keep);
// The line height of the text box's font (selected last) in world units, as
// set_box_font takes it, without selecting the font again; the box's line
// height outside world coordinates, 0 with nothing to measure on.
std::int16_t box_font_own_line_height();
std::int16_t start_box_list(std::int16_t x);

// The text centred, in a font made smaller where it is wider than the box.
void box_text_line(const char* text);
// The amount centred as box_text_line sets it.
void box_amount_line(double amount);
void box_label_value_row(const char* label, const char* value, std::int16_t underline);
void box_label_value_line(const char* label, const char* value);
void box_label_amount_line(const char* label, double amount);
// "-1,250" for 1,250 taken away; a negative amount shows "+".
void box_minus_amount_line(const char* label, double amount);
void box_subtracted_amount_line(const char* label, double amount);
// "+300" for 300 added; a negative amount keeps its "-". Underlined.
void box_added_amount_line(const char* label, double amount);
void box_percent_line(const char* label, double fraction, std::int16_t decimals);
void box_rule_line();
void box_list_number();
void box_title_hook();

// Alignment 0 at x, 1 ending at x + width, 2 centred in the width, 3 as 1
// and underlined from its start to x + width.
void write_box_text(std::int16_t font_code, const char* text, std::int16_t colour, std::int16_t x, std::int16_t y,
                    std::int16_t width, std::int16_t alignment);
// The text's width in the current font, in world units while they are on.
std::int16_t flow_label_width(std::int16_t font_code, const char* text);

// The amount as format_number writes it (whole dollars, commas), for drawing
// only: on the spreadsheet it arms no number cell.
void format_drawn_amount(double amount, char* buffer, std::int16_t dollar);
// The signed amount of a subtraction (sign 0) or an addition (sign 1).
void format_signed_amount(double amount, char* buffer, std::int16_t addition);

// A font height scaled by k, keeping its sign (a negative height asks for a
// character height, a positive one for a cell height) and at least a pixel.
int scaled_font_height(int height, double k);
// The diagram's three fonts set to those of `from` scaled by k.
void scale_diagram_fonts(const platform::FontSpec (&from)[3], double k);
// The world y (in the drawing's units) of the output's y `device`, by the
// drawing's present mapping.
double world_y_of_device(double device);
// Writes through the text box what `write` writes (the whole of a panel or
// list, from setting its box up), with the diagram's fonts a step smaller at
// a time while its last line would end below world y `bottom`, down to a size
// that still reads: the lines of a large presentation font stand taller than
// the drawing's own. The fonts are put back after.
void write_box_lines_above(double bottom, const std::function<void()>& write);
// As write_box_lines_above, with the fonts made smaller while `write` (which
// writes the lines and says whether they fitted) finds them crowded.
void write_box_lines_fitting(const std::function<bool()>& write);
