/*
 * Values gifts of stock and cash on the date of gift, works out how their gain divides by holding
 * period, and writes the outcome into the open case. The input fields edit stock_tool in place,
 * while sw records where those fields stand on the window. Field handlers check an entry and call
 * compute_tool_result; a new stock count or valuation method builds the lower fields again. A lone
 * stock is edited on the main window, several through a list that opens an information window for
 * st.current. Apply recomputes, checks and asks for confirmation before the case is changed.
 */
#include "tools/stock_tool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/calculator_state.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "screens/input_reset.h"
#include "screens/status_texts.h"
#include "shell/dates.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "shell/texts.h"
#include "tools/calculators.h"

stock_valuation_record stock_tool;

namespace {
auto& st = stock_tool;

// Blank text is ruled out first and counts as no date. A zero from parse_date means the text could
// not be read, and callers then leave y, m and d unused.
bool read_date(const char* text, std::int16_t* y, std::int16_t* m, std::int16_t* d) {
  return !is_spaces_or_tabs(text) && parse_date(y, m, d, text, 0, 0, 2000) != 0;
}

// Copies at most size - 1 characters and then ends the text, so a 40-byte date buffer takes 39
// characters and a zero. size must be at least 1, as 0 would wrap around in the subtraction.
void copy_text(char* to, std::size_t size, const char* from) {
  const std::size_t n = strnlen(from, size - 1);
  std::memmove(to, from, n);
  to[n] = '\0';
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
  // One slot more than there are lines, and one byte more than each line has characters, leave
  // room for the closing null and zero. No statement here writes them, so they depend on
  // get_memory returning cleared memory.
  auto** list = static_cast<char**>(get_memory(lines.size() + 1, sizeof(char*)));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    list[i] = static_cast<char*>(get_memory(lines[i].size() + 1, 1));
    std::memcpy(list[i], lines[i].data(), lines[i].size());
  }
  narrlist->text_add[n] = list;
}

std::string text_or_dash(const char* text) { return is_spaces_or_tabs(text) ? std::string("-") : std::string(text); }
}  // namespace

// Leaves first_use alone and shows nothing, so a caller with an open window must refresh its
// fields. The date also goes to saved_gift_date, which gift_date_changed falls back on when a new
// entry cannot be read.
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

// k is used as an index without a check and must lie from 0 to max_stocks - 1.
double stock_value(int k) {
  const stock_entry& s = st.stock[k];
  return stock_holding_value(s.method, s.shares, s.high, s.low, s.closing);
}

bool is_long_term_holding(int k) {
  std::int16_t gy = 0, gm = 0, gd = 0, ay = 0, am = 0, ad = 0;
  if (!read_date(st.stock[k].acquired, &ay, &am, &ad)) return true;
  // Without a readable date of gift no holding period can be measured, so the stock is treated
  // like an undated one.
  if (!read_date(st.gift_date, &gy, &gm, &gd)) return true;
  return held_long_term(gy, gm, gd, ay, am, ad);
}

void compute_stock_valuation() {
  stock_split s;
  // Cash enters both sums at face value and so adds no gain. Cash of 1,000 with one stock worth
  // 5,000 that cost 2,000 gives a value of 6,000 and a basis of 3,000.
  double value = st.cash, basis = st.cash;
  // The count is held to 1 through max_stocks because it bounds an array index and an input field
  // writes to it directly.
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
  // Netting needs the complete split and the totals before rounding, so it runs after the loop.
  // apply_stock_results later reads from the stored split which loss was netted.
  net_stock_losses(s, value, basis);
  st.split = s;
  st.total_value = to_cents(value);
  st.total_basis = to_cents(basis);
}

void classify_stocks(int* long_count, int* short_count, bool* any_mean, bool* any_closing) {
  *long_count = *short_count = 0;
  *any_mean = *any_closing = false;
  for (int k = 0; k < std::clamp<int>(st.count, 1, max_stocks); ++k) {
    // The condition picks the counter to raise, and the next line picks the flag to set in the
    // same way. Two closing-price funds held long-term give counts of 2 and 0 with only
    // any_closing true.
    ++*(is_long_term_holding(k) ? long_count : short_count);
    (st.stock[k].method == STOCK_CLOSING_PRICE ? *any_closing : *any_mean) = true;
  }
}

