/*
 * Prints the numbered calculation steps of a gift annuity: the annuity, its value of $1 and the
 * resulting value, and on the actuarial page also the deduction, expected return, exclusion ratio,
 * bargain sale and California reserve. Row numbers come from one counter in the shared
 * annuity_refs, and formulas cite rows by those numbers, so taking a number and printing its row
 * must stay in step. print_annuity_calculations sets the order: assumptions first, then the steps
 * of annuity_steps, then the sections that cite them. Many amounts are stored results printed
 * beside a formula that is only text, so a change to a calculation has to be carried into its
 * label too. The number of the value step is kept in value_reference for the deduction formula.
 */
#include "pages/deductions/annuity_calculations.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "calc/annuity_tax.h"
#include "calc/annuity_tiers.h"
#include "calc/disc_rate.h"
#include "calc/factors.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "config/gar_table.h"
#include "config/tax_settings.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/deductions/annuity_pages.h"
#include "pages/common/chart_notes.h"
#include "pages/common/lives_texts.h"
#include "shell/numbers.h"
#include "shell/output_device.h"
#include "shell/texts.h"

namespace {
std::string fixed(double x, int decimals) { return decimal_text(x, decimals); }
std::string fewest(double x, int most) { return fixed(x, decimals_needed(x, static_cast<std::int16_t>(most))); }
std::string ref(int k) { return "[" + std::to_string(k) + "]"; }

// The sheet's rows: steps at the reference field, sub-steps in the second.
struct Sheet {
  int column;
  int width;
  // Bound by reference, so numbers and row references written to annuity_refs after the sheet is
  // made are seen here as well.
  annuity_references& r = annuity_refs;

  // Counts up before returning: a counter at 7 gives 8. A row's number is taken before its label
  // is built whenever that row or a later one cites it.
  int take() { return ++r.counter; }
  void step(int k, const std::string& label, const std::string& value, int lines = 1) const {
    print_sheet_row(ref(k), "", 1, label, value, column, width, lines);
  }
  // A sub-step; the first of a step carries the step's reference (k > 0).
  void sub(int k, char letter, const std::string& label, const std::string& value, int lines = 1) const {
    print_sheet_row(k > 0 ? ref(k) : "", std::string("[") + letter + "]", 2, label, value, column, width, lines);
  }
  // A row with a citation under it asks first for room for both
  // (check_lines_fit(2)): a page never ends between them.
  void cite(const std::string& text, bool under_sub = false) const {
    print_citation_line(text, column, under_sub ? 10 : 5, 1);
  }
};

// eff_rate is a percentage, so 6.5 becomes 0.065, the multiplier for the yearly annuity and the
// expected return.
double rate_fraction(int i) { return optlist->eff_rate[i] / 100; }
}  // namespace

namespace {
// The formula with the reference of the value step.
std::string deduction_formula(int i, int value_ref) {
  const annuity_references& r = annuity_refs;
  std::string text = format_text("([%d] - [%d])", r.funding, value_ref);
  const int kind = new62list->property_type[i];
  // For mixed property with a short term gain, the deduction is reduced by a ratio: long term
  // value, short term basis and cash over the principal. A part whose reference is 0 is left out.
  // With references 4, 5 and 6 and the principal at 2, the text added is " x (([4] + [5] + [6]) /
  // [2])".
  if (kind == 5 && new63list->stg_value > new63list->stg_basis) {
    std::vector<std::string> parts;
    if (r.lt_value > 0) parts.push_back(ref(r.lt_value));
    if (r.st_basis > 0) parts.push_back(ref(r.st_basis));
    if (r.cash > 0) parts.push_back(ref(r.cash));
    std::string joined;
    for (const auto& p : parts) joined += (joined.empty() ? "" : " + ") + p;
    text += " x ((" + joined + ")" + format_text(" / [%d])", r.principal);
  } else if ((kind == 2 || kind == 3) && new60list->cost_basis[i] < new60list->principal[i]) {
    // Property types 2 and 3 reduce the deduction to the cost basis share, and only when the basis
    // is below the principal: 40,000 of 100,000 leaves 40 percent.
    text += format_text(" x ([%d] / [%d])", r.cost_basis, r.principal);
  }
  return text;
}

// Number of the last value step printed, 0 before the first. elective_value and
// annuity_value_steps set it; deduction_formula_text has only the option to go by and reads it
// from here.
int value_reference = 0;
}  // namespace

// Appends to the buffer without clearing it. The references are those of the sheet printed last,
// so the call belongs after that sheet's value step and for the same option.
void deduction_formula_text(int i, std::string& buffer) { buffer += deduction_formula(i, value_reference); }

