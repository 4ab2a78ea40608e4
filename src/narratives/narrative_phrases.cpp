/*
 * Turns the figures of the current case and gift option into the words of a narrative: payments,
 * tax sentences, ages, dates, durations, pronouns and blocks of answers. A writer usually resolves
 * its slot with narrative_slot, reads the shared records, builds a phrase and hands it to
 * narrative_append together with the suffix, the rest of the template line, which goes on to
 * narrative_write. Gift annuity figures come through payments_of and annuity_split_of, so amounts
 * and sentences draw on the same calculation. optlist and agelist must be filled before a writer
 * runs, and while narrative.skip_output is set the writers return without writing.
 */
#include "narratives/narrative_phrases.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "calc/annuity_tax.h"
#include "calc/annuity_tiers.h"
#include "calc/payout_solver.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "narratives/narrative_interpreter.h"
#include "narratives/narrative_predicates.h"
#include "narratives/narrative_template.h"
#include "shell/dates.h"
#include "shell/numbers.h"
#include "shell/texts.h"

namespace {
const char* const month_names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const ones[20] = {"",         "One",     "Two",     "Three",     "Four",     "Five",    "Six",
                              "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
                              "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
// Indexed by the tens digit; the first two entries stay empty because numbers under twenty come
// whole from `ones`.
const char* const tens[10] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// Writers test this before anything else, so lines being skipped cost no annuity calculation and
// cannot raise a template error.
bool skipping() { return narrative.skip_output != 0; }
const char* safe(const char* suffix) { return suffix != nullptr ? suffix : ""; }

// A negative exponent asks for decimals: -2 prints cents, 0 whole units. write_term_years uses the
// same rule to print a number of years without a dollar sign.
std::string money(double value, int exponent, bool dollar) {
  char buffer[64];
  format_number(value, buffer, 0, static_cast<std::int16_t>(exponent), dollar ? 1 : 0);
  return buffer;
}

// The part selector at the start of a suffix: 1 day, 2 month, 3 year, 0
// none; *rest the suffix after it.
int selector(const char* suffix, const char** rest) {
  static const char* const names[] = {"_DAY", "_MONTH", "_YEAR"};
  for (int k = 0; k < 3; ++k) {
    const std::size_t n = std::strlen(names[k]);
    // The length test makes sure the whole name is present, so *rest cannot point past the end of
    // a short suffix.
    if (compare_text_n(suffix, names[k], static_cast<std::int16_t>(n), 1) == 0 && std::strlen(suffix) >= n) {
      *rest = suffix + n;
      return k + 1;
    }
  }
  *rest = suffix;
  return 0;
}

// `first` is the partial first payment and matters only when payments_of is given a fraction;
// callers after the annual or regular payment pass 0.
struct annuity_payment {
  double annual = 0, per_period = 0, first = 0;
};
// A flexible annuity's are those of the start its documents describe.
annuity_payment payments_of(int slot, double principal, double fraction) {
  annuity_payment p;
  // Both calculators also hand back a label, which is dropped here; only the three amounts are
  // kept.
  const char* label = nullptr;
  if (optlist->optchar[slot] == 'f')
    calc_annuity_year_payments(slot, principal, fraction, flex_described_start(slot), &label, &p.annual, &p.per_period,
                               &p.first);
  else
    calc_annuity_payments(optlist, slot, principal, fraction, &label, &p.annual, &p.per_period, &p.first);
  return p;
}

}  // namespace

// Joins the phrase and the rest of the line into one piece while the two together stay under 256
// characters; otherwise they go out as two pieces in the same order. An empty phrase still lets
// the suffix through, which is how writers with nothing to say keep the rest of the template line.
void narrative_append(const std::string& text, const char* suffix) {
  if (skipping()) return;
  const std::string rest = safe(suffix);
  if (!text.empty() && !rest.empty() && text.size() + rest.size() < 256) {
    narrative_write((text + rest).c_str());
    return;
  }
  if (!text.empty()) narrative_write(text.c_str());
  if (!rest.empty()) narrative_write(rest.c_str());
}

// Puts commas between the values and "and" before the last: 70, 68, 65 gives "70, 68 and 65", two
// values give "70 and 68", and a count of 0 gives an empty string.
std::string format_number_list(const std::int16_t* values, int start, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) {
    if (k > 0) out += k == count - 1 ? " and " : ", ";
    out += std::to_string(values[start + k]);
  }
  return out;
}

// cents_flag wins over `exponent`: when it is set the amount is printed with two decimals whatever
// exponent was passed.
void write_amount(const char* suffix, double value, int exponent, bool cents_flag, bool dollar) {
  if (skipping()) return;
  narrative_append(money(value, cents_flag ? -2 : exponent, dollar), suffix);
}

