#include "export/rtf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "export/export_hooks.h"
#include "shell/output_device.h"
#include "support/golden.h"

namespace {

class Rtf : public ::testing::Test {
 protected:
  int section_gaps = 0;
  void SetUp() override {
    export_hooks() = ExportHooks{};
    export_hooks().add_section_gaps = [this](int count) { section_gaps += count; };
    // A 12-point line on a letter page: 240 twips, scaled into the text area
    // between the margins of 0.25 and 0.5 inch (738 of 792 points): 224.
    export_hooks().line_points = [] { return 12.0; };
    export_hooks().paper_points = [] { return 792.0; };
    std::strcpy(windows_config->font_face, "Arial");
    windows_config->base_font_size = 110;
    config_header->left_margin_offset = 0;
    output_suppressed = 0;
    rtf_last_element = RTF_TEXT;
    rtf_tab_position = 0;
    rtf_multi_column = 0;
  }
  void TearDown() override {
    export_hooks() = ExportHooks{};
    output_suppressed = 0;
  }
  // What the calls write to a file.
  static std::string written(const std::function<void(std::FILE*)>& calls) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    calls(file.get());
    rtf_end_table();
    std::fflush(file.get());
    std::rewind(file.get());
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) text.append(buffer, n);
    return text;
  }
};

TEST_F(Rtf, ControlWordsOfEachCall) {
  // Every paragraph states the exact line height.
  const std::string pard = "\\pard\\sl-224\\slmult0 ";
  const std::string cols2 = "\\cols2 \\colno1\\colw1328\\colsr72\\colno2\\colw1328\\colsr72 ";
  // clang-format off
  struct Row {
    const char* what;
    std::function<void(std::FILE*)> calls;
    std::string expected;
  } rows[] = {
      {"portrait document", rtf_begin_document,
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\margl720\\margr720\\margt360\\margb720 \\f0\\fs22\\sectd"
       "\\sl-224\\slmult0 "},
      {"a page break in a section of columns keeps its columns; a one-column section forgets them",
       [](std::FILE* f) {
         rtf_columns(f, 2, 10, 10);
         rtf_page_break(f);
         rtf_section(f, 1);
         rtf_page_break(f);
       },
       "\r\n\\sect\\sectd\\sbknone" + pard + cols2 + "\r\n\\sect\\sectd\\sbkpage " + cols2 +
           "\r\n\\sect\\sectd\\sbkpage "},
      {"columns start again after a heading broke into their row, unless output is suppressed",
       [](std::FILE* f) {
         output_suppressed = 1;
         rtf_columns(f, 2, 10, 10);
         rtf_resume_columns(f);
         output_suppressed = 0;
         rtf_text(f, "Page 2");
         rtf_resume_columns(f);
         rtf_section(f, 1);
         rtf_resume_columns(f);
       },
       "Page 2\r\n\\sect\\sectd\\sbknone" + pard + cols2},
      {"columns after a page break start no section",
       [](std::FILE* f) {
         rtf_page_break(f);
         rtf_columns(f, 3, 20, 20);
       },
       "\r\n\\sect\\sectd\\sbkpage \\cols3 \\colno1\\colw2728\\colsr72\\colno2\\colw2728\\colsr72"
       "\\colno3\\colw2728\\colsr72 "},
      {"a section after text, then none for a second start",
       [](std::FILE* f) {
         rtf_section(f, 1);
         rtf_section(f, 2);
       },
       "\r\n\\sect\\sectd\\sbknone" + pard + "\\cols2 "},
      {"tab stops accumulate within a paragraph",
       [](std::FILE* f) {
         rtf_tab_left(f, 10);
         rtf_tab_left(f, 10);
         rtf_tab_center(f, 10);
         rtf_tab_right(f, 5);
         rtf_paragraph_end(f);
         rtf_tab_right(f, 5);
       },
       "\\tql\\tx1 \\tql\\tx1401 \\tqc\\tx3500 \\tqr\\tx4900 \r\n\\par" + pard + "\\tqr\\tx700 "},
      {"label and value row",
       [](std::FILE* f) { rtf_label_value_row(f, "Deduction", "$1,000"); },
       "\r\n\\sect\\sectd\\sbknone" + pard + "\\cols2 \\colno1\\colw6928\\colsr72\\colno2\\colw3848\\colsr72 " +
           "\\fi-720\\li720 \\ql Deduction\r\n\\par" + pard + "\\column\\qr $1,000\r\n\\par" + pard +
           "\r\n\\sect\\sectd\\sbknone" + pard},
      {"user text escaped", [](std::FILE* f) { rtf_text(f, "a\tb \\ {x} caf\xE9 \x96"); },
       "a\\tab b \\\\ \\{x\\} caf\\'e9 \\'96"},
      {"alignments; centred text in columns is right-aligned",
       [](std::FILE* f) {
         rtf_text_left(f, "l");
         rtf_text_center(f, "c");
         rtf_columns(f, 2, 10, 10);
         rtf_text_center(f, "r");
       },
       "\\ql l\\qc c\r\n\\sect\\sectd\\sbknone" + pard + cols2 + "\\qr r"},
      {"borders and indents",
       [](std::FILE* f) {
         rtf_top_border(f, 1);
         rtf_top_border(f, 2);
         rtf_indents(f, 0, 1400);
       },
       "\\brdrt\\brdrs \\brdrt\\brdrdb \\fi-1400\\li1400 "},
      {"columns from a list of widths",
       [](std::FILE* f) {
         const std::int16_t widths[] = {24, 17, 17};
         rtf_columns_list(f, widths);
       },
       "\r\n\\sect\\sectd\\sbknone" + pard +
           "\\cols3 \\colno1\\colw3288\\colsr72\\colno2\\colw2308\\colsr72\\colno3\\colw2308\\colsr72 "},
      {"end of document", rtf_end_document, " }"},
  };
  // clang-format on
  for (const auto& row : rows) {
    SetUp();
    EXPECT_EQ(written(row.calls), row.expected) << row.what;
  }
}

