#include "forms/text_field.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/forms.h"
#include "forms/input.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "shell/memory.h"

using namespace platform;

namespace {
char text_scratch[text_scratch_size];

void text_hook() {}

std::int16_t text_enter(std::int16_t window, std::int16_t slot, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 0;
  text_part& t = f->part.text;
  auto& ui = current();
  if (t.text == nullptr) {
    t.text = text_scratch;
    text_scratch[0] = '\0';
    if (t.text_limit <= 0 || t.text_limit > text_scratch_size - 1) t.text_limit = text_scratch_size - 1;
  }
  if (f->control != 0) ui.edit_limit_text(f->control, t.text_limit);
  free_and_null(&t.saved_text);
  std::size_t length = std::strlen(t.text);
  std::size_t room = std::max(static_cast<std::size_t>(t.text_limit), length + 1);
  t.saved_text = static_cast<char*>(std::calloc(room + 1, 1));
  if (t.saved_text != nullptr) std::memcpy(t.saved_text, t.text, length + 1);
  t.cursor = 0;
  t.scroll = 0;
  t.first_key = 1;
  set_status_mode(1);
  f->focus_state = 1;
  if (f->control != 0) {
    if (f->caret_home) {
      if (ui.focus() != f->control) ui.edit_set_selection(f->control, 0, 0);
    } else {
      ui.edit_set_selection(f->control, 0, -1);
    }
    ui.set_focus(f->control);
  }
  // The click that brought the focus here must not undo the selection.
  if (!f->caret_home && event != nullptr && event->type == EVENT_PICK) event->type = EVENT_NONE;
  text_hook();
  return 1;
}

std::int16_t text_leave(std::int16_t window, std::int16_t slot, input_event*) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 1;
  text_part& t = f->part.text;
  overwrite_mode = 1;
  if (t.text != nullptr && f->control != 0) {
    std::string shown = current().window_text(f->control);
    std::size_t limit =
        t.text == text_scratch ? text_scratch_size - 1 : static_cast<std::size_t>(std::max<int>(t.text_limit, 0));
    if (shown.size() > limit) shown.resize(limit);
    std::memcpy(t.text, shown.c_str(), shown.size() + 1);
  }
  if (t.saved_text == nullptr || t.text == nullptr) {
    f->value = 1;
  } else {
    f->value = std::strcmp(t.saved_text, t.text) != 0 ? 1 : 0;
  }
  t.cursor = 0;
  f->focus_state = 2;
  free_and_null(&t.saved_text);
  text_hook();
  return 1;
}

std::int16_t text_key(std::int16_t window, std::int16_t slot, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 0;
  text_part& t = f->part.text;
  int columns = f->char_width > 0 ? (f->saved_right - f->saved_left - 2) / f->char_width : 0;
  std::int16_t result = edit_field_text(window, slot, event, t.text, 0, t.text_limit, &t.cursor, &t.scroll,
                                        &t.first_key, static_cast<std::int16_t>(columns), t.char_filter);
  text_hook();
  return result;
}

std::int16_t text_paint(std::int16_t, std::int16_t, input_event*) {
  text_hook();
  return 0;
}
}  // namespace

char* text_scratch_buffer() { return text_scratch; }

void setup_text_entry_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  f->caption = "";
  f->colour = 57;
  text_part& t = f->part.text;
  t.text_limit = 0;
  t.text = text_scratch;
  t.owns_text = 0;
  text_scratch[0] = '\0';
  t.cursor = 0;
  t.char_filter = filter_field_text;
  t.saved_text = nullptr;
  t.text = nullptr;
  f->fit_to_text = 1;
  f->on_enter = text_enter;
  f->on_leave = text_leave;
  f->on_event = text_key;
  f->on_paint = text_paint;
  f->focus_state = 0;
}

char* field_text(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  return f == nullptr || f->kind != FIELD_TEXT ? nullptr : f->part.text.text;
}

void set_field_text_buffer(std::int16_t window, std::int16_t slot, char* buffer) {
  field_record* f = field_at(window, slot);
  if (f != nullptr && f->kind == FIELD_TEXT) f->part.text.text = buffer;
}

void set_field_text(std::int16_t window, std::int16_t slot, const char* text) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  char* buffer = nullptr;
  int limit = 0;
  switch (f->kind) {
    case FIELD_TEXT:
      buffer = f->part.text.text;
      limit = buffer == text_scratch ? text_scratch_size - 1 : f->part.text.text_limit;
      break;
    case FIELD_INTEGER:
      buffer = f->part.integer.edit_text;
      limit = f->part.integer.edit_limit;
      break;
    case FIELD_REAL:
      buffer = f->part.real.edit_text;
      limit = f->part.real.edit_limit;
      break;
    default: return;
  }
  if (buffer == nullptr) return;
  if (text != nullptr && text != buffer) {
    std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(std::max(limit, 0)));
    std::memmove(buffer, text, n);
    buffer[n] = '\0';
  }
  if (f->kind == FIELD_TEXT && f->control != 0) current().set_window_text(f->control, buffer);
  repaint_field(window, slot);
}

void restore_text_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_TEXT) return;
  text_part& t = f->part.text;
  if (t.saved_text != nullptr && t.text != nullptr) {
    std::size_t limit =
        t.text == text_scratch ? text_scratch_size - 1 : static_cast<std::size_t>(std::max<int>(t.text_limit, 0));
    std::size_t n = std::min(std::strlen(t.saved_text), limit);
    std::memcpy(t.text, t.saved_text, n);
    t.text[n] = '\0';
  }
  t.cursor = t.scroll = 0;
  if (f->control != 0 && t.text != nullptr) {
    auto& ui = current();
    ui.set_window_text(f->control, t.text);
    ui.set_focus(f->control);
    ui.edit_set_selection(f->control, 0, -1);
  }
}