bool stock_results_applicable() {
  // Besides refusing an empty entry, this keeps a zero total from reaching apply_stock_results,
  // which divides by it.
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

// Expects stock_results_applicable to have passed, since the case lists are used and the total
// value divides without another test.
void apply_stock_results() {
  const double value = st.total_value, basis = st.total_basis;
  const stock_split& s = st.split;
  // The lead trust defaults are set before the principal and basis are written, and clearing the
  // flag keeps the next Apply from setting them again.
  if (totlist->lead_first) {
    set_lead_trust_defaults();
    totlist->lead_first = 0;
  }
  leadin->principal = to_cents(value);
  // Here the basis is a fraction of the value, not an amount, and is capped at 1. A basis of 4,000
  // on a value of 10,000 gives 0.4, and a basis of 12,000 gives 1.
  leadin->cost_basis = basis <= value ? basis / value : 1.0;
  refresh_lead_principal_status();
  totlist->new_principal = 1;
  // The answers that described the old property are emptied before the rows
  // of this one are written below.
  mark_property_changed();
  new60list->compare_amounts = 0;
  new60list->num_amounts = 2;
  bldlist->complex_bldup = 0;
  bldlist->principal[0] = value;
  // The whole value stands in the first position, and the other 75 are zeroed so that no earlier
  // build-up amounts remain.
  for (int y = 1; y < 76; ++y) bldlist->principal[y] = 0;
  bldlist->count = 1;
  bldlist->princ_pos[0] = 0;
  totlist->principal = to_cents(value);
  // The stored basis is capped at the value. A value of 8,000 with a basis of 10,000 stores 8,000
  // for both, so cost_perc is 1 and cgflag is 0 under either test; a basis of 2,000 gives 0.25 and
  // a flag of 1.
  totlist->cost_basis = to_cents(std::min(basis, value));
  totlist->cost_perc = totlist->cost_basis / totlist->principal;
  totlist->cgflag =
      totlist->prog_num == PROGRAM_LIFE_INCOME ? totlist->cost_perc < 1 : totlist->cost_basis != totlist->principal;

  // Worked out from the uncapped basis, since the capped one stored above could no longer show a
  // loss. The notes at the end give the meaning of the codes: 0 cash, 1 long-term gain, 2
  // short-term gain, 4 loss, 5 several types.
  const int kind = stock_gift_property_kind(st.cash, s, value, basis);
  new62list->property_type[0] = static_cast<std::int16_t>(kind);
  if (kind == 5) {
    new63list->cash_amount = to_cents(st.cash);
    new63list->ltg_value = to_cents(s.long_value);
    new63list->ltg_basis = to_cents(s.long_basis);
    new63list->stg_value = to_cents(s.short_value);
    new63list->stg_basis = to_cents(s.short_basis);
  }
  // Each option slot gets the same property, in use or not, so that the options agree with the
  // totals stored above.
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
  // With two or more stocks even a worthless one is counted; the value test applies to a lone
  // stock. A cash gift with its one stock left empty makes 0 stocks and 1 asset.
  const int stocks = count >= 2 ? count : (stock_value(0) != 0 ? 1 : 0);
  const int assets = stocks + (st.cash > 0 ? 1 : 0);
  char text[400];
  // With at most ten stocks, eleven assets means ten stocks and cash, so cash is what the schedule
  // drops. The larger limit is tested first so that a single message covers both lists.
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
  // Stocks fill answer lists 13 to 16 ahead of cash. Two stocks and cash use 13 and 14 for the
  // stocks and 15 for the cash, and 16 is emptied.
  for (; row < 4 && row < stocks; ++row) {
    const stock_entry& e = st.stock[row];
    replace_answer_list(13 + row, {text_or_dash(e.name), text_or_dash(e.acquired), dollars_and_cents_text(e.basis),
                                   dollars_and_cents_text(stock_value(row))});
  }
  // The row number is raised inside the call, so the loop below starts after the cash row. With
  // four stocks no row is left for cash.
  if (st.cash > 0 && row < 4) replace_answer_list(13 + row++, {"Cash", "-", "-", dollars_and_cents_text(st.cash)});
  // Unused rows are replaced by empty lists, or assets from an earlier Apply would stay in the
  // summary.
  for (; row < 4; ++row) replace_answer_list(13 + row, {});
  std::vector<std::string> schedule;
  for (int k = 0; k < stocks && k < 10; ++k) {
    std::snprintf(text, sizeof text, "%s shares of %s valued at %s.", shares_text(st.stock[k].shares).c_str(),
                  st.stock[k].name, dollars_and_cents_text(stock_value(k)).c_str());
    schedule.emplace_back(text);
  }
  if (st.cash > 0 && schedule.size() < 10) {
    std::snprintf(text, sizeof text, "%s cash.", dollars_and_cents_text(st.cash).c_str());
    schedule.emplace_back(text);
  }
  // The schedule is one list with a line per asset, unlike the summary, which has a list per
  // asset.
  replace_answer_list(19, schedule);

  const char* note = nullptr;
  // The order decides which note appears. Netting comes first because the kind alone would not
  // reveal it, and the last three branches count on kinds 0, 1, 2 and 4 having been handled. The
  // closing else ensures that there is a note to report.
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

std::int16_t check_stock_entry() {
  const stock_entry& s = st.stock[st.current];
  std::vector<std::string> lines{"The following input question(s) were left blank or zero:"};
  if (is_spaces_or_tabs(s.name)) lines.emplace_back("  Name of stock or mutual fund");
  if (s.shares == 0) lines.emplace_back("  Number of shares transferred");
  if (s.method == STOCK_CLOSING_PRICE) {
    if (s.closing == 0) lines.emplace_back("  Closing share price on date of gift");
  } else {
    if (s.high == 0) lines.emplace_back("  High share price on date of gift");
    if (s.low == 0) lines.emplace_back("  Low share price on date of gift");
  }
  // The list starts with its heading, so a size above 1 means that at least one question was
  // added.
  if (lines.size() > 1) show_message_window(lines, MSG_WARNING);
  // Compares the whole holding with its total basis, not share prices. A holding worth 2,000 with
  // a basis of 2,500 brings the warning.
  if (stock_value(st.current) < s.basis)
    report_message("You have entered a loss property where cost basis exceeds market value. If the gift has not yet "
                   "been completed, it can be tax advantageous to sell the loss property, claim the loss deduction, "
                   "and make the gift with the sale proceeds.",
                   MSG_WARNING);
  return 1;
}

// ---- the window

namespace {
char mean_item[] = "Mean high-low stock price", closing_item[] = "Mutual fund closing price";
char* method_items[] = {mean_item, closing_item, nullptr};

// Positions are turned into slots by slot_at when they are used, and -1 stands for a field or
// window that is not there. The tail and info pairs keep the rebuild marks of the two windows
// apart.
struct stock_window_state {
  std::int16_t window = -1, info_window = -1;
  std::int16_t date_position = -1, count_position = -1, acquired_position = -1;
  std::int16_t value_position = -1, basis_position = -1, list_position = -1;
  std::int16_t tail_count = 0, tail_cursor = 0, info_count = 0, info_cursor = 0;
  char rows[max_stocks][96] = {};
  // Points into rows and ends with a null, hence one element more than there can be stocks.
  char* row_items[max_stocks + 1] = {};
  std::int16_t list_choice = 0;
  char heading[96] = {};
};
stock_window_state sw;

constexpr std::int16_t name_width = 26;
std::int16_t help(int place) { return static_cast<std::int16_t>(TOOL_STOCK_VALUATION * 10 + place); }

std::int16_t add_money_field(std::int16_t window, double* value, const char* prompt, int place,
                             field_handler changed = tool_field_changed) {
  return add_real_field(window, value, prompt, 0, 1e9, 0, 2, nullptr, changed, help(place), tool_prompt_left,
                        tool_field_left);
}

// The widths must match the heading in stock_list_fields: 26 for the name and a space, then 10, 14
// and 14, which makes 65 characters. Longer names are cut at 26.
void format_stock_row(int k) {
  const stock_entry& s = st.stock[k];
  std::snprintf(sw.rows[k], sizeof sw.rows[k], "%-*.*s %10s%14s%14s", name_width, name_width, s.name,
                shares_text(s.shares).c_str(), dollars_and_cents_text(stock_value(k)).c_str(),
                dollars_and_cents_text(s.basis).c_str());
}

void show_text_at(std::int16_t window, std::int16_t position, const char* text) {
  const std::int16_t slot = slot_at(window, position);
  if (slot >= 0) set_field_text(window, slot, text);
}

// A date of acquisition that was fine before may lie after the new date of gift, so the counted
// stocks are tested again. Returns 1 to accept; a refused entry returns 0 and is replaced by the
// last accepted date.
std::int16_t gift_date_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  if (!take_change(window, slot)) return 1;
  normalize_date_field(window, slot, event);
  std::int16_t gy = 0, gm = 0, gd = 0;
  if (!read_date(st.gift_date, &gy, &gm, &gd)) {
    report_message(std::string("improper format for date of gift: ") + st.gift_date, MSG_ERROR);
    copy_text(st.gift_date, sizeof st.gift_date, st.saved_gift_date);
    set_field_text(window, slot, st.gift_date);
    return 0;
  }
  copy_text(st.saved_gift_date, sizeof st.saved_gift_date, st.gift_date);
  std::string bad, late;
  int bad_count = 0, late_count = 0;
  for (int k = 0; k < std::clamp<int>(st.count, 1, max_stocks); ++k) {
    stock_entry& e = st.stock[k];
    if (is_spaces_or_tabs(e.acquired)) continue;
    std::int16_t ay = 0, am = 0, ad = 0;
    const bool readable = read_date(e.acquired, &ay, &am, &ad);
    // Compares year, then month, then day, and the same day is not after. For a gift on 3/10/2020,
    // an acquisition on 3/11/2020 has equal years and months and 11 > 10, so it is late.
    const bool after = readable && (ay > gy || (ay == gy && (am > gm || (am == gm && ad > gd))));
    if (readable && !after) continue;
    std::string& list = readable ? late : bad;
    ++(readable ? late_count : bad_count);
    if (!list.empty()) list += ", ";
    list += std::to_string(k + 1);
    // The saved copy is emptied too, or a later unreadable entry would bring the rejected date
    // back.
    e.acquired[0] = e.saved_acquired[0] = '\0';
    // The main window has this field only for a lone stock. The count is tested as well because
    // stock_fields also sets the position when it builds the information window.
    if (st.count < 2 && sw.acquired_position >= 0) show_text_at(window, sw.acquired_position, "");
  }
  // Stock numbers are named only when there are several stocks. If stocks 2 and 4 are affected,
  // the message ends with (stocks 2, 4).
  auto warn = [&](const char* what, const std::string& list, int count) {
    if (list.empty()) return;
    std::string text = what;
    if (st.count > 1) text += (count >= 2 ? " (stocks " : " (stock ") + list + ")";
    report_message(text + ".", MSG_WARNING);
  };
  warn("acquisition date was not in correct format and has been reset to blank", bad, bad_count);
  warn("acquisition date was after gift date and has been reset to blank", late, late_count);
  compute_tool_result();
  return 1;
}

std::int16_t acquisition_date_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  if (!take_change(window, slot)) return 1;
  stock_entry& e = st.stock[st.current];
  if (!is_spaces_or_tabs(e.acquired)) {
    normalize_date_field(window, slot, event);
    std::int16_t gy = 0, gm = 0, gd = 0, ay = 0, am = 0, ad = 0;
    if (!read_date(st.gift_date, &gy, &gm, &gd)) {
      report_message(std::string("improper format for date of gift: ") + st.gift_date, MSG_ERROR);
      return 1;
    }
    if (!read_date(e.acquired, &ay, &am, &ad)) {
      report_message(std::string("improper format for acquisition date: ") + e.acquired, MSG_ERROR);
      // An unreadable date falls back to the last accepted one, while a date after the gift,
      // below, is blanked. The saved copy is renewed only when both tests pass.
      copy_text(e.acquired, sizeof e.acquired, e.saved_acquired);
      set_field_text(window, slot, e.acquired);
      return 0;
    }
    if (ay > gy || (ay == gy && (am > gm || (am == gm && ad > gd)))) {
      report_message(std::string("acquisition date cannot be after ") + st.gift_date + " gift date.", MSG_ERROR);
      e.acquired[0] = '\0';
      set_field_text(window, slot, "");
      return 0;
    }
    copy_text(e.saved_acquired, sizeof e.saved_acquired, e.acquired);
  }
  compute_tool_result();
  return 1;
}

// The two prices are compared at each call, even without a change, and high_field only selects the
// wording. A high below the low is reported, but the entry is kept.
std::int16_t price_order_checked(std::int16_t window, std::int16_t slot, bool high_field) {
  if (take_change(window, slot)) compute_tool_result();
  const stock_entry& e = st.stock[st.current];
  if (e.high < e.low) {
    report_message(high_field ? "high share price must not be less than low share price."
                              : "low share price must not be greater than high share price.",
                   MSG_ERROR);
  }
  return 1;
}

void stock_fields(std::int16_t window);
std::int16_t valuation_method_changed(std::int16_t window, std::int16_t slot, std::int16_t item);

// Adds the fields of st.current to the main or the information window. They are given the
// addresses of that entry's members, so st.current must be set before the call.
void stock_fields(std::int16_t window) {
  stock_entry& e = st.stock[st.current];
  add_list_field_custom(window, &e.method, nullptr, "Valuation method:", method_items, 0, 2, LIST_KEEP_HIGHLIGHT,
                        nullptr, nullptr, valuation_method_changed, help(3), tool_prompt_left, tool_field_left);
  add_text_field(window, e.name, "Name of stock or mutual fund:", sizeof e.name - 1, nullptr, nullptr, help(4),
                 tool_prompt_left, tool_field_left);
  add_real_field(window, &e.shares, "Number of shares transferred:", 0, 1e9, 0, -1, nullptr, tool_field_changed,
                 help(5), tool_prompt_left, tool_field_left);
  copy_text(e.saved_acquired, sizeof e.saved_acquired, e.acquired);
  sw.acquired_position =
      add_date_field(window, e.acquired, "Acquisition date of shares (optional):", sizeof e.acquired - 1, 2000, nullptr,
                     acquisition_date_changed, help(6), tool_prompt_left, tool_field_left);
  // Only the prices that the method uses are asked for, which is why a change of method builds the
  // fields again.
  if (e.method == STOCK_CLOSING_PRICE) {
    add_money_field(window, &e.closing, "Closing share price on date of gift:", 7);
  } else {
    add_money_field(window, &e.high, "High share price on date of gift:", 8,
                    [](std::int16_t w, std::int16_t s, input_event*) { return price_order_checked(w, s, true); });
    add_money_field(window, &e.low, "Low share price on date of gift:", 9,
                    [](std::int16_t w, std::int16_t s, input_event*) { return price_order_checked(w, s, false); });
  }
  add_money_field(window, &e.basis, "Cost basis of shares transferred (in total $):", 10);
}

void stock_valuation_tail(std::int16_t window, std::int16_t rebuild);

void information_fields(std::int16_t window, std::int16_t rebuild) {
  mark_form_fields(window, &sw.info_count, &sw.info_cursor, rebuild);
  stock_fields(window);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 5, -1, 1, "&Done"}};
  layout_cursor_add(8);
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  if (rebuild != 0) finish_window_layout(window);
}

