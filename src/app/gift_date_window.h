#pragma once
// The "Date of gift:" window of the main input list's gift date line: the
// date, the IRS discount rate month (the gift month, one of the two months
// before it, or another rate), the IRS mortality table and, in the first
// program, whether gift annuities are compared under all three rates. And
// the window that asks for an IRS discount rate the table still lacks.
#include <cstdint>
#include <string>

void gift_date_screen();
// Fills the window part of the gift date (rebuild 0) or builds it again
// after the date or the rate choice changed (rebuild 1).
void build_gift_date_fields(std::int16_t window, std::int16_t rebuild);
// The missing-rate window: true with the rate (a fraction) when the user has
// the rate of the month named ("March 2026"). Button flag 0: "C&ontinue";
// otherwise "&Done" and "Ca&ncel".
bool missing_rate_window(const std::string& month, int button_flag, double& rate);
// Puts the missing-rate window behind the rate table's hook.
void install_gift_date_window_hooks();
