#include "pages/life_income/wealth_replacement_page.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calc/interest.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "config/config.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/common/assumption_lines.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_counts.h"
#include "pages/common/projection_services.h"
#include "pages/common/projection_tables.h"
#include "shell/numbers.h"

namespace {
using page_helpers::projection::option_count;
int years() { return std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1); }

const double* slot_of(int option, int slot) { return yearly_doubles(yearly_results, option, slot); }
double at(int option, int slot, int k) {
  const double* values = slot_of(option, slot);
  return values != nullptr ? values[k] : 0.0;
}
double sum_of(int option, int slot) {
  double sum = 0;
  for (int k = 0; k <= years(); ++k) sum += at(option, slot, k);
  return sum;
}
double pv_of(int option, int slot) {
  const double* values = slot_of(option, slot);
  return values != nullptr ? present_value_series(values, static_cast<std::int16_t>(years()), bldlist->pv_rate) : 0.0;
}

std::string rate_text(double fraction) { return format_rate_text(fraction * 100, 3, 0, 1, 0); }

std::string year_label(int option, int k) {
  const std::int16_t* calendar = yearly_words(yearly_results, option, yr_year);
  return format_year_label(calendar != nullptr ? calendar[k] : bldlist->yr + k, k);
}

// Which parts the option has (the counts decide the same way).
bool beneficiary_part(int option) {
  const int rf = bldlist->reinvest_flag;
  return rf == REINVEST_INCOME || rf == REINVEST_BOTH || rf == REINVEST_SEPARATELY ||
         (bldlist->insure_flag[option] && sum_of(option, yr_premiums) != 0);
}
bool donor_savings_table(int option) {
  const char letter = optlist->optchar[option];
  return (bldlist->reinvest_flag == REINVEST_TAX_SAVINGS || bldlist->reinvest_flag == REINVEST_SEPARATELY) &&
         letter != 'k' && letter != 's';
}
bool donor_part(int option) {
  return donor_savings_table(option) || (bldlist->reinvest_flag != REINVEST_BOTH && bldlist->insure_flag[option] &&
                                         sum_of(option, yr_tax_acct_premiums) != 0);
}

// One cell of a table row.
struct cell {
  enum kind_t { empty, number, text } kind = empty;
  double value = 0;
  bool dollar = false;
  std::string words;
};
cell amount(double v, bool dollar = false) { return {cell::number, v, dollar, {}}; }
cell words(const std::string& s) { return {cell::text, 0, false, s}; }

// A row: the year text in `first` columns at the margin, then the cells,
// each `width` columns, numbers right-aligned without decimals.
void table_row(int left, int first, int width, const std::string& year, const std::vector<cell>& cells) {
  begin_table_row(static_cast<int>(cells.size()) + 1, first, width);
  move_to_column(left);
  write_left_cell(year.c_str(), first);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const cell& c = cells[k];
    const bool last = k + 1 == cells.size();
    if (c.kind == cell::number) {
      if (last)
        print_number(c.value, static_cast<std::int16_t>(width), 0, c.dollar ? 1 : 0);
      else
        print_number_cell(c.value, width, 0, c.dollar ? 1 : 0);
    } else if (c.kind == cell::text) {
      if (last)
        write_right(c.words.c_str(), width);
      else
        write_right_cell(c.words.c_str(), width);
    } else if (last) {
      skip_cell(width);
    } else {
      skip_cell_end_column(width);
    }
  }
  end_columns_advance_lines(1);
}

// A head line: the first text in 4 columns at the margin, `skip` columns,
// then each caption centred in `width`.
void head_line(int left, int skip, int width, const char* first, const std::vector<std::string>& captions) {
  begin_table_row(static_cast<int>(captions.size()) + 1, 4 + skip, width);
  move_to_column(left);
  write_left_cell(first, 4);
  advance_columns(skip);
  for (std::size_t k = 0; k < captions.size(); ++k) {
    if (k + 1 < captions.size())
      write_centered_cell(captions[k].c_str(), width);
    else
      write_centered(captions[k].c_str(), width);
  }
  end_columns_advance_lines(1);
}

