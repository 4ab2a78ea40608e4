// Push buttons, yes/no choices and text fields in running forms, driven by
// keys and clicks.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "form_fixture.h"

using namespace platform;

namespace {

// The tests queue keys, clicks and checks, then let run play them through the form. Checks read
// both the field's record and the real widget, so a record that no longer matches the screen is
// noticed.
class FieldKinds : public FormTest {
 public:
  // The cast is unchecked, so the handle must belong to a push button.
  static bool is_default(Handle button) {
    return static_cast<QPushButton*>(screen_backend().widget_of(button))->isDefault();
  }
  static bool checked(Handle radio) { return screen_backend().button_checked(radio); }
};

TEST_F(FieldKinds, AButtonIsPressedByEnterItsHotKeyInEitherCaseOrItsExtraKey) {
  struct press_case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool presses;
  };
  // The hot key is the letter after the ampersand, so M presses "&Menu" and E, though in the
  // caption, does not. Space is refused too, although a Qt push button normally takes it.
  const press_case cases[] = {
      {Qt::Key_Return, Qt::NoModifier, true}, {Qt::Key_M, Qt::NoModifier, true},
      {Qt::Key_M, Qt::ShiftModifier, true},   {Qt::Key_F2, Qt::NoModifier, true},  // the extra key
      {Qt::Key_E, Qt::NoModifier, false},     {Qt::Key_Space, Qt::NoModifier, false},
  };
  for (const auto& c : cases) {
    static std::int16_t pressed;
    // The variable is static and keeps its value between rows, so it is cleared before each button
    // is added.
    pressed = 0;
    std::int16_t slot = add_button(10, 10, "&Menu", 1, &pressed);
    field(slot).part.button.key_code = KEY_F2;
    press(c.key, c.modifiers);
    // A press ends the form by itself; the other rows need Escape to end it. As run returns 1
    // either way, only the pressed variable tells the two apart.
    if (!c.presses) press(Qt::Key_Escape);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(pressed, c.presses ? 1 : 0) << QTest::toString(c.key);
    destroy_form(window, 1);
    window = open_input_window_unnested("Buttons", 1);
  }
}

TEST_F(FieldKinds, OneButtonAtATimeIsTheDefault) {
  std::int16_t view = add_button(10, 10, "V&iew", 1, nullptr);
  std::int16_t print = add_button(110, 10, "P&rint", 1, nullptr);
  std::int16_t close = add_button(210, 10, "C&lose", 1, nullptr);
  // The find functions answer with the button's position, counted from 0.
  EXPECT_EQ(find_view_button(window), 0);
  EXPECT_EQ(find_print_button(window), 1);
  set_default_button(window, 2);
  EXPECT_TRUE(is_default(field(close).control));
  then([&] {
    // Entering the first button takes the default from the one a screen chose.
    EXPECT_TRUE(is_default(field(view).control));
    EXPECT_FALSE(is_default(field(close).control));
    EXPECT_EQ(field(close).focus_state, 0);
  });
  press(Qt::Key_Tab);
  then([&] {
    EXPECT_TRUE(is_default(field(print).control));
    EXPECT_FALSE(is_default(field(view).control));
    set_default_button(window, 1);  // already the default: it stays the only one
    EXPECT_TRUE(is_default(field(print).control));
    EXPECT_EQ(field(view).focus_state + field(close).focus_state, 0);
    // A position of -1 leaves the window with no default button at all.
    set_default_button(window, -1);
    EXPECT_FALSE(is_default(field(print).control));
  });
  press(Qt::Key_Escape);
  run();
  // A new caption also renews the hot key, which is kept in lower case: "&Quit" gives 'q' in place
  // of the 'l' from "C&lose".
  set_button_caption(window, 2, "&Quit");
  EXPECT_EQ(field(close).hot_key, 'q');
  EXPECT_EQ(control_text(field(close).control), "&Quit");
}

