#pragma once
// The box-and-arrow benefit diagrams of the life income projection program:
// the Comparison of Benefits (the projected options side by side, each a
// column of the asset given, the plan's principal and the remainder, with
// income arrows and, where the case replaces the gift for the family, a
// column for the insurance trust or savings account) and the Summary of
// Benefits (one option: a small flow diagram with its income arrows and a
// numbered list of current, annual and future benefits).
#include <cstdint>

struct diagram_box;

std::int16_t draw_comparison_diagram(std::int16_t page_id, std::int16_t page_index);
std::int16_t draw_summary_diagram(std::int16_t page_id, std::int16_t page_index);

// The title box of these pages (the Summary's from the option) with the term
// and ages lines under it.
void draw_benefit_diagram_title(int slot, std::int16_t page_id);
// 1 when the option shows a wealth-replacement column over the years.
int option_shows_replacement(int slot, int years);
// The two-line label between two boxes by the option's letter.
void draw_transfer_label(int slot, const diagram_box& from, const diagram_box& to, int flag);

// The part of the property a donor sells in a gift-and-sale plan: the
// proceeds, the cost of sale, the gain and the tax on it.
void partial_sale_amounts(int slot, double& sale, double& cost, double& gain, double& tax);

// Registers both rows and the wealth-replacement test of the page counts.
void register_benefit_diagrams();
