#include "screens/status_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/lead_trust.h"
#include "calc/mortality.h"
#include "calc/tax.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "config/config.h"
#include "screens/input_reset.h"
#include "screens/screen_hooks.h"
#include "screens/tax_rates.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/texts.h"

char personalization_date[40] = {};
std::int16_t previous_organization = 0;

namespace {

void redraw(const char* text) {
  if (screen_hooks().refresh_line_status) screen_hooks().refresh_line_status(text);
}

// Writes a summary into its record field, cut to the field.
template <std::size_t N>
void store(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// x rounded at 10^-decimals, with thousands commas and no dollar sign.
std::string number_text(double x, int decimals) {
  char buffer[64];
  format_number(x, buffer, 0, static_cast<std::int16_t>(-decimals), 0);
  return buffer;
}
// With as many decimals as the amount needs.
std::string amount_text(double x) { return number_text(x, decimal_places(x, 0)); }

bool lead_grantor_type() { return leadin->lead_type == 2 || leadin->lead_type == 3; }

}  // namespace

void append_status_text(char* text, const char* piece) {
  constexpr std::size_t most = 131;
  std::size_t length = std::strlen(text);
  if (length > most - 1) return;
  std::size_t room = most - length;
  std::size_t n = std::min(std::strlen(piece), room);
  std::memcpy(text + length, piece, n);
  text[length + n] = '\0';
}

void build_lives_status() {
  agelist_record& a = *agelist;
  const int lives = a.num_lives;
  if (a.fixed_term == TERM_LIVES_THEN_SHORTER && lives > 0 && a.term_life >= lives) {
    report_message("response for first life to whom term applies is out of range, term will apply to last life.",
                   MSG_WARNING);
    a.term_life = static_cast<std::int16_t>(lives - 1);
  }
  std::string term;
  if (a.fixed_term != TERM_NONE) {
    std::string number = number_text(a.term_length, decimals_needed(a.term_length, 4));
    term = number + (number == "1" ? " yr " : " yrs ");
  }
  std::string text;
  char piece[40];
  auto ages = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      std::snprintf(piece, sizeof piece, "%d ", a.ages[i]);
      text += piece;
    }
  };
  if (lives > 0) {
    if (a.fixed_term == TERM_LIVES_THEN_SHORTER) {
      ages(0, a.term_life);
      text += "then shorter of " + term + "or ";
      ages(a.term_life, lives);
    } else {
      if (a.fixed_term == TERM_LONGER) text = "Longer of " + term + "or ";
      if (a.fixed_term == TERM_SHORTER) text = "Shorter of " + term + "or ";
      if (a.isbirth && lives <= 2 && a.fixed_term == TERM_NONE) {
        for (int i = 0; i < lives; ++i) {
          std::string birth(a.bdays[i], strnlen(a.bdays[i], sizeof a.bdays[i]));
          text += std::to_string(a.ages[i]) + " [" + birth + "]  ";
        }
      } else {
        ages(0, lives);
      }
    }
  } else if (a.fixed_term != TERM_NONE && a.fixdate) {
    std::snprintf(piece, sizeof piece, " [%d/%d/%d]", totlist->termmonth, totlist->termday, totlist->termyear);
    text = term + piece;
  } else {
    text = term;
  }
  store(totlist->str_lives, text);
}

void refresh_lives_status() {
  build_lives_status();
  redraw(totlist->str_lives);
}

