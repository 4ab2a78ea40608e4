#include "pages/diagrams/benefit_diagrams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/annuity_tax.h"
#include "calc/interest.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/flow_boxes.h"
#include "draw/diagram/flow_page.h"
#include "draw/diagram/page_setup.h"
#include "draw/diagram/text_box.h"
#include "draw/drawing.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/diagrams/benefit_sentences.h"
#include "pages/common/box_diagram_style.h"
#include "pages/common/picture_diagram_page.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_rows.h"
#include "shell/numbers.h"

namespace {
using namespace box_diagram_style;

constexpr diagram_box asset_box{15, 90, 15, 30, 130, 65, 15, 15, 8, 0, 0};
constexpr diagram_box principal_box{15, 75, 15, 30, 220, 60, 15, 15, 8, 1, 0};
constexpr diagram_box remainder_box{15, 75, 15, 30, 370, 60, 15, 15, 8, 2, 0};
// The boxes of the Comparison page keep their last values between pages.
diagram_box box_a = asset_box, box_b = principal_box, box_c = remainder_box;

// The Summary page's boxes: asset, principal, cash received, remainder.
diagram_box box_d{115, 90, 15, 30, 100, 65, 15, 15, 8, 0, 0};
diagram_box box_e{220, 80, 15, 30, 220, 60, 15, 15, 0, 1, 0};
diagram_box box_f{30, 80, 15, 30, 220, 60, 15, 15, 0, 1, 0};
diagram_box box_g{220, 80, 15, 30, 370, 60, 15, 15, 0, 2, 0};

int options() { return std::clamp<int>(optlist->num_options, 0, MAX_PLANS); }
int years() { return std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1); }
char letter_of(int slot) { return static_cast<char>(optlist->optchar[slot]); }

const double* slot_of(int option, int slot) { return yearly_doubles(yearly_results, option, slot); }
double value_at(int option, int slot, int year) {
  const double* values = slot_of(option, slot);
  return values != nullptr ? values[year] : 0;
}
double discounted(double amount, int n) { return discount_value(amount, bldlist->pv_rate, to16(n)); }
double series_pv(const double* series, int n) {
  return series != nullptr ? present_value_series(series, to16(n), bldlist->pv_rate) : 0;
}

std::string format(const char* pattern, int value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}
std::string year_line(int n) {
  char text[48];
  std::snprintf(text, sizeof text, "(%d year%s)", n, n == 1 ? "" : "s");
  return text;
}
const char* name_part(const case_pointer<const char>& p) { return p ? p.address : ""; }

// The totals the projection keeps per option.
double gross_principal(int i) { return bldlist->totals[0][i]; }
double net_principal(int i) { return bldlist->totals[1][i]; }
double tax_savings(int i) { return bldlist->totals[3][i]; }
double income_interest(int i) { return bldlist->totals[4][i]; }
double gift_tax(int i) { return bldlist->totals[5][i]; }
double taxable_gift(int i) { return bldlist->totals[6][i]; }
double charitable_deduction(int i) { return diagram_deduction(i, bldlist->totals[7][i]); }
double gain_tax(int i) { return bldlist->totals[8][i]; }
double cost_fraction(int i) { return new60list->basis_ratio[i]; }
bool has_gain(int i) { return new60list->amount_word[i] != 0; }

bool assumption_pages() { return !is_portrait() && config_header->print_assumption_pages; }

// The asset box of both pages: the gift, its income, basis and gain.
void asset_lines(int i, double asset) {
  const char letter = letter_of(i);
  box_label_amount_line("Asset", asset);
  if (!bldlist->complex_bldup && !letter_in(letter, no_payout_letters))
    box_label_amount_line("Income", asset * bldlist->old_income);
  box_label_amount_line("Basis", asset * cost_fraction(i));
  box_label_amount_line("Gain", asset - asset * cost_fraction(i));
}

// ---- Comparison of Benefits

const char* before_after_lines[5] = {"Total", "Before-", "Tax", "Income", nullptr};
const char* const saved_lines[] = {"Save", "After-Tax", "Income", nullptr};
const char* const spent_lines[] = {"Total", "Income", "to Spend", nullptr};
const char* const premium_lines[] = {"Total", "Insurance", "Premiums", nullptr};

double comparison_maximum(int n) {
  double m = 0;
  const bool before = shows_before_tax_income() && !bldlist->any_spend;
  for (int i = 0; i < options(); ++i) {
    const double* pay = slot_of(i, before ? yr_payout : yr_after_tax);
    const bool spends = has_spent_income(yearly_results[i], i, n);
    const double* spent = slot_of(i, yr_spent);
    for (int y = 1; y <= n; ++y) {
      if (pay != nullptr) m = std::max(m, pay[y]);
      m = std::max(m, bldlist->insure[i][y]);
      if (spends && spent != nullptr) m = std::max(m, spent[y]);
    }
  }
  return m;
}

