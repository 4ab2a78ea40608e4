#include "nine_option_case.h"

#include <cstdio>

#include "calc/calc_hooks.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "shell/memory.h"

namespace {
void set_option(int i, char letter, double rate) {
  optlist->optchar[i] = optlist->anschar[i] = letter;
  optlist->interest[i] = optlist->orig_interest[i] = rate;
  optlist->payments[i] = 4;
  optlist->isend[i] = 1;
  new60list->principal[i] = 500000.0;
  new60list->cost_basis[i] = 200000.0;
  new62list->property_type[i] = 1;
}

}  // namespace

// $500,000 of long-term property (basis $200,000), lives of 65 and 62,
// IRS rate 5.0%, 2010CM, gift on 2/14/2024.
void nine_option_case() {
  set_configuration(builtin_configuration());
  install_calc_hooks();
  alloc_case_lists();
  alloc_result_records();
  set_case_defaults(0);
  totlist->prog_num = 0;
  totlist->num_charts[0] = 1;
  totlist->principal = 500000.0;
  totlist->irs_rate = 0.05;
  totlist->life_dorate = 3;
  totlist->ask_mort_table = 4;
  totlist->giftyear = 2024;
  totlist->giftmonth = 2;
  totlist->giftday = 14;
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2024");
  agelist->num_lives = 2;
  agelist->ages[0] = 65;
  agelist->ages[1] = 62;
  agelist->fixed_term = 0;
  optlist->num_options = 9;
  set_option(0, 'a', 5.0);  // annuity trust
  set_option(1, 'u', 5.0);  // unitrust
  set_option(2, 'g', 5.4);  // gift annuity
  set_option(3, 'd', 6.5);  // deferred gift annuity, from 70 and 67
  optlist->ages_deferred[3][0] = 70;
  optlist->ages_deferred[3][1] = 67;
  std::snprintf(optlist->defer_date[3], 12, "2/14/2029");
  set_option(4, 'p', 0.0);  // pooled income fund, highest return 5%
  optlist->adj_rate[4] = 0.05;
  set_option(5, 'r', 0.0);  // retained life estate, a third of it a building
  optlist->depreciable_value[5] = 150000.0;
  optlist->salvage_value[5] = 10000.0;
  optlist->useful_life[5] = 45;
  set_option(6, 'b', 0.0);  // bargain sale for three yearly installments
  optlist->sales_price[6] = 300000.0;
  new70list->installment_factor[6] = 0.05;
  new70list->num_installments[6] = 3;
  auto* payments = static_cast<double*>(get_memory(3, sizeof(double)));
  auto** dates = static_cast<char**>(get_memory(4, sizeof(char*)));
  for (int k = 0; k < 3; ++k) {
    payments[k] = 100000.0;
    dates[k] = static_cast<char*>(get_memory(1, 12));
    std::snprintf(dates[k], 12, "2/13/%d", 2025 + k);
  }
  ibs70list->installment_payments[6] = payments;
  ibs70list->installment_dates[6] = dates;
  set_option(7, 'o', 0.0);  // outright gift
  optlist->part_gift[7] = 1.0;
  set_option(8, 'q', 0.0);  // bequest
}

void release_case() {
  free_installment_lists(6);
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
}
