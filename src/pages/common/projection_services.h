#pragma once
// Small services the projection pages share with the Investment Assumptions
// page: the year label of a table row and the bold italic caption line of an
// option or a lead trust plan.
#include <cstdint>
#include <string>

// "%d" of the calendar year, or of the year number when the configuration
// asks for numbered years. The next text written is taken for a year row's
// label (page counts share a table's years out among its pages).
std::string format_year_label(int calendar_year, int year_number);

// One caption line in bold italic at column c, plain font after: the rate and
// the short name of option `slot` (the pooled fund's rate only when `pooled_rate`).
void print_option_caption(int slot, int c, int pooled_rate);
// The payout and the full name of lead trust plan `plan`.
void print_lead_option_caption(int plan, int c);
