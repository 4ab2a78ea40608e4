#include "pages/estate/estate_flow_diagrams.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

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
#include "pages/estate/estate_diagram_pages.h"
#include "pages/common/picture_diagram_page.h"
#include "shell/numbers.h"

namespace ev = estate_values;

namespace {

enum : int { TEXT_BOX = 1, DONOR = 2, BENEFICIARY = 3, FAMILY = 4, ORGANIZATION = 5, SPOUSE_A = 6, SPOUSE_B = 7 };
enum : int { TOP_CENTRED = 10, CENTRED = 18, BOTTOM_CENTRED = 34 };

// ---- the case's values

bool valid(int k) { return k >= 0 && k < MAX_PLANS; }
bool valid_page(int page_id) { return page_id >= 0 && page_id < PAGE_TABLE_ROWS; }
char letter_of(int k) { return valid(k) ? static_cast<char>(optlist->optchar[k]) : '\0'; }
bool kept_or_sold(int k) { return letter_of(k) == 'k' || letter_of(k) == 's'; }
int projection_years() { return std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1); }
int first_death() { return bldlist->first_years; }
int second_death() { return bldlist->first_years + bldlist->second_years; }
double discounted(double amount, int years) {
  return discount_value(amount, bldlist->pv_rate, static_cast<std::int16_t>(years));
}
bool insured(int k) { return bldlist->insure_flag[k] != 0; }
bool reinvesting() { return bldlist->reinvest_flag != REINVEST_NONE; }
bool replaces_wealth(int k) { return insured(k) || reinvesting(); }
bool home(int k) { return new66list->rle_kind[k] != 0; }

double charitable_deduction(int k) { return diagram_deduction(k, bldlist->totals[7][k]); }

// The estate with the option, as the engine's estate settlement left it (the
// figures the estate pages show), beyond those of estate_values.
double savings_first_death_plan(int k) { return ev::plan_field(35, k); }
// The survivor's own part of the account and the part inherited at the first death.
double savings_second_death_plan(int k) { return ev::plan_field(36, k) + ev::plan_field(38, k); }

// The estate without a plan.
const double* will() { return bldlist->estate_figures; }

// The testamentary plan's results of the option.
double testamentary(int base, int k) { return estate_plan_results[base + k]; }

const double* yearly(int k, int slot) { return valid(k) ? yearly_doubles(yearly_results, k, slot) : nullptr; }
double yearly_at(int k, int slot, int year) {
  const double* v = yearly(k, slot);
  return v != nullptr ? v[year] : 0;
}
double present_value_of(int k, int slot) {
  const double* v = yearly(k, slot);
  return v != nullptr ? present_value_series(v, static_cast<std::int16_t>(projection_years()), bldlist->pv_rate) : 0;
}
bool before_tax() { return config_header->ben_income_display == 0 || config_header->ben_income_display == 2; }
double payments_value(int k) { return present_value_of(k, before_tax() ? yr_payout : yr_after_tax); }
// What the organization receives: the principal at the end of the projection.
double organization_share(int k) {
  if (kept_or_sold(k)) return 0;
  const int n = projection_years();
  return discounted(yearly_at(k, yr_value, n), n);
}
double benefit(int k) {
  return discounted(ev::family_total_plan(k) - ev::family_total_will(),
                    bldlist->estate_type == ESTATE_SURVIVOR ? first_death() : second_death());
}

// ---- texts

std::string field_text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }
std::string first_relative() { return field_text(bldlist->first_relative, sizeof bldlist->first_relative); }
std::string second_relative() { return field_text(bldlist->second_relative, sizeof bldlist->second_relative); }
std::string label_donor() { return field_text(new62list->label_donor, sizeof new62list->label_donor); }
std::string label_spouse_a() { return field_text(new62list->label_spousea, sizeof new62list->label_spousea); }
std::string label_spouse_b() { return field_text(new62list->label_spouseb, sizeof new62list->label_spouseb); }
std::string label_family() { return field_text(new62list->label_family, sizeof new62list->label_family); }

std::string years_text(int n) { return std::to_string(n) + (n == 1 ? " Year" : " Years"); }
// The heading of a death's results, with the present value note.
std::string year_heading(int n) {
  std::string h = years_text(n);
  if (bldlist->pv_rate != 0) h += " (present value @ " + diagram_percent(bldlist->pv_rate * 100) + ")";
  return h;
}
// The settlement costs (when the case has any) and the estate tax of a
// death after n years; `ending` closes the tax.
std::string cost_and_tax(double costs, double tax, int n, const char* ending) {
  std::string s;
  if (bldlist->probate_cost != 0) s += "Estate settlement costs of " + diagram_money(discounted(costs, n)) + ".  ";
  return s + "Estate taxes of " + diagram_money(discounted(tax, n)) + ending;
}
// What the family's amount (at the deaths) leaves out, the payments spent,
// said after the death's other sentences.
void add_left_out_of_family(std::string& text, int k) {
  const double spent = ev::payments_spent(k);
  if (spent < 0.5) return;
  if (!text.empty() && text.back() != ' ') text += "  ";
  std::string whom = bldlist->estate_type == ESTATE_SINGLE_PERSON ? second_relative() : "your family";
  if (whom.empty()) whom = "your heirs";
  text += "The amount to " + whom + " leaves out " + diagram_money(spent) + " of payments you spend.";
}
std::string payment_kind(int k) { return option_pays_fixed_annuity(k) ? "fixed" : "variable"; }
std::string term_words(int k) { return option_is_gift_annuity(k) ? "" : "during its term "; }
std::string flexible_note(int k) {
  return letter_of(k) == 'f' ? "The annuitants may elect when to start receiving payments.  " : "";
}
std::string purpose(int k) {
  if (insured(k) && reinvesting()) return "buy life insurance and accumulate savings";
  if (insured(k)) return "buy life insurance";
  if (reinvesting()) return "accumulate savings";
  return "";
}
std::string vehicle(int k, int page_id, bool charitable) {
  std::string v;
  plan_vehicle_name(v, k, page_id, charitable);
  return v;
}
std::string keep_or_sell(int k) { return letter_of(k) == 'k' ? "keep" : "sell and reinvest"; }
std::string plan_caption(int page_id, int k) {
  if (letter_of(k) == 'q') return "Bequest";
  std::string c;
  plan_type_caption(page_id, k, c);
  return c;
}
std::string diagram_title(int k) {
  return kept_or_sold(k) ? "Estate with Non-Charitable Plan" : "Estate with Charitable Plan";
}
std::string payments_text(int k, bool numbers, const char* how_it_works) {
  if (!numbers) return how_it_works;
  std::string text = std::string("Total payments\n") + (before_tax() ? "before" : "after") + " tax\n" +
                     diagram_money(payments_value(k));
  // The family's amounts are at the deaths: payments over other years say
  // how many, as the organization's amount does.
  if (totlist->estate_flag && projection_years() != ev::last_death_years())
    text += "\n(" + std::to_string(projection_years()) + " years)";
  return text;
}
// The sentence that says where the charitable part ends up; letters without
// a term (an outright gift, a bargain sale) say so plainly.
std::string distribution_sentence(int k) {
  if (kept_or_sold(k)) return "";
  if (letter_of(k) == 'q') return "Your bequest is distributed to " + diagram_organization_name() + ".";
  std::string term;
  plan_term_noun(term, k, true);
  if (term.empty()) return "Your gift passes to " + diagram_organization_name() + ".";
  std::string remainder;
  plan_remainder_phrase(remainder, k);
  return "When the " + term + " ends, " + remainder + " passes to " + diagram_organization_name() + ".";
}

// ---- drawing

struct box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int centre_x() const { return (left + right) / 2; }
  int middle_y() const { return (top + bottom) / 2; }
};

int part(const char* name) {
  for (int kind = ELEMENT_FIRST_PART; kind <= ELEMENT_LAST; ++kind)
    if (std::strcmp(element_part_name(kind), name) == 0) return kind;
  return 0;
}

