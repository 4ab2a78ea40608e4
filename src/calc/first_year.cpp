#include "calc/first_year.h"

#include "calc/annuity_tax.h"
#include "calc/deduction.h"
#include "calc/result_records.h"
#include "case/case_records.h"

void compute_first_year_option(int i) {
  if (i < 0 || i >= MAX_OPTIONS) return;
  // Quiet as the factor pass is when it does not solve: a failing
  // qualification test is not repeated for every option of the comparison.
  std::int16_t message_flag = 1;
  const double f = compute_option_deduction(agelist, optlist, i, &message_flag, 0);
  optlist->charity_frac[i] = f;

  optlist->deduct_frac[i] = f * deductible_property_share(i);

  const char letter = optlist->optchar[i];
  if (letter == 'b') {
    optlist->tax_free_per_year[i] = 0.0;
    optlist->gain_per_year[i] = 0.0;
    const double initial = optlist->initial_principal[i];
    optlist->gain_total[i] =
        initial != 0.0 ? (optlist->sales_price[i] + optlist->mort_debt[i]) * (1.0 - optlist->cost_basis[i] / initial)
                       : 0.0;
  } else if (letter >= 'd' && letter <= 'h') {
    option_return_multiple(agelist, optlist, i);
    annuity_tax_parts(agelist, optlist, i, new60list->principal[i], new60list->cost_basis[i]);
    optlist->tax_free_per_year[i] = annuity_tax_free_per_year(optlist, i, new60list->principal[i]);
  } else {
    optlist->tax_free_per_year[i] = 0.0;
    optlist->gain_per_year[i] = 0.0;
    optlist->gain_total[i] = 0.0;
  }
}
