#include "pages/deductions/annuity_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "calc/annuity_tax.h"
#include "calc/annuity_tiers.h"
#include "calc/disc_rate.h"
#include "calc/payment_dates.h"
#include "calc/payout_solver.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "output/text_format.h"
#include "pages/deductions/annuity_tier_pages.h"
#include "pages/deductions/calculation_sheets.h"
#include "pages/common/chart_notes.h"
#include "pages/deductions/comparison_page.h"
#include "shell/numbers.h"
#include "shell/output_device.h"
#include "shell/texts.h"

annuity_references annuity_refs;

namespace {
constexpr int field = 5;  // a reference field of a numbered page

// Where the body of the page being laid out began, under its heading: a
// further page's body begins under its "Page n" from there.
double body_top = 0;

const char* text_of(const char* p) { return p != nullptr ? p : ""; }
void bold() { set_font_bold(get_font_scale()); }
void plain() { set_font_plain(get_font_scale()); }

// The engine compares the three rates only with three months in the IRS
// rate table; without them there is no comparison to show.
bool rates_compared(int i) {
  return new67list->compare_rates && optlist->optchar[i] != 'f' && totlist->life_dorate != 3 &&
         disc_rate_compare != nullptr && irs_rate_table != nullptr && irs_rate_count() >= 3;
}

std::string gender_word(int k) { return new53list->gender[k] == 1 ? "male" : "female"; }

bool genders_shown() {
  for (int k = 0; k < annuitant_lives(agelist); ++k)
    if (new53list->gender[k] != 1 && new53list->gender[k] != 2) return false;
  return totlist->life_off <= 200;
}

std::string one_decimal(double x) { return decimal_text(x, 1); }
}  // namespace

// ---- small texts

int gain_relation(int i) { return optlist->prop_type[i]; }

bool deferred_end_of_period() { return configuration.config_43.deferred_end_of_period != 0; }

// ---- rows

void print_sheet_row(const std::string& reference, const std::string& sub, int fields, const std::string& label,
                     const std::string& value, int column, int width, int lines) {
  if (fields == 0) {
    print_label_value_row(label.c_str(), value.c_str(), column, width, lines);
    return;
  }
  const int narrower = width - field * fields;
  if (row_texts_join_by_tabs()) {
    std::string joined = reference + "\t";
    if (fields == 2) joined += sub + "\t";
    print_label_value_row((joined + label).c_str(), value.c_str(), column, narrower, lines);
    return;
  }
  write_step_reference(reference.c_str(), column, field);
  if (fields == 2) write_left(sub.c_str(), field);
  print_label_value_row(label.c_str(), value.c_str(), 0, narrower, lines);
}

void print_assumption_row(const std::string& reference, const std::string& sub, const std::string& label,
                          const std::string& value, int numbered, int column, int width, int lines) {
  print_sheet_row(reference, sub, numbered ? 2 : 0, label, value, column, width, lines);
}

void print_counted_text_row(int numbered, int* reference, const std::string& label, const std::string& value,
                            int column, int width, int lines) {
  if (!numbered) {
    print_label_value_row(label.c_str(), value.c_str(), column, width, lines);
    return;
  }
  const int k = ++annuity_refs.counter;
  if (reference != nullptr) *reference = k;
  print_sheet_row("[" + std::to_string(k) + "]", "", 2, label, value, column, width, lines);
}

void print_counted_number_row(int numbered, int* reference, const std::string& label, double value, int precision,
                              int dollar, int column, int width, int lines) {
  char text[64];
  format_number(value, text, 0, static_cast<std::int16_t>(precision), static_cast<std::int16_t>(dollar));
  print_counted_text_row(numbered, reference, label, text, column, width, lines);
}

void print_citation_line(const std::string& text, int column, int indent, int lines) {
  if (row_texts_join_by_tabs()) {
    print_text_line(("\t" + text).c_str(), column, lines);
    return;
  }
  print_text_line(text.c_str(), column + indent, lines);
}

// ---- principal rows

