#pragma once
// The presentation font's current scale and style on every output device,
// and the line height kept in step with it.
#include <cstdint>

enum font_style_flag : std::int16_t { FONT_BOLD = 1, FONT_ITALIC = 2, FONT_UNDERLINE = 4 };

// The size in whole points that the document writers get for a scale of the
// base size.
std::int16_t export_font_points(double scale);
// Stores scale and style, tells the document writer (devices 4 to 6) and
// makes the presentation font on the surfaces.
void set_presentation_font(double scale, std::int16_t style);
void set_font_plain(double scale);
void set_font_bold(double scale);
void set_font_italic(double scale);
void set_font_bold_italic(double scale);
double get_font_scale();
std::int16_t get_font_style();
// 1 saves scale, style and line height; 0 sets the font again from them and
// restores the line height.
void keep_font_state(std::int16_t flag);
double get_line_height();
void set_line_height(double h);
// 1 saves the line height unless one is saved already (returns 1); 0 puts a
// saved height back and forgets it (returns 0).
std::int16_t keep_line_height(std::int16_t flag);
// Back to scale 1, plain, nothing saved (a fresh output).
void reset_font_state();
