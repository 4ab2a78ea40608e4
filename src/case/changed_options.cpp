#include "case/changed_options.h"

#include <algorithm>
#include <cstring>

#include "config/config.h"
#include "config/discount_rates.h"
#include "shell/dates.h"

std::int16_t changed_options[changed_option_count] = {};

namespace {
constexpr const char* option_lines[changed_option_count] = {
    "  Fonts",
    "  Portrait/Landscape Options",
    "  PowerPoint Preview Options",
    "  Chart Format Options",
    "  Organization Information",
    "  Disclaimers",
    "  Pooled Funds",
    "  Narratives",
    "  IRS Discount Rate Table",
    "  Gift Annuity Rate Tables",
    "  Calculation Options",
    "  Setup",
    "  Save Chart File",
};
}  // namespace

std::vector<std::string> changed_option_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < changed_option_count; ++i)
    if (changed_options[i]) lines.emplace_back(option_lines[i]);
  return lines;
}

int save_configuration() {
  char date[12] = {};  // "month/day/year" fits 10 characters
  char time[8] = {};
  format_date_time_now(date, time);
  std::memcpy(config_42->last_modified, date, sizeof config_42->last_modified);
  // The flags fall only once the settings are on disk: after a failed write
  // the next exit asks again.
  if (!write_configuration_file(config_folder())) return 0;
  std::fill(std::begin(changed_options), std::end(changed_options), std::int16_t{0});
  clear_irs_rate_table_changed();
  return 1;
}
