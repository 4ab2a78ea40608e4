#include "narratives/narrative_predicates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/annuity_tax.h"
#include "calc/deduction.h"
#include "calc/disc_rate.h"
#include "calc/gift_options.h"
#include "calc/payout_solver.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "config/gift_date.h"
#include "narratives/narrative_phrases.h"
#include "narratives/narrative_services.h"
#include "shell/numbers.h"
#include "shell/texts.h"

namespace {
const char unitrust_letters[] = "rnmfg";

bool contains(const char* text, char letter, bool ignore_case) {
  if (text == nullptr || letter == '\0') return false;
  const char sought[2] = {letter, '\0'};
  return find_text(text, sought, ignore_case ? 1 : 0) >= 0;
}

char unitrust_letter(int slot) {
  const int kind = optlist->unit_type[slot];
  return kind >= 0 && kind <= 4 ? unitrust_letters[kind] : '\0';
}

bool unitrust_passes(int slot, const char* text) {
  return optlist->optchar[slot] == 'u' && contains(text, unitrust_letter(slot), false);
}

bool letter_passes(int slot, const char* text, bool fund) {
  return contains(text, fund ? optlist->anschar[slot] : optlist->optchar[slot], false);
}

bool frequency_passes(int slot, const char* text) {
  const char* name = optlist->freq_name[slot];
  if (name == nullptr || *name == '\0') return false;
  return contains(text, static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))), true);
}

template <class Test>
std::int16_t first_or_last(int slot, bool first, Test test) {
  int found = -1;
  for (int j = 0; j < narrative_option_count(); ++j) {
    if (!test(j)) continue;
    found = j;
    if (first) break;
  }
  return found >= 0 && found == slot ? 1 : 0;
}

template <class Test>
std::int16_t any_option(Test test) {
  for (int j = 0; j < narrative_option_count(); ++j)
    if (test(j)) return 1;
  return 0;
}
}  // namespace

int narrative_option_count() { return std::clamp<int>(optlist->num_options, 0, MAX_OPTIONS); }
int narrative_slot(int slot) { return std::clamp(slot, 0, MAX_OPTIONS - 1); }

std::int16_t option_unitrust_kind_in(int slot, const char* text) {
  return unitrust_passes(narrative_slot(slot), text) ? 1 : 0;
}
std::int16_t any_unitrust_kind_in(const char* text) {
  return any_option([&](int j) { return unitrust_passes(j, text); });
}
std::int16_t is_first_or_last_unitrust_kind(int slot, const char* text, bool first) {
  return first_or_last(slot, first, [&](int j) { return unitrust_passes(j, text); });
}
std::int16_t option_gift_letter_in(int slot, const char* text, bool fund) {
  return letter_passes(narrative_slot(slot), text, fund) ? 1 : 0;
}
std::int16_t any_gift_letter_in(const char* text, bool fund) {
  return any_option([&](int j) { return letter_passes(j, text, fund); });
}
std::int16_t is_first_or_last_gift_letter(int slot, const char* text, bool fund, bool first) {
  return first_or_last(slot, first, [&](int j) { return letter_passes(j, text, fund); });
}
std::int16_t option_frequency_in(int slot, const char* text) {
  return frequency_passes(narrative_slot(slot), text) ? 1 : 0;
}
std::int16_t any_frequency_in(const char* text) {
  return any_option([&](int j) {
    set_frequency_name(j);
    return frequency_passes(j, text);
  });
}

std::int16_t any_selected_narrative_in(const char* text) {
  if (totlist == nullptr || text == nullptr) return 0;
  const std::string padded = std::string(text) + ' ';
  const int count = std::clamp<int>(totlist->num_text, 0, 20);
  for (int i = 0; i < count; ++i) {
    const int entry = totlist->text_format[i];
    if (entry < 0 || entry >= static_cast<int>(narr_entry.size())) continue;
    const std::string abbrev(narr_entry[entry].abbreviation,
                             strnlen(narr_entry[entry].abbreviation, sizeof narr_entry[entry].abbreviation));
    if (find_text(padded.c_str(), (" " + abbrev + " ").c_str(), 1) >= 0) return 1;
  }
  return 0;
}

std::int16_t choice_in_text(int stored, const char* text) {
  if (text == nullptr) return 0;
  for (const char* word = skip_white(text); *word != '\0'; word = next_word(word)) {
    char* end = nullptr;
    const long value = std::strtol(word, &end, 10);
    if (end != word && value == static_cast<long>(stored) + 1) return 1;
  }
  return 0;
}

std::int16_t option_has_partial_payment(int slot) {
  slot = narrative_slot(slot);
  return option_is_gift_annuity(slot) && totlist != nullptr && totlist->pay_flag && paylist->part_flag[slot] ? 1 : 0;
}

std::int16_t option_has_combined_payment(int slot) {
  return option_has_partial_payment(slot) && new62list != nullptr && new62list->combine_partial[narrative_slot(slot)]
             ? 1
             : 0;
}

std::int16_t annuity_has_tax_free_part(int slot, double principal) {
  slot = narrative_slot(slot);
  if (!option_is_gift_annuity(slot)) return 0;
  return annuity_split_of(slot, principal).tax_free >= 0.5 ? 1 : 0;
}

