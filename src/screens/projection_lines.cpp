#include "screens/projection_lines.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/lead_trust.h"
#include "case/case_records.h"
#include "config/tax_settings.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/gift_details.h"
#include "screens/gift_options.h"
#include "screens/input_reset.h"
#include "screens/status_texts.h"
#include "shell/messages.h"

namespace {

constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 380;
constexpr double most_dollars = 1000000000;

const button_record done_bar[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
void add_done(std::int16_t window) { add_button_bar(window, nullptr, nullptr, done_bar, 1, 0); }

// The form position a field was added at holds this slot.
std::int16_t slot_of(std::int16_t window, std::int16_t position) {
  window_record* w = window_at(window);
  if (w == nullptr || position < 0 || position >= window_field_slots) return -1;
  return w->order[position];
}

// --- year projection ends ---

std::int16_t end_year_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) projection_end_changed = true;
  return 1;
}

std::int16_t projection_end_closing() {
  if (projection_end_changed) reset_changed_values(1);
  refresh_projection_end_status();
  return 1;
}

// --- present values ---

struct pv_state {
  std::int16_t* flag = nullptr;
  double* rate = nullptr;
  std::int16_t mark_count = 0, mark_cursor = 0;
};
pv_state pv;

std::int16_t pv_flag_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) build_pv_rate_field(window, 1);
  return 1;
}

void present_value_window(std::int16_t* flag, double* rate, completion_routine closing) {
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  pv.flag = flag;
  pv.rate = rate;
  add_yes_no_field(window, flag, "Display present values on charts?", nullptr, nullptr, nullptr, pv_flag_changed, 45,
                   prompt_left, field_left);
  mark_form_fields(window, &pv.mark_count, &pv.mark_cursor, 0);
  build_pv_rate_field(window, 0);
  finish_window_layout(window);
  run_form(window, closing, 0, 1, 1);
  if (*flag == 0) *rate = 0;
  pv = pv_state{};
}

// --- lead trust type ---

std::int16_t lead_type_left(std::int16_t, std::int16_t, input_event*) {
  set_lead_trust_captions();
  refresh_lead_options_status();
  refresh_lead_estate_status();
  refresh_tax_rates_status(3);
  return 1;
}

// --- lead principal and cost basis ---

struct principal_state {
  double basis_amount = 0;
  std::int16_t basis_slot = -1;
};
principal_state ps;

std::int16_t lead_principal_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  field_record* basis = field_at(window, ps.basis_slot);
  if (basis != nullptr) basis->part.real.maximum = std::max(leadin->principal, 100.0);
  if (ps.basis_amount > leadin->principal) ps.basis_amount = leadin->principal;
  if (leadin->principal > 0) leadin->cost_basis = ps.basis_amount / leadin->principal;
  if (basis != nullptr) set_real_field(window, ps.basis_slot, ps.basis_amount);
  return 1;
}

std::int16_t lead_basis_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot) && leadin->principal > 0) leadin->cost_basis = ps.basis_amount / leadin->principal;
  return 1;
}

std::int16_t lead_principal_closing() {
  if (leadin->cost_basis > 1 && leadin->principal > 0) leadin->cost_basis /= leadin->principal;
  refresh_lead_principal_status();
  check_donor_estate(MSG_WARNING);
  return 1;
}

// --- estate information ---

struct estate_state {
  std::int16_t handling = 0;  // the list's position
  bool handling_shown = false;
  std::int16_t mark_count = 0, mark_cursor = 0;
  std::vector<std::string> gst_prompts;
};
estate_state es;

std::int16_t gst_question_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) build_gst_fields(window, 1);
  return 1;
}

std::int16_t gst_exemption_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  if (double* bound = real_field_ptr(window, slot)) leadin->askgst = *bound;
  return 1;
}

// The handling list shows "pay from other funds" first: stored 0 deducts the
// tax from the principal, 1 pays it from other funds, 2 matches the first
// gift option (3 is an older form of 2).
std::int16_t handling_position(std::int16_t method) {
  if (method == 0) return 1;
  if (method == 1) return 0;
  return 2;
}
std::int16_t handling_method(std::int16_t position) {
  if (position == 0) return 1;
  if (position == 1) return 0;
  return 2;
}

bool sunset_asked() {
  const std::int16_t type = leadin->lead_type;
  return type == 0 || type == 3 || (type == 1 && leadin->yr >= tax_params.sunset_year);
}

// --- range of payouts to survey ---

struct survey_state {
  std::int16_t first_position = -1, last_position = -1;
};
survey_state ss;

std::int16_t survey_left(std::int16_t window, std::int16_t slot, input_event*) {
  window_record* w = window_at(window);
  if (w == nullptr || leadin->asklast > leadin->askfirst) return 1;
  const std::int16_t here = field_position_of_slot(window, slot);
  const std::int16_t other = here == ss.first_position ? ss.last_position : ss.first_position;
  if (w->target == other) return 1;
  report_message("last payout must be greater than first payout.", MSG_ERROR);
  return 0;
}

}  // namespace

