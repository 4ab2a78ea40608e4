#include "pages/lead_trust/lead_picture_diagrams.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "calc/interest.h"
#include "calc/lead_trust.h"
#include "calc/result_records.h"
#include "case/case_records.h"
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
#include "pages/lead_trust/lead_payment_wording.h"
#include "pages/lead_trust/lead_summary_diagram.h"
#include "pages/common/picture_diagram_page.h"
#include "shell/numbers.h"

namespace {
enum : int { NON_GRANTOR = 0, TESTAMENTARY = 1, GRANTOR = 2, SUPER_GRANTOR = 3 };

double group(int k, int i) { return reinterpret_cast<const double*>(&lead_results)[3 * k + i]; }
int plans() { return std::clamp<int>(leadin->num_options, 0, MAX_PLANS); }
int term() { return std::clamp<int>(leadin->years, 0, MAX_YEARS - 1); }
char plan_letter(int i) { return static_cast<char>(leadin->char_opt[i]); }

std::string label_text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

double total_payments(int i) {
  const double* v = yearly_doubles(yearly_results, i, yr_payout);
  return v != nullptr ? present_value_series(v, static_cast<std::int16_t>(term()), leadin->pv_rate) : 0;
}
double total_income_tax(int i) {
  const double* v = yearly_doubles(yearly_results, i, yr_tax);
  return v != nullptr ? present_value_series(v, static_cast<std::int16_t>(term()), leadin->pv_rate) : 0;
}

void element(int kind, int l, int t, int r, int b, const std::string& label, const std::string& caption, int style,
             int flags) {
  int a, c, d, e;
  draw_diagram_element(kind, l, t, r, b, label.c_str(), caption.c_str(), style, flags, a, c, d, e);
}
void picture(int kind, int l, int t, int r, int b, const std::string& label, const std::string& caption, int style,
             int flags, const std::string& below) {
  int a, c, d, e;
  draw_picture_with_caption(kind, l, t, r, b, label.c_str(), caption.c_str(), style, flags, a, c, d, e, below.c_str());
}
void text(const std::string& words, int l, int t, int r, int b, int code) {
  int a, c, d, e;
  draw_diagram_text(words.c_str(), l, t, r, b, code, a, c, d, e);
}
std::string years_word(int n) { return std::to_string(n) + (n == 1 ? " year" : " years"); }

std::int16_t draw_lead_diagram(std::int16_t row, std::int16_t page, bool numbers) {
  const int i = lead_diagram_plan(page);
  if (i < 0) return 0;
  const int type = leadin->lead_type;
  const bool testamentary = type == TESTAMENTARY, grantor = type == GRANTOR, super = type == SUPER_GRANTOR;
  const std::string org = diagram_organization_name();
  const std::string donor = label_text(new62list->label_donor, sizeof new62list->label_donor);
  const std::string family = label_text(new62list->label_family, sizeof new62list->label_family);
  const double benefit = lead_family_benefit(i);
  const bool portrait = is_portrait() != 0;

  const diagram_columns columns;
  begin_picture_diagram_page(row, i);
  diag_label_font();
  diagram_grid_t g;
  diagram_grid(3, 6, 0, 0, g);
  const int cw = g.cell_width, ch = g.cell_height, gx = g.gutter_x, gy = g.gutter_y;

  const int cells_right = cw / 2 + 4 * cw;
  // Where the term cell's heading ends (its top without one).
  int term_heading_foot = ch;
  if (numbers) {
    const std::string term_heading = std::to_string(leadin->years) + " Year Term";
    draw_framed_text_cell(0, 0, cells_right, ch, gx, gy, "Today");
    draw_framed_text_cell(0, ch, cells_right, 2 * ch, gx, gy, term_heading.c_str());
    draw_framed_text_cell(0, 2 * ch, cells_right, 3 * ch, gx, gy, "End of Term");
    diag_bold_italic_font();
    term_heading_foot = diagram_text_bottom(term_heading.c_str(), gx, ch + gy, cells_right, 2 * ch, TEXT_TOP | 1);
    diag_label_font();
  } else {
    for (int k = 0; k < 3; ++k) draw_framed_icon_cell(0, k * ch, cells_right, (k + 1) * ch, gx, gy, 15 + k);
  }
  std::string caption;
  plan_type_caption(row, i, caption);
  std::string payments;
  if (numbers)
    lead_payment_caption(payments, i);
  else
    payments = std::string(plan_letter(i) == 'a' ? "Fixed" : "Variable") +
               (testamentary ? " payments\nto " : " payments \nto ") + org;
  const std::string total = numbers ? "Total payments\n" + diagram_money(total_payments(i)) : "";

  if (!testamentary) {
    element(21, 2 * cw + gx, ch / 2, 3 * cw + 3 * cw / 8, 2 * ch + ch / 2, "", "", 0, 0);
    // The donor's name ends before the gift's arrow, which starts beside
    // it: in a large font its last letters once stood on the arrow's end.
    const element_place donor_place{ELEMENT_DONOR, cw, ch / 4, 2 * cw, 3 * ch / 4, donor.c_str(), 6, 35, nullptr};
    const int arrow_start = 2 * cw + gx + inches_to_diagram_x(1.0 / 16);
    const auto on_arrow = [&] {
      diag_label_font();
      return element_texts_outside(donor_place, std::numeric_limits<int>::min(), arrow_start);
    };
    const auto draw_donor = [&] { element(ELEMENT_DONOR, cw, ch / 4, 2 * cw, 3 * ch / 4, "", donor, 6, 35); };
    if (!on_arrow()) {
      draw_donor();
    } else {
      draw_diagram_texts_fitting(on_arrow, [&] {
        diag_label_font();
        draw_donor();
      });
      diag_label_font();
    }
    std::string transfer;
    if (numbers) {
      transfer =
          std::string("Transfer ") + (leadin->cost_basis < 1 ? "property" : "cash") + "\n" + diagram_money(group(1, i));
      if (grantor) transfer += "\nIncome tax deduction\n" + diagram_money(group(5, i));
      if (super) transfer += "\nTax deduction\n" + diagram_money(group(5, i));
    } else {
      transfer = grantor ? "Transfer property\nIncome tax deduction"
                 : super ? "Transfer property\nTax deduction"
                         : "Transfer property";
    }
    text(transfer, 3 * cw, 3 * ch / 8, 4 * cw, 5 * ch / 8, numbers ? 34 : 33);
    element(1, 2 * cw + 3 * cw / 4, ch + ch / 4, 3 * cw + 3 * cw / 4, ch + 3 * ch / 4, caption, "", 12,
            6 | ELEMENT_FIT_LINES);
    // The payments stand centred in the term cell, under its heading and
    // left of the arrow's shaft, which runs down just left of the trust: in
    // a large font a balloon's five lines once ran over both, and they are
    // set smaller then.
    const int payments_top = ch + ch / 4, payments_bottom = ch + 3 * ch / 4;
    draw_diagram_texts_fitting(
        [&] {
          diag_label_font();
          const int foot = diagram_text_bottom(payments.c_str(), cw, payments_top, 3 * cw, payments_bottom, 18);
          const int head = payments_top + payments_bottom - foot;  // as far over the middle as under it
          const double right = diagram_to_device_x(2 * cw, false) + widest_line(payments) / 2.0;
          // The shaft's left side stands a tenth of an inch left of the trust's.
          const double shaft = diagram_to_device_x(2 * cw + 3 * cw / 4, false) - measure_logpixels_x() * zoom / 10.0;
          return head < term_heading_foot || right > shaft;
        },
        [&] {
          diag_label_font();
          text(payments, cw, payments_top, 3 * cw, payments_bottom, 18);
        });
    diag_label_font();
    element(19, 3 * cw + 3 * cw / 4 + gx, ch + ch / 4, 5 * cw - gx, ch + 3 * ch / 4, "", "", 0, 5);
    if (numbers)
      picture(ELEMENT_ORGANIZATION, 5 * cw, ch + ch / 4, 6 * cw, ch + 3 * ch / 4, org, "", 5, 6, total);
    else
      element(ELEMENT_ORGANIZATION, 5 * cw, ch + ch / 4, 6 * cw, ch + 3 * ch / 4, "", org, 5, 6);
    picture(grantor ? ELEMENT_DONOR : 4, cw, 2 * ch + ch / 4, 2 * cw, 2 * ch + 3 * ch / 4, "", grantor ? donor : family,
            10, 35, numbers ? diagram_money(benefit) : "");
    text(grantor ? "Remainder to\ndonor" : "Remainder to\nfamily", 3 * cw + gx, 2 * ch + ch / 4, 4 * cw + gx,
         2 * ch + 3 * ch / 4, 10);
  } else {
    element(22, 3 * cw, 3 * ch / 4 + gy, 5 * cw - gx, 2 * ch + ch / 2, "", "", 0, 0);
    text("Donor Estate" + (numbers ? "\n" + diagram_money(leadin->donor_estate) : ""), cw / 2, 3 * ch / 8, cw,
         5 * ch / 8, 18);
    element(13, cw + gx + cw / 4, ch / 2 - gy - gy / 8, 2 * cw, ch / 2 + gy + gy / 8, "", "", 0, 67);
    picture(4, 2 * cw, ch / 4, 3 * cw - 2 * gx, 3 * ch / 4, "", family, 10, 35,
            numbers ? diagram_money(leadin->donor_estate - group(8, i) - group(10, i) - group(1, i)) : "");
    element(1, 3 * cw, ch / 4, 4 * cw, 3 * ch / 4, caption, numbers ? diagram_money(group(1, i)) : "", 12,
            6 | ELEMENT_FIT_LINES);
    text(payments, 2 * cw, ch + 3 * ch / 8, 3 * cw, ch + 5 * ch / 8, 18);
    if (numbers)
      picture(ELEMENT_ORGANIZATION, 5 * cw, ch + ch / 4, 6 * cw, ch + 3 * ch / 4, "", org, 5, 6, total);
    else
      element(ELEMENT_ORGANIZATION, 5 * cw, ch + ch / 4, 6 * cw, ch + 3 * ch / 4, org, "", 5, 6);
    picture(4, 2 * cw, 2 * ch + ch / 4, 3 * cw - 2 * gx, 2 * ch + 3 * ch / 4, "", family, 10, 35,
            numbers ? diagram_money(benefit) : "");
  }

  // The panel.
  if (numbers) {
    std::string immediate, annual, future;
    if (testamentary) {
      immediate = "Estate tax deduction of " + diagram_money(group(5, i)) + ".  May save up to " +
                  diagram_money(group(9, i)) + ".  \nEstate tax of " + diagram_money(group(8, i) + group(10, i)) + ".";
    } else {
      immediate = grantor ? "Income tax deduction of "
                  : super ? "Income tax and gift tax deduction of "
                          : "Gift tax deduction of ";
      immediate += diagram_money(group(5, i)) + ".";
      if (grantor || super) immediate += "  May save up to " + diagram_money(group(17, i)) + " in income tax.";
      if (!grantor) immediate += "  \nRemove trust principal from your estate.";
    }
    lead_payment_sentence(annual, i);
    if (!testamentary && (grantor || super))
      annual += "  Donor pays projected total income tax of " + diagram_money(total_income_tax(i)) + " over " +
                years_word(leadin->years) + ".";
    if (testamentary) {
      future = "Projected net to family of " + diagram_money(benefit) +
               " from trust.  \nTrust growth transferred to family free of gift or estate tax.";
    } else {
      future = std::string(grantor ? "Projected net to donor of " : "Projected net to family of ") +
               diagram_money(benefit) + " from trust.";
      if (!grantor)
        future += "  \nReduced estate taxes and costs.  Trust growth transferred to family free of gift or estate tax.";
    }
    const std::string suffix =
        leadin->pv_rate != 0 ? " (present value @ " + diagram_percent(leadin->pv_rate * 100) + ")" : "";
    const std::string annual_heading = "Annual " + suffix, future_heading = "Future " + suffix;
    const char* pairs[6] = {"Immediate",    immediate.c_str(),      annual_heading.c_str(),
                            annual.c_str(), future_heading.c_str(), future.c_str()};
    draw_results_panel_above("Benefits", pairs, 6, g.band_left, g.band_top, graph_area_width, picture_panel_bottom());
  } else {
    std::string step1, step2, step3;
    if (testamentary) {
      step1 = "Your estate transfers cash, securities, or other property to a trust and receives an estate tax "
              "deduction.  Your remaining estate passes to your family or other heirs.";
      step3 = "When the trust ends, the remaining principal passes to your family or other heirs you name.  Trust "
              "growth passes to them free of gift or estate tax.  ";
    } else {
      step1 = "You transfer cash, securities, or other property to a trust.  ";
      step1 += grantor ? "You receive an income tax deduction."
               : super ? "You receive an income tax deduction and a gift tax deduction."
                       : "You receive a gift tax deduction.";
      step3 = grantor ? "When the trust ends, its remaining principal returns to you."
                      : "When the trust ends, its remaining principal passes to your family or other heirs you name.  "
                        "Trust growth passes to them free of gift or estate tax.";
    }
    lead_payment_how_it_works_sentence(step2, i);
    if (!testamentary && (grantor || super)) step2 += "  You pay income tax on all of the trust's taxable income.";
    const char* texts[3] = {step1.c_str(), step2.c_str(), step3.c_str()};
    draw_how_it_works_above("How it Works", texts, 3, g.band_left, g.band_top, graph_area_width,
                            picture_panel_bottom());
  }
  diag_plain_font();
  end_graph_page(portrait ? 0 : 1);
  return end_picture_diagram_page();
}

std::int16_t plan_page_count(std::int16_t) {
  std::int16_t count = 0;
  for (int i = 0; i < plans(); ++i) count += plan_letter(i) == 'r' || plan_letter(i) == 'n' ? 0 : 1;
  return count;
}
}  // namespace

std::int16_t lead_numbers_diagram_page(std::int16_t row, std::int16_t page) {
  return draw_lead_diagram(row, page, true);
}
std::int16_t lead_how_it_works_page(std::int16_t row, std::int16_t page) { return draw_lead_diagram(row, page, false); }

void register_lead_picture_diagrams() {
  register_page_producer(PAGE_ID_LEAD_NUMBERS_DIAGRAM, lead_numbers_diagram_page, plan_page_count);
  register_page_producer(PAGE_ID_LEAD_HOW_IT_WORKS_DIAGRAM, lead_how_it_works_page, plan_page_count);
}
