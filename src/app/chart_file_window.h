#pragma once
// The window of View/Print Chart File: the chart file's name with Retrieve,
// List Files and Cancel, and once a chart file is read, Print, View and
// Done. List Files opens the "File List" window: a file pattern (a
// folder and a name with * and ? in it) and the list of the files it
// matches, from which a file is picked.
#include <cstdint>
#include <string>
#include <vector>

#include "forms/fields.h"

// The actions chosen with the buttons of a loaded chart file.
enum chart_file_choice : std::int16_t { CHART_FILE_NONE = 0, CHART_FILE_PRINT = 1, CHART_FILE_VIEW = 2 };

inline constexpr int chart_file_spec_size = 256;
// The chart file's name, or the pattern the File List shows; kept
// from one use of the window to the next.
extern char chart_file_spec[chart_file_spec_size];
// The action chosen the last time the window ran.
extern std::int16_t chart_file_action;
// 1: the File List shows only the names that match the pattern; 0:
// every file of its folder.
extern std::int16_t file_list_filtering;

// Opens the window with the title and runs it; the action chosen when a
// chart file was read, else CHART_FILE_NONE.
std::int16_t print_chart_file_window(const char* title);
// Adds the buttons of the window's state after the file field (rebuild 0
// marks the place first; rebuild 1 removes the old buttons and lays the
// window out again).
void build_chart_file_window(std::int16_t window, std::int16_t rebuild);
// The "&List Files" button: runs the File List window and shows the name
// picked in the chart file's field.
std::int16_t list_files_button(std::int16_t window, std::int16_t slot, input_event* event);
// The pattern field (rebuild 0), then the list of the matching files
// and a "&Done" button; rebuild 1 replaces the list and the button.
void add_file_spec_fields(std::int16_t window, std::int16_t rebuild);
// Leaving the pattern field: a changed pattern lists its files
// again. Always 1 (the field may be left).
std::int16_t file_spec_changed(std::int16_t window, std::int16_t field, input_event* event);
// A file picked in the list becomes the pattern: the listed folder
// joined to its name.
std::int16_t file_list_pick(std::int16_t window, std::int16_t field, std::int16_t item);
std::int16_t file_list_filter();
// The folder part of the pattern ('\' taken as '/'), with its last
// '/'; empty for a bare name (the working folder).
std::string file_list_folder();
// The names of the files in the folder that the pattern matches (* any run
// of characters, ? one character, letters in either case), sorted; every
// file when filtering is off. Windows-1252 texts.
std::vector<std::string> list_matching_files(const std::string& folder, const std::string& pattern);
