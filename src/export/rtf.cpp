#include "export/rtf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "config/config.h"
#include "export/export_hooks.h"
#include "export/face_widths.h"
#include "shell/output_device.h"

std::int16_t rtf_last_element = 0;
std::int16_t rtf_tab_position = 0;
std::int16_t rtf_multi_column = 0;

namespace {
constexpr int twips_per_column = 140;
constexpr int column_gap = 72;
// The file is for Windows readers: lines end with CR LF.
constexpr const char* line_end = "\r\n";

bool writing() { return !output_suppressed; }

// The character style in force in the document (-1: the document's own),
// and whether a document has begun (a style set before its header is the
// header's).
int style_in_force = -1;
bool document_begun = false;
// A picture stands in the paragraph being written: a section that starts
// before the paragraph ends takes it in (LibreOffice sets it in the new
// section's first column, cut at that column's edge).
bool picture_in_paragraph = false;

// The page margins (twips) the document header states.
constexpr int margin_top = 360, margin_bottom = 720;

// "\pard" and the exact line height of the program's line, which every
// paragraph states: LibreOffice and Word would otherwise set the lines by
// the font's own height, and the program's page would not fit the document's.
std::string plain_paragraph() {
  const int line =
      static_cast<int>(std::lround(export_document_line_twips(margin_top / 1440.0, margin_bottom / 1440.0)));
  return "\\pard\\sl-" + std::to_string(std::max(1, line)) + "\\slmult0 ";
}

// A table of column rows is held back until it is whole: each column is
// then as wide as its widest text in the font it is written in, and a table
// whose columns do not fit the page's width is set in a smaller font, so that
// a reader never breaks a figure over two lines.
struct held_table {
  std::FILE* file = nullptr;
  int columns = 0;  // 0: nothing held
  std::string words;
  // The widths (twips, gap included) each row's section asked for; the held
  // words name a row's section by its index between \x01 and \x02.
  std::vector<std::vector<int>> sections;
  std::vector<double> widest;  // twips of the widest paragraph of each column
  int column = 0;
  double paragraph = 0;  // twips of the current paragraph's text
  int style_at_start = -1;
} held;

// The columns the last table written asked for and was given (twips, gap
// included).
struct kept_columns {
  std::vector<int> asked, widths;
} last_table;

// The widths last asked for by a section of several columns, for a row that
// goes on after a page heading.
std::vector<int> last_section_widths;

// Twips of the text area between the margins.
int text_width = 12240 - 1440;
// The left indent (twips) of the paragraph being written: "\\pard" takes it
// back to the margin.
int paragraph_indent = 0;

// Words on their way out: into the held table, else into the file.
void send(std::FILE* file, const char* words, std::size_t size) {
  if (held.columns != 0)
    held.words.append(words, size);
  else
    std::fwrite(words, 1, size, file);
}

// The current paragraph from its first text on, kept until the paragraph
// ends: a tab stop that comes after the text is written before it, where a
// reader takes it (LibreOffice sets a paragraph by the stops given before
// its first text only).
struct open_paragraph {
  std::FILE* file = nullptr;
  bool has_text = false;
  std::string words;    // from the first text on
  int half_points = 0;  // the size of its largest text
} paragraph;

void emit(std::FILE* file, const char* words, std::size_t size) {
  if (!writing()) return;
  if (paragraph.has_text) {
    paragraph.file = file;
    paragraph.words.append(words, size);
  } else {
    send(file, words, size);
  }
}

// Writes the kept words of the paragraph; what follows starts a new one.
void close_paragraph() {
  if (!paragraph.has_text) return;
  const open_paragraph done = std::move(paragraph);
  paragraph = open_paragraph{};
  if (!done.words.empty()) send(done.file, done.words.data(), done.words.size());
}

// A tab stop of the current paragraph (kind "\\tql", "\\tqc" or "\\tqr"), ahead
// of the paragraph's text.
void put_stop(std::FILE* file, const char* kind, int at) {
  if (!writing()) return;
  const std::string words = std::string(kind) + "\\tx" + std::to_string(at) + " ";
  send(file, words.data(), words.size());
}

void put(std::FILE* file, const char* words) { emit(file, words, std::strlen(words)); }

template <class... Values>
void put_format(std::FILE* file, const char* format, Values... values) {
  char words[512];
  const int n = std::snprintf(words, sizeof words, format, values...);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof words) {
    emit(file, words, static_cast<std::size_t>(n));
  } else if (n >= 0) {
    std::string long_words(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(long_words.data(), long_words.size(), format, values...);
    emit(file, long_words.data(), static_cast<std::size_t>(n));
  }
}

// What was written last, kept only for what really reached the file.
void wrote(rtf_element element) {
  if (writing()) rtf_last_element = element;
}

// User text as RTF text: the characters RTF reads as syntax escaped, bytes
// above 127 (Windows-1252, the document's \ansi code page) as \'hh.
void append_escaped(std::string& out, const char* text) {
  static const char hex[] = "0123456789abcdef";
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '\t') {
      out += "\\tab ";
    } else if (c == '\n' && p != text && p[-1] == '\r') {
      continue;  // CR LF is one line break, one blank
    } else if (c < 32 || c == 127) {
      out += ' ';  // no raw control character reaches the document
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c > 127) {
      out += "\\'";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
}

int base_half_points() { return export_base_font_size() / 5; }

// Twips of a text at a character style (as style_in_force encodes it).
double text_twips(const char* text, int style) {
  const int half_points = style < 0 ? base_half_points() : style / 8;
  // An em is the size in points: half points x 10 twips.
  return static_cast<double>(arial_units(text, style >= 0 && (style & 1) != 0)) * half_points * 10 / 1000.0;
}

// The words of a section of columns of the given widths (twips, gap included).
std::string column_words(const std::vector<int>& widths) {
  std::string words;
  char column[80];
  for (std::size_t i = 0; i < widths.size(); ++i) {
    std::snprintf(column, sizeof column, "\\colno%d\\colw%d\\colsr%d", static_cast<int>(i + 1),
                  std::max(1, widths[i] - column_gap), column_gap);
    words += column;
  }
  return words;
}

std::string style_words(int style) {
  const int half_points = style < 0 ? base_half_points() : style / 8;
  std::string words = "\\plain\\f0\\fs" + std::to_string(half_points);
  if (style >= 0 && (style & 1) != 0) words += "\\b";
  if (style >= 0 && (style & 2) != 0) words += "\\i";
  if (style >= 0 && (style & 4) != 0) words += "\\ul";
  return words + " ";
}

// Writes the held table with its columns sized from their texts.
void write_held_table() {
  if (held.columns == 0) return;
  // The paragraph being written is the table's last (or follows it, set in
  // the table's font).
  close_paragraph();
  const auto n = static_cast<std::size_t>(held.columns);
  // What each column asked for at the most, and what its widest text needs:
  // the text, the gap, and a little room for the reader's rounding.
  std::vector<int> asked(n, 0);
  for (const auto& widths : held.sections)
    for (std::size_t i = 0; i < n && i < widths.size(); ++i) asked[i] = std::max(asked[i], widths[i]);
  const auto need_at = [&](double scale) {
    std::vector<int> need(n);
    for (std::size_t i = 0; i < n; ++i)
      need[i] = static_cast<int>(std::ceil(held.widest[i] * scale * 1.02)) + column_gap + 30;
    return need;
  };
  const auto sum = [](const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); };
  std::vector<int> widths = asked;
  std::vector<int> need = need_at(1);
  bool too_narrow = false;
  for (std::size_t i = 0; i < n; ++i) too_narrow = too_narrow || asked[i] < need[i];
  // A table that goes on after a line between its rows (a label's second
  // line, a page's heading) keeps the columns its rows had before, so that
  // its figures stay under its heads.
  if (asked == last_table.asked && last_table.widths.size() == n) {
    std::vector<int> kept(n);
    for (std::size_t i = 0; i < n; ++i) kept[i] = std::max(last_table.widths[i], need[i]);
    if (sum(kept) <= text_width) {
      widths = kept;
      too_narrow = false;
    }
  }
  bool shrunk = false;
  if (too_narrow) {
    for (std::size_t i = 0; i < n; ++i) widths[i] = std::max(asked[i], need[i]);
    if (sum(widths) > text_width) {
      // Not every column can have what it asked for: each gets what its text
      // needs, and where even that is too wide, the table's font shrinks a
      // half point at a time until it fits.
      const int start_size = held.style_at_start < 0 ? base_half_points() : held.style_at_start / 8;
      int largest = start_size;
      for (std::size_t at = 0; (at = held.words.find("\\fs", at)) != std::string::npos; at += 3)
        largest = std::max(largest, std::atoi(held.words.c_str() + at + 3));
      int shrink = 0;
      double scale = 1;
      while (sum(need) > text_width && largest - shrink > 12) {
        ++shrink;
        scale = static_cast<double>(largest - shrink) / largest;
        need = need_at(scale);
      }
      widths = need;
      // What room is left goes back to the columns that asked for more.
      const int spare = text_width - sum(widths);
      int extra = 0;
      for (std::size_t i = 0; i < n; ++i) extra += std::max(0, asked[i] - need[i]);
      if (spare > 0 && extra > 0)
        for (std::size_t i = 0; i < n; ++i)
          widths[i] += static_cast<int>(static_cast<long>(spare) * std::max(0, asked[i] - need[i]) / extra);
      shrunk = shrink > 0;
      if (shrink > 0) {
        // Each size in the table is made smaller in the same proportion.
        const auto smaller = [&](int size) { return std::max(1, static_cast<int>(std::floor(size * scale))); };
        std::string words;
        std::size_t from = 0;
        for (std::size_t at; (at = held.words.find("\\fs", from)) != std::string::npos;) {
          std::size_t end = at + 3;
          while (end < held.words.size() && held.words[end] >= '0' && held.words[end] <= '9') ++end;
          words.append(held.words, from, at + 3 - from);
          words += std::to_string(smaller(std::atoi(held.words.c_str() + at + 3)));
          from = end;
        }
        words.append(held.words, from);
        std::string start = style_words(held.style_at_start);
        const std::size_t size_at = start.find("\\fs") + 3;
        const std::size_t size_end = start.find_first_not_of("0123456789", size_at);
        start.replace(size_at, size_end - size_at, std::to_string(smaller(start_size)));
        held.words = start + words + style_words(style_in_force);
      }
    }
  }
  // A row whose section asked for less than the table's widest keeps the
  // difference (a caption row set off from its figures stays so).
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = held.words.find('\x01', from)) != std::string::npos;) {
    const std::size_t end = held.words.find('\x02', at);
    out.append(held.words, from, at - from);
    const auto& row = held.sections[static_cast<std::size_t>(std::atoi(held.words.c_str() + at + 1))];
    std::vector<int> row_widths = widths;
    for (std::size_t i = 0; i < n && i < row.size(); ++i) row_widths[i] = std::max(1, widths[i] - (asked[i] - row[i]));
    out += column_words(row_widths);
    from = end + 1;
  }
  out.append(held.words, from);
  // A table set in a smaller font leaves no columns to keep.
  last_table = shrunk ? kept_columns{} : kept_columns{asked, widths};
  std::FILE* file = held.file;
  held = held_table{};
  std::fwrite(out.data(), 1, out.size(), file);
}

