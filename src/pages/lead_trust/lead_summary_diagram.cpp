#include "pages/lead_trust/lead_summary_diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "calc/interest.h"
#include "calc/lead_trust.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/flow_boxes.h"
#include "draw/diagram/flow_page.h"
#include "draw/diagram/page_setup.h"
#include "draw/diagram/text_box.h"
#include "draw/diagram/wording.h"
#include "draw/drawing.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/common/box_diagram_style.h"
#include "pages/lead_trust/lead_pages.h"
#include "pages/common/picture_diagram_page.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_services.h"
#include "screens/gift_options.h"
#include "shell/numbers.h"

namespace {
using namespace box_diagram_style;

// The page's boxes keep their last left, top and height between pages.
diagram_box box_a{115, 90, 15, 30, 100, 65, 15, 15, 8, 0, 0};
diagram_box box_b{220, 80, 15, 30, 220, 60, 15, 15, 0, 1, 0};
diagram_box box_c{30, 80, 15, 30, 220, 60, 15, 15, 0, 1, 0};
diagram_box box_d{220, 80, 15, 30, 370, 60, 15, 15, 0, 2, 0};

const char* const establish_lines[] = {"Establish", "Lead Trust", nullptr};
const char* const distribute_lines[] = {"Distribute", "Estate", nullptr};

enum : int { NON_GRANTOR = 0, TESTAMENTARY = 1, GRANTOR = 2, SUPER_GRANTOR = 3 };

// Value k of plan i of the results, read as groups of three doubles.
double group(int k, int i) { return reinterpret_cast<const double*>(&lead_results)[3 * k + i]; }

int plans() { return std::clamp<int>(leadin->num_options, 0, MAX_PLANS); }
int term() { return std::clamp<int>(leadin->years, 0, MAX_YEARS - 1); }
char plan_letter(int i) { return static_cast<char>(leadin->char_opt[i]); }
const double* plan_slot(int i, int slot) { return yearly_doubles(yearly_results, i, slot); }
double plan_value(int i, int slot, int year) {
  const double* v = plan_slot(i, slot);
  return v != nullptr ? v[year] : 0;
}
double pvs(const double* series, int n) {
  return series != nullptr ? present_value_series(series, to16(n), leadin->pv_rate) : 0;
}

// A line of a benefit item, at the item's left edge.
void item_text(const char* text) { box_label_value_line(text, ""); }

// A benefit's label with its amount at the line's end; where the two would
// not stand clearly apart (a blank and a half: a long name or a large font,
// whose widths on paper round apart from the world's units), the amount
// goes on the line under the label.
void benefit_amount_line(const std::string& label, double amount) {
  char text[64];
  format_drawn_amount(amount, text, 1);
  const std::int16_t font = text_box.font_code;
  const double need =
      (flow_label_width(font, label.c_str()) + 1.5 * flow_label_width(font, " ") + flow_label_width(font, text)) *
      text_box.font_scale;
  if (need > text_box.width) {
    item_text(label.c_str());
    box_label_amount_line("", amount);
  } else {
    box_label_amount_line(label.c_str(), amount);
  }
}

// The text broken between words into lines of the label font no wider than
// `width` (world units); a word wider than that has a line alone.
std::vector<std::string> label_lines_within(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    const std::string longer = lines.empty() ? word : lines.back() + " " + word;
    if (!lines.empty() && flow_label_width(flow_label_font, longer.c_str()) <= width)
      lines.back() = longer;
    else
      lines.push_back(word);
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

std::string years_label(int from, int to, const char* one, const char* many) {
  char text[64];
  if (from == to)
    std::snprintf(text, sizeof text, one, from);
  else
    std::snprintf(text, sizeof text, many, from, to);
  return text;
}
}  // namespace

// The payout text is the lead trust pages' own.

int lead_diagram_plan(int p) {
  for (int i = 0; i < plans(); ++i) {
    const char letter = plan_letter(i);
    if (letter == 'r' || letter == 'n') ++p;
    if (i == p) return letter == 'r' || letter == 'n' ? -1 : i;
  }
  return -1;
}

double lead_family_benefit(int i) { return lead_family_benefit(i, config_header->subtract_gain_tax != 0); }

void lead_step_schedule_shape(int& uniform, int& increases, int plan) {
  const int n = term();
  const double second = new66list->step[plan][0];
  uniform = 1;
  increases = second != 0 ? 1 : 0;
  for (int y = 3; y <= n; ++y) {
    const double step = new66list->step[plan][y - 2];
    if (step != second) uniform = 0;
    if (step != 0) increases = 1;
  }
}

namespace {
// One plan's lead trust summary as a box-and-arrow diagram: the plan, and
// the parts drawn in turn.
struct lead_summary {
  int i;
  int n = term();
  int type = leadin->lead_type;
  char letter = plan_letter(i);
  bool testamentary = type == TESTAMENTARY;
  std::string organization = diagram_organization_name();
  bool level_annuity = letter == 'a' && new66list->schedule_type[i] == 0;
  double first_payment = plan_value(i, yr_payout, 1);
  const double* payments = plan_slot(i, yr_payout);
  benefit_panel panel{370, 250, 390, 230};

