/*
 * Gives the platform layer its behaviour without a display: window calls answer "none", dialogs
 * count as cancelled, and message boxes print to stderr and return a default. Two parts keep real
 * state. Menus live in a store that is built on first use, addressed by handles and searched by
 * command identifier, and a single-instance mark holds a file lock through an open descriptor.
 * Callers reach all of it through current(), which gives the installed backend or else the static
 * default, and services() hands out the same object. The text converters at the end go between
 * Windows-1252, used inside the program, and UTF-8, used for the terminal and the file system.
 */
#include "platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

namespace platform {

SystemServices::~SystemServices() = default;
Backend::~Backend() = default;

Date SystemServices::today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The tm fields count years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes
  // year 2024, month 1; the day already counts from 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::uint32_t SystemServices::tick_count() {
  using namespace std::chrono;
  // The steady clock does not jump when the wall clock is set. The cast keeps the low 32 bits, so
  // the count wraps to 0 about every 49.7 days; elapsed time must be taken as an unsigned 32-bit
  // difference.
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::optional<std::string> SystemServices::environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // A variable that is set but empty comes back as an empty string, so a caller can tell it from
  // one that is not set.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string SystemServices::program_path() {
  // Asked for every picture a diagram draws; the running file stays the same.
  static const std::string path = [] {
    // With an error_code a failed read does not throw. It gives an empty path, which the static
    // then keeps for the life of the process, as it would a good one.
    std::error_code ec;
    auto link = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : link.string();
  }();
  return path;
}

void SystemServices::exit_process(int code) {
  // _Exit runs no destructors and no atexit handlers, so buffered C streams are flushed here
  // first. Data still held in a C++ file stream is not covered and must be written out before the
  // call.
  std::fflush(nullptr);
  std::_Exit(code);
}

void SystemServices::beep() {}

int Backend::system_message_box(const std::string& caption, const std::string& text, BoxIcon, BoxButtons,
                                int default_result) {
  // Texts are held in Windows-1252 and converted for the terminal. Icon and button set are
  // ignored, so the answer is the caller's default_result as given, with no check that it fits the
  // buttons.
  std::fprintf(stderr, "%s: %s\n", cp1252_to_utf8(caption).c_str(), cp1252_to_utf8(text).c_str());
  return default_result;
}

int Backend::run_message_window(const MessageWindow& window) {
  for (const auto& line : window.lines) std::fprintf(stderr, "%s\n", cp1252_to_utf8(line).c_str());
  // Answers as if the first button had been pressed; a window without buttons counts as closed and
  // gives -1.
  return window.buttons.empty() ? -1 : 0;
}

// Without a display, texts are measured as if every character had the average
// width of the standard screen font.
int Backend::text_width(int, std::string_view text) { return static_cast<int>(text.size()) * 7; }
int Backend::widest_char_width(int) { return 13; }
int Backend::line_height(int) { return 16; }

void Backend::screen_size(int& width, int& height) {
  width = 1024;
  height = 768;
}

// Headless, the screen is the one screen_size describes.
bool Backend::display_found() { return true; }

bool Backend::create_frame(const std::string&, int, int) { return true; }
// Only the size of the outer bounds is passed on; position and the maximized flag are dropped.
// Because create_frame is virtual, a backend that overrides just that one also receives placed
// frames.
bool Backend::create_placed_frame(const std::string& caption, const Rect& outer, bool) {
  return create_frame(caption, outer.width(), outer.height());
}
void Backend::set_frame_caption(const std::string&) {}
void Backend::run_until_close_requested() {}
void Backend::destroy_frame() {}

// Headless: the screen fonts are only measured, by the estimate above.
void Backend::set_screen_font(int, const FontSpec&) {}
// Height and widest character come from the virtual calls, so a backend that overrides those gets
// matching metrics here, while the average width stays at the 7 pixels used by text_width.
TextMetrics Backend::screen_font_metrics(int font) {
  TextMetrics m;
  m.height = line_height(font);
  m.ascent = m.height * 3 / 4;
  // Taken as the remainder, so that ascent and descent add up to the height whatever the rounding:
  // 16 gives 12 and 4, 17 would give 12 and 5.
  m.descent = m.height - m.ascent;
  m.average_char_width = 7;
  m.max_char_width = widest_char_width(font);
  m.fixed_pitch = font == 2;
  return m;
}