// An arrow chooses the button it moves to at once, as a radio button taking
// the focus by keys does: the mark moves with the focus, and leaving the
// field by Tab keeps what the user sees. (The arrows once moved the focus
// only, and Tab silently put the old answer back.)
TEST_F(FieldKinds, LeftAndRightChooseTheButtonTheyMoveTo) {
  static std::int16_t flag;
  // The counter is static so that the handler below can reach it without capturing anything.
  static std::int16_t changes;
  flag = 0;
  changes = 0;
  std::int16_t slot = add_choice(10, &flag);
  field(slot).part.choice.on_change = [](std::int16_t, std::int16_t, input_event*) -> std::int16_t {
    ++changes;
    return 0;
  };
  char text[21] = "";
  std::int16_t after = add_text(50, text, 20);
  Handle yes = field(slot).control;
  Handle no = field(slot).part.choice.no_control;
  // The flag starts at 0, so entering the field puts the focus on the No button, not on the
  // field's first control.
  then([&] {
    EXPECT_EQ(screen_backend().focus(), no);
    EXPECT_EQ(get_status_mode(), 1);
  });
  press(Qt::Key_Left);
  then([&] {
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(checked(yes));
    EXPECT_FALSE(checked(no));
    EXPECT_EQ(field(slot).value, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(screen_backend().focus(), yes);
    EXPECT_EQ(screen_backend().beeps, 0);
  });
  press(Qt::Key_Left);  // already chosen: a beep, nothing changes
  then([&] {
    EXPECT_EQ(screen_backend().beeps, 1);
    EXPECT_EQ(changes, 1);
  });
  press(Qt::Key_Tab);  // left by Tab: the choice stays
  then([&] {
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(field(slot).part.choice.choice, 1);
    EXPECT_TRUE(checked(yes));
    EXPECT_EQ(focused_slot(), after);
  });
  // Back in the field, Right moves from Yes to No and raises the count of changes from 1 to 2;
  // Enter raises it to 3. The Left that only beeped and the Tab that left the field added nothing.
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  press(Qt::Key_Right);
  press(Qt::Key_Return);  // Enter keeps the choice and moves on
  then([&] {
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(checked(no));
    EXPECT_FALSE(checked(yes));
    EXPECT_EQ(changes, 3);            // the arrow's, and Enter taking the flag again
    EXPECT_EQ(field(slot).value, 0);  // ... which changed nothing
    EXPECT_EQ(focused_slot(), after);
  });
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  // No is already chosen, so this Right has nowhere to go and makes the second beep of the test.
  press(Qt::Key_Right);
  then([&] { EXPECT_EQ(screen_backend().beeps, 2); });
  press(Qt::Key_Escape);
  run();
  EXPECT_EQ(flag, 0);
}

// Up and Down choose as Left and Right do, without leaving the
// field; the first letter of a caption, typed alone, chooses it at once, and
// the focus stays.
TEST_F(FieldKinds, UpDownAndACaptionsLetterWorkTheChoice) {
  static std::int16_t flag;
  flag = 0;
  std::int16_t slot = add_choice(10, &flag);
  char text[21] = "";
  // The second field gives the focus somewhere to go, so the checks on focused_slot would show an
  // arrow or letter that left the choice.
  add_text(50, text, 20);
  Handle yes = field(slot).control;
  Handle no = field(slot).part.choice.no_control;
  press(Qt::Key_Up);
  then([&] {
    EXPECT_EQ(focused_slot(), slot);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(checked(yes));
    EXPECT_EQ(screen_backend().focus(), yes);
  });
  press(Qt::Key_Down);
  then([&] {
    EXPECT_EQ(focused_slot(), slot);
    EXPECT_EQ(field(slot).part.choice.choice, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(checked(no));
  });
  press(Qt::Key_Y);
  then([&] {
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(checked(yes));
    EXPECT_EQ(focused_slot(), slot);
    EXPECT_EQ(screen_backend().focus(), yes);
  });
  press(Qt::Key_N);
  then([&] {
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(checked(no));
    EXPECT_EQ(screen_backend().focus(), no);
    EXPECT_EQ(screen_backend().beeps, 0);
  });
  // With Alt a letter is the window's hot key, never a choice.
  press(Qt::Key_Y, Qt::AltModifier);
  // N has just set the flag to 0, so a Y wrongly taken as a choice would show here as 1.
  then([&] { EXPECT_EQ(flag, 0); });
  press(Qt::Key_Escape);
  run();
  EXPECT_EQ(flag, 0);
}

TEST_F(FieldKinds, ClickingTheSecondRadioButtonStoresNoAtOnce) {
  static std::int16_t flag;
  // Starting from yes makes the first click a real change.
  flag = 1;
  char text[21] = "";
  // The text field comes first and has the focus at the start, so the click must both move the
  // focus to the choice and store the answer.
  add_text(10, text, 20);
  std::int16_t slot = add_choice(50, &flag);
  Handle no = field(slot).part.choice.no_control;
  click(no);
  then([&] {
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(checked(no));
    EXPECT_FALSE(checked(field(slot).control));
    // The field's value tells whether the answer changed, not what it is: here it is 1 while the
    // stored flag is 0. The second click on the same button brings it back to 0.
    EXPECT_EQ(field(slot).value, 1);
    EXPECT_EQ(focused_slot(), slot);
    EXPECT_EQ(get_choice_field(window, slot), 0);
  });
  click(no);  // the same value again: no change
  then([&] { EXPECT_EQ(field(slot).value, 0); });
  press(Qt::Key_Escape);
  run();
}

TEST_F(FieldKinds, ATextFieldTellsWhetherItsTextChanged) {
  struct text_case {
    const char* name;
    const char* before;
    int backspaces;
    const char* typed;
    const char* after;
    std::int16_t changed;
  };
  // Change is judged against the text at entry, not by whether keys were pressed: "Smith" loses
  // its h, gets it back and counts as unchanged.
  const text_case cases[] = {
      {"typed back", "Smith", 1, "h", "Smith", 0},
      {"changed", "Smith", 1, "", "Smit", 1},
      {"emptied", "Smith", 5, "", "", 1},
      {"punctuation", "", 0, "Smith & Jones!", "Smith & Jones!", 1},
  };
  for (const auto& c : cases) {
    static char buffer[31];
    // The static buffer still holds the last row's text, so each row writes its own start text
    // before the field is added. Its 31 bytes are 30 characters and the terminator.
    std::strcpy(buffer, c.before);
    std::int16_t slot = add_text(10, buffer, 30);
    char other[31] = "";
    add_text(50, other, 30);
    Handle edit = field(slot).control;
    int end = static_cast<int>(std::strlen(c.before));
    // Puts the caret after the last character with nothing selected, at 5 for "Smith", so that
    // each Backspace removes one character and not a whole selection.
    then([edit, end] { screen_backend().edit_set_selection(edit, end, end); });
    for (int i = 0; i < c.backspaces; ++i) press(Qt::Key_Backspace);
    type(c.typed);
    // Checked before Tab, to show that spaces, the ampersand and the exclamation mark are taken as
    // text and do not move the focus.
    then([&, slot] { EXPECT_EQ(focused_slot(), slot) << c.name; });
    press(Qt::Key_Tab);
    then([&, slot] {
      EXPECT_STREQ(buffer, c.after) << c.name;
      EXPECT_EQ(field(slot).value, c.changed) << c.name;
      EXPECT_EQ(field(slot).focus_state, 2) << c.name;
    });
    press(Qt::Key_Escape);
    run();
    destroy_form(window, 1);
    window = open_input_window_unnested("Text", 1);
  }
}

TEST_F(FieldKinds, AFieldEnteredWithItsTextSelectedIsReplacedByTheFirstKey) {
  char buffer[31] = "Boston";
  std::int16_t slot = add_text(10, buffer, 30);
  // Set before run, because the selection is made when the form enters the field. All six
  // characters of "Boston" are then selected, and the L of "Lima" replaces them.
  field(slot).caret_home = 0;
  Handle edit = field(slot).control;
  then([&] {
    int start = -1, end = -1;
    screen_backend().edit_selection(edit, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
  });
  type("Lima");
  press(Qt::Key_Escape);
  run();
  EXPECT_STREQ(buffer, "Lima");
}

TEST_F(FieldKinds, AFieldWithoutABufferEditsInTheSharedScratchBuffer) {
  // The field is built by hand here, since add_text would give it a buffer. Its text then lives in
  // the one scratch buffer, so it must be read before another use of that buffer overwrites it.
  std::int16_t slot = add_field(FIELD_TEXT, 10, 10, 260, 34);
  create_edit_control(window, slot, "", 240, 0, 1);
  type("memo");
  press(Qt::Key_Escape);
  run();
  EXPECT_EQ(field_text(window, slot), text_scratch_buffer());
  EXPECT_STREQ(text_scratch_buffer(), "memo");
  // The scratch buffer holds 256 bytes with its terminator.
  EXPECT_EQ(field(slot).part.text.text_limit, text_scratch_size - 1);
}

TEST_F(FieldKinds, CtrlZInTheLineEditorPutsBackTheTextOfEntry) {
  char buffer[31] = "Ada";
  std::int16_t slot = add_text(10, buffer, 30);
  type("m");
  then([&] {
    // Code 26 is Ctrl+Z as a control character. The event goes straight to the field's handler,
    // whose answer 1 says it used the key.
    input_event undo;
    undo.type = EVENT_KEY;
    undo.key = 26;
    EXPECT_EQ(field(slot).on_event(window, slot, &undo), 1);
    EXPECT_EQ(control_text(field(slot).control), "Ada");
  });
  press(Qt::Key_Tab);
  press(Qt::Key_Escape);
  run();
  EXPECT_STREQ(buffer, "Ada");
  // With the text of entry put back, the field counts as unchanged although a key was typed.
  EXPECT_EQ(field(slot).value, 0);
}

TEST_F(FieldKinds, TheLayoutCursorAndAWindowTallerThanTheClient) {
  layout_cursor = 40;
  EXPECT_EQ(layout_cursor_add(0), 40);
  // Adding returns the position before the step, so a caller can place an item at 40 and leave the
  // cursor at 65 for the next. Setting returns the new position.
  EXPECT_EQ(layout_cursor_add(25), 40);
  EXPECT_EQ(layout_cursor, 65);
  EXPECT_EQ(layout_cursor_set(12), 12);
  // The content is made 50 taller than the client area, so the window cannot fit. It is then
  // placed at the top, 0, and its bottom equals its full height: the layout cursor plus a margin
  // and the caption.
  layout_cursor = static_cast<std::int16_t>(frame_client_height + 50);
  fit_window_height(window);
  window_record& w = rec(window);
  EXPECT_EQ(w.top, 0);
  EXPECT_EQ(w.bottom, frame_client_height + 50 + metrics_word(8) + caption_height);
  // The saved bottom must follow the new height, and the real window must agree with the record.
  EXPECT_EQ(w.saved_bottom, w.bottom);
  Rect r = screen_backend().window_rect(w.hwnd);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.height(), w.bottom - w.top);
}

}  // namespace
