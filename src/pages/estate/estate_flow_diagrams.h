#pragma once
// The picture-style estate diagrams of the life income projection program:
// what happens to the donor's estate when one projected option is carried
// out (the gift today, the first and second deaths, the trusts, the family's
// and the organization's shares), drawn with the pictures of the people and
// the organization on a grid joined by arrow parts, and a text panel.
//
// Each diagram draws one whole page for option slot `slot` in one of two
// modes: numbers (mode nonzero: amounts under every picture and box and a
// "Results" panel) or how it works (mode 0: numbered time cells and a "How it
// works" panel). The page id is the page-table row of the calling page; it
// chooses the margin and the wording of the plan's caption. Each returns the
// result of end_diagram_drawing (0); a slot or page id out of range draws
// nothing and returns 0.
#include <cstdint>
#include <string>

// A survivor's estate (estate type 1), with or without wealth replacement.
std::int16_t estate_plan_diagram(std::int16_t page_id, std::int16_t slot, std::int16_t mode);
// A married couple's or a single person's with an heir (estate types 0 and
// 2): without wealth replacement, and with it (life insurance or a savings
// account replacing the gift for the family).
std::int16_t two_estate_plan_diagram(std::int16_t page_id, std::int16_t slot, std::int16_t mode);
std::int16_t two_estate_replacement_diagram(std::int16_t page_id, std::int16_t slot, std::int16_t mode);
// A testamentary plan (no estate plan; plan types 2 and 4): the estate at
// death, the part given to the plan and the part passing to the family.
std::int16_t bequest_to_charity_diagram(std::int16_t page_id, std::int16_t slot, std::int16_t mode);
// The simple will of a single person who leaves everything to an heir; the
// slot is accepted and not used (the simple will is the same for every
// option).
std::int16_t simple_will_heir_diagram(std::int16_t page_id, std::int16_t slot, std::int16_t mode);

// Appends the sentence that says where the charitable part of the option
// goes in the end (nothing for the non-charitable letters k and s).
void append_bequest_distribution(std::string& text, int slot);

// The text panels of the two-estate wealth-replacement diagram in portrait,
// drawn in the band from (left, top) to the page's width, ending above
// `bottom` (its fonts smaller where it would run below): the
// "Results" panel (numbers) and the "How it works" panel (how it works) of a
// single person with an heir and of a married couple.
void heir_replacement_results(int left, int top, int page_width, int bottom, int slot);
void couple_replacement_results(int left, int top, int page_width, int bottom, int slot);
void heir_replacement_how_it_works(int left, int top, int page_width, int bottom, int slot, int page_id);
void couple_replacement_how_it_works(int left, int top, int page_width, int bottom, int slot, int page_id);