box element(int kind, int l, int t, int r, int b, const std::string& label, const std::string& caption, int style,
            int flags) {
  box out;
  draw_diagram_element(kind, l, t, r, b, label.c_str(), caption.c_str(), style, flags, out.left, out.top, out.right,
                       out.bottom);
  return out;
}
// A part picture; a zero-width box holds it at the box height centred on x.
box part_element(const char* name, int l, int t, int r, int b, int flags) {
  return element(part(name), l, t, r, b, "", "", 0, flags);
}
// A picture with, in numbers mode, its amount below; returns the picture's
// own box (its caption included, the amount not).
box picture(int kind, int l, int t, int r, int b, const std::string& label, const std::string& caption, int style,
            int flags, bool numbers, const std::string& amount) {
  const box out = element(kind, l, t, r, b, label, caption, style, flags);
  if (numbers) {
    // As draw_picture_with_caption places the text below.
    int y = out.bottom;
    if (diagram.drawn_as_text_box || !(flags & ELEMENT_CAPTION_BELOW) || caption.empty())
      y += measure_logpixels_y() / 16;
    int dl, dt, dr, db;
    draw_diagram_text(amount.c_str(), out.left, y, out.right, y + 20, TEXT_TOP | TEXT_CENTRE, dl, dt, dr, db);
  }
  return out;
}
// A person's picture with its caption below and, when given, its amount
// under that.
element_place place(int kind, int l, int t, int r, int b, const std::string& caption, int style,
                    const std::string* amount) {
  return element_place{kind, l, t, r, b, caption.c_str(), style, 38, amount != nullptr ? amount->c_str() : nullptr};
}
box text(const std::string& words, int l, int t, int r, int b, int code) {
  box out;
  draw_diagram_text(words.c_str(), l, t, r, b, code, out.left, out.top, out.right, out.bottom);
  return out;
}
// Whether words centred in their room are taller than it.
bool taller_than_room(const std::string& words, int l, int t, int r, int b) {
  return diagram_text_bottom(words.c_str(), l, t, r, b, CENTRED) > b;
}
// The label over an arrow (the property given to the plan), ending a
// little over the arrow, in the label font: in a large font it is set a step
// smaller at a time while taller than its room from `t` (the frame's top
// over it, which it once crossed).
box label_over_arrow(const std::string& words, int l, int t, int r, int b) {
  const auto crowded = [&] { return taller_than_room(words, l, t, r, b); };
  if (!crowded()) return text(words, l, t, r, b, BOTTOM_CENTRED);
  box out;
  draw_diagram_texts_fitting(
      [&] {
        diag_label_font();
        return crowded();
      },
      [&] {
        diag_label_font();
        out = text(words, l, t, r, b, BOTTOM_CENTRED);
      });
  diag_label_font();
  return out;
}
// A label centred in its room, set smaller while its ink is taller than
// the room (the estate's value under the frame's top, which it crossed).
box label_in_room(const std::string& words, int l, int t, int r, int b) {
  box out;
  draw_diagram_label_fitting(words.c_str(), l, t, r, b, CENTRED, out.left, out.top, out.right, out.bottom);
  return out;
}

// The frame all estate diagrams share: the heading, the scale, the grid of
// `rows` rows and 6 columns, and at the end the plain font and the column
// unit back.
struct frame {
  std::int16_t page_id = 0;
  bool portrait = true, numbers = false;
  double saved_column = 0;
  diagram_grid_t g;
  int W = 0, H = 0, gx = 0, gy = 0, Wd = 0, Wp = 0;
  int band_left() const { return g.band_left; }
  int band_top() const { return g.band_top; }
};

frame begin_frame(std::int16_t page_id, const std::string& title, int rows, std::int16_t mode) {
  frame f;
  f.page_id = page_id;
  f.portrait = is_portrait() != 0;
  f.numbers = mode != 0;
  f.saved_column = char_width;
  // A landscape diagram keeps the column of an upright page, so that its
  // texts are the size of the portrait diagram's.
  char_width = diagram_column_width(landscape_column::upright_when_automatic);
  begin_picture_diagram_page(page_id, title);
  diag_label_font();
  diagram_grid(rows, 6, 0, 0, f.g);
  f.W = f.g.cell_width;
  f.H = f.g.cell_height;
  f.gx = f.g.gutter_x;
  f.gy = f.g.gutter_y;
  f.Wd = f.g.drawing_width;
  f.Wp = graph_area_width;
  return f;
}

// Whether words centred between l and r run past a turned drawing's right
// edge, the margin, in the font in force. An upright drawing is narrower
// than the page: its words may reach past its side as far as the page's
// margin, which they ran past in the largest fonts.
bool past_right_edge(const frame& f, const std::string& words, int l, int r) {
  int edge = f.Wp;
  if (f.portrait) {
    if (page_frame_right() <= 0) return false;
    edge = device_to_diagram_point_x(diagram_background_right());
  }
  const int centre = (l + r) / 2;
  return !diagram_text_fits(words.c_str(), 2 * centre - edge, 0, edge, 0, TOP_CENTRED);
}

std::int16_t end_frame(const frame& f) {
  diag_plain_font();
  end_graph_page(f.portrait ? 0 : 1);
  const std::int16_t result = end_picture_diagram_page();
  char_width = f.saved_column;
  return result;
}

// The time cells from x 0 to `right`, `count` of them `height` high; their
// headings keep clear of `clear_of`, what the bands hold.
void time_cells(const frame& f, int right, int height, int count, const std::vector<diagram_rect>& clear_of = {}) {
  const int part_kinds[3] = {part("One.wmf"), part("Two.wmf"), part("Three.wmf")};
  const std::string headings[3] = {"Today", years_text(first_death()), years_text(second_death())};
  const auto draw_cells = [&] {
    for (int i = 0; i < count; ++i) {
      if (f.numbers)
        draw_framed_text_cell(0, i * height, right, (i + 1) * height, f.gx, f.gy, headings[i].c_str());
      else
        draw_framed_icon_cell(0, i * height, right, (i + 1) * height, f.gx, f.gy, part_kinds[i]);
    }
  };
  // The headings step down together, alike in every band.
  const auto reaching = [&] {
    for (int i = 0; i < count; ++i)
      if (framed_heading_reaches(0, i * height, f.gx, f.gy, headings[i].c_str(), clear_of)) return true;
    return false;
  };
  if (!f.numbers || !reaching()) {
    draw_cells();
    return;
  }
  draw_diagram_texts_fitting(reaching, draw_cells);
  diag_label_font();
}

void results_panel(const std::string (&pairs)[6], int left, int top) {
  const char* p[6];
  for (int i = 0; i < 6; ++i) p[i] = pairs[i].c_str();
  draw_results_panel_above("Results", p, 6, left, top, graph_area_width, picture_panel_bottom());
}
void how_it_works_panel(const char* heading, const std::string (&texts)[3], int left, int top) {
  const char* t[3] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str()};
  draw_how_it_works_above(heading, t, 3, left, top, graph_area_width, picture_panel_bottom());
}

std::string today_text(int k) {
  if (kept_or_sold(k)) return "Your estate is worth " + diagram_money(bldlist->first_estate) + ".  ";
  return "Your estate is worth " + diagram_money(ev::estate_after_gift(k)) + " after your gift (" +
         diagram_money(bldlist->first_estate) + " total assets - " + diagram_money(ev::gross_principal(k)) +
         " gift + " + diagram_money(ev::tax_savings(k)) + " income tax savings).  ";
}