namespace {

void deduction_row(const Sheet& s, int i, int k) {
  set_font_bold(get_font_scale());
  // The amount comes from deduction_in_dollars and not from evaluating the formula beside it; the
  // two have to be changed together.
  s.step(k, "CHARITABLE DEDUCTION " + deduction_formula(i, value_reference),
         dollars_and_cents_text(deduction_in_dollars(i)));
  set_font_plain(get_font_scale());
}

// The deferred interest factor of the rate table's bands over Y years.
void deferred_rate_steps(Sheet& s, int i, int unadjusted) {
  const cgahead& h = current_gar.header;
  const double Y = option_work->deferral_years[i];
  // Methods 0 and 1 count whole years of deferral. Separately, methods 0 and 2 compound band by
  // band, while the others apply one band's rate to the whole deferral.
  const bool whole = h.method == 0 || h.method == 1;
  // Added to a band's first year in its label. After a band ending in year 10, the next reads
  // "11-20" in whole years but "10-20" with fractions, where it starts at the very end of the one
  // before.
  const int w = whole ? 1 : 0;
  s.step(s.take(),
         format_text("%sYears of Deferral from %s to %s", whole ? "Whole " : "", agelist->gift_date,
                     option_work->deferral_end_text[i]),
         whole ? fixed(Y, 0) : fewest(Y, 4));
  // The header's band count is limited to the length of both arrays, so the loops below index
  // neither past its end.
  const int bands =
      std::min<int>(h.bands, static_cast<int>(std::min(current_gar.band_years.size(), current_gar.band_rates.size())));
  double F = 1;
  std::string label;
  // Without bands the factor stays 1 and its label carries no formula.
  if (bands <= 0) {
    label = "Deferred Interest Factor";
  } else if (h.method == 0 || h.method == 2) {
    std::string cited;
    int p = 0;
    int factors = 0;
    // Compounds each band's rate over the years of the deferral that fall in it, p being the year
    // reached so far. For Y = 15 with bands ending at 10 and 20 at 0.05 and 0.04: 1.05 ^ 10 gives
    // 1.628895 and p becomes 10, then 1.04 ^ 5 gives 1.216653, and F is their product, 1.981800.
    // The factors are rounded to six decimals before they are multiplied, so the product agrees
    // with the rows as printed.
    for (int k = 0; k < bands; ++k) {
      const int end = current_gar.band_years[static_cast<std::size_t>(k)];
      const double base = 1 + current_gar.band_rates[static_cast<std::size_t>(k)];
      const std::string range = k == bands - 1 ? format_text("%d+", p + w) : format_text("%d-%d", p + w, end);
      // A band that ends exactly at Y is not below it, so it goes to the closing branch further
      // down and the loop ends there.
      if (end < Y) {
        const double f = round_decimal(std::pow(base, end - p), -6, 1);
        F *= f;
        const int row = s.take();
        s.step(row,
               "Deferred Interest Factor for years " + range +
                   format_text(" (%s ^ %d)", fewest(base, 4).c_str(), end - p),
               fixed(f, 6));
        cited += ref(row) + " x ";
        ++factors;
        p = end;
        continue;
      }
      // False for a deferral of 0 years: no band row prints, F stays 1 and the label falls back to
      // the plain name.
      if (Y > p) {
        const double f = round_decimal(std::pow(base, Y - p), -6, 1);
        const std::string power = format_text(" (%s ^ %s)", fewest(base, 4).c_str(), fewest(Y - p, 4).c_str());
        // When the first band already reaches Y there is nothing to multiply, so its power goes
        // into the label of the factor row itself and no separate row takes a number.
        if (factors == 0) {
          label = "Deferred Interest Factor" + power;
        } else {
          const int row = s.take();
          s.step(row, "Deferred Interest Factor for years " + range + power, fixed(f, 6));
          cited += ref(row);
        }
        F *= f;
      }
      break;
    }
    // Every band ended before the deferral: the last " x " goes.
    if (cited.size() >= 3 && cited.compare(cited.size() - 3, 3, " x ") == 0) cited.resize(cited.size() - 3);
    if (label.empty()) label = cited.empty() ? "Deferred Interest Factor" : "Deferred Interest Factor (" + cited + ")";
  } else {
    // Finds the first band that reaches Y, or the last band if none does, with 0.0001 of tolerance
    // so that a tiny excess over a band's end does not move the deferral to the next. With the
    // bands of the example above and Y = 15, the second band's rate covers all the years: 1.04 ^
    // 15 = 1.800944.
    int k = 0;
    while (k < bands - 1 && current_gar.band_years[static_cast<std::size_t>(k)] + 0.0001 < Y) ++k;
    const double base = 1 + current_gar.band_rates[static_cast<std::size_t>(k)];
    F = round_decimal(std::pow(base, Y), -6, 1);
    label = format_text("Deferred Interest Factor (%s ^ %s)", fewest(base, 4).c_str(), fewest(Y, 4).c_str());
  }
  const int factor = s.take();
  s.step(factor, label, fixed(F, 6));
  const int d = h.decimals;
  // The stored rate is printed, not the product of the two rows its label cites. The power of ten
  // in the label gives the rounding unit: one decimal reads "0.1%".
  const double rate = option_is_rle_annuity(i) && optlist->dollar_flag[i] ? optlist->eff_rate[i] : optlist->interest[i];
  s.step(s.take(),
         format_text("Deferred Annuity Rate ([%d] x [%d] rounded to nearest %.*f%%)", unadjusted, factor, d,
                     std::pow(10.0, -d)),
         fixed(rate, 4) + "%");
}

// The California rows need all of these: calc_rcv set, an option letter 'd', 'e', 'g' or 'h', a
// life_off from 33 to 200, and a gender code of 1 or 2 for each life counted.
bool california_applies(int i) {
  const char letter = optlist->optchar[i];
  if (!configuration.config_51.calc_rcv || (letter != 'd' && letter != 'e' && letter != 'g' && letter != 'h'))
    return false;
  if (totlist->life_off < 33 || totlist->life_off > 200) return false;
  for (int k = 0; k < std::clamp<int>(agelist->num_lives, 0, 10); ++k)
    if (new53list->gender[k] != 1 && new53list->gender[k] != 2) return false;
  return true;
}

void california_steps(Sheet& s, int i, int pay) {
  const annuity_references& r = annuity_refs;
  const bool deferred = optlist->optchar[i] == 'd' || optlist->optchar[i] == 'e';
  // A life_off above 188 selects the shorter layout with a single tabled factor, the same for
  // immediate and deferred annuities, and three decimals in place of five.
  const bool from_2005 = totlist->life_off > 188;
  const int D = from_2005 ? 3 : 5;
  const double margin = tax_params.reserve_margin;
  const std::string s_lives = agelist->num_lives > 1 ? "s" : "";
  advance_lines(1);
  if (deferred) s.step(s.take(), "California Deferral Period", format_text("%d", option_work->rcv_years[i]));
  int factor_row = 0;
  if (from_2005) {
    const int row = s.take();
    s.step(row, format_text("California Bulletin 2004-2 Factor for [%d] and [%d]", r.lives, r.payment_schedule),
           fixed(option_work->rcv_annuity[i], D));
    // The three layouts differ in how the RCV factor is composed: here the factor times the
    // margin, for an immediate annuity the factor less the frequency adjustment, and for a
    // deferred one the sum below. Whichever runs must set factor_row, which the amount's label
    // cites.
    factor_row = s.take();
    s.step(factor_row, format_text("California RCV Factor ([%d] x %.2f)", row, margin),
           fixed(option_work->rcv_factor[i], D));
  } else if (!deferred) {
    const int a = s.take();
    s.step(a, format_text("California Bulletin 91-6 Factor for age%s on [%d]", s_lives.c_str(), r.lives),
           fixed(option_work->rcv_annuity[i], D));
    const int b = s.take();
    s.step(b, "California Payment Frequency Adjustment", fixed(option_work->rcv_adjust[i], D));
    factor_row = s.take();
    s.step(factor_row, format_text("California RCV Factor ([%d] - [%d])", a, b), fixed(option_work->rcv_factor[i], D));
  } else {
    const int a = s.take();
    s.step(a, format_text("California Unadjusted Factor for age%s on [%d]", s_lives.c_str(), r.lives),
           fixed(option_work->rcv_annuity[i], D));
    const int b = s.take();
    s.step(b, "California Payment Frequency Adjustment", fixed(option_work->rcv_adjust[i], D));
    const int c = s.take();
    s.step(c, "California Deferral Mortality Discount", fixed(option_work->rcv_alive[i], D));
    const int d = s.take();
    s.step(d, "California Deferral Interest Discount", fixed(option_work->rcv_discount[i], D));
    factor_row = s.take();
    // Reads the four rows above by number. With a to d at 20 to 23 the label starts "California
    // RCV Factor (([20] + ([21] x [22] x [23])) x", followed by the margin.
    s.step(factor_row, format_text("California RCV Factor (([%d] + ([%d] x [%d] x [%d])) x %.2f)", a, b, c, d, margin),
           fixed(option_work->rcv_factor[i], D));
  }
  // pay is the number of the annuity row, so annuity_unit_steps has to run before this section.
  s.step(s.take(), format_text("California RCV Amount ([%d] x [%d])", pay, factor_row),
         dollars_and_cents_text(option_work->rcv_amount[i]));
}

void bargain_sale_steps(Sheet& s, int i, int value_ref) {
  annuity_references& r = annuity_refs;
  const char letter = optlist->optchar[i];
  const bool rle = option_is_rle_annuity(i);
  const double cf = option_charitable_factor(i);
  const double G = optlist->gain_total[i];
  const int R = gain_relation(i);
  advance_lines(1);
  const int ratio2 = s.take();
  // The part of the funding that counts as sold is what the charitable factor leaves. With a
  // factor of 0.4, funding of 100,000 and a basis of 20,000, the ratio is 0.60000, the basis
  // allocated to the sale 12,000 and the gain 0.6 x 80,000 = 48,000.
  const double B2 = 1 - cf;
  // Under a retained life estate only rle_ga_base of the principal funds the annuity, so amounts
  // taken from the whole property need both factors: 0.6 x 0.5 = 0.3.
  const double share = rle ? B2 * new70list->rle_ga_base[i] : B2;
  check_lines_fit(2);
  s.step(ratio2, format_text("Bargain Sale Ratio ([%d] / [%d])", value_ref, r.funding), fixed(B2, 5));
  s.cite("(Regs. 1.170A-1(d), 1.1011-2(b))");
  // The residence exclusion needs both an exclusion code and a retained life estate; it adds a row
  // for each term and changes the gain formulas.
  const bool exclusion = new70list->exclusion_code[i] != 0 && rle;
  const double excluded_max = capital_gain_exclusion(i);
  if (new62list->property_type[i] == 5) {
    int share_ref = ratio2;
    if (rle) {
      share_ref = s.take();
      s.step(share_ref,
             format_text("Ratio to Total Principal Donated ([%d] * ([%d] / [%d]))", ratio2, r.funding, r.principal),
             fixed(share, 5));
    }
    // Prints the sale portion, its basis and the gain for one holding term. It captures share_ref
    // by reference, so the ratio row for a retained life estate has to be printed and numbered
    // before the first call.
    const auto kind_rows = [&](const char* term, const char* sale_label, const char* basis_label, int value_row,
                               int basis_row, double value, double basis, double gain_part, bool long_term) {
      const int sale = s.take();
      s.step(sale, format_text("%s ([%d] x [%d])", sale_label, share_ref, value_row),
             dollars_and_cents_text(value * share));
      const int cost = s.take();
      s.step(cost, format_text("%s ([%d] x [%d])", basis_label, share_ref, basis_row),
             dollars_and_cents_text(basis * share));
      if (exclusion) {
        // The exclusion is limited to the long term gain in the sale portion: a gain of 300,000
        // with a share of 0.3 gives 90,000, or 50,000 if that is the option's maximum. The two
        // gain part functions then allot it to the terms.
        const double E = std::min((new63list->ltg_value - new63list->ltg_basis) * share, excluded_max);
        const int excl = s.take();
        check_lines_fit(2);
        s.step(excl, format_text("Residence Exclusion Allocable to %s Term Gain", term),
               dollars_and_cents_text(long_term ? long_term_gain_part(E, i) : short_term_gain_part(E, i)));
        s.cite(format_text("([%d] x (([%d] - [%d]) / ([%d] - [%d])))", r.residence_exclusion, value_row, basis_row,
                           r.principal, r.cost_basis));
        s.step(s.take(), format_text("Total Reportable %s Term Gain ([%d] - [%d] - [%d])", term, sale, cost, excl),
               dollars_and_cents_text(gain_part));
      } else {
        s.step(s.take(), format_text("Total Reportable %s Term Gain ([%d] - [%d])", term, sale, cost),
               dollars_and_cents_text(gain_part));
      }
    };
    // A term without a share of the gain prints no rows and takes no numbers. The total gain G is
    // divided between the terms, not worked out again from the rows.
    if (long_term_gain_share(i) > 0)
      kind_rows("Long", "Sale Portion of Long Term Gain Property", "Cost Basis Allocable to Long Term Sale Portion",
                r.lt_value, r.lt_basis, new63list->ltg_value, new63list->ltg_basis, long_term_gain_part(G, i), true);
    if (short_term_gain_share(i) > 0)
      kind_rows("Short", "Sale Portion of Short Term Gain Property", "Cost Basis Allocable to Short Term Sale Portion",
                r.st_value, r.st_basis, new63list->stg_value, new63list->stg_basis, short_term_gain_part(G, i), false);
  } else {
    // The label multiplies the ratio by the funding's basis while the amount uses the whole basis
    // times share. They agree for a retained life estate because the funding basis row and share
    // both contain rle_ga_base.
    const int cost = s.take();
    s.step(cost, format_text("Cost Basis Allocable to Sale Portion ([%d] x [%d])", ratio2, r.funding_basis),
           dollars_and_cents_text(new60list->cost_basis[i] * share));
    const int kind = new62list->property_type[i];
    std::string label = kind == 2   ? "Total Reportable Short Term Gain"
                        : kind == 3 ? "Total Reportable Ordinary Gain"
                                    : "Total Reportable Capital Gain";
    label += exclusion ? format_text(" (([%d] x ([%d] - [%d])) - [%d])", ratio2, r.funding, r.funding_basis,
                                     r.residence_exclusion)
                       : format_text(" ([%d] x ([%d] - [%d]))", ratio2, r.funding, r.funding_basis);
    s.step(s.take(), label, dollars_and_cents_text(G));
    (void)cost;
  }
  // No reporting period follows for a flexible annuity or where gain_relation gives 1.
  if (letter == 'f' || R == 1) return;
  std::string label;
  const int lives = std::clamp<int>(agelist->num_lives, 0, 2);
  const bool immediate = letter == 'g' || letter == 'h';
  // The wording follows how the gain is spread: until all of it is reported, over one donor's life
  // expectancy, or over both donors'. The years printed are gain_years in all three cases.
  if (letter == 'c' || (optlist->cap_flag[i] && (R == 2 || R == 3))) {
    label = "Years Needed to Report All Gain";
  } else if (lives == 1 || R != 4) {
    // Relation 3 takes the second life's age and the others the first's. Letters 'g' and 'h' read
    // the ages in agelist, the rest the ages at first payment.
    const int life = R == 3 ? 1 : 0;
    const int age = immediate ? agelist->ages[life] : optlist->ages_deferred[i][life];
    label = format_text("Years to Report Gain (life expectancy %sof donor age %d)",
                        immediate ? "" : "at first payment ", age);
  } else {
    label =
        format_text("Years to Report Gain (life expectancy %sof both donors)", immediate ? "" : "at first payment ");
  }
  check_lines_fit(2);
  s.step(s.take(), label, fixed(optlist->gain_years[i], 1));
  s.cite("(Reg. 1.1011-2(a)(4)(ii))");
}

// The calculation steps of an annuity's sheet: the option's figures, the
// references its steps take, and the steps in the order they print.
struct annuity_steps {
  // Member initialisers run before this body, so at_end is already known. Without at_end, sub-step
  // c holds the adjustment for the first payment, which moves the adjusted value, the deferred
  // discount and the deferred value from c, d and e to d, e and f.
  annuity_steps(Sheet& sheet, int option, std::int16_t page) : s(sheet), i(option), page_id(page) {
    if (!at_end) {
      adjusted_letter = 'd';
      discount_letter = 'e';
      deferred_letter = 'f';
    }
  }

