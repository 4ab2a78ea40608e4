#include "calc/estate_projection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "calc/deduction.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"

namespace {

double growth_power(const bldlist_record* build, int years) {
  return std::pow(1 + build->estate_growth, std::max(years, 0));
}

// Field n (1 to 50) of the option's estate figures.
double& field(bldlist_record* build, int n, int slot) { return build->plan_estate_figures[n - 1][slot]; }

bool retained_letter(char letter) { return letter == 'k' || letter == 's'; }

// A married couple's plan whose other life is the surviving spouse alone,
// paid to the survivor for life or a shorter term, in a charitable remainder
// trust or a gift annuity: the survivor's interest qualifies for the marital
// deduction. With a third life, or payments that may outlast the lives, it
// does not.
bool survivor_only_beneficiary(const agelist_record* ages, char letter) {
  const bool trust = letter == 'a' || letter == 'u';
  const bool annuity = letter >= 'd' && letter <= 'h';
  return (trust || annuity) && ages->num_lives == 2 && ages->fixed_term != TERM_LONGER;
}

// The shares of the gift that come out of the first and the second
// spouse's assets.
void giving_shares(const bldlist_record* build, double* first, double* second) {
  *first = 1;
  *second = 0;
  if (build->estate_type == ESTATE_MARRIED_COUPLE) {
    if (build->source_type == 0) *first = *second = 0.5;
    if (build->source_type == 2) {
      *first = 0;
      *second = 1;
    }
  }
}

double yearly_value(void** row, int slot_index, int k) {
  const double* a = static_cast<double*>(row[slot_index]);
  return a != nullptr ? a[k] : 0.0;
}

// The charitable factor of the option for the lives still living after
// `life` and the term left, k years after the gift. No message is shown.
double remaining_factor(const agelist_record* ages, optlist_record* options, int slot, int k, int life) {
  agelist_record aged = *ages;
  int lives = 0;
  for (int l = life + 1; l < ages->num_lives && l < MAX_LIVES; ++l)
    aged.ages[lives++] = static_cast<std::int16_t>(ages->ages[l] + k);
  aged.num_lives = static_cast<std::int16_t>(lives);
  if (aged.fixed_term != TERM_NONE && aged.fixed_term != TERM_LIVES_THEN_SHORTER) aged.term_length -= k;
  const bool term_left = aged.fixed_term != TERM_NONE && aged.term_length > 0;
  if (lives == 0 && !term_left) return 1.0;  // nothing left to pay: all to charity
  if (lives == 0) aged.fixed_term = TERM_LONGER;
  optlist_record copy;
  std::memcpy(static_cast<void*>(&copy), options, sizeof copy);
  option_work_record saved;
  std::memcpy(static_cast<void*>(&saved), option_work, sizeof saved);
  std::int16_t quiet = 1;  // a valuation at a death shows no qualification warning
  const double factor = compute_option_deduction(&aged, &copy, slot, &quiet, 0);
  std::memcpy(static_cast<void*>(option_work), &saved, sizeof saved);
  return factor;
}

// The reinvestment accounts present.
bool has_income_account(const bldlist_record* build) {
  return build->reinvest_flag == REINVEST_INCOME || build->reinvest_flag == REINVEST_BOTH ||
         build->reinvest_flag == REINVEST_SEPARATELY;
}
bool has_savings_account(const bldlist_record* build) {
  return build->reinvest_flag == REINVEST_TAX_SAVINGS || build->reinvest_flag == REINVEST_SEPARATELY;
}

// The cost (or amount, when the savings are reinvested) of the gift or
// addition of projection year y.
double gift_of_year(const bldlist_record* build, int slot, int y, bool savings_reinvested) {
  const int array = savings_reinvested ? oy_amount : oy_cost;
  if (!build->complex_bldup) {
    if (y != 0) return 0;
    return build->totals[savings_reinvested ? 0 : 2][slot];
  }
  if (build->principal[y] == 0) return 0;
  const double* values = option_year_arrays[slot][array];
  const int j = build->princ_pos[y];
  return values != nullptr && j >= 0 && j < build->count ? values[j] : 0.0;
}

}  // namespace

