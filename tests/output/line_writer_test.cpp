// The chart line writer on every kind of device: the pen arithmetic on the
// fixed-metric surface, the test producer's golden text through the plain-text
// device and the export device's recorded calls, and its RTF document read by
// an independent reader.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "calc/shown_message.h"
#include "export/recording_writer.h"
#include "export/rtf.h"
#include "config/config.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_fixture.h"
#include "output/page_frame.h"
#include "shell/messages.h"
#include "support/golden.h"

namespace {

std::string ascii_document(platform::FakeSurface& surface, const std::function<void()>& producer) {
  return file_text([&](std::FILE* file) {
    begin_test_output(OUTPUT_TEXT, file, surface);
    write_test_document(producer);
  });
}

int count_of(const std::string& text, char c) { return static_cast<int>(std::count(text.begin(), text.end(), c)); }

TEST_F(OutputFixture, FieldModesPlaceTextAndLeaveThePenAtTheFieldsEnd) {
  // Characters are 7 units wide in the base font, a column 9.6 units: a
  // 10-column field is 96 units.
  const struct {
    int mode;
    const char* label;
    const char* value;
    const char* drawn;
    double pen_after;
  } cases[] = {
      {FIELD_CENTER_NOFILL, "abc", "", "text 37,0 abc", 58},
      {FIELD_CENTER, "abc", "", "text 37,0 abc", 96},
      {FIELD_RIGHT, "abc", "", "text 75,0 abc", 96},
      {FIELD_RIGHT, "abcdefghijklmnop", "", "text -16,0 abcdefghijklmnop", 96},  // starts before its field
      {FIELD_LEFT, "abc", "", "text 0,0 abc", 96},
      {FIELD_LABEL_VALUE, "ab", "12", "text 82,0 12", 96},
  };
  for (const auto& c : cases) {
    pos_x = 0;
    surface.calls.clear();
    put_chart_text(c.label, c.value, 10, c.mode, 0);
    const auto drawn = surface.calls_starting("text ");
    ASSERT_FALSE(drawn.empty()) << "mode " << c.mode;
    EXPECT_EQ(drawn.back(), c.drawn) << "mode " << c.mode;
    EXPECT_EQ(pos_x, c.pen_after) << "mode " << c.mode;
  }
}

TEST_F(OutputFixture, SuppressedOutputMovesThePenOnlyWhereTheWriterSays) {
  output_suppressed = 1;
  EXPECT_EQ(emit_text("hidden"), 0);
  EXPECT_EQ(pos_x, 0);
  advance_columns(10);
  EXPECT_EQ(pos_x, 96);
  advance_lines(1);  // not paging: the pen stays
  EXPECT_EQ(pos_x, 96);
  EXPECT_EQ(pos_y, 0);
  auto_page_breaks = 1;
  advance_lines(1);
  EXPECT_EQ(pos_x, 0);
  EXPECT_DOUBLE_EQ(pos_y, line_height);
  advance_columns(3);
  advance_lines(0);  // nothing at all
  EXPECT_DOUBLE_EQ(pos_x, columns_to_units(3, 0));
  EXPECT_TRUE(surface.calls_starting("text ").empty());
}

TEST_F(OutputFixture, PageFullIsRaisedLazilyAndNeverOnTheSpreadsheet) {
  auto_page_breaks = 1;
  for (std::int16_t device : {OUTPUT_SCREEN, OUTPUT_EXCEL}) {
    output_device = device;
    clear_page_break_flags();
    pos_y = 0;
    check_lines_fit(60);
    EXPECT_EQ(page_full, device == OUTPUT_EXCEL ? 0 : 1) << "device " << device;
    EXPECT_EQ(pos_y, 0);  // the fit test does not move the pen
  }
  output_device = OUTPUT_SCREEN;
  starting_page = 1;  // while a page number or footer is written
  clear_page_break_flags();
  check_lines_fit(60);
  EXPECT_EQ(page_break_pending, 0);
}

// A page with a footer ends where its text would meet the footer, on paper
// and in a word processor's document alike, so that the two break their pages
// at the same lines; the plain-text chart keeps nine lines above the paper's end.
TEST_F(OutputFixture, AWordProcessorsPageIsFullWhereThePrintedPageIs) {
  auto_page_breaks = 1;
  set_footer_params(nullptr, 0, 0, 0, 80, 0);
  const double just_past = page_text_bottom() + 1;
  ASSERT_LT(just_past + 9 * line_height, static_cast<double>(paper_length_units()));
  for (const auto& [device, full] : std::vector<std::pair<std::int16_t, int>>{
           {OUTPUT_SCREEN, 1}, {OUTPUT_RTF, 1}, {OUTPUT_WORD, 1}, {OUTPUT_WORDPERFECT, 1}, {OUTPUT_TEXT, 0}}) {
    output_device = device;
    clear_page_break_flags();
    pos_y = just_past - line_height;
    check_lines_fit(1);
    EXPECT_EQ(page_full, full) << "device " << device;
  }
  forget_page_footer();
}

TEST_F(OutputFixture, TheLastLinesOfAProducerNeverStartAnEmptyPage) {
  // 53 line advances fill a letter page at 17.16 units a line.
  for (const auto& [lines, pages] : std::vector<std::pair<int, int>>{{52, 1}, {53, 1}, {54, 2}}) {
    const auto producer = [lines = lines] {
      for (int i = 1; i <= lines; ++i) print_text_line(("line " + std::to_string(i)).c_str(), 2, 1);
    };
    const std::string text = ascii_document(surface, producer);
    EXPECT_EQ(count_of(text, '\f'), pages) << lines << " lines";
    const std::string last = "  line " + std::to_string(lines) + "\n";
    EXPECT_NE(text.find(last), std::string::npos) << lines << " lines: the last line keeps its place";
    if (pages == 2) {
      // The second page holds the redrawn heading, its page number and the last line.
      const std::string second_page = text.substr(text.find('\f'));
      EXPECT_EQ(second_page.substr(second_page.find("Page 2")), "Page 2\n\n" + last + "\n\f\n");
      EXPECT_EQ(second_page.find("line "), second_page.find(last) + 2);
    }
  }
}

TEST_F(OutputFixture, TestProducerThroughThePlainTextDevice) {
  const std::string text = ascii_document(surface, [] { test_producer(40); });
  EXPECT_EQ(count_of(text, '\f'), 2);
  expect_golden("test_producer.txt", text);
}

TEST_F(OutputFixture, TestProducerThroughTheWordDevice) {
  writer_record() = {};
  register_output_writer(OUTPUT_WORD, RecordingWriter::make);
  begin_test_output(OUTPUT_WORD, nullptr, surface);
  ASSERT_EQ(open_export_document("chart.doc", OUTPUT_WORD), 1);
  writer_record().calls.clear();
  write_test_document([] { test_producer(40); });
  close_export_document();
  register_output_writer(OUTPUT_WORD, nullptr);
  expect_golden("test_producer_word.txt", writer_record().trace());
}

TEST_F(OutputFixture, TestProducerThroughTheRtfDeviceReadsBackInOrder) {
  char path[] = "/tmp/vlm_output_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::FILE* file = fdopen(fd, "w");
  begin_test_output(OUTPUT_RTF, file, surface);
  // Rows of column layouts end in a section start, which takes a line's room
  // and fills the page as a line advance does: the forty year rows run onto a
  // second page, as on the printed page.
  EXPECT_EQ(write_test_document([] { test_producer(40); }), 2);
  std::fclose(file);
  output_file = nullptr;

  const std::string command = std::string("unrtf --text ") + path + " 2>/dev/null";
  std::FILE* reader = popen(command.c_str(), "r");
  ASSERT_NE(reader, nullptr);
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, reader)) text.append(buffer, n);
  ASSERT_EQ(pclose(reader), 0) << "unrtf could not read the document";
  if (std::getenv("VLM_KEEP_RTF") == nullptr)
    std::remove(path);
  else
    std::printf("%s\n", path);

  const char* const words[] = {"Field Modes",
                               "left",
                               "middle",
                               "right",
                               "nofill",
                               "Label",
                               "value",
                               "Principal",
                               "$100,000.00",
                               "Term of years",
                               "20",
                               "Payout rate",
                               "5.25%",
                               "[1]",
                               "Gift amount",
                               "$50,000.00",
                               "[3]",
                               "Gender",
                               "female",
                               "Total:",
                               "all gifts",
                               "$1,234.50",
                               "A pair of texts.",
                               "The rate is 5.25%.",
                               "CRAT",
                               "CRUT",
                               "Gift Annuity",
                               "Kind 0",
                               "$125,000",
                               "$98,766",
                               "Kind 2",
                               "5.25%",
                               "-1.50%",
                               "marked",
                               "$125,000",
                               "*",
                               "Year",
                               "one",
                               "Year 1",
                               "$1,000",
                               "Year 40",
                               "$40,000",
                               "$100"};
  std::size_t at = 0;
  for (const char* word : words) {
    const std::size_t found = text.find(word, at);
    ASSERT_NE(found, std::string::npos) << "\"" << word << "\" not found after offset " << at << " in:\n" << text;
    at = found + std::strlen(word);
  }
}

