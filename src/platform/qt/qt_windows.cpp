// Windows of the program: registered classes, child windows and their frames,
// pop-up windows, their places, texts, focus, painting and scroll bars.
#include "platform/qt/qt_state.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPlainTextEdit>
#include <algorithm>

namespace platform {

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

namespace {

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

}  // namespace

void QtBackend::State::paint_canvas(Handle h, QWidget* canvas, const QRect& area) {
  Window* w = find(h);
  if (w == nullptr) return;
  if (!w->invalid.isEmpty()) {
    w->showing = canvas == nullptr ? QRect() : area & w->surface.rect();
    self->send_message(h, WM_PAINT, 0, 0);
  }
  w = find(h);
  if (w == nullptr) return;
  w->showing = QRect();
  w->invalid = QRect();
  if (canvas == nullptr) return;
  // Only the part the toolkit asks for: a flip's small changes need not
  // copy the whole window.
  QPainter p(canvas);
  const QRect shown = area & w->surface.rect();
  if (!shown.isEmpty()) p.drawImage(shown.topLeft(), w->surface, shown);
}

void QtBackend::State::forget(Handle h) {
  Window* w = find(h);
  if (w == nullptr) return;
  for (Handle child : std::vector<Handle>(w->children)) forget(child);
  w = find(h);
  if (w == nullptr) return;
  for (auto it = by_widget.begin(); it != by_widget.end();) it = it.value() == h ? by_widget.erase(it) : std::next(it);
  for (auto it = timers.begin(); it != timers.end();) it = it->first.first == h ? timers.erase(it) : std::next(it);
  if (Window* parent = find(w->parent))
    parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), h), parent->children.end());
  windows.erase(h);
}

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
    state->post(h, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                make_wparam(code, static_cast<std::uint16_t>(wanted_position)), 0);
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

Handle QtBackend::create_class_control(const std::string& class_name, Handle parent, int id, std::uint32_t style, int x,
                                       int y, int width, int height) {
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
      if (w->sub || w->role == Role::frame)
        outer->showNormal();
      else
        outer->show();
      break;
    case SW_MAXIMIZE:
      if (w->sub || w->role == Role::frame)
        outer->showMaximized();
      else
        outer->show();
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
  for (Handle c : w->children)
    if (Window* control = state_->find(c); control != nullptr && control->widget)
      control->widget->move(control->widget->pos() + QPoint(dx, dy));
  // A window about to be painted whole needs none of its old pixels moved.
  if (w->erase && w->invalid.contains(w->widget->rect())) return;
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
  w->widget->update();
}

Handle QtBackend::create_popup_window(const std::string& class_name, const std::string& title, int x, int y, int width,
                                      int height, Handle owner) {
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

}  // namespace platform