// ---- the savings account tables

enum column_role { AFTER_TAX, PREMIUM, APPREC, INCOME, GAIN, FEES, TAX, SPEND, ACCOUNT };

struct account_table {
  int option = 0;
  bool donor = false;  // the donor's tax savings account, else the beneficiary's
  bool fees = false, premium = false, spend = false;
  std::vector<column_role> columns;
  int width = 0, spare = 0;  // m and t of the layout
  int left = 0;
  // Slots of the account.
  int value, change, income, apprec, gain, fee, tax, premiums, sales_cost, estate;
  const char* section = "";
};

account_table make_table(int option, bool donor, int left, int page_width) {
  const bldlist_record& b = *bldlist;
  account_table t;
  t.option = option;
  t.donor = donor;
  t.left = left;
  t.fees = b.reinvest_flag != REINVEST_NONE && (b.s_princ_fees != 0 || b.s_inc_fees != 0 || b.s_flat_fees != 0);
  const bool insured = b.insure_flag[option] != 0;
  const int type = b.insure_type[option];
  t.premium = donor ? insured && (type == 1 || type == 2)
                    : insured && (b.reinvest_flag == REINVEST_BOTH || type == 0 || type == 2);
  t.spend = !donor && b.spend_flag[option] != 0;
  if (!donor) t.columns.push_back(AFTER_TAX);
  if (t.premium) t.columns.push_back(PREMIUM);
  for (column_role r : {APPREC, INCOME, GAIN}) t.columns.push_back(r);
  if (t.fees) t.columns.push_back(FEES);
  for (column_role r : {TAX, SPEND, ACCOUNT}) t.columns.push_back(r);
  const int l = static_cast<int>(t.columns.size());
  t.width = (page_width - 4) / l;
  t.spare = (page_width - 4) % l;
  if (donor) {
    t.value = yr_tax_acct_value, t.change = yr_tax_acct_change, t.income = yr_tax_acct_income;
    t.apprec = yr_tax_acct_apprec, t.gain = yr_tax_acct_gain, t.fee = yr_tax_acct_fees, t.tax = yr_tax_acct_tax;
    t.premiums = yr_tax_acct_premiums, t.sales_cost = yr_tax_acct_withdrawn, t.estate = yr_tax_acct_estate;
    t.section = "Reinvestment of Donor Tax Savings";
  } else {
    t.value = yr_inc_acct_value, t.change = yr_inc_acct_change, t.income = yr_inc_acct_income;
    t.apprec = yr_inc_acct_apprec, t.gain = yr_inc_acct_gain, t.fee = yr_inc_acct_fees, t.tax = yr_inc_acct_tax;
    t.premiums = yr_premiums, t.sales_cost = yr_inc_acct_withdrawn, t.estate = yr_inc_acct_estate;
    t.section = b.reinvest_flag == REINVEST_BOTH ? "Reinvestment of Donor Tax Savings and Beneficiary Income"
                                                 : "Reinvestment of Beneficiary Income";
  }
  return t;
}

// The slot shown in the spend-or-net column.
int spend_slot(const account_table& t) { return t.spend ? yr_spent : t.change; }

std::string spend_text(const account_table& t, int year) {
  const int o = t.option;
  if (bldlist->spend_type[o] == 2) return "After-Tax";
  const double s = bldlist->spend[o][std::clamp(year, 0, MAX_YEARS - 1)];
  return s > 0 && s <= 1 ? rate_text(s) : "";
}

// The heads' lines over the columns: the owner's (empty where the table
// has none), then the three of captions and rates.
struct account_heads {
  std::vector<std::string> owner, one, two, three;
};

