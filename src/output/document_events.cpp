/*
 * Passes what the page producers report on to the document being written, and answers their
 * questions about the device. The table events go straight to the current FileFormat writer and
 * are dropped when there is none. The capabilities keep no state of their own: they test
 * output_device afresh at each call, so an answer changes as soon as the device does.
 */
#include "output/document_events.h"

#include <cmath>

#include "export/export_calls.h"
#include "export/file_format.h"
#include "output/line_writer.h"
#include "output/output_state.h"

void begin_table_row(int cells, int first_width, int other_width) {
  if (FileFormat* document = document_writer()) document->BeginColumns(cells, first_width, other_width);
}

void begin_table_row(std::span<const std::int16_t> widths) {
  if (FileFormat* document = document_writer()) document->BeginColumnsOfWidths(widths);
}

void next_table_column() {
  if (FileFormat* document = document_writer()) document->ColumnBreak();
}

void plain_text_line(const char* text) {
  // emit_text also takes a pending page break and moves the pen by the text's width; on other
  // devices neither happens here.
  if (text_in_character_columns()) emit_text(text);
}

void place_recorded_picture(const std::vector<std::uint8_t>& picture, int width, int height, int goal_width,
                            int goal_height) {
  // RTF also passes the test below, so it must be caught first; its picture gets zeros where the
  // other call passes the pen's height.
  if (texts_flow_in_paragraphs()) {
    if (FileFormat* document = document_writer())
      document->InsertWMF(picture, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height),
                          static_cast<std::int16_t>(goal_width), static_cast<std::int16_t>(goal_height), 0, 0);
  } else if (pictures_stand_in_text()) {
    const int per_inch = measure_logpixels_y();
    // Cuts the pen's height to whole twips: at 600 units an inch, 1001 becomes 2402.4, then 2402
    // twips, about 1.668 inches.
    const double inches = std::trunc(pos_y / (per_inch > 0 ? per_inch : 96) * 1440) / 1440;
    InsertWMF(picture, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height),
              static_cast<std::int16_t>(goal_width), static_cast<std::int16_t>(goal_height), static_cast<float>(inches),
              0);
  }
}

bool texts_flow_in_paragraphs() { return output_device == OUTPUT_RTF; }

bool row_texts_join_by_tabs() { return texts_flow_in_paragraphs(); }

bool table_rows_start_sections() { return texts_flow_in_paragraphs() && document_writer() != nullptr; }

bool text_in_character_columns() { return output_device == OUTPUT_TEXT; }

bool labels_overflow_fields() { return text_in_character_columns(); }

bool document_states_layout() {
  return output_device == OUTPUT_WORD || output_device == OUTPUT_WORDPERFECT || output_device == OUTPUT_EXCEL;
}

bool table_cells_keep_margins() { return output_device == OUTPUT_WORDPERFECT; }

bool figures_in_cells() { return output_device == OUTPUT_EXCEL; }

// Names the two drawn devices, so a newly added device counts as a file unless it is listed here.
bool output_to_file() { return output_device != OUTPUT_SCREEN && output_device != OUTPUT_CHART_PRINT; }

bool pictures_stand_in_text() { return output_device != OUTPUT_TEXT; }

bool pictures_end_with_line() { return output_device != OUTPUT_WORDPERFECT; }

bool footer_follows_counted_lines() {
  return texts_flow_in_paragraphs() || output_device == OUTPUT_WORD || output_device == OUTPUT_WORDPERFECT;
}