// ---- the wealth-replacement pieces of the survivor diagram and its
// two-estate twin: the insurance and savings boxes with their connectors
// and funding caption, the spend text, the organization's box and the
// final arrow.
void replacement_pieces(const frame& f, int k, bool twin, const box& plan) {
  const int W = f.W, gx = f.gx, gy = f.gy;
  const int Hr = twin ? f.H : 2 * f.H;
  const bool insurance = insured(k), savings = reinvesting(), both = insurance && savings;
  const int Pc = plan.centre_x();
  std::string insurance_amount, savings_amount;
  if (f.numbers) {
    insurance_amount =
        diagram_money(discounted(bldlist->death_benefit[k],
                                 bldlist->estate_type != ESTATE_MARRIED_COUPLE ? first_death() : second_death()));
    double s = 0;
    if (bldlist->estate_type == ESTATE_SURVIVOR)
      s = discounted(savings_first_death_plan(k), first_death());
    else if (bldlist->estate_type == ESTATE_MARRIED_COUPLE || bldlist->estate_type == ESTATE_SINGLE_PERSON)
      s = discounted(savings_second_death_plan(k), second_death());
    savings_amount = diagram_money(s);
  }
  // Positions: one box, or the insurance and the savings box.
  struct span {
    int l, t, r, b;
  };
  span one, ins, sav;
  if (f.portrait) {
    const int l = W / 2 + 4 * W, r = W / 2 + 5 * W;
    one = {l, Hr, r, Hr + Hr / 2};
    ins = {l, 3 * Hr / 4, r, Hr + Hr / 4};
    sav = {l, Hr + 3 * Hr / 8, r, Hr + 7 * Hr / 8};
  } else {
    const int t = twin ? Hr - gy : Hr + 3 * Hr / 4, b = twin ? Hr + Hr / 2 - gy : 2 * Hr + Hr / 4;
    one = {6 * W, t, 7 * W, b};
    ins = {W / 2 + 5 * W, t, W / 2 + 6 * W, b};
    sav = {W / 2 + 6 * W, t, W / 2 + 7 * W, b};
  }
  box B, V;
  if (both) {
    B = element(TEXT_BOX, ins.l, ins.t, ins.r, ins.b, "Life\nInsurance\nPolicy", insurance_amount, 20, 6);
    V = element(TEXT_BOX, sav.l, sav.t, sav.r, sav.b, "Savings\nAccount", savings_amount, 21, 6);
  } else if (insurance) {
    B = element(TEXT_BOX, one.l, one.t, one.r, one.b, "Life\nInsurance\nPolicy", insurance_amount, 20, 6);
  } else {
    B = element(TEXT_BOX, one.l, one.t, one.r, one.b, "Savings\nAccount", savings_amount, 21, 6);
  }
  const int Y = 2 * Hr + Hr / 2;
  if (f.portrait) {
    if (both) {
      draw_arrow_shaft(Pc, plan.bottom + gy, Pc, V.middle_y());
      draw_arrow(Pc, V.middle_y(), V.right + gx, V.middle_y());
      draw_arrow_shaft(V.left - gx, V.middle_y(), V.left - 2 * gx, V.middle_y());
    }
    draw_arrow_shaft(Pc, plan.bottom + gy, Pc, B.middle_y());
    draw_arrow(Pc, B.middle_y(), B.right + gx, B.middle_y());
    draw_arrow_shaft(B.left - gx, B.middle_y(), B.left - 2 * gx, B.middle_y());
    draw_arrow_shaft(B.left - 2 * gx, B.middle_y(), B.left - 2 * gx, Y);
    draw_arrow(B.left - 2 * gx, Y, twin ? 3 * W + W / 2 : 3 * W + W / 4, Y);
  } else {
    const int G = twin ? 2 * gy : 4 * gy;
    if (both) {
      draw_arrow(V.centre_x(), B.top - G, V.centre_x(), V.top - gy);
      draw_arrow_shaft(V.centre_x(), V.bottom + gy, V.centre_x(), Y);
      draw_arrow_shaft(V.centre_x(), Y, B.centre_x(), Y);
    }
    draw_arrow_shaft(Pc, plan.bottom + gy, Pc, B.top - G);
    draw_arrow_shaft(Pc, B.top - G, B.centre_x(), B.top - G);
    draw_arrow(B.centre_x(), B.top - G, B.centre_x(), B.top - gy);
    draw_arrow_shaft(B.centre_x(), B.bottom + gy, B.centre_x(), Y);
    draw_arrow(B.centre_x(), Y, 3 * W + 3 * W / 4, Y);
  }
  std::string caption;
  funding_caption(caption, k, f.portrait);
  if (f.portrait) {
    // Upright the caption stands under the plan's box, left of its shaft
    // down to the boxes: in a large font its first line once ran across
    // both. It steps down, about its own centre, until it keeps clear.
    const int l = 4 * W - 5 * gx / 8, r = 6 * W - 5 * gx / 8, b = B.top - gy / 4;
    const int clear_right = Pc - gx / 4, centre = (l + r) / 2;
    const auto crowded = [&] {
      diag_label_font();
      return !diagram_text_fits(caption.c_str(), 2 * centre - clear_right, 0, clear_right, b, BOTTOM_CENTRED) ||
             diagram_label_too_tall(caption.c_str(), l, plan.bottom + gy / 4, r, b, BOTTOM_CENTRED);
    };
    if (centre >= clear_right || !crowded()) {
      text(caption, l, Hr / 2, r, b, BOTTOM_CENTRED);
    } else {
      draw_diagram_texts_fitting(crowded, [&] {
        diag_label_font();
        text(caption, l, Hr / 2, r, b, BOTTOM_CENTRED);
      });
      diag_label_font();
    }
  } else if (twin)
    text(caption, 6 * W, f.H / 2, 7 * W, B.top - 2 * gy - gy / 4, BOTTOM_CENTRED);
  else
    text(caption, 6 * W, B.top - Hr / 2 - 4 * gy, 7 * W, B.top - 4 * gy - gy / 4, BOTTOM_CENTRED);

  if (kept_or_sold(k)) return;
  // The part of the payments spent, when there is one to show.
  double spend = 0;
  bool spends = false;
  if (bldlist->spend_flag[k]) {
    spend = present_value_of(k, yr_spent);
    spends = true;
  } else if (bldlist->reinvest_flag == REINVEST_NONE || bldlist->reinvest_flag == REINVEST_TAX_SAVINGS) {
    spend = present_value_of(k, yr_after_tax);
    spends = true;
  }
  const int left = f.portrait ? f.Wd - W : f.Wp - W, right = f.portrait ? f.Wd : f.Wp;
  int top = 2 * Hr + Hr / 2 - 2 * gy, bottom = 3 * Hr - 2 * gy;
  if (!f.portrait && !twin) top += gy / 2, bottom += gy / 2;
  // Its amount's two lines under it end inside a turned page's drawing: in
  // a large font they once reached the footer right under it. (Upright, the
  // panel stands under the drawing.)
  if (f.numbers && !f.portrait) {
    const int below = bottom + inches_to_diagram_y(1.0 / 16) + lines_to_diagram_y(2) - f.g.drawing_height;
    if (below > 0) top -= below, bottom -= below;
  }
  box S;
  const bool spend_text = spends && spend != 0;
  if (spend_text) {
    const std::string words =
        f.numbers ? "Portion of\npayments\nto spend\n" + diagram_money(spend) : "Spend\nportion of\npayments";
    const int words_top = f.portrait || !twin ? Hr + 3 * Hr / 4 : f.H + gy;
    const int words_bottom = f.portrait ? 2 * Hr : twin ? f.H + f.H / 2 + gy : 2 * Hr + Hr / 4;
    const int placed = f.portrait ? TOP_CENTRED : CENTRED;
    // The words end over the arrow down to the organization with room for
    // its head: in a large font they are set a step smaller where they
    // would reach it (the head once stood on the amount). Centred under a
    // plan at a turned drawing's right edge, they also ran past it: whatever
    // else, they step down until they end inside it.
    const auto reaching = [&] {
      return diagram_text_bottom(words.c_str(), plan.left, words_top, plan.right, words_bottom, placed) > top - 2 * gy;
    };
    const auto past_edge = [&] {
      diag_label_font();
      return past_right_edge(f, words, plan.left, plan.right);
    };
    const auto crowded = [&] {
      if (past_edge()) return true;
      diag_label_font();
      return reaching();
    };
    const auto write_words = [&] {
      diag_label_font();
      S = text(words, plan.left, words_top, plan.right, words_bottom, placed);
    };
    if (!reaching() && !past_right_edge(f, words, plan.left, plan.right)) {
      S = text(words, plan.left, words_top, plan.right, words_bottom, placed);
    } else {
      if (diagram_texts_fit_when_smallest(crowded))
        draw_diagram_texts_fitting(crowded, write_words);
      else
        draw_diagram_texts_fitting(past_edge, write_words);
      diag_label_font();
    }
    draw_arrow_shaft(Pc, B.top - (!f.portrait && !twin ? 5 * gy : 3 * gy), Pc, S.top - gy);
  }
  const box O = picture(ORGANIZATION, left, top, right, bottom, diagram_organization_name(), "", 5, 3, f.numbers,
                        diagram_money(organization_share(k)) + "\n(" + std::to_string(projection_years()) + " years)");
  if (spend_text)
    draw_arrow(Pc, std::min(S.bottom + gy, O.top - gy - gy / 2), Pc, O.top - gy);
  else
    draw_arrow(Pc, plan.bottom + gy, Pc, O.top - gy);
}

// ---- the survivor's panels

