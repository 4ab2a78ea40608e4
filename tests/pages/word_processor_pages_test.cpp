// A presentation of several pages written as RTF, Word and WordPerfect
// documents by the pages probe, as Save Chart File writes them, and opened by
// LibreOffice as a reader of the documents would open them: each document
// shows as many pages as the program lays out, and page by page the three
// begin with the same heading (no page runs over onto the next).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

// The texts of the pages of a PDF as pdftotext reads them with `options`
// ("", "-layout" or "-bbox"). One pdftotext run reads the whole PDF, kept
// until the file changes: a run for each page cost more than the reading.
const std::vector<std::string>& page_texts(const std::string& pdf, const std::string& options = "") {
  struct reading {
    fs::file_time_type written;
    std::vector<std::string> pages;
  };
  static std::map<std::string, reading> read;
  std::error_code error;
  const fs::file_time_type written = fs::last_write_time(pdf, error);
  reading& r = read[options + " " + pdf];
  if (r.pages.empty() || r.written != written) {
    r = reading{written, {}};
    const std::string text = test_support::run("pdftotext " + options + " '" + pdf + "' - 2>/dev/null");
    // Plain and laid-out texts end each page with a form feed; the boxes
    // come a <page> element to a page.
    const bool boxes = options == "-bbox";
    const std::string end = boxes ? "</page>" : "\f";
    for (std::size_t at = boxes ? text.find("<page") : 0, next; at != std::string::npos; at = next) {
      next = text.find(end, at);
      if (next == std::string::npos) break;
      r.pages.push_back(text.substr(at, next - at));
      next = boxes ? text.find("<page", next) : next + 1;
    }
  }
  return r.pages;
}

// The text of page `page` (from 1) of a PDF, "" past its last page.
std::string page_text(const std::string& pdf, int page, const std::string& options = "") {
  const std::vector<std::string>& pages = page_texts(pdf, options);
  return page >= 1 && static_cast<std::size_t>(page) <= pages.size() ? pages[static_cast<std::size_t>(page) - 1] : "";
}

// The first line of a PDF page that holds more than blanks.
std::string first_line(const std::string& pdf, int page) {
  std::istringstream text(page_text(pdf, page, "-layout"));
  for (std::string line; std::getline(text, line);) {
    const auto start = line.find_first_not_of(" \t\f");
    if (start != std::string::npos) return line.substr(start, line.find_last_not_of(" \t\r") + 1 - start);
  }
  return "";
}

// The texts of a line set out by pdftotext -layout, each with its first and
// last column: a field ends at a run of two or more blanks.
struct field {
  std::string text;
  std::size_t first, last;
};
std::vector<field> fields_of(const std::string& line) {
  std::vector<field> fields;
  for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
    std::size_t end = line.find("  ", at);
    if (end == std::string::npos) end = line.find_last_not_of(" \r") + 1;
    fields.push_back({line.substr(at, end - at), at, end - 1});
    at = line.find_first_not_of(' ', end);
  }
  return fields;
}

// Each "Payout Rate" row of the PDF: one rate under each caption of the line
// above it (its middle within the caption's columns). Returns what is wrong,
// "" when every row is right; `rows` counts the rows seen.
std::string payout_rows_fault(const std::string& pdf, int& rows) {
  std::istringstream text(test_support::run("pdftotext -layout '" + pdf + "' - 2>/dev/null"));
  std::string above;
  rows = 0;
  for (std::string line; std::getline(text, line); above = line) {
    const std::vector<field> rates = fields_of(line);
    if (rates.empty() || rates[0].text.rfind("Payout Rate", 0) != 0) continue;
    ++rows;
    const std::vector<field> captions = fields_of(above);
    if (rates.size() != captions.size() + 1) return "rates and captions differ in number:\n" + above + "\n" + line;
    for (std::size_t i = 0; i < captions.size(); ++i) {
      const std::size_t middle = (rates[i + 1].first + rates[i + 1].last) / 2;
      if (middle < captions[i].first || middle > captions[i].last)
        return "\"" + rates[i + 1].text + "\" is not under \"" + captions[i].text + "\":\n" + above + "\n" + line;
    }
  }
  return "";
}

// The tests read the documents through LibreOffice and poppler; a machine
// without them skips, except in CI, which installs them.
class WordProcessorPages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have("soffice") || !have("pdfinfo") || !have("pdftotext")) {
      if (std::getenv("CI") != nullptr) FAIL() << "LibreOffice and poppler are needed (scripts/install-deps.sh)";
      GTEST_SKIP() << "LibreOffice or poppler is not installed";
    }
  }

  // An empty folder of this test process (and so its own LibreOffice profile).
  static std::string fresh_folder(const std::string& name) {
    const std::string dir = ::testing::TempDir() + name + "_" + std::to_string(::getpid()) + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
  }

  // The probe writes the folder's case.txt as the document `name`; `log`
  // gets what it printed.
  static bool write_document(const char* probe, const std::string& dir, const std::string& name, std::string& log) {
    const std::string log_file = dir + name + ".log";
    const int status = std::system(
        (std::string(probe) + " --chart " + dir + name + " " + dir + "case.txt > " + log_file + " 2>&1").c_str());
    log = read_text(log_file);
    return status == 0;
  }

  // The probe writes the folder's case.txt as each of the documents `names`
  // in a 14-point font; a failure is reported with what the probe printed.
  static bool write_documents_in_the_largest_font(const std::string& dir, const std::vector<std::string>& names) {
    ::setenv("VLM_PROBE_FONT_SIZE", "140", 1);
    bool written = true;
    for (const std::string& name : names) {
      std::string log;
      const bool ok = write_document(VLM_PAGES_PROBE, dir, name, log);
      EXPECT_TRUE(ok) << log;
      written = written && ok;
    }
    ::unsetenv("VLM_PROBE_FONT_SIZE");
    return written;
  }

  // LibreOffice turns the documents into PDFs beside them.
  static bool convert_to_pdf(const std::string& dir, const std::vector<std::string>& names) {
    std::string files;
    for (const std::string& name : names) files += " " + name;
    return std::system(("cd '" + dir + "' && " + test_support::soffice() + " --headless --convert-to pdf" + files +
                        " > convert.log 2>&1")
                           .c_str()) == 0;
  }

  // A PDF's page count, -1 when poppler cannot read it.
  static int pdf_pages(const std::string& pdf) {
    std::smatch m;
    const std::string info = test_support::run("pdfinfo '" + pdf + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
  }
};

// The eight-option case's deduction tables (the AMT table runs over two
// pages) and its three Comparison of Benefits pages: eight pages of text,
// each with the footer's disclaimer at its bottom.
TEST_F(WordProcessorPages, LibreOfficeShowsTheProgramsPages) {
  const std::string dir = fresh_folder("document_pages");
  std::ofstream(dir + "case.txt") << read_text(std::string(VLM_PAGE_CASES) + "/eight_options.txt")
                                  << "totlist.num_charts[0]=5\n";
  const std::vector<std::string> names = {"deck_rtf.rtf", "deck_doc.doc", "deck_wpd.wpd"};
  int program_pages = -1;
  for (const std::string& name : names) {
    std::string text;
    ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, name, text)) << text;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(chart_pages=(\d+))"))) << text;
    // The program lays out the same pages for each kind of document.
    if (program_pages < 0) program_pages = std::stoi(m[1]);
    EXPECT_EQ(std::stoi(m[1]), program_pages) << name;
  }
  ASSERT_EQ(program_pages, 8);

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  std::vector<std::vector<std::string>> headings;
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    SCOPED_TRACE(pdf);
    EXPECT_EQ(pdf_pages(pdf), program_pages);
    headings.emplace_back();
    for (int page = 1; page <= program_pages; ++page) {
      headings.back().push_back(first_line(pdf, page));
      // Every page has its footer, the one a table runs on from too.
      const std::string text = page_text(pdf, page);
      EXPECT_NE(text.find("illustration purposes"), std::string::npos) << "the footer of page " << page;
    }
    // Headings are bold, as printed.
    EXPECT_NE(test_support::run("pdffonts '" + pdf + "' 2>/dev/null").find("Bold"), std::string::npos);
    // The payout rates stand in their options' columns, as the figures do.
    int rows = 0;
    EXPECT_EQ(payout_rows_fault(pdf, rows), "");
    EXPECT_EQ(rows, 8) << "the deduction tables' payout rows";
  }
  EXPECT_NE(headings[0][0].find("Charitable Deductions"), std::string::npos) << headings[0][0];
  EXPECT_NE(headings[0][7].find("Comparison of Benefits"), std::string::npos) << headings[0][7];
  EXPECT_EQ(headings[1], headings[0]);
  EXPECT_EQ(headings[2], headings[0]);
}
}  // namespace

namespace {
// The four "How It Works" diagrams of the eight-option case (picture style):
// each is one page in every document, its heading above the diagram's
// picture and the footer under it. The picture holds the drawing below the
// heading only, as large as the program draws it.
TEST_F(WordProcessorPages, EachDiagramPageIsOnePageWithItsHeadingAboveAndFooterUnder) {
  const std::string dir = fresh_folder("diagram_pages");
  std::ofstream(dir + "case.txt") << read_text(std::string(VLM_PAGE_CASES) + "/eight_options.txt")
                                  << "optlist.num_options=4\ntotlist.num_charts[0]=1\ntotlist.chart_format[0]=53\n"
                                  << "totlist.num_text=0\n";
  const std::vector<std::string> names = {"deck_rtf.rtf", "deck_doc.doc", "deck_wpd.wpd"};
  for (const std::string& name : names) {
    std::string log;
    ASSERT_TRUE(write_document(VLM_PROJECTION_PROBE, dir, name, log)) << log;
    EXPECT_NE(log.find("pages[0]=4"), std::string::npos) << log;
  }
  // Each diagram is a picture of the RTF file (as in the Word document).
  const std::string rtf = read_text(dir + "deck_rtf.rtf");
  int pictures = 0;
  for (std::size_t at = 0; (at = rtf.find("{\\pict", at)) != std::string::npos; ++at) ++pictures;
  EXPECT_EQ(pictures, 4);

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  const std::vector<std::string> plans = {"Charitable Remainder Annuity Trust", "Charitable Remainder Unitrust",
                                          "Charitable Remainder Unitrust", "Charitable Gift Annuity"};
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    SCOPED_TRACE(pdf);
    EXPECT_EQ(pdf_pages(pdf), 4);
    for (int page = 1; page <= 4; ++page) {
      EXPECT_EQ(first_line(pdf, page), plans[static_cast<std::size_t>(page - 1)]) << "page " << page;
      const std::string text = page_text(pdf, page);
      // The footer's disclaimer closes the page.
      EXPECT_NE(text.find("These calculations are for illustration"), std::string::npos) << "page " << page;
    }
  }
}
}  // namespace

