/*
 * Puts the lives and fixed term of a case into words, cites the regulation or IRS table behind
 * each factor, and prints rows with a reference column. The lives come from an agelist_record,
 * whose fixed_term kind decides how lives and term combine; the sentence form and the row form
 * split the lives at the same point. Citations turn on the table generation held in the global
 * totlist, and the schedule citation also reads optlist. Where row texts are joined by TABs,
 * leading TABs take the place of column positions.
 */
#include "pages/common/lives_texts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "case/case_records.h"
#include "config/settings_files.h"
#include "output/document_events.h"
#include "output/line_writer.h"
#include "output/page_table.h"
#include "shell/numbers.h"

namespace {
// Without a totlist the answer is 4, which table_revision_text sends to its default,
// table_2010cm_revision.
int generation() { return totlist != nullptr ? totlist->ask_mort_table : 4; }
// Empty on column output, so callers can put it in front of a text without testing the output
// kind.
std::string tab_if_rtf(int count) { return row_texts_join_by_tabs() ? std::string(count, '\t') : std::string(); }

// The term in years with the fewest decimals (up to 4) that show it.
std::string term_text(double years) { return decimal_text(years, decimals_needed(years, 4)); }
// Compares the printed text, not the number, so "1" gives " year" while "0.5" and "1.5" give "
// years". The leading space is part of the result.
std::string years_word(const std::string& number) { return number == "1" ? " year" : " years"; }

// The pattern may hold %s only, at most three; arguments it does not use are ignored. The result
// is cut at 199 characters.
std::string format_with(const char* pattern, const char* a, const char* b = "", const char* c = "") {
  char text[200];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}
}  // namespace

// Letter 0 gives an empty string, which print_lives_rows turns into a bare "Age" label.
const char* lives_role_word(char letter) {
  switch (letter) {
    case 0: return "";
    case 'c':
    case 'd':
    case 'f':
    case 'g': return "Annuitant";
    case 'e':
    case 'h': return "Life Tenant & Annuitant";
    case 'l':
    case 't': return "Measuring Life";
    case 'r': return "Life Tenant";
    default: return "Beneficiary";
  }
}

// Adds the phrase to whatever the caller already has in `buffer` and leaves the last line there
// unprinted, so the caller can add " then" or a full stop. A long dated list prints its earlier
// lines itself, and the caller's opening words go out with the first of them.
void append_lives_phrase(const agelist_record* ages, std::string& buffer, int first, int count, int column,
                         int measuring, int capitalise) {
  const bool dates = ages->isbirth != 0;
  std::string label =
      count == 1 ? (measuring ? "measuring life" : "beneficiary") : (measuring ? "measuring lives" : "beneficiaries");
  if (capitalise) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  char text[40];
  if (count == 1) {
    std::snprintf(text, sizeof text, "%s age %d", label.c_str(), ages->ages[first]);
    buffer += text;
    if (dates) buffer += format_with(" [%s]", ages->bdays[first]);
    return;
  }
  buffer += label + " age";
  // With 8 dated lives the breaks fall before k = 3 and k = 7, giving lines of 3, 4 and 1. Without
  // dates there are no breaks.
  for (int k = 0; k < count; ++k) {
    // With birth dates the label and three lives fill the first line, four each later one.
    if (dates && k >= 3 && (k - 3) % 4 == 0) {
      // The line going out already ends in the previous life's comma. Clearing the buffer keeps
      // those lives from being printed again by the caller.
      print_text_line(buffer.c_str(), column, 1);
      buffer.clear();
    }
    std::snprintf(text, sizeof text, " %d", ages->ages[first + k]);
    buffer += text;
    if (dates) buffer += format_with(" [%s]", ages->bdays[first + k]);
    if (k + 1 < count) buffer += ",";
  }
}

