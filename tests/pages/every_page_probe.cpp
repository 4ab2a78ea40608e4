// The case probe that lays out every page of the case's program, as the
// program prints them: each page row the program has (with the Narratives
// and the rows shared by every program), all upright and then all turned,
// counted on a page of the printer (a PDF at the printer's resolution with
// the real fonts) as the program counts again once the printer is chosen,
// and drawn page by page through the printer's page routine on such pages. It writes OUT.txt: the charts'
// additional top margin and the diagram style it ran with, then for each page
// its place in the presentation, the printable part of the paper, its place
// in its part as counted with the page of the part its drawing ended on, the
// height of a line where its letterhead stands, and every text, line, shape and fill drawn, as a box in paper pixels
// (96 a inch), marked when the footer block drew it. With VLM_EVERY_PAGE_PDF set, the printed pages are kept as
// OUT-portrait.pdf and OUT-landscape.pdf for a person to look at. The sanitizer build draws every page over one PDF
// sheet (see LayoutSurface::one_sheet): the same drawing and measuring, without finishing a PDF page each time.
//
//   vlm_every_page_probe [probe options] --every-page OUT CASE
//
// VLM_PROBE_CALCULATOR (loan, estate) lays out the report of that calculator
// (the calculator job) instead of the case's program, in the build of the
// probe that holds the calculators (tests/tools), which sets their inputs.
// VLM_PROBE_ORG_NAME gives the organization's legal name (up to 79 letters),
// VLM_PROBE_SHORT_NAME the name the charts call it by (up to 24 letters),
// VLM_PROBE_HEADING its heading lines ("|" between them) and
// VLM_PROBE_TOP_MARGIN the charts' additional top margin in lines;
// VLM_PROBE_FONT_SIZE the presentation font's size (tenths of a point).
// Without a window the probe has neither the program's name nor the
// personalization's date, which the program always has: VLM_PROBE_PROGRAM_NAME
// gives the name the footer prints (as the program shows "Deductions and
// Benefits"...) and VLM_PROBE_DATE the date under the letterhead ("December
// 16, 2026"), so that the pages are laid out as the program lays them out.
//
// VLM_PROBE_AS_PRINTED lays out the case's own selection of pages instead,
// as the program's Print does: the whole presentation counted on the
// printer's page (the upright pages, then the turned ones) and every page
// drawn in turn to that count on one document, OUT-printed.pdf with VLM_EVERY_PAGE_PDF. It is
// printed twice: first with the page kinds its value names turned by the
// setup ("charts", "narratives", "graphs", "diagrams", commas between),
// then with the other kinds turned. Where the count and the drawing break a
// page's text apart (a counted page left empty, a page the count did not
// plan), these are the printed pages that show it.
//
// VLM_PROBE_SCHEME (Mono, ClrLight, ClrDark) picks the colour scheme and
// VLM_PROBE_DIAGRAMS (picture, box) the diagram style. VLM_PROBE_GRAPH_SIZE
// "WIDTH,HEIGHT" (inches) turns the automatic graph size off and gives the
// upright graphs that size, as the setup's graph size does (the turned
// graphs keep the size the paper gave them).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/probe/case_probe.h"
#include "config/config.h"
#include "draw/diagram/pictures.h"
#include "draw/diagram/wording.h"
#include "draw/drawing.h"
#include "narratives/narrative_keywords.h"
#include "narratives/narrative_services.h"
#include "output/fonts.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_metrics.h"
#include "output/page_pictures.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "output/test_producer.h"
#include "pages/deductions/annuity_pages.h"
#include "pages/deductions/annuity_tier_pages.h"
#include "pages/gift_pages.h"
#include "pages/deductions/installment_schedule.h"
#include "pages/common/picture_diagram_page.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "screens/gift_options.h"
#include "shell/messages.h"
#include "shell/output_device.h"
#include "support/gui_application.h"
#include "probe_drawing.h"
#include "program_start.h"

// Registers the calculators' report and gives the named calculator its
// inputs; set by the calculators' build of the probe (null elsewhere).
bool (*set_up_calculator_report)(const char* name) = nullptr;

