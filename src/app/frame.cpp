/*
 * Creates, runs and tears down the main window, with the fonts, bitmaps, brush and device context
 * the screens share. create_frame_window picks the layout metrics, makes the fonts and the frame,
 * then sends WM_CREATE and WM_SIZE itself, so that on_create makes the status line and toolbar and
 * on_size lays them out. After that frame_window_proc keeps the client in place and passes on
 * menu, hot key and exit requests. The layout is shared through toolbar_hidden, frame_client_width
 * and frame_client_height. destroy_frame_resources releases the device context before the window,
 * and the window before its classes.
 */
#include "app/frame.h"
#include "platform/system.h"

#include <algorithm>

#include "config/settings_files.h"
#include "forms/windows.h"
#include "app/commands.h"
#include "app/menus.h"
#include "app/frame_services.h"
#include "app/pictures.h"
#include "app/toolbar.h"
#include "screens/icon_picker.h"
#include "shell/hooks.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/metrics.h"

using namespace platform;

Handle frame_window = 0;
Handle client_window = 0;
Handle toolbar_window = 0;
std::int16_t toolbar_hidden = 0;
bool large_fonts = false;

FontHandle standard_font = 0, fixed_font = 0, tooltip_font = 0, title_font = 0;
BitmapHandle logo_bitmap = 0;
BitmapHandle list_mark_bitmaps[3] = {};
BitmapHandle opening_pictures[2][7] = {};
BrushHandle window_brush = 0;
DC frame_dc = 0;

