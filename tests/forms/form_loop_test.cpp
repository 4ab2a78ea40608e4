// The form loop with real keys and clicks: focus moves, refusing fields, the
// completion routine, character filters, field help and menu commands.
#include <QLineEdit>

#include "form_fixture.h"

using namespace platform;

namespace {

// A small form shared by most tests here. Its positions in the form order are name 0, note 1, city
// 2, choice 3 and button 4. The slot members are filled in by build, so they mean nothing before
// it and must be refreshed by another build after the window has been replaced.
class FormLoop : public FormTest {
 public:
  // Holds 40 characters and the terminator, matching the limit build passes. As members of the
  // test object the buffers outlive the form, which TearDown destroys.
  char name[41] = "Ada";
  char city[41] = "Boston";
  std::int16_t married = 1;
  std::int16_t done_pressed = 0;
  std::int16_t name_slot = -1, note_slot = -1, city_slot = -1, choice_slot = -1, done_slot = -1;
  static char note_line[];
  static char* note_lines[];
  // Name, a text-lines note (never focusable), city, a yes/no choice, "&Done".
  void build() {
    name_slot = add_text(10, name, 40);
    note_slot = add_lines(40, note_lines, 1);
    city_slot = add_text(64, city, 40);
    choice_slot = add_choice(96, &married);
    done_slot = add_button(10, 130, "&Done", 1, &done_pressed);
    // The layout cursor must lie below the last field before the layout is finished. The button
    // ends at 130 + 28 = 158, so 170 clears it.
    layout_cursor = 170;
    finish_window_layout(window);
  }
};
char FormLoop::note_line[] = "Where the donor lives:";
char* FormLoop::note_lines[] = {note_line};

// One table drives the whole walk, and each row starts from the focus the row before it left. A
// row inserted in the middle therefore changes what the following rows must expect.
TEST_F(FormLoop, KeysMoveTheFocusInFormOrderAndWrapAround) {
  build();
  struct step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // A pointer to a member, since the slot numbers are known only after build has run.
    std::int16_t FormLoop::*expected;
  };
  // The choice field answers the arrows itself, so they are tried on the
  // others.
  // clang-format off
  const step steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, &FormLoop::city_slot},       // the note is passed over
      {Qt::Key_Backtab, Qt::ShiftModifier, &FormLoop::name_slot},
      {Qt::Key_Backtab, Qt::ShiftModifier, &FormLoop::done_slot}, // wraps to the last
      {Qt::Key_Down, Qt::NoModifier, &FormLoop::name_slot},       // and back to the first
      {Qt::Key_Down, Qt::NoModifier, &FormLoop::city_slot},
      {Qt::Key_Return, Qt::NoModifier, &FormLoop::choice_slot},
      {Qt::Key_Backtab, Qt::ShiftModifier, &FormLoop::city_slot},  // Up would be a choice here
      {Qt::Key_Up, Qt::NoModifier, &FormLoop::name_slot},
      {Qt::Key_Up, Qt::NoModifier, &FormLoop::done_slot},
      {Qt::Key_Left, Qt::NoModifier, &FormLoop::choice_slot},     // Left moves on from a button
  };
  // clang-format on
  then([&] { EXPECT_EQ(focused_slot(), name_slot); });
  // Keys and checks are queued alternately, so the effect of one key is checked before the next is
  // played. Nothing happens until run is called below.
  for (const auto& s : steps) {
    press(s.key, s.modifiers);
    then([this, s] {
      EXPECT_EQ(focused_slot(), this->*s.expected) << QTest::toString(s.key);
      field_record& f = field(focused_slot());
      // The Windows focus follows: an edit or button control, or the radio
      // button of the choice made.
      Handle expected_control =
          f.kind == FIELD_YES_NO && f.part.choice.choice == 0 ? f.part.choice.no_control : f.control;
      // The form's own focus and the window focus are kept separately, so both are checked.
      // married is 1, so the choice field is expected to have its Yes button focused.
      EXPECT_EQ(screen_backend().focus(), expected_control) << QTest::toString(s.key);
    });
  }
  press(Qt::Key_Escape);
  EXPECT_EQ(run(), 1);
  // Escape ended the form, and that must not count as pressing the button.
  EXPECT_EQ(done_pressed, 0);
  EXPECT_EQ(current_form, -1);
}

