#include "forms/input.h"

#include <cctype>
#include <cstring>
#include <string>

#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/keys.h"
#include "forms/lists.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "shell/memory.h"
#include "shell/metrics.h"

using namespace platform;

std::int16_t last_input = 0;
Point click_point;
std::int16_t focus_nesting = 0;
std::int16_t help_override = -1;
std::int16_t edit_width_override = -1;
const std::int16_t* icon_help_ids = nullptr;
std::int16_t icon_help_count = 0;

namespace {
constexpr int help_id_of_views = 290;

bool is_edit_kind(std::int16_t kind) { return kind == FIELD_TEXT || kind == FIELD_INTEGER || kind == FIELD_REAL; }

// The screen window behind a window handle: its identifier is the window id.
std::int16_t window_of_handle(Handle hwnd) {
  if (hwnd == 0) return -1;
  int id = current().control_id(hwnd);
  window_record* w = window_at(static_cast<std::int16_t>(id));
  return w != nullptr && w->hwnd == hwnd ? static_cast<std::int16_t>(id) : -1;
}

std::int16_t topmost_window() { return window_of_handle(current().active_child()); }

// Edit boxes side by side on one row keep this much room between them.
constexpr int edit_box_gap = 10;
constexpr int narrowest_edit_box = 20;

// Two edit boxes of one row that touch or overlap read as one box: the one
// on the left is made to end short of the one on its right, whichever of the
// two was made first.
void keep_edit_boxes_apart(std::int16_t window, std::int16_t slot) {
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (w == nullptr || f == nullptr || f->control == 0) return;
  auto& ui = current();
  for (std::int16_t s = 0; s < w->capacity; ++s) {
    field_record* g = field_at(window, s);
    if (s == slot || g == nullptr || g->slot_state != 0 || !is_edit_kind(g->kind) || g->control == 0) continue;
    const Rect mine = ui.window_rect(f->control), other = ui.window_rect(g->control);
    if (other.top >= mine.bottom || mine.top >= other.bottom) continue;  // another row
    const bool mine_first = mine.left <= other.left;
    const Rect& left = mine_first ? mine : other;
    const Rect& right = mine_first ? other : mine;
    const int width = right.left - edit_box_gap - left.left;
    if (left.right + edit_box_gap <= right.left || width < narrowest_edit_box) continue;
    ui.move_window(mine_first ? f->control : g->control, left.left, left.top, width, left.height(), true);
  }
}

// A pick event at the middle of a field, in the coordinates the hit test uses.
void make_pick_event(input_event* event, std::int16_t window, std::int16_t slot) {
  event->type = EVENT_PICK;
  event->key = 1;
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (w == nullptr || f == nullptr) return;
  event->x = static_cast<std::int16_t>(w->saved_left + (f->left + f->right) / 2);
  event->y = static_cast<std::int16_t>(w->saved_top + (f->top + f->bottom) / 2);
}

// EN_UPDATE of an edit field: characters the field refuses are taken out at
// once, with a beep, and the caret kept where the typing left it.
void filter_edit_update(field_record& f, Handle control) {
  auto& ui = current();
  std::string text = ui.window_text(control);
  std::string kept;
  for (char c : text) {
    int ch = static_cast<unsigned char>(c);
    bool ok = false;
    switch (f.kind) {
      case FIELD_TEXT: ok = (f.part.text.char_filter ? f.part.text.char_filter : filter_field_text)(ch) != 0; break;
      case FIELD_INTEGER: ok = filter_integer_text(ch) != 0; break;
      case FIELD_REAL: ok = filter_real_text(ch, f.part.real.real_flags) != 0; break;
      default: ok = true; break;
    }
    if (ok) kept += c;
  }
  int removed = static_cast<int>(text.size() - kept.size());
  if (removed == 0) return;
  error_beep();
  int start = 0, end = 0;
  ui.edit_selection(control, start, end);
  int caret = end;
  if (caret != removed) {
    ui.set_window_text(control, kept);
    int at = caret - removed < 0 ? 0 : caret - removed;
    ui.edit_set_selection(control, at, at);
    return;
  }
  // Nothing typed is left to keep: the field's own text comes back, selected.
  const char* own = nullptr;
  switch (f.kind) {
    case FIELD_TEXT: own = f.part.text.text; break;
    case FIELD_INTEGER: own = f.part.integer.edit_text; break;
    case FIELD_REAL: own = f.part.real.edit_text; break;
    default: break;
  }
  ui.set_window_text(control, own != nullptr ? own : "");
  ui.edit_set_selection(control, 0, -1);
}

void end_of_loop_escape(input_event* event) {
  window_record* form = window_at(current_form);
  if (current_form >= 0 && (form == nullptr || form->done)) {
    event->type = EVENT_KEY;
    event->key = KEY_ESC;
  }
}
}  // namespace

