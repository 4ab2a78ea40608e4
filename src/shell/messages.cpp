#include "shell/messages.h"

#include <algorithm>
#include <map>

#include "platform/platform.h"
#include "shell/held_messages.h"
#include "shell/hooks.h"
#include "shell/memory.h"
#include "shell/metrics.h"
#include "shell/text_wrap.h"

bool message_counting = false;
std::int16_t conversion_batch_mode = 0;
const char* const product_name = "VLM";

namespace {
int nesting_count = 0;
int message_count = 0;

// What was said while the memory was on: a note's or warning's text (answer
// -1), a question's lines with the answer given.
bool memory_on = false;
std::map<std::string, int> said;

// Only a note or a warning is remembered: an error stops what it is said in,
// and must be said each time it stops it.
bool remembered_kind(unsigned flags) { return (flags & ~static_cast<unsigned>(MSG_WARNING | MSG_NO_BELL)) == 0; }

std::string joined(const std::vector<std::string>& texts) {
  std::string key;
  for (const auto& text : texts) key += text + '\n';
  return key;
}

// The answer given to the message before, when the memory is on and holds it.
const int* recalled(const std::string& key) {
  if (!memory_on) return nullptr;
  auto it = said.find(key);
  return it != said.end() ? &it->second : nullptr;
}

void remember(const std::string& key, int answer) {
  if (memory_on) said[key] = answer;
}

bool holding = false;
struct HeldMessage {
  std::string text;
  unsigned flags;
};
std::vector<HeldMessage> held;

// Only what can wait is held: a note or a warning.
bool holds(unsigned flags) { return holding && remembered_kind(flags); }

constexpr int message_font = 1;
// Side margins and border allowance of a message window, and room for its icon.
constexpr int window_side_allowance = 2 * 15 + 8;
constexpr int icon_allowance = 48;

struct Prefix {
  unsigned bit;
  const char* text;
};
constexpr Prefix prefixes[] = {
    {MSG_WARNING, "Warning: "},
    {MSG_ERROR, "Error: "},
    {MSG_FATAL, "Fatal Error: "},
    {MSG_FATAL_PROGRAM, "Fatal Error (VLM): "},
    {MSG_FATAL_MODULE, "Fatal Error (VLM): "},
};

const char* prefix_of(unsigned flags) {
  for (const auto& p : prefixes)
    if (flags & p.bit) return p.text;
  return "";
}

int window_icon(unsigned flags) {
  if (flags & (MSG_WARNING | MSG_ERROR)) return 3;
  if (flags & (MSG_FATAL | MSG_FATAL_PROGRAM | MSG_FATAL_MODULE)) return 4;
  return 2;
}

bool ends_program(unsigned flags) { return (flags & (MSG_EXIT | MSG_SYSTEM_BOX)) != 0; }

// The fatal system box: shown instead of a message window, then the end.
[[noreturn]] void fatal_system_box(const std::string& prefixed) {
  error_beep();
  platform::current().system_message_box("Fatal Error", prefixed, platform::BoxIcon::exclamation,
                                         platform::BoxButtons::ok, platform::BOX_OK);
  exit_program(1);
}

std::string prefixed_text(std::string_view text, unsigned flags) {
  std::string out = prefix_of(flags);
  out.append(text);
  if (out.size() > message_text_limit) out.resize(message_text_limit);
  return out;
}

// Nesting, output state and their release around one message or question
// window; released on every way out, the error exit included.
class MessageScope {
 public:
  MessageScope() {
    ++nesting_count;
    if (shell_hooks().push_output_state) shell_hooks().push_output_state();
  }
  ~MessageScope() {
    if (shell_hooks().pop_output_state) shell_hooks().pop_output_state();
    --nesting_count;
  }
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;
};

// Steps shared by report_message and report_message_list: counting and the
// rules that drop a message. Returns true when the message is to be shown.
bool admit_message(std::string_view first_text, unsigned flags) {
  if (message_counting) ++message_count;
  bool dropped = nesting_count > 0 || (output_suppressed && !(flags & MSG_FATAL));
  if (!dropped) return true;
  // A message that ends the program or a long operation must still do so when
  // it cannot be shown: nothing may run on past its fatal condition.
  if (ends_program(flags)) fatal_system_box(prefixed_text(first_text, flags));
  if (flags & MSG_LONGJMP) throw ErrorExit{1};
  return false;
}

platform::MessageWindow open_message_window(const std::vector<std::string>& lines, unsigned flags, int minimum_width) {
  platform::MessageWindow window;
  window.title = product_name;
  window.icon = window_icon(flags);
  int widest = 0;
  for (const auto& text : lines) {
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string piece = text.substr(start, end - start);
      widest = std::max(widest, platform::current().text_width(message_font, piece));
      window.lines.push_back(std::move(piece));
      start = end + 1;
    }
  }
  window.width = std::max(widest + window_side_allowance + icon_allowance, minimum_width);
  if (!(flags & MSG_NO_BELL)) error_beep();
  return window;
}
}  // namespace

int run_message_window(const platform::MessageWindow& window) {
  if (shell_hooks().run_message_window) return shell_hooks().run_message_window(window);
  return platform::current().run_message_window(window);
}

int message_window_width(const std::vector<std::string>& lines) {
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, platform::current().text_width(message_font, line));
  return widest + window_side_allowance + icon_allowance;
}

