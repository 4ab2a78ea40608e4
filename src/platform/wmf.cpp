/*
 * Reads, checks, plays and writes Windows metafiles held as byte vectors. A file passes header,
 * box and record checks to become a Metafile; Player then walks the records and turns them into
 * calls on a Surface, through the surface's own mapping or scaled into a target box. WmfRecorder
 * works the other way: drawing calls become 16-bit words, finish() wraps them in a header and
 * write_placeable() puts a placeable header in front. Player, checker and recorder share one rule
 * for objects: a new one takes the lowest free slot of the table, and later records name it by
 * that number.
 */
#include "platform/wmf.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace platform {
namespace {

// Record functions (Windows values).
enum : std::uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_CREATEPALETTE = 0x00F7,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETPOLYFILLMODE = 0x0106,
  META_RESTOREDC = 0x0127,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E,
  META_OFFSETWINDOWORG = 0x020F,
  META_OFFSETVIEWPORTORG = 0x0211,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_SCALEWINDOWEXT = 0x0410,
  META_SCALEVIEWPORTEXT = 0x0412,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_CREATEREGION = 0x06FF,
  META_EXTTEXTOUT = 0x0A32,
  META_STRETCHDIB = 0x0F43,
};

constexpr std::uint32_t PATCOPY = 0x00F00021;
constexpr std::uint32_t BLACKNESS = 0x00000042;
constexpr std::uint32_t WHITENESS = 0x00FF0062;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::size_t header_bytes = 18;
// Bitmaps inside a picture: at most this many pixels.
constexpr long long largest_bitmap = 16LL * 1024 * 1024;

