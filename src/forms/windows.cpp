#include "forms/windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "forms/forms.h"
#include "forms/layout.h"
#include "forms/paint.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/metrics.h"

window_record* window_table[window_table_size] = {};

std::int16_t current_form = -1;
std::int16_t main_list_window = -1;
std::int16_t first_window = -1;
std::int16_t layout_cursor = 0;
std::int16_t frame_client_width = 800;
std::int16_t frame_client_height = 525;
std::int16_t caption_height = 20;
std::int16_t creating_window_type = -1;

const std::int16_t screen_colours[16] = {-6, -6, -6, -6, -6, -6, -6, -16, -6, -6, -16, -6, -6, -6, -16, -19};

const window_request popup_window_request[3] = {
    {"Calculating ...", WINDOW_POPUP, 6, -1},
    {"Formatting ...", WINDOW_POPUP, 6, -1},
    {"Printing ...", WINDOW_POPUP, 6, -1},
};

namespace {
std::int16_t calculating_window = -1;
std::int16_t printing_window = -1;

// Fatal failures of window creation end the program through a system box.
constexpr unsigned window_failure_flags = MSG_FATAL | MSG_EXIT | MSG_SYSTEM_BOX;

// The top of a window whose position code has no metrics word of its own
// (code -1: the presentation selection, which its owner sizes again): the
// top of position code 0.
constexpr int position_code_none_metrics_word = 0;

void reset_window_attributes(window_record& w) {
  w.left = w.top = w.right = w.bottom = 0;
  w.capacity = 0;
  w.first_spare_word = 1;
  w.field_colour = 58;
  w.bottom_margin = 1;
  w.colour = 46;
  w.state = 2;
  w.minimised_title = "Icon";
  w.icon_x = w.left;
  w.icon_y = w.top;
  w.spare_pair_first = w.spare_pair_second = 0;
  w.first_spare_long = 0;
  w.icon = 0;
  w.second_spare_word = 58;
  w.fields = nullptr;
}

// Screen colour words become colours: negative values name system colours.
platform::Colour colour_of_index(std::int16_t index) {
  if (index < 0) return platform::current().system_colour(~index);
  return platform::current().system_colour(platform::COLOR_WINDOW);
}

std::int16_t top_of_position(std::int16_t code) {
  return static_cast<std::int16_t>(metrics_word(code < 0 ? position_code_none_metrics_word : code));
}
}  // namespace

forms_hooks_table& forms_hooks() {
  static forms_hooks_table hooks;
  return hooks;
}

window_record* window_at(std::int16_t window) {
  if (window < 0 || window >= window_table_size) return nullptr;
  return window_table[window];
}

const char* window_class_of_type(std::int16_t type) {
  switch (type) {
    case WINDOW_HELP: return "VLMHelpWinClass";
    case WINDOW_MAIN_LIST: return "VLMMainWinClass";
    case WINDOW_VIEW: return "VLMViewWinClass";
    case WINDOW_COPY: return "VLMCopyWinClass";
    default: return "VLMWinClass";
  }
}

void register_screen_window_classes(platform::WindowProc child_window_proc) {
  struct screen_class {
    const char* name;
    int icon;
    int colour_word;
  };
  // The five classes of screen windows share one window procedure.
  // clang-format off
  static const screen_class classes[] = {{"VLMWinClass", 108, 14},     {"VLMMainWinClass", 109, 9},
                                         {"VLMViewWinClass", 105, 14}, {"VLMHelpWinClass", 110, 5},
                                         {"VLMCopyWinClass", 112, 0}};
  // clang-format on
  for (const auto& c : classes) {
    platform::WindowClass wc;
    wc.name = c.name;
    wc.procedure = child_window_proc;
    wc.background = colour_of_index(screen_colours[c.colour_word]);
    wc.icon = c.icon;
    platform::current().register_class(wc);
  }
}

void unregister_screen_window_classes() {
  for (const char* name : {"VLMWinClass", "VLMMainWinClass", "VLMViewWinClass", "VLMHelpWinClass", "VLMCopyWinClass"})
    platform::current().unregister_class(name);
}

