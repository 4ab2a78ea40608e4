#pragma once
// The Qt 6 Widgets backend of the platform layer. Construct it once, before any
// window is made, and install it with platform::install.
//
// Windows of the program are widgets: the frame a QMainWindow with a QMdiArea
// as its client, each child window a QMdiSubWindow around a canvas widget that
// keeps the window's pixels, controls the matching Qt widgets (QLineEdit,
// QListWidget, QPushButton, QRadioButton). How the Windows message flow is
// modelled on them is described in platform.h.
#include <memory>

#include "platform/class_controls.h"
#include "platform/platform.h"
#include "platform/surface.h"

namespace platform {

class QtBackend : public Backend, public ClassControls {
 public:
  QtBackend(int& argc, char** argv);
  ~QtBackend() override;

  void beep() override;
  int system_message_box(const std::string& caption, const std::string& text, BoxIcon icon, BoxButtons buttons,
                         int default_result) override;
  int run_message_window(const MessageWindow& window) override;
  // Says that typed text held letters the program's code page lacks and what
  // was stored in their place (UTF-8, since it names those letters). Shown
  // the first time in a run only.
  virtual void replaced_letters_notice(const std::string& text);
  int text_width(int font, std::string_view text) override;
  int widest_char_width(int font) override;
  int line_height(int font) override;
  void set_screen_font(int font, const FontSpec& font_spec) override;
  TextMetrics screen_font_metrics(int font) override;
  void screen_size(int& width, int& height) override;
  bool display_found() override;
  bool create_frame(const std::string& caption, int width, int height) override;
  bool create_placed_frame(const std::string& caption, const Rect& outer, bool maximized) override;
  void set_frame_caption(const std::string& caption) override;
  void run_until_close_requested() override;
  void destroy_frame() override;
  Handle frame_window() override;
  Handle client_window() override;
  int caption_height() override;
  int scroll_bar_width() override;

  bool register_class(const WindowClass& window_class) override;
  void unregister_class(const std::string& name) override;
  Handle create_child_window(const std::string& class_name, const std::string& title, std::uint32_t style, int x, int y,
                             int width, int height, int id) override;
  Handle create_frame_child(const std::string& class_name, const std::string& title, std::uint32_t style, int x, int y,
                            int width, int height, int id) override;
  Handle create_class_control(const std::string& class_name, Handle parent, int id, std::uint32_t style, int x, int y,
                              int width, int height) override;
  Handle create_control(ControlKind kind, Handle parent, int id, std::uint32_t style, const std::string& text, int x,
                        int y, int width, int height) override;
  void destroy_window(Handle window) override;
  bool is_window(Handle window) override;
  Handle parent_of(Handle window) override;
  int control_id(Handle window) override;
  Handle child_with_id(Handle parent, int id) override;
  WindowProc set_window_proc(Handle window, WindowProc procedure) override;
  void show_window(Handle window, ShowCommand command) override;
  bool is_visible(Handle window) override;
  void move_window(Handle window, int x, int y, int width, int height, bool repaint) override;
  Rect window_rect(Handle window) override;
  Rect client_rect(Handle window) override;
  void set_window_text(Handle window, const std::string& text) override;
  std::string window_text(Handle window) override;
  void enable_window(Handle window, bool enable) override;
  bool is_enabled(Handle window) override;
  Handle set_focus(Handle window) override;
  Handle focus() override;
  void bring_to_top(Handle window) override;
  Handle active_child() override;
  bool is_maximized(Handle window) override;
  void restore_child(Handle window) override;
  void invalidate_rect(Handle window, const Rect* rect, bool erase) override;
  void update_window(Handle window) override;
  void set_window_font(Handle window, FontHandle font) override;

  void set_scroll_range(Handle window, ScrollBar bar, int minimum, int maximum, bool redraw) override;
  void scroll_range(Handle window, ScrollBar bar, int& minimum, int& maximum) override;
  int set_scroll_pos(Handle window, ScrollBar bar, int position, bool redraw) override;
  int scroll_pos(Handle window, ScrollBar bar) override;
  void scroll_window(Handle window, int dx, int dy) override;

  void edit_limit_text(Handle edit, int limit) override;
  void edit_set_selection(Handle edit, int start, int end) override;
  void edit_selection(Handle edit, int& start, int& end) override;
  int list_add_string(Handle list, const std::string& text) override;
  int list_insert_string(Handle list, int index, const std::string& text) override;
  void list_delete_string(Handle list, int index) override;
  void list_reset(Handle list) override;
  int list_count(Handle list) override;
  std::string list_text(Handle list, int index) override;
  void list_set_current(Handle list, int index) override;
  int list_current(Handle list) override;
  void list_set_top(Handle list, int index) override;
  int list_top(Handle list) override;
  void list_set_tab_stops(Handle list, const std::vector<int>& stops) override;
  void combo_set_dropped_width(Handle combo, int width) override;
  void button_set_default(Handle button, bool is_default) override;
  void button_set_check(Handle button, bool checked) override;
  bool button_checked(Handle button) override;

  bool is_edit_control(Handle window) override;
  bool edit_can_undo(Handle edit) override;
  void edit_command(Handle edit, EditAction action) override;
  bool clipboard_has_text() override;

  MenuHandle create_menu_bar(Handle window) override;
  MenuHandle append_popup_menu(MenuHandle bar, const std::string& title) override;
  void append_menu_item(MenuHandle menu, int id, const std::string& text) override;
  void append_menu_separator(MenuHandle menu) override;
  void enable_menu_item(MenuHandle menu, int id, int state) override;
  void set_menu_item_text(MenuHandle menu, int id, const std::string& text) override;
  int menu_bar_height() override;

