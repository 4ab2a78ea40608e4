// The Qt backend on the offscreen platform: real widgets, driven by code.
#include "platform/qt/qt_backend.h"

#include "platform/qt/text_fold.h"
#include "shared_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QListView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <QTimer>

namespace {

platform::QtBackend& backend() { return shared_qt_backend(); }

// Presses the button with the given caption of the modal window that opens next.
void press_when_shown(const QString& caption, QString* seen_text = nullptr) {
  QTimer::singleShot(0, [caption, seen_text] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    if (seen_text != nullptr)
      if (auto* label = modal->findChild<QLabel*>(QStringLiteral("vlm_message_text"))) *seen_text = label->text();
    for (auto* button : modal->findChildren<QPushButton*>())
      if (button->text() == caption) {
        button->click();
        return;
      }
    ADD_FAILURE() << "no button " << caption.toStdString();
  });
}

TEST(QtBackend, MessageWindowShowsConvertedTextAndReturnsThePressedButton) {
  auto& qt = backend();
  platform::MessageWindow window;
  window.title = "VLM";
  window.lines = {"Error: rate \x96 too high.", "second line"};
  window.icon = 3;
  window.buttons = {"&Yes", "&No"};
  QString seen;
  press_when_shown(QStringLiteral("&No"), &seen);
  EXPECT_EQ(qt.run_message_window(window), 1);
  EXPECT_EQ(seen, QString::fromUtf8("Error: rate \u2013 too high.\nsecond line"));
}

// A message opened after another window closed (a file dialog's question,
// say) is the active window with the keyboard on its first button: Return
// answers it, for the message window and the system box alike.
TEST(QtBackend, MessagesTakeTheKeyboardAfterAClosedWindow) {
  auto& qt = backend();
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    {
      QWidget before;
      before.show();
      before.activateWindow();
      QApplication::processEvents();
    }
    QApplication::processEvents();
    bool active = false;
    // Looks every 20 ms, for up to 5 seconds on a busy machine, until the
    // message is the active window with a widget holding the keyboard.
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      QWidget* keys = QApplication::focusWidget();
      const bool ready = modal != nullptr && QApplication::activeWindow() == modal && keys != nullptr;
      if (!ready && ++tries < 250) return;
      poll.stop();
      if (modal == nullptr) {
        ADD_FAILURE() << "no message opened";
        return;
      }
      active = QApplication::activeWindow() == modal;
      if (keys == nullptr) {
        ADD_FAILURE() << "no widget has the keyboard";
        static_cast<QDialog*>(modal)->reject();
        return;
      }
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(keys, &press);
      QApplication::sendEvent(keys, &release);
    });
    poll.start(20);
    if (kind == 0) {
      platform::MessageWindow window;
      window.title = "VLM";
      window.lines = {"Error: Unable to save /tmp/x.doc."};
      window.buttons = {"C&ontinue"};
      EXPECT_EQ(qt.run_message_window(window), 0);
    } else {
      EXPECT_EQ(qt.system_message_box("Document Saved", "The document was saved.", platform::BoxIcon::information,
                                      platform::BoxButtons::ok, platform::BOX_OK),
                platform::BOX_OK);
    }
    EXPECT_TRUE(active);
  }
}

TEST(QtBackend, SystemBoxHonoursTheButtons) {
  auto& qt = backend();
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(qt.system_message_box("VLM", "Warning: VLM is already running.", platform::BoxIcon::exclamation,
                                  platform::BoxButtons::ok_cancel, platform::BOX_CANCEL),
            platform::BOX_CANCEL);
}

TEST(QtBackend, FrameHasAClientAndReportsACloseRequestWithoutClosing) {
  auto& qt = backend();
  ASSERT_TRUE(qt.create_frame("VLM", 1024, 768));
  auto* frame = static_cast<QMainWindow*>(qt.frame_widget());
  ASSERT_NE(frame, nullptr);
  auto* client = frame->findChild<QMdiArea*>(QStringLiteral("vlm_client"));
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->geometry(), frame->centralWidget()->rect());  // it fills the frame
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("VLM"));
  QTimer::singleShot(0, [frame] { frame->close(); });
  qt.run_until_close_requested();
  EXPECT_TRUE(frame->isVisible());  // the program decides whether to end
  qt.destroy_frame();
  EXPECT_EQ(qt.frame_widget(), nullptr);
}

// Watches the frame from its creation: its size at its first paint and the
// sizes it is given after that (each a second layout and paint of all in it).
class FrameSizes : public QObject {
 public:
  FrameSizes() { qApp->installEventFilter(this); }
  ~FrameSizes() override { qApp->removeEventFilter(this); }
  QSize first_painted;
  std::vector<QSize> after_first_paint;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The frame's window on the screen, named for the frame.
    auto* window = qobject_cast<QWindow*>(watched);
    if (window == nullptr || window->objectName() != QStringLiteral("vlm_frameWindow")) return false;
    if (event->type() == QEvent::Expose && window->isExposed() && first_painted.isEmpty())
      first_painted = window->size();
    if (event->type() == QEvent::Resize && !first_painted.isEmpty())
      after_first_paint.push_back(static_cast<QResizeEvent*>(event)->size());
    return false;
  }
};

TEST(QtBackend, APlacedFrameIsFirstPaintedAtTheSizeItKeeps) {
  auto& qt = backend();
  for (bool maximized : {false, true}) {
    SCOPED_TRACE(maximized ? "maximized" : "restored");
    qt.destroy_frame();
    FrameSizes sizes;
    ASSERT_TRUE(qt.create_placed_frame("VLM", platform::Rect{20, 10, 20 + 700, 10 + 500}, maximized));
    auto* frame = static_cast<QMainWindow*>(qt.frame_widget());
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(frame->isMaximized(), maximized);
    EXPECT_FALSE(sizes.first_painted.isEmpty());
    EXPECT_EQ(sizes.first_painted, frame->size());
    EXPECT_TRUE(sizes.after_first_paint.empty()) << sizes.after_first_paint.front().width();
    if (!maximized) {
      // Restored, the outer bounds are the ones asked for.
      EXPECT_EQ(qt.window_rect(qt.frame_window()), (platform::Rect{20, 10, 720, 510}));
    } else {
      const QRect area = frame->screen()->availableGeometry();
      EXPECT_EQ(frame->frameGeometry().size(), area.size());
    }
  }
  qt.destroy_frame();
}

TEST(QtBackend, MeasuresTextInTheScreenFont) {
  auto& qt = backend();
  EXPECT_GT(qt.text_width(1, "WWWW"), qt.text_width(1, "iiii"));
  EXPECT_EQ(qt.text_width(2, "WWWW"), qt.text_width(2, "iiii"));  // fixed pitch
  EXPECT_GT(qt.line_height(1), 0);
}

}  // namespace

