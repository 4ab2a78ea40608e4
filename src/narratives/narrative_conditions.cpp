/*
 * Decides whether a condition written in a narrative template holds for the current case.
 * evaluate_narrative_condition looks for the first table word that the text begins with and runs
 * its test on a context made of the option slot and the text behind the word. The tests read the
 * shared case lists, such as optlist, agelist and totlist, and the organization settings through
 * case_organization_entry. Helpers parse the remaining text as an index, a comparison, a date or a
 * set of letters; a missing operator or unreadable date is reported as a syntax error and makes
 * the condition false.
 */
#include "narratives/narrative_conditions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calc/annuity_tiers.h"
#include "calc/deduction.h"
#include "calc/disc_rate.h"
#include "calc/payment_dates.h"
#include "case/case_organization.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "config/config_text.h"
#include "narratives/narrative_predicates.h"
#include "narratives/narrative_services.h"
#include "narratives/state_table.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "shell/texts.h"

namespace {
// ---- reading the case, every index checked

char letter(const condition_context& c) { return optlist->optchar[c.slot]; }
// The codes, as the "property type" words use them: 0 cash, 1 long term, 2 short term, 3 ordinary
// income, 4 loss, 5 several parts, whose amounts stand in new63list.
int kind_of(int slot) { return new62list->property_type[slot]; }
bool gain_flag(int slot) { return new60list->amount_word[slot] != 0; }
// A bargain sale's or retained life estate's value of the property.
double sale_value(int slot) { return optlist->initial_principal[slot]; }

// Reads the number behind the word and moves c.rest past it: in "gender 2 F" it returns 2 and
// leaves the part after the 2. Tests that also need the rest call it in a statement of its own,
// because C++ does not fix the order in which the arguments of a call are evaluated.
int index_after(condition_context& c) {
  int used = 0;
  const int n = word_number(c.rest, &used);
  c.rest += used;
  return n;
}

// Texts, states and blocks have arrays of their own, while yes/no and list answers share
// new45list->answers: yesno 3 reads element 3 and list 3 reads element 103.
const char* answer_text(int n) { return narrlist->text_string[n]; }
std::string answer_state(int n) { return field_text(narrlist->text_state[n]); }
char* const* block_lines(int n) { return narrlist->text_add[n]; }
// Walks to the null pointer that ends the lines, with 32767 as the upper bound; a block without an
// array has no lines.
int block_line_count(int n) {
  char* const* lines = block_lines(n);
  int count = 0;
  if (lines != nullptr)
    while (lines[count] != nullptr && count < 32767) ++count;
  return count;
}

// op is the number comparison_operator stores: 0 for >=, 1 for <=, 2 for >, 3 for < and 4 for =,
// so the two must change together. The tolerance touches equality alone: 20.00005 equals 20 with
// it, yet is also greater than 20.
bool compare_values(double a, double b, int op, bool tolerance) {
  switch (op) {
    case 0: return a >= b;
    case 1: return a <= b;
    case 2: return a > b;
    case 3: return a < b;
    default: return tolerance ? std::fabs(a - b) < 0.0001 : a == b;
  }
}

// Reports and returns nothing; the callers go on to give the false result themselves.
void syntax_error(const char* what) {
  report_narrative_error("syntax error at line " + std::to_string(narrative.narrative_line_number) + ", " + what);
}

// What follows a comparison operator at p (blanks skipped), or null after
// the syntax error when p holds none.
const char* after_operator(const char* p, int* op) {
  const int length = comparison_operator(p, op);
  if (length == 0) {
    syntax_error("expecting < > <= >= or = sign.");
    return nullptr;
  }
  return skip_white(p + length);
}

// A count of lives: one digit after the operator.
bool compare_count(const char* text, int value, bool fallback, bool applies) {
  // Asked first, so a condition that does not apply is false without its text being read, and a
  // wrong operator in it is not reported.
  if (!applies) return false;
  const char* p = skip_white(text);
  // The word standing alone takes the caller's fallback: plain "lives" is true when the case has
  // no fixed term.
  if (*p == '\0') return fallback;
  int op = 0;
  const char* rest = after_operator(p, &op);
  // "lives >= 2" in a case of two lives gives op 0 and digit 2, and 2 >= 2 holds.
  return rest != nullptr && compare_values(value, digit_after(rest), op, false);
}

// Works like compare_count, but on a decimal number and with the equality tolerance, so "term =
// 20" also holds for a length of 20.00005.
bool compare_number(const char* text, double value, bool fallback, bool applies) {
  if (!applies) return false;
  const char* p = skip_white(text);
  if (*p == '\0') return fallback;
  int op = 0;
  const char* rest = after_operator(p, &op);
  return rest != nullptr && compare_values(value, std::strtod(rest, nullptr), op, true);
}

bool compare_gift_date(const char* text) {
  std::int16_t y = 0, m = 0, d = 0;
  // The case's own gift date is parsed before the template's text, so an unusable one is named in
  // the message and the template is not blamed for it.
  if (!parse_date(&y, &m, &d, agelist->gift_date, 0, 0, 1900)) {
    syntax_error(("invalid gift date " + field_text(agelist->gift_date) + ".").c_str());
    return false;
  }
  const char* p = skip_white(text);
  int op = 0;
  const int length = *p == '\0' ? 0 : comparison_operator(p, &op);
  if (length == 0) {
    syntax_error("expecting < > <= >= or = sign.");
    return false;
  }
  const char* date = skip_white(p + length);
  if (*date == '\0') {
    syntax_error("missing date to compare to gift date.");
    return false;
  }
  std::int16_t y2 = 0, m2 = 0, d2 = 0;
  if (!parse_date(&y2, &m2, &d2, date, ' ', 0, 1900)) {
    syntax_error("invalid date to compare to gift date.");
    return false;
  }
  // Packs a date into one number that sorts as the dates do: 18 April 2014 becomes 20140418, which
  // is above 20131231. Numbers of this size are exact in a double, so the comparison needs no
  // tolerance.
  const long a = y * 10000L + m * 100L + d, b = y2 * 10000L + m2 * 100L + d2;
  return compare_values(static_cast<double>(a), static_cast<double>(b), op, false);
}

// "length string n op m", "length block n op m", "length charhead op m": the
// operator's first character and m from the third word after "length".
bool compare_length(const char* word_start, int value, bool exists) {
  // In "length charhead > 3", second lands on the operator and third on the 3.
  const char* second = next_word(next_word(word_start));
  const char* third = next_word(second);
  int used = 0;
  const int m = word_number(third, &used);
  // Something that does not exist fails whatever the operator, "= 0" included.
  if (!exists) return false;
  switch (*second) {
    case '>': return value > m;
    case '<': return value < m;
    case '=': return value == m;
    default: return false;
  }
}

bool property_compound(int slot, int which) {
  if (kind_of(slot) != 5) return false;
  // new63list has one set of part amounts for the case, so just the kind depends on the slot. A
  // part of zero or less counts as absent, which keeps the four combinations apart: 100 long term,
  // 50 short term and no cash is combination 1 and not 0.
  const double lt = new63list->ltg_value, st = new63list->stg_value, cash = new63list->cash_amount;
  switch (which) {
    case 0: return lt > 0 && st > 0 && cash > 0;
    case 1: return lt > 0 && st > 0 && cash <= 0;
    case 2: return lt > 0 && cash > 0 && st <= 0;
    default: return st > 0 && cash > 0 && lt <= 0;
  }
}

// A gift of one kind relies on its gain flag, while a gift of several parts compares the basis and
// value of the long-term part: basis 40 and value 100 is a gain, equal amounts are none.
bool gain_long_term(int slot) {
  return (kind_of(slot) == 1 && gain_flag(slot)) || (kind_of(slot) == 5 && new63list->ltg_basis < new63list->ltg_value);
}
// Ordinary income property, kind 3, counts as short term here.
bool gain_short_term(int slot) {
  return ((kind_of(slot) == 2 || kind_of(slot) == 3) && gain_flag(slot)) ||
         (kind_of(slot) == 5 && new63list->stg_basis < new63list->stg_value);
}
// For letter b the answer comes from cost basis and value and the gain flag is not consulted;
// other letters rely on the flag.
bool gain(int slot) {
  return optlist->optchar[slot] == 'b' ? optlist->cost_basis[slot] != sale_value(slot) : gain_flag(slot);
}
// Tries slots from 0 to narrative_option_count() - 1 and stops at the first that passes; without
// options the answer is false. The test gets the loop's slot, not the one of the context.
template <class Test>
bool any_slot(Test test) {
  for (int j = 0; j < narrative_option_count(); ++j)
    if (test(j)) return true;
  return false;
}
bool any_kind(int kind) {
  return any_slot([&](int j) { return kind_of(j) == kind; });
}
// An address with lines, none of them the "<...>" of an organization never
// set up.
bool address_given(const text_list& lines) {
  bool any = false;
  for (const std::string& line : lines) {
    const std::size_t at = line.find_first_not_of(" \t");
    // One such line settles the matter, even when other lines hold text. Blanks in front of it are
    // skipped, and a line of blanks has no effect on the result.
    if (at != std::string::npos && line[at] == '<') return false;
    any = any || at != std::string::npos;
  }
  return any;
}
bool made_now(int slot) {
  const char l = optlist->optchar[slot];
  // Empty slots, comparisons and bequests are ruled out by letter first, so the qualification
  // check runs for gifts made now.
  return l != '\0' && !letter_in(l, "ksq") && option_qualification_failures(slot) == 0;
}
// Made now with its deduction: a gift annuity that is no qualified gift
// annuity still has one.
bool given_now(int slot) {
  const char l = optlist->optchar[slot];
  return l != '\0' && !letter_in(l, "ksq") && !option_loses_deduction(slot);
}

// Holds for letters l and t alone, so "non-grantor" is not the opposite of "grantor": an option
// with letter u fails both.
bool is_grantor_option(int slot, int grantor) {
  return (optlist->optchar[slot] == 'l' || optlist->optchar[slot] == 't') && optlist->grantor_flag[slot] == grantor;
}
bool flexible_optimized(int slot) { return optlist->optchar[slot] == 'f' && flexlist->use_target[slot] != 0; }
bool payment_date_undetermined(int slot) {
  char first[64] = {}, next[64] = {};
  // The dates are asked for just to learn whether they can be found; the two texts are dropped.
  return get_option_payment_dates(first, next, 0, slot) == 0;
}
// home is 1 for the "home" word and 0 for the "farm" word. The letter has to be tested too, as an
// rle_kind of 0 in some other option would otherwise pass for a farm.
bool rle_home(int slot, int home) {
  const char l = optlist->optchar[slot];
  return letter_in(l, retained_life_estate_letters) && new66list->rle_kind[slot] == home;
}
// Compares the later payments with the first, exactly. A count of 0 or 1 never enters the loop and
// gives true, which is why the "equal installments" word first asks for at least two.
bool all_installments_equal(int slot) {
  const double* payments = ibs70list->installment_payments[slot];
  const int count = new70list->num_installments[slot];
  if (payments == nullptr) return false;
  for (int k = 1; k < count; ++k)
    if (payments[k] != payments[0]) return false;
  return true;
}
// As the signing words read it: 0 is one officer, 1 is one officer with an attest line, 2 is two
// officers.
int signing_officers() { return case_organization_entry(org_info).signing_officers; }
bool ny_attest() { return case_organization_entry(org_info_60).ny_attest_line != 0; }
// Where the attest line is not allowed, setting 1 is treated as two officers. With a New York
// donor and ny_attest_line 0, "hasattest" is false and "two signing officers" is true; with a
// donor elsewhere it is the other way round.
bool attest_allowed() { return !donor_in_new_york() || ny_attest(); }

void disclosure_warning() {
  // Limited to the counting pass and to text that is not being skipped, so the later output pass
  // does not bring the message up again.
  if (!counting_pass || narrative.skip_output || !narrative.disclosure_warning) return;
  // Cleared before the message, so that a second use of the word finds the flag down and stays
  // quiet.
  narrative.disclosure_warning = 0;
  // The suppression is lifted for this message and then put back to its former value, so the rest
  // of the pass is not affected.
  const std::int16_t suppressed = output_suppressed;
  output_suppressed = 0;
  report_message(
      "You appear to be using an obsolete gift annuity agreement that does not reflect disclosure language required "
      "by Wisconsin deregulation effective 4/18/2014. Please replace the agreement template with a current one.",
      MSG_WARNING);
  output_suppressed = suppressed;
}

using C = condition_context;
// Turns an expression into a test of the context. A body of several statements is a lambda called
// at once, wrapped in an extra pair of parentheses: the preprocessor respects commas inside
// parentheses but not inside braces, so without the pair such a body could be split into several
// macro arguments.
#define TEST(body)   \
  [](C& c) -> bool { \
    (void)c;         \
    return body;     \
  }

// clang-format off
const condition_word words[] = {
    // Answers, organization texts and blocks.
    {"string", TEST(([&] { int n = index_after(c); return text_condition(answer_text(n), c.rest); })())},
    {"yesno", TEST(new45list->answers[index_after(c)] != 0)},
    {"state", TEST(([&] { int n = index_after(c); return state_in_text(answer_state(n).c_str(), skip_white(c.rest)) != 0; })())},
    {"list", TEST(([&] { int n = index_after(c); return choice_in_text(new45list->answers[100 + n], c.rest) != 0; })())},
    {"orglegalnamecontinued", TEST(text_condition(case_organization_entry(org_info_61).legal_name_2, c.rest))},
    {"orglegalname", TEST(text_condition(case_organization_entry(org_info).legal_name, c.rest))},
    {"orgsignname1", TEST(text_condition(case_organization_entry(org_info).officer_name, c.rest))},
    {"orgsigntitle1", TEST(text_condition(case_organization_entry(org_info).officer_title, c.rest))},
    {"orgsignname2", TEST(text_condition(case_organization_entry(org_info_61).officer2_name, c.rest))},
    {"orgsigntitle2", TEST(text_condition(case_organization_entry(org_info_61).officer2_title, c.rest))},
    {"orgsignname", TEST(text_condition(case_organization_entry(org_info).officer_name, c.rest))},
    {"orgsigntitle", TEST(text_condition(case_organization_entry(org_info).officer_title, c.rest))},
    {"orgaddress", TEST(address_given(case_organization_entry(org_info).address))},
    {"rateschedule", TEST(option_is_gift_annuity(c.slot) && new70list->rate_reduced[c.slot] == 1 &&
                          !is_spaces_or_tabs(field_text(new70list->rate_text[c.slot])))},
    {"orgstate", TEST(state_in_text(field_text(case_organization_entry(org_info).state).c_str(), skip_white(c.rest)) != 0)},
    {"orgtype", TEST(choice_in_text(case_organization_entry(org_info).pa_institution_type, c.rest) != 0)},
    {"governinglaw", TEST(choice_in_text(case_organization_entry(org_info).law_of_donor_state, c.rest) != 0)},
    {"formprefix", TEST(text_condition(case_organization_entry(org_info).serial_prefix, c.rest))},
    {"formsuffix", TEST(text_condition(case_organization_entry(org_info).serial_suffix, c.rest))},
    {"bequestsocietyname", TEST(text_condition(case_organization_entry(org_info_66).legacy_society, c.rest))},
    {"bequestorgname", TEST(text_condition(case_organization_entry(org_info_66).bequest_name, c.rest))},
    {"bequestlanguagespecificamount", TEST(text_condition(case_organization_entry(org_info_66).bequest_specific_amount, c.rest))},
    {"bequestlanguagespecificproperty", TEST(text_condition(case_organization_entry(org_info_66).bequest_specific_property, c.rest))},
    {"bequestlanguagecontingent", TEST(text_condition(case_organization_entry(org_info_66).bequest_contingent, c.rest))},
    {"bequestlanguageresiduary", TEST(text_condition(case_organization_entry(org_info_66).bequest_residuary, c.rest))},
    {"bequestlanguagegeneral", TEST(text_condition(case_organization_entry(org_info_66).bequest_general, c.rest))},
    {"AcceptRealEstateGA", TEST(case_organization_entry(org_info_72).accepts_real_estate != 0)},
    {"IncludeGiftMinimums", TEST(case_organization_entry(org_info_72).minimums_in_narratives != 0)},
    {"IncludeCorrectionParagraph", TEST(case_organization_entry(org_info_72).correction_all_states != 0)},
    {"MinimumGiftAdditionGA < MinimumGiftGA",
     TEST(case_organization_entry(org_info_72).min_annuity > case_organization_entry(org_info_72).min_annuity_addition)},
    {"MinimumGiftAdditionPIF < MinimumGiftPIF",
     TEST(case_organization_entry(org_info_72).min_pif_initial > case_organization_entry(org_info_72).min_pif_addition)},
    {"reinsure", TEST(choice_in_text(case_organization_entry(org_info_62).reinsurance_policy, c.rest) != 0)},
    {"block", TEST(block_line_count(index_after(c)) > 0)},
    {"length string", TEST(([&] {
       // c.rest stands right behind the matched word, so stepping back by the word's length finds
       // the start from which compare_length counts. This must happen before index_after moves
       // c.rest, and the literal must equal the table word.
       const char* start = c.rest - std::strlen("length string");
       const int n = index_after(c);
       // Counts at most 80 characters. exists is true here, so a blank answer is compared as
       // length 0 and does not fail outright.
       return compare_length(start, static_cast<int>(strnlen(answer_text(n), 80)), true);
     })())},
    {"length block", TEST(([&] {
       const char* start = c.rest - std::strlen("length block");
       const int n = index_after(c);
       // Here a missing line array does make the condition false, unlike a blank string.
       return compare_length(start, block_line_count(n), block_lines(n) != nullptr);
     })())},
    {"length charhead", TEST(([&] {
       // The length of a heading is its number of lines, not of characters.
       const text_list& heading = given_heading(case_organization_entry(charity_rec));
       return compare_length(c.rest - std::strlen("length charhead"), static_cast<int>(heading.size()),
                             !heading.empty());
     })())},
    // Gift option features.
    {"disclaimer", TEST(totlist->num_disc >= 0 && totlist->num_disc < config_header->num_disclaimers)},
    {"taxfree", TEST(annuity_has_tax_free_part(c.slot, c.args.amount) != 0)},
    {"commuted fixed term", TEST(letter(c) == 'c' && new62list->commuted_term_type[c.slot] == 0)},
    {"commuted shorter lives/term", TEST(letter(c) == 'c' && new62list->commuted_term_type[c.slot] == 1)},
    {"installments", TEST(letter(c) == 'b' && new70list->num_installments[c.slot] >= 2)},
    {"equal installments",
     TEST(letter(c) == 'b' && new70list->num_installments[c.slot] >= 2 && all_installments_equal(c.slot))},
    {"retained life estate for home", TEST(rle_home(c.slot, 1))},
    {"retained life estate for farm", TEST(rle_home(c.slot, 0))},
    {"deprec", TEST(letter(c) == 'r' && optlist->depreciable_value[c.slot] > 0)},
    {"debt", TEST(letter(c) == 'b' && optlist->mort_debt[c.slot] > 0)},
    {"sale", TEST(letter(c) == 'b' && optlist->sales_price[c.slot] > 0)},
    {"part gift", TEST(letter(c) == 'o' && optlist->part_gift[c.slot] < 1)},
    {"reduction", TEST(((kind_of(c.slot) == 2 || kind_of(c.slot) == 3) &&
                        new60list->cost_basis[c.slot] < new60list->principal[c.slot]) ||
                       (kind_of(c.slot) == 5 && new63list->stg_basis < new63list->stg_value))},
    {"birthdays", TEST(agelist->isbirth != 0)},
    {"giftdate", TEST(compare_gift_date(c.rest))},
    {"termdate", TEST(agelist->fixdate != 0)},
    {"any grantor", TEST(any_slot([](int j) { return is_grantor_option(j, 1); }))},
    {"any non-grantor", TEST(any_slot([](int j) { return is_grantor_option(j, 0); }))},
    {"grantor", TEST(is_grantor_option(c.slot, 1))},
    {"non-grantor", TEST(is_grantor_option(c.slot, 0))},
    // Option letters, frequencies, narratives and personalization.
    {"giftu", TEST(option_unitrust_kind_in(c.slot, c.rest) != 0)},
    {"first giftu", TEST(is_first_or_last_unitrust_kind(c.slot, c.rest, true) != 0)},
    {"last giftu", TEST(is_first_or_last_unitrust_kind(c.slot, c.rest, false) != 0)},
    {"any giftu", TEST(any_unitrust_kind_in(c.rest) != 0)},
    {"giftx", TEST(option_gift_letter_in(c.slot, c.rest, true) != 0)},
    {"gift", TEST(option_gift_letter_in(c.slot, c.rest, false) != 0)},
    {"first giftx", TEST(is_first_or_last_gift_letter(c.slot, c.rest, true, true) != 0)},
    {"last giftx", TEST(is_first_or_last_gift_letter(c.slot, c.rest, true, false) != 0)},
    {"first gift", TEST(is_first_or_last_gift_letter(c.slot, c.rest, false, true) != 0)},
    {"last gift", TEST(is_first_or_last_gift_letter(c.slot, c.rest, false, false) != 0)},
    {"any giftx", TEST(any_gift_letter_in(c.rest, true) != 0)},
    {"any gift", TEST(any_gift_letter_in(c.rest, false) != 0)},
    {"freq", TEST(option_frequency_in(c.slot, c.rest) != 0)},
    {"any freq", TEST(any_frequency_in(c.rest) != 0)},
    {"any narrative", TEST(any_selected_narrative_in(c.rest) != 0)},
    {"compare principal", TEST(new60list->compare_amounts != 0)},
    {"name", TEST(!is_spaces_or_tabs(field_text(totlist->name)))},
    {"by", TEST(!is_spaces_or_tabs(field_text(totlist->initials)))},
    {"date", TEST(([] {
       // The hook may be unset and its date null or blank; the condition is false in these cases.
       const char* date = output_hooks().personalization_date ? output_hooks().personalization_date() : nullptr;
       return date != nullptr && !is_spaces_or_tabs(date);
     })())},
    // Property and gain.
    {"any cash", TEST(any_slot([](int j) { return kind_of(j) == 0 || (kind_of(j) == 5 && new63list->cash_amount > 0); }))},
    // Before "gain", which it begins like.
    {"gain in gift year", TEST(annuity_gain_in_gift_year(c.slot))},
    {"annuity for another person", TEST(annuity_for_another_person(c.slot))},
    {"any gain long term", TEST(any_slot(gain_long_term))},
    {"any gain short term", TEST(any_slot(gain_short_term))},
    {"gain long term", TEST(gain_long_term(c.slot))},
    {"gain short term", TEST(gain_short_term(c.slot))},
    {"any gain", TEST(totlist->cgflag != 0)},
    {"gain", TEST(gain(c.slot))},
    {"prorata gain", TEST(gain_flag(c.slot) && optlist->prop_type[c.slot] != 1)},
    {"totgain", TEST(option_is_gift_annuity(c.slot) ? optlist->gain_total[c.slot] > 0 : gain(c.slot))},
    {"capgainexclusion = 0",
     TEST(!((letter(c) == 'e' || letter(c) == 'h') && new70list->exclusion_code[c.slot] != 0))},
    {"capgainexclusion > 0", TEST((letter(c) == 'e' || letter(c) == 'h') && new70list->exclusion_code[c.slot] != 0)},
    {"capgainexclusion = 250,000", TEST((letter(c) == 'e' || letter(c) == 'h') && new70list->exclusion_code[c.slot] == 1)},
    {"capgainexclusion = 250000", TEST((letter(c) == 'e' || letter(c) == 'h') && new70list->exclusion_code[c.slot] == 1)},
    {"capgainexclusion = 500,000", TEST((letter(c) == 'e' || letter(c) == 'h') && new70list->exclusion_code[c.slot] == 2)},
    {"capgainexclusion = 500000", TEST((letter(c) == 'e' || letter(c) == 'h') && new70list->exclusion_code[c.slot] == 2)},
    {"property type long term + short term + cash", TEST(property_compound(c.slot, 0))},
    {"property type long term + short term", TEST(property_compound(c.slot, 1))},
    {"property type long term + cash", TEST(property_compound(c.slot, 2))},
    {"property type short term + cash", TEST(property_compound(c.slot, 3))},
    {"property type multiple", TEST(kind_of(c.slot) == 5)},
    {"property type cash", TEST(kind_of(c.slot) == 0)},
    {"property type long term", TEST(kind_of(c.slot) == 1)},
    {"property type short term", TEST(kind_of(c.slot) == 2)},
    {"property type ordinary income", TEST(kind_of(c.slot) == 3)},
    {"property type loss", TEST(kind_of(c.slot) == 4)},
    {"any property type long term + short term + cash", TEST(property_compound(0, 0))},
    {"any property type long term + short term", TEST(property_compound(0, 1))},
    {"any property type long term + cash", TEST(property_compound(0, 2))},
    {"any property type short term + cash", TEST(property_compound(0, 3))},
    {"any property type multiple", TEST(any_kind(5))},
    {"any property type cash", TEST(any_kind(0))},
    {"any property type long term", TEST(any_kind(1))},
    {"any property type short term", TEST(any_kind(2))},
    {"any property type ordinary income", TEST(any_kind(3))},
    {"any property type loss", TEST(any_kind(4))},
    // Dates, discount rate, payments and lives.
    {"monthdate", TEST(!is_spaces_or_tabs(field_text(totlist->monthdate)))},
    {"discratepriorelection", TEST(rate_month_before_gift() >= 1)},
    {"prior month elected", TEST(rate_month_before_gift() >= 1)},
    {"discrateother", TEST(totlist->life_dorate == 3)},
    {"discrategiftdateknown", TEST(std::isfinite(gift_month_section_7520_rate()))},
    {"rate valued", TEST(option_valued_at_section_7520_rate(c.slot))},
    {"partial", TEST(option_has_partial_payment(c.slot) != 0)},
    {"combined", TEST(option_has_combined_payment(c.slot) != 0)},
    {"shorter lives/term", TEST(agelist->num_lives >= 1 && agelist->fixed_term == TERM_SHORTER)},
    {"longer lives/term", TEST(agelist->num_lives >= 1 && agelist->fixed_term == TERM_LONGER)},
    {"lives & shorter lives/term", TEST(agelist->fixed_term == TERM_LIVES_THEN_SHORTER)},
    {"lives", TEST(compare_count(c.rest, agelist->num_lives, agelist->fixed_term == TERM_NONE, true))},
    {"term lives", TEST(compare_count(c.rest, agelist->num_lives - agelist->term_life, false, agelist->fixed_term == TERM_LIVES_THEN_SHORTER))},
    {"non-term lives", TEST(compare_count(c.rest, agelist->term_life, false, agelist->fixed_term == TERM_LIVES_THEN_SHORTER))},
    {"term", TEST(compare_number(c.rest, agelist->term_length, agelist->num_lives == 0, agelist->fixed_term != TERM_NONE))},
    {"first option", TEST(c.args.slot == 0)},
    {"last option", TEST(c.args.slot == narrative_option_count() - 1)},
    // Calculation, edition and payment-date tests.
    {"pause", TEST(!narrative.skip_output && ask_pause(c.rest) != 0)},
    {"5% probability fails", TEST(letter(c) == 'a' && optlist->aux_factor[c.slot] > 0.05)},
    // A trust that fails its tests, which loses the deduction; a gift
    // annuity that is not a qualified one keeps it.
    {"fails qualification", TEST(option_loses_deduction(c.slot))},
    {"any fails qualification", TEST(any_slot(option_loses_deduction))},
    {"annuity not qualified", TEST(annuity_not_qualified(c.slot))},
    // A gift made now that qualifies: not a comparison (kept, sold), not a
    // bequest, not an option that fails a qualification test.
    {"made now", TEST(made_now(c.slot))},
    {"given now", TEST(given_now(c.slot))},
    // Of the letters after the word, when some are given.
    {"any made now", TEST(any_slot([&](int j) {
       // "any made now au" asks for an option with letter a or u that is made now; without
       // letters, one of any letter will do. The text is read afresh for each slot, and c.rest is
       // not moved.
       const char* letters = skip_white(c.rest);
       return made_now(j) && (*letters == '\0' || letter_in(optlist->optchar[j], letters));
     }))},
    // A gift made now whose charitable interest the section 7520 rate values.
    {"any rate valued", TEST(any_slot([](int j) { return given_now(j) && option_valued_at_section_7520_rate(j); }))},
    {"10% remainder fails",
     TEST((gift_after_july_1997() && (letter(c) == 'a' || letter(c) == 'u') && option_charitable_factor(c.slot) < 0.1) ||
          (option_is_gift_annuity(c.slot) && annuity_deduction_at_most_10pct(c.slot)))},
    {"optimize", TEST(flexible_optimized(c.slot))},
    {"any optimize", TEST(any_slot(flexible_optimized))},
    {"end method", TEST(config_43->deferred_end_of_period != 0)},
    {"mac", TEST(false)},
    {"dos", TEST(false)},
    {"windows", TEST(true)},
    {"webapp", TEST(false)},
    {"askfirstpayment", TEST(payment_date_undetermined(c.slot))},
    {"any askfirstpayment", TEST(any_slot(payment_date_undetermined))},
    // Agreements and organization settings.
    {"haspartialamount", TEST(case_organization_entry(org_info).include_partial_payment != 0)},
    {"orgrefname agreements", TEST(case_organization_entry(org_info_60).reference_name_in_agreements != 0)},
    {"orgrefname disclosures", TEST(case_organization_entry(org_info_60).reference_name_in_disclosures != 0)},
    {"hasdonorsign", TEST(case_organization_entry(org_info).donor_signature_line != 0)},
    {"hasdonorname", TEST(case_organization_entry(org_info_60).donor_name_under_signature != 0)},
    {"hasdonorssn", TEST(case_organization_entry(org_info_60).ssn_under_signature != 0)},
    {"one signing officer with attest", TEST(signing_officers() == 1 && attest_allowed())},
    {"one signing officer with or without attest",
     TEST(signing_officers() == 0 || (signing_officers() == 1 && attest_allowed()))},
    {"one signing officer", TEST(signing_officers() == 0)},
    {"two signing officers", TEST(signing_officers() == 2 || (signing_officers() == 1 && !attest_allowed()))},
    {"two signatures for charity", TEST(signing_officers() == 1 || signing_officers() == 2)},
    {"hasattest", TEST(signing_officers() == 1 && attest_allowed())},
    {"hasserialnumber", TEST(case_organization_entry(org_info).show_serial_number != 0)},
    {"hasformnumber", TEST(case_organization_entry(org_info).show_form_number != 0)},
    {"formrevisedor", TEST(false)},
    {"isflpubcoluniv", TEST(case_organization_entry(org_info_53).fl_public_college != 0)},
    {"includewidisclosure", TEST(([] {
       // The setting alone decides the result; the warning is a side effect that does not change
       // it.
       if (case_organization_entry(org_info_53).wi_disclosure == 0) return false;
       disclosure_warning();
       return true;
     })())},
    {"includecadisclosure", TEST(false)},
    {"hasgareserve", TEST(case_organization_entry(org_info_53).has_reserve_fund != 0)},
    {"hasgamanagedoutside", TEST(case_organization_entry(org_info_53).managed_externally != 0)},
    {"revoke during life", TEST(case_organization_entry(org_info_60).revoke_during_life != 0)},
    {"displayheadinglines", TEST(case_organization_entry(org_info_60).show_headings != 0)},
    {"haschardiagramlogo", TEST(!is_spaces_or_tabs(field_text(case_organization_entry(org_info_70).icon_file)))},
    {"hascharheadinglogo", TEST(!is_spaces_or_tabs(field_text(case_organization_entry(org_info_70).image_file)))},
    {"carcvcalculate", TEST(config_51->calc_rcv != 0 && totlist->life_off >= 33 && totlist->life_off <= 200)},
    {"carcvwarndate", TEST(config_51->calc_rcv != 0 && totlist->life_off < 33)},
    {"gender", TEST(([&] {
       const int n = index_after(c);
       // Passes on a single character, the first one that is not blank behind the number, so "F"
       // and "Female" ask the same.
       return life_gender_is(*skip_white(c.rest), n) != 0;
     })())},
    {"any gender blank", TEST(any_gender_blank() != 0)},
};
// clang-format on
#undef TEST
}  // namespace

