#pragma once
// The heading and assumptions block of the projection pages: the life income
// program's (option slot, per-option flag, page row, title, section of the
// Wealth Replacement Analysis page) and the lead trust program's (plan,
// per-plan flag, page row).
#include <cstdint>

// Writes the page heading, "(Present Value)" when a present-value rate is in
// use, the estate block of the estate pages, the "ASSUMPTIONS:" sentences the
// page and the option call for, the present-value line, the option caption
// and the section title of the wealth replacement page. Without
// `present_value_line` the present-value line is left to the page that
// shows the figures (a chart whose figures all go on to the next page).
// `caption_keeps`: the lines under the option caption that go with it to
// the next page where this one has no room for them (a year table's start),
// at most what that page holds. Returns the lines a page the chart goes on
// to holds under the option caption (the largest int without a caption).
int print_life_income_assumptions(int slot, int per_option, std::int16_t page_id, const char* title, int wr_section,
                                  bool present_value_line = true, int caption_keeps = 0);
// The same assumptions of an estate page in parts, for a page too short
// to hold them all: the heading, the estate's assumptions and the first
// `groups` groups of the plan's (its projection, principal, brackets,
// investments and closing lines; 0: not even the plan's heading), then
// under a later page's numbered heading the groups after `groups` up to
// `last_group` (5: the rest).
void print_estate_assumptions_first_part(std::int16_t page_id, const char* title, int groups);
void print_estate_assumptions_rest(std::int16_t page_id, int groups, bool present_value_line = true,
                                   int last_group = 5);
void projection_assumptions_block(int plan, int per_plan, std::int16_t page_id);
// The heading alone, with "(Present Value)" when a present-value rate is in
// use: of the life income pages and of the lead trust pages, `width`
// columns wide (0: the page row's width).
void life_income_page_heading(std::int16_t page_id, const char* title, int width = 0);
void lead_page_heading(std::int16_t page_id, int width = 0);

// The page predicates of the block, for the page and the option.
int shows_projection_lines(std::int16_t page_id, int slot);
int shows_donor_tax_bracket(std::int16_t page_id, int slot);
int shows_cost_basis(std::int16_t page_id, int slot);
int shows_income_assumptions(std::int16_t page_id, int slot);
