// Real-number, integer, date and file-name fields typed into through the
// form loop, with their messages and stored values.
#include "forms/entry_fields.h"

#include "form_fixture.h"

using namespace platform;

namespace {

// Each test adds fields to an open window, queues keys with type and press and checks with then,
// and starts the form loop with run, which works through the queue in order. A check placed in
// then sees the state left by the keys before it; one placed after run sees the state once the
// form has ended.
class EntryFields : public FormTest {
 public:
  // Types a text over the field's selected text and leaves it with Tab; a
  // refused entry keeps the focus, and Escape then leaves with the entry text.
  void enter_and_leave(const char* typed) {
    type(typed);
    press(Qt::Key_Tab);
    // The empty step holds the place between Tab and Escape where other tests check what Tab did.
    then([] {});
    press(Qt::Key_Escape);
    run();
  }
  // Gives the next table row a fresh window with the layout cursor back at 5, so field positions
  // repeat from row to row; the date test relies on this when it expects position 3 every time.
  // Control handles of the old window must be read before this call.
  void next_window() {
    destroy_form(window, 1);
    window = open_input_window_unnested("Entry", 1);
    layout_cursor = 5;
  }
  // A second field to Tab to.
  char spare[8] = "";
  // The text buffer is a member because run comes after this method has returned, when a local
  // array would be gone.
  void add_spare() { add_text_field(window, spare, "Other:", 8, nullptr, nullptr, 0, 10, 200); }
};

// Examples worked by hand from the field's flag rules.
struct real_case {
  const char* name;
  // Limits are in the units the user types, not in those of the stored value: under 0x49 a typed
  // 100 is checked against the maximum 100, although 5 is stored as 0.05.
  double minimum, maximum;
  // Negative decimals give the least number of places shown: with -1, 20 shows as "20.0" but 4.125
  // keeps all three places. With 0 only the places needed appear, as in "7.5".
  std::int16_t flags, decimals;
  double bound;       // before
  const char* shown;  // shown when the field is added
  const char* typed;
  double stored;      // the bound value after leaving
  const char* after;  // the field's text after leaving
  const char* message;
};
const real_case real_cases[] = {
    {"0x49 rejects the minimum", 0, 100, 0x49, 0, 0.2, "20", "0", 0.2, "20", "Error: input must be greater than 0."},
    {"0x49 rejects the maximum", 0, 100, 0x49, 0, 0.2, "20", "100", 0.2, "20", "Error: input must be less than 100."},
    {"0x49 stores a fraction", 0, 100, 0x49, 0, 0.2, "20", "5", 0.05, "5", ""},
    {"0x49 one decimal", 0, 100, 0x49, -1, 0.2, "20.0", "100", 0.2, "20.0", "Error: input must be less than 100.0."},
    {"0x40 an amount", 0, 1000000, 0x40, 0, 0.075, "7.5", "2500", 2500, "2,500", ""},
    {"0x40 a percentage", 0, 1000000, 0x40, 0, 3000, "3,000", "2.5", 0.025, "2.5", ""},
    {"0x100 share of the maximum", 0, 200000, 0x100, 0, 0, "0", "25%", 50000, "50,000", ""},
    {"0x100 more than all", 0, 200000, 0x100, 0, 0, "0", "150%", 0, "0", "Error: input cannot not exceed 100%."},
    {"0x100 an amount", 0, 200000, 0x100, 0, 0, "0", "150", 150, "150", ""},
    {"0x100 percent sign inside", 0, 200000, 0x100, 0, 0, "0", "25%0", 25, "25", ""},
    {"commas", 0, 1e9, 0, -2, 0, "0.00", "1,234.5", 1234.5, "1,234.50", ""},
    {"bad comma group", 0, 1e9, 0, 0, 7, "7", "12,34", 7, "7", "Error: illegal character in numeric input: 12,34."},
    {"blank", 0, 10, 0, 0, 7, "7", "", 7, "7", "Error: input cannot be left blank."},
    {"below", 1, 10, 0, 0, 7, "7", "0.5", 7, "7", "Error: input cannot be less than 1."},
    {"above", 1, 10, 0, 0, 7, "7", "11", 7, "7", "Error: input cannot be more than 10."},
    {"out of range shows clamped", 0, 10, 0, -1, 12, "10.0", "4.125", 4.125, "4.125", ""},
};

TEST_F(EntryFields, RealFieldsStoreByTheirFlagsAndRefuseWithTheirMessages) {
  for (const auto& c : real_cases) {
    double value = c.bound;
    std::int16_t number = add_real_field(window, &value, "Amount:", c.minimum, c.maximum, c.flags, c.decimals, nullptr,
                                         nullptr, 0, 10, 200);
    add_spare();
    // The record is looked up by the number add_real_field returned, since the spare field added
    // afterwards has a record of its own.
    field_record& f = *field_at_position(window, number);
    Handle edit = f.control;
    EXPECT_EQ(control_text(edit), c.shown) << c.name;
    EXPECT_EQ(value, c.bound) << c.name;  // showing never changes the variable
    // Without this, a row that expects no message would find the one left by the row before.
    screen_backend().messages.clear();
    // Typing an empty text would send no keys and leave the 7 in place, so the blank row deletes
    // the selected text instead.
    if (c.typed[0] == '\0') {
      press(Qt::Key_Delete);
      press(Qt::Key_Tab);
      then([] {});
      press(Qt::Key_Escape);
      run();
    } else {
      enter_and_leave(c.typed);
    }
    // Stored values may come from a division, such as 5 to 0.05, so they are compared with a
    // tolerance for rounding; the untouched variable above is compared exactly.
    EXPECT_DOUBLE_EQ(value, c.stored) << c.name;
    EXPECT_EQ(control_text(edit), c.after) << c.name;
    EXPECT_EQ(last_message(), c.message) << c.name;
    next_window();
  }
}

TEST_F(EntryFields, ARefusedRealEntryKeepsTheFocusWithTheTextOfEntrySelected) {
  double value = 40;
  std::int16_t number = add_real_field(window, &value, "Age:", 0, 110, 0, 0, nullptr, nullptr, 0, 10, 200);
  add_spare();
  type("120");
  press(Qt::Key_Tab);
  // After the refusal "40" is back and selected from 0 to 2, so the "65" typed next replaces it
  // instead of being added to it.
  then([&] {
    EXPECT_EQ(rec(window).current, number);
    Handle edit = field_at_position(window, number)->control;
    EXPECT_EQ(control_text(edit), "40");
    int start = -1, end = -1;
    screen_backend().edit_selection(edit, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);
    EXPECT_EQ(last_message(), "Error: input cannot be more than 110.");
  });
  type("65");
  press(Qt::Key_Tab);
  // The spare field sits two positions after the first one, so this shows that the accepted entry
  // let the focus go.
  then([&] { EXPECT_EQ(rec(window).current, number + 2); });
  press(Qt::Key_Escape);
  run();
  EXPECT_EQ(value, 65);
  EXPECT_EQ(field_at_position(window, number)->value, 1);
}

struct integer_case {
  std::int16_t minimum, maximum, bound;
  const char* typed;
  std::int16_t stored;
  const char* after;
  const char* message;
};
// Both limits are allowed, as -100 and 100 show. Commas are accepted only in proper groups of
// three, and the text is written back without them: "1,234" becomes "1234", where a real field
// would keep the comma.
const integer_case integer_cases[] = {
    {1, 9999, 5, "0", 5, "5", "Error: input cannot be less than 1."},
    {1, 9999, 5, "10000", 5, "5", "Error: input cannot be more than 9999."},
    {1, 9999, 5, "1,234", 1234, "1234", ""},
    {1, 9999, 5, "12,34", 5, "5", "Error: illegal character in numeric input."},
    {-100, 100, 5, "-100", -100, "-100", ""},
    {-100, 100, 5, "100", 100, "100", ""},
};

TEST_F(EntryFields, IntegerFieldsKeepToTheirRange) {
  for (const auto& c : integer_cases) {
    std::int16_t value = c.bound;
    std::int16_t number =
        add_integer_field(window, &value, "Years:", c.minimum, c.maximum, nullptr, nullptr, 0, 10, 200);
    add_spare();
    Handle edit = field_at_position(window, number)->control;
    screen_backend().messages.clear();
    enter_and_leave(c.typed);
    EXPECT_EQ(value, c.stored) << c.typed;
    EXPECT_EQ(control_text(edit), c.after) << c.typed;
    EXPECT_EQ(last_message(), c.message) << c.typed;
    next_window();
  }
  std::int16_t value = 0;
  std::int16_t number = add_integer_field(window, &value, "Years:", -32000, 32000, nullptr, nullptr, 0, 10, 200);
  // No keys are needed here, because limit_copy is already set when the field is added.
  EXPECT_EQ(field_at_position(window, number)->limit_copy, 7);
}

// The 1900 passed to the field completes a two-digit year, so 25 becomes 1925, while a year given
// in full stays. Leading zeros go and the separators become slashes. February 30 is no date, so
// its text stays as typed, yet the focus still moves on.
TEST_F(EntryFields, DateFieldsWriteDatesInFullAndLeaveOtherTextsAsTyped) {
  struct date_case {
    const char* typed;
    const char* after;
  };
  // clang-format off
  const date_case cases[] = {
      {"1-2-25", "1/2/1925"}, {"01.02.2025", "1/2/2025"}, {"2/30/2025", "2/30/2025"}, {"", ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    char date[16] = "";
    add_date_field(window, date, "Date of birth:", sizeof date, 1900, nullptr, nullptr, 0, 10, 200);
    add_spare();
    type(c.typed);
    press(Qt::Key_Tab);
    then([&] { EXPECT_EQ(rec(window).current, 3) << c.typed; });  // the focus moved on
    press(Qt::Key_Escape);
    run();
    EXPECT_STREQ(date, c.after);
    next_window();
  }
}

TEST_F(EntryFields, FileNameAndDateCharacters) {
  // The character is printed as a number on failure because the tab in the list would not be
  // readable.
  for (char c : std::string(";><|?*\"+[]/,\t")) EXPECT_EQ(file_name_char(c), 0) << int(c);
  for (char c : std::string("\\: aZ9.-_")) EXPECT_EQ(file_name_char(c), 1) << c;
  for (char c : std::string("0123456789,-./")) EXPECT_EQ(date_char(c), 1) << c;
  for (char c : std::string("a :")) EXPECT_EQ(date_char(c), 0) << c;
}

TEST_F(EntryFields, AFileNameFieldRefusesTypedSlashes) {
  char name[32] = "";
  std::int16_t number = add_file_name_field(window, name, "File name:", sizeof name, nullptr, nullptr, 0, 10, 200);
  type("a/b\\c,d");
  press(Qt::Key_Escape);
  run();
  EXPECT_STREQ(name, "ab\\cd");
  // One beep each for the slash and the comma; the backslash is accepted and stored.
  EXPECT_EQ(screen_backend().beeps, 2);
  (void)number;
}

}  // namespace
