#include "pages/deductions/installment_schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/text_format.h"
#include "pages/deductions/calculation_sheets.h"
#include "pages/deductions/property_gift_steps.h"
#include "screens/bargain_sale.h"
#include "shell/dates.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {
struct date3 {
  std::int16_t y = 0, m = 0, d = 0;
};

bool read_date(const char* text, date3& out) {
  char copy[13] = {};
  if (text != nullptr) std::strncpy(copy, text, 12);
  return parse_date(&out.y, &out.m, &out.d, copy, 0, 0, 2000) != 0;
}

date3 day_after(date3 t) {
  step_day(t.y, t.m, t.d);
  return t;
}

date3 gift_date() { return {totlist->giftyear, totlist->giftmonth, totlist->giftday}; }

double years_from(const date3& start, const date3& end) {
  return years_between_dates(start.y, start.m, start.d, end.y, end.m, end.d);
}

void report_date(const char* pattern, const char* text, int number = 0) {
  char message[160];
  std::snprintf(message, sizeof message, pattern, text != nullptr ? text : "", number);
  report_message(message, MSG_ERROR);
}

// A period that starts the day after an earlier date of the schedule; false,
// with `pattern` reported, when that date is not a valid date.
bool start_after(const char* text, const char* pattern, date3& start) {
  date3 previous;
  if (!read_date(text, previous)) {
    report_date(pattern, text);
    return false;
  }
  start = day_after(previous);
  return true;
}

const char* installment_date(int slot, int k) {
  char* const* dates = ibs70list->installment_dates[slot];
  return dates != nullptr ? dates[k] : nullptr;
}

std::string amount_text(double x, bool dollar) {
  char text[48];
  format_number(x, text, 0, -2, dollar ? 1 : 0);
  return text;
}
}  // namespace

namespace {
// The interest-only dates of the bargain sale inputs, as a list of texts.
std::vector<std::string> interest_only_dates(int slot) {
  std::vector<std::string> found;
  char** list = list_pre_installment_dates(slot);
  for (char** p = list; p != nullptr && *p != nullptr; ++p) found.emplace_back(*p);
  free_string_list(&list);
  return found;
}
}  // namespace

double installment_period_years(int slot, int k, const char* last_interest_only_date) {
  date3 end, start = gift_date();
  const char* text = installment_date(slot, k);
  if (!read_date(text, end)) {
    report_date("Payment date %s for installment %d is not a valid date.", text, k + 1);
    return 0;
  }
  if (k > 0) {
    date3 previous;
    // An unreadable earlier date was reported with its own period.
    if (!read_date(installment_date(slot, k - 1), previous)) return 0;
    start = day_after(previous);
  } else if (last_interest_only_date != nullptr &&
             !start_after(last_interest_only_date, "Interest only period date %s is not a valid date.", start)) {
    return 0;
  }
  return years_from(start, end);
}

double interest_period_years(const char* previous_date, const char* date) {
  date3 end, start = gift_date();
  if (!read_date(date, end)) {
    report_date("Interest period date %s is not a valid date.", date);
    return 0;
  }
  if (previous_date != nullptr && !start_after(previous_date, "Interest period date %s is not a valid date.", start))
    return 0;
  return years_from(start, end);
}

