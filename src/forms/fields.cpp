/*
 * Hands out field records from a window's fixed array of slots, gives them defaults and changes
 * them through numbered property codes. A slot is first reset to free, then claimed by
 * create_field, which writes the common defaults, lets the kind's set-up add its own and puts the
 * slot first in the stacking order. Later changes go through set_window_property, which matches
 * the code to the field's kind because the kind parts share one union. Code elsewhere names a
 * field by window and slot number, and field_at turns that pair into a record.
 */
#include "forms/fields.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/lists.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "shell/memory.h"
#include "shell/metrics.h"

namespace {
// Writes the live and the saved rectangle together. PROP_LEFT to PROP_BOTTOM change the live edges
// alone, so the saved ones keep the last rectangle set as a whole.
void set_rect(field_record& f, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  f.left = f.saved_left = left;
  f.top = f.saved_top = top;
  f.right = f.saved_right = right;
  f.bottom = f.saved_bottom = bottom;
}

// Metrics come from the installed font_metrics hook, or from the platform when there is none. A
// height of 16 with an ascent of 13 gives a descent of 3 and a line height of 16. The line height
// also depends on the window: the main list adds a layout word, and the opening window raises
// anything below 24 to 24.
void set_font(std::int16_t window, field_record& f, std::int16_t font) {
  f.font = font;
  measure_field_hook(f.measure_area);
  platform::TextMetrics m =
      forms_hooks().font_metrics ? forms_hooks().font_metrics(font) : platform::current().screen_font_metrics(font);
  f.char_width = static_cast<std::int16_t>(m.max_char_width);
  f.char_height = static_cast<std::int16_t>(m.height);
  f.font_descent = static_cast<std::int16_t>(m.height - m.ascent);
  f.font_ascent = static_cast<std::int16_t>(m.ascent);
  f.font_spare = 0;
  f.line_height = static_cast<std::int16_t>(m.height);
  if (window == main_list_window)
    f.line_height = static_cast<std::int16_t>(f.line_height + layout_word(LAYOUT_MAIN_LIST_EXTRA_LINE));
  if (window == opening_window_id && f.line_height < 24) f.line_height = 24;
}

// Kind set-ups of the kinds whose behaviour comes with their adders: the
// defaults each gives a new field. Text fields, push buttons and choices set
// themselves up in their own modules.

void setup_picture_field(field_record& f) { f.focus_state = 1; }

// Must agree with the switch in create_field: a kind missing here is refused with -2, and one
// listed only here would get a slot with the common defaults and no set-up of its own.
bool kind_is_known(std::int16_t kind) {
  switch (kind) {
    case FIELD_TEXT:
    case FIELD_INTEGER:
    case FIELD_REAL:
    case FIELD_TEXT_LINES:
    case FIELD_ICON:
    case FIELD_LIST:
    case FIELD_BUTTON:
    case FIELD_YES_NO:
    case FIELD_PICTURE: return true;
    default: return false;
  }
}

// The kind whose part a property code writes; 0 for the common part.
std::int16_t kind_of_property(int code) {
  // A new code that writes a kind's part has to be listed here as well. If it falls to the default
  // 0 it counts as common, and its write would land in the part of whatever kind the field has.
  switch (code) {
    case PROP_PRESSED_FLAG:
    case PROP_BUTTON_HOT_INDEX: return FIELD_BUTTON;
    case PROP_TEXT_LIMIT:
    case PROP_OWNS_TEXT:
    case PROP_TEXT: return FIELD_TEXT;
    case PROP_REAL_MINIMUM:
    case PROP_REAL_MAXIMUM:
    case PROP_REAL_BOUND:
    case PROP_REAL_EDIT_LIMIT:
    case PROP_REAL_RESTORE_ON_ERROR:
    case PROP_REAL_MIN_DECIMALS:
    case PROP_REAL_FLAGS: return FIELD_REAL;
    case PROP_INTEGER_BOUND:
    case PROP_INTEGER_EDIT_LIMIT:
    case PROP_INTEGER_RESTORE_ON_ERROR: return FIELD_INTEGER;
    case PROP_DRAW_ROUTINE:
    case PROP_PLACEMENT: return FIELD_ICON;
    case PROP_LIST_ITEMS:
    case PROP_LIST_ITEM_COUNT:
    case PROP_LIST_VISIBLE_ROWS:
    case PROP_LIST_SELECTION:
    case PROP_LIST_MARKS:
    case PROP_LIST_CHOSEN: return FIELD_LIST;
    case PROP_CHOICE_BOUND:
    case PROP_YES_CAPTION:
    case PROP_NO_CAPTION: return FIELD_YES_NO;
    case PROP_LINE_COUNT:
    case PROP_LINES_COLOUR:
    case PROP_LINES:
    case PROP_LINES_CENTRED:
    case PROP_LINE_GAP: return FIELD_TEXT_LINES;
    default: return 0;
  }
}

// A routine travels as a plain void function pointer and has to be cast back to the exact type it
// was stored from before it is called.
template <class R>
R routine_of(const property_value& v) {
  return reinterpret_cast<R>(v.routine);
}
}  // namespace

