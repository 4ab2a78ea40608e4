#pragma once
// The spreadsheet writer of output device 6: an Excel 5.0/95 workbook, BIFF5
// records in the stream "Book" of a compound file, one worksheet per page.
// The page's character columns map onto cells 10 characters wide; armed
// numbers become number cells with a fixed set of number formats and armed
// totals SUM formulas. The workbook is built in memory and saved whole by
// CloseDocument.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/compound_file.h"
#include "export/file_format.h"

class MS_XL : public FileFormat {
 public:
  // Without a name the workbook is "vlmXL.xls". Making the writer never
  // touches the file.
  explicit MS_XL(const char* file = nullptr);

  std::int16_t AddText(const char* text, int width, std::int16_t align) override;
  std::int16_t PageBreak() override;
  std::int16_t NextLine() override;
  std::int16_t OpenDocument() override;
  std::int16_t CloseDocument() override;
  std::int16_t SetFont(std::int16_t, const char*, std::int16_t, std::uint8_t, std::uint8_t) override { return 1; }
  std::int16_t SetStyle(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline) override;
  std::int16_t SetIndents(float, float, float) override { return 1; }
  std::int16_t SetWrapMode(std::int16_t) override { return 1; }
  std::int16_t IsNarrative(std::int16_t) override { return 1; }
  std::int16_t SetMargins(float, float, float, float) override { return 1; }
  std::int16_t SetChartName(const char* name) override;
  std::int16_t InsertRule(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override { return 1; }
  std::int16_t AddNumber(double value, std::int16_t kind, std::int16_t width, std::int16_t align,
                         std::int16_t decimals) override;
  std::int16_t AddSum(std::int16_t first, std::int16_t last, std::int16_t width, std::int16_t align, std::int16_t kind,
                      std::int16_t decimals) override;
  std::int16_t SetPageSpan(std::int16_t) override { return 1; }
  std::int16_t InsertWMF(const std::vector<std::uint8_t>&, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                         float, std::int16_t) override {
    return 1;
  }

  const std::string& file_name() const { return file_; }
  // The bytes of the stream "Book" as they stand (whole after CloseDocument
  // has assembled it, even when saving then failed).
  const std::vector<std::uint8_t>& book_bytes() const;

  static constexpr int max_worksheets = 255;
  // The longest text a BIFF5 LABEL cell takes; longer texts are cut.
  static constexpr std::size_t max_label = 255;
  // The last column a BIFF5 worksheet has.
  static constexpr int last_column = 255;

 private:
  struct worksheet {
    std::string name;
    std::uint32_t start = 0;  // offset of its BOF in "Temp"
  };
  struct cell_place {
    int block;  // 0 left, 1 centred across selection, 2 right
  };

  bool append(std::uint16_t type, const std::vector<std::uint8_t>& body);
  bool flush_to(memory_stream& stream);
  bool write_globals();
  bool start_worksheet();
  cell_place place_cell(int width, std::int16_t align, int length, bool text);
  std::uint16_t xf_index(int block, int format_offset) const;
  // A NUMBER cell of the value as stored, in the format at `offset` among a
  // font's cell formats; `length` is how many characters the page shows of
  // it.
  std::int16_t add_number_cell(double value, int width, std::int16_t align, int length, int offset);
  // Moves right; past the last column a worksheet has, the cells of the
  // line are left out rather than written where no reader takes them.
  void advance(int cells) { column_ = static_cast<std::uint16_t>(std::min(column_ + cells, last_column + 1)); }
  bool column_exists() const { return column_ <= last_column; }
  std::vector<std::string> sheet_names() const;
  std::int16_t result(bool ok) {
    if (!ok) failed_ = true;
    return ok ? 1 : 0;
  }

  std::string file_;
  compound_file storage_;
  memory_stream* book_ = nullptr;
  // The worksheets wait here until the globals before them are complete; it
  // is scratch and never part of the file.
  memory_stream temp_;
  std::vector<std::uint8_t> buffer_;  // records not yet written to a stream
  std::uint32_t byte_counter_ = 0;    // bytes of records made since the last reset
  std::vector<worksheet> sheets_;
  std::uint32_t globals_length_ = 0;
  std::uint16_t row_ = 0, column_ = 0;
  int position_ = 0;  // the character column the line has reached
  // The centred texts of the worksheet by the characters they span.
  struct heading {
    int start, end, column;
  };
  std::vector<heading> headings_;
  std::map<int, int> right_edges_;  // where right-aligned figures end -> their column
  std::int16_t bold_ = 0, italic_ = 0, underline_ = 0;
  // The numbers of the current worksheet by row and column, with their
  // format offsets: a total's stored result and its format come from them.
  struct number_cell {
    double value;
    int format_offset;
  };
  std::map<std::pair<int, int>, number_cell> numbers_;
  bool globals_pending_ = true;
  bool first_worksheet_ = false;
  bool failed_ = false;  // a record could not be kept: the workbook would be incomplete
};

// The writer of device 6 for the file ("vlmXL.xls" for a null name).
std::unique_ptr<FileFormat> make_spreadsheet_writer(const char* file);
// Makes it the writer that CreateOutPutObject gives device 6.
void register_spreadsheet_writer();
// Texts as the workbook holds them: Windows-1252, "?" for the bytes that
// code page leaves undefined, control characters other than TAB left out.
std::string workbook_text(const char* text);