void move_to_extra_column(int& c) {
  ++c;
  for (diagram_box* b : {&box_b, &box_c}) {
    b->left = to16(105 * c + 60);
    b->half_width = 75;
    b->shape_flags = BOX_RIGHT_STEPPED;
  }
}

void remainder_year_line(int i, int n) {
  if (letter_in(letter_of(i), "bo"))
    box_text_line("(immediate)");
  else
    box_text_line(year_line(n).c_str());
}

void comparison_column(int i, int& c, int flagged, int n, double maximum) {
  const char letter = letter_of(i);
  const int reinvest = bldlist->reinvest_flag;
  const bool wide = flagged != 0;
  box_a.left = box_b.left = box_c.left = to16(105 * c + (wide ? 10 : 20));
  box_a.half_width = 90;
  box_b.half_width = box_c.half_width = to16(wide ? 75 : 90);
  box_b.shape_flags = box_c.shape_flags = wide ? BOX_LEFT_STEPPED : 0;
  box_a.shape_flags = 0;

  set_text_box(box_font(), text_colour(), number_colour(), 180, box_a.left, to16(box_a.top - 55), 15, 1);
  fit_box_lines_above(2, box_a.top);
  option_box_caption(i);
  if (c != 0) {
    set_dotted_line();
    draw_line(to16(105 * c + 5), to16(box_a.top - 55), to16(105 * c + 5), to16(box_c.top + box_c.height),
              text_colour());
    set_solid_line();
  }

  const bool plain_asset = bldlist->complex_bldup || letter_in(letter, no_payout_letters);
  draw_diagram_box(box_a, box_font(), 15, to16(plain_asset ? 10 : 5));
  asset_lines(i, gross_principal(i));

  draw_diagram_box(box_b, box_font(), 15, 7);
  if (letter == 's' && has_gain(i)) {
    box_label_amount_line("Gross", gross_principal(i));
    box_subtracted_amount_line("Tax", gain_tax(i));
    box_label_amount_line("Net", net_principal(i));
  } else {
    box_text_line(bldlist->complex_bldup ? "Build-up" : "Initial");
    box_text_line("Principal");
    box_amount_line(gross_principal(i));
  }

  draw_diagram_box(box_c, box_font(), 15, 7);
  box_text_line(letter_in(letter, comparison_letters) ? "Family" : diagram_organization_name().c_str());
  box_amount_line(discounted(value_at(i, yr_value, n), n));
  remainder_year_line(i, n);

  connect_boxes(box_a, ATTACH_ALIGN, box_b, 0, arrow_colour());
  connect_boxes(box_b, 0, box_c, 0, arrow_colour());
  {
    // A long organization name keeps off the dotted line before its column.
    const ShaftLabelLeftLimit limit(105 * c + 8);
    draw_transfer_label(i, box_a, box_b, 1);
  }

  if (!letter_in(letter, no_payout_letters)) {
    const double* series = nullptr;
    const char* const* lines = nullptr;
    bool amount = true;
    bool spent = false;
    if (has_spent_income(yearly_results[i], i, n)) {
      lines = spent_lines;
      series = slot_of(i, yr_spent);
      spent = true;
    } else if (reinvest == REINVEST_NONE || reinvest == REINVEST_TAX_SAVINGS) {
      const bool before = shows_before_tax_income() != 0;
      before_after_lines[1] = before ? "Before-" : "After-";
      lines = before_after_lines;
      series = slot_of(i, before ? yr_payout : yr_after_tax);
    } else {
      lines = saved_lines;
      series = slot_of(i, yr_after_tax);
      amount = false;
    }
    // Its total, a wide amount in a large font, keeps off the dotted line
    // before the column as the transfer label does.
    const ShaftLabelLeftLimit limit(105 * c + 8);
    if (series != nullptr)
      draw_flow_arrow_column(lines, series + 1, maximum, n, box_b, box_c, flow_colour(), amount ? 1 : 0,
                             spent ? spent_income_value(i, n, bldlist->pv_rate) : series_pv(series, n), 10, 0, -1000);
  }

  const bool insured = bldlist->insure_flag[i] != 0;
  if (reinvest != REINVEST_NONE && flagged) {
    int L = 4 + (insured ? 2 : 0) + (reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY ? 1 : 0);
    const bool spends = has_spent_income(yearly_results[i], i, n) != 0;
    if (spends) ++L;
    set_text_box(box_font(), text_colour(), number_colour(), 130, to16(box_a.left + 180), to16(box_b.top - 15 * L), 15,
                 1);
    fit_box_lines_above(L, box_b.top);
    if (insured) {
      box_text_line("Life Insurance");
      box_text_line("Trust &");
    }
    box_text_line(reinvest == REINVEST_SEPARATELY ? "Savings Accounts" : "Savings Account");
    box_text_line("Accumulated from");
    if (reinvest == REINVEST_TAX_SAVINGS) {
      box_text_line("Donor Tax Savings");
    } else if (reinvest == REINVEST_INCOME) {
      box_text_line("After-Tax Income");
    } else {
      box_text_line("Tax Savings &");
      box_text_line("After-Tax Income");
    }
    if (spends) {
      if (spends_current_income_rate(i)) {
        box_label_value_row("", "Less Current Income Spent", 0);
      } else {
        box_text_line("Less Income Spent");
      }
    }
    move_to_extra_column(c);
    draw_diagram_box(box_b, box_font(), 15, 7);
    if (reinvest == REINVEST_INCOME) {
      box_text_line("Savings");
      box_text_line("Account");
      box_amount_line(0);
    } else {
      box_text_line("Tax");
      box_text_line("Savings");
      box_amount_line(tax_savings(i));
    }
    double v = value_at(i, yr_inc_acct_value, n);
    if (reinvest == REINVEST_TAX_SAVINGS)
      v = value_at(i, yr_tax_acct_value, n);
    else if (reinvest == REINVEST_SEPARATELY)
      v += value_at(i, yr_tax_acct_value, n);
    const double account = discounted(v, n);
    draw_diagram_box(box_c, box_font(), 15, 7);
    if (insured) {
      const double insurance = discounted(bldlist->death_benefit[i], n);
      box_label_amount_line("Ins.", insurance);
      box_added_amount_line("Acct.", account);
      const double family = insurance + account;
      box_label_amount_line(std::abs(family) >= 999999.5 ? "Fam." : "Family", family);
    } else {
      box_text_line("Family");
      box_amount_line(account);
      remainder_year_line(i, n);
    }
    connect_boxes(box_b, 0, box_c, 0, arrow_colour());
  } else if (reinvest == REINVEST_NONE && insured) {
    move_to_extra_column(c);
    draw_diagram_box(box_b, box_font(), 15, 7);
    box_text_line("Irrevocable");
    box_text_line("Insurance");
    box_text_line("Trust");
    draw_diagram_box(box_c, box_font(), 15, 7);
    box_text_line("Family");
    box_amount_line(discounted(bldlist->death_benefit[i], n));
    remainder_year_line(i, n);
    connect_boxes(box_b, 0, box_c, 0, arrow_colour());
  } else {
    return;
  }
  if (insured) {
    // The premiums' words stand between the column's boxes: wider, they ran
    // over the heads of the income arrows of the column before.
    const ShaftLabelLeftLimit limit(box_b.left);
    draw_flow_arrow_column(premium_lines, bldlist->insure[i], maximum, n + 1, box_b, box_c, flow_colour(), 1,
                           series_pv(bldlist->insure[i], n), 10, 0, -1000);
  }
}

