// The spreadsheet writer: its records byte for byte, the placement of cells
// on the 10-character grid, texts in the workbook's code page, the file saved
// whole or not at all; xlrd (python3-xlrd) reads every workbook back and
// LibreOffice Calc recomputes its sums.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "export/compound_file.h"
#include "export/export_calls.h"
#include "export/export_fixture.h"
#include "export/spreadsheet.h"
#include "shell/numbers.h"
#include "support/golden.h"
#include "support/libreoffice.h"
#include "support/run_command.h"

namespace {
namespace fs = std::filesystem;

struct record {
  std::uint16_t type;
  std::vector<std::uint8_t> body;
};

std::vector<record> records_of(const std::vector<std::uint8_t>& book) {
  std::vector<record> records;
  std::size_t at = 0;
  while (at + 4 <= book.size()) {
    const auto type = static_cast<std::uint16_t>(book[at] | book[at + 1] << 8);
    const std::size_t length = book[at + 2] | book[at + 3] << 8;
    EXPECT_LE(at + 4 + length, book.size()) << "a record runs past the end of the stream";
    records.push_back({type, {book.begin() + at + 4, book.begin() + std::min(book.size(), at + 4 + length)}});
    at += 4 + length;
  }
  EXPECT_EQ(at, book.size());
  return records;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char pair[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X ", b);
    text += pair;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

unsigned u16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }
double f64(const std::vector<std::uint8_t>& b, std::size_t at) {
  double v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using test_support::run;

bool xlrd_available() { return std::system(VLM_XLRD_PYTHON " -c 'import xlrd' >/dev/null 2>&1") == 0; }

// What xlrd reads in the workbook (see xls_dump.py).
std::string xlrd_dump(const std::string& path) {
  return run(std::string(VLM_XLRD_PYTHON " " VLM_XLS_DUMP " '") + path + "' 2>&1");
}

// The streams of a compound file as libgsf's reader finds them.
std::map<std::string, std::vector<std::uint8_t>> streams_of(const std::string& path) {
  std::map<std::string, std::vector<std::uint8_t>> streams;
  const std::string bytes = read_text(path);
  GsfInput* input = gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), FALSE);
  GsfInfile* storage = gsf_infile_msole_new(input, nullptr);
  if (storage != nullptr) {
    for (int i = 0; i < gsf_infile_num_children(storage); ++i) {
      GsfInput* child = gsf_infile_child_by_index(storage, i);
      std::vector<std::uint8_t> data(static_cast<std::size_t>(gsf_input_size(child)));
      if (!data.empty()) gsf_input_read(child, data.size(), data.data());
      streams[gsf_infile_name_by_index(storage, i)] = data;
      g_object_unref(child);
    }
    g_object_unref(storage);
  }
  g_object_unref(input);
  return streams;
}

// The stream "Book" of a saved workbook.
std::vector<std::uint8_t> documents_book(const std::string& path) { return streams_of(path)["Book"]; }

class Spreadsheet : public ExportFixture {
 protected:
  fs::path folder;
  void SetUp() override {
    ExportFixture::SetUp();
    folder = fs::path(::testing::TempDir()) /
             ("xls_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    ExportFixture::TearDown();
    fs::remove_all(folder);
  }
  std::string path(const char* name) const { return (folder / name).string(); }

  // A workbook of one sheet "T" made by the calls, closed; its Book records.
  std::vector<record> workbook(const std::function<void(MS_XL&)>& calls) {
    MS_XL writer(path("t.xls").c_str());
    EXPECT_EQ(writer.OpenDocument(), 1);
    EXPECT_EQ(writer.SetChartName("T"), 1);
    calls(writer);
    EXPECT_EQ(writer.NextLine(), 1);
    EXPECT_EQ(writer.CloseDocument(), 1);
    return records_of(writer.book_bytes());
  }
};

// The cells of a workbook's sheets: type, row, column, cell format.
struct cell {
  std::uint16_t type;
  unsigned row, column, xf;
  bool operator==(const cell&) const = default;
};
std::vector<cell> cells_of(const std::vector<record>& records) {
  std::vector<cell> cells;
  for (const auto& r : records)
    if (r.type == 0x0204 || r.type == 0x0203 || r.type == 0x0406)
      cells.push_back({r.type, u16(r.body, 0), u16(r.body, 2), u16(r.body, 4)});
  return cells;
}
std::ostream& operator<<(std::ostream& out, const cell& c) {
  return out << std::hex << "{0x" << c.type << std::dec << ", row " << c.row << ", column " << c.column << ", XF "
             << c.xf << "}";
}

constexpr std::uint16_t LABEL = 0x0204, NUMBER = 0x0203, FORMULA = 0x0406;
// The cell formats: a block each for left, centred and right cells, of eight
// fonts (plain first) with the same 15 number formats each.
constexpr unsigned formats_per_font = 15, plain_left = 21, plain_centred = plain_left + 8 * formats_per_font,
                   plain_right = plain_centred + 8 * formats_per_font;

TEST_F(Spreadsheet, CellsStandWhereTheirTextsStandOnThePage) {
  // Each case ends with a marker "x" (left, width 10) where the line has got
  // to. A cell holds ten characters of the line: a left text goes to the
  // cell of its first character, a centred one to that of its field's
  // middle, a right one to that of its text's middle; blanks only move
  // along and make no cell.
  // clang-format off
  struct Case {
    const char* what;
    std::function<void(MS_XL&)> calls;
    std::vector<cell> cells;
  } cases[] = {
      {"left, width 30", [](MS_XL& w) { w.AddText("Title", 30, 0); },
       {{LABEL, 0, 0, plain_left}, {LABEL, 0, 3, plain_left}}},
      {"centred, width 30", [](MS_XL& w) { w.AddText("Title", 30, 1); },
       {{LABEL, 0, 1, plain_centred}, {LABEL, 0, 3, plain_left}}},
      {"right, width 30, 7 characters", [](MS_XL& w) { w.AddText("(fixed)", 30, 2); },
       {{LABEL, 0, 2, plain_right}, {LABEL, 0, 3, plain_left}}},
      {"leading blanks of 20", [](MS_XL& w) { w.AddText("  ", 20, 0), w.AddText("Name", 10, 0); },
       {{LABEL, 0, 2, plain_left}, {LABEL, 0, 3, plain_left}}},
      {"blanks of width 0 count their own length", [](MS_XL& w) { w.AddText(std::string(35, ' ').c_str(), 0, 0); },
       {{LABEL, 0, 3, plain_left}}},
      {"a text of width 0 is as wide as its length", [](MS_XL& w) { w.AddText("A long title without a width", 0, 0); },
       {{LABEL, 0, 0, plain_left}, {LABEL, 0, 2, plain_left}}},
      {"a field after the line's start leaves the first cell", [](MS_XL& w) { w.AddText(" ", 4, 0), w.AddText("Tier", 8, 1); },
       {{LABEL, 0, 1, plain_centred}, {LABEL, 0, 2, plain_left}}},
      {"a cell never goes back over the last", [](MS_XL& w) { w.AddText("a", 5, 0), w.AddText("b", 3, 0); },
       {{LABEL, 0, 0, plain_left}, {LABEL, 0, 1, plain_left}, {LABEL, 0, 2, plain_left}}},
      {"bold centred percent, 1 decimal: format 164",
       [](MS_XL& w) { w.SetStyle(10, 1, 0, 0), w.AddNumber(5.5, 2, 10, 1, 1), w.SetStyle(10, 0, 0, 0); },
       {{NUMBER, 0, 0, plain_centred + formats_per_font + 3}, {LABEL, 0, 1, plain_left}}},
      {"right money in 30 columns, shown as $1,200", [](MS_XL& w) { w.AddNumber(1200, 1, 30, 2, 0); },
       {{NUMBER, 0, 2, plain_right}, {LABEL, 0, 3, plain_left}}},
      {"money sent as text is a number", [](MS_XL& w) { w.AddText("$1,234.50", 30, 2); },
       {{NUMBER, 0, 2, plain_right + 1}, {LABEL, 0, 3, plain_left}}},
      {"left number in 30 columns", [](MS_XL& w) { w.AddNumber(3, 3, 30, 0, 0); },
       {{NUMBER, 0, 0, plain_left + 7}, {LABEL, 0, 3, plain_left}}},
      {"italic underlined sum with cents", [](MS_XL& w) { w.SetStyle(10, 0, 1, 1), w.AddSum(2, 1, 10, 0, 1, 2); },
       {{FORMULA, 0, 0, plain_left + formats_per_font * 6 + 1}, {LABEL, 0, 1, plain_left + formats_per_font * 6}}},
      {"past the last column nothing is written", [](MS_XL& w) { w.AddText(" ", 2600, 0), w.AddText("far", 10, 0); },
       {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    auto records = workbook([&](MS_XL& w) {
      c.calls(w);
      if (std::string(c.what).rfind("past", 0) != 0) w.AddText("x", 10, 0);
    });
    EXPECT_EQ(cells_of(records), c.cells) << c.what;
  }
}

// A figure goes to the cell of the heading centred over it, though the
// middle of its text lies over the next cell: the page's columns are not
// ten characters wide. So does the one wide column of a page of one option.
TEST_F(Spreadsheet, FiguresStandUnderTheirHeadings) {
  struct Case {
    int heading_start, heading_width, figure_start, figure_width;
    std::uint16_t column;
  } cases[] = {{41, 17, 41, 12, 4}, {30, 40, 36, 12, 5}};
  for (const auto& c : cases) {
    auto records = workbook([&](MS_XL& w) {
      w.AddText(" ", c.heading_start, 0);
      w.AddText("Annuity Trust", c.heading_width, 1);
      w.NextLine();
      w.AddText("Annual Payout", 24, 0);
      w.AddText(" ", c.figure_start - 24, 0);
      w.AddNumber(5000, 1, static_cast<std::int16_t>(c.figure_width), 2, 0);
      w.NextLine();
    });
    const auto cells = cells_of(records);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].column, c.column) << "heading " << c.heading_width << " wide";
    EXPECT_EQ(cells[2].column, c.column) << "heading " << c.heading_width << " wide";
  }
}

TEST_F(Spreadsheet, NumberFormatsByKindAndDecimals) {
  // kind, decimals -> the format of the plain left cell format chosen.
  // clang-format off
  struct Case {
    int kind, decimals;
    unsigned format_offset;
  } cases[] = {{1, 0, 0},  {1, 2, 1},  {2, 0, 2},  {2, 1, 3}, {2, 2, 4}, {2, 3, 5}, {2, 4, 6},
               {2, 5, 2},  {3, 0, 7},  {3, 1, 11}, {3, 2, 8}, {3, 3, 12}, {3, 4, 9}, {3, 5, 10},
               {3, 6, 13}, {3, 7, 7},  {0, 2, 0},  {7, 2, 0}};
  // clang-format on
  auto records = workbook([&](MS_XL& w) {
    for (const auto& c : cases) {
      w.AddNumber(12.5, static_cast<std::int16_t>(c.kind), 10, 0, static_cast<std::int16_t>(c.decimals));
      w.NextLine();
    }
  });
  auto cells = cells_of(records);
  ASSERT_EQ(cells.size(), std::size(cases));
  std::size_t i = 0;
  for (const auto& r : records) {
    if (r.type != NUMBER) continue;
    const auto& c = cases[i++];
    EXPECT_EQ(u16(r.body, 4), 21 + c.format_offset) << "kind " << c.kind << " decimals " << c.decimals;
    EXPECT_EQ(f64(r.body, 6), c.kind == 2 ? 0.125 : 12.5) << "kind " << c.kind;
  }
}

TEST_F(Spreadsheet, SumFormulaCoversTheRowsAboveItsOwnColumn) {
  // SendSum (5, 1) before a total in row 10 sums rows 5 to 9 of its column.
  auto records = workbook([](MS_XL& w) {
    for (int row = 0; row < 10; ++row) w.NextLine();
    w.AddText("TOT", 10, 0);
    w.AddSum(5, 1, 20, 0, 1, 0);
  });
  const record* formula = nullptr;
  for (const auto& r : records)
    if (r.type == FORMULA) formula = &r;
  ASSERT_NE(formula, nullptr);
  EXPECT_EQ(hex(formula->body), "0A 00 01 00 15 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 0B 00 "
                                "25 05 C0 09 C0 01 01 42 01 04 00");
}

// A total stores the sum of the figures it adds, and money is stored in
// cents. The total shows as the page prints it, whatever the figures above
// it look like: a year-end principal's total is money ("$330,570") over
// the plain figures of the year rows ("330,570").
TEST_F(Spreadsheet, TotalsStoreTheirResultAndMoneyItsCents) {
  auto records = workbook([](MS_XL& w) {
    w.AddNumber(1234.567, 3, 10, 0, 0);
    w.NextLine();
    w.AddNumber(50040.00000000001, 1, 10, 0, 0);
    w.NextLine();
    w.AddSum(2, 1, 10, 0, 1, 0);
    w.NextLine();
  });
  std::vector<const record*> cells;
  for (const auto& r : records)
    if (r.type == NUMBER || r.type == FORMULA) cells.push_back(&r);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(f64(cells[0]->body, 6), 1234.57);
  EXPECT_EQ(f64(cells[1]->body, 6), 50040.0);
  EXPECT_EQ(f64(cells[2]->body, 6), 51274.57);
  EXPECT_EQ(u16(cells[0]->body, 4), 21u + 7);  // "#,##0"
  EXPECT_EQ(u16(cells[2]->body, 4), 21u);      // "$"#,##0, as the total is printed
  EXPECT_EQ(u16(cells[2]->body, 14), 1u);      // still recalculated on opening
}

TEST_F(Spreadsheet, WorkbookGlobalsAndWorksheetsByteForByte) {
  // Two pages; the whole Book stream, one record a line, is the golden text.
  MS_XL writer(path("two.xls").c_str());
  ASSERT_EQ(writer.OpenDocument(), 1);
  writer.SetChartName("Dollar Deductions");
  writer.AddText("Gift", 10, 0);
  writer.AddNumber(1234.5, 1, 10, 2, 2);
  writer.NextLine();
  writer.PageBreak();
  writer.SetChartName("Comparison of Benefits");
  writer.AddText("Rate", 10, 1);
  writer.NextLine();
  ASSERT_EQ(writer.CloseDocument(), 1);
  const auto records = records_of(writer.book_bytes());
  std::string dump;
  char type[16];
  for (const auto& r : records) {
    std::snprintf(type, sizeof type, "%04X %3zu:", r.type, r.body.size());
    dump += type + std::string(r.body.empty() ? "" : " ") + hex(r.body) + "\n";
  }
  expect_golden("two_sheets.xls.txt", dump);

  // The records the globals are made of, in order and number.
  std::map<std::uint16_t, int> counts;
  std::size_t at = 0;
  for (; at < records.size() && records[at].type != 0x000A; ++at) ++counts[records[at].type];
  EXPECT_EQ(
      counts,
      (std::map<std::uint16_t, int>{
          {0x0809, 1}, {0x0042, 1}, {0x003D, 1}, {0x0031, 8}, {0x041E, 19}, {0x00E0, 381}, {0x0293, 6}, {0x0085, 2}}));

  // Records quoted from the format as we write it: the globals' BOF, the
  // first and last fonts, formats, the default cell format, the first cell
  // format of each alignment block, the ninth and the year's of the first
  // (0xFC00 added to their alignment), the last, a style.
  constexpr std::size_t xf = 30;  // the first cell format record
  // clang-format off
  struct Quoted {
    std::size_t index;
    const char* bytes;
  } quoted[] = {
      {0, "00 05 05 00 3D 11 CA 07"},
      {1, "E4 04"},  // CODEPAGE 1252
      {3, "C8 00 00 00 FF 7F 90 01 00 00 00 00 00 37 05 41 72 69 61 6C"},
      {10, "C8 00 02 00 FF 7F BC 02 00 00 01 00 00 00 05 41 72 69 61 6C"},
      {14, "A7 00 0D 23 2C 23 23 30 3B 5C 2D 23 2C 23 23 30"},  // 167 "#,##0;\-#,##0"
      {18, "AB 00 07 23 2C 23 23 30 2E 30"},                                   // 171 "#,##0.0"
      {20, "AD 00 0C 23 2C 23 23 30 2E 30 30 30 30 30 30"},                    // 173 "#,##0.000000"
      {21, "01 00 01 30"},                                                         // 1 "0", years
      {23, "05 00 13 22 24 22 23 2C 23 23 30 3B 5C 2D 22 24 22 23 2C 23 23 30"},  // 5 "$"#,##0;\-"$"#,##0
      {xf + 15, "00 00 00 00 01 00 20 00 C0 20 00 00 00 00 00 00"},
      {xf + 21, "00 00 05 00 01 00 21 10 C0 20 00 00 00 00 00 00"},
      {xf + 29, "00 00 04 00 01 00 21 0C C0 20 00 00 00 00 00 00"},
      {xf + plain_left + formats_per_font - 1, "00 00 01 00 01 00 21 0C C0 20 00 00 00 00 00 00"},
      {xf + plain_centred, "00 00 05 00 01 00 26 10 C0 20 00 00 00 00 00 00"},
      {xf + plain_right, "00 00 05 00 01 00 23 10 C0 20 00 00 00 00 00 00"},
      {xf + 380, "08 00 01 00 01 00 23 0C C0 20 00 00 00 00 00 00"},
      {xf + 381, "10 80 03 FF"},
  };
  // clang-format on
  for (const auto& q : quoted) {
    ASSERT_LT(q.index, records.size());
    EXPECT_EQ(hex(records[q.index].body), q.bytes) << "record " << q.index;
  }

  // Each BOUNDSHEET points at its worksheet's BOF; the first worksheet's
  // window is the selected one.
  std::vector<std::size_t> offsets;
  std::size_t offset = 0;
  std::map<std::size_t, const record*> at_offset;
  for (const auto& r : records) {
    at_offset[offset] = &r;
    offset += 4 + r.body.size();
  }
  int sheet = 0;
  for (const auto& r : records) {
    if (r.type != 0x0085) continue;
    const record* bof = at_offset[u32(r.body, 0)];
    ASSERT_NE(bof, nullptr);
    EXPECT_EQ(hex(bof->body), "00 05 10 00 3D 11 CA 07");
    ++sheet;
  }
  EXPECT_EQ(sheet, 2);
  EXPECT_EQ(records.back().type, 0x000A);

  // The file holds the one stream "Book", read back by libgsf; the scratch
  // stream never reaches it.
  const auto streams = streams_of(path("two.xls"));
  ASSERT_EQ(streams.size(), 1u);
  ASSERT_EQ(streams.count("Book"), 1u);
  EXPECT_EQ(streams.at("Book"), writer.book_bytes());
}

TEST_F(Spreadsheet, ClosedWithoutAChartNameHoldsOneEof) {
  MS_XL writer(path("empty.xls").c_str());
  ASSERT_EQ(writer.OpenDocument(), 1);
  ASSERT_EQ(writer.CloseDocument(), 1);
  EXPECT_EQ(hex(writer.book_bytes()), "0A 00 00 00");
  EXPECT_EQ(hex(streams_of(path("empty.xls")).at("Book")), "0A 00 00 00");
}

TEST_F(Spreadsheet, LabelsAreCutAndWrittenInWindows1252) {
  const std::string full(255, 'a');
  const std::string longer = std::string(250, 'b') + "0123456789";
  auto records = workbook([&](MS_XL& w) {
    w.AddText(full.c_str(), 10, 0);
    w.NextLine();
    w.AddText(longer.c_str(), 10, 0);
    w.NextLine();
    // é and € are bytes E9 and 80 of the code page; 81 has no character
    // there; a line feed is a blank, a bell is left out, a TAB stays.
    w.AddText("Caf\xE9 \x80 5\x81\n\a\tz", 10, 0);
  });
  std::vector<std::string> labels;
  for (const auto& r : records)
    if (r.type == LABEL) labels.emplace_back(r.body.begin() + 8, r.body.end());
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0], full);
  EXPECT_EQ(labels[1], longer.substr(0, MS_XL::max_label));
  EXPECT_EQ(labels[2], "Caf\xE9 \x80 5? \tz");
  EXPECT_EQ(u16(records[records.size() - 2].body, 6), labels[2].size());
}

