// The step editor's runs of a stepped lead annuity: the run it finds from a
// row, and the steps a run writes; and the plan kinds' names by lead trust
// type.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "config/config.h"
#include "screens/gift_options.h"
#include "screens/lead_follow_up.h"
#include "screens/screen_hooks.h"

namespace {

using steps_t = std::array<double, MAX_YEARS>;

// Steps from a pattern: `value` at every `interval`-th row from `from`
// (rows from..from+interval-2 zero), up to and including row `to`.
steps_t pattern(double fill, int from, int to, int interval, double value) {
  steps_t s;
  s.fill(fill);
  for (int b = from; b <= to; b += interval)
    for (int k = b; k < b + interval && k < MAX_YEARS; ++k)
      s[static_cast<std::size_t>(k)] = k == b + interval - 1 ? value : 0;
  return s;
}

// A 20-year term from 2024: rows 0 to 18 are 2026 to 2044.
TEST(LeadSteps, RunsFoundFromARow) {
  struct Row {
    const char* name;
    steps_t steps;
    int row;
    int end_year, interval;
    double increase;
  };
  steps_t mixed;
  mixed.fill(0.1);
  mixed[5] = 0.05;
  mixed[6] = 0.05;
  steps_t dollars;
  dollars.fill(0);
  dollars[3] = 500;
  dollars[4] = 500;
  const Row rows[] = {
      {"every year to the end", pattern(0.1, 0, 75, 1, 0.1), 0, 2044, 1, 0.1},
      {"a run broken by another increase", mixed, 0, 2030, 1, 0.1},
      {"the other increase's own run", mixed, 5, 2032, 1, 0.05},
      {"every other year from row 0", pattern(0, 0, 75, 2, 0.1), 0, 2044, 2, 0.1},
      {"every other year ends before the term", pattern(0, 0, 7, 2, 0.1), 0, 2033, 2, 0.1},
      {"every third year from row 2", pattern(0.1, 2, 75, 3, 0.2), 2, 2044, 3, 0.2},
      {"zeros then a dollar run", dollars, 0, 2029, 4, 500},
      {"zeros to the end", pattern(0, 0, 75, 1, 0), 15, 2044, 5, 0},
  };
  for (const Row& r : rows) {
    const annuity_step_run run = recognize_step_run(r.steps.data(), r.row, 20, 2024);
    EXPECT_EQ(run.end_year, r.end_year) << r.name;
    EXPECT_EQ(run.interval, r.interval) << r.name;
    EXPECT_DOUBLE_EQ(run.increase, r.increase) << r.name;
  }
}

// Applying an interval of 3 from row 2 to the projection end writes the
// pattern through the last step, past the term; only rows up to the run's
// end are reported for repainting. A shorter run stops at its last block.
TEST(LeadSteps, AppliedRunsWriteTheirBlocks) {
  steps_t steps;
  steps.fill(0.1);
  std::vector<int> repainted;
  apply_step_run(steps.data(), 2, 20, 2024, {2044, 3, 0.25}, [&](int row) { repainted.push_back(row); });
  EXPECT_EQ(steps, pattern(0.1, 2, 75, 3, 0.25));
  // Rows 2 to 18 (2028 to 2044) all change.
  EXPECT_EQ(repainted.size(), 17u);
  EXPECT_EQ(repainted.back(), 18);
  // What was written reads back as the same run.
  const annuity_step_run back = recognize_step_run(steps.data(), 2, 20, 2024);
  EXPECT_EQ(back.end_year, 2044);
  EXPECT_EQ(back.interval, 3);
  EXPECT_DOUBLE_EQ(back.increase, 0.25);

  steps.fill(0.1);
  apply_step_run(steps.data(), 0, 20, 2024, {2031, 2, 1000}, nullptr);
  steps_t expected = pattern(0.1, 0, 5, 2, 1000);
  EXPECT_EQ(steps, expected);
}

TEST(LeadSteps, RowTexts) {
  char text[40];
  format_step_text(text, sizeof text, 2026, 0.1);
  EXPECT_STREQ(text, "2026         10%");
  format_step_text(text, sizeof text, 2027, 0.0325);
  EXPECT_STREQ(text, "2027       3.25%");
  format_step_text(text, sizeof text, 2030, 1500);
  EXPECT_STREQ(text, "2030      $1,500");
  format_step_text(text, sizeof text, 2031, 1500.25);
  EXPECT_STREQ(text, "2031   $1,500.25");
}

// The plan kinds are named after the lead trust type; letters and the CLAT
// and CLUT abbreviations never change.
TEST(LeadSteps, CaptionsFollowTheLeadTrustType) {
  set_configuration(builtin_configuration());
  case_hooks() = CaseHooks{};
  install_screen_hooks();
  if (!case_lists_exist()) alloc_case_lists();
  set_case_defaults(0);
  struct Row {
    std::int16_t type;
    const char* first;
    const char* annuity;
    const char* unitrust;
    const char* regular_words[3];
    const char* regular_name;
    const char* regular_abbreviation;
    const char* none_name;
    const char* none_abbreviation;
  };
  // clang-format off
  const Row rows[] = {
      {0, "Non-Grantor", "Non-Grantor Lead Annuity Trust", "Non-Grantor Lead Unitrust",
       {"Regular", "Irrevocable", "Trust"}, "Regular Irrevocable Trust", "RIT", "No Trust", "NT"},
      {1, "Testamentary", "Testamentary Lead Annuity Trust", "Testamentary Lead Unitrust", {" ", "Family", "Trust"},
       "Family Trust", "FT", "Bequest to Family", "BF"},
      {2, "Grantor", "Grantor Lead Annuity Trust", "Grantor Lead Unitrust", {"Regular", "Grantor", "Trust"},
       "Regular Grantor Trust", "RGT", "No Trust", "NT"},
      {3, "Super Grantor", "Super Grantor Lead Annuity Trust", "Super Grantor Lead Unitrust",
       {"Super", "Grantor", "Trust"}, "Super Grantor Trust", "SGT", "No Trust", "NT"},
  };
  // clang-format on
  for (const Row& r : rows) {
    leadin->lead_type = r.type;
    case_hooks().set_lead_trust_captions();
    const lead_plan_descriptor* a = lead_plan_descriptor_of('a');
    const lead_plan_descriptor* u = lead_plan_descriptor_of('u');
    const lead_plan_descriptor* reg = lead_plan_descriptor_of('r');
    const lead_plan_descriptor* none = lead_plan_descriptor_of('n');
    ASSERT_TRUE(a && u && reg && none);
    EXPECT_STREQ(a->caption[0], r.first);
    EXPECT_STREQ(a->caption[1], "Lead Annuity");
    EXPECT_STREQ(a->caption[2], "Trust");
    EXPECT_STREQ(u->caption[0], r.first);
    EXPECT_STREQ(u->caption[1], "Lead");
    EXPECT_STREQ(u->caption[2], "Unitrust");
    EXPECT_STREQ(a->full_name, r.annuity);
    EXPECT_STREQ(u->full_name, r.unitrust);
    EXPECT_STREQ(a->abbreviation, "CLAT");
    EXPECT_STREQ(u->abbreviation, "CLUT");
    for (int k = 0; k < 3; ++k) EXPECT_STREQ(reg->caption[k], r.regular_words[k]);
    EXPECT_STREQ(reg->full_name, r.regular_name);
    EXPECT_STREQ(reg->abbreviation, r.regular_abbreviation);
    EXPECT_EQ(reg->letter, 'r');
    EXPECT_STREQ(none->full_name, r.none_name);
    EXPECT_STREQ(none->abbreviation, r.none_abbreviation);
    EXPECT_EQ(none->letter, 'n');
  }
  leadin->lead_type = 0;
  case_hooks().set_lead_trust_captions();
  case_hooks() = CaseHooks{};
}

}  // namespace
