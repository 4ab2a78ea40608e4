#pragma once
// What the year tables of the life income projection share (Cash Flow
// Comparison, Build-Up Principal Additions, Detailed Cash Flow Analysis,
// Taxation Schedule, Unitrust Makeup Analysis): the producer's entry for one
// page of a run, the yearly arrays of an option, whole-dollar cells and the
// spreadsheet sums of the total rows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "output/output_state.h"
#include "output/page_frame.h"

// The projection's last year index n (years run 0 to n).
int projection_years();
// Option `slot`'s yearly array of a slot of the engine's results (null when
// the engine made none).
const double* option_series(int slot, int yearly_slot);
// A value of a yearly array, 0 without the array.
double series_at(const double* series, int year);
// The sum of a yearly array over years 0 to n.
double series_sum(const double* series, int n);

void table_bold(bool on);

// The font scale at which a year table's `heads` and its widest `figures`
// (as the total row sets them, in bold) each stand within their `column`
// columns less a blank, so that no text of a row runs into its
// neighbour's: the page's own scale, or smaller a twentieth at a time, as
// far as six tenths of it. Only a drawn page measures; documents,
// spreadsheets and the plain-text chart keep the page's scale (their cells
// hold their texts), except Word and WordPerfect documents where
// `word_processors_too`: their columns are tab stops, which a wide text
// runs past into the next column's.
double year_table_font_scale(const std::vector<std::string>& heads, const std::vector<std::string>& figures, int column,
                             bool word_processors_too = false);
// The same scale measured whatever the output; with `quarter_line` the
// texts stand clear of the column's left edge by a quarter of the font's
// height and a pixel where that is more than a blank.
double fitted_table_font_scale(const std::vector<std::string>& heads, const std::vector<std::string>& figures,
                               int column, bool quarter_line = false);
// The font scale at which a year table's row labels (its years and "TOT"),
// left in their field of `field` columns, stand clear of the first
// column's widest figure (`first_figures`, bold as the total row sets
// them), right in its `column` columns after the field: a blank or a
// quarter of the font's height and a pixel apart. The page's own scale, or
// smaller a twentieth at a time, as far as six tenths of it; only a drawn
// page measures.
double year_field_font_scale(const std::vector<std::string>& labels, const std::vector<std::string>& first_figures,
                             int field, int column);
// A row of figures in cells of `column` columns (a comparison's options,
// a lead trust's plans) whose figures run into each other in a large font
// sets them smaller, the row's label keeping the row's font: from here to
// the end of its life the row's figures are in the scale at which each
// stands in its column clear of the figure before it (a quarter of the
// font's height and a pixel, or a blank where that is more), a twentieth
// at a time as far as six tenths of the row's scale. Where they fit, and
// on documents, spreadsheets and the plain-text chart (their cells hold
// their texts), it changes nothing.
class row_figures_font {
 public:
  row_figures_font(const std::vector<std::string>& figures, int column);
  ~row_figures_font();
  row_figures_font(const row_figures_font&) = delete;
  row_figures_font& operator=(const row_figures_font&) = delete;

