#include "pages/life_income/projection_summary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "calc/annuity_tax.h"
#include "calc/interest.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/common/assumption_lines.h"
#include "pages/common/chart_notes.h"
#include "pages/common/page_helpers.h"
#include "pages/common/projection_assumptions.h"
#include "pages/common/projection_rows.h"
#include "shell/numbers.h"

namespace {
constexpr int label_columns = 26;
constexpr int value_columns = 51;

std::string organization_name() {
  const int k = totlist->head_save;
  if (k < 0 || static_cast<std::size_t>(k) >= charity_rec.size()) return "";
  const charity_rec_t& r = charity_rec[static_cast<std::size_t>(k)];
  return std::string(r.short_name, strnlen(r.short_name, sizeof r.short_name));
}

std::string with_text(const char* pattern, const std::string& text) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, pattern, text.c_str());
  return buffer;
}

using page_helpers::bold;

const double* slot_of(int option, int slot) { return yearly_doubles(yearly_results, option, slot); }

// A value at year n discounted to year 0.
double at_end(int option, int slot, int n, double rate) {
  const double* values = slot_of(option, slot);
  return values != nullptr ? discount_value(values[n], rate, static_cast<std::int16_t>(n)) : 0;
}

struct option_figures {
  double remainder = 0, fees = 0, payments = 0, after_tax = 0, average_payment = 0, spend = 0;
  double additions_cost_pv = 0, premiums = 0, donor_savings = 0, insurance_benefit = 0, donor_principal = 0;
  double total = 0;
  double proceeds = 0, sales_cost = 0, gain = 0, gain_tax = 0, net_cash = 0;
};

// The cells of a rate row: each option that shows rates gets its text, the
// others stay blank.
void text_cells_row(const char* label, const std::string* texts, const bool* shown, int count, int m, bool pad) {
  const int column = row_column_width(value_columns, count);
  const int value = row_value_width(column);
  begin_table_row(count + 1, m + label_columns, column);
  move_to_column(m);
  write_left_cell(label, label_columns);
  int overrun = text_label_overflow(label, label_columns);
  for (int i = 0; i < count; ++i) {
    const bool last = i + 1 == count;
    if (shown[i]) {
      char text[64];
      std::snprintf(text, sizeof text, pad ? "%7s" : "%s", texts[i].c_str());
      write_right(text, std::max(1, value - overrun));
      advance_columns(column - value);
    } else {
      skip_cell(std::max(0, column - overrun));
    }
    overrun = 0;
    if (!last) next_table_column();
  }
  end_columns_advance_lines(1);
}
// The projection summary page: its settings, the figures of each option, and
// its sections in the order they print.
struct summary_page {
  explicit summary_page(std::int16_t page_id) : id(page_id) {}

  const std::int16_t id;
  const bldlist_record& b = *bldlist;
  const int count = std::clamp<int>(optlist->num_options, 0, MAX_PLANS);
  const int n = std::clamp<int>(b.endyr - b.yr, 0, MAX_YEARS - 1);
  const double pv = b.pv_rate;
  const bool build_up = b.complex_bldup != 0;
  const bool estate = totlist->estate_flag != 0;
  const int reinvest = b.reinvest_flag;
  const bool reinvest_income =
      reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY;
  const bool lives = agelist->num_lives > 0;
  int m = 0, w = 0;

  int after_tax_shown = 0;
  bool fixed_payment = false;

  option_figures f[MAX_PLANS];
  std::int16_t term_flag = 0;
  bool gain_tax_row = false, sale_form = false, fees_row = false, donor_row = false, sales_cost_row = false;
  bool rates_shown = false, shows_rates[MAX_PLANS] = {};
  const bool sale_plan = !estate && b.plan_type == PLAN_SELL_AND_GIVE;
  bool flip_row = false;

  double values[MAX_PLANS] = {};
  std::string texts[MAX_PLANS];

