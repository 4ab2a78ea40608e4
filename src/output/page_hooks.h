#pragma once
// The page counting calls every producer makes at fixed places, and the hooks
// with fixed answers that page loops and producers consult. Callers rely on
// these answers: a non-zero `after_graph_hook` would make producers skip their
// footer, a non-zero `after_page_part_hook` would stop them.
#include <cstdint>

// Adds `page_number_step` to `frame_page_count` and marks a page begun;
// returns 1.
int count_page();
// Called at every page end the text formatter makes and at the end of every
// producer. While counting it counts the page end and returns 0; in one-page
// mode it counts the page end, returns 1 when the page that just ended was
// written (the wanted one), and suppresses output unless the page now
// beginning is the wanted one; otherwise 0.
int page_select_counter();
// 1 when `flag` is set, `index` is 0 or more and page_select_counter answers 1.
int page_end_stop(int index, int flag);

int check_stop_printing();
int after_graph_hook();
int after_page_part_hook();
// Stands in for the answer of `after_page_part_hook` (null: 0), so that a
// test can stop a producer at any of its break points.
extern int (*page_part_hook_answer)();
int graph_margin_hook();
int page_number_step();
void page_top_hook();
void new_page_hook();
void before_output_stub();
