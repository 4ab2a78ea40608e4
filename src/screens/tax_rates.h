#pragma once
// The income and capital gains tax rate screen: the donor's federal and state
// rates, the net investment income tax and the state's deduction rules, and
// the beneficiary's rates (the same as the donor's, different, or, when a
// life income plan is projected, varying by year), with a warning on closing
// when a capital gains rate is above the ordinary rate. In a lead-trust
// projection with a grantor trust the second set is the donor's own during
// the trust's term.
#include <cstdint>

#include "forms/fields.h"

// The handler of the "Income/Cap. Gains Tax Rates" main-list line.
void tax_rates_screen();
// The screen's fields below the rate choice; with rebuild, first the ones an
// earlier build added.
void tax_rates_window(std::int16_t window, std::int16_t rebuild);
// "Does 3.8% net investment income tax (Medicare surtax) apply to donor?":
// one static text, overwritten by the next call.
const char* net_investment_tax_prompt(const char* subject);
// Two-line column headings over the two rate columns of the rows below.
void add_column_headings(std::int16_t window, const char* first_top, const char* first_bottom, const char* second_top,
                         const char* second_bottom);
// An income and a gain rate on one row, percentages stored as fractions
// below 100 (the gain rate up to 100 itself with `gain_takes_100`).
void add_rate_pair(std::int16_t window, const char* prompt, double* income, double* gain, bool gain_takes_100,
                   field_handler income_left, field_handler gain_left, std::int16_t income_help,
                   std::int16_t gain_help);
// Warns when a capital gains rate is above its ordinary rate, then rebuilds
// the line's summary. Always 1: the screen closes.
std::int16_t check_capital_gains_rates();
// Every projection year's beneficiary rates take the current ones.
void spread_beneficiary_rates();
// Notes whether the beneficiary's rates vary by year, and makes year 0's
// rates the current ones.
void summarize_beneficiary_years();
