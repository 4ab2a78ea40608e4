// The whole presentation of the first program for the nine-option case:
// the four deduction tables and the Comparison of Benefits counted and
// written to a plain-text chart file, as Save Chart File does. Goal: well
// under 200 ms.
#include <benchmark/benchmark.h>

#include "calc/compute.h"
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
void BM_GiftPagesNineOptionsCountAndWrite(benchmark::State& state) {
  QuietBackend backend;
  platform::install(&backend);
  nine_option_case();
  install_output_hooks();
  install_page_table_hooks();
  register_gift_pages();
  platform::FakeSurface surface;
  output_hooks().output_surface = [&surface] { return &surface; };
  *windows_config = default_windows_config();
  config_42->charts_portrait = 1;
  const std::int16_t pages_selected[] = {1, 2, 5, 7, 52};
  totlist->num_charts[0] = 5;
  for (int k = 0; k < 5; ++k) totlist->chart_format[0][k] = pages_selected[k];
  compute_case();
  write_chart_file_repeatedly(state, "vlm_pages_bench.txt", true);
  clear_page_producers();
  compute_ok = 0;
  release_case();
  platform::install(nullptr);
}
BENCHMARK(BM_GiftPagesNineOptionsCountAndWrite)->Unit(benchmark::kMillisecond);
}  // namespace
