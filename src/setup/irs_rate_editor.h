#pragma once
// Customize > IRS Discount Rate Table: the months after the built-in ones,
// each rate editable, the next month added and the last removed, with the
// re-selection of the case's rate months when one it offers changed.
#include <cstdint>
#include <functional>

// Command 114.
void irs_rate_table_screen();

// How the setup windows show and print a setup report (2 IRS discount
// rates, 5 gift annuity rate tables); set by the program.
extern std::function<void(int job, bool print)> show_setup_report;
