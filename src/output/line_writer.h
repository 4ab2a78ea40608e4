#pragma once
// The chart line writer: every chart, calculation sheet and report is written
// as lines of fields at character columns, and numeric charts as rows of
// values spread over equal columns. Each call goes to the current output
// device: drawn on the draw surface (screen, printer, page picture, chart
// file read back), RTF paragraphs with tab stops and column sections, the
// plain-text line, or the document writer of Word, WordPerfect and Excel.
//
// Page breaks are lazy: a line advance that finds the page full only raises
// `page_break_pending`, and the next text carries it out, so the last lines
// of a producer never start an empty page.
//
// n, a, b, c, d, w are character columns; a precision is a power of ten (-2
// two decimals) as in format_number.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- pen movement and cells
// The page break pending before the next text, on every device: the page
// being left gets its row's footer; with `document_breaks` the document's
// page breaks (export_next_page); then the next page starts with its heading.
void turn_page(bool document_breaks);
void advance_columns(int n);
void skip_text_width(const char* text);
void move_to_column(int n);
void move_to_column_end_cell(int n);
void skip_cell(int n);
void skip_cell_end_column(int n);
void skip_cells(int n, int count);
void skip_word_cell(int n);
void skip_excel_cell(int n);
int excel_width_if(int n, int flag);
void skip_indent_cell(int a, int b);
void skip_indent_cell_end_column(int a, int b);
void skip_indent_two_cells(int a, int b, int c);
void advance_columns_end_column(int n);
void end_columns_advance_lines(int n);

// ---- texts in fields
// Field modes: 0 centred without trailing fill, 1 centred, 2 right-aligned,
// 3 left-aligned, 4 label left and value right in the same field.
enum field_mode : std::int16_t {
  FIELD_CENTER_NOFILL = 0,
  FIELD_CENTER = 1,
  FIELD_RIGHT = 2,
  FIELD_LEFT = 3,
  FIELD_LABEL_VALUE = 4,
};
// `units` set: n is already in device units.
void put_chart_text(const char* label, const char* value, int n, int mode, int units);
void write_centered(const char* text, int n);
void write_centered_noadvance(const char* text, int n);
void write_centered_cell(const char* text, int n);
void write_right(const char* text, int n);
void write_right_cell(const char* text, int n);
// Texts set right in fields of `widths` side by side, as the text
// formatter's column rows stand (in RTF at tab stops of the row's paragraph).
void write_right_row(const std::vector<std::string>& texts, const std::vector<int>& widths);
void write_left(const char* text, int n);
void write_left_cell(const char* text, int n);
void write_left_at(const char* text, int c, int n);
void write_left_cell_at(const char* text, int c, int n);
void write_integer(int value, int n);
void print_number_cell(double x, int width, int precision, int dollar);

// ---- whole rows, each ending with `lines` line advances
void print_text_line(const char* text, int c, int lines);
void print_centered_line(const char* text, int c, int n, int lines);
void print_label_value_row(const char* label, const char* value, int c, int n, int lines);
void print_number_row(const char* label, double x, int precision, int dollar, int c, int n, int lines);
void print_integer_row(const char* label, int value, int c, int n, int lines);
void print_percent_row(const char* label, double x, int precision, int c, int n, int lines);
void print_percent_row_fixed(const char* label, double x, int decimals, int c, int n, int lines);
// "[k]" in w columns at column c before the row (on RTF joined to the label).
void print_numbered_number_row(int k, const char* label, double x, int precision, int dollar, int bold, int c, int w,
                               int n, int lines);
