// The case probe that draws several pages of one diagram row in a row, as a
// printed page range or an export does, into one PDF (a page each) or, for
// a .txt file, the fixed-metric fake's call record of the last page drawn.
//
//   vlm_page_sequence_probe [probe options] --pages ROW:P1,P2,...:ORIENTATION:FILE CASE
//
// ORIENTATION is p (portrait) or l (landscape).
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calc/probe/case_probe.h"
#include "config/config.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_table.h"
#include "output/test_producer.h"
#include "pages/gift_pages.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "support/gui_application.h"
#include "probe_drawing.h"

namespace {
int draw_pages(const std::string& request) {
  int row = 0;
  char pages_text[256] = "", orientation = 'p', path[1024] = "";
  if (std::sscanf(request.c_str(), "%d:%255[0-9,]:%c:%1023s", &row, pages_text, &orientation, path) != 4) return 2;
  std::vector<int> pages;
  std::istringstream list(pages_text);
  for (std::string p; std::getline(list, p, ',');) pages.push_back(std::stoi(p));
  const std::string out = path;
  const bool pdf_out = out.size() > 4 && out.compare(out.size() - 4, 4, ".pdf") == 0;
  register_gift_pages();
  if (pages.empty() || row < 0 || row >= PAGE_TABLE_ROWS || page_table[row].producer == nullptr) return 2;

  platform::FakeSurface fake;
  probe_drawing::begin_probe_output(fake);
  config_header->print_assumption_pages = 0;
  config_42->diagram_style = 0;
  picture_folder = std::string(VLM_PROBE_DATA_DIR) + "/";
  probe_drawing::turn_probe_paper(orientation);
  std::unique_ptr<platform::DocumentSurface> pdf;
  if (pdf_out) {
    ensure_gui_application();
    pdf = platform::make_pdf_document(out, "pages", 300, static_cast<int>(paper_width), static_cast<int>(paper_length));
    if (!pdf || !pdf->start_page(orientation != 'p')) return 2;
    draw_dc = measure_dc = pdf.get();
  }
  probe_drawing::measure_probe_page();
  std::printf("diagram_pages=%d\n", page_check_pages(static_cast<std::int16_t>(row)));
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const int page = pages[k];
    if (pdf && k > 0 && !pdf->start_page(orientation != 'p')) return 2;
    fake.calls.clear();
    probe_drawing::start_probe_page();
    page_table[row].producer(static_cast<std::int16_t>(row), static_cast<std::int16_t>(page));
  }
  if (pdf) {
    if (!pdf->end_document()) return 1;
  } else {
    probe_drawing::write_probe_result(nullptr, fake, out);
  }
  draw_dc = measure_dc = nullptr;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const probe_extension sequence{"--pages", draw_pages};
  return probe_main(argc, argv, &sequence);
}
