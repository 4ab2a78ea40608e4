#include "calc/lead_trust.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calc/compute.h"
#include "calc/factors.h"
#include "calc/lead_projection.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "config/config.h"
#include "shell/messages.h"
#include "shell/numbers.h"

lead_results_record lead_results;
lead_totals_record lead_totals;

namespace {

enum lead_kind : std::int16_t { NON_GRANTOR = 0, TESTAMENTARY = 1, GRANTOR = 2, SUPER_GRANTOR = 3 };

// The deceased spousal unused exclusion of the lead trust donor.
double spousal_exclusion() { return new64list ? new64list->lead_dsue : 0.0; }

double round_factor(double x) { return round_decimal(x, factor_precision(), 1); }

// The target searches work to 6 decimals (a payout) and 9 (a schedule).
constexpr double PAYOUT_UNITS = 1e6;
constexpr double SCHEDULE_UNITS = 1e9;

bool is_fraction(double x) { return x >= 0 && x <= 1; }

bool pays_gain_on_gift_tax(const leadin_record* lead) {
  return (lead->lead_type == NON_GRANTOR || lead->lead_type == SUPER_GRANTOR) && lead->pay_cg;
}

// The amount a plan is funded from: the case's amount, or under principal
// method 3 (the plans after the first under method 2) the first plan's total.
double plan_amount(const leadin_record* lead, const lead_results_record* results, bool method_3_applies) {
  return lead->principal_method == 3 && method_3_applies ? results->total_cost[0] : lead->principal;
}

// Clears a plan's results except its payout input and its total cost (which
// method 3 may still have to read).
void clear_plan(lead_results_record* results, lead_totals_record* totals, int plan) {
  double* r = reinterpret_cast<double*>(results);
  for (int k = 0; k < 25; ++k)
    if (k != 0 && k != 3) r[3 * k + plan] = 0;
  double* t = reinterpret_cast<double*>(totals);
  for (int k = 0; k < 8; ++k) t[3 * k + plan] = 0;
}

// The payout of a plan and its deduction as a function of the principal.
struct payout_terms {
  char letter;
  int plan;
  std::int16_t n;
  double i;
  bool schedule;
  bool solve;     // solve the payout for the target deduction
  double payout;  // rate, or dollars a year
  double factor = 0;
  double dollar_deduction = 0;

  bool rate_payout() const { return !schedule && (letter == 'u' || (letter == 'a' && payout <= 1)); }

