#include "screens/input_reset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "calc/compute.h"
#include "calc/mortality.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/gar_table.h"
#include "config/gift_date.h"
#include "forms/entry_fields.h"
#include "screens/annuity_follow_up.h"
#include "screens/annuity_payment_dates.h"
#include "screens/annuity_start.h"
#include "screens/bargain_sale.h"
#include "screens/flexible_annuity.h"
#include "screens/option_defaults.h"
#include "screens/screen_hooks.h"
#include "screens/status_texts.h"
#include "shell/dates.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"

bool gift_year_changed = false;
bool force_rate_reset = false;
bool projection_end_changed = false;
bool property_changed = false;
std::int16_t principal_changed[9] = {};

namespace {

// The note's lines in the order they are listed; each at most once.
enum note_line : int {
  NOTE_PROJECTION_END,
  NOTE_YEARS_TO_DEATH,
  NOTE_BUILDUP,
  NOTE_BUILDINGS,
  NOTE_INSTALLMENT_DATES,
  NOTE_SALE_BOTH,
  NOTE_SALE_INSTALLMENTS,
  NOTE_SALE_PRICE,
  NOTE_ANNUITY_RATE,
  NOTE_PARTIAL_PAYMENTS,
  NOTE_DEFERRED,
  NOTE_FLEXIBLE,
  NOTE_COMMUTED,
  NOTE_TRUST_ANNUITY,
  NOTE_LEAD_ANNUITY,
  NOTE_PROPERTY_ANSWERS,
  NOTE_LINES
};
const char* const note_texts[NOTE_LINES] = {
    "  Year Projection Ends",
    "  Estimated Years to Death",
    "  Build-up Principal Additions",
    "  RLE Values for Building(s)",
    "  Bargain Sale Installment Payment Dates",
    "  Bargain Sale Price and Installment Payments",
    "  Bargain Sale Installment Payments",
    "  Bargain Sale Price Information",
    "  Gift Annuity Payout Rate Information",
    "  Gift Annuity Partial Payments",
    "  Deferred Gift Annuity Payout Rate and Start Information",
    "  Flexible Gift Annuity Payout Rate, Start, and Range Information",
    "  Commuted Payment Gift Annuity Payout Rate and Start Information",
    "  Remainder Trust Annuity Payout",
    "  Lead Trust Annuity Payout",
    "  Narrative Answers Describing the Property (asked again)",
};

std::vector<std::string> reset_note;

constexpr double rate_tolerance = 0.00005;

bool projection() { return totlist->prog_num == PROGRAM_LIFE_INCOME; }
int option_count() { return std::clamp<int>(optlist->num_options, 0, MAX_OPTIONS); }
bool buildup_slot(int i) { return bldlist->complex_bldup && i < MAX_PLANS; }

void set_rate_label(int i) {
  std::snprintf(new70list->rate_text[i], sizeof new70list->rate_text[i], "%s", rate_table_label().c_str());
}

// The table's rate for the lives' ages moved n years on.
double table_rate_at(const std::int16_t* ages, int n) {
  std::int16_t moved[MAX_LIVES] = {};
  for (int k = 0; k < lives_in_case(agelist); ++k) moved[k] = static_cast<std::int16_t>(ages[k] + n);
  return gar_rate_for_ages(agelist->num_lives, moved);
}

// --- the pass, step by step ---

void reset_projection_end(bool* listed) {
  if (!agelist->new_ages && !gift_year_changed) return;
  agelist_record& a = *agelist;
  const int term_years = static_cast<int>(a.term_length);
  int n = a.life_exp;
  switch (a.fixed_term) {
    case 1: n = std::max<int>(a.life_exp, term_years); break;
    case 2: n = std::min<int>(a.life_exp, term_years); break;
    case 3: {
      const double joint = life_expectancy_averaged(a.term_life, a.ages, bldlist->yr);
      a.life_term = static_cast<std::int16_t>(joint + a.term_length);
      a.life_exp = std::min(a.life_exp, a.life_term);
      n = a.life_exp;
      break;
    }
    default: break;
  }
  bldlist->endyr = static_cast<std::int16_t>(std::clamp(bldlist->yr + n, bldlist->yr + 1, bldlist->yr + 75));
  if (projection()) listed[NOTE_PROJECTION_END] = true;
}

void compact_buildup_additions(bool* listed) {
  if (!(agelist->new_ages || gift_year_changed || projection_end_changed) || !bldlist->complex_bldup) return;
  const int old_count = bldlist->count;
  bldlist->count = 0;
  totlist->principal = 0;
  const int years = std::min(bldlist->endyr - bldlist->yr, MAX_YEARS);
  for (int j = 0; j < years; ++j) {
    if (bldlist->principal[j] == 0) continue;
    totlist->principal += bldlist->principal[j];
    bldlist->princ_pos[j] = bldlist->count;
    ++bldlist->count;
  }
  for (int j = std::max(years, 0); j < MAX_YEARS; ++j) bldlist->principal[j] = 0;
  bldlist->complex_bldup = bldlist->count >= 2 ? 1 : 0;
  if (bldlist->count != old_count) {
    listed[NOTE_BUILDUP] = true;
    mark_principal_changed(1, 1);
    totlist->cost_basis = totlist->principal * totlist->cost_perc;
    refresh_principal_status();
  }
}

void reset_buildings(int i, bool* listed) {
  if (!principal_changed[i]) return;
  if (optlist->depreciable_value[i] == 0) optlist->useful_life[i] = totlist->useful_life;
  optlist->depreciable_value[i] = round_decimal(new60list->principal[i] * 2 / 3, 0, 1);
  optlist->salvage_value[i] = round_decimal(optlist->depreciable_value[i] * 0.25, 0, 1);
  listed[NOTE_BUILDINGS] = true;
}

// Bargain sale prices; the installment dates follow a new gift date.
void reset_bargain_sale(int i, bool* with_installments, bool* without, bool* dates_changed) {
  const int n = new70list->num_installments[i];
  if (principal_changed[i]) {
    optlist->sales_price[i] = round_decimal(new60list->principal[i] * 0.5, -2, 1);
    optlist->mort_debt[i] = 0;
    if (n >= 2) {
      // Spread to the cent, as the installment list does, so the payments add up to the price.
      if (double* payments = ibs70list->installment_payments[i])
        spread_installments(payments, n, optlist->sales_price[i]);
      *with_installments = true;
    } else {
      *without = true;
    }
  }
  if (totlist->new_year && n >= 2 && screen_hooks().rederive_installment_dates) {
    char kept[sizeof new70list->first_installment_date[0]];
    std::memcpy(kept, new70list->first_installment_date[i], sizeof kept);
    screen_hooks().rederive_installment_dates(i);
    if (std::memcmp(kept, new70list->first_installment_date[i], sizeof kept) != 0) *dates_changed = true;
  }
}

bool rates_follow_inputs() {
  return agelist->new_ages || totlist->new_year || force_rate_reset ||
         (totlist->new_principal && bldlist->complex_bldup);
}

void reset_immediate_annuity(int i, bool* listed) {
  if (agelist->new_ages || force_rate_reset || (totlist->new_year && agelist->isbirth) ||
      (totlist->new_principal && bldlist->complex_bldup)) {
    if (buildup_slot(i))
      for_each_addition([i](int j, int r) {
        bldlist->annuity[i][r] = table_rate_at(agelist->ages, j);
        return true;
      });
    optlist->interest[i] = gar_rate_for_ages(agelist->num_lives, agelist->ages);
    set_rate_label(i);
    new70list->rate_reduced[i] = rate_table_offers(agelist->num_lives) ? 1 : 0;
    listed[NOTE_ANNUITY_RATE] = true;
  }
  if (optlist->dollar_flag[i] && principal_changed[i]) listed[NOTE_ANNUITY_RATE] = true;
  if (totlist->new_year || totlist->new_credit) {
    check_annuity_dates(i);
    if (totlist->pay_flag) listed[NOTE_PARTIAL_PAYMENTS] = true;
  }
}

void reset_deferred_annuity(int i, char letter, bool* listed) {
  const note_line line = letter == 'c' ? NOTE_COMMUTED : letter == 'f' ? NOTE_FLEXIBLE : NOTE_DEFERRED;
  if (rates_follow_inputs()) {
    if (letter != 'c' && optlist->commute_flag[i]) optlist->recalc[i] = 1;
    if (reset_annuity_start_info(i, 1, 0)) refresh_option_annuity_rate(i, 1);
    listed[line] = true;
  }
  if (principal_changed[i]) {
    if (optlist->dollar_flag[i]) listed[line] = true;
    if (letter == 'f')
      for (int k = 0; k < 76; ++k)
        if (flexlist->start_flag[i][k]) listed[line] = true;
    if (letter == 'c' && optlist->commute_flag[i]) listed[line] = true;
  }
  if (totlist->new_credit) {
    check_annuity_dates(i);
    if (totlist->pay_flag) listed[NOTE_PARTIAL_PAYMENTS] = true;
  }
}

// A letter, agreement or receipt must not describe a property the case no
// longer gives: the answers that describe it are emptied, so that the
// narratives fall back on the case's own amount until they are answered again.
void empty_property_answers(bool* listed) {
  if (!property_changed || narrlist == nullptr) return;
  for (int n : property_answer_blocks) {
    char** lines = narrlist->text_add[n];
    if (lines == nullptr || lines[0] == nullptr) continue;
    free_string_list(&lines);
    narrlist->text_add[n] = static_cast<char**>(get_memory(1, sizeof(char*)));
    listed[NOTE_PROPERTY_ANSWERS] = true;
  }
}

// --- saved rates ---

bool immediate_rate_differs(int i) {
  bool differs = false;
  if (buildup_slot(i))
    for_each_addition([&](int j, int r) {
      differs = std::fabs(bldlist->annuity[i][r] - table_rate_at(agelist->ages, j)) > rate_tolerance;
      return !differs;
    });
  return differs ||
         std::fabs(optlist->interest[i] - gar_rate_for_ages(agelist->num_lives, agelist->ages)) > rate_tolerance;
}

bool deferred_rate_differs(int i) {
  refresh_option_annuity_rate(i, 0);
  const auto grown = [](double rate, double years) { return gar_deferral_factor(1, rate, years, 1); };
  if (optlist->optchar[i] == 'f') {
    const int offset = flex_year_offset(i);
    const int last = std::min(flexlist->last_start[i] - flexlist->first_start[i], 75);
    // A start year's rate is stored as the table gives it for that year's
    // ages, before any growth over its deferral: compared as it is stored.
    for (int k = 0; k <= last; ++k)
      if (std::fabs(flexlist->start_rate[i][k] - table_rate_at(optlist->ages_cga[i], k - offset)) > rate_tolerance)
        return true;
    return false;
  }
  bool differs = false;
  if (buildup_slot(i))
    for_each_addition([&](int j, int r) {
      if (!check_addition_start(i, j, 0)) {
        differs = true;
        return false;
      }
      const double table = grown(gar_rate_for_ages(agelist->num_lives, optlist->ages_cga[i]),
                                 option_work->addition_deferral_years[i][r]);
      differs = std::fabs(bldlist->annuity[i][r] - table) > rate_tolerance;
      return !differs;
    });
  if (differs) return true;
  const double table =
      grown(gar_rate_for_ages(agelist->num_lives, optlist->ages_cga[i]), option_work->deferral_years[i]);
  return std::fabs(optlist->interest[i] - table) > rate_tolerance;
}

// The saved rate is kept as entered: recalculation off, so it is not grown
// over the deferral a second time.
void preserve_saved_rate(int i) {
  optlist->recalc[i] = 0;
  // A flexible annuity's start-year rates are kept as they were entered.
  if (optlist->optchar[i] != 'f') optlist->orig_interest[i] = optlist->interest[i];
  if (buildup_slot(i))
    for_each_addition([i](int, int r) {
      bldlist->orig_annuity[i][r] = bldlist->annuity[i][r];
      return true;
    });
}

std::int16_t report(const std::string& text, unsigned flags) {
  report_message(text, flags);
  return 1;
}

}  // namespace