  // The table's lines in the groups a page break may not part: `rows`, its
  // lines with figures (what a page going on with the table must carry),
  // `with_next` for one that never ends a page (the rate rows, a heading),
  // `captioned` for a row under a label line of its own, which opens a
  // further page only where every other plan breaks a rule below (under the
  // heads the label may be taken for a caption of the row the page before
  // ended with, though its own row stands indented under it). Blank lines go
  // at the head of the next group: they fall away where it starts a page.
  struct block {
    std::function<void()> lay_out;
    int rows = 1;  // lines with figures
    bool with_next = false, captioned = false, hook = false;
    bool indented_end = false;  // its last row's label is indented
    int blanks = 0;             // over it
    int lines = 1;              // of text
  };
  std::vector<block> table;
  int blanks = 0;
  void add(std::function<void()> lay_out, int rows = 1, bool with_next = false, bool captioned = false, int lines = 1) {
    block k;
    k.lines = lines;
    k.blanks = blanks;
    k.lay_out = [n = blanks, lay_out = std::move(lay_out)] {
      if (n > 0) advance_lines(n);
      lay_out();
    };
    k.rows = rows;
    k.with_next = with_next;
    k.captioned = captioned;
    k.indented_end = captioned;
    table.push_back(std::move(k));
    blanks = 0;
  }
  void blank(int n) { blanks += n; }

  void column_heads() const { print_option_column_heads(m + label_columns, value_columns, build_up ? 1 : 0); }

  // The assumptions; the column heads follow where the table's breaks allow.
  void print_heads() {
    print_life_income_assumptions(0, 0, id, page_table[id].title, 0);
    m = page_left_margin(id);
    w = page_table[id].width;
    advance_lines(2);
  }

  // A page the table continues from has the last page's footer.
  void set_continued_footer() const {
    std::int16_t footer_flag = 0;
    for (int i = 0; i < count; ++i) mark_term_option(&footer_flag, optlist, i);
    set_footer_params(totlist, footer_flag, lives, m, w, 2);
  }

  // What the benefit rows show.
  void choose_benefit_rows() {
    after_tax_shown = config_header->ben_income_display;
    if (reinvest_income || b.any_insure) after_tax_shown = 1;
    fixed_payment = !build_up;
    for (int i = 0; i < count; ++i)
      if (letter_in(optlist->optchar[i], "kpsux")) fixed_payment = false;
  }

  // The option's present values and its total benefit.
  void figure_values(option_figures& o, int i) const {
    if (pv != 0 && build_up && option_year_arrays[i][oy_cost] != nullptr)
      o.additions_cost_pv = indexed_present_value(b.principal, b.princ_pos, option_year_arrays[i][oy_cost], n, pv);
    option_values want;
    want.remainder = &o.remainder;
    want.fees = &o.fees;
    want.payments = &o.payments;
    want.after_tax = &o.after_tax;
    option_present_values(yearly_results[i], i, n, pv, want);
    if (b.insure_flag[i]) o.premiums = series_present_value(b.insure[i], n, pv);
    // The total is the sum of its parts as the page prints them (whole
    // dollars), so that it foots with the rows above it.
    using page_helpers::whole_dollars;
    if (reinvest_income) {
      o.after_tax = at_end(i, yr_inc_acct_value, n, pv);
      o.total = whole_dollars(o.after_tax) + whole_dollars(o.remainder);
    } else if (b.any_spend) {
      o.total = whole_dollars(o.remainder);
    } else {
      o.total = whole_dollars(o.remainder) + whole_dollars(after_tax_shown ? o.after_tax : o.payments);
    }
    if (b.any_spend) {
      o.spend = spent_income_value(i, n, pv);
      o.total += whole_dollars(o.spend);
    }
    if (reinvest == REINVEST_TAX_SAVINGS || reinvest == REINVEST_SEPARATELY) {
      o.donor_savings = at_end(i, yr_tax_acct_value, n, pv);
      o.total += whole_dollars(o.donor_savings);
    }
    // Only an insured option has a death benefit to count.
    if (b.any_insure && b.insure_flag[i]) {
      o.insurance_benefit = discount_value(b.death_benefit[i], pv, static_cast<std::int16_t>(n));
      o.total += whole_dollars(o.insurance_benefit);
    }
  }

  // Payment years: a deferred or flexible annuity pays from its first year
  // with a payment on.
  void figure_average_payment(option_figures& o, int i, char letter) const {
    int years = n;
    const double* payout = slot_of(i, yr_payout);
    if ((letter == 'd' || letter == 'f') && payout != nullptr) {
      int j = n;
      for (int k = 1; k <= n - 1; ++k)
        if (payout[k] != 0) {
          j = k;
          break;
        }
      years = n - j + 1;
    }
    double sum = 0;
    for (int k = 0; k <= n && payout != nullptr; ++k) sum += payout[k];
    o.average_payment = years >= 1 ? sum / years : 0;
  }

