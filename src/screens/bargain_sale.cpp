#include "screens/bargain_sale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "calc/gift_options.h"
#include "calc/option_setup.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/layout.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "screens/follow_up.h"
#include "screens/gift_details.h"
#include "screens/gift_options.h"
#include "screens/payment_fields.h"
#include "screens/screen_hooks.h"
#include "screens/tax_rates.h"
#include "shell/dates.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 400;
constexpr std::int16_t yes_no_left = 400;
// The schedule list is wide: it stands where the frequency list does.
constexpr std::int16_t list_left = 200;
constexpr std::size_t date_size = 12;
constexpr std::int16_t most_installments = 480;

// The sale block of the open follow-up window.
struct sale_state {
  std::int16_t window = -1;
  std::int16_t count = 0, cursor = 0;
  std::int16_t price_position = -1, total_position = -1, debt_position = -1, list_position = -1, date_position = -1;
  bool single = true;
  double spread_total = 0;
  std::vector<std::string> texts;
  std::vector<char*> items;
  std::int16_t selection = 0;
  std::int16_t decimals = 0;  // of every amount in the list, 0 to 2
};
sale_state bs;

// The run of equal installments being edited: installments `start` up to
// (not including) `last` (a payment number).
struct run_state {
  int start = 0;
  std::int16_t last = 0;
  double amount = 0;
};
run_state run;

bool block_open_for(int option) {
  return option == current_option && bs.window >= 0 && window_at(bs.window) != nullptr;
}

int installment_count(int option) { return new70list->num_installments[option]; }

std::string text_of(const char* field) { return std::string(field, strnlen(field, date_size)); }

// A date text into a 12-byte field, cut to fit (real dates always do).
void store_date_text(char* field, const char* text) {
  const std::size_t n = std::min(std::strlen(text), date_size - 1);
  std::memcpy(field, text, n);
  field[n] = '\0';
}

void refresh_total_field() {
  if (!block_open_for(current_option)) return;
  const std::int16_t slot = slot_at(bs.window, bs.total_position);
  if (slot >= 0) set_real_field(bs.window, slot, optlist->sales_price[current_option]);
}

// The common decimals of the list's amounts: 2 once any amount needs cents.
void find_common_decimals(int option) {
  if (bs.decimals == 2) return;
  const double* payments = ibs70list->installment_payments[option];
  if (payments == nullptr) return;
  std::int16_t decimals = 0;
  for (int k = 0; k < installment_count(option); ++k) {
    const std::int16_t d = decimal_places(payments[k], 0);
    if (d >= 2) {
      decimals = 2;
      break;
    }
    decimals = std::max(decimals, d);
  }
  bs.decimals = decimals;
}

void redraw_all_rows(int option) {
  if (!block_open_for(option) || bs.list_position < 0) return;
  find_common_decimals(option);
  for (int k = 0; k < installment_count(option); ++k) installment_item_text(k, 1);
}

bool parse_first_date(int option, std::int16_t& year, std::int16_t& month, std::int16_t& day) {
  char text[date_size + 1] = {};
  std::memcpy(text, new70list->first_installment_date[option], date_size);
  if (parse_date(&year, &month, &day, text, 0, 0, 2000)) return true;
  // The date field refuses unreadable dates and the defaults are readable,
  // so only a damaged case file gets here: said, and the dates kept.
  char message[80];
  std::snprintf(message, sizeof message, "date of first installment of option %d: %s", option + 1, text);
  report_message(message, MSG_ERROR);
  return false;
}

// --- the count of payments ---

std::int16_t on_count_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  const int i = current_option;
  const int n = installment_count(i);
  set_option_type_names(i);
  const bool single = n == 1;
  const bool kind_changed = single != bs.single;
  if (kind_changed) {
    bs.single = single;
    if (!single) {
      new70list->installment_factor[i] = totlist->irs_rate;
      set_payment_frequency(i, 0);
      optlist->num_months[i] = new70list->inst_period;
      optlist->isend[i] = 1;
      report_message("Set \"Interest rate for installment loan payments\" to a market interest rate appropriate to the "
                     "installment term. For more details, open Help for interest rate question.",
                     MSG_NOTE);
    }
  }
  free_installment_lists(i);
  if (n > 1) {
    default_first_installment_date(i, 0);
    auto* payments = static_cast<double*>(get_memory(n, sizeof(double)));
    spread_installments(payments, n, optlist->sales_price[i]);
    ibs70list->installment_payments[i] = payments;
    bs.spread_total = optlist->sales_price[i];
    if (!kind_changed) refresh_total_field();
  } else {
    new70list->first_installment_date[i][0] = '\0';
  }
  bargain_sale_page(window, 1);
  return 1;
}

