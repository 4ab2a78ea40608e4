#include "forms/forms.h"

#include <cstdlib>

#include "forms/buttons.h"
#include "forms/input.h"
#include "forms/keys.h"
#include "forms/paint.h"
#include "forms/prompts.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "shell/memory.h"

int forms_escaped = 0;
int forms_escape_discards = 0;
std::int16_t overwrite_mode = 1;

namespace {
std::int16_t slot_at(const window_record* w, std::int16_t position) {
  if (w == nullptr || position < 0 || position >= w->field_count) return -1;
  return w->order[position];
}

// The handlers run with the field's inner rectangle handed to the hook.
void rect_hook_of(const field_record& f) {
  window_rect_hook(static_cast<std::int16_t>(f.saved_left + 1), static_cast<std::int16_t>(f.saved_top + 1),
                   static_cast<std::int16_t>(f.saved_right - 1), static_cast<std::int16_t>(f.saved_bottom - 1));
}

std::int16_t wrap_position(std::int16_t position, std::int16_t n) {
  if (position < 0) return static_cast<std::int16_t>(n - 1);
  if (position >= n) return 0;
  return position;
}

void enable_control(const field_record& f, bool enable) {
  auto& ui = platform::current();
  if (f.control != 0) ui.enable_window(f.control, enable);
  if (f.kind == FIELD_YES_NO && f.part.choice.no_control != 0) ui.enable_window(f.part.choice.no_control, enable);
}
}  // namespace

field_record* field_at_position(std::int16_t window, std::int16_t position) {
  std::int16_t slot = slot_at(window_at(window), position);
  return slot < 0 ? nullptr : field_at(window, slot);
}

std::int16_t has_form_fields(std::int16_t window) {
  window_record* w = window_at(window);
  return w != nullptr && w->field_count > 0 ? 1 : 0;
}

std::int16_t enter_field(std::int16_t window, std::int16_t position, input_event* event) {
  help_override = -1;
  window_record* w = window_at(window);
  std::int16_t slot = slot_at(w, position);
  field_record* f = slot < 0 ? nullptr : field_at(window, slot);
  if (f == nullptr || f->on_enter == nullptr) return 0;
  std::int16_t remembered = w->current;
  w->current = position;
  rect_hook_of(*f);
  std::int16_t result = 0;
  if (!f->disabled) {
    if (f->before_enter != nullptr && f->before_enter(window, slot, event) != 0) {
      result = 0;
    } else if (window_at(window) != nullptr) {
      result = f->on_enter(window, slot, event);
    }
  }
  field_drawn_hook(0);
  // A handler may have closed the window.
  w = window_at(window);
  if (w == nullptr) return 0;
  w->current = remembered;
  if (result != 0) {
    w->current = position;
    focus_current_control(window);
  }
  return result;
}

std::int16_t leave_field(std::int16_t window, std::int16_t next_position, input_event* event) {
  window_record* w = window_at(window);
  if (w == nullptr) return 1;
  w->target = next_position;
  std::int16_t slot = slot_at(w, w->current);
  if (slot < 0) {
    w->current = -1;
    return 1;
  }
  field_record* f = field_at(window, slot);
  if (forms_escape_discards && w->escaped && next_position == -1) {
    w->current = -1;
    return 1;
  }
  if (f->on_leave != nullptr) {
    rect_hook_of(*f);
    std::int16_t left = f->on_leave(window, slot, event);
    field_drawn_hook(0);
    w = window_at(window);
    if (w == nullptr) return 1;
    if (left == 0) return 0;
    if (f->after_leave != nullptr) {
      std::int16_t stay = f->after_leave(window, slot, event) == 0;
      w = window_at(window);
      if (w == nullptr) return 1;
      if (stay) {
        enter_field(window, w->current, event);
        return 0;
      }
    }
  }
  w->current = -1;
  return 1;
}

