#include "pages/diagrams/benefit_flow_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include "calc/interest.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "draw/diagram/elements.h"
#include "draw/diagram/flow_page.h"
#include "draw/diagram/grid.h"
#include "draw/diagram/page_setup.h"
#include "draw/diagram/text_box.h"
#include "draw/diagram/wording.h"
#include "draw/drawing.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_metrics.h"
#include "output/page_table.h"
#include "pages/diagrams/benefit_diagrams.h"
#include "pages/diagrams/benefit_sentences.h"
#include "pages/common/picture_diagram_page.h"

namespace {

bool valid(int i) { return i >= 0 && i < 9; }
char letter_of(int i) { return valid(i) ? static_cast<char>(optlist->optchar[i]) : '\0'; }
bool skipped(char letter) { return letter_in(letter, "kslt"); }
bool life_income() { return totlist->prog_num == PROGRAM_LIFE_INCOME; }
bool home(int i) { return valid(i) && new66list->rle_kind[i] != 0; }
bool has_gain(int i) { return valid(i) && new60list->amount_word[i] != 0; }
bool gift_annuity(int i) { return valid(i) && option_is_gift_annuity(i) != 0; }
bool deferred(int i) { return valid(i) && option_is_deferred_annuity(i) != 0; }
bool rle_annuity(int i) { return valid(i) && option_is_rle_annuity(i) != 0; }
int plan(int i) { return std::clamp(i, 0, 2); }
double gross_principal(int i) { return bldlist->totals[0][plan(i)]; }
double tax_savings(int i) { return bldlist->totals[3][plan(i)]; }
double taxable_gift(int i) { return bldlist->totals[6][plan(i)]; }
double charitable_deduction(int i) { return diagram_deduction(i, bldlist->totals[7][plan(i)]); }

std::string label_text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

int years() { return std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1); }
const double* slot_of(int i, int slot) { return valid(i) ? yearly_doubles(yearly_results, i, slot) : nullptr; }
double value_at(int i, int slot, int year) {
  const double* v = slot_of(i, slot);
  return v != nullptr ? v[year] : 0;
}
double discounted(double amount, int n) {
  return discount_value(amount, bldlist->pv_rate, static_cast<std::int16_t>(n));
}

// The elements drawn; only the covered box of some is read.
struct box {
  int left = 0, top = 0, right = 0, bottom = 0;
};
box element(int kind, int l, int t, int r, int b, const char* label, const char* caption, int style, int flags) {
  box out;
  draw_diagram_element(kind, l, t, r, b, label, caption, style, flags, out.left, out.top, out.right, out.bottom);
  return out;
}
box text(const std::string& words, int l, int t, int r, int b, int code) {
  box out;
  draw_diagram_text(words.c_str(), l, t, r, b, code, out.left, out.top, out.right, out.bottom);
  return out;
}
// Returns the marker's foot.
int marker(int kind, int x, int y, int hx, int hy) {
  int l, r, t, b;
  draw_centered_element(kind, x, y, hx, hy, l, r, t, b);
  return b;
}

// The gain text of the payment flow: the standard or gift-tax wording.
std::string gain_words(int i, bool numbers, bool gift_tax_variant, bool sale) {
  const char letter = letter_of(i);
  if (numbers) {
    const double c = new60list->basis_ratio[i];
    const double v = life_income() ? gross_principal(i) : new60list->principal[i];
    double avoided = (1 - c) * v;
    if (gift_annuity(i)) {
      avoided = (1 - c) * v - optlist->gain_total[i];
    } else if (letter == 'b') {
      const double w = life_income() && !gift_tax_variant ? gross_principal(i) : optlist->initial_principal[i];
      avoided = (w - new70list->installment_pv[i] - optlist->mort_debt[i]) * (1 - c);
    }
    return std::string("\nGains not taxed\n") + (letter_in(letter, remainder_trust_letters) ? "up to " : "") +
           diagram_money(avoided);
  }
  if (sale && !gift_tax_variant) return "\nGains tax offset";
  std::string t = "\n";
  if (!gift_tax_variant && rle_annuity(i))
    t += "May reduce";
  else if (gift_annuity(i) || letter == 'b')
    t += "Reduced";
  else if (letter_in(letter, remainder_trust_letters))
    t += "No or reduced";
  else
    t += "No";
  return t + " gains tax";
}

