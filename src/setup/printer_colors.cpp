/*
 * Edits the colour sets held in the configuration, one scheme at a time, through a palette list
 * followed by a list of 64 rows. The first list picks the scheme; the rows, the Done bar and the
 * lookups in set() all depend on it, so build_tail builds that part of the window again after a
 * change of scheme or an edited row. Picking a row leads to edit_color_item, which opens a yes/no
 * window for a fill row and the platform's colour dialog for a colour row. While the window is
 * open the edited scheme is also the selected one, and the scheme in force before is selected
 * again at the end.
 */
#include "setup/printer_colors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "case/changed_options.h"
#include "config/config.h"
#include "draw/color_schemes.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "setup/setup_text.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t left = 10;

// One row of the list. A slot that can be filled has two rows, one of each kind, and both lead to
// the same slot of the colour set.
struct color_item {
  int kind;  // 0 fill option, 1 colour
  int slot;
  const char* label;
};
// The position in this table is the row number used by the list, by edit_color_item and by
// format_color_item_row. The slots are not in order: row 0 and row 1 both belong to slot 13, and
// row 2 to slot 0.
constexpr color_item items[] = {
    {0, 13, "Set background color"},
    {1, 13, "Background"},
    {1, 0, "General text color"},
    {1, 1, "Benefits list numbers color"},
    {1, 2, "Principal down lines color"},
    {1, 3, "Income across lines color"},
    {1, 4, "Graphics title color"},
    {1, 5, "Graph axis, grid, and legend color"},
    {1, 6, "House borders and inside text color"},
    {0, 7, "Fill top house in color"},
    {1, 7, "Top house filler color"},
    {0, 8, "Fill middle house in color"},
    {1, 8, "Middle house filler color"},
    {0, 9, "Fill bottom house in color"},
    {1, 9, "Bottom house filler color"},
    {1, 10, "First line of line graphs color"},
    {1, 11, "Second line of line graphs color"},
    {1, 12, "Third line of line graphs color"},
    {0, 14, "Fill first bar stack in color"},
    {1, 14, "First bar stack color"},
    {0, 16, "Fill second bar stack in color"},
    {1, 16, "Second bar stack color"},
    {0, 18, "Fill third bar stack in color"},
    {1, 18, "Third bar stack color"},
    {0, 20, "Fill charity box"},
    {1, 20, "Charity box color"},
    {0, 21, "Fill donor box"},
    {1, 21, "Donor box color"},
    {0, 22, "Fill beneficiary box"},
    {1, 22, "Beneficiary box color"},
    {0, 23, "Fill spouse A box"},
    {1, 23, "Spouse A box color"},
    {0, 24, "Fill spouse B box"},
    {1, 24, "Spouse B box color"},
    {0, 25, "Fill family box"},
    {1, 25, "Family box color"},
    {0, 26, "Fill cash from sale box"},
    {1, 26, "Cash from sale box color"},
    {0, 27, "Fill charitable gift option box"},
    {1, 27, "Charitable gift option box color"},
    {0, 28, "Fill estate plan gift option box"},
    {1, 28, "Estate plan gift option box color"},
    {0, 29, "Fill credit trust box"},
    {1, 29, "Credit trust box color"},
    {0, 30, "Fill marital trust box"},
    {1, 30, "Marital trust box color"},
    {0, 31, "Fill sibling trust box"},
    {1, 31, "Sibling trust box color"},
    {0, 32, "Fill family trust box"},
    {1, 32, "Family trust box color"},
    {0, 33, "Fill test. gift of asset box"},
    {1, 33, "Test. gift of asset box color"},
    {0, 34, "Fill test. remaining estate box"},
    {1, 34, "Test. remaining estate box color"},
    {0, 35, "Fill life insurance box"},
    {1, 35, "Life insurance box color"},
    {0, 36, "Fill savings account box"},
    {1, 36, "Savings account box color"},
    {1, 37, "Thin arrow color"},
    {1, 38, "Image frame line color"},
    {1, 39, "Header line color"},
    {1, 40, "General picture diagram text color"},
    {1, 41, "Number text inside gift boxes color"},
    {1, 42, "Text inside gift boxes color"},
};
constexpr int item_count = static_cast<int>(std::size(items));
static_assert(item_count == 64);

