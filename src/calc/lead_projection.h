#pragma once
// The yearly projection of a lead-trust plan over its term: income and
// appreciation, gains realized by sales and turnover, fees, the payment to the
// charity, the trust's own income tax (non-grantor and testamentary trusts) or
// the donor's tax on the trust's income (grantor kinds), and the value and
// basis carried to the next year. The no-trust comparison is projected the
// same way with the donor taxed at fixed rates.
//
// Year y of a plan reads the plan's inputs at index y (1 to the term); element
// 0 of each yearly array holds the start.
#include <cstdint>

#include "calc/result_records.h"

struct leadin_record;
struct lead_results_record;
struct lead_totals_record;

// Longest term the yearly inputs hold.
inline constexpr int MAX_LEAD_YEARS = MAX_YEARS - 1;

// The term of the case's lead trusts, kept within 0 to MAX_LEAD_YEARS.
std::int16_t lead_term(const leadin_record* lead);

// The payment of a stepped or balloon schedule in year y (1 to the term) on
// principal P, given the payment of the year before; fractions (0 to 1) are
// shares of P, other values dollars.
double lead_schedule_payment(int plan, int y, double principal, double previous);

// One year of a trust's income as its tax step sees it.
struct lead_year_income {
  double ordinary = 0;          // O: ordinary income net of fees
  double gain_income = 0;       // Q: income taxed at the capital gain rate
  double exempt = 0;            // X: tax-exempt income
  double fee = 0;               // F: total fee
  double payment = 0;           // P: payment to the charity
  double realized = 0;          // R: gain realized by a sale or turnover
  double basis_share = 1;       // k / g: the basis share of the value
  std::int16_t exempt_bit = 0;  // the year's old tax-exempt bit
  double state_rate = 0;        // the trust's state income tax rate
  std::int16_t year = 0;        // calendar year
};

struct lead_year_tax {
  double federal = 0;            // T
  double state = 0;              // S
  double ordinary_taxable = 0;   // M
  double qualified_taxable = 0;  // Q': gain-rate income left after the payment
  double gain_taxable = 0;       // C
  double balance = 0;            // M - T - S
  std::int16_t negative = 0;     // a negative tax was stored as 0
  int passes = 0;                // passes of the fixed point
};

// A trust's tax depends on the principal it uses to pay the tax, so it is
// repeated until the federal tax settles within a dollar; the passes are
// capped (the map is a contraction, it settles in a few).
inline constexpr int TRUST_TAX_MAX_PASSES = 100;
lead_year_tax trust_income_tax_fixed_point(const lead_year_income& in);
// The donor's tax on a grantor trust's income: ordinary income at the
// beneficiary's (here the donor's) rate, gain-rate income and taxable gain
// at the gain rate; the payment is not deducted.
lead_year_tax grantor_income_tax(const lead_year_income& in);

// Plans a, u and r: the plan's yearly row, the principal in results field 2
// and the starting basis in the totals; writes the rows and the totals.
void project_lead_years(void** row, const leadin_record* lead, lead_results_record* results, lead_totals_record* totals,
                        int plan);
// Plan n at the given ordinary and gain rates.
void project_no_trust_years(void** row, const leadin_record* lead, lead_results_record* results,
                            lead_totals_record* totals, int plan, double ordinary_rate, double gain_rate);
