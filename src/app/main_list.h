#pragma once
// The main input list: the home screen of every program. One row per input
// topic with the summary of its current inputs, and the buttons "V&iew",
// "P&rint" and "&Menu". The main loop runs it for ever; every time its form
// ends the exit request is made.
#include <cstdint>
#include <string>

// One line of the list; the last three lines are the buttons.
struct main_list_line {
  const char* text;
  const char* status;  // a summary text of the case records; its address identifies the line
  std::int16_t hot_key_position;
  char hot_key;
  void (*handler)();
  std::int16_t help_id;
};

// Twelve rows at most, and the three buttons.
inline constexpr int main_line_limit = 15;

[[noreturn]] void main_list_loop();
// Opens the main list window for the current program (the loop's first steps).
void open_main_list();
// Runs the main list's form once, then makes the exit request.
void run_main_list_once(std::int16_t show_flag);

void presentation_menu(std::int16_t program, std::int16_t initial);
void register_main_line(int line, const char* text, const char* status, int hot_key_position, void (*handler)(),
                        std::int16_t help_id);
void set_main_line_count(int n);
int get_main_line_count();
const main_list_line& main_line(int line);
// The list field's slot in the main list window, -1 when there is none.
std::int16_t main_list_field_slot();

void build_main_list(std::int16_t window, std::int16_t rebuild);
void rebuild_main_list();
void refresh_main_list();
void refresh_line_status(const char* status);
void set_main_list_title(const char* text);
void fit_main_list_window();
void reset_main_line_index();
std::int16_t main_line_chosen(std::int16_t window, std::int16_t slot, std::int16_t row);
const char* current_line_title();
void main_list_help();
void split_tab_text(const char* text, std::string& first, std::string& last);

void view_from_main_list();
void print_from_main_list();
void show_opening_menu();

// Connects the forms (untitled input windows, F1 on the main list) and the
// gift date rules (the summary of their line) to the main list.
void install_main_list_hooks();
