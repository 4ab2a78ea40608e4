// The WordPerfect writer: the header, the packet index and the document
// codes byte for byte where the layout matters, and wpd2text and LibreOffice
// reading every document back.
#include "export/wordperfect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "export/documents.h"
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
std::size_t find(const std::vector<std::uint8_t>& haystack, const std::vector<std::uint8_t>& needle,
                 std::size_t from = 0) {
  auto it = std::search(haystack.begin() + static_cast<long>(from), haystack.end(), needle.begin(), needle.end());
  return it == haystack.end() ? std::string::npos : static_cast<std::size_t>(it - haystack.begin());
}
std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

class WordPerfectWriter : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override { dir = documents::folder("wordperfect_writer"); }
  // A document with `body` between opening (margins, font, style as the
  // guarded layer sends them) and closing; the file's bytes.
  std::vector<std::uint8_t> write(const std::string& name, const std::function<void(WPWin&)>& body,
                                  bool with_font = true) {
    WPWin wp((dir + name).c_str());
    EXPECT_EQ(wp.OpenDocument(), 1);
    wp.SetMargins(0.25f, 0.25f, 0.25f, 0.25f);
    if (with_font) {
      EXPECT_EQ(wp.SetFont(11, "Arial", 400, 0, 0), 1);
      EXPECT_EQ(wp.SetStyle(11, 0, 0, 0), 1);
    }
    body(wp);
    EXPECT_EQ(wp.CloseDocument(), 1);
    EXPECT_EQ(documents::file_bytes(dir + name), wp.file_bytes());
    return wp.file_bytes();
  }
  std::vector<std::uint8_t> document_area(const std::vector<std::uint8_t>& file) {
    return {file.begin() + u32(file, 4), file.end()};
  }
};

TEST_F(WordPerfectWriter, AnEmptyDocumentHasTheHeaderAndThreePackets) {
  // The program's 12.65-point line of an 11-point font on a letter page, put
  // into the 10.5 inches between the margins: 0.9545 times Arial's own line
  // (1.15 times its size, 12.65 points).
  export_hooks().line_points = [] { return 12.65; };
  export_hooks().paper_points = [] { return 792.0; };
  export_hooks().get_base_font_size = [] { return 110; };
  const auto file = write(
      "empty.wpd", [](WPWin&) {}, false);
  export_hooks() = ExportHooks{};
  EXPECT_EQ(std::string(file.begin() + 1, file.begin() + 4), "WPC");
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(u32(file, 20), file.size());
  EXPECT_EQ(u16(file, 512 + 2), 4);  // the index header and three entries
  const std::size_t start = 526 + 3 * 14 + 267 + 40 + 15;
  EXPECT_EQ(u32(file, 526 + 10), 526 + 3 * 14);  // the first packet's data follow the index
  EXPECT_EQ(u32(file, 526 + 14 + 10), 526 + 3 * 14 + 267);
  // Only the opening: the top and bottom page margins, the left and right
  // margins (where the first page starts, as every page does) and the line
  // spacing.
  EXPECT_EQ(u32(file, 4), start);
  ASSERT_EQ(file.size(), start + 48 + 14);
  const std::vector<std::uint8_t> left_margin = {0xD2, 0x00, 0x0C, 0x00, 0x00, 0x02,
                                                 0x00, 0x2C, 0x01, 0x0C, 0x00, 0xD2};
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + static_cast<long>(start + 24),
                                      file.begin() + static_cast<long>(start + 36)),
            left_margin);  // 0.25 inch: 300 WPU
  const std::vector<std::uint8_t> spacing(file.begin() + static_cast<long>(start + 48), file.end());
  EXPECT_EQ(std::vector<std::uint8_t>(spacing.begin(), spacing.begin() + 7),
            (std::vector<std::uint8_t>{0xD3, 0x01, 0x0E, 0x00, 0x00, 0x04, 0x00}));
  EXPECT_EQ(u16(spacing, 9), 0);                                     // whole part
  EXPECT_NEAR(u16(spacing, 7), std::lround(10.5 / 11 * 0xFFFF), 1);  // fraction
  EXPECT_EQ(spacing.back(), 0xD3);
}

