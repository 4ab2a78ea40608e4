// What a page flip in View costs beside its painting: the command dispatcher
// recomputes the states of every menu item before it carries a command out
// (and the Programs items' state repaints the toolbar). Measured on the real
// frame with its menu bar and toolbar, offscreen.
#include <benchmark/benchmark.h>

#include "app/frame.h"
#include "app/menus.h"
#include "app/toolbar.h"
#include "nine_option_case.h"
#include "window/toolkit.h"

namespace {
void BM_MenuStatesBeforeACommand(benchmark::State& state) {
  platform::QtBackend& ui = toolkit();
  {
    QuietBackend quiet;  // the case's set-up says nothing
    platform::install(&quiet);
    nine_option_case();
  }
  platform::install(&ui);
  create_frame_window();
  build_menu_bar();
  for (auto _ : state) update_all_menu_items();
  destroy_frame_resources();
  ui.destroy_frame();
  release_case();
  platform::install(nullptr);
}
BENCHMARK(BM_MenuStatesBeforeACommand)->Unit(benchmark::kMillisecond);
}  // namespace
