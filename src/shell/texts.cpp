/*
 * Steps over, compares, cuts and decodes 8-bit texts character by character, on NUL-terminated
 * pointers and on string views. The pointer walks are templates over const and plain characters,
 * so a pair of public overloads shares one loop and the caller gets back the kind of pointer it
 * passed in. The white-space test and the ASCII case helpers at the top settle what separates
 * words and which letters count as equal for the functions below them.
 */
#include "shell/texts.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/messages.h"
#include "shell/numbers.h"

namespace {
bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ASCII only: the C library's tolower/toupper follow the machine's locale.
constexpr int lower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
int upper(int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
// Plain char may be signed; a character above 127 would then come out negative and sort before the
// ASCII letters.
int byte(char c) { return static_cast<unsigned char>(c); }

// NUL is not white space, so the loop ends at the terminator without testing for it.
template <class Char>
Char* skip_white_in(Char* text) {
  if (text == nullptr) return nullptr;
  while (is_white(*text)) ++text;
  return text;
}

// From inside a word this lands on the next one: in "to be" position 1 leads to position 3. In the
// last word it ends on the terminator.
template <class Char>
Char* next_word_in(Char* position) {
  if (position == nullptr) return nullptr;
  while (*position != '\0' && !is_white(*position)) ++position;
  while (is_white(*position)) ++position;
  return position;
}

// Tests the character before the position, so a word's first letter already leads to the word
// before: in "one two" index 4 goes back over the blank to 3 and then to 0, while index 5 stops at
// 4. Nothing but start ends the walk at the front, so both pointers must belong to the same text.
template <class Char>
Char* prev_word_in(Char* position, Char* start) {
  while (position > start && is_white(position[-1])) --position;
  while (position > start && !is_white(position[-1])) --position;
  return position;
}

// Looks one character ahead in order to stop on the last letter and not behind it: "cat" gives the
// t. Unlike the forward steps above, it needs a pointer that is not null.
template <class Char>
Char* word_end_in(Char* position) {
  if (*position == '\0' || is_white(*position)) return position;
  while (position[1] != '\0' && !is_white(position[1])) ++position;
  return position;
}
}  // namespace

std::int16_t compare_text(const char* a, const char* b, std::int16_t ignore_case) {
  for (;; ++a, ++b) {
    int ca = byte(*a), cb = byte(*b);
    if (ignore_case) {
      ca = lower(ca);
      cb = lower(cb);
    }
    // Both values lie between 0 and 255, so the difference fits 16 bits.
    if (ca != cb) return static_cast<std::int16_t>(ca - cb);
    // The two are equal here, so one zero means that both texts have ended.
    if (ca == 0) return 0;
  }
}

std::int16_t compare_text_n(const char* a, const char* b, std::int16_t n, std::int16_t ignore_case) {
  // The narratives compare every template word with their tables: a loop a
  // case, its letters lowered through a table.
  static constexpr auto lowered = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(lower(c));
    return table;
  }();
  // Read as unsigned bytes, the characters index the table from 0 to 255, which its 256 entries
  // cover in full.
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  if (ignore_case) {
    for (std::int16_t i = 0; i < n; ++i) {
      const int ca = lowered[x[i]], cb = lowered[y[i]];
      if (ca != cb) return static_cast<std::int16_t>(ca - cb);
      // Stops at a shared NUL, so n may be larger than the texts are long.
      if (ca == 0) return 0;
    }
    return 0;
  }
  for (std::int16_t i = 0; i < n; ++i) {
    const int ca = x[i], cb = y[i];
    if (ca != cb) return static_cast<std::int16_t>(ca - cb);
    if (ca == 0) return 0;
  }
  return 0;
}

std::int16_t find_text(const char* text, const char* sought, std::int16_t ignore_case) {
  // Positions are 16-bit: a match further in than 32767 cannot be given and
  // counts as not found rather than as a wrong position.
  for (std::size_t at = 0; text[at] != '\0' && at <= INT16_MAX; ++at) {
    // Reaching the NUL of sought means that all its characters agreed. For "nan" in "banana" the
    // starts 0 and 1 fail on their first letter and start 2 gives the result 2.
    std::size_t k = 0;
    for (; sought[k] != '\0'; ++k) {
      int ct = byte(text[at + k]), cs = byte(sought[k]);
      if (ignore_case) {
        ct = upper(ct);
        cs = upper(cs);
      }
      if (ct != cs) break;  // also stops at the text's end
    }
    if (sought[k] == '\0') return static_cast<std::int16_t>(at);
  }
  return -1;
}

