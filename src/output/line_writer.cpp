#include "output/line_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "export/export_calls.h"
#include "export/file_format.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {
constexpr int repeat_piece = 131;

bool on_export() { return output_device >= OUTPUT_WORD && output_device <= OUTPUT_EXCEL; }
bool on_word_or_wordperfect() { return output_device == OUTPUT_WORD || output_device == OUTPUT_WORDPERFECT; }
bool on_surface() { return output_device == OUTPUT_SCREEN || output_device == OUTPUT_CHART_PRINT; }

const char* or_empty(const char* text) { return text != nullptr ? text : ""; }
int length_of(const char* text) { return static_cast<int>(std::strlen(or_empty(text))); }

platform::Colour text_colour() {
  auto& colour = output_hooks().color_to_rgb;
  return colour ? colour(0) : platform::Colour{0};
}

// Blank columns a field leaves beside its text, for a document that sets
// text by character columns.
void append_blanks(int n) {
  if (n > 0 && chart_line_blanks >= 0) chart_line_blanks += n;
  if (output_suppressed || n <= 0) return;
  if (FileFormat* document = document_writer()) document->AddBlanks(n);
}

// Before a field's text: a document of character columns keeps it a blank
// apart from the text it would touch.
void keep_field_apart(const char* text) {
  if (output_suppressed) return;
  if (FileFormat* document = document_writer()) document->BeginField(text);
}

// The next field stands in the row's next column, where the document sets
// rows as column sections.
void column_break_here() {
  if (FileFormat* document = document_writer()) document->ColumnBreak();
}

}  // namespace

void turn_page(bool document_breaks) {
  // The page being left gets its row's footer before the break, as the
  // printed page does (the row's last page gets it from the row): written
  // here into every document that breaks its pages and into a document of
  // paragraphs; a drawn page's is drawn as the next page starts.
  if ((document_breaks || texts_flow_in_paragraphs()) && page_footer_remembered() && !output_suppressed) {
    const std::int16_t was_starting = starting_page;
    starting_page = 1;
    // The footer starts at the page's margins; the line whose text turned
    // the page gets back the indent it had asked for.
    FileFormat* document = document_writer();
    float left = 0, right = 0, first = 0;
    if (document != nullptr) {
      document->GetCurrentIndents(&left, &right, &first);
      document->IndentsAtLineStart();
    }
    // The line that turned the page keeps its font too (a table set
    // smaller than the page goes on in it), not the footer's.
    const double scale = get_font_scale();
    const std::int16_t style = get_font_style();
    draw_remembered_footer();
    if (document_breaks) set_presentation_font(scale, style);
    if (document != nullptr) document->SetCurrentIndents(left, right, first);
    starting_page = was_starting;
  }
  if (document_breaks) {
    export_next_page();
  } else {
    start_next_page();
    if (FileFormat* document = document_writer()) document->ResumeColumns();
  }
}

namespace {
// What every text does first: it clears `page_full` and carries out a pending
// page break (Word and WordPerfect get every page, and break theirs).
void take_pending_break() {
  page_full = 0;
  if (page_break_pending && auto_page_breaks && !starting_page) turn_page(on_word_or_wordperfect());
}

// A text the documents get by their own calls rather than by emit_text
// counts as the page's body text as a drawn one does: the page counts learn
// from it how many lines and year rows each page holds, so that a document's
// page breaks where the printed page does.
void note_written_text(const char* text) {
  if (text != nullptr && std::strspn(text, " \t") != std::strlen(text)) note_body_text(text);
}

// A field's text set by its paragraph (left 0, centre 1, right 2; -1 a run
// of the paragraph), which a document of paragraphs gets rather than
// emit_text: the pending break is taken here as for every other text, so
// that a field starting a page lands on that page.
void paragraph_field_text(const char* text, std::int16_t align) {
  take_pending_break();
  note_written_text(text);
  FileFormat* document = document_writer();
  if (document == nullptr) return;
  if (align < 0)
    document->AddText(or_empty(text), 0, 0);
  else
    document->AddAlignedText(or_empty(text), align);
}

// The page-full test for the pen at y: nine lines of the unscaled font (and
// the lines the page ends early to share its table out) must still fit above
// the bottom of the paper.
void page_full_test(double y, std::int16_t outer_advance) {
  const double scale = get_font_scale();
  if (scale <= 0) return;
  // On a drawn page whose row has a footer, the footer is drawn at the
  // break: the text ends above it. A word processor's page breaks where the
  // printed page does, so that both hold the same lines.
  const bool printed_rule = on_surface() || texts_flow_in_paragraphs() || on_word_or_wordperfect();
  bool full = false;
  if (printed_rule && page_footer_remembered()) {
    full = y > page_text_bottom();
  } else {
    const double needed = (9 + balanced_early_lines()) * unscaled_line() + y - page_top;
    full = needed > static_cast<double>(paper_length_units()) * zoom;
  }
  if (full && !starting_page && auto_page_breaks && !outer_advance && output_device != OUTPUT_EXCEL) {
    page_break_pending = 1;
    page_full = 1;
  }
}

void draw_line(int x1, int y1, int x2, int y2) {
  if (auto& wide = output_hooks().draw_wide_line) {
    wide(x1, y1, x2, y2, 0);
  } else if (draw_dc != nullptr) {
    draw_dc->move_to(x1, y1);
    draw_dc->line_to(x2, y2);
  }
}

int column_width(int start, int end, int total) {
  const int count = end - start + 1;
  return count > 0 ? total / count : 0;
}

// In a document of column sections a row of a column layout is one section:
// a first column for the label, then one column per value.
void begin_column_row(int start, int end, int first_width, int cw) {
  if (FileFormat* document = document_writer()) document->BeginColumns(end - start + 2, first_width, cw);
}

std::string number_text(double x, int precision, int dollar) {
  char buffer[64];
  format_number(x, buffer, 0, static_cast<std::int16_t>(precision), static_cast<std::int16_t>(dollar));
  return buffer;
}

// Where a text in a large font would run into the next one, it steps down
// (5% a step, to 60%) until it fits in `room`; `write` sets it. (It keeps the
// line's top, as the other texts of a row do.)
template <class Write>
void write_stepped_down(const char* text, int room, Write write) {
  const double scale = get_font_scale();
  const std::int16_t style = get_font_style();
  for (int step = 1; step <= 8 && measured_width(text) > room; ++step)
    set_presentation_font(scale * (1 - step / 20.0), style);
  write();
  if (get_font_scale() != scale) set_presentation_font(scale, style);
}

}  // namespace

