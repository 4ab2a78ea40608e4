#pragma once
// Calls from the case model up into subsystems built above it: the input
// screens, the calculation engine, the page composer, the drawing layer and
// the frame. The higher side fills the table at start-up; tests fill it with
// fakes. An empty slot falls back to the least a new case needs (noted at
// each slot), so the case model works on its own.
#include <cstdint>
#include <functional>
#include <string>

#include "case/case_pointer.h"

struct CaseHooks {
  // The engine's companion records, allocated with the first group of case
  // records (between totlist and new44list).
  std::function<void()> alloc_companion_records;
  // Input screens.
  std::function<void(int slot, char letter)> init_gift_option;  // empty: letters only
  std::function<void()> refresh_options_status;
  std::function<void(int program)> refresh_tax_rates_status;
  std::function<void()> estimate_years_to_death;
  std::function<void()> set_lead_trust_captions;
  std::function<const lead_plan_descriptor*(char letter)> lead_plan_descriptor_of;  // empty: null
  std::function<void()> refresh_lead_type_status;
  std::function<void()> redraw_investment_status;
  // After a gift option is removed: the principal line when compared
  // amounts changed, and the wealth replacement line.
  std::function<void()> refresh_principal_status;
  std::function<void()> refresh_wealth_status;
  // Calculation engine.
  std::function<double(int num_lives, const std::int16_t* ages, int year)> life_expectancy_averaged;  // empty: 0
  std::function<double()> default_gst_exemption;  // empty: the exemption from 2010 on
  // Page composer: the presentation page table and the first row of a
  // program's pages with its abbreviation.
  std::function<const page_row*()> page_table;
  std::function<int(int program, std::string& abbreviation)> first_page_of_program;  // empty: rows 0, 12, 18, 34
  // Drawing layer: the case's diagram pictures back to the built-in ones.
  std::function<void()> reset_case_icons;  // empty: reset_case_icon_files
  // Frame caption after a new case.
  std::function<void()> set_main_caption;

  // Steps after a case file is read (empty: the step is skipped).
  // Input screens: investment-assumption year tables, status lines, ages.
  std::function<void()> sync_lead_investment_table;
  std::function<void()> sync_projection_investment_table;
  std::function<void()> refresh_projection_pv_status;
  std::function<void()> refresh_lead_pv_status;
  std::function<void()> refresh_lives_status;
  std::function<double()> fixed_term_years;
  std::function<int(unsigned flags)> recompute_life_ages;
  std::function<void(int flag)> reset_changed_values;
  // Changes the screens marked for the case in memory before this one.
  std::function<void()> forget_marked_changes;
  std::function<void(int flag)> force_reset_changed_values;
  std::function<void(int flag)> update_projection_years;
  std::function<void(int defaults, int note)> check_saved_annuity_rates;
  // Input screens: an installment sale's default first installment date and
  // the dates that follow from it.
  std::function<void(int slot)> default_first_installment_date;
  // Calculation engine: option set-up, and a saved starting age of a
  // deferred annuity handed to its working record (position -1: the
  // option's own ages, else the position of a build-up addition).
  std::function<void(int, int, int)> normalize_gift_options;
  std::function<void(int slot, int position, int life, std::int16_t age)> store_option_work_age;
  // Input screens: the deferred ages of a case read from a file, where they
  // are the ages its dates give.
  std::function<void()> mend_saved_start_ages;
  // The engine's per-option working values move with their option when a
  // removal moves the later options down (empty: they stay in their slots).
  std::function<void(int to, int from)> move_option_work;
  // Page composer: the selectable-page lists of the four programs, and the
  // selected pages in the current diagram style.
  std::function<void()> rebuild_page_lists;
  std::function<void()> convert_page_lists_diagram_style;
};

CaseHooks& case_hooks();
