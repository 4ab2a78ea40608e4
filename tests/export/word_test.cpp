// The Word writer: the Word 6 stream byte for byte where the layout matters
// (text, tab stops, pictures, the file information block), and antiword,
// wvText and LibreOffice reading every document back.
#include "export/word.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/config.h"
#include "export/document_text.h"
#include "export/documents.h"
#include "export/export_calls.h"
#include "export/export_hooks.h"
#include "export/file_format.h"
#include "shell/output_device.h"
#include "support/run_command.h"

namespace {
using documents::have;

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The document text as the stream holds it: from 768 for ccpText bytes.
std::string stream_text(const std::vector<std::uint8_t>& doc) {
  return std::string(doc.begin() + 768, doc.begin() + 768 + u32(doc, 52));
}

bool contains(const std::vector<std::uint8_t>& haystack, const std::vector<std::uint8_t>& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class WordWriter : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    dir = documents::folder("word_writer");
    windows_config->auto_text_spacing = 1;
  }
  // Writes a document with `body` between opening and closing, as the
  // guarded layer opens it (margins, font, style); its WordDocument stream.
  std::vector<std::uint8_t> write(const std::string& name, const std::function<void(MSWord&)>& body) {
    MSWord word((dir + name).c_str());
    EXPECT_EQ(word.OpenDocument(), 1);
    word.SetMargins(0.25f, 0.25f, 0.25f, 0.25f);
    word.SetFont(11, "Arial", 400, 0, 0);
    word.SetStyle(11, 0, 0, 0);
    body(word);
    EXPECT_EQ(word.CloseDocument(), 1);
    return word.document_bytes();
  }
};

TEST_F(WordWriter, AnEmptyDocumentHasOneParagraphMark) {
  const auto doc = write("empty.doc", [](MSWord&) {});
  EXPECT_EQ(u16(doc, 0), 0xA5DC);
  EXPECT_EQ(u16(doc, 2), 101);
  EXPECT_EQ(u32(doc, 24), 768u);
  EXPECT_EQ(u32(doc, 52), 1u);  // ccpText
  EXPECT_EQ(u32(doc, 28), 769u);
  EXPECT_EQ(u32(doc, 32), doc.size());
  EXPECT_EQ(doc[768], 0x0D);
  EXPECT_EQ(u16(doc, 10), 0);
}

TEST_F(WordWriter, LinesBecomeParagraphsWithTabStops) {
  const auto doc = write("lines.doc", [](MSWord& w) {
    w.NextLine();
    w.NextLine();
    w.NextLine();
    w.AddText("Principal", 20, 0);
    w.AddText("$100,000", 10, 2);
    w.NextLine();
    w.AddText("Left", 20, 0);
    w.AddText(" ", 10, 0);
    w.AddText("$5", 10, 2);
    w.NextLine();
  });
  // Three blank lines lead the first paragraph as line breaks.
  EXPECT_EQ(stream_text(doc), std::string("\x0B\x0B\x0BPrincipal\t$100,000\rLeft \t$5\r"));
  // One right stop at 30 columns of 143 twips (4290), kind 2 + 192.
  EXPECT_TRUE(contains(doc, {15, 5, 0, 1, 0xC2, 0x10, 194}));
  // The blank filler of 10 columns moves the next stop by 1430 twips.
  EXPECT_TRUE(contains(doc, {15, 5, 0, 1, 0x58, 0x16, 194}));
}

// Where the program's page starts, its lines and the document's paragraphs
// meet: a page break is a paragraph of its own written with the next page's
// first line (a break at the end of a line's paragraph left that
// paragraph's mark as an empty line atop the next page), and one that no
// page follows is left out; the line that ends a picture's line adds no
// blank line; blank lines counted in another size than the line after them
// are a paragraph of that size (as line breaks of a title they took the
// title's height), in the same size they stay its line breaks.
TEST_F(WordWriter, PageBreaksPicturesAndBlankLinesTakeTheLinesTheProgramsPageHas) {
  const auto doc = write("breaks.doc", [](MSWord& w) {
    w.AddText("Footer", 20, 0);
    w.NextLine();
    w.PageBreak();
    w.SetStyle(8, 0, 0, 0);
    w.NextLine();
    w.SetStyle(20, 1, 0, 0);
    w.AddText("Title", 40, 0);
    w.NextLine();
    w.SetStyle(11, 0, 0, 0);
    w.InsertWMF(documents::red_box(), 400, 200, 5760, 2880, 1.0f, 0);
    w.NextLine();
    w.NextLine();
    w.AddText("After", 20, 0);
    w.NextLine();
    w.PageBreak();
  });
  EXPECT_EQ(stream_text(doc), std::string("Footer\r\x0C\r \rTitle\r \x0B\x01\r\x0B"
                                          "After\r"));
}

