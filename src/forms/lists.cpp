/*
 * Builds and runs the list fields of the forms, each a list_part record paired with a list box
 * control that shows it. The two add functions end in create_list_field, which measures the items,
 * places the field, makes the control and fills it. After that list_enter, list_key and list_leave
 * serve the keyboard and list_notification the mouse, and both routes share the same pick helpers.
 * The highlight is the row under the cursor, while chosen and the caller's selection variable hold
 * the stored pick. Since a hook may take the field away, the record is looked up again before it
 * is used after one.
 */
#include "forms/lists.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/input.h"
#include "forms/keys.h"
#include "forms/layout.h"
#include "forms/paint.h"
#include "forms/prompts.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "shell/memory.h"
#include "shell/metrics.h"

using namespace platform;
using namespace form_layout;

namespace {
// Gives null both for a missing field and for a field of another kind, so one test in the caller
// covers both cases.
list_part* list_of(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  return f != nullptr && f->kind == FIELD_LIST ? &f->part.list : nullptr;
}

// A position counts along the window's order array, while a slot indexes the field record itself.
// An unknown window or a position outside 0 to field_count - 1 gives -1.
std::int16_t slot_of_position(std::int16_t window, std::int16_t position) {
  window_record* w = window_at(window);
  if (w == nullptr || position < 0 || position >= w->field_count) return -1;
  return w->order[position];
}

// The item array ends with a null pointer; a null array counts as empty.
std::int16_t count_items(char** items) {
  std::int16_t n = 0;
  while (items != nullptr && items[n] != nullptr) ++n;
  return n;
}

// The limit is a count, so the last row is one less. An empty list gives 0 rather than -1, and
// select_list_item then refuses that row because it is not below the limit.
std::int16_t last_selectable(const list_part& l) { return static_cast<std::int16_t>(std::max(l.select_limit - 1, 0)); }

// The page ends at its last row or at the select limit, whichever comes first: with top_row 4, 5
// visible rows and a limit of 7, min(9, 7) - 1 gives row 6.
std::int16_t last_visible(const list_part& l) {
  int end = std::min(l.top_row + l.visible_rows, static_cast<int>(l.select_limit));
  return static_cast<std::int16_t>(std::max(end - 1, 0));
}

int row_height(bool owner_drawn) { return current().line_height(1) + (owner_drawn ? list_row_extra : 0); }

// Pixels of n dialog base units across, from the list font's average character.
int dialog_units(int n) {
  // A horizontal dialog unit is a quarter of the average character width: at 7 pixels, 8 units are
  // 8 * 7 / 4 = 14 pixels. The floor of 1 keeps the tab stops above zero when no metrics are
  // available.
  TextMetrics m = current().screen_font_metrics(1);
  return n * std::max(m.average_char_width, 1) / 4;
}

// Text without tabs is measured in the caller's font. A tabbed main-list line is as wide as
// whichever of its two columns reaches further right, and other tabbed text is measured on a
// device context with the tab stops the list uses.
int measure_tabbed(const std::string& text, bool main_list, int font_code) {
  auto& ui = current();
  if (text.find('\t') == std::string::npos) return ui.text_width(font_code, text);
  if (main_list) {
    // As its rows are drawn, in the list's own font (bold on large screens):
    // the line's text after the arrow, its summary at the second column.
    return std::max(main_list_text_left + ui.text_width(1, text.substr(0, text.find('\t'))),
                    layout_word(LAYOUT_SECOND_COLUMN) + ui.text_width(1, text.substr(text.rfind('\t') + 1)));
  }
  Handle frame = ui.frame_window();
  DC dc = frame != 0 ? ui.get_dc(frame) : 0;
  // Without a device context the tabs cannot be laid out, so the plain width of the text has to
  // do.
  if (dc == 0) return ui.text_width(1, text);
  FontSpec font_spec;
  TextMetrics m = ui.screen_font_metrics(1);
  if (m.height > 0) font_spec.height = m.height - m.internal_leading;  // the character height
  FontHandle font = ui.create_font(font_spec);
  FontHandle old = ui.select_font(dc, font);
  std::vector<int> stops;
  if (main_list) {
    stops.push_back(layout_word(LAYOUT_SECOND_COLUMN));
  } else {
    for (int s : {8, 16, 24, 32, 40}) stops.push_back(dialog_units(s));
  }
  int width = ui.tabbed_text_extent(dc, text, stops);
  // The old font goes back into the device context before the new one is deleted, because a font
  // must not be deleted while it is selected.
  ui.select_font(dc, old);
  ui.delete_font(font);
  ui.release_dc(frame, dc);
  return width;
}

// A list box has no call to replace a string, so an existing row is deleted and inserted again. A
// row at or past the end is appended, so a new list must be filled in ascending order for rows and
// items to agree.
void write_item_string(Handle control, int item, const std::string& text) {
  auto& ui = current();
  if (control == 0) return;
  int current_row = ui.list_current(control);
  if (item < ui.list_count(control)) {
    ui.list_delete_string(control, item);
    ui.list_insert_string(control, item, text);
  } else {
    ui.list_add_string(control, text);
  }
  // Deleting the current row loses the control's selection, so it is put back for rows at or after
  // the changed one. With no selection current_row is -1, which is below every item, and nothing
  // is restored.
  if (current_row >= item) ui.list_set_current(control, current_row);
}

// Picks the highlighted item of a single-choice list: it becomes the chosen
// item and the selection, carrying the only mark.
void pick_single(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  list_part& l = f->part.list;
  std::int16_t item = l.highlight;
  if (item < 0) return;
  // The earlier pick is read before store_list_selection overwrites it; the last line needs it to
  // set value to 1 for a changed choice and 0 for the same one.
  std::int16_t old = l.selection != nullptr ? *l.selection : l.chosen;
  if (l.marks != nullptr) {
    // Item i has its mark at marks[i + 1], since marks[0] holds the number of marks. Only rows
    // whose mark changes are written again, normally the old pick and the new one.
    for (int i = 0; i < l.item_count; ++i) {
      std::int16_t mark = i == item ? 1 : 0;
      if (l.marks[i + 1] != mark) {
        l.marks[i + 1] = mark;
        refresh_list_item(window, slot, static_cast<std::int16_t>(i));
      }
    }
    l.marks[0] = 1;
  }
  store_list_selection(window, slot, item);
  f->value = old != item ? 1 : 0;
}

// The hook's result decides whether the caller goes on: 0 stops it. A list without a hook gives 1,
// so the default action follows.
std::int16_t run_pick_hook(std::int16_t window, std::int16_t slot, std::int16_t item) {
  list_part* l = list_of(window, slot);
  if (l == nullptr || l->on_pick == nullptr) return 1;
  return l->on_pick(window, slot, item);
}

void pick_with_edge_navigation(std::int16_t window, std::int16_t slot, input_event* event) {
  list_part& l = *list_of(window, slot);
  // The pick is stored before the hook runs, so the hook already finds the new value in the
  // selection variable.
  store_list_selection(window, slot, l.highlight);
  if (run_pick_hook(window, slot, l.highlight) == 0) return;
  // The hook may have removed the field, so the record is fetched again and l is not used from
  // here on. The highlight is read afresh too, as the hook may have moved it.
  list_part* after = list_of(window, slot);
  if (after == nullptr) return;
  // A pick moves the highlight down one row, and on the last selectable row it leaves for the next
  // field.
  if (after->highlight < last_selectable(*after)) {
    select_list_item(window, slot, static_cast<std::int16_t>(after->highlight + 1));
  } else {
    store_list_selection(window, slot, last_selectable(*after));
    focus_next_field(window, event);
  }
}

// Runs the insert or delete routine on the highlighted item. The key counts as handled in both
// cases: without a routine it only beeps, and the routine's own result is not passed on.
std::int16_t item_command(std::int16_t window, std::int16_t slot, item_routine routine) {
  list_part& l = *list_of(window, slot);
  if (routine == nullptr) {
    error_beep();
    return 1;
  }
  store_list_selection(window, slot, l.highlight);
  routine(window, slot, l.highlight);
  return 1;
}

std::int16_t list_enter(std::int16_t window, std::int16_t slot, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 0;
  list_part& l = f->part.list;
  f->value = 0;
  f->focus_state = 1;
  if (window != main_list_window) set_status_mode(l.multiple ? 2 : l.on_insert_item != nullptr ? 7 : 5);
  // Several multiple-choice lists can share a window. Entering one clears the highlight of the
  // others, in the record and in the control, so that a single row looks current; their marks stay
  // as they are.
  if (l.multiple) {
    window_record* w = window_at(window);
    for (std::int16_t p = 0; p < w->field_count; ++p) {
      field_record* other = field_at_position(window, p);
      if (other == nullptr || other == f || other->kind != FIELD_LIST || !other->part.list.multiple) continue;
      other->part.list.highlight = -1;
      if (other->control != 0) current().list_set_current(other->control, -1);
    }
  }
  // Entry starts at the chosen item, or at the top of the page when nothing has been chosen.
  std::int16_t row = l.chosen >= 0 ? l.chosen : l.top_row;
  bool edge = l.multiple || ((l.list_style & LIST_EDGE_NAVIGATION) && !(l.list_style & LIST_KEEP_HIGHLIGHT));
  // Neighbouring lists behave like one long column: keys that move forward enter at the first
  // visible row, keys that move back at the last visible one. Entry by mouse or without an event
  // keeps the row found above.
  if (edge && event != nullptr && event->type == EVENT_KEY) {
    switch (event->key) {
      case KEY_TAB:
      case KEY_ENTER:
      case KEY_DELETE:
      case KEY_DOWN:
      case KEY_RIGHT: row = l.top_row; break;
      case KEY_LEFT:
      case KEY_UP:
      case KEY_BACKTAB: row = last_visible(l); break;
      default: break;
    }
  }
  select_list_item(window, slot, row);
  // select_list_item sets the focus only when the control's row changes, so the focus is set here
  // as well for a row that was already current. During nested focus changes it is left alone.
  if (f->control != 0 && focus_nesting == 0) current().set_focus(f->control);
  return 1;
}

std::int16_t list_leave(std::int16_t window, std::int16_t slot, input_event*) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 1;
  list_part& l = f->part.list;
  // For a single-choice list, leaving either commits the highlighted row as the pick or drops the
  // highlight, depending on LIST_KEEP_HIGHLIGHT. Multiple-choice lists skip this, because their
  // result is in the marks.
  if (!l.multiple) {
    if (l.list_style & LIST_KEEP_HIGHLIGHT) {
      if (l.highlight >= 0) store_list_selection(window, slot, l.highlight);
    } else {
      l.highlight = -1;
    }
    // The first marked item becomes the starting row for the next entry, provided it is on the
    // visible page. If it is scrolled out of sight, chosen keeps its value and the search ends all
    // the same.
    if (!(l.list_style & LIST_EDGE_NAVIGATION) && l.marks != nullptr) {
      for (int i = 0; i < l.item_count; ++i)
        if (l.marks[i + 1]) {
          if (i >= l.top_row && i < l.top_row + l.visible_rows) l.chosen = static_cast<std::int16_t>(i);
          break;
        }
    }
  }
  f->focus_state = 0;
  if (!(l.list_style & LIST_KEEP_HIGHLIGHT) && f->control != 0) current().list_set_current(f->control, -1);
  return 1;
}

