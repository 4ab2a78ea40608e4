/*
 * Draws the estate pages in two forms: box-and-arrow diagrams laid out here, and picture diagrams
 * for which it only chooses the function to call. register_estate_diagram_pages ties page ids to
 * producers, which test the case for an estate or a testamentary plan and pass the row and page
 * on. A box-and-arrow page first goes through begin_flow_page, then writes the left panels, draws
 * boxes and connectors, and closes with the legend and end_box_diagram_frame. Amounts come from
 * the global case and result lists, largely through estate_values, and pv discounts those that
 * fall in a later year. Position and font live in the shared text_box, so the order of the writing
 * calls decides where lines land.
 */
#include "pages/estate/estate_diagram_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calc/interest.h"
#include "calc/option_setup.h"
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
#include "pages/common/box_diagram_style.h"
#include "pages/estate/estate_flow_diagrams.h"
#include "pages/estate/estate_picture_diagrams.h"
#include "pages/common/picture_diagram_page.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_rows.h"

namespace ev = estate_values;
using namespace box_diagram_style;

namespace {
int estate_type() { return bldlist->estate_type; }
bool testamentary() { return bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD; }
// The clamp keeps the count within the MAX_PLANS entries of the per-option arrays, whatever
// num_options holds.
int options() { return std::clamp<int>(optlist->num_options, 0, MAX_PLANS); }
// Held to MAX_YEARS - 1 because the result is used as an index into the yearly series, where the
// last projected year itself is read. An end year before the start year gives 0.
int years() { return std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1); }
int first_years() { return bldlist->first_years; }
// The second count starts at the first death, so the second death is the sum: 12 and 8 put it at
// year 20.
int both_years() { return bldlist->first_years + bldlist->second_years; }
char letter_of(int i) { return static_cast<char>(optlist->optchar[i]); }
// Portrait pages never split, because there the assumptions share the page with the diagram.
bool assumption_pages() { return !is_portrait() && config_header->print_assumption_pages; }
// The diagram of a page: with assumptions pages each diagram takes two.
int diagram_of(int page) { return assumption_pages() ? page / 2 : page; }

// Discounts one amount due in n years at the case's present value rate. The callers pass the year
// of the death, or the projection's end, at which the amount falls.
double pv(double amount, int n) { return discount_value(amount, bldlist->pv_rate, to16(n)); }
const double* slot_of(int option, int slot) { return yearly_doubles(yearly_results, option, slot); }
// A series that is absent for the option reads as zero, so sums over several slots need no check
// of their own. The year itself is not checked: callers stay within 0 to years().
double value_at(int option, int slot, int year) {
  const double* v = slot_of(option, slot);
  return v != nullptr ? v[year] : 0;
}
// The series must start at its first year's amount, with n values to follow. The null test lets
// payments_spent pass slot_of's result straight in.
double series_pv(const double* series, int n) {
  return series != nullptr ? present_value_series(series, to16(n), bldlist->pv_rate) : 0;
}

// strnlen stops at the field's size, so a name that fills its whole field without a terminating
// zero is still read correctly.
std::string relative(const char* name, std::size_t size) { return std::string(name, strnlen(name, size)); }
std::string first_relative() { return relative(bldlist->first_relative, sizeof bldlist->first_relative); }
std::string second_relative() { return relative(bldlist->second_relative, sizeof bldlist->second_relative); }
// The pattern must take a number and then a string, in that order, for the count and its plural
// ending. "(%d yr%s)" gives "(1 yr)" for 1 and "(5 yrs)" for 5.
std::string years_text(const char* pattern, int n) {
  char text[80];
  std::snprintf(text, sizeof text, pattern, n, n == 1 ? "" : "s");
  return text;
}
// The prefix brings its own trailing blank, so "First " and 12 give "First Estate - 12 Years",
// while an empty prefix and 1 give "Estate - 1 Year".
std::string estate_heading(const char* first, int n) {
  char text[80];
  std::snprintf(text, sizeof text, "%sEstate - %d Year%s", first, n, n == 1 ? "" : "s");
  return text;
}

// A box of these pages: 60 high, the usual steps and cut corners.
diagram_box make_box(int left, int half_width, int top, int fill, int shape, int text_inset = 0) {
  // The values are positional and must follow the member order of diagram_box. Since half_width is
  // half the body, a box made with left 235 and half width 120 spans 235 to 475, which is how the
  // layouts below are worked out.
  return diagram_box{to16(left), to16(half_width), 15,         30,         to16(top), 60, 15,
                     15,         to16(text_inset), to16(fill), to16(shape)};
}

// A box with a one-word name in the large size or two lines in the middle
// size, then its amount in the middle size.
void named_box(const diagram_box& b, const char* first, const char* second, double amount) {
  // A null second line selects the large single-line layout. Callers therefore pass nullptr and
  // not an empty string, which would leave a blank second line.
  if (second == nullptr) {
    draw_diagram_box(b, emphasised_font(), 25, 3);
    box_text_line(first);
  } else {
    draw_diagram_box(b, second_font(), 18, 4);
    box_text_line(first);
    box_text_line(second);
  }
  // Both layouts come to the same font here, so amounts have one size across a row that mixes
  // one-line and two-line names.
  set_box_font_held(second_font(), 18);
  box_amount_line(amount);
}

// What the trusts set up at the first death can do, in the panel's lines.
void trusts_income_lines(bool married, bool credit) {
  // The credit line is added only within the married wording. A trust for a relative names that
  // relative instead of the spouse.
  if (married) {
    if (credit) box_text_line("Credit Shelter Trust &");
    box_text_line("Marital Trust (QTIP) Can");
    box_text_line("Provide Income for Spouse");
  } else {
    box_text_line("Trust Can Provide");
    box_text_line(("Income for " + first_relative()).c_str());
  }
}

// A panel at the left: its heading, a rule, then lines of the small size.
void panel_heading(const std::string& heading, int x, int width, int top) {
  // This moves text_box to the new top, so whatever needs the end of the lines above must read
  // text_box.y before the call. The small font set at the end stays in force for the panel's
  // lines.
  set_text_box(heading_font(), text_colour(), number_colour(), to16(width), to16(x), to16(top), 8, 1);
  box_text_line(heading.c_str());
  box_rule_line();
  set_box_font(box_font(), 12, 1);
}
// A panel heading level with its row of boxes, at a fixed top: set when the
// lines above it end below that top (a large font stands them taller).
bool panels_crowded = false;
void row_panel_heading(const std::string& heading, int x, int width, int top) {
  // The test has to come before panel_heading, which overwrites text_box.y. With a row at 220,
  // lines that ended at 225 mark the panels as crowded, and lines that ended at exactly 220 do
  // not.
  if (text_box.y > top) panels_crowded = true;
  panel_heading(heading, x, width, top);
}
// Writes the panels at the left, their fonts made smaller while their lines
// would run into a row's heading or below the diagram's lines.
void write_panels(const std::function<void()>& write) {
  // The callback can run more than once with different fonts, so it should write text and change
  // no state that a second run would add to. The flag is cleared at the start of each run,
  // otherwise one crowded try would make the later ones fail too.
  const double bottom = box_diagram_lines_bottom();
  write_box_lines_fitting([&] {
    panels_crowded = false;
    write();
    return !panels_crowded && text_box.y <= bottom;
  });
}
// A label and its amount on a line of a panel or a box, two blanks at least
// between them: where a large presentation font would run them together,
// the line's font is made smaller.
void label_amount_line(const char* label, double amount) {
  // The amount is formatted first because its drawn width is needed for the fit.
  char text[48];
  format_drawn_amount(amount, text, 1);
  const double scale = text_box.font_scale;
  const std::int16_t font = text_box.font_code;
  // The three widths are taken separately in the current font and then scaled. The two blanks are
  // part of the sum, so a line that just fits still has its gap.
  const double wide =
      (flow_label_width(font, label) + flow_label_width(font, "  ") + flow_label_width(font, text)) * scale;
  // The scale shrinks in proportion to the excess: at scale 1, a line needing 250 units in a box
  // 200 wide is drawn at 0.8. A box without a width is left alone.
  if (wide > text_box.width && text_box.width > 0) text_box.font_scale = scale * text_box.width / wide;
  box_label_amount_line(label, amount);
  // Only this one line is narrowed. Without putting the scale back, the rest of the panel would
  // inherit the smaller font.
  text_box.font_scale = scale;
}
void skip(int units) { text_box.y = to16(text_box.y + units); }
void two_line_amount(const char* first, const std::string& second, double amount) {
  // The first label goes out with an empty value, which keeps it in the label column. The amount
  // stands on the second line, the only one fitted to the width.
  box_label_value_line(first, "");
  label_amount_line(second.c_str(), amount);
}