std::int16_t window_x(std::int16_t code, std::int16_t width) {
  int e = (frame_client_width - width + 1) / 2;
  int s = layout_word(LAYOUT_CASCADE_STEP);
  switch (code) {
    case -1000: return static_cast<std::int16_t>(e <= s ? 0 : e - s);
    case -999: return static_cast<std::int16_t>(e <= 0 ? 0 : e);
    case -998: return static_cast<std::int16_t>(e + s > 0 ? e + s : 0);
    default: return code;
  }
}

void save_window_rect(std::int16_t window) {
  window_record* w = window_at(window);
  if (w == nullptr) return;
  w->saved_left = w->left;
  w->saved_top = w->top;
  w->saved_right = w->right;
  w->saved_bottom = w->bottom;
}

namespace {
// The widenings of a window's layout, each with the count of fields the form
// had when it came: trimming the form below that count takes it back.
struct widening {
  platform::Handle hwnd;
  std::int16_t field_count;
  int width_before;
};
std::vector<widening> widenings;

// The fields whose edit boxes (and field rectangles) reached the window's
// right margin at width `from` reach it at width `to`, so the boxes of a
// column end at one x however the window's width came about; a box kept
// narrower (one beside another in its row) keeps its width.
void follow_right_margin(std::int16_t window, int from, int to) {
  window_record* w = window_at(window);
  auto& ui = platform::current();
  const int edit_edge = layout_word(LAYOUT_EDIT_WIDTH_ALLOWANCE) - layout_word(LAYOUT_EDIT_MARGIN);
  for (std::int16_t i = 0; i < w->field_count; ++i) {
    field_record* f = field_at(window, w->order[i]);
    if (f == nullptr || f->slot_state != 0) continue;
    const bool edit = f->kind == FIELD_TEXT || f->kind == FIELD_INTEGER || f->kind == FIELD_REAL;
    if (!edit && f->kind != FIELD_YES_NO) continue;
    if (f->right == from - form_layout::right_margin)
      f->right = f->saved_right = static_cast<std::int16_t>(to - form_layout::right_margin);
    if (!edit || f->control == 0) continue;
    const platform::Rect r = ui.window_rect(f->control);
    if (r.right == from + edit_edge && r.width() + to - from > 0)
      ui.move_window(f->control, r.left, r.top, r.width() + to - from, r.height(), true);
  }
}

void set_window_width(std::int16_t window, int width) {
  window_record* w = window_at(window);
  w->right = static_cast<std::int16_t>(w->left + width);
  if (w->hwnd != 0)
    platform::current().move_window(w->hwnd, w->left, w->top, w->right - w->left, w->bottom - w->top, true);
  save_window_rect(window);
}
}  // namespace

void widen_window(std::int16_t window, int width) {
  window_record* w = window_at(window);
  if (w == nullptr || w->right - w->left >= width) return;
  const int before = w->right - w->left;
  if (w->hwnd != 0) {
    std::erase_if(widenings, [](const widening& m) { return !platform::current().is_window(m.hwnd); });
    widenings.push_back({w->hwnd, w->field_count, before});
  }
  w->left = static_cast<std::int16_t>(std::clamp<int>(w->left, 0, std::max(0, frame_client_width - width)));
  set_window_width(window, width);
  follow_right_margin(window, before, width);
}

void narrow_window_to_fields_before(std::int16_t window, std::int16_t from) {
  window_record* w = window_at(window);
  if (w == nullptr || w->hwnd == 0) return;
  auto first = std::find_if(widenings.begin(), widenings.end(),
                            [&](const widening& m) { return m.hwnd == w->hwnd && m.field_count >= from; });
  if (first == widenings.end()) return;
  const int width = first->width_before, before = w->right - w->left;
  std::erase_if(widenings, [&](const widening& m) { return m.hwnd == w->hwnd && m.field_count >= from; });
  if (width >= before) return;
  set_window_width(window, width);
  follow_right_margin(window, before, width);
}

