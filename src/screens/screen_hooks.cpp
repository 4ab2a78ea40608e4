#include "screens/screen_hooks.h"

#include "calc/option_setup.h"
#include "case/case_hooks.h"
#include "screens/gift_options.h"
#include "screens/option_defaults.h"
#include "screens/status_texts.h"
#include "screens/tax_rates.h"

ScreenHooks& screen_hooks() {
  static ScreenHooks hooks;
  return hooks;
}

void install_screen_hooks() {
  CaseHooks& c = case_hooks();
  c.init_gift_option = init_gift_option;
  c.refresh_options_status = refresh_options_status;
  c.refresh_tax_rates_status = refresh_tax_rates_status;
  c.estimate_years_to_death = estimate_years_to_death;
  c.lead_plan_descriptor_of = lead_plan_descriptor_of;
  c.refresh_lead_type_status = [] { refresh_lead_type_status(); };
  c.refresh_principal_status = refresh_principal_status;
  c.refresh_wealth_status = refresh_wealth_status;
  c.refresh_projection_pv_status = [] { refresh_projection_pv_status(); };
  c.refresh_lead_pv_status = [] { refresh_lead_pv_status(); };
  c.refresh_lives_status = refresh_lives_status;
  c.update_projection_years = [](int flag) { update_projection_years(flag); };
  option_setup_hooks().refresh_options_status = refresh_options_status;
}