void project_estate(bldlist_record* build) {
  double* f = build->estate_figures;
  std::fill(f, f + 19, 0.0);
  const double c = build->probate_cost;
  const std::int16_t y1 = static_cast<std::int16_t>(build->yr + build->first_years);
  const std::int16_t y2 = static_cast<std::int16_t>(y1 + build->second_years);
  const double g1 = growth_power(build, build->first_years), g2 = growth_power(build, build->second_years);
  const double e1 = g1 * build->first_estate, f1 = g1 * build->second_estate, c1 = e1 * c;
  f[0] = e1;
  f[1] = f1;
  f[2] = c1;
  double t1 = 0;
  if (build->estate_type == ESTATE_MARRIED_COUPLE) {
    option_work->death_exclusions[0][0] = estate_applicable_exclusion(0, y1);
  } else {
    f[15] = std::max(e1 - c1, 0.0);
    t1 = estate_tax(f[15], build->first_priors, new64list->dsue, y1);
    option_work->death_exclusions[0][0] = estate_applicable_exclusion(new64list->dsue, y1);
  }
  f[3] = t1;
  if (build->estate_type == ESTATE_SURVIVOR) {
    f[4] = e1 - c1 - t1 + f1;
    return;
  }
  const double e2 = (f1 + e1 - c1 - t1) * g2, c2 = e2 * c;
  f[5] = e2;
  f[6] = c2;
  f[17] = std::max(e2 - c2, 0.0);
  const double unused = build->estate_type == ESTATE_MARRIED_COUPLE ? portable_exclusion(build->first_priors, y1)
                                                                    : new64list->dsue_second;
  f[7] = estate_tax(f[17], build->second_priors, unused, y2);
  option_work->death_exclusions[0][1] = estate_applicable_exclusion(unused, y2);
  f[4] = e2 - c2 - f[7];

  double shelter, marital, survivor_base;
  if (build->estate_type == ESTATE_MARRIED_COUPLE) {
    shelter = std::min(remaining_estate_exclusion(build->first_priors, y1), e1 - c1 - t1);
    marital = std::max(e1 - c1 - t1 - shelter, 0.0);
    survivor_base = std::max(e1 - c1 - marital, 0.0);
  } else {
    shelter = e1 - c1 - t1;
    marital = 0;
    survivor_base = std::max(e1 - c1, 0.0);
  }
  const double s2 = g2 * f1, q2 = g2 * marital, c3 = s2 * c;
  f[8] = shelter;
  f[9] = marital;
  f[10] = s2;
  f[11] = q2;
  f[12] = c3;
  f[16] = survivor_base;
  f[18] = std::max(s2 + q2 - c3, 0.0);
  const double unused_trusts = build->estate_type == ESTATE_MARRIED_COUPLE
                                   ? portable_exclusion(build->first_priors + survivor_base, y1)
                                   : new64list->dsue_second;
  f[13] = estate_tax(s2 + q2 - c3, build->second_priors, unused_trusts, y2);
  f[14] = g2 * shelter + s2 + q2 - c3 - f[13];
}

void plan_value_at_death(const agelist_record* ages, optlist_record* options, bldlist_record* build, void** row,
                         int slot, double* value, double* charitable, int k, int life, std::int16_t skip,
                         std::int16_t joint, std::int16_t) {
  *value = *charitable = 0;
  if (skip) return;
  const char letter = options->optchar[slot];
  const int years = build->endyr - build->yr;
  const int at = std::clamp(k, 0, years);
  if (letter_in(letter, no_payout_letters) || retained_letter(letter)) return;
  const double rate = options->interest[slot] / 100;
  // The fixed payments a year due at the death from the gift and each
  // addition made by then; deferred ones not yet begun count apart.
  const auto fixed_payments = [&](double factor, double& waiting) {
    const double* net = option_year_arrays[slot][oy_net];
    const bool immediate = letter == 'a' || letter == 'g' || letter == 'h';
    double running = 0;
    waiting = 0;
    for (int y = 0; y <= at; ++y) {
      if (y > 0 && !(build->complex_bldup && build->principal[y] != 0)) continue;
      const int j = build->princ_pos[y];
      if (net == nullptr || j < 0 || j >= build->count) continue;
      const double payment_rate = build->complex_bldup ? build->annuity[slot][j] / 100 : rate;
      // Deferred payments run from the calendar year in defyr on.
      if (immediate || build->defyr[slot][j] <= build->yr + k)
        running += payment_rate * net[j];
      else
        waiting += (1 - factor) * net[j];
    }
    return running;
  };
  if (letter >= 'd' && letter <= 'h') {
    // The non-charitable value: the present value of the payments still due.
    const double factor = remaining_factor(ages, options, slot, k, life);
    double waiting = 0;
    const double running = fixed_payments(factor, waiting);
    *value = waiting + (rate > 0 ? (1 - factor) / rate * running : 0.0);
  } else if (letter == 'a' && rate > 0) {
    // An annuity trust pays the amount fixed at the gift, whatever the trust
    // is worth at the death: the charity's part is the trust less the present
    // value of that annuity for the lives left ((1 - factor) / rate is the
    // annuity factor per dollar a year, with its frequency adjustment).
    *value = yearly_value(row, yr_value, at);
    const double factor = remaining_factor(ages, options, slot, k, life);
    double waiting = 0;
    const double annuity = fixed_payments(factor, waiting);
    *charitable = std::max(*value - (1 - factor) / rate * annuity, 0.0);
  } else {
    *value = yearly_value(row, yr_value, at);
    *charitable = *value * remaining_factor(ages, options, slot, k, life);
  }
  if (joint) {
    *value /= 2;
    *charitable /= 2;
  }
}

