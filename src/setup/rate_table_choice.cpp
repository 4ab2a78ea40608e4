/*
 * Lets the user pick the gift annuity rate table from a list whose last entry stands for a file
 * named by hand. A choice takes effect at once: choose_rate_table or load_other_rate_table calls
 * load_table, which changes both the table in memory and the configured name. The file name field
 * exists only while the last entry is selected, so build adds it or leaves it out when the window
 * is rebuilt. The values that depend on the rates are reset once, after the window has closed, if
 * cs.changed was set.
 */
#include "setup/rate_table_choice.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "case/changed_options.h"
#include "config/config.h"
#include "config/gar_list.h"
#include "config/gar_table.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "output/pagination.h"
#include "screens/input_reset.h"
#include "setup/irs_rate_editor.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t left = 10;

// selection is bound to the list and moves with it, while chosen changes only when a choice is
// carried out. built_for is the selection the window was last built with, which tells whether the
// file name field is showing.
struct choice_state {
  std::int16_t selection = 0, built_for = 0;
  std::int16_t chosen = 0;  // the entry whose table is in use
  std::int16_t count = 0, cursor = 0;
  std::int16_t done_position = -1;
  char other[30] = {};
  bool changed = false;
};
choice_state cs;

int entry_count() {
  int n = 0;
  while (gar_file_names != nullptr && gar_file_names[n] != nullptr) ++n;
  return n;
}
// The entry for a file named by hand is the last one, so its index moves with the number of
// installed tables.
int other_index() { return entry_count() - 1; }

void set_configured(const std::string& name) {
  std::snprintf(configured_gar_name(), configured_gar_name_size, "%s", name.c_str());
}

// Loads the named table; an unreadable one leaves none loaded.
void load_table(const std::string& name) {
  int loaded = 0;
  if (strcasecmp(name.c_str(), "acgacurrent.gar") == 0) {
    // load_current_gar_file is given no name, so the configured name is set before the call.
    set_configured(name);
    current_gar_file.clear();
    loaded = load_current_gar_file() != 0 || current_gar.loaded ? 1 : 0;
  } else {
    loaded = read_gar_file(config_path, name);
  }
  if (loaded != 0) {
    set_configured(name);
  } else {
    // A failed load also drops the table used before, so the configured name and the table in
    // memory never disagree.
    free_gar_table();
    set_configured("");
  }
}

void build(std::int16_t window, bool rebuild);

std::int16_t choose_rate_table(std::int16_t window, std::int16_t, std::int16_t item) {
  // Picking the entry already in use does nothing, which avoids loading the table again and
  // raising the flag.
  if (item < 0 || item > other_index() || item == cs.chosen) return 1;
  cs.selection = item;
  cs.chosen = item;
  changed_options[CHANGED_ANNUITY_RATES] = 1;
  cs.changed = true;
  if (item < other_index()) {
    load_table(gar_file_names[item]);
    // Needed only to take the file name field away. With five entries, going from 4 to 1 rebuilds
    // the window, while going from 1 to 2 does not.
    if (cs.built_for == other_index()) build(window, true);
  } else {
    // No table is loaded yet: the one in use stays, and its name is offered as the starting text
    // of the new field.
    std::snprintf(cs.other, sizeof cs.other, "%s", configured_gar_name());
    build(window, true);
  }
  return 1;
}

std::string other_before;
std::int16_t remember_other(std::int16_t, std::int16_t, input_event*) {
  other_before = cs.other;
  return 0;
}
std::int16_t load_other_rate_table(std::int16_t, std::int16_t, input_event*) {
  // Compares with the text remembered on entry, so passing through the field unchanged does not
  // read the file again.
  if (other_before == cs.other) return 1;
  changed_options[CHANGED_ANNUITY_RATES] = 1;
  cs.changed = true;
  load_table(cs.other);
  other_before = cs.other;
  return 1;
}

std::int16_t press_view(std::int16_t window, std::int16_t, input_event*) {
  // The report is a hook that may be unset; then the button only moves the focus to Done.
  if (show_setup_report) show_setup_report(JOB_RATE_TABLES, false);
  if (cs.done_position >= 0) focus_field(window, cs.done_position, nullptr);
  return 1;
}
std::int16_t press_print(std::int16_t window, std::int16_t, input_event*) {
  if (show_setup_report) show_setup_report(JOB_RATE_TABLES, true);
  if (cs.done_position >= 0) focus_field(window, cs.done_position, nullptr);
  return 1;
}

void build(std::int16_t window, bool rebuild) {
  if (rebuild) mark_form_fields(window, &cs.count, &cs.cursor, 1);
  cs.built_for = cs.selection;
  static const char* const heading[] = {"Gift annuity rate table:", nullptr};
  add_text_lines(window, heading, 0, 0, left);
  std::int16_t list = add_list_field_custom(window, &cs.selection, nullptr, "", gar_file_titles, 0, 20,
                                            LIST_KEEP_HIGHLIGHT, nullptr, nullptr, choose_rate_table, 388, left, left);
  if (entry_count() > 2) set_list_hotkey(window, list, 2, 1);
  if (cs.selection == other_index()) {
    static const char* const other_heading[] = {"Name of gift annuity rate table file:", nullptr};
    add_text_lines(window, other_heading, 0, 0, left);
    add_file_name_field(window, cs.other, "", 30, remember_other, load_other_rate_table, 297, left, left);
  }
  static const button_record bar[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"},
                                      {nullptr, nullptr, press_view, 0, 0, -1, 1, "V&iew"},
                                      {nullptr, nullptr, press_print, 0, 0, -1, 1, "P&rint"}};
  std::int16_t numbers[3] = {-1, -1, -1};
  add_button_bar(window, nullptr, numbers, bar, 3, 4);
  cs.done_position = numbers[0];
  if (rebuild) finish_window_layout(window);
}
}  // namespace

void annuity_rate_tables_screen() {
  cs = choice_state{};
  read_gar_file_list(1, 1, 0);
  std::snprintf(cs.other, sizeof cs.other, "%s", configured_gar_name());
  // A configured name that matches no list entry is taken as a file named by hand. The comparison
  // below ignores case.
  cs.selection = static_cast<std::int16_t>(other_index());
  for (int i = 0; i < entry_count(); ++i)
    if (strcasecmp(gar_file_names[i], configured_gar_name()) == 0) {
      cs.selection = static_cast<std::int16_t>(i);
      break;
    }
  cs.chosen = cs.selection;
  std::int16_t window = open_input_window("Gift Annuity Rate Tables", 3, 1);
  if (window >= 0) {
    mark_form_fields(window, &cs.count, &cs.cursor, 0);
    build(window, false);
    finish_window_layout(window);
    run_form(window, nullptr, 0, 1, 1);
  }
  read_gar_file_list(0, 0, 0);
  // Reached also when the window could not be opened, so a table that is not loaded is reported
  // either way.
  if (!current_gar.loaded) report_message("No gift annuity rate table selected!", MSG_WARNING);
  if (cs.changed) force_reset_changed_values(1);
}
