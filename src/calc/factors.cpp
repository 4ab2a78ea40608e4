/*
 * Turns the case's mortality table, rate, payout, payment timing and ages into annuity and
 * remainder factors. The setters work on one option slot: they read the shared case records and
 * store its timing, adjusted payout and discount factor. The life and term functions take their
 * rates as arguments instead, and those with lives rest on survival odds drawn from the table
 * current at the call. Whole-year factors come first, fractional terms are interpolated between
 * them, and clamping and rounding come last. The annuity setter must run before
 * round_option_annuity_payment, which reuses the stored frequency adjustment.
 */
#include "calc/factors.h"

#include <algorithm>
#include <cmath>

#include "calc/gift_options.h"
#include "calc/mortality.h"
#include "calc/payment_dates.h"
#include "calc/result_records.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/gar_table.h"
#include "shell/numbers.h"

namespace {

// l(x) of the case's table; 0 outside it, so a life past the table is dead.
double lx(int age) {
  if (current_irs_table == nullptr || age < 0 || age >= engine_params.mortality_ages) return 0;
  return current_irs_table[age];
}

// l(x + s) / l(x) for a life valued at age x (see irs_valuation_age); 0 for
// an age below the table.
double survival(int age, int s) {
  age = irs_valuation_age(age);
  double base = lx(age);
  // A base of 0 also covers a missing table or an age past its end, so the division below cannot
  // be by zero.
  if (base <= 0) return 0;
  return lx(age + s) / base;
}

// Probability that some of the lives is alive s years on.
double any_alive(const std::int16_t* ages, std::int16_t lives, int s) {
  // The lives are taken as independent, so their chances of death multiply: with survival of 0.8
  // and 0.6 the result is 1 - 0.2 x 0.4 = 0.92. No lives gives 0.
  double all_dead = 1;
  for (int k = 0; k < lives; ++k) all_dead *= 1 - survival(ages[k], s);
  return 1 - all_dead;
}

}  // namespace

// life_annuity_factor rounds to this place before it derives its annuity value, and the rounded
// life and term factors use it too, so a change here moves unrounded-looking results as well as
// printed ones.
std::int16_t factor_precision() {
  if (totlist->prog_num == PROGRAM_LEAD_TRUST) return -6;
  if (agelist->num_lives == 0 && agelist->fixed_term == TERM_LONGER) return -6;
  return -5;
}

// Averages the interest that each of the n payments earns up to the year's end. For n = 2 and i =
// 0.05, payments at period ends earn for half a year and not at all, about 1.0123; payments at
// period starts earn for a full and a half year, about 1.0373.
double frequency_adjustment(std::int16_t n, std::int16_t end_of_period, double i) {
  if (n <= 0) return 1;
  double s = end_of_period ? 0 : 1;
  double sum = 0;
  for (int k = 0; k < n; ++k) sum += std::pow(1 + i, (k + s) / n) / n;
  return round_decimal(sum, -4, 1);
}

// Averages the discount back to the valuation date over one year's payments. With n = 4 and months
// = 3 they fall at 0.25, 0.5, 0.75 and 1.0 years.
double deferral_adjustment(std::int16_t n, std::int16_t months, double i) {
  if (n <= 0) return 1;
  double sum = 0;
  for (int k = 0; k < n; ++k) sum += (1.0 / n) / std::pow(1 + i, months / 12.0 + static_cast<double>(k) / n);
  return round_decimal(sum, -6, 1);
}

void set_annuity_trust_factors(int slot) {
  set_frequency_name(slot);
  double i = totlist->irs_rate;
  double r = optlist->interest[slot] / 100;
  std::int16_t n = optlist->payments[slot];
  std::int16_t end = optlist->isend[slot];
  // Payments at the start of a period are credited in one of two ways. With a longer or shorter
  // term the extra interest goes into freq_adjust and period_add stays 0; otherwise period_add
  // carries 1/n and freq_adjust is the end-of-period value. Doing both would count the early
  // payment twice.
  if (end || agelist->fixed_term == TERM_LONGER || agelist->fixed_term == TERM_SHORTER) {
    optlist->period_add[slot] = 0;
    optlist->freq_adjust[slot] = frequency_adjustment(n, end, i);
    optlist->first_period[slot] = (end || n <= 0) ? 0 : 1.0 / n;
    // The original rate takes the end-of-period adjustment in both branches, so here it can differ
    // from adj_rate, which uses the freq_adjust just stored.
    optlist->orig_adj_rate[slot] = frequency_adjustment(n, 1, i) * r;
  } else {
    double first = n > 0 ? 1.0 / n : 0;
    optlist->period_add[slot] = optlist->first_period[slot] = first;
    optlist->freq_adjust[slot] = frequency_adjustment(n, 1, i);
    optlist->orig_adj_rate[slot] = r * optlist->freq_adjust[slot];
  }
  optlist->adj_rate[slot] = r * optlist->freq_adjust[slot];
  optlist->disc_factor[slot] = 1 / (1 + i);
  // The payout as used: a trust pays its rate unrounded. The factor of
  // payments at the start of a period and the first year's payment read it.
  optlist->eff_rate[slot] = optlist->interest[slot];
}

