/*
 * Works out a page's left margin from page_table and keeps the count of begun pages.
 */
#include "output/frame_stand_ins.h"

#include "config/config.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_table.h"

std::int16_t page_left_margin(std::int16_t page_id) {
  if (page_id < 0 || page_id >= PAGE_TABLE_ROWS) return 0;
  page_row& row = page_table[page_id];
  // Rewrites the shared row at each call, so that it follows a change of orientation.
  if ((page_id >= 43 && page_id <= 51) || page_id == 53 || page_id == 57) {
    row.width = is_portrait() ? 68 : 75;
    row.margin = is_portrait() ? 6 : 3;
  }
  // A margin of 3 with an offset of -5 gives 0.
  const int margin = row.margin + config_header->left_margin_offset;
  return static_cast<std::int16_t>(margin < 0 ? 0 : margin);
}

std::int16_t count_page() {
  ++frame_page_count;
  frame_page_begun = 1;
  return 1;
}