// The offset each picture character's properties point at.
std::vector<std::uint32_t> picture_locations(const std::vector<std::uint8_t>& doc) {
  std::vector<std::uint32_t> found;
  const std::vector<std::uint8_t> mark = {117, 1, 68, 4};
  for (auto it = doc.begin(); (it = std::search(it, doc.end(), mark.begin(), mark.end())) != doc.end(); ++it)
    found.push_back(u32(doc, static_cast<std::size_t>(it - doc.begin()) + 4));
  // The property pages hold their entries from the end backwards; the
  // pictures lie in the order they were given.
  std::sort(found.begin(), found.end());
  return found;
}

// Two pictures given 30 times each, alternately: each is stored once, after
// the text on a multiple of 8, and every picture character points at it.
TEST_F(WordWriter, PicturesFollowTheTextOnMultiplesOfEightEachStoredOnce) {
  const auto picture = documents::red_box();
  const auto extra = documents::red_box(3);  // another length, so that the next one needs padding
  const auto doc = write("pictures.doc", [&](MSWord& w) {
    w.AddText("Graph", 10, 0);
    w.NextLine();
    // More pictures than a fixed table of 50 would hold.
    for (int i = 0; i < 60; ++i) {
      w.InsertWMF(i % 2 ? extra : picture, 400, 200, 5760, 2880, 1.0f, 0);
      w.NextLine();
    }
  });
  EXPECT_EQ(u16(doc, 10), 0x0008);
  const auto locations = picture_locations(doc);
  ASSERT_EQ(locations.size(), 60u);
  std::map<std::uint32_t, int> uses;
  for (std::uint32_t at : locations) ++uses[at];
  ASSERT_EQ(uses.size(), 2u);
  const std::uint32_t fc_mac = u32(doc, 28);
  for (const auto& [at, count] : uses) {
    SCOPED_TRACE(at);
    EXPECT_EQ(count, 30);
    EXPECT_EQ(at % 8, 0u);
    EXPECT_GT(at, fc_mac);
    const auto& given = at == uses.begin()->first ? picture : extra;
    ASSERT_LE(at + 58 + given.size(), doc.size());
    EXPECT_EQ(u32(doc, at), given.size() + 58);
    EXPECT_EQ(u16(doc, at + 4), 58);
    EXPECT_EQ(u16(doc, at + 6), 8);
    // Shown smaller as the whole page is, to fit the 10.5 inches between
    // the margins of an 11-inch page.
    EXPECT_EQ(u16(doc, at + 28), std::lround(5760 * 10.5 / 11));
    EXPECT_EQ(u16(doc, at + 30), std::lround(2880 * 10.5 / 11));
    EXPECT_TRUE(std::equal(given.begin(), given.end(), doc.begin() + at + 58));
  }
  // Each picture is a line break and the picture character in a paragraph of
  // one blank.
  const std::string text = stream_text(doc);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\x01'), 60);
  EXPECT_NE(text.find(" \x0B\x01\r"), std::string::npos);
}

