// The Payout Comparison Survey of three lead trust plans over 25 years at
// the most rows a survey writes (21 payout rates per plan, 63 runs of the
// whole lead-trust projection into the survey's own records). Goal: under
// 50 ms.
#include <benchmark/benchmark.h>

#include "calc/engine_inputs.h"
#include "calc/lead_trust.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "pages/lead_trust/lead_pages.h"

namespace {
void set_up_case() {
  set_configuration(builtin_configuration());
  reset_engine_inputs();
  totlist->prog_num = 3;
  totlist->irs_rate = 0.05;
  leadin->yr = 2024;
  leadin->years = 25;
  leadin->principal = 1e6;
  leadin->cost_basis = 0.4;
  leadin->donor_estate = 5e6;
  leadin->lead_type = 0;
  leadin->principal_method = 1;
  leadin->num_options = 3;
  leadin->askfirst = 0.04;
  leadin->asklast = 0.08;
  const char letters[3] = {'a', 'u', 'a'};
  for (int i = 0; i < 3; ++i) {
    leadin->char_opt[i] = letters[i];
    leadin->annuity[i] = 0.06;
    for (int k = 0; k < MAX_YEARS; ++k) {
      leadin->yield[i][k] = 0.035;
      leadin->appreciation[i][k] = 0.04;
    }
  }
  // One charitable plan's step count for every plan: the survey's most rows.
  leadin->num_survey = 1;
}

void BM_PayoutSurveyThreePlans(benchmark::State& state) {
  set_up_case();
  int rows = 0;
  for (auto _ : state) {
    for (int plan = 0; plan < 3; ++plan)
      run_payout_survey(plan, [&](const lead_results_record& results, const lead_totals_record&, yearly_table&, int) {
        benchmark::DoNotOptimize(results.deduction[plan]);
        ++rows;
      });
  }
  state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PayoutSurveyThreePlans)->Unit(benchmark::kMillisecond);
}  // namespace
