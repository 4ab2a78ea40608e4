#pragma once
// The calculations sheet of a gift annuity option: "Actuarial Calculations"
// (page 3: the charitable deduction, the expected return and exclusion
// ratio, the gain of the bargain sale, the California reserve and the
// deferred annuity rate) and "Non-Charitable Interest Actuarials" (page 6:
// the value of the annuity alone), in numbered steps under the numbered
// assumptions block. The figures are the engine's; the sheet only shows
// how they combine.
#include <cstdint>
#include <string>

std::int16_t print_annuity_calculations(int i, std::int16_t page_id);
// Appends the formula of the charitable deduction, citing the sheet's rows.
void deduction_formula_text(int i, std::string& buffer);