  // Deduction of principal S (a schedule solved for S first), at most S.
  double deduction_for(double s) const {
    double d;
    if (schedule) {
      if (solve) solve_schedule_for_target(plan, s, n, i);
      d = schedule_present_value(plan, s, n, i);
    } else {
      d = rate_payout() ? factor * s : dollar_deduction;
    }
    return std::min(s, d);
  }
};

payout_terms plan_payout(leadin_record* lead, lead_results_record* results, int plan, double irs_rate,
                         std::int16_t solve) {
  payout_terms t{static_cast<char>(lead->char_opt[plan]),
                 plan,
                 lead_term(lead),
                 irs_rate,
                 lead_uses_schedule(lead, plan) != 0,
                 solve && new60list->optimize_lead[plan],
                 results->payment[plan]};
  if (!t.schedule) {
    if (t.solve && (t.letter == 'a' || t.letter == 'u')) {
      t.payout = solve_payout_for_target(t.letter, plan, t.n, t.i, true);
      results->payment[plan] = t.payout;
    }
    lead_payout_factor(t.letter, t.payout, t.n, t.i, &t.factor, &t.dollar_deduction);
  }
  return t;
}

// Payout rate, payment, deduction and factor of principal S.
void store_payout(lead_results_record* results, const payout_terms& t, double s, double deduction) {
  const int b = t.plan;
  double rate = 0, factor = t.factor;
  if (t.letter == 'a') {
    const double p = t.payout;
    if (t.schedule) {
      results->payment[b] = 0;
      factor = s != 0 ? deduction / s : 0;
    } else if (p < 0 || p > 1) {
      rate = s != 0 ? p / s : 0;
    } else {
      rate = p;
      results->payment[b] = p * s;
      deduction = t.factor * s;
    }
  } else if (t.letter == 'u') {
    deduction = t.factor * s;
    rate = t.payout;
  }
  results->payout_rate[b] = rate;
  results->deduction[b] = deduction;
  results->factor[b] = factor;
}

struct gst_inputs {
  char letter;
  double exemption;
  double irs_rate;
  std::int16_t n;
  std::int16_t year;
};

// GST of a trust plan at the end of its term; the basis rises by the tax's
// share of the gain.
void trust_gst(lead_results_record* results, lead_totals_record* totals, int plan, const gst_inputs& in) {
  const double v = totals->final_value[plan];
  const lead_gst g = in.letter == 'a' ? gst_on_annuity_trust(v, in.exemption, in.irs_rate, in.n, in.year)
                                      : gst_on_remainder(results->principal[plan] - results->deduction[plan], v,
                                                         in.exemption, in.year);
  results->gst_exempt[plan] = g.exempt;
  results->gst_exemption[plan] = g.exemption;
  results->gst_ratio[plan] = g.ratio;
  results->gst_tax[plan] = g.tax;
  double& k = totals->cost_basis[plan];
  if (v > k) k += (1 - k / v) * g.tax;
}

void store_gst(lead_results_record* results, int plan, const lead_gst& g) {
  results->gst_exempt[plan] = g.exempt;
  results->gst_exemption[plan] = g.exemption;
  results->gst_ratio[plan] = g.ratio;
  results->gst_tax[plan] = g.tax;
}

void remainder_gain_tax(lead_results_record* results, const lead_totals_record* totals, int plan) {
  results->remainder_gain_tax[plan] = ben_gain_tax_rate() * (totals->final_value[plan] - totals->cost_basis[plan]);
}

// Puts principal method 2 back when the plans after the first ran as 3,
// also when a fatal error leaves the computation.
struct method_2_guard {
  leadin_record* lead;
  bool active;
  explicit method_2_guard(leadin_record* l) : lead(l), active(l->principal_method == 2) {}
  ~method_2_guard() {
    if (active) lead->principal_method = 2;
  }
};

// The calculating window is open while the plans are computed.
struct calculating_window {
  calculating_window() {
    if (compute_hooks().open_calculating_window) compute_hooks().open_calculating_window();
  }
  ~calculating_window() {
    if (compute_hooks().close_calculating_window) compute_hooks().close_calculating_window();
  }
};

// Halves [low, high], counted in whole units of 1/`units`, until the two are
// one unit apart, low staying where `below` holds and high where it does
// not; returns low.
template <class Below>
double bisect_units(double low, double high, double units, const Below& below) {
  for (int step = 0; step < 101 && high - low > 1; ++step) {
    const double mid = std::floor((low + high) / 2);
    if (below(mid / units))
      low = mid;
    else
      high = mid;
  }
  return low;
}

}  // namespace

std::int16_t lead_trust_pay_cg() { return pays_gain_on_gift_tax(leadin) ? 1 : 0; }

std::int16_t lead_uses_schedule(const leadin_record* lead, int plan) {
  if (lead->char_opt[plan] != 'a') return 0;
  const std::int16_t type = new66list->schedule_type[plan];
  return type == 1 || type == 2 ? 1 : 0;
}

std::int16_t check_donor_estate(unsigned flags) {
  if (leadin->principal <= leadin->donor_estate || leadin->lead_type == GRANTOR) return 0;
  char estate[40], principal[40], text[128];
  format_number(leadin->donor_estate, estate, 0, 0, 1);
  format_number(leadin->principal, principal, 0, 0, 1);
  std::snprintf(text, sizeof text, "donor's estate of %s is less than principal of %s.", estate, principal);
  report_message(text, flags);
  return 1;
}

double annuity_certain_factor(double p, std::int16_t n, double i) {
  if (i == 0) return p * n;
  return p * (1 - std::pow(1 / (1 + i), n)) / i;
}

