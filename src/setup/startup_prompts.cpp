#include "setup/startup_prompts.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "case/changed_options.h"
#include "config/config.h"
#include "config/gar_list.h"
#include "config/gar_table.h"
#include "config/settings_files.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "setup/setup_text.h"
#include "shell/memory.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 300;

struct partial_state {
  std::int16_t count = 0, cursor = 0;
};
partial_state pp;

std::int16_t open_one_time_window(const char* format_tail, const char* attention) {
  error_beep();
  std::string title = "VLM " + std::string(get_ini_version()) + format_tail;
  std::int16_t window = open_input_window(title.c_str(), 2, 1);
  if (window >= 0 && attention != nullptr) add_attention_text(window, attention);
  return window;
}

std::int16_t prorate_changed(std::int16_t window, std::int16_t, input_event*) {
  partial_payment_layout(window, 1);
  return 1;
}

// The configuration folder: VLMLIB, else the program's own.
std::string configuration_folder() {
  if (!config_path.empty()) return config_path;
  const char* lib = std::getenv("VLMLIB");
  return lib != nullptr ? std::string(lib) : std::string();
}
}  // namespace

void partial_payment_layout(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &pp.count, &pp.cursor, 1);
  if (config_51->prorate_first_payment != 0)
    add_yes_no_field(window, &config_51->ask_combine_partial,
                     "Do you sometimes combine the partial payment into the first full annuity payment?", nullptr,
                     nullptr, nullptr, nullptr, 0, prompt_left, field_left);
  add_done_bar(window);
  if (rebuild) finish_window_layout(window);
}

void partial_payment_policy_prompt() {
  std::int16_t window = open_one_time_window(
      " Initial Configuration",
      "Attention:  Please configure VLM to reflect your organization's policy on gift annuity partial payments. You "
      "will be able to override your choice for any specific case.");
  if (window < 0) return;
  pp = partial_state{};
  add_yes_no_field(window, &config_51->prorate_first_payment, "Prorate first payment to reflect partial period?",
                   nullptr, nullptr, nullptr, prorate_changed, 0, prompt_left, field_left);
  mark_form_fields(window, &pp.count, &pp.cursor, 0);
  partial_payment_layout(window, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  save_configuration();
}

void tax_law_update_notice() {
  std::int16_t window = open_one_time_window(
      " Initial Configuration",
      "Attention:  This VLM update reflects the new gift, estate, and generation skipping tax exclusions and rates "
      "enacted in December 2010, which are now set to expire at the end of 2012. Please choose how VLM should handle "
      "transfer tax calculations and projections for 2013 and subsequent years.");
  if (window < 0) return;
  add_done_bar(window);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  save_configuration();
}

void new_rate_table_prompt() {
  read_gar_file_list(0, 1, 0);
  const char* in_use = configured_gar_name();
  if (strcasecmp(in_use, "acgacurrent.gar") == 0) {
    std::string note =
        "Attention: You are set to use the current ACGA gift annuity rate table as of the gift date and a new table "
        "has become available";
    std::string title = gar_title_name(current_gar.header.title);
    if (current_gar.loaded && title.find_first_not_of(' ') != std::string::npos) note += ": " + title;
    note += ". To select a different table, go to Gift Annuity Rate Tables under the Customize menu.";
    report_message(note, MSG_NOTE);
  } else {
    // The table in use is preselected only when it is the extra entry of a
    // table that the settings do not list.
    int found = -1;
    for (int i = 0; gar_file_names != nullptr && gar_file_names[i] != nullptr; ++i)
      if (strcasecmp(gar_file_names[i], in_use) == 0) {
        found = i;
        break;
      }
    std::int16_t row = found >= 0 && found == gar_extra_index ? static_cast<std::int16_t>(found) : 0;
    std::string attention = "Attention: A new gift annuity rate table is available. ";
    if (found >= 0)
      attention += std::string("You have been using the following table: ") + gar_file_titles[found] + ". ";
    attention += "Please select the table you want to use.";
    std::int16_t window = open_one_time_window(" Configuration", attention.c_str());
    if (window >= 0) {
      std::int16_t list = add_choice_list(window, &row, "Gift annuity rate table:", gar_file_titles, 18, nullptr, 0,
                                          prompt_left, field_left);
      set_list_hotkey(window, list, 2, 1);
      add_done_bar(window);
      finish_window_layout(window);
      run_form(window, nullptr, 0, 1, 1);
      if (row >= 0 && gar_file_names[row] != nullptr) {
        std::snprintf(configured_gar_name(), configured_gar_name_size, "%s", gar_file_names[row]);
        read_gar_file(configuration_folder(), configured_gar_name());
      }
    }
  }
  read_gar_file_list(0, 0, 0);
  save_configuration();
}
