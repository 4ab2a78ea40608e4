#pragma once
// The pages of a gift annuity option (letters c to h) in the first program:
// the assumptions block they all open with, the Summary of Benefits (with
// the choice among the three IRS discount rates, or the benefits list), the
// note on how the gain is reported, the schedules of elective start dates of
// a flexible annuity, and the Taxation of Gift Annuity Payments page. The
// page dispatch of the option pages calls the producers below for a gift
// annuity slot; each follows the producer protocol and returns the page
// counter's answer.
#include <cstdint>
#include <string>

// ---- row references of the numbered pages (Actuarial Calculations, page
// 3; Non-Charitable Interest Actuarials, page 6): one counter a page, and
// the numbers of the rows later steps cite (-1 for a property kind absent).
struct annuity_references {
  int counter = 0;
  int lives = 0;
  int principal = 0;
  int cost_basis = 0;
  int lt_value = 0, lt_basis = 0, st_value = 0, st_basis = 0, cash = 0;
  int residence_exclusion = 0;
  int building = 0, useful_life = 0, salvage = 0;
  int funding = 0;
  int funding_basis = 0;
  int payout_rate = 0;
  int payment_schedule = 0;
  int discount_rate = 0;
};
extern annuity_references annuity_refs;

// ---- producers
// The heading and the assumptions block; 1 when the page-part hook stopped
// the block. The rule under it stands on the page of the block's title and
// the `block_lines` lines under the rule that go with it.
int print_assumptions(int i, std::int16_t page_id, int block_lines = 2);
std::int16_t print_choice_of_benefits(int i, std::int16_t page_id);
std::int16_t print_annuity_taxation(int i, std::int16_t page_id);

// ---- rows of the block and of the calculations sheet
// A row in the reference fields of a numbered page: `fields` 0 (no
// reference fields), 1 ("[n]" in 5 columns) or 2 (and a sub-reference in 5
// more); the value field is that much narrower. On RTF the references and
// the label are joined by TABs.
void print_sheet_row(const std::string& reference, const std::string& sub, int fields, const std::string& label,
                     const std::string& value, int column, int width, int lines);
// A label/value row of the assumptions block: when numbered, the
// reference and the sub-reference in the two reference fields.
void print_assumption_row(const std::string& reference, const std::string& sub, const std::string& label,
                          const std::string& value, int numbered, int column, int width, int lines);
// When numbered: the next reference number, stored in *reference, before
// the label; a number row with the precision (a power of ten) and dollar
// sign.
void print_counted_number_row(int numbered, int* reference, const std::string& label, double value, int precision,
                              int dollar, int column, int width, int lines);
void print_counted_text_row(int numbered, int* reference, const std::string& label, const std::string& value,
                            int column, int width, int lines);
// A citation or formula line indented under a row.
void print_citation_line(const std::string& text, int column, int indent, int lines);
void print_principal_rows(int numbered, int summary, const char* label, int i, int column, int width);

// ---- notes and schedules
void print_gain_reporting_note(int i, int column, int width, int precision);
// 1 when the page-part hook stopped the schedule, else 0. `lines_after`:
// the lines of the note the schedule's last rows go on with.
int print_elective_schedule(int i, int column, int width, int lines_after = 0);
int print_elective_value_schedule(int i, int exclusion_columns, int column, int width);
// Rows of start date and annual annuity for a narrative's column layout.
int write_flex_start_rows(int i);

// ---- small texts shared with the calculations sheet
// The donor's relation to the annuitants (1 to 5).
int gain_relation(int i);
// Payments at the end of each period by the deferred-annuity method.
bool deferred_end_of_period();