const char* keep_words(int i) { return home(i) ? "Keep living in your home" : "Keep the use of your farm"; }

}  // namespace

int benefit_flow_option(int page) {
  int p = page;
  for (int i = 0; i < optlist->num_options && i < 9; ++i) {
    if (skipped(letter_of(i))) ++p;
    if (i == p) return skipped(letter_of(i)) ? -1 : i;
  }
  return -1;
}

std::string remainder_word(int option) {
  if (letter_of(option) == 'r') return home(option) ? "Home" : "Farm";
  return "Remainder";
}

void gift_value_caption(double amount, int option, std::string& amounts, std::string& labels) {
  amounts = diagram_money(amount);
  const char letter = letter_of(option);
  if (letter == 'r' || rle_annuity(option)) {
    labels = home(option) ? "Home" : "Farm";
  } else {
    switch (valid(option) ? new62list->property_type[option] : 0) {
      case 0: labels = "Cash"; break;
      case 4: labels = "Property"; break;
      case 5: {
        const bool lt = new63list->ltg_value > 0, st = new63list->stg_value > 0, cash = new63list->cash_amount > 0;
        if (lt && st && cash)
          labels = "Property (LTG + STG + cash)\nBasis";
        else if (lt && cash)
          labels = "Property (LTG + cash)\nBasis";
        else if (lt && st)
          labels = "Property (LTG + STG)\nBasis";
        else if (st && cash)
          labels = "Property (STG + cash)\nBasis";
        else
          labels = "Property\nBasis";
        break;
      }
      case 2: labels = "Short term gain property\nBasis"; break;
      case 3: labels = "Ordinary income property\nBasis"; break;
      default: labels = "Property\nBasis"; break;
    }
    if (is_testamentary_plan()) labels = "Property";
  }
  if (labels.size() >= 5 && labels.compare(labels.size() - 5, 5, "Basis") == 0)
    amounts += "\n" + diagram_money(amount * new60list->basis_ratio[option]);
  if (letter == 'b' && optlist->mort_debt[option] != 0) {
    labels += "\nDebt";
    amounts += "\n" + diagram_money(optlist->mort_debt[option]);
  }
}

namespace {
// How many steps smaller the words under the flow may be set to end where
// the drawing's texts end: at the font window's largest sizes a turned
// drawing's eight usual steps left them over the footer (about 9 points
// from 20 at the most, as the panels beside it).
constexpr int under_flow_font_steps = 16;

// One option's picture diagram: what the page shows, the figures it needs,
// the grid its parts stand on, and the parts in the order they are drawn.
struct benefit_drawing {
  benefit_drawing(std::int16_t row_in, int option, bool numbers_in, bool full_page_in)
      : row(row_in), i(option), numbers(numbers_in), full_page(full_page_in) {
    find_payments();
    if (sale) partial_sale_amounts(i, s, s_cost, s_gain, s_tax);
  }

  const std::int16_t row;
  const int i;
  const bool numbers, full_page;
  const char letter = letter_of(i);
  const bool portrait = is_portrait() != 0;
  const int n = years();
  const std::string org = diagram_organization_name();

  // Per page values.
  int m = n, o = 1;
  double p1 = 0;
  const double* shown = nullptr;
  const bool fixed = option_pays_fixed_annuity(i) != 0;
  const std::string payments_word = fixed && !bldlist->complex_bldup ? "Annual" : "First year";
  const std::string fixed_word = fixed ? "Fixed" : "Variable";
  const bool sale =
      totlist->prog_num != PROGRAM_DEDUCTIONS && !totlist->estate_flag && bldlist->plan_type == PLAN_SELL_AND_GIVE;
  double s = 0, s_cost = 0, s_gain = 0, s_tax = 0;
  const bool replacement =
      totlist->prog_num != PROGRAM_DEDUCTIONS && (bldlist->insure_flag[plan(i)] || bldlist->reinvest_flag);
  const bool testamentary = (is_testamentary_plan() || is_gift_tax_plan()) && letter != 'q';
  std::string caption_amounts, caption_labels, caption;

