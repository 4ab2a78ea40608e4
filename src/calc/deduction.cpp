#include "calc/deduction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/annuity_tax.h"
#include "calc/factors.h"
#include "calc/gift_options.h"
#include "calc/mortality.h"
#include "calc/payout_solver.h"
#include "calc/reserve_value.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "calc/tax_tables.h"
#include "shell/numbers.h"

namespace {

double lx(int age) {
  if (current_irs_table == nullptr || age < 0 || age >= engine_params.mortality_ages) return 0;
  return current_irs_table[age];
}

// Probability that one of the lives is alive s whole years on.
double alive_at_year(const std::int16_t* ages, int lives, int s) {
  double all_dead = 1;
  for (int k = 0; k < lives; ++k) {
    const int age = irs_valuation_age(ages[k]);
    double base = lx(age);
    double p = base > 0 ? lx(age + s) / base : 0;
    all_dead *= 1 - p;
  }
  return 1 - all_dead;
}

// At a fractional time: between the whole years, when the later is smaller.
double alive_at(const std::int16_t* ages, int lives, double x) {
  if (lives <= 0 || std::isnan(x)) return 0;
  // Past a thousand years every life has left the tables either way; the
  // years then still fit an int.
  x = std::clamp(x, -1000.0, 1000.0);
  double whole = std::floor(x);
  double below = alive_at_year(ages, lives, static_cast<int>(whole));
  if (x == whole) return below;
  double above = alive_at_year(ages, lives, static_cast<int>(whole) + 1);
  if (above < below) return below + (x - whole) * (above - below);
  return below;
}

}  // namespace

void probability_of_exhaustion(double* probability, double* years, const std::int16_t* ages, std::int16_t lives,
                               std::int16_t first_group, double q, double i, double term, std::int16_t term_type,
                               double b) {
  *probability = *years = 0;
  if (q <= i || q == 0) return;
  const double v = 1 / (1 + i);
  const double l = (1 - b) / q;
  double e;
  if (i == 0) {
    e = l;
  } else {
    double x = std::log(1 - i * (1 - b) / q) / std::log(v);
    double h = std::floor(x);
    if (x == h) {
      e = x;
    } else {
      double r_low = round_decimal((1 - std::pow(v, h)) / i, -4, 1);
      double r_high = round_decimal((1 - std::pow(v, h + 1)) / i, -4, 1);
      e = r_high == r_low ? x : h + (l - r_low) / (r_high - r_low);
    }
  }
  e = round_decimal(e, -5, 1);
  // A factor that is no number, or a rate too small to discount by, gives
  // no count of years: the trust is not found to exhaust.
  if (!std::isfinite(e)) return;
  *years = e;
  int n = std::clamp<int>(lives, 0, 10);
  if (term_type == TERM_SHORTER && term < e) return;
  if (term_type == TERM_LONGER && term >= e) {
    *probability = 1;
    return;
  }
  if (term_type == TERM_LIVES_THEN_SHORTER && term < e) {
    int h = std::clamp<int>(first_group, 0, n);
    double t = alive_at(ages, h, e);
    double r = alive_at(ages, h, e - term);
    double u = alive_at(ages + h, n - h, e);
    *probability = t + (r - t) * u;
    return;
  }
  *probability = alive_at(ages, n, e);
}

namespace {

// After 13 December 1995, or no readable date.
bool exhaustion_rule_date(const char* text) {
  std::int16_t year = 0, month = 0, day = 0;
  char date[13] = {};
  std::memcpy(date, text, 12);
  if (date[0] == 0 || !parse_date(&year, &month, &day, date, 0, 0, 1900)) return true;
  if (year != 1995) return year > 1995;
  if (month != 12) return month > 12;
  return day > 13;
}

}  // namespace

