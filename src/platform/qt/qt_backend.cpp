#include "platform/qt/qt_backend.h"

#include "platform/qt/qt_shared.h"
#include "platform/qt/qt_surface.h"
#include "platform/qt/text_fold.h"

#include <algorithm>
#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QPointer>
#include <QPushButton>
#include <QMargins>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPageSize>
#include <QVBoxLayout>
#include <QtGui/qguiapplication_platform.h>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>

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

namespace {

std::uint16_t virtual_key(const QKeyEvent* e) {
  int k = e->key();
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<std::uint16_t>(VK_F1 + (k - Qt::Key_F1));
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<std::uint16_t>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<std::uint16_t>('0' + (k - Qt::Key_0));
  // Punctuation keys have no virtual-key code of their own here: their
  // character codes would read as Home, Up, Delete ... ('$' is 0x24, '&' 0x26,
  // '.' 0x2E). They pass as one code outside the named keys, so they queue in
  // order with the other keys and reach the control that edits them.
  if (k > 0x20 && k < 0x7F) return VK_PUNCTUATION;
  // So do keys of letters beyond ASCII (an "é" key, a letter from an input
  // method): straight to the control, they would overtake the keys before them.
  if (!e->text().isEmpty() && e->text().front().isPrint()) return VK_PUNCTUATION;
  return 0;
}

unsigned modifiers_of(Qt::KeyboardModifiers m, bool backtab) {
  unsigned out = 0;
  if ((m & Qt::ShiftModifier) || backtab) out |= MOD_SHIFT;
  if (m & Qt::ControlModifier) out |= MOD_CONTROL;
  if (m & Qt::AltModifier) out |= MOD_ALT;
  return out;
}

}  // namespace

enum class Role { frame, client, child, control };

// One window or control of the program.
struct Window {
  Role role = Role::control;
  Handle handle = 0;
  QPointer<QWidget> widget;         // the canvas of a child, the control, the frame, the client
  QPointer<QMdiSubWindow> sub;      // child windows: the outer window
  QPointer<QWidget> holder;         // a class control's frame around its canvas and scroll bar
  QPointer<QScrollBar> bars[2];     // child windows with scroll bars
  Handle parent = 0;
  int id = 0;
  WindowProc procedure = nullptr;
  ControlKind kind = ControlKind::edit;
  std::uint32_t style = 0;
  Colour background = 0;
  bool has_background = true;
  QImage surface;   // a child window's pixels
  QRect invalid;    // waiting for WM_PAINT
  bool erase = false;
  int scroll_min[2] = {0, 0};
  int scroll_max[2] = {0, 0};
  int scroll_at[2] = {0, 0};
  int item_height = 0;  // owner-drawn list rows
  int edit_limit = 0;   // multi-line edits: most characters, 0 none
  std::vector<int> tab_stops;
  int quiet = 0;        // >0 while the program itself changes the control
  bool track_mouse = false;  // WM_MOUSEMOVE queued
  std::vector<Handle> children;
};

// The record of a child window of a registered class (an MDI child, a child
// of the frame, a class control): its canvas and place, and the class's
// procedure and background.
Window child_window_record(Handle h, QWidget* canvas, Handle parent, int id, std::uint32_t style,
                           const WindowClass& window_class) {
  Window w;
  w.role = Role::child;
  w.handle = h;
  w.widget = canvas;
  w.parent = parent;
  w.id = id;
  w.procedure = window_class.procedure;
  w.style = style;
  w.background = window_class.background;
  w.has_background = window_class.has_background;
  return w;
}

struct DeviceContext {
  Handle window = 0;
  QImage* surface = nullptr;    // drawing on a child window's pixels
  QPainter* external = nullptr; // drawing on a painter of the toolkit (list rows)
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
  std::uint32_t dispatching_event = 0;  // the input behind the message being dispatched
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

namespace {

// Takes input events of the program's windows before their widgets see them.
class InputFilter : public QObject {
 public:
  explicit InputFilter(QtBackend::State* state) : state_(state) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override { return state_->filter_event(watched, event); }

 private:
  QtBackend::State* state_;
};

// The frame refuses to close by itself: a close request is handed to the
// program, which asks the user and ends the process through its own exit.
class FrameWindow : public QMainWindow {
 public:
  explicit FrameWindow(QtBackend::State* state) : state_(state) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    state_->close_requested = true;
    if (state_->waiting != nullptr) state_->waiting->quit();
    Handle h = state_->handle_of(this);
    if (Window* w = state_->find(h); w != nullptr && w->procedure != nullptr) state_->post(h, WM_CLOSE, 0, 0);
  }

 private:
  QtBackend::State* state_;
};

// A child window's outer frame: its close box becomes WM_CLOSE.
class ChildFrame : public QMdiSubWindow {
 public:
  ChildFrame(QtBackend::State* state, Handle handle) : state_(state), handle_(handle) {}
  bool destroying = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (destroying) {
      event->accept();
      return;
    }
    event->ignore();
    state_->post(handle_, WM_CLOSE, 0, 0);
  }

 private:
  QtBackend::State* state_;
  Handle handle_;
};

// The frame's client area: holds the multiple-document client and the frame's
// own children (toolbar, status line), placed by the frame's procedure.
class FrameClient : public QWidget {
 public:
  explicit FrameClient(QtBackend::State* state) : state_(state) {}

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QtBackend::State* state_;
};

// A push button that its parent draws (BS_OWNERDRAW).
class OwnerButton : public QPushButton {
 public:
  OwnerButton(QtBackend::State* state, const QString& text, QWidget* parent)
      : QPushButton(text, parent), state_(state) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QtBackend::State* state_;
};

// The client area of a child window: shows the window's surface.
class Canvas : public QWidget {
 public:
  Canvas(QtBackend::State* state, Handle handle) : state_(state), handle_(handle) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override { state_->paint_canvas(handle_, this, event->rect()); }
  void resizeEvent(QResizeEvent*) override {
    Window* w = state_->find(handle_);
    if (w == nullptr) return;
    QImage bigger(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    bigger.fill(to_qcolor(w->background));
    QPainter p(&bigger);
    if (!w->surface.isNull()) p.drawImage(0, 0, w->surface);
    p.end();
    w->surface = bigger;
    w->invalid = rect();
    w->erase = true;
    state_->self->send_message(handle_, WM_SIZE, 0, make_point_lparam(width(), height()));
  }

 private:
  QtBackend::State* state_;
  Handle handle_;
};

// List rows of the height the program gave the list (its item_height).
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  RowHeightDelegate(QtBackend::State* state, Handle list, QObject* parent)
      : QStyledItemDelegate(parent), state_(state), list_(list) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    Window* w = state_->find(list_);
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (w != nullptr && w->item_height > 0) size.setHeight(w->item_height);
    return size;
  }
  // Where the keyboard focus is must show: a list without it shows its
  // highlight in grey, a list with it a dotted frame about its current row.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shown(option);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view != nullptr && !view->hasFocus()) {
      shown.palette.setColor(QPalette::Highlight, option.palette.color(QPalette::Mid));
      shown.palette.setColor(QPalette::HighlightedText, option.palette.color(QPalette::Text));
    }
    QStyledItemDelegate::paint(painter, shown, index);
    if (view != nullptr && view->hasFocus() && (option.state & QStyle::State_HasFocus)) {
      painter->save();
      QPen dotted((option.state & QStyle::State_Selected) ? option.palette.color(QPalette::HighlightedText)
                                                          : option.palette.color(QPalette::Text));
      dotted.setStyle(Qt::DotLine);
      painter->setPen(dotted);
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
      painter->restore();
    }
  }

 protected:
  QtBackend::State* state_;
  Handle list_;
};

// Owner-drawn list rows: the parent window draws each row on WM_DRAWITEM.
class OwnerDrawDelegate : public RowHeightDelegate {
 public:
  OwnerDrawDelegate(QtBackend::State* state, Handle list, QObject* parent) : RowHeightDelegate(state, list, parent) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    Window* w = state_->find(list_);
    if (w == nullptr) return;
    DeviceContext context;
    context.window = list_;
    context.external = painter;
    context.font = w->widget ? w->widget->font() : state_->screen_font(1);
    DC d = state_->next_dc++;
    state_->dcs[d] = context;
    DrawItem item;
    item.control_id = w->id;
    item.item = index.row();
    item.state = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0u) |
                 ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0u);
    item.control = list_;
    item.dc = d;
    item.rect = from_qrect(option.rect);
    painter->save();
    state_->self->send_message(w->parent, WM_DRAWITEM, static_cast<std::uintptr_t>(w->id),
                               reinterpret_cast<std::intptr_t>(&item));
    painter->restore();
    state_->dcs.erase(d);
  }
};

}  // namespace

// A button is at least as wide as its caption needs in the font it shows
// (the layout gave it a fixed width); a push button grows about its
// centre so a row of them keeps its spacing.
void fit_to_text(QWidget* widget, int& x, int& width) {
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (button == nullptr || button->text().isEmpty()) return;
  int need = button->sizeHint().width();
  if (need <= width) return;
  if (qobject_cast<QPushButton*>(widget) != nullptr) x -= (need - width) / 2;
  width = need;
  // Kept inside the window: the caption's end must show.
  if (QWidget* parent = widget->parentWidget(); parent != nullptr && x + width > parent->width())
    x = std::max(0, parent->width() - width);
}

namespace {
// Whether a window manager runs on the display: one selects the redirection
// of the root window's children. Asked once; only X11 can tell, elsewhere
// one is taken to run but offscreen.
bool window_manager_running() {
  static const bool running = [] {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
#if QT_CONFIG(xcb)
    if (platform == QLatin1String("xcb")) {
      auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
      xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
      if (connection == nullptr) return true;
      const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
      if (screen == nullptr) return true;
      xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
          connection, xcb_get_window_attributes(connection, screen->root), nullptr);
      if (reply == nullptr) return true;
      const bool redirected = (reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
      std::free(reply);
      return redirected;
    }
#endif
    return true;
  }();
  return running;
}

}  // namespace

// The window manager's frame around a shown top-level window; it is known
// only once the window manager has framed the window, so that is waited for
// briefly when a window manager runs (without one no frame comes).
QMargins decoration_margins(QWidget* window) {
  if (window_manager_running() && window->isVisible()) {
    QElapsedTimer waited;
    waited.start();
    while (window->frameGeometry() == window->geometry() && waited.elapsed() < 500)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  }
  QRect outer = window->frameGeometry(), inner = window->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void FrameClient::resizeEvent(QResizeEvent*) {
  Handle frame = state_->handle_of(parentWidget());
  if (frame != 0) state_->self->send_message(frame, WM_SIZE, 0, make_point_lparam(width(), height()));
}

void OwnerButton::paintEvent(QPaintEvent* event) {
  Handle h = state_->handle_of(this);
  Window* w = state_->find(h);
  if (w == nullptr || (w->style & 0x000F) != BS_OWNERDRAW) {
    QPushButton::paintEvent(event);
    return;
  }
  QPainter painter(this);
  DeviceContext context;
  context.window = h;
  context.external = &painter;
  context.font = font();
  DC d = state_->next_dc++;
  state_->dcs[d] = context;
  DrawItem item;
  item.control_id = w->id;
  item.item = -1;
  item.state = (isDown() ? ODS_SELECTED : 0u) | (hasFocus() ? ODS_FOCUS : 0u);
  item.control = h;
  item.dc = d;
  item.rect = from_qrect(rect());
  state_->self->send_message(w->parent, WM_DRAWITEM, static_cast<std::uintptr_t>(w->id),
                             reinterpret_cast<std::intptr_t>(&item));
  state_->dcs.erase(d);
}

void QtBackend::State::paint_canvas(Handle h, QWidget* canvas, const QRect& area) {
  Window* w = find(h);
  if (w == nullptr) return;
  if (!w->invalid.isEmpty()) self->send_message(h, WM_PAINT, 0, 0);
  w = find(h);
  if (w == nullptr) return;
  w->invalid = QRect();
  if (canvas == nullptr) return;
  // Only the part the toolkit asks for: a flip's small changes need not
  // copy the whole window.
  QPainter p(canvas);
  const QRect shown = area & w->surface.rect();
  if (!shown.isEmpty()) p.drawImage(shown.topLeft(), w->surface, shown);
}

bool QtBackend::State::filter_event(QObject* watched, QEvent* event) {
  if (redelivering) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      std::uint16_t vk = virtual_key(key);
      Handle h = handle_of(watched);
      if (vk == 0 || h == 0) return false;
      std::uint32_t serial = next_event++;
      held[serial] = {std::unique_ptr<QEvent>(event->clone()), watched};
      post(h, WM_KEYDOWN, vk, 1, modifiers_of(key->modifiers(), key->key() == Qt::Key_Backtab), serial);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      Handle h = handle_of(watched);
      Window* w = find(h);
      if (w == nullptr || w->role == Role::frame || w->role == Role::client) return false;
      std::uint32_t msg = event->type() == QEvent::MouseButtonPress     ? WM_LBUTTONDOWN
                          : event->type() == QEvent::MouseButtonRelease ? WM_LBUTTONUP
                                                                        : WM_LBUTTONDBLCLK;
      QPoint local = w->widget ? w->widget->mapFromGlobal(mouse->globalPosition().toPoint()) : QPoint();
      std::uint32_t serial = next_event++;
      held[serial] = {std::unique_ptr<QEvent>(event->clone()), watched};
      post(h, msg, 0, make_point_lparam(local.x(), local.y()), modifiers_of(mouse->modifiers(), false), serial);
      queue.back().pt = {mouse->globalPosition().toPoint().x(), mouse->globalPosition().toPoint().y()};
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      Handle h = handle_of(watched);
      Window* w = find(h);
      if (w == nullptr || !w->track_mouse || !w->widget) return false;
      QPoint global = mouse->globalPosition().toPoint();
      QPoint local = w->widget->mapFromGlobal(global);
      post(h, WM_MOUSEMOVE, 0, make_point_lparam(local.x(), local.y()), modifiers_of(mouse->modifiers(), false));
      queue.back().pt = {global.x(), global.y()};
      return false;
    }
    case QEvent::ShortcutOverride: {
      // Alt and a letter or digit reaches the program as a key before the
      // menu bar's own hot keys see it: a field of the window takes it
      // first, and only then does a menu open (see default_window_proc).
      auto* key = static_cast<QKeyEvent*>(event);
      int k = key->key();
      bool letter = (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9);
      if (!letter || (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) != Qt::AltModifier ||
          handle_of(watched) == 0)
        return false;
      event->accept();
      return true;
    }
    case QEvent::FocusIn: {
      Handle h = handle_of(watched);
      if (h != 0 && watched->isWidgetType()) keyboard_owner = static_cast<QWidget*>(watched);
      Window* w = find(h);
      if (w != nullptr && w->role == Role::control && w->kind == ControlKind::list_box && (w->style & LBS_NOTIFY))
        notify_parent(*w, LBN_SETFOCUS);
      return false;
    }
    default: return false;
  }
}