// Text written into the held table widens its column; text outside any
// column ends the table.
void measure(const char* text) {
  if (held.columns == 0 || !writing()) return;
  if (rtf_multi_column == 0) {
    if (std::strspn(text, " \t\r\n") != std::strlen(text)) write_held_table();
    return;
  }
  if (held.column >= held.columns) return;
  held.paragraph += text_twips(text, style_in_force);
  auto& widest = held.widest[static_cast<std::size_t>(held.column)];
  widest = std::max(widest, held.paragraph);
}

void aligned_text(std::FILE* file, const char* alignment, const char* text) {
  put(file, alignment);
  rtf_text(file, text);
}

// The column words of the current section ("" for one column), kept even
// while output is suppressed: a page break restates them, so that a row
// whose section began before the break keeps its columns after it.
std::string section_columns;

// Holds what is written from here as a table of n columns; a table held of
// another number of columns is written first.
void hold_table(std::FILE* file, int n) {
  if (!writing() || n < 2 || held.columns == n) return;
  write_held_table();
  held.file = file;
  held.columns = n;
  held.widest.assign(static_cast<std::size_t>(n), 0.0);
  held.style_at_start = style_in_force;
}

// The words that state a section's columns: while a table is held, a mark
// for the widths the table settles on.
std::string columns_mark(std::FILE* file, const std::vector<int>& widths) {
  const int n = static_cast<int>(widths.size());
  if (!writing() || n < 2) return column_words(widths);
  hold_table(file, n);
  held.column = 0;
  held.paragraph = 0;
  held.sections.push_back(widths);
  return "\x01" + std::to_string(held.sections.size() - 1) + "\x02";
}