TEST_F(WordPerfectWriter, TheFontAddsPacketsBehindTheFirstThree) {
  const auto file = write("font.wpd", [](WPWin& wp) {
    EXPECT_EQ(wp.SetFont(14, "Times New Roman", 700, 0, 0), 1);  // a second font changes nothing
  });
  EXPECT_EQ(u16(file, 512 + 2), 6);
  const std::size_t data = 526 + 5 * 14;  // the first packet's data moved down by the two new entries
  EXPECT_EQ(u32(file, 526 + 10), data);
  EXPECT_EQ(u32(file, 526 + 3 * 14 + 10), data + 267 + 40 + 15);
  EXPECT_EQ(file[526 + 3 * 14 + 1], 0x55);
  EXPECT_EQ(u32(file, 526 + 3 * 14 + 6), 5 * 2 + 32u);  // "Arial"
  EXPECT_EQ(u16(file, 526 + 4 * 14 + 2), 1);
  EXPECT_EQ(find(file, {0x01, 0x00, 0x04, 0x00, 0x26, 0x02}), data + 267 + 40 + 15 + 42);
}

TEST_F(WordPerfectWriter, StyleNeedsAFontAndAFaceMustFit) {
  WPWin wp((dir + "style.wpd").c_str());
  EXPECT_EQ(wp.SetStyle(11, 1, 0, 0), 0);  // before opening
  ASSERT_EQ(wp.OpenDocument(), 1);
  EXPECT_EQ(wp.SetStyle(11, 1, 0, 0), 0);  // no font yet
  EXPECT_EQ(wp.SetFont(11, std::string(55, 'A').c_str(), 400, 0, 0), 0);
  EXPECT_EQ(wp.SetStyle(11, 1, 0, 0), 0);
  EXPECT_EQ(wp.SetFont(11, "Arial", 400, 0, 0), 1);
  EXPECT_EQ(wp.SetStyle(-1, 1, 0, 0), 0);
  EXPECT_EQ(wp.SetStyle(11, 1, 0, 0), 1);
  EXPECT_EQ(WPWin().OpenDocument(), 0);  // no name
}

TEST_F(WordPerfectWriter, ALabelAndAnAmountAreSetByARightTab) {
  const auto file = write("line.wpd", [](WPWin& wp) {
    wp.AddText("Net gift", 30, 0);
    wp.AddText("$9,500", 10, 2);
    wp.NextLine();
  });
  const auto area = document_area(file);
  const unsigned stop = static_cast<unsigned>(std::lround((0.25 + 40 * 8.5 / 85.5) * 1200));
  const std::size_t tabs =
      find(area, {0xD3, 0x04, 17, 0, 0, 7, 0, 0x00, 0xB0, 0x04, 1, 2, static_cast<std::uint8_t>(stop & 0xFF),
                  static_cast<std::uint8_t>(stop >> 8), 17, 0, 0xD3});
  ASSERT_NE(tabs, std::string::npos);
  std::vector<std::uint8_t> line = bytes_of("Net\x80gift");
  const std::vector<std::uint8_t> right_tab = {0xE0, 0x91, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0xE0};
  line.insert(line.end(), right_tab.begin(), right_tab.end());
  const auto amount = bytes_of("$9,500\xCC");
  line.insert(line.end(), amount.begin(), amount.end());
  EXPECT_EQ(find(area, line), tabs + 17);
}

TEST_F(WordPerfectWriter, TextBytesNeverActAsCodes) {
  EXPECT_EQ(wordperfect_text("a b"), bytes_of("a\x80"
                                              "b"));
  // \xE9 and the euro sign as extended characters (set 1 character 41, set
  // 4 character 72); a TAB as a left tab code, a line break (CR LF as one)
  // as a blank; other control characters and DEL are left out.
  const std::vector<std::uint8_t> tab = {0xE0, 0x11, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0xE0};
  std::vector<std::uint8_t> expected = {'R', 'e', 'n', 0xF0, 41, 1, 0xF0};
  expected.insert(expected.end(), tab.begin(), tab.end());
  expected.insert(expected.end(), {0xF0, 72, 4, 0xF0, 0x80, 0x80, '{', '\\', '}'});
  EXPECT_EQ(wordperfect_text("Ren\xE9\t\x80\r\n\n\x01\x0C\x7F{\\}"), expected);
}

