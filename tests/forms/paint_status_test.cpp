// The screens' window procedure: painting of text lines and drawing areas,
// the title window's timer; the status line; and pictures of a running form.
#include <QDir>
#include <QElapsedTimer>

#include "form_fixture.h"

using namespace platform;

namespace {

std::intptr_t status_bar_proc(Handle hwnd, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  auto& ui = current();
  if (message == WM_PAINT) {
    PaintInfo info;
    ui.end_paint(hwnd, ui.begin_paint(hwnd, info));
    repaint_status_line();
    return 0;
  }
  return ui.default_window_proc(hwnd, message, wparam, lparam);
}

class Painting : public FormTest {
 public:
  void SetUp() override {
    FormTest::SetUp();
    auto& qt = screen_backend();
    static bool registered = false;
    if (!registered) {
      WindowClass bar;
      bar.name = "VLMStatusClass";
      bar.procedure = status_bar_proc;
      bar.background = qt.system_colour(COLOR_BTNFACE);
      qt.register_class(bar);
      registered = true;
    }
    // A test before may have made the frame anew, and its status line with it.
    if (status_line_window == 0 || !qt.is_window(status_line_window))
      status_line_window = qt.create_frame_child("VLMStatusClass", "", WS_CHILD | WS_VISIBLE, 0, 1040, 1016, 24, 77);
    status_page = status_page_count = 0;
    QDir().mkpath(QStringLiteral(VLM_SCREENS_DIR));
  }
  static QImage status_picture() {
    QApplication::processEvents();
    return static_cast<QWidget*>(screen_backend().widget_of(status_line_window))->grab().toImage();
  }
  static int dark_pixels(const QImage& image, QRect area) {
    int n = 0;
    for (int y = std::max(0, area.top()); y <= area.bottom() && y < image.height(); ++y)
      for (int x = std::max(0, area.left()); x <= area.right() && x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 100) ++n;
    return n;
  }
  static QImage canvas_picture(std::int16_t id) {
    QApplication::processEvents();
    return static_cast<QWidget*>(screen_backend().widget_of(window_at(id)->hwnd))->grab().toImage();
  }
};

TEST_F(Painting, ThePageLineCutsThePageToTheCountAndSkipsARepeatedPage) {
  struct page_case {
    std::int16_t page, count;
    std::int16_t shown_page, shown_count;
  };
  const page_case cases[] = {
      {5, 3, 3, 3},   // cut to the count
      {-1, 0, 1, 3},  // -1 counts as 1; the last count stays
      {2, 7, 2, 7},
  };
  for (const auto& c : cases) {
    paint_status_line(c.page, c.count);
    EXPECT_EQ(get_status_mode(), STATUS_PAGE_VIEW);
    EXPECT_EQ(get_status_page(), c.shown_page);
    EXPECT_EQ(status_page_count, c.shown_count);
  }
  // The same page again paints nothing: a mark made on the line stays.
  status_picture();
  DC dc = screen_backend().get_dc(status_line_window);
  screen_backend().fill_rect(dc, {400, 5, 420, 15}, rgb(255, 0, 0));
  screen_backend().release_dc(status_line_window, dc);
  paint_status_line(2, 0);
  QImage after = status_picture();
  EXPECT_EQ(after.pixelColor(410, 10), QColor(255, 0, 0));
  paint_status_line(1, 0);
  EXPECT_NE(status_picture().pixelColor(410, 10), QColor(255, 0, 0));
}

TEST_F(Painting, TheStatusLineShowsTheHintOfTheFieldInFocusAndDialogsPutItBack) {
  set_status_mode(4);
  QImage start = status_picture();
  EXPECT_GT(dark_pixels(start, start.rect()), 50);
  status_picture().save(QStringLiteral(VLM_SCREENS_DIR "/status_mode_4.png"));
  // A dialog sets its own mode and restores the one before.
  std::int16_t before = get_status_mode();
  set_status_mode(13);
  EXPECT_NE(status_picture(), start);
  set_status_mode(before);
  EXPECT_EQ(status_picture(), start);

  char name[21] = "";
  add_text(10, name, 20);
  then([&] {
    EXPECT_EQ(get_status_mode(), 1);
    QImage entered = status_picture();
    EXPECT_NE(entered, start);
    entered.save(QStringLiteral(VLM_SCREENS_DIR "/status_mode_1.png"));
    set_status_mode(1);
    EXPECT_EQ(status_picture(), entered);
  });
  press(Qt::Key_Escape);
  run();
  // The shell's exit request reads the mode through its hook.
  connect_status_line_to_shell();
  EXPECT_EQ(shell_hooks().status_mode(), 1);
  shell_hooks() = ShellHooks{};
}

TEST_F(Painting, HintTextsOfTheModes) {
  EXPECT_EQ(status_hint_text(0).substr(0, 17), " Arrow Keys=Move ");
  EXPECT_EQ(status_hint_text(3), " Enter=Continue          F1=HELP");
  const char* installed = help_line_number;
  help_line_number = "555-0100";
  EXPECT_EQ(status_hint_text(3), " Enter=Continue          Help Line: 555-0100          F1=HELP");
  help_line_number = installed;
  EXPECT_NE(status_hint_text(6).find("Esc=Leave HELP"), std::string::npos);
  EXPECT_EQ(status_hint_text(8), " Enter=Cancel Printing");
  // The interchange saves name what they save.
  EXPECT_EQ(status_hint_text(19), " Select File to Save Donor Database Information Into");
  EXPECT_EQ(status_hint_text(20), " Select File to Save Web Edition Input File Into");
  EXPECT_EQ(status_hint_text(21), "");
}

TEST_F(Painting, TextLinesGrowToTheirTextAndCentredLinesWiderThanTheFieldStartAtItsLeft) {
  const char* long_line = "A line much wider than the field that holds it";
  std::int16_t fit = add_lines(10, &long_line, 1);
  set_window_property(PROP_FIT_TO_TEXT, window, fit, 1);
  set_window_property(PROP_LINE_GAP, window, fit, 2);
  int wanted = screen_backend().text_width(1, long_line) + field(fit).char_width;
  std::int16_t right_before = field(fit).right;
  std::int16_t centred = add_lines(60, &long_line, 1);
  field(centred).left = field(centred).saved_left = 40;
  field(centred).right = field(centred).saved_right = 80;
  set_window_property(PROP_LINES_CENTRED, window, centred, 1);
  layout_cursor = 100;
  fit_window_height(window);
  repaint_window_fields(window);
  EXPECT_EQ(field(fit).right - field(fit).left, wanted);
  EXPECT_EQ(field(fit).saved_right, field(fit).right);
  EXPECT_GT(field(fit).right, right_before);
  EXPECT_EQ(field(fit).bottom - field(fit).top, field(fit).char_height + 2 * 2);
  QImage picture = canvas_picture(window);
  EXPECT_GT(dark_pixels(picture, QRect(40, 60, 10, 16)), 0);  // text from the left edge on
  EXPECT_EQ(dark_pixels(picture, QRect(20, 60, 18, 16)), 0);  // and not before it
}

int draw_calls = 0;
platform::Rect drawn;
void record_draw(std::int16_t, std::int16_t, std::int16_t left, std::int16_t top, std::int16_t right,
                 std::int16_t bottom) {
  ++draw_calls;
  drawn = {left, top, right, bottom};
}

TEST_F(Painting, AWholeWindowDrawingAreaCoversTheWindowAndAFreeSlotIsNeverPainted) {
  std::int16_t area = add_field(FIELD_ICON, 5, 5, 20, 20);
  set_window_property(PROP_DRAW_ROUTINE, window, area, property_value::of_routine(record_draw));
  std::int16_t freed = add_field(FIELD_ICON, 30, 30, 40, 40);
  set_window_property(PROP_DRAW_ROUTINE, window, freed, property_value::of_routine(record_draw));
  set_window_property(PROP_SLOT_STATE, window, freed, 3);
  draw_calls = 0;
  repaint_window_fields(window);
  const window_record& w = rec(window);
  EXPECT_EQ(draw_calls, 1);
  EXPECT_EQ(drawn, (Rect{w.saved_left, w.saved_top, w.saved_right, w.saved_bottom}));
  EXPECT_EQ(field(area).right, w.saved_right - w.saved_left);
  EXPECT_EQ(field(area).bottom, w.saved_bottom - w.saved_top);
  EXPECT_EQ(w.painted, 1);
}

TEST_F(Painting, TheTitleWindowShownAtStartUpClosesItselfAfterThreeSeconds) {
  screen_backend().scripted = false;  // nobody types: the timer ends the form
  title_auto_close = 1;
  QElapsedTimer clock;
  clock.start();
  std::int16_t title = open_window({"VLM", WINDOW_COPY, 0, -1});
  title_auto_close = 1;
  std::swap(window, title);
  add_button(300, 300, "C&ontinue", 1, nullptr);
  EXPECT_EQ(run(nullptr, 1), 1);
  // The toolkit's timers may fire up to 5% early.
  EXPECT_GE(clock.elapsed(), 2850);
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(window_at(window), nullptr);
  title_auto_close = 0;
  window = title;
}

TEST_F(Painting, APictureOfAFormWithTextFieldsAChoiceAndAButtonBar) {
  const char* prompt_lines[] = {"Donor's name:", "City:", "Is the donor married?"};
  char name[31] = "Ada Lovelace";
  char city[31] = "London";
  static std::int16_t married = 1;
  std::int16_t p1 = add_lines(14, &prompt_lines[0], 1);
  std::int16_t t1 = add_text(10, name, 30);
  std::int16_t p2 = add_lines(50, &prompt_lines[1], 1);
  std::int16_t t2 = add_text(46, city, 30);
  std::int16_t p3 = add_lines(86, &prompt_lines[2], 1);
  std::int16_t choice = add_choice(84, &married);
  for (std::int16_t t : {t1, t2}) {
    field_record& f = field(t);
    screen_backend().move_window(f.control, 180, f.top, 220, 24, true);
  }
  for (Handle radio : {field(choice).control, field(choice).part.choice.no_control}) {
    Rect r = screen_backend().window_rect(radio);
    screen_backend().move_window(radio, r.left + 170, r.top, r.width(), r.height(), true);
  }
  (void)p1;
  (void)p2;
  (void)p3;
  add_button(60, 124, "&Done", 1, nullptr);
  add_button(160, 124, "&Help", 1, nullptr);
  add_button(260, 124, "&Cancel", 1, nullptr);
  layout_cursor = 160;
  finish_window_layout(window);
  then([&] {
    QImage picture = picture_of(rec(window).hwnd);
    ASSERT_TRUE(picture.save(QStringLiteral(VLM_SCREENS_DIR "/form_text_choice_buttons.png")));
    QImage inside = canvas_picture(window);
    EXPECT_GT(dark_pixels(inside, QRect(10, 14, 150, 16)), 20);  // the prompt is painted
  });
  press(Qt::Key_Tab);
  press(Qt::Key_Tab);
  then([&] {
    picture_of(rec(window).hwnd).save(QStringLiteral(VLM_SCREENS_DIR "/form_focus_on_choice.png"));
    status_picture().save(QStringLiteral(VLM_SCREENS_DIR "/status_of_choice.png"));
  });
  press(Qt::Key_Escape);
  run();
}

}  // namespace