// Windows, messages and drawing on the offscreen platform.
namespace {

using namespace platform;

std::vector<Message> sent;  // messages seen by the test window procedure
int measured_height = 30;

std::intptr_t recording_proc(Handle w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
  auto& ui = current();
  Message m;
  m.window = w;
  m.message = msg;
  m.wparam = wp;
  m.lparam = lp;
  sent.push_back(m);
  switch (msg) {
    case WM_PAINT: {
      PaintInfo info;
      DC dc = ui.begin_paint(w, info);
      ui.fill_rect(dc, {0, 0, 40, 40}, rgb(255, 0, 0));
      ui.end_paint(w, dc);
      return 0;
    }
    case WM_MEASUREITEM: reinterpret_cast<MeasureItem*>(lp)->item_height = measured_height; return 0;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DrawItem*>(lp);
      ui.fill_rect(item->dc, item->rect, (item->state & ODS_SELECTED) ? rgb(0, 0, 255) : rgb(0, 255, 0));
      return 1;
    }
    case WM_CLOSE: return 0;
    default: return ui.default_window_proc(w, msg, wp, lp);
  }
}

class QtWindows : public ::testing::Test {
 protected:
  Handle child = 0;
  void SetUp() override {
    auto& qt = backend();
    install(&qt);
    if (qt.frame_window() == 0) qt.create_frame("VLM", 900, 700);
    WindowClass wc;
    wc.name = "TestClass";
    wc.procedure = recording_proc;
    wc.background = rgb(255, 255, 255);
    qt.register_class(wc);
    child = qt.create_child_window("TestClass", "Test", WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                   10, 10, 400, 300, 3);
    ASSERT_NE(child, 0u);
    Message m;
    while (qt.peek_message(m, true)) {
    }
    sent.clear();
  }
  void TearDown() override {
    backend().destroy_window(child);
    install(nullptr);
  }
  static QImage picture(Handle h) { return static_cast<QWidget*>(backend().widget_of(h))->grab().toImage(); }
  static bool has(std::uint32_t msg) {
    for (const auto& m : sent)
      if (m.message == msg) return true;
    return false;
  }
};

TEST_F(QtWindows, CreationAndDestructionAreAnnouncedToTheWindow) {
  auto& qt = backend();
  Handle other = qt.create_child_window("TestClass", "", WS_CAPTION, 0, 0, 100, 100, 4);
  EXPECT_TRUE(has(WM_CREATE));
  EXPECT_EQ(qt.create_child_window("NoSuchClass", "", WS_CAPTION, 0, 0, 10, 10, 5), 0u);
  qt.destroy_window(other);
  EXPECT_TRUE(has(WM_DESTROY));
  EXPECT_FALSE(qt.is_window(other));
}

// When the active child goes, the child that was active before it is
// active again, not the first child made (a view printed from stays the
// window its commands act on).
TEST_F(QtWindows, ClosingTheActiveChildActivatesTheOneActiveBeforeIt) {
  auto& qt = backend();
  Handle second = qt.create_child_window("TestClass", "", WS_CAPTION | WS_VISIBLE, 0, 0, 100, 100, 4);
  Handle third = qt.create_child_window("TestClass", "", WS_CAPTION | WS_VISIBLE, 0, 0, 100, 100, 5);
  qt.bring_to_top(second);
  qt.bring_to_top(third);
  ASSERT_EQ(qt.active_child(), third);
  qt.destroy_window(third);
  EXPECT_EQ(qt.active_child(), second);
  qt.bring_to_top(child);
  qt.destroy_window(second);  // not the active one: the active one stays
  EXPECT_EQ(qt.active_child(), child);
}

TEST_F(QtWindows, PaintIsSentForInvalidPartsAndDrawingOutsideItStays) {
  auto& qt = backend();
  qt.invalidate_rect(child, nullptr, true);
  QImage first = picture(child);
  EXPECT_TRUE(has(WM_PAINT));
  EXPECT_EQ(first.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(first.pixelColor(100, 100), QColor(255, 255, 255));  // the class background
  // A device context taken outside WM_PAINT draws on the window's pixels,
  // which stay when the window is shown again without being invalidated.
  DC dc = qt.get_dc(child);
  qt.fill_rect(dc, {100, 100, 120, 120}, rgb(0, 128, 0));
  qt.release_dc(child, dc);
  sent.clear();
  QImage second = picture(child);
  EXPECT_FALSE(has(WM_PAINT));
  EXPECT_EQ(second.pixelColor(110, 110), QColor(0, 128, 0));
  // Invalidating with erase paints the class background first.
  qt.invalidate_rect(child, nullptr, true);
  EXPECT_EQ(picture(child).pixelColor(110, 110), QColor(255, 255, 255));
}

TEST_F(QtWindows, EditControlsReportEveryChangeToTheirParent) {
  auto& qt = backend();
  Handle edit = qt.create_control(ControlKind::edit, child, 1002, WS_CHILD | WS_VISIBLE, "", 5, 5, 100, 22);
  qt.set_window_text(edit, "abc");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().message, WM_COMMAND);
  EXPECT_EQ(sent.back().wparam, make_wparam(1002, EN_UPDATE));
  EXPECT_EQ(static_cast<Handle>(sent.back().lparam), edit);
  qt.edit_set_selection(edit, 0, -1);
  int start = -1, end = -1;
  qt.edit_selection(edit, start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  // Texts pass through the program's code page both ways.
  qt.set_window_text(edit, "5 \x96 6");
  EXPECT_EQ(static_cast<QLineEdit*>(qt.widget_of(edit))->text(), QString::fromUtf8("5 \u2013 6"));
  EXPECT_EQ(qt.window_text(edit), "5 \x96 6");
}

// Letters Windows-1252 lacks: the nearest letter it holds (a letter keeps as
// many of its marks as the code page has), "?" where no letter is near.
TEST(ReplacedLetters, BecomeTheNearestLettersOfTheCodePage) {
  // clang-format off
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"\u0141ukasz Wa\u0142\u0119sa", "Lukasz Walesa"},
      {"\u0110or\u0111e \u0126amrun \u0131 \u0166\u0167 \u014A\u014B \u1E9E", "Dorde Hamrun i Tt Nn SS"},
      {"\u00D8re \u0152uvre M\u00FCller \u20AC5 \u2013", "\u00D8re \u0152uvre M\u00FCller \u20AC5 \u2013"},
      {"Jose\u0301", "Jos\u00E9"},                   // a decomposed letter the code page has whole
      {"Nguy\u1EC5n D\u0169ng", "Nguy\u00EAn Dung"},  // e with circumflex and tilde keeps the circumflex
      {"\u0150ry \u010Capek \u015Eahin", "Ory Capek Sahin"},
      {"\uFB01ne \u2460 x\u2212y a\u2011b \u00BD\u2044", "fine 1 x-y a-b \u00BD/"},
      {"\U0001F600 \u4E2D\u2764\uFE0F", "? ??"},  // one sign for each letter, marks and all
      {"a\u200Db\uFEFF\u0301c", "abc"},            // invisible characters and a stray mark
  };
  // clang-format on
  for (const auto& c : cases) {
    const QString stored = platform::fold_to_cp1252(QString::fromUtf8(c.typed));
    EXPECT_EQ(stored.toStdString(), c.stored) << c.typed;
    EXPECT_TRUE(platform::utf8_to_cp1252(stored.toStdString()).has_value()) << c.typed;
  }
  std::vector<platform::ReplacedLetter> replaced;
  platform::fold_to_cp1252(QString::fromUtf8("\u0141ukasz Wa\u0142\u0119sa \u0141"), &replaced);
  EXPECT_NE(platform::replaced_letters_note(replaced).find("\u201C\u0141\u201D as \u201CL\u201D, \u201C\u0142\u201D as "
                                                           "\u201Cl\u201D, \u201C\u0119\u201D as \u201Ce\u201D."),
            std::string::npos)
      << platform::replaced_letters_note(replaced);
}