void set_unitrust_factors(int slot) {
  // The unitrusts name their payment schedule as the annuity trusts do: a
  // case read from a file has no names until its options are set up.
  set_frequency_name(slot);
  double i = totlist->irs_rate;
  double r = optlist->interest[slot] / 100;
  double adjust = deferral_adjustment(optlist->payments[slot], optlist->delay[slot], i);
  // The stored adjustment is the plain deferral one even when the net income limit below replaces
  // the payout rate in p.
  optlist->freq_adjust[slot] = adjust;
  double p = r * adjust;
  // A net income unitrust whose life interest is valued pays no more than
  // the IRS rate earns.
  if (totlist->prog_num == PROGRAM_DEDUCTIONS && optlist->unit_type[slot] >= 1 && optlist->unit_type[slot] <= 4 &&
      new62list->compute_netincome[slot] && !new60list->target_solve[slot] && r > i)
    p = i * adjust;
  optlist->period_add[slot] = optlist->first_period[slot] = 0;
  // This choice makes the discount factor below come out as 1 - p, so annuity formulas can value a
  // unitrust. For p = 0.05 the rate is 0.0526316 and the discount factor 0.95; a term of n years
  // then leaves 0.95 to the power n. The division needs p below 1.
  optlist->adj_rate[slot] = optlist->orig_adj_rate[slot] = p / (1 - p);
  optlist->disc_factor[slot] = 1 / (1 + optlist->adj_rate[slot]);
  optlist->eff_rate[slot] = optlist->interest[slot];  // the payout as used, as for annuity trusts
}

void set_annuity_payment_factors(optlist_record* options, std::int16_t deferred, int slot) {
  set_frequency_name(slot);
  std::int16_t n = options->payments[slot];
  // Without the deferred flag the timing fields keep the values they had on entry, and the return
  // adjustment below may still read exp_index, so they must already be set.
  if (deferred) {
    if (configuration.config_43.deferred_end_of_period) {
      options->period_add[slot] = options->first_period[slot] = 0;
      options->exp_index[slot] = options->num_months[slot];
      options->isend[slot] = 1;
    } else {
      options->period_add[slot] = options->first_period[slot] = n > 0 ? 1.0 / n : 0;
      options->exp_index[slot] = 0;
      options->isend[slot] = 0;
    }
  }
  double i = totlist->irs_rate;
  options->freq_adjust[slot] = frequency_adjustment(n, 1, i);
  // This sets eff_rate from the rounded payment, so it must precede the adjusted rates on the next
  // line; otherwise they would follow a stale payout.
  round_annuity_payment(options, slot, new60list->principal[slot]);
  options->adj_rate[slot] = options->orig_adj_rate[slot] = options->eff_rate[slot] / 100 * options->freq_adjust[slot];
  options->disc_factor[slot] = 1 / (1 + i);
  // A partial first payment paid alone starts the annuity on its credit
  // date, and the months are counted from there (Regs. 1.72-4(b)(1) and
  // 1.72-5(a)(2)): the same date from which its exclusion is taken.
  const int months = months_from_partial_start(slot);
  options->ret_adjust[slot] =
      return_adjustment(options, slot, months >= 0 ? static_cast<std::int16_t>(months) : options->exp_index[slot]);
}