  explicit lead_summary(int plan) : i(plan) {}

  // Upright, the boxes stand at the top; turned, under the plan's title.
  void place_boxes(bool portrait) const {
    if (portrait) {
      box_a.top = 10, box_b.top = box_c.top = 170;
      return;
    }
    set_text_box(title_font(), title_colour(), title_colour(), 640, 0, 0, 35, 1);
    const std::string payout = lead_payout_text(i, payout_rate_decimals, false);
    const char* name = letter == 'a' ? "Lead Annuity Trust" : "Lead Unitrust";
    box_text_line((payout.empty() ? std::string(name) : payout + " " + name).c_str());
    box_title_hook();
    text_box.y = to16(text_box.y + 5);
    set_box_font(second_font(), 25, 1);
    char line[48];
    std::snprintf(line, sizeof line, "%d Year Fixed Term", leadin->years);
    box_text_line(line);
    box_a.top = 100, box_b.top = box_c.top = 220;
  }

  // The estate's value, or the gift with its taxes and savings.
  void draw_gift_box() const {
    box_a.height = 60;
    if (testamentary) {
      box_b.left = box_d.left = 220;
      draw_diagram_box(box_a, emphasised_font(), 25, 3);
      box_text_line("Estate Value");
      set_box_font_held(box_font(), 18);
      box_amount_line(leadin->donor_estate);
      return;
    }
    box_b.left = box_d.left = 125;
    draw_diagram_box(box_a, box_font(), 15, 7);
    const double gains = lead_trust_pay_cg() ? group(12, i) : 0;
    const double taxes = group(2, i) + gains;
    const char* tax_label = gains > 0 ? "Taxes" : "Gift Tax";
    if (type == GRANTOR) {
      box_label_amount_line("Principal", group(1, i));
      box_subtracted_amount_line("Savings", group(17, i));
      box_label_amount_line("Net", group(19, i));
    } else if (type == SUPER_GRANTOR) {
      box_label_amount_line("Principal", group(1, i));
      box_label_amount_line(tax_label, taxes);
      box_label_amount_line("Savings", group(17, i));
    } else {
      box_label_amount_line("Gross", group(0, i));
      box_subtracted_amount_line(tax_label, taxes);
      box_label_amount_line("Net", group(1, i));
    }
  }

  // The trust's principal, and what reaches the donor or the family.
  void draw_trust_and_family() const {
    draw_diagram_box(box_b, second_font(), 18, 3);
    box_text_line("Initial");
    box_text_line("Principal");
    set_box_font_held(box_font(), 18);
    box_amount_line(group(1, i));

    draw_diagram_box(box_d, second_font(), 18, 4);
    box_text_line(type == GRANTOR ? "Donor" : "Family");
    box_amount_line(lead_family_benefit(i));
    char years_text[48];
    std::snprintf(years_text, sizeof years_text, "(%d year%s)", leadin->years, leadin->years == 1 ? "" : "s");
    box_text_line(years_text);
  }

  // The arrows between the boxes; a testamentary plan's estate also goes
  // straight to the family, and its panel moves over.
  void connect() {
    if (testamentary) {
      draw_diagram_box(box_c, second_font(), 18, 10);
      box_text_line("Family");
      box_amount_line(leadin->donor_estate - group(8, i) - group(10, i) - group(1, i));
      connect_boxes(box_a, ATTACH_THREE_QUARTERS, box_b, 0, arrow_colour());
      connect_boxes(box_a, ATTACH_QUARTER, box_c, 0, arrow_colour());
      draw_label_between_boxes(distribute_lines, box_a, box_c, 0, arrow_colour(), 44);
      panel = {410, 210, 430, 190};
    } else {
      connect_boxes(box_a, 0, box_b, 0, arrow_colour());
    }
    connect_boxes(box_b, 0, box_d, 0, arrow_colour());
    draw_label_between_boxes(establish_lines, box_a, box_b, 0, arrow_colour(), 44);
  }

  // The payments to the organization. Its name takes as many lines as its
  // caption's width needs: run on, a long name in a large font reached over
  // the arrows beside it.
  void draw_payments() const {
    const std::string first_text = diagram_money(first_payment);
    const std::vector<std::string> name = label_lines_within(organization, box_b.half_width);
    std::vector<const char*> lines = {"Trust", "Pays"};
    for (const std::string& line : name) lines.push_back(line.c_str());
    if (level_annuity) lines.push_back(first_text.c_str());
    lines.push_back("Annually");
    lines.push_back(nullptr);
    double maximum = 0;
    for (int y = 1; payments != nullptr && y <= n; ++y) maximum = std::max(maximum, payments[y]);
    if (payments != nullptr)
      draw_flow_arrow_column(lines.data(), payments + 1, maximum, n, box_b, box_d, flow_colour(), 0, 0, 10, 0, -1000);
    draw_flow_legend(40, 1, 0);
  }