int filter_field_text(int c) { return c >= 32 && c != 127 ? 1 : 0; }

int filter_integer_text(int c) { return std::isdigit(c) || c == '-' || c == ',' ? 1 : 0; }

int filter_real_text(int c, std::int16_t real_flags) {
  if (std::isdigit(c) || c == ',' || c == '-' || c == '.') return 1;
  return c == '%' && (real_flags & (0x40 | 0x80 | 0x100)) ? 1 : 0;
}

void get_next_key(input_event* event) {
  auto& ui = current();
  event->type = EVENT_NONE;
  while (event->type == EVENT_NONE) {
    Message m;
    if (!ui.get_message(m)) {
      // The queue has ended (the program is quitting, or no window system):
      // the running form is closed as by Escape.
      event->type = EVENT_KEY;
      event->key = KEY_ESC;
      return;
    }
    if (ui.frame_window() != 0 && ui.translate_accelerator(ui.frame_window(), accelerator_table(), m)) continue;
    event->message = m;
    bool ending = false;
    if (window_record* form = window_at(current_form); current_form >= 0 && (form == nullptr || form->done))
      ending = true;
    switch (m.message) {
      case WM_KEYDOWN:
        last_input = 1;
        translate_key_down(event);
        break;
      case WM_COMMAND: handle_field_command(event); break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
        last_input = 2;
        click_point = m.pt;
        handle_field_click();
        overwrite_mode = 0;
        ui.dispatch_message(m);
        break;
      default: ui.dispatch_message(m); break;
    }
    if (ending) {
      event->type = EVENT_KEY;
      event->key = KEY_ESC;
    } else if (event->type == EVENT_NONE) {
      // A message that closed the form (its close box) ends the wait at once.
      end_of_loop_escape(event);
    }
  }
}

void translate_key_down(input_event* event) {
  auto& ui = current();
  const Message& m = event->message;
  std::int16_t window = topmost_window();
  field_record* f = window_at(window) == nullptr ? nullptr : field_at_position(window, window_at(window)->current);
  event->type = EVENT_KEY;
  bool edit = f != nullptr && is_edit_kind(f->kind);
  if (edit && f->control != 0 && ui.focus() != f->control) ui.set_focus(f->control);
  std::int16_t code = key_code_of(m, edit);
  auto vk = static_cast<int>(m.wparam);
  bool printable = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
  if (code == 0 || (!edit && printable)) {
    // Keys typed while a window opened were taken where the keyboard was
    // then; a field that now has it is where the user typed them. So are
    // keys typed at a control that has gone since (a message's button, typed
    // at with the key that closed the message).
    Message to = m;
    const std::int16_t typed_in = window_of_handle(ui.parent_of(m.window));
    const bool gone = !ui.is_window(m.window);
    if (edit && f->control != 0 && (gone || (typed_in >= 0 && typed_in != window))) to.window = f->control;
    ui.dispatch_message(to);
  }
  if (code == 0) {
    event->type = EVENT_NONE;
    return;
  }
  event->key = code;
}

void handle_field_command(input_event* event) {
  auto& ui = current();
  const Message& m = event->message;
  int id = low_word(m.wparam);
  std::uint16_t notification = high_word(m.wparam);
  auto control = static_cast<Handle>(m.lparam);
  switch (range_of_command(id)) {
    case command_range::menu:
      if (forms_hooks().menu_command) forms_hooks().menu_command(static_cast<std::int16_t>(id));
      return;
    case command_range::other: ui.dispatch_message(m); return;
    default: break;
  }
  std::int16_t slot = slot_of_command(id);
  std::int16_t window = window_of_handle(control != 0 ? ui.parent_of(control) : 0);
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->slot_state != 0) return;
  if (range_of_command(id) == command_range::choice) {
    if (f->kind != FIELD_YES_NO) return;
    std::int16_t value = id % 2 == 0 ? 1 : 0;
    make_pick_event(event, window, slot);
    if (f->part.choice.bound != nullptr) *f->part.choice.bound = value;
    choice_update(window, slot, 1, event);
    return;
  }
  switch (f->kind) {
    case FIELD_TEXT:
    case FIELD_INTEGER:
    case FIELD_REAL:
      if (notification == EN_UPDATE && control == f->control) filter_edit_update(*f, control);
      break;
    case FIELD_LIST:
      if (field_position_of_slot(window, slot) < 0) break;
      list_notification(window, slot, notification, event);
      break;
    case FIELD_BUTTON:
      make_pick_event(event, window, slot);
      if (f->part.button.action != nullptr) f->part.button.action(window, slot, event);
      break;
    default: break;
  }
}

