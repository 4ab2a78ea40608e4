#include "pages/common/projection_assumptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "calc/tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "export/export_calls.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_table.h"
#include "output/text_format.h"
#include "pages/common/assumption_lines.h"
#include "pages/common/chart_notes.h"
#include "pages/common/lives_texts.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_rows.h"
#include "pages/common/projection_services.h"
#include "screens/investment.h"

namespace {
// The pages' abbreviations in the page table.
enum : std::int16_t {
  S = PAGE_ID_PROJECTION_SUMMARY,
  WS = PAGE_ID_ESTATE_WITHOUT_PLAN,
  LS = PAGE_ID_ESTATE_WITH_PLAN,
  CF = PAGE_ID_CASH_FLOW_COMPARISON,
  DCF = PAGE_ID_DETAILED_CASH_FLOW,
  TS = PAGE_ID_TAXATION_SCHEDULE,
  UM = PAGE_ID_MAKEUP_ANALYSIS,
  WR = PAGE_ID_WEALTH_REPLACEMENT,
  BA = PAGE_ID_BUILDUP_ADDITIONS,
  SG = PAGE_ID_SUMMARY_BAR_GRAPH,
  PG = PAGE_ID_PRINCIPAL_GRAPH,
  IG = PAGE_ID_INCOME_GRAPH,
  SD = PAGE_ID_SUMMARY_DIAGRAM,
  CD = PAGE_ID_COMPARISON_DIAGRAM,
  WD = PAGE_ID_ESTATE_WITHOUT_PLAN_DIAGRAM,
  LD = PAGE_ID_ESTATE_WITH_PLAN_DIAGRAM,
  IA = PAGE_ID_INVESTMENT_ASSUMPTIONS
};

bool whole_case_page(std::int16_t id) {
  return id == S || id == LS || id == CF || id == BA || id == SG || id == PG || id == IG || id == CD;
}
bool per_option_page(std::int16_t id) {
  return id == DCF || id == TS || id == UM || id == WR || id == SD || id == LD ||
         (id >= PAGE_ID_SUMMARY_NUMBERS_DIAGRAM && id <= PAGE_ID_SUMMARY_FULL_PAGE_DIAGRAM) ||
         id == PAGE_ID_ESTATE_WITH_PLAN_NUMBERS || id == PAGE_ID_ESTATE_WITH_PLAN_HOW_IT_WORKS || id == IA;
}

using page_helpers::projection::option_count;
char letter_of(int slot) { return slot >= 0 && slot < MAX_OPTIONS ? optlist->optchar[slot] : 0; }

// Some option (whole-case pages) or the page's option (per-option pages)
// passes the test; never on other pages.
template <class Test>
bool page_test(std::int16_t id, int slot, Test test) {
  if (whole_case_page(id)) {
    for (int i = 0; i < option_count(); ++i)
      if (test(letter_of(i))) return true;
    return false;
  }
  if (per_option_page(id)) return test(letter_of(slot));
  return false;
}

bool testamentary() {
  return !totlist->estate_flag &&
         (bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD);
}
bool build_up() { return bldlist->complex_bldup != 0; }

using page_helpers::dollars;
std::string percent(double fraction, int decimals) {
  std::string text;
  append_percent(text, fraction, decimals);
  return text;
}
std::string years_text(int n) { return std::to_string(n) + (n == 1 ? " year" : " years"); }

// A line of the assumptions: in a large font a long one goes on in a further
// line rather than run past the right margin.
void line(const std::string& text, int left) {
  assumption_item([&] { print_note(text, left, 0); });
}
void italic_line(const std::string& text, int left) {
  set_font_italic(get_font_scale());
  line(text, left);
  set_font_plain(get_font_scale());
}

std::string exclusion_words(std::int16_t year) { return exclusion_name(year) + " is "; }

// The exclusions at two deaths: one sentence when both years' amounts have
// one name, else a sentence each (a death within the tax table and one
// past it: only the later amount is the last row's, unindexed).
void two_exclusions(std::int16_t y1, std::int16_t y2, const std::string& who1, const std::string& who2, int left) {
  const double e1 = estate_exclusion_amount(y1), e2 = estate_exclusion_amount(y2);
  if (exclusion_name(y1) == exclusion_name(y2)) {
    const std::string second_amount = e2 != e1 ? dollars(e2) + " " : "";
    line(exclusion_words(y1) + dollars(e1) + " for " + who1 + " and " + second_amount + "for " + who2 + ".", left);
  } else {
    line(exclusion_words(y1) + dollars(e1) + " for " + who1 + ".", left);
    line(exclusion_words(y2) + dollars(e2) + " for " + who2 + ".", left);
  }
}

// The estate's figures stop at the deaths, the plan's projection at its own
// last year: on the estate pages with the plan, when the two differ, the
// projection's line says which figures are at the deaths.
std::string horizon_words(std::int16_t id) {
  const bldlist_record& b = *bldlist;
  if (!totlist->estate_flag || (id != LS && id != LD)) return "";
  const int last_death = b.first_years + (b.estate_type == ESTATE_SURVIVOR ? 0 : b.second_years);
  if (b.endyr == b.yr + last_death) return "";
  return b.estate_type == ESTATE_SURVIVOR ? "; estate figures are at the death" : "; estate figures are at the deaths";
}

// The estate block of the estate pages of an estate plan comparison.
void estate_block(std::int16_t id, int left) {
  const bldlist_record& b = *bldlist;
  const std::int16_t y1 = static_cast<std::int16_t>(b.yr + b.first_years);
  const std::int16_t y2 = static_cast<std::int16_t>(y1 + b.second_years);
  const double e1 = estate_exclusion_amount(y1);
  const std::string r(b.first_relative, strnlen(b.first_relative, sizeof b.first_relative));
  const double donor_dsue = new64list->dsue, second_dsue = new64list->dsue_second;
  if (b.estate_type == ESTATE_MARRIED_COUPLE) {
    italic_line("ASSUMPTIONS FOR MARRIED COUPLE ESTATE PLAN:", left);
    line("Total assets are " + dollars(b.first_estate + b.second_estate) + " (" + dollars(b.first_estate) +
             " 1st spouse, " + dollars(b.second_estate) + " 2nd).",
         left);
    line("Prior taxable gifts are " + dollars(b.first_priors) + " for 1st spouse and " + dollars(b.second_priors) +
             " for 2nd.",
         left);
    two_exclusions(y1, y2, "1st spouse", "2nd spouse", left);
    line("Projection of first death in " + years_text(b.first_years) + " and second death " +
             years_text(b.second_years) + " later.",
         left);
  } else if (b.estate_type == ESTATE_SINGLE_PERSON) {
    italic_line("ASSUMPTIONS FOR SINGLE PERSON ESTATE PLAN:", left);
    line("Donor's assets are " + dollars(b.first_estate) + " and " + r + "'s assets are " + dollars(b.second_estate) +
             ".",
         left);
    line("Prior taxable gifts are " + dollars(b.first_priors) + " for donor and " + dollars(b.second_priors) + " for " +
             r + ".",
         left);
    two_exclusions(y1, y2, "donor", r, left);
    const bool donor = estate_has_spousal_exclusion(donor_dsue, y1) != 0;
    const bool second = estate_has_spousal_exclusion(second_dsue, y2) != 0;
    if (donor || second) {
      std::string text = "Deceased spousal unused exclusion is ";
      if (donor) text += dollars(donor_dsue) + " for donor";
      if (donor && second) text += " and ";
      if (second) text += dollars(second_dsue) + " for " + r;
      line(text + ".", left);
    }
    line("Projection of donor's death in " + years_text(b.first_years) + " and " + r + "'s " +
             years_text(b.second_years) + " later.",
         left);
  } else {
    italic_line("ASSUMPTIONS FOR SURVIVOR ESTATE PLAN:", left);
    line("Donor's assets are " + dollars(b.first_estate) + " and deceased's family trust is " +
             dollars(b.second_estate) + ".",
         left);
    line("Prior taxable gifts are " + dollars(b.first_priors) + " for donor.", left);
    std::string text = exclusion_words(y1) + dollars(e1);
    if (estate_has_spousal_exclusion(donor_dsue, y1))
      text += " and deceased spousal unused exclusion is " + dollars(donor_dsue);
    line(text + " for donor.", left);
    line("Projection of donor's death in " + years_text(b.first_years) + ".", left);
  }
  std::string growth = "Growth rate of estate is " + percent(b.estate_growth, 2);
  if (b.probate_cost > 0) growth += ".  Estate settlement costs are " + percent(b.probate_cost, 2);
  line(growth + ".", left);
  // The plan's heading opens a further page without its blank line.
  if (id == LS || id == LD)
    assumption_item([&] {
      if (!assumption_item_opens_page()) advance_lines(1);
      italic_line("ASSUMPTIONS FOR CHARITABLE PLAN:", left);
    });
}

// The principal additions of a build-up, in runs of consecutive years of one
// amount.
void write_addition_runs() {
  struct run {
    int first, last;
    double amount;
  };
  std::vector<run> runs;
  const int n = std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1);
  for (int k = 1; k <= n; ++k) {
    const double a = bldlist->principal[k];
    if (a == 0) continue;
    if (!runs.empty() && runs.back().last == k - 1 && runs.back().amount == a)
      runs.back().last = k;
    else
      runs.push_back({k, k, a});
  }
  const bool calendar = config_header->calendar_years != 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const run& r = runs[i];
    const bool last = i + 1 == runs.size();
    if (last && runs.size() > 1) format_text_line("and ");
    char text[160];
    const std::string amount = dollars(r.amount);
    const int a = calendar ? bldlist->yr + r.first : r.first, z = calendar ? bldlist->yr + r.last : r.last;
    const char* year = calendar ? "" : "year ";
    const char* end = last ? ".  " : ", ";
    if (r.first == r.last)
      std::snprintf(text, sizeof text, "%s in %s%d%s", amount.c_str(), year, a, end);
    else
      std::snprintf(text, sizeof text, "%s in %s%d-%d%s", amount.c_str(), year, a, z, end);
    format_text_line(text);
  }
}

