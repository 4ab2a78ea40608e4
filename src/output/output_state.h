#pragma once
// The one output state of presentation output: the device, the pen on the
// page, the page metrics and the flags that drive counting, page selection and
// page breaks. The line writer, the text formatter, the page frame and the
// graphics all read and write it; pagination, printing, preview and the file
// commands set it up. There is one output at a time and nothing here is
// re-entrant.
//
// Beside these, shell/output_device.h holds what the layers below read:
// `output_device`, `output_suppressed`, `page_break_pending`, `page_full`,
// `output_file`, and the two flags of a producer run: `auto_page_breaks` (set
// while a producer or page check runs: page-full tests may raise the break
// flags and a pending break is carried out) and `starting_page` (set while a
// page is started or its page number or footer written: no page-full test and
// no pending break then).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/surface.h"
#include "shell/output_device.h"

// Pages are being counted; page checks show their messages only now.
extern std::int16_t counting_pass;
// Page number within the current producer run, from 1; the page of the run
// to output (-1 none): the other pages are written with output suppressed.
extern std::int16_t page_counter;
extern std::int16_t wanted_page;
// A producer's entry for page `within` of its run (not while the whole
// presentation is counted): the run's first page is 1, the wanted one
// within + 1, output suppressed unless it is the first.
void begin_page_run(int within);
// Page selection by page ends, for text laid out by the formatter.
extern std::int16_t one_page_mode;
extern std::int16_t page_end_count;
extern std::int16_t one_page_wanted;
extern std::int16_t powerpoint_preview;
// The job being counted or drawn (JOB_PRESENTATION ..., pagination.h).
extern std::int16_t output_job;
extern std::int16_t total_pages;
inline constexpr int max_selected_pages = 20;
extern std::int32_t page_starts[max_selected_pages];
extern std::int16_t page_counts[max_selected_pages];
// Output is headed for paper or a file rather than the preview window.
extern std::int16_t file_output;

// The pen, in device units; every line advance returns to `left_origin`.
extern double pos_x, pos_y;
extern double page_top;
extern std::int16_t left_origin;
// One character column, one line, and the ascent of the text font that
// places rules beside text, in device units.
extern double char_width;
extern double line_height;
extern double text_height;
extern std::int16_t lines_per_page;
// Preview scale; 1.0 while counting and while writing files.
extern double zoom;
// Paper in twips, exchanged while a landscape page is laid out.
extern std::uint32_t paper_width, paper_length;
// The surfaces pages are drawn on and measured on (the same one except while
// a page picture is recorded); null while no output is set up.
extern platform::Surface* draw_dc;
extern platform::Surface* measure_dc;
// Set while a line advance or a fit test runs: a nested one never raises the
// page-break flags.
extern std::int16_t in_line_advance;
// Pages begun by the page frame, and whether one has begun.
extern std::int16_t frame_page_count;
extern std::int16_t frame_page_begun;
// The blanks that start the plain-text line being laid out, counted while
// output is suppressed too (a page break rebuilds them on the next page);
// -1 once a text or rule stands on the line.
extern int chart_line_blanks;

// Clears `page_break_pending` and `page_full`; returns 0.
int clear_page_break_flags();
// The height of a line spaced by `points` on the measuring surface, at the
// zoom; a spacing that is not above 0 is the default font's.
inline constexpr double default_line_spacing = 11.0;
double spaced_line_height(double points);
// The lines of text that fit on a page (one inch of the paper's length left
// over); 32000 on the spreadsheet device, which has no pages. A line of no
// height is measured as a line of the default spacing.
void compute_lines_per_page();
// n character columns in device units (n itself when `units` is set).
int columns_to_units(int n, int units);
// Width of a text or of one character on the measuring surface; without one
// (no output set up) every character is one column wide.
int measured_width(std::string_view text);
int char_extent(char c);
// Resolution of the measuring surface (96 pixels an inch without one).
int measure_logpixels_x();
int measure_logpixels_y();
// The paper's length in device units of the measuring surface, rounded to
// the nearest unit.
long paper_length_units();
// The pages are counted on a screen image of 96 pixels an inch and drawn on
// the printer's finer pixels: what decides where a page breaks is rounded in
// the count's pixels, so that the printed page breaks where the count did.
constexpr int count_resolution = 96;
// `pixels` of the count's resolution in device units of the measuring surface.
double count_pixels_to_device(double pixels);

// Holds `output_file` for its lifetime and closes it on every way out, the
// error exit of a fatal message included.
class OutputFileScope {
 public:
  explicit OutputFileScope(std::FILE* file) { output_file = file; }
  ~OutputFileScope() {
    if (output_file != nullptr) std::fclose(output_file);
    output_file = nullptr;
  }
  OutputFileScope(const OutputFileScope&) = delete;
  OutputFileScope& operator=(const OutputFileScope&) = delete;
};
