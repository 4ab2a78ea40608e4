/*
 * Builds the English sentences for the text panels of the benefit diagrams and hands them to the
 * panel drawing code. Small guarded helpers read the figures and kinds of one gift option from the
 * shared case and result lists. Phrase builders append wording to a string the caller owns, so the
 * order of calls is the order of the text. The How It Works functions fill three paragraphs, and
 * the Numbers functions fill three pairs of heading and text. The two draw functions at the end
 * stop at the first empty entry, so the texts must be filled from the front without gaps.
 */
#include "pages/diagrams/benefit_sentences.h"
#include "pages/common/picture_diagram_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "calc/interest.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "calc/annuity_tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "draw/diagram/grid.h"
#include "draw/diagram/text_box.h"
#include "draw/diagram/wording.h"
#include "narratives/narrative_predicates.h"
#include "output/output_state.h"
#include "shell/numbers.h"

namespace {

// The option lists are read for indexes 0 to 8. Helpers built on this test give a neutral answer
// for another index, but several functions below index the lists by option directly and so need a
// real option.
bool valid(int i) { return i >= 0 && i < 9; }
// An index out of range gives '\0', which matches none of the letter cases, so the switches below
// fall through to their default.
char letter_of(int i) { return valid(i) ? static_cast<char>(optlist->optchar[i]) : '\0'; }
bool life_income() { return totlist->prog_num == PROGRAM_LIFE_INCOME; }
bool deductions_program() { return totlist->prog_num == PROGRAM_DEDUCTIONS; }
bool gift_annuity(int i) { return valid(i) && option_is_gift_annuity(i) != 0; }
bool remainder_trust(int i) { return valid(i) && option_is_remainder_trust(i) != 0; }
bool deferred(int i) { return valid(i) && option_is_deferred_annuity(i) != 0; }
bool rle_annuity(int i) { return valid(i) && option_is_rle_annuity(i) != 0; }
bool fixed_annuity(int i) { return valid(i) && option_pays_fixed_annuity(i) != 0; }
bool build_up() { return bldlist->complex_bldup != 0; }
bool home(int i) { return valid(i) && new66list->rle_kind[i] != 0; }
bool has_gain(int i) { return valid(i) && new60list->amount_word[i] != 0; }
int property_kind(int i) { return valid(i) ? new62list->property_type[i] : 0; }
// The totals are read in three columns, so the option is pulled into 0 to 2: option 1 reads column
// 1, while option 5 reads column 2 and -1 reads column 0.
int plan(int i) { return std::clamp(i, 0, 2); }

// The first index of totals picks the figure and the second the plan column. These five accessors
// keep the row numbers in one place.
double gross_principal(int i) { return bldlist->totals[0][plan(i)]; }
double tax_savings(int i) { return bldlist->totals[3][plan(i)]; }
double income_interest(int i) { return bldlist->totals[4][plan(i)]; }
double taxable_gift(int i) { return bldlist->totals[6][plan(i)]; }
// The stored total goes through diagram_deduction first, so texts that quote the deduction or a
// saving from it should call this and not read row 7 themselves.
double charitable_deduction(int i) { return diagram_deduction(i, bldlist->totals[7][plan(i)]); }

// `pattern` with its "%.*f" written by the shared formatter.
std::string printf_text(const char* pattern, double value, int decimals) {
  // The pattern is never passed to a printf function. Only the first "%.*f" is replaced, by its
  // four characters, and the rest is copied as it stands, so a second placeholder or a "%%" would
  // appear literally. A pattern without the placeholder comes back unchanged.
  std::string text = pattern;
  const std::size_t at = text.find("%.*f");
  return at == std::string::npos ? text : text.replace(at, 4, decimal_text(value, decimals));
}
// "%.*f" with the fewest decimals up to 4.
std::string years_text(double years) { return printf_text("%.*f years", years, decimals_needed(years, 4)); }
// Only exactly 1 is singular: 1 gives "1 year", 0 gives "0 years".
std::string count_years(int n) { return std::to_string(n) + (n == 1 ? " year" : " years"); }

// Null for an option out of range. value_at turns that null, or a year outside 0 to MAX_YEARS - 1,
// into 0, so callers can ask for a figure without testing first.
const double* slot_of(int i, int slot) { return valid(i) ? yearly_doubles(yearly_results, i, slot) : nullptr; }
double value_at(int i, int slot, int year) {
  const double* v = slot_of(i, slot);
  return v != nullptr && year >= 0 && year < MAX_YEARS ? v[year] : 0;
}
// Uses the same pv_rate that with_pv_suffix prints in the headings, so the amounts under a heading
// agree with the rate it names.
double discounted(double amount, int n) {
  return discount_value(amount, bldlist->pv_rate, static_cast<std::int16_t>(n));
}
// Reads the value at year index n and discounts it over the same n years. A year past the end of
// the table gives a remainder of 0.
double remainder_value(int i, int n) { return discounted(value_at(i, yr_value, n), n); }

const char* home_word(int i) { return home(i) ? "home" : "farm"; }
const char* use_words(int i) { return home(i) ? "live in your home" : "use your farm"; }

// pv_rate is a fraction and is shown as a percentage: 0.05 is passed on as 5. With a rate of 0 the
// heading stays plain, because the amounts are then not described as present values.
std::string with_pv_suffix(const char* heading) {
  std::string h = heading;
  if (bldlist->pv_rate != 0) h += " (present value @ " + diagram_percent(bldlist->pv_rate * 100) + ")";
  return h;
}

// Settings 1 and 3 choose the "after-tax" wording and other values give "before-tax". This picks
// the words only; the series being summed comes ready in f.shown, so the caller must supply one
// that matches.
bool after_tax_display() {
  const int d = config_header->ben_income_display;
  return d == 1 || d == 3;
}

// Writes the ages from index `from` up to but not including `to`. One life gives "age 70" and two
// give "ages 70 and 68"; three or more are joined by commas with "and" before the last. An empty
// range adds nothing.
void append_ages(std::string& out, int from, int to) {
  const int count = to - from;
  if (count <= 0) return;
  if (count == 1) {
    out += "age " + std::to_string(agelist->ages[from]);
  } else if (count == 2) {
    out += "ages " + std::to_string(agelist->ages[from]) + " and " + std::to_string(agelist->ages[from + 1]);
  } else {
    out += "age ";
    for (int k = from; k < to - 1; ++k) out += std::to_string(agelist->ages[k]) + ", ";
    out += "and " + std::to_string(agelist->ages[to - 1]);
  }
}

// The payments text of the wealth-replacement, gift-and-sale and testamentary panels.
std::string payments_text(int i, const benefit_figures& f) {
  // "Annual" and "for life" are used only for level payments without a build-up. With a build-up
  // even a fixed annuity is worded as "First year", since the amount quoted is then just the first
  // one.
  const char letter = letter_of(i);
  std::string t = fixed_annuity(i) && !build_up() ? "Annual" : "First year";
  if (letter_in(letter, pooled_fund_letters)) t += " estimated";
  t += " payments of " + diagram_money(f.first_payment);
  if (gift_annuity(i) && !build_up()) t += " for life";
  if (deferred(i)) append_start_year_phrase(t, i, f.first_year);
  if (gift_annuity(i) && !build_up()) t += ", " + diagram_money(value_at(i, yr_tax_free, f.peak_year)) + " tax-free";
  t += ".  ";
  if (!fixed_annuity(i)) t += "Payments will vary in future.  ";
  // Sums the shown series over f.years, discounted at pv_rate. Without a series the total is 0 and
  // the sentence is still written.
  const double total =
      f.shown != nullptr ? present_value_series(f.shown, static_cast<std::int16_t>(f.years), bldlist->pv_rate) : 0;
  t += std::string("\nProjected total ") + (after_tax_display() ? "after-tax" : "before-tax") + " payments of " +
       diagram_money(total) + " over " + count_years(f.years) + ".";
  return t;
}

// A gift annuity says "have" because the organization holds the gift from the start, while other
// plans say "receive" because the remainder passes to it later. Pass with_family as false when the
// caller adds the family line itself.
std::string future_text(int i, const benefit_figures& f, bool with_family) {
  std::string t = diagram_organization_name() + " projected to " + (gift_annuity(i) ? "have " : "receive ") +
                  diagram_money(remainder_value(i, f.years)) + " in " + count_years(f.years) + ".";
  if (with_family) family_benefit_line(t, i);
  return t;
}

// An option that loses its deduction gets the fixed wording and no amounts. Otherwise the saving
// is the deduction times the donor's rate: 40,000 at a rate of 0.35 gives "May save up to" 14,000.
std::string deduction_text(int i) {
  if (option_loses_deduction(i)) return no_deduction_words;
  const double d = charitable_deduction(i);
  return "Income tax deduction of " + diagram_money(d) + ".  May save up to " +
         diagram_money(donor_deduction_tax_rate() * d) + ".  ";
}

// The gain is the part of the principal above its basis: 100,000 with a basis ratio of 0.3 gives
// 70,000. A gift annuity still reports gain_total, so that is taken off: with 25,000 reported,
// 45,000 is avoided.
double gain_avoided(int i) {
  const double g = gross_principal(i) * (1 - new60list->basis_ratio[i]);
  return gift_annuity(i) ? g - optlist->gain_total[i] : g;
}

// The gain saving text; `with_saving` adds the "May save up to" sentence.
std::string gain_saving_text(int i, bool with_saving) {
  // Property without a gain, and testamentary plans, get no text at all, not even the line break.
  // Because the break leads the text, callers can append the result straight after the deduction
  // sentence.
  if (!has_gain(i) || is_testamentary_plan()) return "";
  std::string t = "\n";
  // A gift annuity and option 'b' still leave some gain to be taxed, so they say "Reduced"; other
  // options say "Pay no".
  t += gift_annuity(i) || letter_of(i) == 'b' ? "Reduced" : "Pay no";
  append_gain_tax_words(t, i);
  if (remainder_trust(i)) t += " on transfer to trust";
  t += ".  ";
  if (with_saving) t += "May save up to " + diagram_money(property_gain_tax_rate() * gain_avoided(i)) + ".  ";
  return t;
}

// The sentence shows a subtraction, but the taxable gift is read from its own stored total and not
// worked out here. All three figures must come from the same calculation for the sum to add up on
// the page.
std::string gift_tax_text(int i) {
  if (!is_gift_tax_plan()) return "";
  return "\nTaxable gift of " + diagram_money(taxable_gift(i)) + " (" + diagram_money(income_interest(i)) +
         " income value - " + diagram_money(bldlist->gift_exclusion) + " exclusion).";
}

// The first sentence belongs to option 'f', where the annuitants choose the start; the second to
// the other deferred annuities. Callers index by position, so the order must stay.
const char* const deferral_sentences[] = {
    "The annuitants may elect when to start receiving payments.  The payment amount will depend on the start "
    "date the annuitants elect.",
    "Payments start at least one year after your gift."};

// The second paragraph's opening of the standard and wealth-replacement panels.
std::string deduction_and_gain(int i, bool bargain_break) {
  // Ends with a blank line so that the payment wording starts a new block. With bargain_break the
  // text runs on in the same block, because the sale wording continues the sentence about what the
  // donor receives.
  std::string t = "You receive an income tax deduction and ";
  t += gift_annuity(i) || letter_of(i) == 'b' ? "may save" : "pay no";
  t += " capital gains tax";
  if (remainder_trust(i)) t += " on transfer to trust";
  t += bargain_break ? ".  " : ".\n\n";
  return t;
}

}  // namespace

