#pragma once
// The case the window benchmarks show and print: the nine-option case with
// its deduction tables, graphs and comparison selected, portrait, computed.
#include <cstdint>

#include "calc/compute.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/drawing.h"
#include "nine_option_case.h"
#include "output/output_hooks.h"
#include "output/page_table.h"
#include "pages/gift_pages.h"

inline void computed_gift_pages_case() {
  nine_option_case();
  install_output_hooks();
  install_drawing_hooks();
  install_page_table_hooks();
  register_gift_pages();
  *windows_config = default_windows_config();
  config_42->charts_portrait = config_42->graphs_portrait = 1;
  const std::int16_t pages_selected[] = {1, 2, 5, 7, 52};
  totlist->num_charts[0] = 5;
  for (int k = 0; k < 5; ++k) totlist->chart_format[0][k] = pages_selected[k];
  compute_case();
}