void survivor_panel(const frame& f, int k, bool replacement) {
  const std::string org = diagram_organization_name();
  const bool trust = bldlist->second_estate > 0;
  const std::string trust_sentence = trust ? "You are also a beneficiary of an irrevocable family trust.  " : "";
  const char letter = letter_of(k);
  if (f.numbers) {
    if (replacement && !f.portrait) return;
    std::string today = today_text(k);
    if (replacement && insured(k))
      today += "\nYou purchase a " + diagram_money(bldlist->death_benefit[k]) + " life insurance policy.";
    std::string first = cost_and_tax(ev::first_death_costs_plan(k), ev::first_death_tax_plan(k), first_death(), ".  ");
    if (ev::family_total_will() < ev::family_total_plan(k))
      first += "\nIncreased benefit vs. simple will of " + diagram_money(benefit(k)) + ".";
    add_left_out_of_family(first, k);
    const std::string pairs[6] = {"Today", today, year_heading(first_death()), first, "", ""};
    results_panel(pairs, f.band_left(), f.band_top());
    return;
  }
  std::string texts[3];
  if (replacement) {
    if (!f.portrait) return;
    if (kept_or_sold(k)) {
      texts[0] = "You " + keep_or_sell(k) + " the property you might otherwise give away.  " + trust_sentence +
                 " In addition, you use income from the property to " + purpose(k) + " for your family.";
    } else {
      std::string sources;
      funding_sources_phrase(sources, k);
      texts[0] = "You transfer property to " + vehicle(k, f.page_id, false) + " today, which makes " + payment_kind(k) +
                 " payments each year " + term_words(k) + "to you or anyone you name.  " + flexible_note(k) +
                 trust_sentence + "To replace your gift assets for your family, you use some or all of the " + sources +
                 "from the gift to " + purpose(k) + ".";
    }
    std::string passing;
    if (trust && insured(k))
      passing = "The remaining principal in the irrevocable family trust and the life insurance proceeds pass "
                "tax-free to your family at the same time.";
    else if (trust)
      passing = "The remaining principal in the irrevocable family trust passes tax-free to your family at the same "
                "time.";
    else if (insured(k))
      passing = "The life insurance proceeds pass tax-free to your family at the same time.";
    texts[1] = std::string(letter == 'q' ? "You leave the rest of your estate to your family.  "
                                         : "You leave your entire estate to your family.  ") +
               passing + "  " + distribution_sentence(k);
  } else {
    if (kept_or_sold(k)) {
      texts[0] = "You " + keep_or_sell(k) + " the property you might otherwise give away.  " + trust_sentence +
                 "You maintain your estate as long as you live.";
    } else {
      if (letter == 'q')
        texts[0] = "You create a bequest to " + org + " in your will or living trust.  ";
      else if (letter == 'r')
        texts[0] = std::string("You deed your ") + (home(k) ? "home" : "farm") + " to " + org +
                   " today, and keep the right to " + (home(k) ? "live in your home" : "use your farm") +
                   " for life or a term of years.  ";
      else
        texts[0] = "You transfer property to " + vehicle(k, f.page_id, true) + " today, which makes " +
                   payment_kind(k) + " payments each year " + term_words(k) + "to you or anyone you name.  " +
                   flexible_note(k);
      texts[0] += trust_sentence + "You maintain the balance of your estate as long as you live.";
    }
    texts[1] = letter == 'q' ? "You leave the rest of your estate to your family.  "
                             : "You leave your entire estate to your family.  ";
    if (bldlist->second_estate != 0)
      texts[1] += "The remaining principal in the family trust passes tax-free to your family at the same time.  ";
    texts[1] += distribution_sentence(k);
  }
  how_it_works_panel("How it works", texts, f.band_left(), f.band_top());
}

// ---- the two-estate panels (married couple and single person with an heir)

void two_estate_panel(const frame& f, int k) {
  const bool single = bldlist->estate_type == ESTATE_SINGLE_PERSON;
  const bool credit = ev::shelter_trust_plan(k) > 0;
  const std::string org = diagram_organization_name();
  const char letter = letter_of(k);
  if (f.numbers) {
    std::string today;
    if (single) {
      today = today_text(k) + "\nYour heir's estate is worth " + diagram_money(bldlist->second_estate) + ".";
    } else if (kept_or_sold(k)) {
      today = "Total estate of " + diagram_money(bldlist->first_estate + bldlist->second_estate) + ".";
    } else {
      today = "Total estate after gift of " + diagram_money(ev::estate_after_gift(k) + ev::second_after_gift(k)) +
              " (" + diagram_money(bldlist->first_estate + bldlist->second_estate) + " total assets - " +
              diagram_money(ev::gross_principal(k)) + " gift + " + diagram_money(ev::tax_savings(k)) +
              " income tax savings).";
    }
    const std::string first =
        cost_and_tax(ev::first_death_costs_plan(k), ev::first_death_tax_plan(k), first_death(), ".");
    std::string second = cost_and_tax(ev::second_costs_plan(k), ev::second_tax_plan(k), second_death(), ".  ");
    if (benefit(k) > 0) second += "\nIncreased benefit vs. simple will of " + diagram_money(benefit(k)) + ".";
    add_left_out_of_family(second, k);
    const std::string pairs[6] = {"Today", today, year_heading(first_death()), first, year_heading(second_death()),
                                  second};
    results_panel(pairs, f.band_left(), f.band_top());
    return;
  }
  const std::string you_and = single ? "You and your heir (" + first_relative() + ") " : "You and your spouse ";
  std::string texts[3];
  if (kept_or_sold(k)) {
    texts[0] =
        "You " + keep_or_sell(k) + " the property you might otherwise give away.  " + you_and + "maintain your " +
        (single ? "separate " : "") + "estates" +
        (single ? ""
                : std::string(", including the ") + (letter == 'k' ? "kept" : "sold and reinvested") + " property,") +
        " as long as you both are living.";
  } else {
    if (letter == 'q') {
      texts[0] = "You create a bequest to " + org + " in your will or living trust.  ";
    } else if (letter == 'r') {
      texts[0] = std::string("You deed your ") + (home(k) ? "home" : "farm") + " to " + org +
                 " today, and keep the right to " + (home(k) ? "live in your home" : "use your farm") +
                 " for life or a term of years.  ";
    } else {
      texts[0] = std::string("You transfer ") + (single ? "assets" : "property") + " to " +
                 vehicle(k, f.page_id, true) + " today, which makes " + payment_kind(k) +
                 " payments each year to you or anyone you name.  " + flexible_note(k);
    }
    texts[0] += you_and + "maintain your remaining estates as long as you both are living.";
  }
  texts[1] = std::string(letter == 'q' ? "You leave everything else to " : "You leave everything to ") +
             (single   ? "an irrevocable trust"
              : credit ? "a credit trust and marital trust"
                       : "a marital trust") +
             " for your " + (single ? "heir." : "spouse.");
  if (single)
    texts[2] = "The remaining trust principal and your heir's own estate pass at the same time to the same ultimate "
               "heirs (" +
               second_relative() + ").  ";
  else if (credit)
    texts[2] = "Your spouse leaves everything to family members or other heirs.  The credit trust and marital trust "
               "principals pass to the same heirs.  ";
  else
    texts[2] = "Your spouse leaves everything to family members or other heirs.  The marital trust principal passes "
               "to the same heirs.  ";
  texts[2] += distribution_sentence(k);
  how_it_works_panel("How it works", texts, f.band_left(), f.band_top());
}

// ---- the two-estate diagram and its wealth-replacement twin

