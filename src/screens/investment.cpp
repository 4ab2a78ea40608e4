#include "screens/investment.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/option_setup.h"
#include "case/case_records.h"
#include "config/config.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/gift_options.h"
#include "screens/screen_hooks.h"
#include "screens/status_texts.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 380;
constexpr std::int16_t indent = 30;
constexpr double most_rate = 1000000000;
constexpr int row_size = 64;

// The arrays of one owner of assumptions: an option of a projection, or the
// reinvestment plan.
struct owner_arrays {
  double* income = nullptr;
  double* appreciation = nullptr;
  sale_flags* flags = nullptr;
  double* qualified = nullptr;
  double* exempt = nullptr;
  double* turnover = nullptr;
  double* principal_fee = nullptr;
  double* income_fee = nullptr;
  double* flat_fee = nullptr;
  std::int16_t* vary = nullptr;
  char letter = 'c';
};

struct investment_table_t {
  owner_arrays options[MAX_PLANS];
  std::string descriptions[MAX_PLANS];
  int n = 0;
  int first = 0, last = 0, years = 0;
  std::int16_t* some_vary = nullptr;
  std::int16_t* each = nullptr;
  char* summary = nullptr;  // 80 bytes, null for the reinvestment plan
  // The owner being edited; `option` -1 when it stands for all options.
  owner_arrays current;
  int option = 0;
};
investment_table_t table;

// The values of the open window and its year list.
struct window_values {
  double income = 0, appreciation = 0, exempt = 0, qualified = 0, turnover = 0;
  std::int16_t answer = 0;
  std::int16_t vary_years = 0, plan_choice = 0, reinvest_mode = 0, level = 1;
  std::int16_t window = -1;
  std::int16_t exempt_position = -1, qualified_position = -1;
  std::int16_t mark_count = 0, mark_cursor = 0;
  std::int16_t year_list_slot = -1, year_selection = 0;
  std::int16_t vary_answer = 0;
  std::int16_t shown_plan = 0;  // the plan choice the fields were built for
  char rows[MAX_YEARS][row_size] = {};
  char* row_items[MAX_YEARS + 1] = {};
  char plan_items[3][48] = {};
  char* plan_item_list[4] = {};
};
window_values wv;

void build_investment_fields(std::int16_t window, std::int16_t rebuild);

// The per-year window: its run's start and end and its shares' positions.
struct year_window_state {
  int start = 0;
  std::int16_t end_year = 0;
  std::int16_t window = -1;
  std::int16_t exempt_position = -1, qualified_position = -1;
};
year_window_state yw;

bool may_have_exempt(char c) { return !((c >= 'd' && c <= 'h') || c == 'p' || c == 'x'); }
bool may_have_qualified(char c) { return !(c >= 'd' && c <= 'h'); }

// Whether the owner being edited may have the share: for all options, any
// option that may.
bool current_may(bool (*test)(char)) {
  if (table.option >= 0) return test(table.current.letter);
  for (int k = 0; k < std::max(table.n, 1); ++k)
    if (test(table.options[k].letter)) return true;
  return false;
}

bool sold(const sale_flags& f) { return (f.word & SALE_CH_SELL) && (f.word & SALE_SELL); }

// Whether some year after the first differs from the first (the owner's
// years vary).
bool years_differ(const owner_arrays& o) {
  for (int i = 1; i <= table.years && i < MAX_YEARS; ++i) {
    if (o.income[i] != o.income[0] || o.appreciation[i] != o.appreciation[0] || o.qualified[i] != o.qualified[0] ||
        o.exempt[i] != o.exempt[0] || o.turnover[i] != o.turnover[0])
      return true;
    if (i > 1 && (sold(o.flags[i]) || o.flags[i].cost != 0)) return true;
  }
  return false;
}

void update_vary_flag() {
  if (table.current.vary == nullptr) return;
  *table.current.vary = years_differ(table.current) ? 1 : 0;
  if (*table.current.vary && table.some_vary != nullptr) *table.some_vary = 1;
}

std::int16_t investment_plan_choice() {
  const owner_arrays& o = table.current;
  if (o.vary == nullptr || *o.vary == 0) return sold(o.flags[1]) ? 1 : 0;
  return years_differ(o) ? 2 : 1;
}