// ---- predicates

namespace {
// Plan types count only in the life income program with estate_flag at zero. In other cases all
// the plan tests below answer false, whatever plan_type holds.
bool plan_predicates_apply() { return life_income() && totlist->estate_flag == 0; }
}  // namespace

// True for both testamentary types. is_retirement_plan_gift and is_testamentary_life_income_plan
// each accept one of the two, so at most one of them is true at a time.
std::int16_t is_testamentary_plan() {
  return plan_predicates_apply() &&
         (bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD);
}
std::int16_t is_retirement_plan_gift() {
  return plan_predicates_apply() && bldlist->plan_type == PLAN_TESTAMENTARY_IRD;
}
// Narrows the retirement plan gift to one where the retirement_plan flag is set. Without the flag
// the texts speak of "IRD property" instead.
std::int16_t is_retirement_plan_funding() { return is_retirement_plan_gift() && newlist->retirement_plan != 0; }
std::int16_t is_testamentary_life_income_plan() {
  return plan_predicates_apply() && bldlist->plan_type == PLAN_TESTAMENTARY;
}
std::int16_t is_gift_tax_plan() { return plan_predicates_apply() && bldlist->plan_type == PLAN_GIFT_TAX; }

// Adds a leading space, so the text before it must not end in one. The kinds must stay in step
// with gain_tax_title, which holds the same choices as titles; an unknown kind or option counts as
// capital gains.
void append_gain_tax_words(std::string& out, int option) {
  switch (property_kind(option)) {
    case 3: out += " ordinary gains tax"; return;
    case 2: out += " short term gains tax"; return;
    case 5: out += " gains tax"; return;
    default: out += " capital gains tax"; return;
  }
}
std::string gain_tax_title(int option) {
  switch (property_kind(option)) {
    case 3: return "Ordinary gains tax";
    case 2: return "Short term gains tax";
    case 5: return "Gains tax";
    default: return "Capital gains tax";
  }
}
std::string bypass_gain_tax_title(int option) {
  return "Bypass " + [&] {
    std::string t = gain_tax_title(option);
    // Only the first letter is lowered, giving for example "Bypass capital gains tax". The cast to
    // unsigned char is needed because tolower is undefined for negative char values.
    t[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(t[0])));
    return t;
  }();
}

