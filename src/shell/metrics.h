#pragma once
// The screen layout sets, one per resolution class; one set is current.
struct screen_metrics_set {
  int resolution_class;
  int frame_width;
  int frame_height;        // normal fonts
  int frame_height_large;  // large fonts
  int font_height;
  int tooltip_font_height;
  int font_weight;
  int fixed_font_weight;
  bool large_fonts;
  int message_wrap_width;
  int continuation_indent;  // blanks before wrapped continuation lines
  int graph_spacing;
};

// Chooses the class for a screen of the given size and makes its set current.
void select_screen_metrics(int width, int height);
const screen_metrics_set& current_screen_metrics();

// The two word tables of the screen framework, `screen_layout` and
// `screen_metrics`, one set per resolution class: window positions and widths,
// margins and spacings. Words the framework does not use are 0.
inline constexpr int screen_layout_words = 110;
inline constexpr int screen_metrics_words = 90;
// Word `index` of the current set; 0 outside the table.
int layout_word(int index);
int metrics_word(int index);

// The words of `screen_layout` the framework reads. An x code is a left edge,
// or -999 centred, -1000 and -998 stepped (see window_x).
enum screen_layout_word : int {
  LAYOUT_MAIN_LIST_X = 2,
  LAYOUT_MAIN_LIST_WIDTH = 3,
  LAYOUT_EDIT_MARGIN = 4,  // edit control margin; the help window's width term
  LAYOUT_CALCULATOR_X = 14,
  LAYOUT_INPUT_X = 19,
  LAYOUT_INPUT_WIDTH = 20,
  LAYOUT_HELP_X = 21,
  LAYOUT_POPUP_X = 22,
  LAYOUT_POPUP_WIDTH = 23,
  LAYOUT_PRINT_LIST_X = 24,
  LAYOUT_PRINT_LIST_WIDTH = 25,
  LAYOUT_MESSAGE_X = 26,
  LAYOUT_COPY_TOP = 30,  // the copy window's top is the sum of 30 and 31
  LAYOUT_COPY_TOP_EXTRA = 31,
  LAYOUT_VIEW_X = 33,
  LAYOUT_CASCADE_STEP = 35,  // horizontal step of stepped x codes and of cascading
  LAYOUT_EDIT_WIDTH_ALLOWANCE = 36,
  LAYOUT_EDIT_HEIGHT_ALLOWANCE = 37,
  LAYOUT_EDIT_X_INSET = 40,
  LAYOUT_EDIT_Y_INSET = 41,
  LAYOUT_OPTION_LIST_X = 57,
  LAYOUT_OPTION_LIST_WIDTH = 58,
  LAYOUT_HELP_WIDTH_FACTOR = 62,
  LAYOUT_CASCADE_RESTRICTED = 64,
  LAYOUT_CASCADE = 65,
  LAYOUT_COPY_WIDTH = 70,
  LAYOUT_COPY_BOTTOM = 71,
  LAYOUT_SECOND_COLUMN = 75,         // a list row's text after its last tab
  LAYOUT_MAIN_LIST_EXTRA_LINE = 76,  // extra line height of the main input list
  LAYOUT_CHECK_Y = 92,               // y offsets of a list row's check mark,
  LAYOUT_ARROW_Y = 93,               // arrow
  LAYOUT_PICTURE_Y = 94,             // and opening-window picture
  LAYOUT_MENU_X = 100,               // the opening window's "Menu"
  LAYOUT_MENU_WIDTH = 101,
};

// The words of `screen_metrics` the framework reads besides the tops of the
// position codes (a position code is the index of the word of its top).
enum screen_metrics_word : int {
  METRICS_MESSAGE_CURSOR = 5,  // first layout cursor of message, question and calculator windows
  METRICS_FIRST_HEIGHT = 7,    // height of a new window before it is fitted
  METRICS_BELOW_CURSOR = 8,    // space below the layout cursor when a window is fitted
  METRICS_CASCADE_TOP = 18,    // top of the first cascaded window
  METRICS_FIRST_CURSOR = 19,   // first layout cursor of the other windows
  METRICS_COPY_BOTTOM_REDUCTION = 23,
  METRICS_WINDOW_MARGIN = 82,
};