Handle Backend::frame_window() { return 0; }
Handle Backend::client_window() { return 0; }
int Backend::caption_height() { return 20; }
int Backend::scroll_bar_width() { return 16; }

// Headless: there is no screen, so no window can be made and the queue stays
// empty. Every other window operation does nothing and answers "none".
bool Backend::register_class(const WindowClass&) { return true; }
void Backend::unregister_class(const std::string&) {}
Handle Backend::create_child_window(const std::string&, const std::string&, std::uint32_t, int, int, int, int, int) {
  return 0;
}
Handle Backend::create_frame_child(const std::string&, const std::string&, std::uint32_t, int, int, int, int, int) {
  return 0;
}
Handle Backend::create_control(ControlKind, Handle, int, std::uint32_t, const std::string&, int, int, int, int) {
  return 0;
}
void Backend::destroy_window(Handle) {}
bool Backend::is_window(Handle) { return false; }
Handle Backend::parent_of(Handle) { return 0; }
int Backend::control_id(Handle) { return 0; }
Handle Backend::child_with_id(Handle, int) { return 0; }
WindowProc Backend::set_window_proc(Handle, WindowProc) { return nullptr; }
void Backend::show_window(Handle, ShowCommand) {}
bool Backend::is_visible(Handle) { return false; }
void Backend::move_window(Handle, int, int, int, int, bool) {}
Rect Backend::window_rect(Handle) { return {}; }
Rect Backend::client_rect(Handle) { return {}; }
void Backend::set_window_text(Handle, const std::string&) {}
std::string Backend::window_text(Handle) { return {}; }
void Backend::enable_window(Handle, bool) {}
bool Backend::is_enabled(Handle) { return false; }
Handle Backend::set_focus(Handle) { return 0; }
Handle Backend::focus() { return 0; }
void Backend::bring_to_top(Handle) {}
Handle Backend::active_child() { return 0; }
bool Backend::is_maximized(Handle) { return false; }
void Backend::restore_child(Handle) {}
void Backend::invalidate_rect(Handle, const Rect*, bool) {}
void Backend::update_window(Handle) {}
void Backend::set_window_font(Handle, FontHandle) {}
void Backend::set_scroll_range(Handle, ScrollBar, int, int, bool) {}
// The out parameters are written even though there is no scroll bar, so a caller never goes on
// with uninitialised values.
void Backend::scroll_range(Handle, ScrollBar, int& minimum, int& maximum) { minimum = maximum = 0; }
int Backend::set_scroll_pos(Handle, ScrollBar, int, bool) { return 0; }
int Backend::scroll_pos(Handle, ScrollBar) { return 0; }
void Backend::scroll_window(Handle, int, int) {}
void Backend::edit_limit_text(Handle, int) {}
void Backend::edit_set_selection(Handle, int, int) {}
void Backend::edit_selection(Handle, int& start, int& end) { start = end = 0; }
int Backend::list_add_string(Handle, const std::string&) { return -1; }
int Backend::list_insert_string(Handle, int, const std::string&) { return -1; }
void Backend::list_delete_string(Handle, int) {}
void Backend::list_reset(Handle) {}
int Backend::list_count(Handle) { return 0; }
std::string Backend::list_text(Handle, int) { return {}; }
void Backend::list_set_current(Handle, int) {}
int Backend::list_current(Handle) { return -1; }
void Backend::list_set_top(Handle, int) {}
int Backend::list_top(Handle) { return 0; }
void Backend::list_set_tab_stops(Handle, const std::vector<int>&) {}
void Backend::combo_set_dropped_width(Handle, int) {}
void Backend::button_set_default(Handle, bool) {}
void Backend::button_set_check(Handle, bool) {}
bool Backend::button_checked(Handle) { return false; }

void Backend::when_drawn(std::function<void()> work) {
  // The work runs before this call returns, so whatever it uses must be ready beforehand. The test
  // is needed because calling an empty std::function throws.
  if (work) work();
}