TEST_F(Spreadsheet, SheetNamesAreOnesExcelTakes) {
  MS_XL writer(path("names.xls").c_str());
  ASSERT_EQ(writer.OpenDocument(), 1);
  const char* names[] = {"Non-Charitable Interest Actuarials", "Non-Charitable Interest Actuarials 2",
                         "Rates: 1/2 [draft]?", nullptr, "rates_ 1_2 _draft__",
                         // A chart of two pages that comes again.
                         "Return Based on Cost of Plan", "Return Based on Cost of Plan 2",
                         "Return Based on Cost of Plan", "Return Based on Cost of Plan 2", "GAR"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (i > 0) writer.PageBreak();
    writer.SetChartName(names[i]);
    writer.AddText("x", 10, 0);
    writer.NextLine();
  }
  // A later name replaces the current sheet's.
  writer.SetChartName("Gift Annuity Rates");
  ASSERT_EQ(writer.CloseDocument(), 1);
  std::vector<std::string> written;
  for (const auto& r : records_of(writer.book_bytes()))
    if (r.type == 0x0085) written.emplace_back(r.body.begin() + 7, r.body.end());
  EXPECT_EQ(written,
            (std::vector<std::string>{"Non-Charitable Interest", "Non-Charitable Interest 2", "Rates_ 1_2 _draft__",
                                      "Sheet4", "rates_ 1_2 _draft__ (2)", "Return Based on Cost of Plan",
                                      "Return Based on Cost of Plan 2", "Return Based on Cost of (2)",
                                      "Return Based on Cost of (2) 2", "Gift Annuity Rates"}));
}