  // The grid.
  diagram_grid_t g;
  int cw = 0, ch = 0, gx = 0, gy = 0;
  int L = 0, R = 0;
  const bool markers = !numbers;

  // The first year with a payment, the first payment and the peak year.
  void find_payments() {
    if (life_income()) {
      if (const double* pay = slot_of(i, yr_payout)) {
        for (int y = 1; y <= n; ++y)
          if (pay[y] != 0) {
            m = y;
            p1 = pay[y];
            break;
          }
        double peak = 0;
        for (int y = 1; y <= n; ++y)
          if (pay[y] > peak) peak = pay[y], o = y;
      }
      const int display = config_header->ben_income_display;
      shown = slot_of(i, display == 0 || display == 2 ? yr_payout : yr_after_tax);
    } else {
      const double principal = new60list->principal[i];
      if (letter == 'c')
        p1 = principal * optlist->commute_amt[i];
      else if (rle_annuity(i))
        p1 = std::round(principal * new70list->rle_ga_base[i] * 100) / 100 * optlist->interest[i] / 100;
      else
        p1 = optlist->interest[i] / 100 * principal;
      m = totlist->giftyear - bldlist->yr;
      if (deferred(i)) {
        const char* date = optlist->defer_date[i];
        const char* slash = std::strrchr(date, '/');
        if (slash != nullptr && std::atoi(slash + 1) > 0) m = std::atoi(slash + 1) - bldlist->yr;
      }
    }
  }

  // The caption over the gift arrow.
  void choose_caption() {
    if (sale) {
      if (numbers)
        gift_value_caption(gross_principal(i) + s, i, caption_amounts, caption_labels);
      else
        caption = "Gift & sale of property";
    } else if (numbers) {
      gift_value_caption(life_income() ? gross_principal(i) : new60list->principal[i], i, caption_amounts,
                         caption_labels);
    } else {
      switch (letter) {
        case 'b': caption = "Bargain sale"; break;
        case 'e':
        case 'h': caption = home(i) ? "Give remainder value of home" : "Give remainder value of farm"; break;
        case 'o': caption = "Outright gift"; break;
        case 'q': caption = "Bequest"; break;
        case 'r': caption = home(i) ? "Gift of home" : "Gift of farm"; break;
        default: caption = "Gift of property"; break;
      }
    }
  }

  // The font of the drawing's words: bold on the full page.
  void words_font() const {
    if (full_page)
      diag_bold_font();
    else
      diag_label_font();
  }

  // Draws what `draw` draws, the words' font a step smaller at a time (at
  // most `steps`) while `crowded` finds them so; the font put back after.
  void draw_words_fitting(const std::function<bool()>& crowded, const std::function<void()>& draw,
                          int steps = 8) const {
    const double usual = diagram.font_factor;
    bool shrunk = false;
    const auto font = [&] {
      if (diagram.font_factor == usual && !shrunk) return;
      shrunk = diagram.font_factor != usual;
      words_font();
    };
    draw_diagram_texts_fitting(
        [&] {
          font();
          return crowded();
        },
        [&] {
          font();
          draw();
        },
        steps);
    font();
  }