namespace {
// The year rows of a PDF page, in order.
std::vector<std::string> years_on(const std::string& pdf, int page) {
  std::istringstream text(page_text(pdf, page));
  std::vector<std::string> years;
  static const std::regex year(R"(^(20[0-9][0-9])\b.*)");
  std::smatch m;
  for (std::string line; std::getline(text, line);)
    if (std::regex_match(line, m, year)) years.push_back(m[1]);
  return years;
}

// A couple's Cash Flow Comparison over 40 years: a table of column rows that
// runs onto a second page and ends the presentation. The documents break it
// where the printed page does: two pages (and no empty page after the last),
// each with its heading, the same years on each. The printed page shares the
// 41 year rows out between its two pages, 2026 to 2046 and 2047 to 2066; a
// document that filled its first page instead would carry 2047 and 2048 on
// it.
TEST_F(WordProcessorPages, AYearTableBreaksInTheRtfFileWhereThePrintedPageDoes) {
  const std::string dir = fresh_folder("year_table");
  std::string base = read_text(std::string(VLM_PAGE_CASES) + "/every_page_estate_couple.txt");
  base =
      std::regex_replace(base, std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"),
                         "");
  std::ofstream(dir + "case.txt") << base
                                  << "totlist.chart_format[40]=21\ntotlist.num_charts[2]=1\ntotlist.num_text=0\n";
  const std::vector<std::string> names = {"table_rtf.rtf", "table_doc.doc", "table_wpd.wpd"};
  for (const std::string& name : names) {
    std::string log;
    ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, name, log)) << log;
    EXPECT_NE(log.find("chart_pages=2"), std::string::npos) << log;
  }
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  std::vector<std::vector<std::string>> pages[3];
  for (int d = 0; d < 3; ++d) {
    const std::string pdf = dir + (d == 0 ? "table_rtf.pdf" : d == 1 ? "table_doc.pdf" : "table_wpd.pdf");
    SCOPED_TRACE(pdf);
    const int count = pdf_pages(pdf);
    EXPECT_EQ(count, 2);
    for (int page = 1; page <= count; ++page) {
      EXPECT_EQ(first_line(pdf, page), "Cash Flow Comparison") << "page " << page;
      pages[d].push_back(years_on(pdf, page));
    }
  }
  ASSERT_EQ(pages[1].size(), 2u);
  EXPECT_EQ(pages[1][0].front(), "2026");
  EXPECT_EQ(pages[1][0].back(), "2046");
  EXPECT_EQ(pages[1][1].front(), "2047");
  EXPECT_EQ(pages[1][1].back(), "2066");
  EXPECT_EQ(pages[0], pages[1]);
  EXPECT_EQ(pages[2], pages[1]);
}
}  // namespace

namespace {
// A Taxation Schedule of ten columns whose figures run to $45,000,000: at
// the presentation's 11 points the columns the program's page asks for are
// too narrow for them. In the RTF file every section of columns fits between
// the margins, and LibreOffice shows each figure of the chart, and each
// column heading, as one word (never "$45,000,00" and "0", nor "Before-" and
// "Tax").
TEST_F(WordProcessorPages, EveryFigureOfATenColumnTableStandsWhole) {
  const std::string dir = fresh_folder("ten_columns");
  {
    std::ofstream c(dir + "case.txt");
    c << "totlist.prog_num=2\ntotlist.principal=90000000\ntotlist.irs_rate=0.05\ntotlist.ask_mort_table=4\n"
         "totlist.life_dorate=3\ntotlist.giftyear=2024\ntotlist.giftmonth=2\ntotlist.giftday=14\n"
         "agelist.gift_date=2/14/2024\nagelist.num_lives=1\nagelist.ages[0]=65\noptlist.num_options=1\n"
         "bldlist.yr=2024\nbldlist.endyr=2034\nbldlist.count=1\nbldlist.pv_rate=0\n"
         "optlist.optchar[0]=a\noptlist.interest[0]=5\noptlist.isend[0]=1\noptlist.payments[0]=1\n"
         "optlist.num_months[0]=12\nnew60list.principal[0]=90000000\nnew60list.basis_ratio[0]=1\n"
         "new60list.cost_basis[0]=90000000\nbldlist.complex_ben_tb=1\n"
         "totlist.num_charts[2]=1\ntotlist.chart_format[40]=23\n";
    for (int k = 0; k <= 10; ++k)
      c << "bldlist.yield[" << k << "]=" << (k < 7 ? "0.04" : "0.05") << "\nbldlist.appreciation[" << k
        << "]=0.03\nbldlist.ben_bracket[" << k << "]=" << (k < 5 ? "0.24" : "0.32") << "\n";
  }
  std::string log;
  ASSERT_TRUE(write_document(VLM_PROJECTION_PROBE, dir, "ten.rtf", log)) << log;

  // The sections' columns and gaps add up to no more than the text area.
  const std::string rtf = read_text(dir + "ten.rtf");
  std::smatch m;
  const int paper = std::regex_search(rtf, m, std::regex(R"(\\paperw(\d+))")) ? std::stoi(m[1]) : 12240;
  ASSERT_TRUE(std::regex_search(rtf, m, std::regex(R"(\\margl(\d+)\\margr(\d+))")));
  const int text_width = paper - std::stoi(m[1]) - std::stoi(m[2]);
  static const std::regex section(R"(\\cols10 ((?:\\colno\d+\\colw\d+\\colsr\d+)+))");
  int sections = 0;
  for (std::sregex_iterator it(rtf.begin(), rtf.end(), section), end; it != end; ++it) {
    ++sections;
    const std::string words = (*it)[1];
    int width = 0;
    static const std::regex column(R"(\\colw(\d+)\\colsr(\d+))");
    for (std::sregex_iterator c(words.begin(), words.end(), column); c != end; ++c)
      width += std::stoi((*c)[1]) + std::stoi((*c)[2]);
    EXPECT_LE(width, text_width) << words;
  }
  EXPECT_GE(sections, 12) << "the heading, year and total rows";

  // The table's figures, as its cells hold them.
  std::vector<std::string> figures;
  static const std::regex cell(R"(\\q[lrc] (\$?\d{1,3}(?:,\d{3})+)\r?\n)");
  for (std::sregex_iterator f(rtf.begin(), rtf.end(), cell), end; f != end; ++f) figures.push_back((*f)[1]);
  ASSERT_GE(figures.size(), 40u);
  EXPECT_NE(std::find(figures.begin(), figures.end(), "$45,000,000"), figures.end());

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, {"ten.rtf"})) << read_text(dir + "convert.log");
  std::set<std::string> words;
  {
    std::istringstream text(test_support::run("pdftotext '" + dir + "ten.pdf' - 2>/dev/null"));
    for (std::string word; text >> word;) words.insert(word);
  }
  for (const std::string& figure : figures) EXPECT_TRUE(words.count(figure)) << figure << " is not one word";
  for (const char* heading : {"Before-Tax", "After-Tax", "Tax-Free", "Dividends"})
    EXPECT_TRUE(words.count(heading)) << heading << " is not one word";
}
}  // namespace

namespace {
struct placed_word {
  std::string text;
  double left, right;
};
// The lines of a PDF page as LibreOffice set them: words with their left and
// right edges (points), lines from top to bottom.
std::vector<std::vector<placed_word>> placed_lines(const std::string& pdf, int page) {
  const std::string xml = page_text(pdf, page, "-bbox");
  static const std::regex word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
  std::map<long, std::vector<placed_word>> by_top;
  for (std::sregex_iterator w(xml.begin(), xml.end(), word), end; w != end; ++w)
    by_top[std::lround(std::stod((*w)[2]))].push_back({(*w)[4], std::stod((*w)[1]), std::stod((*w)[3])});
  std::vector<std::vector<placed_word>> lines;
  for (auto& [top, words] : by_top) lines.push_back(words);
  return lines;
}

// The first line that starts with the words given.
const std::vector<placed_word>* line_starting(const std::vector<std::vector<placed_word>>& lines,
                                              const std::string& start) {
  for (const auto& line : lines) {
    std::string words;
    for (const placed_word& w : line) {
      words += (words.empty() ? "" : " ") + w.text;
      if (words.size() >= start.size()) break;
    }
    if (words == start) return &line;
  }
  return nullptr;
}

// The rules of a WordPerfect document as a reader places them (wpd2raw):
// for each page, from its top bar on, the left and right ends of its rules
// in inches from the paper's edge. A picture stands from the left margin of
// its page's span.
std::vector<std::vector<std::pair<double, double>>> wordperfect_rules(const std::string& wpd) {
  const std::string raw = test_support::run("wpd2raw '" + wpd + "' 2>/dev/null");
  static const std::regex span(R"(openPageSpan\([^)]*fo:margin-left: ([0-9.]+)in)");
  static const std::regex frame(
      R"(openFrame\([^)]*svg:height: ([0-9.]+)in, svg:width: ([0-9.]+)in, svg:x: (-?[0-9.]+)in)");
  std::vector<std::vector<std::pair<double, double>>> pages;
  double margin = 0;
  std::istringstream lines(raw);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, m, span)) margin = std::stod(m[1]);
    if (!std::regex_search(line, m, frame)) continue;
    const double height = std::stod(m[1]), width = std::stod(m[2]), left = margin + std::stod(m[3]);
    if (height > 0.1) continue;                                // a picture, no rule
    if (height > 0.08 || pages.empty()) pages.emplace_back();  // the top bar starts a page
    pages.back().emplace_back(left, left + width);
  }
  return pages;
}

