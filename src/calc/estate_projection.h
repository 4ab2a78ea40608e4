#pragma once
// The donor's (and spouse's) estates at the first and the second death:
// without any plan once per calculation, and with each projected option in
// its death years, with the assets kept outside the plan, the plan's value
// and its charitable part, settlement costs, federal estate tax, credit
// shelter and marital trusts, and the share of costs and taxes that the
// reinvestment accounts and the donor's own retained property bear.
#include <cstdint>

struct agelist_record;
struct optlist_record;
struct bldlist_record;

// Fills bldlist->estate_figures.
void project_estate(bldlist_record* build);

// Settle the estate at the first or the second death for option `slot`, in
// projection year k (after the last projection year when the death falls
// after it). They lower the plan value and the accounts by the costs and
// taxes they bear, reset the bases, and store the charges in the three
// estate elements.
void settle_first_estate(const agelist_record* ages, optlist_record* options, bldlist_record* build, void** row,
                         int slot, int k, double* value, double* basis, double* estate_value, double* inc_acct,
                         double* inc_basis, double* inc_estate, double* tax_acct, double* tax_basis,
                         double* tax_estate);
void settle_second_estate(const agelist_record* ages, optlist_record* options, bldlist_record* build, void** row,
                          int slot, int k, double* value, double* basis, double* estate_value, double* inc_acct,
                          double* inc_basis, double* inc_estate, double* tax_acct, double* tax_basis,
                          double* tax_estate);

// The plan's value at 12/31 of the death year k and its charitable part,
// for the lives after `life` (the one that died).
void plan_value_at_death(const agelist_record* ages, optlist_record* options, bldlist_record* build, void** row,
                         int slot, double* value, double* charitable, int k, int life, std::int16_t skip,
                         std::int16_t joint, std::int16_t retained);