// The current section's column words, stated again after a break: a row of
// a held table goes on in the table's columns.
std::string restated_columns(std::FILE* file) {
  if (section_columns.empty() || last_section_widths.size() < 2) return section_columns;
  return "\\cols" + std::to_string(last_section_widths.size()) + " " + columns_mark(file, last_section_widths) + " ";
}

// Where the held words of the last table row's section start, and what
// was written last before it: a row that nothing is written into before a
// footer is taken back (see rtf_footer_follows).
struct begun_row {
  std::size_t at = std::string::npos;
  std::int16_t before = 0;
  bool written = false;  // a text or picture since
} row_begun;

template <class Width>
void columns_section(std::FILE* file, int n, Width width_of, bool table = true) {
  close_paragraph();
  // The section start below would advance the line writer; a column section
  // takes no extra room.
  export_add_section_gaps(-1);
  if (table)
    hold_table(file, n);
  else
    write_held_table();
  row_begun = table && writing() ? begun_row{held.words.size(), rtf_last_element} : begun_row{};
  rtf_section(file, n);
  std::vector<int> widths;
  for (int i = 0; i < n; ++i) widths.push_back(width_of(i) * twips_per_column);
  const std::string words = table ? columns_mark(file, widths) : column_words(widths);
  put(file, words.c_str());
  put(file, " ");
  if (n != 1) {
    section_columns = "\\cols" + std::to_string(n) + " " + words + " ";
    last_section_widths = table ? widths : std::vector<int>{};
  }
}

