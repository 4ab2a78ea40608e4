#pragma once
// Stand-ins for engine entry points not built yet: the lead-trust engine.
// Each forwards to a slot of compute_standins() (empty: does nothing and reports success) so that
// the driver and its tests run now. This file goes when all of them exist.
#include <cstdint>
#include <functional>

struct totlist_record;
struct agelist_record;
struct optlist_record;
struct bldlist_record;
struct leadin_record;

struct ComputeStandins {
  std::function<std::int16_t(unsigned flags)> check_donor_estate;
  std::function<void()> compute_lead_trusts;
  std::function<double(int plan)> lead_plan_principal;
};
ComputeStandins& compute_standins();

std::int16_t check_donor_estate(unsigned flags);
void compute_lead_trusts(leadin_record* lead, double irs_rate);
double lead_plan_principal(int plan);
