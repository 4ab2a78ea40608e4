#include "calc/annuity_tiers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calc/annuity_tax.h"
#include "calc/payout_solver.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "shell/numbers.h"

tax_tier tax_tiers[MAX_TAX_TIERS];
std::int16_t tax_tier_count = 0;

namespace {

bool valid_slot(int i) { return i >= 0 && i < MAX_OPTIONS; }

// Whole years of a quotient, truncated toward zero; a quotient beyond any
// year a table could hold is cut, not overflowed.
int whole(double q) {
  if (!std::isfinite(q)) return 0;
  q = std::clamp(q, -30000.0, 30000.0);
  return static_cast<int>(q);
}
}  // namespace

std::int16_t add_tax_tier(int start_year, int finish_year, double capital_gain, double tax_free, double ordinary,
                          double total) {
  if (tax_tier_count >= MAX_TAX_TIERS) return tax_tier_count;
  tax_tier& t = tax_tiers[tax_tier_count];
  t.start_year = static_cast<std::int16_t>(start_year);
  t.finish_year = static_cast<std::int16_t>(finish_year);
  // Every part is a sum of cents; rounding takes off the binary noise only.
  t.capital_gain = to_cents(capital_gain);
  t.tax_free = to_cents(tax_free);
  t.ordinary = to_cents(ordinary);
  t.total = to_cents(total);
  return ++tax_tier_count;
}

void compute_tax_tiers(const tax_tier_inputs& in) {
  tax_tier_count = 0;
  const double A = in.annual, P = in.per_payment, F1 = in.first_payment;
  const double x = in.exclusion_ratio, c = in.charitable_factor, V = in.property_value;
  const double G = in.total_gain, f = in.first_fraction;
  const int n = in.payments > 0 ? in.payments : 1;
  const auto lt = [&](double v) { return share_in_cents(v, in.long_term_share); };
  const auto st = [&](double v) { return share_in_cents_by_rest(v, in.short_term_share); };

  int Y = in.first_year;
  int K = in.first_year_payments;
  // No payment falls in the first year: the tiers start with the next, full.
  if (f == 0 && K == 0) {
    ++Y;
    K = n;
  }
  const double O = to_cents((1 - x) * A);
  const double X = A - O;
  int fs = f == 0 && K == n ? 0 : 1;
  double E = to_cents(K * P + F1);
  double O1 = to_cents((1 - x) * E);
  if (fs == 0) {
    // A full first year still stands alone when it would recover more than
    // half of the investment.
    const double I = to_cents((1 - c) * V);
    if (2 * to_cents(E * x) > I)
      fs = 1;
    else
      E = O1 = 0;
  }
  const int fs0 = fs;

  double gy = 0, gl = 0, gs = 0, g1 = 0, g1l = 0, g1s = 0;
  if (in.yearly_gain > 0) {
    gy = to_cents(in.yearly_gain);
    gl = lt(gy);
    gs = st(gy);
    if (fs == 1) {
      if (in.cost_basis == 0 || X == gy)
        g1 = E - O1;
      else
        g1 = std::clamp(A != 0 ? to_cents(E / A * gy) : 0.0, 0.0, std::max(E - O1, 0.0));
      g1l = lt(g1);
      g1s = st(g1);
    }
  }
  if (fs == 1) add_tax_tier(Y, Y, g1l, E - O1 - g1s - g1l, O1 + g1s, E);

  // Return of the investment: N the offset of the last year with a full
  // exclusion, R what is left of it for the year after.
  double I = to_cents((1 - c) * V);
  int N;
  double R;
  if (X == 0) {
    N = fs - 1;
    R = 0;
    I = 0;
    gy = gl = gs = 0;
  } else {
    const double U = I - (E - O1);
    N = fs + whole(U / X) - 1;
    R = to_cents(U - X * (N + 1 - fs));
    if (std::fabs(X - R) < 0.001) {
      ++N;
      R = 0;
    }
  }

  // Gain reporting: M the offset of the last year with a full year's gain,
  // Q and S the long- and short-term gain left for the year after it.
  int M = -1;
  double Q = 0, S = 0;
  if (gy > 0) {
    M = fs + whole((G - g1) / gy) - 1;
    Q = to_cents(lt(G) - g1l - (M + 1 - fs) * gl);
    S = to_cents(st(G) - g1s - (M + 1 - fs) * gs);
    if (M != 0) {
      if (N != 0) {
        add_tax_tier(Y + fs, Y + std::min(M, N), gl, in.all_gain ? 0 : X - gs - gl, O + gs, A);
        fs = 1;
      }
      if (N < M) {
        add_tax_tier(Y + fs + N, Y + M, gl, R - gl - gs, A - R + gs, A);
        fs = 1;
      }
    }
    if (M < N) {
      add_tax_tier(Y + fs + M, Y + M + 1, Q, X - S - Q, O + S, A);
      Q = S = 0;
    } else if (in.letter != 'c') {
      if (N != M)
        add_tax_tier(Y + fs + M, Y + M + 1, Q, 0, A - Q, A);
      else
        add_tax_tier(Y + fs + M, Y + M + 1, Q, R - Q - S, A - R + S, A);
      Q = S = 0;
    }
    fs = 1;
  }

  if (M + 1 < N) {
    add_tax_tier(Y + fs + M + 1, Y + N, 0, X, O, A);
    fs = 1;
  }

  if (in.letter != 'c') {
    if (M < N) {
      add_tax_tier(Y + fs + N, Y + N + 1, 0, R, A - R, A);
      fs = 1;
    }
    // Every later payment is ordinary income.
    add_tax_tier(Y + fs + std::max(M, N) + 1, TIER_ONWARD, 0, 0, A, A);
    return;
  }

  // A commuted annuity is paid for T years only: place what is left of them.
  const int T = in.commuted_years;
  double L = T * A - E - (N - fs0 + 1) * A;
  if (fs0 == 0 && T == 1) {
    L = A;
    R = std::min(I, A);
  }
  if (L > 0.0049) {
    const double W = std::min(A, L);
    if (W > 0.0049) {
      add_tax_tier(Y + fs + N, Y + fs + N, Q, R - Q - S, W - R + S, W);
      L -= W;
    }
    int k = 0;
    if (L > A) {
      k = whole(L / A);
      add_tax_tier(Y + fs + N + 1, Y + fs + N + k, 0, 0, A, A);
      L -= k * A;
    }
    L = to_cents(L);
    if (L > 0.0049) add_tax_tier(Y + fs + N + k + 1, Y + fs + N + k + 1, 0, 0, L, L);
  }
}