std::int16_t open_stock_information(std::int16_t, std::int16_t, std::int16_t row) {
  if (row < 0 || row >= st.count) return 1;
  // Must precede information_fields, because the fields, their handlers and the closing check work
  // on st.current.
  st.current = row;
  const std::int16_t window = open_input_window("Stock Information", 4, 2);
  if (window < 0) return 1;
  // Tells valuation_method_changed which of the two windows to rebuild, so it is set only while
  // this form runs.
  sw.info_window = window;
  information_fields(window, 0);
  finish_window_layout(window);
  run_form(window, check_stock_entry, 0, 1, 1);
  sw.info_window = -1;
  compute_tool_result();
  // The edits changed the entry but not the text of its row, so the row is formatted again before
  // the list item is refreshed.
  format_stock_row(row);
  if (sw.list_position >= 0) refresh_list_item_at(sw.window, sw.list_position, row);
  return 1;
}

std::int16_t valuation_method_changed(std::int16_t window, std::int16_t slot, std::int16_t) {
  if (!take_change(window, slot)) return 1;
  if (window == sw.info_window)
    information_fields(window, 1);
  else
    stock_valuation_tail(window, 1);
  return 1;
}

void stock_list_fields(std::int16_t window) {
  std::snprintf(sw.heading, sizeof sw.heading, "%-*s%*s%*s%*s", name_width + 1, "Stock Name", 10, "Shares", 14, "Value",
                14, "Basis");
  const char* heading[] = {sw.heading, nullptr};
  add_text_lines(window, heading, 0, 0, tool_prompt_left);
  for (int k = 0; k < max_stocks; ++k) sw.row_items[k] = nullptr;
  for (int k = 0; k < st.count; ++k) {
    format_stock_row(k);
    sw.row_items[k] = sw.rows[k];
  }
  // Ends the items right after the last stock. With ten stocks this is element 10, the extra one.
  sw.row_items[st.count] = nullptr;
  sw.list_choice = 0;
  sw.list_position =
      add_list_field_custom(window, &sw.list_choice, nullptr, nullptr, sw.row_items, 0, max_stocks, 0, nullptr, nullptr,
                            open_stock_information, help(11), tool_prompt_left, tool_prompt_left);
}

