// Keys and commands through the real message pump: Qt key events and clicks on
// real child windows and controls, read back as the form loop reads them.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "forms/keys.h"
#include "forms/windows.h"
#include "qt_screen.h"

using namespace platform;

namespace {

class Pump : public ScreenTest {
 protected:
  std::int16_t window = -1;
  Handle hwnd = 0;
  void SetUp() override {
    ScreenTest::SetUp();
    window = open_input_window_unnested("Keys", 1);
    ASSERT_GE(window, 0);
    hwnd = window_table[window]->hwnd;
    Message drop;
    while (screen_backend().peek_message(drop, true)) {
    }
  }
  // The next message for which `wanted` holds; others are dispatched.
  template <class Wanted>
  Message next(Wanted wanted) {
    auto& qt = screen_backend();
    Message m;
    for (int guard = 0; guard < 100 && qt.peek_message(m, true); ++guard) {
      if (wanted(m)) return m;
      qt.dispatch_message(m);
    }
    ADD_FAILURE() << "no such message";
    return {};
  }
  // Shift, Ctrl and Alt make key messages of their own, as under Windows; they
  // give no form event and are passed over here.
  static bool is_key(const Message& m) {
    return m.message == WM_KEYDOWN && m.wparam != VK_SHIFT && m.wparam != VK_CONTROL && m.wparam != VK_MENU;
  }
  static bool is_command(const Message& m) { return m.message == WM_COMMAND; }
};

struct key_case {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::int16_t plain;  // key code in a field without an edit control
  std::int16_t edit;   // key code in an edit field (0: the edit control's key)
};
const key_case key_cases[] = {
    {Qt::Key_Tab, Qt::NoModifier, KEY_TAB, KEY_TAB},
    {Qt::Key_Backtab, Qt::ShiftModifier, KEY_BACKTAB, KEY_BACKTAB},
    {Qt::Key_Return, Qt::NoModifier, KEY_ENTER, KEY_ENTER},
    {Qt::Key_Enter, Qt::KeypadModifier, KEY_ENTER, KEY_ENTER},
    {Qt::Key_Escape, Qt::NoModifier, KEY_ESC, KEY_ESC},
    {Qt::Key_Up, Qt::NoModifier, KEY_UP, KEY_UP},
    {Qt::Key_Down, Qt::NoModifier, KEY_DOWN, KEY_DOWN},
    {Qt::Key_PageUp, Qt::NoModifier, KEY_PGUP, KEY_PGUP},
    {Qt::Key_PageDown, Qt::NoModifier, KEY_PGDN, KEY_PGDN},
    {Qt::Key_Space, Qt::NoModifier, KEY_SPACE, 0},
    {Qt::Key_Home, Qt::NoModifier, KEY_HOME, 0},
    {Qt::Key_End, Qt::NoModifier, KEY_END, 0},
    {Qt::Key_Left, Qt::NoModifier, KEY_LEFT, 0},
    {Qt::Key_Right, Qt::NoModifier, KEY_RIGHT, 0},
    {Qt::Key_Insert, Qt::NoModifier, KEY_INSERT, 0},
    {Qt::Key_Delete, Qt::NoModifier, KEY_DELETE, 0},
    {Qt::Key_Backspace, Qt::NoModifier, KEY_DELETE, 0},
    {Qt::Key_F2, Qt::NoModifier, KEY_F2, 0},
    {Qt::Key_M, Qt::ShiftModifier, 'm', 0},
    {Qt::Key_7, Qt::NoModifier, '7', 0},
    {Qt::Key_Comma, Qt::NoModifier, 0, 0},
    // Punctuation whose character code equals a named key's code.
    {Qt::Key_Dollar, Qt::NoModifier, 0, 0},     // 0x24 Home
    {Qt::Key_Ampersand, Qt::NoModifier, 0, 0},  // 0x26 Up
    {Qt::Key_ParenLeft, Qt::NoModifier, 0, 0},  // 0x28 Down
    {Qt::Key_Period, Qt::NoModifier, 0, 0},     // 0x2E Delete
};

TEST_F(Pump, KeysOfChildWindowsAndEditControlsBecomeKeyCodes) {
  auto& qt = screen_backend();
  Handle edit = qt.create_control(ControlKind::edit, hwnd, CMD_FIELD_BASE + 0, WS_CHILD | WS_VISIBLE | WS_BORDER, "",
                                  10, 10, 200, 24);
  auto* canvas = static_cast<QWidget*>(qt.widget_of(hwnd));
  auto* line = static_cast<QWidget*>(qt.widget_of(edit));
  for (const auto& c : key_cases) {
    for (bool in_edit : {false, true}) {
      QTest::keyClick(in_edit ? line : canvas, c.key, c.modifiers);
      Message m = next(is_key);
      EXPECT_EQ(m.window, in_edit ? edit : hwnd);
      EXPECT_EQ(key_code_of(m, in_edit), in_edit ? c.edit : c.plain) << QTest::toString(c.key) << " edit " << in_edit;
    }
  }
}

TEST_F(Pump, AnEditControlEditsOnlyTheKeysDispatchedToIt) {
  auto& qt = screen_backend();
  Handle edit = qt.create_control(ControlKind::edit, hwnd, CMD_FIELD_BASE + 4, WS_CHILD | WS_VISIBLE | WS_BORDER, "12",
                                  10, 10, 200, 24);
  auto* line = static_cast<QLineEdit*>(qt.widget_of(edit));
  qt.edit_set_selection(edit, 2, 2);
  QTest::keyClicks(line, "3a");
  EXPECT_EQ(qt.window_text(edit), "12");  // not yet: the keys wait in the queue
  Message three = next(is_key);
  qt.dispatch_message(three);
  Message a = next(is_key);  // taken but not dispatched: the control never sees it
  (void)a;
  EXPECT_EQ(qt.window_text(edit), "123");
  // The change reached the parent at once as EN_UPDATE, and the screen's
  // procedure passed it on to the frame as a field command.
  Message update = next(is_command);
  EXPECT_EQ(update.window, qt.frame_window());
  EXPECT_EQ(low_word(update.wparam), CMD_FIELD_BASE + 4);
  EXPECT_EQ(high_word(update.wparam), EN_UPDATE);
  EXPECT_EQ(static_cast<Handle>(update.lparam), edit);
  EXPECT_EQ(range_of_command(low_word(update.wparam)), command_range::field);
  EXPECT_EQ(slot_of_command(low_word(update.wparam)), 4);
  // Left moves the caret inside the control and makes no form event.
  QTest::keyClick(line, Qt::Key_Left);
  Message left = next(is_key);
  EXPECT_EQ(key_code_of(left, true), 0);
  qt.dispatch_message(left);
  int start = 0, end = 0;
  qt.edit_selection(edit, start, end);
  EXPECT_EQ(start, 2);
}

TEST_F(Pump, ButtonsAndRadioButtonsSendCommandsInTheirRanges) {
  auto& qt = screen_backend();
  Handle button = qt.create_control(ControlKind::push_button, hwnd, CMD_FIELD_BASE + 7, WS_CHILD | WS_VISIBLE, "&Done",
                                    10, 40, 80, 26);
  Handle yes = qt.create_control(ControlKind::radio_button, hwnd, CMD_BUTTON_BASE + 2 * 5, WS_CHILD | WS_VISIBLE, "Yes",
                                 10, 80, 60, 20);
  Handle no = qt.create_control(ControlKind::radio_button, hwnd, CMD_BUTTON_BASE + 2 * 5 + 1, WS_CHILD | WS_VISIBLE,
                                "No", 80, 80, 60, 20);
  qt.button_set_check(yes, true);
  struct row {
    Handle control;
    int id;
    command_range range;
    std::int16_t slot;
  };
  const row rows[] = {{button, 1007, command_range::field, 7},
                      {no, 2011, command_range::choice, 5},
                      {yes, 2010, command_range::choice, 5}};
  for (const auto& r : rows) {
    QTest::mouseClick(static_cast<QWidget*>(qt.widget_of(r.control)), Qt::LeftButton);
    Message press = next([](const Message& m) { return m.message == WM_LBUTTONDOWN; });
    EXPECT_EQ(press.window, r.control);
    qt.dispatch_message(press);
    Message command = next(is_command);
    EXPECT_EQ(low_word(command.wparam), r.id);
    EXPECT_EQ(high_word(command.wparam), BN_CLICKED);
    EXPECT_EQ(range_of_command(r.id), r.range);
    EXPECT_EQ(slot_of_command(r.id), r.slot);
  }
  // The radio buttons keep the marks the program gave them.
  EXPECT_TRUE(qt.button_checked(yes));
  EXPECT_FALSE(qt.button_checked(no));
  EXPECT_EQ(range_of_command(999), command_range::menu);
  EXPECT_EQ(range_of_command(5000), command_range::choice);
  EXPECT_EQ(range_of_command(5001), command_range::other);
}

TEST_F(Pump, AcceleratorsArriveAtTheFrameAsMenuCommands) {
  auto& qt = screen_backend();
  auto* canvas = static_cast<QWidget*>(qt.widget_of(hwnd));
  struct row {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int command;
  };
  // clang-format off
  const row rows[] = {{Qt::Key_1, Qt::AltModifier, 0},      {Qt::Key_4, Qt::AltModifier, 3},
                      {Qt::Key_A, Qt::ControlModifier, 132}, {Qt::Key_C, Qt::ControlModifier, 122},
                      {Qt::Key_N, Qt::ControlModifier, 146}, {Qt::Key_O, Qt::ControlModifier, 101},
                      {Qt::Key_P, Qt::ControlModifier, 133}, {Qt::Key_S, Qt::ControlModifier, 100},
                      {Qt::Key_F1, Qt::NoModifier, 127}};
  // clang-format on
  for (const auto& r : rows) {
    QTest::keyClick(canvas, r.key, r.modifiers);
    Message key = next(is_key);
    ASSERT_TRUE(qt.translate_accelerator(qt.frame_window(), accelerator_table(), key));
    Message command = next(is_command);
    EXPECT_EQ(command.window, qt.frame_window());
    EXPECT_EQ(low_word(command.wparam), r.command);
    EXPECT_EQ(high_word(command.wparam), 0);  // the frame cleared the accelerator mark
  }
  QTest::keyClick(canvas, Qt::Key_S);
  EXPECT_FALSE(qt.translate_accelerator(qt.frame_window(), accelerator_table(), next(is_key)));
}

TEST_F(Pump, ANestedLoopRunsInsideATimerMessageAndTheOuterLoopGoesOn) {
  auto& qt = screen_backend();
  static int nested_seen = 0;
  static std::uintptr_t nested_key = 0;
  nested_seen = 0;
  qt.set_window_proc(hwnd, [](Handle w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) -> std::intptr_t {
    auto& ui = current();
    if (msg == WM_TIMER && wp == 10101) {
      ui.kill_timer(w, 10101);
      // A form opened from a handler runs its own loop on the same queue.
      QTimer::singleShot(0, [w] {
        QTest::keyClick(static_cast<QWidget*>(screen_backend().widget_of(w)), Qt::Key_Escape);
      });
      Message m;
      while (ui.get_message(m)) {
        if (m.message == WM_KEYDOWN) {
          nested_key = m.wparam;
          ++nested_seen;
          break;
        }
        ui.dispatch_message(m);
      }
      ui.post_message(w, WM_USER + 1, 0, 0);
      return 0;
    }
    return ui.default_window_proc(w, msg, wp, lp);
  });
  qt.set_timer(hwnd, 10101, 10);
  Message m;
  bool timer = false, after = false;
  while (!after && qt.get_message(m)) {
    if (m.message == WM_TIMER) timer = true;
    if (m.message == WM_USER + 1) after = true;
    qt.dispatch_message(m);
  }
  EXPECT_TRUE(timer);
  EXPECT_EQ(nested_seen, 1);
  EXPECT_EQ(nested_key, VK_ESCAPE);
  qt.set_window_proc(hwnd, test_child_proc);
}

TEST_F(Pump, ClosingAChildWindowIsAMessageNotADestruction) {
  auto& qt = screen_backend();
  auto* frame = static_cast<QWidget*>(qt.child_frame_widget(hwnd));
  frame->close();
  Message m = next([](const Message& x) { return x.message == WM_CLOSE; });
  EXPECT_EQ(m.window, hwnd);
  qt.dispatch_message(m);  // the screens' procedure only ends the form
  EXPECT_TRUE(qt.is_window(hwnd));
}

}  // namespace