// Returns 1 when the event is used up here and 0 when the caller is to act on it. Many keys depend
// on two properties: multiple choice, and edge navigation, where moving out of the list also
// stores a row.
std::int16_t list_key(std::int16_t window, std::int16_t slot, input_event* event) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 0;
  if (event->type == EVENT_PICK) return 1;
  if (event->type != EVENT_KEY) return 0;
  list_part& l = f->part.list;
  bool edge = (l.list_style & LIST_EDGE_NAVIGATION) != 0;
  std::int16_t h = l.highlight;
  std::int16_t last = last_selectable(l);
  switch (event->key) {
    case KEY_TAB:
      // With edge navigation Tab skips the rest of the page: the last visible row is stored and
      // the focus moves on. A multiple-choice list notes that row as chosen and leaves the move to
      // the caller.
      if (edge && !l.multiple) {
        store_list_selection(window, slot, last_visible(l));
        focus_next_field(window, event);
        return 1;
      }
      if (l.multiple) l.chosen = last_visible(l);
      return 0;
    case KEY_RIGHT:
      if (edge && !l.multiple) {
        store_list_selection(window, slot, last_visible(l));
        focus_next_field(window, event);
        return 1;
      }
      return 0;
    case KEY_LEFT:
    case KEY_BACKTAB:
      // The mirror image of Tab: the first visible row is stored before going back, so each
      // direction leaves the pick at the edge it passed.
      if (edge && !l.multiple) {
        store_list_selection(window, slot, l.top_row);
        focus_previous_field(window, event);
        return 1;
      }
      if (l.multiple) l.chosen = l.top_row;
      return 0;
    case KEY_ENTER:
      if (edge) {
        pick_with_edge_navigation(window, slot, event);
        return 1;
      }
      // Enter marks the row and steps down, so repeated presses mark a run of items. On the last
      // selectable row it returns 0 and the caller handles the key.
      if (l.multiple) {
        if (h >= 0) set_list_item_mark(window, slot, h, 1);
        if (h >= last) return 0;
        select_list_item(window, slot, static_cast<std::int16_t>(h + 1));
        return 1;
      }
      {
        // A plain single-choice list picks the row first and then asks the hook. Enter is used up
        // here only if a hook returned 0; otherwise the caller still gets it.
        bool has_hook = l.on_pick != nullptr;
        pick_single(window, slot);
        return run_pick_hook(window, slot, h) == 0 && has_hook ? 1 : 0;
      }
    // The highlight returns to the stored pick, or disappears when chosen is -1, and the 0 lets
    // the caller handle Esc as well.
    case KEY_ESC: select_list_item(window, slot, l.chosen); return 0;
    // Space toggles the mark in a multiple-choice list. In other lists it is swallowed without
    // effect.
    case KEY_SPACE:
      if (l.multiple && h >= 0 && l.marks != nullptr)
        set_list_item_mark(window, slot, h, static_cast<std::int16_t>(l.marks[h + 1] ? 0 : 1));
      return 1;
    case KEY_DELETE:
      // The counterpart of Enter: it takes the mark off and steps down, and after the last
      // selectable row it goes to the next field. In single-choice lists the key deletes an item
      // through the list's routine.
      if (l.multiple) {
        if (h >= 0) set_list_item_mark(window, slot, h, 0);
        if (h >= last) {
          focus_next_field(window, event);
        } else {
          select_list_item(window, slot, static_cast<std::int16_t>(h + 1));
        }
        return 1;
      }
      return item_command(window, slot, l.on_delete_item);
    case KEY_INSERT: return item_command(window, slot, l.on_insert_item);
    case KEY_F2:
      if (l.on_edit_item == nullptr) {
        error_beep();
        return 1;
      }
      l.on_edit_item(window, slot, h);
      // The edit routine may remove the field or lower its select limit. The record is therefore
      // fetched again, and a highlight that now lies past the limit is pulled back to the last
      // selectable row.
      if (list_part* after = list_of(window, slot); after != nullptr && after->highlight >= after->select_limit)
        select_list_item(window, slot, last_selectable(*after));
      return 1;
    case KEY_PGDN:
      // While items remain below the page the highlight moves down by one page: from row 2 with 5
      // visible rows it goes to row 7, but not past the last selectable row. On the final page it
      // goes straight to that last row.
      if (l.top_row < l.item_count - l.visible_rows) {
        select_list_item(window, slot, static_cast<std::int16_t>(std::min<int>(h + l.visible_rows, last)));
      } else {
        select_list_item(window, slot, last);
      }
      return 1;
    case KEY_PGUP:
      // A page up from a scrolled list stops at row 0; when the first page already shows, the
      // highlight jumps to row 0.
      if (l.top_row != 0) {
        select_list_item(window, slot, static_cast<std::int16_t>(std::max(h - l.visible_rows, 0)));
      } else {
        select_list_item(window, slot, 0);
      }
      return 1;
    case KEY_DOWN:
      // Down past the end leaves the list instead of wrapping round. An empty list, with its
      // highlight at -1 and last at 0, does not take this branch; select_list_item refuses row 0
      // there.
      if (h >= last) {
        if (edge) store_list_selection(window, slot, last_visible(l));
        focus_next_field(window, event);
      } else {
        select_list_item(window, slot, static_cast<std::int16_t>(h + 1));
      }
      return 1;
    case KEY_UP:
      // Up leaves the list from the first row, and also when no row is highlighted, since -1
      // passes this test too.
      if (h <= 0) {
        if (edge) store_list_selection(window, slot, l.top_row);
        focus_previous_field(window, event);
      } else {
        select_list_item(window, slot, static_cast<std::int16_t>(h - 1));
      }
      return 1;
    case KEY_HOME: select_list_item(window, slot, 0); return 1;
    case KEY_END: select_list_item(window, slot, last); return 1;
    case -59:
    case -35: return 0;
    // Unlisted keys count as handled, so a stray letter has no effect beyond the list.
    default: return 1;
  }
}