// Typed or pasted, such letters give way in the field itself, so it shows
// what the program keeps; the user is told once a run, naming them.
TEST_F(QtWindows, LettersTheCodePageLacksAreReplacedAsTypedAndSaidOnce) {
  auto& qt = backend();
  qt.forget_letters_told();
  // The note stands beside the window without holding the keyboard: the
  // letters typed after it still reach the field.
  std::vector<QString> notes;
  bool modal_note = false;
  auto answer = [&notes, &modal_note] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
        notes.push_back(box->text());
        modal_note = modal_note || box->isModal();
        box->close();
      }
  };
  auto pump = [&qt, &answer] {
    Message m;
    while (qt.peek_message(m, true)) qt.dispatch_message(m);
    answer();
  };
  Handle line = qt.create_control(ControlKind::edit, child, 1007, WS_CHILD | WS_VISIBLE | WS_BORDER, "", 5, 5, 200, 22);
  auto* line_widget = static_cast<QLineEdit*>(qt.widget_of(line));
  line_widget->setFocus();
  // Key by key, as a Polish keyboard gives them; the ASCII keys queue like
  // the others, so nothing overtakes.
  for (QChar c : QString::fromUtf8("\u0141ukasz Wa\u0142\u0119sa")) {
    Qt::Key key = c.isLetter() && c.unicode() < 0x80 ? Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'))
                  : c == QLatin1Char(' ')            ? Qt::Key_Space
                                                     : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Press, line_widget, key, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, line_widget, key, QString(c), Qt::NoModifier);
  }
  pump();
  EXPECT_EQ(line_widget->text(), QStringLiteral("Lukasz Walesa"));
  EXPECT_EQ(qt.window_text(line), "Lukasz Walesa");
  EXPECT_EQ(sent.back().wparam, make_wparam(1007, EN_UPDATE));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_FALSE(modal_note);
  EXPECT_TRUE(notes[0].contains(QString::fromUtf8("\u201C\u0141\u201D as \u201CL\u201D"))) << notes[0].toStdString();
  // Pasted into a multi-line field, in the middle of its text: replaced in
  // place, the caret after the pasted text, and no second note.
  Handle lines = qt.create_control(ControlKind::edit, child, 1008, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, "",
                                   5, 40, 200, 60);
  qt.set_window_text(lines, "Street\r\n, Poland");
  qt.edit_set_selection(lines, 8, 8);
  QApplication::clipboard()->setText(QString::fromUtf8("\u0141\u00F3d\u017A\u2011\u0106wik"));
  qt.edit_command(lines, EditAction::paste);
  pump();
  EXPECT_EQ(qt.window_text(lines), "Street\r\nL\xF3"
                                   "dz-Cwik, Poland");
  int start = 0, end = 0;
  qt.edit_selection(lines, start, end);
  EXPECT_EQ(start, 17);
  EXPECT_EQ(notes.size(), 1u);
  // The program's own text is never changed, and the toolkit's text always
  // reaches the program whole.
  qt.set_window_text(line, "Caf\xE9 \x96 5");
  EXPECT_EQ(qt.window_text(line), "Caf\xE9 \x96 5");
  line_widget->setText(QString::fromUtf8("Pawe\u0142"));
  EXPECT_EQ(qt.window_text(line), "Pawel");
  answer();
  qt.destroy_window(lines);
  qt.destroy_window(line);
}

// A window manager may activate the note when it maps it: the keys the note
// is given then go on to the field, in order, and the keyboard goes back to
// the field. Clicked by the user, the note answers its own keys.
TEST_F(QtWindows, KeysGivenToTheLettersNoteReachTheField) {
  auto& qt = backend();
  qt.forget_letters_told();
  auto pump = [&qt] {
    Message m;
    while (qt.peek_message(m, true)) qt.dispatch_message(m);
  };
  auto shown_note = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) return box;
    return static_cast<QMessageBox*>(nullptr);
  };
  auto type = [](QWidget* to, const QString& text) {
    for (QChar c : text) {
      const Qt::Key key = c == QLatin1Char(' ') ? Qt::Key_Space
                          : c.unicode() < 0x80  ? Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'))
                                                : Qt::Key_unknown;
      QTest::sendKeyEvent(QTest::Press, to, key, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, to, key, QString(c), Qt::NoModifier);
    }
  };
  Handle line = qt.create_control(ControlKind::edit, child, 1009, WS_CHILD | WS_VISIBLE | WS_BORDER, "", 5, 5, 200, 22);
  auto* field = static_cast<QLineEdit*>(qt.widget_of(line));
  field->activateWindow();
  field->setFocus();
  type(field, QString::fromUtf8("\u0141"));
  pump();
  QMessageBox* note = shown_note();
  ASSERT_NE(note, nullptr);
  note->activateWindow();
  QCoreApplication::processEvents();
  // Keys arriving at the note while it holds the keyboard: a space would
  // press its OK button.
  QWidget* taker = note->focusWidget() != nullptr ? note->focusWidget() : note;
  type(taker, QString::fromUtf8("\u00F3d\u017A "));
  QCoreApplication::processEvents();
  type(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : field, QStringLiteral("Fund"));
  pump();
  EXPECT_EQ(qt.window_text(line), "L\xF3"
                                  "dz Fund");
  EXPECT_EQ(shown_note(), note);
  EXPECT_EQ(QApplication::focusWidget(), field);
  // Clicked, the note is the user's: its OK button takes the space.
  QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(5, 5));
  QPointer<QMessageBox> kept(note);
  QWidget* ok = note->button(QMessageBox::Ok);
  ASSERT_NE(ok, nullptr);
  QTest::sendKeyEvent(QTest::Press, ok, Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier);
  QTest::sendKeyEvent(QTest::Release, ok, Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(kept.isNull() || !kept->isVisible());
  pump();
  EXPECT_EQ(qt.window_text(line), "L\xF3"
                                  "dz Fund");
  qt.destroy_window(line);
}