void QtBackend::State::forget(Handle h) {
  Window* w = find(h);
  if (w == nullptr) return;
  for (Handle child : std::vector<Handle>(w->children)) forget(child);
  w = find(h);
  if (w == nullptr) return;
  for (auto it = by_widget.begin(); it != by_widget.end();)
    it = it.value() == h ? by_widget.erase(it) : std::next(it);
  for (auto it = timers.begin(); it != timers.end();) it = it->first.first == h ? timers.erase(it) : std::next(it);
  if (Window* parent = find(w->parent))
    parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), h), parent->children.end());
  windows.erase(h);
}

template <class Step>
void QtBackend::State::draw(DC d, Step&& step) {
  DeviceContext* c = dc(d);
  if (c == nullptr) return;
  auto apply = [&](QPainter& p) {
    if (c->has_clip) p.setClipRect(c->clip);
    p.setFont(c->font);
    auto pen = pens.find(c->pen);
    p.setPen(pen != pens.end() ? pen->second : QPen(Qt::black));
    auto brush = brushes.find(c->brush);
    p.setBrush(brush != brushes.end() ? brush->second : QBrush(Qt::white));
    p.setBackgroundMode(c->mode == TRANSPARENT ? Qt::TransparentMode : Qt::OpaqueMode);
    p.setBackground(to_qcolor(c->back));
    step(p, *c);
  };
  if (c->external != nullptr) {
    c->external->save();
    apply(*c->external);
    c->external->restore();
    return;
  }
  Window* w = find(c->window);
  if (w == nullptr || w->surface.isNull()) return;
  {
    QPainter p(&w->surface);
    apply(p);
  }
  if (w->widget) w->widget->update();
}

QtBackend::QtBackend(int& argc, char** argv) : state_(std::make_unique<State>()) {
  state_->self = this;
  state_->app = std::make_unique<QApplication>(argc, argv);
  state_->filter = std::make_unique<InputFilter>(state_.get());
  // The keyboard focus must be plain on every kind of field: a focused button
  // gets a strong frame, a focused radio button a highlighted caption.
  state_->app->setStyleSheet(QStringLiteral(
      "QPushButton:focus { border: 2px solid palette(highlight); border-radius: 3px; padding: 2px 6px; "
      "background: palette(button); }"
      // The default button (Enter presses it) is framed in the text colour,
      // so it is not taken for the one holding the focus.
      "QPushButton:default:!focus { border: 2px solid palette(button-text); border-radius: 3px; padding: 2px 6px; "
      "background: palette(button); }"
      "QRadioButton:focus { background: palette(highlight); color: palette(highlighted-text); }"
      // A text box of several lines shows the focus as a single line does.
      "QPlainTextEdit[framed=\"true\"] { border: 1px solid palette(mid); }"
      "QPlainTextEdit[framed=\"true\"]:focus { border: 2px solid palette(highlight); }"));
  State* state = state_.get();
  QObject::connect(state_->app.get(), &QGuiApplication::applicationStateChanged, state_->app.get(),
                   [state](Qt::ApplicationState now) {
                     Handle frame = state->self->frame_window();
                     Window* f = state->find(frame);
                     if (f == nullptr || f->procedure == nullptr) return;
                     state->post(frame, WM_ACTIVATEAPP, now == Qt::ApplicationActive ? 1 : 0, 0);
                   });
}

QtBackend::~QtBackend() {
  state_->timers.clear();
  if (state_->frame) delete state_->frame.data();
  state_->windows.clear();
  state_->filter.reset();
  state_->app.reset();
}

void QtBackend::beep() { QApplication::beep(); }

// The window a message or dialog belongs to: the modal dialog open now, else
// the program's active window, else the frame. Owned, it stays above that
// window when the window manager raises the one clicked.
QWidget* dialog_owner(QWidget* frame) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) return modal;
  if (QWidget* active = QApplication::activeWindow();
      active != nullptr && active->isVisible() && !(active->windowFlags() & Qt::ToolTip) &&
      active->windowType() != Qt::Popup)
    return active;
  return frame;
}

namespace {
// A message comes in front with the keyboard once its loop runs, whatever
// window had the keyboard before (a file dialog that just closed leaves it
// to none), so that it can be answered by keys. It is kept above the other
// windows while it is up: a window manager that lets no window take the
// focus from the one the user worked in maps a new one under it (with an
// owner that has just gone, under the main window), and the program looked
// frozen behind a message nobody could see.
void take_keyboard_when_shown(QDialog& dialog) {
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  QTimer::singleShot(0, &dialog, [&dialog] {
    if (!dialog.isVisible()) return;
    dialog.raise();
    dialog.activateWindow();
  });
}
}  // namespace

int QtBackend::system_message_box(const std::string& caption, const std::string& text, BoxIcon icon,
                                  BoxButtons buttons, int default_result) {
  QMessageBox box(dialog_owner(state_->frame));
  box.setWindowTitle(to_qt(caption));
  box.setText(to_qt(text));
  switch (icon) {
    case BoxIcon::none: box.setIcon(QMessageBox::NoIcon); break;
    case BoxIcon::information: box.setIcon(QMessageBox::Information); break;
    case BoxIcon::exclamation: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::error: box.setIcon(QMessageBox::Critical); break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int result;
  };
  std::vector<Choice> choices;
  switch (buttons) {
    case BoxButtons::ok: choices = {{QMessageBox::Ok, BOX_OK}}; break;
    case BoxButtons::ok_cancel: choices = {{QMessageBox::Ok, BOX_OK}, {QMessageBox::Cancel, BOX_CANCEL}}; break;
    case BoxButtons::yes_no: choices = {{QMessageBox::Yes, BOX_YES}, {QMessageBox::No, BOX_NO}}; break;
  }
  QMessageBox::StandardButtons all;
  for (const auto& c : choices) all |= c.button;
  box.setStandardButtons(all);
  for (const auto& c : choices)
    if (c.result == default_result) box.setDefaultButton(c.button);
  take_keyboard_when_shown(box);
  int pressed = box.exec();
  for (const auto& c : choices)
    if (c.button == pressed) return c.result;
  return buttons == BoxButtons::ok ? BOX_OK : (buttons == BoxButtons::yes_no ? BOX_NO : BOX_CANCEL);
}

namespace {

// The window the user types in: the program's child window around the
// field, else the field's own top-level window.
QWidget* typing_window(QWidget* field) {
  for (QWidget* w = field; w != nullptr; w = w->parentWidget())
    if (qobject_cast<QMdiSubWindow*>(w) != nullptr || w->isWindow()) return w;
  return nullptr;
}

// Closes the note once a window opens after it or the window typed in goes:
// the note is for the typing it came with and never covers what comes next.
class NoteCloser : public QObject {
 public:
  NoteCloser(QWidget* note, QWidget* typed_in) : QObject(note), note_(note), typed_in_(typed_in) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!note_ || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    const bool a_window = w->isWindow() || qobject_cast<QMdiSubWindow*>(w) != nullptr;
    if (!a_window || w == note_ || note_->isAncestorOf(w)) return false;
    const bool opened = event->type() == QEvent::Show && w->windowType() != Qt::ToolTip &&
                        w->windowType() != Qt::Popup && w != typed_in_;
    const bool gone = w == typed_in_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close);
    if (opened || gone) QTimer::singleShot(0, note_, [note = note_] {
        if (note) note->close();
      });
    return false;
  }

 private:
  QPointer<QWidget> note_;
  QPointer<QWidget> typed_in_;
};

// The note on replaced letters comes while the user types, beside the field.
// It is shown without taking the keyboard; should the window manager
// activate it anyway (some do when a window maps), the keys it is given go
// on to the field the user was typing in and the keyboard goes back there,
// so no letter is lost. Once the user clicks the note it is an ordinary box.
class LettersNote : public QMessageBox {
 public:
  LettersNote(QWidget* owner, QWidget* typing) : QMessageBox(owner), typing_(typing) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowModality(Qt::NonModal);
    if (typing != nullptr) new NoteCloser(this, typing_window(typing));
  }
  // Beside the field: right of it where the screen has room, else left of
  // it, at the field's height, inside the screen.
  void place_beside_field() {
    if (!typing_) return;
    adjustSize();
    const QRect field(typing_->mapToGlobal(QPoint(0, 0)), typing_->size());
    QScreen* screen = typing_->screen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(field.topLeft(), size());
    const QSize outer = frameGeometry().size().expandedTo(size());
    int x = field.right() + 12;
    if (x + outer.width() > room.right()) x = field.left() - 12 - outer.width();
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() - outer.width()));
    const int y = std::clamp(field.top(), room.top(), std::max(room.top(), room.bottom() - outer.height()));
    move(x, y);
  }
  // Watches the note's own widgets, which take its keys when it is active.
  void watch_keys() {
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::NonClientAreaMouseButtonPress:
        typing_.clear();  // the user turned to the note
        break;
      case QEvent::WindowActivate:
        if (watched == this && typing_) QTimer::singleShot(0, this, [this] { give_keyboard_back(); });
        break;
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (typing_) {
          const auto* key = static_cast<QKeyEvent*>(event);
          QKeyEvent passed(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                           key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
          give_keyboard_back();
          if (event->type() != QEvent::ShortcutOverride && typing_) QCoreApplication::sendEvent(typing_, &passed);
          event->accept();
          return true;
        }
        break;
      default:
        break;
    }
    return QMessageBox::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> typing_;

  void give_keyboard_back() {
    if (!typing_ || !typing_->isVisible()) return;
    if (QWidget* window = typing_->window(); !window->isActiveWindow()) window->activateWindow();
    typing_->setFocus(Qt::ActiveWindowFocusReason);
  }
};

}  // namespace

void QtBackend::replaced_letters_notice(const std::string& text) {
  auto* box = new LettersNote(dialog_owner(state_->frame), QApplication::focusWidget());
  box->setWindowTitle(QStringLiteral("Letters Replaced"));
  box->setText(QString::fromStdString(text));
  box->setIcon(QMessageBox::Information);
  box->setStandardButtons(QMessageBox::Ok);
  box->watch_keys();
  box->place_beside_field();
  box->show();
}