// A line of cells in one column (a table set by tab stops) has one
// alignment for the whole paragraph: a cell set right or centred stands
// instead at a stop of its own alignment at its cell's end or middle, as a
// Word document's runs do. So a cell's left stop and its TAB wait for the
// cell's text, and a right or centred text that opens the paragraph waits
// for the next cell's stop, which tells where its own cell ends. Anything
// else writes what waits as it came.
struct waiting_cell {
  bool stop = false;  // a left stop at `from` for a cell of `columns`
  int from = 0, columns = 0;
  bool tab = false;    // the TAB to that stop
  bool first = false;  // the paragraph's first text, set `align`
  std::string text;
  int align = 0;
} waiting;

void settle_waiting(std::FILE* file) {
  const waiting_cell cell = std::move(waiting);
  waiting = waiting_cell{};
  if (cell.first) aligned_text(file, cell.align == 2 ? "\\qr " : "\\qc ", cell.text.c_str());
  if (cell.stop) put_stop(file, "\\tql", cell.from + 1);
  if (cell.tab) rtf_text(file, "\t");
}

// A cell's text at a stop of its alignment (right 2, centre 1) in the cell
// from `from` to `to` (twips), after a TAB.
void text_at_stop(std::FILE* file, int align, int from, int to, const char* text) {
  put_stop(file, align == 2 ? "\\tqr" : "\\tqc", align == 2 ? to : from + (to - from) / 2);
  rtf_text(file, "\t");
  rtf_text(file, text);
}
}  // namespace

void rtf_begin_document(std::FILE* file) {
  style_in_force = -1;
  document_begun = true;
  picture_in_paragraph = false;
  rtf_tab_position = 0;
  rtf_multi_column = 0;
  paragraph_indent = 0;
  section_columns.clear();
  last_section_widths.clear();
  held = held_table{};
  row_begun = begun_row{};
  last_table = kept_columns{};
  waiting = waiting_cell{};
  paragraph = open_paragraph{};
  std::string face;
  append_escaped(face, windows_config->font_face);
  put(file, "{\\rtf1\\ansi");
  put(file, "\\deff0");
  put_format(file, "{\\fonttbl{\\f0\\fnil %s;}}", face.c_str());
  if (!export_is_portrait()) put(file, "\\landscape\\paperw15840\\paperh12240");
  const int left = std::max(720, config_header->left_margin_offset * twips_per_column);
  text_width = (export_is_portrait() ? 12240 : 15840) - left - 720;
  put_format(file, "\\margl%d\\margr%d\\margt%d\\margb%d ", left, 720, margin_top, margin_bottom);
  put_format(file, "\\f0\\fs%d\\sectd%s", export_base_font_size() / 5, plain_paragraph().c_str() + 5);
  wrote(RTF_DOCUMENT_HEADER);
}

