#include "tools/termination_tool.h"

#include <cmath>

#include "calc/annuity_tiers.h"
#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "shell/dates.h"
#include "shell/messages.h"

termination_tool_record termination_tool;

namespace {
auto& tt = termination_tool;

// The tiers of the case's first gift annuity, computed afresh; false when the
// case has none or its computation failed.
bool first_annuity_tiers() {
  if (!case_lists_exist()) return false;
  int slot = -1;
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i)
    if (option_is_gift_annuity(i)) {
      slot = i;
      break;
    }
  if (slot < 0) return false;
  bool computed = false;
  run_long_operation([&] {
    if (prepare_output(1) != 0) {
      compute_option_tax_tiers(slot);
      computed = true;
    }
  });
  // The results were computed for this calculator alone.
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  pop_result_arrays();
  return computed && tax_tier_count > 0;
}
}  // namespace

void reset_termination_tool(bool force) {
  termination_inputs& in = tt.in;
  const bool tiers = !force && first_annuity_tiers();
  std::int16_t year = 0, month = 0, day = 0;
  get_today(&year, &month, &day);
  in.final_year = year;
  in.final_payment = 0;
  tt.result = termination_result{};
  if (tiers && tax_tier_count < 7) {
    in.rows = tax_tier_count;
    const tax_tier& first = tax_tiers[0];
    in.first_payment = first.capital_gain + first.tax_free + first.ordinary;
    in.full_payment = tax_tier_count == 1 ? first.total : tax_tiers[1].total;
    for (int i = 0; i < in.rows; ++i) {
      in.row[i].start = tax_tiers[i].start_year;
      in.row[i].end = tax_tiers[i].finish_year;
      in.row[i].gain = tax_tiers[i].capital_gain;
      in.row[i].tax_free = tax_tiers[i].tax_free;
    }
    return;
  }
  in.first_payment = in.full_payment = 0;
  if (in.rows < 1 || in.rows > 6) in.rows = 4;
  default_termination_rows(in, year);
}

double compute_termination() {
  tt.result = termination_deduction(tt.in);
  if (tt.result.cleared_onward_gain)
    report_message("Capital Gain amount should be $0 after all capital gain has been reported.  Entry not allowed in "
                   "row with end year of 9999.",
                   MSG_ERROR);
  if (tt.result.cleared_onward_tax_free)
    report_message("Tax-free amount should be $0 after all the tax-free has been reported.  Entry not allowed in row "
                   "with end year of 9999.",
                   MSG_ERROR);
  return tt.result.deduction;
}

void appraisal_note() {
  if (tt.in.reason == 1 && tt.result.deduction > 5000)
    report_message("A qualified appraisal is required for a deduction over $5,000. For information about a qualified "
                   "appraisal, consult a qualified appraiser or the charity's planned giving office.",
                   MSG_WARNING);
}
