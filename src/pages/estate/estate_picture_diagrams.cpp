/*
 * Draws the estate as pictures: people, boxes and arrows in a grid, under bands for today and the
 * later deaths, with a panel of explanation or of amounts below. The diagram functions share one
 * path: begin_frame opens the page and measures the grid, the drawing helpers of page_frame place
 * the parts, and end_frame closes the page. A nonzero mode adds the amounts and swaps the
 * explanation for a results panel. The amounts come from the shared case records and the
 * estate_values functions. begin_frame changes the shared char_width and end_frame puts it back,
 * so each diagram must leave through end_frame. Later parts are often placed from the extents that
 * earlier ones reported, which fixes the drawing order.
 */
#include "pages/estate/estate_picture_diagrams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "calc/interest.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/diagram/elements.h"
#include "draw/diagram/flow_page.h"
#include "draw/diagram/grid.h"
#include "draw/diagram/page_setup.h"
#include "draw/diagram/text_box.h"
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
// Part kinds of the element drawer (elements.h): the step markers and the
// arrow parts these diagrams use.
enum : int {
  // The first of a run: bands adds the band's index to it, so the second band draws kind 16 and
  // the third kind 17. Those numbers must stay markers in the drawer.
  MARK_ONE = 15,
  ARROW_LB = 18,
  ARROW_LRD = 19,
  ARROW_RB = 20,
  ARROW_TL = 23,
  ARROW_TR = 24,
  ARROW_TB = 28,
  ARROW_TB2 = 29,
  ARROW_LTB = 30,
  ARROW_RTB2 = 31,
  ARROW_LTBR = 38,
};
// Kinds for the same drawer as the parts above, so the numbers of the two lists must not overlap.
enum : int { TEXT_BOX = 1, DONOR = 2, BENEFICIARY = 3, FAMILY = 4, SPOUSE_A = 6, SPOUSE_B = 7 };

// The length is bounded by the field's size, so a name that fills its field without a closing zero
// is still read correctly. Callers pass sizeof of the record's array; a pointer there would give
// the pointer's size and cut the name.
std::string label(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }
std::string donor_label() { return label(new62list->label_donor, sizeof new62list->label_donor); }
std::string spouse_a_label() { return label(new62list->label_spousea, sizeof new62list->label_spousea); }
std::string spouse_b_label() { return label(new62list->label_spouseb, sizeof new62list->label_spouseb); }
std::string family_label() { return label(new62list->label_family, sizeof new62list->label_family); }
// The trust diagram for a single person names its people from these two: the first is the heir,
// the second the ultimate heirs who take the place of the family caption.
std::string first_relative() { return label(bldlist->first_relative, sizeof bldlist->first_relative); }
std::string second_relative() { return label(bldlist->second_relative, sizeof bldlist->second_relative); }

int first_years() { return bldlist->first_years; }
// The second death is counted from today, not from the first death: with 10 and 5 years its band
// and its discounting use 15.
int both_years() { return bldlist->first_years + bldlist->second_years; }
// The rate is held as a fraction, as estate_year_label multiplies it by 100 before showing it.
// Amounts at the first death take first_years, those at the second take both_years; mixing them
// would put two dates in one sum.
double pv(double amount, int years) {
  return discount_value(amount, bldlist->pv_rate, static_cast<std::int16_t>(years));
}

// The extents a drawing call reports back, which may differ from the rectangle asked for. Arrows
// and neighbours are placed from these.
struct box {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// One page of these diagrams: the heading, the scale, the grid and the text
// band; the mode and the amounts shown only in numbers mode.
struct page_frame {
  // W and H are the width and height of a grid cell, gx and gy its gutters, copied from g to keep
  // the coordinate sums short.
  diagram_grid_t g;
  int W = 0, H = 0, gx = 0, gy = 0;
  bool numbers = false, portrait = true;
  // The shared char_width as it stood before the page began; end_frame writes it back.
  double kept_column = 0;

  // Empty outside numbers mode, so a box can pass its amount without testing the mode itself.
  std::string amount(double value) const { return numbers ? diagram_money(value) : std::string(); }