void print_numbered_integer_row(int k, const char* label, int value, int c, int w, int n, int lines);
// A step's number ("[12]") or a row's tag ("(a)") left in its field of w
// columns at column c: in a large font it would run into the label after
// it, so it steps down (5% a step, to 60%) until a blank parts them.
void write_step_reference(const char* reference, int c, int w);
// A row's label in its d columns at the pen before the row's figures: in a
// large font it would run into the first figure (right in a field of
// `field` columns after the label's, `first` its text), so it steps down
// (5% a step, to 60%) until a blank parts them.
void write_row_label(const char* label, int d, const std::string& first, int field);
// The same label as the first cell of a row of columns.
void write_row_label_cell(const char* label, int d, const std::string& first, int field);
void print_numbered_text_row(int k, const char* label, const char* value, int c, int w, int n, int lines);
void print_numbered_percent_row(int k, const char* label, double x, int precision, int c, int w, int n, int lines);
void print_numbered_percent_row_fixed(int k, const char* label, double x, int decimals, int c, int w, int n, int lines);
// The label in bold, the text plain and the number in bold ending at the end
// of the n-column field.
void print_label_text_number_row(const char* label, const char* text, double x, int precision, int dollar, int c, int n,
                                 int lines);
void print_text_pair_line(const char* text1, const char* text2, int c);
void print_text_integer_line(const char* text, int value, int c);
void print_text_percent_line(const char* text, double fraction, int decimals, int c);
// A rule over n columns starting c columns right: '-' and '_' single, '='
// double, any other character repeated.
void draw_rule(char ch, int c, int n, int lines);

// ---- column layouts: the values start..end (inclusive) spread over `total`
// columns from column c (+ d for the row label)
void print_column_headings(const char* const* titles, int start, int end, int c, int total, int lines);
// The label in d columns at column c, then the text of each of start..end
// centred in its column of the layout (on RTF a column section, as the value
// rows); end_columns_advance_lines ends the row. Each text is made just
// before it is written, as a number formatted for a workbook is sent with the
// next text.
void print_centered_texts(const char* label, int start, int end, int c, int d, int total,
                          const std::function<std::string(int)>& text_of);
void print_value_headings(const char* const* titles, int start, int end, int c, int total, int lines);
void print_value_headings_shifted(const char* const* titles, int start, int end, int c, int total, int lines);
// Chart kinds: 2 percent at the precision; 0, 1, 5, 7 whole dollars. Any
// other kind is a fatal program error that ends the output.
void double_spread(const char* label, int show_label, const double* values, int start, int end, int c, int d, int total,
                   int kind, int precision);
// Kind letters: 'd' whole dollars, 'D' the same blank when zero, 'p' percent
// with at most one decimal, 'P' blank when zero, 'z' blank when negative, 'Z'
// blank when zero or negative. Any other letter is a fatal program error.
// Values whose mark is set get the mark character after them (with `counting`
// one more for each marked value of the row so far).
void align_double(const double* values, const std::int16_t* marks, int start, int end, int total, char kind, char mark,
                  int counting);
// Whether align_double leaves a value of that kind letter blank (zero for
// 'D', 'P' and 'Z'; negative for 'z' and 'Z').
bool value_left_blank(char kind, double value);
void print_value_row(const char* label, const double* values, const std::int16_t* marks, int start, int end, int c,
                     int d, int total, char kind, char mark, int counting);
void print_value_row_labels(const char* label, const char* text, const double* values, const std::int16_t* marks,
                            int start, int end, int c, int c2, int d, int total, char kind, char mark, int counting);

// ---- texts built into a caller's buffer
void append_percent(std::string& buffer, double fraction, int decimals);
void append_integer(std::string& buffer, int value);
void append_number(std::string& buffer, double x, int precision, int dollar);
// The numbered reference "[k]"; on RTF joined to the label with a TAB
// (returns 1), elsewhere alone (returns 0).
int numbered_label(std::string& buffer, int k, const char* label);
void emit_repeated_char(char ch, int n);