double unitrust_lead_factor(double p, std::int16_t n, double i) {
  return std::min(1 - std::pow(1 - p / (1 + i), n), 1.0);
}

void lead_payout_factor(char plan_letter, double p, std::int16_t n, double i, double* factor, double* deduction) {
  *factor = 0;
  *deduction = 0;
  if (plan_letter == 'a') {
    const double f = annuity_certain_factor(p, n, i);
    if (p <= 1)
      *factor = round_factor(std::min(f, 1.0));
    else
      *deduction = f;
  } else if (plan_letter == 'u') {
    *factor = round_factor(unitrust_lead_factor(p, n, i));
  }
}

double schedule_present_value(int plan, double principal, std::int16_t n, double i) {
  double pv = 0, payment = 0;
  for (int y = 1; y <= n; ++y) {
    payment = lead_schedule_payment(plan, y, principal, payment);
    pv += payment / std::pow(1 + i, y);
  }
  return pv;
}

bool below_target_deduction(double share, int plan) {
  const double target = new60list->target_deduction[plan];
  if (target <= 0.9999999999) return target > share;
  return share <= 0.9999999999;  // a target of 100% needs a share of 1
}

double solve_payout_for_target(char plan_letter, int plan, std::int16_t n, double i, bool store) {
  auto below = [&](double p) {
    double factor = 0, deduction = 0;
    lead_payout_factor(plan_letter, p, n, i, &factor, &deduction);
    return below_target_deduction(factor, plan);
  };
  double p = 0.000001;
  if (below(p)) {
    p = 1;
    if (!below(p)) {
      // The bounds are counted in millionths: a cut of a binary midpoint
      // such as .008346 can fall to .008345, and the search would then end
      // a millionth short of the target.
      const double low = bisect_units(1, PAYOUT_UNITS, PAYOUT_UNITS, below);
      p = (low + 1) / PAYOUT_UNITS;
    }
  }
  if (store) leadin->annuity[plan] = p;
  return p;
}

void solve_schedule_for_target(int plan, double principal, std::int16_t n, double i) {
  const bool balloon = new66list->schedule_type[plan] == 2;
  auto set = [&](double v) {
    if (balloon) {
      const double payment = principal * v;
      new66list->balloon_payment[plan] = payment <= 1 ? 0 : payment;  // not to be read as a fraction
    } else {
      new66list->first_payment[plan] = v;
    }
  };
  auto below = [&](double v) {
    set(v);
    const double pv = schedule_present_value(plan, principal, n, i);
    return below_target_deduction(principal != 0 ? pv / principal : 0, plan);
  };
  // The bounds are counted in billionths, so that a midpoint cut to 9
  // decimals never falls a unit short (see the payout search).
  double low = 0, high = SCHEDULE_UNITS;
  if (balloon)
    high = std::pow(1 + i, n) * SCHEDULE_UNITS;
  else if (is_fraction(new66list->step[plan][0]))  // the second year's step
    low = 1;
  if (!below(low / SCHEDULE_UNITS)) return;
  if (below(high / SCHEDULE_UNITS)) return;
  low = bisect_units(low, high, SCHEDULE_UNITS, below);
  set(low == 0 ? 0 : (low + 1) / SCHEDULE_UNITS);
}

