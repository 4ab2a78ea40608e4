#include "shared_backend.h"

platform::QtBackend& shared_qt_backend() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: Qt must not be torn down among the statics.
  static auto* qt = new platform::QtBackend(argc, argv);
  return *qt;
}