TEST_F(Rtf, PageSetUpOfTheDocument) {
  struct Row {
    int margin_offset, portrait, base_size;
    const char *margins, *paper, *size;
  } rows[] = {
      {0, 1, 110, "\\margl720\\margr720\\margt360\\margb720 ", "", "\\fs22"},
      {5, 1, 100, "\\margl720\\margr720", "", "\\fs20"},
      {6, 0, 120, "\\margl840\\margr720", "\\landscape\\paperw15840\\paperh12240", "\\fs24"},
  };
  for (const auto& row : rows) {
    config_header->left_margin_offset = static_cast<std::int16_t>(row.margin_offset);
    export_hooks().is_portrait = [&] { return row.portrait; };
    export_hooks().get_base_font_size = [&] { return row.base_size; };
    const std::string text = written(rtf_begin_document);
    EXPECT_NE(text.find(row.margins), std::string::npos) << text;
    EXPECT_NE(text.find(row.size), std::string::npos) << text;
    EXPECT_EQ(text.find("\\landscape") != std::string::npos, *row.paper != '\0') << text;
    EXPECT_NE(text.find(row.paper), std::string::npos) << text;
    EXPECT_EQ(rtf_last_element, RTF_DOCUMENT_HEADER);
  }
}

// 100 bytes: 200 hexadecimal digits, a line break before the 21st and the 61st
// byte (when 80 and 40 bytes remain).
TEST_F(Rtf, PictureBytesAsHexLines) {
  std::vector<std::uint8_t> picture(100);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7 + 10);
  const std::string text = written([&](std::FILE* f) { rtf_insert_wmf(f, picture, 2000, 1000, 2880, 1440); });
  // The picture's paragraph takes the picture's height (\sl0), not the
  // text's; the picture is shown smaller as the whole page is, to fit the
  // 738 points between the margins of a 792-point page.
  const std::string head = "\\sl0\\slmult0 {\\pict\\wmetafile8\\picw2000\\pich1000\\picwgoal2684\\pichgoal1342 ";
  ASSERT_EQ(text.substr(0, head.size()), head);
  ASSERT_EQ(text.substr(text.size() - 2), " }");
  const std::string digits = text.substr(head.size(), text.size() - head.size() - 2);
  ASSERT_EQ(digits.size(), 204u);
  EXPECT_EQ(digits.substr(40, 2), "\r\n");
  EXPECT_EQ(digits.substr(122, 2), "\r\n");
  EXPECT_EQ(digits.substr(0, 6), "0A1118");
  EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF\r\n"), std::string::npos);
}