// ---- phrase builders

void append_start_year_phrase(std::string& out, int option, int first_year) {
  // Option 'f' has no fixed start, so its wording is conditional on the annuitants' choice; fewer
  // than two lives gives the singular.
  if (letter_of(option) == 'f')
    out += lives_in_case(agelist) < 2 ? " if annuitant elects to start payments in "
                                      : " if annuitants elect to start payments in ";
  else
    out += " starting in ";
  // first_year counts from the base year. With yr at 2020 and first_year at 5 this writes "2025"
  // when calendar years are on or outside the life income program, and "5 years" otherwise.
  if (config_header->calendar_years || !life_income())
    out += std::to_string(bldlist->yr + first_year);
  else
    out += std::to_string(first_year) + (first_year == 1 ? " year" : " years");
}

void append_lives_term_phrase(std::string& out, int option) {
  out += " for ";
  const int n = lives_in_case(agelist);
  // Without lives the term is a plain number of years, such as " for 20 years", and no ages
  // follow. Callers that continue the sentence rely on this: they add a closing comma only when
  // there are lives.
  if (n == 0) {
    out += years_text(agelist->term_length);
    return;
  }
  const int fixed = agelist->fixed_term;
  // Two groups of lives share one age list: the first term_life ages come first in time, and the
  // rest are measured against the years. With ages 70, 45 and 42, term_life 1 and 20 years this
  // gives "life of beneficiary, age 70, then shorter of 20 years or lives of beneficiaries, ages
  // 45 and 42". The clamp keeps the split inside the list.
  if (fixed == TERM_LIVES_THEN_SHORTER) {
    const int first = std::clamp<int>(agelist->term_life, 0, n);
    out += first == 1 ? "life of beneficiary, " : "lives of beneficiaries, ";
    append_ages(out, 0, first);
    out +=
        printf_text(", then shorter of %.*f years or ", agelist->term_length, decimals_needed(agelist->term_length, 4));
    out += n - first == 1 ? "life of beneficiary, " : "lives of beneficiaries, ";
    append_ages(out, first, n);
    return;
  }
  // The years go before the lives, so the shared wording below completes all the forms. Another
  // fixed_term value adds no prefix and the phrase is for lives alone.
  if (fixed == TERM_SHORTER)
    out += printf_text("shorter of %.*f years or ", agelist->term_length, decimals_needed(agelist->term_length, 4));
  else if (fixed == TERM_LONGER)
    out += printf_text("longer of %.*f years or ", agelist->term_length, decimals_needed(agelist->term_length, 4));
  out += n == 1 ? "life of " : "lives of ";
  if (gift_annuity(option))
    out += n == 1 ? "annuitant" : "annuitants";
  else
    out += n == 1 ? "beneficiary" : "beneficiaries";
  out += ", ";
  append_ages(out, 0, n);
}

