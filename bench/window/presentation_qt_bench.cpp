// What a user waits for when the program measures its text with the real
// toolkit (offscreen): whole presentations counted and written with the Qt
// surface as the measuring surface, each beside the same on the fixed-metric
// stand-in, and every page of a long projection flipped in View. Diagrams
// draw their pictures and narratives read their templates from the data
// folder, as in an installed program. Times are processor time.
//  - BM_NineOptionPresentationQt: the nine-option case, every page the
//    first program offers with its ten narratives (73 pages), counted and
//    written to a plain-text chart file.
//    Goals: under 10 ms, within 2x of BM_NineOptionPresentation (stand-in).
//  - BM_YearTablesQt/years: a three-option projection with every year table.
//    Goal: the 75-year one at most 4x the 20-year one.
//  - BM_FirstFlipLongProjection: every page of that projection over 75 years
//    with an estate, graphs, diagrams and assumptions (81 pages) recorded on
//    its first showing and played into the view.
//    Goal: the slowest flip under 16 ms.
//  - BM_FirstFlipLongProjectionIntoWindow: those flips into a shown View
//    window, its paint into the backing store included. Same goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <iterator>
#include <vector>

#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "nine_option_case.h"
#include "narratives/narrative_services.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_pictures.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "pages/gift_pages.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "platform/wmf.h"
#include "presentation_bench.h"
#include "shell/output_device.h"
#include "window/gift_pages_case.h"
#include "window/toolkit.h"
#include "window/view_window.h"

namespace {
std::unique_ptr<platform::Surface> measuring_surface(bool qt) {
  if (qt) {
    toolkit();
    return platform::make_image_surface(1, 1, platform::rgb(255, 255, 255), 96);
  }
  return std::make_unique<platform::FakeSurface>();
}

void nine_option_presentation(benchmark::State& state, bool qt) {
  QuietBackend backend;
  auto surface = measuring_surface(qt);
  platform::install(&backend);
  every_first_program_page_case();
  output_hooks().output_surface = [&surface] { return surface.get(); };
  if (compute_case() != 1) state.SkipWithError("the case does not compute");
  write_chart_file_repeatedly(state, qt ? "vlm_nine_qt_bench.txt" : "vlm_nine_fake_bench.txt", false);
  state.counters["pages"] = pages_written;
  clear_page_producers();
  config_path.clear();
  picture_folder.clear();
  compute_ok = 0;
  release_case();
  output_hooks() = OutputHooks{};
  platform::install(nullptr);
}
void BM_NineOptionPresentation(benchmark::State& state) { nine_option_presentation(state, false); }
void BM_NineOptionPresentationQt(benchmark::State& state) { nine_option_presentation(state, true); }
BENCHMARK(BM_NineOptionPresentation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineOptionPresentationQt)->Unit(benchmark::kMillisecond);

// A makeup unitrust, an annuity trust and a gift annuity over `years`, every
// year table it offers (a build-up gift's additions aside) and the Summary of
// Benefits selected.
void year_tables_case(int years) {
  makeup_annuity_gift_projection_case();
  bldlist->endyr = static_cast<std::int16_t>(2024 + years);
  bldlist->reinvest_flag = 4;  // the tax savings and the payments reinvested: the Wealth Replacement Analysis
  const std::int16_t tables[] = {18, 21, 22, 23, 24, 25};
  totlist->num_charts[2] = static_cast<std::int16_t>(std::size(tables));
  for (std::size_t j = 0; j < std::size(tables); ++j) totlist->chart_format[2][j] = tables[j];
  config_42->charts_portrait = config_42->graphs_portrait = 1;
}

// That case over 75 years with the donor's estate of $2,000,000 projected,
// and the twenty pages a presentation holds: every page of the program but
// the Build-Up additions (no build-up gift), the Cash Flow Comparison (the
// Detailed Cash Flow Analysis shows its flows) and the numbers and
// how-it-works diagrams of the estate without the plan (its own diagram
// stays): 81 pages.
void long_projection_case() {
  year_tables_case(75);
  totlist->estate_flag = 1;
  bldlist->estate_type = 1;  // a single donor
  bldlist->first_estate = 2e6;
  const std::int16_t rows[] = {18, 19, 20, 22, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33, 45, 46, 47, 50, 51, 54};
  static_assert(std::size(rows) == max_selected_pages);
  totlist->num_charts[2] = static_cast<std::int16_t>(std::size(rows));
  for (std::size_t j = 0; j < std::size(rows); ++j) totlist->chart_format[2][j] = rows[j];
  config_42->diagrams_portrait = 1;
}

struct YearTables {
  QuietBackend backend;
  std::unique_ptr<platform::Surface> surface;
  bool computed = false;
  YearTables(int years, bool qt, bool long_projection = false) : surface(measuring_surface(qt)) {
    platform::install(&backend);
    install_output_hooks();
    install_page_table_hooks();
    install_drawing_hooks();
    register_gift_pages();
    *windows_config = default_windows_config();
    picture_folder = VLM_SOURCE_DATA_DIR;
    if (long_projection)
      long_projection_case();
    else
      year_tables_case(years);
    output_hooks().output_surface = [this] { return surface.get(); };
    computed = compute_case() == 1;
  }
  ~YearTables() {
    clear_page_producers();
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
    compute_ok = 0;
    picture_folder.clear();
    output_hooks() = OutputHooks{};
    platform::install(nullptr);
  }
};

void year_tables(benchmark::State& state, bool qt) {
  YearTables c(static_cast<int>(state.range(0)), qt);
  if (!c.computed) state.SkipWithError("the case does not compute");
  write_chart_file_repeatedly(state, "vlm_year_tables_bench.txt", false);
  state.counters["pages"] = pages_written;
}
void BM_YearTables(benchmark::State& state) { year_tables(state, false); }
void BM_YearTablesQt(benchmark::State& state) { year_tables(state, true); }
BENCHMARK(BM_YearTables)->Arg(20)->Arg(75)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearTablesQt)->Arg(20)->Arg(75)->Unit(benchmark::kMillisecond);

