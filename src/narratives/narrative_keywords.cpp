/*
 * Recognizes the keyword at the head of a piece of template text and writes the figure, name or
 * phrase it stands for, mostly followed by the rest of the line. run_narrative_keyword packs the
 * run's arguments into a word_context and searches two tables in turn; the first entry whose name
 * begins the text and whose family holds is run. Table order therefore matters: a longer name must
 * stand before a shorter one that begins it. Most routines compute from the global case lists and
 * end in a few shared writers, which leave out a value that is not finite. In a skipped branch a
 * keyword is still recognized, but only the margin words act.
 */
#include "narratives/narrative_keywords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "calc/annuity_tax.h"
#include "calc/annuity_tiers.h"
#include "calc/deduction.h"
#include "calc/payment_dates.h"
#include "calc/payout_solver.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_organization.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "config/config_text.h"
#include "narratives/narrative_phrases.h"
#include "narratives/narrative_predicates.h"
#include "narratives/state_table.h"
#include "output/output_hooks.h"
#include "output/page_frame.h"
#include "output/text_format.h"
#include "shell/numbers.h"
#include "shell/texts.h"

// One set of hooks for the whole program, created at the first call. The hooks are optional:
// schedule and tax_tiers test their hook before calling it, and a keyword whose hook is not set
// writes nothing.
narrative_table_hooks& narrative_tables() {
  static narrative_table_hooks hooks;
  return hooks;
}