TEST_F(Spreadsheet, SavedWholeOnlyWhenTheJobEndsWell) {
  register_spreadsheet_writer();
  output_device = OUTPUT_EXCEL;
  const std::string target = path("kept.xls");
  std::ofstream(target) << "old";
  // A job that does not end well is dropped: the old file stays as it was.
  ASSERT_EQ(open_export_document(target.c_str(), OUTPUT_EXCEL), 1);
  SetChartName("Page");
  export_text_left("Gift", 10);
  discard_export_document();
  EXPECT_EQ(read_text(target), "old");
  EXPECT_EQ(get_export_writer(), nullptr);

  // A folder that is gone by the time the workbook is saved: closing fails
  // and leaves nothing behind.
  fs::create_directories(folder / "gone");
  const std::string lost = path("gone/lost.xls");
  ASSERT_EQ(open_export_document(lost.c_str(), OUTPUT_EXCEL), 1);
  SetChartName("Page");
  fs::remove_all(folder / "gone");
  EXPECT_EQ(close_export_document(), 0);
  EXPECT_FALSE(fs::exists(lost));

  // A place no file can be made is refused when the document is opened.
  EXPECT_EQ(open_export_document(path("missing/x.xls").c_str(), OUTPUT_EXCEL), 0);
  EXPECT_EQ(open_export_document(folder.string().c_str(), OUTPUT_EXCEL), 0);
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 3u);
  // The save says why it failed.
  EXPECT_NE(shown[0].find("Unable to save " + lost + ". No such file or directory."), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find("Unable to create " + path("missing/x.xls") + " as external file in OpenDocument."),
            std::string::npos)
      << shown[1];

  // Without a name the workbook is "vlmXL.xls".
  EXPECT_EQ(MS_XL().file_name(), "vlmXL.xls");
}

