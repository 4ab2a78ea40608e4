#pragma once
// Customize > Chart Format Options, and the switch between the picture and
// box-and-arrow diagram styles with the conversion of the case's selected
// page lists that goes with it.
#include <cstdint>

// Command 111.
void chart_format_options_screen();
// Replaces the selected diagram pages of each program by those of the
// current style (dropping those without a counterpart), then refreshes the
// page selections.
void convert_page_lists_diagram_style();
// Converts one program's page list for the style (1 picture, 0
// box-and-arrow); returns the new count.
int convert_page_list(std::int16_t* pages, int count, int style);
// The view window's style button: flips the style and converts the page
// lists; false (nothing done) in Costs and Returns.
bool switch_diagram_style();