double annuity_trust_factor(const agelist_record* ages, optlist_record* options, int slot,
                            std::int16_t* exhaust_limited) {
  *exhaust_limited = 0;
  const std::int16_t lives = static_cast<std::int16_t>(std::clamp<int>(ages->num_lives, 0, MAX_LIVES));
  const double v = options->disc_factor[slot], a = options->adj_rate[slot];
  const double c = options->orig_adj_rate[slot], e = options->period_add[slot];
  const double f = options->first_period[slot], p = options->eff_rate[slot] / 100;
  const std::int16_t type = ages->fixed_term;
  const double term = type ? ages->term_length : 0;
  const std::int16_t first_group = ages->term_life;
  const double i = totlist->irs_rate;
  double factor;
  bool limited = false;
  if (lives > 0 && a > i && exhaustion_rule_date(ages->gift_date)) {
    double probability = 0, years = 0;
    probability_of_exhaustion(&probability, &years, ages->ages, lives, first_group, a, i, term, type,
                              f * options->interest[slot] / 100);
    options->exhaust_years[slot] = years;
    for (int k = 0; k < lives; ++k)
      if (ages->ages[k] < 110 - years) limited = true;
    if (limited) {
      *exhaust_limited = 1;
      switch (type) {
        case TERM_NONE: factor = life_term_factor_at(ages->ages, lives, v, a, c, e, f, p, years, 0, 2, true); break;
        case TERM_LONGER: {
          factor = term_factor_interpolated(a, v, term);
          if (term < years) {
            double lost = life_term_factor_at(ages->ages, lives, v, a, c, e, f, p, term, 0, 2, false) -
                          life_term_factor_at(ages->ages, lives, v, a, c, e, f, p, years, 0, 2, false);
            if (lost >= 0) factor -= lost;
          }
          factor = std::max(factor, 0.0);
          break;
        }
        case TERM_SHORTER:
          factor = life_term_factor_at(ages->ages, lives, v, a, c, e, f, p, std::min(term, years), 0, 2, true);
          break;
        default:
          factor = life_term_factor_exhausted(ages->ages, lives, v, a, c, e, f, p, term, first_group, years, true);
          break;
      }
    }
  }
  if (!limited) factor = life_term_factor_at(ages->ages, lives, v, a, c, e, f, p, term, first_group, type, true);
  return round_decimal(factor, factor_precision(), 1);
}

std::int16_t gift_after_july_1997() {
  const int year = totlist->giftyear, month = totlist->giftmonth, day = totlist->giftday;
  if (year != 1997) return year > 1997;
  if (month != 7) return month > 7;
  return day > 28;
}

int trust_test_failures(const optlist_record* options, int slot) {
  const char letter = options->optchar[slot];
  if (letter != 'a' && letter != 'u') return 0;
  const double rate = options->interest[slot];
  const bool after_1997 = gift_after_july_1997() != 0;
  int fails = 0;
  if (after_1997 && options->charity_frac[slot] < 0.1) fails |= TRUST_FAILS_REMAINDER;
  if (letter == 'a' && options->aux_factor[slot] > 0.05) fails |= TRUST_FAILS_PROBABILITY;
  if (rate < 5) fails |= TRUST_FAILS_PAYOUT_LOW;
  if (after_1997 && rate > 50) fails |= TRUST_FAILS_PAYOUT_HIGH;
  return fails;
}

std::int16_t trust_fails_qualification(const optlist_record* options, int slot) {
  return trust_test_failures(options, slot) != 0 ? 1 : 0;
}

std::int16_t has_short_term_appreciation(int slot) {
  switch (new62list->property_type[slot]) {
    case 2:
    case 3: return new60list->cost_basis[slot] < new60list->principal[slot];
    case 5: return new63list->stg_basis < new63list->stg_value;
    default: return 0;
  }
}

double installment_years(int slot, int k) {
  const double* payments = ibs70list->installment_payments[slot];
  char* const* dates = ibs70list->installment_dates[slot];
  if (payments == nullptr || dates == nullptr || k < 0 || k >= new70list->num_installments[slot]) return 0;
  char text[13] = {};
  if (dates[k]) std::memcpy(text, dates[k], 12);
  std::int16_t year = 0, month = 0, day = 0;
  // The driver's check_installment_dates has refused a case with an invalid
  // date before computing; here it only counts as the date of the gift.
  if (!parse_date(&year, &month, &day, text, 0, 0, 2000)) return 0;
  return years_between_dates(totlist->giftyear, totlist->giftmonth, totlist->giftday, year, month, day);
}

