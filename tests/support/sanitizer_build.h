#pragma once
// Checks that only read what a test already has (a layout's texts, a
// picture's size) find nothing more under the sanitizers, which watch the
// program's code; the sanitizer build, several times slower, leaves them to
// the normal build and runs the program's code that feeds them.
#include <gtest/gtest.h>

namespace test_support {
inline constexpr bool sanitizer_build = VLM_SANITIZER_BUILD != 0;
}  // namespace test_support

// Ends the test here, as skipped, in the sanitizer build.
#define LEAVE_TO_THE_NORMAL_BUILD(what) \
  if (test_support::sanitizer_build) GTEST_SKIP() << "the normal build " << (what)
