#pragma once
// The investment assumptions of the projections: each gift option's income
// and appreciation rates, the shares of income taxed as qualified dividends
// or exempt from tax, the asset turnover, the sales and their costs, and the
// management fees; the same for every year or a year-by-year table edited in
// runs of years. One set of screens serves the options of the life income
// projection, the lead trust plans and the wealth replacement's reinvestment
// plan, through a table of pointers bound to the owner being edited.
#include <cstdint>

#include "forms/fields.h"

// The "Investment Assumptions" lines of the two projections.
void projection_investment_screen();
void lead_investment_screen();

// Bind the table to the program's options and bring the flags and the
// summary up to date (after options change, a case is read, and before a
// computation).
void sync_projection_investment_table();
void sync_lead_investment_table();
// The reinvestment plan as the current owner, and its window values applied
// when reinvestment is chosen (the wealth replacement screens).
void bind_reinvestment_table();
void reset_reinvestment_table();
// The investment window's fields; in reinvestment mode the vary question
// and the fields below it.
void build_investment_window(std::int16_t window, std::int16_t rebuild, std::int16_t level, std::int16_t reinvest_mode,
                             int option);
// Completion of the investment window: the window values to every year when
// they do not vary, and the summary.
std::int16_t apply_investment_window();
void redraw_investment_status();
// 1 when the owner's year-0 qualified, tax-exempt or turnover share is set.
int has_investment_details(int slot, int reinvest);