// Mode 2 rounds each payment up to a cent, other modes use to_cents, and without a payment count
// the annual amount comes back unrounded.
double payment_per_period(double annual, std::int16_t n, std::int16_t mode) {
  if (n <= 0) return annual;
  if (mode == 2) {
    // h is in cents. The 0.005 tolerance absorbs floating-point residue: a payment of 25.00 that
    // comes out as 2500.0000001 cents stays at 25.00 and does not become 25.01.
    double h = annual / n * 100;
    // Up to the next cent unless within a hundredth of a cent above one.
    return (h - std::floor(h) > 0.005 ? std::ceil(h) : std::floor(h)) / 100;
  }
  return to_cents(annual / n);
}

double rounded_annual_payment(double annual, std::int16_t n, std::int16_t mode, bool dollar, double* per_payment) {
  if (mode == 0 || dollar) annual = to_cents(annual);
  double q = payment_per_period(annual, n, mode);
  if (mode != 0 && n > 0) annual = n * q;
  if (per_payment) *per_payment = q;
  return annual;
}

// Restates the payout as the percentage that the rounded payments really make. In mode 2, 5.33% of
// 10,000 paid monthly is 44.42 a month or 533.04 a year, so eff_rate becomes 5.3304. A zero
// principal keeps the nominal rate.
void round_annuity_payment(optlist_record* options, int slot, double principal) {
  double annual = rounded_annual_payment(options->interest[slot] / 100 * principal, options->payments[slot],
                                         config_header->payment_rounding, options->dollar_flag[slot] != 0, nullptr);
  options->eff_rate[slot] = principal != 0 ? annual / principal * 100 : options->interest[slot];
}

void round_option_annuity_payment(optlist_record* options, int slot) {
  char letter = options->optchar[slot];
  double principal = new60list->principal[slot];
  double r = options->interest[slot] / 100;
  double base = principal;
  double annual = r * principal;
  // These two letters pay on a share of the principal, so eff_rate ends up as a percentage of base
  // and not of principal.
  if (letter == 'e' || letter == 'h') {
    base = to_cents(principal * new70list->rle_ga_base[slot]);
    annual = base * r;
    if (options->dollar_flag[slot] && base != 0) {
      if (letter == 'e') {
        // The entered payout is a percentage of the full principal and is restated on the smaller
        // or larger base to keep the dollars the same: 5% of 100,000 on a base of 80,000 is 6.25%.
        double immediate = options->orig_interest[slot] * principal / base;
        annual = gar_deferral_factor(1, immediate, option_work->deferral_years[slot], 1) / 100 * base;
      } else {
        annual = r * principal;
      }
    }
  }
  annual = rounded_annual_payment(annual, options->payments[slot], config_header->payment_rounding,
                                  options->dollar_flag[slot] != 0, nullptr);
  options->eff_rate[slot] = base != 0 ? annual / base * 100 : options->interest[slot];
  // freq_adjust is only read here, so it must already have been set for this slot.
  options->adj_rate[slot] = options->orig_adj_rate[slot] = options->eff_rate[slot] / 100 * options->freq_adjust[slot];
}