std::int16_t two_estate(std::int16_t page_id, std::int16_t slot, std::int16_t mode, bool twin) {
  const int k = slot;
  if (!valid(k) || !valid_page(page_id)) return 0;
  frame f = begin_frame(page_id, diagram_title(k), 3, mode);
  const int W = f.W, H = f.H, gx = f.gx, gy = f.gy;
  const bool single = bldlist->estate_type == ESTATE_SINGLE_PERSON, numbers = f.numbers;
  const bool credit = !single && ev::shelter_trust_plan(k) > 0;
  const int n = projection_years(), d1 = first_death(), d2 = second_death();
  const int T = twin && f.portrait ? W / 4 + 4 * W : 3 * W / 4 + 4 * W;
  const int w = f.portrait ? W - gx : W;  // the column of items 1 to 11
  // In a large font a band's heading reached the trusts' boxes under it and
  // the head of the arrow down into the last band beside it: the headings
  // keep clear of what stands at the left, where the bands' items will be.
  const diagram_rect down_left =
      diagram_element_box(part("ArwTL.wmf"), w - gx, 5 * H / 8, 2 * w - gx, H + H / 4 - gy, "", "", 0, 3);
  const diagram_rect into_last = diagram_element_box(part("ArwLB.wmf"), down_left.left, H + 3 * H / 4 + gy,
                                                     down_left.right, 2 * H + 3 * H / 8, "", "", 0, 2);
  const diagram_rect first_trust =
      credit ? diagram_element_box(TEXT_BOX, twin ? down_left.left - w / 2 : gx, H + H / 4, down_left.left - gx / 8,
                                   H + 3 * H / 4, "Credit\nTrust", "", 14, 3)
             : diagram_rect{down_left.left - w / 2, H + H / 4, down_left.left + w / 2, H + 3 * H / 4};
  time_cells(f, T, H, 3, {down_left, into_last, first_trust});
  const box AL = part_element("ArwTL.wmf", w - gx, 5 * H / 8, 2 * w - gx, H + H / 4 - gy, 3);
  const box AR = part_element("ArwTR.wmf", 3 * w + w / 2 - gx, 5 * H / 8, 4 * w + w / 2 - gx, H + H / 4 - gy, 2);
  part_element("ArwLB.wmf", AL.left, H + 3 * H / 4 + gy, AL.right, 2 * H + 3 * H / 8, 2);
  part_element("ArwRB.wmf", AR.left, H + 3 * H / 4 + gy, AR.right, 2 * H + 3 * H / 8, 3);
  const std::string property = numbers ? "Property " + diagram_money(ev::gross_principal(k)) : "Property";
  // The gift's value over the arrow into the plan stands between the
  // frame's top and the arrow over the two: where even its smallest size is
  // taller than that room (turned, in a large font), the two stand as little
  // lower as gives it the room, by no more than the replacement twin's
  // always do (their amounts then end at the band's foot).
  const auto label_too_tall = [&](int lowered) {
    const int room_bottom = H / 4 + lowered - gy - gy / 4;
    return !diagram_texts_fit_when_smallest([&] {
      diag_label_font();
      return taller_than_room(property, 0, 0, T, room_bottom);
    });
  };
  int lower = twin ? gy : 0;
  if (!twin) {
    // Measured only: the page sees no font chosen.
    platform::Surface* const surface = drawing.draw;
    drawing.draw = nullptr;
    if (label_too_tall(0)) {
      const int step = std::max(1, gy / 8);
      for (lower = step; lower < gy && label_too_tall(lower);) lower += step;
    }
    diag_label_font();
    drawing.draw = surface;
  }
  const int p2_kind = single ? BENEFICIARY : SPOUSE_B, p2_style = single ? 7 : 9;
  const std::string p2_caption = single ? first_relative() : label_spouse_b();
  const std::string p1_caption = single ? label_donor() : label_spouse_a();
  const std::string p1_amount = diagram_money(ev::estate_after_gift(k)),
                    p2_amount = diagram_money(ev::second_after_gift(k));
  // The two stand closer than a column apart.
  const element_place p1 = place(single ? DONOR : SPOUSE_A, 2 * w, H / 4 + lower, 2 * w + w / 2, 3 * H / 4 + lower,
                                 p1_caption, single ? 6 : 8, numbers ? &p1_amount : nullptr);
  const element_place p2 = place(p2_kind, 2 * w + w / 2, H / 4 + lower, 3 * w + w / 2, 3 * H / 4 + lower, p2_caption,
                                 p2_style, numbers ? &p2_amount : nullptr);
  // Their names keep clear of the stems of the arrows beside them (at the
  // middle of their pictures, an eighth of a picture wide).
  const int stems_left = AL.centre_x() + (AL.right - AL.left) / 16;
  const int stems_right = AR.centre_x() - (AR.right - AR.left) / 16;
  box P1, P2;
  draw_side_by_side(p1, p2, stems_left, stems_right, [&](const element_place& e, bool left) {
    (left ? P1 : P2) = picture(e.kind, e.left, e.top, e.right, e.bottom, "", e.caption, e.style, e.flags, numbers,
                               e.below != nullptr ? e.below : "");
  });
  const int fx = (P1.left + P2.right) / 2;
  const box F =
      picture(FAMILY, fx, 2 * H + H / 4, fx, 2 * H + 3 * H / 4, "", single ? second_relative() : label_family(), 10, 38,
              numbers, diagram_money(discounted(ev::family_total_plan(k), d2)));
  const int trust_top = H + H / 4, trust_bottom = H + 3 * H / 4;
  box trust;
  if (credit) {
    const int credit_left = twin ? AL.left - w / 2 : gx, marital_right = twin ? AL.left + w / 2 : 2 * w;
    element(TEXT_BOX, credit_left, trust_top, AL.left - gx / 8, trust_bottom, "Credit\nTrust",
            numbers ? diagram_money(discounted(ev::shelter_trust_plan(k), d1)) : "", 14, 3);
    trust = element(TEXT_BOX, AL.left + gx / 4, trust_top, marital_right, trust_bottom, "Marital\nTrust",
                    numbers ? diagram_money(discounted(ev::marital_trust_plan(k), d1)) : "", 15, 2);
  } else {
    trust = element(
        TEXT_BOX, AL.left - w / 2, trust_top, AL.left + w / 2, trust_bottom, single ? "Trust" : "Marital\nTrust",
        numbers ? diagram_money(discounted(single ? ev::shelter_trust_plan(k) : ev::marital_trust_plan(k), d1)) : "",
        single && twin ? 16 : 15, 6);
  }
  std::string income;
  if (single)
    income = "Trust can\nprovide income\nto " + first_relative();
  else
    income = std::string(credit || (twin && !numbers) ? "Trusts" : "Trust") + " can\nprovide income\nto spouse";
  // The survivor's own estate at the first death, in today's dollars like
  // every other amount of that band.
  const std::string survivor_amount = diagram_money(discounted(ev::survivor_assets_plan(k), d1));
  const element_place survivor = place(p2_kind, AR.right, trust_top, AR.right, trust_bottom, p2_caption, p2_style,
                                       numbers ? &survivor_amount : nullptr);
  // The label keeps to its column and the survivor's name clear of it: a
  // large font or a long name sets both a step smaller, where they would
  // run into each other.
  const int said_left = 2 * w + w / 2, said_right = 3 * w + w / 2;
  box P2b;
  draw_diagram_texts_fitting(
      [&] {
        diag_label_font();
        return !diagram_text_fits(income.c_str(), said_left, trust_top, said_right, trust_bottom, CENTRED) ||
               element_texts_outside(survivor, said_right, std::numeric_limits<int>::max());
      },
      [&] {
        diag_label_font();
        const box I = text(income, said_left, trust_top, said_right, trust_bottom, CENTRED);
        part_element("ArwLRD.wmf", trust.right + gx, trust.middle_y() - 3 * gy / 4, I.left - gx,
                     trust.middle_y() + 3 * gy / 4, 67);
        P2b = picture(p2_kind, AR.right, trust_top, AR.right, trust_bottom, "", p2_caption, p2_style, 38, numbers,
                      survivor_amount);
      });
  diag_label_font();

  if (twin) {
    std::string caption;
    plan_type_caption(page_id, k, caption);
    const box plan = f.portrait ? element(TEXT_BOX, W / 2 + 5 * W, 0, f.Wd, H / 2, caption, "", 13, 3)
                                : element(TEXT_BOX, 8 * W, 0, f.Wp, H / 2, caption, "", 13, 3);
    const int x0 = single ? P1.centre_x() : (P2.left + P1.right) / 2;
    draw_arrow_shaft(x0, single ? P1.top - gy / 2 : P2.top, x0, plan.middle_y());
    draw_arrow(x0, plan.middle_y(), plan.left - gx, plan.middle_y());
    if (f.portrait)
      label_over_arrow(property, 3 * W, 0, 4 * W, plan.middle_y() - gy / 4);
    else
      label_over_arrow(property, 5 * W, 0, 6 * W, plan.middle_y() - gy / 4);
    replacement_pieces(f, k, true, plan);
    if (f.portrait) {
      if (numbers) {
        if (single)
          heir_replacement_results(f.band_left(), f.band_top(), graph_area_width, picture_panel_bottom(), k);
        else
          couple_replacement_results(f.band_left(), f.band_top(), graph_area_width, picture_panel_bottom(), k);
      } else {
        if (single)
          heir_replacement_how_it_works(f.band_left(), f.band_top(), graph_area_width, picture_panel_bottom(), k,
                                        page_id);
        else
          couple_replacement_how_it_works(f.band_left(), f.band_top(), graph_area_width, picture_panel_bottom(), k,
                                          page_id);
      }
    }
    return end_frame(f);
  }

  const box plan = element(TEXT_BOX, 5 * W, 0, 6 * W, H / 2, plan_caption(page_id, k), "", 13, 6);
  const int Pc = plan.centre_x();
  const int x0 = single ? P1.centre_x() : (P2.left + P1.right) / 2, t0 = single ? P1.top : P2.top;
  draw_arrow_shaft(x0, t0 - gy / 2, x0, t0 - gy);
  draw_arrow(x0, t0 - gy, plan.left - gx, t0 - gy);
  label_over_arrow(property, x0, 0, T, t0 - gy - gy / 4);
  const bool charitable = !kept_or_sold(k);
  const int c1 = numbers && charitable ? gy : 0, c3 = numbers && charitable ? 3 * gy : 0;
  int yb;
  if (n == d1)
    yb = P2b.top;
  else if (n == d2)
    yb = F.top - c1;
  else if (n > d2)
    yb = 2 * H + H / 2 - c3;
  else if (n > d1 && n < d2)
    yb = P2b.bottom - gy;
  else if (n < d1)
    yb = H;
  else
    yb = H + H / 4;
  const char letter = letter_of(k);
  std::string words;
  if (letter == 'q')
    words = "Revise at\nany time";
  else if (letter == 'r')
    words = home(k) ? "\nLive in\nthe home" : "\nUse of\nthe farm";
  else
    words = payments_text(k, numbers, "Payments to you\nor others");
  const box O = charitable
                    ? picture(ORGANIZATION, 5 * W, yb, 6 * W, yb + H / 2, "", diagram_organization_name(), 5, 6,
                              numbers, diagram_money(organization_share(k)) + "\n(" + std::to_string(n) + " years)")
                    : box{};
  // The words stand between the plan and the organization with the arrow
  // from one to the other: where the organization stands close under the
  // plan (a projection ending before the first death), they are set a step
  // smaller to leave the arrow's head room under them. Where no smaller
  // size leaves it, they keep their size and the arrow's pieces that would
  // cross them are left out.
  // In a large font the words ran past the right margin:
  // whatever else, they step down until they end inside it.
  const auto past_edge = [&] {
    diag_label_font();
    return past_right_edge(f, words, 5 * W, 6 * W);
  };
  const auto crowded = [&] {
    if (past_edge()) return true;
    if (!charitable) return false;
    const int bottom = diagram_text_bottom(words.c_str(), 5 * W, H / 2, 6 * W, yb, CENTRED);
    return bottom > O.top - 2 * gy || H / 2 + yb - bottom < plan.bottom + gy / 2;
  };
  box pay;
  const auto write_words = [&] {
    diag_label_font();
    pay = text(words, 5 * W, H / 2, 6 * W, yb, CENTRED);
  };
  if (diagram_texts_fit_when_smallest(crowded))
    draw_diagram_texts_fitting(crowded, write_words);
  else
    draw_diagram_texts_fitting(past_edge, write_words);
  diag_label_font();
  if (pay.top - gy >= plan.bottom + gy) draw_arrow_shaft(Pc, plan.bottom + gy, Pc, pay.top - gy);
  if (!charitable) {
    draw_arrow_shaft(Pc, pay.bottom + gy, Pc, yb + H / 4);
    draw_arrow(Pc, yb + H / 4, P2b.right + gx, yb + H / 4);
  } else if (pay.bottom + gy / 4 <= O.top - gy - gy / 2) {
    draw_arrow(Pc, std::min(pay.bottom + gy, O.top - gy - gy / 2), Pc, O.top - gy);
  }
  two_estate_panel(f, k);
  return end_frame(f);
}

}  // namespace

