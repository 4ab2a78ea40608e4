#pragma once
// What narrative generation offers the main input list, the calculation
// engine and start-up. The follow-up questions are not built yet: their
// command says so.
#include <cstdint>

// The "Narrative Follow-up Questions" line of the main input list.
void narrative_followup_command();
// 1 when one of the case's lives (agelist->num_lives) has no sex given.
std::int16_t any_gender_blank();
// Gives the engine the sex check (its reserve of gift annuities asks for
// it) and the page table the Narratives page. Start-up calls it once.
void install_narrative_hooks();
