#pragma once
// The "CALCULATIONS:" block of the calculation sheet for bargain sales (with
// or without installments), outright gifts, bequests and retained life
// estates, on AC (the charitable deduction) and NIA (the interests kept).
#include <cstdint>

void write_property_gift_steps(int slot, std::int16_t page_id, int left, int width);

// A retained life estate's deduction: the remainder values of the
// nondepreciable and the net depreciable parts, limited to basis as the
// property's kind asks.
double retained_life_estate_deduction(int slot);

// The bargain sale's gain ratio: of the amount realized when the payments
// and the debt exceed the value, else of the value.
double bargain_sale_gain_ratio(int slot);
// The gain word of a bargain sale's property: "Short Term", "Ordinary" or
// "Capital".
const char* bargain_sale_gain_word(int slot);