// ---- the page frame of every box-and-arrow estate page

// The assumptions (portrait, or the landscape assumptions page), then the
// diagram page set up. False when the page ends here (`answer` says why).
bool begin_flow_page(std::int16_t row, std::int16_t page, int slot, int per_option, const char* title,
                     std::int16_t term_flag, std::int16_t& answer) {
  // Automatic page breaks are on while the frame and the assumptions are set up. They are turned
  // off again here only when the page ends early; after a true result the caller goes on to
  // end_box_diagram_frame.
  auto_page_breaks = 1;
  if (!counting_pass) page_counter = wanted_page = 1;
  // In landscape with assumptions pages, the even page of a pair carries the assumptions and the
  // odd one the diagram. Pages 4 and 5 both belong to diagram 2: page 4 prints the text, page 5
  // the boxes.
  const bool here = is_portrait() || (assumption_pages() && page % 2 == 0);
  if (!begin_box_diagram_frame(
          row, here, [&] { print_life_income_assumptions(slot, per_option, row, title, 0); },
          box_frame_footer{term_flag, agelist->num_lives != 0}, answer)) {
    auto_page_breaks = 0;
    return false;
  }
  return true;
}

// The page of an option: its term flag, the assumptions under the option's
// title, then its diagram page. False when the page has no option or ends
// before the diagram (`answer` says why).
bool begin_option_flow_page(std::int16_t row, std::int16_t page, int& o, std::int16_t& term_flag,
                            std::int16_t& answer) {
  // The option comes from the page, so it is known only after this call. For a page beyond the
  // last option, answer is not touched, and the callers start it at 0 to return that.
  o = diagram_of(page);
  if (o < 0 || o >= options()) return false;
  mark_term_option(&term_flag, optlist, o);
  // The row's own title is kept for a charitable option. Others get the fixed wording, since one
  // row serves both kinds of option.
  const char* title = option_is_charitable(o) ? page_table[row].title : "Estate with Non-Charitable Plan";
  return begin_flow_page(row, page, o, 1, title, term_flag, answer);
}

// The landscape title line (x, width) and, when given, a second line.
void landscape_title(const std::string& title, int x, int width, const char* second = nullptr) {
  // Starts a new text box at the very top of the page. The hook runs straight after the title line
  // and before the second one, while text_box still stands at the title.
  set_text_box(title_font(), title_colour(), title_colour(), to16(width), to16(x), 0, 35, 1);
  box_text_line(title.c_str());
  box_title_hook();
  if (second != nullptr) {
    skip(5);
    set_box_font(second_font(), 25, 1);
    box_text_line(second);
  }
}

// A null result means no second title line, which landscape_title accepts as it is.
const char* funding_title() {
  if (bldlist->plan_type != PLAN_TESTAMENTARY_IRD) return nullptr;
  return newlist->retirement_plan ? "Funded with Retirement Plan" : "Funded with IRD Property";
}

// The reinvestment lines of a panel.
void reinvestment_lines(int slot, int n) {
  // Without reinvestment nothing is written, not even the blank space or the line on spent income.
  // The final branch serves the values not tested before it, so it also takes the one for separate
  // reinvestment.
  const int reinvest = bldlist->reinvest_flag;
  if (reinvest == REINVEST_NONE) return;
  skip(8);
  if (reinvest == REINVEST_TAX_SAVINGS) {
    box_text_line("Reinvest Tax Savings");
  } else if (reinvest == REINVEST_INCOME) {
    box_text_line("Reinvest Life Income");
  } else {
    box_text_line("Reinvest Tax Savings");
    box_text_line("and Life Income");
  }
  if (has_spent_income(yearly_results[slot], slot, n))
    box_text_line(spends_current_income_rate(slot) ? "Less Current Income Spent" : "Less Income Spent");
}

// ---- the income arrows of a charitable plan's principal

const char* before_after_lines[5] = {"Total", "Before-", "Tax", "Income", nullptr};
// Label lists end with a null pointer instead of carrying a count, so that entry must stay last.
const char* const spent_lines[] = {"Total", "Income", "to Spend", nullptr};

// Tells the legend which kinds of arrow were drawn: income for the value arrows, reinvested for
// the block arrows. Both stay false when nothing is drawn.
struct flow_marks {
  bool income = false, reinvested = false;
};

