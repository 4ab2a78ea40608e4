/*
 * Searches for the payout rate at which an option just meets its tests, and works out the rates,
 * factors and taxation of a flexible annuity for each possible start year. solve_payout_rate
 * halves an interval; each trial goes through try_payout_rate, which stores the rate in the
 * option's slot and refreshes what depends on it, and option_passes_tests judges the result. The
 * last trial is what the slot keeps. The flexible-annuity functions share flex_work, so the rates
 * must be computed there before annuity_tax_for_start_year reads them.
 */
#include "calc/payout_solver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/annuity_tax.h"
#include "calc/deduction.h"
#include "calc/factors.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "config/gar_table.h"
#include "shell/messages.h"
#include "shell/numbers.h"

// One answer per option slot, nonzero meaning that the rate may be reduced. The first run of
// flex_rates_ten_percent_test sets them to 1, so reduction is the default until the user answers.
std::int16_t flex_reduce_answers[9] = {};

namespace {

bool preview_recounting() { return solver_hooks().preview_recounting && solver_hooks().preview_recounting(); }

}  // namespace

// Stores a trial rate in the slot, recomputes the figures that follow from it and returns the
// option's factor; nothing is put back afterwards. The unit of rate depends on the letter: a
// percentage for most, the sale price for b, and a fraction of principal for a commuted c.
double try_payout_rate(const agelist_record* ages, optlist_record* options, int slot, double rate) {
  const char letter = options->optchar[slot];
  switch (letter) {
    case 'a':
      options->interest[slot] = options->eff_rate[slot] = rate;
      set_annuity_trust_factors(slot);
      if (lives_in_case(ages) > 0)
        probability_of_exhaustion(&options->aux_factor[slot], &options->exhaust_years[slot], ages->ages,
                                  static_cast<std::int16_t>(lives_in_case(ages)), ages->term_life,
                                  options->adj_rate[slot], totlist->irs_rate, ages->fixed_term ? ages->term_length : 0,
                                  ages->fixed_term, options->first_period[slot] * options->interest[slot] / 100);
      else
        options->aux_factor[slot] = 0;  // no lives, nothing to exhaust: not a stale figure
      break;
    case 'l':
      options->interest[slot] = options->eff_rate[slot] = rate;
      set_annuity_trust_factors(slot);
      break;
    case 'u':
    case 't':
      options->interest[slot] = options->eff_rate[slot] = rate;
      set_unitrust_factors(slot);
      break;
    case 'b': {
      options->sales_price[slot] = rate;
      // The price is spread evenly, 90,000 over 3 installments giving 30,000 each. A single
      // installment, or a slot without a payment array, has only the sales price set.
      const int count = new70list->num_installments[slot];
      double* payments = ibs70list->installment_payments[slot];
      if (count >= 2 && payments != nullptr)
        for (int k = 0; k < count; ++k) payments[k] = rate / count;
      break;
    }
    default: break;
  }
  if (letter >= 'c' && letter <= 'h') {
    if (letter == 'c' && options->commute_flag[slot]) {
      const double principal = new60list->principal[slot];
      const std::int16_t n = options->payments[slot];
      const std::int16_t mode = config_header->payment_rounding;
      double annual = rate * principal;
      const double per_payment = payment_per_period(annual, n, mode);
      // The fraction stored is worked back from the rounded amount, so it can differ slightly from
      // the trial rate and the factor reflects what would really be paid.
      annual = mode != 0 && n > 0 ? n * per_payment : to_cents(annual);
      options->commute_amt[slot] = principal != 0 ? annual / principal : 0;
    } else if (letter == 'c' || letter == 'd' || letter == 'e') {
      // The trial is the rate before deferral; interest receives what gar_deferral_factor makes of
      // it over the slot's deferral years.
      options->eff_rate[slot] = options->orig_interest[slot] = rate;
      options->recalc[slot] = 0;
      options->interest[slot] = gar_deferral_factor(0, rate, option_work->deferral_years[slot], 0);
    } else if (letter == 'g' || letter == 'h') {
      options->interest[slot] = options->eff_rate[slot] = options->orig_interest[slot] = rate;
    }
    set_annuity_payment_factors(options, 0, slot);
    if (letter != 'c' && letter != 'f' && option_setup_hooks().refresh_options_status)
      option_setup_hooks().refresh_options_status();
  }
  return option_factor(ages, options, slot, slot + 1, 1);
}