// The note stands beside the field typed in, not over it, and goes when a
// window opens after it: it never covers what the user opens next. A
// message comes above every window while it is up.
TEST_F(QtWindows, TheLettersNoteStandsBesideTheFieldAndGivesWayToTheNextWindow) {
  auto& qt = backend();
  qt.forget_letters_told();
  Handle line = qt.create_control(ControlKind::edit, child, 1010, WS_CHILD | WS_VISIBLE | WS_BORDER, "", 5, 5, 200, 22);
  auto* field = static_cast<QLineEdit*>(qt.widget_of(line));
  field->setFocus();
  QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString::fromUtf8("\u0141"), Qt::NoModifier);
  Message m;
  while (qt.peek_message(m, true)) qt.dispatch_message(m);
  QCoreApplication::processEvents();
  QMessageBox* note = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) note = box;
  ASSERT_NE(note, nullptr);
  const QRect field_area(field->mapToGlobal(QPoint(0, 0)), field->size());
  EXPECT_FALSE(note->frameGeometry().intersects(field_area));
  EXPECT_LE(std::abs(note->y() - field_area.top()), field_area.height() + 40);
  QPointer<QMessageBox> watched(note);
  QDialog next;
  next.setWindowTitle(QStringLiteral("Opened after the note"));
  next.show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(watched.isNull() || !watched->isVisible());
  next.close();
  // A message of the program is kept above the windows while it is up.
  bool above = false;
  QTimer::singleShot(0, [&above] {
    QWidget* box = QApplication::activeModalWidget();
    above = box != nullptr && (box->windowFlags() & Qt::WindowStaysOnTopHint);
    if (box != nullptr) box->close();
  });
  qt.QtBackend::system_message_box("VLM", "A message.", platform::BoxIcon::information, platform::BoxButtons::ok,
                                   platform::BOX_OK);
  EXPECT_TRUE(above);
  qt.destroy_window(line);
}

TEST_F(QtWindows, MultiLineEditsHoldCrLfLinesWithinTheirLimit) {
  auto& qt = backend();
  Handle edit = qt.create_control(ControlKind::edit, child, 1006,
                                  WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, "", 5, 5, 200, 60);
  qt.set_window_text(edit, "first\r\nsecond");
  EXPECT_EQ(qt.window_text(edit), "first\r\nsecond");
  EXPECT_EQ(sent.back().wparam, make_wparam(1006, EN_UPDATE));
  qt.edit_set_selection(edit, 7, -1);  // after the CR LF: "second"
  int start = 0, end = 0;
  qt.edit_selection(edit, start, end);
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 13);
  qt.edit_limit_text(edit, 8);
  qt.edit_set_selection(edit, 13, 13);
  auto* widget = static_cast<QWidget*>(qt.widget_of(edit));
  QTest::keyClicks(widget, "xyz");
  Message m;
  while (qt.peek_message(m, true)) qt.dispatch_message(m);
  EXPECT_EQ(qt.window_text(edit), "first\r\ns");  // CR LF counts two of the 8
}

TEST_F(QtWindows, OwnerDrawnListRowsAreMeasuredAndDrawnByTheParent) {
  auto& qt = backend();
  Handle list =
      qt.create_control(ControlKind::list_box, child, 1001,
                        WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, "", 5, 5, 200, 100);
  EXPECT_TRUE(has(WM_MEASUREITEM));
  for (const char* item : {"one", "two", "three"}) qt.list_add_string(list, item);
  sent.clear();
  qt.list_set_current(list, 1);
  EXPECT_FALSE(has(WM_COMMAND));  // the program's own selection is not announced
  EXPECT_EQ(qt.list_current(list), 1);
  EXPECT_EQ(qt.list_text(list, 2), "three");
  QImage rows = static_cast<QWidget*>(qt.widget_of(list))->grab().toImage();
  EXPECT_TRUE(has(WM_DRAWITEM));
  // Row 0 (green) is 30 pixels high; row 1 (selected, blue) follows.
  auto* view = static_cast<QListWidget*>(qt.widget_of(list));
  EXPECT_EQ(view->visualItemRect(view->item(1)).top(), 30);
  QPoint in_row_1 = view->viewport()->mapTo(view, QPoint(50, 45));
  EXPECT_EQ(rows.pixelColor(in_row_1), QColor(0, 0, 255));
  QPoint in_row_0 = view->viewport()->mapTo(view, QPoint(50, 15));
  EXPECT_EQ(rows.pixelColor(in_row_0), QColor(0, 255, 0));
}

// Every click on a list announces a selection change once, also on the row
// already highlighted; a double click adds its own notice and no second change.
TEST_F(QtWindows, EveryClickOnAListIsAnnouncedOnce) {
  auto& qt = backend();
  Handle list = qt.create_control(ControlKind::list_box, child, 1007, WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY,
                                  "", 5, 5, 200, 4 * qt.line_height(1) + 2);
  for (const char* row : {"one", "two", "three"}) qt.list_add_string(list, row);
  qt.list_set_current(list, 1);
  auto* view = static_cast<QListWidget*>(qt.widget_of(list));
  auto centre = [&](int row) { return view->visualItemRect(view->item(row)).center(); };
  auto notices = [&](std::uint16_t code) {
    Message m;
    while (qt.peek_message(m, true)) qt.dispatch_message(m);
    int n = 0;
    for (const auto& seen : sent)
      if (seen.message == WM_COMMAND && seen.wparam == make_wparam(1007, code)) ++n;
    return n;
  };
  struct Case {
    const char* what;
    int row;
    bool twice, rewritten;  // a double click; the row rewritten after its first click (a mark toggled)
    int changes, doubles, current;
  };
  const Case cases[] = {
      {"click on the highlighted row", 1, false, false, 1, 0, 1},
      {"click on another row", 2, false, false, 1, 0, 2},
      {"double click on the highlighted row", 2, true, false, 1, 1, 2},
      {"double click on another row", 0, true, false, 1, 1, 0},
      {"double click on a row rewritten after the first click", 2, true, true, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    // What the toolkit delivers for a double click: press, release, double
    // click, release (the press that made the double click is not given to widgets).
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(c.row));
    if (c.twice) {
      if (c.rewritten) {
        notices(0);  // the click is handled first
        qt.list_delete_string(list, c.row);
        qt.list_insert_string(list, c.row, "rewritten");
        qt.list_set_current(list, c.row);
      }
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre(c.row));
      QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, centre(c.row));
    }
    EXPECT_EQ(notices(LBN_SELCHANGE), c.changes);
    EXPECT_EQ(notices(LBN_DBLCLK), c.doubles);
    EXPECT_EQ(qt.list_current(list), c.current);
  }
  qt.destroy_window(list);
}

