// The Summary of Benefits of the life income program for three options
// over 40 years (a unitrust, an annuity trust and property kept intact,
// both reinvestment accounts): counted and written to a plain-text chart
// file, as Save Chart File does. Goal: under 20 ms.
#include <benchmark/benchmark.h>

#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "nine_option_case.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "output/test_producer.h"
#include "pages/gift_pages.h"
#include "presentation_bench.h"
#include "shell/output_device.h"

namespace {
void set_up_summary_case() {
  three_option_projection_case({'u', 'a', 'k'});
  bldlist->reinvest_flag = 4;
  bldlist->pv_rate = 0.04;
  const char* names[3][2] = {{"Charitable", "Unitrust"}, {"Charitable", "Annuity Trust"}, {"Kept", "Intact"}};
  for (int i = 0; i < 3; ++i) {
    optlist->short_name1[i] = names[i][0];
    optlist->short_name2[i] = names[i][1];
    for (int k = 0; k < MAX_YEARS; ++k) {
      bldlist->yield[i][k] = 0.03;
      bldlist->appreciation[i][k] = 0.04;
    }
  }
  for (int k = 0; k < MAX_YEARS; ++k) {
    bldlist->s_yield[k] = 0.02;
    bldlist->s_appreciation[k] = 0.05;
  }
  totlist->num_charts[2] = 1;
  totlist->chart_format[2][0] = 18;
}

void BM_ProjectionSummaryThreeOptionsFortyYears(benchmark::State& state) {
  QuietBackend backend;
  platform::install(&backend);
  set_up_summary_case();
  install_output_hooks();
  install_page_table_hooks();
  register_gift_pages();
  platform::FakeSurface surface;
  output_hooks().output_surface = [&surface] { return &surface; };
  *windows_config = default_windows_config();
  config_42->charts_portrait = 1;
  if (compute_case() != 1) state.SkipWithError("the case does not compute");
  write_chart_file_repeatedly(state, "vlm_projection_pages_bench.txt", false);
  clear_page_producers();
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  compute_ok = 0;
  platform::install(nullptr);
}
BENCHMARK(BM_ProjectionSummaryThreeOptionsFortyYears)->Unit(benchmark::kMillisecond);
}  // namespace