// The list box control shows the rows, so the field's own paint handler has nothing to draw.
std::int16_t list_paint(std::int16_t, std::int16_t, input_event*) { return 0; }

// The standard icon a window's icon number names, at the window's icon place.
void draw_window_icon_field(std::int16_t window, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {
  window_record* w = window_at(window);
  // Without an icon number or a current draw context there is nothing to draw. The routine ignores
  // the slot and rectangle it is given, because the window record holds the icon's place.
  if (w == nullptr || w->icon == 0 || current_draw_dc == 0) return;
  current().draw_system_icon(current_draw_dc, system_icon_of(w->icon), w->icon_x, w->icon_y);
}
}  // namespace

// Shortens a text from its end until it fits. With characters 6 pixels wide and a width of 60,
// "Annuity rate" needs 72: the first loop leaves "Annuity ra", the second goes on until the dots
// fit too, and "Annuity..." results at exactly 60.
std::string cut_item_text(const char* text, int width, bool main_list, int font) {
  std::string s = text != nullptr ? text : "";
  // A width of 0 or less means no limit, so such a text is returned whole, as is one that already
  // fits.
  if (width <= 0 || measure_tabbed(s, main_list, font) <= width) return s;
  std::string dropped;
  while (!s.empty() && measure_tabbed(s, main_list, font) > width) {
    // The cut characters are collected in their original order, because the test below must know
    // whether anything but blanks was lost.
    dropped.insert(dropped.begin(), s.back());
    s.pop_back();
  }
  // Measured with the dots, so that rounding of the two widths cannot pass the width.
  while (!s.empty() && measure_tabbed(s + "...", main_list, font) > width) {
    dropped.insert(dropped.begin(), s.back());
    s.pop_back();
  }
  // Only blanks were cut, and the text fits without them: no "...".
  bool blanks_only = std::all_of(dropped.begin(), dropped.end(), [](char c) { return c == ' ' || c == '\t'; }) &&
                     (s.empty() || s.back() == ' ' || s.back() == '\t');
  if (!blanks_only) s += "...";
  return s;
}