void write_step_reference(const char* reference, int c, int w) {
  // Documents and exports set the reference in their own columns.
  if (on_export() || document_writer() != nullptr) {
    write_left_at(reference, c, w);
    return;
  }
  const int room = w > 0 ? columns_to_units(w, 0) - measured_width(" ") : measured_width(reference);
  write_stepped_down(reference, room, [&] { write_left_at(reference, c, w); });
}

// A row's label in its d columns before the row's figures: in a large font
// it would run into the first figure (right in a field of `field` columns
// after the label's, `first` its text), so it steps down (5% a step, to 60%)
// until a blank parts them.
void write_row_label(const char* label, int d, const std::string& first, int field) {
  if (on_export() || document_writer() != nullptr || first.empty()) {
    write_left(label, d);
    return;
  }
  const int room = d > 0 ? columns_to_units(d + field, 0) - measured_width(first.c_str()) - measured_width(" ")
                         : measured_width(label);
  write_stepped_down(label, room, [&] { write_left(label, d); });
}

void write_row_label_cell(const char* label, int d, const std::string& first, int field) {
  write_row_label(label, d, first, field);
  column_break_here();
}

namespace {
// A row after its numbered reference: on RTF the reference joined to the
// label (at column `rtf_column`), elsewhere "[k]" in w columns at column c and
// the row at column 0 after it.
template <class Row>
void numbered_row(int k, const char* label, int c, int w, int rtf_column, Row row) {
  std::string reference;
  if (numbered_label(reference, k, label)) {
    row(reference.c_str(), rtf_column);
    return;
  }
  write_step_reference(reference.c_str(), c, w);
  row(label, 0);
}
}  // namespace

// ---- pen movement and cells

void advance_columns(int n) {
  pos_x += columns_to_units(n, 0);
  append_blanks(n);
}

void skip_text_width(const char* text) { pos_x += measured_width(or_empty(text)); }

void move_to_column(int n) {
  advance_columns(n);
  if (on_export()) export_indent(n);
}

void move_to_column_end_cell(int n) {
  advance_columns(n);
  column_break_here();
  if (on_export()) export_indent(n);
}

void skip_cell(int n) {
  advance_columns(n);
  if (on_export() && n > 0) export_blanks(n);
}

void skip_cell_end_column(int n) {
  advance_columns(n);
  column_break_here();
  if (on_export() && n > 0) export_blanks(n);
}

void skip_cells(int n, int count) {
  for (int i = 0; i < count; ++i) skip_cell_end_column(n);
}

void skip_word_cell(int n) {
  advance_columns(n);
  if (on_word_or_wordperfect() && n > 0) export_blanks(n);
}

// Workbook cells stand where their texts stand on the page, so a skipped
// cell is no longer needed to line a figure up with its heading.
void skip_excel_cell(int) {}

int excel_width_if(int n, int flag) { return flag && output_device == OUTPUT_EXCEL ? n : 0; }

void skip_indent_cell(int a, int b) {
  advance_columns(a + b);
  if (on_export()) {
    export_indent(a);
    if (b > 0) export_blanks(b);
  }
}

void skip_indent_cell_end_column(int a, int b) {
  advance_columns(a + b);
  column_break_here();
  if (on_export()) {
    export_indent(a);
    if (b > 0) export_blanks(b);
  }
}

void skip_indent_two_cells(int a, int b, int c) {
  advance_columns(a + b);
  column_break_here();
  advance_columns(c);
  column_break_here();
  if (on_export()) {
    export_indent(a);
    if (b > 0) export_blanks(b);
    if (c > 0) export_blanks(c);
  }
}

void advance_columns_end_column(int n) {
  advance_columns(n);
  column_break_here();
}

void end_columns_advance_lines(int n) {
  if (texts_flow_in_paragraphs()) {
    // The return to one column counts as one of the lines, and like a line
    // advance it may fill the page: a table of column rows breaks where the
    // printed page does.
    if (FileFormat* document = document_writer()) document->EndColumns();
    if (auto_page_breaks || !output_suppressed) page_full_test(pos_y, in_line_advance);
    if (n >= 2) advance_lines(n - 1);
  } else if (n > 0) {
    advance_lines(n);
  }
}

