/*
 * Runs one life income option through the years and writes each year's figures into its row of
 * result arrays. The gift year comes first: the rows are cleared, an immediate sale may lift the
 * basis, the gift is placed and the accounts are opened. Each later year then passes through
 * growth, additions, payout, tax, the savings account, the income account and deaths, every
 * section reading figures left by those before it. The running state carries over from year to
 * year, while the year's own figures are reset. Two further functions find by bisection how much
 * property to sell so that the deduction covers the gain tax.
 */
#include "calc/life_projection.h"

#include <algorithm>
#include <cmath>

#include "calc/annuity_tax.h"
#include "calc/estate_projection.h"
#include "calc/interest.h"
#include "calc/projection_payout.h"
#include "calc/projection_values.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/option_predicates.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

// The option's row of yearly_results as typed arrays; writes to a slot that
// was not made are dropped.
struct year_row {
  // One pointer per slot, null where the slot was not made. The cast to double holds only for
  // slots below yr_year; yr_year and yr_year_flag hold 16-bit integers and are reached through
  // row_pointers instead.
  void** row;
  double* at(int slot) const { return static_cast<double*>(row[slot]); }
  void set(int slot, int k, double v) const {
    if (double* a = at(slot)) a[k] = v;
  }
  double get(int slot, int k) const {
    const double* a = at(slot);
    return a != nullptr ? a[k] : 0.0;
  }
};

bool no_plan_assets(char letter) { return letter_in(letter, no_payout_letters); }
bool retained_property(char letter) { return letter == 'k' || letter == 's'; }

// One account's year: withdrawal, turnover, income, appreciation and fees.
struct account_year {
  double withdrawn = 0, gain = 0, income = 0, apprec = 0, fees = 0, income_fees = 0;
  double exempt = 0, qualified = 0, ordinary = 0;
};

// Order matters here: turnover, income and appreciation all work on the balance left after the
// withdrawal, and fees on the appreciated balance. Appreciation is already in *value on return,
// but income, fees and tax are not, so the caller must add the net of those to both balance and
// basis.
account_year grow_account(double* value, double* basis, int k, double extra_base, bool charge_fees) {
  account_year y;
  withdraw_from_principal(&y.withdrawn, value, nullptr, bldlist->s_flags[k].cost, extra_base, 0);
  if (bldlist->s_flags[k].word & SALE_SELL) {
    y.gain = *value - *basis;
    *basis = *value;
  } else if (const double t = new53list->s_turnover[k]; t > 0) {
    // With a value of 100, a basis of 60 and a turnover of 0.25, a gain of 10 is realized and the
    // basis rises to 70, so the same gain is not taxed again next year.
    y.gain = (*value - *basis) * t;
    *basis += y.gain;
  }
  y.income = *value * bldlist->s_yield[k];
  y.apprec = *value * bldlist->s_appreciation[k];
  *value += y.apprec;
  if (charge_fees)
    trust_fees(&y.fees, &y.income_fees, bldlist->s_princ_fees, bldlist->s_inc_fees, bldlist->s_flat_fees, *value,
               y.income);
  split_net_income(y.income, y.fees, new53list->s_exempt_share[k], new53list->s_gain_share[k], &y.exempt, &y.qualified,
                   &y.ordinary);
  return y;
}

}  // namespace

void withdraw_from_principal(double* out, double* balance, double* unit, double a, double extra_base,
                             std::int16_t given) {
  // The extra base enlarges what a fraction is taken of, but the money still comes from the
  // balance alone. With a balance of 800, an extra base of 200 and a = 0.1, 100 is withdrawn, 700
  // stays, and the unit index is multiplied by 0.9.
  const double base = *balance + extra_base;
  if (!given) {
    if (a == 0)
      *out = 0;
    else if (a > 1)
      *out = a;
    else
      *out = a * base;
  }
  if (unit != nullptr) {
    // A plain fraction scales the index directly, which also works when the base is zero. Dollar
    // amounts, given amounts and a = 1 need the division, so they leave the index alone unless the
    // base is positive.
    if (!given && a > 0 && a < 1)
      *unit *= 1 - a;
    else if (base > 0)
      *unit *= 1 - *out / base;
  }
  *balance -= *out;
}