void write_decimal(const char* suffix, double value, int most_decimals, bool years) {
  if (skipping()) return;
  std::string text = decimal_text(value, decimals_needed(value, static_cast<std::int16_t>(most_decimals)));
  // The singular is chosen from the printed text, not from the value, so the noun agrees with the
  // figure the reader sees.
  if (years) text += text == "1" ? " year" : " years";
  narrative_append(text, suffix);
}

void write_narrative_integer(const char* suffix, std::int16_t value) {
  if (skipping()) return;
  narrative_append(std::to_string(value), suffix);
}

std::string words_below_hundred(int n) {
  // Zero and negative numbers give no words, so callers can join parts without testing; above 99
  // only the last two digits are read, 120 giving "Twenty".
  if (n <= 0 || n > 99) return n > 99 ? words_below_hundred(n % 100) : "";
  if (n < 20) return ones[n];
  if (n % 10 == 0) return tens[n / 10];
  return std::string(tens[n / 10]) + "-" + ones[n % 10];
}

std::string words_below_thousand(int n) {
  if (n <= 0) return "";
  if (n < 100) return words_below_hundred(n);
  std::string out = words_below_hundred(n / 100) + " Hundred";
  if (n % 100 != 0) out += " " + words_below_hundred(n % 100);
  return out;
}

// Traced: 1995 has thousands 1 and hundreds digit 9, so it is read in hundreds as "Nineteen
// Hundred Ninety-Five"; 2005 gives "Two Thousand Five" and 12,345 "Twelve Thousand Three Hundred
// Forty-Five". Negative numbers give an empty string.
std::string amount_in_words(std::int16_t number) {
  if (number < 0) return "";
  if (number == 0) return "Zero";
  const int thousands = number / 1000 % 1000, units = number % 1000;
  // Years are read as spoken: a thousands wording only where the hundreds
  // digit is 0 (2005) or the thousands have two digits (12,345).
  if (thousands != 0 && (thousands >= 10 || units / 100 == 0)) {
    std::string out = words_below_thousand(thousands) + " Thousand";
    if (units != 0) out += " " + words_below_thousand(units);
    return out;
  }
  if (number < 100) return words_below_hundred(number);
  std::string out = words_below_hundred(number / 100) + " Hundred";
  if (number % 100 != 0) out += " " + words_below_hundred(number % 100);
  return out;
}

std::string day_ordinal(int day) {
  const char* ending = "th";
  // The days are listed one by one rather than taken from the last digit, so 11, 12 and 13 keep
  // "th".
  if (day == 1 || day == 21 || day == 31)
    ending = "st";
  else if (day == 2 || day == 22)
    ending = "nd";
  else if (day == 3 || day == 23)
    ending = "rd";
  return std::to_string(day) + ending;
}

// ---- payments
void write_annual_income(const char* suffix, bool cents_flag, int slot, double principal) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  // A gift annuity's income comes from the payment calculators; any other option pays a plain
  // percentage of the principal, so 100,000 at 5 percent gives 5,000.
  if (option_is_gift_annuity(slot))
    write_amount(suffix, payments_of(slot, principal, 0).annual, 0, cents_flag, true);
  else
    write_amount(suffix, principal * optlist->interest[slot] / 100.0, 0, cents_flag, true);
}

void write_income_per_person(const char* suffix, bool cents_flag, int slot, double principal, bool per_donor) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  // At least 1, so a case without lives does not divide by zero. With per_donor the count comes
  // from answers[101] plus one instead: an answer of 1 splits 6,000 a year into 3,000 each.
  int divisor = std::max(lives_in_case(agelist), 1);
  if (per_donor) divisor = new45list->answers[101] >= 1 ? new45list->answers[101] + 1 : 1;
  const double annual = option_is_gift_annuity(slot) ? payments_of(slot, principal, 0).annual
                                                     : principal * optlist->interest[slot] / 100.0;
  write_amount(suffix, annual / divisor, 0, cents_flag, true);
}

void write_regular_payment(const char* suffix, int slot, double principal, bool whole_dollars) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  // Only gift annuities have this payment. For other options the amount is left out, but the
  // suffix is still written so the rest of the template line is not lost.
  if (!option_is_gift_annuity(slot)) return narrative_append("", suffix);
  write_amount(suffix, payments_of(slot, principal, 0).per_period, 0, !whole_dollars, true);
}

// Reads the stored eff_rate rather than asking the payment calculators; the two writers below work
// their amounts out from it directly.
double first_rate_percent(int slot) { return optlist->eff_rate[narrative_slot(slot)]; }

void write_first_rate_income(const char* suffix, bool cents_flag, int slot, double principal) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  if (option_is_gift_annuity(slot))
    write_amount(suffix, to_cents(principal * first_rate_percent(slot) / 100.0), 0, cents_flag, true);
  else
    write_amount(suffix, principal * optlist->interest[slot] / 100.0, 0, cents_flag, true);
}