double installments_present_value(int slot, double rate) {
  const double* payments = ibs70list->installment_payments[slot];
  if (payments == nullptr) return 0;
  double sum = 0;
  for (int k = 0; k < new70list->num_installments[slot]; ++k)
    sum += payments[k] / std::pow(1 + rate, installment_years(slot, k));
  return sum;
}

double deductible_property_share(int slot) {
  switch (new62list->property_type[slot]) {
    case 2:
    case 3: return new60list->basis_ratio[slot];
    case 5: {
      double all = new63list->ltg_value + new63list->stg_value + new63list->cash_amount;
      if (all == 0) return 1;
      return (new63list->ltg_value + new63list->stg_basis + new63list->cash_amount) / all;
    }
    default: return 1;
  }
}

double deduction_fraction(double factor, const optlist_record* options, int slot, std::int16_t mode) {
  char letter = options->optchar[slot];
  int kind = new62list->property_type[slot];
  if (mode == 5) {
    if (letter == 'b' && (kind == 2 || kind == 3 || kind == 5)) {
      double principal = options->initial_principal[slot];
      return principal != 0 ? (options->sales_price[slot] + options->mort_debt[slot]) / principal : 0;
    }
    if (letter == 'l' || letter == 't') return factor;
    return 1 - factor;
  }
  if (letter == 'q') return factor;
  if (letter == 'l' || letter == 't') {
    double share = 1 - factor;
    if (options->grantor_flag[slot]) share *= deductible_property_share(slot);
    return share;
  }
  return factor * deductible_property_share(slot);
}

namespace {

// The commuted payment gift annuity: payments over term_pay years valued
// as a lump at the start.
double commuted_factor(const agelist_record* ages, optlist_record* options, int slot, int number, std::int16_t quiet) {
  const std::int16_t lives = static_cast<std::int16_t>(std::clamp<int>(ages->num_lives, 0, 2));
  if (options->commute_flag[slot]) {
    options->recalc[slot] = 0;
    options->eff_rate[slot] = options->orig_interest[slot] = 1;
    options->adj_rate[slot] = 0.01 * options->freq_adjust[slot];
  }
  const double v = options->disc_factor[slot], a = options->adj_rate[slot];
  const double e = options->period_add[slot], p = options->eff_rate[slot] / 100;
  double f =
      remainder_factor_lives(ages->ages, options->ages_deferred[slot], lives, v, a, p, e, &options->aux_factor[slot]);
  bool failed;
  if (new62list->commuted_term_type[slot] == 0) {
    double d = option_work->deferral_years[slot];
    double g = term_factor_interpolated(a, v, d);
    double h = term_factor_interpolated(a, v, d + options->term_pay[slot]);
    failed = g <= h;
    if (!failed) options->aux_factor[slot] = (1 - f) / (g - h);
  } else {
    std::int16_t later[2] = {static_cast<std::int16_t>(options->ages_deferred[slot][0] + options->term_pay[slot]),
                             static_cast<std::int16_t>(options->ages_deferred[slot][1] + options->term_pay[slot])};
    double annuity = 0;
    double f2 = remainder_factor_lives(ages->ages, later, lives, v, a, p, e, &annuity);
    failed = f2 - f == 0;
    if (!failed) options->aux_factor[slot] = (1 - f) / (f2 - f);
  }
  if (failed) {
    if (!quiet) {
      options_ok = 0;
      char text[160];
      std::snprintf(text, sizeof text,
                    "Cannot calculate factor commuted amount for option %d.  Try entering a lower "
                    "annuity percentage.",
                    number);
      report_message(text, MSG_ERROR);
    }
    options->aux_factor[slot] = 1;
  }
  if (!options->commute_flag[slot]) {
    options->commute_amt[slot] = p * options->aux_factor[slot];
  } else {
    options->eff_rate[slot] = options->commute_amt[slot] * 100 / options->aux_factor[slot];
    options->orig_interest[slot] = options->interest[slot] = options->eff_rate[slot];
    options->adj_rate[slot] = options->eff_rate[slot] / 100 * options->freq_adjust[slot];
    f = 1 - (1 - f) * options->eff_rate[slot];
  }
  return round_decimal(std::max(f, 0.0), -5, 1);
}

double deferred_factor(const agelist_record* ages, optlist_record* options, int slot) {
  const std::int16_t lives = static_cast<std::int16_t>(std::clamp<int>(ages->num_lives, 0, 2));
  double f = remainder_factor_lives(ages->ages, options->ages_deferred[slot], lives, options->disc_factor[slot],
                                    options->adj_rate[slot], options->eff_rate[slot] / 100, options->period_add[slot],
                                    &options->aux_factor[slot]);
  return round_decimal(std::max(f, 0.0), -5, 1);
}

double life_factor_of(const agelist_record* ages, const optlist_record* options, int slot) {
  const std::int16_t lives = static_cast<std::int16_t>(std::clamp<int>(ages->num_lives, 0, MAX_LIVES));
  return life_term_factor_rounded(ages->ages, lives, options->disc_factor[slot], options->adj_rate[slot],
                                  options->orig_adj_rate[slot], options->period_add[slot], options->first_period[slot],
                                  options->eff_rate[slot] / 100, ages->fixed_term ? ages->term_length : 0,
                                  ages->term_life, ages->fixed_term);
}

double property_remainder(const optlist_record* options, int slot) {
  double share = options->depreciable_frac[slot];
  return options->rle_depreciable_factor[slot] * share + (1 - share) * options->rle_factor[slot];
}

}  // namespace