namespace {

// A printer page that also keeps what was drawn on it as boxes in device
// pixels: every call goes on to the real surface (a PDF page at the
// printer's resolution, with the real fonts), so the boxes are those of the
// printed page.
class LayoutSurface : public platform::DocumentSurface {
 public:
  struct item {
    char kind;  // T text, L line, S shape, F fill, B bitmap
    bool footer;
    bool bold;
    platform::Rect box;
    std::string text;
  };
  std::vector<item> items;
  int lower_half = 0;
  // Where the page's body ended when its footer began (the pen, device
  // pixels), and how far down the layout let the body's lines reach
  // (page_text_bottom); -1 before a footer. The last footer begun wins: the
  // page's own.
  int body_end = -1, body_limit = -1;
  // What a line of the charts' additional top margin measured (device
  // pixels) when the page's first long rule, the letterhead's, was drawn:
  // the margin lowers the letterhead by so many of the orientation's lines,
  // whatever the page's own font; -1 before.
  double heading_line = -1;
  // Every page drawn over the document's first sheet: each page drawn and
  // measured on the PDF as before (a page's drawing saves and restores the
  // painter's state, so no page leaves anything to the next), without the
  // PDF writer finishing each page, which under the address sanitizer (fresh
  // mappings for its 10 MB page buffers) costs two thirds of the run.
  bool one_sheet = false;

  explicit LayoutSurface(platform::DocumentSurface& paper) : paper_(paper) {}

  int device_caps(int index) override { return paper_.device_caps(index); }
  platform::PenSpec select_pen(const platform::PenSpec& pen) override {
    Surface::select_pen(pen);
    return paper_.select_pen(pen);
  }
  platform::BrushSpec select_brush(const platform::BrushSpec& brush) override {
    Surface::select_brush(brush);
    return paper_.select_brush(brush);
  }
  platform::FontSpec select_font(const platform::FontSpec& font) override {
    // The footer picks its font before it moves the pen: the pen still
    // stands where the page's body left it (where a page break came).
    if (footer_writing != 0 && !in_footer && output_suppressed == 0) {
      body_end = to_device(platform::Point{0, static_cast<int>(pos_y)}).y;
      body_limit = to_device(platform::Point{0, static_cast<int>(body_text_bottom())}).y;
    }
    in_footer = footer_writing != 0;
    if (!in_footer) body_scale = get_font_scale();
    Surface::select_font(font);
    return paper_.select_font(font);
  }
  platform::Colour set_text_colour(platform::Colour colour) override {
    Surface::set_text_colour(colour);
    return paper_.set_text_colour(colour);
  }
  platform::Colour set_background_colour(platform::Colour colour) override {
    Surface::set_background_colour(colour);
    return paper_.set_background_colour(colour);
  }
  platform::BackgroundMode set_background_mode(platform::BackgroundMode mode) override {
    Surface::set_background_mode(mode);
    return paper_.set_background_mode(mode);
  }
  int set_map_mode(int mode) override {
    Surface::set_map_mode(mode);
    return paper_.set_map_mode(mode);
  }
  platform::Point set_window_org(int x, int y) override {
    Surface::set_window_org(x, y);
    return paper_.set_window_org(x, y);
  }
  platform::Size set_window_ext(int cx, int cy) override {
    Surface::set_window_ext(cx, cy);
    return paper_.set_window_ext(cx, cy);
  }
  platform::Point set_viewport_org(int x, int y) override {
    Surface::set_viewport_org(x, y);
    return paper_.set_viewport_org(x, y);
  }
  platform::Size set_viewport_ext(int cx, int cy) override {
    Surface::set_viewport_ext(cx, cy);
    return paper_.set_viewport_ext(cx, cy);
  }
  platform::Point offset_window_org(int dx, int dy) override {
    Surface::offset_window_org(dx, dy);
    return paper_.offset_window_org(dx, dy);
  }
  platform::Size scale_viewport_ext(int x_num, int x_den, int y_num, int y_den) override {
    Surface::scale_viewport_ext(x_num, x_den, y_num, y_den);
    return paper_.scale_viewport_ext(x_num, x_den, y_num, y_den);
  }
  void save() override {
    Surface::save();
    paper_.save();
  }
  void restore() override {
    Surface::restore();
    paper_.restore();
  }
  void intersect_clip_rect(const platform::Rect& r) override {
    Surface::intersect_clip_rect(r);
    paper_.intersect_clip_rect(r);
  }
  platform::TextMetrics text_metrics() override { return paper_.text_metrics(); }
  platform::Size text_extent(std::string_view text) override { return paper_.text_extent(text); }
  void move_to(int x, int y) override {
    Surface::move_to(x, y);
    paper_.move_to(x, y);
  }
  void line_to(int x, int y) override {
    add('L', box_of({state_.position, {x, y}}));
    state_.position = {x, y};
    paper_.line_to(x, y);
  }
  void polyline(std::span<const platform::Point> points) override {
    add('L', box_of(points));
    paper_.polyline(points);
  }
  void polygon(std::span<const platform::Point> points) override {
    add('S', box_of(points));
    paper_.polygon(points);
  }
  void rectangle(const platform::Rect& r) override {
    add('S', device_box(r));
    paper_.rectangle(r);
  }
  void ellipse(const platform::Rect& r) override {
    add('S', device_box(r));
    paper_.ellipse(r);
  }
  void set_pixel(int x, int y, platform::Colour colour) override { paper_.set_pixel(x, y, colour); }
  void fill_rect(const platform::Rect& r, platform::Colour colour) override {
    add('F', device_box(r));
    paper_.fill_rect(r, colour);
  }
  void stretch_bitmap(const platform::Pixmap& bitmap, const platform::Rect& source,
                      const platform::Rect& dest) override {
    add('B', device_box(dest));
    paper_.stretch_bitmap(bitmap, source, dest);
  }
  void text_out(int x, int y, std::string_view text) override {
    // Spaces around a text take no ink.
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      const std::string_view ink = text.substr(first, text.find_last_not_of(' ') - first + 1);
      const int lead = first > 0 ? paper_.text_extent(text.substr(0, first)).cx : 0;
      const platform::Size size = paper_.text_extent(ink);
      add('T', device_box({x + lead, y, x + lead + size.cx, y + size.cy}), std::string(ink));
    }
    paper_.text_out(x, y, text);
  }
  bool start_page(bool landscape) override {
    items.clear();
    body_end = body_limit = -1;
    heading_line = -1;
    if (one_sheet && started_) return true;
    started_ = true;
    return paper_.start_page(landscape);
  }
  bool end_document() override { return paper_.end_document(); }
  void abort_document() override { paper_.abort_document(); }

