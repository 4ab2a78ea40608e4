// Field records: creation, slots, stacking order and property codes.
#include <cstring>

#include "forms/fields.h"
#include "forms/windows.h"
#include "qt_screen.h"
#include "shell/memory.h"

namespace {

// Gives a test one open input window. field() hands out a reference into the window's own record,
// so a reference taken once shows what later calls write to that slot. It dereferences field_at
// directly, so the slot must be valid.
class Fields : public ScreenTest {
 protected:
  std::int16_t window = -1;
  void SetUp() override {
    ScreenTest::SetUp();
    // The field functions need an open window. The fatal assertion matters: when it fails in
    // SetUp, GoogleTest skips the test body, so no test goes on with window still at -1.
    window = open_input_window_unnested("Fields", 1);
    ASSERT_GE(window, 0);
  }
  field_record& field(std::int16_t slot) { return *field_at(window, slot); }
};

// Slots are handed out in rising order from 0, so the call number equals the slot returned. A full
// window answers -1, which differs from the -2 given for an unknown kind.
TEST_F(Fields, SixtyFieldsFitTheSixtyFirstDoesNot) {
  for (int i = 0; i < window_field_slots; ++i) ASSERT_EQ(create_field(window, FIELD_TEXT_LINES, 0, 0, 10, 10), i);
  EXPECT_EQ(create_field(window, FIELD_TEXT_LINES, 0, 0, 10, 10), -1);
  EXPECT_EQ(find_free_field_slot(window), -1);
}

// In an empty window slot 0 is the one a new field would take. It must still be free after each
// refusal, which shows that the kind is rejected without the slot staying claimed.
TEST_F(Fields, UnknownKindsAreRefusedAndTheSlotStaysFree) {
  for (std::int16_t kind : {0, 4, 9, 10, 12, 14, 18, -1}) {
    EXPECT_EQ(create_field(window, kind, 0, 0, 1, 1), -2) << kind;
    EXPECT_EQ(field_slot_is_free(window, 0), 1) << kind;
  }
}

// Two fields are made so that the stacking order can be seen as well as the defaults. The
// rectangle given at creation also becomes the saved rectangle, and the slot state of a field in
// use is 0.
TEST_F(Fields, NewFieldHasTheCommonDefaultsAndGoesToTheFront) {
  std::int16_t a = create_field(window, FIELD_ICON, 1, 2, 30, 40);
  std::int16_t b = create_field(window, FIELD_TEXT_LINES, 5, 6, 70, 80);
  const field_record& f = field(b);
  EXPECT_EQ(f.kind, FIELD_TEXT_LINES);
  EXPECT_EQ(f.slot_state, 0);
  EXPECT_EQ(f.hot_key, -7);
  EXPECT_EQ(f.frame_style, 43);
  EXPECT_EQ(f.partner, -1);
  EXPECT_EQ(f.caret_home, 1);
  EXPECT_EQ(f.fit_to_text, 0);
  EXPECT_EQ((platform::Rect{f.saved_left, f.saved_top, f.saved_right, f.saved_bottom}), (platform::Rect{5, 6, 70, 80}));
  EXPECT_STREQ(f.caption, "Untitled");
  EXPECT_EQ(f.on_enter, nullptr);  // text lines never take the focus
  EXPECT_EQ(field(a).part.icon.placement, PLACE_WHOLE_WINDOW);
  // Position 0 is the front. Field b was created last, so it takes 0 and pushes a back to 1.
  EXPECT_EQ(stacking_position(window, b), 0);
  EXPECT_EQ(stacking_position(window, a), 1);
}

// Beyond the common defaults a kind sets up its own part of the record, and it may replace a
// common default too: text turns fit_to_text on, and a button is captioned "NO LABEL" instead of
// "Untitled".
TEST_F(Fields, KindSetUpsGiveTheirDefaults) {
  const field_record& text = field(create_field(window, FIELD_TEXT, 0, 0, 1, 1));
  EXPECT_EQ(text.colour, 57);
  EXPECT_EQ(text.part.text.text, nullptr);
  EXPECT_EQ(text.fit_to_text, 1);
  const field_record& button = field(create_field(window, FIELD_BUTTON, 0, 0, 1, 1));
  EXPECT_STREQ(button.caption, "NO LABEL");
  EXPECT_EQ(button.part.button.hot_index, -1);
  EXPECT_EQ(button.part.button.key_code, -1);
  const field_record& choice = field(create_field(window, FIELD_YES_NO, 0, 0, 1, 1));
  EXPECT_STREQ(choice.part.choice.yes_caption, "Yes");
  EXPECT_STREQ(choice.part.choice.no_caption, "No");
  // A new choice field already points at some variable before PROP_CHOICE_BOUND is used, unlike a
  // text field, whose buffer pointer starts as null.
  EXPECT_NE(choice.part.choice.bound, nullptr);
  const field_record& list = field(create_field(window, FIELD_LIST, 0, 0, 1, 1));
  EXPECT_EQ(list.part.list.chosen, -1);
  EXPECT_EQ(list.part.list.highlight, -1);
}

// Calls the button's action routine directly, without the form loop and with a null event. The
// result 1, the window's done mark and the caller's flag are three separate effects, and a
// replacement action would have to provide those its form relies on.
TEST_F(Fields, PressingTheDefaultButtonActionEndsTheFormAndRaisesItsFlag) {
  std::int16_t slot = create_field(window, FIELD_BUTTON, 0, 0, 1, 1);
  std::int16_t pressed = 0;
  // The field keeps the address of the flag and writes through it when pressed, so the variable
  // must live as long as the button can be pressed.
  set_window_property(PROP_PRESSED_FLAG, window, slot, property_value::of_pointer(&pressed));
  EXPECT_EQ(field(slot).part.button.action(window, slot, nullptr), 1);
  EXPECT_EQ(window_table[window]->done, 1);
  EXPECT_EQ(pressed, 1);
}

// A reset slot does not go back to the values of a new field: its state is 3 instead of 0, its
// caption "No Name" instead of "Untitled", and its colour is taken from the window.
TEST_F(Fields, ResetSlotIsFreeNamelessInTheWindowColourAndOutOfTheStack) {
  // A recognisable window colour and, below, a tag of 9 are set before the reset, so that 33 and
  // -1 afterwards can be told from values that were simply left alone.
  window_table[window]->field_colour = 33;
  std::int16_t slot = create_field(window, FIELD_ICON, 0, 0, 5, 5);
  set_window_property(PROP_TAG, window, slot, 9);
  reset_field_slot(window, slot);
  const field_record& f = field(slot);
  EXPECT_EQ(f.slot_state, 3);
  EXPECT_STREQ(f.caption, "No Name");
  EXPECT_EQ(f.colour, 33);
  EXPECT_EQ(f.tag, -1);
  EXPECT_EQ(stacking_position(window, slot), -1);
  // The slot was the first in the window, so once freed it is the first one the search finds
  // again.
  EXPECT_EQ(find_free_field_slot(window), slot);
}

// Raising moves one entry to the front: entries that stood before it shift back by one and those
// behind it keep their places.
TEST_F(Fields, RaiseFieldMovesOneSlotToTheFront) {
  window_record* w = window_table[window];
  raise_field(window, 0);  // already in front
  // No field has been created here, yet the stacking array already lists the slot numbers in
  // order. Raising the entry in front must leave it so.
  for (int p = 0; p < window_field_slots; ++p) ASSERT_EQ(w->stacking[p], p);
  raise_field(window, 59);
  EXPECT_EQ(w->stacking[0], 59);
  for (int p = 1; p < window_field_slots; ++p) EXPECT_EQ(w->stacking[p], p - 1);
  // Before this call the order is 59, 0, 1 and so on, with slot 30 at position 31. Taking it out
  // gives 30, 59, 0 up to 29, then 31: position 31 now holds 29, while position 32 still holds 31.
  raise_field(window, 30);
  EXPECT_EQ(stacking_entry(window, 0), 30);
  EXPECT_EQ(stacking_entry(window, 1), 59);
  EXPECT_EQ(stacking_entry(window, 31), 29);
  EXPECT_EQ(stacking_entry(window, 32), 31);
}

// The copy gets a rectangle of its own but keeps the source's caption pointer. The caption must
// therefore outlive both fields, which the static array here does.
TEST_F(Fields, CopyGoesToTheFirstFreeSlotOfTheOtherWindowInFront) {
  static const char caption[] = "Logo";
  std::int16_t source = create_field(window, FIELD_ICON, 1, 1, 9, 9);
  set_window_property(PROP_CAPTION, window, source, property_value::of_pointer(caption));
  std::int16_t other = open_input_window_unnested("Other", 1);
  // Occupies slot 0 of the second window, so the first free slot there is 1. That also differs
  // from the source's slot number, so a copy into the same slot number would be noticed.
  create_field(other, FIELD_ICON, 0, 0, 1, 1);
  std::int16_t copy = copy_field_to_window(window, other, source, 10, 20, 30, 40);
  ASSERT_EQ(copy, 1);
  const field_record& f = *field_at(other, copy);
  // Compares the pointers, not the characters: an equal string at another address would fail.
  EXPECT_EQ(f.caption, caption);  // shared, not duplicated
  EXPECT_EQ((platform::Rect{f.left, f.top, f.right, f.bottom}), (platform::Rect{10, 20, 30, 40}));
  EXPECT_EQ((platform::Rect{f.saved_left, f.saved_top, f.saved_right, f.saved_bottom}),
            (platform::Rect{10, 20, 30, 40}));
  EXPECT_EQ(stacking_position(other, copy), 0);
  EXPECT_EQ(window_table[other]->field_count, 0);  // the form order is not changed
  // Slots 0 and 1 are taken already, so filling from 2 up to the last leaves no room, and the copy
  // then reports -1 as create_field does.
  for (int i = 2; i < window_field_slots; ++i) create_field(other, FIELD_ICON, 0, 0, 1, 1);
  EXPECT_EQ(copy_field_to_window(window, other, source, 0, 0, 1, 1), -1);
}

// Property codes that write one 16-bit word: code, kind, and where it lands.
struct word_case {
  int code;
  std::int16_t kind;
  // Reads back the member that the code should have written. The lambdas below capture nothing, so
  // they convert to this plain function pointer.
  std::int16_t (*read)(const field_record&);
};
// A code that writes two members has two rows, one for each: PROP_TEXT_LIMIT and
// PROP_REAL_EDIT_LIMIT both set the limit of their part and limit_copy. A new word property needs
// a row here to be covered by the test below.
const word_case word_cases[] = {
    {PROP_LEFT, FIELD_ICON, [](const field_record& f) { return f.left; }},
    {PROP_TOP, FIELD_ICON, [](const field_record& f) { return f.top; }},
    {PROP_RIGHT, FIELD_ICON, [](const field_record& f) { return f.right; }},
    {PROP_BOTTOM, FIELD_ICON, [](const field_record& f) { return f.bottom; }},
    {PROP_TAG, FIELD_ICON, [](const field_record& f) { return f.tag; }},
    {PROP_SLOT_STATE, FIELD_ICON, [](const field_record& f) { return f.slot_state; }},
    {PROP_COLOUR, FIELD_ICON, [](const field_record& f) { return f.colour; }},
    {PROP_ATTRIBUTE_0, FIELD_ICON, [](const field_record& f) { return f.attribute_words[0]; }},
    {PROP_ATTRIBUTE_2, FIELD_ICON, [](const field_record& f) { return f.attribute_words[2]; }},
    {PROP_FRAME_STYLE, FIELD_ICON, [](const field_record& f) { return f.frame_style; }},
    {PROP_FIT_TO_TEXT, FIELD_ICON, [](const field_record& f) { return f.fit_to_text; }},
    {PROP_HOT_KEY, FIELD_ICON, [](const field_record& f) { return f.hot_key; }},
    {PROP_HELP_ID, FIELD_ICON, [](const field_record& f) { return f.help_id; }},
    {PROP_PLACEMENT, FIELD_ICON, [](const field_record& f) { return f.part.icon.placement; }},
    {PROP_TEXT_LIMIT, FIELD_TEXT, [](const field_record& f) { return f.part.text.text_limit; }},
    {PROP_TEXT_LIMIT, FIELD_TEXT, [](const field_record& f) { return f.limit_copy; }},
    {PROP_REAL_EDIT_LIMIT, FIELD_REAL, [](const field_record& f) { return f.part.real.edit_limit; }},
    {PROP_REAL_EDIT_LIMIT, FIELD_REAL, [](const field_record& f) { return f.limit_copy; }},
    {PROP_REAL_RESTORE_ON_ERROR, FIELD_REAL, [](const field_record& f) { return f.part.real.restore_on_error; }},
    {PROP_REAL_MIN_DECIMALS, FIELD_REAL, [](const field_record& f) { return f.part.real.min_decimals; }},
    {PROP_REAL_FLAGS, FIELD_REAL, [](const field_record& f) { return f.part.real.real_flags; }},
    {PROP_INTEGER_EDIT_LIMIT, FIELD_INTEGER, [](const field_record& f) { return f.part.integer.edit_limit; }},
    {PROP_INTEGER_RESTORE_ON_ERROR, FIELD_INTEGER,
     [](const field_record& f) { return f.part.integer.restore_on_error; }},
    {PROP_LIST_VISIBLE_ROWS, FIELD_LIST, [](const field_record& f) { return f.part.list.visible_rows; }},
    {PROP_BUTTON_HOT_INDEX, FIELD_BUTTON, [](const field_record& f) { return f.part.button.hot_index; }},
    {PROP_LINE_COUNT, FIELD_TEXT_LINES, [](const field_record& f) { return f.part.lines.line_count; }},
    {PROP_LINES_COLOUR, FIELD_TEXT_LINES, [](const field_record& f) { return f.part.lines.text_colour; }},
    {PROP_LINES_CENTRED, FIELD_TEXT_LINES, [](const field_record& f) { return f.part.lines.centred; }},
    {PROP_LINE_GAP, FIELD_TEXT_LINES, [](const field_record& f) { return f.part.lines.line_gap; }},
};

// Each row works on a newly created field of the kind its code belongs to, because a code is
// refused on the wrong kind. The reset at the end gives the slot back for the next row.
TEST_F(Fields, WordPropertiesWriteTheirField) {
  for (const auto& c : word_cases) {
    std::int16_t slot = create_field(window, c.kind, 0, 0, 1, 1);
    ASSERT_EQ(set_window_property(c.code, window, slot, 4321), 0) << c.code;
    EXPECT_EQ(c.read(field(slot)), 4321) << c.code;
    reset_field_slot(window, slot);
  }
}

// A refused code must return -1 and leave the record alone. Comparing the raw bytes before and
// after catches a write to any member, including members that no test names.
TEST_F(Fields, UnknownCodesAndCodesOfAnotherKindChangeNothing) {
  std::int16_t slot = create_field(window, FIELD_TEXT_LINES, 0, 0, 1, 1);
  std::vector<unsigned char> image(sizeof(field_record));
  std::memcpy(image.data(), &field(slot), sizeof(field_record));
  for (int code : {4, 5, 11, 15, 17, 112, 118, 125, 9999, 10001, -1})
    EXPECT_EQ(set_window_property(code, window, slot, 1), -1) << code;
  // List, push-button and real-number codes on a text-lines field.
  for (int code :
       {PROP_LIST_ITEM_COUNT, PROP_LIST_VISIBLE_ROWS, PROP_PRESSED_FLAG, PROP_REAL_BOUND, PROP_CHOICE_BOUND, PROP_TEXT})
    EXPECT_EQ(set_window_property(code, window, slot, 1), -1) << code;
  EXPECT_EQ(std::memcmp(image.data(), &field(slot), sizeof(field_record)), 0);
  // Slots run from 0 to 59, so 60 is the first number past the end and must be refused before it
  // is used as an index.
  EXPECT_EQ(set_window_property(PROP_LEFT, window, 60, 1), -1);  // beyond the capacity
}

// The four words are taken as left, top, right and bottom, the order of create_field's arguments.
TEST_F(Fields, RectangleCodeSetsBothRectangles) {
  std::int16_t slot = create_field(window, FIELD_ICON, 0, 0, 1, 1);
  set_window_property(PROP_RECT, window, slot, property_value::of_words(3, 4, 50, 60));
  const field_record& f = field(slot);
  EXPECT_EQ((platform::Rect{f.left, f.top, f.right, f.bottom}), (platform::Rect{3, 4, 50, 60}));
  EXPECT_EQ((platform::Rect{f.saved_left, f.saved_top, f.saved_right, f.saved_bottom}), (platform::Rect{3, 4, 50, 60}));
}

// Setting the item count makes a new array instead of resizing the old one: the 7 stored at entry
// 2 is gone after the count goes from 4 to 6. Hot keys therefore have to be assigned after the
// count.
TEST_F(Fields, HotKeyArrayIsReplacedByZeroedEntries) {
  std::int16_t slot = create_field(window, FIELD_LIST, 0, 0, 1, 1);
  ASSERT_EQ(set_window_property(PROP_LIST_ITEM_COUNT, window, slot, 4), 0);
  field(slot).part.list.hot_keys[2] = 7;
  ASSERT_EQ(set_window_property(PROP_LIST_ITEM_COUNT, window, slot, 6), 0);
  const list_part& l = field(slot).part.list;
  EXPECT_EQ(l.item_count, 6);
  EXPECT_EQ(l.select_limit, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(l.hot_keys[i], 0);
  // A count of 0 still leaves a non-null array pointer, so code that tests for an empty list must
  // look at item_count.
  ASSERT_EQ(set_window_property(PROP_LIST_ITEM_COUNT, window, slot, 0), 0);
  EXPECT_NE(field(slot).part.list.hot_keys, nullptr);
  EXPECT_EQ(field(slot).part.list.item_count, 0);
  // The test releases the array itself once it has finished with the list.
  free_and_null(&field(slot).part.list.hot_keys);
}

// The item count and the visible rows go in first, because the top row is worked out from both
// when an item is chosen.
TEST_F(Fields, ChosenItemMovesTheTopRowToItsPage) {
  std::int16_t slot = create_field(window, FIELD_LIST, 0, 0, 1, 1);
  set_window_property(PROP_LIST_ITEM_COUNT, window, slot, 25);
  set_window_property(PROP_LIST_VISIBLE_ROWS, window, slot, 10);
  struct row {
    int chosen, top_row, stored;
  };
  // With 25 items and 10 rows, item 13 lies on the page that starts at 10. Item 24 would belong to
  // a page starting at 20, but the last full page starts at 25 - 10 = 15. Choosing nothing, -1,
  // returns the list to the top.
  const row rows[] = {{13, 10, 13}, {24, 15, 24}, {3, 0, 3}, {-1, 0, -1}, {12, 10, 12}, {15, 10, 15}};
  for (const auto& r : rows) {
    set_window_property(PROP_LIST_CHOSEN, window, slot, r.chosen);
    EXPECT_EQ(field(slot).part.list.top_row, r.top_row) << r.chosen;
    EXPECT_EQ(field(slot).part.list.chosen, r.stored) << r.chosen;
  }
  free_and_null(&field(slot).part.list.hot_keys);
}

// Binding hands the field the address of the caller's variable. For the choice, the variable's 1
// is read into the field at once. Both variables are locals that outlive their use here.
TEST_F(Fields, BindingCodesResetTheValueAndReadTheBoundVariable) {
  std::int16_t choice = create_field(window, FIELD_YES_NO, 0, 0, 1, 1);
  std::int16_t yes = 1;
  // The value starts at 1 so that the 0 after binding can be seen to come from the binding call.
  // The integer field below is prepared the same way.
  field(choice).value = 1;
  set_window_property(PROP_CHOICE_BOUND, window, choice, property_value::of_pointer(&yes));
  EXPECT_EQ(field(choice).value, 0);
  EXPECT_EQ(field(choice).part.choice.choice, 1);

  std::int16_t integer = create_field(window, FIELD_INTEGER, 0, 0, 1, 1);
  std::int16_t age = 65;
  field(integer).value = 1;
  set_window_property(PROP_INTEGER_BOUND, window, integer, property_value::of_pointer(&age));
  EXPECT_EQ(field(integer).part.integer.bound, &age);
  EXPECT_EQ(field(integer).value, 0);
}

// The number shown can differ from the bound one, depending on the flags, the size of the value
// and the maximum. The table also checks the maximum afterwards, since one combination changes it.
TEST_F(Fields, RealFieldShowsItsBoundValueByItsFlags) {
  struct row {
    std::int16_t flags;
    double maximum, bound;
    double shown, maximum_after;
  };
  // clang-format off
  const row rows[] = {
      {0, 1e9, 1234.5, 1234.5, 1e9},
      {0x80, 100, 0.05, 5, 100},           // a fraction shown as a percentage
      {0x40, 1e9, 0.05, 5, 1e9},           // small: a percentage
      {0x40, 1e9, 25000, 25000, 1e9},      // large: an amount
      {0x40 | 0x100, 1e9, 0.5, 0.5, 1e9},  // amount that may be typed as a percentage
      {0x40 | 0x10, 50, 25, 50, 100},      // share of the maximum; the maximum is raised to 100
  };
  // clang-format on
  for (const auto& r : rows) {
    std::int16_t slot = create_field(window, FIELD_REAL, 0, 0, 1, 1);
    // The flags and the maximum are set before the bound pointer, so that both are in place when
    // the bound value is turned into the shown one.
    set_window_property(PROP_REAL_FLAGS, window, slot, r.flags);
    set_window_property(PROP_REAL_MAXIMUM, window, slot, property_value::of_double(r.maximum));
    double bound = r.bound;
    set_window_property(PROP_REAL_BOUND, window, slot, property_value::of_pointer(&bound));
    EXPECT_DOUBLE_EQ(field(slot).part.real.shown, r.shown) << r.flags;
    EXPECT_DOUBLE_EQ(field(slot).part.real.maximum, r.maximum_after) << r.flags;
    reset_field_slot(window, slot);
  }
}

// The line height starts from the font's height and depends on which window the field is in. It is
// worked out when PROP_FONT is set, so the code is sent again after each change of window role.
TEST_F(Fields, FontCodeStoresMetricsWithTheListAndOpeningWindowSpacing) {
  std::int16_t slot = create_field(window, FIELD_ICON, 0, 0, 1, 1);
  // The hook ignores the font number and returns fixed metrics, so the sums do not depend on the
  // fonts installed. The descent is height less ascent, 12 - 10 = 2.
  forms_hooks().font_metrics = [](std::int16_t) {
    platform::TextMetrics m;
    m.height = 12;
    m.ascent = 10;
    m.max_char_width = 11;
    return m;
  };
  set_window_property(PROP_FONT, window, slot, 1);
  const field_record& f = field(slot);
  EXPECT_EQ(f.font, 1);
  EXPECT_EQ(f.char_width, 11);
  EXPECT_EQ(f.char_height, 12);
  EXPECT_EQ(f.font_ascent, 10);
  EXPECT_EQ(f.font_descent, 2);
  EXPECT_EQ(f.line_height, 12);
  main_list_window = window;
  set_window_property(PROP_FONT, window, slot, 1);
  EXPECT_EQ(f.line_height, 12 + 6);  // layout word 76 of class 3
  // The list role is withdrawn before the opening role is given, so the two spacings are seen
  // separately. Both ids are globals, hence the return to -1 at the end.
  main_list_window = -1;
  opening_window_id = window;
  set_window_property(PROP_FONT, window, slot, 1);
  EXPECT_EQ(f.line_height, 24);
  opening_window_id = -1;
}

// The field works on a buffer supplied from outside. Without one the text code still returns 0, so
// that result does not prove that a text was stored.
TEST_F(Fields, TextCodeCopiesIntoTheFieldBufferWithinItsLimit) {
  std::int16_t slot = create_field(window, FIELD_TEXT, 0, 0, 1, 1);
  EXPECT_EQ(set_window_property(PROP_TEXT, window, slot, property_value::of_pointer("ignored")), 0);  // no buffer yet
  // Six bytes hold the limit of five characters and the terminator. A buffer must be at least one
  // byte longer than the limit set for its field.
  char buffer[6] = "";
  field(slot).part.text.text = buffer;
  set_window_property(PROP_TEXT_LIMIT, window, slot, 5);
  set_window_property(PROP_TEXT, window, slot, property_value::of_pointer("Smith"));
  EXPECT_STREQ(buffer, "Smith");
  // Eight characters are offered where five fit. The buffer still holds five and its terminator,
  // so nothing is written past its end.
  set_window_property(PROP_TEXT, window, slot, property_value::of_pointer("Smithson"));
  EXPECT_STREQ(buffer, "Smith");
}

}  // namespace
