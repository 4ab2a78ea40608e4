#pragma once
// The guarded export calls: what the text formatter, the line writer, the page
// frame and the page producers call while a presentation is written as a Word,
// WordPerfect or Excel document (devices 4 to 6). Each converts character
// columns to inches (143/1440 inch a column), takes a page break the line
// writer left pending, does nothing while output is suppressed, and turns a
// writer's failure into one message (MSG_FATAL_PROGRAM; the export goes on).
// Unless said otherwise each answers 1 for success and 0 for failure.
#include <cstdint>
#include <vector>

// The current page's left margin in character columns.
extern std::int16_t export_left_margin;
// 1 while the text formatter is word-wrapping a paragraph.
extern std::int16_t export_wrapping;
// When set, the next SendDoubleNumber arms a percent cell.
extern std::int16_t export_percent_mark;
// 1 once text was sent on the current line; indents are not changed then.
extern std::int16_t export_line_has_text;

// Opening and closing. A 0 from either makes the caller delete the file.
int open_export_document(const char* file, std::int16_t device);
int close_export_document();
// Drops the document of a job that did not end well: nothing is saved.
void discard_export_document();

// Text, `n` character columns wide.
int export_text_left(const char* text, int n);
int export_text_center(const char* text, int n);
int export_text_right(const char* text, int n);
int export_text(const char* text);
// The label left in the first half of n columns, the value right in the rest.
int export_label_value(const char* label, const char* value, int n);
int export_blanks(int n);

// Lines, pages and indents (in character columns).
int NextLine(int count);
// The document goes on on a new page (the writer's PageBreak).
int PageBreak();
// The document's page break: the page breaks with no indents and the next
// page is started with its heading (the start_next_page hook). The footer of
// the page being left is page composition's, written before (its turn_page).
int export_next_page();
int SetIndents(int a, int b, int c);
int export_indent(int n);
int export_pad_to_column(int column);
void export_set_wrapping(std::int16_t on);
int set_export_left_margin(int n);
// These two reach the writer even while output is suppressed.
int SetPageSpan(std::int16_t columns);
int SetPageIndent2(std::int16_t columns);
int SetMargins(float left, float right, float top, float bottom);

// Fonts, rules, pictures, charts.
int SetFont(std::int16_t points, const char* face, std::int16_t weight, std::uint8_t charset,
            std::uint8_t pitch_family);
int SetStyle(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline);
// '-' and '_' single, '*' heavy, '=' double; any other character sends nothing.
int export_rule_line(char ch, std::int16_t columns, std::int16_t before, std::int16_t after);
// The picture given by its metafile bytes, indented by the page's left margin.
int InsertWMF(const std::vector<std::uint8_t>& picture, std::int16_t x, std::int16_t y, std::int16_t width,
              std::int16_t height, float top, std::int16_t align);
int IsNarrative(std::int16_t on);
int SetChartName(const char* name);

// Number and sum cells (device 6).
void mark_next_number_percent(std::int16_t on);
// Arms the number cell for the next text (kind 1 money, 2 percent, 3 plain).
int SendDoubleNumber(double value, std::int16_t decimals, std::int16_t kind);
// Arms a sum of the cells `first` up to `last` rows above the next text.
int SendSum(std::int16_t first, std::int16_t last);
// Fills the shell's SendDoubleNumber hook, through which the number formatter
// hands numbers to the spreadsheet writer.
void install_export_shell_hooks();

// Chart data as tables on device 6: cells of 10 columns, values as number
// cells. Up to three series; labels may be null.
void export_bar_chart_data(const double* series1, const double* series2, const double* series3, int rows, int columns,
                           const char* const* column_labels, const char* const* row_labels, std::int16_t decimals);
void export_line_chart_data(const double* series1, const double* series2, const double* series3, int count, int years,
                            int first_year, const char* name, const char* const* labels, std::int16_t decimals);