double option_factor(const agelist_record* ages, optlist_record* options, int slot, int number, std::int16_t quiet,
                     std::int16_t* message_flag) {
  option_work->exhaust_limited[slot] = 0;
  const char letter = options->optchar[slot];
  switch (letter) {
    case 'a':
    case 'l': return annuity_trust_factor(ages, options, slot, &option_work->exhaust_limited[slot]);
    case 'u':
    case 't':
    case 'g':
    case 'p':
    case 'x': return life_factor_of(ages, options, slot);
    case 'd': return deferred_factor(ages, options, slot);
    case 'c': return commuted_factor(ages, options, slot, number, quiet);
    case 'e':
    case 'h': {
      rle_remainder_factors(ages, options, totlist->irs_rate, slot);
      new70list->rle_ga_base[slot] = property_remainder(options, slot);
      round_option_annuity_payment(options, slot);
      new70list->rle_ga_factor[slot] =
          letter == 'e' ? deferred_factor(ages, options, slot) : life_factor_of(ages, options, slot);
      return new70list->rle_ga_base[slot] * new70list->rle_ga_factor[slot];
    }
    case 'f': {
      std::int16_t no_question = 1;
      double f = flex_rates_ten_percent_test(ages, options, slot, 5, message_flag ? message_flag : &no_question);
      return round_decimal(f, -5, 1);
    }
    case 'r':
      rle_remainder_factors(ages, options, options->disc_factor[slot], slot);
      return property_remainder(options, slot);
    case 'b': {
      double pv = options->sales_price[slot];
      if (new70list->num_installments[slot] >= 2)
        pv = installments_present_value(slot, new70list->installment_factor[slot]);
      new70list->installment_pv[slot] = pv;
      double principal = options->initial_principal[slot];
      double owed = pv + options->mort_debt[slot];
      if (principal == 0 || principal <= owed) return 0;
      return 1 - owed / principal;
    }
    case 'o': return totlist->prog_num == PROGRAM_DEDUCTIONS ? options->part_gift[slot] : 1;
    case 'q': return 1;
    case 'k':
    case 's': return 0;
    default: {
      char text[200];
      std::snprintf(text, sizeof text,
                    "Unknown option type -- can't calculate factor for option %d [code = %c]: %s %s.", number, letter,
                    options->short_name1[slot] ? options->short_name1[slot].address : "",
                    options->short_name2[slot] ? options->short_name2[slot].address : "");
      report_message(text, 0x20);
      return 0;
    }
  }
}

