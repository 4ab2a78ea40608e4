#pragma once
// Texts as the document writers put them on a line.
#include <string>

// A text on one line of a document: a line break becomes a blank (CR LF
// one blank), TAB is kept, every other control character and DEL is left
// out (a writer would take them for its own marks), and the other bytes
// stay as given (Windows-1252).
std::string one_line_text(const char* text);
