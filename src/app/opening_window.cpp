/*
 * Runs the opening menu as a form and turns the row picked into a program to start or a case to
 * open. opening_window lays out the text, list and buttons, then run_form takes over until the
 * window is done. Meanwhile the list calls opening_row_chosen, which leaves its result in
 * choice_made and chosen_row. Those two are shared by every run, so they are reset just before the
 * form starts and read after it ends.
 */
#include "app/opening_window.h"

#include "app/save_prompts.h"
#include "config/config.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "app/help.h"
#include "app/main_list.h"
#include "app/case_commands.h"
#include "app/frame_services.h"
#include "app/frame.h"
#include "shell/memory.h"

// Actions 0 to 3 are also the program numbers handed on after the choice, and 4 and 5 select a way
// of opening a case.
const opening_item opening_items[opening_item_count] = {
    {"Create gift plans", 0},
    {"Compare gift costs and returns", 1},
    {"Project life income benefits over time", 2},
    {"Project lead trust benefits over time", 3},
    {"Choose template for new case", 4},
    {"Open saved case", 5},
    {"Launch self-running demo", OPENING_DEMO},
};

namespace {
constexpr std::int16_t margin = 12;
constexpr std::int16_t list_rows = 10;
constexpr std::int16_t list_style = 272;
constexpr std::int16_t list_help_id = 631;
constexpr std::int16_t keep_showing_help_id = 632;
constexpr std::int16_t choice_width = 150;

bool choice_made = false;
std::int16_t chosen_row = -1;

std::int16_t one_line() { return static_cast<std::int16_t>(platform::current().line_height(1)); }
}  // namespace

platform::BitmapHandle opening_row_picture(std::int16_t row, bool selected) {
  if (row < 0 || row >= opening_item_count) return 0;
  // Pictures are indexed by action, not by row, so rows can be reordered without touching them.
  return opening_pictures[selected ? 1 : 0][opening_items[row].action];
}

std::int16_t opening_row_chosen(std::int16_t window, std::int16_t, std::int16_t row) {
  if (row < 0 || row >= opening_item_count) return 0;
  if (opening_items[row].action == OPENING_DEMO) {
    // Through the forms' help hook, which the frame connects to the help file.
    if (forms_hooks().show_help)
      forms_hooks().show_help(HELP_DEMONSTRATION);
    else
      show_help(HELP_DEMONSTRATION);
    // The window is not marked done and no choice is recorded, so the menu stays up after the
    // demonstration is launched.
    return 0;
  }
  if (window_record* w = window_at(window)) w->done = 1;
  chosen_row = row;
  choice_made = true;
  return 0;
}

void opening_window(std::int16_t* program, std::int16_t at_startup) {
  static char* items[opening_item_count + 1] = {};
  for (int i = 0; i < opening_item_count; ++i) items[i] = const_cast<char*>(opening_items[i].text);
  items[opening_item_count] = nullptr;

  std::int16_t window = open_window({"Menu", WINDOW_OPENING_MENU, 1, -1});
  if (window < 0) return;
  opening_window_id = window;
  const char* prompt[] = {"What do you want to do (click on your choice)?", nullptr};
  add_text_lines(window, prompt, 0, 0, margin);
  layout_cursor_add(one_line());
  std::int16_t selection = 0;
  add_list_field_custom(window, &selection, nullptr, "", items, 0, list_rows, list_style, nullptr, nullptr,
                        opening_row_chosen, list_help_id, margin, margin);
  if (at_startup) layout_cursor_add(one_line());
  static const button_record close[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 2, "C&lose"}};
  add_button_bar(window, nullptr, nullptr, close, 1, 0);
  // Kept before the form runs, because the yes/no field is given the address of the setting
  // itself. Only a change from on to off leads to the save prompt.
  std::int16_t was_shown = config_51->show_opening_window;
  if (at_startup) {
    layout_cursor_add(one_line());
    // The prompt wraps beside the two buttons at the window's right.
    window_record* w = window_at(window);
    // In a window 500 wide the buttons start at 350, which leaves choice_width for them.
    auto control_left = static_cast<std::int16_t>(w->saved_right - w->saved_left - choice_width);
    add_yes_no_field(window, &config_51->show_opening_window, "Continue to show this window when starting VLM?",
                     nullptr, nullptr, nullptr, nullptr, keep_showing_help_id, margin, control_left);
  }
  finish_window_layout(window);
  choice_made = false;
  chosen_row = -1;
  run_form(window, nullptr, 0, 1, 1);
  if (at_startup && was_shown != 0 && config_51->show_opening_window == 0) save_configuration_prompt(0);
  // Cleared before the early return, so a closed window is not taken for the one on top.
  opening_window_id = -1;
  if (!choice_made) return;
  // A recorded choice means opening_row_chosen has already checked the row's range.
  std::int16_t action = opening_items[chosen_row].action;
  if (action <= 3) {
    if (at_startup) {
      *program = action;
    } else {
      presentation_menu(action, 0);
    }
  } else if (action == 4 || action == 5) {
    *program = static_cast<std::int16_t>(open_case_file(action == 4 ? 1 : 0));
  }
}