std::vector<std::string> format_message_lines(std::string_view text, unsigned flags, bool indent) {
  std::string prefixed = prefixed_text(text, flags);
  if (ends_program(flags)) fatal_system_box(prefixed);
  int widest = platform::current().widest_char_width(message_font);
  auto lines =
      wrap_text_lines(prefixed, current_screen_metrics().message_wrap_width, message_font, indent ? widest : 0, indent);
  if (lines.size() > message_line_limit) lines.resize(message_line_limit);
  return lines;
}

void show_message_window(const std::vector<std::string>& lines, unsigned flags) {
  ++nesting_count;
  platform::MessageWindow window = open_message_window(lines, flags, 0);
  window.buttons = {"C&ontinue"};
  run_message_window(window);
  --nesting_count;
}

static bool batch_logged(std::string_view text, unsigned flags) {
  if (conversion_batch_mode == 0 || !shell_hooks().log_batch_message) return false;
  shell_hooks().log_batch_message(text, flags);
  return true;
}

namespace {
int errors_reported = 0;
constexpr unsigned error_flags = MSG_ERROR | MSG_FATAL | MSG_FATAL_PROGRAM | MSG_FATAL_MODULE;

// The message last shown within the long operation now running. The same
// message again at once is a loop saying it for every row, date or page of
// the operation (thousands of windows): the run is said once. A run ends with
// another message or with the operation; outside one, everything is said.
int long_operations = 0;
std::string last_said;

bool continues_run(const std::string& key) { return long_operations > 0 && key == last_said; }
void said_now(std::string key) {
  if (long_operations > 0) last_said = std::move(key);
}
}  // namespace

int reported_error_count() { return errors_reported; }

void begin_long_operation() {
  if (long_operations++ == 0) last_said.clear();
}
void end_long_operation() {
  if (--long_operations == 0) last_said.clear();
}

void report_message(std::string_view text, unsigned flags) {
  if (flags & error_flags) ++errors_reported;
  if (batch_logged(text, flags)) return;
  const std::string key = remembered_kind(flags) ? std::string(text) : std::string();
  if (!key.empty() && recalled(key) != nullptr) return;
  if (holds(flags)) {
    held.push_back({std::string(text), flags});
    return;
  }
  if (!admit_message(text, flags)) return;
  std::string run = std::to_string(flags) + '\n';
  run.append(text);
  if (ends_program(flags) || !continues_run(run)) {
    MessageScope scope;
    bool indent = !(flags == 0 && text.find(':') != std::string_view::npos);
    show_message_window(format_message_lines(text, flags, indent), flags);
  }
  said_now(std::move(run));
  if (!key.empty()) remember(key, -1);
  if (flags & MSG_LONGJMP) throw ErrorExit{1};
}

void report_message_list(const std::vector<std::string>& texts, unsigned flags) {
  if (flags & error_flags) ++errors_reported;
  if (conversion_batch_mode != 0 && shell_hooks().log_batch_message) {
    for (std::size_t i = 0; i < texts.size(); ++i) batch_logged(texts[i], i == 0 ? flags : 0);
    return;
  }
  const std::string key = remembered_kind(flags) ? joined(texts) : std::string();
  if (!key.empty() && recalled(key) != nullptr) return;
  if (!admit_message(texts.empty() ? std::string_view() : std::string_view(texts[0]), flags)) return;
  {
    MessageScope scope;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < texts.size() && lines.size() < message_list_line_limit; ++i) {
      auto part = format_message_lines(texts[i], i == 0 ? flags : 0, false);
      for (auto& line : part)
        if (lines.size() < message_list_line_limit) lines.push_back(std::move(line));
    }
    show_message_window(lines, flags);
  }
  said_now({});
  if (!key.empty()) remember(key, -1);
  if (flags & MSG_LONGJMP) throw ErrorExit{1};
}

int ask_yes_no(const std::vector<std::string>& texts) {
  // A question during a conversion is logged and answered no: nobody is
  // there to answer it.
  if (conversion_batch_mode != 0 && shell_hooks().log_batch_message) {
    for (const auto& text : texts) batch_logged(text, MSG_NOTE);
    return 0;
  }
  const std::string key = "?" + joined(texts);
  if (const int* answer = recalled(key)) return *answer;
  if (message_counting) ++message_count;
  if (nesting_count > 0 || output_suppressed) return 0;
  int yes = 0;
  {
    MessageScope scope;
    platform::MessageWindow window = open_message_window(texts, MSG_WARNING, 0);
    window.buttons = {"&Yes", "&No"};
    yes = run_message_window(window) == 0 ? 1 : 0;
  }
  said_now({});
  remember(key, yes);
  return yes;
}

void hold_messages() { holding = true; }

void show_held_messages() {
  holding = false;
  std::vector<HeldMessage> waiting;
  waiting.swap(held);
  for (const auto& message : waiting) report_message(message.text, message.flags);
}

void remember_messages(bool on) { memory_on = on; }
void forget_messages() { said.clear(); }

int show_message_buttons(std::string_view text, unsigned flags, const std::vector<std::string>& buttons) {
  MessageScope scope;
  bool indent = !(text.find(':') != std::string_view::npos);
  platform::MessageWindow window = open_message_window(format_message_lines(text, 0, indent), flags, 0);
  window.buttons = buttons;
  return run_message_window(window);
}

void set_message_count(int count) { message_count = count; }
int get_message_count() { return message_count; }
int message_nesting() { return nesting_count; }
