#pragma once
// The layout pieces of input screens: a field with its wrapped prompt, a
// yes/no question on a pair of radio buttons, a static block of text lines.
// Each places its parts at the layout cursor and moves the cursor below them.
#include <cstdint>
#include <string>
#include <vector>

#include "forms/fields.h"

// Adds the prompt (unless blank) and a field of the kind; returns the height used.
std::int16_t add_prompted_control(std::int16_t window, std::int16_t* slot, std::int16_t* number, std::int16_t kind,
                                  const char* prompt, std::int16_t top_aligned, std::int16_t help_id,
                                  std::int16_t prompt_left, std::int16_t control_left);
// Takes back the moves of control columns that prompts asked for while the
// form had `from` fields or more (a trimmed form's tail): the remaining
// controls stand where they were laid out, beside prompts wrapped for them.
void move_columns_back_to_fields_before(std::int16_t window, std::int16_t from);
// Width of the widest text in font 1 plus (continuation indent + 1) widest characters.
std::int16_t text_width_of_items(const char* const* texts, std::int16_t count);
void set_wrapped_text(std::int16_t window, std::int16_t slot, const char* text);
// captions: two texts ("Yes", "No" when null).
std::int16_t add_yes_no_field(std::int16_t window, std::int16_t* bound, const char* prompt, const char* const* captions,
                              field_handler before_enter, field_handler after_leave, field_handler on_change,
                              std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left);
void set_yes_no_value(std::int16_t window, std::int16_t position, std::int16_t* bound);
// lines: ending with a null pointer.
std::int16_t add_text_lines(std::int16_t window, const char* const* lines, std::int16_t centre, std::int16_t emphasis,
                            std::int16_t left);

// A heap array of heap copies of the texts, null-ended; freed with free_string_list.
char** copy_lines(const std::vector<std::string>& lines);
// The field's position in the form order after adding it.
std::int16_t add_field_to_order(std::int16_t window, std::int16_t slot);