std::int16_t move_focus(std::int16_t window, std::int16_t position, input_event* event, std::int16_t) {
  window_record* w = window_at(window);
  if (w == nullptr) return 0;
  std::int16_t n = w->field_count;
  if (n <= 0) return 0;
  position = wrap_position(position, n);
  // One full cycle at most: a form whose every field refuses the focus must
  // not keep the loop searching for ever.
  for (std::int16_t tries = 0; tries < n; ++tries) {
    position = wrap_position(position, n);
    field_record* f = field_at_position(window, position);
    if (f != nullptr && f->on_enter != nullptr) {
      if (leave_field(window, position, event) == 0) return 0;
      w = window_at(window);
      if (w == nullptr) return 0;
      if (enter_field(window, w->target, event) != 0) return 1;
      w = window_at(window);
      if (w == nullptr) return 0;
    }
    position = static_cast<std::int16_t>(position + w->direction);
  }
  return 0;
}

std::int16_t focus_next_field(std::int16_t window, input_event* event) {
  window_record* w = window_at(window);
  if (w == nullptr) return 0;
  w->direction = 1;
  return move_focus(window, static_cast<std::int16_t>(w->current + w->direction), event, 0);
}

std::int16_t focus_previous_field(std::int16_t window, input_event* event) {
  window_record* w = window_at(window);
  if (w == nullptr) return 0;
  w->direction = -1;
  return move_focus(window, static_cast<std::int16_t>(w->current + w->direction), event, 0);
}

std::int16_t focus_field(std::int16_t window, std::int16_t position, input_event* event) {
  window_record* w = window_at(window);
  if (w == nullptr) return 0;
  std::int16_t remembered = w->current;
  field_record* f = field_at_position(window, position);
  if (f == nullptr || f->on_enter == nullptr) return 0;
  if (leave_field(window, position, event) == 0) return 0;
  w = window_at(window);
  if (w == nullptr) return 0;
  if (enter_field(window, w->target, event) != 0) {
    w = window_at(window);
    return w != nullptr && w->current == position ? 1 : 0;
  }
  // Refused: the focus goes back to the field that had it.
  field_record* old = field_at_position(window, remembered);
  if (old != nullptr) {
    platform::Handle control = old->kind == FIELD_YES_NO ? old->part.choice.no_control : old->control;
    auto& ui = platform::current();
    if (control != 0 && ui.focus() != control) {
      ui.set_focus(control);
      enter_field(window, remembered, event);
    }
  }
  return 0;
}

std::int16_t offer_event_to_field(std::int16_t window, input_event* event) {
  window_record* w = window_at(window);
  std::int16_t slot = slot_at(w, w == nullptr ? -1 : w->current);
  if (slot < 0) return 0;
  field_record* f = field_at(window, slot);
  if (f->on_event == nullptr) return 0;
  return f->on_event(window, slot, event);
}

std::int16_t point_in_field(const input_event* event, std::int16_t window, std::int16_t slot,
                            std::int16_t use_current_rect) {
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (w == nullptr || f == nullptr) return 0;
  int left = use_current_rect ? f->left : f->saved_left;
  int top = use_current_rect ? f->top : f->saved_top;
  int right = use_current_rect ? f->right : f->saved_right;
  int bottom = use_current_rect ? f->bottom : f->saved_bottom;
  int x = event->x - w->saved_left;
  int y = event->y - w->saved_top;
  return x >= left && x <= right && y >= top && y <= bottom ? 1 : 0;
}

std::int16_t find_picked_field(std::int16_t window, std::int16_t* position, input_event* event) {
  window_record* w = window_at(window);
  if (w == nullptr || event->key != 1) return 0;
  for (std::int16_t p = 0; p < w->field_count; ++p) {
    if (p == w->current) continue;
    field_record* f = field_at_position(window, p);
    if (f == nullptr || f->on_enter == nullptr || f->disabled) continue;
    if (point_in_field(event, window, w->order[p], 1)) {
      *position = p;
      return 1;
    }
  }
  return 0;
}

std::int16_t field_position(std::int16_t window, std::int16_t slot) {
  window_record* w = window_at(window);
  if (w == nullptr) return 0;
  for (std::int16_t p = 0; p < w->field_count; ++p)
    if (w->order[p] == slot) return p;
  return w->field_count;
}

std::int16_t field_position_of_slot(std::int16_t window, std::int16_t slot) {
  window_record* w = window_at(window);
  if (w == nullptr) return -1;
  std::int16_t p = field_position(window, slot);
  return p < w->field_count ? p : -1;
}

