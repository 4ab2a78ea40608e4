#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/block_io.h"
#include "export/compound_file.h"
#include "export/documents.h"
#include "export/chart_text.h"
#include "export/rtf.h"
#include "export_fixture.h"
#include "shell/numbers.h"
#include "support/golden.h"

namespace {

using Calls = std::vector<std::string>;
using GuardedCalls = ExportFixture;

// A chart page as the line writer sends it to a Word document: the opening
// calls, a page margin of 8 columns, an indented line, a label/value row,
// rules, a picture, a pending page break taken by the next text, and the close.
TEST_F(GuardedCalls, ChartPageTraceMatchesGolden) {
  output_device = OUTPUT_WORD;
  ASSERT_EQ(open_export_document("presentation.doc", OUTPUT_WORD), 1);
  EXPECT_EQ(writer_record().file, "presentation.doc");
  IsNarrative(0);
  SetChartName("Summary");
  SetPageSpan(72);
  SetPageIndent2(8);
  set_export_left_margin(8);
  SetIndents(12, 0, 0);
  export_text_left("Gift summary", 30);
  SetIndents(20, 0, 0);  // the line has text: ignored
  NextLine(1);
  SetIndents(8, 0, 0);
  export_label_value("Charitable deduction", "$12,345", 41);
  NextLine(2);
  export_rule_line('_', 41, 0, 0);
  export_rule_line('*', 41, 6, 6);
  export_rule_line('=', 41, 0, 0);
  export_rule_line('#', 41, 0, 0);
  export_pad_to_column(20);
  export_text_center("", 10);
  export_text_right("Page 1", 10);
  NextLine(1);
  InsertWMF(std::vector<std::uint8_t>(100, 0xAB), 1000, 500, 2880, 1440, 1.5f, 0);
  SetStyle(11, 700, 0, 1);
  SetFont(14, "Arial", 700, 1, 0);
  page_break_pending = page_full = 1;
  export_text("Page 2");
  NextLine(1);
  ASSERT_EQ(close_export_document(), 1);
  EXPECT_EQ(get_export_writer(), nullptr);
  EXPECT_TRUE(messages().empty());
  expect_golden("chart_page.txt", writer_record().trace());
}

// While pages are counted or skipped nothing reaches the writer and every call
// succeeds, except the page span and margin, which the writer always gets.
TEST_F(GuardedCalls, SuppressedOutputReachesOnlyPageSpanAndIndent) {
  open(OUTPUT_EXCEL);
  output_suppressed = 1;
  page_break_pending = 1;
  auto_page_breaks = 0;  // a pending break is not taken here in any case
  std::vector<std::function<int()>> writing = {
      [] { return export_text_left("a", 5); },
      [] { return export_text_center("a", 5); },
      [] { return export_text_right("a", 5); },
      [] { return export_text("a"); },
      [] { return export_label_value("a", "b", 10); },
      [] { return export_blanks(3); },
      [] { return NextLine(1); },
      [] { return PageBreak(); },
      [] { return SetIndents(4, 0, 0); },
      [] { return export_pad_to_column(4); },
      [] { return SetMargins(1, 1, 1, 1); },
      [] { return SetFont(10, "Arial", 400, 0, 0); },
      [] { return SetStyle(10, 1, 0, 0); },
      [] { return export_rule_line('=', 10, 0, 0); },
      [] {
        return InsertWMF({1, 2, 3}, 1, 1, 1, 1, 0, 0);
      },
      [] { return IsNarrative(1); },
      [] { return SetChartName("x"); },
      [] { return SendDoubleNumber(1.5, 2, 3); },
      [] { return SendSum(1, 3); },
  };
  for (std::size_t i = 0; i < writing.size(); ++i) EXPECT_EQ(writing[i](), 1) << "call " << i;
  export_set_wrapping(1);
  EXPECT_EQ(export_wrapping, 0);
  const double values[] = {1, 2};
  export_line_chart_data(values, nullptr, nullptr, 1, 2, 2025, "Income", nullptr, 0);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(SetPageSpan(72), 1);
  EXPECT_EQ(SetPageIndent2(6), 1);
  EXPECT_EQ(calls(), (Calls{"SetPageSpan(72)", "SetPageIndent2(6)"}));
  EXPECT_TRUE(messages().empty());
}

// A text after the line writer left a page break pending ends the page with
// the writer's indents zeroed, starts the next page, restores the indents and
// then sends the text; it is not taken while a page is being started or
// automatic breaks are off.
TEST_F(GuardedCalls, PendingPageBreakIsTakenBeforeTheText) {
  open(OUTPUT_WORD);
  writer_set_current_indents(0.5f, 0.25f, 0.125f);
  calls().clear();
  page_break_pending = page_full = 1;
  ASSERT_EQ(export_text_left("Next", 10), 1);
  EXPECT_EQ(calls(), (Calls{"GetCurrentIndents()", "SetCurrentIndents(0.000, 0.000, 0.000)", "PageBreak()",
                            "[next page]", "SetCurrentIndents(0.500, 0.250, 0.125)", "AddText(\"Next\", 10, 0)"}));
  EXPECT_EQ(page_full, 0);
  EXPECT_EQ(page_break_pending, 0);

  for (int blocked = 0; blocked < 2; ++blocked) {
    calls().clear();
    page_break_pending = page_full = 1;
    starting_page = blocked == 0 ? 1 : 0;
    auto_page_breaks = blocked == 0 ? 1 : 0;
    export_text_right("Same page", 12);
    EXPECT_EQ(calls(), (Calls{"AddText(\"Same page\", 12, 2)"})) << "case " << blocked;
    EXPECT_EQ(page_full, 0);
    EXPECT_EQ(page_break_pending, 1);
  }

  // Without page composition's hook the break is still taken once, not again
  // by every later text.
  export_hooks().start_next_page = nullptr;
  starting_page = 0;
  auto_page_breaks = 1;
  calls().clear();
  export_text("a");
  export_text("b");
  EXPECT_EQ(calls().size(), 6u);
  EXPECT_EQ(calls()[2], "PageBreak()");
}

// With page composition present, a break met here is taken by it, which
// writes the page's footer before the document's page breaks.
TEST_F(GuardedCalls, PendingPageBreakIsTurnedByPageComposition) {
  open(OUTPUT_WORDPERFECT);
  export_hooks().turn_page = [] {
    writer_record().calls.push_back("[footer]");
    export_next_page();
  };
  page_break_pending = 1;
  ASSERT_EQ(export_text("Next"), 1);
  EXPECT_EQ(calls(), (Calls{"[footer]", "GetCurrentIndents()", "SetCurrentIndents(0.000, 0.000, 0.000)", "PageBreak()",
                            "[next page]", "SetCurrentIndents(0.000, 0.000, 0.000)", "AddText(\"Next\", 0, 0)"}));
  EXPECT_EQ(page_break_pending, 0);
}

TEST_F(GuardedCalls, IndentsAgainstThePageMargin) {
  struct Row {
    int margin, wrapping, a, b, c;
    Calls expected;
  } rows[] = {
      // 8 columns of 143/1440 inch are the page's margin; the 4 beyond it a blank cell.
      {8, 0, 12, 0, 0, {"SetIndents(0.794, 0.000, 0.000)", "AddText(\" \", 4, 0)"}},
      {8, 1, 12, 0, 0, {"SetIndents(1.192, 0.000, 0.000)"}},
      {8, 0, 8, 2, 0, {"SetIndents(0.794, 0.199, 0.000)"}},
      // A first-line position outside word-wrapping is the left indent.
      {8, 0, 12, 0, 10, {"SetIndents(0.794, 0.000, 0.000)", "AddText(\" \", 2, 0)"}},
      {8, 1, 12, 0, 10, {"SetIndents(1.192, 0.000, 0.993)"}},
      {8, 0, -8, 0, 0, {"SetIndents(-0.794, 0.000, 0.000)"}},
  };
  for (const auto& row : rows) {
    open(OUTPUT_WORDPERFECT);
    set_export_left_margin(row.margin);
    export_set_wrapping(static_cast<std::int16_t>(row.wrapping));
    calls().clear();
    EXPECT_EQ(SetIndents(row.a, row.b, row.c), 1);
    EXPECT_EQ(calls(), row.expected) << "margin " << row.margin << " wrapping " << row.wrapping << " indents " << row.a
                                     << ", " << row.b << ", " << row.c;
    // The line now has text or not; a second call is ignored only when it has.
    const std::size_t before = calls().size();
    SetIndents(3, 0, 0);
    EXPECT_EQ(calls().size(), before + (export_line_has_text ? 0 : 1));
    writer_close();
  }
}

TEST_F(GuardedCalls, LabelAndValueShareTheWidth) {
  struct Row {
    std::int16_t device;
    const char *label, *value;
    int n;
    Calls expected;
  } rows[] = {
      {OUTPUT_WORD, "Deduction", "$1,000", 41, {"AddText(\"Deduction\", 21, 0)", "AddText(\"$1,000\", 20, 2)"}},
      {OUTPUT_EXCEL, "Deduction", "Yes", 41, {"AddText(\"Deduction\", 21, 0)", "AddText(\"Yes\", 30, 2)"}},
      {OUTPUT_WORD, "", "", 10, {"AddText(\" \", 5, 0)", "AddText(\" \", 5, 2)"}},
  };
  for (const auto& row : rows) {
    open(row.device);
    EXPECT_EQ(export_label_value(row.label, row.value, row.n), 1);
    EXPECT_EQ(calls(), row.expected) << "device " << row.device << " n " << row.n;
    EXPECT_EQ(export_line_has_text, 1);
    writer_close();
  }
}

// Numbers given to the formatter on device 6 arm a number cell that the next
// numeric text becomes; a percent mark turns one number into a percent cell.
TEST_F(GuardedCalls, SpreadsheetNumberAndSumCells) {
  open(OUTPUT_EXCEL);
  char text[64];
  auto cell = [&](double value, int n, int dollar) {
    format_number(value, text, 0, static_cast<std::int16_t>(n), static_cast<std::int16_t>(dollar));
    export_text_right(text, 12);
  };
  cell(1234.5, -2, 1);
  mark_next_number_percent(1);
  cell(6.25, -3, 0);
  EXPECT_EQ(export_percent_mark, 0);
  cell(42, 0, 0);  // the mark does not carry to a second number
  format_number(7, text, 0, 0, 0);
  export_text_left("n/a", 8);  // not numeric: a text cell, and the number is dropped
  export_text_left("12", 8);
  SendSum(1, 3);
  cell(999, -2, 1);  // a sum armed beside a number wins, in the number's format
  export_text_left("5", 4);
  EXPECT_EQ(calls(), (Calls{"AddNumber(1234.5000, 1, 12, 2, 2)", "AddNumber(6.2500, 2, 12, 2, 3)",
                            "AddNumber(42.0000, 3, 12, 2, 0)", "AddText(\"n/a\", 8, 0)", "AddText(\"12\", 8, 0)",
                            "AddSum(1, 3, 12, 2, 1, 2)", "AddText(\"5\", 4, 0)"}));

  // On a word processor an armed number is never used, and a sum is not armed.
  writer_close();
  open(OUTPUT_WORD);
  cell(1234.5, -2, 1);
  SendSum(1, 2);
  export_text_left("5", 4);
  EXPECT_EQ(calls(), (Calls{"AddText(\"$1,234.50\", 12, 2)", "AddText(\"5\", 4, 0)"}));
  EXPECT_TRUE(messages().empty());
}

TEST_F(GuardedCalls, ChartDataTablesOnASpreadsheet) {
  open(OUTPUT_EXCEL);
  const double income[] = {1500, 2500}, principal[] = {100000, 98000};
  const char* columns[] = {"    Year 1", "    Year 2"};
  const char* rows[] = {"Income", nullptr};
  export_bar_chart_data(income, principal, nullptr, 2, 2, columns, rows, 0);
  mark_next_number_percent(1);
  const double rates[] = {5, 5.5};
  const char* labels[] = {"Payout"};
  export_line_chart_data(rates, nullptr, nullptr, 1, 2, 2026, nullptr, labels, 1);
  EXPECT_EQ(calls(), (Calls{"AddText(\" \", 10, 0)", "AddText(\"Year 1\", 10, 0)", "AddText(\"Year 2\", 10, 0)",
                            "NextLine()", "AddText(\"Income\", 10, 0)", "AddNumber(1500.0000, 3, 10, 0, 0)",
                            "AddNumber(2500.0000, 3, 10, 0, 0)", "NextLine()",
                            // the second series has no label: no cell for it
                            "AddNumber(100000.0000, 3, 10, 0, 0)", "AddNumber(98000.0000, 3, 10, 0, 0)", "NextLine()",
                            "AddText(\" \", 10, 0)", "AddText(\"Payout\", 10, 0)", "NextLine()",
                            "AddText(\"2026\", 10, 0)", "AddNumber(5.0000, 2, 10, 0, 1)", "NextLine()",
                            "AddText(\"2027\", 10, 0)", "AddNumber(5.5000, 2, 10, 0, 1)", "NextLine()"}));
}

// Each failure is reported with its operation's message and the export goes
// on; opening stops at its first failure.
TEST_F(GuardedCalls, FailuresAreReportedAndTheExportGoesOn) {
  open(OUTPUT_WORD);
  writer_record().failing = {"AddText",     "NextLine",     "PageBreak",   "SetIndents",     "SetFont",
                             "SetStyle",    "SetMargins",   "SetPageSpan", "SetPageIndent2", "InsertWMF",
                             "IsNarrative", "SetChartName", "InsertRule",  "PadToColumn",    "SetWrapMode"};
  export_line_has_text = 1;
  EXPECT_EQ(export_text_left("a", 3), 0);
  EXPECT_EQ(export_label_value("a", "b", 4), 0);
  EXPECT_EQ(NextLine(3), 0);
  EXPECT_EQ(export_line_has_text, 1);  // a failed line leaves the line as it was
  EXPECT_EQ(PageBreak(), 1);
  EXPECT_EQ(export_line_has_text, 0);  // a failed page break still ends the line
  EXPECT_EQ(SetIndents(4, 0, 0), 0);
  EXPECT_EQ(SetFont(10, "Arial", 400, 0, 0), 0);
  EXPECT_EQ(SetStyle(10, 0, 0, 0), 0);
  EXPECT_EQ(SetMargins(1, 1, 1, 1), 0);
  EXPECT_EQ(SetPageSpan(70), 0);
  EXPECT_EQ(SetPageIndent2(4), 0);
  EXPECT_EQ(InsertWMF({1}, 1, 1, 1, 1, 0, 0), 0);  // its indent fails first
  EXPECT_EQ(IsNarrative(1), 0);
  EXPECT_EQ(SetChartName("x"), 0);
  // Results these callers ignore: no message.
  EXPECT_EQ(export_rule_line('-', 10, 0, 0), 1);
  EXPECT_EQ(export_pad_to_column(10), 1);
  export_set_wrapping(1);
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "NextLine()"), 1);
  const std::string prefix = "Fatal Error (VLM): Error writing external file format in ";
  EXPECT_EQ(messages(), (Calls{prefix + "AddText", prefix + "AddText.", prefix + "NextLine.", prefix + "PageBreak.",
                               prefix + "SetIndents.", prefix + "SetFont", prefix + "SetStyle.", prefix + "SetMargins.",
                               prefix + "SetPageSpan", prefix + "SetPageIndent2", prefix + "SetIndents.",
                               prefix + "InsertWMF.", prefix + "IsNarrative.", prefix + "SetChartName."}));

  // A failed close: the caller deletes the file; no writer is left either way.
  fake.windows.clear();
  writer_record().failing = {"CloseDocument"};
  EXPECT_EQ(close_export_document(), 0);
  EXPECT_EQ(get_export_writer(), nullptr);
  EXPECT_EQ(messages(), (Calls{"Fatal Error (VLM): Error in CloseDocument. If you are using a custom logo, you may "
                               "need to reduce the file size of your BMP file."}));
  // Without a writer every forwarder fails; but no document is being
  // written then, and a number formatted for a page drawn meanwhile (the
  // view repainting while a workbook is saved) arms nothing and says nothing.
  fake.windows.clear();
  EXPECT_EQ(writer_next_line(), 0);
  output_device = OUTPUT_EXCEL;
  EXPECT_EQ(SendDoubleNumber(1, 0, 3), 1);
  EXPECT_EQ(SendSum(1, 2), 1);
  EXPECT_TRUE(messages().empty());
}

