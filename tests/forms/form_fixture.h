/*
 * Opens a first screen and an input window, lets the test fill that window with fields, and plays
 * a queued script of keys and clicks while the real form loop runs. The add_ builders create a
 * field and append it to the window's form order, which the focus follows. press, type, click and
 * then only queue steps, so a test queues them, with one that ends the form last, before it calls
 * run. Checks that belong between two keys go into then, because run does not return until the
 * form has ended. TearDown destroys the windows that are left and restores the window classes.
 */
#pragma once
// Forms run by their real loop on the Qt backend, with a scripted person at
// the keyboard and mouse (see QtTestBackend::script), and small builders for
// the field kinds a test form needs.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/input.h"
#include "forms/keys.h"
#include "forms/paint.h"
#include "forms/status.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "qt_screen.h"
#include "shell/hooks.h"
#include "shell/memory.h"

class FormTest : public ScreenTest {
 public:
  // The window that the builders and run work on. A test that destroys it and opens another must
  // store the new id here.
  std::int16_t window = -1;
  void SetUp() override {
    ScreenTest::SetUp();
    // Swaps the window classes for those the forms use. TearDown reverses this by registering them
    // again with test_child_proc.
    unregister_screen_window_classes();
    install_screen_windows();
    error_bell_setting = 1;
    // The first window takes id 0, as at start-up, so screens have records.
    ASSERT_EQ(open_first_screen(), 0);
    window = open_input_window_unnested("Donor", 1);
    ASSERT_GT(window, 0);
    // The window is laid out and on the screen, as a person sees it.
    QApplication::processEvents();
    // The counters and the script are cleared after the windows have been opened and shown, so a
    // test counts only what happens from here on.
    auto& qt = screen_backend();
    qt.beeps = 0;
    qt.messages.clear();
    qt.idle_ends = 0;
    qt.script.clear();
    qt.scripted = true;
    current_form = -1;
    status_mode = 4;
  }
  void TearDown() override {
    // The script is stopped and emptied first, so steps left over from a test are not played while
    // its windows are destroyed.
    auto& qt = screen_backend();
    qt.scripted = false;
    qt.script.clear();
    // Goes through the whole table, because a test may have opened further windows. Empty entries
    // are normal: a run with the close flag has already destroyed its own.
    for (std::int16_t i = 0; i < window_table_size; ++i)
      if (window_at(i) != nullptr) destroy_form(i, 1);
    platform::Message drop;
    // Takes the remaining messages off the queue, so none of them reaches the next test.
    while (qt.peek_message(drop, true)) {
    }
    unregister_screen_window_classes();
    register_screen_window_classes(test_child_proc);
    current_form = -1;
    ScreenTest::TearDown();
  }

  static window_record& rec(std::int16_t id) { return *window_at(id); }
  field_record& field(std::int16_t slot) { return *field_at(window, slot); }

