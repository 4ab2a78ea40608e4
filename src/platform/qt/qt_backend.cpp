// The Qt backend's construction, the frame window and the screen's metrics.
#include "platform/qt/qt_state.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QIcon>
#include <QMdiArea>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWindow>
#include <QUrl>
#include <QtGui/qguiapplication_platform.h>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {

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

}  // namespace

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
      xcb_get_window_attributes_reply_t* reply =
          xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, screen->root), nullptr);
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
  // The program's own icon on the frame, its child windows and every dialog;
  // the desktop entry of that name shows the same.
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/vlm/vlm-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName(QStringLiteral("vlm"));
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

int QtBackend::text_width(int font, std::string_view text) {
  return QFontMetrics(state_->screen_font(font)).horizontalAdvance(to_qt(text));
}

int QtBackend::widest_char_width(int font) { return QFontMetrics(state_->screen_font(font)).maxWidth(); }

int QtBackend::line_height(int font) { return QFontMetrics(state_->screen_font(font)).height(); }

void QtBackend::set_screen_font(int font, const FontSpec& font_spec) {
  state_->screen_fonts[font] = make_font(font_spec);
}

TextMetrics QtBackend::screen_font_metrics(int font) { return state_->metrics(state_->screen_font(font)); }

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

namespace {
// The frame's window and its multiple-document client, recorded and not yet
// shown; its client area is `width` by `height`.
FrameWindow* make_frame(QtBackend::State* state, const std::string& caption, int width, int height) {
  auto* frame = new FrameWindow(state);
  state->frame = frame;
  frame->setObjectName(QStringLiteral("vlm_frame"));
  auto* holder = new FrameClient(state);
  holder->setObjectName(QStringLiteral("vlm_frame_client"));
  auto* client = new QMdiArea(holder);
  client->setObjectName(QStringLiteral("vlm_client"));
  client->setBackground(to_qcolor(state->self->system_colour(COLOR_APPWORKSPACE)));
  frame->setCentralWidget(holder);
  frame->setWindowTitle(to_qt(caption));
  frame->resize(width, height);
  Window f;
  f.role = Role::frame;
  f.handle = state->next_handle++;
  f.widget = frame;
  state->windows[f.handle] = f;
  state->watch(frame, f.handle);
  Window c;
  c.role = Role::client;
  c.handle = state->next_handle++;
  c.widget = client;
  c.parent = f.handle;
  state->windows[c.handle] = c;
  state->watch(client, c.handle);
  state->watch(client->viewport(), c.handle);
  return frame;
}

// The frame a top-level window will get, known before the window is shown:
// an X window manager is asked for it (_NET_REQUEST_FRAME_EXTENTS); none
// when it does not answer within a moment. Other platforms know their own.
QMargins expected_decoration(QWidget* window) {
  const auto id = window->winId();
  if (!window_manager_running() || QGuiApplication::platformName() != QLatin1String("xcb"))
    return window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return {};
  auto atom = [connection](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return found;
  };
  const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS"), extents = atom("_NET_FRAME_EXTENTS");
  if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return {};
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(id);
  message.type = request;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return {};
  xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 200) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, static_cast<xcb_window_t>(id), extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    if (reply != nullptr && xcb_get_property_value_length(reply) == 16) {
      // left, right, top, bottom
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      QMargins m(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
      std::free(reply);
      return m;
    }
    std::free(reply);
    QThread::msleep(1);
  }
#else
  (void)id;
#endif
  return {};
}

// Waits briefly until the window is on the screen: the window manager has
// then given it the size it shows at (a maximized window fills the work area).
void wait_until_exposed(QWidget* window) {
  QWindow* handle = window->windowHandle();
  if (handle == nullptr) return;
  QElapsedTimer waited;
  waited.start();
  while (!handle->isExposed() && waited.elapsed() < 500)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
}  // namespace

bool QtBackend::create_frame(const std::string& caption, int width, int height) {
  destroy_frame();
  FrameWindow* frame = make_frame(state_.get(), caption, width, height);
  frame->show();
  // The size asked for is the outer size, the window manager's frame in it.
  QMargins m = decoration_margins(frame);
  if (!m.isNull()) frame->resize(std::max(width - m.left() - m.right(), 0), std::max(height - m.top() - m.bottom(), 0));
  frame->activateWindow();
  return true;
}

bool QtBackend::create_placed_frame(const std::string& caption, const Rect& outer, bool maximized) {
  destroy_frame();
  FrameWindow* frame = make_frame(state_.get(), caption, outer.width(), outer.height());
  auto place = [frame, &outer](const QMargins& m) {
    frame->move(outer.left, outer.top);
    frame->resize(std::max(outer.width() - m.left() - m.right(), 0),
                  std::max(outer.height() - m.top() - m.bottom(), 0));
  };
  const QMargins expected = expected_decoration(frame);
  place(expected);
  if (maximized)
    frame->showMaximized();
  else
    frame->show();
  wait_until_exposed(frame);
  // A window manager that did not say its frame beforehand: the frame it
  // gave is fitted now (a maximized frame keeps the size it was given).
  if (!maximized) {
    const QMargins m = decoration_margins(frame);
    if (m != expected) place(m);
  }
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
