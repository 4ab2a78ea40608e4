#pragma once
// A fresh output on the fixed-metric surface for each test: the output
// state, the fonts and every hook table back at their start values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "export/export_calls.h"
#include "export/export_hooks.h"
#include "export/file_format.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/test_producer.h"
#include "platform/fake_surface.h"
#include "shell/hooks.h"
#include "support/fake_backend.h"

// What a file written by `write` holds.
template <class Write>
std::string file_text(Write write) {
  std::FILE* file = std::tmpfile();
  write(file);
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
  std::fclose(file);
  return text;
}

class OutputFixture : public ::testing::Test {
 protected:
  FakeBackend fake;
  platform::FakeSurface surface;

  void SetUp() override {
    shell_hooks() = ShellHooks{};
    export_hooks() = ExportHooks{};
    output_hooks() = OutputHooks{};
    install_output_hooks();
    begin_test_output(OUTPUT_SCREEN, nullptr, surface);
  }
  void TearDown() override {
    while (pop_output_state()) {
    }
    writer_close();
    draw_dc = measure_dc = nullptr;
    output_device = OUTPUT_SCREEN;
    output_suppressed = auto_page_breaks = 0;
    clear_page_break_flags();
    output_file = nullptr;
    // A chart file or a stopped page leaves these set; the next test draws
    // on the screen from a clean page.
    file_output = 0;
    page_end_count = 0;
    frame_page_count = frame_page_begun = 0;
    shell_hooks() = ShellHooks{};
    export_hooks() = ExportHooks{};
    output_hooks() = OutputHooks{};
  }
};