void stock_valuation_tail(std::int16_t window, std::int16_t rebuild) {
  mark_form_fields(window, &sw.tail_count, &sw.tail_cursor, rebuild);
  // Only one of the branches below sets its position. One left over from the other layout would
  // point at the wrong field.
  sw.acquired_position = sw.list_position = -1;
  if (st.count < 2) {
    // The list may have left another stock current, but a lone stock is the first entry.
    st.current = 0;
    stock_fields(window);
  } else {
    stock_list_fields(window);
  }
  add_money_field(window, &st.cash, "Amount of cash transferred (if any):", 12);
  add_result_heading(window);
  sw.value_position = add_real_field(window, &st.total_value, "Total value of stock and cash transferred:", 0, 1e12, 0,
                                     2, nullptr, nullptr, help(13), tool_prompt_left, tool_field_left);
  sw.basis_position = add_real_field(window, &st.total_basis, "Total cost basis of stock and cash transferred:", 0,
                                     1e12, 0, 2, nullptr, nullptr, help(14), tool_prompt_left, tool_field_left);
  tool_frame.result_field = sw.value_position;
  tool_frame.result_slot = -1;
  add_tool_apply_bar(window, apply_stock_valuation);
  if (rebuild != 0) finish_window_layout(window);
}

std::int16_t stock_count_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  compute_tool_result();
  stock_valuation_tail(window, 1);
  return 1;
}
}  // namespace

