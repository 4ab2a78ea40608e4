#pragma once
// The writer of the plain-text chart file (Save Chart File's text kind): the
// presentation as lines of characters, each page ended by a form feed line,
// and each picture kept in a file of its own beside it, named by a picture
// line. It writes into the presentation's open stream, as the RTF writer does.
// Texts and blanks are set by character columns: a line is built as the
// producer sends it and written at the line's end.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "export/file_format.h"

class ChartTextFormat : public FileFormat {
 public:
  std::FILE* stream() const { return stream_; }
  void set_stream(std::FILE* stream) { stream_ = stream; }
  // What the line being built holds (not yet written).
  const std::string& line() const { return line_; }

  // Control characters in a text are written as blanks: a line break or a
  // form feed would end the line or the page where the reader looks for them.
  std::int16_t AddText(const char* text, int width, std::int16_t align) override;
  // Ends the page being written with the form feed line.
  std::int16_t PageBreak() override;
  // Writes the line being built and ends it.
  std::int16_t NextLine() override;
  std::int16_t OpenDocument() override { return 1; }
  // Ends the last page begun.
  std::int16_t CloseDocument() override;
  std::int16_t SetFont(std::int16_t, const char*, std::int16_t, std::uint8_t, std::uint8_t) override { return 1; }
  std::int16_t SetStyle(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override { return 1; }
  std::int16_t SetIndents(float, float, float) override { return 1; }
  std::int16_t SetWrapMode(std::int16_t) override { return 1; }
  std::int16_t IsNarrative(std::int16_t) override { return 1; }
  std::int16_t SetMargins(float, float, float, float) override { return 1; }
  std::int16_t SetChartName(const char*) override { return 1; }
  std::int16_t InsertRule(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override { return 1; }
  std::int16_t AddNumber(double, std::int16_t, std::int16_t, std::int16_t, std::int16_t) override { return 1; }
  std::int16_t AddSum(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {
    return 1;
  }
  std::int16_t SetPageSpan(std::int16_t) override { return 1; }
  // A picture in the text has no place in plain text: the chart file's
  // pictures come as files beside it (PlacePictureFile).
  std::int16_t InsertWMF(const std::vector<std::uint8_t>&, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                         float, std::int16_t) override {
    return 1;
  }

  std::int16_t BeginPage() override;
  std::int16_t AddBlanks(int columns) override;
  std::int16_t BeginField(const char* text) override;
  std::int16_t PadLineTo(int column) override;
  std::int16_t BeginLineAt(int column) override;
  std::int16_t AddCharacterRule(char ch, int columns) override;
  std::int16_t PlacePictureFile(const char* path, bool portrait) override;
  std::int16_t PictureOffsets(int x_twips, int y_twips) override;

 private:
  std::FILE* stream_ = nullptr;
  std::string line_;
  // The characters the line has run past the columns of its fields: a
  // field's text that would touch the text before it (a figure as wide as
  // its column) is kept one blank apart, and the blanks after it give that
  // column back, so that the figures further on end where their columns do.
  int overrun_ = 0;
  bool page_open_ = false;
};

// The chart-file writer over the stream, none without one. One writer serves
// every stream: the line being built stays as a page turns.
ChartTextFormat* chart_stream_writer(std::FILE* stream);
// Forgets the line being built (a run of pages starts afresh).
void forget_chart_line();
