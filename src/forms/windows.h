#pragma once
// The window table: every screen of the program (input screens, the main
// input list, message windows, views, the title window, the pop-ups) is a
// child window of the frame's client, described by a window_record in one of
// ten slots. The slot index is the window id and the child's identifier.
#include <cstdint>

#include "forms/fields.h"
#include "platform/platform.h"

inline constexpr int window_table_size = 10;
inline constexpr int window_field_slots = 60;
inline constexpr int first_window_field_slots = 10;

enum window_type : std::int16_t {
  WINDOW_INPUT = 0,
  WINDOW_OPTION_LIST = 1,
  WINDOW_HELP = 2,
  WINDOW_MESSAGE = 3,
  WINDOW_QUESTION = 4,  // a message window that asks (more than one button)
  WINDOW_PRINT_LIST = 5,
  WINDOW_CALCULATOR = 6,
  WINDOW_MAIN_LIST = 7,
  WINDOW_VIEW = 8,
  WINDOW_POPUP = 9,
  WINDOW_SIZED_POPUP = 10,  // placed as the pop-ups, at the width asked
  WINDOW_COPY = 11,
  WINDOW_OPENING_MENU = 12,  // the opening window's "Menu"
  WINDOW_FIRST = -1,
};

struct window_record {
  std::int16_t capacity;                             // attribute 0
  std::int16_t first_spare_word;                     // attribute 1; 1 after reset
  std::int16_t field_colour;                         // attribute 2
  std::int16_t bottom_margin;                        // attribute 21
  std::int16_t spare_words[6];                       // attributes 23..28
  std::int16_t colour;                               // attribute 3
  std::int16_t state;                                // attribute 4: 0 open, 2 being reset, 4 fields not repainted
  std::int16_t icon_x, icon_y;                       // attributes 6, 7
  std::int16_t spare_pair_first, spare_pair_second;  // attributes 8, 9
  std::int16_t icon;                                 // attribute 18
  std::int16_t second_spare_word;                    // attribute 11; 58 after reset
  std::int16_t left, top, right, bottom;             // attributes 12..15, 20 all four
  std::int32_t first_spare_long, second_spare_long;  // attributes 10, 22
  std::int16_t saved_left, saved_top, saved_right, saved_bottom;
  std::int16_t stacking[window_field_slots];  // field slots, front first
  field_record* fields;
  const char* minimised_title;  // attribute 19
  std::int16_t field_count;
  std::int16_t current;  // form position holding the focus, -1 none
  std::int16_t target;
  std::int16_t done;
  std::int16_t reserved_1;
  std::int16_t direction;
  std::int16_t escaped;  // 1 when Escape (or the close box) asked the form to end
  std::int16_t hscroll_view, vscroll_view;
  std::int16_t print_cancelled;  // 1 once Cancel or Escape stopped the printout this window shows
  std::int16_t painted;
  std::int16_t order[window_field_slots];  // field slots in form order
  platform::Handle hwnd;
};

// The ten slots; null when free.
extern window_record* window_table[window_table_size];

// Globals of the screen framework.
extern std::int16_t current_form;  // window whose form loop runs, -1 none
extern std::int16_t main_list_window;
extern std::int16_t first_window;
extern std::int16_t layout_cursor;
// Kept up to date by the frame: the size of its client area and the caption
// height of child windows.
extern std::int16_t frame_client_width;
extern std::int16_t frame_client_height;
extern std::int16_t caption_height;
// Colour indexes of the screens; negative values name system colours.
extern const std::int16_t screen_colours[16];

// A request to open a window.
struct window_request {
  const char* title;            // may be null
  std::int16_t type;            // window_type
  std::int16_t position_code;   // index of the metrics word that gives the top
  std::int16_t level_or_width;  // nesting level (types 0, 1) or width (3, 4, 6, 8, 10); -1 none
};

// The three pop-ups: "Calculating ...", "Formatting ...", "Printing ...".
extern const window_request popup_window_request[3];

// The window classes of the screens, by window type (type 11 VLMCopyWinClass, ...).
const char* window_class_of_type(std::int16_t type);

