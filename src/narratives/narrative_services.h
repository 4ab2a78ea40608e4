#pragma once
// What narrative generation offers the calculation engine and start-up.
// The follow-up questions are in followup_window.h.
#include <cstdint>

// 1 when one of the case's lives (agelist->num_lives) has no sex given.
std::int16_t any_gender_blank();
// Gives the engine the sex check (its reserve of gift annuities asks for
// it) and the page table the Narratives page. Start-up calls it once.
void install_narrative_hooks();
