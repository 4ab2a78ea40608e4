#pragma once
// The four programs by the number the case stores (totlist->prog_num) and the
// configuration keeps per program. Here, below the case, because the discount
// rate month is chosen per program group before a case is read.
#include <cstdint>

inline constexpr std::int16_t PROGRAM_DEDUCTIONS = 0;   // Deductions and Benefits
inline constexpr std::int16_t PROGRAM_COSTS = 1;        // Costs and Returns
inline constexpr std::int16_t PROGRAM_LIFE_INCOME = 2;  // Life Income Projections
inline constexpr std::int16_t PROGRAM_LEAD_TRUST = 3;   // Lead Trust Projections
