#include "calc/tax_tables.h"

#include <cstdio>

#include "calc/calculator_state.h"
#include "case/case_records.h"

calculator_state_record calculator_state;
engine_parameters engine_params;

namespace {

// The unified rate schedule of IRC section 2001(c) as enacted for each year.
// Every row starts with the same ten points up to 500,000.
// clang-format off
#define BASE_POINTS                                                                        \
  {0, 0, 0}, {10000, 1800, 0}, {20000, 3800, 0}, {40000, 8200, 0}, {60000, 13000, 0},     \
      {80000, 18200, 0}, {100000, 23800, 0}, {150000, 38800, 0}, {250000, 70800, 0},      \
      {500000, 155800, 0}
#define POINTS_TO_1500000 \
  BASE_POINTS, {750000, 248300, 0}, {1000000, 345800, 0}, {1250000, 448300, 0}, {1500000, 555800, 0}
#define POINTS_TO_2000000 POINTS_TO_1500000, {2000000, 780800, 0}
#define POINTS_TO_2500000 POINTS_TO_2000000, {2500000, 1025800, 0}
#define POINTS_TO_10000000 POINTS_TO_2500000, {3000000, 1290800, 0}, {10000000, 5140800, 0}
// clang-format on

// 1988 to 1997: 55% top rate with the 5% surtax (60%) phasing out the
// graduated rates and the credit between 10,000,000 and 21,040,000.
tax_point points_1988[] = {POINTS_TO_10000000, {21040000, 11764800, 0}, {31040000, 17264800, 0}};
// 1998 to 2001: the surtax only phases out the graduated rates.
tax_point points_1998[] = {POINTS_TO_10000000, {17184000, 9451200, 0}, {27184000, 14951200, 0}};
tax_point points_2002[] = {POINTS_TO_2500000, {3500000, 1525800, 0}};
tax_point points_2003[] = {POINTS_TO_2000000, {3000000, 1270800, 0}};
tax_point points_2004[] = {POINTS_TO_2000000, {3000000, 1260800, 0}};
tax_point points_2005[] = {POINTS_TO_2000000, {3000000, 1250800, 0}};
tax_point points_2006[] = {POINTS_TO_2000000, {3000000, 1240800, 0}};
tax_point points_2007[] = {POINTS_TO_1500000, {2500000, 1005800, 0}};
tax_point points_35_percent[] = {BASE_POINTS, {1500000, 505800, 0}};
tax_point points_no_estate_tax[] = {{0, 0, 0}, {1000000, 0, 0}};
tax_point points_2013[] = {BASE_POINTS, {750000, 248300, 0}, {1000000, 345800, 0}, {2000000, 745800, 0}};

template <std::size_t N>
constexpr tax_schedule_row row(std::int16_t year, tax_point (&points)[N], std::int16_t threshold = 0) {
  return {year, static_cast<std::int16_t>(N), threshold, points};
}
constexpr tax_schedule_row end_row{-1, 0, 0, nullptr};

// Federal credit for state death taxes (IRC section 2011(b)), phased out by
// 25 points a year from 2002 and repealed for 2005.
tax_point credit_1999[] = {
    {0, 0, 0},
    {10000, 0, 0},
    {150000, 400, 0},
    {200000, 1200, 0},
    {300000, 3600, 0},
    {500000, 10000, 0},
    {700000, 18000, 0},
    {900000, 27600, 0},
    {1100000, 38800, 0},
    {1600000, 70800, 0},
    {2100000, 106800, 0},
    {2600000, 146800, 0},
    {3100000, 190800, 0},
    {3600000, 238800, 0},
    {4100000, 290800, 0},
    {5100000, 402800, 0},
    {6100000, 522800, 0},
    {7100000, 650800, 0},
    {8100000, 786800, 0},
    {9100000, 930800, 0},
    {10100000, 1082800, 0},
    {20100000, 2682800, 0},
};
constexpr int credit_points = sizeof(credit_1999) / sizeof(credit_1999[0]);

struct scaled_credit {
  tax_point points[credit_points];
  explicit scaled_credit(double share) : points{} {
    for (int i = 0; i < credit_points; ++i) points[i] = {credit_1999[i].amount, credit_1999[i].tax * share, 0};
  }
};
scaled_credit credit_2002(0.75);
scaled_credit credit_2003(0.50);
scaled_credit credit_2004(0.25);
tax_point credit_2005[] = {{0, 0, 0}, {10000, 0, 0}, {20000, 0, 0}};

}  // namespace