  Handle create_popup_window(const std::string& class_name, const std::string& title, int x, int y, int width,
                             int height, Handle owner) override;
  void track_mouse(Handle window, bool on) override;
  Point client_to_screen(Handle window, Point point) override;
  Point screen_to_client(Handle window, Point point) override;
  bool work_area(Rect& area) override;
  int shell_open(const std::string& path) override;
  bool show_help_page(const std::string& title, const std::string& path) override;

  bool get_message(Message& message) override;
  bool peek_message(Message& message, bool remove) override;
  void when_drawn(std::function<void()> work) override;
  void post_message(Handle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
  void post_quit_message(int code) override;
  std::intptr_t send_message(Handle window, std::uint32_t message, std::uintptr_t wparam,
                             std::intptr_t lparam) override;
  std::intptr_t dispatch_message(const Message& message) override;
  std::intptr_t default_window_proc(Handle window, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam) override;
  unsigned modifiers_of_current_message() override;

  int set_timer(Handle window, int id, int milliseconds) override;
  void kill_timer(Handle window, int id) override;
  void show_wait_cursor(bool on) override;
  Point cursor_position() override;

  DC begin_paint(Handle window, PaintInfo& info) override;
  void end_paint(Handle window, DC dc) override;
  DC get_dc(Handle window) override;
  void release_dc(Handle window, DC dc) override;
  FontHandle create_font(const FontSpec& font_spec) override;
  void delete_font(FontHandle font) override;
  PenHandle create_pen(PenStyle style, int width, Colour colour) override;
  void delete_pen(PenHandle pen) override;
  BrushHandle create_brush(Colour colour) override;
  void delete_brush(BrushHandle brush) override;
  BitmapHandle load_bitmap(const std::string& path) override;
  BitmapHandle create_bitmap(int width, int height, const std::vector<Colour>& pixels) override;
  void delete_bitmap(BitmapHandle bitmap) override;
  void bitmap_size(BitmapHandle bitmap, int& width, int& height) override;
  FontHandle select_font(DC dc, FontHandle font) override;
  PenHandle select_pen(DC dc, PenHandle pen) override;
  BrushHandle select_brush(DC dc, BrushHandle brush) override;
  TextMetrics text_metrics(DC dc) override;
  int text_extent(DC dc, std::string_view text) override;
  int tabbed_text_extent(DC dc, std::string_view text, const std::vector<int>& stops) override;
  Colour set_text_colour(DC dc, Colour colour) override;
  Colour set_background_colour(DC dc, Colour colour) override;
  BackgroundMode set_background_mode(DC dc, BackgroundMode mode) override;
  void set_clip_rect(DC dc, const Rect& rect) override;
  void text_out(DC dc, int x, int y, std::string_view text) override;
  void move_to(DC dc, int x, int y) override;
  void line_to(DC dc, int x, int y) override;
  void rectangle(DC dc, const Rect& rect) override;
  void fill_rect(DC dc, const Rect& rect, Colour colour) override;
  void draw_focus_rect(DC dc, const Rect& rect) override;
  void draw_bitmap(DC dc, BitmapHandle bitmap, int x, int y) override;
  void draw_system_icon(DC dc, SystemIcon icon, int x, int y) override;
  Colour system_colour(int index) override;

  std::optional<std::string> open_file_dialog(const FileDialogRequest& request) override;
  std::optional<std::string> save_file_dialog(const FileDialogRequest& request) override;
  std::optional<std::string> choose_folder_dialog(const FileDialogRequest& request) override;
  std::optional<Colour> choose_colour(Colour initial, std::vector<Colour>& custom) override;
  std::optional<FontSpec> choose_font(const FontSpec& initial) override;

  std::optional<PrinterChoice> default_printer() override;
  std::optional<PrintAnswer> print_dialog(const PrintRequest& request) override;
  std::optional<PrinterChoice> printer_setup_dialog(const PrinterChoice& current) override;
  std::unique_ptr<DocumentSurface> open_print_document(const PrinterChoice& printer, const std::string& title) override;
  // A drawing surface on a child window's pixels, shown as it is drawn on;
  // it draws nothing once the window is gone.
  std::unique_ptr<Surface> window_surface(Handle window) override;
  std::unique_ptr<Surface> image_surface(int width, int height, int dpi) override;
  std::vector<std::uint8_t> image_png(Surface& image) override;
  bool set_clipboard_picture(const std::vector<std::uint8_t>& metafile, const std::vector<std::uint8_t>& png) override;

  // For tests: the frame's top-level widget (a QMainWindow), or null; the
  // widget behind a window handle (a child window's canvas, a control), or null;
  // the handle of a widget.
  void* frame_widget() const;
  void* widget_of(Handle window) const;
  Handle handle_of_widget(void* widget) const;
  // For tests: the help window (a QTextBrowser), or null before the first page.
  void* help_window_widget() const;
  // For tests: the outer widget of a child window (its QMdiSubWindow).
  void* child_frame_widget(Handle window) const;
  // For tests: the QMenu of a pop-up menu, and the QAction of an item.
  void* menu_widget(MenuHandle menu) const;
  void* menu_action(MenuHandle menu, int id);
  // For tests: the next replaced letter is told again.
  void forget_letters_told() { replaced_letters_told = false; }

  struct State;

 protected:
  bool replaced_letters_told = false;  // the note above was given in this run

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