int QtBackend::run_message_window(const MessageWindow& window) {
  QDialog dialog(dialog_owner(state_->frame));
  dialog.setWindowTitle(to_qt(window.title));
  dialog.setObjectName(QStringLiteral("vlm_message_window"));
  auto* outer = new QVBoxLayout(&dialog);
  auto* body = new QHBoxLayout;
  QStyle::StandardPixmap pixmap = window.icon >= 4   ? QStyle::SP_MessageBoxCritical
                                  : window.icon == 3 ? QStyle::SP_MessageBoxWarning
                                                     : QStyle::SP_MessageBoxInformation;
  auto* icon = new QLabel;
  icon->setPixmap(dialog.style()->standardIcon(pixmap).pixmap(32, 32));
  body->addWidget(icon, 0, Qt::AlignTop);
  QStringList lines;
  for (const auto& line : window.lines) lines << to_qt(line);
  auto* text = new QLabel(lines.join(QLatin1Char('\n')));
  text->setObjectName(QStringLiteral("vlm_message_text"));
  text->setFont(state_->screen_font(1));
  text->setTextFormat(Qt::PlainText);
  body->addWidget(text, 1);
  outer->addLayout(body);
  auto* row = new QHBoxLayout;
  row->addStretch();
  int pressed = -1;
  for (std::size_t i = 0; i < window.buttons.size(); ++i) {
    auto* button = new QPushButton(to_qt(window.buttons[i]));
    if (i == 0) button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &pressed, i] {
      pressed = static_cast<int>(i);
      dialog.accept();
    });
    row->addWidget(button);
  }
  row->addStretch();
  outer->addLayout(row);
  if (window.width > 0) dialog.setMinimumWidth(window.width);
  take_keyboard_when_shown(dialog);
  dialog.exec();
  return pressed;
}

int QtBackend::text_width(int font, std::string_view text) {
  return QFontMetrics(state_->screen_font(font)).horizontalAdvance(to_qt(text));
}

int QtBackend::widest_char_width(int font) { return QFontMetrics(state_->screen_font(font)).maxWidth(); }

int QtBackend::line_height(int font) { return QFontMetrics(state_->screen_font(font)).height(); }

void QtBackend::set_screen_font(int font, const FontSpec& font_spec) { state_->screen_fonts[font] = make_font(font_spec); }

TextMetrics QtBackend::screen_font_metrics(int font) { return metrics_of(state_->screen_font(font)); }

bool QtBackend::display_found() {
  QScreen* screen = QApplication::primaryScreen();
  return screen != nullptr && !screen->geometry().isEmpty();
}

void QtBackend::screen_size(int& width, int& height) {
  QScreen* screen = QApplication::primaryScreen();
  if (screen == nullptr) {
    Backend::screen_size(width, height);
    return;
  }
  QRect area = screen->geometry();
  width = area.width();
  height = area.height();
}

bool QtBackend::create_frame(const std::string& caption, int width, int height) {
  destroy_frame();
  auto* frame = new FrameWindow(state_.get());
  state_->frame = frame;
  frame->setObjectName(QStringLiteral("vlm_frame"));
  auto* holder = new FrameClient(state_.get());
  holder->setObjectName(QStringLiteral("vlm_frame_client"));
  auto* client = new QMdiArea(holder);
  client->setObjectName(QStringLiteral("vlm_client"));
  client->setBackground(to_qcolor(system_colour(COLOR_APPWORKSPACE)));
  frame->setCentralWidget(holder);
  frame->setWindowTitle(to_qt(caption));
  frame->resize(width, height);
  Window f;
  f.role = Role::frame;
  f.handle = state_->next_handle++;
  f.widget = frame;
  state_->windows[f.handle] = f;
  state_->watch(frame, f.handle);
  Window c;
  c.role = Role::client;
  c.handle = state_->next_handle++;
  c.widget = client;
  c.parent = f.handle;
  state_->windows[c.handle] = c;
  state_->watch(client, c.handle);
  state_->watch(client->viewport(), c.handle);
  frame->show();
  // The size asked for is the outer size, the window manager's frame in it.
  QMargins m = decoration_margins(frame);
  if (!m.isNull()) frame->resize(std::max(width - m.left() - m.right(), 0), std::max(height - m.top() - m.bottom(), 0));
  frame->activateWindow();
  return true;
}

void QtBackend::set_frame_caption(const std::string& caption) {
  if (state_->frame) state_->frame->setWindowTitle(to_qt(caption));
}

void QtBackend::run_until_close_requested() {
  if (!state_->frame) return;
  QEventLoop loop;
  state_->close_requested = false;
  state_->waiting = &loop;
  loop.exec();
  state_->waiting = nullptr;
}

void QtBackend::destroy_frame() {
  if (!state_->frame) return;
  Handle f = frame_window();
  std::vector<Handle> all;
  for (auto& [h, w] : state_->windows)
    if (w.role == Role::child) all.push_back(h);
  for (Handle h : all) destroy_window(h);
  state_->forget(client_window());
  state_->forget(f);
  delete state_->frame.data();
  state_->frame = nullptr;
  state_->queue.clear();
  state_->held.clear();
}

Handle QtBackend::frame_window() {
  for (auto& [h, w] : state_->windows)
    if (w.role == Role::frame) return h;
  return 0;
}

Handle QtBackend::client_window() {
  for (auto& [h, w] : state_->windows)
    if (w.role == Role::client) return h;
  return 0;
}

int QtBackend::caption_height() {
  // Measured once on a child frame inside the client: the title bar and the
  // borders above and below the client area. Without a frame, a usual height.
  static int measured = -1;
  if (measured >= 0) return measured;
  Window* area = state_->find(client_window());
  if (area == nullptr || !area->widget) return 20;
  auto* mdi = static_cast<QMdiArea*>(area->widget.data());
  auto* probe = new QMdiSubWindow;
  probe->setWidget(new QWidget);
  probe->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  mdi->addSubWindow(probe);
  probe->setGeometry(0, 0, 300, 200);
  probe->show();
  QMargins margins = probe->contentsMargins();
  measured = margins.top() + margins.bottom();
  mdi->removeSubWindow(probe);
  delete probe;
  if (measured <= 0) measured = 20;
  return measured;
}

int QtBackend::scroll_bar_width() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

bool QtBackend::register_class(const WindowClass& window_class) {
  if (state_->classes.count(window_class.name) != 0) return false;
  state_->classes[window_class.name] = window_class;
  return true;
}

void QtBackend::unregister_class(const std::string& name) { state_->classes.erase(name); }

// A scroll bar of a window: its requests are posted to the window as
// WM_HSCROLL or WM_VSCROLL; the bar itself moves only when the program sets
// its position.
QScrollBar* add_scroll_bar(QtBackend::State* state, Handle h, int bar) {
  auto* scroll = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical);
  scroll->setRange(0, 0);
  QObject::connect(scroll, &QScrollBar::actionTriggered, scroll, [state, h, bar, scroll](int action) {
    Window* win = state->find(h);
    if (win == nullptr) return;
    std::uint16_t code = SB_ENDSCROLL;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
      default: break;
    }
    int wanted_position = scroll->sliderPosition();
    scroll->setSliderPosition(win->scroll_at[bar]);
    state->post(h, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, make_wparam(code, static_cast<std::uint16_t>(wanted_position)),
                0);
  });
  return scroll;
}

