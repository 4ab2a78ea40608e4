#include "calc/annuity_tax.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calc/tax.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "calc/factors.h"
#include "shell/messages.h"
#include "shell/numbers.h"

// No public copy of the survivorship column was at hand (only multiples of
// the published tables, rounded to a tenth, which do not give it back).
// Without it the one-life multiples come from the published table below.
const double* annuity_lx = nullptr;

namespace {

double cents(double x) { return round_decimal(x, -2, 1); }

// Reg. 1.72-9, Table V (ordinary life annuities, one life, expected return
// multiples, unisex), ages 5 to 115 as printed. For one life the sum over
// the survivorship column plus a half year, rounded to a tenth, is this
// multiple; the frequency adjustment is added to it all the same.
constexpr std::int16_t table_v_first_age = 5;
constexpr std::int16_t table_v_last_age = 115;
constexpr double table_v_multiples[] = {
    76.6, 75.6, 74.7, 73.7, 72.7, 71.7, 70.7, 69.7, 68.8, 67.8,  // 5-14
    66.8, 65.8, 64.8, 63.9, 62.9, 61.9, 60.9, 59.9, 59.0, 58.0,  // 15-24
    57.0, 56.0, 55.1, 54.1, 53.1, 52.2, 51.2, 50.2, 49.3, 48.3,  // 25-34
    47.3, 46.4, 45.4, 44.4, 43.5, 42.5, 41.5, 40.6, 39.6, 38.7,  // 35-44
    37.7, 36.8, 35.9, 34.9, 34.0, 33.1, 32.2, 31.3, 30.4, 29.5,  // 45-54
    28.6, 27.7, 26.8, 25.9, 25.0, 24.2, 23.3, 22.5, 21.6, 20.8,  // 55-64
    20.0, 19.2, 18.4, 17.6, 16.8, 16.0, 15.3, 14.6, 13.9, 13.2,  // 65-74
    12.5, 11.9, 11.2, 10.6, 10.0,  9.5,  8.9,  8.4,  7.9,  7.4,  // 75-84
     6.9,  6.5,  6.1,  5.7,  5.3,  5.0,  4.7,  4.4,  4.1,  3.9,  // 85-94
     3.7,  3.4,  3.2,  3.0,  2.8,  2.7,  2.5,  2.3,  2.1,  1.9,  // 95-104
     1.8,  1.6,  1.4,  1.3,  1.1,  1.0,  0.9,  0.8,  0.7,  0.6,  // 105-114
     0.5};                                                      // 115
static_assert(sizeof table_v_multiples / sizeof table_v_multiples[0] ==
              table_v_last_age - table_v_first_age + 1);

constexpr const char* under_five_warning =
    "For annuitant ages less than 5, annuity expected return multiples (which affect reporting "
    "of capital gain and tax-free income) are extrapolated.";

// Notices of multiples we cannot give, each kind shown once per
// computation: the option pass, the payout solver and the discount-rate
// comparison come back to the same multiple many times, and a projection
// with yearly additions or a flexible annuity with many start years asks at
// a new age each year.
enum missing_kind { missing_two_lives, missing_age, missing_term, missing_kinds };
bool notices_shown[missing_kinds];
bool notices_held = false;

void notice_once(missing_kind kind, const char* text) {
  if (notices_shown[kind]) return;
  notices_shown[kind] = true;
  report_message(text, MSG_WARNING);
}

void two_lives_notice() {
  notice_once(missing_two_lives,
      "Expected return multiples for two annuitants are not available in this version (the "
      "two-life table of Reg. 1.72-9 is not carried), so the tax-free, capital gain and ordinary "
      "income parts of two-life gift annuity payments are not computed.");
}

void age_notice(int age) {
  char text[400];
  std::snprintf(text, sizeof text,
                "The expected return multiple for an annuitant aged %d is not available in this "
                "version (Reg. 1.72-9, Table V is carried for ages %d to %d only), so the "
                "tax-free, capital gain and ordinary income parts of the gift annuity payments "
                "are not computed.",
                age, table_v_first_age, table_v_last_age);
  notice_once(missing_age, text);
}

void term_notice() {
  notice_once(missing_term,
      "Expected return multiples of annuities for a term of years limited by the annuitant's "
      "life are not available in this version (the temporary life annuity table of Reg. 1.72-9 "
      "is not carried), so the tax-free, capital gain and ordinary income parts of the commuted "
      "gift annuity payments are not computed.");
}

// The published one-life multiple, or 0 with a notice saying why there is
// none.
double published_multiple(int lives, const std::int16_t* ages) {
  if (lives >= 2) {
    two_lives_notice();
    return 0;
  }
  if (ages[0] < table_v_first_age || ages[0] > table_v_last_age) {
    age_notice(ages[0]);
    return 0;
  }
  return table_v_multiples[ages[0] - table_v_first_age];
}

// l(age + t) / l(age); 0 when the life is past the table.
double annuity_survival(int age, int t) {
  const int n = engine_params.annuity_ages;
  if (age < 0 || age + t >= n || age >= n) return 0;
  double base = annuity_lx[age];
  if (base <= 0) return 0;
  return annuity_lx[age + t] / base;
}

int life_count(std::int16_t lives) { return std::clamp<int>(lives, 1, MAX_LIVES); }

}  // namespace