std::int16_t sale_tax_below_savings(double principal, double e, int slot) {
  const double h = new60list->basis_ratio[slot];
  const double deduct = optlist->deduct_frac[slot];
  // The first year's withdrawal lowers the taxed gain in proportion to the part sold. Slots from
  // MAX_PLANS up have no withdrawal flags and count as zero.
  const double w = slot < MAX_PLANS ? bldlist->flags[slot][1].cost : 0.0;
  const double scaled = w <= 1 ? e * w * principal : e * w;
  // Gain tax on the sold part minus income tax saved by giving the rest. For a principal of 100, a
  // basis ratio of 0.2, no withdrawal, a gain rate of 0.2, a deduction share of 0.5 and a
  // deduction rate of 0.4, selling half costs 8 and saves 10, so net is -2 and the answer is 1. An
  // exact tie gives 0.
  const double net = property_gain_tax_rate() * (e * principal * (1 - h) - scaled) -
                     donor_deduction_tax_rate() * (principal * (1 - e) * deduct);
  return net < 0 ? 1 : 0;
}

double optimal_sale_fraction(double principal, int slot) {
  // The ends are tested first because bisection needs the test to hold at lo and fail at hi. If
  // giving everything saves no tax, nothing is sold; if selling everything still passes, all is
  // sold.
  if (!sale_tax_below_savings(principal, 0, slot)) return 0;
  if (sale_tax_below_savings(principal, 1, slot)) return 1;
  double lo = 0, hi = 1, mid = 0;
  for (int tries = 0; tries < 102; ++tries) {
    // Halving a range of 1 gets below 1e-8 in about 27 steps, so the limit of 102 is only a
    // backstop.
    if (hi - lo <= 1e-8) return mid;
    mid = round_decimal((lo + hi) / 2, -8, 0);
    // Cut to 8 decimals the midpoint can no longer move: that is the answer.
    if (mid == lo || mid == hi) return mid;
    if (sale_tax_below_savings(principal, mid, slot))
      lo = mid;
    else
      hi = mid;
  }
  if (hi - lo > 1e-8)
    report_message("The portion of principal to sell did not settle within 102 steps; the last value tried is used.",
                   MSG_WARNING);
  return mid;
}

namespace {

// The figures of the projection year being worked out, passed from section
// to section; cleared at the start of each year.
struct year_figures {
  // Counts from the gift year, which is 0, and serves as the index into each row array.
  int k = 0;
  std::int16_t year = 0;
  double r = 0, g = 0;
  double income = 0, fees = 0, income_fees = 0, realized = 0, tier_realized = 0, unrealized = 0;
  double ordinary_income = 0, qualified_income = 0, start_value = 0, placed_now = 0;
  double payout = 0, change = 0, unitrust_amount = 0, makeup_paid = 0, makeup_added = 0;
  double gst_tax = 0, after_tax = 0;
  double premium = 0, new_savings = 0, from_savings = 0, premium_paid = 0;
};

// One option's projection: what it was given, what it works out once, the
// running state, and its sections in the order they run.
struct option_projection : year_figures {
  // The const members below are initialized in the order they are declared, and several are worked
  // out from earlier ones, so moving a declaration can make it read a member that is not set yet.
  option_projection(totlist_record* totals_in, agelist_record* ages_in, optlist_record* options_in,
                    bldlist_record* build_in, void** row_pointers_in, int slot_in)
      : totals(totals_in),
        ages(ages_in),
        options(options_in),
        build(build_in),
        row_pointers(row_pointers_in),
        slot(slot_in) {}

  totlist_record* const totals;
  agelist_record* const ages;
  optlist_record* const options;
  bldlist_record* const build;
  void** const row_pointers;
  const int slot;

