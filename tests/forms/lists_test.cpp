// List fields: hot keys made unique, paging and the top row, the select
// limit, edges, marks, item texts cut to width; and a picture of a screen
// with every field kind.
#include "forms/bars.h"
#include "forms/entry_fields.h"
#include "forms/layout.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "shell/metrics.h"

#include <QDir>
#include <QListWidget>

#include "form_fixture.h"

using namespace platform;

namespace {

class Lists : public FormTest {
 public:
  std::vector<std::string> texts;
  std::vector<char*> items;
  void make_items(int n, const char* stem = "Item") {
    texts.clear();
    for (int i = 0; i < n; ++i) texts.push_back(std::string(stem) + " " + std::to_string(i));
    point_items();
  }
  void point_items() {
    items.clear();
    for (auto& t : texts) items.push_back(t.data());
    items.push_back(nullptr);
  }
  list_part& list_at(std::int16_t position) { return field_at_position(window, position)->part.list; }
  std::int16_t slot_at(std::int16_t position) { return rec(window).order[position]; }
};

TEST_F(Lists, HotKeysAreMadeUniqueInThreePasses) {
  struct hotkey_case {
    std::vector<std::string> texts;
    const char* wanted;  // one character per item, '.' none
    std::vector<int> positions;
  };
  // clang-format off
  const hotkey_case cases[] = {
      {{"Cash", "Capital gains", "Cost basis"}, "...", {0, 8, 5}},
      {{"Apple", "apple"}, "aa", {0, 1}},
      {{"Bonds", "Stocks"}, "xs", {0, 0}},    // no x in Bonds: its initial then
      {{"Cash", "Cash"}, "..", {0, 1}},       // a letter no one holds
      {{"Real estate", "Rental"}, ".e", {0, 1}},
  };
  // clang-format on
  for (const auto& c : cases) {
    texts = c.texts;
    point_items();
    std::int16_t selection = 0;
    std::int16_t number =
        add_list_field(window, &selection, nullptr, "", items.data(), nullptr, nullptr, nullptr, 0, 10, 200);
    std::string wanted;
    for (const char* w = c.wanted; *w; ++w) wanted += *w == '.' ? '\0' : *w;
    assign_list_hotkeys(window, number, wanted.data());
    std::vector<int> got(list_at(number).hot_keys, list_at(number).hot_keys + c.texts.size());
    EXPECT_EQ(got, c.positions) << c.texts[0] << " / " << c.texts[1];
    destroy_form(window, 1);
    window = open_input_window_unnested("Lists", 1);
  }
}

TEST_F(Lists, ThePageOfTheHighlightFollowsTheEdgesAndJumps) {
  make_items(25);
  std::int16_t selection = 0;
  std::int16_t number = add_list_field_custom(window, &selection, nullptr, "Pick:", items.data(), 0, 10, 0x10, nullptr,
                                              nullptr, nullptr, 0, 10, 200);
  std::int16_t slot = slot_at(number);
  struct page_case {
    std::int16_t item;
    std::int16_t top;
  };
  const page_case cases[] = {{24, 15}, {0, 0}, {13, 10}, {12, 10}, {20, 11}, {10, 10}, {3, 0}};
  for (const auto& c : cases) {
    select_list_item(window, slot, c.item);
    EXPECT_EQ(list_at(number).highlight, c.item);
    EXPECT_EQ(list_at(number).top_row, c.top) << "item " << c.item;
  }
  set_list_select_limit(window, slot, 3);
  select_list_item(window, slot, 2);
  select_list_item(window, slot, 5);  // beyond the limit: ignored
  EXPECT_EQ(list_at(number).highlight, 2);
}

// A list shows whole rows, drawn by the program or by the toolkit, also
// after it was shortened to fit the screen: no part of a further row peeks
// out under the last one.
TEST_F(Lists, ListsShowWholeRows) {
  make_items(25, "State");
  for (std::int16_t style : {std::int16_t(0), std::int16_t(0x10)}) {  // owner-drawn, plain
    std::int16_t selection = 0;
    std::int16_t number = add_list_field_custom(window, &selection, nullptr, "State:", items.data(), 0, 8, style,
                                                nullptr, nullptr, nullptr, 0, 10, 200);
    field_record* f = field_at_position(window, number);
    auto* list = static_cast<QListWidget*>(screen_backend().widget_of(f->control));
    ASSERT_NE(list, nullptr);
    for (int shortened : {0, 1}) {
      if (shortened) shorten_list_field(window, slot_at(number), 30, 2);
      QCoreApplication::processEvents();
      const int row = list->visualItemRect(list->item(0)).height();
      ASSERT_GT(row, 0);
      EXPECT_EQ(list->viewport()->height(), f->part.list.visible_rows * row)
          << "style " << style << (shortened ? ", shortened" : "");
    }
    destroy_form(window, 1);
    window = open_input_window_unnested("Lists", 1);
  }
}

TEST_F(Lists, EndHomeAndTheLastRowLeadOutOfTheList) {
  make_items(25);
  for (std::int16_t style : {std::int16_t(0x10), std::int16_t(0)}) {
    std::int16_t selection = 4;
    std::int16_t number = add_list_field_custom(window, &selection, nullptr, "Pick:", items.data(), 0, 10, style,
                                                nullptr, nullptr, nullptr, 0, 10, 200);
    char after[8] = "";
    add_text_field(window, after, "Next:", sizeof after, nullptr, nullptr, 0, 10, 200);
    press(Qt::Key_End);
    then([&] {
      EXPECT_EQ(list_at(number).highlight, 24);
      EXPECT_EQ(list_at(number).top_row, 15);
    });
    press(Qt::Key_Home);
    then([&] { EXPECT_EQ(list_at(number).top_row, 0); });
    press(Qt::Key_End);
    press(Qt::Key_Down);
    then([&, style] {
      EXPECT_EQ(rec(window).current, number + 2);  // the text field after the list
      EXPECT_EQ(selection, style ? 24 : 4) << style;
    });
    press(Qt::Key_Escape);
    run();
    destroy_form(window, 1);
    window = open_input_window_unnested("Lists", 1);
  }
}

TEST_F(Lists, EnterPicksAnItemAndItemCommandsWithoutRoutinesBeep) {
  make_items(6, "Fund");
  std::int16_t selection = 1;
  static std::vector<int> picked;
  picked.clear();
  std::int16_t number = add_list_field(
      window, &selection, nullptr, "Fund:", items.data(), nullptr, nullptr,
      [](std::int16_t, std::int16_t, std::int16_t item) -> std::int16_t {
        picked.push_back(item);
        return 1;
      },
      0, 10, 200);
  char after[8] = "";
  add_text_field(window, after, "Next:", sizeof after, nullptr, nullptr, 0, 10, 200);
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Delete);
  press(Qt::Key_Insert);
  press(Qt::Key_F2);
  then([&] { EXPECT_EQ(screen_backend().beeps, 3); });
  press(Qt::Key_Return);
  then([&] {
    EXPECT_EQ(selection, 3);
    EXPECT_EQ(picked, std::vector<int>{3});
    EXPECT_EQ(field_at_position(window, number)->value, 1);
    const std::int16_t* marks = list_at(number).marks;
    EXPECT_EQ(marks[4], 1);
    EXPECT_EQ(marks[2], 0);
  });
  press(Qt::Key_Escape);
  run();
}