  // The sale of a sold-and-reinvested plan.
  void figure_sale(option_figures& o, int i) {
    const double v = build_up ? b.principal[0] : new60list->principal[i];
    o.proceeds = b.sale_amt <= 1 ? b.sale_amt * v : b.sale_amt;
    const double c = b.flags[i][1].cost;
    if (c != 0) {
      o.sales_cost = c <= 1 ? c * o.proceeds : (v != 0 ? c * o.proceeds / v : 0);
      sales_cost_row = true;
    }
    if (new60list->amount_word[i]) {
      o.gain = std::max(0.0, (1 - new60list->basis_ratio[i]) * o.proceeds - o.sales_cost);
      o.gain_tax = o.gain * property_gain_tax_rate();
    }
    o.net_cash = o.proceeds - o.sales_cost - o.gain_tax + b.totals[7][i] * donor_deduction_tax_rate();
  }

  // The figures of each option, and which rows they need.
  void gather_figures() {
    for (int i = 0; i < count; ++i) {
      option_figures& o = f[i];
      const char letter = optlist->optchar[i];
      mark_term_option(&term_flag, optlist, i);
      figure_values(o, i);
      figure_average_payment(o, i, letter);
      if (letter == 's' || letter == 'k') {
        o.donor_principal = o.remainder;
        o.remainder = 0;
        donor_row = true;
      }
      if (b.totals[8][i] != 0) gain_tax_row = true;
      if (letter == 's' && b.totals[8][i] != 0) sale_form = true;
      if (o.fees != 0) fees_row = true;
      if (sale_plan) figure_sale(o, i);
      shows_rates[i] = !letter_in(letter, no_payout_letters);
      if (shows_rates[i]) rates_shown = true;
    }
  }

  void totals_row(const std::string& label, int k) {
    for (int i = 0; i < count; ++i) values[i] = b.totals[k][i];
    const std::string rest = label_over_lines(label, 0);
    print_amount_row(rest.c_str(), values, count, m, label_columns, value_columns, 1);
  }
  void figures_row(const std::string& label, double option_figures::*member, int left = 0) {
    for (int i = 0; i < count; ++i) values[i] = f[i].*member;
    const std::string rest = label_over_lines(label, left);
    print_amount_row(rest.c_str(), values, count, m + left, label_columns - left, value_columns, 1);
  }
  // A label that would run into the row's first figure (a long organization
  // name in a large font) gives its first words lines of their own over the
  // row; returns the words left for the row. Only a drawn page measures:
  // documents and the plain-text chart keep the label whole in its cell.
  std::string label_over_lines(const std::string& label, int left) const {
    if (output_to_file() || count <= 0) return label;
    char figure[64];
    format_number(values[0], figure, 0, 0, 1);
    const int column = row_column_width(value_columns, count);
    const int room = columns_to_units(label_columns - left + row_value_width(column), 0) - measured_width(figure) -
                     measured_width(" ");
    std::string rest = label;
    while (measured_width(rest) > room) {
      std::size_t cut = std::string::npos;
      for (std::size_t at = rest.find(' '); at != std::string::npos; at = rest.find(' ', at + 1)) {
        if (measured_width(rest.substr(0, at)) > room) break;
        cut = at;
      }
      // A first word wider than the room stays on the row.
      if (cut == std::string::npos) break;
      print_text_line(rest.substr(0, cut).c_str(), m + left, 1);
      const std::size_t next = rest.find_first_not_of(' ', cut);
      rest = next == std::string::npos ? std::string() : rest.substr(next);
    }
    return rest;
  }
  void add_totals(const std::string& label, int k) {
    add([this, label, k] { totals_row(label, k); });
  }
  void add_figures(const std::string& label, double option_figures::*member, int left = 0) {
    add([this, label, member, left] { figures_row(label, member, left); });
  }
  std::string total_of(const char* label) const { return build_up ? with_text("Total %s", label) : std::string(label); }
  void basis_row() {
    if (!new60list->compare_amounts) return;
    add([this] {
      if (sale_plan)
        print_percent_cells_row("Cost Basis", new60list->basis_ratio, count, m, label_columns, value_columns);
      else
        print_amount_row("Cost Basis", new60list->cost_basis, count, m, label_columns, value_columns, 1);
    });
  }