// The forms size a bordered list as rows x the font's line height + 2, as a
// bordered list box of a Windows-style toolkit is: every row must show whole.
TEST_F(QtWindows, ABorderedListOfNRowsShowsNWholeRows) {
  auto& qt = backend();
  const int rows = 6, pitch = qt.line_height(1);
  measured_height = pitch;
  for (std::uint32_t owner : {0u, static_cast<std::uint32_t>(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS)}) {
    SCOPED_TRACE(owner ? "owner-drawn" : "plain");
    Handle list = qt.create_control(ControlKind::list_box, child, 1002,
                                    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | owner, "", 5, 5, 200,
                                    static_cast<std::int16_t>(rows * pitch + 2));
    for (int i = 0; i < rows + 3; ++i) qt.list_add_string(list, "row " + std::to_string(i));
    auto* view = static_cast<QListWidget*>(qt.widget_of(list));
    const int viewport = view->viewport()->height();
    EXPECT_EQ(view->visualItemRect(view->item(rows - 1)).bottom(), viewport - 1);
    EXPECT_GE(view->visualItemRect(view->item(rows)).top(), viewport);
    qt.destroy_window(list);
  }
}

// The focus can be seen: a list shows its highlight in the highlight colour
// only while it holds the focus, and the default button is framed apart from
// the button that holds it.
TEST_F(QtWindows, TheFocusShowsOnListsAndIsNotTakenForTheDefaultButton) {
  auto& qt = backend();
  QWidget* frame = static_cast<QWidget*>(qt.widget_of(qt.frame_window()));
  frame->activateWindow();
  QApplication::setActiveWindow(frame);
  Handle list = qt.create_control(ControlKind::list_box, child, 1003, WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY,
                                  "", 5, 5, 200, 4 * qt.line_height(1) + 2);
  for (const char* row : {"one", "two", "three"}) qt.list_add_string(list, row);
  qt.list_set_current(list, 1);
  Handle replace =
      qt.create_control(ControlKind::push_button, child, 1004, WS_CHILD | WS_VISIBLE, "&Replace", 220, 5, 120, 30);
  Handle done =
      qt.create_control(ControlKind::push_button, child, 1005, WS_CHILD | WS_VISIBLE, "&Done", 220, 45, 120, 30);
  qt.button_set_default(replace, true);
  auto* view = static_cast<QListWidget*>(qt.widget_of(list));
  const QRect row = view->visualItemRect(view->item(1));
  const QPoint inside = view->viewport()->mapTo(view, QPoint(row.right() - 4, row.center().y()));
  const QColor highlight = view->palette().color(QPalette::Highlight);
  auto top_edge = [&](Handle button) {
    QImage image = picture(button);
    return image.pixelColor(image.width() / 2, 1);
  };
  // The style shades its fills a little.
  auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
  };

  qt.set_focus(list);
  QApplication::processEvents();
  ASSERT_TRUE(view->hasFocus());
  EXPECT_TRUE(near(picture(list).pixelColor(inside), highlight));
  const QColor default_edge = top_edge(replace);
  EXPECT_FALSE(near(default_edge, highlight));

  qt.set_focus(done);
  QApplication::processEvents();
  EXPECT_FALSE(near(picture(list).pixelColor(inside), highlight));
  EXPECT_TRUE(near(top_edge(done), highlight));
  qt.button_set_default(replace, false);
  qt.set_focus(replace);
  QApplication::processEvents();
  EXPECT_TRUE(near(top_edge(replace), highlight));
  EXPECT_FALSE(near(top_edge(replace), default_edge));
  for (Handle h : {list, replace, done}) qt.destroy_window(h);
}

// A disabled list's highlighted row can be read: an enabled list's text
// colour on the grey bar (Gift Options' selections, disabled while the type
// list has the keys, showed the disabled grey text on a grey bar).
TEST_F(QtWindows, ADisabledListsHighlightedRowCanBeRead) {
  auto& qt = backend();
  Handle list = qt.create_control(ControlKind::list_box, child, 1006, WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY,
                                  "", 5, 5, 200, 4 * qt.line_height(1) + 2);
  for (const char* row : {"1) 5.5% GA", "2) [Add Option]", "3)"}) qt.list_add_string(list, row);
  qt.list_set_current(list, 1);
  qt.enable_window(list, false);
  QApplication::processEvents();
  auto* view = static_cast<QListWidget*>(qt.widget_of(list));
  const QImage image = picture(list);
  const QRect row = view->visualItemRect(view->item(1)).translated(view->viewport()->mapTo(view, QPoint(0, 0)));
  const QColor bar = image.pixelColor(row.right() - 4, row.center().y());
  int darkest = 255;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x < row.left() + row.width() / 2; ++x)
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
  EXPECT_GT(qGray(bar.rgb()) - darkest, 100) << "bar " << qGray(bar.rgb()) << ", text " << darkest;
  qt.destroy_window(list);
}

TEST_F(QtWindows, ScrollBarsAskTheProgramAndMoveOnlyWhenItSetsThem) {
  auto& qt = backend();
  qt.set_scroll_range(child, SB_VERT, 0, 100, true);
  qt.set_scroll_pos(child, SB_VERT, 10, true);
  auto* holder = static_cast<QWidget*>(qt.widget_of(child))->parentWidget();
  QScrollBar* bar = nullptr;
  for (auto* b : holder->findChildren<QScrollBar*>())
    if (b->orientation() == Qt::Vertical) bar = b;
  ASSERT_NE(bar, nullptr);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  Message m;
  ASSERT_TRUE(qt.peek_message(m, true));
  EXPECT_EQ(m.message, WM_VSCROLL);
  EXPECT_EQ(low_word(m.wparam), SB_PAGEDOWN);
  EXPECT_EQ(qt.scroll_pos(child, SB_VERT), 10);
  EXPECT_EQ(bar->value(), 10);
  EXPECT_EQ(qt.set_scroll_pos(child, SB_VERT, 500, true), 10);
  EXPECT_EQ(qt.scroll_pos(child, SB_VERT), 100);  // kept in the range
}

