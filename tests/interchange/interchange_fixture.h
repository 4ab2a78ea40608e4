#pragma once
// A scratch folder and the fake platform for the interchange tests: files
// written there, messages read back, and the independent readers run on them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/messages.h"
#include "support/fake_backend.h"
#include "support/run_command.h"

class InterchangeTest : public ::testing::Test {
 protected:
  FakeBackend fake;
  std::filesystem::path folder;
  void SetUp() override {
    const char* scratch = std::getenv("TEST_TMPDIR");
    folder = std::filesystem::path(scratch != nullptr ? scratch : std::filesystem::temp_directory_path().c_str()) /
             ("vlm-interchange-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    message_counting = false;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string path(const std::string& name) const { return (folder / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(folder / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every message window shown so far, lines joined by blanks, one window a line.
  std::string shown() const {
    std::string all;
    for (const auto& window : fake.windows) {
      for (const auto& line : window.lines) {
        std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        std::size_t end = line.find_last_not_of(' ');
        if (!all.empty() && all.back() != '\n') all += ' ';
        all += line.substr(start, end + 1 - start);
      }
      all += '\n';
    }
    return all;
  }
  // xmllint's complaints about the file, empty when it is well-formed.
  std::string xmllint(const std::string& name) const {
    return test_support::run("xmllint --noout '" + path(name) + "' 2>&1; echo \"status $?\"");
  }
  // The rows of a CSV file as Python's csv module reads them: one line per
  // row, "<field count>: field|field|..." with line breaks inside fields
  // shown as "\n".
  std::string python_csv(const std::string& name) const {
    return test_support::run(
        "python3 -c 'import csv,sys\n"
        "with open(sys.argv[1], newline=\"\", encoding=\"cp1252\") as f:\n"
        "  for row in csv.reader(f, strict=True):\n"
        "    print(str(len(row)) + \": \" + \"|\".join(x.replace(\"\\r\\n\", \"\\\\n\") for x in row))' '" +
        path(name) + "' 2>&1");
  }
  int mode(const std::string& name) const {
    struct stat info {};
    return ::stat(path(name).c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
  }
};
