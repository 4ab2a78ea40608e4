#include "config/tax_settings.h"

#include <cstring>
#include <iterator>

tax_parameters tax_params;
tax_schedule_row trust_tax_brackets[trust_bracket_max_rows + 1];
exclusion_row gift_exclusions[exclusion_table_size];
exclusion_row gift_exclusions_sunset[exclusion_table_size];
exclusion_row estate_exclusions[exclusion_table_size];
exclusion_row estate_exclusions_sunset[exclusion_table_size];

namespace {
// Room for each row's read points plus the appended one.
tax_point trust_bracket_points[trust_bracket_max_rows][trust_bracket_max_points + 1];

// 2004 trust and estate brackets (Rev. Proc. 2003-85); the last point is the
// one before it plus 100,000, as the settings reader also appends.
// clang-format off
const tax_point builtin_trust_points[] = {{0, 0, 0.15},          {1950, 292.50, 0.25},     {4600, 955, 0.28},
                                          {7000, 1627, 0.33},    {9550, 2468.50, 0.35},    {109550, 37468.50, 0.35}};
// clang-format on

// Basic exclusion amounts and the tentative tax on them before 2012
// (IRC 2010(c) and 2505 as amended).
// clang-format off
const exclusion_row builtin_gift_rows[] = {{1987, 600000, 192800},   {1998, 625000, 202050},
                                           {1999, 650000, 211300},   {2000, 675000, 220550},
                                           {2002, 1000000, 345800},  {2010, 1000000, 330800},
                                           {2011, 5000000, 1730800}};
const exclusion_row builtin_estate_rows[] = {{1987, 600000, 192800},   {1998, 625000, 202050},
                                             {1999, 650000, 211300},   {2000, 675000, 220550},
                                             {2002, 1000000, 345800},  {2004, 1500000, 555800},
                                             {2006, 2000000, 780800},  {2009, 3500000, 1455800},
                                             {2010, 0, 0},             {2011, 5000000, 1730800}};
// clang-format on

template <std::size_t N>
void load_rows(exclusion_row* table, const exclusion_row (&rows)[N]) {
  for (auto i = 0u; i < exclusion_table_size; ++i) table[i] = {-1, 0, 0};
  for (auto i = 0u; i < N; ++i) table[i] = rows[i];
}
}  // namespace

tax_point* trust_bracket_row_points(int row) { return trust_bracket_points[row]; }

int exclusion_first_read_row(const exclusion_row* table) {
  return (table == gift_exclusions || table == gift_exclusions_sunset)
             ? static_cast<int>(std::size(builtin_gift_rows))
             : static_cast<int>(std::size(builtin_estate_rows));
}

bool exclusion_sunset_differs() {
  const exclusion_row* pairs[][2] = {{gift_exclusions, gift_exclusions_sunset},
                                     {estate_exclusions, estate_exclusions_sunset}};
  for (const auto& pair : pairs)
    for (int k = 0; k < exclusion_table_size; ++k) {
      const exclusion_row &a = pair[0][k], &b = pair[1][k];
      if (a.year != b.year || (a.year != -1 && (a.exclusion != b.exclusion || a.credit != b.credit))) return true;
      if (a.year == -1) break;
    }
  return false;
}

std::int16_t exclusion_last_year(const exclusion_row* table) {
  std::int16_t last = -1;
  for (int k = 0; k < exclusion_table_size && table[k].year != -1; ++k) last = table[k].year;
  return last;
}

void reset_trust_tax_brackets(int rows) {
  if (rows <= 0) {
    std::memcpy(trust_bracket_points[0], builtin_trust_points, sizeof builtin_trust_points);
    trust_tax_brackets[0] = {2004, static_cast<std::int16_t>(std::size(builtin_trust_points)), 0,
                             trust_bracket_points[0]};
    rows = 1;
  }
  if (rows > trust_bracket_max_rows) rows = trust_bracket_max_rows;
  trust_tax_brackets[rows] = {-1, 0, 0, trust_bracket_points[rows < trust_bracket_max_rows ? rows : 0]};
}

void reset_tax_settings() {
  tax_params = {};
  tax_params.capital_gain_rate = 0.15;
  tax_params.ordinary_income_rate = 0.35;
  tax_params.gst_exemption_before_2004 = 1120000;
  tax_params.gst_exemption_from_2010 = 5000000;
  tax_params.niit_rate = 0.038;
  tax_params.reserve_interest_rate = 0.06;
  tax_params.reserve_margin = 1.15;
  tax_params.annual_gift_exclusion = 13000;  // 2012 (Rev. Proc. 2011-52)
  std::strcpy(tax_params.tax_code_date, "as of 1/1/2012");
  tax_params.sunset_year = 2026;
  reset_trust_tax_brackets(0);
  load_rows(gift_exclusions, builtin_gift_rows);
  load_rows(gift_exclusions_sunset, builtin_gift_rows);
  load_rows(estate_exclusions, builtin_estate_rows);
  load_rows(estate_exclusions_sunset, builtin_estate_rows);
}

namespace {
// The built-in values hold from program start.
const bool tax_settings_ready = (reset_tax_settings(), true);
}  // namespace
