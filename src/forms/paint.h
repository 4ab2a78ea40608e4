#pragma once
// The window procedure of the screen windows and the painting of their two
// painted kinds (text lines, drawing areas), back to front.
#include <cstdint>

#include "platform/platform.h"

// Set while the title window shown at start-up may close itself.
extern std::int16_t title_auto_close;
inline constexpr int title_timer_id = 10101;
inline constexpr int title_timer_ms = 3000;

// The device context the painters draw on (the child's, inside WM_PAINT) and
// the width of the area being painted.
extern platform::DC current_draw_dc;
extern platform::DC current_measure_dc;
extern std::int16_t current_draw_width;

std::intptr_t child_window_proc(platform::Handle hwnd, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam);
// Registers the screen window classes with child_window_proc and connects the
// window table's hooks to the painters and the form destroyer.
void install_screen_windows();

std::int16_t repaint_window_fields(std::int16_t window);
// The height of an owner-drawn list row in the window (its WM_MEASUREITEM answer).
std::int16_t dialog_line_height(std::int16_t window);
std::int16_t paint_field(std::int16_t window, std::int16_t slot);
std::int16_t paint_text_lines_field(std::int16_t window, std::int16_t slot);
void paint_drawing_field(std::int16_t window, std::int16_t slot);
bool window_is_paintable(std::int16_t window);
bool field_is_paintable(std::int16_t window, std::int16_t slot);

// Measures a text in a font code.
int text_width(std::int16_t font, const char* text, int count);
// The standard icon a window's icon number names: 1 application, 2
// information, 4 error, 5 question, others warning.
platform::SystemIcon system_icon_of(std::int16_t icon);

// Fixed places in the drawing sequence; empty.
void screen_output_hook(std::int16_t flag);
void field_drawn_hook(std::int16_t flag);
std::int16_t window_rect_hook(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void before_field_repaint(std::int16_t window, std::int16_t slot);
void after_draw_hook();
void after_main_list_redraw();
void field_background_hook(std::int16_t window, std::int16_t slot);