// A presentation's worth of calls through the guarded layer, as the pages
// make them: two sheets of labels, money, percents, plain numbers and a
// column total; xlrd reads every sheet, cell, number format and formula.
TEST_F(Spreadsheet, XlrdReadsWhatThePagesWrite) {
  if (!xlrd_available()) GTEST_SKIP() << "python3-xlrd is not installed";
  register_spreadsheet_writer();
  output_device = OUTPUT_EXCEL;
  const std::string file = path("pages.xls");
  ASSERT_EQ(open_export_document(file.c_str(), OUTPUT_EXCEL), 1);
  SetChartName("Dollar Deductions");
  SetStyle(10, 1, 0, 0);
  export_text_center("Dollar Deductions \x96 Caf\xE9 \x80", 60);
  SetStyle(10, 0, 0, 0);
  NextLine(2);
  const struct {
    double value;
    const char* shown;
  } amounts[] = {{43244.0, "$43,244"}, {41634.0, "$41,634"}, {31892.0, "$31,892"}};
  for (const auto& amount : amounts) {
    export_text_left("Deduction", 20);
    SendDoubleNumber(amount.value, 0, 1);
    export_text_right(amount.shown, 12);
    mark_next_number_percent(1);
    SendDoubleNumber(43.2, 1, 3);
    export_text_right("43.2%", 10);
    SendDoubleNumber(0.43244, 5, 3);
    export_text_right("0.43244", 10);
    NextLine(1);
  }
  export_text_left("Total", 20);
  SendSum(3, 1);
  SendDoubleNumber(0, 0, 1);
  export_text_right("$116,770", 12);
  NextLine(1);
  // A number armed for a text that is not numeric stays a text.
  SendDoubleNumber(7, 0, 1);
  export_text_left("n/a", 10);
  NextLine(1);
  PageBreak();
  SetChartName("Investment Assumptions");
  export_text_left("2025", 10);
  SendDoubleNumber(3.25, 2, 2);
  export_text_right("3.25%", 10);
  NextLine(1);
  ASSERT_EQ(close_export_document(), 1);
  EXPECT_TRUE(messages().empty());
  expect_golden("pages.xlrd.txt", xlrd_dump(file));
  // The workbook names its code page: xlrd reads the accented texts without
  // being told the encoding.
  EXPECT_EQ(run(std::string(VLM_XLRD_PYTHON
                            " -c \"import sys, xlrd; "
                            "sys.stdout.buffer.write(xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).cell_value(0, 3)"
                            ".encode('utf-8'))\" '") +
                file + "' 2>&1"),
            "Dollar Deductions \u2013 Caf\u00e9 \u20ac");
}