// A scroll bar whose range is empty (the content fits) is hidden and gives
// its room to the client area; a range brings it back.
TEST_F(QtWindows, ScrollBarsWithNothingToScrollAreHidden) {
  auto& qt = backend();
  auto* holder = static_cast<QWidget*>(qt.widget_of(child))->parentWidget();
  auto bar_of = [holder](Qt::Orientation o) {
    for (auto* b : holder->findChildren<QScrollBar*>())
      if (b->orientation() == o) return b;
    return static_cast<QScrollBar*>(nullptr);
  };
  ASSERT_NE(bar_of(Qt::Vertical), nullptr);
  ASSERT_NE(bar_of(Qt::Horizontal), nullptr);
  qt.set_scroll_range(child, SB_VERT, 0, 100, true);
  qt.set_scroll_range(child, SB_HORZ, 0, 50, true);
  QApplication::processEvents();
  const Rect with_bars = qt.client_rect(child);
  qt.set_scroll_range(child, SB_VERT, 0, 0, true);
  qt.set_scroll_range(child, SB_HORZ, 35, 35, true);  // a fitting page, centred
  QApplication::processEvents();
  EXPECT_FALSE(bar_of(Qt::Vertical)->isVisible());
  EXPECT_FALSE(bar_of(Qt::Horizontal)->isVisible());
  const Rect without = qt.client_rect(child);
  EXPECT_GT(without.width(), with_bars.width());
  EXPECT_GT(without.height(), with_bars.height());
  EXPECT_EQ(qt.scroll_pos(child, SB_HORZ), 35);
  qt.set_scroll_range(child, SB_VERT, 0, 10, true);
  QApplication::processEvents();
  EXPECT_TRUE(bar_of(Qt::Vertical)->isVisible());
  EXPECT_FALSE(bar_of(Qt::Horizontal)->isVisible());
  qt.set_scroll_range(child, SB_HORZ, 0, 10, true);
}

TEST_F(QtWindows, TimersPostTheirIdUntilKilled) {
  auto& qt = backend();
  qt.set_timer(child, 10101, 5);
  Message m;
  ASSERT_TRUE(qt.get_message(m));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.window, child);
  EXPECT_EQ(m.wparam, 10101u);
  qt.kill_timer(child, 10101);
  QTest::qWait(30);
  EXPECT_FALSE(qt.peek_message(m, true) && m.message == WM_TIMER);
}

// Start-up work the first screen does not need waits until the windows
// shown are drawn and the program's own messages are handled, and runs once,
// before the next message is handed over.
TEST_F(QtWindows, WorkWaitingForTheDrawingRunsAfterThePaintsAndBeforeTheNextMessage) {
  auto& qt = backend();
  qt.invalidate_rect(child, nullptr, true);
  qt.post_message(child, WM_USER + 7, 0, 0);
  int runs = 0;
  bool painted_first = false;
  qt.when_drawn([&] {
    ++runs;
    painted_first = has(WM_PAINT);
  });
  Message m;
  ASSERT_TRUE(qt.get_message(m));
  EXPECT_EQ(m.message, WM_USER + 7u);
  EXPECT_EQ(runs, 0);
  qt.set_timer(child, 10102, 5);
  ASSERT_TRUE(qt.get_message(m));
  qt.kill_timer(child, 10102);
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(painted_first);
  while (qt.peek_message(m, true)) {
  }
  EXPECT_EQ(runs, 1);
}

TEST_F(QtWindows, FontsMapTheWindowsFacesToMetricCompatibleOnes) {
  auto& qt = backend();
  DC dc = qt.get_dc(child);
  auto width_in = [&](const char* face, int weight = 400) {
    FontSpec font_spec;
    font_spec.face = face;
    font_spec.height = 21;
    font_spec.weight = weight;
    FontHandle f = qt.create_font(font_spec);
    qt.select_font(dc, f);
    int w = qt.text_extent(dc, "Charitable remainder");
    qt.select_font(dc, 0);
    qt.delete_font(f);
    return w;
  };
  EXPECT_EQ(width_in("Helvetica"), width_in("Arial"));  // other faces fall back to the sans face
  EXPECT_NE(width_in("Times New Roman"), width_in("Arial"));
  EXPECT_GT(width_in("Arial", 700), width_in("Arial", 400));
  FontSpec mono;
  mono.face = "Courier New";
  mono.height = 21;
  FontHandle f = qt.create_font(mono);
  qt.select_font(dc, f);
  TextMetrics m = qt.text_metrics(dc);
  EXPECT_TRUE(m.fixed_pitch);
  EXPECT_GE(m.height, 21);
  EXPECT_EQ(m.ascent + m.descent, m.height);
  EXPECT_EQ(qt.text_extent(dc, "WWW"), qt.text_extent(dc, "iii"));
  // Tabs expand to the given stops.
  EXPECT_EQ(qt.tabbed_text_extent(dc, "a\tb", {200}), 200 + qt.text_extent(dc, "b"));
  qt.release_dc(child, dc);
  qt.delete_font(f);
}

// Accented names: the file dialogs start in a folder and propose a name given
// in the file system's bytes, and give back the chosen path in those bytes,
// so that the file listed is the file opened and a new name is written as
// the Open dialog lists it.
TEST_F(QtWindows, FileDialogsKeepAccentedPathsInTheFileSystemsBytes) {
  auto& qt = backend();
  const std::string folder = (QDir::tempPath() + QStringLiteral("/vlm-Dossier \u00e9t\u00e9-") +
                              QString::number(QCoreApplication::applicationPid()))
                                 .toStdString();
  QDir().mkpath(QString::fromStdString(folder));
  const std::string jose = folder + "/Jos\u00e9.inp";
  { std::ofstream(jose) << "case"; }

  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QStringLiteral("Jos\u00e9.inp"));
    static_cast<QDialog*>(dialog)->accept();
  });
  FileDialogRequest request;
  request.title = "Open";
  request.folder = folder;
  request.filters = {{"Input Files (*.inp)", "*.inp"}};
  auto opened = qt.open_file_dialog(request);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(*opened, jose);
  std::string text;
  std::ifstream(*opened) >> text;
  EXPECT_EQ(text, "case");

  QString started_in;
  QTimer::singleShot(0, [&started_in] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    started_in = dialog->directory().absolutePath();
    static_cast<QDialog*>(dialog)->accept();  // the proposed name
  });
  request.title = "Save";
  request.file_name = "Ren\u00e9e.inp";
  auto saved = qt.save_file_dialog(request);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(started_in.toStdString(), folder);
  EXPECT_EQ(*saved, folder + "/Ren\u00e9e.inp");
  { std::ofstream(*saved) << "new"; }
  EXPECT_TRUE(QDir(QString::fromStdString(folder)).entryList().contains(QStringLiteral("Ren\u00e9e.inp")));

  // A folder given as a Windows-1252 text (not UTF-8) is still found.
  QTimer::singleShot(0, [&started_in] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    started_in = dialog->directory().absolutePath();
    dialog->close();
  });
  request.folder = *utf8_to_cp1252(folder);
  EXPECT_FALSE(qt.save_file_dialog(request).has_value());
  EXPECT_EQ(started_in.toStdString(), folder);
  QDir(QString::fromStdString(folder)).removeRecursively();
}