// Values payments that begin at the start ages, seen from the gift ages. Each annuity is computed
// as of its start and then brought back by discount and survival. Two lives are the limit: more
// are cut to the first two, and fewer than two use the first age alone.
double remainder_factor_lives(const std::int16_t* ages_gift, const std::int16_t* ages_start, std::int16_t lives,
                              double v, double c, double d, double e, double* annuity_value) {
  int n = lives >= 2 ? 2 : 1;
  int x[2] = {ages_gift[0], n == 2 ? ages_gift[1] : 0};
  int y[2] = {ages_start[0], n == 2 ? ages_start[1] : 0};
  // Payments that start at once start at the age the life is valued at.
  for (int k = 0; k < n; ++k) {
    // The comparison needs both ages as given, so x[k] is converted only after it.
    if (y[k] <= x[k]) y[k] = irs_valuation_age(y[k]);
    x[k] = irs_valuation_age(x[k]);
  }
  if (n == 2 && x[1] > x[0]) {
    // Both arrays are swapped so that each start age stays with its own gift age.
    std::swap(x[0], x[1]);
    std::swap(y[0], y[1]);
  }
  const int last = engine_params.mortality_ages - 1;  // l(110) = 0: nobody lives there
  double sum[3] = {0, 0, 0};
  double vs = 1;
  for (int s = 0; s < engine_params.mortality_ages; ++s) {
    double dead_all = 1;
    for (int k = 0; k < n; ++k) {
      int age = y[k] + s;
      double p = (age >= 0 && age < last) ? std::max(0.0, survival(y[k], s)) : 0;
      sum[k] += vs * p;
      dead_all *= 1 - p;
    }
    // sum[0] and sum[1] follow each life alone; sum[2] follows the years in which at least one of
    // them is alive.
    if (n == 2) sum[2] += vs * (1 - dead_all);
    vs *= v;
  }
  for (double& s : sum) {
    // The yearly sum becomes an annuity value by the same formula as in life_annuity_factor, then
    // is scaled by c / d and raised by e. The final line multiplies by d again; with d = 0 the
    // division is skipped and the remainder is 1.
    s = (1 + v) / 2 * s - 0.5;
    s = d != 0 ? e + s * c / d : s + e;
  }
  double deferral[2];
  for (int k = 0; k < n; ++k) {
    double at_gift = lx(x[k]);
    // Discounts over the waiting years and weighs by the chance of living through them. An age
    // with nobody left in the table contributes nothing.
    deferral[k] = at_gift > 0 ? std::pow(v, y[k] - x[k]) * lx(y[k]) / at_gift : 0;
  }
  double r;
  if (n == 1) {
    if (annuity_value) *annuity_value = sum[0];
    r = deferral[0] * sum[0];
  } else {
    // The reported value is as of the start of payments, before any deferral.
    if (annuity_value) *annuity_value = sum[2];
    // The value while both live is the two single values less the value while either lives.
    double joint = sum[0] + sum[1] - sum[2];
    double s1 = lx(x[0]) > 0 ? lx(y[0]) / lx(x[0]) : 0;
    double s2 = lx(x[1]) > 0 ? lx(y[1]) / lx(x[1]) : 0;
    // Both must survive the wait, but their waits may differ in length, so the two discounts are
    // averaged, each with both survival chances. For equal waits the two terms are the same.
    joint *= (deferral[0] * s2 + deferral[1] * s1) / 2;
    r = deferral[0] * sum[0] + deferral[1] * sum[1] - joint;
  }
  return 1 - d * r;
}

namespace {

// Sum over s = 0 to last of v^s x P(some life alive), stopping after a year
// with no life alive; *final gets the last term added.
double survival_sum(const std::int16_t* ages, std::int16_t lives, double v, int last, double* final) {
  double sum = 0, vs = 1, term = 0;
  for (int s = 0; s <= last; ++s) {
    term = vs * any_alive(ages, lives, s);
    sum += term;
    if (term == 0) break;
    vs *= v;
  }
  if (final) *final = term;
  return sum;
}

double clamp_at_zero(double x, bool clamp) { return clamp && x < 0 ? 0 : x; }

}  // namespace

double life_annuity_factor(const std::int16_t* ages, std::int16_t lives, double v) {
  double s = survival_sum(ages, lives, v, engine_params.mortality_ages - 1, nullptr);
  // With i = 1 / v - 1, 1 - i x l equals (1 + i / 2) times the discounted chances of the last
  // death in each year, which is the form remainder_value_sums adds up directly. The two must
  // change together.
  double l = (1 + v) / 2 * s - 0.5;
  // Near v = 1 the rate i is almost zero, and dividing by it below would fail or magnify the
  // rounding.
  if (v <= 0 || std::abs(1 - v) < 1e-9) return l;
  // The regulations value an annuity from their tabled remainder factor,
  // R = 1 - i x L rounded as the tables are, as (1 - R) / i; so do we, so
  // that every page prints, and every deduction uses, the same value of $1.
  const double i = 1 / v - 1;
  const double tabled = round_decimal(1 - i * l, factor_precision(), 1);
  return (1 - tabled) / i;
}

