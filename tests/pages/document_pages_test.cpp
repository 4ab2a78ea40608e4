// A rich presentation of each of the four programs (tables, graphs, diagrams
// and narratives) saved by the probes as Save Chart File saves it, in every
// kind: plain text, RTF, Word, WordPerfect and Excel. LibreOffice turns each
// document into a PDF, as a gift officer or donor would open it: the PDF
// holds every page heading of the presentation in order, and a word
// processor's document takes as many pages as the program prints; read by
// xlrd, each figure of the workbook stands in its heading's column, and each
// row of a table's sheet holds the figures of its line of the chart file.
//
// The page headings are the first line of each page of the plain-text chart
// file, whose pages are those the program counted. A workbook holds the table
// and graph pages only (no narrative or diagram), and a page the printer
// continues on the next stays one sheet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "output/page_table.h"
#include "pages/workbook_columns.h"
#include "platform/system.h"
#include "support/libreoffice.h"
#include "support/run_command.h"

namespace {
namespace fs = std::filesystem;

using test_support::have;
using test_support::read_text;

// Runs of blanks and line ends as one blank, none at the ends.
std::string squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (!blank)
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> split_pages(const std::string& text) {
  std::vector<std::string> pages;
  std::size_t at = 0;
  for (std::size_t ff; (ff = text.find('\f', at)) != std::string::npos; at = ff + 1)
    pages.push_back(text.substr(at, ff - at));
  if (text.find_first_not_of(" \r\n", at) != std::string::npos) pages.push_back(text.substr(at));
  return pages;
}

// A page's heading: its first line that holds a letter.
std::string heading_of(const std::string& page) {
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);)
    for (const char c : line)
      if (std::isalpha(static_cast<unsigned char>(c))) return squeezed(line);
  return "";
}

struct program_case {
  const char* name;
  int program;
  const char* probe;
  const char* file;       // in the page cases folder
  std::vector<int> rows;  // the selected page rows, in order
  const char* more;       // assignments after the case's own
};

std::ostream& operator<<(std::ostream& out, const program_case& c) { return out << c.name; }

// Each program's own rows, its diagrams in the configured (picture) style,
// and the Narratives: a letter and a disclosure statement.
// clang-format off
const program_case program_cases[] = {
    // Annuity trust, unitrusts of 5% and 6%, gift annuity: Summary of
    // Benefits, Dollar Deductions, Comparison of Benefits, the bar graph,
    // the How It Works diagrams.
    {"DeductionsAndBenefits", 0, VLM_PROJECTION_PROBE, "eight_options", {0, 1, 52, 8, 53, 11},
     "optlist.num_options=4\n"},
    // Unitrust and annuity trust: the three returns as tables and graphs.
    {"CostsAndReturns", 1, VLM_PROJECTION_PROBE, "returns_trusts", {12, 13, 14, 15, 16, 17, 11}, ""},
    // A married couple's unitrust: summary, estates, year tables, graphs and
    // the Numbers and How It Works diagrams.
    {"LifeIncomeProjections", 2, VLM_PROJECTION_PROBE, "estate_married",
     {18, 19, 20, 21, 22, 23, 54, 27, 28, 29, 45, 46, 11}, ""},
    // A lead annuity trust and a lead unitrust: every table, the graphs and
    // both diagrams.
    {"LeadTrustProjections", 3, VLM_LEAD_PROBE, "diagram_lead_0",
     {34, 35, 36, 37, 38, 55, 56, 39, 40, 41, 43, 44, 11}, ""},
};
// clang-format on

// What LibreOffice does not yet show as the program prints it, each with the
// pages it showed when noted: a Word, RTF or WordPerfect document set with
// LibreOffice's own line heights runs over the program's pages, and a
// continued page ("Page 2") of the program is not a page of its own there.
// A difference that is mended fails the test until its line is taken out.
struct known_difference {
  const char* program;
  const char* kind;   // file ending
  const char* check;  // "pages" or "headings"
  int pages_seen;
};
const std::vector<known_difference> known_differences = {};

const known_difference* known(const std::string& program, const std::string& kind, const std::string& check) {
  for (const known_difference& k : known_differences)
    if (program == k.program && kind == k.kind && check == k.check) return &k;
  return nullptr;
}

class DocumentPages : public ::testing::TestWithParam<program_case> {};

// The headings `expected` found in `text` in their order: the first one
// missing, or "" when all are there.
std::string first_missing(const std::vector<std::string>& expected, const std::string& text) {
  std::size_t at = 0;
  for (const std::string& h : expected) {
    const std::size_t found = text.find(h, at);
    if (found == std::string::npos) return h;
    at = found + h.size();
  }
  return "";
}