namespace {
bool wait_cursor = false;
// Kept after create_fonts because create_frame_window derives the title font from it.
FontSpec standard_spec;

// The ten classes, registered in this order and unregistered at exit. The
// five screen classes are registered by the window table together.
const char* const frame_class = "VLMMainClass";
const char* const status_class = "VLMStatClass";
const char* const toolbar_class = "VLMToolbarClass";

// The screen colour words name system colours by their complement.
Colour screen_colour(int word) { return current().system_colour(~screen_colours[word]); }

void register_frame_classes() {
  auto& ui = current();
  WindowClass main;
  main.name = frame_class;
  main.procedure = frame_window_proc;
  main.icon = 104;
  main.background = ui.system_colour(COLOR_APPWORKSPACE);
  ui.register_class(main);
  WindowClass status;
  status.name = status_class;
  status.procedure = status_window_proc;
  status.background = screen_colour(7);
  ui.register_class(status);
  register_screen_window_classes(child_window_proc);
  WindowClass toolbar;
  toolbar.name = toolbar_class;
  toolbar.procedure = toolbar_window_proc;
  toolbar.background = screen_colour(7);
  ui.register_class(toolbar);
  WindowClass picker;
  picker.name = icon_strip_class();
  picker.procedure = icon_strip_proc;
  picker.extra_bytes = 4;
  // The strip paints its own white background.
  picker.background = rgb(255, 255, 255);
  ui.register_class(picker);
  WindowClass tip;
  tip.name = tooltip_class;
  tip.procedure = tooltip_window_proc;
  tip.background = ui.system_colour(COLOR_INFOBK);
  ui.register_class(tip);
}

// Must run after the frame and its children are destroyed: Windows does not unregister a class
// that still has windows.
void unregister_frame_classes() {
  auto& ui = current();
  ui.unregister_class(frame_class);
  ui.unregister_class(status_class);
  unregister_screen_window_classes();
  ui.unregister_class(toolbar_class);
  ui.unregister_class(icon_strip_class());
  ui.unregister_class(tooltip_class);
}

// Needs large_fonts and the screen metrics settled first, since both decide the faces and sizes
// chosen here.
void create_fonts() {
  auto& ui = current();
  const auto& set = current_screen_metrics();
  // Without large fonts the screens use the system's own fonts: the bold
  // proportional system font and its fixed-pitch companion.
  standard_spec = large_fonts ? FontSpec{"Arial", set.font_height, set.font_weight} : FontSpec{"System", 16, 700};
  FontSpec fixed =
      large_fonts ? FontSpec{"Courier New", set.font_height, set.fixed_font_weight} : FontSpec{"Courier New", 16, 400};
  fixed.fixed_pitch = true;
  standard_font = ui.create_font(standard_spec);
  fixed_font = ui.create_font(fixed);
  tooltip_font = ui.create_font(FontSpec{"Arial", set.tooltip_font_height, 400});
  ui.set_screen_font(1, standard_spec);
  ui.set_screen_font(2, fixed);
}

void load_shared_bitmaps() {
  // The first index is normal or selected, the second the opening action: action 4 takes picture
  // 221 normally and 222 when selected.
  static const int opening_ids[2][7] = {{144, 145, 146, 147, 221, 135, 227}, {151, 152, 153, 154, 222, 155, 228}};
  logo_bitmap = load_picture(242);
  list_mark_bitmaps[0] = load_picture(113);
  list_mark_bitmaps[1] = load_picture(226);
  list_mark_bitmaps[2] = load_picture(230);
  for (int column = 0; column < 2; ++column)
    for (int action = 0; action < 7; ++action)
      opening_pictures[column][action] = load_picture(opening_ids[column][action]);
}

// The client below the toolbar, or from the top while the toolbar is hidden.
void place_client() {
  auto& ui = current();
  Rect inside = ui.client_rect(frame_window);
  // Showing the toolbar here brings it back once toolbar_hidden is cleared. The other branch only
  // gives its strip to the client and does not hide the toolbar window itself.
  if (!toolbar_hidden) {
    ui.show_window(toolbar_window, SW_SHOW);
    ui.move_window(client_window, 0, toolbar_height, frame_client_width, frame_client_height + status_line_height,
                   true);
  } else {
    // The height comes from the frame's real client area, because on_size has already taken the
    // toolbar and caption out of frame_client_height: 600 pixels inside leave 580 above the status
    // line.
    ui.move_window(client_window, 0, 0, frame_client_width, inside.height() - status_line_height, true);
  }
}

// The frame's creation: the empty menu bar, the status line and the toolbar
// beside the client the platform made with the frame.
void on_create(Handle window) {
  auto& ui = current();
  ui.create_menu_bar(window);
  client_window = ui.client_window();
  // The sizes given here and for the toolbar are provisional; the WM_SIZE that create_frame_window
  // sends next fits both to the frame.
  status_line_window =
      ui.create_frame_child(status_class, "STAT WINDOW", WS_CHILD | WS_BORDER | WS_VISIBLE, 0, 525, 800, 20, 0);
  toolbar_window = ui.create_frame_child(toolbar_class, "TOOLBAR WINDOW", WS_CHILD | WS_VISIBLE, 0, caption_height, 800,
                                         toolbar_height, 0);
}

// Lays out the frame's children. With 600 pixels inside, the status line goes to y = 580 and the
// client gets 550 below the toolbar, or 580 from the top while the toolbar is hidden.
void on_size(int width, int height) {
  auto& ui = current();
  frame_client_width = static_cast<std::int16_t>(width);
  frame_client_height = static_cast<std::int16_t>(height);
  // Centring reads frame_client_width, so the new width has to be stored before this call.
  center_child_windows();
  ui.move_window(status_line_window, 0, height - status_line_height, width, status_line_height, true);
  ui.move_window(toolbar_window, 0, 0, width, toolbar_height, true);
  frame_client_height = static_cast<std::int16_t>(frame_client_height - status_line_height - toolbar_height);
  if (!toolbar_hidden)
    ui.move_window(client_window, 0, toolbar_height, frame_client_width, frame_client_height, true);
  else
    ui.move_window(client_window, 0, 0, frame_client_width, frame_client_height + toolbar_height, true);
  // From here on frame_client_height also leaves out one caption: 550 with a 19 pixel caption
  // becomes 531. The client was moved above, with the value before this subtraction.
  frame_client_height = static_cast<std::int16_t>(frame_client_height - caption_height);
}
}  // namespace

void choose_screen_metrics(int width, int height) {
  std::int16_t w = 0, h = 0;
  if (read_display_ini(w, h, 0)) {
    width = w;
    height = h;
  }
  select_screen_metrics(width, height);
}

int graph_screen_metric() { return current_screen_metrics().graph_spacing; }

