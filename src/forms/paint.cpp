#include "forms/paint.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/keys.h"
#include "forms/layout.h"
#include "forms/lists.h"
#include "forms/windows.h"
#include "shell/memory.h"
#include "shell/metrics.h"

using namespace platform;

std::int16_t title_auto_close = 0;
DC current_draw_dc = 0;
DC current_measure_dc = 0;
std::int16_t current_draw_width = 0;

namespace {
// The window whose WM_PAINT runs now; painting outside it goes through WM_PAINT.
std::int16_t painting_window = -1;

// Screen fonts by font code, made once from the platform's screen fonts.
FontHandle font_of_code(std::int16_t code) {
  static std::map<std::int16_t, FontHandle> fonts;
  auto& ui = current();
  auto it = fonts.find(code);
  if (it != fonts.end()) return it->second;
  FontSpec font_spec;
  TextMetrics m = ui.screen_font_metrics(code);
  // The screen font's character height (its line height less the internal
  // leading), so that texts are drawn as wide as they were measured.
  if (m.height > 0) font_spec.height = m.height - m.internal_leading;
  if (code == 2 || code == 6) {
    font_spec.face = "Courier New";
    font_spec.fixed_pitch = true;
  }
  FontHandle font = ui.create_font(font_spec);
  fonts[code] = font;
  return font;
}

FontHandle dialog_font() { return font_of_code(1); }

std::int16_t window_of(Handle hwnd) {
  int id = current().control_id(hwnd);
  window_record* w = window_at(static_cast<std::int16_t>(id));
  return w != nullptr && w->hwnd == hwnd ? static_cast<std::int16_t>(id) : -1;
}

// A window "has a record" for this procedure when it is not the first window.
window_record* record_of(std::int16_t window) { return window > 0 ? window_at(window) : nullptr; }

bool is_view(const window_record* w) { return w != nullptr && (w->hscroll_view || w->vscroll_view); }

}  // namespace

SystemIcon system_icon_of(std::int16_t icon) {
  switch (icon) {
    case 1: return IDI_APPLICATION;
    case 2: return IDI_ASTERISK;
    case 4: return IDI_HAND;
    case 5: return IDI_QUESTION;
    default: return IDI_EXCLAMATION;
  }
}

namespace {
void paint_window(Handle hwnd, std::int16_t window) {
  auto& ui = current();
  window_record* w = window_at(window);
  PaintInfo info;
  DC dc = ui.begin_paint(hwnd, info);
  if (w != nullptr && w->icon != 0) {
    if (forms_hooks().draw_window_icon) {
      forms_hooks().draw_window_icon(window, w->icon, w->icon_x, w->icon_y);
    } else {
      ui.draw_system_icon(dc, system_icon_of(w->icon), w->icon_x, w->icon_y);
    }
  }
  DC saved_draw = current_draw_dc;
  DC saved_measure = current_measure_dc;
  std::int16_t saved_width = current_draw_width;
  std::int16_t saved_painting = painting_window;
  current_draw_dc = current_measure_dc = dc;
  ui.select_font(dc, dialog_font());
  current_draw_width = static_cast<std::int16_t>(ui.client_rect(hwnd).width());
  ui.set_clip_rect(dc, info.update);
  ui.set_background_mode(dc, TRANSPARENT);
  if (w != nullptr) {
    painting_window = window;
    repaint_window_fields(window);
  }
  ui.end_paint(hwnd, dc);
  current_draw_dc = saved_draw;
  current_measure_dc = saved_measure;
  current_draw_width = saved_width;
  painting_window = saved_painting;
}

}  // namespace

std::int16_t dialog_line_height(std::int16_t window) {
  TextMetrics m = current().screen_font_metrics(1);
  int h = m.height + m.external_leading;
  if (window == main_list_window) h += layout_word(LAYOUT_MAIN_LIST_EXTRA_LINE);
  if (window == opening_window_id && h < 24) h = 24;
  return static_cast<std::int16_t>(h);
}

