#pragma once
// The output state that message windows and commands borrow: the drawing and
// measuring device contexts, the current position and top line of the page
// being written, and the three fonts made for the current output. A push
// keeps them and starts afresh; the pop matching it gives them back and
// deletes the fonts made in between. (The page composer that writes pages
// with them is not built yet; this is the part the dispatcher and the
// questions need.)
#include <cstdint>

#include "platform/platform.h"

extern double output_pos_x, output_pos_y, output_page_top;
extern platform::FontHandle presentation_font, graph_font_0, graph_font_2;

void push_output_state();
// 0 when nothing was pushed (nothing changes), else 1.
int pop_output_state();
// The number of states pushed and not yet popped.
int output_state_depth();
// The message reporter and the questions push and pop through the shell's hooks.
void install_output_state_hooks();
