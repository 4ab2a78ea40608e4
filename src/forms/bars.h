#pragma once
// Button bars laid out in one call from a static table of button records, and
// the navigation bar of multi-page input windows.
#include <cstdint>

#include "forms/fields.h"

struct button_record {
  field_handler before_enter;  // 0 none
  field_handler after_leave;   // 0 none
  field_handler press;         // the field's action; 0 keeps press_button
  std::int16_t flag;           // copied into the button field
  std::int16_t help_id;
  std::int16_t key_code;   // an extra key that presses the button, -1 none
  std::int16_t hot_index;  // caption character whose key presses it
  const char* caption;     // "&" before the hot-key letter
};

inline constexpr int button_bar_limit = 16;

enum nav_result_value : std::int16_t { NAV_NONE = 0, NAV_CLOSE = 1, NAV_NEXT = 2, NAV_BACK = 3 };
extern std::int16_t nav_result;

// Adds at most 16 buttons; returns the number added. `pressed` (one flag per
// button) and `numbers` (each button's position in the form order) may be null.
std::int16_t add_button_bar(std::int16_t window, std::int16_t* pressed, std::int16_t* numbers,
                            const button_record* records, std::int16_t count, std::int16_t style);
// The width of the buttons of a column bar (styles 2 to 5 without a fixed
// strip): the widest caption measured as add_button_bar measures it.
int button_column_width(const button_record* records, std::int16_t count);
void add_page_buttons(std::int16_t window, std::int16_t page, std::int16_t page_count);
