#include "calc/projection_values.h"

#include <algorithm>
#include <cstring>

#include "calc/annuity_tax.h"
#include "calc/deduction.h"
#include "calc/life_projection.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"

std::int16_t projection_message_flag = 0;

namespace {

// Indexes of bldlist->totals.
enum total_index : int {
  total_amount,
  total_net,
  total_cost,
  total_tax_savings,
  total_taxable_gift,
  total_gift_tax,
  total_gift_after_excl,
  total_deduction,
  total_gain_tax
};

bool is_gift_annuity(char letter) { return letter >= 'd' && letter <= 'h'; }
bool is_deferred_annuity(char letter) { return letter >= 'c' && letter <= 'f'; }

double* oy(int slot, int array) { return option_year_arrays[slot][array]; }

// Writes element j of the option's array and adds it to the matching total.
void put_year_value(bldlist_record* build, int slot, int j, int array, int total, double value) {
  double* values = oy(slot, array);
  if (values != nullptr && j >= 0 && j < build->count) values[j] = value;
  if (total >= 0) build->totals[total][slot] += value;
}

double death_credit(double amount, double federal_tax, std::int16_t year) {
  return std::clamp(schedule_tax(amount, state_death_credit_schedule, year), 0.0, std::max(federal_tax, 0.0));
}

// The estate with and without the plan of a testamentary gift of N; fills
// estate_plan_results and returns the estate (and income) tax saved.
double testamentary_estate_comparison(int slot, double n, double charity_frac, std::int16_t year) {
  double* d = estate_plan_results;
  const double e = bldlist->first_estate;
  const double priors = bldlist->first_priors;
  const double dsue = new64list->dsue;
  const bool credit = new44list->state_death_credit != 0;
  const bool gst = newlist->gst_flag != 0;
  const double exemption = newlist->gst_exemption;
  auto tax_on = [&](double amount) { return estate_tax(amount, priors, dsue, year); };
  for (int base : {0, 3, 30, 33, 36}) d[base + slot] = 0;

  if (slot == 0) {
    d[63] = d[64] = d[75] = d[76] = d[77] = 0;
    d[78] = e;
    d[79] = e - n;
    d[80] = d[78] - d[64];
    d[81] = tax_on(d[80]);
    d[82] = tax_on(d[79]);
    d[65] = d[81] - d[82];
    if (credit) {
      d[86] = death_credit(d[80], d[81], year);
      d[85] = d[81] - d[86];
      d[88] = death_credit(d[79], d[82], year);
      d[87] = d[82] - d[88];
      d[89] = std::max(d[86] - d[88], 0.0);
      d[90] = d[65] - d[89];
    } else {
      d[85] = d[86] = d[87] = d[88] = d[89] = 0;
      d[90] = d[65];
    }
    if (bldlist->plan_type == PLAN_TESTAMENTARY_IRD) {
      d[83] = n - std::max(d[90], 0.0);
      d[67] = donor_income_tax_rate() * d[83];
    } else {
      d[83] = d[67] = 0;
    }
    d[66] = d[71] = d[72] = 0;
    if (gst) {
      const double x = std::max(n - d[64] - d[65] - d[67], 0.0);
      d[71] = std::min(x, exemption);
      if (x > d[71] && x > 0) {
        const double top = top_marginal_rate(year);
        d[66] = top / (1 + top) * (x - d[71]);
        d[72] = x - d[66] > 0 ? 1 - d[71] / (x - d[66]) : 0;
      }
    }
    d[68] = d[64] + d[65] + d[66] + d[67];
    d[69] = n != 0 ? d[68] / n : 0;
    d[84] = d[81] + d[64] + d[66] + d[67];
    d[73] = std::max(e - d[84], 0.0);
    d[74] = std::max(n - d[64] - d[65] - d[66] - d[67], 0.0);
    if (d[73] <= d[74]) {
      d[70] = 0;
      d[74] = d[73];
    } else {
      d[70] = d[73] - d[74];
    }
  }

  // Taxes on this option's principal without the plan.
  const double tax_without = tax_on(e - n);
  double w = d[81] - tax_without;
  if (credit) w -= std::max(d[86] - std::min(death_credit(e - n, tax_without, year), tax_without), 0.0);
  const double income_tax =
      bldlist->plan_type == PLAN_TESTAMENTARY_IRD ? donor_income_tax_rate() * (n - std::max(w, 0.0)) : 0.0;
  double gst_tax = 0;
  if (gst) {
    const double x = std::max(n - w - income_tax, 0.0);
    if (x > exemption) {
      const double top = top_marginal_rate(year);
      gst_tax = top / (1 + top) * (x - std::min(x, exemption));
    }
  }

  // With the plan.
  d[39 + slot] = e;
  d[42 + slot] = e - n;
  d[45 + slot] = e - n * charity_frac - d[3 + slot];
  option_work->estate_exclusion[slot] = estate_applicable_exclusion(dsue, year);
  d[48 + slot] = tax_on(d[45 + slot]);
  d[51 + slot] = tax_on(d[42 + slot]);
  d[6 + slot] = d[48 + slot] - d[51 + slot];
  if (credit && year <= 2012) {
    d[94 + slot] = death_credit(d[45 + slot], d[48 + slot], year);
    d[91 + slot] = d[48 + slot] - d[94 + slot];
    d[100 + slot] = death_credit(d[42 + slot], d[51 + slot], year);
    d[97 + slot] = d[51 + slot] - d[100 + slot];
    d[103 + slot] = std::max(d[94 + slot] - d[100 + slot], 0.0);
    d[106 + slot] = d[6 + slot] - d[103 + slot];
  } else {
    d[91 + slot] = d[94 + slot] = d[97 + slot] = d[100 + slot] = d[103 + slot] = 0;
    d[106 + slot] = d[6 + slot];
  }
  d[54 + slot] = n - std::max(d[106 + slot], 0.0);
  d[12 + slot] = 0;
  d[9 + slot] = d[24 + slot] = d[27 + slot] = 0;
  if (gst) {
    const double x = std::max((1 - charity_frac) * n, 0.0);
    d[24 + slot] = std::min(x, exemption);
    d[27 + slot] = x <= d[24 + slot] || x <= 0 ? 0 : 1 - d[24 + slot] / x;
  }
  d[15 + slot] = d[3 + slot] + d[6 + slot] + d[9 + slot] + d[12 + slot];
  d[18 + slot] = n != 0 ? d[15 + slot] / n : 0;
  d[57 + slot] = d[48 + slot] + d[3 + slot] + d[9 + slot] + d[12 + slot];
  d[60 + slot] = e - d[57 + slot];
  d[21 + slot] = d[60 + slot] - n;
  return (w + gst_tax + income_tax) - d[15 + slot];
}

// Splits a year's reported gain of a gift annuity by the property's kind.
void add_annuity_gain(int slot, double gain, double* year_ordinary, double* year_gain, int m) {
  const std::int16_t kind = new62list->property_type[slot];
  if (kind == 5) {
    year_ordinary[m] += short_term_gain_part(gain, slot);
    year_gain[m] += long_term_gain_part(gain, slot);
  } else if (kind == 2 || kind == 3) {
    year_ordinary[m] += gain;
  } else {
    year_gain[m] += gain;
  }
}

// One year's gift of an option: what it is given, the lives and rate it is
// valued on, and the figures its sections pass on.
struct year_gift {
  year_gift(const agelist_record* ages, optlist_record* options_in, bldlist_record* build_in, int slot_in, int k_in,
            double deduction_rate, double gain_rate_in, double basis_ratio)
      : options(options_in),
        build(build_in),
        slot(slot_in),
        k(k_in),
        gain_rate(gain_rate_in),
        aged(*ages),
        b(basis_ratio),
        d(deduction_rate) {
    // 1. The lives k years older and the term left.
    for (int life = 0; life < aged.num_lives && life < MAX_LIVES; ++life)
      aged.ages[life] = static_cast<std::int16_t>(aged.ages[life] + k);
    if (aged.fixed_term != TERM_NONE && aged.fixed_term != TERM_LIVES_THEN_SHORTER) aged.term_length -= k;
  }