// With a single focusable field the search goes past the note and comes back to where it began.
// The field is still left and entered again, so its enter routine runs twice: at the start of the
// form and after Tab.
TEST_F(FormLoop, TheOnlyFocusableFieldIsLeftAndEnteredAgainByTab) {
  add_lines(10, note_lines, 1);
  std::int16_t slot = add_text(40, name, 40);
  // Static because the routine is a plain function pointer and cannot capture locals. It is set to
  // 0 separately, since a static's initial value is not applied again if the test is repeated.
  static int enters;
  enters = 0;
  set_window_property(PROP_BEFORE_ENTER, window, slot,
                      property_value::of_routine(+[](std::int16_t, std::int16_t, input_event*) -> std::int16_t {
                        ++enters;
                        // Zero lets the entry go ahead; a nonzero result from this routine refuses
                        // it.
                        return 0;
                      }));
  press(Qt::Key_Tab);
  then([&] {
    EXPECT_EQ(focused_slot(), slot);
    EXPECT_EQ(enters, 2);
  });
  press(Qt::Key_Escape);
  run();
}

std::int16_t refuse_until_allowed(std::int16_t, std::int16_t, input_event*);
bool leaving_allowed = false;
int leave_checks = 0;
// A leave routine answers the other way round from a before-enter routine: 0 keeps the focus in
// the field and 1 lets it go. Its switch and counter are globals because a plain function has no
// access to the fixture.
std::int16_t refuse_until_allowed(std::int16_t, std::int16_t, input_event*) {
  ++leave_checks;
  return leaving_allowed ? 1 : 0;
}

// Tab, a click on another control and Escape are three ways out, and each asks the leave routine.
// Even the click must end with the window focus back in the name field.
TEST_F(FormLoop, AFieldThatRefusesToBeLeftKeepsTheFocusAndTheFormOpen) {
  build();
  leaving_allowed = false;
  leave_checks = 0;
  set_window_property(PROP_AFTER_LEAVE, window, name_slot, property_value::of_routine(refuse_until_allowed));
  press(Qt::Key_Tab);
  click(field(done_slot).control);
  press(Qt::Key_Escape);
  then([&] {
    EXPECT_EQ(focused_slot(), name_slot);
    EXPECT_EQ(screen_backend().focus(), field(name_slot).control);
    EXPECT_EQ(rec(window).done, 0);  // Escape was refused and done cleared again
    EXPECT_GE(leave_checks, 3);
    leaving_allowed = true;
  });
  press(Qt::Key_Tab);
  then([&] { EXPECT_EQ(focused_slot(), city_slot); });
  // By now the focus is in the city field, which has no leave routine, so Escape is accepted at
  // once.
  press(Qt::Key_Escape);
  EXPECT_EQ(run(), 1);
}

int completions = 0;
// A completion routine that returns 0 keeps the form open, and 1 lets it end. The first call gives
// 0 and the second 1.
std::int16_t agree_the_second_time() { return ++completions >= 2 ? 1 : 0; }

TEST_F(FormLoop, EscapeAndButtonsEndTheFormThroughTheCompletionRoutine) {
  build();
  completions = 0;
  press(Qt::Key_Escape);  // the completion routine says no
  then([&] {
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(rec(window).done, 0);
    EXPECT_EQ(focused_slot(), -1);  // the field was left for the ending
  });
  // Enter confirms the choice and moves on to the button; on the button it
  // presses it.
  press(Qt::Key_Tab);
  // After the refused ending no field has the focus, so the first Tab enters the name, this one
  // the city and the next the choice. Enter then moves to the button, and Enter again presses it.
  press(Qt::Key_Tab);
  press(Qt::Key_Tab);
  press(Qt::Key_Return);
  then([&] { EXPECT_EQ(focused_slot(), done_slot); });
  press(Qt::Key_Return);
  // The handle is copied now because the record is destroyed during run and cannot be asked
  // afterwards.
  Handle hwnd = rec(window).hwnd;
  EXPECT_EQ(run(agree_the_second_time, 1), 1);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(done_pressed, 1);
  EXPECT_EQ(window_at(window), nullptr);  // the close flag destroyed the form
  EXPECT_FALSE(screen_backend().is_window(hwnd));
}