  box element(int kind, int l, int t, int r, int b, const std::string& text, const std::string& caption, int style,
              int flags) const {
    box out;
    draw_diagram_element(kind, l, t, r, b, text.c_str(), caption.c_str(), style, flags, out.left, out.top, out.right,
                         out.bottom);
    return out;
  }
  // A person's picture with the caption; in numbers mode the amount under it.
  struct person_at {
    int kind, l, t, r, b;
    std::string caption;
    int style;
    // Shown in numbers mode only, and not read by place, which takes the amount as ready text so
    // that the caller can own the string.
    double value;
  };
  // The place keeps a pointer into `amount` and is given the caption as a pointer too. Both
  // strings must therefore outlive each use of the place. A null `below` marks a picture without
  // an amount.
  element_place place(const person_at& p, const std::string& amount) const {
    const char* below = numbers ? amount.c_str() : nullptr;
    return element_place{p.kind, p.l, p.t, p.r, p.b, p.caption.c_str(), p.style, 38, below};
  }
  box person(int kind, int l, int t, int r, int b, const std::string& caption, int style, double value) const {
    // A named string, because the place made from it points into it until the drawing returns.
    const std::string amount = diagram_money(value);
    return person(place({kind, l, t, r, b, caption, style, value}, amount));
  }
  box person(const element_place& e) const {
    box out;
    // The choice of drawer rests on `below` alone, so a place can be measured or shifted first and
    // drawn later without knowing the mode.
    if (e.below != nullptr)
      draw_picture_with_caption(e.kind, e.left, e.top, e.right, e.bottom, "", e.caption, e.style, e.flags, out.left,
                                out.top, out.right, out.bottom, e.below);
    else
      draw_diagram_element(e.kind, e.left, e.top, e.right, e.bottom, "", e.caption, e.style, e.flags, out.left, out.top,
                           out.right, out.bottom);
    return out;
  }
  // Two people side by side, `a` at the left: long names in a smaller font,
  // kept inside the room between `room_left` and `room_right` where given.
  void people(const person_at& a, const person_at& b, box& a_box, box& b_box,
              int room_left = std::numeric_limits<int>::min(), int room_right = std::numeric_limits<int>::max()) const {
    // Both texts are made in either mode and stay alive through the whole call; place leaves them
    // out when no numbers are shown. The two boxes are filled from the callback, so they hold the
    // extents of the pictures as drawn, after any shift or smaller font.
    const std::string a_amount = diagram_money(a.value), b_amount = diagram_money(b.value);
    draw_side_by_side(place(a, a_amount), place(b, b_amount), room_left, room_right,
                      [&](const element_place& e, bool left) { (left ? a_box : b_box) = person(e); });
  }
  box part(int kind, int l, int t, int r, int b, int flags) const {
    return element(kind, l, t, r, b, "", "", 0, flags);
  }
  box text(const std::string& words, int l, int t, int r, int b, int flags) const {
    box out;
    draw_diagram_text(words.c_str(), l, t, r, b, flags, out.left, out.top, out.right, out.bottom);
    return out;
  }
  // A label set smaller while taller than its room (under the frame's top,
  // which a large font's label crossed).
  box label(const std::string& words, int l, int t, int r, int b, int flags) const {
    box out;
    draw_diagram_label_fitting(words.c_str(), l, t, r, b, flags, out.left, out.top, out.right, out.bottom);
    return out;
  }
  // The time bands: numbered markers, or the headings in numbers mode.
  // In numbers mode the headings keep clear of `clear_of`, what the bands
  // hold, stepping down together.
  void bands(const char* const headings[], int count, int rows_each,
             const std::vector<diagram_rect>& clear_of = {}) const {
    // Each band covers rows_each grid rows and all six columns. With three rows to a band, the
    // second runs from 3 * H to 6 * H.
    const auto draw_bands = [&] {
      for (int k = 0; k < count; ++k) {
        const int top = k * rows_each * H, bottom = (k + 1) * rows_each * H;
        // The headings are read only in numbers mode, which is why a caller may pass a null list
        // for the markers.
        if (numbers)
          draw_framed_text_cell(0, top, 6 * W, bottom, gx, gy, headings[k]);
        else
          draw_framed_icon_cell(0, top, 6 * W, bottom, gx, gy, MARK_ONE + k);
      }
    };
    // Tests the headings as a group: one that reaches into a kept-clear rectangle is enough to
    // make them all step down, so the bands keep one text size.
    const auto reaching = [&] {
      for (int k = 0; k < count; ++k)
        if (framed_heading_reaches(0, k * rows_each * H, gx, gy, headings[k], clear_of)) return true;
      return false;
    };
    // The order of the tests matters: reaching reads the headings, which may be null without
    // numbers, so the mode is checked first.
    if (!numbers || clear_of.empty() || !reaching()) {
      draw_bands();
      return;
    }
    draw_diagram_texts_fitting(reaching, draw_bands);
    // Chooses the label font again, so that the parts drawn next do not depend on the size at
    // which the headings came to fit.
    diag_label_font();
  }
  void how_it_works(const char* heading, const std::string& a, const std::string& b, const std::string& c) const {
    // Three texts are handed over each time; a diagram with less to say passes an empty string for
    // the rest.
    const char* texts[3] = {a.c_str(), b.c_str(), c.c_str()};
    draw_how_it_works_above(heading, texts, 3, g.band_left, g.band_top, graph_area_width, picture_panel_bottom());
  }
  void results(const std::string pairs[], int count) const {
    // The strings go by turns, a row's heading and then its text, so the count is twice the number
    // of rows: 4 or 6 in these diagrams. The pointers refer to the caller's strings, which must
    // last until the panel is drawn.
    const char* texts[6] = {};
    for (int k = 0; k < count && k < 6; ++k) texts[k] = pairs[k].c_str();
    draw_results_panel_above("Results", texts, count, g.band_left, g.band_top, graph_area_width,
                             picture_panel_bottom());
  }
};

// Starts a page and returns its measures. Any nonzero mode means numbers. Nothing may be placed
// before this returns, since all coordinates are multiples of the cell size found here.
page_frame begin_frame(std::int16_t row, const std::string& title, int rows, std::int16_t mode) {
  page_frame f;
  f.numbers = mode != 0;
  f.portrait = is_portrait() != 0;
  // Saved before the next line replaces it; in the other order the old width would be lost and
  // later pages would keep the diagram's width.
  f.kept_column = char_width;
  char_width = diagram_column_width(landscape_column::page_when_manual);
  begin_picture_diagram_page(row, title);
  diag_label_font();
  // Six columns for each diagram, matching the 6 * W width of the bands. The number of rows must
  // equal the bands times their rows: 3 by 1 or 2 by 3.
  diagram_grid(rows, 6, 0, 0, f.g);
  f.W = f.g.cell_width, f.H = f.g.cell_height, f.gx = f.g.gutter_x, f.gy = f.g.gutter_y;
  return f;
}

// Closes what begin_frame opened. The page's result is kept in a local so that char_width is
// restored only after the page has ended at the diagram's own width. The orientation is the one
// read at the start.
std::int16_t end_frame(const page_frame& f) {
  diag_plain_font();
  end_graph_page(f.portrait ? 0 : 1);
  const std::int16_t result = end_picture_diagram_page();
  char_width = f.kept_column;
  return result;
}

// The settlement costs (when the case has any) and the estate tax of a death.
std::string costs_and_taxes(double costs, double tax, int years) {
  // The settlement sentence depends on the case's probate_cost setting, not on the amount, so a
  // cost of zero is still stated when the setting is nonzero. Both amounts are discounted over the
  // same years.
  std::string text;
  if (bldlist->probate_cost != 0) text = "Estate settlement costs of " + diagram_money(pv(costs, years)) + ".  ";
  return text + "Estate taxes of " + diagram_money(pv(tax, years)) + ".";
}

// Selects the wording and the tax breakdown with income tax in the bequest diagram. Which of the
// two names appears is decided by newlist->retirement_plan.
bool retirement_or_ird() { return bldlist->plan_type == PLAN_TESTAMENTARY_IRD; }
// When true, the estate tax is written as a federal and a state part instead of one figure.
bool state_split() { return new44list->state_death_credit != 0; }
// Both the flag and a positive tax are needed, so the text never names a GST tax of nothing.
bool gst_shown() { return newlist->gst_flag != 0 && ev::bequest_gst_tax() > 0; }
}  // namespace

