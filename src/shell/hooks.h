#pragma once
// Calls from the shell's low services up into subsystems built above it. The
// higher side fills the table at start-up; tests fill it with fakes. An empty
// slot means the service is not there, and the caller does without it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

struct ShellHooks {
  // Output state of the page composer, saved around message windows.
  std::function<void()> push_output_state;
  std::function<void()> pop_output_state;
  // The case in memory, for the rescue save when memory runs out.
  std::function<bool()> case_exists;
  std::function<bool(const std::string& path)> save_rescue_case;
  // The exit-time questions; true lets the program end. Empty: allowed.
  std::function<bool(int ask)> confirm_exit;
  std::function<void()> free_case_snapshot;
  std::function<void()> destroy_frame_resources;
  // Runs a message or question window as a form of the screen framework;
  // returns the index of the button pressed, -1 when closed without one.
  // Empty: the platform's own message window.
  std::function<int(const platform::MessageWindow& window)> run_message_window;
  // Key-hint mode of the status line (0 to 20).
  std::function<int()> status_mode;
  // Zero-filled allocation; replaceable so tests can make memory run out.
  std::function<void*(std::size_t bytes)> allocate;
  // The export writer: the value behind the next text it receives, so that a
  // spreadsheet gets a numeric cell (format 1 money, 2 percentage, 3 plain
  // number). Returns 1, or 0 after reporting. Empty: no export writer exists.
  std::function<std::int16_t(double value, std::int16_t decimals, std::int16_t format)> SendDoubleNumber;
  // Page composition: the text right-aligned in `columns` character columns at
  // the current column, or the text at the current position (returning its
  // width). Empty: no presentation is being written, and nothing is.
  std::function<void(const char* text, std::int16_t columns)> write_right;
  std::function<int(const char* text)> emit_text;
  // The case-folder converter's log: while conversion_batch_mode is set,
  // every message and question goes there instead of a window.
  std::function<void(std::string_view text, unsigned flags)> log_batch_message;
};

ShellHooks& shell_hooks();