// ---- the survivor's estate

std::int16_t estate_plan_diagram(std::int16_t page_id, std::int16_t slot, std::int16_t mode) {
  const int k = slot;
  if (!valid(k) || !valid_page(page_id)) return 0;
  frame f = begin_frame(page_id, diagram_title(k), 6, mode);
  const int W = f.W, H = f.H, gx = f.gx, gy = f.gy;
  const bool numbers = f.numbers, replacement = replaces_wealth(k);
  const bool trust = bldlist->second_estate != 0;
  const int n = projection_years(), d1 = first_death();
  const int T = replacement && f.portrait ? 4 * W : W / 2 + 4 * W;
  time_cells(f, T, 3 * H, 2);
  int xa, xb;
  if (!trust) {
    xa = T / 2 - W / 2;
    xb = T / 2 + W / 2;
  } else if (f.portrait) {
    xa = W / 4 + 2 * W;
    xb = 3 * W + W / 4;
  } else {
    xa = 3 * W / 8 + 2 * W;
    xb = 3 * W + 3 * W / 8;
  }
  if (trust)
    element(TEXT_BOX, W / 2, H, W + W / 2, 2 * H, "Family\nTrust",
            numbers ? diagram_money(ev::second_after_gift(k)) : "", 17, 6);
  const box donor =
      picture(DONOR, xa, H, xb, 2 * H, "", label_donor(), 6, 38, numbers, diagram_money(bldlist->first_estate));
  const box family = picture(FAMILY, xa, 4 * H + H / 2, xb, 5 * H + H / 2, "", label_family(), 10, 38, numbers,
                             diagram_money(discounted(ev::family_total_plan(k), d1)));
  part_element("ArwTB2.wmf", family.centre_x(), 2 * H + H / 2, family.centre_x(), family.top - gy, 6);
  if (trust) part_element("ArwLTBR.wmf", W - gx / 2, 2 * H + H / 2, xa, 4 * H + 3 * H / 4, 0);
  const int donor_middle = (H + 2 * H) / 2;

  if (!replacement) {
    const bool charitable = !kept_or_sold(k);
    const int c1 = numbers && charitable ? gy : 0, c3 = numbers && charitable ? 3 * gy : 0;
    int yb;
    if (n == d1)
      yb = family.top - c1;
    else if (d1 < n)
      yb = 5 * H - c3;
    else
      yb = family.top - H;
    const char letter = letter_of(k);
    std::string words;
    if (letter == 'q')
      words = "Revise at\nany time";
    else if (letter == 'r')
      words = home(k) ? "Live in\nthe home\n" : "Use of\nthe farm\n";
    else
      words = payments_text(k, numbers, "Payments to you\nor others\n") + (numbers ? "\n" : "");
    // In a large font the words ran past the right margin:
    // they step down until they end inside it.
    box pay;
    draw_diagram_texts_fitting(
        [&] {
          diag_label_font();
          return past_right_edge(f, words, 5 * W, 6 * W);
        },
        [&] {
          diag_label_font();
          pay = text(words, 5 * W, 2 * H, 6 * W, yb, CENTRED);
        });
    diag_label_font();
    const box plan = element(TEXT_BOX, 5 * W, H, 6 * W, 2 * H, plan_caption(page_id, k), "", 13, 6);
    draw_arrow(donor.right + gx, donor_middle, plan.left - gx, donor_middle);
    label_over_arrow(numbers ? "Property\n" + diagram_money(ev::gross_principal(k)) : "Property", W / 2 + 3 * W, H,
                     W / 2 + 4 * W, donor_middle - gy / 4);
    const int x = W / 2 + 5 * W;
    draw_arrow_shaft(x, plan.bottom + gy, x, pay.top - gy);
    if (!charitable) {
      const int y = n < d1 ? family.top - gy : yb + H / 2;
      draw_arrow_shaft(x, pay.bottom + gy, x, y);
      draw_arrow(x, y, (family.right + T) / 2, y);
    } else {
      const box O = picture(ORGANIZATION, 5 * W, yb, 6 * W, yb + H, "", diagram_organization_name(), 5, 6, numbers,
                            diagram_money(organization_share(k)) + "\n(" + std::to_string(n) + " years) ");
      draw_arrow(x, pay.bottom + gy / 8, x, O.top - gy);
    }
  } else {
    const box plan = f.portrait ? element(TEXT_BOX, f.Wd - W, 0, f.Wd, H, plan_caption(page_id, k), "", 13, 3)
                                : element(TEXT_BOX, f.Wp - W, H, f.Wp, 2 * H, plan_caption(page_id, k), "", 13, 3);
    if (f.portrait) {
      draw_arrow_shaft(donor.centre_x(), donor.top - gy / 2, donor.centre_x(), plan.middle_y());
      draw_arrow(donor.centre_x(), plan.middle_y(), plan.left - gx, plan.middle_y());
    } else {
      draw_arrow(donor.right + gx, plan.middle_y(), plan.left - gx, plan.middle_y());
    }
    const std::string property = numbers ? "Property " + diagram_money(ev::gross_principal(k)) : "Property";
    if (f.portrait)
      label_over_arrow(property, donor.centre_x(), 0, T, plan.middle_y() - gy / 4);
    else
      label_over_arrow(property, 5 * W, plan.top, 6 * W, plan.middle_y() - gy / 4);
    replacement_pieces(f, k, false, plan);
  }
  survivor_panel(f, k, replacement);
  return end_frame(f);
}

std::int16_t two_estate_plan_diagram(std::int16_t page_id, std::int16_t slot, std::int16_t mode) {
  return two_estate(page_id, slot, mode, false);
}

std::int16_t two_estate_replacement_diagram(std::int16_t page_id, std::int16_t slot, std::int16_t mode) {
  return two_estate(page_id, slot, mode, true);
}

// ---- the testamentary plan

void append_bequest_distribution(std::string& text, int slot) { text += distribution_sentence(slot); }

