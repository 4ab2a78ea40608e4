#pragma once
// One year's payout of a projected life income plan by the rules of its type
// letter (with the makeup account of a net income unitrust and the switch of
// a flip unitrust), and the split of the payout into the tiers that decide
// the beneficiary's income tax: ordinary income first, then qualified
// dividends, then capital gains, the rest tax-free.
#include <cstdint>

struct optlist_record;

// Takes min(amount, account) when both are positive (else 0) into *taken
// and lowers the account by it.
void take_from_tier(double amount, double* account, double* taken);

// The payout and the change of principal of one year. `value` is the value
// after the year's growth, `start_value` the value at the start of the year
// after its withdrawal, `trust_base` the net amount placed (base of an
// annuity trust), `realized_gain` the year's realized gain measured against
// the tier basis, `annuity_amount` a gift annuity's payment of the year.
// *makeup_balance carries the makeup account of a net income unitrust.
void option_payout_for_year(const optlist_record* options, int slot, double* payout, double* change,
                            double* makeup_balance, double* unitrust_amount, double* makeup_paid, double* makeup_added,
                            double value, double income, double total_fees, double income_fees, double trust_base,
                            double start_value, double unrealized_gain, double realized_gain, double annuity_amount,
                            std::int16_t flipped);

// The tier split and the beneficiary's tax of one year's payout. For a gift
// annuity *ordinary and *gain come in holding the parts scheduled for the
// year. Kept or sold-and-reinvested property sells principal when the tax
// exceeds the payout: value, basis, payout and realized gain change then.
void tax_payout_tiers(const optlist_record* options, int slot, double* tax, double* value, double* basis,
                      double* payout, double net_ordinary, double qualified_income, double* realized_gain,
                      double* tier_ordinary, double* tier_qualified, double* tier_gain, double unit, double basis_index,
                      double* ordinary, double* qualified, double* gain, double* tax_free, double gst_tax,
                      double income_rate, double gain_rate, std::int16_t year);
