#pragma once
// The drawing layer under every graph and diagram: one global drawing state
// (the draw and measure surfaces, a world window mapped onto a viewport, the
// graph zoom and origin on the page, line width and style) and the drawing
// operations on it. Coordinates are graph coordinates, made device units by
// map_point, unless an operation says it takes device units. Colours are
// colour indices, resolved by color_to_rgb when drawn, so a change of colour
// scheme changes every later drawing.
//
// Rounding used throughout: 0.5 is added and the result truncated toward zero
// (negative values are not rounded symmetrically), then kept as 16 bits.
#include <cstdint>
#include <functional>

#include "platform/surface.h"

struct drawing_state_t {
  platform::Surface* draw = nullptr;     // the window, the printer, or a page picture's recorder
  platform::Surface* measure = nullptr;  // capabilities and text; the draw surface but while recording
  std::int16_t world_coordinates = 0;
  std::int16_t wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0;  // world window
  std::int16_t vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;  // viewport, device units
  float x_scale = 0, y_scale = 0;                   // computed when the world window is set
  std::int16_t line_width = 1;                      // parallel one-pixel lines per drawn line
  std::int16_t line_style = -1;                     // 2, 4, 5 and 6 dotted
  double graph_zoom_x = 1.0, graph_zoom_y = 1.0;
  // The page's left origin and line position, which page composition moves
  // as it writes; map_point adds them.
  double origin_x = 0, origin_y = 0;
  std::int16_t raw_coordinates = 0;  // map_point passes points through
  std::int16_t text_background = 0;  // draw_graph_text fills behind the text
  // Page composition's view zoom, which scales the hatch spacings.
  double view_zoom = 1.0;
  // Font code 6 (the large screen font, made at start-up) and the three
  // presentation fonts of the page (0 small, 1 base, 2 large).
  platform::FontSpec large_screen_font{"Arial", 24};
  platform::FontSpec page_fonts[3];
};
extern drawing_state_t drawing;

// What get_graphics_state keeps, so that a caller can change the window,
// viewport, world flag or line style for a while and put them back.
struct graphics_state_t {
  std::int16_t world_coordinates = 0;
  std::int16_t wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0;
  std::int16_t vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
  std::int16_t line_width = 1;
  std::int16_t line_style = -1;
};

// ---- colours and pens
platform::Colour color_to_rgb(std::int16_t index);
platform::Colour fixed_color_rgb(std::int16_t n);
std::int16_t init_line_width();
std::int16_t set_line_style(std::int16_t code);
platform::PenStyle line_pen_style(std::int16_t code);

// ---- coordinates
platform::Point map_point(std::int16_t x, std::int16_t y);
std::int16_t set_world_coordinates(std::int16_t on);
void set_world_window(std::int16_t wx1, std::int16_t wy1, std::int16_t wx2, std::int16_t wy2);
void set_graph_window(std::int16_t vx1, std::int16_t vy1, std::int16_t vx2, std::int16_t vy2);
platform::Point world_to_device(std::int16_t wx, std::int16_t wy);
std::int16_t get_graphics_state(graphics_state_t& state);

// ---- lines (colour -1: nothing is drawn)
void draw_wide_line(int x1, int y1, int x2, int y2, std::int16_t colour);  // device units
void move_to(std::int16_t x, std::int16_t y);
void line_to(std::int16_t x, std::int16_t y, std::int16_t colour);
void draw_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour);

// ---- areas
void draw_rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour,
                    std::int16_t fill, std::int16_t fill_style);
// Hatching inside a device rectangle, right and bottom exclusive.
void hatch_horizontal(const platform::Rect& box, std::int16_t colour);
void hatch_falling(const platform::Rect& box, std::int16_t colour);
void hatch_rising(const platform::Rect& box, std::int16_t colour);
std::int16_t draw_polygon(const std::int16_t* xs, const std::int16_t* ys, std::int16_t count,
                          std::int16_t border_colour, std::int16_t kind, std::int16_t fill_colour,
                          std::int16_t relative);
void draw_circle(std::int16_t x, std::int16_t y, std::int16_t radius, std::int16_t colour, std::int16_t fill);