  // Declaration order matters from here on, because members are initialised in that order: i and
  // page_id must stay above the figures looked up with them, r above L, and letter above
  // immediate.
  Sheet& s;
  const int i;
  const std::int16_t page_id;
  annuity_references& r = annuity_refs;
  const char letter = optlist->optchar[i];
  const bool page3 = page_id == PAGE_ID_ACTUARIAL_CALCULATIONS;
  const bool rle = option_is_rle_annuity(i);
  const bool immediate = letter == 'g' || letter == 'h';
  const bool at_end = optlist->isend[i] != 0;
  const int lives = std::clamp<int>(agelist->num_lives, 0, 2);
  const std::string s_lives = lives > 1 ? "s" : "";
  const double principal = new60list->principal[i];
  // The charitable share of the funding amount; 1 - cf, the annuitant's share, is the basis of the
  // values below.
  const double cf = option_charitable_factor(i);
  const double rate = rate_fraction(i);
  const double adjusted = optlist->adj_rate[i];
  const double fpf = optlist->period_add[i];
  const double annuity_factor = optlist->aux_factor[i];
  // L: the cited sub-step of the ages at the date of first payment.
  const std::string L = format_text(deferred_end_of_period() ? "[%dd]" : "[%dc]", r.lives);
  char adjusted_letter = 'c', discount_letter = 'd', deferred_letter = 'e';
  const char* label = nullptr;
  // Filled by calc_annuity_payments once the struct exists. The steps print A as the yearly
  // payment, so they must not run before that call.
  double A = 0, per_payment = 0, first = 0;