  // Principal, deduction, tax savings and the taxes of the gift.
  void add_gift_rows() {
    const std::string gross = build_up ? "Gross Principal (Buildup)" : "Gross Principal";
    if (sale_form) {
      add_totals(gross, 0);
      basis_row();
      add_totals(total_of("Net Principal"), 1);
    } else {
      add_totals(gross, 1);
      basis_row();
    }
    add_figures(fixed_payment ? "Annual Payment" : "Average Annual Payment", &option_figures::average_payment);
    add_totals(total_of("Charitable Deduction"), 7);
    const char* savings = "Income Tax Savings";
    if (!estate && b.plan_type == PLAN_TESTAMENTARY)
      savings = newlist->gst_flag ? "Transfer Tax Savings" : "Estate Tax Savings";
    if (!estate && b.plan_type == PLAN_TESTAMENTARY_IRD) savings = "Total Tax Savings";
    add_totals(total_of(savings), 3);
    if (gain_tax_row) add_totals("Capital Gains Tax", 8);
    if (!estate && b.plan_type == PLAN_GIFT_TAX) {
      add_totals("Value of Income Interest", 4);
      add_totals("Taxable Gift", 6);
      add([this] {
        for (int i = 0; i < count; ++i) values[i] = option_work->gift_exclusion[i];
        print_amount_row("Applicable Exclusion", values, count, m, label_columns, value_columns, 1);
      });
      add_totals("Gift Tax", 5);
    }
  }

  void add_cost_of_gift_rows() {
    if ((!config_header->suppress_cost_of_gift || b.used_as == 1) && (estate || b.plan_type != PLAN_SELL_AND_GIVE)) {
      if (b.used_as == 1) {
        // The cost was typed: it stands as given, the rows are grossed up from it.
        add_totals("Cost of Gift", 2);
      } else
        add([this] {
          // Made of the rows above it as they are printed (whole dollars), so that
          // it foots with them: principal less savings, plus the capital gains and
          // gift taxes.
          const auto shown = [](double x) { return round_decimal(x, 0, 1); };
          for (int i = 0; i < count; ++i)
            values[i] = shown(b.totals[1][i]) - shown(b.totals[3][i]) + shown(b.totals[8][i]) + shown(b.totals[5][i]);
          print_amount_row("Cost of Gift", values, count, m, label_columns, value_columns, 1);
        });
      if (pv != 0 && build_up) {
        char rate[48];
        format_percent(rate, pv * 100, 3);
        add_figures(with_text("Present Value at %s:", rate), &option_figures::additions_cost_pv, 2);
      }
    }
  }

  void add_sale_rows() {
    if (sale_plan) {
      blank(1);
      add_figures("Proceeds from Sale", &option_figures::proceeds);
      if (sales_cost_row) add_figures("Sales Cost", &option_figures::sales_cost);
      if (totlist->cgflag) {
        add_figures("Capital Gain", &option_figures::gain);
        add_figures("Capital Gains Tax", &option_figures::gain_tax);
      }
      add_figures("Net Cash to Donor", &option_figures::net_cash);
    }
    blank(1);
  }

  // The rate rows that show figures (the sale's "Yes" and "No" are words).
  int rate_figure_rows() const {
    int n = 0;
    if (!b.complex_invest && rates_shown) {
      n = 2;
      for (int i = 0; i < count; ++i)
        if (b.flags[i][1].cost != 0) {
          ++n;
          break;
        }
    }
    for (int i = 0; i < count; ++i)
      if (optlist->optchar[i] == 'u' && (optlist->unit_type[i] == 3 || optlist->unit_type[i] == 4)) return n + 1;
    return n;
  }

