#pragma once
// What narrative generation offers the main input list and the calculation
// engine. The template interpreter is not built yet: the follow-up command
// says so; the sex check of the lives is complete.
#include <cstdint>

// The "Narrative Follow-up Questions" line of the main input list.
void narrative_followup_command();
// 1 when one of the case's lives (agelist->num_lives) has no sex given.
std::int16_t any_gender_blank();
// Gives the engine the sex check (its reserve of gift annuities asks for
// it). Start-up calls it once.
void install_narrative_hooks();
