#pragma once
// The RTF writer of output device 1: RtfFormat, the document writer the page
// producers' events reach (export/file_format.h), over plain functions that
// write RTF control words to the open output file. Chart columns become sections with
// newspaper columns, paragraph alignment and tab stops. A character column is
// 140 twips; a column of n characters is n x 140 - 72 twips wide, with 72
// twips between columns. While output is suppressed (page counting) nothing
// is written, but the writer's position state still moves as it would.
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "export/file_format.h"

enum rtf_element : std::int16_t {
  RTF_SECTION_START = 1,
  RTF_PARAGRAPH_END = 2,
  RTF_PAGE_BREAK = 3,
  RTF_TEXT = 4,
  RTF_DOCUMENT_HEADER = 5,
  RTF_DOCUMENT_END = 6,
  RTF_COLUMN_BREAK = 7,
};

// What was written last (an rtf_element): a section start right after a
// section start or a page break writes no empty section.
extern std::int16_t rtf_last_element;
// Twips from which the next tab stop of the paragraph is measured.
extern std::int16_t rtf_tab_position;
// 1 while the current section has more than one column.
extern std::int16_t rtf_multi_column;

void rtf_begin_document(std::FILE* file);
void rtf_end_document(std::FILE* file);
// User text, escaped as RTF demands: \ { } and bytes above 127; a TAB is a tab.
void rtf_text(std::FILE* file, const char* text);
void rtf_text_left(std::FILE* file, const char* text);
void rtf_text_right(std::FILE* file, const char* text);
void rtf_text_center(std::FILE* file, const char* text);
void rtf_paragraph_end(std::FILE* file);
// The character style of the text that follows: size in half points, bold,
// italic, underlined. Written only when it differs from the one in force.
void rtf_character_style(std::FILE* file, int half_points, bool bold, bool italic, bool underline);
// First-line position and left indent in twips.
void rtf_indents(std::FILE* file, int first, int left);
void rtf_section(std::FILE* file, int n);
// A section of n columns, the first `first_width` characters wide, the others
// `other_width`.
void rtf_columns(std::FILE* file, int n, int first_width, int other_width);
// A section of as many columns as there are widths (in characters).
void rtf_columns_list(std::FILE* file, std::span<const std::int16_t> widths);
void rtf_column_break(std::FILE* file);
// The rows of a table (sections of the same number of columns) are held
// back until text outside the columns, a section of another number of
// columns, a picture outside the columns or the document's end follows; then
// each column is made as wide as its widest text in the font it is written
// in (never narrower than asked), and a table too wide for the page is set
// in a smaller font. This writes a held table, and the paragraph being
// written, now.
void rtf_end_table();
// A page break; a section of several columns goes on with its columns.
void rtf_page_break(std::FILE* file);
// Starts the current section's columns again: a row of several columns whose
// section began before a page heading (which broke into the row) goes on in
// its columns after the heading.
void rtf_resume_columns(std::FILE* file);
// A page's footer follows: a row of a held table whose section was begun
// with nothing written into it yet (its first text goes to the next page)
// is taken back, so that the footer's lines stand in one column.
void rtf_footer_follows();
// The current section's columns kept aside (true) while a page heading
// writes sections of its own, then current again (false).
void rtf_keep_columns(bool keep);
// A border above the paragraph: style 2 double, else single.
void rtf_top_border(std::FILE* file, int style);
void rtf_label_value_row(std::FILE* file, const char* label, const char* value);
// Tab stops of n characters, placed left to right within the paragraph;
// one given after the paragraph's text is written ahead of it.
void rtf_tab_left(std::FILE* file, int n);
void rtf_tab_center(std::FILE* file, int n);
void rtf_tab_right(std::FILE* file, int n);
// Twips between the margins of the document being written.
int rtf_text_area_width();
// A Windows metafile picture given by its bytes, its extent in its own units
// and the size to show it at in twips.
void rtf_insert_wmf(std::FILE* file, const std::vector<std::uint8_t>& picture, int picw, int pich, int picwgoal,
                    int pichgoal);

// The RTF document as a document writer, writing into a stream it does not
// own. The writing state (sections, the held table, the style in force) is
// the document's, kept by the functions above, so a writer may be made for
// the stream at any time. Sizes and positions are as the functions above
// take them; of the writer's operations, those a document of paragraphs and
// column sections has no use for (cells, sums, chart names, page spans) do
// nothing.
class RtfFormat : public FileFormat {
 public:
  explicit RtfFormat(std::FILE* stream) : stream_(stream) {}
  std::FILE* stream() const { return stream_; }

  // A run of text in the current paragraph (width and alignment are the
  // paragraph's: see AddAlignedText).
  std::int16_t AddText(const char* text, int width, std::int16_t align) override;
  std::int16_t PageBreak() override;
  std::int16_t NextLine() override;
  std::int16_t OpenDocument() override;
  std::int16_t CloseDocument() override;
  std::int16_t SetFont(std::int16_t, const char*, std::int16_t, std::uint8_t, std::uint8_t) override { return 1; }
  std::int16_t SetStyle(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline) override;
  // Left and first-line position in inches (the first-line position is
  // taken as given, 0 included); the right indent is the page's.
  std::int16_t SetIndents(float left, float right, float first) override;
  std::int16_t SetWrapMode(std::int16_t) override { return 1; }
  std::int16_t IsNarrative(std::int16_t) override { return 1; }
  std::int16_t SetMargins(float, float, float, float) override { return 1; }
  std::int16_t SetChartName(const char*) override { return 1; }
  std::int16_t InsertRule(std::int16_t style, std::int16_t, std::int16_t, std::int16_t) override;
  std::int16_t AddNumber(double, std::int16_t, std::int16_t, std::int16_t, std::int16_t) override { return 1; }
  std::int16_t AddSum(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {
    return 1;
  }
  std::int16_t SetPageSpan(std::int16_t) override { return 1; }
  // The picture where the pen is; its vertical position and flag are the
  // paragraph's.
  std::int16_t InsertWMF(const std::vector<std::uint8_t>& picture, std::int16_t x_extent, std::int16_t y_extent,
                         std::int16_t goal_width, std::int16_t goal_height, float top, std::int16_t flag) override;

  std::int16_t AddAlignedText(const char* text, std::int16_t align) override;
  std::int16_t AddTabStop(std::int16_t align, int from, int columns) override;
  std::int16_t SetParagraphIndents(int first, int left) override;
  std::int16_t BeginColumns(int cells, int first_width, int other_width) override;
  std::int16_t BeginColumnsOfWidths(std::span<const std::int16_t> widths) override;
  std::int16_t ColumnBreak() override;
  std::int16_t EndColumns() override;
  std::int16_t ResumeColumns() override;
  std::int16_t KeepColumns(bool keep) override;
  std::int16_t FooterFollows() override;
  std::int16_t TopBorder(std::int16_t style) override;
  std::int16_t ShortBlankLine(double share) override;
  std::int16_t AddLabelValueRow(const char* label, const char* value) override;
  // Each page starts on a line of its own in the file.
  std::int16_t BeginPage() override;

 private:
  std::FILE* stream_;
  // The share of a line the blank line under a rule takes (0: a full line).
  double short_line_share_ = 0;
};

// The RTF writer over the stream, none without one. It stays the same writer
// while the stream does.
FileFormat* rtf_stream_writer(std::FILE* stream);
