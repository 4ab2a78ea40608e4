/*
 * A drawing surface that paints nothing and instead records calls as lines of text, in the order
 * they arrive. Setters for pens, fonts, colours and mapping note their arguments and then pass
 * them to the base Surface, which keeps the state. Shape, text and bitmap calls are only noted,
 * while device and text measurements are answered from plain fields and arithmetic and leave no
 * line. The exact wording of the lines matters, because calls_starting finds them by their opening
 * characters.
 */
#include "platform/fake_surface.h"

#include <cstdio>

namespace platform {
namespace {

std::string pt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string rect_text(const Rect& r) { return pt(r.left, r.top) + " " + pt(r.right, r.bottom); }
// Each point brings its own leading space, so the result follows the call name directly and an
// empty list leaves the bare name.
std::string points_text(std::span<const Point> points) {
  std::string out;
  for (const Point& p : points) out += " " + pt(p.x, p.y);
  return out;
}
const char* pen_style_name(PenStyle s) {
  switch (s) {
    case PS_SOLID: return "solid";
    case PS_DASH: return "dash";
    case PS_DOT: return "dot";
    case PS_NULL: return "null";
  }
  return "solid";
}

}  // namespace

// Red comes first whatever the packing of Colour: red 255, green 128, blue 0 gives #FF8000. The
// buffer holds exactly the seven characters and the terminator.
std::string colour_text(Colour c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", red_of(c), green_of(c), blue_of(c));
  return text;
}

// Compares plain characters, not whole words: "text" also finds the text_colour lines, while "text
// " with its space finds only drawn text. An empty prefix returns every line.
std::vector<std::string> FakeSurface::calls_starting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

void FakeSurface::note(const std::string& call) { calls.push_back(call); }

// The physical page is the printable area plus the same margin on both sides: a width of 800 with
// an offset of 25 gives 850. An index not listed answers 0.
int FakeSurface::device_caps(int index) {
  switch (index) {
    case LOGPIXELSX: return logpixels_x;
    case LOGPIXELSY: return logpixels_y;
    case HORZRES: return width;
    case VERTRES: return height;
    case PHYSICALWIDTH: return width + 2 * offset_x;
    case PHYSICALHEIGHT: return height + 2 * offset_y;
    case PHYSICALOFFSETX: return offset_x;
    case PHYSICALOFFSETY: return offset_y;
    default: return 0;
  }
}

PenSpec FakeSurface::select_pen(const PenSpec& pen) {
  note(std::string("pen ") + pen_style_name(pen.style) + " " + std::to_string(pen.width) + " " +
       colour_text(pen.colour));
  return Surface::select_pen(pen);
}
// A null brush is noted without its colour; a style that is neither null nor hatched is noted as
// solid.
BrushSpec FakeSurface::select_brush(const BrushSpec& brush) {
  if (brush.style == BS_NULL)
    note("brush null");
  else if (brush.style == BS_HATCHED)
    note("brush hatched " + std::to_string(brush.hatch) + " " + colour_text(brush.colour));
  else
    note("brush solid " + colour_text(brush.colour));
  return Surface::select_brush(brush);
}
// The height is noted as it was asked for, even when text_metrics would replace it with 16.
FontSpec FakeSurface::select_font(const FontSpec& font) {
  note("font " + font.face + " " + std::to_string(font.height) + " " + std::to_string(font.weight) +
       (font.italic ? " italic" : "") + (font.underline ? " underline" : ""));
  return Surface::select_font(font);
}
Colour FakeSurface::set_text_colour(Colour colour) {
  note("text_colour " + colour_text(colour));
  return Surface::set_text_colour(colour);
}
Colour FakeSurface::set_background_colour(Colour colour) {
  note("background_colour " + colour_text(colour));
  return Surface::set_background_colour(colour);
}
BackgroundMode FakeSurface::set_background_mode(BackgroundMode mode) {
  note(mode == TRANSPARENT ? "background_mode transparent" : "background_mode opaque");
  return Surface::set_background_mode(mode);
}
int FakeSurface::set_map_mode(int mode) {
  note("map_mode " + std::to_string(mode));
  return Surface::set_map_mode(mode);
}
// Origins and extents are noted as given, and the drawing calls likewise note their coordinates
// without applying the mapping.
Point FakeSurface::set_window_org(int x, int y) {
  note("window_org " + pt(x, y));
  return Surface::set_window_org(x, y);
}
Size FakeSurface::set_window_ext(int cx, int cy) {
  note("window_ext " + pt(cx, cy));
  return Surface::set_window_ext(cx, cy);
}
Point FakeSurface::set_viewport_org(int x, int y) {
  note("viewport_org " + pt(x, y));
  return Surface::set_viewport_org(x, y);
}
Size FakeSurface::set_viewport_ext(int cx, int cy) {
  note("viewport_ext " + pt(cx, cy));
  return Surface::set_viewport_ext(cx, cy);
}
void FakeSurface::save() {
  note("save");
  Surface::save();
}
// Notes the bare word, without the values that are in force again; a reader of the lines must look
// back to the matching save.
void FakeSurface::restore() {
  note("restore");
  Surface::restore();
}
// The line holds the rectangle passed in, not the clip area left after intersecting.
void FakeSurface::intersect_clip_rect(const Rect& rect) {
  note("clip " + rect_text(rect));
  Surface::intersect_clip_rect(rect);
}

// Measures follow from the selected font's height alone, so layouts come out the same on every
// machine. Height 20 gives ascent 16, descent 4 and width 10; zero or negative heights count as
// 16. Ascent is taken as the remainder, so the two always add up to the height despite integer
// division.
TextMetrics FakeSurface::text_metrics() {
  int h = state_.font.height > 0 ? state_.font.height : 16;
  TextMetrics m;
  m.height = h;
  m.ascent = h - h / 5;
  m.descent = h / 5;
  m.average_char_width = m.max_char_width = (h + 1) / 2;
  m.fixed_pitch = true;
  return m;
}
// Width counts bytes, not characters: "abc" at height 16 is 3 * 8 = 24 wide, and a multi-byte
// character counts once for each byte.
Size FakeSurface::text_extent(std::string_view text) {
  TextMetrics m = text_metrics();
  return {static_cast<int>(text.size()) * m.average_char_width, m.height};
}

void FakeSurface::move_to(int x, int y) {
  note("move_to " + pt(x, y));
  Surface::move_to(x, y);
}
// Only the end point is noted; the start is the position left by the previous move_to or line_to,
// which is why the position is updated here.
void FakeSurface::line_to(int x, int y) {
  note("line_to " + pt(x, y));
  state_.position = {x, y};
}
void FakeSurface::polyline(std::span<const Point> points) { note("polyline" + points_text(points)); }
void FakeSurface::polygon(std::span<const Point> points) { note("polygon" + points_text(points)); }
void FakeSurface::rectangle(const Rect& rect) { note("rectangle " + rect_text(rect)); }
void FakeSurface::ellipse(const Rect& rect) { note("ellipse " + rect_text(rect)); }
void FakeSurface::set_pixel(int x, int y, Colour colour) { note("pixel " + pt(x, y) + " " + colour_text(colour)); }
void FakeSurface::fill_rect(const Rect& rect, Colour colour) {
  note("fill " + rect_text(rect) + " " + colour_text(colour));
}
void FakeSurface::text_out(int x, int y, std::string_view text) { note("text " + pt(x, y) + " " + std::string(text)); }
// The pixels themselves are not recorded, so two different pictures of equal size and placement
// give the same line.
void FakeSurface::stretch_bitmap(const Pixmap& bitmap, const Rect& source, const Rect& dest) {
  note("bitmap " + std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height) + " " + rect_text(source) +
       " -> " + rect_text(dest));
}

}  // namespace platform