void solve_lead_principal(leadin_record* lead, lead_totals_record* totals, lead_results_record* results, int plan,
                          double irs_rate, std::int16_t solve) {
  const std::int16_t type = lead->lead_type;
  const double amount = plan_amount(lead, results, type == NON_GRANTOR);
  const payout_terms terms = plan_payout(lead, results, plan, irs_rate, solve);
  const double spousal = spousal_exclusion();
  auto taxes_for = [&](double s, double d, double* g, double* c) {
    *g = type == GRANTOR ? 0 : gift_tax(s - d, lead->prior_gifts, spousal, lead->yr);
    *c = pays_gain_on_gift_tax(lead) ? (1 - lead->cost_basis) * *g * donor_gain_tax_rate() : 0;
  };
  double s = 0, d = 0, g = 0, c = 0, total;
  const std::int16_t method = lead->principal_method;
  if ((method == 0 || method == 3) && type == NON_GRANTOR) {
    // Principal plus gift tax (plus the gain tax of raising it) make the
    // amount: the tax is at most the tax rate of the principal, so the
    // principal lies between half the amount and the amount.
    double low = amount / 2, high = amount;
    bool found = true;
    for (int step = 0; high >= low && std::fabs(s + g + c - amount) >= 0.001; ++step) {
      if (step == PRINCIPAL_SEARCH_MAX_STEPS) {
        found = false;
        break;
      }
      s = (low + high) / 2;
      d = terms.deduction_for(s);
      taxes_for(s, d, &g, &c);
      if (s + g + c > amount)
        high = s;
      else
        low = s;
    }
    if (!found || high < low)
      report_message("Can't find principal by binary search.", MSG_FATAL_PROGRAM | 0x20 | MSG_LONGJMP);
    if (g == 0) {
      s = amount;
      c = 0;
      d = terms.deduction_for(s);
    }
    total = amount;
  } else {
    s = amount;
    d = terms.deduction_for(s);
    taxes_for(s, d, &g, &c);
    total = amount + g + c;
  }
  store_payout(results, terms, s, d);
  d = results->deduction[plan];
  results->total_cost[plan] = total;
  results->principal[plan] = s;
  results->gift_tax[plan] = g;
  results->gift_tax_gain_tax[plan] = c;
  results->taxable_gift[plan] = type == NON_GRANTOR || type == SUPER_GRANTOR ? s - d : 0;
  const double saving = type == GRANTOR || type == SUPER_GRANTOR ? donor_deduction_tax_rate() * d : 0;
  results->income_tax_saving[plan] = saving;
  results->net_cost[plan] = s + g - saving;
  results->gift_exclusion[plan] = gift_applicable_exclusion(spousal, lead->yr);
  double basis = s * lead->cost_basis;
  if (lead->cost_basis < 1) basis += (1 - lead->cost_basis) * g;
  totals->cost_basis[plan] = basis;
}

void solve_testamentary_principal(leadin_record* lead, lead_totals_record* totals, lead_results_record* results,
                                  int plan, double irs_rate, std::int16_t solve) {
  const double estate = lead->donor_estate;
  const double spousal = spousal_exclusion();
  auto tax = [&](double x) { return estate_tax(x, lead->prior_gifts, spousal, lead->yr); };
  const double amount = plan_amount(lead, results, true);
  const payout_terms terms = plan_payout(lead, results, plan, irs_rate, solve);
  const std::int16_t method = lead->principal_method;
  double s = amount, d = 0, t = 0, rest = 0, total;
  if (method == 1 || method == 2) {
    // The tax from other funds: the estate pays tax on itself less the
    // deduction; the plan's share is what the rest of the estate does not
    // owe, and the rest shrinks by that share.
    d = terms.deduction_for(s);
    double previous = 0;
    for (int pass = 0; pass < TESTAMENTARY_MAX_PASSES; ++pass) {
      t = tax(estate - d) - rest;
      rest = tax(estate - amount - t);
      if (std::fabs(t - previous) < 0.001) break;
      previous = t;
    }
    total = amount + t;
  } else {
    // The tax from the principal.
    rest = tax(estate - s);
    for (int pass = 0; pass < TESTAMENTARY_MAX_PASSES; ++pass) {
      d = terms.deduction_for(s);
      t = std::max(tax(estate - d) - rest, 0.0);
      const double next = amount - t;
      const bool settled = std::fabs(next - s) < 0.001;
      s = next;
      if (settled) break;
    }
    d = std::min(s, d);
    total = amount;
  }
  store_payout(results, terms, s, d);
  results->total_cost[plan] = total;
  results->principal[plan] = s;
  results->estate_tax[plan] = rest;
  results->estate_tax_added[plan] = t;
  results->estate_tax_saved[plan] = results->deduction[plan] != 0 ? tax(estate) - rest - t : 0;
  results->estate_exclusion[plan] = estate_applicable_exclusion(spousal, lead->yr);
  totals->cost_basis[plan] = s;
}