void write_first_rate_payment(const char* suffix, int slot, double principal, bool whole_dollars) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  if (!option_is_gift_annuity(slot)) return narrative_append("", suffix);
  // A missing payment count is taken as one payment a year, which also keeps the division below
  // from dividing by zero.
  const int payments = optlist->payments[slot] > 0 ? optlist->payments[slot] : 1;
  // The year's income is rounded to cents before it is divided, and the quotient is rounded again:
  // 10,000 at 5.5 percent is 550.00 a year, and twelve payments come to 45.83 each. Dividing first
  // could move the result by a cent.
  const double annual = to_cents(principal * first_rate_percent(slot) / 100.0);
  write_amount(suffix, to_cents(annual / payments), 0, !whole_dollars, true);
}

void write_partial_payment(const char* suffix, int slot, double principal, bool whole_dollars) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  if (!option_has_partial_payment(slot)) return narrative_append("", suffix);
  // This fraction is what makes payments_of fill in a partial first payment; the other writers
  // pass 0 and read a different field.
  const double fraction = first_payment_fraction(optlist, paylist, slot);
  write_amount(suffix, payments_of(slot, principal, fraction).first, 0, !whole_dollars, true);
}

annuity_split annuity_split_of(int slot, double principal) {
  // Callers often pass a slot that has already been through narrative_slot, so this relies on a
  // second pass returning the same slot.
  slot = narrative_slot(slot);
  annuity_split s;
  if (!option_is_gift_annuity(slot)) return s;
  s.annual = payments_of(slot, principal, 0).annual;
  // A flexible annuity's tax figures depend on the start year, so they are worked out for the year
  // its documents describe; for other annuities the figures stored with the option are used.
  if (optlist->optchar[slot] == 'f') {
    flex_start_taxation t;
    annuity_tax_for_start_year(&t, slot, flex_described_start(slot));
    s.ordinary = to_cents((1.0 - t.exclusion_ratio) * s.annual);
    s.gain = to_cents(t.gain_per_year);
    s.return_years = t.return_multiple;
    s.gain_years = t.gain_years;
    s.gain_total = t.gain_total;
  } else {
    s.ordinary = to_cents((1.0 - exclusion_ratio(optlist, slot)) * s.annual);
    s.gain = to_cents(optlist->gain_per_year[slot]);
    s.return_years = optlist->exp_return[slot];
    s.gain_years = optlist->gain_years[slot];
    s.gain_total = optlist->gain_total[slot];
  }
  // The excluded and tax-free parts are found by subtraction so that the rounded parts add up to
  // the annual amount. With 6,000 a year, an exclusion ratio of 0.6 and a gain of 1,000, ordinary
  // is 2,400, excluded 3,600 and tax-free 2,600.
  s.excluded = to_cents(s.annual - s.ordinary);
  s.tax_free = to_cents(s.excluded - s.gain);
  return s;
}

namespace {
std::string years_text(double years) {
  const std::string number = decimal_text(years, decimals_needed(years, 1));
  return number + (number == "1" ? " year" : " years");
}
}  // namespace

void write_annuity_tax_split(const char* suffix, int slot, double principal) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  const annuity_split s = annuity_split_of(slot, principal);
  // Other options and annuities without an annual payment get no sentence, only the suffix.
  if (!option_is_gift_annuity(slot) || s.annual <= 0) return narrative_append("", suffix);
  const auto amount = [](double x) { return money(x, -2, true); };
  // Under half a cent the excluded part would print as zero, so one plain sentence replaces the
  // split and the phrases about years are not needed.
  if (s.excluded < 0.005) return narrative_append("All of each year's payments is taxed as ordinary income.", suffix);
  // Parts that would print as zero cents are left out of the sentence. If the gain is left out,
  // the whole excluded amount is named as tax-free.
  const bool gain = s.gain >= 0.005, tax_free = s.tax_free >= 0.005;
  std::string sentence = "Of each year's payments, " + amount(s.ordinary) + " is taxed as ordinary income";
  if (gain && tax_free)
    sentence += ", " + amount(s.gain) + " as capital gain and " + amount(s.tax_free) + " is tax-free";
  else if (gain)
    sentence += " and " + amount(s.gain) + " as capital gain";
  else
    sentence += " and " + amount(s.excluded) + " is tax-free";
  // Pieces of a few words, each a formatter line of its own.
  std::vector<std::string> pieces{sentence};
  // The gain reported over fewer years than the investment comes back in:
  // its part of each payment is tax-free after that.
  if (gain && s.gain_years + 0.05 < s.return_years) {
    // With 1,000 of gain over 10 years, 2,600 tax-free and a return over 16.5 years, this says
    // "for the first 10 years of payments;" and then that 3,600 is tax-free until 16.5 years have
    // passed. The later figure is the excluded amount because the gain's share has become
    // tax-free. The 0.05 margin ignores differences too small for the one decimal printed.
    pieces.push_back("for the first " + years_text(s.gain_years) + " of payments;");
    pieces.push_back("then " + amount(s.excluded) + " is tax-free until " + years_text(s.return_years) +
                     " of payments have passed");
  } else {
    // Here a single period covers the split: the gain's years when there is gain, otherwise the
    // years in which the investment comes back.
    pieces.push_back("for the first " + years_text(gain ? s.gain_years : s.return_years) + " of payments");
  }
  // A commuted annuity's payments may end with its term; any other's go on
  // for life, all ordinary income once the investment has come back.
  if (optlist->optchar[slot] == 'c') {
    pieces.back() += ".";
  } else {
    pieces.back() += ",";
    pieces.emplace_back("and after that all of each payment is ordinary income.");
  }
  // A template line ends in a blank; so does each piece before the last.
  for (std::size_t k = 0; k + 1 < pieces.size(); ++k) narrative_write((pieces[k] + " ").c_str());
  // The last piece goes through narrative_append without a trailing blank, so the suffix, often
  // punctuation, follows it directly.
  narrative_append(pieces.back(), suffix);
}