TEST_P(DocumentPages, LibreOfficeShowsEveryHeadingInOrderOnThePrintedPages) {
  const program_case& c = GetParam();
  ASSERT_TRUE(have("soffice") && have("pdftotext") && have("pdfinfo"));
  // The process id keeps runs at once (the sanitizer build's shards) apart.
  const std::string dir = ::testing::TempDir() + "document_pages_" + c.name + "_" + std::to_string(::getpid()) + "/";
  fs::remove_all(dir);
  fs::create_directories(dir);

  // The case file with its selection and narratives instead of its own.
  std::string base = read_text(std::string(VLM_PAGE_CASES) + "/" + c.file + ".txt");
  base =
      std::regex_replace(base, std::regex(R"(totlist\.(num_charts|chart_format|num_text|text_format)(\[\d+\])?=.*\n)"),
                         "");
  std::ostringstream selection;
  selection << c.more;
  for (std::size_t i = 0; i < c.rows.size(); ++i)
    selection << "totlist.chart_format[" << c.program * 20 + static_cast<int>(i) << "]=" << c.rows[i] << "\n";
  selection << "totlist.num_charts[" << c.program << "]=" << c.rows.size() << "\n"
            << "totlist.num_text=2\ntotlist.text_format[0]=0\ntotlist.text_format[1]=1\n";
  std::ofstream(dir + "case.txt") << base << selection.str();

  // Distinct names, so that the PDFs of the documents do not meet.
  const std::vector<std::string> kinds = {"txt", "rtf", "doc", "wpd", "xls"};
  std::vector<int> row_pages;
  for (const std::string& kind : kinds) {
    const std::string file = dir + "deck_" + kind + "." + kind;
    const std::string log = file + ".log";
    std::system((std::string(c.probe) + " --chart '" + file + "' '" + dir + "case.txt' > '" + log + "' 2>&1").c_str());
    const std::string out = read_text(log);
    ASSERT_NE(out.find("chart_written=1"), std::string::npos) << out;
    if (kind != "txt") continue;
    static const std::regex counted(R"(pages\[\d+\]=(\d+))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), counted); it != std::sregex_iterator(); ++it)
      row_pages.push_back(std::stoi((*it)[1]));
  }
  ASSERT_EQ(row_pages.size(), c.rows.size());

  // The program's pages, and the headings of all and of the workbook's.
  const std::vector<std::string> chart_pages = split_pages(read_text(dir + "deck_txt.txt"));
  int printed = 0;
  for (const int n : row_pages) printed += n;
  ASSERT_EQ(static_cast<int>(chart_pages.size()), printed) << "the chart file's pages are those counted";
  std::vector<std::string> headings, sheet_headings;
  for (std::size_t r = 0, p = 0; r < c.rows.size(); ++r)
    for (int i = 0; i < row_pages[r]; ++i, ++p) {
      const std::string h = platform::cp1252_to_utf8(heading_of(chart_pages[p]));
      headings.push_back(h);
      const int kind = page_table[c.rows[r]].kind;
      if ((kind == PAGE_TEXT || kind == PAGE_GRAPH) && (i == 0 || h != headings[headings.size() - 2]))
        sheet_headings.push_back(h);
    }
  // Rich: every kind of page is there.
  for (const int kind : {PAGE_TEXT, PAGE_NARRATIVE, PAGE_GRAPH, PAGE_DIAGRAM}) {
    bool seen = false;
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      seen = seen || (page_table[c.rows[r]].kind == kind && row_pages[r] > 0);
    EXPECT_TRUE(seen || (kind == PAGE_DIAGRAM && c.program == 1)) << "page kind " << kind;
  }

  // The table pages alone saved as a workbook: each row holds the figures
  // of its line of the chart file, in their order (a graph's sheet holds
  // the figures it draws, which no line of the chart shows).
  if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") == 0) {
    std::ostringstream tables;
    int count = 0;
    for (const int row : c.rows)
      if (page_table[row].kind == PAGE_TEXT)
        tables << "totlist.chart_format[" << c.program * 20 + count++ << "]=" << row << "\n";
    tables << "totlist.num_charts[" << c.program << "]=" << count << "\n";
    std::ofstream(dir + "tables.txt") << base << c.more << tables.str();
    const std::string file = dir + "tables.xls";
    const std::string save = std::string(c.probe) + " --chart '" + file + "' '" + dir + "tables.txt'";
    std::system((save + " > '" + file + ".log' 2>&1").c_str());
    ASSERT_NE(read_text(file + ".log").find("chart_written=1"), std::string::npos) << read_text(file + ".log");
    const std::string dump = std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " '") + file + "'";
    ASSERT_EQ(std::system((dump + " > '" + file + ".dump' 2>&1").c_str()), 0) << read_text(file + ".dump");
    int checked = 0;
    const std::vector<std::string> off =
        workbook_columns::rows_off_the_chart(workbook_columns::read_dump(read_text(file + ".dump")),
                                             read_text(dir + "deck_txt.txt"), checked);
    EXPECT_GT(checked, 20);
    for (std::size_t k = 0; k < off.size() && k < 10; ++k) ADD_FAILURE() << off[k];
  }

  // One LibreOffice run for the four documents.
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  std::string files;
  for (const std::string& kind : kinds)
    if (kind != "txt") files += " 'deck_" + kind + "." + kind + "'";
  const std::string convert =
      "cd '" + dir + "' && " + test_support::soffice() + " --headless --convert-to pdf" + files + " > convert.log 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0) << read_text(dir + "convert.log");

  std::vector<std::string> noted;
  for (const std::string& kind : kinds) {
    if (kind == "txt") continue;
    SCOPED_TRACE(kind);
    const std::string pdf = dir + "deck_" + kind + ".pdf";
    ASSERT_TRUE(fs::exists(pdf)) << read_text(dir + "convert.log");
    std::smatch m;
    const std::string info = test_support::run("pdfinfo '" + pdf + "' 2>/dev/null");
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")));
    const int pdf_pages = std::stoi(m[1]);
    const std::vector<std::string> pdf_texts = split_pages(test_support::run("pdftotext '" + pdf + "' - 2>/dev/null"));
    std::string whole;
    for (const std::string& t : pdf_texts) whole += squeezed(t) + " ";

    // A known difference that shows is noted; one that no longer shows fails,
    // so that its line is taken out.
    const auto outcome = [&](const char* check, bool right, const std::string& what) {
      const known_difference* k = known(c.name, kind, check);
      if (k == nullptr) {
        EXPECT_TRUE(right) << what;
      } else if (right) {
        ADD_FAILURE() << "mended: take the known difference " << c.name << " " << kind << " " << check
                      << " out of the table";
      } else {
        noted.push_back(kind + " " + check + ": " + what);
      }
    };

    if (kind == "xls") {
      const std::string missing = first_missing(sheet_headings, whole);
      EXPECT_EQ(missing, "") << "a sheet heading missing or out of order";
      // Read by xlrd, each amount and rate stands in its heading's column.
      const std::string dump = dir + "deck_xls.dump";
      if (std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") != 0) continue;
      ASSERT_EQ(std::system(
                    (std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " '") + dir + "deck_xls.xls' > '" + dump + "' 2>&1")
                        .c_str()),
                0)
          << read_text(dump);
      int checked = 0;
      const std::vector<std::string> wrong =
          workbook_columns::misplaced(workbook_columns::read_dump(read_text(dump)), checked);
      EXPECT_GT(checked, 20);
      for (std::size_t k = 0; k < wrong.size() && k < 10; ++k) ADD_FAILURE() << wrong[k];
      continue;
    }
    std::string missing = first_missing(headings, whole);
    // On as many pages as printed, each page holds its own heading.
    if (missing.empty() && pdf_pages == printed)
      for (int p = 0; p < printed && missing.empty(); ++p)
        if (squeezed(pdf_texts[static_cast<std::size_t>(p)]).find(headings[static_cast<std::size_t>(p)]) ==
            std::string::npos)
          missing = headings[static_cast<std::size_t>(p)] + " (on page " + std::to_string(p + 1) + ")";
    outcome("headings", missing.empty(), "heading missing or out of order: '" + missing + "'");
    outcome("pages", pdf_pages == printed,
            std::to_string(pdf_pages) + " PDF pages for the " + std::to_string(printed) + " printed");
  }
  if (!noted.empty() && !HasFailure()) {
    std::string message = "known differences:";
    for (const std::string& n : noted) message += " " + n + ";";
    GTEST_SKIP() << message;
  }
}

INSTANTIATE_TEST_SUITE_P(FourPrograms, DocumentPages, ::testing::ValuesIn(program_cases),
                         [](const ::testing::TestParamInfo<program_case>& info) { return info.param.name; });
}  // namespace