TEST_F(FormLoop, HotKeysClicksAndTheCloseBoxEndTheForm) {
  // One way of ending the form. act queues its steps, and pressed is the flag value expected
  // afterwards. The first row ends the form with a click on the button; the hot key itself is
  // tried after the table.
  struct way {
    const char* name;
    std::function<void(FormLoop&)> act;
    std::int16_t pressed;
  };
  // clang-format off
  const way ways[] = {
      {"hot key d on the button", [](FormLoop& t) {
         t.click(t.field(t.done_slot).control);
       }, 1},
      {"close box", [](FormLoop& t) {
         // Closing the frame must end the form with result 1 but leave the button's flag at 0.
         then([&t] { static_cast<QWidget*>(screen_backend().child_frame_widget(t.rec(t.window).hwnd))->close(); });
       }, 0},
  };
  // clang-format on
  for (const auto& w : ways) {
    build();
    done_pressed = 0;
    w.act(*this);
    EXPECT_EQ(run(), 1) << w.name;
    EXPECT_EQ(done_pressed, w.pressed) << w.name;
    // Without the close flag the window stays for its owner.
    ASSERT_NE(window_at(window), nullptr) << w.name;
    // The finished form is replaced by a new window, and build at the top of the loop fills it and
    // refreshes the slot numbers.
    destroy_form(window, 1);
    window = open_input_window_unnested("Donor", 1);
  }
  // The hot key is tried with the focus on the button: three Tabs lead from the name over city and
  // choice to it. In the name field the same key would be typed as text.
  build();
  done_pressed = 0;
  press(Qt::Key_Tab);
  press(Qt::Key_Tab);
  press(Qt::Key_Tab);
  then([&] { EXPECT_EQ(focused_slot(), done_slot); });
  press(Qt::Key_D, Qt::ShiftModifier);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(done_pressed, 1);
}

TEST_F(FormLoop, AClickMovesTheFocusUnlessTheFieldRefusesIt) {
  build();
  // Static so that the routine below, which captures nothing, can read it while the queued check
  // changes it between the two clicks.
  static bool city_open;
  city_open = false;
  set_window_property(PROP_BEFORE_ENTER, window, city_slot,
                      property_value::of_routine(
                          +[](std::int16_t, std::int16_t, input_event*) -> std::int16_t { return city_open ? 0 : 1; }));
  click(field(city_slot).control);
  then([&] {
    EXPECT_EQ(focused_slot(), name_slot);
    // The click lands on the city's control, so the refusal also has to bring the window focus
    // back to the name.
    EXPECT_EQ(screen_backend().focus(), field(name_slot).control);
    city_open = true;
  });
  click(field(city_slot).control);
  then([&] {
    EXPECT_EQ(focused_slot(), city_slot);
    EXPECT_EQ(screen_backend().focus(), field(city_slot).control);
  });
  press(Qt::Key_Escape);
  run();
}

// move_focus is called directly, without the loop. The count is checked before run, because
// starting the form tries the fields again. Three fields give three tries and the result 0, so the
// search does not circle forever.
TEST_F(FormLoop, TheFocusSearchStopsAfterOneCycleWhenEveryFieldRefuses) {
  static int tries;
  tries = 0;
  auto refuse = +[](std::int16_t, std::int16_t, input_event*) -> std::int16_t {
    ++tries;
    return 1;  // before_enter nonzero: on_enter is skipped
  };
  for (int i = 0; i < 3; ++i) {
    std::int16_t slot = add_text(10 + 30 * i, name, 40);
    set_window_property(PROP_BEFORE_ENTER, window, slot, property_value::of_routine(refuse));
  }
  input_event none;
  EXPECT_EQ(move_focus(window, 1, &none, 0), 0);
  EXPECT_EQ(tries, 3);
  press(Qt::Key_Escape);
  // Escape must still end a form in which no field would take the focus.
  EXPECT_EQ(run(), 1);
}