  // Numbers of the steps already printed, kept for the methods that cite them later. last_sub is
  // the letter of the sub-step that ends the value of $1; it stays empty for a commuted annuity,
  // whose unit step has no sub-steps.
  int pay = 0, unit = 0, value = 0;
  std::string last_sub;

  // The flexible annuity: its value comes from the schedule.
  void elective_value() {
    value = s.take();
    check_lines_fit(2);
    s.step(value, page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS ? "Value of Life Interest" : "Investment in Contract",
           dollars_and_cents_text((1 - cf) * principal));
    s.cite("(Highest Value of Annuity from Schedule)");
    // Set before deduction_row, whose formula cites this number.
    value_reference = value;
    if (page3) deduction_row(s, i, s.take());
  }

  // The commuted annuity: the commuted payment and its value of $1.
  void commuted_steps() {
    // Both numbers are taken at once because the citation under sub-step b already names the unit
    // step, which prints after it.
    pay = s.take();
    unit = s.take();
    s.sub(pay, 'a', format_text("Annuity ([%d] x [%d])", r.funding, r.payout_rate),
          dollars_and_cents_text(rate * principal));
    check_lines_fit(2);
    s.sub(0, 'b', format_text("Commuted Payment Factor for [%d], rate on [%d]", r.lives, r.discount_rate),
          fixed(annuity_factor, 6));
    s.cite(format_text("(Value of $1 for [%db] / [%d])", r.lives, unit), true);
    s.sub(0, 'c', format_text("Commuted Annual Payment ([%da] x [%db])", pay, pay), dollars_and_cents_text(A), 2);
    const double commuted = optlist->commute_amt[i];
    check_lines_fit(2);
    // Works the value of $1 back from the charitable factor, since commute_amt is the payment per
    // dollar of principal. A factor of 0.4 and a payment of 0.08 give 0.6 / 0.08 = 7.5000; on
    // 100,000 the payment of 8,000 times 7.5 returns the value of 60,000. A zero payment prints 0.
    s.step(unit, format_text("Value of $1 for Commuted Payment on [%d], rate on [%d]", r.lives, r.discount_rate),
           fixed(commuted != 0 ? (1 - cf) / commuted : 0, 4));
    // Type 1 is the term that ends at death, as in expected_return_steps. Another term is the
    // difference of two terms certain: a deferral of 5 years with 10 years of payments cites 15
    // years less 5 years.
    if (new62list->commuted_term_type[i] == 1) {
      s.cite(format_text("(V. of $1 for [%db] - V. of $1 for [%db] + %s)", r.lives, r.lives, L.c_str()));
    } else {
      const double deferral = option_work->deferral_years[i];
      s.cite(format_text("(V. of $1 for %s years - V. of $1 for %s years)",
                         fewest(deferral + optlist->term_pay[i], 4).c_str(), fewest(deferral, 4).c_str()));
    }
  }