// Puts a field's list part into its empty state and installs the four handlers that make the field
// act as a list. The item and mark pointers are overwritten, not freed, so earlier arrays remain
// the caller's concern.
void init_list_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return;
  list_part& l = f->part.list;
  f->caption = "";
  l.items = nullptr;
  l.marks = nullptr;
  l.hot_keys = nullptr;
  l.item_count = l.visible_rows = l.select_limit = 0;
  l.top_row = 0;
  // Row 0 is a real item, so -1 stands for "none" in both chosen and highlight.
  l.chosen = -1;
  l.highlight = -1;
  l.item_text_width = 0;
  l.list_style = 0;
  l.spare_2 = -1;
  l.on_pick = l.on_edit_item = l.on_insert_item = l.on_delete_item = nullptr;
  f->control = 0;
  f->focus_state = 0;
  f->on_enter = list_enter;
  f->on_leave = list_leave;
  f->on_event = list_key;
  f->on_paint = list_paint;
}

// Creates a field drawn by a routine and returns its slot, not its position. A null routine
// selects the window's standard icon. With fill set the field takes the whole window, otherwise it
// keeps the rectangle given here.
std::int16_t add_icon_field(std::int16_t window, std::int16_t left, std::int16_t top, std::int16_t width,
                            std::int16_t height, std::int16_t fill, std::int16_t value, draw_routine routine) {
  std::int16_t slot = create_field(window, FIELD_ICON, left, top, static_cast<std::int16_t>(left + width),
                                   static_cast<std::int16_t>(top + height));
  field_record* f = field_at(window, slot);
  if (f == nullptr) return slot;
  f->part.icon.icon_value = value;
  set_window_property(PROP_DRAW_ROUTINE, window, slot,
                      property_value::of_routine(routine != nullptr ? routine : draw_window_icon_field));
  if (fill) {
    set_window_property(PROP_FONT, window, slot, 1);
    set_window_property(PROP_FIT_TO_TEXT, window, slot, 1);
    set_window_property(PROP_PLACEMENT, window, slot, PLACE_WHOLE_WINDOW);
  } else {
    set_window_property(PROP_PLACEMENT, window, slot, PLACE_OWN_RECT);
  }
  return slot;
}

std::int16_t measure_list_items(std::int16_t window, char** items, std::int16_t rows, std::int16_t multiple,
                                std::int16_t style, std::int16_t* scroll_extra, std::int16_t* indent) {
  // The indent is the room left of the text. The tests run in order, so a multiple-choice list or
  // one without edge navigation takes 16 even in the opening window.
  int in = 7;
  if (multiple || !(style & LIST_EDGE_NAVIGATION)) {
    in = 16;
  } else if (window == opening_window_id) {
    in = 24;
  } else if (style & LIST_FLAT) {
    in = 26;
  }
  int widest = 0;
  for (int i = 0; items != nullptr && items[i] != nullptr; ++i)
    widest = std::max(widest, current().text_width(style & LIST_FIXED_PITCH ? 2 : 1, items[i]));
  if (style & LIST_SECOND_FONT) widest += list_first_font_extra;
  // Room for a scroll bar is added only if there are more items than rows; a list that fits
  // exactly gets none.
  int extra = count_items(items) > rows ? current().scroll_bar_width() : 0;
  if (scroll_extra != nullptr) *scroll_extra = static_cast<std::int16_t>(extra);
  if (indent != nullptr) *indent = static_cast<std::int16_t>(in);
  // Example: indent 16, widest text 100 and a 17-pixel scroll bar give 16 + 100 + 16 + 17 = 149. A
  // null item array is allowed and serves callers that want just the indent.
  return static_cast<std::int16_t>(in + widest + 16 + extra);
}