namespace {

// The row pictures: an arrow before the main list's rows, a check mark
// before marked rows of other lists.
void draw_arrow(DC dc, int x, int y, int height, Colour colour) {
  auto& ui = current();
  PenHandle pen = ui.create_pen(PS_SOLID, 1, colour);
  PenHandle old = ui.select_pen(dc, pen);
  int mid = y + height / 2;
  for (int i = 0; i < 5; ++i) {
    ui.move_to(dc, x + 4 + i, mid - 4 + i);
    ui.line_to(dc, x + 4 + i, mid + 5 - i);
  }
  ui.select_pen(dc, old);
  ui.delete_pen(pen);
}

void draw_check(DC dc, int x, int y, int height, Colour colour) {
  auto& ui = current();
  PenHandle pen = ui.create_pen(PS_SOLID, 2, colour);
  PenHandle old = ui.select_pen(dc, pen);
  int mid = y + height / 2;
  ui.move_to(dc, x + 2, mid);
  ui.line_to(dc, x + 6, mid + 4);
  ui.line_to(dc, x + 13, mid - 5);
  ui.select_pen(dc, old);
  ui.delete_pen(pen);
}

std::intptr_t draw_list_row(std::int16_t window, const DrawItem& item) {
  auto& ui = current();
  field_record* f = field_at(window, static_cast<std::int16_t>(item.control_id - CMD_FIELD_BASE));
  if (f == nullptr || f->kind != FIELD_LIST || item.item < 0) return 1;
  const list_part& l = f->part.list;
  bool main_list = window == main_list_window;
  bool arrows = main_list || (l.list_style & 0x100);
  Rect row = item.rect;
  TextMetrics m = ui.screen_font_metrics(1);
  int text_height = m.height + m.external_leading;
  if (main_list) row.bottom = row.top + text_height;
  ui.set_background_mode(item.dc, TRANSPARENT);
  bool selected = (item.state & ODS_SELECTED) != 0;
  Colour back = selected ? ui.system_colour(COLOR_HIGHLIGHT)
                         : ui.system_colour(!main_list && (l.list_style & 0x100) ? COLOR_BTNFACE : COLOR_WINDOW);
  Colour ink = selected ? ui.system_colour(COLOR_HIGHLIGHTTEXT) : ui.system_colour(COLOR_WINDOWTEXT);
  ui.fill_rect(item.dc, row, back);
  Colour old_ink = ui.set_text_colour(item.dc, ink);
  if (window == opening_window_id) {
    if (forms_hooks().opening_row_picture) {
      if (BitmapHandle picture = forms_hooks().opening_row_picture(static_cast<std::int16_t>(item.item), selected))
        ui.draw_bitmap(item.dc, picture, row.left + 4, row.top + layout_word(LAYOUT_PICTURE_Y) + 1);
    }
  } else if (arrows) {
    draw_arrow(item.dc, row.left + 4, row.top + layout_word(LAYOUT_ARROW_Y) + 1, text_height, ink);
  } else if (l.marks != nullptr && item.item < l.item_count && l.marks[item.item + 1]) {
    draw_check(item.dc, row.left + 1, row.top + layout_word(LAYOUT_CHECK_Y) + 1, text_height, ink);
  }
  std::string text = ui.list_text(item.control, item.item);
  if (text.size() > 255) text.resize(255);
  ui.set_clip_rect(item.dc, row);
  // Blank-padded columns line up only in the fixed-pitch font.
  const bool fixed_pitch = (l.list_style & LIST_FIXED_PITCH) != 0;
  FontHandle old_font = fixed_pitch ? ui.select_font(item.dc, font_of_code(2)) : 0;
  if (!text.empty()) {
    if (main_list) {
      std::size_t first_tab = text.find('\t');
      std::size_t last_tab = text.rfind('\t');
      ui.text_out(item.dc, row.left + form_layout::main_list_text_left, row.top, text.substr(0, first_tab));
      if (last_tab != std::string::npos)
        ui.text_out(item.dc, row.left + layout_word(LAYOUT_SECOND_COLUMN), row.top, text.substr(last_tab + 1));
    } else if (window == opening_window_id) {
      ui.text_out(item.dc, row.left + 36, row.top + 2, text);
    } else if (l.list_style & 0x40) {
      ui.text_out(item.dc, row.left, row.top, text);
    } else {
      ui.text_out(item.dc, row.left + ((l.list_style & 0x100) ? 26 : 16), row.top, text);
    }
  }
  if (fixed_pitch) ui.select_font(item.dc, old_font);
  if (item.state & ODS_FOCUS) ui.draw_focus_rect(item.dc, row);
  ui.set_text_colour(item.dc, old_ink);
  return 1;
}
}  // namespace