void write_annuity_ordinary_income(const char* suffix, int slot, double principal, bool whole_dollars) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  if (!option_is_gift_annuity(slot)) return narrative_append("", suffix);
  // Taken from the same split as the sentence of write_annuity_tax_split, so the two agree when
  // cents are printed.
  write_amount(suffix, annuity_split_of(slot, principal).ordinary, 0, !whole_dollars, true);
}

void write_annuity_tax_free(const char* suffix, int slot, double principal, bool whole_dollars) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  if (!option_is_gift_annuity(slot)) return narrative_append("", suffix);
  write_amount(suffix, annuity_split_of(slot, principal).tax_free, 0, !whole_dollars, true);
}

void write_payment_timing(int slot, const char* suffix) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  const char letter = optlist->optchar[slot];
  std::string phrase;
  // Each family of options keeps its timing in a different field: `delay` for these two letters,
  // `isend` for the next two and `other_delay` for immediate annuities. An option of no family
  // leaves the phrase empty.
  if (letter == 'u' || letter == 't') {
    const int delay = optlist->delay[slot];
    phrase = std::to_string(delay) + (delay == 1 ? " month" : " months") + " to 1st payment";
  } else if (letter == 'a' || letter == 'l') {
    phrase = optlist->isend[slot] == 0 ? "at beginning" : "at end";
  } else if (option_is_immediate_annuity(slot)) {
    // Here -1 means the end of the period, 0 the beginning, 1 is worded as the range "0 to 1
    // month", and from 2 on the months are named, as in "2 months to 1st payment".
    const int delay = optlist->other_delay[slot];
    if (delay == -1)
      phrase = "at end";
    else if (delay < 1)
      phrase = "at beginning";
    else if (delay == 1)
      phrase = "0 to 1 month to 1st payment";
    else
      phrase = std::to_string(delay) + " months to 1st payment";
  }
  narrative_append(phrase, suffix);
}

namespace {
// The option names give a deferred or commuted annuity's ages as bare
// figures to fit the pages' columns ("Deferred to 70 68"); a sentence names
// them as ages ("Deferred to Ages 70 and 68").
std::string ages_in_words(const std::string& name) {
  for (const char* lead : {"Deferred to ", "Commuted at "}) {
    const std::size_t length = std::strlen(lead);
    // The lead must stand at the very start of the name; a name that has it elsewhere is returned
    // unchanged.
    if (name.compare(0, length, lead) != 0) continue;
    const char* ages = name.c_str() + length;
    int first = 0, second = 0, used = 0;
    // The check at `used` accepts the name only if nothing follows the ages. Two ages are tried
    // first: "Deferred to 70" fails here with one number read and is caught by the next test,
    // while a name with further words after the ages stays as it is.
    if (std::sscanf(ages, "%d %d%n", &first, &second, &used) == 2 && ages[used] == '\0')
      return lead + std::string("Ages ") + std::to_string(first) + " and " + std::to_string(second);
    if (std::sscanf(ages, "%d%n", &first, &used) == 1 && ages[used] == '\0')
      return lead + std::string("Age ") + std::to_string(first);
  }
  return name;
}
}  // namespace