// --- the sale block ---

std::int16_t on_date_left(std::int16_t window, std::int16_t slot, input_event* event) {
  normalize_date_field(window, slot, event);
  const bool changed = take_change(window, slot);
  const int i = current_option;
  const std::string entered = text_of(new70list->first_installment_date[i]);
  std::int16_t year = 0, month = 0, day = 0;
  char message[160];
  if (!parse_date(&year, &month, &day, entered.c_str(), 0, 0, 2000)) {
    std::snprintf(message, sizeof message, "improper format for date: %s", entered.c_str());
  } else if (std::make_tuple(year, month, day) <
             std::make_tuple(totlist->giftyear, totlist->giftmonth, totlist->giftday)) {
    std::snprintf(message, sizeof message, "%s date of first installment must be on or after %s gift date",
                  entered.c_str(), text_of(agelist->gift_date).c_str());
  } else {
    if (changed) build_installment_dates(i, 1);
    return 1;
  }
  report_message(message, MSG_ERROR);
  default_first_installment_date(i, 1);
  return 0;
}

std::int16_t on_optimize_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  const int i = current_option;
  if (!new60list->target_solve[i]) optlist->sales_price[i] = round_decimal(optlist->sales_price[i], -2, 1);
  bargain_sale_page(window, 1);
  return 1;
}

// A price plus debt above the property's value may stand only while the user
// moves between the two fields to mend it.
bool sale_exceeds_value(std::int16_t window, std::int16_t other) {
  const int i = current_option;
  if (optlist->sales_price[i] + optlist->mort_debt[i] <= optlist->initial_principal[i]) return false;
  window_record* w = window_at(window);
  return w != nullptr && w->target != other && w->target != w->current;
}

std::int16_t on_price_left(std::int16_t window, std::int16_t slot, input_event*) {
  take_change(window, slot);
  if (!sale_exceeds_value(window, bs.debt_position)) return 1;
  report_sale_exceeds_principal();
  return 0;
}

std::int16_t on_debt_left(std::int16_t window, std::int16_t slot, input_event*) {
  take_change(window, slot);
  const int i = current_option;
  // An optimised price is solved for, so there is no price to weigh yet.
  if (installment_count(i) > 1 || new60list->target_solve[i]) return 1;
  if (!sale_exceeds_value(window, bs.price_position)) return 1;
  report_sale_exceeds_principal();
  return 0;
}

std::int16_t respread_installments(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  const int i = current_option;
  double* payments = ibs70list->installment_payments[i];
  if (std::fabs(bs.spread_total - optlist->sales_price[i]) < 0.005 || payments == nullptr) return 1;
  bs.spread_total = optlist->sales_price[i];
  bs.decimals = 0;
  spread_installments(payments, installment_count(i), optlist->sales_price[i]);
  redraw_all_rows(i);
  refresh_total_field();
  return 1;
}

std::int16_t apply_installment_run() {
  const int i = current_option;
  double* payments = ibs70list->installment_payments[i];
  const int n = installment_count(i);
  if (payments == nullptr) return 1;
  const int last = std::clamp<int>(run.last, run.start + 1, n);
  for (int k = run.start; k < last; ++k) payments[k] = run.amount;
  double sum = 0;
  for (int k = 0; k < n; ++k) sum += payments[k];
  optlist->sales_price[i] = sum;
  bs.spread_total = sum;
  for (int k = run.start; k < last; ++k) installment_item_text(k, 1);
  refresh_total_field();
  return 1;
}

