#pragma once
// The deduction pages of the first program: for every gift option side by
// side, how much of the gift is deductible, in dollars (DD), as a percent of
// the principal (PD), the non-charitable interests (NID) and the AMT
// preference (AMT), options in groups of three; and the bar graphs of the
// dollar and percent deductions (DDG, PDG).
#include <cstdint>
#include <string>

std::int16_t deduction_table_page(std::int16_t page_id, std::int16_t page_index);
std::int16_t deduction_bar_graph_page(std::int16_t page_id, std::int16_t page_index);

// The value row of options first..last of one matrix row (three labelled
// rows on AMT); `show_label` writes the label.
void print_deduction_rows(const char* label, int show_label, const double* deductions, const double* bases,
                          const double* preferences, int first, int last, int page_id, int left);
// The lives-and-term heading at the left margin; `single_life_with_date`:
// one life entered by birth date and no term. With `in_field` (table pages)
// the last run is not written but returned: it is the label of the option
// row that follows on the same line.
std::string print_lives_heading(int single_life_with_date, int in_field, int left, int width);
std::string print_lives_list(int first, int count, int show_dates, int in_field, int final_run, int left, int width);

// For pages 0, 3 and 6: the option at that slot is not a bequest; for page
// 52: some option of the case is not; else 0.
std::int16_t page_has_non_bequest_option(std::int16_t page_id, int option);

// The page title of the deduction pages by page identifier.
const char* deduction_page_title(std::int16_t page_id);
