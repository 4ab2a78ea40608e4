#pragma once
// The small tests about the case behind template conditions: option letters
// and kinds, frequencies, selected narratives, list choices, payments and
// the genders of the lives. Each answers 1 or 0 and writes nothing. Letter
// lists are the rest of a condition line, searched as substrings.
#include <cstdint>

#include "calc/deduction.h"

// Unitrust kind letters r, n, m, f, g (standard, net income, with makeup,
// flip, flip with makeup); searched with exact case.
std::int16_t option_unitrust_kind_in(int slot, const char* text);
std::int16_t any_unitrust_kind_in(const char* text);
std::int16_t is_first_or_last_unitrust_kind(int slot, const char* text, bool first);
// Type letters, or with `fund` the pooled fund letters; exact case.
std::int16_t option_gift_letter_in(int slot, const char* text, bool fund);
std::int16_t any_gift_letter_in(const char* text, bool fund);
std::int16_t is_first_or_last_gift_letter(int slot, const char* text, bool fund, bool first);
// The first letter of the payment frequency name, ignoring case.
std::int16_t option_frequency_in(int slot, const char* text);
std::int16_t any_frequency_in(const char* text);
// Some selected narrative's abbreviation, with a blank on each side, occurs
// in the text, ignoring case.
std::int16_t any_selected_narrative_in(const char* text);
// One of the blank-separated numbers of the text is the stored 0-based
// choice plus 1.
std::int16_t choice_in_text(int stored, const char* text);

std::int16_t option_has_partial_payment(int slot);
std::int16_t option_has_combined_payment(int slot);
// A gift annuity whose annual payment on `principal` keeps a tax-free part
// of at least 0.5 after its ordinary income and capital gain parts.
std::int16_t annuity_has_tax_free_part(int slot, double principal);

// By the letter: f life n is female, m male; any other letter: life n does
// not exist or its gender is not set.
std::int16_t life_gender_is(char letter, int life);

// The option count of the case (0 to 9) and a slot kept within 0 to 8.
int narrative_option_count();
int narrative_slot(int slot);

// ---- the qualification tests and the rate election
// The tests an option fails as figured, as flags: a remainder trust whose
// remainder is under 10% of the gift (section 664(d)(1)(D), (d)(2)(D)), an
// annuity trust more than 5% likely to be exhausted (Rev. Rul. 77-374), a
// trust payout under 5% or over 50% (section 664(d)(1)(A), (d)(2)(A)), a
// gift annuity whose charitable part is 10% or less (section 514(c)(5)(A)),
// and a commuted gift annuity paid for a fixed term rather than over lives
// (section 514(c)(5)(B)). 0: it qualifies.
enum qualification_failure : int {
  // The trusts' tests are the engine's (calc/deduction.h), bit for bit.
  FAILS_REMAINDER = TRUST_FAILS_REMAINDER,
  FAILS_PROBABILITY = TRUST_FAILS_PROBABILITY,
  FAILS_PAYOUT_LOW = TRUST_FAILS_PAYOUT_LOW,
  FAILS_PAYOUT_HIGH = TRUST_FAILS_PAYOUT_HIGH,
  FAILS_ANNUITY_VALUE = 16,
  FAILS_ANNUITY_TERM = 32,
};
int option_qualification_failures(int slot);
// A trust that fails its tests gives no deduction at all; a gift annuity
// that fails section 514(c)(5) is only not a qualified charitable gift
// annuity (what the organization risks: debt-financed income, section
// 501(m), the states' gift annuity laws), and the donor still deducts the
// property's value less the annuity's (section 170, Reg. 1.1011-2).
inline constexpr int FAILS_TRUST_TESTS = FAILS_REMAINDER | FAILS_PROBABILITY | FAILS_PAYOUT_LOW | FAILS_PAYOUT_HIGH;
inline constexpr int FAILS_ANNUITY_TESTS = FAILS_ANNUITY_VALUE | FAILS_ANNUITY_TERM;
bool option_loses_deduction(int slot);
bool annuity_not_qualified(int slot);

// ---- who the annuitants are
// The donor is no annuitant of a gift annuity of appreciated property: the
// gain on the annuity's part is reported in the year of the gift, since
// spreading it over the payments is only for a donor who is an annuitant
// (Reg. 1.1011-2(a)(4)(ii)).
bool annuity_gain_in_gift_year(int slot);
// Some annuitant of a gift annuity is not a donor, so the payments to that
// person are the donor's gift. With appreciated property the engine's gain
// reporting choice says who is the donor; otherwise the agreement's answers.
bool annuity_for_another_person(int slot);

// ---- the starts of a flexible gift annuity (start indexes from its first
// possible start year)
// The start the documents describe: the one its payout was figured for.
int flex_described_start(int slot);
// The start the deduction assumes: the one chosen to base it on, else the
// one with the smallest charitable factor (the first of equals), which is
// the option's factor.
int flex_deduction_start(int slot);
// The options whose charitable interest the section 7520 rate values (the
// remainder and lead trusts, gift annuities and retained life estates); an
// outright gift, a bequest, a bargain sale and a pooled income fund (valued
// at the fund's own yield) are not.
bool option_valued_at_section_7520_rate(int slot);
// How many months before the gift's month the case's rate month is: 1 or 2
// when the donor elects a prior month's rate, 0 for the gift's own month,
// -1 when the case names no rate month, the month is outside the three the
// law allows (section 7520(a), Reg. 1.7520-2(a)(2)), or the gift was made
// before May 1989, when no election existed.
int rate_month_before_gift();
// The section 7520 rate of the gift's own month from the installed table,
// or NaN when the table does not hold that month.
double gift_month_section_7520_rate();