void write_gift_type_name(const char* suffix, int slot, bool capitals) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  // This must come before the short names are read, as it sets them for the slot; either of them
  // may be null.
  set_option_type_names(slot);
  const char* const short1 = optlist->short_name1[slot];
  const char* const short2 = optlist->short_name2[slot];
  const std::string first = short1 != nullptr ? ages_in_words(short1) : "";
  const std::string second = short2 != nullptr ? ages_in_words(short2) : "";
  std::string name = first + (!first.empty() && !second.empty() ? " " : "") + second;
  // The cast to unsigned char is needed because std::toupper is undefined for negative char
  // values.
  if (capitals)
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  narrative_append(name, suffix);
}

// ---- ages, dates and lives
void write_age_list(const char* suffix, const std::int16_t* ages, int start, int count) {
  if (skipping()) return;
  narrative_append(format_number_list(ages, start, std::max(count, 0)), suffix);
}

void write_age_of_life(const char* suffix, const std::int16_t* ages, int count, int n) {
  if (skipping()) return;
  std::string phrase;
  // `n` counts from 1. A life the program could hold but the case does not have reads "n/a"; a
  // number outside 1 to MAX_LIVES leaves only the suffix.
  if (n >= 1 && n <= MAX_LIVES) phrase = count < n ? "n/a" : std::to_string(ages[n - 1]);
  narrative_append(phrase, suffix);
}

namespace {
std::string date_words(const char* text, bool words) {
  std::int16_t y = 0, m = 0, d = 0;
  // Text that does not parse as a date is returned as entered, so an odd entry still appears in
  // the narrative. `text` must not be null, since it is made into a string here.
  if (!words || !parse_date(&y, &m, &d, text, 0, 0, 1900)) return text;
  return std::string(month_names[m - 1]) + " " + std::to_string(d) + ", " + std::to_string(y);
}
std::string birth_date(int life) {
  // The length is bounded by the field size, so a birthday that fills the field without a
  // terminator is still read correctly.
  return std::string(agelist->bdays[life], strnlen(agelist->bdays[life], sizeof agelist->bdays[life]));
}
}  // namespace

void write_birthday_list(const char* suffix, bool words) {
  if (skipping()) return;
  std::string phrase;
  // Without birthdays in the case the phrase stays empty and only the suffix is written.
  if (agelist->isbirth) {
    const int count = lives_in_case(agelist);
    for (int k = 0; k < count; ++k) {
      if (k > 0) phrase += k == count - 1 ? " and " : ", ";
      phrase += date_words(birth_date(k).c_str(), words);
    }
  }
  narrative_append(phrase, suffix);
}

void date_in_words(const char* suffix, const char* date, bool words) {
  if (skipping()) return;
  suffix = safe(suffix);
  if (date == nullptr) return narrative_append("", suffix);
  const char* rest = suffix;
  // A part name at the start of the suffix belongs to the keyword, so it is cut off and only
  // `rest` is written after the phrase. With words on, "_YEAR." for 1940 gives "Nineteen Hundred
  // Forty.".
  const int part = selector(suffix, &rest);
  std::int16_t y = 0, m = 0, d = 0;
  const bool valid = parse_date(&y, &m, &d, date, 0, 0, 1900) != 0;
  std::string phrase;
  // An unreadable date leaves a single part empty, while the whole date falls back to the text as
  // entered through date_words.
  switch (part) {
    case 1:
      if (valid) phrase = words ? day_ordinal(d) : std::to_string(d);
      break;
    case 2:
      if (valid) phrase = words ? month_names[m - 1] : std::to_string(m);
      break;
    case 3:
      if (valid) phrase = words ? amount_in_words(y) : std::to_string(y);
      break;
    default: phrase = date_words(date, words);
  }
  narrative_append(phrase, rest);
}

void write_birthday_of_life(const char* suffix, int n, bool words) {
  if (skipping()) return;
  suffix = safe(suffix);
  if (n < 1 || n > MAX_LIVES || n > lives_in_case(agelist)) {
    const char* rest = suffix;
    const int part = selector(suffix, &rest);
    narrative_append(n >= 1 && n <= MAX_LIVES ? "n/a" : "", part >= 2 ? rest : suffix);
    return;
  }
  const std::string date = birth_date(n - 1);
  date_in_words(suffix, agelist->isbirth ? date.c_str() : nullptr, words);
}

