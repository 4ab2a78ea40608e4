// The pages probe that also prints, after writing the chart, the page count
// each selected page's check gave while the presentation was counted
// ("pages[i]=n"), so that a test can compare the counts with the pages the
// producers drew.
//
//   vlm_projection_probe [probe options] --chart FILE CASE
#include <cstdio>

#include "case/case_records.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "output/chart_probe.h"
#include "output/page_table.h"
#include "pages/gift_pages.h"
#include "program_start.h"

namespace {
page_check_routine own_check[PAGE_TABLE_ROWS] = {};
int counted[PAGE_TABLE_ROWS] = {};

std::int16_t recording_check(std::int16_t id) {
  const std::int16_t pages = own_check[id] != nullptr ? own_check[id](id) : 0;
  counted[id] = pages;
  return pages;
}
}  // namespace

int main(int argc, char** argv) {
  const int result = chart_probe_main(argc, argv, [] {
    program_start::start_as_the_program();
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
  return result;
}