void projection_end_screen() {
  const int latest = update_projection_years(1);
  char prompt[80];
  if (agelist->num_lives > 0)
    std::snprintf(prompt, sizeof prompt, "Year projection ends [life exp. = %d]:", bldlist->yr + agelist->life_exp);
  else
    std::snprintf(prompt, sizeof prompt, "Year projection ends:");
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  projection_end_changed = false;
  add_integer_field(window, &bldlist->endyr, prompt, static_cast<std::int16_t>(bldlist->yr + 1),
                    static_cast<std::int16_t>(latest), nullptr, end_year_left, 38, prompt_left, field_left);
  add_done(window);
  finish_window_layout(window);
  run_form(window, projection_end_closing, 0, 1, 1);
}

void build_pv_rate_field(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &pv.mark_count, &pv.mark_cursor, 1);
  if (pv.flag != nullptr && *pv.flag) {
    if (*pv.rate == 0) *pv.rate = totlist->irs_rate;
    add_real_field(window, pv.rate, "Present value rate (%):", 0, 100, REAL_PERCENT_FRACTION | REAL_NO_MINIMUM, -1,
                   nullptr, nullptr, 46, prompt_left, field_left);
  }
  add_done(window);
  if (rebuild) finish_window_layout(window);
}

void projection_pv_screen() {
  present_value_window(&totlist->pv_flag, &bldlist->pv_rate,
                       [] { return static_cast<std::int16_t>(refresh_projection_pv_status()); });
}

void lead_pv_screen() {
  present_value_window(&leadin->pv_flag, &leadin->pv_rate,
                       [] { return static_cast<std::int16_t>(refresh_lead_pv_status()); });
}

void tax_savings_return_screen() {
  if (totlist->return_method == 0) {
    report_message("Rate of Return for Tax Savings only applies when the Total Payments from Plan chart or graph is "
                   "selected in the Presentation Selection window.",
                   MSG_NOTE);
    return;
  }
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  add_real_field(window, &totlist->hold_investment, "Rate of return for tax savings:", 0, 100,
                 REAL_PERCENT_FRACTION | REAL_NO_MAXIMUM, -1, nullptr, nullptr, 36, prompt_left, field_left);
  add_done(window);
  finish_window_layout(window);
  run_form(
      window, [] { return static_cast<std::int16_t>(refresh_tax_savings_return_status()); }, 0, 1, 1);
}

void lead_trust_type_screen() {
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  static char types[4][48] = {"Non-grantor trust created during lifetime", "Testamentary trust created by will",
                              "Grantor trust with remainder to donor", "Super grantor trust with remainder to family"};
  char* items[] = {types[0], types[1], types[2], types[3], nullptr};
  if (leadin->lead_type < 0 || leadin->lead_type > 3) leadin->lead_type = 0;
  // The question stands above the list, which starts at the same left edge.
  static const char* const question[] = {"Type of lead trust to model:", nullptr};
  add_text_lines(window, question, 0, 0, prompt_left);
  add_list_field_custom(window, &leadin->lead_type, nullptr, "", items, 0, 4, 0, nullptr, lead_type_left, nullptr, 78,
                        prompt_left, prompt_left);
  add_done(window);
  finish_window_layout(window);
  run_form(
      window, [] { return static_cast<std::int16_t>(refresh_lead_type_status()); }, 0, 1, 1);
}

void lead_principal_screen() {
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  ps = principal_state{};
  ps.basis_amount = leadin->cost_basis * leadin->principal;
  add_real_field(window, &leadin->principal, "Original principal:", 0, most_dollars, REAL_NO_MINIMUM, 0, nullptr,
                 lead_principal_left, 104, prompt_left, field_left);
  std::int16_t position = add_real_field(window, &ps.basis_amount, "Cost basis (enter % sign for percentage):", 0,
                                         std::max(leadin->principal, 100.0), REAL_PERCENT_OF_MAXIMUM, 0, nullptr,
                                         lead_basis_left, 80, prompt_left, field_left);
  ps.basis_slot = slot_of(window, position);
  add_done(window);
  finish_window_layout(window);
  run_form(window, lead_principal_closing, 0, 1, 1);
  ps = principal_state{};
}

void trust_term_screen() {
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  add_integer_field(window, &leadin->years, "Trust term in years:", 1, 75, nullptr, nullptr, 82, prompt_left,
                    field_left);
  add_done(window);
  finish_window_layout(window);
  run_form(
      window,
      [] {
        refresh_trust_term_status();
        return static_cast<std::int16_t>(1);
      },
      0, 1, 1);
}