void write_month_year(const char* suffix, const char* month_year, bool words) {
  if (skipping()) return;
  suffix = safe(suffix);
  const std::string text = month_year != nullptr ? month_year : "";
  if (text.empty()) return narrative_append("", suffix);
  int month = 0, year = 0;
  bool valid = false;
  // Only text that begins with a digit is read as month and year; anything else stays invalid and
  // is written as entered unless a part of it is asked for.
  if (std::isdigit(static_cast<unsigned char>(text[0]))) {
    char* end = nullptr;
    month = static_cast<int>(std::strtol(text.c_str(), &end, 10));
    // The test for the end of the text is needed because strchr also finds the terminating null,
    // which would let a lone month pass as having a separator.
    if (*end != '\0' && std::strchr("/,-.", *end) != nullptr) {
      const char* y = end + 1;
      char* y_end = nullptr;
      year = static_cast<int>(std::strtol(y, &y_end, 10));
      if (y_end != y && *y_end == '\0') {
        // Two-digit years are placed in the 1900s: "6/45" becomes month 6, year 1945 and reads
        // "June 1945" when words are wanted. A year must have digits and nothing after it, and
        // must end up between 1850 and 2150.
        if (year >= 1 && year <= 99) year += 1900;
        valid = month >= 1 && month <= 12 && year >= 1850 && year <= 2150;
      }
    }
  }
  const char* rest = suffix;
  const int part = selector(suffix, &rest);
  std::string phrase;
  if (part == 2) {
    if (valid) phrase = words ? month_names[month - 1] : std::to_string(month);
  } else if (part == 3) {
    if (valid) phrase = words ? amount_in_words(static_cast<std::int16_t>(year)) : std::to_string(year);
  } else {
    // A month and year have no day, so a "_DAY" suffix is not taken as a part: it is kept and the
    // whole value is written before it.
    rest = suffix;
    phrase = words && valid ? std::string(month_names[month - 1]) + " " + std::to_string(year) : text;
  }
  if (part == 1) rest = suffix;
  narrative_append(phrase, rest);
}

// The trailing blank is part of the piece because callers write the ages straight after it.
void write_individuals_age(int count) {
  if (skipping()) return;
  narrative_write(count < 2 ? "an individual, age " : "individuals, ages ");
}

void write_lifetimes(int count, bool comma) {
  if (skipping()) return;
  std::string piece = count < 2 ? "the individual's lifetime" : "their lifetimes";
  piece += comma ? ", " : " ";
  narrative_write(piece.c_str());
}

void write_term_years(const char* suffix) {
  if (skipping()) return;
  const double term = agelist->term_length;
  // Up to four decimals are shown, and only as many as the term needs, so 10.5 keeps one and 20
  // none. The added blank is part of the text compared with "1 " below to choose the singular.
  const std::string piece = money(term, -decimals_needed(term, 4), false) + " ";
  narrative_write(piece.c_str());
  narrative_write(((piece == "1 " ? "year" : "years") + std::string(safe(suffix))).c_str());
}

// `life` counts from 0 and is held to the two lives an annuity stores. For a flexible annuity the
// stored age is moved by the distance between the described start and the option's year offset: 65
// with start 5 and offset 2 gives 68.
std::int16_t first_payment_age(int slot, int life) {
  slot = narrative_slot(slot);
  life = std::clamp(life, 0, 1);
  // Worked out by the annuity start screen; a case read from a file has
  // only the ages it stores.
  if (optlist->optchar[slot] == 'f')
    return static_cast<std::int16_t>(optlist->ages_deferred[slot][life] + flex_described_start(slot) -
                                     flex_year_offset(slot));
  // Zero stands for an age not worked out, and then the stored deferred age is used.
  const std::int16_t worked = option_work != nullptr ? option_work->first_payment_ages[slot][life] : 0;
  return worked != 0 ? worked : optlist->ages_deferred[slot][life];
}

