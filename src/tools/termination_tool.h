#pragma once
// The Deduction for Gift Annuity Termination calculator: the deduction when a
// gift annuity ends early, from the annuity's taxation schedule (typed, or
// taken from the case's first gift annuity).
#include <cstdint>

#include "forms/fields.h"
#include "tools/tool_math.h"

struct termination_tool_record {
  termination_inputs in;
  termination_result result;
  std::int16_t built_rows = 0;  // rows shown in the window
  bool first_use = true;
};
extern termination_tool_record termination_tool;

// Reads the schedule from the case's first gift annuity when `force` is not
// set and the case has one with at most six tiers; else the default
// schedule from this year, keeping the number of rows.
void reset_termination_tool(bool force);
// The deduction of the inputs (also kept in termination_tool.result); the
// amounts refused in an onward row are reported.
double compute_termination();
// Before the report: the appraisal warning of a deduction over $5,000 when
// the payments were given to the charity.
void appraisal_note();

// The calculator's window.
void termination_screen();
// "C&lear" and "&Reload" of this calculator.
std::int16_t clear_termination_tool(std::int16_t window);
std::int16_t reload_termination_tool(std::int16_t window, std::int16_t slot, input_event* event);
