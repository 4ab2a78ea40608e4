#include "app/frame_services.h"
#include "app/page_view.h"

#include <filesystem>
#include <cstdint>
#include <string>

#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/block_io.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/keys.h"
#include "forms/paint.h"
#include "forms/windows.h"
#include "app/chart_file_window.h"
#include "app/frame.h"
#include "output/pagination.h"
#include "shell/messages.h"
#include "shell/output_device.h"

std::int16_t case_last_chart_type = 0;
std::string case_file_path;

std::int16_t menu_help_shown = 0;

namespace {
bool file_command_running = false;
// The child on top when the long command began.
platform::Handle on_top_before_file_command = 0;
}  // namespace

// Around a long command that writes a file. The windows stay as they are,
// the current one visible behind the command's dialogs and messages: an
// empty window over the whole client area stood behind them and looked like
// a window left over.
void begin_file_command() {
  if (file_command_running) return;
  file_command_running = true;
  on_top_before_file_command = platform::current().active_child();
}
void end_file_command() {
  if (!file_command_running) return;
  file_command_running = false;
  // The window that was on top is on top again, whatever the writing put
  // there meanwhile (the program's empty first window, say): else no menu
  // command would be for it, and the whole menu bar would be greyed.
  auto& ui = platform::current();
  if (on_top_before_file_command != 0 && ui.is_window(on_top_before_file_command))
    ui.bring_to_top(on_top_before_file_command);
  on_top_before_file_command = 0;
}
platform::Handle view_button_control(std::int16_t window) {
  field_record* f = field_at_position(window, find_view_button(window));
  return f != nullptr ? f->control : 0;
}

std::int16_t output_kind_shown = 0;
std::int16_t view_page = 0, view_page_count = 0, view_first_page = 0;
std::int16_t document_export = 0;
void init_file_dialogs() {}
double preview_zoom = 1.0;
void choose_and_print_chart_file() {
  std::int16_t action = print_chart_file_window("View/Print Chart File");
  if (action != CHART_FILE_NONE) print_chart_file(action);
  close_chart_file();
}
void finish_output(std::int16_t keep) {
  // A saved chart file being printed computed nothing and kept nothing
  // (prepare_output returns at once for it): the tables in place belong to
  // the output on screen, if any, and must stay.
  if (output_device == OUTPUT_CHART_PRINT) return;
  if (!keep) {
    free_projection_arrays(yearly_results);
    free_option_year_arrays(option_year_arrays);
  }
  pop_result_arrays();
}

void install_compute_hooks() {
  show_setup_report = [](int job, bool print) {
    if (print)
      print_presentation(job);
    else
      print_preview(job);
  };
  ComputeHooks& hooks = compute_hooks();
  // An output starts at the current line height; none kept by the formatter
  // survives into it.
  hooks.keep_current_line_height = [] {
    const double height = get_line_height();
    keep_line_height(0);
    set_line_height(height);
  };
  hooks.output_device = [] { return static_cast<int>(output_device); };
  // The case-folder converter computes nothing (interchange/folder_conversion.h).
  hooks.batch_converting = [] { return conversion_batch_mode != 0; };
  hooks.show_wait_cursor = [](int on) { show_wait_cursor(on); };
  hooks.open_calculating_window = open_calculating_window;
  hooks.close_calculating_window = close_calculating_window;
}

void init_color_chooser() {}
void toggle_diagram_style() {
  // Only the case's presentation (output kind 0) has diagrams to switch.
  if (output_kind_shown != JOB_PRESENTATION) return;
  if (switch_diagram_style()) preview_recount(0);
}