void original_principal(std::int16_t id, int slot, int left, int width) {
  const int kind = new62list->property_type[0];
  const bool retirement_plan_gift = bldlist->plan_type == PLAN_TESTAMENTARY_IRD && !totlist->estate_flag;
  begin_text_block(0, left, std::min(width, 74), 0, 0);
  format_text_line("Original principal is ");
  if (build_up()) {
    format_text_line((dollars(totlist->principal) + ": ").c_str());
    write_addition_runs();
  } else if (retirement_plan_gift) {
    const std::string text = dollars(new60list->principal[slot]) + " " +
                             (newlist->retirement_plan ? "retirement plan" : "of IRD property") + ".";
    format_text_line(text.c_str());
  } else {
    format_text_line((dollars(new60list->principal[slot]) + (kind == 5 ? ": " : ".  ")).c_str());
  }
  const int option_kind = new62list->property_type[std::clamp(slot, 0, MAX_OPTIONS - 1)];
  if (kind == 5 && !retirement_plan_gift) {
    write_property_mix_text(shows_cost_basis(id, slot));
  } else if ((option_kind == 1 || option_kind == 2 || option_kind == 3) && shows_cost_basis(id, slot)) {
    std::string text = option_kind == 2   ? "Cost basis of short term gain property is "
                       : option_kind == 3 ? "Cost basis of ordinary income property is "
                                          : "Cost basis is ";
    text += dollars(new60list->principal[slot] * new60list->basis_ratio[slot]);
    if (newlist->gain_exclusion && new60list->amount_word[slot])
      text += ", $125,000 one-time capital gain exclusion applies";
    format_text_line((text + ".").c_str());
  }
  end_text_block();
  if (document_states_layout()) {
    set_export_left_margin(left);
    SetPageIndent2(0);
    SetPageSpan(static_cast<std::int16_t>(width));
  }
}