// The arrows from the plan's box towards the remainder's: the payments
// (or the income spent) as value arrows, the reinvested income as block
// arrows. `minimum_top` keeps the caption below a line; `skipped_y` leaves
// out the block arrow at the family arrow's level.
flow_marks draw_income_flow(int i, int n, const diagram_box& from, const diagram_box& to, int caption_size,
                            int minimum_top, int skipped_y) {
  // There are three cases. With spent income, the spent part goes out as value arrows and, if
  // income is reinvested, the rest as block arrows. Without reinvestment the payments are value
  // arrows; with it and nothing spent, the after-tax payments are block arrows. Arrow lengths are
  // set against the largest yearly amount found in the chosen case.
  flow_marks marks;
  const int reinvest = bldlist->reinvest_flag;
  // Reinvesting only tax savings does not count here, because the payments themselves still go to
  // the recipient.
  const bool reinvesting = reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY;
  set_box_font(box_font(), to16(caption_size), 1);
  if (has_spent_income(yearly_results[i], i, n)) {
    const double* spent = slot_of(i, yr_spent);
    // Sized n + 1 so that it is indexed by year like the yearly series. Entry 0 stays unused, and
    // the drawing call starts at entry 1.
    std::vector<double> reinvested(static_cast<std::size_t>(n) + 1, 0.0);
    double maximum = 0;
    bool any = false;
    const bool insured = bldlist->insure_flag[i] != 0;
    for (int y = 1; y <= n; ++y) {
      if (reinvesting) {
        // What is left to reinvest in the year is the after-tax payment plus the income account's
        // income, less its fees, its tax and the spent amount. With 100, 10, 2, 3 and 60 that is
        // 45; an insured option with premiums of 15 leaves 30.
        double r = value_at(i, yr_after_tax, y) + value_at(i, yr_inc_acct_income, y) -
                   value_at(i, yr_inc_acct_fees, y) - value_at(i, yr_inc_acct_tax, y) - value_at(i, yr_spent, y);
        if (insured) r -= value_at(i, yr_premiums, y);
        reinvested[static_cast<std::size_t>(y)] = r;
        maximum = std::max(maximum, r);
        any = any || r > 0;
      }
      // The same maximum also takes in the spent amounts, so both sets of arrows are drawn to one
      // scale and can be compared by eye.
      maximum = std::max(maximum, value_at(i, yr_spent, y));
    }
    // The caption is left out as soon as one year has a positive amount to reinvest. The present
    // value passed along covers the spent amounts only.
    if (spent != nullptr) {
      draw_flow_arrow_column(any ? nullptr : spent_lines, spent + 1, maximum, n, from, to, flow_colour(), any ? 0 : 1,
                             series_pv(spent, n), 20, minimum_top, skipped_y);
      marks.income = true;
    }
    if (reinvesting) {
      draw_flow_block_arrows(reinvested.data() + 1, maximum, n, from, to, flow_colour(), 20, skipped_y);
      marks.reinvested = true;
    }
  } else if (!reinvesting) {
    const bool before = shows_before_tax_income() != 0;
    // The array is shared and keeps its last wording between pages, so this entry must be set
    // before each use.
    before_after_lines[1] = before ? "Before-" : "After-";
    // Caption and series depend on the same flag, so the word shown always matches the amounts
    // drawn. A missing series draws nothing and leaves the income mark false.
    const double* paid = slot_of(i, before ? yr_payout : yr_after_tax);
    double maximum = 0;
    for (int y = 1; paid != nullptr && y <= n; ++y) maximum = std::max(maximum, paid[y]);
    if (paid != nullptr) {
      draw_flow_arrow_column(before_after_lines, paid + 1, maximum, n, from, to, flow_colour(), 1, series_pv(paid, n),
                             20, minimum_top, skipped_y);
      marks.income = true;
    }
  } else {
    const double* paid = slot_of(i, yr_after_tax);
    double maximum = 0;
    for (int y = 1; paid != nullptr && y <= n; ++y) maximum = std::max(maximum, paid[y]);
    if (paid != nullptr) {
      draw_flow_block_arrows(paid + 1, maximum, n, from, to, flow_colour(), 20, skipped_y);
      marks.reinvested = true;
    }
  }
  return marks;
}

// ---- Estate with Charitable Plan: an estate plan

// One option's estate plan as a box-and-arrow diagram: what the case is, where
// its rows and boxes stand, and the parts drawn in turn.
struct estate_plan_flow {
  // The members below are initialised in the order they are declared, and many are worked out from
  // earlier ones: credit needs o and married, the rows need n, t and tu, and the boxes need the
  // rows. Moving a member above one it reads would use an unset value.
  int o;
  int type = estate_type();
  bool married = type == ESTATE_MARRIED_COUPLE, survivor = type == ESTATE_SURVIVOR,
       single = type == ESTATE_SINGLE_PERSON;
  char letter = letter_of(o);
  // Marks an option whose principal does not go to the organization. draw_principal_destination
  // then leads it back to the family's side.
  bool kept = letter_in(letter, comparison_letters);
  bool insured = bldlist->insure_flag[o] != 0;
  // An empty shelter trust gets no box, so a couple without one has two boxes in the middle row
  // instead of three.
  bool credit = married && ev::shelter_trust_plan(o) > 0;
  bool landscape = is_portrait() == 0;
  // Three points in time drive the layout: the projection's end, the first death and the second
  // death, all counted in years from the start.
  int n = years(), t = first_years(), tu = both_years();

  // The rows: the top row, the trusts' row, and the family's and the
  // remainder's by when the deaths fall against the projection's end.
  struct plan_rows {
    // The defaults describe the case where the second death and the projection's end coincide,
    // with both boxes on the bottom row.
    int family_y = 370, remainder_y = 370, caption_size = 15, first_panel_top = 220;
  };
  // The event that comes later stands lower on the page. For a survivor with n 20 and t 15, the
  // family is at 220 and the remainder at 260; with n 10 they change places. For two deaths with t
  // 12 and tu 20, n 15 puts the remainder at 340 above the family at 370, and n 25 reverses this.
  static plan_rows rows_for(bool survivor, bool landscape, int n, int t, int tu) {
    plan_rows r;
    // A survivor's case has only one death, so the second one is not looked at in this branch.
    if (survivor) {
      r.family_y = r.remainder_y = 220;
      if (t < n) r.remainder_y = 260;
      if (t > n) r.family_y = r.first_panel_top = 260;
    } else if (tu == n) {
    } else if (n < t) {
      r.remainder_y = 200;
      // The remainder at 200 leaves a short way down from the principal's box, and less still in
      // landscape, where the top row is lower. Hence the smaller caption.
      if (landscape) r.caption_size = 12;
    } else if (t == n) {
      r.remainder_y = 220;
    } else if (tu < n) {
      r.family_y = 340;
    } else {
      r.remainder_y = 340;
    }
    // The test for tu equal to n comes before the one for t equal to n. If no years lie between
    // the two deaths, both are true, and the boxes stay on the bottom row.
    return r;
  }
  // Landscape starts lower because only that format has a title line above the boxes.
  int top = landscape ? 70 : 55, middle = 220;
  plan_rows rows = rows_for(survivor, landscape, n, t, tu);
  int family_y = rows.family_y, remainder_y = rows.remainder_y, caption_size = rows.caption_size,
      first_panel_top = rows.first_panel_top;

  explicit estate_plan_flow(int option) : o(option) {}

  // The boxes are all built, but a case draws only its own. The couple's box spans 235 to 475,
  // over the same ground as left_person (210 to 340) and donor (360 to 500), so the two sets
  // cannot appear together.
  diagram_box spouses = make_box(235, 120, top, 0, BOX_DIVIDER);
  diagram_box left_person = make_box(210, 65, top, 0, BOX_LEFT_STEPPED);
  diagram_box donor = make_box(360, 70, top, 0, 0);
  diagram_box principal = make_box(515, 60, top, 0, 0);
  // Has the same left edge and width as the donor's box, so the connector between them runs
  // straight down.
  diagram_box trust = make_box(360, 70, middle, 1, 0);
  diagram_box credit_trust = make_box(210, 45, middle, 1, BOX_LEFT_STEPPED);
  // With a credit trust, three boxes share the row: 210 to 300, 305 to 395 and 400 to 500. Without
  // it, two wider ones take 230 to 350 and 360 to 480. A change to one width has to be matched in
  // its neighbours.
  diagram_box marital =
      credit ? make_box(305, 45, middle, 1, BOX_RECTANGLE) : make_box(230, 60, middle, 1, BOX_LEFT_STEPPED);
  diagram_box second =
      credit ? make_box(400, 50, middle, 1, BOX_RIGHT_STEPPED) : make_box(360, 60, middle, 1, BOX_RIGHT_STEPPED);
  diagram_box family = single ? make_box(250, 105, family_y, 2, 0) : make_box(275, 80, family_y, 2, 0);
  // Stands right below the principal, with the same left edge and width, so the income arrows run
  // down one column.
  diagram_box remainder = make_box(515, 60, remainder_y, 2, 0);

