#pragma once
// Field records: the fields of a screen window (texts, edit boxes, lists, push
// buttons, yes/no choices, drawing areas), their kinds, creation, stacking
// order and the property codes through which every kind sets them.
#include <cstdint>

#include "platform/platform.h"

// The event a form hands its fields: a key, a field picked by the mouse or a
// control notification, or refused input.
enum event_type : std::int16_t { EVENT_NONE = 0, EVENT_KEY = 1, EVENT_PICK = 2, EVENT_REFUSED = 4 };

struct input_event {
  std::int16_t type = EVENT_NONE;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t key = 0;       // a key_code, or 1 in pick events
  platform::Message message;  // the platform message it came from
};

// Field handlers take (window, slot, event) and return a 16-bit word; see
// field_record for what each result means.
using field_handler = std::int16_t (*)(std::int16_t window, std::int16_t slot, input_event* event);
// Paints a drawing area over the given rectangle.
using draw_routine = void (*)(std::int16_t window, std::int16_t slot, std::int16_t left, std::int16_t top,
                              std::int16_t right, std::int16_t bottom);
// List item routines (pick, edit, insert, delete) take the item index.
using item_routine = std::int16_t (*)(std::int16_t window, std::int16_t slot, std::int16_t item);
// Character test of a text field: nonzero when the character may be typed.
using char_test = int (*)(int c);

enum field_kind : std::int16_t {
  FIELD_TEXT = 5,
  FIELD_INTEGER = 6,
  FIELD_REAL = 7,
  FIELD_TEXT_LINES = 8,
  FIELD_ICON = 11,
  FIELD_LIST = 13,
  FIELD_BUTTON = 15,
  FIELD_YES_NO = 16,
  FIELD_PICTURE = 17,
};

// Placement of a drawing area.
enum : std::int16_t { PLACE_OWN_RECT = 801, PLACE_WHOLE_WINDOW = 802 };

// The kind-specific parts, one per kind.
struct text_lines_part {
  std::int16_t centred;
  std::int16_t text_colour;
  std::int16_t line_gap;  // pixels between lines
  std::int16_t line_count;
  char** lines;  // line_count texts, owned: freed with the field
};

struct icon_part {
  draw_routine draw;
  std::int16_t placement;   // PLACE_OWN_RECT or PLACE_WHOLE_WINDOW
  std::int16_t icon_value;  // the value the icon adder keeps for its routine
};

struct text_part {
  std::int16_t text_limit;
  char* text;              // the caller's buffer, text_limit + 1 bytes
  std::int32_t owns_text;  // nonzero: freed with the field
  char* saved_text;        // copy taken on entry
  char_test char_filter;
  std::int16_t cursor, scroll, first_key;
  std::int16_t date_century;  // century base of a date field
};

struct integer_part {
  std::int16_t edit_limit;
  std::int16_t caret_state[3];
  std::int16_t minimum, maximum;
  std::int16_t* bound;
  std::int16_t restore_on_error;
  char* edit_text;
  char* entry_text;
};

struct real_part {
  std::int16_t edit_limit;
  std::int16_t caret_state[3];
  double minimum;
  double maximum;
  double shown;
  double* bound;
  std::int16_t restore_on_error;
  std::int16_t min_decimals;
  std::int16_t real_flags;
  char* edit_text;
  char* entry_text;
};

struct list_part {
  char** items;
  std::int16_t* marks;     // entry 0 the marked count, entry i + 1 item i
  std::int16_t* hot_keys;  // hot-key position per item, -1 none
  std::int16_t item_count;
  std::int16_t visible_rows;
  std::int16_t top_row;
  std::int16_t spare;
  std::int16_t* selection;
  std::int16_t chosen;
  std::int16_t select_limit;
  std::int16_t item_text_width;
  std::int16_t multiple;
  std::int16_t list_style;
  std::int16_t highlight;
  std::int16_t spare_2;
  item_routine on_pick;
  item_routine on_edit_item, on_insert_item, on_delete_item;
};