account_heads account_head_captions(const account_table& t, int rate_year) {
  const bldlist_record& b = *bldlist;
  const int ry = std::clamp(rate_year, 0, MAX_YEARS - 1);
  account_heads h;
  const char* owner = t.donor ? "Donor" : (b.reinvest_flag != REINVEST_BOTH ? "Benef." : nullptr);
  if (owner != nullptr) {
    for (column_role r : t.columns) {
      if (r == SPEND && t.spend && b.spend_type[t.option] == 2)
        h.owner.emplace_back("Current");
      else if (r == ACCOUNT)
        h.owner.emplace_back(owner);
      else
        h.owner.emplace_back("");
    }
  }
  std::vector<std::string>&one = h.one, &two = h.two, &three = h.three;
  const double income_rate = t.donor ? donor_income_tax_rate() : ben_income_tax_rate_of_year(ry);
  const double gain_rate = t.donor ? donor_gain_tax_rate() : ben_gain_tax_rate_of_year(ry);
  for (column_role r : t.columns) {
    switch (r) {
      case AFTER_TAX:
        one.emplace_back("After-Tax"), two.emplace_back("Payments"), three.push_back(rate_text(income_rate));
        break;
      case PREMIUM: one.emplace_back("Insurance"), two.emplace_back("Premium"), three.emplace_back(""); break;
      case APPREC:
        one.emplace_back("Capital"), two.emplace_back("Apprec."), three.push_back(rate_text(b.s_appreciation[ry]));
        break;
      case INCOME: one.emplace_back("Income"), two.emplace_back(""), three.push_back(rate_text(b.s_yield[ry])); break;
      case GAIN: one.emplace_back("Taxable"), two.emplace_back("Gain"), three.push_back(rate_text(gain_rate)); break;
      case FEES: one.emplace_back("Mgmt"), two.emplace_back("Fees"), three.emplace_back(""); break;
      case TAX: one.emplace_back("Income"), two.emplace_back("Tax"), three.push_back(rate_text(income_rate)); break;
      case SPEND:
        one.emplace_back(t.spend ? "Income" : "Net");
        two.emplace_back(t.spend ? "to Spend" : "Increase");
        three.push_back(t.spend ? spend_text(t, ry) : "");
        break;
      case ACCOUNT:
        one.emplace_back("Savings"), two.emplace_back("Account"),
            three.emplace_back(b.complex_bldup ? "(BUILDUP)" : "");
        break;
    }
  }
  return h;
}

void print_account_heads(const account_table& t, int rate_year) {
  const int skip = t.spare + std::max(0, (t.width - 6) / 2);
  const account_heads h = account_head_captions(t, rate_year);
  advance_lines(1);
  if (!h.owner.empty()) head_line(t.left, skip, t.width, "", h.owner);
  head_line(t.left, skip, t.width, "", h.one);
  head_line(t.left, skip, t.width, "", h.two);
  head_line(t.left, skip, t.width, "YR", h.three);
  advance_lines(1);
}

// The value of a column in year k as the year's row shows it.
double column_value(const account_table& t, column_role r, int k) {
  const int o = t.option;
  switch (r) {
    case AFTER_TAX: return at(o, yr_after_tax, k);
    case PREMIUM: return at(o, t.premiums, k);
    case APPREC: return at(o, t.apprec, k);
    case INCOME: return at(o, t.income, k);
    case GAIN: return at(o, t.gain, k);
    case FEES: return at(o, t.fee, k);
    case TAX: return at(o, t.tax, k);
    case SPEND: return at(o, spend_slot(t), k);
    case ACCOUNT: return at(o, t.value, k) + at(o, t.estate, k);
  }
  return 0;
}

// The table's font: the page's, or smaller where a larger presentation font
// would run a head or a figure into the neighbouring column's (the heads'
// rates as at the gift; a figure as wide as the column's widest amount or
// total with its dollar sign, or its most negative amount).
double account_table_scale(const account_table& t) {
  const int o = t.option, n = years();
  std::vector<std::string> heads;
  const account_heads h = account_head_captions(t, 0);
  for (const auto* line : {&h.owner, &h.one, &h.two, &h.three}) heads.insert(heads.end(), line->begin(), line->end());
  std::vector<std::string> figures;
  const auto add = [&](double v) {
    char text[64];
    format_number(v, text, 0, 0, 1);
    figures.emplace_back(text);
  };
  for (column_role r : t.columns) {
    double largest = 0, lowest = 0, sum = 0;
    for (int k = 0; k <= n; ++k) {
      const double v = column_value(t, r, k);
      largest = std::max(largest, std::fabs(v));
      lowest = std::min({lowest, v, -std::fabs(at(o, t.sales_cost, k)), -std::fabs(at(o, t.estate, k))});
      sum += v;
    }
    add(largest);
    add(lowest);
    add(std::fabs(sum));
  }
  return year_table_font_scale(heads, figures, t.width);
}