  optlist_record* const options;
  bldlist_record* const build;
  const int slot;
  const int k;
  const double gain_rate;
  const char letter = options->optchar[slot];
  const int j = std::clamp<int>(build->princ_pos[k], 0, MAX_YEARS - 1);
  const int years = build->endyr - build->yr;
  const std::int16_t year = static_cast<std::int16_t>(build->yr + k);
  const bool estate_projection = totlist->estate_flag != 0;
  const bool testamentary =
      (build->plan_type == PLAN_TESTAMENTARY || build->plan_type == PLAN_TESTAMENTARY_IRD) && !estate_projection;
  agelist_record aged;

  const bool buildup_annuity = build->complex_bldup && is_gift_annuity(letter);
  const double saved_interest = options->interest[slot], saved_eff = options->eff_rate[slot];
  const double saved_adj = options->adj_rate[slot], saved_orig_adj = options->orig_adj_rate[slot];
  std::int16_t saved_deferred[2] = {options->ages_deferred[slot][0], options->ages_deferred[slot][1]};

  const bool immediate = letter == 'g' || letter == 'h';
  double charity = 0, deduct = 0, amount = 0;
  const double b, d;
  double n = 0, gain_tax = 0, factor = 0;
  const bool donor_gain = is_gift_annuity(letter) && options->prop_type[slot] == 1;