namespace {
// ---- what a keyword sees
struct word_context {
  // A reference, so a context must not outlive the call of run_narrative_keyword that built it.
  const narrative_args& args;
  int slot;          // kept within 0 to 8
  // A copy of args.amount. Bargain sale routines mostly take the option's initial principal
  // through sale_value instead.
  double amount;     // the option amount of the run
  // money looks only for '2' and money_cents only for '0'; a modifier a writer does not look for
  // changes nothing there.
  char modifier;     // '2', '0' or 0
  // Points into the caller's text. try_table sets it just past the name, and a routine that reads
  // a number or a position moves it on before writing, or those characters would be printed after
  // the value.
  const char* rest;  // the text right after the keyword
  // The table's spelling, not the template's. date reads its first letter and schedule hands it
  // on, so routines shared by several keywords can tell them apart.
  const char* name;  // the keyword itself
};

using word_routine = void (*)(word_context& c);

// When a keyword exists at all. family_holds tests the condition against the option of the run; a
// keyword whose family fails is treated as if its entry were not in the table.
enum family : std::uint8_t { ALWAYS, FIXED_TERM_3, GENDER, DEFERRED, PARTIAL, FLEXIBLE, FLIP };

// One keyword. The name is compared as a prefix, so GAINTAXTYPE must come before GAINTAX, and
// GAINTAX before GAIN; the other way round GAIN would take the word and "TAXTYPE" would be printed
// after the amount.
struct keyword_entry {
  const char* name;
  word_routine run;
  // Left out for most entries: the keyword is then open to every option, and its routine must cope
  // with options that lack the figure, often by writing 0.
  family kind = ALWAYS;
  // Left false, the keyword is consumed without running its routine while skip_output is set.
  bool while_skipping = false;  // the margin words act in skipped branches too
};

bool skipping() { return narrative.skip_output != 0; }

// The number written right after a keyword; the rest moves past it.
int number_after(word_context& c) {
  // word_number reports how many characters it took. Callers store the answer in a statement of
  // its own before passing c.rest on: the order in which arguments are evaluated is not fixed, so
  // a call inside the argument list could pass c.rest as it was before the move.
  int used = 0;
  const int n = word_number(c.rest, &used);
  c.rest += used;
  return n;
}

// ---- the writers by format
void text(word_context& c, const std::string& value) { narrative_append(value, c.rest); }
void money(word_context& c, double value) {
  // Figures with a zero divisor arrive here as NaN after further arithmetic, so this one test
  // covers the whole formula behind a keyword. The rest of the line is still written.
  if (!std::isfinite(value)) return narrative_append("", c.rest);
  // The third argument is the power of ten to round to: 0 is whole units, where money_cents passes
  // -2 for cents.
  write_amount(c.rest, value, 0, c.modifier == '2', true);
}
// Cents unless the line carries the '0' modifier.
void money_cents(word_context& c, double value) {
  if (!std::isfinite(value)) return narrative_append("", c.rest);
  // Only the annual gain keywords come this way, since payments are stated to the cent; most other
  // amounts go through money.
  write_amount(c.rest, value, c.modifier == '0' ? 0 : -2, false, true);
}
void number(word_context& c, double value, int decimals, bool years = false) {
  // percent relies on this test too: a NaN or infinite fraction stays so when multiplied by 100.
  if (!std::isfinite(value)) return narrative_append("", c.rest);
  write_decimal(c.rest, value, decimals, years);
}
// Takes a fraction: 0.055 with two decimals is handed on as 5.5. Rates already kept as
// percentages, such as optlist->interest, must go to number instead.
void percent(word_context& c, double fraction, int decimals) { number(c, fraction * 100, decimals); }
// The value is narrowed to 16 bits, so it must lie within -32768 to 32767; counts and years do.
void integer(word_context& c, int value) { write_narrative_integer(c.rest, static_cast<std::int16_t>(value)); }
// The letter tested comes from the table through c.name, so a keyword typed in lower case gives
// the same form. A new date keyword that begins with W gets its date in words without further
// code.
void date(word_context& c, const char* value) {
  // Keywords that begin with 'W' write the date in words.
  date_in_words(c.rest, value, c.name[0] == 'W' || c.name[0] == 'w');
}
void lines(word_context& c, const text_list& list, bool comma, bool breaks) {
  // write_line_list takes an array ended by a null pointer. The pointers borrow the strings of the
  // list, so the array may be used only while the list is unchanged; here it is gone when the call
  // returns.
  std::vector<const char*> pointers;
  for (const std::string& line : list) pointers.push_back(line.c_str());
  pointers.push_back(nullptr);
  write_line_list(pointers.data(), c.rest, comma, breaks);
}
// A quotient whose divisor is 0 has no value: the keyword writes only the
// rest of its line, never "inf" or "nan".
double quotient(double a, double b) { return b != 0 ? a / b : NAN; }

// ---- the figures of the option (all of the slot of the run)
char letter(const word_context& c) { return optlist->optchar[c.slot]; }
// The kinds as used below: 0 cash, 1 long-term, 2 short-term, 3 ordinary income, 4 capital loss, 5
// a mixture. The parts of a mixture stand in new63list, which has no slot index, so options of
// kind 5 share them.
int property_kind(const word_context& c) { return new62list->property_type[c.slot]; }
double factor(const word_context& c) { return optlist->charity_frac[c.slot]; }
// A share of the option's amount, not an amount: 0.6 on 100,000 makes NONCHAR 60,000 and %NONCHAR
// 60. It differs from deductible only in the last argument of deduction_fraction.
double non_charitable(const word_context& c) { return deduction_fraction(factor(c), optlist, c.slot, 5); }
double deductible(const word_context& c) { return deduction_fraction(factor(c), optlist, c.slot, 11); }
// Splits a gain that is already figured. The value of the property is split by principal_part and
// its basis by basis_part.
double long_term(const word_context& c, double x) { return long_term_gain_part(x, c.slot); }
double short_term(const word_context& c, double x) { return short_term_gain_part(x, c.slot); }
// The basis of the property given. Bargain sale formulas read their basis from optlist through
// sale_basis; the two come from different records and should not be exchanged.
double property_basis(const word_context& c) { return new60list->cost_basis[c.slot]; }
bool rle_annuity(const word_context& c) { return option_is_rle_annuity(c.slot) != 0; }

// The amount's part by property kind: 0 cash, 1 long-term, 2 short-term.
double principal_part(const word_context& c, int k) {
  // With kind 1 and an amount of 100,000, k = 1 answers 100,000 and the other two parts 0. Kind 4
  // and unknown kinds answer 0 for every k.
  const double a = c.amount;
  switch (property_kind(c)) {
    case 0: return k == 0 ? a : 0;
    case 1: return k == 1 ? a : 0;
    case 2:
    case 3: return k == 2 ? a : 0;
    // A mixture takes its typed parts and ignores the amount of the run. Cash of 10,000, long-term
    // 60,000 and short-term 30,000 are answered for k = 0, 1 and 2.
    case 5: return k == 0 ? new63list->cash_amount : k == 1 ? new63list->ltg_value : new63list->stg_value;
    default: return 0;
  }
}
double basis_part(const word_context& c, int k) {
  // Call it with k = 1 for long-term or 2 for short-term only. Any value but 1 is taken as
  // short-term, so asking for cash with 0 would answer the short-term basis.
  const int kind = property_kind(c);
  if (k == 1) return kind == 1 ? property_basis(c) : kind == 5 ? new63list->ltg_basis : 0;
  return kind == 2 || kind == 3 ? property_basis(c) : kind == 5 ? new63list->stg_basis : 0;
}

// Bargain sale figures: value, basis, price, debt and the proceeds (the
// present value of the installments of an installment sale, else the price).
double sale_value(const word_context& c) { return optlist->initial_principal[c.slot]; }
double sale_basis(const word_context& c) { return optlist->cost_basis[c.slot]; }
double sale_debt(const word_context& c) { return optlist->mort_debt[c.slot]; }
// Answers 0 for options other than 'b', so the tests for installments need not check the option's
// letter themselves. A count of 1 is treated as a sale paid at once: the schedule and the sums
// start at 2.
int installment_count(const word_context& c) { return letter(c) == 'b' ? new70list->num_installments[c.slot] : 0; }
// The price: of an installment sale, the sum of its installments (the
// price typed for a sale paid at once is not used then).
double sale_price(const word_context& c) {
  // The list of payments may be null; the typed price is answered then, as it is with fewer than
  // two installments. Three installments of 10,000 give a price of 30,000 whatever price was
  // typed.
  const double* payments = ibs70list->installment_payments[c.slot];
  if (installment_count(c) < 2 || payments == nullptr) return optlist->sales_price[c.slot];
  double sum = 0;
  for (int k = 0; k < installment_count(c); ++k) sum += payments[k];
  return sum;
}
// For a sale paid at once this equals sale_price, so INTINSTALLMENTS, the price less the proceeds,
// comes to 0. With installments adding up to 30,000 and a present value of 27,500 it comes to
// 2,500.
double proceeds(const word_context& c) {
  return installment_count(c) >= 2 ? new70list->installment_pv[c.slot] : sale_price(c);
}
// May be negative when the basis is above the value; no floor is applied here. A bargain sale
// measures from its own value and basis, other options from the amount of the run.
double gain(const word_context& c) {
  return letter(c) == 'b' ? sale_value(c) - sale_basis(c) : c.amount - property_basis(c);
}
// The gain share of the debt.
double debt_gain_share(const word_context& c) {
  // With amount 100,000, basis 40,000, proceeds 30,000 and debt 20,000, nd is 50,000, below the
  // amount, so the share is 1 - 0.4 = 0.6 and DEBTGAIN 12,000.
  const double nd = proceeds(c) + sale_debt(c);
  // Once the donor gets more than the amount, the gain is measured on what is received: nd of
  // 120,000 with basis 40,000 gives 80,000 / 120,000, about 0.667.
  if (nd > c.amount) return quotient(nd - sale_basis(c), nd);
  // An amount of 0 makes the quotient NaN and so the whole share, and the keyword then writes only
  // the rest of its line.
  return 1 - quotient(sale_basis(c), c.amount);
}
// The gain share of the installments.
double installment_gain_share(const word_context& c) {
  // The same rule as debt_gain_share, but measured against the sale's value instead of the amount
  // of the run. The share multiplies the proceeds: TFINSTALLMENTS takes the remainder, so it and
  // CGINSTALLMENTS add up to the proceeds, and with INTINSTALLMENTS to the price.
  const double nd = proceeds(c) + sale_debt(c), v = sale_value(c);
  if (nd > v) return quotient(nd - sale_basis(c), nd);
  // Reached with a value of 0 only when nothing is repaid either. Answering 0 rather than NaN lets
  // the installment keywords write a zero amount.
  return v == 0 ? 0 : 1 - sale_basis(c) / v;
}
// What the donor gets for the part sold, the base of AMOUNTREALIZED and of the REPGAIN and
// REPBASIS keywords. Those divide by the amount and test it for 0 first.
double repaid(const word_context& c) { return proceeds(c) + sale_debt(c); }
// The share of the amount that goes into the annuity. With an amount of 200,000 and a share of
// 0.4, VALUERLEREMAINDER is 80,000 and VALUELIFEESTATE 120,000; the two add up to the amount.
double rle_share(const word_context& c) { return new70list->rle_ga_base[c.slot]; }
// The gain on the annuity's part over its whole life. gain_on_part_given subtracts it from the
// full gain, and TOTBASIS from the part that is not charitable.
double annuity_gain(const word_context& c) { return optlist->gain_total[c.slot]; }
// A figure of the option's annuity taxation; of a flexible annuity, that of
// the start its documents describe.
double taxation_figure(const word_context& c, double annuity_split::*figure, double own) {
  // The pointer to member picks one field of the split, so gain, return years and gain years share
  // this choice. The caller has already read `own` when this runs, so it must be readable for a
  // flexible annuity too.
  return letter(c) == 'f' ? annuity_split_of(c.slot, c.amount).*figure : own;
}

// ---- the phrases by property kind
const char* property_phrase(const word_context& c) {
  switch (property_kind(c)) {
    case 1: return "long term appreciated property";
    case 2: return "short term appreciated property";
    case 3: return "ordinary income property";
    case 4: return "capital loss property";
    case 5: {
      // Only the parts with a value above 0 are named. The tests run from all three parts down to
      // pairs, or a mixture of three would be described by its first pair; a single part falls
      // through to the general words.
      const bool lt = new63list->ltg_value > 0, st = new63list->stg_value > 0, cash = new63list->cash_amount > 0;
      if (lt && st && cash) return "long term appreciated property, short term appreciated property, and cash";
      if (lt && st) return "long term appreciated property and short term appreciated property";
      if (lt && cash) return "long term appreciated property and cash";
      if (st && cash) return "short term appreciated property and cash";
      return "multiple property types";
    }
    default: return "cash";
  }
}
const char* gain_phrase(const word_context& c, bool tax) {
  // Kinds without a gain phrase, cash and capital loss property among them, answer "", and the
  // keyword then writes only the rest of its line.
  switch (property_kind(c)) {
    case 1: return tax ? "capital gain tax" : "long term capital gain";
    case 2: return tax ? "income tax" : "short term capital gain";
    case 3: return tax ? "income tax" : "ordinary income";
    case 5: {
      // Goes by gain, not by value as property_phrase does. Long-term property worth 60,000 with
      // basis 20,000 beside short-term property worth 30,000 with basis 30,000 gives "long term
      // gain" only.
      const bool lt = new63list->ltg_value > new63list->ltg_basis, st = new63list->stg_value > new63list->stg_basis;
      if (lt && st) return tax ? "capital gain tax and income tax" : "long term gain and short term gain";
      if (lt) return tax ? "capital gain tax" : "long term gain";
      if (st) return tax ? "income tax" : "short term gain";
      return "";
    }
    default: return "";
  }
}

// ---- block words
char* const* answer_block(int n) { return narrlist->text_add[n]; }
int block_count(int n) {
  // The block ends at a null pointer and may itself be null, which counts as empty. The count
  // bounds the positions read from a template before they are used as an index.
  char* const* list = answer_block(n);
  int count = 0;
  if (list != nullptr)
    while (list[count] != nullptr) ++count;
  return count;
}
void address_block(word_context& c) {
  // "ADDRESSBLOCK" n and "ADDRESS" n: where n begins.
  if (compare_text_n(c.rest, "BLOCK", 5, 1) == 0) c.rest += 5;
  // The lines go out with breaks between them and an empty rest, so text after the number is not
  // written.
  const int n = number_after(c);
  write_line_list(answer_block(n), "", false, true);
}
void part_address_block(word_context& c) {
  if (compare_text_n(c.rest, "BLOCK", 5, 1) == 0) c.rest += 5;
  int used = 0, n = 0;
  bool ok = true;
  // block_position gives the starting line and, through its arguments, the block number and
  // whether the form was right. A bad form is reported, but the run goes on with the values it
  // gave.
  const int first = block_position(c.rest, &used, &n, &ok);
  if (!ok)
    report_narrative_error("line " + std::to_string(narrative.narrative_line_number) +
                           " not in correct BLOCKx,y format.");
  // A start at or past the end of the block writes nothing. The test also keeps the pointer within
  // the list: with three lines, a start of 2 writes the last one and a start of 3 none.
  if (first < block_count(n)) write_line_list(answer_block(n) + first, "", false, true);
}
void array_block(word_context& c) {
  int used = 0, n = 0;
  bool ok = true;
  // Writes a single line of the block inside the running text, where part_address_block writes
  // from that line to the end.
  const int y = block_position(c.rest, &used, &n, &ok);
  if (!ok)
    report_narrative_error("line " + std::to_string(narrative.narrative_line_number) +
                           " not in correct BLOCKx,y format.");
  // Must come before the writing, or the position itself would be printed after the value.
  c.rest += used;
  // With three lines, positions 0 to 2 write their line; position 3 writes only the rest, so the
  // sentence around the keyword survives.
  if (y < block_count(n))
    narrative_append(answer_block(n)[y], c.rest);
  else
    narrative_append("", c.rest);
}
void disclaimer(word_context&) {
  const int n = totlist->num_disc;
  // The number chosen in the case is checked against the count in the configuration header and
  // against the texts actually held, as the two can differ. Numbers count from 0; one out of range
  // writes nothing.
  if (n < 0 || n >= config_header->num_disclaimers || n >= static_cast<int>(disclaimers.size())) return;
  // Each line goes to the sink by itself, and the text after the keyword is not written.
  for (const std::string& line : disclaimers[static_cast<std::size_t>(n)]) narrative_write(line.c_str());
}
void logo(word_context& c, const char* file) { place_picture(file, skip_white(c.rest)); }
// Sends the directive, its line and a break as one group, so a heading of several lines is made by
// one call per line.
void centred(const char* line) {
  narrative_write(".CENTER");
  narrative_write(line);
  narrative_write(".br");
}

// RELMAR left width top [tab [page length]]: a text block of its own margins.
void relative_margins(word_context& c) {
  // These defaults stand for the numbers left out at the end. "10 60 2" gives left 10, width 60
  // and top 2, with tab -1 and page length 0.
  int v[5] = {0, 0, 0, -1, 0};
  const char* p = c.rest;
  for (int k = 0; k < 5; ++k) {
    p = skip_white(p);
    if (*p == '\0') break;
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    // Anything that is not a number ends the list; the numbers before it count and the others keep
    // their defaults.
    if (end == p) break;
    // Clamped to the 16-bit range before the margins are figured, so an overlong number in a
    // template becomes a limit and not a wrapped value.
    v[k] = static_cast<int>(std::clamp<long>(value, -32768, 32767));
    p = end;
  }
  // Only the top and the left margin pass through a conversion; width, tab and page length go on
  // as written.
  begin_text_block(top_lines_with_offset(v[2]), file_left_margin(v[0]), v[1], v[3], v[4]);
}
void reset_margins(word_context& c) {
  // Without an entry there are no own margins to go back to, so the block now open stays.
  if (c.args.entry == nullptr) return;
  begin_narrative_block(*c.args.entry);
}

// Why an option fails the qualification tests, each reason with the rule
// it breaks, joined by "; ".
std::vector<std::string> qualification_reasons(int slot) {
  // A set of bits, one for each failed test. Each is tested by itself, so an option can gather
  // several reasons, always in the order below.
  const int fails = option_qualification_failures(slot);
  // Only chooses the section cited: the unitrust paragraph, or the annuity trust one for the
  // others.
  const bool unitrust = optlist->optchar[slot] == 'u';
  std::vector<std::string> reasons;
  if (fails & FAILS_REMAINDER)
    reasons.emplace_back(std::string("the value of the charitable remainder is less than 10% of the property placed "
                                     "in the trust (section ") +
                         (unitrust ? "664(d)(2)(D))" : "664(d)(1)(D))"));
  if (fails & FAILS_PROBABILITY)
    reasons.emplace_back("the chance that the trust is exhausted before the charity receives anything is more than "
                         "5% (Rev. Rul. 77-374)");
  if (fails & FAILS_PAYOUT_LOW)
    reasons.emplace_back(std::string("the payout rate is less than 5% (section ") +
                         (unitrust ? "664(d)(2)(A))" : "664(d)(1)(A))"));
  if (fails & FAILS_PAYOUT_HIGH)
    reasons.emplace_back(std::string("the payout rate is more than 50% (section ") +
                         (unitrust ? "664(d)(2)(A))" : "664(d)(1)(A))"));
  if (fails & FAILS_ANNUITY_VALUE)
    reasons.emplace_back("the value of the annuity is 90% or more of the value of the property transferred "
                         "(section 514(c)(5)(A))");
  if (fails & FAILS_ANNUITY_TERM)
    reasons.emplace_back("the annuity is paid for a fixed term of years rather than over one or two lives "
                         "(section 514(c)(5)(B))");
  return reasons;
}

// The reasons joined by "; ", each on a formatter line of its own (a
// formatter line holds a few lines of text at most).
void write_qualification_reasons(word_context& c) {
  const std::vector<std::string> reasons = qualification_reasons(c.slot);
  // Written as k + 1 < size() because size() is unsigned: size() - 1 would wrap to a huge number
  // for an empty list. With three reasons, the first two are written here.
  for (std::size_t k = 0; k + 1 < reasons.size(); ++k) narrative_write((reasons[k] + "; ").c_str());
  // The last reason carries the rest of the template line, so its punctuation follows directly.
  // With no reasons only the rest is written.
  text(c, reasons.empty() ? "" : reasons.back());
}

// The gain on the part of the property given, which no one is taxed on: a
// bargain sale's gain less the gain on the part sold (Reg. 1.1011-2(b)), a
// gift annuity's less the gain on the annuity's part (Reg. 1.1011-2(a)(4)),
// a partial interest's share of the gain.
double gain_on_part_given(const word_context& c) {
  const char l = letter(c);
  const double whole = gain(c);
  // With value 100,000, basis 40,000, price 30,000 and debt 20,000 the whole gain is 60,000 and
  // half the value is sold, so the gain on the part given is 30,000. A value of 0 answers 0
  // instead of dividing.
  if (l == 'b') return sale_value(c) == 0 ? 0 : whole * (1 - repaid(c) / sale_value(c));
  if (option_is_gift_annuity(c.slot)) return whole - annuity_gain(c);
  // part_gift is a fraction, which PARTGIFT multiplies by 100 to write. A gain of 60,000 on a
  // quarter interest gives 15,000.
  if (l == 'o') return whole * optlist->part_gift[c.slot];
  return whole;
}

// The amount the donor transfers to the organization: a partial interest
// given outright is that share of the property.
double amount_transferred(const word_context& c) {
  // A quarter of a property worth 200,000 is 50,000. %DED divides by this: a deductible fraction
  // of 0.2 is 40,000 of the whole amount, and so 80% of what was transferred.
  return letter(c) == 'o' ? c.amount * optlist->part_gift[c.slot] : c.amount;
}

std::string payment_date(int slot, bool next) {
  // Zeroed, so a date that is not filled in reads as empty text. Both dates come from one call and
  // `next` picks the second. The string is returned by value; its c_str() holds only within the
  // caller's statement.
  char first[32] = {}, second[32] = {};
  get_option_payment_dates(first, second, 1, slot);
  return next ? second : first;
}

void flex_date(word_context& c, int year) { date(c, flex_start_date_text(c.slot, year)); }
// Each start year the donor may elect, a line each: its first payment date,
// the annuity rate for that start and the annual annuity it pays.
void flex_start_schedule(word_context& c) {
  const int first = flexlist->first_start[c.slot];
  // At least one line and at most FLEX_START_YEARS lines are written, even if the last start lies
  // before the first. A first start of 10 and a last of 14 give 4 here and, as the loop includes
  // its end, five lines when the limit allows.
  const int years = std::clamp(flexlist->last_start[c.slot] - first, 0, FLEX_START_YEARS - 1);
  for (int k = 0; k <= years; ++k) {
    // The rate is a percentage, hence the division by 100 below: 6.5 on 100,000 pays 6,500 a year.
    // k counts from the first start, while the date text takes the start year itself.
    const double rate = flex_start_rate(c.slot, k);
    char percent_text[32] = {}, amount_text[48] = {};
    format_percent(percent_text, rate, 2);
    // To the cent, as the figures pages and the payments have it.
    format_number(round_decimal(c.amount * rate / 100, -2, 1), amount_text, 0, -2, 1);
    const std::string line = std::string("Payments beginning ") + flex_start_date_text(c.slot, first + k) + ": " +
                             percent_text + ", " + amount_text + " a year";
    narrative_write(line.c_str());
    narrative_write(".br");
  }
  // The text after the keyword follows the whole schedule, behind the last break.
  narrative_append("", c.rest);
}

void flex_base_date(word_context& c) {
  // With a target set, this is an ordinary date: the rest goes on with its suffix still in place.
  if (flexlist->use_target[c.slot]) return flex_date(c, flexlist->age_base[c.slot]);
  const char* rest = c.rest;
  // Without a target no date is written, so the suffix naming a part of it must be dropped by hand
  // or it would be printed. "FGABASEDATE_YEAR, and" leaves ", and". At most one suffix is taken.
  for (const char* part : {"_DAY", "_YEAR", "_MONTH"}) {
    const auto n = static_cast<std::int16_t>(std::strlen(part));
    if (compare_text_n(rest, part, n, 1) == 0) {
      rest += n;
      break;
    }
  }
  narrative_append("", rest);
}

std::array<std::int16_t, 2> first_payment_ages(const word_context& c) {
  // Two ages are always filled, whatever the number of lives; deferred_lives tells the writers how
  // many to use. The array is a temporary in the table entries, so its data() is good only within
  // that statement.
  return {first_payment_age(c.slot, 0), first_payment_age(c.slot, 1)};
}
// Held to 2 because the ages at the first payment are kept for two lives; a larger count would
// read past them.
int deferred_lives() { return std::min(lives_in_case(agelist), 2); }

// The legal name, with its continuation (when not blank) on the next line.
void full_legal_name(word_context& c) {
  const std::string continued = field_text(case_organization_entry(org_info_61).legal_name_2);
  std::string legal = field_text(case_organization_entry(org_info).legal_name);
  // An organization whose legal name was never given is named as in the
  // narratives rather than left out of what the donor signs.
  if (legal.find_first_not_of(" \t") == std::string::npos)
    legal = field_text(case_organization_entry(charity_rec).narrative_name);
  if (continued.find_first_not_of(" \t") != std::string::npos) {
    // The first part goes out with an empty rest and a trailing space; the continuation then
    // carries the rest, so the line's remaining text is written once. The continuation is tested
    // by itself, so it also follows a fallback name.
    narrative_append(legal + " ", "");
    return text(c, continued);
  }
  text(c, legal);
}

// The tables of page composition; the rest of their line is not written.
void schedule(word_context& c) {
  // Four keywords share this routine, and the hook tells them apart by c.name. Options other than
  // 'b' are ruled out first, then sales with fewer than two installments.
  if (letter(c) == 'b' && installment_count(c) >= 2 && narrative_tables().installment_schedule)
    narrative_tables().installment_schedule(c.name, c.slot);
}
void tax_tiers(word_context& c, int kind) {
  // The table entries pass kind 3, or 4 for the form without headers. Options that are not gift
  // annuities write nothing.
  if (option_is_gift_annuity(c.slot) && narrative_tables().tax_tiers) narrative_tables().tax_tiers(c.slot, kind);
}

// Wraps a keyword's statements in a lambda without captures, which converts to the plain function
// pointer of word_routine; the cast keeps bodies that do not use c free of warnings. Commas in a
// body must stand within parentheses, as braces do not keep the preprocessor from splitting the
// argument. It is undefined again after the tables.
#define W(body)         \
  [](word_context& c) { \
    (void)c;            \
    body;               \
  }

// The block words, the organization words and the margin words, in order.
// clang-format off
const keyword_entry first_table[] = {
    {"ADDRESS", W(address_block(c))},
    {"TEXTBLOCK", W(write_text_block(c.rest, false))},
    {"COMMATEXTBLOCK", W(write_text_block(c.rest, true))},
    {"PARTADDRESS", W(part_address_block(c))},
    {"PARTTEXTBLOCK", W(write_part_text_block(c.rest, false))},
    {"COMMAPARTTEXTBLOCK", W(write_part_text_block(c.rest, true))},
    {"ARRAYBLOCK", W(array_block(c))},
    {"FORMBLOCK", W(write_form_block(c.rest))},
    {"STRING", W(int n = number_after(c); text(c, field_text(narrlist->text_string[n])))},
    {"STATENAME", W(int n = number_after(c); state_name(narrlist->text_state[n], c.rest, false))},
    {"STATEABBR", W(int n = number_after(c); state_name(narrlist->text_state[n], c.rest, true))},
    {"ORGSTATENAME", W(state_name(field_text(case_organization_entry(org_info).state).c_str(), c.rest, false))},
    {"ORGSTATEABBR", W(state_name(field_text(case_organization_entry(org_info).state).c_str(), c.rest, true))},
    {"ESCAPE STRING", W(write_escaped_answer(c.rest))},
    {"DISCLAIMER", W(disclaimer(c))},
    {"CHARHEADINGLOGO", W(logo(c, case_organization_entry(org_info_70).image_file))},
    {"CHARDIAGRAMLOGO", W(logo(c, case_organization_entry(org_info_70).icon_file))},
    {"LOGO", W(logo(c, ""))},
    {"CHARHEAD", W(for (const std::string& line : given_heading(case_organization_entry(charity_rec))) centred(line.c_str()))},
    {"DURATION", W(write_duration(c.slot, c.rest, false))},
    {"GENERICDURATION", W(write_duration(c.slot, c.rest, true))},
    {"PROGRAM", W(if (config_header->print_program_name && output_hooks().program_name) {
       // The hook may answer null for a program without a name; nothing is centred then.
       const char* name = output_hooks().program_name(totlist->prog_num);
       if (name != nullptr) centred(name);
     })},
    {"TITLE", W(if (config_header->print_chart_title && c.args.entry != nullptr) centred(field_text(c.args.entry->name).c_str()))},
    {"DATE", W(text(c, output_hooks().personalization_date ? output_hooks().personalization_date() : ""))},
    {"NAME", W(text(c, field_text(totlist->name)))},
    {"BY", W(text(c, field_text(totlist->initials)))},
    {"CHARSHORT", W(text(c, field_text(case_organization_entry(charity_rec).short_name)))},
    {"CHARMED", W(text(c, field_text(case_organization_entry(charity_rec).narrative_name)))},
    {"ORGSHORTNAME", W(text(c, field_text(case_organization_entry(charity_rec).short_name)))},
    {"ORGNAME", W(text(c, field_text(case_organization_entry(charity_rec).narrative_name)))},
    {"ORGTLNAME", W(text(c, field_text(case_organization_entry(org_info).organization_key)))},
    {"ORGLEGALNAMEFULL", W(full_legal_name(c))},
    {"ORGLEGALNAMECONTINUED", W(text(c, field_text(case_organization_entry(org_info_61).legal_name_2)))},
    {"ORGLEGALNAME", W(text(c, field_text(case_organization_entry(org_info).legal_name)))},
    {"ORGREFNAMEAGREEMENTS", W(if (case_organization_entry(org_info_60).reference_name_in_agreements) text(
                                 c, field_text(case_organization_entry(org_info).reference_name));
                             else full_legal_name(c))},
    {"ORGREFNAMEDISCLOSURES", W(if (case_organization_entry(org_info_60).reference_name_in_disclosures) text(
                                  c, field_text(case_organization_entry(org_info).reference_name));
                              else full_legal_name(c))},
    {"ORGREFNAME", W(text(c, field_text(case_organization_entry(org_info).reference_name)))},
    {"ORGSIGNNAME1", W(text(c, field_text(case_organization_entry(org_info).officer_name)))},
    {"ORGSIGNTITLE1", W(text(c, field_text(case_organization_entry(org_info).officer_title)))},
    {"ORGSIGNNAME2", W(text(c, field_text(case_organization_entry(org_info_61).officer2_name)))},
    {"ORGSIGNTITLE2", W(text(c, field_text(case_organization_entry(org_info_61).officer2_title)))},
    {"ORGSIGNNAME", W(text(c, field_text(case_organization_entry(org_info).officer_name)))},
    {"ORGSIGNTITLE", W(text(c, field_text(case_organization_entry(org_info).officer_title)))},
    {"FORMPREFIX", W(text(c, field_text(case_organization_entry(org_info).serial_prefix)))},
    {"FORMSUFFIX", W(text(c, field_text(case_organization_entry(org_info).serial_suffix)))},
    {"FORMREVDATE", W(text(c, ""))},
    {"FORMPUBDATENJ", W(text(c, field_text(case_organization_entry(org_info).nj_publication_date)))},
    {"FORMPUBDATEWA", W(text(c, field_text(case_organization_entry(org_info_61).wa_publication_date)))},
    {"FINCONTACTPHONE", W(text(c, field_text(case_organization_entry(org_info).pa_contact_phone)))},
    {"ORGINCDATE", W(text(c, field_text(case_organization_entry(org_info).pa_incorporation_date)))},
    {"ORGADDRESS", W(lines(c, case_organization_entry(org_info).address, false, false))},
    {"FINADDRESS", W(lines(c, case_organization_entry(org_info).financial_address, false, false))},
    {"COMMAORGADDRESS", W(lines(c, case_organization_entry(org_info).address, true, false))},
    {"COMMAFINADDRESS", W(lines(c, case_organization_entry(org_info).financial_address, true, false))},
    {"BREAKORGADDRESS", W(lines(c, case_organization_entry(org_info).address, false, true))},
    {"BREAKFINADDRESS", W(lines(c, case_organization_entry(org_info).financial_address, false, true))},
    // A type outside the table writes only the rest.
    {"ORGTYPE", W(int t = case_organization_entry(org_info).pa_institution_type;
                  text(c, t >= 0 && t < 9 ? pa_institution_types[t] : ""))},
    {"VALUATIONDATE", W(text(c, field_text(case_organization_entry(org_info_53).valuation_date)))},
    {"INVESTMENTASSETTYPES", W(text(c, field_text(case_organization_entry(org_info_53).investment_types)))},
    {"GAMANAGEMENTFIRM", W(text(c, field_text(case_organization_entry(org_info_53).investment_manager)))},
    {"ORGYEARESTABLISHED", W(text(c, field_text(case_organization_entry(org_info_53).year_established)))},
    {"ORGGOVBODYNUMBERMEMBERS", W(text(c, field_text(case_organization_entry(org_info_53).board_size)))},
    {"ORGGOVBODYNAME", W(text(c, field_text(case_organization_entry(org_info_53).governing_body)))},
    {"ORGGOVBODYSELECTIONMETHOD", W(text(c, field_text(case_organization_entry(org_info_53).board_selection)))},
    {"GACONTACT", W(lines(c, case_organization_entry(org_info_53).annuity_contact, false, false))},
    {"COMMAGACONTACT", W(lines(c, case_organization_entry(org_info_53).annuity_contact, true, false))},
    {"BREAKGACONTACT", W(lines(c, case_organization_entry(org_info_53).annuity_contact, false, true))},
    {"TOTALINVESTEDFUNDS", W(money(c, case_organization_entry(org_info_53).invested_funds))},
    {"TOTALGARESERVE", W(money(c, case_organization_entry(org_info_53).reserve_fund_amount))},
    {"BEQUESTSOCIETYNAME", W(text(c, field_text(case_organization_entry(org_info_66).legacy_society)))},
    {"BEQUESTORGNAME", W(write_bequest_text(case_organization_entry(org_info_66).bequest_name, c.rest, false))},
    {"BEQUESTLANGUAGESPECIFICAMOUNT", W(write_bequest_text(case_organization_entry(org_info_66).bequest_specific_amount, c.rest, true))},
    {"BEQUESTLANGUAGESPECIFICPROPERTY", W(write_bequest_text(case_organization_entry(org_info_66).bequest_specific_property, c.rest, true))},
    {"BEQUESTLANGUAGECONTINGENT", W(write_bequest_text(case_organization_entry(org_info_66).bequest_contingent, c.rest, true))},
    {"BEQUESTLANGUAGERESIDUARY", W(write_bequest_text(case_organization_entry(org_info_66).bequest_residuary, c.rest, true))},
    {"BEQUESTLANGUAGEGENERAL", W(write_bequest_text(case_organization_entry(org_info_66).bequest_general, c.rest, true))},
    {"MinimumGiftGA", W(money(c, case_organization_entry(org_info_72).min_annuity))},
    {"MinimumGiftAdditionGA", W(money(c, case_organization_entry(org_info_72).min_annuity_addition))},
    {"MinimumGiftPIF", W(money(c, case_organization_entry(org_info_72).min_pif_initial))},
    {"MinimumGiftAdditionPIF", W(money(c, case_organization_entry(org_info_72).min_pif_addition))},
    {"MinimumGiftCRT", W(money(c, case_organization_entry(org_info_72).min_crt))},
    {"MinimumGiftCLT", W(money(c, case_organization_entry(org_info_72).min_clt))},
    {"CARCV", W(money(c, option_work != nullptr ? option_work->rcv_amount[c.slot] : 0))},
    {"RELMAR", W(relative_margins(c)), ALWAYS, true},
    {"RESETMAR", W(reset_margins(c)), ALWAYS, true},
};
// clang-format on

// The case words, in order, with their families.
// clang-format off
const keyword_entry case_table[] = {
    {"GIFTDATE", W(date(c, agelist->gift_date))},
    {"WGIFTDATE", W(date(c, agelist->gift_date))},
    {"TERMDATE", W(date(c, agelist->end_date))},
    {"WTERMDATE", W(date(c, agelist->end_date))},
    {"FREQ", W(const char* name = optlist->freq_name[c.slot]; text(c, name != nullptr ? name : ""))},
    {"PAYMENTS", W(integer(c, optlist->payments[c.slot]))},
    {"TIMING", W(write_payment_timing(c.slot, c.rest))},
    {"MONTHDATE", W(write_month_year(c.rest, field_text(totlist->monthdate).c_str(), false))},
    {"WMONTHDATE", W(write_month_year(c.rest, field_text(totlist->monthdate).c_str(), true))},
    {"GIFTTYPE", W(write_gift_type_name(c.rest, c.slot, false))},
    {"CGIFTTYPE", W(write_gift_type_name(c.rest, c.slot, true))},
    {"DEPREC", W(money(c, optlist->depreciable_value[c.slot]))},
    {"SALVAGE", W(money(c, optlist->salvage_value[c.slot]))},
    {"ESTLIFE", W(integer(c, optlist->useful_life[c.slot]))},
    {"OPTION", W(integer(c, c.slot + 1))},
    {"PARTGIFT", W(number(c, optlist->part_gift[c.slot] * 100, 2))},
    {"SALEBASIS", W(money(c, sale_basis(c)))},
    {"SALEPRICE_LONG", W(money(c, principal_part(c, 1) * non_charitable(c) * quotient(sale_price(c), sale_price(c) + sale_debt(c))))},
    {"SALEPRICE_SHORT", W(money(c, principal_part(c, 2) * non_charitable(c) * quotient(sale_price(c), sale_price(c) + sale_debt(c))))},
    {"SALEPRICE_CASH", W(money(c, principal_part(c, 0) * non_charitable(c) * quotient(sale_price(c), sale_price(c) + sale_debt(c))))},
    {"SALEPRICE", W(money(c, sale_price(c)))},
    {"DEBTGAIN_LONG", W(money(c, long_term(c, debt_gain_share(c) * sale_debt(c))))},
    {"DEBTGAIN_SHORT", W(money(c, short_term(c, debt_gain_share(c) * sale_debt(c))))},
    {"DEBTGAIN", W(money(c, debt_gain_share(c) * sale_debt(c)))},
    {"DEBT_LONG", W(money(c, principal_part(c, 1) * non_charitable(c) * quotient(sale_debt(c), repaid(c))))},
    {"DEBT_SHORT", W(money(c, principal_part(c, 2) * non_charitable(c) * quotient(sale_debt(c), repaid(c))))},
    {"DEBT_CASH", W(money(c, principal_part(c, 0) * non_charitable(c) * quotient(sale_debt(c), repaid(c))))},
    {"DEBT", W(money(c, sale_debt(c)))},
    {"REPGAIN_LONG", W(money(c, c.amount == 0 ? 0 : long_term(c, repaid(c) * (1 - sale_basis(c) / c.amount))))},
    {"REPGAIN_SHORT", W(money(c, c.amount == 0 ? 0 : short_term(c, repaid(c) * (1 - sale_basis(c) / c.amount))))},
    {"REPGAIN", W(money(c, c.amount == 0 ? 0 : repaid(c) * (1 - sale_basis(c) / c.amount)))},
    {"REPBASIS_LONG", W(money(c, c.amount == 0 ? 0 : basis_part(c, 1) * repaid(c) / c.amount))},
    {"REPBASIS_SHORT", W(money(c, c.amount == 0 ? 0 : basis_part(c, 2) * repaid(c) / c.amount))},
    {"REPBASIS", W(money(c, c.amount == 0 ? 0 : repaid(c) / c.amount * property_basis(c)))},
    {"PRIN_LONG", W(money(c, principal_part(c, 1)))},
    {"PRIN_SHORT", W(money(c, principal_part(c, 2)))},
    {"PRIN_CASH", W(money(c, principal_part(c, 0)))},
    {"PRIN", W(money(c, c.amount))},
    {"TRANSFERRED", W(money(c, amount_transferred(c)))},
    {"QUALIFICATIONFAILURE", W(write_qualification_reasons(c))},
    {"BASIS_LONG", W(money(c, basis_part(c, 1)))},
    {"BASIS_SHORT", W(money(c, basis_part(c, 2)))},
    {"BASISTRANSFERRED", W(money(c, letter(c) == 'o' ? property_basis(c) * optlist->part_gift[c.slot] : property_basis(c)))},
    {"BASIS", W(money(c, property_basis(c)))},
    {"%BASIS", W(percent(c, new60list->basis_ratio[c.slot], 2))},
    // A pooled income fund's highest yield of the recent years, the rate its
    // deduction is figured at (a fraction); other options have none.
    {"HISTYIELD", W(percent(c, letter(c) == 'p' || letter(c) == 'x' ? optlist->adj_rate[c.slot] : 0.0, 4))},
    // The payout rate is kept as a percentage already. A retained life
    // estate's annuity given in dollars is the rate of its annuity base.
    {"%INCOME", W(number(c, rle_annuity(c) && optlist->dollar_flag[c.slot] ? first_rate_percent(c.slot)
                                                                           : optlist->interest[c.slot],
                            4))},
    {"INCORIG", W(write_first_rate_income(c.rest, c.modifier == '2', c.slot, c.amount))},
    {"INCPERLIFE", W(write_income_per_person(c.rest, c.modifier == '2', c.slot, c.amount, false))},
    {"INCPERDONOR", W(write_income_per_person(c.rest, c.modifier == '2', c.slot, c.amount, true))},
    {"REGORIG", W(write_first_rate_payment(c.rest, c.slot, c.amount, c.modifier == '0'))},
    {"INCOME", W(write_annual_income(c.rest, c.modifier == '2', c.slot, c.amount))},
    {"ORDTAX", W(percent(c, donor_income_tax_rate(), 3))},
    {"DEDTAX", W(percent(c, donor_deduction_tax_rate(), 3))},
    {"CAPTAX", W(percent(c, donor_gain_tax_rate(), 3))},
    {"DEDFACTOR", W(if (std::isfinite(deductible(c))) write_amount(c.rest, deductible(c), -5, false, false);
                  else narrative_append("", c.rest))},
    {"DED", W(money(c, c.amount * deductible(c)))},
    // Of the amount transferred: a partial interest's deduction is a share
    // of that interest, not of the whole property.
    {"%DED", W(percent(c, c.amount == 0 ? deductible(c) : deductible(c) * c.amount / amount_transferred(c), 1))},
    {"NONCHAR_LONG", W(money(c, non_charitable(c) * principal_part(c, 1)))},
    {"NONCHAR_SHORT", W(money(c, non_charitable(c) * principal_part(c, 2)))},
    {"NONCHAR_CASH", W(money(c, non_charitable(c) * principal_part(c, 0)))},
    {"NONCHAR", W(money(c, c.amount * non_charitable(c)))},
    {"%NONCHAR", W(percent(c, non_charitable(c), 1))},
    {"VALUELIFEESTATE", W(money(c, rle_annuity(c) ? c.amount * (1 - rle_share(c))
                                   : letter(c) == 'r' ? c.amount * non_charitable(c) : 0))},
    {"VALUERLEREMAINDER", W(money(c, rle_annuity(c) ? c.amount * rle_share(c)
                                     : letter(c) == 'r' ? c.amount * (1 - non_charitable(c)) : 0))},
    {"VALUEANNUITY", W(money(c, rle_annuity(c) ? c.amount * rle_share(c) * (1 - new70list->rle_ga_factor[c.slot])
                                : option_is_gift_annuity(c.slot) ? c.amount * (1 - factor(c)) : 0))},
    {"DISCRATEGIFTDATE", W(percent(c, gift_month_section_7520_rate(), 4))},
    {"DISCRATE", W(percent(c, totlist->irs_rate, 4))},
    {"TAXSAV", W(money(c, c.amount * deductible(c) * donor_deduction_tax_rate()))},
    {"PROPERTYTYPE", W(text(c, property_phrase(c)))},
    {"GAINTYPE", W(text(c, gain_phrase(c, false)))},
    {"GAINTAXTYPE", W(text(c, gain_phrase(c, true)))},
    {"GAINTAX", W(money(c, multiply_amounts(c.amount - property_basis(c), donor_gain_tax_rate())))},
    {"GAIN_LONG", W(money(c, long_term(c, gain(c))))},
    {"GAIN_SHORT", W(money(c, short_term(c, gain(c))))},
    {"GAIN", W(money(c, gain(c)))},
    {"GIFTGAIN", W(money(c, gain_on_part_given(c)))},
    // How each year's payments of a gift annuity are taxed, period by period.
    {"TAXSPLIT", W(write_annuity_tax_split(c.rest, c.slot, c.amount))},
    {"TAXFREE", W(write_annuity_tax_free(c.rest, c.slot, c.amount, c.modifier == '0'))},
    {"ORDINC", W(write_annuity_ordinary_income(c.rest, c.slot, c.amount, c.modifier == '0'))},
    {"REGULAR", W(write_regular_payment(c.rest, c.slot, c.amount, c.modifier == '0'))},
    {"PARTIAL", W(write_partial_payment(c.rest, c.slot, c.amount, c.modifier == '0'))},
    {"CAPGAINEXCLUSION", W(money(c, rle_annuity(c) && new66list->rle_kind[c.slot] != 0 &&
                                            new66list->rle_kind[c.slot] != 4 && new70list->exclusion_code[c.slot] != 0
                                        ? capital_gain_exclusion(c.slot)
                                        : 0))},
    {"CAPGAIN_LONG", W(money_cents(c, long_term(c, taxation_figure(c, &annuity_split::gain, optlist->gain_per_year[c.slot]))))},
    {"CAPGAIN_SHORT", W(money_cents(c, short_term(c, taxation_figure(c, &annuity_split::gain, optlist->gain_per_year[c.slot]))))},
    {"CAPGAIN", W(money_cents(c, taxation_figure(c, &annuity_split::gain, optlist->gain_per_year[c.slot])))},
    {"TOTGAIN_LONG", W(money(c, long_term(c, annuity_gain(c))))},
    {"TOTGAIN_SHORT", W(money(c, short_term(c, annuity_gain(c))))},
    {"TOTGAIN", W(money(c, annuity_gain(c)))},
    {"TOTBASIS_LONG", W(money(c, rle_annuity(c) ? 0 : non_charitable(c) * principal_part(c, 1) - long_term(c, annuity_gain(c))))},
    {"TOTBASIS_SHORT", W(money(c, rle_annuity(c) ? 0 : non_charitable(c) * principal_part(c, 2) - short_term(c, annuity_gain(c))))},
    {"TOTBASIS", W(money(c, rle_annuity(c) ? 0 : c.amount * non_charitable(c) - annuity_gain(c)))},
    // The gift annuity rate schedule the option's rate was taken from.
    {"RATESCHEDULE", W(text(c, new70list->rate_reduced[c.slot] == 1 ? field_text(new70list->rate_text[c.slot]) : ""))},
    {"COMMUTEYEARS", W(integer(c, optlist->term_pay[c.slot]))},
    // The tax-free part is reported over the expected return multiple.
    {"TFYEARS", W(number(c, taxation_figure(c, &annuity_split::return_years, optlist->exp_return[c.slot]), 1))},
    {"WTFYEARS", W(number(c, taxation_figure(c, &annuity_split::return_years, optlist->exp_return[c.slot]), 1, true))},
    {"CGYEARS", W(number(c, taxation_figure(c, &annuity_split::gain_years, optlist->gain_years[c.slot]), 1))},
    {"WCGYEARS", W(number(c, taxation_figure(c, &annuity_split::gain_years, optlist->gain_years[c.slot]), 1, true))},
    {"NUMINSTALLMENTS", W(integer(c, installment_count(c)))},
    // Without installments there is no average: only the rest is written.
    {"AVGINSTALLMENT", W(money(c, letter(c) == 'b' ? quotient(sale_price(c), installment_count(c)) : 0))},
    {"VALINSTALLMENTS", W(money(c, letter(c) == 'b' ? proceeds(c) : 0))},
    // What a bargain sale's donor receives: the price (of installments, their
    // value today) and the debt taken over, the amount realized of Reg.
    // 1.1011-2(a)(3) and the value an acknowledgment estimates.
    {"AMOUNTREALIZED", W(money(c, letter(c) == 'b' ? repaid(c) : 0))},
    {"TFINSTALLMENTS", W(money(c, letter(c) == 'b' ? (1 - installment_gain_share(c)) * proceeds(c) : 0))},
    {"CGINSTALLMENTS_LONG", W(money(c, letter(c) == 'b' ? long_term(c, proceeds(c) * installment_gain_share(c)) : 0))},
    {"CGINSTALLMENTS_SHORT", W(money(c, letter(c) == 'b' ? short_term(c, proceeds(c) * installment_gain_share(c)) : 0))},
    {"CGINSTALLMENTS", W(money(c, letter(c) == 'b' ? proceeds(c) * installment_gain_share(c) : 0))},
    {"INTINSTALLMENTS", W(money(c, letter(c) == 'b' ? sale_price(c) - proceeds(c) : 0))},
    // The rate the installments are discounted at.
    {"INTRATEINSTALLMENTS", W(percent(c, letter(c) == 'b' ? new70list->installment_factor[c.slot] : 0, 4))},
    {"SCHEDINSTALLMENTS_NOHEADERS_NONOTES", W(schedule(c))},
    {"SCHEDINSTALLMENTS_NOHEADERS", W(schedule(c))},
    {"SCHEDINSTALLMENTS_NONOTES", W(schedule(c))},
    {"SCHEDINSTALLMENTS", W(schedule(c))},
    {"TAXSCHEDULE_NOHEADERS", W(tax_tiers(c, 4))},
    {"TAXSCHEDULE", W(tax_tiers(c, 3))},
    {"BIRTHDAYS", W(write_birthday_list(c.rest, false))},
    {"WBIRTHDAYS", W(write_birthday_list(c.rest, true))},
    {"BIRTHDAY", W(int n = number_after(c); write_birthday_of_life(c.rest, n, false))},
    {"WBIRTHDAY", W(int n = number_after(c); write_birthday_of_life(c.rest, n, true))},
    {"AGES", W(write_age_list(c.rest, agelist->ages, 0, lives_in_case(agelist)))},
    {"AGE", W(int n = number_after(c); write_age_of_life(c.rest, agelist->ages, lives_in_case(agelist), n))},
    {"TERMAGES", W(int from = std::clamp<int>(agelist->term_life, 0, lives_in_case(agelist));
                   write_age_list(c.rest, agelist->ages, from, lives_in_case(agelist) - from)), FIXED_TERM_3},
    {"NOTERMAGES",
     W(write_age_list(c.rest, agelist->ages, 0, std::clamp<int>(agelist->term_life, 0, lives_in_case(agelist)))),
     FIXED_TERM_3},
    {"TERM", W(number(c, agelist->term_length, 4))},
    {"WTERM", W(number(c, agelist->term_length, 4, true))},
    // Lines of the narrative's own text: the page table of the start years
    // does not flow with the narrative's lines.
    {"FGASCHEDULE", W(if (letter(c) == 'f') flex_start_schedule(c))},
    // Gender words: life n right after the word.
    {"GENDER_HESHE_CAP", W(int n = number_after(c); write_gender_word(c.rest, n, 1, true)), GENDER},
    {"GENDER_HESHE", W(int n = number_after(c); write_gender_word(c.rest, n, 1, false)), GENDER},
    {"GENDER_HISHERS_CAP", W(int n = number_after(c); write_gender_word(c.rest, n, 4, true)), GENDER},
    {"GENDER_HISHERS", W(int n = number_after(c); write_gender_word(c.rest, n, 4, false)), GENDER},
    {"GENDER_HISHER_CAP", W(int n = number_after(c); write_gender_word(c.rest, n, 2, true)), GENDER},
    {"GENDER_HISHER", W(int n = number_after(c); write_gender_word(c.rest, n, 2, false)), GENDER},
    {"GENDER_HIMHER_CAP", W(int n = number_after(c); write_gender_word(c.rest, n, 3, true)), GENDER},
    {"GENDER_HIMHER", W(int n = number_after(c); write_gender_word(c.rest, n, 3, false)), GENDER},
    {"GENDER_CAP", W(int n = number_after(c); write_gender_word(c.rest, n, 0, true)), GENDER},
    {"GENDER", W(int n = number_after(c); write_gender_word(c.rest, n, 0, false)), GENDER},
    // Payment dates.
    {"FIRSTPAYMENT", W(date(c, payment_date(c.slot, false).c_str()))},
    {"WFIRSTPAYMENT", W(date(c, payment_date(c.slot, false).c_str()))},
    {"SECONDPAYMENT", W(date(c, payment_date(c.slot, true).c_str()))},
    {"WSECONDPAYMENT", W(date(c, payment_date(c.slot, true).c_str()))},
    // Deferred gift annuities.
    {"DEFAGES", W(write_age_list(c.rest, first_payment_ages(c).data(), 0, deferred_lives())), DEFERRED},
    {"DEFAGE", W(int n = number_after(c); write_age_of_life(c.rest, first_payment_ages(c).data(), deferred_lives(), n)),
     DEFERRED},
    {"ASDAGES", W(write_age_list(c.rest, optlist->ages_deferred[c.slot], 0, deferred_lives())), DEFERRED},
    {"ASDAGE", W(int n = number_after(c);
                 write_age_of_life(c.rest, optlist->ages_deferred[c.slot], deferred_lives(), n)), DEFERRED},
    {"DEFDATE", W(date(c, field_text(optlist->defer_date[c.slot]).c_str())), DEFERRED},
    {"WDEFDATE", W(date(c, field_text(optlist->defer_date[c.slot]).c_str())), DEFERRED},
    {"ASDDATE", W(date(c, field_text(option_work->deferral_end_text[c.slot]).c_str())), DEFERRED},
    {"WASDDATE", W(date(c, field_text(option_work->deferral_end_text[c.slot]).c_str())), DEFERRED},
    // A partial first payment.
    {"CREDITDATE", W(date(c, field_text(paylist->pay_credit[c.slot]).c_str())), PARTIAL},
    {"WCREDITDATE", W(date(c, field_text(paylist->pay_credit[c.slot]).c_str())), PARTIAL},
    {"BEGPAYPERIOD", W(date(c, field_text(paylist->pay_begin[c.slot]).c_str())), PARTIAL},
    {"WBEGPAYPERIOD", W(date(c, field_text(paylist->pay_begin[c.slot]).c_str())), PARTIAL},
    {"ENDPAYPERIOD", W(date(c, field_text(paylist->pay_end[c.slot]).c_str())), PARTIAL},
    {"WENDPAYPERIOD", W(date(c, field_text(paylist->pay_end[c.slot]).c_str())), PARTIAL},
    // Flexible gift annuities.
    {"FGAFIRSTDATE", W(flex_date(c, flexlist->first_start[c.slot])), FLEXIBLE},
    {"WFGAFIRSTDATE", W(flex_date(c, flexlist->first_start[c.slot])), FLEXIBLE},
    {"FGALASTDATE", W(flex_date(c, flexlist->last_start[c.slot])), FLEXIBLE},
    {"WFGALASTDATE", W(flex_date(c, flexlist->last_start[c.slot])), FLEXIBLE},
    {"FGAELECTDATE", W(flex_date(c, flexlist->first_start[c.slot] + flex_described_start(c.slot))), FLEXIBLE},
    {"WFGAELECTDATE", W(flex_date(c, flexlist->first_start[c.slot] + flex_described_start(c.slot))), FLEXIBLE},
    // The start the deduction assumes, the one that gives the smallest.
    {"FGADEDUCTIONDATE", W(flex_date(c, flexlist->first_start[c.slot] + flex_deduction_start(c.slot))), FLEXIBLE},
    {"WFGADEDUCTIONDATE", W(flex_date(c, flexlist->first_start[c.slot] + flex_deduction_start(c.slot))), FLEXIBLE},
    {"FGABASEDATE", W(flex_base_date(c)), FLEXIBLE},
    {"WFGABASEDATE", W(flex_base_date(c)), FLEXIBLE},
    // Flip unitrusts.
    {"FLIPYEAR", W(integer(c, new44list->flip_year[c.slot] + bldlist->yr)), FLIP},
    {"FLIPNYEARS", W(integer(c, new44list->flip_year[c.slot])), FLIP},
};
// clang-format on
#undef W

bool family_holds(family kind, const word_context& c) {
  // The option is judged anew for each word, so one template can run for options of different
  // types and find different keywords in each.
  switch (kind) {
    case ALWAYS:
    case GENDER: return true;
    case FIXED_TERM_3: return agelist->fixed_term == TERM_LIVES_THEN_SHORTER;
    // The test of option_work protects the ASDDATE routines, which read through it without a test
    // of their own.
    case DEFERRED: return option_is_deferred_annuity(c.slot) != 0 && option_work != nullptr;
    case PARTIAL: return option_has_partial_payment(c.slot) != 0;
    case FLEXIBLE: return letter(c) == 'f';
    case FLIP: return letter(c) == 'u' && (optlist->unit_type[c.slot] == 3 || optlist->unit_type[c.slot] == 4);
  }
  // Reached only by a value outside the enumeration; such an entry never matches.
  return false;
}

bool matches(const char* text, const char* name, std::size_t n) {
  // strnlen makes sure the text holds at least n characters before they are compared. What follows
  // the name is not looked at, so a name matches the start of a longer word too: BASIS matches
  // "BASISTRANSFERRED".
  return strnlen(text, n) == n && compare_text_n(text, name, static_cast<std::int16_t>(n), 1) == 0;
}

unsigned char first_letter(const char* text) {
  // Unsigned, because the result is used as an index: a plain char above 127 could be negative.
  // Only A to Z are folded; '%' and other signs keep their own place. Empty text gives 0, whose
  // list is empty as no name is.
  const unsigned char c = static_cast<unsigned char>(text[0]);
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The entries of a table by the first letter of their names, ignoring case,
// in table order: a word is compared only with the names it could match.
struct letter_index {
  struct named {
    // Points into the static tables, which last as long as the program, so the index need not copy
    // them.
    const keyword_entry* entry;
    std::size_t length;  // of its name
  };
  // One list for each byte value, so a first character needs no range check.
  std::vector<named> entries[256];
  explicit letter_index(std::span<const keyword_entry> table) {
    // Appending keeps the table's order within each letter. The rule of longer names first depends
    // on it, so the lists must not be sorted.
    for (const keyword_entry& entry : table)
      entries[first_letter(entry.name)].push_back({&entry, std::strlen(entry.name)});
  }
};

bool try_table(const letter_index& table, const char* text, word_context& c) {
  // Only names with the same first letter are compared. The length was stored when the index was
  // built, which spares measuring every name again for each word.
  for (const auto& [found, length] : table.entries[first_letter(text)]) {
    const keyword_entry& entry = *found;
    if (!matches(text, entry.name, length)) continue;
    // Goes on rather than giving up, so a later, shorter name may still take the word. If none
    // does, the answer is false and the caller learns that this is no keyword for the option.
    if (!family_holds(entry.kind, c)) continue;
    // Both are set before the routine runs, as the routines write from c.rest and some read
    // c.name.
    c.rest = text + length;
    c.name = entry.name;
    // The word counts as found even when its routine does not run. Otherwise a skipped branch
    // would look as if it held unknown words.
    if (!skipping() || entry.while_skipping) entry.run(c);
    return true;
  }
  return false;
}
}  // namespace

bool run_narrative_keyword(const char* text, char modifier, const narrative_args& args) {
  // The routines read the case lists without testing them, so this check must stay ahead of both
  // tables. False also tells the caller that nothing was written.
  if (!case_lists_exist() || text == nullptr) return false;
  // Kept within range once here; the routines then index the option arrays by c.slot without
  // checks of their own.
  const int slot = narrative_slot(args.slot);
  word_context c{args, slot, args.amount, modifier, text, ""};
  // Built at the first call and kept, since the tables never change.
  static const letter_index first(first_table), gendered(case_table);
  // A name in this table wins over the case words. A new case word must not begin with one of
  // these names: one starting with BY would be taken here and never reached.
  if (try_table(first, text, c)) return true;
  // The gender words are tried only on a word that begins with them.
  return try_table(gendered, text, c);
}

std::vector<std::string> narrative_keyword_names() {
  // Names in search order, first table before case table. Families are not applied, so words that
  // exist only for some options are listed too.
  std::vector<std::string> names;
  for (const keyword_entry& e : first_table) names.emplace_back(e.name);
  for (const keyword_entry& e : case_table) names.emplace_back(e.name);
  return names;
}