// Builds the whole field and returns its position in the window, not its slot, or -1 on failure.
// The sequence is fixed: settle the width, lay out prompt and field, set the properties, create
// the control, then fill it.
std::int16_t create_list_field(std::int16_t window, std::int16_t* selection, std::int16_t* marks, const char* prompt,
                               char** items, std::int16_t multiple, std::int16_t rows, std::int16_t style,
                               field_handler before_enter, field_handler after_leave, item_routine on_pick,
                               std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left,
                               std::int16_t width, std::int16_t width_is_maximum) {
  window_record* w = window_at(window);
  if (w == nullptr) return -1;
  std::int16_t extra = 0, indent = 0;
  int measured = measure_list_items(window, items, rows, multiple, style, &extra, &indent);
  int inner_right = w->saved_right - w->saved_left - right_margin;
  // A given left edge with width -1 means "use the rest of the line", unless the width is to be
  // read as a maximum.
  if (control_left >= 0 && width == -1 && !width_is_maximum)
    width = static_cast<std::int16_t>(inner_right - control_left);
  // A positive width replaces the measured one; when it is a maximum, it does so only if it is
  // smaller.
  if (width > 0 && (!width_is_maximum || width < measured)) measured = width;
  // A negative left edge asks for right alignment: the list ends at the inner right margin, but
  // does not start left of 0.
  if (control_left < 0) control_left = static_cast<std::int16_t>(std::max(inner_right - measured, 0));
  if ((style & LIST_FIXED_PITCH) && control_left + measured > inner_right) {
    // A column cut short would stand under no head: the window widens
    // within the frame.
    const int outer = w->right - w->left;
    // The window grows by exactly the overhang: with an inner edge of 400, a left edge of 100 and
    // 360 pixels of list, that is 60. The frame's client width caps the growth, and the inner max
    // keeps a window that is already wider from shrinking.
    widen_window(window,
                 std::min(outer + control_left + measured - inner_right, std::max<int>(outer, frame_client_width)));
    // Widening may change the saved edges, so the inner edge is worked out again; whatever still
    // overhangs is cut off below.
    inner_right = w->saved_right - w->saved_left - right_margin;
  }
  if (control_left + measured > inner_right) measured = inner_right - control_left;
  std::int16_t slot = -1, number = -1;
  // The cursor is noted before the prompt is added, so that the new position further down cannot
  // fall above the place where this field began.
  int cursor = layout_cursor;
  add_prompted_control(window, &slot, &number, FIELD_LIST, prompt, 0, help_id, prompt_left, control_left);
  field_record* f = field_at(window, slot);
  if (f == nullptr) return -1;
  list_part& l = f->part.list;
  std::int16_t n = count_items(items);
  set_window_property(PROP_LIST_MARKS, window, slot, property_value::of_word_and_pointer(multiple, marks));
  set_window_property(PROP_LIST_ITEMS, window, slot, property_value::of_pointer(items));
  // A short list gets just as many rows as it has items, and a longer one scrolls.
  set_window_property(PROP_LIST_VISIBLE_ROWS, window, slot, std::min(n, rows));
  set_window_property(PROP_LIST_ITEM_COUNT, window, slot, n);
  set_window_property(PROP_LIST_SELECTION, window, slot, property_value::of_pointer(selection));
  set_window_property(PROP_LIST_CHOSEN, window, slot, selection != nullptr ? *selection : -1);
  set_window_property(PROP_BEFORE_ENTER, window, slot, property_value::of_routine(before_enter));
  set_window_property(PROP_AFTER_LEAVE, window, slot, property_value::of_routine(after_leave));
  l.list_style = style;
  l.on_pick = on_pick;
  // Both calls walk item_count and the hot keys, so they follow the properties above. If a list
  // has both styles, numbering runs last and wins.
  if (style & LIST_NO_HOTKEYS) clear_list_hotkeys(window, number);
  if (style & LIST_NUMBERED) number_list_hotkeys(window, number);
  // Plain system drawing is left to single-choice lists with edge navigation and no special look;
  // all others, and the main list, are owner-drawn.
  bool owner = multiple || (style & (LIST_FLAT | LIST_SECOND_FONT | LIST_FIXED_PITCH)) ||
               !(style & LIST_EDGE_NAVIGATION) || window == main_list_window;
  int pitch = row_height(owner);
  // Half a row and the field spacing are kept free under the list: top 100 with 5 rows of 18
  // pixels gives 100 + 90 + 9 + 6 = 205. The next line takes the lowest of prompt, list and old
  // cursor, so a tall prompt is not overlapped.
  int bottom = f->top + l.visible_rows * pitch + pitch / 2 + field_spacing;
  layout_cursor = static_cast<std::int16_t>(std::max<int>(layout_cursor, std::max(bottom, cursor)) - 5);
  f->right = f->saved_right = static_cast<std::int16_t>(control_left + measured);
  // At the measured width this leaves the indent, the widest text and the scroll bar, so untabbed
  // items are not shortened unless the list was made narrower.
  l.item_text_width = static_cast<std::int16_t>(measured - 16);
  std::uint32_t control_style = WS_BORDER | WS_TABSTOP | LBS_NOTIFY | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS |
                                WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS;
  if (owner) control_style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  if (window == main_list_window || (style & LIST_FLAT)) control_style &= ~static_cast<std::uint32_t>(WS_BORDER);
  // The control is as tall as its visible rows are drawn (an owner-drawn row
  // is as tall as the window measures it), so no part of a further row shows.
  const int drawn = owner && window != main_list_window ? dialog_line_height(window) : pitch;
  // The control's id carries the slot, and slot_of_command turns it back when a notification
  // arrives. The 2 extra pixels of height are counted again in shorten_list_field.
  f->control = current().create_control(ControlKind::list_box, w->hwnd, CMD_FIELD_BASE + slot, control_style, "",
                                        f->left + 1, f->top + 4, measured, l.visible_rows * drawn + 2);
  // Items go in from first to last, because write_item_string appends each one that the control
  // does not hold yet.
  for (std::int16_t i = 0; i < n; ++i) refresh_list_item(window, slot, i);
  // A single-choice list with a chosen item shows no highlight until it is entered; list_enter
  // then puts it on that item.
  if (!multiple && l.chosen >= 0) l.highlight = -1;
  // This comes after the filling, as an empty control has no rows to scroll to.
  if (f->control != 0) current().list_set_top(f->control, l.top_row);
  return number;
}

// Adds a list whose rows, style and choice mode the caller sets. Marks passed in are used as they
// stand, unlike in add_list_field, which rewrites them from the selection.
std::int16_t add_list_field_custom(std::int16_t window, std::int16_t* selection, std::int16_t* marks,
                                   const char* prompt, char** items, std::int16_t multiple, std::int16_t rows,
                                   std::int16_t style, field_handler before_enter, field_handler after_leave,
                                   item_routine on_pick, std::int16_t help_id, std::int16_t prompt_left,
                                   std::int16_t control_left) {
  std::int16_t n = count_items(items);
  if (marks == nullptr) {
    // One word more than there are items, because item i is marked at index i + 1; calloc clears
    // the rest. The style flag records that the field, not the caller, owns this array.
    marks = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(std::int16_t)));
    style = static_cast<std::int16_t>(style | LIST_OWNS_MARKS);
    for (int i = 0; marks != nullptr && i < n; ++i) marks[i + 1] = selection != nullptr && *selection == i ? 1 : 0;
  }
  return create_list_field(window, selection, marks, prompt, items, multiple, rows, style, before_enter, after_leave,
                           on_pick, help_id, prompt_left, control_left, -1, 1);
}

// Adds a plain single-choice list of at most plain_list_rows rows. The marks are rebuilt from the
// selection variable even when the caller supplies the array, so old contents do not survive.
std::int16_t add_list_field(std::int16_t window, std::int16_t* selection, std::int16_t* marks, const char* prompt,
                            char** items, field_handler before_enter, field_handler after_leave, item_routine on_pick,
                            std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left) {
  std::int16_t n = count_items(items);
  std::int16_t style = 0;
  if (marks == nullptr) {
    marks = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(std::int16_t)));
    style = LIST_OWNS_MARKS;
  }
  if (marks != nullptr) {
    marks[0] = 0;
    for (int i = 0; i < n; ++i) marks[i + 1] = selection != nullptr && *selection == i ? 1 : 0;
  }
  // Width -1 together with the maximum flag means the list takes its measured width, with no cap
  // but the window's.
  return create_list_field(window, selection, marks, prompt, items, 0, plain_list_rows, style, before_enter,
                           after_leave, on_pick, help_id, prompt_left, control_left, -1, 1);
}

