#include "screens/plan_type.h"

#include <algorithm>
#include <cstdio>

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
#include "screens/input_reset.h"
#include "screens/status_texts.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 400;
constexpr double most_amount = 1000000000;
constexpr std::int16_t most_years = 110;
// The sunset question of the projection program is the second of the three.
constexpr int sunset_index = 1;

struct plan_row {
  const char* text;
  std::int16_t estate_flag;
  std::int16_t plan_type;
  std::int16_t estate_type;  // -1 unchanged
};
constexpr plan_row plan_rows[8] = {
    {"Standard life income plan", 0, 0, -1},
    {"Gift tax on life income plan", 0, 1, -1},
    {"Sell part and give part", 0, 3, -1},
    {"Testamentary life income plan", 0, 2, -1},
    {"Testamentary gift of retirement plan or IRD", 0, 4, -1},
    {"Estate plan for married couple", 1, 0, 0},
    {"Estate plan for survivor", 1, 0, 1},
    {"Estate plan for single person", 1, 0, 2},
};
char row_texts[8][48];
char* row_items[9];

char source_texts[3][24] = {"Each spouse 50/50", "First spouse", "Second spouse"};
char* source_items[4] = {source_texts[0], source_texts[1], source_texts[2], nullptr};

struct plan_screen_state {
  std::int16_t row = 0, row_shown = 0;
  std::int16_t tail_count = 0, tail_cursor = 0;
  std::int16_t more_count = 0, more_cursor = 0;
  std::int16_t part_count = 0, part_cursor = 0;  // below the GST or optimize question
  std::int16_t more_close[2] = {0, 0};
  bool more_bar = false;
  bool on_more_window = false;
};
plan_screen_state ps;

std::int16_t row_of_case() {
  if (totlist->estate_flag) {
    bldlist->plan_type = PLAN_STANDARD;
    return bldlist->estate_type == ESTATE_SURVIVOR ? 6 : bldlist->estate_type == ESTATE_SINGLE_PERSON ? 7 : 5;
  }
  switch (bldlist->plan_type) {
    case PLAN_GIFT_TAX: return 1;
    case PLAN_TESTAMENTARY: return 3;
    case PLAN_SELL_AND_GIVE: return 2;
    case PLAN_TESTAMENTARY_IRD: return 4;
    default: return 0;
  }
}

void add_sunset_question(std::int16_t window, const char* tax_name) {
  add_exemption_sunset_field(window, &new75list->sunset[sunset_index], tax_name, nullptr);
}

void add_amount(std::int16_t window, double* bound, const char* prompt, bool above_zero, std::int16_t help) {
  add_real_field(window, bound, prompt, 0, most_amount, static_cast<std::int16_t>(above_zero ? REAL_NO_MINIMUM : 0), 0,
                 nullptr, nullptr, help, prompt_left, field_left);
}
void add_years(std::int16_t window, std::int16_t* bound, const char* prompt, std::int16_t help) {
  add_integer_field(window, bound, prompt, 1, most_years, nullptr, nullptr, help, prompt_left, field_left);
}
void add_dsue(std::int16_t window, double* bound) {
  add_real_field(window, bound, "Deceased spousal unused exclusion:", 0, largest_basic_exclusion(), 0, 0, nullptr,
                 nullptr, 783, prompt_left, field_left);
}
void add_used_as_question(std::int16_t window) {
  add_yes_no_field(window, &bldlist->used_as, "Increase principal by income tax savings from charitable deduction?",
                   nullptr, nullptr, nullptr, nullptr, 41, prompt_left, field_left);
}

void add_done_bar(std::int16_t window) {
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 340, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
}

