#pragma once
// Icon fields, list fields with their hot keys, and the behaviour of list
// panes: highlight, chosen item, marks, paging and the item commands.
#include <cstdint>
#include <string>

#include "forms/fields.h"

// Style bits of list fields.
enum list_style_bit : std::int16_t {
  LIST_NO_HOTKEYS = 0x2,
  LIST_NUMBERED = 0x4,
  LIST_EDGE_NAVIGATION = 0x10,  // also: drawn by the control itself
  LIST_KEEP_HIGHLIGHT = 0x20,
  LIST_SECOND_FONT = 0x40,
  LIST_FLAT = 0x100,
  LIST_OWNS_MARKS = 0x200,
  LIST_OWNS_ITEMS = 0x400,
  LIST_FIXED_PITCH = 0x800,  // rows of blank-padded columns, in the fixed-pitch font
};

inline constexpr std::int16_t plain_list_rows = 30;

void init_list_field(std::int16_t window, std::int16_t slot);
std::int16_t add_icon_field(std::int16_t window, std::int16_t left, std::int16_t top, std::int16_t width,
                            std::int16_t height, std::int16_t fill, std::int16_t value, draw_routine routine);
std::int16_t add_list_field(std::int16_t window, std::int16_t* selection, std::int16_t* marks, const char* prompt,
                            char** items, field_handler before_enter, field_handler after_leave, item_routine on_pick,
                            std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left);
std::int16_t add_list_field_custom(std::int16_t window, std::int16_t* selection, std::int16_t* marks,
                                   const char* prompt, char** items, std::int16_t multiple, std::int16_t rows,
                                   std::int16_t style, field_handler before_enter, field_handler after_leave,
                                   item_routine on_pick, std::int16_t help_id, std::int16_t prompt_left,
                                   std::int16_t control_left);
std::int16_t create_list_field(std::int16_t window, std::int16_t* selection, std::int16_t* marks, const char* prompt,
                               char** items, std::int16_t multiple, std::int16_t rows, std::int16_t style,
                               field_handler before_enter, field_handler after_leave, item_routine on_pick,
                               std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left,
                               std::int16_t width, std::int16_t width_is_maximum);
// The list's width; the scroll-bar extra and the indent come back through the pointers.
std::int16_t measure_list_items(std::int16_t window, char** items, std::int16_t rows, std::int16_t multiple,
                                std::int16_t style, std::int16_t* scroll_extra, std::int16_t* indent);

void clear_list_hotkeys(std::int16_t window, std::int16_t position);
void set_list_hotkeys(std::int16_t window, std::int16_t position, const std::int16_t* positions);
void number_list_hotkeys(std::int16_t window, std::int16_t position);
void set_list_hotkey(std::int16_t window, std::int16_t position, std::int16_t item, std::int16_t at);
// wanted: one character per item, NUL for none (may be null).
void assign_list_hotkeys(std::int16_t window, std::int16_t position, const char* wanted);

void select_list_item(std::int16_t window, std::int16_t slot, std::int16_t item);
void set_list_selection(std::int16_t window, std::int16_t slot, std::int16_t item);
void store_list_selection(std::int16_t window, std::int16_t slot, std::int16_t item);
void reset_list_selection(std::int16_t window, std::int16_t slot);
void store_list_selection_last(std::int16_t window, std::int16_t slot);
std::int16_t get_list_selection(std::int16_t window, std::int16_t slot);
const char* get_list_selection_text(std::int16_t window, std::int16_t slot);
void set_list_select_limit(std::int16_t window, std::int16_t slot, std::int16_t count);
void set_list_item_mark(std::int16_t window, std::int16_t slot, std::int16_t item, std::int16_t mark);
void refresh_list_item(std::int16_t window, std::int16_t slot, std::int16_t item);
void refresh_list_item_at(std::int16_t window, std::int16_t position, std::int16_t item);
void mark_all_list_items(std::int16_t window, std::int16_t slot);
void unmark_all_list_items(std::int16_t window, std::int16_t slot);
void set_list_text_width(std::int16_t window, std::int16_t slot, std::int16_t pixels);
void match_list_widths(std::int16_t window, const std::int16_t* positions, std::int16_t count, std::int16_t same_left);
void sync_list_highlight(std::int16_t window, std::int16_t slot);
// Shows fewer rows (at least `minimum_rows`) so the list is up to `pixels`
// shorter; returns the pixels it gave back (whole rows, 0 when it cannot).
int shorten_list_field(std::int16_t window, std::int16_t slot, int pixels, int minimum_rows);
// A notification of a list field's control (selection change, double click, focus).
void list_notification(std::int16_t window, std::int16_t slot, std::uint16_t notification, input_event* event);
// The item text cut to a pixel width with "..." (the list's rule), in the
// screen font of that code (1, or 2 for the fixed-pitch font).
std::string cut_item_text(const char* text, int width, bool main_list, int font = 1);
// A heading of blank-padded columns (a text-lines field) over a
// LIST_FIXED_PITCH list: set in the same font where the rows' text starts,
// so each column's head stands over its column.
void align_list_heading(std::int16_t window, std::int16_t heading_position, std::int16_t list_position);
