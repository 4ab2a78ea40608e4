#pragma once
// Customize > Organization Information: the list of organizations with Edit,
// Add and Remove, the thirteen pages that edit one organization, and the
// five-line block editor of headings and addresses. Every edit goes straight
// into the configuration in memory and raises the organization's changed
// flag; Save Configuration writes it.
#include <cstdint>

#include "config/block_io.h"
#include "forms/fields.h"

// The organization the pages edit.
extern std::int16_t current_organization;

// Command 108. What was edited is written to the configuration when the
// window closes.
void organization_info_screen();

// True while the first organization still holds the sample texts a new
// configuration starts with ("SAMPLE HEADING", "Charity"): it was never set up.
bool organization_needs_setup();
// The first start's question for the organization: name, short name,
// address, state, signing officer and title. The sample texts are replaced
// by what was given, and by nothing where nothing was; then the
// configuration is written.
void first_organization_screen();
// Runs the thirteen pages on current_organization, each window titled `title`.
void organization_pages(const char* title);
// Adds a copy of organization 1 and runs its pages; removes the selected one
// after asking.
void add_organization();
void remove_organization(std::int16_t index);

// The five-line block editor over a line list, with its heading lines (null
// ended, may be null).
// `line_prompt` names each line from its number ("Line %d:").
void add_line_list_fields(std::int16_t window, const char* const* heading, text_list* list, std::int16_t help_id,
                          const char* line_prompt = "Line %d:");

// Raises the organization's changed flag when the field's value changed; 1.
std::int16_t mark_organization_edit(std::int16_t window, std::int16_t slot, input_event* event);

// The places of the pages' parts, for tests.
inline constexpr int organization_page_count = 13;