std::int16_t create_screen_window(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                                  std::int16_t capacity, std::int16_t state, std::int16_t type) {
  auto& ui = platform::current();
  ui.show_wait_cursor(true);
  std::int16_t id = -1;
  for (std::int16_t i = 0; i < window_table_size; ++i)
    if (window_table[i] == nullptr) {
      id = i;
      break;
    }
  if (id < 0) {
    report_message("cannot open another window.", window_failure_flags);
    return -1;
  }
  if (capacity < 0) capacity = 0;
  if (capacity > window_field_slots) capacity = window_field_slots;
  std::size_t bytes = sizeof(window_record) + static_cast<std::size_t>(capacity) * sizeof(field_record);
  void* block = std::calloc(1, bytes);
  auto* w = static_cast<window_record*>(block);
  if (w == nullptr) {
    report_message("cannot get memory to open window.", window_failure_flags);
    return -2;
  }
  window_table[id] = w;

  std::uint32_t style = platform::WS_CAPTION | platform::WS_SYSMENU | platform::WS_CHILD | platform::WS_CLIPSIBLINGS |
                        platform::WS_VISIBLE;
  if (type == WINDOW_VIEW) {
    style |= platform::WS_THICKFRAME | platform::WS_MAXIMIZEBOX | platform::WS_HSCROLL | platform::WS_VSCROLL;
    w->hscroll_view = w->vscroll_view = 1;
  }
  if (platform::Handle active = ui.active_child(); active != 0 && ui.is_maximized(active)) ui.restore_child(active);
  creating_window_type = type;
  platform::Handle hwnd = ui.create_child_window(window_class_of_type(type), "", style, left, top, right - left,
                                                 bottom + caption_height - top, id);
  creating_window_type = -1;
  if (hwnd == 0) {
    std::free(w);
    window_table[id] = nullptr;
    report_message("The system cannot open another window.", window_failure_flags);
    return -3;
  }
  w->hwnd = hwnd;

  reset_window_attributes(*w);
  w->capacity = capacity;
  w->left = left;
  w->top = top;
  w->right = right;
  w->bottom = static_cast<std::int16_t>(bottom + caption_height);
  w->state = state;
  w->icon_x = left;
  w->icon_y = top;
  w->spare_pair_first = w->spare_pair_second = 0;
  w->painted = 0;
  // The field records are the tail of the same block.
  static_assert(sizeof(window_record) % alignof(field_record) == 0);
  w->fields = reinterpret_cast<field_record*>(static_cast<unsigned char*>(block) + sizeof(window_record));

  for (std::int16_t i = 0; i < window_field_slots; ++i) w->stacking[i] = i;
  reset_field_slots(id, capacity);
  save_window_rect(id);
  w->done = 0;
  w->direction = 1;
  w->target = -1;
  w->current = -1;
  w->reserved_1 = w->escaped = w->print_cancelled = 0;
  return id;
}