void refresh_investment_status() {
  if (table.summary == nullptr) return;
  const owner_arrays& o = table.current;
  if (!wv.reinvest_mode) wv.plan_choice = investment_plan_choice();
  std::string text;
  if (*o.vary == 0 || (!wv.reinvest_mode && wv.plan_choice == 1)) {
    text = "Income " + percent_text(o.income[0] * 100, 3) + "  Apprec. " + percent_text(o.appreciation[0] * 100, 3);
    if (wv.reinvest_mode || wv.plan_choice != 1) {
      text += "  No sale/cost";
    } else {
      const double cost = o.flags[1].cost;
      if (cost == 0)
        text += "  Sell asset";
      else if (cost <= 1)
        text += "  Cost " + percent_text(cost * 100, 1);
      else
        text += "  Cost " + dollars_text(cost);
    }
  } else {
    text = "Vary assumptions or sell in any year";
  }
  std::snprintf(table.summary, 80, "%s", text.c_str());
  redraw_investment_status();
}

void check_options_differ() {
  if (table.some_vary != nullptr) *table.some_vary = 0;
  if (table.each != nullptr) *table.each = 0;
  const int n = std::clamp(table.n, 0, MAX_PLANS);
  for (int k = 0; k < n; ++k) {
    *table.options[k].vary = years_differ(table.options[k]) ? 1 : 0;
    if (*table.options[k].vary && table.some_vary != nullptr) *table.some_vary = 1;
  }
  auto first_with = [&](bool (*test)(char)) {
    for (int k = 0; k < n; ++k)
      if (test(table.options[k].letter)) return k;
    return -1;
  };
  const int qualified_first = first_with(may_have_qualified), exempt_first = first_with(may_have_exempt);
  bool differ = false;
  for (int y = 0; y <= table.years && y < MAX_YEARS && !differ; ++y) {
    const owner_arrays& a = table.options[0];
    for (int k = 1; k < n && !differ; ++k) {
      const owner_arrays& b = table.options[k];
      differ = b.appreciation[y] != a.appreciation[y] || b.income[y] != a.income[y] ||
               sold(b.flags[y]) != sold(a.flags[y]) || b.flags[y].cost != a.flags[y].cost;
      if (!differ && qualified_first >= 0 && may_have_qualified(b.letter)) {
        const owner_arrays& q = table.options[qualified_first];
        differ = b.qualified[y] != q.qualified[y] || b.turnover[y] != q.turnover[y];
      }
      if (!differ && exempt_first >= 0 && may_have_exempt(b.letter))
        differ = b.exempt[y] != table.options[exempt_first].exempt[y];
    }
  }
  if (differ) {
    if (table.each != nullptr) *table.each = 1;
    if (table.summary != nullptr) {
      std::snprintf(table.summary, 80, "Different for each gift option ...");
      redraw_investment_status();
    }
  }
}

void copy_first_option_assumptions() {
  const owner_arrays& a = table.options[0];
  for (int k = 1; k < MAX_PLANS; ++k) {
    owner_arrays& b = table.options[k];
    *b.principal_fee = *a.principal_fee;
    *b.income_fee = *a.income_fee;
    *b.flat_fee = *a.flat_fee;
    const bool exempt = may_have_exempt(b.letter), qualified = may_have_qualified(b.letter);
    for (int y = 0; y < MAX_YEARS; ++y) {
      b.income[y] = a.income[y];
      b.appreciation[y] = a.appreciation[y];
      const std::int16_t kept = static_cast<std::int16_t>(SALE_SELL | SALE_CH_SELL | (exempt ? SALE_OLD_EXEMPT : 0));
      b.flags[y].word = static_cast<std::int16_t>((b.flags[y].word & ~(SALE_SELL | SALE_CH_SELL | SALE_OLD_EXEMPT)) |
                                                  (a.flags[y].word & kept));
      b.flags[y].cost = a.flags[y].cost;
      b.exempt[y] = exempt ? a.exempt[y] : 0;
      b.qualified[y] = qualified ? a.qualified[y] : 0;
      b.turnover[y] = qualified ? a.turnover[y] : 0;
    }
  }
  if (!may_have_exempt(a.letter)) std::fill(a.exempt, a.exempt + MAX_YEARS, 0.0);
  if (!may_have_qualified(a.letter)) {
    std::fill(a.qualified, a.qualified + MAX_YEARS, 0.0);
    std::fill(a.turnover, a.turnover + MAX_YEARS, 0.0);
  }
}

owner_arrays projection_owner(int k) {
  owner_arrays o;
  o.income = bldlist->yield[k];
  o.appreciation = bldlist->appreciation[k];
  o.flags = bldlist->flags[k];
  o.qualified = new53list->bld_gain_share[k];
  o.exempt = new53list->bld_exempt_share[k];
  o.turnover = new53list->bld_turnover[k];
  o.principal_fee = &bldlist->princ_fees[k];
  o.income_fee = &bldlist->inc_fees[k];
  o.flat_fee = &bldlist->flat_fees[k];
  o.vary = &bldlist->complex_inv_opt[k];
  o.letter = k < optlist->num_options ? optlist->optchar[k] : 'c';
  return o;
}

