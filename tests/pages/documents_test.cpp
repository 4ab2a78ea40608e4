// A presentation with tables, rules and bar graphs written as Word,
// WordPerfect and RTF documents by the pages probe, as Save Chart File writes
// them, and read back by outside readers: antiword, wvText and wpd2text find
// every figure of the chart file in order, and the PDFs LibreOffice makes of
// the three documents hold the same figures in the same order and show the
// graphs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "export/documents.h"
#include "support/libreoffice.h"
#include "support/run_command.h"

namespace {
namespace fs = std::filesystem;

using test_support::have;
using test_support::read_text;

// The dollar amounts and percentages of a text, in order, leaving out a
// continued page's title (the line or two above "Page n"): a word processor
// may break a table a group earlier than the chart file, and the repeated
// title's figures then stand elsewhere among the rows.
std::vector<std::string> figures(const std::string& text) {
  static const std::regex figure(R"(-?\$[0-9][0-9,]*(\.[0-9]+)?|-?[0-9]+\.[0-9]+%)");
  static const std::regex page_number(R"(^\s*Page [0-9]+\s*$)");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_match(line, page_number)) {
      // Drop the title above, past the blank lines between (wpd2text fills
      // them with no-break spaces).
      while (!lines.empty() && lines.back().find_first_not_of(" \t\xC2\xA0") == std::string::npos) lines.pop_back();
      if (!lines.empty()) lines.pop_back();
      continue;
    }
    lines.push_back(line);
  }
  std::vector<std::string> found;
  for (const std::string& line : lines)
    for (auto it = std::sregex_iterator(line.begin(), line.end(), figure); it != std::sregex_iterator(); ++it)
      found.push_back(it->str());
  return found;
}

// The share of a page's pixels that are neither white nor grey: the colours
// of the graph bars.
double coloured_share(const std::string& pdf, int page) {
  const documents::page_pixels pixels = documents::pdf_page_pixels(pdf, page, 20);
  if (pixels.width == 0) return 0;
  long coloured = 0;
  for (long y = 0; y < pixels.height; ++y)
    for (long x = 0; x < pixels.width; ++x) {
      const unsigned char* p = pixels.at(x, y);
      if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 40) ++coloured;
    }
  return static_cast<double>(coloured) / (static_cast<double>(pixels.width) * pixels.height);
}

// Whether the LibreOffice on the path has its drawing module, which opens
// the embedded drawings a WordPerfect document's pictures become.
bool libreoffice_draws() {
  std::string program = test_support::run("readlink -f \"$(command -v soffice)\" 2>/dev/null");
  program.erase(program.find_last_not_of("\r\n") + 1);
  return !program.empty() && fs::exists(fs::path(program).parent_path() / "libsdlo.so");
}

class PresentationDocuments : public ::testing::Test {
 protected:
  static inline std::string dir;
  static inline bool written = false;
  // The eight-option case with its deduction pages and their bar graphs,
  // written once for every test of the suite.
  static void SetUpTestSuite() {
    // The process id keeps suites run at once by CTest apart.
    dir = ::testing::TempDir() + "presentation_documents_" + std::to_string(::getpid()) + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string cases = dir + "case.txt";
    std::ofstream(cases) << read_text(std::string(VLM_PAGE_CASES) + "/eight_options.txt")
                         << "totlist.num_charts[0]=6\ntotlist.chart_format[4]=8\ntotlist.chart_format[5]=9\n";
    written = true;
    // Distinct names, so that the PDFs of the documents do not meet.
    for (const char* name : {"deck.txt", "deck_rtf.rtf", "deck_doc.doc", "deck_wpd.wpd"}) {
      const std::string command =
          std::string(VLM_PAGES_PROBE) + " --chart " + dir + name + " " + cases + " > " + dir + name + ".log 2>&1";
      written = written && std::system(command.c_str()) == 0 &&
                read_text(dir + name + ".log").find("chart_written=1") != std::string::npos;
    }
  }
  void SetUp() override {
    ASSERT_TRUE(written) << read_text(dir + "deck_doc.doc.log") << read_text(dir + "deck_wpd.wpd.log");
  }
  std::vector<std::string> chart_figures() { return figures(read_text(dir + "deck.txt")); }
};