void print_principal_rows(int numbered, int summary, const char* label, int i, int column, int width) {
  annuity_references& r = annuity_refs;
  const int kind = new62list->property_type[i];
  const auto amount_row = [&](int* ref, const std::string& text, double value) {
    print_counted_number_row(numbered, ref, text, value, -2, 1, column, width, 1);
  };
  if (kind == 5) {
    r.lt_value = r.lt_basis = r.st_value = r.st_basis = r.cash = -1;
    std::vector<std::string> values, bases;
    const auto part = [&](int ref, const char* name, std::vector<std::string>& list) {
      list.push_back(numbered ? "[" + std::to_string(ref) + "]" : std::string(name));
    };
    if (new63list->ltg_value > 0) {
      amount_row(&r.lt_value, "Value of Long Term Gain Property", new63list->ltg_value);
      amount_row(&r.lt_basis, "Cost Basis of Long Term Gain Property", new63list->ltg_basis);
      part(r.lt_value, "LTG", values);
      part(r.lt_basis, "LTG", bases);
    }
    if (new63list->stg_value > 0) {
      amount_row(&r.st_value, "Value of Short Term Gain Property", new63list->stg_value);
      amount_row(&r.st_basis, "Cost Basis of Short Term Gain Property", new63list->stg_basis);
      part(r.st_value, "STG", values);
      part(r.st_basis, "STG", bases);
    }
    if (new63list->cash_amount > 0) {
      amount_row(&r.cash, "Cash", new63list->cash_amount);
      part(r.cash, "Cash", values);
      part(r.cash, "Cash", bases);
    }
    const auto joined = [](const std::vector<std::string>& list) {
      std::string text;
      for (const auto& item : list) text += (text.empty() ? "" : " + ") + item;
      return text;
    };
    const std::string total =
        std::string("Total ") + label + " (" + (numbered ? "" : "Value of ") + joined(values) + ")";
    amount_row(&r.principal, total, new60list->principal[i]);
    const std::string basis = std::string("Total Cost Basis (") + (numbered ? "" : "Basis of ") + joined(bases) + ")";
    amount_row(&r.cost_basis, basis, new60list->cost_basis[i]);
  } else {
    amount_row(&r.principal, label, new60list->principal[i]);
    if (kind != 0 && kind != 4) amount_row(&r.cost_basis, cost_basis_caption(i), new60list->cost_basis[i]);
  }
  if (option_is_rle_annuity(i)) {
    if (kind != 0 && kind != 4 && new70list->exclusion_code[i] != 0)
      amount_row(&r.residence_exclusion, "Capital Gain Exclusion for Principal Residence", capital_gain_exclusion(i));
    if (optlist->depreciable_value[i] > 0) {
      advance_lines(1);
      amount_row(&r.building, "Value of Building(s)", optlist->depreciable_value[i]);
      const int life = optlist->useful_life[i];
      print_counted_text_row(numbered, &r.useful_life, "Estimated Useful Life of Building(s)",
                             format_text("%d year%s", life, life == 1 ? "" : "s"), column, width, 1);
      amount_row(&r.salvage, "Salvage Value of Building(s)", optlist->salvage_value[i]);
    }
    if (!(summary && rates_compared(i))) {
      advance_lines(1);
      amount_row(&r.funding,
                 format_text("Funding Amount from Charitable Remainder Value of %s",
                             new66list->rle_kind[i] ? "Home" : "Farm"),
                 new60list->principal[i] * new70list->rle_ga_base[i]);
    }
  } else {
    r.funding = r.principal;
    r.funding_basis = r.cost_basis;
  }
  advance_lines(1);
}

// ---- assumptions block