 private:
  double row_scale_;
  std::int16_t style_;
  double scale_;
};
// The share of the page's font and line a turned year table (below) is set
// in: that of 12 points on a drawn turned page in a font larger than
// `largest` (tenths of a point; 14.3 points for a year table), else 1.
double turned_table_share(double largest = 143);
// A year table on a turned page in a presentation font larger than the font
// window's 14 points (14.3): such a page holds the table's heads over a year
// or none (a page of heads alone, a page of the total row), so its heads and
// rows are set in the font and line of 12 points, as a table too wide for
// its columns steps its font down, and the rules among them stand in that
// line. Its page breaks are taken in the page's
// own line, so that the heading, "Page n" and the footer stand where every
// page has them. Only a drawn page: documents, spreadsheets and the
// plain-text chart keep the page's font and line. Anywhere else it changes
// nothing.
class turned_year_table {
 public:
  // `font`: the table's font scale so far (a table too wide for its
  // columns is set smaller already); `largest`: the largest presentation
  // font (tenths of a point) the table keeps. With `sets_font` the table
  // sets its font itself, and its end puts back the page's.
  explicit turned_year_table(double font, double largest = 143, bool sets_font = false);
  ~turned_year_table();
  turned_year_table(const turned_year_table&) = delete;
  turned_year_table& operator=(const turned_year_table&) = delete;
  // The table's font scale: `font`, or the 12 points' where smaller.
  double font() const { return font_; }
  // Whether the table is set in the 12 points' line (else the page's).
  bool in_smaller_line() const { return share_ < 1; }
  // Carries out a page break the table's lines made due (its footer and
  // the next heading in the page's line, as every break while the table
  // lives: PageLineAtBreaks) and goes on in the table's; true when the page
  // turned (the caller sets the heads on the new page). A table in the
  // page's line leaves the break to its next text, as before: true when
  // one is due.
  bool turn_page();
  // The same, and on the new page lays out `heads` (the option's caption
  // and the column heads a continued page opens with). A continued page
  // that does not hold the heads with their blank lines and two rows under
  // them (a large font under a lowered top: else it held the heads alone,
  // or split them over two pages) takes them without their blank lines
  // (heads_blank_lines).
  bool turn_page(const std::function<void()>& heads);
  // Before a line that goes with the lines above it (a year's row under
  // its rate change, the present values under the total): a table in the
  // 12 points' line carries out a break they made due as turn_page does,
  // `heads` on the new page, so that the line stands under heads there.
  // Anywhere else the line takes the break itself, as before.
  void carry_heads(const std::function<void()>& heads) {
    if (share_ < 1) turn_page(heads);
  }
  // Whether the blank line over a total fits under `lines` of the total and
  // those under it; a table in the 12 points' line lets it give way where
  // not (a continued page that holds its heads and a line), else it keeps
  // `blank`.
  bool blank_fits(bool blank, int lines) const;
  // Whether the pen stands right under the heads turn_page set on a
  // continued page of a table in the 12 points' line: lines kept together
  // that do not fit there fit on no page of the table, and part.
  bool under_continued_heads() const { return share_ < 1 && heads_end_ >= 0 && pos_y == heads_end_; }
  // Lays out the table's first `heads` where its start (page_helpers::
  // start_year_table) leaves the pen. A table in the 12 points' line whose
  // start went on to the next page opens it as a continued page
  // (turn_page): with `continued` (the heads a continued page opens with),
  // their blank lines giving way where that page is short.
  void start(const std::function<void()>& heads, const std::function<void()>& continued);
  // The page's line again, for the footer and what follows the table.
  void end();
  // Lays out `lay_out` in the page's font and line (a page's footer and
  // heading, lines between the table's parts), then goes on in the
  // table's font, in the style `lay_out` left, and line.
  void in_page_line(const std::function<void()>& lay_out);
  // The lines a room check asks for `lines` of the table's last rows (the
  // last years with the total): a row stands on the page where its pen
  // does, so a table set in the 12 points' line asks for its last line's
  // top alone, as its rows take the page; a page of such a table holds a
  // few rows, and a whole line more sends the last years to pages of one
  // row each. Anywhere else `lines`, as before.
  int lines_asked(int lines) const { return share_ < 1 && lines > 1 ? lines - 1 : lines; }
  // The last years go with the total row (page_helpers::
  // keep_last_years_with_total; `lines` the year's, the blank, the total's
  // and those under it) where a page of the table holds them. A table in
  // the 12 points' line whose continued pages hold fewer (a large font
  // under a lowered top) lets the blank line over the total give way, and
  // moves the year before the last only to a page that holds it with the
  // rest: else it ended with pages of a year each and the total alone.
  void keep_last_years_with_total(int year, int last, int lines = 3, bool two_years = true);
  // Asks for the room of the blank line and the `lines` of the total row
  // and those under it; false where the blank gives way to keep the total
  // with its rows on this page (it then follows the last row directly), or
  // under the heads of a continued page too short for it.
  bool blank_over_total(int lines = 2);

 private:
  // The page's line and the table's, with the font where `font`.
  void to_page_line(bool font);
  void to_table_line(bool font);
  double share_ = 1, font_ = 1, page_line_ = 0, page_text_ = 0, page_scale_ = 1;
  bool sets_font_ = false, ended_ = false;
  // Whether the room of the continued page begun at `turn_y_` is still to
  // be measured; the lines it holds under its first row (-1 unknown).
  bool measure_ = false;
  double turn_y_ = 0;
  // Where the heads turn_page set last end (-1 none).
  double heads_end_ = -1;
  int room_ = -1;
  // The room check of a total with its last rows (`lines` with the blank).
  void keep_with_total(int lines, bool moved_alone_too);
  std::optional<KeptLinePitch> pitch_;
  std::optional<PageLineAtBreaks> breaks_;
};

// The blank lines among a year table's heads (over them, between the
// caption and the column heads, under them): `lines`, or none while a
// continued page too short for them lays out its heads
// (turned_year_table::turn_page).
void heads_blank_lines(int lines);
// The blank lines heads_blank_lines would advance.
int heads_blanks(int lines);

// A value column's head: centred in `column` columns that start `shift`
// columns into its column (over its right-aligned figures); the row's last
// head, on a drawn page, ends at the table's right edge where centring would
// carry it past.
void value_column_head(const char* text, int column, int shift, bool last);

// A whole-dollar amount right-aligned in `width` columns, "$" before it
// when `dollar`; a cell (column break on RTF) unless it is the row's last.
void amount_cell(double x, int width, bool dollar, bool last);
// On the spreadsheet the next amount becomes the sum of its column from
// `first` up to `last` rows above it (1 the row just above).
void sum_rows_above(int first, int last);
