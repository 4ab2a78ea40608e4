// The whole presentation of the life income program for three options over
// 40 years (a makeup unitrust, an annuity trust and a gift annuity): the
// Summary of Benefits, the Cash Flow Comparison, the Detailed Cash Flow
// Analysis, the Taxation Schedule and the Unitrust Makeup Analysis of each
// option, and the three graphs, counted and written to a plain-text chart
// file, as Save Chart File does. Goal: under 100 ms.
#include <benchmark/benchmark.h>

#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/drawing.h"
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
void set_up_case() {
  makeup_annuity_gift_projection_case();
  const std::int16_t rows[] = {18, 21, 22, 23, 24, 27, 28, 29};
  totlist->num_charts[2] = static_cast<std::int16_t>(std::size(rows));
  for (std::size_t j = 0; j < std::size(rows); ++j) totlist->chart_format[2][j] = rows[j];
}

void BM_ProjectionPresentationThreeOptionsFortyYears(benchmark::State& state) {
  QuietBackend backend;
  platform::install(&backend);
  set_up_case();
  install_output_hooks();
  install_page_table_hooks();
  install_drawing_hooks();
  register_gift_pages();
  platform::FakeSurface surface;
  output_hooks().output_surface = [&surface] { return &surface; };
  *windows_config = default_windows_config();
  config_42->charts_portrait = config_42->graphs_portrait = 1;
  if (compute_case() != 1) state.SkipWithError("the case does not compute");
  write_chart_file_repeatedly(state, "vlm_projection_tables_bench.txt", false);
  state.counters["pages"] = pages_written;
  clear_page_producers();
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  compute_ok = 0;
  platform::install(nullptr);
}
BENCHMARK(BM_ProjectionPresentationThreeOptionsFortyYears)->Unit(benchmark::kMillisecond);
}  // namespace
