#pragma once
// The frame window: a multiple-document frame with the toolbar at the top,
// the status line at the bottom and the client in between; the window
// classes, the screen fonts, bitmaps and brushes the screens share, the
// caption, the wait cursor and the teardown.
#include <cstdint>
#include <string>

#include "platform/platform.h"

// The frame and its three children; 0 before the frame exists.
extern platform::Handle frame_window;
extern platform::Handle client_window;
extern platform::Handle toolbar_window;
// Raised while the title window is shown and while a presentation or a chart
// file is printed: the client then fills the frame from the top.
extern std::int16_t toolbar_hidden;
extern bool large_fonts;

// The shared screen resources.
extern platform::FontHandle standard_font, fixed_font, tooltip_font, title_font;
extern platform::BitmapHandle logo_bitmap;
extern platform::BitmapHandle list_mark_bitmaps[3];    // marked row, row arrow, selected row arrow
extern platform::BitmapHandle opening_pictures[2][7];  // normal, selected; by opening action
extern platform::BrushHandle window_brush;
extern platform::DC frame_dc;

inline constexpr int toolbar_height = 30;
inline constexpr int status_line_height = 20;

void create_frame_window();
std::intptr_t frame_window_proc(platform::Handle window, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam);
std::intptr_t status_window_proc(platform::Handle window, std::uint32_t message, std::uintptr_t wparam,
                                 std::intptr_t lparam);
void center_child_windows();
// Scrolls a view window by a WM_HSCROLL or WM_VSCROLL request (code and thumb
// position in wparam), in steps of 8 pixels.
// Fills the forms' hooks into the program.
void connect_forms();
void scroll_view(platform::Handle window, std::uint32_t message, std::uintptr_t wparam);
void set_main_caption(int with_path);
void show_wait_cursor(int on);
int wait_cursor_shown();
void destroy_frame_resources();
// The layout set for a screen of the given size; a resolution named in the
// display settings file replaces both values.
void choose_screen_metrics(int width, int height);
int graph_screen_metric();
std::intptr_t field_hot_key(int character);