// Only exactly one year is singular; zero gives "0 Years". The band headings ask for no note, to
// stay short, while the results panel asks for it. A rate of zero adds no note: with 12 years the
// label is then just "12 Years".
std::string estate_year_label(int years, bool note) {
  std::string text = std::to_string(years) + (years == 1 ? " Year" : " Years");
  if (note && bldlist->pv_rate != 0) text += " (present value @ " + diagram_percent(bldlist->pv_rate * 100) + ")";
  return text;
}

// Shows one bequest at one date: the estate split into the property given and the rest, both
// passing to the family. Its amounts are not discounted, unlike those of the other diagrams. The
// unnamed argument is not used.
std::int16_t bequest_to_family_diagram(std::int16_t row, std::int16_t, std::int16_t mode) {
  const page_frame f = begin_frame(row, "Bequest to Family", 3, mode);
  const int W = f.W, H = f.H, gx = f.gx, gy = f.gy;
  const std::string year = config_header->calendar_years ? std::to_string(bldlist->yr) : "Year 0";
  if (f.numbers) {
    const char* headings[3] = {"Estate Value", year.c_str(), ""};
    f.bands(headings, 3, 1);
  } else {
    // Only two bands get a marker; the third row is framed with an empty heading, matching the
    // empty third heading of numbers mode.
    f.bands(nullptr, 2, 1);
    draw_framed_text_cell(0, 2 * H, 6 * W, 3 * H, gx, gy, "");
  }
  const double principal = totlist->principal;
  // Sits in the top quarter of the first row, over both boxes, and in numbers mode gives their
  // sum.
  f.label("Donor estate" + (f.numbers ? "\n" + diagram_money(ev::bequest_total_estate()) : std::string()), 2 * W, 0,
          4 * W, H / 4, TEXT_CENTRE | TEXT_MIDDLE);
  // The rest is the total less the principal, so the two boxes add up to the label above:
  // 5,000,000 with a principal of 1,000,000 gives 4,000,000 here. This box moves left by gx / 4
  // and the other right by as much, leaving gx / 2 between them.
  const box rest = f.element(TEXT_BOX, 2 * W - gx / 4, H / 4, 3 * W - gx / 4, 3 * H / 4, "Remaining\nEstate",
                             f.amount(ev::bequest_total_estate() - principal), 19, 3);
  // Starts from the extents the box reported, so the arrow follows the box as drawn; it ends a
  // gutter below the family picture's top line.
  f.part(ARROW_LTB, rest.left + gx, rest.bottom + gy, (rest.left + rest.right) / 2, H + H / 4 + gy, 6);
  const std::string property =
      retirement_or_ird() ? (newlist->retirement_plan ? "Retirement\nPlan" : "IRD") : "Property";
  const box given =
      f.element(TEXT_BOX, 3 * W + gx / 4, H / 4, 4 * W + gx / 4, 3 * H / 4, property, f.amount(principal), 18, 2);
  f.part(ARROW_RTB2, (given.left + given.right) / 2, given.bottom + gy, given.right - gx, H + H / 4 + gy, 6);
  // The family's amount is after taxes: what remains of the estate plus the net bequest. The first
  // sentence of the results uses the same sum and must change with it.
  f.person(FAMILY, 2 * W + W / 2, H + H / 4, 3 * W + W / 2, H + 3 * H / 4, family_label(), 10,
           ev::bequest_remaining_estate() + ev::net_bequest());

  const std::string what = newlist->retirement_plan ? "retirement plan" : "IRD property";
  // Without numbers the page ends inside this branch, and still through end_frame, so the shared
  // width is restored on this path too.
  if (!f.numbers) {
    if (retirement_or_ird())
      f.how_it_works("How It Works",
                     "Your entire estate, including your " + what + ", passes to your family or others you name.",
                     "Your " + what + " will be subject to estate tax and income tax.  As a result, your " + what +
                         " may be taxed at a combined tax rate of 75% or more.",
                     "");
    else
      f.how_it_works("How It Works",
                     "Your estate consists of two parts: a particular amount of cash, securities, or other property "
                     "and the rest of your estate.",
                     "Your entire estate passes to your family or other heirs.", "");
    return end_frame(f);
  }
  const std::string leave =
      "You leave " + diagram_money(ev::bequest_remaining_estate() + ev::net_bequest()) + " to your family.  \n";
  const std::string rate = "Effective tax rate of " + diagram_percent(ev::bequest_effective_rate() * 100) + ".";
  std::string pairs[4];
  if (retirement_or_ird()) {
    // Adds these taxes to a breakdown only when there are any, each with its own leading plus
    // sign, so the text can follow the income tax directly in both sentences below.
    const auto extra_taxes = [] {
      std::string text;
      if (ev::bequest_excess_tax() != 0) text += " + " + diagram_money(ev::bequest_excess_tax()) + " excess tax";
      if (gst_shown()) text += " + " + diagram_money(ev::bequest_gst_tax()) + " GST tax";
      return text;
    };
    const double total =
        ev::bequest_estate_tax() + ev::bequest_income_tax() + ev::bequest_excess_tax() + ev::bequest_gst_tax();
    std::string estate = leave + "Total taxes of " + diagram_money(total) + " (";
    if (state_split())
      estate += diagram_money(ev::bequest_federal_tax()) + " federal estate tax + " +
                diagram_money(ev::bequest_state_tax()) + " state death tax + ";
    else
      estate += diagram_money(ev::bequest_estate_tax()) + " estate tax + ";
    estate += diagram_money(ev::bequest_income_tax()) + " income tax" + extra_taxes() + ").";
    // The same breakdown for the property alone: the estate tax figures are now the property's
    // own, while the income, excess and GST amounts are those of the sentence above.
    std::string property_text = "Total taxes of " + diagram_money(ev::bequest_total_taxes()) + " (";
    if (state_split())
      property_text += diagram_money(ev::bequest_property_federal_tax()) + " federal estate tax + " +
                       diagram_money(ev::bequest_property_state_tax()) + " state death tax + ";
    else
      property_text += diagram_money(ev::bequest_property_estate_tax()) + " estate tax + ";
    property_text += diagram_money(ev::bequest_income_tax()) + " income tax" + extra_taxes() +
                     ").  Reduces bequest of " + diagram_money(principal) + " to " + diagram_money(ev::net_bequest()) +
                     ".  \n" + rate;
    pairs[0] = "Effect on estate";
    pairs[1] = estate;
    pairs[2] = "Effect on " + what;
    pairs[3] = property_text;
  } else {
    // Left without its full stop: the GST sentence, when there is one, brings the stop that
    // separates them, and the last stop is added below.
    std::string estate = leave + "Estate taxes of " + diagram_money(ev::bequest_estate_tax());
    if (gst_shown()) estate += ".  GST taxes of " + diagram_money(ev::bequest_gst_tax());
    pairs[0] = "Effect on estate";
    pairs[1] = estate + ".";
    pairs[2] = "Effect on principal";
    pairs[3] = "Total taxes of " + diagram_money(ev::bequest_total_taxes()) + ".  Reduces bequest of " +
               diagram_money(principal) + " to " + diagram_money(ev::net_bequest()) + ".  \n" + rate;
  }
  f.results(pairs, 4);
  return end_frame(f);
}

