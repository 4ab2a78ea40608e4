#include "forms/entry_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/forms.h"
#include "forms/input.h"
#include "forms/prompts.h"
#include "forms/status.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "shell/dates.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/metrics.h"
#include "shell/numbers.h"

using namespace platform;

namespace {
constexpr std::size_t edit_buffer_size = 256;
double real_scratch = 0;
std::int16_t integer_scratch = 0;

void empty_hook() {}

char* new_edit_buffer() { return static_cast<char*>(std::calloc(edit_buffer_size, 1)); }

void copy_text(char* to, const char* from) {
  if (to == nullptr) return;
  std::strncpy(to, from != nullptr ? from : "", edit_buffer_size - 1);
  to[edit_buffer_size - 1] = '\0';
}

// The control's text, at most 255 characters.
std::string control_text(const field_record& f) {
  std::string text = f.control != 0 ? current().window_text(f.control) : std::string();
  if (text.size() > edit_buffer_size - 1) text.resize(edit_buffer_size - 1);
  return text;
}

void show_selected(const field_record& f, const char* text) {
  if (f.control == 0) return;
  auto& ui = current();
  ui.set_window_text(f.control, text);
  ui.set_focus(f.control);
  ui.edit_set_selection(f.control, 0, -1);
}

// In characters, from the field's left edge (right of its prompt) to the window's right.
std::int16_t edit_width_of(std::int16_t window, const field_record& f) {
  window_record* w = window_at(window);
  int width = w->saved_right - w->saved_left - f.left;
  return static_cast<std::int16_t>(f.char_width > 0 ? width / f.char_width - 2 : 5);
}

// Leaving a real or integer field after its check. A refused entry
// (`message` not empty) is reported; a field that restores on error gets the
// text it was entered with back and keeps the focus. Otherwise the settled
// value, as `shown_text` writes it, is shown and the edit copies are freed.
template <class Part, class ShownText>
std::int16_t finish_number_edit(std::int16_t window, std::int16_t slot, field_record& field, Part& part,
                                const char* message, ShownText shown_text) {
  if (message[0] != '\0') {
    if (part.restore_on_error == 1) {
      copy_text(part.edit_text, part.entry_text);
      show_selected(field, part.edit_text);
    }
    report_message(message, MSG_ERROR);
    if (part.restore_on_error == 1) return 0;
  }
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 1;
  part.caret_state[0] = part.caret_state[1] = part.caret_state[2] = 0;
  char shown[64];
  shown_text(*f, shown, sizeof shown);
  copy_text(part.edit_text, shown);
  if (f->control != 0) current().set_window_text(f->control, shown);
  f->focus_state = 2;
  free_and_null(&part.edit_text);
  free_and_null(&part.entry_text);
  return 1;
}

// Entering a real or integer field: fresh edit and entry copies of the
// shown text, the caret at the start in overwrite mode, the text selected.
template <std::size_t N>
std::int16_t begin_number_edit(field_record& f, int control_limit, char*& edit_text, char*& entry_text,
                               std::int16_t (&caret_state)[N], const char* text, input_event* event) {
  if (f.control != 0) current().edit_limit_text(f.control, control_limit);
  free_and_null(&edit_text);
  free_and_null(&entry_text);
  edit_text = new_edit_buffer();
  entry_text = new_edit_buffer();
  copy_text(edit_text, text);
  copy_text(entry_text, text);
  caret_state[0] = caret_state[1] = 0;
  caret_state[2] = 1;
  set_status_mode(1);
  f.focus_state = 1;
  overwrite_mode = 1;
  show_selected(f, text);
  if (event != nullptr && event->type == EVENT_PICK) event->type = EVENT_NONE;
  return 1;
}

// --- real fields --------------------------------------------------------

std::int16_t real_enter(std::int16_t window, std::int16_t slot, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 0;
  real_part& r = f->part.real;
  char text[64];
  real_value_text(*f, r.shown, text);
  return begin_number_edit(*f, 20, r.edit_text, r.entry_text, r.caret_state, text, event);
}

std::int16_t real_key(std::int16_t window, std::int16_t slot, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->part.real.edit_text == nullptr) return 0;
  real_part& r = f->part.real;
  static std::int16_t flags_for_filter;
  flags_for_filter = r.real_flags;
  return edit_field_text(window, slot, event, r.edit_text, 0, r.edit_limit, &r.caret_state[0], &r.caret_state[1],
                         &r.caret_state[2], static_cast<std::int16_t>(r.edit_limit + 1),
                         [](int c) { return filter_real_text(c, flags_for_filter); });
}

