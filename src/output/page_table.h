#pragma once
// The presentation page table: one row for every page a user can select, with
// the routine that produces the page and the check that says how many printed
// pages it takes now. A program's selection (`totlist->chart_format`) is a
// list of row indices, so a row's index is its page identifier.
//
// The producers belong to the page libraries above page composition; they
// register themselves at start-up (register_page_producer), so nothing here
// calls up into them. A row whose producer is not registered takes no pages
// and says so once per count.
#include <cstdint>
#include <string>

#include "case/case_records.h"

enum page_kind : std::int16_t { PAGE_TEXT = 1, PAGE_NARRATIVE = 2, PAGE_GRAPH = 3, PAGE_DIAGRAM = 4 };

// The page identifiers: the rows of page_table, as the selections in case
// files hold them. Named by program and by the page's title.
enum page_identifier : std::int16_t {
  // Deductions and Benefits
  PAGE_ID_BENEFITS_SUMMARY = 0,
  PAGE_ID_DOLLAR_DEDUCTIONS = 1,
  PAGE_ID_PERCENTAGE_DEDUCTIONS = 2,
  PAGE_ID_ACTUARIAL_CALCULATIONS = 3,
  PAGE_ID_ANNUITY_TAXATION = 4,  // Taxation of Gift Annuity Payments
  PAGE_ID_NONCHARITABLE_DOLLARS = 5,
  PAGE_ID_NONCHARITABLE_ACTUARIALS = 6,
  PAGE_ID_AMT_PREFERENCE = 7,  // of no program
  PAGE_ID_DOLLAR_DEDUCTIONS_GRAPH = 8,
  PAGE_ID_PERCENTAGE_DEDUCTIONS_GRAPH = 9,
  PAGE_ID_GIFT_ADMINISTRATION = 10,  // of no program
  PAGE_ID_NARRATIVES = 11,
  PAGE_ID_COMPARISON_OF_BENEFITS = 52,
  PAGE_ID_GIFT_HOW_IT_WORKS_DIAGRAM = 53,
  PAGE_ID_GIFT_NUMBERS_DIAGRAM = 57,
  // Costs and Returns
  PAGE_ID_RETURN_ON_COST = 12,
  PAGE_ID_RETURN_ON_NET_COST = 13,  // Cost Reduced by Capital Gains Tax Savings
  PAGE_ID_RETURN_ON_PAYMENTS = 14,
  PAGE_ID_RETURN_ON_COST_GRAPH = 15,
  PAGE_ID_RETURN_ON_NET_COST_GRAPH = 16,
  PAGE_ID_RETURN_ON_PAYMENTS_GRAPH = 17,
  // Life Income Projections
  PAGE_ID_PROJECTION_SUMMARY = 18,
  PAGE_ID_ESTATE_WITHOUT_PLAN = 19,
  PAGE_ID_ESTATE_WITH_PLAN = 20,
  PAGE_ID_CASH_FLOW_COMPARISON = 21,
  PAGE_ID_DETAILED_CASH_FLOW = 22,
  PAGE_ID_TAXATION_SCHEDULE = 23,
  PAGE_ID_MAKEUP_ANALYSIS = 24,
  PAGE_ID_WEALTH_REPLACEMENT = 25,
  PAGE_ID_BUILDUP_ADDITIONS = 26,
  PAGE_ID_SUMMARY_BAR_GRAPH = 27,
  PAGE_ID_PRINCIPAL_GRAPH = 28,
  PAGE_ID_INCOME_GRAPH = 29,
  PAGE_ID_SUMMARY_DIAGRAM = 30,
  PAGE_ID_COMPARISON_DIAGRAM = 31,
  PAGE_ID_ESTATE_WITHOUT_PLAN_DIAGRAM = 32,
  PAGE_ID_ESTATE_WITH_PLAN_DIAGRAM = 33,
  PAGE_ID_SUMMARY_NUMBERS_DIAGRAM = 45,
  PAGE_ID_SUMMARY_HOW_IT_WORKS_DIAGRAM = 46,
  PAGE_ID_SUMMARY_FULL_PAGE_DIAGRAM = 47,
  PAGE_ID_ESTATE_WITHOUT_PLAN_NUMBERS = 48,
  PAGE_ID_ESTATE_WITHOUT_PLAN_HOW_IT_WORKS = 49,
  PAGE_ID_ESTATE_WITH_PLAN_NUMBERS = 50,
  PAGE_ID_ESTATE_WITH_PLAN_HOW_IT_WORKS = 51,
  PAGE_ID_INVESTMENT_ASSUMPTIONS = 54,
  // Lead Trust Projections
  PAGE_ID_LEAD_BENEFITS_AND_TAX = 34,
  PAGE_ID_LEAD_SUMMARY = 35,
  PAGE_ID_LEAD_CASH_FLOW_COMPARISON = 36,
  PAGE_ID_LEAD_DETAILED_CASH_FLOW = 37,
  PAGE_ID_LEAD_PAYOUT_SURVEY = 38,
  PAGE_ID_LEAD_SUMMARY_BAR_GRAPH = 39,
  PAGE_ID_LEAD_PRINCIPAL_GRAPH = 40,
  PAGE_ID_LEAD_PAYOUT_GRAPH = 41,
  PAGE_ID_LEAD_SUMMARY_DIAGRAM = 42,
  PAGE_ID_LEAD_NUMBERS_DIAGRAM = 43,
  PAGE_ID_LEAD_HOW_IT_WORKS_DIAGRAM = 44,
  PAGE_ID_LEAD_TAXATION_SCHEDULE = 55,
  PAGE_ID_LEAD_INVESTMENT_ASSUMPTIONS = 56,
};