double option_charitable_factor(int i) {
  if (!valid_slot(i)) return 0;
  if (option_is_rle_annuity(i)) return new70list->rle_ga_factor[i];
  return optlist->charity_frac[i];
}

double flex_start_rate(int i, int k) {
  if (!valid_slot(i)) return 0;
  k = std::clamp(k, 0, FLEX_START_YEARS - 1);
  // The work rate is the one valued (lowered when the 10% test asked it);
  // before the engine ran there is only the grown table rate.
  if (flex_work != nullptr) {
    const double rate = flex_work[FLEX_RATE + FLEX_START_YEARS * i + k];
    if (rate != 0) return rate;
  }
  return flexlist->grown_rate[i][k];
}

void calc_annuity_year_payments(int i, double base, double fraction, int k, const char** label, double* annual,
                                double* per_payment, double* first_payment) {
  const int n = valid_slot(i) && optlist->payments[i] > 0 ? optlist->payments[i] : 1;
  *label = "Annuity";
  const double a = to_cents(flex_start_rate(i, k) / 100 * base);
  const double q = to_cents(a / n);
  *annual = a;
  *per_payment = q;
  *first_payment =
      configuration.config_51.partial_payment_basis == 1 ? to_cents(fraction * a / n) : to_cents(fraction * q);
}

double option_first_fraction(int i) {
  if (!valid_slot(i) || !paylist->part_flag[i]) return 0;
  return first_payment_fraction(optlist, paylist, i);
}

tax_tier_inputs common_tier_inputs(int i) {
  if (!valid_slot(i)) return {};
  tax_tier_inputs in;
  in.property_value = option_property_value(i);
  in.cost_basis = option_cost_basis(i);
  in.long_term_share = long_term_gain_share(i);
  in.short_term_share = short_term_gain_share(i);
  in.letter = optlist->optchar[i];
  in.payments = optlist->payments[i] > 0 ? optlist->payments[i] : 1;
  in.commuted_years = optlist->term_pay[i];
  in.first_year = paylist->pay_year[i];
  in.first_year_payments = paylist->full_pay[i];
  in.first_fraction = option_first_fraction(i);
  in.charitable_factor = option_charitable_factor(i);
  return in;
}

tax_tier_inputs option_tier_inputs(int i) {
  if (!valid_slot(i)) return {};
  tax_tier_inputs in = common_tier_inputs(i);
  const char* label = nullptr;
  calc_annuity_payments(optlist, i, new60list->principal[i], in.first_fraction, &label, &in.annual, &in.per_payment,
                        &in.first_payment);
  in.yearly_gain = optlist->gain_per_year[i];
  in.total_gain = optlist->gain_total[i];
  in.exclusion_ratio = exclusion_ratio(optlist, i);
  in.all_gain = optlist->cap_flag[i];
  return in;
}

