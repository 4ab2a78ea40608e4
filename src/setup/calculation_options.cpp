#include "setup/calculation_options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "case/case_records.h"
#include "case/changed_options.h"
#include "config/config.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "screens/input_reset.h"
#include "setup/setup_text.h"
#include "shell/dates.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 420;
constexpr int page_count = 3;

std::int16_t mark_calc(std::int16_t window, std::int16_t slot, input_event*) {
  return raise_if_changed(window, slot, CHANGED_CALC_OPTIONS);
}
// A payment-timing answer: the case's payment dates must be derived again.
std::int16_t timing_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  if (field_changed(window, slot) && case_lists_exist()) totlist->new_credit = 1;
  return mark_calc(window, slot, event);
}

char rounding_items[3][40] = {"To nearest cent for annual period", "To nearest cent for pay period",
                              "Up to next cent for pay period"};
char* rounding_list[4] = {rounding_items[0], rounding_items[1], rounding_items[2], nullptr};
char start_items[3][44] = {"First day of current calendar period", "Date annuity is credited",
                           "Second day of current calendar period"};
char* start_list[4] = {start_items[0], start_items[1], start_items[2], nullptr};
char credit_items[2][24] = {"Day of gift", "Day after gift date"};
char* credit_list[3] = {credit_items[0], credit_items[1], nullptr};
char basis_items[2][36] = {"Days in current payment period", "365.25 days in year"};
char* basis_list[3] = {basis_items[0], basis_items[1], nullptr};
char income_items[4][44] = {"Before-tax", "After-tax", "Before-tax, but both on Summary chart",
                            "After-tax, but both on Summary chart"};
char* income_list[5] = {income_items[0], income_items[1], income_items[2], income_items[3], nullptr};

struct sequence_state {
  std::int16_t page = 0;
  std::int16_t tail_count = 0, tail_cursor = 0;
  bool fiscal_shown = false;
  std::int16_t start_choice = 0;  // the stored start the list shows
  char fiscal_before[12] = {};
};
sequence_state ss;

std::int16_t yes_no(std::int16_t window, std::int16_t* bound, const char* prompt, const char* const* captions = nullptr,
                    field_handler after_leave = mark_calc, field_handler on_change = nullptr) {
  return add_yes_no_field(window, bound, prompt, captions, nullptr, after_leave, on_change, 0, prompt_left, field_left);
}

std::int16_t check_fiscal_year_start(std::int16_t window, std::int16_t slot, input_event* event) {
  raise_if_changed(window, slot, CHANGED_CALC_OPTIONS);
  if (std::strcmp(ss.fiscal_before, config_66->fiscal_year_start) != 0) {
    changed_options[CHANGED_CALC_OPTIONS] = 1;
    if (case_lists_exist()) totlist->new_credit = 1;
    std::snprintf(ss.fiscal_before, sizeof ss.fiscal_before, "%s", config_66->fiscal_year_start);
  }
  std::int16_t month = 0, day = 0;
  if (parse_month_day(&month, &day, config_66->fiscal_year_start, 0) == 0) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s is not a valid month/day (e.g. enter 1/1 for January 1 or 11/1 for November 1).",
                  config_66->fiscal_year_start);
    report_message(text, MSG_ERROR);
    std::snprintf(config_66->fiscal_year_start, sizeof config_66->fiscal_year_start, "%s", "1/1");
    std::snprintf(ss.fiscal_before, sizeof ss.fiscal_before, "%s", "1/1");
    set_field_text(window, slot, config_66->fiscal_year_start);
  }
  (void)event;
  return 1;
}

void first_page_tail(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &ss.tail_count, &ss.tail_cursor, 1);
  ss.fiscal_shown = config_header->payment_period_start == 3;
  if (ss.fiscal_shown) {
    std::snprintf(ss.fiscal_before, sizeof ss.fiscal_before, "%s", config_66->fiscal_year_start);
    add_text_field(window, config_66->fiscal_year_start, "Month/day fiscal payment year starts:", 12, nullptr,
                   check_fiscal_year_start, 833, prompt_left, field_left);
  }
  add_page_buttons(window, ss.page, page_count);
  if (rebuild) finish_window_layout(window);
}

