#pragma once
// The estate diagram pages of the life income projection program: Estate
// with Charitable Plan and Estate without Charitable Plan, each as a
// box-and-arrow diagram and as picture-style Numbers and How It Works
// diagrams. The box-and-arrow pages are drawn here; the picture pages choose
// among the picture diagrams (estate_picture_diagrams.h and the estate flow
// diagrams) by the case's estate plan.
//
// Every producer sets the whole geometry it draws with on each call, so a
// page drawn alone (a page range printed, one page exported) is the page
// drawn after the others.
#include <cstdint>

#include "calc/result_records.h"
#include "case/case_records.h"

std::int16_t draw_estate_with_plan_diagram(std::int16_t row, std::int16_t page);
std::int16_t draw_estate_with_plan_numbers(std::int16_t row, std::int16_t page);
std::int16_t draw_estate_with_plan_how_it_works(std::int16_t row, std::int16_t page);
std::int16_t draw_estate_without_plan_diagram(std::int16_t row, std::int16_t page);
std::int16_t draw_estate_without_plan_numbers(std::int16_t row, std::int16_t page);
std::int16_t draw_estate_without_plan_how_it_works(std::int16_t row, std::int16_t page);

// Registers the six rows.
void register_estate_diagram_pages();

// The estate figures the diagrams show, by name, from where the engine's
// estate projection and testamentary comparison leave them. The same
// figures the estate pages print, so a diagram and its page agree.
namespace estate_values {
// Without a plan (the simple will and the trust plan).
inline double first_death_estate() { return bldlist->estate_figures[0]; }
inline double survivor_assets() { return bldlist->estate_figures[1]; }
inline double first_death_costs() { return bldlist->estate_figures[2]; }
inline double first_death_tax() { return bldlist->estate_figures[3]; }
inline double family_total_will() { return bldlist->estate_figures[4]; }
inline double second_costs_will() { return bldlist->estate_figures[6]; }
inline double second_tax_will() { return bldlist->estate_figures[7]; }
inline double shelter_trust() { return bldlist->estate_figures[8]; }
inline double marital_trust() { return bldlist->estate_figures[9]; }
inline double second_costs_trust() { return bldlist->estate_figures[12]; }
inline double second_tax_trust() { return bldlist->estate_figures[13]; }
inline double family_total_trust() { return bldlist->estate_figures[14]; }

// With projected option i (0 to 2).
inline double plan_field(int n, int i) { return bldlist->plan_estate_figures[n - 1][i]; }
inline double insured_benefit(int i) { return bldlist->insure_flag[i] ? bldlist->death_benefit[i] : 0.0; }
// The donor's (and the second person's) assets today after the gift, with
// the reinvested tax savings.
inline double estate_after_gift(int i) { return plan_field(1, i) + plan_field(30, i); }
inline double second_after_gift(int i) { return plan_field(2, i) + plan_field(31, i); }
inline double survivor_assets_plan(int i) { return plan_field(6, i); }
inline double first_death_costs_plan(int i) { return plan_field(9, i); }
inline double first_death_tax_plan(int i) { return plan_field(10, i); }
// The credit shelter trust; a single person's trust for the heir, with the
// insurance proceeds paid into it.
inline double shelter_trust_plan(int i) {
  return plan_field(19, i) + (bldlist->estate_type == ESTATE_SINGLE_PERSON ? insured_benefit(i) : 0.0);
}
// The marital share: the assets outside the credit shelter trust with the
// decedent's accounts and retained property.
inline double marital_trust_plan(int i) {
  return plan_field(20, i) + plan_field(32, i) + plan_field(33, i) + plan_field(46, i);
}
inline double second_costs_plan(int i) { return plan_field(21, i); }
inline double second_tax_plan(int i) { return plan_field(22, i); }
inline double family_total_plan(int i) { return plan_field(23, i); }

// The estate plan's horizon: the years to the last death it assumes (the
// donor's alone for a survivor), the years the totals to the family are at.
inline int last_death_years() {
  return bldlist->first_years + (bldlist->estate_type == ESTATE_SURVIVOR ? 0 : bldlist->second_years);
}
// The payments of option i that the donors spend rather than keep in the
// estate (all the after-tax payments when no income is reinvested, else the
// part spent), in present value over the years to the last death or the
// projection's end when that comes first: the totals to the family leave
// them out.
double payments_spent(int i);
// The years payments_spent covers.
int payments_spent_years();

inline double gross_principal(int i) { return bldlist->totals[0][i]; }
inline double net_principal(int i) { return bldlist->totals[1][i]; }
inline double tax_savings(int i) { return bldlist->totals[3][i]; }

// The testamentary plan of option i and the bequest to the family.
inline double total_estate(int i) { return estate_plan_results[39 + i]; }
inline double estate_taxes(int i) { return estate_plan_results[48 + i]; }
inline double income_tax(int i) { return estate_plan_results[12 + i]; }
inline double taxes_on_principal(int i) { return estate_plan_results[15 + i]; }
inline double effective_tax_rate(int i) { return estate_plan_results[18 + i]; }
inline double net_remaining_estate(int i) { return estate_plan_results[21 + i]; }
inline double bequest_total_estate() { return estate_plan_results[78]; }
inline double bequest_estate_tax() { return estate_plan_results[81]; }
inline double bequest_federal_tax() { return estate_plan_results[85]; }
inline double bequest_state_tax() { return estate_plan_results[86]; }
inline double bequest_excess_tax() { return estate_plan_results[64]; }
inline double bequest_property_estate_tax() { return estate_plan_results[65]; }
inline double bequest_property_federal_tax() { return estate_plan_results[90]; }
inline double bequest_property_state_tax() { return estate_plan_results[89]; }
inline double bequest_gst_tax() { return estate_plan_results[66]; }
inline double bequest_income_tax() { return estate_plan_results[67]; }
inline double bequest_total_taxes() { return estate_plan_results[68]; }
inline double bequest_effective_rate() { return estate_plan_results[69]; }
inline double bequest_remaining_estate() { return estate_plan_results[70]; }
inline double net_bequest() { return estate_plan_results[74]; }
}  // namespace estate_values
