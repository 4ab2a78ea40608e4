#include "export/wordperfect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <string_view>

#include "config/block_io.h"
#include "export/compound_file.h"
#include "export/export_hooks.h"
#include "export/little_endian.h"
#include "export/face_widths.h"
#include "platform/fake_surface.h"
#include "platform/wmf.h"
#include "shell/output_device.h"

namespace {
constexpr std::size_t header_size = 512;
constexpr std::size_t index_header = 14;
constexpr std::size_t entry_size = 14;
// 85.5 character columns across the 8.5-inch paper.
constexpr double column_inches = 8.5 / 85.5;
// The formatter's indents come in its own columns of 143 twips.
constexpr double formatter_column_twips = 143;
constexpr double paper_inches = 8.5;
// A line of Arial (Liberation Sans, as LibreOffice shows it) is 1.15 times
// the font's size high; WordPerfect's line spacing is a multiple of it.
constexpr double face_line = 1.15;
// The least room between two texts of a line, in ems of their size: a
// reader's text extraction reads two texts closer than that as one word.
constexpr double min_gap_ems = 0.15;
// A line is never set smaller than this to make its texts fit.
constexpr int min_fit_points = 6;
constexpr std::uint8_t attribute_bold = 12, attribute_italic = 8, attribute_underline = 14;

using little_endian::bytes;
using little_endian::put16;
using little_endian::put32;

unsigned wpu(double inches) { return static_cast<std::uint16_t>(static_cast<int>(std::lround(inches * 1200))); }
unsigned wpu_of_twips(int twips) { return static_cast<std::uint16_t>(twips * 1200 / 1440); }

// Windows-1252 characters above 0x7F as WordPerfect extended characters
// {code, character set, character}: set 1 multinational, 2 phonetic, 4
// typographic symbols, 6 mathematical. Checked against libwpd's tables by
// reading every character back through wpd2text.
struct extended {
  std::uint8_t code, set, character;
};
// clang-format off
constexpr extended extended_characters[] = {
    {0x80, 4, 72},  {0x82, 4, 62},  {0x83, 4, 14},  {0x84, 4, 63},  {0x85, 4, 56},  {0x86, 4, 39},  {0x87, 4, 40},
    {0x88, 2, 23},  {0x89, 4, 75},  {0x8A, 1, 176}, {0x8B, 4, 35},  {0x8C, 1, 166}, {0x8E, 1, 206}, {0x91, 4, 29},
    {0x92, 4, 28},  {0x93, 4, 32},  {0x94, 4, 31},  {0x95, 4, 3},   {0x96, 4, 33},  {0x97, 4, 34},  {0x98, 2, 25},
    {0x99, 4, 41},  {0x9A, 1, 177}, {0x9B, 4, 36},  {0x9C, 1, 167}, {0x9E, 1, 207}, {0x9F, 1, 74},  {0xA1, 4, 7},
    {0xA2, 4, 19},  {0xA3, 4, 11},  {0xA4, 4, 24},  {0xA5, 4, 12},  {0xA7, 4, 6},   {0xA9, 4, 23},  {0xAA, 4, 15},
    {0xAB, 4, 9},   {0xAC, 6, 20},  {0xAE, 4, 22},  {0xB0, 1, 14},  {0xB1, 6, 1},   {0xB2, 4, 20},  {0xB3, 4, 26},
    {0xB5, 6, 37},  {0xB6, 4, 5},   {0xB7, 1, 1},   {0xB9, 4, 78},  {0xBA, 4, 16},  {0xBB, 4, 10},  {0xBC, 4, 18},
    {0xBD, 4, 17},  {0xBE, 4, 25},  {0xBF, 4, 8},   {0xC0, 1, 32},  {0xC1, 1, 26},  {0xC2, 1, 28},  {0xC3, 1, 76},
    {0xC4, 1, 30},  {0xC5, 1, 34},  {0xC6, 1, 36},  {0xC7, 1, 38},  {0xC8, 1, 46},  {0xC9, 1, 40},  {0xCA, 1, 42},
    {0xCB, 1, 44},  {0xCC, 1, 54},  {0xCD, 1, 48},  {0xCE, 1, 50},  {0xCF, 1, 52},  {0xD0, 1, 86},  {0xD1, 1, 56},
    {0xD2, 1, 64},  {0xD3, 1, 58},  {0xD4, 1, 60},  {0xD5, 1, 82},  {0xD6, 1, 62},  {0xD7, 6, 39},  {0xD8, 1, 80},
    {0xD9, 1, 72},  {0xDA, 1, 66},  {0xDB, 1, 68},  {0xDC, 1, 70},  {0xDD, 1, 84},  {0xDE, 1, 88},  {0xDF, 1, 23},
    {0xE0, 1, 33},  {0xE1, 1, 27},  {0xE2, 1, 29},  {0xE3, 1, 77},  {0xE4, 1, 31},  {0xE5, 1, 35},  {0xE6, 1, 37},
    {0xE7, 1, 39},  {0xE8, 1, 47},  {0xE9, 1, 41},  {0xEA, 1, 43},  {0xEB, 1, 45},  {0xEC, 1, 55},  {0xED, 1, 49},
    {0xEE, 1, 51},  {0xEF, 1, 53},  {0xF0, 1, 87},  {0xF1, 1, 57},  {0xF2, 1, 65},  {0xF3, 1, 59},  {0xF4, 1, 61},
    {0xF5, 1, 83},  {0xF6, 1, 63},  {0xF7, 6, 8},   {0xF8, 1, 81},  {0xF9, 1, 73},  {0xFA, 1, 67},  {0xFB, 1, 69},
    {0xFC, 1, 71},  {0xFD, 1, 85},  {0xFE, 1, 89},  {0xFF, 1, 75},
};
// clang-format on

// A left tab: the TAB of a text, and the tab after a hanging first line.
const std::vector<std::uint8_t> left_tab_code = {0xE0, 0x11, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0xE0};

// A standard metafile of black bars (twips): one filling the picture, or two
// a third of its height each at its top and bottom.
std::vector<std::uint8_t> rule_picture(std::int16_t width, std::int16_t height, bool two) {
  bytes records;
  records.u32(5).u16(0x020B).u16(0).u16(0);           // window origin
  records.u32(5).u16(0x020C).u16(height).u16(width);  // window extent
  records.u32(7).u16(0x02FC).u16(0).u32(0).u16(0);    // solid black brush
  records.u32(4).u16(0x012D).u16(0);
  records.u32(8).u16(0x02FA).u16(5).u32(0).u32(0);  // no pen
  records.u32(4).u16(0x012D).u16(1);
  const std::int16_t bar = two ? static_cast<std::int16_t>(height / 3) : height;
  records.u32(7).u16(0x041B).u16(bar).u16(width).u16(0).u16(0);
  if (two) records.u32(7).u16(0x041B).u16(height).u16(width).u16(height - bar).u16(0);
  records.u32(3).u16(0);
  bytes file;
  const auto words = static_cast<std::uint32_t>(9 + records.v.size() / 2);
  file.u16(1).u16(9).u16(0x0300).u32(words).u16(2).u32(8).u16(0);
  return file.append(records.v).v;
}

std::uint16_t u16_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Calls `record` (offset, size in words, function) for each record of a
// standard metafile up to its end record, while it returns true; false
// when a record's size does not fit the metafile.
template <class F>
bool each_record(const std::vector<std::uint8_t>& wmf, F record) {
  if (wmf.size() < 18) return false;
  for (std::size_t at = 2 * std::size_t{u16_at(wmf, 2)}; at + 6 <= wmf.size();) {
    const std::size_t words = u16_at(wmf, at) | std::size_t{u16_at(wmf, at + 2)} << 16;
    if (words < 3 || at + 2 * words > wmf.size()) return false;
    const unsigned function = u16_at(wmf, at + 4);
    if (function == 0 || !record(at, words, function)) return true;
    at += 2 * words;
  }
  return true;
}

// The window of a standard metafile that maps itself by one window (its
// origin and extent, and the anisotropic mode) and no other way: the offset
// of its extent record, 0 for any other metafile.
std::size_t sole_window(const std::vector<std::uint8_t>& wmf) {
  constexpr unsigned set_map_mode = 0x0103, set_window_org = 0x020B, set_window_ext = 0x020C;
  // The window and viewport records: origins, extents, offsets, scales.
  static constexpr unsigned mappings[] = {0x020B, 0x020C, 0x020D, 0x020E, 0x020F, 0x0410, 0x0211, 0x0412};
  std::size_t window = 0;
  bool other = false;
  const bool whole = each_record(wmf, [&](std::size_t at, std::size_t words, unsigned function) {
    const bool mapping = std::find(std::begin(mappings), std::end(mappings), function) != std::end(mappings);
    if (function == set_window_ext && words == 5 && window == 0) {
      window = at;
    } else if ((mapping && function != set_window_org) || (function == set_map_mode && u16_at(wmf, at + 6) != 8)) {
      other = true;
    }
    return !other;
  });
  return whole && !other ? window : 0;
}

// A metafile's window extent {width, height}, at the offset sole_window gave.
platform::Size window_extent(const std::vector<std::uint8_t>& wmf, std::size_t window) {
  return {static_cast<std::int16_t>(u16_at(wmf, window + 8)), static_cast<std::int16_t>(u16_at(wmf, window + 6))};
}

// Measures texts as a reader sets them: in Arial, at the height of the font
// selected in `fonts`.
class arial_measure : public platform::FakeSurface {
 public:
  const platform::Surface* fonts = nullptr;
  platform::Size text_extent(std::string_view text) override {
    const platform::FontSpec& font = fonts->state().font;
    const int height = font.height != 0 ? std::abs(font.height) : 16;
    const long units = arial_units(std::string(text).c_str(), font.weight >= 700);
    return {static_cast<int>(units * height / 1000), height};
  }
};

// How far right the metafile draws, as a share of its window's width; fills
// as wide as the window (the page's background) are left out.
double drawn_share(const std::vector<std::uint8_t>& wmf, platform::Size window) {
  constexpr unsigned pattern_fill = 0x061D;
  platform::Metafile picture;
  picture.box = {0, 0, window.cx, window.cy};
  picture.bits = wmf;
  auto& bits = picture.bits;
  each_record(bits, [&](std::size_t at, std::size_t words, unsigned function) {
    if (function == pattern_fill && words == 9 && static_cast<std::int16_t>(u16_at(bits, at + 12)) >= window.cx)
      std::fill(bits.begin() + static_cast<std::ptrdiff_t>(at + 10),
                bits.begin() + static_cast<std::ptrdiff_t>(at + 18), 0);
    return true;
  });
  arial_measure measure;
  platform::WmfRecorder drawn(measure);
  measure.fonts = &drawn;
  platform::play_metafile_in_box(drawn, picture, picture.box, true);
  const platform::Rect box = drawn.drawn_box();
  return box.right > box.left ? std::min(1.0, static_cast<double>(box.right) / window.cx) : 0.0;
}

// Sets a metafile's window to `share` of its width: a reader that fits the
// window to the picture's box then shows the picture's left part (less than
// 1), or the whole picture with blank room at its right (more than 1), at
// the scale it had. Returns the share the whole units of the window give.
double narrow_window(std::vector<std::uint8_t>& wmf, std::size_t window, platform::Size extent, double share) {
  const auto narrowed = static_cast<std::int16_t>(std::clamp(std::lround(extent.cx * share), 1L, 32767L));
  wmf[window + 8] = static_cast<std::uint8_t>(narrowed & 0xFF);
  wmf[window + 9] = static_cast<std::uint8_t>((narrowed >> 8) & 0xFF);
  return static_cast<double>(narrowed) / extent.cx;
}

std::vector<std::uint8_t> border_data(std::uint8_t v) {
  return bytes{}
      .hex({0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x28, 0x00, 0x00, 0x00})
      .zeros(16)
      .hex({0x01, 0x03, 0x00, 0x00, 0x24, 0x00, v, 0x00, 0x00, 0x00, v, 0x00, 0x00, 0x00})
      .v;
}
}  // namespace