void measure_field_hook(std::uint8_t*) {}
void measure_hook_begin(int, std::uint8_t*) {}
void measure_hook_end(std::uint8_t*) {}

// A free slot within the capacity still gives its record, so a non-null result does not mean that
// the field is in use.
field_record* field_at(std::int16_t window, std::int16_t slot) {
  window_record* w = window_at(window);
  if (w == nullptr || w->fields == nullptr || slot < 0 || slot >= w->capacity) return nullptr;
  return &w->fields[slot];
}

// Takes the lowest free slot: states 0, 3, 0, 3 give slot 1. A full window and a missing one both
// give -1.
std::int16_t find_free_field_slot(std::int16_t window) {
  window_record* w = window_at(window);
  if (w == nullptr) return -1;
  for (std::int16_t slot = 0; slot < w->capacity; ++slot)
    if (w->fields[slot].slot_state == 3) return slot;
  return -1;
}

// Sets the values create_field relies on and does not write itself: tag, caption, colour, font and
// the two caller handlers. The kind's part is left as it was and nothing it owns is released here.
void reset_field_slot(std::int16_t window, std::int16_t slot) {
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  f->slot_state = 3;
  set_rect(*f, 0, 0, 0, 0);
  f->before_enter = nullptr;
  f->after_leave = nullptr;
  f->tag = -1;
  f->caption = "No Name";
  f->colour = w->field_colour;
  set_font(window, *f, 0);
}

// Slots at or beyond the window's capacity are skipped, since reset_field_slot finds no record for
// them.
void reset_field_slots(std::int16_t window, std::int16_t count) {
  for (std::int16_t slot = 0; slot < count; ++slot) reset_field_slot(window, slot);
}

// Position 0 is the front. Raising slot 1 in the order 2, 0, 1 gives 1, 2, 0. The slot number must
// already stand in the array; otherwise the order stays unchanged.
void raise_field(std::int16_t window, std::int16_t slot) {
  window_record* w = window_at(window);
  if (w == nullptr) return;
  std::int16_t at = -1;
  for (std::int16_t p = 0; p < w->capacity; ++p)
    if (w->stacking[p] == slot) {
      at = p;
      break;
    }
  if (at < 0) return;
  // Runs from the found position down to the front, so each entry is copied before it is
  // overwritten.
  for (std::int16_t p = at; p > 0; --p) w->stacking[p] = w->stacking[p - 1];
  w->stacking[0] = slot;
}

// A free slot gives -1 even if its number still stands in the stacking array.
std::int16_t stacking_position(std::int16_t window, std::int16_t slot) {
  window_record* w = window_at(window);
  if (w == nullptr || field_slot_is_free(window, slot)) return -1;
  for (std::int16_t p = 0; p < w->capacity; ++p)
    if (w->stacking[p] == slot) return p;
  return -1;
}

std::int16_t stacking_entry(std::int16_t window, std::int16_t position) {
  window_record* w = window_at(window);
  if (w == nullptr || position < 0 || position >= w->capacity) return -1;
  return w->stacking[position];
}

// Overwrites one entry without moving the others, so a caller changing the order has to rewrite
// every position affected to keep each slot listed once.
void set_stacking_entry(std::int16_t window, std::int16_t slot, std::int16_t position) {
  window_record* w = window_at(window);
  if (w == nullptr || position < 0 || position >= w->capacity) return;
  w->stacking[position] = slot;
}