  // A gift annuity funded by the remainder of a retained life estate: the
  // remainder's value, and the funding amount it gives.
  void retained_life_estate_steps() {
    const double building = optlist->depreciable_value[i];
    // Splits the property into D, the building less its salvage value, and N, all the rest. The
    // salvage value is not depreciated and so stays in N: a principal of 300,000 with a building
    // of 200,000 and a salvage value of 50,000 gives 150,000 for each. Without a building D is 0
    // and one factor covers the whole principal.
    const double D = building > 0 ? building - optlist->salvage_value[i] : 0;
    const double N = principal - D;
    print_text_line("Retained Life Estate", s.column, 1);
    const int nondep = s.take();
    check_lines_fit(2);
    s.step(nondep, format_text("Nondepreciable Factor for [%d] and [%d]", r.lives, r.discount_rate),
           fixed(optlist->rle_factor[i], 5));
    s.cite(nondepreciable_factor_citation(agelist));
    std::string funding_formula;
    if (building > 0) {
      const int net_nondep = s.take();
      check_lines_fit(2);
      s.step(net_nondep, "Remainder Value of Net Nondepreciable Portion",
             dollars_and_cents_text(optlist->rle_factor[i] * N));
      s.cite(format_text("([%d] x ([%d] - ([%d] - [%d])))", nondep, r.principal, r.building, r.salvage));
      const int dep = s.take();
      check_lines_fit(2);
      s.step(dep, format_text("Depreciable Factor for [%d], [%d] & [%d]", r.lives, r.useful_life, r.discount_rate),
             fixed(optlist->rle_depreciable_factor[i], 5));
      s.cite(depreciable_factor_citation(agelist));
      const int net_dep = s.take();
      check_lines_fit(2);
      s.step(net_dep, "Remainder Value of Net Depreciable Portion",
             dollars_and_cents_text(optlist->rle_depreciable_factor[i] * D));
      s.cite(format_text("([%d] x ([%d] - [%d]))", dep, r.building, r.salvage));
      funding_formula = format_text("([%d] + [%d])", net_nondep, net_dep);
    } else {
      funding_formula = format_text("([%d] x [%d])", r.principal, nondep);
    }
    advance_lines(1);
    print_text_line(letter == 'e' ? "Deferred Gift Annuity" : "Gift Annuity", s.column, 1);
    // Overwrites the shared funding reference, so the annuity, bargain sale and deduction formulas
    // printed after this cite the funding amount and not the principal. An rle_ga_base of 0.4 on
    // 300,000 gives 120,000.
    r.funding = s.take();
    check_lines_fit(2);
    s.step(r.funding,
           format_text("Funding Amount from Charitable Remainder Value of %s",
                       new66list->rle_kind[i] ? "Home" : "Farm"),
           dollars_and_cents_text(principal * new70list->rle_ga_base[i]));
    s.cite(funding_formula);
    // The funding's basis is cited by bargain_sale_steps, which also runs only with a gain;
    // without one the row would take a number nothing refers to.
    if (optlist->gain_total[i] > 0) {
      r.funding_basis = s.take();
      s.step(r.funding_basis,
             format_text("Cost Basis Allocable to Funding Amount (([%d] / [%d]) x [%d])", r.funding, r.principal,
                         r.cost_basis),
             dollars_and_cents_text(new60list->cost_basis[i] * new70list->rle_ga_base[i]));
    }
    advance_lines(1);
  }

