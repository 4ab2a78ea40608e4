#include "export/word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "config/config.h"
#include "export/document_text.h"
#include "export/export_hooks.h"
#include "export/face_widths.h"
#include "export/little_endian.h"
#include "shell/output_device.h"

namespace {
constexpr const char* default_file = "word.doc";
constexpr std::uint32_t text_start = 768;
constexpr std::size_t fib_size = 682;
constexpr std::size_t picture_header = 58;
constexpr std::size_t page_size = 512;
// Room a page keeps for its closing fc and its entry count.
constexpr int page_reserve = 5;

// Word 6 property codes.
enum : std::uint8_t {
  SPRM_P_CHG_TABS = 15,
  SPRM_P_DXA_RIGHT = 16,
  SPRM_P_DXA_LEFT = 17,
  SPRM_P_DXA_LEFT1 = 19,
  SPRM_P_DYA_LINE = 20,
  SPRM_P_DYA_BEFORE = 21,
  SPRM_P_DYA_AFTER = 22,
  SPRM_P_SHD = 47,
  SPRM_C_PIC_LOCATION = 68,
  SPRM_C_PLAIN = 83,
  SPRM_C_F_BOLD = 85,
  SPRM_C_F_ITALIC = 86,
  SPRM_C_FTC = 93,
  SPRM_C_KUL = 94,
  SPRM_C_HPS = 99,
  SPRM_C_F_SPEC = 117,
  SPRM_S_DXA_LEFT = 166,
  SPRM_S_DXA_RIGHT = 167,
  SPRM_S_DYA_TOP = 168,
  SPRM_S_DYA_BOTTOM = 169,
};

using little_endian::bytes;
using little_endian::put16;
using little_endian::put32;

std::int16_t twips(double inches) { return static_cast<std::int16_t>(std::lround(inches * 1440)); }

bool all_white(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The stylesheet: "Normal" and "Default Paragraph Font" among 15 styles.
std::vector<std::uint8_t> stylesheet() {
  bytes s;
  s.hex({0x0E, 0x00, 0x0F, 0x00, 0x08, 0x00, 0x01, 0x00, 0x4B, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00});
  s.hex({0x1A, 0x00, 0x00, 0x40, 0xF1, 0xFF, 0x02, 0x00, 0x1A, 0x00, 0x06}).text("Normal");
  s.hex({0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x61, 0x09, 0x04, 0x00});
  for (int i = 1; i <= 9; ++i) s.u16(0);
  s.hex({0x22, 0x00, 0x41, 0x40, 0xF2, 0xFF, 0xA1, 0x00, 0x22, 0x00, 0x16}).text("Default Paragraph Font");
  s.hex({0x00, 0x00, 0x00});
  for (int i = 11; i <= 14; ++i) s.u16(0);
  return s.v;
}

// The document properties: default tab 720 twips, hot zone 360.
std::vector<std::uint8_t> document_properties() {
  std::vector<std::uint8_t> d(84, 0);
  const std::pair<std::size_t, unsigned> words[] = {{0, 0x0022},  {2, 0x0004},  {4, 0x0801},  {6, 0x1888},
                                                    {10, 0x02D0}, {14, 0x0168}, {32, 0x0003}, {52, 0x0004},
                                                    {54, 0x1083}, {82, 0x0259}};
  for (const auto& [at, value] : words) put16(d, at, value);
  put32(d, 20, 0xA6180C54);  // created
  put32(d, 24, 0xC61815FB);  // revised
  put32(d, 34, 1);           // editing time
  return d;
}

int entry_cost(bool chpx, std::size_t length) { return static_cast<int>(length) + (chpx ? 7 : 13); }
}  // namespace

MSWord::MSWord(const char* file) : file_(file != nullptr ? file : default_file) {}

const std::vector<std::uint8_t>& MSWord::document_bytes() const {
  static const std::vector<std::uint8_t> none;
  return main_ != nullptr ? main_->bytes() : none;
}

int MSWord::column_twips() const {
  if (windows_config->auto_text_spacing || windows_config->column_width <= 0) return 143;
  return static_cast<int>(std::lround(143 * windows_config->column_width / 0.1));
}

bool MSWord::write(const std::vector<std::uint8_t>& data) {
  if (main_ == nullptr || !main_->write(data.data(), data.size())) return false;
  fc_ += static_cast<std::uint32_t>(data.size());
  return true;
}

std::int16_t MSWord::OpenDocument() {
  // The document is saved whole at the end; a place it cannot be saved is
  // refused now, as creating the file there would be.
  if (!document_path_writable(file_)) return 0;
  try {
    main_ = &storage_.create_stream("WordDocument");
    main_->seek(text_start);
    fc_ = text_start;
    // The text starts plain: these give way to the first paragraph's own.
    return result(add_entry(chpx_pages_, true, text_start, {}) && add_entry(papx_pages_, false, text_start, {0, 0}));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::int16_t MSWord::AddText(const char* text, int width, std::int16_t align) {
  if ((text == nullptr || *text == '\0') && width == 0) return 1;
  try {
    run r;
    r.text = one_line_text(text);
    r.width = width;
    r.align = align;
    r.bold = bold_;
    r.italic = italic_;
    r.underline = underline_;
    r.size = size_;
    r.face = face_;
    r.wrap = wrap_;
    runs_.push_back(std::move(r));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

std::int16_t MSWord::font_index(const std::string& face) {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].face == face) return static_cast<std::int16_t>(i);
  fonts_.push_back({face, weight_, charset_});
  return static_cast<std::int16_t>(fonts_.size() - 1);
}

std::int16_t MSWord::run_points(const run& r) const {
  if (rule_kind_ == 1 || rule_kind_ == 3) return 1;
  if (rule_kind_ == 2) return 6;
  return r.size != 0 ? r.size : last_size_;
}

std::vector<std::uint8_t> MSWord::character_properties(const run& r) {
  bytes p;
  if (r.bold) p.u8(SPRM_C_F_BOLD).u8(1);
  if (r.italic) p.u8(SPRM_C_F_ITALIC).u8(1);
  if (r.underline) p.u8(SPRM_C_KUL).u8(1);
  std::int16_t size = r.size;
  if (rule_kind_ == 1 || rule_kind_ == 3) {
    size = 1;
  } else if (rule_kind_ == 2) {
    size = 6;
  } else if (size != 0) {
    last_size_ = size;
  } else {
    size = last_size_;
  }
  if (size > 0) p.u8(SPRM_C_HPS).u16(static_cast<unsigned>(size * 2));
  if (!r.face.empty()) p.u8(SPRM_C_FTC).u16(static_cast<unsigned>(font_index(r.face)));
  return p.v;
}

std::vector<std::uint8_t> MSWord::paragraph_properties(bool shading, const std::vector<tab_stop>& stops,
                                                       double right_indent, int line_twips) const {
  bytes p;
  p.u16(0);  // style "Normal"
  // A negative height with no multiple is an exact line height.
  if (line_twips > 0) p.u8(SPRM_P_DYA_LINE).u16(static_cast<std::uint16_t>(-line_twips)).u16(0);
  if (shading) p.u8(SPRM_P_SHD).u16(0x0400).u8(SPRM_P_DYA_BEFORE).u16(0).u8(SPRM_P_DYA_AFTER).u16(0);
  if (!stops.empty()) {
    const std::size_t n = stops.size();
    p.u8(SPRM_P_CHG_TABS).u8(static_cast<unsigned>(3 * n + 2)).u8(0).u8(static_cast<unsigned>(n));
    for (const tab_stop& t : stops) p.u16(static_cast<std::uint16_t>(t.position));
    for (const tab_stop& t : stops) p.u8(static_cast<unsigned>(t.kind + 192));
  }
  if (twips(left_) != 0) p.u8(SPRM_P_DXA_LEFT).u16(static_cast<std::uint16_t>(twips(left_)));
  if (twips(right_indent) != 0) p.u8(SPRM_P_DXA_RIGHT).u16(static_cast<std::uint16_t>(twips(right_indent)));
  if (first_ != 0) p.u8(SPRM_P_DXA_LEFT1).u16(static_cast<std::uint16_t>(twips(first_ - left_)));
  if (p.v.size() % 2 != 0) p.u8(0);
  return p.v;
}

bool MSWord::add_entry(std::vector<fkp_page>& pages, bool chpx, std::uint32_t at, std::vector<std::uint8_t> properties,
                       bool unique) {
  try {
    fkp_page* page = &pages.back();
    if (!page->entries.empty()) {
      fkp_entry& last = page->entries.back();
      if (last.fc == at) {
        // Nothing was written under the last entry: this one takes its place.
        page->free += entry_cost(chpx, last.properties.size());
        page->entries.pop_back();
      } else if (!unique && last.properties == properties) {
        return true;
      }
    }
    const int cost = entry_cost(chpx, properties.size());
    if (cost > page->free - page_reserve && !page->entries.empty()) {
      pages.emplace_back();
      page = &pages.back();
    }
    page->entries.push_back({at, std::move(properties)});
    page->free -= cost;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool MSWord::write_paragraph(bool shading) {
  const int ct = column_twips();
  const double origin = first_ != 0 ? first_ : left_;
  const int origin_twips = twips(origin);
  std::vector<tab_stop> stops;
  auto stop = [&](int columns, std::int16_t kind, int from_twips) {
    if (stops.size() < max_tab_stops) stops.push_back({static_cast<std::int16_t>(columns * ct + from_twips), kind});
  };
  std::vector<std::uint8_t> text;
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> entries;

  int leading_white = 0;
  if (narrative_)
    for (const run& r : runs_) {
      if (!all_white(r.text)) break;
      leading_white += r.width;
    }
  text.insert(text.end(), static_cast<std::size_t>(blank_lines_), 0x0B);

  // Every line is as high as the program's line of its largest font (a
  // picture's line as high as the picture), so that a page of the document
  // holds what the program's page holds.
  int line_twips = 0;
  if (!picture_paragraph_) {
    std::int16_t points = 0;
    for (const run& r : runs_) points = std::max(points, run_points(r));
    line_twips = exact_line_twips_ > 0 ? exact_line_twips_ : line_twips_of(points);
  }

  const run& first = runs_.front();
  const bool first_wrapped = first.wrap != 0;
  const bool first_paragraph = fc_ == text_start;
  std::vector<std::uint8_t> first_properties = character_properties(first);
  if (!first_wrapped && first.align != 0) {
    text.push_back('\t');
    stop(first.align == 1 ? first.width / 2 : first.width, first.align, twips(left_));
  }
  if (first.underline) {
    if (first_paragraph) {
      run plain = first;
      plain.underline = 0;
      entries.emplace_back(0, character_properties(plain));
    }
    entries.emplace_back(text.size(), first_properties);
  } else {
    entries.emplace_back(0, first_properties);
  }
  text.insert(text.end(), first.text.begin(), first.text.end());

  int sum = first.width;
  bool after_figure = false;  // blank fillers since a right-aligned figure
  for (std::size_t i = 1; i < runs_.size(); ++i) {
    const run& r = runs_[i];
    const int w = r.width;
    const int pw = runs_[i - 1].width;
    const int pa = runs_[i - 1].align;
    // An empty cell gets no stop and no TAB: a reader keeps its blank at its
    // stop, and a figure wider than its column, reaching back over the empty
    // cell, then went to the next line (a schedule's opening balance under
    // its date).
    if (r.align != 0 && (r.text.empty() || r.text == " ") && !first_wrapped) {
      sum += w;
      continue;
    }
    if (!first_wrapped) {
      if (r.align == 0) {
        if ((r.text.empty() || r.text == " ") && w != 0) {
          // A blank filler: its blank stands in for the space it takes.
        } else if (w == 0) {
          if (pw != 0) {
            stop(sum, 0, origin_twips);
            if (!(i >= 2 && runs_[i - 2].width == 0)) text.push_back('\t');
          }
        } else if (pa == 2 && pw != 0) {
          const bool next_left = i + 1 < runs_.size() && runs_[i + 1].align == 0;
          if (!next_left) {
            stop(sum + w, 2, origin_twips);
            text.push_back('\t');
          }
        } else if (pw == 0) {
          stop(sum + w, 0, origin_twips);
        } else {
          stop(sum, 0, origin_twips);
          text.push_back('\t');
        }
      } else if (r.align == 1) {
        stop(sum + w / 2, 1, origin_twips);
        text.push_back('\t');
      } else {
        stop(sum + w, 2, origin_twips);
        text.push_back('\t');
      }
    }
    // A blank filler after a right-aligned figure would stand within the
    // figure's tab and push the figure left of its column's edge.
    const bool filler = r.align == 0 && (r.text.empty() || r.text == " ") && w != 0;
    after_figure = filler && ((pa == 2 && pw != 0) || after_figure);
    if (!after_figure) {
      entries.emplace_back(text.size(), character_properties(r));
      text.insert(text.end(), r.text.begin(), r.text.end());
      if (w != 0 && pw == 0) text.push_back('\t');
    }
    sum += w;
  }
  // Word wants the stops in order; the runs give them so unless a run's
  // width runs back over its neighbour's.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const tab_stop& a, const tab_stop& b) { return a.position < b.position; });

  double right_indent = 8.0 - left_ - static_cast<double>(page_span_) * ct / 1440.0;
  if (narrative_) right_indent -= static_cast<double>(leading_white) * ct / 1440.0;
  if (right_indent < 0) right_indent = 0.5;
  if (!first_wrapped && stops.empty() && right_indent > 0) {
    // Each line of the program's page is a paragraph here, broken where the
    // program broke it; in a large font its text may run past the page's
    // columns towards the paper's margin (an assumption line at 14 points):
    // the paragraph then reaches as far as its text, as a line more would
    // push the page's last lines on to the next.
    double text_twips = 0;
    for (const run& r : runs_)
      text_twips += static_cast<double>(arial_units(r.text.c_str(), r.bold != 0)) * run_points(r) * 20 / 1000;
    const double room = 8.0 - left_ - right_indent;
    const double wanted = (text_twips + origin_twips - twips(left_)) / 1440.0 + 0.05;
    if (wanted > room) right_indent = std::max(0.0, right_indent - (wanted - room));
  }

  if (break_pending_) {
    // The break is a paragraph of its own, one point high: the mark that
    // ends a paragraph after its break stands at the top of the next page,
    // where the footer's paragraph would take a line of the program's page.
    break_pending_ = false;
    if (fc_ != text_start && !write_byte(0x0D)) return false;
    if (!add_entry(papx_pages_, false, fc_, paragraph_properties(false, {}, 0, 20)) || !write_byte(0x0C)) return false;
  }
  if (fc_ != text_start && !write_byte(0x0D)) return false;
  page_empty_ = false;
  picture_line_ = false;
  const std::uint32_t start = fc_;
  // Each paragraph has an entry of its own, though it repeats the last:
  // readers such as antiword take a paragraph's indents from the entry it
  // starts, and a first-line indent would otherwise be the first one's only.
  if (!add_entry(papx_pages_, false, start, paragraph_properties(shading, stops, right_indent, line_twips), true))
    return false;
  for (auto& [offset, properties] : entries)
    if (!add_entry(chpx_pages_, true, start + static_cast<std::uint32_t>(offset), std::move(properties))) return false;
  return write(text);
}

int MSWord::line_twips_of(std::int16_t points) const {
  const double base = export_base_font_size() / 10.0;
  const double base_twips = export_document_line_twips(margin_top_, margin_bottom_);
  return points > 0 && base > 0 ? std::max(1, static_cast<int>(std::lround(base_twips * points / base))) : 0;
}

std::int16_t MSWord::ShortBlankLine(double share) {
  short_line_share_ = share;
  return 1;
}

std::int16_t MSWord::NextLine() {
  const double share = std::exchange(short_line_share_, 0);
  const int rule = std::exchange(rule_twips_, 0);
  if (runs_.empty() && share > 0 && !picture_line_) {
    // A short blank line: a paragraph of its own, after the blank lines
    // waiting, as high as what a rule just written leaves of the share.
    const std::int16_t points = size_ != 0 ? size_ : last_size_;
    bool ok = write_earlier_blanks();
    if (ok && blank_lines_ > 0) {
      --blank_lines_;
      ok = one_blank_paragraph(blank_points_ > 0 ? blank_points_ : points, false);
    }
    exact_line_twips_ = std::max(1, static_cast<int>(std::lround(line_twips_of(points) * share)) - rule);
    ok = ok && one_blank_paragraph(points, false);
    exact_line_twips_ = 0;
    left_ = first_ = 0;
    return result(ok);
  }
  if (runs_.empty() && picture_line_) {
    // The line that holds a picture ends here: no blank line of its own.
    picture_line_ = false;
    return 1;
  }
  if (runs_.empty()) {
    // A blank line is as high as the line the program counted it in: the
    // footer's smaller lines under the page's last ones of the text's size.
    const std::int16_t points = size_ != 0 ? size_ : last_size_;
    if (blank_lines_ > 0 && points != blank_points_) {
      earlier_blanks_.emplace_back(blank_points_, blank_lines_);
      blank_lines_ = 0;
    }
    if (blank_lines_ == 0) blank_points_ = points;
    ++blank_lines_;
    left_ = first_ = 0;
    return 1;
  }
  bool ok = write_earlier_blanks();
  std::int16_t points = 0;
  for (const run& r : runs_) points = std::max(points, run_points(r));
  // A first line indented otherwise than the rest would be the first of the
  // blank lines, as line breaks of this paragraph.
  const bool first_indented = first_ != 0 && twips(first_) != twips(left_);
  if (blank_lines_ > 0 && points > 0 && ((blank_points_ > 0 && blank_points_ != points) || first_indented)) {
    // Blank lines counted in another size than this line's (the space under
    // a diagram's letterhead, set in a size of its own) are as high as that
    // size, as the program's pen moved: as line breaks of this paragraph
    // they would each take its height.
    std::vector<run> pending = std::move(runs_);
    const float left = left_, right = right_, first = first_;
    --blank_lines_;
    ok = one_blank_paragraph(blank_points_ > 0 ? blank_points_ : points, false);
    left_ = left, right_ = right, first_ = first;
    runs_ = std::move(pending);
  }
  ok = ok && write_paragraph(false);
  runs_.clear();
  blank_lines_ = 0;
  left_ = 0;
  right_ = 0.5;
  first_ = 0;
  return result(ok);
}

// The blank lines waiting before the last ones, each size's lines a
// paragraph of their own height.
bool MSWord::write_earlier_blanks() {
  if (earlier_blanks_.empty()) return true;
  const std::vector<std::pair<std::int16_t, int>> groups = std::move(earlier_blanks_);
  earlier_blanks_.clear();
  std::vector<run> pending = std::move(runs_);
  const float left = left_, right = right_, first = first_;
  const int last = blank_lines_;
  bool ok = true;
  for (const auto& [points, lines] : groups) {
    blank_lines_ = lines - 1;
    ok = ok && one_blank_paragraph(points, false);
  }
  left_ = left, right_ = right, first_ = first;
  blank_lines_ = last;
  runs_ = std::move(pending);
  return ok;
}

bool MSWord::one_blank_paragraph(std::int16_t points, bool shading) {
  runs_.clear();
  run blank;
  blank.text = " ";
  blank.size = points;
  blank.face = face_;
  runs_.push_back(blank);
  // A size given for these paragraphs only is not the text's last size.
  const std::int16_t keep = last_size_;
  const bool ok = write_paragraph(shading);
  last_size_ = keep;
  runs_.clear();
  blank_lines_ = 0;
  return ok;
}

std::int16_t MSWord::PageBreak() {
  // Blank lines still waiting end the page being left: they must not open
  // the next one, where the program's page has no room for them.
  blank_lines_ = 0;
  earlier_blanks_.clear();
  short_line_share_ = 0;
  rule_twips_ = 0;
  // A page with nothing on it is no page of the program's: a second break
  // in a row, or one before any text, is left out.
  if (page_empty_) return 1;
  page_empty_ = true;
  picture_line_ = false;
  break_pending_ = true;
  return 1;
}

std::int16_t MSWord::SetFont(std::int16_t points, const char* face, std::int16_t weight, std::uint8_t charset,
                             std::uint8_t) {
  if (face != nullptr && *face != '\0' && face_ != face) face_ = face;
  size_ = points;
  weight_ = weight;
  charset_ = charset;
  return 1;
}

std::int16_t MSWord::SetStyle(std::int16_t points, std::int16_t bold, std::int16_t italic, std::int16_t underline) {
  size_ = points;
  bold_ = bold;
  italic_ = italic;
  underline_ = underline;
  return 1;
}

std::int16_t MSWord::SetIndents(float left, float right, float first) { return SetCurrentIndents(left, right, first); }

std::int16_t MSWord::SetCurrentIndents(float left, float right, float first) {
  left_ = left;
  right_ = right;
  first_ = first;
  return 1;
}

std::int16_t MSWord::GetCurrentIndents(float* left, float* right, float* first) {
  *left = left_;
  *right = right_;
  *first = first_;
  return 1;
}

std::int16_t MSWord::SetWrapMode(std::int16_t on) {
  wrap_ = on;
  return 1;
}

std::int16_t MSWord::IsNarrative(std::int16_t on) {
  narrative_ = on;
  return 1;
}

std::int16_t MSWord::SetMargins(float left, float right, float top, float bottom) {
  margin_left_ = left;
  margin_right_ = right;
  margin_top_ = top;
  margin_bottom_ = bottom;
  return 1;
}

std::int16_t MSWord::SetPageSpan(std::int16_t columns) {
  page_span_ = columns;
  return 1;
}

std::int16_t MSWord::InsertRule(std::int16_t style, std::int16_t, std::int16_t, std::int16_t) {
  if (main_ == nullptr) return 0;
  if (style < 1 || style > 3) return 1;
  // Text already on the line waits for its own paragraph.
  bool ok = write_earlier_blanks();
  std::vector<run> pending = std::move(runs_);
  runs_.clear();
  const float left = left_, right = right_, first = first_;
  if (ok && blank_lines_ > 0) {
    // The blank lines before the rule, the paragraph's own line the last of
    // them: the line advance after the rule stands for the rule's line.
    --blank_lines_;
    ok = one_blank_paragraph(size_, false) && one_blank_paragraph(1, false);
    left_ = left, right_ = right, first_ = first;
  }
  const std::int16_t kind = rule_kind_;
  rule_twips_ = 0;
  short_line_share_ = 0;
  auto rule = [&](std::int16_t k, bool shaded) {
    rule_kind_ = k;
    const bool done = one_blank_paragraph(0, shaded);
    rule_twips_ += line_twips_of(run_points(run{}));
    left_ = left, right_ = right, first_ = first;
    return done;
  };
  if (ok && style == 1) ok = rule(1, true);
  if (ok && style == 2) ok = rule(2, true);
  if (ok && style == 3) ok = rule(3, true) && rule(3, false) && rule(3, true);
  rule_kind_ = kind;
  runs_ = std::move(pending);
  return result(ok);
}

std::int16_t MSWord::InsertWMF(const std::vector<std::uint8_t>& picture, std::int16_t x_extent, std::int16_t y_extent,
                               std::int16_t goal_width, std::int16_t goal_height, float, std::int16_t) {
  if (main_ == nullptr) return 0;
  if (picture.empty()) return 1;
  // The picture shrinks with the lines, as the whole page of the program does
  // to fit the text area.
  const double fit = export_document_fit(margin_top_, margin_bottom_);
  goal_width = static_cast<std::int16_t>(std::lround(goal_width * fit));
  goal_height = static_cast<std::int16_t>(std::lround(goal_height * fit));
  std::vector<run> pending = std::move(runs_);
  runs_.clear();
  const float left = left_, right = right_, first = first_;
  bool ok = write_earlier_blanks();
  if (ok && blank_lines_ > 0) {
    // The blank lines over the picture (under a diagram's heading) are as
    // high as the program's lines, as the pen moved: as line breaks of the
    // picture's paragraph they would be as high as its one-point blank, the
    // picture and the footer under it standing as much higher on the page.
    --blank_lines_;
    ok = one_blank_paragraph(blank_points_ > 0 ? blank_points_ : last_size_, false);
    left_ = left, right_ = right, first_ = first;
  }
  picture_paragraph_ = true;
  ok = ok && one_blank_paragraph(1, false);
  picture_paragraph_ = false;
  left_ = left, right_ = right, first_ = first;
  runs_ = std::move(pending);
  if (!ok) return result(false);
  try {
    std::size_t offset = scratch_.size();
    const std::size_t size = picture.size() + picture_header;
    bytes header;
    header.u32(static_cast<std::uint32_t>(size)).u16(picture_header).u16(8);
    header.u16(static_cast<std::uint16_t>(x_extent)).u16(static_cast<std::uint16_t>(y_extent)).u16(0);
    header.zeros(14);
    header.u16(static_cast<std::uint16_t>(goal_width)).u16(static_cast<std::uint16_t>(goal_height));
    header.u16(1000).u16(1000);
    header.zeros(picture_header - header.v.size());
    std::string stored(header.v.begin(), header.v.end());
    stored.append(picture.begin(), picture.end());
    const auto [known, added] = stored_pictures_.try_emplace(std::move(stored), offset);
    if (added) {
      scratch_.insert(scratch_.end(), header.v.begin(), header.v.end());
      scratch_.insert(scratch_.end(), picture.begin(), picture.end());
    } else {
      offset = known->second;
    }
    const std::uint32_t at = fc_ + 1;
    ok = write(std::vector<std::uint8_t>{0x0B, 0x01}) &&
         add_entry(chpx_pages_, true, at, bytes{}.u8(SPRM_C_F_SPEC).u8(1).u8(SPRM_C_PIC_LOCATION).u8(4).u32(0).v, true);
    if (ok) pictures_.push_back({offset, chpx_pages_.size() - 1, chpx_pages_.back().entries.size() - 1, size});
    ok = ok && add_entry(chpx_pages_, true, at + 1, {SPRM_C_PLAIN, 1});
    picture_line_ = ok;
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  return result(ok);
}

// The last paragraph mark; the text ends here. A break still waiting is left
// out: it would end the document with an empty page (a row of several pages
// is written whole with its first page, and the break the job puts before
// the next page has no page after it).
bool MSWord::end_text() {
  break_pending_ = false;
  return write_byte(0x0D);
}

// The section properties: the page margins.
bool MSWord::write_section_properties() {
  return write(bytes{}
                   .u16(12)
                   .u8(SPRM_S_DXA_LEFT)
                   .u16(static_cast<std::uint16_t>(twips(margin_left_)))
                   .u8(SPRM_S_DXA_RIGHT)
                   .u16(static_cast<std::uint16_t>(twips(margin_right_)))
                   .u8(SPRM_S_DYA_TOP)
                   .u16(static_cast<std::uint16_t>(twips(margin_top_)))
                   .u8(SPRM_S_DYA_BOTTOM)
                   .u16(static_cast<std::uint16_t>(twips(margin_bottom_)))
                   .v);
}

// The pictures, each on a multiple of 8 and each once, their characters
// pointed at them.
bool MSWord::write_pictures() {
  bool ok = true;
  std::map<std::size_t, std::uint32_t> written_at;
  for (const picture_place& p : pictures_) {
    if (!ok) break;
    std::vector<std::uint8_t>& location = chpx_pages_[p.page].entries[p.entry].properties;
    if (auto done = written_at.find(p.scratch_offset); done != written_at.end()) {
      put32(location, 4, done->second);
      continue;
    }
    ok = write(std::vector<std::uint8_t>((8 - fc_ % 8) % 8, 0));
    written_at[p.scratch_offset] = fc_;
    put32(location, 4, fc_);
    ok = ok && write(std::vector<std::uint8_t>(scratch_.begin() + static_cast<long>(p.scratch_offset),
                                               scratch_.begin() + static_cast<long>(p.scratch_offset + p.size)));
  }
  return ok;
}

bool MSWord::pad_to_page() { return write(std::vector<std::uint8_t>((page_size - fc_ % page_size) % page_size, 0)); }

bool MSWord::write_property_pages(const std::vector<fkp_page>& pages, bool chpx, std::uint32_t end,
                                  std::vector<std::uint32_t>& bounds, std::vector<std::uint16_t>& numbers) {
  bool done = pad_to_page();
  for (std::size_t k = 0; done && k < pages.size(); ++k) {
    const auto& entries = pages[k].entries;
    if (entries.empty()) continue;
    const std::uint32_t last_fc =
        k + 1 < pages.size() && !pages[k + 1].entries.empty() ? pages[k + 1].entries.front().fc : end;
    std::vector<std::uint8_t> page(page_size, 0);
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) put32(page, 4 * i, entries[i].fc);
    put32(page, 4 * n, last_fc);
    const std::size_t offsets = 4 * (n + 1);
    std::size_t pos = page_size - 1;
    for (std::size_t i = 0; i < n; ++i) {
      const auto& props = entries[i].properties;
      std::uint8_t word_offset = 0;
      if (chpx && !props.empty()) {
        pos = (pos - (1 + props.size())) & ~std::size_t{1};
        page[pos] = static_cast<std::uint8_t>(props.size());
        std::copy(props.begin(), props.end(), page.begin() + static_cast<long>(pos + 1));
        word_offset = static_cast<std::uint8_t>(pos / 2);
      } else if (!chpx) {
        pos = (pos - (1 + props.size())) & ~std::size_t{1};
        page[pos] = static_cast<std::uint8_t>(props.size() / 2);
        std::copy(props.begin(), props.end(), page.begin() + static_cast<long>(pos + 1));
        word_offset = static_cast<std::uint8_t>(pos / 2);
      }
      page[offsets + (chpx ? i : 7 * i)] = word_offset;
    }
    page[page_size - 1] = static_cast<std::uint8_t>(n);
    if (bounds.empty()) bounds.push_back(entries.front().fc);
    bounds.push_back(last_fc);
    numbers.push_back(static_cast<std::uint16_t>(fc_ / page_size));
    done = write(page);
  }
  return done;
}

std::vector<std::uint8_t> MSWord::font_table() {
  if (fonts_.empty()) font_index(face_);
  bytes fonts;
  fonts.u16(0);
  for (const font_entry& f : fonts_) {
    fonts.u8(static_cast<unsigned>(6 + f.face.size())).u8(0x16).u16(static_cast<std::uint16_t>(f.weight));
    fonts.u8(f.charset).u8(0).text(f.face).u8(0);
  }
  put16(fonts.v, 0, static_cast<unsigned>(fonts.v.size()));
  return fonts.v;
}

bool MSWord::write_fib_table(std::vector<std::uint8_t>& fib, std::size_t fib_at,
                             const std::vector<std::uint8_t>& data) {
  put32(fib, fib_at, fc_);
  put32(fib, fib_at + 4, static_cast<std::uint32_t>(data.size()));
  return write(data);
}

// The file information block: what the document holds and where.
void MSWord::fill_file_information(std::vector<std::uint8_t>& fib, std::uint32_t fc_mac,
                                   const std::vector<std::uint16_t>& chpx_numbers,
                                   const std::vector<std::uint16_t>& papx_numbers) const {
  put16(fib, 0, 0xA5DC);
  put16(fib, 2, 101);
  put16(fib, 4, 0xC033);
  put16(fib, 6, 1033);
  put16(fib, 10, pictures_.empty() ? 0 : 0x0008);
  put16(fib, 12, 101);
  put32(fib, 24, text_start);
  put32(fib, 28, fc_mac);
  put32(fib, 32, fc_);
  put32(fib, 52, fc_mac - text_start);
  put16(fib, 0x18A, chpx_numbers.empty() ? 0 : chpx_numbers.front());
  put16(fib, 0x18C, papx_numbers.empty() ? 0 : papx_numbers.front());
  put16(fib, 0x18E, static_cast<unsigned>(chpx_numbers.size()));
  put16(fib, 0x190, static_cast<unsigned>(papx_numbers.size()));
}

std::int16_t MSWord::CloseDocument() {
  if (main_ == nullptr) return 0;
  bool ok = !failed_;
  try {
    // 1, 2. The text and the section properties.
    ok = ok && end_text();
    const std::uint32_t fc_mac = fc_;
    const std::uint32_t papx_end = fc_mac;
    const std::uint32_t sepx_at = fc_;
    ok = ok && write_section_properties();

    // 3. The pictures.
    ok = ok && write_pictures();
    const std::uint32_t chpx_end = fc_;

    // 4. The formatted-disk pages of the character and paragraph properties.
    std::vector<std::uint32_t> chpx_bounds, papx_bounds;
    std::vector<std::uint16_t> chpx_numbers, papx_numbers;
    ok = ok && write_property_pages(chpx_pages_, true, chpx_end, chpx_bounds, chpx_numbers);
    ok = ok && write_property_pages(papx_pages_, false, papx_end, papx_bounds, papx_numbers);

    // 5. The tables.
    ok = ok && pad_to_page();
    std::vector<std::uint8_t> fib(fib_size, 0);
    const std::vector<std::uint8_t> styles = stylesheet();
    put32(fib, 0x58, fc_);
    put32(fib, 0x5C, static_cast<std::uint32_t>(styles.size()));
    ok = ok && write_fib_table(fib, 0x60, styles);
    ok = ok && write_fib_table(fib, 0x88,
                               bytes{}.u32(0).u32(fc_mac - text_start).u16(5).u32(sepx_at).u16(0).u32(0xFFFFFFFF).v);
    auto bin_table = [](const std::vector<std::uint32_t>& bounds, const std::vector<std::uint16_t>& numbers) {
      bytes b;
      for (std::uint32_t x : bounds) b.u32(x);
      for (std::uint16_t x : numbers) b.u16(x);
      return b.v;
    };
    ok = ok && write_fib_table(fib, 0xB8, bin_table(chpx_bounds, chpx_numbers));
    ok = ok && write_fib_table(fib, 0xC0, bin_table(papx_bounds, papx_numbers));
    const std::vector<std::uint8_t> fonts = font_table();
    ok = ok && write_fib_table(fib, 0xD0, fonts);
    ok = ok && write_fib_table(fib, 0x150, document_properties());

    // Readers such as antiword take a stream from the big blocks of the
    // container only, which holds streams of 4096 bytes and more.
    if (fc_ < 4096) ok = ok && write(std::vector<std::uint8_t>(4096 - fc_, 0));

    // 6. The file information block.
    fill_file_information(fib, fc_mac, chpx_numbers, papx_numbers);
    if (ok) {
      main_->seek(0);
      ok = main_->write(fib.data(), fib.size());
      main_->seek(fc_);
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) return result(false);
  return result(storage_.save(file_));
}

std::unique_ptr<FileFormat> make_word_writer(const char* file) { return std::make_unique<MSWord>(file); }

void register_word_writer() { register_output_writer(OUTPUT_WORD, make_word_writer); }
