#pragma once
// One fuzz input read as a saved case and worked on over the tests' fake
// backend, from the case defaults; afterwards the projection's yearly tables
// are let go, as the output does when it is done with them.
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "support/fake_backend.h"

template <class Work>
void run_case_input(Work work) {
  FakeBackend fake;
  try {
    set_case_defaults(0);
    work();
  } catch (const ProcessExit&) {
    // A fatal message: the program would end here on purpose, not by a fault.
  }
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
}
