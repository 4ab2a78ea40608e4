// The snapshot of the case and the comparison that tells a changed case from
// the one last loaded, saved or started.
#include <functional>

#include "case_file_fixture.h"

namespace case_file_test {
namespace {

using Snapshot = CaseFileTest;

TEST_F(Snapshot, ComparedFieldsCountAsChangesAndIgnoredOnesDoNot) {
  const struct {
    const char* what;
    std::function<void()> edit;
    bool changed;
  } cases[] = {
      {"principal", [] { totlist->principal += 0.01; }, true},
      {"principal status text", [] { std::strcpy(totlist->str_principal, "edited"); }, false},
      {"presentation status", [] { totlist->str_presentation[2][0] = 'Q'; }, false},
      {"byte after a text's terminator", [] { totlist->name[45] = 'q'; }, false},
      {"donor name", [] { totlist->name[0] = 'D'; }, true},
      {"narrative texts of old files", [] { totlist->old_text_string[3][0] = 'x'; }, false},
      {"page table address",
       [] {
         totlist->chart_table = nullptr;
         totlist->chart_table.file_word = 9;
       },
       false},
      {"payout rate", [] { optlist->interest[4] += 1; }, true},
      {"derived factor",
       [] {
         optlist->eff_rate[4] += 1;
         optlist->deduct_frac[0] = 0.3;
       },
       false},
      {"option text pointer", [] { optlist->code[0] = "abc"; }, false},
      {"defer date of a slot in use", [] { optlist->defer_date[8][0] = '9'; }, true},
      {"commuted amount without the flag", [] { optlist->commute_amt[3] += 0.7; }, false},
      {"commuted amount with the flag",
       [] {
         optlist->commute_flag[3] = 1;
         snapshot_case_inputs();
         optlist->commute_amt[3] += 0.7;
       },
       true},
      {"installment payment", [] { ibs70list->installment_payments[2][1] = 1; }, true},
      {"pay begin", [] { paylist->pay_begin[0][0] = '7'; }, true},
      {"days in the first period", [] { paylist->period_days[0] = 17; }, false},
      {"birth date of a life not in use", [] { agelist->bdays[5][0] = '1'; }, false},
      {"birth date of a life in use", [] { agelist->bdays[0][0] = '1'; }, true},
      {"lead input in use", [] { leadin->principal += 1; }, true},
      {"lead amounts and plan texts",
       [] {
         leadin->ben_amount = 1;
         std::strcpy(leadin->str_plans, "x");
       },
       false},
      {"lead input unused",
       [] {
         totlist->lead_first = 1;
         snapshot_case_inputs();
         leadin->principal += 1;
       },
       false},
      {"lead sale flag other bit", [] { leadin->flags[0][2].word |= 0x10; }, false},
      {"lead sale choice", [] { leadin->flags[0][2].word ^= SALE_SELL; }, true},
      {"build-up sale flag of year 9", [] { bldlist->flags[1][9].word ^= SALE_CH_SELL; }, true},
      {"build-up sale flag of year 10", [] { bldlist->flags[1][10].word ^= SALE_CH_SELL; }, false},
      {"reinvestment sale amount of year 9", [] { bldlist->s_flags[9].cost = 5; }, true},
      {"build-up sale flag of plan 3",
       [] {
         optlist->num_options = 3;
         snapshot_case_inputs();
         bldlist->flags[2][3].cost = 4;
       },
       true},
      {"estate projection results",
       [] {
         bldlist->totals[0][0] = 1;
         bldlist->estate_figures[3] = 2;
       },
       false},
      {"build-up defer date", [] { bldlist->defer_date[0][9][0] = 'z'; }, true},
      {"build-up defer date beyond the end year", [] { bldlist->defer_date[0][10][0] = 'z'; }, false},
      {"reserved doubles", [] { new62list->reserved[2] = 9; }, false},
      {"property type", [] { new62list->property_type[8] = 3; }, true},
      {"case path", [] { std::strcpy(vlm42_icons->case_path, "/elsewhere.inp"); }, false},
      {"donor picture", [] { std::strcpy(vlm42_icons->donor_file, "Other.wmf"); }, true},
      {"new70list tail byte", [] { new70list->rate_text[0][5] = 'r'; }, true},
      {"flexible rates", [] { flexlist->start_rate[8][75] = 1; }, true},
      // what a calculation keeps beside the inputs it came from
      {"calculated figures",
       [] {
         flexlist->grown_rate[8][75] = 1;
         new70list->installment_pv[2] = 3;
         bldlist->spend_flag[1] = bldlist->tl_gp_flag1 = bldlist->tl_gp_flag2 = 1;
         bldlist->any_insure = bldlist->any_spend = 1;
       },
       false},
      {"narrative text", [] { narrlist->text_string[99][0] = 'n'; }, true},
      {"narrative state", [] { std::strcpy(narrlist->text_state[10], "NY"); }, true},
      {"added line", [] { set_list(narrlist->text_add[7], {"one more"}); }, true},
      {"added line changed", [] { narrlist->text_add[0][0][0] = 'F'; }, true},
      {"two empty lists", [] { set_list(narrlist->text_add[9], {}); }, false},
      {"list against none",
       [] {
         char** list = narrlist->text_add[9];
         free_string_list(&list);
         narrlist->text_add[9] = nullptr;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    full_case();
    snapshot_case_inputs();
    ASSERT_EQ(inputs_match_snapshot(), 1) << last_snapshot_difference();
    c.edit();
    EXPECT_EQ(inputs_match_snapshot(), c.changed ? 0 : 1) << last_snapshot_difference();
  }
}

TEST_F(Snapshot, CopiesAreDeepAndFreedWhole) {
  EXPECT_EQ(case_snapshot_exists(), 0);
  EXPECT_EQ(inputs_match_snapshot(), 0);
  EXPECT_EQ(last_snapshot_difference(), "original value of totlist is empty.");
  snapshot_case_inputs();
  EXPECT_EQ(case_snapshot_exists(), 1);
  // The current lists and payments go away; the snapshot keeps its copies.
  set_list(narrlist->text_add[0], {"first added line", "+ second, with a plus", ""});
  set_installments(2, {10000, 20000.5, 30000.25});
  EXPECT_EQ(inputs_match_snapshot(), 1) << last_snapshot_difference();
  set_installments(2, {10000, 20000.5, 30000});
  EXPECT_EQ(inputs_match_snapshot(), 0);
  EXPECT_EQ(last_snapshot_difference(),
            "original and current value of ibs70list->installment_payments[2] are different.");
  free_case_snapshot();
  EXPECT_EQ(case_snapshot_exists(), 0);
}

}  // namespace
}  // namespace case_file_test