  // The annuity and its value of $1, adjusted for the payment schedule and,
  // when deferred, discounted.
  void annuity_unit_steps() {
    pay = s.take();
    s.step(pay, format_text("Annuity ([%d] x [%d])", r.funding, r.payout_rate), dollars_and_cents_text(A), 2);
    unit = s.take();
    // adj_rate already includes the schedule adjustment, so dividing by the plain rate leaves the
    // adjustment alone.
    const double schedule = rate != 0 ? adjusted / rate : 0;
    // A gift of a few cents pays nothing: no rate, and no value to divide out.
    // An immediate annuity on lives prints the tabled value of $1 the
    // deduction was made with (the annuity trust sheet prints the same one),
    // not one worked back from the rounded charitable factor.
    const bool tabled = immediate && lives > 0 && schedule != 0;
    // For a deferred annuity the tabled value is recovered by undoing the adjustments in reverse:
    // the first payment's amount is subtracted, then the schedule's factor divided out. A factor
    // of 10.7 with 0.5 for the first payment and a schedule of 1.02 gives 10.2 / 1.02 = 10.0000.
    // Multiplying and adding again in the order of the printed rows returns 10.7.
    const double unit_value =
        tabled      ? life_annuity_factor(agelist->ages, static_cast<std::int16_t>(lives), optlist->disc_factor[i])
        : immediate ? ((rate != 0 ? (1 - cf) / rate : 0) - fpf) * (schedule != 0 ? 1 / schedule : 0)
                    : (annuity_factor - fpf) * (schedule != 0 ? 1 / schedule : 0);
    check_lines_fit(2);
    s.sub(unit, 'a',
          format_text("Value of $1 for age%s on [%d%s], rate on [%d]", s_lives.c_str(), r.lives, immediate ? "" : "b",
                      r.discount_rate),
          fixed(unit_value, 4));
    s.cite(factor_table_citation(agelist, 'a', 0), true);
    // The value that ends the non-charitable sheet goes on to a further page
    // with the sub-steps from this one on, never alone: this one and its
    // citation, the payment's, the adjusted (and deferred) values, a blank
    // line and the value.
    const bool sheet_ends_with_value = page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS && !rle;
    // Counts the rows that must stay together: 5 for an immediate annuity paid at the end of the
    // period, 9 for a deferred one paid at the beginning. A sub-step added below has to be added
    // to this sum.
    check_lines_fit(sheet_ends_with_value ? 2 + (at_end ? 0 : 2) + (immediate ? 1 : 3) + 1 + 1 : 2);
    s.sub(0, 'b', format_text("Adjustment for schedule on [%d], rate on [%d]", r.payment_schedule, r.discount_rate),
          fixed(schedule, 4));
    s.cite(schedule_adjustment_citation(i), true);
    std::string adjusted_label;
    if (at_end) {
      adjusted_label = format_text("Adj. Value of $1 ([%da] x [%db])", unit, unit);
    } else {
      check_lines_fit(2);
      s.sub(0, 'c',
            optlist->other_delay[i] <= 0 ? std::string("Adjustment for payment at beginning")
                                         : format_text("Adjustment for first payment on [%d]", r.payment_schedule),
            fixed(fpf, 4));
      s.cite(beginning_payment_citation(), true);
      adjusted_label = format_text("Adj. Value of $1 (([%da] x [%db]) + [%dc])", unit, unit, unit);
    }
    // The adjusted value is the engine's, so that the investment in the
    // contract below is the annuity times it to the cent.
    const double per_dollar = rate != 0 ? (1 - cf) / rate : 0;
    if (immediate) {
      s.sub(0, adjusted_letter, adjusted_label, fixed(per_dollar, 4));
      last_sub = std::string(1, adjusted_letter);
    } else {
      s.sub(0, adjusted_letter, adjusted_label, fixed(annuity_factor, 4));
      // The discount is the quotient of the deferred and the undiscounted value, so that the two
      // rows multiply to the one below: 6 / 12 = 0.500000. A zero factor prints 0 and is not
      // divided by.
      s.sub(0, discount_letter, format_text("Deferred Discount Factor for [%d] and [%d]", r.lives, r.discount_rate),
            fixed(annuity_factor != 0 ? per_dollar / annuity_factor : 0, 6));
      s.sub(0, deferred_letter,
            format_text("Value of $1 Deferred ([%d%c] x [%d%c])", unit, adjusted_letter, unit, discount_letter),
            fixed(per_dollar, 4));
      last_sub = std::string(1, deferred_letter);
    }
  }

