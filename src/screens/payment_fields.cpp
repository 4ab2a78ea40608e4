#include "screens/payment_fields.h"

#include <algorithm>

#include "calc/gift_options.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/windows.h"
#include "screens/annuity_payment_dates.h"
#include "screens/annuity_start.h"
#include "screens/gift_options.h"
#include "shell/messages.h"

const payment_frequency frequency_table[frequency_count] = {
    {"Annual", 1, 12}, {"Semiannual", 2, 6}, {"Quarterly", 4, 3}, {"Monthly", 12, 1}, {"Weekly", 52, 1},
};

namespace {

constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t list_left = 200;

// The fields of the screen being built (the follow-up screens are modal).
struct payment_field_state {
  std::int16_t frequency_choice = 0;
  std::int16_t months_per_period = 12;
  std::int16_t months_position = -1;
  char* frequency_items[frequency_count + 1] = {};
  char* timing_items[3] = {};
};
payment_field_state fs;

char* item_text(const char* text) { return const_cast<char*>(text); }

std::int16_t slot_of(std::int16_t window, std::int16_t position) {
  window_record* w = window_at(window);
  return w != nullptr && position >= 0 && position < w->field_count ? w->order[position] : -1;
}

void reset_deferred_start(std::int16_t) {
  const int i = current_option;
  if (reset_annuity_start_info(i, 1, 0)) refresh_option_annuity_rate(i, 1);
  report_message(
      "Payout rates and start info have been reset because a change in payment frequency changes the annuity "
      "starting date.",
      MSG_NOTE);
}

std::int16_t on_frequency_changed(std::int16_t window, std::int16_t slot, std::int16_t item) {
  const int i = current_option;
  if (item < 0 || item >= frequency_count) return 1;
  const payment_frequency& row = frequency_table[item];
  set_payments_from_code(i, row.payments, 1);
  fs.months_per_period = row.months;
  if (get_field_value(window, slot) != 1) return 1;
  set_field_value(window, slot, 0);
  const char letter = optlist->optchar[i];
  if (letter == 'l' || letter == 't') {
    new62list->lead_timing = row.payments;
    new62list->lead_delay = row.months;
  } else if (letter == 'b') {
    new70list->inst_freq = row.payments;
    new70list->inst_period = row.months;
    if (payment_field_hooks().installment_frequency_changed) payment_field_hooks().installment_frequency_changed(i);
  } else {
    totlist->hold_timing = row.payments;
    totlist->old_delay = totlist->exp_index = row.months;
  }
  if (option_is_immediate_annuity(i)) {
    if (optlist->isend[i])
      optlist->exp_index[i] = row.months;
    else
      optlist->period_add[i] = optlist->first_period[i] = 1.0 / row.payments;
    check_annuity_dates(i);
    if (payment_field_hooks().immediate_frequency_changed) payment_field_hooks().immediate_frequency_changed(window);
  } else if (option_is_deferred_annuity(i)) {
    std::int16_t kept = 1;
    if (payment_field_hooks().deferred_frequency_changed)
      kept = payment_field_hooks().deferred_frequency_changed(window, slot);
    else
      reset_deferred_start(window);
    check_annuity_dates(i);
    if (kept == 0) return 0;
  } else if (letter == 'u' || letter == 't') {
    // The first payment at the end of the first period.
    optlist->delay[i] = row.months;
    if (fs.months_position >= 0) {
      const std::int16_t months_slot = slot_of(window, fs.months_position);
      set_integer_field_range(window, months_slot, 0, row.months);
      set_integer_field(window, months_slot, row.months);
    }
  }
  return 1;
}

std::int16_t on_timing_chosen(std::int16_t window, std::int16_t slot, std::int16_t item) {
  const int i = current_option;
  if (optlist->optchar[i] == 'l')
    new62list->lead_isend = optlist->isend[i];
  else
    totlist->hold_isend = optlist->isend[i];
  // An immediate gift annuity is valued from its first-period fraction, so
  // the timing has to reach it as well as the end-of-period word.
  if (option_is_immediate_annuity(i) && get_field_value(window, slot) == 1) {
    set_field_value(window, slot, 0);
    set_annuity_timing(i, item == 1 ? 1 : 0);
    check_annuity_dates(i);
  }
  return 1;
}

std::int16_t on_months_left(std::int16_t, std::int16_t, input_event*) {
  const int i = current_option;
  if (optlist->optchar[i] == 't')
    new62list->lead_delay = optlist->delay[i];
  else
    totlist->old_delay = optlist->delay[i];
  return 1;
}

}  // namespace

