#pragma once
// The records the engine leaves its figures in for the pages, graphs,
// narratives and interchange writers: the yearly arrays of the projected
// options, the per-gift arrays of a build-up plan, the estate comparison of
// the testamentary plans, the three-rate comparison of the gift annuities and
// the derived per-option values. Also the stacks that keep an outer output's
// arrays while a nested output computes its own.
#include <cstdint>

#include "case/case_records.h"

// Slots of a yearly_results row. 0 to 43 point to doubles, 44 and 45 to
// 16-bit words; every array has (endyr - yr) + 1 elements, element 0 the
// gift year.
enum yearly_slot : int {
  yr_income,
  yr_value,
  yr_tax,
  yr_fees,
  yr_income_fees,
  yr_payout,
  yr_tax_free,
  yr_after_tax,
  yr_appreciation,
  yr_withdrawn,
  yr_estate_value,
  yr_ordinary,
  yr_gain,
  yr_makeup_balance,
  yr_makeup_paid,
  yr_makeup_added,
  yr_unitrust_amount,
  yr_undist_ordinary,
  yr_undist_gain,
  yr_unrealized_gain,
  yr_qualified,
  yr_undist_qualified,
  yr_inc_acct_value,
  yr_inc_acct_change,
  yr_inc_acct_income,
  yr_inc_acct_apprec,
  yr_inc_acct_gain,
  yr_inc_acct_fees,
  yr_inc_acct_tax,
  yr_premiums,
  yr_inc_acct_withdrawn,
  yr_inc_acct_estate,
  yr_spent,
  yr_gst_taxable,
  yr_tax_acct_value,
  yr_tax_acct_change,
  yr_tax_acct_income,
  yr_tax_acct_apprec,
  yr_tax_acct_gain,
  yr_tax_acct_fees,
  yr_tax_acct_tax,
  yr_tax_acct_premiums,
  yr_tax_acct_withdrawn,
  yr_tax_acct_estate,
  yr_year,
  yr_year_flag,
  YEARLY_SLOTS
};

// Arrays of an option_year_arrays row: one element per gift or addition.
enum option_year_slot : int {
  oy_exclusion_ratio,
  oy_amount,
  oy_net,
  oy_cost,
  oy_tax_savings,
  oy_deduction,
  oy_gain_tax,
  oy_taxable_gift,
  oy_gift_tax,
  oy_gift_after_excl,
  OPTION_YEAR_SLOTS
};

using yearly_table = void* [MAX_PLANS][YEARLY_SLOTS];
using option_year_table = double* [MAX_PLANS][OPTION_YEAR_SLOTS];

extern yearly_table yearly_results;
extern option_year_table option_year_arrays;

// Typed views of a yearly_results slot (null when the slot was not made).
inline double* yearly_doubles(yearly_table& table, int row, int slot) { return static_cast<double*>(table[row][slot]); }
inline std::int16_t* yearly_words(yearly_table& table, int row, int slot) {
  return static_cast<std::int16_t*>(table[row][slot]);
}

inline constexpr int ESTATE_PLAN_DOUBLES = 109;
extern double estate_plan_results[ESTATE_PLAN_DOUBLES];

// Presence flags of one option over the three rates compared.
enum disc_rate_presence : int {
  dp_tax_free_note,
  dp_gain_note,
  dp_tax_free,
  dp_gain,
  dp_ordinary,
  dp_reportable_gain,
  dp_gain_in_gift_year,
  dp_basis,
  dp_ten_percent,
  DISC_RATE_PRESENCE
};

struct disc_rate_compare_record {
  const char* label[MAX_OPTIONS][3];
  const char* caption[MAX_OPTIONS][3];
  const char* rate_text[MAX_OPTIONS][3];
  const char* tax_free_period[MAX_OPTIONS][3];
  const char* gain_period[MAX_OPTIONS][3];
  const char* gain_spread[MAX_OPTIONS][3];
  double deduction[MAX_OPTIONS][3];
  double payment[MAX_OPTIONS][3];
  double reportable_gain[MAX_OPTIONS][3];
  double tax_free[MAX_OPTIONS][3];
  double gain[MAX_OPTIONS][3];
  double ordinary[MAX_OPTIONS][3];
  std::int16_t presence[DISC_RATE_PRESENCE][MAX_OPTIONS];
  std::int16_t note_flag[MAX_OPTIONS][3];
  std::int16_t ten_percent[MAX_OPTIONS][3];
};

// Derived per-option values of the option set-up and the engine.
struct option_work_record {
  const char* pif_text[MAX_OPTIONS];
  char opt_name[MAX_OPTIONS][12];
  std::int16_t opt_word[MAX_OPTIONS];
  // Ages of the lives at a deferred annuity's first payment.
  std::int16_t first_payment_ages[MAX_OPTIONS][2];
  double opt_value[MAX_OPTIONS];
  double gift_exclusion[MAX_OPTIONS];
  double estate_exclusion[MAX_OPTIONS];
  // Set when the exhaustion of an annuity trust limits its factor's term.
  std::int16_t exhaust_limited[MAX_OPTIONS];
  // Years from the date of gift to the start of a deferred annuity's
  // payments; set by the annuity start screens.
  double deferral_years[MAX_OPTIONS];
  // The dates at which a deferred annuity's ages are stated and its deferral
  // ends, "m/d/y".
  char age_date_text[MAX_OPTIONS][12];
  char deferral_end_text[MAX_OPTIONS][12];
  // The same start values of each principal addition row of a build-up.
  double addition_deferral_years[MAX_PLANS][MAX_YEARS];
  std::int16_t addition_payment_ages[MAX_PLANS][MAX_YEARS][2];
  // Applicable estate tax exclusions used at the first and the second
  // death: row 0 without any plan, row 1 + p with projected plan p.
  double death_exclusions[MAX_PLANS + 1][2];
  // The California reserve of a gift annuity: whole years to the start of
  // payments, the annuity value, the frequency term, the chance a life is
  // alive at the start, v to the deferral, the factor with the margin and the
  // reserve in dollars.
  std::int16_t rcv_years[MAX_OPTIONS];
  double rcv_annuity[MAX_OPTIONS];
  double rcv_adjust[MAX_OPTIONS];
  double rcv_alive[MAX_OPTIONS];
  double rcv_discount[MAX_OPTIONS];
  double rcv_factor[MAX_OPTIONS];
  double rcv_amount[MAX_OPTIONS];
};

// Allocated with the case records (alloc_result_records); null before.
extern disc_rate_compare_record* disc_rate_compare;
extern option_work_record* option_work;
// Zero-filled through get_memory; a second call changes nothing.
void alloc_result_records();

// For each of the first n rows, zero-filled arrays of years + 1 elements for
// the slots the choices ask for. Returns n. What the pointers held is not
// freed.
std::int16_t alloc_projection_arrays(yearly_table& table, std::int16_t n, std::int16_t years,
                                     std::int16_t income_account, std::int16_t tax_account, std::int16_t projection);
void clear_projection_arrays(yearly_table& table);
void free_projection_arrays(yearly_table& table);
// Frees the table first, then 10 arrays of `count` doubles per option.
void alloc_option_year_arrays(option_year_table& table, std::int16_t count, std::int16_t n);
void clear_option_year_arrays(option_year_table& table);
void free_option_year_arrays(option_year_table& table);

// Copies the option_work values of the options in use (and the start ages of
// every life) into `target`.
void copy_case_options(option_work_record* target);

// Keep the tables of an outer output across a nested one.
void push_result_arrays();
void pop_result_arrays();
// Depth of the stacks (for tests and checks).
int result_stack_depth();