int print_assumptions(int i, std::int16_t page_id, int block_lines) {
  annuity_references& r = annuity_refs;
  const int column = page_left_margin(page_id);
  const int width = page_table[page_id].width;
  const char letter = optlist->optchar[i];
  const int numbered = page_id == PAGE_ID_ACTUARIAL_CALCULATIONS || page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS;
  const bool compact = (page_id == PAGE_ID_BENEFITS_SUMMARY && rates_compared(i)) ||
                       page_id == PAGE_ID_ACTUARIAL_CALCULATIONS || page_id == PAGE_ID_ANNUITY_TAXATION ||
                       page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS;
  const bool immediate = letter == 'g' || letter == 'h';
  const int lives = annuitant_lives(agelist);
  if (numbered) r = annuity_references{};
  draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, page_table[page_id].title, 0, 0,
                    top_lines_with_offset(0), column, width, 0);
  body_top = pos_y;

  std::string title;
  if (letter == 'd' || letter == 'g') title = percent_text(optlist->interest[i], 4) + " ";
  title += text_of(optlist->long_name[i]);
  set_font_bold_italic(get_font_scale());
  print_text_line(title.c_str(), column, 2);
  bold();
  if (!compact) advance_lines(1);
  print_text_line("ASSUMPTIONS:", column, compact ? 1 : 2);
  plain();

  // A row of the block: on numbered pages in the two reference fields.
  const auto row = [&](const std::string& ref, const std::string& sub, const std::string& label,
                       const std::string& value) {
    print_assumption_row(ref, sub, label, value, numbered, column, width, 1);
  };
  const auto take = [&](int* ref) {
    *ref = ++r.counter;
    return "[" + std::to_string(*ref) + "]";
  };

  const bool genders = genders_shown();
  for (int k = 0; k < lives; ++k) {
    std::string value;
    if (agelist->isbirth)
      value = genders ? format_text("%s [%s]  %d", gender_word(k).c_str(), agelist->bdays[k], agelist->ages[k])
                      : format_text("[%s]  %d", agelist->bdays[k], agelist->ages[k]);
    else
      value = genders ? format_text("%s %d", gender_word(k).c_str(), agelist->ages[k])
                      : format_text("%d", agelist->ages[k]);
    if (k == 0)
      row(numbered ? take(&r.lives) : "", immediate || !numbered ? "" : "[a]", lives > 1 ? "Annuitants" : "Annuitant",
          value);
    else
      row("", "", "", value);
  }
  if (agelist->isbirth || page_id == PAGE_ID_ANNUITY_TAXATION || numbered)
    row("", "", page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS ? "Date of Valuation" : "Date of Gift", agelist->gift_date);

  const std::string s = lives > 1 ? "s" : "";
  if (letter == 'f') {
    if (page_id != PAGE_ID_ANNUITY_TAXATION && !numbered) advance_lines(1);
    row("", numbered ? "[b]" : "", "First Payment Start Date in Range",
        flex_start_date_text(i, flexlist->first_start[i]));
    row("", "", "Last Payment Start Date in Range", flex_start_date_text(i, flexlist->last_start[i]));
    if (flexlist->use_target[i])
      row("", "", "Start Date on which to Base Deduction", flex_start_date_text(i, flexlist->target_start[i]));
  } else if (!immediate) {
    const bool end_method = deferred_end_of_period();
    if (end_method && numbered) {
      std::string value = format_text("[%s]  %d", option_work->age_date_text[i], optlist->ages_deferred[i][0]);
      if (lives > 1) value += format_text(" %d", optlist->ages_deferred[i][1]);
      row("", "[b]", "Age" + s + " at Annuity Starting Date", value);
    }
    const auto first_age = [&](int k) {
      const int age = option_work->first_payment_ages[i][k];
      return age != 0 ? age : optlist->ages_deferred[i][k];
    };
    std::string value = format_text("[%s]  %d", optlist->defer_date[i], first_age(0));
    if (lives > 1) value += format_text(" %d", first_age(1));
    row("", numbered ? (end_method ? "[c]" : "[b]") : "", "Age" + s + " at Date of First Payment", value);
    if (optlist->term_pay[i] > 0) {
      std::string label = "Years for Commuted Payments";
      if (new62list->commuted_term_type[i] == 1)
        label += lives > 1 ? " (or lives, if shorter)" : " (or life, if shorter)";
      row("", numbered ? (end_method ? "[d]" : "[c]") : "", label, format_text("%d", optlist->term_pay[i]));
    }
  }

  advance_lines(1);
  const char* principal_label = page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS                      ? "Principal Value"
                                : (new62list->property_type[i] != 0 || option_is_rle_annuity(i)) ? "Principal Donated"
                                                                                                 : "Cash Donated";
  // The principal rows keep to the two reference fields of the block.
  print_principal_rows(numbered, page_id == PAGE_ID_BENEFITS_SUMMARY, principal_label, i, column, width);

  if (((lives >= 4 && agelist->fixed_term) || lives >= 6) && after_page_part_hook()) return 1;

  if (letter != 'f') {
    const double rate =
        option_is_rle_annuity(i) && optlist->dollar_flag[i] ? optlist->eff_rate[i] : optlist->interest[i];
    std::string label = "Payout Rate";
    if (new70list->rate_reduced[i] == 1 && !is_all_white(new70list->rate_text[i]) &&
        (configuration.config_66.show_gar_name || numbered))
      label += std::string(" from ") + new70list->rate_text[i] + " Table";
    if (new70list->rate_reduced[i] == 2) label += " (adjusted to achieve 10% deduction)";
    row(numbered ? take(&r.payout_rate) : "", "", label, percent_text(rate, 4));
  }
  // The schedule and its timing under it stand on one page.
  if (immediate) check_lines_fit(2);
  row(numbered ? take(&r.payment_schedule) : "", "", "Payment Schedule", text_of(optlist->freq_name[i]));
  if (immediate) {
    const int months = optlist->other_delay[i];
    std::string value = months == -1  ? "at end"
                        : months <= 0 ? "at beginning"
                        : months == 1 ? "0 to 1 month to 1st payment"
                                      : format_text("%d months to 1st payment", months);
    print_sheet_row("", "", numbered ? 2 : 0, "", value, column, width + excel_width_if(numbered ? 20 : 10, 1), 1);
  }
  if (numbered) {
    advance_lines(1);
    const std::string label = discount_rate_label();
    const double percent = totlist->irs_rate * 100;
    const int decimals = std::max<int>(1, decimals_needed(percent, 4));
    row(take(&r.discount_rate), "", label, decimal_text(percent, decimals) + "%");
  } else if (!compact) {
    advance_lines(1);
  }
  advance_lines(1);
  // The rule under the assumptions stands on the page of the block title
  // under it (a rule takes no pending break by itself). A block that keeps
  // more lines with its title than the page has left starts the next page,
  // whose heading sets it apart: the rule would only close this one.
  if (block_lines > 2 && !lines_fit((compact ? 1 : 2) + block_lines)) {
    break_before_next_text();
    return 0;
  }
  check_lines_fit((compact ? 1 : 2) + block_lines);
  take_page_break();
  draw_rule('=', column, width, compact ? 1 : 2);
  return 0;
}

// ---- gain reporting note

