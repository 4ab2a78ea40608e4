#pragma once
// The texts of the message windows the fake backend recorded, each with its
// wrapped lines joined again.
#include <string>
#include <vector>

#include "support/fake_backend.h"

inline std::string joined_message_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    auto first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    auto last = line.find_last_not_of(' ');
    text += (text.empty() ? "" : " ") + line.substr(first, last - first + 1);
  }
  return text;
}

inline std::string last_shown_message(const FakeBackend& fake) {
  if (fake.windows.empty()) return std::string();
  return joined_message_lines(fake.windows.back().lines);
}

// Every message shown, in order.
inline std::vector<std::string> shown_messages(const FakeBackend& fake) {
  std::vector<std::string> texts;
  for (const auto& window : fake.windows) texts.push_back(joined_message_lines(window.lines));
  return texts;
}
