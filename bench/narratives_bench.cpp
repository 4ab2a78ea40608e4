// The ten installed narratives for a three-option case (an annuity trust, a
// unitrust and a gift annuity out of the nine-option case): their pages
// counted and written to a plain-text chart file, as Save Chart File does.
// Goal: under 100 ms.
#include <benchmark/benchmark.h>

#include "calc/compute.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/settings_files.h"
#include "narratives/narrative_services.h"
#include "nine_option_case.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "output/test_producer.h"
#include "presentation_bench.h"
#include "shell/output_device.h"

namespace {
void BM_TenNarrativesThreeOptionsCountAndWrite(benchmark::State& state) {
  QuietBackend backend;
  platform::install(&backend);
  nine_option_case();
  optlist->num_options = 3;
  install_output_hooks();
  install_page_table_hooks();
  install_narrative_hooks();
  platform::FakeSurface surface;
  output_hooks().output_surface = [&surface] { return &surface; };
  *windows_config = default_windows_config();
  totlist->num_charts[0] = 1;
  totlist->chart_format[0][0] = 11;
  totlist->text_flag = 1;
  totlist->num_text = 10;
  for (std::int16_t k = 0; k < 10; ++k) totlist->text_format[k] = k;
  new45list->answers[29] = new45list->answers[30] = 1;
  compute_case();
  write_chart_file_repeatedly(state, "vlm_narratives_bench.txt", true);
  clear_page_producers();
  compute_ok = 0;
  release_case();
  platform::install(nullptr);
}
BENCHMARK(BM_TenNarrativesThreeOptionsCountAndWrite)->Unit(benchmark::kMillisecond);
}  // namespace
