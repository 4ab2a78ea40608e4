// Button bars, navigation bars, prompts beside their controls, yes/no pairs,
// text blocks and the wrapping of prompt texts.
#include "forms/bars.h"
#include "forms/entry_fields.h"
#include "forms/layout.h"
#include "forms/prompts.h"
#include "shell/metrics.h"
#include "shell/text_wrap.h"

#include "form_fixture.h"

using namespace platform;

namespace {

class Layout : public FormTest {
 public:
  void next_bar() {
    destroy_form(window, 1);
    window = open_input_window_unnested("Layout", 1);
    layout_cursor = 5;
  }
};

TEST_F(Layout, AButtonBarTakesAtMostSixteenButtonsCentredWithEqualGaps) {
  std::vector<button_record> records(20, button_record{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Go"});
  records[0].caption = "Sav&e";
  records[1].caption = "Ends&";
  records[2].caption = "A&&B";
  std::int16_t pressed[20];
  std::int16_t numbers[20];
  EXPECT_EQ(add_button_bar(window, pressed, numbers, records.data(), 20, 0), 16);
  EXPECT_EQ(rec(window).field_count, 16);
  EXPECT_EQ(field_at_position(window, 0)->hot_key, 'e');
  EXPECT_EQ(field_at_position(window, 1)->hot_key, -7);  // a last ampersand names no key
  EXPECT_EQ(field_at_position(window, 2)->hot_key, '&');
  EXPECT_EQ(numbers[15], 15);

  next_bar();
  const button_record three[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"},
                                 {nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Help"},
                                 {nullptr, nullptr, nullptr, 1, 0, -1, 3, "Ca&ncel"}};
  std::int16_t before = layout_cursor;
  EXPECT_EQ(add_button_bar(window, pressed, nullptr, three, 3, 0), 3);
  int inner = rec(window).saved_right - rec(window).saved_left;
  field_record* f[3] = {field_at_position(window, 0), field_at_position(window, 1), field_at_position(window, 2)};
  int width = f[0]->right - f[0]->left;
  int spacing = width + 2 * form_layout::button_border;
  int gap = f[1]->left - f[0]->left - spacing;
  EXPECT_EQ(f[2]->left - f[1]->left - spacing, gap);
  EXPECT_LE(std::abs(f[0]->left - (inner - (f[2]->left + spacing))), 1);  // margins alike
  EXPECT_EQ(f[0]->top, f[2]->top);
  EXPECT_EQ(layout_cursor, before + form_layout::button_row_height);
  // The pressed flags tell which button ended the form. A hot key presses
  // the button that has the focus.
  press(Qt::Key_Tab);
  press(Qt::Key_Tab);
  press(Qt::Key_N);
  run();
  EXPECT_EQ(pressed[0] + pressed[1], 0);
  EXPECT_EQ(pressed[2], 1);
}

// Captions are measured in the font in use: a row that needs more than the
// window's width widens the window, and no button is narrower than its
// caption or overlaps the next.
TEST_F(Layout, AButtonRowWiderThanItsWindowWidensTheWindow) {
  const char* caption = "Do&n't Quit This Long Caption";
  std::vector<button_record> records(6, button_record{nullptr, nullptr, nullptr, 1, 0, -1, 3, caption});
  std::int16_t pressed[6];
  int before = rec(window).saved_right - rec(window).saved_left;
  int text = current().text_width(1, "Don't Quit This Long Caption");
  ASSERT_GT(6 * text, before);  // the row cannot fit as the window stands
  EXPECT_EQ(add_button_bar(window, pressed, nullptr, records.data(), 6, 0), 6);
  int inner = rec(window).saved_right - rec(window).saved_left;
  EXPECT_GE(inner, 6 * text);
  for (int i = 0; i < 6; ++i) {
    field_record* f = field_at_position(window, static_cast<std::int16_t>(i));
    Rect shown = current().window_rect(f->control);
    EXPECT_GE(shown.width(), text) << i;
    EXPECT_LE(shown.right, inner) << i;
    if (i > 0) {
      EXPECT_GE(shown.left, current().window_rect(field_at_position(window, i - 1)->control).right) << i;
    }
  }
}

TEST_F(Layout, PageButtonsTellTheWindowWhereToGo) {
  struct page_case {
    std::int16_t page, count;
    std::vector<std::string> captions;
    int tabs;  // to the button pressed
    Qt::Key key;
    std::int16_t result;
  };
  const page_case cases[] = {
      {0, 1, {"&Done"}, 0, Qt::Key_D, NAV_NONE},
      {0, 3, {"&Next", "C&lose"}, 0, Qt::Key_N, NAV_NEXT},
      {0, 3, {"&Next", "C&lose"}, 1, Qt::Key_L, NAV_CLOSE},
      {1, 3, {"&Next", "&Back", "C&lose"}, 1, Qt::Key_B, NAV_BACK},
      {2, 3, {"&Done", "&Back"}, 0, Qt::Key_Return, NAV_CLOSE},
  };
  for (const auto& c : cases) {
    nav_result = 7;
    add_page_buttons(window, c.page, c.count);
    EXPECT_EQ(nav_result, NAV_NONE);
    std::vector<std::string> captions;
    for (int p = 0; p < rec(window).field_count; ++p) captions.emplace_back(field_at_position(window, p)->caption);
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(field_at_position(window, 0)->help_id, c.count <= 1 ? 340 : 447);
    for (int i = 0; i < c.tabs; ++i) press(Qt::Key_Tab);
    press(c.key);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(nav_result, c.result) << c.page << " of " << c.count;
    next_bar();
  }
}

TEST_F(Layout, TheControlStandsBesideThePromptsLastLine) {
  struct prompt_case {
    const char* prompt;
    int least_lines;
  };
  const prompt_case cases[] = {
      {"Name:", 1},
      {"The name of the donor as it is to appear on every page of the presentation, with titles, as the donor "
       "wishes to be named in letters, on the cover page and in every narrative of the presentation",
       2},
  };
  for (const auto& c : cases) {
    char name[21] = "";
    std::int16_t before = layout_cursor;
    std::int16_t number = add_text_field(window, name, c.prompt, sizeof name, nullptr, nullptr, 0, 10, 200);
    field_record* field_rec = field_at_position(window, number);
    field_record* prompt = field_at(window, field_rec->partner);
    ASSERT_NE(prompt, nullptr);
    int lines = prompt->part.lines.line_count;
    EXPECT_GE(lines, c.least_lines) << c.prompt;
    if (c.least_lines == 1) {
      EXPECT_EQ(lines, 1);
    }
    int pitch = screen_backend().line_height(1) + form_layout::line_spacing;
    EXPECT_EQ(field_rec->top - before, (lines - 1) * pitch + form_layout::edit_offset) << c.prompt;
    EXPECT_EQ(prompt->top - before, form_layout::edit_prompt_offset) << c.prompt;
    EXPECT_GT(layout_cursor, field_rec->top);
    next_bar();
  }
}

// Prompts are measured in the font in use: one wider than the layout's
// column moves its control right (the controls of that column together), a
// yes/no pair keeps the room its captions need, a window too narrow widens
// within the frame, and what the frame cannot give wraps the prompt.
TEST_F(Layout, PromptsTakeTheWidthTheirMeasuredTextNeeds) {
  auto& ui = current();
  auto inner = [&] { return rec(window).saved_right - rec(window).saved_left; };
  auto prompt_of = [&](std::int16_t number) { return field_at(window, field_at_position(window, number)->partner); };
  auto column_of = [&](std::int16_t number) { return static_cast<int>(field_at_position(window, number)->left); };
  // A short prompt keeps the layout's column.
  char name[21] = "";
  std::int16_t short_one = add_text_field(window, name, "Name:", sizeof name, nullptr, nullptr, 0, 10, 250);
  EXPECT_EQ(column_of(short_one), 250);
  next_bar();

  const char* question = "Do you have the September 2026 IRS discount rate?";
  const char* label = "IRS discount rate for September 2026:";
  const char* longest = "The IRS discount rate of the month before, for a gift in September 2026:";
  ASSERT_GT(ui.text_width(1, question), 250);
  std::int16_t have = 0;
  double rate = 0, before = 0, share = 0;
  // A control laid out before the long prompts, in the same column.
  std::int16_t earlier = add_text_field(window, name, "Name:", sizeof name, nullptr, nullptr, 0, 10, 250);
  std::int16_t first = add_yes_no_field(window, &have, question, nullptr, nullptr, nullptr, nullptr, 0, 10, 250);
  std::int16_t second = add_real_field(window, &rate, label, -100, 100, 0, -1, nullptr, nullptr, 0, 10, 250);
  EXPECT_EQ(prompt_of(first)->part.lines.line_count, 1);
  EXPECT_EQ(prompt_of(second)->part.lines.line_count, 1);
  EXPECT_GE(column_of(first), 10 + ui.text_width(1, question));
  EXPECT_EQ(column_of(second), column_of(first));
  // A longer prompt later moves the controls above it along.
  std::int16_t third = add_real_field(window, &before, longest, -100, 100, 0, -1, nullptr, nullptr, 0, 10, 250);
  ASSERT_EQ(prompt_of(third)->part.lines.line_count, 1);
  // Every control of the column stands in one line: those laid out before the
  // prompts that moved it and those beside an indented prompt (they once kept
  // the layout's column, a second x in one window).
  std::int16_t indented = add_real_field(window, &share, "% of it:", 0, 100, 0, -1, nullptr, nullptr, 0, 40, 250);
  for (std::int16_t n : {earlier, indented}) {
    EXPECT_EQ(column_of(n), column_of(third)) << n;
    EXPECT_GE(ui.window_rect(field_at_position(window, n)->control).left, column_of(third)) << n;
  }
  for (std::int16_t n : {first, second}) {
    EXPECT_EQ(column_of(n), column_of(third)) << n;
    EXPECT_GE(ui.window_rect(field_at_position(window, n)->control).left, column_of(third)) << n;
  }
  for (std::int16_t n : {second, third})
    EXPECT_LE(ui.window_rect(field_at_position(window, n)->control).right, inner());
  field_record* pair = field_at_position(window, first);
  EXPECT_LE(ui.window_rect(pair->part.choice.no_control).right, inner());
  next_bar();

  // A yes/no pair 150 pixels from the right edge, its captions wider than that.
  const char* captions[] = {"Married couple", "Single"};
  int width = inner();
  std::int16_t kept = add_yes_no_field(window, &have, "Show?", captions, nullptr, nullptr, nullptr, 0, 10,
                                       static_cast<std::int16_t>(width - 150));
  EXPECT_GT(inner(), width);
  Rect no = ui.window_rect(field_at_position(window, kept)->part.choice.no_control);
  EXPECT_GE(no.width(), ui.text_width(1, "Single"));
  EXPECT_LE(no.right, inner());
  next_bar();

  // Longer than the frame is wide: the window stops at the frame and the
  // prompt wraps.
  std::string words;
  while (ui.text_width(1, words) < 2 * frame_client_width) words += "a long prompt ";
  std::int16_t wrapped = add_text_field(window, name, words.c_str(), sizeof name, nullptr, nullptr, 0, 10, 250);
  EXPECT_GT(prompt_of(wrapped)->part.lines.line_count, 2);
  EXPECT_LE(rec(window).right - rec(window).left, std::max<int>(frame_client_width, width));
  EXPECT_GE(rec(window).left, 0);
}

// A prompt in a rebuilt tail of a form that moves its column and widens the
// window: every edit box of the window, the one laid out before too, ends at
// the new margin; trimming the tail takes the move and the widening back, so
// the fields kept stand as they were laid out.
TEST_F(Layout, ATrimmedTailGivesBackTheColumnAndWidthItsPromptAskedFor) {
  auto& ui = current();
  auto inner = [&] { return rec(window).saved_right - rec(window).saved_left; };
  auto box = [&](std::int16_t number) { return ui.window_rect(field_at_position(window, number)->control); };
  double rate = 0, other = 0;
  std::int16_t have = 0;
  const std::int16_t kept = add_real_field(window, &rate, "Rate:", 0, 100, 0, -1, nullptr, nullptr, 0, 10, 250);
  std::int16_t count = 0, cursor = 0;
  mark_form_fields(window, &count, &cursor, 0);
  const int width = inner(), column = field_at_position(window, kept)->left;
  const Rect laid_out = box(kept);
  std::string words;
  while (ui.text_width(1, words) < 9 * width / 5) words += "a long question ";
  add_yes_no_field(window, &have, words.c_str(), nullptr, nullptr, nullptr, nullptr, 0, 10, 250);
  const std::int16_t after = add_real_field(window, &other, "Other:", 0, 100, 0, -1, nullptr, nullptr, 0, 10, 250);
  ASSERT_GT(inner(), width);
  EXPECT_GT(field_at_position(window, kept)->left, column);
  EXPECT_EQ(box(kept).right, box(after).right);
  EXPECT_LT(box(kept).right, inner());
  mark_form_fields(window, &count, &cursor, 1);
  EXPECT_EQ(rec(window).field_count, count);
  EXPECT_EQ(inner(), width);
  EXPECT_EQ(field_at_position(window, kept)->left, column);
  EXPECT_EQ(box(kept), laid_out);
  // Laid out again, the tail moves and widens as the first time.
  add_yes_no_field(window, &have, words.c_str(), nullptr, nullptr, nullptr, nullptr, 0, 10, 250);
  EXPECT_GT(inner(), width);
  EXPECT_GT(field_at_position(window, kept)->left, column);
}

TEST_F(Layout, WrappingKeepsWordsWholeAndIndentsContinuationLines) {
  int w = screen_backend().text_width(1, "the quick brown");
  int c = screen_backend().widest_char_width(1);
  auto indented = wrap_text_lines("the quick brown fox jumps over the lazy dog", w, 1, c, true);
  ASSERT_GT(indented.size(), 2u);
  std::string blanks(static_cast<std::size_t>(current_screen_metrics().continuation_indent), ' ');
  EXPECT_NE(indented[0].substr(0, 1), " ");
  for (std::size_t i = 1; i < indented.size(); ++i) EXPECT_EQ(indented[i].substr(0, blanks.size()), blanks);
  auto plain = wrap_text_lines("the quick brown fox jumps over the lazy dog", w, 1, c, false);
  for (const auto& line : plain) EXPECT_NE(line.substr(0, 1), " ");
  auto long_word = wrap_text_lines("a supercalifragilisticexpialidocious word", 40, 1, c, false);
  EXPECT_NE(std::find(long_word.begin(), long_word.end(), "supercalifragilisticexpialidocious"), long_word.end());
  no_wrap_once = 1;
  EXPECT_EQ(wrap_text_lines("the quick brown fox jumps over the lazy dog", w, 1, c, true).size(), 1u);
  EXPECT_GT(wrap_text_lines("the quick brown fox jumps over the lazy dog", w, 1, c, true).size(), 1u);
}

TEST_F(Layout, YesNoPairsAndTextBlocks) {
  std::int16_t married = 0;
  const char* captions[] = {"Married", "Single"};
  std::int16_t number = add_yes_no_field(window, &married, "Status:", captions, nullptr, nullptr, nullptr, 0, 10, 200);
  field_record* f = field_at_position(window, number);
  EXPECT_EQ(screen_backend().control_id(f->control), CMD_BUTTON_BASE + 2 * rec(window).order[number]);
  EXPECT_EQ(control_text(f->part.choice.no_control), "Single");
  EXPECT_FALSE(screen_backend().button_checked(f->control));
  EXPECT_TRUE(screen_backend().button_checked(f->part.choice.no_control));
  std::int16_t two = 2;
  set_yes_no_value(window, number, &two);
  EXPECT_TRUE(screen_backend().button_checked(f->control));
  EXPECT_FALSE(screen_backend().button_checked(f->part.choice.no_control));

  std::int16_t before = layout_cursor;
  const char* none[] = {nullptr};
  std::int16_t empty = add_text_lines(window, none, 0, 0, 10);
  EXPECT_EQ(field_at_position(window, empty)->part.lines.line_count, 0);
  EXPECT_EQ(layout_cursor, before + form_layout::field_spacing - form_layout::text_block_rise);
}

}  // namespace