  // 2. A build-up gift annuity takes the rate of its position.
  void take_position_rate() {
    if (buildup_annuity) {
      if (is_deferred_annuity(letter)) {
        options->ages_deferred[slot][0] = build->ages_deferred[slot][j][0];
        options->ages_deferred[slot][1] = build->ages_deferred[slot][j][1];
      }
      options->interest[slot] = options->eff_rate[slot] = build->annuity[slot][j];
      options->adj_rate[slot] = options->orig_adj_rate[slot] =
          build->annuity[slot][j] / 100.0 * options->freq_adjust[slot];
    }
  }

  void restore_rate() {
    if (buildup_annuity) {
      options->interest[slot] = saved_interest;
      options->eff_rate[slot] = saved_eff;
      options->adj_rate[slot] = saved_adj;
      options->orig_adj_rate[slot] = saved_orig_adj;
      if (is_deferred_annuity(letter)) {
        options->ages_deferred[slot][0] = saved_deferred[0];
        options->ages_deferred[slot][1] = saved_deferred[1];
      }
    }
  }

  // 3, 4. Deduction factor and deductible fraction.
  void find_deduction() {
    charity = compute_option_deduction(&aged, options, slot, &projection_message_flag, k == 0 || immediate ? 1 : 0);
    options->charity_frac[slot] = charity;
    if (buildup_annuity && immediate) build->annuity[slot][j] = options->eff_rate[slot];
    options->deduct_frac[slot] = charity * deductible_property_share(slot);
    deduct = options->deduct_frac[slot];
  }

  // 5, 6. The amount given.
  void find_amount() {
    if (letter == 'b')
      amount = options->initial_principal[slot] - options->sales_price[slot] - options->mort_debt[slot];
    else if (!build->complex_bldup)
      amount = k == 0 ? new60list->principal[slot] : 0.0;
    else
      amount = build->principal[k];
    if (build->plan_type == PLAN_SELL_AND_GIVE && !estate_projection && k == 0) {
      if (new60list->optimize_sale && slot == 0) build->sale_amt = optimal_sale_fraction(amount, slot);
      amount -= build->sale_amt > 1 ? build->sale_amt : build->sale_amt * amount;
    }
  }