// Steps shared by both pages: the assumptions (portrait, or the landscape
// assumptions page), then the drawing page set up. Returns false when the
// page ends here.
bool begin_benefit_frame(std::int16_t page_id, std::int16_t page_index, int slot, int per_option,
                         std::int16_t term_flag, std::int16_t& answer) {
  const bool here = is_portrait() != 0 || (assumption_pages() && page_index % 2 == 0);
  return begin_box_diagram_frame(
      page_id, here, [&] { print_life_income_assumptions(slot, per_option, page_id, page_table[page_id].title, 0); },
      box_frame_footer{term_flag, agelist->num_lives != 0}, answer);
}

std::int16_t end_benefit_frame() { return end_box_diagram_frame(); }

void start_page() {
  auto_page_breaks = 1;
  if (!counting_pass) page_counter = wanted_page = 1;
}

// ---- Summary of Benefits

const char* const sale_lines[] = {"Sell Portion", "of Asset", nullptr};

bool is_gift_and_sale() { return !totlist->estate_flag && bldlist->plan_type == PLAN_SELL_AND_GIVE; }

// The option of Summary page p: options of letters k and s are not counted.
int summary_option(int p) {
  int i = 0;
  for (; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    if (letter_in(letter_of(i), comparison_letters)) ++p;
    if (i == p) break;
  }
  return p;
}

}  // namespace

