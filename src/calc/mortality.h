#pragma once
// Mortality tables and life expectancy.
//
// Two families of built-in tables: the IRS valuation table of the case, read
// by every actuarial factor, and the life-expectancy tables of kinds 0 to 7,
// which estimate how long a projection runs and serve the life-expectancy
// calculator. Ages a published table starts after are reported, never
// replaced by another table's numbers.
#include <cstdint>

inline constexpr std::int16_t IRS_TABLE_AGES = 111;

// The current IRS table, l(x) at ages 0 to 110.
extern const double* current_irs_table;

// The age a life is valued at in the current IRS table. Every IRS table ends
// with l(110) = 0, and the published factors (Table S of Reg. 20.2031-7 and
// 1.664-4) stop at 109, where a life dies within the year. A life at or past
// the table's last living age is alive on the valuation date, so it is valued
// at that age (109): one year's payment at most, never a negative annuity.
// Younger ages are their own.
int irs_valuation_age(int age);

// Name of an IRS table choice ("LN", "80CNSMT", "90CM", "2000CM", "2010CM").
const char* irs_table_name(std::int16_t ask_mort_table);
// The table of a choice (every value but 0 to 3 gives 2010CM).
const double* irs_mortality_table(std::int16_t ask_mort_table);

// Points the current IRS table at the case's choice (totlist->ask_mort_table)
// and sets engine_params.mortality_ages to 111; returns 111.
std::int16_t select_irs_mortality_table();
std::int16_t select_irs_mortality_table_for(std::int16_t ask_mort_table);

// The current life-expectancy selection.
struct life_table_selection {
  const double* male = nullptr;  // l(x), or rates per 1000 for kind 0
  const double* female = nullptr;
  const double* male_improvement = nullptr;  // kind 0 only
  const double* female_improvement = nullptr;
  std::int16_t ages = 0;       // N
  std::int16_t first_age = 0;  // the first age the table has a value for
  std::int16_t kind = 0;
};
extern life_table_selection life_table;

// The label the calculator shows for a kind ("2012 IAR", ... "LN").
const char* mortality_table_label(std::int16_t kind);
// Sets the selection for a kind 0 to 7 (other values: "1983 Basic"); returns N.
std::int16_t select_mortality_table(std::int16_t kind);

// Expected years until the last of `count` lives (at most 10) dies. `male`
// flags: nonzero the male table. `date` is "m/d/y"; only its year is used, by
// kind 0. Reports and returns 0 when a life's age is below the kind's table.
double life_expectancy(std::int16_t count, const std::int16_t* ages, const std::int16_t* male, const char* date,
                       std::int16_t generational, std::int16_t complete, std::int16_t kind);
// A complete expectancy (curtate + 0.5) cut to one decimal; raised to the
// next tenth when its hundredths and beyond exceed engine_params.life_exp_round_point.
double cut_life_expectancy(double e);
// Sex-neutral complete expectancy on the 2012 IAR with generational
// improvement, for projection lengths.
double life_expectancy_averaged(std::int16_t count, const std::int16_t* ages, std::int16_t year);
// Present value of 1 paid at the last death, at a yearly rate (a fraction),
// rounded to 5 decimals; never negative.
double future_bequest_factor(std::int16_t count, const std::int16_t* ages, const std::int16_t* male, double rate,
                             const char* date, std::int16_t generational, std::int16_t mid_year, std::int16_t kind);
