// The window table on the real Qt backend: sizes of every window type in the
// four resolution classes, the fatal eleventh window, attributes.
#include <QMdiSubWindow>
#include <QWidget>
#include <cstring>

#include "forms/windows.h"
#include "qt_screen.h"

// It stands outside the unnamed namespace because the shared header declares it and the picture
// tests call it too.
std::intptr_t test_child_proc(platform::Handle window, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam) {
  auto& ui = platform::current();
  if (message == platform::WM_COMMAND) {
    // The command is posted, not sent: it waits in the queue, and the control's window gets its
    // answer before the frame acts on it.
    ui.post_message(ui.frame_window(), message, wparam, lparam);
    return 0;
  }
  // A close request is swallowed, so the child cannot vanish while its record is still in the
  // table; these tests close through close_window.
  if (message == platform::WM_CLOSE) return 0;
  return ui.default_window_proc(window, message, wparam, lparam);
}

namespace {

// The fixture's set-up applies before each test: resolution class 3, which means a client of 1016
// by 668, cleared hooks and no main list window.
class WindowTable : public ScreenTest {};

// Expected bounds worked by hand from the screen layout words of each class,
// with the client 8 pixels narrower than the frame (632, 792, 1016, 1272) and
// position code 1 (top 96); the height is the first height 37 plus the caption.
struct size_case {
  // Resolution class counted from 1 to 4; use_class subtracts one to index its table.
  int cls;
  std::int16_t type;
  std::int16_t width_word;  // requested width for types 3, 6, 8; else -1
  // The caption height is known only once the backend runs, so the bottom is kept without it and
  // the test adds it.
  int left, top, right, bottom_without_caption;
  const char* window_class;
};
// Most rows are centred: an input window in class 1 is 550 wide, so left is (632 - 550) / 2 = 41
// and right 591. An odd remainder rounds up, as for the main list in class 1, where (632 - 585) /
// 2 = 23.5 gives 24. Calculator windows are not centred: 400 wide in class 1 they stand at 80, not
// 116.
const size_case size_cases[] = {
    {1, WINDOW_INPUT, -1, 41, 96, 591, 133, "VLMWinClass"},
    {2, WINDOW_INPUT, -1, 51, 96, 741, 133, "VLMWinClass"},
    {3, WINDOW_INPUT, -1, 68, 96, 948, 133, "VLMWinClass"},
    {4, WINDOW_INPUT, -1, 86, 96, 1186, 133, "VLMWinClass"},
    {1, WINDOW_OPTION_LIST, -1, 41, 96, 591, 133, "VLMWinClass"},
    {3, WINDOW_OPTION_LIST, -1, 68, 96, 948, 133, "VLMWinClass"},
    {1, WINDOW_HELP, -1, 10, 96, 622, 133, "VLMHelpWinClass"},
    {2, WINDOW_HELP, -1, 88, 96, 704, 133, "VLMHelpWinClass"},
    {3, WINDOW_HELP, -1, 196, 96, 820, 133, "VLMHelpWinClass"},
    {4, WINDOW_HELP, -1, 320, 96, 952, 133, "VLMHelpWinClass"},
    {1, WINDOW_MESSAGE, 300, 166, 96, 466, 133, "VLMWinClass"},
    {3, WINDOW_MESSAGE, 300, 358, 96, 658, 133, "VLMWinClass"},
    {1, WINDOW_PRINT_LIST, -1, 141, 96, 491, 133, "VLMWinClass"},
    {2, WINDOW_PRINT_LIST, -1, 176, 96, 616, 133, "VLMWinClass"},
    {3, WINDOW_PRINT_LIST, -1, 228, 96, 788, 133, "VLMWinClass"},
    {4, WINDOW_PRINT_LIST, -1, 286, 96, 986, 133, "VLMWinClass"},
    {1, WINDOW_CALCULATOR, 400, 80, 96, 480, 133, "VLMWinClass"},
    {4, WINDOW_CALCULATOR, 400, 160, 96, 560, 133, "VLMWinClass"},
    {1, WINDOW_MAIN_LIST, -1, 24, 96, 609, 133, "VLMMainWinClass"},
    {2, WINDOW_MAIN_LIST, -1, 31, 96, 761, 133, "VLMMainWinClass"},
    {3, WINDOW_MAIN_LIST, -1, 38, 96, 978, 133, "VLMMainWinClass"},
    {4, WINDOW_MAIN_LIST, -1, 51, 96, 1221, 133, "VLMMainWinClass"},
    {2, WINDOW_VIEW, 500, 146, 96, 646, 133, "VLMViewWinClass"},
    {3, WINDOW_VIEW, 500, 258, 96, 758, 133, "VLMViewWinClass"},
    {1, WINDOW_POPUP, -1, 196, 96, 436, 133, "VLMWinClass"},
    {2, WINDOW_POPUP, -1, 246, 96, 546, 133, "VLMWinClass"},
    {3, WINDOW_POPUP, -1, 316, 96, 701, 133, "VLMWinClass"},
    {4, WINDOW_POPUP, -1, 396, 96, 876, 133, "VLMWinClass"},
    // The copy window: layout words 70 and 71 give its width and bottom.
    {1, WINDOW_COPY, -1, 0, 0, 624, 393, "VLMCopyWinClass"},
    {2, WINDOW_COPY, -1, 0, 0, 784, 491, "VLMCopyWinClass"},
    {3, WINDOW_COPY, -1, 0, 0, 1008, 629, "VLMCopyWinClass"},
    {4, WINDOW_COPY, -1, 0, 0, 1264, 913, "VLMCopyWinClass"},
    {1, WINDOW_OPENING_MENU, -1, 146, 96, 486, 133, "VLMWinClass"},
    {3, WINDOW_OPENING_MENU, -1, 258, 96, 758, 133, "VLMWinClass"},
};

TEST_F(WindowTable, EveryTypeOpensWithTheSizeOfItsResolutionClass) {
  auto& qt = screen_backend();
  for (const auto& c : size_cases) {
    // The class must be current before the window opens, since the bounds are worked out from the
    // metrics and client size in force at that moment.
    use_class(c.cls);
    std::int16_t id = open_window({"Sized", c.type, 1, c.width_word});
    ASSERT_GE(id, 0);
    const window_record* w = window_table[id];
    SCOPED_TRACE(testing::Message() << "class " << c.cls << " type " << c.type);
    int bottom = c.bottom_without_caption + caption_height;
    EXPECT_EQ(w->left, c.left);
    EXPECT_EQ(w->top, c.top);
    EXPECT_EQ(w->right, c.right);
    EXPECT_EQ(w->bottom, bottom);
    // Opening also stores the bounds a second time in the saved members, and both copies must
    // agree.
    EXPECT_EQ((platform::Rect{w->saved_left, w->saved_top, w->saved_right, w->saved_bottom}),
              (platform::Rect{c.left, c.top, c.right, bottom}));
    // The child window on the screen has the record's outer bounds.
    EXPECT_EQ(qt.window_rect(w->hwnd), (platform::Rect{c.left, c.top, c.right, bottom}));
    // A view's client area also leaves room for its horizontal scroll bar.
    int bars = c.type == WINDOW_VIEW ? qt.scroll_bar_width() : 0;
    // For a window with its top at 96 this comes to 133 - 96 = 37, the first height, less the
    // scroll bar for a view.
    EXPECT_EQ(qt.client_rect(w->hwnd).height(), bottom - c.top - caption_height - bars);
    EXPECT_EQ(qt.control_id(w->hwnd), id);
    auto* canvas = static_cast<QWidget*>(qt.widget_of(w->hwnd));
    // The backend keeps the window class name as the object name of the canvas widget, which is
    // how the chosen class can be checked.
    EXPECT_EQ(canvas->objectName().toStdString(), c.window_class);
    EXPECT_EQ(qt.window_text(w->hwnd), "Sized");
    bool view = c.type == WINDOW_VIEW;
    EXPECT_EQ(w->hscroll_view, view ? 1 : 0);
    EXPECT_EQ(w->vscroll_view, view ? 1 : 0);
    EXPECT_EQ(w->current, c.type == WINDOW_COPY ? -1 : 0);
    EXPECT_EQ(w->target, -1);
    EXPECT_EQ(w->capacity, window_field_slots);
    // There are more rows than the table has slots, so a window left open here would soon make
    // opening fatal.
    close_window(id);
  }
}

TEST_F(WindowTable, ColoursAndFirstLayoutCursorFollowTheType) {
  struct row {
    std::int16_t type, width;
    std::int16_t colour, cursor;
  };
  // screen_colours words 5 (help), 10 (message), 14 (others); metrics word 5
  // starts the layout of message and calculator windows, word 19 the others.
  // clang-format off
  const row rows[] = {{WINDOW_HELP, -1, -6, 5}, {WINDOW_MESSAGE, 300, -16, 10}, {WINDOW_CALCULATOR, 300, -16, 10},
                      {WINDOW_INPUT, -1, -16, 5}};
  // clang-format on
  for (const auto& r : rows) {
    std::int16_t id = open_window({"t", r.type, 1, r.width});
    EXPECT_EQ(window_table[id]->colour, r.colour) << r.type;
    // layout_cursor is one global that opening a window sets, so it is read before the next row
    // opens another.
    EXPECT_EQ(layout_cursor, r.cursor) << r.type;
    close_window(id);
  }
}

TEST_F(WindowTable, EleventhWindowIsFatalAndAClosedIdIsReusedFirst) {
  auto& qt = screen_backend();
  // Ids are handed out from 0 upwards while the table fills, so the loop counter is the expected
  // id.
  for (int i = 0; i < window_table_size; ++i) EXPECT_EQ(open_input_window_unnested("w", 1), i);
  close_window(3);
  EXPECT_EQ(window_table[3], nullptr);
  EXPECT_EQ(window_slot_is_free(3), 1);
  // Slot 3 is the one gap in a full table. Taking it fills the table again, which the fatal case
  // below depends on.
  EXPECT_EQ(open_input_window_unnested("again", 1), 3);
  // The test backend turns the process exit into an exception. FAIL is reached only when the call
  // returns, and without the throw the test would end there.
  try {
    open_input_window_unnested("one too many", 1);
    FAIL() << "the eleventh window must end the program";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  // This must hold before boxes[0] is read; the backend recorded the box in place of showing it.
  ASSERT_EQ(qt.boxes.size(), 1u);
  EXPECT_EQ(qt.boxes[0].caption, "Fatal Error");
  EXPECT_EQ(qt.boxes[0].text, "Fatal Error: cannot open another window.");
  // The program's exit took the frame down; the next test makes a new one.
}

TEST_F(WindowTable, UntitledInputWindowTakesTheMainListLineAndCascadesByLevel) {
  auto& qt = screen_backend();
  // A window opened with a null title takes its caption from this hook.
  forms_hooks().current_line_title = [] { return "Principal and Cost Basis"; };
  std::int16_t id = open_input_window(nullptr, 1, 2);
  ASSERT_GE(id, 0);
  EXPECT_EQ(qt.window_text(window_table[id]->hwnd), "Principal and Cost Basis");
  // Level 2 with the cascade switch on: 40 pixels below metrics word 18 (2),
  // one layout step (0 in every class) right of the centre.
  EXPECT_EQ(window_table[id]->top, 42);
  // In class 3 an input window is 880 wide, so this is (1016 - 880 + 1) / 2 = 68, the left edge
  // the size table lists too. The added 1 rounds an odd remainder up.
  EXPECT_EQ(window_table[id]->left, (frame_client_width - 880 + 1) / 2);
  // Level 0 keeps the position code's top.
  std::int16_t flat = open_input_window(nullptr, 4, 0);
  // Position code 4 puts the top at 38, where code 1 gives 96.
  EXPECT_EQ(window_table[flat]->top, 38);
}

TEST_F(WindowTable, WindowXCodes) {
  // A fixed client width makes the sums plain: 400 wide leaves (600 - 400) / 2 = 100 on the left,
  // while 700 would give -50 and is held at 0. The next set-up restores the real width.
  frame_client_width = 600;
  EXPECT_EQ(window_x(-999, 400), 100);
  EXPECT_EQ(window_x(-1000, 400), 100);  // layout step 0
  EXPECT_EQ(window_x(-998, 400), 100);
  EXPECT_EQ(window_x(-1000, 700), 0);  // wider than the client: not negative
  EXPECT_EQ(window_x(-999, 700), 0);
  EXPECT_EQ(window_x(-998, 700), 0);
  // A value that is not one of the codes is taken as the position itself, even when the window
  // then reaches past the client, here to 725.
  EXPECT_EQ(window_x(25, 700), 25);
}

TEST_F(WindowTable, AttributeCodesWriteTheirFieldsAndOthersChangeNothing) {
  std::int16_t id = open_input_window_unnested("a", 1);
  window_record* w = window_table[id];
  struct row {
    int code;
    // A pointer to member lets one loop check that each code writes exactly the member named
    // beside it.
    std::int16_t window_record::*field;
  };
  const row rows[] = {{ATTR_CAPACITY, &window_record::capacity},
                      {ATTR_FIRST_SPARE_WORD, &window_record::first_spare_word},
                      {ATTR_FIELD_COLOUR, &window_record::field_colour},
                      {ATTR_COLOUR, &window_record::colour},
                      {ATTR_STATE, &window_record::state},
                      {ATTR_ICON_X, &window_record::icon_x},
                      {ATTR_ICON_Y, &window_record::icon_y},
                      {ATTR_SPARE_PAIR_FIRST, &window_record::spare_pair_first},
                      {ATTR_SPARE_PAIR_SECOND, &window_record::spare_pair_second},
                      {ATTR_SECOND_SPARE_WORD, &window_record::second_spare_word},
                      {ATTR_LEFT, &window_record::left},
                      {ATTR_TOP, &window_record::top},
                      {ATTR_RIGHT, &window_record::right},
                      {ATTR_BOTTOM, &window_record::bottom},
                      {ATTR_ICON, &window_record::icon},
                      {ATTR_BOTTOM_MARGIN, &window_record::bottom_margin}};
  // Kept from before the first write, for the last check of the test.
  std::int16_t capacity = w->capacity;
  for (const auto& r : rows) {
    std::int16_t before = w->*r.field;
    EXPECT_EQ(set_window_attribute(r.code, id, 777), 0) << r.code;
    EXPECT_EQ(w->*r.field, 777) << r.code;
    // The old value goes back at once; 777 left in the capacity would fail the last check and stay
    // in the record until it is closed.
    w->*r.field = before;
  }
  for (int code = ATTR_SPARE_WORDS_FIRST; code <= ATTR_SPARE_WORDS_LAST; ++code) {
    // Each word is given its own code as value, so a write that lands in a neighbouring word would
    // show.
    EXPECT_EQ(set_window_attribute(code, id, code), 0);
    EXPECT_EQ(w->spare_words[code - ATTR_SPARE_WORDS_FIRST], code);
  }
  // The value needs more than 16 bits, so it would come back changed if it were cut to the size of
  // the other words.
  EXPECT_EQ(set_window_attribute(ATTR_FIRST_SPARE_LONG, id, 0x12345678), 0);
  EXPECT_EQ(w->first_spare_long, 0x12345678);
  static const char title[] = "Minimised";
  // The title travels as an address in the integer argument. The record keeps that pointer, so the
  // text has to outlive it, hence the static array.
  EXPECT_EQ(set_window_attribute(ATTR_MINIMISED_TITLE, id, reinterpret_cast<std::intptr_t>(title)), 0);
  EXPECT_EQ(w->minimised_title, title);
  // The rectangle is the one code here that takes four values, in the order left, top, right,
  // bottom.
  EXPECT_EQ(set_window_attribute(ATTR_RECT, id, 1, 2, 3, 4), 0);
  EXPECT_EQ((platform::Rect{w->left, w->top, w->right, w->bottom}), (platform::Rect{1, 2, 3, 4}));

  // A byte image of the whole record is compared after the unknown codes, so a stray write to any
  // member is caught, not just to those listed above.
  std::vector<unsigned char> image(sizeof(window_record));
  std::memcpy(image.data(), w, sizeof(window_record));
  for (int code : {5, 16, 17, 29, 100, -1}) EXPECT_EQ(set_window_attribute(code, id, 9), -1) << code;
  EXPECT_EQ(std::memcmp(image.data(), w, sizeof(window_record)), 0);
  EXPECT_EQ(set_window_attribute(ATTR_CAPACITY, 9, 1), -1);  // no such window
  EXPECT_EQ(w->capacity, capacity);
}

TEST_F(WindowTable, FirstScreenIsACaptionHighWindowWithTenSlots) {
  auto& qt = screen_backend();
  std::int16_t repainted = -1;
  static std::int16_t* seen = nullptr;
  // The hook's lambda captures nothing and so reaches the local variable through a static pointer,
  // which must be set before the screen opens.
  seen = &repainted;
  forms_hooks().repaint_window_fields = [](std::int16_t window) { *seen = window; };
  ASSERT_EQ(open_first_screen(), 0);
  EXPECT_EQ(first_window, 0);
  EXPECT_EQ(repainted, 0);
  const window_record* w = window_table[0];
  EXPECT_EQ(w->capacity, first_window_field_slots);
  EXPECT_EQ(w->field_colour, -1);
  EXPECT_EQ(w->colour, -1);
  // Bottom and window height are both one caption high, which puts the top at 0 and leaves no
  // client area below the caption.
  EXPECT_EQ(w->bottom, caption_height);
  EXPECT_EQ(qt.window_rect(w->hwnd).height(), caption_height);
}

TEST_F(WindowTable, PopUpsOpenWithTheirTitleAndCloseThroughTheForm) {
  auto& qt = screen_backend();
  // Closing a pop-up ends in this hook, which must itself empty the table slot; the checks for
  // null below rely on that.
  forms_hooks().destroy_form = [](std::int16_t window, std::int16_t flag) {
    EXPECT_EQ(flag, 1);
    close_window(window);
  };
  open_calculating_window();
  ASSERT_NE(window_table[0], nullptr);
  EXPECT_EQ(qt.window_text(window_table[0]->hwnd), "Calculating ...");
  EXPECT_TRUE(qt.is_visible(window_table[0]->hwnd));
  open_printing_window();
  // The calculating window still holds slot 0, so the printing window is found in slot 1.
  EXPECT_EQ(qt.window_text(window_table[1]->hwnd), "Printing ...");
  close_calculating_window();
  EXPECT_EQ(window_table[0], nullptr);
  close_calculating_window();  // a second close has nothing left to close
  close_printing_window();
  EXPECT_EQ(window_table[1], nullptr);
}

TEST_F(WindowTable, ClosingAWindowDestroysItsChild) {
  auto& qt = screen_backend();
  std::int16_t id = open_input_window_unnested("gone", 1);
  // The handle is copied first because the record is gone from the table once the window is
  // closed.
  platform::Handle hwnd = window_table[id]->hwnd;
  ASSERT_TRUE(qt.is_window(hwnd));
  EXPECT_EQ(close_window(id), 0);
  EXPECT_FALSE(qt.is_window(hwnd));
  EXPECT_EQ(close_window(id), 0);  // an empty slot: nothing to do
}

}  // namespace
