#pragma once
// The File menu's Save: asks for a file name and writes the case there. The
// commands that replace the case (Open, Templates, New, Startup Defaults) are
// in app/case_commands.h.
#include "case/file_names.h"

// With the template flag the dialog starts in the templates folder. 1 when
// written, 0 when cancelled. (Declared with the save prompts too, which call it.)
int save_case_file(int template_flag);