  // Page frame.
  void frame_page() {
    begin_picture_diagram_page(row, i);
    // No panel under the full page's drawing.
    if (full_page) diagram.drawing_bottom_limit = 0;
    words_font();
    diagram_grid(6, 5, 3, 0, g);
    cw = g.cell_width;
    ch = g.cell_height;
    gx = g.gutter_x;
    gy = g.gutter_y;
    if (full_page && !portrait) {
      // The full page's cells are larger and the drawing raised into the room
      // under the heading: no higher than keeps the caption over the gift arrow
      // under the heading, no larger than keeps its foot above the footer.
      const std::string& above = numbers ? caption_labels : caption;
      const int lines = 1 + static_cast<int>(std::count(above.begin(), above.end(), '\n'));
      const int top = picture_diagram_top() + lines_to_diagram_y(lines) + gy;
      const int raised = std::max(-static_cast<int>(ch * 1.15) / 2 + inches_to_diagram_y(sale ? 0.1875 : -0.3125), top);
      const int height = g.drawing_height;
      const double grown = height > 0 ? std::min(1.15, static_cast<double>(height - raised) / height) : 1.0;
      cw = static_cast<int>(cw * grown);
      ch = static_cast<int>(ch * grown);
      // Alone on the page, across its middle: the cells span 5 columns and a
      // gutter from x 0.
      const int across = std::max(0, (graph_area_width - 5 * cw - gx) / 2);
      set_diagram_offset(static_cast<std::int16_t>(across), static_cast<std::int16_t>(raised));
    }
    if (replacement && !portrait) {
      // Turned, the words under the policy or account and under the family
      // (two lines) end above the footer: in a large font the rows are
      // made lower to leave them their room.
      const int room = picture_panel_bottom() - 3 * gy - gy / 2 - lines_to_diagram_y(2);
      if (room > 0 && 6 * ch > room) ch = room / 6;
    }
    if (portrait) {
      cw -= gx;
      draw_framed_text_cell(0, 0, g.drawing_width, g.drawing_height, gx, gy, nullptr);
    }
    L = cw + cw / 3;
    R = 3 * cw - gx;
  }

  // The gift flow across the top, and the donor.
  void draw_gift_flow() {
    const int arrow_kind = sale ? 9 : 8;
    if (!portrait) {
      // Over the arrow the caption may start above the page's ground (a
      // turned drawing in a large font): measured before anything is drawn,
      // the ground starts over it. (Upright, it stands in the frame.)
      platform::Surface* const surface = drawing.draw;
      drawing.draw = nullptr;
      const int b = element(arrow_kind, L, 0, R + (sale ? 2 * gx : 0), 2 * ch, "", "", 0, 1).top - gy;
      const int top = numbers ? std::min(text(caption_amounts, L, 0, (L + R - gx) / 2, b, 36).top,
                                         text(caption_labels, (L + R + gx) / 2, 0, R, b, 33).top)
                              : text(caption, L, 0, R, b, 34).top;
      drawing.draw = surface;
      take_picture_ground_up_to(top);
    }
    if (sale) {
      const int x = 3 * cw + 3 * gx;
      element(1, x, 0, x + diagram_y_to_x(ch), 2 * ch, "Cash\nfrom\nSale", numbers ? diagram_money(s).c_str() : "", 11,
              5 | ELEMENT_FIT_LINES);
    }
    const box gift_arrow = element(arrow_kind, L, 0, R + (sale ? 2 * gx : 0), 2 * ch, "", "", 0, 1);
    const int B = gift_arrow.top - gy;
    if (markers) marker(15, (L + R) / 2, ch + ch / 4 + (portrait ? ch / 32 : 3 * ch / 32), gx, gy);
    // Upright, the caption stands inside the frame: over a drawing made
    // lower for the panel under it (the largest fonts) it is set smaller
    // where its lines would reach the frame's top, as far as the words
    // under the flow step down (at 20 points the usual steps left the gift's
    // value and "Property" across the frame's top).
    const auto high = [&](const std::string& words, int left, int right) {
      return diagram_text_bottom(words.c_str(), left, 0, right, B, TEXT_TOP) > B - gy / 2;
    };
    draw_words_fitting(
        [&] {
          if (!portrait) return false;
          return numbers ? high(caption_amounts, L, (L + R - gx) / 2) || high(caption_labels, (L + R + gx) / 2, R)
                         : high(caption, L, R);
        },
        [&] {
          if (numbers) {
            text(caption_amounts, L, 0, (L + R - gx) / 2, B, 36);
            text(caption_labels, (L + R + gx) / 2, 0, R, B, 33);
          } else {
            text(caption, L, 0, R, B, 34);
          }
        },
        under_flow_font_steps);

    const std::string donor = label_text(new62list->label_donor, sizeof new62list->label_donor);
    element(ELEMENT_DONOR, L - gx, 2 * ch + gy, L - gx, 3 * ch + gy, "", donor.c_str(), 6, 0x26);
  }