// Returns the new slot, -1 when there is no window or no free slot, or -2 for an unknown kind. The
// slot search comes first, so a full window answers -1 whatever the kind.
std::int16_t create_field(std::int16_t window, std::int16_t kind, std::int16_t left, std::int16_t top,
                          std::int16_t right, std::int16_t bottom) {
  std::int16_t slot = find_free_field_slot(window);
  if (slot < 0) return -1;
  // An unknown kind is refused before the slot is touched, so it stays free.
  if (!kind_is_known(kind)) return -2;
  field_record* slot_record = field_at(window, slot);
  if (slot_record == nullptr) return -1;
  field_record& f = *slot_record;
  // Clears what the slot's previous field left in the union, so the kind's set-up starts from null
  // pointers and zero counts.
  std::memset(&f.part, 0, sizeof f.part);
  f.kind = kind;
  f.slot_state = 0;
  f.help_id = 0;
  f.hot_key = -7;
  set_rect(f, left, top, right, bottom);
  f.fit_to_text = 0;
  f.attribute_words[0] = 0;
  f.frame_style = 43;
  f.disabled = 0;
  f.partner = -1;
  f.caret_home = 1;
  f.control = 0;
  // Cleared before the set-up runs, so a kind that installs no on_enter stays unfocusable instead
  // of inheriting an earlier field's routine.
  f.on_enter = f.on_leave = f.on_event = f.on_paint = nullptr;
  f.focus_state = 0;
  f.value = 0;
  // The set-ups come after the common defaults because they may replace them: a picture field, for
  // one, turns focus_state from 0 to 1.
  switch (kind) {
    case FIELD_TEXT: setup_text_entry_field(window, slot); break;
    case FIELD_INTEGER: setup_integer_field(window, slot); break;
    case FIELD_REAL: setup_real_field(window, slot); break;
    case FIELD_TEXT_LINES: setup_text_lines_field(window, slot); break;
    case FIELD_ICON: setup_drawing_field(window, slot); break;
    case FIELD_LIST: init_list_field(window, slot); break;
    case FIELD_BUTTON: setup_button_field(window, slot); break;
    case FIELD_YES_NO: setup_choice_field(window, slot); break;
    case FIELD_PICTURE: setup_picture_field(f); break;
    default: break;
  }
  raise_field(window, slot);
  return slot;
}

// Copies the record whole, slot state included, so a field in use also claims the destination
// slot. Pointers in the part and the control handle are then the same in both records, and the
// font sizes remain those measured for the source window. The rectangle and the stacking position
// are the copy's own.
std::int16_t copy_field_to_window(std::int16_t source, std::int16_t destination, std::int16_t slot, std::int16_t left,
                                  std::int16_t top, std::int16_t right, std::int16_t bottom) {
  field_record* from = field_at(source, slot);
  std::int16_t to = find_free_field_slot(destination);
  if (from == nullptr || to < 0) return -1;
  field_record* copy = field_at(destination, to);
  *copy = *from;
  set_rect(*copy, left, top, right, bottom);
  raise_field(destination, to);
  return to;
}

void setup_text_lines_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  f->caption = "Untitled";
  f->colour = 58;
  f->on_enter = f->on_leave = f->on_event = nullptr;
  f->focus_state = 0;
}

// Leaves the area without a draw routine until PROP_DRAW_ROUTINE supplies one. Caption and colour
// replace those from the slot reset.
void setup_drawing_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  f->part.icon.draw = nullptr;
  f->caption = "Untitled";
  f->colour = 58;
  f->part.icon.placement = PLACE_WHOLE_WINDOW;
  f->on_enter = f->on_leave = f->on_event = nullptr;
  f->focus_state = 0;
}

// The flags are tested in order, 0x80 before 0x40. With 0x80 a bound 0.075 shows as 7.5; with
// neither flag the bound shows unchanged. A null bound leaves the shown value alone.
void real_shown_from_bound(field_record& f) {
  real_part& r = f.part.real;
  if (r.bound == nullptr) return;
  double bound = *r.bound;
  std::int16_t flags = r.real_flags;
  if (flags & 0x80) {
    r.shown = bound * 100;
  } else if (flags & 0x40) {
    // A bound of 50 with a maximum of 200 shows as 25. The maximum is the divisor, so it has to be
    // set and nonzero by now.
    if ((flags & 0x10) && !(flags & 0x100) && bound <= 100) {
      r.shown = bound / r.maximum * 100;
    } else {
      // Without 0x100 a bound up to 1 is read as a fraction: 0.5 shows as 50, while 5 stays 5.
      // With 0x100 the bound 0.5 stays 0.5.
      r.shown = bound <= 1 && !(flags & 0x100) ? bound * 100 : bound;
    }
    // Follows the division, which needs the maximum as it was: a bound of 25 with a maximum of 50
    // shows as 50, and only then does the maximum become 100.
    if ((flags & (0x10 | 0x20)) && r.maximum < 100) r.maximum = 100;
    if (bound > 1) r.min_decimals = 0;
  } else {
    r.shown = bound;
  }
}