void gift_transfer_sentence(std::string& out, int option, int page_row, bool testamentary) {
  const std::string org = diagram_organization_name();
  // The lettered cases write a whole sentence and return. The others share an opening, the vehicle
  // name and an ending, put together below the switch.
  switch (letter_of(option)) {
    case 'b':
      out += "You sell property to " + org + " for less than it is worth.  " + org +
             " may then use your property immediately or sell it and use the proceeds.";
      return;
    case 'e':
    case 'h':
      out += std::string("You deed your ") + home_word(option) + " to " + org + ", but retain the right to " +
             use_words(option) + " for life.  " + org + " uses the remainder value of your " + home_word(option) +
             " to create a charitable gift annuity.";
      return;
    case 'o': out += "You make an outright gift to " + org + "."; return;
    case 'q':
      out += "You include a bequest to " + org +
             (is_retirement_plan_gift() ? " in your estate plan or beneficiary designation." : " in your estate plan.");
      return;
    case 'r':
      out += testamentary ? "Your estate transfers your " : "You deed your ";
      out += std::string(home_word(option)) + " to " + org + " subject to a life estate.";
      return;
    default: break;
  }
  // Of the options that return early, only 'r' changes its wording on `testamentary`. Here the
  // flag chooses the opening, and the plan type then tells retirement or IRD money from other
  // property.
  if (!testamentary) {
    out += "You transfer cash, securities, or other property to ";
  } else if (is_retirement_plan_gift()) {
    out +=
        is_retirement_plan_funding() ? "At death, your retirement plan funds " : "At death, your IRD property funds ";
    if (gift_annuity(option)) out += "a gift to ";
  } else {
    out += "Your estate transfers cash, securities, or other property to ";
  }
  plan_vehicle_name(out, option, page_row, true);
  // The estate tax ending needs both the flag and a matching plan type, so a caller that passes
  // false never gets it, even in a testamentary plan.
  if (testamentary && is_testamentary_life_income_plan())
    out += ", reducing your taxable estate";
  else if (testamentary && is_retirement_plan_gift())
    out += ", saving income taxes and reducing your taxable estate";
  out += ".";
}

void remainder_sentence(std::string& out, int option) {
  // Options in no_lives_letters have no term to end, so nothing is appended. A paragraph that was
  // empty stays empty and is then not drawn.
  if (letter_in(letter_of(option), no_lives_letters)) return;
  out += "When the ";
  plan_term_noun(out, option, false);
  out += " ends, ";
  plan_remainder_phrase(out, option);
  out += " passes to " + diagram_organization_name() + ".  ";
}

void retained_estate_remainder_line(std::string& out, int option) {
  // The estate runs from yr to endyr: 2020 to 2045 gives 25. The clamp stops at MAX_YEARS - 1
  // because value_at answers 0 beyond the table, and an end before the start counts as 0 years.
  const int n = std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1);
  const double pv = remainder_value(option, n);
  out += diagram_organization_name();
  if (life_income()) {
    out += " projected to receive your ";
    // The amount has two places. Without a discount rate it stands before the noun, as in "your
    // $200,000 home"; with one it follows in brackets with the rate, added after the noun is
    // written. Outside the life income program the entered principal is used instead of a
    // projection.
    if (bldlist->pv_rate == 0) out += diagram_money(pv) + " ";
  } else {
    out += " will receive your " + diagram_money(new60list->principal[option]) + " ";
  }
  out += home_word(option);
  if (life_income() && bldlist->pv_rate != 0)
    out += " (" + diagram_money(pv) + " present value @ " + diagram_percent(bldlist->pv_rate * 100) + ")";
  out += " when the retained life estate ends";
  if (life_income()) out += " in " + count_years(n);
  out += ".";
}

// ---- How It Works