TEST_F(QtWindows, WaitCursorIsShownAndTakenBack) {
  auto& qt = backend();
  qt.show_wait_cursor(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  qt.show_wait_cursor(true);  // remembered: one restore ends it
  qt.show_wait_cursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtWindows, FileAndColourDialogsReturnTheChoiceOrNothing) {
  auto& qt = backend();
  QString folder = QDir::tempPath();
  QTimer::singleShot(0, [folder] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(folder + QStringLiteral("/case1.inp"));
    static_cast<QDialog*>(dialog)->accept();
  });
  FileDialogRequest request;
  request.title = "Save Input File";
  request.folder = folder.toStdString();
  request.filters = {{"Input Files (*.inp)", "*.inp"}};
  auto chosen = qt.save_file_dialog(request);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, (folder + QStringLiteral("/case1.inp")).toStdString());
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(qt.open_file_dialog(request).has_value());

  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(10, 20, 30));
    dialog->accept();
  });
  std::vector<Colour> custom;
  auto colour = qt.choose_colour(rgb(255, 255, 255), custom);
  ASSERT_TRUE(colour.has_value());
  EXPECT_EQ(*colour, rgb(10, 20, 30));
  EXPECT_EQ(custom.size(), 16u);

  // The font chosen comes back under the Windows face it stands for.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPixelSize(18);
    serif.setWeight(QFont::Bold);
    dialog->setCurrentFont(serif);
    dialog->accept();
  });
  FontSpec initial;
  auto font = qt.choose_font(initial);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->face, "Times New Roman");
  EXPECT_EQ(font->weight, 700);
}

TEST_F(QtWindows, FontDialogKeepsToItsSizeRange) {
  auto& qt = backend();
  qt.set_font_size_range(1, 20);
  // The size list offers no size above 20; a larger size picked comes back
  // as 20 points.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    int shown_sizes = 0;
    for (QListView* list : dialog->findChildren<QListView*>()) {
      QAbstractItemModel* model = list->model();
      for (int row = 0; row < model->rowCount(); ++row) {
        bool number = false;
        const int points = model->data(model->index(row, 0)).toString().toInt(&number);
        if (!number || list->isRowHidden(row)) continue;
        ++shown_sizes;
        EXPECT_LE(points, 20);
      }
    }
    EXPECT_GT(shown_sizes, 3);
    QFont big(QStringLiteral("Liberation Sans"));
    big.setPointSize(36);
    dialog->setCurrentFont(big);
    EXPECT_EQ(dialog->currentFont().pointSize(), 20);
    dialog->accept();
  });
  auto font = qt.choose_font(FontSpec{});
  qt.set_font_size_range(0, 0);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->height, 27);  // 20 points at 96 pixels an inch
}

TEST_F(QtWindows, BitmapsAreReadFromFilesAndDrawn) {
  auto& qt = backend();
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 200));
  QString path = QDir::tempPath() + QStringLiteral("/vlm_platform_test.bmp");
  ASSERT_TRUE(image.save(path));
  BitmapHandle bitmap = qt.load_bitmap(path.toStdString());
  ASSERT_NE(bitmap, 0u);
  int w = 0, h = 0;
  qt.bitmap_size(bitmap, w, h);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 4);
  DC dc = qt.get_dc(child);
  qt.draw_bitmap(dc, bitmap, 200, 150);
  qt.release_dc(child, dc);
  EXPECT_EQ(picture(child).pixelColor(203, 152), QColor(0, 0, 200));
  qt.delete_bitmap(bitmap);
  QFile::remove(path);
  EXPECT_EQ(qt.load_bitmap("/no/such/picture.bmp"), 0u);
}

TEST_F(QtWindows, FrameChildrenSitBesideTheClientWhereTheFrameProcedurePutsThem) {
  auto& qt = backend();
  static Handle toolbar = 0, status = 0;
  Handle frame = qt.frame_window();
  toolbar = qt.create_frame_child("TestClass", "TOOLBAR WINDOW", WS_CHILD | WS_VISIBLE, 0, 0, 800, 30, 0);
  status = qt.create_frame_child("TestClass", "STAT WINDOW", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 525, 800, 20, 0);
  ASSERT_NE(toolbar, 0u);
  EXPECT_EQ(qt.window_text(toolbar), "TOOLBAR WINDOW");
  // The frame's procedure lays out its client area on every resize.
  qt.set_window_proc(frame, [](Handle w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) -> std::intptr_t {
    auto& ui = current();
    if (msg != WM_SIZE) return ui.default_window_proc(w, msg, wp, lp);
    Point size = point_of_lparam(lp);
    ui.move_window(toolbar, 0, 0, size.x, 30, true);
    ui.move_window(status, 0, size.y - 20, size.x, 20, true);
    ui.move_window(ui.client_window(), 0, 30, size.x, size.y - 50, true);
    return 0;
  });
  auto* window = static_cast<QWidget*>(qt.frame_widget());
  window->resize(860, 640);
  QApplication::processEvents();
  Rect area = qt.client_rect(frame);
  EXPECT_EQ(qt.window_rect(toolbar), (Rect{0, 0, area.right, 30}));
  EXPECT_EQ(qt.window_rect(status), (Rect{0, area.bottom - 20, area.right, area.bottom}));
  EXPECT_EQ(qt.window_rect(qt.client_window()), (Rect{0, 30, area.right, area.bottom - 20}));
  qt.set_window_proc(frame, nullptr);
  qt.destroy_window(toolbar);
  qt.destroy_window(status);
  window->resize(900, 700);
  QApplication::processEvents();
}