// Builds the remainder from up to four parts: f1 and f0 for the lives alone at rates c and a, f2
// for payments ending at the earlier of last death and term, and f3 for the term alone. Without
// lives only the term counts.
double life_term_factor(const std::int16_t* ages, std::int16_t lives, double v, double a, double c, double e, double f,
                        double p, std::int16_t term, std::int16_t term_type, bool clamp) {
  if (lives <= 0) return clamp_at_zero(term_annuity_factor(a, v, term), clamp);
  double l = life_annuity_factor(ages, lives, v);
  // (c / p x L + f) x p, written so that a payout of 0 needs no division.
  double f1 = clamp_at_zero(f == 0 ? 1 - c * l : 1 - (c * l + f * p), clamp);
  double f0 = (term_type == TERM_LONGER || term_type == TERM_SHORTER) ? clamp_at_zero(1 - a * l, clamp) : f1;
  if (term_type != TERM_LONGER && term_type != TERM_SHORTER) return f0;
  double z = 0;
  double s2 = survival_sum(ages, lives, v, std::max<int>(term, 0), &z);
  // Limits the annuity to the term. Taking off z x v / 2 leaves, for each year, the average of
  // survival at its start and its end: for a term of 1 the result is v x (1 + p1) / 2, with p1 the
  // chance of living one year.
  double l2 = (1 + v) / 2 * s2 - 0.5 - z * v / 2;
  double f2 = clamp_at_zero(e == 0 ? 1 - a * l2 : 1 - (a * l2 + e * p), clamp);
  // Payments that can stop early never leave less than payments for the whole of the lives, so f1
  // is the floor.
  if (term_type == TERM_SHORTER) return std::max(f2, f1);
  double f3 = clamp_at_zero(term_annuity_factor(a, v, term), clamp);
  // An annuity to the later of two ends is the sum of both less the one to the earlier end. In
  // remainders, with f3 = 0.40, f2 = 0.45 and f0 = 0.30, g is 0.25.
  double g = f3 - (f2 - f0);
  // The zero here applies even when clamp is false, so callers asking for signed values do not get
  // a negative one for this term type.
  if (g <= 0 || f1 <= 0) return 0;
  return std::min(f1, g);
}

namespace {

double life_term_factor_whole(const std::int16_t* ages, std::int16_t lives, double v, double a, double c, double e,
                              double f, double p, std::int16_t term, std::int16_t first_group, std::int16_t term_type,
                              bool clamp) {
  if (term_type != TERM_LIVES_THEN_SHORTER || lives <= 0)
    return life_term_factor(ages, lives, v, a, c, e, f, p, term, term_type, clamp);
  first_group = std::clamp<std::int16_t>(first_group, 0, lives);
  std::int16_t advanced[MAX_LIVES];
  for (int k = 0; k < lives && k < MAX_LIVES; ++k) {
    // The sum is made as an int and narrowed only after the range check, so a long term cannot
    // wrap round in 16 bits.
    int age = ages[k] + term;
    if (age > 1000) return life_term_factor(ages, lives, v, a, c, e, f, p, term, 2, clamp);
    advanced[k] = static_cast<std::int16_t>(age);
  }
  // The parts are taken unclamped, because cutting one at zero would distort the difference; only
  // the final result is clamped.
  double all_now = life_term_factor(ages, lives, v, a, c, e, f, p, 0, 0, false);
  double all_later = life_term_factor(advanced, lives, v, a, c, e, f, p, 0, 0, false);
  double first_later = first_group > 0 ? life_term_factor(advanced, first_group, v, a, c, e, f, p, 0, 0, false) : 0;
  double none_left = 1;
  for (int k = first_group; k < lives; ++k) none_left *= 1 - survival(ages[k], term);
  // The correction applies from the end of the term, so it is discounted over the term and
  // weighted by the chance that some life after the first group is then alive.
  double w = std::pow(v, term) * (1 - none_left);
  return clamp_at_zero(all_now - (all_later - first_later) * w, clamp);
}

}  // namespace

double life_term_factor_at(const std::int16_t* ages, std::int16_t lives, double v, double a, double c, double e,
                           double f, double p, double term, std::int16_t first_group, std::int16_t term_type,
                           bool clamp) {
  if (term_type == TERM_NONE) return life_term_factor(ages, lives, v, a, c, e, f, p, 0, 0, clamp);
  double whole = std::floor(term);
  auto low = static_cast<std::int16_t>(whole);
  // Both ends stay unclamped until after the interpolation. With 0.02 below and -0.04 above, a
  // half year gives -0.01 and so 0 when clamped; clamping the ends first would give 0.01.
  double below = life_term_factor_whole(ages, lives, v, a, c, e, f, p, low, first_group, term_type, false);
  double factor = below;
  if (term > whole) {
    double above = life_term_factor_whole(ages, lives, v, a, c, e, f, p, static_cast<std::int16_t>(low + 1),
                                          first_group, term_type, false);
    factor = below + (term - whole) * (above - below);
  }
  return clamp_at_zero(factor, clamp);
}

