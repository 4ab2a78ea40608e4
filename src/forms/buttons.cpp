#include "forms/buttons.h"

#include <cctype>
#include <cstring>

#include "forms/forms.h"
#include "forms/input.h"
#include "forms/keys.h"
#include "forms/lists.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "shell/memory.h"
#include "shell/metrics.h"

using namespace platform;

namespace {
// The flag a choice field edits until its adder binds the real one.
std::int16_t choice_dummy = 0;

void button_paint_hook() {}

void set_button_style(field_record& f, bool is_default) {
  if (f.control != 0) current().button_set_default(f.control, is_default);
  button_paint_hook();
}

std::int16_t button_enter(std::int16_t window, std::int16_t slot, input_event*) {
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (w == nullptr || f == nullptr) return 0;
  for (std::int16_t p = 0; p < w->field_count; ++p) {
    field_record* other = field_at_position(window, p);
    if (other == nullptr || other == f || other->kind != FIELD_BUTTON || other->focus_state != 1) continue;
    other->focus_state = 0;
    set_button_style(*other, false);
  }
  set_button_style(*f, true);
  if (f->control != 0) current().set_focus(f->control);
  f->focus_state = 1;
  return 1;
}

std::int16_t button_leave(std::int16_t window, std::int16_t slot, input_event*) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 1;
  f->focus_state = 0;
  set_button_style(*f, false);
  return 1;
}

std::int16_t button_key(std::int16_t window, std::int16_t slot, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || event->type != EVENT_KEY) return 0;
  const button_part& b = f->part.button;
  bool pressed = event->key == KEY_ENTER;
  if (!pressed && b.hot_index != -1 && f->caption != nullptr &&
      b.hot_index < static_cast<std::int16_t>(std::strlen(f->caption)) && event->key > 0 && event->key < 256) {
    pressed = std::tolower(event->key) == std::tolower(static_cast<unsigned char>(f->caption[b.hot_index]));
  }
  if (!pressed && b.key_code != -1) pressed = event->key == b.key_code;
  if (!pressed) return 0;
  if (b.action != nullptr) b.action(window, slot, event);
  return 1;
}

// The area a choice field repaints: from 5 pixels left of and above it, 200
// pixels wide and 50 high.
void invalidate_choice_area(std::int16_t window, const field_record& f) {
  window_record* w = window_at(window);
  if (w == nullptr || w->hwnd == 0) return;
  Rect r{f.left - 5, f.top - 5, f.left - 5 + 200, f.top - 5 + 50};
  current().invalidate_rect(w->hwnd, &r, true);
}

std::int16_t choice_enter(std::int16_t window, std::int16_t slot, input_event*) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 0;
  f->value = 0;
  choice_part& c = f->part.choice;
  c.entry_choice = c.bound != nullptr ? *c.bound : c.choice;
  set_status_mode(1);
  f->focus_state = 1;
  choice_sync_focus(window, slot);
  return 1;
}

std::int16_t choice_leave(std::int16_t window, std::int16_t slot, input_event*) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 1;
  choice_part& c = f->part.choice;
  // The buttons show the flag, whatever was pressed on them.
  if (c.bound != nullptr) c.choice = *c.bound;
  f->focus_state = 0;
  choice_sync_focus(window, slot);
  invalidate_choice_area(window, *f);
  return 1;
}

// The letter that chooses a button by its caption: the one after "&", else the first.
int caption_letter(const char* caption) {
  if (caption == nullptr || *caption == '\0') return 0;
  const char* amp = std::strchr(caption, '&');
  const char letter = amp != nullptr && amp[1] != '\0' ? amp[1] : caption[0];
  return std::tolower(static_cast<unsigned char>(letter));
}

namespace {
// Checks the button of the value, stores it in the flag and moves the focus there.
void choose(std::int16_t window, std::int16_t slot, std::int16_t value, input_event* event) {
  choice_part& c = field_at(window, slot)->part.choice;
  c.choice = value;
  if (c.bound != nullptr) *c.bound = value;
  choice_update(window, slot, 1, event);
}
}  // namespace

std::int16_t choice_key(std::int16_t window, std::int16_t slot, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 0;
  invalidate_choice_area(window, *f);
  if (event->type != EVENT_KEY) return 0;
  choice_part& c = f->part.choice;
  // A letter of a caption (its hot letter, else its first) chooses that
  // button at once, when typed alone on one of the pair's buttons (with Alt
  // it is a hot key of the window).
  if (event->key > 0 && event->key < 128 && std::isalpha(event->key)) {
    const Handle typed_on = event->message.window;
    if (f->focus_state != 1 || typed_on == 0 || (typed_on != f->control && typed_on != c.no_control) ||
        (event->message.modifiers & (platform::MOD_ALT | platform::MOD_CONTROL)) != 0)
      return 0;
    const int typed = std::tolower(event->key);
    for (const std::int16_t value : {std::int16_t{1}, std::int16_t{0}}) {
      if (caption_letter(value != 0 ? c.yes_caption : c.no_caption) != typed) continue;
      choose(window, slot, value, event);
      return 1;
    }
    return 0;
  }
  // An arrow chooses the button it moves to, as a radio button taking the
  // focus by keys does: the mark, the flag and the focus go together, so
  // what the user sees is what is kept when the field is left.
  switch (event->key) {
    case KEY_DOWN:
    case KEY_RIGHT:
      if (c.choice != 0) {
        choose(window, slot, 0, event);
      } else {
        error_beep();
      }
      return 1;
    case KEY_UP:
    case KEY_LEFT:
      if (c.choice == 0) {
        choose(window, slot, 1, event);
      } else {
        error_beep();
      }
      return 1;
    case KEY_ENTER:
      if (c.bound != nullptr) *c.bound = c.choice;
      choice_update(window, slot, 0, event);
      focus_next_field(window, event);
      return 1;
    default: return 0;
  }
}

