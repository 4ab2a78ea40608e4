// Insertion, copy and removal of gift options: every per-option field of
// every record goes where its option goes, installment lists are freed or
// change owner, and the comparison of different principal amounts follows.
#include "case/option_slots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/record_image.h"
#include "shell/memory.h"

namespace {

// Each test gets a fresh fixture object, so both lists below start empty. The records are globals
// that outlive a test, which is why SetUp has to free and clear them.
class OptionSlots : public ::testing::Test {
 protected:
  // Refresh hooks in the order they fired. Tests compare the whole vector, so a missing, repeated
  // or reordered refresh fails.
  std::vector<std::string> calls;
  // Pairs in the hook's own argument order, target slot first: {1, 2} means the work of slot 2
  // went to slot 1.
  std::vector<std::pair<int, int>> work_moves;

  void SetUp() override {
    alloc_case_lists();
    // The records are cleared below: free what an earlier test left in them.
    for (int i = 0; i < MAX_OPTIONS; ++i) free_installment_lists(i);
    for (int i = 0; i < NUM_NARRATIVES; ++i) {
      char** added = narrlist->text_add[i];
      // The call gets the address of a local copy, so the record's own pointer has to be set to
      // null separately on the next line.
      free_string_list(&added);
      narrlist->text_add[i] = nullptr;
    }
    // This must come after the frees above: zeroing a record also wipes the list pointers in it,
    // and their blocks could then no longer be released.
    for (const case_record_entry& entry : case_record_entries())
      std::memset(entry.record, 0, entry.layout->memory_size);
    CaseHooks& hooks = case_hooks();
    // Assigning a fresh object drops hooks left by other tests; the four set below are then the
    // only ones this fixture adds.
    hooks = CaseHooks{};
    hooks.refresh_principal_status = [this] { calls.push_back("principal"); };
    hooks.sync_projection_investment_table = [this] { calls.push_back("investment table"); };
    hooks.refresh_wealth_status = [this] { calls.push_back("wealth"); };
    hooks.move_option_work = [this](int to, int from) { work_moves.emplace_back(to, from); };
  }
  void TearDown() override {
    // Goes over all slots rather than num_options, because a test may end with lists in slots its
    // option count no longer covers.
    for (int i = 0; i < MAX_OPTIONS; ++i) free_installment_lists(i);
    // The hooks capture this fixture by pointer, and it is destroyed after the test. Resetting
    // them keeps a later record operation from calling into a dead object.
    case_hooks() = CaseHooks{};
  }
  // A bargain sale with its own installment lists, as the case file reader
  // makes them.
  static void give_installments(int slot, int count, double amount) {
    optlist->optchar[slot] = optlist->anschar[slot] = 'b';
    new70list->num_installments[slot] = static_cast<std::int16_t>(count);
    auto* payments = static_cast<double*>(get_memory(static_cast<std::uint16_t>(count), sizeof(double)));
    // One more pointer than there are dates: 3 payments get 4 entries, of which only the first 3
    // are given a text here.
    auto** dates = static_cast<char**>(get_memory(static_cast<std::uint16_t>(count + 1), sizeof(char*)));
    for (int k = 0; k < count; ++k) {
      payments[k] = amount;
      dates[k] = static_cast<char*>(get_memory(1, 12));
      // The remainder keeps the year between 2025 and 2124, so the longest text, such as
      // 2/14/2124, takes 10 bytes with its terminator and fits in 12. Index 1 gives 2/14/2026,
      // which a test reads back.
      std::snprintf(dates[k], 12, "2/14/%d", 2025 + (k % 100));
    }
    // From here the records own both blocks, and free_installment_lists releases them. The slot
    // must hold no list beforehand, as its old pointers would be overwritten without being freed.
    ibs70list->installment_payments[slot] = payments;
    ibs70list->installment_dates[slot] = dates;
  }
};

// One field of each record kind (a number, a text, a year or life element,
// a row of a table whose second index is the slot, a name pointer into the
// slot's own text), written per slot and read back.
struct slot_field {
  // Printed when a check fails, and also read by the run of operations below, which recognizes
  // projection inputs by the record name at the start. A new bldlist or new53list entry must keep
  // that prefix.
  const char* what;
  std::function<void(int slot, int value)> set;
  // Returns a double for every kind of field, so numbers, flags, letters and texts can all be
  // checked by one comparison.
  std::function<double(int slot)> get;
};

// Values must be multiples of ten, because the letter entry stores only the tens: 30 is kept as
// 'd' and read back as 30, but 35 would come back as 30 too. Callers therefore pass 10 times a
// small tag.
std::vector<slot_field> slot_fields() {
  // The getters that need this helper capture it by value, since they are called after this
  // function has returned and its locals are gone.
  auto text_value = [](const char* text) { return static_cast<double>(std::atoi(text)); };
  // clang-format off
  return {
      {"optlist interest", [](int s, int v) { optlist->interest[s] = v; }, [](int s) { return optlist->interest[s]; }},
      {"optlist letter", [](int s, int v) { optlist->optchar[s] = static_cast<char>('a' + v / 10); },
       [](int s) { return 10.0 * (optlist->optchar[s] - 'a'); }},
      {"optlist result row", [](int s, int v) { optlist->deduct_rows[3][s] = v; },
       [](int s) { return optlist->deduct_rows[3][s]; }},
      {"optlist building value", [](int s, int v) { optlist->depreciable_value[s] = v; },
       [](int s) { return optlist->depreciable_value[s]; }},
      {"optlist second life's deferred age", [](int s, int v) { optlist->ages_deferred[s][1] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(optlist->ages_deferred[s][1]); }},
      {"optlist dollar flag", [](int s, int v) { optlist->dollar_flag[s] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(optlist->dollar_flag[s]); }},
      {"optlist short name in the slot's own text",
       [](int s, int v) {
         std::snprintf(optlist->name_buf[s], 20, "%d", v);
         // The pointer refers to text inside the same slot, so moving an option by copying bytes
         // alone would leave it aimed at the slot it came from.
         optlist->short_name2[s] = optlist->name_buf[s];
       },
       [=](int s) {
         // The address is checked before the text. A pointer still aimed at another slot gives -1,
         // which no test value equals, even if the text there happens to read correctly.
         return optlist->short_name2[s] == optlist->name_buf[s] ? text_value(optlist->short_name2[s]) : -1.0;
       }},
      {"optlist defer date", [](int s, int v) { std::snprintf(optlist->defer_date[s], 12, "%d", v); },
       [=](int s) { return text_value(optlist->defer_date[s]); }},
      {"paylist credit date", [](int s, int v) { std::snprintf(paylist->pay_credit[s], 12, "%d", v); },
       [=](int s) { return text_value(paylist->pay_credit[s]); }},
      {"paylist partial flag", [](int s, int v) { paylist->part_flag[s] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(paylist->part_flag[s]); }},
      {"flexlist start-year rate", [](int s, int v) { flexlist->start_rate[s][40] = v; },
       [](int s) { return flexlist->start_rate[s][40]; }},
      {"flexlist elected start", [](int s, int v) { flexlist->target_start[s] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(flexlist->target_start[s]); }},
      {"newlist gains as income", [](int s, int v) { newlist->gains_as_income[s] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(newlist->gains_as_income[s]); }},
      {"new44list flip year", [](int s, int v) { new44list->flip_year[s] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(new44list->flip_year[s]); }},
      {"new60list basis ratio", [](int s, int v) { new60list->basis_ratio[s] = v; },
       [](int s) { return new60list->basis_ratio[s]; }},
      {"new60list target solve", [](int s, int v) { new60list->target_solve[s] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(new60list->target_solve[s]); }},
      {"new62list target lead", [](int s, int v) { new62list->target_lead[s] = v; },
       [](int s) { return new62list->target_lead[s]; }},
      {"new62list property type", [](int s, int v) { new62list->property_type[s] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(new62list->property_type[s]); }},
      {"new64list option exclusion", [](int s, int v) { new64list->option_dsue[s] = v; },
       [](int s) { return new64list->option_dsue[s]; }},
      {"new66list home or farm", [](int s, int v) { new66list->rle_kind[s] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(new66list->rle_kind[s]); }},
      {"new70list rate table text", [](int s, int v) { std::snprintf(new70list->rate_text[s], 10, "%d", v); },
       [=](int s) { return text_value(new70list->rate_text[s]); }},
      {"new70list annuity base", [](int s, int v) { new70list->rle_ga_base[s] = v; },
       [](int s) { return new70list->rle_ga_base[s]; }},
      {"bldlist yield of year 5", [](int s, int v) { bldlist->yield[s][5] = v; },
       [](int s) { return bldlist->yield[s][5]; }},
      {"bldlist total row", [](int s, int v) { bldlist->totals[4][s] = v; },
       [](int s) { return bldlist->totals[4][s]; }},
      {"bldlist sale flags", [](int s, int v) { bldlist->flags[s][7].word = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(bldlist->flags[s][7].word); }},
      {"bldlist deferred age of an addition",
       [](int s, int v) { bldlist->ages_deferred[s][3][1] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(bldlist->ages_deferred[s][3][1]); }},
      {"bldlist insurance type", [](int s, int v) { bldlist->insure_type[s] = static_cast<std::int16_t>(v); },
       [](int s) { return static_cast<double>(bldlist->insure_type[s]); }},
      {"new53list turnover", [](int s, int v) { new53list->bld_turnover[s][9] = v; },
       [](int s) { return new53list->bld_turnover[s][9]; }},
  };
  // clang-format on
}

TEST_F(OptionSlots, TheMiddleOfThreeGoesAndTheLastMovesDownWithEveryField) {
  const auto fields = slot_fields();
  optlist->num_options = 3;
  // Slots 0, 1 and 2 get 10, 20 and 30 in every field. Three options is also the most for which
  // each slot still has projection inputs, so no field needs to be left out.
  for (int s = 0; s < 3; ++s)
    for (const auto& field : fields) field.set(s, 10 * (s + 1));
  delete_gift_option(1);
  EXPECT_EQ(optlist->num_options, 2);
  for (const auto& field : fields) {
    EXPECT_EQ(field.get(0), 10) << field.what;
    EXPECT_EQ(field.get(1), 30) << field.what;
  }
  // Only slot 2 has to move, so exactly one pair is expected. The principal refresh is absent from
  // the next check because this test turns on no comparison of amounts.
  EXPECT_EQ(work_moves, (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(calls, (std::vector<std::string>{"investment table", "wealth"}));
}

TEST_F(OptionSlots, ProjectionInputsStayWithTheFirstThreeSlots) {
  // Only the first three slots have projection inputs: removing the first
  // of four moves the second and third plans, and the fourth option brings
  // none into slot 2.
  optlist->num_options = 4;
  for (int s = 0; s < 3; ++s) bldlist->yield[s][0] = s + 1;
  for (int s = 0; s < 4; ++s) optlist->interest[s] = s + 1;
  delete_gift_option(0);
  EXPECT_EQ(optlist->num_options, 3);
  EXPECT_EQ(bldlist->yield[0][0], 2);
  EXPECT_EQ(bldlist->yield[1][0], 3);
  // Slot 2 keeps its old yield of 3, since slot 3 has no projection inputs to hand down, while its
  // interest below becomes the fourth option's 4.
  EXPECT_EQ(bldlist->yield[2][0], 3);
  EXPECT_EQ(optlist->interest[2], 4);
}

TEST_F(OptionSlots, InstallmentListsAreFreedOrChangeOwner) {
  optlist->num_options = 3;
  give_installments(0, 3, 100);
  give_installments(1, 3, 200);
  give_installments(2, 2, 300);
  // The addresses are kept so that the checks after the removal can prove the very same blocks
  // changed slot, instead of equal copies being made.
  const double* third = ibs70list->installment_payments[2];
  char** third_dates = ibs70list->installment_dates[2];
  delete_gift_option(1);  // the sanitizer build shows a leak if its lists stay
  EXPECT_EQ(ibs70list->installment_payments[0][0], 100);
  EXPECT_EQ(ibs70list->installment_payments[1], third);
  EXPECT_EQ(ibs70list->installment_dates[1], third_dates);
  EXPECT_EQ(new70list->num_installments[1], 2);
  EXPECT_STREQ(ibs70list->installment_dates[1][1], "2/14/2026");
  // The slot left behind holds no list of its own: freeing it later must not
  // free the moved one.
  EXPECT_EQ(ibs70list->installment_payments[2], nullptr);
  EXPECT_EQ(ibs70list->installment_dates[2], nullptr);
  // The last option goes with its lists; the one left keeps its own.
  delete_gift_option(1);
  // Two options were left, so this second removal took the last slot, where nothing moves down and
  // the lists have to be freed in place.
  EXPECT_EQ(optlist->num_options, 1);
  EXPECT_EQ(ibs70list->installment_payments[1], nullptr);
  EXPECT_EQ(ibs70list->installment_payments[0][2], 100);
}

TEST_F(OptionSlots, ComparedAmountsFollowTheRemoval) {
  struct Row {
    const char* what;
    std::int16_t compare, amounts, options;
    // The slot to remove, counted from 0. In the fourth row slot 2 is the first one past the two
    // compared amounts, so their count stays 2.
    int slot;
    std::int16_t compare_after, amounts_after;
    double principal_after;  // 0: the case principal is not taken again
    // Only slot 1 starts with its amount word set. Where the principal is taken again, 1 is
    // expected if that option survives, as in the second and fourth rows, and 0 if it is the one
    // removed, as in the first.
    std::int16_t cgflag_after;
  } rows[] = {
      {"middle of three compared", 1, 3, 3, 1, 1, 2, 1000, 0},
      {"first of two: comparison off", 1, 2, 2, 0, 0, 2, 2000, 1},
      {"last option: count as it is", 1, 3, 3, 2, 1, 3, 0, 0},
      {"slot beyond the compared amounts", 1, 2, 4, 2, 1, 2, 1000, 1},
      {"no comparison", 0, 2, 3, 0, 0, 2, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // One fixture serves all rows, so the calls of the previous row must go, and the amounts are
    // refilled below because the last removal shifted them.
    calls.clear();
    // A marker no slot can supply, as their principals are multiples of 1000; finding 5 afterwards
    // shows the case principal was left alone.
    totlist->principal = 5;
    totlist->cgflag = 0;
    optlist->num_options = row.options;
    new60list->compare_amounts = row.compare;
    new60list->num_amounts = row.amounts;
    for (int s = 0; s < MAX_OPTIONS; ++s) {
      new60list->principal[s] = 1000.0 * (s + 1);
      // The basis is a tenth of the principal in every slot, so one check, principal divided by
      // ten, fits whichever slot the case amounts are taken from.
      new60list->cost_basis[s] = 100.0 * (s + 1);
      new60list->basis_ratio[s] = 0.1;
      new60list->amount_word[s] = static_cast<std::int16_t>(s == 1 ? 1 : 0);
    }
    delete_gift_option(row.slot);
    EXPECT_EQ(optlist->num_options, row.options - 1);
    EXPECT_EQ(new60list->compare_amounts, row.compare_after);
    EXPECT_EQ(new60list->num_amounts, row.amounts_after);
    const bool taken = row.principal_after != 0;
    EXPECT_EQ(totlist->principal, taken ? row.principal_after : 5);
    if (taken) {
      EXPECT_EQ(totlist->cost_basis, row.principal_after / 10);
      EXPECT_EQ(totlist->cost_perc, 0.1);
    }
    EXPECT_EQ(totlist->cgflag, row.cgflag_after);
    // Taking the principal again means three calls with the principal refresh first; in the other
    // rows that pattern must not appear.
    EXPECT_EQ(calls.size() == 3 && calls[0] == "principal", taken);
  }
}

TEST_F(OptionSlots, OutsideTheOptionsNothingChangesAndTheLastOneLeavesNoRefresh) {
  optlist->num_options = 2;
  optlist->optchar[0] = 'a';
  optlist->optchar[1] = 'u';
  // With two options, 2 is the first index past the end. Neither this nor the negative index may
  // change the count or fire a refresh.
  delete_gift_option(2);
  delete_gift_option(-1);
  EXPECT_EQ(optlist->num_options, 2);
  EXPECT_TRUE(calls.empty());
  delete_gift_option(0);
  // The first removal leaves one option and refreshes; this one empties the list and must add no
  // calls, so the check below finds a single pair of refreshes for two removals.
  delete_gift_option(0);
  EXPECT_EQ(optlist->num_options, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"investment table", "wealth"}));
}

// A run of operations on a model of where each slot's option went: after
// each one every per-option field of every slot in use holds its option's
// value, and every installment list has one owner (the sanitizer build
// catches a list read after it was freed or never freed).
TEST_F(OptionSlots, EveryFieldFollowsItsOptionThroughARunOfOperations) {
  enum kind { OPEN, REMOVE, COPY };
  // clang-format off
  struct Step {
    kind what;
    // Only COPY reads from; the other steps leave it 0. The list made in slot 1 is carried to slot
    // 2 by the first OPEN and freed by the REMOVE that follows, while the one from slot 3 lasts to
    // the end.
    int slot, from;
  } steps[] = {
      {OPEN, 0, 0},   {REMOVE, 2, 0}, {COPY, 4, 1}, {OPEN, 3, 0},  {REMOVE, 0, 0}, {OPEN, 5, 0},
      {COPY, 1, 4},   {OPEN, 6, 0},   {OPEN, 7, 0}, {OPEN, 2, 0},  {REMOVE, 8, 0}, {REMOVE, 3, 0},
      {COPY, 0, 2},   {REMOVE, 0, 0},
  };
  // clang-format on
  const auto fields = slot_fields();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix test
  // on the record name.
  auto is_plan_field = [](const slot_field& f) {
    return std::string(f.what).rfind("bldlist", 0) == 0 || std::string(f.what).rfind("new53list", 0) == 0;
  };
  // tags[s]: whose values slot s holds; plans[s] the same for the projection
  // inputs of the first three slots; lists[s]: whose installment list, -1 none.
  std::vector<int> tags, lists;
  int plans[MAX_PLANS];
  // The count goes from 5 up to 9 at the third OPEN in a row that follows the second COPY, and
  // ends at 6. MAX_OPTIONS must be at least 9 for each OPEN to succeed.
  optlist->num_options = 5;
  // Slots beyond the five in use are filled as well: an OPEN at the end of the list moves nothing,
  // so the new slot is checked against what it held before.
  for (int s = 0; s < MAX_OPTIONS; ++s) {
    tags.push_back(s + 1);
    lists.push_back(s == 1 || s == 3 ? s + 1 : -1);
    for (const auto& field : fields)
      if (s < MAX_PLANS || !is_plan_field(field)) field.set(s, 10 * (s + 1));
    if (s < MAX_PLANS) plans[s] = s + 1;
    if (lists.back() > 0) {
      auto* payments = static_cast<double*>(get_memory(2, sizeof(double)));
      // Both payments carry the tag of the option they were made for, 2 in slot 1 and 4 in slot 3,
      // so a list can be recognized wherever it ends up.
      payments[0] = payments[1] = lists.back();
      auto** dates = static_cast<char**>(get_memory(3, sizeof(char*)));
      for (int k = 0; k < 2; ++k) dates[k] = static_cast<char*>(get_memory(1, 12));
      ibs70list->installment_payments[s] = payments;
      ibs70list->installment_dates[s] = dates;
    }
  }
  for (const Step& step : steps) {
    // Taken before the step, because the operation changes num_options while the model below must
    // shift by the old count.
    const int count = optlist->num_options;
    SCOPED_TRACE(::testing::Message() << "step " << step.what << " slot " << step.slot << " of " << count);
    switch (step.what) {
      case OPEN:
        ASSERT_EQ(open_option_slot(step.slot, MAX_OPTIONS), 1);
        // The opened slot still holds its moved option's values, but no list.
        for (int s = count; s > step.slot; --s) {
          tags[static_cast<std::size_t>(s)] = tags[static_cast<std::size_t>(s - 1)];
          lists[static_cast<std::size_t>(s)] = lists[static_cast<std::size_t>(s - 1)];
          if (s < MAX_PLANS) plans[s] = plans[s - 1];
        }
        lists[static_cast<std::size_t>(step.slot)] = -1;
        break;
      case REMOVE:
        delete_gift_option(step.slot);
        for (int s = step.slot; s + 1 < count; ++s) {
          tags[static_cast<std::size_t>(s)] = tags[static_cast<std::size_t>(s + 1)];
          lists[static_cast<std::size_t>(s)] = lists[static_cast<std::size_t>(s + 1)];
          // The source slot has to lie within the projection inputs too, so slot 3 passes nothing
          // to slot 2, which keeps its earlier plan.
          if (s + 1 < MAX_PLANS) plans[s] = plans[s + 1];
        }
        // The vacated last slot must own no list, but its tag stays, since its other values are
        // expected to remain there.
        lists[static_cast<std::size_t>(count - 1)] = -1;
        break;
      case COPY:
        copy_gift_option(step.slot, step.from);
        tags[static_cast<std::size_t>(step.slot)] = tags[static_cast<std::size_t>(step.from)];
        lists[static_cast<std::size_t>(step.slot)] = lists[static_cast<std::size_t>(step.from)];
        // A copy duplicates the field values but hands the list over, so the source must end
        // without one; otherwise two slots would free the same block.
        lists[static_cast<std::size_t>(step.from)] = -1;
        // Projection inputs are copied only when both slots have them. Copying slot 4 to slot 1
        // therefore leaves the plan of slot 1 as it was.
        if (step.slot < MAX_PLANS && step.from < MAX_PLANS) plans[step.slot] = plans[step.from];
        break;
    }
    for (int s = 0; s < optlist->num_options; ++s) {
      for (const auto& field : fields) {
        const int tag = is_plan_field(field) ? (s < MAX_PLANS ? plans[s] : -1) : tags[static_cast<std::size_t>(s)];
        if (tag < 0) continue;
        EXPECT_EQ(field.get(s), 10 * tag) << field.what << " of slot " << s;
      }
    }
    // Unlike the field check, this covers slots beyond the count too, so a list pointer left in a
    // vacated slot is found.
    for (int s = 0; s < MAX_OPTIONS; ++s) {
      const double* payments = ibs70list->installment_payments[s];
      const int owner = lists[static_cast<std::size_t>(s)];
      // An assertion rather than an expectation, because the next check reads through the pointer
      // and must not run when a list is missing.
      ASSERT_EQ(payments != nullptr, owner > 0) << "slot " << s;
      if (owner > 0) {
        EXPECT_EQ(payments[1], owner) << "slot " << s;
      }
      for (int t = s + 1; t < MAX_OPTIONS && payments != nullptr; ++t)
        EXPECT_NE(payments, ibs70list->installment_payments[t]) << "slots " << s << " and " << t;
    }
  }
}

TEST_F(OptionSlots, AFullListOpensNoSlotAndAnOpenedComparedSlotCountsOneMoreAmount) {
  optlist->num_options = 3;
  // The second argument is the limit on options: three are in use and three allowed, so nothing
  // opens.
  EXPECT_EQ(open_option_slot(1, 3), 0);
  EXPECT_EQ(optlist->num_options, 3);
  // There is room here, but slot 4 would leave a gap after three options. The highest slot that
  // can be opened equals the current count.
  EXPECT_EQ(open_option_slot(4, 9), 0);
  EXPECT_TRUE(calls.empty());
  new60list->compare_amounts = 1;
  new60list->num_amounts = 3;
  ASSERT_EQ(open_option_slot(1, 9), 1);
  EXPECT_EQ(new60list->num_amounts, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"principal", "investment table", "wealth"}));
  // Opened after the compared amounts: their count stays.
  calls.clear();
  // Four options and four compared amounts exist now, so slot 4 is an append just past the
  // compared ones: no amount is added and the principal is not refreshed.
  ASSERT_EQ(open_option_slot(4, 9), 1);
  EXPECT_EQ(new60list->num_amounts, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"investment table", "wealth"}));
}

}  // namespace