TEST_F(Lists, MarksOfAMultipleChoiceList) {
  make_items(4, "Page");
  std::int16_t selection = 0;
  std::int16_t marks[5] = {1, 0, 1, 0, 0};
  std::int16_t number = add_list_field_custom(window, &selection, marks, "Pages:", items.data(), 1, 10, 0, nullptr,
                                              nullptr, nullptr, 0, 10, 200);
  press(Qt::Key_Space);  // item 0 marked
  press(Qt::Key_Down);
  press(Qt::Key_Space);  // item 1 unmarked
  then([&] {
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[1], 1);
    EXPECT_EQ(marks[2], 0);
    mark_all_list_items(window, slot_at(number));
    EXPECT_EQ(marks[0], 4);
    EXPECT_EQ(std::count(marks + 1, marks + 5, 1), 4);
  });
  press(Qt::Key_Escape);
  run();
}

TEST_F(Lists, ItemTextsAreCutToTheirWidthWithDots) {
  int width = screen_backend().text_width(1, "Charitable gift");
  EXPECT_EQ(cut_item_text("Charitable gift", width, false), "Charitable gift");
  std::string cut = cut_item_text("Charitable gifts", width, false);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LE(screen_backend().text_width(1, cut), width);
  // Only blanks go over, and without them there is room for the dots: no dots.
  int roomy = screen_backend().text_width(1, "Charitable gift ") + screen_backend().text_width(1, "...") + 1;
  EXPECT_EQ(cut_item_text("Charitable gift        ", roomy, false), "Charitable gift ");
}