namespace {

// A bargain sale passes when the deduction's tax saving covers the tax on
// the gain of the part sold.
bool bargain_sale_passes(const optlist_record* options, double factor, int slot) {
  const double x = factor * deductible_property_share(slot);
  double c;
  switch (new62list->property_type[slot]) {
    case 5: {
      const double short_gain = new63list->stg_value - new63list->stg_basis;
      const double long_gain = new63list->ltg_value - new63list->ltg_basis;
      const double gain = short_gain + long_gain;
      // The rate is weighted by each kind's share of the gain: short-term 20 and long-term 80 give
      // 0.2 of the income rate plus 0.8 of the gain rate. Below half a cent of total gain there is
      // nothing to weigh, and the division is avoided.
      c = gain >= 0.005 ? donor_income_tax_rate() * short_gain / gain + donor_gain_tax_rate() * long_gain / gain
                        : donor_gain_tax_rate();
      break;
    }
    case 2:
    case 3: c = donor_income_tax_rate(); break;
    default: c = donor_gain_tax_rate(); break;
  }
  // What the donor receives for the property: the present value of the installments plus the debt
  // on it.
  const double s = new70list->installment_pv[slot] + options->mort_debt[slot];
  const double p = options->initial_principal[slot];
  const double b = options->cost_basis[slot];
  // Up to the principal, basis is shared in proportion to the part sold: principal 100, basis 40
  // and 50 received leave 50 * (1 - 0.4) = 30 taxed. Above the principal the whole basis is set
  // against the amount received.
  double tax;
  if (s > p)
    tax = c * (s - b);
  else
    tax = p != 0 ? c * s * (1 - b / p) : 0;
  // Breaking even fails. With 30 taxed at 20% the tax is 6; a deduction of 50 at 30% saves 15, so
  // this sale passes.
  return tax - donor_deduction_tax_rate() * p * x < 0;
}

}  // namespace

std::int16_t option_passes_tests(const optlist_record* options, double factor, int slot) {
  switch (options->optchar[slot]) {
    case 'a': return factor >= 0.1 && options->aux_factor[slot] <= 0.05;
    case 'u': return factor >= 0.1;
    case 'c':
    case 'd':
    case 'g': return factor > 0.1;
    case 'e':
    case 'h': {
      // Here the factor is measured against the slot's base, not against 1, and a zero base fails
      // before the division.
      const double base = new70list->rle_ga_base[slot];
      return base != 0 && factor / base > 0.1;
    }
    case 'l':
    case 't': {
      // A target of 0.6 asks for a factor of at least 0.4. A target of 1 would ask for 0, so the
      // test becomes whether the factor is still distinguishable from zero.
      const double target = new62list->target_lead[slot];
      if (std::fabs(target - 1) > 0.000001) return factor >= 1 - target;
      return std::fabs(factor) > 0.000001;
    }
    case 'b': return bargain_sale_passes(options, factor, slot);
    default: return 0;
  }
}

