#pragma once
// The platform layer's windows: message boxes, windows, controls, menus, the
// message queue, drawing on windows and the common dialogs, all on one Backend
// object. This is the window header: the engine, the case model, the
// configuration and the file writers never include it (scripts/check-layers.py
// holds them to that); they use the system services of platform/system.h.
// The default backend is headless and needs no display; the Qt backend
// (platform/qt) replaces it in the program, and tests install fakes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/surface.h"
#include "platform/system.h"

namespace platform {

// Icons and button sets of system message boxes.
enum class BoxIcon { none, information, exclamation, error };
enum class BoxButtons { ok, ok_cancel, yes_no };
// Results of a system message box, numbered as Windows numbers them (IDOK and so on).
enum BoxResult { BOX_OK = 1, BOX_CANCEL = 2, BOX_YES = 6, BOX_NO = 7 };

// Window icons of message windows: 2 information, 3 warning or error, 4 fatal.
struct MessageWindow {
  std::string title;
  std::vector<std::string> lines;  // Windows-1252 texts, one per screen line
  int icon = 2;
  std::vector<std::string> buttons;  // captions with '&' before the hot key
  int width = 0;                     // pixels; 0 lets the backend choose
};

// ---------------------------------------------------------------------------
// Windows, messages and drawing.
//
// The screen framework is written in the terms of the Windows message flow:
// window classes with a window procedure, one message queue read by
// get_message, WM_COMMAND notifications from controls, keys as virtual-key
// codes, timers as WM_TIMER, device contexts for drawing. This layer keeps
// those terms (and their Windows numbers) so that the forms code reads in its
// own terms; the Qt backend maps them onto widgets.
//
// What is modelled, and how:
// - Input to our windows and controls (keys, mouse buttons) is taken from the
//   toolkit before the widget sees it and queued as WM_KEYDOWN / WM_LBUTTON*
//   messages. dispatch_message hands the original event on to the control, so
//   an edit control edits only the keys the program lets through.
// - Controls notify their parent window synchronously with WM_COMMAND
//   (edit: EN_UPDATE after every change of the text, before the change is
//   painted; list: LBN_SELCHANGE / LBN_DBLCLK / LBN_SETFOCUS on user actions
//   only; buttons: BN_CLICKED). Radio buttons never check themselves: the
//   program sets their marks.
// - Owner-drawn list boxes ask their parent with WM_MEASUREITEM once and
//   WM_DRAWITEM for every row, with a device context on the row.
// - Every child window keeps its pixels on a surface of its own. WM_PAINT is
//   sent only for parts made invalid (invalidate_rect, showing, resizing), and
//   a device context from get_dc draws straight onto the surface, as drawing
//   on a window outside WM_PAINT does under Windows.
// - get_message may be called again from inside a window procedure: a form
//   that opens another form runs a nested loop on the same queue.
// The headless backend has no windows: creating one fails, the queue is empty.
// ---------------------------------------------------------------------------

using Handle = std::uint32_t;  // a window or control; 0 none
using DC = std::uint32_t;      // a device context; 0 none
using FontHandle = std::uint32_t;
using PenHandle = std::uint32_t;
using BrushHandle = std::uint32_t;
using BitmapHandle = std::uint32_t;
using MenuHandle = std::uint32_t;  // a menu bar or a pop-up menu; 0 none

// Message numbers (Windows values).
enum : std::uint32_t {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_SIZE = 0x0005,
  WM_ACTIVATEAPP = 0x001C,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_QUERYENDSESSION = 0x0011,
  WM_DRAWITEM = 0x002B,
  WM_MEASUREITEM = 0x002C,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
  WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115,
  WM_INITMENUPOPUP = 0x0117,
  WM_MENUCHAR = 0x0120,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_USER = 0x0400,
};

// Notification codes carried in the high word of a WM_COMMAND's wparam.
enum : std::uint16_t {
  BN_CLICKED = 0,
  CBN_SELCHANGE = 1,
  LBN_SELCHANGE = 1,
  LBN_DBLCLK = 2,
  LBN_SETFOCUS = 4,
  EN_UPDATE = 0x0400,
  ACCELERATOR_NOTIFICATION = 1,  // a WM_COMMAND made by translate_accelerator
};

// Scroll bar codes of WM_HSCROLL / WM_VSCROLL (low word of wparam).
enum : std::uint16_t {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};
enum ScrollBar { SB_HORZ = 0, SB_VERT = 1 };

// Virtual-key codes (Windows values) in the wparam of WM_KEYDOWN. Letters and
// digits are their upper-case ASCII code.
enum : std::uint16_t {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,
  VK_F2 = 0x71,
  VK_F12 = 0x7B,
  VK_PUNCTUATION = 0xDF,  // any punctuation key; its character is in the input event
};

// Modifier keys held when a key or button message was made.
enum : unsigned { MOD_SHIFT = 1, MOD_CONTROL = 2, MOD_ALT = 4 };

struct Message {
  Handle window = 0;
  std::uint32_t message = WM_NULL;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  std::uint32_t time = 0;   // tick count when it was queued
  Point pt;                 // cursor position on the screen
  unsigned modifiers = 0;   // MOD_* held (key and button messages)
  std::uint32_t event = 0;  // the backend's reference to the input event behind it
};

constexpr std::uint16_t low_word(std::uintptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
constexpr std::uint16_t high_word(std::uintptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }
constexpr std::uintptr_t make_wparam(std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uintptr_t>(low) | (static_cast<std::uintptr_t>(high) << 16);
}
// Mouse messages carry the client position as two signed 16-bit words.
constexpr std::intptr_t make_point_lparam(int x, int y) {
  return static_cast<std::intptr_t>(static_cast<std::uint16_t>(x) |
                                    (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
constexpr Point point_of_lparam(std::intptr_t lparam) {
  return {static_cast<std::int16_t>(lparam & 0xFFFF), static_cast<std::int16_t>((lparam >> 16) & 0xFFFF)};
}

using WindowProc = std::intptr_t (*)(Handle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

// Window styles (Windows values), for child windows and controls.
enum : std::uint32_t {
  WS_BORDER = 0x00800000,
  WS_CAPTION = 0x00C00000,
  WS_SYSMENU = 0x00080000,
  WS_THICKFRAME = 0x00040000,
  WS_MINIMIZEBOX = 0x00020000,
  WS_MAXIMIZEBOX = 0x00010000,
  WS_HSCROLL = 0x00100000,
  WS_VSCROLL = 0x00200000,
  WS_CHILD = 0x40000000,
  WS_VISIBLE = 0x10000000,
  WS_DISABLED = 0x08000000,
  WS_CLIPSIBLINGS = 0x04000000,
  WS_TABSTOP = 0x00010000,
  // Control styles.
  ES_MULTILINE = 0x0004,
  ES_AUTOVSCROLL = 0x0040,
  ES_AUTOHSCROLL = 0x0080,
  LBS_NOTIFY = 0x0001,
  LBS_OWNERDRAWFIXED = 0x0010,
  LBS_HASSTRINGS = 0x0040,
  LBS_USETABSTOPS = 0x0080,
  LBS_NOINTEGRALHEIGHT = 0x0100,
  BS_DEFPUSHBUTTON = 0x0001,
  BS_OWNERDRAW = 0x000B,  // the parent draws the button on WM_DRAWITEM
  CBS_DROPDOWNLIST = 0x0003,
};

// ShowWindow commands.
enum ShowCommand {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_MAXIMIZE = 3,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_RESTORE = 9
};

// States of a menu item (Windows MF_ values); -1 from menu_item_state: no such item.
enum : int { MF_ENABLED = 0, MF_GRAYED = 1, MF_DISABLED = 2 };

// What an edit control is asked to do with its text and the clipboard.
enum class EditAction { undo, cut, copy, paste, clear };

// System colour numbers (Windows values). The program names them by the
// complement of the number in its colour tables (-6 the window colour).
enum SystemColour {
  COLOR_WINDOW = 5,
  COLOR_WINDOWTEXT = 8,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_BTNTEXT = 18,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
};

// Standard icons of the system (Windows IDI_ numbers).
enum SystemIcon {
  IDI_APPLICATION = 32512,
  IDI_HAND = 32513,
  IDI_QUESTION = 32514,
  IDI_EXCLAMATION = 32515,
  IDI_ASTERISK = 32516
};

struct WindowClass {
  std::string name;
  WindowProc procedure = nullptr;
  Colour background = 0;       // filled behind every WM_PAINT
  bool has_background = true;  // false: nothing is erased
  int icon = 0;                // icon resource number; not shown by every backend
  bool double_clicks = true;   // WM_LBUTTONDBLCLK instead of a second press
  int extra_bytes = 0;
};

// Controls. A combo box is a drop-down list: the list_* calls serve it too.
enum class ControlKind { edit, list_box, push_button, radio_button, combo_box };

// A row of an owner-drawn list box or an owner-drawn button (item -1), in
// WM_DRAWITEM's lparam (a pointer to it).
enum : unsigned { ODS_SELECTED = 0x0001, ODS_FOCUS = 0x0010 };
struct DrawItem {
  int control_id = 0;
  int item = -1;
  unsigned state = 0;  // ODS_*
  Handle control = 0;
  DC dc = 0;
  Rect rect;
};
// WM_MEASUREITEM's lparam points at one: the parent fills item_height.
struct MeasureItem {
  int control_id = 0;
  int item_width = 0;
  int item_height = 0;
};

// What begin_paint tells the painter.
struct PaintInfo {
  Rect update;  // the part to paint, client coordinates
  bool erase = false;
};

// One key of the accelerator table: key and modifiers give a command.
struct Accelerator {
  std::uint16_t key = 0;   // VK_* or an upper-case letter or digit
  unsigned modifiers = 0;  // MOD_*
  std::uint16_t command = 0;
};

struct FileDialogRequest {
  std::string title;
  std::string folder;
  std::string file_name;  // proposed name
  // Filters as pairs of description and patterns ("Input Files (*.inp)", "*.inp").
  std::vector<std::pair<std::string, std::string>> filters;
  int filter_index = 0;
  // Where an accepted dialog puts the index of the filter chosen in it (null:
  // not wanted).
  int* chosen_filter = nullptr;
};

// A printer and its paper, as the print and set-up dialogs give them back.
struct PrinterChoice {
  std::string printer;                          // the printer's name; empty: the default printer
  std::string pdf_path;                         // not empty: a PDF file (UTF-8 path) in place of a printer
  int paper_code = 1;                           // the Windows paper code; 0: only the size below
  int paper_width = 2159, paper_length = 2794;  // tenths of a millimetre, portrait
  bool landscape = false;
};
struct PrintRequest {
  int min_page = 1, max_page = 1;  // the pages a range may name
  PrinterChoice printer;           // offered first
};
struct PrintAnswer {
  PrinterChoice printer;
  bool page_range = false;  // the user chose pages first_page to last_page
  int first_page = 1, last_page = 1;
};

// The system services (clock, environment, process, bell) come first, from
// platform/system.h; everything after them needs windows.
class Backend : public SystemServices {
 public:
  ~Backend() override;

  // A system message box; returns a BoxResult. The headless backend answers
  // with the default button.
  virtual int system_message_box(const std::string& caption, const std::string& text, BoxIcon icon, BoxButtons buttons,
                                 int default_result);

  // A modal message window with a row of buttons; returns the index of the
  // button pressed, or -1 when the window was closed without one.
  virtual int run_message_window(const MessageWindow& window);

  // Text measuring in the program's screen fonts (font codes:
  // 1 the standard font, 2 the fixed font, ...). Pixels.
  virtual int text_width(int font, std::string_view text);
  virtual int widest_char_width(int font);
  virtual int line_height(int font);
  // The screen fonts behind the font codes; the frame sets them from the
  // screen metrics set. Code 1 is "Arial" and code 2 "Courier New" until set.
  virtual void set_screen_font(int font, const FontSpec& font_spec);
  virtual TextMetrics screen_font_metrics(int font);

  // Screen size in pixels, for choosing the screen metrics.
  virtual void screen_size(int& width, int& height);
  // Whether a display device is there to draw the program's windows on.
  virtual bool display_found();

  // The frame window with its multiple-document client.
  virtual bool create_frame(const std::string& caption, int width, int height);
  // The frame placed by its outer bounds (the window manager's frame inside
  // them) and shown at its final size: filling the work area when it is to
  // be maximized, so that nothing in it is laid out or painted at a size it
  // leaves at once; restored, it takes the outer bounds.
  virtual bool create_placed_frame(const std::string& caption, const Rect& outer, bool maximized);
  virtual void set_frame_caption(const std::string& caption);
  // Pumps events until the user asks to close the frame; returns at once
  // when there is no frame.
  virtual void run_until_close_requested();
  virtual void destroy_frame();
  // The frame and its multiple-document client as windows (0 without a frame).
  // A window procedure set on the frame (set_window_proc) gets its messages:
  // WM_SIZE with the size of its client area (the procedure then places the
  // client, toolbar and status line with move_window), WM_CLOSE, WM_COMMAND.
  // Without one, the client fills the frame, accelerator commands are posted
  // on to the frame's queue as plain commands (notification 0) and a close
  // request is reported as above.
  virtual Handle frame_window();
  virtual Handle client_window();
  // Height of a child window's caption and borders: the window height less
  // its client height.
  virtual int caption_height();
  virtual int scroll_bar_width();

  // Window classes.
  virtual bool register_class(const WindowClass& window_class);
  virtual void unregister_class(const std::string& name);

  // A child window of the multiple-document client, at (x, y) of the client
  // with the given outer size; hidden until shown. `id` is the window
  // identifier (control_id). 0 when it cannot be made. WM_CREATE is sent.
  virtual Handle create_child_window(const std::string& class_name, const std::string& title, std::uint32_t style,
                                     int x, int y, int width, int height, int id);
  // A window on the frame itself, beside the client (the toolbar, the status
  // line), at (x, y) of the frame's client area; visible with WS_VISIBLE.
  virtual Handle create_frame_child(const std::string& class_name, const std::string& title, std::uint32_t style, int x,
                                    int y, int width, int height, int id);
  // A control on a child window, in the parent's client coordinates.
  virtual Handle create_control(ControlKind kind, Handle parent, int id, std::uint32_t style, const std::string& text,
                                int x, int y, int width, int height);
  // Sends WM_DESTROY, then destroys the window and its controls.
  virtual void destroy_window(Handle window);
  virtual bool is_window(Handle window);
  virtual Handle parent_of(Handle window);
  virtual int control_id(Handle window);
  virtual Handle child_with_id(Handle parent, int id);
  // Replaces the window procedure; returns the one before.
  virtual WindowProc set_window_proc(Handle window, WindowProc procedure);
  virtual void show_window(Handle window, ShowCommand command);
  virtual bool is_visible(Handle window);
  virtual void move_window(Handle window, int x, int y, int width, int height, bool repaint);
  // Outer bounds in the parent's client coordinates, and the client area.
  virtual Rect window_rect(Handle window);
  virtual Rect client_rect(Handle window);
  virtual void set_window_text(Handle window, const std::string& text);
  virtual std::string window_text(Handle window);
  virtual void enable_window(Handle window, bool enable);
  virtual bool is_enabled(Handle window);
  // Keyboard focus; set_focus returns the window that had it.
  virtual Handle set_focus(Handle window);
  virtual Handle focus();
  virtual void bring_to_top(Handle window);
  // The active (topmost) child of the multiple-document client, 0 none.
  virtual Handle active_child();
  virtual bool is_maximized(Handle window);
  virtual void restore_child(Handle window);
  virtual void invalidate_rect(Handle window, const Rect* rect, bool erase);
  // Sends WM_PAINT now when part of the window is invalid.
  virtual void update_window(Handle window);
  virtual void set_window_font(Handle window, FontHandle font);

  // Scroll bars of child windows (positions in the program's units).
  virtual void set_scroll_range(Handle window, ScrollBar bar, int minimum, int maximum, bool redraw);
  virtual void scroll_range(Handle window, ScrollBar bar, int& minimum, int& maximum);
  virtual int set_scroll_pos(Handle window, ScrollBar bar, int position, bool redraw);
  virtual int scroll_pos(Handle window, ScrollBar bar);
  virtual void scroll_window(Handle window, int dx, int dy);

  // Edit controls.
  virtual void edit_limit_text(Handle edit, int limit);
  virtual void edit_set_selection(Handle edit, int start, int end);  // end -1: to the end
  virtual void edit_selection(Handle edit, int& start, int& end);
  // List boxes. Indexes count from 0; -1 means none.
  virtual int list_add_string(Handle list, const std::string& text);
  virtual int list_insert_string(Handle list, int index, const std::string& text);
  virtual void list_delete_string(Handle list, int index);
  virtual void list_reset(Handle list);
  virtual int list_count(Handle list);
  virtual std::string list_text(Handle list, int index);
  virtual void list_set_current(Handle list, int index);
  virtual int list_current(Handle list);
  virtual void list_set_top(Handle list, int index);
  virtual int list_top(Handle list);
  virtual void list_set_tab_stops(Handle list, const std::vector<int>& stops);
  // Width of a combo box's list while it is open.
  virtual void combo_set_dropped_width(Handle combo, int width);
  // Push and radio buttons.
  virtual void button_set_default(Handle button, bool is_default);
  virtual void button_set_check(Handle button, bool checked);
  virtual bool button_checked(Handle button);

  // Edit controls and the clipboard, for the Edit menu.
  virtual bool is_edit_control(Handle window);
  virtual bool edit_can_undo(Handle edit);
  virtual void edit_command(Handle edit, EditAction action);
  virtual bool clipboard_has_text();

  // Menus built at run time. The frame's menu bar holds pop-up menus whose
  // items carry command identifiers. Before a pop-up opens, the frame's
  // procedure gets WM_INITMENUPOPUP (wparam the pop-up); a chosen item posts
  // WM_COMMAND (its id, notification 0) to the frame. A letter or digit with
  // Alt reaches the frame's procedure as WM_MENUCHAR (wparam the lower-case
  // character) from the default handling of the key, before any menu: a
  // result of 0 opens the pop-up whose title has that hot key, or rings the
  // bell when none has.
  virtual MenuHandle menu_bar(Handle window);
  virtual MenuHandle create_menu_bar(Handle window);
  virtual MenuHandle append_popup_menu(MenuHandle bar, const std::string& title);
  // id 0 with an empty text is a separator.
  virtual void append_menu_item(MenuHandle menu, int id, const std::string& text);
  virtual void append_menu_separator(MenuHandle menu);
  virtual int menu_item_count(MenuHandle menu);
  virtual MenuHandle sub_menu(MenuHandle menu, int position);
  // Identifier of the item at a position: -1 for a pop-up or a separator.
  virtual int menu_item_id(MenuHandle menu, int position);
  // Items are looked up by identifier in the menu and its pop-ups.
  virtual void enable_menu_item(MenuHandle menu, int id, int state);
  virtual int menu_item_state(MenuHandle menu, int id);  // MF_*, -1 no such item
  virtual void set_menu_item_text(MenuHandle menu, int id, const std::string& text);
  virtual std::string menu_item_text(MenuHandle menu, int id);
  virtual void draw_menu_bar(Handle window);
  virtual int menu_bar_height();
  // While a box of the program's own holds the keyboard (a message window,
  // the About window), the menu bar is out of the keys' reach, as the owner
  // of a message box is disabled: Alt and a letter that the box's procedure
  // does not take opens no menu, nor does Alt alone. Holds nest.
  void hold_menu_bar(bool hold) { menu_bar_holds_ += hold ? 1 : -1; }
  bool menu_bar_held() const { return menu_bar_holds_ > 0; }

  // A top-level pop-up window that never takes input or the focus (the
  // toolbar's tooltip), owned by `owner`, at screen position (x, y).
  virtual Handle create_popup_window(const std::string& class_name, const std::string& title, int x, int y, int width,
                                     int height, Handle owner);
  // Mouse moves over the window are queued as WM_MOUSEMOVE while tracking is on.
  virtual void track_mouse(Handle window, bool on);
  virtual Point client_to_screen(Handle window, Point point);
  virtual Point screen_to_client(Handle window, Point point);

  // The desktop area free of task bars; false when it cannot be read.
  virtual bool work_area(Rect& area);

  // Opens a file with the application associated with its type. Returns a
  // value above 32 when it was started, as the Windows shell does; 2 when the
  // file does not exist, 31 when no application takes it.
  virtual int shell_open(const std::string& path);

  // Shows an HTML page (a file) in the program's help window, which stays
  // open beside the program and follows the links between pages; a second
  // call shows its page in the same window. False when the page cannot be
  // read. The headless backend has no window: it only tells whether the page
  // can be read.
  virtual bool show_help_page(const std::string& title, const std::string& path);

  // The message queue. get_message waits for the next message and returns
  // false for WM_QUIT (and, in the headless backend, when the queue is empty).
  virtual bool get_message(Message& message);
  virtual bool peek_message(Message& message, bool remove);
  // Runs `work` once the windows shown so far are drawn on the screen, before
  // the next message is taken from the queue: start-up work the first screen
  // does not need waits until that screen shows. Without a screen (the
  // headless backend) it runs at once.
  virtual void when_drawn(std::function<void()> work);
  virtual void post_message(Handle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
  virtual void post_quit_message(int code);
  virtual std::intptr_t send_message(Handle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
  // Hands a message to its window: the window procedure, or the default
  // handling (for controls, the key or click itself).
  virtual std::intptr_t dispatch_message(const Message& message);
  virtual std::intptr_t default_window_proc(Handle window, std::uint32_t message, std::uintptr_t wparam,
                                            std::intptr_t lparam);
  // When the message is a key of the table, sends WM_COMMAND (command,
  // ACCELERATOR_NOTIFICATION) to `window` and returns true.
  virtual bool translate_accelerator(Handle window, const std::vector<Accelerator>& table, const Message& message);
  // The modifiers of the message last taken from the queue (GetKeyState's view).
  virtual unsigned modifiers_of_current_message();

  // Timers post WM_TIMER (wparam the id) to their window every `milliseconds`.
  virtual int set_timer(Handle window, int id, int milliseconds);
  virtual void kill_timer(Handle window, int id);

  // Cursors.
  virtual void show_wait_cursor(bool on);
  virtual Point cursor_position();

  // Drawing. begin_paint / end_paint only inside WM_PAINT; get_dc anywhere.
  virtual DC begin_paint(Handle window, PaintInfo& info);
  virtual void end_paint(Handle window, DC dc);
  virtual DC get_dc(Handle window);
  virtual void release_dc(Handle window, DC dc);
  virtual FontHandle create_font(const FontSpec& font_spec);
  virtual void delete_font(FontHandle font);
  virtual PenHandle create_pen(PenStyle style, int width, Colour colour);
  virtual void delete_pen(PenHandle pen);
  virtual BrushHandle create_brush(Colour colour);
  virtual void delete_brush(BrushHandle brush);
  // A bitmap from an image file (BMP, PNG); 0 when it cannot be read.
  virtual BitmapHandle load_bitmap(const std::string& path);
  // A bitmap from pixels, row by row from the top (pictures drawn in code).
  virtual BitmapHandle create_bitmap(int width, int height, const std::vector<Colour>& pixels);
  virtual void delete_bitmap(BitmapHandle bitmap);
  virtual void bitmap_size(BitmapHandle bitmap, int& width, int& height);
  // select_* return the object selected before (0 the device's default).
  virtual FontHandle select_font(DC dc, FontHandle font);
  virtual PenHandle select_pen(DC dc, PenHandle pen);
  virtual BrushHandle select_brush(DC dc, BrushHandle brush);
  virtual TextMetrics text_metrics(DC dc);
  virtual int text_extent(DC dc, std::string_view text);
  // Width with tabs expanded to the stops (pixels); no stops: every 8 average characters.
  virtual int tabbed_text_extent(DC dc, std::string_view text, const std::vector<int>& stops);
  virtual Colour set_text_colour(DC dc, Colour colour);
  virtual Colour set_background_colour(DC dc, Colour colour);
  virtual BackgroundMode set_background_mode(DC dc, BackgroundMode mode);
  virtual void set_clip_rect(DC dc, const Rect& rect);
  virtual void text_out(DC dc, int x, int y, std::string_view text);
  virtual void move_to(DC dc, int x, int y);
  virtual void line_to(DC dc, int x, int y);
  // Outline with the pen, inside filled with the brush.
  virtual void rectangle(DC dc, const Rect& rect);
  virtual void fill_rect(DC dc, const Rect& rect, Colour colour);
  virtual void draw_focus_rect(DC dc, const Rect& rect);
  virtual void draw_bitmap(DC dc, BitmapHandle bitmap, int x, int y);
  virtual void draw_system_icon(DC dc, SystemIcon icon, int x, int y);
  virtual Colour system_colour(int index);

  // Common dialogs; nullopt when cancelled. The file dialogs and the folder
  // browser give the path in the file system's bytes (UTF-8), so that it
  // opens what was chosen.
  virtual std::optional<std::string> open_file_dialog(const FileDialogRequest& request);
  virtual std::optional<std::string> save_file_dialog(const FileDialogRequest& request);
  // The folder browser: the title and the folder it starts in come from the
  // request (its file name and filters are not used); a folder may be typed.
  virtual std::optional<std::string> choose_folder_dialog(const FileDialogRequest& request);
  // custom: the 16 custom colours, kept between calls by the caller.
  virtual std::optional<Colour> choose_colour(Colour initial, std::vector<Colour>& custom);
  virtual std::optional<FontSpec> choose_font(const FontSpec& initial);
  // The sizes the font dialog offers and returns, in whole points (0: any).
  void set_font_size_range(int min_points, int max_points) {
    font_min_points_ = min_points;
    font_max_points_ = max_points;
  }

  // Printing. The default printer (nullopt: none installed); the print
  // dialog, which always offers a PDF file beside the printers (nullopt:
  // cancelled); the printer set-up dialog (nullopt: cancelled); a print job
  // or PDF file on the chosen printer's paper (null when it cannot start).
  virtual std::optional<PrinterChoice> default_printer();
  virtual std::optional<PrintAnswer> print_dialog(const PrintRequest& request);
  virtual std::optional<PrinterChoice> printer_setup_dialog(const PrinterChoice& current);
  virtual std::unique_ptr<DocumentSurface> open_print_document(const PrinterChoice& printer, const std::string& title);

  // Surfaces for pictures: a child window's pixels, shown as drawn on (null
  // without windows); an image in memory (null without a toolkit), and the
  // PNG file bytes of such an image.
  virtual std::unique_ptr<Surface> window_surface(Handle window);
  virtual std::unique_ptr<Surface> image_surface(int width, int height, int dpi);
  virtual std::vector<std::uint8_t> image_png(Surface& image);
  // Puts a picture on the clipboard twice: a placeable metafile (MIME type
  // image/x-wmf) and a PNG image. False when there is no clipboard.
  virtual bool set_clipboard_picture(const std::vector<std::uint8_t>& metafile, const std::vector<std::uint8_t>& png);

 protected:
  // The menus as the program built them; every backend keeps them here, and
  // a backend with a screen shows them as well.
  struct MenuItem {
    int id = -1;
    std::string text;
    int state = MF_ENABLED;
    MenuHandle popup = 0;
    bool separator = false;
  };
  struct MenuStore;
  MenuStore& menu_store();
  // The item with the identifier in the menu or its pop-ups; out: its menu.
  MenuItem* find_menu_item(MenuHandle menu, int id, MenuHandle* owner = nullptr);

  int font_min_points_ = 0, font_max_points_ = 0;

 private:
  std::shared_ptr<MenuStore> menu_store_;
  int menu_bar_holds_ = 0;
};

// The backend in use; never null.
Backend& current();
// Installs a backend (not owned); null restores the headless default.
void install(Backend* backend);

// Holds the menu bar of the backend in use for the life of a box of the
// program's own.
class MenuBarHold {
 public:
  MenuBarHold() : backend_(current()) { backend_.hold_menu_bar(true); }
  ~MenuBarHold() { backend_.hold_menu_bar(false); }
  MenuBarHold(const MenuBarHold&) = delete;
  MenuBarHold& operator=(const MenuBarHold&) = delete;

 private:
  Backend& backend_;
};

// Single-instance mark: a per-user lock named after `name`. `acquire` returns
// false when another process holds it. Only the holder releases it, and the
// operating system releases it when the holder ends.
class InstanceMark {
 public:
  explicit InstanceMark(std::string name);
  ~InstanceMark();
  InstanceMark(const InstanceMark&) = delete;
  InstanceMark& operator=(const InstanceMark&) = delete;
  bool acquire();
  void release();
  bool held() const { return fd_ >= 0; }
  std::string lock_path() const;

 private:
  std::string name_;
  int fd_ = -1;
};

}  // namespace platform