owner_arrays lead_owner(int k) {
  owner_arrays o;
  o.income = leadin->yield[k];
  o.appreciation = leadin->appreciation[k];
  o.flags = leadin->flags[k];
  o.qualified = new53list->gain_share[k];
  o.exempt = new53list->exempt_share[k];
  o.turnover = new53list->turnover[k];
  o.principal_fee = &leadin->princ_fees[k];
  o.income_fee = &leadin->inc_fees[k];
  o.flat_fee = &leadin->flat_fees[k];
  o.vary = &leadin->complex_inv_opt[k];
  o.letter = static_cast<char>(k < leadin->num_options ? leadin->char_opt[k] : 'a');
  return o;
}

void bind_projection_table() {
  table = investment_table_t{};
  table.n = std::min<int>(optlist->num_options, MAX_PLANS);
  const int buildup = bldlist->complex_bldup ? 1 : 0;
  for (int k = 0; k < MAX_PLANS; ++k) {
    table.options[k] = projection_owner(k);
    if (k < table.n) table.descriptions[k] = option_short_text(nullptr, k, buildup);
  }
  table.first = bldlist->yr;
  table.last = bldlist->endyr;
  table.years = std::clamp(table.last - table.first, 0, MAX_YEARS - 1);
  table.some_vary = &bldlist->complex_invest;
  table.each = &totlist->cash_each;
  table.summary = totlist->cash_invest;
}

void bind_lead_table() {
  table = investment_table_t{};
  table.n = std::clamp<int>(leadin->num_options, 0, MAX_PLANS);
  for (int k = 0; k < MAX_PLANS; ++k) {
    table.options[k] = lead_owner(k);
    if (k < table.n) table.descriptions[k] = describe_option_entry(k);
  }
  table.first = leadin->yr;
  table.last = leadin->yr + leadin->years;
  table.years = std::clamp(table.last - table.first, 0, MAX_YEARS - 1);
  table.some_vary = &leadin->complex_invest;
  table.each = &totlist->lead_each;
  table.summary = totlist->lead_invest;
}

// The owner to edit: option k, or (k -1) option 0 standing for all options.
void make_current(int k) {
  table.option = k;
  table.current = table.options[std::max(k, 0)];
  const owner_arrays& o = table.current;
  wv.income = o.income[0];
  wv.appreciation = o.appreciation[0];
  wv.exempt = o.exempt[0];
  wv.qualified = o.qualified[0];
  wv.turnover = o.turnover[0];
  if (k < 0) {
    // Shared by the options: the shares come from the first option that may
    // have them.
    for (int j = 0; j < std::max(table.n, 1); ++j)
      if (may_have_exempt(table.options[j].letter)) {
        wv.exempt = table.options[j].exempt[0];
        break;
      }
    for (int j = 0; j < std::max(table.n, 1); ++j)
      if (may_have_qualified(table.options[j].letter)) {
        wv.qualified = table.options[j].qualified[0];
        wv.turnover = table.options[j].turnover[0];
        break;
      }
  }
}

// --- rows of the year list ---

std::string rate_column(double fraction) {
  const double x = fraction * 100;
  const int decimals = std::clamp<int>(decimals_needed(x, 5), 1, 5);
  char text[40];
  std::snprintf(text, sizeof text, "%8.*f", decimals, x);
  return text;
}

std::string cost_column(double cost) {
  std::string text;
  if (cost == 0) {
    text = "";
  } else if (cost <= 1) {
    text = percent_text(cost * 100, 6);
  } else {
    text = dollars_with_any_cents_text(cost);
  }
  char out[40];
  std::snprintf(out, sizeof out, "%10s", text.c_str());
  return out;
}

void build_year_row(int y, bool redraw) {
  if (y < 0 || y >= MAX_YEARS) return;
  const owner_arrays& o = table.current;
  char year[16];
  std::snprintf(year, sizeof year, "%d", table.first + y);
  std::snprintf(wv.rows[y], row_size, "%-6s%s%s%s%s%s", year, rate_column(o.income[y]).c_str(),
                o.exempt[y] > 0 ? " TF" : "   ", rate_column(o.appreciation[y]).c_str(),
                sold(o.flags[y]) ? " Sale" : "     ", cost_column(o.flags[y].cost).c_str());
  if (redraw && wv.window >= 0 && wv.year_list_slot >= 0)
    refresh_list_item(wv.window, wv.year_list_slot, static_cast<std::int16_t>(y));
}

