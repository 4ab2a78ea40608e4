// The view's page pictures: every page of a 40-page presentation rendered
// into our metafile (measured on the fixed-metric surface), and one page's
// picture played on a paint. Reports pages per second.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "output/line_writer.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_pictures.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "output/test_producer.h"

namespace {
constexpr int view_pages = 40;

// One full page a call: a heading and 50 rows of figures.
std::int16_t figures_page(std::int16_t, std::int16_t index) {
  output_suppressed = 0;
  print_text_line(("Heading " + std::to_string(index + 1)).c_str(), 5, 2);
  for (int row = 1; row <= 50; ++row)
    print_label_value_row(("Row " + std::to_string(row)).c_str(), "$1,234,567.89", 5, 60, 1);
  return 0;
}
std::int16_t forty_pages(std::int16_t) { return view_pages; }

// A counted 40-page presentation on the fixed-metric surface.
struct Presentation {
  platform::FakeSurface surface;
  Presentation() {
    install_output_hooks();
    if (!case_lists_exist()) alloc_case_lists();
    set_case_defaults(0);
    clear_page_producers();
    register_page_producer(1, figures_page, forty_pages);
    compute_ok = 1;
    config_42->charts_portrait = 1;
    totlist->prog_num = 0;
    totlist->num_charts[0] = 1;
    totlist->chart_format[0][0] = 1;
    begin_test_output(OUTPUT_SCREEN, nullptr, surface);
    count_pages(0);
  }
  ~Presentation() {
    clear_page_producers();
    compute_ok = 0;
    draw_dc = measure_dc = nullptr;
  }
};

void BM_RenderAllPagePicturesOf40Pages(benchmark::State& state) {
  Presentation p;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int page = 0; page < view_pages; ++page) {
      platform::Metafile picture = render_page_picture(p.surface, 0, static_cast<std::int16_t>(page), false);
      bytes += picture.bits.size();
      benchmark::DoNotOptimize(picture);
    }
  }
  state.counters["picture_bytes_per_page"] = static_cast<double>(bytes) / view_pages;
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(view_pages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderAllPagePicturesOf40Pages)->Unit(benchmark::kMillisecond);

void BM_PaintOnePageFromItsPicture(benchmark::State& state) {
  Presentation p;
  const platform::Metafile picture = render_page_picture(p.surface, 0, 0, false);
  for (auto _ : state) {
    platform::FakeSurface window;
    window.calls.reserve(256);
    platform::play_metafile(window, picture);
    benchmark::DoNotOptimize(window.calls.size());
  }
}
BENCHMARK(BM_PaintOnePageFromItsPicture)->Unit(benchmark::kMicrosecond);
}  // namespace
