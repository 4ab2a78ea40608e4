#pragma once
// The checks that protect file names from a save, and the program's own
// folders that the case files are found in.
#include <string>

// 1 when the name is refused (a message was shown), 0 when it may be used.
// With other_kind 1 the name is for a file of another kind (a chart file, a
// gift information file), which may not take the case files' ".inp".
int check_save_name(const std::string& name, int other_kind);
// The folder of the program file, ending with '/'.
std::string program_folder();
// The folder of the case files shipped as templates, beside the program.
std::string templates_folder();