  // The plan and the organization.
  void draw_plan_and_organization() {
    std::string plan_caption;
    plan_type_caption(row, i, plan_caption);
    const std::string amount_line = numbers && sale ? diagram_money(gross_principal(i)) : "";
    const int plan_left = 2 * cw + cw / 2, plan_right = 3 * cw + cw / 2;
    if (letter_in(letter, no_lives_letters)) {
      element(ELEMENT_ORGANIZATION, plan_left, 2 * ch + gy, plan_right, 3 * ch + gy, plan_caption.c_str(),
              amount_line.c_str(), 5, 6);
    } else {
      const box plan_box = element(1, plan_left, 2 * ch + gy, plan_right, 3 * ch + gy, plan_caption.c_str(),
                                   amount_line.c_str(), 12, 6 | ELEMENT_FIT_LINES);
      const box icon =
          element(ELEMENT_ORGANIZATION, 4 * cw + gx, 2 * ch + gy, 5 * cw + gx, 3 * ch + gy, org.c_str(), "", 5, 3);
      const int c = (icon.top + icon.bottom) / 2;
      const int x1 = plan_box.right + gy, x2 = icon.left - gy;
      element(13, x1, c - gy - gy / 8, x2, c + gy + gy / 8, "", "", 0, 0x43);
      // On the arrow where it is long enough to show past the marker; over it
      // where the marker would cover it (narrow cells).
      const int marker_foot =
          markers ? marker(17, (x1 + x2) / 2, x2 - x1 < 4 * gx ? c - 2 * gy - gy / 4 : c, gx, gy) : c;
      const std::string amount = numbers && life_income() ? diagram_money(discounted(value_at(i, yr_value, n), n)) : "";
      // The caption starts a line above the boxes' bottom, between them; where
      // a line of it is wider than the room between them (narrow landscape
      // cells, a long name) it would run over them: it starts under them then.
      const std::string words = remainder_word(i) + " to\n" + org + "\n" + amount;
      int widest = 0;
      for (std::size_t at = 0; at <= words.size();) {
        const std::size_t end = std::min(words.find('\n', at), words.size());
        widest = std::max(widest, measured_width(std::string_view(words).substr(at, end - at)));
        at = end + 1;
      }
      const bool wider = widest > (x2 - x1) * diagram.x_scale;
      // In a large font the line above the boxes' bottom reaches the marker on
      // the arrow: the words start under it then, and never over the foot of
      // the arrow's head, which the first line's end once met.
      const int arrow_foot = c + gy + gy / 8;
      const int top =
          wider ? 3 * ch + gy : std::max({3 * ch + gy - lines_to_diagram_y(1), marker_foot + gy / 8, arrow_foot});
      text(words, x1, top, x2, 5 * ch, 10);
    }
  }

