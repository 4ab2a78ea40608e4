// The flexible work area on its own, so that option set-up can make it
// without bringing in the solver.
#include "calc/payout_solver.h"
#include "shell/memory.h"

double* flex_work = nullptr;

void alloc_flex_work() {
  if (flex_work == nullptr)
    flex_work = static_cast<double*>(get_memory(FLEX_WORK_DOUBLES, sizeof(double)));
}
