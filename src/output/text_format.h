#pragma once
// The text formatter: the one text language of narratives, notes, worksheet
// explanations and reports. A caller opens a text block, passes lines one at
// a time (a line starting with a period may be a dot command) and closes the
// block. Words are wrapped to the block's width by measured width (one column
// a character on the plain-text device); devices that wrap by themselves
// (RTF, Word, WordPerfect) get whole paragraphs. Finished lines go out through
// the line writer.
//
// Successive text lines are joined without a separator: a caller that wants
// a blank between two lines ends the first with one. A vertical bar ends a
// line's text and glues its last word to the start of the next line.
#include <string>
#include <vector>

// Opens a block of `width` columns at column `left`, `top_lines` lines below
// the pen, with a tab distance (bit 15 set: the tab stays as it is) and a
// limit of lines a page (0: none).
void begin_text_block(int top_lines, int left, int width, int tab, int line_limit);
// One line of text or one dot command; 1 when a page that was written has
// just ended in one-page mode (the caller stops), else 0.
int format_text_line(const char* line);
// A text of any length as format_text_line takes it: one longer than an
// input line goes in pieces cut after a blank, joined again as they come.
void format_long_text(const std::string& text);
// Writes what is waiting and closes the block.
void end_text_block();
// A run of blocks laid out as one text (a narrative): its pages counted from
// the run's start, and page `page` of it (-1: none) ending `lines` lines
// sooner than its limit.
struct text_run_break {
  int page = -1;
  int lines = 0;
};
void begin_text_run(text_run_break early);
// After a run: the earlier break that keeps the run's last page from holding
// only the last line or two of a paragraph begun on the page before (page
// -1 when the run needs none).
text_run_break text_run_widow_break();
// One block without top lines or line limit over all the lines.
void format_text_lines(const std::vector<std::string>& lines, int left, int width);
// Between parts of a narrative: the line, the waiting words, the line modes,
// the line count and the paragraph number start afresh; with `flag` also the
// block start and the page-break mark. Without `flag` the words still
// waiting are written first, so that a part ends with its whole last line.
void reset_text_state(int flag);
int get_text_left_margin();
int get_text_width();
// A picture of a narrative: options "left", "right" or "center", "overlap" or
// "break", "height=" in inches (0.75), "filename=" when the name is blank.
int place_picture(const char* file, const char* options);

// The formatter's current font size in tenths of a point, for tests.
int text_font_size();