// A page may format a row's figures before it sends their cells (each
// format arms a number): every cell holds the figure its text shows, never
// the last one armed.
TEST_F(Spreadsheet, ARowFormattedBeforeItIsSentKeepsEachFigure) {
  if (!xlrd_available()) GTEST_SKIP() << "python3-xlrd is not installed";
  register_spreadsheet_writer();
  output_device = OUTPUT_EXCEL;
  const std::string file = path("row_first.xls");
  ASSERT_EQ(open_export_document(file.c_str(), OUTPUT_EXCEL), 1);
  SetChartName("Schedule");
  SendDoubleNumber(2747.7, 2, 1);
  SendDoubleNumber(4352.3, 2, 1);
  SendDoubleNumber(7100, 2, 1);
  export_text_right("$2,747.70", 12);
  export_text_right("$4,352.30", 12);
  export_text_right("$7,100.00", 12);
  NextLine(1);
  ASSERT_EQ(close_export_document(), 1);
  const std::string dump = xlrd_dump(file);
  for (const char* cell : {"0 1 number 2747.7 ", "0 2 number 4352.3 ", "0 3 number 7100.0 "})
    EXPECT_NE(dump.find(cell), std::string::npos) << cell << " in\n" << dump;
}

// A label-value row without a label goes on with the row above (a payment
// schedule's timing under its frequency): its value stands in the column of
// the value above, as on the printed page, though the page widens the row
// for the workbook (by 10, by 20 after the reference fields of a numbered
// sheet); after a blank line it is a row of its own.
TEST_F(Spreadsheet, ARowWithoutALabelKeepsItsValueUnderTheValueAbove) {
  if (!xlrd_available()) GTEST_SKIP() << "python3-xlrd is not installed";
  register_spreadsheet_writer();
  output_device = OUTPUT_EXCEL;
  struct Case {
    const char* what;
    int fields, widened, blank_lines;
    const char *first, *second;  // the value cells, as xls_dump shows them
  } cases[] = {
      {"under the value", 0, 10, 1, "1 7 label quarterly ", "2 7 label at end "},
      {"numbered sheet", 2, 20, 1, "1 8 label quarterly ", "2 8 label at end "},
      {"after a blank line", 0, 10, 2, "1 7 label quarterly ", "3 8 label at end "},
  };
  for (const auto& c : cases) {
    const std::string file = path("schedule.xls");
    ASSERT_EQ(open_export_document(file.c_str(), OUTPUT_EXCEL), 1);
    SetChartName("Summary of Benefits");
    NextLine(1);
    const auto fields = [&](const char* reference) {
      for (int i = 0; i < c.fields; ++i) export_text_left(i == 0 ? reference : "", 6);
    };
    fields("[5]");
    export_label_value("Payment Schedule", "quarterly", 62);
    NextLine(c.blank_lines);
    fields("");
    export_label_value("", "at end", 62 + c.widened);
    NextLine(1);
    ASSERT_EQ(close_export_document(), 1);
    const std::string dump = xlrd_dump(file);
    EXPECT_NE(dump.find(c.first), std::string::npos) << c.what << "\n" << dump;
    EXPECT_NE(dump.find(c.second), std::string::npos) << c.what << "\n" << dump;
  }
}

