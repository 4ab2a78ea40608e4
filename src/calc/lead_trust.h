#pragma once
// The lead-trust engine of the lead trust program: for up to three plans (a
// lead annuity trust, a lead unitrust, a regular irrevocable trust, or no
// trust) the principal placed in the trust, the payout and the charitable
// deduction, the gift or estate tax with the capital gains tax of raising the
// gift tax, the generation-skipping transfer tax at the end of the term and
// the estate consequences; then the yearly projection of each plan.
//
// The factors are checked against IRS Table B (term certain) at 5.0%.
#include <cstdint>

#include "calc/result_records.h"

struct leadin_record;

// Per-plan results: each field holds one double per plan, so value k of plan
// i is element 3k + i of the record seen as 75 doubles (the pages read it so).
struct lead_results_record {
  double total_cost[3];  // principal plus taxes, or the amount matched
  double principal[3];   // principal placed in the trust
  double gift_tax[3];
  double payment[3];             // annual payment of a level annuity, or the unitrust rate
  double payout_rate[3];         // fraction of the principal
  double deduction[3];           // charitable deduction in dollars
  double factor[3];              // deduction factor
  double reserved[3];            // always 0
  double estate_tax[3];          // estate tax without the plan's effect
  double estate_tax_saved[3];    // by a testamentary plan
  double estate_tax_added[3];    // estate tax attributable to the plan
  double remainder_gain_tax[3];  // gain rate x (final value - basis)
  double gift_tax_gain_tax[3];   // on property sold to pay the gift tax
  double gst_exempt[3];          // GST exempt amount
  double gst_exemption[3];       // GST exemption allocated (grown for an annuity trust)
  double gst_ratio[3];           // GST inclusion ratio
  double gst_tax[3];
  double income_tax_saving[3];  // of the deduction (grantor kinds)
  double taxable_gift[3];
  double net_cost[3];  // principal + gift tax - income tax saving
  double estate_with_remainder[3];
  double estate_after_gift[3];
  double adjusted_taxable_gifts[3];
  double gift_exclusion[3];    // gift applicable exclusion of the first year
  double estate_exclusion[3];  // estate applicable exclusion of the last year
};
static_assert(sizeof(lead_results_record) == 75 * sizeof(double));

// Per-plan totals of the projection (value k of plan i at element 3k + i).
struct lead_totals_record {
  double final_value[3];      // of the trust, or of the property kept
  double cost_basis[3];       // basis at the start, carried to the end by the projection
  double federal_tax[3];      // sum of the yearly federal income tax
  double taxable_balance[3];  // sum of the yearly taxable balance left after tax
  double payments[3];
  double unused[3];
  double taxes[3];  // sum of the yearly taxes
  double fees[3];
};
static_assert(sizeof(lead_totals_record) == 24 * sizeof(double));

// The case's results, overwritten by each computation of the program.
extern lead_results_record lead_results;
extern lead_totals_record lead_totals;

// The computation of every plan of the case: allocates the yearly arrays of
// the table, copies the payout inputs into the results and projects each plan
// (a testamentary trust by its own rules); principal method 2 funds every
// plan after the first with the first plan's total cost.
void compute_lead_trusts(leadin_record* lead, yearly_table& yearly, lead_totals_record* totals,
                         lead_results_record* results, double irs_rate);
// One plan of a living donor, or of a testamentary trust. With solve 0 the
// payout input in the results is used as it stands and nothing is stored back
// into the case.
void project_lead_trust(leadin_record* lead, void** row, lead_totals_record* totals, lead_results_record* results,
                        int plan, double irs_rate, std::int16_t solve);
void project_testamentary_lead_trust(leadin_record* lead, void** row, lead_totals_record* totals,
                                     lead_results_record* results, int plan, double irs_rate, std::int16_t solve);

// The principal, payout, deduction and transfer tax of one plan: of a living
// donor (principal methods 0 and 3 search the principal of a non-grantor
// trust so that principal plus taxes make the amount), or funded at the
// donor's death. A principal the search cannot bracket is a fatal error.
void solve_lead_principal(leadin_record* lead, lead_totals_record* totals, lead_results_record* results, int plan,
                          double irs_rate, std::int16_t solve);
void solve_testamentary_principal(leadin_record* lead, lead_totals_record* totals, lead_results_record* results,
                                  int plan, double irs_rate, std::int16_t solve);
// The bisection of the principal halves [A/2, A]; past this many steps the
// doubles can no longer be split and the principal is not found.
inline constexpr int PRINCIPAL_SEARCH_MAX_STEPS = 200;
// The estate tax of a testamentary trust depends on itself through the
// deduction and the rest of the estate; the iteration is capped.
inline constexpr int TESTAMENTARY_MAX_PASSES = 200;

// Reports "donor's estate of $E is less than principal of $P." with the
// flags and returns 1 when the principal exceeds the donor's estate (not for
// a grantor trust); else 0.
std::int16_t check_donor_estate(unsigned flags);
// leadin->pay_cg for non-grantor and super grantor trusts, else 0.
std::int16_t lead_trust_pay_cg();
// 1 for an annuity plan paid by a stepped or balloon schedule.
std::int16_t lead_uses_schedule(const leadin_record* lead, int plan);

// Factors. p a rate (0 to 1) or dollars a year, n years, IRS rate i.
// p x (1 - (1 + i)^-n) / i, or p x n at a rate of 0.
double annuity_certain_factor(double p, std::int16_t n, double i);
// 1 - (1 - p / (1 + i))^n, at most 1 (not rounded).
double unitrust_lead_factor(double p, std::int16_t n, double i);
// The factor (rounded to the factor precision) and, for a dollar annuity, the
// dollar deduction; a rate leaves the dollar deduction to the caller (0).
void lead_payout_factor(char plan_letter, double p, std::int16_t n, double i, double* factor, double* deduction);
// Present value at rate i of a stepped or balloon schedule on principal P.
double schedule_present_value(int plan, double principal, std::int16_t n, double i);
// The plan's target deduction is not reached by the share s.
bool below_target_deduction(double share, int plan);

// Target solvers: the payout of a level annuity or unitrust (returned; with
// `store` written into leadin->annuity), and the first payment of a stepped
// schedule or the balloon payment (written into new66list).
double solve_payout_for_target(char plan_letter, int plan, std::int16_t n, double i, bool store);
void solve_schedule_for_target(int plan, double principal, std::int16_t n, double i);

// GST of an amount passing at `year` with exemption X.
struct lead_gst {
  double exempt = 0;
  double exemption = 0;  // allocated, grown for an annuity trust
  double ratio = 0;
  double tax = 0;
};
lead_gst gst_on_amount(double amount, double exemption, std::int16_t year);
lead_gst gst_on_remainder(double base, double final_value, double exemption, std::int16_t year);
lead_gst gst_on_annuity_trust(double final_value, double exemption, double irs_rate, std::int16_t n, std::int16_t year);
