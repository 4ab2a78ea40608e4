#pragma once
// The drawing surface: one interface for everything that pages, graphs,
// diagrams and pictures draw on. It keeps the Windows device-context model the
// page layouts were made for: a current pen, brush and font, text and
// background colours, a current position, the mapping from logical to device
// units (MM_TEXT or MM_ANISOTROPIC with window and viewport origins and
// extents), a stack of saved states and a clip rectangle.
//
// Windows behaviours kept on every backend:
// - text is placed by its top-left corner;
// - line_to and polyline leave out their end pixel;
// - rectangles and ellipses leave out their right and bottom edges;
// - PS_DOT pens draw one-pixel dots (three on, three off);
// - with a null pen, a rectangle's fill is one pixel smaller each way.
//
// Pages draw on two surfaces, as Windows pairs its device contexts: a
// draw surface (window, image, printer page, or metafile recorder) and a
// measure surface for device capabilities and text metrics. The two are the
// same object except while a page picture is recorded.
//
// Backends: the Qt painter (platform/qt/qt_surface.h: window, image, printer
// or PDF), the metafile recorder (platform/wmf.h) and the fixed-metric fake
// (platform/fake_surface.h). No toolkit header here.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/graphics.h"

namespace platform {

// GetDeviceCaps indexes (Windows values).
enum DeviceCap {
  HORZRES = 8,
  VERTRES = 10,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  PHYSICALWIDTH = 110,
  PHYSICALHEIGHT = 111,
  PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113,
};

// Mapping modes (Windows values) and the extent the program's pages use.
enum MapMode { MM_TEXT = 1, MM_ANISOTROPIC = 8 };
inline constexpr int page_extent = 16384;

// Brush styles and hatch patterns (Windows values).
enum BrushStyle { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };
enum HatchStyle {
  HS_HORIZONTAL = 0,
  HS_VERTICAL = 1,
  HS_FDIAGONAL = 2,
  HS_BDIAGONAL = 3,
  HS_CROSS = 4,
  HS_DIAGCROSS = 5
};

// A pen; width in logical units, 0 one device pixel whatever the mapping.
struct PenSpec {
  PenStyle style = PS_SOLID;
  int width = 0;
  Colour colour = 0;
  bool operator==(const PenSpec&) const = default;
};

struct BrushSpec {
  BrushStyle style = BS_SOLID;
  Colour colour = rgb(255, 255, 255);
  HatchStyle hatch = HS_HORIZONTAL;
  bool operator==(const BrushSpec&) const = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

// Pixels of a bitmap, row by row from the top.
struct Pixmap {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;
  Colour at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// What save and restore keep.
struct SurfaceState {
  PenSpec pen;
  BrushSpec brush;
  FontSpec font;
  Colour text_colour = 0;
  Colour background_colour = rgb(255, 255, 255);
  BackgroundMode background_mode = OPAQUE;
  Point position;
  int map_mode = MM_TEXT;
  Point window_org, viewport_org;
  Size window_ext{1, 1}, viewport_ext{1, 1};
  bool clipped = false;
  Rect clip;  // device units
};

class Surface {
 public:
  virtual ~Surface();

  // GetDeviceCaps: resolution, page size and printer offsets in device pixels.
  virtual int device_caps(int index) = 0;

  // Objects and colours; each returns what was in force before.
  virtual PenSpec select_pen(const PenSpec& pen);
  virtual BrushSpec select_brush(const BrushSpec& brush);
  virtual FontSpec select_font(const FontSpec& font);
  virtual Colour set_text_colour(Colour colour);
  virtual Colour set_background_colour(Colour colour);
  virtual BackgroundMode set_background_mode(BackgroundMode mode);

  // Mapping. Extents of 0 are refused (nothing changes). Each returns the
  // value before.
  virtual int set_map_mode(int mode);
  virtual Point set_window_org(int x, int y);
  virtual Size set_window_ext(int cx, int cy);
  virtual Point set_viewport_org(int x, int y);
  virtual Size set_viewport_ext(int cx, int cy);
  virtual Point offset_window_org(int dx, int dy);
  // Multiplies the viewport extents by num / den (ScaleViewportExtEx).
  virtual Size scale_viewport_ext(int x_num, int x_den, int y_num, int y_den);

  // SaveDC and RestoreDC(-1); a restore without a save does nothing.
  virtual void save();
  virtual void restore();
  // Narrows the clip region to the rectangle (logical units).
  virtual void intersect_clip_rect(const Rect& rect);

  // Measuring, in logical units, in the selected font.
  virtual TextMetrics text_metrics() = 0;
  virtual Size text_extent(std::string_view text) = 0;

  // Drawing, in logical units.
  virtual void move_to(int x, int y);
  virtual void line_to(int x, int y) = 0;
  virtual void polyline(std::span<const Point> points) = 0;
  // Filled with the brush (alternate rule), outlined with the pen.
  virtual void polygon(std::span<const Point> points) = 0;
  virtual void rectangle(const Rect& rect) = 0;
  virtual void ellipse(const Rect& rect) = 0;
  virtual void set_pixel(int x, int y, Colour colour) = 0;
  // Fills with a solid colour, right and bottom edges left out; the selected
  // brush is kept.
  virtual void fill_rect(const Rect& rect, Colour colour) = 0;
  // The text with its top-left corner at (x, y), in the text colour, on the
  // background colour when the background mode is OPAQUE.
  virtual void text_out(int x, int y, std::string_view text) = 0;
  // The source rectangle of the bitmap stretched into the destination.
  virtual void stretch_bitmap(const Pixmap& bitmap, const Rect& source, const Rect& dest) = 0;

  const SurfaceState& state() const { return state_; }
  int save_depth() const { return static_cast<int>(saved_.size()); }
  // Logical to device units by the mapping in force (rounded to nearest).
  Point to_device(Point logical) const;
  Rect to_device(const Rect& logical) const;
  // A length along x or y in logical units to device units and back.
  double x_scale() const;
  double y_scale() const;

 protected:
  SurfaceState state_;

 private:
  std::vector<SurfaceState> saved_;
};

// A surface that holds pages: start_page begins the next one (the first call
// the first), with its own orientation; end_document closes the file or sends
// the job, abort_document drops it (a file being written is removed). False
// when the printer or file refuses.
class DocumentSurface : public Surface {
 public:
  virtual bool start_page(bool landscape) = 0;
  virtual bool end_document() = 0;
  virtual void abort_document() = 0;
};

}  // namespace platform