// The couple's two estate pages as Word and WordPerfect documents, opened in
// LibreOffice. Word: each column heading stands over its figures (the
// middle of each figure of millions under its heading), the figures of a
// column end at one edge (a row whose other column is empty too). Both:
// "Original principal is ..." and "Donor income tax bracket ..." start where
// the other assumption lines start. WordPerfect: every rule of a page (the
// top bar, the heading's underline, the footer's rule) starts at the page's
// text and ends at one right margin, as the printed page has them. The gift
// annuity's Taxation Schedule of 40 years that follows breaks where the
// printed page does (20 years a page, not 26 and 14) and every year row
// stands clear above the footer's first line.
TEST_F(WordProcessorPages, AnEstatePageKeepsItsLinesAndColumnsWhereThePageHasThem) {
  const std::string dir = fresh_folder("word_estate");
  std::string base = read_text(std::string(VLM_PAGE_CASES) + "/every_page_estate_couple.txt");
  base =
      std::regex_replace(base, std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"),
                         "");
  std::ofstream(dir + "case.txt") << base
                                  << "totlist.chart_format[40]=19\ntotlist.chart_format[41]=20\n"
                                     "totlist.chart_format[42]=23\ntotlist.num_charts[2]=3\ntotlist.num_text=0\n";
  std::string log;
  ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, "estate.doc", log)) << log;
  EXPECT_NE(log.find("chart_pages=9"), std::string::npos) << log;
  ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, "estate_wp.wpd", log)) << log;
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, {"estate.doc", "estate_wp.wpd"})) << read_text(dir + "convert.log");
  const std::string pdf = dir + "estate.pdf";
  ASSERT_EQ(pdf_pages(pdf), 9);

  // The gift annuity's Taxation Schedule, its last two pages.
  for (int page = 8; page <= 9; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string xml = page_text(pdf, page, "-bbox");
    static const std::regex word(
        R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
    static const std::regex year("20[4-6][0-9]|203[0-9]|202[7-9]");
    double footer_top = 0;
    std::vector<std::pair<std::string, double>> years;
    for (std::sregex_iterator w(xml.begin(), xml.end(), word), end; w != end; ++w) {
      const std::string text = (*w)[3];
      if (text == "IRS" && footer_top == 0) footer_top = std::stod((*w)[1]);
      if (std::regex_match(text, year) && years.size() < 40 && (years.empty() || years.back().first != text))
        years.emplace_back(text, std::stod((*w)[2]));
    }
    ASSERT_GT(footer_top, 0) << "the footer's rate line";
    ASSERT_EQ(years.size(), 20u);
    EXPECT_EQ(years.front().first, page == 8 ? "2027" : "2047");
    for (const auto& [label, bottom] : years) EXPECT_LT(bottom, footer_top) << label << " runs into the footer";
  }

  // Estate without Charitable Plan: "Estate Plan" over each column.
  const auto page = placed_lines(pdf, 1);
  const std::vector<placed_word>* heads = nullptr;
  for (const auto& line : page)
    if (line.size() == 4 && line[0].text == "Estate" && line[1].text == "Plan" && line[2].text == "Estate")
      heads = &line;
  ASSERT_NE(heads, nullptr);
  const double columns[2][2] = {{(*heads)[0].left, (*heads)[1].right}, {(*heads)[2].left, (*heads)[3].right}};
  std::vector<double> edges[2];
  for (const char* label :
       {"Total Assets", "First Spouse", "Second Spouse", "Estate Settlement Costs", "Net Estate to Survivor",
        "Marital Trust (QTIP)", "Applicable Exclusion", "Federal Estate Tax"}) {
    const auto* line = line_starting(page, label);
    ASSERT_NE(line, nullptr) << label;
    for (const placed_word& w : *line) {
      if (w.text.empty() || w.text[0] != '$') continue;
      const double middle = (w.left + w.right) / 2;
      const int column = middle < columns[1][0] ? 0 : 1;
      edges[column].push_back(w.right);
      if (w.text.size() < 10) continue;  // a short figure stands right in its column
      EXPECT_GE(middle, columns[column][0]) << w.text << " of the " << label << " row";
      EXPECT_LE(middle, columns[column][1]) << w.text << " of the " << label << " row";
    }
  }
  for (const auto& column : edges) {
    ASSERT_GE(column.size(), 5u);
    for (double edge : column) EXPECT_NEAR(edge, column.front(), 1.0) << "the figures' right edge";
  }

  // Estate with Charitable Plan: the assumption lines start at one margin.
  const auto second = placed_lines(pdf, 2);
  const auto* projection = line_starting(second, "Projection");
  const auto* original = line_starting(second, "Original");
  const auto* donor = line_starting(second, "Donor");
  ASSERT_TRUE(projection != nullptr && original != nullptr && donor != nullptr);
  EXPECT_NEAR(original->front().left, projection->front().left, 1.0);
  EXPECT_NEAR(donor->front().left, projection->front().left, 1.0);

  const std::string wp_pdf = dir + "estate_wp.pdf";
  ASSERT_EQ(pdf_pages(wp_pdf), 9);
  {
    SCOPED_TRACE(wp_pdf);
    const auto lines = placed_lines(wp_pdf, 2);
    const auto* wp_projection = line_starting(lines, "Projection");
    ASSERT_NE(wp_projection, nullptr);
    for (const char* start : {"Original", "Donor", "Beneficiary"}) {
      const auto* line = line_starting(lines, start);
      ASSERT_NE(line, nullptr) << start;
      EXPECT_NEAR(line->front().left, wp_projection->front().left, 1.0) << start;
    }
  }
  // Every figure of the Taxation Schedules a word of its own: the bold
  // totals of the ten columns are as wide as their columns, and a reader
  // that pushed one right would run it into the next.
  int schedule_pages = 0;
  for (int page = 1; page <= 9; ++page) {
    const auto lines = placed_lines(wp_pdf, page);
    if (line_starting(lines, "Taxation") == nullptr) continue;
    SCOPED_TRACE("page " + std::to_string(page) + " of " + wp_pdf);
    ++schedule_pages;
    static const std::regex figures(R"([$\d][\d,$]*)");
    static const std::regex one_figure(R"(\$?\d{1,3}(,\d{3})*[,.]?|\d{4})");  // a year, a figure ending a clause
    int totals = 0;
    for (const auto& line : lines)
      for (const placed_word& w : line) {
        if (w.text.rfind("TOT", 0) == 0) {
          EXPECT_EQ(w.text, "TOT");
          ++totals;
        }
        if (std::regex_match(w.text, figures)) EXPECT_TRUE(std::regex_match(w.text, one_figure)) << w.text;
      }
    EXPECT_LE(totals, 1);
  }
  EXPECT_GE(schedule_pages, 2);
  const auto rules = wordperfect_rules(dir + "estate_wp.wpd");
  ASSERT_EQ(rules.size(), 9u) << "a top bar on each page";
  for (std::size_t page = 0; page < 3; ++page) {  // the estate pages

    SCOPED_TRACE("page " + std::to_string(page + 1));
    ASSERT_GE(rules[page].size(), 3u) << "the top bar, the heading's underline and the footer's rule";
    const auto heading = placed_lines(wp_pdf, static_cast<int>(page) + 1);
    const auto* title = line_starting(heading, "Estate");
    ASSERT_NE(title, nullptr);
    for (const auto& [left, right] : rules[page]) {
      EXPECT_NEAR(left, title->front().left / 72, 0.02) << "a rule starts where the heading does";
      EXPECT_NEAR(right, rules[page].front().second, 0.01) << "a rule ends at the page's right margin";
    }
  }
}
}  // namespace

namespace {
// A donor's case (a name, so "Prepared for:" and the name head the page)
// written as RTF, Word and WordPerfect documents: the heading's right-hand
// lines end where the footer's rate line ends, at the page's right margin,
// as on the printed page. Word and WordPerfect once set them left in their
// last 22 columns, an inch short of the margin with a date; RTF ended them at
// the page's last column, past the margin on this page of 80 columns.
TEST_F(WordProcessorPages, TheHeadingsRightHandLinesEndAtThePagesRightEdge) {
  const std::string dir = fresh_folder("heading_right");
  std::ofstream(dir + "case.txt") << read_text(std::string(VLM_PAGE_CASES) + "/every_page_donor_name.txt")
                                  << "totlist.num_charts[0]=1\ntotlist.num_text=0\n";
  const std::vector<std::string> names = {"head_rtf.rtf", "head_doc.doc", "head_wpd.wpd"};
  for (const std::string& name : names) {
    std::string log;
    ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, name, log)) << log;
  }
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    SCOPED_TRACE(pdf);
    const auto lines = placed_lines(pdf, 1);
    const std::vector<placed_word>* footer = nullptr;
    for (const auto& line : lines)
      for (std::size_t i = 0; i + 2 < line.size(); ++i)
        if (line[i].text == "IRS" && line[i + 1].text == "Discount" && line[i + 2].text == "Rate") footer = &line;
    ASSERT_NE(footer, nullptr) << "the footer's rate line";
    const auto* prepared = line_starting(lines, "Prepared for:");
    const auto* name_line = line_starting(lines, "Margaret Whitfield");
    ASSERT_TRUE(prepared != nullptr && name_line != nullptr) << "the heading's right-hand lines";
    EXPECT_NEAR(prepared->back().right, footer->back().right, 3.0) << "\"Prepared for:\"";
    EXPECT_NEAR(name_line->back().right, footer->back().right, 3.0) << "the donor's name";
  }
}
}  // namespace

namespace {
// How many dark pixels of a PDF page's top band (down to `inches`) are
// tinted blue, drawn at 100 pixels an inch; -1 when it cannot be drawn.
long blue_dark_pixels(const std::string& pdf, int page, double inches) {
  const documents::page_pixels pixels = documents::pdf_page_pixels(pdf, page, 100);
  if (pixels.width == 0) return -1;
  long blue = 0;
  for (long y = 0; y < std::min(pixels.height, static_cast<long>(inches * 100)); ++y)
    for (long x = 0; x < pixels.width; ++x) {
      const unsigned char* p = pixels.at(x, y);
      if (p[0] + p[1] + p[2] < 450 && p[2] - p[0] > 40) ++blue;
    }
  return blue;
}

// The 40-year estate plan of a couple as a WordPerfect document, with its
// diagram pages (the Summary of Benefits' three plans, the estate without
// and with the plan) after a page of text, read by LibreOffice: every page's
// footer rate line is one line, the pictures stand inside the page's
// margins, and the rules above the diagrams are black as printed (no
// outline of LibreOffice's default blue round them).
TEST_F(WordProcessorPages, WordPerfectDiagramPagesKeepTheirFooterWholeAndTheirPicturesInside) {
  const std::string dir = fresh_folder("wordperfect_diagrams");
  std::string base = read_text(std::string(VLM_PAGE_CASES) + "/every_page_estate_couple.txt");
  base =
      std::regex_replace(base, std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"),
                         "");
  std::ofstream(dir + "case.txt") << base
                                  << "totlist.chart_format[40]=20\ntotlist.chart_format[41]=45\n"
                                     "totlist.chart_format[42]=48\ntotlist.chart_format[43]=51\n"
                                     "totlist.num_charts[2]=4\ntotlist.num_text=0\n";
  std::string log;
  ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, "plan.wpd", log)) << log;
  ASSERT_NE(log.find("chart_pages=10"), std::string::npos) << log;

  // The pictures as libwpd places them: inside the page's text.
  const std::string raw = test_support::run("wpd2raw '" + dir + "plan.wpd' 2>/dev/null");
  static const std::regex span(R"(openPageSpan\([^)]*fo:margin-left: (\S+)in, fo:margin-right: (\S+)in)");
  static const std::regex frame(R"(openFrame\([^)]*svg:height: (\S+)in, svg:width: (\S+)in, svg:x: (\S+)in)");
  double content = 0;
  int diagrams = 0;
  std::smatch m;
  for (auto at = raw.cbegin();
       std::regex_search(at, raw.cend(), m, std::regex(R"(openPageSpan\([^)]*\)|openFrame\([^)]*\))"));
       at = m[0].second) {
    const std::string found = m[0];
    std::smatch v;
    if (std::regex_search(found, v, span)) content = 8.5 - std::stod(v[1]) - std::stod(v[2]);
    if (!std::regex_search(found, v, frame)) continue;
    if (std::stod(v[1]) > 1) ++diagrams;
    EXPECT_LE(std::stod(v[3]) + std::stod(v[2]), content + 0.002) << found;
  }
  EXPECT_EQ(diagrams, 8);

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, {"plan.wpd"})) << read_text(dir + "convert.log");
  const std::string pdf = dir + "plan.pdf";
  ASSERT_EQ(pdf_pages(pdf), 10);
  for (int page = 1; page <= 10; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string text = page_text(pdf, page, "-layout");
    EXPECT_NE(text.find("IRS Discount Rate is 5%, Table 2010CM"), std::string::npos) << text;
    // The heading's bars and rules, above the picture.
    EXPECT_EQ(blue_dark_pixels(pdf, page, 1.7), 0);
  }
}
}  // namespace

