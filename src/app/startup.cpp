#include "app/startup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "calc/calc_hooks.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "case/case_services.h"
#include "case/case_snapshot.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "config/font_sizes.h"
#include "config/gar_table.h"
#include "config/gift_date.h"
#include "config/settings_files.h"
#include "draw/drawing.h"
#include "export/export_calls.h"
#include "export/spreadsheet.h"
#include "export/word.h"
#include "export/wordperfect.h"
#include "interchange/folder_conversion.h"
#include "interchange/gift_files.h"
#include "narratives/narrative_keywords.h"
#include "narratives/narrative_services.h"
#include "output/output_hooks.h"
#include "platform/platform.h"
#include "forms/windows.h"
#include "app/frame.h"
#include "app/main_list.h"
#include "app/opening_window.h"
#include "app/case_commands.h"
#include "app/menus.h"
#include "forms/paint.h"
#include "app/page_view.h"
#include "tools/tool_report.h"
#include "app/startup_screens.h"
#include "app/title_window.h"
#include "draw/diagram/pictures.h"
#include "draw/diagram/wording.h"
#include "screens/gift_options.h"
#include "screens/screen_hooks.h"
#include "screens/presentation_selection.h"
#include "output/page_table.h"
#include "pages/deductions/annuity_pages.h"
#include "pages/deductions/annuity_tier_pages.h"
#include "pages/gift_pages.h"
#include "pages/deductions/installment_schedule.h"
#include "pages/common/picture_diagram_page.h"
#include "screens/status_texts.h"
#include "setup/configuration_reports.h"
#include "setup/organizations.h"
#include "shell/held_messages.h"
#include "shell/hooks.h"
#include "app/frame_services.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {
int selected_program = -1;
bool first_selection = true;

// One-time screens in the order start-up runs them, each behind its flag.
void (*const one_time_screens[])() = {partial_payment_policy_prompt, tax_law_update_notice,
                                      initial_configuration_screen, new_rate_table_prompt};

bool contains_inp(const std::string& text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find(".inp") != std::string::npos;
}

// The shell's rescue save when memory runs out, and the snapshot freed at exit.
void install_case_shell_hooks() {
  ShellHooks& hooks = shell_hooks();
  hooks.case_exists = [] { return case_lists_exist(); };
  hooks.save_rescue_case = [](const std::string& path) { return save_rescue_case(path) != 0; };
  hooks.free_case_snapshot = free_case_snapshot;
}
}  // namespace

startup_state& startup() {
  static startup_state state;
  return state;
}