void settle_first_estate(const agelist_record* ages, optlist_record* options, bldlist_record* build, void** row,
                         int slot, int k, double* value, double* basis, double* estate_value, double* inc_acct,
                         double* inc_basis, double* inc_estate, double* tax_acct, double* tax_basis,
                         double* tax_estate) {
  auto fd = [&](int n) -> double& { return field(build, n, slot); };
  for (int n = 1; n <= 50; ++n) fd(n) = 0;
  const char letter = options->optchar[slot];
  const bool retained = retained_letter(letter);
  const int years = build->endyr - build->yr;
  const double c = build->probate_cost;
  const std::int16_t y1 = static_cast<std::int16_t>(build->yr + build->first_years);
  const bool savings_reinvested =
      build->reinvest_flag >= REINVEST_TAX_SAVINGS && build->reinvest_flag <= REINVEST_SEPARATELY;
  const bool income_account = has_income_account(build), savings_account = has_savings_account(build);
  double share1, share2;
  giving_shares(build, &share1, &share2);

  // 1, 2. Outside assets, less the gift and each addition, grown to the death.
  const double cost_total = build->totals[savings_reinvested ? 0 : 2][slot];
  fd(1) = fd(3) = build->first_estate - share1 * cost_total;
  fd(2) = fd(4) = build->second_estate - share2 * cost_total;
  if (savings_reinvested) {
    fd(30) = share1 * build->totals[3][slot];
    fd(31) = share2 * build->totals[3][slot];
  }
  double outside1 = build->first_estate, outside2 = build->second_estate;
  for (int y = 0; y < build->first_years; ++y) {
    const double gift = y < MAX_YEARS ? gift_of_year(build, slot, y, savings_reinvested) : 0.0;
    outside1 = (outside1 - share1 * gift) * (1 + build->estate_growth);
    outside2 = (outside2 - share2 * gift) * (1 + build->estate_growth);
  }
  fd(7) = outside1;
  fd(8) = outside2;

  // 3. The accounts and retained property, split like the property given;
  // after the projection they grow by the estate growth to the death.
  const double after = growth_power(build, k - years);
  const double income_value = income_account ? *inc_acct * after : 0.0;
  const double savings_value = savings_account ? *tax_acct * after : 0.0;
  const double accounts = income_value + savings_value;
  const double retained_value = retained ? *value * after : 0.0;
  fd(34) = share2 * accounts;
  fd(35) = share1 * accounts;
  if (retained) {
    fd(39) = share1 * build->totals[0][slot];
    fd(40) = share2 * build->totals[0][slot];
    fd(41) = share2 * retained_value;
    fd(42) = share1 * retained_value;
  }
  fd(5) = fd(7) + share1 * (accounts + retained_value);
  fd(6) = fd(8) + share2 * (accounts + retained_value);

  // 4. Settlement costs.
  fd(9) = fd(5) * c;
  const double account_costs = share1 * accounts * c;
  const double retained_costs = share1 * retained_value * c;

  // 5, 6. The plan's value and the tax.
  const int lives = ages->num_lives;
  const int total_years = build->first_years + build->second_years;
  double account_tax = 0, retained_tax = 0;
  if (build->estate_type == ESTATE_MARRIED_COUPLE) {
    const std::int16_t fixed = ages->fixed_term;
    const double term = ages->term_length;
    const bool counts = years > build->first_years && build->source_type != 2 && !retained &&
                        (lives >= 3 ||
                         ((lives == 1 || lives == 2) && years > total_years &&
                          (fixed == TERM_NONE || (fixed == TERM_LONGER && total_years < term))) ||
                         ((lives == 1 || lives == 2) && years < total_years &&
                          (fixed == TERM_NONE || fixed == TERM_LONGER || (fixed == TERM_SHORTER && lives == 1))));
    // The plan's value less its charitable part is what passes to the
    // other lives. When the survivor is the only one of them, that interest
    // passes to the spouse and is deducted as well (a charitable remainder
    // trust: IRC 2056(b)(8); a survivor annuity: 2056(b)(7)(C)), so the plan
    // adds nothing to the taxable estate.
    double plan_taxable = 0;
    if (counts) {
      plan_value_at_death(ages, options, build, row, slot, &fd(26), &fd(28), k, 0, 0, build->source_type == 0, 0);
      if (!survivor_only_beneficiary(ages, letter)) plan_taxable = fd(26) - fd(28);
      fd(10) = estate_tax(plan_taxable, build->first_priors, new64list->dsue, y1);
      build->tl_gp_flag1 = 1;
    }
    const double remaining = remaining_estate_exclusion(build->first_priors + plan_taxable, y1);
    option_work->death_exclusions[1 + slot][0] = estate_applicable_exclusion(new64list->dsue, y1);
    fd(19) = fd(11) = std::min(remaining, std::max(fd(7) - fd(9) - fd(10), 0.0));
    fd(20) = std::max(fd(7) - fd(9) - fd(10) - fd(11), 0.0);
    fd(12) = fd(5) - fd(9) - fd(10) - fd(11);
    // The credit shelter trust is taxable too: no deduction covers it. It
    // uses the exclusion, so the survivor inherits only what it left.
    fd(24) = plan_taxable + fd(19);
  } else {
    if (k <= years && !retained) {
      plan_value_at_death(ages, options, build, row, slot, &fd(26), &fd(28), k, 0, 0, 0, 0);
      if (letter != 'k' && letter != 's') build->tl_gp_flag1 = 1;
    }
    const double taxable = std::max(fd(5) - fd(9) + fd(26) - fd(28), 0.0);
    fd(24) = taxable;
    fd(10) = estate_tax(taxable, build->first_priors, new64list->dsue, y1);
    option_work->death_exclusions[1 + slot][0] = estate_applicable_exclusion(new64list->dsue, y1);
    const double own_accounts = share1 * accounts, own_retained = share1 * retained_value;
    account_tax =
        fd(10) - estate_tax(std::max(taxable - own_accounts * (1 - c), 0.0), build->first_priors, new64list->dsue, y1);
    retained_tax =
        fd(10) - estate_tax(std::max(taxable - own_retained * (1 - c), 0.0), build->first_priors, new64list->dsue, y1);
    fd(11) = fd(5) - fd(9) - fd(10);
    if (build->estate_type == ESTATE_SINGLE_PERSON) fd(19) = fd(11);
  }

  // 7. The accounts bear their costs and taxes in proportion to their values.
  const double account_charge = accounts != 0 ? account_costs + account_tax : 0.0;
  double income_charge = 0, savings_charge = 0;
  if (accounts != 0) {
    income_charge = account_charge * income_value / accounts;
    savings_charge = account_charge * savings_value / accounts;
  }
  fd(47) = account_charge;
  fd(32) = share1 * income_value - income_charge;
  fd(33) = share1 * savings_value - savings_charge;
  auto step_up = [&](double new_value, double old_basis) {
    if (build->estate_type == ESTATE_MARRIED_COUPLE && build->source_type == 2) return old_basis;
    if (build->estate_type == ESTATE_MARRIED_COUPLE && build->source_type == 0) return new_value / 2 + old_basis / 2;
    return new_value;
  };
  if (income_account) {
    *inc_acct -= income_charge;
    *inc_estate = income_charge;
    *inc_basis = step_up(*inc_acct, *inc_basis);
  }
  if (savings_account) {
    *tax_acct -= savings_charge;
    *tax_estate = savings_charge;
    *tax_basis = step_up(*tax_acct, *tax_basis);
  }

  // 8. Retained property bears its own share.
  if (retained) {
    const double charge = retained_costs + retained_tax;
    *value -= charge;
    *estate_value = charge;
    *basis = step_up(*value, *basis);
    fd(49) = charge;
    fd(46) = share1 * retained_value - charge;
  }

  // 9. A single donor's total to the family.
  if (build->estate_type == ESTATE_SURVIVOR) {
    fd(23) = fd(11) + fd(8) + (build->insure_flag[slot] ? build->death_benefit[slot] : 0.0);
  }
}

