#pragma once
// Texts of an option's first payment date and of the payment after it, and
// the value of an option as reported to the gift-administration system.
// Both only read the case.
#include <cstdint>

// `first` and `next` (next may be null) receive "m/d/y" texts of at least 16
// bytes. 1 when filled by the option's rules; 0 when the first date is blank
// or unreadable, and for weekly payments at the end of the period. The
// placeholder flag puts a line to write on ("______________") where no date
// can be given.
std::int16_t get_option_payment_dates(char* first, char* next, std::int16_t placeholder, int i);
// The dates of an option paid from the date of gift, k payments a year.
std::int16_t option_payment_date_texts(char* first, char* next, std::int16_t k,
                                       std::int16_t placeholder, std::int16_t end_of_period);
// The non-charitable part of the option's principal, reduced to basis when
// use_adjusted_gift_value holds.
double option_gift_value(int i, std::int16_t flag);
// A grantor lead trust of property with ordinary or short-term gain reports
// at basis (unless the flag is set).
std::int16_t use_adjusted_gift_value(int i, std::int16_t flag);