// Figures the pages send as text (ages, counts, factors, percentages, a
// schedule's amounts, years) are number cells whose format shows them as the
// page does (a year without a thousands separator); a text no format shows
// that way stays a text.
TEST_F(Spreadsheet, FiguresSentAsTextAreNumbersInThePagesFormat) {
  // The format offset among a font's cell formats: 7 "#,##0", 11 "#,##0.0",
  // 8 "#,##0.00", 12 "#,##0.000", 9 "#,##0.0000", 10 "#,##0.00000",
  // 13 "#,##0.000000", 2 "0%", 3 "0.0%", 4 "0.00%", 14 "0"; -1 a label.
  // clang-format off
  struct Case {
    const char* text;
    std::int16_t align;
    double value;
    int offset;
  } cases[] = {
      {"65", 0, 65, 7},           {"  65 ", 2, 65, 7},           {"-1,500", 2, -1500, 7},
      {"110,273.82", 2, 110273.82, 8}, {"11.3512", 2, 11.3512, 9}, {"5%", 2, 0.05, 2},
      {"6.5%", 0, 0.065, 3},      {"6.25%", 2, 0.0625, 4},       {"0.43244", 2, 0.43244, 10},
      // Factors and terms of one, three and six decimals.
      {"20.0", 2, 20, 11},        {"-1.5", 2, -1.5, 11},         {"0.565", 2, 0.565, 12},
      {"1.000000", 2, 1, 13},
      // Years, in the year column or right-aligned.
      {"2026", 0, 2026, 14},      {" 1999  ", 2, 1999, 14},
      // Zip codes, a leading zero, a year with more than its digits, more
      // decimals than a format has, a broken comma group, words, a centred
      // heading figure or year.
      {"20260", 0, 0, -1},        {"02134", 0, 0, -1},           {"0999", 0, 0, -1},
      {"2026*", 0, 0, -1},        {"2026.5", 2, 0, -1},          {"-2026", 2, 0, -1},
      {"2026 Sale", 0, 0, -1},    {"2026", 1, 0, -1},            {"12.3456789", 2, 0, -1},
      {"12,34", 2, 0, -1},        {"1,2345", 2, 0, -1},          {"Page 2", 0, 0, -1},
      {"(5%)", 1, 0, -1},         {"65", 1, 0, -1},              {"5.5.5", 2, 0, -1},
  };
  // clang-format on
  auto records = workbook([&](MS_XL& w) {
    for (const auto& c : cases) {
      w.AddText(c.text, 10, c.align);
      w.NextLine();
    }
  });
  std::size_t i = 0;
  for (const auto& r : records) {
    if (r.type != NUMBER && r.type != LABEL) continue;
    ASSERT_LT(i, std::size(cases));
    const Case& c = cases[i++];
    SCOPED_TRACE(c.text);
    if (c.offset < 0) {
      EXPECT_EQ(r.type, LABEL);
      continue;
    }
    ASSERT_EQ(r.type, NUMBER);
    EXPECT_DOUBLE_EQ(f64(r.body, 6), c.value);
    const unsigned base = c.align == 0 ? plain_left : c.align == 2 ? plain_right : plain_centred;
    EXPECT_EQ(u16(r.body, 4), base + c.offset);
  }
  EXPECT_EQ(i, std::size(cases));
}