how_it_works_texts how_it_works_standard(int option, int page_row) {
  how_it_works_texts t;
  const char letter = letter_of(option);
  const std::string org = diagram_organization_name();
  // In a gift tax plan the payments go to someone else, so "to you or " is dropped and the
  // sentence reads "to anyone you name".
  const char* to_you = is_gift_tax_plan() ? "" : "to you or ";
  gift_transfer_sentence(t[0], option, page_row, false);
  std::string& p = t[1];
  // Option 'q' replaces the whole paragraph further down, so it is left out here. A letter without
  // a case below keeps just this opening.
  if (letter != 'q') p = deduction_and_gain(option, letter == 'b');
  switch (letter) {
    case 'a':
    case 'u':
      term_opening_phrase(p, option);
      p += "the trust pays ";
      plan_payout_phrase(p, option);
      p += std::string(" each year ") + to_you + "to anyone you name.";
      makeup_flip_sentence(p, option);
      break;
    case 'b':
      p += is_gift_tax_plan() ? "Your designated beneficiary also receives " : "You also receive ";
      // Zero or one installment counts as a single payment; the installment wording needs at least
      // two. installment_sale_texts splits at the same count, so the two panels agree.
      if (new70list->num_installments[option] < 2)
        p += "a check from " + org + ".";
      else
        p += "payments in installments over a period of years made on a schedule worked out between you and " + org +
             ".  Typically, a portion of these payments is tax-free.";
      break;
    case 'c':
    case 'd':
    case 'e':
    case 'f':
    case 'g':
    case 'h':
      p += org + " pays a fixed amount each year " + to_you +
           "to anyone you name for life.  Typically, a portion of these payments is tax-free.  ";
      if (letter == 'c') p += "You may opt to receive a greater fixed amount for a specified number of years.  ";
      // Test 'f' before the general deferred test, so that an elective start is not described with
      // the fixed one-year rule when both apply.
      if (letter == 'f')
        p += deferral_sentences[0];
      else if (deferred(option))
        p += deferral_sentences[1];
      break;
    case 'p':
    case 'x':
      p += std::string("The fund pays your share of its income each year ") + to_you + "to anyone you name for life.";
      break;
    case 'q':
      p = "You retain full access to your bequest assets for the rest of your life.  "
          "You may modify the terms of your bequest at any time, should your wishes change.  ";
      if (is_retirement_plan_gift())
        p += std::string("When your estate is settled, the amount of taxable income reportable from your ") +
             (is_retirement_plan_funding() ? "retirement plan " : "IRD property ") +
             "and the size of your taxable estate will be reduced by the amount of your bequest.";
      else
        p += "Your estate receives an estate tax deduction equal to the amount of your bequest when your estate is "
             "settled.";
      break;
    case 'r':
      p += is_gift_tax_plan() ? "Your designated beneficiary or beneficiaries receive " : "You retain ";
      p += std::string("the right to ") + use_words(option) + " for life or a term of years" +
           (is_gift_tax_plan() ? " and are " : ".  You remain ") +
           "responsible for upkeep, taxes, and other expenses during this time.";
      break;
    default: break;
  }
  remainder_sentence(t[2], option);
  return t;
}

how_it_works_texts how_it_works_wealth_replacement(int option, int page_row) {
  how_it_works_texts t;
  gift_transfer_sentence(t[0], option, page_row, false);
  std::string& p = t[1];
  // The pieces are appended in reading order: tax benefits, term, payout, start date, trust
  // details, then wealth replacement. The full stop after the start date closes the payout
  // sentence, so additions must come after it as sentences of their own.
  p = deduction_and_gain(option, false);
  term_opening_phrase(p, option);
  p += "the ";
  plan_kind_noun(p, option);
  p += " pays ";
  plan_payout_phrase(p, option);
  p += " each year to you";
  if (deferred(option)) p += ", starting at least one year after your gift";
  p += ".";
  if (letter_of(option) == 'f') p += std::string("  ") + deferral_sentences[0];
  makeup_flip_sentence(p, option);
  wealth_replacement_sentence(p, option);
  remainder_sentence(t[2], option);
  return t;
}

namespace {
// The payment paragraph of the gift-and-sale and testamentary panels.
void payment_paragraph(std::string& p, int option, bool testamentary) {
  const char letter = letter_of(option);
  const std::string org = diagram_organization_name();
  const char* to_whom = testamentary ? " each year to anyone you name" : " each year to you or to anyone you name";
  // Appends to whatever the caller has put in the paragraph. The letter sets are tested in turn
  // and a letter in none of them adds no payment text, but the wealth replacement sentence is
  // tried for every option.
  if (letter_in(letter, remainder_trust_letters)) {
    term_opening_phrase(p, option);
    p += "the trust pays ";
    plan_payout_phrase(p, option);
    p += std::string(to_whom) + ".";
    makeup_flip_sentence(p, option);
  } else if (letter_in(letter, gift_annuity_letters)) {
    p += org + " pays a fixed amount" + to_whom + " for life.";
    if (testamentary) p += "  Typically, a portion of these payments is tax-free.";
    if (letter == 'c' && !testamentary)
      p += "  You may opt to receive a greater fixed amount for a specified number of years.";
    if (letter == 'f')
      p += std::string("  ") + deferral_sentences[0];
    else if (deferred(option))
      p += std::string("  ") + deferral_sentences[1];
  } else if (letter_in(letter, pooled_fund_letters)) {
    p += std::string("The fund pays your share of its income") + to_whom + " for life.";
  } else if (letter == 'r' && testamentary) {
    p += std::string("Your designated beneficiary or beneficiaries receive the right to ") + use_words(option) +
         " for life or a term of years and are responsible for upkeep, taxes, and other expenses during this time.";
  }
  wealth_replacement_sentence(p, option);
}
}  // namespace

