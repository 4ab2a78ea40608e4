#pragma once
// The row writers of the life income projection tables (Summary of Benefits,
// the estate pages, Cash Flow Comparison, Build-Up Principal Additions): the
// option column heads, a labelled row of one amount or percentage per
// option, the present values behind those rows and the predicates that say
// how beneficiary income is shown.
//
// A row is a label field (`left`, `label_width` columns) then one column per
// value of total_width / count columns; a value is right-aligned in the first
// w / 2 + 4 columns of its column.
#include <cstdint>

// Column width and the part of it that holds the value.
inline int row_column_width(int total_width, int count) { return count > 0 ? total_width / count : total_width; }
inline int row_value_width(int column) { return column / 2 + 4; }

// Columns by which a label overruns its field on the plain-text device,
// where the line is built character by character (other devices place the
// values at their columns whatever the label's width).
int text_label_overflow(const char* label, int width);

// Three bold lines over one column per option from column `left`: the two
// parts of each short name and the payout rate (blank for kinds that have
// none, and for gift annuities when `annuity_blank` is set).
void print_option_column_heads(int left, int total_width, int annuity_blank);
// A row of whole-dollar amounts; `dollar` puts "$" before each.
void print_amount_row(const char* label, const double* amounts, int count, int left, int label_width, int total_width,
                      int dollar);
// The same, each amount discounted at `rate` over `years`.
void print_discounted_amount_row(const char* label, const double* amounts, int count, double rate, int years, int left,
                                 int label_width, int total_width, int dollar);
// A row of percentages of the fractions (4 decimals at most below 0.0001,
// else 2), each at least 7 characters.
void print_percent_cells_row(const char* label, const double* fractions, int count, int left, int label_width,
                             int total_width);
// Sum over the years 0..n whose flag is not 0 of values[index[i]] / (1 + rate)^i.
double indexed_present_value(const double* flags, const std::int16_t* index, const double* values, int n, double rate);
// One column skipped, then the amount (no decimals, no dollar sign) in
// width - 1 columns: as a cell, or as the last value of a row.
void print_amount_cell_after_gap(double amount, int width);
void print_last_amount_cell(double amount, int width);

// Beneficiary payments are shown before tax: never with reinvested income or
// insurance, else by the "Show beneficiary income:" choice.
int shows_before_tax_income();
// Income spending is on and option `slot` spends something in years 1..years.
int has_spent_income(void** row, int slot, int years);
// The present value at `rate` over years 0..n of the income option `slot`
// spends, as every page shows it: the premium paid at the gift comes out of
// the payments to come and is spent before the first of them (an income
// account pays its own premiums).
double spent_income_value(int slot, int n, double rate);
// Reinvested beneficiary income spends the funding asset's current income.
int spends_current_income_rate(int slot);

// ---- shared with the Summary of Benefits and the pages after it
// The values behind an option's summary column, each computed only when its
// output is given (else left alone): the principal at year n discounted to
// year 0 (an outright gift: the gift-year value), and the present values at
// `rate` over years 0..n of the fees, the payments before tax, their
// tax-free part and the payments after tax.
struct option_values {
  double* remainder = nullptr;
  double* fees = nullptr;
  double* payments = nullptr;
  double* tax_free = nullptr;
  double* after_tax = nullptr;
};
void option_present_values(void** row, int slot, int n, double rate, const option_values& out);
// Present value at `rate` of a yearly series over years 0..n (a plain sum at 0).
double series_present_value(const double* series, int n, double rate);
// "Life insurance policy with $X death benefit." at column c, for an
// insured option only.
void print_insurance_line(int slot, int c);
// A label and one value per option: percentages (value x 100, at most
// `decimals`) or amounts with `decimals` decimals, no dollar sign.
void print_rate_or_amount_row(const char* label, const double* values, int count, int c, int label_width,
                              int table_width, int percent, int decimals);
