#pragma once
// The sentences of the picture-style benefit diagrams: the plan predicates
// and gain-tax wordings shared by the benefit diagrams, the phrases the
// panels are built from, and the two text panels beside or below the
// picture: "Benefits" (headed paragraphs with the case's amounts) and "How it
// works" (numbered paragraphs in the second person).
//
// The *_texts builders fill the panel texts without drawing (a heading or a
// paragraph left empty ends the panel); the *_panel functions build and draw.
#include <array>
#include <cstdint>
#include <string>

// 1 or 0; each is 0 outside the life income projections and for an estate case.
std::int16_t is_testamentary_plan();
std::int16_t is_retirement_plan_gift();
std::int16_t is_retirement_plan_funding();
std::int16_t is_testamentary_life_income_plan();
std::int16_t is_gift_tax_plan();

// The gain-tax wordings by the option's property kind.
void append_gain_tax_words(std::string& out, int option);
std::string gain_tax_title(int option);
std::string bypass_gain_tax_title(int option);

// Phrase builders; each appends to the text.
void gift_transfer_sentence(std::string& out, int option, int page_row, bool testamentary);
void remainder_sentence(std::string& out, int option);
void append_start_year_phrase(std::string& out, int option, int first_year);
void append_lives_term_phrase(std::string& out, int option);
void retained_estate_remainder_line(std::string& out, int option);

// What the painter passes to a Numbers panel: the first payment and its
// year, the peak payment year, the payments shown and the projected years;
// for a gift and sale the sale's proceeds, cost, gain and gain tax.
struct benefit_figures {
  double first_payment = 0;
  int first_year = 0;
  int peak_year = 1;
  const double* shown = nullptr;
  int years = 0;
  double sale = 0, sale_cost = 0, sale_gain = 0, sale_tax = 0;
};

// Heading and text pairs: heading 1, text 1, heading 2, text 2, heading 3, text 3.
using benefit_pairs = std::array<std::string, 6>;
using how_it_works_texts = std::array<std::string, 3>;

benefit_pairs numbers_texts_standard(int option, const benefit_figures& f);
benefit_pairs numbers_texts_wealth_replacement(int option, const benefit_figures& f);
benefit_pairs numbers_texts_gift_and_sale(int option, const benefit_figures& f);
benefit_pairs numbers_texts_testamentary(int option, const benefit_figures& f);

how_it_works_texts how_it_works_standard(int option, int page_row);
how_it_works_texts how_it_works_wealth_replacement(int option, int page_row);
how_it_works_texts how_it_works_gift_and_sale(int option, int page_row);
how_it_works_texts how_it_works_testamentary(int option, int page_row);

// Draw the texts in a panel from (left, top) to width, its fonts smaller where
// it would end below `bottom` (diagram units).
void draw_benefit_pairs(const benefit_pairs& pairs, int left, int top, int width, int bottom);
// The same for the how-it-works paragraphs, in smaller fonts where they would
// run below `bottom`.
void draw_how_it_works_texts(const how_it_works_texts& texts, int left, int top, int width, int bottom);