std::int16_t choice_paint(std::int16_t window, std::int16_t slot, input_event*) {
  choice_sync_focus(window, slot);
  return 0;
}

void move_window_to_bounds(window_record& w) {
  if (w.hwnd != 0) current().move_window(w.hwnd, w.left, w.top, w.right - w.left, w.bottom - w.top, true);
}

void move_field_up(field_record& f, int dy) {
  auto up = [dy](std::int16_t& y) { y = static_cast<std::int16_t>(y - dy); };
  up(f.top);
  up(f.bottom);
  up(f.saved_top);
  up(f.saved_bottom);
  auto& ui = current();
  for (Handle control : {f.control, f.kind == FIELD_YES_NO ? f.part.choice.no_control : Handle{0}}) {
    if (control == 0) continue;
    Rect r = ui.window_rect(control);
    ui.move_window(control, r.left, r.top - dy, r.width(), r.height(), true);
  }
}

// A window laid out taller than the client area (the fonts here are larger
// than the layout counted on) gives the excess back from its lowest list,
// which scrolls; the fields below that list move up with it. Returns the
// pixels given back.
int shorten_to_fit(std::int16_t window, int excess) {
  window_record* w = window_at(window);
  if (w == nullptr || excess <= 0) return 0;
  auto& ui = current();
  std::int16_t lowest = -1;
  int lowest_bottom = -1;
  for (std::int16_t p = 0; p < w->field_count; ++p) {
    field_record* f = field_at_position(window, p);
    if (f == nullptr || f->kind != FIELD_LIST || f->control == 0) continue;
    Rect r = ui.window_rect(f->control);
    if (r.bottom > lowest_bottom) {
      lowest_bottom = r.bottom;
      lowest = w->order[p];
    }
  }
  constexpr int minimum_rows = 4;
  int given = lowest < 0 ? 0 : shorten_list_field(window, lowest, excess, minimum_rows);
  if (given <= 0) return 0;
  for (std::int16_t slot = 0; slot < w->capacity; ++slot) {
    field_record* f = field_at(window, slot);
    if (f != nullptr && f->slot_state != 3 && slot != lowest && f->saved_top >= lowest_bottom) move_field_up(*f, given);
  }
  layout_cursor = static_cast<std::int16_t>(layout_cursor - given);
  return given;
}
}  // namespace

void setup_button_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  button_part& b = f->part.button;
  b.pressed_flag = nullptr;
  f->caption = "NO LABEL";
  f->colour = 47;
  b.hot_index = -1;
  b.extra_words[0] = 1;
  b.extra_words[1] = -1;
  b.key_code = -1;
  b.action = press_button;
  f->on_enter = button_enter;
  f->on_leave = button_leave;
  f->on_event = button_key;
  f->on_paint = nullptr;
  f->focus_state = 0;
}

void setup_choice_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  choice_part& c = f->part.choice;
  c.bound = &choice_dummy;
  f->value = 0;
  c.choice = choice_dummy;
  c.choice = 0;
  c.yes_caption = "Yes";
  c.no_caption = "No";
  f->colour = 47;
  c.on_change = nullptr;
  f->on_enter = choice_enter;
  f->on_leave = choice_leave;
  f->on_event = choice_key;
  f->on_paint = choice_paint;
  f->focus_state = 0;
}

std::int16_t press_button(std::int16_t window, std::int16_t slot, input_event*) {
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (w == nullptr || f == nullptr) return 1;
  w->done = 1;
  if (f->part.button.pressed_flag != nullptr) *f->part.button.pressed_flag = 1;
  return 1;
}

void set_default_button(std::int16_t window, std::int16_t position) {
  window_record* w = window_at(window);
  if (w == nullptr) return;
  for (std::int16_t p = 0; p < w->field_count; ++p) {
    field_record* f = field_at_position(window, p);
    if (f == nullptr || f->kind != FIELD_BUTTON) continue;
    if (p == position) {
      f->focus_state = 1;
      set_button_style(*f, true);
    } else if (f->focus_state == 1) {
      f->focus_state = 0;
      set_button_style(*f, false);
    }
  }
}