 private:
  platform::DocumentSurface& paper_;
  bool started_ = false;
  bool in_footer = false;
  // The scale of the font the body was last written in.
  double body_scale = 1;

  // How far down the layout let the body's lines reach. The footer has just
  // taken its smaller font, which the page's foot is not measured in: the
  // body's lines are, unless a table keeps the pitch of another font (the
  // lines then no longer follow the font's scale).
  double body_text_bottom() const {
    const bool follows_font = std::abs(unscaled_line() * get_font_scale() - line_height) <= 1e-9 * line_height;
    if (!follows_font || body_scale <= 0) return page_text_bottom();
    const KeptLinePitch pitch(body_scale);
    return page_text_bottom();
  }

  platform::Rect device_box(const platform::Rect& r) const {
    platform::Rect d = to_device(r);
    if (d.left > d.right) std::swap(d.left, d.right);
    if (d.top > d.bottom) std::swap(d.top, d.bottom);
    return d;
  }
  platform::Rect box_of(std::span<const platform::Point> points) const {
    platform::Rect box{0, 0, 0, 0};
    bool first = true;
    for (const platform::Point& p : points) {
      const platform::Point d = to_device(p);
      if (first) box = {d.x, d.y, d.x, d.y};
      box = {std::min(box.left, d.x), std::min(box.top, d.y), std::max(box.right, d.x), std::max(box.bottom, d.y)};
      first = false;
    }
    return box;
  }
  platform::Rect box_of(std::initializer_list<platform::Point> points) const {
    return box_of(std::span<const platform::Point>(points.begin(), points.size()));
  }
  // The footer block is what the footer draws in the paper's lower half
  // (the page number a page break writes at the top is not).
  void add(char kind, platform::Rect box, std::string text = {}) {
    // A shape wholly outside the clip is none the paper shows: the pieces of
    // a part picture past the box it is clipped to (a dotted arrow shorter
    // than its picture, its tail cut off at the box beside it).
    const platform::Rect& clip = state_.clip;
    if (kind == 'S' && state_.clipped &&
        (box.right < clip.left || box.left > clip.right || box.bottom < clip.top || box.top > clip.bottom))
      return;
    // Of a shape the clip cuts, the paper shows the part inside it: an
    // arrow's shaft in a part picture starts at the picture's box, whatever
    // the picture draws beside it (a testamentary lead trust's "Donor
    // Estate" stands left of its arrow's box, over the shaft's cut-off tail).
    if (kind == 'S' && state_.clipped)
      box = {std::max(box.left, clip.left), std::max(box.top, clip.top), std::min(box.right, clip.right),
             std::min(box.bottom, clip.bottom)};
    const bool footer = footer_writing != 0 && box.top > lower_half;
    if (kind == 'L' && !footer && heading_line < 0 && box.top == box.bottom &&
        box.right - box.left > paper_.device_caps(platform::LOGPIXELSX))
      heading_line = letterhead_line();
    items.push_back({kind, footer, state_.font.weight >= 600, box, std::move(text)});
  }
};

