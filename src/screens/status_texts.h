#pragma once
// The one-line summaries of the main input list's lines. They are texts of
// the case records, so they are saved with the case and shown again after
// loading; each refresh rebuilds one text and redraws its line. A few
// dependent updates go with them: the projection's first and end year and
// the estimated years to death, and the donor's state in the narratives'
// answers when the organization changes.
#include <cstdint>
#include <string>

// Appends to a 132-byte summary while it stays at most 131 characters: a
// text already longer than 130 is left alone, a piece that would pass 130 is
// cut so that the text ends at 131 characters.
void append_status_text(char* text, const char* piece);

void build_lives_status();
void refresh_lives_status();
void refresh_principal_status();
// With a changed principal the dependent inputs are re-derived first.
void refresh_principal_inputs();
// The option's description (payout part and code) in its slot's own text;
// texts[slot] points at it.
const char* option_short_text(const char** texts, int slot, int buildup);
void build_options_status(int redraw);
void refresh_options_status();
void refresh_tax_rates_status(int program);
void refresh_plan_type_status();
void refresh_wealth_status();
int refresh_tax_savings_return_status();
void refresh_projection_end_status();
int refresh_projection_pv_status();
int refresh_lead_pv_status();
void refresh_trust_term_status();
int refresh_lead_type_status();
void refresh_lead_principal_status();
int refresh_lead_estate_status();
int refresh_payout_survey_status();

// The date shown on the personalization line ("January 5, 2025").
extern char personalization_date[40];
bool personalization_date_empty();
void refresh_personalization_status(int keep_answers);
void update_personalization_status();
void set_personalization_date_today();
void update_donor_state_answers(const char* old_state, int keep_answers);
// The organization whose state the narratives' answers were last matched to.
extern std::int16_t previous_organization;

// Returns the latest end year the projection allows.
int update_projection_years(int show_note);
void estimate_years_to_death();
