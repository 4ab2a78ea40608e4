#pragma once
// Page counts of the projection pages with one section per option (or per
// wealth replacement account), the first-page tables they fill, the lookups
// through which a producer learns which section and which page of it it is
// asked for, the line rule of the estate page, and the years of a projection
// table that need a rate-change row.
#include <cstdint>
#include <string>

#include "case/case_records.h"

// The sections' first pages, counted from 0 within the page: up to three
// options and one more (the reinvestment account of the Investment
// Assumptions page). Written only by the counts.
enum section_table_kind : int {
  SECTIONS_DCF,
  SECTIONS_TS,
  SECTIONS_UM,
  SECTIONS_IA,
  SECTIONS_LEAD_DCF,
  SECTIONS_LEAD_TS,
  SECTION_TABLES
};
inline constexpr int section_entries = 4;
extern std::int16_t page_start_table[SECTION_TABLES][section_entries];

// Records of the Wealth Replacement Analysis page: first page, option,
// section (0 beneficiary account or insurance paid from payments, 1 donor
// account or insurance paid from tax savings); ended by -1s.
struct wr_section_record {
  std::int16_t first_page, option, section;
};
inline constexpr int wr_records = 7;
extern wr_section_record wr_section_table[wr_records];

// While a count runs the producer for one section, the section it counts
// (-1 otherwise). The lookups answer with it, so a section is counted under
// its own option whatever an earlier count left in the tables.
extern std::int16_t counting_section;

// ---- count functions (row index -> pages; 0: the row cannot be produced)
std::int16_t cf_page_count(std::int16_t page_id);
std::int16_t lead_cf_page_count(std::int16_t page_id);
std::int16_t dcf_page_count(std::int16_t page_id);
std::int16_t ts_page_count(std::int16_t page_id);
std::int16_t um_page_count(std::int16_t page_id);
std::int16_t wr_page_count(std::int16_t page_id);
std::int16_t investment_page_count(std::int16_t page_id);
std::int16_t lead_dcf_page_count(std::int16_t page_id);
std::int16_t lead_ts_page_count(std::int16_t page_id);
std::int16_t ba_page_count(std::int16_t page_id);

// ---- lookups (page within the row -> option; `within` the page within the option)
std::int16_t dcf_page_option(std::int16_t page, std::int16_t* within);
std::int16_t ts_page_option(std::int16_t page, std::int16_t* within);
std::int16_t um_page_option(std::int16_t page, std::int16_t* within);
std::int16_t lead_dcf_page_option(std::int16_t page, std::int16_t* within);
std::int16_t lead_ts_page_option(std::int16_t page, std::int16_t* within);
// The sections of the Investment Assumptions page in the current program.
int investment_sections();
std::int16_t map_investment_page(std::int16_t page, std::int16_t* within);
// The option and section of the Wealth Replacement page.
std::int16_t wr_page_section(std::int16_t page, std::int16_t* within, std::int16_t* section);

// ---- page breaks and rate-change rows
// 1 when n more lines do not fit on page `page` (0 the first) after `lines`
// lines; the count then restarts at 0. `lines` grows by n.
int add_lines_to_page(int page, int* lines, int n);
// The texts of the rate-change row of year j and whether the row is needed.
struct rate_change_texts {
  std::string appreciation, yield, income_tax, gain_tax, third, sale;
};
int build_rate_change_row(const double* first, const double* second, const sale_flags* records, const double* third,
                          int j, rate_change_texts* texts, int third_flag, int tax_flag);
// The two lines of a rate-change row of option `slot` in year j (amounts a
// and b shown when not negligible, the flip year of a flip unitrust).
int add_rate_change_lines(int slot, int j, double a, double b, int* lines, int* a_shown, int* b_shown, int* flip,
                          rate_change_texts* texts);
// 2 when year j of lead plan `plan` needs a rate-change row, else 0.
int lead_rate_change_lines(int plan, int j);

// Registers the counts of the projection rows with the page table.
void register_projection_counts();
