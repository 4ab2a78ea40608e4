#pragma once
// The title window ("About"): the product, its version and the state of the
// installation. Start-up shows it once and it closes itself after three
// seconds; Help > About shows it until the user closes it.
#include <cstdint>
#include <string>
#include <vector>

// Raised while the title window is open.
extern std::int16_t title_open;

void title_window();
// The lines of the installation block, in order.
std::vector<std::string> title_window_lines();
// The month "%d/%d." of IRS rate count c (month 0 is January 1989).
std::string irs_rate_month_text(int count);
std::int16_t title_continue(std::int16_t window, std::int16_t slot, struct input_event* event);