  std::int16_t arrow = 0;
  // The level starts far above the page, so no block arrow is left out unless
  // draw_principal_destination sets a real one.
  int family_level = -1000, minimum_top = 0;

  void draw_title() const {
    if (!landscape) return;
    const std::string what = letter == 's' ? "Sell Asset" : letter == 'k' ? "Hold Asset" : "Gift";
    landscape_title(std::string(credit ? "Trusts / " : "Trust / ") + what, 5, 630);
  }

  // The panels at the left: the present, and the estates.
  void draw_panels() const {
    // Both panels are written in one callback, so they shrink together. The second also continues
    // from the text_box.y left by the first, and the order matters.
    write_panels([&] {
      draw_present_panel();
      draw_estate_panels();
    });
  }

  void draw_present_panel() const {
    // For a couple, both estates are added before and after the gift. In the other cases the
    // second amount belongs to someone else and appears only in that person's box.
    const double assets = married ? bldlist->first_estate + bldlist->second_estate : bldlist->first_estate;
    const double net_assets = married ? ev::estate_after_gift(o) + ev::second_after_gift(o) : ev::estate_after_gift(o);
    panel_heading(bldlist->complex_bldup ? "Present (Build-up)" : "Present", 5, 195, top);
    label_amount_line("Total Assets", assets);
    box_minus_amount_line("Principal", ev::gross_principal(o));
    box_added_amount_line("Tax Savings", ev::tax_savings(o));
    label_amount_line("Net Assets", net_assets);
    if (insured) {
      skip(8);
      box_text_line("Establish Irrevocable");
      box_text_line("Life Insurance Trust");
    }
    reinvestment_lines(o, n);
  }

  // The first estate, and the second.
  void draw_estate_panels() const {
    // The heading keeps its row's height unless the panel above reaches further down. With a row
    // at 220, lines ending at 190 leave it at 220, and lines ending at 219 move it to 227.
    panel_heading(estate_heading(survivor ? "" : "First ", t), 5, 195, std::max(text_box.y + 8, first_panel_top));
    if (bldlist->probate_cost != 0) label_amount_line("Costs", pv(ev::first_death_costs_plan(o), t));
    label_amount_line("Estate Tax", pv(ev::first_death_tax_plan(o), t));
    // In the donor's own case the benefit falls due at the first death, so it belongs to this
    // panel and is discounted over t years. The other cases show it further down, at the last
    // death.
    if (single && insured) {
      skip(8);
      label_amount_line("Insurance", pv(bldlist->death_benefit[o], t));
    }
    if (!survivor) {
      skip(8);
      trusts_income_lines(married, credit);
      // Unlike the first heading, this one is fixed to the family's row. If the lines above run
      // past it, row_panel_heading reports that and the panels are written smaller.
      row_panel_heading(estate_heading("Second ", tu), 5, 195, family_y);
      if (bldlist->probate_cost != 0) label_amount_line("Costs", pv(ev::second_costs_plan(o), tu));
      label_amount_line("Estate Tax", pv(ev::second_tax_plan(o), tu));
    }
    // The insurance and the gain over the simple will are both discounted from the death that ends
    // the case.
    const int last_death = survivor ? t : tu;
    if (!single && insured) {
      skip(8);
      label_amount_line("Insurance", pv(bldlist->death_benefit[o], last_death));
    }
    // The lines appear only when the plan leaves more than the simple will. The gap above them is
    // the room left over the legend, held between 2 and 8 units: 15 units to spare give 8, 5 give
    // 5, and an overrun still gives 2.
    if (ev::family_total_plan(o) > ev::family_total_will()) {
      // The two lines end a little above the legend's line, the gap above them
      // narrowed where they would come lower: level with it, their taller font
      // reaches down to the footer's rate line.
      skip(std::clamp(flow_legend_top - 3 - (text_box.y + 2 * text_box.line_height), 2, 8));
      two_line_amount("Increased Benefit Vs.", "Simple Will",
                      pv(ev::family_total_plan(o) - ev::family_total_will(), last_death));
    }
  }

  // The principal with the option's caption above it.
  void draw_principal() const {
    // The caption starts 45 units above the box and is fitted to two lines over its top edge. Its
    // width of 120 equals that of the box, twice the half width of 60.
    set_text_box(box_font(), text_colour(), number_colour(), 120, principal.left, to16(principal.top - 45), 15, 1);
    fit_box_lines_above(2, principal.top);
    option_box_caption(o);
    // The build-up name takes two lines, so it uses the small font and the amount stays in it. The
    // single word is large, and the font has to be reduced before the amount.
    if (bldlist->complex_bldup) {
      draw_diagram_box(principal, box_font(), 15, 7);
      box_text_line("Build-up");
      box_text_line("Principal");
    } else {
      draw_diagram_box(principal, emphasised_font(), 25, 3);
      box_text_line("Principal");
      set_box_font_held(second_font(), 18);
    }
    box_amount_line(ev::gross_principal(o));
  }

  // The estates.
  void draw_estates() {
    // Sets the colour that draw_principal_destination uses later, so this method has to run first.
    arrow = arrow_colour();
    // With one death there is no trust row: both boxes lead straight to the family, whose total is
    // discounted over t years.
    if (survivor) {
      named_box(left_person, "Family", "Trust", ev::second_after_gift(o));
      named_box(donor, "Donor", nullptr, ev::estate_after_gift(o));
      connect_boxes(left_person, 0, family, ATTACH_QUARTER, arrow);
      connect_boxes(donor, 0, family, ATTACH_THREE_QUARTERS, arrow);
      named_box(family, "Family", nullptr, pv(ev::family_total_plan(o), t));
    } else if (single) {
      // The relative's own assets go directly to the second relative, while the donor's estate
      // passes through the trust. The trust is valued at the first death and the final box at the
      // second.
      named_box(left_person, first_relative().c_str(), nullptr, ev::second_after_gift(o));
      named_box(donor, "Donor", nullptr, ev::estate_after_gift(o));
      connect_boxes(donor, 0, trust, 0, arrow);
      named_box(trust, "Trust", nullptr, pv(ev::shelter_trust_plan(o), t));
      connect_boxes(left_person, 0, family, ATTACH_QUARTER, arrow);
      connect_boxes(trust, 0, family, ATTACH_THREE_QUARTERS, arrow);
      named_box(family, second_relative().c_str(), nullptr, pv(ev::family_total_plan(o), tu));
    } else {
      draw_couples_estates();
    }
  }

  void draw_couples_estates() const {
    // One box holds both spouses, each with a column. The first spouse's connectors leave from the
    // quarter point and the second's from the three-quarter point, so each starts under its own
    // column.
    draw_diagram_box(spouses, second_font(), 18, 4);
    box_two_column_line("First", "Second", spouses);
    box_two_column_line("Spouse", "Spouse", spouses);
    box_two_amounts_line(ev::estate_after_gift(o), ev::second_after_gift(o), spouses);
    // The first spouse's estate splits between two trusts. Both connectors leave from the same
    // point with a shared lead-in, so they read as one line that forks.
    if (credit) {
      connect_boxes(spouses, ATTACH_QUARTER | ATTACH_LEAD_IN, credit_trust, 0, arrow);
      connect_boxes(spouses, ATTACH_QUARTER | ATTACH_LEAD_IN, marital, 0, arrow);
      named_box(credit_trust, "Credit", "Trust", pv(ev::shelter_trust_plan(o), t));
      connect_boxes(credit_trust, 0, family, ATTACH_QUARTER, arrow);
      connect_boxes(marital, 0, family, 0, arrow);
    } else {
      connect_boxes(spouses, ATTACH_QUARTER, marital, 0, arrow);
      connect_boxes(marital, 0, family, ATTACH_QUARTER, arrow);
    }
    connect_boxes(spouses, ATTACH_THREE_QUARTERS, second, 0, arrow);
    // The middle row is valued at the first death, the family's box below at the second, each in
    // today's money. The amounts of the two rows therefore need not add up.
    named_box(marital, "Marital", "Trust", pv(ev::marital_trust_plan(o), t));
    named_box(second, "Second", "Spouse", pv(ev::survivor_assets_plan(o), t));
    connect_boxes(second, 0, family, ATTACH_THREE_QUARTERS, arrow);
    named_box(family, "Family", nullptr, pv(ev::family_total_plan(o), tu));
  }

