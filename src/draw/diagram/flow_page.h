#pragma once
// The page of a box-and-arrow diagram and the flow pieces drawn on it: the
// page set-up (the page picture on document and chart-file outputs, the
// background, a world of 640 by 480 units over the drawing area, the font
// codes and the large-amount flag), labels between two boxes, the caption of
// an option box, columns of value arrows and of block arrows under a box
// whose lengths follow yearly values, and the legend at the foot.
#include <cstdint>

#include "draw/diagram/flow_boxes.h"

inline constexpr std::int16_t flow_world_width = 640, flow_world_height = 480;
// The lowest line of a diagram in world units: the foot of the legend's
// small arrow (its texts stand on 460).
inline constexpr std::int16_t flow_drawing_bottom = 466;
// The top of the legend's line (its arrow's top), the lowest line of a
// diagram's texts.
inline constexpr std::int16_t flow_legend_top = 447;
// Where the legend's words end.
inline constexpr std::int16_t flow_legend_words_bottom = 460;
// Font code of the labels between boxes and of the legend.
inline constexpr std::int16_t flow_label_font = 0;

// Sets up the diagram page of the page table's row (after begin_graph_page).
// A turned page's drawing starts where the pen stands under its letterhead,
// or, drawn without one, half an inch higher.
void begin_diagram_page(std::int16_t page_id, bool under_letterhead = false);
// The large-amount flag of a page row (see begin_diagram_page).
std::int16_t large_amount_flag(std::int16_t page_id);
// World coordinates off, the diagram no longer being drawn. Returns 0.
std::int16_t end_diagram_drawing();
// On the screen and on paper (not in a page picture, which begin_diagram_page
// fills): the graph area of a diagram page, from its origin at the graph's
// scale (called after begin_diagram_page, and after set_diagram_scale where
// the page sets one), filled with the colour scheme's own background when it
// has one (the dark scheme); the light schemes leave the white page. Where
// `above` is given (0 or more, in the output's units), no lower than it.
void fill_diagram_background(double above = -1);
// The same fill, from its origin (or from `top` where given, 0 or more)
// down to `bottom` (in the output's units) wherever the graph area ends:
// under a panel written below a drawing fitted short. On the screen and on
// paper it runs across the page's columns, as the heading's rule does.
void fill_diagram_background_down_to(double bottom, double top = -1);
// The device x where that background ends at the right: the drawing's right
// side or the page's columns', whichever is further.
double diagram_background_right();
// On the screen and on paper: when the drawing, from its origin, would reach
// below `bottom` (in the output's units), or its legend's words within a
// quarter line of it, the whole diagram drawn smaller, keeping its shape, so
// that it no longer does (called after begin_diagram_page; the page's text
// keeps its size).
void fit_diagram_above(double bottom);
// The world y at which the diagram's texts must end to stay above the
// output's y `bottom` (on the screen and on paper; a page picture's drawing
// is framed by the document, and has no such limit).
double diagram_texts_bottom(double bottom);

// The lines (a list ended by a null) centred between two boxes: over the
// left half of the lower box when `beside` is set, else over a strip running
// from the midpoint of the box centres towards the lower box (over the left
// half of the upper box when the centres coincide). Returns the line count.
int draw_label_between_boxes(const char* const* lines, const diagram_box& upper, const diagram_box& lower, int beside,
                             std::int16_t colour, int spacing_index);
// While it lives, a label line left of a shaft starts no further left than
// the world x `left`, a wider line being set smaller: a comparison column's
// label keeps off the column before it.
class ShaftLabelLeftLimit {
 public:
  explicit ShaftLabelLeftLimit(int left);
  ~ShaftLabelLeftLimit();
  ShaftLabelLeftLimit(const ShaftLabelLeftLimit&) = delete;
  ShaftLabelLeftLimit& operator=(const ShaftLabelLeftLimit&) = delete;

 private:
  int kept_;
};
// The same with the option's two caption lines after the lines.
int draw_option_label_between_boxes(const char* const* lines, int slot, const diagram_box& upper,
                                    const diagram_box& lower, int beside, std::int16_t colour, int spacing_index);
// The current text box's next n lines, from its y, set in a smaller font
// where in their font's own height they would come within a margin of
// `bottom` (a box under them); a smaller step too where the lines would not
// fit at the box's step.
void fit_box_lines_above(int n, int bottom);
// Two centred caption lines of an option in the current text box: the
// payout rate and the first part of its short name, then the second part.
void option_box_caption(int slot);

// Caption lines (when given) over the left half of `box`, the amount under
// them when asked for, and one value arrow per row between the box and the
// lower box: row i shows value i x (count - 1) / (rows - 1) over the maximum.
// The caption starts no higher than two lines under `minimum_top` and stays
// clear of a horizontal arrow at `crossing_y` (-1000: none).
void draw_flow_arrow_column(const char* const* lines, const double* values, double maximum, int count,
                            const diagram_box& box, const diagram_box& lower, std::int16_t colour, int with_amount,
                            double amount, int row_spacing, int minimum_top, int crossing_y);
// One block arrow per row beside the box, leaving out the row near `skipped_y`.
void draw_flow_block_arrows(const double* values, double maximum, int count, const diagram_box& box,
                            const diagram_box& lower, std::int16_t colour, int row_spacing, int skipped_y);
// "Principal" with a down arrow, then the income words and arrows.
void draw_flow_legend(int x, int income, int reinvested);
// The text with its lower-left corner at (x, y); returns its width.
std::int16_t draw_flow_label(std::int16_t font_code, const char* text, std::int16_t colour, std::int16_t x,
                             std::int16_t y, std::int16_t width);
