#pragma once
// The Word writer of output device 4: a Word 6.0/95 document (FIB version
// 101) in the stream "WordDocument" of a compound file. Each line becomes one
// paragraph whose runs are separated by TABs at computed tab stops; character
// and paragraph properties go into formatted-disk pages, and the stylesheet,
// section table, bin tables, font table and document properties are put
// together by CloseDocument. The text is one stretch (no piece table). Rules
// are shaded paragraphs; pictures are metafiles behind the text. The document
// is built in memory and saved whole by CloseDocument.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/compound_file.h"
#include "export/file_format.h"

class MSWord : public FileFormat {
 public:
  // Without a name the document is "word.doc". Making the writer never
  // touches the file.
  explicit MSWord(const char* file = nullptr);

  std::int16_t AddText(const char* text, int width, std::int16_t align) override;
  std::int16_t PageBreak() override;
  std::int16_t NextLine() override;
  std::int16_t OpenDocument() override;
  std::int16_t CloseDocument() override;
  std::int16_t SetFont(std::int16_t points, const char* face, std::int16_t weight, std::uint8_t charset,
                       std::uint8_t pitch_family) override;
  std::int16_t SetStyle(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline) override;
  std::int16_t SetIndents(float left, float right, float first) override;
  std::int16_t SetCurrentIndents(float left, float right, float first) override;
  std::int16_t GetCurrentIndents(float* left, float* right, float* first) override;
  std::int16_t SetWrapMode(std::int16_t on) override;
  std::int16_t IsNarrative(std::int16_t on) override;
  std::int16_t SetMargins(float left, float right, float top, float bottom) override;
  std::int16_t SetChartName(const char*) override { return 1; }
  std::int16_t InsertRule(std::int16_t style, std::int16_t columns, std::int16_t before, std::int16_t after) override;
  std::int16_t ShortBlankLine(double share) override;
  std::int16_t AddNumber(double, std::int16_t, std::int16_t, std::int16_t, std::int16_t) override { return 1; }
  std::int16_t AddSum(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {
    return 1;
  }
  std::int16_t SetPageSpan(std::int16_t columns) override;
  std::int16_t InsertWMF(const std::vector<std::uint8_t>& picture, std::int16_t x_extent, std::int16_t y_extent,
                         std::int16_t goal_width, std::int16_t goal_height, float top, std::int16_t flag) override;

  const std::string& file_name() const { return file_; }
  // The bytes of the stream "WordDocument" as they stand (whole after
  // CloseDocument has assembled it, even when saving then failed).
  const std::vector<std::uint8_t>& document_bytes() const;

  // Word keeps at most this many tab stops in a paragraph; further stops are
  // left out (their text stays, after a TAB).
  static constexpr std::size_t max_tab_stops = 64;

 private:
  struct run {
    std::string text;
    int width = 0;  // character columns
    std::int16_t align = 0;
    std::int16_t bold = 0, italic = 0, underline = 0;
    std::int16_t size = 0;
    std::string face;
    std::int16_t wrap = 0;
  };
  struct fkp_entry {
    std::uint32_t fc;
    std::vector<std::uint8_t> properties;
  };
  struct fkp_page {
    std::vector<fkp_entry> entries;
    int free = 512;
  };
  struct picture_place {
    std::size_t scratch_offset;
    std::size_t page;
    std::size_t entry;
    std::size_t size;
  };
  struct tab_stop {
    std::int16_t position;  // twips
    std::int16_t kind;      // 0 left, 1 centre, 2 right
  };

  bool write(const std::vector<std::uint8_t>& bytes);
  bool write_byte(std::uint8_t byte) { return write(std::vector<std::uint8_t>{byte}); }
  // The paragraph of the current runs with the current indents; `shading`
  // makes it a rule.
  bool write_paragraph(bool shading);
  bool one_blank_paragraph(std::int16_t points, bool shading);
  // The exact height (twips) of a line of the program's of `points`.
  int line_twips_of(std::int16_t points) const;
  bool write_earlier_blanks();
  std::vector<std::uint8_t> character_properties(const run& r);
  // `line_twips` 0 leaves the line height to the reader.
  std::vector<std::uint8_t> paragraph_properties(bool shading, const std::vector<tab_stop>& stops, double right_indent,
                                                 int line_twips) const;
  // The size a run is shown at (points).
  std::int16_t run_points(const run& r) const;
  // Adds a property entry at fc; false when it could not be kept. `unique`
  // keeps it even when it equals the one before.
  bool add_entry(std::vector<fkp_page>& pages, bool chpx, std::uint32_t at, std::vector<std::uint8_t> properties,
                 bool unique = false);
  std::int16_t font_index(const std::string& face);
  // The parts CloseDocument puts together after the text, each written at fc_.
  bool end_text();
  bool write_section_properties();
  bool write_pictures();
  bool pad_to_page();
  // One kind of formatted-disk pages, with the bounds and page numbers its
  // bin table lists.
  bool write_property_pages(const std::vector<fkp_page>& pages, bool chpx, std::uint32_t end,
                            std::vector<std::uint32_t>& bounds, std::vector<std::uint16_t>& numbers);
  std::vector<std::uint8_t> font_table();
  // A table whose place and size the file information block records at fib_at.
  bool write_fib_table(std::vector<std::uint8_t>& fib, std::size_t fib_at, const std::vector<std::uint8_t>& data);
  void fill_file_information(std::vector<std::uint8_t>& fib, std::uint32_t fc_mac,
                             const std::vector<std::uint16_t>& chpx_numbers,
                             const std::vector<std::uint16_t>& papx_numbers) const;
  int column_twips() const;
  std::int16_t result(bool ok) {
    if (!ok) failed_ = true;
    return ok ? 1 : 0;
  }

  std::string file_;
  compound_file storage_;
  memory_stream* main_ = nullptr;
  // Picture data wait here until the text is complete; never part of the file.
  std::vector<std::uint8_t> scratch_;
  std::uint32_t fc_ = 768;

  // Current character format.
  std::string face_ = "Arial";
  std::int16_t size_ = 11;
  std::int16_t weight_ = 400;
  std::uint8_t charset_ = 0;
  std::int16_t bold_ = 0, italic_ = 0, underline_ = 0;
  std::int16_t rule_kind_ = 0;
  std::int16_t last_size_ = 0;

  float left_ = 0, right_ = 0, first_ = 0;
  float margin_left_ = 0, margin_right_ = 0, margin_top_ = 0, margin_bottom_ = 0;
  std::int16_t page_span_ = 0;
  std::int16_t narrative_ = 0;
  std::int16_t wrap_ = 0;
  int blank_lines_ = 0;
  // The size the waiting blank lines were counted in.
  std::int16_t blank_points_ = 0;
  // Blank lines waiting before those, counted in other sizes (the page's
  // last lines, then the footer's smaller ones above it): size and count.
  std::vector<std::pair<std::int16_t, int>> earlier_blanks_;
  // Set while the paragraph that holds a picture is written.
  bool picture_paragraph_ = false;
  // The height of the rule's paragraphs just written (twips), and the share
  // of a line that the next blank line takes (0: a full line).
  int rule_twips_ = 0;
  double short_line_share_ = 0;
  // An exact height (twips) for the paragraph being written, 0: its font's.
  int exact_line_twips_ = 0;
  // A picture ends the text written: the program's next line ends its line.
  bool picture_line_ = false;
  // No paragraph was written since the last page break (or the start).
  bool page_empty_ = true;
  // A page break waits for the next paragraph (one that nothing follows is
  // left out: it would end the document with an empty page).
  bool break_pending_ = false;

  std::vector<run> runs_;
  struct font_entry {
    std::string face;
    std::int16_t weight;
    std::uint8_t charset;
  };
  std::vector<font_entry> fonts_;
  std::vector<fkp_page> chpx_pages_{1}, papx_pages_{1};
  std::vector<picture_place> pictures_;
  // Where each distinct picture (header and bytes) stands in scratch_, by
  // its bytes: a picture that comes again (a letterhead on every page) is
  // stored once and each of its places points at it.
  std::map<std::string, std::size_t> stored_pictures_;
  bool failed_ = false;
};

// The writer of device 4 for the file ("word.doc" for a null name).
std::unique_ptr<FileFormat> make_word_writer(const char* file);
// Makes it the writer that CreateOutPutObject gives device 4.
void register_word_writer();
