#include "calc/compute.h"

#include <cstdio>
#include <string>

#include "calc/annuity_tax.h"
#include "calc/deduction.h"
#include "calc/option_setup.h"
#include "calc/disc_rate.h"
#include "calc/estate_projection.h"
#include "calc/life_projection.h"
#include "calc/first_year.h"
#include "calc/input_checks.h"
#include "calc/lead_trust.h"
#include "calc/mortality.h"
#include "calc/result_records.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/gift_date.h"
#include "shell/messages.h"
#include "shell/texts.h"

std::int16_t compute_ok = 0;
std::int16_t output_kind = 0;
std::int16_t options_ok = 0;

ComputeHooks& compute_hooks() {
  static ComputeHooks hooks;
  return hooks;
}

std::int16_t prepare_output(std::int16_t kind) {
  ComputeHooks& hooks = compute_hooks();
  if (hooks.keep_current_line_height) hooks.keep_current_line_height();
  if (hooks.output_device && hooks.output_device() == 3) return 1;
  push_result_arrays();
  output_kind = kind;
  if (hooks.batch_converting && hooks.batch_converting()) return 1;
  if (kind == 0 || kind == 1) return compute_case();
  if (kind >= 2 && kind <= 6) {
    compute_ok = 1;
    return 1;
  }
  return 0;
}

namespace {

// Thrown by a step that fails; its message has been reported.
struct StepFailed {};

void fail() { throw StepFailed{}; }

void report_option(const char* format, int slot, unsigned flags) {
  char text[160];
  std::snprintf(text, sizeof text, format, slot + 1);
  report_message(text, flags);
}

bool testamentary_plan() {
  return bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD;
}

bool option_property_is_cash(int i) {
  const std::int16_t kind = new62list->property_type[i];
  return kind == 0 || (kind == 5 && new63list->cash_amount != 0.0);
}

void warn_about_property_and_targets() {
  bool bargain_cash = false, estate_cash = false, lead_target = false;
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    const char letter = optlist->optchar[i];
    if (option_property_is_cash(i)) {
      if (letter == 'b') bargain_cash = true;
      if (letter_in(letter, retained_life_estate_letters)) estate_cash = true;
    }
    if (letter == 'l' && agelist->num_lives != 0 && new60list->target_solve[i] && new62list->target_lead[i] >= 1.0)
      lead_target = true;
  }
  if (bargain_cash && estate_cash)
    report_message("Cash is not an appropriate property type for a Retained Life Estate or Bargain Sale.  Change your "
                   "selections under Gift Options or property type under Principal Value - Cost Basis.",
                   MSG_WARNING);
  else if (bargain_cash)
    report_message("Cash is not an appropriate property type for a Bargain Sale.  Change your selection under Gift "
                   "Options or property type under Principal Value - Cost Basis.",
                   MSG_WARNING);
  else if (estate_cash)
    report_message("Cash is not an appropriate property type for a Retained Life Estate.  Change your selection under "
                   "Gift Options or property type under Principal Value - Cost Basis.",
                   MSG_WARNING);
  if (lead_target)
    report_message("It is not possible to achieve a 100% deduction when a Charitable Lead Annuity Trust term is based "
                   "on measuring lives. Consider changing to a fixed term of years or changing the target deduction "
                   "percentage.",
                   MSG_WARNING);
}

void compare_principal_amounts() {
  if (!new60list->compare_amounts) return;
  if (totlist->prog_num == PROGRAM_LIFE_INCOME && new60list->num_amounts > 3) {
    new60list->num_amounts = 3;
    for (int i = 3; i < MAX_OPTIONS; ++i) {
      new60list->principal[i] = new60list->principal[2];
      new60list->cost_basis[i] = new60list->cost_basis[2];
      new60list->basis_ratio[i] = new60list->basis_ratio[2];
      new60list->amount_word[i] = new60list->amount_word[2];
      new62list->property_type[i] = new62list->property_type[2];
    }
  }
  if (new60list->num_amounts < optlist->num_options)
    report_message("You have entered more gift options than principal amounts to compare. The last principal amount "
                   "option will be used for the extra gift options.",
                   MSG_WARNING);
  else if (new60list->num_amounts > optlist->num_options)
    report_message("You have entered more principal amounts than gift options, so the extra principal amounts will "
                   "be ignored.  To compare all of your principal amounts, open Gift Options and select a gift "
                   "option for each amount.",
                   MSG_WARNING);
  if (totlist->prog_num == PROGRAM_DEDUCTIONS && new62list->comparison_flag == 0)
    report_message("To best compare different gift amounts side-by-side, select the Comparison of Benefits chart.",
                   MSG_WARNING);
}

bool run_check(const std::function<std::int16_t(unsigned)>& check, unsigned flags) {
  return check && check(flags) != 0;
}

