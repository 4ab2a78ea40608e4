/*
 * Works out the California reserve of a gift annuity and leaves the figures in option_work. The
 * option routine zeroes its slot, checks letter, configuration, gift month, sexes and ages, then
 * computes a factor and multiplies it by the annual payment; a failed check leaves the zeros.
 * Survival chances come from cached survivor columns that follow the mortality pointers in
 * engine_params, so the basis is selected before the lookups. Gift months through December 2004
 * sum yearly payments and add a frequency term, later ones use m-thly annuity formulas.
 */
#include "calc/reserve_value.h"

#include <algorithm>
#include <cmath>

#include "calc/annuity_tax.h"
#include "calc/compute.h"
#include "calc/deduction.h"
#include "calc/mortality_data.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "config/config.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

constexpr int N = 117;  // ages 0 to 116 of both reserve tables

// Gift months (totlist->life_off, April 1989 = 0) of the rules.
constexpr std::int16_t LAST_MONTH_BEFORE_1992 = 32;   // December 1991
constexpr std::int16_t LAST_MONTH_BEFORE_2005 = 188;  // December 2004
// Months 189 to 200 are the year 2005. The upper limit is tested in option_california_reserve, not
// in california_reserve itself.
constexpr std::int16_t FIRST_MONTH_OF_2006 = 201;

// Survivors of the table in use, rebuilt from its q(x) when the basis
// changes.
struct survivors {
  // These two pointers are the cache key: they record which q arrays the columns below were built
  // from.
  const double* male_q = nullptr;
  const double* female_q = nullptr;
  double male[N] = {};
  double female[N] = {};
};

// Starts with 100000 lives at age 5 and carries them forward, so q(5) = 0.001 gives l(6) = 99900.
// A negative q, meaning no value, leaves no survivors from the next age on. A null q fills the
// column with MORTALITY_NO_VALUE.
void build(double* l, const double* q) {
  double value = 100000;
  for (int x = 0; x < N; ++x) {
    if (q == nullptr || x < RESERVE_FIRST_AGE) {
      l[x] = MORTALITY_NO_VALUE;
      continue;
    }
    l[x] = value;
    value = q[x] >= 0 ? std::max(value * (1 - q[x]), 0.0) : 0;
  }
}

const survivors& current_survivors() {
  static survivors table;
  // Pointers are compared, not rates, so a change of basis has to show as a new pointer. The null
  // test forces the first call to build, when both sides could still be null and equal.
  if (table.male_q != engine_params.reserve_male_qx || table.female_q != engine_params.reserve_female_qx ||
      table.male_q == nullptr) {
    if (engine_params.reserve_male_qx == nullptr) select_reserve_basis();
    table.male_q = engine_params.reserve_male_qx;
    table.female_q = engine_params.reserve_female_qx;
    build(table.male, table.male_q);
    build(table.female, table.female_q);
  }
  return table;
}

double l_of(std::int16_t gender, int age) { return reserve_lx(gender, age); }

// l(age + t) / l(age); 0 past the table or without a value at age.
double survival(std::int16_t gender, int age, int t) {
  const double base = l_of(gender, age);
  // A base of 0 or the negative no-value mark would make the quotient meaningless, so such a life
  // counts as not surviving.
  if (base <= 0 || age + t >= N || age + t < 0) return 0;
  return std::max(l_of(gender, age + t), 0.0) / base;
}

}  // namespace

double reserve_lx(std::int16_t gender, int age) {
  if (age < 0) return MORTALITY_NO_VALUE;
  if (age >= N) return 0;
  const survivors& table = current_survivors();
  return gender == 2 ? table.female[age] : table.male[age];
}

