#pragma once
// Scratch folders and file reading shared by the tests. A scratch folder lies
// under TEST_TMPDIR (CTest points it at the build's own folder) or else the
// system's temporary folder, and carries the process id, so that test
// processes running at once, or builds of two checkouts, never share one.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The whole file, empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `<scratch>/<prefix><pid>`, made if missing.
inline std::filesystem::path process_scratch_dir(const std::string& prefix) {
  const char* base = std::getenv("TEST_TMPDIR");
  const std::filesystem::path root =
      base != nullptr && *base != '\0' ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  std::filesystem::path dir = root / (prefix + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}