  const year_row row{row_pointers};
  const char letter = options->optchar[slot];
  // Index 0 is the gift year and the last index is `years` itself, so the cap of MAX_YEARS - 1
  // keeps years + 1 entries within arrays of MAX_YEARS.
  const int years = std::clamp(build->endyr - build->yr, 0, MAX_YEARS - 1);
  const bool estate_projection = totals->estate_flag != 0;
  const bool testamentary =
      (build->plan_type == PLAN_TESTAMENTARY || build->plan_type == PLAN_TESTAMENTARY_IRD) && !estate_projection;
  const bool sale_plan = build->plan_type == PLAN_SELL_AND_GIVE && !estate_projection;
  const std::int16_t reinvest = build->reinvest_flag;
  // REINVEST_SEPARATELY turns on both accounts. REINVEST_BOTH turns on only the income account,
  // which then takes in the tax savings as well.
  const bool income_account =
      reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY;
  const bool savings_account = reinvest == REINVEST_TAX_SAVINGS || reinvest == REINVEST_SEPARATELY;
  const bool premiums = build->insure_flag[slot] != 0;
  // Who pays the premium: 1 charges the tax savings in full, 2 uses the tax savings as far as they
  // go and the payout for the rest, and 0 charges the payout side. Retained property is always
  // handled as 0.
  const std::int16_t insure_type = retained_property(letter) ? 0 : build->insure_type[slot];
  const bool flip_unitrust = letter == 'u' && (options->unit_type[slot] == 3 || options->unit_type[slot] == 4);
  projection_state st;

  double* const year_ordinary = row.at(yr_ordinary);
  double* const year_gain = row.at(yr_gain);
  double scratch_ordinary[MAX_YEARS] = {}, scratch_gain[MAX_YEARS] = {};
  // The ordinary and gain parts are read back when the payout is taxed, so they need storage even
  // if the row has no slot for them. These pointers may aim at arrays inside this object, so a
  // copied object would still point into the original.
  double* const ordinary_parts = year_ordinary != nullptr ? year_ordinary : scratch_ordinary;
  double* const gain_parts = year_gain != nullptr ? year_gain : scratch_gain;

  // A testamentary plan starts with its full value as basis, so no gain from before the death is
  // carried in.
  double basis_ratio = testamentary ? 1.0 : new60list->basis_ratio[slot];
  const double amount = build->complex_bldup ? build->principal[0] : new60list->principal[slot];
  bool sold_at_gift = false;
  double unsold_share = 1;

  const double deduction_rate = donor_deduction_tax_rate();
  const double gain_rate = property_gain_tax_rate();

  const int first_death = build->first_years;
  const int second_death = build->first_years + build->second_years;
  const bool married = build->estate_type != ESTATE_SURVIVOR;

  double estate_tax_on_principal() const { return std::max(estate_plan_results[106 + slot], 0.0); }
  double tax_savings_of(int k) const {
    // princ_pos turns a projection year into a position in the savings array. A missing array or a
    // position outside 0 to count - 1 yields no savings.
    const double* savings = option_year_arrays[slot][oy_tax_savings];
    const int j = build->princ_pos[k];
    return savings != nullptr && j >= 0 && j < build->count ? savings[j] : 0.0;
  }

  // Start: the gift year.
  void clear_rows() {
    build->spend_flag[slot] = 0;
    // any_insure, like any_spend later, is shared by the options and is only ever raised here;
    // spend_flag belongs to this slot and is reset.
    if (premiums) build->any_insure = 1;
    for (auto& total : build->totals) total[slot] = 0;
    option_work->gift_exclusion[slot] = 0;
    // Slots below yr_year are cleared as doubles and the two year slots as 16-bit integers; slot
    // numbers must keep that split, or the fill would use the wrong element size.
    for (int s = 0; s < yr_year; ++s)
      if (double* a = row.at(s)) std::fill(a, a + years + 1, 0.0);
    for (int s : {yr_year, yr_year_flag})
      if (auto* w = static_cast<std::int16_t*>(row_pointers[s])) std::fill(w, w + years + 1, std::int16_t{0});
    if (auto* w = static_cast<std::int16_t*>(row_pointers[yr_year])) w[0] = build->yr;
    // The unit index starts at 1, so the basis per unit equals the basis ratio.
    st.basis_index = basis_ratio;
  }