  // Where the principal goes: back into the estate, or to the organization.
  void draw_principal_destination() {
    // The early return leaves family_level and minimum_top at their starting values, so the income
    // arrows are drawn without a gap for a family arrow.
    if (!kept) {
      connect_boxes(principal, 0, remainder, 0, arrow);
      draw_diagram_box(remainder, box_font(), 15, 7);
      box_text_line(diagram_organization_name().c_str());
      // The plan's value in the last projected year, discounted over the same n years that the
      // line below it shows.
      box_amount_line(pv(value_at(o, yr_value, n), n));
      box_text_line(years_text("(%d yr%s)", n).c_str());
      return;
    }
    // The centre of the principal's box: 515 plus 60 gives 575.
    const int column_x = principal.left + principal.half_width;
    // Taken from the higher of the two rows: with the family at 370 and the remainder at 340 it is
    // 355. draw_income_and_legend passes it on as the level where no block arrow may be drawn.
    family_level = std::min(family_y, remainder_y) + 15;
    set_solid_line();
    draw_line(to16(column_x), to16(principal.top + principal.height + 5), to16(column_x), to16(family_level), arrow);
    if (married)
      draw_box_arrow(to16(column_x), to16(family_level), to16(second.left + 2 * second.half_width + 30),
                     to16(family_level), arrow);
    if (single)
      draw_box_arrow(to16(column_x), to16(family_level), to16(trust.left + 2 * trust.half_width + 5),
                     to16(family_level), arrow);
    if (survivor || t < n)
      draw_box_arrow(to16(column_x), to16(family_level), to16(family.left + 2 * family.half_width + 5),
                     to16(family_level), arrow);
    // The caption stays clear of the asset's arrow into the second spouse or the trust.
    if (t < n && !survivor) minimum_top = (married ? second.top : trust.top) + 15 + 2 * caption_size;
  }

  void draw_income_and_legend() const {
    flow_marks marks;
    // Options that pay nothing out skip the flow altogether, and both marks stay false. When both
    // kinds of arrow are drawn, the legend starts further left to make room for its two entries.
    if (!letter_in(letter, no_payout_letters))
      marks = draw_income_flow(o, n, principal, remainder, caption_size, minimum_top, family_level);
    draw_flow_legend(marks.income && marks.reinvested ? 210 : 280, marks.income ? 1 : 0, marks.reinvested ? 1 : 0);
  }
};

std::int16_t draw_estate_with_plan_flow(std::int16_t row, std::int16_t page) {
  int o = 0;
  std::int16_t term_flag = 0, answer = 0;
  if (!begin_option_flow_page(row, page, o, term_flag, answer)) return answer;
  // Built only after the frame has accepted the page, when o holds a valid option. The calls keep
  // a fixed order: the estates set the arrow colour, the destination uses it and sets the level,
  // and the income flow reads that level last.
  estate_plan_flow flow(o);
  flow.draw_title();
  flow.draw_panels();
  flow.draw_principal();
  flow.draw_estates();
  flow.draw_principal_destination();
  flow.draw_income_and_legend();
  return end_box_diagram_frame();
}

// ---- Estate with Charitable Plan: a testamentary plan

std::int16_t draw_bequest_plan_flow(std::int16_t row, std::int16_t page) {
  // A bequest has one estate and one point in time for its taxes, so this page needs no rows for
  // two deaths. It is drawn in one function with fixed box positions.
  int o = 0;
  std::int16_t term_flag = 0, answer = 0;
  if (!begin_option_flow_page(row, page, o, term_flag, answer)) return answer;

  const char letter = letter_of(o);
  const bool portrait = is_portrait() != 0;
  const int n = years();
  if (!portrait) {
    const std::string heading = letter == 'k'
                                    ? std::string("Bequest to ") + (newlist->gst_flag ? "Grandchildren" : "Family")
                                    : "Bequest to Charitable Plan";
    landscape_title(heading, 5, 630, funding_title());
  }
  // The estate box spans 350 to 530. The family's box ends at 425 and the plan's starts at 455, so
  // both reach under it, and the connectors run to their inner corners.
  const diagram_box estate = make_box(350, 90, portrait ? 10 : 100, 0, 0, 8);
  const diagram_box family = make_box(265, 80, portrait ? 170 : 220, 1, 0);
  const diagram_box plan = make_box(455, 80, portrait ? 170 : 220, 1, 0);
  const diagram_box remainder = make_box(455, 80, 370, 2, 0);

  // The effect on the estate and on the property.
  write_panels([&] {
    panel_heading("Effect on Estate", 25, 200, estate.top);
    label_amount_line("Total Estate", ev::total_estate(o));
    box_minus_amount_line("Estate Tax", ev::estate_taxes(o));
    if (bldlist->plan_type == PLAN_TESTAMENTARY_IRD) box_minus_amount_line("Income Tax", ev::income_tax(o));
    box_subtracted_amount_line("Principal", ev::net_principal(o));
    label_amount_line("Rem. Estate", ev::net_remaining_estate(o));
    const char* effect = "Effect on Principal";
    if (bldlist->plan_type == PLAN_TESTAMENTARY_IRD)
      effect = newlist->retirement_plan ? "Effect on Retirement Plan" : "Effect on IRD Property";
    // The second panel has no fixed height. It follows the first at a distance of 32 units, so an
    // added tax line pushes it down.
    panel_heading(effect, 25, 200, text_box.y + 32);
    label_amount_line("Principal", ev::net_principal(o));
    label_amount_line("Total Taxes", ev::taxes_on_principal(o));
    skip(8);
    box_percent_line("Effective Rate", ev::effective_tax_rate(o), 2);
    // Savings of zero or less get no line, and no blank space either.
    if (ev::tax_savings(o) > 0) {
      skip(8);
      two_line_amount("Tax Savings", "Vs. Bequest", ev::tax_savings(o));
    }
    if (bldlist->insure_flag[o]) {
      skip(32);
      box_text_line("Establish Irrevocable");
      box_text_line("Life Insurance Trust");
    }
    reinvestment_lines(o, n);
  });

  // The boxes.
  named_box(estate, "Estate Value", nullptr, ev::total_estate(o));
  named_box(family, "Family", nullptr, ev::net_remaining_estate(o));
  draw_diagram_box(plan, second_font(), 18, 4);
  box_text_line(bldlist->complex_bldup ? "Build-up" : "Initial");
  box_text_line("Principal");
  box_amount_line(ev::net_principal(o));
  draw_diagram_box(remainder, second_font(), 18, 4);
  box_text_line(diagram_organization_name().c_str());
  // A comparison option leaves nothing to the organization, so its box shows zero instead of the
  // projected value.
  box_amount_line(letter_in(letter, comparison_letters) ? 0 : pv(value_at(o, yr_value, n), n));
  box_text_line(years_text("(%d year%s)", n).c_str());

  const std::int16_t arrow = arrow_colour();
  connect_boxes(estate, ATTACH_THIRD, family, ATTACH_RIGHT_CORNER, arrow);
  connect_boxes(estate, ATTACH_TWO_THIRDS, plan, ATTACH_LEFT_CORNER, arrow);
  connect_boxes(plan, 0, remainder, 0, arrow);
  const char* remaining[] = {"Net", "Remaining", "Estate", nullptr};
  set_box_font(box_font(), 15, 1);
  // The label takes the font set just before it. The funding label needs its own setting, because
  // landscape leaves less height between the rows and uses size 12 instead of 15.
  draw_label_between_boxes(remaining, estate, family, 0, arrow, 44);
  const char* funding[3] = {"Principal", "Funds", nullptr};
  // Only the words change for income in respect of a decedent. The closing null stays in place
  // because both wordings take two lines.
  if (bldlist->plan_type == PLAN_TESTAMENTARY_IRD) {
    funding[0] = newlist->retirement_plan ? "Retirement" : "IRD Property";
    funding[1] = newlist->retirement_plan ? "Plan Funds" : "Funds";
  }
  set_box_font(box_font(), to16(portrait ? 15 : 12), 1);
  draw_option_label_between_boxes(funding, o, estate, plan, 0, arrow, 44);

  // No line has to be kept free below the plan and no family arrow crosses the flow, so the
  // minimum is 0 and the skipped level lies off the page.
  flow_marks marks = draw_income_flow(o, n, plan, remainder, 15, 0, -1000);
  if (letter_in(letter, no_payout_letters)) marks.income = false;
  draw_flow_legend(marks.income && marks.reinvested ? 210 : estate.left, marks.income ? 1 : 0,
                   marks.reinvested ? 1 : 0);
  return end_box_diagram_frame();
}

