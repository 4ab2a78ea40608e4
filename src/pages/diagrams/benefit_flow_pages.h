#pragma once
// The picture-style benefit diagrams of one gift option: the donor gives to
// a plan (or straight to the organization), the plan pays the donor or a
// beneficiary and the remainder goes to the organization, drawn with the
// pictures of the people and the organization on a grid and joined by arrow
// parts, with a text panel of the benefits. Three forms: Numbers (amounts
// and a "Benefits" panel), How It Works (numbered markers and a "How it
// works" panel) and Full Page (the picture larger, no panel).
#include <cstdint>
#include <string>

std::int16_t draw_benefit_numbers_page(std::int16_t row, std::int16_t page);
std::int16_t draw_benefit_how_it_works_page(std::int16_t row, std::int16_t page);
std::int16_t draw_benefit_full_page(std::int16_t row, std::int16_t page);
std::int16_t draw_benefit_diagram(std::int16_t row, std::int16_t page, bool numbers, bool full_page);

// The amount column and the label column of the gift caption.
void gift_value_caption(double amount, int option, std::string& amounts, std::string& labels);
// "Remainder", or "Home" or "Farm" for a retained life estate.
std::string remainder_word(int option);

// The option shown on a page of these rows (-1 for none).
int benefit_flow_option(int page);

void register_benefit_flow_pages();