// Whatever a text holds, only paragraphs, line breaks, page breaks and
// pictures of the writer's own make control characters in the stream.
TEST_F(WordWriter, ControlCharactersOfTextsNeverReachTheStream) {
  // A line break (CR LF as one) parts words by a blank; DEL is left out.
  EXPECT_EQ(one_line_text("a\x01"
                          "b\x13"
                          "c\x14\x15\x08\x0B\x0C\x0D\x07\x7F\tz\xE9 line1\r\nline2\nline3"),
            "abc \tz\xE9 line1 line2 line3");
  const auto doc = write("controls.doc", [](MSWord& w) {
    w.AddText("Field \x13 mark \x01 picture \x0C page \x0D end", 60, 0);
    w.NextLine();
  });
  EXPECT_EQ(stream_text(doc), "Field  mark  picture  page   end\r");
  EXPECT_EQ(u16(doc, 10), 0);
}

// More runs on a line and more tab stops than fixed tables of 30 and 10
// would hold, and enough paragraphs for many property pages: nothing is
// dropped.
TEST_F(WordWriter, LongLinesAndLongDocumentsKeepEveryText) {
  const auto doc = write("long.doc", [](MSWord& w) {
    w.SetPageSpan(76);
    for (int i = 0; i < 40; ++i) w.AddText(("r" + std::to_string(i)).c_str(), 4, i % 2 ? 2 : 0);
    w.NextLine();
    for (int line = 0; line < 3000; ++line) {
      w.SetStyle(11, line % 2, line % 3 == 0, 0);
      w.SetIndents(0.1f * static_cast<float>(line % 4), 0, 0);
      w.AddText(("Line " + std::to_string(line)).c_str(), 20, 0);
      w.AddText("$1", 10, 2);
      w.NextLine();
    }
  });
  const std::string text = stream_text(doc);
  for (int i = 0; i < 40; ++i)
    EXPECT_NE(text.find("r" + std::to_string(i) + (i < 39 ? "\t" : "\r")), std::string::npos) << i;
  // 40 runs of 4 columns alternating left and right: 39 stops, not 10.
  const std::size_t tabs = std::count(text.begin(), text.begin() + static_cast<long>(text.find('\r')), '\t');
  EXPECT_GE(tabs, 20u);
  EXPECT_GT(u16(doc, 0x18E), 20);  // CHPX pages
  EXPECT_GT(u16(doc, 0x190), 20);  // PAPX pages
  ASSERT_TRUE(have("antiword"));
  const std::string read = test_support::run("antiword -w 0 '" + dir + "long.doc' 2>&1");
  std::size_t at = 0;
  for (int line = 0; line < 3000; ++line) {
    at = read.find("Line " + std::to_string(line) + "\t", at);
    ASSERT_NE(at, std::string::npos) << line;
  }
}

// antiword and wvText read the text in order; LibreOffice draws it and the
// picture, on each page that has it (all documents of the test through one
// LibreOffice run).
TEST_F(WordWriter, ReadersFindTheTextAndThePicture) {
  const auto picture = documents::red_box();
  const std::string donor = "Donor: Ren\xE9 {Smith}\\\tJr.";
  write("text.doc", [&](MSWord& w) {
    w.SetPageSpan(76);
    w.SetStyle(14, 1, 0, 0);
    w.AddText("Summary of Benefits", 60, 1);
    w.NextLine();
    w.SetStyle(11, 0, 0, 1);
    w.AddText(donor.c_str(), 60, 0);
    w.NextLine();
    w.SetStyle(11, 0, 0, 0);
    w.InsertRule(2, 60, 0, 6);
    w.AddText("Deduction", 30, 0);
    w.AddText("$42,123.45", 15, 2);
    w.NextLine();
    w.NextLine();
    w.InsertRule(3, 60, 0, 0);
    w.InsertWMF(picture, 400, 200, 5760, 2880, 1.0f, 0);
    w.NextLine();
    w.AddText("After the graph", 40, 0);
    w.NextLine();
    w.AddText("line1\r\nline2", 40, 0);
    w.NextLine();
    w.PageBreak();
    w.AddText("Second page", 40, 0);
    w.NextLine();
    // The same picture again, stored once in the file.
    w.InsertWMF(picture, 400, 200, 5760, 2880, 1.0f, 0);
    w.NextLine();
  });
  const std::string file = dir + "text.doc";
  for (const std::string& command :
       {"antiword -m cp1252.txt -w 0 '" + file + "' 2>&1", "wvText '" + file + "' /dev/stdout 2>/dev/null"}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(have(command.substr(0, command.find(' ')).c_str()));
    const std::string text = test_support::run(command);
    std::size_t at = 0;
    for (const std::string& part :
         {std::string("Summary of Benefits"), donor, std::string("Deduction"), std::string("$42,123.45"),
          std::string("After the graph"), std::string("line1 line2"), std::string("Second page")}) {
      at = text.find(part, at);
      ASSERT_NE(at, std::string::npos) << part << "\n" << text;
    }
  }
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(have("soffice") && have("pdftotext"));
  const auto texts = documents::pdf_texts(dir, {file});
  std::size_t at = 0;
  for (const char* part : {"Summary of Benefits", "Donor: Ren\xC3\xA9 {Smith}\\", "Deduction", "$42,123.45",
                           "After the graph", "line1 line2", "Second page"}) {
    at = texts[0].find(part, at);
    ASSERT_NE(at, std::string::npos) << part << "\n" << texts[0];
  }
  EXPECT_GT(documents::red_pixels(documents::pdf_path(file)), 500);
  EXPECT_GT(documents::red_pixels(documents::pdf_path(file), 2), 500);
}