// Builds one sentence over several printed lines. Three undated lives of 70, 68 and 65 with
// term_life 1 and a 10-year term, lives then shorter, give "Beneficiary age 70 then", "the shorter
// of fixed term of 10 years or", "beneficiaries age 68, 65."
void print_term_assumption(const agelist_record* ages, int column, int measuring) {
  const int lives = lives_in_case(ages);
  const int kind = ages->fixed_term;
  // The clamp keeps the split within the lives present, so neither group indexes past them. For
  // the other kinds it is 0 and the closing phrase takes all lives.
  const int first = kind == TERM_LIVES_THEN_SHORTER ? std::clamp<int>(ages->term_life, 0, lives) : 0;
  std::string line;
  if (lives > 0) {
    if (kind == TERM_LIVES_THEN_SHORTER) {
      append_lives_phrase(ages, line, 0, first, column, measuring, 1);
      line += " then";
      print_text_line(line.c_str(), column, 1);
      line = "the shorter of fixed ";
    } else if (kind == TERM_LONGER) {
      line = "The longer of fixed ";
    } else if (kind == TERM_SHORTER) {
      line = "The shorter of fixed ";
    }
  }
  if (kind != TERM_NONE) {
    if (lives == 0) line += "Fixed ";
    const std::string years = term_text(ages->term_length);
    line += "term of " + years + years_word(years);
    if (ages->fixdate) line += format_with(" (%s to %s)", ages->gift_date, ages->end_date);
    line += lives > 0 ? " or" : ".";
    print_text_line(line.c_str(), column, 1);
    line.clear();
  }
  // With no lives the sentence was already closed by the full stop after the term, or there was
  // nothing to say.
  if (lives == 0) return;
  // The phrase opens the sentence only when there is no term, so only then is it capitalised.
  append_lives_phrase(ages, line, first, lives - first, column, measuring, kind == TERM_NONE ? 1 : 0);
  line += ".";
  print_text_line(line.c_str(), column, 1);
  if (ages->isbirth) print_text_line(format_with("Date of gift is %s.", ages->gift_date).c_str(), column, 1);
}

namespace {
// A row of the lives block: the reference column is 5 wide when the block is
// numbered ("[1]" on its first row, joined by a TAB on RTF), and every row of
// a numbered block lines up under the first label.
void lives_block_row(const char* label, const char* value, int numbered, bool first_row, int column, int width) {
  // Plain rows use the full width from `column`; the numbered forms below give up 5 columns of it
  // to the reference.
  if (!numbered) {
    print_label_value_row(label, value, column, width, 1);
    return;
  }
  if (row_texts_join_by_tabs()) {
    // The TAB stays even when the reference is empty, so later rows keep their label under the
    // first one.
    const std::string text = std::string(first_row ? "[1]" : "") + "\t" + label;
    print_label_value_row(text.c_str(), value, 0, width, 1);
    return;
  }
  move_to_column(column);
  write_left(first_row ? "[1]" : "", 5);
  print_label_value_row(label, value, 0, width - 5, 1);
}
}  // namespace

// `numbered`: 0 plain, 1 a numbered block whose first row carries "[1]", 2 a
// later group of a numbered block.
void print_lives_rows(const agelist_record* ages, const std::int16_t* genders, int first, int count, char letter,
                      int numbered, int first_group, int column, int width) {
  const bool fixed = ages->fixed_term != TERM_NONE;
  std::string label;
  // "Or " ties the lives to the term row printed before them. The group that comes ahead of the
  // term in a lives-then-shorter case has nothing to follow and goes without.
  if (fixed && !(first_group && ages->fixed_term == TERM_LIVES_THEN_SHORTER)) label = "Or ";
  const char* role = lives_role_word(letter);
  label += *role ? std::string(role) + " Age" : std::string("Age");
  if (count > 1) label += "s";
  for (int k = 0; k < count; ++k) {
    const int life = first + k;
    std::string value;
    // Null genders leave the word out; any nonzero entry reads as male.
    if (genders != nullptr) value += genders[life] ? "Male " : "Female ";
    if (ages->isbirth) value += format_with("[%s]  ", ages->bdays[life]);
    value += std::to_string(ages->ages[life]);
    if (k > 0) skip_excel_cell(10);
    lives_block_row(k == 0 ? label.c_str() : "", value.c_str(), numbered != 0, k == 0 && numbered == 1, column, width);
  }
}

