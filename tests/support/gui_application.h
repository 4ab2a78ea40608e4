#pragma once
// Tests that draw on Qt images need the toolkit's application object once
// per process; whichever test comes first makes it.
#include <QGuiApplication>

inline void ensure_gui_application() {
  static int argc = 1;
  static char name[] = "vlm_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
}
