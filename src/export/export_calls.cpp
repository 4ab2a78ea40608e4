#include "export/export_calls.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system.h"
#include "config/block_io.h"
#include "config/config.h"
#include "export/compound_file.h"
#include "export/export_hooks.h"
#include "export/file_format.h"
#include "shell/hooks.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/output_device.h"

std::int16_t export_left_margin = 0;
std::int16_t export_wrapping = 0;
std::int16_t export_percent_mark = 0;
std::int16_t export_line_has_text = 0;

namespace {
// The document being written, for the messages of its saving.
std::string export_document_path;

constexpr const char* add_text_failed = "Error writing external file format in AddText.";

// A character column is 143/1440 inch in every indent of this layer.
float columns_to_inches(int n) { return static_cast<float>(n * 143) / 1440.0f; }

int failed(const char* message) {
  report_message(message, MSG_FATAL_PROGRAM);
  return 0;
}

// The break the line writer left pending, taken before the next text.
void take_pending_page_break() {
  if (!page_break_pending || !auto_page_breaks || starting_page) return;
  if (auto& turn = export_hooks().turn_page)
    turn();
  else
    export_next_page();
}

// What every text call does first; true when the text is to be sent.
bool begin_text() {
  page_full = 0;
  take_pending_page_break();
  return !output_suppressed;
}

const char* blank_if_empty(const char* text) { return text == nullptr || *text == '\0' ? " " : text; }

// The columns of the workbook's label-value row on the line before and on
// this line (0: none).
int label_value_above = 0, label_value_here = 0;

int send_text(const char* text, int n, std::int16_t align, const char* message) {
  if (!begin_text()) return 1;
  if (!send_table_cell(blank_if_empty(text), n, align)) return failed(message);
  export_line_has_text = 1;
  return 1;
}

// One cell of a chart table: a label, or a value that becomes a number cell.
void chart_cell(const char* text) { export_text_left(text, 10); }
void chart_value(double value, std::int16_t decimals, std::int16_t percent_mark) {
  export_percent_mark = percent_mark;
  char text[64];
  format_number(value, text, 0, static_cast<std::int16_t>(-decimals), 0);
  chart_cell(text);
}
}  // namespace

int open_export_document(const char* file, std::int16_t device) {
  export_document_path = file != nullptr ? file : "";
  // Nothing of an earlier document's line carries into this one.
  export_line_has_text = 0;
  export_percent_mark = 0;
  label_value_above = label_value_here = 0;
  if (!CreateOutPutObject(file, device)) {
    char text[600];
    std::snprintf(text, sizeof text, "Error writing external file format in CreateOutPutObject for %s!", file);
    return failed(text);
  }
  if (!writer_open()) {
    // A named pipe, device or folder in the document's place is named for
    // what it is; the folder and its rights are not to blame.
    struct stat existing {};
    if (file != nullptr && ::stat(file, &existing) == 0 && !S_ISREG(existing.st_mode)) {
      const std::string text =
          "Unable to save " + platform::path_text(file) + ". " + save_error_text(file, EISDIR) + ".";
      report_message(text.c_str(), MSG_ERROR);
      return 0;
    }
    char text[800];
    std::snprintf(text, sizeof text,
                  "Unable to create %s as external file in OpenDocument. Check that the folder you set in "
                  "Customize - Setup - File Open/Save Location is a valid path and you have rights to create "
                  "files in that location.",
                  file);
    report_message(text, MSG_ERROR);
    return 0;
  }
  SetMargins(0.25f, 0.25f, 0.25f, 0.25f);
  const auto points = static_cast<std::int16_t>(windows_config->font_size_chosen / 10);
  const presentation_font_bytes font = export_presentation_logfont();
  writer_set_font(points, windows_config->font_face, font.weight, font.charset, font.pitch_family);
  writer_set_style(points, 0, 0, 0);
  return 1;
}

int close_export_document() {
  document_save_error = 0;
  if (writer_close()) return 1;
  if (document_save_error != 0) {
    // The document was whole but could not be saved: say why (a full disk,
    // something else in the file's place); a file that was there is kept.
    const std::string text = "Unable to save " + platform::path_text(export_document_path) + ". " +
                             save_error_text(export_document_path, document_save_error) +
                             ". A file that was there before is kept as it was.";
    report_message(text.c_str(), MSG_ERROR);
    return 0;
  }
  return failed(
      "Error in CloseDocument. If you are using a custom logo, you may need to reduce the file size of your BMP "
      "file.");
}

void discard_export_document() { writer_discard(); }

