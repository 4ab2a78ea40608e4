/*
 * Computes the deduction left when a gift annuity ends early, from the payment amounts and a
 * schedule of up to six rows of taxation years. A reset fills tt.in from the tax tiers of the
 * case's first gift annuity, or with default rows when there are none to use. The fields edit
 * tt.in in place, and their handlers mend or resize the rows, show them again and call
 * compute_tool_result. The field positions in tw let values be refreshed without building the
 * window again, which is needed only when the number of rows changes.
 */
#include "tools/termination_tool.h"

#include <cmath>

#include "calc/annuity_tiers.h"
#include "calc/compute.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "calc/calculator_state.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "platform/platform.h"
#include "tools/calculators.h"

termination_tool_record termination_tool;

// The window's rows shown again after amounts were refused (nothing while
// the window is closed).
void show_termination_rows();

namespace {
auto& tt = termination_tool;

// The tiers of the case's first gift annuity, computed afresh; false when the
// case has none or its computation failed.
bool first_annuity_tiers() {
  // On success the caller reads the result from tax_tiers and tax_tier_count, which hold the tiers
  // of the option found here.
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
    // The tiers are computed only if the output could be prepared. The flag is captured by
    // reference so that a failure inside the operation reaches the return value.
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
  // With force the case is not looked at, so Clear avoids the long computation.
  const bool tiers = !force && first_annuity_tiers();
  std::int16_t year = 0, month = 0, day = 0;
  get_today(&year, &month, &day);
  in.final_year = year;
  in.final_payment = 0;
  tt.result = termination_result{};
  // The schedule has room for six rows, so a case with seven or more tiers gets zero payments and
  // default rows instead.
  if (tiers && tax_tier_count < 7) {
    in.rows = tax_tier_count;
    const tax_tier& first = tax_tiers[0];
    // The first-year payment is the sum of the first tier's parts: 300 of capital gain, 200
    // tax-free and 500 ordinary make 1,000. The full-year payment comes from the second tier, or
    // from the first when there is no other.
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
  // A row count from 1 to 6 that the user chose is kept, and anything else becomes 4.
  if (in.rows < 1 || in.rows > 6) in.rows = 4;
  default_termination_rows(in, year);
}

// Amounts in the onward row can be refused during the computation. Each kind has its own message,
// and the rows are then shown again so that the window agrees with the inputs.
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
  if (tt.result.cleared_onward_gain || tt.result.cleared_onward_tax_free) show_termination_rows();
  return tt.result.deduction;
}

void appraisal_note() {
  // Reason 1 is the second entry of reason_items, payments reassigned to the charity. A deduction
  // of exactly 5,000 brings no note.
  if (tt.in.reason == 1 && tt.result.deduction > 5000)
    report_message("A qualified appraisal is required for a deduction over $5,000. For information about a qualified "
                   "appraisal, consult a qualified appraiser or the charity's planned giving office.",
                   MSG_WARNING);
}

// ---- the window

namespace {
char death_item[] = "Death of last annuitant", reassigned_item[] = "Annuitant(s) reassigned payments to charity";
// The order matters, because appraisal_note tests the reason by its number. The null ends the
// list.
char* reason_items[] = {death_item, reassigned_item, nullptr};

// A position of -1 means the field is not on the window, and the show functions then skip it. The
// arrays have one element for each possible row.
struct termination_window_state {
  std::int16_t window = -1;
  std::int16_t reason = -1, first = -1, full = -1, final_payment = -1, year = -1, rows = -1;
  std::int16_t start[6] = {-1, -1, -1, -1, -1, -1}, end[6] = {-1, -1, -1, -1, -1, -1};
  std::int16_t gain[6] = {-1, -1, -1, -1, -1, -1}, tax_free[6] = {-1, -1, -1, -1, -1, -1};
  std::int16_t tail_count = 0, tail_cursor = 0;
};
termination_window_state tw;

std::int16_t help(int place) { return static_cast<std::int16_t>(TOOL_ANNUITY_TERMINATION * 10 + place); }
// The columns leave room for the widths below: an end year from 140 with width 90 stops at 230,
// before the gain at 260, and a gain with width 130 stops at 390, before 400.
constexpr std::int16_t column_to = 112, column_end = 140, column_gain = 260, column_tax_free = 400;
constexpr std::int16_t year_width = 90, amount_width = 130;

// A short entry, so that the row's fields stand side by side.
std::int16_t narrow(std::int16_t window, std::int16_t position, std::int16_t width) {
  if (field_record* f = field_at_position(window, position)) {
    f->right = f->saved_right = static_cast<std::int16_t>(f->left + width);
    if (f->control != 0) {
      platform::Rect r = platform::current().window_rect(f->control);
      platform::current().move_window(f->control, r.left, r.top, width, r.height(), true);
    }
  }
  return position;
}

void show_real_at(std::int16_t position, double value) {
  const std::int16_t slot = slot_at(tw.window, position);
  if (slot >= 0) set_real_field(tw.window, slot, value);
}
void show_integer_at(std::int16_t position, std::int16_t value) {
  const std::int16_t slot = slot_at(tw.window, position);
  if (slot >= 0) set_integer_field(tw.window, slot, value);
}

void show_rows() {
  const termination_inputs& in = tt.in;
  for (int i = 0; i < in.rows && i < 6; ++i) {
    show_integer_at(tw.start[i], in.row[i].start);
    show_integer_at(tw.end[i], in.row[i].end);
    show_real_at(tw.gain[i], in.row[i].gain);
    show_real_at(tw.tax_free[i], in.row[i].tax_free);
  }
}

std::int16_t row_years_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  // Mending one year can alter other rows, so all rows are shown again, and the deduction is
  // computed from the mended years.
  mend_termination_years(tt.in);
  show_rows();
  compute_tool_result();
  return 1;
}

std::int16_t later_start_entered(std::int16_t, std::int16_t, input_event*) {
  report_message("To change the start year of this row, you must edit the end year of the previous row. No "
                 "inconsistent year ranges or gaps are allowed.",
                 MSG_WARNING);
  return 1;  // skips the field
}

void taxation_schedule_fields(std::int16_t window, std::int16_t rebuild);

std::int16_t row_count_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  // The field has already stored the new count in tt.in.rows. The row data must be fitted to it
  // before the fields are built from that data.
  resize_termination_rows(tt.in, tt.in.rows);
  taxation_schedule_fields(window, 1);
  compute_tool_result();
  return 1;
}

