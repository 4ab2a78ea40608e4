#include "case/case_defaults.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "case/case_hooks.h"
#include "config/config.h"
#include "config/config_text.h"
#include "config/gar_list.h"
#include "config/tax_settings.h"
#include "platform/system.h"
#include "shell/dates.h"
#include "shell/memory.h"
#include "shell/numbers.h"

std::array<double, 5> default_investment_rates = {0.03, 0.05, 0, 0, 0};

namespace {
template <std::size_t N>
void set_date_text(char (&field)[N], int year, int month, int day) {
  char text[40];
  std::snprintf(text, sizeof text, "%d/%d/%d", month, day, year);
  set_text_keeping_tail(field, text);
}

// The five configured default rates, in the order the configuration keeps them.
double default_yield() { return default_investment_rates[0]; }
double default_appreciation() { return default_investment_rates[1]; }
double default_gain_share() { return default_investment_rates[2]; }
double default_exempt_share() { return default_investment_rates[3]; }
double default_turnover() { return default_investment_rates[4]; }

double default_gst_exemption() {
  return case_hooks().default_gst_exemption ? case_hooks().default_gst_exemption() : tax_params.gst_exemption_from_2010;
}

void call(const std::function<void()>& hook) {
  if (hook) hook();
}

constexpr std::int16_t SALE_LOW_BITS = SALE_OLD_EXEMPT | SALE_SELL | SALE_CH_SELL;

void clear_sale_flags(sale_flags& flags) {
  flags.word = static_cast<std::int16_t>(flags.word & ~SALE_LOW_BITS);
  flags.cost = 0;
}

// A projection plan's flags of a new case: all assets sold and reinvested in
// year 1, nothing sold in the other years.
void set_plan_sale_flags(sale_flags& flags, int year) {
  clear_sale_flags(flags);
  if (year == 1) flags.word = static_cast<std::int16_t>(flags.word | SALE_SELL | SALE_CH_SELL);
}

// The first page of each program and its abbreviation; the page composer
// supplies them, these are its first rows when it is not there.
int first_page_of_program(int program, std::string& abbreviation) {
  if (case_hooks().first_page_of_program) return case_hooks().first_page_of_program(program, abbreviation);
  static const struct {
    int row;
    const char* abbreviation;
  } first_rows[NUM_PROGRAMS] = {{0, "S"}, {12, "RC"}, {18, "S"}, {34, "BT"}};
  abbreviation = first_rows[program].abbreviation;
  return first_rows[program].row;
}

void set_empty_text_list(case_pointer<char*>& slot) {
  char** list = slot;
  free_string_list(&list);
  slot = static_cast<char**>(get_memory(1, sizeof(char*)));
}

void init_first_gift_option() {
  if (case_hooks().init_gift_option) {
    case_hooks().init_gift_option(0, 'g');
    return;
  }
  // The least of an option: its letters and the answers kept for new options.
  optlist->optchar[0] = 'g';
  optlist->anschar[0] = 'g';
  newlist->gains_as_income[0] = newlist->new_gains_as_income;
  new44list->flip_year[0] = new44list->new_flip_year;
}
}  // namespace

void build_charts_inp_path() {
  const std::string folder(data_folder->folder, strnlen(data_folder->folder, sizeof data_folder->folder));
  std::string path;
  if (!folder.empty()) {
    path = to_slashes(folder);
    if (path.back() != '/') path += '/';
    path += "charts.inp";
  }
  // A configured folder whose path would not fit the case path is passed
  // over for the user's folder rather than cut into another name.
  if (path.empty() || path.size() >= sizeof vlm42_icons->case_path) path = user_data_folder() + "charts.inp";
  set_text_keeping_tail(vlm42_icons->case_path, path);
}

void reset_case_icon_files() {
  build_charts_inp_path();
  set_text_keeping_tail(vlm42_icons->optional_header, "");
  set_text_keeping_tail(vlm42_icons->donor_file, "Man.wmf");
  set_text_keeping_tail(vlm42_icons->spousea_file, "Man.wmf");
  set_text_keeping_tail(vlm42_icons->beneficiary_file, "Woman.wmf");
  set_text_keeping_tail(vlm42_icons->spouseb_file, "Woman.wmf");
  set_text_keeping_tail(vlm42_icons->family_file, "Family.wmf");
  set_text_keeping_tail(vlm42_icons->reserved, "");
}