void write_duration(int slot, const char* suffix, bool generic) {
  if (skipping()) return;
  slot = narrative_slot(slot);
  const int lives = lives_in_case(agelist);
  const int kind = agelist->fixed_term;
  const std::int16_t* ages = agelist->ages;
  // `generic` turns off both the "by" wording of an 'r' option and the gift annuity wording
  // further down.
  const char* to = !generic && optlist->optchar[slot] == 'r' ? "by " : "to ";
  // A lead trust pays the organization: the lives only measure its term, and
  // nobody is paid "to" or "for the benefit of".
  const bool lead = optlist->optchar[slot] == 'l' || optlist->optchar[slot] == 't';
  // A lead trust with a lives-then-shorter term is not handled here; it runs on to the last branch
  // and gets the general wording.
  if (lead && (kind == TERM_NONE || kind == TERM_LONGER || kind == TERM_SHORTER)) {
    if (lives == 0) {
      narrative_write("for a fixed term of ");
      write_term_years(suffix);
      return;
    }
    narrative_write(kind == TERM_NONE ? "for " : kind == TERM_SHORTER ? "for the shorter of " : "for the longer of ");
    narrative_write(lives < 2 ? "the lifetime of " : "the lifetimes of ");
    write_individuals_age(lives);
    if (kind == TERM_NONE) {
      narrative_append(format_number_list(ages, 0, lives), suffix);
      return;
    }
    narrative_write((format_number_list(ages, 0, lives) + ", ").c_str());
    narrative_write("or ");
    write_term_years(suffix);
    return;
  }
  if (!generic && option_is_gift_annuity(slot)) {
    // A gift annuity is paid over one or two lives (section 514(c)(5)).
    narrative_write(lives < 2 ? "for the life of an annuitant, " : "for the lives of two annuitants, ");
    narrative_write(lives < 2 ? "age " : "ages ");
    if (option_is_deferred_annuity(slot)) {
      // Both starting ages are computed even for one life; the list below is held to the two
      // entries of this array, however many lives the case has.
      std::int16_t starting[2] = {first_payment_age(slot, 0), first_payment_age(slot, 1)};
      narrative_write((format_number_list(ages, 0, lives) + ", ").c_str());
      narrative_write(lives < 2 ? "with payments starting at age " : "with payments starting at ages ");
      narrative_append(format_number_list(starting, 0, std::min(lives, 2)), suffix);
    } else {
      narrative_append(format_number_list(ages, 0, lives), suffix);
    }
  } else if (kind == TERM_NONE) {
    narrative_write(lives < 2 ? "for the life of an individual, age " : "for the lives of individuals, ages ");
    narrative_append(format_number_list(ages, 0, lives), suffix);
  } else if (lives == 0) {
    narrative_write(to);
    narrative_write("an individual for a fixed term of ");
    write_term_years(suffix);
  } else if (kind == TERM_LONGER || kind == TERM_SHORTER) {
    // With two lives aged 70 and 68 and a 20-year term, the pieces join to "to individuals, ages
    // 70 and 68, for the shorter of their lifetimes or 20 years".
    narrative_write(to);
    write_individuals_age(lives);
    narrative_write((format_number_list(ages, 0, lives) + ", ").c_str());
    narrative_write(kind == TERM_SHORTER ? "for the shorter of " : "for the longer of ");
    write_lifetimes(lives, false);
    narrative_write("or ");
    write_term_years(suffix);
  } else if (kind == TERM_LIVES_THEN_SHORTER) {
    // term_life is the number of lives paid first, held within the lives of the case so that both
    // age lists stay in range. With 1 of 3 lives aged 70, 45 and 43: "to an individual, age 70,
    // for the individual's lifetime, then to individuals, ages 45 and 43, for the shorter of their
    // lifetimes or 20 years".
    const int first = std::clamp<int>(agelist->term_life, 0, lives);
    narrative_write("to ");
    write_individuals_age(first);
    narrative_write((format_number_list(ages, 0, first) + ", ").c_str());
    narrative_write("for ");
    write_lifetimes(first, true);
    narrative_write("then to ");
    write_individuals_age(lives - first);
    narrative_write((format_number_list(ages, first, lives - first) + ", ").c_str());
    narrative_write("for the shorter of ");
    write_lifetimes(lives - first, false);
    narrative_write("or ");
    write_term_years(suffix);
  }
}

// ---- gender words
std::string gender_word(int life, int kind, bool capital) {
  // The three tables share one layout, a row for each kind and a column for small or capital first
  // letter, so a new kind needs a row in all of them.
  static const char* const male[5][2] = {
      {"male", "Male"}, {"he", "He"}, {"his", "His"}, {"him", "Him"}, {"his", "His"}};
  static const char* const female[5][2] = {
      {"female", "Female"}, {"she", "She"}, {"her", "Her"}, {"her", "Her"}, {"hers", "Hers"}};
  static const char* const either[5][2] = {
      {"n/a", "N/A"}, {"he/she", "He/she"}, {"his/her", "His/her"}, {"him/her", "Him/her"}, {"his/hers", "His/hers"}};
  // A kind outside 1 to 4 falls to row 0, the words "male" and "female".
  const int k = kind >= 1 && kind <= 4 ? kind : 0;
  const int c = capital ? 1 : 0;
  // `life` counts from 1. These tests come before the gender is read, so an absent life or missing
  // record gets the paired form, such as "he/she", as does a gender other than 1 or 2.
  const bool exists = life >= 1 && life <= MAX_LIVES && life <= lives_in_case(agelist) && new53list != nullptr;
  const int gender = exists ? new53list->gender[life - 1] : 0;
  if (gender == 1) return male[k][c];
  if (gender == 2) return female[k][c];
  return either[k][c];
}

void write_gender_word(const char* suffix, int life, int kind, bool capital) {
  if (skipping()) return;
  narrative_append(gender_word(life, kind, capital), suffix);
}