void taxation_schedule_fields(std::int16_t window, std::int16_t rebuild) {
  termination_inputs& in = tt.in;
  mark_form_fields(window, &tw.tail_count, &tw.tail_cursor, rebuild);
  layout_cursor_add(16);
  const char* heading[] = {"Breakdown of annuity from year of gift onward:", nullptr};
  add_text_lines(window, heading, 0, 0, tool_prompt_left);
  const std::int16_t titles_top = layout_cursor;
  const char* gain_title[] = {"Capital gain:", nullptr};
  add_text_lines(window, gain_title, 0, 0, column_gain);
  layout_cursor_set(titles_top);
  const char* tax_free_title[] = {"Tax-free:", nullptr};
  add_text_lines(window, tax_free_title, 0, 0, column_tax_free);
  // Cleared before the build so that rows no longer shown keep no positions from the former
  // layout.
  for (int i = 0; i < 6; ++i) tw.start[i] = tw.end[i] = tw.gain[i] = tw.tax_free[i] = -1;
  for (int i = 0; i < in.rows && i < 6; ++i) {
    // Each field added moves the layout cursor down. Setting it back to this height puts the parts
    // of a row side by side.
    const std::int16_t top = layout_cursor;
    // Only the first row's start year can be typed. In later rows it follows from the row before,
    // so later_start_entered turns the user away.
    tw.start[i] =
        narrow(window,
               add_integer_field(window, &in.row[i].start, nullptr, 1900, 2100, i > 0 ? later_start_entered : nullptr,
                                 row_years_changed, help(10 + i), tool_prompt_left, tool_prompt_left),
               year_width);
    layout_cursor_set(top);
    const char* to[] = {"to", nullptr};
    add_text_lines(window, to, 0, 0, column_to);
    layout_cursor_set(top);
    // Only the last row may end with the onward year; the others stop at 2100.
    tw.end[i] =
        narrow(window,
               add_integer_field(window, &in.row[i].end, nullptr, 1900, i + 1 == in.rows ? termination_onward : 2100,
                                 nullptr, row_years_changed, help(20 + i), column_end, column_end),
               year_width);
    layout_cursor_set(top);
    tw.gain[i] = narrow(window,
                        add_real_field(window, &in.row[i].gain, nullptr, 0, 1e9, 0, 2, nullptr, tool_field_changed,
                                       help(30 + i), column_gain, column_gain),
                        amount_width);
    layout_cursor_set(top);
    tw.tax_free[i] = narrow(window,
                            add_real_field(window, &in.row[i].tax_free, nullptr, 0, 1e9, 0, 2, nullptr,
                                           tool_field_changed, help(40 + i), column_tax_free, column_tax_free),
                            amount_width);
  }
  add_result_heading(window);
  const std::int16_t result = add_real_field(window, &tt.result.deduction, "Deduction for gift annuity termination:", 0,
                                             1e12, 0, 2, nullptr, nullptr, help(50), tool_prompt_left, tool_field_left);
  tool_frame.result_field = result;
  tool_frame.result_slot = slot_at(window, result);
  add_tool_reload_bar(window, reload_termination_tool);
  // Records how many rows the window shows, which show_reset_inputs compares with the inputs after
  // a reset.
  tt.built_rows = in.rows;
  if (rebuild != 0) finish_window_layout(window);
}