// ---- texts in fields

void put_chart_text(const char* label, const char* value, int n, int mode, int units) {
  label = or_empty(label);
  value = or_empty(value);
  const int field = columns_to_units(n, units);
  const int width = measured_width(label);
  const int length = length_of(label);
  const bool drawn = !texts_flow_in_paragraphs() && !on_export();  // devices that get the text by emit_text
  switch (mode) {
    case FIELD_CENTER_NOFILL:
    case FIELD_CENTER:
      if (texts_flow_in_paragraphs()) paragraph_field_text(label, 1);
      if (on_export()) {
        export_text_center(label, n);
        note_written_text(label);
      }
      if (width < field) pos_x += (field - width) / 2;
      if (length < n) append_blanks((n - length) / 2);
      keep_field_apart(label);
      if (drawn) emit_text(label);
      if (mode == FIELD_CENTER) {
        if (length < n) append_blanks(n - length - (n - length) / 2);
        if (width < field) pos_x += field - (field - width) / 2 - width;
      }
      break;
    case FIELD_RIGHT:
      if (texts_flow_in_paragraphs()) paragraph_field_text(label, 2);
      if (length < n) append_blanks(n - length);
      if (on_export()) {
        export_text_right(label, n);
        note_written_text(label);
      }
      // A text wider than its field starts before it.
      pos_x += field - width;
      keep_field_apart(label);
      if (drawn) emit_text(label);
      break;
    case FIELD_LEFT:
      if (texts_flow_in_paragraphs()) paragraph_field_text(label, 0);
      if (on_export()) {
        export_text_left(label, n);
        note_written_text(label);
      }
      keep_field_apart(label);
      if (drawn) emit_text(label);
      append_blanks(n - length);
      pos_x += field - width;
      break;
    case FIELD_LABEL_VALUE:
      if (texts_flow_in_paragraphs()) {
        take_pending_break();
        if (FileFormat* document = document_writer()) document->AddLabelValueRow(label, value);
      }
      if (on_export()) export_label_value(label, value, n);
      // Two texts, as drawn: the page counts learn from the value that the
      // line is a row of figures.
      if (!drawn) {
        note_written_text(label);
        note_written_text(value);
      }
      keep_field_apart(label);
      if (drawn && document_writer() == nullptr) {
        // In a large font a long label would run into its figure: it steps
        // down (5% a step, to 60%) until a blank parts them; the figure
        // keeps the row's font so that it lines up with those above it.
        const int room = field > 0 ? field - measured_width(value) - measured_width(" ") : width;
        int label_width = width;
        write_stepped_down(label, room, [&] {
          label_width = measured_width(label);
          emit_text(label);
        });
        append_blanks(n - length - length_of(value));
        pos_x += field - label_width - measured_width(value);
      } else {
        if (drawn) emit_text(label);
        append_blanks(n - length - length_of(value));
        pos_x += field - width - measured_width(value);
      }
      keep_field_apart(value);
      if (drawn) emit_text(value);
      break;
    default: break;
  }
}

void write_centered(const char* text, int n) { put_chart_text(text, "", n, FIELD_CENTER, 0); }
void write_centered_noadvance(const char* text, int n) { put_chart_text(text, "", n, FIELD_CENTER_NOFILL, 0); }
void write_centered_cell(const char* text, int n) {
  write_centered(text, n);
  column_break_here();
}
void write_right(const char* text, int n) { put_chart_text(text, "", n, FIELD_RIGHT, 0); }
void write_right_cell(const char* text, int n) {
  write_right(text, n);
  column_break_here();
}

void write_right_row(const std::vector<std::string>& texts, const std::vector<int>& widths) {
  // In RTF each field after the first starts at a tab, and so does the end
  // of the row, as the formatter ends a column row.
  const auto tab = [](int at, int width) {
    if (!row_texts_join_by_tabs()) return;
    if (FileFormat* document = document_writer()) document->AddTabStop(0, at * 140, width);
    emit_text("\t");
  };
  int before = 0;
  for (std::size_t c = 0; c < texts.size() && c < widths.size(); ++c) {
    if (c > 0) tab(before, widths[c]);
    write_right(texts[c].c_str(), widths[c]);
    before += widths[c];
  }
  tab(before, 0);
}

void write_left(const char* text, int n) { put_chart_text(text, "", n, FIELD_LEFT, 0); }
void write_left_cell(const char* text, int n) {
  write_left(text, n);
  column_break_here();
}
void write_left_at(const char* text, int c, int n) {
  move_to_column(c);
  write_left(text, n);
}
void write_left_cell_at(const char* text, int c, int n) {
  write_left_at(text, c, n);
  column_break_here();
}

void write_integer(int value, int n) {
  const std::string text = std::to_string(value);
  if (n <= 0)
    emit_text(text.c_str());
  else
    write_right(text.c_str(), n);
}

void print_number_cell(double x, int width, int precision, int dollar) {
  print_number(x, static_cast<std::int16_t>(width), static_cast<std::int16_t>(precision),
               static_cast<std::int16_t>(dollar));
  column_break_here();
}

// ---- whole rows