// A line of text without a width (the notes under a table) is as wide as
// the page's text, not squeezed to nothing by its right margin; a wrapped
// paragraph gets the page's width.
TEST_F(WordPerfectWriter, LinesKeepThePageWidth) {
  write("width.wpd", [](WPWin& wp) {
    wp.SetPageIndent2(2);
    wp.SetPageSpan(76);
    wp.AddText("Column 2: payment schedule is quarterly, 0 months delay.", 0, 0);
    wp.NextLine();
    wp.SetWrapMode(1);
    wp.AddText("A narrative paragraph that the word processor wraps.", 0, 0);
    wp.NextLine();
  });
  ASSERT_TRUE(have("wpd2raw"));
  const std::string raw = test_support::run("wpd2raw '" + dir + "width.wpd' 2>&1");
  static const std::regex paragraph(
      R"(openPageSpan\([^)]*fo:margin-right: ([0-9.]+)in|openParagraph\([^)]*fo:margin-right: (-?[0-9.]+)in)");
  double page_right = 0;
  int paragraphs = 0;
  for (auto it = std::sregex_iterator(raw.begin(), raw.end(), paragraph); it != std::sregex_iterator(); ++it) {
    if ((*it)[1].matched) {
      page_right = std::stod((*it)[1]);
    } else {
      ++paragraphs;
      // Each text ends 2 + 76 columns in, about 0.5 inch from the paper's edge.
      EXPECT_NEAR(page_right + std::stod((*it)[2]), 8.5 - 0.25 - 78 * 8.5 / 85.5, 0.02) << raw;
    }
  }
  EXPECT_GE(paragraphs, 2) << raw;
  const std::string text = test_support::run("wpd2text '" + dir + "width.wpd' 2>&1");
  EXPECT_NE(text.find("Column 2: payment schedule is quarterly, 0 months delay."), std::string::npos) << text;
}

// Notes of a hanging tag, each wrapped by the word processor, then a line
// of its own: each is a paragraph, with or without a blank line between
// (they once ran together where no blank line parted them).
TEST_F(WordPerfectWriter, HangingParagraphsStandApart) {
  write("hanging.wpd", [](WPWin& wp) {
    for (const char* note : {"* First note.", "** Second note."}) {
      wp.SetWrapMode(1);
      wp.SetIndents(0.4f, 0, 0.1f);
      wp.AddText(note, 0, 0);
      wp.NextLine();
    }
    wp.NextLine();  // a blank line
    wp.SetWrapMode(1);
    wp.SetIndents(0.4f, 0, 0.1f);
    wp.AddText("*** Third note.", 0, 0);
    wp.NextLine();
    wp.AddText("Column 1: payment schedule is annual.", 0, 0);
    wp.NextLine();
  });
  ASSERT_TRUE(have("wpd2text"));
  const std::string text = test_support::run("wpd2text '" + dir + "hanging.wpd' 2>&1");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Without the tabs and the hard space (a no-break space) at its end.
    line = std::regex_replace(line, std::regex("(\t|\xC2\xA0| )+$"), "");
    if (!line.empty()) lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"* First note.", "** Second note.", "*** Third note.",
                                             "Column 1: payment schedule is annual."}))
      << text;
}

// Readers leave WordPerfect's graphic lines out; a rule is a picture box of
// its bars, as wide as its columns: 1 point, 6 points, or two 1-point bars.
TEST_F(WordPerfectWriter, RulesArePicturesOfTheirBars) {
  write("rules.wpd", [](WPWin& wp) {
    wp.SetStyle(11, 0, 0, 0);
    EXPECT_EQ(wp.InsertRule(4, 60, 0, 0), 1);  // no such style: nothing
    wp.InsertRule(1, 60, 6, 6);
    wp.InsertRule(2, 30, 0, 0);
    wp.InsertRule(3, 60, 0, 0);
    wp.AddText("After the rules", 40, 0);
    wp.NextLine();
  });
  ASSERT_TRUE(have("wpd2raw"));
  const std::string raw = test_support::run("wpd2raw '" + dir + "rules.wpd' 2>&1");
  static const std::regex frame(R"(openFrame\([^)]*svg:height: (\S+)in, svg:width: (\S+)in)");
  std::vector<std::string> sizes;
  for (auto it = std::sregex_iterator(raw.begin(), raw.end(), frame); it != std::sregex_iterator(); ++it)
    sizes.push_back((*it)[2].str() + "x" + (*it)[1].str());
  // 60 columns of 8.5/85.5 inch; 20, 120 and 60 twips high (in whole
  // 1/1200 inches).
  EXPECT_EQ(sizes, (std::vector<std::string>{"5.9642x0.0133", "2.9825x0.0833", "5.9642x0.0417"})) << raw;
  EXPECT_NE(raw.find("After the rules"), std::string::npos);
}

