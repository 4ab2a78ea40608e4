#pragma once
// The case the window benchmarks show and print: the nine-option case with
// its deduction tables, graphs and comparison selected, portrait, computed.
#include <cstdint>

#include "calc/compute.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "narratives/narrative_services.h"
#include "nine_option_case.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "pages/gift_pages.h"
#include "platform/surface.h"
#include "platform/wmf.h"
#include "shell/output_device.h"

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

// Every page of the first program that has a producer, portrait, the ten
// narratives included (73 pages of the nine-option case).
inline void select_every_first_program_page() {
  totlist->num_charts[0] = 0;
  for (std::int16_t id = 0; id < PAGE_TABLE_ROWS && totlist->num_charts[0] < max_selected_pages; ++id) {
    const page_row& row = page_table[id];
    if (row.prog != 0 || row.producer == nullptr) continue;
    totlist->chart_format[0][totlist->num_charts[0]++] = id;
  }
  totlist->text_flag = 1;
  totlist->num_text = 10;
  for (std::int16_t k = 0; k < 10; ++k) totlist->text_format[k] = k;
  config_42->charts_portrait = config_42->graphs_portrait = config_42->diagrams_portrait = 1;
  config_42->narratives_portrait = 1;
}

// The nine-option case with every page of the first program selected and the
// narratives' templates and the diagrams' pictures read where an installed
// program finds them; not yet computed.
inline void every_first_program_page_case() {
  nine_option_case();
  install_output_hooks();
  install_drawing_hooks();
  install_page_table_hooks();
  register_gift_pages();
  install_narrative_hooks();
  *windows_config = default_windows_config();
  config_path = VLM_SOURCE_DATA_DIR "/";
  picture_folder = VLM_SOURCE_DATA_DIR;
  select_every_first_program_page();
}

// The selected pages counted on `screen` at the current zoom, portrait, as
// the program counts before it shows or prints them; 0 when counting fails.
inline int count_screen_pages(platform::Surface* screen) {
  OutputStateScope scope;
  draw_dc = measure_dc = screen;
  output_device = OUTPUT_SCREEN;
  set_portrait(1);
  select_base_font();
  compute_page_metrics();
  prepare_output(0);
  return count_pages(0) ? total_pages : 0;
}

// What the view's paint does for the page in sight: the window's background,
// then the page's picture at its place.
inline void paint_view(platform::Surface& window, int width, int height, const platform::Metafile& picture) {
  window.fill_rect({0, 0, width, height}, platform::rgb(128, 128, 128));
  window.save();
  window.set_map_mode(platform::MM_ANISOTROPIC);
  window.set_window_ext(platform::page_extent, platform::page_extent);
  window.set_viewport_ext(platform::page_extent, platform::page_extent);
  window.set_window_org(-200, -10);
  platform::play_metafile(window, picture);
  window.restore();
}