installment_schedule_table compute_installment_schedule(int slot) {
  installment_schedule_table s;
  const double r = new70list->installment_factor[slot];
  const int K = std::max<int>(new70list->num_installments[slot], 0);
  const double* payments = ibs70list->installment_payments[slot];
  const std::vector<std::string> early = interest_only_dates(slot);
  const int J = static_cast<int>(early.size());
  const int T = J + (payments != nullptr ? K : 0);
  for (auto* column : {&s.payment, &s.interest, &s.interest_paid, &s.deferred, &s.accumulated, &s.principal, &s.gain,
                       &s.tax_free, &s.balance})
    column->assign(static_cast<std::size_t>(T) + 1, 0.0);
  s.interest_only = J;
  s.opening_balance = new70list->installment_pv[slot];
  s.gain_ratio = bargain_sale_gain_ratio(slot);
  const double g = s.gain_ratio;
  double balance = s.opening_balance, accumulated = 0;

  for (int j = 0; j < J; ++j) {
    s.deferral = true;
    const double y = interest_period_years(j > 0 ? early[j - 1].c_str() : nullptr, early[j].c_str());
    const double interest = to_cents((std::pow(1 + r, y) - 1) * balance);
    s.dates.push_back(early[j]);
    s.interest[j] = s.deferred[j] = interest;
    balance += interest;
    accumulated += interest;
    s.balance[j] = balance;
    s.accumulated[j] = accumulated;
  }
  for (int k = 0; J + k < T; ++k) {
    const int t = J + k;
    const double p = payments[k];
    const char* text = installment_date(slot, k);
    s.dates.push_back(text != nullptr ? text : "");
    const double y = installment_period_years(slot, k, J > 0 ? early[J - 1].c_str() : nullptr);
    const double I = to_cents((std::pow(1 + r, y) - 1) * balance);
    double principal = 0, paid = 0, shown = I, deferred = 0;
    if (k == K - 1) {
      if (balance <= p) {
        principal = balance;
        balance = 0;
      } else {
        principal = p;
        balance -= p;
      }
      paid = p - principal;
      if (accumulated <= 0) {
        shown = paid;
      } else {
        shown = paid - accumulated;
        deferred = -accumulated;
        accumulated = 0;
      }
    } else if (I <= p) {
      paid = I;
      principal = p - I;
      balance -= principal;
      if (accumulated > 0) {
        if (principal <= accumulated) {
          accumulated -= principal;
          deferred = -principal;
          principal = 0;
        } else {
          principal -= accumulated;
          deferred = -accumulated;
          accumulated = 0;
        }
      }
    } else {
      s.deferral = true;
      paid = p;
      deferred = I - p;
      balance += deferred;
      accumulated += deferred;
    }
    double gain = 0, tax_free = 0;
    if (principal > 0 && g > 0) {
      gain = to_cents(principal * g);
      tax_free = principal - gain;
    } else if (principal > 0) {
      tax_free = principal;
    }
    s.payment[t] = p;
    s.interest[t] = shown;
    s.interest_paid[t] = paid;
    s.deferred[t] = deferred;
    s.principal[t] = principal;
    s.gain[t] = gain;
    s.tax_free[t] = tax_free;
    s.balance[t] = balance;
    s.accumulated[t] = accumulated;
  }
  for (int t = 0; t < T; ++t) {
    s.payment[T] += s.payment[t];
    s.interest[T] += s.interest[t];
    s.interest_paid[T] += s.interest_paid[t];
    s.deferred[T] += s.deferred[t];
    s.principal[T] += s.principal[t];
    s.gain[T] += s.gain[t];
    s.tax_free[T] += s.tax_free[t];
  }
  s.balance[T] = balance;
  s.accumulated[T] = accumulated;
  return s;
}

