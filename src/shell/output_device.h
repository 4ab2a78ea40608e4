#pragma once
// Where the presentation being written goes, and the page state that the
// writers below page composition read. Page composition sets these while it
// writes; the number formatters and the document writers read them.
#include <cstdint>
#include <cstdio>

enum output_device_kind : std::int16_t {
  OUTPUT_SCREEN = 0,  // screen or printer
  OUTPUT_RTF = 1,
  OUTPUT_TEXT = 2,         // plain text with metafile pictures (chart file)
  OUTPUT_CHART_PRINT = 3,  // a chart file being printed or previewed
  OUTPUT_WORD = 4,
  OUTPUT_WORDPERFECT = 5,
  OUTPUT_EXCEL = 6,
};

extern std::int16_t output_device;
// Nonzero while pages are counted or while the output before a wanted page is
// skipped: nothing is written then, and only MSG_FATAL messages are shown.
extern std::int16_t output_suppressed;
// Set together when the next lines do not fit on the page; the next text takes
// the pending break. `page_full` is cleared by every text sent.
extern std::int16_t page_break_pending;
extern std::int16_t page_full;
// A pending break is taken only while automatic page breaking is on and no
// page is being started.
extern std::int16_t auto_page_breaks;
extern std::int16_t starting_page;
// The one open output file of the presentation and interchange writers; null
// when none is open.
extern std::FILE* output_file;