// A document that cannot be saved says why, in place of the message of a
// failed assembly: a full disk, or something other than a file where the
// document goes.
TEST_F(GuardedCalls, ASaveThatFailsSaysWhy) {
  open(OUTPUT_WORD);
  writer_record().failing = {"CloseDocument"};
  writer_record().save_error = ENOSPC;
  fake.windows.clear();
  EXPECT_EQ(close_export_document(), 0);
  EXPECT_EQ(messages(), (Calls{"Error: Unable to save presentation.doc. The disk is full. A file that was there "
                               "before is kept as it was."}));
  const std::string fifo = documents::folder("save_fails") + "case.doc";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(save_error_text(fifo, EISDIR), "It is a named pipe (FIFO), not a file");
  EXPECT_EQ(save_error_text("/dev/null", EISDIR), "It is a device, not a file");
  EXPECT_EQ(save_error_text("/tmp", EISDIR), "It is a folder, not a file");
}

// The events a producer sends reach the writer of the presentation being
// written, never a document that merely stays open: a page drawn on the
// screen while a Word document is written must not write into it.
TEST_F(GuardedCalls, DocumentEventsReachTheWriterOfTheDeviceBeingWritten) {
  open(OUTPUT_WORD);
  FileFormat* word = get_export_writer();
  ASSERT_NE(word, nullptr);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::tmpfile(), std::fclose);
  struct Row {
    std::int16_t device;
    std::FILE* file;
    const char* writer;  // "word", "rtf", "chart" or "none"
  } rows[] = {
      {OUTPUT_WORD, nullptr, "word"},  {OUTPUT_SCREEN, nullptr, "none"},
      {OUTPUT_EXCEL, nullptr, "none"}, {OUTPUT_TEXT, stream.get(), "chart"},
      {OUTPUT_TEXT, nullptr, "none"},  {OUTPUT_RTF, stream.get(), "rtf"},
      {OUTPUT_RTF, nullptr, "none"},   {OUTPUT_CHART_PRINT, stream.get(), "none"},
  };
  for (const Row& row : rows) {
    output_device = row.device;
    output_file = row.file;
    FileFormat* writer = document_writer();
    const std::string found = writer == nullptr                                   ? "none"
                              : writer == word                                    ? "word"
                              : dynamic_cast<ChartTextFormat*>(writer) != nullptr ? "chart"
                                                                                  : "rtf";
    EXPECT_EQ(found, row.writer) << "device " << row.device;
    if (found == "rtf") EXPECT_EQ(dynamic_cast<RtfFormat*>(writer)->stream(), row.file);
    if (found == "chart") EXPECT_EQ(dynamic_cast<ChartTextFormat*>(writer)->stream(), row.file);
  }
  output_file = nullptr;
  // The column-section events are nothing to a writer that places cells by the pen.
  output_device = OUTPUT_WORD;
  const std::int16_t widths[] = {20, 10};
  document_writer()->BeginColumnsOfWidths(widths);
  document_writer()->ColumnBreak();
  document_writer()->AddAlignedText("x", 1);
  EXPECT_TRUE(calls().empty());
}