namespace {

// The estate at the second death for one option, section by section: each
// routine reads the option's estate figures the ones before it left.
struct second_death_estate {
  const agelist_record* ages;
  optlist_record* options;
  bldlist_record* build;
  void** row;
  int slot;
  bool retained;
  int first, second, both, n_years;
  std::int16_t y2;
  double gs, c, growth;
  bool type2;
  bool income_account, savings_account;
  // The settlement costs with and without the plan, and the estate without it.
  double k0 = 0, kr = 0, without = 0;
  // Each account's value at the second death and what its basis grew by.
  double remembered[2] = {0, 0}, basis_factor[2] = {1, 1}, growth_total[2] = {1, 1};
  double base_taxable = 0, unused = 0, tax_without = 0;

  second_death_estate(const agelist_record* ages_, optlist_record* options_, bldlist_record* build_, void** row_,
                      int slot_)
      : ages(ages_), options(options_), build(build_), row(row_), slot(slot_) {
    retained = retained_letter(options->optchar[slot]);
    first = build->first_years, second = build->second_years, both = first + second;
    n_years = build->endyr - build->yr;
    y2 = static_cast<std::int16_t>(build->yr + both);
    gs = growth_power(build, second), c = build->probate_cost;
    growth = build->estate_growth;
    type2 = build->estate_type == ESTATE_SINGLE_PERSON;
    income_account = has_income_account(build), savings_account = has_savings_account(build);
  }

