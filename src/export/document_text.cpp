#include "export/document_text.h"

std::string one_line_text(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '\r' || c == '\n') {
      // A line break inside a text parts its words by a blank (CR LF by one).
      if (!(c == '\n' && p != text && p[-1] == '\r')) out += ' ';
      continue;
    }
    if ((c < 0x20 && c != '\t') || c == 0x7F) continue;
    out += static_cast<char>(c);
  }
  return out;
}
