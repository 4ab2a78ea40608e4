#include "pages/life_income/projection_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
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

  void column_heads() const { print_option_column_heads(m + label_columns, value_columns, build_up ? 1 : 0); }

  void print_heads() {
    print_life_income_assumptions(0, 0, id, page_table[id].title, 0);
    m = page_left_margin(id);
    w = page_table[id].width;
    advance_lines(2);
    column_heads();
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
    print_amount_row(label.c_str(), values, count, m, label_columns, value_columns, 1);
  }
  void figures_row(const std::string& label, double option_figures::*member, int left = 0) {
    for (int i = 0; i < count; ++i) values[i] = f[i].*member;
    print_amount_row(label.c_str(), values, count, m + left, label_columns - left, value_columns, 1);
  }
  std::string total_of(const char* label) const { return build_up ? with_text("Total %s", label) : std::string(label); }
  void basis_row() const {
    if (!new60list->compare_amounts) return;
    if (sale_plan)
      print_percent_cells_row("Cost Basis", new60list->basis_ratio, count, m, label_columns, value_columns);
    else
      print_amount_row("Cost Basis", new60list->cost_basis, count, m, label_columns, value_columns, 1);
  }

  // Principal, deduction, tax savings and the taxes of the gift.
  void print_gift_rows() {
    const std::string gross = build_up ? "Gross Principal (Buildup)" : "Gross Principal";
    if (sale_form) {
      totals_row(gross, 0);
      basis_row();
      totals_row(total_of("Net Principal"), 1);
    } else {
      totals_row(gross, 1);
      basis_row();
    }
    figures_row(fixed_payment ? "Annual Payment" : "Average Annual Payment", &option_figures::average_payment);
    totals_row(total_of("Charitable Deduction"), 7);
    const char* savings = "Income Tax Savings";
    if (!estate && b.plan_type == PLAN_TESTAMENTARY)
      savings = newlist->gst_flag ? "Transfer Tax Savings" : "Estate Tax Savings";
    if (!estate && b.plan_type == PLAN_TESTAMENTARY_IRD) savings = "Total Tax Savings";
    totals_row(total_of(savings), 3);
    if (gain_tax_row) totals_row("Capital Gains Tax", 8);
    if (!estate && b.plan_type == PLAN_GIFT_TAX) {
      totals_row("Value of Income Interest", 4);
      totals_row("Taxable Gift", 6);
      for (int i = 0; i < count; ++i) values[i] = option_work->gift_exclusion[i];
      print_amount_row("Applicable Exclusion", values, count, m, label_columns, value_columns, 1);
      totals_row("Gift Tax", 5);
    }
  }

  void print_cost_of_gift_rows() {
    if ((!config_header->suppress_cost_of_gift || b.used_as == 1) && (estate || b.plan_type != PLAN_SELL_AND_GIVE)) {
      if (b.used_as == 1) {
        // The cost was typed: it stands as given, the rows are grossed up from it.
        totals_row("Cost of Gift", 2);
      } else {
        // Made of the rows above it as they are printed (whole dollars), so that
        // it foots with them: principal less savings, plus the capital gains and
        // gift taxes.
        const auto shown = [](double x) { return round_decimal(x, 0, 1); };
        for (int i = 0; i < count; ++i)
          values[i] = shown(b.totals[1][i]) - shown(b.totals[3][i]) + shown(b.totals[8][i]) + shown(b.totals[5][i]);
        print_amount_row("Cost of Gift", values, count, m, label_columns, value_columns, 1);
      }
      if (pv != 0 && build_up) {
        char rate[48];
        format_percent(rate, pv * 100, 3);
        figures_row(with_text("Present Value at %s:", rate), &option_figures::additions_cost_pv, 2);
      }
    }
  }

  void print_sale_rows() {
    if (sale_plan) {
      advance_lines(1);
      figures_row("Proceeds from Sale", &option_figures::proceeds);
      if (sales_cost_row) figures_row("Sales Cost", &option_figures::sales_cost);
      if (totlist->cgflag) {
        figures_row("Capital Gain", &option_figures::gain);
        figures_row("Capital Gains Tax", &option_figures::gain_tax);
      }
      figures_row("Net Cash to Donor", &option_figures::net_cash);
    }
    advance_lines(1);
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
  void print_account_rows() {
    if (fees_row && !config_header->fees_on_detail_only) {
      figures_row("Total Management Fees", &option_figures::fees);
      advance_lines(2);
    }
    if (b.any_insure) {
      figures_row("Life Insurance Premiums", &option_figures::premiums);
      advance_lines(2);
    }
    if (reinvest == REINVEST_TAX_SAVINGS || reinvest == REINVEST_SEPARATELY) {
      print_text_line("Savings Account Accumulated", m, 1);
      figures_row("from Donor Tax Savings", &option_figures::donor_savings, 2);
      advance_lines(1);
    }
    if (b.any_spend) {
      figures_row("Total Income to Spend", &option_figures::spend);
      if (reinvest_income) advance_lines(1);
    }
  }

  // What the payment recipients receive, the organization's benefit and the
  // total: blocks of a row of figures with the lines that go with it.
  std::vector<std::function<void()>> benefit_blocks() {
    std::vector<std::function<void()>> blocks;
    const std::string recipients = lives && agelist->num_lives == 1 ? "To Payment Recipient" : "To Payment Recipients";
    if (reinvest == REINVEST_INCOME || reinvest == REINVEST_SEPARATELY) {
      blocks.emplace_back([this] {
        print_text_line("Savings Account Accumulated", m, 1);
        figures_row("from Beneficiary Income", &option_figures::after_tax, 2);
      });
    } else if (reinvest == REINVEST_BOTH) {
      blocks.emplace_back([this] {
        print_text_line("Savings Account Accumulated", m, 1);
        figures_row("from Tax Savings & Inc.", &option_figures::after_tax, 2);
      });
    } else if (!b.any_spend && rates_shown) {
      // A total's label and its figures stand on one page.
      if (after_tax_shown != 1)
        blocks.emplace_back([this, recipients] {
          check_lines_fit(3);
          print_text_line("Total Before-Tax Benefit", m, 1);
          figures_row(recipients, &option_figures::payments, 2);
          if (after_tax_shown != 0) advance_lines(1);
        });
      if (after_tax_shown != 0)
        blocks.emplace_back([this, recipients] {
          bold(true);
          check_lines_fit(3);
          print_text_line("Total After-Tax Benefit", m, 1);
          figures_row(recipients, &option_figures::after_tax, 2);
          bold(false);
        });
    }
    if (b.any_insure)
      blocks.emplace_back([this] {
        advance_lines(1);
        figures_row("Life Insurance Benefit", &option_figures::insurance_benefit);
      });
    if (donor_row)
      blocks.emplace_back([this] {
        advance_lines(1);
        figures_row("Donor Principal", &option_figures::donor_principal);
      });
    blocks.emplace_back([this] {
      advance_lines(1);
      bold(true);
      figures_row(with_text("Benefit to %s", organization_name()), &option_figures::remainder);
    });
    blocks.emplace_back([this] {
      advance_lines(1);
      figures_row("Total Benefit", &option_figures::total);
      bold(false);
    });
    return blocks;
  }

  void print_notes() const { write_deduction_notes(optlist, 0, count - 1, 0, deduction_note_flags{}, m, w); }

  // The benefit rows; their last three go on with the notes where the page
  // has no room for all of them (a page going on with two rows and the
  // notes, or with the notes alone, reads as a scrap of the table).
  void print_benefit_rows() {
    const std::vector<std::function<void()>> blocks = benefit_blocks();
    const std::size_t kept = blocks.size() >= 3 ? blocks.size() - 3 : 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      if (k == kept) {
        const double tail = pen_travel([&] {
          for (std::size_t j = k; j < blocks.size(); ++j) blocks[j]();
          print_notes();
        });
        check_lines_fit(static_cast<int>(std::ceil(tail / std::max(1.0, line_height))));
      }
      blocks[k]();
    }
  }
};
}  // namespace

