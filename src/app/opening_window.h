#pragma once
// The opening window ("Menu"): the tasks a user starts with, one row each
// with its picture. At start-up it also asks whether to keep showing it; the
// main list's "&Menu" button opens it again.
#include <cstdint>

#include "platform/platform.h"

// One row: its text and its action 0 to 6, which also picks the row's
// pictures among the frame's opening pictures.
struct opening_item {
  const char* text;
  std::int16_t action;
};
inline constexpr int opening_item_count = 7;
extern const opening_item opening_items[opening_item_count];

inline constexpr std::int16_t OPENING_DEMO = 6;

// Runs the window. At start-up a program chosen (or the program of the case
// opened) is stored in *program; outside start-up a program chosen is
// switched to at once.
void opening_window(std::int16_t* program, std::int16_t at_startup);
std::int16_t opening_row_chosen(std::int16_t window, std::int16_t slot, std::int16_t row);
// The picture of a row of the opening list, normal or selected (the frame's bitmaps).
platform::BitmapHandle opening_row_picture(std::int16_t row, bool selected);