void screen_output_hook(std::int16_t) {}
void field_drawn_hook(std::int16_t) {}
std::int16_t window_rect_hook(std::int16_t, std::int16_t, std::int16_t, std::int16_t) { return 0; }
void before_field_repaint(std::int16_t, std::int16_t) {}
void after_draw_hook() {}
void after_main_list_redraw() {}
void field_background_hook(std::int16_t window, std::int16_t slot) {
  // Works out the field's rectangle in window coordinates; draws nothing.
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (w == nullptr || f == nullptr) return;
  [[maybe_unused]] Rect r{w->saved_left + f->saved_left, w->saved_top + f->saved_top, w->saved_left + f->saved_right,
                          w->saved_top + f->saved_bottom};
}

namespace {
// The drawing layer (above this one) owns the palette and its text drawing
// of the same names; fields use these: system colours, else black.
Colour field_colour(std::int16_t index) {
  if (index < 0) return current().system_colour(~index);
  return rgb(0, 0, 0);
}

void field_text_at(std::int16_t font, const char* text, std::int16_t colour, int x, int y) {
  auto& ui = current();
  if (current_draw_dc == 0 || text == nullptr) return;
  FontHandle old_font = ui.select_font(current_draw_dc, font_of_code(font));
  Colour old = ui.set_text_colour(current_draw_dc, field_colour(colour));
  ui.text_out(current_draw_dc, x, y, text);
  ui.set_text_colour(current_draw_dc, old);
  ui.select_font(current_draw_dc, old_font);
  after_draw_hook();
}
}  // namespace

int text_width(std::int16_t font, const char* text, int count) {
  if (text == nullptr) return 0;
  int n = static_cast<int>(std::strlen(text));
  if (count >= 0 && count < n) n = count;
  return current().text_width(font, std::string_view(text, static_cast<std::size_t>(n)));
}

bool window_is_paintable(std::int16_t window) {
  window_record* w = window_at(window);
  return w != nullptr && (w->state == 0 || w->state == 1);
}

bool field_is_paintable(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  return window_is_paintable(window) && f != nullptr && (f->slot_state == 0 || f->slot_state == 1);
}

std::int16_t repaint_window_fields(std::int16_t window) {
  window_record* w = window_at(window);
  if (w == nullptr) return window;
  if (painting_window != window) {
    // Outside the window's own WM_PAINT: have it painted now.
    save_window_rect(window);
    if (w->hwnd != 0) {
      current().invalidate_rect(w->hwnd, nullptr, true);
      current().update_window(w->hwnd);
    }
    if ((w = window_at(window)) != nullptr) w->painted = 1;
    return window;
  }
  save_window_rect(window);
  for (int p = w->capacity - 1; p >= 0; --p) {
    std::int16_t slot = w->stacking[p];
    if (field_is_paintable(window, slot)) paint_field(window, slot);
  }
  w->painted = 1;
  return window;
}

std::int16_t paint_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return -1;
  screen_output_hook(0);
  if (f->fit_to_text == 0) field_background_hook(window, slot);
  switch (f->kind) {
    case FIELD_TEXT_LINES: paint_text_lines_field(window, slot); break;
    case FIELD_ICON: paint_drawing_field(window, slot); break;
    default: screen_output_hook(1); return -1;
  }
  screen_output_hook(1);
  return 0;
}

