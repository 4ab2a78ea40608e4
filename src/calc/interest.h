#pragma once
// Compounding and discounting at a yearly rate, present values of yearly
// series, and the yearly fees of a trust. Rates are fractions per year; a
// series of count n holds n + 1 values, year 0 being the year of the gift.
#include <cstdint>

double compound_value(double amount, double rate, std::int16_t years);
double discount_by_rate(double amount, double rate, std::int16_t years);
// The amount itself when the rate or the years are 0.
double discount_value(double amount, double rate, std::int16_t years);
double present_value_series(const double* series, std::int16_t count, double rate);
// b[i] = a[i] / (1 + r)^i for i = 0 to count; returns count + 1.
int discount_series(const double* series, double* out, std::int16_t count, double rate);

// One year's fees on a principal and its income. The flat fee is a minimum
// fee or a base fee by the configuration; each kind of fee is charged to
// income by its configured share.
void trust_fees(double* total_fee, double* fee_to_income, double principal_fee_rate, double income_fee_rate,
                double flat_fee, double principal, double income);
// Income net of fees split into a part A, a part B (each by its fraction
// when positive) and the rest.
void split_net_income(double income, double total_fee, double fraction_a, double fraction_b, double* part_a,
                      double* part_b, double* rest);
