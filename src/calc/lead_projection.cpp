#include "calc/lead_projection.h"

#include <algorithm>
#include <cmath>

#include "calc/interest.h"
#include "calc/lead_trust.h"
#include "calc/life_projection.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "config/tax_settings.h"

std::int16_t lead_term(const leadin_record* lead) {
  return static_cast<std::int16_t>(std::clamp<int>(lead->years, 0, MAX_LEAD_YEARS));
}

namespace {

bool is_fraction(double x) { return x >= 0 && x <= 1; }

// Share of the value or dollars.
double share_or_dollars(double x, double principal) { return is_fraction(x) ? x * principal : x; }

// The year's sale cost taken from the value (a fraction of it, or dollars),
// the basis scaled with it. A dollar cost above the value takes only the
// value: the trust's value and basis never go below 0.
double withdraw_sale_cost(double* value, double* basis, double cost) {
  double taken = 0;
  if (cost > 1) {
    taken = std::min(cost, std::max(*value, 0.0));
    withdraw_from_principal(&taken, value, basis, taken, 0, 1);
  } else {
    withdraw_from_principal(&taken, value, basis, cost, 0, 0);
  }
  return taken;
}

double gain_exclusion() { return engine_params.gain_exclusion_share; }

struct year_state {
  double value;        // V
  double basis;        // K
  double basis_index;  // k
  double growth = 1;   // g
  std::int16_t year;   // calendar year
};

// Steps shared by the trust and the no-trust projection: sale cost, realized
// gain, growth, fees and the split of the net income.
struct year_flows {
  double withdrawn = 0, start_value = 0, realized = 0, appreciation = 0, income = 0, fee = 0, fee_to_income = 0;
  double exempt = 0, gain_income = 0, ordinary = 0;
  std::int16_t exempt_bit = 0;
};

year_flows grow_one_year(year_state& s, const leadin_record* lead, int plan, int y) {
  year_flows f;
  const sale_flags& flags = lead->flags[plan][y];
  f.withdrawn = withdraw_sale_cost(&s.value, &s.basis, flags.cost);
  const double v0 = f.start_value = s.value;
  const double turnover = new53list->turnover[plan][y];
  if (flags.word & SALE_SELL) {
    f.realized = v0 - s.basis;
    s.basis_index = s.growth;
    s.basis = v0;
  } else if (turnover > 0) {
    f.realized = turnover * (v0 - s.basis);
    s.basis += f.realized;
    if (v0 != 0) s.basis_index = s.basis / v0 * s.growth;
  }
  s.year = static_cast<std::int16_t>(s.year + 1);
  const double rate = lead->appreciation[plan][y];
  f.appreciation = rate * v0;
  s.growth *= 1 + rate;
  f.income = v0 * lead->yield[plan][y];
  s.value = v0 * (1 + rate);
  trust_fees(&f.fee, &f.fee_to_income, lead->princ_fees[plan], lead->inc_fees[plan], lead->flat_fees[plan], s.value,
             f.income);
  split_net_income(f.income, f.fee, new53list->exempt_share[plan][y], new53list->gain_share[plan][y], &f.exempt,
                   &f.gain_income, &f.ordinary);
  f.exempt_bit = (flags.word & SALE_OLD_EXEMPT) ? 1 : 0;
  return f;
}

// Net income added to the value; a loss takes basis by the basis share.
void carry_net(year_state& s, double net) {
  s.value += net;
  if (net < 0) {
    s.value = std::max(s.value, 0.0);
    s.basis = std::max(s.basis + (s.growth != 0 ? s.basis_index / s.growth : 1) * net, 0.0);
  } else {
    s.basis += net;
  }
}

double* slot(void** row, int s) { return static_cast<double*>(row[s]); }
std::int16_t* word_slot(void** row, int s) { return static_cast<std::int16_t*>(row[s]); }

void put(void** row, int s, int y, double x) {
  if (double* a = slot(row, s)) a[y] = x;
}

void start_row(void** row, int years, double principal, std::int16_t year) {
  for (int s = 0; s < yr_year; ++s)
    if (double* a = slot(row, s)) std::fill(a, a + years + 1, 0.0);
  for (int s = yr_year; s <= yr_year_flag; ++s)
    if (std::int16_t* a = word_slot(row, s)) std::fill(a, a + years + 1, std::int16_t{0});
  put(row, yr_value, 0, principal);
  if (std::int16_t* a = word_slot(row, yr_year)) a[0] = year;
}

// What the trust and the no-trust projection alike record of a year: its
// flows, the value after them and the calendar year.
void put_year_flows(void** row, int y, const year_state& s, const year_flows& f) {
  put(row, yr_income, y, f.income);
  put(row, yr_value, y, s.value);
  put(row, yr_fees, y, f.fee);
  put(row, yr_income_fees, y, f.fee_to_income);
  put(row, yr_tax_free, y, f.exempt);
  put(row, yr_appreciation, y, f.appreciation);
  put(row, yr_withdrawn, y, f.withdrawn);
  if (std::int16_t* a = word_slot(row, yr_year)) a[y] = s.year;
}

double sum_slot(void** row, int s, int years) {
  const double* a = slot(row, s);
  double sum = 0;
  if (a)
    for (int y = 0; y <= years; ++y) sum += a[y];
  return sum;
}

}  // namespace