void print_gain_reporting_note(int i, int column, int width, int precision) {
  const char letter = optlist->optchar[i];
  const int R = gain_relation(i);
  const bool flexible = letter == 'f';
  const bool commuted = letter == 'c';
  const bool immediate = letter == 'g' || letter == 'h';
  const bool ends_at_death = !commuted || new62list->commuted_term_type[i] == 1;
  const double G = optlist->gain_total[i];
  const double lt = long_term_gain_share(i), st = short_term_gain_share(i);
  const auto amount = [&](double x) {
    char text[64];
    format_number(x, text, 0, static_cast<std::int16_t>(precision), 1);
    return std::string(text);
  };
  const std::string payments_begin = immediate ? " years, " : " years from the year the payments begin, ";
  // Without an expected return multiple (one we do not carry; the engine
  // has said so) there are no years to report the gain over or to recover
  // the investment in: nothing is claimed.
  if (!(optlist->exp_return[i] > 0) && !(R == 1 && G > 0)) return;
  // A note with nothing to say writes no block: its blank lines alone would
  // start a page after the last line that fits.
  const bool gain_text = !(flexible && R != 1) && G > 0;
  const bool recovery_text = flexible || (ends_at_death && optlist->exp_return[i] > 0);
  if (!gain_text && !recovery_text) return;
  begin_text_block(0, column, width, 0, 0);
  format_text_line(".FONTSIZE %91");
  format_text_line(".br");
  if (gain_text) {
    std::string text = "Total reportable ";
    if (st <= 0) {
      text += "capital gain of " + amount(G);
    } else if (lt > 0) {
      text += "long term capital gain of " + amount(long_term_gain_part(G, i));
      if (R != 1) text += " must be reported as capital gain";
      text += " and short term capital gain of " + amount(short_term_gain_part(G, i));
    } else {
      const int kind = new62list->property_type[i];
      text += kind == 2 ? "short term capital gain of " : kind == 3 ? "ordinary gain of " : "capital gain of ";
      text += amount(G);
    }
    const double years = optlist->gain_years[i];
    if (R == 1) {
      text += " must be reported in the year of the gift.";
    } else {
      text += " must be reported ";
      if (st > 0) text += "as ordinary income ";
      text += "over " + one_decimal(years);
      const int lives = annuitant_lives(agelist);
      if (commuted) {
        text += " years.";
      } else if (lives == 1 || R == 2 || R == 3) {
        const int life = R == 3 ? 1 : 0;
        const int age = immediate ? agelist->ages[life] : optlist->ages_deferred[i][life];
        text += format_text(" years (donor age %d is primary annuitant).", age);
      } else if (R == 4) {
        text += " years (joint donors are joint annuitants).";
      } else {
        text += " years.";
      }
      if (optlist->exp_return[i] > years + 0.05)
        text += "  After " + one_decimal(years) + payments_begin +
                "the portion of the annuity that was capital gain becomes tax-free.";
    }
    format_long_text(text);
    if (ends_at_death) {
      format_text_line(".br");
      format_text_line(".br");
    }
  }
  if (flexible) {
    format_long_text(std::string("The entire annuity will become ordinary income after the life expectancy of the ")
                         .append(annuitant_lives(agelist) > 1 ? "annuitants." : "annuitant."));
  } else if (ends_at_death && optlist->exp_return[i] > 0) {
    double years = optlist->exp_return[i];
    if (!commuted && exclusion_ratio(optlist, i) == 1 && optlist->eff_rate[i] != 0)
      years = (1 - option_charitable_factor(i)) / (optlist->eff_rate[i] / 100);
    format_long_text("After " + one_decimal(years) + payments_begin +
                     (commuted ? "the investment in contract has been fully recovered."
                               : "the entire annuity becomes ordinary income."));
  }
  format_text_line(".br");
  format_text_line(".FONTSIZE +0");
  end_text_block();
}

// ---- elective start-date schedules of a flexible annuity

namespace {
int start_year_count(int i) {
  return std::clamp(flexlist->last_start[i] - flexlist->first_start[i], -1, FLEX_START_YEARS - 1) + 1;
}

std::string start_ages(int i, int k) {
  const int offset = flex_year_offset(i);
  const int first = optlist->ages_deferred[i][0] + k - offset;
  if (annuitant_lives(agelist) > 1) return format_text("%d %d", first, optlist->ages_deferred[i][1] + k - offset);
  return format_text("%d", first);
}

int rate_decimals(int i) {
  int decimals = 0;
  for (int k = 0; k < start_year_count(i); ++k)
    decimals = std::max<int>(decimals, decimals_needed(flex_start_rate(i, k), 4));
  return decimals;
}

// Writes the schedule's title; true where the page it stands on is too
// small for the title and its blank line, the heads (`heads_lines`) and
// theirs, and a row (a large font, turned, under a lowered top): the title
// and heads then stand over the first row without the blank lines, so that
// the heads never end a page.
bool schedule_title(int i, int heads_lines) {
  // The title, the heads and the first three rows start a page together: a
  // title or heads at a page's foot are parted from the rows they name (the
  // rest go on under the heads repeated).
  check_lines_fit(4 + std::min(start_year_count(i), 3));
  take_page_break();
  const bool tight = !lines_fit(2 + heads_lines + 1 + 1);
  format_text_line(".BOLD");
  format_text_line("Schedule for Elective Payment Start Dates");
  if (new70list->rate_reduced[i] == 1 && !is_all_white(new70list->rate_text[i]) && optlist->recalc[i] &&
      configuration.config_66.show_gar_name) {
    format_text_line(".NOBOLD");
    format_text_line(format_text(" (annuity rates from %s table)", new70list->rate_text[i]).c_str());
    format_text_line(".BOLD");
  }
  format_text_line(".br");
  if (!tight) format_text_line(".br");
  return tight;
}

void cells(std::initializer_list<std::string> texts) {
  for (const auto& text : texts) {
    format_text_line(text.c_str());
    format_text_line(".RCOL");
  }
}

// Writes a schedule of elective start dates: its title, then its two lines
// of heads and a row of texts for each start year in columns of `widths`,
// the font set down where a large presentation font would run them
// together. The last two rows go on with the `lines_after` under the
// schedule where these do not fit under them, and a page the rows go on to
// opens with the heads again. 1 when the page-part hook stopped it.
int write_elective_schedule(int i, const std::vector<int>& widths, const std::vector<std::vector<std::string>>& heads,
                            const std::vector<std::vector<std::string>>& rows, int column, int width, int lines_after) {
  begin_text_block(0, column, width, 0, 0);
  const int head_rows = static_cast<int>(heads.size());
  const bool tight = schedule_title(i, head_rows);
  std::optional<FormatterTableFont> font;
  std::vector<std::vector<std::string>> every_row = heads;
  every_row.insert(every_row.end(), rows.begin(), rows.end());
  font.emplace(formatter_table_font_share(every_row, widths));
  std::string columns = ".STARTCOL";
  for (const int c : widths) columns += " " + std::to_string(c);
  font->line(columns);
  const auto row = [&](const std::vector<std::string>& texts) {
    for (const std::string& text : texts) cells({text});
    font->line(".br");
  };
  const auto write_heads = [&](bool blank) {
    for (const auto& texts : heads) row(texts);
    font->line(".NOBOLD");
    if (blank) font->line(".br");
  };
  write_heads(!tight);
  // The table's lines a page the rows went on to held under its "Page n"
  // (-1 before the first such page).
  int further_lines = -1;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (k % 12 == 0 && after_page_part_hook()) {
      font.reset();
      end_text_block();
      return 1;
    }
    // Three rows at least stay under the heads on the page before; the
    // last two go on with the lines after them where a further page holds
    // them all under the heads.
    const std::size_t left = rows.size() - k;
    const bool with_after =
        left == 2 && k >= 3 && lines_after > 0 && (further_lines < 0 || head_rows + 3 + lines_after <= further_lines);
    const int needed = with_after ? 2 + lines_after : 1;
    if (k > 0 && !lines_fit(needed)) {
      break_before_next_text();
      take_page_break();
      // The heads go over the rows a page goes on with where it holds them
      // with two rows (or the one left): on a smaller page (a large font,
      // turned, under a lowered top) they would stand over a row or none on
      // every page, and the schedule would run on for a page or two a row;
      // the rows then go on without them. Their blank line gives way first.
      further_lines = lines_free_below(pos_y);
      const int shown = std::min<int>(2, static_cast<int>(left));
      if (head_rows + shown <= further_lines) {
        font->line(".BOLD");
        write_heads(head_rows + 1 + shown <= further_lines);
      }
    }
    row(rows[k]);
  }
  font->line(".ENDCOL");
  font.reset();
  end_text_block();
  return 0;
}
}  // namespace

