#pragma once
// The guarded export calls over the recording writer: devices 4 to 6 make a
// RecordingWriter, page composition's hooks are fakes that write into the
// same trace, and the message windows shown are read back as texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc/shown_message.h"
#include "config/config.h"
#include "export/export_calls.h"
#include "export/export_hooks.h"
#include "export/file_format.h"
#include "export/recording_writer.h"
#include "shell/hooks.h"
#include "shell/metrics.h"
#include "shell/output_device.h"

class ExportFixture : public ::testing::Test {
 protected:
  FakeBackend fake;

  void SetUp() override {
    select_screen_metrics(1024, 768);
    writer_record() = {};
    shell_hooks() = ShellHooks{};
    export_hooks() = ExportHooks{};
    install_export_shell_hooks();
    export_hooks().start_next_page = [] {
      writer_record().calls.push_back("[next page]");
      page_break_pending = 0;
    };
    for (std::int16_t device = OUTPUT_WORD; device <= OUTPUT_EXCEL; ++device)
      register_output_writer(device, RecordingWriter::make);
    std::strcpy(windows_config->font_face, "Arial");
    windows_config->font_size_chosen = 110;
    windows_config->base_font_size = 110;
    output_device = OUTPUT_WORD;
    output_suppressed = 0;
    page_break_pending = page_full = starting_page = 0;
    auto_page_breaks = 1;
    export_left_margin = export_wrapping = export_percent_mark = export_line_has_text = 0;
  }
  void TearDown() override {
    writer_close();
    for (std::int16_t device = OUTPUT_WORD; device <= OUTPUT_EXCEL; ++device) register_output_writer(device, nullptr);
    shell_hooks() = ShellHooks{};
    export_hooks() = ExportHooks{};
    output_device = OUTPUT_SCREEN;
    output_suppressed = 0;
  }

  // Opens a document for the device and forgets the opening calls.
  void open(std::int16_t device) {
    output_device = device;
    ASSERT_EQ(open_export_document("presentation.doc", device), 1);
    writer_record().calls.clear();
  }
  std::vector<std::string>& calls() { return writer_record().calls; }
  std::vector<std::string> messages() const { return shown_messages(fake); }
};