// ---- line and page control
// Writes the text at the pen and returns its width (0 while suppressed).
int emit_text(const char* text);
void advance_lines(int n);
// A line the word processor wraps by itself (RTF, Word, WordPerfect): the pen
// moves down a line and the page-full test runs, but no line end is written,
// so the pen stands where the document's text does.
void advance_wrapped_line();
// Lines a document starts by itself (an RTF section start takes a line's
// room): the pen moves down n lines (up for a negative n) where it stands,
// and a move down runs the page-full test as a line advance does.
void advance_document_lines(int n);
// The page-full test for n more lines, without moving the pen.
void check_lines_fit(int n);
// The same for a height more (output units): a block measured by the pen's
// travel asks for the room it takes, not for whole lines.
void check_height_fits(double height);
// Whether n more lines fit on the page now (false while a break is already
// due); asking begins no page break.
bool lines_fit(int n);
// The next text starts the next page, as when the page is full here.
void break_before_next_text();
// Carries out a pending page break now, as a text would: a rule drawn next
// (no text) then stands on the new page.
void take_page_break();
// The page break while rendering: the next page's number, output suppressed
// unless it is the wanted page, the pen at the page top.
void start_next_page();
// A page run has left the one page it renders behind: what stays of the run
// is written nowhere (a word processor's document takes every page and is
// never past it), so a table may stop its rows.
bool past_wanted_page();

// Runs `lay_out` with nothing written and no page break taken, and puts
// back the pen and every page and line state it touched: how a block whose
// lines grow with the case is measured before it is drawn.
void lay_out_unwritten(const std::function<void()>& lay_out);
// How far down `lay_out` would move the pen, measured unwritten.
double pen_travel(const std::function<void()>& lay_out);
// The whole lines `lay_out` takes, measured unwritten (a block of whole
// lines measures a hair over their count, which is not a line more).
int lines_travelled(const std::function<void()>& lay_out);
// How many more lines fit on the page under y (a place on this page, or
// where a further page's body begins); asking begins no page break.
int lines_free_below(double y);
// Whether a height more (output units) fits on the page under y, as
// check_height_fits would find it there; asking begins no page break.
bool height_fits_below(double y, double height);
// Where the body of a page a producer goes on to begins, under its heading
// and its "Page n", for a producer whose first page's body began at
// `first_body_top`.
double continued_body_top(double first_body_top);
// Where a table of `rows` (each writing a row with the lines that go with
// it) breaks, under its top (a rule, its label and its heads, `top` down
// the page), so that its notes (`notes` down) stand with its last rows: the blank
// lines between rows and notes, up to `blank_lines`, give way to them (down
// to one) when room is short; a table that fits on the next page whole goes
// there; a longer one keeps the rows that fit here and carries three (else
// fewer) along with its notes under its heads (`heads` down) on the next page,
// whose body begins at `next_body_top`. Nothing is parted where all fits.
// A table that two pages do not hold keeps the rows that fit here, fills
// the next page with three rows or more and carries the rest with its notes
// to the page after (`three_pages`), where such a share is found.
struct table_breaks {
  int blank_lines = 0;
  bool table_on_next_page = false;
  bool rows_parted = false;
  std::size_t first_row_on_next_page = 0;
  bool three_pages = false;
  std::size_t first_row_on_third_page = 0;
};
table_breaks plan_table_breaks(int blank_lines, double top, double heads,
                               const std::vector<std::function<void()>>& rows, double notes, double next_body_top);

// The column heads of the table being written, drawn again under "Page n"
// when the table runs onto a further page, for as long as the scope lasts.
// `in_documents`: written again in the RTF, Word and WordPerfect documents
// too, for a table whose pages the documents break where the print does.
class ContinuedHeads {
 public:
  explicit ContinuedHeads(std::function<void()> heads, bool in_documents = false);
  ~ContinuedHeads();
  ContinuedHeads(const ContinuedHeads&) = delete;
  ContinuedHeads& operator=(const ContinuedHeads&) = delete;

 private:
  std::function<void()> kept_;
  bool kept_in_documents_;
};