std::int16_t projection_summary_page(std::int16_t id, std::int16_t page_index) {
  auto_page_breaks = 1;
  begin_page_run(page_index);
  summary_page s(id);
  s.print_heads();
  const ContinuedHeads continued([&] { s.column_heads(); });
  s.set_continued_footer();
  if (s.count == 0) {
    draw_page_footer(totlist, 0, s.lives, s.m, s.w, 3);
    page_select_counter();
    auto_page_breaks = 0;
    return 0;
  }

  s.choose_benefit_rows();
  s.gather_figures();
  if (const std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;

  s.print_gift_rows();
  s.print_cost_of_gift_rows();
  s.print_sale_rows();
  const auto rate_rows = [&] {
    s.print_rate_rows();
    s.print_flip_row();
    if (!(s.b.complex_invest && s.rates_shown && !s.flip_row)) end_columns_advance_lines(2);
  };
  // The rate rows show no dollar figure: where the page has no room for the
  // first rows of figures under them too (the present-value heading, a
  // total's label and its figures with the line the total asks for), they
  // go on to the next page with those.
  const double rates = pen_travel(rate_rows) / std::max(1.0, line_height);
  if (rates > 0) check_lines_fit(static_cast<int>(std::ceil(rates)) + (s.pv != 0 ? 1 : 0) + 3);
  rate_rows();
  // The present-value heading.
  if (s.pv != 0) {
    if (s.reinvest == REINVEST_SEPARATELY)
      if (const std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;
    print_present_value_at_line(s.m, s.pv, 1);
  }
  s.print_account_rows();
  s.print_benefit_rows();

  // Notes and footer.
  if (const std::int16_t stop = static_cast<std::int16_t>(after_page_part_hook())) return stop;
  s.print_notes();
  draw_page_footer(totlist, s.term_flag, s.lives, s.m, s.w, 3);
  page_select_counter();
  auto_page_breaks = 0;
  return 0;
}