const std::vector<std::string>& last_reset_note() { return reset_note; }

void mark_principal_changed(int value, int all, int slot) {
  totlist->new_principal = static_cast<std::int16_t>(value);
  if (value != 0)
    property_changed = true;
  else if (all)
    property_changed = false;
  if (all)
    std::fill(std::begin(principal_changed), std::end(principal_changed), static_cast<std::int16_t>(value));
  else if (slot >= 0 && slot < MAX_OPTIONS)
    principal_changed[slot] = static_cast<std::int16_t>(value);
}

void mark_property_changed() { property_changed = true; }

void forget_marked_changes() {
  gift_year_changed = force_rate_reset = projection_end_changed = false;
  std::fill(std::begin(principal_changed), std::end(principal_changed), std::int16_t{0});
  property_changed = false;
}

void reset_changed_values(int show_note) {
  const ScreenHooks& hooks = screen_hooks();
  const bool waiting = hooks.wait_cursor_shown && hooks.wait_cursor_shown();
  if (hooks.show_wait_cursor) hooks.show_wait_cursor(1);
  bool listed[NOTE_LINES] = {};
  if (totlist->new_year) refresh_lives_status();
  reset_projection_end(listed);
  if (agelist->new_ages) {
    estimate_years_to_death();
    update_gift_date_line();
    if (projection() && totlist->estate_flag) listed[NOTE_YEARS_TO_DEATH] = true;
  }
  compact_buildup_additions(listed);
  if (agelist->new_ages || (projection() && bldlist->complex_bldup && totlist->new_principal))
    normalize_gift_options(0, 0, 0);
  bool sale_with = false, sale_without = false, dates_changed = false;
  for (int i = 0; i < option_count(); ++i) {
    const char letter = optlist->optchar[i];
    if (letter_in(letter, retained_life_estate_letters)) reset_buildings(i, listed);
    switch (letter) {
      case 'b': reset_bargain_sale(i, &sale_with, &sale_without, &dates_changed); break;
      case 'g':
      case 'h': reset_immediate_annuity(i, listed); break;
      case 'c':
      case 'd':
      case 'e':
      case 'f': reset_deferred_annuity(i, letter, listed); break;
      case 'a':
        if (optlist->dollar_flag[i] && principal_changed[i]) listed[NOTE_TRUST_ANNUITY] = true;
        break;
      case 'l':
        if (optlist->dollar_flag[i] && principal_changed[i]) listed[NOTE_LEAD_ANNUITY] = true;
        break;
      default: break;
    }
  }
  if (dates_changed)
    listed[NOTE_INSTALLMENT_DATES] = true;
  else if (sale_with && sale_without)
    listed[NOTE_SALE_BOTH] = true;
  else if (sale_with)
    listed[NOTE_SALE_INSTALLMENTS] = true;
  else if (sale_without)
    listed[NOTE_SALE_PRICE] = true;
  empty_property_answers(listed);
  if (listed[NOTE_ANNUITY_RATE] || listed[NOTE_DEFERRED] || listed[NOTE_FLEXIBLE] || listed[NOTE_COMMUTED])
    refresh_options_status();
  agelist->new_ages = 0;
  totlist->new_year = 0;
  totlist->new_credit = 0;
  force_rate_reset = false;
  projection_end_changed = false;
  // Consumed here like the others: left set, a later pass would move the
  // projection's end again for a gift year that has not changed since.
  gift_year_changed = false;
  mark_principal_changed(0, 1);
  reset_note.assign(1, "Values Reset to Reflect Input Changes:");
  for (int k = 0; k < NOTE_LINES; ++k)
    if (listed[k]) reset_note.push_back(note_texts[k]);
  if (show_note == 1 && reset_note.size() > 1) show_message_window(reset_note, 0);
  if (show_note == 1 && dates_changed)
    report_message("Please review whether bargain sale installment loan interest rate remains appropriate after "
                   "change to first installment payment date.",
                   0);
  if (!waiting && hooks.show_wait_cursor) hooks.show_wait_cursor(0);
}

