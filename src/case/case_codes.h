#pragma once
// Names for the codes the case records store as small integers. The records
// keep their integer fields and values (the case file is read and written byte
// for byte); code compares against these names, never against bare numbers.
#include <cstdint>

#include "config/programs.h"

// Plan type of Life Income Projections (bldlist->plan_type).
inline constexpr std::int16_t PLAN_STANDARD = 0;          // "Standard life income plan"
inline constexpr std::int16_t PLAN_GIFT_TAX = 1;          // "Gift tax on life income plan"
inline constexpr std::int16_t PLAN_TESTAMENTARY = 2;      // "Testamentary life income plan"
inline constexpr std::int16_t PLAN_SELL_AND_GIVE = 3;     // "Sell part and give part"
inline constexpr std::int16_t PLAN_TESTAMENTARY_IRD = 4;  // "Testamentary gift of retirement plan or IRD"

// Estate kind of a projected estate (bldlist->estate_type), as the plan type
// screen offers it.
inline constexpr std::int16_t ESTATE_MARRIED_COUPLE = 0;  // two spouses' estates, credit shelter and marital trusts
inline constexpr std::int16_t ESTATE_SURVIVOR = 1;        // the surviving spouse: one estate, one death
inline constexpr std::int16_t ESTATE_SINGLE_PERSON = 2;   // the donor's estate, then its beneficiary's

// Reinvestment plan (bldlist->reinvest_flag). The income account exists with
// 1, 3 and 4, the tax-savings account with 2 and 4.
inline constexpr std::int16_t REINVEST_NONE = 0;
inline constexpr std::int16_t REINVEST_INCOME = 1;       // income only
inline constexpr std::int16_t REINVEST_TAX_SAVINGS = 2;  // tax savings only
inline constexpr std::int16_t REINVEST_BOTH = 3;         // income and tax savings in one account
inline constexpr std::int16_t REINVEST_SEPARATELY = 4;   // income and tax savings in two accounts

// Term type (agelist->fixed_term); any value but TERM_NONE means the case has
// a fixed term (agelist->term_length years).
inline constexpr std::int16_t TERM_NONE = 0;     // lives only
inline constexpr std::int16_t TERM_LONGER = 1;   // the longer of the term and the lives (the term alone without lives)
inline constexpr std::int16_t TERM_SHORTER = 2;  // the shorter of the term and the lives
inline constexpr std::int16_t TERM_LIVES_THEN_SHORTER =
    3;  // the first term_life lives, then the shorter of the term and the rest