  void write_current_benefits() const {
    panel.heading("Current Benefits", box_a.top);
    panel.item();
    if (testamentary) {
      item_text("Charitable");
      item_text("estate tax");
      benefit_amount_line("deduction", group(5, i));
      item_text("may save");
      benefit_amount_line("up to", group(9, i));
    } else if (type == GRANTOR || type == SUPER_GRANTOR) {
      item_text(type == GRANTOR ? "Charitable income" : "Charitable gift and");
      benefit_amount_line(type == GRANTOR ? "tax deduction" : "income tax deduction", group(5, i));
      panel.item();
      benefit_amount_line("Income tax savings", group(17, i));
    } else {
      item_text("Charitable gift");
      benefit_amount_line("tax deduction", group(5, i));
    }
    item_text("");
  }

  void write_annual_benefits() const {
    panel.heading("Annual Benefits", std::max<int>(box_b.top, text_box.y + 8));
    panel.item();
    item_text("Annual payments to");
    if (level_annuity)
      benefit_amount_line(organization, first_payment);
    else
      write_payment_schedule();
    panel.item();
    item_text("Total payout to");
    benefit_amount_line(organization, pvs(payments, n));
  }

  // A payment schedule's first payments and how they change: a balloon at
  // the end, or steps.
  void write_payment_schedule() const {
    item_text(organization.c_str());
    const int yr = leadin->yr;
    const int schedule = new66list->schedule_type[i];
    if (schedule == 2) {
      const int balloon = new66list->balloon_years[i];
      if (balloon < n)
        benefit_amount_line(years_label(yr + 1, yr + n - balloon, "%d payment", "%d to %d payments"), first_payment);
      if (n > 1)
        benefit_amount_line(years_label(yr + n - balloon + 1, yr + n, "%d balloon payment", "%d to %d payments"),
                            plan_value(i, yr_payout, n));
    } else if (schedule == 1) {
      char label[48];
      std::snprintf(label, sizeof label, "%d payment", yr + 1);
      benefit_amount_line(label, first_payment);
      if (n > 1) {
        int uniform = 0, increases = 0;
        lead_step_schedule_shape(uniform, increases, i);
        const double step = new66list->step[i][0];
        if (uniform && increases) {
          const std::string value = step >= 0 && step <= 1 ? diagram_percent(step * 100) : diagram_money(step);
          box_label_value_line("Annual increase", value.c_str());
        } else if (!uniform) {
          item_text("Payment increases");
          item_text("during term");
        }
      }
    }
  }

  void write_future_benefits() const {
    panel.heading("Future Benefits", std::max<int>(box_d.top, text_box.y + 8));
    panel.item();
    item_text("Principal and gains flow");
    item_text(type == GRANTOR ? "back to donor" : "to family members");
    if (type == NON_GRANTOR || type == SUPER_GRANTOR) {
      panel.item();
      item_text("Reduce estate taxes and costs");
    }
  }
};
}  // namespace

std::int16_t lead_summary_diagram_page(std::int16_t page_id, std::int16_t page_index) {
  auto_page_breaks = 1;
  if (!counting_pass) page_counter = wanted_page = 1;
  const bool portrait = is_portrait() != 0;
  const bool assumption_pages = !portrait && config_header->print_assumption_pages;
  const int p = assumption_pages ? page_index / 2 : page_index;
  const int i = lead_diagram_plan(p);
  if (i < 0) {
    auto_page_breaks = 0;
    return 0;
  }
  const int margin = page_left_margin(page_id);
  lead_summary summary(i);

  std::int16_t answer = 0;
  const bool here = portrait || (assumption_pages && page_index % 2 == 0);
  const auto assumptions = [&] {
    projection_assumptions_block(i, 1, page_id);
    advance_lines(2);
    print_lead_option_caption(i, margin);
  };
  if (!begin_box_diagram_frame(page_id, here, assumptions, box_frame_footer{1, 0}, answer)) {
    auto_page_breaks = 0;
    return answer;
  }
  summary.place_boxes(portrait);
  summary.draw_gift_box();
  summary.draw_trust_and_family();
  summary.connect();
  summary.draw_payments();
  // The benefits.
  write_box_lines_above(box_diagram_lines_bottom(), [&] {
    summary.write_current_benefits();
    summary.write_annual_benefits();
    summary.write_future_benefits();
  });
  return end_box_diagram_frame();
}

void register_lead_summary_diagram() {
  register_page_producer(PAGE_ID_LEAD_SUMMARY_DIAGRAM, lead_summary_diagram_page);
  if (!wording_hooks().lead_payout_text)
    wording_hooks().lead_payout_text = [](int plan, int decimals) { return lead_payout_text(plan, decimals, false); };
}
