#include "case/option_slots.h"

#include <cstring>
#include <type_traits>

#include "case/case_hooks.h"
#include "case/case_records.h"

namespace {

// Element [to] of a per-slot array takes element [from].
template <class T, std::size_t N>
void move_element(T (&array)[N], int to, int from) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(&array[to], &array[from], sizeof(T));
}

// The same for every row of an array whose second index is the slot.
template <class T, std::size_t R, std::size_t N>
void move_column(T (&array)[R][N], int to, int from) {
  for (auto& row : array) move_element(row, to, from);
}

// A name pointer of the slot may point into the slot's own name text; moved
// down, it must point into the new slot's text.
void rebase_name(case_pointer<const char>& name, int to, int from) {
  const char* first = optlist->name_buf[from];
  const char* address = name;
  if (address >= first && address < first + sizeof optlist->name_buf[from])
    name = optlist->name_buf[to] + (address - first);
}

void move_optlist(int to, int from) {
  optlist_record& o = *optlist;
  for (auto* array : {&o.interest,      &o.eff_rate,
                      &o.orig_interest, &o.commute_amt,
                      &o.adj_rate,      &o.orig_adj_rate,
                      &o.disc_factor,   &o.period_add,
                      &o.first_period,  &o.freq_adjust,
                      &o.ret_adjust,    &o.tax_free_per_year,
                      &o.gain_per_year, &o.gain_total,
                      &o.charity_frac,  &o.deduct_frac,
                      &o.exp_return,    &o.gain_years,
                      &o.aux_factor,    &o.exhaust_years,
                      &o.cost_sale,     &o.initial_principal,
                      &o.cost_basis,    &o.sales_price,
                      &o.mort_debt,     &o.depreciable_value,
                      &o.salvage_value, &o.depreciable_frac,
                      &o.rle_factor,    &o.rle_depreciable_factor,
                      &o.part_gift,     &o.priors})
    move_element(*array, to, from);
  move_column(o.deduct_rows, to, from);
  move_element(o.ret_adjust_table, to, from);
  move_element(o.optchar, to, from);
  move_element(o.anschar, to, from);
  for (auto* names : {&o.short_name1, &o.short_name2, &o.code, &o.long_name, &o.rate_kind, &o.freq_name}) {
    move_element(*names, to, from);
    rebase_name((*names)[to], to, from);
  }
  move_element(o.name_buf, to, from);
  move_element(o.defer_date, to, from);
  for (auto* array : {&o.delay, &o.other_delay, &o.prop_type, &o.payments, &o.num_months, &o.exp_index, &o.reserved,
                      &o.useful_life, &o.term_pay, &o.unit_type, &o.isend, &o.cap_flag, &o.recalc, &o.cost_flag,
                      &o.notes, &o.old_reduction, &o.commute_flag, &o.grantor_flag, &o.dollar_flag})
    move_element(*array, to, from);
  move_element(o.ages_deferred, to, from);
  move_element(o.ages_cga, to, from);
}

void move_paylist(int to, int from) {
  paylist_record& p = *paylist;
  move_element(p.pay_begin, to, from);
  move_element(p.pay_end, to, from);
  move_element(p.pay_credit, to, from);
  for (auto* array : {&p.period_days, &p.days_credited, &p.full_pay, &p.pay_year, &p.part_flag})
    move_element(*array, to, from);
}

void move_flexlist(int to, int from) {
  flexlist_record& f = *flexlist;
  for (auto* array :
       {&f.first_start, &f.last_start, &f.target_start, &f.age_base, &f.start_month, &f.start_day, &f.use_target})
    move_element(*array, to, from);
  move_element(f.start_rate, to, from);
  move_element(f.grown_rate, to, from);
  move_element(f.start_flag, to, from);
}

// Records allocated with the first group.
void move_allocated_records(int to, int from) {
  move_element(newlist->gains_as_income, to, from);
  move_element(new44list->flip_year, to, from);

  new60list_record& a = *new60list;
  move_element(a.amount_word, to, from);
  move_element(a.principal, to, from);
  move_element(a.cost_basis, to, from);
  move_element(a.basis_ratio, to, from);
  move_element(a.amount_flag, to, from);
  move_element(a.target_solve, to, from);

  new62list_record& l = *new62list;
  move_element(l.property_type, to, from);
  move_element(l.commuted_term_type, to, from);
  move_element(l.target_lead, to, from);
  move_element(l.combine_partial, to, from);
  move_element(l.compute_netincome, to, from);

  move_element(new64list->option_dsue, to, from);
  move_element(new66list->rle_kind, to, from);

  new70list_record& s = *new70list;
  move_element(s.num_installments, to, from);
  move_element(s.exclusion_code, to, from);
  move_element(s.rate_reduced, to, from);
  move_element(s.rle_ga_factor, to, from);
  move_element(s.rle_ga_base, to, from);
  move_element(s.installment_factor, to, from);
  move_element(s.installment_pv, to, from);
  move_element(s.rate_text, to, from);
  move_element(s.first_installment_date, to, from);

  // The installment lists change owner: never two slots on one list. Lists
  // the target still holds are freed first, so that none is left unowned.
  if (ibs70list->installment_payments[to] != ibs70list->installment_payments[from] ||
      ibs70list->installment_dates[to] != ibs70list->installment_dates[from])
    free_installment_lists(to);
  ibs70list->installment_payments[to] = ibs70list->installment_payments[from];
  ibs70list->installment_dates[to] = ibs70list->installment_dates[from];
  ibs70list->installment_payments[from] = nullptr;
  ibs70list->installment_dates[from] = nullptr;
}