std::string donor_sentence() {
  std::string text = "Donor income tax bracket is " + percent(donor_income_tax_rate(), 3);
  const bool savings = donor_deduction_tax_rate() != donor_income_tax_rate() && !testamentary();
  if (savings) text += ", " + percent(donor_deduction_tax_rate(), 3) + " for tax savings";
  if (donor_gain_tax_rate() != donor_income_tax_rate() && !testamentary())
    text += ", " + std::string(savings ? "and " : "") + percent(donor_gain_tax_rate(), 3) + " for capital gains.";
  else
    text += ".";
  return text;
}

void estate_facts_without_comparison(int left) {
  const bldlist_record& b = *bldlist;
  const std::string exclusion = exclusion_words(b.yr);
  if (b.plan_type == PLAN_GIFT_TAX) {
    line("Prior taxable gifts are " + dollars(b.first_priors) + ".  Available annual exclusion is " +
             dollars(b.gift_exclusion) + ".",
         left);
    std::string text = exclusion + dollars(gift_exclusion_amount(b.yr));
    if (gift_has_spousal_exclusion(new64list->dsue, b.yr))
      text += " and deceased spousal unused exclusion is " + dollars(new64list->dsue);
    line(text + ".", left);
  } else if (b.plan_type == PLAN_TESTAMENTARY || b.plan_type == PLAN_TESTAMENTARY_IRD) {
    line("Value of estate is " + dollars(b.first_estate) + ".  Prior taxable gifts are " + dollars(b.first_priors) +
             ".",
         left);
    std::string text = exclusion + dollars(estate_exclusion_amount(b.yr));
    if (estate_has_spousal_exclusion(new64list->dsue, b.yr))
      text += " and deceased spousal unused exclusion is " + dollars(new64list->dsue);
    line(text + ".", left);
  }
}
}  // namespace

