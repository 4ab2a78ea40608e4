#include "calc/gift_options.h"

#include <algorithm>
#include <string_view>

#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/gar_table.h"

namespace {

// By whole months to the first payment, index 0 to the months of a period.
// clang-format off
constexpr double annual_adjust[] = {0.5, 0.5, 0.4, 0.3, 0.2, 0.1, 0.0,
                                    0.0, -0.1, -0.2, -0.3, -0.4, -0.5};
// clang-format on
constexpr double semiannual_adjust[] = {0.2, 0.2, 0.1, 0.0, 0.0, -0.1, -0.2};
constexpr double quarterly_adjust[] = {0.1, 0.1, 0.0, -0.1};
constexpr double monthly_adjust[] = {0.0, 0.0};

struct frequency_row {
  std::int16_t payments;
  std::int16_t months;
  const char* name;
  const double* adjust;
  std::int16_t adjust_count;
};

// clang-format off
constexpr frequency_row frequency_table[] = {
    {1, 12, "annual", annual_adjust, 13},
    {2, 6, "semiannual", semiannual_adjust, 7},
    {4, 3, "quarterly", quarterly_adjust, 4},
    {12, 1, "monthly", monthly_adjust, 2},
    {52, 1, "weekly", monthly_adjust, 2},
};
// clang-format on

const frequency_row& row_of_payments(std::int16_t payments) {
  for (const auto& row : frequency_table)
    if (row.payments == payments) return row;
  return frequency_table[2];
}

std::int16_t table_length(const double* table) {
  for (const auto& row : frequency_table)
    if (row.adjust == table) return row.adjust_count;
  return 0;
}

}  // namespace

void set_payments_from_code(int slot, std::int16_t code, std::int16_t allow_weekly) {
  if (code == 52 && !allow_weekly) code = 12;
  if (code != 1 && code != 2 && code != 12 && code != 52) code = 4;
  const frequency_row& row = row_of_payments(code);
  optlist->payments[slot] = row.payments;
  optlist->num_months[slot] = row.months;
}

void set_payment_frequency(int slot, std::int16_t allow_weekly) {
  char letter = optlist->optchar[slot];
  std::int16_t code = totlist->hold_timing;
  if (letter == 'l' || letter == 't')
    code = new62list->lead_timing;
  else if (letter == 'b')
    code = new70list->inst_freq;
  set_payments_from_code(slot, code, allow_weekly);
}

void set_frequency_name(int slot) {
  const frequency_row& row = row_of_payments(optlist->payments[slot]);
  optlist->num_months[slot] = row.months;
  optlist->ret_adjust_table[slot] = row.adjust;
  char letter = optlist->optchar[slot];
  bool no_income = letter_in(letter, "koprqsx") || (letter == 'b' && new70list->num_installments[slot] < 2);
  optlist->freq_name[slot] = no_income ? "" : row.name;
}

double return_adjustment(const optlist_record* options, int slot, std::int16_t month_index) {
  const double* table = options->ret_adjust_table[slot];
  std::int16_t length = table_length(table);
  if (length == 0) return 0;
  return table[std::clamp<int>(month_index, 0, length - 1)];
}