TEST_F(QtWindows, OwnerDrawnButtonsAndComboBoxes) {
  auto& qt = backend();
  Handle button =
      qt.create_control(ControlKind::push_button, child, 105, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, "", 5, 5, 24, 22);
  sent.clear();
  static_cast<QWidget*>(qt.widget_of(button))->grab();
  ASSERT_TRUE(has(WM_DRAWITEM));
  Handle zoom = qt.create_control(ControlKind::combo_box, child, 981, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, "", 40,
                                  5, 150, 24);
  for (const char* row : {"200%", "150%", "100%", "75%", "50%", "25%", "Page Width", "Whole Page"})
    qt.list_add_string(zoom, row);
  qt.combo_set_dropped_width(zoom, 300);
  sent.clear();
  qt.list_set_current(zoom, 6);
  EXPECT_FALSE(has(WM_COMMAND));  // the program's own choice is not announced
  EXPECT_EQ(qt.list_current(zoom), 6);
  EXPECT_EQ(qt.list_text(zoom, 7), "Whole Page");
  auto* combo = static_cast<QComboBox*>(qt.widget_of(zoom));
  QTest::keyClick(combo, Qt::Key_Down);  // taken as a key message first
  Message key;
  ASSERT_TRUE(qt.peek_message(key, true));
  qt.dispatch_message(key);  // the control then moves its selection
  EXPECT_EQ(qt.list_current(zoom), 7);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().wparam, make_wparam(981, CBN_SELCHANGE));
}

TEST_F(QtWindows, DialogsOwnedByTheFrameKeepTheirOwnKeys) {
  auto& qt = backend();
  MessageWindow window;
  window.lines = {"Continue?"};
  window.buttons = {"C&ontinue", "&Cancel"};
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
  QTimer::singleShot(2000, [] {
    if (QWidget* still = QApplication::activeModalWidget()) still->close();
  });
  EXPECT_EQ(qt.run_message_window(window), 0);
  Message m;
  EXPECT_FALSE(qt.peek_message(m, true) && m.message == WM_KEYDOWN);
}

// Keys typed at once while a message comes up reach the program's window
// the keyboard still is in until the window manager hands it over. They are
// the message's: Return answers it, and nothing is left queued for a window
// opened after it. Keys typed before the message was there are let go, not
// kept for the next window nor answering the message unseen.
TEST_F(QtWindows, KeysTypedWhileAMessageComesUpAreItsAndNoLaterWindowsKeys) {
  auto& qt = backend();
  Handle line = qt.create_control(ControlKind::edit, child, 1011, WS_CHILD | WS_VISIBLE | WS_BORDER, "", 5, 5, 200, 22);
  auto* field = static_cast<QWidget*>(qt.widget_of(line));
  struct Case {
    const char* name;
    bool typed_before;  // a key typed before the message, still queued
    platform::BoxButtons buttons;
    int default_result;
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {"ok alone",            false, platform::BoxButtons::ok,        platform::BOX_OK,  platform::BOX_OK},
      {"yes or no, no first", true,  platform::BoxButtons::yes_no,    platform::BOX_NO,  platform::BOX_NO},
      {"ok or cancel",        true,  platform::BoxButtons::ok_cancel, platform::BOX_OK,  platform::BOX_OK},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    field->setFocus();
    if (c.typed_before) QTest::keyClick(field, Qt::Key_P);
    bool answered_by_key = false;
    QTimer::singleShot(0, [field] {
      QTest::keyClicks(field, QStringLiteral("two"));
      QTest::keyClick(field, Qt::Key_Return);
    });
    // Unanswered, the message is closed with its other button.
    QTimer::singleShot(2000, [&answered_by_key] {
      if (QWidget* still = QApplication::activeModalWidget()) {
        answered_by_key = false;
        still->close();
      }
    });
    answered_by_key = true;
    EXPECT_EQ(qt.system_message_box("VLM", "No rate is set.", platform::BoxIcon::information, c.buttons,
                                    c.default_result),
              c.expected);
    EXPECT_TRUE(answered_by_key);
    Message m;
    bool keys_left = false;
    while (qt.peek_message(m, true)) keys_left = keys_left || m.message == WM_KEYDOWN;
    EXPECT_FALSE(keys_left);
    EXPECT_EQ(qt.window_text(line), "");
  }
  qt.destroy_window(line);
}

// A modal child of the program (a message drawn inside the main window) is
// put on top while another window of the desktop has the keyboard (a file
// dialog just closing, say). When the main window is active again the
// message is the active child, above the disabled one it was opened over,
// with the keyboard; the disabled child's own frame takes no click.
TEST_F(QtWindows, AModalChildStaysOnTopWhenTheMainWindowIsActivatedAgain) {
  auto& qt = backend();
  auto* frame = static_cast<QWidget*>(qt.frame_widget());
  auto* area = frame->findChild<QMdiArea*>(QStringLiteral("vlm_client"));
  ASSERT_NE(area, nullptr);
  auto settle = [] {
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    qt.enable_window(child, true);
    qt.bring_to_top(child);
    frame->activateWindow();
    // The keyboard in the child, or on its frame (its title bar clicked).
    if (round == 2)
      static_cast<QWidget*>(qt.child_frame_widget(child))->setFocus();
    else
      qt.set_focus(child);
    settle();
    ASSERT_EQ(qt.active_child(), child);
    auto elsewhere = std::make_unique<QWidget>();
    elsewhere->show();
    elsewhere->activateWindow();
    settle();
    Handle message = qt.create_child_window("TestClass", "VLM", WS_CAPTION | WS_VISIBLE, 20, 20, 200, 100, 9);
    ASSERT_NE(message, 0u);
    qt.enable_window(child, false);
    qt.bring_to_top(message);
    // The program gives the message the keyboard, or the main window is
    // active again before it does.
    if (round == 0) qt.set_focus(message);
    // The other window goes, or the user clicks the main window.
    if (round == 0) elsewhere.reset();
    frame->activateWindow();
    settle();
    auto* message_frame = static_cast<QWidget*>(qt.child_frame_widget(message));
    auto* child_frame = static_cast<QWidget*>(qt.child_frame_widget(child));
    EXPECT_EQ(qt.active_child(), message);
    EXPECT_EQ(static_cast<QWidget*>(area->subWindowList(QMdiArea::StackingOrder).last()), message_frame);
    EXPECT_FALSE(child_frame->isEnabled());
    EXPECT_FALSE(qt.is_enabled(child));
    QWidget* keys = QApplication::focusWidget();
    EXPECT_TRUE(keys != nullptr && (keys == message_frame || message_frame->isAncestorOf(keys)));
    qt.destroy_window(message);
    qt.enable_window(child, true);
    EXPECT_TRUE(child_frame->isEnabled());
    elsewhere.reset();
  }
}

}  // namespace