void create_frame_window() {
  auto& ui = current();
  // Read before the frame exists because on_create places the toolbar by it; it is read again
  // below, once the frame is there.
  caption_height = static_cast<std::int16_t>(ui.caption_height());
  // The platform's own look serves for the dialog controls.
  register_frame_classes();

  large_fonts = false;
  Rect area;
  bool have_area = ui.work_area(area);
  if (have_area) {
    choose_screen_metrics(area.width(), area.height());
    large_fonts = current_screen_metrics().large_fonts;
    // A wide screen with a tall menu bar gets large fonts even if its metrics set does not ask for
    // them: 1024 pixels with a 20 pixel menu bar does, 640 pixels never does by this test.
    if (area.width() > 640 && ui.menu_bar_height() > 19) large_fonts = true;
  } else {
    // With no work area known, the set for size 0 by 0 is taken, the display settings file is not
    // consulted and large_fonts stays false.
    select_screen_metrics(0, 0);
  }
  create_fonts();

  const auto& set = current_screen_metrics();
  int width = set.frame_width;
  int height = large_fonts ? set.frame_height_large : set.frame_height;
  // The main window fills the screen unless it was left smaller last time.
  // It is shown at that size from the start, so that the main list is laid
  // out and drawn once.
  if (have_area) {
    // Limiting the size to the work area also keeps the upper bound of each clamp below from
    // falling under its lower bound, which std::clamp requires.
    width = std::min(width, area.width());
    height = std::min(height, area.height());
    // The frame goes to 0 unless the work area excludes it: an area from 60 to 1920 with a width
    // of 800 allows 60 to 1120, so x becomes 60.
    int x = std::clamp(0, area.left, area.right - width);
    int y = std::clamp(0, area.top, area.bottom - height);
    ui.create_placed_frame(product_name, Rect{x, y, x + width, y + height}, frame_maximized != 0);
  } else {
    ui.create_frame(product_name, width, height);
  }
  frame_window = ui.frame_window();
  ui.set_frame_caption(product_name);
  ui.set_window_proc(frame_window, frame_window_proc);
  // The platform made the frame before this window procedure was attached, so WM_CREATE is sent by
  // hand. It must precede WM_SIZE, which moves the windows created here.
  ui.send_message(frame_window, WM_CREATE, 0, 0);
  // create_placed_frame was already told whether to maximize; the plain frame still has to be.
  if (!have_area && frame_maximized) ui.show_window(frame_window, SW_MAXIMIZE);
  // on_size subtracts this value, so it is refreshed before WM_SIZE is sent.
  caption_height = static_cast<std::int16_t>(ui.caption_height());
  Rect inside = ui.client_rect(frame_window);
  ui.send_message(frame_window, WM_SIZE, 0, make_point_lparam(inside.width(), inside.height()));

  // Held until destroy_frame_resources with standard_font selected in it, so that font must
  // outlive this device context.
  frame_dc = ui.get_dc(frame_window);
  ui.select_font(frame_dc, standard_font);
  init_file_dialogs();
  init_color_chooser();

  FontSpec title = standard_spec;
  // Half as tall again, in whole numbers: a height of 16 gives 24. The weight stays that of the
  // standard font.
  title.height = standard_spec.height * 3 / 2;
  title.face = "Arial";
  title_font = ui.create_font(title);
  load_shared_bitmaps();
  window_brush = ui.create_brush(ui.system_colour(COLOR_WINDOW));

  shell_hooks().status_mode = [] { return static_cast<int>(get_status_mode()); };
  shell_hooks().confirm_exit = [](int ask) { return confirm_exit(ask); };
  shell_hooks().destroy_frame_resources = destroy_frame_resources;
  connect_forms();
}

// The forms reach the dispatcher, help, the frame's scrolling and the
// toolbar through their hooks.
void connect_forms() {
  auto& hooks = forms_hooks();
  hooks.menu_command = [](std::int16_t id) { menu_command(id); };
  hooks.show_help = [](std::int16_t id) { show_field_help(id); };
  hooks.scroll_view = scroll_view;
  hooks.redraw_toolbar = repaint_toolbar;
}

