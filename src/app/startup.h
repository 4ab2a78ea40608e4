#pragma once
// Start-up and program selection: the spine of the program.
#include <cstdint>
#include <string>
#include <vector>

// What start-up read from the command line and the environment.
struct startup_state {
  std::vector<std::string> command_words;
  std::string named_argument;  // a case file or a program number, else empty
  bool names_case_file = false;
  std::int16_t program_argument = -1;
  std::string configuration_folder;  // ends with '/'
  std::int16_t client_width = 0, client_height = 0, client_top = 0;
  bool title_auto_close = false;
  bool starting_up = true;
};
startup_state& startup();

// The program's entry: runs the start-up steps and the main loop; never returns.
[[noreturn]] void win_main(const std::string& command_line);

std::vector<std::string> split_command_line(const std::string& command_line);
void read_command_argument(const std::string& command_line);
void init_paths();
// Reads the case named on the command line, else the startup defaults; sets
// the program to start with.
void load_case();
// The installed data beside the program (../share/vlm/), else the program's folder.
std::string program_data_folder();
void measure_client_area();
void init_output_defaults();
void select_display_device(int flag);
// Whether the platform has a display to show the program on.
bool display_device_found();
// The Presentation Font dialog offers sizes of 1 to 20 points only.
void init_font_dialog();

[[noreturn]] void run_program(int program);
void select_program(int program);
const char* program_name(int n);
// The program selected last (0 to 3), -1 before the first selection.
int current_program();