std::int16_t edit_installment_run(std::int16_t window, std::int16_t slot, std::int16_t s) {
  const int i = current_option;
  const int n = installment_count(i);
  const double* payments = ibs70list->installment_payments[i];
  if (payments == nullptr || s < 0 || s >= n) return 1;
  int t = s + 1;
  while (t < n && payments[t] == payments[s]) ++t;
  run.start = s;
  run.last = static_cast<std::int16_t>(t);
  run.amount = payments[s];
  const std::int16_t editor = open_input_window("Installment Payment Amounts", 0x60, 2);
  if (editor < 0) return 1;
  char total[48];
  std::snprintf(total, sizeof total, "Total Number of Payments: %d", n);
  const char* lines[] = {total, nullptr};
  add_text_lines(editor, lines, 0, 0, prompt_left);
  add_real_field(editor, &run.amount, "Payment amount ($):", 0, 1000000000, REAL_NO_MAXIMUM, 0, nullptr, nullptr, 877,
                 prompt_left, field_left);
  char from[80];
  std::snprintf(from, sizeof from, "Payment amount applies from payment number %d through:", s + 1);
  add_integer_field(editor, &run.last, from, static_cast<std::int16_t>(s + 1), static_cast<std::int16_t>(n), nullptr,
                    nullptr, 878, prompt_left, field_left);
  add_follow_up_buttons(editor);
  finish_window_layout(editor);
  run_form(editor, apply_installment_run, 0, 1, 1);
  const auto chosen = static_cast<std::int16_t>(std::clamp<int>(run.last - 1, 0, n - 1));
  store_list_selection(window, slot, chosen);
  select_list_item(window, slot, chosen);
  return 1;
}

void add_installment_list(std::int16_t window) {
  const int i = current_option;
  const int n = installment_count(i);
  bs.texts.assign(static_cast<std::size_t>(n), std::string());
  bs.items.assign(static_cast<std::size_t>(n) + 1, nullptr);
  bs.decimals = 0;
  find_common_decimals(i);
  for (int k = 0; k < n; ++k) installment_item_text(k, 0);
  // The heads end where their columns do (see installment_item_text).
  char head[64];
  std::snprintf(head, sizeof head, "%-4s%12s  %15s", "#", "Payment Date", "Payment Amount");
  const char* heading[] = {head, nullptr};
  const std::int16_t heading_position = add_text_lines(window, heading, 0, 0, list_left);
  bs.selection = 0;
  bs.list_position =
      add_list_field_custom(window, &bs.selection, nullptr, "Installment payments:", bs.items.data(), 0, 5,
                            LIST_FIXED_PITCH, nullptr, nullptr, edit_installment_run, 875, prompt_left, list_left);
  align_list_heading(window, heading_position, bs.list_position);
}

void add_optimised_tax_rates(std::int16_t window) {
  add_column_headings(window, "Ordinary", "Income", "Capital", "Gain");
  add_rate_pair(window, "Donor's federal tax rates:", &totlist->donor_bracket, &totlist->dcap_bracket, false, nullptr,
                nullptr, 32, 71);
  add_yes_no_field(window, &new67list->donor_niit, net_investment_tax_prompt("to donor"), nullptr, nullptr, nullptr,
                   nullptr, 838, prompt_left, yes_no_left);
  add_rate_pair(window, "Donor's state tax rates:", &new67list->donor_state_rate, &new67list->donor_state_gain_rate,
                false, nullptr, nullptr, 842, 843);
  add_yes_no_field(window, &new67list->state_deduction, "State allows charitable deduction?", nullptr, nullptr, nullptr,
                   nullptr, 844, prompt_left, yes_no_left);
  add_yes_no_field(window, &new75list->donor_state_deductible,
                   "Assume state tax deductibility in computing donor's blended tax rates?", nullptr, nullptr, nullptr,
                   nullptr, 900, prompt_left, yes_no_left);
}

}  // namespace

void bargain_sale_follow_up(std::int16_t window) {
  bs = sale_state{};
  bs.window = window;
  installment_count_page(window);
}

void installment_count_page(std::int16_t window) {
  const int i = current_option;
  new70list->num_installments[i] = std::clamp<std::int16_t>(new70list->num_installments[i], 1, most_installments);
  bs.single = new70list->num_installments[i] == 1;
  add_integer_field(window, &new70list->num_installments[i], "Number of payments to donor:", 1, most_installments,
                    nullptr, on_count_left, 871, prompt_left, field_left);
  layout_cursor_add(static_cast<std::int16_t>(-form_layout::field_spacing));
  bargain_sale_page(window, 0);
}

