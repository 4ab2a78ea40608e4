#pragma once
// What a shell command prints on its standard output, for tests that check
// our files with an independent reader (pdftotext, xlrd, LibreOffice).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {
// The build puts the Python interpreter's own file in the scratch folder's
// bin/ (cmake/VlmTest.cmake): a python3 on PATH may be a version manager's
// shim, which costs more to start than the reader it starts.
inline std::string run(const std::string& command) {
  std::string out;
  const std::string with_path = "PATH=\"${TEST_TMPDIR:+$TEST_TMPDIR/bin:}$PATH\"; " + command;
  if (std::FILE* pipe = ::popen(with_path.c_str(), "r")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    ::pclose(pipe);
  }
  return out;
}

// Whether a reader is installed.
inline bool have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A file's bytes ("" when it cannot be read).
inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace test_support
