#include "export/rtf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "config/config.h"
#include "export/export_hooks.h"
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

// The page margins (twips) the document header states.
constexpr int margin_top = 360, margin_bottom = 720;


// "\pard" and the exact line height of the program's line, which every
// paragraph states: LibreOffice and Word would otherwise set the lines by
// the font's own height, and the program's page would not fit the document's.
std::string plain_paragraph() {
  const int line = static_cast<int>(std::lround(export_document_line_twips(margin_top / 1440.0, margin_bottom / 1440.0)));
  return "\\pard\\sl-" + std::to_string(std::max(1, line)) + "\\slmult0 ";
}

void put(std::FILE* file, const char* words) {
  if (writing()) std::fputs(words, file);
}

template <class... Values>
void put_format(std::FILE* file, const char* format, Values... values) {
  if (writing()) std::fprintf(file, format, values...);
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

void aligned_text(std::FILE* file, const char* alignment, const char* text) {
  put(file, alignment);
  rtf_text(file, text);
}

// The column words of the current section ("" for one column), kept even
// while output is suppressed: a page break restates them, so that a row
// whose section began before the break keeps its columns after it.
std::string section_columns;

template <class Width>
void columns_section(std::FILE* file, int n, Width width_of) {
  // The section start below would advance the line writer; a column section
  // takes no extra room.
  export_add_section_gaps(-1);
  rtf_section(file, n);
  std::string words;
  char column[80];
  for (int i = 0; i < n; ++i) {
    std::snprintf(column, sizeof column, "\\colno%d\\colw%d\\colsr%d", i + 1,
                  width_of(i) * twips_per_column - column_gap, column_gap);
    words += column;
  }
  put(file, words.c_str());
  put(file, " ");
  if (n != 1) section_columns = "\\cols" + std::to_string(n) + " " + words + " ";
}
}  // namespace

void rtf_begin_document(std::FILE* file) {
  style_in_force = -1;
  document_begun = true;
  rtf_tab_position = 0;
  rtf_multi_column = 0;
  section_columns.clear();
  std::string face;
  append_escaped(face, windows_config->font_face);
  put(file, "{\\rtf1\\ansi");
  put(file, "\\deff0");
  put_format(file, "{\\fonttbl{\\f0\\fnil %s;}}", face.c_str());
  if (!export_is_portrait()) put(file, "\\landscape\\paperw15840\\paperh12240");
  const int left = std::max(720, config_header->left_margin_offset * twips_per_column);
  put_format(file, "\\margl%d\\margr%d\\margt%d\\margb%d ", left, 720, margin_top, margin_bottom);
  put_format(file, "\\f0\\fs%d\\sectd%s", export_base_font_size() / 5, plain_paragraph().c_str() + 5);
  wrote(RTF_DOCUMENT_HEADER);
}

void rtf_end_document(std::FILE* file) {
  document_begun = false;
  put(file, " }");
  wrote(RTF_DOCUMENT_END);
}

void rtf_text(std::FILE* file, const char* text) {
  if (!writing()) return;
  std::string out;
  append_escaped(out, text != nullptr ? text : "");
  std::fwrite(out.data(), 1, out.size(), file);
  rtf_last_element = RTF_TEXT;
}

void rtf_text_left(std::FILE* file, const char* text) { aligned_text(file, "\\ql ", text); }
void rtf_text_right(std::FILE* file, const char* text) { aligned_text(file, "\\qr ", text); }
void rtf_text_center(std::FILE* file, const char* text) {
  aligned_text(file, rtf_multi_column ? "\\qr " : "\\qc ", text);
}

void rtf_paragraph_end(std::FILE* file) {
  rtf_tab_position = 0;
  put_format(file, "%s\\par%s", line_end, plain_paragraph().c_str());
  wrote(RTF_PARAGRAPH_END);
}

void rtf_character_style(std::FILE* file, int half_points, bool bold, bool italic, bool underline) {
  const int style = half_points * 8 + (bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0);
  if (!writing() || !document_begun || style == style_in_force) return;
  style_in_force = style;
  put_format(file, "\\plain\\f0\\fs%d%s%s%s ", half_points, bold ? "\\b" : "", italic ? "\\i" : "",
             underline ? "\\ul" : "");
}

void rtf_indents(std::FILE* file, int first, int left) { put_format(file, "\\fi%d\\li%d ", first - left, left); }

void rtf_section(std::FILE* file, int n) {
  rtf_multi_column = n != 1 ? 1 : 0;
  section_columns.clear();
  if (rtf_last_element != RTF_SECTION_START && rtf_last_element != RTF_PAGE_BREAK)
    put_format(file, "%s\\sect\\sectd\\sbknone%s", line_end, plain_paragraph().c_str());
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
  wrote(RTF_COLUMN_BREAK);
}

void rtf_page_break(std::FILE* file) {
  put_format(file, "%s\\sect\\sectd\\sbkpage %s", line_end, section_columns.c_str());
  wrote(RTF_PAGE_BREAK);
}

void rtf_resume_columns(std::FILE* file) {
  if (!writing() || section_columns.empty()) return;
  put_format(file, "%s\\sect\\sectd\\sbknone%s%s", line_end, plain_paragraph().c_str(), section_columns.c_str());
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
  rtf_columns(file, 2, 78 - value_columns, value_columns);
  put(file, "\\fi-720\\li720 ");  // the label hangs half an inch
  rtf_text_left(file, label);
  rtf_column_break(file);
  rtf_text_right(file, value);
  rtf_paragraph_end(file);
  rtf_section(file, 1);
}

void rtf_tab_left(std::FILE* file, int n) {
  put_format(file, "\\tql\\tx%d ", rtf_tab_position + 1);
  rtf_tab_position = static_cast<std::int16_t>(rtf_tab_position + n * twips_per_column);
}

void rtf_tab_center(std::FILE* file, int n) {
  const int half = n * twips_per_column / 2;
  rtf_tab_position = static_cast<std::int16_t>(rtf_tab_position + half);
  put_format(file, "\\tqc\\tx%d ", static_cast<int>(rtf_tab_position));
  rtf_tab_position = static_cast<std::int16_t>(rtf_tab_position + half);
}

void rtf_tab_right(std::FILE* file, int n) {
  rtf_tab_position = static_cast<std::int16_t>(rtf_tab_position + n * twips_per_column);
  put_format(file, "\\tqr\\tx%d ", static_cast<int>(rtf_tab_position));
}

void rtf_insert_wmf(std::FILE* file, const std::vector<std::uint8_t>& picture, int picw, int pich, int picwgoal,
                    int pichgoal) {
  if (!writing()) return;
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
  std::fwrite(out.data(), 1, out.size(), file);
}