  // Rate rows.
  void print_rate_rows() {
    if (!b.complex_invest && rates_shown) {
      int decimals[MAX_PLANS];
      for (int i = 0; i < count; ++i)
        decimals[i] = std::max(decimals_needed(b.yield[i][0] * 100, 3), decimals_needed(b.appreciation[i][0] * 100, 3));
      for (int i = 0; i < count; ++i) texts[i] = format_rate_text(b.yield[i][0] * 100, decimals[i], 0, 0, 1);
      text_cells_row("Income", texts, shows_rates, count, m, true);
      for (int i = 0; i < count; ++i) texts[i] = format_rate_text(b.appreciation[i][0] * 100, decimals[i], 0, 0, 1);
      text_cells_row("Capital Appreciation", texts, shows_rates, count, m, true);
      const auto sold = [&](int i) {
        return (b.flags[i][1].word & (SALE_SELL | SALE_CH_SELL)) == (SALE_SELL | SALE_CH_SELL);
      };
      bool sell_row = false, cost_row = false;
      for (int i = 0; i < count; ++i) {
        const char letter = optlist->optchar[i];
        if (letter != 'k' && letter != 's' && sold(i)) sell_row = true;
        if (b.flags[i][1].cost != 0) cost_row = true;
      }
      if (sell_row) {
        for (int i = 0; i < count; ++i) {
          const char letter = optlist->optchar[i];
          texts[i] = letter == 's' || (sold(i) && letter != 'k') ? "Yes" : "No";
        }
        text_cells_row("Sell Asset in First Year", texts, shows_rates, count, m, false);
      }
      if (cost_row) {
        for (int i = 0; i < count; ++i) {
          const double c = b.flags[i][1].cost;
          char text[64] = "";
          if (c != 0 && c <= 1)
            format_percent(text, c * 100, 1);
          else if (c != 0)
            format_number(c, text, 0, 0, 1);
          texts[i] = text;
        }
        text_cells_row("First Year Sales Cost", texts, shows_rates, count, m, true);
      }
    }
  }

  // The flip row.
  void print_flip_row() {
    bool flips[MAX_PLANS] = {};
    for (int i = 0; i < count; ++i)
      if (optlist->optchar[i] == 'u' && (optlist->unit_type[i] == 3 || optlist->unit_type[i] == 4))
        flip_row = flips[i] = true;
    if (flip_row) {
      end_columns_advance_lines(1);
      const bool calendar = config_header->calendar_years != 0;
      bool all[MAX_PLANS];
      for (int i = 0; i < count; ++i) {
        all[i] = true;
        texts[i] = flips[i] ? std::to_string(new44list->flip_year[i] + (calendar ? b.yr : 0)) : "";
      }
      text_cells_row(calendar ? "Year of Flip Triggering Event" : "Years to Flip Triggering Event", texts, all, count,
                     m, true);
    }
  }

  // Fees, premiums, the accounts and spending.
  void add_account_rows() {
    if (fees_row && !config_header->fees_on_detail_only) {
      add_figures("Total Management Fees", &option_figures::fees);
      blank(2);
    }
    if (b.any_insure) {
      add_figures("Life Insurance Premiums", &option_figures::premiums);
      blank(2);
    }
    if (reinvest == REINVEST_TAX_SAVINGS || reinvest == REINVEST_SEPARATELY) {
      add(
          [this] {
            print_text_line("Savings Account Accumulated", m, 1);
            figures_row("from Donor Tax Savings", &option_figures::donor_savings, 2);
          },
          1, false, true, 2);
      blank(1);
    }
    if (b.any_spend) {
      add_figures("Total Income to Spend", &option_figures::spend);
      if (reinvest_income) blank(1);
    }
  }

