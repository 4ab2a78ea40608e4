#pragma once
// The command dispatcher: every menu item, toolbar button and accelerator
// ends here with a command identifier below 1000. Only identifiers whose menu
// item exists and is enabled are carried out.
#include <cstdint>

#include "forms/keys.h"  // command_id: the commands by name

void menu_command(int command);
// A path for a new document beside the case file that does not exist yet
// (".wpd" for WordPerfect, else ".xls" for Excel, else ".doc").
const char* document_name(int wordperfect, int excel);
// Writes the presentation as a Word, WordPerfect or Excel document (by the
// output device); the page count, 0 when nothing was written (no file is left).
std::int16_t write_document(const char* path);
// Opens a file with the application of its type; the shell's result (below
// 32: failed, after the "Unable to open" box).
int open_document(const char* path);
