#pragma once
// The frame of every presentation page: the heading (thick rule, the
// organisation's logo or heading lines, "Prepared for:" with the donor and
// the personalization date, the title, a thin rule), the footer near the
// bottom of the paper ("Prepared by:", the IRS discount rate and mortality
// table, a rule and the chosen disclaimer), the configured margin and heading
// offsets, the row budget of multi-page projection tables and the drawing of
// pictures (logos and narrative pictures).
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "case/case_records.h"

// Set by the diagram engine while it draws: margins then take no offset.
extern std::int16_t diagram_drawing;

// ---- margins and offsets
// The margin plus the configured margin offset (not while a diagram draws),
// at least 0; the export writer is told.
int left_margin_with_offset(int margin);
// The margin plus the offset only while output goes to paper or a file.
int file_left_margin(int margin);
// n plus the configured heading offset, at least 0.
int top_lines_with_offset(int n);
// For its lifetime, the configured heading offset counts no more than
// `lines` lines (a turned graph's page gives up what its graph needs of it).
class top_margin_kept {
 public:
  explicit top_margin_kept(int lines);
  ~top_margin_kept();
  top_margin_kept(const top_margin_kept&) = delete;
  top_margin_kept& operator=(const top_margin_kept&) = delete;

 private:
  int kept_;
};
// What one line of the charts' additional top margin measures on the pages
// of the orientation (output units): a line of the presentation font at
// the orientation's chart size, whatever font and spacing the page itself
// draws in, so that the letterheads of an orientation stand at one height.
double letterhead_line();

// ---- headings
// Remembers organisation, program, title, top lines, left and width, draws
// the heading block and counts the page. `extra`, `unused1`, `unused2` and
// `flag` are not drawn.
void draw_page_heading(int organisation, int program, const char* extra, const char* title, int unused1, int unused2,
                       int top_lines, int left, int width, int flag);
// A heading with the offset's top lines and the page counted, "(Present
// Value)" when `present_value` is not 0, and, unless bit 15 of `page_flags`
// is set, "Page %d" with page_flags + 1 in italics.
void draw_numbered_page_heading(int page_flags, int program, int organisation, const char* title, double present_value,
                                int left, int width);
// The last heading again (at a page break).
void redraw_page_heading();
// The heading of diagram pages: a taller block with the title in a large font.
void draw_diagram_heading(const char* title, int left, int width);
// The letterhead alone (thick rule, the organisation's lines or logo beside
// "Prepared for:" and the date, a thin rule), for a page whose drawing
// carries its own title: a turned box-and-arrow diagram.
void draw_diagram_letterhead(int left, int width);
// Left column and width of the last heading.
int heading_left();
int heading_width();
// On paper and screen, the columns the heading and the footer are drawn
// over: the same on every page of one orientation, whatever its body's
// margin and width, so that letterheads and footers line up from page to
// page. Other outputs keep the page's own.
void page_frame_columns(int& left, int& width);
// On paper and screen, how far from a line's start a text of the page being
// written may reach: the right edge of its heading and footer; 0 on other
// outputs (their lines run on as the word processor or the text file lays
// them out).
double page_frame_right();
// Where that heading and footer start, from a line's start; 0 on other outputs.
double page_frame_left();
// The same reach as the printed page has it, on every device: a document
// that wraps a line itself counts the lines the printed page gives it.
double printed_frame_right();