// Whether `part` stands in `whole` in the same order (other items between).
bool in_order(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t at = 0;
  for (const std::string& item : whole)
    if (at < part.size() && item == part[at]) ++at;
  return at == part.size();
}

std::vector<std::string> sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// Whether every item of `part` is in `whole`, as often.
bool contained(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  const auto a = sorted(part), b = sorted(whole);
  return std::includes(b.begin(), b.end(), a.begin(), a.end());
}

// antiword and wvText read the Word document, wpd2text the WordPerfect one:
// the same figures in the same order, every figure of the chart file among
// them in its order (the documents' pages also carry the graph legends'
// figures as text).
TEST_F(PresentationDocuments, TextReadersFindEveryFigureInOrder) {
  const std::vector<std::string> expected = chart_figures();
  ASSERT_GT(expected.size(), 20u);
  std::vector<std::vector<std::string>> seen;
  for (const std::string& command :
       {"antiword -w 0 '" + dir + "deck_doc.doc' 2>&1", "wvText '" + dir + "deck_doc.doc' /dev/stdout 2>/dev/null",
        "wpd2text '" + dir + "deck_wpd.wpd' 2>&1"}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(have(command.substr(0, command.find(' ')).c_str()));
    seen.push_back(figures(test_support::run(command)));
    EXPECT_TRUE(in_order(expected, seen.back()));
  }
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[2], seen[0]);
}

// LibreOffice opens the three documents: the WordPerfect document shows the
// figures the text readers found, the RTF file the chart file's figures and
// the Word document those the readers found, each with the figures drawn in
// its bar graphs, which show in colour. LibreOffice opens the picture of a
// WordPerfect document as an embedded drawing: with its drawing module the
// WordPerfect document shows the graphs' figures as the Word document does;
// Writer alone leaves the picture boxes out (libwpd and libwpg still read
// them whole, see the writer's tests).
TEST_F(PresentationDocuments, LibreOfficeShowsTheFiguresAndTheGraphs) {
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(have("soffice") && have("pdftotext") && have("pdftoppm"));
  const std::string convert = test_support::soffice() + " --headless --convert-to pdf --outdir " + dir + " " + dir +
                              "deck_rtf.rtf " + dir + "deck_doc.doc " + dir + "deck_wpd.wpd > " + dir +
                              "convert.log 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0) << read_text(dir + "convert.log");
  auto pdf_figures = [&](const char* name) {
    return figures(test_support::run("pdftotext '" + dir + name + ".pdf' - 2>/dev/null"));
  };
  const std::vector<std::string> text = figures(test_support::run("antiword -w 0 '" + dir + "deck_doc.doc' 2>&1"));
  const std::vector<std::string> rtf = pdf_figures("deck_rtf");
  EXPECT_TRUE(contained(chart_figures(), rtf));
  EXPECT_GT(rtf.size(), chart_figures().size());
  const std::vector<std::string> word = pdf_figures("deck_doc");
  EXPECT_TRUE(contained(text, word));
  EXPECT_GT(word.size(), text.size());
  EXPECT_EQ(sorted(pdf_figures("deck_wpd")), sorted(libreoffice_draws() ? word : text));

  const std::string pdf = dir + "deck_doc.pdf";
  std::smatch m;
  const std::string info = test_support::run("pdfinfo '" + pdf + "' 2>/dev/null");
  ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")));
  int with_graph = 0;
  for (int page = 1; page <= std::stoi(m[1]); ++page) with_graph += coloured_share(pdf, page) > 0.01 ? 1 : 0;
  EXPECT_GE(with_graph, 6);
}
}  // namespace
