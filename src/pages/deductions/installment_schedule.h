#pragma once
// The payment schedule of an installment bargain sale ("PAYMENTS AND
// TAXATION:"): period by period the interest the donor earns on the unpaid
// balance, how much of each payment is principal, how that principal splits
// into reportable gain and a tax-free portion, interest a payment does not
// cover (deferred and added to the balance, distributed later) and the
// remaining balance. Written as formatter text under the calculation sheets
// (numbered, with formula notes), under the Summary of Benefits, and by the
// narrative keywords.
#include <string>
#include <vector>

// The computed schedule: row t < periods() is a period (interest-only
// periods first), the last row the totals.
struct installment_schedule_table {
  std::vector<std::string> dates;  // one per period
  std::vector<double> payment, interest, interest_paid, deferred, accumulated, principal, gain, tax_free, balance;
  double opening_balance = 0;
  double gain_ratio = 0;
  bool deferral = false;  // some period deferred interest
  int interest_only = 0;  // leading interest-only periods
  int periods() const { return static_cast<int>(dates.size()); }
};
installment_schedule_table compute_installment_schedule(int slot);

// Period lengths in years (both end days counted) from the day after the
// previous date, or for the first period from the date of gift itself. A
// date that does not read is reported and the period counts 0 years.
double installment_period_years(int slot, int k, const char* last_interest_only_date);
double interest_period_years(const char* previous_date, const char* date);

// headers: the title; notes: the deferred interest note (not when
// numbered); in_narrative: the caller's narrative text block is open;
// numbered: step references over the columns from first_step + 1 and the
// formula notes.
void format_installment_schedule(int slot, int headers, int notes, int in_narrative, int numbered, int first_step,
                                 int left, int width);

// The narrative keywords "SCHEDINSTALLMENTS", "SCHEDINSTALLMENTS_NONOTES",
// "SCHEDINSTALLMENTS_NOHEADERS" and "SCHEDINSTALLMENTS_NOHEADERS_NONOTES":
// writes the schedule of the option into the open narrative block and
// returns 1; 0 for any other keyword.
int installment_schedule_keyword(const char* keyword, int slot);