// ---- Estate without Charitable Plan

// The rows of both estate pages of a case. Each page works them out for
// itself: the trusts page drawn alone (a printed page range, one exported
// page) has the rows of the trusts page drawn after the simple will.
struct estate_rows {
  int top, middle, family;
};
// Landscape leaves 70 units at the top for its title, and its middle row moves down by 25. The
// bottom row is at 370 in both formats.
estate_rows rows_without_plan() {
  const bool portrait = is_portrait() != 0;
  return estate_rows{portrait ? 10 : 70, portrait ? 180 : 205, 370};
}

// The "Present" panel of both pages.
void present_panel(int top) {
  // Only a couple gets a total, since it adds up two estates. In the other cases the panel is just
  // the heading, and the amounts stand in the boxes.
  panel_heading("Present", 50, 210, top);
  if (estate_type() == ESTATE_MARRIED_COUPLE)
    label_amount_line("Total Assets", bldlist->first_estate + bldlist->second_estate);
}

// The spouses' box with both estates today.
void spouses_box(const diagram_box& spouses) {
  // Shows the estates as they are before any gift, unlike the couple's box on the plan page, which
  // shows them after it.
  draw_diagram_box(spouses, second_font(), 18, 4);
  box_two_column_line("First", "Second", spouses);
  box_two_column_line("Spouse", "Spouse", spouses);
  box_two_amounts_line(bldlist->first_estate, bldlist->second_estate, spouses);
}

std::int16_t draw_simple_will_flow(std::int16_t row, std::int16_t page) {
  std::int16_t answer = 0;
  // The page belongs to no option, so the slot, the per-option flag and the term flag are all 0.
  if (!begin_flow_page(row, page, 0, 0, "Simple Will", 0, answer)) return answer;
  const estate_rows r = rows_without_plan();
  const int type = estate_type();
  const bool married = type == ESTATE_MARRIED_COUPLE, survivor = type == ESTATE_SURVIVOR,
             single = type == ESTATE_SINGLE_PERSON;
  const int t = first_years(), tu = both_years();
  if (!is_portrait()) landscape_title("Simple Will", 50, 570);

  const diagram_box spouses = make_box(340, 120, r.top, 0, BOX_DIVIDER);
  const diagram_box left_person = make_box(310, 65, r.top, 0, BOX_LEFT_STEPPED);
  const diagram_box donor = make_box(470, 70, r.top, 0, 0);
  // Stands for whoever inherits first: the second spouse, the first relative or, for a survivor,
  // the family.
  const diagram_box heir = make_box(380, 80, r.middle, 1, 0);
  const diagram_box family = single ? make_box(355, 105, r.family, 2, 0) : make_box(380, 80, r.family, 2, 0);

  // The panels at the left: the present, and the estates.
  write_panels([&] {
    present_panel(r.top);
    // Both headings are tied to their rows of boxes, so each panel stands beside the death it
    // describes. A survivor has no second death and no second panel.
    row_panel_heading(estate_heading(survivor ? "" : "First ", t), 50, 210, r.middle);
    if (bldlist->probate_cost != 0) label_amount_line("Costs", pv(ev::first_death_costs(), t));
    label_amount_line("Estate Tax", pv(ev::first_death_tax(), t));
    if (!survivor) {
      row_panel_heading(estate_heading("Second ", tu), 50, 210, r.family);
      if (bldlist->probate_cost != 0) label_amount_line("Costs", pv(ev::second_costs_will(), tu));
      label_amount_line("Estate Tax", pv(ev::second_tax_will(), tu));
    }
  });

  const std::int16_t arrow = arrow_colour();
  if (married) {
    spouses_box(spouses);
    connect_boxes(spouses, 0, heir, 0, arrow);
  } else {
    // A survivor's left box holds the family trust, a single donor's the first relative. Both show
    // second_estate, which means another owner in each case.
    if (survivor)
      named_box(left_person, "Family", "Trust", bldlist->second_estate);
    else
      named_box(left_person, first_relative().c_str(), nullptr, bldlist->second_estate);
    named_box(donor, "Donor", nullptr, bldlist->first_estate);
    connect_boxes(left_person, 0, heir, ATTACH_QUARTER, arrow);
    connect_boxes(donor, 0, heir, ATTACH_THREE_QUARTERS, arrow);
  }
  // The survivor's assets and the first estate, less that estate's costs and tax, all at the first
  // death and then discounted as one sum. 400 and 600 with costs of 20 and tax of 80 give 900
  // before discounting.
  const double inherited =
      pv(ev::survivor_assets() + ev::first_death_estate() - ev::first_death_costs() - ev::first_death_tax(), t);
  if (married)
    named_box(heir, "Second", "Spouse", inherited);
  else
    named_box(heir, survivor ? "Family" : first_relative().c_str(), nullptr, inherited);
  // For a survivor the middle box is already the family, and the diagram ends there.
  if (!survivor) {
    connect_boxes(heir, 0, family, 0, arrow);
    named_box(family, married ? "Family" : second_relative().c_str(), nullptr, pv(ev::family_total_will(), tu));
  }
  draw_flow_legend(family.left, 0, 0);
  return end_box_diagram_frame();
}