Handle QtBackend::create_child_window(const std::string& class_name, const std::string& title, std::uint32_t style,
                                      int x, int y, int width, int height, int id) {
  auto cls = state_->classes.find(class_name);
  Handle client = client_window();
  Window* area = state_->find(client);
  if (cls == state_->classes.end() || area == nullptr || !area->widget) return 0;
  auto* mdi = static_cast<QMdiArea*>(area->widget.data());
  Handle h = state_->next_handle++;
  auto* sub = new ChildFrame(state_.get(), h);
  auto* canvas = new Canvas(state_.get(), h);
  Window w = child_window_record(h, canvas, client, id, style, cls->second);
  w.sub = sub;
  canvas->setObjectName(QString::fromStdString(class_name));
  if (style & (WS_HSCROLL | WS_VSCROLL)) {
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(canvas, 0, 0);
    for (int bar = 0; bar < 2; ++bar) {
      bool wanted = (style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
      if (!wanted) continue;
      w.bars[bar] = add_scroll_bar(state_.get(), h, bar);
      grid->addWidget(w.bars[bar], bar == SB_HORZ ? 1 : 0, bar == SB_HORZ ? 0 : 1);
    }
    sub->setWidget(holder);
  } else {
    sub->setWidget(canvas);
  }
  Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  sub->setWindowFlags(flags);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->setOption(QMdiSubWindow::RubberBandResize, false);
  state_->windows[h] = w;
  area->children.push_back(h);
  state_->watch(canvas, h);
  // The outer frame is known by its handle, but its title bar and borders
  // keep their own mouse handling.
  state_->by_widget.insert(sub, h);
  mdi->addSubWindow(sub);
  sub->setWindowTitle(to_qt(title));
  sub->hide();
  move_window(h, x, y, width, height, false);
  send_message(h, WM_CREATE, 0, 0);
  if (style & WS_VISIBLE) show_window(h, SW_SHOW);
  return state_->find(h) != nullptr ? h : 0;
}

Handle QtBackend::create_frame_child(const std::string& class_name, const std::string& title, std::uint32_t style,
                                     int x, int y, int width, int height, int id) {
  auto cls = state_->classes.find(class_name);
  Handle frame = frame_window();
  if (cls == state_->classes.end() || frame == 0 || !state_->frame) return 0;
  QWidget* holder = state_->frame->centralWidget();
  Handle h = state_->next_handle++;
  auto* canvas = new Canvas(state_.get(), h);
  canvas->setParent(holder);
  canvas->setObjectName(QString::fromStdString(class_name));
  canvas->setFocusPolicy(Qt::NoFocus);
  canvas->setWindowTitle(to_qt(title));
  Window w = child_window_record(h, canvas, frame, id, style, cls->second);
  state_->windows[h] = w;
  state_->find(frame)->children.push_back(h);
  state_->watch(canvas, h);
  canvas->hide();
  move_window(h, x, y, width, height, false);
  send_message(h, WM_CREATE, 0, 0);
  if ((style & WS_VISIBLE) && state_->find(h) != nullptr) show_window(h, SW_SHOW);
  return state_->find(h) != nullptr ? h : 0;
}

Handle QtBackend::create_class_control(const std::string& class_name, Handle parent, int id, std::uint32_t style,
                                       int x, int y, int width, int height) {
  auto cls = state_->classes.find(class_name);
  Window* owner = state_->find(parent);
  if (cls == state_->classes.end() || owner == nullptr || !owner->widget || owner->role != Role::child) return 0;
  Handle h = state_->next_handle++;
  auto* canvas = new Canvas(state_.get(), h);
  canvas->setObjectName(QString::fromStdString(class_name));
  // Clicks choose; the keyboard stays with the form's fields.
  canvas->setFocusPolicy(Qt::NoFocus);
  Window w = child_window_record(h, canvas, parent, id, style, cls->second);
  auto* holder = new QFrame(owner->widget);
  holder->setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
  holder->setLineWidth(1);
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(holder->frameWidth(), holder->frameWidth(), holder->frameWidth(), holder->frameWidth());
  grid->setSpacing(0);
  grid->addWidget(canvas, 0, 0);
  if (style & WS_HSCROLL) {
    w.bars[SB_HORZ] = add_scroll_bar(state_.get(), h, SB_HORZ);
    w.bars[SB_HORZ]->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(w.bars[SB_HORZ], 1, 0);
  }
  w.holder = holder;
  state_->windows[h] = w;
  owner->children.push_back(h);
  state_->watch(canvas, h);
  holder->hide();
  holder->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
  grid->activate();
  send_message(h, WM_CREATE, 0, 0);
  if ((style & WS_VISIBLE) && state_->find(h) != nullptr) show_window(h, SW_SHOW);
  return state_->find(h) != nullptr ? h : 0;
}

Handle QtBackend::create_control(ControlKind kind, Handle parent, int id, std::uint32_t style, const std::string& text,
                                 int x, int y, int width, int height) {
  Window* owner = state_->find(parent);
  if (owner == nullptr || !owner->widget || owner->role != Role::child) return 0;
  Handle h = state_->next_handle++;
  State* state = state_.get();
  Window w;
  w.role = Role::control;
  w.handle = h;
  w.parent = parent;
  w.id = id;
  w.kind = kind;
  w.style = style;
  QWidget* widget = nullptr;
  switch (kind) {
    case ControlKind::edit: {
      if (style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(owner->widget);
        edit->setPlainText(to_qt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        edit->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
        edit->setProperty("framed", (style & WS_BORDER) != 0);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [state, h, edit] {
          Window* win = state->find(h);
          if (win == nullptr || win->quiet > 0) return;
          // Letters the program cannot keep give way to the nearest ones it
          // can, in place, so the field shows what is stored.
          std::vector<ReplacedLetter> replaced;
          {
            const QString typed = edit->toPlainText();
            const QString folded = fold_to_cp1252(typed, &replaced);
            if (folded != typed) {
              qsizetype same_start = 0, same_end = 0;
              while (same_start < std::min(typed.size(), folded.size()) && typed[same_start] == folded[same_start])
                ++same_start;
              while (same_end < std::min(typed.size(), folded.size()) - same_start &&
                     typed[typed.size() - 1 - same_end] == folded[folded.size() - 1 - same_end])
                ++same_end;
              QTextCursor change(edit->document());
              change.setPosition(static_cast<int>(same_start));
              change.setPosition(static_cast<int>(typed.size() - same_end), QTextCursor::KeepAnchor);
              ++win->quiet;
              change.insertText(folded.mid(same_start, folded.size() - same_start - same_end));
              --win->quiet;
            }
          }
          // The limit refuses what goes beyond it, as the control's text limit does.
          // A line end counts two characters (CR LF), as the program holds it.
          QString all = edit->toPlainText();
          auto length = [](const QString& t) { return static_cast<int>(t.size() + t.count(QLatin1Char('\n'))); };
          if (win->edit_limit > 0 && length(all) > win->edit_limit) {
            QTextCursor cursor = edit->textCursor();
            QString kept = all;
            while (length(kept) > win->edit_limit) kept.chop(1);
            int at = std::min(cursor.position(), static_cast<int>(kept.size()));
            ++win->quiet;
            edit->setPlainText(kept);
            cursor = edit->textCursor();
            cursor.setPosition(at);
            edit->setTextCursor(cursor);
            --win->quiet;
          }
          state->notify_parent(*win, EN_UPDATE);
          state->tell_replaced_letters(replaced);
        });
        widget = edit;
        break;
      }
      auto* edit = new QLineEdit(owner->widget);
      edit->setText(to_qt(text));
      edit->setFrame((style & WS_BORDER) != 0);
      QObject::connect(edit, &QLineEdit::textChanged, edit, [state, h, edit] {
        Window* win = state->find(h);
        if (win == nullptr) return;
        std::vector<ReplacedLetter> replaced;
        if (win->quiet == 0) {
          // Letters the program cannot keep give way to the nearest ones it
          // can, in place, so the field shows what is stored.
          const QString typed = edit->text();
          const QString folded = fold_to_cp1252(typed, &replaced);
          if (folded != typed) {
            const auto at = fold_to_cp1252(typed.left(edit->cursorPosition())).size();
            ++win->quiet;
            edit->setText(folded);
            edit->setCursorPosition(static_cast<int>(std::min(at, folded.size())));
            --win->quiet;
          }
        }
        state->notify_parent(*win, EN_UPDATE);
        state->tell_replaced_letters(replaced);
      });
      widget = edit;
      break;
    }
    case ControlKind::list_box: {
      auto* list = new QListWidget(owner->widget);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setUniformItemSizes(true);
      list->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
      list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // A click announces a selection change even on the row already
      // highlighted, as a click on a Windows list box does; a click
      // whose press moved the row was announced by the move. A double click
      // announces itself once and no second change: the toolkit takes it for
      // a press when the row was rewritten after the first click (a mark
      // toggled), and then its release would look like a click.
      struct Press {
        std::uint32_t moved_by = 0;  // the input event that last moved the row
        bool announced = false;      // the last press was announced already
      };
      auto press = std::make_shared<Press>();
      QObject::connect(list, &QListWidget::currentRowChanged, list, [state, h, press](int) {
        press->moved_by = state->dispatching_event;
        Window* win = state->find(h);
        if (win != nullptr && (win->style & LBS_NOTIFY)) state->notify_parent(*win, LBN_SELCHANGE);
      });
      QObject::connect(list, &QAbstractItemView::pressed, list, [state, h, press](const QModelIndex&) {
        press->announced = state->dispatching_event != 0 && press->moved_by == state->dispatching_event;
        if (state->redelivered_message != WM_LBUTTONDBLCLK) return;
        press->announced = true;
        Window* win = state->find(h);
        if (win != nullptr && (win->style & LBS_NOTIFY)) state->notify_parent(*win, LBN_DBLCLK);
      });
      QObject::connect(list, &QAbstractItemView::clicked, list, [state, h, press](const QModelIndex&) {
        Window* win = state->find(h);
        if (win != nullptr && (win->style & LBS_NOTIFY) && !press->announced) state->notify_parent(*win, LBN_SELCHANGE);
      });
      QObject::connect(list, &QListWidget::itemDoubleClicked, list, [state, h](QListWidgetItem*) {
        Window* win = state->find(h);
        if (win != nullptr && (win->style & LBS_NOTIFY)) state->notify_parent(*win, LBN_DBLCLK);
      });
      widget = list;
      break;
    }
    case ControlKind::push_button: {
      auto* button = new OwnerButton(state, to_qt(text), owner->widget);
      button->setAutoDefault(false);
      button->setDefault((style & BS_DEFPUSHBUTTON) != 0);
      QObject::connect(button, &QPushButton::clicked, button, [state, h] {
        if (Window* win = state->find(h)) state->notify_parent(*win, BN_CLICKED);
      });
      widget = button;
      break;
    }
    case ControlKind::combo_box: {
      auto* combo = new QComboBox(owner->widget);
      combo->setEditable(false);
      QObject::connect(combo, &QComboBox::activated, combo, [state, h](int) {
        if (Window* win = state->find(h)) state->notify_parent(*win, CBN_SELCHANGE);
      });
      widget = combo;
      break;
    }
    case ControlKind::radio_button: {
      auto* radio = new QRadioButton(to_qt(text), owner->widget);
      radio->setAutoExclusive(false);
      QObject::connect(radio, &QRadioButton::clicked, radio, [state, h, radio](bool checked) {
        // Radio buttons of the program do not check themselves: undo the
        // toolkit's toggle and let the program set the mark.
        radio->setChecked(!checked);
        if (Window* win = state->find(h)) state->notify_parent(*win, BN_CLICKED);
      });
      widget = radio;
      break;
    }
  }
  w.widget = widget;
  widget->setFont(state->screen_font(1));
  fit_to_text(widget, x, width);
  widget->setGeometry(x, y, width, height);
  widget->setEnabled((style & WS_DISABLED) == 0);
  state->windows[h] = w;
  owner->children.push_back(h);
  state->watch(widget, h);
  // A click into a text box of several lines lands on its viewport: the
  // program must see it to move its own focus there.
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) state->watch(plain->viewport(), h);
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    state->watch(list->viewport(), h);
    if (style & LBS_OWNERDRAWFIXED) {
      MeasureItem measure;
      measure.control_id = id;
      send_message(parent, WM_MEASUREITEM, static_cast<std::uintptr_t>(id), reinterpret_cast<std::intptr_t>(&measure));
      if (Window* win = state->find(h)) win->item_height = measure.item_height;
      list->setItemDelegate(new OwnerDrawDelegate(state, h, list));
    } else {
      // A plain list row is one line of its font high, as the forms count it;
      // the toolkit's own rows are taller and would hide the last one.
      if (Window* win = state->find(h)) win->item_height = QFontMetrics(widget->font()).height();
      list->setItemDelegate(new RowHeightDelegate(state, h, list));
    }
  }
  widget->setVisible((style & WS_VISIBLE) != 0);
  return h;
}

void QtBackend::destroy_window(Handle window) {
  Window* w = state_->find(window);
  if (w == nullptr || w->role == Role::frame || w->role == Role::client) return;
  send_message(window, WM_DESTROY, 0, 0);
  w = state_->find(window);
  if (w == nullptr) return;
  QPointer<QWidget> widget = w->holder ? w->holder : w->widget;
  QPointer<QMdiSubWindow> sub = w->sub;
  state_->forget(window);
  if (sub) {
    static_cast<ChildFrame*>(sub.data())->destroying = true;
    QMdiArea* mdi = sub->mdiArea();
    // As child windows behave: when the active one goes, the one active
    // before it becomes active again, not the first one made (else a view's
    // commands, such as its Print, find the main list until it is clicked).
    QPointer<QMdiSubWindow> next;
    if (mdi != nullptr && mdi->currentSubWindow() == sub) {
      const QList<QMdiSubWindow*> history = mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
      for (auto it = history.rbegin(); it != history.rend() && !next; ++it)
        if (*it != sub && (*it)->isVisible()) next = *it;
    }
    if (mdi != nullptr) mdi->removeSubWindow(sub);
    delete sub.data();
    if (next && mdi->activeSubWindow() != next) mdi->setActiveSubWindow(next);
  } else if (widget) {
    delete widget.data();
  }
}

bool QtBackend::is_window(Handle window) { return state_->find(window) != nullptr; }

Handle QtBackend::parent_of(Handle window) {
  Window* w = state_->find(window);
  return w == nullptr ? 0 : w->parent;
}

int QtBackend::control_id(Handle window) {
  Window* w = state_->find(window);
  return w == nullptr ? 0 : w->id;
}

Handle QtBackend::child_with_id(Handle parent, int id) {
  Window* p = state_->find(parent);
  if (p == nullptr) return 0;
  for (Handle c : p->children)
    if (Window* w = state_->find(c); w != nullptr && w->id == id) return c;
  return 0;
}

WindowProc QtBackend::set_window_proc(Handle window, WindowProc procedure) {
  Window* w = state_->find(window);
  if (w == nullptr) return nullptr;
  WindowProc before = w->procedure;
  w->procedure = procedure;
  return before;
}

void QtBackend::show_window(Handle window, ShowCommand command) {
  Window* w = state_->find(window);
  if (w == nullptr) return;
  QWidget* outer = w->sub ? static_cast<QWidget*>(w->sub.data()) : w->holder ? w->holder.data() : w->widget.data();
  if (outer == nullptr) return;
  switch (command) {
    case SW_HIDE: outer->hide(); break;
    case SW_RESTORE:
      if (w->sub || w->role == Role::frame) outer->showNormal();
      else outer->show();
      break;
    case SW_MAXIMIZE:
      if (w->sub || w->role == Role::frame) outer->showMaximized();
      else outer->show();
      break;
    default: outer->show(); break;
  }
  if (command != SW_HIDE && w->role == Role::child && w->widget) {
    w->invalid = w->widget->rect();
    w->erase = true;
    w->widget->update();
  }
}

bool QtBackend::is_visible(Handle window) {
  Window* w = state_->find(window);
  if (w == nullptr) return false;
  QWidget* outer = w->sub ? static_cast<QWidget*>(w->sub.data()) : w->holder ? w->holder.data() : w->widget.data();
  return outer != nullptr && outer->isVisible();
}