// Three bands of one row: both spouses today, the survivor at the first death and the family at
// the second. Everything passes outright, so the second death uses the will's figures.
std::int16_t simple_will_couple_diagram(std::int16_t row, std::int16_t, std::int16_t mode) {
  const page_frame f = begin_frame(row, "Simple Will", 3, mode);
  const int W = f.W, H = f.H, gy = f.gy, t = first_years(), tu = both_years();
  const std::string h1 = estate_year_label(t, false), h2 = estate_year_label(tu, false);
  const char* headings[3] = {"Today", h1.c_str(), h2.c_str()};
  f.bands(headings, 3, 1);
  box a, b;
  f.people({SPOUSE_A, 2 * W, H / 4, 3 * W, 3 * H / 4, spouse_a_label(), 8, bldlist->first_estate},
           {SPOUSE_B, 3 * W, H / 4, 4 * W, 3 * H / 4, spouse_b_label(), 9, bldlist->second_estate}, a, b);
  // The survivor holds their own assets and the first estate less its costs and tax. For example
  // 2,000,000 + 3,000,000 - 100,000 - 400,000 = 4,500,000, which is then discounted over the first
  // years.
  const box survivor =
      f.person(SPOUSE_B, 2 * W + W / 2, H + H / 4, 3 * W + W / 2, H + 3 * H / 4, spouse_b_label(), 9,
               pv(ev::survivor_assets() + ev::first_death_estate() - ev::first_death_costs() - ev::first_death_tax(),
                  t));
  const box family = f.person(FAMILY, 2 * W + W / 2, 2 * H + H / 4, 3 * W + W / 2, 2 * H + 3 * H / 4, family_label(),
                              10, pv(ev::family_total_will(), tu));
  f.part(ARROW_TB, 3 * W, std::max(a.bottom, b.bottom) + gy, 3 * W, survivor.top - gy, 6);
  f.part(ARROW_TB, 3 * W, survivor.bottom + gy, 3 * W, family.top - gy, 6);
  if (!f.numbers) {
    f.how_it_works("How it works", "You and your spouse maintain your estates as long as you both are living.",
                   "You leave your entire estate to your spouse.",
                   "Your spouse leaves the entire estate to family members or other heirs.");
  } else {
    const std::string pairs[6] = {"Today",
                                  "Total estate of " + diagram_money(bldlist->first_estate + bldlist->second_estate) +
                                      ".",
                                  estate_year_label(t, true),
                                  costs_and_taxes(ev::first_death_costs(), ev::first_death_tax(), t),
                                  estate_year_label(tu, true),
                                  costs_and_taxes(ev::second_costs_will(), ev::second_tax_will(), tu)};
    f.results(pairs, 6);
  }
  return end_frame(f);
}

