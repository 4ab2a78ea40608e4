#pragma once
// The Comparison of Benefits page: up to three gift options side by side
// (further options on further pages, three a page) with the assumptions of
// the case, each option's charitable deduction, annual payout and how the
// first year's payout is taxed.
#include <cstdint>

std::int16_t comparison_of_benefits_page(std::int16_t page_id, std::int16_t page_index);
void print_cb_property_rows(std::int16_t page_id, int left, int width);
// The footnote on payments becoming ordinary income once the tax-free or
// capital gain period ends early; nothing otherwise.
void write_ordinary_income_footnote(int basis_seen, int tax_free_ends_early, int gain_ends_early, int left, int width);