// Finds the edge between passing and failing by halving, which supposes that low rates pass and
// high ones fail. Returns the factor, not the rate; the rate is read from the slot afterwards.
double solve_payout_rate(const agelist_record* ages, optlist_record* options, int slot, std::int16_t*) {
  const char letter = options->optchar[slot];
  double lower, upper;
  // Midpoints are cut to `units` per 1 (4 decimals, 8 for a commuted dollar
  // amount), and the tolerance is one such unit in every case.
  double units = 1e4;
  switch (letter) {
    case 'b':
      lower = 0;
      upper = options->initial_principal[slot] - options->mort_debt[slot];
      break;
    case 'c':
      // A commuted amount is searched as a fraction of principal, from 0.0001 to the whole, and
      // needs the finer unit to resolve dollar amounts.
      if (options->commute_flag[slot]) {
        lower = 0.0001;
        upper = 1;
        units = 1e8;
        break;
      }
      [[fallthrough]];
    case 'd':
    case 'e':
    case 'g':
    case 'h':
    case 'l':
    case 't':
      lower = 0.0001;
      upper = 100;
      break;
    default:
      lower = 5;
      upper = 50;
      break;
  }
  // If even the lowest rate fails there is no edge to find; the slot keeps that rate and its
  // failing factor. Likewise, when the upper bound passes, it is the answer.
  double factor = try_payout_rate(ages, options, slot, lower);
  if (!option_passes_tests(options, factor, slot)) return factor;
  factor = try_payout_rate(ages, options, slot, upper);
  if (option_passes_tests(options, factor, slot)) return factor;

  // The bounds are counted in whole units of the last decimal: compared as
  // binary fractions, 5.1235 - 5.1234 comes out a hair above .0001, the cut
  // midpoint is the lower bound again, and the search would idle to its cap.
  // A bargain sale's upper bound off the grid stays as it is.
  const auto to_units = [units](double x) {
    // The slack grows with the number because binary error does: above a scaled value of 1e9, a
    // price of 100,000, the relative term takes over.
    const double scaled = x * units;
    const double whole = std::round(scaled);
    return std::fabs(scaled - whole) <= std::max(1e-6, 1e-15 * std::fabs(scaled)) ? whole : scaled;
  };
  double low = to_units(lower), high = to_units(upper);
  // A cut midpoint can still equal a bound when one lies off the grid; the
  // cap ends that.
  constexpr int max_midpoints = 102;
  double last = factor;
  // On each pass low is a rate that passes and high one that fails. From 5 to 50 there are 450,000
  // units, so about 19 halvings bring them one unit apart.
  for (int step = 0; step < max_midpoints && std::fabs(high - low) > 1; ++step) {
    const double middle = std::trunc((low + high) / 2);
    last = try_payout_rate(ages, options, slot, middle / units);
    if (option_passes_tests(options, last, slot))
      low = middle;
    else
      high = middle;
  }
  // Letters other than l and t take the highest rate found to pass; those two take the bound just
  // beyond it.
  double rate = low / units;
  if (letter == 'l' || letter == 't') {
    rate = high / units;
    if (letter == 'l' && std::fabs(last) <= 0.000001) rate = (low + 1) / units;  // + .0001
  }
  // The last midpoint tried need not be the chosen rate, so the slot is recomputed for it before
  // returning.
  return try_payout_rate(ages, options, slot, rate);
}

namespace {

// Each slot owns a run of FLEX_START_YEARS entries. The plain index holds the factor; FLEX_RATE
// and FLEX_ANNUITY shift it to the rate and annuity figures.
int flex_index(int slot, int start) { return FLEX_START_YEARS * slot + start; }

// The work rate once each payment is in whole cents: cut to the cent unless
// within a twentieth of a cent of the next one.
double whole_cent_rate(double rate, double principal, std::int16_t n, std::int16_t mode) {
  if (mode == 0 || n <= 0 || principal == 0) return rate;
  // 5.5% of 1,000 in 12 payments is 458.33 cents, cut to 458, which makes the rate 5.496. The 0.95
  // limit keeps a payment a hair under a whole cent from losing that cent.
  const double per_payment = rate / 100 * principal / n * 100;
  double cut = std::floor(per_payment);
  if (per_payment - cut > 0.95) cut += 1;
  return n * cut / 100 / principal * 100;
}

}  // namespace