void force_reset_changed_values(int show_note) {
  force_rate_reset = true;
  reset_changed_values(show_note);
}

void check_saved_annuity_rates(int deferred_done, int show_note) {
  // Without a rate table there is no recommended rate to compare with; the
  // saved rates stand as they are.
  if (!current_gar.loaded) return;
  bool turned_off = false, preserved = false;
  for (int i = 0; i < option_count(); ++i) {
    const char letter = optlist->optchar[i];
    // Without a rate for these lives the table recommends nothing: a saved
    // rate is the user's own.
    if (letter >= 'c' && letter <= 'h' && !rate_table_offers(agelist->num_lives)) {
      new70list->rate_reduced[i] = 0;
      continue;
    }
    if (letter == 'g' || letter == 'h') {
      const bool differs = immediate_rate_differs(i);
      if (differs) preserved = true;
      new70list->rate_reduced[i] = differs ? 0 : 1;
      set_rate_label(i);
      continue;
    }
    const bool tested = letter == 'd' || letter == 'e' || letter == 'f' || (letter == 'c' && !optlist->commute_flag[i]);
    if (deferred_done || !tested) continue;
    const bool differs = deferred_rate_differs(i);
    if (differs && optlist->recalc[i]) {
      preserve_saved_rate(i);
      turned_off = true;
    } else if (differs) {
      preserved = true;
    }
    new70list->rate_reduced[i] = differs ? 0 : 1;
    set_rate_label(i);
  }
  if (show_note != 1 || (!turned_off && !preserved)) return;
  char gift[16] = {};
  std::memcpy(gift, agelist->gift_date, std::min(sizeof gift - 1, sizeof agelist->gift_date));
  std::string text = std::string("Note: Saved gift annuity rate for ") + gift +
                     " gift differs from rate recommended by " + rate_table_label() +
                     ", your current rate table setting. ";
  text += turned_off ? "(Saved rate has been preserved with recalculation set to No to avoid double recalculation.)"
                     : "(Saved rate has been preserved.)";
  report_message(text, 0);
}