void set_gift_date_today(totlist_record* tot, agelist_record* age, int term_flag) {
  get_today(&tot->giftyear, &tot->giftmonth, &tot->giftday);
  load_current_gar_file();
  if (term_flag) {
    tot->termyear = static_cast<std::int16_t>(tot->giftyear + 10);
    tot->termmonth = tot->giftmonth;
    // A gift on 29 February ends its term on the 28th: ten years on is never
    // a leap year, and "2/29" of it would not be a date.
    std::int16_t last = days_in_month(tot->termyear, tot->termmonth);
    tot->termday = tot->giftday > last ? last : tot->giftday;
  }
  tot->leadyear = tot->giftyear;
  tot->leadmonth = tot->giftmonth;
  tot->leadday = tot->giftday;
  set_date_text(age->gift_date, tot->giftyear, tot->giftmonth, tot->giftday);
  set_date_text(tot->lead_date, tot->leadyear, tot->leadmonth, tot->leadday);
  set_date_text(age->end_date, tot->termyear, tot->termmonth, tot->termday);
}

void build_investment_texts() {
  char yield[40], appreciation[40];
  format_percent(yield, 100 * default_yield(), 3);
  format_percent(appreciation, 100 * default_appreciation(), 3);
  std::string rates = std::string("Income ") + yield + "  Apprec. " + appreciation;
  set_text_keeping_tail(totlist->cash_invest, rates + "  Sell asset");
  set_text_keeping_tail(totlist->lead_invest, rates + "  No sale/cost");
}