void QtBackend::move_window(Handle window, int x, int y, int width, int height, bool repaint) {
  Window* w = state_->find(window);
  if (w == nullptr) return;
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (w->sub) {
    // Children without a sizing border keep the size the program gives them.
    if (!(w->style & WS_THICKFRAME)) {
      w->sub->setMinimumSize(0, 0);
      w->sub->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    w->sub->setGeometry(x, y, width, height);
    if (!(w->style & WS_THICKFRAME)) w->sub->setFixedSize(width, height);
    if (w->sub->layout() != nullptr) w->sub->layout()->activate();
  } else if (w->holder) {
    w->holder->setGeometry(x, y, width, height);
    if (w->holder->layout() != nullptr) w->holder->layout()->activate();
  } else if (w->role == Role::frame && w->widget) {
    // The program places a top-level window by its outer bounds: the
    // window manager's frame is inside them, so the whole frame fits.
    QMargins m = decoration_margins(w->widget);
    w->widget->move(x, y);
    w->widget->resize(std::max(width - m.left() - m.right(), 0), std::max(height - m.top() - m.bottom(), 0));
  } else if (w->widget) {
    fit_to_text(w->widget, x, width);
    w->widget->setGeometry(x, y, width, height);
  }
  if (repaint) invalidate_rect(window, nullptr, true);
}

Rect QtBackend::window_rect(Handle window) {
  Window* w = state_->find(window);
  if (w == nullptr) return {};
  QWidget* outer = w->sub ? static_cast<QWidget*>(w->sub.data()) : w->holder ? w->holder.data() : w->widget.data();
  if (outer == nullptr) return {};
  // A top-level window's bounds hold the window manager's frame.
  return from_qrect(w->role == Role::frame ? outer->frameGeometry() : outer->geometry());
}

Rect QtBackend::client_rect(Handle window) {
  Window* w = state_->find(window);
  if (w == nullptr || !w->widget) return {};
  if (w->role == Role::frame) {
    QWidget* holder = static_cast<QMainWindow*>(w->widget.data())->centralWidget();
    return holder == nullptr ? Rect{} : Rect{0, 0, holder->width(), holder->height()};
  }
  return {0, 0, w->widget->width(), w->widget->height()};
}

void QtBackend::set_window_text(Handle window, const std::string& text) {
  Window* w = state_->find(window);
  if (w == nullptr) return;
  if (w->sub) {
    w->sub->setWindowTitle(to_qt(text));
  } else if (w->role == Role::frame || w->role == Role::child) {
    w->widget->setWindowTitle(to_qt(text));
  } else if (auto* edit = qobject_cast<QLineEdit*>(w->widget.data())) {
    edit->setText(to_qt(text));
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(w->widget.data())) {
    lines->setPlainText(to_qt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  } else if (auto* button = qobject_cast<QAbstractButton*>(w->widget.data())) {
    button->setText(to_qt(text));
  }
}

std::string QtBackend::window_text(Handle window) {
  Window* w = state_->find(window);
  if (w == nullptr || !w->widget) return {};
  if (w->sub) return from_qt(w->sub->windowTitle());
  if (w->role == Role::frame || w->role == Role::child) return from_qt(w->widget->windowTitle());
  if (auto* edit = qobject_cast<QLineEdit*>(w->widget.data())) return from_qt(edit->text());
  // Lines of a multi-line edit end in CR LF, as the program reads them.
  if (auto* lines = qobject_cast<QPlainTextEdit*>(w->widget.data()))
    return from_qt(lines->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
  if (auto* button = qobject_cast<QAbstractButton*>(w->widget.data())) return from_qt(button->text());
  return {};
}

void QtBackend::enable_window(Handle window, bool enable) {
  Window* w = state_->find(window);
  if (w == nullptr || !w->widget) return;
  w->widget->setEnabled(enable);
  // A child's outer frame goes with it: an enabled frame under a modal child
  // would take the keyboard back when the main window is activated again (a
  // click on its title bar, or the window's remembered focus), come to the
  // top and hide the child the program waits on.
  if (w->sub) w->sub->setEnabled(enable);
}

bool QtBackend::is_enabled(Handle window) {
  Window* w = state_->find(window);
  return w != nullptr && w->widget && w->widget->isEnabled();
}

Handle QtBackend::set_focus(Handle window) {
  Handle before = focus();
  Window* w = state_->find(window);
  if (w != nullptr && w->widget) {
    if (w->role == Role::control) {
      if (Window* parent = state_->find(w->parent); parent != nullptr && parent->sub)
        if (auto* mdi = parent->sub->mdiArea(); mdi != nullptr && mdi->activeSubWindow() != parent->sub)
          mdi->setActiveSubWindow(parent->sub);
    }
    // A window of the program is given the keyboard while none of its own
    // windows has it (a closed dialog can leave the focus on no window):
    // else the keys typed reach nothing.
    if (QWidget* top = w->widget->window(); QApplication::activeWindow() == nullptr && top->isVisible())
      top->activateWindow();
    w->widget->setFocus(Qt::OtherFocusReason);
  }
  return before;
}

Handle QtBackend::focus() {
  QWidget* widget = QApplication::focusWidget();
  // Without an active window (the offscreen platform) the frame's own focus widget counts.
  if (widget == nullptr && state_->frame) widget = state_->frame->focusWidget();
  return widget == nullptr ? 0 : state_->handle_of(widget);
}

void QtBackend::bring_to_top(Handle window) {
  Window* w = state_->find(window);
  if (w != nullptr && !w->sub && w->widget) w->widget->raise();
  if (w == nullptr || !w->sub) return;
  w->sub->raise();
  // While no window of the program is active (a dialog just closed, its
  // owner not yet active again) the child area does not activate a child:
  // the main window is activated first, so the child put on top is the one
  // active when the main window comes back, not the one active before.
  if (QWidget* owner = w->sub->window();
      owner != nullptr && owner->isVisible() && QApplication::activeWindow() == nullptr && w->sub->isVisible())
    owner->activateWindow();
  if (auto* mdi = w->sub->mdiArea(); mdi != nullptr && w->sub->isVisible()) mdi->setActiveSubWindow(w->sub);
}

Handle QtBackend::active_child() {
  Window* area = state_->find(client_window());
  if (area == nullptr || !area->widget) return 0;
  // While another application has the focus (a word processor a document
  // was handed to, say) no child is "active"; the one that was stays the
  // program's topmost, so the menus keep its commands.
  QMdiSubWindow* sub = static_cast<QMdiArea*>(area->widget.data())->currentSubWindow();
  return sub == nullptr ? 0 : state_->handle_of(sub);
}

bool QtBackend::is_maximized(Handle window) {
  Window* w = state_->find(window);
  if (w != nullptr && w->role == Role::frame && w->widget) return w->widget->isMaximized();
  return w != nullptr && w->sub && w->sub->isMaximized();
}

void QtBackend::restore_child(Handle window) {
  Window* w = state_->find(window);
  if (w != nullptr && w->sub && (w->sub->isMaximized() || w->sub->isMinimized())) w->sub->showNormal();
}

void QtBackend::invalidate_rect(Handle window, const Rect* rect, bool erase) {
  Window* w = state_->find(window);
  if (w == nullptr || !w->widget) return;
  if (w->role != Role::child) {
    w->widget->update();
    return;
  }
  QRect area = rect == nullptr ? w->widget->rect() : to_qrect(*rect).intersected(w->widget->rect());
  w->invalid = w->invalid.united(area);
  w->erase = w->erase || erase;
  w->widget->update(area);
}

void QtBackend::update_window(Handle window) {
  Window* w = state_->find(window);
  if (w == nullptr || !w->widget || w->role != Role::child || w->invalid.isEmpty()) return;
  if (w->widget->isVisible()) {
    w->widget->repaint();
  } else {
    state_->paint_canvas(window, nullptr, QRect());
  }
}

void QtBackend::set_window_font(Handle window, FontHandle font) {
  Window* w = state_->find(window);
  auto f = state_->fonts.find(font);
  if (w != nullptr && w->widget && f != state_->fonts.end()) w->widget->setFont(f->second);
}

void QtBackend::set_scroll_range(Handle window, ScrollBar bar, int minimum, int maximum, bool) {
  Window* w = state_->find(window);
  if (w == nullptr) return;
  w->scroll_min[bar] = minimum;
  w->scroll_max[bar] = maximum;
  w->scroll_at[bar] = std::clamp(w->scroll_at[bar], minimum, std::max(minimum, maximum));
  if (w->bars[bar]) {
    w->bars[bar]->setRange(minimum, maximum);
    w->bars[bar]->setValue(w->scroll_at[bar]);
    // As on Windows, a child window's scroll bar with nothing to scroll (an
    // empty range) is hidden, and comes back with a range.
    if (w->sub) w->bars[bar]->setVisible(maximum > minimum);
  }
}

void QtBackend::scroll_range(Handle window, ScrollBar bar, int& minimum, int& maximum) {
  Window* w = state_->find(window);
  minimum = w == nullptr ? 0 : w->scroll_min[bar];
  maximum = w == nullptr ? 0 : w->scroll_max[bar];
}

int QtBackend::set_scroll_pos(Handle window, ScrollBar bar, int position, bool) {
  Window* w = state_->find(window);
  if (w == nullptr) return 0;
  int before = w->scroll_at[bar];
  w->scroll_at[bar] = std::clamp(position, w->scroll_min[bar], std::max(w->scroll_min[bar], w->scroll_max[bar]));
  if (w->bars[bar]) w->bars[bar]->setValue(w->scroll_at[bar]);
  return before;
}

int QtBackend::scroll_pos(Handle window, ScrollBar bar) {
  Window* w = state_->find(window);
  return w == nullptr ? 0 : w->scroll_at[bar];
}

void QtBackend::scroll_window(Handle window, int dx, int dy) {
  Window* w = state_->find(window);
  if (w == nullptr || w->surface.isNull()) return;
  QImage moved(w->surface.size(), w->surface.format());
  moved.fill(to_qcolor(w->background));
  {
    QPainter p(&moved);
    p.drawImage(dx, dy, w->surface);
  }
  w->surface = moved;
  // The strip uncovered by the move is painted again.
  QRect all = w->widget->rect();
  QRect kept = all.translated(dx, dy).intersected(all);
  QRegion fresh = QRegion(all).subtracted(QRegion(kept));
  if (!fresh.isEmpty()) invalidate_rect(window, nullptr, true);
  for (Handle c : w->children)
    if (Window* control = state_->find(c); control != nullptr && control->widget)
      control->widget->move(control->widget->pos() + QPoint(dx, dy));
  w->widget->update();
}

namespace {
QLineEdit* as_edit(Window* w) { return w == nullptr ? nullptr : qobject_cast<QLineEdit*>(w->widget.data()); }
QPlainTextEdit* as_lines(Window* w) {
  return w == nullptr ? nullptr : qobject_cast<QPlainTextEdit*>(w->widget.data());
}
QListWidget* as_list(Window* w) { return w == nullptr ? nullptr : qobject_cast<QListWidget*>(w->widget.data()); }
QComboBox* as_combo(Window* w) { return w == nullptr ? nullptr : qobject_cast<QComboBox*>(w->widget.data()); }
}  // namespace

void QtBackend::edit_limit_text(Handle edit, int limit) {
  Window* w = state_->find(edit);
  if (auto* e = as_edit(w)) e->setMaxLength(limit > 0 ? limit : 32767);
  if (as_lines(w) != nullptr) w->edit_limit = std::max(limit, 0);
}

void QtBackend::edit_set_selection(Handle edit, int start, int end) {
  if (auto* lines = as_lines(state_->find(edit))) {
    // Positions count characters of the text as the program sees it: a line
    // end is two (CR LF).
    QString text = lines->toPlainText();
    auto to_qt_position = [&text](int p) {
      int q = 0;
      for (int seen = 0; q < text.size() && seen < p; ++q) seen += text[q] == QLatin1Char('\n') ? 2 : 1;
      return q;
    };
    int length = static_cast<int>(text.size());
    int from = std::clamp(to_qt_position(std::max(start, 0)), 0, length);
    int to = end < 0 ? length : std::clamp(to_qt_position(end), 0, length);
    QTextCursor cursor = lines->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    lines->setTextCursor(cursor);
    return;
  }
  auto* e = as_edit(state_->find(edit));
  if (e == nullptr) return;
  int length = static_cast<int>(e->text().size());
  if (end < 0 || end > length) end = length;
  start = std::clamp(start, 0, length);
  if (start == end) {
    e->setCursorPosition(start);
  } else {
    e->setSelection(start, end - start);
  }
}

void QtBackend::edit_selection(Handle edit, int& start, int& end) {
  start = end = 0;
  if (auto* lines = as_lines(state_->find(edit))) {
    QString text = lines->toPlainText();
    auto to_program = [&text](int q) {
      int p = 0;
      for (int i = 0; i < q && i < text.size(); ++i) p += text[i] == QLatin1Char('\n') ? 2 : 1;
      return p;
    };
    QTextCursor cursor = lines->textCursor();
    start = to_program(cursor.selectionStart());
    end = to_program(cursor.selectionEnd());
    return;
  }
  auto* e = as_edit(state_->find(edit));
  if (e == nullptr) return;
  if (e->hasSelectedText()) {
    start = e->selectionStart();
    end = e->selectionEnd();
  } else {
    start = end = e->cursorPosition();
  }
}

int QtBackend::list_add_string(Handle list, const std::string& text) {
  Window* w = state_->find(list);
  if (auto* c = as_combo(w)) {
    c->addItem(to_qt(text));
    return c->count() - 1;
  }
  auto* l = as_list(w);
  if (l == nullptr) return -1;
  ++w->quiet;
  l->addItem(to_qt(text));
  --w->quiet;
  return l->count() - 1;
}

int QtBackend::list_insert_string(Handle list, int index, const std::string& text) {
  Window* w = state_->find(list);
  if (auto* c = as_combo(w)) {
    if (index < 0 || index > c->count()) index = c->count();
    c->insertItem(index, to_qt(text));
    return index;
  }
  auto* l = as_list(w);
  if (l == nullptr) return -1;
  if (index < 0 || index > l->count()) index = l->count();
  ++w->quiet;
  l->insertItem(index, to_qt(text));
  --w->quiet;
  return index;
}

void QtBackend::list_delete_string(Handle list, int index) {
  Window* w = state_->find(list);
  if (auto* c = as_combo(w)) {
    if (index >= 0 && index < c->count()) c->removeItem(index);
    return;
  }
  auto* l = as_list(w);
  if (l == nullptr || index < 0 || index >= l->count()) return;
  ++w->quiet;
  delete l->takeItem(index);
  --w->quiet;
}

void QtBackend::list_reset(Handle list) {
  Window* w = state_->find(list);
  if (auto* c = as_combo(w)) {
    c->clear();
    return;
  }
  auto* l = as_list(w);
  if (l == nullptr) return;
  ++w->quiet;
  l->clear();
  --w->quiet;
}

int QtBackend::list_count(Handle list) {
  if (auto* c = as_combo(state_->find(list))) return c->count();
  auto* l = as_list(state_->find(list));
  return l == nullptr ? 0 : l->count();
}

std::string QtBackend::list_text(Handle list, int index) {
  if (auto* c = as_combo(state_->find(list)))
    return index >= 0 && index < c->count() ? from_qt(c->itemText(index)) : std::string();
  auto* l = as_list(state_->find(list));
  if (l == nullptr || index < 0 || index >= l->count()) return {};
  return from_qt(l->item(index)->text());
}

void QtBackend::list_set_current(Handle list, int index) {
  Window* w = state_->find(list);
  if (auto* c = as_combo(w)) {
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
    return;
  }
  auto* l = as_list(w);
  if (l == nullptr) return;
  ++w->quiet;
  if (index < 0 || index >= l->count()) {
    l->setCurrentRow(-1);
    l->clearSelection();
  } else {
    l->setCurrentRow(index);
  }
  --w->quiet;
}

int QtBackend::list_current(Handle list) {
  if (auto* c = as_combo(state_->find(list))) return c->currentIndex();
  auto* l = as_list(state_->find(list));
  if (l == nullptr) return -1;
  auto selected = l->selectedItems();
  return selected.isEmpty() ? -1 : l->row(selected.front());
}

void QtBackend::list_set_top(Handle list, int index) {
  auto* l = as_list(state_->find(list));
  if (l == nullptr || index < 0 || index >= l->count()) return;
  l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
}

int QtBackend::list_top(Handle list) {
  auto* l = as_list(state_->find(list));
  if (l == nullptr || l->count() == 0) return 0;
  QModelIndex top = l->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void QtBackend::combo_set_dropped_width(Handle combo, int width) {
  if (auto* c = as_combo(state_->find(combo))) c->view()->setMinimumWidth(width);
}

void QtBackend::list_set_tab_stops(Handle list, const std::vector<int>& stops) {
  if (Window* w = state_->find(list)) w->tab_stops = stops;
}

void QtBackend::button_set_default(Handle button, bool is_default) {
  Window* w = state_->find(button);
  if (w == nullptr) return;
  if (auto* b = qobject_cast<QPushButton*>(w->widget.data())) b->setDefault(is_default);
}

void QtBackend::button_set_check(Handle button, bool checked) {
  Window* w = state_->find(button);
  if (w == nullptr) return;
  if (auto* b = qobject_cast<QAbstractButton*>(w->widget.data())) {
    ++w->quiet;
    b->setChecked(checked);
    --w->quiet;
  }
}

bool QtBackend::button_checked(Handle button) {
  Window* w = state_->find(button);
  auto* b = w == nullptr ? nullptr : qobject_cast<QAbstractButton*>(w->widget.data());
  return b != nullptr && b->isChecked();
}

bool QtBackend::get_message(Message& message) {
  while (state_->queue.empty() && !state_->quit)
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  if (state_->queue.empty()) {
    state_->quit = false;
    message = Message{};
    message.message = WM_QUIT;
    return false;
  }
  message = state_->queue.front();
  state_->queue.pop_front();
  state_->current_modifiers = message.modifiers;
  // Input never dispatched is let go after a while.
  while (!state_->held.empty() && state_->held.begin()->first + 256 < state_->next_event)
    state_->held.erase(state_->held.begin());
  if (message.message == WM_QUIT) {
    state_->quit = false;
    return false;
  }
  return true;
}

bool QtBackend::peek_message(Message& message, bool remove) {
  QApplication::processEvents(QEventLoop::AllEvents);
  if (state_->queue.empty()) {
    message = Message{};
    return false;
  }
  message = state_->queue.front();
  if (remove) {
    state_->queue.pop_front();
    state_->current_modifiers = message.modifiers;
  }
  return true;
}

void QtBackend::post_message(Handle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  state_->post(window, message, wparam, lparam);
}

void QtBackend::post_quit_message(int) { state_->post(0, WM_QUIT, 0, 0); }

std::intptr_t QtBackend::send_message(Handle window, std::uint32_t message, std::uintptr_t wparam,
                                      std::intptr_t lparam) {
  Window* w = state_->find(window);
  if (w == nullptr) return 0;
  if (w->procedure != nullptr) return w->procedure(window, message, wparam, lparam);
  return default_window_proc(window, message, wparam, lparam);
}

std::intptr_t QtBackend::dispatch_message(const Message& message) {
  Window* w = state_->find(message.window);
  if (w == nullptr) return 0;
  std::intptr_t result;
  if (message.event != 0) {
    // The window procedure sees the message; the default handling then needs
    // the original input event, so it is found by the message's reference.
    std::uint32_t before = state_->dispatching_event;
    state_->dispatching_event = message.event;
    result = send_message(message.window, message.message, message.wparam, message.lparam);
    state_->dispatching_event = before;
  } else {
    result = send_message(message.window, message.message, message.wparam, message.lparam);
  }
  return result;
}

std::intptr_t QtBackend::default_window_proc(Handle window, std::uint32_t message, std::uintptr_t wparam,
                                             std::intptr_t lparam) {
  Window* w = state_->find(window);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
      // Alt and a letter or digit: the frame may give it to a field, else a menu opens.
      bool letter = (wparam >= 'A' && wparam <= 'Z') || (wparam >= '0' && wparam <= '9');
      if (message == WM_KEYDOWN && letter && (state_->current_modifiers & (MOD_ALT | MOD_CONTROL)) == MOD_ALT) {
        state_->held.erase(state_->dispatching_event);
        Handle frame = frame_window();
        Window* f = state_->find(frame);
        std::intptr_t taken = 0;
        if (f != nullptr && f->procedure != nullptr)
          taken = f->procedure(frame, WM_MENUCHAR, static_cast<std::uintptr_t>(std::tolower(static_cast<int>(wparam))), 0);
        if (taken == 0 && !state_->open_menu_by_mnemonic(static_cast<int>(wparam))) beep();
        return 0;
      }
      auto held = state_->held.find(state_->dispatching_event);
      if (held == state_->held.end()) return 0;
      auto event = std::move(held->second);
      state_->held.erase(held);
      if (!event.target) return 0;
      state_->redelivering = true;
      state_->redelivered_message = message;
      QCoreApplication::sendEvent(event.target, event.event.get());
      state_->redelivered_message = 0;
      state_->redelivering = false;
      return 0;
    }
    case WM_PAINT: {
      PaintInfo info;
      DC d = begin_paint(window, info);
      end_paint(window, d);
      return 0;
    }
    case WM_CLOSE:
      if (w->role == Role::child) destroy_window(window);
      return 0;
    case WM_SIZE:
      if (w->role == Role::frame) {
        Point size = point_of_lparam(lparam);
        move_window(client_window(), 0, 0, size.x, size.y, false);
      }
      return 0;
    case WM_COMMAND:
      // An accelerator's command reaches the frame's queue as a plain command.
      if (w->role == Role::frame && high_word(wparam) == ACCELERATOR_NOTIFICATION)
        state_->post(window, WM_COMMAND, make_wparam(low_word(wparam), 0), lparam);
      return 0;
    default: return 0;
  }
}

unsigned QtBackend::modifiers_of_current_message() { return state_->current_modifiers; }

int QtBackend::set_timer(Handle window, int id, int milliseconds) {
  if (state_->find(window) == nullptr) return 0;
  auto timer = std::make_unique<QTimer>();
  State* state = state_.get();
  QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [state, window, id] {
    state->post(window, WM_TIMER, static_cast<std::uintptr_t>(id), 0);
  });
  timer->start(std::max(milliseconds, 1));
  state_->timers[{window, id}] = std::move(timer);
  return id;
}

void QtBackend::kill_timer(Handle window, int id) { state_->timers.erase({window, id}); }

void QtBackend::show_wait_cursor(bool on) {
  if (on == state_->wait_cursor) return;
  state_->wait_cursor = on;
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

Point QtBackend::cursor_position() {
  QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

DC QtBackend::begin_paint(Handle window, PaintInfo& info) {
  info = PaintInfo{};
  Window* w = state_->find(window);
  if (w == nullptr || w->surface.isNull()) return 0;
  QRect area = w->invalid.isEmpty() ? w->widget->rect() : w->invalid;
  info.update = from_qrect(area);
  info.erase = w->erase;
  if (w->erase && w->has_background) {
    QPainter p(&w->surface);
    p.fillRect(area, to_qcolor(w->background));
  }
  w->invalid = QRect();
  w->erase = false;
  DC d = get_dc(window);
  if (DeviceContext* c = state_->dc(d)) {
    c->clip = area;
    c->has_clip = true;
    c->painting = true;
  }
  return d;
}

void QtBackend::end_paint(Handle window, DC dc) { release_dc(window, dc); }

std::unique_ptr<Surface> QtBackend::window_surface(Handle window) {
  State* state = state_.get();
  int dpi = QGuiApplication::primaryScreen() ? static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInch()) : 96;
  return make_window_image_surface(
      [state, window]() -> QImage* {
        Window* w = state->find(window);
        return w ? &w->surface : nullptr;
      },
      [state, window] {
        Window* w = state->find(window);
        if (w && w->widget) w->widget->update();
      },
      dpi);
}

DC QtBackend::get_dc(Handle window) {
  Window* w = state_->find(window);
  if (w == nullptr || w->surface.isNull()) return 0;
  DeviceContext c;
  c.window = window;
  c.surface = &w->surface;
  c.font = state_->screen_font(1);
  c.back = w->background;
  DC d = state_->next_dc++;
  state_->dcs[d] = c;
  return d;
}

void QtBackend::release_dc(Handle window, DC dc) {
  state_->dcs.erase(dc);
  if (Window* w = state_->find(window); w != nullptr && w->widget) w->widget->update();
}

FontHandle QtBackend::create_font(const FontSpec& font_spec) {
  FontHandle f = state_->next_object++;
  state_->fonts[f] = make_font(font_spec);
  return f;
}

void QtBackend::delete_font(FontHandle font) { state_->fonts.erase(font); }

PenHandle QtBackend::create_pen(PenStyle style, int width, Colour colour) {
  PenHandle p = state_->next_object++;
  QPen pen(to_qcolor(colour));
  pen.setWidth(std::max(width, 0));
  pen.setStyle(style == PS_DASH ? Qt::DashLine : style == PS_DOT ? Qt::DotLine : style == PS_NULL ? Qt::NoPen : Qt::SolidLine);
  state_->pens[p] = pen;
  return p;
}

void QtBackend::delete_pen(PenHandle pen) { state_->pens.erase(pen); }

BrushHandle QtBackend::create_brush(Colour colour) {
  BrushHandle b = state_->next_object++;
  state_->brushes[b] = QBrush(to_qcolor(colour));
  return b;
}

void QtBackend::delete_brush(BrushHandle brush) { state_->brushes.erase(brush); }

BitmapHandle QtBackend::load_bitmap(const std::string& path) {
  QPixmap pixmap(QString::fromStdString(cp1252_to_utf8(path)));
  if (pixmap.isNull()) return 0;
  BitmapHandle b = state_->next_object++;
  state_->bitmaps[b] = pixmap;
  return b;
}

BitmapHandle QtBackend::create_bitmap(int width, int height, const std::vector<Colour>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return 0;
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixelColor(x, y, to_qcolor(pixels[static_cast<std::size_t>(y) * width + x]));
  BitmapHandle b = state_->next_object++;
  state_->bitmaps[b] = QPixmap::fromImage(image);
  return b;
}

void QtBackend::delete_bitmap(BitmapHandle bitmap) { state_->bitmaps.erase(bitmap); }

void QtBackend::bitmap_size(BitmapHandle bitmap, int& width, int& height) {
  auto it = state_->bitmaps.find(bitmap);
  width = it == state_->bitmaps.end() ? 0 : it->second.width();
  height = it == state_->bitmaps.end() ? 0 : it->second.height();
}

FontHandle QtBackend::select_font(DC dc, FontHandle font) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return 0;
  FontHandle before = c->font_handle;
  auto f = state_->fonts.find(font);
  c->font = f != state_->fonts.end() ? f->second : state_->screen_font(1);
  c->font_handle = f != state_->fonts.end() ? font : 0;
  return before;
}

PenHandle QtBackend::select_pen(DC dc, PenHandle pen) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return 0;
  PenHandle before = c->pen;
  c->pen = pen;
  return before;
}

