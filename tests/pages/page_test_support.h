#pragma once
// What the page tests share: reading a written file back, running a probe
// program on a case file, and a fixture that writes the selected pages of a
// case set up in process to a plain-text chart file, as Save Chart File does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "calc/compute.h"
#include "case/case_records.h"
#include "config/config.h"
#include "output/output_fixture.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "shell/output_device.h"
#include "support/scratch_files.h"

// Runs `probe` on the case file; with a chart path, the probe writes the
// case's pages there (an older file removed first). Expects the probe to
// succeed and returns what it printed, kept in `log`.
inline std::string run_probe_on(const std::string& probe, const std::string& case_path, const std::string& chart,
                                const std::string& log) {
  std::string command = probe;
  if (!chart.empty()) {
    std::remove(chart.c_str());
    command += " --chart " + chart;
  }
  command += " " + case_path + " > " + log + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_text(log);
  return read_text(log);
}

// A fresh output with the page table installed and no page producers, the
// case computed as far as the pages know, and an empty folder of the test's
// own (named after `prefix` and the test). The derived fixture registers its
// pages and sets up its case.
class PageFixture : public OutputFixture {
 protected:
  std::string folder;
  void set_up_pages(const std::string& prefix) {
    OutputFixture::SetUp();
    alloc_case_lists();
    clear_page_producers();
    install_page_table_hooks();
    output_hooks().output_surface = [this] { return &surface; };
    compute_ok = 1;
    folder = ::testing::TempDir() + prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    clear_page_producers();
    compute_ok = 0;
    OutputFixture::TearDown();
  }
  // The selected pages written whole to a chart file in the folder, read back.
  std::string write_chart_file() {
    const std::string path = folder + "chart.txt";
    EXPECT_TRUE(open_chart_file(path));
    output_device = OUTPUT_TEXT;
    EXPECT_EQ(write_presentation_file(0), 1);
    // Later drawing in the same process goes to the screen again.
    output_device = OUTPUT_SCREEN;
    return read_text(path);
  }
};