std::int16_t pay_period_start_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  mark_calc(window, slot, event);
  if (config_header->payment_period_start != ss.start_choice) {
    ss.start_choice = config_header->payment_period_start;
    if (case_lists_exist()) totlist->new_credit = 1;
    if ((config_header->payment_period_start == 3) != ss.fiscal_shown) first_page_tail(window, 1);
  }
  return 1;
}

void second_page_tail(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &ss.tail_count, &ss.tail_cursor, 1);
  if (config_51->prorate_first_payment != 0)
    yes_no(window, &config_51->ask_combine_partial,
           "Do you sometimes combine the partial payment into the first full annuity payment?", nullptr,
           timing_changed);
  add_page_buttons(window, ss.page, page_count);
  if (rebuild) finish_window_layout(window);
}
std::int16_t prorate_changed(std::int16_t window, std::int16_t, input_event*) {
  second_page_tail(window, 1);
  return 1;
}

void build_page(std::int16_t window) {
  switch (ss.page) {
    case 0: {
      config_header->payment_rounding = std::clamp<std::int16_t>(config_header->payment_rounding, 0, 2);
      add_choice_list(window, &config_header->payment_rounding, "Round annual annuity payment:", rounding_list, 3,
                      mark_calc, 178, prompt_left, field_left);
      // A stored fiscal payment year (3) is shown but not offered by the list.
      ss.start_choice = config_header->payment_period_start;
      add_choice_list(window, &config_header->payment_period_start, "Start payment period on:", start_list, 3,
                      pay_period_start_changed, 180, prompt_left, field_left);
      mark_form_fields(window, &ss.tail_count, &ss.tail_cursor, 0);
      first_page_tail(window, 0);
      break;
    }
    case 1:
      config_header->credit_day_after_gift = std::clamp<std::int16_t>(config_header->credit_day_after_gift, 0, 1);
      config_51->partial_payment_basis = std::clamp<std::int16_t>(config_51->partial_payment_basis, 0, 1);
      add_choice_list(window, &config_header->credit_day_after_gift, "Credit partial payment on:", credit_list, 2,
                      timing_changed, 179, prompt_left, field_left);
      add_choice_list(window, &config_51->partial_payment_basis, "Compute partial payment based on:", basis_list, 2,
                      mark_calc, 653, prompt_left, field_left);
      yes_no(window, &config_51->prorate_first_payment, "Prorate first payment to reflect partial period?", nullptr,
             timing_changed, prorate_changed);
      mark_form_fields(window, &ss.tail_count, &ss.tail_cursor, 0);
      second_page_tail(window, 0);
      break;
    default: {
      static const char* const end_beginning[] = {"End", "Beginning"};
      yes_no(window, &config_66->show_gar_name,
             "Show gift annuity rate table name on summary and comparison presentations?");
      yes_no(window, &config_header->suppress_rate_warning,
             "Suppress annuity rate warning message that appears when opening input files?");
      yes_no(window, &config_43->deferred_end_of_period,
             "Use end of period or beginning of period method to compute deferred annuity deductions?", end_beginning);
      yes_no(window, &config_51->calc_rcv, "Calculate RCV (reasonably commensurate value) for California?");
      add_page_buttons(window, ss.page, page_count);
      break;
    }
  }
}

std::int16_t single_window(const char* title) { return open_input_window(title, 2, 2); }
void run_single(std::int16_t window) {
  add_done_bar(window);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
}