// Returns the factor for one start year, start counting from first_start. With use_work_rate 0 the
// rate is built afresh from the start-rate table and overwrites the work rate; otherwise the rate
// the caller left in flex_work is kept, apart from cent rounding.
double flex_factor_for_start_year(const agelist_record* ages, optlist_record* options, int slot, int start,
                                  std::int16_t use_work_rate) {
  alloc_flex_work();
  start = std::clamp(start, 0, FLEX_START_YEARS - 1);
  double& work_rate = flex_work[FLEX_RATE + flex_index(slot, start)];
  const double principal = new60list->principal[slot];
  const std::int16_t n = options->payments[slot];
  const std::int16_t mode = config_header->payment_rounding;
  if (!use_work_rate) {
    // deferral_years belongs to the target start, so it is shifted to this one: 10 years with
    // target 8, first start 5 and start 1 gives 10 + 5 - 8 + 1 = 8.
    const double deferral =
        option_work->deferral_years[slot] + flexlist->first_start[slot] - flexlist->target_start[slot] + start;
    const double grown = gar_deferral_factor(options->recalc[slot], flexlist->start_rate[slot][start], deferral, 1);
    double annual = grown / 100 * principal;
    if (mode != 0 && n > 0) annual = n * payment_per_period(annual, n, mode);
    const double rate = principal != 0 ? annual / principal * 100 : grown;
    flexlist->grown_rate[slot][start] = rate;
    work_rate = rate;
  } else {
    work_rate = whole_cent_rate(work_rate, principal, n, mode);
  }
  const std::int16_t offset = flex_year_offset(slot);
  // The stored deferred ages belong to the year at offset; other start years move them by the
  // difference.
  const std::int16_t start_ages[2] = {static_cast<std::int16_t>(options->ages_deferred[slot][0] + start - offset),
                                      static_cast<std::int16_t>(options->ages_deferred[slot][1] + start - offset)};
  const std::int16_t lives = static_cast<std::int16_t>(std::clamp<int>(ages->num_lives, 0, 2));
  const double p = work_rate / 100;
  return remainder_factor_lives(ages->ages, start_ages, lives, options->disc_factor[slot],
                                p * options->freq_adjust[slot], p, options->period_add[slot],
                                &flex_work[FLEX_ANNUITY + flex_index(slot, start)]);
}

double flex_rates_ten_percent_test(const agelist_record* ages, optlist_record* options, int slot,
                                   std::int16_t precision, std::int16_t* message_flag) {
  // The defaults are set once per run, so an answer given earlier still holds in later calls that
  // do not ask again.
  static bool answers_set = false;
  if (!answers_set) {
    std::fill(std::begin(flex_reduce_answers), std::end(flex_reduce_answers), 1);
    answers_set = true;
  }
  alloc_flex_work();
  const int first = flexlist->first_start[slot];
  // This is the last index, not a number of years. A range ending before it begins gives -1, the
  // loop does not run, and the result is 0.
  const int count = std::clamp(flexlist->last_start[slot] - first, -1, FLEX_START_YEARS - 1);
  const int chosen = std::clamp(flexlist->target_start[slot] - first, 0, FLEX_START_YEARS - 1);
  const bool floor = flexlist->use_target[slot] != 0;
  const auto rounded = [&](double f) {
    return round_decimal(std::max(f, 0.0), static_cast<std::int16_t>(-precision), 1);
  };

  double floor_factor = 0;
  if (floor) floor_factor = flex_factor_for_start_year(ages, options, slot, chosen, 0);

  bool asked = false;
  int steps = 0;
  int smallest = -1;
  double smallest_factor = 0;
  for (int c = 0; c <= count; ++c) {
    double& work_rate = flex_work[FLEX_RATE + flex_index(slot, c)];
    double f = flex_factor_for_start_year(ages, options, slot, c, 0);
    if (floor && floor_factor > f) {
      // The part 1 - f moves in proportion to the rate: for a floor of 0.40 and f of 0.25 the rate
      // is multiplied by 0.60 / 0.75 = 0.8, which lifts the factor to 0.40 before cent rounding.
      work_rate = (1 - floor_factor) / (1 - f) * work_rate;
      f = flex_factor_for_start_year(ages, options, slot, c, 1);
    }
    if (f <= 0.1) {
      if (!asked && *message_flag == 0 && !preview_recounting()) {
        const std::string first_line = std::string(options->long_name[slot] ? options->long_name[slot].address : "") +
                                       " (Option " + std::to_string(slot + 1) + ")";
        flex_reduce_answers[slot] = static_cast<std::int16_t>(
            ask_yes_no({first_line, "", "This gift annuity does not qualify under IRC Sections",
                        "514(c)(5) and 501(m)(5)(B) because the charitable portion",
                        "of the gift is 10% or less of the principal donated.", "",
                        "Reduce annuity rate so charitable portion exceeds 10%?"}));
        asked = true;
        *message_flag = 1;
      }
      if (flex_reduce_answers[slot]) {
        new70list->rate_reduced[slot] = 2;
        // Aims at exactly 10%: an f of 0.04 scales the rate by 0.9 / 0.96 = 0.9375. Since the
        // factor must exceed 0.1 after rounding, the loop below then shaves the rate in small
        // steps.
        work_rate = 0.9 / (1 - f) * work_rate;
        f = std::max(flex_factor_for_start_year(ages, options, slot, c, 1), 0.0);
        f = rounded(f);
        while (f <= 0.1 && steps < 101) {
          work_rate -= 0.0001;
          ++steps;
          f = rounded(flex_factor_for_start_year(ages, options, slot, c, 1));
        }
      }
    }
    f = rounded(f);
    flex_work[flex_index(slot, c)] = f;
    // Ties keep the earliest start year.
    if (smallest < 0 || f < smallest_factor) {
      smallest = c;
      smallest_factor = f;
    }
  }
  // The slot shows the rate of the chosen start year, but its charitable fraction and annuity
  // factor come from the year with the smallest factor, so the fraction reported is not above that
  // of another start year.
  options->orig_interest[slot] = flexlist->start_rate[slot][chosen];
  options->interest[slot] = options->eff_rate[slot] = flex_work[FLEX_RATE + flex_index(slot, chosen)];
  options->aux_factor[slot] = smallest >= 0 ? flex_work[FLEX_ANNUITY + flex_index(slot, smallest)] : 0;
  options->charity_frac[slot] = smallest_factor;
  return smallest_factor;
}