namespace {
// Two lines of a page that LibreOffice set over one another: two words of
// different lines whose boxes share more than a quarter of the lower one's
// height and some of their width (poppler's boxes are 1.3 times the font's
// size: the lines of a page set apart share a seventh). "" when none do.
std::string overprinted_words(const std::string& pdf, int page) {
  const std::string xml = page_text(pdf, page, "-bbox");
  static const std::regex word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  struct box {
    double left, top, right, bottom;
    std::string text;
  };
  std::vector<box> boxes;
  for (std::sregex_iterator w(xml.begin(), xml.end(), word), end; w != end; ++w)
    boxes.push_back({std::stod((*w)[1]), std::stod((*w)[2]), std::stod((*w)[3]), std::stod((*w)[4]), (*w)[5]});
  for (const box& a : boxes)
    for (const box& b : boxes) {
      if (b.top <= a.top + 0.5) continue;  // b is on a lower line
      const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
      const double down = a.bottom - b.top;
      if (across > 1 && down > 0.25 * (b.bottom - b.top)) return "\"" + a.text + "\" over \"" + b.text + "\"";
    }
  return "";
}

std::string printed_pages(const std::string& out, const std::string& file, const char* size);
std::vector<std::string> printed_lines_under_page_number(const std::string& pages, int row);
std::vector<std::string> document_lines_under_page_number(const std::string& pdf, int pages);

// Nine options' Actuarial Calculations and AMT Preference pages, written in
// a 12- and a 14-point presentation font: pages as full as the program's
// page holds them, some run on to a "Page 2" from a line indented under its
// step. Each document shows as many pages as the program lays out for it;
// on every page the footer's disclaimer is there whole, no line is set over
// another, and in WordPerfect the footer's rate line ends at the footer's
// rule (not at an indent lent by the line that turned the page). At 14
// points the Actuarial Calculations take the printed pages, each going on
// under its "Page n" with the line the printed page goes on with: the gift
// annuity's expected return goes on to its second page with the rows after
// it, not the last two rows alone (Word and WordPerfect once kept it on the
// first page: a label and its figure counted as one text, no row of
// figures).
TEST_F(WordProcessorPages, DocumentsInALargeFontShowTheProgramsPagesWithTheirFootersWhole) {
  struct font_case {
    const char* size;  // tenths of a point
    std::vector<std::string> names;
  };
  const font_case cases[] = {{"120", {"twelve_doc.doc", "twelve_wpd.wpd"}},
                             {"140", {"fourteen_rtf.rtf", "fourteen_doc.doc", "fourteen_wpd.wpd"}}};
  const std::string dir = fresh_folder("large_font");
  std::ofstream(dir + "case.txt") << read_text(std::string(VLM_PAGE_CASES) + "/every_page_nine_options.txt")
                                  << "totlist.chart_format[0]=3\ntotlist.chart_format[1]=7\n"
                                     "totlist.num_charts[0]=2\ntotlist.num_text=0\n";
  std::map<std::string, int> program_pages;
  std::vector<std::string> names;
  for (const font_case& c : cases) {
    ::setenv("VLM_PROBE_FONT_SIZE", c.size, 1);
    for (const std::string& name : c.names) {
      std::string log;
      ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, name, log)) << log;
      std::smatch m;
      ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(chart_pages=(\d+))"))) << log;
      program_pages[name] = std::stoi(m[1]);
      names.push_back(name);
    }
  }
  ::unsetenv("VLM_PROBE_FONT_SIZE");
  // The font's size reached the layout: 14 points need more pages than 12.
  EXPECT_GT(program_pages["fourteen_doc.doc"], program_pages["twelve_doc.doc"]);
  // The printed Actuarial Calculations (page row 3) at 14 points.
  const std::vector<std::string> calculations =
      printed_lines_under_page_number(printed_pages(dir + "print", "every_page_nine_options", "140"), 3);
  ASSERT_GE(std::count_if(calculations.begin(), calculations.end(), [](const std::string& l) { return !l.empty(); }), 1)
      << read_text(dir + "print.log");

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    SCOPED_TRACE(pdf);
    ASSERT_EQ(pdf_pages(pdf), program_pages[name]);
    if (name.starts_with("fourteen"))
      EXPECT_EQ(document_lines_under_page_number(pdf, static_cast<int>(calculations.size())), calculations);
    const bool wordperfect = name.ends_with(".wpd");
    std::vector<std::vector<std::pair<double, double>>> rules;
    if (wordperfect) rules = wordperfect_rules(dir + name);
    if (wordperfect) ASSERT_EQ(rules.size(), static_cast<std::size_t>(program_pages[name])) << "a top bar a page";
    for (int page = 1; page <= program_pages[name]; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const std::string text = std::regex_replace(page_text(pdf, page), std::regex(R"(\s+)"), " ");
      EXPECT_NE(text.find("timing of your gift."), std::string::npos) << "the footer's disclaimer, whole";
      EXPECT_NE(text.find("These calculations"), 0u) << "a footer run over onto a page of its own";
      EXPECT_EQ(overprinted_words(pdf, page), "");
      if (!wordperfect) continue;
      for (const auto& line : placed_lines(pdf, page))
        if (line.back().text == "2010CM")
          EXPECT_LE(line.back().right / 72, rules[static_cast<std::size_t>(page - 1)].back().second + 0.02)
              << "the footer's rate line ends past its rule";
    }
  }
}
}  // namespace

namespace {
// The nine-option case with every page of the program's rows (its
// calculation sheets among them) at 10, 12 and 14 points: the RTF document
// lays out the pages the Word document does, as printed (a row that starts
// an RTF section fills the page as a printed line does).
TEST_F(WordProcessorPages, RtfBreaksWherePrintDoesInEveryFontSize) {
  const std::string dir = fresh_folder("rtf_breaks");
  {
    std::ofstream c(dir + "case.txt");
    c << read_text(std::string(VLM_PAGE_CASES) + "/every_page_nine_options.txt");
    const int rows[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 52, 53};
    for (int i = 0; i < 12; ++i) c << "totlist.chart_format[" << i << "]=" << rows[i] << "\n";
    c << "totlist.num_charts[0]=12\n";
  }
  for (const char* size : {"100", "120", "140"}) {
    SCOPED_TRACE(std::string(size) + " tenths of a point");
    ::setenv("VLM_PROBE_FONT_SIZE", size, 1);
    int pages[2] = {-1, -1};
    const char* names[2] = {"nine.rtf", "nine.doc"};
    for (int k = 0; k < 2; ++k) {
      std::string log;
      ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, names[k], log)) << log;
      std::smatch m;
      ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(chart_pages=(\d+))"))) << log;
      pages[k] = std::stoi(m[1]);
    }
    EXPECT_EQ(pages[0], pages[1]) << "the RTF document's pages, the Word document's";
  }
  ::unsetenv("VLM_PROBE_FONT_SIZE");
}
}  // namespace

namespace {
// A case's pages laid out by the every-page probe in a font size, as printed
// (its OUT.txt), or "" when the probe failed.
std::string printed_pages(const std::string& out, const std::string& file, const char* size) {
  const std::string command = "VLM_PROBE_FONT_SIZE=" + std::string(size) +
                              " VLM_PROBE_DIAGRAMS=box VLM_PROBE_SCHEME=Mono " VLM_EVERY_PAGE_PROBE " --every-page " +
                              out + " " + std::string(VLM_PAGE_CASES) + "/" + file + ".txt > " + out + ".log 2>&1";
  return std::system(command.c_str()) == 0 ? read_text(out + ".txt") : "";
}

// The printed pages of one orientation ('p' upright, 'l' turned): the page
// rows of the case's program in their order (the rows every program shares
// left out), each with its page count.
std::vector<std::pair<int, int>> printed_rows(const std::string& pages, char orientation) {
  std::vector<std::pair<int, int>> rows;
  std::istringstream lines(pages);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string head, turned;
    int number = 0, row = -1;
    if (!(words >> head >> turned >> number >> row) || head != "page" || turned[0] != orientation) continue;
    if (row == 7 || row == 10 || row == 11) continue;
    if (rows.empty() || rows.back().first != row) rows.emplace_back(row, 0);
    ++rows.back().second;
  }
  return rows;
}

// The comma-grouped figures ("1,485,947") the printed pages of one
// orientation show, on the program's own rows (those of `only`, when given).
std::set<std::string> printed_figures(const std::string& pages, char orientation, const std::set<int>& only = {}) {
  std::set<std::string> figures;
  static const std::regex figure(R"(\d{1,3}(,\d{3})+)");
  std::istringstream lines(pages);
  bool counted = false;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string head, turned;
    int number = 0, row = -1;
    if (words >> head >> turned >> number >> row && head == "page") {
      counted = turned[0] == orientation && row != 7 && row != 10 && row != 11 && (only.empty() || only.count(row));
    } else if (counted && head == "T") {
      for (std::sregex_iterator f(line.begin(), line.end(), figure), end; f != end; ++f) figures.insert(f->str());
    }
  }
  return figures;
}

int page_total(const std::vector<std::pair<int, int>>& rows) {
  int total = 0;
  for (const auto& row : rows) total += row.second;
  return total;
}

