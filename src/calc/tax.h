#pragma once
// Tax computation: blended income and capital gains rates, the federal gift
// and estate tax with prior gifts and a deceased spouse's unused exclusion,
// trust income tax, exclusions, the default GST exemption and the reserve
// basis of the California reserve test. Rates are fractions.
#include <cstdint>
#include <string>

#include "calc/tax_tables.h"

// Blended federal, net investment income and state rate: s + (1 - s)(f + a)
// when state tax is assumed deductible, else f + a + s.
double blended_tax_rate(double federal, double surtax, double state, bool state_deductible);

// Blended rates of the case (donor and beneficiary; the yearly forms take the
// projection year index 0 to 75).
double donor_income_tax_rate();
double donor_deduction_tax_rate();
double donor_gain_tax_rate();
double ben_income_tax_rate();
double ben_gain_tax_rate();
double ben_income_tax_rate_of_year(int i);
double ben_gain_tax_rate_of_year(int i);

// Tax of an amount on the year's row of a bracket table, by linear
// interpolation between its points (the top segment extended).
double schedule_tax(double amount, const tax_schedule_row* table, std::int16_t year);
double top_marginal_rate(std::int16_t year);

double transfer_tax_credit(const exclusion_row* exclusions, const tax_schedule_row* schedule, double spousal,
                           int add_spousal, std::int16_t year);
// out: the amount, the tentative tax, the tax payable on prior gifts, the
// credit, the basic exclusion of the year; untouched when amount <= 0.
double transfer_tax(double amount, double prior, double spousal, int add_spousal, std::int16_t year,
                    const tax_schedule_row* schedule, const exclusion_row* exclusions, double* out_amount,
                    double* out_tentative, double* out_prior_tax, double* out_credit, double* out_exclusion);

double gift_tax(double taxable_gift, double prior_gifts, double spousal, std::int16_t year);
double estate_tax(double taxable_estate, double prior_gifts, double spousal, std::int16_t year);
double gift_tax_detail(double taxable_gift, double prior_gifts, double spousal, std::int16_t year, double* out_amount,
                       double* out_tentative, double* out_prior_tax, double* out_credit, double* out_exclusion);
double estate_tax_detail(double taxable_estate, double prior_gifts, double spousal, std::int16_t year,
                         double* out_amount, double* out_tentative, double* out_prior_tax, double* out_credit,
                         double* out_exclusion);

double trust_income_tax(double income, double gain, const tax_schedule_row* table, std::int16_t year);
double top_bracket_start(const tax_schedule_row* table, std::int16_t year);

int gift_year_after_2010(std::int16_t year);
int estate_year_after_2010(std::int16_t year);
int gift_has_spousal_exclusion(double spousal, std::int16_t year);
int estate_has_spousal_exclusion(double spousal, std::int16_t year);
double gift_exclusion_amount(std::int16_t year);
double estate_exclusion_amount(std::int16_t year);
// The last year of the estate exclusion table in use: later years take its
// amount as it stands, although the law indexes it for inflation.
std::int16_t exclusion_table_last_year();
// What every page and report calls the exclusion of a year: "Basic
// exclusion" after 2010, "Applicable exclusion" before, and past the tax
// table's last row "Unindexed 2026 exclusion" (that row's year), since the
// amount is then the last row's as it stands although the law indexes it
// for inflation. `title` capitalises it for a report's row label.
std::string exclusion_name(std::int16_t year, bool title = false);
double gift_applicable_exclusion(double spousal, std::int16_t year);
double estate_applicable_exclusion(double spousal, std::int16_t year);
double portable_exclusion(double taxable_estate, std::int16_t year_of_death);
double remaining_estate_exclusion(double taxable_estate, std::int16_t year);
double lookup_year_table(const exclusion_row* exclusions, std::int16_t year);
double project_rate_to_year(std::int16_t base_year, std::int16_t year, double value);

// GST exemption of today's year (the platform clock).
double default_gst_exemption();
// Reserve basis by the case's discount-rate month index (totlist->life_off).
void select_reserve_basis();
void select_reserve_basis_for_month(std::int16_t month_index);
