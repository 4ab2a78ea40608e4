// The Word writer: the Word 6 stream byte for byte where the layout matters
// (text, tab stops, pictures, the file information block), and antiword,
// wvText and LibreOffice reading every document back.
#include "export/word.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "export/documents.h"
#include "export/export_calls.h"
#include "export/file_format.h"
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

TEST_F(WordWriter, ReadersFindTheTextInOrder) {
  const auto doc = write("text.doc", [](MSWord& w) {
    w.SetPageSpan(76);
    w.SetStyle(14, 1, 0, 0);
    w.AddText("Summary of Benefits", 60, 1);
    w.NextLine();
    w.SetStyle(11, 0, 0, 0);
    w.AddText("Deduction", 30, 0);
    w.AddText("$42,123.45", 15, 2);
    w.NextLine();
    w.InsertRule(1, 60, 6, 6);
    w.AddText("Donor: Ren\xE9 {Smith}\\\tJr.\x01\x13\x08", 60, 0);
    w.NextLine();
  });
  ASSERT_TRUE(have("antiword"));
  const std::string text = test_support::run("antiword -m cp1252.txt '" + dir + "text.doc' 2>&1");
  const auto at = [&](const std::string& s) { return text.find(s); };
  EXPECT_NE(at("Summary of Benefits"), std::string::npos) << text;
  EXPECT_LT(at("Summary of Benefits"), at("Deduction"));
  EXPECT_LT(at("Deduction"), at("$42,123.45"));
  EXPECT_NE(at("Donor: Ren"), std::string::npos) << text;
  std::printf("%s\n", text.c_str());
  std::printf("%s\n", test_support::run("wvText '" + dir + "text.doc' /dev/stdout 2>&1").c_str());
}

TEST_F(WordWriter, LibreOfficeShowsTextAndPicture) {
  const auto picture = documents::red_box();
  write("picture.doc", [&](MSWord& w) {
    w.SetPageSpan(76);
    w.AddText("Before the graph", 40, 0);
    w.NextLine();
    w.InsertWMF(picture, 400, 200, 5760, 2880, 1.0f, 0);
    w.NextLine();
    w.AddText("After the graph", 40, 0);
    w.NextLine();
  });
  const auto texts = documents::pdf_texts(dir, {dir + "picture.doc"});
  std::printf("%s\n", texts[0].c_str());
  std::printf("%s\n", test_support::run("pdfimages -list '" + dir + "picture.pdf'").c_str());
}
}  // namespace