// --- consistency checks ---

std::int16_t check_term_end_date(unsigned flags) {
  if (!agelist->fixed_term || !agelist->fixdate) return 0;
  const bool before = totlist->termyear < totlist->giftyear ||
                      (totlist->termyear == totlist->giftyear &&
                       day_of_year(totlist->termyear, totlist->termmonth, totlist->termday) <
                           day_of_year(totlist->giftyear, totlist->giftmonth, totlist->giftday));
  if (before) {
    char text[120];
    std::snprintf(text, sizeof text, "Date of gift of %d/%d/%d must come before fixed term end date of %d/%d/%d.",
                  totlist->giftmonth, totlist->giftday, totlist->giftyear, totlist->termmonth, totlist->termday,
                  totlist->termyear);
    return report(text, flags);
  }
  agelist->term_length = years_between_dates(totlist->giftyear, totlist->giftmonth, totlist->giftday, totlist->termyear,
                                             totlist->termmonth, totlist->termday);
  return 0;
}

std::int16_t recompute_life_ages(unsigned) {
  std::int16_t result = 0;
  char text[120];
  for (int k = 0; k < lives_in_case(agelist); ++k) {
    char* birth = agelist->bdays[k];
    char copy[sizeof agelist->bdays[0] + 1] = {};
    std::memcpy(copy, birth, sizeof agelist->bdays[0]);
    normalize_date_text(copy, 1900);
    std::memcpy(birth, copy, sizeof agelist->bdays[0]);
    calendar_date d;
    if (!read_date_text(birth, d, 1900)) {
      std::snprintf(text, sizeof text, "improper format for birthday of life %d: %s.", k + 1, copy);
      report_message(text, MSG_ERROR);
      agelist->new_ages = 1;
      result = 1;
      continue;
    }
    std::int16_t age = agelist->ages[k];
    if (!age_at_date(&age, d.year, d.month, d.day, totlist->giftyear, totlist->giftmonth, totlist->giftday)) {
      agelist->new_ages = 1;
      result = 1;
      continue;
    }
    if (age < 0) {
      std::snprintf(text, sizeof text, "age of life %d must be 0 or greater.", k + 1);
      report_message(text, MSG_ERROR);
      age = 1;
    } else if (age >= 110) {
      std::snprintf(text, sizeof text, "age must be less than %d.", 110);
      report_message(text, MSG_ERROR);
      age = 109;
    } else {
      if (age != agelist->ages[k]) agelist->new_ages = 1;
      agelist->ages[k] = age;
      continue;
    }
    agelist->ages[k] = age;
    agelist->new_ages = 1;
    result = 1;
  }
  if (agelist->new_ages) refresh_lives_status();
  return result;
}

