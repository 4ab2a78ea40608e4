#pragma once
// Stand-ins for engine entry points not built yet: the estate and
// life-income projections. Each forwards to a slot of compute_standins()
// (empty: does nothing and reports success) so that the driver and its tests
// run now. This file goes when all of them exist.
#include <cstdint>
#include <functional>

struct totlist_record;
struct agelist_record;
struct optlist_record;
struct bldlist_record;

struct ComputeStandins {
  std::function<void()> project_estate;
  std::function<void(int slot)> project_life_income_option;
};
ComputeStandins& compute_standins();

void project_estate(bldlist_record* build);
void project_life_income_option(totlist_record* totals, agelist_record* ages, optlist_record* options,
                                bldlist_record* build, void** row, int slot);
