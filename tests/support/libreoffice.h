#pragma once
// LibreOffice as the tests' reader of our documents.
#include <gtest/gtest.h>

#include <string>

namespace test_support {
// The start of a command that runs LibreOffice with a profile kept between
// runs (tests/support/soffice.sh); soffice's other arguments follow it.
inline std::string soffice() { return std::string("'") + VLM_SOFFICE + "'"; }

// Whether this build asks the outside readers to read what we wrote. The
// sanitizer build runs our writers but leaves the reading, which tests their
// program rather than ours, to the normal build.
inline constexpr bool outside_readers = VLM_OUTSIDE_READERS != 0;
}  // namespace test_support

// Ends the test here, as skipped, in the sanitizer build: what comes after
// only asks LibreOffice to read the documents the test has written.
#define SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD() \
  if (!test_support::outside_readers) GTEST_SKIP() << "LibreOffice reads the documents in the normal build"
