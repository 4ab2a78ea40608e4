#pragma once
// Presentation selection: each program's presentation is an ordered list of
// pages of the page table, chosen in the "Presentation Selection" window from
// one multiple-choice list per kind of page (and the narratives in the first
// program), or checked by a preset button. The checked items become the
// program's `chart_format` in a fixed order, and the case flags that tell the
// engine, the screens and the main list what the presentation needs are
// derived from the selection.
#include <cstdint>
#include <string>
#include <vector>

enum selection_list_kind : std::int16_t {
  SELECT_NARRATIVES = 0,
  SELECT_CHARTS = 1,
  SELECT_DIAGRAMS = 2,
  SELECT_GRAPHS = 3,
};
inline constexpr int selection_list_count = 4;

// One list of the window: what each item stands for (a page id, or a
// narrative's entry number), its text, and its marks as the list fields keep
// them (marks[0] the number checked, marks[i + 1] the item's mark).
struct selection_list {
  bool shown = false;
  std::vector<std::int16_t> ids;
  std::vector<std::string> texts;
  std::vector<char*> items;  // the texts, null-terminated, for the list field
  std::vector<std::int16_t> marks;
};
extern selection_list selection_lists[selection_list_count];

// The lists of a program, checked from its stored selection.
void build_selection_lists(int program);
// The selection and the status text of a program from the lists' marks; with
// refresh_line set, the main list shows the new status.
void rebuild_program_selection(int program, int refresh_line);
// Lists and selections of all four programs anew (after a case is read or the
// configuration changes).
void refresh_page_selections(int refresh_line);
// The case flags and status texts of the current program's selection.
void apply_page_selection();

// Preset numbers of the buttons ("P&roposal" 1 ... "E&state" 8), 0 for none.
int preset_number(const char* caption);
// The marks a preset gives each list of the program (its whole selection:
// nothing else stays checked).
std::vector<std::vector<std::int16_t>> preset_marks(int program, int preset);
// Puts a preset's marks into the lists (without a window).
void apply_selection_preset(int program, int preset);

// The main list's Presentation Selection line.
void open_presentation_selection();