int shows_projection_lines(std::int16_t id, int slot) {
  const bool pv = bldlist->pv_rate != 0;
  return page_test(id, slot, [&](char c) { return (c != 'o' && c != 'q') || (c == 'q' && pv); }) ? 1 : 0;
}

int shows_donor_tax_bracket(std::int16_t id, int slot) {
  const bool estate = totlist->estate_flag != 0;
  if (whole_case_page(id))
    return (estate || bldlist->plan_type != PLAN_TESTAMENTARY) && page_test(id, slot, [](char c) { return c != 'q'; })
               ? 1
               : 0;
  if (per_option_page(id))
    return letter_of(slot) != 'q' && !(!estate && bldlist->plan_type == PLAN_TESTAMENTARY) ? 1 : 0;
  return !estate && bldlist->plan_type == PLAN_TESTAMENTARY_IRD ? 1 : 0;
}

int shows_cost_basis(std::int16_t id, int slot) {
  if (testamentary()) return 0;
  return page_test(id, slot, [](char c) { return c != 'q'; }) ? 1 : 0;
}

int shows_income_assumptions(std::int16_t id, int slot) {
  return page_test(id, slot, [](char c) { return !letter_in(c, "qor"); }) ? 1 : 0;
}

void life_income_page_heading(std::int16_t id, const char* title, int width) {
  const int left = page_left_margin(id);
  if (width <= 0) width = page_table[id].width;
  draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, id == SG ? "Summary of Benefits" : title, 0, 0,
                    top_lines_with_offset(0), left, width, 0);
  if (bldlist->pv_rate != 0) print_centered_line("(Present Value)", left, width, 0);
}

namespace {
// The assumption lines of a life income page: what the page is, and its
// groups of lines in the order they print.
struct life_income_assumptions {
  life_income_assumptions(int slot_in, int per_option_in, std::int16_t id_in, int wr_section_in)
      : slot(slot_in), per_option(per_option_in), id(id_in), wr_section(wr_section_in) {}

