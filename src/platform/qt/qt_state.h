#pragma once
// The Qt backend's private records, shared by its files and by nothing else:
// a window or control of the program, a device context, the backend's state,
// and the conversions between the program's texts, colours and rectangles
// and the toolkit's.

#include "platform/qt/qt_backend.h"

#include "platform/qt/qt_shared.h"
#include "platform/qt/text_fold.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMargins>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Text from the toolkit back into the program's code page; a character that
// has none becomes its nearest letter there (edit controls show the same
// replacement as it is typed).
inline std::string from_qt(const QString& text) {
  std::string out;
  for (QChar c : fold_to_cp1252(text)) {
    auto one = utf8_to_cp1252(QString(c).toStdString());
    if (one) out += *one;
  }
  return out;
}

inline Colour from_qcolor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }
inline QRect to_qrect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }
inline Rect from_qrect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

enum class Role { frame, client, child, control };

// One window or control of the program.
struct Window {
  Role role = Role::control;
  Handle handle = 0;
  QPointer<QWidget> widget;      // the canvas of a child, the control, the frame, the client
  QPointer<QMdiSubWindow> sub;   // child windows: the outer window
  QPointer<QWidget> holder;      // a class control's frame around its canvas and scroll bar
  QPointer<QScrollBar> bars[2];  // child windows with scroll bars
  Handle parent = 0;
  int id = 0;
  WindowProc procedure = nullptr;
  ControlKind kind = ControlKind::edit;
  std::uint32_t style = 0;
  Colour background = 0;
  bool has_background = true;
  QImage surface;  // a child window's pixels
  QRect invalid;   // waiting for WM_PAINT
  bool erase = false;
  QRect showing;  // the area its canvas is painting now, shown from the surface when WM_PAINT returns
  int scroll_min[2] = {0, 0};
  int scroll_max[2] = {0, 0};
  int scroll_at[2] = {0, 0};
  int item_height = 0;  // owner-drawn list rows
  int edit_limit = 0;   // multi-line edits: most characters, 0 none
  std::vector<int> tab_stops;
  int quiet = 0;             // >0 while the program itself changes the control
  bool track_mouse = false;  // WM_MOUSEMOVE queued
  std::vector<Handle> children;
};

struct DeviceContext {
  Handle window = 0;
  QImage* surface = nullptr;     // drawing on a child window's pixels
  QPainter* external = nullptr;  // drawing on a painter of the toolkit (list rows)
  QRect clip;
  bool has_clip = false;
  QFont font;
  FontHandle font_handle = 0;
  PenHandle pen = 0;
  BrushHandle brush = 0;
  Colour text = 0;
  Colour back = rgb(255, 255, 255);
  BackgroundMode mode = OPAQUE;
  QPoint position;
  bool painting = false;  // made by begin_paint
};

struct QtBackend::State {
  QtBackend* self = nullptr;
  std::unique_ptr<QApplication> app;
  QPointer<QMainWindow> frame;
  bool close_requested = false;
  QEventLoop* waiting = nullptr;

  std::map<Handle, Window> windows;
  QHash<const QObject*, Handle> by_widget;
  Handle next_handle = 1;
  std::map<std::string, WindowClass> classes;
  std::map<int, QFont> screen_fonts;

  std::deque<Message> queue;
  // Work waiting for the windows shown so far to be drawn (when_drawn).
  std::vector<std::function<void()>> after_drawing;
  void run_after_drawing();
  // Lets go the keys waiting in the queue (see take_keyboard_when_shown).
  void drop_held_keys();
  bool quit = false;
  unsigned current_modifiers = 0;
  // Input events taken from the toolkit, kept until their message is dispatched.
  struct HeldEvent {
    std::unique_ptr<QEvent> event;
    QPointer<QObject> target;
  };
  std::map<std::uint32_t, HeldEvent> held;
  std::uint32_t next_event = 1;
  bool redelivering = false;
  std::uint32_t redelivered_message = 0;  // the mouse or key message whose input is being given back
  std::uint32_t dispatching_event = 0;    // the input behind the message being dispatched
  std::unique_ptr<QObject> filter;

  std::map<std::pair<Handle, int>, std::unique_ptr<QTimer>> timers;
  // The shown menus: pop-ups by handle, and each menu's actions in item order.
  std::map<MenuHandle, QPointer<QMenu>> popups;
  std::map<MenuHandle, std::vector<QPointer<QAction>>> actions;
  std::map<MenuHandle, QPointer<QMenuBar>> bars;
  // The program's widget that last took the keyboard, for the menu bar to
  // give it back.
  QPointer<QWidget> keyboard_owner;
  bool wait_cursor = false;

