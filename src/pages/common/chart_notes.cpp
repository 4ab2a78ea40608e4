#include "pages/common/chart_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

#include "calc/annuity_tax.h"
#include "config/gift_date.h"
#include "calc/deduction.h"
#include "calc/disc_rate.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "narratives/narrative_predicates.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/text_format.h"
#include "shell/numbers.h"

namespace {
// A percent point value with the fewest decimals needed, up to m.
std::string percent(double points, int m = 2) {
  char text[40];
  format_percent(text, points, static_cast<std::int16_t>(m));
  return text;
}
std::string ratio(double part, double whole) { return percent(whole != 0 ? part / whole * 100 : 0); }

bool in_first_program() { return totlist->prog_num == PROGRAM_DEDUCTIONS; }
// An elected earlier month; before May 1989 (month index 0 or less) the
// rate was prescribed and nothing was elected.
bool prior_month_rate() { return (totlist->life_dorate == 1 || totlist->life_dorate == 2) && totlist->life_off > 0; }

bool quarterly(const char* frequency) {
  return frequency != nullptr && (std::strcmp(frequency, "quarterly") == 0 || std::strcmp(frequency, "Quarterly") == 0);
}
std::string lower(const char* text) {
  std::string s = text != nullptr ? text : "";
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void text_block(int left, int width, std::initializer_list<std::string> lines) {
  begin_text_block(0, left, width, 0, 0);
  for (const std::string& line : lines) format_long_text(line);
  end_text_block();
}

// The usual payment timing, whose quarterly schedule needs no note.
bool usual_timing(const optlist_record* o, int i) {
  switch (o->optchar[i]) {
    case 'u':
    case 't': return o->delay[i] == 3;
    case 'd':
    case 'e':
    case 'f': return true;
    case 'g':
    case 'h':
    case 'a':
    case 'l': return o->isend[i] != 0;
    default: return o->isend[i] != 0 && o->other_delay[i] == -1;
  }
}

// The payment schedule note without its start (empty when it is left out).
std::string schedule_note(const optlist_record* o, int i) {
  const char letter = o->optchar[i];
  const char* frequency = o->freq_name[i] ? o->freq_name[i].address : nullptr;
  if (frequency == nullptr || *frequency == '\0' || letter == 'b' || letter == 'c' || letter == 'f') return "";
  if (quarterly(frequency) && usual_timing(o, i)) return "";
  std::string note = "payment schedule is " + lower(frequency);
  char text[60];
  if (letter == 'u' || letter == 't') {
    std::snprintf(text, sizeof text, ", %d month%s delay", o->delay[i], o->delay[i] == 1 ? "" : "s");
    note += text;
  } else if (letter == 'd' || letter == 'e' || letter == 'f') {
  } else if (letter == 'a' || letter == 'l' || o->other_delay[i] < 1) {
    note += o->isend[i] ? " at end" : " at beginning";
  } else if (o->other_delay[i] == 1) {
    note += ", 0 to 1 month to 1st payment";
  } else {
    std::snprintf(text, sizeof text, ", %d months to 1st payment", o->other_delay[i]);
    note += text;
  }
  return note;
}

std::string frequency_tail(const optlist_record* o, int i) {
  const char* frequency = o->freq_name[i] ? o->freq_name[i].address : nullptr;
  if (frequency == nullptr || *frequency == '\0' || quarterly(frequency)) return "";
  return ", " + lower(frequency) + " payments";
}
}  // namespace

// A note line at column `left`. One wider than the room left of the page's
// right margin goes on in further lines under its words after the first
// `lead` characters ("Column 1: "), as a bargain sale's second line stands;
// a word wider than the room stands whole on its line.
int print_note(const std::string& text, int left, std::size_t lead) {
  // A word processor wraps the note itself, as one paragraph; its page is
  // planned with the lines the printed page gives the note, so that it
  // breaks where the printed page does.
  const bool wrapped_by_document = texts_flow_in_paragraphs() || (document_states_layout() && !figures_in_cells());
  const double right = wrapped_by_document ? printed_frame_right() : page_frame_right();
  const double room = right - columns_to_units(left, 0);
  const auto fits = [&](const std::string& line) { return room <= 0 || measured_width(line) <= room; };
  if (fits(text)) {
    print_text_line(text.c_str(), left, 1);
    return 1;
  }
  // As many blanks as stand as wide as the start.
  const int blank = measured_width(" ");
  const std::string indent(
      blank > 0 ? static_cast<std::size_t>((measured_width(text.substr(0, lead)) + blank / 2) / blank) : lead, ' ');
  std::string line;
  int lines = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t blank = text.find(' ', at + 1);
    const std::size_t end = blank == std::string::npos ? text.size() : blank;
    const std::string word = text.substr(at, end - at);
    const std::size_t first = word.find_first_not_of(' ');
    if (!line.empty() && first != std::string::npos && !fits(line + word)) {
      if (!wrapped_by_document) print_text_line(line.c_str(), left, 1);
      ++lines;
      line = indent + word.substr(first);
    } else {
      line += word;
    }
    at = end;
  }
  if (!wrapped_by_document) {
    print_text_line(line.c_str(), left, 1);
    return lines;
  }
  print_text_line(text.c_str(), left, 1);
  for (int k = 1; k < lines; ++k) advance_wrapped_line();
  return lines;
}

