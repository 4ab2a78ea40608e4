#include "calc/interest.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"

double compound_value(double amount, double rate, std::int16_t years) { return amount * std::pow(1.0 + rate, years); }

double discount_by_rate(double amount, double rate, std::int16_t years) { return amount / std::pow(1.0 + rate, years); }

double discount_value(double amount, double rate, std::int16_t years) {
  if (rate == 0 || years == 0) return amount;
  return discount_by_rate(amount, rate, years);
}

double present_value_series(const double* series, std::int16_t count, double rate) {
  double sum = 0;
  for (int i = 0; i <= count; ++i) sum += series[i] / std::pow(1.0 + rate, i);
  return sum;
}

int discount_series(const double* series, double* out, std::int16_t count, double rate) {
  for (int i = 0; i <= count; ++i) out[i] = rate == 0 ? series[i] : series[i] / std::pow(1.0 + rate, i);
  return count + 1;
}

void trust_fees(double* total_fee, double* fee_to_income, double principal_fee_rate, double income_fee_rate,
                double flat_fee, double principal, double income) {
  double p = std::max(principal_fee_rate * principal, 0.0);
  double i = std::max(income_fee_rate * income, 0.0);
  double f = std::min(flat_fee, std::max(principal, 0.0) + std::max(income, 0.0));
  if (config_header->flat_fee_base == 0) f = std::max(f - p - i, 0.0);  // a minimum fee
  *total_fee = p + i + f;
  *fee_to_income = p * new_header->principal_fee_to_income + i * new_header->income_fee_to_income +
                   f * new_header->flat_fee_to_income;
}

void split_net_income(double income, double total_fee, double fraction_a, double fraction_b, double* part_a,
                      double* part_b, double* rest) {
  double net = income - total_fee;
  *part_a = fraction_a > 0 ? fraction_a * net : 0;
  *part_b = fraction_b > 0 ? fraction_b * net : 0;
  *rest = income - *part_a - *part_b - total_fee;
}
