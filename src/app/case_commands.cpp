#include "app/case_commands.h"
#include "setup/chart_format.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "screens/presentation_selection.h"
#include "screens/status_texts.h"
#include "screens/tax_rates.h"

#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/case_snapshot.h"
#include "app/save_prompts.h"
#include "config/config.h"
#include "config/config_files.h"
#include "config/config_hooks.h"
#include "config/gift_date.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "platform/platform.h"
#include "app/frame.h"
#include "app/gift_date_window.h"
#include "app/main_list.h"
#include "app/startup_screens.h"
#include "app/view_title.h"
#include "app/frame_services.h"
#include "app/startup.h"
#include "app/toolbar.h"
#include "shell/hooks.h"
#include "shell/memory.h"
#include "shell/messages.h"

namespace {
constexpr const char* custom_defaults_name = "vlm.inp";
constexpr std::int16_t status_opening = 13;

enum startup_action : std::int16_t {
  RESTORE_CUSTOM = 0,
  RESTORE_BUILT_IN = 1,
  SAVE_CUSTOM = 2,
  DELETE_CUSTOM = 3,
  NO_CUSTOM_TO_RESTORE = 4,
  NO_CUSTOM_TO_DELETE = 5,
  RETRIEVE_TEMPLATE = 6,
  SAVE_TEMPLATE = 7,
};

// The custom startup defaults file, when it exists.
std::optional<std::string> custom_defaults_path() {
  auto path = find_file_ignoring_case(config_folder(), custom_defaults_name);
  if (!path) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
  return path;
}

std::string text_of(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

case_rate_fields* rate_fields() {
  auto& hooks = config_hooks();
  return hooks.case_fields ? hooks.case_fields() : nullptr;
}

void repaint_frame() {
  auto& ui = platform::current();
  if (platform::Handle frame = ui.frame_window(); frame != 0) ui.invalidate_rect(frame, nullptr, true);
  repaint_toolbar();
}

// A question window with the warning icon and no bell; the index of the
// button pressed, -1 when closed.
int ask(const std::string& question, const char* button) {
  platform::MessageWindow window;
  window.title = product_name;
  window.icon = 3;
  window.lines = format_message_lines(question, MSG_NOTE | MSG_NO_BELL, false);
  window.buttons = {button, "Ca&ncel"};
  auto& hooks = shell_hooks();
  if (hooks.push_output_state) hooks.push_output_state();
  int pressed = run_message_window(window);
  if (hooks.pop_output_state) hooks.pop_output_state();
  return pressed;
}

// The custom startup defaults read as a new case, in the program in use.
void restore_custom_defaults() {
  auto path = custom_defaults_path();
  if (!path) return;
  std::int16_t program = totlist->prog_num;
  if (read_input_file("", *path, 0, 1) < 0) return;
  if (totlist->lead_first != 0 && program == PROGRAM_LEAD_TRUST) {
    set_lead_trust_defaults();
    totlist->lead_first = 0;
  }
  set_personalization_date_today();
  totlist->prog_num = program;
  if (program != PROGRAM_LEAD_TRUST) refresh_principal_status();
  check_capital_gains_rates();
  set_rate_month_from_today(rate_fields(), 1);
  update_gift_date_line();
  reset_main_line_index();
  presentation_menu(program, 0);
  apply_page_selection();
  refresh_main_list();
  snapshot_case_inputs();
}

// The built-in defaults as a new case, in the program in use.
void restore_built_in_defaults() {
  forget_set_aside_diagram_pages();
  std::int16_t program = totlist->prog_num;
  bool lead_in_use = totlist->lead_first == 0;
  set_case_defaults(program);
  totlist->prog_num = program;
  if (lead_in_use) {
    set_lead_trust_defaults();
    totlist->lead_first = 0;
  }
  update_discount_rate_month(program);
  set_rate_month_from_today(rate_fields(), 1);
  set_gift_date_today(totlist, agelist, 1);
  update_gift_date_line();
  set_personalization_date_today();
  apply_page_selection();
  reset_main_line_index();
  set_status_mode(0);
}

void delete_custom_defaults() {
  auto path = custom_defaults_path();
  std::error_code ec;
  if (!path || !std::filesystem::remove(*path, ec))
    report_message("Unable to remove custom startup default file (vlm.inp)", MSG_ERROR);
}

std::int16_t startup_item_picked(std::int16_t window, std::int16_t field, std::int16_t item);
}  // namespace

int open_case_file(int template_flag) {
  if (!confirm_save_before_open()) return totlist != nullptr ? totlist->prog_num : 0;
  bool first_load = !case_lists_exist() || current_program() < 0;
  if (case_lists_exist() && vlm42_icons->case_path[0] == '\0') build_charts_inp_path();
  std::int16_t kept = first_load ? 0 : totlist->prog_num;
  std::string case_path = case_lists_exist() ? text_of(vlm42_icons->case_path, sizeof vlm42_icons->case_path) : "";
  platform::FileDialogRequest request;
  request.title = template_flag ? "Templates" : "Open";
  request.filters = {{"Input Files (*.inp)", "*.inp"}};
  if (template_flag) {
    request.folder = templates_folder();
  } else {
    request.folder = file_dialog_folder(!case_file_folder.empty() ? case_file_folder : user_data_folder());
  }
  std::int16_t saved_mode = get_status_mode();
  set_status_mode(status_opening);
  int result = -1;
  for (;;) {
    request.file_name.clear();
    auto chosen = platform::current().open_file_dialog(request);
    if (!chosen) break;
    if (!template_flag) remember_file_dialog_choice(*chosen);
    result = read_input_file("", *chosen, 0, template_flag);
    if (result < 0) {
      // At start-up one failed attempt ends the command.
      if (first_load) break;
      continue;
    }
    if (!first_load) {
      totlist->prog_num = kept;
      show_case_read(static_cast<std::int16_t>(result));
      snapshot_case_inputs();
    }
    break;
  }
  set_status_mode(saved_mode);
  repaint_frame();
  if (template_flag && result >= 0)
    report_message("Template values loaded. Modify inputs to fit your case.", MSG_NOTE | MSG_NO_BELL);
  return result;
}

int open_template_file() { return open_case_file(1); }

void show_case_read(std::int16_t program) {
  update_personalization_status();
  refresh_page_selections(0);
  // An impossible current program makes selecting the one read rebuild everything.
  totlist->prog_num = static_cast<std::int16_t>(totlist->prog_num + 4);
  presentation_menu(program, 0);
  refresh_main_list();
}

void new_case() {
  if (!confirm_save_before_open()) return;
  if (custom_defaults_path()) {
    restore_custom_defaults();
  } else {
    restore_built_in_defaults();
    refresh_main_list();
    snapshot_case_inputs();
  }
  refresh_main_list();
  rebuild_main_list();
}

void startup_defaults_screen() {
  static const char* const texts[] = {"Save Current Inputs as Custom Startup Defaults",
                                      "Restore Custom Startup Defaults", "Restore Original Startup Defaults",
                                      "Delete Custom Startup Defaults", nullptr};
  static const std::int16_t hot_keys[] = {0, 0, 8, 0};
  static std::int16_t selection = 0;
  std::vector<char*> items;
  for (const char* const* t = texts; *t != nullptr; ++t) items.push_back(const_cast<char*>(*t));
  items.push_back(nullptr);
  std::int16_t window = open_input_window_unnested("Startup Defaults", 1);
  if (window < 0) return;
  selection = 0;
  std::int16_t position = add_list_field_custom(window, &selection, nullptr, "", items.data(), 0, 4, 0, nullptr,
                                                nullptr, startup_item_picked, 9999, 10, 10);
  set_list_hotkeys(window, position, hot_keys);
  add_page_buttons(window, 0, 1);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
}

namespace {
// The action of a chosen item; whether the custom file exists is decided
// when the item is chosen.
std::int16_t startup_item_picked(std::int16_t window, std::int16_t field, std::int16_t item) {
  bool custom = custom_defaults_path().has_value();
  static const std::int16_t actions[] = {SAVE_CUSTOM, RESTORE_CUSTOM, RESTORE_BUILT_IN, DELETE_CUSTOM};
  if (item < 0 || item > 3) return 1;
  std::int16_t action = actions[item];
  if (action == RESTORE_CUSTOM && !custom) action = NO_CUSTOM_TO_RESTORE;
  if (action == DELETE_CUSTOM && !custom) action = NO_CUSTOM_TO_DELETE;
  return startup_defaults_action(window, field, action);
}
}  // namespace

std::int16_t startup_defaults_action(std::int16_t window, std::int16_t, std::int16_t action) {
  if (action == NO_CUSTOM_TO_RESTORE) {
    report_message("You have no custom startup defaults file (vlm.inp) to restore.", MSG_ERROR);
    return 1;
  }
  if (action == NO_CUSTOM_TO_DELETE) {
    report_message("You have no custom startup defaults file (vlm.inp) to delete.", MSG_ERROR);
    return 1;
  }
  std::string question;
  const char* button = "Restore";
  switch (action) {
    case RESTORE_CUSTOM:
      question = "Do you want to replace the current inputs with your custom startup default values?  These values "
                 "appear each time you begin a VLM session and are saved in vlm.inp.";
      break;
    case RESTORE_BUILT_IN:
      question = "Do you want to replace the current inputs with the original startup default values?";
      break;
    case SAVE_CUSTOM:
      question = "Do you want to save the current inputs as your custom startup default values?  These values will "
                 "appear each time you begin a VLM session and will be saved in vlm.inp.";
      if (custom_defaults_path()) question += " Previous custom startup defaults will be overwritten.";
      button = "Save";
      break;
    case DELETE_CUSTOM:
      question = "Do you want to delete the vlm.inp file that holds your custom startup defaults?  The original "
                 "The original startup defaults will then appear each time you start a VLM session.";
      button = "Delete";
      break;
    case RETRIEVE_TEMPLATE:
      question = "Do you want to replace the current inputs with an input template file?";
      button = "Retrieve";
      break;
    case SAVE_TEMPLATE:
      question = "Do you want to save your current inputs as an input template file?";
      button = "Save";
      break;
    default: return 1;
  }
  if (ask(question, button) != 0) {
    std::int16_t program = totlist->prog_num;
    totlist->prog_num = 4;
    presentation_menu(program, 0);
    return 1;
  }
  switch (action) {
    case RESTORE_CUSTOM:
      if (confirm_save_before_open()) restore_custom_defaults();
      break;
    case RESTORE_BUILT_IN: restore_built_in_defaults(); break;
    case SAVE_CUSTOM: {
      show_wait_cursor(1);
      auto existing = custom_defaults_path();
      if (existing)
        save_input_file("", *existing, 1);
      else
        save_input_file(config_folder(), custom_defaults_name, 1);
      show_wait_cursor(0);
      break;
    }
    case DELETE_CUSTOM: delete_custom_defaults(); break;
    case RETRIEVE_TEMPLATE: open_case_file(1); break;
    case SAVE_TEMPLATE: save_case_file(1); break;
    default: break;
  }
  if (window_record* w = window_at(window)) w->done = 1;
  refresh_main_list();
  rebuild_main_list();
  return 1;
}

void install_case_command_hooks() {
  case_hooks().convert_page_lists_diagram_style = [] {
    forget_set_aside_diagram_pages();
    convert_page_lists_diagram_style();
  };
  case_hooks().set_main_caption = [] {
    case_file_path = case_lists_exist() ? text_of(vlm42_icons->case_path, sizeof vlm42_icons->case_path) : "";
    set_main_caption(1);
  };
  install_gift_date_window_hooks();
}