BrushHandle QtBackend::select_brush(DC dc, BrushHandle brush) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return 0;
  BrushHandle before = c->brush;
  c->brush = brush;
  return before;
}

TextMetrics QtBackend::text_metrics(DC dc) {
  DeviceContext* c = state_->dc(dc);
  return metrics_of(c == nullptr ? state_->screen_font(1) : c->font);
}

int QtBackend::text_extent(DC dc, std::string_view text) {
  DeviceContext* c = state_->dc(dc);
  return QFontMetrics(c == nullptr ? state_->screen_font(1) : c->font).horizontalAdvance(to_qt(text));
}

int QtBackend::tabbed_text_extent(DC dc, std::string_view text, const std::vector<int>& stops) {
  DeviceContext* c = state_->dc(dc);
  QFontMetrics fm(c == nullptr ? state_->screen_font(1) : c->font);
  int x = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = text.find('\t', start);
    x += fm.horizontalAdvance(to_qt(text.substr(start, tab == std::string_view::npos ? text.npos : tab - start)));
    if (tab == std::string_view::npos) break;
    int next = -1;
    for (int stop : stops)
      if (stop > x) {
        next = stop;
        break;
      }
    if (next < 0) {
      int step = 8 * std::max(1, fm.averageCharWidth());
      next = (x / step + 1) * step;
    }
    x = next;
    start = tab + 1;
  }
  return x;
}