std::int16_t reduce_rate_answer = 0;

namespace {

// Kept in the message flag beside the qualification messages' own bit: the
// option pass computes an option more than once, and this error is shown at
// the first computation only, whether or not the warnings are quiet.
constexpr std::int16_t INSTALLMENT_ERROR_SHOWN = 0x2;

void qualification_warning(const char* text, std::int16_t* message_flag, bool sets_flag = true) {
  if (*message_flag) return;
  report_message(text, MSG_WARNING);
  if (sets_flag) *message_flag = 1;
}

const char* long_name_of(const optlist_record* options, int slot) {
  return options->long_name[slot] ? options->long_name[slot].address : "";
}

// The Montana credit asks a deferred annuity to pay at least 5%; a flexible
// one at every start year.
bool below_montana_payout(const optlist_record* options, int slot) {
  if (options->optchar[slot] != 'f') return options->interest[slot] < 5;
  const int last = std::min(flexlist->last_start[slot] - flexlist->first_start[slot], 75);
  for (int c = 0; c <= last; ++c)
    if (flexlist->grown_rate[slot][c] < 5) return true;
  return false;
}

bool montana_organization() {
  const int org = totlist->head_save;
  return org >= 0 && static_cast<std::size_t>(org) < org_info_60.size() &&
         org_info_60[static_cast<std::size_t>(org)].mt_payout_warning;
}

}  // namespace