// Every page shown once in a view of a whole page, in order, as a user
// pages through: each page recorded into its picture on the Qt surface,
// then played into the view's window picture.
void BM_FirstFlipLongProjection(benchmark::State& state) {
  constexpr int view_width = 1000, view_height = 650;
  YearTables c(75, true, true);
  if (!c.computed) state.SkipWithError("the case does not compute");
  auto window = platform::make_image_surface(view_width, view_height, platform::rgb(128, 128, 128), 96);
  zoom = static_cast<double>(view_height) / paper_pixels(96, 96, false).height;
  const int total = count_screen_pages(c.surface.get());
  std::vector<double> ms;
  for (auto _ : state) {
    for (int k = 0; k < total; ++k) {
      const double start = cpu_ms();
      const platform::Metafile picture = render_page_picture(*c.surface, 0, static_cast<std::int16_t>(k), false);
      paint_view(*window, view_width, view_height, picture);
      ms.push_back(cpu_ms() - start);
    }
  }
  zoom = 1.0;
  state.counters["pages"] = total;
  report_flips(state, ms, total, __func__);
}
BENCHMARK(BM_FirstFlipLongProjection)->Unit(benchmark::kMillisecond);

// The same first flips into a shown View window, its paint into the
// window's backing store included.
void BM_FirstFlipLongProjectionIntoWindow(benchmark::State& state) {
  constexpr int view_width = 1000, view_height = 650;
  YearTables c(75, true, true);
  if (!c.computed) state.SkipWithError("the case does not compute");
  zoom = static_cast<double>(view_height) / paper_pixels(96, 96, false).height;
  const int total = count_screen_pages(c.surface.get());
  first_flips_into_window(state, __func__, *c.surface, total, view_width, view_height);
  zoom = 1.0;
}
BENCHMARK(BM_FirstFlipLongProjectionIntoWindow)->Unit(benchmark::kMillisecond);
}  // namespace
