#pragma once
// Calls from the configuration library up into the subsystems built above it
// (the case records, the input screens, the frame). The higher side fills the
// table at start-up; tests fill it with fakes. An empty slot means the service
// is not there, and the caller does without it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The case fields the date-of-gift rules read and write, as places inside the
// case records.
struct case_rate_fields {
  std::int16_t* prog_num;
  std::int16_t *giftyear, *giftmonth, *giftday;
  std::int16_t *leadyear, *leadmonth, *leadday;
  char* gift_date;  // "m/d/y" text of the date of gift
  char* lead_date;
  std::int16_t *life_off, *lead_off;
  std::int16_t *life_dorate, *lead_dorate;
  double *irs_rate, *life_irs_rate, *lead_irs_rate;
  char* monthdate;
  std::size_t monthdate_size;
  std::int16_t* ask_mort_table;  // 0 LN, 1 80CNSMT, 2 90CM, 3 2000CM, 4 2010CM
  std::int16_t* compare_rates;
  std::int16_t* lead_year;  // the lead trust's projection start year
};

struct pifentry_t;

struct ConfigHooks {
  // The case in memory; null when no case exists.
  std::function<case_rate_fields*()> case_fields;
  // Whether the case has lives (not a term of years only).
  std::function<bool()> case_has_lives;
  // Letters of the gift options in use, and of the lead plans.
  std::function<std::string()> option_letters;
  std::function<std::string()> lead_plan_letters;
  // Redraws the main-list line of the gift date with its new summary.
  std::function<void(const std::string& summary)> show_gift_date_line;
  // Selects the IRS mortality table for the case (the calculation engine).
  std::function<void()> select_irs_mortality_table;
  // The missing-rate window: asks for the rate of the month named ("March
  // 2026"); returns true with the rate (a fraction) when the user has one.
  std::function<bool(const std::string& month, int button_flag, double& rate)> ask_missing_rate_window;
  // Offers to save the changed configuration.
  std::function<void()> save_configuration_prompt;
  // Raises the save prompts' flag of the IRS discount rate table.
  std::function<void()> irs_rate_table_changed;
  // Wait cursor on and off.
  std::function<void(bool on)> wait_cursor;
  // Starts `program` (found on PATH) with an argument list in `folder`,
  // never through a shell. Returns a code above 31 when it started, else the
  // failure code of the download message (2 not found, 5 access denied, ...).
  std::function<int(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder)>
      start_program;
  // Keeps the frame responsive for about `milliseconds` while a started
  // program works; `done` ends the wait early.
  std::function<void(std::uint32_t milliseconds, const std::function<bool()>& done)> wait_responsive;

  // Reading the configuration file:
  // rebuilds a pooled fund's short and display names from its letter and name parts;
  std::function<void(pifentry_t&)> build_pooled_fund_names;
  // sets the default investment rates of a new case;
  std::function<void(const std::array<double, 5>&)> set_default_investment_rates;
  // copies the default diagram pictures of each icon style up into "Icons/";
  std::function<void()> copy_icon_sets;
  std::function<void(int)> set_main_caption;
  // marks the output settings as taken from the configuration;
  std::function<void()> output_settings_configured;
  std::function<void(int)> set_view_zoom;
  // called after every block is read.
  std::function<void()> config_loaded;
};

ConfigHooks& config_hooks();
