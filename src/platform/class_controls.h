#pragma once
// Windows of a registered class placed inside a screen window, beside its
// controls (the icon picker's strip of thumbnails). A capability of the
// windowing backend: a backend without it (the headless default, the test
// fakes) makes none, and the caller does without.
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace platform {

class ClassControls {
 public:
  virtual ~ClassControls() = default;
  // A window of the registered class on the child window `parent`, in its
  // client coordinates; WS_BORDER frames it and WS_HSCROLL gives it a
  // horizontal scroll bar below its client area, whose requests come to the
  // class procedure as WM_HSCROLL (the bar moves only when the program sets
  // its position). It paints on WM_PAINT and takes mouse clicks as the
  // program's child windows do, and never takes the keyboard focus. WM_CREATE
  // is sent. Destroyed with its parent. 0 when it cannot be made.
  virtual Handle create_class_control(const std::string& class_name, Handle parent, int id, std::uint32_t style, int x,
                                      int y, int width, int height) = 0;
};

// The current backend's, or 0 when it has none.
inline Handle create_class_control(const std::string& class_name, Handle parent, int id, std::uint32_t style, int x,
                                   int y, int width, int height) {
  auto* maker = dynamic_cast<ClassControls*>(&current());
  return maker == nullptr ? 0 : maker->create_class_control(class_name, parent, id, style, x, y, width, height);
}

}  // namespace platform
