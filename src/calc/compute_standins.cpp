#include "calc/compute_standins.h"

ComputeStandins& compute_standins() {
  static ComputeStandins standins;
  return standins;
}

namespace {
ComputeStandins& s() { return compute_standins(); }
}  // namespace

void project_estate(bldlist_record*) {
  if (s().project_estate) s().project_estate();
}
void project_life_income_option(totlist_record*, agelist_record*, optlist_record*, bldlist_record*, void**,
                                int slot) {
  if (s().project_life_income_option) s().project_life_income_option(slot);
}
