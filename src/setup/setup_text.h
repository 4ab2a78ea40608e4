#pragma once
// Pieces the setup windows share.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "forms/fields.h"

// The attention text of a one-time window, wrapped to the window's inner
// width, then a gap of two lines.
void add_attention_text(std::int16_t window, const char* text);
// "&Done" alone.
void add_done_bar(std::int16_t window);
// Whether the field's entry changed what it holds: the value word of most
// kinds; for a choice list, its stored choice against the one it had when
// entered (see remember_choice).
bool field_changed(std::int16_t window, std::int16_t slot);
// The before-enter handler of choice lists: remembers the stored choice; 0.
std::int16_t remember_choice(std::int16_t window, std::int16_t slot, input_event* event);
// Adds a choice list whose highlighted item is stored when it is left.
std::int16_t add_choice_list(std::int16_t window, std::int16_t* bound, const char* prompt, char** items,
                             std::int16_t rows, field_handler after_leave, std::int16_t help_id,
                             std::int16_t prompt_left, std::int16_t control_left);
// Raises a changed-option flag when the field changed.
std::int16_t raise_if_changed(std::int16_t window, std::int16_t slot, int option);

// The settings of one group a window edits, written when the window closes
// as the organization is: copied when the window opens and compared when it
// closes, so a setting changed and set back again writes nothing and leaves
// no question for the end of the session. `close` writes the configuration
// when something differs, else takes back the group's flag the window raised.
class settings_written_on_close {
 public:
  settings_written_on_close(int option, std::vector<std::pair<const void*, std::size_t>> records);
  void close();

 private:
  int option_;
  bool raised_before_;
  std::vector<std::pair<const void*, std::size_t>> records_;
  std::vector<std::string> copies_;
};