void check_projection_inputs() {
  // The yearly tables hold years 0 to MAX_YEARS - 1 after the gift year; a
  // case file may ask for more than the screen lets one enter.
  if (bldlist->endyr - bldlist->yr > MAX_YEARS - 1) {
    report_message(format_text("year projection ends must be no later than %d (%d years after the gift).",
                               bldlist->yr + MAX_YEARS - 1, MAX_YEARS - 1),
                   MSG_ERROR);
    fail();
  }
  const bool estate = totlist->estate_flag != 0;
  const ComputeHooks& checks = compute_hooks();
  if ((estate || testamentary_plan()) && run_check(checks.check_estate_assets, MSG_ERROR)) fail();
  if ((bldlist->complex_bldup || bldlist->used_as == 1) && run_check(checks.check_buildup_additions, MSG_ERROR)) fail();
  if (!estate && bldlist->plan_type == PLAN_SELL_AND_GIVE && run_check(checks.check_principal_to_sell, MSG_ERROR))
    fail();
  if (!estate && testamentary_plan()) {
    const std::int16_t reinvest = bldlist->reinvest_flag;
    if (reinvest == REINVEST_TAX_SAVINGS || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY) {
      report_message("selection to reinvest tax savings not permitted with testamentary plan type (you may reinvest "
                     "income only).",
                     MSG_ERROR);
      fail();
    }
    for (int i = 0; i < optlist->num_options && i < MAX_PLANS; ++i) {
      if (bldlist->insure_type[i] == 1 || bldlist->insure_type[i] == 2) {
        report_message("selection to pay life insurance premiums from tax savings not permitted with testamentary "
                       "plan type (premiums may be paid from income only).",
                       MSG_ERROR);
        fail();
      }
    }
  }
  if (estate) run_check(checks.check_insurance_premium_years, MSG_WARNING);
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    const std::int16_t kind = optlist->unit_type[i];
    if (optlist->optchar[i] == 'u' && (kind == 3 || kind == 4) &&
        new44list->flip_year[i] + bldlist->yr > bldlist->endyr)
      report_option("flip trust triggering event occurs after the end of the projection for gift option %d.", i,
                    MSG_WARNING);
  }
  const std::int16_t reinvest = bldlist->reinvest_flag;
  alloc_projection_arrays(yearly_results, optlist->num_options, static_cast<std::int16_t>(bldlist->endyr - bldlist->yr),
                          reinvest == REINVEST_INCOME || reinvest == REINVEST_BOTH || reinvest == REINVEST_SEPARATELY,
                          reinvest == REINVEST_TAX_SAVINGS || reinvest == REINVEST_SEPARATELY, 1);
  alloc_option_year_arrays(option_year_arrays, bldlist->count, optlist->num_options);
  bldlist->any_spend = 0;
  bldlist->any_insure = 0;
  bldlist->tl_gp_flag1 = 0;
  bldlist->tl_gp_flag2 = 0;
}

// The calculating window stays open only while the options are computed.
struct CalculatingWindow {
  CalculatingWindow() {
    if (compute_hooks().open_calculating_window) compute_hooks().open_calculating_window();
  }
  ~CalculatingWindow() {
    if (compute_hooks().close_calculating_window) compute_hooks().close_calculating_window();
  }
};

void compute_options() {
  const std::int16_t program = totlist->prog_num;
  {
    CalculatingWindow window;
    if (program == PROGRAM_LIFE_INCOME && totlist->estate_flag) project_estate(bldlist);
    options_ok = 1;
    for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
      if (program == PROGRAM_DEDUCTIONS) {
        compute_life_factors(agelist, optlist, i, 1);
        const char letter = optlist->optchar[i];
        if (summary_of_benefits_selected() && letter_in(letter, fixed_start_annuity_letters) &&
            new67list->compare_rates && totlist->life_dorate != 3)
          disc_rate_note(i);
      } else if (program == PROGRAM_COSTS) {
        compute_first_year_option(i);
      } else if (i < MAX_PLANS) {
        project_life_income_option(totlist, agelist, optlist, bldlist, yearly_results[i], i);
      }
    }
  }
  if (!options_ok) fail();
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    // Reported by the factor pass already.
    if (optlist->optchar[i] == 'b' && new70list->num_installments[i] >= 2 &&
        new70list->installment_pv[i] + optlist->mort_debt[i] > optlist->initial_principal[i])
      fail();
  }
  if (program == PROGRAM_LIFE_INCOME && !totlist->estate_flag && testamentary_plan()) {
    for (int i = 0; i < optlist->num_options && i < MAX_PLANS; ++i) {
      if (estate_plan_results[60 + i] < 0.0) {
        report_option("total taxes exceed estate for option %d.", i, MSG_ERROR);
        fail();
      }
      if (estate_plan_results[21 + i] < 0.0) {
        report_option("taxes on principal exceed remaining estate for option %d.", i, MSG_ERROR);
        fail();
      }
    }
  }
}

