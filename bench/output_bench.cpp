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

// A presentation of two selected pages of the test producer (40 plain-text
// pages together; RTF leaves the breaks of its column rows to the reader, so
// it counts fewer) counted and written to a chart file by pagination, as Save Chart
// File does: the file written whole through a temporary file.
#include <filesystem>

#include "calc/compute.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "shell/output_device.h"

namespace {
int presentation_rows = 20 * 41;

std::int16_t bench_page(std::int16_t, std::int16_t index) {
  auto_page_breaks = 1;
  if (!counting_pass) {
    page_counter = 1;
    wanted_page = static_cast<std::int16_t>(index + 1);
    output_suppressed = index != 0;
  }
  test_producer(presentation_rows);
  auto_page_breaks = 0;
  return 0;
}

void write_presentation(benchmark::State& state, std::int16_t device) {
  install_output_hooks();
  install_page_table_hooks();
  platform::FakeSurface surface;
  output_hooks().output_surface = [&surface] { return &surface; };
  if (!case_lists_exist()) alloc_case_lists();
  set_case_defaults(0);
  *windows_config = default_windows_config();
  config_42->charts_portrait = 1;
  register_page_producer(1, bench_page);
  register_page_producer(2, bench_page);
  totlist->prog_num = 0;
  totlist->num_charts[0] = 2;
  totlist->chart_format[0][0] = 1;
  totlist->chart_format[0][1] = 2;
  compute_ok = 1;
  const std::string path =
      (std::filesystem::temp_directory_path() / (device == OUTPUT_RTF ? "vlm_bench.rtf" : "vlm_bench.txt")).string();
  output_device = device;
  count_pages(0);
  const int pages = total_pages;
  for (auto _ : state) {
    open_chart_file(path);
    output_device = device;
    benchmark::DoNotOptimize(write_presentation_file(0));
  }
  output_device = OUTPUT_SCREEN;
  std::filesystem::remove(path);
  clear_page_producers();
  compute_ok = 0;
  state.counters["pages"] = pages;
}

void BM_PresentationCountAndWritePlainText(benchmark::State& state) { write_presentation(state, OUTPUT_TEXT); }
void BM_PresentationCountAndWriteRtf(benchmark::State& state) { write_presentation(state, OUTPUT_RTF); }
BENCHMARK(BM_PresentationCountAndWritePlainText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentationCountAndWriteRtf)->Unit(benchmark::kMillisecond);
}  // namespace

// A 40-page presentation written as an Excel workbook, as Save Chart File
// and Transfer to Excel write it: two selected pages of 20 printed pages
// each, every page a worksheet of the test producer's rows (about 60 rows of
// labels, money and percents), the workbook laid out in its compound file and
// saved through a temporary file. Goal: under 100 ms.
#include "export/export_calls.h"
#include "export/spreadsheet.h"

namespace {
std::int16_t twenty_pages(std::int16_t) { return 20; }
std::int16_t workbook_page(std::int16_t, std::int16_t) {
  auto_page_breaks = 1;
  test_producer(45);
  auto_page_breaks = 0;
  return 0;
}

void BM_PresentationFortyPagesToWorkbook(benchmark::State& state) {
  install_output_hooks();
  install_page_table_hooks();
  install_export_shell_hooks();
  register_spreadsheet_writer();
  platform::FakeSurface surface;
  output_hooks().output_surface = [&surface] { return &surface; };
  if (!case_lists_exist()) alloc_case_lists();
  set_case_defaults(0);
  *windows_config = default_windows_config();
  config_42->charts_portrait = 1;
  register_page_producer(1, workbook_page, twenty_pages);
  register_page_producer(2, workbook_page, twenty_pages);
  totlist->prog_num = 0;
  totlist->num_charts[0] = 2;
  totlist->chart_format[0][0] = 1;
  totlist->chart_format[0][1] = 2;
  compute_ok = 1;
  const std::string path = (std::filesystem::temp_directory_path() / "vlm_bench.xls").string();
  int written = 0;
  for (auto _ : state) {
    output_device = OUTPUT_EXCEL;
    open_export_document(path.c_str(), OUTPUT_EXCEL);
    written += write_presentation_file(0) && close_export_document();
  }
  state.counters["pages"] = pages_written;
  state.counters["written"] = benchmark::Counter(written, benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  output_device = OUTPUT_SCREEN;
  std::filesystem::remove(path);
  register_output_writer(OUTPUT_EXCEL, nullptr);
  clear_page_producers();
  compute_ok = 0;
}
BENCHMARK(BM_PresentationFortyPagesToWorkbook)->Unit(benchmark::kMillisecond);
}  // namespace