void basic_gift_options() {
  std::int16_t window = single_window("Deductions and Benefits");
  if (window < 0) return;
  yes_no(window, &config_header->single_life_calcs, "Show calculations for single lives on multi-life charts?");
  run_single(window);
}
void life_income_options() {
  std::int16_t window = single_window("Life Income Projections");
  if (window < 0) return;
  config_header->ben_income_display = std::clamp<std::int16_t>(config_header->ben_income_display, 0, 3);
  add_choice_list(window, &config_header->ben_income_display, "Show beneficiary income:", income_list, 4, mark_calc,
                  327, prompt_left, field_left);
  yes_no(window, &config_header->suppress_cost_of_gift,
         "Suppress cost of gift line on Summary of Benefits unless principal used as cost of gift option is "
         "selected?");
  run_single(window);
}
void lead_trust_options() {
  std::int16_t window = single_window("Lead Trust Projections");
  if (window < 0) return;
  yes_no(window, &config_header->subtract_gain_tax,
         "Subtract capital gains tax on principal appreciation from net benefit to family?");
  yes_no(window, &config_header->show_lead_estate_tax,
         "Show estate tax consequences for non-grantor and super grantor lead trust types?");
  run_single(window);
}
void management_fee_options() {
  std::int16_t window = single_window("Management Fees");
  if (window < 0) return;
  static const char* const heading[] = {"% of fee component to charge against income?", nullptr};
  add_text_lines(window, heading, 0, 0, prompt_left);
  const std::int16_t indent = prompt_left + 14 * 8;
  auto fee = [&](double* bound, const char* prompt) {
    add_real_field(window, bound, prompt, 0, 100, REAL_PERCENT_FRACTION, 1, nullptr, mark_calc, 367, indent,
                   field_left);
  };
  fee(&new_header->principal_fee_to_income, "% of principal fee:");
  fee(&new_header->income_fee_to_income, "% of income fee:");
  fee(&new_header->flat_fee_to_income, "% of flat fee:");
  static const char* const base_minimum[] = {"Base", "Minimum"};
  yes_no(window, &config_header->flat_fee_base, "Use flat fee as a base fee or a minimum fee?", base_minimum);
  yes_no(window, &config_header->fees_on_detail_only, "Show total management fees on detail charts only?");
  run_single(window);
}

std::int16_t calculation_option_chosen(std::int16_t, std::int16_t, std::int16_t item) {
  switch (item) {
    case 0: calculation_options_screen(); break;
    case 1: basic_gift_options(); break;
    case 2: life_income_options(); break;
    case 3: lead_trust_options(); break;
    case 4: management_fee_options(); break;
    default: break;
  }
  return 0;
}

char group_items[5][32] = {"Gift Annuities", "Deductions and Benefits", "Life Income Projections",
                           "Lead Trust Projections", "Management Fees"};
char* group_list[6] = {group_items[0], group_items[1], group_items[2], group_items[3], group_items[4], nullptr};
std::int16_t group_selection = 0;
}  // namespace

void calculation_options_screen() {
  ss.page = 0;
  while (ss.page >= 0 && ss.page < page_count) {
    std::int16_t window = open_input_window("Gift Annuities", 2, 2);
    if (window < 0) return;
    build_page(window);
    finish_window_layout(window);
    nav_result = NAV_NONE;
    run_form(window, nullptr, 0, 1, 1);
    if (nav_result == NAV_CLOSE) {
      if (case_lists_exist() && totlist->new_credit != 0) reset_changed_values(1);
      return;
    }
    ss.page = static_cast<std::int16_t>(nav_result == NAV_BACK ? ss.page - 1 : ss.page + 1);
  }
}

void calculation_options_list() {
  std::int16_t window = open_input_window("Calculation Options", 3, 1);
  if (window < 0) return;
  group_selection = 0;
  add_list_field_custom(window, &group_selection, nullptr, "", group_list, 0, 10, LIST_KEEP_HIGHLIGHT, nullptr, nullptr,
                        calculation_option_chosen, 334, prompt_left, prompt_left);
  add_done_bar(window);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
}
