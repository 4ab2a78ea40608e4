#pragma once
// Texts in fixed record fields: NUL-terminated, never longer than the field.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The field's text: up to its NUL, or the whole field when it has none.
template <std::size_t N>
std::string field_text(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string(field, n);
}

// The field cleared and the text put in, cut to leave room for the NUL.
template <std::size_t N>
void set_text(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N ? text.size() : N - 1);
}

// The text and its NUL put in, the bytes after them left as they were, so a
// record read and written back keeps its bytes; cut to leave room for the NUL.
template <std::size_t N>
void set_text_keeping_tail(char (&field)[N], std::string_view text) {
  std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The field's text as a view: up to its NUL, or the whole field.
template <std::size_t N>
std::string_view field_view(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// A text from a raw image area of at most `limit` bytes.
inline std::string image_text(const std::uint8_t* at, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && at[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(at), n);
}

inline bool is_blank_text(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
