#pragma once
// A flip as a user waits for it: a View-sized child window of the real
// toolkit whose WM_PAINT records the page in sight into its picture (when
// it has none yet) and plays it into the window's pixels, which the toolkit
// then copies into the window's backing store. The page, the picture and the
// two paints are all inside `flip`.
#include <QCoreApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "gift_pages_case.h"
#include "output/page_pictures.h"
#include "platform/platform.h"
#include "window/toolkit.h"

inline double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class ViewWindow {
 public:
  ViewWindow(platform::Surface& screen, int width, int height, int pages)
      : screen_(screen), width_(width), height_(height), pictures_(static_cast<std::size_t>(pages)) {
    platform::QtBackend& ui = toolkit();
    ui.create_frame("VLM", width + 40, height + 80);
    platform::WindowClass wc;
    wc.name = "vlm_bench_view";
    wc.procedure = &ViewWindow::procedure;
    ui.register_class(wc);
    shown_ = this;
    window_ = ui.create_child_window("vlm_bench_view", "View", 0, 0, 0, width, height, 1);
    ui.show_window(window_, platform::SW_SHOWNORMAL);
    ui.move_window(window_, 0, 0, width, height, true);
    // The window system shows the windows before their first paint.
    QCoreApplication::processEvents();
    auto* widget = static_cast<QWidget*>(ui.widget_of(window_));
    visible_ = widget != nullptr && widget->isVisible();
  }
  ~ViewWindow() {
    platform::QtBackend& ui = toolkit();
    ui.destroy_window(window_);
    ui.unregister_class("vlm_bench_view");
    ui.destroy_frame();
    shown_ = nullptr;
  }
  // Whether the toolkit shows the window, so that a paint reaches its backing store.
  bool visible() const { return visible_; }
  // Page `page` brought into sight and painted, in milliseconds.
  // Processor time: on a shared machine the time on the wall counts the
  // other programs' turns as well.
  double flip(int page) {
    const double start = cpu_ms();
    page_ = page;
    toolkit().invalidate_rect(window_, nullptr, true);
    // The event loop's turn: the toolkit paints what is invalid, as after a key.
    QCoreApplication::processEvents();
    return cpu_ms() - start;
  }
  // The pictures are forgotten: every page is shown for the first time again.
  void forget_pictures() {
    for (auto& p : pictures_) p.reset();
  }

 private:
  static std::intptr_t procedure(platform::Handle w, std::uint32_t message, std::uintptr_t wp, std::intptr_t lp) {
    if (message == platform::WM_PAINT && shown_ != nullptr && w == shown_->window_) {
      shown_->paint();
      return 0;
    }
    return toolkit().default_window_proc(w, message, wp, lp);
  }
  void paint() {
    auto& slot = pictures_[static_cast<std::size_t>(page_)];
    if (!slot) slot = render_page_picture(screen_, 0, static_cast<std::int16_t>(page_), false);
    auto surface = toolkit().window_surface(window_);
    if (surface) paint_view(*surface, width_, height_, *slot);
  }

  static inline ViewWindow* shown_ = nullptr;
  platform::Surface& screen_;
  int width_, height_;
  int page_ = 0;
  platform::Handle window_ = 0;
  bool visible_ = false;
  std::vector<std::optional<platform::Metafile>> pictures_;
};

// Every flip's time when VLM_FLIP_TIMES names a file: a line a page with the
// benchmark's name, the page and its times in each iteration, in order (the
// first one is the page's first showing in the first iteration).
inline void write_flip_times(const char* name, const std::vector<double>& ms, int pages) {
  const char* path = std::getenv("VLM_FLIP_TIMES");
  if (path == nullptr || *path == '\0') return;
  std::FILE* out = std::fopen(path, "a");
  if (out == nullptr) return;
  for (int k = 0; k < pages; ++k) {
    std::fprintf(out, "%s %d", name, k + 1);
    for (std::size_t i = static_cast<std::size_t>(k); i < ms.size(); i += static_cast<std::size_t>(pages))
      std::fprintf(out, " %.2f", ms[i]);
    std::fputc('\n', out);
  }
  std::fclose(out);
}

// The median over every flip, and the slowest page with its time (each
// page's time its median over the iterations, so one stall of a shared
// machine does not make a page slow).
inline void report_flips(benchmark::State& state, const std::vector<double>& ms, int pages, const char* name) {
  if (ms.empty() || pages <= 0) return;
  std::vector<double> all = ms;
  std::sort(all.begin(), all.end());
  state.counters["median_ms"] = all[all.size() / 2];
  double slowest = 0;
  int slowest_page = 0, slow_pages = 0;
  for (int k = 0; k < pages; ++k) {
    std::vector<double> page;
    for (std::size_t i = static_cast<std::size_t>(k); i < ms.size(); i += static_cast<std::size_t>(pages))
      page.push_back(ms[i]);
    std::sort(page.begin(), page.end());
    if (page[page.size() / 2] >= 16.0) ++slow_pages;
    if (page[page.size() / 2] > slowest) {
      slowest = page[page.size() / 2];
      slowest_page = k + 1;
    }
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["slowest_page"] = slowest_page;
  state.counters["pages_16ms_or_more"] = slow_pages;
  write_flip_times(name, ms, pages);
}

// Every page shown once, in order, as a user pages through from the first:
// each flip records the page, plays it into the window and paints the
// window's backing store. Each iteration starts with no page recorded.
inline void first_flips_into_window(benchmark::State& state, const char* name, platform::Surface& screen, int pages,
                                    int width, int height) {
  ViewWindow view(screen, width, height, pages);
  if (!view.visible()) state.SkipWithError("the toolkit does not show the window");
  std::vector<double> ms;
  for (auto _ : state) {
    view.forget_pictures();
    for (int k = 0; k < pages; ++k) ms.push_back(view.flip(k));
  }
  state.counters["pages"] = pages;
  report_flips(state, ms, pages, name);
  // The first pass alone: the window's first paints, before any cache of
  // the toolkit is warm, as right after View opens.
  if (static_cast<int>(ms.size()) >= pages) {
    state.counters["first_pass_slowest_ms"] = *std::max_element(ms.begin(), ms.begin() + pages);
    state.counters["first_pass_16ms_or_more"] =
        static_cast<double>(std::count_if(ms.begin(), ms.begin() + pages, [](double t) { return t >= 16.0; }));
  }
}