  double& fd(int n) { return field(build, n, slot); }

  void base_values() {
    fd(13) = fd(17) = gs * fd(8);
    fd(14) = fd(18) = gs * fd(20);
    fd(15) = fd(16) = gs * fd(19);
    if (type2 && build->insure_flag[slot]) {
      fd(15) += gs * build->death_benefit[slot];
      fd(16) += gs * build->death_benefit[slot];
    }
    k0 = fd(13) * c;
    kr = k0;
    without = fd(17) + fd(18);
  }

  // Grows an inherited share to the second death by the yearly rates
  // while they run, held at the value the projection shows.
  double grow_share(double a, const double* rates, int value_slot, double* factor, double* total, bool accounts) {
    *factor = *total = 1;
    if (n_years < first) return a * gs;
    if (n_years < both) {
      for (int y = first + 1; y <= n_years && y < MAX_YEARS; ++y) a *= 1 + rates[y];
      const double shown = yearly_value(row, value_slot, n_years);
      if (shown > 0 && shown < a) a = shown;
      return a * std::pow(1 + growth, both - n_years);
    }
    double grown = 1, b = 1;
    for (int y = first + 1; y <= both && y < MAX_YEARS; ++y) {
      if (accounts && (build->s_flags[y].word & SALE_SELL))
        b = grown;
      else if (accounts && new53list->s_turnover[y] > 0)
        b += new53list->s_turnover[y] * (grown - b);
      grown *= 1 + rates[y];
    }
    a *= grown;
    const double shown = yearly_value(row, value_slot, std::min(both, n_years));
    if (shown > 0 && shown < a) a = shown;
    *factor = b;
    *total = grown;
    return a;
  }

  double own_share_of(int value_slot, double grown) {
    if (n_years < both) return std::pow(1 + growth, both - n_years) * yearly_value(row, value_slot, n_years) - grown;
    return yearly_value(row, value_slot, both) - grown;
  }

  void accounts() {
    fd(36) = fd(37) = fd(38) = 0;
    if (!income_account && !savings_account) return;
    double own = 0;
    for (int a = 0; a < 2; ++a) {
      if ((a == 0 && !income_account) || (a == 1 && !savings_account)) continue;
      const int value_slot = a == 0 ? yr_inc_acct_value : yr_tax_acct_value;
      const double inherited = a == 0 ? fd(32) : fd(33);
      fd(37) += inherited;
      const double grown =
          grow_share(inherited, bldlist->s_appreciation, value_slot, &basis_factor[a], &growth_total[a], true);
      if (n_years >= both) remembered[a] = grown;
      fd(38) += grown;
      if (n_years >= first) own += own_share_of(value_slot, grown);
    }
    fd(36) = n_years < first ? gs * (fd(34) + fd(35) - fd(47)) - fd(38) : own;
    fd(13) += fd(36);
    fd(48) = fd(36) * c;
    if (type2)
      fd(15) += fd(38);
    else
      fd(14) += fd(38);
  }

