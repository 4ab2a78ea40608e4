#pragma once
// The first payment period of a gift annuity option ('c' to 'h'): the date
// the annuity is credited, the period that holds it, the year of the first
// payment and the payments in the first year; and the partial-payment part
// of the annuity's follow-up page with its "&Custom Schedule" page.
#include <cstdint>

// Re-derives option i's credit date, first period and first-payment timing
// from its inputs, reporting what is wrong.
void check_annuity_dates(int i);
// The prorating flag back to the configured policy (the combine answer
// cleared with it), then check_annuity_dates.
void reset_partial_payment_flag(int i);
// paylist->days_credited and period_days of a prorated option.
void set_first_period_days(int i);
// paylist->pay_year and full_pay from the stored dates.
void set_first_payment_timing(int i);
// "annual", "semiannual", "quarterly", "monthly" or "weekly".
const char* frequency_word(int i);
// 1 when the credit date text is unreadable or not the expected one.
std::int16_t credit_date_differs(int i);

// Adds the partial-payment part to the follow-up page being built for
// current_option (rebuild 0), or rebuilds its schedule part (rebuild 1).
void partial_payment_page(std::int16_t window, std::int16_t rebuild);
// The question "Combine first partial payment with first regular payment?".
std::int16_t add_combine_question(std::int16_t window);
// The closing bar of an annuity's follow-up page: "&Done", with "&Custom
// Schedule" when the case asks for the detailed schedule.
void add_partial_payment_bar(std::int16_t window);
