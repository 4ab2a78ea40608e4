// A page flip in View as the view paints it (the Qt surfaces, offscreen): the
// nine-option case's presentation, each page recorded into its picture on its
// first showing, then played into a view-sized window picture at the zoom of
// a whole page. "first flip" records and plays each page once, "flip" plays a
// page already recorded; "into window" is the whole flip a user sees, the
// window's paint into its backing store included, for those pages and for
// every page of the presentation with its narratives. Goals: a flip under
// 5 ms, none over 16 ms (the counters give the median flip and the slowest
// page).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "calc/compute.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "narratives/narrative_services.h"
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
#include "platform/wmf.h"
#include "shell/output_device.h"
#include "window/gift_pages_case.h"
#include "window/toolkit.h"
#include "window/view_window.h"

namespace {
constexpr int view_width = 1000, view_height = 650;  // a View window's client on a 1024x768 screen

struct flip_case {
  QuietBackend backend;
  std::unique_ptr<platform::Surface> screen = platform::make_image_surface(1, 1, platform::rgb(255, 255, 255), 96);
  std::unique_ptr<platform::Surface> window =
      platform::make_image_surface(view_width, view_height, platform::rgb(128, 128, 128), 96);
  int total = 0;
  // The five pages of the window benchmarks' case, or, for `presentation`,
  // every page the first program offers with its ten narratives, whose
  // templates and pictures are read from the data folder as installed.
  explicit flip_case(bool presentation = false) {
    toolkit();
    platform::install(&backend);
    if (presentation) {
      every_first_program_page_case();
      compute_case();
    } else {
      computed_gift_pages_case();
    }
    // A whole page in the view's height.
    zoom = static_cast<double>(view_height) / paper_pixels(96, 96, false).height;
    total = count_screen_pages(screen.get());
  }
  ~flip_case() {
    zoom = 1.0;
    config_path.clear();
    picture_folder.clear();
    clear_page_producers();
    compute_ok = 0;
    release_case();
    output_hooks() = OutputHooks{};
    platform::install(nullptr);
  }
  void paint(const platform::Metafile& picture) { paint_view(*window, view_width, view_height, picture); }
  platform::Metafile record(int page) {
    return render_page_picture(*screen, 0, static_cast<std::int16_t>(page), false);
  }
};

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_FirstFlipInView(benchmark::State& state) {
  flip_case c;
  std::vector<double> ms;
  for (auto _ : state) {
    for (int k = 0; k < c.total; ++k) {
      const auto start = std::chrono::steady_clock::now();
      c.paint(c.record(k));
      ms.push_back(since(start));
    }
  }
  state.counters["pages"] = c.total;
  report_flips(state, ms, c.total, __func__);
}
BENCHMARK(BM_FirstFlipInView)->Unit(benchmark::kMillisecond);

void BM_FlipInView(benchmark::State& state) {
  flip_case c;
  std::vector<platform::Metafile> pictures;
  for (int k = 0; k < c.total; ++k) pictures.push_back(c.record(k));
  std::vector<double> ms;
  for (auto _ : state) {
    for (const auto& picture : pictures) {
      const auto start = std::chrono::steady_clock::now();
      c.paint(picture);
      ms.push_back(since(start));
    }
  }
  state.counters["pages"] = c.total;
  report_flips(state, ms, c.total, __func__);
}
BENCHMARK(BM_FlipInView)->Unit(benchmark::kMillisecond);

// The whole first flip of each page into a shown View window: recorded,
// played into the window's pixels and painted into its backing store.
void BM_FirstFlipIntoWindow(benchmark::State& state) {
  flip_case c;
  first_flips_into_window(state, __func__, *c.screen, c.total, view_width, view_height);
}
BENCHMARK(BM_FirstFlipIntoWindow)->Unit(benchmark::kMillisecond);

// The same for the nine-option presentation: every page and narrative.
void BM_FirstFlipPresentationIntoWindow(benchmark::State& state) {
  flip_case c(true);
  first_flips_into_window(state, __func__, *c.screen, c.total, view_width, view_height);
}
BENCHMARK(BM_FirstFlipPresentationIntoWindow)->Unit(benchmark::kMillisecond);
}  // namespace