double life_term_factor_exhausted(const std::int16_t* ages, std::int16_t lives, double v, double a, double c, double e,
                                  double f, double p, double term, std::int16_t first_group, double exhaustion_years,
                                  bool clamp) {
  if (lives <= 0) return clamp_at_zero(term_annuity_factor(a, v, static_cast<std::int16_t>(term)), clamp);
  first_group = std::clamp<std::int16_t>(first_group, 0, lives);
  // Only the whole years of the term count here; the exhaustion time keeps its fraction and is
  // interpolated.
  auto whole_term = static_cast<std::int16_t>(std::floor(term));
  std::int16_t advanced[MAX_LIVES];
  for (int k = 0; k < lives && k < MAX_LIVES; ++k) {
    int age = ages[k] + whole_term;
    if (age > 1000) return life_term_factor_at(ages, lives, v, a, c, e, f, p, exhaustion_years, 0, 2, clamp);
    advanced[k] = static_cast<std::int16_t>(age);
  }
  double all_now = life_term_factor_at(ages, lives, v, a, c, e, f, p, exhaustion_years, 0, 2, false);
  double all_later = 0, first_later = 0;
  // When the money runs out within the term, nothing remains to correct afterwards and both later
  // values stay 0. With a term of 10 and exhaustion at 14.5 years, the later values run for 4.5.
  if (whole_term < exhaustion_years) {
    double rest = exhaustion_years - whole_term;
    all_later = life_term_factor_at(advanced, lives, v, a, c, e, f, p, rest, 0, 2, false);
    if (first_group > 0) first_later = life_term_factor_at(advanced, first_group, v, a, c, e, f, p, rest, 0, 2, false);
  }
  double none_left = 1;
  for (int k = first_group; k < lives; ++k) none_left *= 1 - survival(ages[k], whole_term);
  double w = std::pow(v, whole_term) * (1 - none_left);
  return clamp_at_zero(all_now - (all_later - first_later) * w, clamp);
}

double life_term_factor_rounded(const std::int16_t* ages, std::int16_t lives, double v, double a, double c, double e,
                                double f, double p, double term, std::int16_t first_group, std::int16_t term_type) {
  return round_decimal(life_term_factor_at(ages, lives, v, a, c, e, f, p, term, first_group, term_type, true),
                       factor_precision(), 1);
}

namespace {
double term_annuity_factor_of(double a, double v, double years) {
  // The closed form divides by 1 - v, so close to v = 1 its limit, a payment for each year, is
  // used. With a = 0.05, v = 1 / 1.05 and 10 years the closed form gives about 0.6139.
  if (std::fabs(1 - v) > 0.0001) return 1 - (1 - std::pow(v, years)) * v * a / (1 - v);
  return 1 - a * years;
}
}  // namespace

double term_annuity_factor(double a, double v, std::int16_t years) { return term_annuity_factor_of(a, v, years); }

namespace {

template <typename F>
double interpolate_years(double years, F&& at) {
  double whole = std::floor(years);
  double factor = at(whole);
  // The second evaluation is made only for a fractional term, so a whole one returns its factor
  // exactly.
  if (years > whole) factor += (years - whole) * (at(whole + 1) - factor);
  return factor;
}

}  // namespace

// The result may be negative when the payments use up more than the fund;
// term_annuity_factor_rounded is the variant that stops at zero.
double term_factor_interpolated(double a, double v, double years) {
  double factor = interpolate_years(years, [&](double n) { return term_annuity_factor_of(a, v, n); });
  return round_decimal(factor, factor_precision(), 1);
}

double term_annuity_factor_rounded(double a, double v, double years) {
  return std::max(0.0, term_factor_interpolated(a, v, years));
}

// A fractional term is a straight line between whole years and not a fractional power: for v =
// 0.95 and 1.5 years it is 0.92625 before rounding, where the power would give about 0.9259.
double term_unitrust_factor(double v, double years) {
  double factor = interpolate_years(years, [&](double n) { return std::pow(v, n); });
  return round_decimal(factor, factor_precision(), 1);
}

