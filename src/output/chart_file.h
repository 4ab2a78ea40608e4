#pragma once
// Reading a plain-text chart file back to view or print it. The file is
// untrusted: only a regular file of a sane size is read, lines are cut to
// what the page shows, and every picture it names is read by the checked
// metafile reader. Pages end at a line that starts with the form feed; text
// after the last such line forms no page.
//
// A picture line is ".WMF <scheme> <orientation> <path>" (the two words may
// be empty); the line after it, "X_OFFSET<x> Y_OFFSET<y>", places the picture
// at the pen and then moves the pen by x and y twips (only the digits are
// read, signs are not).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"
#include "platform/wmf.h"

inline constexpr std::size_t largest_chart_file = 16u << 20;
// The characters of a line the page shows (tabs expanded to 8 blanks).
inline constexpr std::size_t chart_line_limit = 256;
// Far beyond any presentation we write (a few hundred pages), small enough
// that a hostile file cannot make reading it run out of memory: the lines
// read, and the bytes of the distinct pictures named (a picture named again
// is read once and shared).
inline constexpr std::size_t most_chart_lines = 200000;
inline constexpr std::size_t most_chart_picture_bytes = 64u << 20;

struct chart_line {
  std::string text;
  bool has_picture = false;
  std::shared_ptr<const platform::Metafile> picture;
  int x_offset = 0, y_offset = 0;  // twips
};

struct chart_document {
  std::vector<std::vector<chart_line>> pages;
  // Pictures refused, each with why.
  std::vector<std::string> refused_pictures;
  // Set when the file holds more lines than most_chart_lines: reading stopped there.
  bool cut_short = false;
};

// Gives the picture at the path, or false (with a sentence in `error` when
// the file is there but damaged; empty when it is not there).
using chart_picture_loader =
    std::function<bool(const std::string& path, platform::Metafile& picture, std::string& error)>;
// Loads a picture file with the checked reader; a missing file is no error.
bool load_chart_picture(const std::string& path, platform::Metafile& picture, std::string& error);

// Parses chart file text (nothing read beyond it but the pictures `load` gives).
void parse_chart_text(std::string_view text, chart_document& document, const chart_picture_loader& load);
// Reads the chart file. False with a message when it cannot be read or holds
// no page.
bool read_chart_document(const std::string& path, chart_document& document, std::string& error);

// Lays out one page: each line in 10-point "Courier New" from `column`
// character columns right of (x, y), one line below the other, each picture
// in its box at the surface's resolution times `scale`. Device units.
void layout_chart_page(platform::Surface& surface, const chart_document& document, int page, int x, int y, int column,
                       double scale);
