#pragma once
// Push buttons, yes/no choice fields, the vertical layout cursor with which
// every screen is built, and the last step of every screen build.
#include <cstdint>

#include "forms/fields.h"

void setup_button_field(std::int16_t window, std::int16_t slot);
void setup_choice_field(std::int16_t window, std::int16_t slot);
std::int16_t press_button(std::int16_t window, std::int16_t slot, input_event* event);
void set_default_button(std::int16_t window, std::int16_t position);
void set_button_caption(std::int16_t window, std::int16_t position, const char* text);
// The position of the window's button of that caption; -1 none.
std::int16_t find_button_captioned(std::int16_t window, const char* caption);
std::int16_t find_view_button(std::int16_t window);
std::int16_t find_print_button(std::int16_t window);
std::int16_t get_choice_field(std::int16_t window, std::int16_t slot);
void choice_update(std::int16_t window, std::int16_t slot, std::int16_t focus_flag, input_event* event);
void choice_sync_focus(std::int16_t window, std::int16_t slot);

std::int16_t layout_cursor_add(std::int16_t height);
std::int16_t layout_cursor_set(std::int16_t value);
void fit_window_height(std::int16_t window);
void finish_window_layout(std::int16_t window);
