#pragma once
// The list windows of Customize that edit records of the configuration
// (disclaimers, pooled funds, narratives, IRS discount rates): a list of at
// most 12 rows with "&Done", "Edi&t", "&Add" and "Re&move" (and any further
// buttons) beside it, and the question windows they ask.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct list_editor {
  const char* title = "";
  std::int16_t help_id = 0;
  // The item texts; an empty list shows `empty_item`.
  std::function<std::vector<std::string>()> items;
  const char* empty_item = "None";
  // Hot keys of the items (one character each; 0 none), may be empty.
  std::function<std::string()> hotkeys;
  // The number of records the list shows.
  std::function<int()> count;
  // Edits the record at the selection; false when nothing was edited.
  std::function<bool(int)> edit;
  // Adds a record and returns its index (its list position), -1 none.
  std::function<int()> add;
  // Asks and removes the record at the selection.
  std::function<void(int)> remove;
  // Further buttons after "Re&move" (caption and action on the selection).
  std::vector<std::pair<const char*, std::function<void(int)>>> extra;
  // Marks the item of this index (-1 none).
  std::function<int()> marked;
  // Edit and Remove are run on an empty list too (they say why not).
  bool always_edit = false;
  // Where the list starts.
  int selection = 0;
};

// Opens the window (layout position 3, nesting level 1) and runs it until
// "&Done".
void run_list_editor(list_editor& editor);

// A question window without prefix or bell: the text and two buttons;
// true for the first.
bool ask_two_buttons(const std::string& text, const char* first, const char* second);
// The warning of an exit check: its lines and "&Retry" / "Ca&ncel"; true for
// Retry.
bool ask_retry(const std::vector<std::string>& lines);
