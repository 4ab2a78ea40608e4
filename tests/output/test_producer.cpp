/*
 * Builds a repeatable page of sample output and drives it through a count followed by one
 * rendering run per page. A caller first sets up the shared output globals on a surface, then
 * hands a producer to the driver. The driver resets position and page state before each run and
 * steers the run through the suppression flag and the wanted page. The producer itself knows
 * nothing of pages, so the same calls serve both counting and writing.
 */
#include "output/test_producer.h"

#include <string>

#include "config/config.h"
#include "export/chart_text.h"
#include "export/export_calls.h"
#include "export/rtf.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"

void test_producer(int body_rows) {
  print_centered_line("Field Modes", 0, 60, 2);
  move_to_column(2);
  write_left("left", 10);
  write_centered("middle", 10);
  write_right("right", 10);
  write_centered_noadvance("nofill", 10);
  advance_lines(1);
  // These texts are 20 and 15 characters long but are given a width of 6, which covers text that
  // does not fit its field.
  write_left_at("wider than its field", 2, 6);
  write_right("wide right text", 6);
  advance_lines(1);
  print_label_value_row("Label", "value", 2, 30, 1);
  print_number_row("Principal", 100000, -2, 1, 2, 40, 1);
  print_integer_row("Term of years", 20, 2, 40, 1);
  print_percent_row("Payout rate", 5.25, -2, 2, 40, 1);
  print_percent_row_fixed("Discount rate", 4.2, -1, 2, 40, 1);
  print_numbered_number_row(1, "Gift amount", 50000, -2, 1, 1, 2, 5, 40, 1);
  print_numbered_integer_row(2, "Payments a year", 4, 2, 5, 40, 1);
  print_numbered_text_row(3, "Gender", "female", 2, 5, 40, 1);
  print_numbered_percent_row(4, "Factor", 41.23456, -3, 2, 5, 40, 1);
  print_numbered_percent_row_fixed(5, "Rate", 6.5, -1, 2, 5, 40, 1);
  print_label_text_number_row("Total: ", "all gifts", 1234.5, -2, 1, 2, 40, 1);
  move_to_column(2);
  write_integer(42, 6);
  write_integer(-7, 0);
  advance_lines(1);
  print_text_pair_line("A pair of ", "texts", 2);
  print_text_integer_line("Years in the term: ", 20, 2);
  print_text_percent_line("The rate is ", 0.0525, 2, 2);
  draw_rule('-', 2, 10, 1);
  draw_rule('=', 2, 10, 1);
  draw_rule('*', 2, 10, 1);
  advance_lines(1);

  const char* const titles[] = {"CRAT", "CRUT", "Gift Annuity"};
  print_column_headings(titles, 0, 2, 20, 45, 1);
  print_value_headings(titles, 0, 2, 20, 45, 1);
  print_value_headings_shifted(titles, 0, 2, 20, 45, 1);
  // Both value sets hold a zero in the middle, and the percentages also end on a negative, so each
  // kind below meets these cases.
  const double dollars[] = {125000.4, 0, 98765.7};
  const double percents[] = {5.25, 0, -1.5};
  for (int kind : {0, 1, 5, 7})
    double_spread(("Kind " + std::to_string(kind)).c_str(), 1, dollars, 0, 2, 2, 18, 45, kind, 0);
  double_spread("Kind 2", 1, percents, 0, 2, 2, 18, 45, 2, -2);
  double_spread("hidden", 0, dollars, 0, 2, 2, 18, 45, 0, 0);
  const std::int16_t marks[] = {1, 0, 1};
  for (char kind : {'d', 'D'}) {
    // The label is built a character at a time, so it needs its own terminating zero to be passed
    // as a C string: 'd' gives "d kind".
    const char label[] = {kind, ' ', 'k', 'i', 'n', 'd', '\0'};
    print_value_row(label, dollars, nullptr, 0, 2, 2, 18, 45, kind, '*', 0);
  }
  for (char kind : {'p', 'P', 'z', 'Z'}) {
    const char label[] = {kind, ' ', 'k', 'i', 'n', 'd', '\0'};
    print_value_row(label, percents, nullptr, 0, 2, 2, 18, 45, kind, '*', 0);
  }
  print_value_row("marked", dollars, marks, 0, 2, 2, 18, 45, 'd', '*', 1);
  print_value_row_labels("Year", "one", percents, marks, 0, 2, 2, 8, 18, 45, 'p', '+', 0);
  advance_lines(1);

  // Row 3 holds 3000, 150 and 7.5. With body_rows of zero or less no row is written, and larger
  // counts are what lengthen the run.
  for (int row = 1; row <= body_rows; ++row) {
    const double values[] = {1000.0 * row, 50.0 * row, 2.5 * row};
    print_value_row(("Year " + std::to_string(row)).c_str(), values, nullptr, 0, 2, 2, 18, 45, 'd', '*', 0);
  }
}

// Overwrites the current configuration and output globals, so settings a test wants to change must
// be set after this call. The surface is kept by pointer and must outlive the output.
void begin_test_output(std::int16_t device, std::FILE* file, platform::FakeSurface& surface) {
  *windows_config = default_windows_config();
  output_device = device;
  output_file = file;
  output_suppressed = 0;
  auto_page_breaks = starting_page = 0;
  clear_page_break_flags();
  counting_pass = 0;
  wanted_page = -1;
  page_counter = 0;
  in_line_advance = 0;
  zoom = 1.0;
  set_portrait(1);
  paper_width = 12240;
  paper_length = 15840;
  left_origin = 0;
  pos_x = pos_y = page_top = 0;
  forget_chart_line();
  draw_dc = measure_dc = &surface;
  reset_font_state();
  select_base_font();
  compute_page_metrics();
}

namespace {
// Every run must start from the same state, or its page breaks could fall elsewhere than in the
// counting run.
void start_producer_run() {
  pos_x = pos_y = page_top = 0;
  clear_page_break_flags();
  forget_chart_line();
  // Counting starts at 1, so a run without a page break is one page.
  page_counter = 1;
  auto_page_breaks = 1;
}
}  // namespace

// The producer runs once more than there are pages, four times for three pages, so it must write
// the same lines at each call.
int write_test_document(const std::function<void()>& producer) {
  // The counting pass.
  counting_pass = 1;
  output_suppressed = 1;
  wanted_page = -1;
  start_producer_run();
  producer();
  // Taken now because the next run resets the counter.
  const int pages = page_counter;
  counting_pass = 0;
  auto_page_breaks = 0;

  if (output_device == OUTPUT_RTF) rtf_begin_document(output_file);
  for (int page = 0; page < pages; ++page) {
    if ((output_device == OUTPUT_RTF || output_device == OUTPUT_TEXT) && output_file != nullptr)
      std::fputc('\n', output_file);
    start_producer_run();
    wanted_page = static_cast<std::int16_t>(page + 1);
    // Only the first page is wanted from the start of its run; later runs begin suppressed.
    output_suppressed = page != 0;
    producer();
    auto_page_breaks = 0;
    output_suppressed = 0;
    const bool last = page + 1 == pages;
    // Three pages give three form feeds here, the last page included, but only two RTF page
    // breaks.
    if (output_device == OUTPUT_TEXT && output_file != nullptr) std::fprintf(output_file, "\n%s\n", "\f");
    if (output_device == OUTPUT_RTF && !last) rtf_page_break(output_file);
    if (output_device >= OUTPUT_WORD && output_device <= OUTPUT_EXCEL && !last) PageBreak();
  }
  if (output_device == OUTPUT_RTF) rtf_end_document(output_file);
  wanted_page = -1;
  return pages;
}