void handle_field_click() {
  auto& ui = current();
  ++focus_nesting;
  Handle focused = ui.focus();
  std::int16_t window = window_of_handle(focused != 0 ? ui.parent_of(focused) : 0);
  int id = focused != 0 ? ui.control_id(focused) : -1;
  std::int16_t slot = -1;
  if (range_of_command(id) == command_range::field) slot = static_cast<std::int16_t>(id - CMD_FIELD_BASE);
  if (id >= CMD_BUTTON_BASE) slot = static_cast<std::int16_t>((id - CMD_BUTTON_BASE) / 2);
  window_record* w = window_at(window);
  std::int16_t position = w == nullptr || slot < 0 ? -1 : field_position_of_slot(window, slot);
  if (position >= 0 && position != w->current) {
    input_event empty;
    if (focus_field(window, position, &empty) == 0) {
      --focus_nesting;
      focus_current_control(window);
      ++focus_nesting;
      field_record* f = field_at(window, slot);
      if (f != nullptr && f->kind == FIELD_LIST && f->control != 0) ui.list_set_current(f->control, -1);
    }
  }
  --focus_nesting;
}

void focus_current_control(std::int16_t window) {
  if (focus_nesting != 0) return;
  window_record* w = window_at(window);
  if (w == nullptr) return;
  field_record* f = field_at_position(window, w->current);
  if (f == nullptr) return;
  Handle control = f->control;
  if (f->kind == FIELD_YES_NO && f->part.choice.choice == 0 && f->part.choice.no_control != 0)
    control = f->part.choice.no_control;
  if (control != 0) current().set_focus(control);
}

std::int16_t pick_field_for_control(std::int16_t window, std::int16_t, std::int16_t position, input_event* event,
                                    std::int16_t* moved) {
  window_record* w = window_at(window);
  *moved = 0;
  if (w == nullptr) return 0;
  if (position == w->current) return 1;
  input_event pick = *event;
  make_pick_event(&pick, window, w->order[position]);
  if (focus_field(window, position, &pick) == 0) return 0;
  *moved = 1;
  return 1;
}

void field_help() {
  std::int16_t window = topmost_window();
  window_record* w = window_at(window);
  std::int16_t help_id = 0;
  if (w != nullptr && (w->hscroll_view || w->vscroll_view)) {
    help_id = help_id_of_views;
  } else if (w != nullptr && w->current >= 0) {
    if (window == main_list_window && forms_hooks().main_list_line_help) {
      forms_hooks().main_list_line_help();
      return;
    }
    field_record* f = field_at_position(window, w->current);
    if (help_override >= 0 && icon_help_ids != nullptr && help_override < icon_help_count) {
      help_id = icon_help_ids[help_override];
    } else if (f != nullptr) {
      help_id = f->help_id;
    }
  }
  if (forms_hooks().show_help) forms_hooks().show_help(help_id);
}