std::intptr_t frame_window_proc(Handle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  auto& ui = current();
  if (message != WM_CREATE) {
    std::int16_t mode = get_status_mode();
    // Back on the main list with no common dialog open, a status mode left by another screen is
    // reset to 0; mode 8 is left alone. Any message but WM_CREATE can trigger this.
    if (main_list_window >= 0 && current_form == main_list_window && !common_dialog_open && mode != 0 && mode != 8) {
      set_status_mode(0);
      repaint_toolbar();
    }
    // Repeating the placement on nearly every message lets a change of toolbar_hidden take effect
    // without a resize. WM_SIZE is left out because on_size does its own layout from the new size.
    if (frame_window != 0 && toolbar_window != 0 && client_window != 0 && message != WM_SIZE) place_client();
  }
  switch (message) {
    case WM_CREATE: on_create(window); return ui.default_window_proc(window, message, wparam, lparam);
    case WM_SIZE: {
      Point size = point_of_lparam(lparam);
      on_size(size.x, size.y);
      return 0;
    }
    // The default procedure would destroy the window, so the message stops here and exit_check
    // decides.
    case WM_CLOSE: exit_check(0); return 0;
    // Returning 1 lets Windows end the session; 0 refuses it.
    case WM_QUERYENDSESSION: return confirm_exit(0) ? 1 : 0;
    case WM_ACTIVATEAPP:
      tooltip_button_proc(window, message, wparam, lparam);
      return ui.default_window_proc(window, message, wparam, lparam);
    case WM_COMMAND:
      // An accelerator comes back round the queue as a plain command, so the
      // form loop carries it out like a menu command.
      if (high_word(wparam) == ACCELERATOR_NOTIFICATION) {
        // The high word is cleared in the posted copy, so it does not match the accelerator test
        // again and go round forever.
        ui.post_message(window, WM_COMMAND, make_wparam(low_word(wparam), 0), lparam);
        return 0;
      }
      return 0;
    // Runs just before a popup menu appears, so its items match the current state when seen.
    case WM_INITMENUPOPUP: update_menu_items(static_cast<MenuHandle>(wparam)); return 0;
    case WM_MENUCHAR: return field_hot_key(static_cast<int>(wparam));
    default: return ui.default_window_proc(window, message, wparam, lparam);
  }
}

std::intptr_t status_window_proc(Handle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  auto& ui = current();
  switch (message) {
    case WM_PAINT: {
      PaintInfo info;
      DC dc = ui.begin_paint(window, info);
      ui.set_background_colour(dc, ui.system_colour(COLOR_BTNFACE));
      // The begin and end pair marks the area as painted; without it Windows would keep sending
      // WM_PAINT. The text is drawn afterwards by repaint_status_line.
      ui.end_paint(window, dc);
      repaint_status_line();
      return 0;
    }
    case WM_DESTROY: status_line_window = 0; return 0;
    default: return ui.default_window_proc(window, message, wparam, lparam);
  }
}

void center_child_windows() {
  auto& ui = current();
  for (std::int16_t id = 0; id < window_table_size; ++id) {
    window_record* w = window_at(id);
    if (w == nullptr || w->hwnd == 0 || !ui.is_window(w->hwnd)) continue;
    Rect r = ui.window_rect(w->hwnd);
    // Only the horizontal place changes: a 600 pixel window in an 800 pixel client goes to 100,
    // and one wider than the client starts at 0.
    int x = std::max(0, (frame_client_width - r.width()) / 2);
    ui.move_window(w->hwnd, x, r.top, r.width(), r.height(), true);
  }
}

void scroll_view(Handle window, std::uint32_t message, std::uintptr_t wparam) {
  std::uint16_t code = low_word(wparam);
  auto& ui = current();
  ScrollBar bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
  std::int16_t page_before = preview_page_from_scroll(window);
  Rect inside = ui.client_rect(window);
  int size = bar == SB_HORZ ? inside.width() : inside.height();
  // Positions count 8 pixel units. In a 640 pixel view a line is 8 units (64 pixels) and a page 72
  // units (576 pixels), so paging leaves one line of overlap.
  int line = std::max(1, size / 80);
  int page = size / 8 - line;
  int low = 0, high = 0;
  ui.scroll_range(window, bar, low, high);
  int old_position = ui.scroll_pos(window, bar);
  int position = old_position;
  switch (code) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = static_cast<std::int16_t>(high_word(wparam)); break;
    case SB_TOP: position = low; break;
    case SB_BOTTOM: position = high; break;
    default: break;
  }
  // The upper bound is raised to low if the range is reversed, as std::clamp needs ordered bounds.
  position = std::clamp(position, low, std::max(low, high));
  if (position != old_position) {
    // A view paints every page in sight from its pictures: all of it again,
    // so the scroll moves no old pixels, and the view is painted once.
    ui.invalidate_rect(window, nullptr, true);
    // Contents move against the scroll position: going from 10 to 18 gives -64, which shifts the
    // page up or left by 64 pixels.
    int step = (old_position - position) * 8;
    if (bar == SB_HORZ)
      ui.scroll_window(window, step, 0);
    else
      ui.scroll_window(window, 0, step);
    // The new position is stored before update_window forces the painting, and before the page is
    // worked out from it below.
    ui.set_scroll_pos(window, bar, position, true);
    ui.update_window(window);
  }
  std::int16_t page_after = preview_page_from_scroll(window);
  // view_page counts from 0 while the status line shows it from 1. The status line is repainted on
  // each request, the toolbar only when the page changed.
  view_page = page_after;
  if (page_after != page_before) repaint_toolbar();
  paint_status_line(static_cast<std::int16_t>(page_after + 1), view_page_count);
}