const char* skip_white(const char* text) { return skip_white_in(text); }
char* skip_white(char* text) { return skip_white_in(text); }
const char* next_word(const char* position) { return next_word_in(position); }
char* next_word(char* position) { return next_word_in(position); }
const char* prev_word(const char* position, const char* start) { return prev_word_in(position, start); }
char* prev_word(char* position, char* start) { return prev_word_in(position, start); }
const char* word_end(const char* position) { return word_end_in(position); }
char* word_end(char* position) { return word_end_in(position); }

bool begins_with(std::string_view text, std::string_view start) {
  // Settled first, so that the loop can index both views by the length of start.
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (lower(byte(text[i])) != lower(byte(start[i]))) return false;
  return true;
}

std::size_t skip_white(std::string_view text, std::size_t at) {
  while (at < text.size() && is_white(text[at])) ++at;
  return at;
}

std::size_t next_word(std::string_view text, std::size_t at) {
  while (at < text.size() && !is_white(text[at])) ++at;
  return skip_white(text, at);
}

std::string_view skip_white(std::string_view text) { return text.substr(skip_white(text, 0)); }
std::string_view next_word(std::string_view text) { return text.substr(next_word(text, 0)); }

std::string_view trim_end(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && is_white(text[n - 1])) --n;
  return text.substr(0, n);
}

// A position equal to the text's size gives an empty word; beyond it substr throws
// std::out_of_range.
std::string_view word_at(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !is_white(text[end])) ++end;
  return text.substr(at, end - at);
}

bool is_all_white(std::string_view text) {
  for (char c : text)
    if (!is_white(c)) return false;
  return true;
}
bool is_all_white(const char* text) { return text == nullptr || is_all_white(std::string_view(text)); }
bool is_spaces_or_tabs(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }
bool is_spaces_or_tabs(const char* text) { return text == nullptr || is_spaces_or_tabs(std::string_view(text)); }
bool is_spaces_tabs_or_line_ends(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}
bool is_all_spaces(const char* text) {
  return text == nullptr || std::string_view(text).find_first_not_of(' ') == std::string_view::npos;
}

// The buffer needs room for n + 1 characters, and for one even when n is zero or less.
std::int16_t fill_chars(char* buffer, char c, std::int16_t n) {
  if (n <= 0) {
    buffer[0] = '\0';
    return 0;
  }
  std::memset(buffer, c, static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

char* trim_trailing_white(char* start, char* end) {
  if (start == nullptr || *start == '\0') return end;
  while (end > start && is_white(end[-1])) --end;
  *end = '\0';
  return end;
}

std::int16_t cut_line_ends(char* text) {
  // Measured before the loop, because strlen would stop at the first NUL written: "ab\r\n" becomes
  // "ab" and 4 is returned.
  std::size_t length = std::strlen(text);
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] == '\r' || text[i] == '\n' || text[i] == '\x1a') text[i] = '\0';
  return static_cast<std::int16_t>(length > INT16_MAX ? INT16_MAX : length);
}

std::int16_t unescape_string(const char* source, char* destination, std::int16_t size) {
  if (size <= 0) return 1;
  std::int16_t written = 0;
  // One place is kept for the NUL; a source that does not fit is cut short and still returns 1.
  while (*source != '\0' && written < size - 1) {
    if (*source != '\\') {
      destination[written++] = *source++;
      continue;
    }
    char next = source[1];
    if (next == '\0') break;  // a backslash at the very end is dropped
    if (!is_digit(next)) {
      destination[written++] = next;
      source += 2;
      continue;
    }
    // One place longer than what is copied and filled with zeros, so it is a terminated text for
    // parse_integer and for the message even when the source ends early.
    char code[4] = {};
    int count = 0;
    while (count < 3 && source[1 + count] != '\0') {
      code[count] = source[1 + count];
      ++count;
    }
    std::int16_t value = 0;
    bool digits = count == 3 && is_digit(code[1]) && is_digit(code[2]);
    if (!digits || !parse_integer(&value, code, 0)) {
      destination[written] = '\0';
      report_message(std::string("improper format in string: ") + code, MSG_ERROR);
      return 0;
    }
    // "\300" is 256 + 44, so its low byte stores character 44, a comma.
    destination[written++] = static_cast<char>(value & 0xFF);
    source += 4;
  }
  destination[written] = '\0';
  return 1;
}

std::string format_text(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}