void estate_plan_fields(std::int16_t window) {
  const std::int16_t type = bldlist->estate_type;
  if (type == ESTATE_MARRIED_COUPLE)
    add_list_field(window, &bldlist->source_type, nullptr, "Source of gift principal:", source_items, nullptr, nullptr,
                   nullptr, 59, prompt_left, field_left);
  if (type == ESTATE_MARRIED_COUPLE)
    add_amount(window, &bldlist->first_estate, "First spouse to die - value of assets:", false, 60);
  else
    add_amount(window, &bldlist->first_estate, "Value of donor's assets:", true, type == ESTATE_SURVIVOR ? 64 : 66);
  if (type == ESTATE_SURVIVOR)
    add_amount(window, &bldlist->second_estate, "Value of deceased's family trust:", false, 67);
  add_amount(window, &bldlist->first_priors,
             type == ESTATE_MARRIED_COUPLE ? "Prior taxable gifts:" : "Donor's prior taxable gifts:", false,
             type == ESTATE_MARRIED_COUPLE ? 72
             : type == ESTATE_SURVIVOR     ? 74
                                           : 76);
  if (type != ESTATE_MARRIED_COUPLE) add_dsue(window, &new64list->dsue);
  add_years(window, &bldlist->first_years,
            type == ESTATE_MARRIED_COUPLE ? "Estimated years to first death:" : "Estimated years to donor's death:",
            type == ESTATE_MARRIED_COUPLE ? 77
            : type == ESTATE_SURVIVOR     ? 105
                                          : 108);
  if (type == ESTATE_SINGLE_PERSON)
    add_text_field(window, bldlist->first_relative, "Beneficiary of donor's estate:", 21, nullptr, nullptr, 110,
                   prompt_left, field_left);
  if (type != ESTATE_SURVIVOR) {
    layout_cursor_add(6);
    add_amount(window, &bldlist->second_estate,
               type == ESTATE_MARRIED_COUPLE ? "Second spouse to die - value of assets:"
                                             : "Value of beneficiary's assets:",
               false, type == ESTATE_MARRIED_COUPLE ? 111 : 115);
    add_amount(window, &bldlist->second_priors,
               type == ESTATE_MARRIED_COUPLE ? "Prior taxable gifts:" : "Beneficiary's prior taxable gifts:", false,
               type == ESTATE_MARRIED_COUPLE ? 116 : 118);
    if (type == ESTATE_SINGLE_PERSON) add_dsue(window, &new64list->dsue_second);
    add_years(window, &bldlist->second_years,
              type == ESTATE_MARRIED_COUPLE ? "Estimated years later to second death:"
                                            : "Estimated years later to beneficiary's death:",
              type == ESTATE_MARRIED_COUPLE ? 123 : 126);
    if (type == ESTATE_SINGLE_PERSON)
      add_text_field(window, bldlist->second_relative, "Ultimate beneficiary of estates:", 21, nullptr, nullptr, 128,
                     prompt_left, field_left);
  }
  layout_cursor_add(type == ESTATE_SURVIVOR ? 2 : 6);
  add_real_field(window, &bldlist->estate_growth, "Growth rate of assets (%):", 0, 100, REAL_PERCENT_FRACTION, -1,
                 nullptr, nullptr, 135, prompt_left, field_left);
  add_real_field(window, &bldlist->probate_cost, "Estate settlement costs (%):", 0, 100, REAL_PERCENT_FRACTION, -1,
                 nullptr, nullptr, 136, prompt_left, field_left);
  add_sunset_question(window, "estate tax");
}

// The reference principal of the sale plan: the first addition of a
// build-up, the smallest compared principal, or the principal.
double reference_principal() {
  if (bldlist->complex_bldup) return bldlist->principal[0];
  if (new60list->compare_amounts) {
    double least = new60list->principal[0];
    for (int k = 1; k < optlist->num_options && k < MAX_OPTIONS; ++k) least = std::min(least, new60list->principal[k]);
    return least;
  }
  return totlist->principal;
}

std::int16_t on_part_question_changed(std::int16_t window, std::int16_t slot, input_event*);