  // The donor's rate for tax savings, 0 for a trust whose remainder is no
  // deduction.
  double savings_rate() const { return trust_fails_qualification(options, slot) ? 0.0 : d; }

  // 7. The amount is the gift.
  void amount_is_gift() {
    put_year_value(build, slot, j, oy_amount, total_amount, amount);
    if (letter == 's') {
      gain_tax = (1 - b) * amount * gain_rate;
      n = amount - gain_tax;
      factor = 1;
    } else if (donor_gain) {
      gain_tax = (1 - b) * (1 - charity) * amount * gain_rate;
      n = amount;
      factor = 1;
    } else {
      n = amount;
      factor = b;
    }
    put_year_value(build, slot, j, oy_gain_tax, total_gain_tax, gain_tax);
    put_year_value(build, slot, j, oy_net, total_net, n);
    double savings;
    if (testamentary)
      savings = testamentary_estate_comparison(slot, n, charity, year);
    else if (letter == 'q')
      savings = 0;
    else
      savings = n * deduct * savings_rate();
    put_year_value(build, slot, j, oy_tax_savings, total_tax_savings, savings);
    put_year_value(build, slot, j, oy_deduction, total_deduction,
                   testamentary || letter == 'q' ? n * charity : n * deduct);
    double taxable = 0, after_exclusion = 0, tax = 0;
    if (build->plan_type == PLAN_GIFT_TAX) {
      taxable = (1 - charity) * n;
      after_exclusion = std::max(taxable - build->gift_exclusion, 0.0);
      if (after_exclusion > 0) {
        double earlier = 0;
        const double* before = oy(slot, oy_gift_after_excl);
        if (before != nullptr)
          for (int p = 0; p < j && p < build->count; ++p) earlier += before[p];
        tax = gift_tax(after_exclusion, build->first_priors + earlier, new64list->dsue, year);
      }
      option_work->gift_exclusion[slot] = gift_applicable_exclusion(new64list->dsue, year);
    }
    put_year_value(build, slot, j, oy_taxable_gift, total_taxable_gift, taxable);
    put_year_value(build, slot, j, oy_gift_after_excl, total_gift_after_excl, after_exclusion);
    put_year_value(build, slot, j, oy_gift_tax, total_gift_tax, tax);
    put_year_value(build, slot, j, oy_cost, total_cost, n - savings + gain_tax + tax);
  }

  // 8. The amount is the cost of the gift: gross it up by the savings.
  void amount_is_cost() {
    const double cost = amount;
    put_year_value(build, slot, j, oy_cost, total_cost, cost);
    double amount_given;
    if (letter == 's') {
      gain_tax = (1 - b) * cost * gain_rate;
      n = cost - gain_tax;
      amount_given = cost;
      factor = 1;
    } else if (donor_gain) {
      const double divisor = (1 - d * deduct) + (1 - b) * (1 - charity) * gain_rate;
      n = divisor != 0 ? cost / divisor : cost;
      gain_tax = (1 - b) * (1 - charity) * n * gain_rate;
      amount_given = n;
      factor = 1;
    } else {
      const double divisor = 1 - deduct * savings_rate();
      n = letter == 'q' || divisor == 0 ? cost : cost / divisor;
      amount_given = n;
      factor = b;
    }
    put_year_value(build, slot, j, oy_amount, total_amount, amount_given);
    put_year_value(build, slot, j, oy_net, total_net, n);
    put_year_value(build, slot, j, oy_gain_tax, total_gain_tax, gain_tax);
    put_year_value(build, slot, j, oy_tax_savings, total_tax_savings,
                   letter == 'q' ? 0.0 : n * deduct * savings_rate());
    put_year_value(build, slot, j, oy_deduction, total_deduction, letter == 'q' ? n * charity : n * deduct);
    put_year_value(build, slot, j, oy_taxable_gift, total_taxable_gift, 0.0);
    put_year_value(build, slot, j, oy_gift_after_excl, total_gift_after_excl, 0.0);
    put_year_value(build, slot, j, oy_gift_tax, total_gift_tax, 0.0);
  }

