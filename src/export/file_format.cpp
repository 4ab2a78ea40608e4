#include "export/file_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <utility>

#include "export/chart_text.h"
#include "export/rtf.h"
#include "shell/output_device.h"

std::int16_t export_writer_device = 0;

namespace {
// The Word, WordPerfect and Excel writers register their makers here when
// they are built; until one is, its device gets no writer and
// CreateOutPutObject answers 0 for it.
output_writer_maker writer_makers[3] = {};

output_writer_maker* maker_slot(std::int16_t device) {
  if (device < OUTPUT_WORD || device > OUTPUT_EXCEL) return nullptr;
  return &writer_makers[device - OUTPUT_WORD];
}

std::unique_ptr<FileFormat> current_export_writer;

// The numbers armed for the next numeric texts on device 6, in the order
// the page formatted them. A page may format several before it sends their
// cells (a row's figures built first, then sent one by one): each cell
// takes the first of them its text shows.
struct armed_number_cell {
  double value = 0;
  std::int16_t kind = 0;
  std::int16_t decimals = 0;
};
std::deque<armed_number_cell> armed_numbers;
// Formatted numbers no cell takes (a figure inside a sentence) are
// forgotten after a row's worth.
constexpr std::size_t most_armed = 16;
struct armed_sum_cell {
  std::int16_t first = 0;  // 0: not armed
  std::int16_t last = 0;
} armed_sum;

// The figure a numeric cell text (digits and ".,$%-" only) shows; false
// when it has no digit.
bool shown_figure(const char* text, double& shown) {
  std::string digits;
  bool negative = false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '-')
      negative = true;
    else if ((*c >= '0' && *c <= '9') || *c == '.')
      digits += *c;
  }
  if (digits.empty() || digits == ".") return false;
  shown = std::strtod(digits.c_str(), nullptr);
  if (negative) shown = -shown;
  return true;
}

// The decimals a figure's text shows.
std::int16_t text_decimals(const char* text) {
  const char* point = std::strchr(text, '.');
  return point == nullptr ? std::int16_t{0} : static_cast<std::int16_t>(std::strspn(point + 1, "0123456789"));
}

double half_unit(std::int16_t decimals) { return 0.5 * std::pow(10.0, -std::clamp<int>(decimals, 0, 15)); }

// Whether the text's figure is `value` at `decimals` decimals.
bool shows(double shown, double value, std::int16_t decimals) {
  return std::fabs(shown - value) <= half_unit(decimals) + 1e-9 * std::max(1.0, std::fabs(value));
}

// What a cell holds for a number its text shows: the engine's figure to the
// cent (the workbook keeps amounts and plain figures in cents, or in the
// decimals shown when more), so that a user's formulas and the totals sum
// what the engine summed, under a format that shows what the page prints.
// Within the half unit the text rounds away, a figure the cents would carry
// over it stays one cent short of it ($2,856,492.4999 prints $2,856,492 and
// is held as 2856492.49, not 2856492.50, which shows $2,856,493), and a
// negative figure the page prints as 0 is 0 (no format shows "-$0" as "$0").
// Percentages are held as the engine has them.
double cell_figure(const armed_number_cell& number, double shown) {
  if (number.kind == 2) return number.value;
  if (number.decimals >= 2) return shown;
  if (shown == 0 && number.value < 0) return 0;
  const double cent = 0.01, half = half_unit(number.decimals);
  const double magnitude = std::fabs(shown);
  double held = std::round(std::fabs(number.value) / cent) * cent;
  held = std::clamp(held, magnitude - half, magnitude + half - cent);
  return shown < 0 ? -held : held;
}

template <class Operation>
std::int16_t forward(Operation&& operation) {
  return current_export_writer ? operation(*current_export_writer) : std::int16_t{0};
}
}  // namespace

void register_output_writer(std::int16_t device, output_writer_maker maker) {
  if (auto* slot = maker_slot(device)) *slot = maker;
}

int output_writer_registered(std::int16_t device) {
  auto* slot = maker_slot(device);
  return slot != nullptr && *slot != nullptr ? 1 : 0;
}

void create_output_writer(std::int16_t device, const char* file) {
  export_writer_device = device;
  // A new document starts with no writer of the last one and no cell armed
  // for it.
  current_export_writer.reset();
  armed_numbers.clear();
  armed_sum = {};
  auto* slot = maker_slot(device);
  if (slot == nullptr || *slot == nullptr) return;
  try {
    current_export_writer = (*slot)(file);
  } catch (const std::bad_alloc&) {
    current_export_writer.reset();
  }
}

int CreateOutPutObject(const char* file, std::int16_t device) {
  create_output_writer(device, file);
  return current_export_writer ? 1 : 0;
}

FileFormat* get_export_writer() { return current_export_writer.get(); }

FileFormat* document_writer() {
  if (output_device == OUTPUT_RTF) return rtf_stream_writer(output_file);
  if (output_device == OUTPUT_TEXT) return chart_stream_writer(output_file);
  return export_writer_device == output_device ? current_export_writer.get() : nullptr;
}

int is_numeric_text(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  for (const char* c = text; *c != '\0'; ++c)
    if (!(*c >= '0' && *c <= '9') && std::strchr(".,$%-", *c) == nullptr) return 0;
  return 1;
}

