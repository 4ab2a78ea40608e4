#include "pages/common/projection_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "calc/result_records.h"
#include "case/case_records.h"
#include "export/export_calls.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "pages/common/page_helpers.h"
#include "shell/numbers.h"

int projection_years() { return std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1); }

const double* option_series(int slot, int yearly_slot) {
  if (slot < 0 || slot >= MAX_PLANS) return nullptr;
  return yearly_doubles(yearly_results, slot, yearly_slot);
}

double series_at(const double* series, int year) { return series != nullptr ? series[year] : 0; }

double series_sum(const double* series, int n) {
  double sum = 0;
  for (int k = 0; series != nullptr && k <= n; ++k) sum += series[k];
  return sum;
}

void table_bold(bool on) {
  if (on)
    set_font_bold(get_font_scale());
  else
    set_font_plain(get_font_scale());
}

double year_table_font_scale(const std::vector<std::string>& heads, const std::vector<std::string>& figures, int column,
                             bool word_processors_too) {
  const double page = get_font_scale();
  const bool measured = !output_to_file() || (word_processors_too && document_states_layout() && !figures_in_cells());
  if (!measured) return page;
  return fitted_table_font_scale(heads, figures, column);
}

namespace {
// How far apart two figures stand in the font set now: a blank, or a
// quarter of the font's height and a pixel where that is more.
int figure_clearance() {
  const int line = measure_dc != nullptr ? measure_dc->text_metrics().height : 0;
  return std::max(measured_width(" "), line > 0 ? (line + 3) / 4 + 1 : 0);
}
}  // namespace

double fitted_table_font_scale(const std::vector<std::string>& heads, const std::vector<std::string>& figures,
                               int column, bool quarter_line) {
  const double page = get_font_scale();
  if (column < 2) return page;
  const std::int16_t style = get_font_style();
  const int width = columns_to_units(column, 0);
  const auto fit = [](const std::vector<std::string>& texts, int room) {
    return std::all_of(texts.begin(), texts.end(),
                       [room](const std::string& text) { return measured_width(text) <= room; });
  };
  double scale = page;
  for (int step = 0;; ++step) {
    scale = page * (1 - step / 20.0);
    const auto room = [&] { return width - (quarter_line ? figure_clearance() : measured_width(" ")); };
    set_font_plain(scale);
    bool fits = fit(heads, room());
    set_font_bold(scale);
    fits = fits && fit(figures, room());
    if (fits || step == 8) break;
  }
  set_presentation_font(page, style);
  return scale;
}

double year_field_font_scale(const std::vector<std::string>& labels, const std::vector<std::string>& first_figures,
                             int field, int column) {
  const double page = get_font_scale();
  if (output_to_file()) return page;
  const std::int16_t style = get_font_style();
  const int room = columns_to_units(field + column, 0);
  const auto widest = [](const std::vector<std::string>& texts) {
    int most = 0;
    for (const std::string& text : texts) most = std::max(most, measured_width(text));
    return most;
  };
  double scale = page;
  for (int step = 0; step <= 8; ++step) {
    scale = page * (1 - step / 20.0);
    set_font_bold(scale);
    const int clear = figure_clearance();
    const int figure = widest(first_figures);
    const int label = widest(labels);
    if (label + clear + figure <= room) break;
  }
  set_presentation_font(page, style);
  return scale;
}