struct button_part {
  std::int16_t hot_index;
  std::int16_t key_code;
  std::int16_t* pressed_flag;
  field_handler action;
  std::int16_t extra_words[2];
};

struct choice_part {
  std::int16_t choice;  // 1 the first button, 0 the second
  std::int16_t entry_choice;
  std::int16_t* bound;
  const char* yes_caption;
  const char* no_caption;
  field_handler on_change;
  platform::Handle no_control;  // the second radio button
};

struct field_record {
  std::int16_t kind;
  std::int16_t left, top, right, bottom;
  std::int16_t focus_state;  // 0 idle, 1 holds the focus (a button: the default), 2 left after editing
  std::int16_t slot_state;   // 0 in use, 3 free
  std::int16_t tag;
  std::int16_t font;
  std::int16_t char_width, char_height, font_descent, font_ascent, font_spare, line_height;
  std::int16_t colour;
  std::int16_t attribute_words[9];
  std::int16_t saved_left, saved_top, saved_right, saved_bottom;
  std::int16_t frame_style;
  std::int16_t fit_to_text;
  const char* caption;
  std::int16_t hot_key;
  std::int16_t help_id;
  std::int16_t value;
  std::int16_t reserved[2];
  std::int16_t disabled;
  std::int16_t partner;
  std::int16_t caret_home;
  std::int16_t limit_copy;
  // before_enter nonzero skips on_enter; after_leave 0 keeps the focus;
  // on_enter nonzero took the focus (null: never focusable); on_leave 0
  // refuses to be left; on_event nonzero consumed the event.
  field_handler before_enter;
  field_handler after_leave;
  field_handler on_enter;
  field_handler on_leave;
  field_handler on_event;
  field_handler on_paint;
  std::uint8_t measure_area[6];
  platform::Handle control;
  union {
    text_lines_part lines;
    icon_part icon;
    text_part text;
    integer_part integer;
    real_part real;
    list_part list;
    button_part button;
    choice_part choice;
  } part;
};

// The property codes of set_window_property: what each sets. Codes of one
// kind's part are refused on a field of another kind.
enum field_property : int {
  // Every kind.
  PROP_LEFT = 0,
  PROP_TOP = 1,
  PROP_RIGHT = 2,
  PROP_BOTTOM = 3,
  PROP_BEFORE_ENTER = 9,  // a routine
  PROP_AFTER_LEAVE = 10,  // a routine
  PROP_TAG = 12,
  PROP_CAPTION = 13,  // a pointer, not copied
  PROP_SLOT_STATE = 14,
  PROP_COLOUR = 16,
  PROP_RECT = 18,          // four words: left, top, right, bottom, also kept as the saved rectangle
  PROP_FONT = 19,          // measures the font into the character sizes
  PROP_ATTRIBUTE_0 = 110,  // attribute_words[0]
  PROP_ATTRIBUTE_2 = 111,  // attribute_words[2]
  PROP_FRAME_STYLE = 119,
  PROP_FIT_TO_TEXT = 120,
  PROP_HOT_KEY = 121,
  PROP_HELP_ID = 124,
  // Push buttons.
  PROP_PRESSED_FLAG = 36,  // a pointer
  PROP_BUTTON_HOT_INDEX = 305,
  // Text entry fields.
  PROP_TEXT_LIMIT = 44,
  PROP_OWNS_TEXT = 46,
  PROP_TEXT = 10000,  // copies a text into the field's buffer, cut to its size
  // Real number fields.
  PROP_REAL_MINIMUM = 52,  // a double
  PROP_REAL_MAXIMUM = 53,  // a double
  PROP_REAL_BOUND = 54,    // a pointer; the shown value follows it
  PROP_REAL_EDIT_LIMIT = 55,
  PROP_REAL_RESTORE_ON_ERROR = 500,
  PROP_REAL_MIN_DECIMALS = 501,
  PROP_REAL_FLAGS = 502,
  // Integer fields.
  PROP_INTEGER_BOUND = 63,  // a pointer
  PROP_INTEGER_EDIT_LIMIT = 64,
  PROP_INTEGER_RESTORE_ON_ERROR = 600,
  // Drawing areas.
  PROP_DRAW_ROUTINE = 79,
  PROP_PLACEMENT = 800,  // PLACE_OWN_RECT or PLACE_WHOLE_WINDOW
  // Lists.
  PROP_LIST_ITEMS = 90,       // a pointer
  PROP_LIST_ITEM_COUNT = 92,  // also a new, zeroed hot-key array
  PROP_LIST_VISIBLE_ROWS = 93,
  PROP_LIST_SELECTION = 98,  // a pointer
  PROP_LIST_MARKS = 99,      // a word (several may be marked) and a pointer
  PROP_LIST_CHOSEN = 100,    // scrolls the chosen row into view; -1 none
  // Yes/no choices.
  PROP_CHOICE_BOUND = 359,  // a pointer; the choice follows it
  PROP_YES_CAPTION = 361,
  PROP_NO_CAPTION = 362,
  // Text lines.
  PROP_LINE_COUNT = 1021,
  PROP_LINES_COLOUR = 1022,
  PROP_LINES = 1023,  // a pointer to line_count texts, owned by the field
  PROP_LINES_CENTRED = 1024,
  PROP_LINE_GAP = 1025,
};

