#include "tools/stock_tool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_records.h"
#include "screens/status_texts.h"
#include "shell/dates.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"

stock_valuation_record stock_tool;

namespace {
auto& st = stock_tool;

double to_cents(double x) { return round_decimal(x, -2, 1); }

bool blank(const char* text) {
  for (; *text != '\0'; ++text)
    if (*text != ' ' && *text != '\t') return false;
  return true;
}

bool read_date(const char* text, std::int16_t* y, std::int16_t* m, std::int16_t* d) {
  return !blank(text) && parse_date(y, m, d, text, 0, 0, 2000) != 0;
}

void copy_text(char* to, std::size_t size, const char* from) {
  std::snprintf(to, size, "%s", from);
}

std::string money(double x) {
  char buffer[64];
  format_number(x, buffer, 0, -2, 1);
  return buffer;
}

// The shares with the fewest decimals needed, at most two.
std::string shares_text(double x) {
  char buffer[64];
  format_number(x, buffer, 0, static_cast<std::int16_t>(-decimals_needed(x, 2)), 0);
  return buffer;
}

// A follow-up answer list replaced by the given lines (an empty list when none).
void replace_answer_list(int n, const std::vector<std::string>& lines) {
  char** old = narrlist->text_add[n];
  free_string_list(&old);
  auto** list = static_cast<char**>(get_memory(static_cast<std::uint16_t>(lines.size() + 1), sizeof(char*)));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    list[i] = static_cast<char*>(get_memory(static_cast<std::uint16_t>(lines[i].size() + 1), 1));
    std::memcpy(list[i], lines[i].data(), lines[i].size());
  }
  narrlist->text_add[n] = list;
}

std::string text_or_dash(const char* text) { return blank(text) ? std::string("-") : std::string(text); }
}  // namespace

void reset_stock_valuation(bool force) {
  std::int16_t y = 0, m = 0, d = 0;
  if (force || !case_lists_exist()) {
    get_today(&y, &m, &d);
  } else {
    y = totlist->giftyear;
    m = totlist->giftmonth;
    d = totlist->giftday;
  }
  std::snprintf(st.gift_date, sizeof st.gift_date, "%d/%d/%d", m, d, y);
  copy_text(st.saved_gift_date, sizeof st.saved_gift_date, st.gift_date);
  st.cash = 0;
  st.count = 1;
  for (stock_entry& s : st.stock) s = stock_entry{};
  st.total_value = st.total_basis = 0;
  st.split = stock_split{};
  st.current = 0;
}

double stock_value(int k) {
  const stock_entry& s = st.stock[k];
  return stock_holding_value(s.method, s.shares, s.high, s.low, s.closing);
}

bool is_long_term_holding(int k) {
  std::int16_t gy = 0, gm = 0, gd = 0, ay = 0, am = 0, ad = 0;
  if (!read_date(st.stock[k].acquired, &ay, &am, &ad)) return true;
  if (!read_date(st.gift_date, &gy, &gm, &gd)) return true;
  return held_long_term(gy, gm, gd, ay, am, ad);
}

void compute_stock_valuation() {
  stock_split s;
  double value = st.cash, basis = st.cash;
  for (int k = 0; k < std::clamp<int>(st.count, 1, max_stocks); ++k) {
    const double v = stock_value(k);
    value += v;
    basis += st.stock[k].basis;
    if (is_long_term_holding(k)) {
      s.long_value += v;
      s.long_basis += st.stock[k].basis;
    } else {
      s.short_value += v;
      s.short_basis += st.stock[k].basis;
    }
  }
  net_stock_losses(s, value, basis);
  st.split = s;
  st.total_value = to_cents(value);
  st.total_basis = to_cents(basis);
}

void classify_stocks(int* long_count, int* short_count, bool* any_mean, bool* any_closing) {
  *long_count = *short_count = 0;
  *any_mean = *any_closing = false;
  for (int k = 0; k < std::clamp<int>(st.count, 1, max_stocks); ++k) {
    ++*(is_long_term_holding(k) ? long_count : short_count);
    (st.stock[k].method == STOCK_CLOSING_PRICE ? *any_closing : *any_mean) = true;
  }
}

bool stock_results_applicable() {
  if (st.total_value <= 0) {
    report_message("You must enter cash or stock amounts before you can apply the results to your current case.",
                   MSG_ERROR);
    return false;
  }
  if (!case_lists_exist()) {
    report_message("You must close the Stock Valuation tool and start a case by choosing a program or opening a "
                   "template or saved case before you can apply the results to your case.",
                   MSG_ERROR);
    return false;
  }
  return true;
}

