#pragma once
// Customize > Pooled Funds: the organization's own pooled income funds, each
// known by the letter that is also its gift option type letter.
#include <cstdint>

// Command 112.
void pooled_funds_screen();
// The first of 'Z' .. 'A', then '9' .. '0', that no fund uses (compared
// upper-cased); '?' when all are used.
char next_free_pif_letter();