// Costs and Returns, Life Income Projections (a couple's estates, year
// tables, graphs and box-and-arrow diagrams; a named donor's estate beside
// her sister's in present values) and Lead Trust Projections in a 14-point
// presentation font (the lead trusts at 14.3, below): each program's pages
// written as RTF, Word and WordPerfect documents take as many pages as the
// printer prints upright, counted by the program and shown by LibreOffice,
// each page with its footer's disclaimer, every comma-grouped figure of the
// printed pages there. A diagram page's footer once went on alone to a page
// of its own (in all three when the diagram's area ran past the footer's
// top under many lines of assumptions, in Word and WordPerfect on other
// diagram pages). Documents are upright whatever orientation the pages are
// printed in: with landscape chosen for every kind of page (where the
// printer prints more pages) the same documents are written.
TEST_F(WordProcessorPages, ProjectionDocumentsInTheLargestFontTakeThePrintedPages) {
  struct program_case {
    const char* name;
    const char* file;  // in the page cases folder
    int program;
    const char* size;  // the font's, tenths of a point
    bool turned_too;   // also written with landscape chosen
    // The page rows written, when not every printed one: the others are
    // those of a case before it, read as it reads them.
    std::set<int> only = {};
  };
  // The named donor's own pages: her estate beside her sister's, and the
  // diagrams under their many lines of assumptions.
  // The lead trusts at 14.3 points, as the font window's 14 points lay out:
  // "Total Income Tax Paid Over Term by Donor" goes on on a second line
  // there, which the documents once left out, a page fewer than printed.
  // The wealth replacement case's own pages: its Taxation Schedule, whose
  // table font steps down in print but keeps the page's line (print once
  // measured the page's foot in lines of the smaller font and took a third
  // page per plan), the Unitrust Makeup and Wealth Replacement Analyses.
  const program_case cases[] = {{"returns", "returns_trusts", 1, "140", true},
                                {"estates", "estate_married", 2, "140", false},
                                {"donor_named", "every_page_donor_name", 2, "140", false, {19, 20, 30, 31, 32, 33}},
                                {"lead", "diagram_lead_0", 3, "143", false},
                                {"wealth_replacement", "every_page_wealth_replacement", 2, "140", false, {23, 24, 25}}};
  const std::string dir = fresh_folder("largest_font_programs");
  std::map<std::string, int> printed;
  std::map<std::string, std::set<std::string>> figures;
  std::vector<std::string> names;
  for (const program_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string layout = printed_pages(dir + "print_" + c.name, c.file, c.size);
    std::vector<std::pair<int, int>> rows = printed_rows(layout, 'p');
    if (!c.only.empty())
      std::erase_if(rows, [&](const std::pair<int, int>& row) { return c.only.count(row.first) == 0; });
    ASSERT_EQ(rows.size(), c.only.empty() ? rows.size() : c.only.size());
    ASSERT_FALSE(rows.empty()) << read_text(dir + "print_" + c.name + ".log");
    std::string base = read_text(std::string(VLM_PAGE_CASES) + "/" + c.file + ".txt");
    base =
        std::regex_replace(base,
                           std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"), "");
    {
      std::ofstream selection(dir + "case.txt");
      selection << base;
      for (std::size_t i = 0; i < rows.size(); ++i)
        selection << "totlist.chart_format[" << c.program * 20 + static_cast<int>(i) << "]=" << rows[i].first << "\n";
      selection << "totlist.num_charts[" << c.program << "]=" << rows.size() << "\ntotlist.num_text=0\n";
    }
    const int pages = page_total(rows);
    ::setenv("VLM_PROBE_FONT_SIZE", c.size, 1);
    for (const char* kind : {"rtf", "doc", "wpd"}) {
      const std::string name = std::string(c.name) + "_" + kind + "." + kind;
      std::string log;
      const bool written = write_document(VLM_PAGES_PROBE, dir, name, log);
      std::smatch m;
      EXPECT_TRUE(written && std::regex_search(log, m, std::regex(R"(chart_pages=(\d+))"))) << log;
      if (!m.empty()) EXPECT_EQ(std::stoi(m[1]), pages) << name << ": the program's pages, printed " << pages;
      names.push_back(name);
      printed[name] = pages;
      figures[name] = printed_figures(layout, 'p', c.only);
      if (!c.turned_too) continue;
      const std::string turned = std::string(c.name) + "_turned." + kind;
      ::setenv("VLM_PROBE_ORIENTATION", "landscape", 1);
      EXPECT_TRUE(write_document(VLM_PAGES_PROBE, dir, turned, log)) << log;
      ::unsetenv("VLM_PROBE_ORIENTATION");
      EXPECT_EQ(read_text(dir + turned), read_text(dir + name)) << turned << ": written otherwise than upright";
    }
    ::unsetenv("VLM_PROBE_FONT_SIZE");
    if (c.turned_too)
      EXPECT_GT(page_total(printed_rows(layout, 'l')), pages) << "the turned pages the documents do not follow";
  }

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    SCOPED_TRACE(pdf);
    const int shown = pdf_pages(pdf);
    EXPECT_EQ(shown, printed[name]);
    std::string whole;
    for (int page = 1; page <= shown; ++page) {
      const std::string text = std::regex_replace(page_text(pdf, page), std::regex(R"(\s+)"), " ");
      EXPECT_NE(text.find("illustration purposes"), std::string::npos) << "the footer of page " << page;
      EXPECT_NE(text.find("These calculations"), 0u) << "a footer alone on page " << page;
      whole += text;
    }
    EXPECT_GT(figures[name].size(), 10u);
    for (const std::string& figure : figures[name])
      EXPECT_NE(whole.find(figure), std::string::npos) << figure << ", printed, is not in the document";
  }
}
}  // namespace

namespace {
std::string without_blanks(const std::string& text) { return std::regex_replace(text, std::regex(R"(\s+)"), ""); }

// The upright printed pages of page row `row` in the every-page probe's
// pages, each as the line under its "Page n" (blanks left out; "" on a page
// without one).
std::vector<std::string> printed_lines_under_page_number(const std::string& pages, int row) {
  struct placed {
    int top, left;
    std::string text;
  };
  std::vector<std::vector<placed>> texts;
  bool in_row = false;
  std::istringstream lines(pages);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string head, flags;
    words >> head >> flags;
    if (head == "page") {
      int number = 0, page_row = -1;
      words >> number >> page_row;
      in_row = flags == "p" && page_row == row;
      if (in_row) texts.emplace_back();
      continue;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    // The footer's texts (flagged f) are no lines of the body.
    if (!in_row || head != "T" || flags[0] == 'f' || !(words >> left >> top >> right >> bottom)) continue;
    std::string text;
    std::getline(words, text);
    texts.back().push_back({top, left, text});
  }
  std::vector<std::string> under;
  for (std::vector<placed>& page : texts) {
    std::sort(page.begin(), page.end(), [](const placed& a, const placed& b) {
      return std::abs(a.top - b.top) > 3 ? a.top < b.top : a.left < b.left;
    });
    std::vector<std::string> page_lines;
    for (std::size_t k = 0; k < page.size(); ++k) {
      if (k == 0 || std::abs(page[k].top - page[k - 1].top) > 3) page_lines.emplace_back();
      page_lines.back() += without_blanks(page[k].text);
    }
    std::string line;
    for (std::size_t k = 0; k + 1 < page_lines.size() && line.empty(); ++k)
      if (std::regex_match(page_lines[k], std::regex(R"(Page\d+)"))) line = page_lines[k + 1];
    under.push_back(line);
  }
  return under;
}

// The same of each page of a PDF.
std::vector<std::string> document_lines_under_page_number(const std::string& pdf, int pages) {
  std::vector<std::string> under;
  for (int page = 1; page <= pages; ++page) {
    std::istringstream text(page_text(pdf, page, "-layout"));
    std::string line, numbered;
    for (std::string l; std::getline(text, l) && line.empty();) {
      const std::string words = without_blanks(l);
      if (words.empty()) continue;
      if (!numbered.empty()) line = words;
      if (std::regex_match(words, std::regex(R"(Page\d+)"))) numbered = words;
    }
    under.push_back(line);
  }
  return under;
}

// Whether `text`, a paragraph of its own in an RTF file ("\\ql Annuity"),
// is set bold there: the \\plain, \\b and \\b0 before it say; -1 when the
// file has no such paragraph.
int bold_in_rtf(const std::string& rtf, const std::string& text) {
  std::size_t at = std::string::npos;
  for (const char* start : {"\\ql ", "\\qr ", "\\ql \\tab "}) at = std::min(at, rtf.find(start + text + "\r\n"));
  if (at == std::string::npos) return -1;
  static const std::regex style(R"(\\(plain|b0|b)(?![a-z]))");
  int bold = 0;
  const std::string before = rtf.substr(0, at);
  for (std::sregex_iterator w(before.begin(), before.end(), style), end; w != end; ++w) bold = (*w)[1] == "b" ? 1 : 0;
  return bold;
}

// The gift annuities' Summary of Benefits: each row of the RTF document is
// bold where the printed page's is (the "BENEFITS:" block's deduction and
// payment rows) and plain where it is plain. Print once set the payment row
// plain: measuring the note under the rows ahead of them left the note's
// font in force.
TEST_F(WordProcessorPages, SummaryRowsAreBoldInTheDocumentWhereTheyArePrinted) {
  const std::string dir = fresh_folder("summary_bold");
  for (const char* file : {"gift_annuity", "annuity_quarterly", "annuity_two_lives"}) {
    SCOPED_TRACE(file);
    const std::string out = dir + "print_" + file;
    const std::string pages = printed_pages(out, file, "110");
    ASSERT_FALSE(pages.empty()) << read_text(out + ".log");
    std::ofstream(dir + "case.txt")
        << std::regex_replace(read_text(std::string(VLM_PAGE_CASES) + "/" + file + ".txt"),
                              std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"),
                              "")
        << "totlist.chart_format[0]=0\ntotlist.num_charts[0]=1\ntotlist.num_text=0\n";
    std::string log;
    ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, std::string(file) + ".rtf", log)) << log;
    const std::string rtf = read_text(dir + file + ".rtf");
    // The first upright printed page of the Summary (page row 0), its
    // texts: "T <footer><bold> left top right bottom text".
    std::istringstream lines(pages);
    bool summary = false, seen = false;
    int rows = 0, bold_rows = 0;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string head, flags;
      words >> head >> flags;
      if (head == "page") {
        int number = 0, row = -1, part = -1;
        words >> number >> row >> part;
        summary = !seen && flags == "p" && row == 0 && part == 0;
        seen = seen || summary;
        continue;
      }
      int left = 0, top = 0, right = 0, bottom = 0;
      if (!summary || head != "T" || flags[0] == 'f' || !(words >> left >> top >> right >> bottom)) continue;
      std::string text;
      std::getline(words >> std::ws, text);
      const int in_rtf = bold_in_rtf(rtf, text);
      if (in_rtf < 0) continue;
      ++rows;
      bold_rows += in_rtf;
      EXPECT_EQ(in_rtf == 1, flags[1] == 'b')
          << "\"" << text << "\" is " << (flags[1] == 'b' ? "bold" : "plain") << " in print";
    }
    EXPECT_GE(rows, 8) << "the rows found in both";
    EXPECT_GE(bold_rows, 4) << "the deduction and payment rows, label and figure";
  }
}

