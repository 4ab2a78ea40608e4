#pragma once
// The gifts of a web-edition case: the "giftlists" element (at most three
// gifts of the case's option set, or lead trust plans in Lead Trust
// Projections) and the decision which desktop options the web edition can
// take, which also cuts a case into option sets.
#include <cstdint>

// Writes "giftlists" with the gifts of the option set that starts at
// first_slot; short_term_part is 1 for the short-term-gain part of a case
// split by property type.
void write_gift_list(std::int16_t first_slot, std::int16_t short_term_part);

// 1 when option slot is written to the web edition, 0 when not. With report
// 0 it only decides; with report 1 it also logs, notes and counts what the
// web edition cannot take.
std::int16_t check_option_convertible(int slot, std::int16_t report, std::int16_t short_term_part);

// Amount and cost basis of option slot in this web case (a gift of several
// property types gives each part its share).
double part_principal(int slot, std::int16_t short_term_part);
double part_cost_basis(int slot, std::int16_t short_term_part);
