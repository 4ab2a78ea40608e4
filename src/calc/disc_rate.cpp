#include "calc/disc_rate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/annuity_tax.h"
#include "calc/deduction.h"
#include "calc/factors.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

constexpr const char* month_names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
char label_buffers[3][80];
char rate_buffers[3][80];
char period_buffers[MAX_OPTIONS][3][3][40];
optlist_record* rate_copy = nullptr;

// Into a 40-character period buffer, cut short rather than overrun.
void years_text(char* buffer, const char* format, double years) {
  char number[40];
  format_number(years, number, 0, -1, 0);
  char text[96];
  std::snprintf(text, sizeof text, format, number);
  const std::size_t n = std::min<std::size_t>(std::strlen(text), 39);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

}  // namespace

std::int16_t annuity_factor_at_most_10pct(int i, double factor) {
  if (!option_is_gift_annuity(i)) return 0;
  if (option_is_rle_annuity(i)) return new70list->rle_ga_factor[i] <= 0.1 ? 1 : 0;
  return factor <= 0.1 ? 1 : 0;
}

std::int16_t annuity_deduction_at_most_10pct(int i) {
  if (i < 0 || i >= MAX_OPTIONS) return 0;
  return annuity_factor_at_most_10pct(i, optlist->charity_frac[i]);
}

void option_payment_breakdown(const optlist_record* record, int i, std::int16_t mode, payment_breakdown* out,
                              char* texts[3], std::int16_t* presence) {
  const double principal = new60list->principal[i];
  const double f = record->charity_frac[i];
  const char letter = record->optchar[i];
  const double rate = record->eff_rate[i];
  *out = {};
  for (int t = 0; t < 3; ++t) texts[t][0] = '\0';

  out->deduction = deduction_fraction(f, record, i, mode) * principal;
  // The record's own fraction: under the other rates it is the working
  // copy's, not the case's.
  out->ten_percent = annuity_factor_at_most_10pct(i, f);
  if (out->ten_percent) presence[dp_ten_percent] = 1;

  if (letter == 'c')
    out->payment = principal * record->commute_amt[i];
  else if (letter == 'e' || letter == 'h')
    out->payment = to_cents(principal * new70list->rle_ga_base[i]) * rate / 100.0;
  else if (letter_in(letter, no_payout_letters))
    out->payment = 0.0;
  else
    out->payment = rate / 100.0 * principal;

  if (letter < 'c' || letter > 'h') return;

  const char* label = nullptr;
  double annuity = 0.0, per_period = 0.0, first = 0.0;
  calc_annuity_payments(record, i, principal, 0.0, &label, &annuity, &per_period, &first);
  const double exclusion = exclusion_ratio(record, i);
  double ordinary = to_cents((1.0 - exclusion) * annuity);
  if (letter == 'c' && (1.0 - f) * principal < annuity) ordinary = annuity - (1.0 - f) * principal;
  const double gain_per_year = to_cents(record->gain_per_year[i]);
  if (new60list->cost_basis[i] > 0.0) presence[dp_basis] = 1;

  const bool commuted = letter == 'c';
  // Without an expected return multiple (one the program does not carry)
  // there is no tax-free part and no period to show for it.
  const bool multiple_known = record->exp_return[i] > 0;
  if (!record->cap_flag[i] && multiple_known) {
    if (!commuted || std::fabs(record->term_pay[i] - record->exp_return[i]) > 0.001) {
      presence[dp_tax_free_note] = 1;
      out->note_flag = 1;
    }
    presence[dp_tax_free] = 1;
    out->tax_free = annuity - ordinary - gain_per_year;
    double years = exclusion == 1.0 && !commuted && rate != 0.0 ? (1.0 - f) / (rate / 100.0) : record->exp_return[i];
    // A gain reported over fewer years (the donor's own life of two) leaves
    // this tax-free amount for those years only: the gain's part of each
    // payment is tax-free after them.
    if (gain_per_year > 0.0 && record->gain_years[i] + 0.05 < years) years = record->gain_years[i];
    years_text(texts[0], "(for %s yrs)", years);
  }

  double gain = 0.0;
  if (gain_per_year > 0.0) {
    const bool gain_note = !commuted || std::fabs(record->term_pay[i] - record->gain_years[i]) > 0.001;
    if (long_term_gain_share(i) > 0.0) {
      if (gain_note) presence[dp_gain_note] = 1;
      presence[dp_gain] = 1;
    }
    gain = gain_per_year;
    years_text(texts[1], "(for %s yrs)", record->gain_years[i]);
    years_text(texts[2], "(over %s yrs)", record->gain_years[i]);
    if (gain_note) out->note_flag = 1;
  }
  if (record->prop_type[i] == 1) std::snprintf(texts[2], 40, "(in %d)", totlist->giftyear);

  presence[dp_ordinary] = 1;
  if (short_term_gain_share(i) > 0.0) {
    ordinary += short_term_gain_part(gain, i);
    gain = long_term_gain_part(gain, i);
  }
  out->ordinary = ordinary;
  out->gain = gain;
  if (record->gain_total[i] > 0.0) {
    presence[dp_reportable_gain] = 1;
    out->reportable_gain = record->gain_total[i];
    if (record->prop_type[i] == 1) presence[dp_gain_in_gift_year] = 1;
  }
}