int export_text_left(const char* text, int n) {
  return send_text(text, n, 0, "Error writing external file format in AddText");
}
int export_text_center(const char* text, int n) { return send_text(text, n, 1, add_text_failed); }
int export_text_right(const char* text, int n) { return send_text(text, n, 2, add_text_failed); }

int export_text(const char* text) {
  if (!begin_text()) return 1;
  if (!send_table_cell(text != nullptr ? text : "", 0, 0)) return failed(add_text_failed);
  export_line_has_text = 1;
  return 1;
}

int export_label_value(const char* label, const char* value, int n) {
  if (!begin_text()) return 1;
  if (output_device == OUTPUT_EXCEL) {
    // A row without a label goes on with the value of the row above (the
    // timing under a payment schedule). The pages widen it for the workbook
    // to step over the missing label's cell; the cells stand where their
    // texts stand, so it keeps the row above's columns and its value the
    // column of the value above.
    if ((label == nullptr || *label == '\0') && label_value_above > 0) n = std::min(n, label_value_above);
    label_value_here = n;
  }
  const int label_columns = (n + 1) / 2;
  const int value_columns = n / 2 + (output_device == OUTPUT_EXCEL ? 10 : 0);
  if (!send_table_cell(blank_if_empty(label), label_columns, 0) ||
      !send_table_cell(blank_if_empty(value), value_columns, 2))
    return failed(add_text_failed);
  export_line_has_text = 1;
  return 1;
}

int export_blanks(int n) { return n == 0 ? 1 : export_text_left(" ", n); }

int NextLine(int count) {
  if (output_suppressed) return 1;
  for (int i = 0; i < count; ++i)
    if (!writer_next_line()) return failed("Error writing external file format in NextLine.");
  export_line_has_text = 0;
  if (count > 0) {
    label_value_above = count == 1 ? label_value_here : 0;
    label_value_here = 0;
  }
  return 1;
}

int PageBreak() {
  if (output_suppressed) return 1;
  FileFormat* writer = get_export_writer();
  if (writer == nullptr || !writer->PageBreak()) failed("Error writing external file format in PageBreak.");
  export_line_has_text = 0;
  label_value_above = label_value_here = 0;
  return 1;
}

int export_next_page() {
  float left = 0, right = 0, first = 0;
  if (!writer_get_current_indents(&left, &right, &first)) return 0;
  if (!writer_set_current_indents(0, 0, 0)) return 0;
  PageBreak();
  export_start_next_page();
  return writer_set_current_indents(left, right, first);
}

int SetIndents(int a, int b, int c) {
  if (output_suppressed || export_line_has_text) return 1;
  if (c != 0 && !export_wrapping) {
    a = c;
    c = 0;
  }
  const float right = columns_to_inches(b), first = columns_to_inches(c);
  if (export_left_margin < a && !export_wrapping) {
    // The page's margin is the paragraph's indent; the columns beyond it are
    // a blank cell, so the text lines up with the chart's columns.
    if (!writer_set_indents(columns_to_inches(export_left_margin), right, first))
      return failed("Error writing external file format in SetIndents.");
    return export_blanks(a - export_left_margin);
  }
  if (!writer_set_indents(columns_to_inches(a), right, first))
    return failed("Error writing external file format in SetIndents.");
  return 1;
}

int export_indent(int n) {
  if (output_suppressed || export_line_has_text) return 1;
  return SetIndents(n, 0, 0);
}

int export_pad_to_column(int column) {
  take_pending_page_break();
  if (!output_suppressed) writer_pad_to_column(static_cast<std::int16_t>(column));
  return 1;
}

void export_set_wrapping(std::int16_t on) {
  if (output_suppressed) return;
  writer_set_wrap_mode(on);
  export_wrapping = on;
}

int set_export_left_margin(int n) {
  export_left_margin = static_cast<std::int16_t>(n);
  return n;
}

int SetPageSpan(std::int16_t columns) {
  if (!writer_set_page_span(columns)) return failed("Error writing external file format in SetPageSpan");
  return 1;
}

int SetPageIndent2(std::int16_t columns) {
  if (!writer_set_page_indent2(columns)) return failed("Error writing external file format in SetPageIndent2");
  return 1;
}

int SetMargins(float left, float right, float top, float bottom) {
  if (output_suppressed) return 1;
  if (!writer_set_margins(left, right, top, bottom)) return failed("Error writing external file format in SetMargins.");
  return 1;
}