void rtf_end_document(std::FILE* file) {
  document_begun = false;
  close_paragraph();
  write_held_table();
  put(file, " }");
  wrote(RTF_DOCUMENT_END);
}

void rtf_text(std::FILE* file, const char* text) {
  if (!writing()) return;
  std::string out;
  append_escaped(out, text != nullptr ? text : "");
  measure(text != nullptr ? text : "");
  if (!out.empty()) {
    row_begun.written = true;
    paragraph.has_text = true;
    paragraph.half_points =
        std::max(paragraph.half_points, style_in_force < 0 ? base_half_points() : style_in_force / 8);
  }
  emit(file, out.data(), out.size());
  rtf_last_element = RTF_TEXT;
}

void rtf_text_left(std::FILE* file, const char* text) { aligned_text(file, "\\ql ", text); }
void rtf_text_right(std::FILE* file, const char* text) { aligned_text(file, "\\qr ", text); }
void rtf_text_center(std::FILE* file, const char* text) {
  aligned_text(file, rtf_multi_column ? "\\qr " : "\\qc ", text);
}

void rtf_paragraph_end(std::FILE* file) {
  rtf_tab_position = 0;
  picture_in_paragraph = false;
  held.paragraph = 0;
  close_paragraph();
  put_format(file, "%s\\par%s", line_end, plain_paragraph().c_str());
  paragraph_indent = 0;
  wrote(RTF_PARAGRAPH_END);
}

void rtf_character_style(std::FILE* file, int half_points, bool bold, bool italic, bool underline) {
  const int style = half_points * 8 + (bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0);
  if (!writing() || !document_begun || style == style_in_force) return;
  style_in_force = style;
  put_format(file, "\\plain\\f0\\fs%d%s%s%s ", half_points, bold ? "\\b" : "", italic ? "\\i" : "",
             underline ? "\\ul" : "");
}

void rtf_indents(std::FILE* file, int first, int left) {
  put_format(file, "\\fi%d\\li%d ", first - left, left);
  paragraph_indent = left;
}

void rtf_section(std::FILE* file, int n) {
  rtf_multi_column = n != 1 ? 1 : 0;
  section_columns.clear();
  close_paragraph();
  if (picture_in_paragraph && writing()) rtf_paragraph_end(file);
  if (rtf_last_element != RTF_SECTION_START && rtf_last_element != RTF_PAGE_BREAK) {
    put_format(file, "%s\\sect\\sectd\\sbknone%s", line_end, plain_paragraph().c_str());
    paragraph_indent = 0;
  }
  if (n != 1) put_format(file, "\\cols%d ", n);
  wrote(RTF_SECTION_START);
  export_add_section_gaps(1);
}

void rtf_columns(std::FILE* file, int n, int first_width, int other_width) {
  columns_section(file, n, [&](int i) { return i == 0 ? first_width : other_width; });
}

void rtf_columns_list(std::FILE* file, std::span<const std::int16_t> widths) {
  columns_section(file, static_cast<int>(widths.size()), [&](int i) { return static_cast<int>(widths[i]); });
}

void rtf_column_break(std::FILE* file) {
  rtf_paragraph_end(file);
  put(file, "\\column");
  ++held.column;
  wrote(RTF_COLUMN_BREAK);
}

void rtf_end_table() {
  close_paragraph();
  write_held_table();
}

void rtf_page_break(std::FILE* file) {
  close_paragraph();
  put_format(file, "%s\\sect\\sectd\\sbkpage %s", line_end, restated_columns(file).c_str());
  wrote(RTF_PAGE_BREAK);
}