// wpd2text reads the text; libwpd finds each picture as a frame holding our
// graphic, whose metafile libwpg hands on unchanged; LibreOffice shows the
// text.
// A picture given on three pages (a letterhead) is one graphic in the file,
// which each of its three boxes names and a reader draws in each; another
// picture is a graphic of its own.
TEST_F(WordPerfectWriter, APictureThatComesAgainIsStoredOnce) {
  const auto picture = documents::red_box();
  const auto other = documents::red_box(3);
  const auto file = write("again.wpd", [&](WPWin& wp) {
    for (int page = 0; page < 3; ++page) {
      wp.InsertWMF(picture, 400, 200, 2880, 1440, 1.0f, 0);
      wp.AddText("Page text", 40, 0);
      wp.NextLine();
      if (page < 2) wp.PageBreak();
    }
    wp.InsertWMF(other, 400, 200, 2880, 1440, 1.0f, 0);
    wp.NextLine();
  });
  const auto count = [&](const std::vector<std::uint8_t>& bytes) {
    int n = 0;
    for (auto it = file.begin(); (it = std::search(it, file.end(), bytes.begin(), bytes.end())) != file.end(); ++it)
      ++n;
    return n;
  };
  EXPECT_EQ(count(picture), 1);
  EXPECT_EQ(count(other), 1);
  ASSERT_TRUE(have("wpd2raw"));
  const std::string raw = test_support::run("wpd2raw '" + dir + "again.wpd' 2>&1");
  int frames = 0;
  for (std::size_t at = 0; (at = raw.find("openFrame(", at)) != std::string::npos; ++at) ++frames;
  EXPECT_EQ(frames, 4) << raw;
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(have("soffice"));
  documents::pdf_texts(dir, {dir + "again.wpd"});
  for (int page = 1; page <= 3; ++page)
    EXPECT_GT(documents::red_pixels(documents::pdf_path(dir + "again.wpd"), page), 100) << "page " << page;
}