  std::map<DC, DeviceContext> dcs;
  DC next_dc = 1;
  std::map<FontHandle, QFont> fonts;
  std::map<PenHandle, QPen> pens;
  std::map<BrushHandle, QBrush> brushes;
  std::map<BitmapHandle, QPixmap> bitmaps;
  std::uint32_t next_object = 1;

  Window* find(Handle h) {
    auto it = windows.find(h);
    return it == windows.end() ? nullptr : &it->second;
  }
  // The window a widget belongs to. Dialogs of their own (message windows,
  // file dialogs) are top-level widgets and belong to none, even when the
  // frame owns them.
  Handle handle_of(const QObject* o) const {
    while (o != nullptr) {
      auto it = by_widget.find(o);
      if (it != by_widget.end()) return it.value();
      if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) return 0;
      o = o->parent();
    }
    return 0;
  }
  // Each font's metrics, measured once: the screens ask for them on every
  // field and row they lay out. Few fonts are ever made; the cap only guards.
  QHash<QFont, TextMetrics> measured_fonts;
  TextMetrics metrics(const QFont& font) {
    if (auto it = measured_fonts.constFind(font); it != measured_fonts.cend()) return it.value();
    if (measured_fonts.size() >= 256) measured_fonts.clear();
    return measured_fonts.insert(font, metrics_of(font)).value();
  }
  QFont screen_font(int code) const {
    auto it = screen_fonts.find(code);
    if (it != screen_fonts.end()) return it->second;
    FontSpec font_spec;
    font_spec.face = code == 2 ? "Courier New" : "Arial";
    return make_font(font_spec);
  }
  void post(Handle window, std::uint32_t msg, std::uintptr_t w, std::intptr_t l, unsigned mods = 0,
            std::uint32_t event = 0) {
    Message m;
    m.window = window;
    m.message = msg;
    m.wparam = w;
    m.lparam = l;
    m.time = self->tick_count();
    QPoint p = QCursor::pos();
    m.pt = {p.x(), p.y()};
    m.modifiers = mods;
    m.event = event;
    queue.push_back(m);
  }
  // Typed letters replaced by the nearest ones the program keeps: said once
  // a run, naming them.
  void tell_replaced_letters(const std::vector<ReplacedLetter>& replaced) {
    if (replaced.empty() || self->replaced_letters_told) return;
    self->replaced_letters_told = true;
    self->replaced_letters_notice(replaced_letters_note(replaced));
  }

  void notify_parent(Window& control, std::uint16_t code) {
    if (control.quiet > 0) return;
    self->send_message(control.parent, WM_COMMAND, make_wparam(static_cast<std::uint16_t>(control.id), code),
                       static_cast<std::intptr_t>(control.handle));
  }
  void paint_canvas(Handle h, QWidget* canvas, const QRect& area);
  // The surface changed in `where`: the canvas shows it again, unless the
  // paint under way covers it (another update then would paint it twice).
  void surface_changed(Window& w, const QRect& where) {
    if (!w.widget) return;
    if (!w.showing.isEmpty() && w.showing.contains(where)) return;
    w.widget->update();
  }
  bool filter_event(QObject* watched, QEvent* event);
  bool open_menu_by_mnemonic(int character);
  void return_keyboard(QMenuBar* bar);
  void watch(QObject* o, Handle h) {
    by_widget.insert(o, h);
    o->installEventFilter(filter.get());
  }
  void forget(Handle h);
  DeviceContext* dc(DC d) {
    auto it = dcs.find(d);
    return it == dcs.end() ? nullptr : &it->second;
  }
  // Runs a drawing step with the device context's state on a painter.
  template <class Step>
  void draw(DC d, Step&& step);
};

// Called from more than one of the backend's files: a button widened to its
// caption (defined with the controls), the window manager's frame around a
// top-level window (with the frame) and the window a dialog belongs to (with
// the dialogs).
void fit_to_text(QWidget* widget, int& x, int& width);
QMargins decoration_margins(QWidget* window);
QWidget* dialog_owner(QWidget* frame);
// Raises the dialog with the keyboard once its loop runs, and keeps it above
// the program's windows while it is up. Keys still waiting for the program's
// windows are let go: they were typed before it was there.
void take_keyboard_when_shown(QDialog& dialog, QtBackend::State& state);

}  // namespace platform
