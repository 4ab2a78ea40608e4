#pragma once
// The heading and assumptions block of the projection pages: the life income
// program's (option slot, per-option flag, page row, title, section of the
// Wealth Replacement Analysis page) and the lead trust program's (plan,
// per-plan flag, page row).
#include <cstdint>
#include <limits>
#include <vector>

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
// `items` items of the plan's (its sentences, each with its wrapped lines;
// 0: not even the plan's heading), then under a later page's numbered
// heading the items from `items` up to `last_item`.
void print_estate_assumptions_first_part(std::int16_t page_id, const char* title, int items);
void print_estate_assumptions_rest(std::int16_t page_id, int items, bool present_value_line = true,
                                   int last_item = std::numeric_limits<int>::max());
// The items the plan's assumptions hold up to the end of each of their
// groups (its projection, principal, brackets, investments and closing
// lines), after none first: where a page may end with whole groups.
std::vector<int> estate_assumption_group_ends(std::int16_t page_id);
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
