#pragma once
// The follow-up window of narratives: the pages of questions that a
// template's ".QUERY" lines ask (narrative_queries.h), each field bound to
// the answer it edits, so answers are kept in the case as they are typed.
// "&Next" and "&Back" move between pages; "&Back" reads the template again
// from its start with the answers as they now stand.
#include <cstdint>

// The "Narrative Follow-up Questions" line of the main input list: the
// questions of the one selected narrative, or a pick list of the selected
// narratives.
void narrative_followup_command();
// The questions of selected narrative `position` (0-based in the selection).
void run_narrative_followups(int position);