void rtf_footer_follows() {
  // Only the last row of a held table, with no text written into it (its
  // empty cells and column breaks at the most).
  if (!writing() || rtf_multi_column == 0 || row_begun.written || paragraph.has_text || held.columns == 0 ||
      held.sections.empty() || row_begun.at > held.words.size())
    return;
  const std::size_t marker = held.words.find('\x01', row_begun.at);
  if (marker == std::string::npos ||
      std::atoi(held.words.c_str() + marker + 1) != static_cast<int>(held.sections.size()) - 1)
    return;
  // The row's columns would spread the footer's blank lines over them
  // (LibreOffice balances a section's columns), so that the footer stood
  // several lines high. The lines that follow keep the style in force.
  held.words.erase(row_begun.at);
  held.words += style_words(style_in_force);
  held.sections.pop_back();
  held.column = 0;
  held.paragraph = 0;
  rtf_multi_column = 0;
  rtf_last_element = row_begun.before;
  row_begun = begun_row{};
}

void rtf_keep_columns(bool keep) {
  static std::string kept_columns;
  static std::vector<int> kept_widths;
  static int kept_multi_column = 0;
  if (keep) {
    kept_columns = section_columns;
    kept_widths = last_section_widths;
    kept_multi_column = rtf_multi_column;
  } else {
    section_columns = kept_columns;
    last_section_widths = kept_widths;
    rtf_multi_column = kept_multi_column;
  }
}

void rtf_resume_columns(std::FILE* file) {
  if (!writing() || section_columns.empty()) return;
  close_paragraph();
  put_format(file, "%s\\sect\\sectd\\sbknone%s%s", line_end, plain_paragraph().c_str(), restated_columns(file).c_str());
  wrote(RTF_SECTION_START);
}

void rtf_top_border(std::FILE* file, int style) {
  put(file, "\\brdrt");
  put(file, style == 2 ? "\\brdrdb " : "\\brdrs ");
}

void rtf_label_value_row(std::FILE* file, const char* label, const char* value) {
  // The value stands on one line, as printed: its column widens for a long
  // value (a figure or letter is narrower than a column at 11 points).
  const int value_columns = std::clamp(static_cast<int>(std::strlen(value != nullptr ? value : "")) + 2, 28, 60);
  columns_section(
      file, 2, [&](int i) { return i == 0 ? 78 - value_columns : value_columns; }, false);
  put(file, "\\fi-720\\li720 ");  // the label hangs half an inch
  rtf_text_left(file, label);
  rtf_column_break(file);
  rtf_text_right(file, value);
  rtf_paragraph_end(file);
  rtf_section(file, 1);
}

void rtf_tab_left(std::FILE* file, int n) {
  put_stop(file, "\\tql", rtf_tab_position + 1);
  rtf_tab_position = static_cast<std::int16_t>(rtf_tab_position + n * twips_per_column);
}

void rtf_tab_center(std::FILE* file, int n) {
  const int half = n * twips_per_column / 2;
  rtf_tab_position = static_cast<std::int16_t>(rtf_tab_position + half);
  put_stop(file, "\\tqc", rtf_tab_position);
  rtf_tab_position = static_cast<std::int16_t>(rtf_tab_position + half);
}

void rtf_tab_right(std::FILE* file, int n) {
  rtf_tab_position = static_cast<std::int16_t>(rtf_tab_position + n * twips_per_column);
  put_stop(file, "\\tqr", rtf_tab_position);
}

int rtf_text_area_width() { return text_width; }

void rtf_insert_wmf(std::FILE* file, const std::vector<std::uint8_t>& picture, int picw, int pich, int picwgoal,
                    int pichgoal) {
  if (!writing()) return;
  if (rtf_multi_column == 0) write_held_table();
  // The picture shrinks with the lines, as the whole page of the program does
  // to fit the text area.
  const double fit = export_document_fit(margin_top / 1440.0, margin_bottom / 1440.0);
  picwgoal = static_cast<int>(std::lround(picwgoal * fit));
  pichgoal = static_cast<int>(std::lround(pichgoal * fit));
  static const char hex[] = "0123456789ABCDEF";
  // The picture's line is as high as the picture.
  std::string out = "\\sl0\\slmult0 {\\pict\\wmetafile8";
  char sizes[80];
  std::snprintf(sizes, sizeof sizes, "\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d ", picw, pich, picwgoal, pichgoal);
  out += sizes;
  out.reserve(out.size() + picture.size() * 2 + picture.size() / 20 + 4);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if ((picture.size() - i) % 40 == 0) out += line_end;  // 40 bytes to a line
    out += hex[picture[i] >> 4];
    out += hex[picture[i] & 0xF];
  }
  out += " }";
  emit(file, out.data(), out.size());
  picture_in_paragraph = true;
  row_begun.written = true;
}