// One person's will has a single death, so there are two bands of three rows each. A family trust
// outside the estate may stand at the left.
std::int16_t simple_will_single_diagram(std::int16_t row, std::int16_t, std::int16_t mode) {
  const page_frame f = begin_frame(row, "Simple Will", 6, mode);
  const int W = f.W, H = f.H, gx = f.gx, gy = f.gy, t = first_years();
  const std::string h1 = estate_year_label(t, false);
  const char* headings[2] = {"Today", h1.c_str()};
  f.bands(headings, 2, 3);
  // For a single person a nonzero second estate stands for the family trust; it decides the box,
  // the second arrow and the added sentences.
  const bool trust = bldlist->second_estate != 0;
  if (trust)
    f.element(TEXT_BOX, W + W / 2, H, 2 * W + W / 2, 2 * H, "Family\nTrust", f.amount(bldlist->second_estate), 17, 6);
  // Alone, the person stands from 2.5 to 3.5 columns, the middle of six. Beside a trust, which
  // ends at 2.5 columns, the person moves right to 3.25 columns in portrait or 3.375 in landscape.
  int xa = 2 * W + W / 2;
  if (trust) xa = f.portrait ? 3 * W + W / 4 : 3 * W + 3 * W / 8;
  f.person(DONOR, xa, H, xa + W, 2 * H, donor_label(), 6, bldlist->first_estate);
  // The same sum as the survivor's in the couple's diagram, but here it goes to the family at the
  // first death. The family shares the person's left edge, so one straight arrow joins them.
  const box family =
      f.person(FAMILY, xa, 4 * H + H / 2, xa + W, 5 * H + H / 2, family_label(), 10,
               pv(ev::survivor_assets() + ev::first_death_estate() - ev::first_death_costs() - ev::first_death_tax(),
                  t));
  if (trust) f.part(ARROW_LTBR, 2 * W - gx / 2, 2 * H + H / 2, xa, 4 * H + 3 * H / 4, 0);
  f.part(ARROW_TB2, xa + W / 2, 2 * H + H / 2, xa + W / 2, family.top - gy, 6);
  if (!f.numbers) {
    f.how_it_works("How it works",
                   std::string("You maintain your estate as long as you live.  ") +
                       (trust ? "Also, you are a beneficiary of an irrevocable family trust." : ""),
                   std::string("You leave your entire estate to your family.  ") +
                       (trust ? "The remaining principal in the family trust passes tax-free to your family at the "
                                "same time."
                              : ""),
                   "");
  } else {
    const std::string pairs[4] = {"Today", "Your estate is worth " + diagram_money(bldlist->first_estate) + ".",
                                  estate_year_label(t, true),
                                  costs_and_taxes(ev::first_death_costs(), ev::first_death_tax(), t)};
    f.results(pairs, 4);
  }
  return end_frame(f);
}

