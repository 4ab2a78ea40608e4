#include "app/save_prompts.h"

#include <algorithm>

#include "app/save_case.h"
#include "case/case_snapshot.h"
#include "config/config.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "platform/platform.h"
#include "shell/hooks.h"
#include "shell/messages.h"

namespace {
std::int16_t mark_if_set(std::int16_t window, std::int16_t slot, changed_option option) {
  if (get_field_value(window, slot) != 0) changed_options[option] = 1;
  return 1;
}

// A question window with the warning icon and no bell, run with the output
// state pushed; returns the index of the button pressed, -1 when closed.
int ask(const std::vector<std::string>& lines, std::vector<std::string> buttons) {
  auto& hooks = shell_hooks();
  if (hooks.push_output_state) hooks.push_output_state();
  platform::MessageWindow window;
  window.title = product_name;
  window.icon = 3;
  window.lines = lines;
  window.width = message_window_width(lines);
  window.buttons = std::move(buttons);
  int pressed = run_message_window(window);
  if (hooks.pop_output_state) hooks.pop_output_state();
  return pressed;
}

bool inputs_changed() {
  return config_42->prompt_save_inputs != 0 && case_snapshot_exists() && !inputs_match_snapshot();
}
}  // namespace

#define MARK_PAIR(name, option)                                                 \
  std::int16_t name(std::int16_t window, std::int16_t slot, input_event*) {     \
    return mark_if_set(window, slot, option);                                   \
  }                                                                             \
  std::int16_t name##_2(std::int16_t window, std::int16_t slot, input_event*) { \
    return mark_if_set(window, slot, option);                                   \
  }
std::int16_t mark_orientation_changed(std::int16_t window, std::int16_t slot, input_event*) {
  return mark_if_set(window, slot, CHANGED_ORIENTATION);
}
MARK_PAIR(mark_powerpoint_options_changed, CHANGED_POWERPOINT)
MARK_PAIR(mark_chart_format_changed, CHANGED_CHART_FORMAT)
MARK_PAIR(mark_organization_changed, CHANGED_ORGANIZATION)
MARK_PAIR(mark_disclaimers_changed, CHANGED_DISCLAIMERS)
MARK_PAIR(mark_pooled_funds_changed, CHANGED_POOLED_FUNDS)
MARK_PAIR(mark_narratives_changed, CHANGED_NARRATIVES)
MARK_PAIR(mark_irs_rate_table_changed, CHANGED_IRS_RATES)
MARK_PAIR(mark_annuity_rate_tables_changed, CHANGED_ANNUITY_RATES)
MARK_PAIR(mark_calc_options_changed, CHANGED_CALC_OPTIONS)
MARK_PAIR(mark_setup_changed, CHANGED_SETUP)
MARK_PAIR(mark_save_chart_file_changed, CHANGED_SAVE_CHART_FILE)
#undef MARK_PAIR

int confirm_save_before_open() {
  if (!inputs_changed()) return 1;
  switch (ask({"Save your current inputs before opening new file?"}, {"&Save", "&Don't Save", "Ca&ncel"})) {
    case 0: return save_case(0);
    case 1: return 1;
    default: return 0;
  }
}

int confirm_exit(int ask_flag) {
  if (inputs_changed()) {
    int pressed = ask({"Save your current inputs before exit?"}, {"&Save", "&Don't Save", "Ca&ncel"});
    // A save that did not happen must not let the case be lost.
    if (pressed == 0 && !save_case(0)) return 0;
    if (pressed != 0 && pressed != 1) return 0;
  }
  auto lines = changed_option_lines();
  if (!lines.empty()) {
    lines.insert(lines.begin(), "You have changed the following options:");
    lines.emplace_back("");
    lines.emplace_back("Save these changes while quitting?");
    switch (ask(lines, {"&Save", "&Don't Save", "Ca&ncel"})) {
      case 0: return save_configuration_prompt(0);
      case 1: return 1;
      default: return 0;
    }
  }
  if (!ask_flag) return 1;
  return ask({"Quit " + std::string(product_name) + "?"}, {"&Quit", "Do&n't Quit"}) == 0 ? 1 : 0;
}

int save_configuration_prompt(int ask_flag) {
  if (ask_flag) {
    auto lines = changed_option_lines();
    if (lines.empty()) lines.emplace_back("No changes since last save.");
    lines.insert(lines.begin(), "You have changed the following options:");
    if (ask(lines, {"&Save", "Ca&ncel"}) != 0) return 0;
  }
  return save_configuration();
}