  // Sold and reinvested: the first year's sale happens at once and lifts the
  // basis of what is left.
  void sell_at_gift() {
    const double first_withdrawal = build->flags[slot][1].cost;
    if (sale_plan && amount != 0) {
      // Above 1 the sale amount is dollars, otherwise a share of the gift. A gift of 100,000 with
      // 0.25 sold leaves an unsold share of 0.75.
      const double sold = build->sale_amt > 1 ? build->sale_amt : build->sale_amt * amount;
      unsold_share = (amount - sold) / amount;
    }
    if (letter == 's' && first_withdrawal != 0 && years >= 1) {
      const double base = sale_plan ? amount * unsold_share : amount;
      double sale;
      if (first_withdrawal > 1)
        sale = sale_plan ? unsold_share * first_withdrawal : first_withdrawal;
      else
        sale = first_withdrawal * base;
      row.set(yr_withdrawn, 1, sale);
      // The proceeds count as new basis in full: a ratio of 0.2 on a base of 100 with 30 sold
      // becomes (20 + 30) / 100 = 0.5, capped at 1. This must happen before place_gift, which
      // passes the ratio on.
      basis_ratio = base != 0 ? std::min((basis_ratio * base + sale) / base, 1.0) : 0.0;
      st.basis_index = basis_ratio;
      // Tells grow_principal to report no realized gain for the first year's sale, since it has
      // been dealt with here.
      sold_at_gift = true;
    }
  }

  // The gift placed in the plan, and the base of what may be spent.
  void place_gift() {
    double placed = 0;
    if (amount != 0) {
      const double n = compute_option_for_year(ages, options, build, slot, 0, deduction_rate, gain_rate, basis_ratio,
                                               st.unit, &st.basis_index, &st.basis, &st.tier_index, &st.tier_basis,
                                               st.annuity_by_year, ordinary_parts, gain_parts, &placed);
      st.value += n;
      row.set(yr_value, 0, row.get(yr_value, 0) + n);
      // For this plan type what is placed counts as undistributed ordinary income, less the estate
      // tax on it: 500,000 placed with 120,000 of tax adds 380,000 to the ordinary tier.
      if (build->plan_type == PLAN_TESTAMENTARY_IRD && !estate_projection)
        st.tier_ordinary += n - estate_tax_on_principal();
    }
    if (build->spend_type[slot] == 2 && income_account) {
      // Spending of type 2 follows what the given property would have earned. The base is kept
      // here and add_principal turns it into an amount for each later year; the gift year itself
      // spends nothing.
      st.spend_base = placed;
      build->spend[slot][0] = 0;
    }
  }

  void premium_from_payout(double p) {
    st.inc_acct -= p;
    row.set(yr_premiums, 0, row.get(yr_premiums, 0) + p);
    // With no income account the premium cuts into what the beneficiary can spend, so the spending
    // flags are raised to mark it.
    if (!income_account && p != 0) {
      build->spend_flag[slot] = 1;
      build->any_spend = 1;
    }
  }

  // The accounts at the start, and the premium of the gift year.
  void open_accounts() {
    const double first_savings = amount != 0 ? tax_savings_of(0) : 0.0;
    // When there is no savings account either, the savings still go to tax_acct, which then serves
    // as a running balance without growth from which premiums can be paid.
    if (reinvest == REINVEST_BOTH)
      st.inc_acct = first_savings;
    else
      st.tax_acct = first_savings;
    const double first_premium = premiums ? build->insure[slot][0] : 0.0;
    if (reinvest == REINVEST_BOTH) {
      st.inc_acct -= first_premium;
      row.set(yr_premiums, 0, first_premium);
    } else if (insure_type == 1) {
      // Type 1 takes the whole premium even when the savings are smaller, so this balance can go
      // below zero.
      st.tax_acct -= first_premium;
      row.set(yr_tax_acct_premiums, 0, first_premium);
    } else if (insure_type == 2) {
      // Savings of 3,000 against a premium of 5,000 pay 3,000, and the other 2,000 goes to the
      // payout side. A negative balance pays nothing.
      const double from_savings = std::clamp(first_premium, 0.0, std::max(st.tax_acct, 0.0));
      st.tax_acct -= from_savings;
      row.set(yr_tax_acct_premiums, 0, from_savings);
      premium_from_payout(first_premium - from_savings);
    } else {
      premium_from_payout(first_premium);
    }
    row.set(yr_inc_acct_value, 0, st.inc_acct);
    row.set(yr_tax_acct_value, 0, st.tax_acct);
    // The accounts open with cash, so basis equals balance and there is no unrealized gain yet.
    st.inc_basis = st.inc_acct;
    st.tax_basis = st.tax_acct;
    if (flip_unitrust && new44list->flip_year[slot] == 0) st.flip = 1;
  }