int option_shows_replacement(int i, int n) {
  if (i < 0 || i >= MAX_PLANS) return 0;
  if (bldlist->insure_flag[i]) return 1;
  const int reinvest = bldlist->reinvest_flag;
  auto any = [&](int slot) {
    const double* v = slot_of(i, slot);
    for (int y = 0; v != nullptr && y <= n; ++y)
      if (std::abs(v[y]) > 0.004) return true;
    return false;
  };
  if ((reinvest == REINVEST_TAX_SAVINGS || reinvest == REINVEST_SEPARATELY) && any(yr_tax_acct_value)) return 1;
  if ((reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY) &&
      any(yr_inc_acct_value))
    return 1;
  return 0;
}

void draw_transfer_label(int i, const diagram_box& from, const diagram_box& to, int flag) {
  static std::string organization;
  static const char* lines[3] = {nullptr, nullptr, nullptr};
  const char letter = letter_of(i);
  lines[2] = nullptr;
  if (letter_in(letter, remainder_trust_letters)) {
    lines[0] = "Transfer", lines[1] = "to Trust";
  } else if (letter_in(letter, "defgh")) {
    organization = diagram_organization_name();
    lines[0] = "Transfer to", lines[1] = organization.c_str();
  } else if (letter_in(letter, pooled_fund_letters)) {
    lines[0] = "Transfer", lines[1] = "to Fund";
  } else if (letter == 'k') {
    lines[0] = "Hold", lines[1] = "Asset";
  } else if (letter == 's') {
    if (has_gain(i))
      lines[0] = "Sell & Pay", lines[1] = "CG Tax";
    else
      lines[0] = "Sell", lines[1] = "Asset";
  } else {
    return;
  }
  set_box_font(box_font(), 15, 1);
  draw_label_between_boxes(lines, from, to, flag, arrow_colour(), 44);
}

void draw_benefit_diagram_title(int i, std::int16_t page_id) {
  std::string title;
  if (page_id != PAGE_ID_SUMMARY_DIAGRAM) {
    title = "Comparison of Benefits";
  } else {
    const char letter = letter_of(i);
    if (letter_in(letter, "acdfgu") && !(bldlist->complex_bldup && option_is_gift_annuity(i)))
      title += diagram_payout_rate(optlist->interest[i]) + " ";
    if (letter_in(letter, "cde")) {
      title += "Deferred Annuity";
    } else if (letter == 'f') {
      title += "FGA ";
    } else if (letter_in(letter, "agh")) {
    } else if (letter == 'u') {
      if (optlist->unit_type[i] >= 1 && optlist->unit_type[i] <= 4)
        title += std::string(name_part(optlist->short_name1[i])) + " ";
    } else {
      title += std::string(name_part(optlist->short_name1[i])) + " ";
    }
    if (letter == 'p')
      title += "Fund";
    else if (!letter_in(letter, "de"))
      title += name_part(optlist->short_name2[i]);
  }
  set_text_box(title_font(), title_colour(), title_colour(), 640, 0, 0, 35, 1);
  box_text_line(title.c_str());
  box_title_hook();
  text_box.y = to16(text_box.y + 5);
  const int lives = agelist->num_lives;
  const int fixed = agelist->fixed_term;
  const bool large = page_id == PAGE_ID_SUMMARY_DIAGRAM || lives == 0 ||
                     (fixed != TERM_LONGER && fixed != TERM_SHORTER && fixed != TERM_LIVES_THEN_SHORTER);
  set_box_font(large ? second_font() : box_font(), to16(large ? 25 : 18), 1);
  char text[160];
  if (lives == 0) {
    std::snprintf(text, sizeof text, "%.1f Year Fixed Term", agelist->term_length);
    box_text_line(text);
  } else {
    if (fixed == TERM_LONGER || fixed == TERM_SHORTER) {
      std::snprintf(text, sizeof text, "The %s of %.1f Year Fixed Term and",
                    fixed == TERM_LONGER ? "Longer" : "Shorter", agelist->term_length);
      box_text_line(text);
    }
    const int n = std::clamp<int>(lives, 0, 10);
    const int first = fixed == TERM_LIVES_THEN_SHORTER ? std::clamp<int>(agelist->term_life, 0, n) : n;
    std::string ages =
        std::string("Beneficiar") + ((fixed == TERM_LIVES_THEN_SHORTER ? first : n) == 1 ? "y" : "ies") + " Age";
    for (int k = 0; k < first; ++k) ages += format(" %d", agelist->ages[k]);
    if (fixed == TERM_LIVES_THEN_SHORTER) ages += " then the Shorter of";
    box_text_line(ages.c_str());
    if (fixed == TERM_LIVES_THEN_SHORTER) {
      std::snprintf(text, sizeof text, "%.1f Year Fixed Term and Beneficiar%s Age", agelist->term_length,
                    n - first == 1 ? "y" : "ies");
      std::string rest = text;
      for (int k = first; k < n; ++k) rest += format(" %d", agelist->ages[k]);
      box_text_line(rest.c_str());
    }
  }
  if (page_id == PAGE_ID_SUMMARY_DIAGRAM && option_is_deferred_annuity(i) && !bldlist->complex_bldup)
    box_text_line(name_part(optlist->short_name2[i]));
}

