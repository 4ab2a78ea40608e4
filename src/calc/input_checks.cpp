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

std::string money(double x) {
  char buffer[40];
  format_number(x, buffer, 0, 0, 1);
  return buffer;
}

std::string text_of(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

double fixed_term_length() {
  if (case_hooks().fixed_term_years) return case_hooks().fixed_term_years();
  return years_between_dates(totlist->giftyear, totlist->giftmonth, totlist->giftday, totlist->termyear,
                             totlist->termmonth, totlist->termday);
}

bool estate_projection() { return totlist->estate_flag != 0; }
bool testamentary() { return bldlist->plan_type == 2 || bldlist->plan_type == 4; }

// The principal a program-2 plan starts from: the build-up amount, the
// smallest compared amount, or the case principal.
double plan_principal() {
  if (bldlist->complex_bldup) return bldlist->principal[0];
  if (new60list->compare_amounts && optlist->num_options > 0) {
    double smallest = new60list->principal[0];
    for (int i = 1; i < optlist->num_options && i < MAX_OPTIONS; ++i)
      smallest = std::min(smallest, new60list->principal[i]);
    return smallest;
  }
  return totlist->principal;
}

}  // namespace

std::int16_t check_term_end_date(unsigned flags) {
  if (!agelist->fixed_term || !agelist->fixdate) return 0;
  const bool before = totlist->termyear < totlist->giftyear ||
                      (totlist->termyear == totlist->giftyear &&
                       day_of_year(totlist->termyear, totlist->termmonth, totlist->termday) <
                           day_of_year(totlist->giftyear, totlist->giftmonth, totlist->giftday));
  if (before) {
    char text[120];
    std::snprintf(text, sizeof text, "Date of gift of %d/%d/%d must come before fixed term end date of %d/%d/%d.",
                  totlist->giftmonth, totlist->giftday, totlist->giftyear, totlist->termmonth, totlist->termday,
                  totlist->termyear);
    report_message(text, flags);
    return 1;
  }
  agelist->term_length = fixed_term_length();
  return 0;
}

std::int16_t check_estate_assets(unsigned flags) {
  if (flags == MSG_ERROR && bldlist->plan_type == 4 && new44list->state_death_credit && totlist->giftyear > 2012) {
    new44list->state_death_credit = 0;
    report_message("state death tax (sponge tax) credit does not apply for years after 2012.", MSG_WARNING);
  }
  const double principal = plan_principal();
  const double first = bldlist->first_estate, second = bldlist->second_estate;
  if (!estate_projection()) {
    if (testamentary() && first < principal) {
      report_message("value of estate of " + money(first) + " is less than principal of " + money(principal) + ".",
                     flags);
      return 1;
    }
    return 0;
  }
  if (agelist->num_lives < 2) {
    if (first < principal) {
      report_message("value of " + text_of(new62list->label_donor, sizeof new62list->label_donor) +
                         "'s assets of " + money(first) + " is less than principal of " + money(principal) + ".",
                     flags);
      return 1;
    }
    return 0;
  }
  // Two spouses: joint property is given half by each.
  double first_share = principal, second_share = 0.0;
  if (bldlist->source_type == 0) {
    first_share = principal / 2.0;
    second_share = principal / 2.0;
  } else if (bldlist->source_type == 2) {
    first_share = 0.0;
    second_share = principal;
  }
  const bool first_short = first < first_share, second_short = second < second_share;
  if (first_short && second_short) {
    report_message("value of spouses' assets (" + money(first) + ", " + money(second) +
                       ") is less than principal share (" + money(first_share) + ", " + money(second_share) + ").",
                   flags);
    return 1;
  }
  if (first_short) {
    report_message("value of first spouse's assets of " + money(first) + " is less than principal share of " +
                       money(first_share) + ".",
                   flags);
    return 1;
  }
  if (second_short) {
    report_message("value of second spouse's assets of " + money(second) + " is less than principal share of " +
                       money(second_share) + ".",
                   flags);
    return 1;
  }
  return 0;
}