// After Clear or Reload: the inputs shown again, the rows rebuilt when
// their number changed.
void show_reset_inputs(std::int16_t window) {
  show_real_at(tw.first, tt.in.first_payment);
  show_real_at(tw.full, tt.in.full_payment);
  show_real_at(tw.final_payment, tt.in.final_payment);
  show_integer_at(tw.year, tt.in.final_year);
  // With the same number of rows new values are enough. Otherwise the count field is updated and
  // the schedule is built again from tt.in.
  if (tt.in.rows == tt.built_rows) {
    show_rows();
  } else {
    show_integer_at(tw.rows, tt.in.rows);
    taxation_schedule_fields(window, 1);
  }
}
}  // namespace

// compute_termination can run before the window opens, when there are no fields to refresh.
void show_termination_rows() {
  if (tw.window >= 0) show_rows();
}

std::int16_t clear_termination_tool(std::int16_t window) {
  reset_termination_tool(true);
  show_reset_inputs(window);
  // Clear does not compute, so the zero left by the reset is shown directly.
  show_real_at(tool_frame.result_field, 0);
  focus_field(window, tw.reason, nullptr);
  return 1;
}

std::int16_t reload_termination_tool(std::int16_t window, std::int16_t, input_event* event) {
  reset_termination_tool(false);
  show_reset_inputs(window);
  // The reset has emptied the result, so the deduction is computed again from the reloaded
  // amounts.
  compute_tool_result();
  focus_field(window, tw.reason, event);
  return 1;
}

void termination_screen() {
  if (tt.first_use) {
    tt.first_use = false;
    // Set before the reset, which keeps a valid count when it falls back to default rows.
    tt.in.rows = 4;
    reset_termination_tool(false);
  }
  tool_frame.result_slot = -1;
  // Computed before the fields are built, so that the deduction field starts with a current value.
  compute_termination();
  const std::int16_t window = open_input_window("Deduction for Gift Annuity Termination", 4, 1);
  if (window < 0) return;
  tw.window = window;
  tool_frame.window = window;
  tw.reason = add_list_field_custom(window, &tt.in.reason, nullptr, "Reason for computing deduction:", reason_items, 0,
                                    2, LIST_KEEP_HIGHLIGHT, tool_list_entered, tool_list_left, tool_list_changed,
                                    help(1), tool_prompt_left, tool_field_left);
  auto money = [&](double* value, const char* prompt, int place) {
    return add_real_field(window, value, prompt, 0, 1e9, 0, 2, nullptr, tool_field_changed, help(place),
                          tool_prompt_left, tool_field_left);
  };
  tw.first = money(&tt.in.first_payment, "Total amount payable in first partial year:", 2);
  tw.full = money(&tt.in.full_payment, "Total amount payable in each full year:", 3);
  tw.final_payment = money(&tt.in.final_payment, "Total amount paid in final year:", 4);
  tw.year = add_integer_field(window, &tt.in.final_year, "Year of final payment:", 1986, 2100, nullptr,
                              tool_field_changed, help(5), tool_prompt_left, tool_field_left);
  tw.rows = add_integer_field(window, &tt.in.rows, "Number of rows in taxation schedule:", 1, 6, nullptr,
                              row_count_changed, help(6), tool_prompt_left, tool_field_left);
  taxation_schedule_fields(window, 0);
  run_tool_form(window);
  // Marks the window as closed, after which show_termination_rows does nothing.
  tw.window = -1;
}