lead_gst gst_on_amount(double amount, double exemption, std::int16_t year) {
  lead_gst g;
  g.exemption = exemption;
  if (amount <= exemption) {
    g.exempt = amount;
    return g;
  }
  const double top = top_marginal_rate(year);
  g.exempt = exemption;
  const double base = exemption + (amount - exemption) / (1 + top);  // the tax is paid out of the amount
  g.ratio = base != 0 ? 1 - exemption / base : 0;
  g.tax = top * base * g.ratio;
  return g;
}

lead_gst gst_on_remainder(double base, double final_value, double exemption, std::int16_t year) {
  lead_gst g;
  g.exemption = exemption;
  if (base <= exemption) {
    g.exempt = base;
    return g;
  }
  g.exempt = exemption;
  g.ratio = 1 - exemption / base;
  g.tax = top_marginal_rate(year) * final_value * g.ratio;
  return g;
}

lead_gst gst_on_annuity_trust(double final_value, double exemption, double irs_rate, std::int16_t n,
                              std::int16_t year) {
  // The exemption allocated to a lead annuity trust grows at the IRS rate
  // over the term and is measured against the remainder at its end.
  lead_gst g;
  g.exemption = exemption * std::pow(1 + irs_rate, n);
  if (final_value <= g.exemption) {
    g.exempt = final_value;
    return g;
  }
  g.exempt = g.exemption;
  g.ratio = 1 - g.exemption / final_value;
  g.tax = final_value * top_marginal_rate(year) * g.ratio;
  return g;
}

void project_lead_trust(leadin_record* lead, void** row, lead_totals_record* totals, lead_results_record* results,
                        int plan, double irs_rate, std::int16_t solve) {
  const char letter = static_cast<char>(lead->char_opt[plan]);
  const std::int16_t type = lead->lead_type;
  const std::int16_t n = lead_term(lead);
  const std::int16_t end_year = static_cast<std::int16_t>(lead->yr + n);
  const double spousal = spousal_exclusion();
  clear_plan(results, totals, plan);
  if (letter == 'n') {
    const double base = plan_amount(lead, results, type == NON_GRANTOR);
    results->principal[plan] = results->total_cost[plan] = base;
    totals->cost_basis[plan] = base * lead->cost_basis;
    const bool grantor_kind = type == GRANTOR || type == SUPER_GRANTOR;
    project_no_trust_years(row, lead, results, totals, plan,
                           grantor_kind ? ben_income_tax_rate() : donor_income_tax_rate(),
                           grantor_kind ? ben_gain_tax_rate() : donor_gain_tax_rate());
  } else {
    solve_lead_principal(lead, totals, results, plan, irs_rate, solve);
    project_lead_years(row, lead, results, totals, plan);
  }

  // Estate consequences, the donor taken to die at the end of the term.
  const double estate = lead->donor_estate;
  const double value = totals->final_value[plan];
  if (letter == 'n') {
    const double after = estate - results->total_cost[plan];
    const double tax_after = estate_tax(after, lead->prior_gifts, spousal, end_year);
    results->estate_after_gift[plan] = after;
    results->estate_tax[plan] = tax_after;
    results->estate_with_remainder[plan] = after + value;
    results->adjusted_taxable_gifts[plan] = lead->prior_gifts;
    results->estate_tax_added[plan] = estate_tax(after + value, lead->prior_gifts, spousal, end_year) - tax_after;
    results->estate_exclusion[plan] = estate_applicable_exclusion(spousal, end_year);
  } else if (type == NON_GRANTOR || type == SUPER_GRANTOR) {
    double after = estate - results->total_cost[plan];
    if (type == SUPER_GRANTOR) after += results->income_tax_saving[plan] - totals->taxes[plan];
    const double adjusted = lead->prior_gifts + results->principal[plan] - results->deduction[plan];
    const double tax_after = estate_tax(after, lead->prior_gifts, spousal, end_year);
    results->estate_after_gift[plan] = after;
    results->estate_with_remainder[plan] = after;
    results->estate_tax[plan] = tax_after;
    results->adjusted_taxable_gifts[plan] = adjusted;
    results->estate_tax_added[plan] =
        config_header->show_lead_estate_tax ? estate_tax(after, adjusted, spousal, end_year) - tax_after : 0;
    results->estate_exclusion[plan] = estate_applicable_exclusion(spousal, end_year);
  }

  if (lead->pay_gst) {
    const double exemption = lead->gst_exmax[plan];
    if (letter == 'n')
      store_gst(results, plan, gst_on_amount(value - results->estate_tax_added[plan], exemption, end_year));
    else
      trust_gst(results, totals, plan, {letter, exemption, irs_rate, n, end_year});
  }
  remainder_gain_tax(results, totals, plan);
}

