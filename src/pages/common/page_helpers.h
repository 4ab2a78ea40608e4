#pragma once
// Small helpers the page producers share: the number of options a page
// shows, the bold face of the page font, an amount in dollars, and the
// start and sums of a year table.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "case/case_records.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "shell/numbers.h"

namespace page_helpers {

// The case's gift options, at most one per option slot.
inline int option_count() { return std::clamp<int>(optlist->num_options, 0, MAX_OPTIONS); }

namespace projection {
// The options a projection page shows: at most its three plans.
inline int option_count() { return std::clamp<int>(optlist->num_options, 0, MAX_PLANS); }
}  // namespace projection

// The page font in bold, or plain again, at the page's font scale.
inline void bold(bool on) {
  if (on)
    set_font_bold(get_font_scale());
  else
    set_font_plain(get_font_scale());
}

// An amount with a dollar sign and thousands separators.
inline std::string dollars(double x, int precision = 0) {
  char text[64];
  format_number(x, text, 0, static_cast<std::int16_t>(precision), 1);
  return text;
}

// An amount as a page prints it: whole dollars, halves away from zero.
inline double whole_dollars(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

// A year table that would start at a page's foot with room for only a year
// or three (a large font under a long block of assumptions) starts on the
// next page: `lines` of blank lines and heads, then its first `years` rows
// (four at most), and fewer where `room`, the lines a page the table goes on
// to holds for it (a large font under a lowered top), takes fewer: at least
// one. A caption over the table asks for the same lines.
inline int year_table_start_lines(int lines, int years, int room = std::numeric_limits<int>::max()) {
  return lines + std::max(1, std::min({years, 4, room - lines}));
}
inline void start_year_table(int lines, int years, int room = std::numeric_limits<int>::max()) {
  check_lines_fit(year_table_start_lines(lines, years, room));
}

// The last two year rows go with the total row (a blank line over it), so
// that a table going on to a page of its own carries more than a year and its
// total. Where the present value's rows stand under the total, only the last
// year goes with it (`lines`: the year's, the blank, the total's and those
// under it): more would be taller than a turned large-font page under a
// lowered top holds. `year` runs up to `last`.
inline void keep_last_years_with_total(int year, int last, int lines = 3, bool two_years = true) {
  if (two_years && year == last - 1 && year > 0) check_lines_fit(lines + 1);
  if (year == last && year > 0) check_lines_fit(lines);
}

// A summed column of a year table. Each row prints the change in the whole
// dollars of the running sum, so the rows a reader adds up by hand give the
// total row, which is the whole dollars of the exact sum, as every other
// page prints it. A row stays within a dollar of its own amount.
class footing_column {
 public:
  double next(double x) {
    exact_ += x;
    const double row = whole_dollars(exact_) - printed_;
    printed_ += row;
    return row;
  }

 private:
  double exact_ = 0, printed_ = 0;
};

}  // namespace page_helpers
