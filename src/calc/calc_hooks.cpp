#include "calc/calc_hooks.h"

#include "calc/mortality.h"
#include "calc/option_setup.h"
#include "calc/result_records.h"
#include "calc/tax.h"
#include "case/case_hooks.h"
#include "config/config_hooks.h"

void install_calc_hooks() {
  CaseHooks& to_case = case_hooks();
  to_case.life_expectancy_averaged = [](int num_lives, const std::int16_t* ages, int year) {
    return life_expectancy_averaged(static_cast<std::int16_t>(num_lives), ages, static_cast<std::int16_t>(year));
  };
  to_case.alloc_companion_records = [] { alloc_result_records(); };
  to_case.default_gst_exemption = [] { return default_gst_exemption(); };
  to_case.normalize_gift_options = [](int enforce, int quiet, int unused) {
    normalize_gift_options(static_cast<std::int16_t>(enforce), static_cast<std::int16_t>(quiet),
                           static_cast<std::int16_t>(unused));
  };
  to_case.move_option_work = [](int to, int from) { move_option_work(to, from); };
  config_hooks().select_irs_mortality_table = [] { select_irs_mortality_table(); };
}