// --- field handlers ---

void fill_years(double* values, double value) { std::fill(values, values + MAX_YEARS, value); }

std::int16_t income_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) fill_years(table.current.income, wv.income);
  return 1;
}
std::int16_t appreciation_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) fill_years(table.current.appreciation, wv.appreciation);
  return 1;
}
std::int16_t turnover_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) fill_years(table.current.turnover, wv.turnover);
  return 1;
}

// The exempt and qualified shares together may not pass 100%; the focus may
// still move to the other of the two to mend it.
std::int16_t share_sum_check(std::int16_t window, std::int16_t other_position) {
  if (other_position < 0 || wv.exempt + wv.qualified <= 1 + 1e-12) return 1;
  report_message("income exempt from tax plus income taxed as qualified dividends must not exceed 100%.", MSG_ERROR);
  window_record* w = window_at(window);
  if (w != nullptr && w->target == other_position) return 1;
  return 0;
}

std::int16_t exempt_left(std::int16_t window, std::int16_t slot, input_event*) {
  const bool year_window = window == yw.window;
  if (!year_window && take_change(window, slot)) fill_years(table.current.exempt, wv.exempt);
  return share_sum_check(window, year_window ? yw.qualified_position : wv.qualified_position);
}
std::int16_t qualified_left(std::int16_t window, std::int16_t slot, input_event*) {
  const bool year_window = window == yw.window;
  if (!year_window && take_change(window, slot)) fill_years(table.current.qualified, wv.qualified);
  return share_sum_check(window, year_window ? yw.exempt_position : wv.exempt_position);
}

// Rate, share and turnover fields of the window or the year window.
void add_value_fields(std::int16_t window, bool year, std::int16_t* exempt_position, std::int16_t* qualified_position) {
  constexpr std::int16_t rate_flags = REAL_PERCENT_FRACTION | REAL_NO_MAXIMUM;
  constexpr std::int16_t share_flags = REAL_PERCENT_FRACTION;
  add_real_field(window, &wv.income, "Rate of income (%):", -most_rate, most_rate, rate_flags, -1, nullptr,
                 year ? nullptr : income_left, year ? 236 : 242, prompt_left, field_left);
  *exempt_position = *qualified_position = -1;
  if (current_may(may_have_exempt))
    *exempt_position = add_real_field(window, &wv.exempt, "  % of income exempt from tax:", 0, 100, share_flags, -1,
                                      nullptr, exempt_left, year ? 608 : 602, prompt_left, field_left);
  else
    wv.exempt = 0;
  const bool qualified = current_may(may_have_qualified);
  if (qualified)
    *qualified_position =
        add_real_field(window, &wv.qualified, "  % of income taxed as qualified dividends:", 0, 100, share_flags, -1,
                       nullptr, qualified_left, year ? 610 : 604, prompt_left, field_left);
  else
    wv.qualified = 0;
  add_real_field(window, &wv.appreciation, "Rate of capital appreciation (%):", -most_rate, most_rate, rate_flags, -1,
                 nullptr, year ? nullptr : appreciation_left, year ? 237 : 243, prompt_left, field_left);
  if (qualified)
    add_real_field(window, &wv.turnover, "  Annual asset turnover (%):", 0, 100, share_flags, -1, nullptr,
                   year ? nullptr : turnover_left, year ? 609 : 603, prompt_left, field_left);
  else
    wv.turnover = 0;
}

// --- the per-year window ---