namespace {
// A text without the blanks it is padded with.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

row_figures_font::row_figures_font(const std::vector<std::string>& figures, int column)
    : row_scale_(get_font_scale()), style_(get_font_style()), scale_(row_scale_) {
  if (output_to_file() || figures.empty()) return;
  // Measured in the row's own style: a bold total row steps down where its
  // plain rows need not.
  const int room = columns_to_units(column, 0);
  const auto fit = [&] {
    const int clear = figure_clearance();
    return std::all_of(figures.begin(), figures.end(),
                       [&](const std::string& figure) { return measured_width(trimmed(figure)) + clear <= room; });
  };
  if (fit()) return;
  for (int step = 1; step <= 8; ++step) {
    scale_ = row_scale_ * (1 - step / 20.0);
    set_presentation_font(scale_, style_);
    if (fit()) break;
  }
}

row_figures_font::~row_figures_font() {
  if (scale_ != row_scale_) set_presentation_font(row_scale_, style_);
}

namespace {
// The size (tenths of a point) a turned table in a font larger than the
// largest it keeps is set in: at 14.3 points, the largest a year table
// keeps, a turned page of a comparison's heads (three options' names over
// their columns) holds two or three years; at 12 six or more.
constexpr double turned_table_size = 120;
}  // namespace

double turned_table_share(double largest) {
  const double size = get_font_scale() * get_base_font_size();
  return !is_portrait() && !output_to_file() && size > largest && line_height > 0 ? turned_table_size / size : 1;
}

turned_year_table::turned_year_table(double font, double largest, bool sets_font)
    : share_(turned_table_share(largest)),
      font_(font),
      page_line_(line_height),
      page_text_(text_height),
      page_scale_(get_font_scale()),
      sets_font_(sets_font) {
  font_ = std::min(font, page_scale_ * share_);
  if (share_ < 1) breaks_.emplace(page_line_, page_scale_);
  to_table_line(sets_font_);
}

turned_year_table::~turned_year_table() { end(); }

void turned_year_table::to_table_line(bool font) {
  if (share_ >= 1) return;
  pitch_.emplace(page_scale_ * share_);
  if (font) set_presentation_font(font_, get_font_style());
  line_height = page_line_ * share_;
  // The rules under the heads and over the total stand in the table's line.
  text_height = page_text_ * share_;
}

void turned_year_table::to_page_line(bool font) {
  if (share_ >= 1) return;
  pitch_.reset();
  if (font) set_presentation_font(page_scale_, get_font_style());
  line_height = page_line_;
  text_height = page_text_;
}

bool turned_year_table::turn_page() {
  if (!page_break_pending || share_ >= 1) return page_full != 0;
  take_page_break();
  measure_ = true;
  turn_y_ = pos_y;
  return true;
}

namespace {
// Whether the heads being laid out leave out their blank lines.
bool heads_blanks_give_way = false;
}  // namespace

bool turned_year_table::turn_page(const std::function<void()>& heads) {
  if (!turn_page()) return false;
  const bool kept = heads_blanks_give_way;
  const auto heads_lines = [&](bool give_way) {
    heads_blanks_give_way = give_way;
    const double travel = pen_travel(heads);
    heads_blanks_give_way = kept;
    return static_cast<int>(std::ceil(travel / line_height - 0.01));
  };
  bool give_way = false;
  if (share_ < 1 && line_height > 0) {
    give_way = !lines_fit(lines_asked(heads_lines(false) + 2));
    // Where even then fewer than three rows fit under them, the blank under
    // "Page n" (a line of the page's) gives a line of the table's to them.
    if (give_way && !lines_fit(lines_asked(heads_lines(true) + 3)) && page_line_ >= 1.5 * line_height)
      pos_y -= line_height;
  }
  heads_blanks_give_way = give_way;
  heads();
  heads_blanks_give_way = kept;
  if (share_ < 1) heads_end_ = pos_y;
  return true;
}

void turned_year_table::start(const std::function<void()>& heads, const std::function<void()>& continued) {
  if (share_ < 1 && page_break_pending && turn_page(continued)) return;
  turn_page();
  heads();
}

bool turned_year_table::blank_fits(bool blank, int lines) const {
  return blank && (share_ >= 1 || lines_fit(lines_asked(lines + 1)));
}

int heads_blanks(int lines) { return heads_blanks_give_way ? 0 : lines; }

void heads_blank_lines(int lines) { advance_lines(heads_blanks(lines)); }

void turned_year_table::keep_with_total(int lines, bool moved_alone_too) {
  if (lines_fit(lines)) return;
  // A continued page too short for the blank line: it gives way, here or
  // on the page the rows go on to. (The page's room counts its first row,
  // `lines` those under it: a room of as many lines holds them only
  // without the blank.)
  if (room_ >= 0 && room_ <= lines) {
    if (!lines_fit(lines - 1) && (room_ >= lines - 1 || moved_alone_too)) check_lines_fit(lines);
    return;
  }
  check_lines_fit(lines);
}

void turned_year_table::keep_last_years_with_total(int year, int last, int lines, bool two_years) {
  if (share_ >= 1) {
    page_helpers::keep_last_years_with_total(year, last, lines, two_years);
    return;
  }
  // Under the heads of the page begun last stands its first row now: the
  // page holds the lines that fit under it.
  if (measure_ && pos_y != turn_y_) {
    measure_ = false;
    int more = 0;
    while (more < 200 && lines_fit(more + 1)) ++more;
    room_ = page_full != 0 ? 0 : more + 1;
  }
  const int asked = lines_asked(lines);
  // The year before the last goes on only to a page that holds it with the
  // last and the total.
  if (two_years && year == last - 1 && year > 0) keep_with_total(asked + 1, false);
  if (year == last && year > 0) keep_with_total(asked, true);
}

bool turned_year_table::blank_over_total(int lines) {
  const int asked = lines_asked(lines);
  if (lines_fit(asked)) return true;
  // A total that fits under the last row without the blank stays with it.
  if (lines_fit(asked - 1)) return false;
  check_lines_fit(asked);
  // It goes on under the next page's heads, without the blank where a
  // continued page is too short for it.
  return room_ < 0 || room_ >= asked;
}

void turned_year_table::end() {
  if (ended_) return;
  ended_ = true;
  to_page_line(sets_font_);
  breaks_.reset();
}

void turned_year_table::in_page_line(const std::function<void()>& lay_out) {
  if (share_ >= 1 || ended_) {
    lay_out();
    return;
  }
  to_page_line(true);
  lay_out();
  to_table_line(true);
}

void value_column_head(const char* text, int column, int shift, bool last) {
  if (!last) {
    write_centered_cell(text, column);
    return;
  }
  const int room = columns_to_units(column - shift, 0);
  if (!output_to_file() && shift > 0 && (columns_to_units(column, 0) + measured_width(text)) / 2 > room)
    write_right(text, column - shift);
  else
    write_centered(text, column);
}

void amount_cell(double x, int width, bool dollar, bool last) {
  if (last)
    print_number(x, static_cast<std::int16_t>(width), 0, dollar ? 1 : 0);
  else
    print_number_cell(x, width, 0, dollar ? 1 : 0);
}

void sum_rows_above(int first, int last) { SendSum(static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)); }
