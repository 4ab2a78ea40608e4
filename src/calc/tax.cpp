#include "calc/tax.h"

#include <algorithm>
#include <string>

#include "calc/mortality_data.h"
#include "case/case_records.h"
#include "shell/dates.h"

namespace {

int clamp_year_index(int i) { return std::clamp(i, 0, MAX_YEARS - 1); }

double surtax_if(std::int16_t applies) { return applies != 0 ? tax_params.niit_rate : 0.0; }

}  // namespace

double blended_tax_rate(double federal, double surtax, double state, bool state_deductible) {
  if (state_deductible) return state + (1.0 - state) * (federal + surtax);
  return federal + surtax + state;
}

double donor_income_tax_rate() {
  double surtax = surtax_if(new67list->donor_niit);
  // An estate plan funded with a retirement plan is not investment income.
  if (totlist->prog_num == PROGRAM_LIFE_INCOME && bldlist->plan_type == PLAN_TESTAMENTARY_IRD &&
      newlist->retirement_plan != 0)
    surtax = 0;
  return blended_tax_rate(totlist->donor_bracket, surtax, new67list->donor_state_rate,
                          new75list->donor_state_deductible != 0);
}

double donor_deduction_tax_rate() {
  // The deduction saves state tax only where the state allows it.
  if (new67list->state_deduction == 0) return totlist->donor_bracket;
  return blended_tax_rate(totlist->donor_bracket, 0.0, new67list->donor_state_rate,
                          new75list->donor_state_deductible != 0);
}

double donor_gain_tax_rate() {
  return blended_tax_rate(totlist->dcap_bracket, surtax_if(new67list->donor_niit), new67list->donor_state_gain_rate,
                          new75list->donor_state_deductible != 0);
}

double ben_income_tax_rate() {
  return blended_tax_rate(totlist->ben_bracket, surtax_if(new67list->ben_niit), new67list->ben_state_rate,
                          new75list->ben_state_deductible != 0);
}

double ben_gain_tax_rate() {
  return blended_tax_rate(totlist->bcap_bracket, surtax_if(new67list->ben_niit), new67list->ben_state_gain_rate,
                          new75list->ben_state_deductible != 0);
}

double ben_income_tax_rate_of_year(int i) {
  i = clamp_year_index(i);
  return blended_tax_rate(bldlist->ben_bracket[i], surtax_if(new67list->year_niit[i]), new67list->year_state_rate[i],
                          new75list->year_state_deductible[i] != 0);
}

double ben_gain_tax_rate_of_year(int i) {
  i = clamp_year_index(i);
  return blended_tax_rate(new53list->year_gain_bracket[i], surtax_if(new67list->year_niit[i]),
                          new67list->year_state_gain_rate[i], new75list->year_state_deductible[i] != 0);
}

double schedule_tax(double amount, const tax_schedule_row* table, std::int16_t year) {
  if (amount <= 0) return 0;
  const tax_schedule_row& r = schedule_row_for_year(table, year);
  if (r.count < 2 || r.points == nullptr) return 0;
  int j = 1;
  while (j < r.count - 1 && r.points[j].amount <= amount) ++j;
  const tax_point& a = r.points[j - 1];
  const tax_point& b = r.points[j];
  double tax = a.tax + (amount - a.amount) * (b.tax - a.tax) / (b.amount - a.amount);
  return tax < 0 ? 0 : tax;
}

double top_marginal_rate(std::int16_t year) {
  select_tax_tables();
  if (year == 2010) return 0;
  const tax_schedule_row& r = schedule_row_for_year(active_estate_schedule, year);
  if (r.count < 2) return 0;
  const tax_point& a = r.points[r.count - 2];
  const tax_point& b = r.points[r.count - 1];
  return (b.tax - a.tax) / (b.amount - a.amount);
}

double transfer_tax_credit(const exclusion_row* exclusions, const tax_schedule_row* schedule, double spousal,
                           int add_spousal, std::int16_t year) {
  const exclusion_row& r = exclusion_row_for_year(exclusions, year);
  if (add_spousal != 0) return schedule_tax(r.exclusion + spousal, schedule, year);
  return r.credit;
}

double transfer_tax(double amount, double prior, double spousal, int add_spousal, std::int16_t year,
                    const tax_schedule_row* schedule, const exclusion_row* exclusions, double* out_amount,
                    double* out_tentative, double* out_prior_tax, double* out_credit, double* out_exclusion) {
  if (amount <= 0) return 0;
  double tentative = schedule_tax(amount + prior, schedule, year);
  double prior_tax = schedule_tax(prior, schedule, year);
  // Prior gifts were sheltered by the gift credit, also when an estate is taxed.
  double prior_credit =
      transfer_tax_credit(active_gift_exclusions, schedule, spousal, gift_year_after_2010(year), year);
  double prior_payable = std::max(prior_tax - prior_credit, 0.0);
  double credit = transfer_tax_credit(exclusions, schedule, spousal, add_spousal, year);
  double tax = std::max(tentative - prior_payable - credit, 0.0);
  if (out_amount != nullptr) *out_amount = amount;
  if (out_tentative != nullptr) *out_tentative = tentative;
  if (out_prior_tax != nullptr) *out_prior_tax = prior_payable;
  if (out_credit != nullptr) *out_credit = credit;
  if (out_exclusion != nullptr) *out_exclusion = lookup_year_table(exclusions, year);
  return tax;
}

double gift_tax_detail(double taxable_gift, double prior_gifts, double spousal, std::int16_t year, double* out_amount,
                       double* out_tentative, double* out_prior_tax, double* out_credit, double* out_exclusion) {
  select_tax_tables();
  return transfer_tax(taxable_gift, prior_gifts, spousal, gift_year_after_2010(year), year, active_gift_schedule,
                      active_gift_exclusions, out_amount, out_tentative, out_prior_tax, out_credit, out_exclusion);
}

