#pragma once
// The keystroke loop: the one message pump through which every key, click and
// control notification reaches the forms, the F1 help lookup, the edit
// controls of the edit kinds and the character filters applied while typing.
#include <cstdint>

#include "forms/fields.h"

extern std::int16_t last_input;           // 1 after a key, 2 after a mouse button
extern platform::Point click_point;       // screen position of the last button press
extern std::int16_t focus_nesting;        // nonzero: no automatic focus moves
extern std::int16_t help_override;        // index into the icon picker's help ids, -1 none
extern std::int16_t edit_width_override;  // pixel width of the next edit control, -1 none
// The icon picker's help ids, one per picture; help_override indexes it.
extern const std::int16_t* icon_help_ids;
extern std::int16_t icon_help_count;

void get_next_key(input_event* event);
void translate_key_down(input_event* event);
void handle_field_command(input_event* event);
void handle_field_click();
void focus_current_control(std::int16_t window);
std::int16_t pick_field_for_control(std::int16_t window, std::int16_t spare, std::int16_t position, input_event* event,
                                    std::int16_t* moved);
void field_help();
void create_edit_control(std::int16_t window, std::int16_t slot, const char* text, std::int16_t width,
                         std::int16_t spare, std::int16_t lines);
std::int16_t edit_field_text(std::int16_t window, std::int16_t slot, input_event* event, char* text, std::int16_t spare,
                             std::int16_t limit, std::int16_t* cursor, std::int16_t* scroll, std::int16_t* first_key,
                             std::int16_t visible_columns, char_test test);

// The typing filters of the edit kinds.
int filter_field_text(int c);
int filter_integer_text(int c);
// Real fields take the percent sign when their flags have 0x40, 0x80 or 0x100.
int filter_real_text(int c, std::int16_t real_flags);