void bargain_sale_page(std::int16_t window, std::int16_t finish) {
  const int i = current_option;
  if (!finish) bs.spread_total = optlist->sales_price[i];
  mark_form_fields(window, &bs.count, &bs.cursor, finish);
  bs.window = window;
  bs.price_position = bs.total_position = bs.debt_position = bs.list_position = bs.date_position = -1;
  const bool installments = installment_count(i) > 1;
  const bool optimised = new60list->target_solve[i] != 0;
  if (installments) {
    add_real_field(window, &new70list->installment_factor[i], "Interest rate for installment loan payments (%):", 0,
                   100, REAL_PERCENT_OR_AMOUNT | REAL_NO_MINIMUM, -1, nullptr, nullptr, 874, prompt_left, field_left);
    add_payment_frequency_field(window, false);
    bs.date_position =
        add_date_field(window, new70list->first_installment_date[i], "Date of first installment:", date_size - 1, 2000,
                       nullptr, on_date_left, 872, prompt_left, field_left);
  }
  add_yes_no_field(window, &new60list->target_solve[i],
                   "Optimize bargain sale price so that savings from deduction equals capital gains tax:", nullptr,
                   nullptr, nullptr, on_optimize_changed, 621, prompt_left, yes_no_left);
  if (!optimised && !installments)
    bs.price_position =
        add_real_field(window, &optlist->sales_price[i], "Bargain sale price of property (if any):", 0,
                       optlist->initial_principal[i], 0, 0, nullptr, on_price_left, 75, prompt_left, field_left);
  if (!optimised && installments) {
    add_installment_list(window);
    bs.total_position = add_real_field(window, &optlist->sales_price[i], "Total installment payments:", 0, 1000000000,
                                       0, 0, nullptr, respread_installments, 876, prompt_left, field_left);
  }
  bs.debt_position =
      add_real_field(window, &optlist->mort_debt[i], "Debt/mortgage in property (if any):", 0,
                     optlist->initial_principal[i], 0, 0, nullptr, on_debt_left, 89, prompt_left, field_left);
  if (optimised) add_optimised_tax_rates(window);
  clear_old_reduction(window);
  if (finish) {
    add_detail_closing_bar(window);
    finish_window_layout(window);
  }
}

void end_bargain_sale_page() { bs = sale_state{}; }

std::string installment_item_text(int k, int redraw) {
  const int i = current_option;
  const int n = installment_count(i);
  if (k < 0 || k >= n) return {};
  find_common_decimals(i);
  const double* payments = ibs70list->installment_payments[i];
  char* const* dates = ibs70list->installment_dates[i];
  char number[16];
  std::snprintf(number, sizeof number, "%d", k + 1);
  const std::string date = dates != nullptr && dates[k] != nullptr ? text_of(dates[k]) : "12/1/2013";
  char amount[64];
  format_number(payments != nullptr ? payments[k] : 0, amount, 15, static_cast<std::int16_t>(-bs.decimals), 1);
  char text[128];
  std::snprintf(text, sizeof text, "%-6s%10s  %s", number, date.c_str(), amount);
  if (static_cast<std::size_t>(k) < bs.texts.size()) {
    bs.texts[static_cast<std::size_t>(k)] = text;
    bs.items[static_cast<std::size_t>(k)] = bs.texts[static_cast<std::size_t>(k)].data();
    if (redraw && block_open_for(i) && bs.list_position >= 0)
      refresh_list_item_at(bs.window, bs.list_position, static_cast<std::int16_t>(k));
  }
  return text;
}

void default_first_installment_date(int option, int refresh) {
  const int step = std::max<int>(optlist->num_months[option], 1);
  int month = step;
  while (month < totlist->giftmonth) month += step;
  month = std::min(month, 12);
  const auto year = totlist->giftyear;
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d/%d", month, days_in_month(year, static_cast<std::int16_t>(month)), year);
  store_date_text(new70list->first_installment_date[option], text);
  if (refresh && block_open_for(option)) {
    const std::int16_t slot = slot_at(bs.window, bs.date_position);
    if (slot >= 0) set_field_text(bs.window, slot, new70list->first_installment_date[option]);
  }
  build_installment_dates(option, refresh);
}

