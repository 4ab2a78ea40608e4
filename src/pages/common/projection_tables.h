#pragma once
// What the year tables of the life income projection share (Cash Flow
// Comparison, Build-Up Principal Additions, Detailed Cash Flow Analysis,
// Taxation Schedule, Unitrust Makeup Analysis): the producer's entry for one
// page of a run, the yearly arrays of an option, whole-dollar cells and the
// spreadsheet sums of the total rows.
#include <cstdint>

// The projection's last year index n (years run 0 to n).
int projection_years();
// Option `slot`'s yearly array of a slot of the engine's results (null when
// the engine made none).
const double* option_series(int slot, int yearly_slot);
// A value of a yearly array, 0 without the array.
double series_at(const double* series, int year);
// The sum of a yearly array over years 0 to n.
double series_sum(const double* series, int n);

void table_bold(bool on);

// A whole-dollar amount right-aligned in `width` columns, "$" before it
// when `dollar`; a cell (column break on RTF) unless it is the row's last.
void amount_cell(double x, int width, bool dollar, bool last);
// On the spreadsheet the next amount becomes the sum of its column from
// `first` up to `last` rows above it (1 the row just above).
void sum_rows_above(int first, int last);
