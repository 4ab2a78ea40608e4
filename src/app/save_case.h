#pragma once
// The File menu's Save and the checks that protect file names. The commands
// that replace the case (Open, Templates, New, Startup Defaults) need the
// main input list and live with the program (shell/app/case_commands.h).
#include <string>

// 1 when the name is refused (a message was shown), 0 when it may be used.
// With other_kind 1 the name is for a file of another kind (a chart file, a
// gift information file), which may not take the case files' ".inp".
int check_save_name(const std::string& name, int other_kind);
// Asks for a file name and writes the case there; with the template flag the
// dialog starts in the templates folder. 1 when written, 0 when cancelled.
// (Declared with the save prompts too, which call it.)
int save_case_file(int template_flag);
// The folder of the program file, ending with '/'.
std::string program_folder();
// The folder of the case files shipped as templates, beside the program.
std::string templates_folder();