// A footer stands as low on a page that holds a picture as on a page of
// text, as on the program's pages, where it stands at one place: the blank
// lines over it are as high as the lines they were counted in (the text's
// last lines, then the footer's smaller ones: all as high as the text's
// once set it lower), and the blank lines under a diagram's heading over
// its picture are the text's lines (as line breaks of the picture's
// one-point paragraph they once set the picture and its footer a line or
// three higher). LibreOffice reads the two pages.
TEST_F(WordWriter, AFooterStandsAsLowUnderAPictureAsUnderText) {
  const documents::footer_pages p = documents::set_up_footer_pages();
  using P = documents::footer_pages;
  write("footers.doc", [&](MSWord& w) {
    w.AddText("Title", 20, 0);
    w.NextLine();
    for (int i = 0; i < P::text_blanks; ++i) w.NextLine();
    w.SetStyle(P::footer, 0, 0, 0);
    for (int i = 0; i < P::footer_blanks; ++i) w.NextLine();
    w.AddText("Footer", 20, 0);
    w.NextLine();
    w.PageBreak();
    w.SetStyle(P::text, 0, 0, 0);
    w.AddText("Title", 20, 0);
    w.NextLine();
    for (int i = 0; i < P::heading_blanks; ++i) w.NextLine();
    w.InsertWMF(documents::red_box(), 400, 200, 5760, static_cast<std::int16_t>(std::lround(p.picture_twips)), 0, 0);
    w.NextLine();
    w.SetStyle(P::footer, 0, 0, 0);
    w.AddText("Footer", 20, 0);
    w.NextLine();
  });
  export_hooks() = ExportHooks{};
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(have("soffice") && have("pdftotext"));
  // Title, the blank lines, then the footer's line: its top as low as the
  // lines counted under the title reach.
  documents::expect_footers_under_titles(dir + "footers.doc", p.footer_under_title());
}

TEST_F(WordWriter, MadeForDeviceFourAndNamedWordDocByDefault) {
  register_word_writer();
  EXPECT_EQ(output_writer_registered(OUTPUT_WORD), 1);
  EXPECT_EQ(MSWord().file_name(), "word.doc");
  const std::string file = dir + "device.doc";
  ASSERT_EQ(CreateOutPutObject(file.c_str(), OUTPUT_WORD), 1);
  ASSERT_NE(dynamic_cast<MSWord*>(get_export_writer()), nullptr);
  EXPECT_EQ(writer_open(), 1);
  EXPECT_EQ(send_table_cell("Cell", 10, 0), 1);
  EXPECT_EQ(writer_next_line(), 1);
  EXPECT_EQ(writer_close(), 1);
  EXPECT_TRUE(documents::fs::exists(file));
  register_output_writer(OUTPUT_WORD, nullptr);
  // A folder that takes no files is refused when the document is opened.
  MSWord nowhere("/nonexistent-folder/x.doc");
  EXPECT_EQ(nowhere.OpenDocument(), 0);
}
}  // namespace