std::int16_t life_gender_is(char letter, int life) {
  const bool exists = life >= 1 && life <= MAX_LIVES && life <= agelist->num_lives && new53list != nullptr;
  const int gender = exists ? new53list->gender[life - 1] : 0;
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'f': return gender == 2 ? 1 : 0;
    case 'm': return gender == 1 ? 1 : 0;
    default: return gender == 0 ? 1 : 0;
  }
}

// ---- the qualification tests and the rate election
int option_qualification_failures(int slot) {
  if (slot < 0 || slot >= MAX_OPTIONS) return 0;
  const char letter = optlist->optchar[slot];
  int fails = trust_test_failures(optlist, slot);
  if (option_is_gift_annuity(slot) && annuity_deduction_at_most_10pct(slot)) fails |= FAILS_ANNUITY_VALUE;
  if (letter == 'c' && new62list->commuted_term_type[slot] == 0) fails |= FAILS_ANNUITY_TERM;
  return fails;
}

bool option_loses_deduction(int slot) { return (option_qualification_failures(slot) & FAILS_TRUST_TESTS) != 0; }
bool annuity_not_qualified(int slot) { return (option_qualification_failures(slot) & FAILS_ANNUITY_TESTS) != 0; }

bool annuity_gain_in_gift_year(int slot) {
  if (slot < 0 || slot >= MAX_OPTIONS || !option_is_gift_annuity(slot)) return false;
  return optlist->prop_type[slot] == 1 && optlist->gain_total[slot] > 0;
}

bool annuity_for_another_person(int slot) {
  if (slot < 0 || slot >= MAX_OPTIONS || !option_is_gift_annuity(slot)) return false;
  const int lives = agelist->num_lives;
  if (new60list->amount_word[slot] != 0) {
    // 1: no annuitant is the donor; 2 or 3: one of two lives is; 4: joint
    // donors are the two annuitants; 5: the one annuitant is the donor.
    const int relation = optlist->prop_type[slot];
    return relation == 1 || (lives >= 2 && (relation == 2 || relation == 3));
  }
  // The agreement's lists, their choices stored from 0: one donor, one life:
  // list 3 (the donor, another person); one donor, two lives: list 4 (the
  // second annuitant is another person whatever the choice); two donors, one
  // life: list 5 (one of the donors, another person); two donors, two lives:
  // list 6 (the two donors, two others, the first donor and another, the two
  // donors apart, two others apart).
  const std::int16_t* answers = new45list->answers;
  const bool two_donors = answers[101] == 1;
  if (lives < 2) return answers[two_donors ? 105 : 103] == 1;
  if (!two_donors) return true;
  return answers[106] == 1 || answers[106] == 2 || answers[106] == 4;
}

int flex_described_start(int slot) {
  slot = narrative_slot(slot);
  return std::clamp(flexlist->target_start[slot] - flexlist->first_start[slot], 0, FLEX_START_YEARS - 1);
}

int flex_deduction_start(int slot) {
  slot = narrative_slot(slot);
  const int last = std::clamp(flexlist->last_start[slot] - flexlist->first_start[slot], 0, FLEX_START_YEARS - 1);
  // A start chosen to base the deduction on is the floor of every other
  // start's factor: the deduction is its own.
  if (flex_work == nullptr || flexlist->use_target[slot] != 0) return flex_described_start(slot);
  int smallest = 0;
  for (int k = 1; k <= last; ++k)
    if (flex_work[FLEX_START_YEARS * slot + k] < flex_work[FLEX_START_YEARS * slot + smallest]) smallest = k;
  return smallest;
}

bool option_valued_at_section_7520_rate(int slot) {
  if (slot < 0 || slot >= MAX_OPTIONS) return false;
  return letter_in(optlist->optchar[slot], lives_or_term_letters);
}

namespace {
// The gift's year and month: the lead trust program keeps its own date.
bool gift_year_month(int* year, int* month) {
  const bool lead = totlist->prog_num == PROGRAM_LEAD_TRUST;
  *year = lead ? totlist->leadyear : totlist->giftyear;
  *month = lead ? totlist->leadmonth : totlist->giftmonth;
  return *year > 0 && *month >= 1 && *month <= 12;
}
}  // namespace

int rate_month_before_gift() {
  int year = 0, month = 0;
  if (!gift_year_month(&year, &month)) return -1;
  // Section 7520 applies to transfers after April 30, 1989.
  const int gift = gift_month_index(year, month);
  if (gift < 1) return -1;
  const std::string text(totlist->monthdate, strnlen(totlist->monthdate, sizeof totlist->monthdate));
  int rate_month = 0, rate_year = 0;
  char extra = 0;
  if (std::sscanf(text.c_str(), " %d/%d %c", &rate_month, &rate_year, &extra) != 2) return -1;
  if (rate_month < 1 || rate_month > 12 || rate_year < 1989) return -1;
  const int back = gift - gift_month_index(rate_year, rate_month);
  if (back < 0 || back > 2 || gift - back < 1) return -1;
  return back;
}

double gift_month_section_7520_rate() {
  int year = 0, month = 0;
  if (!gift_year_month(&year, &month) || irs_rate_table == nullptr) return NAN;
  const int entry = gift_month_index(year, month) + 2;
  return entry >= 0 && entry < irs_rate_count() ? irs_rate_table[entry] : NAN;
}
