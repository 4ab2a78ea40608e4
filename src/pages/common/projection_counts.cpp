/*
 * Works out how many pages each projection page takes by running its producer with counting_pass
 * set, and maps a page number back to the option or account it belongs to. The counts walk the
 * sections in order, put the running page total into page_start_table or wr_section_table, and
 * return the sum; the lookups later search those same tables. A count therefore has to run on the
 * present case before its lookup can answer for a page. While a section is being counted,
 * counting_section overrides the tables. The rest decides where lines break onto a new page and
 * which years need a rate-change row.
 */
#include "pages/common/projection_counts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_table.h"
#include "pages/common/assumption_lines.h"
#include "pages/common/page_helpers.h"
#include "shell/messages.h"

std::int16_t page_start_table[SECTION_TABLES][section_entries] = {};
// Only the first record starts as the end mark; wr_page_count rewrites the list from the front and
// closes it again on each count.
wr_section_record wr_section_table[wr_records] = {{-1, -1, -1}};
std::int16_t counting_section = -1;

namespace {
// Just the low two bits of prog_num are compared: 2 selects the life income options in
// investment_sections, 3 the lead plans.
int program() { return totlist->prog_num & 3; }
using page_helpers::projection::option_count;
int lead_count() { return std::clamp<int>(leadin->num_options, 0, MAX_PLANS); }
// The last yearly index, not the number of entries: from 2020 to 2040 it is 20, and loops run k <=
// years() over 21 values. The cap of MAX_YEARS - 1 keeps that last index inside a series of
// MAX_YEARS.
int years() { return std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1); }

// Silent outside a counting pass, so drawing a page does not raise the message again. The format
// must hold exactly one %s, for the page's title.
void count_warning(const char* format, std::int16_t page_id) {
  if (!counting_pass) return;
  char text[300];
  std::snprintf(text, sizeof text, format, page_table[page_id].title);
  report_message(text, MSG_WARNING);
}

// The producer run as a count for one section (or for the whole row when
// `section` is -1), from the section's first page in the row. A whole row's
// last page is balanced: it holds more than a row or two of the table; a
// section's years are shared out among its pages.
std::int16_t counting_run(std::int16_t page_id, std::int16_t page, int section) {
  // Both values are put back at the end, so a count started inside another pass leaves that pass
  // as it was. The callers' warnings depend on this too, as count_warning tests counting_pass
  // after the runs.
  const std::int16_t counting = counting_pass, previous = counting_section;
  counting_pass = 1;
  counting_section = static_cast<std::int16_t>(section);
  const std::int16_t pages = section < 0 ? count_pages_balanced(page_id, page) : count_pages_shared(page_id, page);
  counting_section = previous;
  counting_pass = counting;
  return pages;
}

std::int16_t lookup(const std::int16_t* table, int count, std::int16_t page, std::int16_t* within) {
  // The table cannot be searched yet: count_sections is still filling it, and entries after the
  // current one may come from an earlier count.
  if (counting_section >= 0) {
    if (within != nullptr) *within = 0;
    return counting_section;
  }
  // Stops at the last section whose first page is not past `page`. With {0, 2, 2}, page 1 gives
  // section 0 and page 2 gives section 2, since the empty section 1 shares its start with the
  // next. Any page beyond the last start stays with the last section.
  int i = 0;
  while (i < count - 1 && page >= table[i + 1]) ++i;
  if (within != nullptr) *within = static_cast<std::int16_t>(page - table[i]);
  return static_cast<std::int16_t>(i);
}

// Entries of options without pages take the next option's first page; the
// last one's is moved out of reach.
void pass_over(std::int16_t* table, int count, bool (*has_pages)(int)) {
  // Runs backwards so that several options in a row without pages all take the same later start.
  // If only option 0 has pages, {0, 2, 2} becomes {0, 1002, 1002}, and the lookup stays on option
  // 0.
  for (int i = count - 1; i >= 0; --i) {
    if (has_pages(i)) continue;
    if (i == count - 1)
      table[i] = static_cast<std::int16_t>(table[i] + 1000);
    else
      table[i] = table[i + 1];
  }
}