std::int16_t apply_year_window() {
  owner_arrays& o = table.current;
  const int s = yw.start;
  const int e = std::clamp(yw.end_year - table.first, s, MAX_YEARS - 1);
  for (int b = s; b <= e; ++b) {
    o.income[b] = wv.income;
    o.appreciation[b] = wv.appreciation;
    o.exempt[b] = wv.exempt;
    o.qualified[b] = wv.qualified;
    o.turnover[b] = wv.turnover;
    o.flags[b].word = static_cast<std::int16_t>(o.flags[b].word & ~SALE_OLD_EXEMPT);
  }
  if (s != 0) {
    const bool new_rates = o.appreciation[s] != o.appreciation[s - 1] && o.income[s] != o.income[s - 1];
    std::int16_t word = static_cast<std::int16_t>(o.flags[s].word & ~(SALE_SELL | SALE_CH_SELL));
    if (wv.answer || new_rates) word |= SALE_CH_SELL;
    if (wv.answer) word |= SALE_SELL;
    o.flags[s].word = word;
  } else {
    o.flags[0].word = static_cast<std::int16_t>(o.flags[0].word & ~(SALE_SELL | SALE_CH_SELL));
  }
  for (int b = s + 1; b <= e; ++b) {
    o.flags[b].word = static_cast<std::int16_t>(o.flags[b].word & ~(SALE_SELL | SALE_CH_SELL));
    o.flags[b].cost = 0;
  }
  for (int b = s; b <= e; ++b) build_year_row(b, true);
  if (yw.end_year < table.last) {
    const int next = e + 1;
    if (next < MAX_YEARS) {
      const bool had = (o.flags[next].word & SALE_CH_SELL) != 0;
      o.flags[next].word |= SALE_CH_SELL;
      if (!had) o.flags[next].word |= SALE_SELL;
      build_year_row(next, true);
    }
  } else {
    for (int b = e + 1; b < MAX_YEARS; ++b) {
      o.income[b] = wv.income;
      o.appreciation[b] = wv.appreciation;
      o.exempt[b] = wv.exempt;
      o.qualified[b] = wv.qualified;
      o.turnover[b] = wv.turnover;
      o.flags[b].word = static_cast<std::int16_t>(o.flags[b].word & ~(SALE_SELL | SALE_CH_SELL | SALE_OLD_EXEMPT));
      o.flags[b].cost = 0;
    }
  }
  update_vary_flag();
  return 1;
}

std::int16_t year_window(std::int16_t window, std::int16_t slot, std::int16_t row) {
  owner_arrays& o = table.current;
  const int s = row;
  if (s < 0 || s > table.years) return 0;
  int end = s;
  for (int k = s + 1; k <= table.years; ++k) {
    if (o.appreciation[k] != o.appreciation[s] || o.income[k] != o.income[s] || o.qualified[k] != o.qualified[s] ||
        o.exempt[k] != o.exempt[s] || o.turnover[k] != o.turnover[s] || sold(o.flags[k]))
      break;
    end = k;
  }
  const window_values saved_values = wv;
  yw = year_window_state{};
  yw.start = s;
  yw.end_year = static_cast<std::int16_t>(table.first + end);
  wv.income = o.income[s];
  wv.appreciation = o.appreciation[s];
  wv.exempt = o.exempt[s];
  wv.qualified = o.qualified[s];
  wv.turnover = o.turnover[s];
  wv.answer = (o.flags[s].word & SALE_CH_SELL) && !(o.flags[s].word & SALE_SELL) ? 0 : 1;

  std::int16_t nested = open_input_window("Investment Assumptions", 0x60, wv.level);
  if (nested < 0) return 0;
  yw.window = nested;
  char ends[40];
  std::snprintf(ends, sizeof ends, "Projection Ends %d", table.last);
  const char* ends_lines[] = {ends, nullptr};
  add_text_lines(nested, ends_lines, 0, 0, prompt_left);
  char from[96];
  std::snprintf(from, sizeof from, "Income and capital appreciation rates valid from %d through:", table.first + s);
  add_integer_field(nested, &yw.end_year, from, static_cast<std::int16_t>(table.first + s),
                    static_cast<std::int16_t>(table.last), nullptr, nullptr, 235, prompt_left, field_left);
  add_value_fields(nested, true, &yw.exempt_position, &yw.qualified_position);
  char cost_prompt[48], gain_prompt[48];
  if (s != 0) {
    std::snprintf(cost_prompt, sizeof cost_prompt, "Cost of sale on 1/1/%d (%% or $):", table.first + s);
    add_real_field(nested, &o.flags[s].cost, cost_prompt, 0, most_rate, REAL_PERCENT_OR_AMOUNT, 0, nullptr, nullptr,
                   124, prompt_left, field_left);
    std::snprintf(gain_prompt, sizeof gain_prompt, "Recognize capital gain in %d?", table.first + s);
    add_yes_no_field(nested, &wv.answer, gain_prompt, nullptr, nullptr, nullptr, nullptr, 239, prompt_left, field_left);
  }
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(nested, nullptr, nullptr, done, 1, 0);
  finish_window_layout(nested);
  run_form(nested, apply_year_window, 0, 1, 1);
  const std::int16_t chosen = static_cast<std::int16_t>(std::clamp(yw.end_year - table.first, 0, table.years));
  yw = year_window_state{};
  // The main window's own values are what they were; the year list moved on.
  const std::int16_t list_slot = wv.year_list_slot;
  wv.income = saved_values.income;
  wv.appreciation = saved_values.appreciation;
  wv.exempt = saved_values.exempt;
  wv.qualified = saved_values.qualified;
  wv.turnover = saved_values.turnover;
  wv.answer = saved_values.answer;
  if (window_at(window) != nullptr && list_slot >= 0) {
    store_list_selection(window, slot, chosen);
    select_list_item(window, slot, chosen);
  }
  return 0;
}