// Multiplies the chances as independent: with 0.9 and 0.8, all alive is 0.72 and at least one
// alive is 1 - 0.1 * 0.2 = 0.98. A life outside the table is skipped; if that leaves none, *alive
// is 0 and *all_alive is 1.
void reserve_survival(const std::int16_t* ages, const std::int16_t* genders, std::int16_t lives, std::int16_t b,
                      double v, double* alive, double* all_alive, double* v_b) {
  double all = 1, none = 1;
  for (int k = 0; k < lives_in_case(lives); ++k) {
    const int age = ages[k];
    if (age + b >= N || age + b < 0 || l_of(genders[k], age) <= 0) continue;
    const double p = survival(genders[k], age, b);
    all *= p;
    none *= 1 - p;
  }
  *all_alive = all;
  *alive = 1 - none;
  *v_b = std::pow(v, b);
}

// Turns the yearly annuity a into an m-thly one through the life assurance 1 - d * due, scaled by
// rate / i_m for payments within the year. With m = 1 the formula collapses to a itself. The rate
// must be above 0, since i_m and d_m are divisors; an m of 0 or less counts as 1.
double reserve_annuity_one_life(std::int16_t age, std::int16_t gender, std::int16_t b, std::int16_t m, double rate) {
  const double v = 1 / (1 + rate);
  const double d = 1 - v;
  const double mm = m > 0 ? m : 1;
  const double i_m = mm * (std::pow(1 + rate, 1 / mm) - 1);
  const double d_m = mm * (1 - std::pow(1 - d, 1 / mm));
  const int start = age + b;
  double a = 0;
  const double base = l_of(gender, start);
  if (base > 0)
    for (int g = 1; g <= N - start - 1; ++g) a += std::pow(v, g) * std::max(l_of(gender, start + g), 0.0) / base;
  const double due = a + 1;
  double value = (1 - rate / i_m * (1 - d * due)) / d_m - 1 / mm;
  // A deferred annuity is worth its value at the start age times the chance of reaching that age,
  // discounted b years. A chance of 0.9 and v^10 = 0.6439 at 4.5% give a multiplier of 0.5795.
  if (b > 0) value *= survival(gender, age, b) * std::pow(v, b);
  return value;
}

// Values payments made while both of two lives are alive. It gets the joint annuity as the two
// single annuities less the last-survivor one, then corrects the m-thly conversion for both deaths
// falling in the same year.
double reserve_annuity_joint(const std::int16_t* ages, const std::int16_t* genders, std::int16_t lives, std::int16_t b,
                             std::int16_t m, double rate) {
  const int n = std::min(lives_in_case(lives), 2);
  const double v = 1 / (1 + rate);
  const double d = 1 - v;
  const double mm = m > 0 ? m : 1;
  const double d_m = mm * (1 - std::pow(1 - d, 1 / mm));
  int x[2] = {0, 0};
  double e = 0;
  int o = N;
  for (int k = 0; k < n; ++k) {
    x[k] = ages[k] + b;
    double sum = 1;
    for (int j = 1; j < N - ages[k] - b; ++j) sum += std::pow(v, j) * survival(genders[k], x[k], j);
    e += sum;
    // The youngest start age sets how long the sums below run; an older life simply contributes 0
    // once it is past the table.
    o = std::min(o, x[k]);
  }
  double l_sum = 0;
  for (int j = 1; j <= N - o - 1; ++j) {
    double none = 1;
    for (int k = 0; k < n; ++k) none *= 1 - survival(genders[k], x[k], j);
    l_sum += std::pow(v, j) * (1 - none);
  }
  // The bracket is the joint annuity with a payment at the start: e holds both single annuities
  // with their first payments, and l_sum + 1 is the last-survivor annuity with its own.
  const double assurance = 1 - d * (e - (l_sum + 1));
  double c = 0;
  for (int j = 0; j <= N - o - 2; ++j) {
    double both = 1;
    for (int k = 0; k < n; ++k) {
      const double base = l_of(genders[k], x[k]);
      const double now = x[k] + j < N ? l_of(genders[k], x[k] + j) : 0;
      const double next = x[k] + j + 1 < N ? std::max(l_of(genders[k], x[k] + j + 1), 0.0) : 0;
      if (base <= 0 || now <= 0) {
        both = 0;
        break;
      }
      // This is the chance of dying in year j + 1. With base 1000, now 900 and next 800 it is 0.1.
      both *= (now - next) / now * now / base;
    }
    c += std::pow(v, j + 1) * both;
  }
  const double r = rate / (mm * (std::pow(1 + rate, 1 / mm) - 1));
  // The term with c vanishes for m = 1, where 1/mm + 1 - 2/d_m + 2/rate is 0, and the value is
  // then the plain yearly joint annuity.
  double value = (1 - (r * assurance + (1 / mm + 1 - 2 / d_m + 2 / rate) * c * r)) / d_m - 1 / mm;
  if (b > 0) {
    for (int k = 0; k < n; ++k) value *= survival(genders[k], ages[k], b);
    value *= std::pow(v, b);
  }
  return value;
}

