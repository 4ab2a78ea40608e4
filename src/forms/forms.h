#pragma once
// Running forms: the modal loop that runs a window's fields, the focus moves
// between them with their handlers' consent, field values and positions,
// trimming the variable tail of a form and destroying a form.
#include <cstdint>

#include "forms/fields.h"

// Takes no arguments; nonzero lets the form end. Null counts as 1.
using completion_routine = std::int16_t (*)();

// 1 after a key, so the next typed character replaces a selection; the line
// editor toggles it with Insert.
extern std::int16_t overwrite_mode;

// How many forms have ended by Escape or their close box: a caller compares
// it before and after the windows it opens to tell a user who turned away.
extern int forms_escaped;
// While set, a window left by Escape does not check the field it is left
// from: its caller throws the window's entries away.
extern int forms_escape_discards;

std::int16_t run_form(std::int16_t window, completion_routine completion, std::int16_t spare, std::int16_t close_flag,
                      std::int16_t show_flag);
// 1 when the form ended with its completion routine's consent, 0 when its
// window was destroyed under the loop.
std::int16_t run_form_loop(std::int16_t window, std::int16_t start, completion_routine completion, std::int16_t spare,
                           std::int16_t close_flag, std::int16_t show_flag);
std::int16_t has_form_fields(std::int16_t window);

std::int16_t enter_field(std::int16_t window, std::int16_t position, input_event* event);
std::int16_t leave_field(std::int16_t window, std::int16_t next_position, input_event* event);
std::int16_t focus_field(std::int16_t window, std::int16_t position, input_event* event);
std::int16_t focus_next_field(std::int16_t window, input_event* event);
std::int16_t focus_previous_field(std::int16_t window, input_event* event);
std::int16_t move_focus(std::int16_t window, std::int16_t position, input_event* event, std::int16_t spare);
std::int16_t offer_event_to_field(std::int16_t window, input_event* event);
std::int16_t find_picked_field(std::int16_t window, std::int16_t* position, input_event* event);
std::int16_t point_in_field(const input_event* event, std::int16_t window, std::int16_t slot,
                            std::int16_t use_current_rect);

std::int16_t field_position(std::int16_t window, std::int16_t slot);
std::int16_t field_position_of_slot(std::int16_t window, std::int16_t slot);
// The field at a form position, or null.
field_record* field_at_position(std::int16_t window, std::int16_t position);
// The slot of the field at a form position, -1 when there is none.
std::int16_t slot_at(std::int16_t window, std::int16_t position);
std::int16_t get_field_value(std::int16_t window, std::int16_t slot);
void set_field_value(std::int16_t window, std::int16_t slot, std::int16_t value);
// Whether the field's entry changed its value (its value word set by the
// field kinds); the mark is taken off, so each change is seen once.
bool take_change(std::int16_t window, std::int16_t slot);
std::int16_t get_field_x(std::int16_t window, std::int16_t slot);
void set_field_x(std::int16_t window, std::int16_t slot, std::int16_t x);
std::int16_t get_field_char_width(std::int16_t window, std::int16_t slot);

// flag 0 stores the field count and layout cursor; flag 1 trims back to them.
void mark_form_fields(std::int16_t window, std::int16_t* count, std::int16_t* cursor, std::int16_t flag);
void mark_form_fields2(std::int16_t window, std::int16_t* count, std::int16_t* cursor, std::int16_t flag);
void trim_form_fields(std::int16_t window, std::int16_t from, std::int16_t cursor, std::int16_t spare);

void destroy_field(std::int16_t window, std::int16_t position, std::int16_t free_flag);
// flag 1 close_window, 0 close_window_and_reset.
void destroy_form(std::int16_t window, std::int16_t flag);
void close_form(std::int16_t window);

void refresh_field_display(std::int16_t window, std::int16_t position);
void repaint_field(std::int16_t window, std::int16_t slot);
void repaint_field_at(std::int16_t window, std::int16_t position);
void enable_field(std::int16_t window, std::int16_t position, std::int16_t disabled);
void make_form_modal(std::int16_t window, bool enable);
void set_done_of_other_windows(std::int16_t value);