  void settle(bool first, int k, double* estate, double* inc_estate, double* tax_estate) {
    if (first)
      settle_first_estate(ages, options, build, row_pointers, slot, k, &st.value, &st.basis, estate, &st.inc_acct,
                          &st.inc_basis, inc_estate, &st.tax_acct, &st.tax_basis, tax_estate);
    else
      settle_second_estate(ages, options, build, row_pointers, slot, k, &st.value, &st.basis, estate, &st.inc_acct,
                           &st.inc_basis, inc_estate, &st.tax_acct, &st.tax_basis, tax_estate);
  }

  // The plan's assets through the year: withdrawal, turnover, income,
  // appreciation and fees.
  void grow_principal() {
    if (!no_plan_assets(letter)) {
      // The flip takes effect the year after it is triggered: a flip year of 3 sets 1 during year
      // 3, and year 4 begins by moving it to 2, the only value pay_out treats as flipped.
      if (st.flip == 1) st.flip = 2;
      double withdrawn = 0;
      const double extra = row.get(yr_estate_value, k - 1);
      if (k == 1 && sale_plan && build->flags[slot][1].cost > 1) {
        // In a sell-and-give plan a dollar withdrawal was stated for the whole property, so only
        // the unsold share is taken. It is passed as a given amount to stop it being read again as
        // a fraction or as dollars.
        withdrawn = unsold_share * build->flags[slot][1].cost;
        withdraw_from_principal(&withdrawn, &st.value, &st.unit, withdrawn, extra, 1);
      } else {
        withdraw_from_principal(&withdrawn, &st.value, &st.unit, build->flags[slot][k].cost, extra, 0);
      }
      row.set(yr_withdrawn, k, withdrawn);
      // Taken after the withdrawal, because the payout is worked out on what the plan still holds.
      start_value = st.value;
      if (flip_unitrust && st.flip == 0 && new44list->flip_year[slot] == k) st.flip = 1;

      // Turnover realizes part of the unrealized gain; a sale realizes all.
      const bool sell = (build->flags[slot][k].word & SALE_SELL) && !(letter == 'k' && k == 1);
      if (!sell) {
        const double t = new53list->bld_turnover[slot][k];
        if (t > 0) {
          realized = (st.value - st.basis) * t;
          st.basis += realized;
          tier_realized = (st.value - st.tier_basis) * t;
          st.tier_basis += tier_realized;
          if (st.value != 0) {
            // Dividing this index by the unit gives back basis over value. pay_out relies on that
            // ratio, so the index must be renewed whenever the basis changes against the value.
            st.basis_index = st.basis / st.value * st.unit;
            st.tier_index = st.tier_basis / st.value * st.unit;
          }
        }
      } else {
        realized = k == 1 && sold_at_gift && letter == 's' ? 0.0 : st.value - st.basis;
        tier_realized = st.value - st.tier_basis;
        st.basis = st.tier_basis = st.value;
        st.basis_index = st.tier_index = st.unit;
      }

      // Measured before this year's appreciation is added, and never below zero, so a loss is not
      // reported as negative gain.
      unrealized = std::max(st.value - st.tier_basis, 0.0);
      income = st.value * build->yield[slot][k];
      const double apprec = st.value * build->appreciation[slot][k];
      row.set(yr_appreciation, k, apprec);
      st.value += apprec;
      // The unit grows but the basis index does not, so the share of basis in each dollar falls as
      // the assets appreciate.
      st.unit *= 1 + build->appreciation[slot][k];

      trust_fees(&fees, &income_fees, build->princ_fees[slot], build->inc_fees[slot], build->flat_fees[slot], st.value,
                 income);
      double exempt = 0;
      split_net_income(income, fees, new53list->bld_exempt_share[slot][k], new53list->bld_gain_share[slot][k], &exempt,
                       &qualified_income, &ordinary_income);
      st.tier_ordinary += ordinary_income;
      st.tier_qualified += qualified_income;
    }
    row.set(yr_unrealized_gain, k, unrealized);
  }

