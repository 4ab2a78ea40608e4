#include "output/output_state.h"

#include <algorithm>
#include <cmath>

std::int16_t counting_pass = 0;
std::int16_t page_counter = 0;
std::int16_t wanted_page = -1;
std::int16_t one_page_mode = 0;
std::int16_t page_end_count = 0;
std::int16_t one_page_wanted = 0;
std::int16_t powerpoint_preview = 0;
std::int16_t output_job = 0;
std::int16_t total_pages = 0;
std::int32_t page_starts[max_selected_pages] = {};
std::int16_t page_counts[max_selected_pages] = {};
std::int16_t file_output = 0;

double pos_x = 0, pos_y = 0;
double page_top = 0;
std::int16_t left_origin = 0;
double char_width = 10.0;
double line_height = 12.0;
double text_height = 14.0;
std::int16_t lines_per_page = 59;
double zoom = 1.0;
std::uint32_t paper_width = 12240, paper_length = 15840;
platform::Surface* draw_dc = nullptr;
platform::Surface* measure_dc = nullptr;
std::int16_t in_line_advance = 0;
std::int16_t frame_page_count = 0;
std::int16_t frame_page_begun = 0;
int chart_line_blanks = 0;

namespace {
constexpr int default_resolution = 96;
}

void begin_page_run(int within) {
  if (counting_pass) return;
  page_counter = 1;
  wanted_page = static_cast<std::int16_t>(within + 1);
  output_suppressed = within != 0;
}

int clear_page_break_flags() {
  page_break_pending = 0;
  page_full = 0;
  return 0;
}

int measure_logpixels_x() {
  return measure_dc != nullptr ? measure_dc->device_caps(platform::LOGPIXELSX) : default_resolution;
}
int measure_logpixels_y() {
  return measure_dc != nullptr ? measure_dc->device_caps(platform::LOGPIXELSY) : default_resolution;
}

double count_pixels_to_device(double pixels) { return pixels * measure_logpixels_y() / count_resolution; }

long paper_length_units() {
  return static_cast<long>(std::floor(static_cast<double>(paper_length) * measure_logpixels_y() / 1440.0 + 0.5));
}

double spaced_line_height(double points) {
  // A spacing of no height (a font size or a manual spacing of 0, or not a
  // number from a damaged setting) would put every line of a page in one
  // place and the page would never fill.
  if (!(points > 0 && std::isfinite(points))) points = default_line_spacing;
  return measure_logpixels_y() * (points * 1.17 / 72.0) * zoom;
}

void compute_lines_per_page() {
  constexpr double most_lines = 32000;
  if (output_device == OUTPUT_EXCEL) {
    lines_per_page = static_cast<std::int16_t>(most_lines);
    return;
  }
  const double printable =
      std::floor(static_cast<double>(static_cast<long>(paper_length) - 1440) * measure_logpixels_y() / 1440.0 + 0.5);
  const double height = line_height > 0 && std::isfinite(line_height) ? line_height : spaced_line_height(0);
  const double lines = std::trunc(printable / height * zoom);
  lines_per_page =
      static_cast<std::int16_t>(std::isfinite(lines) ? std::clamp(lines, -most_lines, most_lines) - 1 : -1);
}

int columns_to_units(int n, int units) {
  if (units != 0) return n;
  return static_cast<int>(n * char_width);
}

int measured_width(std::string_view text) {
  if (text.empty()) return 0;
  if (measure_dc == nullptr) return static_cast<int>(static_cast<double>(text.size()) * char_width);
  return measure_dc->text_extent(text).cx;
}

int char_extent(char c) { return measured_width(std::string_view(&c, 1)); }
