#pragma once
// The File menu's Save: asks for a file name and writes the case there. The
// commands that replace the case (Open, Templates, New, Startup Defaults) are
// in app/case_commands.h.
#include <string>

#include "case/file_names.h"

// With the template flag the dialog starts in the templates folder. 1 when
// written, 0 when cancelled. (Declared with the save prompts too, which call it.)
int save_case_file(int template_flag);
// Save: a case that has a file of its own is written there at once; any
// other (a new case, or with the template flag) asks as Save As does.
int save_case(int template_flag);
// Whether the case was read from or saved to a file of its own (not the
// scratch name a new case starts with) that is still there.
bool case_has_own_file();

// The folder a file dialog starts in: the one the user last chose a file or
// folder in, else the folder of the open case's file (a new case's is the
// data folder), else `fallback` (the dialog's own default).
std::string file_dialog_folder(const std::string& fallback);
// Remembers the folder of a file (or the folder) the user chose in a dialog.
void remember_file_dialog_choice(const std::string& chosen, bool is_folder = false);
// Back to no folder chosen, as at start-up.
void forget_file_dialog_folder();