// Hands out the table itself in its matching order; it has static storage, so the span stays
// valid.
std::span<const condition_word> condition_words() { return words; }

// Asks one of two things: with nothing given, whether the stored text holds more than blanks;
// otherwise whether the two texts match apart from blanks at their ends. Stored "Ann Lee  " thus
// matches given "  Ann Lee". Null on either side counts as empty.
bool text_condition(const char* stored, const char* given) {
  std::string a = stored != nullptr ? stored : "";
  std::string b = given != nullptr ? skip_white(given) : "";
  const auto trim = [](std::string& s) {
    const std::size_t end = s.find_last_not_of(" \t");
    // A text of blanks has no last character to keep and is emptied; otherwise the cut comes just
    // behind that character.
    s.erase(end == std::string::npos ? 0 : end + 1);
  };
  trim(b);
  if (b.empty()) return !is_spaces_or_tabs(a);
  a.erase(0, std::min(a.find_first_not_of(" \t"), a.size()));
  trim(a);
  return compare_text(a.c_str(), b.c_str(), 1) == 0;
}

int comparison_operator(const char* text, int* op) {
  // The two-character operators stand first, or ">=" would be taken for ">" and its "=" left in
  // front of the number.
  static const char* const operators[] = {">=", "<=", ">", "<", "="};
  const char* p = skip_white(text);
  for (int k = 0; k < 5; ++k) {
    const std::size_t n = std::strlen(operators[k]);
    if (std::strncmp(p, operators[k], n) == 0) {
      if (op) *op = k;
      // Includes the blanks skipped in front, so a caller can add it to its own pointer: "  >= 5"
      // gives 2 + 2 = 4. A match is at least 1 long, which leaves 0 free to mean no operator.
      return static_cast<int>(p - text + n);
    }
  }
  return 0;
}

