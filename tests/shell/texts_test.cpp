#include "shell/texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "shell/hooks.h"
#include "shell/messages.h"
#include "support/fake_backend.h"

namespace {

TEST(Texts, CompareGivesTheDifferenceOfTheFirstDifferingBytes) {
  // clang-format off
  struct Row {
    const char *a, *b;
    int n;  // -1: compare_text, else compare_text_n with this count
    int ignore_case;
    int expected;
  } rows[] = {
      {"abc", "abc", -1, 0, 0},
      {"abc", "abd", -1, 0, 'c' - 'd'},
      {"ABC", "abc", -1, 0, 'A' - 'a'},
      {"ABC", "abc", -1, 1, 0},
      {"ab", "abc", -1, 0, -'c'},  // the shorter text ends first
      {"\xE9", "e", -1, 0, 0xE9 - 'e'},  // bytes compare unsigned
      {"\xC9", "\xE9", -1, 1, 0xC9 - 0xE9},  // case is folded in ASCII only
      {"_", "A", -1, 1, '_' - 'a'},  // ignoring case lower-cases both
      {"", "", -1, 0, 0},
      {"abcX", "abcY", 3, 0, 0},
      {"abcX", "abcY", 4, 0, 'X' - 'Y'},
      {"AbC", "aBd", 2, 1, 0},
      {"ab", "ab", 5, 0, 0},  // both end together before n
      {"ab", "xy", 0, 0, 0},
  };
  // clang-format on
  for (const auto& r : rows) {
    int got = r.n < 0
                  ? compare_text(r.a, r.b, static_cast<std::int16_t>(r.ignore_case))
                  : compare_text_n(r.a, r.b, static_cast<std::int16_t>(r.n), static_cast<std::int16_t>(r.ignore_case));
    EXPECT_EQ(got, r.expected) << '"' << r.a << "\" \"" << r.b << "\" n " << r.n << " ignore " << r.ignore_case;
  }
}

TEST(Texts, FindTextGivesTheFirstPositionOrMinusOne) {
  // clang-format off
  struct Row {
    const char *text, *sought;
    int ignore_case;
    int expected;
  } rows[] = {
      {"hello world", "world", 0, 6}, {"Hello", "LL", 1, 2}, {"Hello", "LL", 0, -1}, {"aab", "ab", 0, 1},
      {"abab", "ab", 0, 0},           {"ab", "abc", 0, -1},  {"abc", "", 0, 0},       {"", "", 0, -1},
      {"", "a", 1, -1},
  };
  // clang-format on
  for (const auto& r : rows)
    EXPECT_EQ(find_text(r.text, r.sought, static_cast<std::int16_t>(r.ignore_case)), r.expected)
        << '"' << r.text << "\" \"" << r.sought << '"';
}

TEST(Texts, WordSteppingStaysInsideTheText) {
  const char* text = "  one two\t three  ";
  //                  0123456789012345678
  // clang-format off
  struct Row {
    const char* what;
    int from;
    int expected;
  } rows[] = {
      {"skip_white", 0, 2},  {"skip_white", 5, 6},  {"skip_white", 16, 18},
      {"next_word", 2, 6},   {"next_word", 3, 6},   {"next_word", 11, 18},  {"next_word", 18, 18},
      {"prev_word", 6, 2},   {"prev_word", 11, 6},  {"prev_word", 18, 11},  {"prev_word", 2, 0},
      {"prev_word", 7, 6},   {"word_end", 2, 4},    {"word_end", 11, 15},   {"word_end", 18, 18},
  };
  // clang-format on
  for (const auto& r : rows) {
    const char* at = text + r.from;
    const char* got = std::string(r.what) == "skip_white"  ? skip_white(at)
                      : std::string(r.what) == "next_word" ? next_word(at)
                      : std::string(r.what) == "prev_word" ? prev_word(at, text)
                                                           : word_end(at);
    EXPECT_EQ(got - text, r.expected) << r.what << " from " << r.from;
  }
  EXPECT_EQ(skip_white(static_cast<const char*>(nullptr)), nullptr);
  const char* empty = "";
  EXPECT_EQ(word_end(empty), empty);
  // Never before the start, even when the start is inside a longer text.
  EXPECT_EQ(prev_word(text + 6, text + 4) - text, 4);
}

// The string-view forms step as the terminated ones do, and stop at the
// view's end rather than at a NUL.
TEST(Texts, ViewWordSteppingMatchesTheTerminatedForms) {
  const char* text = "  one two\t three \r\n";
  const std::string_view view(text);
  for (std::size_t at = 0; at <= view.size(); ++at) {
    EXPECT_EQ(skip_white(view, at), static_cast<std::size_t>(skip_white(text + at) - text)) << at;
    EXPECT_EQ(next_word(view, at), static_cast<std::size_t>(next_word(text + at) - text)) << at;
  }
  EXPECT_EQ(skip_white(view, 40), 40u);  // beyond the end: the position itself
  EXPECT_EQ(next_word(view.substr(0, 4), 2), 4u);
  EXPECT_EQ(skip_white(view), "one two\t three \r\n");
  EXPECT_EQ(next_word(view), "one two\t three \r\n");  // at white space the word is empty
  EXPECT_EQ(next_word(skip_white(view)), "two\t three \r\n");
  EXPECT_EQ(next_word(std::string_view("one")), "");
  EXPECT_EQ(trim_end(view), "  one two\t three");
  EXPECT_EQ(trim_end(" \t"), "");
  EXPECT_EQ(word_at(view, 2), "one");
  EXPECT_EQ(word_at(view, 5), "");
  EXPECT_EQ(word_at(view, view.size()), "");
}

TEST(Texts, BeginsWithIgnoresAsciiCaseOnly) {
  // clang-format off
  struct Row {
    std::string_view text, start;
    bool expected;
  } rows[] = {
      {"Attention: Ms Lee", "attention:", true},
      {"c/o", "C/O", true},
      {"Mr", "Mr.", false},  // a shorter text never begins with a longer one
      {"", "", true},
      {"Dear", "", true},
      {"\xC9tat", "\xE9tat", false},  // no case outside ASCII
      {std::string_view("A\0B", 3), std::string_view("a\0b", 3), true},  // a NUL is a character like any
  };
  // clang-format on
  for (const auto& r : rows)
    EXPECT_EQ(begins_with(r.text, r.start), r.expected) << '"' << r.text << "\" \"" << r.start << '"';
}

TEST(Texts, BlankTestsEachKeepTheirOwnIdeaOfNothing) {
  struct Row {
    const char* text;
    bool white, spaces_or_tabs, line_ends, spaces;
  };
  // clang-format off
  const Row rows[] = {
      {"", true, true, true, true},
      {"   ", true, true, true, true},
      {" \t ", true, true, true, false},
      {" \r\n", true, false, true, false},
      {"\v\f", true, false, false, false},
      {" x ", false, false, false, false},
      {"\xa0", false, false, false, false},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(is_all_white(row.text), row.white);
    EXPECT_EQ(is_all_white(std::string_view(row.text)), row.white);
    EXPECT_EQ(is_spaces_or_tabs(row.text), row.spaces_or_tabs);
    EXPECT_EQ(is_spaces_or_tabs(std::string_view(row.text)), row.spaces_or_tabs);
    EXPECT_EQ(is_spaces_tabs_or_line_ends(row.text), row.line_ends);
    EXPECT_EQ(is_all_spaces(row.text), row.spaces);
  }
  // A view stops at its size, not at a NUL inside it.
  EXPECT_FALSE(is_all_white(std::string_view(" \0x", 3)));
  const char* none = nullptr;
  EXPECT_TRUE(is_all_white(none));
  EXPECT_TRUE(is_spaces_or_tabs(none));
  EXPECT_TRUE(is_all_spaces(none));
  // The callers that used isspace see the same answer for every byte.
  for (int c = 1; c < 256; ++c) {
    const char text[2] = {static_cast<char>(c), '\0'};
    EXPECT_EQ(is_all_white(text), std::isspace(c) != 0) << c;
  }
}

TEST(Texts, FillCharsWritesNCopiesAndANul) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(fill_chars(buffer, '*', 3), 3);
  EXPECT_STREQ(buffer, "***");
  for (std::int16_t n : {0, -2}) {
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(fill_chars(buffer, '*', n), 0);
    EXPECT_STREQ(buffer, "");
  }
}

