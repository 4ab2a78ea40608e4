// The message flow: keys and mouse input taken from the toolkit and held until
// their message is dispatched, the queue, sending and default handling,
// timers and the cursor.
#include "platform/qt/qt_state.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cctype>
#include <utility>

namespace platform {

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

bool QtBackend::State::filter_event(QObject* watched, QEvent* event) {
  if (redelivering) return false;
  // The program's boxes are windows inside the frame, modal by the program's
  // own form loop, which disables the frame's other windows but not the
  // frame: its menu bar stays live for the mouse. While a box holds the menu
  // bar, a click there is a click on the box's owner: the bell, and no menu.
  // The bar's other events are its own.
  if (qobject_cast<QMenuBar*>(watched) != nullptr) {
    const auto type = event->type();
    const bool click =
        type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    if (!click || !self->menu_bar_held()) return false;
    if (type == QEvent::MouseButtonPress) self->beep();
    return true;
  }
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      std::uint16_t vk = virtual_key(key);
      Handle h = handle_of(watched);
      if (vk == 0 || h == 0) return false;
      // A message or dialog of its own is up but does not yet hold the
      // keyboard (the window manager has not given it): what is typed now is
      // typed at it, never queued for a window that comes after it.
      if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && handle_of(box) == 0) {
        QWidget* to = box->focusWidget() != nullptr ? box->focusWidget() : box;
        std::unique_ptr<QEvent> typed(event->clone());
        QCoreApplication::sendEvent(to, typed.get());
        return true;
      }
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
      // Alt alone gives the menu bar the keyboard when it is let go: not
      // while a box of the program's holds it.
      if ((k == Qt::Key_Alt || k == Qt::Key_Meta) && self->menu_bar_held()) {
        event->accept();
        return true;
      }
      bool letter = (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9);
      if (!letter ||
          (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) != Qt::AltModifier ||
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

// Keys typed before a message or dialog of its own came up were typed at
// the window then in front, which it now covers: they are let go, so that
// neither the message is answered unseen nor a window opened after it takes
// them.
void QtBackend::State::drop_held_keys() {
  std::erase_if(queue, [this](const Message& m) {
    if (m.message != WM_KEYDOWN || m.event == 0) return false;
    held.erase(m.event);
    return true;
  });
}

void QtBackend::when_drawn(std::function<void()> work) {
  if (work) state_->after_drawing.push_back(std::move(work));
}

// Once the paints the windows shown so far wait for are done and the
// program's own messages are handled, the work runs; input stays with the
// toolkit meanwhile, so that no key or click is handled before it.
void QtBackend::State::run_after_drawing() {
  if (after_drawing.empty() || !queue.empty()) return;
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (!queue.empty()) return;
  std::vector<std::function<void()>> work;
  work.swap(after_drawing);
  for (auto& w : work) w();
}

bool QtBackend::get_message(Message& message) {
  state_->run_after_drawing();
  while (state_->queue.empty() && !state_->quit) {
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    state_->run_after_drawing();
  }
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
  state_->run_after_drawing();
  QApplication::processEvents(state_->after_drawing.empty() ? QEventLoop::AllEvents
                                                            : QEventLoop::ExcludeUserInputEvents);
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
      // Alt and a letter or digit: the frame may give it to a field, else a
      // menu opens, unless a box holds the menu bar (its form refuses the key).
      bool letter = (wparam >= 'A' && wparam <= 'Z') || (wparam >= '0' && wparam <= '9');
      if (message == WM_KEYDOWN && letter && (state_->current_modifiers & (MOD_ALT | MOD_CONTROL)) == MOD_ALT) {
        state_->held.erase(state_->dispatching_event);
        Handle frame = frame_window();
        Window* f = state_->find(frame);
        std::intptr_t taken = 0;
        if (f != nullptr && f->procedure != nullptr)
          taken =
              f->procedure(frame, WM_MENUCHAR, static_cast<std::uintptr_t>(std::tolower(static_cast<int>(wparam))), 0);
        if (taken == 0 && !menu_bar_held() && !state_->open_menu_by_mnemonic(static_cast<int>(wparam))) beep();
        return 0;
      }
      auto held = state_->held.find(state_->dispatching_event);
      if (held == state_->held.end()) return 0;
      auto event = std::move(held->second);
      state_->held.erase(held);
      // A key handed on to another control (typed before that control's
      // window was shown, or at a control gone since) goes to the control it
      // was handed to.
      QObject* target = event.target;
      if (message == WM_KEYDOWN && w->widget && (target == nullptr || state_->handle_of(target) != window))
        target = w->widget;
      if (target == nullptr) return 0;
      state_->redelivering = true;
      state_->redelivered_message = message;
      QCoreApplication::sendEvent(target, event.event.get());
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
  QObject::connect(timer.get(), &QTimer::timeout, timer.get(),
                   [state, window, id] { state->post(window, WM_TIMER, static_cast<std::uintptr_t>(id), 0); });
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

}  // namespace platform