// ---- footer
// Set while the footer block is drawn (what a page draws then belongs to it).
extern std::int16_t footer_writing;
// Where the footer's first line stands on the page being written, in the
// output's units (a page's drawing ends above it).
double page_footer_top();
// Where the footer these values make would stand on the page being
// written, as page_footer_top answers for a remembered one, without
// remembering it: a page that draws its footer when it ends (a diagram's)
// lays out above it, where a preparer's long name in a large font lifts it.
double page_footer_top_for(const totlist_record* the_case, int rate_flag, int mortality_flag, int left, int width);
// Where a document's footer (RTF, Word, WordPerfect) stands under a page
// of text, where the blank lines counted over it leave it: a picture that
// ends the page ends there, so that its footer stands alike.
double document_footer_top();
// The columns of a turned page's width from a left margin of `margin`
// columns to as far from the paper's right edge (a page's graph with its
// heading and footer spans it); never fewer than `width`.
int turned_page_columns(int margin, int width);
// Remembers the five values and draws the footer block at the bottom of the
// page; `the_case` null takes the first disclaimer and no case texts.
void draw_page_footer(const totlist_record* the_case, int rate_flag, int mortality_flag, int left, int width,
                      double value);
void set_footer_params(const totlist_record* the_case, int rate_flag, int mortality_flag, int left, int width,
                       double value);
// Whether the page row being written has remembered its footer (each page
// row starts without one).
bool page_footer_remembered();
void forget_page_footer();
// The remembered footer drawn on the page being left at a page break, so
// that every page of a row that runs over several pages has its footer.
void draw_remembered_footer();
// Where the page's text must end: above the footer block when the page row
// remembers a footer, else at the bottom of the paper (output units).
double page_text_bottom();

// ---- balanced page breaks
// A page row that runs over several drawn pages ends its next-to-last page
// some lines early when its last page would otherwise hold only a line or
// two: the count finds the short last page, and the count and the drawing
// both break the page before it early. Pages are named by their place in the
// row (0 the row's first page).
// Forgets the early breaks of every row, or of `row` alone.
void forget_balanced_breaks(std::int16_t row = -1);
// While a row is counted: its part starts at `first` (-1 when done).
void count_balanced_from(std::int16_t row, int first);
// While a row's page `index` is drawn (-1 when done).
void draw_balanced_page(std::int16_t row, int index);
// What the body of a page of the part being counted holds under its
// heading: its lines of text; of those, the lines that hold more than a
// paragraph's text (a table's or a sheet's rows); of those, the rows of
// figures (lines of two texts or more, one of them a figure: a label and its
// figures); whether it opens with a block's title (a line of one text
// ending with a colon, "BENEFITS:"), whose rows follow it; whether it
// opens with the parts of a row the page before ends with (an annuity's
// tax-free, gain and ordinary parts without the annuity); and whether it
// ends with a block's title, parted from the rows under it.
struct counted_page {
  int page = 0;            // its place in the row (0 the row's first page)
  bool continued = false;  // begun by a page break (not the part's first page)
  int body_lines = 0, row_lines = 0, figure_rows = 0;
  bool titled = false;
  bool parted = false;
  bool ends_titled = false;
};
// Every page of the part counted last, in order (the page being written
// last).
std::vector<counted_page> counted_pages();
// While it lives, text written is a line of a paragraph (a note under a
// table, not one of its rows).
class ParagraphLine {
 public:
  ParagraphLine();
  ~ParagraphLine();
  ParagraphLine(const ParagraphLine&) = delete;
  ParagraphLine& operator=(const ParagraphLine&) = delete;

 private:
  bool kept_;
};
// While it lives, the rows written are a row and the rows of its parts
// under it: a page break after the row and before its last part parts them.
class RowWithParts {
 public:
  RowWithParts();
  ~RowWithParts();
  RowWithParts(const RowWithParts&) = delete;
  RowWithParts& operator=(const RowWithParts&) = delete;

 private:
  int kept_;
};
// Marks text written at the pen as body of the page (not heading or footer).
void note_body_text(const char* text);
// While it lives, text written is a table's column heads, which a page
// repeats over the rows it continues: they are not counted as its body.
class TableHeads {
 public:
  TableHeads();
  ~TableHeads();
  TableHeads(const TableHeads&) = delete;
  TableHeads& operator=(const TableHeads&) = delete;

