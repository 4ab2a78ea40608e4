#pragma once
// The wording of the benefit and estate diagrams: a plan's box
// caption and one-line title, nouns and phrases for its vehicle, payout and
// remainder, the unitrust makeup and flip sentences, and the lines about
// wealth replacement (life insurance and a savings account that replace the
// gift for the family). Each takes an option slot (a lead plan on the
// lead-trust pages, a projected option for wealth replacement) and appends
// to the caller's text unless it says otherwise.
//
// Page ids are the presentation rows of the diagram drawn: 43 and 44 the
// lead-trust Summary of Benefits Numbers and How It Works diagrams; 45, 48,
// 50 and 57 the Numbers diagrams; 46, 47, 49, 51 and 53 the How It Works and
// full-page diagrams.
#include <functional>
#include <string>

// What the wording asks of the layers above: the lead plan's full name (the
// gift option screens own the plan kinds) and the lead payout text of a
// lead plan with the decimals given. Empty: no text.
struct WordingHooks {
  std::function<std::string(int plan)> lead_plan_name;
  std::function<std::string(int plan, int decimals)> lead_payout_text;
};
WordingHooks& wording_hooks();

// Clear the text first.
void plan_type_caption(int page_id, int slot, std::string& out);
void plan_rate_title(int page_id, int slot, std::string& out);

void plan_kind_noun(std::string& out, int slot);
void plan_payout_phrase(std::string& out, int slot);
void plan_remainder_phrase(std::string& out, int slot);
void plan_vehicle_name(std::string& out, int slot, int page_id, bool charitable);
void plan_term_noun(std::string& out, int slot, bool charitable);
void term_opening_phrase(std::string& out, int slot);
// 1 when a sentence was appended.
int makeup_flip_sentence(std::string& out, int slot);

void family_benefit_line(std::string& out, int option);
void wealth_replacement_sentence(std::string& out, int option);
void funding_sources_phrase(std::string& out, int option);
// Replaces the text with the funding caption, on two lines when asked.
void funding_caption(std::string& out, int option, bool two_lines);
// Which of the payments and the tax savings fund the option's wealth replacement.
void replacement_funding_sources(int option, bool& payments, bool& tax_savings);