std::int16_t RtfFormat::AddText(const char* text, int, std::int16_t) {
  if (waiting.stop && !waiting.tab && text != nullptr && std::strcmp(text, "\t") == 0) {
    waiting.tab = true;
    return 1;
  }
  settle_waiting(stream_);
  rtf_text(stream_, text);
  return 1;
}

std::int16_t RtfFormat::PageBreak() {
  settle_waiting(stream_);
  short_line_share_ = 0;
  rtf_page_break(stream_);
  return 1;
}

std::int16_t RtfFormat::NextLine() {
  settle_waiting(stream_);
  if (short_line_share_ > 0 && !paragraph.has_text && !picture_in_paragraph && writing()) {
    // The blank line that carries a rule as its top border: what the
    // program's pen left of the line, the border within it.
    const double line = export_document_line_twips(margin_top / 1440.0, margin_bottom / 1440.0);
    put_format(stream_, "\\sl-%d\\slmult0 ", std::max(1, static_cast<int>(std::lround(line * short_line_share_))));
  } else if (paragraph.has_text && writing() && paragraph.half_points > 0 &&
             paragraph.half_points < base_half_points()) {
    // A line of text smaller than the page's (a table's notes, the
    // footer's disclaimer) is as high as the program's smaller line, stated
    // ahead of its text, where a reader takes it: every line in the page's
    // full line set a page of notes lower than the program's.
    const double line = export_document_line_twips(margin_top / 1440.0, margin_bottom / 1440.0);
    paragraph.words.insert(0, "\\sl-" +
                                  std::to_string(std::max(1, static_cast<int>(std::lround(line * paragraph.half_points /
                                                                                          base_half_points())))) +
                                  "\\slmult0 ");
  }
  short_line_share_ = 0;
  rtf_paragraph_end(stream_);
  return 1;
}

std::int16_t RtfFormat::BeginPage() {
  settle_waiting(stream_);
  close_paragraph();
  std::fputc('\n', stream_);
  return 1;
}

std::int16_t RtfFormat::OpenDocument() {
  rtf_begin_document(stream_);
  return 1;
}

std::int16_t RtfFormat::CloseDocument() {
  settle_waiting(stream_);
  rtf_end_document(stream_);
  return 1;
}

std::int16_t RtfFormat::SetStyle(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline) {
  settle_waiting(stream_);
  rtf_character_style(stream_, 2 * points, bold != 0, italic != 0, underline != 0);
  return 1;
}

std::int16_t RtfFormat::SetIndents(float left, float, float first) {
  return SetParagraphIndents(static_cast<int>(std::lround(first * 1440)), static_cast<int>(std::lround(left * 1440)));
}

std::int16_t RtfFormat::InsertRule(std::int16_t style, std::int16_t, std::int16_t, std::int16_t) {
  return TopBorder(style == 3 ? std::int16_t{2} : std::int16_t{1});
}

std::int16_t RtfFormat::InsertWMF(const std::vector<std::uint8_t>& picture, std::int16_t x_extent,
                                  std::int16_t y_extent, std::int16_t goal_width, std::int16_t goal_height, float,
                                  std::int16_t) {
  settle_waiting(stream_);
  rtf_insert_wmf(stream_, picture, x_extent, y_extent, goal_width, goal_height);
  return 1;
}