std::vector<std::string> split_command_line(const std::string& command_line) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= command_line.size()) {
    std::size_t end = command_line.find(' ', start);
    if (end == std::string::npos) end = command_line.size();
    if (end > start) words.push_back(command_line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

void read_command_argument(const std::string& command_line) {
  auto& state = startup();
  std::size_t at = command_line.find_first_not_of(' ');
  std::string rest = at == std::string::npos ? std::string() : command_line.substr(at);
  state.named_argument.clear();
  state.names_case_file = false;
  std::int16_t n = 0;
  if (rest.empty()) return;
  if (contains_inp(rest)) {
    state.named_argument = rest;
    state.names_case_file = true;
  } else if (parse_integer(&n, rest.c_str(), 0)) {
    state.named_argument = rest;
  }
}

void load_case() {
  auto& state = startup();
  // The custom startup defaults may not exist, so they are read quietly.
  if (state.named_argument.empty()) {
    read_input_file(state.configuration_folder, "vlm.inp", 1, 1);
    state.program_argument = -1;
  } else if (!state.names_case_file) {
    read_input_file(state.configuration_folder, "vlm.inp", 1, 1);
    std::int16_t n = 0;
    parse_integer(&n, state.named_argument.c_str(), 0);
    state.program_argument = static_cast<std::int16_t>(n >= 1 && n <= 4 ? n - 1 : -1);
  } else {
    // A name typed in a shell is relative to its current folder; one found
    // nowhere there is looked for in the case folder, as before.
    std::error_code ec;
    std::filesystem::path typed(state.named_argument);
    if (typed.is_relative() && std::filesystem::exists(typed, ec))
      state.program_argument = read_input_file("", std::filesystem::absolute(typed, ec).string(), 0, 0);
    else
      state.program_argument = read_input_file(case_file_folder, state.named_argument, 0, 0);
  }
}

void measure_client_area() {
  auto& state = startup();
  auto& ui = platform::current();
  platform::Rect client{};
  if (client_window != 0) {
    client = ui.window_rect(client_window);
  } else {
    int width = 0, height = 0;
    ui.screen_size(width, height);
    client = {0, 0, width, height};
  }
  state.client_width = static_cast<std::int16_t>(client.width());
  state.client_height = static_cast<std::int16_t>(client.height());
  state.client_top = static_cast<std::int16_t>(client.top);
  show_wait_cursor(0);
}

void init_output_defaults() {
  error_bell_setting = 1;
  message_counting = false;
  output_suppressed = false;
}

bool display_device_found() { return platform::current().display_found(); }

void init_font_dialog() { platform::current().set_font_size_range(least_font_points, most_font_points); }

void select_display_device(int) {
  if (!display_device_found())
    report_message("Automatic device selection failed.", MSG_FATAL | MSG_EXIT | MSG_SYSTEM_BOX);
}

std::string program_data_folder() { return installed_data_folder(); }

void init_paths() {
  auto& state = startup();
  measure_client_area();
  init_output_defaults();
  state.configuration_folder = config_folder();
  read_configuration(state.configuration_folder, "vlm.dat");
  select_display_device(1);
  open_first_screen();
  init_font_dialog();
  read_gar_file(state.configuration_folder, configured_gar_name());
  build_menu_bar();
}

void win_main(const std::string& command_line) {
  auto& state = startup();
  if (!acquire_instance_mark()) {
    int answer = platform::current().system_message_box(
        "VLM", "Warning: VLM is already running. Select OK only if you want to start another VLM session.",
        platform::BoxIcon::exclamation, platform::BoxButtons::ok_cancel, platform::BOX_CANCEL);
    if (answer == platform::BOX_CANCEL) platform::current().exit_process(0);
  }
  state.command_words = split_command_line(command_line);
  read_command_argument(command_line);
  install_case_config_hooks();
  install_case_shell_hooks();
  install_calc_hooks();
  install_compute_hooks();
  install_conversion_hooks();
  connect_tax_tier_xml();
  install_export_shell_hooks();
  register_spreadsheet_writer();
  register_word_writer();
  register_wordperfect_writer();
  install_output_hooks();
  install_tool_report();
  tool_report_hooks() = {print_preview, print_presentation};
  install_drawing_hooks();
  install_page_view_hooks();
  install_page_table_hooks();
  install_presentation_pages();
  register_configuration_reports();
  output_hooks().program_name = program_name;
  output_hooks().personalization_date = [] { return static_cast<const char*>(personalization_date); };
  install_screen_hooks();
  install_main_list_hooks();
  install_case_command_hooks();
  // The frame reads the display settings (the screen's resolution, whether it
  // fills the screen) from the configuration folder, where they are written:
  // that folder is known before the frame is made, not only when the
  // configuration is read after it.
  config_path = config_folder();
  if (!config_path.empty() && config_path.back() != '/') config_path += '/';
  // What the frame's own settings file says of itself is shown once the
  // frame can carry a message window.
  hold_messages();
  create_frame_window();
  show_held_messages();
  init_paths();
  // There is no 16-bit platform family here, so the old-platform warning never applies.
  check_ini_version();
  download_discount_rates();
  for (int i = 0; i < 4; ++i)
    if (one_time_flag(i)) one_time_screens[i]();
  // A configuration whose organization was never set up asks for it, so no
  // sample heading or name is printed for the user's.
  if (organization_needs_setup()) first_organization_screen();
  load_case();
  if (state.named_argument.empty()) {
    state.title_auto_close = true;
    title_auto_close = 1;  // the window's timer closes it after three seconds
    title_window();
    title_auto_close = 0;
    state.title_auto_close = false;
  }
  // Asking the print system for its default printer takes a while, and the
  // page metrics it sets measure the presentation's fonts: both wait until
  // the next window (the main list, or the opening window) is drawn, and are
  // done before any key or click is handled.
  platform::current().when_drawn(load_default_printer);
  state.starting_up = false;
  update_discount_rates();
  std::int16_t program = state.program_argument;
  if (state.named_argument.empty() && opening_window_at_startup()) opening_window(&program, 1);
  run_program(program);
}

void run_program(int program) {
  if (program < 0) program = 0;
  select_program(program);
  totlist->prog_num = static_cast<std::int16_t>(program);
  apply_page_selection();
  if (personalization_date_empty())
    set_personalization_date_today();
  else
    update_personalization_status();
  if (!case_snapshot_exists()) snapshot_case_inputs();
  set_status_mode(0);
  main_list_loop();
}

void select_program(int program) {
  if (!case_lists_exist()) {
    alloc_case_lists();
    set_case_page_table();
    set_case_defaults(program);
  } else {
    set_case_page_table();
  }
  if (totlist->lead_first && program == PROGRAM_LEAD_TRUST) {
    set_lead_trust_defaults();
    totlist->lead_first = 0;
  }
  if (first_selection) {
    first_selection = false;
    clear_projection_arrays(yearly_results);
    clear_option_year_arrays(option_year_arrays);
  }
  update_discount_rate_month(program);
  selected_program = program;
}

int current_program() { return selected_program; }

const char* program_name(int n) {
  static const char* const names[] = {"Deductions and Benefits", "Costs and Returns", "Life Income Projections",
                                      "Lead Trust Projections"};
  return n >= 0 && n < 4 ? names[n] : "";
}