bool donor_in_new_york() {
  // State answer 1 serves as the donor's state. Without narrative answers the result is false, and
  // attest_allowed then permits the attest line.
  return narrlist != nullptr && state_in_text(field_text(narrlist->text_state[1]).c_str(), "NY") != 0;
}

std::int16_t ask_pause(const char*) { return 1; }

namespace {
unsigned char first_letter(const char* text) {
  // The result indexes an array of 256, so the character goes through unsigned char; a plain char
  // above 127 can be negative.
  const unsigned char c = static_cast<unsigned char>(text[0]);
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The words by their first letter, ignoring case, in table order: a
// condition is compared only with the words it could begin with.
struct letter_index {
  std::vector<const condition_word*> words_of[256];
  letter_index() {
    // Adding in table order keeps the precedence among words that share a letter.
    for (const condition_word& word : words) words_of[first_letter(word.text)].push_back(&word);
  }
};
}  // namespace

bool evaluate_narrative_condition(const char* text, const narrative_args& args, bool* recognised) {
  if (recognised) *recognised = false;
  // Built at the first call and kept. An empty text has first letter 0, under which no word is
  // filed, so it comes back as not recognised.
  static const letter_index index;
  // The first match wins, so a longer word must stand in the table before a shorter one that it
  // begins with: "giftx" before "gift", "term lives" before "term". In the other order "giftx a"
  // would be read as "gift" followed by "x a".
  for (const condition_word* found : index.words_of[first_letter(text)]) {
    const condition_word& word = *found;
    const std::size_t n = std::strlen(word.text);
    // The length check turns away a text that ends inside the word, such as "giv" against "given
    // now".
    if (compare_text_n(text, word.text, static_cast<std::int16_t>(n), 1) != 0 || std::strlen(text) < n) continue;
    // Set before the case is looked at, so that a known word without a case is false but still
    // told apart from an unknown word.
    if (recognised) *recognised = true;
    if (!case_lists_exist()) return false;
    // The context carries two slots: c.slot has gone through narrative_slot and indexes the lists,
    // while args.slot is the caller's own number, which "first option" and "last option" compare.
    condition_context c{args, narrative_slot(args.slot), text + n};
    return word.test(c);
  }
  return false;
}
