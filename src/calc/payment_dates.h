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
// An immediate gift annuity (letters g, h) whose partial first payment is
// paid alone, at the end of its period: that payment is the first amount
// received as an annuity, so the annuity starts on the first day of the
// period it pays for, the credit date (Reg. 1.72-4(b)(1)).
bool partial_payment_starts_annuity(int i);
// Whole months from the annuity starting date to the first payment, as the
// expected return multiple is adjusted by them (Reg. 1.72-5(a)(2)), when
// partial_payment_starts_annuity holds; -1 otherwise or when a date is
// unreadable. A payment on a period's last day ends that day, so a quarter
// paid on its last day counts 3 months.
int months_from_partial_start(int i);
// The annuity starting date of an immediate gift annuity (letters g, h):
// the credit date of a prorated first period, else the date of gift. 0 and
// an empty text for other options.
std::int16_t annuity_starting_date_text(char* text, int i);
// The dates of an option paid from the date of gift, k payments a year.
std::int16_t option_payment_date_texts(char* first, char* next, std::int16_t k, std::int16_t placeholder,
                                       std::int16_t end_of_period);
// The non-charitable part of the option's principal, reduced to basis when
// use_adjusted_gift_value holds.
double option_gift_value(int i, std::int16_t flag);
// A grantor lead trust of property with ordinary or short-term gain reports
// at basis (unless the flag is set).
std::int16_t use_adjusted_gift_value(int i, std::int16_t flag);