Colour QtBackend::set_text_colour(DC dc, Colour colour) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return 0;
  Colour before = c->text;
  c->text = colour;
  return before;
}

Colour QtBackend::set_background_colour(DC dc, Colour colour) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return 0;
  Colour before = c->back;
  c->back = colour;
  return before;
}

BackgroundMode QtBackend::set_background_mode(DC dc, BackgroundMode mode) {
  DeviceContext* c = state_->dc(dc);
  if (c == nullptr) return OPAQUE;
  BackgroundMode before = c->mode;
  c->mode = mode;
  return before;
}

void QtBackend::set_clip_rect(DC dc, const Rect& rect) {
  if (DeviceContext* c = state_->dc(dc)) {
    c->clip = to_qrect(rect);
    c->has_clip = true;
  }
}

void QtBackend::text_out(DC dc, int x, int y, std::string_view text) {
  QString s = to_qt(text);
  state_->draw(dc, [&](QPainter& p, DeviceContext& c) {
    QFontMetrics fm(c.font);
    // (x, y) is the top left of the text cell, as TextOut places it.
    if (c.mode == OPAQUE) p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), to_qcolor(c.back));
    p.setPen(to_qcolor(c.text));
    p.drawText(QPoint(x, y + fm.ascent()), s);
  });
}

void QtBackend::move_to(DC dc, int x, int y) {
  if (DeviceContext* c = state_->dc(dc)) c->position = QPoint(x, y);
}

void QtBackend::line_to(DC dc, int x, int y) {
  state_->draw(dc, [&](QPainter& p, DeviceContext& c) {
    p.drawLine(c.position, QPoint(x, y));
    c.position = QPoint(x, y);
  });
}

void QtBackend::rectangle(DC dc, const Rect& rect) {
  state_->draw(dc, [&](QPainter& p, DeviceContext&) {
    // Windows' Rectangle covers right - 1 and bottom - 1 with its outline.
    p.drawRect(QRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1));
  });
}

void QtBackend::fill_rect(DC dc, const Rect& rect, Colour colour) {
  state_->draw(dc, [&](QPainter& p, DeviceContext&) { p.fillRect(to_qrect(rect), to_qcolor(colour)); });
}

void QtBackend::draw_focus_rect(DC dc, const Rect& rect) {
  state_->draw(dc, [&](QPainter& p, DeviceContext&) {
    QPen dotted(Qt::black);
    dotted.setStyle(Qt::DotLine);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1));
  });
}

void QtBackend::draw_bitmap(DC dc, BitmapHandle bitmap, int x, int y) {
  auto it = state_->bitmaps.find(bitmap);
  if (it == state_->bitmaps.end()) return;
  const QPixmap& pixmap = it->second;
  state_->draw(dc, [&](QPainter& p, DeviceContext&) { p.drawPixmap(x, y, pixmap); });
}

void QtBackend::draw_system_icon(DC dc, SystemIcon icon, int x, int y) {
  QStyle::StandardPixmap which = icon == IDI_HAND          ? QStyle::SP_MessageBoxCritical
                                 : icon == IDI_QUESTION    ? QStyle::SP_MessageBoxQuestion
                                 : icon == IDI_EXCLAMATION ? QStyle::SP_MessageBoxWarning
                                 : icon == IDI_ASTERISK    ? QStyle::SP_MessageBoxInformation
                                                           : QStyle::SP_DesktopIcon;
  QPixmap pixmap = QApplication::style()->standardIcon(which).pixmap(32, 32);
  state_->draw(dc, [&](QPainter& p, DeviceContext&) { p.drawPixmap(x, y, pixmap); });
}

Colour QtBackend::system_colour(int index) {
  QPalette palette = QApplication::palette();
  switch (index) {
    case COLOR_WINDOW: return from_qcolor(palette.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return from_qcolor(palette.color(QPalette::Text));
    case COLOR_APPWORKSPACE: return from_qcolor(palette.color(QPalette::Dark));
    case COLOR_HIGHLIGHT: return from_qcolor(palette.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return from_qcolor(palette.color(QPalette::HighlightedText));
    case COLOR_BTNFACE: return from_qcolor(palette.color(QPalette::Button));
    case COLOR_BTNSHADOW: return from_qcolor(palette.color(QPalette::Shadow));
    case COLOR_BTNTEXT: return from_qcolor(palette.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return from_qcolor(palette.color(QPalette::Light));
    case COLOR_INFOTEXT: return from_qcolor(palette.color(QPalette::ToolTipText));
    case COLOR_INFOBK: return from_qcolor(palette.color(QPalette::ToolTipBase));
    default: return Backend::system_colour(index);
  }
}

namespace {
QString filter_text(const FileDialogRequest& request) {
  QStringList parts;
  for (const auto& [description, patterns] : request.filters) {
    QString p = to_qt(patterns);
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString d = to_qt(description);
    parts << (d.contains(QLatin1Char('(')) ? d : d + QStringLiteral(" (") + p + QStringLiteral(")"));
  }
  return parts.join(QStringLiteral(";;"));
}

// Paths are the file system's bytes (UTF-8), from the dialog to the call
// that opens the file; a folder or name that is not UTF-8 is taken as one of
// the program's Windows-1252 texts (a folder typed into a setting).
QString path_to_qt(const std::string& path) {
  const QString utf8 = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  return utf8.toUtf8() == QByteArray(path.data(), static_cast<qsizetype>(path.size())) ? utf8 : to_qt(path);
}

std::optional<std::string> run_file_dialog(QWidget* owner, const FileDialogRequest& request, bool save) {
  QFileDialog dialog(owner, to_qt(request.title), path_to_qt(request.folder));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QString filters = filter_text(request);
  QStringList list;
  if (!filters.isEmpty()) {
    dialog.setNameFilter(filters);
    list = filters.split(QStringLiteral(";;"));
    if (request.filter_index >= 0 && request.filter_index < list.size()) dialog.selectNameFilter(list[request.filter_index]);
  }
  if (!request.file_name.empty()) dialog.selectFile(path_to_qt(request.file_name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  if (request.chosen_filter != nullptr && list.indexOf(dialog.selectedNameFilter()) >= 0)
    *request.chosen_filter = static_cast<int>(list.indexOf(dialog.selectedNameFilter()));
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}
}  // namespace

std::optional<std::string> QtBackend::open_file_dialog(const FileDialogRequest& request) {
  return run_file_dialog(dialog_owner(state_->frame), request, false);
}

std::optional<std::string> QtBackend::save_file_dialog(const FileDialogRequest& request) {
  return run_file_dialog(dialog_owner(state_->frame), request, true);
}

std::optional<std::string> QtBackend::choose_folder_dialog(const FileDialogRequest& request) {
  QFileDialog dialog(dialog_owner(state_->frame), to_qt(request.title), path_to_qt(request.folder));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

std::optional<Colour> QtBackend::choose_colour(Colour initial, std::vector<Colour>& custom) {
  custom.resize(16, rgb(255, 255, 255));
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, to_qcolor(custom[i]));
  QColorDialog dialog(to_qcolor(initial), state_->frame);
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  int result = dialog.exec();
  for (int i = 0; i < 16; ++i) custom[i] = from_qcolor(QColorDialog::customColor(i));
  if (result != QDialog::Accepted) return std::nullopt;
  return from_qcolor(dialog.selectedColor());
}

std::optional<FontSpec> QtBackend::choose_font(const FontSpec& initial) {
  QFontDialog dialog(make_font(initial), state_->frame);
  dialog.setOption(QFontDialog::DontUseNativeDialog, true);
  const int low = font_min_points_, high = font_max_points_;
  // A size out of the range is taken back to its nearest end as soon as it
  // is picked or typed, so the dialog never shows it as chosen.
  const auto within = [low, high](QFont f) {
    if (high <= 0) return f;
    const qreal points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96;
    const qreal kept = std::clamp<qreal>(points, std::max(low, 1), high);
    if (kept != points) f.setPointSizeF(kept);
    return f;
  };
  QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&dialog, within](const QFont& f) {
    const QFont kept = within(f);
    if (kept.pointSizeF() != f.pointSizeF()) dialog.setCurrentFont(kept);
  });
  if (high > 0)
    for (QListView* list : dialog.findChildren<QListView*>()) {
      // The size list: every row a number. Rows out of the range are hidden,
      // again whenever the list is filled for another face.
      const auto hide_sizes = [list, low, high] {
        QAbstractItemModel* model = list->model();
        if (model == nullptr) return;
        bool numbers = model->rowCount() > 0;
        for (int row = 0; row < model->rowCount() && numbers; ++row)
          model->data(model->index(row, 0)).toString().toInt(&numbers);
        if (!numbers) return;
        for (int row = 0; row < model->rowCount(); ++row) {
          const int points = model->data(model->index(row, 0)).toString().toInt();
          list->setRowHidden(row, points < low || points > high);
        }
      };
      hide_sizes();
      if (list->model() != nullptr) {
        QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, hide_sizes);
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, hide_sizes);
      }
    }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QFont f = within(dialog.selectedFont());
  FontSpec font_spec;
  QString family = f.family();
  font_spec.face = family == QStringLiteral("Liberation Serif")  ? "Times New Roman"
              : family == QStringLiteral("Liberation Mono") ? "Courier New"
              : family == QStringLiteral("Liberation Sans") ? "Arial"
                                                            : from_qt(family);
  font_spec.height = f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(f.pointSizeF() * 96 / 72 + 0.5);
  font_spec.weight = static_cast<int>(f.weight());
  font_spec.italic = f.italic();
  font_spec.underline = f.underline();
  return font_spec;
}

bool QtBackend::is_edit_control(Handle window) {
  Window* w = state_->find(window);
  return as_edit(w) != nullptr || as_lines(w) != nullptr;
}

bool QtBackend::edit_can_undo(Handle edit) {
  Window* w = state_->find(edit);
  if (auto* e = as_edit(w)) return e->isUndoAvailable();
  if (auto* lines = as_lines(w)) return lines->document()->isUndoAvailable();
  return false;
}

void QtBackend::edit_command(Handle edit, EditAction action) {
  Window* w = state_->find(edit);
  if (auto* e = as_edit(w)) {
    switch (action) {
      case EditAction::undo: e->undo(); break;
      case EditAction::cut: e->cut(); break;
      case EditAction::copy: e->copy(); break;
      case EditAction::paste: e->paste(); break;
      case EditAction::clear: e->del(); break;
    }
  } else if (auto* lines = as_lines(w)) {
    switch (action) {
      case EditAction::undo: lines->undo(); break;
      case EditAction::cut: lines->cut(); break;
      case EditAction::copy: lines->copy(); break;
      case EditAction::paste: lines->paste(); break;
      case EditAction::clear: lines->textCursor().removeSelectedText(); break;
    }
  }
}

bool QtBackend::clipboard_has_text() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr && !clipboard->text().isEmpty();
}

MenuHandle QtBackend::create_menu_bar(Handle window) {
  if (MenuHandle bar = menu_bar(window)) return bar;
  MenuHandle bar = Backend::create_menu_bar(window);
  Window* w = state_->find(window);
  if (w != nullptr && w->role == Role::frame && w->widget)
    state_->bars[bar] = static_cast<QMainWindow*>(w->widget.data())->menuBar();
  return bar;
}

