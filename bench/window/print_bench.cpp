// Printing to PDF as the program prints (the Qt surfaces, offscreen): 40
// pages of the nine-option case's presentation (deduction tables with their
// rules, bar graphs, the Comparison of Benefits) drawn on a 300-dpi PDF.
// Goals: under 300 ms and under 300 KB for the 40 pages.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "calc/compute.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/drawing.h"
#include "nine_option_case.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_pictures.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "pages/gift_pages.h"
#include "platform/qt/qt_surface.h"
#include "shell/output_device.h"
#include "window/gift_pages_case.h"
#include "window/toolkit.h"

namespace {
constexpr int printed_pages = 40;

void BM_Print40PagesToPdf(benchmark::State& state) {
  toolkit();
  QuietBackend backend;
  platform::install(&backend);
  computed_gift_pages_case();
  // Counted on a screen-like surface, as the program counts before printing.
  auto screen = platform::make_image_surface(1, 1, platform::rgb(255, 255, 255), 96);
  const int total = count_screen_pages(screen.get());
  const std::string pdf = (std::filesystem::temp_directory_path() / "vlm_print_bench.pdf").string();
  file_output = 1;
  for (auto _ : state) {
    auto document = platform::make_pdf_document(pdf, "VLM Chart");
    for (int p = 0; p < printed_pages && total > 0; ++p) {
      document->start_page(false);
      print_job_page(*document, 0, static_cast<std::int16_t>(p % total), false);
    }
    document->end_document();
  }
  file_output = 0;
  state.counters["kilobytes"] = std::filesystem::exists(pdf) ? std::filesystem::file_size(pdf) / 1024.0 : -1;
  state.counters["distinct_pages"] = total;
  std::filesystem::remove(pdf);
  clear_page_producers();
  compute_ok = 0;
  release_case();
  output_hooks() = OutputHooks{};
  platform::install(nullptr);
}
BENCHMARK(BM_Print40PagesToPdf)->Unit(benchmark::kMillisecond);
}  // namespace