// The diagram rows of the other diagram style than the configured one.
bool other_style_row(std::int16_t r) {
  static const std::vector<std::int16_t> box = {30, 31, 32, 33, 42};
  static const std::vector<std::int16_t> picture = {43, 44, 45, 46, 47, 48, 49, 50, 51, 53, 57};
  const auto& other = config_42->diagram_style == 0 ? picture : box;
  return std::find(other.begin(), other.end(), r) != other.end();
}

// The page rows of the case's program in the configured diagram style, the
// Narratives and the rows every program shares among them.
std::vector<std::int16_t> program_rows() {
  const int program = totlist->prog_num & 3;
  std::vector<std::int16_t> rows;
  for (std::int16_t r = 0; r < PAGE_TABLE_ROWS; ++r)
    if (page_table[r].producer != nullptr && !other_style_row(r) &&
        (page_table[r].prog == program || page_table[r].prog == 4 || r == 11))
      rows.push_back(r);
  return rows;
}

// The selection made of `rows`, every page kind in one orientation.
void select_rows(const std::vector<std::int16_t>& rows, bool landscape) {
  const int program = totlist->prog_num & 3;
  totlist->num_charts[program] = static_cast<std::int16_t>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) totlist->chart_format[program][i] = rows[i];
  config_42->charts_portrait = config_42->narratives_portrait = config_42->graphs_portrait =
      config_42->diagrams_portrait = landscape ? 0 : 1;
}

// The job laid out: the case's program (0) or a calculator's report (6).
std::int16_t probe_job = 0;

// Counts the job's selection on `measure` in one orientation; the pages
// counted.
int count_selection(platform::Surface& measure, bool landscape) {
  draw_dc = measure_dc = &measure;
  set_portrait(landscape ? 0 : 1);
  select_base_font();
  compute_page_metrics();
  const int total = count_pages(probe_job) ? total_pages : 0;
  set_portrait(1);
  return total;
}

// The selected row that holds page p, and p's index within it.
std::pair<std::int16_t, int> row_of_page(int p) {
  const int program = totlist->prog_num & 3;
  for (int i = 0; i < totlist->num_charts[program]; ++i)
    if (page_starts[i] <= p && p < page_starts[i] + page_counts[i])
      return {totlist->chart_format[program][i], p - page_starts[i]};
  return {-1, 0};
}

// The rows in groups as large as a selection holds.
std::vector<std::vector<std::int16_t>> row_groups() {
  const std::vector<std::int16_t> rows = program_rows();
  std::vector<std::vector<std::int16_t>> groups;
  for (std::size_t at = 0; at < rows.size(); at += max_selected_pages)
    groups.emplace_back(rows.begin() + static_cast<long>(at),
                        rows.begin() + static_cast<long>(std::min(rows.size(), at + max_selected_pages)));
  return groups;
}

// The selections a job's pages are counted in: the program's rows in
// groups, or the calculator's one report.
std::vector<std::vector<std::int16_t>> job_groups() {
  if (probe_job == 6) return {{}};
  return row_groups();
}

// Counts the job's pages in one orientation, the group selected. The
// program counts the upright pass and then the turned one before it draws a
// page of either (the view and printing number both): the upright pages are
// drawn after the turned count, here of none, has run too.
int count_group(platform::Surface& measure, const std::vector<std::int16_t>& group, bool landscape) {
  if (probe_job != 6)
    select_rows(group, landscape);
  else
    config_42->charts_portrait = landscape ? 0 : 1;
  const int total = count_selection(measure, landscape);
  if (!landscape) {
    std::int32_t starts[max_selected_pages];
    std::int16_t counts[max_selected_pages];
    std::copy(std::begin(page_starts), std::end(page_starts), starts);
    std::copy(std::begin(page_counts), std::end(page_counts), counts);
    count_selection(measure, true);
    std::copy(std::begin(starts), std::end(starts), page_starts);
    std::copy(std::begin(counts), std::end(counts), page_counts);
    total_pages = static_cast<std::int16_t>(total);
  }
  return total;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLM_PROBE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VLM_PROBE_SANITIZED)
