#pragma once
// The message reporter: every message and yes/no question to the user.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/output_device.h"

namespace platform {
struct MessageWindow;
}

enum message_flag : std::uint16_t {
  MSG_NOTE = 0x0,
  MSG_WARNING = 0x1,
  MSG_ERROR = 0x2,
  MSG_FATAL = 0x4,
  MSG_FATAL_PROGRAM = 0x8,
  MSG_FATAL_MODULE = 0x10,
  MSG_LONGJMP = 0x80,
  MSG_EXIT = 0x100,
  MSG_NO_BELL = 0x200,
  MSG_QUIET_CLOSE = 0x400,  // read only by close_file: no message on failure
  MSG_SYSTEM_BOX = 0x800,
};

// The one error exit of long operations. `report_message` with MSG_LONGJMP
// throws it; the long operation catches it where it starts (see
// run_long_operation), so every scope it leaves is unwound and cleaned up.
struct ErrorExit {
  int value = 1;
};

void begin_long_operation();
void end_long_operation();

// Runs a long operation (compute, page counting, export, chart-file printing).
// Returns 0 when it ran to the end, else the value of the error exit taken.
// Within it, the same message said again and again with nothing between is
// shown once.
template <class Operation>
int run_long_operation(Operation&& operation) {
  struct Scope {
    Scope() { begin_long_operation(); }
    ~Scope() { end_long_operation(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  } scope;
  try {
    operation();
    return 0;
  } catch (const ErrorExit& exit) {
    return exit.value;
  }
}

// Reporter modes, owned by page composition: message counting while pages are
// counted or printed, and suppressed output (shell/output_device.h: only
// MSG_FATAL is shown).
extern bool message_counting;

// Set while a folder of cases is converted: every message becomes a line of
// the conversion log (shell_hooks().log_batch_message), no window opens, and
// neither the error exit nor the program's end is taken, so that a whole
// folder converts without questions.
extern std::int16_t conversion_batch_mode;

// The product name shown as the title of message windows.
extern const char* const product_name;

void report_message(std::string_view text, unsigned flags);
void report_message_list(const std::vector<std::string>& texts, unsigned flags);
// 1 when "&Yes" was pressed, 0 otherwise (also when no window could be shown).
int ask_yes_no(const std::vector<std::string>& texts);

// A memory of what was said: while it is on, a note or warning shown once is
// not shown again, and a question asked once gets the answer given then,
// until the memory is forgotten. Errors are always said. Output turns it on
// around a calculation and page count, so that printing what was viewed, with
// no input changed, does not say the view's warnings again.
void remember_messages(bool on);
void forget_messages();

std::vector<std::string> format_message_lines(std::string_view text, unsigned flags, bool indent);
void show_message_window(const std::vector<std::string>& lines, unsigned flags);
// Runs a message window as a form of the screen framework when it is there
// (shell_hooks().run_message_window), else as the platform's own; gives what
// the window gives (the index of the button pressed).
int run_message_window(const platform::MessageWindow& window);
// The width of a message window that holds the widest of `lines` beside its
// icon, within its margins.
int message_window_width(const std::vector<std::string>& lines);

// Shows the text without a kind prefix (the flags give the look and the
// bell) with the buttons given; the index of the button pressed, -1 when
// the window was closed without one.
int show_message_buttons(std::string_view text, unsigned flags, const std::vector<std::string>& buttons);

// Errors reported so far (shown, dropped or logged alike): a long operation
// compares the count before and after to know whether one was reported.
int reported_error_count();

void set_message_count(int count);
int get_message_count();
// Number of message or question windows open now.
int message_nesting();

// Limits of the reporter's buffers.
inline constexpr std::size_t message_text_limit = 511;
inline constexpr std::size_t message_line_limit = 19;
inline constexpr std::size_t message_list_line_limit = 39;
