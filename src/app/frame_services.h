#pragma once
// The services and state the frame, the toolbar, the menus and the command
// dispatcher share: the case file, the page view and printing, help of the
// screens, and the setup windows they open.
#include <cstdint>
#include <string>

#include "calc/compute.h"
#include "app/save_prompts.h"
#include "app/help.h"
#include "output/fonts.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "forms/input.h"
#include "forms/paint.h"
#include "forms/status.h"
#include "platform/platform.h"
#include "app/page_view.h"
#include "setup/calculation_options.h"
#include "setup/chart_format.h"
#include "setup/disclaimers.h"
#include "setup/irs_rate_editor.h"
#include "setup/rate_table_choice.h"
#include "setup/narrative_list.h"
#include "setup/pooled_funds.h"
#include "setup/orientation_options.h"
#include "setup/organizations.h"
#include "setup/setup_window.h"

// --- Case file commands: the current case file ("" none) and the kind of
// file Save Chart File wrote last (a chart_file_kind; its dialog opens
// with it).
extern std::string case_file_path;
extern std::int16_t case_last_chart_type;

// --- Help of the screen framework. (The child window procedure, the status
// line and field help are the forms' own: forms/paint.h, status.h, input.h.)
extern std::int16_t menu_help_shown;
void begin_file_command();
void end_file_command();
// The current form window gets its own View button pressed (commands 135, 143):
// the control of the form's "V&iew" button, 0 when it has none.
platform::Handle view_button_control(std::int16_t window);

// --- Page composition and printing.
extern std::int16_t output_kind_shown;
extern std::int16_t view_page, view_page_count, view_first_page;
extern std::int16_t document_export;
void init_file_dialogs();
extern double preview_zoom;  // the zoom set last
void print_configuration_command();
// View/Print Chart File: the chart file window, then the printing or
// viewing of the file read in it.
void choose_and_print_chart_file();
// The chart file chosen last in Save Chart File.
const char* default_chart_file_path(int a, int b);
// Ends an output: unless `keep` is set frees the result arrays made for it,
// then puts back the result tables of the output it was nested in.
void finish_output(std::int16_t keep);
// The view's page size for the zoom box: pixels per inch and the page in twips.
void page_view_measures(int& pixels_per_inch_x, int& pixels_per_inch_y, int& page_width_twips, int& page_height_twips);

// --- The calculation engine: prepare_output is the engine's own
// (calc/compute.h); these give it the output device, the line height, the
// wait cursor and the calculating window.
void install_compute_hooks();

// --- Case file commands: app/case_commands.h.

// --- Customization and setup.
void init_color_chooser();
void toggle_diagram_style();

// --- Data interchange: app/interchange_commands.h.