const tax_schedule_row gift_tax_schedule[] = {
    row(1988, points_1988),
    row(1998, points_1998),
    row(1999, points_1998),
    row(2000, points_1998),
    row(2002, points_2002),
    row(2003, points_2003),
    row(2004, points_2004),
    row(2005, points_2005),
    row(2006, points_2006),
    row(2007, points_2007),
    row(2010, points_35_percent),
    row(2013, points_2013),
    end_row,
};

const tax_schedule_row estate_tax_schedule[] = {
    row(1988, points_1988),          row(1998, points_1998),
    row(1999, points_1998),          row(2000, points_1998),
    row(2002, points_2002),          row(2003, points_2003),
    row(2004, points_2004),          row(2005, points_2005),
    row(2006, points_2006),          row(2007, points_2007),
    row(2010, points_no_estate_tax), row(2011, points_35_percent),
    row(2013, points_2013),          end_row,
};

const tax_schedule_row state_death_credit_schedule[] = {
    row(1999, credit_1999, 1),
    {2002, credit_points, 1, credit_2002.points},
    {2003, credit_points, 1, credit_2003.points},
    {2004, credit_points, 1, credit_2004.points},
    row(2005, credit_2005, 1),
    end_row,
};

const tax_schedule_row* active_gift_schedule = gift_tax_schedule;
const tax_schedule_row* active_estate_schedule = estate_tax_schedule;
const tax_schedule_row* active_state_death_credit = state_death_credit_schedule;
const exclusion_row* active_gift_exclusions = gift_exclusions;
const exclusion_row* active_estate_exclusions = estate_exclusions;

void reset_tax_tables() {
  reset_tax_settings();
  engine_params = engine_parameters{};
}

const tax_schedule_row& schedule_row_for_year(const tax_schedule_row* table, std::int16_t year) {
  const tax_schedule_row* found = table;
  for (const tax_schedule_row* r = table; r->year != -1; ++r)
    if (r->year <= year) found = r;
  return *found;
}

const exclusion_row& exclusion_row_for_year(const exclusion_row* table, std::int16_t year) {
  const exclusion_row* found = table;
  for (const exclusion_row* r = table; r->year != -1; ++r)
    if (r->year <= year) found = r;
  return *found;
}

void select_tax_tables() {
  active_gift_schedule = gift_tax_schedule;
  active_estate_schedule = estate_tax_schedule;
  active_state_death_credit = state_death_credit_schedule;
  bool sunset = false;
  if (calculator_state.tool_open != 0) {
    sunset = (calculator_state.current_tool == TOOL_ESTATE_TAX && calculator_state.estate_sunset != 0) ||
             (calculator_state.current_tool == TOOL_GIFT_TAX && calculator_state.gift_sunset != 0);
  } else {
    switch (totlist->prog_num) {
      case PROGRAM_DEDUCTIONS: sunset = new75list->sunset[0] != 0; break;
      case PROGRAM_LIFE_INCOME: sunset = new75list->sunset[1] != 0; break;
      case PROGRAM_LEAD_TRUST: sunset = new75list->sunset[2] != 0; break;
      default: sunset = false; break;  // program 1 compares on the standard tables
    }
  }
  active_gift_exclusions = sunset ? gift_exclusions_sunset : gift_exclusions;
  active_estate_exclusions = sunset ? estate_exclusions_sunset : estate_exclusions;
}

void dump_trust_brackets(std::FILE* log) {
  if (log == nullptr) return;
  for (const tax_schedule_row* r = trust_tax_brackets; r->year != -1; ++r) {
    std::fprintf(log, "%d: %d brackets\n", r->year, r->count);
    for (int i = 0; i < r->count; ++i)
      std::fprintf(log, "%10.2f  %10.2f  %4.2f\n", r->points[i].amount, r->points[i].tax, r->points[i].rate);
  }
}