std::int16_t real_paint(std::int16_t, std::int16_t, input_event*) {
  empty_hook();
  return 0;
}

// --- integer fields -----------------------------------------------------

std::int16_t integer_enter(std::int16_t window, std::int16_t slot, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 0;
  integer_part& n = f->part.integer;
  char text[16];
  std::snprintf(text, sizeof text, "%d", n.bound != nullptr ? *n.bound : 0);
  return begin_number_edit(*f, 6, n.edit_text, n.entry_text, n.caret_state, text, event);
}

// The longest integer text the field takes: the maximum with its commas, or
// the negative minimum with its sign and commas when that is longer.
std::int16_t integer_text_limit(const integer_part& n) {
  char text[32];
  format_number(n.maximum, text, 0, 0, 0);
  auto limit = static_cast<std::int16_t>(std::strlen(text));
  if (n.minimum < 0) {
    format_number(n.minimum, text, 0, 0, 0);
    limit = std::max(limit, static_cast<std::int16_t>(std::strlen(text)));
  }
  return limit;
}

std::int16_t integer_key(std::int16_t window, std::int16_t slot, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->part.integer.edit_text == nullptr) return 0;
  integer_part& n = f->part.integer;
  return edit_field_text(window, slot, event, n.edit_text, 0, integer_text_limit(n), &n.caret_state[0],
                         &n.caret_state[1], &n.caret_state[2], static_cast<std::int16_t>(n.edit_limit + 1),
                         filter_integer_text);
}

std::int16_t validate_integer_field(std::int16_t window, std::int16_t slot, input_event*) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->part.integer.edit_text == nullptr) return 1;
  integer_part& n = f->part.integer;
  std::string text = control_text(*f);
  copy_text(n.edit_text, text.c_str());
  char message[96] = "";
  std::int16_t v = 0;
  if (text.empty()) {
    std::snprintf(message, sizeof message, "input cannot be left blank.");
  } else if (!parse_integer(&v, n.edit_text, 0)) {
    std::snprintf(message, sizeof message, "illegal character in numeric input.");
  } else if (v < n.minimum) {
    std::snprintf(message, sizeof message, "input cannot be less than %d.", n.minimum);
  } else if (v > n.maximum) {
    std::snprintf(message, sizeof message, "input cannot be more than %d.", n.maximum);
  } else {
    f->value = n.bound != nullptr && *n.bound != v ? 1 : 0;
    if (n.bound != nullptr) *n.bound = v;
  }
  return finish_number_edit(window, slot, *f, n, message, [&n](const field_record&, char* shown, std::size_t size) {
    std::snprintf(shown, size, "%d", n.bound != nullptr ? *n.bound : 0);
  });
}

std::int16_t integer_paint(std::int16_t, std::int16_t, input_event*) {
  empty_hook();
  return 0;
}

// The date fields' century bases, by window and slot: the text part keeps it.
std::int16_t add_text_kind(std::int16_t window, char* buffer, const char* prompt, std::int16_t size, std::int16_t lines,
                           field_handler before_enter, field_handler after_leave, std::int16_t help_id,
                           std::int16_t prompt_left, std::int16_t control_left, std::int16_t* slot_out) {
  std::int16_t slot = -1, number = -1;
  int cursor = layout_cursor;
  add_prompted_control(window, &slot, &number, FIELD_TEXT, prompt, lines >= 2 ? 1 : 0, help_id, prompt_left,
                       control_left);
  field_record* f = field_at(window, slot);
  if (f == nullptr) return -1;
  if (lines >= 2) {
    int needed = cursor + 3 + lines * f->char_height + layout_word(LAYOUT_EDIT_HEIGHT_ALLOWANCE) +
                 layout_word(LAYOUT_EDIT_Y_INSET) + 1 + 6;
    if (layout_cursor < needed) layout_cursor = static_cast<std::int16_t>(needed);
  }
  set_field_text_buffer(window, slot, buffer);
  set_window_property(PROP_TEXT_LIMIT, window, slot, static_cast<std::int16_t>(size - 1));
  set_window_property(PROP_BEFORE_ENTER, window, slot, property_value::of_routine(before_enter));
  set_window_property(PROP_AFTER_LEAVE, window, slot, property_value::of_routine(after_leave));
  create_edit_control(window, slot, buffer, -1, 0, lines);
  if (slot_out != nullptr) *slot_out = slot;
  return number;
}
}  // namespace