  const int slot;
  const int per_option;
  const std::int16_t id;
  const int wr_section;
  const int left = page_left_margin(id);
  const int width = page_table[id].width;
  const bldlist_record& b = *bldlist;
  const bool estate = totlist->estate_flag != 0;
  bool wr_account = false, details = false, vary = false;
  bool present_value_line = true;
  // The lines under the option caption that must stand on its page with it,
  // and where the body of the page the chart goes on to begins.
  int caption_keeps = 0;
  double further_body_top = 0;
  // The lines a page the chart goes on to holds under the caption.
  int room_under_caption = std::numeric_limits<int>::max();
  // The groups of lines written (1 the projection's, 2 the principal's, 3
  // the brackets', 4 the investments', 5 the closing lines): all but where
  // an estate page parts its assumptions among pages.
  int first_group = 1, end_group = 6;
  bool writes(int group) const { return group >= first_group && group < end_group; }

  // 1. Projection period, term and the basis of the additions' deductions.
  void projection_lines() const {
    if (shows_projection_lines(id, slot)) {
      const int years = b.endyr - b.yr;
      if (!(id == LS && testamentary())) {
        char text[160];
        const char* prefix = build_up() ? "Build-up " : "";
        // The tables have a row for the year of the gift and one for each
        // year after it, and premiums are paid in each of them: name the
        // first and last rows, so that no count of years stands beside a
        // different count of rows or premiums.
        if (config_header->calendar_years)
          std::snprintf(text, sizeof text, "%sProjection begins in %d and runs through %d", prefix, b.yr, b.endyr);
        else
          std::snprintf(text, sizeof text, "%sProjection runs from year 0 through year %d", prefix, years);
        line(text + horizon_words(id) + ".", left);
      }
      assumption_item([&] { print_term_assumption(agelist, left, 0); });
      // Its lines are one sentence, one item.
      if (build_up())
        assumption_item([&] {
          const bool lives = agelist->num_lives > 0;
          std::string text = "For principal additions, deductions are based on ";
          if (agelist->fixed_term) {
            text += "term ";
            if (agelist->fixed_term != TERM_LIVES_THEN_SHORTER) text += "remaining ";
            if (lives) text += "and ";
            line(text, left);
            text.clear();
          }
          if (lives) text += std::string("age") + (agelist->num_lives == 1 ? "" : "s") + " ";
          line(text + "at time of addition.", left);
        });
    }
  }

  // 2-4. Original principal, the part sold and the funding asset kept.
  void principal_lines(bool income) const {
    // 2. Original principal.
    if (!new60list->compare_amounts || per_option_page(id))
      assumption_item([&] { original_principal(id, slot, left, width); });
    // 3. The part sold.
    if (!estate && b.plan_type == PLAN_SELL_AND_GIVE) {
      const std::string part = b.sale_amt <= 1 ? percent(b.sale_amt, 2) : dollars(b.sale_amt);
      line("Portion of original principal to sell is " + part + ".", left);
    }
    // 4. The funding asset kept.
    if (income) {
      if ((id == SD || id == CD) && totlist->old_flag && !testamentary() && !build_up())
        line("Current income from funding asset is " + percent(b.old_income, 3) + ".", left);
      else if ((id == WR || (estate && (id == LS || id == LD))) && spends_current_income_rate(slot))
        line("Current income from funding asset is " + percent(b.old_income, 3) + " and growth rate is " +
                 percent(b.old_growth, 3) + ".",
             left);
    }
  }

