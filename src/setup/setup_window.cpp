#include "setup/setup_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "case/changed_options.h"
#include "config/config.h"
#include "config/settings_files.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/input.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "output/output_state.h"
#include "platform/platform.h"
#include "setup/printer_colors.h"
#include "setup/setup_text.h"
#include "shell/memory.h"
#include "shell/messages.h"

setup_hooks_table& setup_hooks() {
  static setup_hooks_table table;
  return table;
}

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 300;
constexpr std::int16_t help_setup = 0;
constexpr std::size_t file_location_limit = 100;

std::int16_t setup_edit(std::int16_t window, std::int16_t slot, input_event*) {
  return raise_if_changed(window, slot, CHANGED_SETUP);
}

std::int16_t open_group_window(const char* title) { return open_input_window(title, 2, 2); }

void run_group_window(std::int16_t window) {
  add_done_bar(window);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
}

void yes_no(std::int16_t window, std::int16_t* bound, const char* prompt, const char* const* captions = nullptr) {
  add_yes_no_field(window, bound, prompt, captions, nullptr, nullptr, setup_edit, help_setup, prompt_left, field_left);
}
void choice(std::int16_t window, std::int16_t* bound, const char* prompt, char** items, std::int16_t rows,
            field_handler after_leave = setup_edit) {
  add_choice_list(window, bound, prompt, items, rows, after_leave, help_setup, prompt_left, field_left);
}
void real(std::int16_t window, double* bound, const char* prompt, std::int16_t left = prompt_left) {
  add_real_field(window, bound, prompt, 0, most_graphics_setting, 0, 0, nullptr, setup_edit, help_setup, left,
                 field_left);
}

// --- General ---

std::int16_t delay_value = 0;
char word_items[2][24] = {"Microsoft Word", "Corel WordPerfect"};
char* word_list[3] = {word_items[0], word_items[1], nullptr};

std::int16_t delay_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (get_field_value(window, slot) != 0 || delay_value != afr_download_wait) change_download_delay(delay_value);
  return 1;
}

// --- File location ---

// The characters of file names, and the folder separator.
int folder_char(int c) { return c == '/' || c == '\\' || c == ':' ? filter_field_text(c) : file_name_char(c); }

std::int16_t location_left(std::int16_t window, std::int16_t slot, input_event* event) {
  char* text = data_folder->folder;
  std::size_t n = strnlen(text, file_location_limit);
  while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) text[--n] = '\0';
  return setup_edit(window, slot, event);
}

// --- Display ---

char resolution_items[5][16] = {"Auto-detect", "640x480", "800x600", "1024x768", "1280x1024"};
char* resolution_list[6] = {resolution_items[0], resolution_items[1], resolution_items[2],
                            resolution_items[3], resolution_items[4], nullptr};
char zoom_items[8][16] = {"200%", "150%", "100%", "75%", "50%", "25%", "Page Width", "Whole Page"};
char* zoom_list[9] = {zoom_items[0], zoom_items[1], zoom_items[2], zoom_items[3], zoom_items[4],
                      zoom_items[5], zoom_items[6], zoom_items[7], nullptr};
char palette_items[3][32] = {"Black on white background", "Color (light background)", "Color (dark background)"};
char* palette_list[4] = {palette_items[0], palette_items[1], palette_items[2], nullptr};
std::int16_t resolution_row = 0;

bool resolution_entered = false;

std::int16_t resolution_enter(std::int16_t window, std::int16_t slot, input_event* event) {
  resolution_entered = true;
  return remember_choice(window, slot, event);
}

// Once for each time the field was entered: the focus leaving the list
// control may report the leave twice.
std::int16_t resolution_left(std::int16_t, std::int16_t, input_event*) {
  if (!resolution_entered || resolution_row < 0 || resolution_row > 4) return 1;
  resolution_entered = false;
  write_display_ini(resolution_items[resolution_row]);
  report_message("Your new setting has been saved and will take effect the next time you start VLM. Note: this "
                 "setting affects VLM but does not change your desktop's display settings.",
                 MSG_NOTE);
  return 1;
}

// --- the list ---

char group_items[7][40] = {
    "General", "File Open/Save Location", "Gift Information File Options",   "Display Type and Colors",
    "Printer", "Graphics Printer",        "Advanced Graphics Printer Colors"};
char* group_list[8] = {group_items[0], group_items[1], group_items[2], group_items[3],
                       group_items[4], group_items[5], group_items[6], nullptr};
std::int16_t group_row = 0;
}  // namespace