std::int16_t draw_comparison_diagram(std::int16_t page_id, std::int16_t page_index) {
  start_page();
  const int n = years();
  const double maximum = comparison_maximum(n);
  int flagged[MAX_PLANS] = {};
  int k = 3;
  for (int i = 0; i < options(); ++i) {
    flagged[i] = option_shows_replacement(i, n);
    if (flagged[i]) k = 2;
  }
  const int p = assumption_pages() ? page_index / 2 : page_index;
  const int first = k * p;
  if (first < 0 || first >= options()) {
    auto_page_breaks = 0;
    return 0;
  }
  std::int16_t term_flag = 0;
  for (int i = first; i < options() && i < first + k; ++i) mark_term_option(&term_flag, optlist, i);
  std::int16_t answer = 0;
  if (!begin_benefit_frame(page_id, page_index, 0, 0, term_flag, answer)) {
    auto_page_breaks = 0;
    return answer;
  }
  if (is_portrait()) {
    box_a.top = 60, box_b.top = 190, box_c.top = 370;
  } else {
    box_a.top = 130, box_b.top = 230, box_c.top = 370;
    // The title and the lives under it end over the options' captions,
    // which start 55 over the first boxes: in the largest fonts the lives
    // ("Beneficiary Age 70") once printed over the options' names, and
    // they are set smaller then.
    write_box_lines_above(box_a.top - 55, [&] { draw_benefit_diagram_title(0, page_id); });
  }
  box_a.height = 65;
  int c = 0;
  for (int i = first; i < options() && i < first + k; ++i) {
    if (c + flagged[i] > 4) break;
    comparison_column(i, c, flagged[i], n, maximum);
    c += 2;
  }
  draw_flow_legend(100, 1, 0);
  return end_benefit_frame();
}

void partial_sale_amounts(int i, double& sale, double& cost, double& gain, double& tax) {
  const double v = bldlist->complex_bldup ? bldlist->principal[0] : new60list->principal[i];
  sale = bldlist->sale_amt <= 1 ? bldlist->sale_amt * v : bldlist->sale_amt;
  const double c = bldlist->flags[i][1].cost;
  if (c == 0)
    cost = 0;
  else if (c <= 1)
    cost = c * sale;
  else
    cost = v != 0 ? c * sale / v : 0;
  if (has_gain(i)) {
    gain = std::max(0.0, (1 - cost_fraction(i)) * sale - cost);
    tax = property_gain_tax_rate() * gain;
  } else {
    gain = tax = 0;
  }
}

namespace {
// The income caption of the Summary's arrow column.
struct income_caption {
  std::string second, tail1, tail2;
  const char* lines[8] = {};
};

void fill_income_caption(income_caption& cap, int i, int f, double m, double t, bool before) {
  const bool amount = option_pays_fixed_annuity(i) && t == m && before;
  cap.second = amount ? diagram_money(t) : "Income";
  int k = 0;
  cap.lines[k++] = "Receive";
  cap.lines[k++] = cap.second.c_str();
  cap.lines[k++] = "Annually";
  if (f >= 2) {
    cap.lines[k++] = "Starting";
    if (t != 0 && config_header->calendar_years) {
      cap.tail1 = format("in %d", bldlist->yr + f);
      cap.lines[k++] = cap.tail1.c_str();
    } else if (t != 0) {
      cap.tail1 = format("in %d", f);
      cap.tail2 = std::string("Year") + (f == 1 ? "" : "s");
      cap.lines[k++] = cap.tail1.c_str();
      cap.lines[k++] = cap.tail2.c_str();
    } else {
      cap.lines[k++] = "in Future";
    }
  }
  cap.lines[k] = nullptr;
}

// A heading or the next item at the larger of 15 below the last line and `top`.
int next_top(int top) { return std::max(text_box.y + 15, top); }

// A line of a benefit item, at the item's left edge.
void item_line(const char* text) { box_label_value_line(text, ""); }

// One option's summary diagram: the flow of the gift across the page, the
// payments' arrows, the panel of benefits and the cash of a sale.
struct summary_drawing {
  explicit summary_drawing(int option) : i(option) {}

