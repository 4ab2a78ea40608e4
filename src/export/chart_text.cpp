/*
 * Builds text output one line at a time: the text, blank, field and rule calls only change line_,
 * and NextLine writes it out and empties it. Page breaks and picture lines go straight to the
 * stream, so a line still being built has to be ended first to come before them. With no stream
 * set, lines are still built and dropped, but nothing is written.
 */
#include "export/chart_text.h"

#include <algorithm>

namespace {
ChartTextFormat& the_chart_writer() {
  static ChartTextFormat writer;
  return writer;
}
}  // namespace

std::int16_t ChartTextFormat::AddText(const char* text, int, std::int16_t) {
  // Each control character becomes one blank, which keeps the column count; the unsigned cast
  // keeps bytes above 127 from comparing as negative and being blanked.
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    line_ += (c < 32 && c != '\t') || c == 127 ? ' ' : static_cast<char>(c);
  }
  return 1;
}

std::int16_t ChartTextFormat::AddBlanks(int columns) {
  if (columns <= 0) return 1;
  // BeginPage and PageBreak empty the line without resetting overrun_, so a debt left from the old
  // line is dropped here.
  if (line_.empty()) overrun_ = 0;
  // One blank stays between two texts.
  const bool after_text = !line_.empty() && line_.back() != ' ';
  // With overrun_ 1 after a text, 3 columns append 2 blanks and clear the debt; 1 column appends
  // its blank and leaves the debt for the next call.
  const int given_back = std::min(overrun_, after_text ? columns - 1 : columns);
  overrun_ -= given_back;
  line_.append(static_cast<std::size_t>(columns - given_back), ' ');
  return 1;
}

std::int16_t ChartTextFormat::BeginField(const char* text) {
  if (line_.empty() || text == nullptr || *text == '\0' || *text == ' ' || line_.back() == ' ') return 1;
  line_ += ' ';
  ++overrun_;
  return 1;
}

std::int16_t ChartTextFormat::PadLineTo(int column) {
  // Only lengthens: a line already past the column keeps its text.
  if (line_.size() < static_cast<std::size_t>(std::max(column, 0))) line_.resize(static_cast<std::size_t>(column), ' ');
  return 1;
}

std::int16_t ChartTextFormat::BeginLineAt(int column) {
  line_.assign(static_cast<std::size_t>(std::max(column, 0)), ' ');
  return 1;
}

std::int16_t ChartTextFormat::AddCharacterRule(char ch, int columns) {
  // Draws one character more than columns, so 10 gives 11, and -1 or less gives none.
  line_.append(static_cast<std::size_t>(std::max(columns + 1, 0)), ch);
  return 1;
}

std::int16_t ChartTextFormat::NextLine() {
  if (stream_ != nullptr) {
    // A line the reader would take as a picture or its offsets is written
    // one column in.
    if (line_.rfind(".WMF", 0) == 0 || line_.rfind("X_OFFSET", 0) == 0) std::fputc(' ', stream_);
    std::fputs(line_.c_str(), stream_);
    std::fputc('\n', stream_);
  }
  line_.clear();
  overrun_ = 0;
  return 1;
}

std::int16_t ChartTextFormat::BeginPage() {
  if (stream_ != nullptr) std::fputc('\n', stream_);
  line_.clear();
  page_open_ = true;
  return 1;
}

// A text left on the page's last line without a line end is not written.
std::int16_t ChartTextFormat::PageBreak() {
  if (stream_ != nullptr) std::fprintf(stream_, "\n%s\n", "\f");
  line_.clear();
  page_open_ = false;
  return 1;
}

// PageBreak clears page_open_, so a page already ended gets no second form feed.
std::int16_t ChartTextFormat::CloseDocument() { return page_open_ ? PageBreak() : 1; }

std::int16_t ChartTextFormat::PlacePictureFile(const char* path, bool portrait) {
  if (stream_ == nullptr) return 0;
  std::fprintf(stream_, ".%s %s %s %s\n", "WMF", "", portrait ? "PORT" : "LAND", path);
  std::fprintf(stream_, "X_OFFSET%d Y_OFFSET%d\n", 0, 0);
  return 1;
}

std::int16_t ChartTextFormat::PictureOffsets(int x_twips, int y_twips) {
  if (stream_ != nullptr) std::fprintf(stream_, "\nX_OFFSET%d Y_OFFSET%d\n", x_twips, y_twips);
  return 1;
}

ChartTextFormat* chart_stream_writer(std::FILE* stream) {
  if (stream == nullptr) return nullptr;
  ChartTextFormat& writer = the_chart_writer();
  writer.set_stream(stream);
  return &writer;
}

void forget_chart_line() { the_chart_writer().BeginLineAt(0); }
