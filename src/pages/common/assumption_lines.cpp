#include "pages/common/assumption_lines.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "config/config.h"
#include "output/line_writer.h"
#include "output/text_format.h"
#include "pages/common/chart_notes.h"
#include "pages/common/page_helpers.h"
#include "output/page_table.h"
#include "shell/numbers.h"

namespace {
assumption_items* open_items = nullptr;
}  // namespace

assumption_items::assumption_items(int from, int to) : outer_(open_items), from_(from), to_(to) { open_items = this; }
assumption_items::~assumption_items() { open_items = outer_; }

void assumption_item(const std::function<void()>& write) {
  assumption_items* const w = open_items;
  if (w == nullptr) {
    write();
    return;
  }
  // An item's own lines are of it, not items of their own.
  if (w->depth_ == 0) {
    const int k = w->at_++;
    w->shown_ = k >= w->from_ && k < w->to_;
    w->opening_ = w->shown_ && k == w->from_;
  }
  if (!w->shown_) return;
  ++w->depth_;
  write();
  --w->depth_;
}

bool assumption_item_opens_page() { return open_items != nullptr && open_items->opening_; }

namespace {
using page_helpers::dollars;

std::string percent(double fraction, int decimals) {
  char text[48];
  format_percent(text, fraction * 100, static_cast<std::int16_t>(decimals));
  return text;
}

// A sales cost: a fraction of principal when at most 1, else dollars.
std::string cost_text(double cost) { return cost <= 1 ? percent(cost, 1) : dollars(cost); }

// The formatter takes at most 131 characters a line: a longer sentence goes
// in parts cut after a blank, which it joins back without a separator.
void format_sentence(const std::string& text) {
  constexpr std::size_t part = 100;
  std::size_t at = 0;
  while (text.size() - at > part) {
    std::size_t cut = text.rfind(' ', at + part);
    cut = cut == std::string::npos || cut < at ? at + part : cut + 1;
    format_text_line(text.substr(at, cut - at).c_str());
    at = cut;
  }
  format_text_line(text.substr(at).c_str());
}

std::string format_with(const char* format, const std::string& a, int b = 0, int c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a.c_str(), b, c);
  return text;
}
}  // namespace

void cost_of_sale_note(int first_year, int years, const sale_flags* records, int left, int width) {
  std::vector<int> costly;
  for (int k = 1; k <= years && k < MAX_YEARS; ++k)
    if (records[k].cost != 0) costly.push_back(k);
  if (costly.empty()) return;
  begin_text_block(0, left, width, 0, 0);
  format_text_line("Cost of sale is ");
  const bool calendar = config_header->calendar_years != 0;
  for (std::size_t i = 0; i < costly.size(); ++i) {
    const int k = costly[i];
    const std::string item = calendar ? format_with("%s on 1/1/%d", cost_text(records[k].cost), first_year + k)
                                      : format_with("%s in year %d", cost_text(records[k].cost), k);
    const bool last = i + 1 == costly.size();
    if (last && costly.size() > 1) format_text_line("and ");
    format_text_line((item + (last ? "." : ", ")).c_str());
  }
  end_text_block();
}

void append_fee_charge_note(std::string& text, double share) {
  if (share == 1) {
    text += " (charged to income)";
  } else if (share == 0) {
    text += " (charged to principal)";
  } else {
    text += " (charged " + percent(1 - share, 3) + " to principal, " + percent(share, 3) + " to income)";
  }
}

void management_fee_note(double principal_fee, double income_fee, double flat_fee, int left, int width) {
  if (principal_fee == 0 && income_fee == 0 && flat_fee == 0) return;
  const double p = new_header->principal_fee_to_income;
  const double i = new_header->income_fee_to_income;
  const double f = new_header->flat_fee_to_income;
  const bool uniform = p == i && i == f;
  std::string text = "Management fees";
  if (uniform && p != 1) append_fee_charge_note(text, p);
  text += ": ";
  bool before = false;
  if (principal_fee != 0) {
    text += percent(principal_fee, 3) + " of principal";
    if (!uniform) append_fee_charge_note(text, p);
    before = true;
  }
  if (income_fee != 0) {
    if (before) text += flat_fee != 0 ? ", " : " and ";
    text += percent(income_fee, 3) + " of income";
    if (!uniform) append_fee_charge_note(text, i);
    before = true;
  }
  if (flat_fee != 0) {
    if (before) text += " and ";
    text += dollars(flat_fee, -2) + (config_header->flat_fee_base ? " base" : " minimum");
    if (!uniform) append_fee_charge_note(text, f);
  }
  text += ".";
  begin_text_block(0, left, width, 0, 0);
  format_sentence(text);
  end_text_block();
}