double lead_schedule_payment(int plan, int y, double principal, double previous) {
  const std::int16_t n = lead_term(leadin);
  if (new66list->schedule_type[plan] == 1) {
    if (y == 1) return share_or_dollars(new66list->first_payment[plan], principal);
    // The steps are kept from the second payment year on: step 0 is year 2's
    // change, as the step list shows and edits them.
    const double step = y >= 2 && y - 2 < MAX_YEARS ? new66list->step[plan][y - 2] : 0;
    return is_fraction(step) ? previous * (1 + step) : previous + step;
  }
  if (new66list->schedule_type[plan] == 2) {
    const bool balloon = y > n - new66list->balloon_years[plan];
    return share_or_dollars(balloon ? new66list->balloon_payment[plan] : new66list->regular_payment[plan], principal);
  }
  return 0;
}

lead_year_tax trust_income_tax_fixed_point(const lead_year_income& in) {
  lead_year_tax out;
  const double o = in.ordinary, q = in.gain_income, p = in.payment;
  // The payment is deducted from ordinary income first, then from gain-rate
  // income, then from capital gain.
  const double o1 = std::max(o - p, 0.0);
  const double p1 = std::max(p - o, 0.0);
  const double q1 = std::max(q - p1, 0.0);
  const double p2 = std::max(p1 - q, 0.0);
  const double keep = 1 - gain_exclusion();
  double t = 0, s = 0, previous = 2;
  for (int pass = 1; pass <= TRUST_TAX_MAX_PASSES; ++pass) {
    out.passes = pass;
    const double used = std::max(p + t + s - (o + q + in.exempt), 0.0);
    const double gain = ((1 - in.basis_share) * used + in.realized) * keep;
    double c, m, z;
    if (in.exempt_bit) {
      c = std::max(gain - p, 0.0);
      m = 0;
      z = 0;
    } else {
      c = std::max(gain - p2, 0.0);
      m = o1;
      z = o + q;
    }
    s = std::max((gain + z - p) * in.state_rate, 0.0);
    const double w = c + q1 + m - s;
    t = trust_income_tax(w, c + q1, trust_tax_brackets, in.year) +
        tax_params.niit_rate *
            std::max(std::min(w, w + in.fee + s - top_bracket_start(trust_tax_brackets, in.year)), 0.0);
    out.ordinary_taxable = m;
    out.qualified_taxable = q1;
    out.gain_taxable = c;
    const bool settled = std::fabs(t - previous) < 1;
    previous = t;
    if (settled) break;
  }
  out.state = s;
  out.federal = t;
  out.balance = out.ordinary_taxable - t - s;
  if (out.federal < 0) {
    out.federal = 0;
    out.negative = 1;
  }
  return out;
}

lead_year_tax grantor_income_tax(const lead_year_income& in) {
  lead_year_tax out;
  out.passes = 1;
  const double used = std::max(in.payment - (in.ordinary + in.gain_income + in.exempt), 0.0);
  const double c = (in.realized + (1 - in.basis_share) * used) * (1 - gain_exclusion());
  const double ordinary = in.exempt_bit ? 0 : in.ordinary;
  double tax = ben_income_tax_rate() * ordinary + ben_gain_tax_rate() * (in.gain_income + c);
  if (tax < 0) {
    tax = 0;
    out.negative = 1;
  }
  out.federal = tax;
  out.ordinary_taxable = ordinary;
  out.qualified_taxable = in.gain_income;
  out.gain_taxable = c;
  return out;
}

