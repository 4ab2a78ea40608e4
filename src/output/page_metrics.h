#pragma once
// Page metrics, presentation fonts and the output state stack. Every device
// is measured the same way: the graph area, the line height and the character
// width follow from the paper, the presentation font size, the measuring
// surface's resolution and the zoom. The stack lets a page picture, a
// printout or a preview borrow the output state and give it back unchanged.
#include <cstdint>
#include <optional>

#include "platform/surface.h"

// The graph area in device pixels of the measuring surface.
extern std::int16_t graph_area_width, graph_area_height;
// The three fonts of the current output: the text font and the graphics'
// fonts 0 and 2. Empty when none has been made since the last push.
extern std::optional<platform::FontSpec> presentation_font, graph_font_0, graph_font_2;
// Set by the flow diagrams while a full-page diagram is drawn.
extern std::int16_t full_page_diagram;

// The size of a graph drawn in the room a page's heading and footer leave
// it, in twips; 0 while no graph is drawn so (the orientation's own graph
// size is used).
extern std::int32_t graph_room_width_twips, graph_room_height_twips;

// The page's graph area in twips.
std::int32_t page_width_twips();
std::int32_t page_height_twips();
void compute_page_metrics();
// The graph area alone, from the page's graph size in twips.
void compute_graph_area();
// Windows' font height (negative: character height) of the presentation font
// at `size` tenths of a point on the measuring surface, at the zoom.
int presentation_font_height(int size);
// Makes the presentation fonts at `scale` times the base size (weight,
// italic: 0 the configured one) and selects the text font on both surfaces;
// returns the font it replaced on the measuring surface.
platform::FontSpec make_presentation_font(double scale, std::int16_t weight, std::int16_t italic,
                                          std::int16_t underline);
platform::FontSpec select_base_font();

// Push keeps the surfaces, the pen, the page top and the three fonts and
// starts afresh (pen at 0, no fonts); pop gives them back, dropping the fonts
// made in between. Pop without a push changes nothing and returns 0.
void push_output_state();
int pop_output_state();
int output_state_depth();

// Pushes the output state for its lifetime, so that the pop happens on every
// way out, the error exit of a fatal message included.
class OutputStateScope {
 public:
  OutputStateScope() { push_output_state(); }
  ~OutputStateScope() { pop_output_state(); }
  OutputStateScope(const OutputStateScope&) = delete;
  OutputStateScope& operator=(const OutputStateScope&) = delete;
};
