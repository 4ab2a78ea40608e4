#include "calc/annuity_tax.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calc/tax.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "calc/annuity_tables_data.h"
#include "calc/factors.h"
#include "calc/mortality_data.h"
#include "shell/messages.h"
#include "shell/numbers.h"

const double* annuity_lx = annuity_unisex_lx;

namespace {

constexpr const char* under_five_warning =
    "For annuitant ages less than 5, annuity expected return multiples (which affect reporting "
    "of capital gain and tax-free income) are extrapolated.";

// Shown once per computation: the option pass, the payout solver and the
// discount-rate comparison come back to the same multiple many times, and a
// projection with yearly additions asks at a new age each year.
bool under_five_shown = false;
bool notices_held = false;

void warn_under_five(int lives, const std::int16_t* ages) {
  for (int j = 0; j < lives; ++j)
    if (ages[j] < 5) {
      if (!under_five_shown) report_message(under_five_warning, MSG_WARNING);
      under_five_shown = true;
      return;
    }
}

// l(age + t) / l(age); 0 when the life is past the table.
double annuity_survival(int age, int t) {
  const int n = engine_params.annuity_ages;
  if (age < 0) age = 0;
  if (age + t >= n || age >= n) return 0;
  double base = annuity_lx[age];
  if (base <= 0) return 0;
  return annuity_lx[age + t] / base;
}

// The probability that some life (last survivor) or every life (joint) is
// alive t years on.
double survival(int lives, const std::int16_t* ages, int t, bool joint) {
  double product = 1;
  for (int j = 0; j < lives; ++j) {
    double p = annuity_survival(ages[j], t);
    product *= joint ? p : 1 - p;
  }
  return joint ? product : 1 - product;
}

// Payments are monthly, at the end of each month: a year in which the
// annuity ends pays on average 11/24 of a year more than the whole years
// counted (Reg. 1.72-7(c)).
constexpr double final_year_share = 11.0 / 24.0;

bool within_published_table(int lives, const std::int16_t* ages) {
  if (lives != 2) return false;
  for (int j = 0; j < 2; ++j)
    if (ages[j] < ANNUITY_TABLE_FIRST_AGE || ages[j] > ANNUITY_TABLE_LAST_AGE) return false;
  return true;
}

double published_two_lives(const std::int16_t* ages, bool joint) {
  const auto& table = joint ? table_via_tenths : table_vi_tenths;
  return table[ages[0] - ANNUITY_TABLE_FIRST_AGE][ages[1] - ANNUITY_TABLE_FIRST_AGE] / 10.0;
}

}  // namespace

double round_return_multiple(double b) {
  // Half up; the small allowance keeps a sum that should end in exactly 5
  // hundredths from falling below it by floating-point error.
  return std::floor(10 * b + 0.5 + 1e-9) / 10;
}

void begin_annuity_taxation() {
  if (!notices_held) under_five_shown = false;
}

double survivorship_return_multiple(std::int16_t lives, const std::int16_t* ages, bool joint) {
  int n = measuring_lives(lives);
  double sum = 0;
  for (int t = 1; t <= engine_params.annuity_ages - 2; ++t) sum += survival(n, ages, t, joint);
  return round_return_multiple(sum + final_year_share);
}

void hold_annuity_taxation_notices(bool hold) { notices_held = hold; }

double expected_return_multiple(std::int16_t lives, const std::int16_t* ages, double adjustment, std::int16_t report) {
  int n = measuring_lives(lives);
  if (report) warn_under_five(std::min(n, 2), ages);
  double multiple =
      within_published_table(n, ages) ? published_two_lives(ages, false) : survivorship_return_multiple(n, ages, false);
  return adjustment + multiple;
}

double temporary_return_multiple(std::int16_t lives, const std::int16_t* ages, std::int16_t years) {
  int n = measuring_lives(lives);
  warn_under_five(n, ages);
  if (years <= 0) return 0;
  double sum = 0;
  for (int t = 1; t <= years; ++t) sum += survival(n, ages, t, false);
  return round_return_multiple(sum + final_year_share * (1 - survival(n, ages, years, false)));
}

double joint_life_return_multiple(std::int16_t lives, const std::int16_t* ages, double adjustment) {
  int n = measuring_lives(lives);
  warn_under_five(n, ages);
  double multiple =
      within_published_table(n, ages) ? published_two_lives(ages, true) : survivorship_return_multiple(n, ages, true);
  return adjustment + multiple;
}

