#include "screens/gift_details.h"

#include <algorithm>
#include <cstdio>

#include "calc/option_setup.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/tax_settings.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/layout.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/follow_up.h"
#include "screens/gift_options.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 400;
constexpr std::int16_t list_left = 330;

// One set: only one follow-up window is open at a time.
struct detail_state {
  std::int16_t cost_count = 0, cost_cursor = 0;
  std::int16_t grantor_count = 0, grantor_cursor = 0;
  std::int16_t salvage_count = 0, salvage_cursor = 0;
  std::int16_t salvage_position = -1, building_position = -1;
  bool salvage_shown = false;
  double salvage_as_shown = 0;  // a fraction of the buildings up to 1, else dollars
  std::int16_t taxable = 1;     // what the taxability question shows: 1 "Taxable"
  std::int16_t* tax_mirror = nullptr;
  char* exclusion_items[4] = {};
  closing_bar_routine closing_bar = nullptr;
};
detail_state ds;

// Whether the user leaves for a field other than `other` and the one being left.
bool moving_elsewhere(std::int16_t window, std::int16_t other) {
  window_record* w = window_at(window);
  if (w == nullptr) return false;
  return w->target != other && w->target != w->current;
}

void finish_block(std::int16_t window, std::int16_t finish) {
  if (!finish) return;
  add_detail_closing_bar(window);
  finish_window_layout(window);
}

// --- cost of sale ---

std::int16_t on_cost_flag_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  const int i = current_option;
  if (optlist->cost_flag[i]) optlist->cost_sale[i] = totlist->hold_cost;
  cost_of_sale_page(window, 1);
  return 1;
}

std::int16_t on_cost_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) totlist->hold_cost = optlist->cost_sale[current_option];
  return 1;
}

// --- grantor trust and gift tax ---

std::int16_t sunset_program_index() {
  switch (totlist->prog_num) {
    case PROGRAM_LIFE_INCOME: return 1;
    case PROGRAM_LEAD_TRUST: return 2;
    default: return 0;
  }
}

void remember_gift_tax_defaults() {
  const int i = current_option;
  totlist->h_priors = optlist->priors[i];
  totlist->hold_grantor = optlist->grantor_flag[i];
  new64list->new_option_dsue = new64list->option_dsue[i];
}

std::int16_t on_gift_tax_amount_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) remember_gift_tax_defaults();
  return 1;
}

std::int16_t on_grantor_changed(std::int16_t window, std::int16_t slot, input_event*) {
  const int i = current_option;
  totlist->hold_grantor = optlist->grantor_flag[i];
  const bool changed = take_change(window, slot);
  if (changed && !optlist->grantor_flag[i]) {
    optlist->priors[i] = totlist->h_priors;
    new64list->option_dsue[i] = new64list->new_option_dsue;
  }
  if (optlist->grantor_flag[i]) optlist->priors[i] = 0;
  set_option_type_names(i);
  if (changed) grantor_gift_tax_page(window, 1);
  return 1;
}

// --- taxability ---

std::int16_t on_taxability_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  const std::int16_t tax_free = ds.taxable ? 0 : 1;
  optlist->notes[current_option] = tax_free;
  if (ds.tax_mirror != nullptr) *ds.tax_mirror = tax_free;
  return 1;
}

// --- retained life estate ---

std::int16_t on_building_left(std::int16_t window, std::int16_t slot, input_event*) {
  const int i = current_option;
  const bool changed = take_change(window, slot);
  const double building = optlist->depreciable_value[i];
  const bool positive = building > 0;
  window_record* w = window_at(window);
  if (w == nullptr) return 1;
  if (changed && ds.salvage_shown != positive) {
    if (positive) {
      optlist->useful_life[i] = totlist->useful_life;
      optlist->salvage_value[i] = round_decimal(0.25 * building, 0, 1);
      const std::int16_t here = w->current, target = w->target;
      building_salvage_fields(window, 1);
      w = window_at(window);
      if (w != nullptr && target != ds.salvage_position && target != here) {
        error_beep();
        w->target = ds.salvage_position;
      }
    } else {
      optlist->useful_life[i] = 0;
      optlist->salvage_value[i] = 0;
      if (!w->done) building_salvage_fields(window, 1);
    }
    return 1;
  }
  if (!positive) return 1;
  if (ds.salvage_as_shown <= 1) {
    if (changed) optlist->salvage_value[i] = round_decimal(ds.salvage_as_shown * building, -2, 1);
    return 1;
  }
  if (building < optlist->salvage_value[i] && moving_elsewhere(window, ds.salvage_position)) {
    report_message("salvage value must not be more than building value.", MSG_ERROR);
    return 0;
  }
  return 1;
}