void income_appreciation_note(const double (*yield)[MAX_YEARS], const double (*appreciation)[MAX_YEARS],
                              const sale_flags (*records)[MAX_YEARS], int options, int slot, int per_option, int left,
                              int page_id) {
  const auto sold = [&](int i) {
    return (records[i][1].word & (SALE_SELL | SALE_CH_SELL)) == (SALE_SELL | SALE_CH_SELL);
  };
  bool agree = per_option != 0;
  if (!agree) {
    agree = true;
    for (int i = 1; i < options; ++i)
      if (yield[i][0] != yield[0][0] || appreciation[i][0] != appreciation[0][0] ||
          records[i][1].cost != records[0][1].cost || sold(i) != sold(0))
        agree = false;
  }
  const char* label = page_id == PAGE_ID_SUMMARY_BAR_GRAPH || page_id == PAGE_ID_LEAD_SUMMARY_BAR_GRAPH ? "Bar"
                      : page_id == PAGE_ID_PRINCIPAL_GRAPH || page_id == PAGE_ID_INCOME_GRAPH ||
                              page_id == PAGE_ID_LEAD_PAYOUT_SURVEY || page_id == PAGE_ID_LEAD_PRINCIPAL_GRAPH
                          ? "Option"
                          : "Column";
  const auto line_of = [&](int i, bool numbered) {
    const std::string income = percent(yield[i][0], 3);
    const std::string apprec = percent(appreciation[i][0], 3);
    const char* exempt = (records[i][0].word & SALE_OLD_EXEMPT) ? " tax-exempt" : "";
    const double cost = records[i][1].cost;
    std::string text;
    if (numbered)
      text = std::string(label) + " " + std::to_string(i + 1) + ": income is ";
    else
      text = "Income is ";
    text += income + exempt;
    if (cost == 0 && sold(i))
      text += ", apprec. is " + apprec + ".  Sell asset in first year.";
    else if (cost == 0)
      text += ", capital appreciation is " + apprec + ".";
    else
      text += ", apprec. is " + apprec + ".  First year sales cost is " + cost_text(cost) + ".";
    // In a large font a long line goes on under its words, after "Column 1: ".
    const std::size_t mark = text.find(": ");
    assumption_item([&] { print_note(text, left, numbered && mark != std::string::npos ? mark + 2 : 0); });
  };
  if (agree) {
    line_of(per_option ? slot : 0, false);
    return;
  }
  for (int i = 0; i < options; ++i) line_of(i, true);
}

std::string format_rate_text(double value, int decimals, int times, int parentheses, int fixed) {
  const int d = fixed ? decimals : decimals_needed(value, static_cast<std::int16_t>(decimals));
  char text[64];
  std::snprintf(text, sizeof text, "%s%s%s%s", parentheses ? "(" : "", decimal_text(value, d).c_str(),
                times ? "x%" : "%", parentheses ? ")" : "");
  return text;
}

void print_present_value_at_line(int left, double rate, int lines) {
  const std::string text = "PRESENT VALUE AT " + percent(rate, 3) + ":";
  print_text_line(text.c_str(), left, lines);
}

void print_rate_in_parentheses(int left, double rate, int lines) {
  const std::string text = "(" + percent(rate, 3) + ")";
  print_text_line(text.c_str(), left, lines);
}

void write_property_mix_text(int with_cost_basis) {
  const new63list_record& m = *new63list;
  std::string text;
  const bool long_term = m.ltg_value > 0, short_term = m.stg_value > 0, cash = m.cash_amount > 0;
  if (long_term) {
    text += "long term gain property valued at " + dollars(m.ltg_value);
    if (with_cost_basis) text += " with a cost basis of " + dollars(m.ltg_basis);
  }
  if (short_term) {
    // Joined to a long-term part before it; a text block never starts with "and".
    if (long_term) text += cash ? ", " : " and ";
    text += "short term gain property valued at " + dollars(m.stg_value);
    if (with_cost_basis) text += " with a cost basis of " + dollars(m.stg_basis);
  }
  if (cash) {
    if (long_term || short_term) text += long_term && short_term ? ", and " : " and ";
    text += dollars(m.cash_amount) + " cash";
  }
  text += ".";
  format_sentence(text);
}
