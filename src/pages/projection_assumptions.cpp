#include "pages/projection_assumptions.h"

#include "case/case_records.h"
#include "output/page_frame.h"
#include "output/page_table.h"

// Until the projection pages bring their assumptions blocks, the page
// heading alone: it names the program in the heading and in the footer.
void print_life_income_assumptions(int, int, std::int16_t page_id, const char* title, int) {
  draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, title, 0, 0, top_lines_with_offset(0),
                    page_left_margin(page_id), page_table[page_id].width, 1);
}
void projection_assumptions_block(int, int, std::int16_t page_id) {
  draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, page_table[page_id].title, 0, 0,
                    top_lines_with_offset(0), page_left_margin(page_id), page_table[page_id].width, 1);
}
