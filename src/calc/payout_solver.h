#pragma once
// Two searches over a payout rate. The solver finds the payout (for a
// bargain sale the sale price) at which an option just passes its
// qualification test or reaches a lead trust's target deduction; it also
// serves gift annuities whose rate the user agrees to lower so that the
// charitable portion exceeds 10%. The flexible gift annuity values every
// possible start year at its grown rate, lowers a failing year's rate the
// same way when the user agrees, and keeps the smallest factor.
#include <cstdint>
#include <functional>

struct agelist_record;
struct optlist_record;

// Calls up to the page composer; tests fill them. Empty: no recount runs.
struct SolverHooks {
  // The print preview recounts its pages: no question may be asked then.
  std::function<bool()> preview_recounting;
};
SolverHooks& solver_hooks();

// The flexible work area, per option slot b and start index c (0 to 75):
// the factor at 76b + c, the annuity value at FLEX_ANNUITY + 76b + c and the
// rate in percent at FLEX_RATE + 76b + c. Null until a flexible option is
// set up; never saved.
inline constexpr int FLEX_START_YEARS = 76;
inline constexpr int FLEX_ANNUITY = 684;
inline constexpr int FLEX_RATE = 1368;
inline constexpr int FLEX_WORK_DOUBLES = 2052;
extern double* flex_work;
// Zero-filled once (get_memory); later calls keep it.
void alloc_flex_work();

// Answers to the flexible annuity's 10% question, per option: all yes the
// first time flexible rates are computed in the run, then the user's.
extern std::int16_t flex_reduce_answers[9];

// Sets the option's rate (a bargain sale's price) to `rate` and returns its
// factor computed quietly.
double try_payout_rate(const agelist_record* ages, optlist_record* options, int slot, double rate);
// 1 when the option passes its test (or reaches its target) at factor F.
std::int16_t option_passes_tests(const optlist_record* options, double factor, int slot);
// The factor at the highest passing rate (for lead trusts the lowest rate
// reaching the target); the option's rate fields are left at that rate.
double solve_payout_rate(const agelist_record* ages, optlist_record* options, int slot, std::int16_t* message_flag);

// The smallest factor over a flexible annuity's start years, `precision`
// decimals. Asks at most once whether a failing start year's rate may be
// lowered, only while *message_flag is 0 (it is then set).
double flex_rates_ten_percent_test(const agelist_record* ages, optlist_record* options, int slot,
                                   std::int16_t precision, std::int16_t* message_flag);
// The factor of one start year, at the table rate grown over its deferral
// (use_work_rate 0, which also sets the work rate) or at the work rate.
double flex_factor_for_start_year(const agelist_record* ages, optlist_record* options, int slot, int start,
                                  std::int16_t use_work_rate);

// The income taxation of one flexible start year at its work rate; the
// option's own fields are left as they were.
struct flex_start_taxation {
  double return_multiple = 0;
  double gain_years = 0;
  double exclusion_ratio = 0;
  double gain_total = 0;
  double gain_per_year = 0;
  double tax_free = 0;
  double ordinary = 0;
  std::int16_t capital_gain = 0;
};
void annuity_tax_for_start_year(flex_start_taxation* out, int slot, int start);