// Deductions and Benefits pages in a 14-point font whose printed page ends
// early or parts its notes (each page row alone in its case): the RTF, Word
// and WordPerfect documents take the printed pages, each going on under its
// "Page n" with the line the printed page goes on with. The six failing
// options' Comparison of Benefits: a note that the printed page sets on two
// lines takes two in the documents too (they once counted one and began the
// second group's table on a page of its own, after a page of assumptions
// alone). The nine options' Actuarial Calculations are read so in
// DocumentsInALargeFontShowTheProgramsPagesWithTheirFootersWhole.
TEST_F(WordProcessorPages, DeductionPagesBreakInTheDocumentsWherePrintDoes) {
  struct row_case {
    const char* name;
    const char* file;  // in the page cases folder
    int row;
  };
  const row_case cases[] = {{"comparison", "every_page_failing_six", 52}};
  const std::string dir = fresh_folder("deduction_breaks");
  std::map<std::string, std::vector<std::string>> printed;
  std::vector<std::string> names;
  for (const row_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> under =
        printed_lines_under_page_number(printed_pages(dir + "print_" + c.name, c.file, "140"), c.row);
    ASSERT_GE(std::count_if(under.begin(), under.end(), [](const std::string& l) { return !l.empty(); }), 1)
        << read_text(dir + "print_" + std::string(c.name) + ".log");
    std::ofstream(dir + "case.txt")
        << std::regex_replace(read_text(std::string(VLM_PAGE_CASES) + "/" + c.file + ".txt"),
                              std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"),
                              "")
        << "totlist.chart_format[0]=" << c.row << "\ntotlist.num_charts[0]=1\ntotlist.num_text=0\n";
    const std::vector<std::string> kinds = {std::string(c.name) + "_rtf.rtf", std::string(c.name) + "_doc.doc",
                                            std::string(c.name) + "_wpd.wpd"};
    ASSERT_TRUE(write_documents_in_the_largest_font(dir, kinds));
    for (const std::string& name : kinds) printed[name] = under;
    names.insert(names.end(), kinds.begin(), kinds.end());
  }

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    SCOPED_TRACE(pdf);
    const int pages = pdf_pages(pdf);
    ASSERT_EQ(pages, static_cast<int>(printed[name].size()));
    EXPECT_EQ(document_lines_under_page_number(pdf, pages), printed[name]);
  }
}
}  // namespace

namespace {
// The Costs and Returns tables of a case with every kind of option in a
// 14-point font run onto further pages; there each document starts the
// rows it carries on with the options' heads and payout rates, as the
// printed page does (they were once left out, the figures unlabelled), and
// each payout rate stands under its option's caption.
TEST_F(WordProcessorPages, CostsAndReturnsTablesRepeatTheirHeadsOnEveryFurtherPage) {
  const std::string dir = fresh_folder("returns_heads");
  std::ofstream(dir + "case.txt") << read_text(std::string(VLM_PAGE_CASES) + "/returns_every_option.txt");
  const std::vector<std::string> names = {"returns_rtf.rtf", "returns_doc.doc", "returns_wpd.wpd"};
  ASSERT_TRUE(write_documents_in_the_largest_font(dir, names));

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  // A row of the table: its letter in parentheses, or the equivalent rate.
  static const std::regex row(R"(^\s*(\([a-f]\)\s+[A-Z]|Equivalent\b))");
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    SCOPED_TRACE(pdf);
    int continued = 0;
    for (int page = 1, pages = pdf_pages(pdf); page <= pages; ++page) {
      std::istringstream text(page_text(pdf, page, "-layout"));
      bool headed = false, further = false;
      for (std::string line; std::getline(text, line);) {
        further = further || line.find("Page ") != std::string::npos;
        headed = headed || line.find("Payout Rate") != std::string::npos;
        if (!std::regex_search(line, row)) continue;
        EXPECT_TRUE(headed) << "page " << page << ": a row under no heads: " << line;
        continued += further ? 1 : 0;
        break;
      }
    }
    EXPECT_GE(continued, 3) << "the tables' further pages";
    int rows = 0;
    EXPECT_EQ(payout_rows_fault(pdf, rows), "");
  }
}
}  // namespace

namespace {
// The further pages of a PDF's table (a "Page n" line above the rest): each
// goes on right under its "Page n" with the line starting with `heads`, the
// first words of the table's heads. Returns how many there are.
int further_pages_under_heads(const std::string& pdf, const std::string& heads) {
  static const std::regex page_number(R"(^\s*Page \d+\s*$)");
  int further = 0;
  const std::vector<std::string>& pages = page_texts(pdf, "-layout");
  for (std::size_t page = 1; page <= pages.size(); ++page) {
    std::istringstream text(pages[page - 1]);
    bool numbered = false;
    for (std::string line; std::getline(text, line);) {
      if (line.find_first_not_of(" \f") == std::string::npos) continue;
      if (!numbered) {
        numbered = std::regex_match(line, page_number);
        continue;
      }
      ++further;
      const std::string words = std::regex_replace(line, std::regex(R"(\s+)"), " ");
      EXPECT_NE(words.find(heads), std::string::npos) << "page " << page << " goes on under " << line;
      break;
    }
  }
  return further;
}

// The other programs' tables that run onto further pages in a 14-point font
// (each page row alone in its case): every document starts each further
// page of the table with the table's column heads, right under "Page n", as
// the printed page does (they were once left out, the rows unlabelled). The
// installment schedule's documents are read so in TableRowsStandUnderTheirHeadsApart.
TEST_F(WordProcessorPages, TablesRepeatTheirHeadsOnEveryFurtherPage) {
  struct table_case {
    const char* name;
    const char* file;  // in the page cases folder
    int program;
    int row;            // the page row
    const char* heads;  // the first words of the heads, each standing apart
    const char* extra;  // records the case adds
  };
  const table_case cases[] = {
      {"summary", "every_page_estate_couple", 2, 18, "Charitable Charitable", ""},
      {"estate", "every_page_estate_couple", 2, 19, "Credit Shelter", ""},
      // A survey of payouts from 4% to 9% (a range of one rate is one row a plan).
      {"survey", "diagram_lead_0", 3, 38, "Payout Gift Principal", "leadin.askfirst=0.04\nleadin.asklast=0.09\n"},
  };
  const std::string dir = fresh_folder("table_heads");
  std::vector<std::string> names;
  for (const table_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir + "case.txt")
        << std::regex_replace(read_text(std::string(VLM_PAGE_CASES) + "/" + c.file + ".txt"),
                              std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"),
                              "")
        << "totlist.chart_format[" << c.program * 20 << "]=" << c.row << "\ntotlist.num_charts[" << c.program
        << "]=1\ntotlist.num_text=0\n"
        << c.extra;
    const std::vector<std::string> kinds = {std::string(c.name) + "_rtf.rtf", std::string(c.name) + "_doc.doc",
                                            std::string(c.name) + "_wpd.wpd"};
    ASSERT_TRUE(write_documents_in_the_largest_font(dir, kinds));
    names.insert(names.end(), kinds.begin(), kinds.end());
  }

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string pdf = dir + names[k].substr(0, names[k].find('.')) + ".pdf";
    SCOPED_TRACE(pdf);
    EXPECT_GE(further_pages_under_heads(pdf, cases[k / 3].heads), 1) << "the table's further pages";
  }
}
}  // namespace

namespace {
struct boxed_word {
  std::string text;
  double left, top, right, bottom;
};
// The words of a PDF page with their boxes, in reading order.
std::vector<boxed_word> boxed_words(const std::string& pdf, int page) {
  const std::string html = page_text(pdf, page, "-bbox");
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<boxed_word> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return words;
}

// The wealth replacement case's Taxation Schedule (nine columns) in a
// 14-point font, as Word and WordPerfect documents: the table's font steps
// down as printed, so that each head, the year of each row and the total
// row's label stand apart from their neighbours (they once ran together),
// every year in one size (WordPerfect once set its widest rows smaller),
// on every page of the table.
TEST_F(WordProcessorPages, TaxationScheduleInALargeFontKeepsItsColumnsApart) {
  const std::string dir = fresh_folder("taxation_large");
  {
    std::ofstream c(dir + "case.txt");
    c << std::regex_replace(read_text(std::string(VLM_PAGE_CASES) + "/every_page_wealth_replacement.txt"),
                            std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"), "")
      << "totlist.chart_format[40]=23\ntotlist.num_charts[2]=1\ntotlist.num_text=0\n";
  }
  const std::vector<std::string> names = {"taxation_doc.doc", "taxation_wpd.wpd"};
  ASSERT_TRUE(write_documents_in_the_largest_font(dir, names));

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  static const std::regex year(R"(20\d\d)");
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    SCOPED_TRACE(pdf);
    const int pages = pdf_pages(pdf);
    ASSERT_EQ(pages, 4) << "two pages for each of the two plans";
    int totals = 0;
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const std::vector<boxed_word> words = boxed_words(pdf, page);
      std::set<std::string> texts;
      for (const boxed_word& w : words) texts.insert(w.text);
      for (const char* head : {"Before-Tax", "Ordinary", "Qualified", "Capital", "Tax-Free", "After-Tax", "YR"})
        EXPECT_TRUE(texts.count(head)) << head << ", a head of its own";
      totals += static_cast<int>(texts.count("TOT"));
      std::set<long> year_heights;
      int rows = 0;
      for (const boxed_word& y : words) {
        if (!std::regex_match(y.text, year) || y.left > 60) continue;
        ++rows;
        year_heights.insert(std::lround((y.bottom - y.top) * 10));
        // The first figure after it on its line.
        const boxed_word* next = nullptr;
        for (const boxed_word& w : words)
          if (std::abs(w.top - y.top) < 2 && w.left > y.left && (next == nullptr || w.left < next->left)) next = &w;
        ASSERT_NE(next, nullptr) << y.text;
        EXPECT_GT(next->left - y.right, 4) << y.text << " " << next->text;
      }
      EXPECT_GE(rows, 10);
      EXPECT_EQ(year_heights.size(), 1u) << "the years in one size";
    }
    EXPECT_EQ(totals, 2) << "each plan's total row, its label apart";
  }
}
}  // namespace