  // The value of the annuity.
  void annuity_value_steps() {
    if (page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS) advance_lines(1);
    value = s.take();
    const char* name = page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS
                           ? (rle ? "Value of Annuity" : "Value of Life Interest")
                           : "Investment in Contract";
    // cf applies to the funding amount, so for a retained life estate the principal is first
    // reduced to the part that funds the annuity.
    const double value_amount = rle ? principal * new70list->rle_ga_base[i] * (1 - cf) : (1 - cf) * principal;
    // The label joins the payment and unit references with their sub-step letters: "([8c] x [9])"
    // for a commuted annuity, "([8] x [9d])" where the value of $1 ended at d.
    s.step(value, format_text("%s ([%d%s] x [%d%s])", name, pay, letter == 'c' ? "c" : "", unit, last_sub.c_str()),
           dollars_and_cents_text(value_amount));
    value_reference = value;
    // Adds the retained life estate to the annuity. With a principal of 300,000, an rle_ga_base of
    // 0.4 and a factor of 0.5, the annuity is worth 60,000, the life estate 180,000 and the total
    // 240,000.
    if (page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS && rle) {
      const int estate = s.take();
      s.step(estate,
             format_text("Value of Life Estate in %s ([%d] - [%d])", new66list->rle_kind[i] ? "Home" : "Farm",
                         r.principal, r.funding),
             dollars_and_cents_text((1 - new70list->rle_ga_base[i]) * principal));
      s.step(s.take(), format_text("Total Value of Life Interest ([%d] + [%d])", value, estate),
             dollars_and_cents_text(value_amount + (1 - new70list->rle_ga_base[i]) * principal));
    }
    if (page3) deduction_row(s, i, s.take());
    advance_lines(1);
  }

  // The expected return and the exclusion ratio; false when the page ends
  // before the ratio.
  bool expected_return_steps() {
    const int per_dollar_ref = s.take();
    double expected = 0;
    int return_ref = 0;
    if (letter == 'c') {
      const bool at_death = new62list->commuted_term_type[i] == 1;
      // The row and the regulation cited under it stand on one page.
      check_lines_fit(2);
      s.step(per_dollar_ref,
             at_death ? format_text("Expected Return per $1 for [%db] & %s", r.lives, L.c_str())
                      : format_text("Expected Return per $1 for %s", L.c_str()),
             fixed(optlist->exp_return[i], 1));
      s.cite(at_death ? (lives == 1 ? "(Table VIII in Reg. 1.72-9)" : "(Reg. 1.72-5(a)(3))") : "(Reg. 1.72-5(c))");
      // Return per $1 times the commuted payment: 20 x 0.08 x 100,000 = 160,000.
      expected = optlist->exp_return[i] * optlist->commute_amt[i] * principal;
      return_ref = s.take();
      s.step(return_ref, format_text("Expected Return ([%dc] x [%d])", pay, per_dollar_ref),
             dollars_and_cents_text(expected));
    } else {
      // The funding amount is rounded to the cent first, so the expected return follows from the
      // amount in dollars and cents.
      const double base = rle ? std::round(principal * new70list->rle_ga_base[i] * 100) / 100 : principal;
      expected = rate * optlist->exp_return[i] * base;
      check_lines_fit(2);
      // exp_return already includes the schedule adjustment, which is taken out here so that a and
      // b add up to c: 20.1 with an adjustment of 0.1 prints 20.0, 0.1 and 20.1.
      s.sub(per_dollar_ref, 'a',
            format_text("Expected Return for age%s on [%d%s]", s_lives.c_str(), r.lives, immediate ? "" : "b"),
            fixed(optlist->exp_return[i] - optlist->ret_adjust[i], 1));
      s.cite(lives == 1 ? "(Table V in Reg. 1.72-9)" : "(Table VI in Reg. 1.72-9)", true);
      check_lines_fit(2);
      s.sub(0, 'b', format_text("Adjustment for payment schedule on [%d]", r.payment_schedule),
            fixed(optlist->ret_adjust[i], 1));
      s.cite("(Reg. 1.72-5(a)(2)(i))", true);
      s.sub(0, 'c', format_text("Expected Return per $1 ([%da] + [%db])", per_dollar_ref, per_dollar_ref),
            fixed(optlist->exp_return[i], 1));
      return_ref = s.take();
      s.step(return_ref, format_text("Expected Return ([%d] x [%dc])", pay, per_dollar_ref),
             dollars_and_cents_text(expected));
    }
    // A nonzero result ends the sheet here: the caller stops and returns 0, so the ratio, the gain
    // rows and the closing footer do not print.
    if (after_page_part_hook()) return false;
    check_lines_fit(2);
    s.step(s.take(), format_text("Exclusion Ratio ([%d] / [%d])", value, return_ref),
           fixed(exclusion_ratio(optlist, i), letter == 'c' ? 7 : 3));
    s.cite("(Regs. 1.72-4, 1.1011-2(c) Example (8))");
    return true;
  }