// Counts a run section by section, each section's first page into `table`;
// a section `has_pages` turns down (when given) takes none.
std::int16_t count_sections(std::int16_t page_id, std::int16_t* table, int sections, bool (*has_pages)(int)) {
  // The running total is both the next section's first page and, at the end, the page count of the
  // row. Sections of 2, 0 and 3 pages give {0, 2, 2} and return 5. Entries from `sections` on are
  // left untouched.
  int s = 0;
  for (int i = 0; i < sections; ++i) {
    table[i] = static_cast<std::int16_t>(s);
    if (has_pages == nullptr || has_pages(i)) s += counting_run(page_id, static_cast<std::int16_t>(s), i);
  }
  return static_cast<std::int16_t>(s);
}

bool pays_out(int i) { return !letter_in(optlist->optchar[i], no_payout_letters); }
// Types 2 and 4 pass here, while add_rate_change_lines tests types 3 and 4 for the flip year, so
// type 4 meets both tests.
bool makeup_unitrust(int i) {
  return optlist->optchar[i] == 'u' && (optlist->unit_type[i] == 2 || optlist->unit_type[i] == 4);
}
bool not_outright_or_bargain(int i) { return !letter_in(optlist->optchar[i], "ob"); }

// A missing series adds up to 0, which wr_page_count reads as no premiums and hence no section on
// that ground.
double sum_of(int option, int slot) {
  const double* values = yearly_doubles(yearly_results, option, slot);
  double sum = 0;
  for (int k = 0; values != nullptr && k <= years(); ++k) sum += values[k];
  return sum;
}

// Rates are held as fractions: 0.05 goes to the formatter as 5.
std::string rate_text(double fraction) { return format_rate_text(fraction * 100, 3, 0, 1, 0); }
}  // namespace

// There are no sections here: the row is counted from page 0 with counting_section at -1, and no
// first-page table is written.
std::int16_t cf_page_count(std::int16_t page_id) { return counting_run(page_id, 0, -1); }
std::int16_t lead_cf_page_count(std::int16_t page_id) { return counting_run(page_id, 0, -1); }

std::int16_t dcf_page_count(std::int16_t page_id) {
  return count_sections(page_id, page_start_table[SECTIONS_DCF], option_count(), pays_out);
}

std::int16_t ts_page_count(std::int16_t page_id) {
  std::int16_t* table = page_start_table[SECTIONS_TS];
  const std::int16_t s = count_sections(page_id, table, option_count(), pays_out);
  // Must follow the count, which writes the entries moved here. The test differs from the one used
  // for counting: pays_out decides which options are run, this one which starts the lookup may
  // land on.
  pass_over(table, option_count(), not_outright_or_bargain);
  return s;
}

std::int16_t um_page_count(std::int16_t page_id) {
  std::int16_t* table = page_start_table[SECTIONS_UM];
  const std::int16_t s = count_sections(page_id, table, option_count(), makeup_unitrust);
  pass_over(table, option_count(), makeup_unitrust);
  // Here no option gave a page, and the row returns 0.
  if (s == 0)
    count_warning("cannot produce %s chart unless net income unitrust with makeup option is chosen.", page_id);
  return s;
}