// A main-list line is measured as its row draws it, in the list's font: a
// bold font's summary is cut so that it ends inside the width.
TEST_F(Lists, MainListSummariesAreCutInTheListsOwnFont) {
  auto& ui = screen_backend();
  ui.set_screen_font(1, platform::FontSpec{"Arial", 26, 700});
  const std::string summary = "6.6% GA  5% CRU  5% CRAT  5% PIF  6.1% DGA  5% CLUT  5% CLAT  Bargain Sale";
  const int width = layout_word(75) + ui.text_width(1, summary) - 40;
  const std::string cut = cut_item_text(("Gift Options\t" + summary).c_str(), width, true);
  ASSERT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LE(layout_word(75) + ui.text_width(1, cut.substr(cut.rfind('\t') + 1)), width);
  ui.set_screen_font(1, platform::FontSpec{});
}

TEST_F(Lists, RowsScrollBarsAndTheRightMargin) {
  struct rows_case {
    int items;
    int rows;
    bool scroll_extra;
  };
  const rows_case cases[] = {{31, 30, true}, {5, 5, false}};
  for (const auto& c : cases) {
    make_items(c.items);
    std::int16_t selection = 0, extra = -1, indent = 0;
    std::int16_t number =
        add_list_field(window, &selection, nullptr, "", items.data(), nullptr, nullptr, nullptr, 0, 10, 200);
    EXPECT_EQ(list_at(number).visible_rows, c.rows);
    measure_list_items(window, items.data(), plain_list_rows, 0, 0, &extra, &indent);
    EXPECT_EQ(extra > 0, c.scroll_extra);
    destroy_form(window, 1);
    window = open_input_window_unnested("Lists", 1);
  }
  make_items(3);
  std::int16_t selection = 0;
  std::int16_t number =
      add_list_field(window, &selection, nullptr, "", items.data(), nullptr, nullptr, nullptr, 0, 10, -1);
  EXPECT_EQ(field_at_position(window, number)->right,
            rec(window).saved_right - rec(window).saved_left - form_layout::right_margin);
}

TEST_F(Lists, APictureOfAScreenWithEveryFieldKind) {
  QDir().mkpath(QStringLiteral(VLM_SCREENS_DIR));
  std::int16_t tall = open_window({"Gift Annuity", WINDOW_INPUT, 0, -1});
  std::swap(window, tall);
  const char* intro[] = {"Enter the gift and the donor's details.", nullptr};
  add_text_lines(window, intro, 1, 0, 10);
  static double amount = 125000;
  static double rate = 0.062;
  static std::int16_t age = 72;
  static char name[31] = "Ada Lovelace";
  static char born[16] = "12/10/1952";
  static std::int16_t married = 1;
  add_real_field(window, &amount, "Gift amount ($):", 0, 1e9, 0, -2, nullptr, nullptr, 0, 10, 220);
  add_real_field(window, &rate, "Payout rate (%):", 0, 100, 0x80, -1, nullptr, nullptr, 0, 10, 220);
  add_integer_field(window, &age, "Age of the donor:", 0, 109, nullptr, nullptr, 0, 10, 220);
  add_text_field(window, name, "Donor's name:", sizeof name, nullptr, nullptr, 0, 10, 220);
  add_date_field(window, born, "Date of birth:", sizeof born, 1900, nullptr, nullptr, 0, 10, 220);
  add_yes_no_field(window, &married, "Married?", nullptr, nullptr, nullptr, nullptr, 0, 10, 220);
  make_items(4, "Option");
  texts = {"Charitable gift annuity", "Deferred gift annuity", "Charitable remainder unitrust",
           "Pooled income fund with a very long name that is cut"};
  point_items();
  static std::int16_t option = 1;
  add_list_field(window, &option, nullptr, "Gift option:", items.data(), nullptr, nullptr, nullptr, 0, 10, 220);
  add_icon_field(window, 20, 5, 32, 32, 0, 0, nullptr);
  set_window_attribute(ATTR_ICON, window, 2);
  set_window_attribute(ATTR_ICON_X, window, 500);
  set_window_attribute(ATTR_ICON_Y, window, 8);
  add_page_buttons(window, 1, 3);
  finish_window_layout(window);
  press(Qt::Key_Tab);
  then([&] { ASSERT_TRUE(picture_of(rec(window).hwnd).save(QStringLiteral(VLM_SCREENS_DIR "/field_kinds.png"))); });
  press(Qt::Key_Escape);
  run();
  std::swap(window, tall);
}

}  // namespace
