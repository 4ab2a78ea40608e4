// The test producer written as 60 pages to the plain-text and RTF devices;
// reports pages per second.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/test_producer.h"

namespace {
// The rows that make 60 plain-text pages after the producer's opening lines.
constexpr int rows_for_60_pages = 60 * 53 - 70;
// The same text is 60 pages on every device; RTF counts it as one, since its
// column rows leave the page breaks to the reader.
constexpr int content_pages = 60;

void write_pages(benchmark::State& state, std::int16_t device) {
  install_output_hooks();
  platform::FakeSurface surface;
  std::FILE* file = std::fopen("/dev/null", "w");
  int pages = 0;
  for (auto _ : state) {
    begin_test_output(device, file, surface);
    pages = write_test_document([] { test_producer(rows_for_60_pages); });
    benchmark::DoNotOptimize(pages);
  }
  std::fclose(file);
  output_file = nullptr;
  draw_dc = measure_dc = nullptr;
  state.counters["pages_counted"] = pages;
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(content_pages) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_TestProducerPlainText(benchmark::State& state) { write_pages(state, OUTPUT_TEXT); }
void BM_TestProducerRtf(benchmark::State& state) { write_pages(state, OUTPUT_RTF); }
BENCHMARK(BM_TestProducerPlainText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestProducerRtf)->Unit(benchmark::kMillisecond);
}  // namespace
