#pragma once
// A case for narrative tests: every record the narratives read set to zero,
// one organization, and a recorder in place of the text formatter.
#include <cstring>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "config/config.h"
#include "narratives/narrative_interpreter.h"
#include "output/output_state.h"
#include "shell/messages.h"
#include "support/fake_backend.h"

inline std::vector<std::string>& recorded_lines() {
  static std::vector<std::string> lines;
  return lines;
}
inline int record_line(const char* line) {
  recorded_lines().push_back(line);
  return 0;
}

inline void clear_narrative_case() {
  alloc_case_lists();
  std::memset(static_cast<void*>(optlist), 0, sizeof *optlist);
  std::memset(static_cast<void*>(agelist), 0, sizeof *agelist);
  std::memset(static_cast<void*>(paylist), 0, sizeof *paylist);
  std::memset(static_cast<void*>(flexlist), 0, sizeof *flexlist);
  std::memset(static_cast<void*>(totlist), 0, sizeof *totlist);
  std::memset(static_cast<void*>(new45list), 0, sizeof *new45list);
  std::memset(static_cast<void*>(narrlist), 0, sizeof *narrlist);
  std::memset(static_cast<void*>(new53list), 0, sizeof *new53list);
  std::memset(static_cast<void*>(new60list), 0, sizeof *new60list);
  std::memset(static_cast<void*>(new62list), 0, sizeof *new62list);
  std::memset(static_cast<void*>(new63list), 0, sizeof *new63list);
  std::memset(static_cast<void*>(new66list), 0, sizeof *new66list);
  std::memset(static_cast<void*>(new70list), 0, sizeof *new70list);
  std::memset(static_cast<void*>(ibs70list), 0, sizeof *ibs70list);
  // The page settings of the output stay as the output fixture made them.
  const windows_config_t windows = configuration.windows_config;
  configuration = configuration_t{};
  configuration.windows_config = windows;
  configuration.resize_organizations(1);
  narrative = narrative_state{};
  narrative.sink = record_line;
  recorded_lines().clear();
  counting_pass = 0;
  output_suppressed = 0;
}

// The texts of the message windows shown, each window's lines joined.
inline std::vector<std::string> shown_messages(const FakeBackend& fake) {
  std::vector<std::string> texts;
  for (const auto& window : fake.windows) {
    std::string text;
    for (const auto& line : window.lines) text += " " + line;
    // Wrapped lines are indented: compare with single blanks.
    std::string single;
    for (char c : text)
      if (c != ' ' || (!single.empty() && single.back() != ' ')) single += c;
    if (!single.empty() && single.back() == ' ') single.pop_back();
    texts.push_back(single);
  }
  return texts;
}