namespace {

// The totals record: the gift, its payout and the calculators' inputs.
void set_totals_defaults(totlist_record* tot, const tax_parameters& tax) {
  tot->estate_flag = 0;
  tot->payout_unit = tot->payout_ann = tot->payout_lunit = tot->payout_lann = 5;
  tot->payout_pool = 3;
  tot->payout_sold = 7;
  tot->payout_kept = 3.6;
  tot->exempt_unit = tot->exempt_ann = tot->exempt_sold = tot->exempt_kept = 0;
  tot->dollar_ann = tot->dollar_lann = 0;

  tot->principal = 10000;
  set_text_keeping_tail(tot->str_principal, "Principal: 10,000  Cash");
  tot->cost_basis = 10000;
  tot->cost_perc = 1;
  tot->dcap_bracket = tot->bcap_bracket = tax.capital_gain_rate;
  tot->donor_bracket = tot->ben_bracket = tax.ordinary_income_rate;

  tot->new_principal = tot->cgflag = tot->maxflag = 0;
  tot->useful_life = 45;
  tot->part_gift = 1;
  tot->old_delay = 3;
  tot->hold_timing = 4;
  tot->hold_isend = 1;
  set_text_keeping_tail(tot->ann_pay, "e");
  set_text_keeping_tail(tot->str_timing, "e");
  tot->prorata = 0;
  tot->exp_index = 3;
  set_text_keeping_tail(tot->name, "");
  set_text_keeping_tail(tot->initials, "");
  set_text_keeping_tail(tot->bypass, "");
  tot->dump_flag = 0;
  tot->hold_investment = 0.07;
  tot->fin_type = tot->end_flag = 0;
  tot->pay_year = 12;
  tot->interest = tot->eff_interest = 0.1;
  tot->payment = tot->present = tot->future = 0;
  tot->num_pay = 60;
  tot->num_year = 5;
  tot->eff_flag = tot->return_method = tot->unit_type = 0;
  optlist->num_options = 0;
  tot->gap_defer = 0;
  tot->first_defer = 1;
  tot->hold_ydelay = 65;
  tot->bld_ydelay = 4;
  set_text_keeping_tail(tot->def_string, "77");
  set_text_keeping_tail(tot->bld_string, "77");
  tot->hold_term_pay = 4;
  tot->deferred = tot->head_save = tot->num_disc = 0;
  tot->death_benefit = 0;
  tot->insure_flag = tot->hold_itype = tot->pv_flag = 0;
  set_text_keeping_tail(tot->str_cash_pv, "No");
  tot->cgflag_2 = 1;
  tot->hold_cost = 0.06;
  tot->hold_grantor = 0;
  tot->hold_rat1 = 5;
  tot->hold_rat2 = 4;
  tot->h_priors = 0;
  tot->h_yield = 0.1;
  tot->hold_frac = 0;
  tot->cash_each = tot->lead_each = tot->insure_each = tot->spend_each = 0;
}

// One life of 72 and its expectancy.
void set_lives_defaults(totlist_record* tot) {
  set_text_keeping_tail(tot->str_lives, "72");
  agelist->num_lives = agelist->old_lives = 1;
  agelist->birth_flag[0] = 0;
  agelist->ages[0] = 72;
  set_text_keeping_tail(agelist->bdays[0], "72");
  agelist->term_life = 1;
  agelist->fixed_term = agelist->fixdate = 0;
  agelist->term_length = 0;
  agelist->hold_fix = 0;
  agelist->hold_fixed = 1;
  agelist->hold_length = 20;
  agelist->isbirth = 0;
  // The expectancy is taken at the year of the new gift date; the projection
  // year still holds whatever the previous case left there.
  double expectancy = case_hooks().life_expectancy_averaged
                          ? case_hooks().life_expectancy_averaged(agelist->num_lives, agelist->ages, tot->giftyear)
                          : 0;
  agelist->life_exp = static_cast<std::int16_t>(std::trunc(expectancy));
  agelist->new_ages = 0;
}

void set_narrative_defaults(const totlist_record* tot) {
  // The organization's state; a case naming no organization gets none.
  std::string state;
  if (tot->head_save >= 0 && static_cast<std::size_t>(tot->head_save) < org_info.size()) {
    const org_info_t& org = org_info[tot->head_save];
    state.assign(org.state, strnlen(org.state, sizeof org.state));
  }
  for (int i = 0; i < NUM_NARRATIVES; ++i) {
    new45list->answers[100 + i] = 0;
    set_text_keeping_tail(narrlist->text_state[i], state);
    set_text_keeping_tail(narrlist->text_string[i], "");
    new45list->answers[i] = i >= 25 && i <= 74 ? 1 : 0;
    set_empty_text_list(narrlist->text_add[i]);
  }
  new45list->answers[48] = 0;
  new45list->answers[115] = 1;
}

// Each program presents its first page.
void set_presentation_defaults(totlist_record* tot) {
  for (int p = 0; p < NUM_PROGRAMS; ++p) {
    std::string abbreviation;
    int row = first_page_of_program(p, abbreviation);
    set_text_keeping_tail(tot->str_presentation[p], abbreviation);
    tot->num_charts[p] = 1;
    tot->chart_format[p][0] = static_cast<std::int16_t>(row);
  }
  tot->num_text = 0;
}

// The life income projection: estates, investments, fees and the yearly
// rates of every option.
void set_projection_defaults(totlist_record* tot, const tax_parameters& tax) {
  bldlist_record* bld = bldlist;
  bld->pv_rate = 0;
  bld->used_as = bld->reinvest_flag = 0;
  set_text_keeping_tail(tot->str_wealth, "None");
  bld->plan_type = bld->estate_type = bld->source_type = 0;
  set_text_keeping_tail(tot->str_cash_type, "Standard life income plan");
  bld->first_estate = bld->second_estate = 900000;
  bld->first_priors = bld->second_priors = 0;
  bld->estate_growth = 0.03;
  bld->probate_cost = 0.025;
  bld->first_years = 20;
  bld->second_years = 5;
  call(case_hooks().estimate_years_to_death);
  bld->old_income = 0.01;
  bld->old_growth = 0.07;
  bld->sale_amt = 0.25;
  bld->gift_exclusion = tax.annual_gift_exclusion;

  bld->yr = tot->giftyear;
  bld->endyr = static_cast<std::int16_t>(bld->yr + agelist->life_exp);
  char year_text[16];
  std::snprintf(year_text, sizeof year_text, "%d", bld->endyr);
  set_text_keeping_tail(tot->str_cash_term_ends, year_text);
  set_text_keeping_tail(bld->first_relative, "Sister");
  set_text_keeping_tail(bld->second_relative, "Nephews & Nieces");
  bld->complex_ben_tb = bld->complex_bldup = bld->complex_invest = bld->savings_invest = bld->complex_spend = 0;
  bld->s_princ_fees = bld->s_inc_fees = bld->s_flat_fees = 0;

  for (int j = 0; j < MAX_PLANS; ++j) {
    bld->complex_inv_opt[j] = 0;
    bld->princ_fees[j] = bld->inc_fees[j] = bld->flat_fees[j] = 0;
    bld->insure_flag[j] = bld->spend_flag[j] = bld->spend_type[j] = 0;
    bld->insure_type[j] = 3;
    bld->death_benefit[j] = 0;
  }
  for (int y = 0; y < MAX_YEARS; ++y) {
    bld->principal[y] = 0;
    bld->ben_bracket[y] = tot->ben_bracket;
    bld->s_appreciation[y] = default_appreciation();
    bld->s_yield[y] = default_yield();
    clear_sale_flags(bld->s_flags[y]);
    for (int j = 0; j < MAX_PLANS; ++j) {
      bld->appreciation[j][y] = default_appreciation();
      bld->yield[j][y] = default_yield();
      set_plan_sale_flags(bld->flags[j][y], y);
      bld->insure[j][y] = 0;
      bld->spend[j][y] = 0;
    }
  }
  bld->principal[0] = tot->principal;
  bld->princ_pos[0] = 0;
  bld->count = 1;
}

}  // namespace