TEST_F(GuardedCalls, OpeningFailures) {
  // A device without a writer: no writer is made, but the device is taken.
  output_device = OUTPUT_RTF;
  EXPECT_EQ(CreateOutPutObject("a.rtf", OUTPUT_RTF), 0);
  EXPECT_EQ(export_writer_device, OUTPUT_RTF);
  register_output_writer(OUTPUT_EXCEL, nullptr);
  EXPECT_EQ(open_export_document("book.xls", OUTPUT_EXCEL), 0);
  EXPECT_EQ(export_writer_device, OUTPUT_EXCEL);
  writer_record().failing = {"OpenDocument"};
  EXPECT_EQ(open_export_document("/no/such/folder/a.doc", OUTPUT_WORD), 0);
  EXPECT_EQ(calls(), (Calls{"OpenDocument()"}));  // stops at the first failure
  EXPECT_EQ(messages(),
            (Calls{"Fatal Error (VLM): Error writing external file format in CreateOutPutObject for book.xls!",
                   "Error: Unable to create /no/such/folder/a.doc as external file in OpenDocument. Check that the "
                   "folder you set in Customize - Setup - File Open/Save Location is a valid path and you have "
                   "rights to create files in that location."}));

  // Something other than a file in the document's place is named for what
  // it is, not blamed on the folder.
  const std::string folder = documents::folder("open_fails");
  const std::string fifo = folder + "case.doc";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> places[] = {
      {fifo, "It is a named pipe (FIFO), not a file"},
      {"/dev/null", "It is a device, not a file"},
      {folder.substr(0, folder.size() - 1), "It is a folder, not a file"},
  };
  for (const auto& [place, what] : places) {
    fake.windows.clear();
    EXPECT_EQ(open_export_document(place.c_str(), OUTPUT_WORD), 0);
    EXPECT_EQ(messages(), (Calls{"Error: Unable to save " + place + ". " + what + "."}));
  }
}

}  // namespace