std::int16_t get_field_value(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  return f == nullptr ? 0 : f->value;
}

bool take_change(std::int16_t window, std::int16_t slot) {
  if (get_field_value(window, slot) == 0) return false;
  set_field_value(window, slot, 0);
  return true;
}

std::int16_t slot_at(std::int16_t window, std::int16_t position) { return slot_at(window_at(window), position); }

void set_field_value(std::int16_t window, std::int16_t slot, std::int16_t value) {
  if (field_record* f = field_at(window, slot)) f->value = value;
}

std::int16_t get_field_x(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  return f == nullptr ? 0 : f->left;
}

void set_field_x(std::int16_t window, std::int16_t slot, std::int16_t x) {
  if (field_record* f = field_at(window, slot)) f->left = f->saved_left = x;
}

std::int16_t get_field_char_width(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  return f == nullptr ? 0 : f->char_width;
}

void mark_form_fields(std::int16_t window, std::int16_t* count, std::int16_t* cursor, std::int16_t flag) {
  window_record* w = window_at(window);
  if (w == nullptr) return;
  if (flag == 0) {
    *count = w->field_count;
    *cursor = layout_cursor;
  } else {
    trim_form_fields(window, *count, *cursor, 0);
  }
}

void mark_form_fields2(std::int16_t window, std::int16_t* count, std::int16_t* cursor, std::int16_t flag) {
  mark_form_fields(window, count, cursor, flag);
}

void trim_form_fields(std::int16_t window, std::int16_t from, std::int16_t cursor, std::int16_t) {
  window_record* w = window_at(window);
  if (w == nullptr || from < 0) return;
  w->painted = 0;
  if (w->current >= from && w->current >= 0) {
    std::int16_t was = w->current;
    input_event enter;
    enter.type = EVENT_KEY;
    enter.key = KEY_ENTER;
    leave_field(window, -1, &enter);
    w = window_at(window);
    if (w == nullptr) return;
    w->target = was;
  }
  for (std::int16_t p = from; p < w->field_count; ++p) destroy_field(window, p, 1);
  if (from < w->field_count) w->field_count = from;
  layout_cursor = cursor;
  // The tail laid out again starts from the columns and width of the fields
  // kept, not from those a removed prompt asked for.
  move_columns_back_to_fields_before(window, from);
  narrow_window_to_fields_before(window, from);
}

void destroy_field(std::int16_t window, std::int16_t position, std::int16_t free_flag) {
  std::int16_t slot = slot_at(window_at(window), position);
  field_record* f = slot < 0 ? nullptr : field_at(window, slot);
  if (f == nullptr) return;
  auto& ui = platform::current();
  switch (f->kind) {
    case FIELD_TEXT_LINES:
      if (f->part.lines.lines != nullptr) {
        for (int i = 0; i < f->part.lines.line_count; ++i) std::free(f->part.lines.lines[i]);
        free_and_null(&f->part.lines.lines);
      }
      break;
    case FIELD_LIST: {
      list_part& l = f->part.list;
      free_and_null(&l.hot_keys);
      if (l.list_style & 0x200) free_and_null(&l.marks);
      if (l.list_style & 0x400) free_string_list(&l.items);
      break;
    }
    case FIELD_TEXT:
      if (f->part.text.owns_text != 0) free_and_null(&f->part.text.text);
      free_and_null(&f->part.text.saved_text);
      break;
    case FIELD_INTEGER:
      free_and_null(&f->part.integer.edit_text);
      free_and_null(&f->part.integer.entry_text);
      break;
    case FIELD_REAL:
      free_and_null(&f->part.real.edit_text);
      free_and_null(&f->part.real.entry_text);
      break;
    case FIELD_YES_NO:
      if (f->part.choice.no_control != 0 && ui.is_window(f->part.choice.no_control))
        ui.destroy_window(f->part.choice.no_control);
      f->part.choice.no_control = 0;
      break;
    default: break;
  }
  if (f->control != 0 && ui.is_window(f->control)) ui.destroy_window(f->control);
  f->control = 0;
  if (free_flag) f->slot_state = 3;
}

