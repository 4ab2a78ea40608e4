#pragma once
// The nine-option case of the benchmarks: $500,000 of long-term property
// (basis $200,000), lives of 65 and 62, IRS rate 5.0%, 2010CM, gift on
// 2/14/2024, one option of each kind of the first program.
#include <string>

#include "platform/platform.h"

// Message windows are counted, not shown.
class QuietBackend : public platform::Backend {
 public:
  int messages = 0;
  int run_message_window(const platform::MessageWindow&) override {
    ++messages;
    return 0;
  }
  int system_message_box(const std::string&, const std::string&, platform::BoxIcon, platform::BoxButtons,
                         int default_result) override {
    ++messages;
    return default_result;
  }
};

void nine_option_case();
void release_case();
