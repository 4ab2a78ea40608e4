#pragma once
// The tax parameters and the year tables that "tax.ini" extends. They live
// here, below the calculation engine, because the settings reader fills them
// at start-up; the engine reads them.
#include <cstdint>

struct tax_point {
  double amount;  // lower bound of the bracket
  double tax;     // tax due at exactly that amount
  double rate;    // marginal rate above it
};

struct tax_schedule_row {
  std::int16_t year;       // first year the row applies; -1 ends a table
  std::int16_t count;      // number of points
  std::int16_t threshold;  // point from which gain is taxed at the gain rate
  tax_point* points;
};

struct exclusion_row {
  std::int16_t year;  // -1 ends a table
  double exclusion;
  double credit;
};

struct tax_parameters {
  double capital_gain_rate;
  double ordinary_income_rate;
  double gst_exemption_before_2004;
  double gst_exemption_from_2010;
  double niit_rate;
  double reserve_interest_rate;
  double reserve_margin;
  double annual_gift_exclusion;
  char tax_code_date[30];
  std::int16_t sunset_year;
};

extern tax_parameters tax_params;

// Trust and estate income tax brackets: at most 27 year rows of at most 10
// read points (and the one appended above the last), then the end row.
inline constexpr int trust_bracket_max_rows = 27;
inline constexpr int trust_bracket_max_points = 10;
extern tax_schedule_row trust_tax_brackets[trust_bracket_max_rows + 1];

// Exclusion tables: standard and 2017 Act sunset variants. Rows from 2012 on
// sit at `exclusion_first_read_row` + (year - 2012) of each table.
inline constexpr int exclusion_table_size = 40;
extern exclusion_row gift_exclusions[exclusion_table_size];
extern exclusion_row gift_exclusions_sunset[exclusion_table_size];
extern exclusion_row estate_exclusions[exclusion_table_size];
extern exclusion_row estate_exclusions_sunset[exclusion_table_size];
int exclusion_first_read_row(const exclusion_row* table);
// Whether the sunset tables hold other amounts than the standard ones: only
// then does the question of the 2017 Act's sunset change anything.
bool exclusion_sunset_differs();
// The year of a table's last row: later years use its amount as it stands.
std::int16_t exclusion_last_year(const exclusion_row* table);

// The point storage of trust bracket row `row` (room for 11 points).
tax_point* trust_bracket_row_points(int row);

// Restores every parameter and table to the built-in values.
void reset_tax_settings();
// Ends the trust bracket table before row `rows`; at row 0 the built-in 2004
// row is restored.
void reset_trust_tax_brackets(int rows);