std::int16_t send_table_cell(const char* text, int width, std::int16_t align) {
  if (!current_export_writer) return 0;
  FileFormat& writer = *current_export_writer;
  const auto columns = static_cast<std::int16_t>(width);
  double shown = 0;
  const bool figure = is_numeric_text(text) && shown_figure(text, shown);
  if (export_writer_device == OUTPUT_EXCEL && armed_sum.first != 0) {
    const armed_sum_cell sum = std::exchange(armed_sum, {});
    // The total is formatted as the page prints it: the kind of the number
    // armed for its text (else the text's own look), the decimals it shows.
    std::int16_t kind = std::strchr(text, '$') != nullptr ? 1 : std::strchr(text, '%') != nullptr ? 2 : 3;
    for (const armed_number_cell& number : armed_numbers)
      if (figure && shows(shown, number.value, number.decimals)) {
        kind = number.kind;
        break;
      }
    armed_numbers.clear();
    if (figure) return writer.AddSum(sum.first, sum.last, columns, align, kind, text_decimals(text));
    return writer.AddText(text, width, align);
  }
  if (export_writer_device == OUTPUT_EXCEL && !armed_numbers.empty()) {
    // A text that is no figure ends the numbers armed before it.
    if (!is_numeric_text(text)) armed_numbers.clear();
    for (auto number = armed_numbers.begin(); figure && number != armed_numbers.end(); ++number)
      if (shows(shown, number->value, number->decimals)) {
        armed_number_cell taken = *number;
        armed_numbers.erase(number);
        // A rate shows as many decimals as its text: up to `decimals` were
        // asked for, the fewest needed printed ("5.25%"), or all of them
        // ("5.0000%").
        if (taken.kind == 2) taken.decimals = text_decimals(text);
        return writer.AddNumber(cell_figure(taken, shown), taken.kind, columns, align, taken.decimals);
      }
  }
  return writer.AddText(text, width, align);
}

std::int16_t writer_open() {
  return forward([](FileFormat& w) { return w.OpenDocument(); });
}
std::int16_t writer_next_line() {
  return forward([](FileFormat& w) { return w.NextLine(); });
}
std::int16_t writer_set_font(std::int16_t points, const char* face, std::int16_t weight, std::uint8_t charset,
                             std::uint8_t pitch_family) {
  return forward([&](FileFormat& w) { return w.SetFont(points, face, weight, charset, pitch_family); });
}
std::int16_t writer_set_style(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline) {
  return forward([&](FileFormat& w) { return w.SetStyle(points, bold, italic, underline); });
}
std::int16_t writer_set_indents(float left, float right, float first) {
  return forward([&](FileFormat& w) { return w.SetIndents(left, right, first); });
}
std::int16_t writer_set_current_indents(float left, float right, float first) {
  return forward([&](FileFormat& w) { return w.SetCurrentIndents(left, right, first); });
}
std::int16_t writer_get_current_indents(float* left, float* right, float* first) {
  return forward([&](FileFormat& w) { return w.GetCurrentIndents(left, right, first); });
}
std::int16_t writer_set_wrap_mode(std::int16_t on) {
  return forward([&](FileFormat& w) { return w.SetWrapMode(on); });
}
std::int16_t writer_is_narrative(std::int16_t on) {
  return forward([&](FileFormat& w) { return w.IsNarrative(on); });
}
std::int16_t writer_set_margins(float left, float right, float top, float bottom) {
  return forward([&](FileFormat& w) { return w.SetMargins(left, right, top, bottom); });
}
std::int16_t writer_set_chart_name(const char* name) {
  return forward([&](FileFormat& w) { return w.SetChartName(name); });
}
std::int16_t writer_insert_rule(std::int16_t style, std::int16_t columns, std::int16_t before, std::int16_t after) {
  return forward([&](FileFormat& w) { return w.InsertRule(style, columns, before, after); });
}
std::int16_t writer_set_page_span(std::int16_t columns) {
  return forward([&](FileFormat& w) { return w.SetPageSpan(columns); });
}
std::int16_t writer_set_page_indent2(std::int16_t columns) {
  return forward([&](FileFormat& w) { return w.SetPageIndent2(columns); });
}
std::int16_t writer_pad_to_column(std::int16_t column) {
  return forward([&](FileFormat& w) { return w.PadToColumn(column); });
}
std::int16_t writer_insert_wmf(const std::vector<std::uint8_t>& picture, std::int16_t x_extent, std::int16_t y_extent,
                               std::int16_t goal_width, std::int16_t goal_height, float top, std::int16_t flag) {
  return forward(
      [&](FileFormat& w) { return w.InsertWMF(picture, x_extent, y_extent, goal_width, goal_height, top, flag); });
}

std::int16_t writer_send_number(double value, std::int16_t decimals, std::int16_t kind) {
  if (!current_export_writer) return 0;
  if (kind == 0) {
    armed_numbers.clear();
    return 1;
  }
  if (armed_numbers.size() == most_armed) armed_numbers.pop_front();
  armed_numbers.push_back({value, kind, decimals});
  return 1;
}

std::int16_t writer_send_sum(std::int16_t first, std::int16_t last) {
  if (!current_export_writer) return 0;
  armed_sum = {first, last};
  return 1;
}

std::int16_t writer_close() {
  if (!current_export_writer) return 0;
  std::int16_t result = current_export_writer->CloseDocument();
  current_export_writer.reset();
  return result;
}

void writer_discard() {
  current_export_writer.reset();
  armed_numbers.clear();
  armed_sum = {};
}