void clear_list_hotkeys(std::int16_t window, std::int16_t position) {
  list_part* l = list_of(window, slot_of_position(window, position));
  if (l == nullptr || l->hot_keys == nullptr) return;
  // A hot key is kept as the index of a character in the item's text, so 0 is the first letter and
  // -1 means none.
  for (int i = 0; i < l->item_count; ++i) l->hot_keys[i] = -1;
}

void set_list_hotkeys(std::int16_t window, std::int16_t position, const std::int16_t* positions) {
  list_part* l = list_of(window, slot_of_position(window, position));
  if (l == nullptr || l->hot_keys == nullptr || positions == nullptr) return;
  // The caller's array must hold one entry for each item; the entries are copied without a check
  // against the text length.
  for (int i = 0; i < l->item_count; ++i) l->hot_keys[i] = positions[i];
}

void number_list_hotkeys(std::int16_t window, std::int16_t position) {
  list_part* l = list_of(window, slot_of_position(window, position));
  if (l == nullptr || l->hot_keys == nullptr) return;
  // The first nine items answer to their first character. From the tenth on a number has two
  // digits, which a single key cannot express, so those items get none.
  for (int i = 0; i < l->item_count; ++i) l->hot_keys[i] = static_cast<std::int16_t>(i < 9 ? 0 : -1);
}

void set_list_hotkey(std::int16_t window, std::int16_t position, std::int16_t item, std::int16_t at) {
  list_part* l = list_of(window, slot_of_position(window, position));
  if (l == nullptr || l->hot_keys == nullptr || item < 0 || item >= l->item_count) return;
  l->hot_keys[item] = at;
}

// Gives each item a letter in three passes, from the best place to the least good. For "Annuity
// trust", "Unitrust" and "Annual gift" with no wishes, the second pass gives A and U to the first
// two; A is then held, so the third gets the g at index 7. Items that find no letter keep -1.
void assign_list_hotkeys(std::int16_t window, std::int16_t position, const char* wanted) {
  list_part* l = list_of(window, slot_of_position(window, position));
  if (l == nullptr || l->hot_keys == nullptr || l->items == nullptr) return;
  int n = l->item_count;
  std::vector<int> keys(static_cast<std::size_t>(n), -1);
  auto text = [&](int i) -> const char* { return l->items[i] != nullptr ? l->items[i] : ""; };
  auto key_char = [&](int i) {
    return std::tolower(static_cast<unsigned char>(text(i)[keys[static_cast<std::size_t>(i)]]));
  };
  // Tells whether another item below upto already uses the letter, ignoring case. The test for a
  // key of at least 0 must stand before key_char, which would otherwise index the text with -1.
  auto held = [&](int c, int except, int upto) {
    c = std::tolower(c);
    for (int j = 0; j < upto; ++j)
      if (j != except && keys[static_cast<std::size_t>(j)] >= 0 && key_char(j) == c) return true;
    return false;
  };
  auto word_starts = [&](int i) {
    std::vector<int> starts;
    const char* s = text(i);
    for (int k = 0; s[k] != '\0'; ++k)
      if (!std::isspace(static_cast<unsigned char>(s[k])) &&
          (k == 0 || std::isspace(static_cast<unsigned char>(s[k - 1]))))
        starts.push_back(k);
    return starts;
  };
  // Pass 1: the letters asked for, unless an earlier item holds the letter.
  for (int i = 0; wanted != nullptr && i < n; ++i) {
    int want = static_cast<unsigned char>(wanted[i]);
    // A zero character means no wish for that item and does not end the string, so wanted must
    // supply a character for each item.
    if (want == 0 || held(want, i, i)) continue;
    const char* s = text(i);
    // A word's initial is preferred; the letter is looked for inside the words only if no word
    // starts with it.
    for (int k : word_starts(i))
      if (std::tolower(static_cast<unsigned char>(s[k])) == std::tolower(want)) {
        keys[static_cast<std::size_t>(i)] = k;
        break;
      }
    if (keys[static_cast<std::size_t>(i)] < 0)
      for (int k = 0; s[k] != '\0'; ++k)
        if (std::tolower(static_cast<unsigned char>(s[k])) == std::tolower(want)) {
          keys[static_cast<std::size_t>(i)] = k;
          break;
        }
  }
  // Pass 2: initials of words that no other item holds.
  for (int i = 0; i < n; ++i) {
    if (keys[static_cast<std::size_t>(i)] >= 0) continue;
    for (int k : word_starts(i))
      if (!held(static_cast<unsigned char>(text(i)[k]), i, n)) {
        keys[static_cast<std::size_t>(i)] = k;
        break;
      }
  }
  // Pass 3: any letter or digit that no other item holds.
  for (int i = 0; i < n; ++i) {
    if (keys[static_cast<std::size_t>(i)] >= 0) continue;
    const char* s = text(i);
    for (int k = 0; s[k] != '\0'; ++k)
      if (std::isalnum(static_cast<unsigned char>(s[k])) && !held(static_cast<unsigned char>(s[k]), i, n)) {
        keys[static_cast<std::size_t>(i)] = k;
        break;
      }
  }
  // The working copy is written back only when all passes are done, replacing any earlier hot
  // keys.
  for (int i = 0; i < n; ++i) l->hot_keys[i] = static_cast<std::int16_t>(keys[static_cast<std::size_t>(i)]);
}

// Moves the highlight, scrolls if needed and brings the control into line with the record; -1
// removes the highlight. A row at or past the select limit is refused and changes nothing.
void select_list_item(std::int16_t window, std::int16_t slot, std::int16_t c) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_LIST) return;
  list_part& l = f->part.list;
  if (c < -1 || c >= l.select_limit) return;
  if (c != -1 && (c < l.top_row || c >= l.top_row + l.visible_rows)) {
    if (c == l.top_row - 1 || c == l.top_row + l.visible_rows) {
      // One row past the page: the control scrolls by one, and so does the model.
      l.top_row = static_cast<std::int16_t>(l.top_row + (c < l.top_row ? -1 : 1));
    } else if (c == 0) {
      l.top_row = 0;
    } else if (c == l.select_limit - 1) {
      l.top_row = static_cast<std::int16_t>(std::max(l.select_limit - l.visible_rows, 0));
    } else {
      // A distant row brings up the page that contains it: with 5 visible rows, row 12 gives top
      // 10. The next line stops short of blank rows at the end, so with 23 items row 21 gives
      // min(20, 18) = 18.
      int top = l.visible_rows > 0 ? c / l.visible_rows * l.visible_rows : 0;
      top = std::min(top, l.item_count - l.visible_rows);
      l.top_row = static_cast<std::int16_t>(std::max(top, 0));
    }
    if (f->control != 0) current().list_set_top(f->control, l.top_row);
  }
  l.highlight = c;
  // The control is touched only if its row differs, which avoids needless redrawing and focus
  // changes. While focus changes are nested, the record alone is updated.
  if (f->control != 0 && focus_nesting == 0 && current().list_current(f->control) != c) {
    current().list_set_current(f->control, c);
    if (c >= 0) current().set_focus(f->control);
  }
}