std::int16_t RtfFormat::AddAlignedText(const char* text, std::int16_t align) {
  if (writing() && rtf_multi_column == 0 && (align == 1 || align == 2)) {
    if (waiting.stop && waiting.tab) {
      const int from = waiting.from, to = from + waiting.columns * twips_per_column;
      waiting = waiting_cell{};
      // An empty cell takes no stop: a wide text after it may start within
      // it and still end at its own cell's end.
      if (text != nullptr && *text != '\0') text_at_stop(stream_, align, from, to, text);
      return 1;
    }
    if (!waiting.stop && !waiting.first && !paragraph.has_text) {
      waiting.first = true;
      waiting.text = text != nullptr ? text : "";
      waiting.align = align;
      return 1;
    }
  }
  settle_waiting(stream_);
  switch (align) {
    case 1: rtf_text_center(stream_, text); break;
    case 2: rtf_text_right(stream_, text); break;
    default: rtf_text_left(stream_, text); break;
  }
  return 1;
}

std::int16_t RtfFormat::AddTabStop(std::int16_t align, int from, int columns) {
  if (from >= 0) rtf_tab_position = static_cast<std::int16_t>(from);
  if (!writing()) return 1;
  if (align == 0 && from >= 0 && rtf_multi_column == 0 && !waiting.stop && !waiting.tab) {
    // A cell's stop: the paragraph's first text ends where this cell begins.
    if (waiting.first) {
      const waiting_cell first = std::move(waiting);
      waiting = waiting_cell{};
      if (!first.text.empty()) text_at_stop(stream_, first.align, 0, from, first.text.c_str());
    }
    waiting.stop = true;
    waiting.from = from;
    waiting.columns = columns;
    rtf_tab_position = static_cast<std::int16_t>(from + columns * twips_per_column);
    return 1;
  }
  settle_waiting(stream_);
  if (align == 1 && from < 0 && rtf_tab_position == 0 && rtf_multi_column == 0) {
    // A text centred on its whole line (a narrative's title): the columns
    // counted run to the printed block's right edge, but the paragraph runs
    // from its indent to the right margin, so the text stands in the middle
    // of that, over the lines under it.
    put_stop(stream_, "\\tqc", (paragraph_indent + text_width) / 2);
    rtf_tab_position = static_cast<std::int16_t>(columns * twips_per_column);
    return 1;
  }
  switch (align) {
    case 1: rtf_tab_center(stream_, columns); break;
    case 2: rtf_tab_right(stream_, columns); break;
    default: rtf_tab_left(stream_, columns); break;
  }
  return 1;
}

std::int16_t RtfFormat::SetParagraphIndents(int first, int left) {
  settle_waiting(stream_);
  rtf_indents(stream_, first, left);
  return 1;
}

std::int16_t RtfFormat::BeginColumns(int cells, int first_width, int other_width) {
  settle_waiting(stream_);
  rtf_columns(stream_, cells, first_width, other_width);
  return 1;
}

std::int16_t RtfFormat::BeginColumnsOfWidths(std::span<const std::int16_t> widths) {
  settle_waiting(stream_);
  rtf_columns_list(stream_, widths);
  return 1;
}

std::int16_t RtfFormat::ColumnBreak() {
  settle_waiting(stream_);
  rtf_column_break(stream_);
  return 1;
}

std::int16_t RtfFormat::EndColumns() {
  settle_waiting(stream_);
  rtf_section(stream_, 1);
  return 1;
}

std::int16_t RtfFormat::ResumeColumns() {
  settle_waiting(stream_);
  rtf_resume_columns(stream_);
  return 1;
}

std::int16_t RtfFormat::FooterFollows() {
  settle_waiting(stream_);
  rtf_footer_follows();
  return 1;
}

std::int16_t RtfFormat::KeepColumns(bool keep) {
  settle_waiting(stream_);
  rtf_keep_columns(keep);
  return 1;
}

std::int16_t RtfFormat::TopBorder(std::int16_t style) {
  settle_waiting(stream_);
  rtf_top_border(stream_, style);
  return 1;
}

std::int16_t RtfFormat::ShortBlankLine(double share) {
  short_line_share_ = share;
  return 1;
}

std::int16_t RtfFormat::AddLabelValueRow(const char* label, const char* value) {
  settle_waiting(stream_);
  rtf_label_value_row(stream_, label, value);
  return 1;
}

FileFormat* rtf_stream_writer(std::FILE* stream) {
  static std::unique_ptr<RtfFormat> writer;
  if (stream == nullptr) return nullptr;
  if (!writer || writer->stream() != stream) writer = std::make_unique<RtfFormat>(stream);
  return writer.get();
}
