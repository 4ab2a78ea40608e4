#pragma once
// The WordPerfect writer of output device 5: a WordPerfect 6 document (the
// 512-byte header, an index of 14-byte packet entries, the packet data and
// the document area of text and function codes). Lines become lines with
// margin codes, a tab set and tab codes; rules are horizontal line codes and
// pictures are our metafiles wrapped as WPG graphics in picture boxes. The
// packets and the document area are kept in memory until CloseDocument saves
// the whole file.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/file_format.h"

class WPWin : public FileFormat {
 public:
  // A writer made without a name cannot open a document.
  explicit WPWin(const char* file = nullptr);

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
  std::int16_t IndentsAtLineStart() override;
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
  std::int16_t SetPageIndent2(std::int16_t columns) override;
  std::int16_t PadToColumn(std::int16_t column) override;
  std::int16_t InsertWMF(const std::vector<std::uint8_t>& picture, std::int16_t x_extent, std::int16_t y_extent,
                         std::int16_t goal_width, std::int16_t goal_height, float top, std::int16_t flag) override;

  const std::string& file_name() const { return file_; }
  // The whole file as CloseDocument put it together (empty before).
  const std::vector<std::uint8_t>& file_bytes() const { return file_bytes_; }

 private:
  struct packet {
    std::uint8_t flags = 0, type = 0;
    std::uint16_t use = 0;
    std::vector<std::uint8_t> data;
  };
  struct run {
    std::vector<std::uint8_t> text;
    std::string plain;  // as given, to measure
    int width = 0;
    std::int16_t align = 0;
    std::int16_t size = 0, bold = 0, italic = 0, underline = 0;
  };
  struct style {
    std::int16_t size = 0, bold = 0, italic = 0, underline = 0;
  };

  // Adds a packet; its index (counted from 1).
  std::uint16_t add_packet(std::uint8_t flags, std::uint8_t type, std::uint16_t use, std::vector<std::uint8_t> data);
  void use(std::uint16_t index);
  void code(const std::vector<std::uint8_t>& bytes);
  void margin_codes(int width);
  // The left margin the next line's margin codes set, in inches.
  double line_left() const;
  // The right margin of the page's text, in inches.
  double page_right_margin() const;
  void page_margin_codes();
  void style_codes(const style& wanted);
  void size_code(std::int16_t points);
  // A size in fiftieths of a point, for a line of a height between sizes.
  void size_code_fiftieths(unsigned size);
  void first_line_code(double inches);
  // Sets a table line's texts smaller when a reader would push them together.
  void fit_line_size(const std::vector<bool>& tabbed);
  void after_line();
  bool wrapping() const { return wrap_ != 0; }
  bool first_differs() const { return first_ != margin_left_; }
  std::uint16_t box_style(std::int16_t w, std::int16_t h);
  // A picture box: its style and graphic name packets, and its size in WPU.
  struct box {
    std::uint16_t style = 0, name = 0;
    unsigned width = 0, height = 0;
  };
  // The packets of a picture box of a standard metafile at its size in
  // twips (throws on no memory).
  box picture_box(const std::vector<std::uint8_t>& picture, std::int16_t goal_width, std::int16_t goal_height,
                  std::int16_t flag);
  // Writes the box's code; `offset`: from the left margin in force, in WPU.
  void box_code(const box& b, unsigned offset);

  std::string file_;
  bool open_ = false;
  std::vector<packet> packets_;
  std::vector<std::uint8_t> document_;
  std::vector<std::uint8_t> file_bytes_;

  float left_ = 0.25f, right_ = 0.25f, first_ = 0.25f;
  float margin_left_ = 0.25f, margin_right_ = 0.25f;
  // How much the program's page shrinks to fit between the top and bottom
  // margins (its lines and pictures alike).
  double fit_ = 1.0;
  std::int16_t page_span_ = 0, page_indent_ = 0, narrative_ = 0, wrap_ = 0;
  style requested_, written_;
  // The height of the rule's bar just written (points), and the share of a
  // line that the next blank line takes (0: a full line).
  double rule_points_ = 0, short_line_share_ = 0;
  bool font_set_ = false;
  std::uint16_t font_packet_ = 0;
  std::vector<run> runs_;
  std::uint16_t box_style_packet_ = 0;
  // The name packet of each distinct graphic, by the graphic's bytes: a
  // picture that comes again (a letterhead on every page) is stored once and
  // each of its boxes names it.
  std::map<std::string, std::uint16_t> graphic_names_;
  // The left margin (inches) of the last margin codes written.
  double left_written_ = 0.25;
  // No text or picture was written since the last page break (or the start).
  bool page_empty_ = true;
  // The document's last codes are a page break and the next page's margins
  // (dropped at the close); where the break stands.
  bool trailing_break_ = false;
  std::size_t break_at_ = 0;
  // The last line was a wrapped paragraph of a hanging indent, left open
  // (a blank line after it ends it as it stands).
  bool paragraph_open_ = false;
};

// The writer of device 5 for the file.
std::unique_ptr<FileFormat> make_wordperfect_writer(const char* file);
// Makes it the writer that CreateOutPutObject gives device 5.
void register_wordperfect_writer();
// A text as the document area holds it: blanks as 0x80, TABs and other
// control characters left out, and every character above 0x7F (Windows-1252)
// written as a WordPerfect extended character, or "?" where WordPerfect has
// none, so that no byte of a text acts as a function code.
std::vector<std::uint8_t> wordperfect_text(const char* text);