void california_reserve(const std::int16_t* ages, const std::int16_t* genders, std::int16_t lives, std::int16_t m,
                        std::int16_t b, reserve_figures* out) {
  *out = reserve_figures{};
  const int n = lives_in_case(lives);
  if (n == 0 || totlist->life_off <= LAST_MONTH_BEFORE_1992) return;
  for (int k = 0; k < n; ++k)
    if (genders[k] != 1 && genders[k] != 2) return;
  // Comes before the lookups below, because current_survivors reads the q pointers as they stand
  // at that moment.
  select_reserve_basis();
  const double rate = tax_params.reserve_interest_rate;
  const double margin = tax_params.reserve_margin;
  if (totlist->life_off > LAST_MONTH_BEFORE_2005) {
    double a = 0;
    if (n == 1) {
      a = reserve_annuity_one_life(ages[0], genders[0], b, m, rate);
    } else if (n == 2) {
      // For two lives the payments last until the second death: single values of 14 and 16 with a
      // joint value of 11 give 19. Only annuity and factor are filled on this path; the other
      // figures stay 0.
      a = reserve_annuity_one_life(ages[0], genders[0], b, m, rate) +
          reserve_annuity_one_life(ages[1], genders[1], b, m, rate) -
          reserve_annuity_joint(ages, genders, lives, b, m, rate);
    }
    out->annuity = a;
    out->factor = round_decimal(margin * a, -3, 1);
    return;
  }
  const double v = 1 / (1 + rate);
  double s = 0;
  for (int i = 1; i <= N - 1; ++i) {
    double none = 1;
    for (int k = 0; k < n; ++k) none *= 1 - survival(genders[k], ages[k], b + i);
    s += std::pow(v, i + b) * (1 - none);
    // Once nobody can be alive, later years add nothing.
    if (none == 1) break;
  }
  // The usual allowance for payments within the year: 0 for yearly, 3/8 for quarterly and 11/24
  // for monthly payments.
  const double h = m >= 1 ? (m - 1) / (2.0 * m) : 0;
  constexpr double monthly = 0.4583333333333333;  // 11/24
  if (b > 0) {
    // Here annuity is kept before the margin, while the immediate case below stores it with the
    // margin applied.
    out->annuity = s;
    out->adjust = h;
    double all_alive = 0;
    reserve_survival(ages, genders, lives, b, v, &out->alive, &all_alive, &out->discount);
    out->factor = round_decimal(margin * (s + h * out->discount * out->alive), -5, 1);
  } else {
    out->annuity = round_decimal(margin * (s + monthly), -5, 1);
    // Steps down from the monthly value to the actual frequency: quarterly takes off margin *
    // (11/24 - 3/8). An m of 12 or below 1 keeps the monthly value.
    out->adjust = (m == 12 || m < 1) ? 0 : round_decimal(margin * (monthly - h), -5, 1);
    out->alive = out->discount = 1;
    out->factor = out->annuity - out->adjust;
  }
}