TEST_F(OutputFixture, ARuleOfTenColumnsIsElevenCharactersOnPlainText) {
  const std::string text = ascii_document(surface, [] {
    draw_rule('-', 0, 10, 1);
    draw_rule('=', 2, 10, 1);
    draw_rule('#', 0, 10, 1);
  });
  EXPECT_EQ(text, "\n-----------\n  ===========\n##########\n\n\f\n");
}

TEST_F(OutputFixture, RulesOnTheSurfaceAreDrawnWithAOnePixelPenThenPutBack) {
  text_height = 11;  // ascent of the base font
  pos_y = 100;
  draw_rule('=', 0, 10, 0);
  // gap max(2, 11 / 5) = 2; the pen moves up (11 - 2) / 2 = 4 to 96; texts
  // hang from the pen, so the lines are drawn a text height lower: 105, 107
  EXPECT_EQ(surface.calls_starting("move_to"), (std::vector<std::string>{"move_to 0,105", "move_to 0,107"}));
  EXPECT_EQ(surface.calls_starting("line_to"), (std::vector<std::string>{"line_to 96,105", "line_to 96,107"}));
  const auto pens = surface.calls_starting("pen ");
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens[0], "pen solid 0 #000000");
}

// A single rule after a line of text lies between that text and the next
// line's, not through the text above it.
TEST_F(OutputFixture, ARuleAfterATextLineLiesBetweenTheLines) {
  text_height = 11;
  line_height = 14;
  pos_y = 100;  // the text above spans 100 to 111
  advance_lines(1);
  draw_rule('-', 0, 10, 1);
  const auto moves = surface.calls_starting("move_to");
  ASSERT_EQ(moves.size(), 1u);
  const int y = std::stoi(moves[0].substr(moves[0].find(',') + 1));
  EXPECT_GT(y, 111);
  EXPECT_LT(y, pos_y);  // the next line's text starts at the pen
}

