#pragma once
// The File menu's Save: asks for a file name and writes the case there. The
// commands that replace the case (Open, Templates, New, Startup Defaults) are
// in app/case_commands.h.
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