int SetFont(std::int16_t points, const char* face, std::int16_t weight, std::uint8_t charset,
            std::uint8_t pitch_family) {
  if (output_suppressed) return 1;
  if (!writer_set_font(points, face, weight, charset, pitch_family))
    return failed("Error writing external file format in SetFont");
  return 1;
}

int SetStyle(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline) {
  if (output_suppressed) return 1;
  if (!writer_set_style(points, bold != 0, italic != 0, underline != 0))
    return failed("Error writing external file format in SetStyle.");
  return 1;
}

int export_rule_line(char ch, std::int16_t columns, std::int16_t before, std::int16_t after) {
  if (output_suppressed) return 1;
  std::int16_t style = 0;
  switch (ch) {
    case '-':
    case '_': style = 1; break;
    case '*': style = 2; break;
    case '=': style = 3; break;
    default: return 1;
  }
  writer_insert_rule(style, columns, before, after);
  return 1;
}

int InsertWMF(const std::vector<std::uint8_t>& picture, std::int16_t x, std::int16_t y, std::int16_t width,
              std::int16_t height, float top, std::int16_t align) {
  if (output_suppressed) return 1;
  export_indent(export_left_margin);
  if (!writer_insert_wmf(picture, x, y, width, height, top, align))
    return failed("Error writing external file format in InsertWMF.");
  export_indent(-export_left_margin);
  return 1;
}

int IsNarrative(std::int16_t on) {
  if (output_suppressed) return 1;
  if (!writer_is_narrative(on)) return failed("Error writing external file format in IsNarrative.");
  return 1;
}

int SetChartName(const char* name) {
  if (output_suppressed) return 1;
  if (!writer_set_chart_name(name)) return failed("Error writing external file format in SetChartName.");
  return 1;
}

void mark_next_number_percent(std::int16_t on) { export_percent_mark = on; }

int SendDoubleNumber(double value, std::int16_t decimals, std::int16_t kind) {
  // Without a writer no document is being written: the number belongs to a
  // page drawn meanwhile (the view repainting while a workbook is saved).
  if (output_suppressed || get_export_writer() == nullptr) return 1;
  if (!writer_send_number(value, decimals, export_percent_mark ? std::int16_t{2} : kind))
    return failed("Error writing external file format in SendDoubleNumber.");
  export_percent_mark = 0;
  return 1;
}

int SendSum(std::int16_t first, std::int16_t last) {
  if (output_device != OUTPUT_EXCEL || output_suppressed || get_export_writer() == nullptr) return 1;
  if (!writer_send_sum(first, last)) return failed("Error writing external file format in SendSum.");
  return 1;
}

void install_export_shell_hooks() {
  shell_hooks().SendDoubleNumber = [](double value, std::int16_t decimals, std::int16_t format) {
    return static_cast<std::int16_t>(SendDoubleNumber(value, decimals, format));
  };
}

void export_bar_chart_data(const double* series1, const double* series2, const double* series3, int rows, int columns,
                           const char* const* column_labels, const char* const* row_labels, std::int16_t decimals) {
  if (output_suppressed) return;
  const std::int16_t percent_mark = export_percent_mark;
  chart_cell(" ");
  for (int j = 0; j < columns; ++j) {
    const char* label = column_labels != nullptr && column_labels[j] != nullptr ? column_labels[j] : "";
    chart_cell(std::strlen(label) > 4 ? label + 4 : "");  // past the label's four-character prefix
  }
  NextLine(1);
  const double* series[3] = {series1, series2, series3};
  for (int i = 0; i < rows && i < 3; ++i) {
    if (row_labels == nullptr)
      chart_cell(" ");
    else if (row_labels[i] != nullptr)
      chart_cell(row_labels[i]);
    for (int j = 0; j < columns; ++j) chart_value(series[i][j], decimals, percent_mark);
    NextLine(1);
  }
}

void export_line_chart_data(const double* series1, const double* series2, const double* series3, int count, int years,
                            int first_year, const char* name, const char* const* labels, std::int16_t decimals) {
  if (output_suppressed) return;
  const std::int16_t percent_mark = export_percent_mark;
  const double* series[3] = {series1, series2, series3};
  if (count > 3) count = 3;
  chart_cell(name != nullptr ? name : " ");
  for (int i = 0; i < count; ++i) chart_cell(labels != nullptr && labels[i] != nullptr ? labels[i] : " ");
  NextLine(1);
  for (int y = 0; y < years; ++y) {
    char year[16];
    std::snprintf(year, sizeof year, "%d", first_year + y);
    chart_cell(year);
    for (int i = 0; i < count; ++i) chart_value(series[i][y], decimals, percent_mark);
    NextLine(1);
  }
}