  // Wealth replacement: the insurance policy or savings account that goes
  // to the family, under the flow.
  void draw_replacement(const box& flow) {
    const int x = (flow.left + flow.right) / 2, top = flow.bottom + gy;
    const bool insured = bldlist->insure_flag[plan(i)] != 0, saving = bldlist->reinvest_flag != REINVEST_NONE;
    double insurance = 0, account = 0;
    if (numbers && life_income()) {
      insurance = insured ? discounted(bldlist->death_benefit[plan(i)], n) : 0;
      if (saving) {
        const int flag = bldlist->reinvest_flag;
        double v = 0;
        if (flag == REINVEST_INCOME || flag == REINVEST_BOTH || flag == REINVEST_SEPARATELY)
          v += value_at(i, yr_inc_acct_value, n);
        if (flag == REINVEST_TAX_SAVINGS || flag == REINVEST_SEPARATELY) v += value_at(i, yr_tax_acct_value, n);
        account = discounted(v, n);
      }
    }
    const std::string insurance_line = numbers && life_income() ? diagram_money(insurance) : "";
    const std::string account_line = numbers && life_income() ? diagram_money(account) : "";
    std::string funding;
    funding_caption(funding, i, true);
    int boxes_left = x - cw / 2, boxes_right = x + cw / 2;
    // The words under the boxes end where the drawing's texts end (turned,
    // where the page's panel ends above the footer): in a large font they
    // are set smaller, as the list under a plan's flow is.
    const int limit = portrait ? g.drawing_height - gy / 2 : picture_panel_bottom();
    // Draws the boxes and the words (measures them only without a surface):
    // where the words end.
    const auto boxes = [&] {
      if (insured && saving) {
        const box a = element(1, x - 7 * cw / 8, top, x - gx / 8 - gx / 16, top + ch, "Life\nInsurance\nPolicy",
                              insurance_line.c_str(), 20, 3 | ELEMENT_FIT_LINES);
        const box b = element(1, x + gx / 8 + gx / 16, top, x + 7 * cw / 8, top + ch, "Savings\nAccount",
                              account_line.c_str(), 21, 2 | ELEMENT_FIT_LINES);
        boxes_left = a.left, boxes_right = b.right;
        return text(funding, a.left, std::max(a.bottom, b.bottom) + gy, b.right, 6 * ch + gy, 10).bottom;
      }
      int l, t, r, b;
      draw_picture_with_caption(1, x - cw / 2, top, x + cw / 2, top + ch,
                                insured ? "Life\nInsurance\nPolicy" : "Savings\nAccount",
                                (insured ? insurance_line : account_line).c_str(), insured ? 20 : 21, 6, l, t, r, b,
                                funding.c_str());
      return b;
    };
    draw_words_fitting(
        [&] {
          platform::Surface* const surface = drawing.draw;
          drawing.draw = nullptr;
          const int end = boxes();
          drawing.draw = surface;
          return end > limit;
        },
        [&] { boxes(); }, under_flow_font_steps);
    const std::string family = label_text(new62list->label_family, sizeof new62list->label_family);
    const std::string family_amount = numbers && life_income() ? diagram_money(insurance + account) : "";
    int l, t, r, b;
    draw_picture_with_caption(4, 0, top, cw, top + ch, "", family.c_str(), 10, 0x26, l, t, r, b, family_amount.c_str());
    // The arrow starts past the words under the family's picture where they
    // are wider than it (a drawing made small in a large font): its head
    // once stood on the name.
    const int words = std::max(measured_width(family), measured_width(family_amount));
    const int words_right = (l + r) / 2 + static_cast<int>(std::ceil(words / 2.0 / diagram.x_scale));
    const int mid = top + ch / 2;
    element(14, std::max(r, words_right) + gx, mid - gy, boxes_left - gx, mid + gy, "", "", 0, 0x42);
    (void)boxes_right;
  }

  // A testamentary or gift-tax plan: the beneficiary, what is paid, and the
  // deduction.
  void draw_testamentary(const box& flow) {
    const std::string beneficiary = label_text(new62list->label_beneficiary, sizeof new62list->label_beneficiary);
    element(3, L - gx, 5 * ch + gy, L - gx, 6 * ch + gy, "", beneficiary.c_str(), 7, 0x26);
    std::string pay;
    if (!numbers) {
      if (letter == 'b')
        pay = new70list->num_installments[i] < 2 ? "\nCheck from\n" + org : "\nPayments on agreed upon schedule\n";
      else if (letter == 'r')
        pay = home(i) ? "\nLive in the home" : "\nUse of the farm";
      else if (!letter_in(letter, outright_or_bequest_letters))
        pay = fixed_word + " payments" + (deferred(i) ? "\nafter deferral" : "");
    } else if (letter == 'r') {
      pay = home(i) ? "Live in the home" : "Use of the farm";
    } else {
      pay = payments_word + " payments";
      if (deferred(i)) pay += "\nstart in " + std::to_string(bldlist->yr + m);
      pay += "\n" + diagram_money(p1);
    }
    // Under the arrow's bar where it turns towards the beneficiary (the
    // bar's foot stands at 0.435 of the arrow's box, which its picture fills):
    // in a large font the two lines' room above the row ends on the bar.
    const int bar_foot = flow.top + (flow.bottom - flow.top) * 435 / 1000;
    text(pay, L + cw / 2, std::max(5 * ch - gy - lines_to_diagram_y(2), bar_foot + gy / 2), R, 6 * ch, 10);
    std::string deduction;
    if (is_retirement_plan_gift()) {
      deduction = "Tax savings" + (numbers ? "\n" + diagram_money(tax_savings(i)) : "");
    } else if (is_testamentary_plan()) {
      deduction = "Estate tax deduction" + (numbers ? "\n" + diagram_money(charitable_deduction(i)) : "");
    } else {
      deduction = "Income tax deduction" + (numbers ? "\n" + diagram_money(charitable_deduction(i)) : "");
      if (has_gain(i)) deduction += gain_words(i, numbers, true, sale);
      deduction += "\nTaxable gift" + (numbers ? "\n" + diagram_money(taxable_gift(i)) : "");
    }
    // Upright, inside the frame: a line wider than its room (a large font)
    // is set smaller, where it once ran over the frame's left side.
    const int deduction_top = 3 * ch + ch / 2 + gy;
    draw_words_fitting(
        [&] {
          return portrait && !diagram_text_fits(deduction.c_str(), gx / 2, deduction_top, L + gx / 2, 6 * ch, 10);
        },
        [&] { text(deduction, 0, deduction_top, L + gx, 6 * ch, 10); });
  }