int print_elective_schedule(int i, int column, int width, int lines_after) {
  const bool gain = long_term_gain_share(i) > 0 && new60list->principal[i] > new60list->cost_basis[i];
  const bool short_gain = short_term_gain_share(i) > 0;
  const int decimals = rate_decimals(i);
  const std::string ages = annuitant_lives(agelist) > 1 ? "Ages at" : "Age at";
  std::vector<std::vector<std::string>> heads;
  for (int row = 0; row < 2; ++row) {
    std::vector<std::string> texts{row == 0 ? "Elective" : "Start Date", row == 0 ? ages : "Start Date",
                                   row == 0 ? "Annuity" : "Rate"};
    if (gain) texts.push_back(row == 0 ? "Capital" : "Gain");
    texts.insert(texts.end(),
                 {row == 0 ? "Tax-free" : "Portion", row == 0 ? "Ordinary" : "Income", row == 0 ? "Total" : "Annuity"});
    heads.push_back(texts);
  }
  std::vector<std::vector<std::string>> rows;
  for (int k = 0; k < start_year_count(i); ++k) {
    flex_start_taxation t;
    annuity_tax_for_start_year(&t, i, k);
    const double rate = flex_start_rate(i, k);
    const double year_gain = t.gain_per_year;
    std::vector<std::string> texts{flex_start_date_text(i, flexlist->first_start[i] + k), start_ages(i, k),
                                   decimal_text(rate, decimals) + "%"};
    if (gain) texts.push_back(dollars_and_cents_text(long_term_gain_part(year_gain, i)));
    double ordinary = t.ordinary;
    if (short_gain && year_gain > 0) ordinary += short_term_gain_part(year_gain, i);
    texts.insert(texts.end(), {dollars_and_cents_text(t.tax_free), dollars_and_cents_text(ordinary),
                               dollars_and_cents_text(rate / 100 * new60list->principal[i])});
    rows.push_back(texts);
  }
  const std::vector<int> widths =
      gain ? std::vector<int>{10, 10, 10, 10, 10, 10, 10} : std::vector<int>{10, 12, 12, 12, 12, 12};
  return write_elective_schedule(i, widths, heads, rows, column, width, lines_after);
}

int print_elective_value_schedule(int i, int exclusion_columns, int column, int width) {
  const bool report_gain = new60list->principal[i] > new60list->cost_basis[i] && gain_relation(i) != 1;
  const int decimals = rate_decimals(i);
  const std::string ages = annuitant_lives(agelist) > 1 ? "Ages at" : "Age at";
  std::vector<std::vector<std::string>> heads;
  for (int row = 0; row < 2; ++row) {
    std::vector<std::string> texts{row == 0 ? "Elective" : "Start Date", row == 0 ? ages : "Start Date"};
    if (exclusion_columns) {
      if (row == 0)
        texts.insert(texts.end(), {"Exclusion", report_gain ? "Years to" : "Years for"});
      else
        texts.insert(texts.end(), {"Ratio", report_gain ? "Report Gain" : "Exp. Return"});
    }
    texts.insert(texts.end(),
                 {row == 0 ? "Annuity" : "Rate", row == 0 ? "Total" : "Annuity", row == 0 ? "Value of" : "Annuity"});
    heads.push_back(texts);
  }
  const double principal = new60list->principal[i];
  std::vector<std::vector<std::string>> rows;
  for (int k = 0; k < start_year_count(i); ++k) {
    const double rate = flex_start_rate(i, k);
    std::vector<std::string> texts{flex_start_date_text(i, flexlist->first_start[i] + k), start_ages(i, k)};
    if (exclusion_columns) {
      flex_start_taxation t;
      annuity_tax_for_start_year(&t, i, k);
      texts.insert(texts.end(),
                   {decimal_text(t.exclusion_ratio, 3), one_decimal(report_gain ? t.gain_years : t.return_multiple)});
    }
    const double factor = flex_work != nullptr ? flex_work[FLEX_START_YEARS * i + k] : optlist->charity_frac[i];
    texts.insert(texts.end(), {decimal_text(rate, decimals) + "%", dollars_and_cents_text(rate / 100 * principal),
                               dollars_and_cents_text((1 - factor) * principal)});
    rows.push_back(texts);
  }
  const std::vector<int> widths =
      exclusion_columns ? std::vector<int>{10, 10, 10, 10, 8, 11, 11} : std::vector<int>{10, 10, 8, 11, 11};
  return write_elective_schedule(i, widths, heads, rows, column, width, 0);
}