void print_text_line(const char* text, int c, int lines) {
  move_to_column(c);
  emit_text(text);
  advance_lines(lines);
}

void print_centered_line(const char* text, int c, int n, int lines) {
  move_to_column(c);
  put_chart_text(text, "", n, FIELD_CENTER_NOFILL, 0);
  advance_lines(lines);
}

void print_label_value_row(const char* label, const char* value, int c, int n, int lines) {
  move_to_column(c);
  put_chart_text(label, value, n, FIELD_LABEL_VALUE, 0);
  // The RTF row ends its own paragraph.
  advance_lines(texts_flow_in_paragraphs() ? lines - 1 : lines);
}

void print_number_row(const char* label, double x, int precision, int dollar, int c, int n, int lines) {
  print_label_value_row(label, number_text(x, precision, dollar).c_str(), c, n, lines);
}

void print_integer_row(const char* label, int value, int c, int n, int lines) {
  print_label_value_row(label, std::to_string(value).c_str(), c, n, lines);
}

void print_percent_row(const char* label, double x, int precision, int c, int n, int lines) {
  print_label_value_row(label, percent_text(x, -precision).c_str(), c, n, lines);
}

void print_percent_row_fixed(const char* label, double x, int decimals, int c, int n, int lines) {
  print_label_value_row(label, (number_text(x, decimals, 0) + "%").c_str(), c, n, lines);
}

void print_numbered_number_row(int k, const char* label, double x, int precision, int dollar, int bold, int c, int w,
                               int n, int lines) {
  std::string reference;
  if (numbered_label(reference, k, label)) {
    print_number_row(reference.c_str(), x, precision, dollar, 0, n, lines);
    return;
  }
  write_step_reference(reference.c_str(), c, w);
  if (bold) set_font_bold(1);
  print_number_row(label, x, precision, dollar, 0, n, lines);
  if (bold) set_font_plain(1);
}

void print_numbered_integer_row(int k, const char* label, int value, int c, int w, int n, int lines) {
  numbered_row(k, label, c, w, c,
               [&](const char* row_label, int column) { print_integer_row(row_label, value, column, n, lines); });
}

void print_numbered_text_row(int k, const char* label, const char* value, int c, int w, int n, int lines) {
  numbered_row(k, label, c, w, 0,
               [&](const char* row_label, int column) { print_label_value_row(row_label, value, column, n, lines); });
}

void print_numbered_percent_row(int k, const char* label, double x, int precision, int c, int w, int n, int lines) {
  numbered_row(k, label, c, w, 0, [&](const char* row_label, int column) {
    print_percent_row(row_label, x, precision, column, n, lines);
  });
}

void print_numbered_percent_row_fixed(int k, const char* label, double x, int decimals, int c, int w, int n,
                                      int lines) {
  numbered_row(k, label, c, w, 0, [&](const char* row_label, int column) {
    print_percent_row_fixed(row_label, x, decimals, column, n, lines);
  });
}

void print_label_text_number_row(const char* label, const char* text, double x, int precision, int dollar, int c, int n,
                                 int lines) {
  move_to_column(c);
  set_font_bold(1);
  const int label_width = emit_text(label);
  set_font_plain(1);
  const int text_width = emit_text(text);
  const std::string number = number_text(x, precision, dollar);
  set_font_bold(1);
  const int number_width = measured_width(number);
  const int number_length = static_cast<int>(number.size());
  if (on_word_or_wordperfect()) {
    export_text_left(" ", n - number_length);
  } else if (output_device == OUTPUT_EXCEL) {
    export_text_left(" ", (n - number_length) / 2);
  } else {
    pos_x += columns_to_units(n, 0) - label_width - text_width - number_width;
    // The plain-text line counts characters, as the label and value row does.
    append_blanks(n - length_of(label) - length_of(text) - number_length);
  }
  emit_text(number.c_str());
  set_font_plain(1);
  advance_lines(lines);
}

void print_text_pair_line(const char* text1, const char* text2, int c) {
  const std::string line = std::string(or_empty(text1)) + or_empty(text2) + ".";
  print_text_line(line.c_str(), c, 1);
}

void print_text_integer_line(const char* text, int value, int c) {
  std::string line = or_empty(text);
  append_integer(line, value);
  line += ".";
  print_text_line(line.c_str(), c, 1);
}

void print_text_percent_line(const char* text, double fraction, int decimals, int c) {
  std::string line = or_empty(text);
  append_percent(line, fraction, decimals);
  line += ".";
  print_text_line(line.c_str(), c, 1);
}

namespace {
// A pen move taken from the font's ascent is rounded in the count's pixels:
// the ascent rounds to another share of the line in the printer's pixels.
int layout_text_height() {
  return static_cast<int>(std::lround(text_height * count_resolution / measure_logpixels_y()));
}
}  // namespace