// ---- lists of lines and answer blocks
void write_line_list(const char* const* lines, const char* suffix, bool comma, bool breaks) {
  // The list ends at a null pointer. An empty or missing list writes nothing at all, not even the
  // suffix.
  if (skipping() || lines == nullptr || lines[0] == nullptr) return;
  for (int k = 0; lines[k] != nullptr; ++k) {
    const bool last = lines[k + 1] == nullptr;
    if (breaks) {
      narrative_write(lines[k]);
      // In this mode each line is followed by a break directive, and neither the commas nor the
      // suffix are written.
      narrative_write(".br");
    } else if (last) {
      narrative_append(lines[k], suffix);
    } else {
      narrative_write((std::string(lines[k]) + (comma ? ", " : " ")).c_str());
    }
  }
}

namespace {
char* const* answer_block(int n) {
  // Without narrative records the block is null, which the callers treat as nothing to write.
  return narrlist != nullptr ? static_cast<char* const*>(narrlist->text_add[n]) : nullptr;
}
}  // namespace

void write_text_block(const char* word, bool comma) {
  if (skipping()) return;
  int used = 0;
  // `used` is the length of the block number at the start of the word; what follows it is the
  // suffix for the last line of the block.
  const int n = word_number(word, &used);
  write_line_list(answer_block(n), word + used, comma, false);
}

void write_part_text_block(const char* word, bool comma) {
  if (skipping()) return;
  int used = 0, n = 0;
  bool ok = true;
  const int first = block_position(word, &used, &n, &ok);
  if (!ok)
    report_narrative_error("line " + std::to_string(narrative.narrative_line_number) +
                           " not in correct BLOCKx,y format.");
  char* const* lines = answer_block(n);
  if (lines == nullptr) return;
  // Counting the lines first keeps `lines + first` within the list; a start at or past its end
  // writes nothing, suffix included.
  int count = 0;
  while (lines[count] != nullptr) ++count;
  if (first >= count) return;
  write_line_list(lines + first, word + used, comma, false);
}

void write_form_block(const char* word) {
  if (skipping()) return;
  int used = 0;
  const int n = word_number(word, &used);
  char* const* lines = answer_block(n);
  if (lines == nullptr) return;
  // The words of the template line after the keyword word, one per line.
  const char* next = next_word(word + used);
  // The answer lines set the pace: each is paired with the next word of the template line, or with
  // .RCOL once the words run out. Words left over after the last answer are not written.
  for (int k = 0; lines[k] != nullptr; ++k) {
    narrative_write(lines[k]);
    if (*next == '\0') {
      narrative_write(".RCOL");
      continue;
    }
    const char* end = word_end(next);
    narrative_write(std::string(next, end + 1).c_str());
    next = next_word(next);
  }
}

void write_escaped_answer(const char* word) {
  if (skipping() || narrlist == nullptr) return;
  int used = 0;
  const int n = word_number(word, &used);
  // At most 80 characters are read, so an answer that fills its field without a terminator is
  // still handled.
  const std::string answer(narrlist->text_string[n], strnlen(narrlist->text_string[n], 80));
  narrative_write((".ESCAPE " + answer).c_str());
}

// Writes the text word by word so that no piece exceeds a template line. `suffix` goes only with
// the last word; an empty text still writes it, a null text writes nothing.
void write_bequest_text(const char* text, const char* suffix, bool replace) {
  if (skipping() || text == nullptr) return;
  const std::string all(text, strnlen(text, 1024));
  std::size_t at = 0;
  const std::string marker = "<BEQUESTORGNAME>";
  while (true) {
    // A word and the blanks after it, cut at the length of a template line.
    std::size_t end = all.find_first_of(" \t", at);
    end = end == std::string::npos ? all.size() : all.find_first_not_of(" \t", end);
    if (end == std::string::npos) end = all.size();
    std::string word = all.substr(at, std::min<std::size_t>(end - at, template_read_limit));
    // Blanks belong to the word before them, so trailing blanks do not produce an extra empty word
    // and the suffix is written once.
    const bool last = end >= all.size();
    const std::size_t found = replace ? word.find(marker) : std::string::npos;
    if (found != std::string::npos) {
      // With no organization chosen, or a number outside the list, the marker is replaced by
      // nothing and the text around it stays.
      const std::int16_t org = totlist != nullptr ? totlist->head_save : -1;
      const std::string name =
          org >= 0 && org < static_cast<int>(org_info_66.size())
              ? std::string(org_info_66[org].bequest_name, strnlen(org_info_66[org].bequest_name, 256))
              : std::string();
      const std::string rebuilt = word.substr(0, found) + name + word.substr(found + marker.size());
      // The name may hold blanks, so the rebuilt word is split again: a marker followed by ", "
      // and the name "City Library" goes out as "City " and "Library, ". Passing false stops a
      // name that contains the marker from being replaced without end.
      write_bequest_text(rebuilt.c_str(), last ? suffix : "", false);
    } else if (last) {
      narrative_append(word, suffix);
    } else {
      narrative_write(word.c_str());
    }
    if (last) return;
    at = end;
  }
}
