// The reporter's message and question windows running as forms.
#include "forms/message_form.h"

#include <QDir>
#include <QListWidget>

#include "form_fixture.h"
#include "shell/hooks.h"
#include "shell/messages.h"

using namespace platform;

namespace {

class MessageForms : public FormTest {
 public:
  void SetUp() override {
    FormTest::SetUp();
    shell_hooks() = ShellHooks{};
    connect_message_windows_to_shell();
    output_suppressed = false;
  }
  void TearDown() override {
    shell_hooks() = ShellHooks{};
    FormTest::TearDown();
  }
  // What the running message window shows: its title, text lines and buttons.
  struct shown {
    std::string title;
    std::vector<std::string> lines;
    std::vector<std::string> buttons;
    std::int16_t icon = 0;
  };
  static shown what_is_shown() {
    shown s;
    window_record* w = window_at(current_form);
    if (w == nullptr) return s;
    s.title = screen_backend().window_text(w->hwnd);
    s.icon = w->icon;
    for (int p = 0; p < w->field_count; ++p) {
      field_record* f = field_at_position(current_form, static_cast<std::int16_t>(p));
      if (f->kind == FIELD_TEXT_LINES)
        for (int i = 0; i < f->part.lines.line_count; ++i) s.lines.emplace_back(f->part.lines.lines[i]);
      if (f->kind == FIELD_BUTTON) s.buttons.emplace_back(f->caption);
    }
    return s;
  }
};

TEST_F(MessageForms, AMessageShowsItsTextAndEndsWithContinue) {
  shown seen;
  then([&] {
    seen = what_is_shown();
    QDir().mkpath(QStringLiteral(VLM_SCREENS_DIR));
    picture_of(window_at(current_form)->hwnd).save(QStringLiteral(VLM_SCREENS_DIR "/message_window.png"));
  });
  press(Qt::Key_Return);
  report_message("file name is blank.", MSG_ERROR);
  EXPECT_EQ(seen.title, "VLM");
  EXPECT_EQ(seen.lines, std::vector<std::string>{"Error: file name is blank."});
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"C&ontinue"});
  EXPECT_EQ(seen.icon, 3);
  EXPECT_EQ(message_nesting(), 0);
  EXPECT_EQ(screen_backend().beeps, 1);
  EXPECT_TRUE(screen_backend().messages.empty());  // not the platform's own window
  for (std::int16_t i = 1; i < window_table_size; ++i) {
    if (i != window) {
      EXPECT_EQ(window_at(i), nullptr);  // the message window is gone
    }
  }
}

// A message at start-up (a case's month without a discount rate) shows the
// keys of a window on the status line, not the start-up's "Esc=Close
// Pull-Down Menu"; the start-up's mode comes back after it. A message over a
// screen leaves that screen's hint alone.
TEST_F(MessageForms, AMessageAtStartUpShowsTheKeysOfAWindow) {
  for (std::int16_t before : {start_up_status_mode, std::int16_t{5}}) {
    status_mode = before;
    std::int16_t shown = -1;
    then([&] { shown = get_status_mode(); });
    press(Qt::Key_Return);
    report_message("VLM is missing the IRS discount rate for the month of your retrieved case.", MSG_WARNING);
    EXPECT_EQ(shown, before == start_up_status_mode ? 1 : before);
    EXPECT_EQ(get_status_mode(), before);
  }
}

TEST_F(MessageForms, QuestionsAnswerYesOnlyWithTheYesButton) {
  struct answer_case {
    std::vector<Qt::Key> keys;
    int answer;
  };
  const answer_case cases[] = {
      {{Qt::Key_Return}, 1},
      {{Qt::Key_Y}, 1},
      {{Qt::Key_Tab, Qt::Key_Return}, 0},
      {{Qt::Key_Escape}, 0},
  };
  for (const auto& c : cases) {
    shown seen;
    then([&] { seen = what_is_shown(); });
    for (Qt::Key k : c.keys) press(k);
    EXPECT_EQ(ask_yes_no({"Save your current inputs", "before exit?"}), c.answer);
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Yes", "&No"}));
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"Save your current inputs", "before exit?"}));
  }
}