std::int16_t wr_page_count(std::int16_t page_id) {
  int s = 0, r = 0;
  const int reinvest = bldlist->reinvest_flag;
  for (int option = 0; option < option_count(); ++option) {
    const char letter = optlist->optchar[option];
    const bool insured = bldlist->insure_flag[option] != 0;
    for (int k = 0; k < 2; ++k) {
      // Two possible sections per option. The first exists for reinvested income, or for an
      // insured option with premiums in yr_premiums; the second for reinvested tax savings, except
      // for letters 'k' and 's', or for premiums in yr_tax_acct_premiums. Under REINVEST_BOTH the
      // second never exists, insured or not.
      bool exists;
      if (k == 0)
        exists = reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY ||
                 (insured && sum_of(option, yr_premiums) != 0);
      else
        exists =
            ((reinvest == REINVEST_TAX_SAVINGS || reinvest == REINVEST_SEPARATELY) && letter != 'k' && letter != 's') ||
            (reinvest != REINVEST_BOTH && insured && sum_of(option, yr_tax_acct_premiums) != 0);
      // One record is kept back for the end mark, so at most wr_records - 1 = 6 sections fit, two
      // for each of three options. A section beyond that is neither recorded nor counted.
      if (!exists || r >= wr_records - 1) continue;
      wr_section_table[r++] = {static_cast<std::int16_t>(s), static_cast<std::int16_t>(option),
                               static_cast<std::int16_t>(k)};
      // Option and section travel as one number that wr_page_section takes apart again: option 1,
      // section 1 goes out as 3, and 3 / 2 = 1, 3 % 2 = 1.
      s += counting_run(page_id, static_cast<std::int16_t>(s), option * 2 + k);
    }
  }
  // Records left by an earlier, longer count may follow this mark; the lookup stops before them.
  wr_section_table[r] = {-1, -1, -1};
  if (s == 0) count_warning("cannot produce %s chart unless appropriate wealth replacement options chosen.", page_id);
  return static_cast<std::int16_t>(s);
}

int investment_sections() {
  int sections = 0;
  if (program() == 2)
    sections = optlist->num_options + (bldlist->reinvest_flag != REINVEST_NONE ? 1 : 0);
  else if (program() == 3)
    sections = leadin->num_options;
  // Bounds the result to the width of a page_start_table row. Three options with reinvestment make
  // 4, which just fills it; a program other than 2 or 3 has no sections.
  return std::clamp(sections, 0, section_entries);
}

std::int16_t investment_page_count(std::int16_t page_id) {
  // Past the options of the life income program comes the reinvestment's
  // section, which has its pages.
  return count_sections(page_id, page_start_table[SECTIONS_IA], investment_sections(), [](int i) {
    // The index test comes before pays_out, which would otherwise read an option letter for the
    // reinvestment section, where there is no option.
    return program() != 2 || i >= std::clamp<int>(optlist->num_options, 0, MAX_OPTIONS) || pays_out(i);
  });
}

// The producer's own page breaks, plan by plan: an estimate made apart from
// the drawn rows would disagree with them.
std::int16_t lead_dcf_page_count(std::int16_t page_id) {
  return count_sections(page_id, page_start_table[SECTIONS_LEAD_DCF], lead_count(), nullptr);
}
std::int16_t lead_ts_page_count(std::int16_t page_id) {
  return count_sections(page_id, page_start_table[SECTIONS_LEAD_TS], lead_count(), nullptr);
}

std::int16_t ba_page_count(std::int16_t page_id) {
  if (!bldlist->complex_bldup) {
    count_warning("must enter build-up gift to produce %s chart.", page_id);
    return 0;
  }
  // The producer's own page breaks, whatever the heading's height and the
  // present-value rate: a count that estimated them apart would disagree.
  return counting_run(page_id, 0, -1);
}

// Uses the table as dcf_page_count left it, and the option count must still be the same. Before
// any count the zeroed table would send each page to the last option.
std::int16_t dcf_page_option(std::int16_t page, std::int16_t* within) {
  return lookup(page_start_table[SECTIONS_DCF], option_count(), page, within);
}
std::int16_t ts_page_option(std::int16_t page, std::int16_t* within) {
  return lookup(page_start_table[SECTIONS_TS], option_count(), page, within);
}
std::int16_t um_page_option(std::int16_t page, std::int16_t* within) {
  return lookup(page_start_table[SECTIONS_UM], option_count(), page, within);
}
std::int16_t lead_dcf_page_option(std::int16_t page, std::int16_t* within) {
  return lookup(page_start_table[SECTIONS_LEAD_DCF], lead_count(), page, within);
}
std::int16_t lead_ts_page_option(std::int16_t page, std::int16_t* within) {
  return lookup(page_start_table[SECTIONS_LEAD_TS], lead_count(), page, within);
}
// The result can be one past the last option: with two options and reinvestment, 2 means the
// reinvestment section and must not be used as an option index.
std::int16_t map_investment_page(std::int16_t page, std::int16_t* within) {
  return lookup(page_start_table[SECTIONS_IA], investment_sections(), page, within);
}