MenuHandle QtBackend::append_popup_menu(MenuHandle bar, const std::string& title) {
  MenuHandle popup = Backend::append_popup_menu(bar, title);
  if (popup == 0) return 0;
  auto it = state_->bars.find(bar);
  if (it != state_->bars.end() && it->second) {
    QMenu* menu = it->second->addMenu(to_qt(title));
    state_->popups[popup] = menu;
    state_->actions[bar].push_back(menu->menuAction());
    State* state = state_.get();
    // The items' states are made by the frame just before the pop-up shows.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [state, popup] {
      Handle frame = state->self->frame_window();
      state->self->send_message(frame, WM_INITMENUPOPUP, popup, 0);
    });
    // Once the pop-up has closed and the menu bar has done with the key that
    // closed it.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [state, bar = it->second] {
      QTimer::singleShot(0, bar, [state, bar] { state->return_keyboard(bar); });
    });
  } else {
    state_->actions[bar].push_back(nullptr);
  }
  return popup;
}

// The pop-up of the menu bar whose title has the character as its hot key
// opens with its first item chosen, as the menu bar's own hot key opens it.
bool QtBackend::State::open_menu_by_mnemonic(int character) {
  int key = std::toupper(character);
  for (auto& [handle, bar] : bars) {
    if (!bar) continue;
    for (QAction* title : bar->actions()) {
      if (title->menu() == nullptr || !title->isVisible() || !title->isEnabled()) continue;
      if (QKeySequence::mnemonic(title->text()) != QKeySequence(Qt::ALT | Qt::Key(key))) continue;
      bar->setActiveAction(title);
      for (QAction* item : title->menu()->actions())
        if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
          title->menu()->setActiveAction(item);
          break;
        }
      return true;
    }
  }
  return false;
}

// A pop-up closed without a choice (Esc) leaves the menu bar holding the
// keyboard, where Return would open the pop-up again: the keyboard goes back
// to the program's window that had it. Nothing moves when another pop-up
// opened or a window took the keyboard meanwhile.
void QtBackend::State::return_keyboard(QMenuBar* bar) {
  if (bar == nullptr || QApplication::activePopupWidget() != nullptr || bar->window()->focusWidget() != bar) return;
  if (keyboard_owner && keyboard_owner->isVisible() && keyboard_owner->isEnabled())
    keyboard_owner->setFocus(Qt::OtherFocusReason);
  else
    bar->clearFocus();
}

void QtBackend::append_menu_item(MenuHandle menu, int id, const std::string& text) {
  Backend::append_menu_item(menu, id, text);
  auto it = state_->popups.find(menu);
  if (it == state_->popups.end() || !it->second) {
    state_->actions[menu].push_back(nullptr);
    return;
  }
  QAction* action = it->second->addAction(to_qt(text));
  State* state = state_.get();
  QObject::connect(action, &QAction::triggered, action, [state, id] {
    state->post(state->self->frame_window(), WM_COMMAND, make_wparam(static_cast<std::uint16_t>(id), 0), 0);
  });
  state_->actions[menu].push_back(action);
}

void QtBackend::append_menu_separator(MenuHandle menu) {
  Backend::append_menu_separator(menu);
  auto it = state_->popups.find(menu);
  state_->actions[menu].push_back(it == state_->popups.end() || !it->second ? nullptr : it->second->addSeparator());
}

namespace {
// The position of the item with the identifier in a menu's own items, -1 none.
int position_in(Backend& backend, MenuHandle menu, int id) {
  for (int i = 0, n = backend.menu_item_count(menu); i < n; ++i)
    if (backend.menu_item_id(menu, i) == id) return i;
  return -1;
}
}  // namespace

void* QtBackend::menu_action(MenuHandle menu, int id) {
  MenuHandle owner = 0;
  if (find_menu_item(menu, id, &owner) == nullptr) return nullptr;
  int at = position_in(*this, owner, id);
  auto& list = state_->actions[owner];
  return at >= 0 && at < static_cast<int>(list.size()) ? list[at].data() : nullptr;
}

void QtBackend::enable_menu_item(MenuHandle menu, int id, int state) {
  // The menus are brought up to date before every command: most items keep
  // their state.
  if (Backend::menu_item_state(menu, id) == state) return;
  Backend::enable_menu_item(menu, id, state);
  if (auto* action = static_cast<QAction*>(menu_action(menu, id))) action->setEnabled(state == MF_ENABLED);
}

void QtBackend::set_menu_item_text(MenuHandle menu, int id, const std::string& text) {
  if (find_menu_item(menu, id) != nullptr && Backend::menu_item_text(menu, id) == text) return;
  Backend::set_menu_item_text(menu, id, text);
  if (auto* action = static_cast<QAction*>(menu_action(menu, id))) action->setText(to_qt(text));
}

int QtBackend::menu_bar_height() {
  for (auto& [handle, bar] : state_->bars)
    if (bar) return bar->sizeHint().height();
  return QMenuBar().sizeHint().height();
}

void* QtBackend::menu_widget(MenuHandle menu) const {
  auto it = state_->popups.find(menu);
  return it == state_->popups.end() ? nullptr : it->second.data();
}

Handle QtBackend::create_popup_window(const std::string& class_name, const std::string& title, int x, int y,
                                      int width, int height, Handle owner) {
  auto cls = state_->classes.find(class_name);
  if (cls == state_->classes.end()) return 0;
  Window* o = state_->find(owner);
  Handle h = state_->next_handle++;
  auto* canvas = new Canvas(state_.get(), h);
  // Owned by the frame's top-level widget so that it goes with the frame.
  QWidget* top = o != nullptr && o->widget ? o->widget->window() : nullptr;
  canvas->setParent(top, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  canvas->setAttribute(Qt::WA_ShowWithoutActivating);
  canvas->setFocusPolicy(Qt::NoFocus);
  canvas->setObjectName(QString::fromStdString(class_name));
  canvas->setWindowTitle(to_qt(title));
  Window w;
  w.role = Role::child;
  w.handle = h;
  w.widget = canvas;
  w.parent = owner;
  w.procedure = cls->second.procedure;
  w.style = WS_BORDER;
  w.background = cls->second.background;
  w.has_background = cls->second.has_background;
  state_->windows[h] = w;
  state_->watch(canvas, h);
  canvas->hide();
  move_window(h, x, y, width, height, false);
  send_message(h, WM_CREATE, 0, 0);
  return state_->find(h) != nullptr ? h : 0;
}

void QtBackend::track_mouse(Handle window, bool on) {
  Window* w = state_->find(window);
  if (w == nullptr || !w->widget) return;
  w->track_mouse = on;
  w->widget->setMouseTracking(on);
}

Point QtBackend::client_to_screen(Handle window, Point point) {
  Window* w = state_->find(window);
  if (w == nullptr || !w->widget) return point;
  QPoint p = w->widget->mapToGlobal(QPoint(point.x, point.y));
  return {p.x(), p.y()};
}

Point QtBackend::screen_to_client(Handle window, Point point) {
  Window* w = state_->find(window);
  if (w == nullptr || !w->widget) return point;
  QPoint p = w->widget->mapFromGlobal(QPoint(point.x, point.y));
  return {p.x(), p.y()};
}

bool QtBackend::work_area(Rect& area) {
  QScreen* screen = QApplication::primaryScreen();
  if (screen == nullptr) return false;
  area = from_qrect(screen->availableGeometry());
  return area.width() > 0 && area.height() > 0;
}

int QtBackend::shell_open(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(cp1252_to_utf8(path), ec)) return 2;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(to_qt(path))) ? 42 : 31;
}

void* QtBackend::frame_widget() const { return state_->frame.data(); }

void* QtBackend::widget_of(Handle window) const {
  Window* w = state_->find(window);
  return w == nullptr ? nullptr : w->widget.data();
}

Handle QtBackend::handle_of_widget(void* widget) const { return state_->handle_of(static_cast<QObject*>(widget)); }

void* QtBackend::child_frame_widget(Handle window) const {
  Window* w = state_->find(window);
  return w == nullptr ? nullptr : w->sub.data();
}

}  // namespace platform

// ---- printing, picture surfaces and the clipboard's pictures

namespace platform {
namespace {
// The printer's paper as the program keeps it: the Windows paper code and
// the size in tenths of a millimetre, portrait.
void take_paper(const QPrinter& printer, PrinterChoice& choice) {
  QPageSize size = printer.pageLayout().pageSize();
  choice.paper_code = size.windowsId();
  QSizeF mm = size.size(QPageSize::Millimeter);
  choice.paper_width = static_cast<int>(std::lround(std::min(mm.width(), mm.height()) * 10));
  choice.paper_length = static_cast<int>(std::lround(std::max(mm.width(), mm.height()) * 10));
  choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
}

void give_paper(const PrinterChoice& choice, QPrinter& printer) {
  if (!choice.printer.empty()) printer.setPrinterName(QString::fromStdString(choice.printer));
  if (!choice.pdf_path.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(choice.pdf_path));
  }
  QPageSize size = choice.paper_code > 0 ? QPageSize(QPageSize::id(choice.paper_code))
                                         : QPageSize(QSizeF(choice.paper_width / 10.0, choice.paper_length / 10.0),
                                                     QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  if (size.isValid()) printer.setPageSize(size);
  printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PrinterChoice choice_of(const QPrinter& printer) {
  PrinterChoice choice;
  if (printer.outputFormat() == QPrinter::PdfFormat)
    choice.pdf_path = printer.outputFileName().toStdString();
  else
    choice.printer = printer.printerName().toStdString();
  take_paper(printer, choice);
  return choice;
}
}  // namespace

std::optional<PrinterChoice> QtBackend::default_printer() {
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return std::nullopt;
  QPrinter printer(info);
  return choice_of(printer);
}

std::optional<PrintAnswer> QtBackend::print_dialog(const PrintRequest& request) {
  QPrinter printer(QPrinter::HighResolution);
  give_paper(request.printer, printer);
  QPrintDialog dialog(&printer, dialog_owner(state_->frame));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(request.min_page, request.max_page);
  dialog.setFromTo(request.min_page, request.max_page);
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Output to a file that is there already replaces it only when the user
    // says so; otherwise the dialog comes back to choose another.
    const QString file = printer.outputFileName();
    if (file.isEmpty() || !QFileInfo::exists(file)) break;
    const auto answer = QMessageBox::question(
        dialog_owner(state_->frame), QStringLiteral("VLM"),
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(file), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::No);
    if (answer == QMessageBox::Yes) break;
  }
  PrintAnswer answer;
  answer.printer = choice_of(printer);
  answer.page_range = dialog.printRange() == QAbstractPrintDialog::PageRange;
  answer.first_page = answer.page_range ? printer.fromPage() : request.min_page;
  answer.last_page = answer.page_range ? printer.toPage() : request.max_page;
  return answer;
}

std::optional<PrinterChoice> QtBackend::printer_setup_dialog(const PrinterChoice& current) {
  QPrinter printer(QPrinter::HighResolution);
  give_paper(current, printer);
  QPageSetupDialog dialog(&printer, state_->frame);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  PrinterChoice choice = choice_of(printer);
  if (choice.pdf_path.empty()) choice.pdf_path = current.pdf_path;
  return choice;
}

std::unique_ptr<DocumentSurface> QtBackend::open_print_document(const PrinterChoice& printer,
                                                                 const std::string& title) {
  // Twips from tenths of a millimetre.
  const int width = static_cast<int>(std::lround(printer.paper_width * 56.68 / 10));
  const int length = static_cast<int>(std::lround(printer.paper_length * 56.68 / 10));
  if (!printer.pdf_path.empty()) return make_pdf_document(printer.pdf_path, title, 300, width, length);
  if (QPrinterInfo::availablePrinters().isEmpty()) return nullptr;
  return make_printer_document(printer.printer, title, width, length);
}

std::unique_ptr<Surface> QtBackend::image_surface(int width, int height, int dpi) {
  return make_image_surface(width, height, rgb(255, 255, 255), dpi);
}

std::vector<std::uint8_t> QtBackend::image_png(Surface& image) { return platform::image_png(image); }

bool QtBackend::set_clipboard_picture(const std::vector<std::uint8_t>& metafile, const std::vector<std::uint8_t>& png) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/x-wmf"),
                QByteArray(reinterpret_cast<const char*>(metafile.data()), static_cast<qsizetype>(metafile.size())));
  QByteArray png_bytes(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
  data->setData(QStringLiteral("image/png"), png_bytes);
  QImage image;
  if (image.loadFromData(png_bytes, "PNG")) data->setImageData(image);
  clipboard->setMimeData(data);
  return true;
}

}  // namespace platform
