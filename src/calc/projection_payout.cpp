#include "calc/projection_payout.h"

#include <algorithm>
#include <cmath>

#include "case/case_records.h"

namespace {

bool is_gift_annuity(char letter) { return letter >= 'd' && letter <= 'h'; }

// The payout of an annuity trust or a standard unitrust is limited to what
// the income and the remaining value can bear after the fees.
double limited_payout(double payout, double value, double income, double total_fees) {
  if (income + value < total_fees + payout) return std::max(income + value - total_fees, 0.0);
  return payout;
}

}  // namespace

void take_from_tier(double amount, double* account, double* taken) {
  *taken = amount > 0 && *account > 0 ? std::min(amount, *account) : 0.0;
  *account -= *taken;
}

void option_payout_for_year(const optlist_record* options, int slot, double* payout, double* change,
                            double* makeup_balance, double* unitrust_amount, double* makeup_paid, double* makeup_added,
                            double value, double income, double total_fees, double income_fees, double trust_base,
                            double start_value, double, double realized_gain, double annuity_amount,
                            std::int16_t flipped) {
  const char letter = options->optchar[slot];
  const double rate = options->interest[slot] / 100.0;
  *payout = 0;
  *change = 0;
  *unitrust_amount = 0;
  *makeup_paid = 0;
  *makeup_added = 0;
  switch (letter) {
    case 'a': *payout = limited_payout(rate * trust_base, value, income, total_fees); break;
    case 'u': {
      const std::int16_t kind = options->unit_type[slot];
      *unitrust_amount = rate * start_value;
      if (kind == 0 || flipped) {
        *payout = limited_payout(*unitrust_amount, value, income, total_fees);
        if (flipped) *makeup_balance = 0;
        break;
      }
      double net_income = income - income_fees;
      if (realized_gain > 0 && newlist->gains_as_income[slot]) net_income += realized_gain;
      if (kind == 1 || kind == 3) {
        *payout = std::min(std::max(net_income, 0.0), *unitrust_amount);
        break;
      }
      // With makeup: a shortfall is owed in whole dollars and paid back from
      // later net income above the unitrust amount.
      if (*unitrust_amount <= net_income) {
        *payout = *unitrust_amount;
        if (*makeup_balance > 0) {
          double paid = *makeup_balance;
          // Whole dollars cut, not rounded, so that the payout never
          // exceeds the year's net income.
          if (*payout + paid > net_income) paid = std::min(std::floor(net_income - *payout), *makeup_balance);
          *makeup_paid = paid;
          *makeup_balance -= paid;
          *payout += paid;
        }
      } else {
        *payout = std::max(net_income, 0.0);
        *makeup_added = std::round(*unitrust_amount - *payout);
        *makeup_balance += *makeup_added;
      }
      break;
    }
    case 'd':
    case 'e':
    case 'f':
    case 'g':
    case 'h': *payout = annuity_amount; break;
    case 'k':
    case 's':
    case 'p':
    case 'x':
      if (income_fees <= income) {
        *payout = income - income_fees;
        *change = income_fees - total_fees;
      } else {
        *change = income - total_fees;
      }
      return;
    default:  // b, o, q, r: no plan assets
      return;
  }
  *change = income - total_fees - *payout;
}

void tax_payout_tiers(const optlist_record* options, int slot, double* tax, double* value, double* basis,
                      double* payout, double net_ordinary, double qualified_income, double* realized_gain,
                      double* tier_ordinary, double* tier_qualified, double* tier_gain, double unit, double basis_index,
                      double* ordinary, double* qualified, double* gain, double* tax_free, double gst_tax,
                      double income_rate, double gain_rate, std::int16_t) {
  const char letter = options->optchar[slot];
  const double r = income_rate, g = gain_rate;
  if (letter == 'a' || letter == 'u') {
    double left = *payout;
    take_from_tier(left, tier_ordinary, ordinary);
    left -= *ordinary;
    take_from_tier(left, tier_qualified, qualified);
    left -= *qualified;
    take_from_tier(left, tier_gain, gain);
    *tax = (*qualified + *gain) * g + *ordinary * r;
  } else if (letter == 'b' || letter == 'o') {
    *ordinary = *qualified = *gain = 0;
    *tax = 0;
  } else if (is_gift_annuity(letter)) {
    *qualified = 0;
    *tax = *gain * g + *ordinary * r;
  } else if (letter == 'k' || letter == 's') {
    *ordinary = std::max(net_ordinary, 0.0);
    *qualified = std::max(qualified_income, 0.0);
    *tax = (*realized_gain + *qualified) * g + *ordinary * r;
    if (*tax > *payout) {
      // Principal is sold to pay the tax, and the sale's own gain is taxed.
      const double basis_share = unit > 0 ? basis_index / unit : 1.0;
      const double divisor = 1 - g * (1 - basis_share);
      double sold = divisor > 0 ? (*tax - *payout) / divisor : *value;
      sold = std::min(sold, *value);
      *basis -= sold * basis_share;
      if (*basis < 0) {
        *realized_gain -= *basis;
        *basis = 0;
      }
      const double sale_gain = (1 - basis_share) * sold;
      *tax += sale_gain * g;
      *payout += sold;
      *value -= sold;
      *realized_gain += sale_gain;
    }
    *gain = *realized_gain;
  } else if (letter == 'p' || letter == 'x') {
    *ordinary = std::max(net_ordinary, 0.0);
    *qualified = std::max(qualified_income, 0.0);
    *tax = *ordinary * r + (*qualified > 0 ? *qualified * g : 0.0);
    *gain = 0;
  } else {
    *ordinary = *qualified = *gain = 0;
    *tax = 0;
  }
  const double parts = std::max(*ordinary, 0.0) + std::max(*qualified, 0.0) + std::max(*gain, 0.0);
  *tax_free = *payout - parts;
  if (*tax_free <= 0.005) *tax_free = 0;
  if (gst_tax > 0 && *payout > 0 && *tax > 0) *tax = std::max(*tax - parts / *payout * gst_tax * r, 0.0);
}
