#pragma once
// The Wealth Replacement Analysis page of the life income projection
// program: for each projected option, the savings account that reinvests the
// beneficiary's payments (or the insurance premiums paid from them) and the
// one that reinvests the donor's tax savings (or the premiums paid from
// them), year by year with totals and present values.
#include <cstdint>

// Producer of the row; `page` counts the pages of every option and part
// (the counts' lookup maps it to the option, the part and the page within).
std::int16_t wealth_replacement_page(std::int16_t page_id, std::int16_t page);