std::vector<std::uint8_t> wordperfect_text(const char* text) {
  std::vector<std::uint8_t> out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == ' ' || c == 0xA0) {
      out.push_back(0x80);
    } else if (c == '\t') {
      out.insert(out.end(), left_tab_code.begin(), left_tab_code.end());
    } else if (c == '\r' || c == '\n') {
      // A line break inside a text parts its words by a blank (CR LF by one).
      if (!(c == '\n' && p != text && p[-1] == '\r')) out.push_back(0x80);
    } else if (c < 0x20 || c == 0x7F) {
      continue;
    } else if (c < 0x80) {
      out.push_back(c);
    } else {
      const extended* found = nullptr;
      for (const extended& e : extended_characters)
        if (e.code == c) found = &e;
      if (found != nullptr) {
        out.insert(out.end(), {0xF0, found->character, found->set, 0xF0});
      } else if (c != 0xAD) {  // a soft hyphen shows only where a word is broken
        out.push_back('?');
      }
    }
  }
  return out;
}

WPWin::WPWin(const char* file) : file_(file != nullptr ? file : "") {}

std::uint16_t WPWin::add_packet(std::uint8_t flags, std::uint8_t type, std::uint16_t use_count,
                                std::vector<std::uint8_t> data) {
  packets_.push_back({flags, type, use_count, std::move(data)});
  return static_cast<std::uint16_t>(packets_.size());
}