  // 10. A gift annuity's payments of the later years and their parts.
  void annuity_years(double* annuity_by_year, double* year_ordinary, double* year_gain) {
    if (is_gift_annuity(letter)) {
      option_return_multiple(&aged, options, slot);
      annuity_tax_parts(&aged, options, slot, n, b * n);
      const double rate = (letter == 'e' || letter == 'h') && options->dollar_flag[slot] ? options->eff_rate[slot]
                                                                                         : options->interest[slot];
      const double payment = (letter == 'e' || letter == 'h') ? rate / 100 * n * new70list->rle_ga_base[slot]
                                                              : options->interest[slot] / 100 * n;
      const double ratio = exclusion_ratio(options, slot);
      put_year_value(build, slot, j, oy_exclusion_ratio, -1, ratio);
      options->tax_free_per_year[slot] =
          build->plan_type == PLAN_TESTAMENTARY_IRD && !estate_projection ? 0.0 : payment * ratio;
      const double tax_free = options->tax_free_per_year[slot];
      double gain_left = options->gain_total[slot];
      double investment_left = (1 - charity) * n;
      // defyr holds the calendar year of the first payment of a deferred gift
      // or addition (0 when none was set: payments from the next year).
      const int first = immediate ? k + 1 : std::max(k + 1, build->defyr[slot][j] - build->yr);
      for (int m = first; m <= years && m < MAX_YEARS; ++m) {
        annuity_by_year[m] += payment;
        if (gain_left > 0) {
          const double gain = std::min(options->gain_per_year[slot], gain_left);
          add_annuity_gain(slot, gain, year_ordinary, year_gain, m);
          gain_left -= gain;
        }
        if (investment_left >= tax_free && investment_left > 0) {
          year_ordinary[m] += payment - tax_free;
          investment_left -= tax_free;
        } else {
          year_ordinary[m] += payment - investment_left;
          investment_left = 0;
        }
      }
    } else {
      options->tax_free_per_year[slot] = options->gain_per_year[slot] = options->gain_total[slot] = 0;
    }
  }
};

}  // namespace

double compute_option_for_year(const agelist_record* ages, optlist_record* options, bldlist_record* build, int slot,
                               int k, double deduction_rate, double gain_rate, double basis_ratio, double unit,
                               double* basis_index, double* basis, double* tier_index, double* tier_basis,
                               double* annuity_by_year, double* year_ordinary, double* year_gain, double* placed) {
  year_gift g(ages, options, build, slot, k, deduction_rate, gain_rate, basis_ratio);
  option_work_record saved_work;
  std::memcpy(static_cast<void*>(&saved_work), option_work, sizeof saved_work);

  g.take_position_rate();
  g.find_deduction();
  g.find_amount();
  if (build->used_as == 0)
    g.amount_is_gift();
  else
    g.amount_is_cost();
  if (g.letter == 's' || g.donor_gain) {
    *basis_index = *tier_index = unit;
  } else {
    *basis_index = g.b * unit;
    *tier_index = unit;
  }
  g.annuity_years(annuity_by_year, year_ordinary, year_gain);
  g.restore_rate();

  // The exclusions written above belong to this computation; the rest of
  // option_work is as before.
  const double gift_excl = option_work->gift_exclusion[slot], estate_excl = option_work->estate_exclusion[slot];
  std::memcpy(static_cast<void*>(option_work), &saved_work, sizeof saved_work);
  option_work->gift_exclusion[slot] = gift_excl;
  option_work->estate_exclusion[slot] = estate_excl;

  // 11. What enters the plan.
  *placed = g.letter == 's' ? g.n + g.gain_tax : g.n;
  *basis += g.n * g.factor;
  *tier_basis += g.n;
  return g.n;
}
