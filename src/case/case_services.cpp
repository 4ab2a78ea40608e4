#include "case/case_services.h"

#include <string>

#include "case/case_defaults.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "case/changed_options.h"
#include "config/config_hooks.h"

namespace {
case_rate_fields* rate_fields() {
  if (!case_lists_exist()) return nullptr;
  static case_rate_fields fields;
  fields = case_rate_fields{
      .prog_num = &totlist->prog_num,
      .giftyear = &totlist->giftyear,
      .giftmonth = &totlist->giftmonth,
      .giftday = &totlist->giftday,
      .leadyear = &totlist->leadyear,
      .leadmonth = &totlist->leadmonth,
      .leadday = &totlist->leadday,
      .gift_date = agelist->gift_date,
      .lead_date = totlist->lead_date,
      .life_off = &totlist->life_off,
      .lead_off = &totlist->lead_off,
      .life_dorate = &totlist->life_dorate,
      .lead_dorate = &totlist->lead_dorate,
      .irs_rate = &totlist->irs_rate,
      .life_irs_rate = &totlist->life_irs_rate,
      .lead_irs_rate = &totlist->lead_irs_rate,
      .monthdate = totlist->monthdate,
      .monthdate_size = sizeof totlist->monthdate,
      .ask_mort_table = &totlist->ask_mort_table,
      .compare_rates = &new67list->compare_rates,
      .lead_year = &leadin->yr,
  };
  return &fields;
}

std::string option_letters() {
  std::string letters;
  int count = optlist->num_options;
  for (int i = 0; i < count && i < MAX_OPTIONS; ++i) letters += optlist->optchar[i];
  return letters;
}

std::string lead_plan_letters() {
  std::string letters;
  int count = leadin->num_options;
  for (int j = 0; j < count && j < MAX_PLANS; ++j) letters += static_cast<char>(leadin->char_opt[j]);
  return letters;
}
}  // namespace

void install_case_config_hooks() {
  ConfigHooks& hooks = config_hooks();
  hooks.case_fields = rate_fields;
  hooks.case_has_lives = [] { return agelist->num_lives > 0; };
  hooks.option_letters = option_letters;
  hooks.lead_plan_letters = lead_plan_letters;
  hooks.build_pooled_fund_names = [](pifentry_t& fund) { build_pooled_fund_names(fund); };
  hooks.set_default_investment_rates = [](const std::array<double, 5>& rates) { default_investment_rates = rates; };
  hooks.save_configuration_prompt = [] { save_configuration(); };
  hooks.irs_rate_table_changed = [] { changed_options[CHANGED_IRS_RATES] = 1; };
}