bool Backend::get_message(Message& message) {
  // Clears what the caller's variable held, so a loop that looks at it after the false result sees
  // WM_NULL and not an earlier message. False also ends a message loop, as WM_QUIT would.
  message = Message{};
  return false;
}
bool Backend::peek_message(Message& message, bool) {
  message = Message{};
  return false;
}
void Backend::post_message(Handle, std::uint32_t, std::uintptr_t, std::intptr_t) {}
void Backend::post_quit_message(int) {}
std::intptr_t Backend::send_message(Handle, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }
std::intptr_t Backend::dispatch_message(const Message&) { return 0; }
std::intptr_t Backend::default_window_proc(Handle, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

bool Backend::translate_accelerator(Handle window, const std::vector<Accelerator>& table, const Message& message) {
  // Key releases and other messages pass through untouched, and without a target window the key is
  // not consumed, so the caller may still dispatch it.
  if (message.message != WM_KEYDOWN || window == 0) return false;
  for (const auto& key : table) {
    // The modifiers must match exactly: Ctrl+Shift (3) does not trigger an entry for Ctrl alone
    // (2). When two entries have the same key and modifiers, the earlier one wins.
    if (key.key == message.wparam && key.modifiers == (message.modifiers & (MOD_SHIFT | MOD_CONTROL | MOD_ALT))) {
      // The command goes in the low word and the accelerator mark in the high word, so command 100
      // arrives as 0x10064. The receiver has handled it by the time true is returned, as this is a
      // send and not a post.
      send_message(window, WM_COMMAND, make_wparam(key.command, ACCELERATOR_NOTIFICATION), 0);
      return true;
    }
  }
  return false;
}
unsigned Backend::modifiers_of_current_message() { return 0; }

int Backend::set_timer(Handle, int, int) { return 0; }
void Backend::kill_timer(Handle, int) {}
void Backend::show_wait_cursor(bool) {}
Point Backend::cursor_position() { return {}; }

DC Backend::begin_paint(Handle, PaintInfo& info) {
  // The update rectangle is reset to empty, so a painter that goes by it finds nothing to draw.
  info = PaintInfo{};
  return 0;
}
void Backend::end_paint(Handle, DC) {}
DC Backend::get_dc(Handle) { return 0; }
void Backend::release_dc(Handle, DC) {}
FontHandle Backend::create_font(const FontSpec&) { return 0; }
void Backend::delete_font(FontHandle) {}
PenHandle Backend::create_pen(PenStyle, int, Colour) { return 0; }
void Backend::delete_pen(PenHandle) {}
BrushHandle Backend::create_brush(Colour) { return 0; }
void Backend::delete_brush(BrushHandle) {}
BitmapHandle Backend::load_bitmap(const std::string&) { return 0; }
BitmapHandle Backend::create_bitmap(int, int, const std::vector<Colour>&) { return 0; }
void Backend::delete_bitmap(BitmapHandle) {}
void Backend::bitmap_size(BitmapHandle, int& width, int& height) { width = height = 0; }
FontHandle Backend::select_font(DC, FontHandle) { return 0; }
PenHandle Backend::select_pen(DC, PenHandle) { return 0; }
BrushHandle Backend::select_brush(DC, BrushHandle) { return 0; }
// No font can be selected here, so measuring on a device context falls back to the standard font,
// code 1.
TextMetrics Backend::text_metrics(DC) { return screen_font_metrics(1); }
int Backend::text_extent(DC, std::string_view text) { return text_width(1, text); }
// The tab stops are not applied: a tab counts as one character of average width, like the others.
int Backend::tabbed_text_extent(DC, std::string_view text, const std::vector<int>&) { return text_width(1, text); }
Colour Backend::set_text_colour(DC, Colour) { return 0; }
Colour Backend::set_background_colour(DC, Colour) { return 0; }
BackgroundMode Backend::set_background_mode(DC, BackgroundMode) { return OPAQUE; }
void Backend::set_clip_rect(DC, const Rect&) {}
void Backend::text_out(DC, int, int, std::string_view) {}
void Backend::move_to(DC, int, int) {}
void Backend::line_to(DC, int, int) {}
void Backend::rectangle(DC, const Rect&) {}
void Backend::fill_rect(DC, const Rect&, Colour) {}
void Backend::draw_focus_rect(DC, const Rect&) {}
void Backend::draw_bitmap(DC, BitmapHandle, int, int) {}
void Backend::draw_system_icon(DC, SystemIcon, int, int) {}

// The classic Windows system colours, for a display without a theme.
Colour Backend::system_colour(int index) {
  switch (index) {
    case COLOR_WINDOW: return rgb(255, 255, 255);
    case COLOR_WINDOWTEXT: return rgb(0, 0, 0);
    case COLOR_APPWORKSPACE: return rgb(128, 128, 128);
    case COLOR_HIGHLIGHT: return rgb(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT: return rgb(255, 255, 255);
    case COLOR_BTNFACE: return rgb(192, 192, 192);
    case COLOR_BTNSHADOW: return rgb(128, 128, 128);
    case COLOR_BTNTEXT: return rgb(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return rgb(255, 255, 255);
    case COLOR_INFOTEXT: return rgb(0, 0, 0);
    case COLOR_INFOBK: return rgb(255, 255, 225);
    default: return rgb(192, 192, 192);
  }
}

bool Backend::is_edit_control(Handle) { return false; }
bool Backend::edit_can_undo(Handle) { return false; }
void Backend::edit_command(Handle, EditAction) {}
bool Backend::clipboard_has_text() { return false; }

// Bars and pop-ups share one map and one counter, so a handle names a single menu whichever kind
// it is. Counting starts at 1 because 0 means "none". An item with a nonzero popup is the title
// that opens that menu.
struct Backend::MenuStore {
  struct Menu {
    std::vector<MenuItem> items;
  };
  std::map<MenuHandle, Menu> menus;
  std::map<Handle, MenuHandle> bars;
  MenuHandle next = 1;
};

Backend::MenuStore& Backend::menu_store() {
  // The header only declares MenuStore. A shared_ptr can still destroy it from the destructor
  // above, where the type is incomplete, because make_shared fixes the deleter here, where it is
  // complete.
  if (!menu_store_) menu_store_ = std::make_shared<MenuStore>();
  return *menu_store_;
}

// Looks through the menu's own items first and only then goes down into its pop-ups in order, so a
// direct item wins over one with the same identifier further down. The result points into the
// menu's vector: appending to that menu may move the items, so the pointer must not be kept.
// `owner` is written only when an item is found.
Backend::MenuItem* Backend::find_menu_item(MenuHandle menu, int id, MenuHandle* owner) {
  auto& store = menu_store();
  auto it = store.menus.find(menu);
  if (it == store.menus.end()) return nullptr;
  for (auto& item : it->second.items) {
    if (item.separator) continue;
    // Pop-up titles keep the default identifier -1, so without the popup test a search for -1
    // would return a title in place of a command.
    if (item.popup == 0 && item.id == id) {
      if (owner != nullptr) *owner = menu;
      return &item;
    }
  }
  for (auto& item : it->second.items)
    if (item.popup != 0)
      if (MenuItem* found = find_menu_item(item.popup, id, owner)) return found;
  return nullptr;
}

// The headless backend keeps the menus without showing them, so the program's
// menu states can be read without a screen.
MenuHandle Backend::menu_bar(Handle window) {
  auto& store = menu_store();
  auto it = store.bars.find(window);
  // A lookup with find and not [], so asking about a window without a bar adds no entry for it.
  return it == store.bars.end() ? 0 : it->second;
}

MenuHandle Backend::create_menu_bar(Handle window) {
  // A second call for the same window returns the bar it already has, with its items. The window
  // handle is not checked, so the frame handle 0 of a run without a display serves as a key too.
  if (MenuHandle bar = menu_bar(window)) return bar;
  auto& store = menu_store();
  MenuHandle bar = store.next++;
  // Creates the empty entry. The append calls take a handle without an entry as unknown and do
  // nothing, so the bar must be entered before it is used.
  store.menus[bar];
  store.bars[window] = bar;
  return bar;
}

MenuHandle Backend::append_popup_menu(MenuHandle bar, const std::string& title) {
  auto& store = menu_store();
  auto it = store.menus.find(bar);
  if (it == store.menus.end()) return 0;
  // The new handle goes both into the title item and into the map, which ties the two together: on
  // a fresh store the bar is 1 and its first pop-up is 2. Since `bar` may be any known menu,
  // pop-ups can be nested the same way.
  MenuHandle popup = store.next++;
  MenuItem item;
  item.text = title;
  item.popup = popup;
  it->second.items.push_back(item);
  store.menus[popup];
  return popup;
}

void Backend::append_menu_item(MenuHandle menu, int id, const std::string& text) {
  auto& store = menu_store();
  auto it = store.menus.find(menu);
  // An unknown handle, such as the 0 that a failed append_popup_menu returns, is ignored without a
  // report.
  if (it == store.menus.end()) return;
  MenuItem item;
  item.id = id;
  item.text = text;
  it->second.items.push_back(item);
}

void Backend::append_menu_separator(MenuHandle menu) {
  auto& store = menu_store();
  auto it = store.menus.find(menu);
  if (it == store.menus.end()) return;
  MenuItem item;
  item.separator = true;
  it->second.items.push_back(item);
}

int Backend::menu_item_count(MenuHandle menu) {
  auto& store = menu_store();
  auto it = store.menus.find(menu);
  // An unknown menu gives -1, which keeps it apart from a known menu that is still empty and gives
  // 0.
  return it == store.menus.end() ? -1 : static_cast<int>(it->second.items.size());
}

MenuHandle Backend::sub_menu(MenuHandle menu, int position) {
  auto& store = menu_store();
  auto it = store.menus.find(menu);
  // Positions count from 0 and include separators. The bounds test comes before the indexing
  // because operator[] on a vector checks nothing.
  if (it == store.menus.end() || position < 0 || position >= static_cast<int>(it->second.items.size())) return 0;
  // Plain items and separators have popup 0, so they yield "none" without a case of their own.
  return it->second.items[position].popup;
}

int Backend::menu_item_id(MenuHandle menu, int position) {
  auto& store = menu_store();
  auto it = store.menus.find(menu);
  if (it == store.menus.end() || position < 0 || position >= static_cast<int>(it->second.items.size())) return -1;
  const MenuItem& item = it->second.items[position];
  return item.separator || item.popup != 0 ? -1 : item.id;
}

void Backend::enable_menu_item(MenuHandle menu, int id, int state) {
  // The state is stored as given and read back by menu_item_state; an identifier that is not found
  // is passed over silently.
  if (MenuItem* item = find_menu_item(menu, id)) item->state = state;
}

int Backend::menu_item_state(MenuHandle menu, int id) {
  MenuItem* item = find_menu_item(menu, id);
  return item == nullptr ? -1 : item->state;
}

void Backend::set_menu_item_text(MenuHandle menu, int id, const std::string& text) {
  if (MenuItem* item = find_menu_item(menu, id)) item->text = text;
}

std::string Backend::menu_item_text(MenuHandle menu, int id) {
  MenuItem* item = find_menu_item(menu, id);
  return item == nullptr ? std::string() : item->text;
}

void Backend::draw_menu_bar(Handle) {}
int Backend::menu_bar_height() { return 19; }

Handle Backend::create_popup_window(const std::string&, const std::string&, int, int, int, int, Handle) { return 0; }
void Backend::track_mouse(Handle, bool) {}
Point Backend::client_to_screen(Handle, Point point) { return point; }
Point Backend::screen_to_client(Handle, Point point) { return point; }

// Without a display there is no desktop to measure.
bool Backend::work_area(Rect&) { return false; }

int Backend::shell_open(const std::string& path) {
  std::error_code ec;
  // Both answers are below the 33 that means "started". A path that cannot be examined makes
  // exists return false and so counts as missing, 2.
  return std::filesystem::exists(path, ec) ? 31 : 2;
}

// Headless dialogs are cancelled: nothing is chosen without a user.
bool Backend::show_help_page(const std::string&, const std::string& path) {
  // Only looked at, never opened: a FIFO of that name must not block.
  std::error_code ec;
  // The path arrives in the program's Windows-1252 form and has to be converted before the file
  // system is asked. A link to a regular file passes, since the test follows links; an error
  // counts as not readable.
  return std::filesystem::is_regular_file(cp1252_to_utf8(path), ec) &&
         ::access(cp1252_to_utf8(path).c_str(), R_OK) == 0;
}

std::optional<std::string> Backend::open_file_dialog(const FileDialogRequest&) { return std::nullopt; }
std::optional<std::string> Backend::save_file_dialog(const FileDialogRequest&) { return std::nullopt; }
std::optional<std::string> Backend::choose_folder_dialog(const FileDialogRequest&) { return std::nullopt; }
std::optional<Colour> Backend::choose_colour(Colour, std::vector<Colour>&) { return std::nullopt; }
std::optional<FontSpec> Backend::choose_font(const FontSpec&) { return std::nullopt; }
std::optional<PrinterChoice> Backend::default_printer() { return std::nullopt; }
std::optional<PrintAnswer> Backend::print_dialog(const PrintRequest&) { return std::nullopt; }
std::optional<PrinterChoice> Backend::printer_setup_dialog(const PrinterChoice&) { return std::nullopt; }
std::unique_ptr<DocumentSurface> Backend::open_print_document(const PrinterChoice&, const std::string&) {
  return nullptr;
}
std::unique_ptr<Surface> Backend::window_surface(Handle) { return nullptr; }
std::unique_ptr<Surface> Backend::image_surface(int, int, int) { return nullptr; }
std::vector<std::uint8_t> Backend::image_png(Surface&) { return {}; }
bool Backend::set_clipboard_picture(const std::vector<std::uint8_t>&, const std::vector<std::uint8_t>&) {
  return false;
}

namespace {
Backend default_backend;
// Null means that the static default is in use. The pointer is not owned, so an installed backend
// must outlive its use, or be replaced through install() before it is destroyed.
Backend* installed = nullptr;
}  // namespace

Backend& current() { return installed != nullptr ? *installed : default_backend; }
void install(Backend* backend) { installed = backend; }
// The services are the base part of the backend in use, so installing a backend also replaces the
// clock, the environment and the process calls.
SystemServices& services() { return current(); }

InstanceMark::InstanceMark(std::string name) : name_(std::move(name)) {}
InstanceMark::~InstanceMark() { release(); }

std::string InstanceMark::lock_path() const {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An empty XDG_RUNTIME_DIR is treated like an unset one; otherwise the path would start at the
  // root folder. The fallback carries the user number, so that users sharing /tmp do not hold each
  // other's mark.
  std::string folder = (runtime != nullptr && *runtime != '\0')
                           ? std::string(runtime)
                           : "/tmp/vlm-" + std::to_string(static_cast<unsigned>(getuid()));
  // FNV-1a of the mark's name gives a file name free of blanks and slashes.
  std::uint64_t hash = 1469598103934665603ULL;
  // The bytes are taken as unsigned, because a negative char would spread its sign through the
  // upper bits. Multiplication wraps at 64 bits as the hash expects. Processes find each other
  // only by this file name, so a change to the calculation would let old and new programs run side
  // by side.
  for (unsigned char c : name_) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  // The longest result is 5 characters of prefix, 16 hex digits, 5 of suffix and the terminator,
  // 27 in all.
  char file[40];
  std::snprintf(file, sizeof file, "/vlm-%016llx.lock", static_cast<unsigned long long>(hash));
  return folder + file;
}

// True means "go on", not strictly "locked": when the lock file cannot be opened the answer is
// true as well, but held() stays false and the next call tries again.
bool InstanceMark::acquire() {
  // A flock lock belongs to the open file, not to the process. Opening the path a second time
  // would collide with the lock this object already has and report another instance.
  if (fd_ >= 0) return true;
  std::string path = lock_path();
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // The mode is narrowed only on a folder made here; an existing one keeps the mode it has.
  if (!std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
  }
  // O_CLOEXEC keeps the descriptor out of programs started with exec. A child that inherited it
  // would keep the lock alive after this process had ended.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for a lock: do not keep the user out
  // LOCK_NB makes a busy lock fail at once and not wait for the other instance to end. A failure
  // of this call for another reason is reported as busy too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  // The descriptor stays open as long as the mark is held, since closing it would drop the lock.
  fd_ = fd;
  return true;
}

void InstanceMark::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  // Resetting the number makes a further release, such as the one in the destructor, do nothing,
  // and keeps it from closing a descriptor that has since been reused. The lock file itself stays
  // on disk.
  fd_ = -1;
}

namespace {
// Windows-1252 bytes 0x80-0x9F; 0 where the code page has no character.
constexpr char16_t cp1252_high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one to three bytes and so takes code points up to 0xFFFF, which covers the table above
// and the replacement character. 0x20AC is split into 4, 6 and 6 bits and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the UTF-8 form of one character at the start of `text`
// beyond ASCII (2 to 4 bytes, no over-long form); 0 when there is none.
std::size_t utf8_sequence(std::string_view text) {
  if (text.empty()) return 0;
  const unsigned char b = static_cast<unsigned char>(text[0]);
  const std::size_t n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  // C0 and C1 could only begin over-long forms of ASCII, and a lead byte above F4 would go past
  // the last code point, 0x10FFFF.
  if (n == 0 || n > text.size() || b < 0xC2 || b > 0xF4) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 0;
  const unsigned char second = static_cast<unsigned char>(text[1]);
  // The second byte settles the cases the lead byte leaves open: after E0 or F0 a low one makes an
  // over-long form, and after F4 anything above 8F exceeds 0x10FFFF.
  if ((b == 0xE0 && second < 0xA0) || (b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F)) return 0;
  return n;
}
}  // namespace

std::string cp1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // A character of a file name that the code page has not (path_text):
    // shown as the file system has it.
    if (b == static_cast<unsigned char>(path_character_mark)) {
      // The mark counts only when a complete sequence follows it; otherwise it is converted below
      // like an ordinary byte.
      if (const std::size_t n = utf8_sequence(text.substr(i + 1)); n > 0) {
        out.append(text.substr(i + 1, n));
        // Skips the copied sequence, while the loop's own ++i steps over the mark: with three
        // bytes the position moves on by four.
        i += n;
        continue;
      }
    }
    char32_t c = b;
    // Only 0x80 to 0x9F differ from the code point of the same number. A byte without a character
    // there, such as 0x81, becomes the replacement character U+FFFD, and utf8_to_cp1252 will not
    // turn that back into a byte.
    if (b >= 0x80 && b < 0xA0) c = cp1252_high[b - 0x80] != 0 ? cp1252_high[b - 0x80] : 0xFFFD;
    append_utf8(out, c);
  }
  return out;
}

