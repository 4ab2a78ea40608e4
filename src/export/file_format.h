#pragma once
// The document writers behind one abstract class: those of output devices 4
// (Word), 5 (WordPerfect) and 6 (Excel), made for a file, and that of device 1
// (RTF) and device 2 (the plain-text chart file), which write into the
// presentation's open stream; the one current writer, and the plain
// forwarders over it. Every operation answers nonzero for success and 0 for
// failure; a writer with nothing to do for an operation answers 1. The guarded
// calls (export/export_calls.h) are what the rest of the program uses.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class FileFormat {
 public:
  virtual ~FileFormat() = default;  // releases the writer's files and buffers

  // A text run on the current line, `width` character columns wide (0: the
  // text's own length), `align` 0 left, 1 centre, 2 right.
  virtual std::int16_t AddText(const char* text, int width, std::int16_t align) = 0;
  virtual std::int16_t PageBreak() = 0;
  // Ends the current line; with no text since the last one, a blank line.
  virtual std::int16_t NextLine() = 0;
  // Creates the file named at construction; called once, before anything else.
  virtual std::int16_t OpenDocument() = 0;
  // Finishes and writes the document; the writer is only destroyed after it.
  virtual std::int16_t CloseDocument() = 0;
  // Size in whole points; weight 400 normal, 700 bold; the character set and
  // pitch-and-family bytes of a Windows font description.
  virtual std::int16_t SetFont(std::int16_t points, const char* face, std::int16_t weight, std::uint8_t charset,
                               std::uint8_t pitch_family) = 0;
  virtual std::int16_t SetStyle(std::int16_t points, std::int16_t bold, std::int16_t italic,
                                std::int16_t underline) = 0;
  // Paragraph indents in inches: left, right and first-line position (0: none).
  virtual std::int16_t SetIndents(float left, float right, float first) = 0;
  // Replaces the current indents without writing anything.
  virtual std::int16_t SetCurrentIndents(float, float, float) { return 1; }
  virtual std::int16_t GetCurrentIndents(float* left, float* right, float* first) {
    *left = *right = *first = 0;
    return 1;
  }
  // Puts the indents back where a line starts, for lines written in
  // between (a page's footer) while the line being begun keeps its own.
  // Writers whose indents are set whole for each line need nothing here.
  virtual std::int16_t IndentsAtLineStart() { return 1; }
  // 1 while the following text continues a word-wrapped paragraph.
  virtual std::int16_t SetWrapMode(std::int16_t on) = 0;
  // 1 when word-wrapped text follows, 0 at the start of each page.
  virtual std::int16_t IsNarrative(std::int16_t on) = 0;
  // Page margins in inches.
  virtual std::int16_t SetMargins(float left, float right, float top, float bottom) = 0;
  virtual std::int16_t SetChartName(const char* name) = 0;
  // A rule `columns` character columns long; style 1 single, 2 heavy, 3 double.
  virtual std::int16_t InsertRule(std::int16_t style, std::int16_t columns, std::int16_t before,
                                  std::int16_t after) = 0;
  // A numeric cell: kind 1 currency, 2 percent (value in percent), 3 plain number.
  virtual std::int16_t AddNumber(double value, std::int16_t kind, std::int16_t width, std::int16_t align,
                                 std::int16_t decimals) = 0;
  // A cell summing the cells `first` up to `last` rows above it, in the
  // format of a number of `kind` (as AddNumber's) shown with `decimals`.
  virtual std::int16_t AddSum(std::int16_t first, std::int16_t last, std::int16_t width, std::int16_t align,
                              std::int16_t kind, std::int16_t decimals) = 0;
  // The current page's text width, in character columns.
  virtual std::int16_t SetPageSpan(std::int16_t columns) = 0;
  // The current page's left margin, in character columns.
  virtual std::int16_t SetPageIndent2(std::int16_t) { return 1; }
  virtual std::int16_t PadToColumn(std::int16_t) { return 1; }
  // A Windows metafile picture given by its bytes: its extent in its own
  // units, the size to show it at in twips, its vertical position on the page
  // in inches, and a flag the callers pass through.
  virtual std::int16_t InsertWMF(const std::vector<std::uint8_t>& picture, std::int16_t x_extent, std::int16_t y_extent,
                                 std::int16_t goal_width, std::int16_t goal_height, float top, std::int16_t flag) = 0;

  // ---- paragraphs, tab stops and column sections. A writer that places
  // cells by the pen has no use for these and lets them pass (answers 1).
  // A paragraph text set left (0), centred (1) or right (2) in its paragraph
  // or column.
  virtual std::int16_t AddAlignedText(const char*, std::int16_t) { return 1; }
  // A tab stop of the current paragraph, `columns` character columns on from
  // `from` (twips from the paragraph's start; negative: from the last stop),
  // at which text is set left (0), centred (1) or right (2). Written only
  // while output is not suppressed; the position always moves.
  virtual std::int16_t AddTabStop(std::int16_t, int, int) { return 1; }
  // The paragraph's first-line position and left indent, in twips.
  virtual std::int16_t SetParagraphIndents(int, int) { return 1; }
  // A section of `cells` columns, the first `first_width` characters wide,
  // the others `other_width`; or one width a column.
  virtual std::int16_t BeginColumns(int, int, int) { return 1; }
  virtual std::int16_t BeginColumnsOfWidths(std::span<const std::int16_t>) { return 1; }
  virtual std::int16_t ColumnBreak() { return 1; }
  // Back to one column.
  virtual std::int16_t EndColumns() { return 1; }
  // The current section's columns again after a page's heading broke into them.
  virtual std::int16_t ResumeColumns() { return 1; }
  // The current section's columns kept aside (true) while a page's heading
  // writes sections of its own (a table's heads), then current again (false)
  // for ResumeColumns.
  virtual std::int16_t KeepColumns(bool) { return 1; }
  // A page's footer follows the lines written: a section of columns begun
  // for a row whose text goes on the next page is left out.
  virtual std::int16_t FooterFollows() { return 1; }
  // A border above the paragraph: style 2 double, else single.
  virtual std::int16_t TopBorder(std::int16_t) { return 1; }
  // The next line, a blank one, is only `share` of a line of the current
  // size high, a rule written just before it included: the program's pen
  // went back up into the line above to draw the rule between two lines, or
  // goes less than a line on to the footer's top. A text line in its place
  // keeps its height.
  virtual std::int16_t ShortBlankLine(double) { return 1; }
  // A label left and its value right on one row of their own.
  virtual std::int16_t AddLabelValueRow(const char*, const char*) { return 1; }

  // ---- pages and character columns. A writer that sets text by character
  // columns (the plain-text chart file) builds each line of these; the others
  // let them pass (answer 1).
  // A page of the presentation starts (the pages of a document written into
  // the presentation's open stream; PageBreak ends each but the last).
  virtual std::int16_t BeginPage() { return 1; }
  // Blank columns the pen moves over.
  virtual std::int16_t AddBlanks(int) { return 1; }
  // A field's text follows: kept a blank apart from a text it would touch.
  virtual std::int16_t BeginField(const char*) { return 1; }
  // The line reaches at least `column` character columns.
  virtual std::int16_t PadLineTo(int) { return 1; }
  // The line starts afresh with `column` blanks (a page turned mid-line).
  virtual std::int16_t BeginLineAt(int) { return 1; }
  // A rule of the character `ch` ('-', '_' or '='), `columns` columns long
  // and one more, as characters on the line.
  virtual std::int16_t AddCharacterRule(char, int) { return 1; }
  // A picture the page drew, kept in the file at `path` beside the document
  // and placed at the pen, on an upright page or a turned one.
  virtual std::int16_t PlacePictureFile(const char*, bool) { return 1; }
  // Where the pen stands after a drawn picture, in twips from the page's
  // corner.
  virtual std::int16_t PictureOffsets(int, int) { return 1; }
};