void project_testamentary_lead_trust(leadin_record* lead, void** row, lead_totals_record* totals,
                                     lead_results_record* results, int plan, double irs_rate, std::int16_t solve) {
  const char letter = static_cast<char>(lead->char_opt[plan]);
  const std::int16_t n = lead_term(lead);
  const double spousal = spousal_exclusion();
  clear_plan(results, totals, plan);
  if (letter == 'n') {
    // The property passes to the family at the donor's death, its basis
    // stepped up; a GST tax is paid then.
    const double base = plan_amount(lead, results, true);
    double start = base, total = base;
    if (lead->pay_gst) {
      const double exemption = lead->gst_exmax[plan];
      lead_gst g;
      if (lead->principal_method == 1 || lead->principal_method == 2) {
        g.exemption = exemption;
        g.exempt = std::min(base, exemption);
        g.ratio = base != 0 ? 1 - g.exempt / base : 0;
        g.tax = top_marginal_rate(lead->yr) * base * g.ratio;
        total = base + g.tax;
      } else {
        g = gst_on_amount(base, exemption, lead->yr);
        start = base - g.tax;
      }
      store_gst(results, plan, g);
    }
    results->principal[plan] = start;
    results->total_cost[plan] = total;
    results->estate_exclusion[plan] = estate_applicable_exclusion(spousal, lead->yr);
    totals->cost_basis[plan] = start;
    project_no_trust_years(row, lead, results, totals, plan, ben_income_tax_rate(), ben_gain_tax_rate());
  } else {
    solve_testamentary_principal(lead, totals, results, plan, irs_rate, solve);
    project_lead_years(row, lead, results, totals, plan);
    if (lead->pay_gst)
      trust_gst(results, totals, plan,
                {letter, lead->gst_exmax[plan], irs_rate, n, static_cast<std::int16_t>(lead->yr + n)});
  }
  remainder_gain_tax(results, totals, plan);
}

void compute_lead_trusts(leadin_record* lead, yearly_table& yearly, lead_totals_record* totals,
                         lead_results_record* results, double irs_rate) {
  calculating_window window;
  const int plans = std::clamp<int>(lead->num_options, 0, MAX_PLANS);
  // What the table points to now is an outer output's (kept by the result
  // stack) or already freed: the plans' rows start empty, and the slots and
  // rows the engine does not fill stay null, so the output's clean-up frees
  // only this computation's arrays.
  clear_projection_arrays(yearly);
  alloc_projection_arrays(yearly, static_cast<std::int16_t>(plans), lead_term(lead), 0, 0, 0);
  *results = {};
  *totals = {};
  for (int plan = 0; plan < plans; ++plan) results->payment[plan] = lead->annuity[plan];
  method_2_guard method(lead);
  for (int plan = 0; plan < plans; ++plan) {
    if (plan > 0 && method.active) lead->principal_method = 3;
    if (lead->lead_type == TESTAMENTARY)
      project_testamentary_lead_trust(lead, yearly[plan], totals, results, plan, irs_rate, 1);
    else
      project_lead_trust(lead, yearly[plan], totals, results, plan, irs_rate, 1);
  }
}