void set_list_selection(std::int16_t window, std::int16_t slot, std::int16_t item) {
  list_part* l = list_of(window, slot);
  if (l == nullptr) return;
  if (l->selection != nullptr) *l->selection = item;
  set_window_property(PROP_LIST_CHOSEN, window, slot, item);
  // Clearing a differing highlight first means that an item which select_list_item refuses leaves
  // no old row highlighted.
  if (l->highlight != item) l->highlight = -1;
  select_list_item(window, slot, item);
}

// Changes the record and the caller's variable but not the highlight or the control, which makes
// it usable while the focus is leaving; set_list_selection is the one that also moves the display.
void store_list_selection(std::int16_t window, std::int16_t slot, std::int16_t item) {
  list_part* l = list_of(window, slot);
  if (l == nullptr) return;
  l->chosen = item;
  if (l->selection != nullptr) *l->selection = item;
}

void reset_list_selection(std::int16_t window, std::int16_t slot) { store_list_selection(window, slot, 0); }

void store_list_selection_last(std::int16_t window, std::int16_t slot) {
  list_part* l = list_of(window, slot);
  // This is the last of all items, not the last selectable one. An empty list stores -1, meaning
  // no choice.
  if (l != nullptr) store_list_selection(window, slot, static_cast<std::int16_t>(l->item_count - 1));
}

std::int16_t get_list_selection(std::int16_t window, std::int16_t slot) {
  list_part* l = list_of(window, slot);
  return l == nullptr || l->selection == nullptr ? -1 : *l->selection;
}

const char* get_list_selection_text(std::int16_t window, std::int16_t slot) {
  list_part* l = list_of(window, slot);
  if (l == nullptr || l->selection == nullptr || l->items == nullptr) return nullptr;
  std::int16_t item = *l->selection;
  // The selection lives in the caller's variable and may hold -1 or an outdated number, so it is
  // checked before it indexes the items.
  return item >= 0 && item < l->item_count ? l->items[item] : nullptr;
}

void set_list_select_limit(std::int16_t window, std::int16_t slot, std::int16_t count) {
  // Rows from the limit on stay visible but cannot be reached: with a limit of 4 and 6 items, rows
  // 4 and 5 are refused by the keyboard and beep on a click.
  if (list_part* l = list_of(window, slot)) l->select_limit = count;
}

// Sets or clears one mark and keeps the count in marks[0] in step: marking the middle of three
// items turns {2, 1, 0, 1} into {3, 1, 1, 1}. A mark of -1 changes nothing and just writes the row
// again.
void set_list_item_mark(std::int16_t window, std::int16_t slot, std::int16_t item, std::int16_t mark) {
  field_record* f = field_at(window, slot);
  list_part* l = list_of(window, slot);
  if (l == nullptr || item < 0 || item >= l->item_count) return;
  if (mark != -1 && l->marks != nullptr && l->marks[item + 1] != mark) {
    l->marks[item + 1] = mark;
    l->marks[0] = static_cast<std::int16_t>(l->marks[0] + (mark ? 1 : -1));
    // The selection variable follows the item marked last; taking a mark off leaves it alone.
    if (mark && l->selection != nullptr) *l->selection = item;
    f->value = 1;
  }
  refresh_list_item(window, slot, item);
}

void refresh_list_item(std::int16_t window, std::int16_t slot, std::int16_t item) {
  field_record* f = field_at(window, slot);
  list_part* l = list_of(window, slot);
  if (l == nullptr || l->items == nullptr || item < 0 || item >= l->item_count || l->items[item] == nullptr) return;
  // The control receives the shortened text while items keeps the full one, so a later change of
  // item_text_width can be applied by refreshing the rows.
  write_item_string(f->control, item,
                    cut_item_text(l->items[item], l->item_text_width, window == main_list_window,
                                  (l->list_style & LIST_FIXED_PITCH) ? 2 : 1));
}

void align_list_heading(std::int16_t window, std::int16_t heading_position, std::int16_t list_position) {
  field_record* head = field_at_position(window, heading_position);
  field_record* list = field_at_position(window, list_position);
  if (head == nullptr || list == nullptr || head->kind != FIELD_TEXT_LINES || list->kind != FIELD_LIST) return;
  std::int16_t indent = 0;
  // Only the indent is wanted here, so no items are passed and the returned width is ignored.
  measure_list_items(window, nullptr, 1, 0, list->part.list.list_style, nullptr, &indent);
  // The control stands a pixel inside the field and has a one-pixel border;
  // its rows' text starts the indent further in.
  const auto left = static_cast<std::int16_t>(list->left + 2 + indent);
  // The width is taken before left is overwritten, so the heading moves without changing size. A
  // list at 40 with an indent of 26 puts the heading at 40 + 2 + 26 = 68.
  const std::int16_t width = static_cast<std::int16_t>(head->right - head->left);
  // Font 2 is the one in which fixed-pitch lists are measured, so the heading's columns have the
  // same character width as the rows beneath.
  set_window_property(PROP_FONT, window, slot_of_position(window, heading_position), 2);
  head->left = head->saved_left = left;
  head->right = head->saved_right = static_cast<std::int16_t>(left + width);
}

void refresh_list_item_at(std::int16_t window, std::int16_t position, std::int16_t item) {
  refresh_list_item(window, slot_of_position(window, position), item);
}

namespace {
// Works on the marks alone: unlike set_list_item_mark it leaves the selection variable and the
// field's changed flag as they were.
void mark_all(std::int16_t window, std::int16_t slot, std::int16_t mark) {
  list_part* l = list_of(window, slot);
  if (l == nullptr || l->marks == nullptr) return;
  for (std::int16_t i = 0; i < l->item_count; ++i)
    if (l->marks[i + 1] != mark) {
      l->marks[i + 1] = mark;
      refresh_list_item(window, slot, i);
    }
  // With every item set alike, the count is either all items or zero.
  l->marks[0] = mark ? l->item_count : 0;
}
}  // namespace