void build_installment_dates(int option, int refresh) {
  std::int16_t year = 0, month = 0, day = 0;
  if (!parse_first_date(option, year, month, day)) return;
  const int n = installment_count(option);
  char** dates = ibs70list->installment_dates[option];
  free_string_list(&dates);
  ibs70list->installment_dates[option] = nullptr;
  if (n < 1) return;
  const auto texts = installment_date_series(year, month, day, n, optlist->num_months[option]);
  auto** list = static_cast<char**>(get_memory(n + 1, sizeof(char*)));
  for (int k = 0; k < n; ++k) {
    list[k] = static_cast<char*>(get_memory(1, date_size));
    store_date_text(list[k], texts[static_cast<std::size_t>(k)].c_str());
  }
  ibs70list->installment_dates[option] = list;
  if (refresh) {
    bs.decimals = 0;
    redraw_all_rows(option);
  }
}

char** list_pre_installment_dates(int option) {
  std::int16_t year = 0, month = 0, day = 0;
  if (!parse_first_date(option, year, month, day)) return nullptr;
  const int step = std::max<int>(optlist->num_months[option], 1);
  const bool month_end = day == days_in_month(year, month);
  const double years = years_between_dates(totlist->giftyear, totlist->giftmonth, totlist->giftday, year, month, day);
  const int estimate = static_cast<int>(years * 12 / step) + 1;
  std::vector<std::string> found;
  int y = year, m = month;
  while (static_cast<int>(found.size()) < estimate) {
    add_months(y, m, -step);
    const std::int16_t length = days_in_month(static_cast<std::int16_t>(y), static_cast<std::int16_t>(m));
    const std::int16_t d = month_end || length < day ? length : day;
    // Compared as dates: a day count is 16 bits and reports a longer span
    // as an error, which a damaged file's gift date would do at every step.
    if (std::make_tuple(y, m, static_cast<int>(d)) <= std::make_tuple(static_cast<int>(totlist->giftyear),
                                                                      static_cast<int>(totlist->giftmonth),
                                                                      static_cast<int>(totlist->giftday)))
      break;
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d/%d", m, d, y);
    found.emplace_back(text);
  }
  if (found.empty()) return nullptr;
  auto** list = static_cast<char**>(get_memory(found.size() + 1, sizeof(char*)));
  for (std::size_t k = 0; k < found.size(); ++k) {
    list[k] = static_cast<char*>(get_memory(1, date_size));
    store_date_text(list[k], found[found.size() - 1 - k].c_str());
  }
  return list;
}

void spread_installments(double* payments, int count, double total) {
  if (payments == nullptr || count < 1) return;
  const double share = round_decimal(total / count, -2, 1);
  for (int k = 0; k < count; ++k) payments[k] = share;
  for (int k = count - 1; k >= 0; --k) {
    double sum = 0;
    for (int j = 0; j < count; ++j) sum += payments[j];
    if (std::fabs(sum - total) <= 0.005) break;
    payments[k] = round_decimal(payments[k] + (total > sum ? 0.01 : -0.01), -2, 1);
  }
}

std::vector<std::string> installment_date_series(int year, int month, int day, int count, int months) {
  std::vector<std::string> dates;
  const int step = std::max(months, 1);
  const bool month_end = day == days_in_month(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month));
  for (int k = 0; k < count; ++k) {
    if (k >= 1) add_months(year, month, step);
    const int length = days_in_month(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month));
    const int d = month_end || length < day ? length : day;
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d/%d", month, d, year);
    dates.emplace_back(text);
  }
  return dates;
}

void install_bargain_sale_hooks() {
  // A new gift date moves an installment sale's first date and the dates after it.
  screen_hooks().rederive_installment_dates = [](int slot) { default_first_installment_date(slot, 0); };
  case_hooks().default_first_installment_date = [](int slot) { default_first_installment_date(slot, 0); };
  payment_field_hooks().installment_frequency_changed = [](int slot) {
    if (new70list->num_installments[slot] > 1) default_first_installment_date(slot, 1);
  };
}
