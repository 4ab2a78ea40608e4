/*
 * Runs two option windows whose fields are bound directly to the configuration records config_42
 * and config_50. Each function opens its window, lets settings_written_on_close copy the record,
 * adds the fields, runs the form and then calls close(), which compares the record with the copy
 * and saves it if it differs. The copy has to be taken before the form runs, or the edits would
 * stand on both sides of the comparison.
 */
#include "setup/orientation_options.h"

#include <algorithm>

#include "case/changed_options.h"
#include "config/config.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "setup/setup_text.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 260;
constexpr std::int16_t help_options = 0;

std::int16_t orientation_edit(std::int16_t window, std::int16_t slot, input_event*) {
  return raise_if_changed(window, slot, CHANGED_ORIENTATION);
}
std::int16_t powerpoint_edit(std::int16_t window, std::int16_t slot, input_event*) {
  return raise_if_changed(window, slot, CHANGED_POWERPOINT);
}

char palette_items[3][32] = {"Black on white background", "Color (light background)", "Color (dark background)"};
// The position of a text is the value kept in ppt_palette, so reordering the texts would change
// the meaning of configurations already saved. The null pointer ends the list.
char* palette_list[4] = {palette_items[0], palette_items[1], palette_items[2], nullptr};
}  // namespace

std::int16_t orientation_options_screen() {
  std::int16_t window = open_input_window("Portrait/Landscape Options", 2, 1);
  if (window < 0) return 1;
  settings_written_on_close written(CHANGED_ORIENTATION, {{config_42, sizeof *config_42}});
  static const char* const orientation_heading[] = {"Orientation:", nullptr};
  add_text_lines(window, orientation_heading, 0, 0, prompt_left);
  static const char* const sides[] = {"Portrait", "Landscape"};
  struct kind {
    const char* prompt;
    std::int16_t* portrait;
    double* scale;
  };
  // Built on each call, because the pointers are taken from config_42 as it stands now. One table
  // feeds both loops below, so the sides and the scales are listed in the same order.
  const kind kinds[] = {{"Diagrams:", &config_42->diagrams_portrait, &config_42->diagrams_landscape_scale},
                        {"Graphs:", &config_42->graphs_portrait, &config_42->graphs_landscape_scale},
                        {"Charts:", &config_42->charts_portrait, &config_42->charts_landscape_scale},
                        {"Narratives:", &config_42->narratives_portrait, &config_42->narratives_landscape_scale}};
  for (const auto& k : kinds)
    add_yes_no_field(window, k.portrait, k.prompt, sides, nullptr, nullptr, orientation_edit, help_options,
                     2 * prompt_left, field_left);
  layout_cursor_add(24);
  static const char* const scale_heading[] = {"Font scaling factor for landscape:", nullptr};
  add_text_lines(window, scale_heading, 0, 0, prompt_left);
  for (const auto& k : kinds)
    add_real_field(window, k.scale, k.prompt, least_landscape_scale, most_landscape_scale, 0, 1, nullptr,
                   orientation_edit, help_options, 2 * prompt_left, field_left);
  add_done_bar(window);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  written.close();
  return 1;
}

void powerpoint_preview_options_screen() {
  std::int16_t window = open_input_window("PowerPoint Preview Options", 2, 1);
  if (window < 0) return;
  // Clamping makes the value one of the three list positions: 7 becomes 2 and -1 becomes 0. It
  // comes before the copy on the next line, so this correction alone does not count as a change
  // and causes no save.
  config_50->ppt_palette = std::clamp<std::int16_t>(config_50->ppt_palette, 0, 2);
  settings_written_on_close written(CHANGED_POWERPOINT, {{config_50, sizeof *config_50}});
  add_choice_list(window, &config_50->ppt_palette, "Palette:", palette_list, 3, powerpoint_edit, help_options,
                  prompt_left, field_left);
  add_yes_no_field(window, &config_50->ppt_landscape, "Always use landscape orientation?", nullptr, nullptr, nullptr,
                   powerpoint_edit, help_options, prompt_left, field_left);
  add_yes_no_field(window, &config_50->ppt_strip, "Strip out charts and narratives?", nullptr, nullptr, nullptr,
                   powerpoint_edit, help_options, prompt_left, field_left);
  add_yes_no_field(window, &config_50->ppt_info_window, "Show information window?", nullptr, nullptr, nullptr,
                   powerpoint_edit, help_options, prompt_left, field_left);
  add_done_bar(window);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  written.close();
}