// The projection inputs of the first three slots, one plan per slot.
void move_plan(int to, int from) {
  bldlist_record& b = *bldlist;
  move_column(b.totals, to, from);
  for (auto* array : {&b.spend, &b.yield, &b.appreciation, &b.insure, &b.annuity, &b.orig_annuity})
    move_element(*array, to, from);
  for (auto* array : {&b.princ_fees, &b.inc_fees, &b.flat_fees, &b.death_benefit}) move_element(*array, to, from);
  move_column(b.plan_estate_figures, to, from);
  for (auto* array : {&b.complex_inv_opt, &b.recalc, &b.same_def, &b.use_cga, &b.insure_flag, &b.spend_flag,
                      &b.spend_type, &b.insure_type})
    move_element(*array, to, from);
  move_element(b.dollar_flag, to, from);
  move_element(b.flags, to, from);
  move_element(b.defer_date, to, from);
  move_element(b.ages_deferred, to, from);
  move_element(b.defyr, to, from);

  for (auto* array : {&new53list->bld_gain_share, &new53list->bld_exempt_share, &new53list->bld_turnover})
    move_element(*array, to, from);
}

void call(const std::function<void()>& hook) {
  if (hook) hook();
}

bool valid_slot(int slot) { return slot >= 0 && slot < MAX_OPTIONS; }

}  // namespace

void copy_gift_option(int to, int from) {
  if (!case_lists_exist() || !valid_slot(to) || !valid_slot(from) || to == from) return;
  move_optlist(to, from);
  move_paylist(to, from);
  move_flexlist(to, from);
  move_allocated_records(to, from);
  // Only the first three slots have projection inputs.
  if (from < MAX_PLANS && to < MAX_PLANS) move_plan(to, from);
  if (case_hooks().move_option_work) case_hooks().move_option_work(to, from);
}

int open_option_slot(int slot, int max_options) {
  if (!case_lists_exist()) return 0;
  const int count = optlist->num_options;
  if (max_options > MAX_OPTIONS) max_options = MAX_OPTIONS;
  if (count >= max_options || slot < 0 || slot > count) return 0;
  for (int s = count; s > slot; --s) copy_gift_option(s, s - 1);
  optlist->num_options = static_cast<std::int16_t>(count + 1);

  new60list_record& amounts = *new60list;
  if (amounts.compare_amounts && slot + 1 < optlist->num_options && amounts.num_amounts >= slot + 1) {
    const int most = totlist->prog_num == PROGRAM_LIFE_INCOME ? MAX_PLANS : MAX_OPTIONS;
    if (amounts.num_amounts < most) ++amounts.num_amounts;
    call(case_hooks().refresh_principal_status);
  }
  call(case_hooks().sync_projection_investment_table);
  call(case_hooks().refresh_wealth_status);
  return 1;
}

void copy_lead_option(int to, int from) {
  if (!case_lists_exist() || to < 0 || to >= MAX_PLANS || from < 0 || from >= MAX_PLANS || to == from) return;
  leadin_record& l = *leadin;
  for (auto* array : {&l.princ_fees, &l.inc_fees, &l.flat_fees, &l.gst_exmax, &l.annuity})
    move_element(*array, to, from);
  move_element(l.complex_inv_opt, to, from);
  move_element(l.plan_desc, to, from);
  move_element(l.char_opt, to, from);
  move_element(l.yield, to, from);
  move_element(l.appreciation, to, from);
  move_element(l.flags, to, from);
  move_element(new60list->optimize_lead, to, from);
  move_element(new60list->target_deduction, to, from);
  for (auto* array : {&new53list->gain_share, &new53list->exempt_share, &new53list->turnover})
    move_element(*array, to, from);
  new66list_record& s = *new66list;
  move_element(s.schedule_type, to, from);
  move_element(s.first_payment, to, from);
  move_element(s.step, to, from);
  move_element(s.regular_payment, to, from);
  move_element(s.balloon_payment, to, from);
  move_element(s.balloon_years, to, from);
}

void delete_gift_option(int slot) {
  if (!case_lists_exist()) return;
  const int count = optlist->num_options;
  if (slot < 0 || slot >= count || slot >= MAX_OPTIONS) return;
  // Whatever lists the slot holds go with it, so that the move below leaves
  // none unowned.
  free_installment_lists(slot);
  for (int i = slot; i + 1 < count && i + 1 < MAX_OPTIONS; ++i) copy_gift_option(i, i + 1);
  optlist->num_options = static_cast<std::int16_t>(count - 1);

  new60list_record& amounts = *new60list;
  if (amounts.compare_amounts && slot < optlist->num_options) {
    if (amounts.num_amounts >= slot + 1) --amounts.num_amounts;
    if (amounts.num_amounts < 2) {
      amounts.compare_amounts = 0;
      amounts.num_amounts = 2;
    }
    totlist->principal = amounts.principal[0];
    totlist->cost_basis = amounts.cost_basis[0];
    totlist->cost_perc = amounts.basis_ratio[0];
    totlist->cgflag = 0;
    for (int j = 0; j < amounts.num_amounts && j < MAX_OPTIONS; ++j)
      if (amounts.amount_word[j]) totlist->cgflag = 1;
    call(case_hooks().refresh_principal_status);
  }
  if (optlist->num_options > 0) {
    call(case_hooks().sync_projection_investment_table);
    call(case_hooks().refresh_wealth_status);
  }
}
