#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// When set, the next wrap keeps the whole text on one line; every wrap clears it.
extern std::int16_t no_wrap_once;

// Splits a text into screen lines no wider than `width` pixels in `font`;
// `widest` is the font's widest character. With `continuation`, lines after
// the first start with the screen metrics' continuation indent in blanks.
std::vector<std::string> wrap_text_lines(std::string_view text, int width, int font, int widest, bool continuation);