namespace {
bool property_has_basis_note(int kind) {
  if (kind == 2 || kind == 3) return new60list->cost_basis[0] < new60list->principal[0];
  if (kind == 5) return new63list->stg_basis < new63list->stg_value;
  return false;
}
}  // namespace

int gift_after_august_7_2016() {
  const int y = totlist->giftyear, m = totlist->giftmonth, d = totlist->giftday;
  if (y <= 0 || m < 1 || m > 12 || d < 1 || d > 31) return 1;
  return (y * 10000 + m * 100 + d) > 20160807 ? 1 : 0;
}

void write_irs_rate_election_note(int left, int width) {
  if (!prior_month_rate()) return;
  text_block(left, width,
             {".FONTSIZE %91", ".br",
              "The charitable deduction displayed above is based on an IRS discount rate for a month prior to the "
              "month of gift. ",
              "To take your deduction based on this rate, you must specify it in an election statement that you "
              "file with your tax return.",
              ".FONTSIZE +0"});
}

std::string discount_rate_label() {
  const bool lead = totlist->prog_num == PROGRAM_LEAD_TRUST;
  const int c = lead ? gift_month_index(totlist->leadyear, totlist->leadmonth)
                     : gift_month_index(totlist->giftyear, totlist->giftmonth);
  if (c <= 0 && (lead ? totlist->lead_dorate : totlist->life_dorate) != RATE_OTHER)
    return "IRS Discount Rate Prescribed before May 1989";
  if (!gift_month_has_irs_rate()) return "IRS Discount Rate";
  std::string label = "Discount Rate under IRC Section 7520(a)";
  const std::string month = totlist->monthdate;
  if (month.find_first_not_of(' ') != std::string::npos) label += " for " + month;
  return label;
}

void write_irs_rate_choice_note(int left, int width) {
  text_block(left, width,
             {".FONTSIZE %91", ".br",
              "You may choose the IRS discount rate for the month of your gift or either of the two previous "
              "months, whichever produces the results that work best for you. ",
              "If you choose the rate for either of the two previous months, you must file an election statement "
              "with your tax return that specifies this rate.",
              ".FONTSIZE +0"});
}

void write_crt_qualification_warning(int left, int width, int probability_fails, int remainder_fails,
                                     int payout_below_5, int payout_above_50, double probability) {
  if (!probability_fails && !remainder_fails && !payout_below_5 && !payout_above_50) return;
  // A warning is a note under the sheet, not one of its rows.
  const ParagraphLine note;
  if (prior_month_rate()) advance_lines(1);
  print_text_line("*** WARNING ***", left, 1);
  begin_text_block(0, left, width, 0, 0);
  if (remainder_fails)
    format_text_line("This trust does not qualify as a CRT because its charitable remainder value is less than 10% "
                     "of the initial principal.  ");
  if (probability_fails) {
    format_text_line("This trust would ");
    if (remainder_fails) format_text_line("also ");
    format_text_line("not qualify for charitable tax benefits because its ");
    format_text_line(percent(probability * 100).c_str());
    format_text_line(" chance of being drawn down to $0 is greater than 5% (Rev. Rul. 77-374).  ");
    if (!remainder_fails && gift_after_august_7_2016()) {
      format_text_line("But, the trust can qualify by including a provision ");
      format_text_line("to terminate in favor of charity if the trust falls below 10% of ");
      format_text_line("its initial value plus ");
      format_text_line(percent(totlist->irs_rate * 100, 1).c_str());
      format_text_line(" interest (Rev. Proc. 2016-42).  ");
    }
  }
  for (int below : {1, 0}) {
    if (below ? !payout_below_5 : !payout_above_50) continue;
    format_text_line(below ? "The payout rate must be at least 5% of the initial gift amount for the trust to "
                             "qualify as a charitable remainder trust.  "
                           : "The payout rate must be no more than 50% of the initial gift amount for the trust "
                             "to qualify as a charitable remainder trust.  ");
    format_text_line("All charitable tax benefits will be lost.  ");
  }
  end_text_block();
}