void draw_rule(char ch, int c, int n, int lines) {
  std::optional<platform::PenSpec> old_pen;
  if (on_surface() && draw_dc != nullptr) old_pen = draw_dc->select_pen({platform::PS_SOLID, 0, text_colour()});
  if (on_export()) {
    SetIndents(c, 0, 0);
    export_rule_line(ch, static_cast<std::int16_t>(n), 0, 0);
    // WordPerfect's indents add up and are back at the margins after the
    // rule's line: taking the indent off again would move the next line.
    if (output_device != OUTPUT_WORDPERFECT) SetIndents(-c, 0, 0);
  }
  advance_columns(c);
  const int field = columns_to_units(n, 0);
  const bool writing = !output_suppressed;
  chart_line_blanks = -1;
  FileFormat* const document = writing ? document_writer() : nullptr;
  // A document sets the rule on a line of its own: the line under it is
  // only what the pen's move back up leaves of one, or each rule of a page
  // would push the document's lines a half line further down than the
  // program's (a full page's last lines into its footer).
  const auto rule_line = [&](double raised) {
    if (document != nullptr && line_height > 0) document->ShortBlankLine((line_height - raised) / line_height);
  };
  if (ch == '-' || ch == '_') {
    const double raised = count_pixels_to_device(std::trunc(layout_text_height() / 2));
    pos_y -= raised;
    if (writing) {
      if (document != nullptr) {
        document->TopBorder(1);
        document->AddCharacterRule(ch, n);
        rule_line(raised);
      }
      if (on_surface()) {
        // The pen's line is measured from the bottom of a text, but our texts
        // hang from the pen: the rule goes one text height lower, between the
        // lines it separates, not through the text above it.
        const int y = static_cast<int>(pos_y + text_height);
        draw_line(static_cast<int>(pos_x), y, static_cast<int>(pos_x) + field, y);
      }
    }
    pos_x += field;
  } else if (ch == '=') {
    const int gap = std::min(std::max(2, static_cast<int>(text_height / 5)), static_cast<int>(text_height - 2));
    const int layout_height = layout_text_height();
    const int layout_gap = std::min(std::max(2, layout_height / 5), layout_height - 2);
    const double raised = layout_gap < layout_height ? count_pixels_to_device((layout_height - layout_gap) / 2) : 0;
    pos_y -= raised;
    if (writing) {
      if (document != nullptr) {
        document->TopBorder(2);
        document->AddCharacterRule('=', n);
        rule_line(raised);
      }
      if (on_surface()) {
        const int x = static_cast<int>(pos_x), y = static_cast<int>(pos_y + text_height);  // as for '-'
        draw_line(x, y - gap, x + field, y - gap);
        draw_line(x, y, x + field, y);
      }
    }
    pos_x += field;
  } else if (text_in_character_columns()) {
    emit_repeated_char(ch, n);
  } else if (const int width = char_extent(ch); width > 0) {
    emit_repeated_char(ch, field / width);
  }
  advance_lines(lines);
  if (old_pen) draw_dc->select_pen(*old_pen);
}

// ---- column layouts

void print_column_headings(const char* const* titles, int start, int end, int c, int total, int lines) {
  const int cw = column_width(start, end, total);
  begin_column_row(start, end, c, cw);
  move_to_column(c);
  for (int i = start; i <= end; ++i) {
    column_break_here();
    skip_excel_cell(10);
    write_centered(titles[i], cw);
  }
  end_columns_advance_lines(lines);
}

void print_centered_texts(const char* label, int start, int end, int c, int d, int total,
                          const std::function<std::string(int)>& text_of) {
  const int cw = column_width(start, end, total);
  begin_column_row(start, end, c + d, cw);
  move_to_column(c);
  if (texts_flow_in_paragraphs() && length_of(label) == 0)
    skip_cell(d);
  else
    write_left(label, d);
  for (int i = start; i <= end; ++i) {
    column_break_here();
    write_centered(text_of(i).c_str(), cw);
  }
}

void print_value_headings(const char* const* titles, int start, int end, int c, int total, int lines) {
  const int cw = column_width(start, end, total);
  begin_column_row(start, end, c, cw);
  move_to_column(c);
  for (int i = start; i <= end; ++i) {
    column_break_here();
    // Titles end 4 columns right of the column's middle.
    const int field = std::max(cw / 2 + 4, length_of(titles[i]));
    write_right(titles[i], field);
    skip_cell(cw - field);
  }
  end_columns_advance_lines(lines);
}

void print_value_headings_shifted(const char* const* titles, int start, int end, int c, int total, int lines) {
  const int cw = column_width(start, end, total);
  begin_column_row(start, end, c, cw);
  move_to_column(c + cw / 2 - cw + 4);
  for (int i = start; i <= end; ++i) {
    column_break_here();
    write_right(titles[i], cw);
  }
  end_columns_advance_lines(lines);
}

void double_spread(const char* label, int show_label, const double* values, int start, int end, int c, int d, int total,
                   int kind, int precision) {
  int allowance = 0;
  if (kind == 2) {
    allowance = 4 - precision;
  } else if (kind == 0 || kind == 1 || kind == 5 || kind == 7) {
    allowance = 8;
  } else {
    char message[64];
    std::snprintf(message, sizeof message, "Bad chart type %d in double_spread.", kind);
    report_message(message, MSG_FATAL_PROGRAM | MSG_LONGJMP);
    return;
  }
  const int cw = column_width(start, end, total);
  begin_column_row(start, end, c + d, cw);
  move_to_column(c);
  const auto text_of = [&](int i) {
    return kind == 2 ? number_text(values[i], precision, 0) + "%" : number_text(values[i], 0, 1);
  };
  const auto field_of = [&](const std::string& text) {
    return std::max(allowance < cw ? (cw - allowance) / 2 + allowance : cw, static_cast<int>(text.size()));
  };
  if (show_label && !(texts_flow_in_paragraphs() && length_of(label) == 0)) {
    const std::string first = start <= end ? text_of(start) : std::string();
    write_row_label(label, d, first, first.empty() ? 0 : field_of(first));
  } else {
    skip_cell(d);
  }
  for (int i = start; i <= end; ++i) {
    column_break_here();
    if (kind == 2 && on_export()) mark_next_number_percent(1);
    const std::string text = text_of(i);
    const int field = field_of(text);
    write_right(text.c_str(), field);
    skip_cell(cw - field);
  }
  end_columns_advance_lines(1);
}

