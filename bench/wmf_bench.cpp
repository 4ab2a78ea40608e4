// Page pictures: recording a page of 2,000 text and line records, and reading
// and replaying it on the fake surface (the format's own cost; the benchmarks
// link no window code).
#include <benchmark/benchmark.h>

#include "platform/fake_surface.h"
#include "platform/wmf.h"

namespace {

using namespace platform;

// 1,000 lines and 1,000 texts down a letter page.
void draw_page(Surface& s) {
  s.select_font({"Arial", 12});
  for (int i = 0; i < 1000; ++i) {
    int y = 20 + i % 100 * 10;
    s.move_to(20, y);
    s.line_to(400, y);
    s.text_out(420, y - 5, "Charitable remainder unitrust 12,345");
  }
}

Metafile recorded_page() {
  FakeSurface measure;
  WmfRecorder recorder(measure);
  draw_page(recorder);
  return recorder.finish({0, 0, 816, 1056}, 96);
}

void BM_RecordPage(benchmark::State& state) {
  FakeSurface measure;
  for (auto _ : state) {
    WmfRecorder recorder(measure);
    draw_page(recorder);
    benchmark::DoNotOptimize(recorder.finish({0, 0, 816, 1056}, 96));
  }
}
BENCHMARK(BM_RecordPage)->Unit(benchmark::kMicrosecond);

void BM_ReadAndReplayOnFake(benchmark::State& state) {
  auto file = write_placeable(recorded_page());
  for (auto _ : state) {
    Metafile picture;
    std::string error;
    read_placeable(file, picture, error);
    FakeSurface target;
    play_metafile(target, picture);
    benchmark::DoNotOptimize(target.calls.size());
  }
}
BENCHMARK(BM_ReadAndReplayOnFake)->Unit(benchmark::kMicrosecond);

}  // namespace