void option_return_multiple(const agelist_record* ages, optlist_record* options, int i) {
  char letter = options->optchar[i];
  std::int16_t lives = ages->num_lives;
  double multiple;
  switch (letter) {
    case 'c':
      multiple = new62list->commuted_term_type[i] == 1
                     ? temporary_return_multiple(lives, options->ages_deferred[i], options->term_pay[i])
                     : options->term_pay[i];
      break;
    case 'd':
    case 'e': multiple = expected_return_multiple(lives, options->ages_deferred[i], options->ret_adjust[i], 1); break;
    case 'f': multiple = expected_return_multiple(lives, options->ages_deferred[i], options->ret_adjust[i], 0); break;
    default: multiple = expected_return_multiple(lives, ages->ages, options->ret_adjust[i], 1); break;
  }
  options->exp_return[i] = multiple;
}

double exclusion_ratio(const optlist_record* options, int i) {
  double r = options->eff_rate[i] / 100;
  double m = options->exp_return[i];
  // A multiple of 0 (a term of no years) has no expected return: nothing
  // is claimed as excluded.
  if (!(m > 0)) return 0;
  char letter = options->optchar[i];
  double ratio;
  if (letter == 'c') {
    ratio = (1 - options->charity_frac[i]) / (m * r * options->aux_factor[i]);
  } else if (letter == 'e' || letter == 'h') {
    ratio = round_decimal((1 - new70list->rle_ga_factor[i]) / (m * r), -3, 1);
  } else {
    ratio = round_decimal((1 - options->charity_frac[i]) / (m * r), -3, 1);
  }
  // A zero rate leaves nothing to spread the investment over: the whole
  // payment is a return of it.
  if (!(ratio <= 1)) ratio = 1;
  return ratio;
}

double capital_gain_exclusion(int i) {
  if (optlist->optchar[i] != 'e' && optlist->optchar[i] != 'h') return 0;
  switch (new70list->exclusion_code[i]) {
    case 1: return 250000;
    case 2: return 500000;
    default: return 0;
  }
}

double option_property_value(int i) {
  double value = new60list->principal[i];
  if (optlist->optchar[i] == 'e' || optlist->optchar[i] == 'h') value = to_cents(value * new70list->rle_ga_base[i]);
  return value;
}

double option_cost_basis(int i) {
  double basis = new60list->cost_basis[i];
  if (optlist->optchar[i] == 'e' || optlist->optchar[i] == 'h') basis = to_cents(basis * new70list->rle_ga_base[i]);
  return basis;
}

void annuity_tax_parts(const agelist_record* ages, optlist_record* options, int i, double amount, double cost_basis) {
  options->gain_total[i] = options->gain_per_year[i] = 0;
  options->cap_flag[i] = 0;
  if (amount <= cost_basis) {
    options->gain_years[i] = 0;
    return;
  }
  char letter = options->optchar[i];
  bool rle = letter == 'e' || letter == 'h';
  double gain, share, exclusion = 0;
  if (rle) {
    double factor = new70list->rle_ga_factor[i];
    gain = to_cents((option_property_value(i) - option_cost_basis(i)) * (1 - factor));
    exclusion = capital_gain_exclusion(i);
    if (exclusion >= gain) {
      options->gain_years[i] = 0;
      return;
    }
    gain -= exclusion;
    double base = to_cents(amount * new70list->rle_ga_base[i]) * (1 - factor);
    share = base != 0 ? gain / base : 0;
  } else {
    gain = to_cents((amount - cost_basis) * (1 - options->charity_frac[i]));
    share = (amount - cost_basis) / amount;
  }
  options->gain_total[i] = gain;

  std::int16_t relation = options->prop_type[i];
  // Spread over the expected return: with a multiple of 0 there is no
  // tax-free part to carry the gain, and none is reported per year.
  if (relation != 1 && !(options->exp_return[i] > 0)) {
    options->gain_years[i] = 0;
    return;
  }
  double years = 0, ratio = 1;
  if (relation == 2 || relation == 3) {
    int life = relation == 2 ? 0 : 1;
    std::int16_t age[1] = {option_is_immediate_annuity(i) ? ages->ages[life] : options->ages_deferred[i][life]};
    if (letter == 'c')
      years = new62list->commuted_term_type[i] == 1 ? temporary_return_multiple(1, age, options->term_pay[i])
                                                    : options->term_pay[i];
    else
      years = expected_return_multiple(1, age, options->ret_adjust[i], 1);
    ratio = years != 0 ? options->exp_return[i] / years : 0;
  } else if (relation == 4 || relation == 5) {
    years = options->exp_return[i];
  }

  if (relation != 1) {
    double rate = options->eff_rate[i];
    double payment;
    if (letter == 'c')
      payment = amount * options->commute_amt[i];
    else if (rle)
      payment = to_cents(to_cents(amount * new70list->rle_ga_base[i]) * rate / 100);
    else
      payment = to_cents(amount * rate / 100);
    double ordinary = to_cents((1 - exclusion_ratio(options, i)) * payment);
    double tax_free = payment - ordinary;
    // Up to the next cent, so the gain is reported within its years.
    double per_year = std::ceil(std::round(tax_free * ratio * share * 1e8) / 1e6) / 100;
    options->gain_per_year[i] = per_year;
    if (tax_free <= per_year || cost_basis + exclusion <= 0) {
      options->gain_per_year[i] = tax_free;
      if (tax_free > 0) {
        years = gain / tax_free;
        options->cap_flag[i] = 1;
      }
    }
  }
  options->gain_years[i] = years;
}