std::int16_t paint_text_lines_field(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  if (f == nullptr) return 0;
  measure_field_hook(f->measure_area);
  text_lines_part& t = f->part.lines;
  int n = t.lines == nullptr ? 0 : t.line_count;
  if (f->fit_to_text == 1) {
    int widest = 0;
    for (int i = 0; i < n; ++i) widest = std::max(widest, text_width(f->font, t.lines[i], -1));
    int w = widest + f->char_width;
    int h = f->char_height * n + t.line_gap * (n + 1);
    if (f->right - f->left < w) {
      auto grow = static_cast<std::int16_t>(w - (f->right - f->left));
      f->right = static_cast<std::int16_t>(f->right + grow);
      f->saved_right = static_cast<std::int16_t>(f->saved_right + grow);
    }
    if (f->bottom - f->top < h) {
      auto grow = static_cast<std::int16_t>(h - (f->bottom - f->top));
      f->bottom = static_cast<std::int16_t>(f->bottom + grow);
      f->saved_bottom = static_cast<std::int16_t>(f->saved_bottom + grow);
    }
  }
  int x = f->saved_left;
  int y = f->saved_top;
  for (int i = 0; i < n; ++i) {
    if (t.centred == 1) {
      int width = text_width(f->font, t.lines[i], -1);
      x = width > f->right - f->left ? f->left : f->left + (f->right - f->left - width) / 2;
    }
    field_text_at(f->font, t.lines[i], t.text_colour, x, y);
    y += f->char_height + t.line_gap;
  }
  return static_cast<std::int16_t>(n);
}

void paint_drawing_field(std::int16_t window, std::int16_t slot) {
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (w == nullptr || f == nullptr) return;
  screen_output_hook(0);
  Rect r;
  if (f->part.icon.placement == PLACE_WHOLE_WINDOW) {
    f->right = static_cast<std::int16_t>(w->saved_right - w->saved_left);
    f->bottom = static_cast<std::int16_t>(w->saved_bottom - w->saved_top);
    r = {w->saved_left, w->saved_top, w->saved_right, w->saved_bottom};
  } else {
    // The field's own rectangle, in the window's client area it is drawn on
    // (where the window stands in the frame does not move it).
    r = {f->saved_left, f->saved_top, f->saved_right, f->saved_bottom};
  }
  if (f->part.icon.draw != nullptr)
    f->part.icon.draw(window, slot, static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                      static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom));
  window_rect_hook(static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                   static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom));
  field_drawn_hook(1);
  screen_output_hook(1);
  field_drawn_hook(0);
}

std::intptr_t child_window_proc(Handle hwnd, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  auto& ui = current();
  std::int16_t window = window_of(hwnd);
  window_record* w = record_of(window);
  switch (message) {
    case WM_CREATE:
      if (forms_hooks().redraw_toolbar) forms_hooks().redraw_toolbar();
      if (creating_window_type == WINDOW_COPY && title_auto_close) ui.set_timer(hwnd, title_timer_id, title_timer_ms);
      break;
    case WM_DESTROY:
      if (is_view(w) && forms_hooks().clear_current_view) forms_hooks().clear_current_view();
      if (forms_hooks().redraw_toolbar) forms_hooks().redraw_toolbar();
      if (w != nullptr) w->done = 1;
      break;
    case WM_SIZE:
      if (is_view(w) && forms_hooks().set_preview_scroll_ranges) {
        int position = ui.scroll_pos(hwnd, SB_VERT);
        forms_hooks().set_preview_scroll_ranges(window);
        ui.set_scroll_pos(hwnd, SB_VERT, position, true);
      }
      break;
    case WM_PAINT: paint_window(hwnd, window); return 0;
    case WM_CLOSE:
      if (w != nullptr) w->done = 1;
      return 0;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MeasureItem*>(lparam);
      if (measure != nullptr) {
        measure->item_width = -1;
        measure->item_height = dialog_line_height(window);
      }
      return 1;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DrawItem*>(lparam);
      if (item == nullptr) return 0;
      return draw_list_row(window, *item);
    }
    case WM_COMMAND: ui.post_message(ui.frame_window(), message, wparam, lparam); return 0;
    case WM_SYSCOMMAND:
      if (!is_view(w)) return 1;
      break;
    case WM_TIMER:
      if (wparam == static_cast<std::uintptr_t>(title_timer_id)) {
        ui.kill_timer(hwnd, title_timer_id);
        if (title_auto_close && w != nullptr) w->done = 1;
        return 0;
      }
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (forms_hooks().scroll_view) forms_hooks().scroll_view(hwnd, message, wparam);
      return 0;
    default: break;
  }
  return ui.default_window_proc(hwnd, message, wparam, lparam);
}

void install_screen_windows() {
  register_screen_window_classes(child_window_proc);
  forms_hooks().repaint_window_fields = [](std::int16_t window) { repaint_window_fields(window); };
  forms_hooks().destroy_form = destroy_form;
  forms_hooks().field_drawn = field_drawn_hook;
}