  // A principal addition of a build-up plan.
  void add_principal() {
    // Additions come after grow_principal, so they take no part in the income, appreciation and
    // fees worked out there for this year.
    if (build->complex_bldup && build->principal[k] != 0) {
      const double n = compute_option_for_year(ages, options, build, slot, k, deduction_rate, gain_rate, basis_ratio,
                                               st.unit, &st.basis_index, &st.basis, &st.tier_index, &st.tier_basis,
                                               st.annuity_by_year, ordinary_parts, gain_parts, &placed_now);
      st.value += n;
      if (build->plan_type == PLAN_TESTAMENTARY_IRD && !estate_projection)
        st.tier_ordinary += n - estate_tax_on_principal();
    }
    if (build->spend_type[slot] == 2 && income_account) {
      // Income the property would have left after tax: a base of 100,000, an old income rate of
      // 0.03 and a tax rate of 0.3 give 2,100. The base then grows, and this year's placement
      // counts from next year.
      build->spend[slot][k] = (1 - r) * st.spend_base * build->old_income;
      st.spend_base = st.spend_base * (1 + build->old_growth) + placed_now;
    }
  }

  // Payout and the change of principal.
  void pay_out() {
    option_payout_for_year(options, slot, &payout, &change, &st.makeup, &unitrust_amount, &makeup_paid, &makeup_added,
                           st.value, income, fees, income_fees, build->totals[1][slot], start_value, unrealized,
                           tier_realized, st.annuity_by_year[k], st.flip == 2 ? 1 : 0);
    st.value += change;
    // A positive change is payout kept in principal. It enters both bases at full value, as it
    // carries no unrealized gain.
    if (change > 0) {
      st.basis += change;
      st.tier_basis += change;
    } else if (change < 0 && st.unit != 0) {
      const double invaded = -change;
      // Invaded principal brings its share of gain with it. With a basis index of 0.6 and a unit
      // of 1.2 half is basis, so taking 1,000 realizes 500 and lowers the basis by 500.
      realized += (1 - st.basis_index / st.unit) * invaded;
      st.basis -= invaded * st.basis_index / st.unit;
      st.tier_basis -= invaded * st.tier_index / st.unit;
      if (st.basis < 0) {
        // Basis cannot cover more than was left of it, so the overshoot becomes realized gain: a
        // basis of -50 adds 50.
        realized -= st.basis;
        st.basis = 0;
      }
      st.tier_basis = std::max(st.tier_basis, 0.0);
    }
    // A net loss is not carried into the gain tier.
    if (realized > 0) st.tier_gain += realized;
  }

  // The beneficiary's tax on the payout by tiers, and the year's row.
  void tax_payout() {
    // Generation-skipping tax of a testamentary plan.
    if (testamentary && newlist->gst_flag && payout > 0) {
      // With a payout of 10,000, a taxable share of 0.5 and a top rate of 0.4, the taxable part is
      // 5,000 and the tax 2,000.
      const double taxable = payout * estate_plan_results[27 + slot];
      row.set(yr_gst_taxable, k, taxable);
      gst_tax = top_marginal_rate(year) * taxable;
    }

    double tax = 0, qualified = 0, tax_free = 0;
    double ordinary = ordinary_parts[k], gain = gain_parts[k];
    // The call receives the payout, the assets, the basis and the tiers by address, so the
    // after-tax amount and the rows must be taken from them afterwards, not before.
    tax_payout_tiers(options, slot, &tax, &st.value, &st.basis, &payout, ordinary_income, qualified_income, &realized,
                     &st.tier_ordinary, &st.tier_qualified, &st.tier_gain, st.unit, st.basis_index, &ordinary,
                     &qualified, &gain, &tax_free, gst_tax, r, g, year);
    ordinary_parts[k] = ordinary;
    gain_parts[k] = gain;
    after_tax = payout - tax - gst_tax;
    // Clears rounding residue, so a payout fully used up by tax shows as zero.
    if (std::fabs(after_tax) <= 0.0001) after_tax = 0;

    row.set(yr_income, k, income);
    row.set(yr_value, k, st.value);
    row.set(yr_tax, k, tax);
    row.set(yr_fees, k, fees);
    row.set(yr_income_fees, k, income_fees);
    row.set(yr_payout, k, payout);
    row.set(yr_tax_free, k, tax_free);
    row.set(yr_after_tax, k, after_tax);
    row.set(yr_makeup_balance, k, st.makeup);
    row.set(yr_makeup_paid, k, makeup_paid);
    row.set(yr_makeup_added, k, makeup_added);
    row.set(yr_unitrust_amount, k, unitrust_amount);
    row.set(yr_undist_ordinary, k, st.tier_ordinary);
    row.set(yr_undist_gain, k, st.tier_gain);
    row.set(yr_qualified, k, qualified);
    row.set(yr_undist_qualified, k, st.tier_qualified);
    if (auto* w = static_cast<std::int16_t*>(row_pointers[yr_year])) w[k] = year;
  }

