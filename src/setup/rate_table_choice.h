#pragma once
// Customize > Gift Annuity Rate Tables: the table in use chosen from the
// installed list or named as any other file, loaded at once; the case's
// annuity rates follow the new table when the window closes.
#include <cstdint>

// Command 134.
void annuity_rate_tables_screen();