namespace {

bool page_selected(std::int16_t page) {
  const int program = totlist->prog_num;
  if (program < 0 || program >= NUM_PROGRAMS) return false;
  // The clamp keeps a damaged chart count from running the loop past 20 entries.
  const int count = std::clamp<int>(totlist->num_charts[program], 0, 20);
  for (int i = 0; i < count; ++i)
    if (totlist->chart_format[program][i] == page) return true;
  return false;
}

bool calculator_computes() {
  if (reserve_hooks().is_output_kind_one) return reserve_hooks().is_output_kind_one();
  return output_kind == 1;
}

bool gender_blank(std::int16_t lives) {
  if (reserve_hooks().any_gender_blank) return reserve_hooks().any_gender_blank();
  for (int k = 0; k < lives_in_case(lives); ++k)
    if (new53list->gender[k] == 0) return true;
  return false;
}

// Done before the checks, so an early return cannot leave the figures of an earlier computation.
void clear_reserve(int slot) {
  option_work->rcv_years[slot] = 0;
  option_work->rcv_annuity[slot] = option_work->rcv_adjust[slot] = 0;
  option_work->rcv_alive[slot] = option_work->rcv_discount[slot] = 0;
  option_work->rcv_factor[slot] = option_work->rcv_amount[slot] = 0;
}

}  // namespace

void option_california_reserve(const agelist_record* ages, optlist_record* options, int slot) {
  clear_reserve(slot);
  const char letter = options->optchar[slot];
  if (letter < 'c' || letter > 'h' || !configuration.config_51.calc_rcv || totlist->life_off >= FIRST_MONTH_OF_2006)
    return;
  const bool calculator = calculator_computes();
  const bool wanted = calculator || page_selected(3) || page_selected(6) || page_selected(11);
  const bool notes = calculator || page_selected(3) || page_selected(6);
  const bool immediate = letter == 'g' || letter == 'h';
  // Letters g and h go on only when a page or calculator wants the figures, d and e go on
  // regardless, and c and f stop here.
  if (!(immediate && wanted) && letter != 'd' && letter != 'e') return;
  if (totlist->life_off <= LAST_MONTH_BEFORE_1992) {
    if (notes)
      report_message("Note: Unable to perform California RCV calculation for gift date before 1/1/1992.", MSG_NOTE);
    return;
  }
  if (gender_blank(ages->num_lives)) {
    if (notes)
      report_message("Note: Enter gender in the Lives and/or Fixed Term window to perform California RCV "
                     "calculation.",
                     MSG_NOTE);
    return;
  }
  const int lives = lives_in_case(ages);
  for (int k = 0; k < lives; ++k) {
    // One life under the first age stops the whole option, as survival would return 0 for it and
    // value it as already dead.
    if (ages->ages[k] < RESERVE_FIRST_AGE) {
      // The published reserve tables start at age 5.
      if (notes)
        report_message("Note: Unable to perform California RCV calculation for an annuitant under age 5: the "
                       "reserve mortality tables start at age 5.",
                       MSG_NOTE);
      return;
    }
  }
  const std::int16_t b = immediate ? 0 : years_to_deferral_date(options->defer_date[slot]);
  reserve_figures figures;
  california_reserve(ages->ages, new53list->gender, ages->num_lives, options->payments[slot], b, &figures);
  const char* label = nullptr;
  double annual = 0, per_period = 0, first = 0;
  calc_annuity_payments(options, slot, new60list->principal[slot], 0, &label, &annual, &per_period, &first);
  option_work->rcv_years[slot] = b;
  option_work->rcv_annuity[slot] = figures.annuity;
  option_work->rcv_adjust[slot] = figures.adjust;
  option_work->rcv_alive[slot] = figures.alive;
  option_work->rcv_discount[slot] = figures.discount;
  option_work->rcv_factor[slot] = figures.factor;
  // A factor of 9.5 on annual payments of 5000 gives a reserve of 47500.
  option_work->rcv_amount[slot] = round_decimal(figures.factor * annual, -2, 1);
}
