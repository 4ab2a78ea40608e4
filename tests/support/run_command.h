#pragma once
// What a shell command prints on its standard output, for tests that check
// our files with an independent reader (pdftotext, xlrd, LibreOffice).
#include <cstdio>
#include <string>

namespace test_support {
inline std::string run(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    ::pclose(pipe);
  }
  return out;
}
}  // namespace test_support