// --- real fields ------------------------------------------------------------

void real_value_text(const field_record& f, double value, char* buffer) {
  const real_part& r = f.part.real;
  std::int16_t m =
      (r.real_flags & REAL_PERCENT_OR_AMOUNT) && value > 100 ? 0 : static_cast<std::int16_t>(-r.min_decimals);
  std::int16_t d = decimal_places(value, m);
  format_number(value, buffer, 0, static_cast<std::int16_t>(-d), 0);
}

void setup_real_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  real_part& r = f->part.real;
  f->caption = "";
  r.minimum = 0;
  r.maximum = 10;
  r.real_flags = 0;
  r.min_decimals = 0;
  r.edit_limit = 5;
  r.bound = &real_scratch;
  r.edit_text = r.entry_text = nullptr;
  f->caret_home = 0;
  f->focus_state = 0;
  f->on_enter = real_enter;
  f->on_leave = validate_real_field;
  f->on_event = real_key;
  f->on_paint = real_paint;
}

std::int16_t add_real_field(std::int16_t window, double* bound, const char* prompt, double minimum, double maximum,
                            std::int16_t flags, std::int16_t min_decimals, field_handler before_enter,
                            field_handler after_leave, std::int16_t help_id, std::int16_t prompt_left,
                            std::int16_t control_left) {
  std::int16_t slot = -1, number = -1;
  add_prompted_control(window, &slot, &number, FIELD_REAL, prompt, 0, help_id, prompt_left, control_left);
  field_record* f = field_at(window, slot);
  if (f == nullptr) return -1;
  real_part& r = f->part.real;
  set_window_property(PROP_REAL_MINIMUM, window, slot, property_value::of_double(minimum));
  set_window_property(PROP_REAL_MAXIMUM, window, slot, property_value::of_double(maximum));
  set_window_property(PROP_REAL_FLAGS, window, slot, flags);
  set_window_property(PROP_REAL_MIN_DECIMALS, window, slot, min_decimals);
  set_window_property(PROP_REAL_BOUND, window, slot, property_value::of_pointer(bound));
  set_window_property(PROP_REAL_EDIT_LIMIT, window, slot, edit_width_of(window, *f));
  set_window_property(PROP_REAL_RESTORE_ON_ERROR, window, slot, 1);
  set_window_property(PROP_BEFORE_ENTER, window, slot, property_value::of_routine(before_enter));
  set_window_property(PROP_AFTER_LEAVE, window, slot, property_value::of_routine(after_leave));
  // The shown value is kept in range; the bound variable keeps its own.
  r.shown = std::clamp(r.shown, r.minimum, std::max(r.minimum, r.maximum));
  char text[64];
  real_value_text(*f, r.shown, text);
  create_edit_control(window, slot, text, -1, 0, 1);
  return number;
}

double get_real_field(std::int16_t window, std::int16_t slot) {
  double* p = real_field_ptr(window, slot);
  return p != nullptr ? *p : 0.0;
}

double* real_field_ptr(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  return f == nullptr || f->kind != FIELD_REAL ? nullptr : f->part.real.bound;
}

void set_real_field(std::int16_t window, std::int16_t slot, double value) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_REAL) return;
  real_part& r = f->part.real;
  if (r.bound != nullptr) *r.bound = value;
  real_shown_from_bound(*f);
  char text[64];
  real_value_text(*f, r.shown, text);
  if (r.edit_text != nullptr) {
    copy_text(r.edit_text, text);
    copy_text(r.entry_text, text);
  }
  if (f->control != 0) current().set_window_text(f->control, text);
  repaint_field(window, slot);
}