void write_annuity_10pct_warning(int slot, int left, int width, int indent, int inline_form, int cite_statute) {
  if (!inline_form) {
    advance_lines(prior_month_rate() ? 1 : 2);
    const ParagraphLine note;
    print_text_line("*** WARNING ***", left, 1);
    begin_text_block(0, left, width, 0, 0);
  } else {
    begin_text_block(0, left + indent, width - indent, 0, 0);
    for (const char* line : {".FONTSIZE %91", ".T 1 3 #", ".BOLD", "WARNING: ", ".NOBOLD"}) format_text_line(line);
  }
  format_text_line("This gift annuity does not qualify under ");
  format_text_line(cite_statute ? "IRC Sections 514(c)(5) and 501(m)(5)(B) " : "IRS regulations ");
  if (inline_form) format_text_line("at the IRS discount rate indicated ");
  format_text_line("because the charitable ");
  format_text_line(has_short_term_appreciation(slot) ? "portion of the gift " : "deduction ");
  format_text_line("is 10% or less of the principal donated.  ");
  format_text_line(inline_form ? ".FONTSIZE +0" : "To qualify, a lower payment rate will be required.  ");
  end_text_block();
}

namespace {
using note_writer = std::function<void(const std::string&)>;

// The note on the property's cost basis, once over the options first..last.
void property_basis_note(const optlist_record* o, int first, int last, const deduction_note_flags& flags,
                         const note_writer& note) {
  if (!new60list->compare_amounts && flags.property_note && !flags.non_charitable) {
    bool non_bequest = false;
    for (int i = first; i <= last; ++i) non_bequest = non_bequest || o->optchar[i] != 'q';
    const int kind = new62list->property_type[first];
    if (non_bequest && property_has_basis_note(kind)) {
      const bool one = o->num_options == 1;
      if (kind == 2 || kind == 3)
        note(std::string("Note: ") + (one ? "deduction reflects " : "deductions reflect ") +
             (kind == 2 ? "gift of short term capital gain property with cost basis of "
                        : "gift of ordinary income property with cost basis of ") +
             percent(totlist->cost_perc * 100) + ".");
      else
        note(std::string("Note: ") + (one ? "deduction relects " : "deductions reflect ") + "gift that is " +
             ratio(new63list->stg_value, new60list->principal[first]) +
             " short term gain property with cost basis of " + ratio(new63list->stg_basis, new63list->stg_value) + ".");
    }
  }
}

// An option's notes on its terms: the pooled fund's rate, the building, the
// bargain sale, the part given, the commuted and flexible annuities, the
// bequest and the residence's gain exclusion; then its payment schedule and
// the source of its annuity rate.
void option_terms_notes(const optlist_record* o, int i, const std::string& L, const deduction_note_flags& flags,
                        const note_writer& note) {
  const char letter = o->optchar[i];
  const double value = o->initial_principal[i];

  if ((letter == 'p' || letter == 'x') &&
      (flags.always_pool_note || std::fabs(o->interest[i] / 100 - o->adj_rate[i]) > 0.000005))
    note(L + "rate of return used for IRS valuation is " + percent(o->adj_rate[i] * 100, 4) + ".");

  if (letter_in(letter, retained_life_estate_letters) && o->depreciable_frac[i] > 0) {
    char text[40];
    std::snprintf(text, sizeof text, "%d years.", o->useful_life[i]);
    if (o->salvage_value[i] != 0)
      note(L + "building value is " + ratio(o->depreciable_value[i], value) + ", salvage value is " +
           ratio(o->salvage_value[i], value) + ", and useful life is " + text);
    else
      note(L + "building value is " + ratio(o->depreciable_value[i], value) + " and useful life is " + text);
  }

  if (letter == 'b' && value != 0) {
    const std::string indent(L.size(), ' ');
    const int installments = new70list->num_installments[i];
    const bool reduction = o->old_reduction[i] != 0;
    const std::string tail_basis =
        "deduction is subject to reduction rules, basis is " + ratio(o->cost_basis[i], value) + ".";
    if (installments < 2) {
      std::string line = L + "bargain sale price is " + ratio(o->sales_price[i], value) + " of property value";
      if (o->mort_debt[i] != 0) line += ", debt is " + ratio(o->mort_debt[i], value);
      note(line + (reduction ? "," : "."));
    } else {
      char text[80];
      const char* frequency = o->freq_name[i] ? o->freq_name[i].address : "";
      std::snprintf(text, sizeof text, "%d %s installments", installments, lower(frequency).c_str());
      std::string line = L + "bargain sale payments total " + dollars_text(o->sales_price[i]) + ", paid in " + text +
                         ", installment loan rate is " + percent(new70list->installment_factor[i] * 100);
      if (o->mort_debt[i] != 0) {
        note(line + ",");
        line = indent + "debt is " + dollars_text(o->mort_debt[i]);
      }
      note(line + (reduction ? "," : "."));
    }
    if (reduction) note(indent + tail_basis);
  }

  if (letter == 'o' && in_first_program() && o->part_gift[i] < 1)
    note(L + "donation of " + percent(o->part_gift[i] * 100) + " of property.");

  if (letter == 'c') {
    char text[120];
    const int years = o->term_pay[i];
    if (new62list->commuted_term_type[i] == 1)
      std::snprintf(text, sizeof text, "commuted to %s annually for shorter of %d year%s or %s",
                    percent(o->commute_amt[i] * 100).c_str(), years, years == 1 ? "" : "s",
                    agelist->num_lives == 1 ? "life" : "lives");
    else
      std::snprintf(text, sizeof text, "commuted to %s annually for %d year%s",
                    percent(o->commute_amt[i] * 100).c_str(), years, years == 1 ? "" : "s");
    note(L + text + frequency_tail(o, i) + ".");
    // Paid for years rather than over lives, it is no qualified gift
    // annuity (IRC 514(c)(5)(B)); its deduction stands, as the figures show.
    if (new62list->commuted_term_type[i] != 1 && !flags.non_charitable)
      note(L + "annuity for a fixed term does not qualify as a charitable gift annuity under IRC Section "
               "514(c)(5).");
  }

  if (letter == 'f') {
    std::string line = L + "elective payment start dates are " + flex_start_date_text(i, flexlist->first_start[i]);
    line += std::string(" to ") + flex_start_date_text(i, flexlist->last_start[i]);
    if (flags.show_flex_year) line += std::string(" (") + o->defer_date[i] + " shown)";
    if (flexlist->age_base[i] > 0) line += ", with " + std::to_string(flexlist->age_base[i]) + " base year";
    note(line + frequency_tail(o, i) + ".");
  }

  if (letter == 'q' && !flags.non_charitable) note(L + "deduction applies to estate tax, but not income tax.");

  if ((letter == 'e' || letter == 'h') && capital_gain_exclusion(i) > 0)
    note(L + "capital gain exclusion for principal residence is " + dollars_text(capital_gain_exclusion(i)) + ".");

  std::string pending = schedule_note(o, i);
  if (option_is_gift_annuity(i)) {
    // Where the rate came from: the rate source `new70list->rate_reduced`
    // (1 a named table, 2 lowered to keep a 10% deduction), the table's name
    // `new70list->rate_text` and the configuration's `show_gar_name`. A
    // deferred annuity names its table only when its rate is recomputed for
    // the start date (`optlist->recalc`).
    const std::string table(new70list->rate_text[i], strnlen(new70list->rate_text[i], sizeof new70list->rate_text[i]));
    const bool named = table.find_first_not_of(' ') != std::string::npos;
    if (new70list->rate_reduced[i] == 1 && configuration.config_66.show_gar_name && named &&
        (option_is_immediate_annuity(i) || o->recalc[i]))
      pending += (pending.empty() ? "" : ", ") + ("annuity rate is from " + table + " table");
    if (new70list->rate_reduced[i] == 2)
      pending += (pending.empty() ? "" : ", ") + std::string("annuity rate adjusted to achieve 10% deduction");
  }
  if (!pending.empty()) note(L + pending + ".");
}

// An option's notes on the tests it fails and the taxes its deduction
// applies to.
void option_qualification_notes(const optlist_record* o, int i, const std::string& L, const deduction_note_flags& flags,
                                const note_writer& note) {
  const char letter = o->optchar[i];
  if (gift_after_july_1997() && (letter == 'a' || letter == 'u') && o->charity_frac[i] < 0.1 && !flags.non_charitable)
    note(L + "FAILS 10% minimum charitable remainder value requirement.");

  if (letter == 'a' && o->aux_factor[i] > 0.05) {
    if (!flags.non_charitable)
      note(L + "FAILS 5% probability test, " + percent(o->aux_factor[i] * 100) + " chance of corpus exhaustion.");
  } else if (option_is_gift_annuity(i)) {
    if (annuity_deduction_at_most_10pct(i) && !flags.non_charitable)
      note(L + "gift annuity with 10% or less charitable " +
           (has_short_term_appreciation(i) ? "portion" : "deduction") + " does not qualify under IRS regulations.");
    else if (o->old_reduction[i] && in_first_program())
      note(L + "deduction is subject to reduction rules, basis is " + percent(new60list->basis_ratio[i] * 100) + ".");
  } else if ((letter == 'l' || letter == 't') && !o->grantor_flag[i] && !flags.non_charitable) {
    note(L + "deduction applies to gift tax, but not income tax.");
  } else if (letter == 'u' && totlist->prog_num == PROGRAM_LIFE_INCOME && o->unit_type[i] &&
             newlist->gains_as_income[i]) {
    note(L + "distributable net income includes capital gains.");
  }

  // A trust failing the remainder or the probability test is no charitable
  // remainder trust: the figure above it is what the remainder is worth,
  // not a deduction (the payout notes below say it of the payout).
  const bool payout_note = letter == 'a' && (o->interest[i] < 5 || o->interest[i] > 50);
  if (option_loses_deduction(i) && !payout_note && !flags.non_charitable)
    note(L + "no deduction allowed; the figure is the remainder's value.");

  if (payout_note && !flags.non_charitable)
    note(L + (o->interest[i] < 5
                  ? "annuity for initial gift must be at least 5% to qualify as a CRT; all charitable tax "
                    "benefits will be lost."
                  : "annuity for initial gift must be no more than 50% to qualify as a CRT; all charitable tax "
                    "benefits will be lost."));

  if (letter == 'u' && in_first_program() && new62list->compute_netincome[i] && o->unit_type[i] >= 1 &&
      o->unit_type[i] <= 4 && o->interest[i] / 100 > totlist->irs_rate)
    note(L + "non-charitable interest calculated using IRS discount rate as payout rate per PLR 200725044.");
}
}  // namespace

