#pragma once
// The small tests about the case behind template conditions: option letters
// and kinds, frequencies, selected narratives, list choices, payments and
// the genders of the lives. Each answers 1 or 0 and writes nothing. Letter
// lists are the rest of a condition line, searched as substrings.
#include <cstdint>

// Unitrust kind letters r, n, m, f, g (standard, net income, with makeup,
// flip, flip with makeup); searched with exact case.
std::int16_t option_unitrust_kind_in(int slot, const char* text);
std::int16_t any_unitrust_kind_in(const char* text);
std::int16_t is_first_or_last_unitrust_kind(int slot, const char* text, bool first);
// Type letters, or with `fund` the pooled fund letters; exact case.
std::int16_t option_gift_letter_in(int slot, const char* text, bool fund);
std::int16_t any_gift_letter_in(const char* text, bool fund);
std::int16_t is_first_or_last_gift_letter(int slot, const char* text, bool fund, bool first);
// The first letter of the payment frequency name, ignoring case.
std::int16_t option_frequency_in(int slot, const char* text);
std::int16_t any_frequency_in(const char* text);
// Some selected narrative's abbreviation, with a blank on each side, occurs
// in the text, ignoring case.
std::int16_t any_selected_narrative_in(const char* text);
// One of the blank-separated numbers of the text is the stored 0-based
// choice plus 1.
std::int16_t choice_in_text(int stored, const char* text);

std::int16_t option_has_partial_payment(int slot);
std::int16_t option_has_combined_payment(int slot);
// A gift annuity whose annual payment on `principal` keeps a tax-free part
// of at least 0.5 after its ordinary income and capital gain parts.
std::int16_t annuity_has_tax_free_part(int slot, double principal);

// By the letter: f life n is female, m male; any other letter: life n does
// not exist or its gender is not set.
std::int16_t life_gender_is(char letter, int life);

// The option count of the case (0 to 9) and a slot kept within 0 to 8.
int narrative_option_count();
int narrative_slot(int slot);