std::int16_t validate_real_field(std::int16_t window, std::int16_t slot, input_event*) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->part.real.edit_text == nullptr) return 1;
  real_part& r = f->part.real;
  std::string text = control_text(*f);
  copy_text(r.edit_text, text.c_str());
  char low[64], high[64];
  real_value_text(*f, r.minimum, low);
  real_value_text(*f, r.maximum, high);
  bool percent = !text.empty() && text.back() == '%';
  char message[160] = "";
  double v = 0;
  if (text.empty()) {
    std::snprintf(message, sizeof message, "input cannot be left blank.");
  } else if (!parse_number(&v, r.edit_text, 0)) {
    std::snprintf(message, sizeof message, "illegal character in numeric input: %.100s.", r.edit_text);
  } else if ((r.real_flags & REAL_NO_MINIMUM) && v <= r.minimum) {
    std::snprintf(message, sizeof message, "input must be greater than %s.", low);
  } else if (v < r.minimum) {
    std::snprintf(message, sizeof message, "input cannot be less than %s.", low);
  } else if ((r.real_flags & REAL_NO_MAXIMUM) && v >= r.maximum) {
    std::snprintf(message, sizeof message, "input must be less than %s.", high);
  } else if (v > r.maximum) {
    std::snprintf(message, sizeof message, "input cannot be more than %s.", high);
  } else if (percent && (r.real_flags & REAL_PERCENT_OF_MAXIMUM) && v > 100) {
    std::snprintf(message, sizeof message, "input cannot not exceed 100%%.");
  } else if (r.bound != nullptr) {
    double stored;
    std::int16_t flags = r.real_flags;
    if ((flags & REAL_PERCENT_OF_MAXIMUM) && percent) {
      v = v / 100 * r.maximum;
      stored = v;
    } else if (flags & REAL_PERCENT_OF_MAXIMUM) {
      stored = v;
    } else if (flags & REAL_PERCENT_FRACTION) {
      stored = v / 100;
    } else if (flags & REAL_PERCENT_OR_AMOUNT) {
      stored = v <= 100 ? v / 100 : v;
    } else {
      stored = v;
    }
    *r.bound = stored;
    f->value = v != r.shown ? 1 : 0;
    r.shown = v;
  }
  return finish_number_edit(window, slot, *f, r, message, [&r](const field_record& field, char* shown, std::size_t) {
    real_value_text(field, r.shown, shown);
  });
}

// --- integer fields ---------------------------------------------------------

void setup_integer_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  integer_part& n = f->part.integer;
  f->caption = "";
  n.minimum = -32000;
  n.maximum = 32000;
  n.edit_limit = 5;
  n.bound = &integer_scratch;
  n.edit_text = n.entry_text = nullptr;
  f->caret_home = 0;
  f->focus_state = 0;
  f->on_enter = integer_enter;
  f->on_leave = validate_integer_field;
  f->on_event = integer_key;
  f->on_paint = integer_paint;
}

std::int16_t add_integer_field(std::int16_t window, std::int16_t* bound, const char* prompt, std::int16_t minimum,
                               std::int16_t maximum, field_handler before_enter, field_handler after_leave,
                               std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left) {
  std::int16_t slot = -1, number = -1;
  add_prompted_control(window, &slot, &number, FIELD_INTEGER, prompt, 0, help_id, prompt_left, control_left);
  field_record* f = field_at(window, slot);
  if (f == nullptr) return -1;
  set_integer_field_range(window, slot, minimum, maximum);
  set_window_property(PROP_INTEGER_BOUND, window, slot, property_value::of_pointer(bound));
  set_window_property(PROP_INTEGER_EDIT_LIMIT, window, slot, edit_width_of(window, *f));
  set_window_property(PROP_INTEGER_RESTORE_ON_ERROR, window, slot, 1);
  set_window_property(PROP_BEFORE_ENTER, window, slot, property_value::of_routine(before_enter));
  set_window_property(PROP_AFTER_LEAVE, window, slot, property_value::of_routine(after_leave));
  char text[16];
  std::snprintf(text, sizeof text, "%d", bound != nullptr ? *bound : 0);
  create_edit_control(window, slot, text, -1, 0, 1);
  return number;
}

void set_integer_field_range(std::int16_t window, std::int16_t slot, std::int16_t minimum, std::int16_t maximum) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_INTEGER) return;
  f->part.integer.minimum = minimum;
  f->part.integer.maximum = maximum;
  char text[16];
  int n = std::snprintf(text, sizeof text, "%d", maximum);
  if (minimum < 0) ++n;
  f->limit_copy = static_cast<std::int16_t>(n + (n - 1) / 3);
}

