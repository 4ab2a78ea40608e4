#pragma once
// The value of a projected option's gift, or of a principal addition of a
// build-up plan, in the year it is made: its deduction factor at the lives'
// ages of that year, the amount that enters the plan (after a sale plan's
// sold portion, a sale's capital gain tax, or the gross-up when the entered
// amount is the cost of the gift), the donor's tax savings and gift tax, the
// estate comparison of a testamentary plan, and for a gift annuity the
// payments of every later year with their ordinary and gain parts.
#include <cstdint>

struct agelist_record;
struct optlist_record;
struct bldlist_record;

// Values the gift or addition of projection year k of option `slot` into
// the option_year_arrays element bldlist->princ_pos[k] and bldlist->totals.
// The basis outputs grow by what enters the plan. `annuity_by_year`,
// `year_ordinary` and `year_gain` (endyr - yr + 1 elements) receive a gift
// annuity's payments and their parts. Returns the net amount N placed;
// *placed is N, plus the capital gain tax for sold-and-reinvested property.
double compute_option_for_year(const agelist_record* ages, optlist_record* options, bldlist_record* build, int slot,
                               int k, double deduction_rate, double gain_rate, double basis_ratio, double unit,
                               double* basis_index, double* basis, double* tier_index, double* tier_basis,
                               double* annuity_by_year, double* year_ordinary, double* year_gain, double* placed);

// The message flag of the projection's qualification tests: the projection
// clears it before each option, so an option shows at most one warning.
extern std::int16_t projection_message_flag;
