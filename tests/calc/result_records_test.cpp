/*
 * Checks who owns the result arrays of an output and how long they live. The tables hold raw
 * pointers per option row and slot: an alloc call fills the slots that the choices ask for, and a
 * free call releases them and leaves null. The global tables are shared by nested outputs, so a
 * push sets the outer pointers aside and a pop puts them back. The last test covers copying case
 * options, limited by the option and life counts.
 */
#include "calc/result_records.h"

#include <gtest/gtest.h>

#include "engine_inputs.h"

namespace {

// Slots a reader may find per choice; the rest must stay null.
TEST(ResultRecords, ProjectionArraysFollowTheReinvestmentChoice) {
  struct Case {
    std::int16_t income, tax, projection;
    std::vector<int> present;
  };
  const std::vector<int> always = {0, 1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 20, 44, 45};
  // Slot 22 is also in the income list; the duplicate is harmless because the joined list is only
  // searched for membership. All four lists together cover slots 0 to 45.
  const std::vector<int> projection = {7, 10, 13, 14, 15, 16, 17, 18, 19, 21, 22, 29, 32, 33, 34, 41};
  const std::vector<int> income = {22, 23, 24, 25, 26, 27, 28, 30, 31};
  const std::vector<int> tax = {35, 36, 37, 38, 39, 40, 42, 43};
  auto join = [](std::vector<std::vector<int>> groups) {
    std::vector<int> all;
    for (auto& g : groups) all.insert(all.end(), g.begin(), g.end());
    return all;
  };
  const Case cases[] = {
      {0, 0, 0, always},
      {0, 0, 1, join({always, projection})},
      {1, 0, 1, join({always, projection, income})},
      {0, 1, 1, join({always, projection, tax})},
      {1, 1, 1, join({always, projection, income, tax})},
  };
  for (const Case& c : cases) {
    yearly_table table = {};
    ASSERT_EQ(alloc_projection_arrays(table, 2, 5, c.income, c.tax, c.projection), 2);
    for (int slot = 0; slot < YEARLY_SLOTS; ++slot) {
      // Checking every slot both ways also catches an array made without being asked for, not just
      // a missing one.
      const bool wanted = std::find(c.present.begin(), c.present.end(), slot) != c.present.end();
      for (int row = 0; row < 2; ++row) EXPECT_EQ(table[row][slot] != nullptr, wanted) << "slot " << slot;
      EXPECT_EQ(table[2][slot], nullptr) << "row beyond the options, slot " << slot;
    }
    // Y years give Y + 1 zero-filled elements.
    for (int k = 0; k <= 5; ++k) {
      EXPECT_EQ(yearly_doubles(table, 1, yr_value)[k], 0.0);
      EXPECT_EQ(yearly_words(table, 1, yr_year)[k], 0);
    }
    free_projection_arrays(table);
    for (auto& row : table)
      for (void* slot : row) EXPECT_EQ(slot, nullptr);
  }
}

TEST(ResultRecords, OptionYearArraysAreFreedBeforeTheyAreMadeAgain) {
  option_year_table table = {};
  // The length comes before the option count here, the reverse of alloc_projection_arrays: 4
  // elements for each of 3 options, so index 3 is the last one.
  alloc_option_year_arrays(table, 4, 3);
  table[0][oy_amount][3] = 1.0;
  alloc_option_year_arrays(table, 2, 1);  // the sanitizer build catches a leak here
  EXPECT_NE(table[0][oy_gift_after_excl], nullptr);
  EXPECT_EQ(table[0][oy_amount][1], 0.0);
  // Row 1 was filled by the first call; with one option now, it must be null rather than keep a
  // freed pointer.
  EXPECT_EQ(table[1][oy_amount], nullptr);
  free_option_year_arrays(table);
  EXPECT_EQ(table[0][oy_amount], nullptr);
}

// A second output started while the first is shown gets its own arrays; the
// first output's are in place again after the second ends.
TEST(ResultRecords, NestedOutputKeepsTheOuterArrays) {
  clear_projection_arrays(yearly_results);
  clear_option_year_arrays(option_year_arrays);
  alloc_projection_arrays(yearly_results, 1, 3, 0, 0, 1);
  alloc_option_year_arrays(option_year_arrays, 2, 1);
  void* outer_value = yearly_results[0][yr_value];
  double* outer_amount = option_year_arrays[0][oy_amount];

  push_result_arrays();
  EXPECT_EQ(result_stack_depth(), 1);
  EXPECT_EQ(option_year_arrays[0][oy_amount], nullptr);
  // The nested output asks for fewer slots: the outer's other slots must not
  // be freed with the nested output's arrays.
  EXPECT_EQ(yearly_results[0][yr_after_tax], nullptr);
  alloc_projection_arrays(yearly_results, 1, 3, 0, 0, 0);
  alloc_option_year_arrays(option_year_arrays, 2, 1);
  // The outer array is still allocated, so the allocator cannot hand out its address again and the
  // two pointers must differ.
  EXPECT_NE(yearly_results[0][yr_value], outer_value);
  // Free the nested arrays before the pop, while the tables still point to them.
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  pop_result_arrays();

  EXPECT_EQ(result_stack_depth(), 0);
  EXPECT_EQ(yearly_results[0][yr_value], outer_value);
  EXPECT_NE(yearly_results[0][yr_after_tax], nullptr);
  EXPECT_EQ(option_year_arrays[0][oy_amount], outer_amount);
  pop_result_arrays();  // an empty stack changes nothing
  EXPECT_EQ(yearly_results[0][yr_value], outer_value);
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
}

TEST(ResultRecords, CopyCaseOptionsTakesOnlyTheOptionsAndLivesInUse) {
  reset_engine_inputs();
  alloc_result_records();
  *option_work = {};
  optlist->num_options = 1;
  agelist->num_lives = 1;
  std::snprintf(option_work->opt_name[0], 12, "%s", "CRAT");
  option_work->opt_value[0] = 5.0;
  option_work->first_payment_ages[0][0] = 65;
  option_work->first_payment_ages[0][1] = 63;
  // The second option and the second life's age 63 lie beyond the counts of one, so the zeroed
  // copy must still show 0 there.
  option_work->opt_value[1] = 7.0;
  option_work_record copy = {};
  copy_case_options(&copy);
  EXPECT_STREQ(copy.opt_name[0], "CRAT");
  EXPECT_EQ(copy.opt_value[0], 5.0);
  EXPECT_EQ(copy.first_payment_ages[0][0], 65);
  EXPECT_EQ(copy.first_payment_ages[0][1], 0);
  EXPECT_EQ(copy.opt_value[1], 0.0);
}

}  // namespace