void refresh_principal_status() {
  char* text = totlist->str_principal;
  constexpr std::size_t size = sizeof totlist->str_principal;
  const new60list_record& amounts = *new60list;
  std::string s;
  if (amounts.compare_amounts) {
    s = "Compare Principals:";
    int count = std::min<int>(amounts.num_amounts, totlist->prog_num == PROGRAM_LIFE_INCOME ? MAX_PLANS : MAX_OPTIONS);
    for (int j = 0; j < count; ++j) {
      std::string amount = amount_with_any_cents_text(amounts.principal[j]);
      if (s.size() + amount.size() + 2 < size) {
        s += " " + amount;
      } else {
        if (s.size() + 5 < size) s += " ...";
        break;
      }
    }
  } else if (totlist->prog_num == PROGRAM_LIFE_INCOME && bldlist->complex_bldup) {
    s = "Build-up: " + amount_with_any_cents_text(totlist->principal) +
        "  Basis: " + amount_with_any_cents_text(totlist->cost_basis);
  } else {
    s = "Principal: " + amount_with_any_cents_text(amounts.principal[0]);
    const int kind = new62list->property_type[0];
    if (kind != 0 && kind != 4) s += "  Basis: " + amount_with_any_cents_text(amounts.cost_basis[0]);
    static const char* const kinds[] = {"  Cash", "  LTG", "  STG", "  OI", "  Loss"};
    if (kind >= 0 && kind <= 4) {
      s += kinds[kind];
    } else if (kind == 5) {
      const new63list_record& mix = *new63list;
      const char* separator = "  ";
      for (auto [amount, name] : {std::pair{mix.ltg_value, "LTG"}, {mix.stg_value, "STG"}, {mix.cash_amount, "Cash"}}) {
        if (amount == 0) continue;
        s += std::string(separator) + name;
        separator = " + ";
      }
    }
  }
  std::snprintf(text, size, "%s", s.c_str());
  redraw(text);
}

void refresh_principal_inputs() {
  if ((totlist->new_principal || property_changed) && case_hooks().reset_changed_values)
    case_hooks().reset_changed_values(1);
  refresh_principal_status();
}

const char* option_short_text(const char** texts, int slot, int buildup) {
  static char slot_texts[MAX_OPTIONS][40];
  if (slot < 0 || slot >= MAX_OPTIONS) return "";
  const char letter = optlist->optchar[slot];
  bool payout = false;
  switch (letter) {
    case 'a':
    case 'l':
    case 't':
    case 'u': payout = new60list->target_solve[slot] == 0; break;
    case 'p': payout = true; break;
    case 'd':
    case 'g': payout = !buildup; break;
    case 'k':
    case 's': payout = totlist->prog_num == PROGRAM_COSTS; break;
    default: break;
  }
  std::string text;
  if (payout) text = percent_text(optlist->interest[slot], 4) + " ";
  const char* code = optlist->code[slot];
  if (code != nullptr) text += code;
  std::snprintf(slot_texts[slot], sizeof slot_texts[slot], "%s", text.c_str());
  if (texts != nullptr) texts[slot] = slot_texts[slot];
  return slot_texts[slot];
}

void build_options_status(int redraw_line) {
  // The field holds 79 characters: whole descriptions only, and "..." when
  // the rest do not fit.
  constexpr std::size_t most = sizeof totlist->opt_string - 1;
  const int buildup = totlist->prog_num == PROGRAM_LIFE_INCOME && bldlist->complex_bldup ? 1 : 0;
  const int count = std::clamp<int>(optlist->num_options, 0, MAX_OPTIONS);
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string piece = std::string(option_short_text(nullptr, i, buildup)) + "  ";
    std::size_t needed = text.size() + piece.size() + (i + 1 < count ? 3 : 0);
    if (needed > most) {
      text += "...";
      break;
    }
    text += piece;
  }
  store(totlist->opt_string, text);
  if (redraw_line == 1) redraw(totlist->opt_string);
}

void refresh_options_status() { build_options_status(1); }

