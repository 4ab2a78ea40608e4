#pragma once
// The calculators' results report: the assumptions and results of the open
// calculator as pages of the calculator job (6), for the view, the printer,
// chart files and the export writers.
#include <cstdint>
#include <functional>

// The page producer: called with 0 while pages are counted, else with the
// page to render. Returns 0, or the stop answer of the page part hook.
std::int16_t tool_results_report(std::int16_t page);
// Registers the report as the calculator job's pages.
void install_tool_report();

// The stock valuation tables.
void stock_table_heading(bool any_mean, bool any_closing, int column);
void stock_table_part(bool long_term, bool any_mean, bool any_closing, int column, int width);
void stock_total_row(const char* label, double value, double basis, bool any_mean, bool any_closing, int column);
void stock_cash_and_total_rows(int long_count, int short_count, bool any_mean, bool any_closing, int column, int width);

// View and Print of the calculators: the view and the printer live above the
// tools, so the application fills these at start-up (job number given).
struct tool_report_hooks_record {
  std::function<void(int)> view;
  std::function<int(int)> print;
};
tool_report_hooks_record& tool_report_hooks();