void principal_shares(double* first, double* second) {
  double p = totlist->principal;
  if (new60list->compare_amounts) {
    const int n = std::clamp<int>(new60list->num_amounts, 0, MAX_OPTIONS);
    for (int i = 0; i < n; ++i) p = i == 0 ? new60list->principal[0] : std::max(p, new60list->principal[i]);
  }
  *first = p;
  *second = 0;
  if (!totlist->estate_flag || bldlist->estate_type != ESTATE_MARRIED_COUPLE) return;
  if (bldlist->source_type == 0) {
    *first = *second = p / 2;
  } else if (bldlist->source_type == 2) {
    *first = 0;
    *second = p;
  }
}

std::int16_t check_estate_assets(unsigned flags) {
  double first = 0, second = 0;
  principal_shares(&first, &second);
  const double first_estate = bldlist->first_estate, second_estate = bldlist->second_estate;
  std::int16_t result = 0;
  if (totlist->estate_flag && bldlist->estate_type != ESTATE_MARRIED_COUPLE) {
    if (first > first_estate)
      result = report("value of donor's assets of " + dollars_text(first_estate) + " is less than principal of " +
                          dollars_text(first) + ".",
                      flags);
  } else if (totlist->estate_flag) {
    const bool first_short = first > first_estate, second_short = second > second_estate;
    if (first_short && second_short)
      result = report("value of spouses' assets (" + dollars_text(first_estate) + ", " + dollars_text(second_estate) +
                          ") is less than principal share (" + dollars_text(first) + ", " + dollars_text(second) + ").",
                      flags);
    else if (first_short)
      result = report("value of first spouse's assets of " + dollars_text(first_estate) +
                          " is less than principal share of " + dollars_text(first) + ".",
                      flags);
    else if (second_short)
      result = report("value of second spouse's assets of " + dollars_text(second_estate) +
                          " is less than principal share of " + dollars_text(second) + ".",
                      flags);
  } else if ((bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD) &&
             first > first_estate) {
    result = report("value of estate of " + dollars_text(first_estate) + " is less than principal of " +
                        dollars_text(first) + ".",
                    flags);
  }
  if (flags == MSG_ERROR && bldlist->plan_type == PLAN_TESTAMENTARY_IRD && new44list->state_death_credit &&
      totlist->giftyear > 2012) {
    new44list->state_death_credit = 0;
    report_message("state death tax (sponge tax) credit does not apply for years after 2012.", MSG_WARNING);
  }
  return result;
}

