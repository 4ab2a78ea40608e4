// A projection of three options over 40 years: a unitrust, an annuity trust
// and property kept intact, both reinvestment accounts, a married couple's
// estates settled at both deaths. The option pass alone (arrays made once)
// and a whole case through the compute driver (arrays made per output).
#include <benchmark/benchmark.h>

#include "calc/compute.h"
#include "calc/life_projection.h"
#include "calc/estate_projection.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "nine_option_case.h"
#include "platform/platform.h"
#include "presentation_bench.h"

namespace {

// The one-life case of the calc tests grown to $1,000,000 in three options,
// a second life of 62 and forty years.
void set_up_case() {
  three_option_projection_case({'u', 'a', 'k'});
  totlist->num_charts[2] = 1;
  totlist->estate_flag = 1;
  agelist->num_lives = 2;
  agelist->ages[1] = 62;
  bldlist->reinvest_flag = 4;
  bldlist->estate_type = 0;
  bldlist->source_type = 0;
  bldlist->first_estate = bldlist->second_estate = 5e6;
  bldlist->estate_growth = 0.03;
  bldlist->probate_cost = 0.02;
  bldlist->first_years = 20;
  bldlist->second_years = 5;
  for (int i = 0; i < 3; ++i) {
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
    for (int i = 0; i < 3; ++i) project_life_income_option(totlist, agelist, optlist, bldlist, yearly_results[i], i);
    benchmark::DoNotOptimize(yearly_results[2][yr_value]);
  }
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
}
BENCHMARK(BM_ProjectThreeOptionsFortyYears);

// The case's estate plan ends at the deaths, before the projection does, and
// each computation says so: the note is counted, not printed.
void BM_ComputeCaseThreeOptionsFortyYears(benchmark::State& state) {
  QuietBackend backend;
  platform::install(&backend);
  set_up_case();
  if (compute_case() != 1) state.SkipWithError("the case does not compute");
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  backend.messages = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(compute_case());
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
  }
  state.counters["messages_per_case"] = benchmark::Counter(backend.messages, benchmark::Counter::kAvgIterations);
  platform::install(nullptr);
}
BENCHMARK(BM_ComputeCaseThreeOptionsFortyYears);

}  // namespace
