#pragma once
// Reading amounts and texts as the pages and diagrams write them.
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

// "$123,457" for 123456.78, "-$1,000" for -1000.
inline std::string whole_dollars(double x) {
  const long long n = std::llround(x);
  std::string digits = std::to_string(n < 0 ? -n : n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return std::string(n < 0 ? "-" : "") + "$" + digits;
}

// The texts of a call record's "text X,Y TEXT" lines, in drawing order.
inline std::vector<std::string> drawn_text_lines(const std::string& record) {
  std::vector<std::string> texts;
  std::istringstream in(record);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("text ", 0) != 0) continue;
    const auto space = line.find(' ', 5);
    if (space != std::string::npos) texts.push_back(line.substr(space + 1));
  }
  return texts;
}