std::int16_t wr_page_section(std::int16_t page, std::int16_t* within, std::int16_t* section) {
  int i = 0;
  if (counting_section >= 0) {
    if (within != nullptr) *within = 0;
    if (section != nullptr) *section = static_cast<std::int16_t>(counting_section % 2);
    return static_cast<std::int16_t>(counting_section / 2);
  }
  // The end mark is tested before the page, because any page is >= -1 and the search would
  // otherwise run past the list. With first pages 0, 2 and 5, page 4 stops at the second record
  // with `within` 2.
  const int steps = 2 * option_count() - 1;
  for (int step = 0; step < steps && i + 1 < wr_records && wr_section_table[i + 1].first_page != -1 &&
                     page >= wr_section_table[i + 1].first_page;
       ++step)
    ++i;
  if (within != nullptr) *within = static_cast<std::int16_t>(page - wr_section_table[i].first_page);
  if (section != nullptr) *section = wr_section_table[i].section;
  return wr_section_table[i].option;
}

int add_lines_to_page(int page, int* lines, int n) {
  const int c = std::max<int>(config_header->top_margin_offset, 0) + heading_line_count() - 1;
  bool full;
  if (page != 0) {
    // Reaching lines_per_page exactly already counts as full: with c = 5, 30 lines so far, n = 10
    // and the 15, a page of 60 lines breaks.
    full = c + *lines + n + 15 >= lines_per_page;
  } else {
    // Further lines the first page needs in the life income program, on top of the fixed 26; each
    // one brings the break forward by a line.
    int x = 0;
    if (program() == 2) {
      const bool fixed = agelist->fixed_term != TERM_NONE;
      if (bldlist->complex_bldup) x += fixed ? 3 : 2;
      if (bldlist->complex_ben_tb) x += 1;
      if (agelist->num_lives > 0) {
        if (fixed) x += 1;
        if (agelist->fixed_term == TERM_LIVES_THEN_SHORTER) x += 1;
        if (agelist->isbirth && agelist->num_lives > 4) x += 1;
      }
      if (totlist->estate_flag && bldlist->estate_type == ESTATE_SINGLE_PERSON) {
        // The exclusion is checked at the end of each period: 2024 with 10 and then 5 years gives
        // 2034 and 2039. Either one adds a single line, and both together still add one.
        const std::int16_t y1 = static_cast<std::int16_t>(bldlist->yr + bldlist->first_years);
        const std::int16_t y2 = static_cast<std::int16_t>(y1 + bldlist->second_years);
        if (estate_has_spousal_exclusion(new64list->dsue, y1) ||
            estate_has_spousal_exclusion(new64list->dsue_second, y2))
          x += 1;
      }
    }
    full = c + x + *lines + n + 26 >= lines_per_page;
  }
  // On a break the n lines belong to the new page, so *lines ends as n and not 0.
  if (full) *lines = 0;
  *lines += n;
  return full ? 1 : 0;
}

