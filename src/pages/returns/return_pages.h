#pragma once
// The rate-of-return pages of the Costs and Returns program: for up to three
// gift options side by side, the principal, the first-year payments, the
// deduction and its income tax savings, the donor's cost of the plan and the
// rate of return (payments over cost), with the "equivalent" return that
// counts tax-free and capital gain payments as fully taxable income. Three
// return kinds differ in what counts as the cost: 0 the principal less the
// tax savings (RC, GRC), 1 less the capital gains tax avoided too (RG, GRG),
// 2 the whole principal, the tax savings earning income instead (RP, GRP).
// Tables are rows 12 to 14, bar graphs rows 15 to 17.
//
// The producer reads the case and the engine's first-year results and never
// changes them: viewing or counting the pages leaves the case as it was.
#include <cstdint>
#include <string>

std::int16_t rate_of_return_page(std::int16_t page_id, std::int16_t page_index);

// The title of a return kind; "" for any other kind.
const char* return_page_title(int return_kind);

// The figures of every option of the case for one return kind, as the pages
// show them (graph: the equivalent return less the rate of return).
struct return_figures {
  double gross[9] = {}, basis[9] = {}, sale_cost[9] = {}, deduction[9] = {}, deduction_percent[9] = {};
  double sale_tax_lt[9] = {}, sale_tax_st[9] = {}, net_principal[9] = {}, reinvested[9] = {}, payments[9] = {};
  double tax_savings[9] = {}, cg_savings_lt[9] = {}, cg_savings_st[9] = {}, cost[9] = {};
  double income_from_savings[9] = {}, total_payments[9] = {}, rate[9] = {};
  double tax_free[9] = {}, gain_portion[9] = {}, equivalent_payments[9] = {}, equivalent_return[9] = {};
  std::int16_t reduced_savings[9] = {};  // savings net of gain tax payable in the first year
  std::int16_t equivalent[9] = {};       // payments partly tax-free or capital gain (the case's flag, kept here)
  std::int16_t no_cost[9] = {};          // the cost of the plan is $0: no rate of return
  bool any_cost_of_sale = false, any_gain_portion = false;
};
void compute_return_figures(int return_kind, int graph, return_figures& f);
