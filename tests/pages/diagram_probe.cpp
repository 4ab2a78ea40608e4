// The case probe that draws one page of a diagram row of the computed case
// on a surface: the fixed-metric fake (its call record written to a text),
// a Qt image (a PNG) or an RTF document with the page as its picture.
//
//   vlm_diagram_probe [probe options] --diagram ROW:PAGE:ORIENTATION:FILE CASE
//
// ORIENTATION is p (portrait) or l (landscape), or L (landscape with an
// assumptions page before each diagram). FILE ends in .txt, .png, .rtf or
// .cht (a plain-text chart file with its picture file beside it) or .pdf
// (the page printed at 300 dots an inch, as on paper).
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>

#include "calc/probe/case_probe.h"
#include "config/config.h"
#include "draw/drawing.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "draw/diagram/pictures.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_picture.h"
#include "output/page_pictures.h"
#include "output/page_table.h"
#include "output/test_producer.h"
#include "pages/gift_pages.h"
#include "pages/common/picture_diagram_page.h"
#include "draw/diagram/wording.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "support/gui_application.h"
#include "probe_drawing.h"

namespace {
using namespace probe_drawing;

int draw_diagram(const std::string& request) {
  probe_drawing::draw_request asked;
  if (!probe_drawing::parse_draw_request(request, asked)) return 2;
  const int row = asked.row, page = asked.page;
  const char orientation = asked.orientation;
  const std::string out = asked.out;
  register_gift_pages();
  // The plan-name hook as the program fills it at start-up.
  wording_hooks().lead_plan_name = lead_plan_full_name;
  if (row < 0 || row >= PAGE_TABLE_ROWS || page_table[row].producer == nullptr) return 2;

  platform::FakeSurface fake;
  begin_probe_output(fake);
  config_header->print_assumption_pages = orientation == 'L' ? 1 : 0;
  // These rows are the pages of the box-and-arrow style; the picture-style
  // rows draw the pictures of the data folder.
  config_42->diagram_style = 0;
  picture_folder = std::string(VLM_PROBE_DATA_DIR) + "/";
  turn_probe_paper(orientation);
  const auto image = probe_image(out, orientation);
  std::unique_ptr<platform::DocumentSurface> pdf;
  std::FILE* rtf = nullptr;
  std::FILE* chart = nullptr;
  if (ends_with(out, ".pdf")) {
    ensure_gui_application();
    pdf =
        platform::make_pdf_document(out, "diagram", 300, static_cast<int>(paper_width), static_cast<int>(paper_length));
    if (!pdf || !pdf->start_page(orientation != 'p')) return 2;
    draw_dc = measure_dc = pdf.get();
  } else if (ends_with(out, ".rtf")) {
    rtf = std::fopen(out.c_str(), "wb");
    if (rtf == nullptr) return 2;
    std::fputs("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ", rtf);
    output_device = OUTPUT_RTF;
    output_file = rtf;
  } else if (ends_with(out, ".cht")) {
    chart = std::fopen(out.c_str(), "wb");
    if (chart == nullptr) return 2;
    install_page_picture_hooks();
    chart_file_path = out;
    output_device = OUTPUT_TEXT;
    output_file = chart;
  }
  measure_probe_page();
  fake.calls.clear();
  const std::int16_t pages = page_check_pages(static_cast<std::int16_t>(row));
  std::printf("diagram_pages=%d\n", pages);
  start_probe_page();
  page_table[row].producer(static_cast<std::int16_t>(row), static_cast<std::int16_t>(page));
  std::printf("picture_depth=%d\n", picture_depth);
  if (image) {
    if (!platform::save_image_png(*image, out)) return 1;
  } else if (pdf) {
    if (!pdf->end_document()) return 1;
  } else if (rtf != nullptr) {
    std::fputs("}", rtf);
    std::fclose(rtf);
    output_file = nullptr;
  } else if (chart != nullptr) {
    std::fclose(chart);
    output_file = nullptr;
  } else {
    std::ofstream file(out, std::ios::binary);
    for (const std::string& call : fake.calls) file << call << '\n';
  }
  draw_dc = measure_dc = nullptr;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const probe_extension diagram{"--diagram", draw_diagram};
  return probe_main(argc, argv, &diagram);
}