how_it_works_texts how_it_works_gift_and_sale(int option, int page_row) {
  how_it_works_texts t;
  // The donor's own sale is part of this plan, so the transfer sentence is written here instead of
  // through gift_transfer_sentence.
  t[0] = std::string("You transfer ") + (has_gain(option) ? "appreciated " : "") + "property to ";
  plan_vehicle_name(t[0], option, page_row, true);
  t[0] += ".   At the same time, you sell some of the same property to generate cash for yourself.";
  t[1] = has_gain(option)
             ? "The income tax deduction earned by your gift partially or completely offsets any capital gain from "
               "your sale.\n\n"
             : "You receive an income tax deduction.\n\n";
  payment_paragraph(t[1], option, false);
  remainder_sentence(t[2], option);
  return t;
}

how_it_works_texts how_it_works_testamentary(int option, int page_row) {
  how_it_works_texts t;
  // Passing true changes "you transfer" to the estate wording and allows the estate tax ending.
  // The second paragraph starts empty, since no income tax deduction is described for these gifts.
  gift_transfer_sentence(t[0], option, page_row, true);
  payment_paragraph(t[1], option, true);
  remainder_sentence(t[2], option);
  return t;
}

// ---- Numbers

benefit_pairs numbers_texts_wealth_replacement(int option, const benefit_figures& f) {
  // Even entries are headings and each odd entry is the text for the heading before it. The
  // deduction text comes first because the gain and gift tax texts open with a line break.
  benefit_pairs p;
  p[0] = "Immediate";
  p[1] = deduction_text(option) + gain_saving_text(option, true) + gift_tax_text(option);
  p[2] = with_pv_suffix("Annual");
  p[3] = payments_text(option, f);
  p[4] = with_pv_suffix("Future");
  p[5] = future_text(option, f, true);
  return p;
}

benefit_pairs numbers_texts_gift_and_sale(int option, const benefit_figures& f) {
  // Only the immediate text differs from wealth replacement. The annual and future pairs are kept,
  // and entry 1 is overwritten at the end.
  benefit_pairs p = numbers_texts_wealth_replacement(option, f);
  const double d = charitable_deduction(option), saving = donor_deduction_tax_rate() * d;
  std::string t = "Income tax deduction of " + diagram_money(d) + ".  May save up to " + diagram_money(saving) +
                  ".  \nSale proceeds of " + diagram_money(f.sale);
  if (f.sale_cost != 0) t += " and sale costs of " + diagram_money(f.sale_cost);
  t += ".  ";
  if (has_gain(option) && !is_testamentary_plan()) {
    static const char* const words[] = {"gains", "capital gains", "short term capital gains", "ordinary capital gains"};
    const int kind = property_kind(0);
    t += std::string("Tax on ") + words[kind >= 1 && kind <= 3 ? kind : 0] + " of " + diagram_money(f.sale_tax) + ".  ";
  }
  // Net cash is the tax saving plus the proceeds, less tax and costs: 9,000 + 50,000 - 4,000 -
  // 3,000 gives 52,000. The tax is taken off even where its sentence is left out, so sale_tax must
  // be 0 when none is due.
  t += "\nNet cash of " + diagram_money(saving + f.sale - f.sale_tax - f.sale_cost) + ".";
  p[1] = t;
  return p;
}

benefit_pairs numbers_texts_testamentary(int option, const benefit_figures& f) {
  benefit_pairs p;
  const bool several = lives_in_case(agelist) >= 2;
  p[0] = "Immediate";
  p[1] = is_retirement_plan_gift() ? "Total tax savings of " + diagram_money(tax_savings(option)) + "."
                                   : "Estate tax deduction of " + diagram_money(charitable_deduction(option)) + ".";
  p[2] = with_pv_suffix("Annual");
  if (letter_of(option) == 'r') {
    std::string& t = p[3];
    t = std::string("Your designated ") + (several ? "beneficiaries receive " : "beneficiary receives ") +
        "the right to " + use_words(option);
    append_lives_term_phrase(t, option);
    // The ages end a phrase set off by commas, so a closing comma is needed before "and": "life of
    // beneficiary, age 70, and is responsible". A term in years needs none.
    if (lives_in_case(agelist) > 0) t += ",";
    t += std::string(several ? " and are " : " and is ") +
         "responsible for upkeep, taxes, and other expenses during this time.";
  } else {
    p[3] = payments_text(option, f);
  }
  p[4] = with_pv_suffix("Future");
  if (letter_of(option) == 'r')
    retained_estate_remainder_line(p[5], option);
  else
    p[5] = future_text(option, f, false);
  // Added once here for both branches, which is why future_text is called with false above.
  family_benefit_line(p[5], option);
  return p;
}

