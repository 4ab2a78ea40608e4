#pragma once
// The Summary of Benefits sheet (S) of a gift option that is not a gift
// annuity: its assumptions and its benefits in plain figures, without the
// numbered chain of the calculation sheet: the deduction, the payments, the
// reportable gains of a bargain sale, the gift tax of a lead trust and the
// qualification warnings.
#include <cstdint>

// Returns page_select_counter's answer.
std::int16_t format_calc_sheet(int slot, std::int16_t page_id);