std::int16_t check_buildup_additions(unsigned flags) {
  if (!projection()) return 0;
  const bool additions = bldlist->complex_bldup != 0, cost = bldlist->used_as == 1;
  if (!additions && !cost) return 0;
  if (totlist->estate_flag && additions) {
    const int years = std::min(bldlist->endyr - bldlist->yr, MAX_YEARS);
    for (int j = 0; j < years; ++j) {
      if (bldlist->principal[j] == 0 || j <= bldlist->first_years) continue;
      char text[80];
      std::snprintf(text, sizeof text, "build-up additions must stop before first estate in %d.",
                    bldlist->yr + bldlist->first_years);
      return report(text, flags);
    }
    return 0;
  }
  const char* why = bldlist->plan_type == PLAN_GIFT_TAX ? "not allowed with gift tax on life income plan."
                    : bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD
                        ? "not allowed with testamentary life income plan."
                        : nullptr;
  if (why == nullptr) return 0;
  bldlist->used_as = 0;
  const char* what = additions && cost ? "build-up and cost of gift " : additions ? "build-up " : "cost of gift ";
  return report(std::string(what) + why, flags);
}

std::int16_t check_principal_to_sell(unsigned flags) {
  if (!projection() || totlist->estate_flag || bldlist->plan_type != PLAN_SELL_AND_GIVE) return 0;
  double reference = totlist->principal;
  if (bldlist->complex_bldup) {
    reference = bldlist->principal[0];
  } else if (new60list->compare_amounts && option_count() > 0) {
    reference = new60list->principal[0];
    for (int i = 1; i < option_count(); ++i) reference = std::min(reference, new60list->principal[i]);
  }
  // A sale amount of 1 or less is a fraction of the principal.
  if (bldlist->sale_amt > 1 && bldlist->sale_amt >= reference)
    return report(dollars_text(bldlist->sale_amt) + " principal to sell must be less than " + dollars_text(reference) +
                      ".",
                  flags);
  if (!new60list->optimize_sale) return 0;
  const char first = option_count() > 0 ? optlist->optchar[0] : '\0';
  if (first == 's' || first == 'k')
    return report("Must choose charitable gift as first option to optimize portion to sell.", flags);
  if (totlist->cost_perc >= 1) return report("Must enter appreciated property to optimize portion to sell.", flags);
  return 0;
}