std::int16_t resolution_item(std::int16_t width) {
  switch (width) {
    case 1280: return 4;
    case 1024: return 3;
    case 800: return 2;
    case 640: return 1;
    default: return 0;
  }
}

void change_download_delay(std::int16_t milliseconds) {
  afr_download_wait = milliseconds;
  // The file keeps the resolution chosen before, not "Auto-detect".
  std::int16_t width = 0, height = 0;
  std::int16_t row = read_display_ini(width, height, 0) ? resolution_item(width) : 0;
  write_display_ini(resolution_items[row]);
  if (milliseconds == 0)
    report_message("You have turned off the automatic IRS discount rate download. Change this setting to a nonzero "
                   "value such as 500 for a 1/2 second delay to turn the automatic download back on.",
                   MSG_NOTE);
  else
    report_message("Your new setting has been saved and will take effect the next time you start VLM.", MSG_NOTE);
}

void compute_graphic_sizes(std::uint32_t width_twips, std::uint32_t length_twips) {
  const double s = std::min(width_twips, length_twips) / 1440.0, l = std::max(width_twips, length_twips) / 1440.0;
  windows_config->portrait_width = s * 7 / 8.5;
  windows_config->portrait_height = l * 5 / 11;
  windows_config->landscape_width = l * 10 / 11;
  windows_config->landscape_height = s * 7 / 8.5;
  windows_config->landscape_left = (l - windows_config->landscape_width) / 2;
  windows_config->landscape_top = (s - windows_config->landscape_height) / 2;
}

void general_setup_window() {
  std::int16_t window = open_group_window("General Setup");
  if (window < 0) return;
  yes_no(window, &config_header->error_bell, "Sound bell during error messages?");
  yes_no(window, &config_51->show_opening_window, "Show menu of choices when starting VLM?");
  yes_no(window, &config_42->prompt_save_inputs, "Prompt to save inputs before discarding current inputs or exiting?");
  yes_no(window, &config_66->copy_help_local,
         "Copy VLM help file from application folder to local temp folder for network installations?");
  delay_value = afr_download_wait;
  add_integer_field(window, &delay_value,
                    "Millisecond delay to allow automatic IRS discount rate download to complete:", 0, 30000, nullptr,
                    delay_left, help_setup, prompt_left, field_left);
  // Kept as text: the downloader gets it split into separate arguments,
  // never through a shell.
  add_text_field(window, config_66->download_args,
                 "Additional wget command line arguments for automatic IRS discount rate download:", 80, nullptr,
                 setup_edit, help_setup, prompt_left, field_left);
  config_42->word_processor = std::clamp<std::int16_t>(config_42->word_processor, 0, 1);
  choice(window, &config_42->word_processor, "Word processor:", word_list, 2);
  run_group_window(window);
  apply_configuration_header();
}

void file_location_setup_window() {
  std::string stored(data_folder->folder, strnlen(data_folder->folder, sizeof data_folder->folder));
  std::string start = stored.find_first_not_of(" \t") == std::string::npos
                          ? folder_of_path(platform::services().program_path())
                          : stored;
  if (auto& choose = setup_hooks().choose_folder) {
    if (auto chosen = choose("Select the folder where you want to save files created in VLM", start)) {
      if (*chosen != stored && chosen->size() <= file_location_limit) {
        std::snprintf(data_folder->folder, sizeof data_folder->folder, "%s", chosen->c_str());
        changed_options[CHANGED_SETUP] = 1;
      }
    }
  }
  std::int16_t window = open_group_window("File Open/Save Location Setup");
  if (window < 0) return;
  std::int16_t number =
      add_text_field(window, data_folder->folder, "File location:", static_cast<std::int16_t>(file_location_limit + 1),
                     nullptr, location_left, help_setup, prompt_left, 120);
  if (field_record* f = field_at(window, slot_at(window, number))) f->part.text.char_filter = folder_char;
  run_group_window(window);
  apply_configuration_header();
}

void gift_info_file_options_window() {
  std::int16_t window = open_group_window("Gift Information File Options");
  if (window < 0) return;
  yes_no(window, &config_66->save_birth_date,
         "Save date of birth in gift administration 4.x gift information file (see help topic for security and "
         "privacy considerations)?");
  yes_no(window, &config_66->save_ssn,
         "Save social security number in gift administration 4.x gift information file (see help topic for "
         "security and privacy considerations)?");
  yes_no(window, &config_66->old_gift_files,
         "Create gift information .gft and .tax files for gift administration version 3.6 or earlier?");
  static const char* const versions[] = {"RE 7", "eCRM"};
  yes_no(window, &config_66->re_version, "Version for The Raiser's Edge gift information file:", versions);
  run_group_window(window);
}