void build_gst_fields(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &es.mark_count, &es.mark_cursor, 1);
  if (leadin->pay_gst) {
    const int plans = std::clamp<int>(leadin->num_options, 0, MAX_PLANS);
    es.gst_prompts.assign(static_cast<std::size_t>(plans), std::string());
    for (int k = 0; k < plans; ++k) {
      char text[120];
      std::snprintf(text, sizeof text, "GST exemption for %s (option %d):", describe_option_entry(k).c_str(), k + 1);
      es.gst_prompts[static_cast<std::size_t>(k)] = text;
    }
    for (int k = 0; k < plans; ++k)
      add_real_field(window, &leadin->gst_exmax[k], es.gst_prompts[static_cast<std::size_t>(k)].c_str(), 0,
                     most_dollars, 0, 0, nullptr, gst_exemption_left, 92, prompt_left, field_left);
  }
  if (sunset_asked()) add_exemption_sunset_field(window, &new75list->sunset[2], "transfer tax", nullptr);
  add_done(window);
  if (rebuild) finish_window_layout(window);
}

void lead_estate_screen() {
  if (leadin->lead_type == 2) {
    report_message("Estate Information does not apply when grantor trust is selected in the Trust Type window.",
                   MSG_NOTE);
    return;
  }
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  es = estate_state{};
  const std::int16_t type = leadin->lead_type;
  add_real_field(window, &leadin->donor_estate, "Value of donor's estate:", 0, most_dollars, REAL_NO_MINIMUM, 0,
                 nullptr, nullptr, 85, prompt_left, field_left);
  add_real_field(window, &leadin->prior_gifts, "Donor's prior taxable gifts:", 0, most_dollars, 0, 0, nullptr, nullptr,
                 73, prompt_left, field_left);
  add_real_field(window, &new64list->option_dsue[0], "Deceased spousal unused exclusion:", 0, largest_basic_exclusion(),
                 0, 0, nullptr, nullptr, 783, prompt_left, field_left);
  static char handling[3][56] = {"Pay transfer tax from other funds", "Deduct transfer tax from original principal",
                                 "Match transfer tax plus principal to first gift option"};
  if (type == 0 || type == 1) {
    if (leadin->principal_method == 3) leadin->principal_method = 2;
    es.handling = handling_position(leadin->principal_method);
    es.handling_shown = true;
    const char* heading[] = {"Handling of transfer tax and principal:", nullptr};
    add_text_lines(window, heading, 0, 0, prompt_left);
    char* items[] = {handling[0], handling[1], handling[2], nullptr};
    add_list_field_custom(window, &es.handling, nullptr, "", items, 0, 3, 0, nullptr, nullptr, nullptr, 79, prompt_left,
                          prompt_left);
  }
  static char pay_with[2][24] = {"Cash", "Appreciated property"};
  if (type == 0 || type == 3) {
    char* items[] = {pay_with[0], pay_with[1], nullptr};
    if (leadin->pay_cg < 0 || leadin->pay_cg > 1) leadin->pay_cg = 0;
    add_list_field_custom(window, &leadin->pay_cg, nullptr, "Pay gift tax with:", items, 0, 2, 0, nullptr, nullptr,
                          nullptr, 81, prompt_left, field_left);
  }
  add_yes_no_field(window, &leadin->pay_gst, "Does generation skipping tax apply?", nullptr, nullptr, nullptr,
                   gst_question_changed, 87, prompt_left, field_left);
  mark_form_fields(window, &es.mark_count, &es.mark_cursor, 0);
  build_gst_fields(window, 0);
  finish_window_layout(window);
  run_form(
      window, [] { return static_cast<std::int16_t>(refresh_lead_estate_status()); }, 0, 1, 1);
  if (es.handling_shown) leadin->principal_method = handling_method(es.handling);
  es = estate_state{};
}

void payout_survey_screen() {
  if (totlist->surv_flag == 0) {
    report_message("Range of Payouts to Survey applies only when the Payout Comparison Survey chart is selected in "
                   "the Presentation Selection window.",
                   MSG_NOTE);
    return;
  }
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  constexpr std::int16_t flags = REAL_PERCENT_FRACTION | REAL_NO_MINIMUM | REAL_NO_MAXIMUM;
  ss.first_position = add_real_field(window, &leadin->askfirst, "First payout to survey:", 0, 100, flags, -1, nullptr,
                                     survey_left, 96, prompt_left, field_left);
  ss.last_position = add_real_field(window, &leadin->asklast, "Last payout to survey:", 0, 100, flags, -1, nullptr,
                                    survey_left, 97, prompt_left, field_left);
  add_done(window);
  finish_window_layout(window);
  run_form(
      window, [] { return static_cast<std::int16_t>(refresh_payout_survey_status()); }, 0, 1, 1);
  ss = survey_state{};
}
