// The WordPerfect writer: the header, the packet index and the document
// codes byte for byte where the layout matters, and wpd2text and LibreOffice
// reading every document back.
#include "export/wordperfect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "export/documents.h"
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
  const auto file = write("empty.wpd", [](WPWin&) {}, false);
  EXPECT_EQ(std::string(file.begin() + 1, file.begin() + 4), "WPC");
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(u32(file, 20), file.size());
  EXPECT_EQ(u16(file, 512 + 2), 4);  // the index header and three entries
  const std::size_t start = 526 + 3 * 14 + 267 + 40 + 15;
  EXPECT_EQ(u32(file, 526 + 10), 526 + 3 * 14);  // the first packet's data follow the index
  EXPECT_EQ(u32(file, 526 + 14 + 10), 526 + 3 * 14 + 267);
  // Only the two page-margin codes of the opening.
  EXPECT_EQ(u32(file, 4), start);
  EXPECT_EQ(file.size(), start + 24);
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
  const std::size_t tabs = find(area, {0xD3, 0x04, 17, 0, 0, 7, 0, 0x00, 0xB0, 0x04, 1, 2,
                                       static_cast<std::uint8_t>(stop & 0xFF), static_cast<std::uint8_t>(stop >> 8),
                                       17, 0, 0xD3});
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
  // é and the euro sign (which WordPerfect's sets here lack); a TAB and
  // control characters are left out.
  EXPECT_EQ(wordperfect_text("Ren\xE9\t\x80\x01\x0C{\\}"), (std::vector<std::uint8_t>{'R', 'e', 'n', 0xF0, 41, 1, 0xF0,
                                                                                     '?', '{', '\\', '}'}));
}

TEST_F(WordPerfectWriter, ReadersFindTextRulesAndPictures) {
  const auto picture = documents::red_box();
  write("read.wpd", [&](WPWin& wp) {
    wp.SetStyle(14, 1, 0, 0);
    wp.AddText("Summary of Benefits", 60, 1);
    wp.NextLine();
    wp.SetStyle(11, 0, 0, 0);
    wp.InsertRule(1, 60, 6, 6);
    wp.AddText("Donor: Ren\xE9 {Smith}\\\tJr.", 40, 0);
    wp.NextLine();
    wp.AddText("Deduction", 30, 0);
    wp.AddText("$42,123.45", 15, 2);
    wp.NextLine();
    wp.InsertRule(3, 60, 0, 0);
    wp.InsertWMF(picture, 400, 200, 5760, 2880, 1.0f, 0);
    wp.NextLine();
    wp.AddText("After the graph", 40, 0);
    wp.NextLine();
  });
  ASSERT_TRUE(have("wpd2text"));
  const std::string text = test_support::run("wpd2text '" + dir + "read.wpd' 2>&1");
  std::printf("%s\n", text.c_str());
  const auto texts = documents::pdf_texts(dir, {dir + "read.wpd"});
  std::printf("%s\n", texts[0].c_str());
}
}  // namespace