// Counting pages writes nothing, but the layout state moves as when writing.
// The writer the producers' events reach writes what the functions write;
// a tab stop's position moves even while output is suppressed.
TEST_F(Rtf, TheWriterWritesItsEventsAsControlWords) {
  EXPECT_EQ(written([](std::FILE* f) {
              RtfFormat rtf(f);
              rtf.AddTabStop(0, 1400, 10);
              rtf.AddTabStop(2, -1, 5);
              rtf.AddAlignedText("c", 1);
              rtf.AddText("t", 0, 0);
              rtf.TopBorder(2);
              rtf.InsertRule(1, 10, 0, 0);
              rtf.SetIndents(1400 / 1440.0f, 0, 0);
              rtf.ColumnBreak();
            }),
            "\\tql\\tx1401 \\tqr\\tx3500 \\qc ct\\brdrt\\brdrdb \\brdrt\\brdrs \\fi-1400\\li1400 "
            "\r\n\\par\\pard\\sl-224\\slmult0 \\column");
  output_suppressed = 1;
  EXPECT_EQ(written([](std::FILE* f) { RtfFormat(f).AddTabStop(0, 700, 10); }), "");
  EXPECT_EQ(rtf_tab_position, 700);
}

// A line of cells set by tab stops: LibreOffice takes only the stops given
// before a paragraph's first text, and one alignment for the whole line, so
// every stop goes ahead of the text and a right or centred cell stands at a
// stop of its own alignment at its cell's end or middle.
TEST_F(Rtf, CellsOfATabbedLine) {
  const std::string par = "\r\n\\par\\pard\\sl-224\\slmult0 ";
  const auto cell = [](RtfFormat& rtf, int from, const char* text, std::int16_t align) {
    rtf.AddTabStop(0, from, 10);
    rtf.AddText("\t", 0, 0);
    rtf.AddAlignedText(text, align);
  };
  struct Case {
    const char* what;
    std::function<void(RtfFormat&)> calls;
    std::string expected;
  } cases[] = {
      {"right, right and centred cells",
       [&](RtfFormat& rtf) {
         rtf.AddAlignedText("Date", 2);
         cell(rtf, 1400, "$1", 2);
         cell(rtf, 2800, "c", 1);
         cell(rtf, 4200, "l", 0);
         rtf.NextLine();
       },
       "\\tqr\\tx1400 \\tqr\\tx2800 \\tqc\\tx3500 \\tql\\tx4201 \\tab Date\\tab $1\\tab c\\tab \\ql l" + par},
      {"an empty cell takes no stop",
       [&](RtfFormat& rtf) {
         rtf.AddAlignedText("a", 2);
         cell(rtf, 1400, "", 2);
         cell(rtf, 2800, "$100,000", 2);
         rtf.NextLine();
       },
       "\\tqr\\tx1400 \\tqr\\tx4200 \\tab a\\tab $100,000" + par},
      {"a stop given after the label",
       [](RtfFormat& rtf) {
         rtf.AddText("Label", 0, 0);
         rtf.AddTabStop(2, -1, 10);
         rtf.AddText("\tV", 0, 0);
         rtf.NextLine();
       },
       "\\tqr\\tx1400 Label\\tab V" + par},
      {"a right-aligned line alone",
       [](RtfFormat& rtf) {
         rtf.AddAlignedText("x", 2);
         rtf.NextLine();
       },
       "\\qr x" + par},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(written([&](std::FILE* f) {
                RtfFormat rtf(f);
                c.calls(rtf);
              }),
              c.expected)
        << c.what;
  }
}