double compute_option_deduction(const agelist_record* ages, optlist_record* options, int slot,
                                std::int16_t* message_flag, std::int16_t solve) {
  const int number = slot + 1;
  const char letter = options->optchar[slot];
  const bool charts_charitable = !new62list->all_noncharitable_charts;
  const int lives = std::clamp<int>(ages->num_lives, 0, MAX_LIVES);
  double factor = solve && new60list->target_solve[slot] ? solve_payout_rate(ages, options, slot, message_flag)
                                                         : option_factor(ages, options, slot, number, 0, message_flag);
  char text[400];

  if (letter == 'a') {
    if (lives > 0) {
      probability_of_exhaustion(&options->aux_factor[slot], &options->exhaust_years[slot], ages->ages,
                                static_cast<std::int16_t>(lives), ages->term_life, options->adj_rate[slot],
                                totlist->irs_rate, ages->fixed_term ? ages->term_length : 0, ages->fixed_term,
                                options->first_period[slot] * options->interest[slot] / 100);
      if (options->aux_factor[slot] > 0.05 && charts_charitable) {
        char percent[32];
        format_percent(percent, options->aux_factor[slot] * 100, 2);
        std::snprintf(text, sizeof text, "Option %d FAILS 5%% probability test, %s chance of corpus exhaustion.",
                      number, percent);
        // The 10% test may still speak in the same pass.
        bool ten_percent_follows = gift_after_july_1997() && factor < 0.1;
        qualification_warning(text, message_flag, !ten_percent_follows);
      }
    } else {
      options->aux_factor[slot] = 0;
    }
  }

  if (letter >= 'c' && letter <= 'h' && charts_charitable) {
    double tested = (letter == 'e' || letter == 'h') ? new70list->rle_ga_factor[slot] : factor;
    if (tested <= 0.1) {
      const bool with_additions =
          (letter == 'g' || letter == 'h') && totlist->prog_num == PROGRAM_LIFE_INCOME && bldlist->complex_bldup;
      if (!solve || letter == 'f' || with_additions) {
        std::snprintf(text, sizeof text,
                      "%s (option %d) does not qualify under IRC Sections 514(c)(5) and "
                      "501(m)(5)(B) because the charitable portion of the gift is 10%% or less "
                      "of the principal donated.",
                      long_name_of(options, slot), number);
        qualification_warning(text, message_flag);
      } else {
        if (*message_flag == 0 && !(solver_hooks().preview_recounting && solver_hooks().preview_recounting())) {
          std::snprintf(text, sizeof text, "%s (Option %d)", long_name_of(options, slot), number);
          reduce_rate_answer =
              static_cast<std::int16_t>(ask_yes_no({text, "", "This gift annuity does not qualify under IRC Sections",
                                                    "514(c)(5) and 501(m)(5)(B) because the charitable portion",
                                                    "of the gift is 10% or less of the principal donated.", "",
                                                    "Reduce annuity rate so charitable portion exceeds 10%?"}));
          *message_flag = 1;
        }
        if (reduce_rate_answer) {
          new70list->rate_reduced[slot] = 2;
          factor = solve_payout_rate(ages, options, slot, message_flag);
        }
      }
    }
  }

  if (letter >= 'c' && letter <= 'f' && montana_organization() && below_montana_payout(options, slot)) {
    std::snprintf(text, sizeof text,
                  "%s (option %d) does not qualify for the Montana tax credit because the payout "
                  "rate is less than 5%%.",
                  long_name_of(options, slot), number);
    qualification_warning(text, message_flag);
  }

  if (letter == 'c') {
    bool under_60 = false;
    for (int k = 0; k < std::min(lives, 2); ++k)
      if (options->ages_deferred[slot][k] < 60) under_60 = true;
    if (under_60) {
      std::snprintf(text, sizeof text,
                    "(option %d)  This commuted payment gift annuity may be subject to Internal "
                    "Revenue Code section 72(q), which imposes a 10%% penalty tax on premature "
                    "distributions from annuity contracts to annuitants under age 59 1/2.",
                    number);
      qualification_warning(text, message_flag);
    }
  }

  if ((letter == 'u' || letter == 'a') && gift_after_july_1997() && factor < 0.1 && charts_charitable) {
    std::snprintf(text, sizeof text,
                  "Option %d does not qualify as a CRT because its charitable remainder value is "
                  "less than 10%% of the initial principal.",
                  number);
    qualification_warning(text, message_flag);
  }

  if (letter == 'b' && new70list->num_installments[slot] >= 2 &&
      new70list->installment_pv[slot] + options->mort_debt[slot] > options->initial_principal[slot]) {
    if (!(*message_flag & INSTALLMENT_ERROR_SHOWN)) {
      *message_flag |= INSTALLMENT_ERROR_SHOWN;
      char pv[40], debt[40], principal[40];
      format_number(new70list->installment_pv[slot], pv, 0, -2, 1);
      format_number(options->mort_debt[slot], debt, 0, -2, 1);
      format_number(options->initial_principal[slot], principal, 0, -2, 1);
      std::string message = std::string(pv) + " present value of bargain sale installment payments ";
      if (options->mort_debt[slot] > 0) message += std::string("plus ") + debt + " debt/mortgage ";
      message += std::string("exceeds ") + principal + " initial principal value for option " + std::to_string(number) +
                 ". To recalculate, edit gift option and lower the installment payments.";
      report_message(message, MSG_ERROR);
    }
    options_ok = 0;
  }
  return factor;
}