  void retained_property() {
    fd(43) = fd(44) = fd(45) = 0;
    if (!retained) return;
    fd(44) = fd(46);
    double unused_b = 1, unused_g = 1;
    const double grown = grow_share(fd(46), build->appreciation[slot], yr_value, &unused_b, &unused_g, false);
    fd(45) = grown;
    fd(43) = n_years < first ? gs * (fd(41) + fd(42) - fd(49)) - grown : own_share_of(yr_value, grown);
    fd(13) += fd(43);
    without += fd(43);
    kr += fd(43) * c;
    if (type2) {
      fd(15) += fd(45);
    } else {
      fd(14) += fd(45);
      without += fd(45);
    }
  }

  void costs_and_taxable_estate() {
    fd(21) = fd(13) * c;
    fd(25) = std::max(fd(13) + fd(14) - fd(21), 0.0);
    base_taxable = std::max(fd(17) + fd(18) - k0, 0.0);
    without -= kr;
  }

  // The plan's value when the second death falls within the projection.
  void plan_at_death() {
    fd(27) = fd(29) = 0;
    if (both < n_years && !type2 && build->source_type != 1 && !retained) {
      plan_value_at_death(ages, options, build, row, slot, &fd(27), &fd(29), both, 1, 0, build->source_type == 0, 0);
      fd(25) += fd(27) - fd(29);
      without += fd(27) - fd(29);
      build->tl_gp_flag2 = 1;
    }
  }

  void tax() {
    unused = type2 ? new64list->dsue_second
                   : portable_exclusion(build->first_priors + fd(24), static_cast<std::int16_t>(build->yr + first));
    fd(22) = estate_tax(fd(25), build->second_priors, unused, y2);
    option_work->death_exclusions[1 + slot][1] = estate_applicable_exclusion(unused, y2);
    tax_without = estate_tax(without, build->second_priors, unused, y2);
  }

  void charge_accounts(double* inc_acct, double* inc_basis, double* inc_estate, double* tax_acct, double* tax_basis,
                       double* tax_estate) {
    if (!income_account && !savings_account) return;
    fd(48) = fd(22) - tax_without + fd(48);
    const double i_value = income_account ? *inc_acct : 0.0, s_value = savings_account ? *tax_acct : 0.0;
    const double sum = i_value + s_value;
    const double charges[2] = {sum != 0 ? fd(48) * i_value / sum : (income_account ? fd(48) : 0.0),
                               sum != 0 ? fd(48) * s_value / sum : (income_account ? 0.0 : fd(48))};
    double* values[2] = {inc_acct, tax_acct};
    double* bases[2] = {inc_basis, tax_basis};
    double* elements[2] = {inc_estate, tax_estate};
    for (int a = 0; a < 2; ++a) {
      if ((a == 0 && !income_account) || (a == 1 && !savings_account)) continue;
      const double before = *values[a];
      *values[a] -= charges[a];
      *elements[a] = charges[a];
      if (type2)
        *bases[a] = std::max(*bases[a], before - (1 - basis_factor[a] / growth_total[a]) * remembered[a]) - charges[a];
      else
        *bases[a] = before - charges[a];
    }
  }

  void charge_retained(double* value, double* basis, double* estate_value) {
    if (!retained) {
      fd(50) = 0;
      return;
    }
    fd(50) = (tax_without + kr) - (estate_tax(base_taxable, build->second_priors, unused, y2) + k0);
    const double before = *value;
    *value -= fd(50);
    *estate_value = fd(50);
    *basis = (type2 ? *basis : before) - fd(50);
  }

  void total_to_family() {
    fd(23) = fd(15) + fd(13) + fd(14) - fd(21) - fd(22) +
             (!type2 && build->insure_flag[slot] ? build->death_benefit[slot] : 0.0);
  }
};

}  // namespace

void settle_second_estate(const agelist_record* ages, optlist_record* options, bldlist_record* build, void** row,
                          int slot, int, double* value, double* basis, double* estate_value, double* inc_acct,
                          double* inc_basis, double* inc_estate, double* tax_acct, double* tax_basis,
                          double* tax_estate) {
  // A single donor has no second estate.
  if (build->estate_type == ESTATE_SURVIVOR) return;
  second_death_estate estate(ages, options, build, row, slot);
  estate.base_values();
  estate.accounts();
  estate.retained_property();
  estate.costs_and_taxable_estate();
  estate.plan_at_death();
  estate.tax();
  // The accounts and retained property bear the costs and taxes they add.
  estate.charge_accounts(inc_acct, inc_basis, inc_estate, tax_acct, tax_basis, tax_estate);
  estate.charge_retained(value, basis, estate_value);
  estate.total_to_family();
}