// --- the investment window ---

std::int16_t plan_choice_changed(std::int16_t window, std::int16_t, std::int16_t item) {
  if (item < 0 || item > 2 || item == wv.shown_plan) return 1;
  wv.plan_choice = wv.shown_plan = item;
  wv.vary_years = item == 2 ? 1 : 0;
  build_investment_fields(window, 1);
  return 1;
}

std::int16_t vary_answer_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  wv.vary_years = wv.vary_answer;
  build_investment_fields(window, 1);
  return 1;
}

// The plan list's first two items and help by the letters looked at.
void plan_items(int option, const char** first, const char** second, std::int16_t* help) {
  bool s = false, k = false, charitable = false;
  auto look = [&](char c) {
    if (c == 's')
      s = true;
    else if (c == 'k')
      k = true;
    else
      charitable = true;
  };
  if (totlist->prog_num != PROGRAM_LIFE_INCOME) {
    charitable = true;
  } else if (option >= 0) {
    look(table.options[option].letter);
  } else {
    for (int j = 0; j < std::max(table.n, 1); ++j) look(table.options[j].letter);
  }
  *first = "No sale";
  *second = "Sell in 1st year only";
  *help = 386;
  if (k && s) {
    *first = "No sale (no sales cost for S&R)";
    *second = "Sell in 1st yr only (no sale for KI)";
    *help = 573;
  } else if (s && charitable) {
    *first = "No sale (no sales cost for S&R)";
    *second = "Sell in 1st yr only (sales cost for S&R)";
    *help = 390;
  } else if (k && charitable) {
    *second = "Sell in 1st yr only (no sale for KI)";
    *help = 571;
  } else if (s) {
    *first = "No sales cost";
    *second = "Sales cost in 1st year only";
    *help = 389;
  } else if (k) {
    *second = "No sale (transaction cost in 1st year only)";
    *help = 572;
  }
}

void free_rows() {
  wv.year_list_slot = -1;
  std::memset(wv.rows, 0, sizeof wv.rows);
}

void investment_window(const char* title, std::int16_t level, int option) {
  std::int16_t window = open_input_window(title, 2, level);
  if (window < 0) return;
  build_investment_window(window, 0, static_cast<std::int16_t>(level + 1), 0, option);
  finish_window_layout(window);
  run_form(window, apply_investment_window, 0, 1, 1);
  free_rows();
  wv.window = -1;
}

// --- the chooser ---

struct chooser_state {
  char items[MAX_PLANS + 1][140] = {};
  char* item_list[MAX_PLANS + 2] = {};
  std::int16_t selection = 0;
  bool all_chosen = false;
};
chooser_state cs;

std::int16_t chooser_pick(std::int16_t window, std::int16_t, std::int16_t item) {
  if (item == 0) {
    cs.all_chosen = true;
    if (window_record* w = window_at(window)) w->done = 1;
    return 0;
  }
  const int k = item - 1;
  if (k < 0 || k >= table.n) return 0;
  *table.each = 1;
  make_current(k);
  char title[160];
  std::snprintf(title, sizeof title, "(%d) %s", k + 1, table.descriptions[k].c_str());
  investment_window(title, 2, k);
  return 0;
}

std::int16_t chooser_closing() {
  check_options_differ();
  return 1;
}

void choose_investment_option() {
  if (table.n < 2) {
    *table.each = 0;
    make_current(0);
    investment_window(nullptr, 1, 0);
    copy_first_option_assumptions();
    check_options_differ();
    return;
  }
  cs = chooser_state{};
  std::snprintf(cs.items[0], sizeof cs.items[0], "Same Investment Assumptions for all Gift Options");
  for (int k = 0; k < table.n; ++k)
    std::snprintf(cs.items[k + 1], sizeof cs.items[k + 1], "Modify Investment Assumptions for %s (Option %d)",
                  table.descriptions[k].c_str(), k + 1);
  for (int i = 0; i <= table.n; ++i) cs.item_list[i] = cs.items[i];
  cs.item_list[table.n + 1] = nullptr;
  bool fees_differ = false;
  for (int k = 1; k < table.n; ++k) {
    const owner_arrays& a = table.options[0];
    const owner_arrays& b = table.options[k];
    fees_differ = fees_differ || *a.principal_fee != *b.principal_fee || *a.income_fee != *b.income_fee ||
                  *a.flat_fee != *b.flat_fee;
  }
  cs.selection = *table.each || fees_differ ? 1 : 0;
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  std::int16_t position = add_list_field_custom(window, &cs.selection, nullptr, "", cs.item_list, 0, 6, 0, nullptr,
                                                nullptr, chooser_pick, 248, prompt_left, prompt_left);
  // The option rows answer to their option's digit.
  set_list_hotkey(window, position, 0, 0);
  for (int k = 0; k < table.n; ++k)
    set_list_hotkey(window, position, static_cast<std::int16_t>(k + 1),
                    static_cast<std::int16_t>(std::strlen(cs.items[k + 1]) - 2));
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  finish_window_layout(window);
  run_form(window, chooser_closing, 0, 1, 1);
  if (cs.all_chosen) {
    *table.each = 0;
    make_current(-1);
    investment_window("All Options", 1, -1);
    copy_first_option_assumptions();
    check_options_differ();
  }
}

