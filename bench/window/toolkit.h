#pragma once
// The one toolkit of a benchmark process: the Qt backend on the display the
// environment names, offscreen when there is none.
#include <cstdlib>

#include "platform/qt/qt_backend.h"

inline platform::QtBackend& toolkit() {
  static int argc = 1;
  static char name[] = "vlm_window_bench";
  static char* argv[] = {name, nullptr};
  static platform::QtBackend* ui = [] {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
      ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new platform::QtBackend(argc, argv);
  }();
  return *ui;
}