  // create_field alone leaves a field outside the form. Appending its slot to the order makes it
  // reachable, and the order of these calls is the order of the fields. The slot goes in as
  // returned, so the kind must be known and a slot free.
  std::int16_t add_field(std::int16_t kind, int left, int top, int right, int bottom) {
    std::int16_t slot = create_field(window, kind, static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                     static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom));
    window_record& w = rec(window);
    w.order[w.field_count++] = slot;
    return slot;
  }
  // The field edits the caller's buffer, which needs limit + 1 bytes and must outlive the field.
  // The edit control is made last, when buffer and limit are known.
  std::int16_t add_text(int top, char* buffer, int limit) {
    std::int16_t slot = add_field(FIELD_TEXT, 10, top, 260, top + 24);
    set_field_text_buffer(window, slot, buffer);
    set_window_property(PROP_TEXT_LIMIT, window, slot, limit);
    create_edit_control(window, slot, buffer, 240, 0, 1);
    return slot;
  }
  // A choice has two radio buttons whose command ids are 2 * slot and 2 * slot + 1 above the base.
  // Slot 3 gets 6 and 7, so ids of different fields do not meet.
  std::int16_t add_choice(int top, std::int16_t* bound) {
    std::int16_t slot = add_field(FIELD_YES_NO, 10, top, 200, top + 24);
    auto& ui = platform::current();
    field_record& f = field(slot);
    f.control = ui.create_control(platform::ControlKind::radio_button, rec(window).hwnd, CMD_BUTTON_BASE + 2 * slot,
                                  platform::WS_CHILD | platform::WS_VISIBLE, "Yes", 20, top, 70, 22);
    f.part.choice.no_control =
        ui.create_control(platform::ControlKind::radio_button, rec(window).hwnd, CMD_BUTTON_BASE + 2 * slot + 1,
                          platform::WS_CHILD | platform::WS_VISIBLE, "No", 100, top, 70, 22);
    // Binding reads the variable into the field's choice. It and the update follow the creation of
    // both controls, so the update finds them in place.
    set_window_property(PROP_CHOICE_BOUND, window, slot, property_value::of_pointer(bound));
    choice_update(window, slot, 0, nullptr);
    return slot;
  }
  // hot_index counts from 0 in the caption with its ampersand included: in "&Done" index 1 is the
  // D. The flag may be null when nobody needs to know of the press.
  std::int16_t add_button(int left, int top, const char* caption, std::int16_t hot_index, std::int16_t* flag) {
    std::int16_t slot = add_field(FIELD_BUTTON, left, top, left + 90, top + 28);
    set_window_property(PROP_CAPTION, window, slot, property_value::of_pointer(caption));
    set_window_property(PROP_BUTTON_HOT_INDEX, window, slot, hot_index);
    set_window_property(PROP_PRESSED_FLAG, window, slot, property_value::of_pointer(flag));
    field(slot).control =
        platform::current().create_control(platform::ControlKind::push_button, rec(window).hwnd, CMD_FIELD_BASE + slot,
                                           platform::WS_CHILD | platform::WS_VISIBLE, caption, left, top, 90, 28);
    return slot;
  }
  // The field owns its lines: they are copied to the heap.
  std::int16_t add_lines(int top, const char* const* lines, int count) {
    std::int16_t slot = add_field(FIELD_TEXT_LINES, 10, top, 200, top + 20);
    set_window_property(PROP_FONT, window, slot, 1);
    // One entry more than the lines is allocated, and calloc leaves it null, so the array ends
    // with a null pointer.
    auto** owned = static_cast<char**>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(char*)));
    for (int i = 0; i < count; ++i) owned[i] = strdup(lines[i]);
    set_window_property(PROP_LINES, window, slot, property_value::of_pointer(owned));
    set_window_property(PROP_LINE_COUNT, window, slot, count);
    return slot;
  }

  // The slot of the field in focus, -1 none.
  std::int16_t focused_slot() const {
    const window_record& w = *window_at(window);
    // current is a position in the form order, not a slot, so it has to be looked up in the order.
    return w.current < 0 ? -1 : w.order[w.current];
  }

  // What the scripted person does (see QtTestBackend).
  static QWidget* focused_widget() { return screen_backend().focused_widget(); }
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    screen_backend().press(key, modifiers);
  }
  static void type(const char* text) { screen_backend().type(text); }
  static void click(platform::Handle control) {
    // The handle is captured when the click is queued, so the control must already exist then.
    screen_backend().click([control] { return control; });
  }
  // The check runs inside run, between the steps around it. Locals it captures by reference must
  // live until run returns.
  static void then(std::function<void()> check) { screen_backend().then(std::move(check)); }
  // Runs the window's form to its end; the result of run_form.
  std::int16_t run(completion_routine completion = nullptr, std::int16_t close_flag = 0) {
    return run_form(window, completion, 0, close_flag, 1);
  }
  // The first line of the last message shown, "" none.
  static std::string last_message() {
    auto& m = screen_backend().messages;
    return m.empty() || m.back().lines.empty() ? std::string() : m.back().lines.front();
  }
  static std::string control_text(platform::Handle control) { return screen_backend().window_text(control); }
  static int caret_of(platform::Handle control) {
    int start = 0, end = 0;
    screen_backend().edit_selection(control, start, end);
    // Without a selection start and end are equal, and either is the caret.
    return end;
  }
  static QImage picture_of(platform::Handle hwnd) {
    return static_cast<QWidget*>(screen_backend().child_frame_widget(hwnd))->grab().toImage();
  }
};
