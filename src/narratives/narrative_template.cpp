#include "narratives/narrative_template.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "config/block_io.h"
#include "shell/texts.h"

namespace {
// clang-format off
const narrative_keyword keyword_table[] = {
    {"QUERY", NW_QUERY}, {"ENDFILE", NW_ENDFILE}, {"DO ONCE", NW_DO_ONCE},
    {"DO FOR EACH", NW_DO_FOR_EACH}, {"ENDIF", NW_ENDIF}, {"ELSE", NW_ELSE},
};
// clang-format on

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// The templates read, by path, with what their file was then: a presentation
// runs the same templates for every narrative page, when counted and when
// drawn, and a look at the file costs far less than reading it.
struct kept_template {
  struct stat file {};
  std::vector<std::uint8_t> bytes;
};
constexpr std::size_t kept_templates = 64;

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The change time too: a program can set a file's modification time back,
// never its change time.
bool unchanged(const struct stat& now, const struct stat& then) {
  return now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_size == then.st_size &&
         same_time(now.st_mtim, then.st_mtim) && same_time(now.st_ctim, then.st_ctim);
}

// A file changed in the last seconds is read again next time: the system
// stamps changes with a coarse clock, so a second change of the same size
// could still carry the same times.
bool settled(const struct stat& file) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return std::max(file.st_mtim.tv_sec, file.st_ctim.tv_sec) + 2 < now.tv_sec;
}
}  // namespace

std::span<const narrative_keyword> narrative_keywords() { return keyword_table; }

bool load_template_text(const std::string& path, template_text& text, std::string& error) {
  static std::unordered_map<std::string, kept_template> kept;
  text.at = 0;
  struct stat file {};
  const bool regular = ::stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode);
  if (auto found = kept.find(path); found != kept.end()) {
    if (regular && unchanged(file, found->second.file)) {
      text.bytes = found->second.bytes;
      return true;
    }
    kept.erase(found);
  }
  // A file that cannot be read is refused here with its reason, every time.
  if (!load_file_bytes(path, text.bytes, error, template_file_limit)) return false;
  if (regular && settled(file) && text.bytes.size() == static_cast<std::size_t>(file.st_size)) {
    if (kept.size() >= kept_templates) kept.clear();
    kept[path] = {file, text.bytes};
  }
  return true;
}

line_read read_template_line(template_text& text, std::string& line) {
  line.clear();
  if (text.at_end()) return line_read::end;
  // At most template_read_limit characters are read; a CR LF pair is one
  // line feed, as a text-mode read gives it, and a CR alone is a character.
  const std::uint8_t* bytes = text.bytes.data();
  const std::size_t start = text.at, left = text.bytes.size() - start;
  const std::size_t limit = static_cast<std::size_t>(template_read_limit);
  // A pair read as the last character allowed ends one byte past the limit.
  const auto* feed = static_cast<const std::uint8_t*>(std::memchr(bytes + start, '\n', std::min(left, limit + 1)));
  std::size_t end = start + std::min(left, limit), read = end - start;
  bool line_feed = false;
  if (feed != nullptr) {
    const std::size_t at = static_cast<std::size_t>(feed - bytes);
    const bool pair = at > start && bytes[at - 1] == '\r';
    if (pair || at - start < limit) {
      end = pair ? at - 1 : at;
      read = end - start + 1;
      line_feed = true;
      text.at = at + 1;
    } else {
      text.at = end;
    }
  } else {
    text.at = end;
  }
  line.assign(reinterpret_cast<const char*>(bytes) + start, end - start);
  if (read >= limit) {
    if (line_feed) line.push_back('\n');
    return line_read::too_long;
  }
  prepare_template_line(line);
  return line_read::line;
}

void prepare_template_line(std::string& line) {
  // The line ends at a CR, a line feed or a NUL, and its comment at a bar
  // ("||" keeps one bar).
  // (strcspn stops at the NUL too, and searches many bytes at a time: every
  // line of every template passes here each time a narrative page is drawn.)
  const std::size_t cut = std::strcspn(line.c_str(), "\r\n|");
  if (cut < line.size()) line.erase(line[cut] == '|' && cut + 1 < line.size() && line[cut + 1] == '|' ? cut + 1 : cut);
  // Consecutive lines never run their words together, and a sentence that
  // ends a line is followed by two blanks.
  if (!line.empty()) {
    if (line.back() == '.')
      line += "  ";
    else if (line.back() != ' ')
      line += ' ';
  }
}

line_kind classify_template_line(std::string_view line, std::size_t* first) {
  std::size_t i = 0;
  while (i < line.size() && is_blank_or_tab(line[i])) ++i;
  if (first) *first = i;
  if (i >= line.size() || line[i] != '.') return LINE_TEXT;
  if (line.size() - i >= 4 && compare_text_n(line.data() + i, ".IF ", 4, 1) == 0) return LINE_CONDITION;
  return LINE_DOT;
}

dot_match match_dot_word(std::string_view line, std::size_t dot) {
  dot_match match;
  const std::string_view text = line.substr(std::min(dot + 1, line.size()));
  std::size_t p = 0;
  if (!text.empty() && (text[0] == '2' || text[0] == '0')) {
    match.modifier = text[0];
    p = 1;
  }
  // Most dot lines hold a substitution word, which no directive begins like.
  const char first = p < text.size() ? text[p] : '\0';
  const char upper_first = first >= 'a' && first <= 'z' ? static_cast<char>(first - ('a' - 'A')) : first;
  for (const narrative_keyword& keyword : keyword_table) {
    if (keyword.text[0] != upper_first) continue;
    const std::size_t n = std::strlen(keyword.text);
    if (text.size() - p >= n && compare_text_n(text.data() + p, keyword.text, static_cast<std::int16_t>(n), 1) == 0) {
      match.word = keyword.word;
      match.rest = dot + 1 + p + n;
      return match;
    }
  }
  match.rest = dot + 1 + p;
  return match;
}

int word_number(const char* text, int* used) {
  char digits[3] = {0, 0, 0};
  int available = 0;
  while (available < 2 && text[available] != '\0') {
    digits[available] = text[available];
    ++available;
  }
  const long value = std::strtol(digits, nullptr, 10);
  // Never past the end of the line, where a word stands last on it.
  const int wanted = value >= 0 && value <= 9 ? 1 : 2;
  if (used) *used += std::min(wanted, available);
  return static_cast<int>(std::clamp<long>(value, 0, 99));
}

int digit_after(const char* text) { return *text >= '0' && *text <= '9' ? *text - '0' : 0; }

int block_position(const char* text, int* used, int* block, bool* ok) {
  int count = 0;
  const int x = word_number(text, &count);
  if (block) *block = x;
  if (text[count] != ',') {
    if (ok) *ok = false;
    if (used) *used += count;
    return 0;
  }
  ++count;
  const int y = word_number(text + count, &count);
  if (ok) *ok = true;
  if (used) *used += count;
  return std::max(y - 1, 0);
}