// The row form of print_term_assumption: lives before the term, the combining words, the term, the
// remaining lives, then the dates. It ends by advancing one line, even when no row was written.
void describe_lives_term(const agelist_record* ages, const std::int16_t* genders, char letter, int numbered,
                         int page_id, int column, int width) {
  const int lives = lives_in_case(ages);
  const int kind = ages->fixed_term;
  const int split = kind == TERM_LIVES_THEN_SHORTER ? std::clamp<int>(ages->term_life, 0, lives) : 0;
  // Both lambdas capture this by reference. row() clears it, but print_lives_rows only receives
  // the mode from group(), so it is cleared by hand after those calls.
  bool first_row = numbered != 0;  // "[1]" not yet written
  const auto row = [&](const char* label, const char* value) {
    lives_block_row(label, value, numbered, first_row, column, width);
    first_row = false;
  };
  // The group mode of print_lives_rows: the "[1]" goes on its first row
  // while it has not been written.
  const auto group = [&] { return numbered ? (first_row ? 1 : 2) : 0; };
  if (lives > 0) {
    if (kind == TERM_LIVES_THEN_SHORTER) {
      print_lives_rows(ages, genders, 0, split, letter, group(), 1, column, width);
      first_row = false;
      row("Then the Shorter of", "");
    } else if (kind == TERM_LONGER) {
      row("The Longer of", "");
    } else if (kind == TERM_SHORTER) {
      row("The Shorter of", "");
    }
  }
  if (kind != TERM_NONE) {
    const std::string years = term_text(ages->term_length);
    row("Fixed Term", (years + years_word(years)).c_str());
  }
  if (lives > 0) {
    print_lives_rows(ages, genders, split, lives - split, letter, group(), kind == TERM_NONE ? 1 : 0, column, width);
    first_row = false;
    // Letter 0 suppresses the date row. Otherwise it appears when birth dates are shown or the
    // block is numbered.
    if (letter != 0 && (ages->isbirth || numbered))
      row(page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS ? "Date of Valuation" : "Date of Gift", ages->gift_date);
  }
  // The term starts on the gift date, so "Term Begins" shows gift_date; with birth dates in use
  // only the end is given.
  if (kind != TERM_NONE && ages->fixdate) {
    if (!ages->isbirth) row("Term Begins", ages->gift_date);
    row("Term Ends", ages->end_date);
  }
  advance_lines(1);
}

// ---- citations

const char* table_revision_text() {
  // Generation 0 would also reach the default, so the citations below deal with it before calling
  // this.
  switch (generation()) {
    case 1: return "8-89";
    case 2: return "1999";
    case 3: return "5-2009";
    default: return table_2010cm_revision;
  }
}

// The order of the tests matters: the example outranks everything, and a term mixed with lives, or
// more than two lives, cites the general regulation whatever the generation.
std::string factor_table_citation(const agelist_record* ages, char letter, int example) {
  const int lives = lives_in_case(ages);
  const bool term = ages->fixed_term != TERM_NONE;
  if (example) return "(Reg. 25.7520-3(b)(2)(v) Example 5)";
  if ((term && lives > 0) || (!term && lives > 2)) return "(Reg. 1.7520-1)";
  const bool unitrust = letter == 't' || letter == 'u';
  if (generation() == 0) {
    if (letter == 'a' || letter == 'l') return "(Reg. 20.2031-7A(d))";
    if (unitrust) return "(Reg. 1.664-4A(d))";
    return "(Reg. 1.642(c)-6A(d))";
  }
  // At most two lives get this far. One life with letter 'u' in generation 3 gives "(Table U(1) -
  // IRS Publication 1458 (5-2009))". The suffixes carry their own space, except the "s" that makes
  // "Tables" when there is neither life nor term.
  const char* suffix;
  if (term)
    suffix = unitrust ? " D" : " B";
  else if (lives == 1)
    suffix = unitrust ? " U(1)" : " S";
  else if (lives == 2)
    suffix = unitrust ? " U(2)" : " R(2)";
  else
    suffix = "s";
  return format_with("(Table%s - IRS Publication %s (%s))", suffix, unitrust ? "1458" : "1457", table_revision_text());
}

std::string pooled_fund_rate_citation() {
  return tab_if_rtf(1) + (generation() == 0 ? "(Reg. 1.642(c)-6A(d)(2)(ii))"
                                            : "(Reg. 1.642(c)-6(c), 1.642(c)-6(e)(3), or 1.642(c)-6(e)(4))");
}

std::string table_f_citation() {
  if (generation() == 0) return tab_if_rtf(1) + "(Table F(1) in Reg. 1.664-4A(d)(6))";
  return tab_if_rtf(1) + format_with("(Table F - IRS Publication 1458 (%s))", table_revision_text());
}

std::string adjusted_unitrust_rate_citation() {
  return tab_if_rtf(1) + (generation() == 0 ? "(Reg. 1.664-4A(d)(3))" : "(Reg. 1.664-4(e)(3))");
}

// Returned without a leading TAB, unlike the rate citations above; rtf_tab_prefix can add one.
std::string beginning_payment_citation() {
  return generation() == 0 ? "(Reg. 20.2031-7A(d)(2)(iii)(A))" : "(Reg. 20.2031-7(d)(2)(iv)(C))";
}

std::string adjusted_value_citation() {
  return tab_if_rtf(2) + (generation() == 0 ? "(Reg. 20.2031-7A(d)(2)(ii)-(iii))" : "(Reg. 20.2031-7(d)(2)(iv))");
}