std::int16_t on_salvage_left(std::int16_t window, std::int16_t slot, input_event*) {
  const int i = current_option;
  const double building = optlist->depreciable_value[i];
  if (take_change(window, slot)) {
    if (ds.salvage_as_shown <= 1) {
      optlist->salvage_value[i] = round_decimal(ds.salvage_as_shown * building, -2, 1);
      return 1;
    }
    optlist->salvage_value[i] = ds.salvage_as_shown;
  }
  // Checked on every leave, so that a salvage value left above the buildings
  // cannot be walked away from.
  if (ds.salvage_as_shown > 1 && building < optlist->salvage_value[i] &&
      moving_elsewhere(window, ds.building_position)) {
    report_message("salvage value must not be more than building value.", MSG_ERROR);
    return 0;
  }
  return 1;
}

std::int16_t on_useful_life_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) totlist->useful_life = optlist->useful_life[current_option];
  return 1;
}

}  // namespace

void set_detail_closing_bar(closing_bar_routine bar) { ds.closing_bar = bar; }

void add_detail_closing_bar(std::int16_t window) {
  if (ds.closing_bar != nullptr)
    ds.closing_bar(window);
  else
    add_follow_up_buttons(window);
}

void cost_of_sale_page(std::int16_t window, std::int16_t finish) {
  const int i = current_option;
  if (!finish) {
    add_yes_no_field(window, &optlist->cost_flag[i], "Reflect cost of sale in payout?", nullptr, nullptr, nullptr,
                     on_cost_flag_changed, 107, prompt_left, field_left);
    mark_form_fields(window, &ds.cost_count, &ds.cost_cursor, 0);
  } else {
    mark_form_fields(window, &ds.cost_count, &ds.cost_cursor, 1);
  }
  if (optlist->cost_flag[i]) {
    // The projection program sets the cost right under its question.
    if (totlist->prog_num == PROGRAM_COSTS) layout_cursor_add(static_cast<std::int16_t>(-form_layout::field_spacing));
    const double principal = new60list->principal[i];
    add_real_field(window, &optlist->cost_sale[i], "Cost of sale (in % or $):", 0, principal > 100 ? principal : 100,
                   REAL_PERCENT_OR_AMOUNT | REAL_NO_MINIMUM | REAL_NO_MAXIMUM, -1, nullptr, on_cost_left, 109,
                   prompt_left, field_left);
  }
  finish_block(window, finish);
}

void grantor_gift_tax_page(std::int16_t window, std::int16_t finish) {
  const int i = current_option;
  if (!finish) {
    add_yes_no_field(window, &optlist->grantor_flag[i],
                     "Is this a grantor trust that qualifies for an income tax deduction?", nullptr, nullptr, nullptr,
                     on_grantor_changed, 214, prompt_left, field_left);
    mark_form_fields(window, &ds.grantor_count, &ds.grantor_cursor, 0);
  } else {
    mark_form_fields(window, &ds.grantor_count, &ds.grantor_cursor, 1);
  }
  if (!optlist->grantor_flag[i]) {
    add_real_field(window, &optlist->priors[i], "Donor's prior taxable gifts:", 0, 1000000000, 0, 0, nullptr,
                   on_gift_tax_amount_left, 73, prompt_left, field_left);
    add_real_field(window, &new64list->option_dsue[i], "Deceased spousal unused exclusion:", 0,
                   largest_basic_exclusion(), 0, 0, nullptr, on_gift_tax_amount_left, 783, prompt_left, field_left);
    if (totlist->giftyear >= tax_params.sunset_year)
      add_exemption_sunset_field(window, &new75list->sunset[sunset_program_index()], "gift tax", nullptr);
  }
  finish_block(window, finish);
}