int write_flex_start_rows(int i) {
  for (int k = 0; k < start_year_count(i); ++k) {
    if (k % 12 == 0 && after_page_part_hook()) return 1;
    cells({flex_start_date_text(i, flexlist->first_start[i] + k),
           dollars_and_cents_text(flex_start_rate(i, k) / 100 * new60list->principal[i])});
    format_text_line(".br");
  }
  return 0;
}

// ---- Summary of Benefits

namespace {
// A page of the gift's figures below the case's assumptions; false when the
// producer stops there.
bool start_page(int i, std::int16_t page_id, int column, int width, int block_lines = 2) {
  auto_page_breaks = 1;
  // The footer first: a page the assumptions break ends above it.
  set_footer_params(totlist, 1, 1, column, width, 0);
  if (print_assumptions(i, page_id, block_lines)) {
    auto_page_breaks = 0;
    return false;
  }
  return true;
}

std::int16_t finish_page(int rate_flag, int column, int width) {
  // The last note's line ends before the footer.
  advance_lines(1);
  draw_page_footer(totlist, rate_flag, 1, column, width, 0);
  auto_page_breaks = 0;
  return static_cast<std::int16_t>(page_select_counter());
}

// The lines the gain reporting note takes under the gift's payments, the
// blank line over it counted: the payments' last rows go on with it rather
// than leave it alone on a page of its own.
int gain_note_lines(int i, int column, int width) {
  const double note = pen_travel([&] { print_gain_reporting_note(i, column, width, -2); });
  return note > 0 && line_height > 0 ? 1 + static_cast<int>(std::ceil(note / line_height)) : 0;
}

// The room the gain reporting note takes under the gift's payments, the
// blank line over it counted, as the pen travels (output units).
double gain_note_room(int i, int column, int width) {
  const double note = pen_travel([&] { print_gain_reporting_note(i, column, width, -2); });
  return note > 0 ? line_height + note : 0;
}

// The pen's travel over one line of the gain reporting note's text.
double note_line_pitch(int column, int width) {
  const auto lines = [&](int n) {
    return pen_travel([&] {
      begin_text_block(0, column, width, 0, 0);
      format_text_line(".FONTSIZE %91");
      for (int k = 0; k < n; ++k) {
        format_text_line(".br");
        format_long_text("1");
      }
      format_text_line(".br");
      format_text_line(".FONTSIZE +0");
      end_text_block();
    });
  };
  return lines(2) - lines(1);
}

// The notes under the gift's payments, then the page's end.
std::int16_t finish_with_notes(int i, int column, int width) {
  if (after_page_part_hook()) {
    auto_page_breaks = 0;
    return 0;
  }
  advance_lines(1);
  print_gain_reporting_note(i, column, width, -2);
  write_irs_rate_election_note(column, width);
  if (annuity_deduction_at_most_10pct(i)) write_annuity_10pct_warning(i, column, width, 0, 1, 0);
  return finish_page(1, column, width);
}

void print_rate_comparison(int i, int column, int width) {
  const disc_rate_compare_record& d = *disc_rate_compare;
  const auto presence = [&](int p) { return d.presence[p][i] != 0; };
  constexpr int label_columns = 22, value_columns = 51;
  bold();
  print_text_line("CHOICE OF BENEFITS:", column, 2);
  const char* headings[3][3];
  for (int j = 0; j < 3; ++j) {
    headings[0][j] = d.label[i][j];
    headings[1][j] = d.caption[i][j];
    headings[2][j] = d.rate_text[i][j];
  }
  for (auto& row : headings) print_column_headings(row, 0, 2, column + label_columns, value_columns, 1);
  advance_lines(1);
  std::int16_t best[3] = {};
  const int selected = 2 - totlist->life_dorate;
  if (selected >= 0 && selected <= 2) best[selected] = 1;
  print_value_row("Charitable Deduction", d.deduction[i], best, 0, 2, column, label_columns, value_columns, 'd', '#',
                  0);
  advance_lines(1);
  print_value_row("Annual Payout", d.payment[i], nullptr, 0, 2, column, label_columns, value_columns, 'D', ' ', 0);
  plain();
  const auto period_row = [&](const char* label, const double* values, const char* const* periods) {
    advance_lines(1);
    const bool shared = std::strcmp(text_of(periods[0]), text_of(periods[1])) == 0 &&
                        std::strcmp(text_of(periods[1]), text_of(periods[2])) == 0;
    print_value_row(label, values, nullptr, 0, 2, column + 3, label_columns - 3, value_columns, 'D', ' ', 0);
    // A period the three share goes once under the label (beside it the
    // label would run into the first column), else each under its column.
    if (shared && !is_all_white(periods[0]))
      print_text_line(periods[0], column + 3, 1);
    else if (!shared)
      print_value_headings(periods, 0, 2, column + label_columns, value_columns, 1);
  };
  if (presence(dp_tax_free)) period_row("Tax-free Portion", d.tax_free[i], d.tax_free_period[i]);
  if (presence(dp_gain)) period_row("Capital Gain Income", d.gain[i], d.gain_period[i]);
  if (presence(dp_ordinary)) {
    advance_lines(1);
    print_value_row("Ordinary Income", d.ordinary[i], d.note_flag[i], 0, 2, column + 3, label_columns - 3,
                    value_columns, 'D', '*', 0);
  }
  if (presence(dp_reportable_gain)) {
    advance_lines(1);
    draw_rule('-', column, width, 1);
    period_row("Total Reportable Gain", d.reportable_gain[i], d.gain_spread[i]);
  }
  advance_lines(presence(dp_reportable_gain) ? 1 : 4);
  bool fails = false;
  for (int j = 0; j < 3; ++j) fails = fails || d.ten_percent[i][j];
  if (fails) write_annuity_10pct_warning(i, column, width, 0, 0, 0);
  write_ordinary_income_footnote(presence(dp_basis), presence(dp_tax_free_note), presence(dp_gain_note), column, width);
  write_irs_rate_choice_note(column, width);
}
}  // namespace