// Bytes are joined by hand, low byte first, so the result depends neither on the machine's byte
// order nor on the alignment of p.
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(get16(p)) | (static_cast<std::uint32_t>(get16(p + 2)) << 16);
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}
// Coordinates go into the file as 16-bit values, cut as Windows cuts them.
std::uint16_t w16(int v) { return static_cast<std::uint16_t>(v); }
// A 32-bit value takes two words in a record, low word first: 0x00F00021 is stored as 0x0021,
// 0x00F0.
std::uint16_t lo(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
std::uint16_t hi(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }

// One record of a metafile; parameters read past the end give 0.
struct Record {
  std::size_t index = 0;  // from 0, the header not counted
  std::uint16_t function = 0;
  const std::uint8_t* params = nullptr;
  std::size_t param_words = 0;
  std::uint16_t u(std::size_t i) const { return i < param_words ? get16(params + 2 * i) : 0; }
  // Sign extended: the word 0xFFFF reads as -1 here but as 65535 through u().
  int s(std::size_t i) const { return static_cast<std::int16_t>(u(i)); }
  std::uint32_t u32(std::size_t i) const { return u(i) | (static_cast<std::uint32_t>(u(i + 1)) << 16); }
  // No bounds check, unlike u(): callers rely on needed_words() or pass bytes_from() along as the
  // size.
  const std::uint8_t* bytes_at(std::size_t word) const { return params + 2 * word; }
  std::size_t bytes_from(std::size_t word) const { return word < param_words ? 2 * (param_words - word) : 0; }
};

// Parameter words a record must hold to be read, worked out from its own
// counts; 0 for functions that are skipped.
std::size_t needed_words(const Record& r) {
  // Both the checker and the player ask this before they use a record's parameters. A case that
  // asks for too little would let short records reach code that reads through the raw pointers of
  // bytes_at().
  switch (r.function) {
    case META_SAVEDC: return 0;
    case META_SETBKMODE:
    case META_SETMAPMODE:
    case META_SETPOLYFILLMODE:
    case META_RESTOREDC:
    case META_SELECTOBJECT:
    case META_SETTEXTALIGN:
    case META_DELETEOBJECT: return 1;
    case META_SETBKCOLOR:
    case META_SETTEXTCOLOR:
    case META_SETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
    case META_OFFSETWINDOWORG:
    case META_OFFSETVIEWPORTORG:
    case META_LINETO:
    case META_MOVETO: return 2;
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT:
    case META_EXCLUDECLIPRECT:
    case META_INTERSECTCLIPRECT:
    case META_ELLIPSE:
    case META_RECTANGLE:
    case META_SETPIXEL:
    case META_CREATEBRUSHINDIRECT: return 4;
    case META_CREATEPENINDIRECT: return 5;
    case META_ROUNDRECT:
    case META_PATBLT: return 6;
    case META_CREATEFONTINDIRECT: return 9;
    // Count word, text padded to whole words, then y and x: 5 characters need 3 + 3 = 6 words.
    case META_TEXTOUT: return 3 + (static_cast<std::size_t>(r.u(0)) + 1) / 2;
    // Option bits 2 and 4 announce a rectangle of four words ahead of the text: 5 characters need
    // 4 + 3 = 7 words without it and 11 with it.
    case META_EXTTEXTOUT: return 4 + ((r.u(3) & 6) ? 4 : 0) + (static_cast<std::size_t>(r.u(2)) + 1) / 2;
    case META_POLYGON:
    case META_POLYLINE: return 1 + 2 * static_cast<std::size_t>(r.u(0));
    case META_POLYPOLYGON: {
      // One count per polygon, then two words per point: counts of 4 and 3 need 1 + 2 + 14 = 17
      // words. Counts past the end read as 0, but n itself is in the sum, so an oversized n still
      // fails.
      std::size_t n = r.u(0), points = 0;
      for (std::size_t i = 0; i < n; ++i) points += r.u(1 + i);
      return 1 + n + 2 * points;
    }
    // Eleven words of operation, usage, source and destination, then at least the 40 bytes of the
    // bitmap header.
    case META_STRETCHDIB: return 11 + 20;
    default: return 0;
  }
}

// Palettes, pattern brushes and regions are not drawn with, yet they count here because they take
// a slot. Leaving one out would shift the numbers of objects made after it, and later select
// records would fetch the wrong ones.
bool creates_object(std::uint16_t function) {
  switch (function) {
    case META_CREATEPALETTE:
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH:
    case META_CREATEPENINDIRECT:
    case META_CREATEFONTINDIRECT:
    case META_CREATEBRUSHINDIRECT:
    case META_CREATEREGION: return true;
    default: return false;
  }
}

// A device-independent bitmap inside a record (BITMAPINFOHEADER, colour
// table, rows from the bottom). Only uncompressed RGB bitmaps are drawn.
//   OFFSET SIZE DESCRIPTION
//        0    4 header size (40 or more)
//        4    4 width
//        8    4 height (negative: rows from the top)
//       12    2 planes, 1
//       14    2 bits per pixel: 1, 4, 8, 24 or 32
//       16    4 compression, 0
//       32    4 colours used (0: all of the bit depth)
enum class DibCheck { ok, unsupported, bad };
// Checks the bitmap and, when `out` is given, unpacks it into rows from the top. With a null `out`
// it stops before storing pixels, which is how check_records() uses it. Unsupported formats are
// kept apart from bad ones: the checker accepts the picture and the player leaves that bitmap out.
// `why` is set for bad bitmaps alone.
DibCheck decode_dib(const std::uint8_t* p, std::size_t size, Pixmap* out, std::string* why) {
  auto bad = [&](const char* text) {
    if (why) *why = text;
    return DibCheck::bad;
  };
  if (size < 40) return bad("its bitmap header is cut short");
  std::uint32_t header = get32(p);
  auto width = static_cast<std::int32_t>(get32(p + 4));
  auto height = static_cast<std::int32_t>(get32(p + 8));
  int bits = get16(p + 14);
  std::uint32_t compression = get32(p + 16);
  std::uint32_t used = get32(p + 32);
  if (header < 40 || header > size) return bad("its bitmap header has a wrong size");
  if (width <= 0 || height == 0 || width > 32767 || height > 32767 || height < -32767)
    return bad("its bitmap has a size out of range");
  long long rows = std::abs(static_cast<long long>(height));
  // 4096 by 4096 pixels is exactly the limit and still passes.
  if (rows * width > largest_bitmap) return bad("its bitmap is too large");
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return DibCheck::unsupported;
  std::size_t colours = bits <= 8 ? (used != 0 ? used : (1u << bits)) : 0;
  if (colours > 256) return bad("its bitmap has too many colours");
  // Rows are padded to 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 units,
  // so 16 bytes.
  std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  std::size_t need = header + 4 * colours + stride * static_cast<std::size_t>(rows);
  // This test is what lets the loops below read the colour table and the rows without further
  // checks.
  if (need > size) return bad("its bitmap runs past the end of its record");
  if (out == nullptr) return DibCheck::ok;
  const std::uint8_t* table = p + header;
  const std::uint8_t* data = table + 4 * colours;
  out->width = width;
  out->height = static_cast<int>(rows);
  out->pixels.assign(static_cast<std::size_t>(rows) * width, 0);
  for (long long row = 0; row < rows; ++row) {
    // With a positive height the last stored row is the top one: of 10 rows, output row 0 reads
    // stored row 9.
    const std::uint8_t* line = data + stride * static_cast<std::size_t>(height > 0 ? rows - 1 - row : row);
    for (int x = 0; x < width; ++x) {
      Colour c = 0;
      if (bits >= 24) {
        const std::uint8_t* px = line + static_cast<std::size_t>(x) * (bits / 8);
        // Stored as blue, green, red; the fourth byte of a 32-bit pixel is skipped.
        c = rgb(px[2], px[1], px[0]);
      } else {
        std::size_t bit = static_cast<std::size_t>(x) * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 gives bit 4 and a shift of
        // 8 - 4 - 4 = 0, the low half of the first byte.
        unsigned index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // An index past the colour table leaves the pixel black.
        if (index < colours) c = rgb(table[4 * index + 2], table[4 * index + 1], table[4 * index]);
      }
      out->pixels[static_cast<std::size_t>(row) * width + x] = c;
    }
  }
  return DibCheck::ok;
}

// Walks the records of a metafile's bits; stops at the end record. The
// visitor returns false to stop. False with a reason when a record's length
// does not fit.
template <class Visit>
bool walk_records(const std::vector<std::uint8_t>& bits, std::string* error, Visit&& visit) {
  std::size_t pos = header_bytes, index = 0;
  while (pos + 6 <= bits.size()) {
    std::uint32_t words = get32(bits.data() + pos);
    Record r;
    r.index = index;
    r.function = get16(bits.data() + pos + 4);
    // The length is in words and includes the record's own three words of length and function, so
    // less than 3 is impossible, and 0 would loop for ever. Halving the bytes left, instead of
    // doubling `words`, keeps a huge length from wrapping.
    if (words < 3 || words > (bits.size() - pos) / 2) {
      if (error) *error = "record " + std::to_string(index + 1) + " has a length past the end of the picture.";
      return false;
    }
    // Whatever follows the end record is not looked at.
    if (r.function == META_EOF) return true;
    r.params = bits.data() + pos + 6;
    r.param_words = words - 3;
    // No message is set here: a visitor that stops the walk has to fill in its own.
    if (!visit(r)) return false;
    pos += static_cast<std::size_t>(words) * 2;
    ++index;
  }
  if (error) *error = "the picture has no end record.";
  return false;
}

// ---------------------------------------------------------------------------
// Checking a metafile read from a file.

bool check_records(const std::vector<std::uint8_t>& bits, std::string& error) {
  // Needs a whole header in `bits`, which check_bits() has made sure of. The walk repeats the slot
  // choices the player will make, without drawing, so a picture whose objects do not fit its table
  // is refused before it is played.
  std::size_t objects = get16(bits.data() + 10);
  std::vector<bool> used(objects, false);
  std::string why;
  bool ok = walk_records(bits, &error, [&](const Record& r) {
    auto refuse = [&](const std::string& text) {
      char fn[8];
      std::snprintf(fn, sizeof fn, "%04X", r.function);
      error = "record " + std::to_string(r.index + 1) + " (function 0x" + fn + ") " + text + ".";
      return false;
    };
    if (r.param_words < needed_words(r)) return refuse("is too short for its contents");
    if (creates_object(r.function)) {
      auto slot = std::find(used.begin(), used.end(), false);
      if (slot == used.end())
        return refuse("creates more objects than the picture's table of " + std::to_string(objects) + " holds");
      *slot = true;
    } else if (r.function == META_SELECTOBJECT || r.function == META_DELETEOBJECT) {
      std::size_t index = r.u(0);
      // Just the range is checked. Selecting an empty slot passes, and Player::select() then does
      // nothing.
      if (index >= objects)
        return refuse("uses object " + std::to_string(index) + " past the table of " + std::to_string(objects));
      if (r.function == META_DELETEOBJECT) used[index] = false;
    } else if (r.function == META_STRETCHDIB) {
      if (decode_dib(r.bytes_at(11), r.bytes_from(11), nullptr, &why) == DibCheck::bad) return refuse(why);
    }
    return true;
  });
  return ok;
}

// Goes from length to header fields to declared size to records, because a later step reads what
// an earlier one has secured. On failure `bits` may already have been cut.
bool check_bits(std::vector<std::uint8_t>& bits, std::string& error) {
  if (bits.size() < header_bytes) {
    error = "the picture is shorter than its metafile header.";
    return false;
  }
  std::uint16_t type = get16(bits.data());
  std::uint16_t header_words = get16(bits.data() + 2);
  std::uint16_t version = get16(bits.data() + 4);
  std::uint32_t size_words = get32(bits.data() + 6);
  if ((type != 1 && type != 2) || header_words != 9 || (version != 0x0100 && version != 0x0300)) {
    error = "the file is not a Windows metafile (its metafile header is wrong).";
    return false;
  }
  // The size is in words; the smallest picture is a header of 9 and an end record of 3.
  if (size_words < 9 + 3 || size_words > bits.size() / 2) {
    error = "the picture's size (" + std::to_string(size_words) +
            " words) does not fit the file; the file may be cut short.";
    return false;
  }
  // Bytes after the declared size are dropped, so the walk cannot run on into them.
  bits.resize(static_cast<std::size_t>(size_words) * 2);
  return check_records(bits, error);
}

bool check_box(const Metafile& picture, std::string& error) {
  // A box of zero width or height is refused as well as a mirrored one. A picture that has been
  // read therefore has a box the player can divide by.
  if (picture.box.right <= picture.box.left || picture.box.bottom <= picture.box.top) {
    error = "the picture's bounding box is empty.";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Playing.

PenStyle pen_style_of(int style) {
  // The low four bits choose the style. Styles 3 and 4 share dash and dot with 1 and 2, and
  // unknown values draw solid.
  switch (style & 0xF) {
    case 1:
    case 3: return PS_DASH;
    case 2:
    case 4: return PS_DOT;
    case 5: return PS_NULL;
    default: return PS_SOLID;
  }
}
// The top byte of the stored value is not part of the colour and is cut off.
Colour colour_of(std::uint32_t colorref) { return colorref & 0xFFFFFF; }

// One slot of the player's object table. `none` marks a free slot; `other` fills a slot for an
// object that is not drawn with, so that later numbers stay right.
struct Object {
  enum Kind { none, pen, brush, font, other } kind = none;
  PenSpec pen_spec;
  BrushSpec brush_spec;
  FontSpec font_spec;
};

// Replays a picture on a surface. Without a box, mapping records go to the surface and coordinates
// pass unchanged. With a box, the surface's mapping is left alone: window records change the scale
// and offset kept here, map mode and viewport records have no effect, and tx(), ty() and their kin
// convert coordinates before they reach the surface. Surface and picture are held by reference and
// must outlive the player.
class Player {
 public:
  Player(Surface& surface, const Metafile& picture, const Rect* box, bool box_texts = false)
      : s_(surface), m_(picture), in_box_(box != nullptr), box_texts_(box_texts) {
    if (box) {
      box_ = *box;
      ox_ = box->left;
      oy_ = box->top;
      sx_ = box->width();
      sy_ = box->height();
      // Until the picture's own window records say otherwise, its placeable
      // box is what fills the target box.
      if (picture.box.width() != 0 && picture.box.height() != 0) {
        sx_ = box->width() / static_cast<double>(picture.box.width());
        sy_ = box->height() / static_cast<double>(picture.box.height());
        // Puts the picture's left edge on the box's left edge. A picture from 1000 to 3000 in a
        // box from 100 to 300 gives sx_ 0.1 and ox_ 100 - 100 = 0, so x 2000 lands on 200, the
        // middle.
        ox_ = box->left - picture.box.left * sx_;
        oy_ = box->top - picture.box.top * sy_;
      }
    }
  }

  void play() {
    // An empty Metafile has no header to take the table size from.
    if (m_.bits.size() < header_bytes) return;
    objects_.assign(get16(m_.bits.data() + 10), Object{});
    // This outer save is not counted in saves_, so a restore record in the picture cannot reach
    // past it into the caller's state.
    s_.save();
    walk_records(m_.bits, nullptr, [&](const Record& r) {
      // A record too short for its contents is skipped and the walk goes on, since a Metafile
      // passed in need not have come through check_records().
      if (r.param_words >= needed_words(r)) one(r);
      return true;
    });
    // Saves the picture left open are undone first, then the outer one.
    for (; saves_ > 0; --saves_) s_.restore();
    s_.restore();
  }

 private:
  // A scale or origin gone wild (a picture can multiply its scale without
  // end) stays finite; NaN cannot reach a coordinate.
  static int clamp16(double v) {
    if (std::isnan(v)) return 0;
    // Cut toward zero before the limits apply: 12.9 gives 12 and -12.9 gives -12.
    return static_cast<int>(std::clamp(std::trunc(v), -32768.0, 32767.0));
  }
  // Keeps the running scale and offset finite. Scale records multiply the old value, so it could
  // otherwise reach infinity, and infinity times 0 is NaN.
  static double bounded(double v) { return std::isnan(v) ? 0 : std::clamp(v, -1e9, 1e9); }
  static int saturated(long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  int tx(int x) const { return in_box_ ? clamp16(x * sx_ + ox_) : x; }
  int ty(int y) const { return in_box_ ? clamp16(y * sy_ + oy_) : y; }
  // Sizes take the scale but not the offset.
  int tw(int w) const { return in_box_ ? clamp16(w * sx_) : w; }
  int th(int h) const { return in_box_ ? clamp16(h * sy_) : h; }
  Point tp(int x, int y) const { return {tx(x), ty(y)}; }
  // The rectangle stored as bottom, right, top, left from word `at`.
  Rect trect(const Record& r, std::size_t at) const {
    return {tx(r.s(at + 3)), ty(r.s(at + 2)), tx(r.s(at + 1)), ty(r.s(at))};
  }
  std::vector<Point> tpoints(const Record& r, std::size_t at, std::size_t count) const {
    // The count comes from a record that has passed needed_words(), so this allocation is bounded
    // by the record's own length.
    std::vector<Point> points(count);
    for (std::size_t i = 0; i < count; ++i) points[i] = tp(r.s(at + 2 * i), r.s(at + 2 * i + 1));
    return points;
  }

  void create(const Record& r) {
    Object o;
    switch (r.function) {
      case META_CREATEPENINDIRECT:
        o.kind = Object::pen;
        // Word 2 is the unused second half of the width, so the colour starts at word 3. A
        // negative width becomes 0.
        o.pen_spec = {pen_style_of(r.u(0)), std::max(0, r.s(1)), colour_of(r.u32(3))};
        break;
      case META_CREATEBRUSHINDIRECT: {
        o.kind = Object::brush;
        int style = r.u(0);
        // Other styles, patterns among them, come out as solid.
        o.brush_spec.style = style == BS_NULL ? BS_NULL : style == BS_HATCHED ? BS_HATCHED : BS_SOLID;
        o.brush_spec.colour = colour_of(r.u32(1));
        // Held to the last known hatch, so the cast cannot give a value outside HatchStyle.
        o.brush_spec.hatch = static_cast<HatchStyle>(std::min<int>(r.u(3), HS_DIAGCROSS));
        break;
      }
      case META_CREATEFONTINDIRECT: {
        o.kind = Object::font;
        // The sign is dropped, as the recorder writes heights negative. A height of 0 becomes 12,
        // and below a weight of 0 or less becomes 400.
        int height = std::abs(r.s(0));
        o.font_spec.height = height == 0 ? 12 : height;
        o.font_spec.weight = r.s(4) <= 0 ? 400 : r.s(4);
        const std::uint8_t* b = r.bytes_at(5);
        o.font_spec.italic = b[0] != 0;
        o.font_spec.underline = b[1] != 0;
        o.font_spec.fixed_pitch = (b[7] & 3) == 1;
        std::size_t room = r.bytes_from(9);
        const char* face = reinterpret_cast<const char*>(r.bytes_at(9));
        // The name may fill its field without a terminator or be cut short by the record, so the
        // search for its end stops after 32 bytes or at the record's end, whichever comes first.
        o.font_spec.face.assign(face, strnlen(face, std::min<std::size_t>(room, 32)));
        break;
      }
      default: o.kind = Object::other;
    }
    // The first free slot, as the recorder and check_records() choose it. When the table is full
    // the object is dropped.
    auto slot = std::find_if(objects_.begin(), objects_.end(), [](const Object& x) { return x.kind == Object::none; });
    if (slot != objects_.end()) *slot = o;
  }

  // An index past the table, a free slot or an `other` object leaves the surface as it is.
  void select(std::size_t index) {
    if (index >= objects_.size()) return;
    const Object& o = objects_[index];
    if (o.kind == Object::pen) s_.select_pen(o.pen_spec);
    if (o.kind == Object::brush) s_.select_brush(o.brush_spec);
    if (o.kind == Object::font) {
      // A copy, so the scaled height does not go back into the table and a later select starts
      // again from the recorded one. Height 300 at sy_ 0.05 gives 15; the least is 1.
      FontSpec font = o.font_spec;
      // Text drawn in a box is scaled with it.
      if (in_box_) font.height = std::max(1, static_cast<int>(std::lround(font.height * std::abs(sy_))));
      s_.select_font(font);
    }
  }

  // The surface places text by its top-left corner, so the alignment in force is turned into a
  // shift of x and y first. Text 40 wide at x 100 starts at 80 when both bits of 6 are set and at
  // 60 when just one is.
  void text(int x, int y, std::string_view chars) {
    if (in_box_ && !box_texts_) return;  // a diagram's parts leave their text to the diagram
    int align = text_align_;
    if ((align & 6) != 0) {
      int width = s_.text_extent(chars).cx;
      x -= (align & 6) == 6 ? width / 2 : width;
    }
    // Both bits of 24 are tested before bit 8 alone, because the first pattern contains the
    // second. The first moves the text up by its ascent, the second by its full height.
    if ((align & 24) == 24)
      y -= s_.text_metrics().ascent;
    else if ((align & 8) != 0)
      y -= s_.text_metrics().height;
    s_.text_out(x, y, chars);
  }

  void patblt(const Record& r) {
    std::uint32_t rop = r.u32(0);
    // After the operation come height, width, y and x. A negative size extends left or up, so the
    // corners are sorted: x 50 with width -20 covers 30 to 50.
    int h = th(r.s(2)), w = tw(r.s(3)), x = tx(r.s(5)), y = ty(r.s(4));
    Rect box{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
    // Operations other than the three handled here draw nothing.
    if (rop == WHITENESS || rop == BLACKNESS) {
      s_.fill_rect(box, rop == WHITENESS ? rgb(255, 255, 255) : 0);
    } else if (rop == PATCOPY) {
      const BrushSpec& brush = s_.state().brush;
      if (brush.style == BS_SOLID) {
        s_.fill_rect(box, brush.colour);
      } else if (brush.style == BS_HATCHED) {
        // fill_rect() takes a plain colour, so a hatch goes through a rectangle without outline.
        // With a null pen its fill is one pixel smaller each way, hence the + 1 on both edges. The
        // old pen must come back for the records that follow.
        PenSpec old = s_.select_pen({PS_NULL, 0, 0});
        s_.rectangle({box.left, box.top, box.right + 1, box.bottom + 1});
        s_.select_pen(old);
      }
    }
  }

  void stretch_dib(const Record& r) {
    // Draws plain copies whose colour table holds RGB values; other operations and usages are
    // passed over.
    if (r.u32(0) != SRCCOPY || r.u(2) != 0) return;
    Pixmap pixmap;
    if (decode_dib(r.bytes_at(11), r.bytes_from(11), &pixmap, nullptr) != DibCheck::ok) return;
    // Height comes before width and y before x. For a bitmap 100 high, source y 10 and height 20
    // give rows 70 to 90 from the top.
    int src_h = r.s(3), src_w = r.s(4), src_y = r.s(5), src_x = r.s(6);
    // The source y counts from the bitmap's bottom row.
    Rect source{src_x, pixmap.height - src_y - src_h, src_x + src_w, pixmap.height - src_y};
    int dh = th(r.s(7)), dw = tw(r.s(8)), dy = ty(r.s(9)), dx = tx(r.s(10));
    s_.stretch_bitmap(pixmap, source, {dx, dy, dx + dw, dy + dh});
  }

  // Handles a record in three stages: objects, state and window records, which both modes need;
  // mapping records for the surface, when there is no box; then drawing. In a box the second stage
  // is skipped and its records end in the last default without effect.
  void one(const Record& r) {
    if (creates_object(r.function)) return create(r);
    switch (r.function) {
      case META_SELECTOBJECT: return select(r.u(0));
      case META_DELETEOBJECT:
        // Frees the slot for the next create record. No call is made on the surface, so nothing is
        // deselected there.
        if (r.u(0) < objects_.size()) objects_[r.u(0)] = Object{};
        return;
      case META_SAVEDC:
        s_.save();
        ++saves_;
        return;
      case META_RESTOREDC: {
        int n = r.s(0);
        // A negative n goes back that many saves; a positive n names a save counted from 1. With
        // three saves open, -1 undoes one and 2 undoes 3 - 2 + 1 = 2. The loop ends when the
        // picture's own saves run out.
        int count = n < 0 ? -n : saves_ - n + 1;
        for (; count > 0 && saves_ > 0; --count, --saves_) s_.restore();
        return;
      }
      case META_SETTEXTCOLOR: s_.set_text_colour(colour_of(r.u32(0))); return;
      case META_SETBKCOLOR: s_.set_background_colour(colour_of(r.u32(0))); return;
      case META_SETBKMODE: s_.set_background_mode(r.u(0) == TRANSPARENT ? TRANSPARENT : OPAQUE); return;
      case META_SETTEXTALIGN: text_align_ = r.u(0); return;
      case META_SETWINDOWEXT:
        // The record holds y before x. In a box the extent sets the scale: 2000 units across a box
        // 100 wide give 0.05. An extent of 0 is ignored there, as it would divide by zero.
        if (!in_box_) {
          s_.set_window_ext(r.s(1), r.s(0));
        } else if (r.s(0) != 0 && r.s(1) != 0) {
          sx_ = bounded(box_.width() / static_cast<double>(r.s(1)));
          sy_ = bounded(box_.height() / static_cast<double>(r.s(0)));
        }
        return;
      case META_SETWINDOWORG:
        if (!in_box_) {
          s_.set_window_org(r.s(1), r.s(0));
        } else {
          // Chosen so that tx() puts the window origin on the box's left edge at the scale in
          // force: origin 500 at 0.2 in a box from 100 gives ox_ 100 - 100 = 0, and 500 * 0.2 + 0
          // = 100.
          ox_ = bounded(box_.left - r.s(1) * sx_);
          oy_ = bounded(box_.top - r.s(0) * sy_);
        }
        return;
      case META_OFFSETWINDOWORG:
        if (!in_box_) {
          s_.offset_window_org(r.s(1), r.s(0));
        } else {
          // Moving the window origin right by d moves the drawing left by d * sx_.
          ox_ = bounded(ox_ - r.s(1) * sx_);
          oy_ = bounded(oy_ - r.s(0) * sy_);
        }
        return;
      case META_SCALEWINDOWEXT:
        // The extent becomes extent * num / den, so the scale goes by den / num.
        if (r.s(0) == 0 || r.s(1) == 0 || r.s(2) == 0 || r.s(3) == 0) return;
        if (!in_box_) {
          // The parameters run y den, y num, x den, x num: an x extent of 1000 with num 3 and den
          // 2 becomes 1500. The product is formed in 64 bits and held to int afterwards.
          Size e = s_.state().window_ext;
          s_.set_window_ext(saturated(static_cast<long long>(e.cx) * r.s(3) / r.s(2)),
                            saturated(static_cast<long long>(e.cy) * r.s(1) / r.s(0)));
        } else {
          sx_ = bounded(sx_ * r.s(2) / r.s(3));
          sy_ = bounded(sy_ * r.s(0) / r.s(1));
        }
        return;
      default: break;
    }
    if (!in_box_) {
      switch (r.function) {
        case META_SETMAPMODE: s_.set_map_mode(r.s(0)); return;
        case META_SETVIEWPORTORG: s_.set_viewport_org(r.s(1), r.s(0)); return;
        case META_SETVIEWPORTEXT: s_.set_viewport_ext(r.s(1), r.s(0)); return;
        case META_OFFSETVIEWPORTORG: {
          // Surface has no call for this, so the new origin is worked out from the current one.
          Point o = s_.state().viewport_org;
          s_.set_viewport_org(saturated(static_cast<long long>(o.x) + r.s(1)),
                              saturated(static_cast<long long>(o.y) + r.s(0)));
          return;
        }
        case META_SCALEVIEWPORTEXT: s_.scale_viewport_ext(r.s(3), r.s(2), r.s(1), r.s(0)); return;
        default: break;
      }
    }
    switch (r.function) {
      case META_MOVETO: s_.move_to(tx(r.s(1)), ty(r.s(0))); return;
      case META_LINETO: s_.line_to(tx(r.s(1)), ty(r.s(0))); return;
      case META_SETPIXEL: s_.set_pixel(tx(r.s(3)), ty(r.s(2)), colour_of(r.u32(0))); return;
      case META_RECTANGLE:
      // A rounded rectangle begins with two words for its corners, hence the offset of 2; it is
      // drawn with square corners.
      case META_ROUNDRECT: s_.rectangle(trect(r, r.function == META_ROUNDRECT ? 2 : 0)); return;
      case META_ELLIPSE: s_.ellipse(trect(r, 0)); return;
      case META_INTERSECTCLIPRECT: s_.intersect_clip_rect(trect(r, 0)); return;
      case META_POLYLINE: {
        auto points = tpoints(r, 1, r.u(0));
        s_.polyline(points);
        return;
      }
      case META_POLYGON: {
        auto points = tpoints(r, 1, r.u(0));
        s_.polygon(points);
        return;
      }
      case META_POLYPOLYGON: {
        // The points follow the whole list of counts: with counts 4 and 3, the first polygon
        // starts at word 3 and the second at 3 + 8 = 11.
        std::size_t n = r.u(0), at = 1 + n;
        for (std::size_t i = 0; i < n; ++i) {
          auto points = tpoints(r, at, r.u(1 + i));
          s_.polygon(points);
          at += 2 * points.size();
        }
        return;
      }
      case META_PATBLT: return patblt(r);
      case META_STRETCHDIB: return stretch_dib(r);
      case META_TEXTOUT: {
        // y and x follow the padded text: 3 characters take words 1 and 2, so y is word 3 and x is
        // word 4.
        std::size_t count = r.u(0), after = 1 + (count + 1) / 2;
        text(tx(r.s(after + 1)), ty(r.s(after)), {reinterpret_cast<const char*>(r.bytes_at(1)), count});
        return;
      }
      case META_EXTTEXTOUT: {
        int x = tx(r.s(1)), y = ty(r.s(0));
        std::size_t count = r.u(2), options = r.u(3), at = 4;
        if (options & 6) {
          // This rectangle is stored left, top, right, bottom, not in the reversed order that
          // trect() reads.
          Rect box{tx(r.s(4)), ty(r.s(5)), tx(r.s(6)), ty(r.s(7))};
          at = 8;
          if (!in_box_ && (options & 2)) s_.fill_rect(box, s_.state().background_colour);
          if (!in_box_ && (options & 4)) {
            // Closed again within this case, so it is not counted in saves_. Without the restore
            // below, the clip would go on narrowing what is drawn next.
            s_.save();
            s_.intersect_clip_rect(box);
          }
          text(x, y, {reinterpret_cast<const char*>(r.bytes_at(at)), count});
          if (!in_box_ && (options & 4)) s_.restore();
          return;
        }
        text(x, y, {reinterpret_cast<const char*>(r.bytes_at(at)), count});
        return;
      }
      default: return;  // anything else is not drawn
    }
  }

  Surface& s_;
  const Metafile& m_;
  bool in_box_;
  bool box_texts_ = false;
  Rect box_;
  // Used in box mode: target = source * scale + offset, on each axis.
  double ox_ = 0, oy_ = 0, sx_ = 1, sy_ = 1;
  // Sized once from the header and not grown while playing, so a record's object number is an
  // index here.
  std::vector<Object> objects_;
  int saves_ = 0;
  // Kept here because the surface has no alignment of its own; text() applies it.
  int text_align_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Recorder.

WmfRecorder::WmfRecorder(Surface& measure) : measure_(measure) {}

void WmfRecorder::record(std::uint16_t function, std::initializer_list<std::uint16_t> params) {
  record(function, std::vector<std::uint16_t>(params));
}

// The length counts its own two words and the function word, so two parameters make 5. finish()
// writes largest_ into the header.
void WmfRecorder::record(std::uint16_t function, const std::vector<std::uint16_t>& params) {
  auto words = static_cast<std::uint32_t>(3 + params.size());
  words_.push_back(lo(words));
  words_.push_back(hi(words));
  words_.push_back(function);
  words_.insert(words_.end(), params.begin(), params.end());
  largest_ = std::max(largest_, words);
  ++records_;
}

// The create record does not hold a number: whoever plays it gives the object the lowest free
// slot. The same search here predicts that number for later select and delete records. objects_
// grows when no slot is free.
int WmfRecorder::create_object(std::uint16_t function, const std::vector<std::uint16_t>& params) {
  auto free_slot = std::find(objects_.begin(), objects_.end(), false);
  int slot = static_cast<int>(free_slot - objects_.begin());
  if (free_slot == objects_.end())
    objects_.push_back(true);
  else
    *free_slot = true;
  record(function, params);
  record(META_SELECTOBJECT, {static_cast<std::uint16_t>(slot)});
  return slot;
}

void WmfRecorder::delete_object(int slot) {
  // A slot of -1 stands for no object made yet, and nothing is written.
  if (slot < 0) return;
  record(META_DELETEOBJECT, {static_cast<std::uint16_t>(slot)});
  objects_[static_cast<std::size_t>(slot)] = false;
}

// An object a saved state will select again must outlive its replacement.
bool WmfRecorder::held_by_saved(int slot) const {
  return std::any_of(saved_slots_.begin(), saved_slots_.end(),
                     [slot](const Slots& s) { return s.pen == slot || s.brush == slot || s.font == slot; });
}

// `fresh` is created and selected while the caller's argument is worked out, so the old object is
// no longer selected when its delete record is written. Slots therefore alternate: with pens
// alone, the first takes 0, the second 1, and then 0 is free for the third.
void WmfRecorder::replace(int& current, int fresh) {
  if (current >= 0 && !held_by_saved(current)) delete_object(current);
  current = fresh;
}

int WmfRecorder::device_caps(int index) { return measure_.device_caps(index); }

PenSpec WmfRecorder::select_pen(const PenSpec& pen) {
  int width = std::max(0, pen.width);
  replace(slots_.pen, create_object(META_CREATEPENINDIRECT, {static_cast<std::uint16_t>(pen.style), w16(width), 0,
                                                             lo(pen.colour), hi(pen.colour)}));
  return Surface::select_pen(pen);
}

BrushSpec WmfRecorder::select_brush(const BrushSpec& brush) {
  replace(slots_.brush,
          create_object(META_CREATEBRUSHINDIRECT, {static_cast<std::uint16_t>(brush.style), lo(brush.colour),
                                                   hi(brush.colour), static_cast<std::uint16_t>(brush.hatch)}));
  return Surface::select_brush(brush);
}

// LOGFONT as the record holds it: height (negative: character height),
// width, escapement, orientation, weight, then italic, underline, strike-out,
// character set, output precision, clip precision, quality, pitch and family
// (one byte each), then the face name, at most 32 bytes with its terminator.
FontSpec WmfRecorder::select_font(const FontSpec& font) {
  std::vector<std::uint8_t> bytes;
  put16(bytes, w16(-std::abs(font.height)));
  put16(bytes, 0);
  put16(bytes, 0);
  put16(bytes, 0);
  put16(bytes, w16(font.weight));
  const std::uint8_t pitch = font.fixed_pitch ? 0x31 : 0x22;  // FIXED_PITCH|FF_MODERN, VARIABLE_PITCH|FF_SWISS
  for (std::uint8_t b : {std::uint8_t(font.italic), std::uint8_t(font.underline), std::uint8_t(0), std::uint8_t(0),
                         std::uint8_t(0), std::uint8_t(0), std::uint8_t(0), pitch})
    bytes.push_back(b);
  std::string face = font.face.substr(0, 31);
  bytes.insert(bytes.end(), face.begin(), face.end());
  // With the name cut to 31 bytes there is a zero after it in any case. The record has 50 bytes,
  // 25 words, whatever the name's length.
  bytes.resize(18 + 32, 0);
  std::vector<std::uint16_t> params;
  for (std::size_t i = 0; i < bytes.size(); i += 2) params.push_back(get16(bytes.data() + i));
  replace(slots_.font, create_object(META_CREATEFONTINDIRECT, params));
  return Surface::select_font(font);
}

Colour WmfRecorder::set_text_colour(Colour colour) {
  record(META_SETTEXTCOLOR, {lo(colour), hi(colour)});
  return Surface::set_text_colour(colour);
}
Colour WmfRecorder::set_background_colour(Colour colour) {
  record(META_SETBKCOLOR, {lo(colour), hi(colour)});
  return Surface::set_background_colour(colour);
}
BackgroundMode WmfRecorder::set_background_mode(BackgroundMode mode) {
  record(META_SETBKMODE, {static_cast<std::uint16_t>(mode)});
  return Surface::set_background_mode(mode);
}
int WmfRecorder::set_map_mode(int mode) {
  record(META_SETMAPMODE, {w16(mode)});
  return Surface::set_map_mode(mode);
}
// Parameters go into the record last to first, y before x, as Player::one() reads them. The base
// class is called as well, so that state_ keeps up with the recording and supplies the old value
// to return.
Point WmfRecorder::set_window_org(int x, int y) {
  // Stays true until finish(). Window and viewport records set it; set_map_mode() does not.
  mapped_ = true;
  record(META_SETWINDOWORG, {w16(y), w16(x)});
  return Surface::set_window_org(x, y);
}
Size WmfRecorder::set_window_ext(int cx, int cy) {
  mapped_ = true;
  record(META_SETWINDOWEXT, {w16(cy), w16(cx)});
  return Surface::set_window_ext(cx, cy);
}
Point WmfRecorder::set_viewport_org(int x, int y) {
  mapped_ = true;
  record(META_SETVIEWPORTORG, {w16(y), w16(x)});
  return Surface::set_viewport_org(x, y);
}
Size WmfRecorder::set_viewport_ext(int cx, int cy) {
  mapped_ = true;
  record(META_SETVIEWPORTEXT, {w16(cy), w16(cx)});
  return Surface::set_viewport_ext(cx, cy);
}
Point WmfRecorder::offset_window_org(int dx, int dy) {
  mapped_ = true;
  record(META_OFFSETWINDOWORG, {w16(dy), w16(dx)});
  return Surface::offset_window_org(dx, dy);
}
Size WmfRecorder::scale_viewport_ext(int x_num, int x_den, int y_num, int y_den) {
  mapped_ = true;
  record(META_SCALEVIEWPORTEXT, {w16(y_den), w16(y_num), w16(x_den), w16(x_num)});
  return Surface::scale_viewport_ext(x_num, x_den, y_num, y_den);
}

// saved_slots_ runs in step with the base class's stack: this one holds the object numbers, the
// other one the specs that go with them.
void WmfRecorder::save() {
  record(META_SAVEDC, {});
  saved_slots_.push_back(slots_);
  Surface::save();
}

void WmfRecorder::restore() {
  // A restore without a save writes no record, so the recorded saves and restores stay paired.
  if (saved_slots_.empty()) return;
  // Written before the deletes below, because it is the restore that selects the older objects
  // again and releases the newer ones.
  record(META_RESTOREDC, {w16(-1)});
  Slots back = saved_slots_.back();
  // Taken off before held_by_saved() is asked, so that it looks at the saves still open.
  saved_slots_.pop_back();
  // Objects made since the save are no longer selected: delete them.
  for (auto [now, then] :
       {std::pair{slots_.pen, back.pen}, std::pair{slots_.brush, back.brush}, std::pair{slots_.font, back.font}})
    if (now != then && now >= 0 && !held_by_saved(now)) delete_object(now);
  slots_ = back;
  Surface::restore();
}

void WmfRecorder::intersect_clip_rect(const Rect& r) {
  record(META_INTERSECTCLIPRECT, {w16(r.bottom), w16(r.right), w16(r.top), w16(r.left)});
  Surface::intersect_clip_rect(r);
}

// Sizes come from the measure surface. select_font() above does not pass the font on to it, so
// they follow the font selected there.
TextMetrics WmfRecorder::text_metrics() { return measure_.text_metrics(); }
Size WmfRecorder::text_extent(std::string_view text) { return measure_.text_extent(text); }

void WmfRecorder::move_to(int x, int y) {
  record(META_MOVETO, {w16(y), w16(x)});
  Surface::move_to(x, y);
}
// Grows drawn_, the box around what has been drawn, in logical units. The pen's larger half goes
// to the right and bottom: a point at 5 gives 5 to 6 with pen width 1 and 4 to 7 with width 3.
void WmfRecorder::touch(int left, int top, int right, int bottom) {
  // The pen's width reaches past a line's ends and a shape's edges.
  const int pen = std::max(1, state_.pen.width);
  left -= pen / 2, top -= pen / 2, right += pen - pen / 2, bottom += pen - pen / 2;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (!drawn_any_) drawn_ = {left, top, right, bottom};
  drawn_ = {std::min(drawn_.left, left), std::min(drawn_.top, top), std::max(drawn_.right, right),
            std::max(drawn_.bottom, bottom)};
  drawn_any_ = true;
}

void WmfRecorder::line_to(int x, int y) {
  // Must come before the position is changed below, since the line starts at the old one.
  touch(std::min(x, state_.position.x), std::min(y, state_.position.y), std::max(x, state_.position.x),
        std::max(y, state_.position.y));
  record(META_LINETO, {w16(y), w16(x)});
  state_.position = {x, y};
}

void WmfRecorder::points_record(std::uint16_t function, std::span<const Point> points) {
  // The count stops at 32767, the largest signed 16-bit value; points beyond it are neither
  // recorded nor added to the drawn box.
  std::size_t count = std::min<std::size_t>(points.size(), 0x7FFF);
  std::vector<std::uint16_t> params;
  params.reserve(1 + 2 * count);
  params.push_back(static_cast<std::uint16_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    touch(points[i].x, points[i].y, points[i].x, points[i].y);
    params.push_back(w16(points[i].x));
    params.push_back(w16(points[i].y));
  }
  record(function, params);
}
void WmfRecorder::polyline(std::span<const Point> points) { points_record(META_POLYLINE, points); }
void WmfRecorder::polygon(std::span<const Point> points) { points_record(META_POLYGON, points); }

void WmfRecorder::rectangle(const Rect& r) {
  touch(r.left, r.top, r.right, r.bottom);
  record(META_RECTANGLE, {w16(r.bottom), w16(r.right), w16(r.top), w16(r.left)});
}
void WmfRecorder::ellipse(const Rect& r) {
  touch(r.left, r.top, r.right, r.bottom);
  record(META_ELLIPSE, {w16(r.bottom), w16(r.right), w16(r.top), w16(r.left)});
}
void WmfRecorder::set_pixel(int x, int y, Colour colour) {
  record(META_SETPIXEL, {lo(colour), hi(colour), w16(y), w16(x)});
}

// A solid fill is a pattern copy with a brush of its own, inside a saved
// state so that the brush in force comes back.
void WmfRecorder::fill_rect(const Rect& r, Colour colour) {
  // The edges are left out of a fill, so the last covered pixel is passed; touch() adds at least 1
  // again. A fill from 0 to 10 with a thin pen counts as 0 to 10.
  touch(r.left, r.top, r.right - 1, r.bottom - 1);
  // Written as a bare record, not through save(): slots_, saved_slots_ and state_ need no change,
  // because the brush in force is the same before and after.
  record(META_SAVEDC, {});
  int slot = create_object(META_CREATEBRUSHINDIRECT, {BS_SOLID, lo(colour), hi(colour), 0});
  record(META_PATBLT, {lo(PATCOPY), hi(PATCOPY), w16(r.height()), w16(r.width()), w16(r.top), w16(r.left)});
  record(META_RESTOREDC, {w16(-1)});
  // Comes after the restore record, when this brush is no longer selected.
  delete_object(slot);
}

void WmfRecorder::text_out(int x, int y, std::string_view text) {
  std::size_t count = std::min<std::size_t>(text.size(), 0x7FFF);
  // Blanks around a text draw nothing.
  if (const std::size_t first = text.find_first_not_of(' '); first != std::string_view::npos) {
    const std::size_t last = text.find_last_not_of(' ');
    // Leading blanks push the drawn box to the right by their width, though the recorded text
    // keeps them. A text of blanks alone is recorded without touching the box.
    const int lead = first > 0 ? text_extent(text.substr(0, first)).cx : 0;
    const Size ink = text_extent(text.substr(first, last - first + 1));
    touch(x + lead, y, x + lead + ink.cx - 1, y + ink.cy - 1);
  }
  std::vector<std::uint16_t> params{static_cast<std::uint16_t>(count)};
  for (std::size_t i = 0; i < count; i += 2) {
    auto a = static_cast<std::uint8_t>(text[i]);
    // Two characters share a word, the first in the low byte, with a zero after an odd last one:
    // "abc" gives 0x6261 and 0x0063.
    auto b = i + 1 < count ? static_cast<std::uint8_t>(text[i + 1]) : std::uint8_t(0);
    params.push_back(static_cast<std::uint16_t>(a | (b << 8)));
  }
  params.push_back(w16(y));
  params.push_back(w16(x));
  record(META_TEXTOUT, params);
}

// The bitmap goes in as a 24-bit DIB, rows from the bottom.
void WmfRecorder::stretch_bitmap(const Pixmap& bitmap, const Rect& source, const Rect& dest) {
  if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > 32767 || bitmap.height > 32767) return;
  touch(dest.left, dest.top, dest.right - 1, dest.bottom - 1);
  // Three bytes a pixel, rounded up to a multiple of 4: 5 pixels are 15 bytes, stored as 16. This
  // also keeps the whole bitmap at an even number of bytes, which the packing into words at the
  // end relies on.
  std::size_t stride = (static_cast<std::size_t>(bitmap.width) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> dib;
  put32(dib, 40);
  put32(dib, static_cast<std::uint32_t>(bitmap.width));
  put32(dib, static_cast<std::uint32_t>(bitmap.height));
  put16(dib, 1);
  put16(dib, 24);
  put32(dib, 0);
  put32(dib, static_cast<std::uint32_t>(stride * bitmap.height));
  put32(dib, 3780);  // 96 per inch in pixels per metre
  put32(dib, 3780);
  put32(dib, 0);
  put32(dib, 0);
  for (int row = bitmap.height - 1; row >= 0; --row) {
    std::size_t start = dib.size();
    for (int x = 0; x < bitmap.width; ++x) {
      Colour c = bitmap.at(x, row);
      dib.push_back(static_cast<std::uint8_t>(blue_of(c)));
      dib.push_back(static_cast<std::uint8_t>(green_of(c)));
      dib.push_back(static_cast<std::uint8_t>(red_of(c)));
    }
    // Fills the row up to the stride with zeros.
    dib.resize(start + stride, 0);
  }
  // The inverse of the arithmetic in Player::stretch_dib(): source y counts from the bottom row,
  // so rows 70 to 90 of a bitmap 100 high give 100 - 90 = 10.
  std::vector<std::uint16_t> params{lo(SRCCOPY),          hi(SRCCOPY),         0,
                                    w16(source.height()), w16(source.width()), w16(bitmap.height - source.bottom),
                                    w16(source.left),     w16(dest.height()),  w16(dest.width()),
                                    w16(dest.top),        w16(dest.left)};
  for (std::size_t i = 0; i < dib.size(); i += 2) params.push_back(get16(dib.data() + i));
  record(META_STRETCHDIB, params);
}

// Puts a window origin and extent ahead of what has been recorded, so the frame can be settled
// after drawing. record() appends, so the words are written out by hand: length 5 as two words,
// the function, then y before x. It has to be called before finish(), which empties words_.
void WmfRecorder::frame_window(const Rect& window) {
  // clang-format off
  const std::vector<std::uint16_t> records = {5, 0, META_SETWINDOWORG, w16(window.top), w16(window.left),
                                              5, 0, META_SETWINDOWEXT, w16(window.bottom - window.top),
                                              w16(window.right - window.left)};
  // clang-format on
  words_.insert(words_.begin(), records.begin(), records.end());
  largest_ = std::max<std::uint32_t>(largest_, 5);
  records_ += 2;
}

// Closes the recording, returns it and resets the recorder for another. Restores and deletes come
// first, as they still add records that the total has to count.
Metafile WmfRecorder::finish(const Rect& box, int units_per_inch) {
  // Whatever is still saved goes back, so the player ends where it began.
  while (!saved_slots_.empty()) restore();
  // Nothing has replaced the last pen, brush and font, so their delete records are written here.
  for (int* slot : {&slots_.pen, &slots_.brush, &slots_.font}) {
    delete_object(*slot);
    *slot = -1;
  }
  Metafile picture;
  picture.box = box;
  picture.units_per_inch = units_per_inch;
  // In words: 9 for the header and 3 for the end record. An empty recording gives 12, the least
  // that check_bits() accepts.
  auto total = static_cast<std::uint32_t>(9 + words_.size() + 3);
  auto& out = picture.bits;
  out.reserve(total * 2);
  put16(out, 1);
  put16(out, 9);
  put16(out, 0x0300);
  put32(out, total);
  // objects_ grows only when all its slots are taken and does not shrink before the clear below,
  // so its size is the largest number of objects alive at once.
  put16(out, static_cast<std::uint16_t>(std::max<std::size_t>(objects_.size(), 1)));
  // The end record does not pass through record(), so its 3 words are allowed for here.
  put32(out, std::max<std::uint32_t>(largest_, 3));
  put16(out, 0);
  // The records in one go: a page's picture holds tens of thousands of words.
  const std::size_t start = out.size();
  out.resize(start + words_.size() * 2);
  std::uint8_t* at = out.data() + start;
  for (std::uint16_t w : words_) {
    *at++ = static_cast<std::uint8_t>(w & 0xFF);
    *at++ = static_cast<std::uint8_t>(w >> 8);
  }
  put32(out, 3);
  put16(out, META_EOF);
  words_.clear();
  objects_.clear();
  // drawn_ keeps its old value; with drawn_any_ false, the next touch() overwrites it instead of
  // merging with it.
  drawn_any_ = mapped_ = false;
  largest_ = 0;
  records_ = 0;
  state_ = SurfaceState{};
  return picture;
}

// ---------------------------------------------------------------------------
// Placeable files.

std::uint16_t placeable_checksum(const std::uint8_t* header) {
  // Exclusive or of the ten words ahead of the checksum field, so the first 20 bytes of the header
  // must be filled in before this is called.
  std::uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= get16(header + 2 * i);
  return sum;
}

std::vector<std::uint8_t> write_placeable(const Metafile& picture) {
  std::vector<std::uint8_t> out;
  out.reserve(placeable_header_size + picture.bits.size());
  put32(out, placeable_key);
  put16(out, 0);
  put16(out, w16(picture.box.left));
  put16(out, w16(picture.box.top));
  put16(out, w16(picture.box.right));
  put16(out, w16(picture.box.bottom));
  put16(out, w16(picture.units_per_inch));
  put32(out, 0);
  put16(out, placeable_checksum(out.data()));
  out.insert(out.end(), picture.bits.begin(), picture.bits.end());
  return out;
}

namespace {

// Asks for the bytes of both headers but decodes just the placeable one; the standard header is
// left to check_bits(). `header` may be the whole file.
bool read_header(std::span<const std::uint8_t> header, Metafile& picture, std::string& error) {
  if (header.size() < placeable_header_size + header_bytes) {
    error = "the file is too short to be a placeable metafile.";
    return false;
  }
  auto word = [&](std::size_t at) { return static_cast<std::int16_t>(get16(header.data() + at)); };
  picture.box = {word(6), word(8), word(10), word(12)};
  // word() is signed, as the box needs; the cast back keeps values above 32767 positive.
  picture.units_per_inch = static_cast<std::uint16_t>(word(14));
  return check_box(picture, error);
}

}  // namespace

bool read_placeable(std::span<const std::uint8_t> bytes, Metafile& picture, std::string& error) {
  // Filled in a local, so `picture` is unchanged when a check fails.
  Metafile read;
  if (!read_header(bytes, read, error)) return false;
  read.bits.assign(bytes.begin() + placeable_header_size, bytes.end());
  if (!check_bits(read.bits, error)) return false;
  picture = std::move(read);
  return true;
}

// Settles the file's type and size before opening it and the picture's declared size before taking
// memory for it, then applies the same header and record checks as read_placeable(). `picture` is
// assigned last, so a failure leaves it unchanged.
bool read_placeable_file(const std::string& path, Metafile& picture, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = "the picture file cannot be found.";
    return false;
  }
  // Opening a named pipe for reading would wait for a writer, so the type is tested before fopen.
  if (!S_ISREG(info.st_mode)) {
    error = "the picture is not a regular file.";
    return false;
  }
  if (static_cast<unsigned long long>(info.st_size) > largest_metafile_file) {
    error = "the picture file is too large.";
    return false;
  }
  // The deleter closes the file on each return below, and it is not called when fopen gave null.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = "the picture file cannot be opened.";
    return false;
  }
  std::uint8_t head[placeable_header_size + header_bytes];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) {
    error = "the file is too short to be a placeable metafile.";
    return false;
  }
  Metafile read;
  if (!read_header(head, read, error)) return false;
  // The whole size from the standard header, checked against the file before
  // any memory is taken for it.
  std::uint64_t bytes = 2ull * get32(head + placeable_header_size + 6);
  // At least the 18 header bytes already read, or the resize below would cut them off; at most
  // what the file holds after its placeable header.
  if (bytes < sizeof head - placeable_header_size ||
      bytes > static_cast<std::uint64_t>(info.st_size) - placeable_header_size) {
    error = "the picture's size does not fit the file; the file may be cut short.";
    return false;
  }
  // The standard header is already in `head`, so it is copied from there and the loop reads on
  // from the byte after it.
  read.bits.assign(head + placeable_header_size, head + sizeof head);
  read.bits.resize(static_cast<std::size_t>(bytes));
  // Large pictures are read in pieces.
  constexpr std::size_t piece = 32768;
  for (std::size_t at = sizeof head - placeable_header_size; at < read.bits.size();) {
    std::size_t n = std::min(piece, read.bits.size() - at);
    // A short count means the file ended early or could not be read; the part already read is
    // thrown away with the local.
    if (std::fread(read.bits.data() + at, 1, n, file.get()) != n) {
      error = "the picture file cannot be read to its end.";
      return false;
    }
    at += n;
  }
  if (!check_bits(read.bits, error)) return false;
  picture = std::move(read);
  return true;
}

// The null box selects the mode in which the surface's own mapping does the scaling.
void play_metafile(Surface& surface, const Metafile& picture) { Player(surface, picture, nullptr).play(); }

void play_metafile_in_box(Surface& surface, const Metafile& picture, const Rect& box, bool with_texts) {
  Player(surface, picture, &box, with_texts).play();
}

}  // namespace platform
