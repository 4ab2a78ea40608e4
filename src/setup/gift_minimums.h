#pragma once
// The gift acceptance policies of an organization: page 4 of the organization
// pages, and the one-time initial configuration screen that asks the same
// once and gives every organization the answers.
#include <cstdint>

// Adds the heading, the two questions and the variable part. Page index -1:
// the initial configuration form.
void gift_minimums_fields(std::int16_t window, std::int16_t page, std::int16_t page_count);
void gift_minimums_layout(std::int16_t window, std::int16_t rebuild);
// Page 4 of the organization pages; the navigation result.
std::int16_t org_gift_minimums_page(const char* title, std::int16_t page, std::int16_t page_count);
// At start-up after an upgrade (and on a fresh installation's first start).
void initial_configuration_screen();
// Gives every organization the first one's acceptance answers and amounts.
void copy_gift_minimums_to_all();