  // What the payment recipients receive, the organization's benefit and the
  // total: a row of figures with the lines that go with it.
  void add_benefit_rows() {
    const std::string recipients = lives && agelist->num_lives == 1 ? "To Payment Recipient" : "To Payment Recipients";
    const auto account = [this](const char* owner) {
      add(
          [this, owner] {
            print_text_line("Savings Account Accumulated", m, 1);
            figures_row(owner, &option_figures::after_tax, 2);
          },
          1, false, true, 2);
    };
    if (reinvest == REINVEST_INCOME || reinvest == REINVEST_SEPARATELY) {
      account("from Beneficiary Income");
    } else if (reinvest == REINVEST_BOTH) {
      account("from Tax Savings & Inc.");
    } else if (!b.any_spend && rates_shown) {
      // A total's label and its figures stand on one page.
      if (after_tax_shown != 1) {
        add(
            [this, recipients] {
              print_text_line("Total Before-Tax Benefit", m, 1);
              figures_row(recipients, &option_figures::payments, 2);
            },
            1, false, true, 2);
        if (after_tax_shown != 0) blank(1);
      }
      if (after_tax_shown != 0)
        add(
            [this, recipients] {
              bold(true);
              print_text_line("Total After-Tax Benefit", m, 1);
              figures_row(recipients, &option_figures::after_tax, 2);
              bold(false);
            },
            1, false, false, 2);
      if (after_tax_shown != 0) table.back().indented_end = true;
    }
    if (b.any_insure) {
      blank(1);
      add_figures("Life Insurance Benefit", &option_figures::insurance_benefit);
    }
    if (donor_row) {
      blank(1);
      add_figures("Donor Principal", &option_figures::donor_principal);
    }
    blank(1);
    add([this] {
      bold(true);
      figures_row(with_text("Benefit to %s", organization_name()), &option_figures::remainder);
      bold(false);
    });
    blank(1);
    add([this] {
      bold(true);
      figures_row("Total Benefit", &option_figures::total);
      bold(false);
    });
  }

  void print_notes() const { write_deduction_notes(optlist, 0, count - 1, 0, deduction_note_flags{}, m, w); }

  // Where the table's pages break: no page ends with its heads, the rate
  // rows or a heading; a page the table goes on to holds three lines or more
  // under its heads, a row among them, and three rows or more after a page
  // of four or more (fewer read as the scraps of a full page), and no row
  // under its own label opens it where a plan keeping the other rules
  // allows; and the table takes as few pages as that allows, each filled
  // before the next. Returns the groups that start a
  // further page (the first, 0, the heads too), or nothing where it all fits
  // or a group is taller than a page.
  std::vector<std::size_t> plan_breaks(double next_top) const {
    const std::size_t total = table.size();
    if (!auto_page_breaks || line_height <= 0 || total == 0) return {};
    std::vector<double> travel;
    for (const block& k : table) travel.push_back(pen_travel(k.lay_out));
    const double heads = pen_travel([this] { column_heads(); });
    const double notes = pen_travel([this] { print_notes(); });
    const int note_lines = notes > 0 ? std::max(1, static_cast<int>(notes / line_height)) : 0;
    // Lines that take `height` from the pen at y stand on the page (the
    // advance under the last needs no room).
    const auto fits = [](double y, double height) { return lines_free_below(y + height - 1.9 * line_height) >= 1; };
    // (The blank lines over a further page's first group fall away.)
    const auto holds = [&](double y, std::size_t from, std::size_t to) {
      double height = heads - (y == next_top ? table[from].blanks * line_height : 0);
      for (std::size_t k = from; k < to; ++k) height += travel[k];
      return fits(y, height + (to == total ? notes : 0));
    };
    const auto rows = [&](std::size_t from, std::size_t to) {
      int n = 0;
      for (std::size_t k = from; k < to; ++k) n += table[k].rows;
      return n;
    };
    const auto lines = [&](std::size_t from, std::size_t to) {
      int n = to == total ? note_lines : 0;
      for (std::size_t k = from; k < to; ++k) n += table[k].lines;
      return n;
    };
    const auto ends_well = [&](std::size_t to) { return to == total || !table[to - 1].with_next; };
    // (A row under its label reads as that label's caption only under a row
    // whose label starts where its own does.)
    const auto opens_well = [&](std::size_t from) {
      return !table[from].captioned || (from > 0 && table[from - 1].indented_end);
    };
    if (holds(pos_y, 0, total)) return {};
    // Where no breaks keep every rule (a turned page at the largest font
    // under the lowest top holds seven lines under the heads), the fewest
    // broken, then the fewest labelled rows opening a page, then the fewest
    // pages. (A reinvesting couple's table at the largest font has its
    // savings account's label and row, its benefit and its total left after
    // the rate rows' page: they go on together under the label.)
    constexpr int none = std::numeric_limits<int>::max();
    constexpr int fault = 1000;
    constexpr int label_opens = 100;
    constexpr int full = 4;  // the rows of a page read as full
    // cost[i][r]: the faults and further pages of the groups from i on after
    // a page of r rows (full at most), next[i][r] where the first of those
    // pages ends (the most it holds at that cost).
    std::vector<std::array<int, full + 1>> cost(total + 1);
    std::vector<std::array<std::size_t, full + 1>> next(total + 1);
    for (auto& c : cost) c.fill(none);
    cost[total].fill(0);
    for (std::size_t i = total; i-- > 0;)
      for (int before = 0; before <= full; ++before)
        for (std::size_t j = total; j > i; --j) {
          if (!holds(next_top, i, j)) continue;
          const int here = rows(i, j);
          const int after = cost[j][static_cast<std::size_t>(std::min(here, full))];
          if (after == none) continue;
          const int faults = (ends_well(j) ? 0 : 1) + (here < 1 ? 1 : 0) + (lines(i, j) < 3 ? 1 : 0) +
                             (here < 3 && before >= full ? 1 : 0);
          const int here_cost = 1 + faults * fault + (opens_well(i) ? 0 : label_opens);
          int& c = cost[i][static_cast<std::size_t>(before)];
          if (after + here_cost < c) {
            c = after + here_cost;
            next[i][static_cast<std::size_t>(before)] = j;
          }
        }
    // This page: as many groups as fit under its heads (two rows at least),
    // or the heads go on with the table.
    int best = cost[0][0];
    std::size_t first = 0;
    for (std::size_t j = total; j > 0; --j) {
      if (!holds(pos_y, 0, j)) continue;
      const int here = rows(0, j);
      const int after = cost[j][static_cast<std::size_t>(std::min(here, full))];
      if (after == none) continue;
      const int c = after + ((ends_well(j) ? 0 : 1) + (here < 2 ? 1 : 0)) * fault;
      if (c < best || (c == best && first == 0)) {
        best = c;
        first = j;
      }
    }
    if (best == none) return {};
    std::vector<std::size_t> starts;
    int before = std::min(rows(0, first), full);
    for (std::size_t i = first; i < total;) {
      starts.push_back(i);
      const std::size_t j = next[i][static_cast<std::size_t>(before)];
      before = std::min(rows(i, j), full);
      i = j;
    }
    return starts;
  }
};
}  // namespace