std::int16_t print_choice_of_benefits(int i, std::int16_t page_id) {
  const int column = page_left_margin(page_id);
  const int width = page_table[page_id].width;
  const bool flexible = optlist->optchar[i] == 'f';
  // A flexible annuity's block title and deduction stand on the page of the
  // schedule's title, heads and first rows, which they head.
  const int block_lines = flexible && !rates_compared(i) ? 2 + 2 + 4 + std::min(start_year_count(i), 3) : 2;
  if (!start_page(i, page_id, column, width, block_lines)) return 0;
  const char* label = nullptr;
  double A = 0, per_payment = 0, first = 0;
  calc_annuity_payments(optlist, i, new60list->principal[i], 0, &label, &A, &per_payment, &first);
  const double gain = round_decimal(optlist->gain_per_year[i], -2, 1);
  double O = round_decimal((1 - exclusion_ratio(optlist, i)) * A, -2, 1) + short_term_gain_part(gain, i);
  const double C = long_term_gain_part(gain, i);
  if (optlist->optchar[i] == 'c') {
    const double investment = (1 - optlist->charity_frac[i]) * new60list->principal[i];
    if (investment < A) O = A - investment;
  }

  if (rates_compared(i)) {
    print_rate_comparison(i, column, width);
    return finish_page(0, column, width);
  }
  bold();
  print_text_line("BENEFITS:", column, 2);
  print_number_row("Charitable Deduction", deduction_in_dollars(i), -2, 1, column, width, 2);
  if (flexible) {
    plain();
    if (print_elective_schedule(i, column, width, gain_note_lines(i, column, width))) {
      auto_page_breaks = 0;
      return 1;
    }
    // The note under the schedule goes on whole where it would break and
    // the next page holds it, as under an annuity's parts.
    const double note_room = gain_note_room(i, column, width);
    const double further_top = continued_body_top(body_top) - balanced_early_lines() * unscaled_line();
    if (note_room > 0 && height_fits_below(further_top, note_room))
      check_height_fits(note_room - note_line_pitch(column, width));
  } else {
    const double note_room = gain_note_room(i, column, width);
    const bool tax_free = !optlist->cap_flag[i] && optlist->exp_return[i] > 0;
    const int parts = 1 + (C > 0 ? 1 : 0) + (tax_free ? 1 : 0);
    // The annuity and its parts read as one, and the note under them goes
    // with them: where they do not all fit here they go on together to the
    // next page, which holds them (the room each takes as the pen travels,
    // so that a block that fits with a few pixels to spare stays). Where no
    // page holds the note with them, the annuity keeps its parts and the
    // note goes on after them.
    const double rows = (3 + parts) * line_height;
    const double further_top = continued_body_top(body_top) - balanced_early_lines() * unscaled_line();
    if (note_room > 0 && height_fits_below(further_top, rows + note_room))
      check_height_fits(rows + note_room);
    else
      check_height_fits(rows);
    // A page that goes on with the parts all the same (a page ended early)
    // takes the annuity along where the balancing can.
    const RowWithParts annuity_row;
    print_number_row(label, A, -2, 1, column, width, 3);
    plain();
    const std::string tab = row_texts_join_by_tabs() ? "\t" : "";
    const auto part = [&](const char* text, double value) {
      print_number_row((tab + text).c_str(), value, -2, 1, column + 3, width - 3, 1);
    };
    if (tax_free) part("Tax-free Portion", A - O - C);
    if (C > 0) part("Capital Gain Income", C);
    part("Ordinary Income", O);
    // The note under them goes on whole where it would break and the next
    // page holds it: no line of it opens a page alone. (Its last line asks
    // only that it starts on the page, as each of its lines does.)
    if (note_room > 0 && height_fits_below(further_top, note_room))
      check_height_fits(note_room - note_line_pitch(column, width));
  }
  return finish_with_notes(i, column, width);
}

// ---- Taxation of Gift Annuity Payments