PaymentFieldHooks& payment_field_hooks() {
  static PaymentFieldHooks hooks;
  return hooks;
}

std::int16_t frequency_choice_of(std::int16_t payments, bool weekly_allowed) {
  switch (payments) {
    case 1: return 0;
    case 2: return 1;
    case 12: return 3;
    case 52: return weekly_allowed ? 4 : 3;
    default: return 2;
  }
}

std::int16_t add_payment_frequency_field(std::int16_t window, bool weekly_allowed) {
  const int i = current_option;
  fs.months_position = -1;
  fs.frequency_choice = frequency_choice_of(optlist->payments[i], weekly_allowed);
  fs.months_per_period = frequency_table[fs.frequency_choice].months;
  const int rows = weekly_allowed ? frequency_count : frequency_count - 1;
  for (int k = 0; k < rows; ++k) fs.frequency_items[k] = item_text(frequency_table[k].text);
  fs.frequency_items[rows] = nullptr;
  return add_list_field(window, &fs.frequency_choice, nullptr, "Payment frequency:", fs.frequency_items, nullptr,
                        nullptr, on_frequency_changed, 20, prompt_left, list_left);
}

std::int16_t add_payment_timing_fields(std::int16_t window) {
  const int i = current_option;
  std::int16_t lists[2];
  lists[0] = add_payment_frequency_field(window, true);
  fs.timing_items[0] = item_text("Beginning of period");
  fs.timing_items[1] = item_text("End of period");
  fs.timing_items[2] = nullptr;
  optlist->isend[i] = optlist->isend[i] ? 1 : 0;
  lists[1] = add_list_field(window, &optlist->isend[i], nullptr, "Payment timing:", fs.timing_items, nullptr, nullptr,
                            on_timing_chosen, 69, prompt_left, list_left);
  match_list_widths(window, lists, 2, 1);
  return lists[0];
}

std::int16_t add_first_payment_months_field(std::int16_t window, std::int16_t width) {
  const int i = current_option;
  const std::int16_t top = layout_cursor;
  const std::int16_t list = add_payment_frequency_field(window, false);
  const std::int16_t below = layout_cursor;
  // The months stand beside the list, clear of it however wide its rows measure.
  if (const field_record* f = field_at_position(window, list))
    width =
        std::max<std::int16_t>(width, static_cast<std::int16_t>(f->right + platform::current().widest_char_width(1)));
  layout_cursor_set(top);
  optlist->delay[i] = std::clamp<std::int16_t>(optlist->delay[i], 0, fs.months_per_period);
  fs.months_position =
      add_integer_field(window, &optlist->delay[i],
                        "Whole months from annual valuation date to first payment date (ignore partial first year):", 0,
                        fs.months_per_period, nullptr, on_months_left, 70, width,
                        static_cast<std::int16_t>(width + 300));
  layout_cursor_set(std::max(below, layout_cursor));
  return list;
}

void set_annuity_timing(int i, std::int16_t at_end) {
  const std::int16_t n = optlist->payments[i];
  if (at_end) {
    optlist->period_add[i] = optlist->first_period[i] = 0;
    optlist->exp_index[i] = optlist->num_months[i];
    optlist->isend[i] = 1;
    optlist->other_delay[i] = -1;
    totlist->str_timing[0] = 'e';
  } else {
    optlist->period_add[i] = optlist->first_period[i] = n > 0 ? 1.0 / n : 0;
    optlist->exp_index[i] = 0;
    optlist->isend[i] = 0;
    optlist->other_delay[i] = 0;
    totlist->str_timing[0] = 'b';
  }
  totlist->str_timing[1] = '\0';
}

void apply_months_to_first_payment(int i) {
  const std::int16_t m = optlist->exp_index[i], months = optlist->num_months[i], n = optlist->payments[i];
  if (m == 0) {
    report_message("0 will be used for beginning payments.  Use 1 for 0 to 1 month delay.", MSG_WARNING);
    set_annuity_timing(i, 0);
    optlist->exp_index[i] = 0;
  } else if (m == months) {
    report_message(
        "end of period will be used, since the months from gift to first payment you have entered equals the "
        "payment period.",
        MSG_WARNING);
    set_annuity_timing(i, 1);
  } else {
    optlist->other_delay[i] = m;
    optlist->period_add[i] = optlist->first_period[i] =
        n > 0 && months > 0 ? (1.0 / n) * (1 - static_cast<double>(m) / months) : 0;
    optlist->isend[i] = 0;
  }
}
