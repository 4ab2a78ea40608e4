#pragma once
// The File menu's commands that replace the case: Open, Templates, New and
// Startup Defaults. Each first offers to save a changed case; a cancelled
// or failed save cancels the command. (Save is the case model's own:
// app/save_case.h.)
#include <cstdint>

#include "app/save_case.h"

// Asks for a case file (a template with the flag) and reads it; returns the
// program stored in the case read, a negative value when none was read, or
// the current program when the user kept the current case.
int open_case_file(int template_flag);
int open_template_file();
// Shows the case just read in memory (of program `program`): the main list,
// the menus and the status texts of the program, as Open does.
void show_case_read(std::int16_t program);
// A new case: the custom startup defaults when they exist, else the built-in
// ones, in the current program.
void new_case();
// The "Startup Defaults" window: save, restore or delete the custom startup
// defaults, or restore the built-in ones.
void startup_defaults_screen();
// Its choices (and the template retrieve and save actions 6 and 7).
std::int16_t startup_defaults_action(std::int16_t window, std::int16_t field, std::int16_t action);
// Connects the case model and the rate table to the program: the frame's
// caption follows the case's path, the rate table asks for a missing rate in
// its window, and messages borrow the output state.
void install_case_command_hooks();