TEST_F(OutputFixture, BadChartKindsEndTheOutputWithEveryStatePoppedAndTheFileClosed) {
  const double values[] = {1, 2, 3};
  const struct {
    std::function<void()> write;
    const char* message;
  } cases[] = {
      {[&] { double_spread("row", 1, values, 0, 2, 0, 10, 30, 3, 0); },
       "Fatal Error (VLM): Bad chart type 3 in double_spread."},
      {[&] { align_double(values, nullptr, 0, 2, 30, 'x', '*', 0); },
       "Fatal Error (VLM): Bad chart type x in align_double."},
  };
  for (const auto& c : cases) {
    fake.windows.clear();
    const int exit = run_long_operation([&] {
      OutputFileScope file(std::tmpfile());
      begin_test_output(OUTPUT_TEXT, output_file, surface);
      OutputStateScope state;
      draw_dc = measure_dc = &surface;
      c.write();
      ADD_FAILURE() << "the output went on";
    });
    EXPECT_NE(exit, 0);
    EXPECT_EQ(last_shown_message(fake), c.message);
    EXPECT_EQ(output_state_depth(), 0);
    EXPECT_EQ(output_file, nullptr);
  }
}

// A table row's column events mean something only to the document that sets
// rows as column sections: the plain-text file and the Word writer let them
// pass without a byte, a call or a move of the pen.
TEST_F(OutputFixture, TableRowEventsReachOnlyTheDocumentThatSetsColumns) {
  const auto send_row = [] {
    pos_y = 100;
    begin_table_row(3, 10, 8);
    next_table_column();
    EXPECT_EQ(pos_y, 100) << "device " << output_device;
  };
  const std::string text = file_text([&](std::FILE* file) {
    begin_test_output(OUTPUT_TEXT, file, surface);
    send_row();
  });
  EXPECT_EQ(text, "");

  writer_record() = {};
  register_output_writer(OUTPUT_WORD, RecordingWriter::make);
  begin_test_output(OUTPUT_WORD, nullptr, surface);
  ASSERT_EQ(open_export_document("chart.doc", OUTPUT_WORD), 1);
  writer_record().calls.clear();
  send_row();
  EXPECT_TRUE(writer_record().calls.empty()) << writer_record().trace();
  close_export_document();
  register_output_writer(OUTPUT_WORD, nullptr);

  const std::string rtf = file_text([&](std::FILE* file) {
    begin_test_output(OUTPUT_RTF, file, surface);
    send_row();
    rtf_end_table();
  });
  EXPECT_NE(rtf.find("\\cols3"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\column"), std::string::npos) << rtf;
}

// A page begun while a note's smaller lines (or a bold row's) are written
// stands its heading where the first page's stands, and goes on in the
// lines it broke in.
TEST_F(OutputFixture, AContinuedPagesHeadingStandsWhereTheFirstPagesDoes) {
  config_header->top_margin_offset = 5;
  auto_page_breaks = 1;
  line_height = 16;
  draw_page_heading(0, 0, "", "Summary of Benefits", 0, 0, top_lines_with_offset(0), 5, 75, 1);
  page_counter = 1;
  const double body_top = pos_y - page_top;
  for (const auto& [scale, style, line] :
       std::vector<std::tuple<double, std::int16_t, double>>{{0.8, 0, 12}, {1, FONT_BOLD, 16}, {1.2, 0, 20}}) {
    set_presentation_font(scale, style);
    line_height = line;
    start_next_page();
    // Under the heading, "Page n" and a blank line in the lines it broke in.
    EXPECT_DOUBLE_EQ(pos_y - page_top, body_top + 2 * line) << "lines of " << line;
    EXPECT_DOUBLE_EQ(line_height, line);
    EXPECT_DOUBLE_EQ(get_font_scale(), scale);
    EXPECT_EQ(get_font_style(), style);
  }
  config_header->top_margin_offset = 0;
}

// The charts' additional top margin lowers the letterhead's rule by so many
// of the orientation's lines whatever line the page draws in (a closely
// spaced chart's, a turned graph's larger one); a negative margin lowers
// nothing.
TEST_F(OutputFixture, TheTopMarginLowersEveryLetterheadAlike) {
  const auto rule_at = [&](int margin, double line) {
    config_header->top_margin_offset = static_cast<std::int16_t>(margin);
    line_height = line;
    pos_y = page_top;
    surface.calls.clear();
    draw_page_heading(0, 0, "", "Summary of Benefits", 0, 0, top_lines_with_offset(0), 5, 75, 1);
    const std::vector<std::string> rules = surface.calls_starting("line_to");
    return rules.empty() ? std::string() : rules.front();
  };
  const std::string top = rule_at(0, 16);
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(rule_at(-2, 16), top);
  const std::string lowered = rule_at(5, letterhead_line());
  EXPECT_NE(lowered, top);
  for (const double line : {0.8 * letterhead_line(), 1.3 * letterhead_line()})
    EXPECT_EQ(rule_at(5, line), lowered) << "lines of " << line;
  config_header->top_margin_offset = 0;
}

// A table planned where its page is already full (a group of options
// after the notes of the one before) starts the next page, as much of it
// as fits there, and carries its last three rows to the page after.
TEST_F(OutputFixture, ATablePlannedAtAFullPagesFootStartsTheNextPageAndPartsThere) {
  auto_page_breaks = 1;
  line_height = 20;
  const double next_top = page_top + 6 * line_height;
  const int room = lines_free_below(next_top);
  ASSERT_GT(room, 10);
  pos_y = next_top + room * line_height;
  check_lines_fit(1);  // the page is full here; the break waits for the next text
  ASSERT_EQ(page_full, 1);
  EXPECT_EQ(lines_free_below(next_top), room);
  const std::vector<std::function<void()>> rows(static_cast<std::size_t>(room + 2), [] { advance_lines(1); });
  const table_breaks plan = plan_table_breaks(0, 3 * line_height, line_height, rows, 0, next_top);
  EXPECT_TRUE(plan.table_on_next_page);
  EXPECT_TRUE(plan.rows_parted);
  EXPECT_EQ(plan.first_row_on_next_page, rows.size() - 3);
  EXPECT_EQ(page_full, 1);
  EXPECT_EQ(page_break_pending, 1);
}

}  // namespace