void WPWin::use(std::uint16_t index) {
  if (index >= 1 && index <= packets_.size()) ++packets_[index - 1].use;
}

void WPWin::code(const std::vector<std::uint8_t>& data) {
  document_.insert(document_.end(), data.begin(), data.end());
  trailing_break_ = false;
}

std::int16_t WPWin::OpenDocument() {
  if (file_.empty() || !document_path_writable(file_)) return 0;
  try {
    packets_.clear();
    graphic_names_.clear();
    document_.clear();
    left_written_ = margin_left_;
    add_packet(0, 0x23, 0, std::vector<std::uint8_t>(267, 0));
    add_packet(0x0B, 0x30, 1,
               bytes{}
                   .hex({0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x28, 0x00})
                   .zeros(18)
                   .hex({0x01, 0x12, 0x02, 0x00, 0x24, 0x00, 0xA1, 0x00, 0x00, 0x00, 0xA1, 0x00, 0x00, 0x00})
                   .v);
    add_packet(8, 0x02, 1, {0x08, 0x33, 0x7C, 0x00, 0x78, 0x00, 0x01, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  open_ = true;
  return 1;
}

std::int16_t WPWin::SetFont(std::int16_t points, const char* face, std::int16_t, std::uint8_t, std::uint8_t) {
  if (!open_) return 0;
  if (font_set_) return 1;
  const std::string name = face != nullptr ? face : "";
  if (name.size() >= 55) return 0;
  try {
    bytes descriptor;
    descriptor.u16(60).u16(7700).u16(5900).u16(2700).u16(0).zeros(10).u16(0x10);
    descriptor.u16(static_cast<unsigned>(name.size() * 2 + 8)).wide(name).zeros(8);
    font_packet_ = add_packet(0, 0x55, 0, descriptor.v);
    add_packet(9, 0x25, 1, bytes{}.u16(1).u16(font_packet_).u16(static_cast<unsigned>(points * 50)).v);
    use(font_packet_);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  font_set_ = true;
  written_ = requested_ = {points, 0, 0, 0};
  return 1;
}

std::int16_t WPWin::SetStyle(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline) {
  if (!font_set_ || points < 0) return 0;
  requested_ = {points, bold, italic, underline};
  return 1;
}

std::int16_t WPWin::SetIndents(float left, float right, float first) {
  left_ = std::max(0.0f, left_ + left);
  right_ = std::max(0.0f, right_ + right);
  first_ = std::max(0.0f, first_ + first);
  return 1;
}

std::int16_t WPWin::SetCurrentIndents(float left, float right, float first) {
  left_ = left;
  right_ = right;
  first_ = first;
  return 1;
}

std::int16_t WPWin::GetCurrentIndents(float* left, float* right, float* first) {
  *left = left_;
  *right = right_;
  *first = first_;
  return 1;
}

// The indents add up over a line: a line begun with an indent of its own
// would otherwise lend it to the lines written before it.
std::int16_t WPWin::IndentsAtLineStart() {
  left_ = first_ = margin_left_;
  right_ = margin_right_;
  return 1;
}

std::int16_t WPWin::SetWrapMode(std::int16_t on) {
  wrap_ = static_cast<std::int16_t>(wrap_ | on);
  return 1;
}

std::int16_t WPWin::IsNarrative(std::int16_t on) {
  narrative_ = on;
  return 1;
}

std::int16_t WPWin::SetMargins(float left, float right, float top, float bottom) {
  if (!open_) return 0;
  margin_left_ = left;
  margin_right_ = right;
  fit_ = export_document_fit(top, bottom);
  code({0xD1, 0x00, 0x0C, 0x00, 0x00, 0x02, 0x00});
  code(bytes{}.u16(wpu(top)).hex({0x0C, 0x00, 0xD1}).v);
  code({0xD1, 0x01, 0x0C, 0x00, 0x00, 0x02, 0x00});
  code(bytes{}.u16(wpu(bottom)).hex({0x0C, 0x00, 0xD1}).v);
  page_margin_codes();
  // The line spacing that makes a line of any size as high as the program's
  // line of that size: a page of the program then fits a page here. The
  // spacing is a 16.16 fixed-point multiple of the font's own line.
  const double base = export_base_font_size() / 10.0;
  if (base > 0) {
    const double spacing = export_document_line_twips(top, bottom) / 20 / (base * face_line);
    const auto whole = static_cast<unsigned>(spacing);
    const auto fraction = static_cast<unsigned>(std::lround((spacing - whole) * 0xFFFF));
    code({0xD3, 0x01, 0x0E, 0x00, 0x00, 0x04, 0x00});
    code(bytes{}.u16(fraction).u16(whole).hex({0x0E, 0x00, 0xD3}).v);
  }
  return 1;
}

std::int16_t WPWin::SetPageSpan(std::int16_t columns) {
  page_span_ = columns;
  return 1;
}

std::int16_t WPWin::SetPageIndent2(std::int16_t columns) {
  page_indent_ = columns;
  return 1;
}

std::int16_t WPWin::AddText(const char* text, int width, std::int16_t align) {
  if (!open_) return 0;
  try {
    run r;
    r.text = wordperfect_text(text);
    if (text != nullptr) r.plain = text;
    // A width of 0 is the text's own length.
    r.width = width != 0 || text == nullptr ? width : static_cast<int>(std::strlen(text));
    r.align = align;
    r.size = requested_.size;
    r.bold = requested_.bold;
    r.italic = requested_.italic;
    r.underline = requested_.underline;
    runs_.push_back(std::move(r));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

std::int16_t WPWin::PadToColumn(std::int16_t column) {
  // The column is counted from the page's margin, as the formatter places
  // its cells; the runs from the line's indent, which holds the columns of
  // the table's left already (counting those twice set every column after
  // the first that much to the right, past the page's right margin).
  const double indent = (!wrapping() && first_differs() ? first_ : left_) - margin_left_;
  const int from = static_cast<int>(std::lround(std::max(0.0, indent) * 1440 / formatter_column_twips));
  int sum = 0;
  for (const run& r : runs_) sum += r.width;
  if (sum >= column - from) return 1;
  return AddText("", column - from - sum, 0);
}

void WPWin::first_line_code(double inches) {
  code({0xD3, 0x0B, 0x0C, 0x00, 0x00, 0x02, 0x00});
  code(bytes{}.u16(wpu(inches)).hex({0x0C, 0x00, 0xD3}).v);
}

void WPWin::page_margin_codes() {
  // Every page starts at the page's margins: a reader (libwpd) takes a
  // page's margin from the first left margin on it and measures the page's
  // paragraphs and pictures from it, and a page that began at the last
  // line's indent would place some of them off by that indent.
  code({0xD2, 0x00, 0x0C, 0x00, 0x00, 0x02, 0x00});
  code(bytes{}.u16(wpu(margin_left_)).hex({0x0C, 0x00, 0xD2}).v);
  code({0xD2, 0x01, 0x0C, 0x00, 0x00, 0x02, 0x00});
  code(bytes{}.u16(wpu(margin_right_)).hex({0x0C, 0x00, 0xD2}).v);
  left_written_ = margin_left_;
}

double WPWin::page_right_margin() const {
  if (page_span_ <= 0) return margin_right_;
  return std::max<double>(margin_right_, paper_inches - margin_left_ - (page_indent_ + page_span_) * column_inches);
}

double WPWin::line_left() const {
  // No line starts left of the page's margin: readers take a page's margin
  // from the least left margin on it.
  return std::max<double>(margin_left_, !wrapping() && first_differs() ? first_ : left_);
}

void WPWin::margin_codes(int width) {
  // The right margin is the right edge of the page's text, so that a
  // wrapped paragraph fills the page's width and a line is never narrower
  // than the page; a line wider than the page gets the room it needs.
  const double line_right = paper_inches - width * column_inches - (first_differs() ? first_ : left_);
  double right = line_right;
  if (page_span_ > 0) {
    const double page_right = paper_inches - margin_left_ - (page_indent_ + page_span_) * column_inches;
    right = wrapping() ? page_right : std::min(page_right, line_right);
  }
  if (right < margin_right_) right = margin_right_;
  if (wrapping() && first_differs()) first_line_code(first_ - left_);
  const double left = line_left();
  code({0xD2, 0x00, 0x0C, 0x00, 0x00, 0x02, 0x00});
  code(bytes{}.u16(wpu(left)).hex({0x0C, 0x00, 0xD2}).v);
  code({0xD2, 0x01, 0x0C, 0x00, 0x00, 0x02, 0x00});
  code(bytes{}.u16(wpu(right)).hex({0x0C, 0x00, 0xD2}).v);
  left_written_ = left;
}

void WPWin::style_codes(const style& wanted) {
  auto attribute = [&](std::int16_t& now, std::int16_t want, std::uint8_t a) {
    if ((now != 0) == (want != 0)) return;
    const std::uint8_t c = want ? 0xF2 : 0xF3;
    code({c, a, c});
    now = want;
  };
  attribute(written_.bold, wanted.bold, attribute_bold);
  attribute(written_.italic, wanted.italic, attribute_italic);
  attribute(written_.underline, wanted.underline, attribute_underline);
  if (font_set_ && wanted.size > 0 && wanted.size != written_.size) size_code(wanted.size);
}

void WPWin::size_code(std::int16_t points) {
  size_code_fiftieths(static_cast<unsigned>(points * 50));
  written_.size = points;
}

void WPWin::size_code_fiftieths(unsigned size) {
  code(bytes{}
           .hex({0xD4, 0x1B, 0x15, 0x00, 0x80, 0x01})
           .u16(font_packet_)
           .hex({0x08, 0x00})
           .u16(size)
           .hex({0x00, 0x00, 0x00, 0x00})
           .u16(size)
           .hex({0x15, 0x00, 0xD4})
           .v);
  use(font_packet_);
}

void WPWin::fit_line_size(const std::vector<bool>& tabbed) {
  // A reader pushes a text that would start before the one left of it ends
  // to that end, and the texts after it with it: on a row of wide figures
  // (a table's bold totals) every figure then touches the next. Such a line
  // is set in the largest whole-point size at which each text starts a
  // little after the one before it ends; its tab stops stay those of its
  // table.
  std::int16_t largest = 0;
  for (const run& r : runs_) largest = std::max(largest, r.size);
  if (largest <= 0) return;
  const auto sized = [&](const run& r, int smaller) { return static_cast<double>(std::max(1, r.size - smaller)); };
  const auto fits = [&](int smaller) {
    double end = 0;  // points from the edge
    int start = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      const run& r = runs_[i];
      // Blanks (an empty cell, the fill out to a line's width after a
      // title) show nothing a text could run into.
      const bool shown = r.plain.find_first_not_of(' ') != std::string::npos;
      const double size = sized(r, smaller);
      const double width = static_cast<double>(arial_units(r.plain.c_str(), r.bold != 0)) * size / 1000;
      double left = end;
      if (tabbed[i]) {
        const double stop = (start + (r.align == 1 ? r.width / 2.0 : r.align == 2 ? r.width : 0)) * column_inches * 72;
        left = r.align == 1 ? stop - width / 2 : r.align == 2 ? stop - width : stop;
        if (i > 0 && shown && left < end + size * min_gap_ems) return false;
      } else if (i == 0) {
        left = 0;
      }
      if (shown) end = left + width;
      start += r.width;
    }
    return true;
  };
  int smaller = 0;
  while (largest - smaller > min_fit_points && !fits(smaller)) ++smaller;
  if (smaller == 0 || !fits(smaller)) return;
  for (run& r : runs_)
    if (r.size > 0) r.size = static_cast<std::int16_t>(std::max(1, r.size - smaller));
}

void WPWin::after_line() {
  left_ = first_ = margin_left_;
  right_ = margin_right_;
  wrap_ = 0;
}

std::int16_t WPWin::ShortBlankLine(double share) {
  short_line_share_ = share;
  return 1;
}

std::int16_t WPWin::NextLine() {
  if (!open_) return 0;
  const double share = std::exchange(short_line_share_, 0);
  const double rule = std::exchange(rule_points_, 0);
  try {
    // A wrapped paragraph of a hanging indent ends where the next line's
    // text begins: without it, the next note runs on in it.
    if (paragraph_open_ && !runs_.empty()) code({0xCC});
    paragraph_open_ = false;
    if (!runs_.empty()) {
      page_empty_ = false;
      int total = 0;
      for (const run& r : runs_) total += r.width;
      margin_codes(total);
      const double edge = first_differs() ? first_ : left_;
      // Which runs a tab leads to, and the stops of those tabs.
      std::vector<bool> tabbed(runs_.size(), false);
      struct stop {
        std::uint8_t type;
        unsigned position;
      };
      std::vector<stop> stops;
      std::vector<bool> empty_cell(runs_.size(), false);
      if (!wrapping()) {
        int start = 0;
        double tab_end = 0;
        for (std::size_t i = 0; i < runs_.size(); ++i) {
          const run& r = runs_[i];
          // An empty cell after the first gets no tab: a reader keeps its
          // blank where its stop is, and a figure wider than its column,
          // reaching back over the empty cell, then goes to the next line
          // (a schedule's opening balance under its date).
          if (i > 0 && r.align != 0 && r.plain.find_first_not_of(' ') == std::string::npos) {
            empty_cell[i] = true;
            start += r.width;
            continue;
          }
          double stop_at = start;
          if (r.align == 1) stop_at = start + r.width / 2.0;
          if (r.align == 2) stop_at = start + r.width;
          if ((i > 0 || r.align != 0) && (r.align != 0 || start != tab_end)) {
            tabbed[i] = true;
            stops.push_back({static_cast<std::uint8_t>(r.align), wpu(edge + stop_at * column_inches)});
            tab_end = stop_at;
          } else if (i == 0) {
            tab_end = stop_at;
          }
          start += r.width;
        }
        fit_line_size(tabbed);
        if (!stops.empty()) {
          const unsigned n = static_cast<unsigned>(stops.size());
          bytes set;
          set.hex({0xD3, 0x04}).u16(3 * n + 14).u8(0).u16(3 * n + 4).hex({0x00, 0xB0, 0x04}).u8(n);
          for (const stop& s : stops) set.u8(s.type).u16(s.position);
          code(set.u16(3 * n + 14).u8(0xD3).v);
        }
      } else if (left_ > first_) {
        code(bytes{}
                 .hex({0xD3, 0x04, 0x11, 0x00, 0x00, 0x07, 0x00, 0x00, 0xB0, 0x04, 0x01, 0x00})
                 .u16(wpu(left_))
                 .hex({0x11, 0x00, 0xD3})
                 .v);
      }
      for (std::size_t i = 0; i < runs_.size(); ++i) {
        const run& r = runs_[i];
        if (empty_cell[i]) continue;
        if (tabbed[i]) {
          const std::uint8_t t = r.align == 1 ? 0x51 : r.align == 2 ? 0x91 : 0x11;
          code({0xE0, t, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0xE0});
        }
        style_codes({r.size, r.bold, r.italic, r.underline});
        code(r.text);
        // A hanging paragraph's label is followed by the tab to its text; a
        // first line indented further than the rest starts with its text.
        if (i == 0 && wrapping() && first_differs() && left_ > first_) code(left_tab_code);
      }
      if (wrapping() && first_differs()) first_line_code(0);
      style_codes(requested_);
    } else {
      const float floor = static_cast<float>(page_indent_ * column_inches + margin_left_);
      left_ = std::max(left_, floor);
      first_ = std::max(first_, floor);
      margin_codes(0);
      style_codes(requested_);
      if (share > 0 && font_set_ && requested_.size > 0) {
        // A short blank line, in the size whose line is what a rule's bar
        // just written leaves of the share (a reader sets a line by its
        // size); the next text brings its own size back.
        const double points = std::max(1.0, requested_.size * share - rule);
        size_code_fiftieths(static_cast<unsigned>(std::lround(points * 50)));
        written_.size = 0;
      }
      // A hard space: a reader gives an empty line the height of its default
      // font (LibreOffice: 12-point Times), not that of the text around it,
      // and drops a soft space standing alone.
      code({0x81});
    }
    if (wrapping() && first_differs())
      paragraph_open_ = true;
    else
      code({0xCC});
  } catch (const std::bad_alloc&) {
    runs_.clear();
    return 0;
  }
  runs_.clear();
  after_line();
  return 1;
}

std::int16_t WPWin::PageBreak() {
  if (!open_) return 0;
  short_line_share_ = 0;
  rule_points_ = 0;
  // A page with no text on it is no page of the program's: a second break
  // in a row, or one before any text, is left out.
  if (page_empty_) return 1;
  page_empty_ = true;
  try {
    code({0xC7});
    break_at_ = document_.size() - 1;
    page_margin_codes();
    trailing_break_ = true;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  after_line();
  return 1;
}

std::int16_t WPWin::InsertRule(std::int16_t style, std::int16_t columns, std::int16_t, std::int16_t) {
  if (!open_) return 0;
  if (style < 1 || style > 3) return 1;
  try {
    // Readers (LibreOffice among them) leave WordPerfect's own graphic lines
    // out, so a rule is a picture of its bars: 1 point, 6 points, or two
    // 1-point bars a point apart, as wide as its columns.
    const auto width = static_cast<std::int16_t>(std::lround(columns * column_inches * 1440));
    const std::int16_t height = style == 2 ? 120 : style == 3 ? 60 : 20;
    // The rule's line stands at the page's margin and its picture is moved
    // from there to the rule's indent: a reader places a picture from the
    // left margin in force, measured against the page's margin, and a rule
    // placed by a line's indent came out wherever the line before (a
    // heading, the last line of a page) had left it.
    const double indent = (!wrapping() && first_differs() ? first_ : left_) - margin_left_;
    const float kept_left = left_, kept_first = first_;
    left_ = first_ = margin_left_;
    margin_codes(columns + static_cast<int>(std::lround(indent / column_inches)));
    left_ = kept_left, first_ = kept_first;
    box_code(picture_box(rule_picture(width, height, style == 3), width, height, 0),
             static_cast<unsigned>(std::lround(std::max(0.0, indent) * 1200)));
    // The rule's line is as high as its bar (a point, 6 points for the
    // thick one), as in the other documents; the next text brings its own
    // size back.
    rule_points_ = height / 20.0;
    short_line_share_ = 0;
    if (font_set_) {
      written_.size = style == 2 ? 6 : 1;
      size_code(written_.size);
    }
    code({0x81, 0xCC});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  after_line();
  return 1;
}

std::uint16_t WPWin::box_style(std::int16_t w, std::int16_t h) {
  if (box_style_packet_ != 0) return box_style_packet_;
  const std::uint16_t first_border = add_packet(0x0B, 0x30, 0, border_data(0xA3));
  const std::uint16_t second_border = add_packet(0x0B, 0x30, 0, border_data(0x92));
  const std::uint16_t fill =
      add_packet(9, 0x44, 0,
                 bytes{}
                     .hex({0x00, 0x00, 0x27, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00})
                     .zeros(18)
                     .hex({0x00, 0x00, 0x00, 0x64, 0x00, 0x78, 0x00, 0x00, 0x00, 0x00, 0x64})
                     .v);
  bytes levels;
  levels.hex({0x81, 0x00}).zeros(30).u8(1).zeros(9);
  for (int level = 1; level <= 5; ++level) {
    bytes field;
    field.wide("Level " + std::to_string(level));
    field.zeros(28 - field.v.size());
    levels.append(field.v);
    if (level < 5) levels.zeros(4);
  }
  const std::uint16_t style_list = add_packet(8, 0x11, 0, levels.v);
  bytes box;
  box.u16(5).u16(style_list).u16(first_border).u16(second_border).u16(fill);
  box.hex({0x00, 0x00, 0x8F, 0x00, 0x10, 0x00, 0x00, 0x01, 0x0C, 0x00}).wide("I&mage");
  box.hex({0x01, 0x00, 0x01, 0x10, 0x00, 0x00, 0x20, 0x05, 0x00, 0x00, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00});
  box.u16(wpu_of_twips(w)).u8(1).u16(wpu_of_twips(h));
  box.hex({0x3D, 0x00, 0x00, 0x03, 0x1A, 0x38, 0x00});
  box.hex({0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
  box.zeros(10).u8(0x7F).zeros(11);
  for (int i = 0; i < 4; ++i) box.hex({0xFF, 0xFF, 0x00, 0x00});
  box.hex({0xFF, 0xFF});
  box.hex({0x07, 0x00, 0x06, 0x43, 0x02, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x00, 0x01, 0x0C, 0x00, 0x00, 0x48});
  box.hex({0x02, 0x02, 0x4B, 0x00, 0x4B, 0x00, 0x4B, 0x00, 0x4B, 0x00, 0x05, 0x00, 0x01,
           0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x05, 0x02, 0x00, 0x00, 0x00});
  box_style_packet_ = add_packet(9, 0x41, 0, box.v);
  for (std::uint16_t p : {style_list, first_border, second_border, fill}) use(p);
  return box_style_packet_;
}

WPWin::box WPWin::picture_box(const std::vector<std::uint8_t>& picture, std::int16_t goal_width,
                              std::int16_t goal_height, std::int16_t flag) {
  box b;
  b.style = box_style(goal_width, goal_height);
  b.width = wpu_of_twips(goal_width);
  b.height = wpu_of_twips(goal_height);
  const unsigned w = b.width, h = b.height;
  const auto n = static_cast<std::uint32_t>(picture.size());
  bytes wpg;
  wpg.hex({0xFF, 0x57, 0x50, 0x43, 0x1A, 0x00, 0x00, 0x00, 0x01, 0x16, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00});
  wpg.hex({0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  wpg.hex({0x04, 0x01, 0x00, 0x27, 0xE8, 0x03, 0xDE, 0x03, 0x01}).zeros(8);
  wpg.u16(0).u16(w).u16(0).u16(h).zeros(10).u16(w).u16(0).u16(h).u16(0);
  // A rectangle over the picture, neither framed nor filled: it draws
  // nothing, but a reader that gives an image the outline of the shape
  // drawn before it (libwpg, and so LibreOffice, which else outlines every
  // picture in its default blue) gives ours none.
  wpg.hex({0x04, 0x18, 0x00, 0x1A}).u16(0).zeros(8).u16(0).u16(w).u16(0).u16(h).zeros(8);
  wpg.hex({0x04, 0x21, 0x01, 0x1C, 0x00, 0x00}).zeros(8).u16(0).u16(w).u16(0).u16(h);
  wpg.hex({0x01, 0x00, 0x1F, 0x00}).u8(flag != 0 ? 0xC0 : 0x80).hex({0x00, 0x00, 0x00, 0x00, 0x00});
  // The image record carries one byte after the metafile: libwpg (the
  // reader LibreOffice uses) counts a record's end inclusively and so
  // leaves its last byte out, and a metafile without the last byte of its
  // end record is drawn as nothing. Readers that take the whole record
  // find a zero after the end record, which a metafile player never reads.
  const std::uint32_t length = n + 3;
  wpg.hex({0x04, 0x12, 0x00, 0xFF}).u16((length >> 16) + 0x8000).u16(length & 0xFFFF).u16(0);
  wpg.append(picture).u8(0).hex({0x04, 0x02, 0x00, 0x00});
  std::string key(wpg.v.begin(), wpg.v.end());
  if (auto known = graphic_names_.find(key); known != graphic_names_.end()) {
    b.name = known->second;
  } else {
    const std::uint16_t graphic = add_packet(0, 0x6F, 0, std::move(wpg.v));
    b.name = add_packet(1, 0x40, 0, bytes{}.u16(1).u16(graphic).u16(1).wide("{}\\{}\\{}{}{}{}.WMF").u16(0).v);
    use(graphic);
    graphic_names_.emplace(std::move(key), b.name);
  }
  return b;
}

void WPWin::box_code(const box& b, unsigned offset) {
  bytes code_bytes;
  // The box style anchors its boxes to the page, which puts the picture at
  // the top of its page over the heading; the box overrides the anchor
  // (mask 03, value 01) and stands at the top of its own paragraph, where
  // the program's page has the picture.
  code_bytes.hex({0xDF, 0x01, 0x4E, 0x00, 0x80, 0x02}).u16(b.style).u16(b.name).hex({0x3F, 0x00}).zeros(14);
  // The horizontal position: from the left margin, `offset` WPU in.
  code_bytes.hex({0x2F, 0x00, 0x2B, 0x00, 0x00, 0x62, 0x12, 0x00, 0x00, 0x7C, 0x03, 0x01, 0x01})
      .u16(static_cast<std::uint16_t>(offset))
      .hex({0x01, 0x02, 0x01, 0x00, 0x00, 0x00});
  code_bytes.u16(b.width).u8(0).u16(b.height);
  code_bytes.hex({0x0D, 0x00, 0x00, 0x60, 0x03, 0x08, 0x00, 0x00, 0xC0, 0x01, 0x01}).u16(b.width).u16(b.height);
  code_bytes.hex({0x04, 0x00, 0x00, 0x40, 0x0F, 0x03, 0x00, 0x00, 0x4E, 0x00, 0xDF});
  code(code_bytes.v);
  use(b.style);
  use(b.name);
}

std::int16_t WPWin::InsertWMF(const std::vector<std::uint8_t>& picture, std::int16_t x_extent, std::int16_t y_extent,
                              std::int16_t goal_width, std::int16_t goal_height, float, std::int16_t flag) {
  if (!open_) return 0;
  if (picture.empty() || x_extent < 0 || y_extent < 0 || goal_width < 0 || goal_height < 0) return 1;
  page_empty_ = false;
  // The picture shrinks with the lines, as the whole page of the program does
  // to fit the text area.
  goal_width = static_cast<std::int16_t>(std::lround(goal_width * fit_));
  goal_height = static_cast<std::int16_t>(std::lround(goal_height * fit_));
  try {
    // A page's picture is as wide as the paper's printable part, and
    // readers show its box whole, past the page's margin: a picture ends at
    // the right edge of the page's text. Its window is cut after what it
    // draws, so that it keeps its scale, and what it draws is made smaller
    // only when it reaches past that edge itself.
    const double room = paper_inches - page_right_margin() - left_written_;
    double wide = goal_width / 1440.0;
    std::vector<std::uint8_t> fitted = picture;
    if (room > 0 && wide > room) {
      double share = room / wide;
      if (const std::size_t window = sole_window(fitted); window != 0) {
        const platform::Size extent = window_extent(fitted, window);
        if (extent.cx > 0 && extent.cy > 0) {
          share = std::max(share, drawn_share(fitted, extent));
          narrow_window(fitted, window, extent, share);
          wide *= share;
          share = std::min(1.0, room / wide);
        }
      }
      goal_width = static_cast<std::int16_t>(std::lround(wide * share * 1440));
      goal_height = static_cast<std::int16_t>(std::lround(goal_height * share));
    } else if (room > 0 && wide < room) {
      // A box narrower than the page's text leaves room beside it, and a
      // reader flows the lines under the picture (the footer) up into it:
      // the box reaches the text's right edge, the picture at its scale and
      // blank beside it.
      if (const std::size_t window = sole_window(fitted); window != 0) {
        const platform::Size extent = window_extent(fitted, window);
        if (extent.cx > 0 && extent.cy > 0)
          goal_width = static_cast<std::int16_t>(
              std::min(std::floor(room * 1440), goal_width * narrow_window(fitted, window, extent, room / wide)));
      }
    }
    // The picture has a paragraph of its own, its line as low as a rule's:
    // a reader takes a paragraph's margins and tabs from the codes before
    // its first text or picture, and a line that followed a picture in its
    // paragraph lost its own (a footer's right tab, its text broken in two).
    box_code(picture_box(fitted, goal_width, goal_height, flag), 0);
    if (font_set_) size_code(1);
    code({0x81, 0xCC});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

std::int16_t WPWin::CloseDocument() {
  if (!open_) return 0;
  // A break that nothing follows would end the document with an empty page:
  // a row of several pages is written whole with its first page, and the
  // break the job puts before the next page has no page after it.
  if (trailing_break_ && break_at_ < document_.size() && document_[break_at_] == 0xC7) document_.resize(break_at_);
  trailing_break_ = false;
  try {
    const std::size_t n = packets_.size();
    const std::size_t data_start = header_size + index_header + entry_size * n;
    std::size_t packet_bytes = 0;
    for (const packet& p : packets_) packet_bytes += p.data.size();
    const std::size_t document_start = data_start + packet_bytes;
    std::vector<std::uint8_t> out(data_start, 0);
    out[0] = 0xFF, out[1] = 'W', out[2] = 'P', out[3] = 'C';
    put32(out, 4, static_cast<std::uint32_t>(document_start));
    out[8] = 1;
    out[9] = 10;
    out[10] = 2;
    out[11] = 0;
    put16(out, 14, header_size);
    put32(out, 20, static_cast<std::uint32_t>(document_start + document_.size()));
    put16(out, header_size, 2);
    put16(out, header_size + 2, static_cast<unsigned>(n + 1));
    std::size_t at = header_size + index_header;
    std::size_t offset = data_start;
    for (const packet& p : packets_) {
      const bool empty = p.type == 0 && p.data.empty();
      out[at] = p.flags;
      out[at + 1] = p.type;
      put16(out, at + 2, p.use);
      put32(out, at + 6, static_cast<std::uint32_t>(p.data.size()));
      put32(out, at + 10, empty ? 0 : static_cast<std::uint32_t>(offset));
      offset += p.data.size();
      at += entry_size;
    }
    for (const packet& p : packets_) out.insert(out.end(), p.data.begin(), p.data.end());
    out.insert(out.end(), document_.begin(), document_.end());
    file_bytes_ = std::move(out);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  open_ = false;
  document_save_error = 0;
  return save_file_safely(
             file_, [&](block_output& o) { return o.put(file_bytes_.data(), file_bytes_.size()); }, -1, "document",
             &document_save_error) == save_result::saved
             ? 1
             : 0;
}

std::unique_ptr<FileFormat> make_wordperfect_writer(const char* file) { return std::make_unique<WPWin>(file); }

void register_wordperfect_writer() { register_output_writer(OUTPUT_WORDPERFECT, make_wordperfect_writer); }