// A row with one amount in the column of `role`, the others empty.
void single_amount_line(const account_table& t, column_role role, double value, const std::string& year = "") {
  std::vector<cell> cells;
  for (column_role r : t.columns) cells.push_back(r == role ? amount(value) : cell{});
  table_row(t.left, t.spare + 4, t.width, year, cells);
}

// The lines before year i when a rate, a sale or an estate settlement
// changes the account.
void print_rate_change_lines(const account_table& t, int i) {
  const bldlist_record& b = *bldlist;
  const int o = t.option;
  rate_change_texts texts;
  bool needed = build_rate_change_row(b.s_appreciation, b.s_yield, b.s_flags, b.spend[o], i, &texts, t.spend ? 1 : 0,
                                      t.donor ? 0 : 1) != 0;
  const double cost = at(o, t.sales_cost, i);
  const double estate = at(o, t.estate, i - 1);
  const bool has_cost = std::fabs(cost) > 0.001, has_estate = std::fabs(estate) > 0.001;
  if (!needed && !has_cost && !has_estate) return;
  if (has_cost)
    single_amount_line(t, SPEND, -cost);
  else if (!has_estate)
    advance_lines(1);
  const double previous = at(o, t.value, i - 1);
  std::vector<cell> cells;
  for (column_role r : t.columns) {
    switch (r) {
      case AFTER_TAX: cells.push_back(words(texts.income_tax)); break;
      case APPREC: cells.push_back(words(texts.appreciation)); break;
      case INCOME: cells.push_back(words(texts.yield)); break;
      case GAIN: cells.push_back(words(texts.gain_tax)); break;
      case TAX: cells.push_back(words(texts.income_tax)); break;
      case SPEND: cells.push_back(t.spend ? words(texts.third) : cell{}); break;
      case ACCOUNT:
        if (has_cost)
          cells.push_back(amount(previous - cost));
        else if (has_estate)
          cells.push_back(amount(previous));
        else
          cells.emplace_back();
        break;
      default: cells.emplace_back(); break;
    }
  }
  table_row(t.left, t.spare + 4, t.width, texts.sale, cells);
}

