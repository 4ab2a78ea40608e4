#pragma once
// The changed-option flags: one per group of configuration settings that the
// customization screens (and the rate merge) raise, listed by the exit
// question and cleared together when the configuration is written.
#include <cstdint>
#include <string>
#include <vector>

// In the order the questions list them; 0 at start.
enum changed_option : int {
  CHANGED_FONTS,
  CHANGED_ORIENTATION,
  CHANGED_POWERPOINT,
  CHANGED_CHART_FORMAT,
  CHANGED_ORGANIZATION,
  CHANGED_DISCLAIMERS,
  CHANGED_POOLED_FUNDS,
  CHANGED_NARRATIVES,
  CHANGED_IRS_RATES,
  CHANGED_ANNUITY_RATES,
  CHANGED_CALC_OPTIONS,
  CHANGED_SETUP,
  CHANGED_SAVE_CHART_FILE,
  changed_option_count
};
extern std::int16_t changed_options[changed_option_count];

// The list lines of the raised flags, in table order.
std::vector<std::string> changed_option_lines();

// Writes the configuration with today's date and clears the flags; 1 when
// written, 0 when the write failed (the flags stay raised then).
int save_configuration();