double annuity_tax_free_per_year(const optlist_record* options, int i, double amount) {
  return exclusion_ratio(options, i) * (options->interest[i] / 100.0 * amount) - options->gain_per_year[i];
}

void calc_annuity_payments(const optlist_record* options, int i, double amount, double first_fraction,
                           const char** label, double* annual, double* per_period, double* first) {
  std::int16_t k = options->payments[i] > 0 ? options->payments[i] : 1;
  double rate = options->eff_rate[i];
  char letter = options->optchar[i];
  double a;
  if (letter == 'e' || letter == 'h') {
    *label = "Annuity";
    a = to_cents(amount * new70list->rle_ga_base[i]) * rate / 100;
  } else if (letter == 'c') {
    *label = "Commuted Annual Payment";
    a = amount * options->commute_amt[i];
    std::int16_t mode = config_header->payment_rounding;
    double q = payment_per_period(a, k, mode);
    if (mode != 0) a = k * q;
  } else {
    *label = "Annuity";
    a = amount * rate / 100;
  }
  a = to_cents(a);
  double q = to_cents(a / k);
  *annual = a;
  *per_period = q;
  double f = configuration.config_51.partial_payment_basis == 1 ? first_fraction * a / k : first_fraction * q;
  f = to_cents(f);
  if (paylist->part_flag[i] && new62list->combine_partial[i]) f += q;
  *first = f;
}

double first_payment_fraction(const optlist_record* options, const paylist_record* pay, int i) {
  if (configuration.config_51.partial_payment_basis == 1) return pay->days_credited[i] / 365.25 * options->payments[i];
  if (pay->period_days[i] <= 0) return 0;
  return static_cast<double>(pay->days_credited[i]) / pay->period_days[i];
}

double long_term_gain_share(int i) {
  switch (new62list->property_type[i]) {
    case 2:
    case 3: return 0;
    case 5: {
      double long_term = new63list->ltg_value - new63list->ltg_basis;
      double short_term = new63list->stg_value - new63list->stg_basis;
      double total = long_term + short_term;
      return total <= 0 ? 1 : long_term / total;
    }
    default: return 1;
  }
}

double short_term_gain_share(int i) { return 1 - long_term_gain_share(i); }

double long_term_gain_part(double amount, int i) { return to_cents(amount * long_term_gain_share(i)); }

double short_term_gain_part(double amount, int i) { return amount - long_term_gain_part(amount, i); }

double share_in_cents(double amount, double share) { return to_cents(amount * share); }

double share_in_cents_by_rest(double amount, double share) { return amount - to_cents((1 - share) * amount); }

double product_of_rates(double a, double b) { return a * b; }

double multiply_amounts(double a, double b) { return a * b; }

double property_gain_tax_rate() {
  if (new60list->compare_amounts) return donor_gain_tax_rate();
  switch (new62list->property_type[0]) {
    case 2:
    case 3: return donor_income_tax_rate();
    case 5: return long_term_gain_share(0) * donor_gain_tax_rate() + short_term_gain_share(0) * donor_income_tax_rate();
    default: return donor_gain_tax_rate();
  }
}

std::int16_t is_ordinary_income_property() {
  return new62list->property_type[0] == 3 && !new60list->compare_amounts ? 1 : 0;
}
