#pragma once

// What the document writers need to know of the text face their documents
// name, to lay a line out as a reader will.

// Advance widths (thousandths of an em) of the printable ASCII characters in
// the sans-serif faces a reader sets Arial in (the same metrics as Arial's),
// plain and bold; other characters count as a digit.
// clang-format off
inline constexpr short arial_plain_widths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
    722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
    278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
// clang-format on
inline constexpr short arial_bold_widths[95] = {278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333,
                                                278, 278, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333,
                                                584, 584, 584, 611, 975, 722, 722, 722, 722, 667, 611, 778, 722, 278,
                                                556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944,
                                                667, 667, 611, 333, 278, 333, 584, 556, 333, 556, 611, 556, 611, 556,
                                                333, 611, 611, 278, 278, 556, 278, 889, 611, 611, 611, 611, 389, 556,
                                                333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};

// Thousandths of an em of a text in that face; other characters count as a
// digit.
inline long arial_units(const char* text, bool bold) {
  const short* widths = bold ? arial_bold_widths : arial_plain_widths;
  long units = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    units += c >= 32 && c < 127 ? widths[c - 32] : 556;
  }
  return units;
}
