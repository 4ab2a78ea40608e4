#pragma once
// Customize > Disclaimers: the paragraphs of at most ten lines that a case's
// presentations print, with the ten-line editor of one.
#include <cstdint>
#include <string>

// Command 109.
void disclaimers_screen();
// A line as stored: a sentence end gets two trailing blanks and any other
// end one, within `maximum` characters, so that the lines join into a
// paragraph when printed.
std::string line_with_trailing_blank(const std::string& text, std::size_t maximum = 79);