namespace {
// Tables of the RTF document (and the installment schedule of the Word and
// WordPerfect ones) in a 14-point font (the lead trusts at 14.3),
// as LibreOffice sets them: every word of a row ends where a word of the
// table's last head line ends, so each figure stands under its head, on
// the table's further page too (WordPerfect's rows once stood five
// columns right of the heads repeated there), the bold total row's too. The
// installment bargain sale schedule is set by tab stops (its rows once
// stood out of line with their heads); the lead trusts' plan heads and the
// payout survey are column sections (the heads once stood one column left
// of their figures, and a rate such as "0%" was split over two columns).
TEST_F(WordProcessorPages, TableRowsStandUnderTheirHeadsApart) {
  struct table_case {
    const char* name;
    const char* file;       // in the page cases folder
    const char* selection;  // the pages written
    const char* size;       // the font's, tenths of a point
    int pages;              // checked, from the first (each with the heads)
    const char* heads;      // the first words of the heads' last line
    const char* rows;       // the first word of each row checked
    const char* kind = ".rtf";
    // The first words of the heads each further page goes on with right
    // under its "Page n", as printed (once left out, the rows unlabelled).
    const char* repeated = nullptr;
  };
  const table_case cases[] = {
      {"installment", "sheet_installment_sale", "totlist.chart_format[0]=0\ntotlist.num_charts[0]=1\n", "140", 2,
       "Date Amount", R"((\d+/\d+/\d{4}|Total)\S*)", ".rtf", "Payment Payment Capital"},
      // Word and WordPerfect set the schedule by tab stops too, in the smaller
      // font of the printed page (a wide figure once ran into the next).
      {"installment_doc", "sheet_installment_sale", "totlist.chart_format[0]=0\ntotlist.num_charts[0]=1\n", "140", 2,
       "Date Amount", R"((\d+/\d+/\d{4}|Total)\S*)", ".doc", "Payment Payment Capital"},
      {"installment_wpd", "sheet_installment_sale", "totlist.chart_format[0]=0\ntotlist.num_charts[0]=1\n", "140", 2,
       "Date Amount", R"((\d+/\d+/\d{4}|Total)\S*)", ".wpd", "Payment Payment Capital"},
      {"lead_benefits", "diagram_lead_0", "totlist.chart_format[60]=34\ntotlist.num_charts[3]=1\n", "143", 1,
       "Trust Trust", R"(Principal|Average|Gift|Taxable)"},
      {"lead_summary", "diagram_lead_0", "totlist.chart_format[60]=35\ntotlist.num_charts[3]=1\n", "143", 1,
       "Trust Trust", R"(Principal|Benefit|Total)"},
      // Payouts from 4% to 9% (a range of one rate is one row a plan).
      {"lead_survey", "diagram_lead_0",
       "totlist.chart_format[60]=38\ntotlist.num_charts[3]=1\nleadin.askfirst=0.04\nleadin.asklast=0.09\n", "143", 1,
       "Charity Deduction", R"(\d+(\.\d+)?%)"},
  };
  const std::string dir = fresh_folder("rtf_table_heads");
  std::vector<std::string> names;
  for (const table_case& c : cases) {
    const std::string name = std::string(c.name) + c.kind;
    std::ofstream(dir + "case.txt")
        << std::regex_replace(read_text(std::string(VLM_PAGE_CASES) + "/" + c.file + ".txt"),
                              std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"),
                              "")
        << c.selection << "totlist.num_text=0\n";
    ::setenv("VLM_PROBE_FONT_SIZE", c.size, 1);
    std::string log;
    EXPECT_TRUE(write_document(VLM_PAGES_PROBE, dir, name, log)) << log;
    ::unsetenv("VLM_PROBE_FONT_SIZE");
    names.push_back(name);
  }
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const table_case& c : cases) {
    SCOPED_TRACE(c.name);
    int rows = 0;
    for (int page = 1; page <= c.pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      // Each line's words from left to right (a column section's come column by column).
      auto lines = placed_lines(dir + c.name + ".pdf", page);
      for (auto& line : lines)
        std::sort(line.begin(), line.end(), [](const placed_word& a, const placed_word& b) { return a.left < b.left; });
      const std::vector<placed_word>* heads = line_starting(lines, c.heads);
      ASSERT_NE(heads, nullptr);
      const auto under_a_head = [&](const placed_word& w) {
        return std::any_of(heads->begin(), heads->end(),
                           [&](const placed_word& h) { return std::abs(h.right - w.right) < 1.5; });
      };
      // A figure, a rate or a date (not a label's "20").
      static const std::regex figure(R"([-$\d][\d,./%$-]*[,./%$][\d,./%$-]*)");
      for (const auto& line : lines) {
        if (line.empty() || !std::regex_match(line[0].text, std::regex(c.rows))) continue;
        ++rows;
        std::string text;
        for (const placed_word& w : line) text += w.text + " ";
        for (const placed_word& w : line)
          if (std::regex_match(w.text, figure))
            EXPECT_TRUE(under_a_head(w)) << "\"" << w.text << "\" stands under no head: " << text;
        // Each word a blank at least from the next (a wide figure once ran
        // into the next column's, 1.5 pt apart, and RTF's did until it took
        // the printed page's smaller font too).
        for (std::size_t i = 1; i < line.size(); ++i)
          EXPECT_GE(line[i].left - line[i - 1].right, 3.0) << line[i - 1].text << " " << line[i].text << " in " << text;
        // Nor do two texts run into one word ("Total$120,000.00").
        static const std::regex run_together(R"(.*([A-Za-z][$\d]|\.\d\d[-$\d]).*)");
        for (const placed_word& w : line)
          EXPECT_FALSE(std::regex_match(w.text, run_together)) << "\"" << w.text << "\" in " << text;
        // A row keeps its figures on its line (the installment schedule's
        // opening balance, alone under empty cells, once went under its date
        // in Word).
        EXPECT_GE(line.size(), 2u) << text;
      }
    }
    EXPECT_GE(rows, 3);
    if (c.repeated != nullptr)
      EXPECT_GE(further_pages_under_heads(dir + c.name + ".pdf", c.repeated), 1) << "the table's further pages";
  }
}
}  // namespace

namespace {
// The columns at which a text's lines start, "" lines left out.
std::vector<std::pair<std::size_t, std::string>> starts_of(const std::string& text) {
  std::vector<std::pair<std::size_t, std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (const auto at = line.find_first_not_of(" \f"); at != std::string::npos) lines.emplace_back(at, line.substr(at));
  return lines;
}

// The letter's and the disclosure statement's paragraphs begin with the
// first-line indent print gives them ("Option 1:" five columns in from the
// lines under it; the statement's first, after the blank lines under its
// title, too) in the Word and WordPerfect documents as LibreOffice shows
// them, and in the Word document as antiword reads it; the greeting's
// paragraph keeps its lines together.
TEST_F(WordProcessorPages, LetterParagraphsKeepTheirFirstLineIndent) {
  const std::string dir = fresh_folder("letter_indents");
  std::string base = read_text(std::string(VLM_PAGE_CASES) + "/eight_options.txt");
  base = std::regex_replace(base, std::regex(R"(totlist\.num_charts.*\n|optlist\.num_options=.*\n)"), "");
  std::ofstream(dir + "case.txt")
      << base << "optlist.num_options=4\ntotlist.num_charts[0]=1\n"
      << "totlist.chart_format[0]=11\ntotlist.num_text=2\ntotlist.text_format[0]=0\ntotlist.text_format[1]=1\n";
  const std::vector<std::string> names = {"letter_doc.doc", "letter_wpd.wpd"};
  for (const std::string& name : names) {
    std::string log;
    ASSERT_TRUE(write_document(VLM_PROJECTION_PROBE, dir, name, log)) << log;
  }
  std::vector<std::pair<std::string, std::string>> readings = {
      {"antiword", test_support::run("antiword '" + dir + "letter_doc.doc' 2>&1")}};
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    readings.emplace_back(name, test_support::run("pdftotext -layout '" + pdf + "' - 2>/dev/null"));
  }
  for (const auto& [reader, text] : readings) {
    const auto lines = starts_of(text);
    int indented = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::string& line = lines[i].second;
      const bool option = line.rfind("Option ", 0) == 0 || line.rfind("This statement", 0) == 0,
                 greeting = line.rfind("Thank", 0) == 0;
      if (!option && !greeting) continue;
      indented += option ? 1 : 0;
      const std::size_t first = lines[i].first, next = lines[i + 1].first;
      if (option)
        EXPECT_GE(first, next + 3) << reader << ":\n" << lines[i].second << "\n" << lines[i + 1].second;
      else
        EXPECT_EQ(first, next) << reader << ":\n" << lines[i].second << "\n" << lines[i + 1].second;
    }
    EXPECT_EQ(indented, 6) << reader << "\n" << text;
  }
}
}  // namespace

namespace {
// The disclosure statement's centred title and organization name stand in
// the middle of the page's text in the RTF, Word and WordPerfect documents
// as LibreOffice shows them, as on the printed page (WordPerfect's once
// stood the block's margin, eight columns, right of it; RTF's centred on
// the printed line's 72 columns, 48 points left of its paragraphs' middle).
TEST_F(WordProcessorPages, DisclosureTitleStandsInTheMiddleOfThePage) {
  const std::string dir = fresh_folder("disclosure_title");
  std::string base = read_text(std::string(VLM_PAGE_CASES) + "/eight_options.txt");
  base = std::regex_replace(base, std::regex(R"(totlist\.num_charts.*\n|optlist\.num_options=.*\n)"), "");
  std::ofstream(dir + "case.txt") << base << "optlist.num_options=4\ntotlist.num_charts[0]=1\n"
                                  << "totlist.chart_format[0]=11\ntotlist.num_text=1\ntotlist.text_format[0]=1\n";
  const std::vector<std::string> names = {"disclosure_rtf.rtf", "disclosure_doc.doc", "disclosure_wpd.wpd"};
  for (const std::string& name : names) {
    std::string log;
    ASSERT_TRUE(write_document(VLM_PROJECTION_PROBE, dir, name, log)) << log;
  }
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    SCOPED_TRACE(pdf);
    int titles = 0;
    for (int page = 1; page <= pdf_pages(pdf); ++page) {
      const std::vector<boxed_word> words = boxed_words(pdf, page);
      const auto title =
          std::find_if(words.begin(), words.end(), [](const boxed_word& w) { return w.text == "DISCLOSURE"; });
      if (title == words.end()) continue;
      ++titles;
      // The page's text from its leftmost to its rightmost word (the
      // footer's lines reach both margins).
      double left = 1e9, right = 0, title_right = 0;
      for (const boxed_word& w : words) {
        left = std::min(left, w.left);
        right = std::max(right, w.right);
        if (std::abs(w.top - title->top) < 2) title_right = std::max(title_right, w.right);
      }
      EXPECT_NEAR((title->left + title_right) / 2, (left + right) / 2, 6.0)
          << "title from " << title->left << " to " << title_right << ", text " << left << " to " << right;
    }
    EXPECT_EQ(titles, 1);
  }
}

// The dark pixels inside a word's box, the page drawn at 100 pixels an inch:
// none where the word is in the page's text but cut off the picture.
long dark_pixels_in(const documents::page_pixels& pixels, const boxed_word& w) {
  long dark = 0;
  for (long y = std::lround(w.top * 100 / 72); y < std::min(pixels.height, std::lround(w.bottom * 100 / 72)); ++y)
    for (long x = std::lround(w.left * 100 / 72); x < std::min(pixels.width, std::lround(w.right * 100 / 72)); ++x) {
      const unsigned char* p = pixels.at(x, y);
      if (p[0] + p[1] + p[2] < 300) ++dark;
    }
  return dark;
}

