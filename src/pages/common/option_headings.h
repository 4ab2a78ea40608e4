#pragma once
// The column headings of the option charts: each option's two caption
// lines over its column and the row of payout rates, and the caption of an
// option's bar on the bar graphs.
#include <cstdint>
#include <string>
#include <string_view>

struct optlist_record;

// In bold, the caption lines of options start..end over `total` columns from
// column c + d; unless `no_payout`, the payout rate row (labelled "Payout
// Rate" when `label` is set) in the d columns from c, each rate under its
// caption; then the line ends (a blank line without the rates). Plain font
// after.
void print_option_headings_payout(const optlist_record* options, int no_payout, int label, int start, int end, int c,
                                  int d, int total);
// The caption of an option's bar: "(n)  " when `number` is above 0, the
// payout rate, the name, and " for " and the principal when asked.
std::string build_option_title(const optlist_record* options, int slot, int number, int pooled_rate, int principal);

// Every option of first..last has one of the letters.
bool options_all_of(int first, int last, std::string_view letters);
// The end of an option chart: unless the graph hook stops it, the footer
// and the page count.
void finish_option_chart(std::int16_t rate_flag, int mortality, int left, int width);