  // 5-6. The donor's and the beneficiary's tax brackets.
  void bracket_lines(bool income) const {
    // 5. The donor's brackets, held back on pages whose beneficiary brackets
    // vary by year.
    std::string pending;
    bool donor_written = false;
    if (shows_donor_tax_bracket(id, slot)) {
      if (b.complex_ben_tb && (id == DCF || id == BA || wr_account)) {
        pending = donor_sentence();
      } else {
        line(donor_sentence(), left);
        donor_written = true;
      }
    }
    const auto flush_pending = [&] {
      if (!pending.empty()) line(pending, left);
      pending.clear();
    };
    // 6. The beneficiary's brackets and where the rest is found.
    if (income) {
      const bool account = wr_account && (has_investment_details(slot, 1) || b.savings_invest);
      if (!b.complex_ben_tb) {
        std::string text = "Beneficiary income tax bracket is " + percent(ben_income_tax_rate_of_year(0), 3);
        if (ben_gain_tax_rate() != ben_income_tax_rate_of_year(0))
          text += ", " + percent(ben_gain_tax_rate(), 3) + " for capital gains";
        line(text + ".", left);
        const bool refer =
            (id != BA && id != WR && id != IA && (details || (id != DCF && vary))) || (id == WR && account);
        if (refer)
          assumption_item([&] {
            line("Further information on income and capital appreciation", left);
            line("assumptions can be found on the Investment Assumptions chart.", left);
          });
      } else if (id == BA) {
        flush_pending();
      } else {
        if (id == DCF || wr_account) flush_pending();
        const bool named =
            donor_written || (ben_income_tax_rate() != ben_gain_tax_rate() && id != DCF && id != TS && !wr_account);
        if (id == TS) {
          if (details || b.complex_inv_opt[slot])
            assumption_item([&] {
              line("Further information on income and capital appreciation", left);
              line("assumptions can be found on the Detailed Cash Flow Analysis.", left);
            });
        } else if (id != IA)
          assumption_item([&] {
            line(std::string("Further information on beneficiary") + (named ? " tax brackets" : ""), left);
            const std::string start = named ? "" : "tax brackets ";
            if (details || vary || account) {
              line(start + "and income and capital appreciation assumptions", left);
              line("can be found on the Investment Assumptions chart.", left);
            } else {
              line(start + "can be found on the Investment Assumptions chart.", left);
            }
          });
      }
    }
    // A sentence held back is never lost.
    flush_pending();
  }

  // Investment, reinvestment, generation-skipping tax and the savings
  // account's costs.
  void investment_lines() const {
    const bool income = shows_income_assumptions(id, slot) != 0;
    // 4. Investment lines.
    if (income) {
      const char letter = letter_of(slot);
      const bool note_page = id == CF || id == SG || id == PG || id == IG || id == TS || id == UM || id == CD ||
                             id == LD || (id == SD && !letter_in(letter, no_payout_letters)) || (id == LS && estate);
      if (note_page && !details && !vary)
        income_appreciation_note(b.yield, b.appreciation, b.flags, option_count(), slot, per_option, left, id);
      if (id == DCF) assumption_item([&] { cost_of_sale_note(b.yr, b.endyr - b.yr, b.flags[slot], left, width); });
      if (id == DCF || id == SD || id == LD || id == IA)
        assumption_item(
            [&] { management_fee_note(b.princ_fees[slot], b.inc_fees[slot], b.flat_fees[slot], left, width); });
    }
    // 5. Reinvestment.
    if (id == S || id == SG || (id == LS && estate)) {
      switch (b.reinvest_flag) {
        case REINVEST_BOTH: line("Donor tax savings and beneficiary income reinvested.", left); break;
        case REINVEST_SEPARATELY: line("Donor tax savings and beneficiary income reinvested separately.", left); break;
        case REINVEST_INCOME: line("Beneficiary income reinvested.", left); break;
        case REINVEST_TAX_SAVINGS: line("Donor tax savings reinvested.", left); break;
        default: break;
      }
    }
    // 6. Generation-skipping tax.
    if (testamentary() && newlist->gst_flag) line("Generation skipping tax applies.", left);
    // 7. Costs of the savings account.
    if (wr_account) {
      assumption_item([&] { cost_of_sale_note(b.yr, b.endyr - b.yr, b.s_flags, left, width); });
      assumption_item([&] { management_fee_note(b.s_princ_fees, b.s_inc_fees, b.s_flat_fees, left, width); });
    }
  }