constexpr bool sanitizer_build = true;
#else
constexpr bool sanitizer_build = false;
#endif

// The layout is written in pixels of 96 an inch, whatever the printer's
// resolution.
constexpr int layout_dpi = 96;

// Writes what one printed page drew to OUT.txt: its place in the job, the
// printable part of the paper and every drawing in layout pixels.
void write_page(std::ofstream& file, const LayoutSurface& paper, int dpi, bool landscape, int number, std::int16_t row,
                int index, bool stopped) {
  const auto scaled = [dpi](int v) { return static_cast<int>(std::lround(static_cast<double>(v) * layout_dpi / dpi)); };
  const page_pixels sheet = paper_pixels(layout_dpi, layout_dpi, landscape);
  const int margin = view_margin(layout_dpi);
  file << "page " << (landscape ? 'l' : 'p') << ' ' << number << ' ' << row << ' ' << index << ' '
       << (row >= 0         ? page_table[row].kind
           : probe_job == 6 ? 1
                            : 0)
       << ' ' << (stopped ? "stopped" : "drawn") << ' '
       << (row >= 0         ? page_table[row].title
           : probe_job == 6 ? "Calculator report"
                            : "")
       << '\n';
  file << "area " << margin << ' ' << margin << ' ' << sheet.width - margin << ' ' << sheet.height - margin << '\n';
  if (paper.body_end >= 0) file << "body " << scaled(paper.body_end) << ' ' << scaled(paper.body_limit) << '\n';
  // The page's place in its part as counted, and the page of the part its
  // drawing stood on when it ended (where it stopped past the page, or where
  // the part's text ran out).
  file << "part " << wanted_page << ' ' << page_counter << '\n';
  // What a line of the charts' additional top margin measured on the page.
  char line[32];
  std::snprintf(line, sizeof line, "line %.2f\n",
                (paper.heading_line >= 0 ? paper.heading_line : letterhead_line()) * layout_dpi / dpi);
  file << line;
  for (const auto& it : paper.items) {
    const platform::Rect b{scaled(it.box.left), scaled(it.box.top), scaled(it.box.right), scaled(it.box.bottom)};
    // The paper's own background is no drawing.
    if (it.kind == 'F' && b.left <= 0 && b.top <= 0 && b.right >= sheet.width && b.bottom >= sheet.height) continue;
    file << it.kind << ' ' << (it.footer ? 'f' : '-') << (it.bold ? 'b' : '-') << ' ' << b.left << ' ' << b.top << ' '
         << b.right << ' ' << b.bottom;
    if (!it.text.empty()) file << ' ' << it.text;
    file << '\n';
  }
  file << "end\n";
}

// Draws page p of the counted job on the printer's page as the program's
// print loop does; the page's drawing stopped when non-zero.
int print_page(LayoutSurface& paper, int p, bool landscape) {
  const int exit =
      run_long_operation([&] { print_job_page(paper, probe_job, static_cast<std::int16_t>(p), landscape); });
  output_suppressed = 0;
  auto_page_breaks = 0;
  return exit;
}

// A printer's page as the program counts on it once the printer is chosen:
// a PDF document of the printed one's resolution and fonts that is never
// begun (so nothing is drawn on the printed pages, and no file is left).
std::unique_ptr<platform::DocumentSurface> counting_twin(const std::string& out) {
  return platform::make_pdf_document(out + "-count.pdf", "VLM Chart");
}

// The first lines of OUT.txt: the charts' additional top margin (in lines)
// and the diagram style the pages were laid out with.
void write_header(std::ofstream& file) {
  file << "top_margin " << config_header->top_margin_offset << '\n';
  file << "diagrams " << (config_42->diagram_style == 1 ? "picture" : "box") << '\n';
}

