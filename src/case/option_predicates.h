#pragma once
// Questions about the gift options of the case, by the options' type letters
// (optlist->optchar). None of them changes the case. Slots are 0 to 8; the
// case-wide questions look only at the slots in use (below num_options).
#include <cstdint>
#include <string_view>

struct pifentry_t;

// True when the letter is one of the set's. An empty letter ('\0', an unused
// slot) belongs to no set.
constexpr bool letter_in(char letter, std::string_view set) {
  return letter != '\0' && set.find(letter) != std::string_view::npos;
}

// Type letters that go together. The letters: a annuity trust, u unitrust;
// c commuted, d deferred, e retained life estate + deferred, f flexible,
// g immediate, h retained life estate + immediate gift annuity; l lead annuity
// trust, t lead unitrust; p pooled income fund, x an organization's pooled
// fund; b bargain sale, r retained life estate, o outright gift, q bequest;
// k kept intact and s sold and reinvested, the two comparisons.
inline constexpr std::string_view remainder_trust_letters = "au";
inline constexpr std::string_view gift_annuity_letters = "cdefgh";
inline constexpr std::string_view gift_annuity_without_rle_letters = "cdfg";
inline constexpr std::string_view fixed_start_annuity_letters = "cdegh";  // not the flexible one
inline constexpr std::string_view rle_annuity_letters = "eh";
inline constexpr std::string_view retained_life_estate_letters = "ehr";  // alone or before an annuity
inline constexpr std::string_view pooled_fund_letters = "px";
inline constexpr std::string_view comparison_letters = "ks";
inline constexpr std::string_view outright_or_bequest_letters = "oq";
// Gifts measured by no lives or term.
inline constexpr std::string_view no_lives_letters = "boq";
// Gifts without payments and so without a payout rate: those and the
// retained life estate.
inline constexpr std::string_view no_payout_letters = "boqr";
// Gifts measured by lives or a term.
inline constexpr std::string_view lives_or_term_letters = "acdefghlrtu";
// Every letter of the type table; any other is an organization's pooled fund.
inline constexpr std::string_view built_in_option_letters = "abcdefghklopqrstu";

// One option slot: 1 or 0. A slot outside 0 to 8 answers 0.
std::int16_t option_is_charitable(int slot);         // not 'k' or 's'
std::int16_t option_pays_fixed_annuity(int slot);    // a, c to h, l
std::int16_t option_is_gift_annuity(int slot);       // c to h
std::int16_t option_is_ga_without_rle(int slot);     // c, d, f, g
std::int16_t option_is_deferred_annuity(int slot);   // c to f
std::int16_t option_is_immediate_annuity(int slot);  // g, h
std::int16_t option_is_dga(int slot);                // d, e
std::int16_t option_is_rle_annuity(int slot);        // e, h
std::int16_t option_is_remainder_trust(int slot);    // a, u
std::int16_t option_is_dga_or_ga(int slot);          // d, g
std::int16_t option_is_dga_only(int slot);           // d

// Letter i of a caller's array of type letters.
std::int16_t option_excludes_gift_annuity(const char* letters, int i);    // 1 unless d to h
std::int16_t option_excludes_annuity_or_pif(const char* letters, int i);  // 0 for d to h, p, x

// The whole case.
std::int16_t case_has_split_interest_option();
std::int16_t case_has_no_charitable_option();  // 1 also for a case without options
std::int16_t case_has_flexible_annuity();
std::int16_t case_has_fixed_start_annuity();
// The current program's selected pages hold page-table row 0.
std::int16_t summary_of_benefits_selected();

// "month/day/year" of a flexible annuity's start in the given year, the day
// cut to the month's length. A static buffer, overwritten by the next call.
const char* flex_start_date_text(int slot, int year);
// Added to a start-year offset it gives an age.
std::int16_t flex_year_offset(int slot);
const char* cost_basis_caption(int slot);

// A pooled fund's display name (its two name parts, one blank between them
// when both are set) and short name ("%c PIF" with its letter): of pooled
// fund record i of the organization, or of the record given.
void build_pooled_fund_names(int fund);
void build_pooled_fund_names(pifentry_t& fund);
