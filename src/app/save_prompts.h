#pragma once
// The questions asked before unsaved work is discarded (opening another case,
// leaving the program), the field callbacks that raise the changed-option
// flags, and Save Configuration, which writes the configuration and clears them.
#include <cstdint>
#include <string>
#include <vector>

#include "case/changed_options.h"

struct input_event;  // the forms' key or mouse event (forms/fields.h)

// Field callbacks of the customization screens: raise their flag when the
// field's value word is not 0; return 1. Each twin has the same effect.
std::int16_t mark_orientation_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_powerpoint_options_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_powerpoint_options_changed_2(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_chart_format_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_chart_format_changed_2(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_organization_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_organization_changed_2(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_disclaimers_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_disclaimers_changed_2(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_pooled_funds_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_pooled_funds_changed_2(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_narratives_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_narratives_changed_2(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_irs_rate_table_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_irs_rate_table_changed_2(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_annuity_rate_tables_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_annuity_rate_tables_changed_2(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_calc_options_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_calc_options_changed_2(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_setup_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_setup_changed_2(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_save_chart_file_changed(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t mark_save_chart_file_changed_2(std::int16_t window, std::int16_t slot, input_event* event);

// Saves the case (Save with flag 0). 1 when saved, 0 when cancelled or failed.
int save_case_file(int flag);

// 1 to go on opening another case file, 0 to cancel.
int confirm_save_before_open();
// 1 to go on exiting, 0 to stay. A cancelled or failed save of the case or
// of the configuration keeps the program running, so nothing is lost.
int confirm_exit(int ask);
// Writes the configuration with today's date and clears the flags; with the
// ask flag, first lists the changes and offers "&Save" / "Ca&ncel".
// 1 when written, 0 when cancelled or the write failed.
int save_configuration_prompt(int ask);
