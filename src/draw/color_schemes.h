#pragma once
// The colour schemes of graphs and diagrams: 0 "Black on white background",
// 1 "Color (light background)", 2 "Color (dark background)". A scheme is a
// palette of 43 slots with a fill switch each (the configuration's screen
// colour sets) and a diagram style record; installing a scheme makes them the
// ones in force, and the drawing layer resolves colour indices against them.
#include <cstdint>
#include <functional>

enum color_scheme_number : std::int16_t { SCHEME_MONO = 0, SCHEME_LIGHT = 1, SCHEME_DARK = 2 };

// Words 0 to 20 of a diagram style record: colour indices (-1 none) through
// which graph and diagram painters choose their colours. Words 21 to 68 (the
// shade, Epson and DeskJet tables) are stored in the configuration's printer
// palettes and only kept; words 69 to 71 are zero.
enum : int {
  STYLE_TEXT = 0,
  STYLE_TITLES = 4,
  STYLE_AXES = 5,
  STYLE_BACKGROUND = 13,
  STYLE_HATCH = 14,
  STYLE_FILL_1 = 15,
  STYLE_FILL_2 = 17,
  STYLE_FILL_3 = 19,
  style_words = 21,
};
struct diagram_style_t {
  std::int16_t word[style_words];
};
// The "color" record (schemes 1 and 2) and the "b/w" record (scheme 0).
extern diagram_style_t style_color;
extern diagram_style_t style_bw;

// The scheme in force, its palette slot colours (red, green, blue), its fill
// switches and its style record.
std::int16_t current_color_scheme();
const std::uint8_t* palette_color(int slot);
const std::int16_t* current_fill_switches();
diagram_style_t& current_style();
// Whether graphs and diagrams stand on a background the reader sees (the
// dark scheme's): the style record names one and it is not white.
bool on_coloured_background();

// What the drawing layer asks of page composition and the program: whether a
// print job is running and whether the PowerPoint preview is shown. Empty: no.
struct DrawHooks {
  std::function<bool()> printing;
  std::function<bool()> powerpoint_preview;
};
DrawHooks& draw_hooks();

// The scheme setting of the current output (printer, PowerPoint preview, or
// screen), as configured: possibly out of range.
std::int16_t output_color_scheme();
// That scheme installed and returned.
std::int16_t select_output_color_scheme();
// Installs scheme n (any other n changes nothing) and returns n.
std::int16_t select_color_scheme(std::int16_t n);
std::int16_t install_color_scheme(std::int16_t n);
// Words 0 to 13, 15, 17 and 19 of the "color" record from a fill-switch table.
void refresh_style_colors(const std::int16_t* table);
// Puts the style records' words 0 to 20 back to their start values and the
// light scheme in force (start of the program, and tests).
void reset_color_schemes();