void refresh_tax_rates_status(int program) {
  auto rate = [](double r) { return percent_text(r * 100, 2); };
  std::string text;
  const double donor_income = donor_income_tax_rate(), donor_gain = donor_gain_tax_rate();
  if (program == PROGRAM_LIFE_INCOME) {
    summarize_beneficiary_years();
    totlist->maxflag = 1;
    for (int k = 0; k <= bldlist->endyr - bldlist->yr && k < MAX_YEARS; ++k)
      if (ben_gain_tax_rate_of_year(k) < ben_income_tax_rate_of_year(k)) totlist->maxflag = 0;
    text = "Donor: " + rate(donor_income) + " / " + rate(donor_gain);
    const double ben_income = ben_income_tax_rate(), ben_gain = ben_gain_tax_rate();
    if (ben_income != donor_income || ben_gain != donor_gain)
      text += "  Ben.: " + rate(ben_income) + " / " + rate(ben_gain);
    if (bldlist->complex_ben_tb) text += " ... ";
  } else {
    const double ben_income = ben_income_tax_rate(), ben_gain = ben_gain_tax_rate();
    totlist->maxflag = ben_gain >= ben_income ? 1 : 0;
    const bool differ = ben_income != donor_income || ben_gain != donor_gain;
    const bool grantor = program == PROGRAM_LEAD_TRUST && lead_grantor_type();
    text = grantor && differ ? "Gift Year: " : "Donor: ";
    text += rate(donor_income) + " / " + rate(donor_gain);
    if (differ) text += (grantor ? "  During Term: " : "  Ben.: ") + rate(ben_income) + " / " + rate(ben_gain);
    if (program == PROGRAM_LEAD_TRUST && !lead_grantor_type() && leadin->state != 0)
      text += "  State: " + rate(leadin->state);
  }
  store(totlist->ben_str, text);
  redraw(totlist->ben_str);
}

void refresh_plan_type_status() {
  static const char* const estates[] = {"Estate plan for married couple", "Estate plan for survivor",
                                        "Estate plan for single person"};
  static const char* const plans[] = {"Standard life income plan", "Gift tax on life income plan",
                                      "Testamentary life income plan", "Sell part and give part",
                                      "Testamentary gift of retirement plan or IRD"};
  const char* text = "";
  if (totlist->estate_flag) {
    bldlist->plan_type = PLAN_STANDARD;
    if (bldlist->estate_type >= 0 && bldlist->estate_type <= 2) text = estates[bldlist->estate_type];
  } else if (bldlist->plan_type >= 0 && bldlist->plan_type <= 4) {
    text = plans[bldlist->plan_type];
  }
  store(totlist->str_cash_type, text);
  redraw(totlist->str_cash_type);
}

void refresh_wealth_status() {
  static const char* const names[] = {"None", "Reinvest income only", "Reinvest tax savings only",
                                      "Reinvest income & tax savings"};
  const int looked_at = optlist->num_options < 2 ? 1 : std::min<int>(optlist->num_options, MAX_PLANS);
  bool insured = false;
  for (int i = 0; i < looked_at; ++i) insured = insured || bldlist->insure_flag[i] != 0;
  const int reinvest = bldlist->reinvest_flag;
  const char* text = "";
  if (insured) {
    text = reinvest != REINVEST_NONE ? "Reinvestment and life insurance" : "Life insurance";
  } else if (reinvest >= 0 && reinvest <= 3) {
    text = names[reinvest];
  }
  store(totlist->str_wealth, text);
  redraw(totlist->str_wealth);
}

int refresh_tax_savings_return_status() {
  store(totlist->str_lira_method, percent_text(totlist->hold_investment * 100, 2));
  redraw(totlist->str_lira_method);
  return 1;
}

void refresh_projection_end_status() {
  store(totlist->str_cash_term_ends, std::to_string(bldlist->endyr));
  redraw(totlist->str_cash_term_ends);
}

namespace {
std::string present_value_text(std::int16_t flag, double rate) {
  return flag ? "Yes, PV rate " + percent_text(rate * 100, 2) : std::string("No");
}
}  // namespace

int refresh_projection_pv_status() {
  store(totlist->str_cash_pv, present_value_text(totlist->pv_flag, bldlist->pv_rate));
  redraw(totlist->str_cash_pv);
  return 1;
}

int refresh_lead_pv_status() {
  store(leadin->str_lead_pv, present_value_text(leadin->pv_flag, leadin->pv_rate));
  redraw(leadin->str_lead_pv);
  return 1;
}

void refresh_trust_term_status() {
  char text[40];
  std::snprintf(text, sizeof text, "%d year%s", leadin->years, leadin->years == 1 ? "" : "s");
  store(leadin->str_lead_term, text);
  redraw(leadin->str_lead_term);
}