void set_case_defaults(int) {
  const tax_parameters& tax = tax_params;
  totlist_record* tot = totlist;

  set_totals_defaults(tot, tax);

  build_investment_texts();
  set_gift_date_today(tot, agelist, 1);

  set_lives_defaults(tot);

  tot->lead_first = 1;
  tot->life_off = tot->lead_off = tot->life_dorate = tot->lead_dorate = 0;
  tot->ask_mort_table = 3;
  tot->irs_rate = tot->life_irs_rate = tot->lead_irs_rate = 0.1;
  set_text_keeping_tail(tot->monthdate, "");
  tot->new_year = tot->new_credit = 0;
  build_charts_inp_path();

  set_narrative_defaults(tot);

  set_presentation_defaults(tot);

  set_projection_defaults(tot, tax);

  set_newlist_defaults();
  set_new44list_defaults();
  set_new53list_defaults(0);
  set_new60list_defaults();
  set_new62list_defaults();
  set_new63list_defaults();
  set_new64list_defaults();
  set_new66list_defaults();
  set_new67list_defaults();
  set_new70list_defaults();
  set_new75list_defaults();

  if (case_hooks().refresh_tax_rates_status) case_hooks().refresh_tax_rates_status(0);
  paylist->part_flag[0] = 0;
  init_first_gift_option();
  optlist->num_options = 1;
  call(case_hooks().refresh_options_status);
  if (case_hooks().reset_case_icons)
    case_hooks().reset_case_icons();
  else
    reset_case_icon_files();
  call(case_hooks().set_main_caption);
}

void set_lead_trust_defaults() {
  leadin_record* lead = leadin;
  lead->principal = 250000;
  lead->cost_basis = 0.5;
  set_text_keeping_tail(lead->str_principal, "Principal: 250,000  Basis: 125,000");
  lead->ben_amount = 100000;
  lead->donor_amount = 200000;
  set_text_keeping_tail(lead->str_ben_donor, "Ben.: 100,000  Donor: 200,000");
  lead->prior_gifts = 0;
  lead->donor_estate = 2000000;
  set_text_keeping_tail(lead->str_lead_estate, "Estate: 2,000,000  Prior gifts: 0  no GST");
  lead->state = 0;

  lead->years = 20;
  char term[24];
  std::snprintf(term, sizeof term, "%d years", lead->years);
  set_text_keeping_tail(lead->str_lead_term, term);
  std::int16_t month = 0, day = 0;
  get_today(&lead->yr, &month, &day);
  lead->lead_type = 0;
  set_text_keeping_tail(lead->str_lead_type, "");
  lead->principal_method = 1;
  lead->pay_cg = lead->pay_gst = 0;
  lead->opt_flag = 1;
  set_text_keeping_tail(lead->str_plans, "5% CLAT  NT");
  lead->ask_lead = 1;
  lead->askgst = default_gst_exemption();
  lead->askfirst = 0.01;
  lead->asklast = 0.11;
  lead->pv_flag = 0;
  lead->pv_rate = 0;
  set_text_keeping_tail(lead->str_lead_pv, "No");
  lead->complex_invest = 0;

  for (int j = 0; j < MAX_PLANS; ++j) {
    lead->complex_inv_opt[j] = 0;
    lead->princ_fees[j] = lead->inc_fees[j] = lead->flat_fees[j] = 0;
    lead->gst_exmax[j] = default_gst_exemption();
    for (int y = 0; y < MAX_YEARS; ++y) {
      lead->appreciation[j][y] = default_appreciation();
      lead->yield[j][y] = default_yield();
      clear_sale_flags(lead->flags[j][y]);
    }
  }

  call(case_hooks().set_lead_trust_captions);
  auto descriptor = [](char letter) -> const lead_plan_descriptor* {
    return case_hooks().lead_plan_descriptor_of ? case_hooks().lead_plan_descriptor_of(letter) : nullptr;
  };
  lead->plan_desc[0] = descriptor('a');
  lead->char_opt[0] = 'a';
  lead->annuity[0] = 0.05;
  lead->plan_desc[1] = descriptor('n');
  lead->char_opt[1] = 'n';
  lead->annuity[1] = 0;
  lead->plan_desc[2] = nullptr;
  lead->num_options = 2;
  lead->num_survey = 1;
  call(case_hooks().refresh_lead_type_status);
  build_investment_texts();
}

