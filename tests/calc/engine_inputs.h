#pragma once
// Puts the inputs the engine reads back to a blank case: the case records
// zero-filled (allocated on first use) and the configuration's fee settings
// at their built-in values with the flat fee as a minimum fee. Shared by the
// calc tests and the benchmarks.
#include <cstring>

#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"

inline void reset_engine_inputs() {
  alloc_case_lists();
  alloc_result_records();  // the companion records go with the case
  std::memset(static_cast<void*>(option_work), 0, sizeof *option_work);
  std::memset(static_cast<void*>(totlist), 0, sizeof *totlist);
  std::memset(static_cast<void*>(new53list), 0, sizeof *new53list);
  std::memset(static_cast<void*>(new67list), 0, sizeof *new67list);
  std::memset(static_cast<void*>(new75list), 0, sizeof *new75list);
  std::memset(static_cast<void*>(bldlist), 0, sizeof *bldlist);
  std::memset(static_cast<void*>(newlist), 0, sizeof *newlist);
  *new_header = builtin_new_header();  // every fee charged to income
  config_header->flat_fee_base = 0;
}

// Zero-fills the records of the lives and the options.
inline void clear_option_inputs() {
  std::memset(static_cast<void*>(agelist), 0, sizeof *agelist);
  std::memset(static_cast<void*>(optlist), 0, sizeof *optlist);
  std::memset(static_cast<void*>(new60list), 0, sizeof *new60list);
  std::memset(static_cast<void*>(new62list), 0, sizeof *new62list);
  std::memset(static_cast<void*>(new63list), 0, sizeof *new63list);
  std::memset(static_cast<void*>(new64list), 0, sizeof *new64list);
  std::memset(static_cast<void*>(new70list), 0, sizeof *new70list);
  std::memset(static_cast<void*>(new44list), 0, sizeof *new44list);
}

// A case of one life of 65 on cleared inputs: a gift of `principal` on
// 2/14/2024 at a 5.0% IRS rate (Table 2010CM, a rate of its own), projected
// from 2024 to 2034, one option. The first `slot_count` option slots pay 5% at the
// end of each year, each of `principal` of long-term property.
inline void set_one_life_case(double principal, int slot_count) {
  totlist->ask_mort_table = 4;  // 2010CM
  totlist->life_dorate = 3;     // a rate of its own: no advice about the three months
  totlist->giftyear = 2024;
  totlist->giftmonth = 2;
  totlist->giftday = 14;
  totlist->irs_rate = 0.05;
  totlist->principal = principal;
  agelist->num_lives = 1;
  agelist->ages[0] = 65;
  bldlist->yr = 2024;
  bldlist->endyr = 2034;
  bldlist->count = 1;
  optlist->num_options = 1;
  for (int i = 0; i < slot_count; ++i) {
    optlist->interest[i] = optlist->orig_interest[i] = 5.0;
    optlist->payments[i] = 1;
    optlist->isend[i] = 1;
    new60list->principal[i] = principal;
    new62list->property_type[i] = 1;
  }
}
