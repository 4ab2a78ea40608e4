#pragma once
// The narrative template language: how a template line is read and prepared,
// what kind of line it is, which word a dot line begins with, and how the
// numbers written after a word are read. The interpreter
// (narrative_interpreter.h) says what the words do.
//
// A template is untrusted input: it is read whole into memory (a regular
// file of bounded size), every line is cut at a fixed length, and nothing in
// it can make a reader step outside the bytes read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A line holds at most 129 characters of text and its CR LF end; a read of
// this many characters, the line feed counted, is a line too long.
inline constexpr int template_read_limit = 131;
// The largest template file read; installed ones are a few KB.
inline constexpr std::size_t template_file_limit = 512u * 1024u;

// A template's bytes and the reading position (a rewind sets `at` back).
struct template_text {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  bool at_end() const { return at >= bytes.size(); }
};

// Loads a template (regular files only, at most template_file_limit bytes).
// False with the reason in `error`. The text of a file read before is kept
// for the program's run and given again while the file's identity, size and
// times stay as they were.
bool load_template_text(const std::string& path, template_text& text, std::string& error);

enum class line_read { line, end, too_long };
// Reads the next line (at most template_read_limit characters, a CR LF pair
// counting as one line feed) and prepares it: cut at its first CR or LF (or
// NUL), comment removed, trailing blanks added. A line too long is left
// unprepared and the reading stays after the characters read.
line_read read_template_line(template_text& text, std::string& line);
// The preparation alone, for a line without its line feed.
void prepare_template_line(std::string& line);

enum line_kind : std::int16_t { LINE_TEXT = 0, LINE_DOT = 1, LINE_CONDITION = 2 };
// The kind of a prepared line by its first character that is not a blank or
// a tab; `first` receives that position.
line_kind classify_template_line(std::string_view line, std::size_t* first = nullptr);

// The words of dot lines, in the order they are tried. The directives come
// first; the substitution and block words join the same table.
enum narrative_word : std::int16_t {
  NW_NONE = -1,
  NW_QUERY,
  NW_ENDFILE,
  NW_DO_ONCE,
  NW_DO_FOR_EACH,
  NW_ENDIF,
  NW_ELSE,
};

struct narrative_keyword {
  const char* text;  // compared over its own length, ignoring case
  narrative_word word;
};
// The one keyword table of dot lines, in matching order: a longer word that
// begins with a shorter one stands before it.
std::span<const narrative_keyword> narrative_keywords();

// A matched dot word: the word (NW_NONE when none matched), the modifier
// taken after the dot ('2' cents, '0' zero, or 0) and the position of the
// rest of the line after the word's characters.
struct dot_match {
  narrative_word word = NW_NONE;
  char modifier = 0;
  std::size_t rest = 0;
};
// `line` is a prepared dot line; `dot` the position of its '.'.
dot_match match_dot_word(std::string_view line, std::size_t dot);

// The number right after a word: at most two characters read as a decimal
// number (a start that is no number gives 0); *used grows by 1 for a value of
// 0 to 9, else by 2. Clamped to 0..99.
int word_number(const char* text, int* used);
// The character taken as a one-digit number; 0 when it is no digit.
int digit_after(const char* text);
// A block position "x,y" after a word: x as word_number, then ',' and y read
// the same way. The 0-based line y - 1, or 0 with *ok cleared when the comma
// is missing. *used counts the characters of both numbers and the comma.
int block_position(const char* text, int* used, int* block, bool* ok);