// The fields below the plan list or the vary question; with rebuild the
// earlier ones are removed first and the window laid out again.
void build_investment_fields(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &wv.mark_count, &wv.mark_cursor, 1);
  wv.year_list_slot = -1;
  wv.exempt_position = wv.qualified_position = -1;
  owner_arrays& o = table.current;
  if (wv.vary_years) {
    // The heads in the rows' own column widths (see build_year_row).
    char head[64];
    std::snprintf(head, sizeof head, "%-6s%8s%3s%8s%5s%10s", "YR", "INCOME", "", "APPREC.", "", "COST");
    const char* heading[] = {head, nullptr};
    const std::int16_t heading_position = add_text_lines(window, heading, 0, 0, prompt_left);
    for (int y = 0; y <= table.years; ++y) {
      build_year_row(y, false);
      wv.row_items[y] = wv.rows[y];
    }
    wv.row_items[table.years + 1] = nullptr;
    wv.year_selection = 0;
    std::int16_t position =
        add_list_field_custom(window, &wv.year_selection, nullptr, "Investment assumptions:", wv.row_items, 0, 8,
                              LIST_FIXED_PITCH, nullptr, nullptr, year_window, 241, prompt_left, prompt_left);
    align_list_heading(window, heading_position, position);
    if (window_record* w = window_at(window); w != nullptr && position >= 0) wv.year_list_slot = w->order[position];
  } else {
    add_value_fields(window, false, &wv.exempt_position, &wv.qualified_position);
  }
  if (!wv.reinvest_mode && wv.plan_choice == 1)
    add_real_field(window, &o.flags[1].cost, "Cost of sale (% or $):", 0, most_rate, REAL_PERCENT_OR_AMOUNT, 0, nullptr,
                   nullptr, 387, prompt_left, field_left);
  constexpr std::int16_t fee_flags = REAL_PERCENT_FRACTION | REAL_NO_MAXIMUM;
  add_real_field(window, o.principal_fee, "Management fees: % of principal:", 0, 100, fee_flags, -1, nullptr, nullptr,
                 245, prompt_left, field_left);
  add_real_field(window, o.income_fee, "% of income:", 0, 100, fee_flags, -1, nullptr, nullptr, 245,
                 prompt_left + 8 * indent / 2, field_left);
  add_real_field(window, o.flat_fee, config_header->flat_fee_base ? "base fee ($):" : "minimum fee ($):", 0, most_rate,
                 REAL_NO_MAXIMUM, 0, nullptr, nullptr, 245, prompt_left + 8 * indent / 2, field_left);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  if (rebuild) finish_window_layout(window);
}

void sync_table() {
  make_current(0);
  wv.reinvest_mode = 0;
  update_vary_flag();
  refresh_investment_status();
  check_options_differ();
}

}  // namespace

