#include "calc/compute_standins.h"

ComputeStandins& compute_standins() {
  static ComputeStandins standins;
  return standins;
}

namespace {
ComputeStandins& s() { return compute_standins(); }
}  // namespace

std::int16_t check_donor_estate(unsigned flags) {
  return s().check_donor_estate ? s().check_donor_estate(flags) : 0;
}
void compute_lead_trusts(leadin_record*, double) {
  if (s().compute_lead_trusts) s().compute_lead_trusts();
}
double lead_plan_principal(int plan) { return s().lead_plan_principal ? s().lead_plan_principal(plan) : 0.0; }