void apply_stock_results() {
  const double value = st.total_value, basis = st.total_basis;
  const stock_split& s = st.split;
  if (totlist->lead_first) {
    set_lead_trust_defaults();
    totlist->lead_first = 0;
  }
  leadin->principal = to_cents(value);
  leadin->cost_basis = basis <= value ? basis / value : 1.0;
  refresh_lead_principal_status();
  totlist->new_principal = 1;
  new60list->compare_amounts = 0;
  new60list->num_amounts = 2;
  bldlist->complex_bldup = 0;
  bldlist->principal[0] = value;
  for (int y = 1; y < 76; ++y) bldlist->principal[y] = 0;
  bldlist->count = 1;
  bldlist->princ_pos[0] = 0;
  totlist->principal = to_cents(value);
  totlist->cost_basis = to_cents(std::min(basis, value));
  totlist->cost_perc = totlist->cost_basis / totlist->principal;
  totlist->cgflag = totlist->prog_num == 2 ? totlist->cost_perc < 1 : totlist->cost_basis != totlist->principal;

  const int kind = stock_gift_property_kind(st.cash, s, value, basis);
  new62list->property_type[0] = static_cast<std::int16_t>(kind);
  if (kind == 5) {
    new63list->cash_amount = to_cents(st.cash);
    new63list->ltg_value = to_cents(s.long_value);
    new63list->ltg_basis = to_cents(s.long_basis);
    new63list->stg_value = to_cents(s.short_value);
    new63list->stg_basis = to_cents(s.short_basis);
  }
  for (int k = 0; k < MAX_OPTIONS; ++k) {
    new60list->amount_flag[k] = 1;
    new60list->principal[k] = totlist->principal;
    new60list->cost_basis[k] = totlist->cost_basis;
    new60list->basis_ratio[k] = totlist->cost_perc;
    new60list->amount_word[k] = totlist->cgflag;
    if (k > 0) new62list->property_type[k] = new62list->property_type[0];
  }
  refresh_principal_inputs();

  // The asset rows of the gift information summary (four) and of the
  // agreement's schedule (ten). A single stock worth nothing is no asset.
  const int count = std::clamp<int>(st.count, 1, max_stocks);
  const int stocks = count >= 2 ? count : (stock_value(0) != 0 ? 1 : 0);
  const int assets = stocks + (st.cash > 0 ? 1 : 0);
  char text[400];
  if (assets >= 11) {
    std::snprintf(text, sizeof text,
                  "Only able to apply the first %d gift assets entered to list in the Gift Annuity Agreement "
                  "Schedule A and the first %d gift assets to the list in the Gift Information Summary.",
                  10, 4);
    report_message(text, MSG_WARNING);
  } else if (assets >= 5) {
    std::snprintf(text, sizeof text,
                  "Only able to apply the first %d gift assets entered to the list in the Gift Information Summary.",
                  4);
    report_message(text, MSG_WARNING);
  }
  int row = 0;
  for (; row < 4 && row < stocks; ++row) {
    const stock_entry& e = st.stock[row];
    replace_answer_list(13 + row, {text_or_dash(e.name), text_or_dash(e.acquired), money(e.basis),
                                   money(stock_value(row))});
  }
  if (st.cash > 0 && row < 4) replace_answer_list(13 + row++, {"Cash", "-", "-", money(st.cash)});
  for (; row < 4; ++row) replace_answer_list(13 + row, {});
  std::vector<std::string> schedule;
  for (int k = 0; k < stocks && k < 10; ++k) {
    std::snprintf(text, sizeof text, "%s shares of %s valued at %s.", shares_text(st.stock[k].shares).c_str(),
                  st.stock[k].name, money(stock_value(k)).c_str());
    schedule.emplace_back(text);
  }
  if (st.cash > 0 && schedule.size() < 10) {
    std::snprintf(text, sizeof text, "%s cash.", money(st.cash).c_str());
    schedule.emplace_back(text);
  }
  replace_answer_list(19, schedule);

  const char* note = nullptr;
  if (s.short_loss_netted)
    note = "In setting the cost basis for the multiple property types entered, short term loss has been netted "
           "against long term gain.";
  else if (s.long_loss_netted)
    note = "In setting the cost basis for the multiple property types entered, long term loss has been netted "
           "against short term gain.";
  else if (kind == 4)
    note = "The property type has been set to loss property as the total cost basis for all assets entered exceeds "
           "the total value.";
  else if (kind == 0)
    note = "The property type has been set to cash as only a cash amount has been entered.";
  else if (kind == 1)
    note = "The property type has been set to long term gain property as all assets entered have been held more "
           "than 1 year.";
  else if (kind == 2)
    note = "The property type has been set to short term gain property as all assets entered have been held 1 year "
           "or less.";
  else if (s.long_value > 0 && s.short_value > 0)
    note = "The property type has been set to multiple property types as some assets have been held more than 1 "
           "year and some assets have been held 1 year or less.";
  else if (s.long_value > 0)
    note = "The property type has been set to multiple property types as some assets held more than 1 year and rest "
           "is cash.";
  else
    note = "The property type has been set to multiple property types as some assets held 1 year or less and rest "
           "is cash.";
  report_message(note, MSG_NOTE);
}
