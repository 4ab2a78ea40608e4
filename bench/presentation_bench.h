#pragma once
// What the presentation benchmarks share: the three-option projection case of
// the life income program and the loop that writes a chart file.
#include <benchmark/benchmark.h>

// The one-life case of the calc tests grown to $1,000,000 in three options of
// the given kinds over forty years (to 2064), 37% brackets and 20% on capital
// gains, principal fees of 1% and a basis of 40%; the caller adds the rest.
void three_option_projection_case(const char (&letters)[3]);
// That case with a makeup unitrust, an annuity trust and a gift annuity,
// named, a present-value rate of 4%, yields of 3% rising to 4.5% after ten
// years and 4% appreciation; the caller selects the pages.
void makeup_annuity_gift_projection_case();

// Writes the computed case's presentation to a plain-text chart file in the
// temporary folder once per iteration, as Save Chart File does, and reports
// what the writes returned on average ("written", 1 when every one ended
// well) and, when asked, the pages counted afterwards ("pages"). Leaves
// output on the screen and removes the file.
void write_chart_file_repeatedly(benchmark::State& state, const char* file_name, bool count_pages_after);
