#pragma once
// Customize > Calculation Options: the list of five option groups, the three
// gift annuity pages and one window each for the programs and the
// management fees. Every field writes straight into the configuration and
// raises "Calculation Options"; a changed payment timing makes the case's
// dependent values be derived again when the gift annuity pages close.
#include <cstdint>

// Command 110.
void calculation_options_list();
// The gift annuity pages on their own.
void calculation_options_screen();