std::int16_t check_premium_year(unsigned flags, int year_index, int slot) {
  if (slot < 0 || slot >= MAX_PLANS || year_index < 0 || year_index >= MAX_YEARS) return 0;
  const bool one_estate = bldlist->estate_type != ESTATE_MARRIED_COUPLE;
  const int death = bldlist->first_years + (one_estate ? 0 : bldlist->second_years);
  if (!bldlist->insure_flag[slot] || bldlist->insure[slot][year_index] == 0 || year_index <= death) return 0;
  char text[100];
  std::snprintf(text, sizeof text, "insurance premiums continue after death benefit paid at %s estate in %d.",
                one_estate ? "first" : "second", bldlist->yr + death);
  return report(text, flags);
}

std::int16_t check_option_premium_years(unsigned flags, int slot) {
  const int years = std::min(bldlist->endyr - bldlist->yr, MAX_YEARS - 1);
  for (int j = 0; j <= years; ++j)
    if (check_premium_year(flags, j, slot)) return 1;
  return 0;
}

std::int16_t check_insurance_premium_years(unsigned flags) {
  if (!projection() || !totlist->estate_flag) return 0;
  const int years = std::min(bldlist->endyr - bldlist->yr, MAX_YEARS - 1);
  for (int j = 0; j <= years; ++j)
    for (int i = 0; i < std::min(option_count(), MAX_PLANS); ++i)
      if (check_premium_year(flags, j, i)) return 1;
  return 0;
}

void install_input_reset_hooks() {
  CaseHooks& c = case_hooks();
  c.recompute_life_ages = [](unsigned flags) { return static_cast<int>(recompute_life_ages(flags)); };
  c.reset_changed_values = reset_changed_values;
  c.forget_marked_changes = forget_marked_changes;
  c.force_reset_changed_values = force_reset_changed_values;
  c.check_saved_annuity_rates = check_saved_annuity_rates;
  ComputeHooks& e = compute_hooks();
  e.check_term_end_date = check_term_end_date;
  e.check_estate_assets = check_estate_assets;
  e.check_buildup_additions = check_buildup_additions;
  e.check_principal_to_sell = check_principal_to_sell;
  e.check_insurance_premium_years = check_insurance_premium_years;
}