void format_installment_schedule(int slot, int headers, int notes, int in_narrative, int numbered, int first_step,
                                 int left, int width) {
  const installment_schedule_table s = compute_installment_schedule(slot);
  const int T = s.periods();
  const bool gain = s.gain_ratio > 0, deferral = s.deferral;
  const int n = 5 + (gain ? 1 : 0) + (deferral ? 1 : 0);
  // The date column holds "12/31/2025": ten characters.
  const int w = (width - 10) / (n - 1);
  const int extra = std::min((width - 10) - (n - 1) * w, 2);
  const int kind = new62list->property_type[slot];
  const char* gain_word = bargain_sale_gain_word(slot);

  // The table's font, set down where a large presentation font would run
  // its texts together (from the heads on).
  std::optional<FormatterTableFont> font;
  const auto line = [&font](const std::string& text) {
    if (font)
      font->line(text);
    else
      format_text_line(text.c_str());
  };
  // The cells of one row in column order; the optional columns only when present.
  const auto cells_of = [&](const std::string& date, const std::string& payment, const std::string& gain_text,
                            const std::string& tax_free, const std::string& interest, const std::string& deferred,
                            const std::string& balance) {
    std::vector<std::string> texts{date, payment};
    if (gain) texts.push_back(gain_text);
    texts.insert(texts.end(), {tax_free, interest});
    if (deferral) texts.push_back(deferred);
    texts.push_back(balance);
    return texts;
  };
  const auto row = [&](const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
      if (!text.empty()) line(text);
      line(".RCOL");
    }
    line(".br");
  };
  std::vector<int> widths(static_cast<std::size_t>(n), w);
  widths.front() = width - (n - 1) * w - extra;
  widths.back() = w + extra;

  // Step numbers of the columns.
  int step = first_step;
  const int payment_step = numbered ? ++step : 0;
  const int gain_step = numbered && gain ? ++step : 0;
  const int tax_free_step = numbered ? ++step : 0;
  const int interest_step = numbered ? ++step : 0;
  const int deferred_step = numbered && deferral ? ++step : 0;
  const int balance_step = numbered ? ++step : 0;
  std::vector<std::vector<std::string>> heads;
  if (numbered)
    heads.push_back(cells_of("", step_ref(payment_step), step_ref(gain_step), step_ref(tax_free_step),
                             step_ref(interest_step), step_ref(deferred_step), step_ref(balance_step)));
  heads.push_back(cells_of("Payment", "Payment", gain_word, "Tax-free", "Interest", "Deferred", "Remaining"));
  heads.push_back(cells_of("Date", "Amount", "Gain", "Portion", "Income", "Interest", "Balance"));
  std::vector<std::vector<std::string>> rows;
  rows.push_back(cells_of(agelist->gift_date, "", "", "", "", "", amount_text(s.opening_balance, true)));
  for (int t = 0; t < T; ++t) {
    const bool dollar = t == 0;
    rows.push_back(cells_of(s.dates[t], amount_text(s.payment[t], dollar), amount_text(s.gain[t], dollar),
                            amount_text(s.tax_free[t], dollar), amount_text(s.interest[t], dollar),
                            amount_text(s.deferred[t], dollar), amount_text(s.balance[t], false)));
  }
  const std::vector<std::string> totals =
      cells_of("Total", amount_text(s.payment[T], true), amount_text(s.gain[T], true), amount_text(s.tax_free[T], true),
               amount_text(s.interest[T], true), amount_text(s.deferred[T], true), amount_text(s.balance[T], true));

  std::vector<std::vector<std::string>> texts = heads;
  texts.insert(texts.end(), rows.begin(), rows.end());
  texts.push_back(totals);
  const double share = formatter_table_font_share(texts, widths);
  const double heads_scale = get_font_scale() * share;

  // The formula notes under a numbered schedule.
  char text[200];
  const auto formula_notes = [&](bool closed_up) {
    const auto note = [&](int k, const std::string& formula) {
      print_numbered_text_row(k, formula.c_str(), "", left, 5, width - 5, 1);
    };
    const auto split_notes = [&] {
      if (kind != 5 || new63list->ltg_value - new63list->ltg_basis < 0.005 ||
          new63list->stg_value - new63list->stg_basis < 0.005)
        return;
      std::snprintf(text, sizeof text, "Long Term Gain = [%d] x [%d]", sheet_steps.lt_gain_ratio, gain_step);
      print_text_line(text, left + 5, 1);
      std::snprintf(text, sizeof text, "Short Term Gain = [%d] x [%d]", sheet_steps.st_gain_ratio, gain_step);
      print_text_line(text, left + 5, 1);
    };
    if (!closed_up) advance_lines(1);
    const int GR = sheet_steps.gain_ratio;
    if (deferral && gain) {
      std::snprintf(text, sizeof text, "%s Gain = [%d] x ([%d] - [%d] + [%d])", gain_word, GR, payment_step,
                    interest_step, deferred_step);
      note(gain_step, text);
      split_notes();
      std::snprintf(text, sizeof text, "Tax-free Portion = [%d] - [%d] - [%d] + [%d]", payment_step, gain_step,
                    interest_step, deferred_step);
      note(tax_free_step, text);
    } else if (deferral) {
      std::snprintf(text, sizeof text, "Tax-free Portion = [%d] - [%d] + [%d]", payment_step, interest_step,
                    deferred_step);
      note(tax_free_step, text);
    } else if (gain) {
      std::snprintf(text, sizeof text, "%s Gain = [%d] x ([%d] - [%d])", gain_word, GR, payment_step, interest_step);
      note(gain_step, text);
      split_notes();
      std::snprintf(text, sizeof text, "Tax-free Portion = [%d] - [%d] - [%d]", payment_step, interest_step, gain_step);
      note(tax_free_step, text);
    } else {
      std::snprintf(text, sizeof text, "Tax-free Portion = [%d] - [%d]", payment_step, interest_step);
      note(tax_free_step, text);
    }
    std::snprintf(text, sizeof text, "Interest Income = interest for period at rate on [%d]", installment_rate_step);
    note(interest_step, text);
    if (deferral) {
      std::snprintf(text, sizeof text, "Deferred Interest = [%d] - [%d] to extent of Deferred Interest", interest_step,
                    payment_step);
      note(deferred_step, text);
      if (gain)
        std::snprintf(text, sizeof text, "Remaining Balance = [%d] for previous period - [%d] - [%d] + [%d]",
                      balance_step, gain_step, tax_free_step, deferred_step);
      else
        std::snprintf(text, sizeof text, "Remaining Balance = [%d] for previous period - [%d] + [%d]", balance_step,
                      tax_free_step, deferred_step);
    } else if (gain) {
      std::snprintf(text, sizeof text, "Remaining Balance = [%d] for previous period - [%d] - [%d]", balance_step,
                    gain_step, tax_free_step);
    } else {
      std::snprintf(text, sizeof text, "Remaining Balance = [%d] for previous period - [%d]", balance_step,
                    tax_free_step);
    }
    note(balance_step, text);
  };
  // The words on deferred interest under an unnumbered table.
  const bool deferral_note = notes && deferral && !numbered;
  const auto write_deferral_note = [&] {
    line(".br");
    line("When Interest Income exceeds Payment Amount for a period, ");
    line("the excess is shown as Deferred Interest. Accumulated Deferred Interest ");
    line("is distributed in subsequent years when Payment Amount exceeds Interest Income.");
    line(".br");
  };
  // Under a numbered table its formula notes, under an unnumbered one the
  // words on deferred interest; the lines a further page of the sheet holds.
  double notes_travel = 0;
  if (numbered && !in_narrative) {
    notes_travel = pen_travel([&] { formula_notes(false); });
  } else if (deferral_note && !in_narrative) {
    notes_travel = pen_travel([&] {
      begin_text_block(0, left, width, 0, 0);
      write_deferral_note();
      end_text_block();
    });
  }
  const int further = !in_narrative ? sheet_further_page_lines() : 0;
  const int notes_lines = static_cast<int>(std::lround(notes_travel / std::max(1.0, line_height)));
  // Lines taking `travel` from the pen stand on this page: the last one's
  // pen is still inside it (the advance under it needs no room).
  const auto fits = [](double travel) { return lines_free_below(pos_y + travel - 1.9 * line_height) >= 1; };

  // The title and the heads stand on the page of the table's first rows.
  const int together = (headers ? 2 : 0) + static_cast<int>(heads.size()) + 2 + std::min(T, 2);
  if (in_narrative) {
    line(".SAMEPAGE " + std::to_string(together));
  } else {
    check_lines_fit(together);
    begin_text_block(0, left, width, 0, 0);
  }
  font.emplace(share);
  line(".BOLD");
  if (headers) {
    line("PAYMENTS AND TAXATION:");
    line(".br");
    line(".br");
  }
  std::string columns = ".STARTCOL";
  for (const int c : widths) columns += " " + std::to_string(c);
  line(columns);
  if (numbered) {
    sheet_steps.gain_column = static_cast<std::int16_t>(gain_step);
    calc_step = static_cast<std::int16_t>(step);
  }
  for (const auto& texts : heads) row(texts);
  line(".NOBOLD");
  line(".br");
  // Rows that run onto a further page stand under the heads again (a
  // narrative's block counts its own lines).
  std::optional<ContinuedHeads> continued;
  if (!in_narrative)
    continued.emplace(
        [&] {
          set_font_bold(heads_scale);
          for (const auto& texts : heads) {
            move_to_column(left);
            write_right_row(texts, widths);
            advance_lines(1);
          }
          advance_lines(1);
        },
        true);
  // A further page carries three rows or more with the total (the rest of a
  // shorter table), and the notes where a page holds them with those rows;
  // where it holds them with two rows only, it carries two, the total
  // making a third, the formula notes closed up under the total if need be
  // (notes on a page of their own are parted from the table they explain).
  // The page before keeps two rows at least.
  // The heads and the blank line under them, the rows, the blank line and
  // the total, and the notes, the last of them standing on the page.
  const auto continued_lines = [&](std::size_t carry, bool closed_up) {
    return static_cast<int>(heads.size() + 1 + carry + 2) + notes_lines - (closed_up ? 1 : 0);
  };
  const bool notes_shut_up =
      numbered && notes_lines > 0 && continued_lines(2, false) > further + 1 && continued_lines(2, true) <= further + 1;
  const std::size_t carried =
      notes_lines > 0 && continued_lines(3, false) > further + 1 && continued_lines(2, notes_shut_up) <= further + 1
          ? 2
          : 3;
  // Where the rows before those carried and the carried ones with the total
  // and the notes take a page each, the page between holds three rows at
  // least: the page that cannot hold them with the rows before ends early.
  constexpr std::size_t between = 3;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!in_narrative && r >= 2 && r + carried + between == rows.size() &&
        continued_lines(carried + between, notes_shut_up) > further + 1 && !fits(between * line_height))
      break_before_next_text();
    if (!in_narrative && r >= 2 && r + carried == rows.size()) {
      const double rows_total = static_cast<double>(carried + 2) * line_height;
      const bool notes_along = notes_lines > 0 && continued_lines(carried, notes_shut_up) <= further + 1;
      const double notes_room = notes_travel - (notes_shut_up ? line_height : 0);
      if (!fits(rows_total + (notes_along ? notes_room : 0)) && (notes_along || !fits(rows_total)))
        break_before_next_text();
    }
    // The last row goes with the total.
    if (!in_narrative && r + 1 == rows.size() && r > 0 && !fits(3 * line_height)) break_before_next_text();
    row(rows[r]);
  }
  continued.reset();
  line(".br");
  line(".BOLD");
  row(totals);
  line(".NOBOLD");
  line(".ENDCOL");
  font.reset();
  if (deferral_note) write_deferral_note();
  if (in_narrative) return;
  end_text_block();
  if (!numbered) return;

  // The formula notes go whole to the next page rather than part there,
  // unless closed up under the total they stand on this one.
  const bool close_up = notes_shut_up && !fits(notes_travel) && fits(notes_travel - line_height);
  if (!close_up && !fits(notes_travel) && notes_lines <= further + 1) break_before_next_text();
  formula_notes(close_up);
}

int installment_schedule_keyword(const char* keyword, int slot) {
  if (keyword == nullptr) return 0;
  static const struct {
    const char* name;
    int headers, notes;
  } variants[] = {{"SCHEDINSTALLMENTS", 1, 1},
                  {"SCHEDINSTALLMENTS_NONOTES", 1, 0},
                  {"SCHEDINSTALLMENTS_NOHEADERS", 0, 1},
                  {"SCHEDINSTALLMENTS_NOHEADERS_NONOTES", 0, 0}};
  for (const auto& v : variants)
    if (std::strcmp(keyword, v.name) == 0) {
      format_installment_schedule(slot, v.headers, v.notes, 1, 0, 0, get_text_left_margin(), get_text_width());
      return 1;
    }
  return 0;
}
