// Message windows, the note on replaced letters, the file, colour and font
// dialogs, and menus.
#include "platform/qt/qt_state.h"

#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <optional>

namespace platform {

// The window a message or dialog belongs to: the modal dialog open now, else
// the program's active window, else the frame. Owned, it stays above that
// window when the window manager raises the one clicked.
QWidget* dialog_owner(QWidget* frame) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) return modal;
  if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible() &&
                                                      !(active->windowFlags() & Qt::ToolTip) &&
                                                      active->windowType() != Qt::Popup)
    return active;
  return frame;
}

// A message comes in front with the keyboard once its loop runs, whatever
// window had the keyboard before (a file dialog that just closed leaves it
// to none), so that it can be answered by keys. It is kept above the other
// windows while it is up: a window manager that lets no window take the
// focus from the one the user worked in maps a new one under it (with an
// owner that has just gone, under the main window), and the program looked
// frozen behind a message nobody could see.
void take_keyboard_when_shown(QDialog& dialog, QtBackend::State& state) {
  state.drop_held_keys();
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  QTimer::singleShot(0, &dialog, [&dialog] {
    if (!dialog.isVisible()) return;
    dialog.raise();
    dialog.activateWindow();
  });
}

int QtBackend::system_message_box(const std::string& caption, const std::string& text, BoxIcon icon, BoxButtons buttons,
                                  int default_result) {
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
  take_keyboard_when_shown(box, *state_);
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
    if (opened || gone)
      QTimer::singleShot(0, note_, [note = note_] {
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
      default: break;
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
  take_keyboard_when_shown(dialog, *state_);
  dialog.exec();
  return pressed;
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
    if (request.filter_index >= 0 && request.filter_index < list.size())
      dialog.selectNameFilter(list[request.filter_index]);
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

MenuHandle QtBackend::create_menu_bar(Handle window) {
  if (MenuHandle bar = menu_bar(window)) return bar;
  MenuHandle bar = Backend::create_menu_bar(window);
  Window* w = state_->find(window);
  if (w != nullptr && w->role == Role::frame && w->widget) {
    QMenuBar* menus = static_cast<QMainWindow*>(w->widget.data())->menuBar();
    state_->bars[bar] = menus;
    // Its clicks pass the program's input filter, which holds them while a
    // box of the program's own is up.
    menus->installEventFilter(state_->filter.get());
  }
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

}  // namespace platform