TEST(Texts, TrimTrailingWhiteNeverPassesTheStart) {
  // clang-format off
  struct Row {
    const char* text;
    int start, end;  // end: one past the last character trimmed
    const char* expected;
    int expected_end;
  } rows[] = {
      {"ab  \t\n", 0, 6, "ab", 2},
      {"   ", 0, 3, "", 0},
      {"ab", 0, 2, "ab", 2},
      {"a b ", 0, 3, "a b", 3},  // only from the given end
      {"x   ", 1, 4, "x", 1},    // stops at the start
      {"", 0, 0, "", 0},
  };
  // clang-format on
  for (const auto& r : rows) {
    char buffer[16];
    std::strcpy(buffer, r.text);
    char* end = trim_trailing_white(buffer + r.start, buffer + r.end);
    EXPECT_EQ(end - buffer, r.expected_end) << '"' << r.text << '"';
    EXPECT_STREQ(buffer, r.expected) << '"' << r.text << '"';
  }
  char untouched[] = "a  ";
  EXPECT_EQ(trim_trailing_white(nullptr, untouched + 3), untouched + 3);
  EXPECT_STREQ(untouched, "a  ");
}

TEST(Texts, CutLineEndsCutsTheWholeTextAndGivesItsFormerLength) {
  char text[] = "a\r\nb\x1a"
                "c";
  EXPECT_EQ(cut_line_ends(text), 6);
  EXPECT_STREQ(text, "a");
  EXPECT_EQ(std::string(text, 6), std::string("a\0\0b\0c", 6));
  char empty[] = "";
  EXPECT_EQ(cut_line_ends(empty), 0);
}