// The filter is asked about one character and returns nonzero to accept it.
int digits_only(int c) { return c >= '0' && c <= '9'; }

// A refused character costs one beep and is left out, while the others stay. From "$1,234.5%" the
// dollar and percent signs are dropped: two beeps, seven characters left and the caret at 7.
TEST_F(FormLoop, RefusedCharactersBeepAndLeaveTextAndCaretAsTheyWere) {
  struct filter_case {
    const char* name;
    std::int16_t kind;
    const char* before;
    const char* typed;  // typed at the end of the text
    const char* after;
    int caret;
    int beeps;
  };
  const filter_case cases[] = {
      {"integer", FIELD_INTEGER, "", "12a", "12", 2, 1},
      {"integer with commas and sign", FIELD_INTEGER, "", "-1,250", "-1,250", 6, 0},
      {"real", FIELD_REAL, "", "$1,234.5%", "1,234.5", 7, 2},
      {"text of digits", FIELD_TEXT, "40", "1x2", "4012", 4, 1},
  };
  for (const auto& c : cases) {
    static char buffer[41];
    std::strcpy(buffer, c.before);
    std::int16_t slot = add_field(c.kind, 10, 10, 260, 34);
    field_record& f = field(slot);
    // Only the text field needs a filter set here. The number kinds are given none, so what they
    // refuse follows from the kind alone.
    if (c.kind == FIELD_TEXT) {
      set_field_text_buffer(window, slot, buffer);
      set_window_property(PROP_TEXT_LIMIT, window, slot, 40);
      f.part.text.char_filter = digits_only;
    } else {
      // Only the keystroke loop is tried here: the field takes the focus and
      // lets its control edit.
      f.on_enter = +[](std::int16_t, std::int16_t, input_event*) -> std::int16_t { return 1; };
    }
    create_edit_control(window, slot, buffer, 240, 0, 1);
    Handle edit = f.control;
    screen_backend().beeps = 0;
    int end = static_cast<int>(std::strlen(c.before));
    // Puts the caret behind the existing text, so that typing after "40" appends and gives "4012".
    then([edit, end] { screen_backend().edit_set_selection(edit, end, end); });
    type(c.typed);
    then([&c, edit] {
      EXPECT_EQ(control_text(edit), c.after) << c.name;
      EXPECT_EQ(caret_of(edit), c.caret) << c.name;
      EXPECT_EQ(screen_backend().beeps, c.beeps) << c.name;
    });
    press(Qt::Key_Escape);
    run();
    destroy_form(window, 1);
    window = open_input_window_unnested("Donor", 1);
  }
}

