#pragma once
// A scratch configuration folder with the fake platform: each test writes the
// settings files it needs and reads what the reporter showed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/config.h"
#include "config/discount_rates.h"
#include "config/settings_files.h"
#include "shell/messages.h"
#include "support/fake_backend.h"

class ConfigFolder : public ::testing::Test {
 protected:
  FakeBackend fake;
  std::filesystem::path folder;

  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("vlm-config-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    config_path = folder.string() + "/";
    message_counting = false;
    output_suppressed = false;
    reset_settings_defaults();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(folder / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every message window shown so far, its wrapped lines joined again by one
  // blank each, windows separated by a newline.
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
};
