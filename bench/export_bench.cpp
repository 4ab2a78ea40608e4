#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "export/rtf.h"

// 60 pages of chart rows through the RTF writer, as the line writer sends a
// presentation: a centred title, then 45 rows of a label and three amounts in
// a four-column section each. Counts pages per second.
static void BM_RtfSixtyPages(benchmark::State& state) {
  std::strcpy(windows_config->font_face, "Arial");
  windows_config->base_font_size = 110;
  constexpr int pages = 60, rows = 45;
  std::FILE* file = std::tmpfile();
  char label[48], amount[32];
  for (auto _ : state) {
    std::rewind(file);
    rtf_begin_document(file);
    for (int page = 0; page < pages; ++page) {
      rtf_text_center(file, "Projected Income and Remainder {Illustration}");
      rtf_paragraph_end(file);
      for (int row = 0; row < rows; ++row) {
        std::snprintf(label, sizeof label, "Year %d\tbeneficiary income", 2026 + row);
        rtf_columns(file, 4, 24, 16);
        rtf_text_left(file, label);
        for (int column = 0; column < 3; ++column) {
          std::snprintf(amount, sizeof amount, "$%d,%03d.00", 12 + row + column, (row * 37 + column) % 1000);
          rtf_column_break(file);
          rtf_text_right(file, amount);
        }
        rtf_paragraph_end(file);
        rtf_section(file, 1);
      }
      if (page + 1 < pages) rtf_page_break(file);
    }
    rtf_end_document(file);
    std::fflush(file);
  }
  std::fclose(file);
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RtfSixtyPages)->Unit(benchmark::kMillisecond);