void print_account_table(const account_table& t) {
  const bldlist_record& b = *bldlist;
  const int o = t.option, n = years();
  const double page_scale = get_font_scale();
  // The rows keep the page's line in a smaller font, and the caption and
  // the section's title the page's font.
  const KeptLinePitch pitch(page_scale);
  const double table_scale = account_table_scale(t);
  const auto repeat_heads = [&](int rate_year) {
    set_font_plain(page_scale);
    print_option_caption(o, t.left, 0);
    set_font_bold_italic(page_scale);
    print_text_line(t.section, t.left, 1);
    set_font_plain(table_scale);
    print_account_heads(t, rate_year);
  };
  set_font_plain(table_scale);
  print_account_heads(t, 0);
  // Year 0: the premium paid at the gift and the account's first balance.
  const double premium0 = t.premium ? at(o, t.premiums, 0) : 0.0;
  const bool premium_row0 = premium0 != 0;
  // The summed columns, so that their rows add up to the total row.
  std::vector<page_helpers::footing_column> footed(t.columns.size());
  {
    std::vector<cell> cells;
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      const column_role r = t.columns[c];
      const double first = r == ACCOUNT ? 0.0 : footed[c].next(column_value(t, r, 0));
      if (r == PREMIUM && premium_row0)
        cells.push_back(amount(first, true));
      else if (r == ACCOUNT)
        cells.push_back(amount(at(o, t.value, 0), true));
      else
        cells.emplace_back();
    }
    table_row(t.left, t.spare + 4, t.width, year_label(o, 0), cells);
  }
  for (int i = 1; i <= n; ++i) {
    if (past_wanted_page()) break;
    if (page_break_pending) repeat_heads(i - 1);
    print_rate_change_lines(t, i);
    std::vector<cell> cells;
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      const column_role r = t.columns[c];
      bool dollar = i == 1;
      if (r == PREMIUM && premium_row0) dollar = false;
      if (r == ACCOUNT && (t.donor || premium_row0 || b.reinvest_flag == REINVEST_BOTH)) dollar = false;
      const double value = column_value(t, r, i);
      cells.push_back(amount(r == ACCOUNT ? value : footed[c].next(value), dollar));
    }
    table_row(t.left, t.spare + 4, t.width, year_label(o, i), cells);
    const double settled = at(o, t.estate, i);
    if (std::fabs(settled) > 0.001) single_amount_line(t, SPEND, -settled);
  }
  if (page_break_pending) repeat_heads(n);
  // Totals over the years; the account shows its last balance.
  advance_lines(1);
  set_font_bold(get_font_scale());
  std::vector<cell> totals;
  for (column_role r : t.columns) {
    if (r == ACCOUNT) {
      totals.push_back(amount(at(o, t.value, n), true));
      continue;
    }
    double sum = 0;
    for (int k = 0; k <= n; ++k) sum += column_value(t, r, k);
    totals.push_back(amount(sum, true));
  }
  table_row(t.left, t.spare + 4, t.width, "TOT", totals);
  set_font_plain(get_font_scale());
  const double pv = b.pv_rate;
  if (pv != 0) {
    advance_lines(table_rows_start_sections() ? 1 : 2);
    std::vector<cell> values;
    for (column_role r : t.columns) {
      switch (r) {
        case APPREC:
        case INCOME: values.emplace_back(); break;
        case SPEND: values.push_back(t.spend ? amount(pv_of(o, yr_spent)) : cell{}); break;
        case ACCOUNT:
          values.push_back(amount(discount_by_rate(at(o, t.value, n), pv, static_cast<std::int16_t>(n))));
          break;
        case AFTER_TAX: values.push_back(amount(pv_of(o, yr_after_tax))); break;
        case PREMIUM: values.push_back(amount(pv_of(o, t.premiums))); break;
        case GAIN: values.push_back(amount(pv_of(o, t.gain))); break;
        case FEES: values.push_back(amount(pv_of(o, t.fee))); break;
        case TAX: values.push_back(amount(pv_of(o, t.tax))); break;
      }
    }
    table_row(t.left, t.spare + 4, t.width, "PV", values);
    print_rate_in_parentheses(t.left, pv, 1);
  }
  set_font_plain(page_scale);
}

// ---- insurance paid from the beneficiary's payments or the donor's tax savings

constexpr int insurance_width = 12;

// The font of an insurance table: the page's, or smaller where a larger
// presentation font ran its heads, its years and its figures into their
// neighbours ("2025$15,650", "TOT" over "$1,126,586"). Each column's widest
// figure is taken as its largest or its most negative amount (`columns`,
// each column's amounts and total), with the dollar sign.
double insurance_table_scale(int o, const std::vector<std::string>& heads,
                             const std::vector<std::vector<double>>& columns) {
  const double page = get_font_scale();
  // Up to the font window's 14 points (14.3) the columns hold their texts;
  // measuring there would set the page's font anew, which the table has
  // never done at those sizes.
  if (output_to_file() || page * get_base_font_size() <= 143) return page;
  std::vector<std::string> figures, first;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    double largest = 0, lowest = 0;
    for (const double v : columns[c]) largest = std::max(largest, std::fabs(v)), lowest = std::min(lowest, v);
    for (const double v : {largest, lowest}) {
      char text[64];
      format_number(v, text, 0, 0, 1);
      figures.emplace_back(text);
      if (c == 0) first.emplace_back(text);
    }
  }
  const int n = years();
  return std::min(fitted_table_font_scale(heads, figures, insurance_width, true),
                  year_field_font_scale({year_label(o, 0), year_label(o, n), "TOT"}, first, 4, insurance_width));
}