// A cell holds the engine's figure to the cent under a format that shows
// what the page prints, so that a user's formulas sum what the engine
// summed: a CRUT's deduction of $36,122.10 printed "$36,122" is held as
// 36122.1. Where the cents would round past what the page prints, the cell
// stays a cent short of it: an amount a hair under a half dollar prints
// rounded down, and its cell must not show it rounded up; a negative
// amount printed "$0" is 0 ("-$0" in any format). LibreOffice shows each
// cell as the page prints it.
TEST_F(Spreadsheet, AnAmountsCellHoldsTheEnginesFigureAndShowsWhatThePagePrints) {
  register_spreadsheet_writer();
  output_device = OUTPUT_EXCEL;
  const std::string file = path("rounded.xls");
  ASSERT_EQ(open_export_document(file.c_str(), OUTPUT_EXCEL), 1);
  SetChartName("Rounded");
  struct Case {
    double amount;
    int n, dollar;
    const char* printed;
    double stored;
  } cases[] = {{36122.10, 0, 1, "$36,122", 36122.1},
               {2856492.4999999, 0, 1, "$2,856,492", 2856492.49},
               {2856492.5, 0, 1, "$2,856,493", 2856492.5},
               {-0.4, 0, 1, "$0", 0},
               {0.4, 0, 1, "$0", 0.4},
               {1234.005, -2, 1, "$1,234.01", 1234.01},
               {-41.499999, 0, 1, "-$41", -41.49},
               {-41.5, 0, 1, "-$42", -41.5},
               {1234.5678, 0, 0, "1,235", 1234.57},
               {12.349999, -1, 0, "12.3", 12.34}};
  for (const auto& c : cases) {
    char text[64];
    format_number(c.amount, text, 0, static_cast<std::int16_t>(c.n), static_cast<std::int16_t>(c.dollar));
    EXPECT_STREQ(text, c.printed);
    export_text_right(text, 12);
    NextLine(1);
  }
  ASSERT_EQ(close_export_document(), 1);
  std::vector<double> stored;
  for (const auto& r : records_of(documents_book(file)))
    if (r.type == NUMBER) stored.push_back(f64(r.body, 6));
  ASSERT_EQ(stored.size(), std::size(cases));
  for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i], cases[i].stored) << cases[i].printed;

  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  const std::string command = "cd '" + folder.string() + "' && " + test_support::soffice() +
                              " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' rounded.xls"
                              " >soffice.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(path("soffice.log"));
  std::istringstream csv(read_text(path("rounded.csv")));
  std::size_t i = 0;
  for (std::string line; std::getline(csv, line) && i < std::size(cases);) {
    std::string shown;
    for (char c : line)
      if (c != '"' && c != ',') shown += c;
    std::string printed;
    for (const char* c = cases[i].printed; *c != '\0'; ++c)
      if (*c != ',') printed += *c;
    EXPECT_EQ(shown, printed) << cases[i].printed;
    ++i;
  }
  EXPECT_EQ(i, std::size(cases));
}