// What follows the GST or optimize question, with the closing bar.
void add_plan_part(std::int16_t window) {
  const std::int16_t plan = bldlist->plan_type;
  if ((plan == PLAN_TESTAMENTARY || plan == PLAN_TESTAMENTARY_IRD) && newlist->gst_flag)
    add_amount(window, &newlist->gst_exemption, "Generation skipping tax exemption:", false, 376);
  if (plan == PLAN_GIFT_TAX)
    add_amount(window, &bldlist->gift_exclusion, "Amount of available annual gift tax exclusion:", false, 143);
  if ((plan == PLAN_GIFT_TAX || plan == PLAN_TESTAMENTARY || plan == PLAN_TESTAMENTARY_IRD) &&
      bldlist->yr >= tax_params.sunset_year)
    add_sunset_question(window, plan == PLAN_GIFT_TAX ? "gift tax" : "transfer tax");
  if (plan == PLAN_SELL_AND_GIVE) {
    if (new60list->optimize_sale) {
      bldlist->used_as = 0;
    } else {
      const double r = reference_principal();
      const double upper = r > 100 ? r : 100;
      add_real_field(window, &bldlist->sale_amt, "Portion of original principal to sell (% or $):", 0, upper,
                     REAL_PERCENT_OR_AMOUNT | REAL_NO_MINIMUM | REAL_NO_MAXIMUM, 0, nullptr, nullptr, 144, prompt_left,
                     field_left);
      add_used_as_question(window);
    }
  }
  add_done_bar(window);
}

void plain_plan_fields(std::int16_t window) {
  const std::int16_t plan = bldlist->plan_type;
  if (plan == PLAN_TESTAMENTARY || plan == PLAN_TESTAMENTARY_IRD)
    add_amount(window, &bldlist->first_estate, "Value of estate:", true, 137);
  if (plan == PLAN_GIFT_TAX || plan == PLAN_TESTAMENTARY || plan == PLAN_TESTAMENTARY_IRD) {
    add_amount(window, &bldlist->first_priors, "Prior taxable gifts:", false, 141);
    add_dsue(window, &new64list->dsue);
  }
  if (plan == PLAN_TESTAMENTARY_IRD) {
    add_yes_no_field(window, &newlist->retirement_plan, "Is funding asset a retirement plan?", nullptr, nullptr,
                     nullptr, nullptr, 372, prompt_left, field_left);
    if (totlist->giftyear > 2012)
      new44list->state_death_credit = 0;
    else
      add_yes_no_field(window, &new44list->state_death_credit, "Does state death tax (sponge tax) apply?", nullptr,
                       nullptr, nullptr, nullptr, 416, prompt_left, field_left);
  }
  if (plan == PLAN_TESTAMENTARY || plan == PLAN_TESTAMENTARY_IRD)
    add_yes_no_field(window, &newlist->gst_flag, "Does generation skipping tax apply?", nullptr, nullptr, nullptr,
                     on_part_question_changed, 375, prompt_left, field_left);
  if (plan == PLAN_SELL_AND_GIVE) {
    const double r = reference_principal();
    const double upper = r > 100 ? r : 100;
    if (bldlist->sale_amt >= upper || bldlist->sale_amt < 0.0001) bldlist->sale_amt = 0.25;
    add_yes_no_field(window, &new60list->optimize_sale,
                     "Optimize portion to sell for first gift option so that savings from deduction equals capital "
                     "gains tax:",
                     nullptr, nullptr, nullptr, on_part_question_changed, 620, prompt_left, field_left);
  }
  mark_form_fields(window, &ps.part_count, &ps.part_cursor, 0);
}

std::int16_t on_part_question_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (get_field_value(window, slot) == 0) return 1;
  set_field_value(window, slot, 0);
  mark_form_fields(window, &ps.part_count, &ps.part_cursor, 1);
  add_plan_part(window);
  finish_window_layout(window);
  return 1;
}