TEST_F(WordPerfectWriter, ReadersFindTextAndPictures) {
  const auto picture = documents::red_box();
  const std::string donor = "Donor: Ren\xC3\xA9 {Smith}\\\tJr.";  // as wpd2text writes it, in UTF-8
  // The Windows-1252 characters beyond Latin-1 and the signs of arithmetic,
  // a TAB and a line break; as readers give them back, in UTF-8.
  const char* special = "\x80 \x85 \x99 \x8A\x9A\x8E\x9E\x8C\x9C \xD7\xF7\xB1 a\tb line1\r\nline2";
  const std::string special_read =
      "\u20AC \u2026 \u2122 \u0160\u0161\u017D\u017E\u0152\u0153 \u00D7\u00F7\u00B1 a\tb line1 line2";
  write("read.wpd", [&](WPWin& wp) {
    wp.SetStyle(14, 1, 0, 0);
    wp.AddText("Summary of Benefits", 60, 1);
    wp.NextLine();
    wp.SetStyle(11, 0, 1, 1);
    wp.AddText("Donor: Ren\xE9 {Smith}\\\tJr.", 40, 0);
    wp.NextLine();
    wp.SetStyle(11, 0, 0, 0);
    wp.InsertRule(2, 60, 0, 6);
    wp.AddText("Deduction", 30, 0);
    wp.AddText("$42,123.45", 15, 2);
    wp.NextLine();
    wp.InsertWMF(picture, 400, 200, 5760, 2880, 1.0f, 0);
    wp.NextLine();
    wp.InsertWMF(picture, 400, 200, 2880, 1440, 1.0f, 1);
    wp.NextLine();
    wp.AddText("After the graph", 40, 0);
    wp.NextLine();
    wp.AddText(special, 0, 0);
    wp.NextLine();
    wp.PageBreak();
    wp.AddText("Second page", 40, 0);
    wp.NextLine();
  });
  const std::string file = dir + "read.wpd";
  ASSERT_TRUE(have("wpd2text") && have("wpd2raw"));
  const std::string text = test_support::run("wpd2text '" + file + "' 2>&1");
  std::size_t at = 0;
  for (const std::string& part : {std::string("Summary of Benefits"), donor, std::string("Deduction\t$42,123.45"),
                                  std::string("After the graph"), special_read, std::string("Second page")}) {
    at = text.find(part, at);
    ASSERT_NE(at, std::string::npos) << part << "\n" << text;
  }
  const std::string raw = test_support::run("wpd2raw '" + file + "' 2>&1");
  EXPECT_NE(raw.find("fo:font-size: 14.0000pt, fo:font-weight: bold"), std::string::npos);
  EXPECT_NE(raw.find("fo:font-style: italic"), std::string::npos);
  EXPECT_NE(raw.find("style:type: right"), std::string::npos);
  std::vector<std::string> graphics;
  static const std::regex frame(
      R"(openFrame\([^)]*svg:height: (\S+)in, svg:width: (\S+)in[^)]*\)\s*insertBinaryObject\(librevenge:mime-type: image/x-wpg, office:binary-data: ([A-Za-z0-9+/=]+)\))");
  for (auto it = std::sregex_iterator(raw.begin(), raw.end(), frame); it != std::sregex_iterator(); ++it)
    graphics.push_back((*it)[2].str() + "x" + (*it)[1].str() + " " + (*it)[3].str());
  // The rule comes first: a picture of its bar (LibreOffice leaves out
  // WordPerfect's own graphic lines).
  ASSERT_EQ(graphics.size(), 3u) << raw;
  EXPECT_EQ(graphics[0].substr(0, graphics[0].find(' ')), "5.9642x0.0833");
  graphics.erase(graphics.begin());
  // Each picture stands in its own paragraph, where it is written, not at
  // the top of its page over the text before it.
  static const std::regex anchored(
      R"(openFrame\([^)]*style:vertical-rel: paragraph[^)]*text:anchor-type: paragraph\))");
  EXPECT_EQ(std::distance(std::sregex_iterator(raw.begin(), raw.end(), anchored), std::sregex_iterator()), 3) << raw;
  // Shown smaller as the whole page is, to fit the 10.5 inches between the
  // margins (as its lines are).
  for (const auto& [graphic, inches] : {std::pair{graphics[0], 4.0}, std::pair{graphics[1], 2.0}}) {
    EXPECT_NEAR(std::stod(graphic), inches * 10.5 / 11, 0.002) << graphic;
    EXPECT_NEAR(std::stod(graphic.substr(graphic.find('x') + 1)), inches / 2 * 10.5 / 11, 0.002) << graphic;
  }
  if (have("wpg2raw") && have("base64")) {
    const std::string wpg = dir + "graphic.wpg";
    test_support::run("echo '" + graphics[0].substr(graphics[0].find(' ') + 1) + "' | base64 -d > '" + wpg + "'");
    const std::string drawn = test_support::run("wpg2raw '" + wpg + "' 2>&1");
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(drawn, m, std::regex(R"(mime-type: image/wmf, office:binary-data: ([A-Za-z0-9+/=]+))")))
        << drawn;
    const std::string bits = test_support::run("echo '" + m[1].str() + "' | base64 -d | od -An -v -tx1");
    std::string expected;
    char hex[4];
    for (std::uint8_t b : picture) {
      std::snprintf(hex, sizeof hex, "%02x", b);
      expected += hex;
    }
    std::string got;
    for (char c : bits)
      if (std::isxdigit(static_cast<unsigned char>(c))) got += c;
    // libwpg leaves out the last byte of the image record (its end is
    // counted inclusive): what it hands on is the whole metafile, which
    // LibreOffice draws as nothing when a byte is missing.
    EXPECT_EQ(got, expected);
  }
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(have("soffice") && have("pdftotext"));
  const auto pdf = documents::pdf_texts(dir, {file});
  at = 0;
  // pdftotext gives a TAB as blanks.
  const std::string special_shown = special_read.substr(0, special_read.find(" a\t"));
  for (const std::string& part : {std::string("Summary of Benefits"), std::string("Donor: Ren\xC3\xA9 {Smith}\\"),
                                  std::string("Deduction"), std::string("$42,123.45"), std::string("After the graph"),
                                  special_shown, std::string("line1 line2"), std::string("Second page")}) {
    at = pdf[0].find(part, at);
    ASSERT_NE(at, std::string::npos) << part << "\n" << pdf[0];
  }
}