  // A deferred annuity's rate, adjusted from the unadjusted rate.
  void deferred_rate_section() {
    // A commuted annuity counts here only while its commute_flag is clear. The section also needs
    // the actuarial page, a loaded rate table and the option's recalc flag.
    const bool deferred_rate = letter == 'd' || letter == 'e' || (letter == 'c' && !optlist->commute_flag[i]);
    if (page3 && deferred_rate && current_gar.loaded && optlist->recalc[i]) {
      advance_lines(1);
      const int unadjusted = s.take();
      const double orig = optlist->orig_interest[i];
      // Converts a rate on the whole principal to one on the funding amount: 2 percent with an
      // rle_ga_base of 0.4 shows as 5.0000%. A base of zero leaves the rate as stored.
      const double shown =
          rle && optlist->dollar_flag[i] && new70list->rle_ga_base[i] != 0 ? orig / new70list->rle_ga_base[i] : orig;
      s.step(unadjusted, format_text("Unadjusted Annuity Rate for age%s on [%db]", s_lives.c_str(), r.lives),
             fixed(shown, 4) + "%");
      deferred_rate_steps(s, i, unadjusted);
    }
  }
};
}  // namespace

// Returns 0 when a part of the sheet asked to stop, otherwise the page counter's value after the
// footer.
std::int16_t print_annuity_calculations(int i, std::int16_t page_id) {
  // Stays on while the sheet prints. Both ways out, stop and the end of the function, have to
  // clear it again; a new early return should go through stop.
  auto_page_breaks = 1;
  const auto stop = [] {
    auto_page_breaks = 0;
    return static_cast<std::int16_t>(0);
  };
  Sheet s{page_left_margin(page_id), page_table[page_id].width};
  // The footer first: a page the assumptions break ends above it.
  set_footer_params(totlist, 0, 1, s.column, s.width, 0);
  if (print_assumptions(i, page_id)) return stop();
  // Made after the assumptions because L is formatted from r.lives during construction; a
  // reference stored later would not reach it.
  annuity_steps a(s, i, page_id);
  calc_annuity_payments(optlist, i, a.principal, 0, &a.label, &a.A, &a.per_payment, &a.first);
  // The block's title stands on the page of its first step.
  check_lines_fit(3);
  set_font_bold(get_font_scale());
  print_text_line("CALCULATIONS:", s.column, 1);
  set_font_plain(get_font_scale());

  // A flexible annuity has no payment or unit steps, only the value. The other letters print those
  // first, since annuity_value_steps cites pay, unit and last_sub.
  if (a.letter == 'f') {
    a.elective_value();
  } else {
    if (a.letter == 'c') {
      a.commuted_steps();
    } else {
      if (a.rle) a.retained_life_estate_steps();
      a.annuity_unit_steps();
    }
    a.annuity_value_steps();
    if (a.page3 && !a.expected_return_steps()) return stop();
  }

  // Placed after the value step, whose number the bargain sale ratio cites through
  // value_reference.
  if (a.page3 && optlist->gain_total[i] > 0) bargain_sale_steps(s, i, value_reference);
  if (a.page3 && california_applies(i)) california_steps(s, i, a.pay);
  a.deferred_rate_section();
  if (a.letter == 'f') {
    advance_lines(2);
    // This is the schedule elective_value cites for its highest value. A nonzero result stops the
    // sheet as the assumptions do.
    if (print_elective_value_schedule(i, a.page3 ? 1 : 0, s.column, s.width)) return stop();
  }
  if (a.page3) {
    write_irs_rate_election_note(s.column, s.width);
    if (annuity_deduction_at_most_10pct(i)) write_annuity_10pct_warning(i, s.column, s.width, 0, 1, 1);
  }
  advance_lines(1);
  // Takes the same arguments as set_footer_params above; keep both alike so that the last page's
  // footer matches those of the pages before it.
  draw_page_footer(totlist, 0, 1, s.column, s.width, 0);
  auto_page_breaks = 0;
  return static_cast<std::int16_t>(page_select_counter());
}
