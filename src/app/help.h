#pragma once
// Help: the program's HTML help pages, shown in the platform's help window
// at the page of a help id. The pages are installed with the program's data
// ("help/" in its data folder); a help id without a page of its own shows
// the contents page, or on a field of a main-list line's window the line's.
#include <cstdint>
#include <string>

// Raised while show_help opens the help; a call meanwhile only rings the bell.
extern std::int16_t help_busy;

inline constexpr const char* help_contents_page = "index.html";

// Help topics the menus and the opening window open by name.
inline constexpr std::int16_t HELP_CONTENTS = 1;
inline constexpr std::int16_t HELP_GLOSSARY = 418;
inline constexpr std::int16_t HELP_DEMONSTRATION = 619;

// 0 after opening the help; the id for 0, 999 and 9999 (no help); -1 after
// the error bell (id -1, or the help already being opened).
int show_help(std::int16_t id);
// F1 on a field: its own page, else, in the windows of a main-list line, the
// line's page (set_screen_help_topic), else as show_help.
int show_field_help(std::int16_t id);
// The topic of the main-list line whose windows are open (0: none); returns
// the one it replaces.
std::int16_t set_screen_help_topic(std::int16_t id);
// The folder of the help pages, ending with '/'.
std::string help_folder();
// The page of a help id ("gift-date.html"), the contents page for an id
// without one.
const char* help_page_of(std::int16_t id);
// 1 for a path that starts with two backslashes (a network share), else 0.
int is_network_path(const std::string& path);
// 1 when the file can be opened for reading.
int file_exists(const std::string& path);
// Copies the file over `to`; 1 on success, else 0 after a warning.
int copy_help_file(const std::string& from, const std::string& to);
// 0 when both files have the same size, 1 when not or when one cannot be read.
int help_file_changed(const std::string& network_path, const std::string& local_path);
