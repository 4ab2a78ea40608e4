#pragma once
// The colours and font roles of the box-and-arrow diagram pages: words of the
// diagram style record of the scheme in force, and the diagram font codes.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "draw/color_schemes.h"
#include "draw/diagram/page_setup.h"
#include "draw/diagram/text_box.h"

namespace box_diagram_style {
inline std::int16_t word(int n) { return current_style().word[n]; }
inline std::int16_t text_colour() { return word(0); }
inline std::int16_t number_colour() { return word(1); }
inline std::int16_t arrow_colour() { return word(2); }
inline std::int16_t flow_colour() { return word(3); }
inline std::int16_t title_colour() { return word(4); }

// The title font, the emphasised and second box fonts, the box font and the
// panel heading font.
inline std::int16_t title_font() { return diagram_font_codes[0]; }
inline std::int16_t emphasised_font() { return diagram_font_codes[1]; }
inline std::int16_t second_font() { return diagram_font_codes[2]; }
inline std::int16_t box_font() { return diagram_font_codes[3]; }
inline std::int16_t heading_font() { return diagram_font_codes[1]; }

inline std::int16_t to16(int v) { return static_cast<std::int16_t>(v); }

// The line height of a benefit panel's lists.
inline constexpr int panel_line_height = 12;

// A panel of numbered benefit lists: headings (each with a rule under it) and
// items, the items written in the item box, their numbers at the heading's x.
struct benefit_panel {
  int heading_x, heading_width, item_x, item_width;

  void heading(const char* text, int top) const {
    start_box_list(to16(heading_x));
    set_text_box(heading_font(), text_colour(), number_colour(), to16(heading_width), to16(heading_x), to16(top),
                 panel_line_height, 1);
    box_text_line(text);
    box_rule_line();
  }
  // The item's words start a blank after its number at the least: a large
  // font widens the number past the room the item column leaves it.
  void item() const {
    const std::int16_t y = text_box.y;
    char number[16];
    std::snprintf(number, sizeof number, "%d.", text_box.list_number);
    const int after = heading_x + flow_label_width(box_font(), number) + flow_label_width(box_font(), " ");
    const int left = std::max(item_x, after);
    set_text_box(box_font(), text_colour(), number_colour(), to16(item_width - (left - item_x)), to16(left), y,
                 panel_line_height, 1);
    text_box.list_indent = to16(heading_x);
    box_list_number();
  }
};
}  // namespace box_diagram_style
