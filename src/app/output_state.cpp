/*
 * Keeps a stack of output states so that nested output can borrow the globals and hand them back.
 * A push saves device contexts, position and fonts but clears only the position and fonts, so the
 * contexts stay in force until others are set. A pop deletes the current fonts and restores the
 * latest entry, so pushes and pops have to pair up.
 */
#include "app/output_state.h"

#include <vector>

#include "forms/paint.h"
#include "shell/hooks.h"

double output_pos_x = 0, output_pos_y = 0, output_page_top = 0;
platform::FontHandle presentation_font = 0, graph_font_0 = 0, graph_font_2 = 0;

namespace {
struct output_state {
  platform::DC draw_dc, measure_dc;
  double pos_x, pos_y, page_top;
  platform::FontHandle graph_0, presentation, graph_2;
};
std::vector<output_state> stack;

void delete_current_fonts() {
  auto& ui = platform::current();
  for (platform::FontHandle* f : {&graph_font_0, &presentation_font, &graph_font_2}) {
    if (*f != 0) ui.delete_font(*f);
    *f = 0;
  }
}
}  // namespace

void push_output_state() {
  stack.push_back({current_draw_dc, current_measure_dc, output_pos_x, output_pos_y, output_page_top, graph_font_0,
                   presentation_font, graph_font_2});
  output_pos_x = output_pos_y = output_page_top = 0;
  // Zeroed without deleting: the handles now belong to the saved entry, and deleting them would
  // leave the pop to restore dead fonts.
  graph_font_0 = presentation_font = graph_font_2 = 0;
}

int pop_output_state() {
  if (stack.empty()) return 0;
  output_state saved = stack.back();
  stack.pop_back();
  current_draw_dc = saved.draw_dc;
  current_measure_dc = saved.measure_dc;
  output_pos_x = saved.pos_x;
  output_pos_y = saved.pos_y;
  output_page_top = saved.page_top;
  // Fonts made while the state was pushed belong to it.
  delete_current_fonts();
  graph_font_0 = saved.graph_0;
  presentation_font = saved.presentation;
  graph_font_2 = saved.graph_2;
  return 1;
}

int output_state_depth() { return static_cast<int>(stack.size()); }

void install_output_state_hooks() {
  shell_hooks().push_output_state = push_output_state;
  // The lambda drops the result, so through the hook a pop with nothing pushed passes unnoticed.
  shell_hooks().pop_output_state = [] { pop_output_state(); };
}
