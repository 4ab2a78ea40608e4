#pragma once
// The page fuzz target's work, for tests that write a case's pages as it does.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Reads `bytes` as a saved case and, when the reader takes it, calls `adjust`
// (with the case in memory), computes the case and writes every page of its
// program as a chart file. With `text`, only the text chart files are
// written, each appended to it. Returns what the reader returned (below 0
// for a file refused).
int write_case_pages(std::span<const std::uint8_t> bytes, const std::function<void()>& adjust, std::string* text);