// A page's picture as the program draws it in its place: a window as wide
// as the paper's printable part, the page's background filled across it,
// and a red box `drawn` pixels wide from its left (96 to the inch).
std::vector<std::uint8_t> page_picture(int drawn) {
  platform::FakeSurface measure;
  platform::WmfRecorder recorder(measure);
  recorder.fill_rect({0, 0, 768, 300}, platform::rgb(255, 255, 255));
  recorder.select_brush({platform::BS_SOLID, platform::rgb(220, 0, 0)});
  recorder.rectangle({0, 0, drawn, 300});
  recorder.frame_window({0, 0, 768, 300});
  return recorder.finish({0, 0, 768, 300}, 96).bits;
}

// The paragraphs of wpd2raw's reading: each paragraph's properties and what
// it holds, up to the next.
std::vector<std::string> paragraphs(const std::string& raw) {
  std::vector<std::string> found;
  for (std::size_t at = raw.find("openParagraph("); at != std::string::npos;) {
    const std::size_t next = raw.find("openParagraph(", at + 1);
    found.push_back(raw.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return found;
}

// A picture of a page's width on a page of 68 columns at 6 (as the diagram
// pages are), then the footer's rate line set right by a tab: the picture
// stands in a paragraph of its own, and the line after it in one of its
// own with its right tab (a reader takes a paragraph's margins and tabs
// from the codes before its first text or picture: the line that shared
// the picture's paragraph lost its tab and was broken in two). The picture
// ends at the right edge of the page's text, its empty part cut off at the
// scale it had (the page's, shrunk to fit between the top and bottom
// margins); one drawn past that edge is made smaller to fit. Readers
// draw no outline round a picture.
TEST_F(WordPerfectWriter, APictureEndsAtThePagesTextAndTheLineAfterItKeepsItsTabs) {
  write("frames.wpd", [&](WPWin& wp) {
    wp.SetPageIndent2(6);
    wp.SetPageSpan(68);
    for (int drawn : {600, 760}) {
      wp.SetIndents(6 * 8.5f / 85.5f, 0, 0);
      wp.AddText("Charitable Remainder Unitrust", 68, 0);
      wp.NextLine();
      wp.InsertWMF(page_picture(drawn), 768, 300, 11520, 4500, 1.0f, 0);
      wp.SetIndents(6 * 8.5f / 85.5f, 0, 0);
      wp.AddText("", 40, 0);
      wp.AddText("IRS Discount Rate is 5%, Table 2010CM", 28, 2);
      wp.NextLine();
      wp.PageBreak();
    }
  });
  ASSERT_TRUE(have("wpd2raw"));
  const std::string raw = test_support::run("wpd2raw '" + dir + "frames.wpd' 2>&1");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(raw, m, std::regex(R"(fo:margin-left: (\S+)in, fo:margin-right: (\S+)in)")));
  const double content = 8.5 - std::stod(m[1]) - std::stod(m[2]);  // the page's text, inches
  std::vector<std::pair<double, double>> frames;                   // width, height
  int footers = 0;
  for (const std::string& paragraph : paragraphs(raw)) {
    static const std::regex frame(R"(svg:height: (\S+)in, svg:width: (\S+)in, svg:x: (\S+)in)");
    if (std::regex_search(paragraph, m, frame) && std::stod(m[1]) > 0.5) {
      frames.emplace_back(std::stod(m[2]), std::stod(m[1]));
      EXPECT_LE(std::stod(m[3]) + std::stod(m[2]), content + 0.002) << "past the page's right margin\n" << paragraph;
      EXPECT_EQ(paragraph.find("insertText(text: IRS"), std::string::npos)
          << "the footer shares the picture's paragraph";
    }
    if (paragraph.find("insertText(text: IRS Discount Rate is 5%, Table 2010CM)") != std::string::npos) {
      ++footers;
      EXPECT_NE(paragraph.substr(0, paragraph.find('\n')).find("style:type: right"), std::string::npos) << paragraph;
    }
  }
  EXPECT_EQ(footers, 2);
  ASSERT_EQ(frames.size(), 2u) << raw;
  // 8 inches of picture (768 pixels) at column 6: the empty part cut, the
  // height kept; the drawing reaching past the page's text made smaller.
  const double room = 74 * 8.5 / 85.5 - 6 * 8.5 / 85.5;
  EXPECT_NEAR(frames[0].first, room, 0.01);
  EXPECT_NEAR(frames[0].second, 4500 / 1440.0 * 10.5 / 11, 0.01);
  EXPECT_NEAR(frames[1].first, room, 0.01);
  EXPECT_NEAR(frames[1].second, 4500 / 1440.0 * room / (760 / 96.0 + 1 / 96.0), 0.02);
  // The graphic's shape before its image is neither framed nor filled, so
  // that a reader gives the image no outline.
  if (have("wpg2raw") && have("base64")) {
    ASSERT_TRUE(std::regex_search(raw, m, std::regex(R"(image/x-wpg, office:binary-data: ([A-Za-z0-9+/=]+))")));
    const std::string wpg = dir + "frame.wpg";
    test_support::run("echo '" + m[1].str() + "' | base64 -d > '" + wpg + "'");
    const std::string drawn = test_support::run("wpg2raw '" + wpg + "' 2>&1");
    const std::size_t image = drawn.find("drawGraphicObject");
    const std::size_t style = drawn.rfind("setStyle(", image);
    ASSERT_NE(style, std::string::npos) << drawn;
    EXPECT_NE(drawn.substr(style, image - style).find("draw:stroke: none"), std::string::npos) << drawn;
  }
}

// A footer stands as low on a page that holds a picture as on a page of
// text, as on the program's pages: the text's blank lines, the footer's
// smaller ones and the picture each take the height the program gave them.
// LibreOffice reads the two pages.
TEST_F(WordPerfectWriter, AFooterStandsAsLowUnderAPictureAsUnderText) {
  const documents::footer_pages p = documents::set_up_footer_pages();
  using P = documents::footer_pages;
  write("footers.wpd", [&](WPWin& wp) {
    wp.AddText("Title", 20, 0);
    wp.NextLine();
    for (int i = 0; i < P::text_blanks; ++i) wp.NextLine();
    wp.SetFont(P::footer, "Arial", 400, 0, 0);
    wp.SetStyle(P::footer, 0, 0, 0);
    for (int i = 0; i < P::footer_blanks; ++i) wp.NextLine();
    wp.AddText("Footer", 20, 0);
    wp.NextLine();
    wp.PageBreak();
    wp.SetFont(P::text, "Arial", 400, 0, 0);
    wp.SetStyle(P::text, 0, 0, 0);
    wp.AddText("Title", 20, 0);
    wp.NextLine();
    for (int i = 0; i < P::heading_blanks; ++i) wp.NextLine();
    wp.InsertWMF(documents::red_box(), 400, 200, 5760, static_cast<std::int16_t>(std::lround(p.picture_twips)), 0, 0);
    wp.SetFont(P::footer, "Arial", 400, 0, 0);
    wp.SetStyle(P::footer, 0, 0, 0);
    wp.AddText("Footer", 20, 0);
    wp.NextLine();
  });
  export_hooks() = ExportHooks{};
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(have("soffice") && have("pdftotext"));
  documents::expect_footers_under_titles(dir + "footers.wpd", p.footer_under_title());
}

TEST_F(WordPerfectWriter, MadeForDeviceFive) {
  register_wordperfect_writer();
  EXPECT_EQ(output_writer_registered(OUTPUT_WORDPERFECT), 1);
  const std::string file = dir + "device.wpd";
  ASSERT_EQ(CreateOutPutObject(file.c_str(), OUTPUT_WORDPERFECT), 1);
  ASSERT_NE(dynamic_cast<WPWin*>(get_export_writer()), nullptr);
  EXPECT_EQ(writer_open(), 1);
  EXPECT_EQ(writer_set_font(11, "Arial", 400, 0, 0), 1);
  EXPECT_EQ(send_table_cell("Cell", 10, 0), 1);
  EXPECT_EQ(writer_pad_to_column(30), 1);
  EXPECT_EQ(writer_next_line(), 1);
  EXPECT_EQ(writer_close(), 1);
  EXPECT_NE(test_support::run("wpd2text '" + file + "' 2>&1").find("Cell"), std::string::npos);
  register_output_writer(OUTPUT_WORDPERFECT, nullptr);
  EXPECT_EQ(WPWin("/nonexistent-folder/x.wpd").OpenDocument(), 0);
}
}  // namespace
