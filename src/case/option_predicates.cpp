#include "case/option_predicates.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "case/case_records.h"
#include "config/config.h"
#include "shell/dates.h"

namespace {
bool valid_slot(int slot) { return slot >= 0 && slot < MAX_OPTIONS; }

char letter_of(int slot) { return valid_slot(slot) ? optlist->optchar[slot] : '\0'; }

std::int16_t slot_letter_in(int slot, std::string_view letters) {
  return valid_slot(slot) && letter_in(optlist->optchar[slot], letters) ? 1 : 0;
}

// Slots in use, bounded by the arrays whatever the count says.
int options_in_use() {
  int n = optlist->num_options;
  return n < 0 ? 0 : n > MAX_OPTIONS ? MAX_OPTIONS : n;
}

bool any_option_in(std::string_view letters) {
  for (int i = 0; i < options_in_use(); ++i)
    if (letter_in(optlist->optchar[i], letters)) return true;
  return false;
}
}  // namespace

std::int16_t option_is_charitable(int slot) {
  return valid_slot(slot) && letter_of(slot) != 'k' && letter_of(slot) != 's' ? 1 : 0;
}
std::int16_t option_pays_fixed_annuity(int slot) { return slot_letter_in(slot, "acdefghl"); }
std::int16_t option_is_gift_annuity(int slot) { return slot_letter_in(slot, gift_annuity_letters); }
std::int16_t option_is_ga_without_rle(int slot) { return slot_letter_in(slot, gift_annuity_without_rle_letters); }
std::int16_t option_is_deferred_annuity(int slot) { return slot_letter_in(slot, "cdef"); }
std::int16_t option_is_immediate_annuity(int slot) { return slot_letter_in(slot, "gh"); }
std::int16_t option_is_dga(int slot) { return slot_letter_in(slot, "de"); }
std::int16_t option_is_rle_annuity(int slot) { return slot_letter_in(slot, rle_annuity_letters); }
std::int16_t option_is_remainder_trust(int slot) { return slot_letter_in(slot, remainder_trust_letters); }
std::int16_t option_is_dga_or_ga(int slot) { return slot_letter_in(slot, "dg"); }
std::int16_t option_is_dga_only(int slot) { return slot_letter_in(slot, "d"); }

std::int16_t option_excludes_gift_annuity(const char* letters, int i) { return letter_in(letters[i], "defgh") ? 0 : 1; }
std::int16_t option_excludes_annuity_or_pif(const char* letters, int i) {
  return letter_in(letters[i], "defghpx") ? 0 : 1;
}

std::int16_t case_has_split_interest_option() { return any_option_in("acdefghlprtux") ? 1 : 0; }
std::int16_t case_has_no_charitable_option() {
  for (int i = 0; i < options_in_use(); ++i)
    if (option_is_charitable(i)) return 0;
  return 1;
}
std::int16_t case_has_flexible_annuity() { return any_option_in("f") ? 1 : 0; }
std::int16_t case_has_fixed_start_annuity() { return any_option_in(fixed_start_annuity_letters) ? 1 : 0; }

std::int16_t summary_of_benefits_selected() {
  int program = totlist->prog_num;
  if (program < 0 || program >= NUM_PROGRAMS) return 0;
  int count = totlist->num_charts[program];
  if (count > 20) count = 20;
  for (int i = 0; i < count; ++i)
    if (totlist->chart_format[program][i] == 0) return 1;
  return 0;
}

const char* flex_start_date_text(int slot, int year) {
  static char buffer[40];
  if (!valid_slot(slot)) {
    buffer[0] = '\0';
    return buffer;
  }
  int month = flexlist->start_month[slot];
  int day = flexlist->start_day[slot];
  int length =
      month >= 0 && month <= 12 ? days_in_month(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month)) : 0;
  if (day > length) day = length;
  std::snprintf(buffer, sizeof buffer, "%d/%d/%d", month, day, year);
  return buffer;
}

std::int16_t flex_year_offset(int slot) {
  if (!valid_slot(slot)) return 0;
  return static_cast<std::int16_t>(flexlist->age_base[slot] - flexlist->first_start[slot]);
}

const char* cost_basis_caption(int slot) {
  int kind = valid_slot(slot) ? new62list->property_type[slot] : 0;
  if (kind == 2) return "Cost Basis of Short Term Gain Property";
  if (kind == 3) return "Cost Basis of Ordinary Income Property";
  return "Cost Basis of Property";
}

void build_pooled_fund_names(pifentry_t& fund) {
  std::string first(fund.name_1, strnlen(fund.name_1, sizeof fund.name_1));
  std::string second(fund.name_2, strnlen(fund.name_2, sizeof fund.name_2));
  std::string display = first + (!first.empty() && !second.empty() ? " " : "") + second;
  std::snprintf(fund.display_name, sizeof fund.display_name, "%s", display.c_str());
  std::snprintf(fund.short_name, sizeof fund.short_name, "%c PIF", fund.letter);
}

void build_pooled_fund_names(int fund) {
  if (fund >= 0 && static_cast<std::size_t>(fund) < pifentry.size()) build_pooled_fund_names(pifentry[fund]);
}