// The filter refuses all three letters, so nothing of the paste remains. Instead of an empty
// control the buffer's "2026" returns, fully selected from 0 to 4, with one beep for the whole
// paste and not one per letter.
TEST_F(FormLoop, PastedTextWithNothingToKeepBringsBackTheFieldsText) {
  std::strcpy(name, "2026");
  std::int16_t slot = add_text(10, name, 40);
  field(slot).part.text.char_filter = digits_only;
  Handle edit = field(slot).control;
  then([edit] {
    // A paste replaces the whole text at once.
    static_cast<QLineEdit*>(screen_backend().widget_of(edit))->selectAll();
    static_cast<QLineEdit*>(screen_backend().widget_of(edit))->insert("abc");
  });
  then([edit] {
    EXPECT_EQ(control_text(edit), "2026");
    int start = -1, end = -1;
    screen_backend().edit_selection(edit, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(screen_backend().beeps, 1);
  });
  press(Qt::Key_Escape);
  run();
}

// F1 reaches the help in two steps: it arrives as menu command 127, whose handler calls
// field_help, and that passes on the help id of the field in focus, 412 for the city. Ctrl+S
// arrives as command 100.
TEST_F(FormLoop, KeysThatMeanNothingBeepAndF1AsksForTheFieldsHelp) {
  build();
  set_window_property(PROP_HELP_ID, window, city_slot, 412);
  // Static so that the hooks, which capture nothing, can record into them. They are cleared below
  // for a repeated run.
  static std::vector<int> topics;
  static std::vector<int> commands;
  topics.clear();
  commands.clear();
  forms_hooks().show_help = [](std::int16_t id) { topics.push_back(id); };
  forms_hooks().menu_command = [](std::int16_t id) {
    commands.push_back(id);
    if (id == 127) field_help();
  };
  press(Qt::Key_Tab);
  press(Qt::Key_F1);
  press(Qt::Key_S, Qt::ControlModifier);
  press(Qt::Key_PageDown);
  then([&] {
    EXPECT_EQ(topics, std::vector<int>{412});
    EXPECT_EQ(commands, (std::vector<int>{127, 100}));
    EXPECT_EQ(screen_backend().beeps, 1);  // PgDn outside a view
  });
  press(Qt::Key_Escape);
  run();
}

TEST_F(FormLoop, AKeyWhileTheFormIsDoneArrivesAsEscape) {
  build();
  then([&] {
    rec(window).done = 1;  // set by a routine that is not the loop itself
    // Sent straight to the widget instead of being queued, because the test itself plays this
    // step.
    QTest::keyClick(focused_widget(), Qt::Key_Tab);
  });
  input_event event;
  // The loop is not running, so the test does its part by hand: it names the current form, runs
  // the first queued step and removes it before asking for a key. The Tab must then come out as
  // Escape.
  current_form = window;
  screen_backend().script.front()();
  screen_backend().script.pop_front();
  get_next_key(&event);
  EXPECT_EQ(event.type, EVENT_KEY);
  EXPECT_EQ(event.key, KEY_ESC);
}

// Trimming cuts the form back to a marked field count and layout cursor, so that its tail can be
// built anew while the form is running.
TEST_F(FormLoop, TrimmingTheCurrentFieldMovesTheFocusToTheLastRemaining) {
  build();
  static std::int16_t mark_count, mark_cursor;
  then([&] {
    // Position 3 is the choice field. A mark of 2 keeps name and note, so the field in focus is
    // among those removed and its slot becomes free.
    focus_field(window, 3, nullptr);
    mark_count = 2;
    mark_cursor = 70;
    // The tail from the city on is rebuilt shorter: only a new button.
    mark_form_fields(window, &mark_count, &mark_cursor, 1);
    EXPECT_EQ(rec(window).current, -1);
    EXPECT_EQ(rec(window).target, 3);
    EXPECT_EQ(rec(window).field_count, 2);
    EXPECT_EQ(layout_cursor, 70);
    EXPECT_EQ(field_slot_is_free(window, choice_slot), 1);
    add_button(10, 70, "&Next", 1, nullptr);
    layout_cursor = 100;
    finish_window_layout(window);
    // The new button is the third field, at position 2. The remembered target 3 now lies past the
    // end, so finishing the layout puts the focus on the last field instead.
    EXPECT_EQ(rec(window).current, 2);
  });
  press(Qt::Key_Escape);
  run();
}

TEST_F(FormLoop, FieldPositionsOfSlotsOutsideTheOrder) {
  build();
  // Created without add_field, so it has a slot but no place in the form order. For such a slot
  // field_position gives the field count, 5 here, while field_position_of_slot gives -1; callers
  // must test for the right one.
  std::int16_t loose = create_field(window, FIELD_TEXT_LINES, 0, 0, 10, 10);
  EXPECT_EQ(field_position(window, loose), rec(window).field_count);
  EXPECT_EQ(field_position_of_slot(window, loose), -1);
  EXPECT_EQ(field_position_of_slot(window, city_slot), 2);
}

// With nothing to focus, run_form returns 0 instead of 1 without waiting for a key, so no script
// is needed. The close flag is still honoured and the window is gone afterwards.
TEST_F(FormLoop, AFormWithoutFieldsIsNotRunAndIsClosedWhenAsked) {
  EXPECT_EQ(run_form(window, nullptr, 0, 1, 0), 0);
  EXPECT_EQ(window_at(window), nullptr);
  EXPECT_EQ(current_form, -1);
}

}  // namespace
