#pragma once
// Boxed text lists that finish a graph: the legend (a symbol and a text per
// entry) and the list of bar names, drawn in one column into the viewport;
// and the symbols shared with the plotting engine: circle, diamond and star
// markers for line charts, the bar swatch for stacked bars. The markers can
// be thinned so that a long series shows one only on every n-th point.
#include <cstdint>
#include <vector>

// A symbol centred on (x, y): size in pixels, a colour or fill style, fill.
using symbol_callback = void (*)(std::int16_t x, std::int16_t y, std::int16_t size, std::int16_t argument,
                                 std::int16_t fill);

// With `on` set a marker is drawn only when counter % interval is 0 or
// counter + 1 is last_count; every call counts.
struct marker_thinning_t {
  std::int16_t on = 0;
  std::int16_t interval = 1;
  std::int16_t counter = 0;
  std::int16_t last_count = 0;
};
extern marker_thinning_t marker_thinning;

// The marker the line series of the plotting engine are drawn with.
void set_marker_shape(symbol_callback callback);
symbol_callback marker_shape();

void circle_marker(std::int16_t x, std::int16_t y, std::int16_t size, std::int16_t colour, std::int16_t fill);
void diamond_marker(std::int16_t x, std::int16_t y, std::int16_t size, std::int16_t colour, std::int16_t fill);
// The fill flag is ignored.
void star_marker(std::int16_t x, std::int16_t y, std::int16_t size, std::int16_t colour, std::int16_t fill);
void bar_swatch(std::int16_t x, std::int16_t y, std::int16_t size, std::int16_t fill_style, std::int16_t fill);
std::int16_t half_size(std::int16_t n);

// Layout kind 1: one column, the only one the painters use. 0 when drawn;
// nothing is drawn and -1 when the column is too high for the viewport, -2
// when an entry is too wide for it.
std::int16_t draw_legend(std::int16_t font, std::int16_t count, const char* const* texts, std::int16_t text_color,
                         const std::int16_t* symbol_args, const symbol_callback* symbols, std::int16_t kind,
                         std::int16_t spacing, std::int16_t background);
// With `figures` each row also shows its figure, set flush right a font's
// height clear of the widest text (a bar's total beside its name).
std::int16_t draw_label_list(std::int16_t font, std::int16_t count, const char* const* texts, std::int16_t text_color,
                             std::int16_t kind, std::int16_t spacing, std::int16_t background,
                             const char* const* figures = nullptr);

// A column's box in device pixels.
struct list_box {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// The box a legend's (`symbols`) or a list's column of `count` texts (and
// `figures`) takes when drawn with its top left corner at (left, top).
list_box column_extent(std::int16_t font, std::int16_t count, const char* const* texts, std::int16_t spacing,
                       bool symbols, int left, int top, const char* const* figures = nullptr);
// Boxes the plot's grid lines stop short of: the legend and the list of bar
// names drawn over the plot, whose words no grid line may run through
// (whatever an output paints, or fails to paint, under them). The painters
// set them for the length of a chart.
extern std::vector<list_box> grid_clear_boxes;