std::vector<std::string> deduction_notes(const optlist_record* o, int first, int last, int number_base,
                                         const deduction_note_flags& flags) {
  std::vector<std::string> notes;
  const auto note = [&](const std::string& text) { notes.push_back(text); };
  property_basis_note(o, first, last, flags, note);
  char start[40];
  for (int i = first; i <= last; ++i) {
    std::snprintf(start, sizeof start, "%s %d: ", flags.bar_words ? "Bar" : "Column", i - number_base + 1);
    const std::string L = start;
    option_terms_notes(o, i, L, flags, note);
    option_qualification_notes(o, i, L, flags, note);
  }
  return notes;
}

int write_note_lines(const std::vector<std::string>& notes, std::size_t from, std::size_t to, int left,
                     bool line_before) {
  to = std::min(to, notes.size());
  if (from >= to) return 0;
  // Notes under a table, not rows of it.
  const ParagraphLine paragraph;
  keep_font_state(1);
  set_font_plain(0.91);
  set_line_height(get_line_height() * 0.91);
  if (from == 0 && line_before) advance_lines(1);
  int lines = 0;
  for (std::size_t k = from; k < to; ++k) {
    // A line of its own goes on under its words after the "Column n: ".
    const std::string& text = notes[k];
    const std::size_t words = text.find_first_not_of(' ');
    const std::size_t mark = text.find(": ");
    lines += print_note(text, left, words > 0 || mark == std::string::npos ? words : mark + 2);
  }
  keep_font_state(0);
  return lines;
}

void write_deduction_notes(const optlist_record* o, int first, int last, int number_base,
                           const deduction_note_flags& flags, int left, int width) {
  (void)width;
  const std::vector<std::string> notes = deduction_notes(o, first, last, number_base, flags);
  write_note_lines(notes, 0, notes.size(), left);
}