std::int16_t print_annuity_taxation(int i, std::int16_t page_id) {
  const int column = page_left_margin(page_id);
  const int width = page_table[page_id].width;
  if (!start_page(i, page_id, column, width)) return 0;
  // The block's title stands on the page of its first row.
  check_lines_fit(3);
  bold();
  print_text_line("CALCULATIONS:", column, 1);
  plain();
  print_number_row("Charitable Deduction", deduction_in_dollars(i), -2, 1, column, width, 2);
  const bool prorated = paylist->part_flag[i] != 0;
  print_integer_row("Number of Payments in First Year", paylist->full_pay[i] + (prorated ? 1 : 0), column, width, 1);
  // The date the expected return multiple and the exclusion are counted
  // from (Reg. 1.72-4(b)(1)).
  char starting_date[16];
  if (annuity_starting_date_text(starting_date, i))
    print_label_value_row("Annuity Starting Date", starting_date, column, width, 1);

  std::string W = text_of(optlist->freq_name[i]);
  if (!W.empty()) W[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(W[0])));
  const bool year_basis = configuration.config_51.partial_payment_basis == 1;
  if (prorated) {
    if (!year_basis)
      print_integer_row(format_text("Days in First %s Period (%s to %s)", W.c_str(), paylist->pay_begin[i],
                                    paylist->pay_end[i])
                            .c_str(),
                        paylist->period_days[i], column, width, 1);
    print_integer_row(format_text("Days of Payment Credit in First %s Period (%s to %s)", W.c_str(),
                                  paylist->pay_credit[i], paylist->pay_end[i])
                          .c_str(),
                      paylist->days_credited[i], column, width, 1);
  }
  const double f = option_first_fraction(i);
  const double principal = new60list->principal[i];

  if (optlist->optchar[i] == 'f') {
    for (int k = 0; k < start_year_count(i); ++k) {
      if (k % 2 == 0 && after_page_part_hook()) {
        auto_page_breaks = 0;
        return 0;
      }
      const char* label = nullptr;
      double A = 0, P = 0, F1 = 0;
      calc_annuity_year_payments(i, principal, f, k, &label, &A, &P, &F1);
      flex_start_taxation t;
      annuity_tax_for_start_year(&t, i, k);
      advance_lines(1);
      print_annuity_tiers(i, flexlist->first_start[i] + k, paylist->full_pay[i], f, A, P, F1, t.gain_per_year,
                          t.gain_total, option_charitable_factor(i), t.exclusion_ratio, t.capital_gain, TIERS_PAGE,
                          column, width, 0, continued_body_top(body_top));
    }
  } else {
    const char* label = nullptr;
    double A = 0, P = 0, F1 = 0;
    calc_annuity_payments(optlist, i, principal, f, &label, &A, &P, &F1);
    advance_lines(1);
    print_number_row(label, A, -2, 1, column, width, 1);
    print_number_row(format_text("%s Payment", W.c_str()).c_str(), P, -2, 1, column, width, 1);
    if (prorated) {
      // A page never shows a placeholder: a date that cannot be given is
      // left out of the row.
      char first_date[40] = "", next_date[40] = "";
      get_option_payment_dates(first_date, next_date, 0, i);
      const std::string on = first_date[0] != '\0' ? std::string(" on ") + first_date : "";
      const int credit = paylist->days_credited[i], days = paylist->period_days[i];
      std::string row;
      if (new62list->combine_partial[i]) {
        const std::string partial = year_basis ? format_text("Amount Payable for First Partial Period (%d/365.25 x %s)",
                                                             credit, dollars_and_cents_text(A).c_str())
                                               : format_text("Amount Payable for First Partial Period (%d/%d x %s)",
                                                             credit, days, dollars_and_cents_text(P).c_str());
        print_number_row(partial.c_str(), F1 - P, -2, 1, column, width, 1);
        row = format_text("Combined First Payment%s (%s + %s)", on.c_str(), dollars_and_cents_text(P).c_str(),
                          dollars_and_cents_text(F1 - P).c_str());
      } else if (f < 1) {
        row = year_basis ? format_text("First Partial Payment%s (%d/365.25 x %s)", on.c_str(), credit,
                                       dollars_and_cents_text(A).c_str())
                         : format_text("First Partial Payment%s (%d/%d x %s)", on.c_str(), credit, days,
                                       dollars_and_cents_text(P).c_str());
      } else {
        row = first_date[0] != '\0' ? format_text("First Payment (on %s)", first_date) : std::string("First Payment");
      }
      print_number_row(row.c_str(), F1, -2, 1, column, width, 1);
    }
    advance_lines(1);
    // The note under the table (when the annuity becomes ordinary income)
    // stands with it where both fit; else the table stays where it fits
    // and the note goes on, whole where the next page holds it.
    const double note_room = gain_note_room(i, column, width);
    print_annuity_tiers(i, paylist->pay_year[i], paylist->full_pay[i], f, A, P, F1, optlist->gain_per_year[i],
                        optlist->gain_total[i], option_charitable_factor(i), exclusion_ratio(optlist, i),
                        optlist->cap_flag[i], TIERS_PAGE, column, width, note_room, continued_body_top(body_top));
    const double further_top = continued_body_top(body_top) - balanced_early_lines() * unscaled_line();
    if (note_room > 0 && !height_fits_below(pos_y, note_room) && height_fits_below(further_top, note_room))
      check_height_fits(note_room - note_line_pitch(column, width));
  }
  return finish_with_notes(i, column, width);
}