std::int16_t bequest_to_charity_diagram(std::int16_t page_id, std::int16_t slot, std::int16_t mode) {
  const int k = slot;
  if (!valid(k) || !valid_page(page_id)) return 0;
  const char letter = letter_of(k);
  const std::string title = letter == 'b'   ? "Bequest to Bargain Sale"
                            : letter == 'q' ? "Bequest to Charity"
                                            : "Bequest to Charitable Plan";
  frame f = begin_frame(page_id, title, 3, mode);
  const int W = f.W, H = f.H, gx = f.gx, gy = f.gy;
  const bool numbers = f.numbers;
  const bool plan_kept = letter != 'q' && letter != 'o' && letter != 'b';  // a plan that pays over years
  const bool retirement = bldlist->plan_type == PLAN_TESTAMENTARY_IRD;
  const int n = projection_years();
  const int T = W / 2 + 4 * W;
  const std::string org = diagram_organization_name();

  const int cells = plan_kept ? 3 : 2;
  for (int i = 0; i < cells; ++i) {
    if (numbers) {
      std::string heading;
      if (i == 0)
        heading = "Estate Value";
      else if (config_header->calendar_years)
        heading = std::to_string(i == 1 ? bldlist->yr : bldlist->endyr);
      else
        heading = "Year " + std::to_string(i == 1 ? 0 : n);
      draw_framed_text_cell(0, i * H, T, (i + 1) * H, gx, gy, heading.c_str());
    } else {
      draw_framed_icon_cell(0, i * H, T, (i + 1) * H, gx, gy,
                            part(i == 0   ? "One.wmf"
                                 : i == 1 ? "Two.wmf"
                                          : "Three.wmf"));
    }
  }
  const double total_estate = ev::total_estate(k), net_remaining = ev::net_remaining_estate(k);
  label_in_room(numbers ? "Donor estate\n" + diagram_money(total_estate) : "Donor estate", W, 0, 3 * W + W / 2, H / 4);
  const box RE = element(TEXT_BOX, W + W / 2, H / 4, 2 * W + W / 4 - gx / 4, 3 * H / 4, "Remaining\nEstate",
                         numbers ? diagram_money(total_estate - ev::net_principal(k)) : "", 19, 35);
  const std::string property_word = retirement ? (newlist->retirement_plan ? "Retirement\nPlan" : "IRD") : "Property";
  const box PR = element(TEXT_BOX, 2 * W + W / 4 + gx / 4, H / 4, 3 * W + W / 4, 3 * H / 4, property_word,
                         numbers ? diagram_money(ev::net_principal(k)) : "", 18, 34);
  const int PRc = PR.centre_x();
  draw_arrow_shaft(PRc, PR.bottom + gy / 2, PRc, H + H / 8);
  draw_arrow(PRc, H + H / 8, 5 * W - gx, H + H / 8);
  const box F = picture(FAMILY, RE.left, H + H / 4, RE.right, H + 3 * H / 4, "", label_family(), 10, 38, numbers,
                        diagram_money(net_remaining));
  part_element("ArwTB.wmf", RE.centre_x(), RE.bottom + gy / 2, RE.centre_x(), F.top - gy, 6);
  const std::string share = diagram_money(organization_share(k));
  if (!plan_kept) {
    picture(ORGANIZATION, 5 * W, 7 * H / 8, 6 * W, H + 3 * H / 8, "", org, 5, 6, numbers, share);
  } else {
    picture(FAMILY, PRc - W / 2, 2 * H + H / 4, PRc + W / 2, 2 * H + 3 * H / 4, "", label_family(), 10, 38, numbers,
            diagram_money(payments_value(k)));
    std::string caption;
    plan_type_caption(page_id, k, caption);
    const box P = element(TEXT_BOX, 5 * W, 7 * H / 8, 6 * W, H + 3 * H / 8, caption, "", 13, 6);
    std::string words;
    if (letter == 'r')
      words = home(k) ? "Live in\nthe home" : "Use of\nthe farm";
    else
      words = payments_text(k, numbers, "Payments to\nothers");
    // The words stand between the plan and the organization, leaving room
    // for the arrow's head over it: in a large font they are set a step
    // smaller where they would reach it (the head once stood on the amount).
    const int organization_top = 2 * H + H / 4;
    const auto reaching = [&] {
      return diagram_text_bottom(words.c_str(), 5 * W, H + 3 * H / 4, 6 * W, H + 7 * H / 8, CENTRED) >
             organization_top - 2 * gy;
    };
    box PT;
    const auto write_words = [&] { PT = text(words, 5 * W, H + 3 * H / 4, 6 * W, H + 7 * H / 8, CENTRED); };
    if (!reaching()) {
      write_words();
    } else {
      draw_diagram_texts_fitting(
          [&] {
            diag_label_font();
            return reaching();
          },
          [&] {
            diag_label_font();
            write_words();
          });
      diag_label_font();
    }
    const box O = picture(ORGANIZATION, 5 * W, 2 * H + H / 4, 6 * W, 2 * H + 3 * H / 4, "", org, 5, 6, numbers,
                          share + "\n(" + std::to_string(n) + " years) ");
    const int Pc = P.centre_x();
    draw_arrow_shaft(Pc, P.bottom + gy / 2, Pc, PT.top - gy / 2);
    draw_arrow(Pc, PT.bottom + gy / 2, Pc, O.top - gy);
    draw_dotted_arrow_shaft(5 * W - gx, H + 7 * H / 8, PRc, H + 7 * H / 8);
    draw_dotted_arrow(PRc, H + 7 * H / 8, PRc, 2 * H + gy);
  }

  const std::string property_name = newlist->retirement_plan ? "retirement plan" : "IRD property";
  if (numbers) {
    const bool state = new44list->state_death_credit != 0;
    std::string estate = "You leave " + diagram_money(net_remaining) + " to your family.  \nEstate taxes of " +
                         diagram_money(ev::estate_taxes(k));
    if (state)
      estate += " (" + diagram_money(testamentary(91, k)) + " federal estate tax + " +
                diagram_money(testamentary(94, k)) + " state death tax)";
    estate += ".";
    std::string principal = "Estate taxes of " + diagram_money(ev::taxes_on_principal(k));
    if (state)
      principal += " (" + diagram_money(testamentary(106, k)) + " federal estate tax + " +
                   diagram_money(testamentary(103, k)) + " state death tax)";
    if (letter == 'q') principal += ".  Income taxes of $0";
    principal += ".  \nEffective tax rate of " + diagram_percent(ev::effective_tax_rate(k) * 100) + ".  ";
    if (ev::tax_savings(k) > 0)
      principal += "\nTax savings vs. bequest to family of " + diagram_money(ev::tax_savings(k)) + ".";
    std::string heading = "Gift plan benefits";
    if (bldlist->pv_rate != 0) heading += " (present value @ " + diagram_percent(bldlist->pv_rate * 100) + ")";
    std::string gift = "Estate tax deduction of " + diagram_money(charitable_deduction(k));
    if (letter == 'q')
      gift += ".  " + org + " receives " + diagram_money(yearly_at(k, yr_value, 0));
    else if (letter == 'r')
      gift += std::string(".  During the term you specified in your will, your designated beneficiary ") +
              (home(k) ? "lives in your home" : "has the use of your farm");
    else
      gift += std::string(".  \nProjected total ") + (before_tax() ? "before-tax" : "after-tax") + " payments of " +
              diagram_money(payments_value(k));
    if (letter != 'q') gift += ".  \n" + org + " projected to receive " + share;
    gift += ".";
    const std::string pairs[6] = {
        "Effect on estate", estate,  "Effect on " + (retirement ? property_name : std::string("principal")),
        principal,          heading, gift};
    results_panel(pairs, f.band_left(), f.band_top());
  } else {
    std::string texts[3];
    if (retirement && letter == 'q') {
      texts[0] = "You designate " + org + " as the recipient at death of all or a portion of your " + property_name +
                 ", saving income taxes and reducing your taxable estate.";
    } else if (retirement) {
      texts[0] = "Your " + property_name + " funds " + (option_is_gift_annuity(k) ? "a gift to " : "") +
                 vehicle(k, page_id, true) + ", saving income taxes and reducing your taxable estate.";
    } else {
      const std::string what = letter == 'q'   ? "your bequest"
                               : letter == 'r' ? (home(k) ? "your home" : "your farm")
                                               : "cash, securities, or other property";
      texts[0] =
          "Your estate transfers " + what + " to " + vehicle(k, page_id, true) + ", reducing your taxable estate.";
    }
    if (letter == 'q') {
      texts[1] = "Your remaining estate passes to your family or other heirs.";
    } else {
      texts[0] += "  Your remaining estate passes to your family or other heirs.";
      if (plan_kept) {
        if (letter == 'r') {
          texts[1] = std::string("During the term you specified in your will, your designated beneficiary ") +
                     (home(k) ? "lives in your home" : "has the use of your farm") + ".";
        } else {
          std::string noun;
          plan_kind_noun(noun, k);
          if (noun.empty()) noun = "plan";
          texts[1] = "During its term, the " + noun + " makes " + payment_kind(k) +
                     " payments each year to family members or others you name.";
          if (letter == 'f') texts[1] += "  The annuitants may elect when to start receiving payments.";
        }
        texts[2] = distribution_sentence(k);
      }
    }
    how_it_works_panel("How it works", texts, f.band_left(), f.band_top());
  }
  return end_frame(f);
}

// ---- the simple will of a single person with an heir