// Works on the main window, as the information window has no total fields, and does nothing while
// the main window is closed.
void show_stock_totals() {
  if (sw.window < 0) return;
  for (auto [position, value] : {std::pair{sw.value_position, st.total_value}, {sw.basis_position, st.total_basis}}) {
    const std::int16_t slot = slot_at(sw.window, position);
    if (slot >= 0) set_real_field(sw.window, slot, value);
  }
}

std::int16_t apply_stock_valuation(std::int16_t, std::int16_t, input_event*) {
  compute_stock_valuation();
  if (!stock_results_applicable()) return 1;
  // With several stocks this check runs as an information window closes. A lone stock is edited on
  // the main window and gets it here.
  if (st.count < 2) check_stock_entry();
  if (!confirm_apply("Apply these principal and cost basis assumptions? Cancel to preserve your existing "
                     "assumptions."))
    return 1;
  apply_stock_results();
  return 1;
}

void stock_valuation_screen() {
  // The starting values are loaded at the first opening only, so entries survive closing the
  // window.
  if (st.first_use) {
    st.first_use = false;
    reset_stock_valuation(false);
  }
  const std::int16_t window = open_input_window("Stock Valuation", 4, 1);
  if (window < 0) return;
  sw.window = window;
  tool_frame.window = window;
  sw.date_position = add_date_field(window, st.gift_date, "Date of gift:", sizeof st.gift_date - 1, 2000, nullptr,
                                    gift_date_changed, help(1), tool_prompt_left, tool_field_left);
  sw.count_position = add_integer_field(window, &st.count, "Number of stocks transferred:", 1, max_stocks, nullptr,
                                        stock_count_changed, help(2), tool_prompt_left, tool_field_left);
  stock_valuation_tail(window, 0);
  compute_stock_valuation();
  run_tool_form(window);
  sw.window = -1;
}

// Clear: back to today's date and one empty stock, shown again.
std::int16_t clear_stock_valuation(std::int16_t window) {
  reset_stock_valuation(true);
  // The date and count stand above the part that is rebuilt, so they must be refreshed one by one.
  show_text_at(window, sw.date_position, st.gift_date);
  const std::int16_t slot = slot_at(window, sw.count_position);
  if (slot >= 0) set_integer_field(window, slot, st.count);
  stock_valuation_tail(window, 1);
  return 1;
}
