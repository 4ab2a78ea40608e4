#pragma once
// The toolbar: a 30-pixel strip of owner-drawn picture buttons in two sets
// (the main set, and the page-view set with its zoom box), each button
// sending a menu command, each with a tooltip of the toolbar's own.
#include <cstdint>
#include <string>

#include "platform/platform.h"

struct toolbar_button {
  std::int16_t control;     // position in the set, also the control's identifier
  std::int16_t bitmaps[3];  // normal, pressed, greyed
  std::int16_t gap;         // pixels before the button
  std::int16_t command;
  const char* tooltip;
};
inline constexpr int main_button_count = 18;
inline constexpr int view_button_count = 14;
extern toolbar_button main_toolbar[main_button_count];
extern toolbar_button view_toolbar[view_button_count];
inline constexpr int zoom_box_id = 981;
inline constexpr int toolbar_button_y = 4;
inline constexpr int toolbar_button_width = 24;
inline constexpr int toolbar_button_height = 22;
extern const char* const zoom_rows[8];
extern const char* const tooltip_class;

// Timers of the tooltips, set on the button controls.
enum : int { TIMER_TIP_HOVER = 9753, TIMER_TIP_SHOWN = 9754, TIMER_TIP_CHECK = 9755 };
inline constexpr int tip_hover_ms = 200, tip_shown_ms = 3000, tip_check_ms = 100;

struct tooltip_record {
  platform::Handle control;
  platform::WindowProc previous;
  char* text;  // a copy
};

// What the toolbar shows now.
struct toolbar_state {
  bool main_showing = true;
  platform::Handle main_controls[main_button_count] = {};
  platform::Handle view_controls[view_button_count] = {};
  platform::Handle zoom_box = 0;
  std::int16_t zoom_row = 6;  // "Page Width"
};
toolbar_state& toolbar();
// The tooltip window, the control whose tip is shown, the one shown last and
// the one with a pending hover timer.
struct tooltip_state {
  platform::Handle window = 0;
  platform::Handle shown = 0;
  platform::Handle last = 0;
  platform::Handle pending = 0;
};
tooltip_state& tooltips();

std::intptr_t toolbar_window_proc(platform::Handle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam);
std::intptr_t tooltip_button_proc(platform::Handle control, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam);
std::intptr_t tooltip_window_proc(platform::Handle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam);
void attach_tooltip(platform::Handle control, const char* text);
tooltip_record* add_tooltip_record();
tooltip_record* find_tooltip_record(platform::Handle control);
void remove_tooltip_record(tooltip_record* record);
// The null-ended record array (null when empty).
tooltip_record* tooltip_records();

// Paints one button of the main set (main flag nonzero) or the page-view set.
void draw_toolbar_button(int spare, const platform::DrawItem* item, int main_flag);
// Asks the toolbar and its buttons to paint again.
void repaint_toolbar();
// Forgets the controls and tooltip records when the frame goes.
void destroy_toolbar_state();
// x of a button in its set: the gaps so far and 24 pixels per button before it.
int toolbar_button_x(const toolbar_button* set, int index);
