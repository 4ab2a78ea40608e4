/*
 * Chooses mortality tables and derives life expectancies and bequest factors from them. Two
 * selections are kept as shared state: the IRS table used for valuation ages, and the life table
 * used for expectancies, which each expectancy or bequest calculation selects anew from its kind.
 * Both calculations walk forward a year at a time, asking for the probability that all lives have
 * died and summing the complement. Ages too young for the chosen table are reported and give a
 * result of 0.
 */
#include "calc/mortality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calc/mortality_data.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "shell/numbers.h"

const double* current_irs_table = table_2010cm_lx;
life_table_selection life_table;

namespace {

constexpr int IAR_BASE_YEAR = 2012;

const double* const irs_tables[5] = {table_ln_lx, table_80cnsmt_lx, table_90cm_lx, table_2000cm_lx, table_2010cm_lx};
const char* const irs_names[5] = {"LN", "80CNSMT", "90CM", "2000CM", "2010CM"};

// Any number outside 0 to 3 falls back to the last table, 2010CM.
int irs_index(std::int16_t ask_mort_table) { return ask_mort_table >= 0 && ask_mort_table <= 3 ? ask_mort_table : 4; }

int life_kind(std::int16_t kind) { return kind >= 0 && kind <= 7 ? kind : 2; }

// From position 3 on, these run in the reverse order of irs_names, which is why
// select_mortality_table uses 7 - k: kind 3 gives index 4, 2010CM, and kind 7 gives index 0, LN.
const char* const life_labels[8] = {"2012 IAR", "Annuity 2000", "1983 Basic", "2010CM",
                                    "2000CM",   "90CM",         "80CNSMT",    "LN"};

// Says why the lives cannot be valued on the selected table; true when they can.
bool lives_fit_table(int count, const std::int16_t* ages) {
  for (int i = 0; i < count; ++i) {
    if (ages[i] < life_table.first_age) {
      char text[160];
      std::snprintf(text, sizeof text, "The %s mortality table has no values below age %d.",
                    life_labels[life_table.kind], life_table.first_age);
      report_message(text, MSG_ERROR);
      return false;
    }
  }
  return true;
}

// Year by year, the probability that every life has died: kind 0 from the
// yearly death rates with mortality improvement, the other kinds from l(x).
struct last_death_walk {
  int count;
  const std::int16_t* ages;
  const std::int16_t* male;
  int base_year;
  bool generational;
  double dead[MAX_LIVES] = {};

  // For kind 0 each call adds one year of deaths to dead[], so s must go 1, 2, 3 and on, once
  // each, on a fresh walk. The other kinds depend on s alone. The lives are multiplied together as
  // independent; with no lives the result is 1.
  double all_dead_by(int s) {
    const int n = life_table.ages;
    double p = 1.0;
    for (int i = 0; i < count; ++i) {
      const int a = ages[i];
      if (a + s >= n) continue;  // past the table: counted as dead
      const bool is_male = male[i] != 0;
      const double* table = is_male ? life_table.male : life_table.female;
      if (life_table.kind == 0) {
        const double* improvement = is_male ? life_table.male_improvement : life_table.female_improvement;
        // Years of improvement since 2012. A generational walk moves on with the calendar: base
        // year 2020 and s = 3 give 10, for 2022. Otherwise the base year's improvement is used
        // throughout.
        const int m = generational ? base_year + s - 2013 : base_year - IAR_BASE_YEAR;
        const int x = a + s - 1;
        double q = round_decimal(table[x] * std::pow(1.0 - improvement[x], m), -3, 1) / 1000.0;
        // Only those still living can die: 0.1 dead and a rate of 0.02 give 0.118.
        dead[i] += q * (1.0 - dead[i]);
        p *= dead[i];
      } else if (table[a] != 0) {
        p *= 1.0 - table[a + s] / table[a];
      }
    }
    return p;
  }
};

int base_year_of(const char* date) {
  std::int16_t year = 0, month = 0, day = 0;
  if (date == nullptr || parse_date(&year, &month, &day, date, 0, 0, 2000) == 0) return IAR_BASE_YEAR;
  // Earlier dates are raised to the base year, so the improvement exponent cannot be negative.
  return year < IAR_BASE_YEAR ? IAR_BASE_YEAR : year;
}

int lives_count(std::int16_t count) { return std::clamp<int>(count, 0, MAX_LIVES); }

}  // namespace

const char* irs_table_name(std::int16_t ask_mort_table) { return irs_names[irs_index(ask_mort_table)]; }

const double* irs_mortality_table(std::int16_t ask_mort_table) { return irs_tables[irs_index(ask_mort_table)]; }

std::int16_t select_irs_mortality_table_for(std::int16_t ask_mort_table) {
  current_irs_table = irs_mortality_table(ask_mort_table);
  // Keep this in step with the table pointer, since irs_valuation_age uses it as the table's
  // length.
  engine_params.mortality_ages = IRS_TABLE_AGES;
  return IRS_TABLE_AGES;
}

