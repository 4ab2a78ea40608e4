// A projection of three options over 40 years: a unitrust, an annuity trust
// and property kept intact, both reinvestment accounts, a married couple's
// estates settled at both deaths. The option pass alone (arrays made once)
// and a whole case through the compute driver (arrays made per output).
#include <benchmark/benchmark.h>

#include <cstring>

#include "calc/compute.h"
#include "calc/life_projection.h"
#include "calc/estate_projection.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"

namespace {

void set_up_case() {
  set_configuration(builtin_configuration());
  alloc_case_lists();
  alloc_result_records();
  std::memset(static_cast<void*>(option_work), 0, sizeof *option_work);
  std::memset(static_cast<void*>(totlist), 0, sizeof *totlist);
  std::memset(static_cast<void*>(new53list), 0, sizeof *new53list);
  std::memset(static_cast<void*>(new67list), 0, sizeof *new67list);
  std::memset(static_cast<void*>(new75list), 0, sizeof *new75list);
  std::memset(static_cast<void*>(bldlist), 0, sizeof *bldlist);
  std::memset(static_cast<void*>(newlist), 0, sizeof *newlist);
  std::memset(static_cast<void*>(agelist), 0, sizeof *agelist);
  std::memset(static_cast<void*>(optlist), 0, sizeof *optlist);
  std::memset(static_cast<void*>(new60list), 0, sizeof *new60list);
  std::memset(static_cast<void*>(new62list), 0, sizeof *new62list);
  std::memset(static_cast<void*>(new63list), 0, sizeof *new63list);
  std::memset(static_cast<void*>(new64list), 0, sizeof *new64list);
  std::memset(static_cast<void*>(new70list), 0, sizeof *new70list);
  std::memset(static_cast<void*>(new44list), 0, sizeof *new44list);
  totlist->prog_num = 2;
  totlist->ask_mort_table = 4;
  totlist->life_dorate = 3;
  totlist->num_charts[2] = 1;
  totlist->giftyear = 2024;
  totlist->giftmonth = 2;
  totlist->giftday = 14;
  totlist->irs_rate = 0.05;
  totlist->principal = 1e6;
  totlist->donor_bracket = 0.37;
  totlist->dcap_bracket = 0.2;
  totlist->ben_bracket = 0.37;
  totlist->estate_flag = 1;
  agelist->num_lives = 2;
  agelist->ages[0] = 65;
  agelist->ages[1] = 62;
  bldlist->yr = 2024;
  bldlist->endyr = 2064;
  bldlist->count = 1;
  bldlist->reinvest_flag = 4;
  bldlist->estate_type = 0;
  bldlist->source_type = 0;
  bldlist->first_estate = bldlist->second_estate = 5e6;
  bldlist->estate_growth = 0.03;
  bldlist->probate_cost = 0.02;
  bldlist->first_years = 20;
  bldlist->second_years = 5;
  optlist->num_options = 3;
  const char letters[3] = {'u', 'a', 'k'};
  for (int i = 0; i < 3; ++i) {
    optlist->optchar[i] = letters[i];
    optlist->interest[i] = optlist->orig_interest[i] = 5.0;
    optlist->payments[i] = 1;
    optlist->isend[i] = 1;
    new60list->principal[i] = 1e6;
    new60list->basis_ratio[i] = 0.4;
    new62list->property_type[i] = 1;
    bldlist->princ_fees[i] = 0.01;
    for (int k = 0; k < MAX_YEARS; ++k) {
      bldlist->yield[i][k] = 0.03;
      bldlist->appreciation[i][k] = 0.04;
      new53list->bld_turnover[i][k] = 0.2;
      new53list->bld_gain_share[i][k] = 0.3;
    }
  }
  for (int k = 0; k < MAX_YEARS; ++k) {
    bldlist->s_yield[k] = 0.02;
    bldlist->s_appreciation[k] = 0.05;
    new53list->s_turnover[k] = 0.1;
    new53list->year_gain_bracket[k] = 0.2;
  }
}

void BM_ProjectThreeOptionsFortyYears(benchmark::State& state) {
  set_up_case();
  alloc_projection_arrays(yearly_results, 3, 40, 1, 1, 1);
  alloc_option_year_arrays(option_year_arrays, 1, 3);
  for (auto _ : state) {
    project_estate(bldlist);
    for (int i = 0; i < 3; ++i)
      project_life_income_option(totlist, agelist, optlist, bldlist, yearly_results[i], i);
    benchmark::DoNotOptimize(yearly_results[2][yr_value]);
  }
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
}
BENCHMARK(BM_ProjectThreeOptionsFortyYears);

void BM_ComputeCaseThreeOptionsFortyYears(benchmark::State& state) {
  set_up_case();
  if (compute_case() != 1) state.SkipWithError("the case does not compute");
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  for (auto _ : state) {
    benchmark::DoNotOptimize(compute_case());
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
  }
}
BENCHMARK(BM_ComputeCaseThreeOptionsFortyYears);

}  // namespace