  // 8. Insurance.
  void insurance_lines() const {
    const bool insured = b.insure_flag[slot] != 0;
    const int type = b.insure_type[slot];
    const char letter = letter_of(slot);
    bool policy = false;
    if (wr_section == 1 || wr_section == 3) policy = true;
    if (wr_section == 2) policy = type == 1 || type == 2;
    if (wr_section == 0)
      policy =
          (insured && b.reinvest_flag == REINVEST_BOTH) || type == 0 || type == 2 || letter == 'k' || letter == 's';
    if (policy) assumption_item([&] { print_insurance_line(slot, left); });
    if (insured) {
      if (wr_section == 0 && b.reinvest_flag == REINVEST_BOTH)
        line("Insurance premiums paid from donor tax savings or beneficiary payments.", left);
      else if (type == 2)
        line("Insurance premiums paid from donor tax savings, then beneficiary payments.", left);
      else if (type == 0 && (wr_section == 0 || wr_section == 1))
        line("Insurance premiums paid from beneficiary payments.", left);
      else if (type == 1 && (wr_section == 2 || wr_section == 3))
        line("Insurance premiums paid from donor tax savings.", left);
    }
  }

  // 9-12. Where the estate figures are, the present-value line, the option
  // caption and the wealth replacement page's section title.
  void closing_lines() {
    // 9. Where the estate figures are.
    if (estate && (id == S || (id == DCF && letter_in(letter_of(slot), comparison_letters)) || id == CF || id == SG ||
                   id == PG || id == IG || id == SD || id == CD || wr_account))
      line(case_has_no_charitable_option() ? "For more information, see Estate with Non-Charitable Plan."
                                           : "For more information, see Estate with Charitable Plan.",
           left);
    // 10. The present-value line.
    bool pv_line = false;
    if (b.pv_rate != 0 && present_value_line &&
        (id == CF || id == SG || id == PG || id == IG || id == SD || id == CD || id == WS || id == LS ||
         (id == LD && !build_up()) || (id == WD && estate))) {
      assumption_item([&] {
        advance_lines(1);
        print_present_value_at_line(left, b.pv_rate, 1);
      });
      pv_line = true;
    }
    const char* section = nullptr;
    if (id == WR) {
      if (wr_section == 0 && b.reinvest_flag == REINVEST_BOTH)
        section = "Reinvestment of Donor Tax Savings and Beneficiary Income";
      else if (wr_section == 0 && (b.reinvest_flag == REINVEST_INCOME || b.reinvest_flag == REINVEST_SEPARATELY))
        section = "Reinvestment of Beneficiary Income";
      else if (wr_section == 2)
        section = "Reinvestment of Donor Tax Savings";
      // The caption and section title go on with their table: its heads (a
      // blank line and three lines over a savings account, with the owner's
      // line unless the account holds both; the insurance tables' two blank
      // lines and two or four lines) and three rows, where a large font under
      // long assumptions leaves less room at the page's foot.
      const int heads = wr_section == 1 ? 5 : wr_section == 3 ? 7 : b.reinvest_flag == REINVEST_BOTH ? 5 : 6;
      check_lines_fit((pv_line ? 1 : 2) + 1 + (section != nullptr ? 1 : 0) + heads + 3);
    }
    // 11. The option caption.
    if (id == DCF || id == TS || id == UM || id == WR || id == SD || (id == LD && !is_portrait())) {
      // Measured where the caption stands: under a lowered top or a large
      // font a page may end a few lines short of the table's start, and
      // the caption goes on with the table rather than end the page; never
      // asking for more than the page it goes on to holds.
      const int caption = (pv_line ? 1 : 2) + 1;
      const int further = lines_free_below(further_body_top);
      room_under_caption = further - caption;
      if (caption_keeps > 0) check_lines_fit(std::min(caption + caption_keeps, further));
      const bool caption_moves = page_full != 0;
      advance_lines(pv_line ? 1 : 2);
      print_option_caption(slot, left, 0);
      // Gone on to the next page, the caption tells the room under it there
      // as it stands (that page may end early to share out the years),
      // not as guessed from this one: the table then starts under it.
      if (caption_moves) room_under_caption = lines_free_below(pos_y) - 1;
    }
    // 12. The section title of the wealth replacement page.
    if (id == WR) {
      if (section != nullptr) {
        set_font_bold_italic(get_font_scale());
        line(section, left);
        set_font_plain(get_font_scale());
      }
    }
  }
};
}  // namespace