void disc_rate_note(int i) {
  const std::int16_t count = irs_rate_count();
  // Three months are needed to compare; the table starts with more, a
  // shorter one is left uncompared.
  if (i < 0 || i >= MAX_OPTIONS || count < 3 || irs_rate_table == nullptr || disc_rate_compare == nullptr) return;
  int start = totlist->life_off < 0 ? 0 : totlist->life_off;
  for (auto& flags : disc_rate_compare->presence) flags[i] = 0;
  // Only the gift month and the two before it may be compared: never the
  // table's last months in their place.
  if (start > count - 3) return;
  rate_copy = static_cast<optlist_record*>(get_memory(1, sizeof(optlist_record)));
  const double saved_rate = totlist->irs_rate;
  const double saved_factor = new70list->rle_ga_factor[i];
  const double saved_base = new70list->rle_ga_base[i];

  std::int16_t presence[DISC_RATE_PRESENCE] = {};

  int failures = 0;
  for (int j = 0; j < 3; ++j) {
    std::memcpy(static_cast<void*>(rate_copy), optlist, sizeof(optlist_record));
    totlist->irs_rate = irs_rate_table[start + j];
    // The rate-dependent part of the option's set-up, on the copy.
    set_annuity_payment_factors(rate_copy, option_is_deferred_annuity(i), i);
    compute_life_factors(agelist, rate_copy, i, 0);

    const int month = start + j + irs_first_entry_month;
    std::snprintf(label_buffers[j], sizeof label_buffers[j], "%s %d", month_names[month % 12], month / 12 + 1980);
    std::snprintf(rate_buffers[j], sizeof rate_buffers[j], "%.1f%%", totlist->irs_rate * 100.0);
    disc_rate_compare->label[i][j] = label_buffers[j];
    disc_rate_compare->caption[i][j] = "IRS Discount Rate";
    disc_rate_compare->rate_text[i][j] = rate_buffers[j];
    char* texts[3] = {period_buffers[i][j][0], period_buffers[i][j][1], period_buffers[i][j][2]};
    disc_rate_compare->tax_free_period[i][j] = texts[0];
    disc_rate_compare->gain_period[i][j] = texts[1];
    disc_rate_compare->gain_spread[i][j] = texts[2];

    payment_breakdown figures{};
    option_payment_breakdown(rate_copy, i, 0, &figures, texts, presence);
    disc_rate_compare->deduction[i][j] = figures.deduction;
    disc_rate_compare->payment[i][j] = figures.payment;
    disc_rate_compare->reportable_gain[i][j] = figures.reportable_gain;
    disc_rate_compare->tax_free[i][j] = figures.tax_free;
    disc_rate_compare->gain[i][j] = figures.gain;
    disc_rate_compare->ordinary[i][j] = figures.ordinary;
    disc_rate_compare->note_flag[i][j] = figures.note_flag;
    disc_rate_compare->ten_percent[i][j] = figures.ten_percent;
    if (totlist->irs_rate != saved_rate && figures.ten_percent) ++failures;
  }
  for (int p = 0; p < DISC_RATE_PRESENCE; ++p) disc_rate_compare->presence[p][i] = presence[p];

  const int selected = 2 - totlist->life_dorate;
  if (selected >= 0 && selected <= 2 && !disc_rate_compare->ten_percent[i][selected] && failures > 0) {
    // Named as the engine's other qualification warnings name an option: by
    // its full name.
    const char* name = optlist->long_name[i];
    std::string text = (name ? name : "") + std::string(" (option ") + std::to_string(i + 1) + ") ";
    text += "qualifies using the selected IRS discount rate, but does not qualify using ";
    if (failures == 1) text += "one of ";
    text += "the other two available IRS discount rates because the charitable portion of the gift is 10% or less "
            "of the principal donated.";
    report_message(text, MSG_WARNING);
  }

  totlist->irs_rate = saved_rate;
  new70list->rle_ga_factor[i] = saved_factor;
  new70list->rle_ga_base[i] = saved_base;
  free_and_null(&rate_copy);
}
