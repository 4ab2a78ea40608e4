#pragma once
// The Setup entry "Advanced Graphics Printer Colors": the colour of each
// slot of a colour scheme and, for slots that fill an area, whether the area
// is filled.
#include <cstdint>
#include <string>

void advanced_colors_window();
// The number of rows and the text of one row of the scheme in force.
int color_item_count();
std::string format_color_item_row(int row);
// The scheme the window starts on for the screen and printer schemes.
std::int16_t first_scheme_to_edit(std::int16_t screen, std::int16_t printer);