std::int16_t draw_marital_trusts_flow(std::int16_t row, std::int16_t page) {
  const int type = estate_type();
  // Without a later heir there is no trust to draw. The zero is returned before the frame is
  // touched, so no page is begun.
  if (type == ESTATE_SURVIVOR) return 0;
  const bool married = type == ESTATE_MARRIED_COUPLE;
  const bool credit = married && ev::shelter_trust() > 0;
  // Kept in a named string because begin_flow_page receives a pointer into it, which has to stay
  // valid throughout that call.
  const std::string heir_title = "Trust for " + first_relative();
  std::int16_t answer = 0;
  if (!begin_flow_page(row, page, 0, 0, married ? "Credit Shelter and Marital Trusts" : heir_title.c_str(), 0, answer))
    return answer;
  const estate_rows r = rows_without_plan();
  const int t = first_years(), tu = both_years();
  if (!is_portrait())
    landscape_title(married ? (credit ? "Credit Trust / Marital Trust" : "Marital Trust") : heir_title, 50, 570);

  const diagram_box spouses = make_box(325, 120, r.top, 0, BOX_DIVIDER);
  const diagram_box left_person = make_box(295, 65, r.top, 0, BOX_LEFT_STEPPED);
  const diagram_box donor = make_box(455, 70, r.top, 0, 0);
  const diagram_box trust = make_box(455, 70, r.middle, 1, 0);
  const diagram_box credit_trust = make_box(270, 60, r.middle, 1, BOX_LEFT_STEPPED);
  // Three boxes stand at 270 to 390, 395 to 495 and 500 to 620 with a credit trust, two at 320 to
  // 440 and 450 to 570 without. The second spouse's left edge depends on the same test.
  const diagram_box marital =
      credit ? make_box(395, 50, r.middle, 1, BOX_RECTANGLE) : make_box(320, 60, r.middle, 1, BOX_LEFT_STEPPED);
  const diagram_box second = make_box(credit ? 500 : 450, 60, r.middle, 1, BOX_RIGHT_STEPPED);
  const diagram_box family = married ? make_box(365, 80, r.family, 2, 0) : make_box(340, 105, r.family, 2, 0);

  // The panels at the left: the present, and the estates.
  write_panels([&] {
    present_panel(r.top);
    row_panel_heading(estate_heading("First ", t), 50, 210, r.middle);
    if (bldlist->probate_cost != 0) label_amount_line("Costs", pv(ev::first_death_costs(), t));
    label_amount_line("Estate Tax", pv(ev::first_death_tax(), t));
    skip(8);
    trusts_income_lines(married, credit);
    row_panel_heading(estate_heading("Second ", tu), 50, 210, r.family);
    if (bldlist->probate_cost != 0) label_amount_line("Costs", pv(ev::second_costs_trust(), tu));
    label_amount_line("Estate Tax", pv(ev::second_tax_trust(), tu));
    // The gain is measured against the simple will at the second death. The lines are left out
    // when the trusts bring no advantage.
    if (ev::family_total_trust() > ev::family_total_will()) {
      skip(8);
      two_line_amount("Increased Benefit", "Vs. Simple Will",
                      pv(ev::family_total_trust() - ev::family_total_will(), tu));
    }
  });

  const std::int16_t arrow = arrow_colour();
  // Both routes end in the second relative's box: the relative's own assets directly, the donor's
  // estate by way of the trust.
  if (!married) {
    named_box(left_person, first_relative().c_str(), nullptr, bldlist->second_estate);
    named_box(donor, "Donor", nullptr, bldlist->first_estate);
    connect_boxes(donor, 0, trust, 0, arrow);
    named_box(trust, "Trust", nullptr, pv(ev::shelter_trust(), t));
    connect_boxes(left_person, 0, family, ATTACH_QUARTER, arrow);
    connect_boxes(trust, 0, family, ATTACH_THREE_QUARTERS, arrow);
    named_box(family, second_relative().c_str(), nullptr, pv(ev::family_total_trust(), tu));
  } else {
    spouses_box(spouses);
    // As on the plan page, the first spouse's half feeds both trusts from one point. Without a
    // credit trust the marital trust takes that connector alone and moves to the family box's
    // quarter point.
    if (credit) {
      connect_boxes(spouses, ATTACH_QUARTER | ATTACH_LEAD_IN, credit_trust, 0, arrow);
      connect_boxes(spouses, ATTACH_QUARTER | ATTACH_LEAD_IN, marital, 0, arrow);
      named_box(credit_trust, "Credit", "Trust", pv(ev::shelter_trust(), t));
      connect_boxes(credit_trust, 0, family, ATTACH_QUARTER, arrow);
      connect_boxes(marital, 0, family, 0, arrow);
    } else {
      connect_boxes(spouses, ATTACH_QUARTER, marital, 0, arrow);
      connect_boxes(marital, 0, family, ATTACH_QUARTER, arrow);
    }
    connect_boxes(spouses, ATTACH_THREE_QUARTERS, second, 0, arrow);
    named_box(marital, "Marital", "Trust", pv(ev::marital_trust(), t));
    named_box(second, "Second", "Spouse", pv(ev::survivor_assets(), t));
    connect_boxes(second, 0, family, ATTACH_THREE_QUARTERS, arrow);
    named_box(family, "Family", nullptr, pv(ev::family_total_trust(), tu));
  }
  draw_flow_legend(family.left, 0, 0);
  return end_box_diagram_frame();
}

std::int16_t draw_bequest_to_family_flow(std::int16_t row, std::int16_t page) {
  std::int16_t answer = 0;
  if (!begin_flow_page(row, page, 0, 0, page_table[row].title, 0, answer)) return answer;
  const bool portrait = is_portrait() != 0;
  // One flag changes the title, the extra tax line and the name of the bequest's box, so the three
  // always agree.
  const bool grandchildren = newlist->gst_flag != 0;
  if (!portrait)
    landscape_title(std::string("Bequest to ") + (grandchildren ? "Grandchildren" : "Family"), 50, 570,
                    funding_title());
  const diagram_box estate = make_box(350, 90, portrait ? 10 : 100, 0, 0, 8);
  const diagram_box family = make_box(265, 80, portrait ? 170 : 220, 1, 0);
  const diagram_box bequest = make_box(455, 80, portrait ? 170 : 220, 1, 0);

  // The effect on the estate and on the property.
  write_panels([&] {
    panel_heading("Effect on Estate", 25, 200, estate.top);
    label_amount_line("Total Estate", ev::bequest_total_estate());
    box_minus_amount_line("Estate Tax", ev::bequest_estate_tax());
    if (bldlist->plan_type == PLAN_TESTAMENTARY_IRD) box_minus_amount_line("Income Tax", ev::bequest_income_tax());
    if (grandchildren) box_minus_amount_line("GST Tax", ev::bequest_gst_tax());
    // The net bequest follows the taxes as a deduction of its own, so the remaining estate is what
    // is left to the family apart from it. The lower panel starts from the principal instead and
    // ends at the same net bequest.
    box_subtracted_amount_line("Net Bequest", ev::net_bequest());
    label_amount_line("Rem. Estate", ev::bequest_remaining_estate());
    const char* effect = "Effect on Principal";
    if (bldlist->plan_type == PLAN_TESTAMENTARY_IRD)
      effect = newlist->retirement_plan ? "Effect on Retirement Plan" : "Effect on IRD Property";
    panel_heading(effect, 25, 200, text_box.y + 32);
    label_amount_line("Principal", totlist->principal);
    box_subtracted_amount_line("Total Taxes", ev::bequest_total_taxes());
    label_amount_line("Net Bequest", ev::net_bequest());
    skip(8);
    box_percent_line("Effective Rate", ev::bequest_effective_rate(), 2);
  });

  named_box(estate, "Estate Value", nullptr, ev::bequest_total_estate());
  named_box(family, "Family", nullptr, ev::bequest_remaining_estate());
  if (grandchildren)
    named_box(bequest, "Grandchildren", nullptr, ev::net_bequest());
  else
    named_box(bequest, "Bequest to", "Family", ev::net_bequest());

  const std::int16_t arrow = arrow_colour();
  connect_boxes(estate, ATTACH_THIRD, family, ATTACH_RIGHT_CORNER, arrow);
  connect_boxes(estate, ATTACH_TWO_THIRDS, bequest, ATTACH_LEFT_CORNER, arrow);
  const char* remaining[] = {"Net", "Remaining", "Estate", nullptr};
  set_box_font(box_font(), 15, 1);
  draw_label_between_boxes(remaining, estate, family, 0, arrow, 44);
  // The label list holds only pointers, so this string must live until the label has been drawn.
  const std::string principal = diagram_money(totlist->principal);
  const char* funding[4] = {principal.c_str(), "Principal", "Funds", nullptr};
  // The amount in the first entry stays. Only the two lines of wording after it are replaced.
  if (bldlist->plan_type == PLAN_TESTAMENTARY_IRD) {
    funding[1] = newlist->retirement_plan ? "Retirement" : "IRD Property";
    funding[2] = newlist->retirement_plan ? "Plan Funds" : "Funds";
  }
  set_box_font(box_font(), to16(portrait ? 15 : 12), 1);
  draw_label_between_boxes(funding, estate, bequest, 0, arrow, 44);
  draw_flow_legend(estate.left, 0, 0);
  return end_box_diagram_frame();
}