// Computes two factors from the same death probabilities: a for the full remainder, b for the part
// that wears out in a straight line over useful_life years and is worth nothing after them.
void remainder_value_sums(const std::int16_t* ages, std::int16_t lives, std::int16_t term, std::int16_t term_type,
                          double* a, double* b, double i, std::int16_t useful_life) {
  const int n_ages = engine_params.mortality_ages;
  const double w = 1 / (1 + i);
  const int n = useful_life;
  std::int16_t held[MAX_LIVES] = {};
  // The adjusted ages go into a local copy, so the caller's array keeps the real ones.
  for (int k = 0; k < lives && k < MAX_LIVES; ++k) held[k] = static_cast<std::int16_t>(irs_valuation_age(ages[k]));
  ages = held;
  // D(s): probability that every life has died by year s, over lives still
  // inside the table; the sums stop when none is.
  auto sums = [&](int last, double* sum_a, double* sum_b, double* d_last) {
    double d_prev = 0, ws = 1;
    *sum_a = *sum_b = 0;
    for (int s = 1; s <= last; ++s) {
      double d = 1;
      bool any = false;
      for (int k = 0; k < lives; ++k) {
        // A life past the table is left out of the product, which counts it as dead.
        if (ages[k] + s > n_ages - 1) continue;
        any = true;
        d *= 1 - survival(ages[k], s);
      }
      if (!any) break;
      ws *= w;
      *sum_a += (d - d_prev) * ws;
      // The undepreciated share is taken at the middle of the year of death: for n = 10 it is 0.95
      // in year 1 and 0.05 in year 10. With n = 0 the test keeps the division from being reached.
      if (s <= n) *sum_b += (1 - (2.0 * s - 1) / (2.0 * n)) * (d - d_prev) * ws;
      d_prev = d;
    }
    *d_last = d_prev;
  };
  double a1 = 0, b1 = 0, a2 = 0, b2 = 0, d_end = 0;
  if (lives > 0 && term_type != TERM_SHORTER) {
    sums(n_ages - 1, &a1, &b1, &d_end);
    // The sums discount each death from the end of its year; the half year's interest allows for
    // deaths spread over the year.
    a1 *= 1 + i / 2;
    b1 *= 1 + i / 2;
    if (term_type == TERM_NONE || term_type == TERM_LIVES_THEN_SHORTER) {
      *a = a1;
      *b = b1;
      return;
    }
  }
  double at_term = 1 / std::pow(1 + i, term);
  if (lives > 0) {
    sums(term, &a2, &b2, &d_end);
    // This must come before the end-of-term share is added below: that share falls due on an exact
    // date and takes no half-year interest.
    b2 *= 1 + i / 2;
    a2 = (1 - d_end) * at_term + (1 + i / 2) * a2;
    // Lives that outlast the term leave the property with its remaining useful life: after 10 of
    // 30 years, two thirds.
    if (term < n) b2 += (1 - static_cast<double>(term) / n) * (1 - d_end) * at_term;
    if (term_type == TERM_SHORTER) {
      *a = a2;
      *b = b2;
      return;
    }
  }
  double a3 = at_term;
  double b3 = n <= term ? 0 : (1 - static_cast<double>(term) / n) * at_term;
  if (lives <= 0) {
    *a = a3;
    *b = b3;
    return;
  }
  *a = std::max(a3 - (a2 - a1), 0.0);
  *b = std::max(b3 - (b2 - b1), 0.0);
}

// Stores both remainder factors for the slot, interpolating a fractional term between whole years.
// Without a fixed term the years are 0, so a leftover term_length has no effect.
void rle_remainder_factors(const agelist_record* ages, optlist_record* options, double rate, int slot) {
  std::int16_t type = ages->fixed_term;
  double years = type ? ages->term_length : 0;
  double whole = std::floor(years);
  std::int16_t lives = std::clamp<std::int16_t>(ages->num_lives, 0, MAX_LIVES);
  double a = 0, b = 0;
  remainder_value_sums(ages->ages, lives, static_cast<std::int16_t>(whole), type, &a, &b, rate,
                       options->useful_life[slot]);
  if (years > whole) {
    double a_next = 0, b_next = 0;
    remainder_value_sums(ages->ages, lives, static_cast<std::int16_t>(whole + 1), type, &a_next, &b_next, rate,
                         options->useful_life[slot]);
    a += (years - whole) * (a_next - a);
    b += (years - whole) * (b_next - b);
  }
  // Rounding comes after the interpolation, so the whole-year factors enter it at full precision.
  options->rle_factor[slot] = round_decimal(a, factor_precision(), 1);
  options->rle_depreciable_factor[slot] = round_decimal(b, factor_precision(), 1);
}