namespace {

// A bequest: the gift in the estate plan and the access kept to it.
void bequest_texts(benefit_pairs& p, int option, double principal) {
  // Fills entries 1 to 3 only. With entry 4 left empty the panel shows two pairs, and the caller
  // must already have set the "Immediate" heading.
  p[1] = "You include a bequest of ";
  if (property_kind(option) != 0) p[1] += "property worth ";
  p[1] += diagram_money(principal) +
          (is_retirement_plan_gift() ? " in your estate plan or beneficiary designation." : " in your estate plan.");
  p[2] = "Future";
  p[3] = "You retain full access to your bequest assets for the rest of your life, should you need them.  ";
  if (is_retirement_plan_gift())
    p[3] += "Total tax savings of " + diagram_money(tax_savings(option)) + ".";
  else
    p[3] += "Your estate will receive an estate tax deduction of " +
            diagram_money(principal * optlist->charity_frac[option]) +
            " when your estate is settled, which may save estate taxes.";
}

// A bargain sale: the price received, at once or in installments.
void installment_sale_texts(benefit_pairs& p, int option, const std::string& org) {
  std::string& immediate = p[1];
  const int count = new70list->num_installments[option];
  std::string t = is_gift_tax_plan() ? "Your designated beneficiary receives " : "Receive ";
  t += diagram_money(optlist->sales_price[option]);
  const char* frequency = optlist->freq_name[option] ? optlist->freq_name[option].address : "";
  if (count >= 2) {
    t += " in " + std::to_string(count);
    const double* pay =
        ibs70list->installment_payments[option] ? ibs70list->installment_payments[option].address : nullptr;
    // Missing payments count as unequal, so no amount is quoted and the null pointer is never
    // read. The comparison is exact: one payment differing by a fraction of a cent also gives the
    // "unequal" wording.
    bool equal = pay != nullptr;
    for (int k = 1; equal && k < count; ++k) equal = pay[k] == pay[0];
    if (equal)
      t += std::string(" equal ") + frequency + " installments of " + diagram_money(pay[0]);
    else
      t += std::string(" unequal ") + frequency + " installments";
  }
  t += " from " + org;
  if (count >= 2) {
    const char* date = new70list->first_installment_date[option];
    // The date is a fixed-size field that may fill its whole width without a terminator, so
    // strnlen limits the copy to the field.
    t += " starting on " + std::string(date, strnlen(date, sizeof new70list->first_installment_date[option]));
    const double value = gross_principal(option);
    // The tax-free part is the basis share of the value applied to the installments' present
    // value: a basis of 40,000 in 100,000 with 60,000 of installments gives 24,000. A zero value
    // would divide by zero, so it counts as nothing tax-free and the sentence is dropped.
    const double tax_free = value != 0 ? optlist->cost_basis[option] / value * new70list->installment_pv[option] : 0;
    if (tax_free > 0) t += ".  A total of " + diagram_money(tax_free) + " will be tax-free";
  }
  t += ".";
  // A single payment is money received now and joins the immediate text. Installments become a
  // second pair under "Future".
  if (count < 2) {
    immediate += t;
  } else {
    p[2] = "Future";
    p[3] = t;
  }
}

// A retained life estate: the use kept, and the remainder.
void retained_estate_texts(benefit_pairs& p, int option) {
  p[2] = with_pv_suffix("Annual");
  std::string& t = p[3];
  const bool several = lives_in_case(agelist) >= 2;
  if (is_gift_tax_plan())
    t = std::string("Your designated ") + (several ? "beneficiaries receive " : "beneficiary receives ");
  else
    t = "You retain ";
  t += std::string("the right to ") + use_words(option);
  append_lives_term_phrase(t, option);
  // The gift tax form runs on as one sentence about the beneficiary, while the donor's form starts
  // a new one. Both then share the same ending, so each branch must stop just before
  // "responsible".
  if (is_gift_tax_plan()) {
    if (lives_in_case(agelist) > 0) t += ",";
    t += several ? " and are " : " and is ";
  } else {
    t += ".  You remain ";
  }
  t += "responsible for upkeep, taxes, and other expenses during this time.";
  p[4] = life_income() ? with_pv_suffix("Future") : "Future";
  retained_estate_remainder_line(p[5], option);
}

// The payments of an option that pays: how much, how long, how taxed.
void payment_texts(benefit_pairs& p, int option, const benefit_figures& f) {
  const char letter = letter_of(option);
  p[2] = with_pv_suffix("Annual");
  std::string& t = p[3];
  t = fixed_annuity(option) && !build_up() ? "Annual" : "First year";
  if (letter_in(letter, pooled_fund_letters)) t += " estimated";
  t += " payments of " + diagram_money(f.first_payment);
  if (deductions_program() && letter == 'u' && optlist->unit_type[option] >= 1 && optlist->unit_type[option] <= 4)
    t += " or net income earned by trust, whichever is less";
  // The first match wins, so a deferred annuity gives its start and not its length, and 'c' gives
  // its count of payment years instead of "for life".
  if (deferred(option)) {
    append_start_year_phrase(t, option, f.first_year);
  } else if (letter == 'c') {
    const int years = optlist->term_pay[option];
    t += " for " + count_years(years);
  } else if (life_income()) {
    if (gift_annuity(option) && !build_up()) t += " for life";
  } else if (deductions_program() && fixed_annuity(option) && !build_up()) {
    append_lives_term_phrase(t, option);
  }
  const int kind = property_kind(option);
  // No tax-free amount is given for a two-life annuity funded with gain property of kind 2 or 3.
  // Other gift annuities get it in one of two forms: the yearly table figure, or the amount with
  // the years it lasts.
  if (gift_annuity(option) && !(has_gain(option) && lives_in_case(agelist) == 2 && (kind == 2 || kind == 3))) {
    if (life_income() && !build_up()) {
      t += ", " + diagram_money(value_at(option, yr_tax_free, f.peak_year)) + " tax-free";
    } else if (deductions_program() && optlist->cap_flag[option] == 0) {
      // The tax-free part lasts for the expected return period, but while a
      // gain is reported over fewer years (the donor's own life of two) the
      // amount is that of those years: more of each payment is tax-free
      // after them.
      const bool gain_ends_first =
          optlist->gain_per_year[option] >= 0.005 && optlist->gain_years[option] + 0.05 < optlist->exp_return[option];
      const double years = gain_ends_first ? optlist->gain_years[option] : optlist->exp_return[option];
      t += ", " + diagram_money(optlist->tax_free_per_year[option]) + " tax-free for the first " +
           printf_text("%.*f years", years, 1);
    }
  }
  t += ".";
  // Varying payments skipped the term phrase for fixed annuities above, so in the deductions
  // program the term is given here and is not said twice.
  if (!fixed_annuity(option)) {
    if (life_income()) {
      t += "  Payments will vary in future.";
    } else if (deductions_program()) {
      t += "  Payments will vary in future and continue";
      append_lives_term_phrase(t, option);
      t += ".";
    }
  }
  if (rle_annuity(option)) t += std::string("  You retain the right to ") + use_words(option) + " for life.";
  if (life_income()) {
    const double total =
        f.shown != nullptr ? present_value_series(f.shown, static_cast<std::int16_t>(f.years), bldlist->pv_rate) : 0;
    t += std::string("  \nProjected total ") + (after_tax_display() ? "after-tax" : "before-tax") + " payments of " +
         diagram_money(total) + " over " + count_years(f.years) + ".";
  }
}

// What the organization receives when the payments end.
void remainder_texts(benefit_pairs& p, int option, const benefit_figures& f, const std::string& org) {
  p[4] = life_income() ? with_pv_suffix("Future") : "Future";
  std::string& future = p[5];
  future = org;
  if (life_income()) {
    future += std::string(" projected to ") + (gift_annuity(option) ? "have " : "receive ") +
              diagram_money(remainder_value(option, f.years)) + " in " + count_years(f.years);
  } else {
    // Outside the life income program there is no projection, so the text names what is received
    // and what has to end first, without an amount or a number of years.
    future += std::string(" will receive ") +
              (rle_annuity(option) ? home(option) ? "your home" : "your farm" : "remaining principal") + " when " +
              (gift_annuity(option)      ? "annuity"
               : remainder_trust(option) ? "trust"
                                         : "gift term") +
              " ends";
  }
  future += ".  \nMay reduce estate taxes and costs.";
}

}  // namespace