int refresh_lead_type_status() {
  static const char* const names[] = {"Non-grantor trust", "Testamentary trust", "Grantor trust",
                                      "Super grantor trust"};
  const int type = leadin->lead_type;
  store(leadin->str_lead_type, type >= 0 && type <= 3 ? names[type] : "");
  redraw(leadin->str_lead_type);
  return 1;
}

void refresh_lead_principal_status() {
  store(leadin->str_principal, "Principal: " + amount_text(leadin->principal) +
                                   "  Basis: " + amount_text(leadin->cost_basis * leadin->principal));
  redraw(leadin->str_principal);
}

int refresh_lead_estate_status() {
  std::string text;
  if (leadin->lead_type == 2) {
    text = "Not applicable when grantor trust type selected";
  } else {
    const double dsue = new64list->option_dsue[0];
    text = "Estate: " + amount_text(leadin->donor_estate);
    if (dsue == 0 || leadin->prior_gifts > 0) text += "  Prior gifts: " + amount_text(leadin->prior_gifts);
    if (dsue > 0) {
      text += "  DSUE";
      std::string amount = amount_text(dsue);
      if (text.size() + amount.size() + 11 < sizeof leadin->str_lead_estate) text += ": " + amount;
    }
    text += leadin->pay_gst ? "  GST" : "  no GST";
  }
  std::snprintf(leadin->str_lead_estate, 80, "%.79s", text.c_str());
  redraw(leadin->str_lead_estate);
  check_donor_estate(MSG_WARNING);
  return 1;
}

int refresh_payout_survey_status() {
  std::string text = totlist->surv_flag
                         ? percent_text(leadin->askfirst * 100, 3) + " to " + percent_text(leadin->asklast * 100, 3)
                         : std::string("No payout survey chart selected.");
  store(totlist->str_range, text);
  redraw(totlist->str_range);
  return 1;
}

bool personalization_date_empty() { return personalization_date[0] == '\0'; }

void update_donor_state_answers(const char* old_state, int keep_answers) {
  const int organization = totlist->head_save;
  const char* state = organization >= 0 && static_cast<std::size_t>(organization) < org_info.size()
                          ? org_info[static_cast<std::size_t>(organization)].state
                          : "";
  auto is_agreement = [](const char* name) {
    return compare_text(name, "annagree.nar", 1) == 0 || compare_text_n(name, "GAA", 3, 1) == 0 ||
           compare_text(name, "anndiscl.nar", 1) == 0 || compare_text_n(name, "GAD", 3, 1) == 0;
  };
  bool agreements = false;
  for (int i = 0; i < totlist->num_text && i < 20; ++i) {
    int entry = totlist->text_format[i];
    if (entry >= 0 && static_cast<std::size_t>(entry) < narr_entry.size() && is_agreement(narr_entry[entry].file_name))
      agreements = true;
  }
  bool first_changed = false;
  if (!agreements || keep_answers == 0) {
    for (int i = 0; i < 100; ++i) {
      char* answer = narrlist->text_state[i];
      if (std::strncmp(answer, old_state, sizeof narrlist->text_state[i]) != 0) continue;
      if (std::strncmp(answer, state, sizeof narrlist->text_state[i]) == 0) continue;
      std::snprintf(answer, sizeof narrlist->text_state[i], "%s", state);
      if (i == 1) first_changed = true;
    }
  }
  if (first_changed && agreements) {
    std::string note =
        "Donor state of residence in Gift Annuity Disclosure Statement and/or Gift Annuity Agreement has been updated ";
    if (old_state[0] != '\0') note += std::string("from ") + old_state + " ";
    note += std::string("to ") + state + " ";
    note += "to match the selected organization state. ";
    note += "If the donor lives in a different state, please edit under Narrative Follow-up Questions.";
    report_message(note, MSG_NOTE);
  }
}

