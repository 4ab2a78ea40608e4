#include "forms/bars.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "forms/forms.h"
#include "forms/keys.h"
#include "forms/layout.h"
#include "forms/windows.h"

using namespace platform;
using namespace form_layout;

std::int16_t nav_result = NAV_NONE;

namespace {
struct bar_style {
  int top_offset;
  int row_height;
  bool column;
};

bar_style style_of(std::int16_t style) {
  switch (style) {
    case 1: return {button_top_offset, button_row_height_small, false};
    case 2:
    case 3:
    case 4:
    case 5: return {button_top_offset, button_row_height, true};
    default: return {button_top_offset, button_row_height, false};
  }
}

// Left and right edges of a column style in the window's inner width; -1 unset.
void column_edges(std::int16_t style, int inner, int& left, int& right) {
  left = right = -1;
  switch (style) {
    case 3: right = inner - right_margin; break;
    case 4:
      left = inner - right_margin - 160;
      right = inner - right_margin;
      break;
    case 5:
      left = inner - right_margin - column_strip_width;
      right = inner - right_margin;
      break;
    default: break;
  }
}

std::int16_t add_to_order(std::int16_t window, std::int16_t slot) {
  window_record* w = window_at(window);
  w->order[w->field_count] = slot;
  return w->field_count++;
}

std::int16_t nav_press(std::int16_t window, std::int16_t value) {
  nav_result = value;
  if (window_record* w = window_at(window)) w->done = 1;
  return 1;
}
std::int16_t press_next(std::int16_t window, std::int16_t, input_event*) { return nav_press(window, NAV_NEXT); }
std::int16_t press_back(std::int16_t window, std::int16_t, input_event*) { return nav_press(window, NAV_BACK); }
std::int16_t press_close(std::int16_t window, std::int16_t, input_event*) { return nav_press(window, NAV_CLOSE); }

constexpr std::int16_t nav_help = 447;
constexpr std::int16_t single_page_help = 340;
const button_record done_only = {nullptr, nullptr, nullptr, 1, single_page_help, -1, 1, "&Done"};
const button_record nav_next = {nullptr, nullptr, press_next, 1, nav_help, -1, 1, "&Next"};
const button_record nav_back = {nullptr, nullptr, press_back, 1, nav_help, -1, 1, "&Back"};
const button_record nav_close = {nullptr, nullptr, press_close, 1, nav_help, -1, 2, "C&lose"};
const button_record nav_done = {nullptr, nullptr, press_close, 1, nav_help, -1, 1, "&Done"};
}  // namespace

namespace {
int widest_caption(const button_record* records, std::int16_t count) {
  int c = 0;
  for (int i = 0; i < count; ++i)
    c = std::max(c, current().text_width(1, records[i].caption ? records[i].caption : ""));
  return c;
}
int button_spacing(int widest) {
  return button_margin_alone ? widest + button_caption_margin : widest + button_caption_margin + 2 * button_border;
}
}  // namespace

int button_column_width(const button_record* records, std::int16_t count) {
  if (records == nullptr || count <= 0) return 0;
  return button_spacing(widest_caption(records, std::min<std::int16_t>(count, button_bar_limit)));
}