  // Any other plan: the deduction, the gain and what the donor receives,
  // under the flow.
  void draw_standard(const box& flow) {
    std::string t;
    if (letter == 'q') {
      if (!numbers) t += "Retain full access to bequest assets\nRevise bequest at any time\n";
      if (is_retirement_plan_gift())
        t += "Tax savings" + (numbers ? "\n" + diagram_money(tax_savings(i)) : "");
      else
        t += "Estate tax deduction" +
             (numbers ? "\n" + diagram_money(new60list->principal[i] * optlist->charity_frac[i]) : "");
    } else {
      t += "Income tax deduction";
      if (numbers)
        t += "\n" +
             diagram_money(life_income() ? charitable_deduction(i) : diagram_deduction(i, deduction_in_dollars(i)));
    }
    if (has_gain(i) && letter != 'q' && !is_testamentary_plan()) t += gain_words(i, numbers, false, sale);
    if (numbers) t += "\n";
    if (!numbers) {
      if (letter == 'b')
        t += new70list->num_installments[i] < 2 ? "\nCheck from " + org
                                                : std::string("\nPayments on agreed upon schedule\n");
      else if (letter == 'r')
        t += std::string("\n") + keep_words(i);
      else if (!letter_in(letter, outright_or_bequest_letters))
        t += "\n" + fixed_word + " payments" + (deferred(i) ? " after deferral" : "");
      if (sale) t += "\nCash from sale";
    } else {
      if (letter == 'b' && new70list->num_installments[i] >= 2) {
        double total = 0;
        if (const double* pay =
                ibs70list->installment_payments[i] ? ibs70list->installment_payments[i].address : nullptr)
          for (int k = 0; k < new70list->num_installments[i]; ++k) total += pay[k];
        const char* frequency = optlist->freq_name[i] ? optlist->freq_name[i].address : "";
        t += std::string("Total ") + frequency + " payments\n" + diagram_money(total);
      } else if (letter == 'r') {
        t += keep_words(i);
      } else if (!letter_in(letter, no_lives_letters)) {
        t += payments_word + " payments";
        if (deferred(i)) t += " start in " + std::to_string(bldlist->yr + m);
        t += "\n" + diagram_money(p1);
      }
      if (sale) t += "\nCash from sale\n" + diagram_money(s);
    }
    if (rle_annuity(i)) t += std::string("\n") + keep_words(i);
    // The list ends a little above the frame's foot upright and, turned (no
    // frame there), where the page's panel ends above the footer: a long one
    // (a sale's cash under the payments) in a large font is set smaller.
    const int top = flow.bottom + gy, limit = portrait ? g.drawing_height - gy / 2 : picture_panel_bottom();
    draw_words_fitting([&] { return diagram_text_bottom(t.c_str(), L, top, R, 6 * ch, 10) > limit; },
                       [&] { text(t, L, top, R, 6 * ch, 10); }, under_flow_font_steps);
  }

  // The flow to the person paid, and the deduction.
  void draw_payment_flow() {
    const int arrow_top = 3 * ch + 2 * gy, arrow_bottom_limit = 5 * ch + 2 * gy;
    const int flow_kind = replacement ? 12 : testamentary ? 11 : 10;
    // The arrow down to a beneficiary under the box must reach the box's bottom
    // at any box shape: it is stretched to the box; the others keep their shape.
    const box flow = element(flow_kind, L, arrow_top, R, arrow_bottom_limit, "", "", 0, flow_kind == 11 ? 0 : 4);
    if (markers) marker(16, (L + R) / 2, 2 * gy + 4 * ch - ch / 4 - (portrait ? ch / 16 : ch / 8), gx, gy);
    if (replacement) {
      draw_replacement(flow);
    } else if (testamentary) {
      draw_testamentary(flow);
    } else {
      draw_standard(flow);
    }
    if (portrait) cw += gx;
  }

