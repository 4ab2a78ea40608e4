#pragma once
// The menu bar: seven menus built at run time from a static table, and the
// state of every item, recomputed from what is on top of the client before a
// menu opens and before every command.
#include <cstdint>

#include "platform/platform.h"

// Identifier 99 in the table is a separator.
inline constexpr std::int16_t menu_separator = 99;
// The demonstration item (CMD_DEMONSTRATION) and its toolbar tooltip.
extern const char* const demonstration_text;

struct menu_item_record {
  const char* text;  // a tab separates the shortcut shown at the right
  std::int16_t id;
};
struct menu_record {
  const char* title;
  std::int16_t count;
  const menu_item_record* items;
};
inline constexpr int menu_count = 7;
extern const menu_record menu_table[menu_count];

void build_menu_bar();
void update_menu_items(platform::MenuHandle menu);
// All seven menus, as the dispatcher does before each command.
void update_all_menu_items();
void redraw_menu_bar();
// True when the menu whose title has this Alt letter has every item greyed
// as things stand: it offers nothing, so the key opens no menu.
bool menu_offers_nothing(int character);
std::int16_t gift_info_available();