void income_taxability_question(std::int16_t window, std::int16_t* mirror) {
  static const char* const captions[] = {"Taxable", "Tax-Free"};
  ds.tax_mirror = mirror;
  ds.taxable = optlist->notes[current_option] ? 0 : 1;
  add_yes_no_field(window, &ds.taxable, "Is this income taxable or tax-free?", captions, nullptr, nullptr,
                   on_taxability_changed, 215, prompt_left, field_left);
}

void rle_property_page(std::int16_t window) {
  const int i = current_option;
  if (option_is_rle_annuity(i)) {
    const char* heading[] = {"Retained Life Estate:", nullptr};
    add_text_lines(window, heading, 0, 0, prompt_left);
  }
  static const char* const home_farm[] = {"Home", "Farm"};
  add_yes_no_field(window, &new66list->rle_kind[i], "Property to be donated:", home_farm, nullptr, nullptr, nullptr,
                   827, prompt_left, field_left);
  if (option_is_rle_annuity(i)) {
    static char none[] = "Not applicable";
    static char single[] = "$250,000 (single filer)";
    static char joint[] = "$500,000 (married filing jointly)";
    ds.exclusion_items[0] = none;
    ds.exclusion_items[1] = single;
    ds.exclusion_items[2] = joint;
    ds.exclusion_items[3] = nullptr;
    new70list->exclusion_code[i] = std::clamp<std::int16_t>(new70list->exclusion_code[i], 0, 2);
    add_list_field_custom(window, &new70list->exclusion_code[i], nullptr,
                          "Capital gain exclusion for principal residence:", ds.exclusion_items, 0, 3, 0, nullptr,
                          nullptr, nullptr, 870, prompt_left, list_left);
  }
  ds.building_position =
      add_real_field(window, &optlist->depreciable_value[i], "Value of building(s) (excluding land):", 0,
                     optlist->initial_principal[i], 0, 0, nullptr, on_building_left, 61, prompt_left, field_left);
  building_salvage_fields(window, 0);
}

void building_salvage_fields(std::int16_t window, std::int16_t finish) {
  const int i = current_option;
  mark_form_fields(window, &ds.salvage_count, &ds.salvage_cursor, finish);
  ds.salvage_position = -1;
  const double building = optlist->depreciable_value[i];
  ds.salvage_shown = building > 0;
  if (ds.salvage_shown) {
    const double salvage = optlist->salvage_value[i];
    ds.salvage_as_shown = salvage <= 100 ? salvage / building : salvage;
    ds.salvage_position =
        add_real_field(window, &ds.salvage_as_shown, "Salvage value of building(s):", 0, optlist->initial_principal[i],
                       REAL_PERCENT_OR_AMOUNT, 0, nullptr, on_salvage_left, 62, prompt_left, field_left);
    add_integer_field(window, &optlist->useful_life[i], "Estimated useful life of building(s):", 1, 500, nullptr,
                      on_useful_life_left, 63, prompt_left, field_left);
  }
  finish_block(window, finish);
}

void clear_old_reduction(std::int16_t) { optlist->old_reduction[current_option] = 0; }

void report_sale_exceeds_principal() {
  char amount[64];
  format_number(optlist->initial_principal[current_option], amount, 0, -2, 1);
  char text[240];
  std::snprintf(text, sizeof text,
                "Total of bargain sale price plus debt/mortgage must not be more than the principal value of the "
                "property, %s.",
                amount);
  report_message(text, MSG_ERROR);
}

std::int16_t add_exemption_sunset_field(std::int16_t window, std::int16_t* variable, const char* tax_name,
                                        field_handler callback) {
  // Where the tax table's sunset rows are its standard ones the answer
  // changes no figure: the question is not asked.
  if (!exclusion_sunset_differs()) return -1;
  char prompt[160];
  std::snprintf(prompt, sizeof prompt, "Assume 2017 Act's doubling of %s exemption expires as scheduled after %d?",
                tax_name, tax_params.sunset_year - 1);
  return add_yes_no_field(window, variable, prompt, nullptr, nullptr, nullptr, callback, 899, prompt_left, field_left);
}

double largest_basic_exclusion() {
  double largest = 5000000;
  for (const exclusion_row* table :
       {gift_exclusions, gift_exclusions_sunset, estate_exclusions, estate_exclusions_sunset})
    for (int k = 0; k < exclusion_table_size && table[k].year != -1; ++k)
      largest = std::max(largest, table[k].exclusion);
  return largest;
}
