#pragma once
// What the page producers tell the presentation being written, named for what
// it means on the page, not for the device that takes it. Each device acts on
// the events it has a use for and lets the others pass: a table row's column
// layout means something only to a document that sets rows as column
// sections, and is nothing to the screen, the plain-text file or the
// Word, WordPerfect and Excel writers, which place cells by the pen. Where a
// producer lays a page out differently for a kind of device, it asks the
// capability by name here.
#include <cstdint>
#include <span>
#include <vector>

// ---- events
// A table row of `cells` columns starts, the first `first_width` characters
// wide, the others `other_width`.
void begin_table_row(int cells, int first_width, int other_width);
// The same with one width a column, in characters.
void begin_table_row(std::span<const std::int16_t> widths);
// The row's texts go on in its next column.
void next_table_column();
// A text only the plain-text file carries (its own lines in place of what
// the other devices draw).
void plain_text_line(const char* text);
// A recorded picture placed at the pen: its extent and the size to show it
// at in twips.
void place_recorded_picture(const std::vector<std::uint8_t>& picture, int width, int height, int goal_width,
                            int goal_height);

// ---- capabilities
// The device is a document of paragraphs: a field's text is set by its
// paragraph's alignment, tab stops and column sections, and wraps where the
// document wraps it, not where the pen puts it (RTF).
bool texts_flow_in_paragraphs();
// A row's leading texts stand at tab stops of the row's paragraph: the
// producer joins them with TABs where it would otherwise move the pen.
bool row_texts_join_by_tabs();
// Every table row starts a section of its own, whose gap above stands in for
// one blank line before the row.
bool table_rows_start_sections();
// The text is set in character columns, one character a column, not drawn
// by the pen (the plain-text file).
bool text_in_character_columns();
// A label longer than its field runs on into the next cell (the plain-text
// file has no cells to clip it).
bool labels_overflow_fields();
// The device is a document whose margins, indents and span the producer
// states in it (Word, WordPerfect, Excel).
bool document_states_layout();
// The document's table cells keep an inner margin, which a table set in
// character columns gives back from its columns.
bool table_cells_keep_margins();
// The device is a workbook: a figure goes into its cell as a number (a
// percentage armed as a percent cell), a text needs no blanks to line up,
// and a chart goes in as its table of figures, not as a drawing.
bool figures_in_cells();
// The presentation is written into a file (a document or the plain-text
// file), not drawn on the screen or the printer: a drawn page or chart is
// recorded as a picture and placed in it.
bool output_to_file();
// A picture stands in the text where the page has it; the plain-text file
// writes it beside itself and keeps only its place.
bool pictures_stand_in_text();
// A line follows a picture placed in the text, ending its paragraph
// (WordPerfect's picture box holds its own line).
bool pictures_end_with_line();
// A page's footer follows the blank lines counted down to it, in a document
// whose lines flow (RTF, Word, WordPerfect), not at a place of the page.
bool footer_follows_counted_lines();