int irs_valuation_age(int age) {
  if (current_irs_table == nullptr) return age;
  // Steps back over trailing zeros to the last age with survivors, and older ages are lowered to
  // it.
  int last = std::min<int>(engine_params.mortality_ages, IRS_TABLE_AGES) - 1;
  while (last > 0 && current_irs_table[last] <= 0) --last;
  return age > last ? last : age;
}

std::int16_t select_irs_mortality_table() { return select_irs_mortality_table_for(totlist->ask_mort_table); }

const char* mortality_table_label(std::int16_t kind) { return life_labels[life_kind(kind)]; }

std::int16_t select_mortality_table(std::int16_t kind) {
  const int k = life_kind(kind);
  life_table = life_table_selection{};
  life_table.kind = static_cast<std::int16_t>(k);
  switch (k) {
    case 0:
      life_table.male = iar2012_male_qx;
      life_table.female = iar2012_female_qx;
      life_table.male_improvement = scale_g2_male;
      life_table.female_improvement = scale_g2_female;
      life_table.ages = 122;
      break;
    case 1:
      life_table.male = annuity2000_male_lx;
      life_table.female = annuity2000_female_lx;
      life_table.ages = 117;
      life_table.first_age = 5;
      break;
    case 2:
      life_table.male = annuity_unisex_lx;  // one table for both sexes
      life_table.female = annuity_unisex_lx;
      life_table.ages = 117;
      break;
    default: {
      const double* irs = irs_mortality_table(static_cast<std::int16_t>(7 - k));
      life_table.male = irs;
      life_table.female = irs;
      life_table.ages = IRS_TABLE_AGES;
      break;
    }
  }
  return life_table.ages;
}

double life_expectancy(std::int16_t count, const std::int16_t* ages, const std::int16_t* male, const char* date,
                       std::int16_t generational, std::int16_t complete, std::int16_t kind) {
  const int n = select_mortality_table(kind);
  const int lives = lives_count(count);
  if (!lives_fit_table(lives, ages)) return 0;
  last_death_walk walk{lives, ages, male, kind == 0 ? base_year_of(date) : IAR_BASE_YEAR, generational != 0};
  double e = 0;
  // Adds the chance that at least one life survives each year, which counts whole years only. The
  // half year added below stands for the year of death.
  for (int s = 1; s <= n - 2; ++s) e += 1.0 - walk.all_dead_by(s);
  if (complete == 0) return e;
  return cut_life_expectancy(e + 0.5);
}

double cut_life_expectancy(double e) {
  // Cut to one decimal, raised to the next tenth only when within a hair of it.
  double tenths = 10.0 * e;
  // The tenth is added before the cut: 20.39999, if past the round point, becomes 20.49999 and is
  // cut to 20.4.
  if (tenths - std::trunc(tenths) > engine_params.life_exp_round_point) e += 0.1;
  return std::trunc(10.0 * e) / 10.0;
}

double life_expectancy_averaged(std::int16_t count, const std::int16_t* ages, std::int16_t year) {
  char date[16];
  std::snprintf(date, sizeof date, "1/1/%d", year);
  // Written out for ten lives; if MAX_LIVES grew, the added entries would be 0 and count as women.
  const std::int16_t all_male[MAX_LIVES] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const std::int16_t all_female[MAX_LIVES] = {};
  double as_men = life_expectancy(count, ages, all_male, date, 1, 1, 0);
  double as_women = life_expectancy(count, ages, all_female, date, 1, 1, 0);
  // Each figure is already cut to a tenth, so the mean can end in a half tenth: 20.3 and 22.4 give
  // 21.35.
  return (as_men + as_women) / 2.0;
}

double future_bequest_factor(std::int16_t count, const std::int16_t* ages, const std::int16_t* male, double rate,
                             const char* date, std::int16_t generational, std::int16_t mid_year, std::int16_t kind) {
  const int n = select_mortality_table(kind);
  const int lives = lives_count(count);
  if (!lives_fit_table(lives, ages)) return 0;
  last_death_walk walk{lives, ages, male, kind == 0 ? base_year_of(date) : IAR_BASE_YEAR, generational != 0};
  const double v = 1.0 / (1.0 + rate);
  double a = 0;
  for (int s = 0; s <= n - 2; ++s) {
    // Everyone is alive at the start, so year 0 counts as 1 and the walk is not called; a call
    // with s = 0 would wrongly use up a year of deaths.
    double p = s == 0 ? 0.0 : walk.all_dead_by(s);
    a += std::pow(v, s) * (1.0 - p);
  }
  if (mid_year != 0) a = (1.0 + v) / 2.0 * a - 0.5;
  // A rate of 0.05 and a sum of 12 leave 0.4. With the mid-year adjustment the sum falls to about
  // 11.214 and the factor rises to about 0.439. A result below zero becomes zero.
  double f = 1.0 - rate * a;
  if (f < 0) f = 0;
  return round_decimal(f, -5, 1);
}
