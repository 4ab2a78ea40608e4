#pragma once
// Runs the frame's queue for a while as the main loop does: accelerators
// become commands, menu commands go to the dispatcher, the rest to their
// windows.
#include <QApplication>
#include <QElapsedTimer>

#include "forms/keys.h"
#include "platform/qt/qt_backend.h"
#include "app/commands.h"
#include "app/frame.h"

inline void pump_for(platform::QtBackend& ui, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    platform::Message m;
    while (ui.peek_message(m, true)) {
      if (ui.translate_accelerator(frame_window, accelerator_table(), m)) continue;
      if (m.message == platform::WM_COMMAND && m.window == frame_window &&
          range_of_command(platform::low_word(m.wparam)) == command_range::menu) {
        menu_command(platform::low_word(m.wparam));
        continue;
      }
      ui.dispatch_message(m);
    }
  } while (clock.elapsed() < milliseconds);
}