TEST_F(Rtf, SuppressedOutputWritesNothing) {
  rtf_tab_position = 1400;
  output_suppressed = 1;
  const std::string text = written([](std::FILE* f) {
    rtf_begin_document(f);
    rtf_text_center(f, "x");
    rtf_paragraph_end(f);
    rtf_columns(f, 3, 20, 20);
    rtf_label_value_row(f, "a", "b");
    rtf_insert_wmf(f, {1, 2, 3}, 1, 1, 1, 1);
    rtf_page_break(f);
    rtf_end_document(f);
  });
  EXPECT_EQ(text, "");
  EXPECT_EQ(rtf_tab_position, 0);
  EXPECT_EQ(rtf_last_element, RTF_TEXT);
  EXPECT_EQ(rtf_multi_column, 0);
  EXPECT_EQ(section_gaps, 1);  // each column section nets 0; the row's return to one column 1
}

TEST_F(Rtf, SectionStartsMoveTheLineWriterByOneGap) {
  written([](std::FILE* f) {
    rtf_section(f, 1);
    rtf_section(f, 1);
    rtf_columns(f, 2, 30, 30);
  });
  EXPECT_EQ(section_gaps, 2);
}

// A table's rows are written when the table is whole, each column as wide as
// its widest text (Arial's advance widths at the size in force) or as asked,
// whichever is more; a table whose texts do not fit between the margins is
// set in a smaller font, and the text after it in the font it asked for.
TEST_F(Rtf, AHeldTableSizesItsColumnsFromTheirTexts) {
  struct Case {
    const char* what;
    int columns, width;                // characters of 140 twips
    const char* figure;                // in every column but the first
    std::vector<int> expected_widths;  // \colw of each column; empty: only checked to fit
    int expected_size;                 // half points of the table's figures
  } cases[] = {
      {"short texts keep the columns asked for", 3, 10, "$100", {1328, 1328, 1328}, 22},
      // "$1,461,538,000": 11 x 556 + 3 x 278 = 6950 thousandths of 11 points,
      // 1529 twips; with the gap and a little room its column is wider.
      {"a long figure widens its column only", 3, 10, "$1,461,538,000", {}, 22},
      // Ten columns of 1101-twip figures need more than the 10,800 twips
      // between the margins; at 10.5 points the nine figure columns still
      // need 9 x 1174 twips beside the first's 555, at 10 points they fit.
      {"ten wide columns shrink the font", 10, 8, "$1,461,538", {}, 20},
  };
  for (const Case& c : cases) {
    SetUp();
    const std::string text = written([&](std::FILE* f) {
      rtf_begin_document(f);
      for (int row = 0; row < 2; ++row) {
        rtf_columns(f, c.columns, c.width, c.width);
        rtf_text_left(f, "Year");
        for (int k = 1; k < c.columns; ++k) {
          rtf_column_break(f);
          rtf_text_right(f, c.figure);
        }
        rtf_paragraph_end(f);
        rtf_section(f, 1);
      }
      rtf_text(f, "After");
      rtf_paragraph_end(f);
      rtf_end_document(f);
    });
    SCOPED_TRACE(c.what);
    const std::size_t after = text.find("After");
    ASSERT_NE(after, std::string::npos);
    std::vector<int> widths;
    int total = 0;
    const std::size_t cols = text.find("\\cols" + std::to_string(c.columns) + " ");
    ASSERT_NE(cols, std::string::npos);
    for (std::size_t at = cols; (at = text.find("\\colw", at)) != std::string::npos && at < text.find("\\ql", cols);) {
      widths.push_back(std::atoi(text.c_str() + at + 5));
      total += widths.back() + 72;
      at += 5;
    }
    ASSERT_EQ(widths.size(), static_cast<std::size_t>(c.columns));
    EXPECT_LE(total, 10800);
    if (!c.expected_widths.empty()) EXPECT_EQ(widths, c.expected_widths);
    if (c.columns == 3 && c.expected_widths.empty()) {
      EXPECT_EQ(widths[0], 1328);
      EXPECT_GE(widths[1], 1529 + 20);
      EXPECT_EQ(widths[2], widths[1]);
    }
    // The figures' size, and the text after the table at the size it asked for.
    const std::size_t figure = text.find(c.figure);
    const std::size_t size_at = text.rfind("\\fs", figure);
    const int size = size_at == std::string::npos ? 22 : std::atoi(text.c_str() + size_at + 3);
    EXPECT_EQ(size, c.expected_size);
    const std::size_t last_size = text.rfind("\\fs", after);
    EXPECT_EQ(std::atoi(text.c_str() + last_size + 3), 22);
  }
}