void reset_yearly_investment_inputs() {
  for (int y = 0; y < MAX_YEARS; ++y) {
    bldlist->s_appreciation[y] = default_appreciation();
    bldlist->s_yield[y] = default_yield();
    clear_sale_flags(bldlist->s_flags[y]);
    new53list->s_gain_share[y] = default_gain_share();
    new53list->s_exempt_share[y] = default_exempt_share();
    new53list->s_turnover[y] = default_turnover();
    for (int j = 0; j < MAX_PLANS; ++j) {
      bldlist->appreciation[j][y] = default_appreciation();
      bldlist->yield[j][y] = default_yield();
      set_plan_sale_flags(bldlist->flags[j][y], y);
      new53list->bld_gain_share[j][y] = new53list->gain_share[j][y] = default_gain_share();
      new53list->bld_exempt_share[j][y] = new53list->exempt_share[j][y] = default_exempt_share();
      new53list->bld_turnover[j][y] = new53list->turnover[j][y] = default_turnover();
      if (totlist->lead_first == 0) {
        leadin->appreciation[j][y] = default_appreciation();
        leadin->yield[j][y] = default_yield();
        clear_sale_flags(leadin->flags[j][y]);
      }
    }
  }
  build_investment_texts();
  call(case_hooks().redraw_investment_status);
}

void set_newlist_defaults() {
  newlist->gain_exclusion = 0;
  newlist->retirement_plan = 1;
  newlist->gst_flag = 0;
  newlist->spare_age = 72;
  newlist->gst_exemption = default_gst_exemption();
  // Never read; which parameter it held is not known, the annual exclusion
  // stands in.
  newlist->spare_amount = tax_params.annual_gift_exclusion;
  newlist->new_gains_as_income = 0;
  for (auto& flag : newlist->gains_as_income) flag = 0;
}

void set_new44list_defaults() {
  new44list->state_death_credit = 0;
  new44list->new_flip_year = 0;
  for (auto& year : new44list->flip_year) year = 0;
}

void set_new53list_defaults(int convert) {
  for (auto& gender : new53list->gender) gender = 0;
  for (int y = 0; y < MAX_YEARS; ++y) {
    new53list->year_gain_bracket[y] = totlist->bcap_bracket;
    new53list->s_gain_share[y] = default_gain_share();
    new53list->s_exempt_share[y] = default_exempt_share();
    new53list->s_turnover[y] = default_turnover();
    for (int j = 0; j < MAX_PLANS; ++j) {
      new53list->bld_gain_share[j][y] = new53list->gain_share[j][y] = default_gain_share();
      new53list->bld_exempt_share[j][y] = new53list->exempt_share[j][y] = default_exempt_share();
      new53list->bld_turnover[j][y] = new53list->turnover[j][y] = default_turnover();
    }
  }
  if (!convert) return;
  // Older files marked tax-exempt income by bit 0 of the sale flags.
  auto take_exempt_bit = [](sale_flags& flags, double& exempt_share) {
    if (flags.word & SALE_OLD_EXEMPT) {
      exempt_share = 1;
      flags.word = static_cast<std::int16_t>(flags.word & ~SALE_OLD_EXEMPT);
    }
  };
  for (int y = 0; y < MAX_YEARS; ++y) {
    take_exempt_bit(bldlist->s_flags[y], new53list->s_exempt_share[y]);
    for (int j = 0; j < MAX_PLANS; ++j) {
      take_exempt_bit(bldlist->flags[j][y], new53list->bld_exempt_share[j][y]);
      if (totlist->lead_first == 0) take_exempt_bit(leadin->flags[j][y], new53list->exempt_share[j][y]);
    }
  }
}