class Unescape : public ::testing::Test {
 protected:
  FakeBackend fake;
  void SetUp() override {
    shell_hooks() = ShellHooks{};
    output_suppressed = false;
  }
};

TEST_F(Unescape, DecodesCodesAndQuotedCharacters) {
  // clang-format off
  struct Row {
    const char* source;
    int size;
    int result;
    std::string expected;
    const char* message;  // the error reported, or null
  } rows[] = {
      {"A\\065\\tB", 16, 1, "AAtB", nullptr},
      {"\\\\x", 16, 1, "\\x", nullptr},
      {"ab\\", 16, 1, "ab", nullptr},  // a backslash at the very end is dropped
      {"\\201", 16, 1, "\xC9", nullptr},  // 8-bit codes pass
      {"\\999", 16, 1, std::string(1, static_cast<char>(999 & 0xFF)), nullptr},
      {"abcdef", 3, 1, "ab", nullptr},  // at most size - 1 characters
      {"x\\12", 16, 0, "x", "Error: improper format in string: 12"},
      {"x\\1a2y", 16, 0, "x", "Error: improper format in string: 1a2"},
  };
  // clang-format on
  for (const auto& r : rows) {
    fake.windows.clear();
    char destination[16];
    std::memset(destination, '#', sizeof destination);
    EXPECT_EQ(unescape_string(r.source, destination, static_cast<std::int16_t>(r.size)), r.result) << r.source;
    EXPECT_EQ(std::string(destination), r.expected) << r.source;
    if (r.message == nullptr) {
      EXPECT_TRUE(fake.windows.empty()) << r.source;
    } else {
      ASSERT_EQ(fake.windows.size(), 1u) << r.source;
      EXPECT_EQ(fake.windows[0].lines.at(0), r.message);
    }
  }
}

}  // namespace