double round_return_multiple(double b) {
  double t = 10 * b;
  if (t - std::trunc(t) > engine_params.life_exp_round_point) return std::trunc(10 * (b + 0.1)) / 10;
  return std::trunc(t) / 10;
}

void begin_annuity_taxation() {
  if (notices_held) return;
  for (bool& shown : notices_shown) shown = false;
}

void hold_annuity_taxation_notices(bool hold) { notices_held = hold; }

double expected_return_multiple(std::int16_t lives, const std::int16_t* ages, double adjustment,
                                std::int16_t report) {
  int n = life_count(lives);
  if (annuity_lx == nullptr) {
    double multiple = published_multiple(n, ages);
    return multiple > 0 ? adjustment + multiple : 0;
  }
  if (report && (ages[0] < 5 || (n == 2 && ages[1] < 5)))
    report_message(under_five_warning, MSG_WARNING);
  double sum = 0;
  for (int t = 1; t <= engine_params.annuity_ages - 2; ++t) {
    double all_dead = 1;
    for (int j = 0; j < n; ++j) all_dead *= 1 - annuity_survival(ages[j], t);
    sum += 1 - all_dead;
  }
  return adjustment + round_return_multiple(sum + 0.5);
}

double temporary_return_multiple(std::int16_t lives, const std::int16_t* ages,
                                 std::int16_t years) {
  if (annuity_lx == nullptr) {
    term_notice();
    return 0;
  }
  int n = life_count(lives);
  for (int j = 0; j < n; ++j)
    if (ages[j] < 5) {
      report_message(under_five_warning, MSG_WARNING);
      break;
    }
  double sum = 0, last = 1;
  for (int t = 1; t <= years; ++t) {
    last = 1;
    for (int j = 0; j < n; ++j) last *= 1 - annuity_survival(ages[j], t);
    sum += 1 - last;
  }
  return round_return_multiple(sum - (1 - last) / 2 + 0.5);
}

double joint_life_return_multiple(std::int16_t lives, const std::int16_t* ages,
                                  double adjustment) {
  int n = life_count(lives);
  if (annuity_lx == nullptr) {
    // While all lives are alive is, for one life, its own multiple.
    double multiple = published_multiple(n, ages);
    return multiple > 0 ? adjustment + multiple : 0;
  }
  for (int j = 0; j < n; ++j)
    if (ages[j] < 5) {
      report_message(under_five_warning, MSG_WARNING);
      break;
    }
  double sum = 0;
  for (int t = 1; t <= engine_params.annuity_ages - 2; ++t) {
    double all_alive = 1;
    for (int j = 0; j < n; ++j) all_alive *= annuity_survival(ages[j], t);
    sum += all_alive;
  }
  return adjustment + round_return_multiple(sum + 0.5);
}

void option_return_multiple(const agelist_record* ages, optlist_record* options, int i) {
  char letter = options->optchar[i];
  std::int16_t lives = ages->num_lives;
  double multiple;
  switch (letter) {
    case 'c':
      multiple = new62list->commuted_term_type[i] == 1
                     ? temporary_return_multiple(lives, options->ages_deferred[i],
                                                 options->term_pay[i])
                     : options->term_pay[i];
      break;
    case 'd':
    case 'e':
      multiple = expected_return_multiple(lives, options->ages_deferred[i], options->ret_adjust[i], 1);
      break;
    case 'f':
      multiple = expected_return_multiple(lives, options->ages_deferred[i], options->ret_adjust[i], 0);
      break;
    default:
      multiple = expected_return_multiple(lives, ages->ages, options->ret_adjust[i], 1);
      break;
  }
  options->exp_return[i] = multiple;
}

double exclusion_ratio(const optlist_record* options, int i) {
  double r = options->eff_rate[i] / 100;
  double m = options->exp_return[i];
  // Without a multiple (we carry none for the case) no expected return is
  // known: nothing is claimed as excluded.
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
  if (optlist->optchar[i] == 'e' || optlist->optchar[i] == 'h')
    value = cents(value * new70list->rle_ga_base[i]);
  return value;
}

