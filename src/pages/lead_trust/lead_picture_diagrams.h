#pragma once
// The picture-style Summary of Benefits of a charitable lead plan: the
// Numbers diagram (amounts and a "Benefits" panel) and the How It Works
// diagram (numbered steps and a "How it Works" panel), one plan per page.
#include <cstdint>

std::int16_t lead_numbers_diagram_page(std::int16_t row, std::int16_t page);
std::int16_t lead_how_it_works_page(std::int16_t row, std::int16_t page);
void register_lead_picture_diagrams();
