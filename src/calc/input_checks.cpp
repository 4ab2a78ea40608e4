#include "calc/input_checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>

#include "case/case_hooks.h"
#include "case/case_records.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

// Limits of the numbers a case computes from: far beyond any real gift, and
// small enough that sums and their printed forms stay finite.
constexpr double most_money = 1e12;
constexpr double most_term_years = 500;
constexpr int oldest_age = 120;

bool within(double x, double low, double high) { return std::isfinite(x) && x >= low && x <= high; }

std::int16_t refuse(const std::string& text, unsigned flags) {
  report_message(text, flags);
  return 1;
}

std::string option_text(const char* what, int slot) {
  return std::string(what) + " for gift option " + std::to_string(slot + 1);
}

std::string money_range() { return " must be a number from $0 to " + dollars_text(most_money) + "."; }

}  // namespace

std::int16_t check_case_numbers(unsigned flags) {
  if (!within(totlist->principal, 0, most_money)) return refuse("principal value" + money_range(), flags);
  if (!within(totlist->irs_rate, -0.5, 1))
    return refuse("IRS discount rate must be a number from -50% to 100%.", flags);
  if (totlist->prog_num == PROGRAM_LEAD_TRUST) {
    if (!within(leadin->principal, 0, most_money)) return refuse("principal value" + money_range(), flags);
    for (int plan = 0; plan < leadin->num_options && plan < MAX_PLANS; ++plan)
      if (!within(leadin->annuity[plan], 0, most_money))
        return refuse(option_text("payout", plan) + money_range(), flags);
  } else {
    for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
      if (!within(new60list->principal[i], 0, most_money))
        return refuse(option_text("principal value", i) + money_range(), flags);
      if (!within(new60list->cost_basis[i], 0, most_money))
        return refuse(option_text("cost basis", i) + money_range(), flags);
      if (optlist->optchar[i] == 'o' && !within(optlist->part_gift[i], 0, 1))
        return refuse(option_text("portion of property given", i) + " must be a number from 0% to 100%.", flags);
      if (!within(optlist->interest[i], 0, 100))
        return refuse(option_text("payout rate", i) + " must be a number from 0% to 100%.", flags);
      if (optlist->optchar[i] != 'b') continue;
      if (!within(optlist->sales_price[i], 0, most_money))
        return refuse(option_text("bargain sale price", i) + money_range(), flags);
      if (!within(optlist->mort_debt[i], 0, most_money))
        return refuse(option_text("debt in property", i) + money_range(), flags);
      const double* payments = ibs70list->installment_payments[i];
      const int installments = new70list->num_installments[i];
      for (int k = 0; payments != nullptr && installments >= 2 && k < installments; ++k)
        if (!within(payments[k], 0, most_money))
          return refuse("installment payment " + std::to_string(k + 1) + " " + option_text("", i).substr(1) +
                            money_range(),
                        flags);
    }
  }
  if (agelist->fixed_term && !within(agelist->term_length, 0, most_term_years)) {
    char text[80];
    std::snprintf(text, sizeof text, "term of years must be a number from 0 to %.0f.", most_term_years);
    return refuse(text, flags);
  }
  for (int k = 0; k < agelist->num_lives && k < MAX_LIVES; ++k) {
    if (agelist->ages[k] >= 0 && agelist->ages[k] <= oldest_age) continue;
    char text[80];
    std::snprintf(text, sizeof text, "age %d of life %d must be from 0 to %d.", agelist->ages[k], k + 1, oldest_age);
    return refuse(text, flags);
  }
  return 0;
}

std::int16_t check_installment_dates(unsigned flags) {
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    const int n = new70list->num_installments[i];
    char* const* dates = ibs70list->installment_dates[i];
    if (optlist->optchar[i] != 'b' || n < 2 || dates == nullptr) continue;
    for (int k = 0; k < n; ++k) {
      char text[13] = {};
      if (dates[k]) std::memcpy(text, dates[k], 12);
      std::int16_t year = 0, month = 0, day = 0;
      if (parse_date(&year, &month, &day, text, 0, 0, 2000)) continue;
      char message[120];
      std::snprintf(message, sizeof message, "Payment date %s for installment %d is not a valid date.", text, k + 1);
      return refuse(message, flags);
    }
  }
  return 0;
}