// All or nothing: one malformed sequence or one character outside the code page rejects the whole
// text. Callers that want to keep the rest must convert character by character, as path_text does.
std::optional<std::string> utf8_to_cp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t c;
    int extra;
    if (b < 0x80) {
      c = b;
      extra = 0;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      return std::nullopt;
    }
    // i + extra is the index of the sequence's last byte. With 3 bytes of text, i = 1 and extra =
    // 2 that index is 3, just past the end, so the reads below would overrun.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;  // cut short
    for (int k = 1; k <= extra; ++k) {
      unsigned char cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and then 0x20AC.
      c = (c << 6) | (cont & 0x3F);
    }
    i += 1 + extra;
    // Code points 0x80 to 0x9F are left out on purpose: they are control characters, while the
    // bytes of those numbers stand for other characters. They go on to the table, match nothing
    // there and are rejected.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    int found = -1;
    for (int k = 0; k < 32; ++k)
      if (cp1252_high[k] != 0 && cp1252_high[k] == c) found = k;
    if (found < 0) return std::nullopt;
    // The place in the table gives the byte: 0x2019 stands at index 18 and becomes 0x92.
    out += static_cast<char>(0x80 + found);
  }
  return out;
}

// Turns a UTF-8 path into the program's Windows-1252 text. If any part is not well formed, the
// original bytes are returned whole and the part already converted is dropped, so a result never
// mixes both encodings.
std::string path_text(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    const unsigned char b = static_cast<unsigned char>(path[i]);
    const std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || n > path.size() - i) return std::string(path);
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(path[i + k]) & 0xC0) != 0x80) return std::string(path);
    // Converted one character at a time, so that a character outside the code page affects only
    // itself. The decoder accepts over-long forms: C0 AF comes back as '/', which the next test
    // catches by its length of two.
    const auto one = utf8_to_cp1252(path.substr(i, n));
    // An over-long form of an ASCII byte is no UTF-8 either.
    if (one && n > 1 && static_cast<unsigned char>((*one)[0]) < 0x80) return std::string(path);
    // There are three outcomes: a code page byte; the mark followed by the original sequence,
    // which cp1252_to_utf8 restores; or '?' for a sequence that utf8_sequence refuses, such as F4
    // 90 80 80. The last cannot be turned back into the path.
    if (one)
      out += *one;
    else if (utf8_sequence(path.substr(i, n)) == n)
      out += path_character_mark + std::string(path.substr(i, n));
    else
      out += '?';
    i += n;
  }
  return out;
}

}  // namespace platform
