#include "output/page_hooks.h"

#include "output/output_state.h"

int count_page() {
  frame_page_count = static_cast<std::int16_t>(frame_page_count + page_number_step());
  frame_page_begun = 1;
  return 1;
}

int page_select_counter() {
  if (counting_pass) {
    ++page_end_count;
    return 0;
  }
  if (!one_page_mode) return 0;
  ++page_end_count;
  const int was_written = output_suppressed ? 0 : 1;
  output_suppressed = page_end_count != one_page_wanted;
  return was_written;
}

int page_end_stop(int index, int flag) { return flag && index >= 0 && page_select_counter() == 1 ? 1 : 0; }

int check_stop_printing() { return 0; }
int after_graph_hook() { return 0; }
int (*page_part_hook_answer)() = nullptr;
int after_page_part_hook() { return page_part_hook_answer != nullptr ? page_part_hook_answer() : 0; }
int graph_margin_hook() { return 0; }
int page_number_step() { return 1; }
void page_top_hook() {}
void new_page_hook() {}
void before_output_stub() {}