tax_tier_inputs flex_start_tier_inputs(int i, int k) {
  if (!valid_slot(i)) return {};
  tax_tier_inputs in = common_tier_inputs(i);
  in.first_year = static_cast<std::int16_t>(flexlist->first_start[i] + k);
  const char* label = nullptr;
  calc_annuity_year_payments(i, new60list->principal[i], in.first_fraction, k, &label, &in.annual, &in.per_payment,
                             &in.first_payment);
  flex_start_taxation taxation;
  annuity_tax_for_start_year(&taxation, i, k);
  in.yearly_gain = taxation.gain_per_year;
  in.total_gain = taxation.gain_total;
  in.exclusion_ratio = taxation.exclusion_ratio;
  in.all_gain = taxation.capital_gain;
  return in;
}

bool tier_gain_column(int i, double yearly_gain) { return long_term_gain_share(i) > 0 && yearly_gain > 0; }

bool compute_option_tax_tiers(int i) {
  if (valid_slot(i) && optlist->optchar[i] == 'f') return compute_flex_start_tax_tiers(i, 0);
  const tax_tier_inputs in = option_tier_inputs(i);
  compute_tax_tiers(in);
  return tier_gain_column(i, in.yearly_gain);
}

bool compute_flex_start_tax_tiers(int i, int k) {
  const tax_tier_inputs in = flex_start_tier_inputs(i, k);
  compute_tax_tiers(in);
  return tier_gain_column(i, in.yearly_gain);
}

std::string tax_tier_file_line(const tax_tier& tier, bool gain_column) {
  char line[160];
  std::snprintf(line, sizeof line, "%4d,%4d,%.2f,%.2f,%.2f", tier.start_year, tier.finish_year,
                gain_column ? tier.capital_gain : 0.0, tier.tax_free, tier.ordinary);
  return line;
}

std::string tax_tier_file_text(int i) {
  if (!valid_slot(i) || !option_is_gift_annuity(i)) return {};
  const bool gain = compute_option_tax_tiers(i);
  std::string text;
  for (int t = 0; t < tax_tier_count; ++t) text += tax_tier_file_line(tax_tiers[t], gain) + "\r\n";
  return text;
}

void write_tax_tiers_xml(const tier_xml_writer& xml, bool gain_column, bool flex) {
  if (!xml.open_element || !xml.close_element || !xml.write_amount || !xml.write_int) return;
  const auto name = [&](const char* base) {
    static char buffer[40];
    std::snprintf(buffer, sizeof buffer, flex ? "FGA%s" : "%s", base);
    return static_cast<const char*>(buffer);
  };
  const std::string list = flex ? "FGATaxes" : "Taxes";
  const std::string item = flex ? "FGATax" : "Tax";
  xml.open_element(list.c_str());
  for (int t = 0; t < tax_tier_count; ++t) {
    const tax_tier& tier = tax_tiers[t];
    xml.open_element(item.c_str());
    xml.write_int(name("StartYear"), tier.start_year);
    xml.write_int(name("FinishYear"), tier.finish_year);
    xml.write_amount(name("CapitalGain"), gain_column ? tier.capital_gain : 0.0);
    xml.write_amount(name("Taxfree"), tier.tax_free);
    xml.write_amount(name("Ordinary"), tier.ordinary);
    xml.close_element(item.c_str());
  }
  xml.close_element(list.c_str());
}

void write_option_tax_xml(int i, const tier_xml_writer& xml) {
  if (!valid_slot(i) || !option_is_gift_annuity(i)) return;
  write_tax_tiers_xml(xml, compute_option_tax_tiers(i), false);
  if (optlist->optchar[i] != 'f' || !xml.write_element || !xml.write_rate) return;
  xml.open_element("FGA");
  const int last = std::min(flexlist->last_start[i] - flexlist->first_start[i], FLEX_START_YEARS - 1);
  for (int k = 0; k <= last; ++k) {
    xml.open_element("FGAStartDate");
    xml.write_element("PaymentStartDate", flex_start_date_text(i, flexlist->first_start[i] + k));
    xml.write_rate("FGAPayoutPercent", flex_start_rate(i, k));
    write_tax_tiers_xml(xml, compute_flex_start_tax_tiers(i, k), true);
    xml.close_element("FGAStartDate");
  }
  xml.close_element("FGA");
}

tier_xml_writer tier_xml_hooks;