// A column's amounts over the years with its total.
std::vector<double> column_amounts(int o, int slot, double total) {
  std::vector<double> amounts{total};
  for (int k = 0; k <= years(); ++k) amounts.push_back(at(o, slot, k));
  return amounts;
}

void print_beneficiary_insurance(int o, int left) {
  const int n = years();
  const double page_scale = get_font_scale();
  const double premium0 = at(o, yr_premiums, 0);
  const double table_scale =
      insurance_table_scale(o, {"After-Tax", "Insurance", "Income", "Payments", "Premium", "to Spend"},
                            {column_amounts(o, yr_after_tax, sum_of(o, yr_after_tax)),
                             column_amounts(o, yr_premiums, sum_of(o, yr_premiums)),
                             column_amounts(o, yr_spent, sum_of(o, yr_spent) - premium0)});
  // Set smaller, the rows keep the page's line, the option's caption the
  // page's font.
  const bool smaller = table_scale != page_scale;
  std::optional<KeptLinePitch> pitch;
  if (smaller) pitch.emplace(page_scale), set_font_plain(table_scale);
  const auto heads = [&] {
    advance_lines(2);
    head_line(left, 3, insurance_width, "", {"After-Tax", "Insurance", "Income"});
    head_line(left, 3, insurance_width, "YR", {"Payments", "Premium", "to Spend"});
    advance_lines(1);
  };
  heads();
  const bool row0 = premium0 != 0;
  // Each column foots as the other year tables do (the payments as on the
  // cash flow pages), so a year prints one figure everywhere and the total
  // row is the sum of the rows above it.
  page_helpers::footing_column payments, premiums, spent;
  payments.next(at(o, yr_after_tax, 0));
  const double premium_row0 = premiums.next(premium0);
  const double spent_row0 = spent.next(at(o, yr_spent, 0) - premium0);
  if (row0)
    table_row(left, 4, insurance_width, year_label(o, 0),
              {cell{}, amount(premium_row0, true), amount(spent_row0, true)});
  for (int i = 1; i <= n; ++i) {
    if (past_wanted_page()) break;
    if (page_break_pending) {
      if (smaller) set_font_plain(page_scale);
      print_option_caption(o, left, 0);
      if (smaller) set_font_plain(table_scale);
      heads();
    }
    const bool dollar = i == 1;
    table_row(left, 4, insurance_width, year_label(o, i),
              {amount(payments.next(at(o, yr_after_tax, i)), dollar),
               amount(premiums.next(at(o, yr_premiums, i)), dollar && !row0),
               amount(spent.next(at(o, yr_spent, i)), dollar && !row0)});
  }
  advance_lines(1);
  set_font_bold(get_font_scale());
  table_row(left, 4, insurance_width, "TOT",
            {amount(sum_of(o, yr_after_tax), true), amount(sum_of(o, yr_premiums), true),
             amount(sum_of(o, yr_spent) - (row0 ? premium0 : 0.0), true)});
  set_font_plain(get_font_scale());
  const double pv = bldlist->pv_rate;
  if (pv != 0) {
    advance_lines(table_rows_start_sections() ? 1 : 2);
    table_row(left, 4, insurance_width, "PV",
              {amount(pv_of(o, yr_after_tax)), amount(pv_of(o, yr_premiums)),
               amount(pv_of(o, yr_spent) - (row0 ? premium0 : 0.0))});
    print_rate_in_parentheses(left, pv, 1);
  }
  if (smaller) set_font_plain(page_scale);
}

