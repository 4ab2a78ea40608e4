// The projection probe for the lead trust program: the plan kinds are named
// after the case's trust type, as loading a case names them. It also prints,
// after writing the chart, the page count each selected page's check gave
// while the presentation was counted ("pages[i]=n"), so that a test can
// compare the counts with the pages the producers drew.
//
// With --save-pages FILE.inp the computed case is saved just before the
// pages are written, and with --save-after FILE.inp again after them, so
// that a test can see that writing the pages left the case as it was.
//
// With --graph ROW:PAGE:ORIENTATION:FILE instead of --chart it draws page
// PAGE of graph row ROW alone: ORIENTATION p (portrait), l (landscape) or L
// (landscape with an assumptions page before the graph); FILE ends in .txt
// (the call record of the fixed-metric surface) or .png (a Qt image).
//
//   vlm_lead_probe [probe options] [--save-pages FILE.inp] [--save-after FILE.inp] --chart FILE CASE
//   vlm_lead_probe [probe options] --graph ROW:PAGE:ORIENTATION:FILE CASE
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "calc/probe/case_probe.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "output/chart_probe.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_picture.h"
#include "output/page_table.h"
#include "output/test_producer.h"
#include "pages/gift_pages.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "shell/memory.h"
#include "screens/gift_options.h"
#include "support/gui_application.h"
#include "probe_drawing.h"
#include "program_start.h"

namespace {
std::string save_pages;

bool save_case(const std::string& path) {
  // Keeping the case path: a save that records its own path would change
  // the next save.
  if (path.empty() || save_input_file(folder_of_path(path), file_part_of_path(path), 1)) return true;
  std::fprintf(stderr, "%s: not saved\n", path.c_str());
  return false;
}

page_check_routine own_check[PAGE_TABLE_ROWS] = {};
int counted[PAGE_TABLE_ROWS] = {};

std::int16_t recording_check(std::int16_t id) {
  const std::int16_t pages = own_check[id] != nullptr ? own_check[id](id) : 0;
  counted[id] = pages;
  return pages;
}

int draw_graph(const std::string& request) {
  probe_drawing::draw_request asked;
  if (!probe_drawing::parse_draw_request(request, asked)) return 2;
  const int row = asked.row, page = asked.page;
  const char orientation = asked.orientation;
  const std::string out = asked.out;
  register_gift_pages();
  set_lead_trust_captions();
  if (row < 0 || row >= PAGE_TABLE_ROWS || page_table[row].producer == nullptr) return 2;
  platform::FakeSurface fake;
  probe_drawing::begin_probe_output(fake);
  config_header->print_assumption_pages = orientation == 'L' ? 1 : 0;
  // Letter paper as a printer hands it over: the graph areas follow the
  // paper when the configuration sizes them automatically, as it does.
  printer_mode letter;
  letter.fields = DM_ORIENTATION;
  letter.orientation = orientation == 'p' ? 1 : 2;
  apply_printer_setup(&letter, nullptr);
  const auto image = probe_drawing::probe_image(out, orientation);
  probe_drawing::measure_probe_page();
  fake.calls.clear();
  std::printf("graph_pages=%d\n", page_check_pages(static_cast<std::int16_t>(row)));
  probe_drawing::start_probe_page();
  page_table[row].producer(static_cast<std::int16_t>(row), static_cast<std::int16_t>(page));
  const int result = probe_drawing::write_probe_result(image.get(), fake, out) ? 0 : 1;
  draw_dc = measure_dc = nullptr;
  return result;
}
}  // namespace

int main(int argc, char** argv) {
  for (int a = 1; a < argc; ++a)
    if (std::strcmp(argv[a], "--graph") == 0) {
      const probe_extension graph{"--graph", draw_graph};
      return probe_main(argc, argv, &graph);
    }
  std::string save_after;
  std::vector<char*> args;
  for (int a = 0; a < argc; ++a) {
    if (std::strcmp(argv[a], "--save-after") == 0 && a + 1 < argc)
      save_after = argv[++a];
    else if (std::strcmp(argv[a], "--save-pages") == 0 && a + 1 < argc)
      save_pages = argv[++a];
    else
      args.push_back(argv[a]);
  }
  const int result = chart_probe_main(static_cast<int>(args.size()), args.data(), [] {
    program_start::start_as_the_program();
    save_case(save_pages);
    for (int id = 0; id < PAGE_TABLE_ROWS; ++id) {
      own_check[id] = page_table[id].page_check;
      if (own_check[id] != nullptr) page_table[id].page_check = recording_check;
    }
  });
  const int program = totlist != nullptr ? totlist->prog_num & 3 : 0;
  const int selected = totlist != nullptr ? totlist->num_charts[program] : 0;
  for (int i = 0; i < selected && i < 20; ++i) {
    const int id = totlist->chart_format[program][i];
    std::printf("pages[%d]=%d\n", i, id >= 0 && id < PAGE_TABLE_ROWS ? counted[id] : 0);
  }
  if (!save_case(save_after)) return 2;
  return result;
}
