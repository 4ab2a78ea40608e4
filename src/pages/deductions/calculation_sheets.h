#pragma once
// The option-by-option pages of the first program: the Summary of Benefits
// (S), the actuarial calculation sheet of the charitable deduction (AC) and
// of the interests kept by others (NIA), and the gift annuity taxation pages
// (TP, TT). The sheets show, as a numbered chain of steps a tax adviser can
// check by hand, how each figure follows from the inputs; every amount and
// factor is the engine's, read from the case records after the case has been
// computed, and the sheets compute only the products and differences they
// print.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/page_frame.h"

// ---- step references shared by the sheets, the installment schedule and
// the property-row writers; every sheet resets them when it starts
extern std::int16_t calc_step;
extern std::int16_t principal_step, basis_step, lt_value_step, st_value_step, cash_step, lt_basis_step, st_basis_step,
    installment_rate_step;

// The steps a sheet remembers for its own formulas (0 or -1 when absent).
struct sheet_step_numbers {
  std::int16_t lives, payout, schedule, rate, value_of_1, annual_payment, interest, remainder, remainder_factor,
      portion, building, useful_life, salvage, nondepreciable_factor, depreciable_factor, nondepreciable_value,
      depreciable_value, price, debt, gain_ratio, lt_gain_ratio, st_gain_ratio, gain_column;
};
extern sheet_step_numbers sheet_steps;
void reset_sheet_steps();

// ---- the page producers (page identifiers 0, 3, 6 and 4, 10)
std::int16_t actuarial_page_dispatch(std::int16_t page_id, std::int16_t page_index);
std::int16_t taxation_page_dispatch(std::int16_t page_id, std::int16_t page_index);

// The gift annuity sheets belong to their own part of this library, which
// fills these entry points at start-up; until it does, a gift annuity option
// adds no page to S, AC, NIA, TP or TT.
struct gift_annuity_sheet_entries {
  std::int16_t (*choice_of_benefits)(int slot, std::int16_t page_id) = nullptr;    // S
  std::int16_t (*annuity_calculations)(int slot, std::int16_t page_id) = nullptr;  // AC, NIA
  std::int16_t (*annuity_taxation)(int slot, std::int16_t page_id) = nullptr;      // TP
  std::int16_t (*tax_tier_info)(int slot, int mode) = nullptr;                     // TT
};
extern gift_annuity_sheet_entries gift_annuity_sheets;

// The AC (page 3) or NIA (page 6) sheet of a gift option that is not a gift
// annuity; returns page_select_counter's answer.
std::int16_t actuarial_calculation_sheet(int slot, std::int16_t page_id);

// The lines a further page of the sheet being written holds under its
// heading (0 outside a sheet).
int sheet_further_page_lines();
// Gives them for the time a Summary of Benefits is written (the calculation
// sheet sets its own), from where its first page's body begins.
class SummaryFurtherPageLines {
 public:
  explicit SummaryFurtherPageLines(double first_body_top);
  ~SummaryFurtherPageLines();
  SummaryFurtherPageLines(const SummaryFurtherPageLines&) = delete;
  SummaryFurtherPageLines& operator=(const SummaryFurtherPageLines&) = delete;
};

// ---- rows shared with the Summary of Benefits
// The property rows of an option, numbered (recording the steps above) and
// not.
void print_numbered_property_rows(const char* label, double principal, double basis, int slot, std::int16_t page_id,
                                  int left, int width);
void print_property_rows(const char* label, double principal, double basis, int slot, std::int16_t page_id, int left,
                         int width);
// 1 when the property's basis limits the deduction: several property types
// with a short-term gain, or short-term or ordinary income property with a
// basis below the principal.
int basis_limits_deduction(int slot);
// The references of the deductible value: for several property types the
// long-term value, short-term basis and cash steps present, joined by " + "
// (in parentheses when asked); else the basis step.
std::string deductible_value_reference(int slot, int parenthesised);

// The title line of a sheet: the payout rate (for the kinds that have one)
// and the option's two caption lines, bold italic.
void print_sheet_title(int slot, int left);
// The timing text of the payments: "at end", "3 months to 1st payment" ...
std::string payment_timing_text(int slot);
// The row of the IRS discount rate, numbered when k > 0.
void print_discount_rate_row(int k, int left, int width);
// The principal label of the trusts and funds on a page.
const char* trust_principal_label(int slot, std::int16_t page_id);

// The lead trust gift tax rows: numbered on AC/NIA, plain on S.
void print_lead_gift_tax(int slot, std::int16_t page_id, int numbered, int left, int width);

// The CRT qualification warning flags of an option (as the sheets set them).
void write_option_crt_warning(int slot, int left, int width);

// The money, factor and text rows of a numbered sheet at left/width.
void sheet_money_row(int k, const std::string& label, double x, int bold, int left, int width, int lines);
void sheet_factor_row(int k, const std::string& label, double x, int decimals, int left, int width, int lines);
void sheet_text_row(int k, const std::string& label, const std::string& value, int left, int width, int lines);
void sheet_formula(const std::string& text, int left, int lines);
// "[%d]" of a step.
std::string step_ref(int k);

// The share of the open text block's font at which each text of a
// formatter table (rows of texts in column order, heads and figures alike,
// measured in bold) fits its column of `widths` character columns less a
// blank: 1, or less a twentieth at a time where a larger presentation font
// would run a text into its neighbour's. Documents keep 1.
double formatter_table_font_share(const std::vector<std::vector<std::string>>& rows, const std::vector<int>& widths);

// A formatter table's font at `share` of the open block's for as long as it
// lives; its lines keep the page's line height (the formatter's size
// command would scale it), so that they break where a document's do. A
// share of 1 changes nothing. It ends before the block does.
class FormatterTableFont {
 public:
  explicit FormatterTableFont(double share);
  ~FormatterTableFont();
  FormatterTableFont(const FormatterTableFont&) = delete;
  FormatterTableFont& operator=(const FormatterTableFont&) = delete;
  // A line of the table for the formatter.
  void line(const std::string& text) const;

 private:
  int kept_size_ = 0;
  double pitch_ = 0;  // 0 at the block's own size
  // The page's foot measured in the block's lines, not the smaller font's.
  std::optional<KeptLinePitch> kept_pitch_;
};