void refresh_personalization_status(int keep_answers) {
  const std::size_t organizations = org_info.size();
  const int chosen = totlist->head_save;
  if (previous_organization >= 0 && static_cast<std::size_t>(previous_organization) < organizations) {
    const char* old_state = org_info[static_cast<std::size_t>(previous_organization)].state;
    const char* new_state = chosen >= 0 && static_cast<std::size_t>(chosen) < organizations
                                ? org_info[static_cast<std::size_t>(chosen)].state
                                : "";
    if (previous_organization != chosen && compare_text(old_state, new_state, 1) != 0) {
      char kept[8];
      std::snprintf(kept, sizeof kept, "%.4s", old_state);
      update_donor_state_answers(kept, keep_answers);
      previous_organization = static_cast<std::int16_t>(chosen);
    }
  } else {
    update_donor_state_answers("", keep_answers);
    previous_organization = static_cast<std::int16_t>(chosen);
  }

  char* text = totlist->str_personal;
  text[0] = '\0';
  auto add_nonblank = [&](const char* piece, std::size_t size, const char* before) {
    std::string s(piece, strnlen(piece, size));
    if (s.find_first_not_of(' ') == std::string::npos) return;
    append_status_text(text, before);
    append_status_text(text, s.c_str());
    append_status_text(text, "  ");
  };
  add_nonblank(totlist->name, sizeof totlist->name, "");
  add_nonblank(totlist->initials, sizeof totlist->initials, "By ");
  add_nonblank(personalization_date, sizeof personalization_date, "");
  add_nonblank(vlm42_icons->optional_header, sizeof vlm42_icons->optional_header, "");
  char piece[16];
  std::snprintf(piece, sizeof piece, "O%d  ", chosen + 1);
  append_status_text(text, piece);
  if (!disclaimers.empty() && totlist->num_disc >= 0 &&
      static_cast<std::size_t>(totlist->num_disc) < disclaimers.size()) {
    std::snprintf(piece, sizeof piece, "D%d  ", totlist->num_disc + 1);
    append_status_text(text, piece);
  }
  redraw(text);
}

void update_personalization_status() { refresh_personalization_status(0); }

void set_personalization_date_today() {
  static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  std::int16_t year = 0, month = 0, day = 0;
  get_today(&year, &month, &day);
  std::snprintf(personalization_date, sizeof personalization_date, "%s %d, %d",
                months[std::clamp<int>(month, 1, 12) - 1], day, year);
  refresh_personalization_status(0);
}

int update_projection_years(int show_note) {
  bldlist_record& b = *bldlist;
  agelist_record& a = *agelist;
  gift_year_changed = b.yr != totlist->giftyear;
  b.yr = totlist->giftyear;
  if (a.num_lives == 0) {
    a.life_exp = static_cast<std::int16_t>(a.term_length);
  } else {
    a.life_exp = static_cast<std::int16_t>(life_expectancy_averaged(a.num_lives, a.ages, b.yr));
  }
  if ((a.new_ages || totlist->new_year || gift_year_changed) && case_hooks().reset_changed_values)
    case_hooks().reset_changed_values(show_note);
  // The yearly tables hold 75 years after the gift year, a longer term too.
  const int span = a.num_lives > 0 && a.fixed_term != TERM_SHORTER
                       ? MAX_YEARS - 1
                       : std::min(static_cast<int>(a.term_length), MAX_YEARS - 1);
  const int latest = b.yr + span;
  b.endyr = static_cast<std::int16_t>(std::max<int>(std::min<int>(b.endyr, latest), b.yr + 1));
  refresh_projection_end_status();
  return std::max(latest, b.yr + 1);
}

void estimate_years_to_death() {
  agelist_record& a = *agelist;
  bldlist_record& b = *bldlist;
  if (a.num_lives >= 1)
    b.first_years = static_cast<std::int16_t>(std::max(1, static_cast<int>(life_expectancy_averaged(1, a.ages, b.yr))));
  if (a.num_lives >= 2) {
    int both = static_cast<int>(life_expectancy_averaged(2, a.ages, b.yr));
    b.second_years = static_cast<std::int16_t>(std::max(1, both - b.first_years));
  }
}