benefit_pairs numbers_texts_standard(int option, const benefit_figures& f) {
  benefit_pairs p;
  const char letter = letter_of(option);
  const std::string org = diagram_organization_name();
  const double principal = new60list->principal[option];
  p[0] = "Immediate";
  // A bequest leaves before the deduction text, since its tax effect falls to the estate and is
  // described by bequest_texts.
  if (letter == 'q') {
    bequest_texts(p, option, principal);
    return p;
  }
  std::string& immediate = p[1];
  // The life income program quotes the deduction with its possible saving. Other programs quote
  // the amount alone, and the gain text below drops its saving sentence to match.
  if (life_income())
    immediate = deduction_text(option);
  else if (option_loses_deduction(option))
    immediate = no_deduction_words;
  else
    immediate = "Income tax deduction of " + diagram_money(deduction_in_dollars(option)) + ".  ";
  if (!rle_annuity(option)) immediate += gain_saving_text(option, life_income());
  immediate += gift_tax_text(option);
  // From here the options part by how many pairs they fill: an outright gift stops at one, a sale
  // at one or two, and the rest fill three.
  if (letter == 'o') return p;

  if (letter == 'b') {
    installment_sale_texts(p, option, org);
    return p;
  }

  if (letter == 'r') {
    retained_estate_texts(p, option);
    return p;
  }

  payment_texts(p, option, f);
  remainder_texts(p, option, f, org);
  return p;
}

// ---- drawing

void draw_benefit_pairs(const benefit_pairs& pairs, int left, int top, int width, int bottom) {
  const char* texts[6] = {};
  int count = 0;
  // An empty heading ends the panel, so an outright gift draws one pair and a bequest two. A pair
  // with a heading but no text still counts.
  for (int k = 0; k < 3 && !pairs[2 * k].empty(); ++k) {
    texts[2 * k] = pairs[2 * k].c_str();
    texts[2 * k + 1] = pairs[2 * k + 1].c_str();
    ++count;
  }
  // The panel takes the number of strings and not of pairs, hence the doubling. The pointers refer
  // to the caller's strings and hold only while `pairs` is alive and unchanged.
  draw_results_panel_above("Benefits", texts, 2 * count, left, top, width, bottom);
}

void draw_how_it_works_texts(const how_it_works_texts& paragraphs, int left, int top, int width, int bottom) {
  const char* texts[3] = {};
  int count = 0;
  // Stops at the first empty paragraph, so a third one would not appear if the second were empty.
  // When remainder_sentence adds nothing, the panel ends after two.
  for (int k = 0; k < 3 && !paragraphs[static_cast<std::size_t>(k)].empty(); ++k) {
    texts[k] = paragraphs[static_cast<std::size_t>(k)].c_str();
    ++count;
  }
  draw_how_it_works_above("How it works", texts, count, left, top, width, bottom);
}