// Prints the job to OUT-portrait.pdf and OUT-landscape.pdf as the program
// prints (counted and drawn on the PDF's pages at the printer's resolution
// with the real fonts) and writes what each page drew
// to OUT.txt. False when a PDF cannot be written.
bool write_layout(const std::string& out) {
  ensure_gui_application();
  std::ofstream file(out + ".txt", std::ios::binary);
  write_header(file);
  int number = 0;
  for (const bool landscape : {false, true}) {
    auto pdf = platform::make_pdf_document(out + (landscape ? "-landscape.pdf" : "-portrait.pdf"), "VLM Chart");
    auto count = counting_twin(out);
    if (!pdf || !count) return false;
    LayoutSurface paper(*pdf);
    paper.one_sheet = sanitizer_build && std::getenv("VLM_EVERY_PAGE_PDF") == nullptr;
    const int dpi = pdf->device_caps(platform::LOGPIXELSY);
    paper.lower_half = paper_pixels(dpi, dpi, landscape).height / 2;
    for (const auto& group : job_groups()) {
      const int total = count_group(*count, group, landscape);
      for (int p = 0; p < total; ++p) {
        const auto [row, index] = probe_job == 6 ? std::pair<std::int16_t, int>{-1, p} : row_of_page(p);
        if (!paper.start_page(landscape)) return false;
        const int exit = print_page(paper, p, landscape);
        write_page(file, paper, dpi, landscape, ++number, row, index, exit != 0);
      }
    }
    draw_dc = measure_dc = nullptr;
    if (!pdf->end_document()) return false;
    if (std::getenv("VLM_EVERY_PAGE_PDF") == nullptr)
      std::remove((out + (landscape ? "-landscape.pdf" : "-portrait.pdf")).c_str());
  }
  return true;
}

// Prints the case's own selection to OUT-printed.pdf as the program's Print
// does: the whole presentation counted on the printer's page (the upright
// pages, then the turned ones), then every page drawn in turn on one
// document at the printer's resolution. Printed twice: first with the page
// kinds named in `turned` turned, then with the others turned, so that each
// kind is printed both ways. A page the count planned that the drawing
// leaves empty, or a break the drawing makes where the count made none,
// shows here as the printed pages show it.
bool write_printed_layout(const std::string& out, std::string_view turned) {
  ensure_gui_application();
  std::ofstream file(out + ".txt", std::ios::binary);
  write_header(file);
  auto pdf = platform::make_pdf_document(out + "-printed.pdf", "VLM Chart");
  auto count = counting_twin(out);
  if (!pdf || !count) return false;
  LayoutSurface paper(*pdf);
  paper.one_sheet = sanitizer_build && std::getenv("VLM_EVERY_PAGE_PDF") == nullptr;
  const int dpi = pdf->device_caps(platform::LOGPIXELSY);
  int number = 0;
  for (const bool named_turned : {true, false}) {
    const auto turn = [&](std::int16_t& portrait, std::string_view kind) {
      portrait = (turned.find(kind) != std::string_view::npos) == named_turned ? 0 : 1;
    };
    turn(config_42->charts_portrait, "charts");
    turn(config_42->narratives_portrait, "narratives");
    turn(config_42->graphs_portrait, "graphs");
    turn(config_42->diagrams_portrait, "diagrams");
    draw_dc = measure_dc = count.get();
    std::int16_t upright = 0;
    const int total = count_both_orientations(probe_job, upright);
    for (int p = 0; p < total; ++p) {
      const bool landscape = p >= upright;
      const auto [row, index] = probe_job == 6 ? std::pair<std::int16_t, int>{-1, p} : row_of_page(p);
      paper.lower_half = paper_pixels(dpi, dpi, landscape).height / 2;
      if (!paper.start_page(landscape)) return false;
      const int exit = print_page(paper, p, landscape);
      write_page(file, paper, dpi, landscape, ++number, row, index, exit != 0);
    }
  }
  draw_dc = measure_dc = nullptr;
  if (!pdf->end_document()) return false;
  if (std::getenv("VLM_EVERY_PAGE_PDF") == nullptr) std::remove((out + "-printed.pdf").c_str());
  return true;
}