char scheme_items[3][32] = {"Black on white background", "Color (light background)", "Color (dark background)"};
char* scheme_list[4] = {scheme_items[0], scheme_items[1], scheme_items[2], nullptr};

// The colour dialog's custom colours last until the program ends.
std::vector<platform::Colour> custom_colours(16, platform::rgb(255, 255, 255));

// State shared by the handlers while the window is open. scheme is what the palette list is bound
// to and scheme_built is the scheme the rows were last made for; a difference means the rows are
// stale. rows holds pointers into the strings of texts, so the two must be rebuilt together.
struct colors_state {
  std::int16_t scheme = 1, scheme_built = 1;
  std::int16_t row = 0;
  std::int16_t count = 0, cursor = 0;
  std::vector<std::string> texts;
  std::vector<char*> rows;
  std::int16_t fill_answer = 0;
};
colors_state cs;

// Follows cs.scheme at the moment of the call. A value that is neither mono nor dark gives the
// light set.
color_set_t& set() {
  return configuration.color_sets[cs.scheme == SCHEME_MONO   ? COLORS_BW
                                  : cs.scheme == SCHEME_DARK ? COLORS_DARK
                                                             : COLORS_LIGHT];
}

void build_tail(std::int16_t window, bool rebuild);

std::int16_t edit_color_item(std::int16_t window, std::int16_t, std::int16_t row) {
  if (row < 0 || row >= item_count) return 0;
  cs.row = row;
  const color_item& item = items[row];
  // A reference into the configuration, so assigning to it below changes the setting itself. A
  // negative index means the slot is not filled.
  std::int16_t& index = set().rgb_index[item.slot];
  if (item.kind == 0) {
    std::int16_t child = open_input_window("Color Options", 2, 2);
    if (child < 0) return 0;
    // The index is turned into 0 or 1 for the yes/no field, and the same form is kept for
    // comparison, so closing the window unchanged leaves the stored index alone.
    cs.fill_answer = index >= 0 ? 1 : 0;
    const std::int16_t before = cs.fill_answer;
    const std::string prompt = std::string(item.label) + ":";
    add_yes_no_field(child, &cs.fill_answer, prompt.c_str(), nullptr, nullptr, nullptr, nullptr, 0, left, 300);
    add_done_bar(child);
    finish_window_layout(child);
    run_form(child, nullptr, 0, 1, 1);
    if (cs.fill_answer != before) {
      changed_options[CHANGED_SETUP] = 1;
      // Yes stores the slot's own number and no stores -1. For row 9, the top house fill, that is
      // 7 or -1.
      index = static_cast<std::int16_t>(cs.fill_answer != 0 ? item.slot : -1);
    }
  } else {
    std::uint8_t* rgb = set().rgb[item.slot];
    const platform::Colour was = platform::rgb(rgb[0], rgb[1], rgb[2]);
    std::optional<platform::Colour> chosen = platform::current().choose_colour(was, custom_colours);
    // Nothing is stored when the dialog gives no colour or gives the one already set, so neither
    // case raises the flag.
    if (chosen && *chosen != was) {
      rgb[0] = static_cast<std::uint8_t>(platform::red_of(*chosen));
      rgb[1] = static_cast<std::uint8_t>(platform::green_of(*chosen));
      rgb[2] = static_cast<std::uint8_t>(platform::blue_of(*chosen));
      changed_options[CHANGED_SETUP] = 1;
      // The colour is stored either way; it just has no visible effect while the slot's fill is
      // off.
      if (index < 0)
        report_message("your color selection will not take effect unless you also choose the option to fill this "
                       "color item.",
                       MSG_WARNING);
    }
  }
  // Selects the scheme again so that the edited values are taken up, then rebuilds the list, whose
  // row texts still show the old value.
  select_color_scheme(cs.scheme);
  build_tail(window, true);
  return 0;
}