std::int16_t open_window(const window_request& request);
std::int16_t open_input_window(const char* title, std::int16_t position_code, std::int16_t level);
std::int16_t open_input_window_unnested(const char* title, std::int16_t position_code);
std::int16_t create_screen_window(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                                  std::int16_t capacity, std::int16_t state, std::int16_t type);
std::int16_t close_window(std::int16_t window);
std::int16_t close_window_and_reset(std::int16_t window);
// The attribute codes of set_window_attribute, by the window_record field
// each sets. The spare words and longs are stored and never interpreted.
enum window_attribute : int {
  ATTR_CAPACITY = 0,
  ATTR_FIRST_SPARE_WORD = 1,
  ATTR_FIELD_COLOUR = 2,
  ATTR_COLOUR = 3,
  ATTR_STATE = 4,
  ATTR_ICON_X = 6,
  ATTR_ICON_Y = 7,
  ATTR_SPARE_PAIR_FIRST = 8,
  ATTR_SPARE_PAIR_SECOND = 9,
  ATTR_FIRST_SPARE_LONG = 10,  // 32 bits
  ATTR_SECOND_SPARE_WORD = 11,
  ATTR_LEFT = 12,
  ATTR_TOP = 13,
  ATTR_RIGHT = 14,
  ATTR_BOTTOM = 15,
  ATTR_ICON = 18,
  ATTR_MINIMISED_TITLE = 19,  // a text pointer
  ATTR_RECT = 20,             // four words: left, top, right, bottom
  ATTR_BOTTOM_MARGIN = 21,
  ATTR_SECOND_SPARE_LONG = 22,  // 32 bits
  ATTR_SPARE_WORDS_FIRST = 23,  // 23 to 28: spare_words
  ATTR_SPARE_WORDS_LAST = 28,
};
// ATTR_FIRST_SPARE_LONG, ATTR_MINIMISED_TITLE and ATTR_SECOND_SPARE_LONG take
// a 32-bit value, ATTR_RECT four words.
int set_window_attribute(int code, std::int16_t window, std::intptr_t value);
int set_window_attribute(int code, std::int16_t window, std::int16_t left, std::int16_t top, std::int16_t right,
                         std::int16_t bottom);
void save_window_rect(std::int16_t window);
// Widens a window to `width` at least, moved left as far as it must (and
// can) to stay within the frame's client area; the saved bounds follow.
void widen_window(std::int16_t window, int width);
// Takes back the widenings that came while the form had `from` fields or
// more (a trimmed form's tail asked for them): the window gets the width its
// remaining fields were laid out in.
void narrow_window_to_fields_before(std::int16_t window, std::int16_t from);
std::int16_t window_x(std::int16_t code, std::int16_t width);
int open_first_screen();
void open_calculating_window();
void close_calculating_window();
void open_printing_window();
void close_printing_window();
void wait_cursor_on(const char* text);
void wait_cursor_off();
int field_slot_is_free(std::int16_t window, std::int16_t slot);
int window_slot_is_free(std::int16_t window);

// Registers the five classes of screen windows (VLMWinClass, VLMMainWinClass,
// VLMViewWinClass, VLMHelpWinClass, VLMCopyWinClass) with the window procedure
// they share; the frame does this once at start-up.
void register_screen_window_classes(platform::WindowProc child_window_proc);
void unregister_screen_window_classes();

// The record of a window id, or null.
window_record* window_at(std::int16_t window);

// Calls up from the forms into the program above them (the command
// dispatcher, help, the page view, the toolbar, the current main-list line);
// empty slots do without. The painting and form slots replace the forms' own
// routines, which run when they are empty (tests put fakes there).
struct forms_hooks_table {
  // Paints every field of a window (repaint_window_fields).
  void (*repaint_window_fields)(std::int16_t window) = nullptr;
  // Destroys a form's fields and closes its window (destroy_form).
  void (*destroy_form)(std::int16_t window, std::int16_t flag) = nullptr;
  // Text of the current main-list line, the title of untitled input windows.
  const char* (*current_line_title)() = nullptr;
  // Font metrics by font code (the drawing layer's get_font_metrics); empty:
  // the platform's screen fonts.
  platform::TextMetrics (*font_metrics)(std::int16_t font) = nullptr;
  // The empty field-drawn hook that close_window_and_reset calls.
  void (*field_drawn)(std::int16_t flag) = nullptr;
  // The command dispatcher (menu and toolbar commands below 1000).
  void (*menu_command)(std::int16_t id) = nullptr;
  // Help: the topic of a help id, and the main input list's help of its line.
  void (*show_help)(std::int16_t help_id) = nullptr;
  void (*main_list_line_help)() = nullptr;
  // The page view: scrolls a view window by a key (Up, Down, Left, Right,
  // PgUp, PgDn), answers its scroll bars, and recomputes its scroll ranges.
  void (*view_scroll_key)(std::int16_t window, std::int16_t key) = nullptr;
  void (*scroll_view)(platform::Handle hwnd, std::uint32_t message, std::uintptr_t wparam) = nullptr;
  void (*set_preview_scroll_ranges)(std::int16_t window) = nullptr;
  void (*clear_current_view)() = nullptr;
  // The toolbar, whose buttons depend on the open windows.
  void (*redraw_toolbar)() = nullptr;
  // The window icon of a screen (the icon pictures).
  void (*draw_window_icon)(std::int16_t window, std::int16_t icon, std::int16_t x, std::int16_t y) = nullptr;
  // The picture of an opening-window row, normal or selected (the frame's
  // own bitmap), 0 for none.
  platform::BitmapHandle (*opening_row_picture)(std::int16_t row, bool selected) = nullptr;
  // Integer and real fields show their bound value again.
  void (*refresh_number_field)(std::int16_t window, std::int16_t slot) = nullptr;
};

// The type of the window being created, for its window procedure's WM_CREATE.
extern std::int16_t creating_window_type;
forms_hooks_table& forms_hooks();
