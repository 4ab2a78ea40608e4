#pragma once
// The picture-style estate diagrams without a charitable plan, drawn by the
// Numbers and How It Works pages of Estate without Charitable Plan: the
// testamentary bequest of the property to the family, a married couple's
// and a survivor's simple will, and the credit shelter and marital trusts
// (or the trust for a single person's heir). Each draws one page in one of
// two modes: numbers (mode 1: amounts under every picture and box and a
// "Results" panel) or how it works (mode 0: numbered markers and a "How it
// works" panel). The page number is not used; each returns 0.
#include <cstdint>
#include <string>

std::int16_t bequest_to_family_diagram(std::int16_t row, std::int16_t page, std::int16_t mode);
std::int16_t simple_will_couple_diagram(std::int16_t row, std::int16_t page, std::int16_t mode);
std::int16_t simple_will_single_diagram(std::int16_t row, std::int16_t page, std::int16_t mode);
std::int16_t marital_trusts_diagram(std::int16_t row, std::int16_t page, std::int16_t mode);

// "1 Year" or "20 Years"; with a present value rate and `note`, followed by
// " (present value @ 5%)".
std::string estate_year_label(int years, bool note);