void set_button_caption(std::int16_t window, std::int16_t position, const char* text) {
  field_record* f = field_at_position(window, position);
  window_record* w = window_at(window);
  if (f == nullptr || text == nullptr) return;
  std::int16_t slot = w->order[position];
  set_window_property(PROP_CAPTION, window, slot, property_value::of_pointer(text));
  if (f->control != 0) current().set_window_text(f->control, text);
  if (const char* amp = std::strchr(text, '&'); amp != nullptr && amp[1] != '\0')
    set_window_property(PROP_HOT_KEY, window, slot, std::tolower(static_cast<unsigned char>(amp[1])));
}

std::int16_t find_button_captioned(std::int16_t window, const char* caption) {
  window_record* w = window_at(window);
  if (w == nullptr) return -1;
  for (std::int16_t p = 0; p < w->field_count; ++p) {
    field_record* f = field_at_position(window, p);
    if (f != nullptr && f->kind == FIELD_BUTTON && f->caption != nullptr && std::strcmp(f->caption, caption) == 0)
      return p;
  }
  return -1;
}

std::int16_t find_view_button(std::int16_t window) { return find_button_captioned(window, "V&iew"); }
std::int16_t find_print_button(std::int16_t window) { return find_button_captioned(window, "P&rint"); }

std::int16_t get_choice_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_YES_NO || f->part.choice.bound == nullptr) return 0;
  return *f->part.choice.bound;
}

void choice_update(std::int16_t window, std::int16_t slot, std::int16_t focus_flag, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_YES_NO) return;
  choice_part& c = f->part.choice;
  auto& ui = current();
  if (c.bound != nullptr) c.choice = *c.bound;
  if (f->control != 0) ui.button_set_check(f->control, c.choice != 0);
  if (c.no_control != 0) ui.button_set_check(c.no_control, c.choice == 0);
  f->value = c.entry_choice != c.choice ? 1 : 0;
  c.entry_choice = c.choice;
  if (focus_flag) choice_sync_focus(window, slot);
  if (c.on_change != nullptr) c.on_change(window, slot, event);
}

void choice_sync_focus(std::int16_t window, std::int16_t slot) {
  if (focus_nesting != 0) return;
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  auto& ui = current();
  const choice_part& c = f->part.choice;
  Handle focus = ui.focus();
  if (focus == f->control && f->control != 0 && c.choice == 0 && c.no_control != 0)
    ui.set_focus(c.no_control);
  else if (focus == c.no_control && c.no_control != 0 && c.choice != 0 && f->control != 0)
    ui.set_focus(f->control);
}

std::int16_t layout_cursor_add(std::int16_t height) {
  std::int16_t before = layout_cursor;
  layout_cursor = static_cast<std::int16_t>(layout_cursor + height);
  return before;
}

std::int16_t layout_cursor_set(std::int16_t value) {
  layout_cursor = value;
  return value;
}

void fit_window_height(std::int16_t window) {
  window_record* w = window_at(window);
  if (w == nullptr) return;
  if (!(w->hscroll_view || w->vscroll_view)) {
    w->bottom =
        static_cast<std::int16_t>(w->saved_top + layout_cursor + metrics_word(METRICS_BELOW_CURSOR) + caption_height);
    if (w->bottom > frame_client_height) {
      w->bottom = static_cast<std::int16_t>(w->bottom - w->top);
      w->top = 0;
    }
    move_window_to_bounds(*w);
  }
  save_window_rect(window);
}

void finish_window_layout(std::int16_t window) {
  window_record* w = window_at(window);
  if (w == nullptr) return;
  auto& ui = current();
  if (w->hwnd != 0) {
    Rect r = ui.window_rect(w->hwnd);
    int width = w->right - w->left;
    int height = w->bottom - w->top;
    w->left = static_cast<std::int16_t>(r.left);
    w->top = static_cast<std::int16_t>(r.top);
    w->right = static_cast<std::int16_t>(r.left + width);
    w->bottom = static_cast<std::int16_t>(r.top + height);
  }
  save_window_rect(window);
  w->painted = 1;
  auto fitted = static_cast<std::int16_t>(w->saved_top + w->bottom_margin + layout_cursor +
                                          metrics_word(METRICS_BELOW_CURSOR) + caption_height);
  // The client area holds a window as tall as frame_client_height plus a caption.
  if (const int excess = fitted - w->saved_top - (frame_client_height + caption_height); excess > 0)
    fitted = static_cast<std::int16_t>(fitted - shorten_to_fit(window, excess));
  if (fitted != w->bottom) {
    w->bottom = fitted;
    if (w->bottom > frame_client_height) {
      w->bottom = static_cast<std::int16_t>(w->bottom - w->top);
      w->top = 0;
    }
    move_window_to_bounds(*w);
  }
  save_window_rect(window);
  // A target beyond a trimmed form is clamped to its last field.
  if (w->target >= w->field_count) w->target = static_cast<std::int16_t>(w->field_count - 1);
  if (w->current < 0 && w->target >= 0) {
    input_event enter;
    enter.type = EVENT_KEY;
    enter.key = KEY_ENTER;
    focus_field(window, w->target, &enter);
  }
  if ((w = window_at(window)) != nullptr && w->hwnd != 0) ui.invalidate_rect(w->hwnd, nullptr, true);
}