// A 16-bit word, 32-bit value, pointer, routine or double for set_window_property.
struct property_value {
  std::intptr_t word = 0;
  const void* pointer = nullptr;
  void (*routine)() = nullptr;
  double real = 0;
  std::int16_t words[4] = {0, 0, 0, 0};
  property_value() = default;
  property_value(int w) : word(w) {}  // NOLINT: a plain word is the common case
  static property_value of_pointer(const void* p) {
    property_value v;
    v.pointer = p;
    return v;
  }
  template <class R>
  static property_value of_routine(R r) {
    property_value v;
    v.routine = reinterpret_cast<void (*)()>(r);
    return v;
  }
  static property_value of_double(double d) {
    property_value v;
    v.real = d;
    return v;
  }
  static property_value of_word_and_pointer(int w, const void* p) {
    property_value v;
    v.word = w;
    v.pointer = p;
    return v;
  }
  static property_value of_words(std::int16_t a, std::int16_t b, std::int16_t c = 0, std::int16_t d = 0) {
    property_value v;
    v.words[0] = a;
    v.words[1] = b;
    v.words[2] = c;
    v.words[3] = d;
    v.word = a;
    return v;
  }
};

// Creation, slots and stacking.
std::int16_t create_field(std::int16_t window, std::int16_t kind, std::int16_t left, std::int16_t top,
                          std::int16_t right, std::int16_t bottom);
std::int16_t find_free_field_slot(std::int16_t window);
void reset_field_slot(std::int16_t window, std::int16_t slot);
void reset_field_slots(std::int16_t window, std::int16_t count);
std::int16_t copy_field_to_window(std::int16_t source, std::int16_t destination, std::int16_t slot, std::int16_t left,
                                  std::int16_t top, std::int16_t right, std::int16_t bottom);
void raise_field(std::int16_t window, std::int16_t slot);
std::int16_t stacking_position(std::int16_t window, std::int16_t slot);
std::int16_t stacking_entry(std::int16_t window, std::int16_t position);
void set_stacking_entry(std::int16_t window, std::int16_t slot, std::int16_t position);

// The field record of a slot, or null for a missing window or a slot beyond its capacity.
field_record* field_at(std::int16_t window, std::int16_t slot);

// Sets a field property; 0, or -1 for a code outside the table (nothing changes).
int set_window_property(int code, std::int16_t window, std::int16_t slot, const property_value& value);

// The set-ups of the painted kinds.
void setup_text_lines_field(std::int16_t window, std::int16_t slot);
void setup_drawing_field(std::int16_t window, std::int16_t slot);

// Works out a real field's `shown` value from its bound double by its flags.
void real_shown_from_bound(field_record& field);

// Measuring hooks: fixed places in the measuring sequences, empty here.
void measure_field_hook(std::uint8_t* area);
void measure_hook_begin(int flag, std::uint8_t* buffer);
void measure_hook_end(std::uint8_t* buffer);