// Borrows the live option slot: it puts in the ages and rate of one start year, lets the ordinary
// tax routines write their results there, copies them out and restores the slot. A slot out of
// range leaves a zeroed result. The rate comes from flex_work, which must already be filled.
void annuity_tax_for_start_year(flex_start_taxation* out, int slot, int start) {
  *out = flex_start_taxation{};
  if (slot < 0 || slot >= MAX_OPTIONS) return;
  alloc_flex_work();
  start = std::clamp(start, 0, FLEX_START_YEARS - 1);
  const std::int16_t saved_ages[2] = {optlist->ages_deferred[slot][0], optlist->ages_deferred[slot][1]};
  const double saved_return = optlist->exp_return[slot], saved_years = optlist->gain_years[slot];
  const std::int16_t saved_cap = optlist->cap_flag[slot];
  const double saved_total = optlist->gain_total[slot], saved_per_year = optlist->gain_per_year[slot];
  const double saved_rate = optlist->eff_rate[slot];

  const std::int16_t offset = flex_year_offset(slot);
  // The same age shift as in flex_factor_for_start_year, so the taxation matches the factor of
  // that year.
  for (int k = 0; k < 2; ++k)
    optlist->ages_deferred[slot][k] = static_cast<std::int16_t>(saved_ages[k] + start - offset);
  optlist->eff_rate[slot] = flex_work[FLEX_RATE + flex_index(slot, start)];
  const double principal = new60list->principal[slot];
  option_return_multiple(agelist, optlist, slot);
  annuity_tax_parts(agelist, optlist, slot, principal, new60list->cost_basis[slot]);
  const double payment = to_cents(optlist->eff_rate[slot] / 100 * principal);
  out->return_multiple = optlist->exp_return[slot];
  out->gain_years = optlist->gain_years[slot];
  out->capital_gain = optlist->cap_flag[slot];
  out->gain_total = optlist->gain_total[slot];
  out->gain_per_year = optlist->gain_per_year[slot];
  out->exclusion_ratio = exclusion_ratio(optlist, slot);
  out->ordinary = to_cents((1 - out->exclusion_ratio) * payment);
  // Taken as the remainder so that the parts add up to the payment: 1,000 with an exclusion ratio
  // of 0.6 and 200 of gain a year gives 400 ordinary and 400 tax-free.
  out->tax_free = to_cents(payment - out->ordinary - out->gain_per_year);

  // The results must be read before this point. A field newly changed by the tax routines would
  // need saving and restoring too, or this start year's figure would stay in the case.
  optlist->ages_deferred[slot][0] = saved_ages[0];
  optlist->ages_deferred[slot][1] = saved_ages[1];
  optlist->exp_return[slot] = saved_return;
  optlist->gain_years[slot] = saved_years;
  optlist->cap_flag[slot] = saved_cap;
  optlist->gain_total[slot] = saved_total;
  optlist->gain_per_year[slot] = saved_per_year;
  optlist->eff_rate[slot] = saved_rate;
}