void project_lead_years(void** row, const leadin_record* lead, lead_results_record* results, lead_totals_record* totals,
                        int plan) {
  const int n = lead_term(lead);
  const char letter = static_cast<char>(lead->char_opt[plan]);
  const bool trust_pays_tax = lead->lead_type == 0 || lead->lead_type == 1;
  const bool schedule = lead_uses_schedule(lead, plan);
  const double principal = results->principal[plan];
  year_state s{principal, totals->cost_basis[plan], 1, 1, lead->yr};
  if (lead->lead_type != 1 && principal != 0) s.basis_index = s.basis / principal;
  start_row(row, n, principal, lead->yr);
  totals->federal_tax[plan] = 0;
  totals->taxable_balance[plan] = 0;
  double payment = 0;
  for (int y = 1; y <= n; ++y) {
    const year_flows f = grow_one_year(s, lead, plan, y);
    if (letter == 'a') {
      payment = schedule ? lead_schedule_payment(plan, y, principal, payment) : results->payment[plan];
    } else if (letter == 'u') {
      payment = results->payment[plan] * f.start_value;
    } else {
      payment = 0;
    }
    // A schedule steps on from the payment due, not from one cut to the value.
    double paid = payment;
    if ((letter == 'a' || letter == 'u') && f.fee + paid > f.income + s.value)
      paid = std::max(f.income + s.value - f.fee, 0.0);

    lead_year_income in;
    in.ordinary = f.ordinary;
    in.gain_income = f.gain_income;
    in.exempt = f.exempt;
    in.fee = f.fee;
    in.payment = paid;
    in.realized = f.realized;
    in.basis_share = s.growth != 0 ? s.basis_index / s.growth : 1;
    in.exempt_bit = f.exempt_bit;
    in.state_rate = lead->state;
    in.year = s.year;
    const lead_year_tax tax = trust_pays_tax ? trust_income_tax_fixed_point(in) : grantor_income_tax(in);
    totals->federal_tax[plan] += tax.federal;
    totals->taxable_balance[plan] += tax.balance;

    double outflow = f.fee + paid;
    if (trust_pays_tax) outflow += tax.federal + tax.state;
    carry_net(s, f.income - outflow);

    put_year_flows(row, y, s, f);
    put(row, yr_tax, y, tax.federal + tax.state);
    put(row, yr_payout, y, paid);
    put(row, yr_ordinary, y, tax.ordinary_taxable);
    put(row, yr_gain, y, tax.gain_taxable);
    put(row, yr_qualified, y, tax.qualified_taxable);
    if (std::int16_t* a = word_slot(row, yr_year_flag)) a[y] = tax.negative;
  }
  totals->final_value[plan] = s.value;
  totals->cost_basis[plan] = s.basis;
  totals->payments[plan] = sum_slot(row, yr_payout, n);
  totals->taxes[plan] = sum_slot(row, yr_tax, n);
  totals->fees[plan] = sum_slot(row, yr_fees, n);
}

void project_no_trust_years(void** row, const leadin_record* lead, lead_results_record* results,
                            lead_totals_record* totals, int plan, double ordinary_rate, double gain_rate) {
  const int n = lead_term(lead);
  const double principal = results->principal[plan];
  year_state s{principal, totals->cost_basis[plan], lead->lead_type == 1 ? 1.0 : lead->cost_basis, 1, lead->yr};
  start_row(row, n, principal, lead->yr);
  for (int y = 1; y <= n; ++y) {
    const year_flows f = grow_one_year(s, lead, plan, y);
    const double tax = f.ordinary * ordinary_rate + (f.gain_income + f.realized) * gain_rate;
    carry_net(s, f.income - (tax + f.fee));
    put_year_flows(row, y, s, f);
    put(row, yr_tax, y, tax);
    put(row, yr_ordinary, y, f.ordinary);
    put(row, yr_gain, y, f.realized);
    put(row, yr_qualified, y, f.gain_income);
  }
  totals->final_value[plan] = s.value;
  totals->cost_basis[plan] = s.basis;
  totals->payments[plan] = 0;
  totals->federal_tax[plan] = 0;
  totals->taxable_balance[plan] = 0;
  totals->taxes[plan] = sum_slot(row, yr_tax, n);
  totals->fees[plan] = sum_slot(row, yr_fees, n);
}
