// The plain-text chart file's writer: what each event writes, as the chart
// file reader (output/chart_file.h) reads it back.
#include "export/chart_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {
// Runs a list of writer calls against a stream in memory and returns the characters that reached
// it, which the first test compares with exact expected text. Each case gets a new writer, so no
// half-built line passes from one to the next. The second test covers the shared writer instead,
// whose line outlives a change of stream and must be dropped by forget_chart_line().
std::string written(const std::function<void(ChartTextFormat&)>& events) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&bytes, &size);
  ChartTextFormat chart;
  chart.set_stream(stream);
  events(chart);
  // The buffer and its size are only sure to be current after a flush or close, so the stream is
  // closed before they are read.
  std::fclose(stream);
  std::string text(bytes, size);
  // The buffer of open_memstream belongs to the caller and is freed once copied.
  std::free(bytes);
  return text;
}
}  // namespace

TEST(ChartText, EventsBuildLinesOfCharacterColumns) {
  struct Case {
    const char* what;
    std::function<void(ChartTextFormat&)> events;
    const char* expected;
  };
  // clang-format off
  const Case cases[] = {
      {"control characters are blanks, a tab stays",
       [](ChartTextFormat& c) { c.AddText("a\fb\nc\x7f" "d\te", 0, 0); c.NextLine(); }, "a b c d\te\n"},
      {"a field touching the text before it is kept apart, and the blanks after give the column back",
       [](ChartTextFormat& c) {
         // "abc" and "123" would fill 6 columns; the separating blank makes 7. AddBlanks(4) then
         // adds only 3, so "x" still lands at column 10.
         c.AddText("abc", 0, 0); c.BeginField("123"); c.AddText("123", 0, 0); c.AddBlanks(4); c.AddText("x", 0, 0);
         c.NextLine();
       }, "abc 123   x\n"},
      {"a field after a blank or a blank text needs no blank",
       [](ChartTextFormat& c) {
         c.AddText("a ", 0, 0); c.BeginField("b"); c.AddText("b", 0, 0); c.BeginField(" c"); c.AddText(" c", 0, 0);
         c.NextLine();
       }, "a b c\n"},
      {"a rule is its columns and one more",
       [](ChartTextFormat& c) { c.AddBlanks(2); c.AddCharacterRule('=', 4); c.AddCharacterRule('-', -3); c.NextLine(); },
       "  =====\n"},
      {"padding reaches a column and never shortens the line",
       [](ChartTextFormat& c) {
         // Three blanks bring "ab" to column 5. The later PadLineTo(2) finds 6 columns and changes
         // nothing.
         c.AddText("ab", 0, 0); c.PadLineTo(5); c.AddText("|", 0, 0); c.PadLineTo(2); c.NextLine();
       }, "ab   |\n"},
      {"a page turned mid-line starts the line with its blanks",
       [](ChartTextFormat& c) { c.AddText("lost", 0, 0); c.BeginLineAt(3); c.AddText("x", 0, 0); c.NextLine(); },
       "   x\n"},
      {"a line the reader would take as a picture is written one column in",
       [](ChartTextFormat& c) {
         // The third, empty line stays empty: only text that looks like a picture line is moved.
         c.AddText(".WMF a", 0, 0); c.NextLine(); c.AddText("X_OFFSET1", 0, 0); c.NextLine(); c.NextLine();
       }, " .WMF a\n X_OFFSET1\n\n"},
      {"each page ends with the form feed line; a text without a line end is not written",
       [](ChartTextFormat& c) {
         // "left" has no NextLine before the page break and is dropped. The second CloseDocument
         // adds no further form feed.
         c.OpenDocument(); c.BeginPage(); c.AddText("p1", 0, 0); c.NextLine(); c.AddText("left", 0, 0);
         c.PageBreak(); c.BeginPage(); c.AddText("p2", 0, 0); c.NextLine(); c.CloseDocument(); c.CloseDocument();
       }, "\np1\n\n\f\n\np2\n\n\f\n"},
      {"a picture file is named on its own lines, the line being built waits",
       [](ChartTextFormat& c) {
         // "t" was added first but comes out last, since picture lines go straight to the stream
         // and text waits for NextLine.
         c.AddText("t", 0, 0); c.PlacePictureFile("/c/CHART1.WMF", false); c.PictureOffsets(10, 20);
         c.PlacePictureFile("/c/CHART2.WMF", true); c.NextLine();
       }, ".WMF  LAND /c/CHART1.WMF\nX_OFFSET0 Y_OFFSET0\n\nX_OFFSET10 Y_OFFSET20\n"
          ".WMF  PORT /c/CHART2.WMF\nX_OFFSET0 Y_OFFSET0\nt\n"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(written(c.events), c.expected) << c.what;
}

// One writer serves the open stream: it follows the stream set, keeps the
// line being built as a page turns, and is none without a stream.
TEST(ChartText, TheStreamWriterFollowsTheOpenStream) {
  EXPECT_EQ(chart_stream_writer(nullptr), nullptr);
  // The writer is shared, so text from earlier use could still be in its line.
  forget_chart_line();
  std::FILE* const first = std::tmpfile();
  std::FILE* const second = std::tmpfile();
  ChartTextFormat* writer = chart_stream_writer(first);
  ASSERT_NE(writer, nullptr);
  writer->AddText("kept", 0, 0);
  EXPECT_EQ(chart_stream_writer(second), writer);
  EXPECT_EQ(writer->stream(), second);
  EXPECT_EQ(writer->line(), "kept");
  forget_chart_line();
  EXPECT_EQ(writer->line(), "");
  std::fclose(first);
  std::fclose(second);
}
