#include "output/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/config.h"
#include "export/export_calls.h"
#include "export/file_format.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "shell/messages.h"
#include "shell/texts.h"

namespace {
constexpr int max_columns = 20;
constexpr std::size_t text_limit = 255;   // the line and the waiting words
constexpr std::size_t input_limit = 131;  // one input line
constexpr int paragraph_indent = 5;
constexpr int max_line_count = 32767;  // a line limit, top lines or a ".SAMEPAGE" count
constexpr double thickest_rule = 72;   // points: an inch

struct formatter_state {
  int left = 10, width = 60, tab = 0, top_lines = 0, line_limit = 0, line_count = 0;
  bool block_start = false;
  bool page_break_made = false;
  int paragraph = 1;
  int hanging = 0;
  bool bold = false, italic = false, underline = false;
  int font_size = 110;
  std::string line;        // the line being built (in column mode: the current cell)
  std::string pending;     // words received but not yet placed
  std::string right_part;  // the text before ".RIGHT"
  bool centred = false, right_mode = false, numbered = false, tab_label_mode = false;
  std::string number_label;
  int first_indent = 0;  // columns
  double used = 0;       // width on the line, device units (characters on plain text)
  bool line_full = false;
  bool soft_wrap = false;
  bool indents_set = false;
  int export_third_indent = 0;  // what SetIndents got for the paragraph
  bool column_mode = false;
  int widths[max_columns] = {};
  int column = 0;
  int last_column_width = 0;
  std::string tab_label;
  int tab_label_width = 0;
  // What a fragment flush put aside until the line is finally emitted.
  bool margin_saved = false;
  int saved_margin = 0;
  bool saved_numbered = false;
};
formatter_state fmt;

// The pages of the text run: how many have ended, the one that ends sooner,
// and how the last two ended.
struct text_page_end {
  int lines = 0;          // all its lines, blank ones too
  int text = 0;           // its lines with text
  bool by_limit = false;  // the line limit ended it, not a page command
  bool inside = false;    // inside a paragraph that goes on on the next page
  int head = 0;           // lines of its last paragraph on it
  int blanks = 0;         // blank lines after that paragraph
};
struct text_run_state {
  text_run_break early;
  int ended = 0;
  // The page being written: its lines with text, the lines of the paragraph
  // being written, of its last paragraph and the blank lines after that.
  int text = 0, paragraph_lines = 0, head = 0, blanks = 0;
  text_page_end last, before_last;
};
text_run_state run;

bool on_export() { return output_device >= OUTPUT_WORD && output_device <= OUTPUT_EXCEL; }
bool on_word_or_wordperfect() { return output_device == OUTPUT_WORD || output_device == OUTPUT_WORDPERFECT; }

// Widths for wrapping: device units, or characters on the plain-text device.
double units(int columns) { return text_in_character_columns() ? columns : columns_to_units(columns, 0); }
double char_units(char c) { return text_in_character_columns() ? 1 : char_extent(c); }

void append_limited(std::string& to, const std::string& text) {
  if (to.size() < text_limit) to.append(text, 0, text_limit - to.size());
}

void restore_margin() {
  if (!fmt.margin_saved) return;
  fmt.left = fmt.saved_margin;
  fmt.numbered = fmt.saved_numbered;
  fmt.margin_saved = false;
}

void clear_line_state(bool final) {
  fmt.line.clear();
  if (final) fmt.pending.clear();
  fmt.right_part.clear();
  fmt.centred = fmt.right_mode = fmt.numbered = fmt.tab_label_mode = false;
  fmt.first_indent = 0;
  fmt.used = 0;
  fmt.line_full = false;
  restore_margin();
  fmt.numbered = false;
}

void drop_kept_line_height() {
  const double h = line_height;
  keep_line_height(0);
  line_height = h;
}

// The most columns a margin, width, indent or label can take: the paper's
// longer side at ten columns an inch (letter landscape holds 110), so that no
// template number moves the pen or pads a line far off the page.
int page_columns() {
  const long longest = static_cast<long>(std::max(paper_width, paper_length)) / 144;
  return static_cast<int>(std::clamp(longest, 85L, static_cast<long>(text_limit)));
}
int clamp_columns(long n) { return static_cast<int>(std::clamp(n, 0L, static_cast<long>(page_columns()))); }
int clamp_width(long n) { return static_cast<int>(std::clamp(n, 1L, static_cast<long>(page_columns()))); }
int clamp_lines(long n) { return static_cast<int>(std::clamp(n, 0L, static_cast<long>(max_line_count))); }
int page_lines() { return std::max(0, static_cast<int>(lines_per_page)); }

// A page of a block holds as many lines in a document as on paper: the word
// processors get the printed page's breaks, so that a presentation has the
// same pages printed and saved.
int limit_for(int limit, int top) { return std::min(clamp_lines(limit), page_lines() - std::min(top, page_lines())); }

// The tab distance: at most the width less one, never behind the page.
int tab_within(long tab, int width) {
  return static_cast<int>(std::clamp(tab, -static_cast<long>(page_columns()), static_cast<long>(width - 1)));
}

void tell_export_margins() {
  if (!on_export()) return;
  set_export_left_margin(fmt.left);
  SetPageIndent2(static_cast<std::int16_t>(fmt.left));
  SetPageSpan(static_cast<std::int16_t>(fmt.width));
}

void set_font_again() {
  keep_line_height(0);
  keep_line_height(1);
  const double kept = line_height;
  const int base = std::max(1, static_cast<int>(get_base_font_size()));
  const double scale = static_cast<double>(fmt.font_size) / base;
  std::int16_t style = 0;
  if (fmt.bold) style |= FONT_BOLD;
  if (fmt.italic) style |= FONT_ITALIC;
  if (fmt.underline) style |= FONT_UNDERLINE;
  set_presentation_font(scale, style);
  line_height = scale * kept;
}

// The absolute pen position of a column of the block.
void pen_at(int column) {
  pos_x = left_origin + columns_to_units(column, 0);
  if (chart_line_blanks >= 0 && chart_line_blanks < column) chart_line_blanks = column;
  if (output_suppressed) return;
  if (FileFormat* document = document_writer()) document->PadLineTo(column);
}

int column_width(int index) { return index < max_columns ? fmt.widths[index] : fmt.last_column_width; }
int columns_before(int index) {
  int sum = 0;
  for (int i = 0; i < index; ++i) sum += column_width(i);
  return sum;
}

int emit_line(bool final);

// The widths of the waiting characters, kept from line to line: a new list
// for every line cost more than measuring the line under the sanitizers.
std::vector<double> waiting_widths;

// Places the waiting words on lines (wrap_text).
int place_text(const std::string& text) {
  int stop = 0;
  if (output_device == OUTPUT_WORD || output_device == OUTPUT_WORDPERFECT) IsNarrative(1);
  std::string held;
  bool holding = false;
  const std::size_t bar = text.find('|');
  if (bar == std::string::npos) {
    append_limited(fmt.pending, text);
  } else if (bar > 0) {
    // The last word before the bar (with the blanks up to it) waits for the
    // next line, so that the two are wrapped as one word.
    std::string before = text.substr(0, bar);
    const std::size_t last = before.find_last_not_of(' ');
    std::size_t start = 0;
    if (last != std::string::npos) {
      const std::size_t blank = before.find_last_of(' ', last);
      start = blank == std::string::npos ? 0 : blank + 1;
    }
    held = before.substr(start);
    before.resize(start);
    if (fmt.pending.size() + before.size() < text_limit) fmt.pending += before;
    holding = true;
  }

  if (fmt.column_mode) {
    append_limited(fmt.line, fmt.pending);
    fmt.pending.clear();
  } else {
    const double available = units(fmt.width);
    const double threshold = units(std::min(fmt.width, 25));
    while (!fmt.pending.empty()) {
      if (fmt.line_full) {
        stop |= emit_line(false);
        fmt.soft_wrap = false;
        if (on_export()) export_set_wrapping(0);
      }
      std::vector<double>& widths = waiting_widths;
      widths.resize(fmt.pending.size());
      double total = 0;
      for (std::size_t i = 0; i < widths.size(); ++i) total += widths[i] = char_units(fmt.pending[i]);
      if (fmt.used + total <= available) {
        fmt.line += fmt.pending;
        fmt.used += total;
        fmt.pending.clear();
        break;
      }
      const double room = available - fmt.used;
      std::size_t cut = 0;
      double fitting = 0;
      while (cut < widths.size() && fitting + widths[cut] <= room) fitting += widths[cut++];
      std::size_t blank = std::min(cut, fmt.pending.size() - 1);
      while (blank > 0 && fmt.pending[blank] != ' ') --blank;
      const bool found = fmt.pending[blank] == ' ';
      std::size_t take = 0;
      if (found) {
        take = blank;
      } else if (room >= threshold) {
        take = cut;
        if (take == 0 && widths[0] >= available) take = 1;
      }
      // A line that holds nothing yet always takes something, so that the
      // placing ends.
      if (take == 0 && fmt.line.empty() && !(found && !texts_flow_in_paragraphs() && !on_export()))
        take = std::max<std::size_t>(cut, 1);
      if (texts_flow_in_paragraphs()) {
        fmt.soft_wrap = true;
      } else if (on_word_or_wordperfect()) {
        fmt.soft_wrap = true;
        export_set_wrapping(1);
      } else if (output_device == OUTPUT_EXCEL) {
        fmt.soft_wrap = false;
        export_set_wrapping(0);
      }
      for (std::size_t i = 0; i < take; ++i) fmt.used += widths[i];
      append_limited(fmt.line, fmt.pending.substr(0, take));
      fmt.pending.erase(0, take);
      if (!texts_flow_in_paragraphs() && !on_export()) {
        const std::size_t words = fmt.pending.find_first_not_of(' ');
        fmt.pending.erase(0, words == std::string::npos ? fmt.pending.size() : words);
      }
      fmt.line_full = true;
    }
  }
  if (holding) fmt.pending = held;
  return stop;
}

int place_waiting() { return fmt.pending.empty() ? 0 : place_text(""); }

int twips_of(int columns) { return static_cast<int>(static_cast<long>(columns) * paper_width / 85); }

// Paragraph indents of RTF and the export writers, at a paragraph's first line.
void set_paragraph_indents() {
  if (fmt.indents_set || fmt.column_mode) return;
  if (texts_flow_in_paragraphs()) {
    int first = 0, left = 0;
    if (one_page_mode) {
      const int offset = config_header->left_margin_offset;
      left = fmt.left - offset;
      first = fmt.numbered ? fmt.hanging - offset : fmt.tab_label_mode ? fmt.left - fmt.tab_label_width - offset : left;
    } else if (fmt.tab_label_mode) {
      left = fmt.tab_label_width;
    }
    if (FileFormat* document = document_writer()) document->SetParagraphIndents(twips_of(first), twips_of(left));
  } else if (on_export()) {
    fmt.export_third_indent = fmt.numbered ? fmt.hanging : fmt.tab_label_mode ? fmt.left - fmt.tab_label_width : 0;
    // A paragraph the document wraps itself starts its first line at the
    // paragraph indent, as the printed page does: its text comes at the
    // margin, the first-line indent places it.
    if (!fmt.numbered && !fmt.tab_label_mode && fmt.soft_wrap && fmt.first_indent > 0 && on_word_or_wordperfect())
      fmt.export_third_indent = fmt.left + fmt.first_indent;
    SetIndents(fmt.left, 0, fmt.export_third_indent);
  }
  fmt.indents_set = true;
}

void reset_paragraph_indents() {
  if (!fmt.indents_set) return;
  // The WordPerfect writer adds indents and brings them back to the margins
  // at the end of every line: the paragraph's last line has ended, and a
  // reset now would take the indent off the next line.
  if (on_export() && output_device != OUTPUT_WORDPERFECT) SetIndents(-fmt.left, 0, -fmt.export_third_indent);
  fmt.indents_set = false;
}

// A line, once its indents are set, laid out by its mode, with its line
// advance unless `with_advance` is clear (a fragment flush) or the line is
// soft-wrapped.
void lay_out_line(bool with_advance) {
  const ParagraphLine paragraph;
  const bool advance = with_advance && !fmt.soft_wrap;
  // The document wraps this line itself; the pen still counts it.
  struct wrapped_line {
    bool counted;
    ~wrapped_line() {
      if (counted) advance_wrapped_line();
    }
  } wrapped{with_advance && fmt.soft_wrap};
  const int lines = advance ? 1 : 0;
  // A copy: the line's first text may break the page, and the footer the
  // break draws goes through the formatter too.
  const std::string line = fmt.line;
  const char* text = line.c_str();
  if (fmt.column_mode) {
    if (fmt.column == 0) move_to_column(fmt.left);
    if (texts_flow_in_paragraphs() && fmt.column > 0) {
      if (FileFormat* document = document_writer())
        document->AddTabStop(0, columns_before(fmt.column) * 140, column_width(fmt.column));
      emit_text("\t");
      emit_text(text);
    } else if (on_export() && fmt.column > 0) {
      if (!fmt.line.empty()) write_left(text, column_width(fmt.column));
    } else {
      emit_text(text);
    }
    advance_lines(lines);
    if (with_advance) fmt.column = 0;
  } else if (fmt.right_mode) {
    if (texts_flow_in_paragraphs()) {
      emit_text(fmt.right_part.c_str());
      if (FileFormat* document = document_writer()) document->AddTabStop(2, -1, fmt.width);
      emit_text("\t");
      emit_text(text);
      advance_lines(lines);
    } else if (on_export()) {
      print_label_value_row(fmt.right_part.c_str(), text, 0, fmt.width, 0);
      advance_lines(lines);
    } else {
      print_label_value_row(fmt.right_part.c_str(), text, fmt.left, fmt.width, lines);
    }
  } else if (fmt.centred) {
    if (texts_flow_in_paragraphs()) {
      if (FileFormat* document = document_writer()) document->AddTabStop(1, -1, fmt.left + fmt.width);
      emit_text("\t");
      emit_text(text);
      advance_lines(lines);
    } else if (on_export()) {
      // As a plain line: WordPerfect's indent adds to the paragraph's, which
      // holds the block's margin already (the title stood that far right).
      print_centered_line(text, output_device == OUTPUT_WORD ? fmt.left : 0, fmt.width, 0);
      advance_lines(lines);
    } else {
      print_centered_line(text, fmt.left, fmt.width, lines);
    }
  } else if (fmt.numbered) {
    if (fmt.soft_wrap) {
      emit_text((fmt.number_label + (texts_flow_in_paragraphs() ? "\t" : "")).c_str());
      emit_text(text);
    } else {
      move_to_column(fmt.hanging);
      write_left(fmt.number_label.c_str(), std::max(0, fmt.left - fmt.hanging));
      emit_text(text);
      advance_lines(with_advance ? 1 : 0);
    }
  } else if (fmt.tab_label_mode) {
    move_to_column(std::max(0, fmt.left - fmt.tab_label_width));
    std::string label = fmt.tab_label;
    if (output_device == OUTPUT_WORD && fmt.soft_wrap) label += "\t";
    write_left(label.c_str(), fmt.tab_label_width);
    if (texts_flow_in_paragraphs()) emit_text("\t");
    emit_text(text);
    advance_lines(lines);
  } else if (fmt.soft_wrap) {
    if (texts_flow_in_paragraphs() && fmt.first_indent > 3) emit_text("\t");
    emit_text(text);
  } else {
    // Word's indents are where the line starts, so the line is placed at
    // the block's margin as a wrapped line of the block is; WordPerfect's
    // add to the paragraph's indent, which holds the margin already, and the
    // workbook's cells start at the sheet's first column.
    const bool relative = on_export() && output_device != OUTPUT_WORD;
    print_text_line(text, relative ? fmt.first_indent : fmt.left + fmt.first_indent, lines);
  }
}

void block_start_advance() {
  if (fmt.block_start) {
    advance_lines(fmt.top_lines);
    restore_margin();
  }
  fmt.block_start = false;
  fmt.page_break_made = false;
}

// The page's line limit, less the lines it gives up in the run.
int page_line_limit() {
  if (fmt.line_limit <= 0 || run.ended != run.early.page) return fmt.line_limit;
  return std::max(1, fmt.line_limit - run.early.lines);
}

// The end of a page of the block (by its line limit or ".PAGE").
int end_block_page(bool by_limit = false, bool inside = false) {
  run.before_last = run.last;
  run.last = {.lines = fmt.line_count,
              .text = run.text,
              .by_limit = by_limit,
              .inside = inside,
              .head = run.head,
              .blanks = run.blanks};
  ++run.ended;
  run.text = run.paragraph_lines = run.head = run.blanks = 0;
  fmt.block_start = true;
  fmt.line_count = 0;
  if (page_select_counter() == 1) return 1;
  new_page_hook();
  return 0;
}

// What the run counts of a line: a blank one ends the paragraph before it.
void count_run_line(bool blank, bool final) {
  if (blank) {
    ++run.blanks;
  } else {
    ++run.text;
    run.head = ++run.paragraph_lines;
    run.blanks = 0;
  }
  if (final) run.paragraph_lines = 0;
}

int emit_line(bool final) {
  block_start_advance();
  int stop = final ? place_waiting() : 0;
  const bool blank = fmt.line.empty() && fmt.right_part.empty() && !fmt.margin_saved && !fmt.numbered &&
                     !fmt.tab_label_mode && !fmt.column_mode;
  set_paragraph_indents();
  lay_out_line(true);
  const bool soft = fmt.soft_wrap;
  if (!soft) reset_paragraph_indents();
  // A line the document wraps itself takes a line of the page as a printed
  // one does: counted, the document's page ends where the printed page does.
  ++fmt.line_count;
  count_run_line(blank, final);
  if (fmt.line_limit > 0 && fmt.line_count >= page_line_limit()) {
    clear_line_state(final);
    pos_x = left_origin;
    stop |= end_block_page(true, !final);
  } else {
    clear_line_state(final);
  }
  return stop;
}

bool nothing_waiting() { return fmt.line.empty() && fmt.pending.empty() && fmt.right_part.empty(); }

// The line so far written without a line advance, so that a change of font
// or a picture continues the line at the pen.
int fragment_flush() {
  block_start_advance();
  int stop = place_waiting();
  if (fmt.column_mode) return stop;  // a style change applies to the whole cell
  // Before the line's first text there is nothing to continue: the line is
  // laid out whole by its mode when it is emitted (a tab label before the
  // margin, the text over the block's width).
  if (!fmt.margin_saved && nothing_waiting()) return stop;
  set_paragraph_indents();
  const bool aligned = fmt.centred || fmt.right_mode;
  if (aligned && fmt.line.empty())
    move_to_column(fmt.left);
  else
    lay_out_line(false);
  // The tab label stands once, before the line's first fragment.
  fmt.tab_label_mode = false;
  if (!fmt.margin_saved) {
    fmt.saved_margin = fmt.left;
    fmt.saved_numbered = fmt.numbered;
    fmt.margin_saved = true;
  }
  fmt.left = 0;
  fmt.numbered = false;
  if (aligned && !fmt.line.empty()) restore_margin();
  fmt.first_indent = 0;
  fmt.line.clear();
  fmt.right_part.clear();
  fmt.pending.clear();
  return stop;
}

// ".br": a line break, except at the very start of a block.
int line_break() {
  if (fmt.block_start && !fmt.page_break_made && nothing_waiting()) return 0;
  fmt.soft_wrap = false;
  if (on_export()) export_set_wrapping(0);
  return emit_line(true);
}

int page_command() {
  int stop = 0;
  if (fmt.line_count > 0 || !nothing_waiting()) stop = emit_line(true);
  restore_margin();
  pos_x = left_origin;
  fmt.page_break_made = true;
  if (fmt.line_count == 0) return stop;
  return end_block_page() | stop;
}

std::string numbered_label(const char* after) {
  const std::string n = std::to_string(fmt.paragraph++);
  const char c = after[0];
  switch (c) {
    case '(': return "(" + n + ")";
    case '<': return "<" + n + ">";
    case '[':
      if (after[1] == '.') return after[2] == ']' ? "[" + n + ".]" : "[" + n + ".";
      return "[" + n + "]";
    case '.':
    case ':':
    case '>':
    case ']': return n + c;
    default: return n + ")";
  }
}

// The words after the command word.
std::vector<std::string> arguments(const char* line) {
  std::vector<std::string> words;
  const char* p = skip_white(next_word(line));
  while (*p != '\0') {
    const char* end = word_end(p);
    words.emplace_back(p, static_cast<std::size_t>(end - p) + 1);
    p = skip_white(next_word(p));
  }
  return words;
}
// An argument word as an integer (0 when missing or no number); a number out
// of range is held at the page's bounds by its command, never wrapped.
long argument(const std::vector<std::string>& words, std::size_t i) {
  if (i >= words.size()) return 0;
  const long limit = 1L << 30;
  const long long n = std::strtoll(words[i].c_str(), nullptr, 10);
  return static_cast<long>(std::clamp<long long>(n, -limit, limit));
}

// A decimal argument; `fallback` when it is no finite number.
double decimal(const char* text, double fallback) {
  const double n = std::strtod(text, nullptr);
  return std::isfinite(n) ? n : fallback;
}
// The text after the command word, and after `skip` more words, trailing
// blanks removed.
std::string rest_after(const char* line, int skip) {
  const char* p = skip_white(next_word(line));
  for (int i = 0; i < skip; ++i) p = skip_white(next_word(p));
  std::string text = p;
  const std::size_t end = text.find_last_not_of(" \t");
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

// A margin held to the page still leaves its text on the page: a left margin
// at the page's edge would put every following line beside it, out of sight.
void keep_text_on_page() { fmt.left = std::min(fmt.left, page_columns() - fmt.width); }

void indent_by(long n) {
  const int old = fmt.left;
  fmt.left = clamp_columns(fmt.left + n);
  fmt.width = clamp_width(fmt.width - n);
  keep_text_on_page();
  fmt.hanging = std::min(old, fmt.left);
}

int style_command(bool formatter_state::*flag, bool on) {
  if (fmt.*flag == on) return 0;
  const int stop = fragment_flush();
  fmt.*flag = on;
  set_font_again();
  return stop;
}

int font_size_command(const char* line) {
  const int stop = fragment_flush();
  const char* p = line + std::strlen(".FONTSIZE");
  while (*p == ' ' || *p == '\t') ++p;
  const int base = get_base_font_size();
  const char first = *p;
  const double number = decimal(first == '%' || first == '+' || first == '-' ? p + 1 : p, 0);
  double size = fmt.font_size;
  if (first == '%')
    size = base * number / 100;
  else if (first == '+')
    size = base + number * 10;
  else if (first == '-')
    size = base - number * 10;
  else if (first >= '0' && first <= '9')
    size = number * 10;
  // Clamped before it becomes a whole number: 1e308 is simply the largest size.
  fmt.font_size = static_cast<int>(std::clamp(size, 40.0, 720.0));
  set_font_again();
  return stop;
}

enum cell_alignment { CELL_LEFT, CELL_RIGHT, CELL_CENTRE };

int cell_command(cell_alignment alignment) {
  if (!fmt.column_mode) return 0;
  const int stop = place_waiting();
  const std::size_t end = fmt.line.find_last_not_of(' ');
  fmt.line.resize(end == std::string::npos ? 0 : end + 1);
  if (fmt.column == 0) {
    block_start_advance();
    move_to_column(fmt.left);
  }
  const int width = column_width(fmt.column);
  if (texts_flow_in_paragraphs() && fmt.column > 0) {
    if (FileFormat* document = document_writer()) document->AddTabStop(0, columns_before(fmt.column) * 140, width);
    emit_text("\t");
  }
  // A copy, as a line's is: the cell's text may break the page, and the
  // footer the break draws goes through the formatter too.
  const std::string cell = fmt.line;
  const char* text = cell.c_str();
  // In plain text a figure as wide as its column would run into the cell
  // before it (a totals row with its dollar signs): one blank keeps them apart.
  if (alignment == CELL_RIGHT && text_in_character_columns() && fmt.column > 0 &&
      static_cast<int>(fmt.line.size()) >= width)
    emit_text(" ");
  if (alignment == CELL_LEFT)
    write_left(text, width);
  else if (alignment == CELL_RIGHT)
    write_right(text, width);
  else
    write_centered(text, width);
  fmt.last_column_width = width;
  fmt.line.clear();
  fmt.used = 0;
  ++fmt.column;
  const int at = fmt.left + columns_before(fmt.column);
  pen_at(at);
  if (on_word_or_wordperfect()) export_pad_to_column(at);
  return stop;
}

int start_columns(const char* line) {
  int stop = 0;
  if (!nothing_waiting()) stop = emit_line(true);
  const std::vector<std::string> words = arguments(line);
  int count = 0;
  for (; count < max_columns; ++count) {
    const long w = argument(words, static_cast<std::size_t>(count));
    if (w < 1) break;
    fmt.widths[count] = clamp_width(w);
  }
  const int fill = count > 0 ? fmt.widths[count - 1] : clamp_columns(argument(words, 0));
  for (int i = count; i < max_columns; ++i) fmt.widths[i] = fill;
  fmt.column_mode = true;
  fmt.column = 0;
  return stop;
}

// ".ESCAPE" sent raw bytes to a Windows printer as a pass-through escape.
// Linux print queues take no such bytes from the middle of a page, so after
// the text is checked nothing is sent.
int escape_command(const char* line) {
  if (!file_output) return 0;
  const std::string text = rest_after(line, 0);
  char decoded[257];
  unescape_string(text.c_str(), decoded, sizeof decoded);
  return 0;
}

bool starts(const char* line, const char* name) {
  return compare_text_n(line, name, static_cast<std::int16_t>(std::strlen(name)), 1) == 0;
}

// A dot command; -1 when the line matches none (it is text then).
int dot_command(const char* line) {
  if (starts(line, ".br")) return line_break();
  if (starts(line, ".PAGE")) return page_command();
  if (starts(line, ".SAMEPAGE")) {
    if (fmt.line_count + clamp_lines(argument(arguments(line), 0)) < page_line_limit()) return 0;
    return page_command();
  }
  if (starts(line, ".P")) {
    if (fmt.column_mode) return 0;
    const int stop = line_break();
    fmt.first_indent = paragraph_indent;
    fmt.used = units(paragraph_indent);
    return stop;
  }
  if (starts(line, ".NP")) {
    if (fmt.column_mode) return 0;
    const int stop = line_break();
    fmt.number_label = numbered_label(line + 3);
    fmt.numbered = true;
    return stop;
  }
  if (starts(line, ".RESETNP")) {
    fmt.paragraph = 1;
    return 0;
  }
  if (starts(line, ".ESCAPE")) return escape_command(line);
  if (starts(line, ".CENTER")) {
    if (!fmt.column_mode) fmt.centred = true;
    return 0;
  }
  if (starts(line, ".RIGHT")) {
    if (fmt.column_mode) return 0;
    const int stop = place_waiting();
    fmt.right_part = fmt.line;
    fmt.line.clear();
    fmt.right_mode = true;
    return stop;
  }
  if (starts(line, ".MAR")) {
    const std::vector<std::string> words = arguments(line);
    fmt.left = clamp_columns(argument(words, 0));
    fmt.width = clamp_width(argument(words, 1));
    keep_text_on_page();
    fmt.top_lines = std::min(clamp_lines(argument(words, 2)), page_lines());
    if (fmt.line_limit > 0) fmt.line_limit = limit_for(fmt.line_limit, fmt.top_lines);
    tell_export_margins();
    if (words.size() > 3) fmt.tab = tab_within(argument(words, 3), fmt.width);
    return 0;
  }
  if (starts(line, ".TABSET")) {
    fmt.tab = tab_within(argument(arguments(line), 0), fmt.width);
    return 0;
  }
  if (starts(line, ".AUTOPAGE")) {
    fmt.line_limit = limit_for(argument(arguments(line), 0), fmt.top_lines);
    return 0;
  }
  if (starts(line, ".IN")) {
    indent_by(argument(arguments(line), 0));
    return 0;
  }
  if (starts(line, ".TABIN")) {
    indent_by(fmt.tab);
    return 0;
  }
  if (starts(line, ".TABOUT")) {
    const int old = fmt.left;
    fmt.left = fmt.tab >= fmt.left ? 0 : clamp_columns(static_cast<long>(fmt.left) - fmt.tab);
    fmt.width = clamp_width(static_cast<long>(fmt.width) + fmt.tab);
    keep_text_on_page();
    fmt.hanging = std::min(old, fmt.left);
    return 0;
  }
  if (starts(line, ".STOP")) return after_page_part_hook();
  if (starts(line, ".WARN")) {
    if (counting_pass) report_message(rest_after(line, 0), MSG_NOTE);
    return 0;
  }
  if (starts(line, ".TT")) {
    fmt.tab_label = rest_after(line, 1);
    fmt.tab_label_width = clamp_columns(argument(arguments(line), 0));
    fmt.tab_label_mode = true;
    return 0;
  }
  if (starts(line, ".T")) {
    const std::vector<std::string> words = arguments(line);
    const char c = words.size() > 2 && !words[2].empty() ? words[2][0] : '*';
    fmt.tab_label.assign(static_cast<std::size_t>(clamp_columns(argument(words, 0))), c);
    fmt.tab_label_width = clamp_columns(argument(words, 1));
    fmt.tab_label_mode = true;
    return 0;
  }
  if (starts(line, ".CENCOL")) return cell_command(CELL_CENTRE);
  if (starts(line, ".RCOL")) return cell_command(CELL_RIGHT);
  if (starts(line, ".LCOL")) return cell_command(CELL_LEFT);
  if (starts(line, ".ENDCOL")) {
    if (!fmt.column_mode) return 0;
    int stop = place_waiting();
    // A row whose cells were written ends here too, so the next row starts
    // on a line of its own.
    if (!fmt.line.empty() || fmt.column > 0) stop |= emit_line(true);
    fmt.column_mode = false;
    fmt.column = 0;
    return stop;
  }
  if (starts(line, ".STARTCOL")) return start_columns(line);
  if (starts(line, ".BOLD")) return style_command(&formatter_state::bold, true);
  if (starts(line, ".NOBOLD")) return style_command(&formatter_state::bold, false);
  if (starts(line, ".ITALICS")) return style_command(&formatter_state::italic, true);
  if (starts(line, ".NOITALICS")) return style_command(&formatter_state::italic, false);
  if (starts(line, ".UNDERLINE")) return style_command(&formatter_state::underline, true);
  if (starts(line, ".NOUNDERLINE")) return style_command(&formatter_state::underline, false);
  if (starts(line, ".FONTSIZE")) return font_size_command(line);
  if (starts(line, ".LINE")) {
    const std::vector<std::string> words = arguments(line);
    const double points = words.empty() ? 1.0 : decimal(words[0].c_str(), 1.0);
    draw_thick_rule(std::clamp(points, 0.0, thickest_rule), fmt.left, fmt.width);
    return 0;
  }
  return -1;
}
}  // namespace

void begin_text_block(int top_lines, int left, int width, int tab, int line_limit) {
  drop_kept_line_height();
  fmt.font_size = std::clamp(static_cast<int>(get_base_font_size()), 40, 720);
  fmt.bold = fmt.italic = fmt.underline = false;
  // The layouts of the narratives come from the configuration, which a user
  // may edit: they are held to the page as the commands are.
  fmt.top_lines = std::min(clamp_lines(top_lines), page_lines());
  fmt.left = clamp_columns(left);
  fmt.width = clamp_width(width);
  keep_text_on_page();
  if (!(tab & 0x8000)) fmt.tab = tab_within(tab, fmt.width);
  fmt.line_limit = limit_for(line_limit, fmt.top_lines);
  fmt.line_count = 0;
  fmt.block_start = true;
  fmt.column_mode = false;
  fmt.column = 0;
  fmt.margin_saved = false;
  fmt.soft_wrap = fmt.indents_set = false;
  clear_line_state(true);
  fmt.paragraph = 1;
  pos_x = left_origin;
  tell_export_margins();
}

void begin_text_run(text_run_break early) { run = text_run_state{.early = early}; }

text_run_break text_run_widow_break() {
  // The run's last page holds a line or two of text alone after a page the
  // line limit ended: that page gives up lines for a last page of three, at
  // least two of a paragraph, or the whole paragraph where fewer than two of
  // its lines would stay (with the blank lines after it).
  constexpr int least_lines = 3;
  const text_page_end& last = run.last;
  const text_page_end& before = run.before_last;
  if (run.ended < 2 || last.text < 1 || last.text >= least_lines || !before.by_limit) return {};
  int lines = least_lines - last.text;
  if (!before.inside) lines = std::max(lines, 2);
  if (before.head - lines < 2) lines = before.head;
  lines += before.blanks;
  if (lines < 1 || lines >= before.lines) return {};
  return {.page = run.ended - 2, .lines = lines};
}

int format_text_line(const char* line) {
  if (line == nullptr) return 0;
  const std::string text(line, std::min(std::strlen(line), input_limit));
  if (text[0] == '.') {
    const int result = dot_command(text.c_str());
    if (result >= 0) return result;
  }
  return place_text(text);
}

void format_long_text(const std::string& text) {
  std::size_t at = 0;
  while (text.size() - at > input_limit - 1) {
    std::size_t cut = text.rfind(' ', at + input_limit - 2);
    cut = cut == std::string::npos || cut < at ? at + input_limit - 1 : cut + 1;
    format_text_line(text.substr(at, cut - at).c_str());
    at = cut;
  }
  format_text_line(text.substr(at).c_str());
}

void end_text_block() {
  if (!nothing_waiting() || (fmt.column_mode && fmt.column > 0)) emit_line(true);
  fmt.line_count = 0;
  fmt.column_mode = false;
  fmt.column = 0;
  fmt.right_part.clear();
  fmt.right_mode = fmt.centred = false;
  fmt.paragraph = 1;
}

void format_text_lines(const std::vector<std::string>& lines, int left, int width) {
  // A block of its own: a page's footer written at a page break in the middle
  // of another block's line leaves that block as it was.
  const formatter_state outer = fmt;
  begin_text_block(0, left, width, 0x8000, 0);
  for (const std::string& line : lines) format_text_line(line.c_str());
  end_text_block();
  fmt = outer;
}

void reset_text_state(int flag) {
  // A part that ends in the middle of a line (one gift option's paragraph
  // closed by the template's end directive, the next option still to come)
  // keeps its last words: they are written before the state starts afresh.
  // At a template's end the page end has written them already, or a page
  // of one-page mode ended and what waits belongs to a page not drawn.
  if (flag == 0 && (!nothing_waiting() || (fmt.column_mode && fmt.column > 0))) emit_line(true);
  drop_kept_line_height();
  clear_line_state(true);
  // Between two options the page goes on: its lines stay counted, or a
  // paragraph per option never fills a page and the text runs off the paper.
  if (flag) fmt.line_count = 0;
  fmt.paragraph = 1;
  if (flag) fmt.block_start = fmt.page_break_made = false;
}

int get_text_left_margin() { return fmt.left; }
int get_text_width() { return fmt.width; }
int text_font_size() { return fmt.font_size; }

int place_picture(const char* file, const char* options) {
  int stop = fragment_flush();
  options = options != nullptr ? options : "";
  const auto has = [&](const char* word) { return find_text(options, word, 1) >= 0; };
  const int alignment = has("left") ? 0 : has("right") ? 1 : has("center") ? 2 : 0;
  const bool break_mode = has("break") && !has("overlap");
  double height = 0.75;
  // At most the paper's length; a height that is no number keeps the default.
  if (const int at = find_text(options, "height=", 1); at >= 0)
    height = std::clamp(decimal(options + at + 7, height), 0.0, std::max(paper_width, paper_length) / 1440.0);
  std::string name = file != nullptr ? file : "";
  if (*skip_white(name.c_str()) == '\0') {
    if (const int at = find_text(options, "filename=", 1); at >= 0) {
      name = skip_white(options + at + 9);
      const std::size_t end = name.find_last_not_of(" \t");
      name.resize(end == std::string::npos ? 0 : end + 1);
    }
  }

  if (break_mode && !output_suppressed) pos_y += line_height / 2;
  const int margin = fmt.margin_saved ? fmt.saved_margin : fmt.left;
  const double per_column = measure_logpixels_x() / 10.0 * zoom;
  const double column = alignment == 1 ? margin + fmt.width : alignment == 2 ? margin + fmt.width / 2.0 : margin;
  const int x = static_cast<int>(left_origin + column * per_column);
  const int y = static_cast<int>(pos_y);
  const double picture_height = measure_logpixels_y() * height * zoom;
  const int needed = line_height > 0 ? static_cast<int>(std::ceil(zoom * picture_height / line_height)) : 0;
  if (fmt.line_limit <= 0 || fmt.line_count + needed >= page_line_limit()) {
    if (!nothing_waiting()) stop |= emit_line(true);
    restore_margin();
    if (fmt.line_count > 0) {
      fmt.page_break_made = false;
      stop |= end_block_page();
    }
  } else if (break_mode) {
    fmt.line_count += needed;
  }
  draw_logo(name.c_str(), x, y, height, alignment);
  if (break_mode && !output_suppressed) {
    pos_y += picture_height + line_height / 2;
    ++fmt.line_count;
  }
  set_font_again();
  return emit_line(true) | stop;
}
