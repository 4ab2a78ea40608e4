#pragma once
// The status line at the bottom of the frame: a key hint chosen by the status
// mode, or, while a page view is shown, the scroll hint and the page number.
#include <cstdint>
#include <string>

#include "platform/platform.h"

inline constexpr std::int16_t STATUS_PAGE_VIEW = 20;
// The mode from program start until a screen sets its own.
inline constexpr std::int16_t start_up_status_mode = 4;
inline constexpr int status_hint_count = 21;

extern std::int16_t status_mode;
extern std::int16_t status_page;
extern std::int16_t status_page_count;
extern const char* const status_hints[status_hint_count];
// The help line of the title and help windows: a label and a number, settings
// of the installation.
extern const char* help_line_label;
extern const char* help_line_number;
// Raised while a common dialog (file, font, colour, print) is open.
extern std::int16_t common_dialog_open;
// The status bar window the frame made; 0 none.
extern platform::Handle status_line_window;

void set_status_mode(std::int16_t mode);
std::int16_t get_status_mode();
void paint_status_line(std::int16_t page, std::int16_t count);
std::int16_t get_status_page();
// The status bar's WM_PAINT.
void repaint_status_line();
// The hint text of a mode (modes 3 and 6 with the help line), for painting.
std::string status_hint_text(std::int16_t mode);
// Lets the shell's exit request read the mode.
void connect_status_line_to_shell();