std::int16_t open_window(const window_request& request) {
  std::int16_t type = request.type;
  std::int16_t x_code = 0;
  std::int16_t width = 0;
  auto L = [](int word) { return static_cast<std::int16_t>(layout_word(word)); };
  switch (type) {
    case WINDOW_INPUT:
      x_code = L(LAYOUT_INPUT_X);
      width = L(LAYOUT_INPUT_WIDTH);
      break;
    case WINDOW_OPTION_LIST:
      x_code = L(LAYOUT_OPTION_LIST_X);
      width = L(LAYOUT_OPTION_LIST_WIDTH);
      break;
    case WINDOW_HELP:
      x_code = L(LAYOUT_HELP_X);
      width = static_cast<std::int16_t>(74 * L(LAYOUT_HELP_WIDTH_FACTOR) + 2 * L(LAYOUT_EDIT_MARGIN));
      break;
    case WINDOW_MESSAGE:
    case WINDOW_QUESTION:
      x_code = L(LAYOUT_MESSAGE_X);
      width = request.level_or_width;
      break;
    case WINDOW_PRINT_LIST:
      x_code = L(LAYOUT_PRINT_LIST_X);
      width = L(LAYOUT_PRINT_LIST_WIDTH);
      break;
    case WINDOW_CALCULATOR:
      x_code = L(LAYOUT_CALCULATOR_X);
      width = request.level_or_width;
      break;
    case WINDOW_MAIN_LIST:
      x_code = L(LAYOUT_MAIN_LIST_X);
      width = L(LAYOUT_MAIN_LIST_WIDTH);
      break;
    case WINDOW_VIEW:
      x_code = L(LAYOUT_VIEW_X);
      width = request.level_or_width;
      break;
    case WINDOW_POPUP:
      x_code = L(LAYOUT_POPUP_X);
      width = L(LAYOUT_POPUP_WIDTH);
      break;
    case WINDOW_SIZED_POPUP:
      x_code = L(LAYOUT_POPUP_X);
      width = request.level_or_width;
      break;
    case WINDOW_OPENING_MENU:
      x_code = L(LAYOUT_MENU_X);
      width = L(LAYOUT_MENU_WIDTH);
      break;
    default: break;
  }

  if (type == WINDOW_COPY) {
    std::int16_t w = L(LAYOUT_COPY_WIDTH);
    std::int16_t x = window_x(-999, w);
    std::int16_t id = create_screen_window(x, static_cast<std::int16_t>(L(LAYOUT_COPY_TOP) + L(LAYOUT_COPY_TOP_EXTRA)),
                                           static_cast<std::int16_t>(x + w - 8),
                                           static_cast<std::int16_t>(L(LAYOUT_COPY_BOTTOM) -
                                                                     metrics_word(METRICS_COPY_BOTTOM_REDUCTION) - 1),
                                           window_field_slots, 0, type);
    if (id < 0) return id;
    window_record* r = window_table[id];
    r->first_spare_word = 0;
    r->colour = screen_colours[0];
    r->field_count = 0;
    if (request.title != nullptr) platform::current().set_window_text(r->hwnd, request.title);
    return id;
  }

  std::int16_t top = top_of_position(request.position_code);
  std::int16_t level = request.level_or_width;
  const char* title = request.title;
  if (type == WINDOW_INPUT || type == WINDOW_OPTION_LIST) {
    if (level > 0 && L(LAYOUT_CASCADE) != 0) {
      std::int16_t code = request.position_code;
      if (L(LAYOUT_CASCADE_RESTRICTED) == 0 || code == 2 || code == 3 || code == 4)
        top = static_cast<std::int16_t>(metrics_word(METRICS_CASCADE_TOP) + 20 * level);
      if (L(LAYOUT_CASCADE_RESTRICTED) == 0)
        x_code = static_cast<std::int16_t>((frame_client_width - width + 1) / 2 + (level - 1) * L(LAYOUT_CASCADE_STEP));
    }
    if (title == nullptr && forms_hooks().current_line_title) title = forms_hooks().current_line_title();
  }

  std::int16_t x = window_x(x_code, width);
  layout_cursor =
      static_cast<std::int16_t>((type == WINDOW_MESSAGE || type == WINDOW_QUESTION || type == WINDOW_CALCULATOR)
                                    ? metrics_word(METRICS_MESSAGE_CURSOR)
                                    : metrics_word(METRICS_FIRST_CURSOR));
  int g = metrics_word(METRICS_WINDOW_MARGIN);
  int h = metrics_word(METRICS_FIRST_HEIGHT);
  auto left = static_cast<std::int16_t>(x <= g ? 0 : x - g);
  auto right = static_cast<std::int16_t>(x + width + g);
  auto bottom = static_cast<std::int16_t>(top + h + 2 * g);

  std::int16_t id = create_screen_window(left, top, right, bottom, window_field_slots, 0, type);
  if (id < 0) return id;
  window_record* r = window_table[id];
  r->colour = type == WINDOW_HELP      ? screen_colours[5]
              : type == WINDOW_MESSAGE ? screen_colours[10]
                                       : screen_colours[14];
  save_window_rect(id);
  r->field_count = 0;
  r->current = 0;
  if (title != nullptr) platform::current().set_window_text(r->hwnd, title);
  return id;
}

std::int16_t open_input_window(const char* title, std::int16_t position_code, std::int16_t level) {
  return open_window({title, WINDOW_INPUT, position_code, level});
}

std::int16_t open_input_window_unnested(const char* title, std::int16_t position_code) {
  return open_window({title, WINDOW_INPUT, position_code, -1});
}

std::int16_t close_window(std::int16_t window) {
  window_record* w = window_at(window);
  if (w == nullptr) return 0;
  auto& ui = platform::current();
  if (w->hwnd != 0 && ui.is_window(w->hwnd)) {
    ui.show_window(w->hwnd, platform::SW_HIDE);
    ui.restore_child(w->hwnd);
    ui.destroy_window(w->hwnd);
  }
  // The child's destruction may have run code that looked the record up: it
  // is freed only now.
  std::free(window_table[window]);
  window_table[window] = nullptr;
  return 0;
}