bool value_left_blank(char kind, double value) {
  return ((kind == 'D' || kind == 'P' || kind == 'Z') && std::fabs(value) < 0.00005) ||
         ((kind == 'z' || kind == 'Z') && value < 0);
}

namespace {
// A shown value of align_double's kind letter: whole dollars or a percent.
std::string aligned_value_text(char kind, double value) {
  return kind == 'd' || kind == 'D' ? number_text(value, 0, 1) : percent_text(value, 1);
}
}  // namespace

void align_double(const double* values, const std::int16_t* marks, int start, int end, int total, char kind, char mark,
                  int counting) {
  if (std::strchr("dDpPzZ", kind) == nullptr || kind == '\0') {
    char message[64];
    std::snprintf(message, sizeof message, "Bad chart type %c in align_double.", kind);
    report_message(message, MSG_FATAL_PROGRAM | MSG_LONGJMP);
    return;
  }
  const int cw = column_width(start, end, total);
  int marked = 0;
  for (int i = start; i <= end; ++i) {
    column_break_here();
    const double value = values[i];
    if (value_left_blank(kind, value)) {
      skip_cell(cw);
      continue;
    }
    const std::string text = aligned_value_text(kind, value);
    int field = std::max(cw / 2 + 4, static_cast<int>(text.size()));
    if (output_device == OUTPUT_EXCEL && i > start && values[i - 1] == 0) field += 10;
    write_right(text.c_str(), field);
    if (marks != nullptr && marks[i]) {
      ++marked;
      const std::string marker = " " + std::string(static_cast<std::size_t>(counting ? marked : 1), mark);
      if (texts_flow_in_paragraphs())
        paragraph_field_text(marker.c_str(), -1);
      else
        write_left(marker.c_str(), cw - field);
    } else {
      skip_cell(cw - field);
    }
  }
  end_columns_advance_lines(1);
}

namespace {
// A row's label in its d columns before figures as align_double sets them:
// the first figure, right in its field, is what a long label would run into
// (none where align_double leaves the cell blank).
void write_label_before_figures(const char* label, int d, const double* values, int start, int end, int total,
                                char kind) {
  std::string first;
  if (start <= end && std::strchr("dDpPzZ", kind) != nullptr && kind != '\0' && !value_left_blank(kind, values[start]))
    first = aligned_value_text(kind, values[start]);
  write_row_label(label, d, first, std::max(column_width(start, end, total) / 2 + 4, static_cast<int>(first.size())));
}
}  // namespace

void print_value_row(const char* label, const double* values, const std::int16_t* marks, int start, int end, int c,
                     int d, int total, char kind, char mark, int counting) {
  const int cw = column_width(start, end, total);
  if (texts_flow_in_paragraphs()) {
    begin_column_row(start, end, c + d, cw);
    paragraph_field_text((std::string("\t") + or_empty(label)).c_str(), -1);
  } else {
    move_to_column(c);
    if (output_device == OUTPUT_EXCEL && length_of(label) == 0)
      advance_columns(d);
    else
      write_label_before_figures(label, d, values, start, end, total, kind);
  }
  align_double(values, marks, start, end, total, kind, mark, counting);
}

void print_value_row_labels(const char* label, const char* text, const double* values, const std::int16_t* marks,
                            int start, int end, int c, int c2, int d, int total, char kind, char mark, int counting) {
  const int cw = column_width(start, end, total);
  if (texts_flow_in_paragraphs()) {
    begin_column_row(start, end, c + d, cw);
    paragraph_field_text((std::string(or_empty(label)) + "\t" + or_empty(text)).c_str(), -1);
  } else {
    write_step_reference(label, c, c2);
    write_label_before_figures(text, d - c2, values, start, end, total, kind);
  }
  align_double(values, marks, start, end, total, kind, mark, counting);
}

// ---- texts built into a caller's buffer

void append_percent(std::string& buffer, double fraction, int decimals) {
  buffer += percent_text(fraction * 100, decimals);
}
void append_integer(std::string& buffer, int value) { buffer += std::to_string(value); }
void append_number(std::string& buffer, double x, int precision, int dollar) {
  buffer += number_text(x, precision, dollar);
}

int numbered_label(std::string& buffer, int k, const char* label) {
  buffer = "[" + std::to_string(k) + "]";
  if (!texts_flow_in_paragraphs()) return 0;
  buffer += "\t";
  buffer += or_empty(label);
  return 1;
}

void emit_repeated_char(char ch, int n) {
  while (n > 0) {
    const int piece = std::min(n, repeat_piece);
    emit_text(std::string(static_cast<std::size_t>(piece), ch).c_str());
    n -= piece;
  }
}

// ---- line and page control

