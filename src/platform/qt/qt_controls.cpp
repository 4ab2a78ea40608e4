// Controls: edit fields, list and combo boxes, buttons, and the edit commands.
#include "platform/qt/qt_state.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <algorithm>

namespace platform {

namespace {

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

// A one-line edit control keeps its selection while the keyboard is
// elsewhere and shows it again when the keyboard comes back, as the
// program's forms expect: a refused entry is selected before its message
// goes up, so that what is typed once the message is answered replaces it.
// (The toolkit's own line edit lets the selection go as the message takes
// the keyboard.) A click in the field places the caret as usual.
class LineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    kept_text_ = text();
    kept_start_ = hasSelectedText() ? selectionStart() : -1;
    kept_length_ = static_cast<int>(selectedText().size());
    kept_caret_at_start_ = cursorPosition() == kept_start_;
    QLineEdit::focusOutEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    const bool kept =
        kept_start_ >= 0 && event->reason() != Qt::MouseFocusReason && !hasSelectedText() && text() == kept_text_;
    if (kept) {
      if (kept_caret_at_start_)
        setSelection(kept_start_ + kept_length_, -kept_length_);
      else
        setSelection(kept_start_, kept_length_);
    }
    kept_start_ = -1;
  }

 private:
  QString kept_text_;
  int kept_start_ = -1;
  int kept_length_ = 0;
  bool kept_caret_at_start_ = false;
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
  // A disabled list's highlighted row keeps the enabled text colour on the
  // grey: the disabled grey text on it could not be read.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shown(option);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view != nullptr && !view->hasFocus()) {
      shown.palette.setColor(QPalette::Highlight, option.palette.color(QPalette::Active, QPalette::Mid));
      shown.palette.setColor(QPalette::HighlightedText, option.palette.color(QPalette::Active, QPalette::Text));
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

namespace {

// Letters the program cannot keep give way to the nearest ones it can, in
// place, so the field shows what is stored.
void fold_typed_lines(QPlainTextEdit* edit, Window* win, std::vector<ReplacedLetter>& replaced) {
  const QString typed = edit->toPlainText();
  const QString folded = fold_to_cp1252(typed, &replaced);
  if (folded == typed) return;
  qsizetype same_start = 0, same_end = 0;
  while (same_start < std::min(typed.size(), folded.size()) && typed[same_start] == folded[same_start]) ++same_start;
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

// The limit refuses what goes beyond it, as the control's text limit does.
// A line end counts two characters (CR LF), as the program holds it.
void keep_lines_within_limit(QPlainTextEdit* edit, Window* win) {
  QString all = edit->toPlainText();
  auto length = [](const QString& t) { return static_cast<int>(t.size() + t.count(QLatin1Char('\n'))); };
  if (win->edit_limit <= 0 || length(all) <= win->edit_limit) return;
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

QWidget* new_lines_edit(QtBackend::State* state, Handle h, QWidget* parent, std::uint32_t style,
                        const std::string& text) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setPlainText(to_qt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  edit->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
  edit->setProperty("framed", (style & WS_BORDER) != 0);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [state, h, edit] {
    Window* win = state->find(h);
    if (win == nullptr || win->quiet > 0) return;
    std::vector<ReplacedLetter> replaced;
    fold_typed_lines(edit, win, replaced);
    keep_lines_within_limit(edit, win);
    state->notify_parent(*win, EN_UPDATE);
    state->tell_replaced_letters(replaced);
  });
  return edit;
}

QWidget* new_line_edit(QtBackend::State* state, Handle h, QWidget* parent, std::uint32_t style,
                       const std::string& text) {
  auto* edit = new LineEdit(parent);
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
  return edit;
}

QWidget* new_list_box(QtBackend::State* state, Handle h, QWidget* parent, std::uint32_t style) {
  auto* list = new QListWidget(parent);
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
  return list;
}

QWidget* new_push_button(QtBackend::State* state, Handle h, QWidget* parent, std::uint32_t style,
                         const std::string& text) {
  auto* button = new OwnerButton(state, to_qt(text), parent);
  button->setAutoDefault(false);
  button->setDefault((style & BS_DEFPUSHBUTTON) != 0);
  QObject::connect(button, &QPushButton::clicked, button, [state, h] {
    if (Window* win = state->find(h)) state->notify_parent(*win, BN_CLICKED);
  });
  return button;
}

QWidget* new_combo_box(QtBackend::State* state, Handle h, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(false);
  QObject::connect(combo, &QComboBox::activated, combo, [state, h](int) {
    if (Window* win = state->find(h)) state->notify_parent(*win, CBN_SELCHANGE);
  });
  return combo;
}

QWidget* new_radio_button(QtBackend::State* state, Handle h, QWidget* parent, const std::string& text) {
  auto* radio = new QRadioButton(to_qt(text), parent);
  radio->setAutoExclusive(false);
  QObject::connect(radio, &QRadioButton::clicked, radio, [state, h, radio](bool checked) {
    // Radio buttons of the program do not check themselves: undo the
    // toolkit's toggle and let the program set the mark.
    radio->setChecked(!checked);
    if (Window* win = state->find(h)) state->notify_parent(*win, BN_CLICKED);
  });
  return radio;
}

QWidget* new_control_widget(QtBackend::State* state, Handle h, ControlKind kind, QWidget* parent, std::uint32_t style,
                            const std::string& text) {
  switch (kind) {
    case ControlKind::edit:
      if (style & ES_MULTILINE) return new_lines_edit(state, h, parent, style, text);
      return new_line_edit(state, h, parent, style, text);
    case ControlKind::list_box: return new_list_box(state, h, parent, style);
    case ControlKind::push_button: return new_push_button(state, h, parent, style, text);
    case ControlKind::combo_box: return new_combo_box(state, h, parent);
    case ControlKind::radio_button: return new_radio_button(state, h, parent, text);
  }
  return nullptr;
}

// A list's rows: drawn by its parent, which tells their height, or one line
// of the list's font high.
void set_list_rows(QtBackend::State* state, QListWidget* list, Handle h, Handle parent, int id, std::uint32_t style) {
  if (style & LBS_OWNERDRAWFIXED) {
    MeasureItem measure;
    measure.control_id = id;
    state->self->send_message(parent, WM_MEASUREITEM, static_cast<std::uintptr_t>(id),
                              reinterpret_cast<std::intptr_t>(&measure));
    if (Window* win = state->find(h)) win->item_height = measure.item_height;
    list->setItemDelegate(new OwnerDrawDelegate(state, h, list));
  } else {
    // A plain list row is one line of its font high, as the forms count it;
    // the toolkit's own rows are taller and would hide the last one.
    if (Window* win = state->find(h)) win->item_height = QFontMetrics(list->font()).height();
    list->setItemDelegate(new RowHeightDelegate(state, h, list));
  }
}

}  // namespace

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
  QWidget* widget = new_control_widget(state, h, kind, owner->widget, style, text);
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
    set_list_rows(state, list, h, parent, id, style);
  }
  widget->setVisible((style & WS_VISIBLE) != 0);
  return h;
}

namespace {
QLineEdit* as_edit(Window* w) { return w == nullptr ? nullptr : qobject_cast<QLineEdit*>(w->widget.data()); }
QPlainTextEdit* as_lines(Window* w) { return w == nullptr ? nullptr : qobject_cast<QPlainTextEdit*>(w->widget.data()); }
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

}  // namespace platform