std::int16_t add_button_bar(std::int16_t window, std::int16_t* pressed, std::int16_t* numbers,
                            const button_record* records, std::int16_t count, std::int16_t style) {
  window_record* w = window_at(window);
  if (w == nullptr || records == nullptr || count <= 0) return 0;
  count = std::min<std::int16_t>(count, button_bar_limit);
  auto& ui = current();
  int c = widest_caption(records, count);
  int m = button_caption_margin;
  int s = button_spacing(c);
  int inner = w->saved_right - w->saved_left;
  bar_style bs = style_of(style);
  std::vector<Point> places(static_cast<std::size_t>(count));
  if (!bs.column) {
    int n = count;
    // A row of buttons whose measured captions need more than the window's
    // width widens the window, so no caption is cut or overlapped.
    int needed = n * s + (n + 1) * m;
    if (inner < needed && w->hwnd != 0) {
      widen_window(window, w->right - w->left + needed - inner);
      w = window_at(window);
      inner = w->saved_right - w->saved_left;
    }
    int gap = (inner - n * s) / (n + 1);
    int x = (inner - n * s - gap * (n - 1)) / 2;
    int top = layout_cursor + bs.top_offset;
    for (int i = 0; i < n; ++i) {
      places[static_cast<std::size_t>(i)] = {x, top};
      x += s + gap;
    }
    layout_cursor = static_cast<std::int16_t>(layout_cursor + bs.row_height);
  } else {
    int left = 0, right = 0;
    column_edges(style, inner, left, right);
    int x;
    if (left < 0 && right < 0) {
      x = inner - right_margin - s;
    } else if (left < 0) {
      x = right - s;
    } else {
      x = left;
      c = std::max(s, right - left - m);
    }
    int y = layout_cursor;
    int advance = bs.top_offset + bs.row_height;
    for (int i = 0; i < count; ++i) {
      bool last = i == count - 1 && count > 1;
      const char* caption = records[i].caption ? records[i].caption : "";
      if (last && std::strcmp(caption, "Ca&ncel") == 0) {
        y += 2 * bs.top_offset;
      } else if (last && style == 2) {
        y += 3 * bs.top_offset;
      }
      places[static_cast<std::size_t>(i)] = {x, y + bs.top_offset};
      y += advance;
      if (i == 0 && count >= 2 && std::strcmp(caption, "&Done") == 0) y += (style == 2 ? 3 : 2) * bs.top_offset;
    }
    layout_cursor = static_cast<std::int16_t>(y - bs.top_offset);
  }
  int control_height = bs.row_height - bs.top_offset;
  for (int i = 0; i < count; ++i) {
    const button_record& r = records[i];
    Point p = places[static_cast<std::size_t>(i)];
    std::int16_t slot =
        create_field(window, FIELD_BUTTON, static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y),
                     static_cast<std::int16_t>(p.x + c + m), static_cast<std::int16_t>(p.y + control_height));
    if (slot < 0) return static_cast<std::int16_t>(i);
    field_record* f = field_at(window, slot);
    f->control = ui.create_control(ControlKind::push_button, w->hwnd, CMD_FIELD_BASE + slot,
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.caption ? r.caption : "", p.x, p.y, c + m,
                                   control_height);
    set_window_property(PROP_FONT, window, slot, 1);
    set_window_property(PROP_ATTRIBUTE_0, window, slot, 1);
    set_window_property(PROP_FIT_TO_TEXT, window, slot, 1);
    set_window_property(PROP_HELP_ID, window, slot, r.help_id);
    f->part.button.extra_words[0] = r.flag;
    set_window_property(PROP_ATTRIBUTE_2, window, slot, button_border);
    if (r.caption != nullptr) set_window_property(PROP_CAPTION, window, slot, property_value::of_pointer(r.caption));
    set_window_property(PROP_BUTTON_HOT_INDEX, window, slot, r.hot_index);
    f->part.button.key_code = r.key_code;
    if (pressed != nullptr) {
      pressed[i] = 0;
      set_window_property(PROP_PRESSED_FLAG, window, slot, property_value::of_pointer(&pressed[i]));
    }
    set_window_property(PROP_BEFORE_ENTER, window, slot, property_value::of_routine(r.before_enter));
    set_window_property(PROP_AFTER_LEAVE, window, slot, property_value::of_routine(r.after_leave));
    if (r.press != nullptr) f->part.button.action = r.press;
    std::int16_t number = add_to_order(window, slot);
    if (numbers != nullptr) numbers[i] = number;
    if (r.caption != nullptr)
      if (const char* amp = std::strchr(r.caption, '&'); amp != nullptr && amp[1] != '\0')
        set_window_property(PROP_HOT_KEY, window, slot, std::tolower(static_cast<unsigned char>(amp[1])));
  }
  return count;
}

void add_page_buttons(std::int16_t window, std::int16_t page, std::int16_t page_count) {
  nav_result = NAV_NONE;
  if (page_count <= 1) {
    add_button_bar(window, nullptr, nullptr, &done_only, 1, 0);
    return;
  }
  if (page == 0) {
    const button_record bar[] = {nav_next, nav_close};
    add_button_bar(window, nullptr, nullptr, bar, 2, 0);
  } else if (page >= page_count - 1) {
    const button_record bar[] = {nav_done, nav_back};
    add_button_bar(window, nullptr, nullptr, bar, 2, 0);
  } else {
    const button_record bar[] = {nav_next, nav_back, nav_close};
    add_button_bar(window, nullptr, nullptr, bar, 3, 0);
  }
}
