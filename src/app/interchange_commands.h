#pragma once
// The File menu's commands that hand data to other systems: the gift
// administration product's gift information files, The Raiser's Edge gift
// information file, and the conversion of a folder of saved cases for the
// web edition. Each asks for its inputs, lets the user choose the output
// file in the save dialog and reports the outcome. The name chosen decides
// only where the files go: the command gives each file its own extension.
#include <string>

// The folder chosen last for conversion; kept while the program runs.
extern std::string conversion_folder;

// The save dialog of these commands: starts in the configured file location
// with an empty name; a name refused by the save-name checks asks again. 1
// with the name chosen in `name`, 0 when cancelled. `filter` is the list of
// description and pattern pairs, each ended by "|".
int save_file_dialog(std::string& name, const char* title, const char* filter, const char* default_extension);
// The name without its extension; a dot in a folder name is no extension.
std::string strip_extension(const std::string& name);

// Command 104: ".gftx" (with ".gft" and ".tax" for the older versions when
// the setup asks for them) and ".biox" when every person has a complete
// name. 1 when the ".gftx" file was written.
int save_gift_info_files(const char* default_name);
// Command 147: the identifier and Fund ID window, then the ".csv" file. 1
// when written.
int save_raisers_edge_file(const char* default_name);
// Command 162: the folder and the ".inpx" file, then the conversion. After a
// conversion that wrote a case the program ends, once the changed options of
// the configuration were offered for saving.
int convert_folder_command(const char* default_name);