// ---- text (font code 6: the large screen font; any other keeps the font selected)
std::int16_t text_width(std::int16_t font_code, const char* text, std::int16_t flag, std::int16_t n);
std::int16_t get_font_metrics(std::int16_t font_code, std::int16_t& fixed, std::int16_t& space_width,
                              std::int16_t& overhang, std::int16_t& external_leading, std::int16_t& height,
                              std::int16_t& max_char_width, std::int16_t& ascent);
platform::Colour draw_text_at(std::int16_t font_code, const char* text, std::int16_t colour, int x, int y);
void draw_graph_text(std::int16_t font_code, const char* text, std::int16_t colour, std::int16_t x, std::int16_t y);
std::int16_t select_page_font(std::int16_t n);

void graphics_flush_hook(std::int16_t flag);
std::int16_t graph_no_op();

// ---- the graph frame on an output page (page composition owns the page)
// Points the drawing state at the current output: its surfaces (no draw
// surface while output is suppressed or on the spreadsheet, which takes a
// chart's data instead), its pen as the graph origin, its fonts and zoom.
void attach_drawing_to_output();
// Moves the graph origin to the graph's top-left corner on the page (by the
// page's left margin in portrait or in a graph room, by the landscape
// margins in landscape) and
// selects the output's colour scheme. A negative page code takes no margin.
void set_graph_origin(std::int16_t page_code);
// For its lifetime, the graphs drawn are fitted in the room a page leaves
// between its heading and its footer, as on an upright page: placed at the
// pen and the page row's left margin, `width` columns wide and reaching down
// to `bottom` (device units). Turned pages use it to keep their letterhead
// and footer.
class graph_room {
 public:
  graph_room(double bottom, int width);
  ~graph_room();
  graph_room(const graph_room&) = delete;
  graph_room& operator=(const graph_room&) = delete;
};
bool in_graph_room();
// How many lines of the charts' additional top margin a turned graph's page
// keeps over `heading`, under which its graph is drawn down to a line over
// the footer: all of them where the graph keeps a readable height there (the
// inch and a half an upright graph keeps, grown with a presentation font
// larger than 12 points, or the graph's own height where that is less);
// else as few as give it that, or none. The page then stands higher, as a
// margin of more lines than a third of the page's gives way to what the
// page is for. `heading` is run writing nothing to measure it.
int turned_graph_top_lines(const std::function<void()>& heading);
// For its lifetime, an upright graph drawn at the pen is fitted with the
// lines `below` writes under it (its notes) above `bottom` (device units),
// and inside the paper's sides from a left margin of `margin` columns: a
// graph size set by hand that would push the notes past `bottom` or run off
// the paper is cut down to the room (never below an inch and a half high, or
// an inch where that would run the notes into the footer);
// a size that fits is kept as it is. `below` is run once, writing nothing,
// to measure the notes.
class upright_graph_fit {
 public:
  upright_graph_fit(double bottom, int margin, const std::function<void()>& below);
  ~upright_graph_fit();
  upright_graph_fit(const upright_graph_fit&) = delete;
  upright_graph_fit& operator=(const upright_graph_fit&) = delete;

 private:
  bool fitted_ = false;
};
// Whether an upright graph drawn at the pen keeps a readable height above
// `bottom` with the lines `below` writes under it: the inch and a half
// upright_graph_fit keeps at the least, grown with a presentation font
// larger than 12 points (the graph's words grow with it), or the graph's
// own height where that is less. Long assumptions over it in a large font
// leave it less: the graph then goes on to the next page.
bool upright_graph_room_readable(double bottom, const std::function<void()>& below);
// Where an upright graph with the lines `notes` writes under it may end:
// notes end where the body's lines must (a note below that would break to a
// page that is never printed); a graph with nothing under it keeps its room
// down to the footer.
double upright_graph_bottom(const std::function<void()>& notes);
// Where the text above leaves an upright graph too little room, takes the
// page break so that the graph goes on to the next page, under its title;
// answers whether its notes leave it too little room (they then go on to the
// page after the graph's): where they alone leave it too little, the graph
// stays on this page, down to the footer, and no break is taken.
bool upright_graph_to_readable_page(const std::function<void()>& notes);
// Moves the pen below the graph; on the document and chart-file outputs ends
// the page picture and inserts it. Zooms back to 1, the base font selected.
void end_graph(std::int16_t flag);
// Fills what page composition and the colour schemes ask of the drawing
// layer: the printing and preview tests, colours of indices, the line width
// and wide lines for the line writer's rules. Start-up calls it once.
void install_drawing_hooks();