int emit_text(const char* text) {
  take_pending_break();
  if (text != nullptr && *text != '\0') chart_line_blanks = -1;
  if (text != nullptr && std::strspn(text, " ") != std::strlen(text)) note_body_text(text);
  if (output_suppressed) return 0;
  text = or_empty(text);
  if (on_export()) {
    // The guarded call: a workbook's figures become number cells.
    export_text(text);
  } else if (FileFormat* document = document_writer()) {
    document->AddText(text, 0, 0);
  } else if (on_surface() && draw_dc != nullptr) {
    const platform::Colour old = draw_dc->set_text_colour(text_colour());
    draw_dc->text_out(static_cast<int>(pos_x), static_cast<int>(pos_y), text);
    draw_dc->set_text_colour(old);
  }
  const int width = measured_width(text);
  pos_x += width;
  return width;
}

namespace {
// A document's footer follows its page's lines where the pen leaves them,
// and stands at its top on paper whatever the pen has passed: a blank line
// that runs past the footer's top (the one under a full page's last text)
// takes only what is left above the top, so that the footer stands there
// in the document too, and not that much lower.
void shorten_blank_lines_past_the_footer(FileFormat* document, double from, int n) {
  if (document == nullptr || footer_writing || line_height <= 0 || !footer_follows_counted_lines() ||
      !page_footer_remembered() || !auto_page_breaks)
    return;
  const double top = page_footer_top();
  for (int i = 0; i < n; ++i) {
    const double y = from + i * line_height;
    if (y + line_height <= top + 0.5) continue;
    document->ShortBlankLine(std::clamp((top - y) / line_height, 0.01, 1.0));
    if (on_export()) {
      NextLine(1);
    } else {
      document->NextLine();
    }
  }
}
}  // namespace

void advance_lines(int n) {
  if (n == 0) return;
  const std::int16_t outer = in_line_advance;
  in_line_advance = 1;
  if (auto_page_breaks || !output_suppressed) {
    pos_x = left_origin;
    chart_line_blanks = 0;
    const double from = pos_y;
    pos_y += n * line_height;
    page_full_test(pos_y, outer);
    if (!output_suppressed) {
      FileFormat* const document = output_device == OUTPUT_EXCEL ? nullptr : document_writer();
      // The lines that end above the footer's top, then those past it.
      int above = n;
      if (document != nullptr && n > 0 && !footer_writing && footer_follows_counted_lines() && page_footer_remembered())
        while (above > 0 && from + above * line_height > page_footer_top() + 0.5) --above;
      if (on_export()) {
        NextLine(above);
      } else if (document != nullptr) {
        for (int i = 0; i < above; ++i) document->NextLine();
      }
      if (above < n) shorten_blank_lines_past_the_footer(document, from + above * line_height, n - above);
    }
  }
  in_line_advance = outer;
}

void advance_wrapped_line() {
  if (!auto_page_breaks && output_suppressed) return;
  const std::int16_t outer = in_line_advance;
  in_line_advance = 1;
  pos_x = left_origin;
  pos_y += line_height;
  page_full_test(pos_y, outer);
  in_line_advance = outer;
}

void advance_document_lines(int n) {
  if (n == 0 || (!auto_page_breaks && output_suppressed)) return;
  pos_y += n * line_height;
  if (n > 0) page_full_test(pos_y, in_line_advance);
}

namespace {
// The page-full test for the pen at y, the pen staying where it is.
void test_page_full_at(double y) {
  const std::int16_t outer = in_line_advance;
  in_line_advance = 1;
  page_full_test(y, outer);
  in_line_advance = outer;
}
}  // namespace

void check_lines_fit(int n) {
  if (n == 0 || (!auto_page_breaks && output_suppressed)) return;
  test_page_full_at(pos_y + n * line_height);
}

void check_height_fits(double height) {
  if (height <= 0 || (!auto_page_breaks && output_suppressed)) return;
  test_page_full_at(pos_y + height);
}

void break_before_next_text() {
  if (!auto_page_breaks && output_suppressed) return;
  test_page_full_at(std::numeric_limits<double>::infinity());
}

void take_page_break() { take_pending_break(); }

namespace {
// Whether the room `check` asks for is left on the page (false while a break
// is already due); asking begins no page break.
template <typename Check>
bool room_left(const Check& check) {
  if (page_full) return false;
  const std::int16_t pending = page_break_pending;
  check();
  const bool fits = page_full == 0;
  page_full = 0;
  page_break_pending = pending;
  return fits;
}
}  // namespace

bool lines_fit(int n) {
  return room_left([n] { check_lines_fit(n); });
}

double pen_travel(const std::function<void()>& lay_out) {
  double height = 0;
  lay_out_unwritten([&] {
    const double top = pos_y;
    lay_out();
    height = pos_y - top;
  });
  return height;
}

int lines_travelled(const std::function<void()>& lay_out) {
  return static_cast<int>(std::ceil(pen_travel(lay_out) / std::max(1.0, line_height) - 0.001));
}

int lines_free_below(double y) {
  const double pen = pos_y;
  // A page already full here says nothing of the room under y: a table
  // planned at a page's foot asks after the next page's.
  const std::int16_t full = page_full;
  page_full = 0;
  pos_y = y;
  int room = 0;
  while (room < 400 && lines_fit(room + 1)) ++room;
  pos_y = pen;
  page_full = full;
  return room;
}