  // The text panel.
  void draw_text_panel() const {
    const int panel_left = g.band_left, panel_top = g.band_top;
    if (!full_page) {
      set_diagram_offset(0, 0);
      if (numbers) {
        benefit_figures f;
        f.first_payment = p1, f.first_year = m, f.peak_year = o, f.shown = shown, f.years = n;
        f.sale = s, f.sale_cost = s_cost, f.sale_gain = s_gain, f.sale_tax = s_tax;
        benefit_pairs pairs;
        if (sale)
          pairs = numbers_texts_gift_and_sale(i, f);
        else if (is_testamentary_plan() && letter != 'q')
          pairs = numbers_texts_testamentary(i, f);
        else if (replacement)
          pairs = numbers_texts_wealth_replacement(i, f);
        else
          pairs = numbers_texts_standard(i, f);
        draw_benefit_pairs(pairs, panel_left, panel_top, graph_area_width, picture_panel_bottom());
      } else {
        how_it_works_texts texts;
        if (sale)
          texts = how_it_works_gift_and_sale(i, row);
        else if (!totlist->estate_flag && is_testamentary_plan() && letter != 'q')
          texts = how_it_works_testamentary(i, row);
        else if (replacement)
          texts = how_it_works_wealth_replacement(i, row);
        else
          texts = how_it_works_standard(i, row);
        // Its fonts smaller where its paragraphs are long (a flip unitrust
        // insured from its payments).
        draw_how_it_works_texts(texts, panel_left, panel_top, graph_area_width, picture_panel_bottom());
      }
    }
  }
};
}  // namespace

std::int16_t draw_benefit_diagram(std::int16_t row, std::int16_t page, bool numbers, bool full_page) {
  const int i = benefit_flow_option(page);
  if (i < 0) return static_cast<std::int16_t>(i);
  benefit_drawing d(row, i, numbers, full_page);
  d.choose_caption();
  const diagram_columns columns;
  d.frame_page();
  d.draw_gift_flow();
  d.draw_plan_and_organization();
  d.draw_payment_flow();
  d.draw_text_panel();
  set_diagram_offset(0, 0);
  diag_plain_font();
  end_graph_page(d.portrait ? 0 : 1);
  return end_picture_diagram_page();
}

std::int16_t draw_benefit_numbers_page(std::int16_t row, std::int16_t page) {
  return draw_benefit_diagram(row, page, true, false);
}
std::int16_t draw_benefit_how_it_works_page(std::int16_t row, std::int16_t page) {
  return draw_benefit_diagram(row, page, false, false);
}
std::int16_t draw_benefit_full_page(std::int16_t row, std::int16_t page) {
  return draw_benefit_diagram(row, page, false, true);
}

namespace {
std::int16_t option_page_count(std::int16_t) {
  std::int16_t count = 0;
  for (int i = 0; i < optlist->num_options && i < 9; ++i) count += skipped(letter_of(i)) ? 0 : 1;
  return count;
}
}  // namespace

void register_benefit_flow_pages() {
  register_page_producer(PAGE_ID_SUMMARY_NUMBERS_DIAGRAM, draw_benefit_numbers_page, option_page_count);
  register_page_producer(PAGE_ID_GIFT_NUMBERS_DIAGRAM, draw_benefit_numbers_page, option_page_count);
  register_page_producer(PAGE_ID_SUMMARY_HOW_IT_WORKS_DIAGRAM, draw_benefit_how_it_works_page, option_page_count);
  register_page_producer(PAGE_ID_GIFT_HOW_IT_WORKS_DIAGRAM, draw_benefit_how_it_works_page, option_page_count);
  register_page_producer(PAGE_ID_SUMMARY_FULL_PAGE_DIAGRAM, draw_benefit_full_page, option_page_count);
}