double estate_tax_detail(double taxable_estate, double prior_gifts, double spousal, std::int16_t year,
                         double* out_amount, double* out_tentative, double* out_prior_tax, double* out_credit,
                         double* out_exclusion) {
  select_tax_tables();
  return transfer_tax(taxable_estate, prior_gifts, spousal, estate_year_after_2010(year), year, active_estate_schedule,
                      active_estate_exclusions, out_amount, out_tentative, out_prior_tax, out_credit, out_exclusion);
}

double gift_tax(double taxable_gift, double prior_gifts, double spousal, std::int16_t year) {
  return gift_tax_detail(taxable_gift, prior_gifts, spousal, year, nullptr, nullptr, nullptr, nullptr, nullptr);
}

double estate_tax(double taxable_estate, double prior_gifts, double spousal, std::int16_t year) {
  return estate_tax_detail(taxable_estate, prior_gifts, spousal, year, nullptr, nullptr, nullptr, nullptr, nullptr);
}

double trust_income_tax(double income, double gain, const tax_schedule_row* table, std::int16_t year) {
  if (income <= 0) return 0;
  const tax_schedule_row& r = schedule_row_for_year(table, year);
  if (year > 1990 && gain > 0 && r.threshold >= 0 && r.threshold < r.count) {
    double bound = r.points[r.threshold].amount;
    if (income > bound) {
      bound = std::max(bound, income - gain);
      double tax = schedule_tax(bound, table, year) + (income - bound) * tax_params.capital_gain_rate;
      return std::max(tax, 0.0);
    }
  }
  return std::max(schedule_tax(income, table, year), 0.0);
}

double top_bracket_start(const tax_schedule_row* table, std::int16_t year) {
  const tax_schedule_row& r = schedule_row_for_year(table, year);
  if (r.count < 2) return 0;
  return r.points[r.count - 2].amount;
}

int gift_year_after_2010(std::int16_t year) { return year > 2010 ? 1 : 0; }
int estate_year_after_2010(std::int16_t year) { return year > 2010 ? 1 : 0; }

int gift_has_spousal_exclusion(double spousal, std::int16_t year) {
  return spousal > 0 && gift_year_after_2010(year) ? 1 : 0;
}
int estate_has_spousal_exclusion(double spousal, std::int16_t year) {
  return spousal > 0 && estate_year_after_2010(year) ? 1 : 0;
}

double gift_exclusion_amount(std::int16_t year) {
  select_tax_tables();
  return lookup_year_table(active_gift_exclusions, year);
}

double estate_exclusion_amount(std::int16_t year) {
  select_tax_tables();
  return lookup_year_table(active_estate_exclusions, year);
}

std::int16_t exclusion_table_last_year() {
  select_tax_tables();
  return exclusion_last_year(active_estate_exclusions);
}

std::string exclusion_name(std::int16_t year, bool title) {
  // The built-in rows alone (the tax settings not read) end in 2011: only
  // the rows the settings add are the table a user keeps up to date.
  const std::int16_t last = exclusion_table_last_year();
  if (last >= 2012 && year > last) return "Unindexed " + std::to_string(last) + (title ? " Exclusion" : " exclusion");
  if (estate_year_after_2010(year)) return title ? "Basic Exclusion" : "Basic exclusion";
  return title ? "Applicable Exclusion" : "Applicable exclusion";
}

double gift_applicable_exclusion(double spousal, std::int16_t year) {
  double amount = gift_exclusion_amount(year);
  return gift_year_after_2010(year) ? amount + spousal : amount;
}

double estate_applicable_exclusion(double spousal, std::int16_t year) {
  double amount = estate_exclusion_amount(year);
  return estate_year_after_2010(year) ? amount + spousal : amount;
}

double portable_exclusion(double taxable_estate, std::int16_t year_of_death) {
  if (year_of_death <= 2010) return 0;
  return remaining_estate_exclusion(taxable_estate, year_of_death);
}

double remaining_estate_exclusion(double taxable_estate, std::int16_t year) {
  return std::max(estate_exclusion_amount(year) - taxable_estate, 0.0);
}

double lookup_year_table(const exclusion_row* exclusions, std::int16_t year) {
  return std::max(exclusion_row_for_year(exclusions, year).exclusion, 0.0);
}

double project_rate_to_year(std::int16_t, std::int16_t, double value) { return value; }

double default_gst_exemption() {
  std::int16_t year = 0, month = 0, day = 0;
  get_today(&year, &month, &day);
  if (year < 2004) return tax_params.gst_exemption_before_2004;
  if (year <= 2005) return 1500000;
  if (year <= 2008) return 2000000;
  if (year == 2009) return 3500000;
  return tax_params.gst_exemption_from_2010;
}

void select_reserve_basis_for_month(std::int16_t month_index) {
  // Month 189 is January 2005, from which the Annuity 2000 table applies.
  if (month_index > 188) {
    engine_params.reserve_male_qx = annuity2000_male_qx;
    engine_params.reserve_female_qx = annuity2000_female_qx;
    tax_params.reserve_interest_rate = 0.045;
  } else {
    engine_params.reserve_male_qx = table_1983a_male_qx;
    engine_params.reserve_female_qx = table_1983a_female_qx;
    tax_params.reserve_interest_rate = 0.06;
  }
  engine_params.reserve_ages = 117;
  tax_params.reserve_margin = 1.15;
}

void select_reserve_basis() { select_reserve_basis_for_month(totlist->life_off); }