// Three options' Costs and Returns graphs of a turned presentation in a
// 14-point font, written (upright) as RTF, Word and WordPerfect documents and
// read by LibreOffice: the three titles stand in one size, each graph stands
// whole (RTF cut it at the width of the footer's first column, the section
// that followed the picture taking its paragraph in), and the footer's rate
// line stands whole under the graph (WordPerfect let it flow up beside a
// picture narrower than the page's text).
TEST_F(WordProcessorPages, GraphPagesShowTheGraphWholeAndTheFooterUnderIt) {
  const std::string dir = fresh_folder("graph_pages");
  std::ofstream(dir + "case.txt") << read_text(std::string(VLM_PAGE_CASES) + "/returns_quarterly_three.txt")
                                  << "totlist.chart_format[20]=15\ntotlist.chart_format[21]=16\n"
                                     "totlist.chart_format[22]=17\ntotlist.num_charts[1]=3\n";
  const std::vector<std::string> names = {"graphs_rtf.rtf", "graphs_doc.doc", "graphs_wpd.wpd"};
  ::setenv("VLM_PROBE_ORIENTATION", "landscape", 1);
  ::setenv("VLM_PROBE_FONT_SIZE", "140", 1);
  for (const std::string& name : names) {
    std::string log;
    const bool written = write_document(VLM_PAGES_PROBE, dir, name, log);
    EXPECT_TRUE(written) << log;
    EXPECT_NE(log.find("chart_pages=3"), std::string::npos) << log;
  }
  ::unsetenv("VLM_PROBE_ORIENTATION");
  ::unsetenv("VLM_PROBE_FONT_SIZE");

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const std::string& name : names) {
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    ASSERT_EQ(pdf_pages(pdf), 3) << pdf;
    double title_height = 0;
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE(name + " page " + std::to_string(page));
      const std::vector<boxed_word> words = boxed_words(pdf, page);
      // The titles, the page's tallest words, in one size: a long one has
      // its line to itself (WordPerfect set it smaller, as if the blanks
      // after it were a text it ran into).
      double tallest = 0;
      for (const boxed_word& w : words) tallest = std::max(tallest, w.bottom - w.top);
      if (page == 1) title_height = tallest;
      EXPECT_NEAR(tallest, title_height, 0.5) << "the title's size";
      // The third bar's name under the plot (the lowest "(3)"; the legend has one too).
      const boxed_word* bar = nullptr;
      for (const boxed_word& w : words)
        if (w.text == "(3)" && (bar == nullptr || w.top > bar->top)) bar = &w;
      ASSERT_NE(bar, nullptr);
      EXPECT_GT(dark_pixels_in(documents::pdf_page_pixels(pdf, page, 100), *bar), 5) << "the graph is cut";
      const auto rate =
          std::find_if(words.begin(), words.end(), [](const boxed_word& w) { return w.text == "Discount"; });
      ASSERT_NE(rate, words.end());
      EXPECT_GT(rate->top, bar->bottom) << "the footer's rate line beside the graph";
      std::string line;
      for (const boxed_word& w : words)
        if (std::abs(w.top - rate->top) < 1) line += (line.empty() ? "" : " ") + w.text;
      EXPECT_EQ(line, "IRS Discount Rate is 5%, Table 2010CM");
    }
  }
}
}  // namespace

namespace {
// A lead trust's presentation of two pages of text and the two pages of its
// pictured summary ("Summary of Benefits - Numbers" and "- How"), written as
// RTF, Word and WordPerfect documents and read by LibreOffice: a picture's
// page has its title and its footer where the pages of text have theirs.
// The footers of pages of text stand within a footer's line of one another
// (the rate line's top to the disclaimer's), where the blank lines counted
// over them leave them. The picture ran down to the footer's top, and its
// footer stood up to two footer lines lower in Word and WordPerfect; in RTF
// the picture's title stood two lines higher.
TEST_F(WordProcessorPages, APicturesTitleAndFooterStandWhereAPageOfTextsDo) {
  const std::string dir = fresh_folder("picture_footers");
  std::ofstream(dir + "case.txt") << read_text(std::string(VLM_PAGE_CASES) + "/every_page_lead_zeroed_out.txt")
                                  << "totlist.chart_format[60]=34\ntotlist.chart_format[61]=35\n"
                                     "totlist.chart_format[62]=43\ntotlist.chart_format[63]=44\n"
                                     "totlist.num_charts[3]=4\ntotlist.num_text=0\n";
  const std::vector<std::string> names = {"lead_rtf.rtf", "lead_doc.doc", "lead_wpd.wpd"};
  for (const std::string& name : names) {
    std::string log;
    ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, name, log)) << log;
    ASSERT_NE(log.find("chart_pages=4"), std::string::npos) << log;
  }
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    ASSERT_EQ(pdf_pages(pdf), 4);
    // Page by page: the title's top (the page's first word), the footer's
    // top (its lowest "These", the disclaimer's first word) and the
    // footer's line (from its rate line's "IRS" to that "These").
    const auto disclaimers = documents::word_tops(pdf, "These"), rates = documents::word_tops(pdf, "IRS");
    ASSERT_EQ(disclaimers.size(), 4u);
    ASSERT_EQ(rates.size(), 4u);
    std::vector<double> titles, footers, lines;
    for (int page = 1; page <= 4; ++page) {
      const auto at = static_cast<std::size_t>(page - 1);
      const std::vector<boxed_word> words = boxed_words(pdf, page);
      ASSERT_FALSE(words.empty() || disclaimers[at].empty() || rates[at].empty()) << "page " << page;
      titles.push_back(words.front().top);
      footers.push_back(*std::max_element(disclaimers[at].begin(), disclaimers[at].end()));
      lines.push_back(footers.back() - *std::max_element(rates[at].begin(), rates[at].end()));
    }
    const double text_title = (titles[0] + titles[1]) / 2, text_footer = (footers[0] + footers[1]) / 2;
    for (std::size_t page = 2; page < 4; ++page) {
      EXPECT_NEAR(titles[page], text_title, lines[page] / 2) << "the title of page " << page + 1;
      EXPECT_NEAR(footers[page], text_footer, lines[page]) << "the footer of page " << page + 1;
    }
  }
}
}  // namespace

namespace {
// Nine options' deduction tables (each group of three under its heads and
// their rules: the Charitable and Percentage Deductions fill their pages),
// their Non-Charitable Interests and the three pages of the deduction bar
// graph, written as RTF, Word and WordPerfect documents and read by
// LibreOffice: the footers of the graph pages and of the page of text with
// room to spare stand within a footer's line of one another, and the full
// pages' within a footer's line of that page of text's, as the printed
// pages' stand alike. A full page's footer stood 17-18 points lower than
// that page's in Word and WordPerfect, 26 in RTF: the blank line under a
// full page's last line took its whole height past the footer's top, RTF's
// footer stood a line above its top, where a full page's last line is, and
// RTF set the notes' smaller lines in the page's full line. Earlier,
// each rule took a line of its own in the documents, where the program
// draws it between two lines: a page's lines ran lower by half a line a
// rule, its footer with them (the graph pages' footers 2-9 points above the
// tables' pages', and the full pages' text into the footer's room, their
// footers about 50 points low); the blank lines over a footer fell in whole
// lines, leaving it one to two lines above its top.
TEST_F(WordProcessorPages, TablePagesWithRulesKeepTheirFootersWhereTheGraphPagesDo) {
  const std::string dir = fresh_folder("rule_footers");
  std::ofstream(dir + "case.txt") << read_text(std::string(VLM_PAGE_CASES) + "/every_page_nine_options.txt")
                                  << "totlist.chart_format[0]=1\ntotlist.chart_format[1]=2\n"
                                     "totlist.chart_format[2]=5\ntotlist.chart_format[3]=8\n"
                                     "totlist.num_charts[0]=4\ntotlist.num_text=0\n";
  const std::vector<std::string> names = {"rules_rtf.rtf", "rules_doc.doc", "rules_wpd.wpd"};
  for (const std::string& name : names) {
    std::string log;
    ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, name, log)) << log;
    ASSERT_NE(log.find("chart_pages=6"), std::string::npos) << log;
  }
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    ASSERT_EQ(pdf_pages(pdf), 6);
    ASSERT_NE(page_text(pdf, 3).find("Non-Charitable Interests"), std::string::npos);
    // Page by page the footer's top (its lowest "These", the disclaimer's
    // first word) and its line (from the rate line's "IRS" to that "These").
    const auto disclaimers = documents::word_tops(pdf, "These"), rates = documents::word_tops(pdf, "IRS");
    ASSERT_EQ(disclaimers.size(), 6u);
    ASSERT_EQ(rates.size(), 6u);
    std::vector<double> footers, lines;
    for (std::size_t page = 0; page < 6; ++page) {
      ASSERT_FALSE(disclaimers[page].empty() || rates[page].empty()) << "page " << page + 1;
      footers.push_back(*std::max_element(disclaimers[page].begin(), disclaimers[page].end()));
      lines.push_back(footers.back() - *std::max_element(rates[page].begin(), rates[page].end()));
    }
    const double graphs = (footers[3] + footers[4] + footers[5]) / 3;
    for (std::size_t page = 3; page < 6; ++page)
      EXPECT_NEAR(footers[page], graphs, lines[page] / 2) << "the footer of graph page " << page + 1;
    EXPECT_NEAR(footers[2], graphs, lines[2]) << "the footer of the page of text";
    for (std::size_t page = 0; page < 2; ++page)
      EXPECT_NEAR(footers[page], footers[2], lines[page]) << "the footer of full page " << page + 1;
  }
}
}  // namespace

namespace {
// Costs and Returns of a case with every kind of option, its own pages
// (tables, the assumptions' page and graphs), written as RTF, Word and
// WordPerfect documents and read by LibreOffice: each page's footer stands
// near the others, as the printed pages' do. A row whose first text turned
// the page had begun its columns in RTF, and the footer's blank lines went
// into them: LibreOffice spread them over the row's columns, and the footer
// of the page stood 140-180 points high.
TEST_F(WordProcessorPages, CostsAndReturnsFootersStandAlikeWhereARowTurnsThePage) {
  const std::string dir = fresh_folder("returns_footers");
  std::ofstream(dir + "case.txt") << read_text(std::string(VLM_PAGE_CASES) + "/returns_every_option.txt");
  const std::vector<std::string> names = {"returns_rtf.rtf", "returns_doc.doc", "returns_wpd.wpd"};
  int program_pages = 0;
  for (const std::string& name : names) {
    std::string log;
    ASSERT_TRUE(write_document(VLM_PAGES_PROBE, dir, name, log)) << log;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(chart_pages=(\d+))"))) << log;
    program_pages = std::stoi(m[1]);
  }
  ASSERT_GE(program_pages, 5);
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  ASSERT_TRUE(convert_to_pdf(dir, names)) << read_text(dir + "convert.log");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string pdf = dir + name.substr(0, name.find('.')) + ".pdf";
    ASSERT_EQ(pdf_pages(pdf), program_pages);
    // Each page's footer top (its lowest "These") and line (from the rate
    // line's "IRS" to that "These").
    const auto disclaimers = documents::word_tops(pdf, "These"), rates = documents::word_tops(pdf, "IRS");
    std::vector<double> footers;
    double line = 0;
    for (std::size_t page = 0; page < disclaimers.size(); ++page) {
      ASSERT_FALSE(disclaimers[page].empty() || rates[page].empty()) << "page " << page + 1;
      footers.push_back(*std::max_element(disclaimers[page].begin(), disclaimers[page].end()));
      line = std::max(line, footers.back() - *std::max_element(rates[page].begin(), rates[page].end()));
    }
    std::vector<double> sorted = footers;
    std::sort(sorted.begin(), sorted.end());
    const double middle = sorted[sorted.size() / 2];
    for (std::size_t page = 0; page < footers.size(); ++page)
      EXPECT_NEAR(footers[page], middle, 3 * line) << "the footer of page " << page + 1;
  }
}
}  // namespace
