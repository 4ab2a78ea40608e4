#pragma once
// The short texts under the charts of the gift options: the numbered note
// lines of each option ("Column 1: ..." on tables, "Bar 1: ..." on graphs),
// the warnings that a remainder trust or a gift annuity does not qualify,
// and the two notes on electing the IRS discount rate of an earlier month.
// They read what the engine left in the case records; nothing is computed
// here beyond ratios for display.
#include <cstddef>
#include <string>
#include <vector>

struct optlist_record;

struct deduction_note_flags {
  int always_pool_note = 0;  // the pooled fund's rate even when it is the payout rate
  int bar_words = 0;         // "Bar" instead of "Column"
  int non_charitable = 0;    // the page shows the non-charitable interests
  int show_flex_year = 0;    // the flexible annuity's start date shown
  int property_note = 0;     // the note on the property's cost basis
};

void write_deduction_notes(const optlist_record* options, int first, int last, int number_base,
                           const deduction_note_flags& flags, int left, int width);
// The notes write_deduction_notes writes, one sentence each (a long one
// goes on in further lines when written).
std::vector<std::string> deduction_notes(const optlist_record* options, int first, int last, int number_base,
                                         const deduction_note_flags& flags);
// Writes notes[from, to) in the notes' smaller font, under a blank line when
// they start with the first (unless `line_before` is false: a table closed
// up to keep its last rows with their notes); returns the lines they took. A
// table whose notes run onto a further page writes them in two parts.
int write_note_lines(const std::vector<std::string>& notes, std::size_t from, std::size_t to, int left,
                     bool line_before = true);
void write_crt_qualification_warning(int left, int width, int probability_fails, int remainder_fails,
                                     int payout_below_5, int payout_above_50, double probability);
void write_annuity_10pct_warning(int slot, int left, int width, int indent, int inline_form, int cite_statute);
void write_irs_rate_election_note(int left, int width);
void write_irs_rate_choice_note(int left, int width);
// A line of text at column `left` that goes on in further lines, under its
// words after the first `lead` characters, where it would run past the
// page's right margin (documents take it whole); returns the lines it took.
int print_note(const std::string& text, int left, std::size_t lead);
// The label of the discount rate row: the section 7520 rate of its month,
// or the rate prescribed for gifts before May 1989.
std::string discount_rate_label();

// 1 when the case's gift date is after 7 August 2016 (a date that does not
// read counts as 8 August 2016): a trust failing the probability test can
// then still qualify by the early-termination provision.
int gift_after_august_7_2016();