// Compares year j with year j - 1 throughout, so j must be at least 1. Unchanged values become a
// blank text.
int build_rate_change_row(const double* first, const double* second, const sale_flags* records, const double* third,
                          int j, rate_change_texts* texts, int third_flag, int tax_flag) {
  bool needed = false;
  // Both bits are required: a changed setting alone does not print "Sale". lead_rate_change_lines
  // asks for the change bit only.
  const bool sale = (records[j].word & (SALE_SELL | SALE_CH_SELL)) == (SALE_SELL | SALE_CH_SELL);
  // Besides giving the text, a changed rate marks the row as needed. The comparison is exact, so
  // even a difference too small to show counts.
  const auto rate = [&](double now, double before) -> std::string {
    if (now == before) return " ";
    needed = true;
    return rate_text(now);
  };
  rate_change_texts t;
  t.sale = sale ? "Sale" : " ";
  if (sale) needed = true;
  t.appreciation = rate(first[j], first[j - 1]);
  t.yield = rate(second[j], second[j - 1]);
  if (tax_flag) {
    t.income_tax = rate(ben_income_tax_rate_of_year(j), ben_income_tax_rate_of_year(j - 1));
    t.gain_tax = rate(ben_gain_tax_rate_of_year(j), ben_gain_tax_rate_of_year(j - 1));
  } else {
    t.income_tax = t.gain_tax = " ";
  }
  t.third = " ";
  // A change matters only if the old or new value lies above 0 and up to 1. From 0.05 to 0 the row
  // is needed with an empty text; from 0 to 2 the text is empty too, but the row is not needed for
  // it.
  if (third_flag && third != nullptr && third[j] != third[j - 1]) {
    const auto in_range = [](double v) { return v > 0 && v <= 1; };
    t.third = in_range(third[j]) ? rate_text(third[j]) : "";
    if (in_range(third[j]) || in_range(third[j - 1])) needed = true;
  }
  // A cost forces the row although none of the texts carries it.
  if (std::fabs(records[j].cost) > 0.001) needed = true;
  if (texts != nullptr) *texts = t;
  return needed ? 1 : 0;
}

// The three shown flags are set even when the result is 0. The flip falls in the year after
// flip_year: a flip_year of 4 flags j = 5.
int add_rate_change_lines(int slot, int j, double a, double b, int* lines, int* a_shown, int* b_shown, int* flip,
                          rate_change_texts* texts) {
  *a_shown = std::fabs(a) > 0.001;
  *b_shown = std::fabs(b) > 0.001;
  *flip = optlist->optchar[slot] == 'u' && (optlist->unit_type[slot] == 3 || optlist->unit_type[slot] == 4) &&
          j == new44list->flip_year[slot] + 1;
  const int needed = build_rate_change_row(bldlist->appreciation[slot], bldlist->yield[slot], bldlist->flags[slot],
                                           nullptr, j, texts, 0, 1);
  if (!needed && !*a_shown && !*b_shown && !*flip) return 0;
  *lines += 2;
  return 1;
}

// Returns the lines to add rather than a yes or no. Like the row builder it looks back one year,
// so j must be at least 1; any cost other than 0 counts here, without the 0.001 tolerance.
int lead_rate_change_lines(int plan, int j) {
  const sale_flags& f = leadin->flags[plan][j];
  // A changed sale setting gets its row even when the year is no longer sold.
  const bool sale = (f.word & SALE_CH_SELL) != 0;
  return leadin->appreciation[plan][j] != leadin->appreciation[plan][j - 1] || sale ||
                 leadin->yield[plan][j] != leadin->yield[plan][j - 1] || f.cost != 0
             ? 2
             : 0;
}

void register_projection_counts() {
  register_page_check(PAGE_ID_CASH_FLOW_COMPARISON, cf_page_count);
  register_page_check(PAGE_ID_DETAILED_CASH_FLOW, dcf_page_count);
  register_page_check(PAGE_ID_TAXATION_SCHEDULE, ts_page_count);
  register_page_check(PAGE_ID_MAKEUP_ANALYSIS, um_page_count);
  register_page_check(PAGE_ID_WEALTH_REPLACEMENT, wr_page_count);
  register_page_check(PAGE_ID_BUILDUP_ADDITIONS, ba_page_count);
  register_page_check(PAGE_ID_LEAD_CASH_FLOW_COMPARISON, lead_cf_page_count);
  register_page_check(PAGE_ID_LEAD_DETAILED_CASH_FLOW, lead_dcf_page_count);
  register_page_check(PAGE_ID_LEAD_TAXATION_SCHEDULE, lead_ts_page_count);
  // Both investment rows share one count, because investment_sections chooses options or lead
  // plans by the current program.
  register_page_check(PAGE_ID_INVESTMENT_ASSUMPTIONS, investment_page_count);
  register_page_check(PAGE_ID_LEAD_INVESTMENT_ASSUMPTIONS, investment_page_count);
}
