#pragma once
// The pages of the lead trust program: the payout text of a plan, the family
// benefit and the benefit to the organization, the row writers and column
// heads of its tables, and the page producers of the Benefits and Tax
// Consequences, Summary of Benefits and Cash Flow Comparison pages.
#include <cstdint>
#include <functional>
#include <string>

#include "calc/lead_trust.h"
#include "calc/result_records.h"

// The payout of plan `plan`: a level payout rate with the fewest decimals up
// to `decimals` (empty at 0), "Step" or "Balloon"; with `with_name` a blank
// (after a non-empty text) and the plan's long name follow.
std::string lead_payout_text(int plan, int decimals, bool with_name);

// x discounted over the whole term (unchanged at a rate or term of 0), and
// the present value of yearly slot `slot` of plan `plan` over years 0..term.
double lead_pv(double x);
double lead_pvs(int plan, int slot);

// Net benefit of plan `plan` to the family (to the donor for a grantor
// trust); `less_gain_tax` subtracts the potential capital gains tax.
double lead_family_benefit(int plan, bool less_gain_tax);
// The present value of the plan's payments to the organization.
double lead_organization_benefit(int plan);

// Row writers: a 30-column label at `left`, then one cell per plan of
// 42 / max(plans, 2) columns.
void print_lead_amount_row(const char* label, const double* values, int plans, int left, bool dollar = true);
void print_lead_flagged_amount_row(const char* label, const double* values, const bool* show, int plans, int left);
void print_lead_amount_row_blank_zero(const char* label, const double* values, int plans, int left);
void print_lead_factor_row(const char* label, const double* values, int plans, int left);
// The four head rows of the summary tables (payout, caption words).
void print_lead_plan_heads(int plans, int column, int width);

std::int16_t benefits_and_tax_page(std::int16_t id, std::int16_t page_index);
std::int16_t lead_summary_page(std::int16_t id, std::int16_t page_index);
std::int16_t lead_cash_flow_page(std::int16_t id, std::int16_t page_index);
// One page of the Detailed Cash Flow Analysis: the plan and the page within
// its table come from the page start table the count fills.
std::int16_t lead_detailed_cash_flow_page(std::int16_t id, std::int16_t page);
// The caption and the three head rows of one plan's table.
void print_lead_dcf_heads(int plan, int year_index, int m);

// The payout survey: the number of steps by the number of charitable plans
// (20, 10 or 5), the rate of step j, the rows of a surveyed plan (one a
// distinct rate: a range of one rate has one row), and a run of one plan
// that hands each row's private records to `row` (the case's records are
// never touched).
int survey_steps();
double survey_rate(int j);
int survey_rows();
void run_payout_survey(
    int plan,
    const std::function<void(const lead_results_record&, const lead_totals_record&, yearly_table&, int row)>& row);
std::int16_t payout_survey_page(std::int16_t id, std::int16_t page_index);
// One plan's Taxation Schedule, continued over the line writer's page breaks.
std::int16_t lead_taxation_schedule_page(std::int16_t id, std::int16_t page);

// Registers the lead trust pages, the graphs among them.
void register_lead_pages();