  const int i;
  const char letter = letter_of(i);
  const int n = years();
  const bool sale = is_gift_and_sale();
  const bool testamentary = is_testamentary_plan();
  const bool annuity = option_is_gift_annuity(i) != 0;
  std::string organization;
  double s_amount = 0, s_cost = 0, s_gain = 0, s_tax = 0;
  bool before = false;
  const double* shown = nullptr;
  int f = 0, g = 1;
  double m = 0, t = 0;
  double deduction_rate = 0;
  benefit_panel panel{};

  void place_boxes() {
    if (is_portrait()) {
      box_d.top = 10, box_e.top = box_f.top = 170;
    } else {
      draw_benefit_diagram_title(i, PAGE_ID_SUMMARY_DIAGRAM);
      box_d.top = 100, box_e.top = box_f.top = 220;
    }
    box_g.top = 370;
    box_e.left = box_g.left = to16(sale ? 220 : 125);
    organization = diagram_organization_name();

    if (sale) partial_sale_amounts(i, s_amount, s_cost, s_gain, s_tax);
  }

  // The flow diagram.
  void draw_flow() const {
    if (testamentary) {
      box_d.height = 60;
      draw_diagram_box(box_d, emphasised_font(), 25, 3);
      box_text_line("Estate Value");
      set_box_font_held(box_font(), 18);
      box_amount_line(bldlist->first_estate);
    } else {
      box_d.height = 65;
      const bool plain_asset = bldlist->complex_bldup || letter_in(letter, no_payout_letters);
      draw_diagram_box(box_d, box_font(), 15, to16(plain_asset ? 10 : 5));
      asset_lines(i, gross_principal(i) + (sale ? s_amount : 0));
    }
    draw_diagram_box(box_e, second_font(), 18, 4);
    box_text_line(bldlist->complex_bldup ? "Build-up" : "Initial");
    box_text_line("Principal");
    box_amount_line(gross_principal(i));
    const double remainder =
        letter_in(letter, "ob") ? value_at(i, yr_value, 0) : discounted(value_at(i, yr_value, n), n);
    draw_diagram_box(box_g, second_font(), 18, 4);
    box_text_line(organization.c_str());
    box_amount_line(remainder);
    remainder_year_line(i, n);
    if (sale) {
      draw_diagram_box(box_f, second_font(), 18, 4);
      box_text_line("Cash");
      box_text_line("Received");
      box_amount_line(s_amount);
      connect_boxes(box_d, ATTACH_THREE_QUARTERS, box_e, 0, arrow_colour());
      connect_boxes(box_d, ATTACH_QUARTER, box_f, 0, arrow_colour());
      connect_boxes(box_e, 0, box_g, 0, arrow_colour());
      set_box_font(box_font(), 15, 1);
      draw_label_between_boxes(sale_lines, box_d, box_f, 0, arrow_colour(), 44);
    } else {
      connect_boxes(box_d, 0, box_e, 0, arrow_colour());
      connect_boxes(box_e, 0, box_g, 0, arrow_colour());
    }
    draw_transfer_label(i, box_d, box_e, 0);
  }

  // Payments: the first year with a payment (f, paying m) and the largest
  // payment (t, in year g), and their arrows.
  void draw_payments() {
    before = config_header->ben_income_display == 0 || config_header->ben_income_display == 2;
    shown = slot_of(i, before ? yr_payout : yr_after_tax);
    const double* payout = slot_of(i, yr_payout);
    f = n;
    if (payout != nullptr) {
      for (int y = 1; y <= n; ++y)
        if (payout[y] != 0) {
          f = y;
          m = payout[y];
          break;
        }
      for (int y = 1; y <= n; ++y)
        if (payout[y] > t) {
          t = payout[y];
          g = y;
        }
    }
    if (t == 0) g = 1;
    income_caption caption;
    if (!letter_in(letter, no_payout_letters)) {
      fill_income_caption(caption, i, f, m, t, before);
      double maximum = 0;
      for (int y = 1; shown != nullptr && y <= n; ++y) maximum = std::max(maximum, shown[y]);
      if (shown != nullptr)
        draw_flow_arrow_column(caption.lines, shown + 1, maximum, n, box_e, box_g, flow_colour(), 0, 0, 10, 0, -1000);
    }
    draw_flow_legend(sale ? 220 : 40, letter_in(letter, no_payout_letters) ? 0 : 1, 0);
  }