void destroy_form(std::int16_t window, std::int16_t flag) {
  window_record* w = window_at(window);
  if (w == nullptr) return;
  for (std::int16_t p = 0; p < w->field_count; ++p) destroy_field(window, p, 0);
  if (flag) {
    close_window(window);
  } else {
    close_window_and_reset(window);
  }
}

void close_form(std::int16_t window) { destroy_form(window, 0); }

void refresh_field_display(std::int16_t window, std::int16_t position) {
  std::int16_t slot = slot_at(window_at(window), position);
  field_record* f = slot < 0 ? nullptr : field_at(window, slot);
  if (f == nullptr) return;
  switch (f->kind) {
    case FIELD_TEXT: set_field_text(window, slot, nullptr); break;
    case FIELD_INTEGER:
    case FIELD_REAL:
      if (forms_hooks().refresh_number_field) forms_hooks().refresh_number_field(window, slot);
      break;
    default: break;
  }
}

void repaint_field(std::int16_t window, std::int16_t slot) {
  before_field_repaint(window, slot);
  screen_output_hook(0);
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (w != nullptr && f != nullptr && field_is_paintable(window, slot) &&
      (f->kind == FIELD_TEXT_LINES || f->kind == FIELD_ICON)) {
    // The field is painted again through the window's WM_PAINT, which draws
    // every field behind and in front of it in stacking order.
    platform::Rect r{f->saved_left, f->saved_top, f->saved_right + 1, f->saved_bottom + 1};
    if (f->kind == FIELD_ICON && f->part.icon.placement == PLACE_WHOLE_WINDOW) {
      platform::current().invalidate_rect(w->hwnd, nullptr, true);
    } else {
      platform::current().invalidate_rect(w->hwnd, &r, true);
    }
    platform::current().update_window(w->hwnd);
  }
  screen_output_hook(1);
}

void repaint_field_at(std::int16_t window, std::int16_t position) {
  std::int16_t slot = slot_at(window_at(window), position);
  if (slot >= 0) repaint_field(window, slot);
}

void enable_field(std::int16_t window, std::int16_t position, std::int16_t disabled) {
  if (position == -1) return;
  std::int16_t slot = slot_at(window_at(window), position);
  field_record* f = slot < 0 ? nullptr : field_at(window, slot);
  if (f == nullptr) return;
  if (f->disabled != disabled) {
    f->disabled = disabled;
    if (f->kind == FIELD_LIST && f->control != 0) platform::current().invalidate_rect(f->control, nullptr, true);
  }
  enable_control(*f, disabled == 0);
}

void make_form_modal(std::int16_t window, bool enable) {
  auto& ui = platform::current();
  for (std::int16_t i = 0; i < window_table_size; ++i) {
    window_record* other = window_at(i);
    if (i == window || other == nullptr || other->hwnd == 0) continue;
    ui.enable_window(other->hwnd, enable);
  }
  window_record* w = window_at(window);
  if (w == nullptr || w->hwnd == 0) return;
  ui.enable_window(w->hwnd, true);
  ui.bring_to_top(w->hwnd);
}

void set_done_of_other_windows(std::int16_t value) {
  for (std::int16_t i = 0; i < window_table_size; ++i) {
    window_record* w = window_at(i);
    if (w != nullptr && i != main_list_window) w->done = value;
  }
}

std::int16_t run_form(std::int16_t window, completion_routine completion, std::int16_t spare, std::int16_t close_flag,
                      std::int16_t show_flag) {
  if (has_form_fields(window)) return run_form_loop(window, 0, completion, spare, close_flag, show_flag);
  if (close_flag) destroy_form(window, show_flag ? 0 : 1);
  platform::current().show_wait_cursor(false);
  return 0;
}