// Each case reads one particular member of the value, so the caller must build it with the
// matching constructor or of_ function; a member not filled in reads as zero or null. Only the
// record changes, and nothing is repainted here.
int set_window_property(int code, std::int16_t window, std::int16_t slot, const property_value& v) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return -1;
  // A code that writes one kind's part is refused on a field of another kind:
  // the parts share their memory.
  std::int16_t owner = kind_of_property(code);
  if (owner != 0 && owner != f->kind) return -1;
  // Keeps the low 16 bits, so 70000 becomes 4464. PROP_OWNS_TEXT goes back to v.word for its
  // 32-bit value.
  auto word = static_cast<std::int16_t>(v.word);
  switch (code) {
    case PROP_LEFT: f->left = word; break;
    case PROP_TOP: f->top = word; break;
    case PROP_RIGHT: f->right = word; break;
    case PROP_BOTTOM: f->bottom = word; break;
    case PROP_BEFORE_ENTER: f->before_enter = routine_of<field_handler>(v); break;
    case PROP_AFTER_LEAVE: f->after_leave = routine_of<field_handler>(v); break;
    case PROP_TAG: f->tag = word; break;
    case PROP_CAPTION: f->caption = static_cast<const char*>(v.pointer); break;
    case PROP_SLOT_STATE: f->slot_state = word; break;
    case PROP_COLOUR: f->colour = word; break;
    case PROP_RECT: set_rect(*f, v.words[0], v.words[1], v.words[2], v.words[3]); break;
    case PROP_FONT: set_font(window, *f, word); break;
    case PROP_PRESSED_FLAG:
      f->part.button.pressed_flag = static_cast<std::int16_t*>(const_cast<void*>(v.pointer));
      break;
    case PROP_TEXT_LIMIT:
      // This limit also tells PROP_TEXT how much it may write, so it must match the real buffer.
      f->part.text.text_limit = word;
      f->limit_copy = word;
      break;
    case PROP_OWNS_TEXT: f->part.text.owns_text = static_cast<std::int32_t>(v.word); break;
    case PROP_REAL_MINIMUM: f->part.real.minimum = v.real; break;
    case PROP_REAL_MAXIMUM: f->part.real.maximum = v.real; break;
    case PROP_REAL_BOUND:
      f->part.real.bound = static_cast<double*>(const_cast<void*>(v.pointer));
      f->value = 0;
      // Uses the flags and maximum as they stand now. Set those properties before the bound,
      // because setting them later does not work out the shown value again.
      real_shown_from_bound(*f);
      break;
    case PROP_REAL_EDIT_LIMIT:
      f->part.real.edit_limit = word;
      f->limit_copy = word;
      break;
    case PROP_INTEGER_EDIT_LIMIT: f->part.integer.edit_limit = word; break;
    case PROP_INTEGER_BOUND:
      f->part.integer.bound = static_cast<std::int16_t*>(const_cast<void*>(v.pointer));
      f->value = 0;
      break;
    case PROP_DRAW_ROUTINE: f->part.icon.draw = routine_of<draw_routine>(v); break;
    case PROP_LIST_ITEMS:
      f->value = 0;
      f->part.list.items = static_cast<char**>(const_cast<void*>(v.pointer));
      break;
    case PROP_LIST_ITEM_COUNT: {
      if (word < 0) return -1;
      // The extra entry keeps the request above zero bytes for an empty list, where calloc might
      // return null and look like a failure. The new array is obtained before the old one is
      // freed, so a failed allocation leaves the list unchanged.
      auto* keys = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(word) + 1, sizeof(std::int16_t)));
      if (keys == nullptr) return -1;
      free_and_null(&f->part.list.hot_keys);
      f->part.list.hot_keys = keys;
      f->part.list.item_count = word;
      f->part.list.select_limit = word;
      break;
    }
    case PROP_LIST_VISIBLE_ROWS: f->part.list.visible_rows = word; break;
    case PROP_LIST_SELECTION: f->part.list.selection = static_cast<std::int16_t*>(const_cast<void*>(v.pointer)); break;
    case PROP_LIST_MARKS:
      // Both members are written from one value; passing a pointer alone sets multiple to 0.
      f->part.list.multiple = word;
      f->part.list.marks = static_cast<std::int16_t*>(const_cast<void*>(v.pointer));
      break;
    case PROP_LIST_CHOSEN: {
      list_part& l = f->part.list;
      if (word < 0) {
        l.top_row = 0;
        l.chosen = -1;
        break;
      }
      // The top row moves to the page that shows the item.
      if (l.visible_rows > 0 && (word < l.top_row || word >= l.top_row + l.visible_rows)) {
        // With 10 visible rows and 25 items, item 23 gives page top 20, which is cut to 15 so that
        // the last page is full. Item count and visible rows therefore have to be set before the
        // chosen item.
        int top = word / l.visible_rows * l.visible_rows;
        int last_top = l.item_count - l.visible_rows;
        if (top > last_top) top = last_top;
        // A list shorter than its page makes last_top negative: 3 items in 10 rows give -7, which
        // becomes 0.
        if (top < 0) top = 0;
        l.top_row = static_cast<std::int16_t>(top);
      }
      l.chosen = word;
      break;
    }
    case PROP_ATTRIBUTE_0: f->attribute_words[0] = word; break;
    case PROP_ATTRIBUTE_2: f->attribute_words[2] = word; break;
    case PROP_FRAME_STYLE: f->frame_style = word; break;
    case PROP_FIT_TO_TEXT: f->fit_to_text = word; break;
    case PROP_HOT_KEY: f->hot_key = word; break;
    case PROP_HELP_ID: f->help_id = word; break;
    case PROP_BUTTON_HOT_INDEX: f->part.button.hot_index = word; break;
    case PROP_CHOICE_BOUND:
      f->part.choice.bound = static_cast<std::int16_t*>(const_cast<void*>(v.pointer));
      f->value = 0;
      // Takes the caller's current value at once; a null bound leaves the choice as it was.
      if (f->part.choice.bound != nullptr) f->part.choice.choice = *f->part.choice.bound;
      break;
    case PROP_YES_CAPTION: f->part.choice.yes_caption = static_cast<const char*>(v.pointer); break;
    case PROP_NO_CAPTION: f->part.choice.no_caption = static_cast<const char*>(v.pointer); break;
    case PROP_REAL_RESTORE_ON_ERROR: f->part.real.restore_on_error = word; break;
    case PROP_REAL_MIN_DECIMALS: f->part.real.min_decimals = word; break;
    case PROP_REAL_FLAGS: f->part.real.real_flags = word; break;
    case PROP_INTEGER_RESTORE_ON_ERROR: f->part.integer.restore_on_error = word; break;
    case PROP_PLACEMENT: f->part.icon.placement = word; break;
    case PROP_LINE_COUNT: f->part.lines.line_count = word; break;
    case PROP_LINES_COLOUR: f->part.lines.text_colour = word; break;
    case PROP_LINES_CENTRED: f->part.lines.centred = word; break;
    case PROP_LINE_GAP: f->part.lines.line_gap = word; break;
    case PROP_LINES: f->part.lines.lines = static_cast<char**>(const_cast<void*>(v.pointer)); break;
    case PROP_TEXT: {
      text_part& t = f->part.text;
      const char* text = static_cast<const char*>(v.pointer);
      // A null buffer or source copies nothing, yet the call still returns 0.
      if (t.text == nullptr || text == nullptr) break;
      // The buffer holds text_limit + 1 bytes (the scratch buffer 256).
      std::size_t room =
          t.text == text_scratch_buffer() ? text_scratch_size : static_cast<std::size_t>(t.text_limit) + 1;
      // A text_limit of -1 gives a room of 0, and room - 1 would then wrap to a huge count.
      if (room == 0) break;
      // With a text_limit of 10 the room is 11: at most 10 characters and the terminator. strncpy
      // fills the rest with zeros after a short text, so the buffer must really have the full
      // room.
      std::strncpy(t.text, text, room - 1);
      t.text[room - 1] = '\0';
      break;
    }
    default: return -1;
  }
  return 0;
}