std::int16_t close_window_and_reset(std::int16_t window) {
  close_window(window);
  if (forms_hooks().field_drawn) {
    forms_hooks().field_drawn(0);
  } else {
    field_drawn_hook(0);
  }
  return 0;
}

int set_window_attribute(int code, std::int16_t window, std::intptr_t value) {
  window_record* w = window_at(window);
  if (w == nullptr) return -1;
  auto word = static_cast<std::int16_t>(value);
  switch (code) {
    case ATTR_CAPACITY: w->capacity = word; break;
    case ATTR_FIRST_SPARE_WORD: w->first_spare_word = word; break;
    case ATTR_FIELD_COLOUR: w->field_colour = word; break;
    case ATTR_COLOUR: w->colour = word; break;
    case ATTR_STATE: w->state = word; break;
    case ATTR_ICON_X: w->icon_x = word; break;
    case ATTR_ICON_Y: w->icon_y = word; break;
    case ATTR_SPARE_PAIR_FIRST: w->spare_pair_first = word; break;
    case ATTR_SPARE_PAIR_SECOND: w->spare_pair_second = word; break;
    case ATTR_FIRST_SPARE_LONG: w->first_spare_long = static_cast<std::int32_t>(value); break;
    case ATTR_SECOND_SPARE_WORD: w->second_spare_word = word; break;
    case ATTR_LEFT: w->left = word; break;
    case ATTR_TOP: w->top = word; break;
    case ATTR_RIGHT: w->right = word; break;
    case ATTR_BOTTOM: w->bottom = word; break;
    case ATTR_ICON: w->icon = word; break;
    case ATTR_MINIMISED_TITLE: w->minimised_title = reinterpret_cast<const char*>(value); break;
    case ATTR_BOTTOM_MARGIN: w->bottom_margin = word; break;
    case ATTR_SECOND_SPARE_LONG: w->second_spare_long = static_cast<std::int32_t>(value); break;
    default:
      if (code < ATTR_SPARE_WORDS_FIRST || code > ATTR_SPARE_WORDS_LAST) return -1;
      w->spare_words[code - ATTR_SPARE_WORDS_FIRST] = word;
      break;
  }
  return 0;
}

int set_window_attribute(int code, std::int16_t window, std::int16_t left, std::int16_t top, std::int16_t right,
                         std::int16_t bottom) {
  window_record* w = window_at(window);
  if (w == nullptr || code != ATTR_RECT) return -1;
  w->left = left;
  w->top = top;
  w->right = right;
  w->bottom = bottom;
  return 0;
}

namespace {
void repaint_fields(std::int16_t id) {
  if (forms_hooks().repaint_window_fields) {
    forms_hooks().repaint_window_fields(id);
  } else {
    repaint_window_fields(id);
  }
}

}  // namespace

int open_first_screen() {
  for (std::int16_t i = 0; i < window_table_size; ++i) close_window(i);
  std::int16_t id = create_screen_window(0, 0, 0, 0, first_window_field_slots, 0, WINDOW_FIRST);
  first_window = id;
  if (id < 0) return -1;
  window_record* w = window_table[id];
  w->first_spare_word = 0;
  w->field_colour = -1;
  w->colour = -1;
  repaint_fields(id);
  return 0;
}

namespace {
std::int16_t open_popup(const window_request& request) {
  std::int16_t id = open_window(request);
  if (id >= 0) repaint_fields(id);
  return id;
}

void close_popup(std::int16_t& id) {
  if (id < 0) return;
  if (forms_hooks().destroy_form) {
    forms_hooks().destroy_form(id, 1);
  } else {
    destroy_form(id, 1);
  }
  id = -1;
}
}  // namespace

void open_calculating_window() { calculating_window = open_popup(popup_window_request[0]); }
void close_calculating_window() { close_popup(calculating_window); }
void open_printing_window() { printing_window = open_popup(popup_window_request[2]); }
void close_printing_window() { close_popup(printing_window); }

void wait_cursor_on(const char*) { platform::current().show_wait_cursor(true); }
void wait_cursor_off() { platform::current().show_wait_cursor(false); }

int field_slot_is_free(std::int16_t window, std::int16_t slot) {
  field_record* f = field_at(window, slot);
  return f != nullptr && f->slot_state == 3 ? 1 : 0;
}

int window_slot_is_free(std::int16_t window) { return window_at(window) == nullptr ? 1 : 0; }
