#pragma once
// Customize > Setup: the list of setting groups and the window of each group
// (general behaviour, the folder for saved files, the gift information files,
// display, text printer and graphics printer). Settings go into the
// configuration records, which Save Configuration writes, or into
// "display.ini", which is written at once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Services the setup windows take from above; empty slots are done without.
struct setup_hooks_table {
  // The platform's folder browser: the chosen folder, none when cancelled.
  std::function<std::optional<std::string>(const std::string& title, const std::string& start)> choose_folder;
  // Recomputes the text metrics of the printer before the Printer window.
  std::function<void()> recompute_text_metrics;
};
setup_hooks_table& setup_hooks();

// Command 115.
void setup_window();
std::int16_t open_setup_entry(std::int16_t window, std::int16_t field, std::int16_t item);
void general_setup_window();
void file_location_setup_window();
void gift_info_file_options_window();
void display_setup_window();
void printer_setup_window();
void graphics_printer_setup_window();

// The item of the resolution list for a width read from "display.ini".
std::int16_t resolution_item(std::int16_t width);
// Stores a new download delay, writes "display.ini" with it and the
// resolution chosen before, and says what the new value does.
void change_download_delay(std::int16_t milliseconds);
// Graphic sizes from the paper (twips, either orientation).
void compute_graphic_sizes(std::uint32_t width_twips, std::uint32_t length_twips);
