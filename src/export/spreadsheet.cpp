#include "export/spreadsheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "export/document_text.h"
#include "export/little_endian.h"
#include "shell/output_device.h"

namespace {
// Record types of the BIFF5 workbook.
enum : std::uint16_t {
  REC_BOF = 0x0809,
  REC_CODEPAGE = 0x0042,
  REC_WINDOW1 = 0x003D,
  REC_FONT = 0x0031,
  REC_FORMAT = 0x041E,
  REC_XF = 0x00E0,
  REC_STYLE = 0x0293,
  REC_BOUNDSHEET = 0x0085,
  REC_DEFAULTROWHEIGHT = 0x0225,
  REC_DEFCOLWIDTH = 0x0055,
  REC_DIMENSIONS = 0x0200,
  REC_SETUP = 0x00A1,
  REC_WSBOOL = 0x0081,
  REC_WINDOW2 = 0x023E,
  REC_LABEL = 0x0204,
  REC_NUMBER = 0x0203,
  REC_FORMULA = 0x0406,
  REC_EOF = 0x000A,
};

constexpr const char* default_file = "vlmXL.xls";
constexpr const char* face = "Arial";
constexpr std::size_t max_sheet_name = 255;
// Excel refuses longer worksheet names.
constexpr std::size_t excel_sheet_name = 31;
// The formats of the cell formats of each font, in order: money, rates,
// plain figures with every decimal count the pages print (0 to 6), then
// years (2026, never 2,026).
constexpr std::uint16_t cell_formats[] = {5, 7, 9, 164, 168, 169, 165, 167, 4, 166, 170, 171, 172, 173, 1};
constexpr int formats_per_font = static_cast<int>(std::size(cell_formats));
constexpr int year_format_offset = formats_per_font - 1;
// The first cell format of the left, centred and right blocks (eight fonts
// each).
constexpr std::uint16_t block_base[3] = {21, 21 + 8 * formats_per_font, 21 + 16 * formats_per_font};
constexpr std::uint16_t block_alignment[3] = {0x1021, 0x1026, 0x1023};

using body = little_endian::bytes;

// The offset of a number's format among the cell formats of a font.
int format_offset(int kind, int decimals) {
  switch (kind) {
    case 1: return decimals > 0 ? 1 : 0;
    case 2:
      switch (decimals) {
        case 1: return 3;
        case 2: return 4;
        case 3: return 5;
        case 4: return 6;
        default: return 2;
      }
    case 3:
      switch (decimals) {
        case 1: return 11;
        case 2: return 8;
        case 3: return 12;
        case 4: return 9;
        case 5: return 10;
        case 6: return 13;
        default: return 7;
      }
    default: return 0;
  }
}

bool money_text(const char* text, double& value, int& decimals);

std::string without_blanks_around(const char* text) {
  std::string t = text;
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// About how many characters a number takes on the page ("$1,234.50",
// "12.5%"), for placing its cell.
int shown_length(double value, int kind, int decimals) {
  const double magnitude = std::fabs(value);
  int digits = 1;
  for (double x = magnitude; x >= 10 && digits < 20; x /= 10) ++digits;
  int length = digits + (kind != 2 ? (digits - 1) / 3 : 0) + (decimals > 0 ? decimals + 1 : 0);
  if (kind == 1 || kind == 2) ++length;
  if (value < 0) ++length;
  return length;
}

bool only_blanks(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    if (*c != ' ') return false;
  return true;
}

bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::string workbook_text(const char* text) {
  std::string out = one_line_text(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D) c = '?';
  }
  return out;
}

namespace {
bool money_text(const char* text, double& value, int& decimals) {
  // "$1,234", "$1,234.50", "-$1,234", "$-1,234" and "($1,234)": an amount
  // the page formatted without arming a number.
  std::string t = without_blanks_around(text);
  bool negative = false;
  if (t.size() > 2 && t.front() == '(' && t.back() == ')') {
    negative = true;
    t = t.substr(1, t.size() - 2);
  }
  if (!t.empty() && t.front() == '-') negative = true, t.erase(t.begin());
  if (t.empty() || t.front() != '$') return false;
  t.erase(t.begin());
  if (!t.empty() && t.front() == '-') negative = true, t.erase(t.begin());
  std::string digits;
  decimals = 0;
  bool point = false, digit = false;
  for (char c : t) {
    if (c >= '0' && c <= '9') {
      digits += c;
      digit = true;
      if (point) ++decimals;
    } else if (c == ',' && !point) {
      continue;
    } else if (c == '.' && !point) {
      point = true;
      digits += c;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  value = std::strtod(digits.c_str(), nullptr);
  if (negative) value = -value;
  return true;
}

// A figure the page sent as text that is not an amount: an age, a count, a
// factor ("11.3512"), a figure with thousands commas ("110,273.82") or a
// percentage ("5%", "6.25%"). Its kind (plain or percentage) and decimals
// choose the format that shows it as the page does; a text no format shows
// that way stays text: a number of five digits or more without commas (a
// zip code), a leading zero, more decimals than the formats have. (Four
// digits without commas are a year: see year_text.)
bool figure_text(const char* text, double& value, int& kind, int& decimals) {
  std::string t = without_blanks_around(text);
  kind = 3;
  if (!t.empty() && t.back() == '%') kind = 2, t.pop_back();
  std::size_t at = t.empty() || t.front() != '-' ? 0 : 1;
  const std::size_t point = t.find('.');
  const std::string whole = t.substr(at, point == std::string::npos ? std::string::npos : point - at);
  if (whole.empty() || (whole.size() > 1 && whole.front() == '0')) return false;
  // Digits in comma groups of three, or without commas.
  bool commas = false;
  std::string digits;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const char c = whole[i];
    const std::size_t from_end = whole.size() - i;
    if (c == ',') {
      if (i == 0 || from_end % 4 != 0) return false;
      commas = true;
    } else if (c < '0' || c > '9' || (commas && from_end % 4 == 0)) {
      return false;
    } else {
      digits += c;
    }
  }
  if (commas && whole.find(',') > 3) return false;
  if (!commas && digits.size() > 3) return false;
  decimals = 0;
  if (point != std::string::npos) {
    const std::string part = t.substr(point + 1);
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return false;
    decimals = static_cast<int>(part.size());
    digits += "." + part;
  }
  if (kind == 3 && decimals > 6) return false;
  if (kind == 2 && decimals > 4) return false;
  value = std::strtod(digits.c_str(), nullptr);
  if (at == 1) value = -value;
  return true;
}

// A year the page sent as text ("2026"): four digits, the first not 0. It
// is a number shown without a thousands separator, as the page shows it.
bool year_text(const char* text, double& year) {
  std::string t = without_blanks_around(text);
  if (t.size() != 4 || t.front() == '0' || t.find_first_not_of("0123456789") != std::string::npos) return false;
  year = std::strtod(t.c_str(), nullptr);
  return true;
}
}  // namespace

MS_XL::MS_XL(const char* file) : file_(file != nullptr ? file : default_file) {}

const std::vector<std::uint8_t>& MS_XL::book_bytes() const {
  static const std::vector<std::uint8_t> none;
  return book_ != nullptr ? book_->bytes() : none;
}

bool MS_XL::append(std::uint16_t type, const std::vector<std::uint8_t>& record_body) {
  try {
    const auto length = static_cast<std::uint16_t>(record_body.size());
    const std::uint8_t header[4] = {static_cast<std::uint8_t>(type & 0xFF), static_cast<std::uint8_t>(type >> 8),
                                    static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
    buffer_.insert(buffer_.end(), header, header + 4);
    buffer_.insert(buffer_.end(), record_body.begin(), record_body.end());
  } catch (const std::bad_alloc&) {
    failed_ = true;
    return false;
  }
  byte_counter_ += static_cast<std::uint32_t>(4 + record_body.size());
  return true;
}

bool MS_XL::flush_to(memory_stream& stream) {
  const bool ok = stream.write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!ok) failed_ = true;
  return ok;
}

bool MS_XL::write_globals() {
  bool ok = append(REC_BOF, body{}.hex({0x00, 0x05, 0x05, 0x00, 0x3D, 0x11, 0xCA, 0x07}).v);
  // The texts are Windows-1252; readers need to be told.
  ok = ok && append(REC_CODEPAGE, body{}.u16(1252).v);
  ok = ok && append(REC_WINDOW1, body{}
                                     .hex({0x00, 0x00, 0x69, 0x00, 0x9F, 0x33, 0x5D, 0x1B, 0x38, 0x00, 0x00, 0x00, 0x00,
                                           0x00, 0x01, 0x00, 0x58, 0x02})
                                     .v);
  // Regular, bold, italic, bold italic, then the same four underlined.
  for (int font = 0; font < 8 && ok; ++font) {
    const bool bold = font & 1, italic = font & 2, underline = font & 4;
    body b;
    b.hex({0xC8, 0x00}).u16(italic ? 0x0002 : 0).hex({0xFF, 0x7F}).u16(bold ? 0x02BC : 0x0190).hex({0x00, 0x00});
    b.u8(underline ? 1 : 0).u8(0).u8(0).u8(font == 0 ? 0x37 : 0).u8(std::strlen(face)).text(face);
    ok = append(REC_FONT, b.v);
  }
  // Every format a cell or style refers to, the built-in ones too: a reader
  // that does not know Excel's built-in currency formats shows such a cell
  // as General (250000 where the page has $250,000). Negative amounts carry
  // their sign first, as the page writes them.
  static const struct {
    std::uint16_t index;
    const char* text;
  } formats[] = {{164, "0.0%"},
                 {165, "0.0000%"},
                 {166, "#,##0.0000"},
                 {167, "#,##0;\\-#,##0"},
                 {168, "0.00%"},
                 {169, "0.000%"},
                 {170, "#,##0.00000"},
                 {171, "#,##0.0"},
                 {172, "#,##0.000"},
                 {173, "#,##0.000000"},
                 {1, "0"},
                 {4, "#,##0.00"},
                 {5, "\"$\"#,##0;\\-\"$\"#,##0"},
                 {7, "\"$\"#,##0.00;\\-\"$\"#,##0.00"},
                 {9, "0%"},
                 {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
                 {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
                 {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
                 {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"}};
  for (const auto& format : formats)
    ok = ok && append(REC_FORMAT, body{}.u16(format.index).u8(std::strlen(format.text)).text(format.text).v);
  auto xf = [&](unsigned font, unsigned format, unsigned protection, unsigned alignment) {
    return append(REC_XF,
                  body{}.u16(font).u16(format).u16(protection).u16(alignment).u16(0x20C0).u16(0).u16(0).u16(0).v);
  };
  for (int i = 0; i < 15 && ok; ++i) ok = xf(1, 0, 0xFFF5, 0xF420);
  ok = ok && xf(0, 0, 0x0001, 0x0020);
  for (unsigned format : {43u, 41u, 44u, 42u, 9u}) ok = ok && xf(1, format, 0xFFF5, 0xF420);
  for (int block = 0; block < 3; ++block)
    for (int font = 0; font < 8; ++font)
      for (int f = 0; f < formats_per_font && ok; ++f) {
        // Font index 4 is never used in BIFF, so the eighth font is 8.
        const unsigned font_index = font < 4 ? font : font + 1;
        unsigned alignment = block_alignment[block];
        if (font * formats_per_font + f >= 8) alignment = (alignment + 0xFC00) & 0xFFFF;
        ok = xf(font_index, cell_formats[f], 0x0001, alignment);
      }
  static const std::uint8_t styles[6][4] = {{0x10, 0x80, 0x03, 0xFF}, {0x11, 0x80, 0x06, 0xFF},
                                            {0x12, 0x80, 0x04, 0xFF}, {0x13, 0x80, 0x07, 0xFF},
                                            {0x00, 0x00, 0x00, 0xFF}, {0x14, 0x80, 0x05, 0xFF}};
  for (const auto& style : styles) ok = ok && append(REC_STYLE, {style, style + 4});
  if (!ok) return false;
  globals_length_ = byte_counter_;
  byte_counter_ = 0;
  if (!flush_to(*book_)) return false;
  globals_pending_ = false;
  first_worksheet_ = true;
  return start_worksheet();
}

bool MS_XL::start_worksheet() {
  if (static_cast<int>(sheets_.size()) >= max_worksheets) return false;
  // What the last page left on an unfinished line still belongs to it.
  if (!buffer_.empty() && !flush_to(temp_)) return false;
  sheets_.push_back({});
  row_ = column_ = 0;
  position_ = 0;
  numbers_.clear();
  headings_.clear();
  right_edges_.clear();
  // This EOF ends the substream before: the globals, or the last worksheet.
  bool ok = append(REC_EOF, {});
  sheets_.back().start = byte_counter_;
  ok = ok && append(REC_BOF, body{}.hex({0x00, 0x05, 0x10, 0x00, 0x3D, 0x11, 0xCA, 0x07}).v);
  ok = ok && append(REC_DEFAULTROWHEIGHT, body{}.hex({0x00, 0x00, 0xFF, 0x00}).v);
  ok = ok && append(REC_DEFCOLWIDTH, body{}.hex({0x0A, 0x00}).v);
  ok = ok && append(REC_DIMENSIONS, body{}.hex({0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}).v);
  // Letter paper, fitted to one page wide and tall, portrait, 600 x 600 dpi,
  // half-inch header and footer margins, one copy.
  ok = ok && append(REC_SETUP, body{}
                                   .hex({0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x58,
                                         0x02, 0x58, 0x02})
                                   .f64(0.5)
                                   .f64(0.5)
                                   .hex({0x01, 0x00})
                                   .v);
  ok = ok && append(REC_WSBOOL, body{}.hex({0xC1, 0x05}).v);
  ok = ok &&
       append(
           REC_WINDOW2,
           body{}.u8(0xB6).u8(first_worksheet_ ? 0x06 : 0x00).hex({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}).v);
  first_worksheet_ = false;
  return ok;
}

MS_XL::cell_place MS_XL::place_cell(int width, std::int16_t align, int length, bool text) {
  // A cell stands where its text stands on the page: a left-aligned text in
  // the cell of its first character, a centred one in the cell of the middle
  // of its field, a right-aligned one in the cell of its last character
  // (figures of one column end together, whatever their length); so a
  // figure and the heading over it share their column whatever blanks led
  // up to them. A cell never goes back over one already written on the line.
  const int block = align == 0 ? 0 : align == 2 ? 2 : 1;
  const int twice_at = block == 0   ? 2 * position_
                       : block == 1 ? 2 * position_ + width
                                    : 2 * (position_ + std::max(width, 1) - 1);
  // A right-aligned text's middle tells the heading it stands under.
  const int twice_middle = 2 * (position_ + width) - std::min(length, width);
  int column = twice_at / 20;
  // A field that does not start the line leaves the first cell to what
  // stands before it (the year or label of the row), even on a heading row
  // where nothing does.
  if (block != 0 && position_ > 0) column = std::max(column, 1);
  // Under a heading centred over the same place the cell is the heading's:
  // the page's columns are not ten characters wide, and a figure whose
  // middle lies near a cell's edge still belongs to its heading.
  if (block != 0) {
    bool found = false;
    for (const heading& h : headings_)
      if (twice_at >= 2 * h.start && twice_at < 2 * h.end) column = h.column, found = true;
    if (!found && block == 2)
      for (const heading& h : headings_)
        if (twice_middle >= 2 * h.start && twice_middle < 2 * h.end) column = h.column;
  }
  // Right-aligned figures that end where one did before on the worksheet
  // go to its column, so that a column's figures and its total stay
  // together whatever their lengths.
  // A heading starts a table of its own: figures before it are forgotten.
  if (block != 0 && text) right_edges_.clear();
  if (block == 2) {
    const int edge = position_ + width;
    if (auto known = right_edges_.find(edge); known != right_edges_.end() && !text)
      column = known->second;
    else if (!text)
      right_edges_[edge] = column;
  }
  column_ = static_cast<std::uint16_t>(std::min(std::max(column, static_cast<int>(column_)), last_column + 1));
  if (block == 1 && text && width < 60) {
    // A centred text is a heading of what follows it in its place, the one
    // column of a page of one option included (a title centred over the
    // page is not).
    std::erase_if(headings_, [&](const heading& h) { return h.start < position_ + width && position_ < h.end; });
    headings_.push_back({position_, position_ + width, column_});
  }
  position_ += width;
  return {block};
}

std::uint16_t MS_XL::xf_index(int block, int offset) const {
  return static_cast<std::uint16_t>(block_base[block] + formats_per_font * (bold_ + 2 * italic_ + 4 * underline_) +
                                    offset);
}

std::int16_t MS_XL::OpenDocument() {
  // The workbook is saved whole at the end; a place it cannot be saved is
  // refused now, as creating the file there would be.
  if (!document_path_writable(file_)) return 0;
  book_ = &storage_.create_stream("Book");
  return 1;
}

std::int16_t MS_XL::SetChartName(const char* name) {
  if (book_ == nullptr) return 0;
  if (globals_pending_ && !write_globals()) return result(false);
  if (name != nullptr && *name != '\0' && !sheets_.empty())
    sheets_.back().name = std::string(name).substr(0, max_sheet_name);
  return 1;
}

std::int16_t MS_XL::PageBreak() {
  if (book_ == nullptr) return 0;
  if (globals_pending_) return result(write_globals());
  // Past the last worksheet a workbook can hold, the page goes on in the
  // last one (the failure is reported, the file is not spoilt by it).
  if (static_cast<int>(sheets_.size()) >= max_worksheets) return 0;
  return result(start_worksheet());
}

std::int16_t MS_XL::SetStyle(std::int16_t, std::int16_t bold, std::int16_t italic, std::int16_t underline) {
  bold_ = bold != 0;
  italic_ = italic != 0;
  underline_ = underline != 0;
  return 1;
}

std::int16_t MS_XL::AddText(const char* text, int width, std::int16_t align) {
  if (text == nullptr || *text == '\0') return 1;
  if (width == 0) width = static_cast<int>(std::strlen(text));
  // Blanks only move along the line; they make no cell.
  if (only_blanks(text)) {
    position_ += width;
    return 1;
  }
  // An amount the page sent as text is a number with the money format too.
  double amount = 0;
  int decimals = 0;
  if (money_text(text, amount, decimals))
    return AddNumber(amount, 1, static_cast<std::int16_t>(width), align, static_cast<std::int16_t>(decimals));
  // So is a figure that is not an amount, except a centred one: a short
  // centred text heads the column under it.
  int kind = 0;
  if (align != 1 && figure_text(text, amount, kind, decimals))
    return AddNumber(amount, static_cast<std::int16_t>(kind), static_cast<std::int16_t>(width), align,
                     static_cast<std::int16_t>(decimals));
  if (align != 1 && year_text(text, amount)) return add_number_cell(amount, width, align, 4, year_format_offset);
  std::string label = workbook_text(text);
  if (label.size() > max_label) label.resize(max_label);
  cell_place place = place_cell(width, align, static_cast<int>(label.size()), true);
  bool ok = true;
  if (column_exists())
    ok = append(REC_LABEL, body{}.u16(row_).u16(column_).u16(xf_index(place.block, 0)).u16(label.size()).text(label).v);
  advance(1);
  return result(ok);
}

std::int16_t MS_XL::AddNumber(double value, std::int16_t kind, std::int16_t width, std::int16_t align,
                              std::int16_t decimals) {
  const int shown = shown_length(value, kind, decimals);
  if (kind == 2) value /= 100;
  // Money and plain figures are stored in cents (or the decimals shown, when
  // more), rates without the noise of binary fractions (0.05 / 100 is not
  // 0.0005 in a double).
  if (std::isfinite(value) && std::fabs(value) < 1e12) {
    const double scale = kind == 1 ? 100 : kind == 3 ? std::pow(10.0, std::max<int>(2, decimals)) : 1e10;
    value = std::round(value * scale) / scale;
  }
  return add_number_cell(value, width, align, shown, format_offset(kind, decimals));
}

std::int16_t MS_XL::add_number_cell(double value, int width, std::int16_t align, int length, int offset) {
  cell_place place = place_cell(width, align, length, false);
  bool ok = true;
  if (column_exists()) {
    ok = append(REC_NUMBER, body{}.u16(row_).u16(column_).u16(xf_index(place.block, offset)).f64(value).v);
    numbers_[{row_, column_}] = {value, offset};
  }
  advance(1);
  return result(ok);
}

std::int16_t MS_XL::AddSum(std::int16_t first, std::int16_t last, std::int16_t width, std::int16_t align,
                           std::int16_t kind, std::int16_t decimals) {
  cell_place place = place_cell(width, align, width, false);
  // Rows above the top of the sheet do not exist; the area stops at row 0.
  const auto row_above = [&](int distance) { return static_cast<unsigned>(std::max(0, row_ - distance)); };
  const unsigned top = std::min(row_above(first), row_above(last)),
                 bottom = std::max(row_above(first), row_above(last));
  // The stored result is the sum the formula gives (a reader that does not
  // recalculate shows it); the total shows as the page prints it, whatever
  // the figures it adds look like (a year-end principal's total is an
  // amount with its dollar sign over figures without one).
  double total = 0;
  const int offset = format_offset(kind, decimals);
  for (unsigned r = top; r <= bottom; ++r)
    if (auto found = numbers_.find({static_cast<int>(r), column_}); found != numbers_.end())
      total += found->second.value;
  total = std::round(total * 100) / 100;
  bool ok = true;
  if (column_exists()) {
    body b;
    b.u16(row_).u16(column_).u16(xf_index(place.block, offset));
    b.f64(total).u16(0x0001).u32(0).u16(11);
    // The area of this column from `first` to `last` rows up (relative
    // references), then SUM of one argument.
    b.u8(0x25).u16(row_above(first) + 0xC000).u16(row_above(last) + 0xC000).u8(column_ & 0xFF).u8(column_ & 0xFF);
    b.hex({0x42, 0x01, 0x04, 0x00});
    ok = append(REC_FORMULA, b.v);
    numbers_[{row_, column_}] = {total, offset};
  }
  advance(1);
  return result(ok);
}

std::int16_t MS_XL::NextLine() {
  if (book_ == nullptr) return 0;
  const bool ok = flush_to(temp_);
  row_ = static_cast<std::uint16_t>(row_ + 1);
  column_ = 0;
  position_ = 0;
  return result(ok);
}

namespace {
// A title cut to `room` characters after its last whole word (mid-word only
// when the cut would lose more than half of it).
std::string fitted(const std::string& title, std::size_t room) {
  if (title.size() <= room) return title;
  std::string cut = title.substr(0, room);
  if (title[room] != ' ')
    if (const std::size_t blank = cut.find_last_of(' '); blank != std::string::npos && blank >= room / 2)
      cut.resize(blank);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}
}  // namespace

std::vector<std::string> MS_XL::sheet_names() const {
  // Names Excel takes: none of : \ / ? * [ ], at most 31 characters, none
  // repeated (ignoring case), none empty. A page number after the title
  // ("Title 2") is kept whole, and a chart that comes again gets its
  // occurrence ("Title (2)", "Title (2) 2"); the title gives way, cut after
  // a whole word.
  std::vector<std::string> names, titles, pages;
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    std::string name = workbook_text(sheets_[i].name.c_str());
    for (char& c : name)
      if (std::strchr(":\\/?*[]", c) != nullptr) c = '_';
    if (name.find_first_not_of(' ') == std::string::npos) name = "Sheet" + std::to_string(i + 1);
    const std::size_t blank = name.find_last_of(' ');
    const bool numbered = blank != std::string::npos && blank > 0 && blank + 1 < name.size() &&
                          name.find_first_not_of("0123456789", blank + 1) == std::string::npos &&
                          name.size() - blank < 8;
    const std::string title = numbered ? name.substr(0, blank) : name;
    const std::string page = numbered ? name.substr(blank) : "";
    int occurrence = 1;
    for (std::size_t j = 0; j < titles.size(); ++j)
      if (same_name(titles[j], title) && pages[j] == page) ++occurrence;
    titles.push_back(title);
    pages.push_back(page);
    const std::string tail = (occurrence > 1 ? " (" + std::to_string(occurrence) + ")" : "") + page;
    name = fitted(title, excel_sheet_name - tail.size()) + tail;
    // Cut titles may still meet another name.
    for (int n = 2;; ++n) {
      bool taken = false;
      for (const auto& earlier : names) taken = taken || same_name(earlier, name);
      if (!taken) break;
      const std::string more = tail + " (" + std::to_string(n) + ")";
      name = fitted(title, excel_sheet_name - more.size()) + more;
    }
    names.push_back(name);
  }
  return names;
}

std::int16_t MS_XL::CloseDocument() {
  if (book_ == nullptr) return 0;
  // The EOF that ends the last worksheet.
  bool ok = append(REC_EOF, {});
  ok = flush_to(temp_) && ok;
  const std::vector<std::string> names = sheet_names();
  std::uint32_t globals = globals_length_;
  for (const auto& name : names) globals += static_cast<std::uint32_t>(4 + 7 + name.size());
  for (std::size_t i = 0; i < sheets_.size(); ++i)
    ok = append(REC_BOUNDSHEET, body{}.u32(globals + sheets_[i].start).u16(0).u8(names[i].size()).text(names[i]).v) &&
         ok;
  ok = flush_to(*book_) && ok;
  ok = book_->write(temp_.bytes().data(), temp_.size()) && ok;
  temp_.clear();
  if (!ok || failed_) return 0;
  return storage_.save(file_) ? 1 : 0;
}

std::unique_ptr<FileFormat> make_spreadsheet_writer(const char* file) { return std::make_unique<MS_XL>(file); }

void register_spreadsheet_writer() { register_output_writer(OUTPUT_EXCEL, make_spreadsheet_writer); }