std::int16_t projection_summary_page(std::int16_t id, std::int16_t page_index) {
  auto_page_breaks = 1;
  begin_page_run(page_index);
  summary_page s(id);
  // Where the body of a page the table goes on to begins.
  const double next_top =
      continued_body_top(pos_y + pen_travel([&] { life_income_page_heading(id, page_table[id].title); }));
  s.print_heads();
  s.set_continued_footer();
  if (s.count == 0) {
    s.column_heads();
    draw_page_footer(totlist, 0, s.lives, s.m, s.w, 3);
    page_select_counter();
    auto_page_breaks = 0;
    return 0;
  }

  s.choose_benefit_rows();
  s.gather_figures();
  if (const std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;

  s.add_gift_rows();
  s.add_cost_of_gift_rows();
  s.add_sale_rows();
  // The rate rows show no dollar figure: they go on with the rows under them.
  s.add(
      [&] {
        s.print_rate_rows();
        s.print_flip_row();
        if (!(s.b.complex_invest && s.rates_shown && !s.flip_row)) end_columns_advance_lines(2);
      },
      s.rate_figure_rows(), true, false, 2);
  // The present-value heading.
  if (s.pv != 0) {
    s.add([&] { print_present_value_at_line(s.m, s.pv, 1); }, 0, true);
    s.table.back().hook = s.reinvest == REINVEST_SEPARATELY;
  }
  s.add_account_rows();
  s.add_benefit_rows();
  const std::vector<std::size_t> starts = s.plan_breaks(next_top);
  if (!starts.empty() && starts.front() == 0) {
    // The heads go on to the next page with the table.
    break_before_next_text();
  } else {
    s.column_heads();
  }
  const ContinuedHeads continued([&] { s.column_heads(); }, true);
  for (std::size_t k = 0; k < s.table.size(); ++k) {
    if (s.table[k].hook)
      if (const std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;
    if (k > 0 && std::find(starts.begin(), starts.end(), k) != starts.end()) break_before_next_text();
    s.table[k].lay_out();
  }

  // Notes and footer.
  if (const std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;
  s.print_notes();
  draw_page_footer(totlist, s.term_flag, s.lives, s.m, s.w, 3);
  page_select_counter();
  auto_page_breaks = 0;
  return 0;
}