void set_new60list_defaults() {
  new60list->compare_amounts = 0;
  new60list->num_amounts = 2;
  new60list->optimize_sale = 0;
  new60list->spare_flag = 0;
  for (int i = 0; i < MAX_OPTIONS; ++i) {
    new60list->principal[i] = totlist->principal;
    new60list->cost_basis[i] = totlist->cost_basis;
    new60list->basis_ratio[i] = totlist->cost_perc;
    new60list->amount_word[i] = totlist->cgflag;
    new60list->target_solve[i] = 0;
    new60list->amount_flag[i] = 0;
  }
  for (int j = 0; j < MAX_PLANS; ++j) {
    new60list->optimize_lead[j] = 0;
    new60list->target_deduction[j] = 0;
  }
}

void set_new62list_defaults() {
  set_text_keeping_tail(new62list->label_donor, "Donor");
  set_text_keeping_tail(new62list->label_beneficiary, "Beneficiary");
  set_text_keeping_tail(new62list->label_spousea, "Spouse A");
  set_text_keeping_tail(new62list->label_spouseb, "Spouse B");
  set_text_keeping_tail(new62list->label_family, "Family");
  new62list->reserved[0] = totlist->principal - totlist->cost_basis;
  new62list->reserved[1] = 0;
  new62list->reserved[2] = 0;
  new62list->reserved[3] = 250000;
  for (int i = 0; i < MAX_OPTIONS; ++i) {
    new62list->compute_netincome[i] = 0;
    new62list->target_lead[i] = 0;
    new62list->commuted_term_type[i] = 0;
    new62list->combine_partial[i] = 0;
    new62list->property_type[i] = 0;
  }
  new62list->lead_timing = 1;
  new62list->lead_delay = 12;
  new62list->lead_isend = 1;
  new62list->comparison_flag = new62list->all_noncharitable_charts = new62list->any_noncharitable_chart = 0;
}

void set_new63list_defaults() {
  new63list->cash_amount = new63list->ltg_value = new63list->ltg_basis = 0;
  new63list->stg_value = new63list->stg_basis = 0;
}

void set_new64list_defaults() {
  new64list->lead_dsue = new64list->dsue = new64list->dsue_second = new64list->new_option_dsue = 0;
  for (auto& dsue : new64list->option_dsue) dsue = 0;
}

void set_new66list_defaults() {
  for (auto& kind : new66list->rle_kind) kind = 1;
  for (int j = 0; j < MAX_PLANS; ++j) reset_lead_payment_schedule(j);
}

void reset_lead_payment_schedule(int plan) {
  if (plan < 0 || plan >= MAX_PLANS) return;
  new66list->schedule_type[plan] = 0;
  new66list->first_payment[plan] = 0.01;
  new66list->regular_payment[plan] = 1000;
  new66list->balloon_payment[plan] = 1;
  new66list->balloon_years[plan] = 1;
  for (auto& step : new66list->step[plan]) step = 0.1;
}

void set_new67list_defaults() {
  new67list->compare_rates = 0;
  new67list->donor_niit = new67list->ben_niit = new67list->state_deduction = 1;
  new67list->donor_state_rate = new67list->donor_state_gain_rate = 0;
  new67list->ben_state_rate = new67list->ben_state_gain_rate = 0;
  for (int y = 0; y < MAX_YEARS; ++y) {
    new67list->year_niit[y] = 1;
    new67list->year_state_rate[y] = 0;
    new67list->year_state_gain_rate[y] = 0;
  }
}

void set_new70list_defaults() {
  new70list->inst_freq = 1;
  new70list->inst_period = 12;
  for (int i = 0; i < MAX_OPTIONS; ++i) {
    new70list->exclusion_code[i] = 0;
    new70list->rle_ga_factor[i] = 0;
    new70list->rle_ga_base[i] = 0;
    new70list->rate_reduced[i] = 0;
    set_text_keeping_tail(new70list->rate_text[i], "");
    new70list->num_installments[i] = 1;
    new70list->installment_factor[i] = 0;
    new70list->installment_pv[i] = 0;
    // The installment arrays belong to the record; replacing the case frees them.
    free_installment_lists(i);
    set_text_keeping_tail(new70list->first_installment_date[i], "");
  }
}

void set_new75list_defaults() {
  for (auto& sunset : new75list->sunset) sunset = 1;
  new75list->donor_state_deductible = 0;
  new75list->ben_state_deductible = 0;
  for (auto& deductible : new75list->year_state_deductible) deductible = 0;
}