std::int16_t get_integer_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  return f == nullptr || f->kind != FIELD_INTEGER || f->part.integer.bound == nullptr ? 0 : *f->part.integer.bound;
}

void set_integer_field(std::int16_t window, std::int16_t slot, std::int16_t value) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_INTEGER) return;
  integer_part& n = f->part.integer;
  if (n.bound != nullptr) *n.bound = value;
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  if (n.edit_text != nullptr) {
    copy_text(n.edit_text, text);
    copy_text(n.entry_text, text);
  }
  if (f->control != 0) current().set_window_text(f->control, text);
  repaint_field(window, slot);
}

// --- text, date and file-name fields ----------------------------------------

std::int16_t add_text_field_lines(std::int16_t window, char* buffer, const char* prompt, std::int16_t size,
                                  std::int16_t lines, field_handler before_enter, field_handler after_leave,
                                  std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left) {
  return add_text_kind(window, buffer, prompt, size, lines, before_enter, after_leave, help_id, prompt_left,
                       control_left, nullptr);
}

std::int16_t add_text_field(std::int16_t window, char* buffer, const char* prompt, std::int16_t size,
                            field_handler before_enter, field_handler after_leave, std::int16_t help_id,
                            std::int16_t prompt_left, std::int16_t control_left) {
  return add_text_field_lines(window, buffer, prompt, size, 1, before_enter, after_leave, help_id, prompt_left,
                              control_left);
}

int date_char(int c) { return (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.' || c == '/' ? 1 : 0; }

int file_name_char(int c) {
  if (std::strchr(";><|?*\"+[]/,\t", c) != nullptr && c != '\0') return 0;
  return filter_field_text(c);
}

std::int16_t normalize_date_text(char* text, std::int16_t century_base) {
  if (text == nullptr) return 0;
  bool blank = true;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') blank = false;
  if (blank) return 0;
  std::int16_t year = 0, month = 0, day = 0;
  if (!parse_date(&year, &month, &day, text, 0, 0, century_base)) return 0;
  char date[32];
  std::snprintf(date, sizeof date, "%d/%d/%d", month, day, year);
  // month/day/year of the accepted years takes at most 10 characters.
  std::memcpy(text, date, std::min<std::size_t>(std::strlen(date), 10) + 1);
  text[10] = '\0';
  return 1;
}

std::int16_t normalize_date_field(std::int16_t window, std::int16_t slot, input_event*) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_TEXT || f->part.text.text == nullptr) return 1;
  // The text is rewritten only when it fits the field's buffer.
  char date[32];
  std::strncpy(date, f->part.text.text, sizeof date - 1);
  date[sizeof date - 1] = '\0';
  if (normalize_date_text(date, f->part.text.date_century) &&
      static_cast<int>(std::strlen(date)) <= f->part.text.text_limit)
    set_field_text(window, slot, date);
  return 1;
}

std::int16_t add_date_field(std::int16_t window, char* buffer, const char* prompt, std::int16_t size,
                            std::int16_t century_base, field_handler before_enter, field_handler after_leave,
                            std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left) {
  std::int16_t slot = -1;
  std::int16_t number = add_text_kind(window, buffer, prompt, size, 1, before_enter,
                                      after_leave != nullptr ? after_leave : normalize_date_field, help_id, prompt_left,
                                      control_left, &slot);
  if (field_record* f = field_at(window, slot)) {
    f->part.text.char_filter = date_char;
    f->part.text.date_century = century_base;
    f->caret_home = 0;
  }
  return number;
}

std::int16_t add_file_name_field(std::int16_t window, char* buffer, const char* prompt, std::int16_t size,
                                 field_handler before_enter, field_handler after_leave, std::int16_t help_id,
                                 std::int16_t prompt_left, std::int16_t control_left) {
  std::int16_t slot = -1;
  std::int16_t number = add_text_kind(window, buffer, prompt, size, 1, before_enter, after_leave, help_id, prompt_left,
                                      control_left, &slot);
  if (field_record* f = field_at(window, slot)) {
    f->part.text.char_filter = file_name_char;
    f->caret_home = 0;
  }
  return number;
}