bool height_fits_below(double y, double height) {
  const double pen = pos_y;
  const std::int16_t full = page_full;
  page_full = 0;
  pos_y = y;
  const bool fits = room_left([height] { check_height_fits(height); });
  pos_y = pen;
  page_full = full;
  return fits;
}

table_breaks plan_table_breaks(int blank_lines, double top, double heads,
                               const std::vector<std::function<void()>>& rows, double notes, double next_body_top) {
  table_breaks plan;
  plan.blank_lines = blank_lines;
  if (!auto_page_breaks || line_height <= 0 || rows.empty()) return plan;
  std::vector<double> row_travel;
  for (const auto& row : rows) row_travel.push_back(pen_travel(row));
  const auto travel_of = [&](std::size_t from, std::size_t to) {
    double t = 0;
    for (std::size_t k = from; k < to; ++k) t += row_travel[k];
    return t;
  };
  // Lines that take `travel` from the pen at y stand on the page: the last
  // one's pen is still inside it (the advance under it, a line of the notes'
  // smaller font or more, needs no room).
  const auto fits = [](double y, double travel) { return lines_free_below(y + travel - 1.9 * line_height) >= 1; };
  // The most blank lines, down to one, under which lines taking `travel`
  // and the notes fit from the pen at y; -1 when none do.
  const auto blanks_within = [&](double y, double travel) {
    int n = blank_lines;
    while (n > 1 && !fits(y, travel + n * line_height + notes)) --n;
    return fits(y, travel + n * line_height + notes) ? n : -1;
  };
  const std::size_t count = rows.size();
  const double whole = top + travel_of(0, count);
  if (const int n = blanks_within(pos_y, whole); n >= 0) {
    plan.blank_lines = n;
  } else if (const int m = blanks_within(next_body_top, whole); m >= 0) {
    plan.blank_lines = m;
    plan.table_on_next_page = true;
  } else {
    // A table of which not even the first row fits here starts the next
    // page and is parted from there (its blank lines over the heads fall
    // away at the page's top).
    const bool none_here = !fits(pos_y, top + travel_of(0, 1));
    const double y = none_here ? next_body_top : pos_y, first_top = none_here ? heads : top;
    // As many rows here as fit, and enough carried along to read (three,
    // else fewer) on the next page with the notes.
    for (std::size_t carried = std::min<std::size_t>(3, count - 1); carried >= 1 && !plan.rows_parted; --carried)
      for (std::size_t k = count - carried; k >= 1; --k) {
        const int n = blanks_within(next_body_top, heads + travel_of(k, count));
        if (fits(y, first_top + travel_of(0, k)) && n >= 0) {
          plan.blank_lines = n;
          plan.rows_parted = true;
          plan.first_row_on_next_page = k;
          break;
        }
      }
    if (!plan.rows_parted) plan.blank_lines = std::min(blank_lines, 1);
    if (!plan.rows_parted) {
      // Too long for two pages: rows here, a page of three rows or more,
      // and the last rows (three, else fewer) with the notes on a third;
      // the first page gives up rows before the last holds fewer.
      std::size_t most_here = 0;
      while (most_here < count && fits(y, first_top + travel_of(0, most_here + 1))) ++most_here;
      for (std::size_t carried = std::min<std::size_t>(3, count); carried >= 1 && !plan.three_pages; --carried)
        for (std::size_t here = most_here; here >= 1 && !plan.three_pages; --here)
          for (std::size_t k = count - carried; k >= here + 3; --k) {
            const int n = blanks_within(next_body_top, heads + travel_of(k, count));
            if (fits(next_body_top, heads + travel_of(here, k)) && n >= 0) {
              plan.blank_lines = n;
              plan.three_pages = true;
              plan.first_row_on_next_page = here;
              plan.first_row_on_third_page = k;
              break;
            }
          }
    }
    plan.table_on_next_page = none_here && (plan.rows_parted || plan.three_pages);
  }
  return plan;
}

void lay_out_unwritten(const std::function<void()>& lay_out) {
  const double x = pos_x, y = pos_y;
  // Nothing is written meanwhile: only the count of the line's blanks
  // changes.
  const int blanks = chart_line_blanks;
  const std::int16_t suppressed = output_suppressed, automatic = auto_page_breaks, starting = starting_page;
  const std::int16_t pending = page_break_pending, full = page_full;
  const std::int16_t frames = frame_page_count, begun = frame_page_begun;
  // Suppressed output moves the pen only while page breaks are automatic;
  // a page being started takes no page-full test and no pending break.
  output_suppressed = 1;
  auto_page_breaks = 1;
  starting_page = 1;
  // A text laid out to be measured may set fonts of its own (a note's
  // formatter does); the page goes on in its font, as the documents, which
  // never see the unwritten text, do.
  const double scale = get_font_scale();
  const std::int16_t style = get_font_style();
  lay_out();
  if (get_font_scale() != scale || get_font_style() != style) set_presentation_font(scale, style);
  pos_x = x;
  pos_y = y;
  chart_line_blanks = blanks;
  output_suppressed = suppressed;
  auto_page_breaks = automatic;
  starting_page = starting;
  page_break_pending = pending;
  page_full = full;
  frame_page_count = frames;
  frame_page_begun = begun;
}
