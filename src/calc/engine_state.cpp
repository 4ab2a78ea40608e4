// The engine's hook tables for calls up to the page composer and the
// narratives, and the flexible work area, in a unit of their own: start-up
// and option set-up reach them without bringing in the solver.
#include "calc/payout_solver.h"
#include "calc/reserve_value.h"
#include "shell/memory.h"

SolverHooks& solver_hooks() {
  static SolverHooks hooks;
  return hooks;
}

ReserveHooks& reserve_hooks() {
  static ReserveHooks hooks;
  return hooks;
}

double* flex_work = nullptr;

void alloc_flex_work() {
  if (flex_work == nullptr) flex_work = static_cast<double*>(get_memory(FLEX_WORK_DOUBLES, sizeof(double)));
}