// A rate's cell shows as many decimals as its text, whether the page asked
// for the fewest needed ("5.25%" of up to three) or for all of them
// ("5.0000%", once shown as 5.0%).
TEST_F(Spreadsheet, ARateShowsTheDecimalsItsTextShows) {
  register_spreadsheet_writer();
  output_device = OUTPUT_EXCEL;
  const std::string file = path("rates.xls");
  ASSERT_EQ(open_export_document(file.c_str(), OUTPUT_EXCEL), 1);
  SetChartName("Rates");
  char text[64];
  // The format offsets: 2 "0%", 3 "0.0%", 4 "0.00%", 6 "0.0000%".
  // clang-format off
  const struct {
    double rate;
    int decimals;
    bool fixed;
    const char* printed;
    unsigned offset;
  } cases[] = {{5, 4, true, "5.0000%", 6}, {5.25, 3, false, "5.25%", 4}, {5, 3, false, "5%", 2}, {5.5, 1, true, "5.5%", 3}};
  // clang-format on
  for (const auto& c : cases) {
    if (c.fixed)
      format_percent_fixed(text, c.rate, static_cast<std::int16_t>(c.decimals));
    else
      format_percent(text, c.rate, static_cast<std::int16_t>(c.decimals));
    EXPECT_STREQ(text, c.printed);
    export_text_left(text, 12);
    NextLine(1);
  }
  ASSERT_EQ(close_export_document(), 1);
  std::vector<unsigned> formats;
  for (const auto& r : records_of(documents_book(file)))
    if (r.type == NUMBER) formats.push_back(u16(r.body, 4));
  ASSERT_EQ(formats.size(), std::size(cases));
  for (std::size_t i = 0; i < formats.size(); ++i) EXPECT_EQ(formats[i], 21 + cases[i].offset) << cases[i].printed;
}

// LibreOffice Calc, headless, recomputes the totals: each sum is the sum of
// its column's figures; it reads the texts in Windows-1252 and shows the
// year cells as years.
TEST_F(Spreadsheet, LibreOfficeRecomputesTheSums) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  const std::string file = path("sums.xls");
  MS_XL writer(file.c_str());
  ASSERT_EQ(writer.OpenDocument(), 1);
  writer.SetChartName("Sums");
  // The workbook's code page record says its texts are Windows-1252.
  writer.AddText("Caf\xE9 \x80 \x96 sums", 30, 0);
  writer.NextLine();
  writer.AddText("Year", 10, 0);
  writer.AddText("Payment", 10, 2);
  writer.AddText("Rate", 10, 2);
  writer.NextLine();
  const double payments[] = {5000.25, 5150.5, 5305.75, 5465};
  const double rates[] = {5, 5.5, 6, 6.25};
  for (int y = 0; y < 4; ++y) {
    writer.AddText(std::to_string(2025 + y).c_str(), 10, 0);
    writer.AddNumber(payments[y], 1, 10, 2, 2);
    writer.AddNumber(rates[y], 2, 10, 2, 2);
    writer.NextLine();
  }
  writer.AddText("TOT", 10, 0);
  writer.AddSum(4, 1, 10, 2, 1, 2);
  writer.AddSum(4, 1, 10, 2, 2, 2);
  writer.NextLine();
  ASSERT_EQ(writer.CloseDocument(), 1);

  SKIP_LIBREOFFICE_IN_THE_SANITIZER_BUILD();
  const std::string command = "cd '" + folder.string() + "' && " + test_support::soffice() +
                              " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' sums.xls"
                              " >soffice.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(path("soffice.log"));
  const std::string csv = read_text(path("sums.csv"));
  EXPECT_EQ(csv.rfind("Caf\u00e9 \u20ac \u2013 sums,", 0), 0u) << csv;  // UTF-8 (76) in the CSV
  // The row of the totals, its figures as numbers whatever format shows them.
  std::vector<double> totals;
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("TOT,", 0) != 0) continue;
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"')
        quoted = !quoted;
      else if (c == ',' && !quoted)
        fields.emplace_back();
      else if (c != '$' && c != ',' && c != '%')
        fields.back() += c;
    }
    for (std::size_t i = 1; i < fields.size(); ++i) totals.push_back(std::stod(fields[i]));
  }
  ASSERT_EQ(totals.size(), 2u) << csv;
  // The cells show what the page prints: money with its dollar sign and
  // thousands commas, percentages with their sign.
  EXPECT_NE(csv.find("\"$5,000.25\""), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"$20,921.50\""), std::string::npos) << csv;
  EXPECT_NE(csv.find(",5.50%"), std::string::npos) << csv;  // a rate shows the decimals it was sent with
  // A year shows as printed, without a thousands separator.
  for (int y = 2025; y <= 2028; ++y) EXPECT_NE(csv.find("\n" + std::to_string(y) + ","), std::string::npos) << csv;
  EXPECT_NEAR(totals[0], 20921.5, 1e-9) << csv;
  // The percents are stored as fractions, and their total shown in their
  // format: 5% + 5.5% + 6% + 6.25% = 22.75%.
  EXPECT_NEAR(totals[1], 22.75, 0.005) << csv;
}
}  // namespace
