#pragma once
// Customize > Chart Format Options, and the switch between the picture and
// box-and-arrow diagram styles with the conversion of the case's selected
// page lists that goes with it.
#include <cstdint>

// Command 111.
void chart_format_options_screen();
// Replaces the selected diagram pages of each program by those of the
// current style, then refreshes the page selections. Pages without a
// counterpart are set aside and come back, where they stood, when the style
// is switched back; a change of style the user made says so.
void convert_page_lists_diagram_style();
// A case read or a new case: nothing set aside is put back into it.
void forget_set_aside_diagram_pages();
// Converts one program's page list for the style (1 picture, 0
// box-and-arrow); returns the new count.
int convert_page_list(std::int16_t* pages, int count, int style);
// The view window's style button: flips the style and converts the page
// lists; false (nothing done) in Costs and Returns.
bool switch_diagram_style();
