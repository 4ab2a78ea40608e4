// File > Print Configuration: a small window that views or prints the
// configuration summary report.
#include <cstdint>

#include "app/page_view.h"
#include "app/frame_services.h"
#include "forms/bars.h"
#include "forms/forms.h"
#include "forms/buttons.h"
#include "forms/windows.h"
#include "output/pagination.h"

namespace {
enum print_configuration_choice : std::int16_t { CHOICE_CANCEL = 0, CHOICE_VIEW = 1, CHOICE_PRINT = 2 };
std::int16_t choice = CHOICE_CANCEL;

std::int16_t end_with(std::int16_t window, std::int16_t chosen) {
  choice = chosen;
  if (window_record* w = window_at(window)) w->done = 1;
  return 1;
}
std::int16_t view_pressed(std::int16_t window, std::int16_t, input_event*) { return end_with(window, CHOICE_VIEW); }
std::int16_t print_pressed(std::int16_t window, std::int16_t, input_event*) { return end_with(window, CHOICE_PRINT); }
std::int16_t cancel_pressed(std::int16_t window, std::int16_t, input_event*) { return end_with(window, CHOICE_CANCEL); }
}  // namespace

void print_configuration_command() {
  choice = CHOICE_CANCEL;
  const std::int16_t window = open_input_window("Print Configuration", 3, 1);
  if (window < 0) return;
  static const button_record buttons[] = {
      {nullptr, nullptr, view_pressed, 1, 0, -1, 1, "V&iew"},
      {nullptr, nullptr, print_pressed, 1, 0, -1, 1, "P&rint"},
      {nullptr, nullptr, cancel_pressed, 1, 0, -1, 3, "Ca&ncel"},
  };
  add_button_bar(window, nullptr, nullptr, buttons, 3, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  if (choice == CHOICE_VIEW)
    print_preview(JOB_CONFIGURATION);
  else if (choice == CHOICE_PRINT)
    print_presentation(JOB_CONFIGURATION);
}