void compute_lead_case() {
  if (case_hooks().sync_lead_investment_table) case_hooks().sync_lead_investment_table();
  if (leadin->num_options == 0) {
    report_message("You must select at least one gift option.", MSG_ERROR);
    fail();
  }
  if (check_donor_estate(MSG_ERROR)) fail();
  advise_discount_rate_choice();
  compute_lead_trusts(leadin, yearly_results, &lead_totals, &lead_results, totlist->irs_rate);
  for (int plan = 0; plan < leadin->num_options && plan < MAX_PLANS; ++plan) {
    if (lead_results.principal[plan] > leadin->donor_estate && leadin->lead_type != 2) {
      report_option("donor's estate is less than principal calculated for option %d.", plan, MSG_ERROR);
      fail();
    }
  }
}

// The projection pages run to the projection's last year, the estate pages
// to the deaths the estate plan assumes: when the two differ the user is
// told which figures use which.
void note_two_horizons() {
  const bldlist_record& b = *bldlist;
  const int first = b.yr + b.first_years;
  const int last = first + (b.estate_type == ESTATE_SURVIVOR ? 0 : b.second_years);
  if (last == b.endyr) return;
  char text[400];
  std::snprintf(text, sizeof text,
                "The projection runs to %d, while the estate plan assumes %s in %d%s: the payments, the "
                "projection pages and the Summary of Benefits run to %d; the estate pages end at the death%s.",
                b.endyr, last == first ? "the death" : "the deaths", first,
                last == first ? "" : (" and " + std::to_string(last)).c_str(), b.endyr, last == first ? "" : "s");
  report_message(text, MSG_NOTE);
}

// A case whose gift month and the two months before it have no rate in the
// table, and no rate of the user's, is asked for one; without it nothing is
// computed, and the user is told why.
void ask_for_missing_discount_rate() {
  if (compute_hooks().ask_missing_discount_rate) compute_hooks().ask_missing_discount_rate();
  if (!case_discount_rate_missing()) return;
  const bool lead = totlist->prog_num == PROGRAM_LEAD_TRUST;
  const int d = rate_entry_position(lead ? gift_month_index(totlist->leadyear, totlist->leadmonth)
                                         : gift_month_index(totlist->giftyear, totlist->giftmonth));
  report_message("This case has no IRS discount rate: your IRS discount rate table lacks the rates of " +
                     rate_month_name(d, 2) + " through " + rate_month_name(d, 0) +
                     ", the months this gift may use. Enter the rate in the 'Gift Date - IRS Discount Rate' window, "
                     "or add the months under Customize \x96 IRS Discount Rate Table.",
                 MSG_ERROR);
  fail();
}

void compute_steps() {
  select_irs_mortality_table();
  const std::int16_t program = totlist->prog_num;
  if (program < 0 || program >= NUM_PROGRAMS || totlist->num_charts[program] == 0) {
    report_message("You must select at least one chart.", MSG_ERROR);
    fail();
  }
  if (case_discount_rate_missing()) ask_for_missing_discount_rate();
  if (check_case_numbers(MSG_ERROR)) fail();
  if (compute_hooks().show_wait_cursor) compute_hooks().show_wait_cursor(1);
  if (program == PROGRAM_LEAD_TRUST) {
    compute_lead_case();
    return;
  }
  if (program == PROGRAM_LIFE_INCOME && case_hooks().sync_projection_investment_table)
    case_hooks().sync_projection_investment_table();
  if (agelist->fixed_term && agelist->fixdate && run_check(compute_hooks().check_term_end_date, MSG_ERROR)) fail();
  if (agelist->num_lives > 0 && agelist->isbirth && case_hooks().recompute_life_ages &&
      case_hooks().recompute_life_ages(MSG_ERROR))
    fail();
  advise_discount_rate_choice();
  normalize_gift_options(1, 0, 1);
  if (optlist->num_options == 0) {
    report_message("You must select at least one gift option.", MSG_ERROR);
    fail();
  }
  if (new62list->any_noncharitable_chart && case_has_split_interest_option())
    report_message("A qualified appraisal may be required if a deduction for a gift of a beneficiary's "
                   "non-charitable interest is sought.",
                   MSG_WARNING);
  warn_about_property_and_targets();
  compare_principal_amounts();
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i)
    if (check_zero_annuity_rate(i)) fail();
  if (check_installment_dates(MSG_ERROR)) fail();
  if (program == PROGRAM_COSTS) {
    for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
      if (optlist->cost_flag[i] && optlist->cost_sale[i] > new60list->principal[i]) {
        report_option("cost of reinvestment for gift option %d must be less than principal value.", i, MSG_ERROR);
        fail();
      }
    }
  }
  if (program == PROGRAM_LIFE_INCOME) check_projection_inputs();
  if (program == PROGRAM_LIFE_INCOME && totlist->estate_flag) note_two_horizons();
  compute_options();
}

}  // namespace

std::int16_t compute_case() {
  compute_ok = 0;
  begin_annuity_taxation();
  // An error reported anywhere in the computation leaves no figure standing,
  // even where the step that reported it carried on.
  const int errors_before = reported_error_count();
  bool failed = false;
  const int exit = run_long_operation([&] {
    try {
      compute_steps();
    } catch (const StepFailed&) {
      failed = true;
    }
  });
  compute_ok = exit == 0 && !failed && reported_error_count() == errors_before ? 1 : 0;
  return compute_ok;
}