// Renders the page of the given 0-based index within the page's printed
// pages (while counting: runs to its end with output suppressed). Returns 0,
// or the value of an early stop.
using page_producer = std::int16_t (*)(std::int16_t page_id, std::int16_t page_index);
// Number of printed pages the page takes now; 0 when it cannot be produced.
using page_check_routine = std::int16_t (*)(std::int16_t page_id);

struct page_row {
  const char* abbrev;
  const char* title;
  std::int16_t width;   // character columns
  std::int16_t margin;  // left margin, before the configured offset
  std::int16_t prog;    // program 0 to 3; 4 for the pages of no program
  std::int16_t page_id;
  page_producer producer;
  page_check_routine page_check;
  std::int16_t kind;  // page_kind
};

extern page_row page_table[PAGE_TABLE_ROWS];

// Pages of each option (or group of three options) of a page made of one
// part per option: row = selection position, column = option or group.
inline constexpr int option_count_rows = 20;
inline constexpr int option_count_columns = 9;
extern std::int16_t option_page_counts[option_count_rows][option_count_columns];

// The page libraries' registration. A check given replaces the row's own;
// rows whose check belongs to the page's owner need one.
void register_page_producer(std::int16_t page_id, page_producer producer, page_check_routine check = nullptr);
// The page count of a row whose producer comes later: the row keeps saying
// that it is not available until its producer is registered.
void register_page_check(std::int16_t page_id, page_check_routine check);
// Forgets every registration (tests).
void clear_page_producers();
// A new job's count says again which selected pages are not available; the
// notes are said once per job, whatever its passes and recounts.
void forget_page_notes();

// The number of printed pages of the page: its check, or 0 with the note
// that the page is not available when it has no producer or no check.
std::int16_t page_check_pages(std::int16_t page_id);

// The option column whose pages hold page index n of the page; while
// rendering, also narrows page selection to that option's pages.
std::int16_t select_page_option(std::int16_t page_id, std::int16_t n);
// Runs the producer as a count (output suppressed, no wanted page) and gives
// the pages it began.
std::int16_t count_pages_by_producer(std::int16_t page_id, std::int16_t page_index);
// The same, and when the part's last page would hold only a line or two, the
// page before it breaks early enough to give it more (page_frame.h).
std::int16_t count_pages_balanced(std::int16_t page_id, std::int16_t page_index);
// Either count shares a year table's years out among its pages: no page
// holds more than its share of the years left, so that the last is no page
// of a year or two; the page count stays as the plain count found it.
std::int16_t count_pages_shared(std::int16_t page_id, std::int16_t page_index);

// The page's left margin in character columns: the row's margin plus the
// configured offset (at least 0). The diagram rows are first fitted to the
// orientation: 68 columns from column 6 in portrait, 75 from 3 in landscape.
std::int16_t page_left_margin(std::int16_t page_id);

// ---- conditions and messages of the checks
std::int16_t count_charitable_lead_options();
std::int16_t income_interest_conflict(std::int16_t page_id);
std::int16_t enough_projection_years(int years, std::int16_t page_id);
void report_needs_charitable_option(std::int16_t page_id, int diagram);
void report_needs_life_income_option(std::int16_t page_id, int diagram);
void report_step_balloon_conflict(std::int16_t page_id, int diagram);
std::int16_t has_step_or_balloon_lead();

// ---- the checks of this table
std::int16_t count_option_pages(std::int16_t page_id);
std::int16_t count_deduction_pages(std::int16_t page_id);
std::int16_t count_deduction_graph_pages(std::int16_t page_id);
std::int16_t count_projection_pages(std::int16_t page_id);
std::int16_t count_comparison_diagram_pages(std::int16_t page_id);
std::int16_t count_estate_without_diagram_pages(std::int16_t page_id);
std::int16_t count_estate_with_diagram_pages(std::int16_t page_id);
std::int16_t count_income_graph_pages(std::int16_t page_id);
std::int16_t count_payout_graph_pages(std::int16_t page_id);
std::int16_t count_return_pages(std::int16_t page_id);
std::int16_t count_summary_diagram_pages(std::int16_t page_id);
std::int16_t count_payout_survey_pages(std::int16_t page_id);
std::int16_t count_lead_diagram_pages(std::int16_t page_id);
std::int16_t count_comparison_pages(std::int16_t page_id);

// Whether option j has non-zero yearly flows over the given years; the
// diagram library fills it. Empty: every option has.
using option_flows_routine = bool (*)(int option, int years);
extern option_flows_routine option_has_nonzero_flows;

// The case records' pointer to the table and the first page of each program
// for a new case's selection. Start-up calls it once.
void install_page_table_hooks();
