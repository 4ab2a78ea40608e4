// Graphs: a 40-year line graph of three series drawn on the fixed-metric fake
// surface (scaling, engine, markers, legend) and recorded as a page picture.
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/drawing.h"
#include "draw/graph/painters.h"
#include "output/output_state.h"
#include "output/test_producer.h"
#include "platform/fake_surface.h"

namespace {

struct forty_years {
  double s[3][41];
  forty_years() {
    for (int j = 0; j <= 40; ++j) {
      s[0][j] = 1000000 * (1 + 0.035 * j);
      s[1][j] = 1000000 * (1 + 0.05 * j - 0.0009 * j * j);
      s[2][j] = 800000 + 6000.0 * j;
    }
  }
};

const char* const names[3] = {"Unitrust", "Annuity trust", "Outright gift"};

void line_graph_on(std::int16_t device, benchmark::State& state) {
  set_builtin_tables(configuration);
  reset_color_schemes();
  const forty_years data;
  platform::FakeSurface surface;
  for (auto _ : state) {
    surface.calls.clear();
    begin_test_output(device, nullptr, surface);
    plot_line_chart(nullptr, "Year", names, "Principal Projection", data.s[0], data.s[1], data.s[2], 3, 41, 2024, 1,
                    21);
    benchmark::DoNotOptimize(surface.calls.size());
  }
  draw_dc = measure_dc = nullptr;
  drawing = drawing_state_t{};
}

void BM_LineGraph40Years(benchmark::State& state) { line_graph_on(OUTPUT_SCREEN, state); }
BENCHMARK(BM_LineGraph40Years)->Unit(benchmark::kMicrosecond);

// The same page recorded as a metafile picture (chart-file output).
void BM_LineGraph40YearsAsPicture(benchmark::State& state) { line_graph_on(OUTPUT_TEXT, state); }
BENCHMARK(BM_LineGraph40YearsAsPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
