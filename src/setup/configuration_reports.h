#pragma once
// The printable reports of the configuration: the configuration summary (with
// one page per organization), the stored IRS discount rates and the loaded
// gift annuity rate table. Each goes through the print jobs of page
// composition (jobs 3, 2 and 5), so it is viewed, printed and saved as any
// presentation is.
#include <cstdint>
#include <string>
#include <vector>

// One text at a character column: 'L' left-aligned and 'R' right-aligned in
// `width` columns, 'C' centred in `width` columns, 'T' the text as it is.
struct report_cell {
  int column = 0;
  std::string text;
  int width = 0;
  char mode = 'T';
};
// A line of cells followed by `advance` line advances.
struct report_line {
  std::vector<report_cell> cells;
  int advance = 1;
};
using report_page = std::vector<report_line>;

// The pages of each report at the current `lines_per_page`.
std::vector<report_page> configuration_report_layout();
std::vector<report_page> irs_rates_report_layout();
std::vector<report_page> rate_tables_report_layout();
// The list blocks of the configuration summary, also written alone.
std::vector<report_line> pooled_funds_report_lines(int left);
std::vector<report_line> disclaimers_report_lines(int left, int width);
std::vector<report_line> narratives_report_lines(int left);
// The lines of one organization (0-based); none outside the organizations.
std::vector<report_line> organization_report_lines(int left, int index);

// The print jobs: page counts and one page each.
std::int16_t configuration_report_pages();
std::int16_t configuration_report(std::int16_t page);
std::int16_t irs_rates_report_pages();
std::int16_t irs_rates_report(std::int16_t page);
std::int16_t rate_tables_report_pages();
std::int16_t annuity_rate_tables_report(std::int16_t page);

// Registers the three reports with the print jobs; start-up calls it once.
void register_configuration_reports();