// Reads optlist without a null test, so the record must exist and `slot` must be a valid index.
std::string schedule_adjustment_citation(int slot) {
  const char letter = optlist->optchar[slot];
  // Table J is left only for letters 'a' and 'l' with isend clear and a zero period_add; every
  // other combination takes Table K.
  const bool table_k = optlist->isend[slot] || optlist->period_add[slot] != 0 || (letter != 'a' && letter != 'l');
  const int g = generation();
  if (g == 0) return table_k ? "(Reg. 20.2031-7A(d)(2)(ii))" : "(Reg. 20.2031-7A(d)(2)(iii)(B))";
  // Generations 1 to 3 cite Table J from the regulation itself but Table K from the publication;
  // later ones cite both from the publication.
  if (g <= 3)
    return table_k ? format_with("(Table K - IRS Publication 1457 (%s))", table_revision_text())
                   : "(Table J in Reg. 20.2031-7(d)(6))";
  return format_with(table_k ? "(Table K - IRS Publication 1457 (%s))" : "(Table J - IRS Publication 1457 (%s))",
                     table_revision_text());
}

namespace {
// Only the single-life citation differs between nondepreciable and depreciable property, so the
// caller passes it in. A term is tested first and overrides the count of lives.
std::string rle_citation(const agelist_record* ages, const char* one_life) {
  const int lives = lives_in_case(ages);
  if (ages->fixed_term != TERM_NONE) return lives > 0 ? "(Reg. 1.170A-12(e))" : "(Reg. 1.170A-12(c))";
  if (lives == 1) return one_life;
  return lives == 2 ? "(Reg. 1.170A-12(e)(2))" : "(Reg. 1.170A-12(e))";
}
}  // namespace

std::string nondepreciable_factor_citation(const agelist_record* ages) {
  return rle_citation(ages, "(Reg. 1.170A-12(b)(1))");
}
std::string depreciable_factor_citation(const agelist_record* ages) {
  return rle_citation(ages, "(Reg. 1.170A-12(b)(2))");
}

// ---- reference rows

char* rtf_tab_prefix(char* buffer, int count) {
  // Returns the position where the citation text should be written. On column output the buffer is
  // left untouched, without even a terminator, so the caller must write there. It needs room for
  // `count` TABs and the terminator.
  if (!row_texts_join_by_tabs()) return buffer;
  for (int k = 0; k < count; ++k) *buffer++ = '\t';
  *buffer = '\0';
  return buffer;
}

std::string rtf_tab_prefix(const std::string& citation, int count) { return tab_if_rtf(count) + citation; }

void print_ref_text_row(const char* reference, const char* text, int column, int lines) {
  const std::string ref = reference != nullptr ? reference : "";
  if (row_texts_join_by_tabs()) {
    print_text_line((ref + "\t" + text).c_str(), 0, lines);
    return;
  }
  // A null or empty reference moves the text 5 columns in, so it lines up with rows that have one.
  if (ref.empty()) {
    print_text_line(text, column + 5, lines);
    return;
  }
  move_to_column(column);
  write_left(ref.c_str(), 5);
  print_text_line(text, 0, lines);
}

void print_numbered_ref_row(int n, const char* text, int column, int lines) {
  char reference[16];
  std::snprintf(reference, sizeof reference, "[%d]", n);
  print_ref_text_row(reference, text, column, lines);
}

namespace {
// The reference and sub-reference columns of a sub-step row; on RTF the
// row's leading text, joined by TABs.
std::string subref_columns(const char* reference, const char* sub_reference, int column) {
  // On column output this writes or skips the two 5-wide columns at once and returns an empty
  // string, so it must run before the row's text is printed. All three branches bring the text to
  // column + 10.
  const std::string ref = reference != nullptr ? reference : "";
  const std::string sub = sub_reference != nullptr ? sub_reference : "";
  if (row_texts_join_by_tabs()) return ref + "\t" + sub + "\t";
  if (!ref.empty()) {
    move_to_column(column);
    write_left(ref.c_str(), 5);
    write_left(sub.c_str(), 5);
  } else if (!sub.empty()) {
    move_to_column(column + 5);
    write_left(sub.c_str(), 5);
  } else {
    move_to_column(column + 10);
  }
  return "";
}
}  // namespace

void print_subref_text_row(const char* reference, const char* sub_reference, const char* text, int column, int lines) {
  const std::string lead = subref_columns(reference, sub_reference, column);
  print_text_line((lead + text).c_str(), 0, lines);
}

void print_subref_number_row(const char* reference, const char* sub_reference, const char* label, double value,
                             int decimals, int format_flags, int column, int width, int lines) {
  // The two reference columns take 10 of the width, so the number keeps the right edge it would
  // have in a full-width row.
  const std::string lead = subref_columns(reference, sub_reference, column);
  print_number_row((lead + label).c_str(), value, decimals, format_flags, 0, width - 10, lines);
}