std::int16_t check_buildup_additions(unsigned flags) {
  if (totlist->prog_num != 2) return 0;
  const bool additions = bldlist->complex_bldup != 0, cost = bldlist->used_as == 1;
  if (!additions && !cost) return 0;
  if (estate_projection()) {
    if (!additions) return 0;
    const int first_death = bldlist->yr + bldlist->first_years;
    for (int k = 0; k < MAX_YEARS && bldlist->yr + k <= bldlist->endyr; ++k) {
      if (k > 0 && bldlist->principal[k] != 0.0 && bldlist->yr + k > first_death) {
        char text[80];
        std::snprintf(text, sizeof text, "build-up additions must stop before first estate in %d.", first_death);
        report_message(text, flags);
        return 1;
      }
    }
    return 0;
  }
  const char* what = additions && cost ? "build-up and cost of gift " : additions ? "build-up " : "cost of gift ";
  const char* why = nullptr;
  if (bldlist->plan_type == 1)
    why = "not allowed with gift tax on life income plan.";
  else if (testamentary())
    why = "not allowed with testamentary life income plan.";
  if (why == nullptr) return 0;
  report_message(std::string(what) + why, flags);
  bldlist->used_as = 0;
  return 1;
}

std::int16_t check_principal_to_sell(unsigned flags) {
  if (totlist->prog_num != 2 || bldlist->plan_type != 3 || estate_projection()) return 0;
  const double principal = plan_principal();
  const double to_sell = bldlist->sale_amt > 1.0 ? bldlist->sale_amt : bldlist->sale_amt * principal;
  if (to_sell >= principal) {
    report_message(money(to_sell) + " principal to sell must be less than " + money(principal) + ".", flags);
    return 1;
  }
  if (new60list->optimize_sale) {
    const char first = optlist->num_options > 0 ? optlist->optchar[0] : '\0';
    if (first != 's' && first != 'k') {
      report_message("Must choose charitable gift as first option to optimize portion to sell.", flags);
      return 1;
    }
    if (new60list->basis_ratio[0] >= 1.0) {
      report_message("Must enter appreciated property to optimize portion to sell.", flags);
      return 1;
    }
  }
  return 0;
}

std::int16_t check_insurance_premium_years(unsigned flags) {
  if (totlist->prog_num != 2 || !estate_projection()) return 0;
  // The death benefit is paid at the last estate: the second with two lives.
  const bool two = agelist->num_lives >= 2;
  const int death_year = bldlist->yr + bldlist->first_years + (two ? bldlist->second_years : 0);
  for (int k = 0; k < MAX_YEARS && bldlist->yr + k <= bldlist->endyr; ++k) {
    if (bldlist->yr + k <= death_year) continue;
    for (int i = 0; i < optlist->num_options && i < MAX_PLANS; ++i) {
      if (!bldlist->insure_flag[i] || bldlist->insure[i][k] <= 0.0) continue;
      char text[100];
      std::snprintf(text, sizeof text, "insurance premiums continue after death benefit paid at %s estate in %d.",
                    two ? "second" : "first", death_year);
      report_message(text, flags);
      return 1;
    }
  }
  return 0;
}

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

std::string option_text(const char* what, int slot) { return std::string(what) + " for gift option " + std::to_string(slot + 1); }

std::string money_range() { return " must be a number from $0 to " + money(most_money) + "."; }

}  // namespace

std::int16_t check_case_numbers(unsigned flags) {
  if (!within(totlist->principal, 0, most_money)) return refuse("principal value" + money_range(), flags);
  if (!within(totlist->irs_rate, -0.5, 1))
    return refuse("IRS discount rate must be a number from -50% to 100%.", flags);
  if (totlist->prog_num == 3) {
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
      if (!within(optlist->interest[i], 0, 100))
        return refuse(option_text("payout rate", i) + " must be a number from 0% to 100%.", flags);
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