void display_setup_window() {
  std::int16_t window = open_group_window("Display Type and Colors Setup");
  if (window < 0) return;
  std::int16_t width = 0, height = 0;
  resolution_row = read_display_ini(width, height, 0) ? resolution_item(width) : 0;
  resolution_entered = false;
  add_list_field_custom(window, &resolution_row, nullptr, "Display resolution:", resolution_list, 0, 5,
                        LIST_KEEP_HIGHLIGHT, resolution_enter, resolution_left, nullptr, help_setup, prompt_left,
                        field_left);
  config_51->view_zoom = std::clamp<std::int16_t>(config_51->view_zoom, 0, 7);
  choice(window, &config_51->view_zoom, "View zoom:", zoom_list, 8);
  windows_config->screen_colors = std::clamp<std::int16_t>(windows_config->screen_colors, 0, 2);
  windows_config->printer_colors = std::clamp<std::int16_t>(windows_config->printer_colors, 0, 2);
  choice(window, &windows_config->screen_colors, "Screen graphics:", palette_list, 3);
  choice(window, &windows_config->printer_colors, "Printer graphics:", palette_list, 3);
  run_group_window(window);
  apply_configuration_header();
}

void printer_setup_window() {
  if (auto& recompute = setup_hooks().recompute_text_metrics) recompute();
  std::int16_t window = open_group_window("Printer Setup");
  if (window < 0) return;
  static const char* const spacing[] = {"Auto", "Manual"};
  yes_no(window, &windows_config->auto_text_spacing, "Spacing for text:", spacing);
  real(window, &windows_config->line_spacing, "Manual vertical line spacing for text:");
  real(window, &windows_config->column_width, "Manual column width:");
  run_group_window(window);
  apply_configuration_header();
}

void graphics_printer_setup_window() {
  if (initial_configuration_flag) {
    // A configuration converted from the oldest format: the sizes are worked
    // out from the paper and saved once.
    std::int16_t window = open_group_window("VLM Initial Configuration");
    if (window < 0) return;
    changed_options[CHANGED_SETUP] = 1;
    run_group_window(window);
    save_configuration();
    initial_configuration_flag = false;
    compute_graphic_sizes(paper_width, paper_length);
    return;
  }
  std::int16_t window = open_group_window("Graphics Printer Setup");
  if (window < 0) return;
  static const char* const sizing[] = {"Auto", "Manual"};
  yes_no(window, &windows_config->auto_graphic_size, "Set graphic size:", sizing);
  real(window, &windows_config->portrait_height, "Graphics height for portrait:");
  real(window, &windows_config->portrait_width, "Graphics width for portrait:");
  real(window, &windows_config->portrait_small_scale, "Small type scaling factor for portrait:");
  layout_cursor_add(12);
  real(window, &windows_config->landscape_top, "Graphics top margin for landscape:");
  real(window, &windows_config->landscape_left, "Graphics left margin for landscape:");
  real(window, &windows_config->landscape_height, "Graphics height for landscape:");
  real(window, &windows_config->landscape_width, "Graphics width for landscape:");
  real(window, &windows_config->landscape_small_scale, "Small type scaling factor for landscape:");
  real(window, &windows_config->landscape_large_scale, "Large type scaling factor for landscape:");
  run_group_window(window);
  if (windows_config->auto_graphic_size != 0) compute_graphic_sizes(paper_width, paper_length);
}

std::int16_t open_setup_entry(std::int16_t, std::int16_t, std::int16_t item) {
  switch (item) {
    case 0: general_setup_window(); break;
    case 1: file_location_setup_window(); break;
    case 2: gift_info_file_options_window(); break;
    case 3: display_setup_window(); break;
    case 4: printer_setup_window(); break;
    case 5: graphics_printer_setup_window(); break;
    case 6: advanced_colors_window(); break;
    default: break;
  }
  return 0;  // the list stays open; the Enter key is taken
}

void setup_window() {
  std::int16_t window = open_input_window("Setup", 2, 1);
  if (window < 0) return;
  group_row = 0;
  std::int16_t list = add_list_field_custom(window, &group_row, nullptr, "", group_list, 0, 18, 0, nullptr, nullptr,
                                            open_setup_entry, help_setup, prompt_left, prompt_left);
  set_list_hotkey(window, list, 5, 1);
  add_done_bar(window);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
}