std::int16_t scheme_left(std::int16_t window, std::int16_t, input_event*) {
  // Leaving the palette list without another choice keeps the rows, and with them the row selected
  // there.
  if (cs.scheme != cs.scheme_built) build_tail(window, true);
  return 1;
}

// Adds everything below the palette list. The first call comes from advanced_colors_window, which
// finishes the layout itself; a rebuild first goes back to the marked place in the form and
// finishes the layout here.
void build_tail(std::int16_t window, bool rebuild) {
  if (rebuild) mark_form_fields(window, &cs.count, &cs.cursor, 1);
  cs.scheme_built = cs.scheme;
  select_color_scheme(cs.scheme);
  static const char* const heading[] = {"Options:", nullptr};
  add_text_lines(window, heading, 0, 0, left);
  cs.texts.clear();
  for (int r = 0; r < item_count; ++r) cs.texts.push_back(format_color_item_row(r));
  cs.rows.clear();
  // Done in a second loop because a growing vector moves its strings, which could leave pointers
  // taken earlier dangling. The list also needs the null pointer at the end.
  for (auto& t : cs.texts) cs.rows.push_back(t.data());
  cs.rows.push_back(nullptr);
  add_list_field_custom(window, &cs.row, nullptr, "", cs.rows.data(), 0, 10, LIST_KEEP_HIGHLIGHT, nullptr, nullptr,
                        edit_color_item, 0, left, left);
  add_done_bar(window);
  if (rebuild) finish_window_layout(window);
}
}  // namespace

int color_item_count() { return item_count; }

// The row must be from 0 to item_count - 1; it is not checked here. The value comes from the
// scheme in cs, not from an argument.
std::string format_color_item_row(int row) {
  std::size_t widest = 0;
  for (const auto& item : items) widest = std::max(widest, std::strlen(item.label));
  const color_item& item = items[row];
  char value[40];
  if (item.kind == 0) {
    std::snprintf(value, sizeof value, "%s", set().rgb_index[item.slot] >= 0 ? "Yes" : "No");
  } else {
    const std::uint8_t* rgb = set().rgb[item.slot];
    std::snprintf(value, sizeof value, "%hu,%hu,%hu", static_cast<unsigned short>(rgb[0]),
                  static_cast<unsigned short>(rgb[1]), static_cast<unsigned short>(rgb[2]));
  }
  char text[120];
  // Labels are padded to the longest one, 35 characters, then come two blanks and a value field of
  // 17, so each row is 54 characters long and the values line up.
  std::snprintf(text, sizeof text, "%-*s  %-17s", static_cast<int>(widest), item.label, value);
  return text;
}

// Equal schemes give that scheme, and a 0 on one side gives way to the other: screen 2 with
// printer 0 gives 2. Two different schemes other than 0, such as 1 and 2, give 1.
std::int16_t first_scheme_to_edit(std::int16_t screen, std::int16_t printer) {
  if (printer == screen) return printer;
  if (printer == 0) return screen;
  if (screen == 0) return printer;
  return 1;
}

void advanced_colors_window() {
  // Read before build_tail selects the scheme being edited, so that the last line can put it back.
  const std::int16_t in_force = current_color_scheme();
  cs = colors_state{};
  cs.scheme =
      std::clamp<std::int16_t>(first_scheme_to_edit(windows_config->screen_colors, windows_config->printer_colors), 0,
                               2);
  std::int16_t window = open_input_window("Advanced Graphics Printer Colors", 2, 2);
  if (window < 0) return;
  add_list_field_custom(window, &cs.scheme, nullptr, "Palette to edit:", scheme_list, 0, 3, LIST_KEEP_HIGHLIGHT,
                        nullptr, scheme_left, nullptr, 0, left, 200);
  // Marks the end of the fixed part. The palette list stays in front of this mark, so a rebuild
  // does not touch it.
  mark_form_fields(window, &cs.count, &cs.cursor, 0);
  build_tail(window, false);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  cs.texts.clear();
  cs.rows.clear();
  select_color_scheme(in_force);
}