void build_investment_window(std::int16_t window, std::int16_t, std::int16_t level, std::int16_t reinvest_mode,
                             int option) {
  wv.window = window;
  wv.level = level;
  wv.reinvest_mode = reinvest_mode;
  update_vary_flag();
  wv.plan_choice = investment_plan_choice();
  if (reinvest_mode) {
    wv.vary_years = wv.vary_answer = wv.plan_choice != 0 ? 1 : 0;
    add_yes_no_field(window, &wv.vary_answer, "Vary reinvestment assumptions over time?", nullptr, nullptr, nullptr,
                     vary_answer_changed, 240, prompt_left, field_left);
  } else {
    wv.vary_years = wv.plan_choice == 2 ? 1 : 0;
    wv.shown_plan = wv.plan_choice;
    const char *first = nullptr, *second = nullptr;
    std::int16_t help = 386;
    plan_items(option, &first, &second, &help);
    std::snprintf(wv.plan_items[0], sizeof wv.plan_items[0], "%s", first);
    std::snprintf(wv.plan_items[1], sizeof wv.plan_items[1], "%s", second);
    std::snprintf(wv.plan_items[2], sizeof wv.plan_items[2], "Vary assumptions or sell in any year");
    for (int i = 0; i < 3; ++i) wv.plan_item_list[i] = wv.plan_items[i];
    wv.plan_item_list[3] = nullptr;
    add_list_field_custom(window, &wv.plan_choice, nullptr, "Investment plan for funding assets:", wv.plan_item_list, 0,
                          3, 0, nullptr, nullptr, plan_choice_changed, help, prompt_left, field_left);
  }
  mark_form_fields(window, &wv.mark_count, &wv.mark_cursor, 0);
  build_investment_fields(window, 0);
}

std::int16_t apply_investment_window() {
  owner_arrays& o = table.current;
  if (wv.vary_years) {
    update_vary_flag();
  } else {
    if (o.vary != nullptr) *o.vary = 0;
    for (int y = 0; y < MAX_YEARS; ++y) {
      o.income[y] = wv.income;
      o.appreciation[y] = wv.appreciation;
      o.exempt[y] = wv.exempt;
      o.qualified[y] = wv.qualified;
      o.turnover[y] = wv.turnover;
      std::int16_t word = static_cast<std::int16_t>(o.flags[y].word & ~(SALE_OLD_EXEMPT | SALE_SELL | SALE_CH_SELL));
      if (y == 1 && !wv.reinvest_mode && wv.plan_choice == 1) {
        word |= SALE_SELL | SALE_CH_SELL;
      } else {
        o.flags[y].cost = 0;
      }
      o.flags[y].word = word;
    }
  }
  if (table.summary != nullptr) refresh_investment_status();
  return 1;
}

void projection_investment_screen() {
  normalize_gift_options(1, 0, 0);
  bind_projection_table();
  choose_investment_option();
}

void lead_investment_screen() {
  bind_lead_table();
  choose_investment_option();
}

void sync_projection_investment_table() {
  bind_projection_table();
  sync_table();
}

void sync_lead_investment_table() {
  bind_lead_table();
  sync_table();
}

void bind_reinvestment_table() {
  table = investment_table_t{};
  table.n = 1;
  owner_arrays o;
  o.income = bldlist->s_yield;
  o.appreciation = bldlist->s_appreciation;
  o.flags = bldlist->s_flags;
  o.qualified = new53list->s_gain_share;
  o.exempt = new53list->s_exempt_share;
  o.turnover = new53list->s_turnover;
  o.principal_fee = &bldlist->s_princ_fees;
  o.income_fee = &bldlist->s_inc_fees;
  o.flat_fee = &bldlist->s_flat_fees;
  o.vary = &bldlist->savings_invest;
  o.letter = 'c';
  table.options[0] = o;
  table.first = bldlist->yr;
  table.last = bldlist->endyr;
  table.years = std::clamp(table.last - table.first, 0, MAX_YEARS - 1);
  make_current(0);
  wv.reinvest_mode = 1;
}

void reset_reinvestment_table() {
  if (bldlist->reinvest_flag) apply_investment_window();
  free_rows();
}

void redraw_investment_status() {
  if (!screen_hooks().refresh_line_status) return;
  if (totlist->prog_num == PROGRAM_LIFE_INCOME)
    screen_hooks().refresh_line_status(totlist->cash_invest);
  else if (totlist->prog_num == PROGRAM_LEAD_TRUST && totlist->lead_first == 0)
    screen_hooks().refresh_line_status(totlist->lead_invest);
}

int has_investment_details(int slot, int reinvest) {
  if (totlist->prog_num == PROGRAM_LIFE_INCOME) {
    if (reinvest)
      return new53list->s_gain_share[0] != 0 || new53list->s_exempt_share[0] != 0 || new53list->s_turnover[0] != 0;
    if (slot < 0 || slot >= MAX_PLANS) return 0;
    return new53list->bld_gain_share[slot][0] != 0 || new53list->bld_exempt_share[slot][0] != 0 ||
           new53list->bld_turnover[slot][0] != 0;
  }
  if (totlist->prog_num == PROGRAM_LEAD_TRUST && slot >= 0 && slot < MAX_PLANS)
    return new53list->gain_share[slot][0] != 0 || new53list->exempt_share[slot][0] != 0 ||
           new53list->turnover[slot][0] != 0;
  return 0;
}