 private:
  bool kept_;
};
// While it lives, lines keep the pitch of the font at `scale` whatever font
// writes them (a table's font steps down but its rows keep the page's line),
// so that the page's foot is measured in lines of that font.
class KeptLinePitch {
 public:
  explicit KeptLinePitch(double scale);
  ~KeptLinePitch();
  KeptLinePitch(const KeptLinePitch&) = delete;
  KeptLinePitch& operator=(const KeptLinePitch&) = delete;

 private:
  double kept_;
};
// While it lives, a page break draws the page's footer and the next page's
// heading and "Page n" in the page's line: `line` apart, with the pitch of
// the font at `scale` and its rules placed by the text height the page has
// now, whatever smaller line the text that takes the break is set in (a
// turned year table's rows); the page then goes on in the line it broke
// in. Else the footer and heading would be measured and spaced in the
// smaller line, and a heading measured so reaches past the page's foot,
// which turns the page again at every text.
class PageLineAtBreaks {
 public:
  PageLineAtBreaks(double line, double scale);
  ~PageLineAtBreaks();
  PageLineAtBreaks(const PageLineAtBreaks&) = delete;
  PageLineAtBreaks& operator=(const PageLineAtBreaks&) = delete;

 private:
  double line_, scale_, text_;
};
// What a page break draws in the page's line (above) while it lives.
class BreakInPageLine {
 public:
  BreakInPageLine();
  ~BreakInPageLine();
  BreakInPageLine(const BreakInPageLine&) = delete;
  BreakInPageLine& operator=(const BreakInPageLine&) = delete;

 private:
  double line_, pitch_, text_;
};
// A line of the font at scale 1, as the lines now written are spaced.
double unscaled_line();
// The lines the page being written ends early (0 when it ends as usual):
// every page-full rule takes them, so that the count's breaks hold on paper,
// in documents and in the plain-text chart alike.
double balanced_early_lines();
// A page break has written the next page's heading: its body starts here.
void begin_continued_body();
// The page `index` of the row ends `lines` early (0 to end it as usual).
void set_balanced_break(std::int16_t row, int index, double lines);
// The lines page `index` of the row ends early; 0 when it ends as usual.
double balanced_break(std::int16_t row, int index);
// The next text written starts a row of a year table (its year).
void note_year_row();
// The year rows each page of the part counted last holds, page by page from
// the part's first.
const std::vector<int>& counted_year_rows();
// The pages of the part whose early break the count last run looked up: a
// page whose break was not looked up ends where it does whatever its break.
const std::set<int>& consulted_balanced_breaks();

// ---- lines and rules
// Pen to the left origin and half a line down.
void newline_half();
// A rule of `points` thickness over `width` columns from column `left`.
void draw_thick_rule(double points, int left, int width);
// A heading line: the left text in width - 22 columns, the right text in the
// last 22, each in its own scale and style (fonts.h), one line of the larger.
void two_part_line(const char* left_text, double left_scale, std::int16_t left_style, const char* right_text,
                   double right_scale, std::int16_t right_style, int column, int width);

// ---- the organisation's logo and heading lines (of `totlist->head_save`)
bool logo_present();
bool logo_on_document();
bool heading_lines_shown();
// Heading lines beyond the first taken by the organisation heading.
int heading_line_count();
// Draws a picture file (a placeable metafile) `height` inches high with its
// left edge (alignment 0), right edge (1) or middle (2) at x, top at y;
// returns its width in device units (0 when it cannot be read).
int draw_logo(const char* file, int x, int y, double height, int alignment);
// A logo metafile larger than this is left out.
inline constexpr std::size_t largest_logo_bytes = 1u << 20;
// The organisation's logo at a column of the current line, 0.75 inch high.
void draw_org_logo(int column);

// ---- rows of multi-page projection tables
void reset_line_budget();
// 0 while `rows` is below the budget of the current page, else the next page
// begins (1).
int line_budget_exceeded(int rows);
// The rows that fit on the pages 0 to k of the current program's tables.
int line_budget(int k);
int row_stop_stub_before(int a, int b);
int row_stop_stub_after(int a, int b);