namespace {
void post_menu_update() {
  auto& ui = platform::current();
  if (platform::Handle frame = ui.frame_window(); frame != 0) ui.post_message(frame, platform::WM_INITMENUPOPUP, 0, 1);
}

void handle_loop_key(std::int16_t window, input_event* event) {
  window_record* w = window_at(window);
  if (w == nullptr) return;
  auto scroll = [&](std::int16_t key) {
    if (forms_hooks().view_scroll_key) forms_hooks().view_scroll_key(window, key);
  };
  switch (event->key) {
    case KEY_ESC:
      w->done = 1;
      w->escaped = 1;
      break;
    case KEY_UP:
      if (w->vscroll_view)
        scroll(KEY_UP);
      else
        focus_previous_field(window, event);
      break;
    case KEY_LEFT:
      if (w->hscroll_view)
        scroll(KEY_LEFT);
      else
        focus_previous_field(window, event);
      break;
    case KEY_BACKTAB: focus_previous_field(window, event); break;
    case KEY_DOWN:
      if (w->vscroll_view)
        scroll(KEY_DOWN);
      else
        focus_next_field(window, event);
      break;
    case KEY_RIGHT:
      if (w->hscroll_view)
        scroll(KEY_RIGHT);
      else
        focus_next_field(window, event);
      break;
    case KEY_TAB:
    case KEY_ENTER: focus_next_field(window, event); break;
    case KEY_PGUP:
    case KEY_PGDN:
      if (w->vscroll_view)
        scroll(event->key);
      else
        error_beep();
      break;
    default: error_beep(); break;
  }
}
}  // namespace

std::int16_t run_form_loop(std::int16_t window, std::int16_t start, completion_routine completion, std::int16_t,
                           std::int16_t close_flag, std::int16_t show_flag) {
  auto& ui = platform::current();
  overwrite_mode = 1;
  std::int16_t previous_form = current_form;
  current_form = window;
  window_record* w = window_at(window);
  if (w == nullptr) {
    current_form = previous_form;
    return 0;
  }
  if (show_flag) {
    fit_window_height(window);
    w = window_at(window);
    window_rect_hook(w->left, w->top, w->right, w->bottom);
    ui.bring_to_top(w->hwnd);
    ui.show_window(w->hwnd, platform::SW_SHOW);
  }
  make_form_modal(window, false);
  post_menu_update();
  ui.show_wait_cursor(false);

  w->done = 0;
  w->escaped = 0;
  w->reserved_1 = 0;
  w->direction = 1;
  w->target = -1;
  w->current = -1;
  input_event event;
  if (w->field_count > 0) move_focus(window, start, &event, 0);

  std::int16_t result = 0;
  for (;;) {
    w = window_at(window);
    if (w == nullptr) {
      // Destroyed under the loop by a nested routine.
      if (completion != nullptr) completion();
      current_form = previous_form;
      break;
    }
    if (w->done) {
      input_event none;
      if (leave_field(window, -1, &none)) {
        w = window_at(window);
        if (w != nullptr && w->target >= 0 && w->target < w->field_count) enter_field(window, w->target, &none);
        w = window_at(window);
        if (w != nullptr && w->current == -1 && (completion == nullptr || completion() != 0)) {
          if (window_record* ended = window_at(window); ended != nullptr && ended->escaped) ++forms_escaped;
          if (close_flag && window_at(window) != nullptr) destroy_form(window, 1);
          if (window != main_list_window) current_form = previous_form;
          result = 1;
          break;
        }
      }
      set_done_of_other_windows(0);
      if (window_record* kept = window_at(window)) kept->escaped = 0;
      continue;
    }
    event = input_event{};
    get_next_key(&event);
    if (window_at(window) == nullptr) continue;
    if (offer_event_to_field(window, &event) != 0) continue;
    if (window_at(window) == nullptr) continue;
    switch (event.type) {
      case EVENT_KEY: handle_loop_key(window, &event); break;
      case EVENT_PICK: {
        std::int16_t position = -1;
        if (find_picked_field(window, &position, &event) && focus_field(window, position, &event))
          offer_event_to_field(window, &event);
        break;
      }
      case EVENT_REFUSED: error_beep(); break;
      default: break;
    }
  }

  if (window_record* now = window_at(current_form); now != nullptr && now->hwnd != 0) {
    ui.enable_window(now->hwnd, true);
    ui.bring_to_top(now->hwnd);
    if (now->hscroll_view || now->vscroll_view) {
      ui.set_focus(now->hwnd);
    } else {
      focus_current_control(current_form);
    }
  }
  post_menu_update();
  return result;
}
