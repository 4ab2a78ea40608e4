#include "shell/text_wrap.h"

#include "platform/platform.h"
#include "shell/metrics.h"

std::int16_t no_wrap_once = 0;

namespace {
int measure(int font, std::string_view text) { return platform::current().text_width(font, text); }

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

// End of the word that starts at `at` (leading blanks belong to it).
std::size_t word_end(std::string_view text, std::size_t at) {
  at = skip_blanks(text, at);
  while (at < text.size() && text[at] != ' ') ++at;
  return at;
}
}  // namespace

std::vector<std::string> wrap_text_lines(std::string_view text, int width, int font, int widest, bool continuation) {
  const int indent = current_screen_metrics().continuation_indent;
  std::vector<std::string> lines;
  bool keep_whole = no_wrap_once != 0 || width == 0 || measure(font, text) < width - indent * widest;
  no_wrap_once = 0;
  if (keep_whole) {
    lines.emplace_back(text);
    return lines;
  }
  int k = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const int room = width - widest * k;
    std::size_t first_end = word_end(text, pos);
    std::size_t line_end;
    std::size_t next;
    if (measure(font, text.substr(pos, first_end - pos)) < room) {
      std::size_t cur = skip_blanks(text, first_end);
      while (cur < text.size()) {
        std::size_t after = skip_blanks(text, word_end(text, cur));
        if (measure(font, text.substr(pos, after - pos)) > room) break;
        cur = after;
      }
      if (cur >= text.size()) {
        line_end = next = text.size();
      } else {
        // A word that overflows the room but not the full width still joins the line.
        std::size_t misfit_end = word_end(text, cur);
        if (measure(font, text.substr(pos, misfit_end - pos)) < width) {
          line_end = misfit_end;
          next = skip_blanks(text, misfit_end);
        } else {
          line_end = cur;
          next = cur;
        }
      }
    } else {
      line_end = first_end;
      next = skip_blanks(text, first_end);
    }
    lines.push_back(std::string(static_cast<std::size_t>(k), ' ') + std::string(text.substr(pos, line_end - pos)));
    pos = next;
    if (pos < text.size() && continuation) k = indent;
  }
  return lines;
}