void mark_all_list_items(std::int16_t window, std::int16_t slot) { mark_all(window, slot, 1); }
void unmark_all_list_items(std::int16_t window, std::int16_t slot) { mark_all(window, slot, 0); }

void set_list_text_width(std::int16_t window, std::int16_t slot, std::int16_t pixels) {
  if (list_part* l = list_of(window, slot)) l->item_text_width = pixels;
}

// Gives several lists the widest text width found among them, and on request the same left edge.
// It changes the records and not the existing controls. Positions that do not name a list are
// skipped in both passes.
void match_list_widths(std::int16_t window, const std::int16_t* positions, std::int16_t count, std::int16_t same_left) {
  window_record* w = window_at(window);
  if (w == nullptr || positions == nullptr || count <= 0) return;
  int widest = 0;
  int leftmost = 32767;
  for (int i = 0; i < count; ++i) {
    field_record* f = field_at_position(window, positions[i]);
    if (f == nullptr || f->kind != FIELD_LIST) continue;
    widest = std::max<int>(widest, f->part.list.item_text_width);
    leftmost = std::min<int>(leftmost, f->left);
  }
  int limit = w->saved_right - w->saved_left - right_margin;
  if (!same_left) limit -= leftmost;
  // The common width may not exceed the window's inner width, so one very long item cannot push
  // the group past the margin.
  widest = std::min(widest, limit);
  for (int i = 0; i < count; ++i) {
    field_record* f = field_at_position(window, positions[i]);
    if (f == nullptr || f->kind != FIELD_LIST) continue;
    f->part.list.item_text_width = static_cast<std::int16_t>(widest);
    if (same_left) f->left = f->saved_left = static_cast<std::int16_t>(leftmost);
  }
}

// Takes whole rows off the bottom of a list to win space, and returns the pixels really gained.
// That can be more than was asked for because of rounding, or less when minimum_rows stops it; 0
// means nothing changed.
int shorten_list_field(std::int16_t window, std::int16_t slot, int pixels, int minimum_rows) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_LIST || f->control == 0 || pixels <= 0) return 0;
  list_part& l = f->part.list;
  auto& ui = current();
  Rect at = ui.window_rect(f->control);
  // The row height is worked back from the control itself, less the 2 pixels added at creation:
  // 182 pixels and 10 rows give 18.
  const int pitch = std::max((at.height() - 2) / std::max<int>(l.visible_rows, 1), 1);
  // Rounds up to full rows: 40 pixels at 18 each need (40 + 17) / 18 = 3 rows, so 54 pixels are
  // returned. With a minimum of 8 rows only 2 could go.
  const int rows = std::min((pixels + pitch - 1) / pitch, l.visible_rows - minimum_rows);
  if (rows <= 0) return 0;
  l.visible_rows = static_cast<std::int16_t>(l.visible_rows - rows);
  ui.move_window(f->control, at.left, at.top, at.width(), at.height() - rows * pitch, true);
  if (l.top_row > std::max(l.item_count - l.visible_rows, 0)) {
    l.top_row = static_cast<std::int16_t>(std::max(l.item_count - l.visible_rows, 0));
    ui.list_set_top(f->control, l.top_row);
  }
  return rows * pitch;
}

void sync_list_highlight(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr || f->kind != FIELD_LIST || f->control == 0) return;
  // Copies from the control to the record, the reverse of select_list_item, for when the user has
  // moved the row in the control directly.
  f->part.list.highlight = static_cast<std::int16_t>(current().list_current(f->control));
}

// Turns the list box's messages into the same actions as the keys. A click first has to bring the
// focus to this field, and only then is the row picked or its mark toggled.
void list_notification(std::int16_t window, std::int16_t slot, std::uint16_t notification, input_event* event) {
  field_record* f = field_at(window, slot);
  std::int16_t position = field_position_of_slot(window, slot);
  if (f == nullptr || position < 0 || f->control == 0) return;
  auto& ui = current();
  list_part& l = f->part.list;
  if (notification == LBN_SETFOCUS) {
    // When the control gets the focus while the field is already active, the record takes over the
    // row the control shows.
    if (f->focus_state == 1) select_list_item(window, slot, static_cast<std::int16_t>(ui.list_current(f->control)));
    return;
  }
  if ((notification != LBN_SELCHANGE && notification != LBN_DBLCLK) || window != current_form) return;
  int row = ui.list_current(f->control);
  if (row < 0 || row >= l.item_count) return;
  // The control knows nothing of the select limit, so a click on a row beyond it beeps and falls
  // back to the highlighted row.
  if (row >= l.select_limit) {
    error_beep();
    row = l.highlight;
  }
  std::int16_t moved = 0;
  // Leaving the old field can be refused, and then the click has no further effect here.
  if (!pick_field_for_control(window, 0, position, event, &moved)) return;
  // Entering the field may have moved the highlight to its own starting row, so the clicked row is
  // set again.
  if (moved || ui.list_current(f->control) != row) ui.list_set_current(f->control, row);
  // The focus change runs handlers of other fields, after which this one may no longer exist.
  if ((f = field_at(window, slot)) == nullptr) return;
  sync_list_highlight(window, slot);
  // In a list that keeps its highlight a single click only moves it, and a double click picks.
  // After a key press the row change came from the keyboard, so it must not count as a pick.
  if (((l.list_style & LIST_KEEP_HIGHLIGHT) && notification == LBN_SELCHANGE) || last_input == 1) return;
  if (l.list_style & LIST_EDGE_NAVIGATION) {
    pick_with_edge_navigation(window, slot, event);
  } else if (!l.multiple) {
    // The same order as for Enter: the pick is stored before the hook sees it.
    pick_single(window, slot);
    run_pick_hook(window, slot, l.highlight);
  } else if (l.highlight >= 0 && l.marks != nullptr) {
    // A double click follows the click that toggled the mark already, unless
    // the list keeps its highlight on clicks (then the double click is the toggle).
    if (notification == LBN_DBLCLK && !(l.list_style & LIST_KEEP_HIGHLIGHT)) return;
    set_list_item_mark(window, slot, l.highlight, static_cast<std::int16_t>(l.marks[l.highlight + 1] ? 0 : 1));
  }
}