namespace {
// The assumptions under the heading and the estate block, from the
// projection's lines to the option caption.
int after_heading_block(life_income_assumptions& a) {
  const std::int16_t id = a.id;
  const int slot = a.slot;
  a.wr_account = id == WR && (a.wr_section == 0 || a.wr_section == 2);
  a.details = has_investment_details(slot, 0) != 0;
  a.vary = a.per_option ? bldlist->complex_inv_opt[slot] != 0 : bldlist->complex_invest != 0;
  if (!(a.estate && (id == WS || id == WD))) {
    if (a.writes(1)) a.projection_lines();
    const bool income = shows_income_assumptions(id, slot) != 0;
    if (a.writes(2)) a.principal_lines(income);
    if (a.writes(3)) a.bracket_lines(income);
    // 7. Estate facts of the plans without an estate comparison.
    if (!a.estate && a.writes(3)) estate_facts_without_comparison(a.left);
  }
  if (a.writes(4)) a.investment_lines();
  if (id == WR && a.writes(4)) a.insurance_lines();
  if (a.writes(5)) a.closing_lines();
  return a.room_under_caption;
}
}  // namespace

namespace {
// The heading, with the line under it, and the place a page the chart goes
// on to starts its body.
void heading_lines(life_income_assumptions& a, const char* title) {
  life_income_page_heading(a.id, title);
  a.further_body_top = continued_body_top(pos_y);
  // "(Present Value)" stands on the line the heading leaves open: the
  // assumptions start a line further down, as they do under a heading
  // without it.
  advance_lines(bldlist->pv_rate != 0 ? 2 : 1);
}

// The estate block of the estate pages (with the plan's heading) or the
// assumptions' title.
void opening_block(const life_income_assumptions& a) {
  const std::int16_t id = a.id;
  if (a.estate && (id == WS || id == LS || id == WD || id == LD))
    estate_block(id, a.left);
  else
    italic_line(testamentary() ? "ASSUMPTIONS FOR TESTAMENTARY PLAN:" : "ASSUMPTIONS:", a.left);
}

void heading_block(life_income_assumptions& a, const char* title) {
  heading_lines(a, title);
  opening_block(a);
}
}  // namespace

int print_life_income_assumptions(int slot, int per_option, std::int16_t id, const char* title, int wr_section,
                                  bool present_value_line, int caption_keeps) {
  slot = std::clamp(slot, 0, MAX_PLANS - 1);
  life_income_assumptions a(slot, per_option, id, wr_section);
  heading_block(a, title);
  a.present_value_line = present_value_line;
  a.caption_keeps = caption_keeps;
  return after_heading_block(a);
}

void print_estate_assumptions_first_part(std::int16_t id, const char* title, int items) {
  life_income_assumptions a(0, 0, id, 0);
  heading_lines(a, title);
  const assumption_items window(0, items);
  opening_block(a);
  after_heading_block(a);
}

void print_estate_assumptions_rest(std::int16_t id, int items, bool present_value_line, int last_item) {
  life_income_assumptions a(0, 0, id, 0);
  a.further_body_top = pos_y;
  a.present_value_line = present_value_line;
  advance_lines(1);
  const assumption_items window(items, last_item);
  opening_block(a);
  after_heading_block(a);
}

std::vector<int> estate_assumption_group_ends(std::int16_t id) {
  std::vector<int> ends;
  life_income_assumptions a(0, 0, id, 0);
  {
    const assumption_items none(0, 0);
    opening_block(a);
    // (The plan's heading goes with its first group.)
    ends.push_back(none.counted() - (a.estate ? 1 : 0));
  }
  for (int group = 1; group <= 5; ++group) {
    a.end_group = group + 1;
    const assumption_items none(0, 0);
    opening_block(a);
    after_heading_block(a);
    ends.push_back(none.counted());
  }
  return ends;
}