// Serves three cases with one layout: a trust for an heir (single person), credit and marital
// trusts, or a marital trust alone. The trusts go down the left and the survivor's own estate down
// the right, meeting at the last band.
std::int16_t marital_trusts_diagram(std::int16_t row, std::int16_t, std::int16_t mode) {
  const bool heir = bldlist->estate_type == ESTATE_SINGLE_PERSON;
  // The credit trust is shown only for a couple and only when it would hold something. For an heir
  // the same shelter_trust amount fills the single trust instead.
  const bool credit = !heir && ev::shelter_trust() > 0;
  const std::string relative = first_relative();
  const std::string title = heir     ? "Trust for " + relative
                            : credit ? "Credit Shelter and Marital Trusts"
                                     : "Marital Trusts";
  const page_frame f = begin_frame(row, title, 3, mode);
  const int W = f.W, H = f.H, gx = f.gx, gy = f.gy, t = first_years(), tu = both_years();
  const std::string h1 = estate_year_label(t, false), h2 = estate_year_label(tu, false);
  const char* headings[3] = {"Today", h1.c_str(), h2.c_str()};
  // Portrait uses columns one gutter narrower. With W = 100 and gx = 10, w is 90 and the left
  // arrow is asked for from 125 to 215. Rows keep the full H.
  const int w = f.portrait ? W - gx : W;
  // In a large font a band's heading reached the trust's box under it: the
  // headings keep clear of the arrows at the left and the first trust.
  const diagram_rect down_left =
      diagram_element_box(ARROW_TL, 3 * w / 2 - gx, 5 * H / 8, 5 * w / 2 - gx, H + H / 4 - gy, "", "", 0, 3);
  // Measured before anything is drawn, because the bands come first and must know what to avoid.
  // The coordinates and flags of both rectangles repeat those of the left arrows drawn below, so
  // change them together.
  const diagram_rect into_last = diagram_element_box(ARROW_LB, 3 * w / 2 - gx, H + 3 * H / 4 + gy, 5 * w / 2 - gx,
                                                     2 * H + 3 * H / 8, "", "", 0, 2);
  // The trusts are placed about the arrow's left edge: a single box reaches w / 2 to its left, a
  // credit trust a whole w.
  const int first_trust_left = heir ? down_left.left - w / 2 : credit ? down_left.left - w : down_left.left - w / 2;
  f.bands(headings, 3, 1, {down_left, into_last, {first_trust_left, H + H / 4, down_left.left, H + 3 * H / 4}});

  const box tl = f.part(ARROW_TL, 3 * w / 2 - gx, 5 * H / 8, 5 * w / 2 - gx, H + H / 4 - gy, 3);
  const box tr = f.part(ARROW_TR, 4 * w - gx, 5 * H / 8, 5 * w - gx, H + H / 4 - gy, 2);
  f.part(ARROW_LB, 3 * w / 2 - gx, H + 3 * H / 4 + gy, 5 * w / 2 - gx, 2 * H + 3 * H / 8, 2);
  f.part(ARROW_RB, 4 * w - gx, H + 3 * H / 4 + gy, 5 * w - gx, 2 * H + 3 * H / 8, 3);

  const int left_kind = heir ? DONOR : SPOUSE_A, right_kind = heir ? BENEFICIARY : SPOUSE_B;
  const std::string left_caption = heir ? donor_label() : spouse_a_label();
  const std::string right_caption = heir ? relative : spouse_b_label();
  const int left_style = heir ? 6 : 8, right_style = heir ? 7 : 9;
  // One column wide like the left person: the two stand side by side,
  // centred between the arrows down to the trusts and to the survivor, their
  // names clear of the arrows' stems (at the middle of their pictures, an
  // eighth of a picture wide).
  const int stems_left = (tl.left + tl.right) / 2 + (tl.right - tl.left) / 16;
  // For an arrow 80 wide the stem is 10 wide, so 80 / 16 = 5 is half a stem: the room for the
  // names begins 5 right of the left arrow's middle and ends 5 left of the right one's.
  const int stems_right = (tr.left + tr.right) / 2 - (tr.right - tr.left) / 16;
  box left, right;
  f.people({left_kind, 2 * w + w / 4, H / 4, 3 * w + w / 4, 3 * H / 4, left_caption, left_style, bldlist->first_estate},
           {right_kind, 3 * w + w / 4, H / 4, 4 * w + w / 4, 3 * H / 4, right_caption, right_style,
            bldlist->second_estate},
           left, right, stems_left, stems_right);
  // Taken from the people as drawn, so the family stays under them when they have been shifted. It
  // is passed as both the left and the right edge, a middle line without a width.
  const int centre = (left.left + right.right) / 2;
  f.person(FAMILY, centre, 2 * H + H / 4, centre, 2 * H + 3 * H / 4, heir ? second_relative() : family_label(), 10,
           pv(ev::family_total_trust(), tu));

  const int L = tl.left, y1 = H + H / 4, y2 = H + 3 * H / 4;
  // The box from which the income arrow will start; with two trusts it is the marital one, the
  // nearer to the label.
  box trust;
  if (heir) {
    trust = f.element(TEXT_BOX, L - w / 2, y1, L + w / 2, y2, "Trust", f.amount(pv(ev::shelter_trust(), t)), 16, 6);
  } else if (credit) {
    f.element(TEXT_BOX, L - w, y1, L - gx / 8, y2, "Credit\nTrust", f.amount(pv(ev::shelter_trust(), t)), 14, 3);
    trust =
        f.element(TEXT_BOX, L + gx / 4, y1, L + w, y2, "Marital\nTrust", f.amount(pv(ev::marital_trust(), t)), 15, 2);
  } else {
    trust = f.element(TEXT_BOX, L - w / 2, y1, L + w / 2, y2, "Marital\nTrust", f.amount(pv(ev::marital_trust(), t)),
                      15, 6);
  }
  const std::string income = heir ? "Trust can\nprovide income\nto " + relative
                                  : std::string(credit ? "Trusts" : "Trust") + " can\nprovide income\nto spouse";
  // The survivor is centred on the right arrow's outer edge, as the trusts are about the left
  // arrow's.
  const int survivor_left = tr.right - w / 2, survivor_right = tr.right + w / 2;
  const double survivor_value = pv(ev::survivor_assets(), t);
  const page_frame::person_at survivor_at{right_kind, survivor_left, y1,          survivor_right,
                                          y2,         right_caption, right_style, survivor_value};
  // This text and survivor_at are named locals, not temporaries, because the place points into
  // them and is used by both functions below.
  const std::string survivor_amount = diagram_money(survivor_value);
  const element_place survivor = f.place(survivor_at, survivor_amount);
  // The label keeps to its column and the survivor's name clear of it: a
  // large font or a long name sets both a step smaller, where they would
  // run into each other.
  draw_diagram_texts_fitting(
      [&] {
        // The test and the drawing both choose the label font first, so what is measured is what
        // gets drawn.
        diag_label_font();
        // Too big means that the label overflows its column or that the survivor's texts begin
        // left of 4 * w, the column's right edge. The far right is left unbounded.
        return !diagram_text_fits(income.c_str(), 3 * w, y1, 4 * w, y2, TEXT_CENTRE | TEXT_MIDDLE) ||
               element_texts_outside(survivor, 4 * w, std::numeric_limits<int>::max());
      },
      [&] {
        diag_label_font();
        const box said = f.text(income, 3 * w, y1, 4 * w, y2, TEXT_CENTRE | TEXT_MIDDLE);
        const int middle = (trust.top + trust.bottom) / 2;
        // Drawn inside the fitted step because its right end depends on where the label begins,
        // which changes with the font size. It is centred on the trust's height and asks for 3 *
        // gy / 4 on either side.
        f.part(ARROW_LRD, trust.right + gx, middle - 3 * gy / 4, said.left - gx, middle + 3 * gy / 4, 67);
        f.person(survivor);
      });
  diag_label_font();

  if (!f.numbers) {
    if (heir)
      f.how_it_works("How it works",
                     "You and your heir (" + relative + ") maintain your estates as long as you both are living.",
                     "You leave your entire estate in an irrevocable trust for your heir's benefit.",
                     "The remaining trust principal and your heir's own estate pass to the same ultimate heirs (" +
                         second_relative() + ") at the same time.");
    else if (credit)
      f.how_it_works("How it works", "You and your spouse maintain your estates as long as you both are living.",
                     "You leave everything to two trusts for the benefit of your spouse.  The credit trust is funded "
                     "with the maximum amount that triggers no estate tax.  The marital trust (QTIP), a popular "
                     "planning tool, is funded with your remaining estate.",
                     "Your spouse's estate passes to family members or other heirs.  The credit trust and marital "
                     "trust principals pass to the same heirs.  The credit trust principal passes tax-free.");
    else
      f.how_it_works("How it works", "You and your spouse maintain your estates as long as you both are living.",
                     "You leave everything in trust for the benefit of your spouse.  The marital trust (QTIP), a "
                     "popular planning tool, is funded with your estate.",
                     "Your spouse's estate passes to family members or other heirs.  The marital trust principal "
                     "passes to the same heirs.");
  } else {
    // A couple's estates are added into one total, while the heir's estate is stated apart from
    // the person's own.
    const std::string today =
        heir ? "Your estate is worth " + diagram_money(bldlist->first_estate) + ".  \nYour heir's estate is worth " +
                   diagram_money(bldlist->second_estate) + "."
             : "Total estate of " + diagram_money(bldlist->first_estate + bldlist->second_estate) + ".";
    // The same three rows as in the simple will. The first death's figures come from the same
    // functions; the second's are the trust plan's, discounted over both spans of years.
    const std::string pairs[6] = {"Today",
                                  today,
                                  estate_year_label(t, true),
                                  costs_and_taxes(ev::first_death_costs(), ev::first_death_tax(), t),
                                  estate_year_label(tu, true),
                                  costs_and_taxes(ev::second_costs_trust(), ev::second_tax_trust(), tu)};
    f.results(pairs, 6);
  }
  return end_frame(f);
}