void set_main_caption(int with_path) {
  std::string caption = product_name;
  // A path that is empty or all blanks adds no brackets to the caption.
  if (with_path && case_file_path.find_first_not_of(' ') != std::string::npos)
    // The path is the file system's (UTF-8), shown as it is named there.
    caption += " [" + platform::path_text(case_file_path) + "]";
  current().set_frame_caption(caption);
}

void show_wait_cursor(int on) {
  // A single flag, not a count: one call with 0 ends the wait cursor however many calls turned it
  // on.
  wait_cursor = on != 0;
  current().show_wait_cursor(wait_cursor);
}

int wait_cursor_shown() { return wait_cursor ? 1 : 0; }

// display.ini keeps whether the main window filled the screen when it closed.
static void remember_frame_maximized() {
  auto& ui = current();
  // A frame that is gone or was not visible says nothing about the user's choice, so the stored
  // setting stays.
  if (frame_window == 0 || !ui.is_visible(frame_window)) return;
  const std::int16_t now = ui.is_maximized(frame_window) ? 1 : 0;
  // The settings file is written only when the state differs from the stored one.
  if (now == frame_maximized) return;
  frame_maximized = now;
  write_display_ini(nullptr);
}

void destroy_frame_resources() {
  auto& ui = current();
  if (logo_bitmap) ui.delete_bitmap(logo_bitmap);
  for (auto& b : list_mark_bitmaps)
    if (b) ui.delete_bitmap(b);
  for (auto& column : opening_pictures)
    for (auto& b : column)
      if (b) ui.delete_bitmap(b);
  // Handles are cleared once deleted, so a second call does not delete the same object twice.
  logo_bitmap = 0;
  for (auto& b : list_mark_bitmaps) b = 0;
  for (auto& column : opening_pictures)
    for (auto& b : column) b = 0;
  if (window_brush) ui.delete_brush(window_brush);
  window_brush = 0;
  // Released while frame_window is still valid, and before the fonts, one of which is selected in
  // it.
  if (frame_dc) ui.release_dc(frame_window, frame_dc);
  frame_dc = 0;
  destroy_toolbar_state();
  // Has to come before destroy_frame, as it asks the live window whether it is maximized.
  remember_frame_maximized();
  ui.destroy_frame();
  frame_window = client_window = toolbar_window = 0;
  status_line_window = 0;
  unregister_frame_classes();
  for (FontHandle* f : {&standard_font, &fixed_font, &tooltip_font, &title_font}) {
    if (*f) ui.delete_font(*f);
    *f = 0;
  }
}

// Finds the current form's field for a typed key and acts as if its control were chosen. Returns
// -1 when the key was dealt with, here or by the bell, and 0 when it was not.
std::intptr_t field_hot_key(int character) {
  auto& ui = current();
  window_record* w = window_at(current_form);
  if (w == nullptr || w->fields == nullptr) return 0;
  // Both sides are lowered for ASCII letters only, so 'R' (82) and 'r' (114) match; other
  // characters are compared as they are.
  int wanted = character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
  for (std::int16_t i = 0; i < w->field_count && i < window_field_slots; ++i) {
    // Fields are tried in the form's order, so the first one with a matching key wins.
    field_record* f = field_at(current_form, w->order[i]);
    if (f == nullptr || f->slot_state == 3 || f->hot_key == 0) continue;
    int key = f->hot_key >= 'A' && f->hot_key <= 'Z' ? f->hot_key - 'A' + 'a' : f->hot_key;
    if (key != wanted) continue;
    // A disabled match ends the search: no later field with the same key is tried and the bell
    // below is not reached.
    if (f->disabled) return 0;
    if (f->control != 0) {
      ui.set_focus(f->control);
      // Notification code 0 makes this look like a click on the control. It is posted rather than
      // sent, so the form loop handles it after this call returns.
      ui.post_message(frame_window, WM_COMMAND, make_wparam(static_cast<std::uint16_t>(ui.control_id(f->control)), 0),
                      static_cast<std::intptr_t>(f->control));
    }
    return -1;
  }
  // A key that no field takes and whose menu has every item greyed (the
  // Customize menu over an input window) rings the bell, as over a message
  // (where the held menu bar rings it).
  if (!ui.menu_bar_held() && menu_offers_nothing(wanted)) {
    error_beep();
    return -1;
  }
  return 0;
}
