// Start-up's first window: the frame created, shown and placed by its outer
// size, on the display the environment names (offscreen when none). Run it
// under X with and without a window manager: without one nothing frames the
// window, and start-up must not wait for a frame that never comes (goal:
// within 50 ms of the time with one).
#include <benchmark/benchmark.h>

#include "window/toolkit.h"

namespace {
void BM_ShowTheFrameWindow(benchmark::State& state) {
  platform::QtBackend* ui = &toolkit();
  for (auto _ : state) {
    ui->create_frame("VLM", 800, 600);
    ui->move_window(ui->frame_window(), 10, 10, 800, 600, true);
    ui->update_window(ui->frame_window());
  }
}
// Once: the first window of a process is what a user waits for.
BENCHMARK(BM_ShowTheFrameWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