  // The benefit panel: the current benefits.
  void draw_current_benefits() {
    panel = sale ? benefit_panel{405, 215, 425, 195} : benefit_panel{370, 250, 390, 230};
    panel.heading("Current Benefits", box_d.top);
    panel.item();
    {
      const std::string gift = std::string(annuity || letter_in(letter, "ob") ? "Gift " : "Deferred gift ") + "to ";
      if (sale && !annuity && organization.size() > 7) {
        item_line(gift.c_str());
        item_line(organization.c_str());
      } else {
        item_line((gift + organization).c_str());
      }
    }
    deduction_rate = donor_deduction_tax_rate();
    if (has_gain(i) && !testamentary) {
      panel.item();
      if (annuity) {
        item_line(gain_tax_title(i).c_str());
        box_label_amount_line("savings of up to",
                              property_gain_tax_rate() *
                                  ((1 - cost_fraction(i)) * gross_principal(i) - optlist->gain_total[i]));
      } else {
        item_line(bypass_gain_tax_title(i).c_str());
        box_label_amount_line("may save up to", property_gain_tax_rate() * gross_principal(i) * (1 - cost_fraction(i)));
      }
    }
    panel.item();
    if (testamentary || letter == 'q') {
      item_line("Charitable estate");
      box_label_amount_line("tax deduction", charitable_deduction(i));
    } else {
      item_line(bldlist->complex_bldup ? "Total charitable income" : "Charitable income");
      box_label_amount_line("tax deduction", charitable_deduction(i));
      box_label_amount_line("may save up to", deduction_rate * charitable_deduction(i));
      if (bldlist->plan_type == PLAN_GIFT_TAX) {
        panel.item();
        box_label_amount_line(letter == 'r'   ? "Life estate value"
                              : letter == 'b' ? "Noncharitable value"
                                              : "Value of income",
                              income_interest(i));
        box_subtracted_amount_line("Gift exclusion", bldlist->gift_exclusion);
        box_label_amount_line("Taxable gift", taxable_gift(i));
        if (gift_tax(i) > 0) box_label_amount_line("Gift tax", gift_tax(i));
      }
    }
    if (letter == 'b') {
      panel.item();
      box_label_amount_line(new70list->num_installments[i] < 2 ? "Bargain sale price" : "Bargain sale payments",
                            optlist->sales_price[i]);
    }
  }

  // The annual benefits: the income and the total over the payments' life.
  void draw_annual_benefits() const {
    panel.heading("Annual Benefits", next_top(box_e.top));
    panel.item();
    const double current = gross_principal(i) * bldlist->old_income;
    const bool increase = current < m && !testamentary && !bldlist->complex_bldup;
    const bool fixed = option_pays_fixed_annuity(i) != 0;
    if (letter == 'r') {
      item_line(new66list->rle_kind[i] ? "Live in home" : "Use farm");
    } else {
      item_line(increase ? "Increase income:" : "Substantial income");
      if (letter_in(letter, "pxu")) {
        const std::string label =
            config_header->calendar_years ? format("%d income", bldlist->yr + f) : format("Year %d income", f);
        box_label_amount_line(label.c_str(), m);
      } else if (fixed && bldlist->complex_bldup && t != 0) {
        item_line("Total build-up");
        char label[64];
        if (config_header->calendar_years)
          std::snprintf(label, sizeof label, "annuity in %d", bldlist->yr + g);
        else
          std::snprintf(label, sizeof label, "annuity in %d yr%s", g, g == 1 ? "" : "s");
        box_label_amount_line(label, t);
      } else {
        box_label_amount_line(fixed ? "Annuity" : "Income", m);
      }
      if (annuity) {
        const std::string year_of = config_header->calendar_years ? format("%d", bldlist->yr + g) : format("%d", g);
        const double free_part = value_at(i, yr_tax_free, g), gain_part = value_at(i, yr_gain, g);
        char label[64];
        if (free_part != 0) {
          std::snprintf(label, sizeof label, "  Tax-free (%s)", year_of.c_str());
          box_label_amount_line(label, free_part);
        }
        if (gain_part != 0) {
          std::snprintf(label, sizeof label, "  Cap. gain (%s)", year_of.c_str());
          box_label_amount_line(label, gain_part);
        }
      }
      if (increase) {
        box_subtracted_amount_line("Current income", current);
        box_label_amount_line("Extra income", m - current);
      }
    }
    panel.item();
    const std::string income_word = before ? "before-tax" : "after-tax";
    std::string second;
    if (agelist->num_lives < 1) {
      item_line(("Total " + income_word).c_str());
      second = "income over term";
    } else {
      item_line("Total lifetime");
      second = income_word + " income";
    }
    if (sale) second += " to";
    item_line(second.c_str());
    const std::string who = std::string(sale ? "" : "to ") + "beneficiar" + (agelist->num_lives == 1 ? "y" : "ies");
    box_label_amount_line(who.c_str(), series_pv(shown, n));
  }

