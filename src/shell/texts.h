#pragma once
// Plain functions over NUL-terminated 8-bit texts: comparing, searching,
// stepping over words and white space, cutting and unescaping. None allocates.
// White space is blank, tab, line feed, vertical tab, form feed and carriage
// return.
// Positions and counts are 16-bit; a position of -1 means nothing was found.
// Letter case is ASCII only, whatever the machine's locale.
#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

// 0 when equal, else the difference of the first differing characters as
// unsigned bytes (both lower-cased when ignore_case is set).
std::int16_t compare_text(const char* a, const char* b, std::int16_t ignore_case);
// As compare_text over at most n characters; n of 0 gives 0.
std::int16_t compare_text_n(const char* a, const char* b, std::int16_t n, std::int16_t ignore_case);
// Position of the first occurrence of `sought`, or -1. An empty sought text is
// found at 0 in a non-empty text; nothing is found in an empty text.
std::int16_t find_text(const char* text, const char* sought, std::int16_t ignore_case);

// First character that is not white space; null gives null.
const char* skip_white(const char* text);
char* skip_white(char* text);
// Past the rest of the current word and the white space after it.
const char* next_word(const char* position);
char* next_word(char* position);
// Back over white space, then to the first character of the word before;
// never before `start`.
const char* prev_word(const char* position, const char* start);
char* prev_word(char* position, char* start);
// From a word's first character to its last; an empty text (or white space)
// gives the position itself.
const char* word_end(const char* position);
char* word_end(char* position);

// The same on string views, which need no terminator.
// The text starts with `start`, letter case ignored.
bool begins_with(std::string_view text, std::string_view start);
// Positions: the first at or after `at` that is not white space; past the
// rest of the word at `at` and the white space after it. Both stop at the
// text's size and give `at` itself when it is beyond.
std::size_t skip_white(std::string_view text, std::size_t at);
std::size_t next_word(std::string_view text, std::size_t at);
// The text from its first character that is not white space; from its second
// word; without its trailing white space.
std::string_view skip_white(std::string_view text);
std::string_view next_word(std::string_view text);
std::string_view trim_end(std::string_view text);
// The word that starts at `at` (empty at white space).
std::string_view word_at(std::string_view text, std::size_t at);

// Whether a text holds nothing that shows, each test with its own idea of
// nothing; an empty text passes every one, and so does a null one.
// Nothing but white space (as above: what isspace means for a byte in every
// locale the C library has).
bool is_all_white(const char* text);
bool is_all_white(std::string_view text);
// Nothing but blanks and tabs: an entry field left empty.
bool is_spaces_or_tabs(const char* text);
bool is_spaces_or_tabs(std::string_view text);
// Nothing but blanks, tabs, carriage returns and line feeds.
bool is_spaces_tabs_or_line_ends(std::string_view text);
// Nothing but blanks.
bool is_all_spaces(const char* text);

// n copies of c and a NUL; returns n (an empty text and 0 for n <= 0).
std::int16_t fill_chars(char* buffer, char c, std::int16_t n);
// `end` is one past the text's last character. Moves it back over white space
// (never before `start`) and writes NUL there; returns the new end. A null or
// empty text is left as it is and `end` returned unchanged.
char* trim_trailing_white(char* start, char* end);
// Every carriage return, line feed and Ctrl-Z becomes NUL; returns the length
// the text had before (at most 32767).
std::int16_t cut_line_ends(char* text);
// Copies `source` into `destination` (at most size - 1 characters and a NUL),
// decoding "\ddd" (three decimal digits, low eight bits kept) and "\c" (the
// character c). Returns 1, or 0 after reporting a bad "\ddd".
std::int16_t unescape_string(const char* source, char* destination, std::int16_t size);

// printf into a string (a line of a page: at most 511 characters).
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