double option_cost_basis(int i) {
  double basis = new60list->cost_basis[i];
  if (optlist->optchar[i] == 'e' || optlist->optchar[i] == 'h')
    basis = cents(basis * new70list->rle_ga_base[i]);
  return basis;
}

void annuity_tax_parts(const agelist_record* ages, optlist_record* options, int i, double amount,
                       double cost_basis) {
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
    gain = cents((option_property_value(i) - option_cost_basis(i)) * (1 - factor));
    exclusion = capital_gain_exclusion(i);
    if (exclusion >= gain) {
      options->gain_years[i] = 0;
      return;
    }
    gain -= exclusion;
    double base = cents(amount * new70list->rle_ga_base[i]) * (1 - factor);
    share = base != 0 ? gain / base : 0;
  } else {
    gain = cents((amount - cost_basis) * (1 - options->charity_frac[i]));
    share = (amount - cost_basis) / amount;
  }
  options->gain_total[i] = gain;

  std::int16_t relation = options->prop_type[i];
  // Spread over the expected return: with no multiple there is no tax-free
  // part to carry the gain, and none is reported per year.
  if (relation != 1 && !(options->exp_return[i] > 0)) {
    options->gain_years[i] = 0;
    return;
  }
  double years = 0, ratio = 1;
  if (relation == 2 || relation == 3) {
    int life = relation == 2 ? 0 : 1;
    std::int16_t age[1] = {option_is_immediate_annuity(i) ? ages->ages[life]
                                                          : options->ages_deferred[i][life]};
    if (letter == 'c')
      years = new62list->commuted_term_type[i] == 1
                  ? temporary_return_multiple(1, age, options->term_pay[i])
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
      payment = cents(cents(amount * new70list->rle_ga_base[i]) * rate / 100);
    else
      payment = cents(amount * rate / 100);
    double ordinary = cents((1 - exclusion_ratio(options, i)) * payment);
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

void calc_annuity_payments(const optlist_record* options, int i, double amount,
                           double first_fraction, const char** label, double* annual,
                           double* per_period, double* first) {
  std::int16_t k = options->payments[i] > 0 ? options->payments[i] : 1;
  double rate = options->eff_rate[i];
  char letter = options->optchar[i];
  double a;
  if (letter == 'e' || letter == 'h') {
    *label = "Annuity";
    a = cents(amount * new70list->rle_ga_base[i]) * rate / 100;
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
  a = cents(a);
  double q = cents(a / k);
  *annual = a;
  *per_period = q;
  double f = configuration.config_51.partial_payment_basis == 1 ? first_fraction * a / k
                                                                : first_fraction * q;
  f = cents(f);
  if (paylist->part_flag[i] && new62list->combine_partial[i]) f += q;
  *first = f;
}

double first_payment_fraction(const optlist_record* options, const paylist_record* pay, int i) {
  if (configuration.config_51.partial_payment_basis == 1)
    return pay->days_credited[i] / 365.25 * options->payments[i];
  if (pay->period_days[i] <= 0) return 0;
  return static_cast<double>(pay->days_credited[i]) / pay->period_days[i];
}

double long_term_gain_share(int i) {
  switch (new62list->property_type[i]) {
    case 2:
    case 3:
      return 0;
    case 5: {
      double long_term = new63list->ltg_value - new63list->ltg_basis;
      double short_term = new63list->stg_value - new63list->stg_basis;
      double total = long_term + short_term;
      return total <= 0 ? 1 : long_term / total;
    }
    default:
      return 1;
  }
}

double short_term_gain_share(int i) { return 1 - long_term_gain_share(i); }

double long_term_gain_part(double amount, int i) { return cents(amount * long_term_gain_share(i)); }

double short_term_gain_part(double amount, int i) { return amount - long_term_gain_part(amount, i); }

double share_in_cents(double amount, double share) { return cents(amount * share); }

double share_in_cents_by_rest(double amount, double share) {
  return amount - cents((1 - share) * amount);
}

double product_of_rates(double a, double b) { return a * b; }

double multiply_amounts(double a, double b) { return a * b; }

double property_gain_tax_rate() {
  if (new60list->compare_amounts) return donor_gain_tax_rate();
  switch (new62list->property_type[0]) {
    case 2:
    case 3:
      return donor_income_tax_rate();
    case 5:
      return long_term_gain_share(0) * donor_gain_tax_rate() +
             short_term_gain_share(0) * donor_income_tax_rate();
    default:
      return donor_gain_tax_rate();
  }
}

std::int16_t is_ordinary_income_property() {
  return new62list->property_type[0] == 3 && !new60list->compare_amounts ? 1 : 0;
}