  void draw_future_benefits() const {
    // The list ends no lower than the legend's line: below it the list
    // would run into the footer of a turned page. Only a list that would
    // comes up, as far as a narrower gap above its heading allows.
    const int future_items = (annuity ? 0 : 1) + (bldlist->insure_flag[i] || bldlist->reinvest_flag ? 1 : 0) + 1;
    const int future_lines = future_items + (bldlist->probate_cost != 0 && sale ? 1 : 0);
    const int future_height = panel_line_height + rule_step + future_items * (list_number_step + panel_line_height) +
                              (future_lines - future_items) * panel_line_height;
    const int future_top = std::max(text_box.y + 10, std::min(next_top(box_g.top), flow_legend_top - future_height));
    panel.heading("Future Benefits", future_top);
    if (!annuity) {
      panel.item();
      item_line((organization + (letter == 'r' ? (new66list->rle_kind[i] ? " receives home" : " receives farm")
                                               : " receives principal"))
                    .c_str());
    }
    if (bldlist->insure_flag[i] || bldlist->reinvest_flag) {
      panel.item();
      item_line("Wealth replacement");
    }
    if (bldlist->probate_cost != 0) {
      panel.item();
      if (sale) {
        item_line("Reduce estate taxes");
        item_line("and costs");
      } else {
        item_line("Reduce estate taxes and costs");
      }
    } else {
      panel.item();
      item_line("Reduce estate taxes");
    }
  }

  // The cash of a gift and sale.
  void draw_cash_to_donor() const {
    const int lift = !is_portrait() && has_gain(i) && s_cost != 0 ? 10 : 0;
    const int top = box_f.top + box_f.height + 20 - lift;
    set_text_box(heading_font(), text_colour(), number_colour(), 180, 20, to16(top), 20, 1);
    box_text_line("Cash to Donor");
    box_rule_line();
    set_box_font(box_font(), 15, 1);
    box_label_amount_line("Proceeds", s_amount);
    if (s_cost != 0) {
      text_box.y = to16(text_box.y + 8);
      box_label_amount_line("Sales cost", s_cost);
    }
    if (has_gain(i)) {
      text_box.y = to16(text_box.y + 8);
      box_label_value_line("Tax on gain", "");
      box_minus_amount_line(("of " + diagram_money(s_gain)).c_str(), s_tax);
    }
    const double saving = deduction_rate * charitable_deduction(i);
    text_box.y = to16(text_box.y + 8);
    box_label_value_line("Savings from", "");
    box_added_amount_line("Deduction", saving);
    text_box.y = to16(text_box.y + 8);
    box_label_amount_line("Net cash", saving + s_amount - s_tax - s_cost);
    draw_rectangle(10, to16(top), 210, to16(text_box.y + 10), text_colour(), 0, 0);
  }
};
}  // namespace

std::int16_t draw_summary_diagram(std::int16_t page_id, std::int16_t page_index) {
  start_page();
  const int p = assumption_pages() ? page_index / 2 : page_index;
  const int i = summary_option(p);
  if (i < 0 || i >= options() || letter_in(letter_of(i), comparison_letters)) {
    auto_page_breaks = 0;
    return 0;
  }
  summary_drawing d(i);
  std::int16_t term_flag = 0;
  mark_term_option(&term_flag, optlist, i);
  std::int16_t answer = 0;
  if (!begin_benefit_frame(page_id, page_index, i, 1, term_flag, answer)) {
    auto_page_breaks = 0;
    return answer;
  }
  d.place_boxes();
  d.draw_flow();
  d.draw_payments();
  const double bottom = box_diagram_lines_bottom();
  write_box_lines_above(bottom, [&] {
    d.draw_current_benefits();
    if (!letter_in(d.letter, no_lives_letters)) {
      d.draw_annual_benefits();
      d.draw_future_benefits();
    }
  });
  if (d.sale) write_box_lines_above(bottom, [&] { d.draw_cash_to_donor(); });
  return end_benefit_frame();
}

void register_benefit_diagrams() {
  register_page_producer(PAGE_ID_SUMMARY_DIAGRAM, draw_summary_diagram);
  register_page_producer(PAGE_ID_COMPARISON_DIAGRAM, draw_comparison_diagram);
  option_has_nonzero_flows = [](int option, int years) { return option_shows_replacement(option, years) != 0; };
}