int lay_out_every_page(const std::string& out) {
  // As the program does at start-up.
  register_gift_pages();
  set_lead_trust_captions();
  // A deferred, flexible or commuted gift annuity starts as its start screen
  // sets it, as the program computes it before printing.
  program_start::apply_annuity_starts();
  wording_hooks().lead_plan_name = lead_plan_full_name;
  install_narrative_hooks();
  narrative_tables().installment_schedule = installment_schedule_keyword;
  narrative_tables().tax_tiers = [](int slot, int kind) {
    write_tax_tier_info(slot, 10, static_cast<std::int16_t>(kind));
  };
  narrative_tables().flex_start_rows = [](int slot) { write_flex_start_rows(slot); };
  platform::FakeSurface start;
  probe_drawing::begin_probe_output(start);
  // Letter paper as the default printer hands it over: the graph areas
  // follow the paper when the configuration sizes them automatically.
  printer_mode letter;
  letter.fields = DM_ORIENTATION;
  letter.orientation = 1;
  apply_printer_setup(&letter, nullptr);
  if (const char* size = std::getenv("VLM_PROBE_GRAPH_SIZE"); size != nullptr) {
    double width = 0, height = 0;
    if (std::sscanf(size, "%lf,%lf", &width, &height) != 2) return 1;
    windows_config->auto_graphic_size = 0;
    windows_config->portrait_width = width;
    windows_config->portrait_height = height;
  }
  picture_folder = std::string(VLM_PROBE_DATA_DIR) + "/";
  // A case that chose no narratives gets every narrative of the list.
  if (totlist->num_text == 0) {
    const int count = std::min<int>(static_cast<int>(narr_entry.size()), 20);
    for (int i = 0; i < count; ++i) totlist->text_format[i] = static_cast<std::int16_t>(i);
    totlist->num_text = static_cast<std::int16_t>(count);
  }
  if (const char* name = std::getenv("VLM_PROBE_ORG_NAME"); name != nullptr && totlist != nullptr &&
                                                            totlist->head_save >= 0 &&
                                                            totlist->head_save < static_cast<int>(org_info.size())) {
    char(&legal)[sizeof org_info_t::legal_name] = org_info[totlist->head_save].legal_name;
    std::snprintf(legal, sizeof legal, "%s", name);
  }
  if (const char* name = std::getenv("VLM_PROBE_SHORT_NAME");
      name != nullptr && totlist != nullptr && totlist->head_save >= 0 &&
      totlist->head_save < static_cast<int>(charity_rec.size())) {
    char(&short_name)[sizeof charity_rec_t::short_name] = charity_rec[totlist->head_save].short_name;
    std::snprintf(short_name, sizeof short_name, "%s", name);
  }
  // The letterhead as a user may set it up: the organization's heading lines
  // ("|" between lines, up to the five the organization's record takes) and
  // the additional top margin of the charts, in lines.
  if (const char* lines = std::getenv("VLM_PROBE_HEADING"); lines != nullptr && totlist != nullptr &&
                                                            totlist->head_save >= 0 &&
                                                            totlist->head_save < static_cast<int>(charity_rec.size()) &&
                                                            totlist->head_save < static_cast<int>(org_info_60.size())) {
    text_list& heading = charity_rec[totlist->head_save].heading;
    heading.clear();
    for (std::string_view rest = lines; !rest.empty();) {
      const std::size_t bar = rest.find('|');
      heading.emplace_back(rest.substr(0, bar));
      rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    org_info_60[totlist->head_save].show_headings = 1;
  }
  if (const char* name = std::getenv("VLM_PROBE_PROGRAM_NAME"); name != nullptr)
    output_hooks().program_name = [name](int) { return name; };
  if (const char* date = std::getenv("VLM_PROBE_DATE"); date != nullptr)
    output_hooks().personalization_date = [date] { return date; };
  if (const char* margin = std::getenv("VLM_PROBE_TOP_MARGIN"); margin != nullptr)
    config_header->top_margin_offset = static_cast<std::int16_t>(std::atoi(margin));
  // The presentation font's size in tenths of a point, as its font window sets it.
  if (const char* size = std::getenv("VLM_PROBE_FONT_SIZE"); size != nullptr)
    windows_config->base_font_size = static_cast<std::int16_t>(std::atoi(size));
  if (const char* calculator = std::getenv("VLM_PROBE_CALCULATOR"); calculator != nullptr) {
    if (set_up_calculator_report == nullptr || !set_up_calculator_report(calculator)) return 1;
    probe_job = 6;
  }
  if (const char* style = std::getenv("VLM_PROBE_DIAGRAMS"); style != nullptr)
    config_42->diagram_style = std::string(style) == "picture" ? 1 : 0;
  const char* printed = std::getenv("VLM_PROBE_AS_PRINTED");
  if (!(printed != nullptr ? write_printed_layout(out, printed) : write_layout(out))) return 1;
  std::printf("laid_out=1\n");
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const probe_extension every{"--every-page", lay_out_every_page};
  return probe_main(argc, argv, &every);
}
