#include "screens/not_available.h"

#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/prompts.h"
#include "forms/windows.h"

namespace {
constexpr std::int16_t text_left = 12;
constexpr std::int16_t done_help_id = 340;
}  // namespace

void screen_not_available(const char* title, std::int16_t level, completion_routine closing) {
  std::int16_t window = open_input_window(title, 1, level);
  if (window < 0) return;
  const char* lines[] = {"This screen is not available yet.", nullptr};
  add_text_lines(window, lines, 0, 0, text_left);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, done_help_id, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  finish_window_layout(window);
  run_form(window, closing, 0, 1, 1);
}