  // Tax savings: their own account, or a running balance for premiums.
  void run_savings_account() {
    premium = premiums ? build->insure[slot][k] : 0.0;
    // Only a year with a principal addition brings new savings; those of the gift year were booked
    // by open_accounts.
    new_savings = build->complex_bldup && build->principal[k] != 0 ? tax_savings_of(k) : 0.0;
    if (savings_account) {
      const account_year y =
          grow_account(&st.tax_acct, &st.tax_basis, k, row.get(yr_tax_acct_estate, k - 1), !retained_property(letter));
      // This account is taxed at the donor's rates, while the income account uses the
      // beneficiary's rates of the year.
      const double acct_tax = (y.gain + y.qualified) * donor_gain_tax_rate() + y.ordinary * donor_income_tax_rate();
      double net = y.income - acct_tax - y.fees + new_savings;
      if (insure_type == 1)
        from_savings = premium;
      else if (insure_type == 2)
        from_savings = std::clamp(premium, 0.0, std::max(st.tax_acct + net, 0.0));
      net -= from_savings;
      st.tax_acct += net;
      st.tax_basis += net;
      row.set(yr_tax_acct_withdrawn, k, y.withdrawn);
      row.set(yr_tax_acct_gain, k, y.gain);
      row.set(yr_tax_acct_income, k, y.income);
      row.set(yr_tax_acct_apprec, k, y.apprec);
      row.set(yr_tax_acct_fees, k, y.fees);
      row.set(yr_tax_acct_tax, k, acct_tax);
      // Appreciation was added to the balance inside grow_account, so it is added back here to
      // show the whole change. Withdrawals have their own slot and are not part of it.
      row.set(yr_tax_acct_change, k, net + y.apprec);
    } else if (reinvest != REINVEST_BOTH) {
      st.tax_acct += new_savings;
      if (insure_type == 1)
        from_savings = premium;
      else if (insure_type == 2)
        from_savings = std::clamp(premium, 0.0, std::max(st.tax_acct, 0.0));
      st.tax_acct -= from_savings;
    }
    row.set(yr_tax_acct_premiums, k, from_savings);
    row.set(yr_tax_acct_value, k, st.tax_acct);

    // The premium that falls on the payout or the income account.
    if (reinvest == REINVEST_BOTH || insure_type == 0)
      premium_paid = premium;
    else if (insure_type == 2)
      premium_paid = premium - from_savings;
    else
      premium_paid = 0;
    row.set(yr_premiums, k, premium_paid);
  }

  // The income account, or what is spent of the payout.
  void run_income_account() {
    if (income_account) {
      const account_year y = grow_account(&st.inc_acct, &st.inc_basis, k, row.get(yr_inc_acct_estate, k - 1), true);
      const double acct_tax = (y.gain + y.qualified) * g + y.ordinary * r;
      // Depends on tax_payout for the after-tax payout and on run_savings_account for the premium
      // share, so both must have run for this year.
      double net = after_tax + y.income - acct_tax - y.fees - premium_paid;
      const double spend = build->spend[slot][k];
      // Above 1 the figure is dollars and is spent even if the net is negative; a fraction is
      // skipped then. With a net of 900, fees of 100 of which 40 fall on income, and a fraction of
      // 0.5, the amount spent is half of 960, or 480.
      if (spend != 0 && !(spend <= 1 && net <= 0)) {
        // Fees charged to the account's principal do not lower what may be spent.
        const double spent = spend > 1 ? spend : spend * (net + y.fees - y.income_fees);
        row.set(yr_spent, k, spent);
        net -= spent;
        build->spend_flag[slot] = 1;
        build->any_spend = 1;
      }
      // Added after spending is worked out, so a fraction never spends the new tax savings.
      if (reinvest == REINVEST_BOTH) net += new_savings;
      st.inc_acct += net;
      st.inc_basis += net;
      row.set(yr_inc_acct_withdrawn, k, y.withdrawn);
      row.set(yr_inc_acct_gain, k, y.gain);
      row.set(yr_inc_acct_income, k, y.income);
      row.set(yr_inc_acct_apprec, k, y.apprec);
      row.set(yr_inc_acct_fees, k, y.fees);
      row.set(yr_inc_acct_tax, k, acct_tax);
      row.set(yr_inc_acct_value, k, st.inc_acct);
      row.set(yr_inc_acct_change, k, net + y.apprec);
    } else {
      // Without an account, everything left after tax and premium counts as spent.
      row.set(yr_spent, k, after_tax - premium_paid);
      if (premium_paid != 0) {
        build->spend_flag[slot] = 1;
        build->any_spend = 1;
      }
    }
  }