// A message or question of more lines than the work area holds: the window
// stays inside the work area, its buttons show, the lines scroll in a pane that
// holds all of them, and Enter still answers with the first button.
TEST_F(MessageForms, ManyLinesScrollInAPaneAndTheButtonsShow) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("  5.2% for month number " + std::to_string(i));
  struct many_lines_case {
    int resolution_class;
    bool question;
    const char* screenshot;
  };
  const many_lines_case cases[] = {
      {3, false, "/message_window_many_lines.png"},
      {1, true, "/question_window_many_lines_640.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenshot);
    use_class(c.resolution_class);
    int pane_items = 0, pane_rows = 0, buttons = 0;
    QRect outer_rect;
    std::vector<QRect> button_rects;
    then([&] {
      window_record* w = window_at(current_form);
      ASSERT_NE(w, nullptr);
      auto* outer = static_cast<QWidget*>(screen_backend().child_frame_widget(w->hwnd));
      outer_rect = outer->geometry();
      for (int p = 0; p < w->field_count; ++p) {
        field_record* f = field_at_position(current_form, static_cast<std::int16_t>(p));
        if (f->kind == FIELD_LIST) {
          pane_items = f->part.list.item_count;
          pane_rows = f->part.list.visible_rows;
          EXPECT_EQ(screen_backend().list_count(f->control), 60);
          EXPECT_EQ(screen_backend().list_text(f->control, 59), lines[59]);
        }
        if (f->kind == FIELD_BUTTON) {
          ++buttons;
          auto* button = static_cast<QWidget*>(screen_backend().widget_of(f->control));
          button_rects.emplace_back(button->mapTo(outer, QPoint(0, 0)), button->size());
          EXPECT_TRUE(button->isVisible());
        }
      }
      // The window opens on its first button.
      EXPECT_EQ(field_at_position(current_form, w->current)->kind, FIELD_BUTTON);
      QDir().mkpath(QStringLiteral(VLM_SCREENS_DIR));
      picture_of(w->hwnd).save(QString::fromLatin1(VLM_SCREENS_DIR) + QString::fromLatin1(c.screenshot));
    });
    bool last_seen = false;
    if (!c.question) {
      // Tab reaches the pane and End scrolls it to the last line; Enter goes
      // back to the button.
      press(Qt::Key_Tab);
      press(Qt::Key_End);
      then([&] {
        field_record* f = field_at_position(current_form, window_at(current_form)->current);
        ASSERT_EQ(f->kind, FIELD_LIST);
        auto* pane = static_cast<QListWidget*>(screen_backend().widget_of(f->control));
        last_seen = pane->viewport()->rect().contains(pane->visualItemRect(pane->item(59)));
        picture_of(window_at(current_form)->hwnd)
            .save(QStringLiteral(VLM_SCREENS_DIR "/message_window_many_lines_scrolled.png"));
      });
      press(Qt::Key_Return);
    }
    press(Qt::Key_Return);
    if (c.question) {
      EXPECT_EQ(ask_yes_no(lines), 1);
    } else {
      show_message_window(lines, MSG_NOTE);
    }
    EXPECT_EQ(last_seen, !c.question);
    EXPECT_EQ(buttons, c.question ? 2 : 1);
    EXPECT_EQ(pane_items, 60);
    EXPECT_GT(pane_rows, 5);
    EXPECT_LT(pane_rows, 60);
    // The work area the frame gives its windows.
    EXPECT_GE(outer_rect.top(), 0);
    EXPECT_LE(outer_rect.bottom() + 1, frame_client_height)
        << "window " << outer_rect.height() << " high in a work area of " << frame_client_height;
    for (const QRect& r : button_rects)
      EXPECT_TRUE(QRect(QPoint(0, 0), outer_rect.size()).contains(r)) << r.y() << " in " << outer_rect.height();
  }
}

TEST_F(MessageForms, AMessageFromInsideAMessageIsDropped) {
  then([&] { report_message("inner.", MSG_ERROR); });
  press(Qt::Key_Return);
  report_message("outer.", MSG_ERROR);
  EXPECT_EQ(message_nesting(), 0);
  EXPECT_EQ(screen_backend().beeps, 1);
}

}  // namespace