// The picture diagram of an option of Estate with Charitable Plan.
std::int16_t with_plan_picture(std::int16_t row, std::int16_t page, std::int16_t mode) {
  // Picture pages have no separate assumptions pages, so the page number is the option itself.
  // Mode 1 asks for the numbers and mode 0 for the explanation, as the callers below pass them.
  if (page < 0 || page >= options()) return 0;
  if (totlist->estate_flag) {
    // Insurance or any kind of reinvestment selects the replacement picture. A survivor's case has
    // one picture of its own and does not look at this.
    const bool replacement = bldlist->insure_flag[page] != 0 || bldlist->reinvest_flag != REINVEST_NONE;
    if (estate_type() == ESTATE_SURVIVOR) return estate_plan_diagram(row, page, mode);
    return replacement ? two_estate_replacement_diagram(row, page, mode) : two_estate_plan_diagram(row, page, mode);
  }
  if (testamentary()) return bequest_to_charity_diagram(row, page, mode);
  return 0;
}

// The picture diagram of a page of Estate without Charitable Plan.
std::int16_t without_plan_picture(std::int16_t row, std::int16_t page, std::int16_t mode) {
  if (totlist->estate_flag) {
    const int type = estate_type();
    // Page 0 is the simple will, with a picture for each kind of case, and page 1 the trusts. The
    // survivor has no page 1, in line with draw_marital_trusts_flow.
    if (page == 0) {
      if (type == ESTATE_MARRIED_COUPLE) return simple_will_couple_diagram(row, page, mode);
      if (type == ESTATE_SINGLE_PERSON) return simple_will_heir_diagram(row, page, mode);
      return simple_will_single_diagram(row, page, mode);
    }
    if (page == 1 && type != ESTATE_SURVIVOR) return marital_trusts_diagram(row, page, mode);
    return 0;
  }
  if (testamentary()) return bequest_to_family_diagram(row, page, mode);
  return 0;
}
}  // namespace

// Payments stop counting at the last death or at the projection's end, whichever comes first: 20
// projected years and a last death in year 17 give 17.
int estate_values::payments_spent_years() { return std::min(years(), ev::last_death_years()); }

// An option with the spend flag counts its spent series. Otherwise the whole after-tax income
// counts as spent, unless income is being reinvested, which gives 0. An option number out of range
// also gives 0.
double estate_values::payments_spent(int i) {
  if (i < 0 || i >= MAX_PLANS) return 0;
  const int n = payments_spent_years();
  if (bldlist->spend_flag[i]) return series_pv(slot_of(i, yr_spent), n);
  if (bldlist->reinvest_flag == REINVEST_NONE || bldlist->reinvest_flag == REINVEST_TAX_SAVINGS)
    return series_pv(slot_of(i, yr_after_tax), n);
  return 0;
}

std::int16_t draw_estate_with_plan_diagram(std::int16_t row, std::int16_t page) {
  // The estate flag is tested before the plan type, so it decides when both apply. A case that is
  // neither has no such page and returns 0.
  if (totlist->estate_flag) return draw_estate_with_plan_flow(row, page);
  if (testamentary()) return draw_bequest_plan_flow(row, page);
  return 0;
}
std::int16_t draw_estate_with_plan_numbers(std::int16_t row, std::int16_t page) {
  return with_plan_picture(row, page, 1);
}
std::int16_t draw_estate_with_plan_how_it_works(std::int16_t row, std::int16_t page) {
  return with_plan_picture(row, page, 0);
}

std::int16_t draw_estate_without_plan_diagram(std::int16_t row, std::int16_t page) {
  if (totlist->estate_flag) {
    // Only the choice of diagram uses the halved number. The page itself is passed on unchanged,
    // because begin_flow_page needs it to tell an assumptions page from a diagram page: 0 and 1
    // are the will, 2 and 3 the trusts.
    const int p = diagram_of(page);
    if (p == 0) return draw_simple_will_flow(row, page);
    if (p == 1) return draw_marital_trusts_flow(row, page);
    return 0;
  }
  if (testamentary()) return draw_bequest_to_family_flow(row, page);
  return 0;
}
std::int16_t draw_estate_without_plan_numbers(std::int16_t row, std::int16_t page) {
  return without_plan_picture(row, page, 1);
}
std::int16_t draw_estate_without_plan_how_it_works(std::int16_t row, std::int16_t page) {
  return without_plan_picture(row, page, 0);
}

// Each id is paired with the producer for its form and case. The signatures are all alike, so a
// mixed-up pair would still compile and show the wrong page.
void register_estate_diagram_pages() {
  register_page_producer(PAGE_ID_ESTATE_WITHOUT_PLAN_DIAGRAM, draw_estate_without_plan_diagram);
  register_page_producer(PAGE_ID_ESTATE_WITH_PLAN_DIAGRAM, draw_estate_with_plan_diagram);
  register_page_producer(PAGE_ID_ESTATE_WITHOUT_PLAN_NUMBERS, draw_estate_without_plan_numbers);
  register_page_producer(PAGE_ID_ESTATE_WITHOUT_PLAN_HOW_IT_WORKS, draw_estate_without_plan_how_it_works);
  register_page_producer(PAGE_ID_ESTATE_WITH_PLAN_NUMBERS, draw_estate_with_plan_numbers);
  register_page_producer(PAGE_ID_ESTATE_WITH_PLAN_HOW_IT_WORKS, draw_estate_with_plan_how_it_works);
}
