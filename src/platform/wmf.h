#pragma once
// Windows metafiles (.wmf) as a file format of our own: a recorder that turns
// drawing on a surface into standard metafile records, the placeable file
// writer and reader, and two players. No toolkit here; everything is
// little-endian and byte-exact to the published format.
//
// Placeable file (the Aldus header, then the standard metafile):
//   OFFSET SIZE DESCRIPTION
//        0    4 key 0x9AC6CDD7 (read: not checked, old writers vary)
//        4    2 metafile handle, 0
//        6    2 bounding box left    } signed; the picture box
//        8    2 bounding box top     }
//       10    2 bounding box right   }
//       12    2 bounding box bottom  }
//       14    2 units per inch
//       16    4 reserved, 0
//       20    2 checksum: XOR of the ten 16-bit words at 0 to 18 (read: not checked)
//       22   18 standard header: type 1, header size 9 (words), version 0x0300,
//               whole size in words (32-bit, at 28), object count (at 32),
//               largest record in words (32-bit), 0
//       40    . records: size in words (32-bit), function (16-bit), parameters;
//               the last is the end record (size 3, function 0)
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace platform {

inline constexpr std::uint32_t placeable_key = 0x9AC6CDD7;
inline constexpr std::size_t placeable_header_size = 22;
// Files larger than this are refused without being read.
inline constexpr std::size_t largest_metafile_file = 32u * 1024 * 1024;

// A metafile in memory: the standard metafile (header and records) and the
// picture box and resolution of its placeable header. The readers and the
// recorder only hand out metafiles whose records have been checked.
struct Metafile {
  Rect box;
  int units_per_inch = 96;
  std::vector<std::uint8_t> bits;
};

// Records everything drawn on it. Device capabilities and text measuring come
// from the measure surface, as a metafile device context takes them from the
// screen; that surface should have the same font selected.
class WmfRecorder : public Surface {
 public:
  explicit WmfRecorder(Surface& measure);

  // Ends the recording and returns the metafile with the given picture box;
  // the recorder starts afresh.
  Metafile finish(const Rect& box, int units_per_inch);
  // Sets the window to `window` before every record so far, so that a player
  // maps that part of the drawing to the picture's frame: for a drawing whose
  // place is known only once it is done.
  void frame_window(const Rect& window);
  // Records so far (without the header and end record).
  std::size_t record_count() const { return records_; }
  // The box of everything drawn so far in the recorder's own coordinates
  // (pixels touched, right and bottom exclusive); empty when nothing was
  // drawn, or when the drawing set a mapping of its own.
  Rect drawn_box() const { return mapped_ || !drawn_any_ ? Rect{0, 0, 0, 0} : drawn_; }

  int device_caps(int index) override;
  PenSpec select_pen(const PenSpec& pen) override;
  BrushSpec select_brush(const BrushSpec& brush) override;
  FontSpec select_font(const FontSpec& font) override;
  Colour set_text_colour(Colour colour) override;
  Colour set_background_colour(Colour colour) override;
  BackgroundMode set_background_mode(BackgroundMode mode) override;
  int set_map_mode(int mode) override;
  Point set_window_org(int x, int y) override;
  Size set_window_ext(int cx, int cy) override;
  Point set_viewport_org(int x, int y) override;
  Size set_viewport_ext(int cx, int cy) override;
  Point offset_window_org(int dx, int dy) override;
  Size scale_viewport_ext(int x_num, int x_den, int y_num, int y_den) override;
  void save() override;
  void restore() override;
  void intersect_clip_rect(const Rect& rect) override;
  TextMetrics text_metrics() override;
  Size text_extent(std::string_view text) override;
  void move_to(int x, int y) override;
  void line_to(int x, int y) override;
  void polyline(std::span<const Point> points) override;
  void polygon(std::span<const Point> points) override;
  void rectangle(const Rect& rect) override;
  void ellipse(const Rect& rect) override;
  void set_pixel(int x, int y, Colour colour) override;
  void fill_rect(const Rect& rect, Colour colour) override;
  void text_out(int x, int y, std::string_view text) override;
  void stretch_bitmap(const Pixmap& bitmap, const Rect& source, const Rect& dest) override;

 private:
  struct Slots {
    int pen = -1, brush = -1, font = -1;
  };
  void record(std::uint16_t function, std::initializer_list<std::uint16_t> params);
  void record(std::uint16_t function, const std::vector<std::uint16_t>& params);
  int create_object(std::uint16_t function, const std::vector<std::uint16_t>& params);
  void delete_object(int slot);
  bool held_by_saved(int slot) const;
  void replace(int& current, int fresh);
  void points_record(std::uint16_t function, std::span<const Point> points);

  void touch(int left, int top, int right, int bottom);

  Surface& measure_;
  Rect drawn_{0, 0, 0, 0};
  bool drawn_any_ = false, mapped_ = false;
  std::vector<std::uint16_t> words_;
  std::vector<bool> objects_;  // slots in use
  Slots slots_;
  std::vector<Slots> saved_slots_;
  std::uint32_t largest_ = 0;
  std::size_t records_ = 0;
};

// The placeable file of a metafile: the 22-byte header with its checksum, then the bits.
std::vector<std::uint8_t> write_placeable(const Metafile& picture);
// The checksum of the first 20 bytes of a placeable header.
std::uint16_t placeable_checksum(const std::uint8_t* header);

// Reads a placeable metafile, treating it as untrusted: sizes, record lengths,
// parameter counts, object indexes and bitmap sizes are checked. False, with a
// sentence saying what is wrong, for a file that is refused.
bool read_placeable(std::span<const std::uint8_t> bytes, Metafile& picture, std::string& error);
// The same from a file: only a regular file of a sane size is opened, and
// a large one is read in pieces.
bool read_placeable_file(const std::string& path, Metafile& picture, std::string& error);

// Plays every record on the surface as it stands (its mapping, pen and
// colours), as PlayMetaFile does; the surface's state is put back afterwards.
void play_metafile(Surface& surface, const Metafile& picture);
// Replays the metafile so that its window fills the box (surface units):
// every coordinate is rescaled, the picture's own mapping records set the
// scale instead of the surface's mapping. Text records are drawn, their fonts
// scaled alike, only with `with_texts` (a graph's titles and labels); a
// diagram's parts are drawn without them.
void play_metafile_in_box(Surface& surface, const Metafile& picture, const Rect& box, bool with_texts = false);

}  // namespace platform