std::int16_t simple_will_heir_diagram(std::int16_t page_id, std::int16_t, std::int16_t mode) {
  if (!valid_page(page_id)) return 0;
  frame f = begin_frame(page_id, "Simple Will", 3, mode);
  const int W = f.W, H = f.H, gx = f.gx, gy = f.gy;
  const bool numbers = f.numbers;
  const int d1 = first_death(), d2 = second_death();
  const double* e = will();
  time_cells(f, 6 * W, H, 3);
  const box P1 = picture(DONOR, 2 * W - gx, H / 4, 3 * W - gx, 3 * H / 4, "", label_donor(), 6, 38, numbers,
                         diagram_money(bldlist->first_estate));
  const box P2 = picture(BENEFICIARY, 3 * W + gx, H / 4, 4 * W + gx, 3 * H / 4, "", first_relative(), 7, 38, numbers,
                         diagram_money(bldlist->second_estate));
  const box P3 = picture(BENEFICIARY, 2 * W + W / 2, H + H / 4, 3 * W + W / 2, H + 3 * H / 4, "", first_relative(), 7,
                         38, numbers, diagram_money(discounted(e[1] + e[0] - e[2] - e[3], d1)));
  const int top = 3 * H / 4 + gy + gy / 2, bottom = H + H / 4 - gy;
  part_element("ArwTBR.wmf", P1.centre_x() + gx, top, P1.centre_x() + gx, bottom, 6);
  part_element("ArwTBL.wmf", P2.centre_x() - gx, top, P2.centre_x() - gx, bottom, 6);
  picture(FAMILY, 2 * W + W / 2, 2 * H + H / 4, 3 * W + W / 2, 2 * H + 3 * H / 4, "", second_relative(), 10, 38,
          numbers, diagram_money(discounted(e[4], d2)));
  part_element("ArwTB.wmf", P3.centre_x(), H + 3 * H / 4 + gy, P3.centre_x(), 2 * H + H / 4 - gy, 6);
  if (numbers) {
    const std::string pairs[6] = {"Today",
                                  "Your estate is worth " + diagram_money(bldlist->first_estate) +
                                      ".  \nYour heir's estate is worth " + diagram_money(bldlist->second_estate) + ".",
                                  year_heading(d1),
                                  cost_and_tax(e[2], e[3], d1, "."),
                                  year_heading(d2),
                                  cost_and_tax(e[6], e[7], d2, ".")};
    results_panel(pairs, f.band_left(), f.band_top());
  } else {
    const std::string texts[3] = {"You and your heir (" + first_relative() +
                                      ") maintain your separate estates as long as you both are living.",
                                  "You leave your entire estate to your heir.",
                                  "Your heir leaves the entire estate to his/her heirs (" + second_relative() + ")."};
    how_it_works_panel("How It Works", texts, f.band_left(), f.band_top());
  }
  return end_frame(f);
}

// ---- the panels of the two-estate wealth-replacement diagram

void heir_replacement_results(int left, int top, int page_width, int bottom, int slot) {
  const int k = slot;
  if (!valid(k)) return;
  std::string today = today_text(k) + "\nYour heir's estate is worth " + diagram_money(bldlist->second_estate) + ".";
  if (insured(k)) today += "  You purchase a " + diagram_money(bldlist->death_benefit[k]) + " life insurance policy.";
  const int d1 = first_death(), d2 = second_death();
  std::string first, second;
  if (bldlist->probate_cost != 0)
    first = "Estate settlement costs of " + diagram_money(discounted(ev::first_death_costs_plan(k), d1)) + ".";
  first += "  Estate taxes of " + diagram_money(discounted(ev::first_death_tax_plan(k), d1)) + ".";
  if (bldlist->probate_cost != 0)
    second = "Estate settlement costs of " + diagram_money(discounted(ev::second_costs_plan(k), d2)) + ".";
  second += "  Estate taxes of " + diagram_money(discounted(ev::second_tax_plan(k), d2)) + ".";
  if (ev::family_total_will() < ev::family_total_plan(k))
    second += "  Increased benefit vs. simple will of " + diagram_money(benefit(k)) + ".";
  add_left_out_of_family(second, k);
  const std::string h1 = year_heading(d1), h2 = year_heading(d2);
  const char* pairs[6] = {"Today", today.c_str(), h1.c_str(), first.c_str(), h2.c_str(), second.c_str()};
  draw_results_panel_above("Results", pairs, 6, left, top, page_width, bottom);
}

void couple_replacement_results(int left, int top, int page_width, int bottom, int slot) {
  const int k = slot;
  if (!valid(k)) return;
  std::string today;
  if (kept_or_sold(k))
    today = "Total estate of " + diagram_money(bldlist->first_estate + bldlist->second_estate) + ".  ";
  else
    today = "Total estate after gift of " + diagram_money(ev::estate_after_gift(k) + ev::second_after_gift(k)) + " (" +
            diagram_money(bldlist->first_estate + bldlist->second_estate) + " total assets - " +
            diagram_money(ev::gross_principal(k)) + " gift + " + diagram_money(ev::tax_savings(k)) +
            " income tax savings).  ";
  if (insured(k)) today += "\nYou purchase a " + diagram_money(bldlist->death_benefit[k]) + " life insurance policy.";
  const int d1 = first_death(), d2 = second_death();
  const std::string first = cost_and_tax(ev::first_death_costs_plan(k), ev::first_death_tax_plan(k), d1, ".");
  std::string second = cost_and_tax(ev::second_costs_plan(k), ev::second_tax_plan(k), d2, ".  ");
  if (benefit(k) > 0) second += "\nIncreased benefit vs. simple will of " + diagram_money(benefit(k)) + ".";
  add_left_out_of_family(second, k);
  const std::string h1 = year_heading(d1), h2 = year_heading(d2);
  const char* pairs[6] = {"Today", today.c_str(), h1.c_str(), first.c_str(), h2.c_str(), second.c_str()};
  draw_results_panel_above("Results", pairs, 6, left, top, page_width, bottom);
}

void heir_replacement_how_it_works(int left, int top, int page_width, int bottom, int slot, int page_id) {
  const int k = slot;
  if (!valid(k)) return;
  std::string texts[3];
  if (kept_or_sold(k)) {
    texts[0] = "You " + keep_or_sell(k) +
               " the property you might otherwise give away.  In addition, you use income "
               "from this property to " +
               purpose(k) + " for your family.  ";
  } else {
    std::string sources;
    funding_sources_phrase(sources, k);
    texts[0] = "You transfer assets to " + vehicle(k, page_id, true) + " today, which makes " + payment_kind(k) +
               " payments each year to you or anyone you name.  " + flexible_note(k) +
               "To replace these assets for your family, you use some or all of your " + sources + "from the gift to " +
               purpose(k) + ".";
  }
  texts[1] = "You leave your entire estate in an irrevocable trust for your heir.";
  texts[2] = std::string("The ") + (insured(k) ? "life insurance proceeds, " : "") +
             "remaining trust principal and your heir's own estate pass to the same ultimate heirs (" +
             second_relative() + ") at the same time.  " + distribution_sentence(k);
  const char* t[3] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str()};
  draw_how_it_works_above("How it works", t, 3, left, top, page_width, bottom);
}

void couple_replacement_how_it_works(int left, int top, int page_width, int bottom, int slot, int page_id) {
  const int k = slot;
  if (!valid(k)) return;
  const bool credit = ev::shelter_trust_plan(k) > 0, insurance = insured(k);
  std::string texts[3];
  if (kept_or_sold(k)) {
    texts[0] = "You " + keep_or_sell(k) +
               " the property you might otherwise give away.  In addition, you use income "
               "from this property to " +
               purpose(k) +
               " for your family.  You and your spouse maintain your estate, "
               "as long as you both are living.";
  } else {
    std::string sources;
    funding_sources_phrase(sources, k);
    texts[0] = "You transfer assets to " + vehicle(k, page_id, true) +
               " today.  To replace these assets for your family, you use some or all of the " + sources +
               "from this gift to " + purpose(k) +
               ".  You and your spouse share your remaining estate as long as you "
               "both are living.";
  }
  texts[1] = credit ? "You leave everything to a credit trust and marital trust for your spouse."
                    : "You leave everything to a marital trust for your spouse.";
  if (credit && insurance)
    texts[2] = "Your spouse's estate, the credit trust principal, the marital trust principal, and the life insurance "
               "proceeds";
  else if (credit)
    texts[2] = "Your spouse's estate, the credit trust principal, and the marital trust principal";
  else if (insurance)
    texts[2] = "Your spouse's estate, the marital trust principal, and the life insurance proceeds";
  else
    texts[2] = "Your spouse's estate and the marital trust principal";
  texts[2] += " pass to family members.";
  if (!kept_or_sold(k)) texts[2] += "  " + distribution_sentence(k);
  const char* t[3] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str()};
  draw_how_it_works_above("How it works", t, 3, left, top, page_width, bottom);
}
