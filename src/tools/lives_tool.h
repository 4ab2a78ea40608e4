#pragma once
// The lives, date and table of the Life Expectancy and Future Bequest
// calculators, each kept while the program runs.
#include <cstdint>

inline constexpr int max_tool_lives = 10;
inline constexpr int lives_date_size = 12;

struct lives_tool_record {
  int limit = 10;  // lives the calculator allows
  std::int16_t year = 0, month = 0, day = 0;
  char date[lives_date_size] = {};
  char saved_date[lives_date_size] = {};
  std::int16_t count = 1;
  std::int16_t ages[max_tool_lives] = {};
  std::int16_t birth[max_tool_lives] = {};
  char birth_dates[max_tool_lives][lives_date_size] = {};
  std::int16_t all_by_birth = 0, ages_changed = 0;
  std::int16_t sex[max_tool_lives] = {};  // non-zero male
  char entries[max_tool_lives][41] = {};
  std::int16_t table = 0;       // mortality table kind 0 to 7
  double amount = 0, rate = 0;  // bequest: amount and discount rate in percent
  double result = 0;
  bool first_use = true;
};
extern lives_tool_record life_expectancy_lives;
extern lives_tool_record bequest_lives;

// Resets the selected calculator's lives: with force (or with no case) one
// life aged 72 today, else the case's date of gift and lives; then computes.
void reset_lives_tool(bool force);
void select_lives_tool(bool of_bequest);