std::int16_t on_row_chosen(std::int16_t window, std::int16_t, std::int16_t item) {
  if (item < 0 || item > 7 || item == ps.row_shown) return 1;
  ps.row_shown = item;
  const plan_row& r = plan_rows[item];
  totlist->estate_flag = r.estate_flag;
  bldlist->plan_type = r.plan_type;
  if (r.estate_type >= 0) bldlist->estate_type = r.estate_type;
  build_plan_type_tail(window, 1);
  return 1;
}

}  // namespace

bool plan_needs_more_window() {
  if (totlist->estate_flag) return bldlist->estate_type >= 0 && bldlist->estate_type <= 2;
  return bldlist->plan_type == PLAN_TESTAMENTARY_IRD;
}

void estate_information_page(std::int16_t window) {
  if (totlist->estate_flag) {
    estate_plan_fields(window);
    add_done_bar(window);
  } else {
    plain_plan_fields(window);
    add_plan_part(window);
  }
}

void build_plan_type_tail(std::int16_t window, std::int16_t rebuild) {
  mark_form_fields(window, &ps.tail_count, &ps.tail_cursor, rebuild);
  const std::int16_t plan = bldlist->plan_type;
  if (!totlist->estate_flag && plan >= 1 && plan <= 4) {
    if (plan != PLAN_SELL_AND_GIVE) bldlist->used_as = 0;
  } else {
    add_used_as_question(window);
  }
  ps.more_bar = plan_needs_more_window();
  if (ps.more_bar) {
    static const button_record more_close[] = {{nullptr, nullptr, nullptr, 1, 340, -1, 1, "&More"},
                                               {nullptr, nullptr, nullptr, 1, 340, -1, 1, "C&lose"}};
    add_button_bar(window, ps.more_close, nullptr, more_close, 2, 0);
  } else {
    estate_information_page(window);
  }
  if (rebuild) finish_window_layout(window);
}

void build_more_window(std::int16_t window, std::int16_t rebuild) {
  mark_form_fields(window, &ps.more_count, &ps.more_cursor, rebuild);
  estate_information_page(window);
  if (rebuild) finish_window_layout(window);
}

std::int16_t estate_input_checks() {
  refresh_plan_type_status();
  if (totlist->prog_num == PROGRAM_LIFE_INCOME) {
    if (totlist->estate_flag || bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD)
      check_estate_assets(MSG_WARNING);
    if (bldlist->complex_bldup || bldlist->used_as == 1) check_buildup_additions(MSG_WARNING);
    if (!totlist->estate_flag && bldlist->plan_type == PLAN_SELL_AND_GIVE) check_principal_to_sell(MSG_WARNING);
    if (totlist->estate_flag) check_insurance_premium_years(MSG_WARNING);
  }
  return 1;
}

std::int16_t check_estate_on_plan_close() {
  if (!plan_needs_more_window() || (ps.more_bar && ps.more_close[1])) estate_input_checks();
  return 1;
}

void plan_type_screen() {
  ps = plan_screen_state{};
  for (int i = 0; i < 8; ++i) {
    std::snprintf(row_texts[i], sizeof row_texts[i], "%s", plan_rows[i].text);
    row_items[i] = row_texts[i];
  }
  row_items[8] = nullptr;
  std::int16_t window = open_input_window(nullptr, 4, 1);
  if (window < 0) return;
  ps.row = ps.row_shown = row_of_case();
  const std::int16_t list = add_list_field(window, &ps.row, nullptr, "Plan type:", row_items, nullptr, nullptr,
                                           on_row_chosen, 42, prompt_left, prompt_left + 80);
  assign_list_hotkeys(window, list, "SGpTrmui");
  build_plan_type_tail(window, 0);
  finish_window_layout(window);
  run_form(window, check_estate_on_plan_close, 0, 1, 1);
  if (plan_needs_more_window() && !ps.more_close[1]) {
    std::int16_t more = open_input_window(nullptr, 4, 1);
    if (more >= 0) {
      build_more_window(more, 0);
      finish_window_layout(more);
      run_form(more, estate_input_checks, 0, 1, 1);
    }
  }
  refresh_tax_rates_status(totlist->prog_num);
}