// A small document as a chart page writes it, read back by an independent
// RTF reader: its words come out in order.
TEST_F(Rtf, SmallDocumentReadsBackInOrder) {
  const auto path = std::filesystem::temp_directory_path() / ("vlm-rtf-" + std::to_string(::getpid()) + ".rtf");
  {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    ASSERT_TRUE(file);
    std::FILE* f = file.get();
    rtf_begin_document(f);
    rtf_text_center(f, "Planned Gift Summary");
    rtf_paragraph_end(f);
    rtf_label_value_row(f, "Charitable deduction", "$12,345");
    rtf_columns(f, 3, 20, 20);
    rtf_text_left(f, "Year");
    rtf_column_break(f);
    rtf_text_right(f, "Income");
    rtf_column_break(f);
    rtf_text_right(f, "Remainder");
    rtf_paragraph_end(f);
    rtf_section(f, 1);
    rtf_tab_left(f, 10);
    rtf_text(f, "Trust\tSmith {Family} C:\\gifts caf\xE9 line1\r\nline2");
    rtf_paragraph_end(f);
    rtf_insert_wmf(f, std::vector<std::uint8_t>(50, 0), 100, 100, 1440, 1440);
    rtf_page_break(f);
    rtf_text_left(f, "Closing page");
    rtf_paragraph_end(f);
    rtf_end_document(f);
  }
  std::string rtf;
  {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) rtf.append(buffer, n);
  }
  expect_golden("small_document.rtf", rtf);

  if (std::system("command -v unrtf >/dev/null 2>&1") != 0) {
    std::filesystem::remove(path);
    GTEST_SKIP() << "unrtf is not installed (scripts/install-deps.sh installs it)";
  }
  // Run where a picture file it might leave goes with the temporary files.
  const std::string command =
      "cd '" + path.parent_path().string() + "' && unrtf --nopict --text '" + path.string() + "' 2>/dev/null";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  ASSERT_TRUE(pipe);
  std::string text;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) text.append(buffer.data(), n);
  std::filesystem::remove(path);
  std::size_t at = 0;
  for (const char* word : {"Planned Gift Summary", "Charitable deduction", "$12,345", "Year", "Income", "Remainder",
                           "Trust", "Smith {Family} C:\\gifts caf\xE9 line1 line2", "Closing page"}) {
    const std::size_t found = text.find(word, at);
    ASSERT_NE(found, std::string::npos) << "\"" << word << "\" after offset " << at << " in:\n" << text;
    at = found + std::strlen(word);
  }
}

}  // namespace