void compute_life_factors(const agelist_record* ages, optlist_record* options, int slot, std::int16_t solve) {
  std::int16_t flag = solve ? 0 : 1;
  const char letter = options->optchar[slot];
  const int lives = std::clamp<int>(ages->num_lives, 0, MAX_LIVES);
  const std::int16_t type = ages->fixed_term;
  compute_option_deduction(ages, options, slot, &flag, solve);

  if (lives > 0 && (type != TERM_NONE || lives > 1)) {
    for (int k = 0; k < lives; ++k) {
      agelist_record alone = *ages;
      alone.num_lives = 1;
      alone.ages[0] = ages->ages[k];
      std::int16_t deferred[2] = {options->ages_deferred[slot][k < 2 ? k : 0], 0};
      const double v = options->disc_factor[slot];
      double row;
      switch (letter) {
        case 'e': {
          double f = remainder_factor_lives(alone.ages, deferred, 1, v, options->adj_rate[slot],
                                            options->eff_rate[slot] / 100, options->period_add[slot], nullptr);
          row = round_decimal(std::max(f, 0.0), -5, 1) * new70list->rle_ga_base[slot];
          break;
        }
        case 'h':
          row = life_term_factor_rounded(alone.ages, 1, v, options->adj_rate[slot], options->orig_adj_rate[slot],
                                         options->period_add[slot], options->first_period[slot],
                                         options->eff_rate[slot] / 100, 0, 0, 0) *
                new70list->rle_ga_base[slot];
          break;
        case 'c':
        case 'd':
        case 'f': {
          double f = remainder_factor_lives(alone.ages, deferred, 1, v, options->adj_rate[slot],
                                            options->interest[slot] / 100, options->period_add[slot], nullptr);
          row = round_decimal(f, -5, 1);
          break;
        }
        default:
          alone.fixed_term = TERM_NONE;
          alone.term_length = 0;
          row = compute_option_deduction(&alone, options, slot, &flag, solve);
          break;
      }
      options->deduct_rows[k][slot] = row;
    }
  }

  if ((type == TERM_LONGER || type == TERM_SHORTER) && lives < 11) {
    const double v = options->disc_factor[slot];
    double row = 0;
    switch (letter) {
      case 'a':
      case 'l': row = term_annuity_factor_rounded(options->adj_rate[slot], v, ages->term_length); break;
      case 'u':
      case 't': row = term_unitrust_factor(v, ages->term_length); break;
      case 'r':
      case 'b':
      case 'o':
      case 'q': {
        agelist_record term_only = *ages;
        if (letter == 'r') term_only.num_lives = 0;
        row = compute_option_deduction(&term_only, options, slot, &flag, solve);
        break;
      }
      default: {
        char text[160];
        std::snprintf(text, sizeof text, "can't calculate fixed term factor for option %d: %s %s.", slot + 1,
                      options->short_name1[slot] ? options->short_name1[slot].address : "",
                      options->short_name2[slot] ? options->short_name2[slot].address : "");
        report_message(text, 8);
        break;
      }
    }
    options->deduct_rows[std::min(lives, 10)][slot] = row;
  }

  double factor = compute_option_deduction(ages, options, slot, &flag, solve);
  options->charity_frac[slot] = factor;
  double reduced = factor * deductible_property_share(slot);
  // A deduction above the amount given is no figure to show a donor: the
  // option is refused rather than printed.
  if (!std::isfinite(reduced) || reduced > 1 + 1e-9 || reduced < -1e-9) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "the charitable deduction for gift option %d would exceed the amount given; check its inputs.",
                  slot + 1);
    report_message(text, MSG_ERROR);
    reduced = 0;
  }
  options->deduct_frac[slot] = reduced;
  if (letter >= 'c' && letter <= 'h') {
    option_return_multiple(ages, options, slot);
    annuity_tax_parts(ages, options, slot, new60list->principal[slot], new60list->cost_basis[slot]);
    // The tax-free part of the payments, as the first-year analysis has it.
    options->tax_free_per_year[slot] =
        letter >= 'd' ? annuity_tax_free_per_year(options, slot, new60list->principal[slot]) : 0.0;
  }
  option_california_reserve(ages, options, slot);
  if ((lives == 1 && type == TERM_NONE) || lives == 0) options->deduct_rows[0][slot] = factor;
}

std::int16_t years_to_deferral_date(const char* date) {
  char text[13] = {};
  std::memcpy(text, date, 12);
  std::int16_t year = 0, month = 0, day = 0;
  if (text[0] == 0 || !parse_date(&year, &month, &day, text, 0, 0, 1900)) return 0;
  const std::int16_t gift_year = totlist->giftyear, gift_month = totlist->giftmonth, gift_day = totlist->giftday;
  const auto year_days = [](std::int16_t y) { return day_of_year(y, 12, 31); };
  double years;
  if (year == gift_year) {
    years = (days_between(gift_year, gift_month, gift_day, year, month, day) + 1.0) / year_days(year);
  } else {
    years = (year - gift_year - 1) +
            (days_between(gift_year, gift_month, gift_day, gift_year, 12, 31) + 1.0) / year_days(gift_year) +
            (days_between(year, 1, 1, year, month, day) + 1.0) / year_days(year);
  }
  return static_cast<std::int16_t>(round_decimal(years, 0, 1));
}