// Makes the writer of one device for the file it is to write.
using output_writer_maker = std::unique_ptr<FileFormat> (*)(const char* file);
// The writer of device 4, 5 or 6 is made by the maker registered for it.
// Another device is ignored.
void register_output_writer(std::int16_t device, output_writer_maker maker);
// 1 when a writer is registered for the device.
int output_writer_registered(std::int16_t device);

// The device the current writer was made for (also set when none was made).
extern std::int16_t export_writer_device;

// Makes the writer for the device the current one (none for another device or
// a device whose writer is not registered, or when making it fails).
void create_output_writer(std::int16_t device, const char* file);
// 1 when a writer now exists, else 0.
int CreateOutPutObject(const char* file, std::int16_t device);
FileFormat* get_export_writer();
// The writer of the presentation being written on the current output device:
// RTF's or the plain-text chart file's over the open presentation stream, the
// current writer while the device is the one it was made for, else none (the
// screen or the printer, or a page drawn meanwhile while a document is
// written).
FileFormat* document_writer();

// The one entry for cell and run text: on device 6 an armed sum or number
// turns a numeric text into a sum or number cell. 0 without a writer.
std::int16_t send_table_cell(const char* text, int width, std::int16_t align);
// 1 when the text is not empty and holds only digits and . , $ % -
int is_numeric_text(const char* text);

// Forwarders: 0 when there is no writer, else the writer's answer.
std::int16_t writer_open();
std::int16_t writer_next_line();
std::int16_t writer_set_font(std::int16_t points, const char* face, std::int16_t weight, std::uint8_t charset,
                             std::uint8_t pitch_family);
std::int16_t writer_set_style(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline);
std::int16_t writer_set_indents(float left, float right, float first);
std::int16_t writer_set_current_indents(float left, float right, float first);
std::int16_t writer_get_current_indents(float* left, float* right, float* first);
std::int16_t writer_set_wrap_mode(std::int16_t on);
std::int16_t writer_is_narrative(std::int16_t on);
std::int16_t writer_set_margins(float left, float right, float top, float bottom);
std::int16_t writer_set_chart_name(const char* name);
std::int16_t writer_insert_rule(std::int16_t style, std::int16_t columns, std::int16_t before, std::int16_t after);
std::int16_t writer_set_page_span(std::int16_t columns);
std::int16_t writer_set_page_indent2(std::int16_t columns);
std::int16_t writer_pad_to_column(std::int16_t column);
std::int16_t writer_insert_wmf(const std::vector<std::uint8_t>& picture, std::int16_t x_extent, std::int16_t y_extent,
                               std::int16_t goal_width, std::int16_t goal_height, float top, std::int16_t flag);
// Arms the number cell for the next numeric text (kind 0 only disarms).
std::int16_t writer_send_number(double value, std::int16_t decimals, std::int16_t kind);
// Arms the sum cell for the next numeric text (row distances above it).
std::int16_t writer_send_sum(std::int16_t first, std::int16_t last);
// Closes the document and destroys the writer; the answer of CloseDocument.
std::int16_t writer_close();
// Destroys the writer without closing its document: a job that did not end
// well leaves no file (the writers save theirs only when closed).
void writer_discard();
