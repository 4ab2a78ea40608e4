#include "pages/common/projection_tables.h"

#include <algorithm>

#include "calc/result_records.h"
#include "case/case_records.h"
#include "export/export_calls.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "shell/numbers.h"

int projection_years() { return std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1); }

const double* option_series(int slot, int yearly_slot) {
  if (slot < 0 || slot >= MAX_PLANS) return nullptr;
  return yearly_doubles(yearly_results, slot, yearly_slot);
}

double series_at(const double* series, int year) { return series != nullptr ? series[year] : 0; }

double series_sum(const double* series, int n) {
  double sum = 0;
  for (int k = 0; series != nullptr && k <= n; ++k) sum += series[k];
  return sum;
}

void table_bold(bool on) {
  if (on)
    set_font_bold(get_font_scale());
  else
    set_font_plain(get_font_scale());
}

void amount_cell(double x, int width, bool dollar, bool last) {
  if (last)
    print_number(x, static_cast<std::int16_t>(width), 0, dollar ? 1 : 0);
  else
    print_number_cell(x, width, 0, dollar ? 1 : 0);
}

void sum_rows_above(int first, int last) { SendSum(static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)); }