  // The estates of deaths in this year.
  void settle_deaths_of_year() {
    if (estate_projection) {
      const bool first = k == first_death, second = married && k == second_death;
      if (first || second) {
        double* estate = row.at(yr_estate_value);
        double* inc_estate = row.at(yr_inc_acct_estate);
        double* tax_estate = row.at(yr_tax_acct_estate);
        double scratch[3] = {};
        // Missing slots are given a scratch cell, as the settlement needs somewhere to write. What
        // lands in the estate rows is read the next year as the extra base for withdrawals.
        settle(first, k, estate ? estate + k : &scratch[0], inc_estate ? inc_estate + k : &scratch[1],
               tax_estate ? tax_estate + k : &scratch[2]);
        // When both deaths fall in one year, the second estate is settled on what the first has
        // left.
        if (first && second)
          settle(false, k, estate ? estate + k : &scratch[0], inc_estate ? inc_estate + k : &scratch[1],
                 tax_estate ? tax_estate + k : &scratch[2]);
        // Settlement works on the state by address, so the year-end values stored earlier are
        // written again.
        row.set(yr_value, k, st.value);
        row.set(yr_inc_acct_value, k, st.inc_acct);
        row.set(yr_tax_acct_value, k, st.tax_acct);
      }
    }
  }

  void project_year(int year_index) {
    // Resets only the base part of the object; the running state in st and the settings stay.
    static_cast<year_figures&>(*this) = year_figures{};
    k = year_index;
    year = static_cast<std::int16_t>(build->yr + k);
    r = build->complex_ben_tb ? ben_income_tax_rate_of_year(k) : ben_income_tax_rate();
    // The gain rate is capped at the ordinary rate, so gain is never taxed more heavily than
    // ordinary income.
    g = std::min(ben_gain_tax_rate_of_year(k), r);
    start_value = st.value;
    grow_principal();
    add_principal();
    pay_out();
    tax_payout();
    run_savings_account();
    run_income_account();
    settle_deaths_of_year();
  }

  // Deaths after the last projection year are settled on the final values.
  void settle_later_deaths() {
    if (estate_projection) {
      // These years lie past the last projected one and have no place in the rows, so the estate
      // figures go to scratch.
      double scratch[3] = {};
      if (first_death > years) {
        st.basis_index = st.unit;
        settle(true, first_death, &scratch[0], &scratch[1], &scratch[2]);
      }
      if (married && second_death > years) settle(false, second_death, &scratch[0], &scratch[1], &scratch[2]);
    }
  }
};

}  // namespace

void project_life_income_option(totlist_record* totals, agelist_record* ages, optlist_record* options,
                                bldlist_record* build, void** row_pointers, int slot) {
  // A slot outside the plans or a missing row table ends the call before anything is changed. The
  // object built below reads the slot's settings while it is constructed, so this check has to
  // come first.
  if (slot < 0 || slot >= MAX_PLANS || row_pointers == nullptr) return;
  projection_message_flag = 0;
  option_projection p(totals, ages, options, build, row_pointers, slot);
  p.clear_rows();
  p.sell_at_gift();
  p.place_gift();
  p.open_accounts();
  for (int k = 1; k <= p.years; ++k) p.project_year(k);
  p.settle_later_deaths();
}