void create_edit_control(std::int16_t window, std::int16_t slot, const char* text, std::int16_t width, std::int16_t,
                         std::int16_t lines) {
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (w == nullptr || f == nullptr) return;
  int usable = edit_width_override > 0 ? edit_width_override : w->saved_right - w->saved_left;
  edit_width_override = -1;
  usable += layout_word(LAYOUT_EDIT_WIDTH_ALLOWANCE);
  usable -= f->left + 2 * layout_word(LAYOUT_EDIT_X_INSET) + layout_word(LAYOUT_EDIT_MARGIN);
  if (width < 0 || width > usable) width = static_cast<std::int16_t>(usable);
  std::uint32_t style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
  style |= lines > 1 ? (ES_MULTILINE | ES_AUTOVSCROLL) : ES_AUTOHSCROLL;
  int x = f->left + layout_word(LAYOUT_EDIT_X_INSET);
  int y = f->top + layout_word(LAYOUT_EDIT_Y_INSET);
  int height = f->char_height * (lines < 1 ? 1 : lines) + layout_word(LAYOUT_EDIT_HEIGHT_ALLOWANCE) +
               layout_word(LAYOUT_EDIT_Y_INSET) + 1;
  f->control =
      current().create_control(ControlKind::edit, w->hwnd, CMD_FIELD_BASE + slot, style, text != nullptr ? text : "", x,
                               y, layout_word(LAYOUT_EDIT_X_INSET) + width, height);
  keep_edit_boxes_apart(window, slot);
}

std::int16_t edit_field_text(std::int16_t window, std::int16_t slot, input_event* event, char* text, std::int16_t,
                             std::int16_t limit, std::int16_t* cursor, std::int16_t* scroll, std::int16_t* first_key,
                             std::int16_t visible_columns, char_test test) {
  if (event->type == EVENT_REFUSED) {
    error_beep();
    return 1;
  }
  if (event->type != EVENT_KEY || text == nullptr) return 0;
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 0;
  int key = event->key;
  switch (key) {
    case KEY_TAB:
    case KEY_BACKTAB:
    case KEY_ENTER:
    case KEY_ESC:
    case KEY_UP:
    case KEY_DOWN: overwrite_mode = 1; return 0;
    default: break;
  }
  // The line editor: the keys an edit control would otherwise edit, for
  // fields whose keys reach the form (the control is the usual editor).
  int length = static_cast<int>(std::strlen(text));
  int at = *cursor < 0 ? 0 : (*cursor > length ? length : *cursor);
  bool first = *first_key != 0;
  *first_key = 0;
  bool handled = true;
  switch (key) {
    case 8:
      if (first) {
        text[0] = '\0';
        at = 0;
      } else if (at > 0) {
        std::memmove(text + at - 1, text + at, static_cast<std::size_t>(length - at + 1));
        --at;
      }
      break;
    case KEY_DELETE:
      if (first) {
        text[0] = '\0';
        at = 0;
      } else if (at < length) {
        std::memmove(text + at, text + at + 1, static_cast<std::size_t>(length - at));
      }
      break;
    case 26:
      if (f->kind == FIELD_TEXT) restore_text_field(window, slot);
      return 1;
    case 127:
    case -14:
      text[0] = '\0';
      at = 0;
      break;
    case -119:
      std::memmove(text, text + at, static_cast<std::size_t>(length - at + 1));
      at = 0;
      break;
    case -117: text[at] = '\0'; break;
    case -116:
      while (at < length && text[at] != ' ') ++at;
      while (at < length && text[at] == ' ') ++at;
      break;
    case -115:
      while (at > 0 && text[at - 1] == ' ') --at;
      while (at > 0 && text[at - 1] != ' ') --at;
      break;
    case KEY_INSERT: overwrite_mode = overwrite_mode ? 0 : 1; break;
    case KEY_HOME: at = 0; break;
    case KEY_END: at = length; break;
    case KEY_LEFT:
      if (at > 0) --at;
      break;
    case KEY_RIGHT:
      if (at < length) ++at;
      break;
    default:
      if (key >= 32 && key < 256 && key != 127 && (test == nullptr || test(key))) {
        if (first && !f->caret_home) {
          text[0] = '\0';
          length = at = 0;
        }
        if (overwrite_mode && at < length) {
          text[at] = static_cast<char>(key);
        } else if (length >= limit) {
          error_beep();
        } else {
          std::memmove(text + at + 1, text + at, static_cast<std::size_t>(length - at + 1));
          text[at] = static_cast<char>(key);
        }
        if (at < limit) ++at;
      } else {
        handled = false;
      }
      break;
  }
  if (!handled) return 0;
  *cursor = static_cast<std::int16_t>(at);
  if (visible_columns > 0) {
    if (at < *scroll) *scroll = static_cast<std::int16_t>(at);
    if (at >= *scroll + visible_columns) *scroll = static_cast<std::int16_t>(at - visible_columns + 1);
  }
  if (f->control != 0) {
    current().set_window_text(f->control, text);
    current().edit_set_selection(f->control, at, at);
  }
  return 1;
}