void print_donor_insurance(int o, int left) {
  const int n = years();
  const double page_scale = get_font_scale();
  const double table_scale = insurance_table_scale(
      o, {"Donor", "Insurance", "Savings", "Premium", "Account", bldlist->complex_bldup ? "(BUILDUP)" : ""},
      {column_amounts(o, yr_tax_acct_premiums, sum_of(o, yr_tax_acct_premiums)),
       column_amounts(o, yr_tax_acct_value, 0)});
  const bool smaller = table_scale != page_scale;
  std::optional<KeptLinePitch> pitch;
  if (smaller) pitch.emplace(page_scale), set_font_plain(table_scale);
  const auto heads = [&] {
    advance_lines(2);
    head_line(left, 3, insurance_width, "", {"", "Donor"});
    head_line(left, 3, insurance_width, "", {"Insurance", "Savings"});
    head_line(left, 3, insurance_width, "", {"Premium", "Account"});
    head_line(left, 3, insurance_width, "YR", {"", bldlist->complex_bldup ? "(BUILDUP)" : ""});
    advance_lines(1);
  };
  heads();
  // The premiums foot to their total row; the account shows its balance.
  page_helpers::footing_column premiums;
  for (int i = 0; i <= n; ++i) {
    if (past_wanted_page()) break;
    if (i > 0 && page_break_pending) {
      if (smaller) set_font_plain(page_scale);
      print_option_caption(o, left, 0);
      if (smaller) set_font_plain(table_scale);
      heads();
    }
    const bool dollar = i == 0;
    table_row(left, 4, insurance_width, year_label(o, i),
              {amount(premiums.next(at(o, yr_tax_acct_premiums, i)), dollar),
               amount(at(o, yr_tax_acct_value, i), dollar)});
  }
  advance_lines(1);
  set_font_bold(get_font_scale());
  table_row(left, 4, insurance_width, "TOT",
            {amount(sum_of(o, yr_tax_acct_premiums), true), amount(at(o, yr_tax_acct_value, n), true)});
  set_font_plain(get_font_scale());
  const double pv = bldlist->pv_rate;
  if (pv != 0) {
    advance_lines(table_rows_start_sections() ? 1 : 2);
    table_row(left, 4, insurance_width, "PV",
              {amount(pv_of(o, yr_tax_acct_premiums)),
               amount(discount_by_rate(at(o, yr_tax_acct_value, n), pv, static_cast<std::int16_t>(n)))});
    print_rate_in_parentheses(left, pv, 1);
  }
  if (smaller) set_font_plain(page_scale);
}
}  // namespace

std::int16_t wealth_replacement_page(std::int16_t id, std::int16_t page) {
  auto_page_breaks = 1;
  std::int16_t within = 0, part = 0;
  const int option = wr_page_section(page, &within, &part);
  begin_page_run(within);
  if (option < 0 || option >= option_count() || part < 0 || part > 1) {
    auto_page_breaks = 0;
    return 0;
  }
  const int m = page_left_margin(id);
  const int w = page_table[id].width;
  const bool lives = agelist->num_lives > 0;
  std::int16_t term_flag = 0;
  mark_term_option(&term_flag, optlist, option);
  set_footer_params(totlist, term_flag, lives, m, w, 2);
  std::string title = page_table[id].title;
  if (part == 0 && donor_part(option)) title += " I";
  if (part == 1 && beneficiary_part(option)) title += " II";

  const int rf = bldlist->reinvest_flag;
  if (part == 0) {
    const bool savings = rf == REINVEST_INCOME || rf == REINVEST_BOTH || rf == REINVEST_SEPARATELY;
    print_life_income_assumptions(option, 0, id, title.c_str(), savings ? 0 : 1);
    if (savings)
      print_account_table(make_table(option, false, m, w));
    else
      print_beneficiary_insurance(option, m);
  } else {
    const bool savings = donor_savings_table(option);
    print_life_income_assumptions(option, 0, id, title.c_str(), savings ? 2 : 3);
    if (savings)
      print_account_table(make_table(option, true, m, w));
    else
      print_donor_insurance(option, m);
  }
  advance_lines(1);
  draw_page_footer(totlist, term_flag, lives, m, w, 2);
  page_select_counter();
  auto_page_breaks = 0;
  return 0;
}
