// Linked into every test program of the sanitizer build. Leak reports from
// system libraries (fonts, Qt, GLib) are not ours to fix; our own code is never
// suppressed. Undefined behaviour stops the test at once.
#include <cstdlib>
#include <string>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:libQt6\n"
         "leak:libglib\n"
         "leak:libdbus\n"
         "leak:libX11\n"
         "leak:libxkbcommon\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

namespace {

// The processes a test starts (the page probes) end without the leak check,
// which costs each a quarter of a second of scanning and stopping its threads,
// hundreds of times a run. This process has read its own options already and
// keeps its check at exit; the code the probes run is leak-checked in the
// test programs themselves and in the fuzz targets, which lay out every page
// of the same page cases in one process.
[[maybe_unused]] const bool children_skip_the_leak_check = [] {
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string before = options != nullptr && *options != '\0' ? std::string(options) + ":" : "";
  return ::setenv("ASAN_OPTIONS", (before + "detect_leaks=0").c_str(), 1) == 0;
}();

}  // namespace
